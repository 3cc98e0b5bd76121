// Network shares of the local machine (netapi32.dll): NetShareGetInfo,
// NetShareEnum and NetApiBufferFree, reached through GetProcAddress on the
// loaded "Netapi32.DLL", with Windows' record layouts (x64).
//
// The shares are the ones the server service keeps in the registry, as
// Windows keeps them: under HKEY_LOCAL_MACHINE
// "SYSTEM\CurrentControlSet\Services\LanmanServer\Shares" one REG_MULTI_SZ
// value per share, named after it, whose lines "Path=...", "Remark=..." and
// "Type=<decimal>" describe it, and in its subkey "Security" a REG_BINARY
// value of the same name holding the share's self-relative security
// descriptor. A test registers a share by writing them. Only the local
// machine is served (a null or empty server name); another server gives
// ERROR_BAD_NETPATH.
#pragma once

#include "pal/types.h"

using NET_API_STATUS = DWORD;
constexpr NET_API_STATUS NERR_Success = 0;
constexpr NET_API_STATUS NERR_NetNameNotFound = 2310;
constexpr NET_API_STATUS NERR_BufTooSmall = 2123;
constexpr DWORD MAX_PREFERRED_LENGTH = 0xFFFFFFFF;
constexpr DWORD STYPE_DISKTREE = 0;
constexpr DWORD STYPE_PRINTQ = 1;

struct SHARE_INFO_2 {
  LPWSTR shi2_netname;
  DWORD shi2_type;
  LPWSTR shi2_remark;
  DWORD shi2_permissions;
  DWORD shi2_max_uses;
  DWORD shi2_current_uses;
  LPWSTR shi2_path;
  LPWSTR shi2_passwd;
};
static_assert(sizeof(SHARE_INFO_2) == 56);

struct SHARE_INFO_502 {
  LPWSTR shi502_netname;
  DWORD shi502_type;
  LPWSTR shi502_remark;
  DWORD shi502_permissions;
  DWORD shi502_max_uses;
  DWORD shi502_current_uses;
  LPWSTR shi502_path;
  LPWSTR shi502_passwd;
  DWORD shi502_reserved;
  void* shi502_security_descriptor;  // null for a share without one
};
static_assert(sizeof(SHARE_INFO_502) == 72);

// Levels 2 and 502; the buffer is one block for NetApiBufferFree.
using PFN_NetShareGetInfo = NET_API_STATUS (*)(LPWSTR server, LPWSTR name, DWORD level, LPBYTE* buffer);
// Levels 2 and 502, every share at once (the preferred length is not
// kept to; the resume handle, when given, is set to 0).
using PFN_NetShareEnum = NET_API_STATUS (*)(LPWSTR server, DWORD level, LPBYTE* buffer, DWORD preferred_length,
                                            LPDWORD entries_read, LPDWORD total_entries, LPDWORD resume_handle);
using PFN_NetApiBufferFree = NET_API_STATUS (*)(LPVOID buffer);
