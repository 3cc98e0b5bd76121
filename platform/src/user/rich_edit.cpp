// The rich-edit control: its text with one character format per character,
// the selection, streaming in, character formats, scrolling by lines, and
// the painting of the text's runs in their formats, wrapped at words to the
// client width.
#include <algorithm>
#include <cstring>
#include <map>

#include "pal/gdi.h"
#include "pal/richedit.h"
#include "rich_text.h"
#include "window_table.h"

namespace pal::user {
namespace {

// In pixels, on both sides: Layout takes it off the width twice and puts the first line at it, and
// Paint adds it to each horizontal position.
constexpr int kMargin = 1;
// A stream is read whole before it is shown; what goes beyond this is cut.
constexpr size_t kMaxStream = size_t{64} << 20;
// The background is the system's window colour until one is given.
constexpr COLORREF kSystemBackground = 0xFFFFFFFF;

struct Line {
  // Offsets into the text; `end` is the first character not shown.
  LONG start = 0, end = 0;  // characters shown, the break excluded
  // `top` counts from the top of the whole text, not of the client area. The baseline lies at top
  // + ascent.
  int top = 0, height = 0, ascent = 0;
};

struct RichEditState : ControlState {
  // Breaks are single CR characters, so selection offsets count a break as one, while WM_GETTEXT
  // counts it as two.
  std::u16string text;
  // As long as `text` at all times, and each value is a valid index into `formats`. Code that
  // changes one of the two must change the other in the same step.
  std::vector<uint32_t> format_of;  // one per character
  // Grows and is not compacted, so the indexes stored in `format_of` stay valid.
  std::vector<CharFormat> formats;  // 0 is the default
  std::map<std::u16string, uint32_t> interned;
  // Kept with 0 <= sel_start <= sel_end <= length; equal values are a caret.
  LONG sel_start = 0, sel_end = 0;
  int insertion = -1;  // the format typed text takes, set on an empty selection
  bool hide_selection = false;
  // Index into `lines` of the line at the top of the client area; Layout clamps it when the text
  // has become shorter.
  int first_line = 0;
  COLORREF background = kSystemBackground;
  // The layout, made again after any change.
  std::vector<Line> lines;
  // The width `lines` was made for; -1 marks it as out of date.
  int layout_width = -1;
  bool syncing = false;  // telling the bar, which may change the client area
  int has_bar = -1;      // made with WS_VSCROLL (the bar hides while the text fits); -1 until first asked
};

// The four numbers take two units each and come first, so the face name, whose length varies,
// cannot run into them. A colour of 0x00123456 is stored as 0x3456, 0x0012.
std::u16string KeyOf(const CharFormat& f) {
  std::u16string key;
  auto put = [&key](DWORD v) {
    key.push_back(static_cast<char16_t>(v & 0xFFFF));
    key.push_back(static_cast<char16_t>(v >> 16));
  };
  put(f.effects);
  put(static_cast<DWORD>(f.twips));
  put(f.color);
  put(static_cast<DWORD>(f.charset) | (static_cast<DWORD>(f.pitch) << 8));
  key += f.face;
  return key;
}

// Gives equal formats one index, so that runs can be compared by index. `f` must not refer into
// `s->formats`: push_back may move that storage, and `f` is read again afterwards. Callers pass
// copies.
uint32_t Intern(RichEditState* s, const CharFormat& f) {
  auto it = s->interned.find(KeyOf(f));
  if (it != s->interned.end()) return it->second;
  s->formats.push_back(f);
  const auto index = static_cast<uint32_t>(s->formats.size() - 1);
  s->interned.emplace(KeyOf(f), index);
  return index;
}

// Just marks the layout as out of date. It is made again by the next call that needs lines, so
// several changes in a row cost one layout.
void Changed(HWND window, RichEditState* s) {
  s->layout_width = -1;
  InvalidateRect(window, nullptr, TRUE);
}

std::u16string DefaultFace() {
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return lf.lfFaceName;
}

RichEditState* Init(HWND window) {
  auto* s = StateOf<RichEditState>(window);
  // Runs with each message, but acts once: the first format interned gets index 0, which the rest
  // of the code takes as the default.
  if (s && s->formats.empty()) {
    CharFormat base;
    base.face = DefaultFace();
    Intern(s, base);
  }
  return s;
}

LONG Length(const RichEditState* s) { return static_cast<LONG>(s->text.size()); }

// The rules of EM_SETSEL. With 10 characters, (0, -1) takes everything, (-1, x) puts the caret at
// 10, (3, -1) gives 3 to 10, (5, 2) gives 2 to 5 and (8, 50) gives 8 to 10.
void Select(RichEditState* s, LONG a, LONG b) {
  const LONG n = Length(s);
  if (a == 0 && b == -1) {
    s->sel_start = 0;
    s->sel_end = n;
  } else if (a < 0) {
    s->sel_start = s->sel_end = n;
  } else {
    if (b < 0) b = n;
    a = std::clamp<LONG>(a, 0, n);
    b = std::clamp<LONG>(b, 0, n);
    s->sel_start = std::min(a, b);
    s->sel_end = std::max(a, b);
  }
  // A format chosen for a bare caret is forgotten as soon as the selection is set again.
  s->insertion = -1;
}

// The format text typed at the selection takes.
uint32_t InsertionFormat(const RichEditState* s) {
  // First the format set for the caret, then that of the character before the selection, then that
  // of the first character, and the default for an empty text.
  if (s->insertion >= 0) return static_cast<uint32_t>(s->insertion);
  if (s->sel_start > 0) return s->format_of[static_cast<size_t>(s->sel_start - 1)];
  if (!s->text.empty()) return s->format_of[0];
  return 0;
}

// Puts runs in place of the selection; the caret goes after them.
void Replace(HWND window, RichEditState* s, const std::vector<TextRun>& runs) {
  std::u16string text;
  std::vector<uint32_t> formats;
  for (const TextRun& run : runs) {
    const uint32_t f = Intern(s, run.format);
    text += run.text;
    formats.insert(formats.end(), run.text.size(), f);
  }
  // Taken before the text changes; the same range is then cut from both arrays.
  const auto at = static_cast<size_t>(s->sel_start);
  const auto count = static_cast<size_t>(s->sel_end - s->sel_start);
  s->text.replace(at, count, text);
  s->format_of.erase(s->format_of.begin() + static_cast<std::ptrdiff_t>(at),
                     s->format_of.begin() + static_cast<std::ptrdiff_t>(at + count));
  s->format_of.insert(s->format_of.begin() + static_cast<std::ptrdiff_t>(at), formats.begin(), formats.end());
  s->sel_start = s->sel_end = static_cast<LONG>(at + text.size());
  s->insertion = -1;
  Changed(window, s);
}

// Text from outside: CR LF and LF become the control's CR.
std::u16string Paragraphs(std::u16string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') {
      out.push_back(u'\r');
      ++i;
    } else {
      out.push_back(in[i] == u'\n' ? u'\r' : in[i]);
    }
  }
  return out;
}

void ReplaceWithText(HWND window, RichEditState* s, std::u16string_view text) {
  // A copy, because Replace interns formats and may move the vector this comes from.
  const CharFormat format = s->formats[InsertionFormat(s)];
  std::vector<TextRun> runs;
  if (!text.empty()) runs.push_back(TextRun{Paragraphs(text), format});
  Replace(window, s, runs);
}

// The characters of the text as WM_GETTEXT gives them: CR becomes CR LF.
std::u16string Outward(const RichEditState* s) {
  std::u16string out;
  out.reserve(s->text.size());
  for (char16_t c : s->text) {
    out.push_back(c);
    if (c == u'\r') out.push_back(u'\n');
  }
  return out;
}

// Returns the number of characters put in, not of bytes read. If the callback reports an error,
// dwError carries it, and what had arrived until then is still shown.
DWORD StreamIn(HWND window, RichEditState* s, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  std::string bytes;
  BYTE buffer[4096];
  stream->dwError = 0;
  while (bytes.size() < kMaxStream) {
    LONG got = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, static_cast<LONG>(sizeof buffer), &got);
    if (error != 0) {
      stream->dwError = error;
      break;
    }
    // A count the buffer cannot hold is taken as the buffer's size.
    got = std::clamp<LONG>(got, 0, static_cast<LONG>(sizeof buffer));
    // A callback that delivers nothing ends the stream.
    if (got == 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  // Without SFF_SELECTION the whole text is selected, so that Replace puts the stream in place of
  // it.
  if (!(format & SFF_SELECTION)) Select(s, 0, -1);
  // Copied for the same reason as in ReplaceWithText: interning may move the formats.
  const CharFormat base = s->formats[0];
  std::vector<TextRun> runs;
  // Asking for SF_RTF is not enough, the bytes must look like it as well; otherwise they are read
  // as UTF-16 or as plain text.
  if ((format & SF_RTF) && IsRichText(bytes)) {
    runs = ReadRichText(bytes, base);
  } else if (format & SF_UNICODE) {
    std::u16string wide;
    // Low byte first. An odd last byte is dropped: five bytes give two characters.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    if (!wide.empty()) runs.push_back(TextRun{Paragraphs(wide), base});
  } else {
    runs = ReadPlainText(bytes, base);
  }
  LONG count = 0;
  for (const TextRun& run : runs) count += static_cast<LONG>(run.text.size());
  Replace(window, s, runs);
  // Replace leaves the caret after the new text; a fresh document starts with it at the top
  // instead. Text streamed into the selection keeps the caret behind it.
  if (!(format & SFF_SELECTION)) Select(s, 0, 0);
  return static_cast<DWORD>(count);
}

constexpr DWORD kAllMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET | CFM_FACE |
                           CFM_COLOR | CFM_SIZE;

// Both structures begin with their size, and the size tells them apart. It is copied out, so the
// pointer needs no particular alignment.
bool SizeFits(const void* p) {
  if (!p) return false;
  UINT size = 0;
  std::memcpy(&size, p, sizeof size);
  return size == sizeof(CHARFORMATW) || size == sizeof(CHARFORMAT2W);
}

// Reports the format of the first selected character, with the mask cut down to what the whole
// selection shares. Without SCF_SELECTION it reports the default format.
LRESULT GetFormat(RichEditState* s, WPARAM which, void* out) {
  if (!SizeFits(out)) return 0;
  DWORD mask = kAllMask;
  uint32_t index = 0;
  if (which & SCF_SELECTION) {
    if (s->sel_start == s->sel_end) {
      index = InsertionFormat(s);
    } else {
      index = s->format_of[static_cast<size_t>(s->sel_start)];
      const CharFormat& first = s->formats[index];
      for (LONG i = s->sel_start + 1; i < s->sel_end; ++i) {
        const uint32_t other_index = s->format_of[static_cast<size_t>(i)];
        // A quick way out for text in one format. Different indexes still have their members
        // compared, because formats may differ in just one of them.
        if (other_index == index) continue;
        const CharFormat& other = s->formats[other_index];
        const DWORD differ = first.effects ^ other.effects;
        // If one part is bold and red and the rest plain and red, CFM_BOLD goes and CFM_COLOR
        // stays.
        if (differ & CFE_BOLD) mask &= ~CFM_BOLD;
        if (differ & CFE_ITALIC) mask &= ~CFM_ITALIC;
        if (differ & CFE_UNDERLINE) mask &= ~CFM_UNDERLINE;
        if (differ & CFE_STRIKEOUT) mask &= ~CFM_STRIKEOUT;
        if ((differ & CFE_AUTOCOLOR) || first.color != other.color) mask &= ~CFM_COLOR;
        if (first.twips != other.twips) mask &= ~CFM_SIZE;
        if (first.face != other.face) mask &= ~CFM_FACE;
        if (first.charset != other.charset) mask &= ~CFM_CHARSET;
      }
    }
  }
  const CharFormat& f = s->formats[index];
  CHARFORMAT2W cf{};
  // The caller's own size is kept and decides how much is copied back at the end, so nothing is
  // written past the shorter structure.
  std::memcpy(&cf.cbSize, out, sizeof cf.cbSize);
  cf.dwMask = mask;
  cf.dwEffects = f.effects;
  cf.yHeight = f.twips;
  cf.crTextColor = f.color;
  cf.bCharSet = f.charset;
  cf.bPitchAndFamily = f.pitch;
  const size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
  std::copy_n(f.face.data(), n, cf.szFaceName);
  cf.wWeight = (f.effects & CFE_BOLD) ? 700 : 400;
  std::memcpy(out, &cf, cf.cbSize);
  return mask;
}

// `format` with the members `cf` names.
CharFormat Apply(CharFormat format, const CHARFORMATW& cf) {
  const DWORD effect_bits[][2] = {{CFM_BOLD, CFE_BOLD},
                                  {CFM_ITALIC, CFE_ITALIC},
                                  {CFM_UNDERLINE, CFE_UNDERLINE},
                                  {CFM_STRIKEOUT, CFE_STRIKEOUT},
                                  {CFM_COLOR, CFE_AUTOCOLOR}};
  for (const auto& [mask, effect] : effect_bits)
    if (cf.dwMask & mask) format.effects = (format.effects & ~effect) | (cf.dwEffects & effect);
  if (cf.dwMask & CFM_COLOR) format.color = cf.crTextColor & 0xFFFFFF;
  // A height of zero or less leaves the size as it was, which WM_SETFONT relies on for a font of
  // height 0.
  if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) format.twips = std::min<LONG>(cf.yHeight, 32760);
  if (cf.dwMask & CFM_CHARSET) format.charset = cf.bCharSet;
  if (cf.dwMask & CFM_FACE) {
    // Stops at 31 characters, so a name without a terminator is not read past its array.
    size_t n = 0;
    while (n < LF_FACESIZE - 1 && cf.szFaceName[n]) ++n;
    format.face.assign(cf.szFaceName, n);
    format.pitch = cf.bPitchAndFamily;
  }
  return format;
}

LRESULT SetFormat(HWND window, RichEditState* s, WPARAM which, const void* in) {
  if (!SizeFits(in)) return 0;
  CHARFORMATW cf{};
  // Takes the part both structures have in common; the extra members of the longer one have no
  // effect.
  std::memcpy(&cf, in, sizeof cf);
  if (which & SCF_ALL) {
    // Old index to new index, so that a long text in two formats works out two results and not one
    // per character.
    std::map<uint32_t, uint32_t> moved;
    for (uint32_t& f : s->format_of) {
      auto it = moved.find(f);
      if (it == moved.end()) it = moved.emplace(f, Intern(s, Apply(s->formats[f], cf))).first;
      f = it->second;
    }
  } else if (which & SCF_SELECTION) {
    if (s->sel_start == s->sel_end) {
      // With a bare caret no text changes. Calls add up, because InsertionFormat returns what the
      // last one set: bold and then italic gives bold italic for the next character typed.
      s->insertion = static_cast<int>(Intern(s, Apply(s->formats[InsertionFormat(s)], cf)));
    } else {
      std::map<uint32_t, uint32_t> moved;
      for (LONG i = s->sel_start; i < s->sel_end; ++i) {
        uint32_t& f = s->format_of[static_cast<size_t>(i)];
        auto it = moved.find(f);
        if (it == moved.end()) it = moved.emplace(f, Intern(s, Apply(s->formats[f], cf))).first;
        f = it->second;
      }
    }
  } else {
    // The default format: text still in it follows.
    CharFormat changed = Apply(s->formats[0], cf);
    // The old key has to go before formats[0] is overwritten, as KeyOf reads it from there.
    // Otherwise the old format would still lead to index 0, which now looks different.
    s->interned.erase(KeyOf(s->formats[0]));
    s->formats[0] = changed;
    s->interned.emplace(KeyOf(changed), 0);
  }
  Changed(window, s);
  return TRUE;
}

HFONT MakeFont(HDC dc, const CharFormat& f) {
  LOGFONTW lf{};
  // Twips are 1440 to the inch: 200 twips at 96 dots per inch are 13.3, so -13. The minus sign
  // asks for the height of the characters without internal leading.
  lf.lfHeight = -MulDiv(f.twips, GetDeviceCaps(dc, LOGPIXELSY), 1440);
  lf.lfWeight = (f.effects & CFE_BOLD) ? 700 : 400;
  lf.lfItalic = (f.effects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (f.effects & CFE_UNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
  lf.lfCharSet = f.charset;
  const size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
  std::copy_n(f.face.data(), n, lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// The fonts of one layout or paint, one per format used.
class Fonts {
 public:
  // Remembers the font the context had, so make this before another font is selected into it.
  Fonts(HDC dc, const RichEditState* s) : dc_(dc), s_(s), old_(GetCurrentObject(dc, OBJ_FONT)) {}
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // device context.
  ~Fonts() {
    SelectObject(dc_, old_);
    for (auto& [index, font] : fonts_) DeleteObject(font.handle);
  }
  // A copy would delete the same fonts a second time.
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  struct Font {
    HFONT handle;
    int ascent, height, tab;
  };
  // Leaves the font selected in the context, which the measuring and drawing that follow depend
  // on. The reference stays valid while more fonts are added, since a map does not move its
  // entries.
  const Font& Use(uint32_t index) {
    auto it = fonts_.find(index);
    if (it == fonts_.end()) {
      HFONT font = MakeFont(dc_, s_->formats[index]);
      SelectObject(dc_, font);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc_, &tm);
      // Tab stops lie eight average characters apart, and at least 8 pixels, so PieceWidth does
      // not divide by zero.
      it = fonts_.emplace(index, Font{font, tm.tmAscent, tm.tmHeight, std::max<int>(1, tm.tmAveCharWidth) * 8}).first;
    } else {
      SelectObject(dc_, it->second.handle);
    }
    return it->second;
  }

 private:
  HDC dc_;
  const RichEditState* s_;
  HGDIOBJ old_;
  std::map<uint32_t, Font> fonts_;
};

// Pieces of a line: characters of one format without a tab.
template <typename Visit>
void ForEachPiece(const RichEditState* s, LONG start, LONG end, Visit visit) {
  LONG i = start;
  while (i < end) {
    LONG j = i + 1;
    if (s->text[static_cast<size_t>(i)] != u'\t')
      while (j < end && s->text[static_cast<size_t>(j)] != u'\t' &&
             s->format_of[static_cast<size_t>(j)] == s->format_of[static_cast<size_t>(i)])
        ++j;
    visit(i, j);
    i = j;
  }
}

int PieceWidth(HDC dc, Fonts& fonts, const RichEditState* s, LONG a, LONG b, int x) {
  const auto& font = fonts.Use(s->format_of[static_cast<size_t>(a)]);
  // `x` is the distance from the start of the line. With stops 56 apart, a tab at 60 is 52 wide
  // and ends at 112; one exactly at 56 goes on to 112 too.
  if (s->text[static_cast<size_t>(a)] == u'\t') return (x / font.tab + 1) * font.tab - x;
  SIZE size{};
  GetTextExtentPoint32W(dc, s->text.data() + a, static_cast<int>(b - a), &size);
  return size.cx;
}

// Passes each piece its real position, x + width, so that tabs within the span end at the right
// stops.
int SpanWidth(HDC dc, Fonts& fonts, const RichEditState* s, LONG a, LONG b, int x) {
  int width = 0;
  ForEachPiece(s, a, b, [&](LONG i, LONG j) { width += PieceWidth(dc, fonts, s, i, j, x + width); });
  return width;
}

void SyncBar(HWND window, RichEditState* s);

// Makes `lines` for the present width, or returns at once when they are still good. Code that
// reads `lines` calls this first.
void Layout(HWND window, RichEditState* s) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = std::max<int>(1, client.right - client.left - 2 * kMargin);
  if (s->layout_width == width) return;
  s->lines.clear();
  HDC dc = GetDC(window);
  if (!dc) return;
  {
    // In a block of its own, so that the fonts are deselected and deleted before the context is
    // released.
    Fonts fonts(dc, s);
    const LONG n = Length(s);
    int top = kMargin;
    auto finish = [&](LONG start, LONG end) {
      Line line{start, end, top, 0, 0};
      int descent = 0;
      // An empty line is as high as the format at its place.
      const LONG probe_end = std::max(end, std::min<LONG>(start + 1, n));
      for (LONG i = start; i < probe_end; ++i) {
        const auto& font = fonts.Use(s->format_of[static_cast<size_t>(i)]);
        line.ascent = std::max(line.ascent, font.ascent);
        descent = std::max(descent, font.height - font.ascent);
      }
      // Nothing follows, as in an empty text or after a final break, so the height comes from the
      // format typing would take.
      if (probe_end == start) {
        const auto& font = fonts.Use(InsertionFormat(s));
        line.ascent = font.ascent;
        descent = font.height - font.ascent;
      }
      // Ascent and descent are the largest of the line, each on its own, as the formats share a
      // baseline: 12 + 3 beside 10 + 5 makes 12 + 5 = 17.
      line.height = line.ascent + descent;
      s->lines.push_back(line);
      top += line.height;
    };
    LONG para = 0;
    // n itself is let in so that an empty text has one line and "ab\r" has two, the second empty.
    // The break below ends the loop at the end of the text.
    while (para <= n) {
      LONG para_end = para;
      while (para_end < n && s->text[static_cast<size_t>(para_end)] != u'\r' &&
             s->text[static_cast<size_t>(para_end)] != u'\v')
        ++para_end;
      // Words: characters up to and with the spaces after them.
      LONG line_start = para;
      int x = 0;
      LONG i = para;
      while (i < para_end) {
        LONG word_end = i;
        while (word_end < para_end && s->text[static_cast<size_t>(word_end)] != u' ' &&
               s->text[static_cast<size_t>(word_end)] != u'\t')
          ++word_end;
        LONG space_end = word_end;
        while (space_end < para_end && (s->text[static_cast<size_t>(space_end)] == u' ' ||
                                        s->text[static_cast<size_t>(space_end)] == u'\t'))
          ++space_end;
        // Spaces with no word before them, as at the start of a paragraph, are treated as a word,
        // so they can wrap and the loop moves on.
        if (word_end == i) word_end = space_end;
        const int word = SpanWidth(dc, fonts, s, i, word_end, x);
        // The spaces after a word are not counted and may hang over the edge. With a width of 100
        // and x at 65, a word of 40 moves down. One wider than the control stays whole on its own
        // line, as x is 0 there.
        if (x > 0 && x + word > width) {
          finish(line_start, i);
          line_start = i;
          x = 0;
        }
        // Measured again from the new x, since a wrap may have set it to 0 and tabs depend on it.
        x += SpanWidth(dc, fonts, s, i, space_end, x);
        i = space_end;
      }
      finish(line_start, para_end);
      if (para_end >= n) break;
      para = para_end + 1;
    }
  }
  ReleaseDC(window, dc);
  // Set before SyncBar: if showing or hiding the bar brings a WM_SIZE, its -1 must not be
  // overwritten with this width.
  s->layout_width = width;
  s->first_line = std::clamp(s->first_line, 0, std::max(0, static_cast<int>(s->lines.size()) - 1));
  SyncBar(window, s);
}

// The whole lines the control shows at once.
int LinesPerPage(HWND window, const RichEditState& s) {
  RECT client{};
  GetClientRect(window, &client);
  // The first line's height stands for all of them: 200 pixels with a first line of 16 make a page
  // of 12, however high the others are.
  const int line = s.lines.empty() ? 0 : s.lines[0].height;
  return std::max(1, static_cast<int>(client.bottom) / std::max(1, line));
}

// A control made with WS_VSCROLL tells its bar the lines, a page of them and
// the first shown: a text that fits shows no thumb.
void SyncBar(HWND window, RichEditState* s) {
  // Asked once and remembered, because the style may no longer tell after the bar has been hidden.
  if (s->has_bar < 0) s->has_bar = (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0;
  // Stops a call that comes back in here while SetScrollInfo is still running.
  if (s->syncing || !s->has_bar) return;
  s->syncing = true;
  // Positions count lines from 0, so the largest is one less than their number.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, std::max(0, static_cast<int>(s->lines.size()) - 1),
                  static_cast<UINT>(LinesPerPage(window, *s)), s->first_line, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  // The state is fetched again and tested, because messages handled during SetScrollInfo may have
  // ended the window.
  if ((s = StateOf<RichEditState>(window)) != nullptr) s->syncing = false;
}

// A negative count goes up. The result is clamped, so callers may overshoot on purpose to reach an
// end. The last line can come to the top of the client area.
void Scroll(HWND window, RichEditState* s, int lines) {
  Layout(window, s);
  const int last = std::max(0, static_cast<int>(s->lines.size()) - 1);
  const int next = std::clamp(s->first_line + lines, 0, last);
  if (next == s->first_line) return;
  s->first_line = next;
  SyncBar(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

void Paint(HWND window, RichEditState* s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  Layout(window, s);
  RECT client{};
  GetClientRect(window, &client);
  const COLORREF back = s->background != kSystemBackground ? s->background : GetSysColor(COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // An unfocused control shows its selection only with ES_NOHIDESEL; EM_HIDESELECTION hides it in
  // either case.
  const bool show_selection = !s->hide_selection && s->sel_start != s->sel_end &&
                              (GetFocus() == window || (style & ES_NOHIDESEL));
  {
    // The block ends before EndPaint, so that the fonts leave the context while it is still valid.
    Fonts fonts(dc, s);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    // Text is placed by its baseline, so that sizes mixed on one line stand level.
    const UINT old_align = SetTextAlign(dc, TA_BASELINE);
    const COLORREF old_color = GetTextColor(dc);
    if (!s->lines.empty()) {
      const int shift = s->lines[static_cast<size_t>(s->first_line)].top - kMargin;
      for (size_t li = static_cast<size_t>(s->first_line); li < s->lines.size(); ++li) {
        const Line& line = s->lines[li];
        const int top = line.top - shift;
        if (top >= client.bottom) break;
        // Starts at 0 like in Layout, with the margin added when drawing; otherwise tabs would end
        // elsewhere than they were measured.
        int x = 0;
        ForEachPiece(s, line.start, line.end, [&](LONG a, LONG b) {
          const CharFormat& f = s->formats[s->format_of[static_cast<size_t>(a)]];
          const int w = PieceWidth(dc, fonts, s, a, b, x);
          const bool selected = show_selection && a >= s->sel_start && b <= s->sel_end;
          if (selected) {
            RECT mark{kMargin + x, top, kMargin + x + w, top + line.height};
            FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
          }
          if (s->text[static_cast<size_t>(a)] != u'\t') {
            SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : (f.effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT)
                                                                    : f.color);
            TextOutW(dc, kMargin + x, top + line.ascent, s->text.data() + a, static_cast<int>(b - a));
          }
          x += w;
        });
      }
    }
    SetTextColor(dc, old_color);
    SetTextAlign(dc, old_align);
    SetBkMode(dc, old_mode);
  }
  EndPaint(window, &ps);
}

void Type(HWND window, RichEditState* s, char16_t c) {
  // ES_READONLY holds back typed characters alone; WM_SETTEXT, EM_REPLACESEL and EM_STREAMIN do
  // not look at it.
  if (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) return;
  if (c == u'\b') {
    // Backspace at a bare caret first selects the character before it. At the start of the text
    // nothing is selected and nothing is removed.
    if (s->sel_start == s->sel_end && s->sel_start > 0) --s->sel_start;
    ReplaceWithText(window, s, u"");
  } else if (c == u'\r' || c >= 0x20) {
    ReplaceWithText(window, s, std::u16string_view(&c, 1));
  }
}

LRESULT RichEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = Init(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName) && create->lpszName[0])
        ReplaceWithText(window, s, create->lpszName);
      Select(s, 0, 0);
      return 0;
    }
    case WM_SETTEXT:
      Select(s, 0, -1);
      // The new text takes the format of the old first character, or the default if there was
      // none, since the selection starts at 0.
      ReplaceWithText(window, s, lparam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lparam)) : u"");
      Select(s, 0, 0);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Outward(s).size());
    case WM_GETTEXT: {
      if (wparam == 0 || !lparam) return 0;
      const std::u16string out = Outward(s);
      // `wparam` counts the terminator: with 3, the outward text "a\r\nb" gives "a\r" and a zero.
      const size_t n = std::min(out.size(), static_cast<size_t>(wparam - 1));
      auto* buffer = reinterpret_cast<WCHAR*>(lparam);
      std::copy_n(out.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_SETFONT: {
      LOGFONTW lf{};
      if (wparam && GetObjectW(reinterpret_cast<HGDIOBJ>(wparam), sizeof lf, &lf)) {
        CHARFORMATW cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_FACE | CFM_SIZE;
        // Pixels to twips at 96 per inch: a height of -12 becomes 180 twips, which is 9 points.
        cf.yHeight = std::abs(lf.lfHeight) * 1440 / 96;
        std::copy_n(lf.lfFaceName, LF_FACESIZE, cf.szFaceName);
        // Changes format 0, so text that was given a format of its own keeps it.
        SetFormat(window, s, SCF_DEFAULT, &cf);
      }
      return DefWindowProcW(window, message, wparam, lparam);
    }
    case EM_STREAMIN:
      return static_cast<LRESULT>(StreamIn(window, s, wparam, reinterpret_cast<EDITSTREAM*>(lparam)));
    case EM_EXSETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lparam);
      if (range) Select(s, range->cpMin, range->cpMax);
      InvalidateRect(window, nullptr, TRUE);
      return s->sel_end;
    }
    case EM_EXGETSEL:
      if (auto* range = reinterpret_cast<CHARRANGE*>(lparam)) *range = CHARRANGE{s->sel_start, s->sel_end};
      return 0;
    case EM_SETSEL:
      Select(s, static_cast<LONG>(wparam), static_cast<LONG>(lparam));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_GETSEL:
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(s->sel_start);
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(s->sel_end);
      // The return value holds 16 bits for each end; the pointers receive the full offsets.
      return MAKELONG(static_cast<WORD>(s->sel_start), static_cast<WORD>(s->sel_end));
    case EM_REPLACESEL:
      ReplaceWithText(window, s, lparam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lparam)) : u"");
      return 0;
    case EM_GETCHARFORMAT:
      return GetFormat(s, wparam, reinterpret_cast<void*>(lparam));
    case EM_SETCHARFORMAT:
      return SetFormat(window, s, wparam, reinterpret_cast<const void*>(lparam));
    case EM_HIDESELECTION:
      s->hide_selection = wparam != 0;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = s->background != kSystemBackground ? s->background : GetSysColor(COLOR_WINDOW);
      // Masked to 24 bits, so no colour a caller gives can be mistaken for kSystemBackground. The
      // old colour returned is the one that was seen, also when it was the system's.
      s->background = wparam ? kSystemBackground : static_cast<COLORREF>(lparam) & 0xFFFFFF;
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case EM_LINESCROLL:
      // `lparam` is the number of lines; the horizontal count in `wparam` is not used.
      Scroll(window, s, static_cast<int>(lparam));
      return TRUE;
    case EM_GETLINECOUNT:
      Layout(window, s);
      return static_cast<LRESULT>(std::max<size_t>(1, s->lines.size()));
    case EM_GETFIRSTVISIBLELINE:
      Layout(window, s);
      return s->first_line;
    case EM_EXLINEFROMCHAR: {
      Layout(window, s);
      const LONG at = static_cast<LONG>(lparam);
      for (size_t i = s->lines.size(); i-- > 0;)
        if (s->lines[i].start <= at) return static_cast<LRESULT>(i);
      return 0;
    }
    case WM_SIZE:
      // Dropped even when the width is the same, because the height decides the page size that
      // SyncBar tells the bar.
      s->layout_width = -1;
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_VSCROLL: {
      // The bar's arrows, its track and its thumb.
      Layout(window, s);
      const int page = LinesPerPage(window, *s);
      switch (LOWORD(wparam)) {
        case SB_LINEUP: Scroll(window, s, -1); break;
        case SB_LINEDOWN: Scroll(window, s, 1); break;
        case SB_PAGEUP: Scroll(window, s, -page); break;
        case SB_PAGEDOWN: Scroll(window, s, page); break;
        case SB_TOP: Scroll(window, s, -s->first_line); break;
        case SB_BOTTOM: Scroll(window, s, static_cast<int>(s->lines.size())); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: Scroll(window, s, static_cast<int>(HIWORD(wparam)) - s->first_line); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch is 120 and moves three lines, up when positive. Fractions are cut: 60 gives -1
      // and 30 gives nothing.
      Scroll(window, s, -3 * static_cast<SHORT>(HIWORD(static_cast<DWORD>(wparam))) / 120);
      return 0;
    case WM_KEYDOWN: {
      RECT client{};
      GetClientRect(window, &client);
      Layout(window, s);
      // One line less than a full page, so that a line of the old view stays in sight.
      const int page = s->lines.empty() ? 1 : std::max(1, static_cast<int>(client.bottom / std::max(1, s->lines[0].height)) - 1);
      switch (wparam) {
        case VK_UP: Scroll(window, s, -1); break;
        case VK_DOWN: Scroll(window, s, 1); break;
        case VK_PRIOR: Scroll(window, s, -page); break;
        case VK_NEXT: Scroll(window, s, page); break;
        case VK_HOME: if (GetKeyState(VK_CONTROL) < 0) Scroll(window, s, -s->first_line); break;
        case VK_END: if (GetKeyState(VK_CONTROL) < 0) Scroll(window, s, static_cast<int>(s->lines.size())); break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR:
      Type(window, s, static_cast<char16_t>(wparam));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would just make it flicker.
      return 1;
    case WM_PAINT:
      Paint(window, s);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// Has to run before a window of class RICHEDIT_CLASSW is made.
void RegisterRichEdit() { RegisterLayerClasses({{RICHEDIT_CLASSW, RichEditProc}}); }

}  // namespace pal::user
