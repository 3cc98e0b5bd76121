// Where a tooltip's balloon goes: above the cursor by default, its anchor
// moved or its side changed at the edges of the screen.
#include <gtest/gtest.h>

#include "skin/UXToolTipLayout.h"

namespace pellacore::test {
namespace {

using UXStyle::BalloonLayout;
using UXStyle::BalloonMetrics;
using UXStyle::LayOutBalloon;

// Feeds a table of cursor points, text sizes and wanted directions to LayOutBalloon on a 320 by
// 240 screen and checks the window and direction that come back. The expected windows contain the
// default metrics: 12 pixels of margin on each side, 16 for the anchor, its tip 26 from the body's
// end unless centred. A second test sets the anchor's size to zero and expects a bare rectangle.
constexpr RECT kScreen{0, 0, 320, 240};

TEST(ToolTipLayoutTest, TheDirectionIsTurnedAtTheEdgesOfTheScreen) {
  struct Case {
    const char* what;
    int direction;
    POINT point;
    SIZE text;
    // The direction after turning. With the anchor near the left end, a balloon at x 250 would
    // span 224 to 348, past 320, so 16 becomes 17 and the window ends at 250 + 26 = 276. At x 300
    // that end fails too (326), so the centred window, 238 to 362, slides to 196 to 320.
    int expected;
    RECT window;
  } const cases[] = {
      {"above, anchor near the left end", 16, {100, 150}, {100, 20}, 16, {74, 90, 198, 150}},
      {"below, anchor near the right end", 1, {100, 50}, {100, 20}, 1, {2, 50, 126, 110}},
      {"centred below", 2, {100, 50}, {100, 20}, 2, {38, 50, 162, 110}},
      {"near the right edge the anchor moves to the right end", 16, {250, 150}, {100, 20}, 17, {152, 90, 276, 150}},
      {"near the left edge the anchor moves to the left end", 17, {40, 150}, {100, 20}, 16, {14, 90, 138, 150}},
      {"neither end fits: centred and slid inside", 16, {300, 150}, {100, 20}, 18, {196, 90, 320, 150}},
      {"near the top a balloon above goes below", 16, {100, 30}, {100, 20}, 0, {74, 30, 198, 90}},
      {"near the bottom a balloon below goes above", 0, {100, 230}, {100, 20}, 16, {74, 170, 198, 230}},
      {"right of the point at the right edge goes left", 32, {250, 100}, {100, 60}, 48, {110, 74, 250, 158}},
      {"left of the point at the left edge goes right", 48, {20, 100}, {100, 60}, 32, {20, 74, 160, 158}},
      {"a side anchor near the bottom moves to the bottom end", 32, {100, 200}, {100, 60}, 33, {100, 142, 240, 226}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BalloonLayout layout = LayOutBalloon(c.text, BalloonMetrics{}, c.direction, c.point, kScreen);
    EXPECT_EQ(layout.direction, c.expected);
    EXPECT_EQ(layout.window.left, c.window.left);
    EXPECT_EQ(layout.window.top, c.window.top);
    EXPECT_EQ(layout.window.right, c.window.right);
    EXPECT_EQ(layout.window.bottom, c.window.bottom);
    // The tip is the cursor point, the text inside the margins of the body.
    EXPECT_TRUE(layout.hasAnchor);
    // The anchor is in window coordinates, so the window's origin is added before comparing with
    // the cursor.
    EXPECT_EQ(layout.anchor[1].x + layout.window.left, c.point.x);
    EXPECT_EQ(layout.anchor[1].y + layout.window.top, c.point.y);
    EXPECT_EQ(layout.content.right - layout.content.left, c.text.cx);
    EXPECT_EQ(layout.content.bottom - layout.content.top, c.text.cy);
    // The anchor's base lies on the body's edge, 16 pixels long.
    const POINT a = layout.anchor[0], b = layout.anchor[2];
    // The base is horizontal for balloons above or below and vertical for those at the side, so
    // one difference is zero and the sum is the length either way.
    EXPECT_EQ(std::abs(b.x - a.x) + std::abs(b.y - a.y), 16);
  }
}

TEST(ToolTipLayoutTest, WithoutTheBalloonStyleTheTipIsAPlainRectangle) {
  BalloonMetrics plain;
  plain.marginX = 3;
  plain.marginY = 1;
  plain.anchorWidth = plain.anchorHeight = 0;
  const BalloonLayout layout = LayOutBalloon(SIZE{100, 20}, plain, 16, POINT{100, 150}, kScreen);
  EXPECT_FALSE(layout.hasAnchor);
  EXPECT_EQ(layout.window.bottom, 150);
  // 20 of text plus a margin of 1 above and below; the width is 100 + 2 * 3.
  EXPECT_EQ(layout.window.bottom - layout.window.top, 22);
  EXPECT_EQ(layout.window.right - layout.window.left, 106);
  EXPECT_EQ(layout.body.left, 0);
  EXPECT_EQ(layout.body.bottom, 22);
}

}  // namespace
}  // namespace pellacore::test
