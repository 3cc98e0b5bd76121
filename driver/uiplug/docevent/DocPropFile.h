// Document-property files: the settings of an application's document that do
// not fit in its DEVMODE travel in a temporary INI file named by the setting
// "DocPropFileName". Each file is recorded per user with the window that owns
// it; files whose owner is gone and that are old are removed at the start of
// later documents.
#pragma once

#include <string>

#include "pal/types.h"
#include "util/Environment.h"

namespace Kvpf {

class CDocPropFile {
 public:
  // The record key: the printer's per-user root followed by "\TempFile".
  explicit CDocPropFile(HANDLE printer);
  CDocPropFile(std::u16string key) : key_(std::move(key)) {}
  virtual ~CDocPropFile() = default;

  // A new empty file "kvXXXX.tmp" in the user's temporary folder, recorded
  // with the top-level window of `owner`; empty when it cannot be made or
  // recorded (the file is then removed).
  virtual std::u16string CreateTempFile(HWND owner);
  // Removes the files whose owner window is gone (or now belongs to another
  // program) and that are older than the age limit, with their records;
  // records of files that no longer exist go too.
  virtual void DeleteStaleFiles();

  const std::u16string& key() const { return key_; }

 private:
  std::u16string key_;
};

}  // namespace Kvpf
