// Printer and share names of the printers the engine plans: the names the
// driver INI gives, share-name clean-up, the default-printer rule per driver
// kind, and numbering a name against the printers that exist.
#pragma once

#include <string>
#include <unordered_set>

#include "pal/types.h"

// An INI name text with its one mark filled: the first "%d" or "%s" takes the
// argument; every other "%" is kept as it stands.
std::u16string FillNameMark(const std::u16string& text, const std::u16string& argument);

// The text without backslash, comma or slash, cut to 70 characters.
std::u16string MakeShareName(const std::u16string& text);

// 1 when a printer of the kind becomes the default printer with the
// requested kinds; kinds without a rule answer `defaultValue`.
INT IsDefaultPdl(INT defaultValue, DWORD kind, DWORD requestedKinds);

// The word a kind's numbered name carries before its number (" PS" for
// PostScript); empty for kinds without one.
const char16_t* NumberingSuffix(DWORD kind);

// The names and share names of the PC's printers, folded for comparison
// without regard to case.
class PrinterNameSet {
 public:
  void Add(const WCHAR* name);
  bool Contains(const std::u16string& name) const;

 private:
  std::unordered_set<std::u16string> names_;
};

// MakeUniquePrinterName over printers already listed (PRINTER_INFO_2W).
INT MakeUniquePrinterNameAmong(const void* printers, DWORD count, const std::u16string& base, std::u16string& out,
                               const std::u16string& extra, const std::u16string& ownName, INT numbering,
                               DWORD kind);

// The numbering of MakeUniquePrinterName over a set of names in use.
INT FindFreePrinterName(const PrinterNameSet& inUse, const std::u16string& base, std::u16string& out,
                        const std::u16string& extra, const std::u16string& ownName, INT numbering, DWORD kind);

// 1 when the base name is the name or share name of a printer that exists.
// With the numbering flag `out` receives the first free name of "<base>",
// "<base> (1)", "<base> (2)" ... (the kind's suffix moved behind the base,
// the extra text before the number), the last of them being (4999); the
// printer's own name counts as free and is given as it is.
INT MakeUniquePrinterName(const std::u16string& base, std::u16string& out, const std::u16string& extra,
                          const std::u16string& ownName, INT numbering, DWORD kind);
