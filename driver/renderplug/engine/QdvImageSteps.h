// Steps an image's rows may take between the source surface and the `Cq`
// command: area-averaging reduction (a photo drawn far smaller than its
// pixels is sent at the size the printer needs), a quarter turn for turned
// pages, and the mask rows of images drawn through a mask.
#pragma once

#include <cstdint>
#include <vector>

#include "Qdv.h"

struct QdvRotationBuffer;

// Bits per pixel of a surface format; 0 for a format the engine does not
// read.
int QdvFormatBits(ULONG format);
// The pixel at (x, y) as the surface keeps it: a palette index for formats
// up to 8 bits, else 0xRRGGBB (16-bit: the raw 16-bit value).
ULONG QdvSourcePixel(SURFOBJ* src, int bits, LONG x, LONG y);

// The page's turn, decided at the page's start from the tray's feed
// direction: images on a turned page are sent turned a quarter turn (0
// upright).
inline DWORD& QdvPageTurnValue(QdvContext* c) { return c->job_state[46]; }
// 1 when the logical page lies across the sheet (the layout's orientation,
// N-up grid, booklet and 2 x 1 poster), for the placements of stamps and
// headers.
int QdvPageTurned(QdvContext* context);
// The turn value of the page being begun (0 when the tray feeds the paper
// the way the page lies).
DWORD QdvComputePageTurnValue(QdvContext* context);

// The largest reduction per axis.
inline constexpr DWORD kQdvMaxReduction = 14;

// One destination pixel of an axis: the source pixels it covers and the
// weights (in 1/256) of the first and the last; those between weigh 256.
struct QdvReduceSpan {
  DWORD first, last;
  WORD first_weight, last_weight;
};

struct QdvReduceState {
  DWORD src_width, src_height, dst_width, dst_height;
  std::vector<QdvReduceSpan> x, y;
  // Up to 16 source rows, summed horizontally, by source row modulo 16.
  std::vector<uint32_t> rows;
  DWORD next_row;    // the source row expected next
  DWORD next_dst;    // the destination row produced next
};
inline constexpr DWORD kQdvReduceRows = 16;

// The spans of one axis of `source` pixels shown as `destination` pixels.
std::vector<QdvReduceSpan> QdvReduceSpans(DWORD source, DWORD destination);
// 0, or -1 for an enlargement, a ratio above 14 or an empty size.
int QdvReduceInit(QdvReduceState* state, DWORD src_width, DWORD src_height, DWORD dst_width, DWORD dst_height);
// Feeds the next source row (24 bits a pixel); 1 when it completed a
// destination row, written to `out` (dst_width x 3 bytes), 0 when none, -1
// past the last row.
int QdvReduceRow(QdvReduceState* state, const BYTE* row, BYTE* out);
void QdvReduceFree(QdvReduceState* state);

// The reduction of an image blit: the device resolutions and the resolution
// photos are reduced to (items 20, 21 and 350).
struct QdvReduction {
  DWORD enabled;
  DWORD x_resolution, y_resolution;
  DWORD resolution;
  DWORD width, height;  // the reduced size
};

// The size an image of `src` pixels drawn over `dst` device pixels is sent
// at; false (and the source size) when the reduction is off or a size is 0.
bool QdvReducedSize(const QdvReduction& reduction, DWORD src_width, DWORD src_height, DWORD dst_width,
                    DWORD dst_height, DWORD* width, DWORD* height);
// Decides the reduction of a source-copy blit of a 16-, 24- or 32-bit
// source; 1 when the image is sent smaller than its source area.
int QdvReductionSetup(QdvContext* context, QdvReduction* reduction, SURFOBJ* src, DWORD rop, DWORD src_width,
                      DWORD src_height, DWORD dst_width, DWORD dst_height);

// Turns an image a quarter turn: source pixel (column i, row j) goes to row
// i, column height - 1 - j. The result (height x bytes-per-pixel bytes a row,
// width rows) lies in the job's rotation buffer, which grows as needed. 0,
// or 1 for a pixel size other than 8, 16, 24 or 32 bits or no buffer
// record.
int QdvRotateImage(DWORD width, DWORD height, DWORD stride, DWORD bits, const BYTE* data, BYTE** out,
                   QdvRotationBuffer* record);

// The one-bit rows of the area of a mask surface, each shifted to start on
// a byte: (width + 7) / 8 bytes a row.
bool QdvExtractMask(SURFOBJ* mask, const RECTL& area, std::vector<BYTE>* bits);
