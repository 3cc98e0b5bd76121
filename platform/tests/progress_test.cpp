// Progress bars in the colours they were given and in either direction,
// trackbars with their thumb where the position stands, and
// the raster capabilities drawing code asks before choosing how to fill.
#include <gtest/gtest.h>

#include "control_host.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "sandbox.h"

namespace {

class ProgressTest : public pal::test::SandboxTest {
 protected:
  pal::test::ControlHost host_{200, 200};
};

TEST_F(ProgressTest, BarAndBackgroundTakeTheirColoursInEitherDirection) {
  struct Case {
    const char* name;
    DWORD style;
    COLORREF bar, back;  // CLR_DEFAULT: not set
    POINT filled, empty;  // a point of each part at half
  };
  const Case cases[] = {
      {"horizontal, system colours", 0, CLR_DEFAULT, CLR_DEFAULT, {20, 10}, {80, 10}},
      {"horizontal, own colours", 0, RGB(10, 120, 200), RGB(230, 230, 0), {20, 10}, {80, 10}},
      {"vertical fills from the bottom", PBS_VERTICAL, RGB(200, 0, 0), RGB(0, 90, 0), {10, 80}, {10, 20}},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vertical = c.style & PBS_VERTICAL;
    HWND bar = host_.Add(PROGRESS_CLASSW, WS_VISIBLE | c.style, 0, 0, vertical ? 20 : 100, vertical ? 100 : 20, ++id);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(bar, PBM_GETBARCOLOR, 0, 0)), CLR_DEFAULT);
    if (c.bar != CLR_DEFAULT) {
      EXPECT_EQ(static_cast<COLORREF>(SendMessageW(bar, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(c.bar))), CLR_DEFAULT);
    }
    if (c.back != CLR_DEFAULT) {
      EXPECT_EQ(static_cast<COLORREF>(SendMessageW(bar, CCM_SETBKCOLOR, 0, static_cast<LPARAM>(c.back))), CLR_DEFAULT);
    }
    SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    SendMessageW(bar, PBM_SETPOS, 50, 0);
    pal::ui::PaintWindow(bar);
    const COLORREF bar_color = c.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : c.bar;
    const COLORREF back_color = c.back == CLR_DEFAULT ? GetSysColor(COLOR_3DLIGHT) : c.back;
    EXPECT_EQ(pal::ui::PictureColor(bar, c.filled.x, c.filled.y), bar_color);
    EXPECT_EQ(pal::ui::PictureColor(bar, c.empty.x, c.empty.y), back_color);
    // Setting again answers the colour it replaces.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(bar, PBM_SETBARCOLOR, 0, CLR_DEFAULT)), c.bar);
    DestroyWindow(bar);
  }
}

// A trackbar's thumb stands over its channel at the position's share of the
// range, 8 pixels in from each end, across or down the bar.
TEST_F(ProgressTest, TrackbarThumbStandsAtThePositionsShareOfTheRange) {
  struct Case {
    const char* name;
    DWORD style;
    LONG low, high, pos;
    LONG centre;  // of the thumb along the bar: 8 + 84 * share
  };
  const Case cases[] = {
      {"at the low end", 0, 25, 400, 25, 8},
      {"a quarter in", 0, 0, 100, 25, 29},
      {"past the high end stays at the end", 0, 0, 100, 150, 92},
      {"down a vertical bar", TBS_VERT, 0, 100, 50, 50},
  };
  int id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vertical = c.style & TBS_VERT;
    HWND bar = host_.Add(TRACKBAR_CLASSW, WS_VISIBLE | c.style, 0, 0, vertical ? 24 : 100, vertical ? 100 : 24, ++id);
    SendMessageW(bar, TBM_SETRANGEMIN, FALSE, c.low);
    SendMessageW(bar, TBM_SETRANGEMAX, FALSE, c.high);
    SendMessageW(bar, TBM_SETPOS, TRUE, c.pos);
    pal::ui::PaintWindow(bar);
    auto at = [&](LONG along, LONG across) {
      return vertical ? pal::ui::PictureColor(bar, across, along) : pal::ui::PictureColor(bar, along, across);
    };
    // The thumb's lit leading edge and dark trailing edge, and the channel
    // beyond the thumb.
    EXPECT_EQ(at(c.centre - 5, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(c.centre + 4, 12), GetSysColor(COLOR_3DDKSHADOW));
    const LONG free = c.centre < 50 ? c.centre + 20 : c.centre - 20;
    EXPECT_EQ(at(free, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(free, 4), GetSysColor(COLOR_BTNFACE));
    DestroyWindow(bar);
  }
}

// Every surface of the layer holds its colours directly.
TEST_F(ProgressTest, NoSurfaceIsAPaletteDevice) {
  HDC screen = GetDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC mono_dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mono_dc, mono);
  struct Case {
    const char* name;
    HDC dc;
    int bits;
  };
  const Case cases[] = {{"screen", screen, 32}, {"monochrome memory", mono_dc, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int caps = GetDeviceCaps(c.dc, RASTERCAPS);
    EXPECT_TRUE(caps & RC_BITBLT);
    EXPECT_FALSE(caps & RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(c.dc, BITSPIXEL) * GetDeviceCaps(c.dc, PLANES), c.bits);
  }
  SelectObject(mono_dc, old);
  DeleteObject(mono);
  DeleteDC(mono_dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace
