// Progress bars in the colours they were given and in either direction, and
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
