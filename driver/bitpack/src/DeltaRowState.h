// The row-delta encoder (bitmap type 1): each row is coded against the row
// before it with delta-row replacement commands, framed by a length prefix,
// with one-byte records for repeated rows and two-byte records for runs of
// blank rows. The state lives from compressor creation to its release and
// carries the reference row and a pending blank run from call to call.
#pragma once

#include <cstddef>

#include "pal/types.h"

namespace bitpack {

struct CompressContext;

struct DeltaRowState {
  DWORD row_length;  // bytes of the reference row and of the row copy
  BYTE* reference;   // the previous row as a decoder holds it
  DWORD copy_length;
  BYTE* copy;            // the current row, bits past the width cleared
  DWORD command_length;  // 2 x bytes per row + 1
  BYTE* commands;        // commands of one row before their length prefix
  BYTE* output_start;    // this call's output block
  DWORD blank_run;       // blank rows counted and not yet written
  BYTE* cursor;          // next byte to write in the output block
  DWORD row_index;       // rows of this bitmap coded so far
  DWORD width;
  LONG rows;  // rows announced at set-up
  LONG stride;

  // Prepares for a bitmap; false for want of memory (all buffers released).
  bool SetUp(DWORD width, LONG rows, LONG stride);
  // Codes `row_count` rows into a new output block of the context; 1 when the
  // block cannot be allocated (nothing to fetch then), else 0.
  DWORD Code(CompressContext& ctx, const BYTE* data, DWORD row_count);
  // Ends the bitmap: a blank run not yet written is dropped.
  DWORD Reset();
  // Frees the three buffers.
  DWORD Release();

 private:
  void CodeRow(const BYTE* source);
  void WriteBlankRun();
  std::size_t CodeDifferences();
  void ReleaseBuffers();
};

}  // namespace bitpack
