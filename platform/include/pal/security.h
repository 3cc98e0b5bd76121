// Security: descriptors, access-control lists, SIDs, the process's token and
// the owner and DACL of an open file.
//
// Files carry Linux owners and mode bits, so the layer maps both ways:
// - a user is the SID S-1-22-1-<uid>, a group S-1-22-2-<gid>, and Everyone is
//   S-1-1-0; the token of the process is its effective user;
// - a file created with a descriptor whose DACL is present gets the mode that
//   DACL grants, set by the create itself (O_CREAT|O_EXCL with the mode), so
//   the file is never more open than asked, not even for a moment. Allowed
//   ACEs for the token's user give the owner bits, for the effective group the
//   group bits, for Everyone all three; any other SID can be granted nothing
//   through mode bits. Read, write and execute come from the data rights
//   (specific or generic) of each mask. A DACL the mode cannot express (any
//   ACE other than an allowed one) fails the create with
//   ERROR_INVALID_SECURITY_DESCR rather than grant something else;
// - GetSecurityInfo and GetFileSecurityW report the file's owner, its group
//   and a DACL built from its mode: one allowed ACE each for the owner, the
//   group and Everyone (the others), left out when its class has no bits;
// - a token holds the process's effective user, its groups and Everyone;
//   AccessCheck walks a DACL's ACEs against them in order, as Windows does,
//   and so answers for the access list, not for Linux's own checks (root
//   included).
// Descriptors are the absolute form of the x64 layout; ACLs, ACEs and SIDs
// have Windows' byte layout and are built in the caller's memory.
#pragma once

#include <vector>

#include "pal/errors.h"
#include "pal/types.h"

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;
constexpr WORD SE_SELF_RELATIVE = 0x8000;

// The absolute form (x64 layout: 40 bytes).
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  void* Owner;
  void* Group;
  void* Sacl;
  void* Dacl;
};
static_assert(sizeof(SECURITY_DESCRIPTOR) == 40);
using PSECURITY_DESCRIPTOR = void*;

using PSID = void*;

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
static_assert(sizeof(ACL) == 8);
using PACL = ACL*;
constexpr DWORD ACL_REVISION = 2;

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0;
constexpr BYTE ACCESS_DENIED_ACE_TYPE = 1;

// An allowed ACE: the header, the mask, then the SID from SidStart on.
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  DWORD Mask;
  DWORD SidStart;
};
static_assert(sizeof(ACCESS_ALLOWED_ACE) == 12);

constexpr DWORD FILE_EXECUTE = 0x0020;
constexpr DWORD FILE_ALL_ACCESS = 0x001F01FF;
constexpr DWORD FILE_GENERIC_READ = 0x00120089;
constexpr DWORD FILE_GENERIC_WRITE = 0x00120116;
constexpr DWORD FILE_GENERIC_EXECUTE = 0x001200A0;

constexpr DWORD READ_CONTROL = 0x00020000;
constexpr DWORD WRITE_DAC = 0x00040000;
constexpr DWORD MAXIMUM_ALLOWED = 0x02000000;

using SECURITY_INFORMATION = DWORD;
constexpr SECURITY_INFORMATION OWNER_SECURITY_INFORMATION = 0x1;
constexpr SECURITY_INFORMATION GROUP_SECURITY_INFORMATION = 0x2;
constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x4;
constexpr SECURITY_INFORMATION SACL_SECURITY_INFORMATION = 0x8;
enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 };

constexpr DWORD TOKEN_DUPLICATE = 0x0002;
constexpr DWORD TOKEN_IMPERSONATE = 0x0004;
constexpr DWORD TOKEN_QUERY = 0x0008;
enum SECURITY_IMPERSONATION_LEVEL {
  SecurityAnonymous = 0,
  SecurityIdentification = 1,
  SecurityImpersonation = 2,
  SecurityDelegation = 3
};

struct GENERIC_MAPPING {
  DWORD GenericRead;
  DWORD GenericWrite;
  DWORD GenericExecute;
  DWORD GenericAll;
};
using PGENERIC_MAPPING = GENERIC_MAPPING*;
struct LUID_AND_ATTRIBUTES {
  DWORD LowPart;  // the LUID
  LONG HighPart;
  DWORD Attributes;
};
struct PRIVILEGE_SET {
  DWORD PrivilegeCount;
  DWORD Control;
  LUID_AND_ATTRIBUTES Privilege[1];
};
static_assert(sizeof(PRIVILEGE_SET) == 20);
using PPRIVILEGE_SET = PRIVILEGE_SET*;
enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };
struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};

PAL_EXPORT BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
PAL_EXPORT BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL dacl_present, void* dacl,
                                          BOOL dacl_defaulted);

PAL_EXPORT BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision);
// Appends an allowed ACE; ERROR_ALLOTTED_SPACE_EXCEEDED when the ACL's length
// cannot hold it.
PAL_EXPORT BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid);
PAL_EXPORT BOOL GetAce(PACL acl, DWORD index, LPVOID* ace);

PAL_EXPORT BOOL IsValidSid(PSID sid);

// SIDs by authority and sub-authorities, freed with FreeSid.
struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
using PSID_IDENTIFIER_AUTHORITY = SID_IDENTIFIER_AUTHORITY*;
inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY{{0, 0, 0, 0, 0, 5}};
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;
// Up to eight sub-authorities, the first `count` of them used.
PAL_EXPORT BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1,
                                         DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                         PSID* sid);
PAL_EXPORT PVOID FreeSid(PSID sid);
// Whether the token (null: the calling thread's, else the process's) holds
// the SID: its user, its groups, Everyone, and the built-in Administrators
// (S-1-5-32-544) when the process runs as an administrator. A process runs
// as one when the root's setting "administrator" is "yes", or when it was
// started elevated (the "runas" verb of ShellExecuteExW, which hands the
// mark on to the programs it starts).
PAL_EXPORT BOOL CheckTokenMembership(HANDLE token, PSID sid, LPBOOL is_member);
PAL_EXPORT DWORD GetLengthSid(PSID sid);
PAL_EXPORT BOOL EqualSid(PSID a, PSID b);

// Only the current process's token can be opened.
PAL_EXPORT BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
// The shutdown privilege and the restart of the system. The token is opened
// with TOKEN_ADJUST_PRIVILEGES; "SeShutdownPrivilege" is the one privilege
// known. AdjustTokenPrivileges succeeds and leaves ERROR_SUCCESS as the last
// error when the root's setting "shutdown_privilege" is not "refused", else
// ERROR_NOT_ALL_ASSIGNED. ExitWindowsEx performs nothing: with the
// privilege enabled on the process token it records the call (see
// pal::security::RecordedShutdowns), without it fails with
// ERROR_PRIVILEGE_NOT_HELD.
constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr DWORD SE_PRIVILEGE_ENABLED = 0x00000002;
inline constexpr const char16_t* SE_SHUTDOWN_NAME = u"SeShutdownPrivilege";
constexpr DWORD ERROR_NO_SUCH_PRIVILEGE = 1313;
struct LUID {
  DWORD LowPart;
  LONG HighPart;
};
using PLUID = LUID*;
struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];
};
using PTOKEN_PRIVILEGES = TOKEN_PRIVILEGES*;
PAL_EXPORT BOOL LookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, PLUID luid);
PAL_EXPORT BOOL AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES state, DWORD length,
                                      PTOKEN_PRIVILEGES previous, PDWORD needed);
constexpr UINT EWX_LOGOFF = 0x0;
constexpr UINT EWX_SHUTDOWN = 0x1;
constexpr UINT EWX_REBOOT = 0x2;
constexpr UINT EWX_FORCE = 0x4;
constexpr UINT EWX_POWEROFF = 0x8;
constexpr UINT EWX_FORCEIFHUNG = 0x10;
constexpr DWORD SHTDN_REASON_MAJOR_OPERATINGSYSTEM = 0x00020000;
constexpr DWORD SHTDN_REASON_MINOR_UPGRADE = 0x00000003;
constexpr DWORD SHTDN_REASON_FLAG_PLANNED = 0x80000000;
PAL_EXPORT BOOL ExitWindowsEx(UINT flags, DWORD reason);

// TokenUser only; the size protocol answers ERROR_INSUFFICIENT_BUFFER with the
// bytes needed (the TOKEN_USER and the SID after it).
PAL_EXPORT BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what, LPVOID info, DWORD length,
                                    PDWORD needed);

// The owner and/or DACL of an open file (SE_FILE_OBJECT, a file handle). The
// pointers point into one self-relative descriptor returned in `descriptor`,
// freed with LocalFree. Returns a Win32 error code.
PAL_EXPORT DWORD GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                                 PSID* group, PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);

// The owner, group and/or DACL of a file or folder by name, as a
// self-relative descriptor in the caller's buffer; a buffer too small gives
// ERROR_INSUFFICIENT_BUFFER with the bytes needed. The SACL is refused with
// ERROR_PRIVILEGE_NOT_HELD.
PAL_EXPORT BOOL GetFileSecurityW(LPCWSTR name, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor,
                                 DWORD length, LPDWORD needed);

// Impersonation: the thread takes a copy of the process token (ImpersonateSelf,
// read back with OpenThreadToken of GetCurrentThread, ERROR_NO_TOKEN when the
// thread has none) until RevertToSelf; DuplicateToken makes an impersonation
// copy of a token. Tokens are closed with CloseHandle.
PAL_EXPORT BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
PAL_EXPORT BOOL RevertToSelf();
PAL_EXPORT BOOL OpenThreadToken(HANDLE thread, DWORD access, BOOL open_as_self, PHANDLE token);
PAL_EXPORT BOOL DuplicateToken(HANDLE existing, SECURITY_IMPERSONATION_LEVEL level, PHANDLE duplicate);

// Replaces the generic rights of the mask by the mapping's specific ones.
PAL_EXPORT void MapGenericMask(PDWORD mask, PGENERIC_MAPPING mapping);
// Whether the impersonation token gets `desired` (mapped, or MAXIMUM_ALLOWED)
// from the descriptor (absolute or self-relative, with its owner and group):
// TRUE with *status and *granted the answer, or FALSE with the error for a
// bad call (ERROR_NO_IMPERSONATION_TOKEN for a process token,
// ERROR_GENERIC_NOT_MAPPED, ERROR_INVALID_SECURITY_DESCR, and
// ERROR_INSUFFICIENT_BUFFER when *privileges_length is short of a
// PRIVILEGE_SET). A refusal leaves ERROR_ACCESS_DENIED as the last error.
PAL_EXPORT BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired, PGENERIC_MAPPING mapping,
                            PPRIVILEGE_SET privileges, LPDWORD privileges_length, LPDWORD granted, LPBOOL status);

namespace pal::security {
// One ExitWindowsEx call that would have ended the session.
struct ShutdownCall {
  UINT flags;
  DWORD reason;
};
// The calls recorded since the last ClearRecordedShutdowns.
PAL_API std::vector<ShutdownCall> RecordedShutdowns();
PAL_API void ClearRecordedShutdowns();
}  // namespace pal::security
