// Security: descriptors given to CreateFileW become the new file's mode, and
// the owner and DACL of an open file come from its owner and mode.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/process.h"
#include "pal/security.h"
#include "sandbox.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Sid(BYTE authority, std::vector<DWORD> subs) {
  Bytes sid(8 + 4 * subs.size());
  sid[0] = 1;
  sid[1] = static_cast<BYTE>(subs.size());
  sid[7] = authority;
  std::memcpy(&sid[8], subs.data(), 4 * subs.size());
  return sid;
}

// The current user's SID as the token reports it, through the size protocol.
Bytes TokenUserSid() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  Bytes info(needed);
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, info.data(), needed, &needed));
  CloseHandle(token);
  auto* user = reinterpret_cast<TOKEN_USER*>(info.data());
  auto* sid = static_cast<BYTE*>(user->User.Sid);
  return Bytes(sid, sid + GetLengthSid(sid));
}

struct Ace {
  Bytes sid;
  DWORD mask;
};

class Security : public pal::test::SandboxTest {
 protected:
  void SetUp() override { old_umask_ = ::umask(077); }
  void TearDown() override { ::umask(old_umask_); }
  std::filesystem::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }
  mode_t ModeOf(const std::u16string& windows) {
    struct stat st {};
    EXPECT_EQ(::stat(Linux(windows).c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  mode_t old_umask_ = 0;
};

// Security attributes whose DACL holds these allowed ACEs.
class Descriptor {
 public:
  explicit Descriptor(const std::vector<Ace>& aces) {
    auto* acl = reinterpret_cast<PACL>(acl_bytes_);
    EXPECT_TRUE(InitializeAcl(acl, sizeof acl_bytes_, ACL_REVISION));
    for (const Ace& ace : aces)
      EXPECT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, ace.mask, const_cast<BYTE*>(ace.sid.data())));
    EXPECT_TRUE(InitializeSecurityDescriptor(&sd_, SECURITY_DESCRIPTOR_REVISION));
    EXPECT_TRUE(SetSecurityDescriptorDacl(&sd_, TRUE, acl, FALSE));
  }
  SECURITY_ATTRIBUTES* Attributes() { return &sa_; }

 private:
  alignas(4) BYTE acl_bytes_[256];
  SECURITY_DESCRIPTOR sd_;
  SECURITY_ATTRIBUTES sa_{sizeof sa_, &sd_, FALSE};
};

// Creates `name` with a descriptor holding these ACEs; closes the handle.
HANDLE CreateWith(const std::u16string& name, const std::vector<Ace>& aces, DWORD disposition = CREATE_NEW) {
  Descriptor descriptor(aces);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, descriptor.Attributes(), disposition, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return file;
}

TEST_F(Security, DaclOfTheDescriptorIsTheModeOfTheNewFile) {
  const Bytes user = TokenUserSid(), group = Sid(22, {2, static_cast<DWORD>(getegid())});
  const Bytes everyone = Sid(1, {0}), stranger = Sid(22, {1, 65534});
  const DWORD rw = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
  struct Case {
    const char* what;
    std::vector<Ace> aces;
    mode_t mode;
  } cases[] = {
      {"the user alone, read and write", {{user, rw}}, 0600},
      {"the user alone, all access", {{user, FILE_ALL_ACCESS}}, 0700},
      {"generic rights count as the specific ones", {{user, GENERIC_READ | GENERIC_WRITE}}, 0600},
      {"read only", {{user, FILE_GENERIC_READ}}, 0400},
      {"the group may read", {{user, rw}, {group, FILE_GENERIC_READ}}, 0640},
      // Not narrowed by the umask (077 here): Windows applies none to a DACL.
      {"everyone may read", {{user, rw}, {everyone, FILE_GENERIC_READ}}, 0644},
      {"everyone alone reaches the owner too", {{everyone, rw}}, 0666},
      {"another user can be granted nothing", {{user, rw}, {stranger, rw}}, 0600},
      {"an empty DACL grants no one", {}, 0000},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string name = u"C:\\made" + std::u16string(1, static_cast<char16_t>(u'a' + n++));
    ASSERT_NE(CreateWith(name, c.aces), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ModeOf(name), c.mode);
  }
}

TEST_F(Security, DaclOfTheDescriptorIsTheModeOfTheNewFolder) {
  const Bytes user = TokenUserSid(), everyone = Sid(1, {0});
  auto make = [](const std::u16string& name, const std::vector<Ace>& aces) {
    Descriptor descriptor(aces);
    return CreateDirectoryW(name.c_str(), descriptor.Attributes());
  };
  ASSERT_TRUE(make(u"C:\\mine", {{user, FILE_ALL_ACCESS}}));
  EXPECT_EQ(ModeOf(u"C:\\mine"), 0700);
  ASSERT_TRUE(make(u"C:\\shared", {{user, FILE_ALL_ACCESS}, {everyone, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}}));
  EXPECT_EQ(ModeOf(u"C:\\shared"), 0755);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\plain", nullptr));
  EXPECT_EQ(ModeOf(u"C:\\plain"), 0700);  // the usual mode under the umask (077 here)
  // An existing folder is not made again, whatever the descriptor asks.
  EXPECT_FALSE(make(u"C:\\mine", {{everyone, FILE_ALL_ACCESS}}));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ModeOf(u"C:\\mine"), 0700);
}

TEST_F(Security, DescriptorWithoutDaclNullDaclAndAnExistingFile) {
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  // No DACL present: the usual mode, under the umask.
  HANDLE file = CreateFileW(u"C:\\plain", GENERIC_WRITE, 0, &sa, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(ModeOf(u"C:\\plain"), 0600);
  // A null DACL lets everyone at the data.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  file = CreateFileW(u"C:\\open", GENERIC_WRITE, 0, &sa, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(ModeOf(u"C:\\open"), 0666);
  // An existing file keeps its own security, as on Windows.
  ASSERT_NE(CreateWith(u"C:\\open", {{TokenUserSid(), FILE_GENERIC_READ}}, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ModeOf(u"C:\\open"), 0666);
}

TEST_F(Security, DaclTheModeCannotExpressFailsTheCreate) {
  alignas(4) BYTE acl_bytes[64];
  auto* acl = reinterpret_cast<PACL>(acl_bytes);
  ASSERT_TRUE(InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION));
  Bytes everyone = Sid(1, {0});
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, everyone.data()));
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  static_cast<ACE_HEADER*>(ace)->AceType = ACCESS_DENIED_ACE_TYPE;
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  EXPECT_EQ(CreateFileW(u"C:\\denied", GENERIC_WRITE, 0, &sa, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SECURITY_DESCR);
  EXPECT_FALSE(std::filesystem::exists(Linux(u"C:\\denied")));
}

TEST_F(Security, AclTakesAcesUntilItsLengthIsFull) {
  const Bytes user = TokenUserSid();  // 16 bytes: an ACE of 24
  alignas(4) BYTE acl_bytes[8 + 24 + 20];
  auto* acl = reinterpret_cast<PACL>(acl_bytes);
  ASSERT_TRUE(InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, const_cast<BYTE*>(user.data())));
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, const_cast<BYTE*>(user.data())));
  EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
  EXPECT_EQ(acl->AceCount, 1);
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceSize, 24);
  EXPECT_EQ(allowed->Mask, FILE_GENERIC_READ);
  EXPECT_TRUE(EqualSid(&allowed->SidStart, const_cast<BYTE*>(user.data())));
  EXPECT_FALSE(GetAce(acl, 1, &ace));
}

TEST_F(Security, TokenUserIsTheEffectiveUser) {
  EXPECT_EQ(TokenUserSid(), Sid(22, {1, static_cast<DWORD>(geteuid())}));
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(LONG_PTR{1234}), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Security, OwnerAndDaclOfAnOpenFileComeFromItsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const Bytes user = TokenUserSid(), stranger = Sid(22, {1, 65534});
  const Bytes everyone = Sid(1, {0});
  const DWORD rw = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
  struct Case {
    const char* what;
    mode_t mode;
    uid_t uid;
    Bytes owner;
    std::vector<Ace> dacl;
  } cases[] = {
      {"own, owner-only", 0600, geteuid(), user, {{user, rw}}},
      {"own, left readable by all",
       0644,
       geteuid(),
       user,
       {{user, rw}, {Sid(22, {2, static_cast<DWORD>(getegid())}), FILE_GENERIC_READ}, {everyone, FILE_GENERIC_READ}}},
      {"another user's, owner-only", 0600, 65534, stranger, {{stranger, rw}}},
      {"another user's, writable by all", 0602, 65534, stranger, {{stranger, rw}, {everyone, FILE_GENERIC_WRITE}}},
      {"no one's bits at all", 0000, geteuid(), user, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string name = u"C:\\owned";
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_EQ(::chmod(Linux(name).c_str(), c.mode), 0);
    ASSERT_EQ(::chown(Linux(name).c_str(), c.uid, static_cast<gid_t>(-1)), 0);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &sd),
              ERROR_SUCCESS);
    EXPECT_EQ(Bytes(static_cast<BYTE*>(owner), static_cast<BYTE*>(owner) + GetLengthSid(owner)), c.owner);
    EXPECT_EQ(EqualSid(owner, const_cast<BYTE*>(user.data())), c.owner == user);
    ASSERT_EQ(dacl->AceCount, c.dacl.size());
    for (DWORD i = 0; i < c.dacl.size(); ++i) {
      LPVOID ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, &ace));
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
      EXPECT_EQ(allowed->Mask, c.dacl[i].mask) << i;
      EXPECT_TRUE(EqualSid(&allowed->SidStart, const_cast<BYTE*>(c.dacl[i].sid.data()))) << i;
    }
    LocalFree(sd);
    CloseHandle(file);
    std::filesystem::remove(Linux(name));  // a file without write bits is read-only to DeleteFileW
  }
}

TEST_F(Security, SecurityInfoNeedsAFileHandle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  EXPECT_EQ(GetSecurityInfo(INVALID_HANDLE_VALUE, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                            nullptr, nullptr, &sd),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(GetSecurityInfo(token, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(token);
}

}  // namespace
