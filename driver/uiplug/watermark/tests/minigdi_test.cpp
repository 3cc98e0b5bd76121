// The drawing layer's core: the module state, the surface's transform and
// driver choice, paths from the context's path functions, BMP files as
// 24-bit copies and the spool buffer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "MiniGdi.h"
#include "minigdi_fixture.h"

namespace {

using namespace minigdi_test;

class MiniGdiTest : public pal::test::SandboxTest {};

// Gives the text of the runtime_error thrown by make, or a fixed phrase if nothing is thrown.
// Exceptions of other types pass through and fail the test.
std::string Message(const std::function<void()>& make) {
  try {
    make();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no exception)";
}

// Drawing objects can be made only while a surface is open. The inner block opens one; when it
// closes, the token's current context returns to null and the same constructor throws again.
TEST_F(MiniGdiTest, ObjectsNeedASurface) {
  const auto solid = [] { Kvpf::CSolidBrush brush(RGB(1, 2, 3)); };
  EXPECT_EQ(Message(solid), "Mini-GDI module is not started!");
  Canvas canvas(10, 10);
  ValueManager manager;
  {
    Kvpf::CPaintDC dc(canvas.dc, &manager);
    Kvpf::CGraphics surface(&dc);
    EXPECT_EQ(Message(solid), "(no exception)");
    EXPECT_EQ(Kvpf::CGSToken::Instance().current, &dc);
  }
  EXPECT_EQ(Message(solid), "Mini-GDI module is not started!");
  EXPECT_EQ(Message([] { Kvpf::CPath path; }), "Mini-GDI module is not started!");
  EXPECT_EQ(Kvpf::CGSToken::Instance().current, nullptr);
}

// The surface picks its driver from the "PDLKind" value. A language without a driver and a value
// that cannot be read end alike: no driver, resolution 0, failing draw calls and an empty spooler.
TEST_F(MiniGdiTest, PrintContextChoosesItsDriverByThePageDescriptionLanguage) {
  Canvas canvas(10, 10);
  DEVMODEW devmode = PrintDevmode(600);
  struct Case {
    const char* kind;
    bool driver;
  } cases[] = {{"PS", true}, {"PCL", true}, {"PDF", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind ? c.kind : "(unreadable)");
    ValueManager manager;
    // For the null case nothing is planted, so the manager answers E_FAIL.
    if (c.kind) manager.values["PDLKind"] = c.kind;
    Kvpf::CPrintDC dc(canvas.dc, &manager, &devmode);
    Kvpf::CXSpooler spooler;
    dc.SetSpooler(&spooler);
    Kvpf::CGraphics surface(&dc);
    EXPECT_EQ(surface.driver() != nullptr, c.driver);
    EXPECT_EQ(surface.resolution[0], c.driver ? 600 : 0);
    Kvpf::CPath path;
    ASSERT_TRUE(path.AddRectangle(RECT{1, 1, 5, 5}));
    // The file does not exist and Load is not called, so DrawImage is false for PS and PCL as
    // well.
    Kvpf::CBitmap bitmap(u"C:\\missing.bmp");
    EXPECT_EQ(surface.FillPath(Kvpf::CSolidBrush(RGB(255, 0, 0)), path), c.driver);
    EXPECT_EQ(surface.StrokePath(Kvpf::CPen(0, 2, RGB(0, 0, 0)), path), c.driver);
    EXPECT_FALSE(surface.DrawImage(bitmap, RECT{0, 0, 4, 4}));
    EXPECT_EQ(spooler.buffer.size() > 0, c.driver);
  }
}

TEST_F(MiniGdiTest, TransformScalesThenTranslatesThePathPoints) {
  Canvas canvas(10, 10);
  ValueManager manager;
  manager.values["PDLKind"] = "PS";
  DEVMODEW devmode = PrintDevmode(300);
  Kvpf::CPrintDC dc(canvas.dc, &manager, &devmode);
  Kvpf::CXSpooler spooler;
  dc.SetSpooler(&spooler);
  Kvpf::CGraphics surface(&dc);
  // A zero factor on either axis is refused, and the other factor is not applied either: both
  // matrix entries stay 1.
  EXPECT_FALSE(surface.Scale(0, 2));
  EXPECT_FALSE(surface.Scale(2, 0));
  EXPECT_EQ(surface.transform.eM11, 1);
  EXPECT_EQ(surface.transform.eM22, 1);
  // Scaling comes first, so the offset is not scaled: the corner 1,1 lands on 2 * 1 + 10 = 12 and
  // 3 * 1 + 20 = 23. Translating first would have put x at 22.
  ASSERT_TRUE(surface.Scale(2, 3));
  ASSERT_TRUE(surface.Translate(10, 20));
  Kvpf::CPath path;
  ASSERT_TRUE(path.AddRectangle(RECT{1, 1, 5, 6}));
  ASSERT_TRUE(surface.FillPath(Kvpf::CSolidBrush(0), path));
  ASSERT_EQ(surface.points().size(), path.points.size());
  // Walks the original and the transformed points side by side. FillPath leaves path.points
  // untransformed, with the results in surface.points(), and the types must carry over unchanged.
  auto in = path.points.begin();
  for (const Kvpf::PathPoint& p : surface.points()) {
    EXPECT_EQ(p.x, in->x * 2 + 10);
    EXPECT_EQ(p.y, in->y * 3 + 20);
    EXPECT_EQ(p.type, in->type);
    ++in;
  }
  // The context's own transform and mode are as they were.
  EXPECT_EQ(GetGraphicsMode(canvas.dc), GM_COMPATIBLE);
}

TEST_F(MiniGdiTest, PenOfAnUnknownKindStrokesNothing) {
  Canvas canvas(10, 10);
  ValueManager manager;
  Kvpf::CPaintDC dc(canvas.dc, &manager);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CPath path;
  ASSERT_TRUE(path.AddRectangle(RECT{1, 1, 5, 5}));
  // Kind 2 makes the stroke fail although path and surface are fine; the same path with kind 0
  // then draws, which leaves the kind as the cause.
  EXPECT_FALSE(surface.StrokePath(Kvpf::CPen(2, 1, 0), path));
  EXPECT_TRUE(surface.StrokePath(Kvpf::CPen(0, 1, 0), path));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 0, 0));
}

// The points come back in opposite order, so new point 0 is old point 3. Types do not travel with
// their points: the first becomes the move and the others plain lines, so the reversed figure
// carries no close flag.
TEST_F(MiniGdiTest, ReversedFigureStartsAtItsOldLastPoint) {
  Canvas canvas(10, 10);
  ValueManager manager;
  Kvpf::CPaintDC dc(canvas.dc, &manager);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CPath path;
  ASSERT_TRUE(path.AddRectangle(RECT{0, 0, 8, 4}));
  ASSERT_EQ(path.points.size(), 4u);
  // Reverse works in place, so the original order has to be copied beforehand.
  const Kvpf::PointList before = path.points;
  path.Reverse();
  std::vector<Kvpf::PathPoint> after(path.points.begin(), path.points.end());
  std::vector<Kvpf::PathPoint> old(before.begin(), before.end());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(after[i].x, old[3 - i].x);
    EXPECT_EQ(after[i].y, old[3 - i].y);
  }
  EXPECT_EQ(after[0].type, PT_MOVETO);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(after[i].type, PT_LINETO) << i;

  // A figure of one point has nothing to turn round and keeps its type whole, close flag included.
  Kvpf::CPath single;
  single.points = {{3, 4, PT_MOVETO | PT_CLOSEFIGURE}};
  single.Reverse();
  ASSERT_EQ(single.points.size(), 1u);
  EXPECT_EQ(single.points.front().type, PT_MOVETO | PT_CLOSEFIGURE);
}

TEST_F(MiniGdiTest, EllipsePathIsMadeOfBezierQuarters) {
  Canvas canvas(10, 10);
  ValueManager manager;
  Kvpf::CPaintDC dc(canvas.dc, &manager);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CPath path;
  ASSERT_TRUE(path.AddEllipse(RECT{0, 0, 40, 20}));
  // One start point and four quarters of three curve points each: 1 + 4 * 3 = 13. The close flag
  // sits on the very last curve point.
  ASSERT_EQ(path.points.size(), 13u);
  EXPECT_EQ(path.points.front().type, PT_MOVETO);
  EXPECT_EQ(path.points.back().type, PT_BEZIERTO | PT_CLOSEFIGURE);
}

// One drawing on a surface of `dc`: a filled ellipse and a stroked square.
// False when a drawing object could not be made or a step failed.
bool DrawFigures(Kvpf::CDC* dc) {
  try {
    Kvpf::CGraphics surface(dc);
    Kvpf::CPath ellipse, square;
    if (!ellipse.AddEllipse(RECT{4, 4, 36, 24}) || !square.AddRectangle(RECT{10, 10, 30, 30})) return false;
    return surface.FillPath(Kvpf::CSolidBrush(RGB(0, 0, 255)), ellipse) &&
           surface.StrokePath(Kvpf::CPen(0, 1, RGB(255, 0, 0)), square);
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Reads row by row from the top left, so two results of the same size can be compared as whole
// vectors.
std::vector<COLORREF> Pixels(HDC dc, int width, int height) {
  std::vector<COLORREF> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
  return out;
}

// A preview on the screen and a PostScript job drawn on two threads at once:
// the second surface waits for the first, so each gives what it gives alone.
TEST_F(MiniGdiTest, APreviewAndAPrintJobOnTwoThreadsEachDrawAsAlone) {
  // Each side has its own manager, context and canvas; what the two threads share is the drawing
  // module's own state. print_canvas is reused between print calls, but those run one after
  // another.
  ValueManager screen_manager, print_manager;
  print_manager.values["PDLKind"] = "PS";
  DEVMODEW devmode = PrintDevmode(600);
  Canvas print_canvas(40, 40);
  auto print = [&]() {
    Kvpf::CPrintDC dc(print_canvas.dc, &print_manager, &devmode);
    Kvpf::CXSpooler spooler;
    dc.SetSpooler(&spooler);
    return DrawFigures(&dc) ? spooler.buffer.str() : std::string("(failed)");
  };
  auto preview = [&]() {
    Canvas canvas(40, 40);
    Kvpf::CPaintDC dc(canvas.dc, &screen_manager);
    return DrawFigures(&dc) ? Pixels(canvas.dc, 40, 40) : std::vector<COLORREF>();
  };
  // The reference results are made before the second thread starts, so they cannot be affected by
  // it.
  const std::string job_alone = print();
  const std::vector<COLORREF> preview_alone = preview();
  // Without these two checks the rounds could agree simply because each drawing failed in the same
  // way.
  ASSERT_NE(job_alone.find("fill"), std::string::npos) << job_alone;
  ASSERT_FALSE(preview_alone.empty());

  constexpr int kRounds = 40;
  // Sized in advance so that the printing thread only fills existing slots and the vector is not
  // resized while it runs.
  std::vector<std::string> jobs(kRounds);
  std::vector<std::vector<COLORREF>> previews(kRounds);
  std::thread printing([&] {
    for (auto& job : jobs) job = print();
  });
  for (auto& picture : previews) picture = preview();
  // The jobs may be read only after the join; until then the other thread is still writing them.
  printing.join();
  for (int i = 0; i < kRounds; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(jobs[i], job_alone);
    EXPECT_TRUE(previews[i] == preview_alone);
  }
  EXPECT_EQ(Kvpf::CGSToken::Instance().current, nullptr);
}

// A second surface on the same thread must not wait for the first, which could never finish. When
// the inner one closes, the current context goes back to the outer one and not to null, so new
// drawing objects can still be made.
TEST_F(MiniGdiTest, ASurfaceInsideAnotherOnOneThreadGivesItBackItsContext) {
  Canvas canvas(10, 10);
  ValueManager manager;
  Kvpf::CPaintDC outer_dc(canvas.dc, &manager), inner_dc(canvas.dc, &manager);
  Kvpf::CGraphics outer(&outer_dc);
  {
    Kvpf::CGraphics inner(&inner_dc);
    EXPECT_EQ(Kvpf::CGSToken::Instance().current, &inner_dc);
  }
  EXPECT_EQ(Kvpf::CGSToken::Instance().current, &outer_dc);
  EXPECT_EQ(Message([] { Kvpf::CSolidBrush brush(RGB(1, 2, 3)); }), "(no exception)");
}

// Keeps a surface open for the whole test. Members are built in declaration order: the context
// needs the canvas and the manager, and the surface needs the context, so keep the order as it is.
class BitmapTest : public pal::test::SandboxTest {
 protected:
  BitmapTest() : dc_(canvas_.dc, &manager_), surface_(&dc_) {}
  Canvas canvas_{4, 4};
  ValueManager manager_;
  Kvpf::CPaintDC dc_;
  Kvpf::CGraphics surface_;
};

// A pixel of the 24-bit copy as 0xRRGGBB, row 0 at the top.
uint32_t Pixel(const Kvpf::CBitmap& b, int row, int col) {
  // The top row is stored last: with two rows, row 0 starts one stride into the bits. Bytes lie
  // blue, green, red and are put together in the opposite order.
  const BYTE* p = b.bits + static_cast<size_t>(Kvpf::CBitmap::Stride(b.width)) * (std::abs(b.height) - 1 - row) +
                  3 * col;
  return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// A resolution of 0 in the file becomes 3780 pixels per metre, about 96 dots per inch, while
// 11811, about 300, is kept. An 8-bit file with colour count 0 has 256 palette entries. The copy
// in memory is 24-bit for either kind of file.
TEST_F(BitmapTest, FileHeaderDefaultsAndPalettes) {
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    bool loads;
    LONG ppm;
    WORD palette;
  } cases[] = {
      {"24-bit, no resolution", Bmp(2, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}), true, 3780, 0},
      {"24-bit, 300 dpi", Bmp(2, 2, 24, {0, 0, 0, 0}, {}, 11811), true, 11811, 0},
      {"8-bit, no colour count", Bmp(2, 1, 8, {0, 255}, std::vector<uint32_t>(256, 0x123456)), true, 3780, 256},
      {"8-bit, two colours", Bmp(2, 1, 8, {0, 1}, {0xFF0000, 0x00FF00}, 0, 2), true, 3780, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kvpf::CBitmap bitmap(PutFile(u"C:\\images\\a.bmp", c.file));
    EXPECT_EQ(bitmap.Load(), c.loads);
    EXPECT_TRUE(bitmap.loaded);
    EXPECT_EQ(bitmap.xPelsPerMeter, c.ppm);
    EXPECT_EQ(bitmap.paletteCount, c.palette);
    EXPECT_EQ(bitmap.info->bmiHeader.biBitCount, 24);
  }
  Kvpf::CBitmap two(PutFile(u"C:\\images\\b.bmp", Bmp(2, 1, 8, {0, 1}, {0xFF0000, 0x00FF00}, 0, 2)));
  ASSERT_TRUE(two.Load());
  // Pixel values 0 and 1 have been replaced by the palette colours they index.
  EXPECT_EQ(Pixel(two, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(two, 0, 1), 0x00FF00u);
}

TEST_F(BitmapTest, FilesThatAreNoBitmapsAreNotLoaded) {
  std::vector<BYTE> no_bits = Bmp(1, 1, 24, {0});
  // Offset 28 holds the low byte of the bit count; the high byte is already 0, so the count
  // becomes 0.
  no_bits[28] = 0;
  std::vector<BYTE> not_bm = Bmp(1, 1, 24, {0});
  not_bm[0] = 'X';
  std::vector<BYTE> short_palette = Bmp(2, 1, 8, {0, 1}, {0xFF0000, 0x00FF00}, 0, 2);
  // Leaves 58 bytes: the headers and one of the two palette entries announced, with no pixel rows.
  short_palette.resize(14 + 40 + 4);
  struct Case {
    const char* name;
    std::vector<BYTE> file;
  } cases[] = {{"bit count 0", no_bits}, {"not BM", not_bm}, {"palette cut short", short_palette}, {"empty", {}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kvpf::CBitmap bitmap(PutFile(u"C:\\images\\bad.bmp", c.file));
    EXPECT_FALSE(bitmap.Load());
    EXPECT_FALSE(bitmap.loaded);
    // An image that failed to load can still be handed to the surface, which answers false.
    EXPECT_FALSE(surface_.DrawImage(bitmap, RECT{0, 0, 2, 2}));
  }
  Kvpf::CBitmap missing(u"C:\\images\\none.bmp");
  EXPECT_FALSE(missing.Load());
}

TEST_F(BitmapTest, DensityGrayAndScale) {
  std::vector<uint32_t> pixels;
  // Multiples of 0x0A0B0C up to 14 stay below 256 in each channel, so all 15 pixels differ and a
  // misplaced one shows.
  for (int i = 0; i < 15; ++i) pixels.push_back(static_cast<uint32_t>(i * 0x0A0B0C));
  const std::u16string file = PutFile(u"C:\\images\\c.bmp", Bmp(5, 3, 24, pixels));
  {
    Kvpf::CBitmap b(file);
    ASSERT_TRUE(b.Load());
    // Density 100 leaves the picture as it is and 0 turns it white. The changes are made in place,
    // so each of the following blocks loads the file afresh.
    EXPECT_TRUE(b.ApplyDensity(100));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Pixel(b, i / 5, i % 5), pixels[i]);
    EXPECT_TRUE(b.ApplyDensity(0));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Pixel(b, i / 5, i % 5), 0xFFFFFFu);
  }
  {
    Kvpf::CBitmap b(file);
    ASSERT_TRUE(b.Load());
    ASSERT_TRUE(b.ApplyDensity(50));
    // 0x0A + (255 - 0x0A) * 50 / 100 = 132
    EXPECT_EQ(Pixel(b, 0, 1) & 0xFF, 0x0Cu + (255u - 0x0Cu) * 50 / 100);
  }
  {
    // Weights in stored order: 0.3 of blue, 0.6 of green, 0.1 of red.
    Kvpf::CBitmap b(PutFile(u"C:\\images\\g.bmp", Bmp(1, 1, 24, {0x0A14C8})));
    ASSERT_TRUE(b.Load());
    ASSERT_TRUE(b.ToGray());
    // With blue 200, green 20 and red 10 this is 60 + 12 + 1, about 73. The cast cuts off any
    // fraction, and the same value goes into all three channels.
    const auto g = static_cast<uint32_t>(0.3 * 0xC8 + 0.6 * 0x14 + 0.1 * 0x0A);
    EXPECT_EQ(Pixel(b, 0, 0), g << 16 | g << 8 | g);
  }
  // Only factors between 0 and 1 change the size; 0, negative values, 1 and above succeed and
  // leave 5 x 3. Half of 5 x 3 is 2.5 x 1.5 and becomes 3 x 2, and a tiny factor still leaves one
  // pixel each way.
  struct Case {
    double factor;
    LONG width, height;
  } cases[] = {{1.5, 5, 3}, {0, 5, 3}, {-1, 5, 3}, {1, 5, 3}, {0.5, 3, 2}, {0.01, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    Kvpf::CBitmap b(file);
    ASSERT_TRUE(b.Load());
    ASSERT_TRUE(b.Scale(c.factor));
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    EXPECT_EQ(b.info->bmiHeader.biWidth, c.width);
    // The header must follow the new size, row padding included: 3 x 2 has a stride of 12 and 24
    // bytes of image.
    EXPECT_EQ(b.info->bmiHeader.biSizeImage, static_cast<DWORD>(Kvpf::CBitmap::Stride(c.width) * c.height));
  }
  Kvpf::CBitmap half(file);
  ASSERT_TRUE(half.Load());
  ASSERT_TRUE(half.Scale(0.5));
  // Output (row, column) (i, j) takes the source's (trunc(2i + 0.5), trunc(2j + 0.5)), counted in stored rows:
  // stored row 1 of the copy is the source's stored row 2, the top row.
  EXPECT_EQ(Pixel(half, 0, 1), pixels[0 * 5 + 2]);
  // Row 1 is stored row 0, which takes the source's bottom row, and column 2 takes trunc(4.5) = 4,
  // so this is the last of the 15 pixels.
  EXPECT_EQ(Pixel(half, 1, 2), pixels[2 * 5 + 4]);
  Kvpf::CBitmap unloaded(u"C:\\images\\none.bmp");
  EXPECT_FALSE(unloaded.ApplyDensity(50));
  EXPECT_FALSE(unloaded.ToGray());
  EXPECT_FALSE(unloaded.Scale(0.5));
}

TEST(SpoolBuffer, GrowsInStepsAndKeepsAZeroAfterTheBytes) {
  Kvpf::SpoolBuffer buffer;
  EXPECT_EQ(buffer.capacity(), 1024u);
  EXPECT_EQ(buffer.size(), 0u);
  // 1023 bytes and the closing zero fill the first 1024 exactly, so this append must not grow the
  // buffer.
  const std::string a(1023, 'a');
  ASSERT_TRUE(buffer.Append(a.data(), 1023));
  EXPECT_EQ(buffer.capacity(), 1024u);
  ASSERT_TRUE(buffer.Append("b", 1));  // 1 >= 1024 - 1023: grows by 0 + 1024
  EXPECT_EQ(buffer.capacity(), 2048u);
  const std::string c(2500, 'c');
  // 2500 does not fit into the 1024 left. The step is the length rounded down to whole 1024s,
  // 2048, plus 1024 more: 2048 + 3072 = 5120.
  ASSERT_TRUE(buffer.Append(c.data(), 2500));  // grows by 2048 + 1024
  EXPECT_EQ(buffer.capacity(), 5120u);
  EXPECT_EQ(buffer.size(), 3524u);
  EXPECT_EQ(buffer.data()[buffer.size()], 0);
  EXPECT_EQ(buffer.str(), a + "b" + c);
  // A null source counts as success and adds nothing, whatever length is given.
  EXPECT_TRUE(buffer.Append(nullptr, 5));
  EXPECT_EQ(buffer.size(), 3524u);
  buffer.Clear();
  EXPECT_EQ(buffer.size(), 0u);
  // Clear also puts the zero back at the front, so data() reads as an empty text.
  EXPECT_EQ(buffer.data()[0], 0);
}

}  // namespace
