// Up-down controls in the window pictures: two buttons with their arrows,
// grey while the control is disabled; side by side for a horizontal one.
#include <gtest/gtest.h>

#include "control_host.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "sandbox.h"

namespace {

class UpDownPictureTest : public pal::test::SandboxTest {
 protected:
  pal::test::ControlHost host_{200, 200};
};

TEST_F(UpDownPictureTest, ArrowsPointUpAndDownInTheTwoHalves) {
  struct Case {
    const char* name;
    DWORD style;
    bool enabled;
    int arrow_color;  // of the arrows' middles; the face where none is drawn
  };
  const Case cases[] = {
      {"vertical", 0, true, COLOR_BTNTEXT},
      {"vertical, disabled", 0, false, COLOR_GRAYTEXT},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 16 x 28: the halves meet at row 14; the arrows' middles lie at 7 and 21.
    HWND updown = host_.Add(UPDOWN_CLASSW, WS_VISIBLE | c.style, 0, 0, 16, 28, ++id);
    ASSERT_NE(updown, nullptr);
    EnableWindow(updown, c.enabled);
    pal::ui::PaintWindow(updown);
    const COLORREF arrow = GetSysColor(c.arrow_color);
    // The up arrow is widest at its foot, the down arrow at its head.
    EXPECT_EQ(pal::ui::PictureColor(updown, 8, 5), arrow) << "up arrow's tip";
    EXPECT_EQ(pal::ui::PictureColor(updown, 5, 8), arrow) << "up arrow's foot";
    EXPECT_EQ(pal::ui::PictureColor(updown, 5, 5), GetSysColor(COLOR_BTNFACE)) << "beside the up arrow's tip";
    EXPECT_EQ(pal::ui::PictureColor(updown, 5, 20), arrow) << "down arrow's head";
    EXPECT_EQ(pal::ui::PictureColor(updown, 8, 23), arrow) << "down arrow's tip";
    EXPECT_EQ(pal::ui::PictureColor(updown, 5, 23), GetSysColor(COLOR_BTNFACE)) << "beside the down arrow's tip";
    DestroyWindow(updown);
  }
}

// Side by side, the left half's arrow points left and the right half's right.
TEST_F(UpDownPictureTest, AHorizontalOnePointsLeftAndRight) {
  // 28 x 16: the halves meet at column 14; the arrows' middles lie at 7 and 21.
  HWND updown = host_.Add(UPDOWN_CLASSW, WS_VISIBLE | UDS_HORZ, 0, 0, 28, 16, 20);
  ASSERT_NE(updown, nullptr);
  pal::ui::PaintWindow(updown);
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(pal::ui::PictureColor(updown, 5, 8), ink) << "left arrow's tip";
  EXPECT_EQ(pal::ui::PictureColor(updown, 8, 5), ink) << "left arrow's foot";
  EXPECT_EQ(pal::ui::PictureColor(updown, 5, 5), face) << "beside the left arrow's tip";
  EXPECT_EQ(pal::ui::PictureColor(updown, 22, 8), ink) << "right arrow's tip";
  EXPECT_EQ(pal::ui::PictureColor(updown, 19, 5), ink) << "right arrow's foot";
  EXPECT_EQ(pal::ui::PictureColor(updown, 22, 5), face) << "beside the right arrow's tip";
}

}  // namespace
