// CCurrentUserRegAccess: one registry key below HKEY_CURRENT_USER, made on the
// stack for a single use by the special features and the constraint messages.
// The string operations here are those the core needs; the settings storage
// adds the other value kinds.
#pragma once

#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/registry.h"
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

// A list kept as one key per entry, each key holding its place, is read in
// many registry calls, each of which sees the store as it is at that moment:
// while another process commits a change of the list, a key listed first may
// be gone when its place is read, and a whole list looks damaged.
// `read(damaged)` reads the list (false when it cannot) and sets `damaged`
// when its places have gaps or doubles. A list that looks damaged is read
// again inside one registry update, whose reads all see one state of the
// store, and `repair()` renumbers it in that update only when it is damaged
// there too: a renumbering from the first reads would write their mix over
// the other process's commit. False when a read, the repair or the commit
// fails.
template <class Read, class Repair>
bool ReadListInOneState(Read&& read, Repair&& repair) {
  bool damaged = false;
  if (!read(damaged)) return false;
  if (!damaged) return true;
  pal::RegTransaction update;
  if (!read(damaged)) return false;
  if (damaged && !repair()) return false;
  return update.Commit() == ERROR_SUCCESS;
}

}  // namespace Kvpf
