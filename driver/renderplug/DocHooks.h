// The document hooks of the plug-in: the driver core calls them at the
// start and end of a document and of each page, and they run the engine's
// job through them.
#pragma once

#include "pal/ddi.h"

namespace Kvpf {

// The hook table handed to the core at EnableDriver: the blits, paths,
// brushes and blending blits, and the document and page entries.
DRVFN* DocumentHooks(ULONG* count);

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD job_id);
BOOL DrvEndDoc(SURFOBJ* pso, FLONG flags);
BOOL DrvStartPage(SURFOBJ* pso);
BOOL DrvSendPage(SURFOBJ* pso);
BOOL DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, POINTL* src_point);
BOOL DrvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
               POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4);
BOOL DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* colour_adjust, POINTL* halftone_origin, RECTL* dst_rect, RECTL* src_rect,
                   POINTL* mask_point, ULONG mode);
BOOL DrvStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* colour_adjust, POINTL* halftone_origin, RECTL* dst_rect, RECTL* src_rect,
                      POINTL* mask_point, ULONG mode, BRUSHOBJ* brush, ROP4 rop4);

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* brush_origin,
                   LINEATTRS* line, MIX mix);
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix,
                 FLONG options);
BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke_brush,
                          LINEATTRS* line, BRUSHOBJ* fill_brush, POINTL* brush_origin, MIX mix, FLONG options);
BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
               MIX mix);
BOOL DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate, ULONG hatch);
BOOL DrvAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                   BLENDOBJ* blend);
BOOL DrvTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                       ULONG transparent, ULONG reserved);
BOOL DrvPlgBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* adjust,
               POINTL* brush_origin, POINTFIX* corners, RECTL* src_rect, POINTL* mask_point, ULONG mode);
BOOL DrvGradientFill(SURFOBJ* dst, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices, ULONG vertex_count, PVOID mesh,
                     ULONG mesh_count, RECTL* extents, POINTL* dither_origin, ULONG mode);
ULONG DrvDitherColor(DHPDEV dhpdev, ULONG mode, ULONG rgb, ULONG* dither);

}  // namespace Kvpf
