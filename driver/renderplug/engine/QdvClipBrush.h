// The graphics state a drawing needs before its shape goes out: the clip
// (none, a rectangle, or the clip's path, each sent only when it differs
// from what the printer holds), the path walker that turns an engine path
// into path commands, the brush with its raster operation, and the dot
// pattern that stands in for a constant alpha.
#pragma once

#include <vector>

#include "Qdv.h"

struct QdvWriterState;

// A path held as records and points in one block: the records (PATHDATA,
// 16 bytes each) first, then every point, each record pointing at its points
// inside the block. `size` is the block's byte size.
struct QdvPathPoints {
  const PATHDATA* records;
  DWORD size;
  DWORD count;
};

// The clip path the printer holds, as such a block (valid while the clip
// state is 2).
struct QdvClipPathCache {
  std::vector<BYTE> block;  // PATHDATA records, then their points
  DWORD records = 0;
  QdvPathPoints Points() const {
    return {reinterpret_cast<const PATHDATA*>(block.data()), static_cast<DWORD>(block.size()), records};
  }
};

// Foreground mix in the low byte, background mix in the high byte, from a
// raster code whose bytes use only the pattern and the destination.
WORD QdvRopToMix(DWORD rop);

// The 8 x 8 dot pattern standing in for a constant alpha: 0 resolution
// means none.
struct QdvAlphaPatternEntry {
  WORD resolution;
  BYTE row;
};
QdvAlphaPatternEntry QdvAlphaPattern(BYTE alpha);

// 0 empty path, 1 the same as the cached clip path, 2 changed (now cached),
// 3 could not be cached.
int QdvCacheClipPath(QdvContext* context, PATHOBJ* path, const QdvPathPoints* points);

// `BA`, then the figures of the path object or of the record list. 1
// success, 0 failure (a Bézier record whose points are not whole curves:
// ERROR_INVALID_PARAMETER).
int QdvWritePath(QdvWriterState* writer, PATHOBJ* path, const PATHDATA* records, DWORD count);

// Target 1 the pen, 2 the brush, 3 the pattern of an alpha blend.
inline constexpr BYTE kQdvTargetPen = 1;
inline constexpr BYTE kQdvTargetBrush = 2;
inline constexpr BYTE kQdvTargetPattern = 3;

// The brush (solid, hatch or pattern) for `target`, with `AL` first when a
// raster code is given. 1 success, 0 failure.
int QdvSelectBrush(QdvContext* context, BYTE target, const POINTL* origin, BRUSHOBJ* brush, const DWORD* rop);
// A solid fill colour through the page's colour test and the colour
// pipeline (`AM` in gray or RGB). 1 when it went out, else 0.
int QdvSetBrushColour(QdvContext* context, BYTE target, ULONG colour);

// The raster operation and dot pattern of a constant-alpha blend; `rop`
// gets 0xCCCC or 0xAAAA for the opaque and invisible ends. 1 success, 0
// failure.
int QdvSetAlphaBlend(SURFOBJ* surface, const BLENDOBJ* blend, ROP4* rop);

// The realised brush record, kept by the graphics engine with its brush:
// a 40-byte head, the pattern rows (each padded to 4 bytes) and the colour
// table of the pattern's translation.
struct QdvRealizedBrush {
  DWORD width, height;
  DWORD format;  // 1, 2, 3: 1, 4, 8 bits a pixel; 5: three bytes a pixel
  WORD flags;    // the pattern's bitmap flags, bit 0 (top-down) set
  WORD reserved0;
  DWORD palette_entries;
  DWORD palette_offset;  // from the start of the record
  DWORD hatch;           // 6 or more: a pattern brush
  DWORD reserved[3];
  const BYTE* Pattern() const { return reinterpret_cast<const BYTE*>(this) + sizeof(QdvRealizedBrush); }
  const ULONG* Palette() const {
    return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(this) + palette_offset);
  }
};
static_assert(sizeof(QdvRealizedBrush) == 40);
inline constexpr DWORD kQdvPatternBrushHatch = 6;
