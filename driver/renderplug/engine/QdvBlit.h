// The common blit: every bit-block operation the graphics engine hands the
// driver (copy, transfer, stretch, stretch with a raster operation) is
// sorted by its four-operand raster operation into a rectangle fill, nothing
// at all, or an image sent with its clip.
#pragma once

#include <vector>

#include "Qdv.h"

struct QdvPathPoints;
struct QdvReduction;
struct QdvPreparedImage;

inline constexpr int kQdvBlitCopy = 0;
inline constexpr int kQdvBlitStretch = 1;
inline constexpr int kQdvBlitTransfer = 2;
inline constexpr int kQdvBlitStretchRop = 3;

BOOL QdvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
               RECTL* src_rect, POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin,
               ROP4 rop4, int call_kind, COLORADJUSTMENT* colour_adjust, ULONG stretch_mode);
// The source transfer of a blit: `src_rect` of the source into `dst`, with
// raster operation kind 2 (`rop_code` the low byte) or 3 (the whole ROP4
// through `mask_surface`).
BOOL QdvSourceBlit(QdvContext* context, SURFOBJ* src, SURFOBJ* mask_surface, const POINTL* mask_point, CLIPOBJ* clip,
                   XLATEOBJ* xlate, const RECTL& dst, const RECTL& src_rect, BRUSHOBJ* brush, BYTE rop_kind,
                   DWORD rop_code);

// The clip of the drawing that follows: none, one rectangle, or the clip's
// path, sent only when it differs from the clip in force. `bounds` (or
// none): the drawing's extent, which a rectangle clip that holds it need not
// cut; `points` (or none): the clip's path as the caller already holds it.
// 0 done, -1 a write failed, -2 the clip leaves nothing to draw.
int QdvSetClip(QdvContext* context, CLIPOBJ* clip, const RECTL* bounds, const QdvPathPoints* points = nullptr);

// The pixel at (x, y) as stored: a palette index up to 8 bits, else the
// 16, 24 or 32-bit value (a 32-bit one with its top byte).
ULONG QdvRawPixel(SURFOBJ* surface, int bits, LONG x, LONG y);

// The clip's rectangles that hold any pixel.
std::vector<RECTL> QdvClipRects(CLIPOBJ* clip);

// One image of the source area, converted to rows of a device format,
// compressed by the job's method and sent as `Cq` at the destination's
// corner with the scale, or held back with its clip while images are
// analysed together; with a mask surface, the mask's area from the mask
// point goes with it. 1 on success, 0 on failure.
// The rows of an area of the source in the image's colour format (and its
// palette), reduced when `reduction` asks; false when the source cannot be
// converted.
bool QdvConvertRows(SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, const QdvReduction* reduction,
                    QdvPreparedImage* image);
int QdvWriteImage(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, float x, float y,
                  float scale_x, float scale_y, BYTE rop_kind, DWORD rop_code, SURFOBJ* mask = nullptr,
                  const POINTL* mask_point = nullptr, CLIPOBJ* clip = nullptr,
                  const QdvReduction* reduction = nullptr);

// Only for the transparent-text operations (0xB8, 0xE2) with a solid brush:
// true when every pixel of the area is black or white (one-bit sources:
// both palette colours).
bool QdvIsBlackAndWhite(SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, DWORD rop, BRUSHOBJ* brush);
// The area as a one-bit `Cp` mask; 1 on success, 0 on failure.
int QdvWriteMaskImage(QdvContext* context, SURFOBJ* src, XLATEOBJ* xlate, const RECTL& area, float x, float y,
                      float scale_x, float scale_y, DWORD rop);
