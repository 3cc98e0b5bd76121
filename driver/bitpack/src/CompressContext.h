// The record behind a bitpack compressor handle, and its output block.
//
// A handle holds the type of the open bitmap, the two encoder states (created
// with the handle, reused for every bitmap) and one output block of global
// memory that receives the coded bytes: made anew per coding call for row
// delta, once per bitmap for Group 4. Invariant: fetched <= produced <=
// capacity; whenever the block goes, both counts go with it.
#pragma once

#include <cstdint>

#include "pal/types.h"

namespace bitpack {

struct MmrState;
struct DeltaRowState;

struct CompressContext {
  LONG type;  // 0 no bitmap open, 1 row delta, 2 Group 4
  MmrState* mmr;
  DeltaRowState* delta;
  DWORD produced;  // complete bytes at the start of the block
  DWORD capacity;  // size of the block, 0 when there is none
  DWORD fetched;   // bytes already copied out by kvcmp_GetBitmap
  BYTE* output;
};

// Releases the output block; nothing is left to fetch.
void ReleaseOutput(CompressContext& ctx);

// Makes the output block ready for `bytes` bytes (at least one), empty: the
// block in place when it is big enough, else a new zeroed one. False when the
// memory cannot be had; the context then has no block.
bool AllocateOutput(CompressContext& ctx, std::uint64_t bytes);

// Grows the output block to at least `bytes`, keeping its content. False when
// the memory cannot be had; the block is then unchanged.
bool GrowOutput(CompressContext& ctx, std::uint64_t bytes);

}  // namespace bitpack
