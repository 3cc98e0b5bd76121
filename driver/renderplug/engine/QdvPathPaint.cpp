#include "QdvPathPaint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "QdvBlit.h"
#include "QdvClipBrush.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvPathUtils.h"
#include "QdvText.h"
#include "QdvWriter.h"

namespace {

QdvWriterState* Writer(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

BYTE JoinCode(ULONG join) { return join == JOIN_ROUND ? 2 : join == JOIN_BEVEL ? 3 : 1; }
BYTE CapCode(ULONG cap) { return cap == ENDCAP_ROUND ? 2 : cap == ENDCAP_SQUARE ? 3 : 1; }

// A dash of `count` lengths from the style state; with the start-gap bit
// the pattern begins with its last length.
int WriteDash(QdvWriterState* w, const LINEATTRS* line, float offset, std::vector<float> lengths) {
  if (lengths.empty()) return QdvSetDash(w, 1, 0, 0, nullptr);
  if (line->fl & LA_STARTGAP) {
    std::rotate(lengths.rbegin(), lengths.rbegin() + 1, lengths.rend());
    offset += lengths.front();
  }
  return QdvSetDash(w, 6, offset, static_cast<BYTE>(lengths.size()), lengths.data());
}

bool CustomStyle(const LINEATTRS* line) { return line->cstyle && line->pstyle; }

RECTL PixelBounds(const RECTFX& b) {
  return RECTL{b.xLeft / 16, b.yTop / 16, (b.xRight + 16) / 16, (b.yBottom + 16) / 16};
}

bool FirstRecord(PATHOBJ* path, PATHDATA* record, std::vector<POINTFIX>* points) {
  PATHOBJ_vEnumStart(path);
  PATHDATA d{};
  const bool more = PATHOBJ_bEnum(path, &d);
  if (more || d.count != 4 || !d.pptfx) return false;
  points->assign(d.pptfx, d.pptfx + 4);
  *record = d;
  record->pptfx = points->data();
  return true;
}

}  // namespace

int QdvSetLineAttributes(QdvContext* context, const LINEATTRS* line) {
  QdvWriterState* w = Writer(context);
  std::vector<float> lengths;
  if (line->fl & LA_GEOMETRIC) {
    if (QdvSetLineJoin(w, JoinCode(line->iJoin)) != 0 || QdvSetLineCap(w, CapCode(line->iEndCap)) != 0 ||
        QdvSetMiterLimit(w, std::max(1.0f, line->eMiterLimit)) != 0 || QdvSetLineWidth(w, line->elWidth.e) != 0)
      return -1;
    if (CustomStyle(line))
      for (ULONG i = 0; i < line->cstyle && i < 255; ++i) lengths.push_back(line->pstyle[i].e);
    return WriteDash(w, line, lengths.empty() ? 0.0f : line->elStyleState.e, lengths);
  }
  if (QdvSetLineWidth(w, static_cast<float>(line->elWidth.l)) != 0) return -1;
  if (line->fl & LA_ALTERNATE) return QdvSetDash(w, 6, 0, 2, std::vector<float>{1, 1}.data());
  if (CustomStyle(line)) {
    // Style units are device-independent steps, scaled to the device's
    // pixels from 600 dots per inch.
    const ULONGLONG unit_item = QdvGetItemValue(context, 467, 0, 0);
    const DWORD unit = unit_item != kQdvNoValue && (unit_item & 0xFF) >= 1 && (unit_item & 0xFF) <= 24
                           ? static_cast<DWORD>(unit_item & 0xFF)
                           : 24;
    const ULONGLONG resolution_item = QdvGetItemValue(context, 20, 2, 2);
    const DWORD resolution = resolution_item == kQdvNoValue ? 600 : static_cast<DWORD>(resolution_item & 0xFFFF);
    const float scale = static_cast<float>(unit * resolution) / 600.0f;
    for (ULONG i = 0; i < line->cstyle && i < 255; ++i)
      lengths.push_back(static_cast<float>(line->pstyle[i].l) * scale);
  }
  return WriteDash(w, line, lengths.empty() ? 0.0f : static_cast<float>(line->elStyleState.l), lengths);
}

int QdvPaintPathClip(QdvContext* context, CLIPOBJ* clip, const RECTL& bounds) {
  // A header, footer or watermark drawn after the page keeps the page's
  // clip; a stamp is not cut to its own bounds.
  if (QdvKeepsClip(context)) return 1;
  const int clipped = QdvSetClip(context, clip, QdvIsStampActive(context) ? nullptr : &bounds);
  return clipped == 0 ? 1 : clipped == -2 ? -2 : 0;
}

int QdvSetPenAndBrush(QdvContext* context, int kind, const LINEATTRS* line, BRUSHOBJ* stroke_brush,
                      BRUSHOBJ* fill_brush, POINTL* brush_origin, MIX mix, FLONG fill_options) {
  QdvWriterState* w = Writer(context);
  const bool stroke = kind != kQdvPaintFill, fill = kind != kQdvPaintStroke;
  const DWORD rop = QdvPatternRop(mix);
  if (stroke && (QdvSetLineAttributes(context, line) != 0 ||
                 !QdvSelectBrush(context, kQdvTargetPen, brush_origin, stroke_brush, &rop)))
    return -1;
  if (fill && (!QdvSelectBrush(context, kQdvTargetBrush, brush_origin, fill_brush, &rop) ||
               QdvSetFillRule(w, fill_options == FP_ALTERNATEMODE ? 1 : 2) != 0))
    return -1;
  return 0;
}

int QdvPaintPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* stroke_brush,
                 LINEATTRS* line, BRUSHOBJ* fill_brush, POINTL* brush_origin, MIX mix, FLONG fill_options, int kind) {
  QdvContext* context = QdvContextOf(surface);
  if (!context || !path || kind < kQdvPaintStroke || kind > kQdvPaintBoth ||
      (kind != kQdvPaintFill && !line)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (context->state & kQdvContextError) return -1;
  if (context->state & kQdvDrawNothing) return 1;
  if (QdvBeginDrawing(context) != 0) return -1;
  // Held images lie under the path: they go first.
  if (QdvFlushStoredImages(context, 0) != 0) return -1;
  QdvWriterState* w = Writer(context);
  const bool stroke = kind != kQdvPaintFill, fill = kind != kQdvPaintStroke;
  if (fill && fill_options != FP_ALTERNATEMODE && fill_options != FP_WINDINGMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }

  RECTFX fx{};
  PATHOBJ_vGetBounds(path, &fx);
  const RECTL bounds = PixelBounds(fx);
  const int shape = QdvClassifyPath(path, line, xform, kind);

  const bool cut = kind == kQdvPaintFill && shape == kQdvPathRectangle && QdvNeedsRectClip(path, clip, bounds);
  const int clipped = QdvPaintPathClip(context, cut ? nullptr : clip, bounds);
  if (clipped == -2) return 1;  // nothing of the path is visible
  if (clipped != 1) return 0;

  // Pen and brush.
  LINEATTRS round_join{};
  const LINEATTRS* pen = line;
  std::vector<POINTFIX> corners;
  PATHDATA rectangle{};
  const bool have_rectangle = shape == kQdvPathRectangle && FirstRecord(path, &rectangle, &corners);
  if (stroke && have_rectangle && corners[1].x == corners[3].x && corners[1].y == corners[3].y) {
    round_join = *line;
    round_join.iJoin = JOIN_ROUND;
    pen = &round_join;
  }
  if (QdvSetPenAndBrush(context, kind, pen, stroke_brush, fill_brush, brush_origin, mix, fill_options) != 0) return 0;

  switch (shape) {
    case kQdvPathEllipse: {
      const float left = fx.xLeft / 16.0f, top = fx.yTop / 16.0f, right = fx.xRight / 16.0f,
                  bottom = fx.yBottom / 16.0f;
      const float ellipse[6] = {(left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2, 0,
                                360};
      if (QdvSetPaintMode(w, static_cast<BYTE>(kind)) != 0) return 0;
      if (ellipse[2] <= 0 || ellipse[3] <= 0) return QdvFillRect(w, fx) == 0 ? 1 : 0;
      return QdvCmdF32s(w->output, QdvCode('C', 'c'), 6, ellipse) == 0 ? 1 : 0;
    }
    case kQdvPathRectangle: {
      if (!have_rectangle || !QdvIsRectangleRecord(rectangle)) return 0;
      RECTFX r{std::min(corners[1].x, corners[3].x), std::min(corners[1].y, corners[3].y),
               std::max(corners[1].x, corners[3].x), std::max(corners[1].y, corners[3].y)};
      if (r.xLeft == r.xRight && r.yTop == r.yBottom) {
        r.xRight += 1;
        r.yBottom += 1;
      }
      if (cut) {
        const RECTL& c = clip->rclBounds;
        r.xLeft = std::max(r.xLeft, c.left * 16);
        r.yTop = std::max(r.yTop, c.top * 16);
        r.xRight = std::min(r.xRight, c.right * 16);
        r.yBottom = std::min(r.yBottom, c.bottom * 16);
        if (r.xLeft >= r.xRight || r.yTop >= r.yBottom) return 1;
      }
      if (QdvSetPaintMode(w, static_cast<BYTE>(kind)) != 0) return 0;
      return QdvFillRect(w, r) == 0 ? 1 : 0;
    }
    default:
      break;
  }
  if (!QdvWritePath(w, path, nullptr, 0)) return GetLastError() == ERROR_INVALID_PARAMETER ? -1 : 0;
  if (!stroke || !(line->fl & LA_GEOMETRIC)) {
    if (QdvSetPaintMode(w, static_cast<BYTE>(kind)) != 0 || QdvPaintPath(w) != 0) return 0;
    return 1;
  }
  // A geometric pen is measured in the transform's units: the page matrix
  // takes the transform's scale for the stroke.
  XFORML m{1, 0, 0, 1, 0, 0};
  const ULONG form = xform ? XFORMOBJ_iGetXform(xform, &m) : GX_IDENTITY;
  if (form == GX_IDENTITY || form == GX_OFFSET) {
    if (QdvSetPaintMode(w, static_cast<BYTE>(kind)) != 0 || QdvPaintPath(w) != 0) return 0;
    return 1;
  }
  float previous[6];
  std::copy(w->sent.matrix, w->sent.matrix + 6, previous);
  const float scale[6] = {m.eM11, m.eM12, m.eM21, m.eM22, form == GX_SCALE ? 0.0f : m.eDx,
                          form == GX_SCALE ? 0.0f : m.eDy};
  float combined[6];
  QdvComposeMatrix(combined, scale, previous);
  if (QdvSetPageMatrix(context, combined) != 0 || QdvSetPaintMode(w, static_cast<BYTE>(kind)) != 0 ||
      QdvPaintPath(w) != 0 || QdvSetPageMatrix(context, previous) != 0)
    return 0;
  return 1;
}
