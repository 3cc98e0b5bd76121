// The HTML renderer's two passes: measuring lays a text out and reports the
// size it needs, keeping one record per line; drawing lays it out again in a
// rectangle and paints it, reading those records back for each line's
// alignment, height and justification.
#include "skin/HtmlDrawer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/user.h"
#include "skin/HtmlText.h"
#include "skin/SkinHelpers.h"

using namespace htmltext;

namespace {

// These are the places where FitToWidth may end a line. The blank is the one character that
// vanishes at a break; the others stay on the line they end.
bool IsBreakChar(char16_t c) {
  switch (c) {
    case u' ': case u'-': case u'.': case u',': case u'!': case u':': case u';': case u')': case u'}': case u']':
    case u'?':
      return true;
    default:
      return false;
  }
}

std::u16string_view TrimTrailingBlanks(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// Works in place on one run between tags. Upper case changes only a to z; capitalising lowers the
// run first and then raises a letter at its start or after a blank, so "hELLO wORLD" becomes
// "Hello World". LayoutRun calls it before measuring, because the changed letters have other
// widths.
void Transform(std::u16string& run, int transform) {
  if (transform == 1) {
    for (char16_t& c : run)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  } else if (transform == 2 || transform == 3) {
    run = ToLower(run);
    if (transform == 3)
      for (size_t i = 0; i < run.size(); ++i)
        if ((i == 0 || run[i - 1] == u' ') && run[i] >= u'a' && run[i] <= u'z')
          run[i] = static_cast<char16_t>(run[i] - u'a' + u'A');
  }
}

}  // namespace

CHtmlDrawer::CHtmlDrawer() {
  FillTables();
  HDC screen = GetDC(nullptr);
  m_screenDpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  LoadHandCursor();
  m_maxWidth = 0;
  LoadDefaultStyleSheet();
}

CHtmlDrawer::~CHtmlDrawer() {
  // A cursor the drawer doesn't own is left alone. The fonts can be deleted here because a pass
  // puts the device context's own font back before it returns, so none of them is still selected.
  if (m_handCursor && m_ownsHandCursor) DestroyCursor(m_handCursor);
  for (const auto& [description, font] : m_fonts) DeleteObject(font);
}

// Must run before Draw, which uses the text and line records left here and does nothing while the
// text is empty. A null text counts as an empty one and gives a size of 0 by 0.
BOOL CHtmlDrawer::Measure(HDC dc, const WCHAR* text, SIZE* size) {
  m_dc = dc;
  SetTextJustification(dc, 0, 0);
  // Only the right edge matters. With m_maxWidth at 300 and m_fitToMaxWidth off, the block is 0
  // wide, LayoutRun doesn't wrap, and the reported width is still 300.
  const RECT layout{0, 0, m_fitToMaxWidth ? m_maxWidth : 0, 0};
  m_text = PrepareText(text ? std::u16string_view(text) : std::u16string_view());
  *size = SIZE{0, 0};
  if (m_text.empty()) return TRUE;
  m_mode = 1;
  RenderText(layout, *size);
  // Markup that takes up no room is dropped, so a later Draw returns at once.
  if (size->cx == 0 && size->cy == 0) m_text.clear();
  if (m_maxWidth != 0) size->cx = m_maxWidth;
  size->cy += 1;
  return TRUE;
}

// The device context should have the same font resolution as the one measured with, since the
// recorded widths and heights are in its pixels.
void CHtmlDrawer::Draw(HDC dc, const RECT& rect) {
  if (m_text.empty()) return;
  m_mode = 0;
  m_dc = dc;
  SIZE size{0, 0};
  RenderText(rect, size);
}

// One pass over m_text, in the mode set by the caller. Both modes take the same path and start
// from the same state, so that m_lineIndex counts the same lines and finds the right records when
// drawing.
void CHtmlDrawer::RenderText(const RECT& rect, SIZE& size) {
  if (Measuring()) {
    m_linkAreas.clear();
    m_lines.clear();
  }
  m_inPass = true;
  m_lineIndex = 0;
  m_linkCounter = -1;
  m_styleStack.clear();
  ResetStyle();
  ApplyStyleRule(u"body", m_style);

  // The zeroed structure matters twice: the face name stays terminated after a copy of at most
  // LF_FACESIZE - 1 characters, and SelectFont compares whole structures byte by byte.
  LOGFONTW font{};
  font.lfHeight = m_style.fontSize;
  font.lfWeight = m_style.fontWeight;
  font.lfItalic = static_cast<BYTE>(m_style.italic != 0);
  font.lfUnderline = static_cast<BYTE>(m_style.underline != 0);
  font.lfStrikeOut = static_cast<BYTE>(m_style.strikeOut != 0);
  font.lfCharSet = DEFAULT_CHARSET;
  m_style.fontFace.copy(font.lfFaceName, LF_FACESIZE - 1);
  GetSkinLogFont(&m_skinFont);
  // Has to be saved before the first SelectFont, which selects this font back before it picks
  // another.
  m_originalFont = GetCurrentObject(m_dc, OBJ_FONT);
  m_originalBkMode = GetBkMode(m_dc);
  m_originalTextColor = GetTextColor(m_dc);
  m_originalBkColor = GetBkColor(m_dc);
  SelectFont(font);

  // Blocks begin at every "<table" that is no literal "<<table".
  const std::u16string_view text = m_text;
  std::vector<size_t> starts{0};
  // The search starts at 1 because 0 is in the list already and because the test below reads the
  // character before the match. "a<table>b" gives the blocks "a" and "<table>b".
  for (size_t at = text.find(u"<table", 1); at != std::u16string_view::npos; at = text.find(u"<table", at + 1))
    if (text[at - 1] != u'<') starts.push_back(at);
  starts.push_back(text.size());
  RECT blockRect = rect;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const std::u16string_view block = text.substr(starts[i], starts[i + 1] - starts[i]);
    if (block.empty()) continue;
    SIZE blockSize{0, 0};
    RenderBlock(blockSize, block, blockRect);
    size.cx = std::max(size.cx, blockSize.cx);
    size.cy += blockSize.cy;
    // Only drawing moves the next block down. While measuring, the blocks start at the same top
    // and their heights are added up in `size`, which comes to the same total.
    if (!Measuring()) blockRect.top += blockSize.cy;
  }

  SetBkMode(m_dc, m_originalBkMode);
  SetBkColor(m_dc, m_originalBkColor);
  SetTextColor(m_dc, m_originalTextColor);
  // The cached fonts outlive the pass, so the device context must not keep one selected: the
  // destructor or a full cache would delete it while in use.
  SelectObject(m_dc, m_originalFont);
  m_styleStack.clear();
  m_font = nullptr;
  m_inPass = false;
}

void CHtmlDrawer::RenderBlock(SIZE& blockSize, std::u16string_view block, const RECT& rect) {
  blockSize = SIZE{0, 0};
  std::u16string text;
  text.reserve(block.size() + 13);
  // The two tags add 6 and 7 characters, the 13 reserved above. They make the block an element of
  // its own for ApplyTag.
  text.append(u"<body>").append(block).append(u"</body>");
  m_blockRect = rect;
  m_blockWidth = rect.right - rect.left;
  // The top margin, like the bottom one added at the end, is applied to each block and not once to
  // the whole text.
  m_y = rect.top + m_margins.top;
  const int firstLine = m_lineIndex;
  m_x = BeginLine(rect.left);
  size_t position = 0;
  std::u16string tag;
  while (position < text.size()) {
    std::u16string run = NextTextAndTag(text, position, tag);
    // The text is laid out before the tag that follows it is applied, so a tag affects only what
    // comes after it.
    LayoutRun(std::move(run), blockSize);
    if (!tag.empty()) ApplyTag(tag, blockSize);
  }
  // Without this the last line would have no record. It isn't marked as wrapped, so justified text
  // leaves it unstretched, and when nothing was placed since the last line ended no empty line is
  // added.
  if (m_linePlaced) EndLine(1, blockSize, 0);
  SetTextJustification(m_dc, 0, 0);
  blockSize.cy = m_y - rect.top;
  if (Measuring())
    for (int i = firstLine; i < m_lineIndex && i < static_cast<int>(m_lines.size()); ++i) {
      // Percentage rules were measured without their real width, so they are added once the
      // block's width is known. With a block 200 wide, a line of 1 holding a 50 percent rule
      // counts as 101.
      const HtmlLine& line = m_lines[static_cast<size_t>(i)];
      if (line.percentage)
        blockSize.cx = std::max<LONG>(blockSize.cx, line.width + MulDiv(line.percentage, blockSize.cx, 100));
    }
  blockSize.cy += m_margins.bottom;
}

// Returns the pen's starting x. Measuring can't align yet, since the line's width is unknown until
// it ends, so it returns the left edge; drawing takes the width from the record and shifts the
// start.
int CHtmlDrawer::BeginLine(int left) {
  m_linePlaced = false;
  if (Measuring()) {
    m_line = HtmlLine{};
    m_line.alignment = m_style.hAlign;
    return left;
  }
  // Drawing wraps more than measuring did when its rectangle is narrower:
  // a line past the records takes the last one's alignment and height,
  // unjustified.
  if (static_cast<size_t>(m_lineIndex) < m_lines.size()) {
    m_line = m_lines[static_cast<size_t>(m_lineIndex)];
  } else {
    HtmlLine extra;
    if (!m_lines.empty()) {
      extra.alignment = m_lines.back().alignment;
      extra.height = m_lines.back().height;
      extra.descent = m_lines.back().descent;
    } else {
      extra.height = m_metrics.tmHeight;
    }
    m_line = extra;
  }
  // m_line is a copy, so adding the rules' share here doesn't change the record, and the same
  // layout can be drawn again.
  if (m_line.percentage) m_line.width += MulDiv(m_line.percentage, m_blockWidth, 100);
  m_widthLeft = m_line.width;
  m_blanksLeft = m_line.blanks;
  if (m_line.alignment == 3 && m_line.justify == 1)
    SetTextJustification(m_dc, m_blockWidth - m_line.width, m_line.blanks);
  else
    SetTextJustification(m_dc, 0, 0);
  switch (m_line.alignment) {
    case 1: return left + (m_blockWidth - m_line.width) / 2;
    case 2: return left + m_blockWidth - m_line.width;
    default: return left;
  }
}

// Closes the current line, moves the pen down and opens the next one. `justify` is 1 only for
// lines ended by wrapping; `count` is the number of line heights to go down, and less than 1
// counts as 1.
void CHtmlDrawer::EndLine(int count, SIZE& blockSize, int justify) {
  const int left = m_blockRect.left;
  if (Measuring()) {
    // A line with nothing on it that set a height, such as an empty one, gets the current font's
    // height, so it still takes up room.
    if (m_line.height == 0) m_line.height = m_metrics.tmHeight;
    blockSize.cx = std::max<LONG>(blockSize.cx, m_x - left);
    m_line.width = m_x - left;
    // From here on the height holds ascent plus descent. RunTop and ImageTop rely on this when
    // drawing, while during measuring the height is the ascent part alone.
    m_line.height += m_line.descent;
    m_line.justify = justify;
    // Only ended lines are recorded: the drawing pass reads nothing else.
    if (m_lines.size() <= static_cast<size_t>(m_lineIndex)) m_lines.resize(static_cast<size_t>(m_lineIndex) + 1);
    m_lines[static_cast<size_t>(m_lineIndex)] = m_line;
  }
  ++m_lineIndex;
  // "<br=N>" of any N: the pen stays far inside the int range, where every
  // sum of the layout still holds.
  constexpr long long kFarthest = INT_MAX / 4;
  m_y = static_cast<int>(std::clamp<long long>(m_y + static_cast<long long>(std::max(count, 1)) * m_line.height,
                                               -kFarthest, kFarthest));
  m_x = BeginLine(left);
}

// The run is measured once, character by character (the font's widths add
// up), and wrapped by offsets into it: the work grows with the run's length,
// however long its words and however many its lines.
void CHtmlDrawer::LayoutRun(std::u16string run, SIZE& blockSize) {
  Transform(run, m_style.textTransform);
  if (run.empty()) return;
  // Any justification left from a drawn line would widen the blanks, and PrefixWidths would keep
  // that wrong width in m_charWidths for later runs.
  SetTextJustification(m_dc, 0, 0);
  const std::vector<int> widths = PrefixWidths(run);
  const int height = MeasureText(std::u16string_view()).cy;
  size_t start = 0;
  while (start < run.size()) {
    // Needed again on each turn, because the previous piece or BeginLine may have set a
    // justification, and FitToWidth measures its pieces in this device context.
    SetTextJustification(m_dc, 0, 0);
    const int restWidth = widths.back() - widths[start];
    const int top = RunTop(m_y, height);
    const int width = m_blockWidth;
    int room = m_blockRect.left + width - m_x;
    std::u16string part;
    int partWidth = 0;
    // Wrapping needs both a maximum width and a block wider than 0. Otherwise the rest of the run
    // goes on the current line, however long it is.
    if (m_maxWidth != 0 && width != 0 && restWidth > room) {
      // Moves `start` past the piece and changes `room` from the space offered to the width used.
      // An empty piece leaves the run for the next line.
      part = FitToWidth(run, start, widths, width, room, !m_linePlaced);
      partWidth = room;
    } else {
      part = run.substr(start);
      start = run.size();
      partWidth = restWidth;
    }
    if (!part.empty()) m_linePlaced = true;
    if (Measuring()) {
      // Set again for each piece, so the last one placed decides the alignment of the whole line.
      m_line.alignment = m_style.hAlign;
      m_line.blanks += CountBlanks(part);
    } else if (partWidth != 0) {
      const int roomLeft = m_blockRect.left + width - m_x;
      // This piece ends the recorded line with blanks. They are cut off and their width and count
      // taken out, so a justified line brings its last visible character to the right edge.
      if (partWidth == m_widthLeft && !part.empty() && part.back() == u' ') {
        const std::u16string_view trimmed = TrimTrailingBlanks(part);
        const int trimmedWidth = TextWidth(trimmed);
        m_widthLeft -= partWidth - trimmedWidth;
        part.resize(trimmed.size());
        partWidth = trimmedWidth;
        m_blanksLeft = CountBlanks(part);
      }
      // Spreads what is still missing over the blanks still to come. In a block 200 wide, a line
      // of 180 with 4 blanks has 20 to share, 5 for each. After a piece of 100 with 2 blanks,
      // drawn 110 wide, 90 of room less 80 of text leaves 10 for the other 2 blanks.
      if (m_line.alignment == 3 && m_line.justify == 1)
        SetTextJustification(m_dc, roomLeft - m_widthLeft, m_blanksLeft);
      // Must come before partWidth is replaced by the stretched width: m_widthLeft counts
      // unstretched widths, as the measuring pass recorded them.
      m_widthLeft -= partWidth;
      const SIZE drawn = MeasureText(part);
      partWidth = drawn.cx;
      DrawPiece(part, m_x, top, drawn);
      m_blanksLeft -= CountBlanks(part);
      // LOGFONT has no overline, so the line is drawn by hand along the top of the piece. The old
      // pen goes back before the new one is deleted.
      if (m_style.overline) {
        HPEN pen = CreatePen(PS_SOLID, m_style.fontWeight >= 700 ? 2 : 1, m_style.textColor);
        HGDIOBJ old = SelectObject(m_dc, pen);
        MoveToEx(m_dc, m_x, top, nullptr);
        LineTo(m_dc, m_x + drawn.cx, top);
        SelectObject(m_dc, old);
        DeleteObject(pen);
      }
    }
    m_x += partWidth;
    // Text remains, so the line was wrapped and may be justified. When an empty piece came back,
    // the new line makes m_linePlaced false, and the next FitToWidth must take at least one
    // character; that keeps the loop from standing still.
    if (start < run.size()) EndLine(1, blockSize, 1);
  }
}

// Sums cached widths, so with an a of 7 and a b of 8 the run "ab" gives 0, 7, 15. The width of any
// part is then a subtraction. The caller must have cleared the justification first.
std::vector<int> CHtmlDrawer::PrefixWidths(std::u16string_view run) {
  std::vector<int> widths(run.size() + 1, 0);
  for (size_t i = 0; i < run.size();) {
    size_t next = i + 1;
    char32_t c = run[i];
    if (c >= 0xD800 && c < 0xDC00 && next < run.size() && run[next] >= 0xDC00 && run[next] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (run[next] - 0xDC00);
      ++next;
    }
    auto found = m_charWidths.find(c);
    if (found == m_charWidths.end())
      found = m_charWidths.emplace(c, MeasureText(run.substr(i, next - i)).cx).first;
    // A pair is never cut: the width after its first half is the pair's.
    for (size_t k = i + 1; k <= next; ++k) widths[k] = widths[i] + found->second;
    i = next;
  }
  return widths;
}

// While measuring, collects the line's largest ascent and descent; while drawing, returns the top
// of the text. On a baseline line of ascent 20 and descent 5, text with an ascent of 12 starts at
// 25 - 12 - 5 = 8 below the line's top, so both texts share a baseline.
int CHtmlDrawer::RunTop(int y, int height) {
  if (Measuring()) {
    m_line.descent = std::max<int>(m_line.descent, height - m_metrics.tmAscent);
    m_line.height = std::max<int>(m_line.height, m_metrics.tmAscent);
    return y;
  }
  switch (m_style.vAlign) {
    case 0: return y;
    case 1: return y + (m_line.height - m_metrics.tmHeight) / 2;
    case 2: return y + m_line.height - m_metrics.tmAscent;
    default: return y + m_line.height - m_metrics.tmAscent - m_line.descent;
  }
}

int CHtmlDrawer::ImageTop(int y, int height) {
  if (Measuring()) {
    // An image raises only the ascent part, as it stands on the baseline. An image of 40 beside
    // text of descent 4 makes a line of 44.
    m_line.height = std::max(m_line.height, height);
    return y;
  }
  switch (m_style.vAlign) {
    case 0: return y;
    case 1: return y + (m_line.height - height) / 2;
    case 2: return y + m_line.height - height;
    default: return y + m_line.height - m_line.descent - height;
  }
}

// With characters 10 wide, "ab cd-ef" and a room of 50 give "ab", and the next piece starts at
// "c": the hyphen would end at 60. A room of 60 gives "ab cd-", and the next starts at "e".
std::u16string CHtmlDrawer::FitToWidth(const std::u16string& run, size_t& start, const std::vector<int>& widths,
                                       int width, int& room, bool lineEmpty) {
  const int base = widths[start];
  // The last break that fits; the widths only grow, so the search ends at
  // the first character past the room. A blank at the break is dropped, any
  // other break character stays on the line and must fit as well.
  size_t best = std::u16string::npos;
  for (size_t p = start + 1; p < run.size(); ++p) {
    if (widths[p] - base > room) break;
    if (IsBreakChar(run[p]) && (run[p] == u' ' || widths[p + 1] - base <= room)) best = p;
  }
  std::u16string part;
  if (best != std::u16string::npos) {
    part = run.substr(start, best + 1 - start);
    part.resize(TrimTrailingBlanks(part).size());
    // Skips all the blanks after the break, so the next line doesn't begin with one. When nothing
    // else follows, the search finds no position and the minimum turns it into the run's end.
    start = std::min(run.find_first_not_of(u' ', best + 1), run.size());
    room = TextWidth(part);
    return part;
  }
  // No break fits. An empty line takes as many characters as fit, at least
  // one; a line that holds something already passes the run to the next.
  // (Drawing may start an empty line off its left edge, so emptiness is
  // what was placed, not the room.)
  if (room == width || lineEmpty) {
    size_t n = 1;
    while (start + n < run.size() && widths[start + n + 1] - base <= room) ++n;
    part = run.substr(start, n);
    start += n;
    room = TextWidth(part);
    return part;
  }
  // `start` stays where it was, and the width of 0 keeps the caller's pen in place.
  room = 0;
  return part;
}

// The result depends on the font and the justification set in m_dc at the time. LayoutRun uses
// this on purpose, measuring a piece to be drawn with its stretched blanks.
SIZE CHtmlDrawer::MeasureText(std::u16string_view text) const {
  m_measuredUnits += text.size();
  SIZE size{};
  GetTextExtentPoint32W(m_dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

int CHtmlDrawer::TextWidth(std::u16string_view text) const { return MeasureText(text).cx; }

void CHtmlDrawer::HorizontalRuleElement(std::u16string_view attributes) {
  // The "hr" rule and the attributes change only this copy, so the text after the line keeps its
  // colour.
  HtmlStyle copy = m_style;
  ApplyStyleRule(u"hr", copy);
  int thickness = 1;
  int width = 100;
  bool percent = true;
  for (const auto& [name, value] : ReadAttributes(attributes)) {
    if (name == u"width") {
      percent = !value.empty() && value.back() == u'%';
      width = ParseLength(value, 100, false);
    } else if (name == u"size") {
      thickness = ParseLength(value, thickness, false);
    } else if (name == u"color") {
      copy.textColor = ParseColor(value, copy.textColor);
    }
  }
  m_linePlaced = true;
  if (Measuring()) {
    // The block's width may be 0 while measuring, so a percentage is only noted here; RenderBlock
    // and BeginLine turn it into pixels later.
    if (percent) m_line.percentage += width;
    // The extra 8 leave 4 pixels above and below a line that stands alone, as drawing centres it
    // in the line's height.
    m_line.height = std::max(m_line.height, thickness + 8);
    m_x += percent ? 1 : width;
    m_line.alignment = m_style.hAlign;
    return;
  }
  if (percent) width = MulDiv(width, m_blockWidth, 100);
  const int y = m_y + m_line.height / 2;
  m_drawManager.DrawLine(m_dc, m_x, y, m_x + width, y, copy.textColor, 1, thickness);
  m_x += width;
}

void CHtmlDrawer::AdvanceTab(int count) {
  const int tab = m_tabWidth == 0 ? 1 : m_tabWidth;
  if (count == 0) count = 1;
  const int offset = m_x - m_blockRect.left;
  // Off a tab stop, the way to the next one uses up one of the tabs. With stops 40 apart, an
  // offset of 50 and a count of 2, the pen goes to 80 and then to 120.
  if (offset % tab != 0) {
    m_x = m_blockRect.left + (offset / tab + 1) * tab;
    --count;
  }
  m_x += count * tab;
  m_linePlaced = true;
}

void CHtmlDrawer::Image(std::u16string_view attributes, SIZE& blockSize) {
  UINT idres = 0, iddll = 0;
  ULONG_PTR handle = 0;
  std::u16string file, module;
  int height = 100;
  bool heightPercent = true;
  for (const auto& [name, value] : ReadAttributes(attributes)) {
    if (name == u"idres") idres = ReadUnsigned(value);
    else if (name == u"iddll") iddll = ReadUnsigned(value);
    else if (name == u"handle") handle = ReadHandleNumber(value);
    else if (name == u"file") file = value;
    else if (name == u"srcdll") module = value;
    else if (name == u"height") {
      // A percentage of the bitmap's own height, unless a length is given;
      // the width is always the bitmap's own.
      heightPercent = value.empty() || value.back() == u'%';
      height = ParseLength(value, 100, false);
    }
  }
  HBITMAP bitmap = nullptr;
  // Bitmaps loaded here are deleted at the end; one passed in by handle belongs to someone else
  // and is kept. The first source given wins, in the order of the tests below.
  bool owned = true;
  if (idres) bitmap = LoadBitmapResource(idres);
  else if (!file.empty()) bitmap = LoadBitmapFile(file);
  else if (iddll) bitmap = LoadBitmapFromModule(iddll, module);
  else if (handle) {
    bitmap = reinterpret_cast<HBITMAP>(handle);
    owned = false;
  }
  if (!bitmap) return;
  SIZE size{};
  m_drawManager.GetBitmapSize(bitmap, &size);
  const int room = m_blockRect.left + m_blockWidth - m_x;
  // Must come before m_linePlaced is set, because starting the new line clears it.
  if (m_maxWidth != 0 && m_blockWidth != 0 && size.cx > room) EndLine(1, blockSize, 1);
  const int boxHeight = heightPercent ? MulDiv(static_cast<int>(size.cy), height, 100) : height;
  m_linePlaced = true;
  if (Measuring()) m_line.alignment = m_style.hAlign;
  else m_widthLeft -= size.cx;
  ImageTop(m_y, boxHeight);
  m_x += size.cx;
  if (owned) DeleteObject(bitmap);
}

// Puts a string on the line as one piece, without wrapping it. The text is taken from `srcdll`
// unless a resource number is given; then the resource string replaces it, even when it is empty.
void CHtmlDrawer::ResourceText(std::u16string_view attributes) {
  UINT id = 0;
  std::u16string text;
  for (const auto& [name, value] : ReadAttributes(attributes)) {
    if (name == u"idres" || name == u"iddll") id = ReadUnsigned(value);
    else if (name == u"srcdll") text = value;
  }
  if (id) text = LoadResourceString(id);
  if (text.empty()) return;
  const SIZE size = MeasureText(text);
  m_linePlaced = true;
  if (Measuring()) m_line.alignment = m_style.hAlign;
  const int top = RunTop(m_y, size.cy);
  if (!Measuring()) {
    DrawPiece(text, m_x, top, size);
  }
  m_x += size.cx;
}

void CHtmlDrawer::DrawPiece(std::u16string_view text, int x, int top, const SIZE& size) {
  // `size` must be the size the text has with the current justification, or the link area and the
  // rectangle given to the observer won't match what is painted.
  AddLinkArea(x, top, x + size.cx, top + size.cy);
  TextOutW(m_dc, x, top, text.data(), static_cast<int>(text.size()));
  if (m_pieceObserver) m_pieceObserver(text, m_style, RECT{x, top, x + size.cx, top + size.cy});
}

// Starts from the skin's font, so the face and the character set come from there and the style
// only sets size, weight and decorations. RenderText must have filled m_skinFont first.
void CHtmlDrawer::SelectStyleFont() {
  LOGFONTW font = m_skinFont;
  font.lfHeight = m_style.fontSize;
  font.lfWeight = m_style.fontWeight;
  font.lfItalic = static_cast<BYTE>(m_style.italic != 0);
  font.lfUnderline = static_cast<BYTE>(m_style.underline != 0);
  font.lfStrikeOut = static_cast<BYTE>(m_style.strikeOut != 0);
  SelectFont(font);
}

// Makes `font` current and reads its metrics, which the line layout uses. If the font can't be
// created, the device context's original font stays selected and is the one measured.
void CHtmlDrawer::SelectFont(const LOGFONTW& font) {
  // The cached widths belong to the font selected before.
  m_charWidths.clear();
  // Frees the cached fonts from the device context, since a font must not be deleted while it is
  // selected, as a full cache would do below.
  SelectObject(m_dc, m_originalFont);
  m_logFont = font;
  m_font = nullptr;
  for (const auto& [description, made] : m_fonts)
    if (std::memcmp(&description, &font, sizeof font) == 0) m_font = made;
  if (!m_font) {
    // A text of many styles must not hold fonts without end.
    if (m_fonts.size() >= kMaxFonts) {
      for (const auto& [description, made] : m_fonts) DeleteObject(made);
      m_fonts.clear();
    }
    m_font = CreateFontIndirectW(&m_logFont);
    if (m_font) m_fonts.emplace_back(m_logFont, m_font);
  }
  if (m_font) SelectObject(m_dc, m_font);
  GetTextMetricsW(m_dc, &m_metrics);
  SetBkMode(m_dc, m_style.bkMode);
  SetTextColor(m_dc, m_style.textColor);
  SetBkColor(m_dc, m_style.bkColor);
}

// As with the two loaders below, the caller gets null on failure and otherwise owns the bitmap and
// must delete it.
HBITMAP CHtmlDrawer::LoadBitmapResource(UINT id) const {
  if (!id) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HBITMAP CHtmlDrawer::LoadBitmapFile(const std::u16string& path) const {
  return static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

HBITMAP CHtmlDrawer::LoadBitmapFromModule(UINT id, const std::u16string& module) const {
  if (module.empty()) return nullptr;
  // Loaded as data, the module gives access to its resources without its code being run.
  HMODULE library = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) return nullptr;
  auto* bitmap = static_cast<HBITMAP>(
      LoadImageW(library, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
  // LoadImageW has made a separate bitmap, which stays valid after the module is gone.
  FreeLibrary(library);
  return bitmap;
}

std::u16string CHtmlDrawer::LoadResourceString(UINT id) const {
  if (!id) return {};
  WCHAR buffer[1024];
  // Returns the number of characters copied, at most 1023 here as the terminator takes one; a
  // longer string is cut off. 0 means there is no such string.
  const int n = LoadStringW(GetModuleHandleW(nullptr), id, buffer, static_cast<int>(std::size(buffer)));
  return n > 0 ? std::u16string(buffer, static_cast<size_t>(n)) : std::u16string();
}

std::u16string CHtmlDrawer::GetResourceStringLine(UINT id, int line) const {
  const std::u16string text = LoadResourceString(id);
  size_t start = 0;
  for (int i = 0; i < line; ++i) {
    const size_t feed = text.find(u'\n', start);
    if (feed == std::u16string::npos) return {};
    start = feed + 1;
  }
  if (text.empty()) return {};
  // On the last line no line feed is found, and the huge length that results makes substr take the
  // rest of the text.
  return text.substr(start, text.find(u'\n', start) - start);
}
