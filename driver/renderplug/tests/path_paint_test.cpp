// Path painting through the path hooks: which command each shape becomes,
// the pen's attributes, and fills painted back by the test decoder against
// the engine's own fill of the same path.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DocHooks.h"
#include "QdvBrushBlend.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvPathPaint.h"
#include "QdvWriter.h"
#include "drawing_fixture.h"
#include "pal/memory.h"
#include "qdvdecode/page_raster.h"

namespace {

// Sends paths, pens and lines through the drawing hooks and checks the printer commands that come
// out. Small shapes are turned into engine paths, painted on the fixture's device, and their
// commands compared by code or by full text. Where pixels matter, the finished job is decoded and
// drawn to a raster, which is held against the engine's own fill or against known pixels. Most
// tests loop over a table of cases and restart the device for each one, so that graphics state
// sent for one case does not shorten the commands of the next.
constexpr MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8);

// A path of figures of whole pixels: each figure a list of points, the
// first a move; `curves` marks figures whose points after the move are
// Bézier triples.
struct Shape {
  // A figure needs at least its starting point. For curves the number of points after that must be
  // a multiple of three.
  std::vector<std::vector<POINTL>> figures;
  bool curves = false;
  bool closed = true;
};

// Path coordinates are fixed point with four fraction bits, so whole pixels are multiplied by 16.
// The caller owns the path and ends it with EngDeletePath.
PATHOBJ* MakePath(const Shape& shape) {
  PATHOBJ* path = EngCreatePath();
  for (const auto& figure : shape.figures) {
    PATHOBJ_bMoveTo(path, POINTFIX{figure[0].x * 16, figure[0].y * 16});
    std::vector<POINTFIX> rest;
    for (size_t i = 1; i < figure.size(); ++i) rest.push_back({figure[i].x * 16, figure[i].y * 16});
    if (shape.curves)
      PATHOBJ_bPolyBezierTo(path, rest.data(), static_cast<ULONG>(rest.size()));
    else
      PATHOBJ_bPolyLineTo(path, rest.data(), static_cast<ULONG>(rest.size()));
    if (shape.closed) PATHOBJ_bCloseFigure(path);
  }
  return path;
}

using PathPaint = engine_test::DrawingTest;

TEST_F(PathPaint, ShapesGoAsTheirCheapestCommand) {
  auto black = pal::ddi::CreateSolidBrush(0);
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  LINEATTRS cosmetic{};
  cosmetic.elWidth.l = 1;
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  // Geometric pens hold their width as a float and cosmetic ones as an integer in the same union,
  // so writing the wrong member would give a meaningless width.
  geometric.elWidth.e = 3;
  // A miter limit below one goes out as 1, which is the "AG 1" expected in the table. The join and
  // cap left at zero mean round, seen there as "AF 2" and "AE 2".
  geometric.eMiterLimit = 0.5f;
  FLOAT_LONG dashes[2];
  dashes[0].l = 2, dashes[1].l = 1;
  LINEATTRS dashed = cosmetic;
  dashed.cstyle = 2;
  dashed.pstyle = dashes;
  const Shape box{{{{10, 10}, {60, 10}, {60, 40}, {10, 40}}}};
  // Four equal points have no area, yet the fill still has to leave a mark: it goes as a box one
  // sixteenth of a pixel wide and high, 10 to 10.0625.
  const Shape point{{{{10, 10}, {10, 10}, {10, 10}, {10, 10}}}};
  // Two Bézier halves whose control points reach y 10 and 50, though the curve itself turns at 15
  // and 45. The command's centre 50,30 and radii 30 and 20 thus follow from the box round the
  // control points.
  const Shape ellipse{{{{20, 30}, {20, 10}, {80, 10}, {80, 30}}, {{80, 30}, {80, 50}, {20, 50}, {20, 30}}}, true};
  const Shape triangle{{{{10, 10}, {60, 10}, {35, 50}}}};
  struct Case {
    const char* name;
    Shape shape;
    bool ellipse_flag;
    int kind;
    LINEATTRS* line;
    std::vector<RECTL> clip;
    std::string codes;
    std::vector<std::string> has;
  };
  // An ellipse keeps its single Cc command when filled or stroked with a plain cosmetic pen; a
  // dashed or geometric pen sends it as curves. The clipped box is cut to x 30 to 60 and goes as
  // one CG without a clip path. AK tells the paint mode: 1 stroke, 2 fill, 3 both.
  const Case cases[] = {
      {"filled ellipse", ellipse, true, kQdvPaintFill, nullptr, {}, "AR AL AM AJ AK Cc", {"Cc 50 30 30 20 0 360"}},
      {"cosmetic stroke of an ellipse", ellipse, true, kQdvPaintStroke, &cosmetic, {}, "AR AD AH AL AM AK Cc",
       {"AK 1"}},
      {"dashed stroke of an ellipse", ellipse, true, kQdvPaintStroke, &dashed, {},
       "AR AD AH AL AM BA BB BU BC BB BU BC AK BD", {"AH 6 0 2 48 24"}},
      {"geometric stroke of an ellipse", ellipse, true, kQdvPaintStroke, &geometric, {},
       "AR AF AE AG AD AH AL AM BA BB BU BC BB BU BC AK BD", {"AF 2", "AE 2", "AG 1", "AD 3"}},
      {"filled rectangle", box, false, kQdvPaintFill, nullptr, {}, "AR AL AM AJ AK CG", {"CG 10 10 60 40"}},
      {"rectangle cut by its clip", box, false, kQdvPaintFill, nullptr, {{30, 0, 100, 100}}, "AR AL AM AJ AK CG",
       {"CG 30 10 60 40"}},
      {"a point", point, false, kQdvPaintFill, nullptr, {}, "AR AL AM AJ AK Cg", {"Cg 10 10 10.0625 10.0625"}},
      {"triangle", triangle, false, kQdvPaintFill, nullptr, {}, "AR AL AM AJ BA BB B0 BC AK BD", {"AK 2"}},
      {"stroked and filled triangle", triangle, false, kQdvPaintBoth, &cosmetic, {},
       "AR AD AH AL AM AM AJ BA BB B0 BC AK BD", {"AK 3", "AM 1 gray:255", "AM 2 gray:255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PATHOBJ* path = MakePath(c.shape);
    // MakePath does not mark ellipses, so the flag is set here; it is what tells the painter that
    // the curves form one.
    if (c.ellipse_flag) path->fl |= PO_ELLIPSE;
    auto clip = c.clip.empty() ? nullptr : pal::ddi::CreateClip(c.clip);
    POINTL origin{0, 0};
    // A brush is passed just for the parts the kind asks for, the stroke, the fill or both, and
    // the other stays null.
    const bool stroke = c.kind != kQdvPaintFill;
    EXPECT_EQ(QdvPaintPath(&device_, path, clip ? clip->obj() : nullptr, identity->obj(), stroke ? black->obj() : nullptr,
                           c.line, c.kind != kQdvPaintStroke ? black->obj() : nullptr, &origin, kCopy, FP_ALTERNATEMODE,
                           c.kind),
              1);
    EngDeletePath(path);
    auto commands = Commands();
    EXPECT_EQ(Codes(commands), c.codes);
    for (const auto& text : c.has) EXPECT_TRUE(Has(commands, text)) << text;
  }
}

TEST_F(PathPaint, PensCarryTheirJoinsCapsAndDashes) {
  FLOAT_LONG geometric_style[3];
  geometric_style[0].e = 6, geometric_style[1].e = 2, geometric_style[2].e = 1.5f;
  FLOAT_LONG cosmetic_style[2];
  cosmetic_style[0].l = 3, cosmetic_style[1].l = 1;
  LINEATTRS dashed{};
  // The style starts with a gap: 6 off, 2 on, 1.5 off. The command's list starts with a dash, so
  // the last entry moves to the front, giving 1.5 6 2, and the offset becomes 1.5 plus the style
  // state 1, which is 2.5.
  dashed.fl = LA_GEOMETRIC | LA_STARTGAP;
  dashed.iJoin = JOIN_BEVEL;
  dashed.iEndCap = ENDCAP_BUTT;
  dashed.elWidth.e = 2.5f;
  dashed.eMiterLimit = 4;
  dashed.cstyle = 3;
  dashed.pstyle = geometric_style;
  dashed.elStyleState.e = 1;
  // Cosmetic styles count in style units: 3 and 1 at 24 pixels each give the 72 and 24 of the
  // expected command.
  LINEATTRS styled{};
  styled.elWidth.l = 1;
  styled.cstyle = 2;
  styled.pstyle = cosmetic_style;
  LINEATTRS alternate{};
  // An alternate pen switches with each pixel, so its pattern is 1 1 and is not multiplied by the
  // style unit.
  alternate.fl = LA_ALTERNATE;
  alternate.elWidth.l = 2;
  struct Case {
    const char* name;
    LINEATTRS* line;
    std::vector<std::string> commands;
  };
  // The sample device draws at 600 dots per inch: a style unit of 24
  // (item 467 unset) is 24 device pixels.
  const Case cases[] = {
      {"geometric, dashed from a gap", &dashed, {"AF 3", "AE 1", "AG 4", "Ad 2.5", "Ah 6 2.5 3 1.5 6 2"}},
      {"cosmetic, styled", &styled, {"AD 1", "AH 6 0 2 72 24"}},
      {"cosmetic, alternate", &alternate, {"AD 2", "AH 6 0 2 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    // Sets the pen without drawing a path, so the whole command list can be compared and an extra
    // command would fail the case.
    ASSERT_EQ(QdvSetLineAttributes(context_, c.line), 0);
    EXPECT_EQ(Commands(), c.commands);
  }
}

TEST_F(PathPaint, StyleUnitsFollowTheDeviceResolution) {
  items_.values[20] = 1200;
  items_.values[467] = 0;
  // The context was set up before these items changed, so it has to take its item values afresh or
  // the old resolution would still apply.
  QdvResetItemDefaults(context_, true);
  FLOAT_LONG style[2];
  style[0].l = 1, style[1].l = 2;
  LINEATTRS styled{};
  styled.elWidth.l = 1;
  styled.cstyle = 2;
  styled.pstyle = style;
  ASSERT_EQ(QdvBeginDrawing(context_), 0);
  ASSERT_EQ(QdvSetLineAttributes(context_, &styled), 0);
  // At 1200 dots per inch the style unit doubles from 24 to 48 pixels, so lengths 1 and 2 become
  // 48 and 96.
  EXPECT_TRUE(Has(Commands(), "AH 6 0 2 48 96"));
}

TEST_F(PathPaint, HooksCheckTheirArguments) {
  auto black = pal::ddi::CreateSolidBrush(0);
  PATHOBJ* path = MakePath(Shape{{{{10, 10}, {60, 10}, {35, 50}}}});
  LINEATTRS geometric{};
  geometric.fl = LA_GEOMETRIC;
  geometric.elWidth.e = 2;
  POINTL origin{0, 0};
  struct Case {
    const char* name;
    std::function<BOOL()> call;
    BOOL result;
  };
  // Missing arguments give FALSE, but an unknown fill mode gives DDI_ERROR; both set the same
  // error code. A transform is required once the pen is geometric.
  const Case cases[] = {
      {"stroke without a path",
       [&] { return Kvpf::DrvStrokePath(&device_, nullptr, nullptr, nullptr, black->obj(), &origin, &geometric, kCopy); },
       FALSE},
      {"geometric stroke without a transform",
       [&] { return Kvpf::DrvStrokePath(&device_, path, nullptr, nullptr, black->obj(), &origin, &geometric, kCopy); },
       FALSE},
      {"fill without a surface",
       [&] { return Kvpf::DrvFillPath(nullptr, path, nullptr, black->obj(), &origin, kCopy, FP_WINDINGMODE); }, FALSE},
      {"stroke and fill without line attributes",
       [&] {
         return Kvpf::DrvStrokeAndFillPath(&device_, path, nullptr, nullptr, black->obj(), nullptr, black->obj(),
                                           &origin, kCopy, FP_WINDINGMODE);
       },
       FALSE},
      {"fill with an unknown fill mode",
       [&] { return Kvpf::DrvFillPath(&device_, path, nullptr, black->obj(), &origin, kCopy, 3); }, DDI_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case left, so the error code checked below must come from this call.
    SetLastError(0);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EngDeletePath(path);
}

TEST_F(PathPaint, LinesAreSentAsStrokes) {
  auto black = pal::ddi::CreateSolidBrush(0x102030);
  // The end point goes as a distance from the start: 110,20 less 10,20 is the 100 0 in B0. The
  // colour 0x102030 is read with red in the high byte, hence 16,32,48.
  ASSERT_TRUE(Kvpf::DrvLineTo(&device_, nullptr, black->obj(), 10, 20, 110, 20, nullptr, kCopy));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"AR", "AD 1", "AH 1", "AL 1 13", "AM 1 rgb:16,32,48", "BA",
                                                  "BB 10 20", "B0 1 100 0", "AK 1", "BD"}));
}

// Fills of every rule and brush, painted back, equal the engine's own fill
// of the same path on a memory surface.
TEST_F(PathPaint, FillsMatchTheEngine) {
  constexpr LONG kSize = 120;
  SURFOBJ* mono = Bitmap(8, 8, BMF_1BPP);
  // Shifting 0x81 and keeping the low byte gives rows of 0x81, 0x02, 0x04 and 0x08, then the same
  // again. Few rows look alike, so a pattern shifted or flipped in either direction shows up in
  // the comparison.
  for (int y = 0; y < 8; ++y) static_cast<BYTE*>(mono->pvScan0)[y * mono->lDelta] = static_cast<BYTE>(0x81 << (y % 4));
  // The one-bit pattern reads through a palette of two colours.
  ULONG colours[2] = {0xC02010, 0x10C0F0};
  HPALETTE palette = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
  pal::ddi::SetSurfacePalette(mono, palette);
  SURFOBJ* photo = Bitmap(5, 3, BMF_24BPP);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      BYTE* p = static_cast<BYTE*>(photo->pvScan0) + y * photo->lDelta + 3 * x;
      // Bytes lie in the order blue, green, red. Each changes with x or y, so a tile placed one
      // pixel off or with swapped channels differs from the reference.
      p[0] = static_cast<BYTE>(40 * x), p[1] = static_cast<BYTE>(80 * y), p[2] = static_cast<BYTE>(200 - 30 * x);
    }
  auto rgb = pal::ddi::CreateXlate(nullptr, nullptr);
  // Translates the two indexes to the same colours as the palette above, so the device's brush and
  // the engine's reference agree.
  auto two = pal::ddi::CreateTableXlate({0xC02010, 0x10C0F0});
  auto solid = pal::ddi::CreateSolidBrush(0x3060A0);
  auto pattern = pal::ddi::CreatePatternBrush(mono, nullptr, nullptr, 6);
  // The pattern brushes are realized for the device before the fills that use them; the solid
  // brush needs no such step.
  ASSERT_TRUE(QdvDrvRealizeBrush(pattern->obj(), &device_, mono, nullptr, two->obj(), 6));
  auto tiles = pal::ddi::CreatePatternBrush(photo, nullptr, nullptr, 6);
  ASSERT_TRUE(QdvDrvRealizeBrush(tiles->obj(), &device_, photo, nullptr, rgb->obj(), 6));
  // The outline crosses itself, so its centre is empty by the even-odd rule and filled by the
  // winding rule.
  const Shape star{{{{60, 5}, {90, 110}, {5, 40}, {115, 40}, {30, 110}}}};
  const Shape rings{{{{10, 10}, {110, 10}, {110, 110}, {10, 110}}, {{30, 30}, {30, 90}, {90, 90}, {90, 30}}}};
  // Control points at y -10 and 130 lie outside the 120-pixel page, while the curve stays within
  // about 11 to 109.
  const Shape blob{{{{20, 60}, {20, -10}, {100, 0}, {100, 60}, {100, 120}, {20, 130}, {20, 60}}}, true};
  struct Case {
    const char* name;
    Shape shape;
    FLONG rule;
    BRUSHOBJ* brush;
    BRUSHOBJ* reference;
    std::vector<RECTL> clip;
    int tolerance;  // pixels on curved edges
  };
  const Case cases[] = {
      {"star, even-odd", star, FP_ALTERNATEMODE, solid->obj(), solid->obj(), {}, 0},
      {"star, winding", star, FP_WINDINGMODE, solid->obj(), solid->obj(), {}, 0},
      {"ring, one-bit pattern", rings, FP_ALTERNATEMODE, pattern->obj(), pattern->obj(), {}, 0},
      {"star, pixel pattern, two-rectangle clip", star, FP_WINDINGMODE, tiles->obj(), tiles->obj(),
       {{0, 0, 60, 60}, {70, 70, 120, 120}}, 0},
      {"curves", blob, FP_ALTERNATEMODE, solid->obj(), solid->obj(), {}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PATHOBJ* path = MakePath(c.shape);
    auto clip = c.clip.empty() ? nullptr : pal::ddi::CreateClip(c.clip);
    // An origin away from zero makes the patterns start off the corner, so a fill that ignored the
    // brush origin would not match.
    POINTL origin{3, 2};
    ASSERT_TRUE(Kvpf::DrvFillPath(&device_, path, clip ? clip->obj() : nullptr, c.brush, &origin, kCopy, c.rule));
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes_, job, kSize, kSize, &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    SURFOBJ* reference = Bitmap(kSize, kSize, BMF_24BPP);
    RECTL all{0, 0, kSize, kSize};
    // The decoded page counts unpainted pixels as white, so the reference has to start white too.
    EngEraseSurface(reference, &all, 0xFFFFFF);
    ASSERT_TRUE(EngFillPath(reference, path, clip ? clip->obj() : nullptr, c.reference, &origin, kCopy, c.rule));
    // The path serves the device's fill and the reference alike, so it goes after both.
    EngDeletePath(path);
    int differ = 0, painted = 0;
    for (LONG y = 0; y < kSize; ++y)
      for (LONG x = 0; x < kSize; ++x) {
        differ += pages[0].At(x, y) != pal::ddi::GetPixelRgb(reference, x, y);
        painted += pages[0].At(x, y) != 0xFFFFFF;
      }
    EXPECT_LE(differ, c.tolerance);
    // Two blank pages would also match, so a fair amount of paint is required as well.
    EXPECT_GT(painted, 1000);
  }
  EngDeletePalette(palette);
}

// What a header, footer or watermark drawn into the page clips to: the
// printer's clip is kept in header mode (unless the booklet's own header is
// drawn) and for a watermark after the page; otherwise the call's clip goes.
TEST_F(PathPaint, StampsKeepThePrintersClipWhereTheirModeSays) {
  auto black = pal::ddi::CreateSolidBrush(0);
  auto identity = pal::ddi::CreateXform(XFORML{1, 0, 0, 1, 0, 0});
  const Shape triangle{{{{10, 10}, {60, 10}, {35, 50}}}};
  struct Case {
    const char* name;
    DWORD header, stamp, booklet_header, after, before;
    bool kept;
  };
  // Header mode keeps the printer's clip unless the booklet header is on, and stamp mode keeps it
  // for the watermark after the page. In the other cases the call's clip is sent.
  const Case cases[] = {
      {"plain page", 0, 0, 0, 0, 0, false},
      {"header mode", 1, 0, 0, 0, 0, true},
      {"header mode, booklet header", 1, 0, 1, 0, 0, false},
      {"stamp mode, watermark after the page", 0, 1, 0, 1, 0, true},
      {"stamp mode, watermark before the page", 0, 1, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The page is opened before the modes are set, so its set-up runs as for a plain page and its
    // commands stand apart from the fill under test.
    ASSERT_EQ(QdvOpenPage(context_), 0);
    QdvJobRecord* r = QdvJob(context_);
    r->header_footer_switch = c.booklet_header, r->item1288_on = c.after, r->item1288_off = c.before;
    QdvHeaderMode(context_) = c.header;
    QdvStampMode(context_) = c.stamp;
    PATHOBJ* path = MakePath(triangle);
    // Two rectangles of different heights cannot be reduced to one, so a clip that is sent has to
    // appear as a path of two figures.
    auto clip = pal::ddi::CreateClip({RECTL{0, 0, 30, 100}, RECTL{30, 20, 100, 100}});
    POINTL origin{0, 0};
    EXPECT_EQ(QdvPaintPath(&device_, path, clip->obj(), identity->obj(), nullptr, nullptr, black->obj(), &origin, kCopy,
                           FP_ALTERNATEMODE, kQdvPaintFill),
              1);
    EngDeletePath(path);
    // Both modes are put back to 0 before the commands are collected, so neither touches what
    // follows in this case or the next.
    QdvHeaderMode(context_) = QdvStampMode(context_) = 0;
    // The clip goes as its own path (`AR`, the two rectangles, `AC`) ahead
    // of the fill.
    EXPECT_EQ(Codes(Commands()), c.kept ? "AL AM AJ BA BB B0 BC AK BD"
                                        : "AR BA BB B0 BC BB B0 BC AK AC AL AM AJ BA BB B0 BC BD");
  }
}

// An image held for the enhancement lies under what is drawn after it: a
// path painted over it sends the image first, and the path stays on top.
TEST_F(PathPaint, HeldImagesGoOutBeforeThePath) {
  Restart();
  auto* flags = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DWORD)));
  *flags = kQdvAnalyseImages;
  // The context reads its switches through this pointer, so the memory must last as long as
  // drawing goes on; the test frees it after the job is finished.
  context_->job.image_processing = flags;
  SURFOBJ* photo = Bitmap(40, 40, BMF_24BPP);
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < 40; ++x) {
      BYTE* p = static_cast<BYTE*>(photo->pvScan0) + y * photo->lDelta + 3 * x;
      p[0] = static_cast<BYTE>(6 * x), p[1] = 90, p[2] = static_cast<BYTE>(6 * y);
    }
  RECTL dst{10, 10, 50, 50};
  POINTL zero{0, 0};
  // 0xCCCC is a plain source copy. With analysis switched on the picture is held back, so the
  // count becomes 1 and its command is not yet due.
  ASSERT_TRUE(Kvpf::DrvBitBlt(&device_, photo, nullptr, nullptr, nullptr, &dst, &zero, nullptr, nullptr, nullptr, 0xCCCC));
  ASSERT_EQ(QdvDeferredImages(context_)->count, 1u);
  *flags = 0;
  auto black = pal::ddi::CreateSolidBrush(0);
  PATHOBJ* path = MakePath(Shape{{{{20, 20}, {40, 20}, {40, 40}, {20, 40}}}});
  POINTL origin{0, 0};
  ASSERT_TRUE(Kvpf::DrvFillPath(&device_, path, nullptr, black->obj(), &origin, kCopy, FP_WINDINGMODE));
  EngDeletePath(path);
  // Filling the path has emptied the queue, which must happen before the path's own command for
  // the painting order to hold.
  EXPECT_EQ(QdvDeferredImages(context_)->count, 0u);
  auto job = Finish();
  HeapFree(GetProcessHeap(), 0, context_->job.image_processing);
  // Cleared along with the free, so the context is not left pointing at released memory.
  context_->job.image_processing = nullptr;
  ASSERT_TRUE(job.ok()) << job.problems[0];
  const std::string codes = job.Codes();
  ASSERT_NE(codes.find("Cq"), std::string::npos) << codes;
  // Takes the last CG, the box just filled, so that a rectangle sent earlier in the job cannot
  // decide the comparison.
  EXPECT_LT(codes.find("Cq"), codes.rfind("CG")) << codes;
  std::vector<qdvdecode::Raster> pages;
  std::string error;
  ASSERT_TRUE(qdvdecode::DrawPages(bytes_, job, 60, 60, &pages, &error)) << error;
  // The picture is copied at its own size to 10,10, so page pixel 12,12 is its pixel 2,2. The
  // point 30,30 lies inside the box from 20 to 40 and must be black.
  EXPECT_EQ(pages[0].At(12, 12), pal::ddi::GetPixelRgb(photo, 2, 2));
  EXPECT_EQ(pages[0].At(30, 30), 0u);
}

// The test painter paints a rectangle in the paint mode in force (fill,
// stroke or both) and widens strokes through the page matrix, as the
// printer does: a frame stroked round a picture is an outline, not a band.
TEST_F(PathPaint, PainterPaintsRectanglesInThePaintModeAndWidensThroughTheMatrix) {
  struct Case {
    const char* name;
    BYTE mode;
    float width, scale;
    const char* row;  // row 30, columns 0 to 59: '#' pen, 'r' brush, '.' paper
  };
  // The edges lie at columns 10 and 50. A pen of 4 covers two columns on each side, 8 to 11 and 48
  // to 51; at half scale it is 2 wide and covers 9 to 10 and 49 to 50.
  const Case cases[] = {
      {"fill", 2, 4, 1, "..........rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr.........."},
      {"stroke", 1, 4, 1, "........####....................................####........"},
      {"fill and stroke", 3, 4, 1, "........####rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr####........"},
      {"stroke at half scale", 1, 4, 0.5f, ".........##......................................##........."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(QdvBeginDrawing(context_), 0);
    QdvWriterState* w = Writer();
    const float matrix[6] = {c.scale, 0, 0, c.scale, 0, 0};
    // Dividing by the scale keeps the box at 10 to 50 on the page: at half scale the coordinates
    // sent are 20 and 100. What changes between the cases is then the width of the stroke alone.
    const LONG at = std::lround(10 / c.scale), to = std::lround(50 / c.scale);
    ASSERT_EQ(QdvSetTransform(w, matrix), 0);
    ASSERT_EQ(QdvSetRop(w, 1, 13), 0);
    // Colour 1 belongs to the pen and colour 2 to the brush, black and red here, so each pixel
    // tells which of them painted it.
    ASSERT_EQ(QdvSetColor(w, 1, kQdvRgb, 0x000000), 0);
    ASSERT_EQ(QdvSetColor(w, 2, kQdvRgb, 0xFF0000), 0);
    ASSERT_EQ(QdvSetLineWidth(w, c.width), 0);
    ASSERT_EQ(QdvSetPaintMode(w, c.mode), 0);
    ASSERT_EQ(QdvFillRectInt(w, RECTL{at, at, to, to}), 0);
    auto job = Finish();
    ASSERT_TRUE(job.ok()) << job.problems[0];
    // Placed at 72 dots per inch on a sheet 60 points high: a point of the
    // matrix's space is a pixel.
    std::vector<qdvdecode::Raster> pages;
    std::string error;
    ASSERT_TRUE(qdvdecode::DrawPages(bytes_, job, 60, 60, &pages, &error, {72, 60})) << error;
    std::string row;
    for (LONG x = 0; x < 60; ++x) {
      const uint32_t p = pages[0].At(x, 30);
      // A colour other than the pen's, the brush's or the paper's becomes '?', which matches no
      // expected row and so fails the case.
      row += p == 0 ? '#' : p == 0xFF0000 ? 'r' : p == 0xFFFFFF ? '.' : '?';
    }
    EXPECT_EQ(row, c.row);
  }
}

}  // namespace
