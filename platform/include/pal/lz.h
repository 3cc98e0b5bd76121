// The LZ expansion functions of lz32: files packed in the SZDD format (the
// "compress" format of Windows set-up disks, whose names end in "_") read back
// as their expanded bytes; any other file reads as it is.
//
// An LZ handle is a small number, not a kernel handle; it owns a file handle
// until LZClose. OpenFile's record keeps its 128-character path limit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pal/types.h"

constexpr UINT OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;
static_assert(sizeof(OFSTRUCT) == 136);

// OpenFile styles the LZ functions take.
constexpr WORD OF_READ = 0x0000;
constexpr WORD OF_WRITE = 0x0001;
constexpr WORD OF_READWRITE = 0x0002;
constexpr WORD OF_SHARE_DENY_WRITE = 0x0020;
constexpr WORD OF_CREATE = 0x1000;

constexpr INT LZERROR_BADINHANDLE = -1;
constexpr INT LZERROR_BADOUTHANDLE = -2;
constexpr INT LZERROR_READ = -3;
constexpr INT LZERROR_WRITE = -4;
constexpr INT LZERROR_GLOBALLOC = -5;
constexpr INT LZERROR_BADVALUE = -7;
constexpr INT LZERROR_UNKNOWNALG = -8;

// Opens a file for reading (a missing name is retried with its last character
// replaced by "_", as set-up disks ship it) or creates one for writing; gives
// an LZ handle or an LZERROR_ value.
PAL_EXPORT INT LZOpenFileW(LPWSTR file_name, LPOFSTRUCT re_open, WORD style);
// Copies the expanded bytes of `source` to `destination`: the bytes written, or
// an LZERROR_ value (a damaged packed file gives LZERROR_READ).
PAL_EXPORT LONG LZCopy(INT source, INT destination);
PAL_EXPORT void LZClose(INT file);

namespace pal {
// The expanded bytes of an SZDD file, or nullopt when `packed` is not one or
// is damaged (its data runs out early or claims more than it holds).
PAL_API std::optional<std::vector<uint8_t>> ExpandSzdd(std::span<const uint8_t> packed);
// Whether the bytes begin with the SZDD signature.
PAL_API bool IsSzdd(std::span<const uint8_t> bytes);
}  // namespace pal
