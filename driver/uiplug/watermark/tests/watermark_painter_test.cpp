// The watermark painter: its geometry, and what it draws on the screen and
// into PostScript as Ghostscript renders it.
#include <gtest/gtest.h>

#include <cmath>

#include "MiniGdiDrivers.h"
#include "WatermarkPainter.h"
#include "ghostscript.h"
#include "minigdi_fixture.h"

namespace {

using namespace minigdi_test;

// A record for one upright mark in full red at its natural size, placed in the centre: positions
// run from 0 at the left top to 8 at the right bottom. The zeroed record ends the text, so the
// text has to be shorter than its array.
Kvpf::WatermarkData TextMark(const std::u16string& text) {
  Kvpf::WatermarkData d{};
  d.type = Kvpf::kWatermarkText;
  std::copy(text.begin(), text.end(), d.text);
  d.font.lfHeight = 36;
  d.font.lfWeight = 400;
  d.color = RGB(255, 0, 0);
  d.density = 100;
  d.scale = 100;
  d.position = 4;
  return d;
}

// Where a colour other than white lies on a picture: the ink's bounds.
struct Ink {
  // The starting bounds are inverted, so the first point sets all four. Right and bottom are
  // inclusive, which makes a width right - left + 1; with no ink the count stays 0 and the bounds
  // mean nothing.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
    ++count;
  }
};

class PainterTest : public pal::test::SandboxTest {
 protected:
  Canvas canvas_{400, 300};
  ValueManager manager_;
};

TEST(WatermarkPainterGeometry, RotatedSizeIsTheSameForMirroredAngles) {
  const SIZE box{200, 50};
  const SIZE at30 = Kvpf::CWatermarkPainter::RotatedSize(box, 30, Kvpf::kBorderOff);
  // These angles have the same absolute sine and cosine as 30 degrees. Passing the square border
  // here and none above also shows that the two are sized alike.
  for (int angle : {150, 210, 330}) {
    const SIZE s = Kvpf::CWatermarkPainter::RotatedSize(box, angle, Kvpf::kBorderSquare);
    EXPECT_EQ(s.cx, at30.cx) << angle;
    EXPECT_EQ(s.cy, at30.cy) << angle;
  }
  // 200 * 0.866 + 50 * 0.5 = 198.2, cut to 198. The value of pi is written out with the same few
  // digits so that the cut falls on the same side.
  EXPECT_EQ(at30.cx, static_cast<LONG>(200 * std::cos(30 / 180.0 * 3.1415925) + 50 * std::sin(30 / 180.0 * 3.1415925)));
  // A circle looks the same at every angle, so its box is kept; the formula for the other borders
  // would widen 90 to 127.
  const SIZE circle = Kvpf::CWatermarkPainter::RotatedSize({90, 90}, 45, Kvpf::kBorderCircle);
  EXPECT_EQ(circle.cx, 90);
  EXPECT_EQ(circle.cy, 90);
  const SIZE upright = Kvpf::CWatermarkPainter::RotatedSize(box, 90, Kvpf::kBorderOff);
  EXPECT_EQ(upright.cx, 50);
  EXPECT_EQ(upright.cy, 200);
}

TEST(WatermarkPainterGeometry, TiledBitmapsAreShrunkOnlyWhenTheTilesCarryTooManyPixels) {
  struct Case {
    long tiles;
    double factor;
  } cases[] = {{10, std::sqrt(1.5)}, {20, std::sqrt(0.75)}, {60, 1.0}};
  // In the first two rows the factor squared times the tiles is 15, or 150000 pixels for bitmaps
  // of 100 x 100. Sixty tiles would need 0.5 by that rule, but the factor expected there is 1.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Kvpf::CWatermarkPainter::TileShrink(100, 100, 100, c.tiles), c.factor);
  // A huge bitmap is brought down to the pixel limit.
  const double g = Kvpf::CWatermarkPainter::TileShrink(4000, 4000, 100, 4);
  // The factor applies to both sides, so the pixels go with its square: 64000000 come down to
  // 13791008 with a factor of about 0.464.
  EXPECT_NEAR(4000.0 * 4000 * g * g * 4, 13791008, 1);
}

TEST_F(PainterTest, MeasuresBoxesByBorderItalicAndWeight) {
  Kvpf::CPaintDC dc(canvas_.dc, &manager_);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CWatermarkPainter painter(&surface, canvas_.dc, {400, 300}, {0, 0, 400, 300}, {0, 0, 0, 0});
  painter.data = TextMark(u"SAMPLE");
  const SIZE plain = painter.MeasureText();
  ASSERT_GT(plain.cx, 0);
  ASSERT_GT(plain.cy, 0);
  const double normal = painter.Thickness();
  // The outline is 6 per cent of the font's pixel height at weight 400, here 2.88, and 7 per cent
  // at weight 700, here 3.36.
  EXPECT_NEAR(normal, 48 * 0.06, 1e-4);  // 36 points at 96 dots per inch are 48 pixels
  painter.data.font.lfWeight = 700;
  EXPECT_NEAR(painter.Thickness(), 48 * 0.07, 1e-4);
  painter.data.font.lfWeight = 400;
  painter.data.font.lfItalic = 1;
  const SIZE italic = painter.MeasureText();
  // The slant widens the box by about 27 per cent of its height.
  EXPECT_EQ(italic.cx, plain.cx + static_cast<LONG>(plain.cy * 0.2679492));
  painter.data.font.lfItalic = 0;
  // Weight and italic are back at their plain values by now, so this thickness belongs to the
  // plain size used for both borders below.
  const double t = painter.Thickness();
  painter.data.border = Kvpf::kBorderCircle;
  const SIZE circle = painter.TextBox(plain, t);
  // The circle has to go round the corners of the text, so its side is the box's diagonal plus the
  // thickness of the line.
  const auto side = static_cast<LONG>(t + std::sqrt(double(plain.cx) * plain.cx + double(plain.cy) * plain.cy));
  EXPECT_EQ(circle.cx, side);
  EXPECT_EQ(circle.cy, side);
  painter.data.border = Kvpf::kBorderSquare;
  EXPECT_EQ(painter.TextBox(plain, t).cx, static_cast<LONG>(1.2 * plain.cx + t));
}

TEST_F(PainterTest, CentredTextIsInkedAroundThePageCentreInItsLightenedColour) {
  Kvpf::CPaintDC dc(canvas_.dc, &manager_);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CWatermarkPainter painter(&surface, canvas_.dc, {400, 300}, {0, 0, 400, 300}, {0, 0, 0, 0});
  painter.data = TextMark(u"HH");
  painter.data.density = 50;
  ASSERT_TRUE(painter.DrawText());
  Ink ink;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (GetPixel(canvas_.dc, x, y) != RGB(255, 255, 255)) {
        // Density 50 goes halfway from the colour to white: 0 becomes 127 and 255 stays. Any other
        // shade fails, so blended edge pixels are not accepted either.
        EXPECT_EQ(GetPixel(canvas_.dc, x, y), RGB(255, 127, 127));
        ink.Add(x, y);
        // Stops soon after a failure, as a wrong colour would otherwise be reported for every
        // inked pixel.
        if (ink.count > 3 && ::testing::Test::HasFailure()) return;
      }
  ASSERT_GT(ink.count, 100);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 200, 4);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 150, 6);
}

TEST_F(PainterTest, OffsetsAndPositionsMoveTheItem) {
  Kvpf::CPaintDC dc(canvas_.dc, &manager_);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CWatermarkPainter painter(&surface, canvas_.dc, {400, 300}, {0, 0, 400, 300}, {10, 10, 10, 10});
  painter.data = TextMark(u"A");
  RECT none{};
  // False here means that no offset moves the item, not that the call went wrong; the position
  // alone does not count.
  EXPECT_FALSE(painter.GetPageRect(&none));  // no offsets
  painter.data.horizontal = 100;               // 10 mm to the right
  painter.data.position = 0;                   // left top
  RECT rect{};
  ASSERT_TRUE(painter.GetPageRect(&rect));
  // 100 tenths of a millimetre * 0.03937008 inch per millimetre * 96 / 10 = 37.8, cut to 37. With
  // the margin of 10 the left edge comes to about 47, while the top stays at its margin.
  const LONG shift = static_cast<LONG>(100 * 0.03937008 * 96 / 10);
  EXPECT_NEAR(rect.left, 10 + shift, 2);
  EXPECT_NEAR(rect.top, 10, 2);
  EXPECT_FALSE(painter.GetPageRect(nullptr));
  // A repeated item has no single place, so there is no rectangle even though an offset is set.
  painter.data.repeatOnWholePage = 1;
  EXPECT_FALSE(painter.GetPageRect(&rect));
}

TEST_F(PainterTest, RepeatedTextOnAPageWithoutHeightDrawsNothingAndSamplesNeedAScale) {
  ValueManager manager;
  // With PDLKind set to PS the painter writes PostScript to the spooler, so the size of its buffer
  // tells whether anything was drawn.
  manager.values["PDLKind"] = "PS";
  DEVMODEW devmode = PrintDevmode(96);
  Kvpf::CPrintDC dc(canvas_.dc, &manager, &devmode);
  Kvpf::CXSpooler spooler;
  dc.SetSpooler(&spooler);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CWatermarkPainter painter(&surface, canvas_.dc, {400, 0}, {0, 0, 400, 0}, {0, 0, 0, 0});
  painter.data = TextMark(u"X");
  painter.data.repeatOnWholePage = 1;
  // Having nothing to draw counts as success: a page of height 0 takes no rows of tiles, and the
  // empty text further down has no glyphs. Both return true and leave the buffer empty.
  EXPECT_TRUE(painter.DrawText());
  EXPECT_EQ(spooler.buffer.size(), 0u);
  // drawingScale has not been set on this painter, and a sample cannot be drawn without it.
  EXPECT_FALSE(painter.DrawSample());
  painter.data = TextMark(u"");
  painter.data.repeatOnWholePage = 0;
  EXPECT_TRUE(painter.DrawText());
  EXPECT_EQ(spooler.buffer.size(), 0u);
}

TEST_F(PainterTest, PostScriptTextAndBitmapsAreRenderedWhereTheScreenHasThem) {
  ValueManager manager;
  manager.values["PDLKind"] = "PS";
  DEVMODEW devmode = PrintDevmode(96);
  Kvpf::CPrintDC dc(canvas_.dc, &manager, &devmode);
  Kvpf::CXSpooler spooler;
  dc.SetSpooler(&spooler);
  std::string fragment;
  {
    Kvpf::CGraphics surface(&dc);
    Kvpf::CWatermarkPainter painter(&surface, canvas_.dc, {400, 300}, {0, 0, 400, 300}, {0, 0, 0, 0});
    painter.data = TextMark(u"HH");
    painter.data.border = Kvpf::kBorderSquare;
    ASSERT_TRUE(painter.DrawText());
    fragment = spooler.buffer.str();
    // A 24 x 24 blue bitmap at 96 dots per inch in the right-bottom corner.
    std::vector<uint32_t> blue(24 * 24, 0x0000FF);
    // The same record is reused, so colour, density, scale and border carry over from the text.
    // The 3780 pixels per metre in the bitmap's header are 96 dots per inch, which gives it its
    // printed size.
    painter.data.type = Kvpf::kWatermarkBitmap;
    const std::u16string path = PutFile(u"C:\\images\\mark.bmp", Bmp(24, 24, 24, blue, {}, 3780));
    std::copy(path.begin(), path.end(), painter.data.bitmapPath);
    painter.data.position = 8;
    ASSERT_TRUE(painter.DrawBitmap());
    // The buffer keeps growing, so this fragment holds the text and the bitmap together and one
    // rendering checks both.
    fragment = spooler.buffer.str();
  }
  // Points are pixels at 72 dots per inch; the fragment's units are pixels at 96.
  const gs_test::Raster page = gs_test::Render("0.75 0.75 scale\n" + fragment, 300, 225, root());
  ASSERT_EQ(page.width, 300);
  Ink red, blue;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const unsigned p = page.Pixel(x, y);
      // Only pure colours are counted, so pixels blended at an edge by the renderer do not stretch
      // the bounds.
      if (p == 0xFF0000) red.Add(x, y);
      if (p == 0x0000FF) blue.Add(x, y);
    }
  ASSERT_GT(red.count, 50);
  EXPECT_NEAR((red.left + red.right) / 2.0, 150, 4);
  // The centre of the 300 pixel page height, 150, times 0.75.
  EXPECT_NEAR((red.top + red.bottom) / 2.0, 112.5, 6);
  // 18 x 18 points would be 324 pixels; the lower limit leaves room for blended edges.
  ASSERT_GT(blue.count, 200);
  EXPECT_NEAR(blue.right, 299, 1);
  EXPECT_NEAR(blue.bottom, 224, 1);
  EXPECT_NEAR(blue.right - blue.left + 1, 18, 1);  // 24 pixels at 96 are 18 points
}

}  // namespace

// The list's sample: the text in blue over a light grey shadow that lies
// down and to the right by the outline's thickness, around the page centre.
TEST_F(PainterTest, SampleIsABlueTextOverAGreyShadow) {
  Kvpf::CPaintDC dc(canvas_.dc, &manager_);
  Kvpf::CGraphics surface(&dc);
  Kvpf::CWatermarkPainter painter(&surface, canvas_.dc, {400, 300}, {0, 0, 400, 300}, {0, 0, 0, 0});
  painter.data = TextMark(u"HH");
  painter.data.font.lfHeight = 72;
  painter.data.angle = 30;  // the sample keeps the record's angle
  // To be set before the thickness is divided by it and before DrawSample, which fails without a
  // scale.
  painter.drawingScale = 1.0f / 3;
  const double d = painter.Thickness() / painter.drawingScale;
  // The shift has to exceed the tolerance of 1.5 used at the end, or a shadow lying exactly under
  // the text would pass as well.
  ASSERT_GT(d, 2.0);
  ASSERT_TRUE(painter.DrawSample());
  Ink blue, grey;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const COLORREF c = GetPixel(canvas_.dc, x, y);
      if (c == RGB(0, 0, 255)) blue.Add(x, y);
      else if (c == RGB(200, 200, 200)) grey.Add(x, y);
      else EXPECT_EQ(c, RGB(255, 255, 255)) << x << "," << y;
      // One message is enough: a stray colour would otherwise be reported for each pixel it
      // covers.
      if (::testing::Test::HasFailure()) return;
    }
  ASSERT_GT(blue.count, 50);
  // Few grey pixels are asked for, because the blue text covers most of its shadow.
  ASSERT_GT(grey.count, 5);
  EXPECT_NEAR((blue.left + blue.right) / 2.0, 200, 4);
  EXPECT_NEAR((blue.top + blue.bottom) / 2.0, 150, 4);
  // The right and bottom edges are compared because the shadow sticks out from under the text
  // there.
  EXPECT_NEAR(grey.right - blue.right, d, 1.5);
  EXPECT_NEAR(grey.bottom - blue.bottom, d, 1.5);
}
