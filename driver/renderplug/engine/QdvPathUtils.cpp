#include "QdvPathUtils.h"

#include <cstring>

void QdvComposeMatrix(float* out, const float* f, const float* s) {
  float m[6];
  m[0] = s[0] * f[0] + s[2] * f[1];
  m[1] = s[1] * f[0] + s[3] * f[1];
  m[2] = f[2] * s[0] + f[3] * s[2];
  m[3] = f[2] * s[1] + f[3] * s[3];
  m[4] = f[4] * s[0] + f[5] * s[2] + s[4];
  m[5] = f[4] * s[1] + f[5] * s[3] + s[5];
  std::memcpy(out, m, sizeof m);
}

bool QdvIsRectangleRecord(const PATHDATA& r) {
  if (!(r.flags & PD_CLOSEFIGURE) || (r.flags & PD_BEZIERS) || r.count != 4 || !r.pptfx) return false;
  const POINTFIX* p = r.pptfx;
  return p[1].y == p[0].y && p[2].x == p[1].x && p[3].y == p[2].y && p[0].x == p[3].x;
}

namespace {

bool CustomStyle(const LINEATTRS* line) { return line && line->cstyle && line->pstyle; }

// The first record of the path and whether more follow.
bool FirstRecord(PATHOBJ* path, PATHDATA* first, bool* more) {
  PATHOBJ_vEnumStart(path);
  *more = PATHOBJ_bEnum(path, first) != FALSE;
  return first->count > 0;
}

}  // namespace

int QdvClassifyPath(PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* xform, int paint_kind) {
  const bool stroke = paint_kind != 2;
  if (path->fl & PO_ELLIPSE) {
    if (!stroke) return kQdvPathEllipse;
    if (!CustomStyle(line) && line && !(line->fl & LA_GEOMETRIC)) return kQdvPathEllipse;
  }
  PATHDATA first{};
  bool more = false;
  if (!FirstRecord(path, &first, &more) || !QdvIsRectangleRecord(first)) return kQdvPathGeneral;
  if (stroke) {
    if (CustomStyle(line)) return kQdvPathGeneral;
    if (line && (line->fl & LA_GEOMETRIC)) {
      XFORML m{};
      if (!xform || XFORMOBJ_iGetXform(xform, &m) != GX_IDENTITY) return kQdvPathGeneral;
    }
  }
  return more ? kQdvPathGeneral : kQdvPathRectangle;
}

int QdvNeedsRectClip(PATHOBJ* path, CLIPOBJ* clip, const RECTL& b) {
  if (!clip || clip->iDComplexity != DC_RECT) return 0;
  const RECTL& c = clip->rclBounds;
  if (b.left >= c.left && b.top >= c.top && b.right <= c.right && b.bottom <= c.bottom) return 0;
  if (!path) return 1;
  PATHDATA first{};
  bool more = false;
  return FirstRecord(path, &first, &more) && !more && QdvIsRectangleRecord(first) ? 1 : 0;
}
