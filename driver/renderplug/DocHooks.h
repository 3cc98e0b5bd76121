// The document hooks of the plug-in: the driver core calls them at the
// start and end of a document and of each page, and they run the engine's
// job through them.
#pragma once

#include "pal/ddi.h"

namespace Kvpf {

// The hook table handed to the core at EnableDriver: the blits and the
// document and page entries.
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

}  // namespace Kvpf
