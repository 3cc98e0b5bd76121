// Security: descriptors given to CreateFileW become the new file's mode, and
// the owner and DACL of an open file come from its owner and mode.
#include <cstring>
#include <filesystem>
#include <functional>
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

// Builds a binary SID: revision 1, the count of sub-authorities, a six-byte big-endian authority
// whose low byte sits at index 7, then the sub-authorities as four-byte values in host order.
// Sid(22, {1, 65534}) is S-1-22-1-65534 and takes 8 + 4 * 2 = 16 bytes. Callers pass at least one
// sub-authority.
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
  // The first call has no buffer, so it must fail and report the size in `needed`; the second
  // fills a buffer of exactly that size.
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  Bytes info(needed);
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, info.data(), needed, &needed));
  CloseHandle(token);
  auto* user = reinterpret_cast<TOKEN_USER*>(info.data());
  auto* sid = static_cast<BYTE*>(user->User.Sid);
  // The SID is copied out by its own length, because `info` ends with this function.
  return Bytes(sid, sid + GetLengthSid(sid));
}

// One allow entry, who first and rights second. The tables use it both as input for a Descriptor
// and as the entry expected back from GetSecurityInfo.
struct Ace {
  Bytes sid;
  DWORD mask;
};

class Security : public pal::test::SandboxTest {
 protected:
  // The umask belongs to the whole process, so the old one is kept and put back in TearDown. With
  // 077 a file made by default gets 0600 and a folder 0700, which stays distinct from wider modes
  // such as 0644 that a DACL asks for.
  void SetUp() override { old_umask_ = ::umask(077); }
  void TearDown() override { ::umask(old_umask_); }
  std::filesystem::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }
  mode_t ModeOf(const std::u16string& windows) {
    struct stat st {};
    EXPECT_EQ(::stat(Linux(windows).c_str(), &st), 0);
    // The mask drops the file type bits, so files and folders compare with plain octal modes;
    // setuid, setgid and sticky bits stay in and would fail a comparison.
    return st.st_mode & 07777;
  }
  mode_t old_umask_ = 0;
};

// Security attributes whose DACL holds these allowed ACEs.
class Descriptor {
 public:
  // The attributes point at `sd_`, which points at `acl_bytes_`, so the object must stay where it
  // is and outlive the create call. An empty `aces` still gives a DACL that is present but has no
  // entries, which is not the same as having no DACL.
  explicit Descriptor(const std::vector<Ace>& aces) {
    auto* acl = reinterpret_cast<PACL>(acl_bytes_);
    EXPECT_TRUE(InitializeAcl(acl, sizeof acl_bytes_, ACL_REVISION));
    for (const Ace& ace : aces)
      EXPECT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, ace.mask, const_cast<BYTE*>(ace.sid.data())));
    EXPECT_TRUE(InitializeSecurityDescriptor(&sd_, SECURITY_DESCRIPTOR_REVISION));
    // TRUE marks the DACL as present; the last FALSE says that it is not a defaulted one.
    EXPECT_TRUE(SetSecurityDescriptorDacl(&sd_, TRUE, acl, FALSE));
  }
  SECURITY_ATTRIBUTES* Attributes() { return &sa_; }

 private:
  // An ACL is read as a structure, hence the alignment. After the 8-byte header, 248 bytes remain,
  // room for ten ACEs with 16-byte SIDs at 24 bytes each.
  alignas(4) BYTE acl_bytes_[256];
  SECURITY_DESCRIPTOR sd_;
  SECURITY_ATTRIBUTES sa_{sizeof sa_, &sd_, FALSE};
};

// Creates `name` with a descriptor holding these ACEs; closes the handle.
HANDLE CreateWith(const std::u16string& name, const std::vector<Ace>& aces, DWORD disposition = CREATE_NEW) {
  Descriptor descriptor(aces);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, descriptor.Attributes(), disposition, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // The value is good for comparing with INVALID_HANDLE_VALUE and nothing more, as the handle
  // behind it is already closed.
  return file;
}

TEST_F(Security, DaclOfTheDescriptorIsTheModeOfTheNewFile) {
  // Users and groups share authority 22 and differ in the first sub-authority: 1 precedes a user
  // id, 2 a group id.
  const Bytes user = TokenUserSid(), group = Sid(22, {2, static_cast<DWORD>(getegid())});
  const Bytes everyone = Sid(1, {0}), stranger = Sid(22, {1, 65534});
  const DWORD rw = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
  struct Case {
    const char* what;
    std::vector<Ace> aces;
    // Read counts 4, write 2 and execute 1 in the class that the SID stands for. Everyone reaches
    // all three classes: the user's read and write with everyone's read gives 6, 4, 4. A SID that
    // is neither the user, the group nor everyone has no place in the mode, so its grant is
    // dropped and the create still succeeds.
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
    // CREATE_NEW fails on an existing file, so the cases use different names: C:\madea, C:\madeb
    // and so on.
    const std::u16string name = u"C:\\made" + std::u16string(1, static_cast<char16_t>(u'a' + n++));
    ASSERT_NE(CreateWith(name, c.aces), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ModeOf(name), c.mode);
  }
}

TEST_F(Security, DaclOfTheDescriptorIsTheModeOfTheNewFolder) {
  const Bytes user = TokenUserSid(), everyone = Sid(1, {0});
  auto make = [](const std::u16string& name, const std::vector<Ace>& aces) {
    // The descriptor lives until the lambda returns, so its pointers hold during CreateDirectoryW.
    Descriptor descriptor(aces);
    return CreateDirectoryW(name.c_str(), descriptor.Attributes());
  };
  ASSERT_TRUE(make(u"C:\\mine", {{user, FILE_ALL_ACCESS}}));
  // The umask alone would leave 0700 too; it is the 0755 of the next folder that shows the
  // descriptor setting the mode.
  EXPECT_EQ(ModeOf(u"C:\\mine"), 0700);
  ASSERT_TRUE(make(u"C:\\shared", {{user, FILE_ALL_ACCESS}, {everyone, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}}));
  // Everyone's read and execute make 5 in all three classes, and the user's full access raises the
  // owner to 7.
  EXPECT_EQ(ModeOf(u"C:\\shared"), 0755);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\plain", nullptr));
  EXPECT_EQ(ModeOf(u"C:\\plain"), 0700);  // the usual mode under the umask (077 here)
  // An existing folder is not made again, whatever the descriptor asks.
  EXPECT_FALSE(make(u"C:\\mine", {{everyone, FILE_ALL_ACCESS}}));
  // The error is read before ModeOf runs, since a later call could replace it.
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
  // 0666 less the umask 077 leaves 0600.
  EXPECT_EQ(ModeOf(u"C:\\plain"), 0600);
  // A null DACL lets everyone at the data.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  file = CreateFileW(u"C:\\open", GENERIC_WRITE, 0, &sa, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // Here the umask takes nothing away, and no execute bits are added: a null DACL is present and
  // open, unlike the missing one above.
  EXPECT_EQ(ModeOf(u"C:\\open"), 0666);
  // An existing file keeps its own security, as on Windows.
  ASSERT_NE(CreateWith(u"C:\\open", {{TokenUserSid(), FILE_GENERIC_READ}}, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
  // Had OPEN_ALWAYS applied the new descriptor to the file that was already there, the mode would
  // now be 0400.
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
  // Allowed and denied ACEs have the same layout, so changing the type byte in place turns the
  // entry into a valid denial.
  static_cast<ACE_HEADER*>(ace)->AceType = ACCESS_DENIED_ACE_TYPE;
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  EXPECT_EQ(CreateFileW(u"C:\\denied", GENERIC_WRITE, 0, &sa, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SECURITY_DESCR);
  // A refused descriptor must leave nothing on disk; the Linux path is checked directly, without
  // going through CreateFileW.
  EXPECT_FALSE(std::filesystem::exists(Linux(u"C:\\denied")));
}

TEST_F(Security, AclTakesAcesUntilItsLengthIsFull) {
  const Bytes user = TokenUserSid();  // 16 bytes: an ACE of 24
  // The header and the first ACE end at byte 32 of 52. The second ACE would end at 56, four bytes
  // too far, so it must be refused.
  alignas(4) BYTE acl_bytes[8 + 24 + 20];
  auto* acl = reinterpret_cast<PACL>(acl_bytes);
  ASSERT_TRUE(InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, const_cast<BYTE*>(user.data())));
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, const_cast<BYTE*>(user.data())));
  EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
  // The refused ACE must not be counted, or GetAce would walk into unused bytes.
  EXPECT_EQ(acl->AceCount, 1);
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
  // Four bytes of header, four of mask and the 16-byte SID.
  EXPECT_EQ(allowed->Header.AceSize, 24);
  EXPECT_EQ(allowed->Mask, FILE_GENERIC_READ);
  // SidStart is the first word of a SID stored inside the ACE, so its address serves as the PSID.
  EXPECT_TRUE(EqualSid(&allowed->SidStart, const_cast<BYTE*>(user.data())));
  EXPECT_FALSE(GetAce(acl, 1, &ace));
}

TEST_F(Security, TokenUserIsTheEffectiveUser) {
  // Ties what the token reports to the hand-built form that the other tests use for strangers and
  // groups.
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
  // The expected DACL lists owner, group and everyone in that order, and a class without bits gets
  // no ACE. So 0600 gives one entry, 0644 three, 0000 none, and 0602 skips the group and gives
  // everyone write alone.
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
    // The file stays open while chmod and chown change it, so the answer below must reflect its
    // present owner and mode, not those it was created with.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_EQ(::chmod(Linux(name).c_str(), c.mode), 0);
    // A group of -1 leaves the file's group as it is, which is why the 0644 case can expect the
    // group ACE to name getegid().
    ASSERT_EQ(::chown(Linux(name).c_str(), c.uid, static_cast<gid_t>(-1)), 0);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &sd),
              ERROR_SUCCESS);
    EXPECT_EQ(Bytes(static_cast<BYTE*>(owner), static_cast<BYTE*>(owner) + GetLengthSid(owner)), c.owner);
    EXPECT_EQ(EqualSid(owner, const_cast<BYTE*>(user.data())), c.owner == user);
    // The counts must agree first, because the loop indexes the expected entries and the real ones
    // together.
    ASSERT_EQ(dacl->AceCount, c.dacl.size());
    for (DWORD i = 0; i < c.dacl.size(); ++i) {
      LPVOID ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, &ace));
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
      EXPECT_EQ(allowed->Mask, c.dacl[i].mask) << i;
      EXPECT_TRUE(EqualSid(&allowed->SidStart, const_cast<BYTE*>(c.dacl[i].sid.data()))) << i;
    }
    // `owner` and `dacl` point into this one allocation, so it is freed after the last check that
    // uses them, and they are not freed themselves.
    LocalFree(sd);
    CloseHandle(file);
    // The next case creates the same name with CREATE_NEW and would fail if the file were still
    // there.
    std::filesystem::remove(Linux(name));  // a file without write bits is read-only to DeleteFileW
  }
}

// Tells MapGenericMask and AccessCheck which file rights stand for generic read, write, execute
// and all, in that order.
GENERIC_MAPPING FileMapping() {
  return GENERIC_MAPPING{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
}

// A file's descriptor through GetFileSecurityW's size protocol.
Bytes FileDescriptor(const std::u16string& name, SECURITY_INFORMATION what) {
  DWORD needed = 0;
  EXPECT_FALSE(GetFileSecurityW(name.c_str(), what, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The result is self-relative: owner, group and DACL are stored as offsets within the same
  // bytes, so the vector can be returned and passed on as a whole.
  Bytes sd(needed);
  EXPECT_TRUE(GetFileSecurityW(name.c_str(), what, sd.data(), needed, &needed)) << GetLastError();
  return sd;
}

// `called` tells whether AccessCheck itself worked and `status` whether access was granted. A
// refusal is thus `called` TRUE, `status` FALSE and `error` ERROR_ACCESS_DENIED.
struct Answer {
  BOOL called;
  BOOL status;
  DWORD granted;
  DWORD error;
};

// Maps generic rights before asking, since AccessCheck rejects them with ERROR_GENERIC_NOT_MAPPED;
// MAXIMUM_ALLOWED is not a generic right and passes through unchanged. The token must be an
// impersonation token, not the process token itself.
Answer Check(PSECURITY_DESCRIPTOR sd, HANDLE token, DWORD desired) {
  GENERIC_MAPPING mapping = FileMapping();
  MapGenericMask(&desired, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD length = sizeof privileges;
  Answer a{};
  // Cleared first, so that an error of 0 after a grant is not left over from an earlier call.
  SetLastError(0);
  a.called = AccessCheck(sd, token, desired, &mapping, &privileges, &length, &a.granted, &a.status);
  a.error = GetLastError();
  return a;
}

// The installer's test of a destination folder: its owner, group and DACL, an
// impersonation copy of the process token, and read and write asked of
// AccessCheck; the thread's own impersonation gives the same answer.
TEST_F(Security, AccessCheckAnswersForAFoldersAccessList) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const DWORD rw = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
  struct Case {
    const char* what;
    mode_t mode;
    uid_t owner;
    gid_t group;
    // The answer follows the access list alone: the test runs as root, yet it is refused where the
    // list gives it no write. With 0755 and a foreign owner we match the group or everyone entry,
    // which reads 5 and lacks write.
    BOOL granted;
  } cases[] = {
      {"own folder", 0755, geteuid(), getegid(), TRUE},
      {"only its owner may write", 0755, 65534, 65534, FALSE},
      {"only its owner may write, though we share its group", 0755, 65534, getegid(), FALSE},
      {"its group may write, and we are in it", 0775, 65534, getegid(), TRUE},
      {"everyone may write", 0757, 65534, 65534, TRUE},
      {"no one may write, the owner neither", 0555, geteuid(), getegid(), FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string name = u"C:\\Destination";
    ASSERT_TRUE(CreateDirectoryW(name.c_str(), nullptr));
    ASSERT_EQ(::chmod(Linux(name).c_str(), c.mode), 0);
    ASSERT_EQ(::chown(Linux(name).c_str(), c.owner, c.group), 0);
    Bytes sd = FileDescriptor(name, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                        DACL_SECURITY_INFORMATION);

    HANDLE process = nullptr, copy = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process));
    // AccessCheck needs an impersonation token, and TOKEN_DUPLICATE on the process token is what
    // permits making this copy.
    ASSERT_TRUE(DuplicateToken(process, SecurityImpersonation, &copy));
    Answer a = Check(sd.data(), copy, GENERIC_READ | GENERIC_WRITE);
    EXPECT_TRUE(a.called);
    EXPECT_EQ(a.status, c.granted);
    // A request is granted whole or not at all: asking for read and write where read alone is
    // allowed yields 0, not the read part.
    EXPECT_EQ(a.granted, c.granted ? rw : 0u);
    EXPECT_EQ(a.error, c.granted ? 0u : ERROR_ACCESS_DENIED);
    // What a refused writer may still do: read and pass through.
    Answer most = Check(sd.data(), copy, MAXIMUM_ALLOWED);
    EXPECT_TRUE(most.status);
    // The mask removes the execute rights that these modes also grant, leaving read and write to
    // compare.
    EXPECT_EQ(most.granted & rw, c.granted ? rw : FILE_GENERIC_READ);

    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    HANDLE thread = nullptr;
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &thread));
    // The thread stops impersonating before the check, and the open handle keeps the token usable.
    // Later calls in the loop then run without a thread token.
    EXPECT_TRUE(RevertToSelf());
    EXPECT_EQ(Check(sd.data(), thread, GENERIC_READ | GENERIC_WRITE).status, c.granted);
    CloseHandle(thread);
    CloseHandle(copy);
    CloseHandle(process);
    std::filesystem::remove(Linux(name));
  }
}

// The order of the ACEs decides, as on Windows: a denial counts only for
// rights that no earlier ACE granted.
TEST_F(Security, AccessCheckTakesTheAcesInOrder) {
  const Bytes everyone = Sid(1, {0}), owner = Sid(22, {1, 65534}), group = Sid(22, {2, 65534});
  // Lays out an ACE by hand so that type and order are free: type at 0, flags left 0, size at 2,
  // mask at 4, SID from 8. For everyone, whose SID has 12 bytes, the size is 20.
  auto ace = [](BYTE type, DWORD mask, const Bytes& sid) {
    Bytes a(8);
    a[0] = type;
    const WORD size = static_cast<WORD>(8 + sid.size());
    std::memcpy(&a[2], &size, 2);
    std::memcpy(&a[4], &mask, 4);
    a.insert(a.end(), sid.begin(), sid.end());
    return a;
  };
  // One bit of FILE_GENERIC_WRITE is denied, which is enough to refuse a request for the whole of
  // it.
  const Bytes deny_write = ace(ACCESS_DENIED_ACE_TYPE, FILE_WRITE_DATA, everyone);
  // The generic right stands unmapped in the ACE; AccessCheck must translate it through the
  // mapping it is given.
  const Bytes allow_all = ace(ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, everyone);
  struct Case {
    const char* what;
    std::vector<Bytes> aces;
    BOOL write;
  } cases[] = {
      {"denied first", {deny_write, allow_all}, FALSE},
      {"granted first", {allow_all, deny_write}, TRUE},
      {"an empty list", {}, FALSE},
  };
  HANDLE process = nullptr, copy = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &process));
  ASSERT_TRUE(DuplicateToken(process, SecurityIdentification, &copy));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Room for the header comes first and is filled in once the ACEs are appended and the total is
    // known: two ACEs of 20 bytes make 8 + 40 = 48.
    Bytes acl(sizeof(ACL));
    for (const Bytes& a : c.aces) acl.insert(acl.end(), a.begin(), a.end());
    const ACL head{ACL_REVISION, 0, static_cast<WORD>(acl.size()), static_cast<WORD>(c.aces.size()), 0};
    std::memcpy(acl.data(), &head, sizeof head);
    SECURITY_DESCRIPTOR sd{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl.data(), FALSE));
    // AccessCheck refuses a descriptor without an owner, so owner and group are set here. The
    // descriptor stores pointers, so the SIDs and `acl` must outlive the checks.
    sd.Owner = const_cast<BYTE*>(owner.data());
    sd.Group = const_cast<BYTE*>(group.data());
    EXPECT_EQ(Check(&sd, copy, GENERIC_WRITE).status, c.write);
    // The denial covers write data alone, so reading is granted in both orders and refused just by
    // the empty list.
    EXPECT_TRUE(Check(&sd, copy, GENERIC_READ).status == (c.aces.size() > 0));
  }
  CloseHandle(copy);
  CloseHandle(process);
}

TEST_F(Security, SecurityCallsRefuseBadCallsWithWindowsErrors) {
  const std::u16string name = u"C:\\Folder";
  ASSERT_TRUE(CreateDirectoryW(name.c_str(), nullptr));
  Bytes full = FileDescriptor(name, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                        DACL_SECURITY_INFORMATION);
  Bytes dacl_only = FileDescriptor(name, DACL_SECURITY_INFORMATION);
  HANDLE process = nullptr, identify = nullptr, impersonate = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE, &process));
  ASSERT_TRUE(DuplicateToken(process, SecurityIdentification, &identify));
  ASSERT_TRUE(DuplicateToken(process, SecurityImpersonation, &impersonate));
  GENERIC_MAPPING mapping = FileMapping();
  PRIVILEGE_SET privileges{};
  // Four bytes cannot hold a PRIVILEGE_SET, so the call given `short_length` must fail and store
  // the size it needs there.
  DWORD granted = 0, needed = 0, short_length = 4;
  BOOL status = FALSE;
  BYTE small[8];
  HANDLE out = nullptr;
  struct Case {
    const char* what;
    // The calls capture by reference and run later, in the loop. Those that need a good `length`
    // declare their own, because AccessCheck may write to it.
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"a process token", [&] {
         DWORD length = sizeof privileges;
         return AccessCheck(full.data(), process, FILE_GENERIC_READ, &mapping, &privileges, &length, &granted, &status);
       }, ERROR_NO_IMPERSONATION_TOKEN},
      {"generic rights not mapped", [&] {
         DWORD length = sizeof privileges;
         return AccessCheck(full.data(), identify, GENERIC_READ, &mapping, &privileges, &length, &granted, &status);
       }, ERROR_GENERIC_NOT_MAPPED},
      {"a descriptor without owner", [&] {
         DWORD length = sizeof privileges;
         return AccessCheck(dacl_only.data(), identify, FILE_GENERIC_READ, &mapping, &privileges, &length, &granted,
                            &status);
       }, ERROR_INVALID_SECURITY_DESCR},
      {"no room for the privileges", [&] {
         return AccessCheck(full.data(), identify, FILE_GENERIC_READ, &mapping, &privileges, &short_length, &granted,
                            &status);
       }, ERROR_INSUFFICIENT_BUFFER},
      {"a descriptor too big for the buffer",
       [&] { return GetFileSecurityW(name.c_str(), OWNER_SECURITY_INFORMATION, small, sizeof small, &needed); },
       ERROR_INSUFFICIENT_BUFFER},
      {"the system access list",
       [&] { return GetFileSecurityW(name.c_str(), SACL_SECURITY_INFORMATION, small, sizeof small, &needed); },
       ERROR_PRIVILEGE_NOT_HELD},
      {"a missing file",
       [&] { return GetFileSecurityW(u"C:\\Folder\\none", OWNER_SECURITY_INFORMATION, small, sizeof small, &needed); },
       ERROR_FILE_NOT_FOUND},
      {"a thread without a token", [&] { return OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &out); },
       ERROR_NO_TOKEN},
      {"a copy above its level", [&] { return DuplicateToken(identify, SecurityImpersonation, &out); },
       ERROR_BAD_IMPERSONATION_LEVEL},
      {"no token", [&] { return DuplicateToken(INVALID_HANDLE_VALUE, SecurityImpersonation, &out); },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the call, so that the expected code cannot come from the case before.
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(short_length, sizeof(PRIVILEGE_SET));
  // Three cases write to `needed`, so this also shows that the SACL refusal and the missing file,
  // which run after the owner query, left no other size there.
  EXPECT_EQ(needed, 20u + 16u);  // the header and the owner's SID
  // The owner's own folder: read and write both.
  DWORD desired = GENERIC_READ | GENERIC_WRITE;
  MapGenericMask(&desired, &mapping);
  EXPECT_EQ(desired, FILE_GENERIC_READ | FILE_GENERIC_WRITE);
  DWORD length = sizeof privileges;
  // The folder was made under umask 077 and has mode 0700, so its owner is granted both rights in
  // full.
  EXPECT_TRUE(AccessCheck(full.data(), impersonate, desired, &mapping, &privileges, &length, &granted, &status));
  EXPECT_TRUE(status);
  EXPECT_EQ(granted, desired);
  // The grant came from the access list, with no privilege used for it.
  EXPECT_EQ(privileges.PrivilegeCount, 0u);
  CloseHandle(impersonate);
  CloseHandle(identify);
  CloseHandle(process);
}

TEST_F(Security, SecurityInfoNeedsAFileHandle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  // GetSecurityInfo returns its error as the result, so GetLastError is not consulted.
  EXPECT_EQ(GetSecurityInfo(INVALID_HANDLE_VALUE, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                            nullptr, nullptr, &sd),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // The token is a live handle but not to a file, and is refused with the same error as an invalid
  // one.
  EXPECT_EQ(GetSecurityInfo(token, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(token);
}

}  // namespace

namespace {

// Built-in Administrators (S-1-5-32-544) and Users (S-1-5-32-545).
PSID AliasSid(DWORD alias) {
  // Two sub-authorities, the built-in domain and the alias, make a SID of 8 + 4 * 2 = 16 bytes.
  // The caller releases it with FreeSid.
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, alias, 0, 0, 0, 0, 0, 0, &sid));
  return sid;
}

TEST_F(Security, AdministratorsMembershipFollowsTheSettingAndAnElevatedStart) {
  PSID admins = AliasSid(DOMAIN_ALIAS_RID_ADMINS);
  PSID users = AliasSid(545);
  ASSERT_EQ(GetLengthSid(admins), 16u);
  struct Case {
    const char* setting;  // nullptr: none
    const char* elevated;
    // Either the setting "yes" or an elevated start is enough for membership; with neither, the
    // user is no administrator.
    BOOL member;
  } const cases[] = {{nullptr, nullptr, FALSE}, {"no", nullptr, FALSE}, {"yes", nullptr, TRUE},
                     {nullptr, "1", TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "-") << (c.elevated ? " elevated" : ""));
    sandbox_.Set("administrator", c.setting ? c.setting : "");
    // The environment belongs to the whole process, so the variable is removed again at the end of
    // the pass, before a case that expects no elevation.
    if (c.elevated) ::setenv("PAL_ELEVATED", c.elevated, 1);
    // 2 is neither TRUE nor FALSE, so a call that succeeded without storing an answer would be
    // noticed.
    BOOL member = 2;
    EXPECT_TRUE(CheckTokenMembership(nullptr, admins, &member));
    EXPECT_EQ(member, c.member);
    EXPECT_TRUE(CheckTokenMembership(nullptr, users, &member));
    EXPECT_FALSE(member);  // no other alias is held
    ::unsetenv("PAL_ELEVATED");
  }
  // The token's own user is a member.
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // A fixed, aligned buffer replaces the size query here; the TOKEN_USER and its SID must fit in
  // 128 bytes.
  alignas(8) BYTE user[128] = {};
  DWORD needed = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &needed));
  BOOL member = FALSE;
  EXPECT_TRUE(CheckTokenMembership(token, reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &member));
  EXPECT_TRUE(member);
  CloseHandle(token);
  // Without a SID the call itself fails, unlike a plain "not a member", which succeeds and stores
  // FALSE.
  EXPECT_FALSE(CheckTokenMembership(nullptr, nullptr, &member));
  // FreeSid returns null when it succeeds.
  EXPECT_EQ(FreeSid(admins), nullptr);
  FreeSid(users);
}

// The shutdown privilege is held unless the root refuses it; a restart is
// recorded only with the privilege enabled, and never performed.
TEST_F(Security, ShutdownPrivilegeGatesTheRecordedRestart) {
  struct Case {
    const char* setting;  // nullptr: none
    bool enable;
    // Being refused the privilege does not make AdjustTokenPrivileges fail: it returns TRUE and
    // tells the outcome through the last error.
    DWORD adjustError;
    BOOL restarts;
  } const cases[] = {{nullptr, true, ERROR_SUCCESS, TRUE},
                     {"refused", true, ERROR_NOT_ALL_ASSIGNED, FALSE},
                     {nullptr, false, ERROR_SUCCESS, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "-") << (c.enable ? " enabled" : " not enabled"));
    // Records pile up over calls, so clearing them lets the size below count this case alone.
    pal::security::ClearRecordedShutdowns();
    sandbox_.Set("shutdown_privilege", c.setting ? c.setting : "");
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    if (c.enable) {
      LUID luid{};
      ASSERT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &luid));
      TOKEN_PRIVILEGES wanted{1, {{luid.LowPart, luid.HighPart, SE_PRIVILEGE_ENABLED}}};
      // A nonzero value beforehand proves that success, too, is written by the call as
      // ERROR_SUCCESS.
      SetLastError(12345);
      EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &wanted, 0, nullptr, nullptr));
      EXPECT_EQ(GetLastError(), c.adjustError);
    }
    // The handle goes before the restart is asked for: the enabled privilege belongs to the
    // process token and outlasts the handle. The last case enables nothing and expects refusal, so
    // it relies on nothing carrying over from the first.
    CloseHandle(token);
    const DWORD reason = SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OPERATINGSYSTEM;
    EXPECT_EQ(ExitWindowsEx(EWX_REBOOT, reason), c.restarts);
    const auto calls = pal::security::RecordedShutdowns();
    ASSERT_EQ(calls.size(), c.restarts ? 1u : 0u);
    if (c.restarts) {
      EXPECT_EQ(calls[0].flags, EWX_REBOOT);
      EXPECT_EQ(calls[0].reason, reason);
    } else {
      // The error is read after RecordedShutdowns has run, so that function must leave the last
      // error alone.
      EXPECT_EQ(GetLastError(), ERROR_PRIVILEGE_NOT_HELD);
    }
  }
  LUID luid{};
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, u"SeBackupPrivilege", &luid));
  EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_PRIVILEGE);
  // Keeps the recorded restart from showing up in tests that run later in this process.
  pal::security::ClearRecordedShutdowns();
}

}  // namespace
