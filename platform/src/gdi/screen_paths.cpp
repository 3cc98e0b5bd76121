// The screen GDI's paths and regions: figures, lines and shapes, recorded
// paths filled and stroked on pictures or handed to a printer's driver,
// world transforms and clipping.
#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pal/resources.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "screen_gdi_internal.h"
#include "screen_gdi_shared.h"

namespace pal::gdi {

// Points are kept in logical units as given. The context's origin, and the world transform where
// it applies, come in later, when PathPolygons or PrinterPath reads the path.
void AddPoint(Dc& dc, double x, double y, BYTE type) { dc.path.push_back({x, y, type}); }
// A figure lacks a start when the path is empty or its last point closed a figure; the current
// position then becomes the start. PathPolygons opens a new polygon at a move, so without this the
// points after a closed figure would join the closed polygon.
void StartFigureIfNeeded(Dc& dc) {
  if (dc.path.empty() || (dc.path.back().type & PT_CLOSEFIGURE))
    AddPoint(dc, dc.position.x, dc.position.y, PT_MOVETO);
}
void AddRectangleFigure(Dc& dc, double l, double t, double r, double b) {
  AddPoint(dc, l, t, PT_MOVETO);
  AddPoint(dc, r, t, PT_LINETO);
  AddPoint(dc, r, b, PT_LINETO);
  // The fourth corner carries the close flag, which stands for the edge back to the first corner;
  // no fifth point is added.
  AddPoint(dc, l, b, PT_LINETO | PT_CLOSEFIGURE);
}
// An ellipse as four Bézier quarters, starting at its right end.
void AddEllipseFigure(Dc& dc, double l, double t, double r, double b) {
  // Centre and half axes: for l = 0 and r = 100, cx and a are both 50, and the controls lie about
  // 27.6 from the centre line. Swapped sides give a negative half axis, which only mirrors the
  // figure.
  const double cx = (l + r) / 2, cy = (t + b) / 2, a = (r - l) / 2, e = (b - t) / 2;
  const double k = 0.5522847498;  // the control distance of a quarter circle
  AddPoint(dc, cx + a, cy, PT_MOVETO);
  const double quarters[4][6] = {{cx + a, cy + k * e, cx + k * a, cy + e, cx, cy + e},
                                 {cx - k * a, cy + e, cx - a, cy + k * e, cx - a, cy},
                                 {cx - a, cy - k * e, cx - k * a, cy - e, cx, cy - e},
                                 {cx + k * a, cy - e, cx + a, cy - k * e, cx + a, cy}};
  // A quarter adds two control points and its end; its start is the point before it. The ellipse
  // is thus 13 points, one move and four groups of three, and readers of the path rely on those
  // groups being whole.
  for (const auto& q : quarters)
    for (int i = 0; i < 3; ++i) AddPoint(dc, q[2 * i], q[2 * i + 1], PT_BEZIERTO);
  // The flag sits on the end point of the last quarter, where PathPolygons and PrinterPath look
  // for it after taking the three points together.
  dc.path.back().type |= PT_CLOSEFIGURE;
}

// Needs at least one point, as points[0] is read unchecked; Polygon refuses a count below 2 before
// it gets here.
void AddPolygonFigure(Dc& dc, const POINT* points, int count) {
  AddPoint(dc, points[0].x, points[0].y, PT_MOVETO);
  for (int i = 1; i < count; ++i) AddPoint(dc, points[i].x, points[i].y, PT_LINETO);
  dc.path.back().type |= PT_CLOSEFIGURE;
}

}  // namespace pal::gdi

using namespace pal::gdi;

namespace {
// Whether a pen draws at the given pixel of its line, counted from 0. The caller carries the count
// along, so it decides where a pattern starts again. A PS_DASH pen draws steps 0 to 5, skips 6 and
// 7 and draws again at 8. Styles without a case draw as solid.
bool PenOn(const PenObj& pen, int step) {
  switch (pen.style) {
    case PS_NULL:
      return false;
    case PS_DOT:
      return step % 2 == 0;
    case PS_DASH:
      return step % 8 < 6;
    case PS_DASHDOT:  // six on, two off, one on, one off
      return step % 10 < 6 || step % 10 == 8;
    case PS_DASHDOTDOT:  // six on, two off, then two single dots
      return step % 12 < 6 || step % 12 == 8 || step % 12 == 10;
    default:
      return true;
  }
}

// A line of a solid pen wider than a pixel, as a geometric pen draws it: the
// band `width` across centred on the line, with round ends. A pixel is in
// when its corner point is, the band's upper or left side included and the
// other left out, so that a level line of width 2 covers the row of its
// points and the one above.
void WideLine(Dc& dc, Target& t, POINT from, POINT to) {
  const double half = dc.pen->width / 2.0;
  const double ax = from.x, ay = from.y, dx = to.x - ax, dy = to.y - ay;
  const double length = std::hypot(dx, dy);
  // How far around a point of the line pixels are tested, one more than the half width rounded up:
  // width 3 gives half 1.5 and reach 3.
  const LONG reach = static_cast<LONG>(std::ceil(half)) + 1;
  // The normal that points down (or right, for an upright line), whichever
  // way the line runs.
  double nx = -dy, ny = dx;
  // Turning the normal one way makes a line cover the same pixels whichever end it starts from.
  // For a level line of width 2, `across` is -1 for the row above, 0 for its own row and 1 for the
  // row below, so the first two are in and the third is out.
  if (ny < 0 || (ny == 0 && nx < 0)) {
    nx = -nx;
    ny = -ny;
  }
  auto inside = [&](LONG x, LONG y) {
    const double px = x - ax, py = y - ay;
    // A line of no length skips the band, which would divide by zero, and is left with the round
    // ends: a dot.
    if (length > 0) {
      // Distances in pixels along the line from its start and sideways from it. The normal is as
      // long as the line itself, hence the division by length in both.
      const double along = (px * dx + py * dy) / length;
      const double across = (px * nx + py * ny) / length;
      if (along >= 0 && along <= length && across >= -half && across < half) return true;
    }
    // The round ends.
    auto near = [&](double cx, double cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < half * half; };
    return near(ax, ay) || near(to.x, to.y);
  };
  // The pixels near each point of the line are looked at once: a pixel
  // already drawn from an earlier point is left.
  LONG x0 = from.x, y0 = from.y;
  const LONG ex = std::abs(to.x - x0), ey = -std::abs(to.y - y0);
  const int sx = x0 < to.x ? 1 : -1, sy = y0 < to.y ? 1 : -1;
  LONG error = ex + ey;
  bool first = true;
  LONG last_x = 0, last_y = 0;
  for (;;) {
    for (LONG y = y0 - reach; y <= y0 + reach; ++y)
      for (LONG x = x0 - reach; x <= x0 + reach; ++x) {
        // Comparing with the last point alone is enough: x and y each run one way along the line,
        // so a pixel near this point and near an earlier one is also near the last one.
        if (!first && std::abs(x - last_x) <= reach && std::abs(y - last_y) <= reach) continue;
        if (inside(x, y)) Plot(t, x + dc.origin.x, y + dc.origin.y, dc.pen->color);
      }
    first = false;
    last_x = x0;
    last_y = y0;
    // Tested after the pixels around the point are drawn, so that the end point gets its round end
    // too.
    if (x0 == to.x && y0 == to.y) break;
    const LONG e2 = 2 * error;
    if (e2 >= ey) {
      error += ey;
      x0 += sx;
    }
    if (e2 <= ex) {
      error += ex;
      y0 += sy;
    }
  }
}

void PenPoint(Dc& dc, Target& t, LONG x, LONG y) {
  // The pen is a square of w by w pixels about the point. The halving is of whole numbers: width 3
  // covers -1 to 1, width 2 covers -1 and 0.
  int w = dc.pen->width;
  for (int j = 0; j < w; ++j)
    for (int i = 0; i < w; ++i) Plot(t, x + i - w / 2 + dc.origin.x, y + j - w / 2 + dc.origin.y, dc.pen->color);
}
}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    // While a path is recorded the shape goes into it and nothing is drawn. The other shape calls
    // begin with the same test.
    if (dc.recording) {
      AddRectangleFigure(dc, left, top, right, bottom);
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer)
      return PrinterFigures(dc, true, true, [&] { AddRectangleFigure(dc, left, top, right, bottom); });
    // The loops below run upwards, so the sides are put in order first. The path branches above
    // take the corners as they came.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // The brush fills inside the one-pixel edge, and the outline follows on the edge itself. Right
    // and bottom are left out: for 0, 0, 10, 10 the fill covers 1 to 8 and the outline lies at 0
    // and 9.
    if (dc.brush->style != BS_NULL)
      FillWithBrush(dc, t, Shifted(dc, RECT{left + 1, top + 1, right - 1, bottom - 1}), *dc.brush);
    if (dc.pen->style != PS_NULL) {
      // One count serves both loops: opposite edges get the same dashes, and the upright edges go
      // on where the level ones stopped, at step 10 for a rectangle 10 wide.
      int step = 0;
      for (int x = left; x < right; ++x, ++step)
        if (PenOn(*dc.pen, step)) {
          PenPoint(dc, t, x, top);
          PenPoint(dc, t, x, bottom - 1);
        }
      for (int y = top; y < bottom; ++y, ++step)
        if (PenOn(*dc.pen, step)) {
          PenPoint(dc, t, left, y);
          PenPoint(dc, t, right - 1, y);
        }
    }
    return TRUE;
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      AddEllipseFigure(dc, left, top, right, bottom);
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer)
      return PrinterFigures(dc, true, true, [&] { AddEllipseFigure(dc, left, top, right, bottom); });
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
    // A box without width or height holds no pixel. It counts as drawn, and leaving here keeps the
    // divisions below from dividing by zero.
    if (a <= 0 || b <= 0) return TRUE;
    // A pixel is in when its centre is, hence the half added to both coordinates.
    auto inside = [&](int x, int y) {
      double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
      return dx * dx + dy * dy <= 1.0;
    };
    bool outline = dc.pen->style != PS_NULL;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        if (!inside(x, y)) continue;
        // An edge pixel is inside with at least one of its four neighbours outside. It takes the
        // pen's colour; with a PS_NULL pen it is filled by the brush like the rest.
        bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        if (edge && outline)
          Plot(t, x + dc.origin.x, y + dc.origin.y, dc.pen->color);
        else if (COLORREF c = 0; BrushPixel(dc, *dc.brush, x + dc.origin.x, y + dc.origin.y, &c))
          Plot(t, x + dc.origin.x, y + dc.origin.y, c);
      }
    return TRUE;
  });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (previous) *previous = dc.position;
    dc.position = POINT{x, y};
    // While recording, a move opens a new figure, so the next LineTo finds a start there and adds
    // none of its own.
    if (dc.recording) AddPoint(dc, x, y, PT_MOVETO);
    return TRUE;
  });
}

BOOL LineTo(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.recording) {
      StartFigureIfNeeded(dc);
      AddPoint(dc, x, y, PT_LINETO);
      dc.position = POINT{x, y};
      return TRUE;
    }
    Target t = TargetOf(dc);
    // A context that cannot draw now leaves the current position where it was.
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer) {
      // The position moves on before the driver is called, so it ends at the new point even if the
      // driver fails; the old one is the start of the line.
      const POINT from = std::exchange(dc.position, POINT{x, y});
      return PrinterFigures(dc, false, true, [&] {
        AddPoint(dc, from.x, from.y, PT_MOVETO);
        AddPoint(dc, x, y, PT_LINETO);
      });
    }
    // Solid pens wider than a pixel get a band with round ends. Wide pens of another style go on
    // below and stamp a square at each step that is on.
    if (dc.pen->width > 1 && dc.pen->style == PS_SOLID) {
      WideLine(dc, t, std::exchange(dc.position, POINT{x, y}), POINT{x, y});
      return TRUE;
    }
    // Bresenham, the end point left out as Windows leaves it.
    LONG x0 = dc.position.x, y0 = dc.position.y;
    LONG dx = std::abs(x - x0), dy = -std::abs(y - y0);
    int step_x = x0 < x ? 1 : -1, step_y = y0 < y ? 1 : -1;
    LONG error = dx + dy;
    // The count starts again with each call, so the dashes of a run of LineTo calls begin anew at
    // each corner.
    int step = 0;
    // From (0, 0) to (3, 1), dx is 3, dy is -1 and the error starts at 2. The loop draws (0, 0),
    // (1, 0) and (2, 1) and stops on reaching (3, 1). A line to its own start draws nothing.
    while (x0 != x || y0 != y) {
      if (PenOn(*dc.pen, step++)) PenPoint(dc, t, x0, y0);
      LONG e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x0 += step_x;
      }
      if (e2 <= dx) {
        error += dx;
        y0 += step_y;
      }
    }
    dc.position = POINT{x, y};
    return TRUE;
  });
}

// ---- paths and transforms ----

namespace {

// An XFORM in doubles. A point is a row multiplied from the left, so m12 carries x into the new y
// and m21 carries y into the new x.
struct Transform {
  double m11, m12, m21, m22, dx, dy;
  void Apply(double x, double y, double* ox, double* oy) const {
    *ox = x * m11 + y * m21 + dx;
    *oy = x * m12 + y * m22 + dy;
  }
};
Transform Of(const XFORM& x) { return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

// The path as polygons on the target (Béziers flattened), through the
// world transform and the context's place.
std::vector<pal::ddi::internal::Polygon> PathPolygons(const Dc& dc) {
  std::vector<pal::ddi::internal::Polygon> polygons;
  const Transform t = Of(dc.xform);
  // The origin is added after the transform, because it is in pixels of the target and must not be
  // scaled or turned.
  auto add = [&](double x, double y) {
    double px, py;
    t.Apply(x, y, &px, &py);
    polygons.back().x.push_back(px + dc.origin.x);
    polygons.back().y.push_back(py + dc.origin.y);
  };
  // The last point in logical units, needed as the start of a Bézier, which the path does not
  // repeat.
  double last_x = 0, last_y = 0;
  for (size_t i = 0; i < dc.path.size(); ++i) {
    const auto& p = dc.path[i];
    const BYTE kind = p.type & ~PT_CLOSEFIGURE;
    // The test for an empty list opens a polygon even when the path does not begin with a move;
    // `add` needs one to append to.
    if (kind == PT_MOVETO || polygons.empty()) {
      polygons.emplace_back();
      polygons.back().closed = false;
    }
    // A curve takes three entries of the path. Without two more after this one, the point is
    // treated as the end of a straight line.
    if (kind == PT_BEZIERTO && i + 2 < dc.path.size()) {
      const auto &c1 = dc.path[i], &c2 = dc.path[i + 1], &end = dc.path[i + 2];
      // Sixteen straight pieces. The count starts at 1 because the start of the curve is already
      // in the polygon, and at step 16 u is 1, which gives the end point exactly. Flattening
      // before the transform gives the same points as after it, as the transform is affine.
      for (int step = 1; step <= 16; ++step) {
        const double u = step / 16.0, v = 1 - u;
        add(v * v * v * last_x + 3 * v * v * u * c1.x + 3 * v * u * u * c2.x + u * u * u * end.x,
            v * v * v * last_y + 3 * v * v * u * c1.y + 3 * v * u * u * c2.y + u * u * u * end.y);
      }
      last_x = end.x;
      last_y = end.y;
      if (end.type & PT_CLOSEFIGURE) polygons.back().closed = true;
      // The loop's own step adds the third, so the next entry read is the one after the curve's
      // end.
      i += 2;
      continue;
    }
    add(p.x, p.y);
    last_x = p.x;
    last_y = p.y;
    if (p.type & PT_CLOSEFIGURE) polygons.back().closed = true;
  }
  return polygons;
}

bool HatchLine(int hatch, LONG x, LONG y) {
  // The pattern repeats every 8 pixels. Masking also holds for coordinates below zero, where a
  // remainder would turn negative: -1 & 7 is 7, so the lines go on unbroken across 0.
  const int i = static_cast<int>(x & 7), j = static_cast<int>(y & 7);
  switch (hatch) {
    case HS_HORIZONTAL:
      return j == 4;
    case HS_VERTICAL:
      return i == 4;
    case HS_FDIAGONAL:
      return i == j;
    case HS_BDIAGONAL:
      return i == 7 - j;
    case HS_CROSS:
      return i == 4 || j == 4;
    default:
      return i == j || i == 7 - j;
  }
}

void FillPathArea(Dc& dc, Target& t) {
  if (dc.brush->style == BS_NULL) return;
  // The context's fill mode is read here, when the path is filled, not when it was recorded. Spans
  // are limited to the target's bounds.
  auto spans = pal::ddi::internal::ScanPolygons(PathPolygons(dc), dc.fill_mode == WINDING,
                                                RECTL{t.bounds.left, t.bounds.top, t.bounds.right, t.bounds.bottom});
  COLORREF color = 0;
  for (const auto& span : spans)
    for (LONG x = span.x0; x < span.x1; ++x)
      if (BrushPixel(dc, *dc.brush, x, span.y, &color)) Plot(t, x, span.y, color);
}

void StrokePathOutline(Dc& dc, Target& t) {
  if (dc.pen->style == PS_NULL) return;
  for (const auto& polygon : PathPolygons(dc)) {
    const size_t n = polygon.x.size();
    // A closed polygon has an extra edge from the last point to the first: four points give 4
    // edges closed and 3 open. The test of n keeps n - 1 from wrapping round for an empty one.
    const size_t edges = polygon.closed ? n : (n ? n - 1 : 0);
    // The count runs on round the corners of a polygon and starts again with the next one.
    int step = 0;
    for (size_t e = 0; e < edges; ++e) {
      LONG x0 = std::lround(polygon.x[e]), y0 = std::lround(polygon.y[e]);
      const LONG x1 = std::lround(polygon.x[(e + 1) % n]), y1 = std::lround(polygon.y[(e + 1) % n]);
      const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
      const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      LONG error = dx + dy;
      for (;;) {
        // The points are already on the target, so no origin is added here, unlike in PenPoint.
        // The pixel is drawn before the end test: an edge includes its end point, and one that
        // rounds to a single pixel still shows.
        if (PenOn(*dc.pen, step++)) {
          const int w = dc.pen->width;
          for (int j = 0; j < w; ++j)
            for (int i = 0; i < w; ++i) Plot(t, x0 + i - w / 2, y0 + j - w / 2, dc.pen->color);
        }
        if (x0 == x1 && y0 == y1) break;
        const LONG e2 = 2 * error;
        if (e2 >= dy) {
          error += dy;
          x0 += sx;
        }
        if (e2 <= dx) {
          error += dx;
          y0 += sy;
        }
      }
    }
  }
}

}  // namespace

namespace pal::gdi {
BOOL PrinterPath(Dc& dc, bool fill, bool stroke, bool transformed, const COLORREF* fill_colour) {
  // Nothing to draw counts as success, and the driver is not called.
  if (dc.path.empty()) return TRUE;
  // DrawPath passes `transformed` for a recorded path; PrinterFigures does not, so its figures go
  // out with the origin alone added.
  const Transform t = transformed ? Of(dc.xform) : Transform{1, 0, 0, 1, 0, 0};
  auto fx = [&](const Dc::PathPoint& p) {
    double x, y;
    t.Apply(p.x, p.y, &x, &y);
    // The driver's coordinates are fixed point with four bits of fraction, hence the 16: 10.5
    // becomes 168.
    return POINTFIX{static_cast<FIX>(std::lround((x + dc.origin.x) * 16)),
                    static_cast<FIX>(std::lround((y + dc.origin.y) * 16))};
  };
  PATHOBJ* path = EngCreatePath();
  if (!path) return FALSE;
  // A path that does not begin with a move starts at the current position. The type given here is
  // not read.
  if ((dc.path[0].type & ~PT_CLOSEFIGURE) != PT_MOVETO)
    PATHOBJ_bMoveTo(path, fx(Dc::PathPoint{static_cast<double>(dc.position.x), static_cast<double>(dc.position.y), 0}));
  for (size_t i = 0; i < dc.path.size(); ++i) {
    const BYTE kind = dc.path[i].type & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      PATHOBJ_bMoveTo(path, fx(dc.path[i]));
    } else if (kind == PT_BEZIERTO && i + 2 < dc.path.size()) {
      POINTFIX b[3] = {fx(dc.path[i]), fx(dc.path[i + 1]), fx(dc.path[i + 2])};
      PATHOBJ_bPolyBezierTo(path, b, 3);
      // Leaves i on the curve's end point, whose close flag is tested below.
      i += 2;
    } else {
      POINTFIX p = fx(dc.path[i]);
      PATHOBJ_bPolyLineTo(path, &p, 1);
    }
    if (dc.path[i].type & PT_CLOSEFIGURE) PATHOBJ_bCloseFigure(path);
  }
  // A MIX holds the foreground's operation in its low byte and the background's in the next; both
  // get the context's, so R2_COPYPEN (13) becomes 0x0D0D.
  const MIX mix = static_cast<MIX>(dc.rop2) | (static_cast<MIX>(dc.rop2) << 8);
  BOOL ok = TRUE;
  // A given `fill_colour` stands in for the context's brush, even a BS_NULL one, and is laid with
  // a plain copy instead of the context's mix.
  if (fill && (fill_colour || dc.brush->style != BS_NULL)) {
    auto brush = PrinterBrush(dc, fill_colour ? *fill_colour : BrushColorOf(dc));
    ok = dc.session->FillPath(path, nullptr, brush->obj(), fill_colour ? R2_COPYPEN | (R2_COPYPEN << 8) : mix,
                              dc.fill_mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE);
  }
  // The outline comes after the fill so that it lies on top, and is left out when the fill failed.
  // Either way the path is deleted below.
  if (ok && stroke && dc.pen->style != PS_NULL) {
    // A pen wider than a pixel is geometric, with round ends and joins.
    LINEATTRS attrs{};
    // The width is a union: a geometric line's is read as a float, a cosmetic line's as a whole
    // number, so the flag and the member set must go together.
    if (dc.pen->width > 1) {
      attrs.fl = LA_GEOMETRIC;
      attrs.iJoin = JOIN_ROUND;
      attrs.iEndCap = ENDCAP_ROUND;
      attrs.elWidth.e = static_cast<FLOATL>(dc.pen->width);
    } else {
      attrs.elWidth.l = 1;
    }
    auto brush = PrinterBrush(dc, dc.pen->color);
    ok = dc.session->StrokePath(path, nullptr, brush->obj(), &attrs, mix);
  }
  EngDeletePath(path);
  return ok;
}

}  // namespace pal::gdi

namespace {

// Draws the finished path and drops it; FALSE without one.
BOOL DrawPath(HDC hdc, bool fill, bool stroke) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    // Set by EndPath; a path still being recorded does not count.
    if (!dc.path_ready) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return FALSE;
    }
    Target t = TargetOf(dc);
    BOOL ok = DrawsNow(dc, t) ? TRUE : FALSE;
    if (ok && dc.kind == DcKind::Printer) {
      ok = PrinterPath(dc, fill, stroke, true);
    } else if (ok) {
      if (fill) FillPathArea(dc, t);
      if (stroke) StrokePathOutline(dc, t);
    }
    // The path is used up even when drawing failed, so a second call fails with
    // ERROR_CAN_NOT_COMPLETE. To fill and outline one path, StrokeAndFillPath does both in a
    // single call.
    dc.path.clear();
    dc.path_ready = false;
    return ok;
  });
}

}  // namespace

// Drops an earlier path, finished or not. No starting point is added: the first line or curve
// takes the current position through StartFigureIfNeeded.
BOOL BeginPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    dc.path.clear();
    dc.recording = true;
    dc.path_ready = false;
    return TRUE;
  });
}

BOOL EndPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    if (!dc.recording) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return FALSE;
    }
    // The two flags hand the path over: from here shapes draw directly again, and DrawPath and
    // GetPath accept the path. An empty path may be finished too.
    dc.recording = false;
    dc.path_ready = true;
    return TRUE;
  });
}

// Succeeds whether or not there is a path to drop.
BOOL AbortPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    dc.path.clear();
    dc.recording = dc.path_ready = false;
    return TRUE;
  });
}

BOOL CloseFigure(HDC hdc) {
  return WithDc(hdc, FALSE, [](Dc& dc) {
    if (!dc.recording || dc.path.empty()) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return FALSE;
    }
    // Marks the last point; no point is added and the current position stays. The next LineTo sees
    // the flag and starts a new figure.
    dc.path.back().type |= PT_CLOSEFIGURE;
    return TRUE;
  });
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  // Points come in threes, two controls and an end. A count of 0 passes this test and adds no
  // curve.
  if (!points || count % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const bool recording = dc.recording;
    if (!recording) {
      // Drawn as a path of its own from the current position.
      dc.path.clear();
    }
    // The first curve needs its start in the path, as PathPolygons takes it from the point before.
    StartFigureIfNeeded(dc);
    for (DWORD i = 0; i < count; ++i) AddPoint(dc, points[i].x, points[i].y, PT_BEZIERTO);
    if (count) dc.position = points[count - 1];
    if (recording) return TRUE;
    Target t = TargetOf(dc);
    if (t.bitmap) StrokePathOutline(dc, t);
    dc.path.clear();
    return TRUE;
  });
}

int GetPath(HDC hdc, POINT* points, BYTE* types, int count) {
  return WithDc(hdc, -1, [&](Dc& dc) {
    if (!dc.path_ready) {
      SetLastError(ERROR_CAN_NOT_COMPLETE);
      return -1;
    }
    const int n = static_cast<int>(dc.path.size());
    // A count of 0 asks for the number of points, so that the caller can size its arrays; the
    // pointers may then be null.
    if (count == 0) return n;
    if (count < n || !points || !types) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    // The points come out in logical units, rounded to the nearest, with curves still as Béziers
    // and the close flags in the types. The path is kept and can still be drawn.
    for (int i = 0; i < n; ++i) {
      points[i] = POINT{static_cast<LONG>(std::lround(dc.path[static_cast<size_t>(i)].x)),
                        static_cast<LONG>(std::lround(dc.path[static_cast<size_t>(i)].y))};
      types[i] = dc.path[static_cast<size_t>(i)].type;
    }
    return n;
  });
}

BOOL FillPath(HDC hdc) { return DrawPath(hdc, true, false); }
BOOL StrokePath(HDC hdc) { return DrawPath(hdc, false, true); }
BOOL StrokeAndFillPath(HDC hdc) { return DrawPath(hdc, true, true); }

int SetPolyFillMode(HDC hdc, int mode) {
  // 0 is no valid mode, so as a result it means failure; otherwise the earlier mode is returned.
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return std::exchange(dc.fill_mode, mode); });
}
int GetPolyFillMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.fill_mode; }); }

int SetGraphicsMode(HDC hdc, int mode) {
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) {
    // Back to compatible only with the identity transform, as Windows asks.
    const XFORM& x = dc.xform;
    const bool identity = x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
    // SetWorldTransform and ModifyWorldTransform refuse to work in GM_COMPATIBLE, so with this
    // test a context that goes back to it has no transform left behind.
    if (mode == GM_COMPATIBLE && !identity) return 0;
    return std::exchange(dc.graphics_mode, mode);
  });
}
int GetGraphicsMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.graphics_mode; }); }

BOOL SetWorldTransform(HDC hdc, const XFORM* xform) {
  if (!xform) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    // A zero determinant would flatten the plane to a line or a point. For eM11 = 2, eM12 = 4,
    // eM21 = 1, eM22 = 2 it is 2 * 2 - 4 * 1 = 0, and the earlier transform stays.
    if (dc.graphics_mode != GM_ADVANCED || xform->eM11 * xform->eM22 - xform->eM12 * xform->eM21 == 0) return FALSE;
    dc.xform = *xform;
    return TRUE;
  });
}

BOOL GetWorldTransform(HDC hdc, XFORM* xform) {
  if (!xform) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    *xform = dc.xform;
    return TRUE;
  });
}

BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b) {
  if (!out || !a || !b) return FALSE;
  // The result applies `a` first and then `b`: a move by 10 in x followed by doubling gives eDx =
  // 10 * 2 = 20. It is built apart because `out` may be `a` or `b`, as it is in
  // ModifyWorldTransform.
  const XFORM r{a->eM11 * b->eM11 + a->eM12 * b->eM21,
                a->eM11 * b->eM12 + a->eM12 * b->eM22,
                a->eM21 * b->eM11 + a->eM22 * b->eM21,
                a->eM21 * b->eM12 + a->eM22 * b->eM22,
                a->eDx * b->eM11 + a->eDy * b->eM21 + b->eDx,
                a->eDx * b->eM12 + a->eDy * b->eM22 + b->eDy};
  *out = r;
  return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (dc.graphics_mode != GM_ADVANCED) return FALSE;
    // A left multiply applies the new transform before the current one, a right multiply after it.
    // MWT_IDENTITY does not look at `xform`, which may then be null; the other modes fail on null.
    switch (mode) {
      case MWT_IDENTITY:
        dc.xform = XFORM{1, 0, 0, 1, 0, 0};
        return TRUE;
      case MWT_LEFTMULTIPLY:
        return xform ? CombineTransform(&dc.xform, xform, &dc.xform) : FALSE;
      case MWT_RIGHTMULTIPLY:
        return xform ? CombineTransform(&dc.xform, &dc.xform, xform) : FALSE;
      default:
        return FALSE;
    }
  });
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  if (!points || count < 0) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const Transform t = Of(dc.xform);
    for (int i = 0; i < count; ++i) {
      double x, y;
      t.Apply(points[i].x, points[i].y, &x, &y);
      // Both results are worked out before the point is overwritten, since each depends on the old
      // x and y.
      points[i] = POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    return TRUE;
  });
}


BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    auto add = [&] { AddPolygonFigure(dc, points, count); };
    if (dc.recording) {
      add();
      return TRUE;
    }
    Target t = TargetOf(dc);
    if (!DrawsNow(dc, t)) return FALSE;
    if (dc.kind == DcKind::Printer) return PrinterFigures(dc, true, true, add);
    // Device points: the figure is filled and outlined without the world
    // transform, the path being recorded kept aside.
    std::vector<Dc::PathPoint> kept;
    // A path finished by EndPath may still be waiting for FillPath or StrokePath; it is set aside
    // and put back so that Polygon does not use it up.
    kept.swap(dc.path);
    // PathPolygons applies the context's transform, so it is the identity while this figure is
    // drawn. It must be put back before returning.
    const XFORM xform = std::exchange(dc.xform, XFORM{1, 0, 0, 1, 0, 0});
    add();
    FillPathArea(dc, t);
    StrokePathOutline(dc, t);
    dc.xform = xform;
    dc.path.swap(kept);
    return TRUE;
  });
}

// ---- regions ----

namespace pal::gdi {

bool HatchBit(int hatch, LONG x, LONG y) { return HatchLine(hatch, x, y); }

Area Area::Of(const RECT& r) {
  Area a;
  // A rectangle without width or height gives the area without rows. Otherwise {2, 5, 7, 8} gives
  // top 5 and three rows of the run [2, 7).
  if (r.right <= r.left || r.bottom <= r.top) return a;
  a.top = r.top;
  a.rows.assign(static_cast<size_t>(r.bottom - r.top), Runs{{r.left, r.right}});
  return a;
}

RECT Area::Box() const {
  if (rows.empty()) return RECT{0, 0, 0, 0};
  // Starts inside out so that the first run sets both sides. Runs are in order, so a row's first
  // and last ones give its extent; empty rows in the middle are passed over.
  RECT box{INT32_MAX, top, INT32_MIN, top + static_cast<LONG>(rows.size())};
  for (const Runs& row : rows) {
    if (row.empty()) continue;
    box.left = std::min(box.left, row.front().first);
    box.right = std::max(box.right, row.back().second);
  }
  return box.left < box.right ? box : RECT{0, 0, 0, 0};
}

bool Area::Contains(LONG x, LONG y) const {
  if (y < top || y >= top + static_cast<LONG>(rows.size())) return false;
  const Runs& row = rows[static_cast<size_t>(y - top)];
  // Finds the first run that ends beyond x; x is in if that run has also begun. With runs [0, 3)
  // and [5, 9), x = 3 finds the second, which starts at 5, so it is out. This depends on the runs
  // being sorted and apart.
  auto it = std::upper_bound(row.begin(), row.end(), x, [](LONG v, const auto& run) { return v < run.second; });
  return it != row.end() && it->first <= x;
}

void Area::Offset(LONG dx, LONG dy) {
  top += dy;
  for (Runs& row : rows)
    for (auto& run : row) {
      run.first += dx;
      run.second += dx;
    }
}

int Area::Complexity() const {
  // One rectangle means that each row has a single run, the same as the first row's. The size is
  // tested before front() is read, and the first row is tested first, so no empty row is read.
  if (rows.empty()) return NULLREGION;
  for (const Runs& row : rows)
    if (row.size() != 1 || row.front() != rows.front().front()) return COMPLEXREGION;
  return rows.front().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Area::Trim() {
  size_t first = 0;
  while (first < rows.size() && rows[first].empty()) ++first;
  size_t last = rows.size();
  while (last > first && rows[last - 1].empty()) --last;
  if (first == last) {
    // An area left with nothing goes back to top 0, so that two areas emptied here are equal to
    // EqualRgn, which compares the top as well as the rows.
    rows.clear();
    top = 0;
    return;
  }
  rows = std::vector<Runs>(rows.begin() + static_cast<std::ptrdiff_t>(first),
                           rows.begin() + static_cast<std::ptrdiff_t>(last));
  // The top moves down by the rows dropped above: top 10 with two empty rows becomes 12. Empty
  // rows between others stay, as a row's index gives its y.
  top += static_cast<LONG>(first);
}

Area Area::Combine(const Area& a, const Area& b, int mode) {
  auto keep = [mode](bool in_a, bool in_b) {
    switch (mode) {
      case RGN_AND:
        return in_a && in_b;
      case RGN_OR:
        return in_a || in_b;
      case RGN_XOR:
        return in_a != in_b;
      default:  // RGN_DIFF
        return in_a && !in_b;
    }
  };
  if (a.Empty() && b.Empty()) return {};
  // An empty area's top means nothing and must not pull the result's top up. In the bottom below
  // it can at most add rows that come out empty, which Trim drops.
  const LONG top = a.Empty() ? b.top : b.Empty() ? a.top : std::min(a.top, b.top);
  const LONG bottom = std::max(a.top + static_cast<LONG>(a.rows.size()), b.top + static_cast<LONG>(b.rows.size()));
  // Static, so that the reference row_of returns for a y outside an area stays valid.
  static const Runs none;
  auto row_of = [](const Area& area, LONG y) -> const Runs& {
    if (y < area.top || y >= area.top + static_cast<LONG>(area.rows.size())) return none;
    return area.rows[static_cast<size_t>(y - area.top)];
  };
  Area out;
  out.top = top;
  out.rows.resize(static_cast<size_t>(bottom - top));
  std::vector<LONG> edges;
  for (LONG y = top; y < bottom; ++y) {
    const Runs& ra = row_of(a, y);
    const Runs& rb = row_of(b, y);
    // The ends of both rows' runs cut the row into pieces, and within a piece neither area
    // changes, so its left end decides for the whole. For [0, 10) less [4, 6) the edges are 0, 4,
    // 6, 10; the middle piece is dropped, leaving [0, 4) and [6, 10).
    edges.clear();
    for (const auto& run : ra) edges.insert(edges.end(), {run.first, run.second});
    for (const auto& run : rb) edges.insert(edges.end(), {run.first, run.second});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Runs& row = out.rows[static_cast<size_t>(y - top)];
    // The indexes only move forward, as x grows from piece to piece; they stand on the first run
    // of each area that ends beyond x.
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
      const LONG x = edges[i];
      while (ia < ra.size() && ra[ia].second <= x) ++ia;
      while (ib < rb.size() && rb[ib].second <= x) ++ib;
      const bool in_a = ia < ra.size() && ra[ia].first <= x;
      const bool in_b = ib < rb.size() && rb[ib].first <= x;
      if (!keep(in_a, in_b)) continue;
      // Joins a piece to the one it touches. Complexity and EqualRgn compare runs as they stand,
      // so a run left in two parts would make equal areas look different.
      if (!row.empty() && row.back().second == x)
        row.back().second = edges[i + 1];
      else
        row.emplace_back(x, edges[i + 1]);
    }
  }
  out.Trim();
  return out;
}

std::vector<RECTL> Area::Rectangles() const {
  // Rows alike are one band of rectangles.
  std::vector<RECTL> out;
  // A rectangle of 100 rows comes out as one RECTL instead of 100. Empty rows in the middle form a
  // band that gives none.
  size_t i = 0;
  while (i < rows.size()) {
    size_t j = i + 1;
    while (j < rows.size() && rows[j] == rows[i]) ++j;
    for (const auto& run : rows[i])
      out.push_back(RECTL{run.first, top + static_cast<LONG>(i), run.second, top + static_cast<LONG>(j)});
    i = j;
  }
  return out;
}

}  // namespace pal::gdi

namespace {

HRGN NewRegion(Area area) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  auto* r = new RegionObj;
  r->area = std::move(area);
  // The handle is the object's address, and being in this set is what makes ObjectFrom accept it.
  st.objects.insert(r);
  return reinterpret_cast<HRGN>(r);
}

// Null for a handle that is not registered or is of another kind. It reads the shared set of
// objects, so callers hold the lock, and keep it while they use the region.
RegionObj* RegionFrom(HRGN h) { return ObjectFrom<RegionObj>(h, pal::gdi::Kind::Region); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Area::Of(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                                 std::max(top, bottom)}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The corners are quarters of an ellipse `width` by `height`.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // The corners' half axes, held to half the rectangle: a width of 30 on a rectangle 20 wide gives
  // a = 10. Signs are dropped.
  const double a = std::min(std::abs(width), right - left) / 2.0, b = std::min(std::abs(height), bottom - top) / 2.0;
  Area area;
  area.top = top;
  for (LONG y = top; y < bottom; ++y) {
    double inset = 0;
    const double cy = y + 0.5;
    double dy = 0;
    // How deep the row's centre lies in a corner, from 0 where the curve begins to 1 at the
    // rectangle's edge; rows between the corners keep 0 and their full width.
    if (b > 0 && cy < top + b) dy = (top + b - cy) / b;
    else if (b > 0 && cy > bottom - b) dy = (cy - (bottom - b)) / b;
    // For a circle 10 across, the first row has dy = 0.9 and an inset of 5 * (1 - 0.436), about
    // 2.8, rounded to 3: the run is [3, 7). The max keeps a rounding error from taking the root of
    // a negative number.
    if (dy > 0) inset = a * (1 - std::sqrt(std::max(0.0, 1 - dy * dy)));
    const LONG l = left + static_cast<LONG>(std::lround(inset)), r = right - static_cast<LONG>(std::lround(inset));
    // A row with nothing left is still added, empty, because a row's place in the list is its y.
    area.rows.push_back(l < r ? Area::Runs{{l, r}} : Area::Runs{});
  }
  area.Trim();
  return NewRegion(std::move(area));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // Corners as large as the box meet in the middle, which makes the whole an ellipse.
  return CreateRoundRectRgn(left, top, right, bottom, right - left, bottom - top);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode) {
  if (!points || count < 2 || (fill_mode != ALTERNATE && fill_mode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  pal::ddi::internal::Polygon polygon;
  LONG l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
  for (int i = 0; i < count; ++i) {
    polygon.x.push_back(points[i].x);
    polygon.y.push_back(points[i].y);
    l = std::min(l, points[i].x);
    t = std::min(t, points[i].y);
    r = std::max(r, points[i].x);
    b = std::max(b, points[i].y);
  }
  Area area;
  area.top = t;
  // One row for each y of the polygon's box. A level polygon has none, and the result is an empty
  // region.
  area.rows.resize(static_cast<size_t>(std::max<LONG>(0, b - t)));
  for (const auto& span : pal::ddi::internal::ScanPolygons({polygon}, fill_mode == WINDING, RECTL{l, t, r, b})) {
    // The test on y keeps the index below within the rows.
    if (span.y < t || span.y >= b || span.x0 >= span.x1) continue;
    auto& row = area.rows[static_cast<size_t>(span.y - t)];
    row.emplace_back(span.x0, span.x1);
  }
  for (auto& row : area.rows) {
    // Spans of one row as sorted, joined runs.
    std::sort(row.begin(), row.end());
    Area::Runs joined;
    for (const auto& run : row) {
      // Touching runs are joined as well as overlapping ones: [0, 4) and [4, 7) become [0, 7), as
      // an Area requires.
      if (!joined.empty() && run.first <= joined.back().second)
        joined.back().second = std::max(joined.back().second, run.second);
      else
        joined.push_back(run);
    }
    row = std::move(joined);
  }
  area.Trim();
  return NewRegion(std::move(area));
}

int CombineRgn(HRGN out, HRGN a, HRGN b, int mode) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  // The result goes into a region that must already exist. It may be one of the sources too, since
  // the new area is complete before it is assigned.
  RegionObj* d = RegionFrom(out);
  RegionObj* ra = RegionFrom(a);
  // RGN_COPY does not use the second source, so its handle is not looked at and may be null.
  RegionObj* rb = mode == RGN_COPY ? ra : RegionFrom(b);
  if (!d || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(d && ra && rb ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return ERROR;
  }
  d->area = mode == RGN_COPY ? ra->area : Area::Combine(ra->area, rb->area, mode);
  return d->area.Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  RegionObj* r = RegionFrom(region);
  if (!r) return FALSE;
  r->area = Area::Of(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  RegionObj* r = RegionFrom(region);
  if (!r) return ERROR;
  r->area.Offset(dx, dy);
  return r->area.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  RegionObj* r = RegionFrom(region);
  return r && r->area.Contains(x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  RegionObj* ra = RegionFrom(a);
  RegionObj* rb = RegionFrom(b);
  if (!ra || !rb) return ERROR;
  // Comparing top and rows is enough because areas are kept in one form, with runs sorted and
  // joined and no empty rows at the ends.
  return ra->area.top == rb->area.top && ra->area.rows == rb->area.rows ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  RegionObj* r = RegionFrom(region);
  if (!r || !box) return ERROR;
  *box = r->area.Box();
  return r->area.Complexity();
}

namespace {
// Fills an area of logical coordinates with a brush handle's colour.
BOOL FillArea(HDC hdc, const Area& area, HBRUSH brush) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    COLORREF color = 0;
    // The area is filled with one colour taken from the brush; a brush that yields none fails
    // before anything is drawn.
    if (!BrushColor(brush, &color)) return FALSE;
    Target t = TargetOf(dc);
    if (!t.bitmap) return FALSE;
    for (const RECTL& r : area.Rectangles())
      FillTarget(t, Shifted(dc, RECT{r.left, r.top, r.right, r.bottom}), color, 0xF0);
    return TRUE;
  });
}

Area RegionArea(HRGN region, bool* found) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  RegionObj* r = RegionFrom(region);
  *found = r != nullptr;
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  // A copy, so that the caller can work on it after the lock is released. `found` tells a missing
  // region from an empty one, which looks the same here.
  return r ? r->area : Area{};
}
}  // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  bool found = false;
  Area area = RegionArea(region, &found);
  return found ? FillArea(hdc, area, brush) : FALSE;
}

// The frame is what of the region lies within `width` and `height` of its
// edge.
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
  bool found = false;
  Area area = RegionArea(region, &found);
  if (!found) return FALSE;
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The inside is the region shrunk: what stays in it when moved by up to
  // the frame's width and height each way.
  Area inside = area;
  // For a row [0, 10) and width 2, the moved copies are [-2, 8) and [2, 12); what they share with
  // the region is [2, 8), which leaves [0, 2) and [8, 10) as the frame.
  for (LONG dx : {-width, width}) {
    Area moved = area;
    moved.Offset(dx, 0);
    inside = Area::Combine(inside, moved, RGN_AND);
  }
  for (LONG dy : {-height, height}) {
    Area moved = area;
    moved.Offset(0, dy);
    inside = Area::Combine(inside, moved, RGN_AND);
  }
  return FillArea(hdc, Area::Combine(area, inside, RGN_DIFF), brush);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  auto& st = S();
  std::lock_guard hold(st.lock);
  Dc* dc = DcFrom(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  // A null region removes the clip region; an empty one is kept and lets nothing through.
  if (!region) {
    dc->clip_area.reset();
    return SIMPLEREGION;
  }
  RegionObj* r = RegionFrom(region);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  // The context keeps a copy: the region may be changed or deleted after.
  dc->clip_area = std::make_shared<const Area>(r->area);
  return r->area.Complexity();
}

int GetClipBox(HDC hdc, RECT* box) {
  if (!box) return ERROR;
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    // Asked for reading, so that the bitmap is not stamped as drawn on and the screen composed
    // again for a mere question.
    Target t = TargetOf(dc, false);
    RECT r = t.bounds;
    int kind = IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION;
    if (t.mask) {
      // The mask may reach beyond the bounds, so the two are cut together before the box and the
      // kind are taken.
      Area within = Area::Combine(*t.mask, Area::Of(r), RGN_AND);
      r = within.Box();
      kind = within.Complexity();
    }
    // In logical terms of the context.
    OffsetRect(&r, -dc.origin.x, -dc.origin.y);
    *box = kind == NULLREGION ? RECT{0, 0, 0, 0} : r;
    return kind;
  });
}
