// Files and folders that belong to the current user alone: a descriptor that
// lets only that user in, for creating them, and a check that an open one is
// still the user's alone before it is trusted.
#pragma once

#include <vector>

#include "pal/security.h"
#include "pal/types.h"

namespace Kvpf {

// The SID of the user this process runs as (empty when the token cannot be
// read).
std::vector<BYTE> CurrentUserSid();

// A descriptor whose DACL grants `rights` to the current user and nothing to
// anyone else.
class UserOnlySecurity {
 public:
  explicit UserOnlySecurity(DWORD rights) : rights_(rights) {}
  UserOnlySecurity(const UserOnlySecurity&) = delete;
  UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;
  // False when the user or the descriptor cannot be had.
  bool Build();
  SECURITY_ATTRIBUTES* Attributes();

 private:
  DWORD rights_;
  std::vector<BYTE> user_;
  std::vector<DWORD> acl_;  // DWORD-aligned, as an ACL must be
  SECURITY_DESCRIPTOR sd_{};
  SECURITY_ATTRIBUTES sa_{};
};

// Whether the open file or folder is owned by the current user and its DACL
// grants none of `access` to anyone else (a null DACL grants everyone all).
bool OnlyTheUserCanReach(HANDLE object, DWORD access);

}  // namespace Kvpf
