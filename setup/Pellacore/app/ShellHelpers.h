// The pages' hands on the system: where the program lies, how a document,
// folder or program beside the installer is opened or started, unique
// printer and share names against those in use, the machine's printers and
// shares, the network adapter's IPv4 address, and the localised help
// balloons of a control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pal/mfc/afxwin.h"

namespace UXStyle {
class CUXToolTip;
}

// The running program's folder with its trailing backslash; empty when the
// module path cannot be read.
std::u16string GetModuleDirectory();
// The running program's full path; empty on failure.
std::u16string GetModulePath();
// Whether the path names an existing file, or an existing folder.
bool IsFile(const std::u16string& path);
bool IsFolder(const std::u16string& path);

// Opens a document, program or folder (relative paths are the program
// folder's); a PDF through Explorer, by its full path as one quoted
// argument. A path holding a double quote is refused.
void OpenDocumentOrProgram(const std::u16string& path);
// Starts a program (".exe") or an installer package (through msiexec) that
// lies under the program folder, as an administrator; a folder is opened.
void RunInstallerProgram(const std::u16string& path, const std::u16string& parameters);

// For every printer of the machine: its name, then its share name (empty
// when it has none).
void EnumLocalPrinterNames(std::vector<std::u16string>& names);
// TRUE when the base name is taken (case-insensitive); with `rename` the
// result gets the first free "stem (n)" or "stem (extra n)", n from 1 to
// 4999, the stem being the base less a trailing " (...)" group.
BOOL MakeUniquePrinterName(const std::vector<std::u16string>& names, const std::u16string& base,
                           std::u16string& result, const std::u16string& extra, BOOL rename);
// The same, a name also counting as taken when a share of it exists.
BOOL MakeUniqueShareName(const std::vector<std::u16string>& names, const std::u16string& base,
                         std::u16string& result, const std::u16string& extra, BOOL rename);
// The stem of a colliding name: the base less a trailing bracketed group
// and the blank before it.
std::u16string UniqueNameStem(const std::u16string& base);
// The first free form of the base by the same rule, where `taken` tells
// (case folded by the caller) which names are in use; the base itself when
// it is free or empty.
std::u16string FirstFreeName(const std::u16string& base, const std::function<bool(const std::u16string&)>& taken);
// The names of the local machine's shares, appended (NetShareEnum level 2,
// one call); none when the library or the call fails.
void EnumNetShareNames(std::vector<std::u16string>& names);
// Whether the local machine has a share of that name (NetShareGetInfo).
BOOL IsNetShareNameUsed(const std::u16string& name);
// Whether a local share of that name (ignoring case) has a valid security
// descriptor (NetShareEnum level 502).
BOOL IsShareNameInUse(const std::u16string& name);

// The first Ethernet or wireless adapter's first address, its mask and its
// first gateway ("0.0.0.0" for an empty mask or gateway); the outputs stay
// as they were when the IP helper cannot be asked. Returns 0.
int GetFirstAdapterAddress(std::u16string& ip, std::u16string& mask, std::u16string& gateway);

// The markup as a whole-window tool of the control, wrapped to the width,
// in a light grey border below the pointer; 1.
int AddMarkupToolTip(CWnd* control, const std::u16string& markup, int width, UXStyle::CUXToolTip& tooltip);
// A localised, centred help balloon over the whole control; 1.
int AddCenteredToolTip(CWnd* control, const std::u16string& key, UINT stringId, LANGID lang, int width,
                       UXStyle::CUXToolTip& tooltip);
// A help balloon with a heading, a rule and a body; 1.
int AddHeadingToolTip(CWnd* control, const std::u16string& titleKey, UINT titleId, const std::u16string& bodyKey,
                      UINT bodyId, LANGID lang, int width, UXStyle::CUXToolTip& tooltip);
