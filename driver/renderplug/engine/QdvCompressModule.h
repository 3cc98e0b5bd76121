// The bitmap compression module (bitpack), loaded by name from the driver's
// folder at job start and released at job end. Without it, or when any step
// of loading it fails, the job simply sends its bitmaps uncompressed.
#pragma once

#include "Qdv.h"
#include "bitpack/kvcmp.h"

struct QdvCompressModule {
  HMODULE module;
  HANDLE compressor;
  PFN_KVCMP_LOADCOMPRESS load_compress;
  PFN_KVCMP_INITBITMAP init_bitmap;
  PFN_KVCMP_COMPRESSBITMAP compress_bitmap;
  PFN_KVCMP_GETBITMAP get_bitmap;
  PFN_KVCMP_FINISHBITMAP finish_bitmap;
  PFN_KVCMP_FREECOMPRESS free_compress;
};

QdvCompressModule* LoadCompressionModule(const WCHAR* path);
// Frees the compressor, unloads the module and frees the record.
void QdvFreeCompressionModule(QdvCompressModule* module);
// Sets the context's glyph and raster slots for the job (either may stay
// empty); never fails.
void QdvBindCompression(QdvContext* context);
// Releases the module once, through whichever slot holds it.
void QdvReleaseCompression(QdvContext* context);
