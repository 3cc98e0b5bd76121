// The Group 4 encoder (bitmap type 2): ITU-T T.6 two-dimensional coding of
// one page, first reference line white, ended by EOFB and zero padding.
//
// The state keeps the reference line between rows and calls, the running bit
// position in the handle's output block (whole bytes are in the block, the
// bits of a byte still being filled wait in an accumulator) and the rows coded
// against the rows announced. A line is kept as the ascending list of its
// change columns (a change is a pixel that differs from the one before it, the
// pixel before column 0 counting as white), so the even entries are the
// columns where black starts and the odd ones where white starts; three
// entries equal to the width close the list. The list stands in for the four
// NextChangeArrays (one entry per column: the next change of one kind at or
// after it) of the classic encoder: as a0 only moves right, a cursor into the
// list finds the same a1, a2, b1 and b2 without a table per column, and the
// coded bytes are the same.
#pragma once

#include <cstdint>

#include "pal/types.h"

namespace bitpack {

struct CompressContext;

struct MmrState {
  LONG* reference;      // changes of the reference line
  LONG* coding;         // changes of the line being coded
  DWORD list_capacity;  // bytes of each change list as allocated
  DWORD width;
  LONG rows;  // rows announced at set-up
  DWORD rows_coded;
  LONG stride;
  std::uint64_t pending;  // bits not yet in the block, most significant first
  DWORD pending_bits;
  DWORD bytes_written;  // whole bytes in the block
  DWORD reference_changes;  // entries of the reference list before its sentinels
  bool ended;           // EOFB written: the bitmap takes no more rows
  bool failed;          // the block could not grow: the bitmap is lost

  // Prepares for a bitmap and gives the context a new output block; false for
  // want of memory.
  bool SetUp(CompressContext& ctx, DWORD width, LONG rows, LONG stride);
  // Codes `row_count` rows at the running bit position; 1 when the rows are
  // more than announced or the block could not grow.
  DWORD Code(CompressContext& ctx, const BYTE* data, DWORD row_count);
  DWORD Reset();
  DWORD Release();

 private:
  struct Sink;
  template <bool kChecked>
  bool CodeRow(CompressContext& ctx, Sink& sink);
};

// Size of the output block that set-up makes for a bitmap: B bytes per row,
// where B is P rounded down to a multiple of 4, plus 8, and P counts 12 bits
// (a horizontal code with one-pixel runs) per two pixels and one V0 code.
// The last 16 bytes leave room for the end code whatever the row count.
std::uint64_t MmrBlockSize(DWORD width, LONG rows);

}  // namespace bitpack
