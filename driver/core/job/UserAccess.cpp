// Files and folders of the current user alone.
#include "job/UserAccess.h"

#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/memory.h"
#include "pal/process.h"

namespace Kvpf {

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

bool UserOnlySecurity::Build() {
  user_ = CurrentUserSid();
  if (user_.empty()) return false;
  acl_.resize((sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + user_.size() + 3) / 4);
  auto* acl = reinterpret_cast<PACL>(acl_.data());
  return InitializeAcl(acl, static_cast<DWORD>(acl_.size() * 4), ACL_REVISION) &&
         AddAccessAllowedAce(acl, ACL_REVISION, rights_, user_.data()) &&
         InitializeSecurityDescriptor(&sd_, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(&sd_, TRUE, acl, FALSE);
}

SECURITY_ATTRIBUTES* UserOnlySecurity::Attributes() {
  sa_ = {sizeof sa_, &sd_, FALSE};
  return &sa_;
}

bool OnlyTheUserCanReach(HANDLE object, DWORD access) {
  const std::vector<BYTE> user = CurrentUserSid();
  if (user.empty()) return false;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                      &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return false;
  PSID me = const_cast<BYTE*>(user.data());
  bool trusted = owner && EqualSid(owner, me) && dacl;
  for (DWORD i = 0; trusted && i < dacl->AceCount; ++i) {
    LPVOID ace = nullptr;
    if (!GetAce(dacl, i, &ace)) {
      trusted = false;
      break;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && (allowed->Mask & access) &&
        !EqualSid(&allowed->SidStart, me))
      trusted = false;
  }
  LocalFree(sd);
  return trusted;
}

}  // namespace Kvpf
