// The rich-edit control: rich text and plain text streamed in through a
// caller's callback (what shows, in which formats, and where reading
// stops), character formats read and set at the default and at the
// selection, insertion at the selection, scrolling by lines, and the runs
// painted in their colours.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "control_host.h"
#include "pal/gdi.h"
#include "pal/richedit.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

// Fills a rich-edit box through window messages and asks it the same way what it shows, in which
// formats and how far it has scrolled. Stream wraps a byte string in a Source and hands it to
// EM_STREAMIN, which calls Feed for piece after piece until Feed gives no bytes or an error. Text
// and FormatOf then read the result back. FormatOf moves the selection as it does so, and a test
// that goes on to use the selection has to set it again. A Source remembers its position, so one
// serves a single stream.
struct Source {
  std::string_view bytes;
  size_t at = 0;
  LONG chunk = 1 << 20;  // at most this many bytes per call
  DWORD fail_after = 0;  // calls before the callback reports an error (0: never)
  DWORD calls = 0;
};

// Hands out the smallest of the room in the buffer, the chunk size and what is left. At the end
// that is 0 bytes, which tells the control that the stream is over; a return value other than 0
// stops it with that error.
DWORD Feed(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* source = reinterpret_cast<Source*>(cookie);
  // Calls are counted only when a limit is set. With fail_after 2 the first two calls deliver and
  // the third returns 7.
  if (source->fail_after && ++source->calls > source->fail_after) return 7;
  const size_t n = std::min<size_t>({static_cast<size_t>(cb), static_cast<size_t>(source->chunk),
                                     source->bytes.size() - source->at});
  std::memcpy(buffer, source->bytes.data() + source->at, n);
  source->at += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

class RichEditTest : public pal::test::SandboxTest {
 protected:
  // ES_READONLY keeps the user from typing, yet the tests still change the text with
  // SetWindowTextW, EM_STREAMIN and EM_REPLACESEL, so these must work on a read-only box.
  HWND Make(int width = 240, int height = 120, DWORD style = 0) {
    return host_.Add(RICHEDIT_CLASSW, WS_VISIBLE | ES_MULTILINE | ES_READONLY | style, 0, 0, width, height, 1);
  }

  // SendMessageW returns only when the whole stream has been read, so the source and the stream
  // structure can live on this stack frame. A callback's error code comes back in dwError, not in
  // the result.
  static LRESULT Stream(HWND edit, std::string_view bytes, WPARAM format = SF_RTF, LONG chunk = 1 << 20,
                        DWORD* error = nullptr, DWORD fail_after = 0) {
    Source source{bytes, 0, chunk, fail_after, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, Feed};
    const LRESULT n = SendMessageW(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    if (error) *error = stream.dwError;
    return n;
  }

  static std::u16string Text(HWND edit) {
    const int n = GetWindowTextLengthW(edit);
    // One character more than the text, because GetWindowTextW also writes a closing zero; the
    // resize below takes it off again.
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    GetWindowTextW(edit, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
  }

  // Selects the characters from up to but not including to, and leaves them selected. In the
  // result dwMask tells which fields hold for the whole range.
  static CHARFORMAT2W FormatOf(HWND edit, LONG from, LONG to) {
    CHARRANGE range{from, to};
    SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT2W cf{};
    // The control tells the short and the long structure apart by this size, so it must be set
    // before the call.
    cf.cbSize = sizeof cf;
    SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
  }

  pal::test::ControlHost host_{320, 240};
};

TEST_F(RichEditTest, StreamedTextShowsWhatTheDocumentSays) {
  struct Case {
    const char* name;
    std::string_view bytes;
    WPARAM format;
    std::u16string text;
  };
  const Case cases[] = {
      {"paragraphs end in CR, shown as CR LF", "{\\rtf1\\ansi First\\par Second\\par}", SF_RTF,
       u"First\r\nSecond\r\n"},
      {"tables and skipped groups show nothing",
       "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Pad;}"
       "{\\info{\\title T}}Body}",
       SF_RTF, u"Body"},
      {"\\u gives the character and skips its fallback", "{\\rtf1 caf\\u233?s \\uc3\\u8364 EUR!}", SF_RTF,
       u"caf\u00e9s \u20ac!"},
      {"\\' is a byte of the document's code page", "{\\rtf1\\ansi\\ansicpg1252 na\\'efve \\'80}", SF_RTF,
       u"na\u00efve \u20ac"},
      {"escaped braces and backslash are text", "{\\rtf1 a\\{b\\}c\\\\d}", SF_RTF, u"a{b}c\\d"},
      {"unknown words change nothing shown", "{\\rtf1\\qc\\sa120\\widctlpar Text\\zzz9 more}", SF_RTF,
       u"Textmore"},
      {"source line breaks are no text", "{\\rtf1 one\r\ntwo\ntogether}", SF_RTF, u"onetwotogether"},
      {"text after the document's end is not read", "{\\rtf1 in}out", SF_RTF, u"in"},
      {"an unbalanced group keeps what was read", "{\\rtf1 open {\\b bold", SF_RTF, u"open bold"},
      {"a cut \\' escape keeps what was before it", "{\\rtf1 kept\\'4", SF_RTF, u"kept"},
      {"a cut backslash keeps what was before it", "{\\rtf1 kept\\", SF_RTF, u"kept"},
      {"without the rich-text header it is plain text", "Plain {\\b not rtf}\r\nline\nend", SF_RTF,
       u"Plain {\\b not rtf}\r\nline\r\nend"},
      {"plain text after a UTF-8 mark", "\xEF\xBB\xBFZ\xC3\xBCrich", SF_TEXT, u"Z\u00fcrich"},
      {"an empty stream empties the box", "", SF_RTF, u""},
  };
  HWND edit = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old text in the box makes each row show that the stream replaces it, which matters most for
    // the empty stream.
    SetWindowTextW(edit, u"before");
    Stream(edit, c.bytes, c.format);
    EXPECT_EQ(Text(edit), c.text);
    // Fed a byte at a time, the reader sees the same document.
    SetWindowTextW(edit, u"before");
    // Single bytes split control words, \' escapes and UTF-8 sequences between calls, so the
    // reader has to carry its state from one call to the next.
    Stream(edit, c.bytes, c.format, 1);
    EXPECT_EQ(Text(edit), c.text);
  }
}

TEST_F(RichEditTest, StreamedRunsTakeTheirFormats) {
  HWND edit = Make();
  Stream(edit,
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Segoe UI;}{\\f1\\froman\\fcharset0 Liberation Serif;}}"
         "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}"
         "\\fs20 a{\\b b}{\\i i}{\\ul u\\ul0 n}{\\cf1 r}{\\f1\\fs32 s}\\cf2 l\\plain p}");
  // Fixes the positions that the rows below use: a is 0, b is 1, up to l at 7.
  ASSERT_EQ(Text(edit), u"abiunrslp");
  struct Case {
    LONG at;
    DWORD effects;  // of CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_AUTOCOLOR
    COLORREF color;
    // \fs counts half points and a point is 20 twips: \fs20 is 10 points or 200 twips, and \fs32
    // gives 320.
    LONG twips;
    std::u16string face;
  };
  const Case cases[] = {
      {0, CFE_AUTOCOLOR, 0, 200, u"Segoe UI"},
      {1, CFE_BOLD | CFE_AUTOCOLOR, 0, 200, u"Segoe UI"},
      {2, CFE_ITALIC | CFE_AUTOCOLOR, 0, 200, u"Segoe UI"},
      {3, CFE_UNDERLINE | CFE_AUTOCOLOR, 0, 200, u"Segoe UI"},
      {4, CFE_AUTOCOLOR, 0, 200, u"Segoe UI"},
      {5, 0, RGB(200, 0, 0), 200, u"Segoe UI"},
      {6, CFE_AUTOCOLOR, 0, 320, u"Liberation Serif"},
      {7, 0, RGB(0, 0, 160), 200, u"Segoe UI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const CHARFORMAT2W cf = FormatOf(edit, c.at, c.at + 1);
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_AUTOCOLOR), c.effects);
    // With CFE_AUTOCOLOR set the text takes the window's colour and crTextColor means nothing.
    if (!(c.effects & CFE_AUTOCOLOR)) {
      EXPECT_EQ(cf.crTextColor, c.color);
    }
    EXPECT_EQ(cf.yHeight, c.twips);
    EXPECT_EQ(std::u16string(cf.szFaceName), c.face);
  }
  // A selection over runs that differ names only what they share.
  const CHARFORMAT2W mixed = FormatOf(edit, 0, 3);
  EXPECT_FALSE(mixed.dwMask & CFM_BOLD);
  EXPECT_FALSE(mixed.dwMask & CFM_ITALIC);
  EXPECT_TRUE(mixed.dwMask & CFM_SIZE);
  EXPECT_TRUE(mixed.dwMask & CFM_FACE);
}

TEST_F(RichEditTest, StreamStopsWhereTheCallbackSaysAndKeepsWhatCame) {
  HWND edit = Make();
  // Two calls of three bytes, then an error: what came is the text.
  DWORD error = 0;
  // Feed delivers abc and def and fails on its third call, so ghij never arrives.
  Stream(edit, "abcdefghij", SF_TEXT, 3, &error, 2);
  EXPECT_EQ(error, 7u);
  EXPECT_EQ(Text(edit), u"abcdef");
  // A callback that claims more bytes than the buffer holds is taken at the
  // buffer's size, never read beyond.
  struct Liar {
    // Fills the buffer once while claiming 1000 bytes more, then ends the stream. The cookie is a
    // plain call counter here, not a Source.
    static DWORD Feed(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
      int& calls = *reinterpret_cast<int*>(cookie);
      if (calls++ > 0) {
        *pcb = 0;
        return 0;
      }
      std::memset(buffer, 'x', static_cast<size_t>(cb));
      *pcb = cb + 1000;
      return 0;
    }
  };
  int calls = 0;
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&calls), 0, Liar::Feed};
  const LRESULT n = SendMessageW(edit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  // The control offers 4096 bytes per call, and the one full call counts for just that many; a
  // different buffer size in the control would change both numbers here.
  EXPECT_EQ(n, 4096);
  EXPECT_EQ(Text(edit), std::u16string(4096, u'x'));
}

TEST_F(RichEditTest, CharacterFormatsAtTheDefaultAndTheSelection) {
  HWND edit = Make();
  CHARFORMATW def{};
  def.cbSize = sizeof def;
  // Only the fields named in the mask are taken over; the rest of the structure is ignored.
  def.dwMask = CFM_SIZE | CFM_FACE;
  def.yHeight = 180;
  // The size of the literal includes its closing zero, so the face name ends properly.
  std::memcpy(def.szFaceName, u"Segoe UI", sizeof(u"Segoe UI"));
  ASSERT_TRUE(SendMessageW(edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def)));
  SetWindowTextW(edit, u"one two");
  // Text in the default follows it.
  EXPECT_EQ(FormatOf(edit, 0, 7).yHeight, 180);

  CHARFORMATW bold{};
  bold.cbSize = sizeof bold;
  bold.dwMask = CFM_BOLD | CFM_COLOR;
  // CFM_COLOR in the mask without CFE_AUTOCOLOR here switches the automatic colour off, so
  // crTextColor applies.
  bold.dwEffects = CFE_BOLD;
  bold.crTextColor = RGB(0, 128, 0);
  CHARRANGE two{4, 7};
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&two));
  ASSERT_TRUE(SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold)));
  const CHARFORMAT2W got = FormatOf(edit, 4, 7);
  EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), CFE_BOLD);
  EXPECT_EQ(got.crTextColor, RGB(0, 128, 0));
  // The height was not in the mask of the second format and keeps the default's 180.
  EXPECT_EQ(got.yHeight, 180);
  EXPECT_EQ(FormatOf(edit, 0, 3).dwEffects & CFE_BOLD, 0u);

  // The short form is read and written in its 92 bytes only.
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&two));
  struct {
    CHARFORMATW cf;
    BYTE guard[24];
  } probe{};
  // The pattern has to be written before cbSize. Any byte the control writes past the short
  // structure would land in guard and change it.
  std::memset(&probe, 0xA5, sizeof probe);
  probe.cf.cbSize = sizeof(CHARFORMATW);
  ASSERT_NE(SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&probe.cf)), 0);
  EXPECT_EQ(probe.cf.dwEffects & CFE_BOLD, CFE_BOLD);
  for (BYTE b : probe.guard) EXPECT_EQ(b, 0xA5);
  // Other sizes are refused.
  CHARFORMATW odd{};
  // Neither the short nor the long structure has this size, so both the set and the get have to
  // return 0.
  odd.cbSize = 60;
  odd.dwMask = CFM_BOLD;
  EXPECT_EQ(SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&odd)), 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&odd)), 0);
}

// Each row works on the text the row before it left, so their order matters.
TEST_F(RichEditTest, SelectionAndReplacement) {
  HWND edit = Make();
  SetWindowTextW(edit, u"ab\r\ncd");
  struct Case {
    CHARRANGE range;
    const char16_t* insert;
    std::u16string text;
    CHARRANGE after;
  };
  // A range past the end is clamped, so 1000 becomes 5 and the caret ends at 6. An end of -1
  // selects everything, and a start of -1 only drops the selection, so z goes in at the caret.
  // Swapped ends count as a range: 3, 1 removes the paragraph mark and y, leaving xz.
  const Case cases[] = {
      // The control keeps one CR per paragraph: 5 characters.
      {{1000, 1000}, u"!", u"ab\r\ncd!", {6, 6}},
      {{0, 1}, u"A", u"Ab\r\ncd!", {1, 1}},
      {{0, -1}, u"x\ny", u"x\r\ny", {3, 3}},
      {{-1, 0}, u"z", u"x\r\nyz", {4, 4}},
      {{3, 1}, u"", u"xz", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.insert, c.insert + std::char_traits<char16_t>::length(c.insert)).c_str());
    // A copy, because the message takes its range through a pointer that is not const.
    CHARRANGE r = c.range;
    SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    SendMessageW(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(c.insert));
    EXPECT_EQ(Text(edit), c.text);
    CHARRANGE got{};
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.cpMin, c.after.cpMin);
    EXPECT_EQ(got.cpMax, c.after.cpMax);
  }
}

TEST_F(RichEditTest, LinesScrollWithinTheText) {
  HWND edit = Make(200, 60);
  SetWindowTextW(edit, u"1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 6);
  struct Case {
    LPARAM lines;
    LRESULT first;
  };
  const Case cases[] = {{1, 1}, {2, 3}, {10, 5}, {-2, 3}, {-10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_TRUE(SendMessageW(edit, EM_LINESCROLL, 0, c.lines));
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), c.first);
  }
  // The wheel turns three lines a notch, the arrow keys one.
  struct Input {
    UINT message;
    WPARAM wparam;
    LRESULT first;
  };
  const Input inputs[] = {{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 3},
                          {WM_KEYDOWN, VK_DOWN, 4},
                          {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 1},
                          {WM_KEYDOWN, VK_UP, 0}};
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.message);
    SendMessageW(edit, in.message, in.wparam, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), in.first);
  }
  // Long text wraps at words to the width.
  SetWindowTextW(edit, u"several words that do not fit on one line of this narrow box, "
                       u"nor on two lines of it, nor even on three");
  // Only a lower bound, as the exact number of lines depends on the font's widths.
  EXPECT_GE(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 4);
}

// A box made with a vertical bar tells it its lines, a page of them and the
// first one shown, so that a text that fits shows no thumb; the bar's arrows,
// track and thumb scroll the text.
TEST_F(RichEditTest, TheVerticalBarFollowsTheTextAndScrollsIt) {
  HWND edit = Make(200, 60, WS_VSCROLL);
  auto bar = [&] {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(edit, SB_VERT, &info);
    return info;
  };
  SetWindowTextW(edit, u"1\r\n2");
  // Asking for the line count makes the control lay out its new text, so the bar has its values
  // before it is read.
  SendMessageW(edit, EM_GETLINECOUNT, 0, 0);  // laid out
  SCROLLINFO fits = bar();
  EXPECT_EQ(fits.nMax, 1);
  // The range is counted in lines, with nMax the index of the last: two lines give 0 to 1, and a
  // page of two or more covers them.
  EXPECT_GT(static_cast<int>(fits.nPage), fits.nMax - fits.nMin) << "the text fits: nothing to scroll";
  SetWindowTextW(edit, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
  SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  const SCROLLINFO full = bar();
  EXPECT_EQ(full.nMin, 0);
  EXPECT_EQ(full.nMax, 9);
  EXPECT_GE(full.nPage, 2u);
  EXPECT_LT(full.nPage, 10u);
  EXPECT_EQ(full.nPos, 0);
  // The expected lines build on each other and on the page size the bar reported: 1, then a page
  // further, then one back, which is the page size itself.
  struct Case {
    WORD code, pos;
    int first;
  } const cases[] = {{SB_LINEDOWN, 0, 1},
                     {SB_PAGEDOWN, 0, 1 + static_cast<int>(full.nPage)},
                     {SB_LINEUP, 0, static_cast<int>(full.nPage)},
                     {SB_THUMBPOSITION, 7, 7},
                     {SB_TOP, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The low word carries the scroll code and the high word the thumb position, which only
    // SB_THUMBPOSITION uses.
    SendMessageW(edit, WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), c.first);
    EXPECT_EQ(bar().nPos, c.first);
  }
}

TEST_F(RichEditTest, RunsArePaintedInTheirColoursAndTheSelectionOnlyWhenShown) {
  HWND edit = Make(240, 60);
  Stream(edit, "{\\rtf1{\\colortbl;\\red220\\green0\\blue0;}\\fs28 plain {\\cf1\\b RED} plain}");
  // A box without ES_NOHIDESEL shows its selection only while it has the focus, which the
  // highlight check below depends on.
  SetFocus(edit);
  // Paints first, so each count sees the current selection, then counts the pixels that match
  // exactly in the columns from from_x up to but not including to_x.
  auto count = [&](COLORREF color, int from_x, int to_x) {
    pal::ui::PaintWindow(edit);
    int n = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = from_x; x < to_x; ++x) n += pal::ui::PictureColor(edit, x, y) == color;
    return n;
  };
  // Red lies only in the middle run, and the plain runs are the window text.
  CHARRANGE none{0, 0};
  // An empty selection keeps the highlight from covering the text colours being counted.
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
  SIZE plain{};
  {
    HDC dc = GetDC(edit);
    LOGFONTW lf{};
    // \fs28 is 14 points or 280 twips; at 96 pixels per 1440 twips that is 18.67, rounded to 19.
    // The minus sign asks for the height of the characters and not of the whole cell.
    lf.lfHeight = -MulDiv(280, 96, 1440);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    // The width of the first run tells where the red one begins.
    GetTextExtentPoint32W(dc, u"plain ", 6, &plain);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(edit, dc);
  }
  EXPECT_EQ(count(RGB(220, 0, 0), 0, plain.cx - 2), 0);
  // The bounds are low because blended pixels at the edges of the letters do not match the colour
  // exactly.
  EXPECT_GT(count(RGB(220, 0, 0), plain.cx, 240), 20);
  EXPECT_GT(count(GetSysColor(COLOR_WINDOWTEXT), 0, plain.cx), 20);
  // A selection shows in the highlight until it is hidden.
  CHARRANGE all{0, -1};
  SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  EXPECT_GT(count(GetSysColor(COLOR_HIGHLIGHT), 0, 240), 100);
  // TRUE hides the highlight while the text stays selected.
  SendMessageW(edit, EM_HIDESELECTION, TRUE, 0);
  EXPECT_EQ(count(GetSysColor(COLOR_HIGHLIGHT), 0, 240), 0);
}

}  // namespace
