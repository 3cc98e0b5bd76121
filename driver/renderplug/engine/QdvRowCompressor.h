// The engine's own lossless row compressor for image data (encoding 8 of
// `Cq`). Each pixel continues a run copied from one of five neighbouring
// references or is sent as byte differences from its left neighbour; the
// printer decodes the one bit stream (most significant bit first) that the
// rows and the finish produce together.
#pragma once

#include "pal/types.h"

struct QdvRowCompressor;

inline constexpr DWORD kQdvLongestRun = 17057;

// Width, height and 8, 24 or 32 bits per pixel; null for other depths, rows
// of more than 65515 stored bytes, or no memory.
QdvRowCompressor* QdvRowCompressorCreate(DWORD width, DWORD height, int bits);
// Codes one source row (24-bit rows are 3 bytes a pixel) into `out`: the
// bytes written for this row (bits not yet a whole byte stay pending), or a
// negative value: -1 refused (all rows done, or the compressor failed
// before), -4 the buffer was too small (the compressor is then unusable).
int QdvRowCompressorRow(QdvRowCompressor* state, const BYTE* row, BYTE* out, DWORD size);
// Codes what is pending and the end of the data; the bytes written or -1.
// Frees the state in every case; with no buffer it only frees.
int QdvRowCompressorFinish(QdvRowCompressor* state, BYTE* out, DWORD size);
