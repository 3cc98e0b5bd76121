// The skin's drawing primitives: lines of each kind, gradients and fill
// effects, tiles, alpha blending and bitmap sizes.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "sandbox.h"
#include "skin/UXDrawManager.h"

namespace pellacore::test {
namespace {

using pal::test::Canvas;
using UXStyle::CUXDrawManager;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class DrawManagerTest : public pal::test::SandboxTest {
 protected:
  CUXDrawManager draw_;
};

TEST_F(DrawManagerTest, LinesAreDrawnByKindAndWidth) {
  struct Case {
    int kind;
    int width;
    std::vector<int> rows;  // rows holding red pixels
    // A one-pixel pen leaves out the end point: x runs from 0 to 19, so a solid line has 20 pixels
    // and the double one 40. The pen of width 2 adds x = 20 on both of its rows, 21 x 2 = 42.
    int pixels;
  } const cases[] = {
      {0, 1, {}, 0},       {1, 0, {}, 0},          {1, -1, {}, 0},       {1, 1, {10}, 20},
      {2, 1, {10}, 16},    {3, 1, {10}, 10},       {4, 1, {10}, 14},     {5, 1, {10}, 14},
      {6, 1, {10, 12}, 40},  // double: a second line 2 x width below
      {1, 2, {9, 10}, 42},  // a wide pen's line takes in its end point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " width " << c.width);
    Canvas canvas(30, 30);
    draw_.DrawLine(canvas.dc, 0, 10, 20, 10, kRed, c.kind, c.width);
    EXPECT_EQ(canvas.Count(kRed), c.pixels);
    // The total only counts pixels; these strips, each one pixel high because a RECT's bottom edge
    // is exclusive, check where they lie.
    for (int row : c.rows) EXPECT_GT(canvas.Count(kRed, RECT{0, row, 30, row + 1}), 0) << row;
  }
  // A vertical double line moves right, a slanting one both ways.
  Canvas vertical(30, 30);
  draw_.DrawLine(vertical.dc, 5, 0, 5, 20, kRed, 6, 1);
  EXPECT_EQ(vertical.Count(kRed, RECT{7, 0, 8, 30}), 20);
  Canvas slant(40, 40);
  draw_.DrawLine(slant.dc, 0, 0, 20, 20, kRed, 6, 1);
  EXPECT_EQ(GetPixel(slant.dc, 2, 2), kRed);
  EXPECT_EQ(GetPixel(slant.dc, 4, 4), kRed);
  // The second line starts at (2, 2) and so lies on the same diagonal as the first. Moved right
  // only, it would pass through (4, 2); white here shows that both coordinates moved.
  EXPECT_EQ(GetPixel(slant.dc, 4, 2), kWhite);
}

TEST_F(DrawManagerTest, GradientsAndFillEffectsRunBetweenTheirColours) {
  struct Case {
    int effect;
    COLORREF first, middle, last;  // at the start, the middle and the end
    bool horizontal;
  } const cases[] = {
      {1, kRed, 0, kBlue, true},   {2, kRed, 0, kBlue, false}, {3, kRed, kBlue, kRed, true},
      {4, kRed, kBlue, kRed, false}, {5, kRed, kWhite, kBlue, true}, {6, kRed, kWhite, kBlue, false},
      {0, kRed, kRed, kRed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    Canvas canvas(128, 128);
    draw_.FillEffect(canvas.dc, c.effect, RECT{0, 0, 128, 128}, kRed, kWhite, kBlue);
    auto at = [&](int along) { return c.horizontal ? GetPixel(canvas.dc, along, 5) : GetPixel(canvas.dc, 5, along); };
    EXPECT_EQ(at(0), c.first);
    // Effects 1 and 2 blend two colours directly. Their middle entry, 0, is a filler and must not
    // be compared.
    if (c.effect != 1 && c.effect != 2) {
      EXPECT_EQ(at(64), c.middle);
    }
    // The last band is one step short of the end colour, as 64 bands are.
    const COLORREF last = at(127);
    // A channel range of 255 moves by about 4 a band in 64 steps and by about 8 in 32, so a gap of
    // 8 is accepted. Green is not compared.
    EXPECT_LE(std::abs(GetRValue(last) - GetRValue(c.last)), 8);
    EXPECT_LE(std::abs(GetBValue(last) - GetBValue(c.last)), 8);
  }
  // For blue, 50 x 0.5 + 25 x 0.5 is 37.5; the expected 37 means the fraction is dropped, not
  // rounded up.
  EXPECT_EQ(CUXDrawManager::MixColors(RGB(200, 100, 50), 0.5, RGB(100, 50, 25), 0.5), RGB(150, 75, 37));
  // The input's top byte, 0xFF, must not reach the result even at full weight.
  EXPECT_EQ(CUXDrawManager::MixColors(0xFF123456, 1.0, 0, 0.0) >> 24, 0u);
}

TEST_F(DrawManagerTest, TilesCoverTheRectangleAndAlphaBlendsMix) {
  Canvas tile(4, 4), target(10, 10);
  SetPixel(tile.dc, 0, 0, kRed);
  // The 10 x 9 target cuts the third tile to 2 columns across and 1 row down, but its red corner
  // pixel still falls inside.
  draw_.TileBlt(target.dc, 0, 0, 10, 9, tile.dc, 0, 0, 4, 4);
  EXPECT_EQ(target.Count(kRed), 9);  // (0,4,8) x (0,4,8)
  EXPECT_EQ(GetPixel(target.dc, 8, 8), kRed);

  struct Case {
    int percent;
    COLORREF expected;
  } const cases[] = {{100, kRed}, {150, kRed}, {0, kBlue}, {50, RGB(127, 0, 127)}};
  // 150 percent must act like 100, and 50 percent of 255 is 127 with the fraction dropped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    Canvas source(8, 8), dest(8, 8);
    RECT all{0, 0, 8, 8};
    HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
    FillRect(source.dc, &all, red);
    FillRect(dest.dc, &all, blue);
    draw_.AlphaBlend(dest.dc, 2, 2, 4, 4, source.dc, 0, 0, c.percent);
    EXPECT_EQ(GetPixel(dest.dc, 3, 3), c.expected);
    // The blended square covers 2 to 5 on both axes; pixels outside it must keep the target's
    // colour.
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), kBlue);
    DeleteObject(red);
    DeleteObject(blue);
  }

  HBITMAP bitmap = CreateBitmap(17, 5, 1, 32, nullptr);
  SIZE size{};
  EXPECT_TRUE(draw_.GetBitmapSize(bitmap, &size));
  EXPECT_EQ(size.cx, 17);
  EXPECT_EQ(size.cy, 5);
  DeleteObject(bitmap);
  // size still holds 17 x 5 from the call before, so a zero width shows that the failed call
  // cleared it.
  EXPECT_FALSE(draw_.GetBitmapSize(nullptr, &size));
  EXPECT_EQ(size.cx, 0);
}

}  // namespace
}  // namespace pellacore::test
