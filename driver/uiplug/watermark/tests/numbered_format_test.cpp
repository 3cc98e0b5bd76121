// The numbered-argument formatter of the header and footer texts and the
// collector of enumerated fonts.
#include <gtest/gtest.h>

#include <string>

#include "NumberedFormat.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"

namespace Kvpf {
namespace {

std::u16string Format(size_t capacity, const char16_t* format, const char16_t* a, const char16_t* b) {
  WCHAR out[128] = {};
  const int length = FormatNumbered(out, capacity, format, a, b);
  EXPECT_EQ(static_cast<size_t>(length), std::u16string(out).size());
  return out;
}

TEST(NumberedFormat, StringArgumentsByNumberAndInOrder) {
  struct Case {
    const char16_t* format;
    size_t capacity;
    const char16_t* expected;
  } cases[] = {
      {u"%2s, %1s", 0, u"def, abc"},
      {u"%s-%s", 0, u"abc-def"},
      {u"[%S%s]", 0, u"[def]"},
      {u"%s%s", 5, u"abc"},             // the second piece does not fit and is skipped
      {u"%s%s!", 5, u"abc!"},           // later pieces are still tried
      {u"100%%", 0, u"100%"},
      {u"50%x %0s %", 0, u"50%x %0s %"},  // a percent sign that starts nothing is literal
      {u"", 0, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.capacity, c.format, u"abc", u"def"), c.expected) << "case " << (&c - cases);
}

TEST(NumberedFormat, IntegersPrintedInDecimalOrConsumed) {
  WCHAR out[32] = {};
  EXPECT_EQ(FormatNumbered(out, 0, u"%S%d", u"skipped", 7), 1);
  EXPECT_EQ(std::u16string(out), u"7");
  // The day-first date of the header and footer: year consumed by number.
  EXPECT_EQ(FormatNumbered(out, 11, u"%3s/%2s/%1d", 2024, u"01", u"31"), 10);
  EXPECT_EQ(std::u16string(out), u"31/01/2024");
  EXPECT_EQ(FormatNumbered(out, 0, u"%D[%d]", 5, -42), 5);
  EXPECT_EQ(std::u16string(out), u"[-42]");
}

TEST(NumberedFormat, ParsesItemsAndCountsArguments) {
  FormatItem items[kMaxFormatItems];
  size_t arguments = 99;
  EXPECT_EQ(ParseFormatItems(u"", items, &arguments), 0u);
  EXPECT_EQ(arguments, 0u);

  const char16_t* format = u"ab%2Sx%%y%d";
  ASSERT_EQ(ParseFormatItems(format, items, &arguments), 6u);
  EXPECT_EQ(arguments, 2u);
  EXPECT_EQ(items[0].kind, kFormatLiteral);
  EXPECT_EQ(items[0].length, 2);
  EXPECT_EQ(items[1].kind, kFormatString);
  EXPECT_EQ(items[1].argument, 1);
  EXPECT_EQ(items[1].shown, 0);
  EXPECT_EQ(items[1].length, 3);
  EXPECT_EQ(items[3].kind, kFormatLiteral);  // "%%" keeps its first sign
  EXPECT_EQ(items[3].start, format + 6);
  EXPECT_EQ(items[3].length, 1);
  EXPECT_EQ(items[4].length, 1);             // "y" opens a new literal
  EXPECT_EQ(items[5].kind, kFormatInteger);
  EXPECT_EQ(items[5].argument, 1);  // one placeholder seen before it
}

TEST(NumberedFormat, PlaceholdersFromTheTwentiethItemOnAreLiteral) {
  // Ten "%s" and nine "," make 19 items; the rest of the text is literal.
  std::u16string format;
  for (int i = 0; i < 10; ++i) format += i ? u",%s" : u"%s";
  format += u"|%s%d";
  FormatItem items[kMaxFormatItems];
  size_t arguments = 0;
  EXPECT_EQ(ParseFormatItems(format.c_str(), items, &arguments), 20u);
  EXPECT_EQ(arguments, 10u);
  EXPECT_EQ(items[19].kind, kFormatLiteral);
  EXPECT_EQ(std::u16string(items[19].start, items[19].length), u"|%s%d");

  WCHAR out[128] = {};
  const char16_t* v = u"v";
  FormatNumbered(out, 0, format.c_str(), v, v, v, v, v, v, v, v, v, v);
  EXPECT_EQ(std::u16string(out), u"v,v,v,v,v,v,v,v,v,v|%s%d");
}

TEST(FontCollector, KeepsACopyOfEveryReportedFont) {
  FontList fonts;
  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfWeight = 700;
  std::u16string face = u"Sample Sans";
  face.copy(font.lfFaceName, face.size());
  EXPECT_EQ(CollectFontProc(&font, nullptr, 4, reinterpret_cast<LPARAM>(&fonts)), 1);
  EXPECT_EQ(CollectFontProc(nullptr, nullptr, 4, reinterpret_cast<LPARAM>(&fonts)), 1);
  font.lfWeight = 400;
  EXPECT_EQ(CollectFontProc(&font, nullptr, 4, reinterpret_cast<LPARAM>(&fonts)), 1);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_NE(fonts[0], &font);
  EXPECT_EQ(fonts[0]->lfWeight, 700);
  EXPECT_EQ(fonts[1]->lfWeight, 400);
  EXPECT_EQ(std::u16string(fonts[0]->lfFaceName), face);
  FreeFontList(fonts);
  EXPECT_TRUE(fonts.empty());
}

TEST(FontCollector, GathersTheScreenFontsOfAFamily) {
  FontList fonts;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesW(screen, nullptr, CollectFontProc, reinterpret_cast<LPARAM>(&fonts));
  ReleaseDC(nullptr, screen);
  EXPECT_FALSE(fonts.empty());
  for (const LOGFONTW* font : fonts) EXPECT_NE(font->lfFaceName[0], 0);
  FreeFontList(fonts);
}

}  // namespace
}  // namespace Kvpf
