// The drawing layer's output drivers: PostScript text (checked as text and
// as the pixels Ghostscript renders from it), PCL XL operators byte by byte,
// and the screen replay.
#include <gtest/gtest.h>

#include "MiniGdiDrivers.h"
#include "ghostscript.h"
#include "minigdi_fixture.h"

namespace {

using namespace minigdi_test;
using Kvpf::PathPoint;
using Kvpf::PointList;

// The close flag is ORed onto the last line point, so the figure needs no fourth point leading
// back to 0,0; the PostScript text shows it as a trailing closepath.
PointList Triangle() { return {{0, 0, PT_MOVETO}, {10, 0, PT_LINETO}, {10, 10, PT_LINETO | PT_CLOSEFIGURE}}; }

// Builds the string byte by byte because the expected streams contain zero bytes: a std::string
// made from a plain character literal would end at the first 0x00.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// The driver writes into the fixture's spooler. spooler_ is declared before driver_, so it is
// destroyed after the driver that was given its address; keep that order.
class PsDriverTest : public pal::test::SandboxTest {
 protected:
  PsDriverTest() { driver_.SetOutput(&spooler_); }
  // Returns everything written since the fixture was made. Nothing clears the buffer between
  // calls, so a test with several drawing calls sees their output joined.
  std::string Out() const { return spooler_.buffer.str(); }
  Kvpf::CXSpooler spooler_;
  Kvpf::CXDriverPS driver_;
  Kvpf::DrawContext context_{};
};

// Fixes the exact text, line ends included. The path comes before gsave, so initmatrix cannot move
// it: PostScript transforms points when the path is built. grestore then brings back the matrix
// and the colour. Each colour part is written as a fraction, so red 255 becomes "255 255 div",
// which is 1.
TEST_F(PsDriverTest, SolidFillWritesPathThenColourThenFill) {
  const Kvpf::BrushRecord red{0, RGB(255, 0, 0), -1};
  ASSERT_TRUE(driver_.FillPath(&context_, nullptr, Triangle(), &red));
  EXPECT_EQ(Out(),
            "newpath\r\n0 0 moveto 10 0 lineto 10 10 lineto closepath\r\n"
            "gsave\r\ninitmatrix\r\n\r\n[/DeviceRGB] setcolorspace\r\n"
            "255 255 div 0 255 div 0 255 div setcolor\r\nfill\r\ngrestore\r\n");
}

// The colour comes from the brush record and the width from the pen record, so a stroke needs
// both. Join, colour and width are all set before newpath, and stroke ends the text without a
// gsave and grestore pair around it.
TEST_F(PsDriverTest, StrokeSetsJoinColourAndWidth) {
  const Kvpf::BrushRecord blue{0, RGB(0, 0, 255), -1};
  const Kvpf::PenRecord pen{0, 7};
  ASSERT_TRUE(driver_.StrokePath(&context_, nullptr, {{1, 2, PT_MOVETO}, {3, 4, PT_LINETO}}, &blue, &pen));
  EXPECT_EQ(Out(),
            "1 setlinejoin\r\n\r\n[/DeviceRGB] setcolorspace\r\n0 255 div 0 255 div 255 255 div setcolor\r\n"
            "7 setlinewidth\r\nnewpath\r\n1 2 moveto 3 4 lineto stroke\r\n");
}

// An empty point list is reported as false. The spooler must stay empty too: not even the
// "newpath" that starts the text of a path, nor a colour or width, may have gone out before the
// check.
TEST_F(PsDriverTest, EmptyPathWritesNothing) {
  const Kvpf::BrushRecord red{0, RGB(255, 0, 0), -1};
  const Kvpf::PenRecord pen{0, 1};
  EXPECT_FALSE(driver_.FillPath(&context_, nullptr, {}, &red));
  EXPECT_FALSE(driver_.StrokePath(&context_, nullptr, {}, &red, &pen));
  EXPECT_EQ(Out(), "");
}

TEST_F(PsDriverTest, LongPathsBreakAfterEveryTwelfthStepAndCurvesCountOnce) {
  // One move and 25 lines make 26 steps, enough to pass two line breaks and leave a remainder.
  PointList points = {{0, 0, PT_MOVETO}};
  for (int i = 1; i <= 25; ++i) points.push_back({i, 0, PT_LINETO});
  const std::string path = Kvpf::CXDriverPS::PathCommands(points);
  std::string expected = "newpath\r\n";
  for (int step = 0; step <= 25; ++step) {
    expected += std::to_string(step) + " 0 " + (step ? "lineto " : "moveto ");
    // Breaks fall after steps 11 and 23 counted from 0, so the last two steps, 24 and 25, stand on
    // a line that has no break after it.
    if ((step + 1) % 12 == 0) expected += "\r\n";
  }
  EXPECT_EQ(path, expected);
  // Three curve points share one curveto, and the close flag on the third adds closepath. The last
  // point's type, 8, is neither a move, a line nor a curve, and 9,9 leaves no trace in the text.
  const PointList curve = {{0, 0, PT_MOVETO},
                           {1, 2, PT_BEZIERTO},
                           {3, 4, PT_BEZIERTO},
                           {5, 6, PT_BEZIERTO | PT_CLOSEFIGURE},
                           {9, 9, 8}};
  EXPECT_EQ(Kvpf::CXDriverPS::PathCommands(curve), "newpath\r\n0 0 moveto 1 2 3 4 5 6 curveto closepath\r\n");
}

// With 1 in the first field the brush is a pattern, and the hatch number selects the mask. Hatch 7
// shows what a number outside 0 to 2 gives: the FF mask. The colour is passed as operands in front
// of specialpattern, not written into the mask.
TEST_F(PsDriverTest, ColourCommandsOfHatchedBrushes) {
  struct Case {
    INT hatch;
    const char* mask;
  } cases[] = {{0, "11 88 11 88 11 88 11 88"},
               {1, "AA 55 AA 55 AA 55 AA 55"},
               {2, "EE 77 EE 77 EE 77 EE 77"},
               {7, "FF FF FF FF FF FF FF FF"}};
  for (const Case& c : cases) {
    const std::string text = Kvpf::CXDriverPS::ColorCommands({1, RGB(10, 20, 30), c.hatch});
    // Looks for the mask inside the text, so the rest of the pattern definition may change without
    // breaking this test; the hatch number is printed to tell which case failed.
    EXPECT_NE(text.find(std::string("{< ") + c.mask + " >} imagemask}\r\n"), std::string::npos) << c.hatch;
    EXPECT_NE(text.find("[/Pattern /DeviceRGB] setcolorspace\r\n10 255 div 20 255 div 30 255 div specialpattern "
                        "setcolor\r\n"),
              std::string::npos);
  }
  // A brush kind that is neither 0 nor 1 yields no colour commands at all, rather than falling
  // back to a solid colour.
  EXPECT_EQ(Kvpf::CXDriverPS::ColorCommands({5, 0, -1}), "");
}

// Four bytes become five characters, and a short end of n bytes becomes n + 1: the five bytes of
// "sure." give five characters and then two. A full group of zeros shrinks to "z", so twelve zeros
// give "zzz", but three zeros are a short end and are spelled out as "!!!!". The end mark ~> is
// written even for no bytes.
TEST(Ascii85, GroupsZerosAndShortEnds) {
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {{"Man ", "9jqo^~>"},
               {"sure.", "F*2M7/c~>"},
               {std::string(12, '\0'), "zzz~>"},
               {std::string(3, '\0'), "!!!!~>"},
               {"", "~>"}};
  // The length is passed along because the zero cases would look empty if they were read as C
  // strings.
  for (const Case& c : cases)
    EXPECT_EQ(Kvpf::CXDriverPS::Ascii85(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), c.text);
}

// Adds nothing to the PostScript fixture; the separate name puts the rendering test in a suite of
// its own, which can be filtered or skipped apart from the text tests.
class PsRenderTest : public PsDriverTest {};

// All three drawings go into one spooler and are rendered once as a single 100 x 100 page. The
// probes use the same coordinates as the drawing calls, with y growing downwards, so a flipped or
// shifted page fails.
TEST_F(PsRenderTest, GhostscriptDrawsFillsStrokesAndImagesWhereTheDeviceCoordinatesSay) {
  // A red square, a blue hatched band and a 3 x 2 image (rows padded) whose
  // top row is red, green, blue and bottom row white, black, yellow.
  const Kvpf::BrushRecord red{0, RGB(255, 0, 0), -1};
  // The square spans 10 to 40 both ways: 25,25 lies inside it, while 5,5 and 45,25 lie outside and
  // must stay white.
  ASSERT_TRUE(driver_.FillPath(
      &context_, nullptr,
      {{10, 10, PT_MOVETO}, {40, 10, PT_LINETO}, {40, 40, PT_LINETO}, {10, 40, PT_LINETO | PT_CLOSEFIGURE}}, &red));
  const Kvpf::BrushRecord green{0, RGB(0, 255, 0), -1};
  // Width 4 around y = 20 covers about 18 to 22, so the probe at 70,20 is green and the one at
  // 70,26 is paper again.
  const Kvpf::PenRecord pen{0, 4};
  ASSERT_TRUE(driver_.StrokePath(&context_, nullptr, {{50, 20, PT_MOVETO}, {90, 20, PT_LINETO}}, &green, &pen));

  const std::vector<BYTE> file = Bmp(3, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00});
  // Drops the 14-byte file header, leaving the info header followed by the rows. A 24-bit image
  // made without colours has no palette, so the pixels start 40 bytes in.
  std::vector<BYTE> block(file.begin() + 14, file.end());
  // Both pointers of the image record point into block, which therefore has to stay alive and
  // unresized until DrawImage returns.
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  const Kvpf::ImageRecord image{info, block.data() + 40};
  // Left, top, right, bottom: 60 x 40 units for 3 x 2 pixels makes cells of 20 x 20. Their centres
  // are x = 20, 40, 60 and y = 60, 80, which the cells below probe; 75,60 lies just past the right
  // edge.
  const INT rect[4] = {10, 50, 70, 90};
  ASSERT_TRUE(driver_.DrawImage(&context_, nullptr, rect, &image, nullptr, 0x00CC0020));

  const gs_test::Raster page = gs_test::Render(Out(), 100, 100, root());
  // Stops here if the page did not come out at the expected width, so that the probes below are
  // not read from some other raster.
  ASSERT_EQ(page.width, 100);
  EXPECT_EQ(page.Pixel(25, 25), 0xFF0000u);
  EXPECT_EQ(page.Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(page.Pixel(45, 25), 0xFFFFFFu);
  EXPECT_EQ(page.Pixel(70, 20), 0x00FF00u);
  EXPECT_EQ(page.Pixel(70, 26), 0xFFFFFFu);
  struct Cell {
    int x, y;
    unsigned color;
  } cells[] = {{20, 60, 0xFF0000}, {40, 60, 0x00FF00}, {60, 60, 0x0000FF},
               {20, 80, 0xFFFFFF}, {40, 80, 0x000000}, {60, 80, 0xFFFF00}};
  for (const Cell& c : cells) EXPECT_EQ(page.Pixel(c.x, c.y), c.color) << c.x << "," << c.y;
  EXPECT_EQ(page.Pixel(75, 60), 0xFFFFFFu);
}

TEST_F(PsDriverTest, OnlyTwentyFourBitImagesAreDrawn) {
  std::vector<BYTE> file = Bmp(1, 1, 24, {0});
  std::vector<BYTE> block(file.begin() + 14, file.end());
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  // Only the header is changed. One 24-bit pixel is padded to a 4-byte row, which is also the size
  // of a 32-bit pixel, so the refusal rests on the bit count and not on the amount of data.
  info->bmiHeader.biBitCount = 32;
  const Kvpf::ImageRecord image{info, block.data() + 40};
  const INT rect[4] = {0, 0, 1, 1};
  EXPECT_FALSE(driver_.DrawImage(&context_, nullptr, rect, &image, nullptr, 0));
  EXPECT_EQ(Out(), "");
}

// Set up like the PostScript fixture, with the same rule that the spooler outlives the driver.
// Expected streams are written as bytes, with 16-bit values low byte first.
class PclDriverTest : public pal::test::SandboxTest {
 protected:
  PclDriverTest() { driver_.SetOutput(&spooler_); }
  std::string Out() const { return spooler_.buffer.str(); }
  Kvpf::CXSpooler spooler_;
  Kvpf::CXDriverPCL driver_;
  Kvpf::DrawContext context_{};
};

// With no pen record the fill colour 11 22 33 appears twice, once for the pen source and once for
// the brush source, and the pen width is 2. The second point checks sign and byte order: -1
// becomes FF FF and 0x1234 becomes 34 12.
TEST_F(PclDriverTest, FillWithoutPenOutlinesInTheFillColourWithWidthTwo) {
  const Kvpf::BrushRecord fill{0, RGB(0x11, 0x22, 0x33), -1};
  ASSERT_TRUE(driver_.FillPath(&context_, nullptr, {{1, 2, PT_MOVETO}, {-1, 0x1234, PT_LINETO | PT_CLOSEFIGURE}},
                               &fill));
  EXPECT_EQ(Out(), Bytes({0xC0, 0x02, 0xF8, 0x03, 0x6A,                                // colour space RGB
                          0xC1, 0x02, 0x00, 0xF8, 0x4B, 0x7A,                          // pen width 2
                          0xC8, 0xC0, 0x03, 0x11, 0x22, 0x33, 0xF8, 0x0B, 0x79,        // pen source
                          0xC8, 0xC0, 0x03, 0x11, 0x22, 0x33, 0xF8, 0x0B, 0x63,        // brush source
                          0x85,                                                        // new path
                          0xD3, 0x01, 0x00, 0x02, 0x00, 0xF8, 0x4C, 0x6B,              // set cursor
                          0xD3, 0xFF, 0xFF, 0x34, 0x12, 0xF8, 0x45, 0x9B, 0x84,        // line, close
                          0x86}));                                                     // paint
}

// Width 0x0105 is written as 05 01. The brush source is the null form, C0 00, in place of a colour
// array. The three curve points are gathered under a single curve operator, then the line follows
// with its own; no point has the close flag, so the 0x84 seen in the fill test is absent here.
TEST_F(PclDriverTest, StrokeWithoutFillUsesANullBrushAndCurvesTakeThreePoints) {
  const Kvpf::BrushRecord pen_brush{0, RGB(1, 2, 3), -1};
  const Kvpf::PenRecord pen{0, 0x0105};
  ASSERT_TRUE(driver_.StrokePath(&context_, nullptr,
                                 {{0, 0, PT_MOVETO},
                                  {1, 1, PT_BEZIERTO},
                                  {2, 2, PT_BEZIERTO},
                                  {3, 3, PT_BEZIERTO},
                                  {4, 4, PT_LINETO}},
                                 &pen_brush, &pen));
  EXPECT_EQ(Out(), Bytes({0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC1, 0x05, 0x01, 0xF8, 0x4B, 0x7A,
                          0xC8, 0xC0, 0x03, 0x01, 0x02, 0x03, 0xF8, 0x0B, 0x79, 0xC0, 0x00, 0xF8, 0x04, 0x63,
                          0x85, 0xD3, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x4C, 0x6B,
                          0xD3, 0x01, 0x00, 0x01, 0x00, 0xF8, 0x51, 0xD3, 0x02, 0x00, 0x02, 0x00, 0xF8, 0x52,
                          0xD3, 0x03, 0x00, 0x03, 0x00, 0xF8, 0x45, 0x93,
                          0xD3, 0x04, 0x00, 0x04, 0x00, 0xF8, 0x45, 0x9B, 0x86}));
}

TEST_F(PclDriverTest, NoImagesAndNoEmptyPaths) {
  const Kvpf::BrushRecord fill{0, 0, -1};
  EXPECT_FALSE(driver_.FillPath(&context_, nullptr, {}, &fill));
  const INT rect[4] = {0, 0, 1, 1};
  const Kvpf::ImageRecord image{nullptr, nullptr};
  EXPECT_FALSE(driver_.DrawImage(&context_, nullptr, rect, &image, nullptr, 0));
  // Has to be checked before the next call, which does write to the same spooler.
  EXPECT_EQ(Out(), "");
  // Without brushes at all the pen and the brush are null.
  ASSERT_TRUE(driver_.StrokeAndFillPath(&context_, nullptr, {{0, 0, PT_MOVETO}}, nullptr, nullptr, nullptr));
  // A lone move point counts as a path, so output is produced. The two null sources must stand
  // directly next to each other, which leaves no room for a colour between them.
  EXPECT_NE(Out().find(Bytes({0xC0, 0x00, 0xF8, 0x05, 0x79, 0xC0, 0x00, 0xF8, 0x04, 0x63})), std::string::npos);
}

// Without a devmode Init fails and leaves the caller's resolution at 0. With one, the single print
// quality is used for both axes.
TEST_F(PclDriverTest, InitTakesThePrintQualityAndNeedsADevmode) {
  INT resolution[2] = {0, 0};
  EXPECT_FALSE(driver_.Init(&context_, resolution));
  EXPECT_EQ(resolution[0], 0);
  DEVMODEW dm = PrintDevmode(1200);
  // The context borrows a pointer to the local dm, so dm must exist for as long as Init may read
  // it.
  context_.devmode = &dm;
  EXPECT_TRUE(driver_.Init(&context_, resolution));
  EXPECT_EQ(resolution[0], 1200);
  EXPECT_EQ(resolution[1], 1200);
}

// A print quality that is no resolution (0, or a DMRES_ word such as draft
// -1 and high -4) starts neither print driver: the surface draws nothing.
TEST(PrintDrivers, AQualityWordInsteadOfDotsPerInchDrawsNothing) {
  pal::test::Sandbox sandbox;
  Canvas canvas(10, 10);
  for (const char* kind : {"PS", "PCL"}) {
    for (const short quality : {0, -1, -4}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(quality));
      ValueManager manager;
      manager.values["PDLKind"] = kind;
      DEVMODEW devmode = PrintDevmode(quality);
      Kvpf::CPrintDC dc(canvas.dc, &manager, &devmode);
      Kvpf::CXSpooler spooler;
      dc.SetSpooler(&spooler);
      Kvpf::CGraphics surface(&dc);
      // The surface itself is still constructed; the failure shows as a null driver and a
      // resolution left at 0.
      EXPECT_EQ(surface.driver(), nullptr);
      EXPECT_EQ(surface.resolution[0], 0);
      Kvpf::CPath path;
      // Building a path needs an open surface but no driver, so this succeeds and the refusal is
      // left to FillPath.
      ASSERT_TRUE(path.AddRectangle(RECT{1, 1, 5, 5}));
      EXPECT_FALSE(surface.FillPath(Kvpf::CSolidBrush(RGB(1, 2, 3)), path));
      EXPECT_EQ(spooler.buffer.str(), "");
    }
  }
}

// A curve point without its two followers ends the path: each driver gives
// what it gives for the list without the cut-short curve.
TEST(PrintDrivers, ACurveCutShortEndsThePath) {
  pal::test::Sandbox sandbox;
  const PointList whole = {{2, 2, PT_MOVETO}, {30, 2, PT_LINETO}, {30, 30, PT_LINETO}};
  struct Case {
    const char* name;
    PointList tail;
  } cases[] = {
      {"one point", {{10, 30, PT_BEZIERTO}}},
      {"two points", {{10, 30, PT_BEZIERTO}, {2, 20, PT_BEZIERTO}}},
  };
  const Kvpf::BrushRecord fill{0, RGB(0, 0, 255), -1};
  const Kvpf::BrushRecord pen_brush{0, RGB(255, 0, 0), -1};
  const Kvpf::PenRecord pen{0, 1};
  // Makes a new spooler and driver for each call, so the two streams compared contain one drawing
  // each.
  auto pcl = [&](const PointList& points) {
    Kvpf::CXSpooler spooler;
    Kvpf::CXDriverPCL driver;
    driver.SetOutput(&spooler);
    Kvpf::DrawContext context{};
    EXPECT_TRUE(driver.StrokeAndFillPath(&context, nullptr, points, &pen_brush, &pen, &fill));
    return spooler.buffer.str();
  };
  // Draws on a new white canvas and reads back all 1600 pixels row by row, since the screen driver
  // leaves pixels and no text to compare.
  auto screen = [&](const PointList& points) {
    Canvas canvas(40, 40);
    Kvpf::DrawContext context{};
    context.dc = canvas.dc;
    Kvpf::CXDriverDisp driver;
    EXPECT_TRUE(driver.StrokeAndFillPath(&context, nullptr, points, &pen_brush, &pen, &fill));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) pixels.push_back(GetPixel(canvas.dc, x, y));
    return pixels;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Appends the incomplete curve to a copy of the complete list, so the only difference between
    // the two inputs is the one or two stray points.
    PointList cut = whole;
    cut.insert(cut.end(), c.tail.begin(), c.tail.end());
    const std::string ps = Kvpf::CXDriverPS::PathCommands(cut);
    EXPECT_EQ(ps, Kvpf::CXDriverPS::PathCommands(whole));
    EXPECT_EQ(ps.find("curveto"), std::string::npos);
    EXPECT_EQ(pcl(cut), pcl(whole));
    EXPECT_EQ(screen(cut), screen(whole));
  }
}

TEST(ScreenDriver, FillsStrokesAndImagesOnTheScreenContext) {
  pal::test::Sandbox sandbox;
  Canvas canvas(60, 60);
  ValueManager manager;
  Kvpf::CPaintDC dc(canvas.dc, &manager);
  Kvpf::CGraphics surface(&dc);
  // The screen surface reports 96 dots per inch although the test supplies no devmode, the source
  // of the resolution in the print tests.
  EXPECT_EQ(surface.resolution[0], 96);
  Kvpf::CPath square;
  ASSERT_TRUE(square.AddRectangle(RECT{5, 5, 25, 25}));
  ASSERT_TRUE(surface.FillPath(Kvpf::CSolidBrush(RGB(0, 0, 255)), square));
  // The square ends at x = 25: 15,15 is inside, and 30,15 is five units beyond it and still white.
  EXPECT_EQ(GetPixel(canvas.dc, 15, 15), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc, 30, 15), RGB(255, 255, 255));
  Kvpf::CPath ring;
  ASSERT_TRUE(ring.AddEllipse(RECT{30, 5, 55, 30}));
  ASSERT_TRUE(surface.StrokePath(Kvpf::CPen(0, 1, RGB(255, 0, 0)), ring));
  EXPECT_EQ(GetPixel(canvas.dc, 42, 17), RGB(255, 255, 255));  // only the outline
  // The two pixels are stretched over 20 x 10 units, ten units each: green from x = 10 and magenta
  // from x = 20. The probes at 12 and 28 keep away from the seam.
  Kvpf::CBitmap bitmap(PutFile(u"C:\\images\\s.bmp", Bmp(2, 1, 24, {0x00FF00, 0xFF00FF})));
  ASSERT_TRUE(bitmap.Load());
  ASSERT_TRUE(surface.DrawImage(bitmap, RECT{10, 40, 30, 50}));
  EXPECT_EQ(GetPixel(canvas.dc, 12, 45), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 28, 45), RGB(255, 0, 255));
}

}  // namespace
