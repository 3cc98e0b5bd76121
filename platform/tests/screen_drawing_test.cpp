// Drawing on the screen GDI: brushes that tile, alpha blending, decorated
// and justified text, ellipses of words, drawing in states, the system
// colours, and the paint and activation messages the window manager sends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/gdi.h"
#include "pal/user.h"
#include "canvas.h"
#include "sandbox.h"

namespace {

// A COLORREF keeps red in its lowest byte, so kRed is 0x000000FF, while a 32-bit bitmap pixel
// keeps blue there. That is why red is spelled 0x00FF0000 in the pixel arrays below.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

using pal::test::Canvas;

class ScreenDrawingTest : public pal::test::SandboxTest {};

TEST_F(ScreenDrawingTest, HatchedAndPatternBrushesTileWhereverBrushesFill) {
  // A 2 x 2 checker of red and blue.
  const DWORD checker[4] = {0x00FF0000u, 0x000000FFu, 0x000000FFu, 0x00FF0000u};
  HBITMAP tile = CreateBitmap(2, 2, 1, 32, checker);
  HBRUSH pattern = CreatePatternBrush(tile);
  ASSERT_NE(pattern, nullptr);
  DeleteObject(tile);  // the brush keeps its own copy
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, kRed);
  struct Case {
    const char* how;
    HBRUSH brush;
    // Expected colours at (0,0) and (1,0). The hatch's line is further right, so both of its
    // pixels show the white behind it.
    COLORREF at00, at10;
  } const cases[] = {{"pattern", pattern, kRed, kBlue}, {"hatch", hatch, kWhite, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Canvas canvas(16, 16);
    // In the opaque mode a hatched brush also paints the gaps between its lines with the
    // background colour; here they are left alone.
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT r{0, 0, 16, 16};
    ASSERT_TRUE(FillRect(canvas.dc, &r, c.brush));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.at00);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), c.at10);
    // Not one colour all over, as a solid fill would be.
    EXPECT_LT(canvas.Count(GetPixel(canvas.dc, 4, 4)), 16 * 16);
    // The same tiles through PatBlt and a rectangle's inside.
    Canvas other(16, 16);
    SetBkMode(other.dc, TRANSPARENT);
    // The brush must be out of the DC again before it is deleted at the end of the test, because
    // GDI does not free an object that is still selected.
    HGDIOBJ old = SelectObject(other.dc, c.brush);
    PatBlt(other.dc, 0, 0, 8, 16, PATCOPY);
    SelectObject(other.dc, GetStockObject(NULL_PEN));
    // Without a pen the outline's place is not part of what is checked: the outline would lie on
    // columns 7 and 16 and rows -1 and 16, so the inside covers columns 8 to 15 and rows 0 to 15.
    // Together with PatBlt's columns 0 to 7 that fills the canvas.
    Rectangle(other.dc, 7, -1, 17, 17);
    SelectObject(other.dc, old);
    // Equality at each pixel shows that tiles are laid from the DC's brush origin and not from the
    // shape's corner. Counted from the rectangle's left edge at 7, the hatch line would land on
    // column 11 instead of 12.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(GetPixel(other.dc, x, y), GetPixel(canvas.dc, x, y)) << x << "," << y;
  }
  // The hatch's line falls on the fifth column of every eight.
  Canvas canvas(16, 4);
  RECT r{0, 0, 16, 4};
  FillRect(canvas.dc, &r, hatch);
  EXPECT_EQ(GetPixel(canvas.dc, 4, 0), kRed);
  EXPECT_EQ(GetPixel(canvas.dc, 12, 3), kRed);
  // Two lines, at columns 4 and 12, over 4 rows make 8 red pixels.
  EXPECT_EQ(canvas.Count(kRed), 8);
  // For BS_PATTERN the last member carries the bitmap's handle, so a null there leaves nothing to
  // tile and no brush is made.
  LOGBRUSH lb{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(nullptr)};
  EXPECT_EQ(CreateBrushIndirect(&lb), nullptr);
  DeleteObject(pattern);
  DeleteObject(hatch);
}

TEST_F(ScreenDrawingTest, AlphaBlendMixesByConstantAndPerPixelAlpha) {
  Canvas dst(4, 1);
  Canvas src(2, 1);
  SetPixel(src.dc, 0, 0, kBlue);
  SetPixel(src.dc, 1, 0, kBlue);
  RECT all{0, 0, 4, 1};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dst.dc, &all, red);
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
  // With a constant alpha of 128, blue becomes 255 * 128 / 255 = 128 and the red underneath keeps
  // 255 * 127 / 255 = 127. The format flag is 0, so the source's own alpha bytes play no part.
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(127, 0, 128));
  // The blend was two pixels wide, so the third pixel must still be the original red.
  EXPECT_EQ(GetPixel(dst.dc, 2, 0), kRed);
  // Premultiplied pixels of a DIB section: opaque blue, then transparent.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  // The top byte is alpha. AC_SRC_ALPHA expects colours already multiplied by it, so the fully
  // transparent pixel has to be zero in its colour bytes too.
  static_cast<DWORD*>(bits)[0] = 0xFF0000FFu;
  static_cast<DWORD*>(bits)[1] = 0x00000000u;
  HDC image = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(image, section);
  // A constant alpha of 255 leaves the mixing to the pixels alone: alpha 255 replaces the red with
  // blue, alpha 0 keeps the red.
  ASSERT_TRUE(AlphaBlend(dst.dc, 2, 0, 2, 1, image, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  EXPECT_EQ(GetPixel(dst.dc, 2, 0), kBlue);
  EXPECT_EQ(GetPixel(dst.dc, 3, 0), kRed);
  // A source rectangle outside its bitmap is refused.
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 1, image, 1, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}));
  // The section is taken out of the memory DC first, so that deleting it really frees it. The bits
  // pointer is dead from then on.
  SelectObject(image, old);
  DeleteDC(image);
  DeleteObject(section);
  DeleteObject(red);
}

TEST_F(ScreenDrawingTest, UnderlineAndStrikeOutAreDrawnWithTheText) {
  struct Case {
    const char* how;
    BYTE underline, strike;
  } const cases[] = {{"plain", 0, 0}, {"underlined", 1, 0}, {"struck out", 0, 1}};
  std::vector<int> rows_with_ink;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Canvas canvas(120, 40);
    LOGFONTW lf{};
    // A negative height asks for the character height, without the internal leading that a
    // positive one would include.
    lf.lfHeight = -20;
    lf.lfUnderline = c.underline;
    lf.lfStrikeOut = c.strike;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    // Round letters leave gaps within and between them, so no row of the plain text is inked from
    // end to end; only a decoration can do that.
    TextOutW(canvas.dc, 2, 2, u"ooo", 3);
    // A row inked across the whole width of the text is a line.
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc, u"ooo", 3, &size);
    int full_rows = 0;
    // Each step counts a strip one pixel high that starts at x = 2, where the text was drawn, and
    // is as wide as the measured text. The measuring therefore has to happen while the font is
    // still selected.
    for (int y = 0; y < 40; ++y)
      if (canvas.Count(kBlack, RECT{2, y, 2 + size.cx, y + 1}) == size.cx) ++full_rows;
    rows_with_ink.push_back(full_rows);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
  }
  // The indexes follow the order of the cases: plain, underlined, struck out.
  EXPECT_EQ(rows_with_ink[0], 0);
  EXPECT_GE(rows_with_ink[1], 1);
  EXPECT_GE(rows_with_ink[2], 1);
}

TEST_F(ScreenDrawingTest, WordEllipsisCutsTheWordsThatDoNotFit) {
  Canvas canvas(300, 40);
  SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
  const std::u16string text = u"Orbel Lumeno 4200 Printing Preferences";
  SIZE whole{};
  GetTextExtentPoint32W(canvas.dc, text.c_str(), static_cast<int>(text.size()), &whole);
  struct Case {
    LONG width;
    bool cut;
  } const cases[] = {{whole.cx + 10, false}, {whole.cx / 2, true}, {12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    RECT r{0, 0, c.width, 20};
    // DT_CALCRECT draws nothing and writes the measured size back into r. As r starts at 0,
    // r.right is the width the text would take after any cutting.
    DrawTextW(canvas.dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(r.right, c.cut ? c.width : whole.cx);
    if (c.cut) {
      EXPECT_GT(r.right, 0);
    } else {
      // Text that fits is measured at its own width, so the 10 spare pixels are taken off the
      // rectangle.
      EXPECT_EQ(r.right, whole.cx);
    }
  }
}

TEST_F(ScreenDrawingTest, JustificationSpreadsExtraPixelsOverTheSpaces) {
  Canvas plain(200, 30), justified(200, 30);
  for (HDC dc : {plain.dc, justified.dc}) {
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
  }
  SIZE before{}, after{};
  GetTextExtentPoint32W(justified.dc, u"a b c", 5, &before);
  // 20 extra pixels over 2 spaces give 10 each: b moves by 10 and c by 20. The setting stays in
  // the DC, so it must come before both the measuring and the drawing that rely on it.
  ASSERT_TRUE(SetTextJustification(justified.dc, 20, 2));
  GetTextExtentPoint32W(justified.dc, u"a b c", 5, &after);
  EXPECT_EQ(after.cx, before.cx + 20);
  TextOutW(plain.dc, 0, 0, u"a b c", 5);
  TextOutW(justified.dc, 0, 0, u"a b c", 5);
  // The same ink, the last letter 20 pixels further right.
  auto rightmost = [](const Canvas& c) {
    // Looks at one-pixel-wide columns from the right edge inwards and stops at the first with
    // black in it; a canvas without ink gives -1.
    for (int x = c.width - 1; x >= 0; --x)
      if (c.Count(kBlack, RECT{x, 0, x + 1, c.height})) return x;
    return -1;
  };
  EXPECT_EQ(rightmost(justified), rightmost(plain) + 20);
  // An equal count of black pixels shows that the letters were moved and not stretched.
  EXPECT_EQ(justified.Count(kBlack), plain.Count(kBlack));
  EXPECT_FALSE(SetTextJustification(justified.dc, 5, -1));
}

// Each pen style's pattern along a line, one character a pixel.
TEST_F(ScreenDrawingTest, PenStylesDrawTheirPatterns) {
  struct Case {
    int style;
    const char* pattern;
  } const cases[] = {
      {PS_SOLID, "########################"},      {PS_DASH, "######..######..######.."},
      {PS_DOT, "#.#.#.#.#.#.#.#.#.#.#.#."},        {PS_DASHDOT, "######..#.######..#.####"},
      {PS_DASHDOTDOT, "######..#.#.######..#.#."}, {PS_NULL, "........................"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Canvas canvas(30, 5);
    HPEN pen = CreatePen(c.style, 1, kRed);
    ASSERT_NE(pen, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    MoveToEx(canvas.dc, 0, 2, nullptr);
    // LineTo leaves out its end point, so columns 0 to 23 are drawn, one for each of the pattern's
    // 24 characters.
    LineTo(canvas.dc, 24, 2);
    std::string seen;
    // Whatever is not red counts as a gap, whether it was left untouched or filled with the
    // background colour.
    for (int x = 0; x < 24; ++x) seen += GetPixel(canvas.dc, x, 2) == kRed ? '#' : '.';
    EXPECT_EQ(seen, c.pattern);
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
  }
  EXPECT_EQ(CreatePen(7, 1, kRed), nullptr);
}

TEST_F(ScreenDrawingTest, DrawStateShowsTextAndBitmapsInTheirState) {
  struct Case {
    UINT flags;
    COLORREF expected;  // the ink's colour
  } const cases[] = {{DSS_NORMAL, kBlack}, {DSS_DISABLED, GetSysColor(COLOR_BTNSHADOW)}, {DSS_MONO, kRed}};
  // Only the DSS_MONO case shows this brush's colour; the other states choose their own.
  HBRUSH red = CreateSolidBrush(kRed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Canvas canvas(100, 30);
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    // The zero length makes DrawStateW take the string as null-terminated, and the zero width and
    // height make it work out the size from the text.
    ASSERT_TRUE(DrawStateW(canvas.dc, red, nullptr, reinterpret_cast<LPARAM>(u"Apply"), 0, 4, 4, 0, 0,
                           DST_TEXT | c.flags));
    EXPECT_GT(canvas.Count(c.expected), 10);
    if (c.flags == DSS_DISABLED) {
      EXPECT_EQ(canvas.Count(kBlack), 0);
    }
  }
  // A bitmap, and the caller's own drawing at the place given.
  Canvas canvas(40, 40);
  // Only the bottom right pixel is dark, so drawing at (10, 10) puts black at (11, 11).
  const DWORD dot[4] = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00000000u};
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, dot);
  ASSERT_TRUE(DrawStateW(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 10, 10, 0, 0, DST_BITMAP));
  EXPECT_EQ(GetPixel(canvas.dc, 11, 11), kBlack);
  ASSERT_TRUE(DrawStateW(canvas.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 20, 20, 0, 0,
                         DST_BITMAP | DSS_DISABLED));
  // The disabled look draws the dark pixels twice: in the shadow colour at their own place, (21,
  // 21), and in the highlight colour one pixel down and right, at (22, 22).
  EXPECT_EQ(GetPixel(canvas.dc, 21, 21), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(canvas.dc, 22, 22), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The callback draws at (0, 0) of its own coordinates. DrawStateW moves the DC's origin to the
  // place given, so the pixel appears at (30, 5), and the canvas's own corner must stay white.
  auto paint = [](HDC dc, LPARAM, WPARAM, int, int) -> BOOL { return SetPixel(dc, 0, 0, RGB(0, 0, 255)) != CLR_INVALID; };
  ASSERT_TRUE(DrawStateW(canvas.dc, nullptr, paint, 0, 0, 30, 5, 4, 4, DST_COMPLEX));
  EXPECT_EQ(GetPixel(canvas.dc, 30, 5), kBlue);
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kWhite);
  DeleteObject(bitmap);
  DeleteObject(red);
}

TEST_F(ScreenDrawingTest, SystemColoursAreWindowsDefaults) {
  struct Case {
    int index;
    COLORREF color;
  } const cases[] = {{COLOR_SCROLLBAR, RGB(200, 200, 200)},
                     {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
                     {COLOR_GRADIENTACTIVECAPTION, RGB(185, 209, 234)},
                     {COLOR_INACTIVECAPTION, RGB(191, 205, 219)},
                     {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
                     {COLOR_BTNFACE, RGB(240, 240, 240)},
                     {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
                     {COLOR_HOTLIGHT, RGB(0, 102, 204)},
                     {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
                     {COLOR_MENUBAR, RGB(240, 240, 240)},
                     {31, 0},
                     {-1, 0}};
  // 31 lies just past COLOR_MENUBAR, the highest index, and -1 below the lowest; both give 0,
  // which is also the value of black.
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
  // Starting from FALSE, and from TRUE for the second query, means each expected value must really
  // have been written by the call.
  BOOL gradient = FALSE;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0));
  EXPECT_TRUE(gradient);
  // The second query must see the new value, so the setting cannot be read once and remembered.
  sandbox_.Set("screen.gradient_captions", "0");
  SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
  EXPECT_FALSE(gradient);
}

// Messages a window procedure records.
std::vector<UINT>* g_heard = nullptr;
// Notes four kinds of message in order of arrival and hands everything on, so the window still
// behaves by default. A null g_heard turns the recording off.
LRESULT Listening(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_heard && (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_ACTIVATEAPP ||
                  message == WM_QUERYNEWPALETTE))
    g_heard->push_back(message);
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(ScreenDrawingTest, InternalPaintAndActivationSendTheirMessages) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Listening;
  wc.lpszClassName = u"Listening";
  RegisterClassExW(&wc);
  std::vector<UINT> heard;
  g_heard = &heard;
  HWND window = CreateWindowExW(0, u"Listening", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // Drops any activation left from the creation, and the clear after it drops the messages, so the
  // next call starts from an inactive window and an empty list.
  SetActiveWindow(nullptr);
  heard.clear();
  SetActiveWindow(window);
  EXPECT_EQ(heard, (std::vector<UINT>{WM_ACTIVATEAPP, WM_QUERYNEWPALETTE}));
  heard.clear();
  // An internal paint brings WM_PAINT without the background's erasing.
  ASSERT_TRUE(RedrawWindow(window, nullptr, nullptr, RDW_INTERNALPAINT));
  // UpdateWindow sends a pending WM_PAINT straight to the window procedure, so the test needs no
  // message loop.
  UpdateWindow(window);
  EXPECT_EQ(heard, (std::vector<UINT>{WM_PAINT}));
  heard.clear();
  SetActiveWindow(nullptr);
  // Losing the activation brings no palette query, unlike gaining it.
  EXPECT_EQ(heard, (std::vector<UINT>{WM_ACTIVATEAPP}));
  // Destroying still calls the window procedure, so the list is detached only afterwards, and the
  // class can be unregistered only once its window is gone.
  DestroyWindow(window);
  g_heard = nullptr;
  UnregisterClassW(u"Listening", nullptr);
}

// WM_ACTIVATE's high word tells a minimised window from a shown one.
std::vector<WPARAM>* g_activations = nullptr;
LRESULT Activated(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The whole wparam is kept: its low word says whether the window is gaining or losing the
  // activation, its high word whether it is minimised.
  if (g_activations && message == WM_ACTIVATE) g_activations->push_back(wparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(ScreenDrawingTest, ActivationCarriesTheMinimisedState) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Activated;
  wc.lpszClassName = u"Activated";
  RegisterClassExW(&wc);
  std::vector<WPARAM> heard;
  g_activations = &heard;
  HWND window =
      CreateWindowExW(0, u"Activated", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  struct Case {
    int show;
    WORD minimized;
  } const cases[] = {{SW_MINIMIZE, 1}, {SW_RESTORE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    ShowWindow(window, c.show);
    // ShowWindow may change the activation itself, so the window is made inactive and the list
    // emptied before the pair of messages that is checked.
    SetActiveWindow(nullptr);
    heard.clear();
    SetActiveWindow(window);
    SetActiveWindow(nullptr);
    ASSERT_EQ(heard.size(), 2u);
    // For the minimised case the pair is 0x00010001 on activation and 0x00010000 on deactivation;
    // once restored it is 1 and 0.
    EXPECT_EQ(heard[0], MAKEWPARAM(1, c.minimized));
    EXPECT_EQ(heard[1], MAKEWPARAM(0, c.minimized));
  }
  DestroyWindow(window);
  g_activations = nullptr;
  UnregisterClassW(u"Activated", nullptr);
}

}  // namespace
