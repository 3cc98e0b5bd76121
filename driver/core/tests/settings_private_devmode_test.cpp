// The plug-ins' private DEVMODE part: header bytes, packed layout versions
// and the search for the part behind the core's own private part.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/PrivateDevmode.h"

namespace {

using namespace Kvpf;

// The golden bytes are little-endian: size, signature and version as DWORDs at 0, 4 and 8, the
// same three again at 12, 16 and 20, model_id at 24 and the two flag bytes at 28 and 29. They also
// pin kDevmodeVersionCurrent to 0x6C020000.
TEST(PrivateDevmodeLayout, HeaderBytesAreTheCoresExtraHeaderTwiceThenModelAndFlags) {
  PrivateDevmode part{};
  part.size = part.size_copy = 0x40;
  part.signature = part.signature_copy = kPrivateDevmodeSignature;
  part.version = part.version_copy = kDevmodeVersionCurrent;
  part.model_id = 0x1234;
  part.first_use = 1;
  part.letter_region = 1;
  const BYTE golden[32] = {0x40, 0, 0, 0, 'F', 'P', 'V', 'K', 0x00, 0x00, 0x02, 0x6C, 0x40, 0, 0, 0,
                           'F',  'P', 'V', 'K', 0x00, 0x00, 0x02, 0x6C, 0x34, 0x12, 0, 0, 1, 1, 0, 0};
  EXPECT_EQ(std::memcmp(&part, golden, sizeof golden), 0);
  EXPECT_EQ(PrivateDevmodeSizeFor(0), 32u);
  // The total is rounded up: 32 + 13 = 45 becomes 48, while 32 + 16 = 48 needs no padding.
  EXPECT_EQ(PrivateDevmodeSizeFor(13), 48u);
  EXPECT_EQ(PrivateDevmodeSizeFor(16), 48u);
}

// The four numbers take 4, 4, 8 and 16 bits from the top, and missing ones count as 0. Larger
// numbers lose their high bits: in 1.31.300.70000, 31 leaves F, 300 leaves 2C and 70000 leaves
// 1170.
TEST(PrivateDevmodeLayout, VersionsPackIntoOneWord) {
  struct Case {
    const char* text;
    DWORD packed;
  } cases[] = {
      {"6.12.2.0", 0x6C020000}, {"6.12.1.1", 0x6C010001}, {"6.5.0.0", 0x65000000},
      {"6.0.0.0", 0x60000000},  {"1.0.0.0", 0x10000000},
      {"5", 0x50000000},        {"6.5", 0x65000000},     {"", 0},                 {"1.31.300.70000", 0x1F2C1170},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PackDevmodeVersion(c.text), c.packed);
  }
}

TEST(PrivateDevmodeLayout, VersionOfAPartAndWhereItsBodySits) {
  PrivateDevmode part{};
  part.signature = part.signature_copy = kPrivateDevmodeSignature;
  // The two copies differ on purpose, so the result shows which one is read.
  part.version_copy = 0x65000000;
  part.version = 0x11111111;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&part);
  EXPECT_EQ(GetPrivateDevmodeVersion(bytes, sizeof part), 0x65000000u) << "the second copy counts";
  // The doubled header ends at byte 24, so 23 bytes cut into version_copy.
  EXPECT_EQ(GetPrivateDevmodeVersion(bytes, 23), kDevmodeVersion_5_0) << "too short for the copies";
  part.signature_copy = 0;
  EXPECT_EQ(GetPrivateDevmodeVersion(bytes, sizeof part), kDevmodeVersion_5_0);

  // Both sides of each limit are tried. From 0x60000000 the body starts at 24, right behind the
  // doubled header; from 0x65000000 it starts at 28, behind model_id.
  struct Case {
    DWORD version;
    bool convertible;
    DWORD offset;
  } cases[] = {
      {0x50000000, false, 0}, {0x5FFFFFFF, false, 0}, {0x60000000, true, 24},
      {0x64FFFFFF, true, 24}, {0x65000000, true, 28}, {kDevmodeVersionCurrent, true, 28},
      {0xF0000000, true, 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    DWORD offset = 0;
    EXPECT_EQ(GetPrivateDevmodeBodyOffset(c.version, &offset), c.convertible);
    if (c.convertible) {
      EXPECT_EQ(offset, c.offset);
    }
  }
}

// A public DEVMODE of 220 bytes, the core's private part of `core_size` bytes
// announcing its size at the core's place, then a plug-in header.
std::vector<BYTE> MakeDevmode(DWORD core_kind, WORD core_size, WORD extra, DWORD signature) {
  // The 64 spare bytes leave room for a signature placed behind the announced extra, which the
  // search must not accept.
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra + 64, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = extra;
  BYTE* core = bytes.data() + sizeof(DEVMODEW);
  // The WORD with the core's size ends at byte 10 or 116, and an extra below 11 or 117 makes the
  // core part count as 0 bytes long.
  size_t size_at = core_kind == kCoreUnidrv ? 8 : 114;
  if (size_at + 2 <= static_cast<size_t>(extra) + 64) std::memcpy(core + size_at, &core_size, 2);
  size_t effective = core_kind == kCoreUnidrv ? (extra >= 11 ? core_size : 0) : (extra >= 117 ? core_size : 0);
  // The signature is the second DWORD of the header. It is left out where the header would not
  // fit, as with a core size of 0xFFF0.
  if (sizeof(DEVMODEW) + effective + 8 <= bytes.size()) std::memcpy(core + effective + 4, &signature, 4);
  return bytes;
}

TEST(PrivateDevmodeLayout, PartIsFoundBehindTheCoresPrivatePart) {
  // A header needs 8 bytes up to the end of its signature, so behind a core part of 40 bytes an
  // extra of 48 is enough and 47 is not. The other signature differs from the real one in its
  // lowest byte alone.
  struct Case {
    const char* name;
    DWORD core_kind;
    WORD core_size;
    WORD extra;
    DWORD signature;
    bool found;
    DWORD offset;  // from the end of the public DEVMODE
  } cases[] = {
      {"unidrv", kCoreUnidrv, 40, 40 + 64, kPrivateDevmodeSignature, true, 40},
      {"unidrv extra below 11", kCoreUnidrv, 40, 10, kPrivateDevmodeSignature, true, 0},
      {"pscript", kCorePScript5, 200, 200 + 64, kPrivateDevmodeSignature, true, 200},
      {"pscript extra below 117", kCorePScript5, 200, 116, kPrivateDevmodeSignature, true, 0},
      {"signature beyond the extra", kCoreUnidrv, 40, 47, kPrivateDevmodeSignature, false, 0},
      {"signature just inside", kCoreUnidrv, 40, 48, kPrivateDevmodeSignature, true, 40},
      {"core size beyond the extra", kCoreUnidrv, 0xFFF0, 64, kPrivateDevmodeSignature, false, 0},
      {"other signature", kCoreUnidrv, 40, 40 + 64, 0x4B565047, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = MakeDevmode(c.core_kind, c.core_size, c.extra, c.signature);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    DWORD available = 0;
    PrivateDevmode* part = FindPrivateDevmode(dm, c.core_kind, &available);
    EXPECT_EQ(part != nullptr, c.found);
    if (part) {
      EXPECT_EQ(reinterpret_cast<BYTE*>(part) - bytes.data(), static_cast<ptrdiff_t>(sizeof(DEVMODEW) + c.offset));
      EXPECT_EQ(available, c.extra - c.offset);
    }
    // The search over raw bytes must agree with the search through the pointer for the same
    // buffer.
    EXPECT_EQ(FindPrivateDevmodeIn(bytes.data(), bytes.size(), c.core_kind) != nullptr, c.found);
  }
  auto bytes = MakeDevmode(kCoreUnidrv, 40, 104, kPrivateDevmodeSignature);
  EXPECT_EQ(FindPrivateDevmode(reinterpret_cast<DEVMODEW*>(bytes.data()), 2), nullptr) << "unknown core kind";
  // The DEVMODE announces 104 extra bytes, and one fewer is given.
  EXPECT_EQ(FindPrivateDevmodeIn(bytes.data(), sizeof(DEVMODEW) + 103, kCoreUnidrv), nullptr)
      << "the stored DEVMODE is shorter than it claims";
  // dmDriverExtra lies at bytes 70 and 71, so 71 bytes end in the middle of it.
  EXPECT_EQ(FindPrivateDevmodeIn(bytes.data(), 71, kCoreUnidrv), nullptr);
}

}  // namespace
