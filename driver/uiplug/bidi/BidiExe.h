// The link to the model's bidirectional-communication program: a program of
// the driver package, named by the device description, that shows the
// printer's status. The plug-in only starts it with the printer's name and
// leaves it its settings under the printer's per-user key.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

class IDataMgr;

// The per-user subkey the program reads its settings from.
inline constexpr char16_t kBidiSubKey[] = u"Printer Bidi";

class CBidiExe {
 public:
  CBidiExe() = default;
  virtual ~CBidiExe() = default;

  // Finds the program of the data manager's printer; false when the model
  // names none (or no plain file name) or the printer has no name.
  bool Init(IDataMgr* data);
  // Starts the program with the quoted printer name, and " -u" when asked;
  // false when the shell refuses.
  virtual bool Execute(bool uninstall);

  const std::u16string& printer_name() const { return printer_name_; }
  const std::u16string& program_path() const { return program_path_; }

 private:
  HANDLE printer_ = nullptr;
  std::u16string printer_name_;
  std::u16string program_path_;
};

// Writes the program's six settings in order under the printer's per-user
// key, `subkey`; stops at the first that cannot be read or written (those
// already written stay). True only when all six were written.
bool WriteBidiSettings(HANDLE printer, const std::u16string& subkey, IDataMgr* data);

}  // namespace Kvpf
