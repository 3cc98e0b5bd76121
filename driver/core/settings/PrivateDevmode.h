// The plug-ins' private part of a DEVMODE: the 32-byte header that the core
// recognises and sizes it by, the packed layout version, and the search for
// the part behind the public DEVMODE and the core's own private part. The
// devmode handler sizes, defaults, converts and merges parts in this layout;
// the settings-store routing and the document events only find and read them.
#pragma once

#include <cstddef>
#include <string_view>

#include "pal/devmode.h"
#include "pal/types.h"

namespace Kvpf {

// "KVPF" with "K" as the most significant byte: in memory F, P, V, K.
inline constexpr DWORD kPrivateDevmodeSignature = 0x4B565046;

inline constexpr DWORD kDevmodeVersion_1_0 = 0x10000000;
inline constexpr DWORD kDevmodeVersion_5_0 = 0x50000000;
inline constexpr DWORD kDevmodeVersion_6_0 = 0x60000000;
inline constexpr DWORD kDevmodeVersion_6_5 = 0x65000000;
// From 6.12.2.0 the watermark colour is an RGB value; before, it was the
// number of its option.
inline constexpr DWORD kDevmodeVersion_6_12_2 = 0x6C020000;
// The layout written by this version, "6.12.2.0".
inline constexpr DWORD kDevmodeVersionCurrent = kDevmodeVersion_6_12_2;
inline constexpr char kDevmodeVersionCurrentText[] = "6.12.2.0";

// Drivers before 6.12.2.0 offered the watermark colour as a choice of Gray,
// Red and Blue. The colour of such an option by its number (1 to 3, as a
// DEVMODE held it; grey for a number no option had) or by its keyword (as a
// favorite kept it; false for any other text).
DWORD OldWatermarkColourOfOption(DWORD number);
bool OldWatermarkColourOfKeyword(std::string_view keyword, DWORD* colour);

// The core kinds under which the part is sought.
inline constexpr DWORD kCoreUnidrv = 0;
inline constexpr DWORD kCorePScript5 = 1;

// The core that hosts the plug-in in this process, recorded when the core
// publishes its helper interface and when a device model manager is built
// over a core's helper; Unidrv until then. The one record of the core kind.
void SetHostCoreKind(DWORD core_kind);
DWORD GetHostCoreKind();

// The first three words are the core's extra-header (size, signature,
// version); the second copies let a part be told from stray bytes.
struct PrivateDevmode {
  DWORD size;
  DWORD signature;
  DWORD version;
  DWORD size_copy;
  DWORD signature_copy;
  DWORD version_copy;
  DWORD model_id;
  BYTE first_use;
  BYTE letter_region;
  BYTE reserved[2];
  // The devmode store's data block follows from byte 32.
};
static_assert(sizeof(PrivateDevmode) == 32);
static_assert(offsetof(PrivateDevmode, model_id) == 24 && offsetof(PrivateDevmode, first_use) == 28 &&
              offsetof(PrivateDevmode, letter_region) == 29);

inline constexpr DWORD kPrivateDevmodeHeaderSize = sizeof(PrivateDevmode);

// Packs "a.b.c.d" into (a << 12 | (b & 0xF) << 8 | (c & 0xFF)) << 16 | (d &
// 0xFFFF); missing numbers count as 0.
DWORD PackDevmodeVersion(std::string_view text);

// The layout version of a part of `size` bytes: the second version word when
// both signature words agree, else 5.0.0.0 (also for a part too short to
// hold them).
DWORD GetPrivateDevmodeVersion(const BYTE* part, size_t size);

// Where the first-use flag (and the store data four bytes after it) sits in
// a part of the given version: 24 from 6.0.0.0 to below 6.5.0.0, 28 from
// 6.5.0.0; false for layouts older than 6.0.0.0, whose settings are not taken
// over.
bool GetPrivateDevmodeBodyOffset(DWORD version, DWORD* offset);

// The size a new part takes for a devmode store of `data_size` bytes: the
// header plus the data rounded up to a multiple of 4.
DWORD PrivateDevmodeSizeFor(DWORD data_size);

// The plug-in part behind the public DEVMODE and the core's private part, or
// null. The DEVMODE is trusted to span dmSize + dmDriverExtra bytes, as the
// core hands it; `available` (optional) gets the bytes from the part to the
// end of dmDriverExtra, which bounds every read of the part's data.
PrivateDevmode* FindPrivateDevmode(DEVMODEW* devmode, DWORD core_kind, DWORD* available = nullptr);
const PrivateDevmode* FindPrivateDevmode(const DEVMODEW* devmode, DWORD core_kind, DWORD* available = nullptr);
// The same over bytes of unknown origin (a stored DEVMODE): null as well
// when dmSize and dmDriverExtra claim more than `buffer_size` bytes.
const PrivateDevmode* FindPrivateDevmodeIn(const BYTE* buffer, size_t buffer_size, DWORD core_kind,
                                           DWORD* available = nullptr);

}  // namespace Kvpf
