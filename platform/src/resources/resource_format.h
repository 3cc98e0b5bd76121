// The byte layout of a module's resource table, written by the resource
// compiler (platform/tools/palrc) and read by the layer's resource calls.
//
// A module that has resources exports one symbol, `pal_resource_table`, an
// array placed in the ELF section "pal_rsrc" so that the table can also be
// read from a file that is not loaded (GetFileVersionInfoW). Layout,
// little-endian:
//   header   magic "PALRSRC1", u32 total size, u32 entry count
//   entries  count x { u32 type, u32 name, u32 language, u32 data offset,
//                      u32 data size, u32 reserved }
//   strings and data
// A type or name below 0x10000 is an integer id; otherwise it is
// kNameFlag | offset of an upper-case, zero-terminated UTF-16 name. Every
// offset counts from the start of the table; data starts 8-aligned. The
// resource data itself is in the Windows formats (string bundles, dialog and
// menu templates, DIBs, icon groups, version blocks).
#pragma once

#include <cstdint>

namespace pal::resources {

inline constexpr char kTableMagic[8] = {'P', 'A', 'L', 'R', 'S', 'R', 'C', '1'};
inline constexpr const char* kTableSymbol = "pal_resource_table";
inline constexpr const char* kTableSection = "pal_rsrc";
inline constexpr std::uint32_t kNameFlag = 0x80000000u;
inline constexpr std::uint32_t kHeaderSize = 16;
inline constexpr std::uint32_t kEntrySize = 24;

// Standard resource types.
inline constexpr std::uint16_t kRtCursor = 1;
inline constexpr std::uint16_t kRtBitmap = 2;
inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtMenu = 4;
inline constexpr std::uint16_t kRtDialog = 5;
inline constexpr std::uint16_t kRtString = 6;
inline constexpr std::uint16_t kRtRcData = 10;
inline constexpr std::uint16_t kRtGroupCursor = 12;
inline constexpr std::uint16_t kRtGroupIcon = 14;
inline constexpr std::uint16_t kRtVersion = 16;

}  // namespace pal::resources
