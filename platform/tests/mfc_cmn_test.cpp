// The class library's solid and edged rectangles on a device context.
#include <gtest/gtest.h>

#include "canvas.h"
#include "pal/mfc/afxwin.h"
#include "sandbox.h"

namespace {

class MfcDcTest : public pal::test::SandboxTest {};

TEST_F(MfcDcTest, SolidAndEdgedRectanglesColourTheirPixels) {
  const COLORREF light = RGB(250, 250, 250), dark = RGB(60, 60, 60), fill = RGB(10, 120, 200);
  pal::test::Canvas canvas(20, 20);
  CDC dc;
  dc.Attach(canvas.dc);
  dc.FillSolidRect(2, 2, 10, 8, fill);
  // The fill goes through the background colour, which keeps it.
  EXPECT_EQ(dc.GetBkColor(), fill);
  dc.Draw3dRect(2, 2, 10, 8, light, dark);
  struct Case {
    int x, y;
    COLORREF color;
  };
  const Case cases[] = {
      {2, 2, light},   {10, 2, light}, {2, 8, light},   // top and left edges
      {11, 2, dark},   {11, 9, dark},  {2, 9, dark},    // right and bottom edges
      {5, 5, fill},    {10, 8, fill},                   // inside
      {12, 5, RGB(255, 255, 255)}, {5, 10, RGB(255, 255, 255)},  // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(dc.GetPixel(c.x, c.y), c.color);
  }
  dc.Detach();
}

}  // namespace
