// Document and page hooks over the engine's job.
#include "DocHooks.h"

#include "FontHooks.h"
#include "OemPDEV.h"
#include "Qdv.h"
#include "QdvCommands.h"
#include "QdvBlit.h"
#include "QdvJob.h"
#include "QdvPage.h"

namespace Kvpf {
namespace {

constexpr DWORD kQdvSkipJobSetUp = 0x100000;

QdvContext* ContextOf(SURFOBJ* pso) { return QdvContextOf(pso); }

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

DRVFN g_hooks[] = {
    {INDEX_DrvBitBlt, Entry(&DrvBitBlt)},
    {INDEX_DrvCopyBits, Entry(&DrvCopyBits)},
    {INDEX_DrvStretchBlt, Entry(&DrvStretchBlt)},
    {INDEX_DrvStretchBltROP, Entry(&DrvStretchBltROP)},
    {INDEX_DrvStartDoc, Entry(&DrvStartDoc)},
    {INDEX_DrvEndDoc, Entry(&DrvEndDoc)},
    {INDEX_DrvStartPage, Entry(&DrvStartPage)},
    {INDEX_DrvSendPage, Entry(&DrvSendPage)},
    {INDEX_DrvQueryFont, Entry(&DrvQueryFont)},
    {INDEX_DrvQueryFontTree, Entry(&DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Entry(&DrvQueryFontData)},
    {INDEX_DrvQueryAdvanceWidths, Entry(&DrvQueryAdvanceWidths)},
    {INDEX_DrvGetGlyphMode, Entry(&DrvGetGlyphMode)},
};

}  // namespace

DRVFN* DocumentHooks(ULONG* count) {
  *count = sizeof g_hooks / sizeof g_hooks[0];
  return g_hooks;
}

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD job_id) {
  return Guarded([&]() -> BOOL {
    QdvContext* context = ContextOf(pso);
    if (!context) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    context->state |= kQdvDocumentStarted;
    if (job_id) context->job_id = job_id;
    if (context->state & kQdvSkipJobSetUp) return TRUE;
    int prepared = QdvPrepareJob(context, context->printer);
    int opened = QdvOpenJob(context, doc_name);
    context->job_id_copy = job_id;
    context->state &= 0xFFB03FFF;
    if (prepared || opened) {
      context->state |= kQdvContextError;
      return FALSE;
    }
    return TRUE;
  });
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG flags) {
  return Guarded([&]() -> BOOL {
    QdvContext* context = ContextOf(pso);
    if (!context) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    BOOL result = TRUE;
    if (flags == ED_ABORTDOC) {
      QdvCloseJob(context);
    } else if (context->state & kQdvPageRestart) {
      // A document whose end could not be written has failed: the spooler
      // must not report it as printed.
      if (QdvDrvEndDoc(context) != 0) {
        SetLastError(ERROR_WRITE_FAULT);
        result = FALSE;
      }
    }
    QdvReleaseJob(context);
    context->state &= 0xFFEEAFFB;
    return result;
  });
}

BOOL DrvStartPage(SURFOBJ* pso) {
  return Guarded([&]() -> BOOL { return QdvDrvStartPage(pso); });
}

BOOL DrvSendPage(SURFOBJ* pso) {
  return Guarded([&]() -> BOOL { return QdvDrvSendPage(pso); });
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

}  // namespace Kvpf
