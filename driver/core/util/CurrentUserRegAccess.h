// CCurrentUserRegAccess: one registry key below HKEY_CURRENT_USER, made on the
// stack for a single use by the special features and the constraint messages.
// The string operations here are those the core needs; the settings storage
// adds the other value kinds.
#pragma once

#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

// Where the shell's box keeps a ticked do-not-show-again check box, one value
// per name, under HKEY_CURRENT_USER.
inline constexpr char16_t kDontShowAgainKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

class CCurrentUserRegAccess {
 public:
  explicit CCurrentUserRegAccess(const std::u16string& subkey) : subkey_(subkey) {}
  virtual ~CCurrentUserRegAccess() = default;

  bool GetString(const std::u16string& name, std::u16string& out) const;
  bool SetString(const std::u16string& name, const std::u16string& text) const;
  bool GetDword(const std::u16string& name, DWORD& out) const;
  bool SetDword(const std::u16string& name, DWORD value) const;
  bool GetBinary(const std::u16string& name, std::vector<BYTE>& out) const;
  bool SetBinary(const std::u16string& name, const BYTE* bytes, DWORD size) const;
  bool DeleteValue(const std::u16string& name) const;
  bool KeyExists() const;
  const std::u16string& SubKey() const { return subkey_; }

 private:
  std::u16string subkey_;
};

}  // namespace Kvpf
