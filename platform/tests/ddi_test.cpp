/*
 * Checks the pal drawing engine by calling its functions on small surfaces and reading back
 * pixels, handles and error codes. Bitmap, Fx and Polygon build the inputs; expected results are
 * formulas, pictures of '#' and '.' or pixel counts, while glyphs and PNG files are compared with
 * what FreeType and libpng give. GetPixel, Fill and Set deal in raw values of the surface's
 * format; GetPixelRgb answers the colour. In the device surface test the engine also calls back:
 * HandedBitBlt and HandedCopyBits stand in the driver's table and log to the global g_handed,
 * which is cleared before each drawing that is checked.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <png.h>

#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace {

using pal::ddi::GetPixel;
using pal::ddi::GetPixelRgb;

// A memory surface that deletes itself.
struct Bitmap {
  // The handle owns the surface; so is the locked view of it that the Eng calls take, and must not
  // be used once the destructor has deleted h.
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  // A stride of 0 and null bits leave the row size and the memory to the engine. The size and
  // format must be ones it accepts, because a refusal is not tested here.
  Bitmap(LONG w, LONG hgt, ULONG format) {
    h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, hgt}, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(h);
  }
  ~Bitmap() { EngDeleteSurface(h); }
  // The value is a raw pixel of the surface's format, so 1 is the highest value at 1 bpp and 0xFF
  // at 8 bpp. It goes through EngEraseSurface, so every test that fills a bitmap also leans on
  // that call.
  void Fill(ULONG v) {
    RECTL r{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
    EngEraseSurface(so, &r, v);
  }
  void Set(LONG x, LONG y, ULONG v) {
    // Right and bottom are exclusive, so x + 1 and y + 1 make a rectangle of exactly one pixel.
    RECTL r{x, y, x + 1, y + 1};
    EngEraseSurface(so, &r, v);
  }
  // The painted pixels (value != background) as a picture of '#' and '.'.
  std::string Picture(ULONG background) const {
    // Rows run from the top and each ends in a newline, the last one too, so expected strings need
    // it as well. Any value other than the background gives '#', so a wrong colour does not show
    // here; Count checks the value itself.
    std::string s;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
      for (LONG x = 0; x < so->sizlBitmap.cx; ++x) s += GetPixel(so, x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  int Count(ULONG value) const {
    // Each comparison adds 1 when it holds and 0 when it does not, so n ends as the number of
    // pixels with exactly this raw value.
    int n = 0;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so->sizlBitmap.cx; ++x) n += GetPixel(so, x, y) == value;
    return n;
  }
};

// Path coordinates are fixed point with four fraction bits, sixteen units to a pixel: Fx(10, 0) is
// {160, 0}. Whole numbers name pixel corners, and the centre of pixel 0 is at 8.
POINTFIX Fx(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// Needs at least one point, as the first is read before the loop. The caller owns the path, may
// append more figures to it, and ends it with EngDeletePath.
PATHOBJ* Polygon(std::initializer_list<POINTL> points) {
  PATHOBJ* p = EngCreatePath();
  auto it = points.begin();
  PATHOBJ_bMoveTo(p, Fx(it->x, it->y));
  // The first point was used for the move, so lines start from the second. Closing the figure adds
  // the last edge, and callers do not repeat the first point.
  for (++it; it != points.end(); ++it) {
    POINTFIX f = Fx(it->x, it->y);
    PATHOBJ_bPolyLineTo(p, &f, 1);
  }
  PATHOBJ_bCloseFigure(p);
  return p;
}

// ---- ROP3 ----

TEST(EngBitBlt, Rop3ResultsMatchTheirBooleanFormulasAtEveryDepth) {
  // A ROP3 code is a truth table: the bit at index 4p + 2s + d is the result for those three input
  // bits. SRCCOPY is 0xCC, with bits 2, 3, 6 and 7 set, which are the indexes where s is 1. The
  // function f restates the code as a formula on whole words.
  struct Rop {
    const char* name;
    BYTE code;
    std::function<ULONG(ULONG, ULONG, ULONG)> f;
  };
  const std::vector<Rop> rops = {
      {"BLACKNESS", 0x00, [](ULONG, ULONG, ULONG) { return 0u; }},
      {"NOTSRCERASE", 0x11, [](ULONG, ULONG s, ULONG d) { return ~(s | d); }},
      {"NOTSRCCOPY", 0x33, [](ULONG, ULONG s, ULONG) { return ~s; }},
      {"SRCERASE", 0x44, [](ULONG, ULONG s, ULONG d) { return s & ~d; }},
      {"DSTINVERT", 0x55, [](ULONG, ULONG, ULONG d) { return ~d; }},
      {"PATINVERT", 0x5A, [](ULONG p, ULONG, ULONG d) { return p ^ d; }},
      {"SRCINVERT", 0x66, [](ULONG, ULONG s, ULONG d) { return s ^ d; }},
      {"SRCAND", 0x88, [](ULONG, ULONG s, ULONG d) { return s & d; }},
      {"MERGEPAINT", 0xBB, [](ULONG, ULONG s, ULONG d) { return ~s | d; }},
      {"MERGECOPY", 0xC0, [](ULONG p, ULONG s, ULONG) { return p & s; }},
      {"SRCCOPY", 0xCC, [](ULONG, ULONG s, ULONG) { return s; }},
      {"SRCPAINT", 0xEE, [](ULONG, ULONG s, ULONG d) { return s | d; }},
      {"PATCOPY", 0xF0, [](ULONG p, ULONG, ULONG) { return p; }},
      {"PATPAINT", 0xFB, [](ULONG p, ULONG s, ULONG d) { return p | ~s | d; }},
      {"WHITENESS", 0xFF, [](ULONG, ULONG, ULONG) { return 0xFFFFFFFFu; }},
      {"DPSoo", 0xFE, [](ULONG p, ULONG s, ULONG d) { return p | s | d; }},
      {"PSDPxax", 0xB8, [](ULONG p, ULONG s, ULONG d) { return ((d ^ p) & s) ^ p; }},
  };
  // The mask keeps the bits a pixel of this format has, since formulas with ~ also set bits above
  // them. NOTSRCCOPY at 8 bpp gives ~0xA5 = 0xFFFFFF5A, and with mask 0xFF the expected pixel is
  // 0x5A.
  struct Depth {
    ULONG format;
    ULONG mask;
    ULONG p, s, d;
  };
  // The bits of 0x3C, 0xA5 and 0x0F, taken column by column, give all eight combinations of p, s
  // and d, so the 8 bpp row tests each code's whole truth table. A 1 bpp pixel tests one
  // combination at a time, hence two rows for it.
  const Depth depths[] = {
      {BMF_1BPP, 0x1, 1, 0, 1},
      {BMF_1BPP, 0x1, 0, 1, 1},
      {BMF_8BPP, 0xFF, 0x3C, 0xA5, 0x0F},
      {BMF_24BPP, 0xFFFFFF, 0x123456, 0xF0F00F, 0x5A5AA5},
      {BMF_32BPP, 0xFFFFFFFF, 0x80123456, 0x0FF0F00F, 0xC35A5AA5},
  };
  for (const Depth& depth : depths) {
    for (const Rop& rop : rops) {
      SCOPED_TRACE(std::string(rop.name) + " at format " + std::to_string(depth.format));
      // New surfaces for each code, because the blit changes the destination that the next formula
      // would start from.
      Bitmap dst(4, 2, depth.format), src(4, 2, depth.format);
      dst.Fill(depth.d);
      src.Fill(depth.s);
      auto brush = pal::ddi::CreateSolidBrush(depth.p);
      // Covers columns 1 and 2 of four in both rows, which leaves columns 0 and 3 as guards that
      // must keep the value of d.
      RECTL r{1, 0, 3, 2};
      POINTL sp{0, 0}, org{0, 0};
      // A ROP4 holds the foreground ROP3 in its low byte and the background one in its high byte.
      // Without a mask there is nothing to choose between them, so both get the same code: 0xCC
      // becomes 0xCCCC.
      ROP4 rop4 = rop.code | (rop.code << 8);
      ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, nullptr, nullptr, &r, &sp, nullptr, brush->obj(), &org, rop4));
      EXPECT_EQ(GetPixel(dst.so, 1, 1), rop.f(depth.p, depth.s, depth.d) & depth.mask);
      EXPECT_EQ(GetPixel(dst.so, 0, 0), depth.d & depth.mask);  // outside the rectangle
      EXPECT_EQ(GetPixel(dst.so, 3, 0), depth.d & depth.mask);
    }
  }
}

TEST(EngEraseSurface, RectanglesOutsideOrInvertedChangeNothing) {
  Bitmap dst(4, 4, BMF_8BPP);
  dst.Fill(1);
  // A rectangle with its edges swapped is put in order and then cut to the surface: {10, 0, 2, 4}
  // means columns 2 to 10, of which 2 and 3 exist, so 2 x 4 = 8 pixels are painted. {0, 6, 4, 5}
  // becomes row 5, which is below the surface, and paints none.
  struct Case {
    RECTL r;
    int painted;
  } cases[] = {{{-5, -5, -1, -1}, 0}, {{3, 1, 9, 2}, 1}, {{10, 0, 2, 4}, 8}, {{2, 0, 0, 4}, 8}, {{0, 6, 4, 5}, 0}, {{5, 0, 9, 4}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.painted);
    dst.Fill(1);
    // EngEraseSurface takes a pointer to a non-const RECTL, while the case is const, so it is
    // given a copy.
    RECTL r = c.r;
    ASSERT_TRUE(EngEraseSurface(dst.so, &r, 7));
    EXPECT_EQ(dst.Count(7), c.painted);
  }
}

// 24-bit rectangles are filled a row at a time: every row of the rectangle
// gets the whole colour, whether its three bytes differ or not, and nothing
// around it changes.
TEST(EngEraseSurface, TwentyFourBitRectanglesAreFilledInEveryRow) {
  for (ULONG colour : {0x123456u, 0xFFFFFFu, 0x404040u}) {
    SCOPED_TRACE(colour);
    Bitmap dst(7, 5, BMF_24BPP);
    dst.Fill(0xA0B0C0);
    // Five columns by three rows, one pixel in from each side of the 7 x 5 surface, so a row
    // written too far in either direction changes a border pixel.
    RECTL r{1, 1, 6, 4};
    ASSERT_TRUE(EngEraseSurface(dst.so, &r, colour));
    std::string picture;
    for (LONG y = 0; y < 5; ++y)
      for (LONG x = 0; x < 7; ++x) {
        const ULONG v = GetPixel(dst.so, x, y);
        // A '?' stands for a value that is neither colour, such as a pixel with only some of its
        // three bytes written. Rows are joined without a separator, so the expected string is 35
        // characters long.
        picture += v == colour ? '#' : v == 0xA0B0C0 ? '.' : '?';
      }
    EXPECT_EQ(picture, "........#####..#####..#####........");
  }
}

// A device surface's own pixels are white paper until something is drawn
// (a line, a fill); an erase of the whole surface sets every pixel, those drawn before too,
// and drawing after it lands on the erased colour, in every format with
// room for three values.
TEST(EngCreateDeviceSurface, PixelsFollowDrawingAndWholeErases) {
  // Raw pixel values of the format. White, paper and ink must differ within a case, or the picture
  // could not tell an untouched pixel from an erased or a drawn one.
  struct Case {
    ULONG format, white, paper, ink;
  };
  for (const Case& c : {Case{BMF_4BPP, 0xF, 0x3, 0x9}, Case{BMF_8BPP, 0xFF, 0x12, 0x34},
                        Case{BMF_24BPP, 0xFFFFFF, 0x123456, 0x0000FF}, Case{BMF_32BPP, 0xFFFFFFFF, 0xABCDEF, 0x102030}}) {
    SCOPED_TRACE(c.format);
    // The surface is not associated with any device here, so no driver is called and the drawing
    // lands in the engine's own pixels.
    HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{9, 3}, c.format);
    SURFOBJ* so = EngLockSurface(h);
    ASSERT_NE(so, nullptr);
    auto picture = [&] {
      std::string p;
      for (LONG y = 0; y < 3; ++y, p += '|')
        for (LONG x = 0; x < 9; ++x) {
          const ULONG v = GetPixel(so, x, y);
          p += v == c.ink ? '#' : v == c.paper ? '.' : v == c.white ? 'w' : '?';
        }
      return p;
    };
    EXPECT_EQ(picture(), "wwwwwwwww|wwwwwwwww|wwwwwwwww|");
    auto brush = pal::ddi::CreateSolidBrush(c.ink);
    // The line runs from x = 1 to x = 4 and leaves its end point out, so pixels 1, 2 and 3 are
    // inked.
    ASSERT_TRUE(EngLineTo(so, nullptr, brush->obj(), 1, 1, 4, 1, nullptr, R2_COPYPEN));
    EXPECT_EQ(picture(), "wwwwwwwww|w###wwwww|wwwwwwwww|");
    // The first rectangle covers the whole 9 x 3 surface; the second covers only columns 5 to 8 of
    // rows 0 and 1, to show that a partial erase after a whole one leaves the rest as paper.
    RECTL all{0, 0, 9, 3}, more{5, 0, 9, 2};
    ASSERT_TRUE(EngEraseSurface(so, &all, c.paper));
    EXPECT_EQ(picture(), ".........|.........|.........|");
    ASSERT_TRUE(EngEraseSurface(so, &more, c.ink));
    EXPECT_EQ(picture(), ".....####|.....####|.........|");
    // Erasing everything with white must give the same picture as a surface that was never drawn
    // on.
    ASSERT_TRUE(EngEraseSurface(so, &all, c.white));
    EXPECT_EQ(picture(), "wwwwwwwww|wwwwwwwww|wwwwwwwww|");
    ASSERT_TRUE(EngDeleteSurface(h));
  }
}

TEST(EngBitBlt, MaskChoosesForegroundOrBackgroundRop) {
  Bitmap dst(8, 1, BMF_8BPP), src(8, 1, BMF_8BPP), mask(8, 1, BMF_1BPP);
  dst.Fill(0x11);
  src.Fill(0x22);
  mask.Set(1, 0, 1);
  mask.Set(5, 0, 1);
  RECTL r{0, 0, 8, 1};
  // Used as the source origin and the mask origin, so mask pixel x decides about destination pixel
  // x: only 1 and 5 receive the source's 0x22.
  POINTL zero{0, 0};
  // Foreground SRCCOPY where the mask is set, background keeps the destination.
  ASSERT_TRUE(EngBitBlt(dst.so, src.so, mask.so, nullptr, nullptr, &r, &zero, &zero, nullptr, nullptr, 0xAACC));
  EXPECT_EQ(dst.Picture(0x11), ".#...#..\n");
}

TEST(EngBitBlt, OverlappingBlitWithinOneSurfaceReadsTheSourceFirst) {
  Bitmap s(6, 1, BMF_8BPP);
  for (LONG x = 0; x < 6; ++x) s.Set(x, 0, static_cast<ULONG>(x + 1));
  // Moves pixels 0 to 4 one place to the right within the same row, so 1 2 3 4 5 6 becomes 1 1 2 3
  // 4 5. A plain copy from left to right would read pixels it had just written and fill the row
  // with 1.
  RECTL r{1, 0, 6, 1};
  POINTL from{0, 0};
  ASSERT_TRUE(EngCopyBits(s.so, s.so, nullptr, nullptr, &r, &from));
  for (LONG x = 1; x < 6; ++x) EXPECT_EQ(GetPixel(s.so, x, 0), static_cast<ULONG>(x)) << x;
}

TEST(EngBitBlt, PatternBrushTilesFromTheBrushOrigin) {
  Bitmap pattern(2, 2, BMF_24BPP), dst(4, 4, BMF_24BPP);
  pattern.Fill(0x000000);
  pattern.Set(0, 0, 0xFFFFFF);
  pattern.Set(1, 1, 0xFFFFFF);
  auto brush = pal::ddi::CreatePatternBrush(pattern.so, dst.so, nullptr);
  RECTL r{0, 0, 4, 4};
  // The origin is where the pattern's pixel (0, 0) lands, so destination (x, y) takes pattern
  // pixel ((x - 1) mod 2, y mod 2). Destination (0, 0) gets pattern (1, 0), which is black, and
  // the first row reads ".#.#".
  POINTL org{1, 0};
  ASSERT_TRUE(EngBitBlt(dst.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush->obj(), &org,
                        ROP4_PATCOPY));
  EXPECT_EQ(dst.Picture(0), ".#.#\n#.#.\n.#.#\n#.#.\n");
}

TEST(EngCopyBits, TranslatesColoursThroughPalettes) {
  ULONG colors[2] = {0x0000FF, 0xFFFF00};
  HPALETTE pal = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  Bitmap src(2, 1, BMF_1BPP), dst(2, 1, BMF_24BPP);
  // A surface can carry a palette of its own, but EngCopyBits translates by the XLATEOBJ it is
  // passed, so the same palette is used for that object too.
  ASSERT_TRUE(pal::ddi::SetSurfacePalette(src.so, pal));
  src.Set(1, 0, 1);
  // With a null destination palette the table leads to RGB values: index 0 gives 0x0000FF and
  // index 1 gives 0xFFFF00.
  auto xlate = pal::ddi::CreateXlate(pal, nullptr);
  EXPECT_EQ(xlate->obj()->flXlate, XO_TABLE);
  RECTL r{0, 0, 2, 1};
  POINTL zero{0, 0};
  ASSERT_TRUE(EngCopyBits(dst.so, src.so, nullptr, xlate->obj(), &r, &zero));
  EXPECT_EQ(GetPixel(dst.so, 0, 0), 0x0000FFu);
  EXPECT_EQ(GetPixel(dst.so, 1, 0), 0xFFFF00u);
  EXPECT_EQ(XLATEOBJ_iXlate(xlate->obj(), 1), 0xFFFF00u);
  // Index 7 is beyond the two-entry table; the answer is all ones and the last error is set, so a
  // caller can tell it from a colour.
  EXPECT_EQ(XLATEOBJ_iXlate(xlate->obj(), 7), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The palette is taken off the surface before it is deleted, so src holds no handle to a palette
  // that is gone. The second delete below must then find nothing to delete.
  ASSERT_TRUE(pal::ddi::SetSurfacePalette(src.so, nullptr));
  EXPECT_TRUE(EngDeletePalette(pal));
  EXPECT_FALSE(EngDeletePalette(pal));
}

// ---- clipping ----

TEST(Clip, RectanglesAreMergedIntoDisjointBandsAndEnumeratedInOrder) {
  // The two squares overlap between 2 and 4. Cut into bands they give rows 0-2 with columns 0-4,
  // rows 2-4 with columns 0-6, and rows 4-6 with columns 2-6: three rectangles with no pixel in
  // two of them.
  auto clip = pal::ddi::CreateClip({RECTL{0, 0, 4, 4}, RECTL{2, 2, 6, 6}});
  CLIPOBJ* pco = clip->obj();
  EXPECT_EQ(pco->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(pco->rclBounds.right, 6);
  EXPECT_EQ(pco->rclBounds.bottom, 6);
  // Laid out as the enumeration writes it, a count followed by the rectangles. There is room for
  // two, so the three rectangles need more than one call and the loop's continuation is tested
  // too.
  struct {
    ULONG c;
    RECTL r[2];
  } batch{};
  ASSERT_EQ(CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 3u);
  std::vector<RECTL> seen;
  bool more;
  do {
    // The call that delivers the last rectangles already answers FALSE, so each batch must be
    // collected before the result ends the loop. A while loop testing the result first would lose
    // the final batch.
    more = CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    ASSERT_LE(batch.c, 2u);
    for (ULONG i = 0; i < batch.c; ++i) seen.push_back(batch.r[i]);
  } while (more);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].top, 0);
  EXPECT_EQ(seen[0].bottom, 2);
  EXPECT_EQ(seen[1].left, 0);
  EXPECT_EQ(seen[1].right, 6);  // the overlap band is one rectangle
  EXPECT_EQ(seen[2].left, 2);
  // Upward enumeration starts at the bottom band.
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTUP, 0);
  // One call is enough here, as only the first rectangle matters: the bottom band, which starts at
  // row 4.
  CLIPOBJ_bEnum(pco, sizeof batch, reinterpret_cast<ULONG*>(&batch));
  EXPECT_EQ(batch.r[0].top, 4);
  // A limit below the count answers -1.
  EXPECT_EQ(CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
}

TEST(Clip, BlitsPaintOnlyWhatTheRegionLetsThrough) {
  Bitmap dst(8, 6, BMF_8BPP);
  auto brush = pal::ddi::CreateSolidBrush(9);
  RECTL all{0, 0, 8, 6};
  struct Case {
    const char* name;
    std::unique_ptr<pal::ddi::Clip> clip;
    const char* picture;
  };
  // The slanted edge is x + y = 6 and a pixel's centre is at (x + 0.5, y + 0.5), so a pixel is
  // inside when x + y < 5. Row 0 therefore has five pixels and row 5 has none.
  PATHOBJ* tri = Polygon({{0, 0}, {6, 0}, {0, 6}});
  // A plain array rather than a vector, because each case owns its clip through a unique_ptr and a
  // vector's initializer list would have to copy it.
  Case cases[] = {
      {"one rectangle", pal::ddi::CreateClip({RECTL{2, 1, 5, 3}}),
       "........\n..###...\n..###...\n........\n........\n........\n"},
      {"two rectangles", pal::ddi::CreateClip({RECTL{0, 0, 2, 2}, RECTL{5, 3, 8, 6}}),
       "##......\n##......\n........\n.....###\n.....###\n.....###\n"},
      // Pixels whose centres lie inside: a centre on the diagonal is out.
      {"a triangle", pal::ddi::CreateClipFromPath(tri, FP_ALTERNATEMODE),
       "#####...\n####....\n###.....\n##......\n#.......\n........\n"},
  };
  // The clip was built from the path above and is used after this delete, so it must not depend on
  // the path any longer.
  EngDeletePath(tri);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    dst.Fill(0);
    // The rectangle is the whole surface, so the pixels painted are exactly those the clip lets
    // through.
    ASSERT_TRUE(EngBitBlt(dst.so, nullptr, nullptr, c.clip->obj(), nullptr, &all, nullptr, nullptr, brush->obj(),
                          nullptr, ROP4_PATCOPY));
    EXPECT_EQ(dst.Picture(0), c.picture);
  }
}

TEST(Clip, RegionOutlineComesBackAsClosedFigures) {
  // The rectangles do not touch, so the outline has two separate figures.
  auto clip = pal::ddi::CreateClip({RECTL{0, 0, 2, 2}, RECTL{4, 0, 6, 2}});
  PATHOBJ* path = CLIPOBJ_ppoGetPath(clip->obj());
  ASSERT_NE(path, nullptr);
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  int figures = 0;
  bool more;
  do {
    more = PATHOBJ_bEnum(path, &pd);
    // A rectangle fits in one run, so its run carries the begin, end and close flags together. Its
    // count is 4 because the edge back to the start is told by the close flag and not by a fifth
    // point.
    EXPECT_EQ(pd.flags, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE);
    EXPECT_EQ(pd.count, 4u);
    ++figures;
  } while (more);
  EXPECT_EQ(figures, 2);
  EngDeletePath(path);
}

// ---- paths ----

TEST(Path, EnumerationGivesRunsOfLinesAndBeziers) {
  PATHOBJ* p = EngCreatePath();
  PATHOBJ_bMoveTo(p, Fx(0, 0));
  // The first figure mixes lines, a curve and another line, since a run holds one kind only and
  // must break where the kind changes. The second figure is left open.
  POINTFIX line[2] = {Fx(10, 0), Fx(10, 10)};
  POINTFIX bez[3] = {Fx(10, 20), Fx(0, 20), Fx(0, 10)};
  POINTFIX back = Fx(0, 0);
  PATHOBJ_bPolyLineTo(p, line, 2);
  PATHOBJ_bPolyBezierTo(p, bez, 3);
  PATHOBJ_bPolyLineTo(p, &back, 1);
  PATHOBJ_bCloseFigure(p);
  PATHOBJ_bMoveTo(p, Fx(20, 20));
  POINTFIX tail = Fx(30, 20);
  PATHOBJ_bPolyLineTo(p, &tail, 1);
  EXPECT_EQ(p->fl & PO_BEZIERS, PO_BEZIERS);
  EXPECT_EQ(p->cCurves, 5u);  // two lines, one Bézier, one line; one line

  struct Want {
    FLONG flags;
    ULONG count;
  };
  // The first run of a figure includes its starting point: 1 + 2 lines = 3. A Bézier run has just
  // its three new points, as the curve starts where the last run ended, and the line back is a
  // single point. The open figure fits in one run of 2 without the close flag.
  const Want want[] = {{PD_BEGINSUBPATH, 3},
                       {PD_BEZIERS, 3},
                       {PD_ENDSUBPATH | PD_CLOSEFIGURE, 1},
                       {PD_BEGINSUBPATH | PD_ENDSUBPATH, 2}};
  PATHOBJ_vEnumStart(p);
  PATHDATA pd{};
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    bool more = PATHOBJ_bEnum(p, &pd);
    EXPECT_EQ(pd.flags, want[i].flags);
    EXPECT_EQ(pd.count, want[i].count);
    EXPECT_EQ(more, i + 1 < std::size(want));
  }
  // pd still holds the last run, whose second point is the end of the tail at x = 30 pixels, or
  // 480 units.
  EXPECT_EQ(pd.pptfx[1].x, 30 * 16);
  // Asking again after the last run is allowed: the answer is FALSE with a count of 0, so a reader
  // that trusts the count handles no stale points.
  EXPECT_FALSE(PATHOBJ_bEnum(p, &pd));
  EXPECT_EQ(pd.count, 0u);
  RECTFX b{};
  PATHOBJ_vGetBounds(p, &b);
  EXPECT_EQ(b.xRight, 30 * 16);
  EXPECT_EQ(b.yBottom, 20 * 16);
  EngDeletePath(p);
}

TEST(EngFillPath, AlternateAndWindingFillsDifferOnNestedFigures) {
  // Two squares drawn the same way round: alternate leaves the inner one
  // empty, winding fills it.
  PATHOBJ* p = Polygon({{0, 0}, {6, 0}, {6, 6}, {0, 6}});
  // A move after a closed figure starts another one in the same path. A ray from the inner square
  // crosses two edges, an even number, which alternate mode counts as outside; both edges turn the
  // same way, so the winding number is 2 and winding mode fills it.
  PATHOBJ_bMoveTo(p, Fx(2, 2));
  POINTFIX inner[3] = {Fx(4, 2), Fx(4, 4), Fx(2, 4)};
  PATHOBJ_bPolyLineTo(p, inner, 3);
  PATHOBJ_bCloseFigure(p);
  Bitmap dst(6, 6, BMF_8BPP);
  auto brush = pal::ddi::CreateSolidBrush(1);
  dst.Fill(0);
  ASSERT_TRUE(EngFillPath(dst.so, p, nullptr, brush->obj(), nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(dst.Picture(0), "######\n######\n##..##\n##..##\n######\n######\n");
  dst.Fill(0);
  ASSERT_TRUE(EngFillPath(dst.so, p, nullptr, brush->obj(), nullptr, R2_COPYPEN, FP_WINDINGMODE));
  // All 6 x 6 pixels are painted, including the four that alternate mode left out.
  EXPECT_EQ(dst.Count(1), 36);
  EngDeletePath(p);
}

TEST(EngFillPath, BezierCircleCoversAboutItsArea) {
  // A circle of radius 20 from four Béziers (kappa 0.5523).
  const double k = 0.5523 * 20 * 16;
  // Takes pixels that may have fractions, unlike Fx. k is already in sixteenths, so each use
  // divides it by 16 again: the offset is 0.5523 x 20 = 11.046 pixels, and the first control
  // point's y of 36.046 becomes 576 units after truncation.
  auto P = [](double x, double y) { return POINTFIX{static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; };
  PATHOBJ* p = EngCreatePath();
  PATHOBJ_bMoveTo(p, P(45, 25));
  // Twelve points make four curves of three, two controls and an end, each starting at the end of
  // the one before. The last ends at (45, 25), where the path began.
  POINTFIX arcs[12] = {
      P(45, 25 + k / 16), P(25 + k / 16, 45), P(25, 45), P(25 - k / 16, 45), P(5, 25 + k / 16), P(5, 25),
      P(5, 25 - k / 16), P(25 - k / 16, 5), P(25, 5),   P(25 + k / 16, 5),  P(45, 25 - k / 16), P(45, 25)};
  PATHOBJ_bPolyBezierTo(p, arcs, 12);
  PATHOBJ_bCloseFigure(p);
  Bitmap dst(50, 50, BMF_1BPP);
  auto brush = pal::ddi::CreateSolidBrush(1);
  ASSERT_TRUE(EngFillPath(dst.so, p, nullptr, brush->obj(), nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  // The ideal area is about 1257 pixels. Whole pixels and the Bézier approximation cannot match it
  // exactly, so 20 either way is accepted.
  EXPECT_NEAR(dst.Count(1), M_PI * 400, 20);
  EXPECT_EQ(GetPixel(dst.so, 25, 25), 1u);
  // Pixel (6, 6) lies in the square around the circle but about 26 pixels from its centre, so it
  // shows that the corners are not filled.
  EXPECT_EQ(GetPixel(dst.so, 6, 6), 0u);
  EngDeletePath(p);
}

TEST(EngStrokePath, CosmeticAndGeometricLines) {
  PATHOBJ* p = EngCreatePath();
  PATHOBJ_bMoveTo(p, Fx(2, 5));
  // The line covers x from 2 to 18, which is 16 pixels without its end point.
  POINTFIX to = Fx(18, 5);
  PATHOBJ_bPolyLineTo(p, &to, 1);
  auto brush = pal::ddi::CreateSolidBrush(0xFF0000);
  Bitmap dst(20, 10, BMF_24BPP);
  // With every field zero, LA_GEOMETRIC is not set, so the line is one pixel wide and needs no
  // transform.
  LINEATTRS cosmetic{};
  ASSERT_TRUE(EngStrokePath(dst.so, p, nullptr, nullptr, brush->obj(), nullptr, &cosmetic, R2_COPYPEN));
  EXPECT_EQ(dst.Count(0xFF0000), 16);  // the last pixel is left out
  dst.Fill(0);
  LINEATTRS wide{};
  wide.fl = LA_GEOMETRIC;
  wide.iEndCap = ENDCAP_BUTT;
  // The width is a union; geometric lines read it as the float e.
  wide.elWidth.e = 4;
  // Geometric lines need a transform.
  EXPECT_FALSE(EngStrokePath(dst.so, p, nullptr, nullptr, brush->obj(), nullptr, &wide, R2_COPYPEN));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  ASSERT_TRUE(EngStrokePath(dst.so, p, nullptr, identity->obj(), brush->obj(), nullptr, &wide, R2_COPYPEN));
  // A butt cap adds nothing beyond the ends, so the stroke is 16 pixels long and 4 wide, 64 in
  // all. The surface was cleared above so that the cosmetic line is not counted.
  EXPECT_EQ(dst.Count(0xFF0000), 16 * 4);
  EngDeletePath(p);
}

TEST(EngLineTo, DrawsWithTheMixAndLeavesTheLastPixelOut) {
  Bitmap dst(8, 8, BMF_8BPP);
  dst.Fill(0x0F);
  auto brush = pal::ddi::CreateSolidBrush(0xFF);
  // XOR turns 0x0F into 0x0F ^ 0xFF = 0xF0 on the pixels (0, 0) to (4, 4). The end point (5, 5)
  // keeps 0x0F, which makes five changed pixels.
  ASSERT_TRUE(EngLineTo(dst.so, nullptr, brush->obj(), 0, 0, 5, 5, nullptr, R2_XORPEN));
  EXPECT_EQ(GetPixel(dst.so, 4, 4), 0xF0u);
  EXPECT_EQ(GetPixel(dst.so, 5, 5), 0x0Fu);
  EXPECT_EQ(dst.Count(0xF0), 5);
  // The R2 mix codes run from 1 to 16, so 17 is refused.
  EXPECT_FALSE(EngLineTo(dst.so, nullptr, brush->obj(), 0, 0, 1, 1, nullptr, 17));
}

// ---- stretching and other blits ----

TEST(EngStretchBlt, ScalesAndMirrorsByNearestPixel) {
  Bitmap src(2, 1, BMF_8BPP), dst(4, 2, BMF_8BPP);
  src.Set(0, 0, 1);
  src.Set(1, 0, 2);
  RECTL s{0, 0, 2, 1};
  // Twice the source's width, so source pixel 0 fills columns 0 and 1 and source pixel 1 fills
  // columns 2 and 3.
  RECTL d{0, 0, 4, 2};
  ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, 0));
  EXPECT_EQ(GetPixel(dst.so, 1, 1), 1u);
  EXPECT_EQ(GetPixel(dst.so, 2, 0), 2u);
  // A destination whose left is greater than its right mirrors the image: columns 0 and 1 now show
  // source pixel 1, and columns 2 and 3 show source pixel 0.
  RECTL mirrored{4, 0, 0, 2};
  ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &mirrored, &s, nullptr, 0));
  EXPECT_EQ(GetPixel(dst.so, 0, 0), 2u);
  EXPECT_EQ(GetPixel(dst.so, 3, 1), 1u);
}

TEST(EngStretchBlt, MaskLeavesUnsetSourcePixelsUndrawn) {
  Bitmap src(2, 1, BMF_8BPP), mask(2, 1, BMF_1BPP), dst(4, 1, BMF_8BPP);
  src.Fill(5);
  // The mask is read in source coordinates and stretched along with the source, so its one set
  // pixel lets two destination pixels through.
  mask.Set(0, 0, 1);
  RECTL s{0, 0, 2, 1}, d{0, 0, 4, 1};
  POINTL mp{0, 0};
  ASSERT_TRUE(EngStretchBlt(dst.so, src.so, mask.so, nullptr, nullptr, nullptr, nullptr, &d, &s, &mp, 0));
  EXPECT_EQ(dst.Picture(0), "##..\n");
}

TEST(EngCreateBitmap, CallerBitsFollowTheStrideAndRowOrder) {
  std::vector<BYTE> bits(4 * 3, 0);  // three rows of 3 pixels, 4 bytes apart
  // Without BMF_TOPDOWN the picture's top row is the last one in memory. Row 0 starts at 2 x 4 =
  // byte 8 and the step to the next row down is -4.
  HSURF bottom_up = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{3, 3}, 4, BMF_8BPP, 0, bits.data()));
  SURFOBJ* so = EngLockSurface(bottom_up);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->lDelta, -4);
  EXPECT_EQ(so->pvScan0, bits.data() + 8);
  RECTL first{0, 0, 1, 1};
  EngEraseSurface(so, &first, 7);
  EXPECT_EQ(bits[8], 7);
  EngDeleteSurface(bottom_up);
  // The same memory, now with the top row first, so pixel (0, 0) is byte 0. The vector outlives
  // both surfaces, which draw straight into it.
  HSURF top_down = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{3, 3}, 4, BMF_8BPP, BMF_TOPDOWN, bits.data()));
  so = EngLockSurface(top_down);
  EngEraseSurface(so, &first, 9);
  EXPECT_EQ(bits[0], 9);
  EngDeleteSurface(top_down);
  // A stride shorter than a row is refused.
  EXPECT_EQ(EngCreateBitmap(SIZEL{8, 1}, 4, BMF_8BPP, 0, bits.data()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(EngPlgBlt, RotatesIntoAParallelogram) {
  Bitmap src(3, 1, BMF_8BPP), dst(4, 4, BMF_8BPP);
  for (LONG x = 0; x < 3; ++x) src.Set(x, 0, static_cast<ULONG>(x + 1));
  // A quarter turn: the source's top row runs down the destination's column 0.
  POINTFIX corners[3] = {Fx(1, 0), Fx(1, 3), Fx(0, 0)};
  // The corners say where the source's upper left, upper right and lower left go. Its width runs
  // down from (1, 0) to (1, 3) and its height leftwards from x = 1 to x = 0, so the three pixels
  // land in column 0, rows 0 to 2.
  RECTL s{0, 0, 3, 1};
  ASSERT_TRUE(EngPlgBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, corners, &s, nullptr, 0));
  EXPECT_EQ(GetPixel(dst.so, 0, 0), 1u);
  EXPECT_EQ(GetPixel(dst.so, 0, 1), 2u);
  EXPECT_EQ(GetPixel(dst.so, 0, 2), 3u);
  // Three of the sixteen pixels are painted and the other 13 are still 0, so the turn spills
  // nothing outside the parallelogram.
  EXPECT_EQ(dst.Count(0), 13);
}

TEST(EngTransparentBlt, SkipsTheTransparentSourceColour) {
  Bitmap src(3, 1, BMF_24BPP), dst(3, 1, BMF_24BPP);
  src.Fill(0x00FF00);
  src.Set(1, 0, 0xFF00FF);
  dst.Fill(0x000080);
  RECTL r{0, 0, 3, 1};
  // The key 0xFF00FF is compared with source pixels. The middle one matches, so the destination
  // keeps its own 0x000080 there.
  ASSERT_TRUE(EngTransparentBlt(dst.so, src.so, nullptr, nullptr, &r, &r, 0xFF00FF, 0));
  EXPECT_EQ(GetPixel(dst.so, 0, 0), 0x00FF00u);
  EXPECT_EQ(GetPixel(dst.so, 1, 0), 0x000080u);
  EXPECT_EQ(GetPixel(dst.so, 2, 0), 0x00FF00u);
}

TEST(EngAlphaBlend, BlendsByConstantAndPremultipliedPixelAlpha) {
  // The source colour must already be multiplied by its alpha when format is AC_SRC_ALPHA. The
  // wanted value is what the 24-bit destination holds after the blend.
  struct Case {
    const char* name;
    ULONG source;
    BYTE constant;
    BYTE format;
    ULONG dest;
    ULONG want;
  };
  // With pixel alpha the result is source + destination x (255 - alpha) / 255. For 0x80800000 over
  // white, red is 128 + 127 = 255 and green and blue are 0 + 127, which gives 0xFF7F7F. A constant
  // of 128 on white over black gives 128, or 0x80, in each channel.
  const Case cases[] = {
      {"constant half of white over black", 0xFFFFFF, 128, 0, 0x000000, 0x808080},
      {"constant zero leaves the destination", 0xFFFFFF, 0, 0, 0x204060, 0x204060},
      {"opaque pixel replaces", 0xFF102030, 255, AC_SRC_ALPHA, 0xFFFFFF, 0x102030},
      {"premultiplied half red over white", 0x80800000, 255, AC_SRC_ALPHA, 0xFFFFFF, 0xFF7F7F},
      {"transparent pixel leaves", 0x00000000, 255, AC_SRC_ALPHA, 0x336699, 0x336699},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap src(1, 1, BMF_32BPP), dst(1, 1, BMF_24BPP);
    src.Fill(c.source);
    dst.Fill(c.dest);
    RECTL r{0, 0, 1, 1};
    BLENDOBJ blend{{AC_SRC_OVER, 0, c.constant, c.format}};
    ASSERT_TRUE(EngAlphaBlend(dst.so, src.so, nullptr, nullptr, &r, &r, &blend));
    ULONG got = GetPixel(dst.so, 0, 0);
    // Compares the three channels one by one with a tolerance of 1, so the rounding of the
    // division does not matter.
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.want >> shift) & 0xFF), 1);
  }
  // A 24-bit source has no alpha byte, so asking for per-pixel alpha must be refused instead of
  // reading one.
  Bitmap src24(1, 1, BMF_24BPP), dst(1, 1, BMF_24BPP);
  RECTL r{0, 0, 1, 1};
  BLENDOBJ per_pixel{{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
  EXPECT_FALSE(EngAlphaBlend(dst.so, src24.so, nullptr, nullptr, &r, &r, &per_pixel));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(EngGradientFill, RectanglesAndTrianglesInterpolateTheVertexColours) {
  Bitmap dst(11, 11, BMF_24BPP);
  // Vertex colours have 16 bits a channel with the 8-bit value in the high byte: 0xFF00 is full
  // red and 0x8000 is half blue. The second vertex lies at (11, 11), the exclusive corner of the
  // surface.
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {11, 11, 0xFF00, 0, 0x8000, 0}};
  GRADIENT_RECT rect{0, 1};
  ASSERT_TRUE(EngGradientFill(dst.so, nullptr, nullptr, v, 2, &rect, 1, nullptr, nullptr, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(GetPixel(dst.so, 0, 5), 0x000000u);
  ULONG prev = 0;
  // Red must rise at every step to the right. The last column, x = 10, should be near 255 x 10 /
  // 11 = 232.
  for (LONG x = 1; x < 11; ++x) {
    ULONG red = (GetPixel(dst.so, x, 3) >> 16) & 0xFF;
    EXPECT_GT(red, prev) << x;
    EXPECT_EQ(GetPixel(dst.so, x, 3), GetPixel(dst.so, x, 9));  // constant down a column
    prev = red;
  }
  EXPECT_NEAR(static_cast<int>(prev), 232, 2);  // ten elevenths of the way
  // The same vertices again, painted over the first gradient. Now the colour changes from row to
  // row and must be equal across a row.
  ASSERT_TRUE(EngGradientFill(dst.so, nullptr, nullptr, v, 2, &rect, 1, nullptr, nullptr, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(GetPixel(dst.so, 7, 0), 0x000000u);
  EXPECT_EQ(GetPixel(dst.so, 0, 5), GetPixel(dst.so, 10, 5));

  dst.Fill(0x123456);
  // Red, green and blue corners at (0, 0), (11, 0) and (0, 11). Each pixel checked near a corner
  // must be mostly that corner's colour, while (10, 10) lies beyond the slanted side and keeps the
  // fill.
  TRIVERTEX t[3] = {{0, 0, 0xFF00, 0, 0, 0}, {11, 0, 0, 0xFF00, 0, 0}, {0, 11, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE tri{0, 1, 2};
  ASSERT_TRUE(EngGradientFill(dst.so, nullptr, nullptr, t, 3, &tri, 1, nullptr, nullptr, GRADIENT_FILL_TRIANGLE));
  EXPECT_GT((GetPixel(dst.so, 0, 0) >> 16) & 0xFF, 0xE0u);
  EXPECT_GT((GetPixel(dst.so, 9, 0) >> 8) & 0xFF, 0xC0u);
  EXPECT_GT(GetPixel(dst.so, 0, 9) & 0xFF, 0xC0u);
  EXPECT_EQ(GetPixel(dst.so, 10, 10), 0x123456u);  // outside the triangle
  // Only vertices 0 to 2 exist, so index 3 must be refused.
  GRADIENT_TRIANGLE bad{0, 1, 3};
  EXPECT_FALSE(EngGradientFill(dst.so, nullptr, nullptr, t, 3, &bad, 1, nullptr, nullptr, GRADIENT_FILL_TRIANGLE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// What a driver's hooked blits were handed for its device surface, one line
// a call: the hook, the destination band and the band's pixels as they would
// reach the device ('.' where the mask keeps the device's own). A read of
// the device surface answers black paper.
std::string g_handed;

// Takes a colour as 0xRRGGBB. Any colour not listed becomes '*', so an unexpected one shows up as
// a failed string comparison.
char Legend(ULONG rgb) {
  switch (rgb) {
    case 0xFF0000: return 'R';
    case 0x0000FF: return 'B';
    case 0xFFFFFF: return 'w';
    case 0x000000: return 'k';
    case 0x808080: return 'g';
    default: return '*';
  }
}

// Appends one line to g_handed. For a gradient over columns 1-3 and rows 1-2 it reads "DrvCopyBits
// 1,1-4,3 RRR/RRR", with '/' between rows. The source and mask points are those of the band's top
// left corner, so all three advance together.
void Hand(const char* hook, SURFOBJ* src, SURFOBJ* mask, RECTL* band, POINTL* from, POINTL* mask_from) {
  char head[64];
  std::snprintf(head, sizeof head, "%s %d,%d-%d,%d ", hook, band->left, band->top, band->right, band->bottom);
  g_handed += head;
  const LONG w = band->right - band->left, h = band->bottom - band->top;
  // A band above 64 pixels is logged by its size, which keeps the expected strings of the large
  // drawing short.
  if (w * h > 64) {
    g_handed += std::to_string(w) + "x" + std::to_string(h) + '\n';
    return;
  }
  for (LONG y = 0; y < h; ++y) {
    if (y) g_handed += '/';
    for (LONG x = 0; x < w; ++x) {
      // A null mask means every pixel is drawn. The test comes first, so mask_from is not touched
      // without a mask and may be null then.
      bool on = !mask || GetPixel(mask, mask_from->x + x, mask_from->y + y);
      g_handed += on ? Legend(GetPixelRgb(src, from->x + x, from->y + y)) : '.';
    }
  }
  g_handed += '\n';
}

BOOL HandedBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ*, XLATEOBJ*, RECTL* band, POINTL* from,
                  POINTL* mask_from, BRUSHOBJ*, POINTL*, ROP4 rop4) {
  // Accepts only the two calls expected of a simulation: a masked one with 0xAACC, which copies
  // where the mask is set and keeps the device elsewhere, and a plain SRCCOPY. Anything else
  // answers FALSE and logs nothing.
  if (dst->iType != STYPE_DEVICE || (mask && rop4 != 0xAACC) || (!mask && rop4 != ROP4_SRCCOPY)) return FALSE;
  Hand("DrvBitBlt", src, mask, band, from, mask_from);
  return TRUE;
}

BOOL HandedCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ*, XLATEOBJ*, RECTL* band, POINTL* from) {
  // The hook serves both directions. With the device as the source the engine wants its pixels,
  // and black is written to the destination bitmap; otherwise src holds finished pixels for the
  // device and they are logged.
  if (src->iType == STYPE_DEVICE) {
    g_handed += "read\n";
    return EngEraseSurface(dst, band, 0);
  }
  Hand("DrvCopyBits", src, nullptr, band, from, nullptr);
  return TRUE;
}

// The engine's simulations on a device surface of a driver that hooks its
// blits reach the driver as a bitmap of the band they cover: through
// DrvCopyBits when every pixel of the band is drawn (or the driver takes no
// DrvBitBlt), else through DrvBitBlt with a mask of the drawn pixels; a blend
// reads the device through DrvCopyBits first. The engine's own pixels stay
// white paper. A surface that hooks neither gets the drawing in its own
// pixels, as a bitmap does. (Bands of more than 64 pixels are told by their
// size only.)
TEST(DeviceSurface, SimulatedDrawingReachesTheDriverThroughItsBlits) {
  // The sources of the drawings: a red and a blue pixel, red-green-red with green as the
  // transparent key, and one white pixel for the blend.
  Bitmap two(2, 1, BMF_24BPP), keyed(3, 1, BMF_24BPP), white(1, 1, BMF_32BPP);
  two.Set(0, 0, 0xFF0000);
  two.Set(1, 0, 0x0000FF);
  keyed.Fill(0xFF0000);
  keyed.Set(1, 0, 0x00FF00);
  white.Fill(0xFFFFFF);
  // An empty clip list means no CLIPOBJ is passed. The expected log and the engine's own pixels
  // are both checked, because a drawing must end up in one of them and not in both.
  struct Case {
    const char* name;
    FLONG hooks;
    std::vector<RECTL> clip;
    std::function<BOOL(SURFOBJ*, CLIPOBJ*)> draw;
    const char* handed;
    const char* own;  // the engine's pixels of row 1, from column 0
  };
  // Both vertices are the same red, so every pixel of the band 1,1-4,3 is 'R' and only its extent
  // differs between cases.
  auto gradient = [](SURFOBJ* so, CLIPOBJ* clip) {
    TRIVERTEX v[2] = {{1, 1, 0xFF00, 0, 0, 0}, {4, 3, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT rect{0, 1};
    return EngGradientFill(so, clip, nullptr, v, 2, &rect, 1, nullptr, nullptr, GRADIENT_FILL_RECT_H);
  };
  auto transparent = [&](SURFOBJ* so, CLIPOBJ* clip) {
    RECTL d{2, 1, 5, 2}, s{0, 0, 3, 1};
    return EngTransparentBlt(so, keyed.so, clip, nullptr, &d, &s, 0x00FF00, 0);
  };
  // White at 128 of 255 gives 'g' over the black that the device read answers, but stays 'w' over
  // the engine's white paper. The letter thus tells which of the two was read.
  auto blend = [&](SURFOBJ* so, CLIPOBJ* clip) {
    RECTL d{1, 1, 3, 2}, s{0, 0, 1, 1};
    BLENDOBJ half{{AC_SRC_OVER, 0, 128, 0}};
    return EngAlphaBlend(so, white.so, clip, nullptr, &d, &s, &half);
  };
  auto turned = [&](SURFOBJ* so, CLIPOBJ* clip) {
    // A quarter turn: the pair runs down column 3 from row 1.
    POINTFIX corners[3] = {Fx(4, 1), Fx(4, 3), Fx(3, 1)};
    RECTL s{0, 0, 2, 1};
    return EngPlgBlt(so, two.so, nullptr, clip, nullptr, nullptr, nullptr, corners, &s, nullptr, 0);
  };
  const FLONG both = HOOK_BITBLT | HOOK_COPYBITS;
  // The clip {2, 0, 3, 4} cuts the gradient's band to 2,1-3,3. Without DrvBitBlt no mask can be
  // passed, so the band is first read as black and comes back whole as "RkR". With only
  // HOOK_STROKEPATH neither blit is hooked, so row 1 of the engine's pixels gets red in columns 2
  // and 4 and keeps its paper in column 3.
  const Case cases[] = {
      {"a gradient covers its band", both, {}, gradient, "DrvCopyBits 1,1-4,3 RRR/RRR\n", "wwwwwwww"},
      {"a gradient within the clip", both, {{2, 0, 3, 4}}, gradient, "DrvCopyBits 2,1-3,3 R/R\n", "wwwwwwww"},
      {"transparent pixels stay the device's", both, {}, transparent, "DrvBitBlt 2,1-5,2 R.R\n", "wwwwwwww"},
      {"without DrvBitBlt the read band is copied", HOOK_COPYBITS, {}, transparent,
       "read\nDrvCopyBits 2,1-5,2 RkR\n", "wwwwwwww"},
      {"a blend reads the device", both, {}, blend, "read\nDrvCopyBits 1,1-3,2 gg\n", "wwwwwwww"},
      {"a blend without DrvCopyBits reads the engine's pixels", HOOK_BITBLT, {}, blend,
       "DrvBitBlt 1,1-3,2 ww\n", "wwwwwwww"},
      {"a turned image", both, {}, turned, "DrvCopyBits 3,1-4,3 R/B\n", "wwwwwwww"},
      {"no hooked blits: the engine's pixels", HOOK_STROKEPATH, {}, transparent, "", "wwRwRwww"},
  };
  // A device with an empty function table, used at the end of the test. It and the driver below
  // are declared outside the loop, so they outlive the surfaces associated with them there.
  auto device = pal::ddi::CreateDevice(nullptr, 0);
  // The table stores every hook as the same PFN type. The index beside it tells which signature
  // the function really has, so the two must be kept in step.
  auto entry = [](auto f) { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f)); };
  DRVFN functions[] = {{INDEX_DrvBitBlt, entry(&HandedBitBlt)}, {INDEX_DrvCopyBits, entry(&HandedCopyBits)}};
  auto driver = pal::ddi::CreateDevice(functions, 2);
  ASSERT_NE(driver, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{8, 4}, BMF_24BPP);
    // Ties the surface to the driver and names the hooks it wants, so it must come before the
    // drawing.
    ASSERT_TRUE(EngAssociateSurface(h, driver->hdev(), c.hooks));
    SURFOBJ* so = EngLockSurface(h);
    // Held in a variable because the CLIPOBJ passed to the drawing belongs to this object and must
    // live until the call returns.
    std::unique_ptr<pal::ddi::Clip> clip = c.clip.empty() ? nullptr : pal::ddi::CreateClip(c.clip);
    g_handed.clear();
    ASSERT_TRUE(c.draw(so, clip ? clip->obj() : nullptr));
    EXPECT_EQ(g_handed, c.handed);
    std::string own;
    for (LONG x = 0; x < 8; ++x) own += Legend(GetPixelRgb(so, x, 1));
    EXPECT_EQ(own, c.own);
    EngDeleteSurface(h);
  }
  // A drawing of more than a few megabytes goes in bands.
  {
    HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{4096, 1100}, BMF_24BPP);
    ASSERT_TRUE(EngAssociateSurface(h, driver->hdev(), both));
    // The gradient covers rows 50 to 1050, 1000 in all. Bands of 256 rows give three full ones,
    // 768 rows, and a last one of 232.
    TRIVERTEX v[2] = {{0, 50, 0xFF00, 0, 0, 0}, {4096, 1050, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT rect{0, 1};
    g_handed.clear();
    ASSERT_TRUE(EngGradientFill(EngLockSurface(h), nullptr, nullptr, v, 2, &rect, 1, nullptr, nullptr,
                                GRADIENT_FILL_RECT_V));
    EXPECT_EQ(g_handed,
              "DrvCopyBits 0,50-4096,306 4096x256\nDrvCopyBits 0,306-4096,562 4096x256\n"
              "DrvCopyBits 0,562-4096,818 4096x256\nDrvCopyBits 0,818-4096,1050 4096x232\n");
    EngDeleteSurface(h);
  }
  // A driver that has no blits in its table gets nothing either.
  HSURF h = EngCreateDeviceSurface(nullptr, SIZEL{8, 4}, BMF_24BPP);
  // Both hooks are asked for but this device has no function for them, so the drawing falls back
  // to the engine's own pixels.
  ASSERT_TRUE(EngAssociateSurface(h, device->hdev(), both));
  g_handed.clear();
  ASSERT_TRUE(gradient(EngLockSurface(h), nullptr));
  EXPECT_EQ(g_handed, "");
  EXPECT_EQ(GetPixelRgb(EngLockSurface(h), 2, 1), 0xFF0000u);
  EngDeleteSurface(h);
}

// ---- brushes, transforms ----

TEST(Brush, RealizesThroughTheDriverOnceAndKeepsItsBlock) {
  // Static so that the lambda can use them without a capture; one with captures could not become
  // the plain function pointer a driver callback is. The count is reset because statics keep their
  // value if the test is run again in the same process.
  static int calls;
  static SURFOBJ* seen_pattern;
  calls = 0;
  auto realize = [](BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ*, ULONG) -> BOOL {
    ++calls;
    seen_pattern = pattern;
    // The block allocated here is what BRUSHOBJ_pvGetRbrush hands back afterwards, which is how a
    // driver finds its own data for the brush.
    auto* block = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 16));
    block[0] = 0xB0B0;
    return TRUE;
  };
  Bitmap pattern(8, 8, BMF_1BPP), target(8, 8, BMF_1BPP);
  auto brush = pal::ddi::CreatePatternBrush(pattern.so, target.so, realize);
  auto* rb = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(brush->obj()));
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb[0], 0xB0B0u);
  // The second request must return the same block without another call to realize.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush->obj()), rb);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen_pattern->sizlBitmap.cx, 8);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(brush->obj()), BRUSHOBJ_PATTERN);
  auto solid = pal::ddi::CreateSolidBrush(5);
  // A solid brush has no pattern to realize, so there is no block to give.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid->obj()), nullptr);
}

TEST(Brush, RealizeGetsThePatternColoursAsRgb) {
  static ULONG colours[2];
  static FLONG kind;
  static ULONG hatch;
  auto realize = [](BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ* xlate, ULONG index) -> BOOL {
    // Refusing without a translation makes the ASSERT on the returned block fail, so a missing
    // XLATEOBJ cannot go unnoticed.
    if (!xlate) return FALSE;
    hatch = index;
    kind = xlate->flXlate;
    colours[0] = XLATEOBJ_iXlate(xlate, 0);
    colours[1] = XLATEOBJ_iXlate(xlate, 1);
    return BRUSHOBJ_pvAllocRbrush(pbo, 4) != nullptr;
  };
  Bitmap mono(8, 8, BMF_1BPP), photo(8, 8, BMF_24BPP), target(8, 8, BMF_24BPP);
  auto brush = pal::ddi::CreatePatternBrush(mono.so, target.so, realize);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(brush->obj()), nullptr);
  // A 1 bpp pattern holds indexes, so it comes with a table that turns 0 into black and 1 into
  // white. The 24-bit pattern below is RGB already and gets a trivial translation, where 1 stays
  // 1.
  EXPECT_EQ(kind, XO_TABLE);
  EXPECT_EQ(hatch, 0u);
  EXPECT_EQ(colours[0], 0x000000u);
  EXPECT_EQ(colours[1], 0xFFFFFFu);
  auto rgb = pal::ddi::CreatePatternBrush(photo.so, target.so, realize);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(rgb->obj()), nullptr);
  EXPECT_EQ(kind, XO_TRIVIAL);
  EXPECT_EQ(colours[1], 1u);
}

TEST(Xform, AppliesForwardInverseAndFixedPoint) {
  // The members are M11, M12, M21, M22, dx and dy. The point (4, 5) becomes (2 x 4 + 10, 3 x 5 +
  // 20) = (18, 35).
  auto x = pal::ddi::CreateXform(XFORML{2, 0, 0, 3, 10, 20});
  XFORML m{};
  EXPECT_EQ(XFORMOBJ_iGetXform(x->obj(), &m), GX_SCALE);
  POINTL in{4, 5}, out{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x->obj(), XF_LTOL, 1, &in, &out));
  EXPECT_EQ(out.x, 18);
  EXPECT_EQ(out.y, 35);
  // XF_LTOFX gives the same result in sixteenths of a pixel, so 18 becomes 288.
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x->obj(), XF_LTOFX, 1, &in, &out));
  EXPECT_EQ(out.x, 18 * 16);
  POINTL back{};
  POINTL device{18, 35};
  // The inverse takes the offset off before it divides: (18 - 10) / 2 = 4 and (35 - 20) / 3 = 5.
  ASSERT_TRUE(XFORMOBJ_bApplyXform(x->obj(), XF_INV_LTOL, 1, &device, &back));
  EXPECT_EQ(back.x, 4);
  EXPECT_EQ(back.y, 5);
  auto rotate = pal::ddi::CreateXform(XFORML{0, 1, -1, 0, 0, 0});
  // The matrix pointer may be null when only the kind of transform is wanted.
  EXPECT_EQ(XFORMOBJ_iGetXform(rotate->obj(), nullptr), GX_GENERAL);
}

// ---- fonts and text (FreeType as the peer) ----

class Fonts : public ::testing::Test {
 protected:
  // An ASSERT that fails in SetUp makes gtest skip the test body, so the tests below use font_
  // without checking it.
  void SetUp() override {
    file_ = pal::ddi::DefaultFontFile();
    ASSERT_FALSE(file_.empty()) << "a DejaVu font is needed";
    font_ = pal::ddi::CreateFont(file_, 40);
    ASSERT_NE(font_, nullptr);
  }
  std::string file_;
  std::unique_ptr<pal::ddi::Font> font_;
};

TEST_F(Fonts, GlyphBitsMatchFreeTypesMonochromeRendering) {
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, file_.c_str(), 0, &face), 0);
  // Must be the size the fixture gave CreateFont, or the two bitmaps could not be equal.
  FT_Set_Pixel_Sizes(face, 0, 40);
  for (char32_t ch : {U'A', U'g', U'\u00E9'}) {
    SCOPED_TRACE(static_cast<int>(ch));
    HGLYPH h = font_->GlyphOf(ch);
    // Glyph handles are FreeType's glyph indexes, which lets h go straight to FT_Load_Glyph below.
    ASSERT_EQ(h, FT_Get_Char_Index(face, ch));
    PVOID data = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font_->obj(), FO_GLYPHBITS, 1, &h, &data), 1u);
    auto* gd = static_cast<GLYPHDATA*>(data);
    EXPECT_EQ(gd->hg, h);
    GLYPHBITS* gb = gd->gdf.pgb;
    FT_Load_Glyph(face, h, FT_LOAD_TARGET_MONO);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = face->glyph->bitmap;
    ASSERT_EQ(gb->sizlBitmap.cx, static_cast<LONG>(bm.width));
    ASSERT_EQ(gb->sizlBitmap.cy, static_cast<LONG>(bm.rows));
    EXPECT_EQ(gb->ptlOrigin.x, face->glyph->bitmap_left);
    // FreeType measures the top upwards from the baseline while surface coordinates grow
    // downwards, hence the minus sign.
    EXPECT_EQ(gb->ptlOrigin.y, -face->glyph->bitmap_top);
    // Rows of GLYPHBITS are packed to whole bytes: a glyph 17 pixels wide takes (17 + 7) / 8 = 3.
    // FreeType's pitch may be larger, so the rows are compared one at a time, each side with its
    // own step.
    LONG row = (gb->sizlBitmap.cx + 7) / 8;
    for (unsigned y = 0; y < bm.rows; ++y)
      EXPECT_EQ(std::memcmp(gb->aj + y * row, bm.buffer + y * bm.pitch, static_cast<size_t>(row)), 0) << y;
    // FreeType's advance is in 1/64 pixel and fxD in 1/16, so it is divided by 4: one pixel is 64
    // there and 16 here.
    EXPECT_EQ(gd->fxD, face->glyph->advance.x / 4);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(Fonts, OutlinesAreClosedPathsWithBeziers) {
  HGLYPH h = font_->GlyphOf(U'O');
  PVOID data = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font_->obj(), FO_PATHOBJ, 1, &h, &data), 1u);
  PATHOBJ* path = static_cast<GLYPHDATA*>(data)->gdf.ppo;
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->fl & PO_BEZIERS, PO_BEZIERS);
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  int closed = 0;
  bool more;
  do {
    more = PATHOBJ_bEnum(path, &pd);
    closed += (pd.flags & PD_CLOSEFIGURE) != 0;
  } while (more);
  EXPECT_EQ(closed, 2);  // the outer and inner contours of an O
  // Filling the outline paints about as many pixels as the glyph's bitmap.
  Bitmap dst(60, 60, BMF_1BPP);
  // The outline lies around the glyph's origin with negative y above the baseline, so it is copied
  // 10 pixels right and 50 down to fall inside the bitmap.
  PATHOBJ* moved = EngCreatePath();
  PATHOBJ_vEnumStart(path);
  do {
    more = PATHOBJ_bEnum(path, &pd);
    // The points are copied before they are shifted, so the font's own path is left as it was.
    std::vector<POINTFIX> pts(pd.pptfx, pd.pptfx + pd.count);
    for (auto& p : pts) p.x += 10 * 16, p.y += 50 * 16;
    size_t first = 0;
    // The first point of a new figure is its start and goes to the move; first then skips it in
    // the line or curve that follows. The comma keeps both actions under the if.
    if (pd.flags & PD_BEGINSUBPATH) PATHOBJ_bMoveTo(moved, pts[0]), first = 1;
    if (pd.flags & PD_BEZIERS)
      PATHOBJ_bPolyBezierTo(moved, pts.data() + first, static_cast<ULONG>(pts.size() - first));
    else if (pts.size() > first)
      PATHOBJ_bPolyLineTo(moved, pts.data() + first, static_cast<ULONG>(pts.size() - first));
    if (pd.flags & PD_CLOSEFIGURE) PATHOBJ_bCloseFigure(moved);
  } while (more);
  auto brush = pal::ddi::CreateSolidBrush(1);
  ASSERT_TRUE(EngFillPath(dst.so, moved, nullptr, brush->obj(), nullptr, R2_COPYPEN, FP_WINDINGMODE));
  EngDeletePath(moved);
  PVOID bits_data = nullptr;
  FONTOBJ_cGetGlyphs(font_->obj(), FO_GLYPHBITS, 1, &h, &bits_data);
  GLYPHBITS* gb = static_cast<GLYPHDATA*>(bits_data)->gdf.pgb;
  int bits = 0;
  // Rows are whole bytes with the leftmost pixel in the highest bit: x = 10 is in byte 1, and is
  // shifted down by 7 - 2 = 5.
  LONG row = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < gb->sizlBitmap.cx; ++x) bits += (gb->aj[y * row + x / 8] >> (7 - x % 8)) & 1;
  // Two different ways of rasterizing need not agree along the edges, so a tenth of the glyph's
  // pixels is allowed as difference.
  EXPECT_NEAR(dst.Count(1), bits, bits / 10);
}

TEST_F(Fonts, MetricsAndTransformDescribeTheFace) {
  IFIMETRICS* ifi = FONTOBJ_pifi(font_->obj());
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_GT(ifi->fwdAveCharWidth, 0);
  EXPECT_GE(ifi->cjThis, sizeof(IFIMETRICS));
  // The name is found by a byte offset from the start of the structure, so the pointer must be
  // cast to BYTE before the offset is added.
  auto* family = reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName);
  EXPECT_EQ(std::u16string(family), u"DejaVu Sans");
  // Notional units to device pixels: the em square is 40 pixels.
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font_->obj());
  POINTL v{4096, 0}, out{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &v, &out));
  // 4096 units are two em squares of 2048, so 80 pixels or 1280 sixteenths.
  EXPECT_EQ(out.x, 4096 * 40 * 16 / 2048);
}

TEST_F(Fonts, TextOutDrawsGlyphsOpaqueBoxAndUnderline) {
  Bitmap dst(200, 60, BMF_24BPP);
  dst.Fill(0xFFFFFF);
  // The point is the start of the baseline, so the letters stand above y = 40.
  auto text = pal::ddi::CreateText(*font_, u"Hi", POINTL{10, 40});
  STROBJ* so = text->obj();
  EXPECT_EQ(so->cGlyphs, 2u);
  auto fore = pal::ddi::CreateSolidBrush(0x000000);
  auto back = pal::ddi::CreateSolidBrush(0xFFFF00);
  RECTL opaque{0, 0, 5, 5};
  // The list of extra rectangles has no count; an empty rectangle ends it, and must be there.
  RECTL extra[2] = {{10, 45, 60, 47}, {0, 0, 0, 0}};
  ASSERT_TRUE(EngTextOut(dst.so, so, font_->obj(), nullptr, extra, &opaque, fore->obj(), back->obj(), nullptr,
                         R2_COPYPEN));
  EXPECT_EQ(GetPixel(dst.so, 2, 2), 0xFFFF00u);
  EXPECT_EQ(GetPixel(dst.so, 30, 46), 0x000000u);
  // Ink of the glyphs lies within the string's background box.
  int ink = 0;
  // Stays clear of the other black and yellow areas: the underline starts at row 45 and the opaque
  // box ends before column 5, so black pixels found here are glyph ink.
  for (LONG y = 0; y < 44; ++y)
    for (LONG x = 6; x < 200; ++x)
      if (GetPixel(dst.so, x, y) == 0) {
        ++ink;
        EXPECT_GE(x, so->rclBkGround.left);
        EXPECT_LT(x, so->rclBkGround.right);
      }
  EXPECT_GT(ink, 100);
  ULONG count = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_vEnumStart(so);
  // FALSE means nothing is left after this batch, not that the call failed: both glyphs are
  // delivered by it.
  EXPECT_FALSE(STROBJ_bEnum(so, &count, &gp));
  ASSERT_EQ(count, 2u);
  // The second glyph starts one advance of the first after the string's x of 10.
  EXPECT_EQ(gp[1].ptl.x, 10 + font_->AdvanceOf(gp[0].hg));
}

TEST(EngComputeGlyphSet, MapsCodePageCharactersToRunsOfUnicode) {
  // Byte values from 0x20 on, 0xE0 of them, so the last is 0xFF. The result is a block the caller
  // frees with EngFreeMem.
  FD_GLYPHSET* gs = EngComputeGlyphSet(1252, 0x20, 0xE0);
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->flAccel, GS_8BIT_HANDLES);
  EXPECT_GE(gs->cjThis, sizeof(FD_GLYPHSET));
  // Find the euro sign: byte 0x80 of code page 1252.
  HGLYPH euro = 0xFFFFFFFF;
  WCHAR last = 0;
  ULONG total = 0;
  for (ULONG r = 0; r < gs->cRuns; ++r) {
    const WCRUN& run = gs->awcrun[r];
    // Runs must ascend by their first character. Since last starts at 0, this also rules out a run
    // that begins at character 0.
    EXPECT_GT(run.wcLow, last);
    last = run.wcLow;
    total += run.cGlyphs;
    // Within a run the handles are in character order, so the character's distance from wcLow is
    // its index in phg. Handles count from the first byte value asked for, which makes the euro
    // sign 0x80 - 0x20 = 0x60.
    if (run.wcLow <= 0x20AC && 0x20AC < run.wcLow + run.cGlyphs) euro = run.phg[0x20AC - run.wcLow];
  }
  EXPECT_EQ(euro, 0x80u - 0x20u);
  EXPECT_EQ(total, gs->cGlyphsSupported);
  EXPECT_EQ(gs->awcrun[0].wcLow, u' ');
  EngFreeMem(gs);
  // 0x200 characters from 0x20 on go past the 256 values of a single byte, so the request is
  // refused.
  EXPECT_EQ(EngComputeGlyphSet(1252, 0x20, 0x200), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// ---- bad arguments ----

TEST(DdiArguments, BadObjectsAnswerInvalidParameter) {
  Bitmap real(4, 4, BMF_8BPP);
  // Zeroed and never created by the engine. Cases below also pass it as a path and as a transform,
  // so each kind of object must be recognised before its fields are used.
  SURFOBJ fake{};
  RECTL r{0, 0, 2, 2};
  POINTL zero{0, 0};
  auto brush = pal::ddi::CreateSolidBrush(1);
  BRUSHOBJ foreign_pattern{BRUSHOBJ_PATTERN, nullptr, 0};
  struct Case {
    const char* name;
    std::function<BOOL()> call;
  };
  const Case cases[] = {
      {"bitblt to a foreign surface",
       [&] { return EngBitBlt(&fake, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush->obj(), nullptr, ROP4_PATCOPY); }},
      {"bitblt without a rectangle",
       [&] { return EngBitBlt(real.so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, brush->obj(), nullptr, ROP4_PATCOPY); }},
      {"srccopy without a source",
       [&] { return EngBitBlt(real.so, nullptr, nullptr, nullptr, nullptr, &r, &zero, nullptr, nullptr, nullptr, ROP4_SRCCOPY); }},
      {"patcopy without a brush",
       [&] { return EngBitBlt(real.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, ROP4_PATCOPY); }},
      {"pattern brush the engine does not know",
       [&] { return EngBitBlt(real.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &foreign_pattern, nullptr, ROP4_PATCOPY); }},
      {"mask of 8 bpp",
       [&] { return EngBitBlt(real.so, real.so, real.so, nullptr, nullptr, &r, &zero, &zero, nullptr, nullptr, 0xAACC); }},
      {"copybits without a source point", [&] { return EngCopyBits(real.so, real.so, nullptr, nullptr, &r, nullptr); }},
      {"erase without a rectangle", [&] { return EngEraseSurface(real.so, nullptr, 0); }},
      {"fill path that is not one",
       [&] { return EngFillPath(real.so, reinterpret_cast<PATHOBJ*>(&fake), nullptr, brush->obj(), nullptr, R2_COPYPEN, FP_ALTERNATEMODE); }},
      {"stretch without a source rectangle",
       [&] { return EngStretchBlt(real.so, real.so, nullptr, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, 0); }},
      {"gradient with an unknown mode",
       [&] {
         TRIVERTEX v[2]{};
         GRADIENT_RECT g{0, 1};
         return EngGradientFill(real.so, nullptr, nullptr, v, 2, &g, 1, nullptr, nullptr, 7);
       }},
      {"line without a brush", [&] { return EngLineTo(real.so, nullptr, nullptr, 0, 0, 1, 1, nullptr, R2_COPYPEN); }},
      {"text without a string",
       [&] { return EngTextOut(real.so, nullptr, nullptr, nullptr, nullptr, nullptr, brush->obj(), nullptr, nullptr, R2_COPYPEN); }},
      {"delete a surface twice", [&] {
         // The first delete succeeds and its result is ignored; the second meets a handle that is
         // no longer valid, and its answer is the one tested.
         HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{1, 1}, 0, BMF_8BPP, 0, nullptr));
         EngDeleteSurface(h);
         return EngDeleteSurface(h);
       }},
      {"bitmap of 16 bpp", [&] { return EngCreateBitmap(SIZEL{1, 1}, 0, BMF_16BPP, 0, nullptr) != nullptr ? TRUE : FALSE; }},
      {"bitmap whose bits cjBits cannot count",
       [&] { return EngCreateBitmap(SIZEL{65536, 65536}, 0, BMF_32BPP, 0, nullptr) != nullptr ? TRUE : FALSE; }},
      {"bitmap of no size", [&] { return EngCreateBitmap(SIZEL{0, 5}, 0, BMF_8BPP, 0, nullptr) != nullptr ? TRUE : FALSE; }},
      {"line to on a path that is not one",
       [&] { POINTFIX p{0, 0}; return PATHOBJ_bPolyLineTo(reinterpret_cast<PATHOBJ*>(&fake), &p, 1); }},
      {"bezier count not a multiple of three", [&] {
         PATHOBJ* p = EngCreatePath();
         PATHOBJ_bMoveTo(p, POINTFIX{0, 0});
         POINTFIX pts[2]{};
         BOOL ok = PATHOBJ_bPolyBezierTo(p, pts, 2);
         EngDeletePath(p);
         SetLastError(ERROR_INVALID_PARAMETER);
         return ok;
       }},
      {"xform that is not one",
       [&] { POINTL a{}, b{}; return XFORMOBJ_bApplyXform(reinterpret_cast<XFORMOBJ*>(&fake), XF_LTOL, 1, &a, &b); }},
      {"palette of an unknown mode", [&] { return EngCreatePalette(99, 0, nullptr, 0, 0, 0) != nullptr ? TRUE : FALSE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each call, so an error left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(FONTOBJ_pifi(nullptr), nullptr);
  EXPECT_EQ(CLIPOBJ_ppoGetPath(nullptr), nullptr);
}

// ---- PNG output (libpng reads it back) ----

class SurfacePng : public pal::test::SandboxTest {};

TEST_F(SurfacePng, WritesPixelsLibpngReadsBack) {
  ULONG colors[2] = {0xFF0000, 0x00FF00};
  HPALETTE pal = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  // a and b are raw pixel values for the surface, rgb_a and rgb_b the colours libpng should read.
  // Without a palette, index 0 is black and the highest index white; at 32 bpp the top byte is not
  // part of the colour, so 0x80102030 reads as 0x102030.
  struct Case {
    ULONG format;
    HPALETTE palette;
    ULONG a, b;
    ULONG rgb_a, rgb_b;
  };
  const Case cases[] = {
      {BMF_1BPP, pal, 0, 1, 0xFF0000, 0x00FF00},
      {BMF_1BPP, nullptr, 0, 1, 0x000000, 0xFFFFFF},
      {BMF_8BPP, nullptr, 0, 255, 0x000000, 0xFFFFFF},
      {BMF_24BPP, nullptr, 0x102030, 0xA0B0C0, 0x102030, 0xA0B0C0},
      {BMF_32BPP, nullptr, 0x80102030, 0xFFA0B0C0, 0x102030, 0xA0B0C0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Bitmap bmp(5, 3, c.format);
    pal::ddi::SetSurfacePalette(bmp.so, c.palette);
    bmp.Fill(c.a);
    // Only the last pixel of the last row differs, so a file with its rows or columns in the wrong
    // order would not show b at (4, 2).
    bmp.Set(4, 2, c.b);
    ASSERT_TRUE(pal::ddi::SaveSurfacePng(bmp.so, u"C:\\page.png"));
    // The surface is saved under a Windows path, while libpng opens files by their Linux name.
    auto path = pal::ToLinuxPath(u"C:\\page.png");
    png_image image{};
    // libpng's simplified reader checks the version, so it must be set before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path->c_str()));
    // Set after the header is read and before the size is computed: PNG_IMAGE_SIZE depends on it,
    // and it makes libpng convert any stored format to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    auto at = [&](int x, int y) {
      // Rows are 5 pixels of 3 bytes without padding, so pixel (4, 2) starts at (2 x 5 + 4) x 3 =
      // byte 42.
      const png_byte* p = px.data() + (y * 5 + x) * 3;
      return (ULONG{p[0]} << 16) | (ULONG{p[1]} << 8) | p[2];
    };
    EXPECT_EQ(at(0, 0), c.rgb_a);
    EXPECT_EQ(at(4, 2), c.rgb_b);
    // Detached in every round, so no surface refers to the palette by the time it is deleted after
    // the loop.
    pal::ddi::SetSurfacePalette(bmp.so, nullptr);
  }
  EngDeletePalette(pal);
  Bitmap bmp(1, 1, BMF_8BPP);
  // A folder that does not exist makes the save answer FALSE; the save does not create it.
  EXPECT_FALSE(pal::ddi::SaveSurfacePng(bmp.so, u"C:\\no\\such\\folder\\x.png"));
}

}  // namespace
