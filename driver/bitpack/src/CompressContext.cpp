// bitpack.dll: the six exported functions around the compressor handle.
//
// The page-description engine loads the library at job start, creates one
// compressor, and for each glyph or raster band opens a bitmap, codes its rows,
// fetches the coded bytes and ends the bitmap; the compressor is freed at job
// end. All state is in the handle; all memory is global memory.
#include "CompressContext.h"

#include <cstring>

#include "DeltaRowState.h"
#include "GlobalBuffer.h"
#include "MmrState.h"
#include "bitpack/kvcmp.h"
#include "pal/modules.h"

namespace bitpack {

void ReleaseOutput(CompressContext& ctx) {
  FreeBlock(ctx.output);
  ctx.capacity = 0;
  ctx.produced = 0;
  ctx.fetched = 0;
}

bool AllocateOutput(CompressContext& ctx, std::uint64_t bytes) {
  ctx.produced = 0;
  ctx.fetched = 0;
  if (bytes == 0) bytes = 1;
  // A block that is big enough is used again: a band of a page needs the
  // same block as the band before it, and making a zeroed block of a few
  // hundred kilobytes anew for every band would cost more than coding a blank
  // band. Bytes past the produced count are never read or handed out.
  if (ctx.output && bytes <= ctx.capacity) return true;
  ReleaseOutput(ctx);
  ctx.output = static_cast<BYTE*>(AllocZeroed(bytes));
  if (!ctx.output) return false;
  ctx.capacity = static_cast<DWORD>(bytes);
  return true;
}

bool GrowOutput(CompressContext& ctx, std::uint64_t bytes) {
  if (bytes <= ctx.capacity) return true;
  if (bytes > kMaxBlock || !ctx.output) return false;
  void* grown = GlobalReAlloc(ctx.output, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return false;
  ctx.output = static_cast<BYTE*>(grown);
  ctx.capacity = static_cast<DWORD>(bytes);
  return true;
}

namespace {

CompressContext* ContextOf(HANDLE handle) {
  return static_cast<CompressContext*>(handle);
}

// Ends the open bitmap as kvcmp_FinishBitmap does: 1 when none is open.
DWORD EndBitmap(CompressContext& ctx) {
  DWORD status = 1;
  if (ctx.type == KVCMP_TYPE_DELTA_ROW)
    status = ctx.delta->Reset();
  else if (ctx.type == KVCMP_TYPE_GROUP4)
    status = ctx.mmr->Reset();
  ctx.type = 0;
  return status;
}

}  // namespace
}  // namespace bitpack

using bitpack::CompressContext;

// The exports carry ordinals 1 to 6 in this order, as they always have, for a
// caller that asks by number.
PAL_DECLARE_ORDINALS({1, "kvcmp_LoadCompress"}, {2, "kvcmp_InitBitmap"}, {3, "kvcmp_CompressBitmap"},
                     {4, "kvcmp_GetBitmap"}, {5, "kvcmp_FinishBitmap"}, {6, "kvcmp_FreeCompress"});

PAL_EXPORT HANDLE kvcmp_LoadCompress() {
  auto* ctx = bitpack::NewRecord<CompressContext>();
  if (!ctx) return nullptr;
  ctx->mmr = bitpack::NewRecord<bitpack::MmrState>();
  ctx->delta = bitpack::NewRecord<bitpack::DeltaRowState>();
  if (!ctx->mmr || !ctx->delta) {
    bitpack::FreeBlock(ctx->mmr);
    bitpack::FreeBlock(ctx->delta);
    bitpack::FreeBlock(ctx);
    return nullptr;
  }
  return ctx;
}

PAL_EXPORT DWORD kvcmp_InitBitmap(HANDLE compressor, LONG type, DWORD width, LONG rows, LONG stride) {
  CompressContext* ctx = bitpack::ContextOf(compressor);
  if (!ctx) return KVCMP_FAILED;
  if (ctx->type != 0 && bitpack::EndBitmap(*ctx) != 0) return KVCMP_FAILED;
  bool ready = false;
  if (type == KVCMP_TYPE_DELTA_ROW)
    ready = ctx->delta->SetUp(width, rows, stride);
  else if (type == KVCMP_TYPE_GROUP4)
    ready = ctx->mmr->SetUp(*ctx, width, rows, stride);
  if (!ready) return KVCMP_FAILED;
  ctx->produced = 0;
  ctx->fetched = 0;
  ctx->type = type;
  return KVCMP_OK;
}

PAL_EXPORT DWORD kvcmp_CompressBitmap(HANDLE compressor, LPCVOID data, DWORD row_count, DWORD* produced) {
  CompressContext* ctx = bitpack::ContextOf(compressor);
  if (!ctx) return KVCMP_FAILED;
  DWORD status = KVCMP_FAILED;
  const auto* rows = static_cast<const BYTE*>(data);
  // Rows promised without memory behind them are refused before anything of
  // the bitmap changes.
  if (!rows && row_count != 0) {
    status = KVCMP_FAILED;
  } else if (ctx->type == KVCMP_TYPE_DELTA_ROW) {
    status = ctx->delta->Code(*ctx, rows, row_count);
  } else if (ctx->type == KVCMP_TYPE_GROUP4) {
    status = ctx->mmr->Code(*ctx, rows, row_count);
  }
  if (produced) *produced = ctx->produced - ctx->fetched;
  return status;
}

PAL_EXPORT DWORD kvcmp_GetBitmap(HANDLE compressor, LPVOID destination) {
  CompressContext* ctx = bitpack::ContextOf(compressor);
  if (!ctx || !destination) return KVCMP_FAILED;
  if (const DWORD count = ctx->produced - ctx->fetched) std::memcpy(destination, ctx->output + ctx->fetched, count);
  ctx->fetched = ctx->produced;
  return KVCMP_OK;
}

PAL_EXPORT DWORD kvcmp_FinishBitmap(HANDLE compressor) {
  CompressContext* ctx = bitpack::ContextOf(compressor);
  if (!ctx) return KVCMP_FAILED;
  return bitpack::EndBitmap(*ctx);
}

PAL_EXPORT DWORD kvcmp_FreeCompress(HANDLE compressor) {
  CompressContext* ctx = bitpack::ContextOf(compressor);
  if (!ctx) return KVCMP_OK;
  DWORD status = bitpack::EndBitmap(*ctx);
  bitpack::ReleaseOutput(*ctx);
  status |= ctx->delta->Release() | bitpack::FreeBlock(ctx->delta);
  status |= ctx->mmr->Release() | bitpack::FreeBlock(ctx->mmr);
  bitpack::FreeBlock(ctx);
  return status;
}
