// The HTML renderer's layout: measuring, wrapping at break characters,
// alignment and justification, line breaks, tabs, rules, sub- and
// superscript, blocks, images and resource texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "HtmlTestSupport.h"
#include "pal/strings.h"
#include "skin/SkinHelpers.h"

namespace pellacore::test {
namespace {

constexpr const char16_t* kSentence =
    u"The printer driver is installed on this computer, then the printer is added to the list of printers; "
    u"a test page shows that it prints.";

class HtmlLayoutTest : public HtmlTest {
 protected:
  // The pieces by line (their top), left to right.
  std::map<LONG, std::vector<const Piece*>> ByLine() const {
    std::map<LONG, std::vector<const Piece*>> lines;
    for (const Piece& p : pieces_) lines[p.place.top].push_back(&p);
    return lines;
  }
  // The ascent of the skin font of a piece's style.
  LONG Ascent(const HtmlStyle& style) {
    LOGFONTW font{};
    GetSkinLogFont(&font);
    font.lfHeight = style.fontSize;
    font.lfWeight = style.fontWeight;
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(canvas_.dc, made);
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas_.dc, &metrics);
    SelectObject(canvas_.dc, old);
    DeleteObject(made);
    return metrics.tmAscent;
  }
};

TEST_F(HtmlLayoutTest, TextsWithoutContentMeasureNothingAndDrawNothing) {
  struct Case {
    const char16_t* text;
    int maxWidth;
    SIZE size;
  } const cases[] = {
      {u"", 0, {0, 0}},           {u"", 120, {0, 0}},
      {u"<b></b><i>", 0, {0, 1}}, {u"<b></b><unknown>", 120, {120, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    SIZE size = Render(c.text, c.maxWidth);
    EXPECT_EQ(size.cx, c.size.cx);
    EXPECT_EQ(size.cy, c.size.cy);
    EXPECT_TRUE(drawer_.Text().empty());
    EXPECT_TRUE(pieces_.empty());
  }
}

TEST_F(HtmlLayoutTest, LongTextsWrapAtBreakCharactersWithinTheMaximumWidth) {
  SIZE size = Render(kSentence, 180, true);
  EXPECT_EQ(size.cx, 180);
  auto lines = ByLine();
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines.size(), drawer_.Lines().size());
  std::u16string joined;
  for (const auto& [top, pieces] : lines) {
    for (const Piece* p : pieces) {
      EXPECT_LE(p->place.right, 180) << pal::ToUtf8(p->text);
      joined += p->text;
    }
    // Each line but the last ends at a break character, its blank dropped.
    const std::u16string& last = pieces.back()->text;
    EXPECT_NE(last.back(), u' ');
  }
  // Nothing lost but the blanks at the breaks.
  std::u16string expected = kSentence;
  std::erase(expected, u' ');
  std::erase(joined, u' ');
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(size.cy, static_cast<LONG>(lines.size()) * drawer_.Lines()[0].height + 1);

  // Without the fit flag measuring does not wrap; the width reported is
  // still the maximum.
  size = Render(kSentence, 180, false);
  EXPECT_EQ(size.cx, 180);
  EXPECT_EQ(drawer_.Lines().size(), 1u);
}

TEST_F(HtmlLayoutTest, AWordLongerThanTheLineIsCutCharacterByCharacter) {
  struct Case {
    int width;
  } const cases[] = {{40}, {8}, {1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Render(u"Lumeno4200printerdriver", c.width, true);
    auto lines = ByLine();
    EXPECT_GT(lines.size(), 1u);
    EXPECT_EQ(Drawn(), u"Lumeno4200printerdriver");
    for (const Piece& p : pieces_) {
      EXPECT_GE(p.text.size(), 1u);
      if (p.text.size() > 1) {
        EXPECT_LE(p.place.right - p.place.left, c.width);
      }
    }
  }
}

TEST_F(HtmlLayoutTest, AlignedLinesArePlacedByTheirOwnWidths) {
  drawer_.m_maxWidth = 200;
  SIZE size{};
  drawer_.Measure(canvas_.dc, u"<center>ab<br>abcdef</center><br><right>xyz</right>", &size);
  pieces_.clear();
  drawer_.Draw(canvas_.dc, RECT{0, 0, 200, size.cy});
  struct Case {
    const char16_t* text;
    int alignment;
  } const cases[] = {{u"ab", 1}, {u"abcdef", 1}, {u"xyz", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    const Piece* p = Find(c.text);
    ASSERT_NE(p, nullptr);
    const LONG width = p->place.right - p->place.left;
    EXPECT_EQ(p->place.left, c.alignment == 1 ? (200 - width) / 2 : 200 - width);
  }
}

TEST_F(HtmlLayoutTest, JustifiedLinesSpanTheWidthButTheLastAndBrokenOnes) {
  Render(std::u16string(u"<justify>") + kSentence + u"<br>Short line.<br>" + kSentence + u"</justify>", 220, true);
  auto lines = ByLine();
  ASSERT_GT(lines.size(), 4u);
  const auto& records = drawer_.Lines();
  ASSERT_EQ(records.size(), lines.size());
  size_t i = 0;
  int justified = 0;
  for (const auto& [top, pieces] : lines) {
    const HtmlLine& record = records[i++];
    EXPECT_EQ(record.alignment, 3);
    const LONG right = pieces.back()->place.right;
    if (record.justify) {
      ++justified;
      EXPECT_EQ(right, 220) << pal::ToUtf8(pieces.back()->text);
    } else {
      EXPECT_LT(right, 220) << pal::ToUtf8(pieces.back()->text);
    }
  }
  EXPECT_GT(justified, 2);
  EXPECT_EQ(records.back().justify, 0);
}

TEST_F(HtmlLayoutTest, BreaksTabsAndBlocksMoveThePen) {
  Render(u"a<br=3>b");
  const Piece* a = Find(u"a");
  const Piece* b = Find(u"b");
  ASSERT_TRUE(a && b);
  const int line = drawer_.Lines().at(0).height;
  EXPECT_EQ(b->place.top - a->place.top, 3 * line);
  ASSERT_EQ(drawer_.Lines().size(), 2u);

  Render(u"a</br>b<br />c<br/>d");
  EXPECT_EQ(ByLine().size(), 3u);  // "br/" is no tag
  // Any count of breaks leaves the pen where its sums still hold.
  for (const char16_t* text : {u"a<br=555555555>b", u"a<br=4294967295>b<br=2147483647>c"}) {
    const SIZE size = Render(text);
    EXPECT_GT(size.cy, 0) << pal::ToUtf8(text);
  }

  // The tab width is never set: a tab is one pixel.
  Render(u"a<t>b");
  a = Find(u"a");
  b = Find(u"b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->place.left, a->place.right + 1);
  drawer_.m_tabWidth = 50;
  Render(u"a<t>b<t=2>c");
  EXPECT_EQ(Find(u"b")->place.left, 50);
  EXPECT_EQ(Find(u"c")->place.left, 150);
  drawer_.m_tabWidth = 0;

  // "<table" begins a block below the one before; "<<table" is text.
  Render(u"a<table>b");
  a = Find(u"a");
  b = Find(u"b");
  ASSERT_TRUE(a && b);
  EXPECT_GT(b->place.top, a->place.top);
  EXPECT_EQ(b->place.left, 0);
  Render(u"a<<table>b");
  EXPECT_EQ(ByLine().size(), 1u);
  EXPECT_EQ(Drawn(), u"a<table>b");
}

TEST_F(HtmlLayoutTest, MarginsAddToTheMeasuredHeight) {
  SIZE plain = Render(u"tip text");
  drawer_.m_margins = RECT{0, 0, 0, 13};
  SIZE margined = Render(u"tip text");
  EXPECT_EQ(margined.cy, plain.cy + 13);
  EXPECT_EQ(plain.cy, drawer_.Lines().at(0).height + 1);
  drawer_.m_margins = RECT{0, 7, 0, 0};
  Render(u"tip text");
  EXPECT_EQ(pieces_.at(0).place.top, 7);
}

TEST_F(HtmlLayoutTest, RulesAreDrawnAtHalfTheirLinesHeight) {
  struct Case {
    const char16_t* markup;
    int length;  // red pixels along the rule's middle row
    int rows;    // rows holding red
  } const cases[] = {
      {u"<hr width=50% color=#FF0000>", 100, 1},
      {u"<hr width=60px size=3 color=red>", 60, 3},
      {u"<hr color=red>", 200, 1},
      {u"<hr size=0 color=red>", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.markup));
    pal::test::Canvas canvas(200, 40);
    SIZE size{};
    drawer_.m_maxWidth = 200;
    drawer_.Measure(canvas.dc, c.markup, &size);
    drawer_.Draw(canvas.dc, RECT{0, 0, 200, size.cy});
    const int height = drawer_.Lines().at(0).height;
    // At least the thickness and 8 pixels high.
    EXPECT_GE(height, (c.rows ? c.rows : 0) + 8);
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0), RECT{0, height / 2, c.length ? c.length : 200, height / 2 + 1}), c.length);
    int rows = 0;
    for (int y = 0; y < 40; ++y) rows += canvas.Count(RGB(255, 0, 0), RECT{0, y, 200, y + 1}) > 0;
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(HtmlLayoutTest, SubscriptsSitOnTheLineBottomAndSuperscriptsAtItsTop) {
  Render(u"x<sub>2</sub>y<sup>3</sup>");
  const Piece* sub = Find(u"2");
  const Piece* sup = Find(u"3");
  ASSERT_TRUE(sub && sup);
  const HtmlLine& line = drawer_.Lines().at(0);
  EXPECT_EQ(sup->place.top, 0);
  EXPECT_EQ(sub->place.top + Ascent(sub->style), line.height);
  // The body's baseline is the line's ascent.
  const Piece* x = Find(u"x");
  EXPECT_EQ(x->place.top + Ascent(x->style), line.height - line.descent);
}

TEST_F(HtmlLayoutTest, ImagesTakeTheirPlaceAndResourceTextsAreDrawn) {
  HBITMAP bitmap = CreateBitmap(30, 40, 1, 32, nullptr);
  const std::u16string handle = pal::ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(bitmap)));
  Render(u"a<bmp handle=" + handle + u">b<bmp idres=4242>c");
  const Piece* a = Find(u"a");
  const Piece* b = Find(u"b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->place.left, a->place.right + 30);
  EXPECT_GE(drawer_.Lines().at(0).height, 40);
  EXPECT_EQ(Find(u"c")->place.left, b->place.right);
  // The handle is the caller's: the drawer leaves it alive.
  BITMAP info{};
  EXPECT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
  DeleteObject(bitmap);

  Render(u"<string idres=2097>|<string idres=4242>|<string srcdll=literal>");
  EXPECT_EQ(Drawn(), u"Segoe UI||literal");
  EXPECT_EQ(drawer_.GetResourceStringLine(2097, 0), u"Segoe UI");
  EXPECT_EQ(drawer_.GetResourceStringLine(2097, 1), u"");
  EXPECT_EQ(drawer_.GetResourceStringLine(0, 0), u"");
}

TEST_F(HtmlLayoutTest, TextTransformsChangeTheCase) {
  drawer_.SetStyleRule(u".up", u"text-transform:uppercase");
  drawer_.SetStyleRule(u".low", u"text-transform:lowercase");
  drawer_.SetStyleRule(u".cap", u"text-transform:capitalize");
  Render(u"<span class=up>mIxed text</span>|<span class=low>mIxed TEXT</span>|<span class=cap>mIxed tEXT</span>");
  EXPECT_EQ(Drawn(), u"MIXED TEXT|mixed text|Mixed Text");
}

// Drawing in a rectangle narrower than the one measured wraps into more
// lines than were recorded: those take the last record's alignment and
// height, unjustified, and nothing is read past the records.
TEST_F(HtmlLayoutTest, DrawingMoreLinesThanMeasuredReadsNoRecordBeyondTheLast) {
  const std::u16string text = std::u16string(u"<justify>") + kSentence + u"</justify>";
  for (bool fit : {false, true}) {
    SCOPED_TRACE(fit);
    Render(text, 300, fit, 120);
    const auto& records = drawer_.Lines();
    auto lines = ByLine();
    EXPECT_GT(lines.size(), records.size());
    std::u16string joined = Drawn(), expected = kSentence;
    std::erase(joined, u' ');
    std::erase(expected, u' ');
    EXPECT_EQ(joined, expected);
    // Evenly spaced by the last record's height.
    std::vector<LONG> tops;
    for (const auto& [top, pieces] : lines) tops.push_back(top);
    for (size_t i = records.size() + 1; i < tops.size(); ++i)
      EXPECT_EQ(tops[i] - tops[i - 1], records.back().height);
  }
}

// The work of a layout grows with the text: a text four times as long is
// measured at most a little more than four times as much, and each unit of
// text a few times at most, however long its words and however many its
// lines. (Wrapping once measured the rest of the text at every line and
// every prefix of a line.)
TEST_F(HtmlLayoutTest, TheMeasuringWorkGrowsLinearlyWithTheText) {
  auto words = [](int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u' ';
    return text;
  };
  struct Case {
    const char* what;
    std::u16string small, large;  // the large is four times the small
    int width;
  } const cases[] = {
      {"one long word", std::u16string(4000, u'x'), std::u16string(16000, u'x'), 120},
      {"many short words", words(2000), words(8000), 200},
      {"words with tags between them", [] {
         std::u16string t;
         for (int i = 0; i < 500; ++i) t += u"<b>bold words here</b> and plain ones, ";
         return t;
       }(),
       [] {
         std::u16string t;
         for (int i = 0; i < 2000; ++i) t += u"<b>bold words here</b> and plain ones, ";
         return t;
       }(),
       160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto work = [&](const std::u16string& text) {
      CHtmlDrawer drawer;
      drawer.m_maxWidth = c.width;
      drawer.m_fitToMaxWidth = true;
      SIZE size{};
      EXPECT_TRUE(drawer.Measure(canvas_.dc, text.c_str(), &size));
      drawer.Draw(canvas_.dc, RECT{0, 0, size.cx, size.cy});
      EXPECT_GT(size.cy, 20 * 10) << "many lines";
      return drawer.MeasuredUnits();
    };
    const size_t small = work(c.small), large = work(c.large);
    EXPECT_LE(large, small * 9 / 2) << small << " then " << large;
    EXPECT_LE(large, c.large.size() * 6) << "units measured for each unit of text";
  }
}

}  // namespace
}  // namespace pellacore::test
