// The special-pages summary: the binary setting "SpecialPagesSummary" that
// the user-interface plug-in's special-pages list writes and that the list,
// the favorites and the rendering plug-in's job ticket read back. This header
// is the one definition of its layout; each reader keeps its own code.
//
// The value is a block of little-endian fields: a 4-byte head (the number of
// records, which no reader uses), the records one after the other, each
// opening with its kind byte and its length byte, and a terminating 0 byte.
// The list always writes a zero-filled block of kSPSummarySize bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "pal/types.h"

namespace Kvpf {

enum SPRecordKind : BYTE {
  kSPRecordEnd = 0,
  kSPRecordFrontCover = 1,
  kSPRecordBackCover = 2,
  kSPRecordInsert = 3,
  kSPRecordException = 4,
};

inline constexpr size_t kSPSummaryHeadSize = 4;
inline constexpr size_t kSPCoverRecordSize = 14;
inline constexpr size_t kSPInsertRecordSize = 17;
inline constexpr size_t kSPExceptionRecordSize = 16;
inline constexpr size_t kSPMaxInserts = 250;
inline constexpr size_t kSPMaxExceptions = 250;
// Two covers, the most inserts and exception entries, and the terminator.
inline constexpr size_t kSPSummarySize = kSPSummaryHeadSize + 2 * kSPCoverRecordSize +
                                         kSPMaxInserts * kSPInsertRecordSize +
                                         kSPMaxExceptions * kSPExceptionRecordSize + 1;
static_assert(kSPSummarySize == 8283);

// Every record: its kind and its length in bytes, both counted.
inline constexpr size_t kSPRecordKindAt = 0;
inline constexpr size_t kSPRecordLengthAt = 1;

// Cover record, front and back alike. Codes are 8-bit but the paper size's,
// which is 16-bit; custom dimensions are in tenths of a millimetre.
struct SPCoverLayout {
  static constexpr size_t kCoverOption = 2;
  static constexpr size_t kPaperSize = 3;  // 16 bits
  static constexpr size_t kPaperColor = 5;
  static constexpr size_t kPaperType = 6;
  static constexpr size_t kPrintingOption = 7;
  static constexpr size_t kTray8Inserter = 8;
  static constexpr size_t kUnits = 9;
  static constexpr size_t kCustomLength = 10;  // 16 bits
  static constexpr size_t kCustomWidth = 12;   // 16 bits
};

struct SPInsertLayout {
  static constexpr size_t kInsertOption = 2;
  static constexpr size_t kPaperSize = 3;  // 16 bits
  static constexpr size_t kPaperColor = 5;
  static constexpr size_t kPaperType = 6;
  static constexpr size_t kTray8Inserter = 7;
  static constexpr size_t kUnits = 8;
  static constexpr size_t kQuantity = 9;       // 16 bits
  static constexpr size_t kInsertPage = 11;    // 16 bits; 0 before the first page
  static constexpr size_t kCustomLength = 13;  // 16 bits
  static constexpr size_t kCustomWidth = 15;   // 16 bits
};

struct SPExceptionLayout {
  static constexpr size_t kPaperSize = 2;  // 16 bits
  static constexpr size_t kPaperColor = 4;
  static constexpr size_t kPaperType = 5;
  static constexpr size_t kDuplex = 6;
  static constexpr size_t kUnits = 7;
  static constexpr size_t kFirstPage = 8;      // 16 bits
  static constexpr size_t kLastPage = 10;      // 16 bits
  static constexpr size_t kCustomLength = 12;  // 16 bits
  static constexpr size_t kCustomWidth = 14;   // 16 bits
};

// Exception pages have no inserter; readers carry this in its place, a value
// no stored 8-bit code can take.
inline constexpr WORD kSPNoTray8Inserter = 256;

// The bytes a record of `kind` needs from its start; 0 for a kind that is
// not a record (the terminator included).
constexpr size_t SPRecordSize(BYTE kind) {
  switch (kind) {
    case kSPRecordFrontCover:
    case kSPRecordBackCover:
      return kSPCoverRecordSize;
    case kSPRecordInsert:
      return kSPInsertRecordSize;
    case kSPRecordException:
      return kSPExceptionRecordSize;
    default:
      return 0;
  }
}

// The code an option is stored by: the decimal number at the start of its
// "*Value:" text (blanks and a sign first, digits up to the first other
// character, 0 without digits), cut by the reader to the field's width.
inline DWORD SPOptionCode(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  DWORD value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<DWORD>(text[i] - '0');
  return negative ? 0u - value : value;
}

inline WORD SPReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}
inline void SPWriteWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace Kvpf
