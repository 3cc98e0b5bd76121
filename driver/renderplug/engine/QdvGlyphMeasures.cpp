/*
 * Turns what GDI reports about a font and its transform into the numbers needed to download
 * glyphs: a placement matrix, byte sizes, an outline as flags and points, and a height in points.
 * Apart from QdvIntHypot, which returns a length, the functions return 1 on success and 0 on
 * failure, and set sizes, counts, matrix and height only on success. Outlines take two passes:
 * QdvGlyphOutlineBytes counts through QdvGlyphOutline without arrays, and a second call with
 * arrays of that size fills them.
 */
#include "QdvGlyphMeasures.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

#include "QdvJob.h"
#include "pal/screen_gdi.h"

DWORD QdvIntHypot(LONG a, LONG b) {
  // Negating in unsigned 64-bit arithmetic gives the lowest LONG its true magnitude of 2^31, which
  // a LONG cannot hold.
  const uint64_t x = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
  const uint64_t y = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  if (x == 0) return static_cast<DWORD>(y);
  if (y == 0) return static_cast<DWORD>(x);
  // At most 2^63: exact in 64 bits. The floating square root lands within
  // one of the answer; the two corrections make it exact without a loop
  // over the magnitude.
  const uint64_t sum = x * x + y * y;
  // For (1, 1) the sum is 2 and the root truncates to 1; the first correction raises it to 2, and
  // the lowering tests leave it there.
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(sum)));
  if (r * r < sum) ++r;
  if (r * r < sum) ++r;
  if (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  if (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  return static_cast<DWORD>(r);
}

// An untransformed font of 2048 units per em gives 2048, 0, 0, -2048, 0, 0. The transform's
// translation is not carried over.
int QdvGlyphMatrix(float matrix[6], FONTOBJ* font, XFORMOBJ* transform) {
  if (!matrix || !font || !transform) return 0;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  XFORML x{};
  if (!ifi || XFORMOBJ_iGetXform(transform, &x) == static_cast<ULONG>(DDI_ERROR)) return 0;
  const float u = ifi->fwdUnitsPerEm;
  // 0 - v rather than -v: an unturned font sends 0, not -0.
  const float m[6] = {u * x.eM11, u * x.eM12, 0.0f - u * x.eM21, 0.0f - u * x.eM22, 0, 0};
  std::copy(m, m + 6, matrix);
  return 1;
}

int QdvGlyphBitmapBytes(FONTOBJ* font, HGLYPH glyph, DWORD* size) {
  if (!font || !size) return 0;
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, reinterpret_cast<PVOID*>(&data)) != 1 || !data ||
      !data->gdf.pgb)
    return 0;
  const SIZEL s = data->gdf.pgb->sizlBitmap;
  // A negative size would turn into a huge unsigned number in the next step.
  if (s.cx < 0 || s.cy < 0) return 0;
  // Rows are padded to whole bytes at one bit per pixel. A 10 x 10 glyph takes 2 * 10 + 21 = 41,
  // cut to 40 by the rounding below.
  const uint64_t bytes = (static_cast<uint64_t>(s.cx) + 7) / 8 * static_cast<uint64_t>(s.cy) + 21;
  if (bytes > 0xFFFFFFFFu) return 0;
  *size = static_cast<DWORD>(bytes) & ~3u;
  return 1;
}

int QdvGlyphOutline(FONTOBJ* font, DWORD* flag_count, BYTE* flags, DWORD* point_count, POINTFIX* points,
                    HGLYPH glyph, bool old_system) {
  if (!font || !flag_count || !point_count) return 0;
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &glyph, reinterpret_cast<PVOID*>(&data)) != 1 || !data) return 0;
  PATHOBJ* path = data->gdf.ppo;
  if (!path) return 0;
  DWORD n = 0, p = 0;
  // Both helpers count even without an array and do not check its room, so a filling call needs
  // arrays sized by a counting call with the same glyph and old_system.
  auto flag = [&](BYTE f) {
    if (flags) flags[n] = f;
    ++n;
  };
  auto point = [&](const POINTFIX& pt) {
    if (points) points[p] = pt;
    ++p;
  };
  if (old_system && (font->flFontType & 0x2000)) {
    RECTFX bounds{};
    PATHOBJ_vGetBounds(path, &bounds);
    // Two figures of one point each, moved to and closed at once, carry the corners of the bounds
    // ahead of the outline.
    flag(1), flag(5), flag(1), flag(5);
    point(POINTFIX{bounds.xLeft, bounds.yTop});
    point(POINTFIX{bounds.xRight, bounds.yBottom});
  }
  PATHOBJ_vEnumStart(path);
  for (bool more = true; more;) {
    PATHDATA record{};
    // The result tells whether more records follow; the one just delivered must still be handled,
    // even when it is the last.
    more = PATHOBJ_bEnum(path, &record);
    if (!record.count) continue;
    ULONG i = 0;
    // A subpath may span several records, so a record without this flag continues from the last
    // point and its first point is not a move.
    if (record.flags & PD_BEGINSUBPATH) {
      flag(kQdvOutlineMove);
      point(record.pptfx[0]);
      i = 1;
    }
    if (record.flags & PD_BEZIERS) {
      // Seven points that begin a subpath leave 6, two curves. On failure the counts stay unset,
      // though given arrays may be partly filled.
      if ((record.count - i) % 3 != 0) return 0;
      for (; i < record.count; i += 3) {
        flag(kQdvOutlineBezier);
        point(record.pptfx[i]), point(record.pptfx[i + 1]), point(record.pptfx[i + 2]);
      }
    } else {
      for (; i < record.count; ++i) {
        flag(kQdvOutlineLine);
        point(record.pptfx[i]);
      }
    }
    if ((record.flags & PD_ENDSUBPATH) && (record.flags & PD_CLOSEFIGURE)) flag(kQdvOutlineClose);
  }
  flag(kQdvOutlineEnd);
  *flag_count = n;
  *point_count = p;
  return 1;
}

int QdvGlyphOutlineBytes(QdvContext* context, FONTOBJ* font, HGLYPH glyph, bool short_form, DWORD* size,
                         DWORD* flag_count, DWORD* point_count) {
  if (!context || !size || !flag_count || !point_count) return 0;
  const QdvJobRecord* r = QdvJob(context);
  // A later filling call must pass the same value, or its counts will differ from these.
  const bool old_system = !QdvIsXpOrLater();
  DWORD n = 0, p = 0;
  if (!QdvGlyphOutline(font, &n, nullptr, &p, nullptr, glyph, old_system)) return 0;
  uint64_t bytes;
  // Flags take half a byte each, points 4 or 8 bytes. A closed triangle has 5 flags and 3 points:
  // the short form gives 3 + 12 + 11 = 26, rounded down to 24.
  if (short_form)
    bytes = (n + 1ull) / 2 + 4ull * p + 11;
  else if (r->item1343)
    bytes = 8ull * p + (n + 5ull) / 2 + 27;
  else
    bytes = 8ull * p + (n + 1ull) / 2 + 11;
  bytes &= ~3ull;
  if (bytes > 0xFFFFFF) return 0;
  *size = static_cast<DWORD>(bytes);
  *flag_count = n;
  *point_count = p;
  return 1;
}

int QdvFontHeightPoints(QdvContext* context, FONTOBJ* font, DWORD* height, XFORMOBJ* transform) {
  if (!context || !font || !height || !transform) return 0;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi) return 0;
  // Transforming an upright vector one em long and taking its length gives the same height for a
  // rotated font.
  POINTL em{0, ifi->fwdUnitsPerEm};
  POINTFIX v{};
  if (!XFORMOBJ_bApplyXform(transform, XF_LTOFX, 1, &em, &v)) return 0;
  const ULONGLONG resolution = QdvGetItemValue(context, 21, 2, 2);
  if (resolution == kQdvNoValue || (resolution & 0xFFFF) == 0) return 0;
  // The vector is in 28.4 fixed point, hence the division by 16 below: a length of 1600 is 100
  // pixels, which at 600 per inch makes 100 * 72 / 600 = 12 points.
  const DWORD length = QdvIntHypot(v.x, v.y);
  *height = static_cast<DWORD>(MulDiv(static_cast<int>(length / 16), 72, static_cast<int>(resolution & 0xFFFF)));
  return 1;
}
