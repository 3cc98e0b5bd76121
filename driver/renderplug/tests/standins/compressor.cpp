// Test stand-in for the bitmap compression module: the six entry points by
// their names, compressing nothing. Its variants lack the bitmap read-out
// (COMPRESSOR_STANDIN_WITHOUT_GET_BITMAP) or cannot make a compressor
// (COMPRESSOR_STANDIN_NO_COMPRESSOR).
#include "pal/export.h"
#include "pal/types.h"

#ifdef COMPRESSOR_STANDIN_NO_COMPRESSOR
PAL_EXPORT void* kvcmp_LoadCompress() { return nullptr; }
#else
namespace {

int g_compressor = 0;

}  // namespace

PAL_EXPORT void* kvcmp_LoadCompress() { return &g_compressor; }
#endif

PAL_EXPORT int kvcmp_InitBitmap(void*, int, DWORD, DWORD, DWORD) { return 0; }

PAL_EXPORT int kvcmp_CompressBitmap(void*, const BYTE*, DWORD, DWORD* size) {
  if (size) *size = 0;
  return 0;
}

#ifndef COMPRESSOR_STANDIN_WITHOUT_GET_BITMAP
PAL_EXPORT int kvcmp_GetBitmap(void*, BYTE*) { return 0; }
#endif

PAL_EXPORT int kvcmp_FinishBitmap(void*) { return 0; }

PAL_EXPORT int kvcmp_FreeCompress(void*) { return 0; }
