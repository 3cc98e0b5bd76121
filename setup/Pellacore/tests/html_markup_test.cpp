// The HTML renderer's text model: preprocessing, tokenizer, tags and nesting,
// attribute and property values, style sheets.
#include <gtest/gtest.h>

#include "HtmlTestSupport.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/SkinHelpers.h"

namespace pellacore::test {
namespace {

// Markup rendered under the default sheet compares with this value. Tests that install their own
// sheet expect 0 instead, because the gray comes from the sheet and goes away with it.
constexpr COLORREF kGray = RGB(128, 128, 128);  // the default body colour

// Gives SCOPED_TRACE a narrow string, so a failing row of a UTF-16 table is named by readable
// text.
std::string Narrow(std::u16string_view text) { return pal::ToUtf8(text); }

// A "<" stays in the run when another "<" follows it or the text ends there: "a<<b" gives the run
// "a<" and then "b". An opening "<" that finds no ">" cuts the run and is dropped, so "x <y z"
// gives "x " and "y z", both with an empty tag.
TEST(HtmlTokenizerTest, CutsRunsAtTagsAndLiteralLessThanSigns) {
  struct Case {
    const char16_t* text;
    std::vector<std::pair<std::u16string, std::u16string>> tokens;  // run, tag
  } const cases[] = {
      {u"a<<b", {{u"a<", u""}, {u"b", u""}}},
      {u"x <y z", {{u"x ", u""}, {u"y z", u""}}},
      {u"<>", {{u"", u""}, {u">", u""}}},
      {u"end<", {{u"end<", u""}}},
      {u"<b>x</b>", {{u"", u"b"}, {u"x", u"/b"}}},
      {u"a<font color=red>b", {{u"a", u"font color=red"}, {u"b", u""}}},
      {u"plain", {{u"plain", u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    std::u16string_view text = c.text;
    size_t position = 0;
    std::vector<std::pair<std::u16string, std::u16string>> seen;
    std::u16string tag;
    // NextTextAndTag moves position forward through its reference, which is what ends this loop.
    // The same tag string goes into each call, so the call has to clear it when a run ends without
    // a tag: "a<font color=red>b" must not report the font tag again for "b".
    while (position < text.size()) {
      std::u16string run = CHtmlDrawer::NextTextAndTag(text, position, tag);
      seen.emplace_back(run, tag);
    }
    EXPECT_EQ(seen, c.tokens);
  }
}

class HtmlMarkupTest : public HtmlTest {};

// Each row checks two stages. PrepareText turns "&lt;" into "<<", the tokenizer's spelling of a
// literal "<", and drawing then shows one "<". In "&amp;lt;" the first replacement gives "&lt;", a
// later one gives "<<", and "<" is drawn. Line breaks and tabs become tags, so they add nothing to
// the drawn text.
TEST_F(HtmlMarkupTest, EntitiesAreReplacedOneAfterAnotherInTheirOrder) {
  struct Case {
    const char16_t* text;
    const char16_t* prepared;
    const char16_t* drawn;
  } const cases[] = {
      {u"&lt;b&gt;", u"<<b>", u"<b>"},
      // "&amp;" goes first: the "&" it gives can start an entity later in
      // the table, not "&amp;" itself again.
      {u"&amp;lt;", u"<<", u"<"},
      {u"&amp;gt;b&amp;lt;", u">b<<", u">b<"},
      {u"&amp;amp;", u"&amp;", u"&amp;"},
      {u"&lt;&amp;", u"<<&", u"<&"},
      {u"&bull;&nbsp;&copy;&euro;&trade;", u"\u2022 \u00A9\u20AC\u2122", u"\u2022 \u00A9\u20AC\u2122"},
      {u"&quot;&pound;&reg;&para;&iquest;", u"\"\u00A3\u00AE\u00B6\u00BF", u"\"\u00A3\u00AE\u00B6\u00BF"},
      {u"&unknown; & &amp", u"&unknown; & &amp", u"&unknown; & &amp"},
      {u"a\r\nb", u"a<br>b", u"ab"},
      {u"a\tb", u"a<t>b", u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(drawer_.PrepareText(c.text), c.prepared);
    // Render gets the raw text, not the prepared one. Passing the prepared text would run the
    // entity replacement twice and turn "&amp;amp;" into a bare "&".
    Render(c.text);
    EXPECT_EQ(Drawn(), c.drawn);
  }
}

// A first b level gives weight 800 and a second one 900, while style=b sets 700 and weight=lighter
// 100. Italic toggles instead of adding up: in "<i>a<i>b</i>c</i>d" the inner tag switches it off
// for b, and its closing tag brings it back for c.
TEST_F(HtmlMarkupTest, TagsNestByGroupAndToggle) {
  struct Expect {
    const char16_t* text;
    int weight;
    int italic;
  };
  struct Case {
    const char16_t* markup;
    std::vector<Expect> pieces;
  } const cases[] = {
      {u"<b><b>x</b></b>y", {{u"x", 900, 0}, {u"y", 400, 0}}},
      {u"<b>x</b>", {{u"x", 800, 0}}},
      {u"<i>a<i>b</i>c</i>d", {{u"a", 400, 1}, {u"b", 400, 0}, {u"c", 400, 1}, {u"d", 400, 0}}},
      // A closing tag closes the innermost level of its own group only.
      {u"<em>x</i>y", {{u"x", 400, 1}, {u"y", 400, 0}}},
      {u"<b>x</i>y", {{u"x", 800, 0}, {u"y", 800, 0}}},
      {u"<b><i>x</b>y</i>z", {{u"x", 800, 1}, {u"y", 800, 1}, {u"z", 800, 0}}},
      // Names are case-sensitive.
      {u"<B>x</B>", {{u"x", 400, 0}}},
      {u"<font style=-b+iu>x", {{u"x", 400, 1}}},
      {u"<font style=b>x", {{u"x", 700, 0}}},
      {u"<font weight=lighter>x", {{u"x", 100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.markup));
    Render(c.markup);
    // This has to be an ASSERT, since the loop below indexes the expected pieces by the number of
    // drawn ones and would run past their end if the renderer cut the text into more pieces.
    ASSERT_EQ(pieces_.size(), c.pieces.size());
    for (size_t i = 0; i < pieces_.size(); ++i) {
      EXPECT_EQ(pieces_[i].text, c.pieces[i].text);
      EXPECT_EQ(pieces_[i].style.fontWeight, c.pieces[i].weight) << i;
      EXPECT_EQ(pieces_[i].style.italic, c.pieces[i].italic) << i;
    }
  }
}

TEST_F(HtmlMarkupTest, FontAttributesSetTheStyle) {
  Render(u"<font style=-b+iu>x");
  EXPECT_EQ(pieces_.at(0).style.underline, 1);
  EXPECT_EQ(pieces_.at(0).style.overline, 0);
  struct Case {
    const char16_t* markup;
    COLORREF text;
    int bkMode;
    COLORREF bk;
    int size;
  } const cases[] = {
      {u"<font color=Red>x", kGray, TRANSPARENT, 0xFFFFFF, 17},  // keywords are exact
      {u"<font color=red>x", RGB(255, 0, 0), TRANSPARENT, 0xFFFFFF, 17},
      {u"<font color=#FF0000>x", RGB(255, 0, 0), TRANSPARENT, 0xFFFFFF, 17},
      {u"<font color=255>x", RGB(255, 0, 0), TRANSPARENT, 0xFFFFFF, 17},
      {u"<font color='0xFF0000'>x", RGB(0, 0, 255), TRANSPARENT, 0xFFFFFF, 17},
      {u"<font color=#F00>x", kGray, TRANSPARENT, 0xFFFFFF, 17},
      {u"<font bkgnd=yellow>x", kGray, OPAQUE, RGB(255, 255, 0), 17},
      {u"<font bkgnd=yellow><font bkgnd=transparent>x", kGray, TRANSPARENT, RGB(255, 255, 0), 17},
      {u"<font bkgnd=yellow><font bkgnd>x", kGray, TRANSPARENT, RGB(255, 255, 0), 17},
      {u"<font size=3>x", kGray, TRANSPARENT, 0xFFFFFF, 12},
      {u"<font size=+1>x", kGray, TRANSPARENT, 0xFFFFFF, 8},
      {u"<font size=150%>x", kGray, TRANSPARENT, 0xFFFFFF, 26},
      {u"<font  size = \"7\"  color=\"navy\">x", RGB(0, 0, 128), TRANSPARENT, 0xFFFFFF, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.markup));
    Render(c.markup);
    ASSERT_EQ(pieces_.size(), 1u);
    const HtmlStyle& s = pieces_[0].style;
    EXPECT_EQ(s.textColor, c.text);
    EXPECT_EQ(s.bkMode, c.bkMode);
    EXPECT_EQ(s.bkColor, c.bk);
    EXPECT_EQ(s.fontSize, c.size);
  }
}

// The second argument of ParseColor comes back for a value it can't read, so 0x123456 was picked
// as a result that no row expects otherwise. Keywords are compared exactly here, which is why
// "Blue" fails. System colours are read at run time because they depend on the desktop's settings.
TEST_F(HtmlMarkupTest, ColoursAreKeywordsHexOrNumbers) {
  struct Case {
    const char16_t* value;
    COLORREF expected;
  } const cases[] = {
      {u"", 0x123456},
      {u"#2AACE9", RGB(0x2A, 0xAC, 0xE9)},
      {u"#ff9900", RGB(0xFF, 0x99, 0x00)},
      {u"#12345", 0x123456},
      {u"#1234567", 0x123456},
      {u"#GG0000", 0x123456},
      {u"255", 0x0000FF},
      {u"0xFF0000", 0xFF0000},
      {u"010", 8},
      {u"darkseagreen", RGB(0x8F, 0xBC, 0x8B)},
      {u"lightgrey", RGB(0xD3, 0xD3, 0xD3)},
      {u"lightgray", 0x123456},
      {u"yellowgreen", RGB(0x9A, 0xCD, 0x32)},
      {u"Blue", 0x123456},
      {u"buttonface", GetSysColor(COLOR_BTNFACE)},
      {u"infobackground", GetSysColor(COLOR_INFOBK)},
      {u"threeddarkshadow", GetSysColor(COLOR_3DDKSHADOW)},
      {u"windowtext", GetSysColor(COLOR_WINDOWTEXT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    EXPECT_EQ(drawer_.ParseColor(c.value, 0x123456), c.expected);
  }
}

// In font mode 1 to 7 are HTML sizes and a sign is ignored, so "+1" means size 1, or 8 pixels; 8
// lies outside that range and stays 8 pixels. Units count 96 pixels to the inch and fractions are
// cut: 2cm is 75.6 and gives 75. An empty value returns the base, while an unreadable word gives
// 0.
TEST_F(HtmlMarkupTest, LengthsReadUnitsPercentagesAndHtmlSizes) {
  // The em and ex rows depend on the font of the screen's device context, so their expected values
  // are measured here instead of being written as numbers. For 1.5em just one text height is
  // expected, and ex goes by the height of the measured "x".
  HDC screen = GetDC(nullptr);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SIZE x{};
  GetTextExtentPoint32W(screen, u"x", 1, &x);
  ReleaseDC(nullptr, screen);
  struct Case {
    const char16_t* value;
    int base;
    bool fontMode;
    int expected;
  } const cases[] = {
      {u"", 16, true, 16},
      {u"3", 16, true, 12},
      {u"+1", 16, true, 8},
      {u"-7", 16, true, 36},
      {u"7", 16, false, 7},
      {u"8", 16, true, 8},
      {u"150%", 16, true, 24},
      {u"65%", 17, true, 11},
      {u"13pt", 16, true, 17},
      {u"9pt", 16, true, 12},
      {u"12px", 0, false, 12},
      {u"1in", 0, false, 96},
      {u"2cm", 0, false, 75},
      {u"10mm", 0, false, 37},
      {u"1pc", 0, false, 16},
      {u"1.5em", 0, false, static_cast<int>(metrics.tmHeight)},
      {u"2ex", 0, false, static_cast<int>(2 * x.cy)},
      {u"0x10", 0, false, 16},
      {u"010", 0, false, 8},
      {u"wide", 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    EXPECT_EQ(drawer_.ParseLength(c.value, c.base, c.fontMode), c.expected);
  }
}

// The checks are lambdas without captures, which convert to the plain function pointer in the
// table. Unknown properties such as "colour", and a property without a colon, leave the style as
// it was.
TEST_F(HtmlMarkupTest, DeclarationsSetTheirFields) {
  struct Case {
    const char16_t* declarations;
    void (*check)(const HtmlStyle&);
  } const cases[] = {
      {u"font-weight:bold; font-style:italic", [](const HtmlStyle& s) {
         EXPECT_EQ(s.fontWeight, 700);
         EXPECT_EQ(s.italic, 1);
       }},
      {u"font-weight:bolder", [](const HtmlStyle& s) { EXPECT_EQ(s.fontWeight, 900); }},
      {u"font-weight:550x", [](const HtmlStyle& s) { EXPECT_EQ(s.fontWeight, 550); }},
      {u"font-weight:heavy", [](const HtmlStyle& s) { EXPECT_EQ(s.fontWeight, 0); }},
      {u"FONT-FAMILY:\"Courier New\"; Color:RED", [](const HtmlStyle& s) {
         // The declarations are lowered before they are read, so the font face loses its capitals.
         // This is also why RED works here although ParseColor itself takes lower-case keywords.
         EXPECT_EQ(s.fontFace, u"courier new");
         EXPECT_EQ(s.textColor, RGB(255, 0, 0));
       }},
      {u"text-decoration:underline, overline line-through", [](const HtmlStyle& s) {
         EXPECT_EQ(s.underline, 1);
         EXPECT_EQ(s.overline, 1);
         EXPECT_EQ(s.strikeOut, 1);
       }},
      {u"text-decoration:underline; text-decoration:", [](const HtmlStyle& s) { EXPECT_EQ(s.underline, 0); }},
      {u"text-align:center; vertical-align:vcenter; text-transform:capitalize", [](const HtmlStyle& s) {
         EXPECT_EQ(s.hAlign, 1);
         EXPECT_EQ(s.vAlign, 1);
         EXPECT_EQ(s.textTransform, 3);
       }},
      {u"text-align:justify; vertical-align:sideways", [](const HtmlStyle& s) {
         EXPECT_EQ(s.hAlign, 0);  // left as it was
         EXPECT_EQ(s.vAlign, 3);
       }},
      {u"background-color:#000080", [](const HtmlStyle& s) {
         EXPECT_EQ(s.bkMode, OPAQUE);
         EXPECT_EQ(s.bkColor, RGB(0, 0, 0x80));
       }},
      {u"border-style:double", [](const HtmlStyle& s) {
         EXPECT_EQ(s.borderStyle, 6);
         EXPECT_EQ(s.borderWidth, 1);
       }},
      {u"border-width:4px; border-width:thin", [](const HtmlStyle& s) {
         // A width also switches the border style on, here to 1. After 4px the word thin leaves 3
         // and thick, in the next row, leaves 5.
         EXPECT_EQ(s.borderWidth, 3);
         EXPECT_EQ(s.borderStyle, 1);
       }},
      {u"border-width:4px; border-width:thick; border-color:lime", [](const HtmlStyle& s) {
         EXPECT_EQ(s.borderWidth, 5);
         EXPECT_EQ(s.borderColor[0], RGB(0, 255, 0));
         EXPECT_EQ(s.borderColor[1], RGB(0, 255, 0));
       }},
      {u"border-style:solid; size:0", [](const HtmlStyle& s) {
         EXPECT_EQ(s.borderWidth, 0);
         EXPECT_EQ(s.borderStyle, 0);
       }},
      {u"margin:5px; padding:50%; colour:red", [](const HtmlStyle& s) {
         EXPECT_EQ(s.margin, 5);
         EXPECT_EQ(s.padding, 0);
         EXPECT_EQ(s.textColor, 0u);
       }},
      {u"color", [](const HtmlStyle& s) { EXPECT_EQ(s.textColor, 0u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.declarations));
    // A fresh style for each row keeps a declaration of one row from reaching the checks of the
    // next.
    HtmlStyle style;
    drawer_.ApplyStyleText(c.declarations, style);
    c.check(style);
  }
}

TEST_F(HtmlMarkupTest, StyleSheetsHoldOneSelectorPerRule) {
  drawer_.SetStyleSheet(u"h1, h2 {color:red}\r\n.Note {color:green} H3{font-size:20px}\n"
                        u"  a:hover {color:blue} h3 {font-size:30px} broken {color:red");
  // The selector ends at the first blank, so the rule is stored under "h1," with its comma and
  // "h2" finds nothing. Rule names match without regard to case, but an element in the markup must
  // be lower case to find its rule: <h3> gets 30 pixels and <H3> keeps 16.
  EXPECT_EQ(drawer_.GetStyleRule(u"h1,"), u"color:red");
  EXPECT_EQ(drawer_.GetStyleRule(u"h2"), u"");
  EXPECT_EQ(drawer_.GetStyleRule(u".note"), u"color:green");
  EXPECT_EQ(drawer_.GetStyleRule(u"h3"), u"font-size:30px");  // the later rule
  EXPECT_EQ(drawer_.GetStyleRule(u"A:HOVER"), u"color:blue");
  EXPECT_EQ(drawer_.GetStyleRule(u"broken"), u"");
  struct Case {
    const char16_t* markup;
    COLORREF color;
    int size;
  } const cases[] = {
      {u"<span class=NOTE>x", RGB(0, 128, 0), 16},
      {u"<span class='x y'>x", 0, 16},
      {u"<h3>x", 0, 30},
      {u"<H3>x", 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.markup));
    Render(c.markup);
    ASSERT_EQ(pieces_.size(), 1u);
    EXPECT_EQ(pieces_[0].style.textColor, c.color);
    EXPECT_EQ(pieces_[0].style.fontSize, c.size);
  }
}

// Without rules the style falls back to 16 pixels, weight 400 and black. The h1 piece must look
// exactly like the plain one, since a heading has no look of its own outside the sheet.
TEST_F(HtmlMarkupTest, AnEmptySheetLeavesTheResetStyle) {
  drawer_.SetStyleSheet(u"");
  EXPECT_EQ(drawer_.GetStyleRule(u"body"), u"");
  Render(u"plain<h1>heading");
  ASSERT_EQ(pieces_.size(), 2u);
  for (const Piece& p : pieces_) {
    EXPECT_EQ(p.style.fontSize, 16);
    EXPECT_EQ(p.style.fontWeight, 400);
    EXPECT_EQ(p.style.textColor, 0u);
    EXPECT_EQ(p.style.bkColor, 0xFFFFFFu);
    EXPECT_EQ(p.style.bkMode, TRANSPARENT);
    EXPECT_EQ(p.style.fontFace, u"Segoe UI");
  }
}

// The sizes follow from the sheet's units: 15pt at 96 pixels per inch is 20 for h2, and the sub
// text is 65% of the 17 pixel body, 11.05 cut to 11.
TEST_F(HtmlMarkupTest, TheDefaultSheetComesFromTheStringTable) {
  EXPECT_EQ(drawer_.GetStyleRule(u"h2"), u"font-size: 15pt; color:#2AACE9; font-family:Segoe UI; font-weight:bold");
  EXPECT_EQ(drawer_.GetStyleRule(u"a:link"), u"text-decoration:none; color:blue");
  EXPECT_EQ(drawer_.GetStyleRule(u".cpp-comment"), u"color:green; font-style:italic");
  EXPECT_NE(drawer_.StyleSheetText().find(u"code {color:#990000; font-family:Segoe UI}\r\na:link"),
            std::u16string::npos);
  Render(u"body<h2>head</h2><sub>2</sub><big>big</big><small>small</small><pre>pre</pre>");
  struct Case {
    const char16_t* text;
    int size;
    COLORREF color;
    int weight;
    int vAlign;
  } const cases[] = {
      {u"body", 17, kGray, 400, 3},     {u"head", 20, RGB(0x2A, 0xAC, 0xE9), 700, 3},
      {u"2", 11, kGray, 400, 2},        {u"big", 21, kGray, 400, 3},
      {u"small", 13, kGray, 400, 3},    {u"pre", 12, RGB(0xFB, 0xED, 0xBB), 400, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Piece* p = Find(c.text);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->style.fontSize, c.size);
    EXPECT_EQ(p->style.textColor, c.color);
    EXPECT_EQ(p->style.fontWeight, c.weight);
    EXPECT_EQ(p->style.vAlign, c.vAlign);
  }
}

TEST_F(HtmlMarkupTest, TheChineseInterfaceHasItsOwnSheet) {
  // The language matters while the drawer is being constructed, so the registry goes back to 0
  // right after it. The fixture's own drawer_ already exists by then and keeps its sheet.
  SkinFontRegistry::Instance().SetLangId(2052);
  CHtmlDrawer chinese;
  SkinFontRegistry::Instance().SetLangId(0);
  EXPECT_EQ(chinese.GetStyleRule(u"body"), u"font-size: 13pt; color:gray; font-family:Microsoft Sans Serif");
  EXPECT_EQ(chinese.GetStyleRule(u"sup"), u"font-size:65%; vertical-align:top");
  // The words after "Courier" are unknown properties: only size and face.
  HtmlStyle pre;
  chinese.ApplyStyleRule(u"pre", pre);
  EXPECT_EQ(pre.fontSize, 12);
  EXPECT_EQ(pre.fontFace, u"courier");
  EXPECT_EQ(pre.textColor, 0u);
}

// An href gives kind 1 and a msg kind 2; with both present msg wins, and with neither the kind is
// 2 with an empty target. Colour and missing underline come from the a:link rule of the default
// sheet.
TEST_F(HtmlMarkupTest, LinksTakeTheirKindTargetAndLinkStyle) {
  Render(u"<a href=\"http://example.test/\">web</a> <a msg=open>msg</a> <a>none</a> "
         u"<a href=first msg=second>both</a>");
  struct Case {
    const char16_t* text;
    int kind;
    const char16_t* target;
  } const cases[] = {
      {u"web", 1, u"http://example.test/"}, {u"msg", 2, u"open"}, {u"none", 2, u""}, {u"both", 2, u"second"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Piece* p = Find(c.text);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->style.linkKind, c.kind);
    EXPECT_EQ(p->style.linkTarget, c.target);
    EXPECT_EQ(p->style.textColor, RGB(0, 0, 255));
    EXPECT_EQ(p->style.underline, 0);
  }
}

}  // namespace
}  // namespace pellacore::test
