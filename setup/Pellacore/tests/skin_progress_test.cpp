// The skin's progress bar: where it fills for a position in its range, the
// colours it takes, and the texts its style bits ask for (also with a turned
// font); pinned by pixels and by a golden PNG of an empty, a half and a full
// bar.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/gdi.h"
#include "pal/mfc/afxwin.h"
#include "pal/paths.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXProgressBar.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using UXStyle::CUXProgressBar;

// Creates progress bars as children of a host window, has them painted, and judges them by the
// colours found in the picture. The fixture owns the host and lends its handle to the bars. The
// tests set style, range and position first and read pixels last, because At and Count paint the
// bar before they read it. One test leaves the window aside and calls the gradient drawing on a
// bitmap. The three colours here are those of a bar that has been sent no colour message: the
// fill, the ground and the frame.
constexpr COLORREF kBlue = RGB(75, 140, 247);
constexpr COLORREF kGrey = RGB(207, 207, 207);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class SkinProgressTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::test::SandboxTest::SetUp();
    host_ = std::make_unique<pellacore::test::HostWindow>(240, 160);
    parent_ = host_->hwnd();
    // A fatal failure in SetUp keeps the test body from running, so the tests use parent_ without
    // a check of their own.
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    // The host window is destroyed before the base class takes its own setup down, the reverse of
    // the order in SetUp.
    host_.reset();
    pal::test::SandboxTest::TearDown();
  }
  // A bar of the program bound as the pages bind theirs.
  void Make(CUXProgressBar& bar, DWORD style, RECT rect, int id = 1) {
    // A fatal assertion returns from this helper alone, and the helper must be void for it to
    // compile. The calling test goes on after it.
    ASSERT_TRUE(bar.Create(WS_VISIBLE | style, rect, CWnd::FromHandle(parent_), id));
  }
  // Paints before the read, so a position or colour set since the last call is in the picture.
  // That is one whole paint per pixel; Count paints once for its area.
  static COLORREF At(CWnd& bar, int x, int y) {
    pal::ui::PaintWindow(bar.GetSafeHwnd());
    return pal::ui::PictureColor(bar.GetSafeHwnd(), x, y);
  }
  // Right and bottom are exclusive, so an area of {0, 0, 0, 0} gives 0. The comparison is exact: a
  // pixel that differs by one step in one channel is not counted.
  static int Count(CWnd& bar, COLORREF color, RECT area) {
    pal::ui::PaintWindow(bar.GetSafeHwnd());
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += pal::ui::PictureColor(bar.GetSafeHwnd(), x, y) == color;
    return n;
  }
  std::unique_ptr<pellacore::test::HostWindow> host_;
  HWND parent_ = nullptr;
};

TEST_F(SkinProgressTest, FillsAsFarAsThePositionGoesWithinItsRange) {
  struct Case {
    const char* name;
    int lower, upper, pos;
    int filled;   // columns of blue at the middle row
    bool framed;  // the white frame is drawn
  };
  const Case cases[] = {
      {"at the lower bound: empty, framed", 0, 100, 0, 0, true},
      {"at half", 0, 100, 50, 50, true},
      {"at the upper bound: full", 0, 100, 100, 100, true},
      {"a range not starting at 0", 200, 300, 225, 25, true},
      {"equal bounds: empty, no division", 50, 50, 50, 0, true},
      // The control holds the position within its bounds; with the bounds
      // turned round it lies above the upper one: the ground alone.
      {"outside the range: the ground only", 100, 0, 100, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUXProgressBar bar;
    // The bar is 100 pixels long, so with bounds 100 apart one step of the position is one column.
    Make(bar, 0, RECT{0, 0, 100, 20});
    bar.SetRange32(c.lower, c.upper);
    bar.SetPos(c.pos);
    int blue = 0;
    for (int x = 2; x < 98; ++x) blue += At(bar, x, 10) == kBlue;
    // The loop leaves out two columns at each end, so the expected count is cut alike: 25 filled
    // columns give 23, 100 give 98 - 2 = 96, and 0 gives 0 instead of -2.
    EXPECT_EQ(blue, std::max(0, std::min(c.filled, 98) - 2));
    EXPECT_EQ(At(bar, 0, 10), c.framed ? kWhite : kGrey);
    // Row 0 belongs to the frame if there is one. Without it column 50 is blue only when more than
    // 50 columns are filled, since 50 of them are columns 0 to 49.
    EXPECT_EQ(At(bar, 50, 0), c.framed ? kWhite : (c.filled > 50 ? kBlue : kGrey));
    bar.DestroyWindow();
  }
}

TEST_F(SkinProgressTest, BarColoursComeFromTheColourMessages) {
  struct Case {
    const char* name;
    // Travels in wParam of PBM_SETBARCOLOR as the gradient's second stop; 0 asks for a solid bar
    // in the first colour, which travels in lParam.
    WPARAM second;
    LPARAM first;
    DWORD style;
    int pos;
    // The start is where the filling begins, so on the reversed and the vertical bar it has the
    // larger coordinate.
    POINT start, end;  // a point near each end of the filled part
    COLORREF at_start, at_end;
  };
  const Case cases[] = {
      {"wParam 0: one solid colour", 0, RGB(200, 0, 0), 0, 100, {3, 10}, {96, 10}, RGB(200, 0, 0), RGB(200, 0, 0)},
      {"two stops: a gradient from the first", RGB(0, 0, 200), RGB(200, 0, 0), 0, 100, {2, 10}, {97, 10},
       RGB(196, 0, 4), RGB(4, 0, 196)},
      {"filling from the right", 0, RGB(0, 120, 0), UXStyle::kProgressReverse, 50, {97, 10}, {2, 10}, RGB(0, 120, 0),
       kGrey},
      {"vertical, from the bottom", 0, RGB(0, 120, 0), PBS_VERTICAL, 50, {10, 97}, {10, 2}, RGB(0, 120, 0), kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUXProgressBar bar;
    const bool vertical = c.style & PBS_VERTICAL;
    Make(bar, c.style, vertical ? RECT{0, 0, 20, 100} : RECT{0, 0, 100, 20});
    bar.SetRange32(0, 100);
    bar.SetPos(c.pos);
    // The message answers with the colour it replaces; CLR_DEFAULT means none had been set.
    EXPECT_EQ(bar.SendMessage(PBM_SETBARCOLOR, c.second, c.first), static_cast<LRESULT>(CLR_DEFAULT));
    const COLORREF start = At(bar, c.start.x, c.start.y);
    const COLORREF end = At(bar, c.end.x, c.end.y);
    // A gradient's steps fall on whole colour values: allow a step's rounding.
    auto near = [](COLORREF a, COLORREF b) {
      // The bytes widen to int before the subtraction, so a negative difference reaches abs as it
      // is and does not wrap.
      return std::abs(GetRValue(a) - GetRValue(b)) <= 4 && std::abs(GetGValue(a) - GetGValue(b)) <= 4 &&
             std::abs(GetBValue(a) - GetBValue(b)) <= 4;
    };
    // Column 2 of 100 lies 2% along the gradient, so red is 200 - 4 = 196 and blue 4. Column 97
    // comes to about 6 of red, which the tolerance accepts against the 4 in the table.
    EXPECT_TRUE(near(start, c.at_start)) << std::hex << start;
    EXPECT_TRUE(near(end, c.at_end)) << std::hex << end;
    bar.DestroyWindow();
  }
  // The ground.
  CUXProgressBar bar;
  Make(bar, 0, RECT{0, 0, 100, 20});
  EXPECT_EQ(bar.SendMessage(CCM_SETBKCOLOR, 0, RGB(0, 0, 90)), static_cast<LRESULT>(CLR_DEFAULT));
  EXPECT_EQ(At(bar, 50, 10), RGB(0, 0, 90));
}

TEST_F(SkinProgressTest, AGradientIsOneFillOnADeviceOfFewColours) {
  CUXProgressBar bar;
  Make(bar, 0, RECT{0, 0, 64, 8});
  struct Case {
    const char* name;
    int bits;
    // At 32 bits the last of 64 columns comes to about 255 * 63 / 64 = 251, within 4 of the 252
    // expected. At 1 bit the whole segment keeps its first colour, black.
    COLORREF right_end;  // the last column of a black-to-white segment
  };
  const Case cases[] = {{"32 bits: every step", 32, RGB(252, 252, 252)}, {"1 bit: one fill", 1, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDC dc;
    dc.Attach(CreateCompatibleDC(nullptr));
    HBITMAP bitmap = CreateBitmap(64, 8, 1, static_cast<UINT>(c.bits), nullptr);
    // A memory DC starts out with a monochrome bitmap of one pixel and takes its depth from the
    // bitmap selected into it, so this has to come before the drawing.
    HGDIOBJ old = SelectObject(dc.GetSafeHdc(), bitmap);
    const UXStyle::ProgressDrawInfo info{&dc, 0, RECT{0, 0, 64, 8}, 64, 0, 64};
    bar.DrawGradientSegment(info, {0, 64}, {0, 64}, RGB(0, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(0, 4), RGB(0, 0, 0));
    const COLORREF end = dc.GetPixel(63, 4);
    // From black to white the three channels stay equal, so red alone tells how far the gradient
    // has come.
    EXPECT_NEAR(GetRValue(end), GetRValue(c.right_end), 4);
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC.
    SelectObject(dc.GetSafeHdc(), old);
    DeleteObject(bitmap);
  }
}

TEST_F(SkinProgressTest, TextStylesShowTheValueWhereTheyAsk) {
  // Text over the fill and text over the ground have different system colours, so the colour found
  // in an area tells which part of the text was drawn there.
  const COLORREF over_bar = GetSysColor(COLOR_CAPTIONTEXT);
  const COLORREF over_empty = GetSysColor(COLOR_BTNTEXT);
  LOGFONTW turned{};
  turned.lfHeight = -14;
  // Escapement counts tenths of a degree: 900 makes the text run upwards, 2700 downwards. One
  // LOGFONTW serves both fonts, as each is created before the next change.
  turned.lfEscapement = 900;
  CFont turned_font;
  turned_font.CreateFontIndirect(&turned);
  turned.lfEscapement = 2700;
  CFont down_font;
  down_font.CreateFontIndirect(&turned);
  LOGFONTW plain{};
  plain.lfHeight = -14;
  CFont plain_font;
  plain_font.CreateFontIndirect(&plain);
  struct Case {
    const char* name;
    DWORD style;
    bool vertical;
    CFont* font;
    int pos;
    // The areas keep 2 pixels off the bar's edges and off the end of the fill. At 30 of 100 on a
    // bar of 200 the fill ends at 60, so they stop at 58 and start again at 62. A vertical bar
    // fills from the bottom, so its filled area has the larger y.
    RECT filled_area, empty_area;  // where text of each colour may be
    bool text_on_bar, text_on_empty;
  };
  const Case cases[] = {
      {"percentage over both parts", UXStyle::kProgressPercentText, false, &plain_font, 50, {2, 2, 98, 38},
       {102, 2, 198, 38}, true, true},
      {"position over both parts", UXStyle::kProgressPositionText, false, &plain_font, 95, {2, 2, 188, 38},
       {192, 2, 198, 38}, true, false},
      {"on the filled part only", UXStyle::kProgressPercentText | UXStyle::kProgressTextOnBar, false, &plain_font,
       30, {2, 2, 58, 38}, {62, 2, 198, 38}, true, false},
      {"on a filled part too short for it: none",
       UXStyle::kProgressPercentText | UXStyle::kProgressTextOnBar, false, &plain_font, 5, {0, 0, 0, 0},
       {12, 2, 198, 38}, false, false},
      {"turned on a vertical bar", UXStyle::kProgressPercentText | PBS_VERTICAL, true, &turned_font, 50,
       {2, 102, 38, 198}, {2, 2, 38, 98}, true, true},
      {"turned the other way on a vertical bar", UXStyle::kProgressPercentText | PBS_VERTICAL, true, &down_font, 50,
       {2, 102, 38, 198}, {2, 2, 38, 98}, true, true},
      {"position turned on a vertical bar", UXStyle::kProgressPositionText | PBS_VERTICAL, true, &turned_font, 95,
       {2, 12, 38, 198}, {2, 2, 38, 8}, true, false},
      {"turned on the filled part only",
       UXStyle::kProgressPercentText | UXStyle::kProgressTextOnBar | PBS_VERTICAL, true, &turned_font, 60,
       {2, 82, 38, 198}, {2, 2, 38, 78}, true, false},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUXProgressBar bar;
    Make(bar, c.style, c.vertical ? RECT{0, 0, 40, 200} : RECT{0, 0, 200, 40}, ++id);
    bar.SetFont(c.font, FALSE);
    bar.SetRange32(0, 100);
    bar.SetPos(c.pos);
    // Comparing truth values tests both ways: the text must show where the case asks for it and be
    // absent where it does not.
    EXPECT_EQ(Count(bar, over_bar, c.filled_area) > 0, c.text_on_bar);
    EXPECT_EQ(Count(bar, over_empty, c.empty_area) > 0, c.text_on_empty);
    bar.DestroyWindow();
  }
}

TEST_F(SkinProgressTest, EqualBoundsShowZeroPercent) {
  // Both bars show their text in one colour on the ground alone, so the
  // pictures are equal when the texts are.
  CUXProgressBar equal, zero;
  Make(equal, UXStyle::kProgressPercentText, RECT{0, 0, 120, 24}, 1);
  Make(zero, UXStyle::kProgressPercentText, RECT{0, 40, 120, 64}, 2);
  // Bounds of 7 and 7 leave a span of 0, by which no percentage can be divided; the text must
  // equal that of position 0 in 0 to 100.
  equal.SetRange32(7, 7);
  equal.SetPos(7);
  zero.SetRange32(0, 100);
  zero.SetPos(0);
  pal::ui::PaintWindow(equal.GetSafeHwnd());
  pal::ui::PaintWindow(zero.GetSafeHwnd());
  int text = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) {
      const COLORREF a = pal::ui::PictureColor(equal.GetSafeHwnd(), x, y);
      // A fatal check stops at the first differing pixel; otherwise a wrong text could report up
      // to 120 * 24 = 2880 failures.
      ASSERT_EQ(a, pal::ui::PictureColor(zero.GetSafeHwnd(), x, y)) << x << "," << y;
      text += a == GetSysColor(COLOR_BTNTEXT);
    }
  // Two bars without text would be equal as well, so the pixels in the text colour are counted
  // too.
  EXPECT_GT(text, 10);
}

TEST_F(SkinProgressTest, EmptyHalfAndFullBarsMatchTheirGoldenPng) {
  // The picture takes in the whole host, so its size is part of the golden. The last bar ends at
  // 32 + 28 * 2 = 88, within the 100 set here.
  SetWindowPos(parent_, nullptr, 0, 0, 240, 100, SWP_NOMOVE | SWP_NOZORDER);
  CUXProgressBar bars[3];
  const int positions[] = {0, 50, 100};
  for (int i = 0; i < 3; ++i) {
    Make(bars[i], 0, RECT{20, 14 + 28 * i, 220, 32 + 28 * i}, 20 + i);
    bars[i].SetRange(0, 100);
    bars[i].SetPos(positions[i]);
  }
  const std::u16string out = u"C:\\progress_bars.png";
  ASSERT_TRUE(pal::ui::SavePicture(parent_, out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "progress_bars.png"));
}

}  // namespace
