// Document and page hooks over the engine's job.
#include "DocHooks.h"

#include "DevmodeLog.h"
#include "DocumentInfo.h"
#include "FontHooks.h"
#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvCommands.h"
#include "QdvBlit.h"
#include "QdvBrushBlend.h"
#include "QdvPathPaint.h"
#include "QdvJob.h"
#include "QdvPage.h"

namespace Kvpf {
namespace {

constexpr DWORD kQdvSkipJobSetUp = 0x100000;

QdvContext* ContextOf(SURFOBJ* pso) { return QdvContextOf(pso); }

COemPDEVUni* PdevOf(SURFOBJ* pso) {
  if (!pso || !pso->dhpdev) return nullptr;
  return static_cast<COemPDEVUni*>(reinterpret_cast<DEVOBJ*>(pso->dhpdev)->pdevOEM);
}

// A document that only makes a side job for the document events draws
// nothing and ends without its job end.
bool CreatesJob(SURFOBJ* pso) {
  COemPDEVUni* pdev = PdevOf(pso);
  return pdev && pdev->create_job;
}

template <typename F>
BOOL Guarded(F body) {
  try {
    return body();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// The table holds untyped entries; the core casts each back by its index.
template <typename F>
PFN Entry(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// The full table; hosts other than the full-hook hosts get it without the
// entries of `IsFullOnly`.
DRVFN g_hooks[] = {
    {INDEX_DrvAlphaBlend, Entry(&DrvAlphaBlend)},
    {INDEX_DrvBitBlt, Entry(&DrvBitBlt)},
    {INDEX_DrvCopyBits, Entry(&DrvCopyBits)},
    {INDEX_DrvDitherColor, Entry(&DrvDitherColor)},
    {INDEX_DrvFillPath, Entry(&DrvFillPath)},
    {INDEX_DrvGetGlyphMode, Entry(&DrvGetGlyphMode)},
    {INDEX_DrvGradientFill, Entry(&DrvGradientFill)},
    {INDEX_DrvLineTo, Entry(&DrvLineTo)},
    {INDEX_DrvPlgBlt, Entry(&DrvPlgBlt)},
    {INDEX_DrvQueryAdvanceWidths, Entry(&DrvQueryAdvanceWidths)},
    {INDEX_DrvQueryFont, Entry(&DrvQueryFont)},
    {INDEX_DrvQueryFontData, Entry(&DrvQueryFontData)},
    {INDEX_DrvQueryFontTree, Entry(&DrvQueryFontTree)},
    {INDEX_DrvRealizeBrush, Entry(&DrvRealizeBrush)},
    {INDEX_DrvStretchBlt, Entry(&DrvStretchBlt)},
    {INDEX_DrvStretchBltROP, Entry(&DrvStretchBltROP)},
    {INDEX_DrvStrokeAndFillPath, Entry(&DrvStrokeAndFillPath)},
    {INDEX_DrvStrokePath, Entry(&DrvStrokePath)},
    {INDEX_DrvTextOut, Entry(&DrvTextOut)},
    {INDEX_DrvTransparentBlt, Entry(&DrvTransparentBlt)},
    {INDEX_DrvStartDoc, Entry(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Entry(&DrvEndDoc)},
    {INDEX_DrvStartPage, Entry(&DrvStartPage)},
    {INDEX_DrvSendPage, Entry(&DrvSendPage)},
    {INDEX_DrvEscape, Entry(&DrvEscape)},
};

bool IsFullOnly(ULONG index) {
  return index == INDEX_DrvDitherColor || index == INDEX_DrvGradientFill || index == INDEX_DrvLineTo ||
         index == INDEX_DrvPlgBlt;
}

}  // namespace

DRVFN* DocumentHooks(ULONG* count) {
  constexpr ULONG kAll = sizeof g_hooks / sizeof g_hooks[0];
  if (IsFullHookHost()) {
    *count = kAll;
    return g_hooks;
  }
  static DRVFN short_table[kAll];
  static const ULONG short_count = [] {
    ULONG n = 0;
    for (const DRVFN& f : g_hooks)
      if (!IsFullOnly(f.iFunc)) short_table[n++] = f;
    return n;
  }();
  *count = short_count;
  return short_table;
}

const DEVMODEW* PublicDevmodeOf(SURFOBJ* pso) {
  return pso && pso->dhpdev ? reinterpret_cast<DEVOBJ*>(pso->dhpdev)->pPublicDM : nullptr;
}

// The document is the PDEV's even when its engine context could not be
// made: its information is made (and the job-information file read) first,
// and the engine's job is opened only with a valid context.
BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD job_id) {
  return Guarded([&]() -> BOOL {
    COemPDEVUni* pdev = PdevOf(pso);
    QdvContext* context = pso ? ContextOf(pso) : nullptr;
    BOOL result = FALSE;
    if (pso) {
      if (pdev) LogStartDoc("<UNI::OEMStartDoc> in", PublicDevmodeOf(pso), pdev->Manager());
      // The job prints with the settings of its DEVMODE as the print-start
      // rules leave them, and the engine's items follow them.
      if (pdev && pdev->Manager()) {
        pdev->Manager()->ReapplyPrintSettings();
        if (context) QdvResetItemDefaults(context, true);
      }
      StartDocumentInfo(pso, job_id);
    }
    QdvTraceIn("DrvStartDoc");
    if (pso) QdvTraceItems(0x80000, "<INPUT  DEVMODE>", context, PublicDevmodeOf(pso));
    if (context) {
      context->state |= kQdvDocumentStarted;
      if (job_id) context->job_id = job_id;
      result = TRUE;
      if (!(context->state & kQdvSkipJobSetUp)) {
        int prepared = QdvPrepareJob(context, context->printer);
        int opened = QdvOpenJob(context, doc_name);
        context->job_id_copy = job_id;
        context->state &= 0xFFB03FFF;
        if (prepared || opened) {
          context->state |= kQdvContextError;
          result = FALSE;
        }
      }
    } else if (pso) {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
    QdvTraceOut("DrvStartDoc RetValue = %d", result);
    QdvTraceElapsed("DrvStartDoc");
    if (pdev) LogStartDoc("<UNI::OEMStartDoc> out", PublicDevmodeOf(pso), pdev->Manager());
    return result;
  });
}

// The document's information goes at its end whether or not the engine
// had a job for it.
BOOL DrvEndDoc(SURFOBJ* pso, FLONG flags) {
  return Guarded([&]() -> BOOL {
    QdvTraceIn("DrvEndDoc");
    QdvContext* context = pso ? ContextOf(pso) : nullptr;
    BOOL result = FALSE;
    if (context) {
      result = TRUE;
      if (flags == ED_ABORTDOC || CreatesJob(pso)) {
        QdvCloseJob(context);
      } else if (context->state & kQdvPageRestart) {
        // A document whose end could not be written has failed: the
        // spooler must not report it as printed.
        if (QdvDrvEndDoc(context) != 0) {
          SetLastError(ERROR_WRITE_FAULT);
          result = FALSE;
        }
      }
      QdvReleaseJob(context);
      context->state &= 0xFFEEAFFB;
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
    QdvTraceOut("DrvEndDoc RetValue = %d", result);
    QdvTraceElapsed("DrvEndDoc");
    if (pso) EndDocumentInfo(pso);
    return result;
  });
}

BOOL DrvStartPage(SURFOBJ* pso) {
  return Guarded([&]() -> BOOL {
    COemPDEVUni* pdev = PdevOf(pso);
    if (pdev) Kvpf::LogStartPage(PublicDevmodeOf(pso), pdev->Manager());
    if (CreatesJob(pso)) return TRUE;
    if (pdev && pdev->document_info) pdev->document_info->page_started = true;
    return QdvDrvStartPage(pso);
  });
}

BOOL DrvSendPage(SURFOBJ* pso) {
  return Guarded([&]() -> BOOL { return CreatesJob(pso) ? TRUE : QdvDrvSendPage(pso); });
}

namespace {

// The blit entries are traced around the common blit.
template <typename F>
BOOL Traced(const char* name, F body) {
  return Guarded([&]() -> BOOL {
    QdvTraceIn("%s", name);
    BOOL result = body();
    QdvTraceOut("%s RetValue = %d", name, result);
    QdvTraceElapsed(name);
    return result;
  });
}

BOOL InvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

BOOL DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, POINTL* src_point) {
  return Traced("DrvCopyBits", [&]() -> BOOL {
    if (!dst || !src || !dst_rect) return InvalidParameter();
    // A device-format source holds nothing the driver can read: the area
    // is cleared to white.
    if (src->iType != STYPE_BITMAP) return EngEraseSurface(dst, dst_rect, 0xFFFFFFFF);
    if (dst->iType != STYPE_DEVICE) return InvalidParameter();
    RECTL src_rect = *dst_rect;
    return QdvBitBlt(dst, src, nullptr, clip, xlate, dst_rect, &src_rect, src_point, nullptr, nullptr, nullptr,
                     0xCCCC, kQdvBlitCopy, nullptr, 0);
  });
}

BOOL DrvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect,
               POINTL* src_point, POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_origin, ROP4 rop4) {
  return Traced("DrvBitBlt", [&]() -> BOOL {
    if (!dst || !dst_rect) return InvalidParameter();
    RECTL src_rect = *dst_rect;
    return QdvBitBlt(dst, src, mask, clip, xlate, dst_rect, &src_rect, src_point, mask_point, brush, brush_origin,
                     rop4, kQdvBlitTransfer, nullptr, 0);
  });
}

BOOL DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* colour_adjust, POINTL*, RECTL* dst_rect, RECTL* src_rect, POINTL* mask_point,
                   ULONG mode) {
  return Traced("DrvStretchBlt", [&]() -> BOOL {
    if (!dst || !src_rect || !dst_rect) return InvalidParameter();
    POINTL origin{src_rect->left, src_rect->top};
    return QdvBitBlt(dst, src, mask, clip, xlate, dst_rect, src_rect, &origin, mask_point, nullptr, nullptr, 0xCCCC,
                     kQdvBlitStretch, colour_adjust, mode);
  });
}

BOOL DrvStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* colour_adjust, POINTL* halftone_origin, RECTL* dst_rect, RECTL* src_rect,
                      POINTL* mask_point, ULONG mode, BRUSHOBJ* brush, ROP4 rop4) {
  return Traced("DrvStretchBltROP", [&]() -> BOOL {
    if (!dst || !src_rect || !dst_rect) return InvalidParameter();
    POINTL origin{src_rect->left, src_rect->top};
    return QdvBitBlt(dst, src, mask, clip, xlate, dst_rect, src_rect, &origin, mask_point, brush, halftone_origin,
                     rop4, kQdvBlitStretchRop, colour_adjust, mode);
  });
}

namespace {

// A path hook's result as the graphics engine reads it: 1 done, 0 left to
// the engine, DDI_ERROR failed.
BOOL PathResult(int r) { return r < 0 ? DDI_ERROR : r; }

bool GeometricWithoutTransform(const LINEATTRS* line, const XFORMOBJ* xform) {
  return (line->fl & LA_GEOMETRIC) && !xform;
}

}  // namespace

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* brush_origin,
                   LINEATTRS* line, MIX mix) {
  return Traced("DrvStrokePath", [&]() -> BOOL {
    if (!pso || !path || !line || GeometricWithoutTransform(line, xform)) return InvalidParameter();
    return PathResult(QdvPaintPath(pso, path, clip, xform, brush, line, nullptr, brush_origin, mix, 0, kQdvPaintStroke));
  });
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brush_origin, MIX mix,
                 FLONG options) {
  return Traced("DrvFillPath", [&]() -> BOOL {
    if (!pso || !path) return InvalidParameter();
    return PathResult(
        QdvPaintPath(pso, path, clip, nullptr, nullptr, nullptr, brush, brush_origin, mix, options, kQdvPaintFill));
  });
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke_brush,
                          LINEATTRS* line, BRUSHOBJ* fill_brush, POINTL* brush_origin, MIX mix, FLONG options) {
  return Traced("DrvStrokeAndFillPath", [&]() -> BOOL {
    if (!pso || !path || !line || GeometricWithoutTransform(line, xform)) return InvalidParameter();
    return PathResult(QdvPaintPath(pso, path, clip, xform, stroke_brush, line, fill_brush, brush_origin, mix, options,
                                   kQdvPaintBoth));
  });
}

// A line is a path of two points under a cosmetic pen of one pixel, so that
// it reaches the printer like any other stroke.
BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds,
               MIX mix) {
  return Guarded([&]() -> BOOL {
    if (!pso || !brush) return InvalidParameter();
    PATHOBJ* path = EngCreatePath();
    if (!path) return FALSE;
    POINTFIX end{x2 * 16, y2 * 16};
    BOOL built = PATHOBJ_bMoveTo(path, POINTFIX{x1 * 16, y1 * 16}) && PATHOBJ_bPolyLineTo(path, &end, 1);
    LINEATTRS line{};
    line.elWidth.l = 1;
    int r = built ? QdvPaintPath(pso, path, clip, nullptr, brush, &line, nullptr, nullptr, mix, 0, kQdvPaintStroke) : 0;
    EngDeletePath(path);
    if (r > 0) return TRUE;
    if (r < 0) return FALSE;
    return EngLineTo(pso, clip, brush, x1, y1, x2, y2, bounds, mix);
  });
}

BOOL DrvRealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* xlate, ULONG hatch) {
  return Traced("DrvRealizeBrush",
                [&]() -> BOOL { return QdvDrvRealizeBrush(brush, target, pattern, mask, xlate, hatch); });
}

// The blending blits report what happened. Without the job's blending
// switch the printer takes no blend, and the engine's own simulation draws
// it, as it does when a driver does not hook these calls.
BOOL DrvAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                   BLENDOBJ* blend) {
  return Traced("DrvAlphaBlend", [&]() -> BOOL {
    if (!QdvBlendingEnabled(QdvContextOf(dst), kQdvAlphaBlendEnabled))
      return EngAlphaBlend(dst, src, clip, xlate, dst_rect, src_rect, blend);
    return QdvDrvAlphaBlend(dst, src, clip, xlate, dst_rect, src_rect, blend);
  });
}

BOOL DrvTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst_rect, RECTL* src_rect,
                       ULONG transparent, ULONG reserved) {
  return Traced("DrvTransparentBlt", [&]() -> BOOL {
    if (!QdvBlendingEnabled(QdvContextOf(dst), kQdvTransparentEnabled))
      return EngTransparentBlt(dst, src, clip, xlate, dst_rect, src_rect, transparent, reserved);
    return QdvDrvTransparentBlt(dst, src, clip, xlate, dst_rect, src_rect, transparent, reserved);
  });
}

BOOL DrvPlgBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* adjust,
               POINTL* brush_origin, POINTFIX* corners, RECTL* src_rect, POINTL* mask_point, ULONG mode) {
  return Guarded([&]() -> BOOL {
    return EngPlgBlt(dst, src, mask, clip, xlate, adjust, brush_origin, corners, src_rect, mask_point, mode);
  });
}

BOOL DrvGradientFill(SURFOBJ* dst, CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* vertices, ULONG vertex_count, PVOID mesh,
                     ULONG mesh_count, RECTL* extents, POINTL* dither_origin, ULONG mode) {
  return Guarded([&]() -> BOOL {
    return EngGradientFill(dst, clip, xlate, vertices, vertex_count, mesh, mesh_count, extents, dither_origin, mode);
  });
}

ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) { return DCR_SOLID; }

}  // namespace Kvpf
