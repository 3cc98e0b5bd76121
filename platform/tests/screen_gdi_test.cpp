// The screen GDI: objects and contexts, blits between monochrome and colour
// bitmaps under raster operations, text measured and drawn, DIBs; and
// windows painted into their pictures (control colours, owner drawing, a
// dialog pinned by a golden PNG).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "resources/uitest_ids.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory context with a bitmap of its own, freed with it.
struct Canvas {
  Canvas(int width, int height, int bits = 32) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = bits == 1 ? CreateBitmap(width, height, 1, 1, nullptr) : CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Fill(COLORREF color, RECT r) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

class ScreenGdiTest : public pal::test::SandboxTest {};

TEST_F(ScreenGdiTest, ObjectsSelectDescribeAndDelete) {
  Canvas canvas(4, 3);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(canvas.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(GetObjectType(canvas.dc), OBJ_MEMDC);
  EXPECT_EQ(GetObjectType(canvas.bitmap), OBJ_BITMAP);

  // A context starts with a 1 x 1 monochrome bitmap, and bitmaps compatible
  // with it are monochrome too.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP first = static_cast<HBITMAP>(GetCurrentObject(fresh, OBJ_BITMAP));
  ASSERT_EQ(GetObjectW(first, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP mono = CreateCompatibleBitmap(fresh, 8, 8);
  GetObjectW(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP colour = CreateCompatibleBitmap(canvas.dc, 8, 8);
  GetObjectW(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(GetDeviceCaps(fresh, BITSPIXEL), 1);
  EXPECT_EQ(GetDeviceCaps(canvas.dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(canvas.dc, HORZRES), 4);

  // A bitmap lives in one context at a time; a selected object stays until
  // it is put out again.
  EXPECT_EQ(SelectObject(fresh, canvas.bitmap), nullptr);
  HPEN pen = CreatePen(PS_SOLID, 3, kRed);
  HGDIOBJ old_pen = SelectObject(canvas.dc, pen);
  EXPECT_EQ(old_pen, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, kRed);
  EXPECT_EQ(SelectObject(canvas.dc, old_pen), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));           // gone
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);

  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfWeight = 700;
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -20);
  EXPECT_TRUE(DeleteObject(font));

  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(0x77), GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(0x77)), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(0x77)));
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(fresh);
}

TEST_F(ScreenGdiTest, BlitsFollowTheirRasterOperation) {
  // Source red, destination blue, pattern (brush) green: each ROP's result
  // is its formula on the three.
  const COLORREF source = RGB(0xF0, 0x0F, 0x33), dest = RGB(0x0C, 0xC0, 0x55), pattern = RGB(0x5A, 0xA5, 0xFF);
  auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  auto back = [](unsigned v) { return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); };
  struct Case {
    const char* name;
    DWORD rop;
    std::function<unsigned(unsigned p, unsigned s, unsigned d)> formula;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, [](unsigned, unsigned s, unsigned) { return s; }},
      {"SRCAND", SRCAND, [](unsigned, unsigned s, unsigned d) { return s & d; }},
      {"SRCPAINT", SRCPAINT, [](unsigned, unsigned s, unsigned d) { return s | d; }},
      {"SRCINVERT", SRCINVERT, [](unsigned, unsigned s, unsigned d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](unsigned, unsigned s, unsigned d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](unsigned, unsigned s, unsigned) { return ~s; }},
      {"MERGECOPY", MERGECOPY, [](unsigned p, unsigned s, unsigned) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](unsigned, unsigned s, unsigned d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](unsigned p, unsigned, unsigned) { return p; }},
      {"PATINVERT", PATINVERT, [](unsigned p, unsigned, unsigned d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](unsigned, unsigned, unsigned d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](unsigned, unsigned, unsigned) { return 0u; }},
      {"WHITENESS", WHITENESS, [](unsigned, unsigned, unsigned) { return 0xFFFFFFu; }},
  };
  Canvas src(2, 2);
  src.Fill(source, RECT{0, 0, 2, 2});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas dst(2, 2);
    dst.Fill(dest, RECT{0, 0, 2, 2});
    HBRUSH brush = CreateSolidBrush(pattern);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 2, src.dc, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dst.dc, 0, 1), back(c.formula(rgb(pattern), rgb(source), rgb(dest)) & 0xFFFFFF));
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), dest);  // outside the blit
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST_F(ScreenGdiTest, MonochromeAndColourConvertThroughTheContextColours) {
  Canvas colour(3, 1);
  colour.Fill(kMagenta, RECT{0, 0, 1, 1});
  colour.Fill(kRed, RECT{1, 0, 2, 1});
  colour.Fill(kWhite, RECT{2, 0, 3, 1});
  // Colour to monochrome: the source's background colour becomes white.
  Canvas mono(3, 1, 1);
  SetBkColor(colour.dc, kMagenta);
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(mono.dc, 2, 0), kBlack);  // white is not the background colour

  // Monochrome to colour: 0 takes the destination's text colour, 1 its
  // background colour.
  Canvas out(3, 1);
  SetTextColor(out.dc, kBlue);
  SetBkColor(out.dc, kRed);
  ASSERT_TRUE(BitBlt(out.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(out.dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(out.dc, 1, 0), kBlue);
}

// A picture with a magenta key laid transparently over a canvas, stretched
// to twice its size: mask from the key, key turned black, canvas cut with
// the stretched mask, picture ORed in.
TEST_F(ScreenGdiTest, MaskedPictureShowsTheCanvasThroughItsKeyColour) {
  Canvas picture(4, 4);
  picture.Fill(kMagenta, RECT{0, 0, 4, 4});
  picture.Fill(kRed, RECT{1, 1, 3, 3});
  Canvas mask(4, 4, 1);
  SetBkColor(picture.dc, kMagenta);
  ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 4, 4, picture.dc, 0, 0, SRCCOPY));
  SetBkColor(picture.dc, kBlack);
  SetTextColor(picture.dc, kWhite);
  ASSERT_TRUE(BitBlt(picture.dc, 0, 0, 4, 4, mask.dc, 0, 0, SRCAND));
  Canvas canvas(8, 8);
  canvas.Fill(kBlue, RECT{0, 0, 8, 8});
  SetBkColor(canvas.dc, kWhite);
  SetTextColor(canvas.dc, kBlack);
  ASSERT_TRUE(StretchBlt(canvas.dc, 0, 0, 8, 8, mask.dc, 0, 0, 4, 4, SRCAND));
  ASSERT_TRUE(StretchBlt(canvas.dc, 0, 0, 8, 8, picture.dc, 0, 0, 4, 4, SRCPAINT));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
      EXPECT_EQ(GetPixel(canvas.dc, x, y), inside ? kRed : kBlue) << x << "," << y;
    }
}

TEST_F(ScreenGdiTest, DibsDrawTheirRowsTheRightWayUp) {
  // A 2 x 2 bottom-up 24-bit DIB: the first row in memory is the bottom one.
  struct {
    BITMAPINFOHEADER head;
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  const BYTE bits[] = {0, 0, 255, 255, 0, 0, 0, 0,   // bottom: red, blue, padding
                       0, 255, 0, 255, 255, 255, 0, 0};  // top: green, white
  Canvas out(4, 4);
  ASSERT_EQ(StretchDIBits(out.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(GetPixel(out.dc, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(out.dc, 3, 1), kWhite);
  EXPECT_EQ(GetPixel(out.dc, 1, 3), kRed);
  EXPECT_EQ(GetPixel(out.dc, 2, 2), kBlue);
  info.head.biCompression = 1;  // run-length encoded: refused
  EXPECT_EQ(StretchDIBits(out.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            0);
}

// Whether any pixel of the rectangle differs from `background`.
bool Inked(HDC dc, RECT r, COLORREF background) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc, x, y) != background) return true;
  return false;
}

TEST_F(ScreenGdiTest, TextIsMeasuredAsItIsDrawn) {
  Canvas canvas(200, 80);
  canvas.Fill(kWhite, RECT{0, 0, 200, 80});
  SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 12);  // an 8-point face at 96 dots per inch
  EXPECT_LE(tm.tmHeight, 16);
  SIZE open{}, plain{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"Open", 4, &plain));
  EXPECT_EQ(plain.cy, tm.tmHeight);

  struct Case {
    const char16_t* text;
    UINT format;
    LONG width, height;  // the measured rectangle; -1: the plain word's width
  } cases[] = {
      {u"&Open", DT_SINGLELINE, -1, tm.tmHeight},                 // the prefix is no character
      {u"Open", DT_SINGLELINE | DT_NOPREFIX, -1, tm.tmHeight},
      {u"Open\nOpen", 0, -1, 2 * tm.tmHeight},                    // two lines
      {u"Open Open Open", DT_WORDBREAK, -1, 3 * tm.tmHeight},      // broken to a narrow width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    RECT r{10, 10, 10 + plain.cx + 2, 70};
    ASSERT_EQ(DrawTextW(canvas.dc, c.text, -1, &r, c.format | DT_CALCRECT), c.height);
    EXPECT_EQ(r.right - r.left, c.width < 0 ? plain.cx : c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
  }
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"&Open", 5, &open));
  EXPECT_GT(open.cx, plain.cx);  // the extent counts every character

  // Drawn text stays within its rectangle and comes in the text colour.
  SetTextColor(canvas.dc, kRed);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT box{20, 20, 120, 40};
  DrawTextW(canvas.dc, u"Lumen", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_TRUE(Inked(canvas.dc, box, kWhite));
  EXPECT_FALSE(Inked(canvas.dc, RECT{0, 0, 200, 20}, kWhite));
  EXPECT_FALSE(Inked(canvas.dc, RECT{0, 40, 200, 80}, kWhite));
  bool red = false;
  for (int y = box.top; y < box.bottom && !red; ++y)
    for (int x = box.left; x < box.right && !red; ++x) red = GetPixel(canvas.dc, x, y) == kRed;
  EXPECT_TRUE(red);
  // As an edit control shows them, a last line that would be cut off is
  // left out, and the last one shown ends in the ellipsis.
  RECT two{20, 44, 20 + plain.cx + 2, 44 + tm.tmHeight + tm.tmHeight / 2};
  const RECT below{two.left, two.top + tm.tmHeight, two.right, two.bottom};
  canvas.Fill(kWhite, RECT{0, 42, 200, 80});
  EXPECT_EQ(DrawTextW(canvas.dc, u"Open Open Open", -1, &two, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS),
            tm.tmHeight);
  EXPECT_TRUE(Inked(canvas.dc, RECT{two.left, two.top, two.right, two.top + tm.tmHeight}, kWhite));
  EXPECT_FALSE(Inked(canvas.dc, below, kWhite));
  canvas.Fill(kWhite, RECT{0, 42, 200, 80});
  DrawTextW(canvas.dc, u"Open Open Open", -1, &two, DT_WORDBREAK);
  EXPECT_TRUE(Inked(canvas.dc, below, kWhite)) << "without it the cut line shows in part";
  canvas.Fill(kWhite, RECT{0, 42, 200, 80});
  // A clipped line draws nothing beyond the clip.
  RECT narrow{150, 50, 160, 70};
  DrawTextW(canvas.dc, u"Lumeno Lumeno", -1, &narrow, DT_SINGLELINE);
  EXPECT_FALSE(Inked(canvas.dc, RECT{160, 50, 200, 70}, kWhite));
  // Opaque text fills its cell with the background colour.
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, kBlue);
  TextOutW(canvas.dc, 150, 0, u"i", 1);
  EXPECT_EQ(GetPixel(canvas.dc, 150, 0), kBlue);
}

// The shapes a one-bit word's ink makes: its pieces (pixels touching at a
// side or a corner) and its counters (paper closed in by ink on four sides).
struct InkShapes {
  int pieces = 0, counters = 0;
};
InkShapes ShapesOf(HDC dc, int width, int height, COLORREF paper) {
  std::vector<int> ink(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ink[static_cast<size_t>(y * width + x)] = GetPixel(dc, x, y) != paper;
  std::vector<bool> seen(ink.size());
  InkShapes shapes;
  for (int start = 0; start < width * height; ++start) {
    if (seen[static_cast<size_t>(start)]) continue;
    const bool is_ink = ink[static_cast<size_t>(start)];
    bool open = false;  // paper that reaches the canvas's edge is no counter
    std::vector<int> todo{start};
    seen[static_cast<size_t>(start)] = true;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      const int x = at % width, y = at / width;
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) open = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (!is_ink && dx != 0 && dy != 0)) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const auto next = static_cast<size_t>(ny * width + nx);
          if (seen[next] || ink[next] != is_ink) continue;
          seen[next] = true;
          todo.push_back(static_cast<int>(next));
        }
    }
    if (is_ink) ++shapes.pieces;
    else if (!open) ++shapes.counters;
  }
  return shapes;
}

// Words as the dialogs and the installer's pages draw them keep their
// letters: the dot of an "i" apart from its stem, "l" apart from "d", the
// counters of "e", "o" and "B" open, a descender and an underscore whole;
// in the family's bold face, and in thickened bold where a face has none.
TEST_F(ScreenGdiTest, BoldAndSmallWordsKeepTheirLettersApartAndTheirCountersOpen) {
  // A face added from memory has no bold face of its own: its bold is thickened.
  std::ifstream file("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  DWORD count = 0;
  HANDLE added = AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &count);
  ASSERT_NE(added, nullptr);
  struct Font {
    const char16_t* face;
    LONG height, weight;  // weight: 400 regular, 700 bold
  } fonts[] = {
      {u"Segoe UI", 13, 700},     {u"Segoe UI", 16, 700},     {u"Segoe UI", 20, 700},  // the installer's headings
      {u"MS Shell Dlg", -11, 700}, {u"MS Shell Dlg", -13, 700}, {u"MS Shell Dlg", -16, 700},  // dialogs' group labels
      {u"IPAGothic", -12, 700}, {u"IPAGothic", -16, 700},  // thickened: no bold face
      {u"MS Shell Dlg", -11, 400}, {u"Segoe UI", 13, 400}, {u"Segoe UI", 16, 400},  // thin strokes
  };
  struct Word {
    const char16_t* text;
    int pieces, counters;
  } words[] = {
      {u"i", 2, 0},   // "prlnter", "Settlngs": the dot ran into the stem
      {u"ri", 3, 0},  // the arm of the "r" into the "i"
      {u"ld", 2, 1},  // "Bi-Foki": the "l" into the "d"
      {u"e", 1, 1},   {u"o", 1, 1}, {u"B", 1, 2},
      {u"g", 1, 1},   // "Confiqure": the descender broke off
      {u"a_b", 3, 2}, // the underscore of a list row
      {u"/", 1, 0},
  };
  for (const Font& f : fonts) {
    LOGFONTW lf{};
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    std::u16string(f.face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    for (const Word& w : words) {
      SCOPED_TRACE(pal::ToUtf8(f.face) + " " + std::to_string(f.height) + " " + std::to_string(f.weight) + " \"" +
                   pal::ToUtf8(w.text) + "\"");
      constexpr int kWidth = 60, kHeight = 40;
      Canvas canvas(kWidth, kHeight);
      canvas.Fill(kWhite, RECT{0, 0, kWidth, kHeight});
      HGDIOBJ old = SelectObject(canvas.dc, font);
      SetBkMode(canvas.dc, TRANSPARENT);
      SetTextColor(canvas.dc, kBlack);
      const std::u16string text(w.text);
      TextOutW(canvas.dc, 4, 4, text.c_str(), static_cast<int>(text.size()));
      const InkShapes shapes = ShapesOf(canvas.dc, kWidth, kHeight, kWhite);
      EXPECT_EQ(shapes.pieces, w.pieces) << "letters, dots and strokes apart";
      // (A pinhole where two strokes meet may add one.)
      EXPECT_GE(shapes.counters, w.counters) << "counters open";
      SelectObject(canvas.dc, old);
    }
    DeleteObject(font);
  }
  EXPECT_TRUE(RemoveFontMemResourceEx(added));
}

// Scripts the dialog face lacks are drawn in a face that has them: Japanese,
// Korean and Thai words show their own letters, not a row of the face's
// empty boxes (two different words of as many letters would then draw alike).
TEST_F(ScreenGdiTest, WordsOfEveryScriptTheSystemTextsUseShowTheirLetters) {
  struct Pair {
    const char* script;
    const char16_t *one, *other;
  } pairs[] = {
      {"Japanese", u"印刷設定", u"用紙種類"},
      {"Korean", u"파일 이름", u"열기 취소"},
      {"Thai", u"ภาษา", u"ตกลง"},
  };
  LOGFONTW lf{};
  lf.lfHeight = -11;
  std::u16string(u"MS Shell Dlg").copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&lf);
  constexpr int kWidth = 90, kHeight = 24;
  auto picture = [&](const char16_t* word) {
    Canvas canvas(kWidth, kHeight);
    canvas.Fill(kWhite, RECT{0, 0, kWidth, kHeight});
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlack);
    const std::u16string text(word);
    TextOutW(canvas.dc, 2, 2, text.c_str(), static_cast<int>(text.size()));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(canvas.dc, x, y));
    SelectObject(canvas.dc, old);
    return pixels;
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.script);
    const auto one = picture(p.one), other = picture(p.other);
    EXPECT_NE(std::count(one.begin(), one.end(), kWhite), static_cast<long>(one.size())) << "the word has ink";
    EXPECT_NE(one, other) << "two words draw alike: their letters are the face's empty boxes";
  }
  DeleteObject(font);
}

// A positive height asks for the character cell, as the skins and many
// dialogs do: the line is that tall, and descenders end inside it.
TEST_F(ScreenGdiTest, ACellHeightGivesALineOfThatHeight) {
  struct Case {
    const char16_t* face;
    LONG height;
  } cases[] = {{u"Microsoft Sans Serif", 13}, {u"Microsoft Sans Serif", 31}, {u"Microsoft Sans Serif", 40},
               {u"Arial", 24},                {u"Arial", 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.face) + " " + std::to_string(c.height));
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    std::u16string(c.face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    Canvas canvas(400, 3 * c.height);
    canvas.Fill(kWhite, RECT{0, 0, 400, 3 * c.height});
    HGDIOBJ old = SelectObject(canvas.dc, font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, c.height);
    RECT r{0, 0, 400, 0};
    EXPECT_EQ(DrawTextW(canvas.dc, u"Support Typography", -1, &r, DT_SINGLELINE | DT_CALCRECT), c.height);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlack);
    TextOutW(canvas.dc, 0, 0, u"Support Typography", 18);
    EXPECT_TRUE(Inked(canvas.dc, RECT{0, tm.tmAscent, 400, c.height}, kWhite)) << "the descenders are drawn";
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, c.height, 400, 3 * c.height}, kWhite)) << "and end inside the cell";
    SelectObject(canvas.dc, old);
    DeleteObject(font);
  }
}

// A cell height is the cell of the face asked for, not of the face that
// stands in for it: its text has the em that face's ascent and descent
// leave in the cell, so a cell of Segoe UI or Meiryo, which keep room above
// and below their letters, holds smaller text than a cell of MS UI Gothic.
TEST_F(ScreenGdiTest, ACellHeightHoldsTheTextOfTheFaceAskedFor) {
  struct Case {
    const char16_t* face;
    LONG cell;
    LONG em;  // cell * units per em / (ascent + descent) of the face, rounded
  } const cases[] = {{u"Segoe UI", 19, 14},  {u"Segoe UI", 31, 23}, {u"Tahoma", 16, 13},
                     {u"Meiryo", 19, 13},    {u"Meiryo", 31, 21},   {u"MS UI Gothic", 16, 16},
                     {u"Arial", 24, 21},     {u"MS Shell Dlg", 31, 27}};
  constexpr std::u16string_view kText = u"Support Typography";
  Canvas canvas(400, 100);
  auto measure = [&](const char16_t* face, LONG height, TEXTMETRICW* tm) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc, kText.data(), static_cast<int>(kText.size()), &size));
    EXPECT_TRUE(GetTextMetricsW(canvas.dc, tm));
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    return size.cx;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.face) + " " + std::to_string(c.cell));
    TEXTMETRICW by_cell{}, by_em{};
    const LONG across = measure(c.face, c.cell, &by_cell);
    EXPECT_EQ(by_cell.tmHeight, c.cell);
    EXPECT_EQ(by_cell.tmHeight - by_cell.tmInternalLeading, c.em);
    EXPECT_EQ(across, measure(c.face, -c.em, &by_em)) << "as wide as the text of that character height";
  }
}

TEST_F(ScreenGdiTest, TextAlignmentPlacesTheReferencePoint) {
  Canvas canvas(200, 100);
  SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(canvas.dc, TRANSPARENT);
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc, &tm);
  SIZE size{};
  GetTextExtentPoint32W(canvas.dc, u"HH", 2, &size);
  struct Case {
    UINT align;
    RECT ink;  // where the text lies for the point (100, 50)
  } cases[] = {
      {TA_LEFT | TA_TOP, {100, 50, 100 + size.cx, 50 + tm.tmHeight}},
      {TA_RIGHT | TA_BASELINE, {100 - size.cx, 50 - tm.tmAscent, 100, 50}},
      {TA_CENTER | TA_BOTTOM, {100 - size.cx / 2, 50 - tm.tmHeight, 100 - size.cx / 2 + size.cx, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    canvas.Fill(kWhite, RECT{0, 0, 200, 100});
    SetTextAlign(canvas.dc, c.align);
    EXPECT_EQ(GetTextAlign(canvas.dc), c.align);
    ASSERT_TRUE(TextOutW(canvas.dc, 100, 50, u"HH", 2));
    EXPECT_TRUE(Inked(canvas.dc, c.ink, kWhite));
    // Nothing outside the text's cell.
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, 0, 200, c.ink.top}, kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, c.ink.bottom, 200, 100}, kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, 0, c.ink.left, 100}, kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{c.ink.right, 0, 200, 100}, kWhite));
  }
  EXPECT_EQ(SetTextAlign(reinterpret_cast<HDC>(0x77), TA_LEFT), GDI_ERROR);
}

// A font's escapement turns the line about its reference point; measuring
// stays upright.
TEST_F(ScreenGdiTest, TurnedTextRunsAlongItsEscapement) {
  Canvas canvas(200, 200);
  SetBkMode(canvas.dc, TRANSPARENT);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  HFONT upright = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(canvas.dc, upright);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"HHH", 3, &size));
  const LONG w = size.cx, h = tm.tmHeight;
  struct Case {
    LONG escapement;
    UINT align;
    RECT ink;  // where the text lies for the point (100, 100)
  } cases[] = {
      {0, TA_LEFT | TA_TOP, {100, 100, 100 + w, 100 + h}},
      {900, TA_LEFT | TA_TOP, {100, 100 - w, 100 + h, 100}},
      {1800, TA_LEFT | TA_TOP, {100 - w, 100 - h, 100, 100}},
      {2700, TA_LEFT | TA_TOP, {100 - h, 100, 100, 100 + w}},
      {900, TA_CENTER | TA_BASELINE, {100 - tm.tmAscent, 100 - w / 2, 100 + tm.tmDescent, 100 + w - w / 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escapement);
    lf.lfEscapement = lf.lfOrientation = c.escapement;
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(canvas.dc, font);
    SIZE measured{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, u"HHH", 3, &measured));
    EXPECT_EQ(measured.cx, w);
    EXPECT_EQ(measured.cy, h);
    canvas.Fill(kWhite, RECT{0, 0, 200, 200});
    SetTextAlign(canvas.dc, c.align);
    ASSERT_TRUE(TextOutW(canvas.dc, 100, 100, u"HHH", 3));
    // The ink fills the turned cell's length and stays within it (a pixel
    // of rounding allowed).
    const RECT& r = c.ink;
    const bool tall = c.escapement % 1800 != 0;
    EXPECT_TRUE(Inked(canvas.dc, tall ? RECT{r.left, r.top, r.right, r.top + 4} : RECT{r.left, r.top, r.left + 4, r.bottom},
                      kWhite));
    EXPECT_TRUE(Inked(canvas.dc,
                      tall ? RECT{r.left, r.bottom - 4, r.right, r.bottom} : RECT{r.right - 4, r.top, r.right, r.bottom},
                      kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, 0, 200, r.top - 1}, kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, r.bottom + 1, 200, 200}, kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{0, 0, r.left - 1, 200}, kWhite));
    EXPECT_FALSE(Inked(canvas.dc, RECT{r.right + 1, 0, 200, 200}, kWhite));
    SelectObject(canvas.dc, upright);
    DeleteObject(font);
  }
  SelectObject(canvas.dc, old);
  DeleteObject(upright);
}

// SaveDC keeps the state and the objects it names; RestoreDC by depth or
// counting back gives them back and drops later saves.
TEST_F(ScreenGdiTest, SavedStatesComeBackWithTheirObjects) {
  Canvas canvas(20, 20);
  HDC dc = canvas.dc;
  HPEN pen = CreatePen(PS_SOLID, 3, kRed);
  HGDIOBJ first_pen = SelectObject(dc, pen);
  SetTextColor(dc, kBlue);
  SetROP2(dc, static_cast<int>(R2_NOT));
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SetTextColor(dc, kRed);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
  SetROP2(dc, static_cast<int>(R2_COPYPEN));
  POINT previous{1, 1};
  EXPECT_TRUE(SetViewportOrgEx(dc, 5, 6, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, kMagenta);
  EXPECT_EQ(SaveDC(dc), 3);
  // The pen is held by the first saved state: it cannot be deleted.
  EXPECT_FALSE(DeleteObject(pen));

  EXPECT_TRUE(RestoreDC(dc, -1));  // the third
  EXPECT_EQ(GetTextColor(dc), kMagenta);
  EXPECT_TRUE(RestoreDC(dc, 1));  // the first; the second is dropped
  EXPECT_EQ(GetTextColor(dc), kBlue);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextAlign(dc), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetROP2(dc), static_cast<int>(R2_NOT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  SetViewportOrgEx(dc, 0, 0, &previous);
  EXPECT_EQ(previous.x, 0);  // the viewport came back too
  for (int level : {1, -1, 0}) EXPECT_FALSE(RestoreDC(dc, level)) << level;  // nothing saved any more
  SelectObject(dc, first_pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(SaveDC(reinterpret_cast<HDC>(0x77)), 0);
}

TEST_F(ScreenGdiTest, MappingViewportAndClipCallsOfTheTextMode) {
  Canvas canvas(20, 20);
  canvas.Fill(kWhite, RECT{0, 0, 20, 20});
  EXPECT_EQ(SetMapMode(canvas.dc, MM_TEXT), MM_TEXT);
  EXPECT_EQ(SetMapMode(canvas.dc, 2), 0);  // metric modes are not drawn by the layer
  EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(SelectClipRgn(canvas.dc, reinterpret_cast<HRGN>(0x55)), ERROR);
  POINT window{7, 7};
  EXPECT_TRUE(GetWindowOrgEx(canvas.dc, &window));
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  // The viewport origin moves what is drawn afterwards.
  SetViewportOrgEx(canvas.dc, 10, 5, nullptr);
  SetPixel(canvas.dc, 1, 1, kRed);
  SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(canvas.dc, 11, 6), kRed);
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kWhite);
  EXPECT_EQ(SetROP2(canvas.dc, 0), 0);
  // SetPixelV tells only whether a pixel was set.
  struct Case {
    int x, y;
    BOOL set;
  } const pixels[] = {{2, 3, TRUE}, {-1, 3, FALSE}, {2, 10000, FALSE}};
  for (const Case& c : pixels) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(SetPixelV(canvas.dc, c.x, c.y, kRed), c.set);
    if (c.set) {
      EXPECT_EQ(GetPixel(canvas.dc, c.x, c.y), kRed);
    }
  }
}

TEST_F(ScreenGdiTest, PolygonsFillWithTheBrushAndOutlineWithThePen) {
  Canvas canvas(40, 40);
  canvas.Fill(kWhite, RECT{0, 0, 40, 40});
  HBRUSH blue = CreateSolidBrush(kBlue);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old_brush = SelectObject(canvas.dc, blue);
  HGDIOBJ old_pen = SelectObject(canvas.dc, red);
  const POINT square[4] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
  ASSERT_TRUE(Polygon(canvas.dc, square, 4));
  EXPECT_EQ(GetPixel(canvas.dc, 17, 17), kBlue);
  EXPECT_EQ(GetPixel(canvas.dc, 17, 5), kRed);
  EXPECT_EQ(GetPixel(canvas.dc, 5, 17), kRed);  // the closing edge
  EXPECT_EQ(GetPixel(canvas.dc, 35, 35), kWhite);
  // A hollow brush leaves the inside alone.
  canvas.Fill(kWhite, RECT{0, 0, 40, 40});
  SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
  ASSERT_TRUE(Polygon(canvas.dc, square, 4));
  EXPECT_EQ(GetPixel(canvas.dc, 17, 17), kWhite);
  EXPECT_EQ(GetPixel(canvas.dc, 30, 17), kRed);
  EXPECT_FALSE(Polygon(canvas.dc, square, 1));
  SelectObject(canvas.dc, old_brush);
  SelectObject(canvas.dc, old_pen);
  DeleteObject(blue);
  DeleteObject(red);
}

// The Mini-GDI's screen replay: a path of moves, lines, Béziers and closed
// figures, recorded between BeginPath and EndPath, filled with the context's
// own brush colour and outlined with a pen.
TEST_F(ScreenGdiTest, PathsRecordFiguresAndDrawThemOnce) {
  Canvas canvas(100, 100);
  canvas.Fill(kWhite, RECT{0, 0, 100, 100});
  ASSERT_TRUE(BeginPath(canvas.dc));
  MoveToEx(canvas.dc, 10, 10, nullptr);
  LineTo(canvas.dc, 50, 10);
  LineTo(canvas.dc, 50, 50);
  LineTo(canvas.dc, 10, 50);
  ASSERT_TRUE(CloseFigure(canvas.dc));
  Ellipse(canvas.dc, 60, 60, 90, 90);
  EXPECT_EQ(GetPixel(canvas.dc, 30, 30), kWhite);  // recorded, not drawn
  ASSERT_TRUE(EndPath(canvas.dc));

  const int n = GetPath(canvas.dc, nullptr, nullptr, 0);
  ASSERT_EQ(n, 4 + 13);  // the square, then the ellipse's start and four Bézier quarters
  std::vector<POINT> points(static_cast<size_t>(n));
  std::vector<BYTE> types(static_cast<size_t>(n));
  EXPECT_EQ(GetPath(canvas.dc, points.data(), types.data(), n - 1), -1);
  ASSERT_EQ(GetPath(canvas.dc, points.data(), types.data(), n), n);
  EXPECT_EQ(types[0], PT_MOVETO);
  EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
  EXPECT_EQ(points[2].x, 50);
  EXPECT_EQ(points[2].y, 50);
  EXPECT_EQ(types[4], PT_MOVETO);
  EXPECT_EQ(points[4].x, 90);
  EXPECT_EQ(types[16], PT_BEZIERTO | PT_CLOSEFIGURE);

  SelectObject(canvas.dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(canvas.dc, kBlue);
  HGDIOBJ pen = SelectObject(canvas.dc, CreatePen(PS_SOLID, 1, kRed));
  ASSERT_TRUE(StrokeAndFillPath(canvas.dc));
  EXPECT_EQ(GetPixel(canvas.dc, 30, 30), kBlue);  // inside the square
  EXPECT_EQ(GetPixel(canvas.dc, 30, 10), kRed);   // its outline
  EXPECT_EQ(GetPixel(canvas.dc, 75, 75), kBlue);  // the ellipse's middle
  EXPECT_EQ(GetPixel(canvas.dc, 61, 61), kWhite); // outside its curve
  EXPECT_EQ(GetPixel(canvas.dc, 55, 30), kWhite);
  // The path went with the drawing.
  EXPECT_FALSE(FillPath(canvas.dc));
  EXPECT_EQ(GetPath(canvas.dc, nullptr, nullptr, 0), -1);
  DeleteObject(SelectObject(canvas.dc, pen));
}

// DrawTextW inside a path adds each laid-out line's outlines at the line's
// place: the first as TextOutW at the box's corner, wrapped ones below it,
// whatever alignment the context has.
TEST_F(ScreenGdiTest, LaidOutTextInAPathAddsEachLinesOutlines) {
  LOGFONTW lf{};
  lf.lfHeight = -40;
  HFONT font = CreateFontIndirectW(&lf);
  Canvas canvas(300, 200);
  SelectObject(canvas.dc, font);
  auto path = [&](auto&& record) {
    BeginPath(canvas.dc);
    record();
    EndPath(canvas.dc);
    const int n = GetPath(canvas.dc, nullptr, nullptr, 0);
    std::vector<POINT> points(static_cast<size_t>(std::max(n, 0)));
    std::vector<BYTE> types(points.size());
    if (n > 0) GetPath(canvas.dc, points.data(), types.data(), n);
    return points;
  };
  const auto by_text_out = path([&] { TextOutW(canvas.dc, 20, 10, u"HO", 2); });
  SetTextAlign(canvas.dc, TA_BASELINE | TA_CENTER);
  RECT box{20, 10, 280, 20};
  int height = 0;
  const auto one_line = path([&] { height = DrawTextW(canvas.dc, u"HO", 2, &box, DT_WORDBREAK); });
  ASSERT_GT(by_text_out.size(), 8u);
  EXPECT_EQ(one_line.size(), by_text_out.size());
  for (size_t i = 0; i < std::min(one_line.size(), by_text_out.size()); ++i) {
    EXPECT_EQ(one_line[i].x, by_text_out[i].x);
    EXPECT_EQ(one_line[i].y, by_text_out[i].y);
  }
  RECT narrow{20, 10, 60, 20};
  int two = 0;
  const auto wrapped = path([&] { two = DrawTextW(canvas.dc, u"HO HO", 5, &narrow, DT_WORDBREAK); });
  EXPECT_EQ(two, 2 * height);
  EXPECT_EQ(wrapped.size(), 2 * by_text_out.size());
  LONG lowest = 0;
  for (const POINT& p : wrapped) lowest = std::max(lowest, p.y);
  EXPECT_GT(lowest, 10 + height) << "the second line lies below the first, outside the box";
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// Text in a path adds its glyphs' outlines where the text would be drawn;
// filling them inks what drawing the text inks.
TEST_F(ScreenGdiTest, TextInAPathAddsItsGlyphOutlines) {
  LOGFONTW lf{};
  lf.lfHeight = -60;
  HFONT font = CreateFontIndirectW(&lf);
  Canvas drawn(200, 100), filled(200, 100);
  for (Canvas* c : {&drawn, &filled}) {
    c->Fill(kWhite, RECT{0, 0, 200, 100});
    SelectObject(c->dc, font);
    SetBkMode(c->dc, TRANSPARENT);
  }
  TextOutW(drawn.dc, 20, 10, u"HO", 2);

  ASSERT_TRUE(BeginPath(filled.dc));
  ASSERT_TRUE(TextOutW(filled.dc, 20, 10, u"HO", 2));
  ASSERT_TRUE(EndPath(filled.dc));
  const int n = GetPath(filled.dc, nullptr, nullptr, 0);
  ASSERT_GT(n, 8);
  std::vector<POINT> points(static_cast<size_t>(n));
  std::vector<BYTE> types(static_cast<size_t>(n));
  ASSERT_EQ(GetPath(filled.dc, points.data(), types.data(), n), n);
  EXPECT_EQ(types[0], PT_MOVETO);
  int figures = 0, curves = 0;
  for (int i = 0; i < n; ++i) {
    figures += (types[i] & PT_CLOSEFIGURE) ? 1 : 0;
    curves += (types[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO ? 1 : 0;
  }
  EXPECT_EQ(figures, 3);  // the H, and the O's two contours
  EXPECT_GT(curves, 0);   // the O is curved
  SelectObject(filled.dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(filled.dc, RGB(0, 0, 0));
  ASSERT_TRUE(FillPath(filled.dc));

  int inked_drawn = 0, inked_filled = 0, differ = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool a = GetPixel(drawn.dc, x, y) != kWhite, b = GetPixel(filled.dc, x, y) != kWhite;
      inked_drawn += a;
      inked_filled += b;
      differ += a != b;
    }
  }
  ASSERT_GT(inked_drawn, 500);
  // Only pixels on the glyphs' edges may differ.
  EXPECT_LT(differ, inked_drawn / 5);
  EXPECT_EQ(GetPixel(filled.dc, 10, 50), kWhite);
  for (Canvas* c : {&drawn, &filled}) SelectObject(c->dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(ScreenGdiTest, WorldTransformsMovePathsAndPoints) {
  Canvas canvas(100, 100);
  canvas.Fill(kWhite, RECT{0, 0, 100, 100});
  const XFORM shift{1, 0, 0, 1, 40, 0}, scale{2, 0, 0, 2, 0, 0};
  EXPECT_FALSE(SetWorldTransform(canvas.dc, &shift));  // compatible mode has none
  ASSERT_EQ(SetGraphicsMode(canvas.dc, GM_ADVANCED), GM_COMPATIBLE);
  XFORM both{};
  ASSERT_TRUE(CombineTransform(&both, &scale, &shift));  // scale, then shift
  ASSERT_TRUE(SetWorldTransform(canvas.dc, &both));
  POINT p[2] = {{5, 5}, {10, 0}};
  ASSERT_TRUE(LPtoDP(canvas.dc, p, 2));
  EXPECT_EQ(p[0].x, 50);
  EXPECT_EQ(p[0].y, 10);
  EXPECT_EQ(p[1].x, 60);
  BeginPath(canvas.dc);
  Rectangle(canvas.dc, 0, 0, 10, 10);
  EndPath(canvas.dc);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
  HGDIOBJ old = SelectObject(canvas.dc, hatch);
  SetBkMode(canvas.dc, TRANSPARENT);
  ASSERT_TRUE(FillPath(canvas.dc));
  // Drawn at 40..60 by 0..20, in the cross hatch's lines only.
  EXPECT_EQ(GetPixel(canvas.dc, 44, 3), kRed);
  EXPECT_EQ(GetPixel(canvas.dc, 41, 1), kWhite);
  EXPECT_EQ(GetPixel(canvas.dc, 30, 4), kWhite);
  EXPECT_EQ(SetGraphicsMode(canvas.dc, GM_COMPATIBLE), 0);  // not while transformed
  ASSERT_TRUE(ModifyWorldTransform(canvas.dc, nullptr, MWT_IDENTITY));
  EXPECT_EQ(SetGraphicsMode(canvas.dc, GM_COMPATIBLE), GM_ADVANCED);
  SelectObject(canvas.dc, old);
  DeleteObject(hatch);
}

// ---- windows ----

struct Owner {
  std::vector<DRAWITEMSTRUCT> drawn;
  HBRUSH static_brush = nullptr;
};
Owner* g_owner = nullptr;

LRESULT OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      g_owner->drawn.push_back(*dis);
      // Each item paints itself in a colour of its own.
      HBRUSH brush = CreateSolidBrush(dis->itemState & ODS_SELECTED ? kRed : RGB(0, 0, 10 * (dis->itemID + 1)));
      FillRect(dis->hDC, &dis->rcItem, brush);
      DeleteObject(brush);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wparam), kWhite);
      return reinterpret_cast<LRESULT>(g_owner->static_brush);
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

class WindowPictureTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"PictureOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    RegisterClassExW(&wc);
    owner_.static_brush = CreateSolidBrush(kBlue);
    g_owner = &owner_;
  }
  void TearDown() override {
    DeleteObject(owner_.static_brush);
    UnregisterClassW(u"PictureOwner", nullptr);
    g_owner = nullptr;
  }
  HWND Child(const char16_t* cls, const char16_t* text, DWORD style, int id, RECT r) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent_, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr,
                           nullptr);
  }
  Owner owner_;
  HWND parent_ = nullptr;
};

TEST_F(WindowPictureTest, OwnerDrawnControlsDrawThemselvesIntoThePicture) {
  parent_ = CreateWindowExW(0, u"PictureOwner", u"Owner", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
  ASSERT_TRUE(parent_);
  HWND button = Child(u"Button", u"Go", BS_OWNERDRAW, 10, RECT{10, 10, 60, 30});
  HWND list = Child(u"ListBox", nullptr, LBS_OWNERDRAWFIXED | LBS_NOTIFY, 11, RECT{10, 40, 110, 140});
  HWND combo = Child(u"ComboBox", nullptr, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 12, RECT{120, 10, 220, 110});
  HWND label = Child(u"Static", u"Label", SS_LEFT, 13, RECT{120, 150, 220, 170});
  HWND hidden = CreateWindowExW(0, u"Button", u"Hidden", WS_CHILD | BS_OWNERDRAW, 230, 10, 40, 20, parent_,
                                reinterpret_cast<HMENU>(14), nullptr, nullptr);
  ASSERT_TRUE(button && list && combo && label && hidden);
  for (LPARAM data : {0x101, 0x102, 0x103}) SendMessageW(list, LB_ADDSTRING, 0, data);
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  for (LPARAM data : {0x201, 0x202}) SendMessageW(combo, CB_ADDSTRING, 0, data);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);

  ASSERT_TRUE(pal::ui::PaintWindow(parent_));
  struct Expected {
    UINT type, id, item, selected;
    ULONG_PTR data;
  } expected[] = {{ODT_BUTTON, 10, 0, 0, 0},
                  {ODT_LISTBOX, 11, 0, 0, 0x101},
                  {ODT_LISTBOX, 11, 1, ODS_SELECTED, 0x102},
                  {ODT_LISTBOX, 11, 2, 0, 0x103},
                  {ODT_COMBOBOX, 12, 1, ODS_COMBOBOXEDIT, 0x202}};
  ASSERT_EQ(owner_.drawn.size(), std::size(expected));  // the hidden button draws nothing
  LONG item_top = -1;
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& d = owner_.drawn[i];
    EXPECT_EQ(d.CtlType, expected[i].type);
    EXPECT_EQ(d.CtlID, expected[i].id);
    EXPECT_EQ(d.itemID, expected[i].item);
    EXPECT_EQ(d.itemState & (ODS_SELECTED | ODS_COMBOBOXEDIT), expected[i].selected);
    EXPECT_EQ(d.itemData, expected[i].data);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    if (d.CtlType == ODT_LISTBOX) {
      // Rows follow each other at the list's item height.
      if (item_top >= 0) {
        EXPECT_EQ(d.rcItem.top, item_top);
      }
      item_top = d.rcItem.bottom;
    }
  }
  // What the items drew is in the picture at their places; the parent's
  // colours reach the static control.
  const auto& row = owner_.drawn[2].rcItem;
  EXPECT_EQ(pal::ui::PictureColor(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2), kRed);
  EXPECT_EQ(pal::ui::PictureColor(list, 20, owner_.drawn[1].rcItem.top + 1), RGB(0, 0, 10));
  EXPECT_EQ(pal::ui::PictureColor(parent_, 30, 20), RGB(0, 0, 10));  // the button, through the parent
  EXPECT_EQ(pal::ui::PictureColor(label, 90, 10), kBlue);
  EXPECT_EQ(pal::ui::PictureColor(parent_, 280, 190), GetSysColor(COLOR_WINDOW));  // class background
  DestroyWindow(parent_);
}

// A picture that takes its size while it paints (as a bitmap control grows
// to its bitmap) is painted again over the part it gained; a move that
// repaints marks the window and the part of its parent it uncovers.
TEST_F(WindowPictureTest, AMoveExposesWhatItUncovers) {
  static int paints = 0;
  paints = 0;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"Growing";
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProcW(w, m, wp, lp);
    ++paints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &ps.rcPaint, red);
    DeleteObject(red);
    EndPaint(w, &ps);
    RECT r{};
    GetWindowRect(w, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(w), &at);
    MoveWindow(w, at.x, at.y, std::max<LONG>(r.right - r.left, 40), r.bottom - r.top, TRUE);
    return 0;
  };
  ASSERT_TRUE(RegisterClassExW(&wc));
  parent_ = CreateWindowExW(0, u"PictureOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                            nullptr);
  HWND picture = Child(u"Growing", u"", 0, 1, RECT{10, 10, 45, 30});
  ASSERT_TRUE(pal::ui::PaintWindow(parent_));
  EXPECT_EQ(paints, 2);  // once at 35 pixels, once more at 40
  for (int x : {10, 44, 45, 49}) EXPECT_EQ(pal::ui::PictureColor(parent_, x, 20), kRed) << x;
  EXPECT_EQ(pal::ui::PictureColor(parent_, 50, 20), GetSysColor(COLOR_WINDOW));
  paints = 0;
  ASSERT_TRUE(pal::ui::PaintWindow(parent_));
  EXPECT_EQ(paints, 1);  // it has its size now

  // Moved with a repaint, the window and the parent it uncovered are marked;
  // moved without, neither is.
  static int parent_paints = 0;
  auto counted = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) ++parent_paints;
    return CallWindowProcW(DefWindowProcW, w, m, wp, lp);
  };
  SetWindowLongPtrW(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+counted));
  struct Case {
    BOOL repaint;
    RECT to;
    int window_paints, parent_paints;
  } cases[] = {
      {TRUE, {20, 10, 60, 30}, 1, 1},   // moved: uncovers its old place
      {TRUE, {20, 10, 70, 30}, 1, 0},   // grown in place: covers all it did
      {TRUE, {20, 10, 70, 30}, 0, 0},   // not changed
      {FALSE, {10, 10, 50, 30}, 0, 0},  // moved without a repaint
  };
  for (const Case& c : cases) {
    UpdateWindow(parent_);
    UpdateWindow(picture);
    paints = parent_paints = 0;
    MoveWindow(picture, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, c.repaint);
    UpdateWindow(parent_);
    UpdateWindow(picture);
    EXPECT_EQ(paints, c.window_paints) << c.to.right;
    EXPECT_EQ(parent_paints, c.parent_paints) << c.to.right;
  }
  DestroyWindow(parent_);
  UnregisterClassW(u"Growing", nullptr);
}

TEST_F(WindowPictureTest, PaintMessagesComeForMarkedWindowsOnly) {
  static int paints = 0;
  paints = 0;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpszClassName = u"PaintCounter";
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) {
      ++paints;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      SetPixel(dc, 1, 1, kRed);
      EndPaint(w, &ps);
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  };
  ASSERT_TRUE(RegisterClassExW(&wc));
  HWND window = CreateWindowExW(0, u"PaintCounter", u"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_EQ(paints, 0);
  EXPECT_TRUE(InvalidateRect(window, nullptr, TRUE));
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(UpdateWindow(window));  // painting validated it
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(pal::ui::PictureColor(window, 1, 1), kRed);
  EXPECT_EQ(pal::ui::PictureColor(window, 30, 1), CLR_INVALID);
  // A context of a window draws at its place in the picture.
  HDC dc = GetDC(window);
  SetPixel(dc, 5, 6, kBlue);
  ReleaseDC(window, dc);
  EXPECT_EQ(pal::ui::PictureColor(window, 5, 6), kBlue);
  DestroyWindow(window);
  HWND gone = window;
  EXPECT_FALSE(InvalidateRect(gone, nullptr, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(UpdateWindow(gone));
  EXPECT_EQ(GetDC(gone), nullptr);
  UnregisterClassW(u"PaintCounter", nullptr);
}

// ---- golden pictures ----

INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The plain look of the test dialog's controls; regenerate the golden file
// with PAL_UPDATE_GOLDEN=1 after a deliberate change of the look.
TEST_F(ScreenGdiTest, DialogPictureMatchesItsGoldenPng) {
  HMODULE module =
      LoadLibraryW(pal::ToWindowsPath(fs::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
  ASSERT_TRUE(module);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, QuietDialogProc, 0);
  ASSERT_TRUE(dialog);
  SetDlgItemTextW(dialog, IDC_NAME, u"Lumeno");
  CheckDlgButton(dialog, IDC_AUTOCHECK, BST_CHECKED);
  CheckDlgButton(dialog, IDC_TRISTATE, BST_INDETERMINATE);
  CheckRadioButton(dialog, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
  for (const char16_t* item : {u"Letter", u"A4", u"Legal"})
    SendDlgItemMessageW(dialog, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, 0, 0);
  SendDlgItemMessageW(dialog, IDC_DROPLIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 1"));
  SendDlgItemMessageW(dialog, IDC_DROPLIST, CB_SETCURSEL, 0, 0);

  const std::u16string out = u"C:\\controls.png";
  ASSERT_TRUE(pal::ui::SavePicture(dialog, out));
  pal::test::PngImage actual;
  ASSERT_TRUE(pal::test::ReadPng(*pal::ToLinuxPath(out), &actual));
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(actual.width, static_cast<unsigned>(client.right));
  EXPECT_EQ(actual.height, static_cast<unsigned>(client.bottom));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PAL_TEST_SOURCE_DIR) / "golden" / "controls_dialog.png"));
  DestroyWindow(dialog);
  FreeLibrary(module);
}

// The template's font (9 points, "Segoe UI") is made for the screen and given
// to the dialog and its controls; it goes with the dialog.
TEST_F(ScreenGdiTest, DialogsGiveTheirTemplateFontToTheirControls) {
  sandbox_.Set("screen.dpi.y", "120");
  HMODULE module =
      LoadLibraryW(pal::ToWindowsPath(fs::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
  ASSERT_TRUE(module);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, QuietDialogProc, 0);
  ASSERT_TRUE(dialog);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_TRUE(font);
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -15);  // 9 points at 120 dots per inch
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Segoe UI");
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_NAME, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);
  DestroyWindow(dialog);
  EXPECT_EQ(GetObjectType(font), 0u);
  FreeLibrary(module);
}

// A BMP file's bytes: file header, 40-byte info header, colours, rows.
std::vector<BYTE> Bmp(int width, int height, int bits, const std::vector<RGBQUAD>& colours,
                      const std::vector<BYTE>& rows) {
  std::vector<BYTE> out(14 + 40);
  const DWORD offset = static_cast<DWORD>(14 + 40 + colours.size() * 4);
  const DWORD size = static_cast<DWORD>(offset + rows.size());
  out[0] = 'B';
  out[1] = 'M';
  std::memcpy(&out[2], &size, 4);
  std::memcpy(&out[10], &offset, 4);
  BITMAPINFOHEADER h{40, width, height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0,
                     static_cast<DWORD>(colours.size()), 0};
  std::memcpy(&out[14], &h, 40);
  for (const RGBQUAD& q : colours) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

TEST_F(ScreenGdiTest, BmpFilesLoadAndGiveTheirRowsBack) {
  // 3 x 2, 8 bits with three colours, bottom-up: bottom row red green blue.
  const std::vector<BYTE> rows8 = {0, 1, 2, 0, 2, 2, 1, 0};
  const std::vector<BYTE> file =
      Bmp(3, 2, 8, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}}, rows8);
  const fs::path path = sandbox_.root() / "drive_c" / "mark.bmp";
  fs::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, u"C:\\mark.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_TRUE(bitmap) << GetLastError();

  // As the watermark bitmap is read: a palette selected and realised, the
  // size asked first, then the rows as 24 bits.
  HDC screen = GetDC(nullptr);
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[2];
  } logical{{0x300, 3, {{255, 0, 0, 0}}}, {{0, 255, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE palette = CreatePalette(&logical.head);
  ASSERT_TRUE(palette);
  HPALETTE previous = SelectPalette(screen, palette, FALSE);
  EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(screen), 0u);
  EXPECT_FALSE(DeleteObject(palette));  // still selected
  struct {
    BITMAPINFOHEADER head;
    RGBQUAD unused;
  } info{{40, 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
  ASSERT_NE(GetDIBits(screen, bitmap, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.head.biSizeImage, 24u);  // two rows of 9 bytes padded to 12
  std::vector<BYTE> bits(info.head.biSizeImage);
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  const std::vector<BYTE> expected = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,   // bottom: red green blue
                                      255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0};  // top: blue blue green
  EXPECT_EQ(bits, expected);
  SelectPalette(screen, previous, FALSE);
  EXPECT_TRUE(DeleteObject(palette));

  // The rows come back into another bitmap through SetDIBits, 1 bit deep.
  HBITMAP copy = CreateBitmap(3, 2, 1, 32, nullptr);
  struct {
    BITMAPINFOHEADER head;
    RGBQUAD colours[2];
  } mono{{40, 3, -2, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  const BYTE mono_rows[] = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};  // top-down: 1 0 1 / 0 1 0
  EXPECT_EQ(SetDIBits(screen, copy, 0, 2, mono_rows, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, copy);
  EXPECT_EQ(GetPixel(memory, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(memory, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(memory, 1, 1), kWhite);
  SelectObject(memory, bitmap);
  EXPECT_EQ(GetPixel(memory, 0, 1), kRed);
  EXPECT_EQ(GetPixel(memory, 2, 0), RGB(0, 255, 0));
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(copy);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

TEST_F(ScreenGdiTest, MalformedBmpFilesAreRefused) {
  const std::vector<BYTE> good = Bmp(2, 2, 24, {}, std::vector<BYTE>(16, 0x80));
  HBITMAP ok = pal::LoadBitmapFromBytes(good.data(), good.size());
  ASSERT_TRUE(ok);
  DeleteObject(ok);
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> spoil;
  } cases[] = {
      {"rows cut short", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
      {"no file mark", [](std::vector<BYTE>& b) { b[0] = 'X'; }},
      {"rows beyond the end", [](std::vector<BYTE>& b) { b[10] = 0xF0; }},
      {"core header", [](std::vector<BYTE>& b) { b[14] = 12; }},
      {"compressed", [](std::vector<BYTE>& b) { b[30] = 1; }},
      {"no width", [](std::vector<BYTE>& b) { std::fill(b.begin() + 18, b.begin() + 22, 0); }},
      {"huge height", [](std::vector<BYTE>& b) { b[25] = 0x7F; }},
      {"16 bits", [](std::vector<BYTE>& b) { b[28] = 16; }},
      {"only the headers", [](std::vector<BYTE>& b) { b.resize(54); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = good;
    c.spoil(bytes);
    SetLastError(0);
    EXPECT_EQ(pal::LoadBitmapFromBytes(bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  }
}

}  // namespace
