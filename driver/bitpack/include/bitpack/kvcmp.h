// The interface of bitpack.dll, the bitmap compression library that the
// page-description engine loads at job start and calls through GetProcAddress.
//
// One compressor handle per job; through it any number of one-bit bitmaps are
// compressed one after another, each by row delta (type 1) or by ITU-T T.6,
// CCITT Group 4 (type 2). Every function but kvcmp_LoadCompress answers 0 for
// success and 1 for failure. The engine includes this header for the function
// types it resolves; the library defines the functions.
#pragma once

#include "pal/types.h"

// Bitmap types of kvcmp_InitBitmap.
constexpr LONG KVCMP_TYPE_DELTA_ROW = 1;
constexpr LONG KVCMP_TYPE_GROUP4 = 2;

// Results of the functions that return a status.
constexpr DWORD KVCMP_OK = 0;
constexpr DWORD KVCMP_FAILED = 1;

// Creates a compressor; null when its memory cannot be allocated.
PAL_EXPORT HANDLE kvcmp_LoadCompress();
// Opens a bitmap of `rows` rows of `width` pixels, rows `stride` bytes apart in
// the caller's memory, ending a bitmap still open on the handle.
PAL_EXPORT DWORD kvcmp_InitBitmap(HANDLE compressor, LONG type, DWORD width, LONG rows, LONG stride);
// Codes the next `row_count` rows; `produced` (may be null) receives the bytes
// that kvcmp_GetBitmap would copy now.
PAL_EXPORT DWORD kvcmp_CompressBitmap(HANDLE compressor, LPCVOID data, DWORD row_count, DWORD* produced);
// Copies the coded bytes not yet fetched to `destination`.
PAL_EXPORT DWORD kvcmp_GetBitmap(HANDLE compressor, LPVOID destination);
// Ends the open bitmap; its unfetched bytes stay fetchable.
PAL_EXPORT DWORD kvcmp_FinishBitmap(HANDLE compressor);
// Ends an open bitmap and releases the compressor.
PAL_EXPORT DWORD kvcmp_FreeCompress(HANDLE compressor);

// The types the engine casts GetProcAddress results to.
using PFN_KVCMP_LOADCOMPRESS = HANDLE (*)();
using PFN_KVCMP_INITBITMAP = DWORD (*)(HANDLE, LONG, DWORD, LONG, LONG);
using PFN_KVCMP_COMPRESSBITMAP = DWORD (*)(HANDLE, LPCVOID, DWORD, DWORD*);
using PFN_KVCMP_GETBITMAP = DWORD (*)(HANDLE, LPVOID);
using PFN_KVCMP_FINISHBITMAP = DWORD (*)(HANDLE);
using PFN_KVCMP_FREECOMPRESS = DWORD (*)(HANDLE);
