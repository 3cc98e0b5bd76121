// Security descriptors, ACLs and SIDs in the caller's memory, the process's
// token, and the owner and DACL of an open file read from its Linux status.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "../files/file_object.h"
#include "../files/names.h"
#include "../process/elevation.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/memory.h"
#include "pal/process.h"
#include "pal/root.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "security_map.h"

namespace pal::security {
namespace {

// Sets the last error and returns FALSE, so that a failing check is a single return statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

constexpr BYTE kSidRevision = 1;
constexpr BYTE kMaxSubAuthorities = 15;
// Unix users and groups: S-1-22-1-<uid>, S-1-22-2-<gid>.
constexpr BYTE kUnixAuthority = 22;
// The first sub-authority tells users from groups: uid 1000 is S-1-22-1-1000 and gid 1000 is
// S-1-22-2-1000, so equal numbers do not collide.
constexpr DWORD kUnixUser = 1, kUnixGroup = 2;

// A SID's bytes: revision, count, six authority bytes (big-endian), then the
// sub-authorities as little-endian DWORDs.
std::vector<BYTE> MakeSid(BYTE authority, std::initializer_list<DWORD> subs) {
  std::vector<BYTE> sid(8 + 4 * subs.size());
  sid[0] = kSidRevision;
  sid[1] = static_cast<BYTE>(subs.size());
  // The authority is six big-endian bytes, so a value below 256 goes in the last one, and the
  // others stay zero.
  sid[7] = authority;
  size_t at = 8;
  for (DWORD sub : subs) {
    std::memcpy(&sid[at], &sub, 4);
    at += 4;
  }
  return sid;
}
// Two sub-authorities make this SID 16 bytes long, as is a group's. DescriptorOfStatus sizes its
// ACL buffer by that.
std::vector<BYTE> UserSid(uid_t uid) { return MakeSid(kUnixAuthority, {kUnixUser, static_cast<DWORD>(uid)}); }
std::vector<BYTE> GroupSid(gid_t gid) { return MakeSid(kUnixAuthority, {kUnixGroup, static_cast<DWORD>(gid)}); }
// S-1-1-0, the well-known SID that covers everybody; 12 bytes.
std::vector<BYTE> EveryoneSid() { return MakeSid(1, {0}); }

// Takes the count byte as it stands, so ValidSid has to come first for a SID from a caller. Two
// sub-authorities give 8 + 4 * 2 = 16.
DWORD SidLength(const void* sid) { return 8 + 4 * static_cast<const BYTE*>(sid)[1]; }
// Looks at the revision and the count only. Whether the sub-authorities lie inside the surrounding
// buffer is for the caller to check, as the ACE walks do with AceSize. Null is not valid.
bool ValidSid(const void* sid) {
  auto* b = static_cast<const BYTE*>(sid);
  return b && b[0] == kSidRevision && b[1] <= kMaxSubAuthorities;
}
// Comparing lengths first keeps memcmp within both SIDs.
bool SameSid(const void* a, const std::vector<BYTE>& b) {
  return SidLength(a) == b.size() && std::memcmp(a, b.data(), b.size()) == 0;
}

// rwx of one class from an access mask, specific or generic rights.
int BitsOfMask(DWORD mask) {
  int bits = 0;
  if (mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)) bits |= 4;
  // Either writing or appending data counts as write, as a Unix mode has a single bit for both.
  if (mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE | GENERIC_ALL)) bits |= 2;
  if (mask & (FILE_EXECUTE | GENERIC_EXECUTE | GENERIC_ALL)) bits |= 1;
  return bits;
}
// The reverse of BitsOfMask: each right set here contains the data right that BitsOfMask tests, so
// bits turned into a mask and back are unchanged.
DWORD MaskOfBits(int bits) {
  DWORD mask = 0;
  if (bits & 4) mask |= FILE_GENERIC_READ;
  if (bits & 2) mask |= FILE_GENERIC_WRITE;
  if (bits & 1) mask |= FILE_GENERIC_EXECUTE;
  return mask;
}

int ModeOfDacl(const ACL* dacl) {
  // A null DACL lets everyone do everything with the file's data.
  if (!dacl) return 0666;
  if (dacl->AclRevision != ACL_REVISION) return kNotExpressible;
  // The file is taken to belong to the process's effective user and group, so ACEs for those two
  // SIDs become the owner and group classes.
  const std::vector<BYTE> user = UserSid(geteuid()), group = GroupSid(getegid()), everyone = EveryoneSid();
  int owner_bits = 0, group_bits = 0, other_bits = 0;
  const BYTE* at = reinterpret_cast<const BYTE*>(dacl) + sizeof(ACL);
  const BYTE* end = reinterpret_cast<const BYTE*>(dacl) + dacl->AclSize;
  for (WORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER header;
    if (end - at < static_cast<ptrdiff_t>(sizeof header)) return kNotExpressible;
    std::memcpy(&header, at, sizeof header);
    // A mode can only grant, so a denying ACE, like any other type, is not expressible. The
    // minimum of 16 is the 4-byte header, the 4-byte mask and the 8 bytes of a SID without
    // sub-authorities.
    if (header.AceType != ACCESS_ALLOWED_ACE_TYPE || header.AceSize < 16 || header.AceSize > end - at)
      return kNotExpressible;
    DWORD mask;
    std::memcpy(&mask, at + 4, 4);
    const BYTE* sid = at + 8;
    // The SID may fill only what the ACE has left after its header and mask; a larger count would
    // make the comparisons below read into the next ACE.
    if (!ValidSid(sid) || SidLength(sid) > header.AceSize - 8u) return kNotExpressible;
    const int bits = BitsOfMask(mask);
    if (SameSid(sid, user)) owner_bits |= bits;
    else if (SameSid(sid, group)) group_bits |= bits;
    else if (SameSid(sid, everyone)) owner_bits |= bits, group_bits |= bits, other_bits |= bits;
    at += header.AceSize;
  }
  // Everyone's rights were added to all three classes, because Unix consults only one class per
  // user. Full access for the user and read for everyone give 7, 4 and 4, which is 0744.
  return owner_bits << 6 | group_bits << 3 | other_bits;
}

// The ACE at `index` of an ACL whose first `index` ACEs are in place.
BYTE* AceAt(PACL acl, DWORD index) {
  // ACEs differ in length, so the position is found by adding up AceSize. An index equal to
  // AceCount gives the place where the next ACE goes.
  BYTE* at = reinterpret_cast<BYTE*>(acl) + sizeof(ACL);
  for (DWORD i = 0; i < index; ++i) {
    ACE_HEADER header;
    std::memcpy(&header, at, sizeof header);
    at += header.AceSize;
  }
  return at;
}

// A snapshot of the identity taken when the token was made; later changes of the process's ids do
// not reach it.
class TokenObject : public pal::HandleObject {
 public:
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;  // supplementary
  int level = -1;             // an impersonation level, or -1 for a primary token
};

std::shared_ptr<TokenObject> ProcessToken() {
  auto token = std::make_shared<TokenObject>();
  token->uid = geteuid();
  token->gid = getegid();
  // The first call only asks for the number of groups; the second fills the list.
  int n = getgroups(0, nullptr);
  if (n > 0) {
    token->groups.resize(static_cast<size_t>(n));
    n = getgroups(n, token->groups.data());
    // Shrinks the list to what the second call delivered, and to nothing if it failed, so no
    // zero-filled slot is taken for group 0.
    token->groups.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  return token;
}

// The thread's impersonation token, between ImpersonateSelf and RevertToSelf.
thread_local std::shared_ptr<TokenObject> t_impersonation;

// Expects a SID that ValidSid has accepted. Every token holds the everyone SID.
bool TokenHolds(const TokenObject& token, const BYTE* sid) {
  if (SameSid(sid, UserSid(token.uid)) || SameSid(sid, GroupSid(token.gid)) || SameSid(sid, EveryoneSid()))
    return true;
  for (gid_t g : token.groups)
    if (SameSid(sid, GroupSid(g))) return true;
  return false;
}

// Adds the specific rights behind each generic bit, then clears the generic bits. Rights that are
// already specific or standard pass through: GENERIC_READ with DELETE becomes GenericRead with
// DELETE.
DWORD Mapped(DWORD mask, const GENERIC_MAPPING& mapping) {
  if (mask & GENERIC_READ) mask |= mapping.GenericRead;
  if (mask & GENERIC_WRITE) mask |= mapping.GenericWrite;
  if (mask & GENERIC_EXECUTE) mask |= mapping.GenericExecute;
  if (mask & GENERIC_ALL) mask |= mapping.GenericAll;
  return mask & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

// The owner, group and DACL of a descriptor in either form.
struct DescriptorParts {
  const BYTE* owner = nullptr;
  const BYTE* group = nullptr;
  const ACL* dacl = nullptr;
  bool dacl_present = false;
};

std::optional<DescriptorParts> PartsOf(const void* descriptor) {
  if (!descriptor) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(descriptor);
  WORD control;
  // The control word is at offset 2 in both forms, so it can be read before it is known which one
  // this is.
  std::memcpy(&control, bytes + 2, 2);
  if (bytes[0] != SECURITY_DESCRIPTOR_REVISION) return std::nullopt;
  DescriptorParts parts;
  parts.dacl_present = control & SE_DACL_PRESENT;
  // This form holds 32-bit offsets from its own start where the absolute one holds pointers, so it
  // cannot be read through SECURITY_DESCRIPTOR. An offset of zero means the part is absent.
  if (control & SE_SELF_RELATIVE) {
    DWORD owner, group, dacl;
    std::memcpy(&owner, bytes + 4, 4);
    std::memcpy(&group, bytes + 8, 4);
    std::memcpy(&dacl, bytes + 16, 4);
    parts.owner = owner ? bytes + owner : nullptr;
    parts.group = group ? bytes + group : nullptr;
    parts.dacl = parts.dacl_present && dacl ? reinterpret_cast<const ACL*>(bytes + dacl) : nullptr;
  } else {
    SECURITY_DESCRIPTOR sd;
    std::memcpy(&sd, descriptor, sizeof sd);
    parts.owner = static_cast<const BYTE*>(sd.Owner);
    parts.group = static_cast<const BYTE*>(sd.Group);
    // A null `dacl` alone does not say whether the DACL was present but null or not there at all;
    // dacl_present keeps the two apart.
    parts.dacl = parts.dacl_present ? static_cast<const ACL*>(sd.Dacl) : nullptr;
  }
  return parts;
}

// What the DACL grants the token of `desired` (mapped), and whether an
// ACE denies some of it first. Windows' order: each ACE in turn, a denial
// counting only for rights not yet granted.
struct Evaluation {
  // Gathers every right granted to the token, not only the desired ones.
  DWORD allowed = 0;
  bool denied = false;
  bool damaged = false;
};

Evaluation Evaluate(const ACL* dacl, const TokenObject& token, DWORD desired, const GENERIC_MAPPING& mapping) {
  Evaluation e;
  if (dacl->AclRevision != ACL_REVISION) {
    e.damaged = true;
    return e;
  }
  const BYTE* at = reinterpret_cast<const BYTE*>(dacl) + sizeof(ACL);
  const BYTE* end = reinterpret_cast<const BYTE*>(dacl) + dacl->AclSize;
  for (WORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER header;
    if (end - at < static_cast<ptrdiff_t>(sizeof header)) break;
    std::memcpy(&header, at, sizeof header);
    // A size below 16 cannot hold a mask and a SID. A size of zero would also keep the walk on the
    // same ACE.
    if (header.AceSize < 16 || header.AceSize > end - at) {
      e.damaged = true;
      return e;
    }
    DWORD mask;
    std::memcpy(&mask, at + 4, 4);
    const BYTE* sid = at + 8;
    // An ACE whose SID is malformed, overruns the ACE or is not held by the token is stepped over
    // and has no effect.
    const bool applies = ValidSid(sid) && SidLength(sid) <= header.AceSize - 8u && TokenHolds(token, sid);
    if (applies && header.AceType == ACCESS_ALLOWED_ACE_TYPE) {
      e.allowed |= Mapped(mask, mapping);
    } else if (applies && header.AceType == ACCESS_DENIED_ACE_TYPE) {
      // The order of ACEs matters. If write is desired, a denial of write that comes first sets
      // `denied`; after an ACE that already granted write, the same denial changes nothing.
      if (Mapped(mask, mapping) & desired & ~e.allowed) e.denied = true;
    }
    at += header.AceSize;
  }
  return e;
}

}  // namespace

int ModeOfDescriptor(const void* descriptor) {
  SECURITY_DESCRIPTOR sd;
  std::memcpy(&sd, descriptor, sizeof sd);
  // Accepts the absolute form only, since the DACL is then used as a pointer.
  if (sd.Revision != SECURITY_DESCRIPTOR_REVISION || (sd.Control & SE_SELF_RELATIVE)) return kNotExpressible;
  // No DACL is reported apart from a null one: this returns kNoDacl, while a present null DACL
  // goes on to ModeOfDacl and gives 0666.
  if (!(sd.Control & SE_DACL_PRESENT)) return kNoDacl;
  return ModeOfDacl(static_cast<const ACL*>(sd.Dacl));
}

}  // namespace pal::security

using namespace pal::security;

PAL_EXPORT BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  if (!descriptor) return Fail(ERROR_INVALID_PARAMETER);
  // All zeros apart from the revision: an absolute descriptor without owner, group or DACL.
  SECURITY_DESCRIPTOR sd{};
  sd.Revision = static_cast<BYTE>(SECURITY_DESCRIPTOR_REVISION);
  std::memcpy(descriptor, &sd, sizeof sd);
  return TRUE;
}

PAL_EXPORT BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL dacl_present, void* dacl,
                                          BOOL dacl_defaulted) {
  if (!descriptor) return Fail(ERROR_INVALID_PARAMETER);
  SECURITY_DESCRIPTOR sd;
  std::memcpy(&sd, descriptor, sizeof sd);
  if (sd.Revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  // A self-relative descriptor holds offsets, not pointers: it cannot take one.
  if (sd.Control & SE_SELF_RELATIVE) return Fail(ERROR_INVALID_SECURITY_DESCR);
  // Both bits are cleared first, so that nothing from an earlier call remains when the new DACL is
  // absent or not defaulted.
  sd.Control = static_cast<WORD>(sd.Control & ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (dacl_present) {
    sd.Control |= SE_DACL_PRESENT;
    // Only the pointer is stored. The ACL must live as long as the descriptor is used, and later
    // changes to it show through.
    sd.Dacl = dacl;
    if (dacl_defaulted) sd.Control |= SE_DACL_DEFAULTED;
  } else {
    sd.Dacl = nullptr;
  }
  std::memcpy(descriptor, &sd, sizeof sd);
  return TRUE;
}

PAL_EXPORT BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision) {
  // AclSize is a 16-bit field, which sets the upper bound. The length is then rounded down to a
  // multiple of 4, so 30 bytes become an ACL of 28.
  if (!acl || length < sizeof(ACL) || length > 0xFFFF) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (revision != ACL_REVISION) return Fail(ERROR_INVALID_PARAMETER);
  *acl = ACL{static_cast<BYTE>(revision), 0, static_cast<WORD>(length & ~DWORD{3}), 0, 0};
  return TRUE;
}

PAL_EXPORT BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  if (!acl || acl->AclRevision != ACL_REVISION || revision != ACL_REVISION) return Fail(ERROR_INVALID_PARAMETER);
  if (!ValidSid(sid)) return Fail(ERROR_INVALID_SID);
  // Walks past the ACEs already present to the first free byte.
  BYTE* at = AceAt(acl, acl->AceCount);
  const BYTE* end = reinterpret_cast<BYTE*>(acl) + acl->AclSize;
  // 8 bytes of header and mask come before the SID, so an ACE for a Unix user takes 8 + 16 = 24.
  const DWORD size = 8 + SidLength(sid);
  // at > end is tested first, because a negative difference would become a huge DWORD and pass as
  // free space.
  if (at > end || static_cast<DWORD>(end - at) < size) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  const ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(size)};
  std::memcpy(at, &header, sizeof header);
  std::memcpy(at + 4, &mask, 4);
  std::memcpy(at + 8, sid, SidLength(sid));
  // Counted only after the whole ACE is written; a call that fails leaves the ACL unchanged.
  ++acl->AceCount;
  return TRUE;
}

PAL_EXPORT BOOL GetAce(PACL acl, DWORD index, LPVOID* ace) {
  // placeholder
  if (!acl || !ace || index >= acl->AceCount) return Fail(ERROR_INVALID_PARAMETER);
  *ace = AceAt(acl, index);
  // The address returned lies inside the ACL itself, so writing through it edits the ACL.
  return TRUE;
}

PAL_EXPORT BOOL IsValidSid(PSID sid) { return ValidSid(sid); }

PAL_EXPORT DWORD GetLengthSid(PSID sid) { return ValidSid(sid) ? SidLength(sid) : 0; }

PAL_EXPORT BOOL EqualSid(PSID a, PSID b) {
  if (!ValidSid(a) || !ValidSid(b)) return Fail(ERROR_INVALID_SID);
  // FALSE stands both for different SIDs and for an invalid one. Clearing the last error lets the
  // caller tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return SidLength(a) == SidLength(b) && std::memcmp(a, b, SidLength(a)) == 0;
}

PAL_EXPORT BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1,
                                         DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                         PSID* sid) {
  // Only eight sub-authority arguments exist, so the count stops at 8 although a SID may have 15.
  // Arguments beyond the count are ignored.
  if (!authority || !sid || count > 8) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  const DWORD size = 8 + 4u * count;
  auto* bytes = static_cast<BYTE*>(LocalAlloc(LMEM_ZEROINIT, size));
  if (!bytes) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  bytes[0] = kSidRevision;
  bytes[1] = count;
  // The identifier authority is already six bytes in SID order and is copied as it is.
  std::memcpy(bytes + 2, authority->Value, 6);
  std::memcpy(bytes + 8, subs, 4u * count);
  *sid = bytes;
  return TRUE;
}

PAL_EXPORT PVOID FreeSid(PSID sid) {
  // Matches the LocalAlloc in AllocateAndInitializeSid; a SID from another allocator must not be
  // passed here.
  LocalFree(sid);
  return nullptr;
}

PAL_EXPORT BOOL CheckTokenMembership(HANDLE token, PSID sid, LPBOOL is_member) {
  if (!is_member || !ValidSid(sid)) return Fail(ERROR_INVALID_PARAMETER);
  // Without a handle, the thread's impersonation token is used if there is one, otherwise a fresh
  // snapshot of the process.
  std::shared_ptr<TokenObject> object = token ? pal::LookupHandle<TokenObject>(token)
                                              : (t_impersonation ? t_impersonation : ProcessToken());
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  bool member = TokenHolds(*object, static_cast<const BYTE*>(sid));
  // S-1-5-32-544, the administrators group, has no Unix group that TokenHolds could find. The
  // root's setting or an elevated run answers for it.
  if (!member && SameSid(sid, MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS})))
    member = pal::Setting("administrator").value_or("") == "yes" || pal::process::RunsElevated();
  *is_member = member ? TRUE : FALSE;
  return TRUE;
}

PAL_EXPORT BOOL OpenProcessToken(HANDLE process, DWORD, PHANDLE token) {
  if (!token) return Fail(ERROR_INVALID_PARAMETER);
  // Only the value that GetCurrentProcess returns is accepted; any other handle is refused.
  if (process != GetCurrentProcess()) return Fail(ERROR_ACCESS_DENIED);
  // Allocation can throw, and an exception must not cross the exported C interface, so it becomes
  // an error code.
  try {
    *token = pal::RegisterHandle(ProcessToken());
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what, LPVOID info, DWORD length,
                                    PDWORD needed) {
  auto object = pal::LookupHandle<TokenObject>(token);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (what != TokenUser || !needed) return Fail(ERROR_INVALID_PARAMETER);
  const std::vector<BYTE> sid = UserSid(object->uid);
  const DWORD size = static_cast<DWORD>(sizeof(TOKEN_USER) + sid.size());
  *needed = size;
  // The size was stored just before, so a first call with no buffer fails here but tells the
  // caller how much to allocate.
  if (!info || length < size) return Fail(ERROR_INSUFFICIENT_BUFFER);
  auto* user = static_cast<TOKEN_USER*>(info);
  // The SID is placed right behind the structure in the caller's buffer, and User.Sid points at
  // it. A byte copy of the buffer would still point into the original.
  BYTE* sid_at = static_cast<BYTE*>(info) + sizeof(TOKEN_USER);
  std::memcpy(sid_at, sid.data(), sid.size());
  user->User = SID_AND_ATTRIBUTES{sid_at, 0};
  return TRUE;
}

namespace pal::security {
namespace {

// A self-relative descriptor of a file's status: the 20-byte header with
// offsets, then the owner, the group and the DACL asked for.
std::vector<BYTE> DescriptorOfStatus(const struct stat& st, SECURITY_INFORMATION what) {
  const std::vector<BYTE> owner_sid = UserSid(st.st_uid);
  std::vector<BYTE> group_sid = GroupSid(st.st_gid), everyone_sid = EveryoneSid();
  // Pairs each SID with its three mode bits; the ACEs are later added in this order: owner, group,
  // everyone.
  const std::pair<const std::vector<BYTE>*, int> classes[] = {
      {&owner_sid, (st.st_mode >> 6) & 7}, {&group_sid, (st.st_mode >> 3) & 7}, {&everyone_sid, st.st_mode & 7}};
  // A class without rights gets no ACE. Mode 0640 needs 8 bytes for the ACL header and 24 each for
  // owner and group, 56 in all.
  DWORD acl_size = sizeof(ACL);
  for (const auto& [sid, bits] : classes)
    if (bits) acl_size += static_cast<DWORD>(8 + sid->size());
  // Room for three ACEs with 16-byte SIDs, the longest used here, so the calls below cannot run
  // out of space.
  alignas(4) BYTE acl_bytes[sizeof(ACL) + 3 * (8 + 16)];
  auto* built = reinterpret_cast<PACL>(acl_bytes);
  InitializeAcl(built, acl_size, ACL_REVISION);
  for (const auto& [sid, bits] : classes)
    if (bits) AddAccessAllowedAce(built, ACL_REVISION, MaskOfBits(bits), const_cast<BYTE*>(sid->data()));

  const bool want_owner = what & OWNER_SECURITY_INFORMATION, want_group = what & GROUP_SECURITY_INFORMATION,
             want_dacl = what & DACL_SECURITY_INFORMATION;
  // The 20 header bytes start as zeros. The offset of a part that was not asked for stays 0, which
  // PartsOf reads as absent.
  std::vector<BYTE> block(20);
  block.reserve(20 + owner_sid.size() + group_sid.size() + acl_size);
  block[0] = static_cast<BYTE>(SECURITY_DESCRIPTOR_REVISION);
  const WORD control = SE_SELF_RELATIVE | (want_dacl ? SE_DACL_PRESENT : 0);
  std::memcpy(&block[2], &control, 2);
  auto append = [&](size_t offset_at, const BYTE* data, size_t size) {
    // The part's offset is the block's size before the part is added, so this must be taken ahead
    // of the insert.
    const DWORD at = static_cast<DWORD>(block.size());
    std::memcpy(&block[offset_at], &at, 4);
    block.insert(block.end(), data, data + size);
  };
  if (want_owner) append(4, owner_sid.data(), owner_sid.size());
  if (want_group) append(8, group_sid.data(), group_sid.size());
  // The SACL's offset at 12 is never filled. With owner and DACL requested, the owner goes to 20
  // and the DACL to 20 + 16 = 36.
  if (want_dacl) append(16, acl_bytes, acl_size);
  return block;
}

}  // namespace
}  // namespace pal::security

PAL_EXPORT DWORD GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                                 PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor) {
  // Errors are returned directly, not through the last error. Each requested part needs its output
  // pointer, while those for group and SACL must be null. The descriptor is required because the
  // other results point into it.
  if (type != SE_FILE_OBJECT || group || sacl || !what ||
      (what & ~(OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION)) ||
      ((what & OWNER_SECURITY_INFORMATION) && !owner) || ((what & DACL_SECURITY_INFORMATION) && !dacl) ||
      !descriptor)
    return ERROR_INVALID_PARAMETER;
  auto file = pal::LookupHandle<pal::files::FileObject>(handle);
  if (!file || file->fd < 0) return ERROR_INVALID_HANDLE;
  struct stat st;
  if (::fstat(file->fd, &st) != 0) return ERROR_ACCESS_DENIED;
  try {
    const std::vector<BYTE> built = DescriptorOfStatus(st, what);
    // A single LocalAlloc block holds everything; the caller frees the descriptor with LocalFree,
    // and owner and DACL go with it.
    auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, built.size()));
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(block, built.data(), built.size());
    DWORD at;
    // Turns the stored offsets into addresses within the new block. They have to be computed from
    // `block`, as `built` is destroyed on return.
    if (what & OWNER_SECURITY_INFORMATION) {
      std::memcpy(&at, block + 4, 4);
      *owner = block + at;
    }
    if (what & DACL_SECURITY_INFORMATION) {
      std::memcpy(&at, block + 16, 4);
      *dacl = reinterpret_cast<PACL>(block + at);
    }
    *descriptor = block;
    return ERROR_SUCCESS;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

PAL_EXPORT BOOL GetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor,
                                 DWORD length, LPDWORD needed) {
  try {
    // A zero length may come with a null descriptor: that is how a caller asks for the size.
    if (!name || !needed || (length && !descriptor)) return Fail(ERROR_INVALID_PARAMETER);
    if (what & SACL_SECURITY_INFORMATION) return Fail(ERROR_PRIVILEGE_NOT_HELD);
    if (what & ~(OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION))
      return Fail(ERROR_INVALID_PARAMETER);
    std::filesystem::path path;
    if (DWORD error = pal::files::MapPath(pal::WideView(name), path); error != ERROR_SUCCESS) return Fail(error);
    struct stat st;
    // stat follows symbolic links, so the descriptor is that of the link's target.
    if (::stat(path.c_str(), &st) != 0)
      return Fail(errno == ENOENT ? pal::files::MissingFileError(path) : pal::files::ErrorFromErrno(errno));
    const std::vector<BYTE> built = DescriptorOfStatus(st, what);
    *needed = static_cast<DWORD>(built.size());
    // The needed size has been stored by now, so a buffer that is too small fails without being
    // written to.
    if (length < built.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(descriptor, built.data(), built.size());
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level) {
  try {
    if (level < SecurityAnonymous || level > SecurityDelegation) return Fail(ERROR_INVALID_PARAMETER);
    // The token carries the same identity as the process and replaces an earlier impersonation of
    // this thread. Other threads are not affected, since t_impersonation is thread-local.
    auto token = ProcessToken();
    token->level = level;
    t_impersonation = std::move(token);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT BOOL RevertToSelf() {
  // Without an impersonation this does nothing and still succeeds.
  t_impersonation.reset();
  return TRUE;
}

PAL_EXPORT BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, PHANDLE token) {
  try {
    if (!token) return Fail(ERROR_INVALID_PARAMETER);
    *token = nullptr;
    if (thread != GetCurrentThread()) return Fail(ERROR_INVALID_HANDLE);
    // A thread that does not impersonate has no token of its own, and the process token is not
    // offered in its place.
    if (!t_impersonation) return Fail(ERROR_NO_TOKEN);
    // The handle holds its own copy: a later RevertToSelf leaves it as it was.
    *token = pal::RegisterHandle(std::make_shared<TokenObject>(*t_impersonation));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT BOOL DuplicateToken(HANDLE existing, SECURITY_IMPERSONATION_LEVEL level, PHANDLE duplicate) {
  try {
    if (!duplicate) return Fail(ERROR_INVALID_PARAMETER);
    *duplicate = nullptr;
    auto object = pal::LookupHandle<TokenObject>(existing);
    if (!object) return Fail(ERROR_INVALID_HANDLE);
    if (level < SecurityAnonymous || level > SecurityDelegation) return Fail(ERROR_INVALID_PARAMETER);
    // An impersonation token copies at its own level or below.
    if (object->level >= 0 && level > object->level) return Fail(ERROR_BAD_IMPERSONATION_LEVEL);
    // A separate object with the same identity, so setting the level below leaves the existing
    // token as it was. A primary token, with level -1, can be copied at any valid level.
    auto copy = std::make_shared<TokenObject>(*object);
    copy->level = level;
    *duplicate = pal::RegisterHandle(copy);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT void MapGenericMask(PDWORD mask, PGENERIC_MAPPING mapping) {
  // A null argument leaves everything untouched; the function has no way to report an error.
  if (mask && mapping) *mask = Mapped(*mask, *mapping);
}

PAL_EXPORT BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired, PGENERIC_MAPPING mapping,
                            PPRIVILEGE_SET privileges, LPDWORD privileges_length, LPDWORD granted, LPBOOL status) {
  try {
    if (!mapping || !privileges_length || !granted || !status) return Fail(ERROR_INVALID_PARAMETER);
    auto object = pal::LookupHandle<TokenObject>(token);
    if (!object) return Fail(ERROR_INVALID_HANDLE);
    // The check needs an impersonation token. One from OpenProcessToken has level -1 and must go
    // through DuplicateToken first.
    if (object->level < 0) return Fail(ERROR_NO_IMPERSONATION_TOKEN);
    if (object->level < SecurityIdentification) return Fail(ERROR_BAD_IMPERSONATION_LEVEL);
    // The caller has to run MapGenericMask beforehand; generic bits are refused here rather than
    // mapped.
    if (desired & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL)) return Fail(ERROR_GENERIC_NOT_MAPPED);
    std::optional<DescriptorParts> parts = PartsOf(descriptor);
    // Owner and group are both required, even though the group plays no part in the decision.
    // ValidSid rejects a missing one, which is null.
    if (!parts || !ValidSid(parts->owner) || !ValidSid(parts->group)) return Fail(ERROR_INVALID_SECURITY_DESCR);
    // Stores the required size and fails, so the caller can retry with a large enough buffer.
    if (*privileges_length < sizeof(PRIVILEGE_SET) || !privileges) {
      *privileges_length = sizeof(PRIVILEGE_SET);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    *privileges = PRIVILEGE_SET{};
    const bool maximum = desired & MAXIMUM_ALLOWED;
    // MAXIMUM_ALLOWED is a request for whatever is available, not a right, so it must not be
    // compared with the granted ones.
    const DWORD wanted = desired & ~MAXIMUM_ALLOWED;
    // No DACL at all lets everyone do everything.
    DWORD allowed = Mapped(GENERIC_ALL, *mapping) | wanted;
    bool denied = false;
    // A descriptor without a DACL and one with a null DACL both skip the evaluation and keep full
    // access. An empty ACL is evaluated and grants nothing.
    if (parts->dacl_present && parts->dacl) {
      Evaluation e = Evaluate(parts->dacl, *object, maximum ? ~0u : wanted, *mapping);
      if (e.damaged) return Fail(ERROR_INVALID_SECURITY_DESCR);
      allowed = e.allowed;
      denied = e.denied;
    }
    // The owner may always read and change the access list.
    if (SameSid(parts->owner, UserSid(object->uid))) allowed |= READ_CONTROL | WRITE_DAC;
    // Every wanted right has to be granted; if read and write are wanted and only read is allowed,
    // wanted & ~allowed keeps the write bits and the check fails.
    const bool ok = !denied && (wanted & ~allowed) == 0 && (!maximum || allowed != 0);
    *status = ok;
    *granted = ok ? (maximum ? allowed | wanted : wanted) : 0;
    if (!ok) SetLastError(ERROR_ACCESS_DENIED);
    // TRUE means only that the check was carried out. The verdict is in `status`, with
    // ERROR_ACCESS_DENIED as the last error when it is negative.
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// The shutdown privilege: one LUID, enabled process-wide (the one process
// token), held unless the root's setting refuses it.
namespace {

constexpr DWORD kShutdownPrivilegeLuid = 19;
// Atomic because it is shared by all threads and is read and written without g_shutdownsLock.
std::atomic<bool> g_shutdownEnabled{false};
// Guards g_shutdowns alone.
std::mutex g_shutdownsLock;
std::vector<pal::security::ShutdownCall> g_shutdowns;

// The setting is looked up on each call. When it is absent, the privilege is not refused.
bool ShutdownPrivilegeRefused() { return pal::Setting("shutdown_privilege").value_or("") == "refused"; }

}  // namespace

PAL_EXPORT BOOL LookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, PLUID luid) {
  if (!name || !luid) return Fail(ERROR_INVALID_PARAMETER);
  // A null or empty system name means this machine; any other name is turned down.
  if (system && *system) return Fail(ERROR_ACCESS_DENIED);
  if (std::u16string_view(name) != SE_SHUTDOWN_NAME) return Fail(ERROR_NO_SUCH_PRIVILEGE);
  *luid = LUID{kShutdownPrivilegeLuid, 0};
  return TRUE;
}

PAL_EXPORT BOOL AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES state, DWORD, PTOKEN_PRIVILEGES,
                                      PDWORD needed) {
  // The handle is only checked for being a token. The flag belongs to the process, so a change
  // through one token handle holds for all of them.
  if (!pal::LookupHandle<TokenObject>(token)) return Fail(ERROR_INVALID_HANDLE);
  if (needed) *needed = 0;
  if (disable_all) {
    g_shutdownEnabled = false;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  if (!state) return Fail(ERROR_INVALID_PARAMETER);
  bool all = true;
  for (DWORD i = 0; i < state->PrivilegeCount && i < 1; ++i) {
    const LUID_AND_ATTRIBUTES& entry = state->Privileges[i];
    if (entry.LowPart != kShutdownPrivilegeLuid || entry.HighPart != 0 || ShutdownPrivilegeRefused()) {
      all = false;
      continue;
    }
    // An entry without SE_PRIVILEGE_ENABLED switches the privilege off.
    g_shutdownEnabled = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  // Windows reports a privilege the token lacks through the last error of a
  // successful call.
  SetLastError(all ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}

PAL_EXPORT BOOL ExitWindowsEx(UINT flags, DWORD reason) {
  // Flags with none of these three bits, such as a plain logoff, need no privilege. The setting is
  // consulted again, so a refusal counts even after the privilege was enabled.
  if ((flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) && (!g_shutdownEnabled || ShutdownPrivilegeRefused()))
    return Fail(ERROR_PRIVILEGE_NOT_HELD);
  try {
    std::lock_guard<std::mutex> hold(g_shutdownsLock);
    // The request is only added to a list that RecordedShutdowns hands out; nothing here ends the
    // session or stops the machine.
    g_shutdowns.push_back({flags, reason});
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return TRUE;
}

namespace pal::security {

std::vector<ShutdownCall> RecordedShutdowns() {
  std::lock_guard<std::mutex> hold(g_shutdownsLock);
  // Returns a copy made under the lock, so the caller can read it while other threads add
  // requests.
  return g_shutdowns;
}

void ClearRecordedShutdowns() {
  std::lock_guard<std::mutex> hold(g_shutdownsLock);
  g_shutdowns.clear();
  // The privilege is dropped as well, so the next shutdown request has to enable it again.
  g_shutdownEnabled = false;
}

}  // namespace pal::security
