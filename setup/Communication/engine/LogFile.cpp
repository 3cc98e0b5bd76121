#include "engine/LogFile.h"

#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/security.h"

namespace {

std::vector<BYTE> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::vector<BYTE> info;
  DWORD needed = 0;
  if (!GetTokenInformation(token, TokenUser, nullptr, 0, &needed) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    info.resize(needed);
    if (!GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) info.clear();
  }
  CloseHandle(token);
  if (info.empty()) return {};
  auto* sid = static_cast<BYTE*>(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid);
  return std::vector<BYTE>(sid, sid + GetLengthSid(sid));
}

}  // namespace

HANDLE OpenAppendLog(const std::u16string& path, DWORD share) {
  std::vector<BYTE> user = CurrentUserSid();
  if (user.empty()) return INVALID_HANDLE_VALUE;
  std::vector<DWORD> acl((sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + user.size() + 3) / 4);  // DWORD-aligned
  auto* list = reinterpret_cast<PACL>(acl.data());
  SECURITY_DESCRIPTOR sd{};
  if (!InitializeAcl(list, static_cast<DWORD>(acl.size() * 4), ACL_REVISION) ||
      !AddAccessAllowedAce(list, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE, user.data()) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) || !SetSecurityDescriptorDacl(&sd, TRUE, list, FALSE))
    return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, share, &sa, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) SetFilePointer(h, 0, nullptr, FILE_END);
  return h;
}
