// Layout of the plug-ins' private DEVMODE part: version packing and the
// search for the part behind the core's own private part.
#include "settings/PrivateDevmode.h"

#include <atomic>
#include <cstring>
#include <iterator>

namespace Kvpf {

namespace {

// The part starts wherever the preceding byte counts end, so its address may be unaligned; memcpy
// reads it where a cast to DWORD could not portably.
DWORD ReadDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

WORD ReadWord(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The core's own private part names its size in a word whose place depends
// on the core; a driver-extra area too short to hold that word means the
// core keeps nothing there.
DWORD CorePrivateSize(const BYTE* core_part, DWORD driver_extra, DWORD core_kind) {
  // The size words end at bytes 10 and 116 of the area, so both limits keep the read inside the
  // driver-extra bytes.
  if (core_kind == kCoreUnidrv) return driver_extra >= 11 ? ReadWord(core_part + 8) : 0;
  return driver_extra >= 117 ? ReadWord(core_part + 114) : 0;
}

// Expects a non-null devmode, which the public wrappers check. On null, *available is left
// untouched.
const BYTE* FindPart(const BYTE* devmode, DWORD core_kind, DWORD* available) {
  if (core_kind != kCoreUnidrv && core_kind != kCorePScript5) return nullptr;
  const BYTE* base = devmode;
  DWORD dm_size = ReadWord(base + offsetof(DEVMODEW, dmSize));
  DWORD extra = ReadWord(base + offsetof(DEVMODEW, dmDriverExtra));
  const BYTE* core_part = base + dm_size;
  DWORD core_size = CorePrivateSize(core_part, extra, core_kind);
  // The 8 bytes are the part's size and signature words, read next. With 100 extra bytes a core
  // size of 92 still passes, while 93 gives null.
  if (static_cast<uint64_t>(core_size) + 8 > extra) return nullptr;
  const BYTE* part = core_part + core_size;
  if (ReadDword(part + 4) != kPrivateDevmodeSignature) return nullptr;
  // Counted from the part's own start: 200 extra bytes behind a core part of 60 leave 140.
  if (available) *available = extra - core_size;
  return part;
}

// One value for the whole process, atomic because different threads may set and read it.
std::atomic<DWORD> g_host_core{kCoreUnidrv};

}  // namespace

void SetHostCoreKind(DWORD core_kind) { g_host_core = core_kind; }
DWORD GetHostCoreKind() { return g_host_core; }

DWORD PackDevmodeVersion(std::string_view text) {
  DWORD numbers[4] = {0, 0, 0, 0};
  size_t index = 0;
  for (char c : text) {
    if (c == '.') {
      // A fourth dot ends the scan; characters that are neither digit nor dot are skipped.
      if (++index == 4) break;
    } else if (c >= '0' && c <= '9') {
      numbers[index] = numbers[index] * 10 + static_cast<DWORD>(c - '0');
    }
  }
  DWORD high = ((numbers[0] << 12) | ((numbers[1] & 0xF) << 8) | (numbers[2] & 0xFF)) & 0xFFFF;
  return (high << 16) | (numbers[3] & 0xFFFF);
}

DWORD GetPrivateDevmodeVersion(const BYTE* part, size_t size) {
  // The answer 5.0 lies below 6.0, so GetPrivateDevmodeBodyOffset then refuses the part.
  if (!part || size < offsetof(PrivateDevmode, model_id)) return kDevmodeVersion_5_0;
  if (ReadDword(part + offsetof(PrivateDevmode, signature)) !=
      ReadDword(part + offsetof(PrivateDevmode, signature_copy)))
    return kDevmodeVersion_5_0;
  return ReadDword(part + offsetof(PrivateDevmode, version_copy));
}

bool GetPrivateDevmodeBodyOffset(DWORD version, DWORD* offset) {
  // *offset stays unwritten here, so callers must test the result first.
  if (version < kDevmodeVersion_6_0) return false;
  *offset = version < kDevmodeVersion_6_5 ? 24 : 28;
  return true;
}

// 5 data bytes round up to 8 and give 40; no data gives the bare 32.
DWORD PrivateDevmodeSizeFor(DWORD data_size) { return kPrivateDevmodeHeaderSize + ((data_size + 3) & ~3u); }

PrivateDevmode* FindPrivateDevmode(DEVMODEW* devmode, DWORD core_kind, DWORD* available) {
  if (!devmode) return nullptr;
  return reinterpret_cast<PrivateDevmode*>(
      const_cast<BYTE*>(FindPart(reinterpret_cast<const BYTE*>(devmode), core_kind, available)));
}

const PrivateDevmode* FindPrivateDevmode(const DEVMODEW* devmode, DWORD core_kind, DWORD* available) {
  if (!devmode) return nullptr;
  return reinterpret_cast<const PrivateDevmode*>(
      FindPart(reinterpret_cast<const BYTE*>(devmode), core_kind, available));
}

const PrivateDevmode* FindPrivateDevmodeIn(const BYTE* buffer, size_t buffer_size, DWORD core_kind,
                                           DWORD* available) {
  // dmSize and dmDriverExtra both lie before dmFields, so this length makes them readable.
  if (!buffer || buffer_size < offsetof(DEVMODEW, dmFields)) return nullptr;
  size_t claimed = static_cast<size_t>(ReadWord(buffer + offsetof(DEVMODEW, dmSize))) +
                   ReadWord(buffer + offsetof(DEVMODEW, dmDriverExtra));
  // Spare bytes behind the claimed size are accepted. Past this test, the reads in FindPart stay
  // inside the buffer.
  if (claimed > buffer_size) return nullptr;
  return reinterpret_cast<const PrivateDevmode*>(FindPart(buffer, core_kind, available));
}

namespace {

struct OldWatermarkColour {
  std::string_view keyword;
  DWORD colour;
};
// In option order: Gray is option 1.
constexpr OldWatermarkColour kOldWatermarkColours[] = {{"Gray", 0x808080}, {"Red", 0x0000FF}, {"Blue", 0xFF0000}};

}  // namespace

DWORD OldWatermarkColourOfOption(DWORD number) {
  // Option numbers start at 1: 2 reads entry 1, Red, while 0 and 4 give Gray.
  if (number < 1 || number > std::size(kOldWatermarkColours)) return kOldWatermarkColours[0].colour;
  return kOldWatermarkColours[number - 1].colour;
}

bool OldWatermarkColourOfKeyword(std::string_view keyword, DWORD* colour) {
  for (const OldWatermarkColour& c : kOldWatermarkColours)
    if (c.keyword == keyword) {
      *colour = c.colour;
      return true;
    }
  return false;
}

}  // namespace Kvpf
