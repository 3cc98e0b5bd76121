// The rich-text reader of the rich-edit control: groups with their
// character formats, the font and colour tables, paragraphs, \u and \'
// escapes, and destinations that are not shown (skipped whole). The reader
// walks the bytes it was given once and never looks beyond them.
#include "rich_text.h"

#include <algorithm>
#include <cstring>

#include "pal/codepage.h"
#include "pal/strings.h"

namespace pal::user {
namespace {

// Turns rich-text or plain bytes into runs of UTF-16 text that share one character format.
// ReadRichText picks the path by the opening bytes; Reader then steps through the input with a
// stack of group states, a copy pushed at each brace so that formats and destinations end with
// their group. Text bytes wait in one buffer until Flush decodes them under the current charset,
// so code that changes the format or group has to flush first. Append joins neighbouring runs of
// equal format.
enum class Destination { Text, Skip, FontTable, ColorTable };

struct FontEntry {
  int number = 0;
  std::u16string face;
  // -1 means no charset was given: CodePageOfCharset then falls back to the document's code page,
  // and UseFont leaves the format's charset alone.
  int charset = -1;
};

struct Color {
  bool automatic = true;
  COLORREF value = 0;
};

struct GroupState {
  CharFormat format;
  Destination destination = Destination::Text;
  int skip_count = 1;  // \uc: fallback characters after each \u
};

// Deeper groups than this share the state of the deepest one kept.
constexpr size_t kMaxDepth = 256;

// The fallback serves charsets outside the table, including the -1 of a font entry that named
// none.
UINT CodePageOfCharset(int charset, UINT fallback) {
  switch (charset) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return fallback;
  }
}

// Needs whole characters: a double-byte character split over two calls would decode wrongly, which
// is why callers collect bytes first. The first conversion call measures, the second fills.
std::u16string Decode(std::string_view bytes, UINT code_page) {
  if (bytes.empty()) return {};
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n > 0) {
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
  }
  // A code page the layer cannot convert: the bytes as Latin-1.
  std::u16string out;
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Answers -1 for a byte that is not a hex digit, so the caller can reject the escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The match is exact and case-sensitive. A field's instruction is on the list but its result is
// not, so the result is read as ordinary text.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "info",      "stylesheet", "pict",        "header",     "headerl",     "headerr",  "headerf",
      "footer",    "footerl",    "footerr",     "footerf",    "footnote",    "object",   "fldinst",
      "themedata", "datastore",  "latentstyles", "listtable", "listoverridetable", "rsidtbl",
      "generator", "xmlnstbl",   "mmathPr",     "pgdsctbl",   "colorschememapping", "filetbl",
      "revtbl",    "annotation", "atnid",       "atnauthor",  "private",     "bkmkstart", "bkmkend"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

class Reader {
 public:
  Reader(std::string_view bytes, const CharFormat& base) : in_(bytes), base_(base) {}

  // Works once per Reader, since the runs are moved out. The last Flush delivers text left waiting
  // when input ends without its closing brace. After a proper close the stack is empty, but so is
  // the buffer, and Flush returns before it looks at the stack.
  std::vector<TextRun> Read() {
    // The outermost group's opening brace is the first byte.
    GroupState top;
    top.format = base_;
    stack_.push_back(top);
    size_t i = 1;
    while (i < in_.size() && !done_) i = Step(i);
    Flush();
    return std::move(runs_);
  }

 private:
  GroupState& Current() { return stack_.back(); }

  size_t Step(size_t i) {
    const char c = in_[i];
    switch (c) {
      case '{':
        // Waiting text belongs to the enclosing group and has to be decoded before the state
        // changes.
        Flush();
        fallback_left_ = 0;
        if (stack_.size() < kMaxDepth) {
          stack_.push_back(stack_.back());
        } else {
          // Counts braces opened beyond the limit so that the same number of closing braces is
          // absorbed before a kept state is popped. Without it the outer groups would close too
          // early.
          ++overflow_;
        }
        return i + 1;
      case '}':
        Flush();
        fallback_left_ = 0;
        if (overflow_ > 0) {
          --overflow_;
        } else {
          EndGroup();
        }
        return i + 1;
      case '\\':
        return Control(i);
      // Raw line breaks in the source are only layout; paragraphs come from control words or an
      // escaped line break.
      case '\r':
      case '\n':
        return i + 1;
      default:
        Byte(c);
        return i + 1;
    }
  }

  void EndGroup() {
    const bool font_table = Current().destination == Destination::FontTable;
    // An entry may lack its final semicolon; the end of the group completes it.
    if (font_table) EndFontEntry();
    stack_.pop_back();
    // Text starts in the document's default font.
    if (font_table && !stack_.empty() && Current().destination == Destination::Text && have_default_font_)
      UseFont(default_font_);
    // The outermost group closed: the document ends here.
    if (stack_.empty()) done_ = true;
  }

  // A control word or symbol at `i`; answers where reading goes on. A cut
  // escape ends the reading.
  size_t Control(size_t i) {
    if (i + 1 >= in_.size()) {
      done_ = true;
      return in_.size();
    }
    const char c = in_[i + 1];
    if (IsLetter(c)) {
      // A word takes at most 32 letters; letters after that are read as text.
      size_t j = i + 1;
      while (j < in_.size() && IsLetter(in_[j]) && j - (i + 1) < 32) ++j;
      const std::string_view word = in_.substr(i + 1, j - (i + 1));
      bool has_value = false;
      bool negative = false;
      long long value = 0;
      // The minus sign belongs to the word only when a digit follows; otherwise it stays in the
      // text.
      if (j < in_.size() && in_[j] == '-' && j + 1 < in_.size() && IsDigit(in_[j + 1])) {
        negative = true;
        ++j;
      }
      size_t digits = 0;
      while (j < in_.size() && IsDigit(in_[j])) {
        // Ten digits are kept and the rest are consumed but ignored, so the sum cannot overflow:
        // 12345678901 reads as 1234567890. The clamp below then makes the value fit an int.
        if (digits < 10) value = value * 10 + (in_[j] - '0');
        ++digits;
        ++j;
      }
      has_value = digits > 0;
      if (negative) value = -value;
      value = std::clamp<long long>(value, -2147483647LL, 2147483647LL);
      // One space merely ends the word and is swallowed; a second one is text.
      if (j < in_.size() && in_[j] == ' ') ++j;
      Word(word, has_value, static_cast<int>(value));
      return j;
    }
    switch (c) {
      case '\'': {
        if (i + 3 >= in_.size()) {
          done_ = true;
          return in_.size();
        }
        const int high = HexValue(in_[i + 2]);
        const int low = HexValue(in_[i + 3]);
        // With bad digits only the backslash and quote are dropped, and reading resumes at the two
        // characters after them.
        if (high < 0 || low < 0) return i + 2;
        Byte(static_cast<char>(high * 16 + low));
        return i + 4;
      }
      case '\\':
      case '{':
      case '}':
        Byte(c);
        return i + 2;
      case '~':
        Char(0x00A0);
        return i + 2;
      case '_':
        Char(0x2011);
        return i + 2;
      case '*':
        // Skips the rest of the group whatever word follows, even one Word would know. Inner
        // groups inherit the state, and the closing brace restores the outer one.
        Current().destination = Destination::Skip;
        return i + 2;
      case '\r':
      case '\n':
        Char(u'\r');
        return i + 2;
      default:
        // \- (optional hyphen), \| and the rest: nothing shown.
        return i + 2;
    }
  }

  void Word(std::string_view word, bool has_value, int value) {
    GroupState& g = Current();
    // Words in a skipped group must not touch formats, tables or the code page.
    if (g.destination == Destination::Skip) return;
    if (IsSkippedDestination(word)) {
      Flush();
      g.destination = Destination::Skip;
      return;
    }
    if (word == "fonttbl") {
      Flush();
      g.destination = Destination::FontTable;
      return;
    }
    if (word == "colortbl") {
      Flush();
      g.destination = Destination::ColorTable;
      colors_.clear();
      pending_color_ = Color{};
      return;
    }
    if (g.destination == Destination::FontTable) {
      if (word == "f" && has_value) {
        // A new \f also closes an entry that is still open.
        EndFontEntry();
        entry_ = FontEntry{value, {}, -1};
        entry_open_ = true;
      } else if (word == "fcharset" && has_value) {
        entry_.charset = value;
      }
      return;
    }
    if (g.destination == Destination::ColorTable) {
      // COLORREF keeps red in the low byte, then green, then blue. Each branch clears its own byte
      // and sets it, so the parts may come in any order: red 255, green 128, blue 0 gives
      // 0x0080FF.
      const BYTE part = static_cast<BYTE>(std::clamp(value, 0, 255));
      if (word == "red") {
        pending_color_.automatic = false;
        pending_color_.value = (pending_color_.value & 0xFFFF00) | part;
      } else if (word == "green") {
        pending_color_.automatic = false;
        pending_color_.value = (pending_color_.value & 0xFF00FF) | (static_cast<DWORD>(part) << 8);
      } else if (word == "blue") {
        pending_color_.automatic = false;
        pending_color_.value = (pending_color_.value & 0x00FFFF) | (static_cast<DWORD>(part) << 16);
      }
      return;
    }
    // Document text.
    if (word == "ansicpg" && has_value && value > 0) {
      Flush();
      code_page_ = static_cast<UINT>(value);
    } else if (word == "deff" && has_value) {
      default_font_ = value;
      have_default_font_ = true;
    } else if (word == "par" || word == "sect" || word == "page") {
      Char(u'\r');
    } else if (word == "line") {
      Char(u'\v');
    } else if (word == "tab") {
      Char(u'\t');
    } else if (word == "emdash") {
      Char(0x2014);
    } else if (word == "endash") {
      Char(0x2013);
    } else if (word == "bullet") {
      Char(0x2022);
    } else if (word == "lquote") {
      Char(0x2018);
    } else if (word == "rquote") {
      Char(0x2019);
    } else if (word == "ldblquote") {
      Char(0x201C);
    } else if (word == "rdblquote") {
      Char(0x201D);
    } else if (word == "u" && has_value) {
      Char(static_cast<char16_t>(value < 0 ? value + 65536 : value));
      // Set after Char so that the next skip_count bytes, the substitute for older readers, are
      // dropped by Byte.
      fallback_left_ = g.skip_count;
    } else if (word == "uc" && has_value) {
      g.skip_count = std::clamp(value, 0, 16);
    } else if (word == "b") {
      // A bare word or a nonzero value switches the effect on, and \b0 switches it off.
      Effect(CFE_BOLD, !has_value || value != 0);
    } else if (word == "i") {
      Effect(CFE_ITALIC, !has_value || value != 0);
    } else if (word == "ul") {
      Effect(CFE_UNDERLINE, !has_value || value != 0);
    } else if (word == "ulnone") {
      Effect(CFE_UNDERLINE, false);
    } else if (word == "strike") {
      Effect(CFE_STRIKEOUT, !has_value || value != 0);
    } else if (word == "plain") {
      Flush();
      // Back to the caller's format first, then the document's default font over it.
      g.format = base_;
      if (have_default_font_) UseFont(default_font_);
    } else if (word == "f" && has_value) {
      Flush();
      UseFont(value);
    } else if (word == "fs" && has_value && value > 0) {
      Flush();
      // The value is in half-points: \fs24 is 12 points, or 240 twips. The cap keeps the result at
      // 32760 or less.
      g.format.twips = std::min(value, 3276) * 10;
    } else if (word == "cf" && has_value) {
      Flush();
      // Index 0 always means the automatic colour, whatever the table holds there. An index
      // outside the table leaves the format as it was.
      if (value == 0 || static_cast<size_t>(value) >= colors_.size() || value < 0) {
        if (value == 0) g.format.effects |= CFE_AUTOCOLOR;
      } else if (colors_[static_cast<size_t>(value)].automatic) {
        g.format.effects |= CFE_AUTOCOLOR;
      } else {
        g.format.effects &= ~CFE_AUTOCOLOR;
        g.format.color = colors_[static_cast<size_t>(value)].value;
      }
    }
    // Any other word changes nothing shown.
  }

  void Effect(DWORD bit, bool on) {
    Flush();
    CharFormat& f = Current().format;
    f.effects = on ? (f.effects | bit) : (f.effects & ~bit);
  }

  // The first entry with the number wins, and an unknown number changes nothing. Since the charset
  // may change, and with it the decoding, waiting text must be flushed before the call.
  void UseFont(int number) {
    for (const FontEntry& e : fonts_) {
      if (e.number != number) continue;
      CharFormat& f = Current().format;
      if (!e.face.empty()) f.face = e.face;
      if (e.charset >= 0) f.charset = static_cast<BYTE>(e.charset);
      return;
    }
  }

  // Reached from a semicolon, the next \f or the end of the group; entry_open_ makes repeated
  // calls harmless. The name is decoded only now because \fcharset may follow \f. The face is
  // trimmed and cut to leave room for a terminator within LF_FACESIZE.
  void EndFontEntry() {
    if (!entry_open_) return;
    std::u16string face = Decode(entry_name_, CodePageOfCharset(entry_.charset, code_page_));
    while (!face.empty() && face.back() == u' ') face.pop_back();
    while (!face.empty() && face.front() == u' ') face.erase(face.begin());
    if (face.size() > LF_FACESIZE - 1) face.resize(LF_FACESIZE - 1);
    entry_.face = std::move(face);
    fonts_.push_back(entry_);
    entry_open_ = false;
    entry_name_.clear();
  }

  // A byte of text (or of a table entry) in the current destination.
  void Byte(char c) {
    GroupState& g = Current();
    switch (g.destination) {
      case Destination::Skip:
        return;
      case Destination::FontTable:
        if (!entry_open_) return;
        if (c == ';') {
          EndFontEntry();
        } else {
          entry_name_.push_back(c);
        }
        return;
      case Destination::ColorTable:
        if (c == ';') {
          // Each semicolon stores one colour, even an empty one, so a table starting with a
          // semicolon gets an automatic colour at index 0.
          colors_.push_back(pending_color_);
          pending_color_ = Color{};
        }
        return;
      case Destination::Text:
        if (fallback_left_ > 0) {
          --fallback_left_;
          return;
        }
        bytes_.push_back(c);
        return;
    }
  }

  // A character of text, after what is waiting to be decoded.
  void Char(char16_t c) {
    if (Current().destination != Destination::Text) return;
    // Earlier bytes have to come out first, or the character would land ahead of them.
    Flush();
    Append(std::u16string(1, c));
  }

  void Flush() {
    if (bytes_.empty()) return;
    const std::u16string text = Decode(bytes_, CodePageOfCharset(Current().format.charset, code_page_));
    bytes_.clear();
    Append(text);
  }

  void Append(const std::u16string& text) {
    if (text.empty()) return;
    const CharFormat& f = Current().format;
    if (!runs_.empty() && runs_.back().format == f) {
      runs_.back().text += text;
    } else {
      runs_.push_back(TextRun{text, f});
    }
  }

  // A view, not a copy: the caller's bytes must outlive the Reader.
  std::string_view in_;
  CharFormat base_;
  std::vector<GroupState> stack_;
  size_t overflow_ = 0;
  bool done_ = false;
  UINT code_page_ = 1252;
  int default_font_ = 0;
  // Until \deff is seen, default_font_ is meaningless and no default is applied.
  bool have_default_font_ = false;
  std::vector<FontEntry> fonts_;
  FontEntry entry_;
  bool entry_open_ = false;
  std::string entry_name_;
  std::vector<Color> colors_;
  Color pending_color_;
  int fallback_left_ = 0;
  std::string bytes_;
  std::vector<TextRun> runs_;
};

}  // namespace

// Input shorter than five bytes simply compares unequal. A match also guarantees the opening brace
// that Reader steps over.
bool IsRichText(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

std::vector<TextRun> ReadRichText(std::string_view bytes, const CharFormat& base) {
  if (!IsRichText(bytes)) return ReadPlainText(bytes, base);
  return Reader(bytes, base).Read();
}

// A UTF-8 or little-endian UTF-16 byte order mark selects the decoding and is dropped; without one
// the system's ANSI code page applies.
std::vector<TextRun> ReadPlainText(std::string_view bytes, const CharFormat& base) {
  std::u16string text;
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
    text = ToUtf16(bytes.substr(3));
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // An odd last byte is ignored, as it makes no full unit.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  } else {
    text = Decode(bytes, GetACP());
  }
  std::u16string out;
  out.reserve(text.size());
  // Each kind of line end becomes one \r, the same paragraph mark the rich-text path produces:
  // "a\r\nb\nc" gives "a\rb\rc".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out.push_back(u'\r');
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      out.push_back(u'\r');
    } else {
      out.push_back(text[i]);
    }
  }
  // Empty text gives no runs at all, not one empty run.
  if (out.empty()) return {};
  return {TextRun{std::move(out), base}};
}

}  // namespace pal::user
