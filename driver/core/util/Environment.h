// Questions about the environment the plug-in runs in: the Windows version,
// how the property sheets were opened (printer properties, the printer's
// printing defaults or an application's document properties), the localised
// title of the printing-defaults sheet, whether the process is a browser in
// protected mode and the process's integrity level. Answers that cannot
// change while the process runs are computed once.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

bool IsWindowsVersionOrGreater(DWORD major, DWORD minor);
bool IsXPOrLater();
bool IsVistaOrLater();
bool IsWin10OrLater();

// 0 unknown or too old, 1 for 5.0, 2 for 5.1, 3 for 5.2, 4 for 6.x, 5 for 10.
int GetOSVersionClass();

// The host class for the kind of sheet the UI plug-in opens (0 device
// sheets, 1 document sheets with the printing-defaults flag, 2 other
// document sheets, 3 no sheet parameters), given the title text of the
// highest window above the sheet that still has a parent. `match` tells
// which title matched: 3 the localised one, 2 a built-in one, 1 none.
int ClassifyUIHostByTitle(const std::u16string& owner_title, const std::u16string& printer_name, int kind,
                          int* match);

// The same for a window: the title is the one of the highest window above
// `window` that still has a parent. Before Windows 5.1 a sheet whose
// top-level window is not the shell's is taken for an application's
// document sheet, and a shell's document sheet for the printing defaults.
int ClassifyUIHost(HWND window, const std::u16string& printer_name, int kind, int* match);
// Whether the top-level window above `window` belongs to the module whose
// file name without extension is "SHELL32".
bool IsShell32Owner(HWND window);

// Whether `title` occurs in `text` in a way that counts: a printer named
// after the title needs a second occurrence.
bool IsTitleOccurrenceAccepted(const std::u16string& text, const std::u16string& title,
                               const std::u16string& printer_name);

// The localised title of the printing-defaults sheet from the printing
// user interface's own strings (up to 260 characters).
bool GetPrintingDefaultsTitle(std::u16string& title);
// The title in a string of the printing user interface: string 18026 is the
// title itself; string 15382 carries a three-character placeholder at its
// start (when it begins with '%') or at its end.
std::u16string TitleFromPrintUiString(const std::u16string& text, UINT id);

// The user's temporary folder (GetTempPathW, at most 259 characters, ending
// with a backslash); empty when there is none.
std::u16string UserTempFolder();
// Whether `path` names a file directly in the user's temporary folder whose
// name begins with `prefix` (any name when empty) - the only files the driver
// reads, writes or deletes on the word of a setting or a record.
bool IsDriverTempFile(const std::u16string& path, const std::u16string& prefix);

bool IsIEProtectedMode();
// 0 low, 1 medium, 2 high or above, 3 unknown.
int GetIntegrityLevelClass();

}  // namespace Kvpf
