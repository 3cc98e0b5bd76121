// The network shares of "netapi32.dll" over the server service's registry
// keys (pal/lmshare.h).
#include <cstring>
#include <string>
#include <vector>

#include "../modules/module_table.h"
#include "pal/errors.h"
#include "pal/lmshare.h"
#include "pal/memory.h"
#include "pal/registry.h"
#include "pal/strings.h"

namespace pal::net {
namespace {

// Answers share queries from registry values: ReadShares turns the multi-string values under this
// key into Share records, taking each security descriptor from the Security subkey, and Pack
// flattens the records into one block handed to the caller. The caller gives that block back
// through ApiBufferFree. Nothing is cached, so each query reads the registry afresh. The functions
// reach programs through the export table, registered when the static objects are initialised.
constexpr const char16_t* kSharesKey = u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";

struct Share {
  std::u16string name, path, remark;
  DWORD type = STYPE_DISKTREE;
  std::vector<BYTE> security;
};

// The descriptor is a binary value named like the share. A missing key, another value type or a
// failed read gives an empty vector, which Pack treats as no descriptor.
std::vector<BYTE> ReadSecurity(const std::u16string& name) {
  HKEY key = nullptr;
  std::vector<BYTE> bytes;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(kSharesKey) + u"\\Security").c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return bytes;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY &&
      size > 0) {
    bytes.resize(size);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) bytes.clear();
  }
  RegCloseKey(key);
  return bytes;
}

std::vector<Share> ReadShares() {
  std::vector<Share> shares;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return shares;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256];
    DWORD name_size = 256, type = 0, size = 0;
    if (RegEnumValueW(key, index, name, &name_size, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    if (type != REG_MULTI_SZ) continue;
    // Two extra zero characters make the list end in an empty string even if the stored data lacks
    // its terminators: 10 bytes give 5 + 2 = 7 characters, and the walk below stops at the first
    // empty line.
    std::vector<WCHAR> data(size / sizeof(WCHAR) + 2, 0);
    // The sizing call replaced name_size with the name's length, so the full capacity is set
    // again.
    name_size = 256;
    DWORD data_size = size;
    if (RegEnumValueW(key, index, name, &name_size, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()),
                      &data_size) != ERROR_SUCCESS)
      continue;
    Share share;
    share.name = name;
    for (const WCHAR* line = data.data(); *line; line += std::char_traits<char16_t>::length(line) + 1) {
      std::u16string_view text(line);
      if (text.starts_with(u"Path=")) share.path = text.substr(5);
      else if (text.starts_with(u"Remark=")) share.remark = text.substr(7);
      else if (text.starts_with(u"Type=")) share.type = static_cast<DWORD>(wcstoul(line + 5, nullptr, 10));
    }
    share.security = ReadSecurity(share.name);
    shares.push_back(std::move(share));
  }
  RegCloseKey(key);
  return shares;
}

bool LocalServer(LPCWSTR server) { return !server || !*server; }

// The records, then their strings and descriptors, in one block.
NET_API_STATUS Pack(const std::vector<Share>& shares, DWORD level, LPBYTE* buffer) {
  // Level 2's record is the leading part of level 502's, so one SHARE_INFO_502 is filled for both
  // and cut to this size when copied.
  const size_t record = level == 2 ? sizeof(SHARE_INFO_2) : sizeof(SHARE_INFO_502);
  size_t size = record * shares.size();
  // The 3 counts the terminators of the three strings, the 8 covers up to 7 bytes of padding
  // before the descriptor.
  for (const Share& s : shares)
    size += (s.name.size() + s.path.size() + s.remark.size() + 3) * sizeof(WCHAR) + s.security.size() + 8;
  // With no shares the size is 0; asking for one byte still yields a block that the caller can
  // free.
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, size == 0 ? 1 : size));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  BYTE* at = block + record * shares.size();
  auto put = [&](const std::u16string& text) {
    auto* out = reinterpret_cast<WCHAR*>(at);
    std::memcpy(at, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    at += (text.size() + 1) * sizeof(WCHAR);
    return out;
  };
  for (size_t i = 0; i < shares.size(); ++i) {
    const Share& s = shares[i];
    SHARE_INFO_502 info{};
    info.shi502_netname = put(s.name);
    info.shi502_type = s.type;
    info.shi502_remark = put(s.remark);
    info.shi502_max_uses = 0xFFFFFFFF;
    info.shi502_path = put(s.path);
    if (level == 502 && !s.security.empty()) {
      // Rounds up to a multiple of 8: an address ending in 5 moves by 3, one already aligned by 0.
      at += (8 - reinterpret_cast<ULONG_PTR>(at) % 8) % 8;
      std::memcpy(at, s.security.data(), s.security.size());
      info.shi502_security_descriptor = at;
      at += s.security.size();
    }
    std::memcpy(block + record * i, &info, record);
  }
  *buffer = block;
  return NERR_Success;
}

NET_API_STATUS ShareGetInfo(LPWSTR server, LPWSTR name, DWORD level, LPBYTE* buffer) {
  try {
    if (!buffer || !name) return ERROR_INVALID_PARAMETER;
    *buffer = nullptr;
    if (!LocalServer(server)) return ERROR_BAD_NETPATH;
    if (level != 2 && level != 502) return ERROR_INVALID_LEVEL;
    // Names compare without regard to case. The match is packed as a list of one.
    for (const Share& s : ReadShares())
      if (_wcsicmp(s.name.c_str(), name) == 0) return Pack({s}, level, buffer);
    return NERR_NetNameNotFound;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

NET_API_STATUS ShareEnum(LPWSTR server, DWORD level, LPBYTE* buffer, DWORD, LPDWORD read, LPDWORD total,
                         LPDWORD resume) {
  try {
    if (!buffer || !read || !total) return ERROR_INVALID_PARAMETER;
    *buffer = nullptr;
    if (!LocalServer(server)) return ERROR_BAD_NETPATH;
    if (level != 2 && level != 502) return ERROR_INVALID_LEVEL;
    // One call returns the whole list, so the preferred length is ignored, the two counts agree
    // and the resume handle goes back to 0.
    const std::vector<Share> shares = ReadShares();
    NET_API_STATUS status = Pack(shares, level, buffer);
    if (status != NERR_Success) return status;
    *read = *total = static_cast<DWORD>(shares.size());
    if (resume) *resume = 0;
    return NERR_Success;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

NET_API_STATUS ApiBufferFree(LPVOID buffer) {
  // Must stay the counterpart of Pack's LocalAlloc.
  LocalFree(buffer);
  return NERR_Success;
}

// The static_casts make the compiler check each function against its published signature before
// the type is lost in void*.
const modules::SystemExport kNetApiExports[] = {
    {"NetShareGetInfo", reinterpret_cast<void*>(static_cast<PFN_NetShareGetInfo>(&ShareGetInfo))},
    {"NetShareEnum", reinterpret_cast<void*>(static_cast<PFN_NetShareEnum>(&ShareEnum))},
    {"NetApiBufferFree", reinterpret_cast<void*>(static_cast<PFN_NetApiBufferFree>(&ApiBufferFree))},
};

// Runs during static initialisation and must stay below the table it passes, since objects in one
// source are initialised in order.
const bool kRegistered = [] {
  modules::RegisterSystemExports(u"netapi32.dll", kNetApiExports, std::size(kNetApiExports));
  return true;
}();

}  // namespace
}  // namespace pal::net
