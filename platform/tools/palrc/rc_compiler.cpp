// Resource script compiler: preprocessor, tokenizer, parser of the resource
// statements and writers of the Windows binary resource formats.
#include "rc_compiler.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "../../src/resources/resource_format.h"

namespace palrc {
namespace {

namespace fmt = pal::resources;

// Turns the text of a resource script into resources in their Windows binary layouts and packs
// them into one table. Compile first runs the Preprocessor, which follows includes, evaluates
// conditions and expands macros into one flat token list closed by an End token. The Parser then
// walks that list and builds the resource bodies with Bytes. Both read files through the caller's
// FileReader and record the resolved names in the list returned with the result. Script errors are
// thrown as CompileError by Fail and become the error text in Compile. BuildTable is a separate
// step that takes the parsed resources.
struct CompileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- text helpers ----

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The replacement character and a length of 1 are the fallback: a byte that starts no
    // sequence, or a sequence cut off by the end of the input, gives one U+FFFD, and decoding goes
    // on at the next byte.
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < in.size()) {
      // The lead byte gives the high bits and the following byte six more: C3 BC becomes (0x03 <<
      // 6) | 0x3C = 0xFC.
      cp = ((c & 0x1F) << 6) | (in[i + 1] & 0x3F);
      len = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < in.size()) {
      cp = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
      len = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < in.size()) {
      cp = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) | ((in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F);
      len = 4;
    }
    // Surrogate values and numbers above 0x10FFFF are not characters and must not reach the UTF-16
    // output.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // Code points from 0x10000 up need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
      // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// Changes ASCII letters and leaves other characters as they are. NameOrId stores resource names in
// this form, so that Same can compare them directly.
std::u16string Upper(std::u16string s) {
  for (auto& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

// Works without the locale. Keywords, constant names and header names are compared in this form.
std::string UpperAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// ---- byte writer ----

struct Bytes {
  std::vector<std::uint8_t> b;
  void U8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
  // The low byte comes first whatever the host's byte order: U16(0x1234) appends 34 12.
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // zero adds a terminating zero word. Counted strings and raw data pass false, since their
  // formats have no terminator.
  void Wide(std::u16string_view s, bool zero = true) {
    for (char16_t c : s) U16(c);
    if (zero) U16(0);
  }
  // Pads relative to the start of this buffer. A part built in a Bytes of its own therefore has to
  // be aligned where it is appended.
  void Align(size_t n) {
    while (b.size() % n) U8(0);
  }
  // Overwrites two bytes that already exist; used for lengths and flags that are known only after
  // later data is written.
  void Put16At(size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  }
  void Append(const std::vector<std::uint8_t>& o) { b.insert(b.end(), o.begin(), o.end()); }
};

// ---- built-in constants of the Windows headers a script includes ----

const std::map<std::string, std::uint32_t, std::less<>>& Constants() {
  // Keys are in upper case, and the parser converts a name before it looks it up, so scripts may
  // use any letter case. Macros are expanded before parsing, so a #define of the same name takes
  // precedence. An identifier listed here is read as a number where a resource name could stand.
  static const std::map<std::string, std::uint32_t, std::less<>> table = {
      {"WS_OVERLAPPED", 0}, {"WS_TILED", 0}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
      {"WS_CHILDWINDOW", 0x40000000}, {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000},
      {"WS_DISABLED", 0x08000000}, {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000},
      {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000},
      {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000},
      {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000}, {"WS_SIZEBOX", 0x00040000},
      {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000},
      {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
      {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
      {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_MDICHILD", 0x40},
      {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200},
      {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_RIGHT", 0x1000}, {"WS_EX_LEFT", 0}, {"WS_EX_RTLREADING", 0x2000},
      {"WS_EX_LEFTSCROLLBAR", 0x4000}, {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_STATICEDGE", 0x20000},
      {"WS_EX_APPWINDOW", 0x40000}, {"WS_EX_LAYERED", 0x80000}, {"WS_EX_NOINHERITLAYOUT", 0x100000},
      {"WS_EX_LAYOUTRTL", 0x400000}, {"WS_EX_COMPOSITED", 0x2000000}, {"WS_EX_NOACTIVATE", 0x8000000},
      {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8},
      {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
      {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
      {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
      {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
      {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
      {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", 0x9}, {"BS_PUSHBOX", 0xA}, {"BS_OWNERDRAW", 0xB},
      {"BS_SPLITBUTTON", 0xC}, {"BS_COMMANDLINK", 0xE}, {"BS_TYPEMASK", 0xF}, {"BS_LEFTTEXT", 0x20},
      {"BS_RIGHTBUTTON", 0x20}, {"BS_TEXT", 0}, {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100},
      {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
      {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
      {"ES_LEFT", 0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
      {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
      {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
      {"ES_NUMBER", 0x2000}, {"SS_LEFT", 0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3},
      {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7},
      {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9}, {"SS_USERITEM", 0xA}, {"SS_SIMPLE", 0xB},
      {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_OWNERDRAW", 0xD}, {"SS_BITMAP", 0xE}, {"SS_ENHMETAFILE", 0xF},
      {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_TYPEMASK", 0x1F},
      {"SS_REALSIZECONTROL", 0x40}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200},
      {"SS_RIGHTJUST", 0x400}, {"SS_REALSIZEIMAGE", 0x800}, {"SS_SUNKEN", 0x1000}, {"SS_EDITCONTROL", 0x2000},
      {"SS_ENDELLIPSIS", 0x4000}, {"SS_PATHELLIPSIS", 0x8000}, {"SS_WORDELLIPSIS", 0xC000},
      {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
      {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
      {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
      {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
      {"LBS_NODATA", 0x2000}, {"LBS_NOSEL", 0x4000}, {"LBS_STANDARD", 0xA00003}, {"CBS_SIMPLE", 0x1},
      {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
      {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100},
      {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800},
      {"CBS_UPPERCASE", 0x2000}, {"CBS_LOWERCASE", 0x4000}, {"SBS_HORZ", 0}, {"SBS_VERT", 1},
      {"UDS_WRAP", 0x1}, {"UDS_SETBUDDYINT", 0x2}, {"UDS_ALIGNRIGHT", 0x4}, {"UDS_ALIGNLEFT", 0x8},
      {"UDS_AUTOBUDDY", 0x10}, {"UDS_ARROWKEYS", 0x20}, {"UDS_HORZ", 0x40}, {"UDS_NOTHOUSANDS", 0x80},
      {"TBS_HORZ", 0}, {"TBS_AUTOTICKS", 0x1}, {"TBS_VERT", 0x2}, {"TBS_BOTH", 0x8}, {"TBS_NOTICKS", 0x10},
      {"LVS_ICON", 0}, {"LVS_REPORT", 0x1}, {"LVS_SMALLICON", 0x2}, {"LVS_LIST", 0x3}, {"LVS_SINGLESEL", 0x4},
      {"LVS_SHOWSELALWAYS", 0x8}, {"LVS_OWNERDRAWFIXED", 0x400}, {"LVS_NOCOLUMNHEADER", 0x4000}, {"LVS_NOSORTHEADER", 0x8000},
      {"TVS_HASBUTTONS", 0x1}, {"TVS_HASLINES", 0x2}, {"TVS_LINESATROOT", 0x4}, {"TVS_EDITLABELS", 0x8},
      {"TVS_DISABLEDRAGDROP", 0x10}, {"TVS_SHOWSELALWAYS", 0x20}, {"TVS_CHECKBOXES", 0x100},
      {"TVS_TRACKSELECT", 0x200}, {"TVS_SINGLEEXPAND", 0x400}, {"TVS_FULLROWSELECT", 0x1000}, {"TVS_NOSCROLL", 0x2000}, {"PBS_SMOOTH", 0x1},
      {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
      {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", 0xFFFFFFFF}, {"VS_VERSION_INFO", 1},
      {"VS_FF_DEBUG", 0x1}, {"VS_FF_PRERELEASE", 0x2}, {"VS_FF_PATCHED", 0x4}, {"VS_FF_PRIVATEBUILD", 0x8},
      {"VS_FF_INFOINFERRED", 0x10}, {"VS_FF_SPECIALBUILD", 0x20}, {"VS_FFI_FILEFLAGSMASK", 0x3F},
      {"VOS_UNKNOWN", 0}, {"VOS_NT", 0x40000}, {"VOS__WINDOWS32", 0x4}, {"VOS_NT_WINDOWS32", 0x40004},
      {"VFT_UNKNOWN", 0}, {"VFT_APP", 1}, {"VFT_DLL", 2}, {"VFT_DRV", 3}, {"VFT_FONT", 4},
      {"VFT2_UNKNOWN", 0}, {"VFT2_DRV_PRINTER", 1}, {"LANG_NEUTRAL", 0}, {"LANG_ENGLISH", 0x09},
      {"LANG_JAPANESE", 0x11}, {"LANG_GERMAN", 0x07}, {"LANG_FRENCH", 0x0C}, {"LANG_CHINESE", 0x04},
      {"LANG_KOREAN", 0x12}, {"LANG_SPANISH", 0x0A}, {"LANG_ITALIAN", 0x10}, {"SUBLANG_NEUTRAL", 0},
      {"SUBLANG_DEFAULT", 1}, {"SUBLANG_SYS_DEFAULT", 2}, {"SUBLANG_ENGLISH_US", 1}, {"SUBLANG_ENGLISH_UK", 2},
      {"SUBLANG_JAPANESE_JAPAN", 1}, {"SUBLANG_GERMAN", 1}, {"SUBLANG_FRENCH", 1},
  };
  return table;
}

// Windows headers that scripts include for the constants above.
bool IsSystemHeader(const std::string& name) {
  static const std::set<std::string> names = {"WINDOWS.H", "WINRES.H", "WINRESRC.H", "AFXRES.H", "COMMCTRL.H",
                                              "WINVER.H", "WINUSER.H", "DLGS.H", "WINNT.H", "NTVERP.H"};
  // For a name without a folder find_last_of gives npos, and npos + 1 is 0, so the whole name is
  // kept. sys/winres.h becomes WINRES.H.
  std::string base = name.substr(name.find_last_of("/\\") + 1);
  return names.count(UpperAscii(base)) != 0;
}

// ---- tokens ----

enum class Tok { Ident, Number, String, Punct, End };

// A default Token is an End token. Lexer::Next returns one when the text runs out, and
// Preprocessor::Run closes its list with one.
struct Token {
  Tok kind = Tok::End;
  std::string text;         // identifier, punctuation, or the narrow bytes of a string
  std::uint32_t value = 0;  // number
  bool is_long = false;     // number with an L suffix
  bool wide = false;        // L"..." string
  int line = 0;
};

// Reports a script error by throwing, so the parsing functions need no error result. Compile turns
// the exception into the message.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw CompileError("line " + std::to_string(line) + ": " + what);
}

// Splits one piece of text into tokens. It holds a view, so the text must outlive the lexer, while
// the tokens own copies. The starting line is passed in because callers hand over pieces from the
// middle of a file.
class Lexer {
 public:
  Lexer(std::string_view text, int line) : s_(text), line_(line) {}

  // Next raw token; comments and blanks skipped.
  Token Next() {
    // Loops because a comment may be followed by more blanks or by another comment.
    for (;;) {
      while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n' ||
                                  s_[pos_] == '\f' || s_[pos_] == '\v')) {
        if (s_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ + 1 < s_.size() && s_[pos_] == '/' && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      if (pos_ + 1 < s_.size() && s_[pos_] == '/' && s_[pos_ + 1] == '*') {
        size_t end = s_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) Fail(line_, "unterminated comment");
        // Line breaks inside the comment are counted too, or later errors would name too low a
        // line.
        line_ += static_cast<int>(std::count(s_.begin() + pos_, s_.begin() + end, '\n'));
        pos_ = end + 2;
        continue;
      }
      break;
    }
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    // Tested before identifiers, or the L would become a name of its own. String() returns a fresh
    // token, so wide is set after it.
    if ((c == 'L' || c == 'l') && pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
      ++pos_;
      t = String();
      t.wide = true;
      return t;
    }
    if (c == '"') return String();
    if (std::isdigit(static_cast<unsigned char>(c))) return Number();
    // A dot may continue an identifier, so an unquoted main.ico is one token.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t b = pos_;
      while (pos_ < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == '.'))
        ++pos_;
      t.kind = Tok::Ident;
      t.text = std::string(s_.substr(b, pos_ - b));
      return t;
    }
    // Punctuation is one character to a token. Operators such as && and == therefore arrive as two
    // tokens, which the #if evaluator pairs up again.
    t.kind = Tok::Punct;
    t.text = std::string(1, c);
    ++pos_;
    return t;
  }

 private:
  Token Number() {
    Token t;
    t.kind = Tok::Number;
    t.line = line_;
    std::uint64_t v = 0;
    if (s_[pos_] == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
      pos_ += 2;
      while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
        char d = s_[pos_++];
        // d | 0x20 turns a letter into lower case, so F and f both give 15.
        v = (v << 4) | static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
        // Masking after each digit keeps the low 32 bits: 0x1FFFFFFFF becomes 0xFFFFFFFF, and the
        // 64-bit accumulator cannot overflow.
        v &= 0xFFFFFFFFu;
      }
    } else {
      // A leading zero without x does not mean octal here: 010 is ten.
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        v = (v * 10 + static_cast<unsigned>(s_[pos_++] - '0')) & 0xFFFFFFFFu;
      }
    }
    while (pos_ < s_.size() && (s_[pos_] == 'L' || s_[pos_] == 'l' || s_[pos_] == 'U' || s_[pos_] == 'u')) {
      // L is remembered because data lists write such a number as four bytes instead of two. U is
      // accepted and has no effect.
      if (s_[pos_] == 'L' || s_[pos_] == 'l') t.is_long = true;
      ++pos_;
    }
    t.value = static_cast<std::uint32_t>(v);
    return t;
  }

  Token String() {
    Token t;
    t.kind = Tok::String;
    t.line = line_;
    ++pos_;  // opening quote
    for (;;) {
      // A string has to close on its own line. The error names the line on which it opened.
      if (pos_ >= s_.size() || s_[pos_] == '\n') Fail(t.line, "unterminated string");
      char c = s_[pos_++];
      if (c == '"') {
        if (pos_ < s_.size() && s_[pos_] == '"') {  // "" is a quote
          t.text.push_back('"');
          ++pos_;
          continue;
        }
        return t;
      }
      if (c != '\\' || pos_ >= s_.size()) {
        t.text.push_back(c);
        continue;
      }
      char e = s_[pos_++];
      switch (e) {
        case 'n': t.text.push_back('\n'); break;
        case 't': t.text.push_back('\t'); break;
        case 'r': t.text.push_back('\r'); break;
        case 'a': t.text.push_back('\a'); break;
        case 'b': t.text.push_back('\b'); break;
        case '\\': t.text.push_back('\\'); break;
        case '"': t.text.push_back('"'); break;
        case '\'': t.text.push_back('\''); break;
        case 'x': {
          unsigned v = 0;
          int n = 0;
          // Takes at most two hex digits, so \x414 is the character 41 followed by the digit 4.
          while (n < 2 && pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
            char d = s_[pos_++];
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
            ++n;
          }
          t.text.push_back(static_cast<char>(v));
          break;
        }
        default:
          // Octal escapes have up to three digits: \101 is 1 * 64 + 0 * 8 + 1 = 65, the letter A.
          // Larger values are cut to one byte.
          if (e >= '0' && e <= '7') {
            unsigned v = static_cast<unsigned>(e - '0');
            for (int n = 0; n < 2 && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '7'; ++n)
              v = v * 8 + static_cast<unsigned>(s_[pos_++] - '0');
            t.text.push_back(static_cast<char>(v & 0xFF));
          } else {
            // An unknown escape keeps its backslash, so \d stays as two characters.
            t.text.push_back('\\');
            t.text.push_back(e);
          }
      }
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_;
};

// ---- preprocessor ----

class Preprocessor {
 public:
  // Keeps a reference to the reader and a pointer to the file list, so both must outlive the
  // object.
  Preprocessor(const FileReader& read, std::vector<std::string>* files) : read_(read), files_(files) {}

  // The closing End token carries a line number, which lets the parser report errors at the end of
  // the input. The parser also relies on the list having at least this one element.
  std::vector<Token> Run(std::string_view text) {
    std::vector<Token> out;
    Process(text, /*defines_only=*/false, 0, &out);
    Token end;
    end.line = last_line_;
    out.push_back(end);
    return out;
  }

 private:
  // One entry per open #if. An #if inside skipped text is pushed with three false values, so its
  // #endif still pairs up and none of its branches can become active.
  struct Cond {
    bool active;     // this branch is being read
    bool taken;      // some branch of this #if was taken
    bool parent_on;  // the enclosing text is being read
  };

  // Handles one file and calls itself through Directive for includes. Ordinary lines gather in
  // pending and are turned into tokens when a directive comes or the file ends. With defines_only
  // the text is dropped, but directives still take effect.
  void Process(std::string_view text, bool defines_only, int depth, std::vector<Token>* out) {
    std::vector<Cond> conds;
    auto on = [&] { return conds.empty() || conds.back().active; };
    size_t pos = 0;
    int line = 1;
    std::string pending;  // ordinary text gathered between directives
    int pending_line = 1;
    // Has to run before a directive takes effect: a #define or #undef must not change how the
    // lines above it expand.
    auto flush = [&] {
      if (!pending.empty() && !defines_only) Tokenize(pending, pending_line, out);
      pending.clear();
    };
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view raw = text.substr(pos, end - pos);
      int this_line = line;
      pos = end + 1;
      ++line;
      size_t first = raw.find_first_not_of(" \t\r");
      if (first == std::string_view::npos || raw[first] != '#') {
        if (pending.empty()) pending_line = this_line;
        // A skipped line still leaves its line break behind.
        if (on()) pending.append(raw);
        pending.push_back('\n');
        continue;
      }
      std::string directive(raw.substr(first + 1));
      while (!directive.empty() && (directive.back() == '\\' || directive.back() == '\r')) {
        // A carriage return goes first, so that a continuation backslash is found in files with CR
        // LF line ends too.
        if (directive.back() == '\r') {
          directive.pop_back();
          continue;
        }
        directive.pop_back();
        if (pos >= text.size()) break;
        size_t e2 = text.find('\n', pos);
        if (e2 == std::string_view::npos) e2 = text.size();
        // The blank keeps the last word of one line and the first word of the next from running
        // together.
        directive += ' ';
        directive.append(text.substr(pos, e2 - pos));
        pos = e2 + 1;
        ++line;
        pending.push_back('\n');
      }
      flush();
      // Stands for the line of the directive itself, so the text after a one-line directive counts
      // from the line below it.
      pending.push_back('\n');
      pending_line = this_line;
      // on() is evaluated before the call, so a new #if learns the state of the text around it,
      // not its own.
      Directive(directive, this_line, defines_only, depth, &conds, on(), out);
    }
    flush();
    // conds is local to this call, so a condition must end in the file in which it began.
    if (!conds.empty()) Fail(line, "#if without #endif");
    last_line_ = std::max(last_line_, line);
  }

  void Directive(const std::string& d, int line, bool defines_only, int depth, std::vector<Cond>* conds, bool on,
                 std::vector<Token>* out) {
    size_t b = d.find_first_not_of(" \t");
    if (b == std::string::npos) return;
    // An opening parenthesis also ends the name, so #if(X) is read as if with the rest (X).
    size_t e = d.find_first_of(" \t(", b);
    std::string name = d.substr(b, e == std::string::npos ? std::string::npos : e - b);
    std::string rest = e == std::string::npos ? std::string() : d.substr(e);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
      bool parent = on;
      bool v = false;
      // In skipped text the condition is not evaluated, so an expression there that cannot be read
      // causes no error.
      if (parent) {
        if (name == "if")
          v = EvalCondition(rest, line);
        else
          v = (macros_.count(FirstWord(rest)) != 0) == (name == "ifdef");
      }
      conds->push_back({parent && v, parent && v, parent});
      return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
      if (conds->empty()) Fail(line, "#" + name + " without #if");
      Cond& c = conds->back();
      if (name == "endif") {
        conds->pop_back();
      } else if (name == "else") {
        // Becomes active only when no earlier branch was taken. Setting taken afterwards also
        // keeps a later #elif of the same #if inactive.
        c.active = c.parent_on && !c.taken;
        c.taken = true;
      } else {
        // The && chain stops early: once a branch has been taken, the expression is not evaluated
        // at all.
        bool v = c.parent_on && !c.taken && EvalCondition(rest, line);
        c.active = v;
        c.taken = c.taken || v;
      }
      return;
    }
    // The directives below change state or read files, so they are passed over in inactive text,
    // and an unknown name there is no error.
    if (!on) return;
    if (name == "define") {
      std::string word = FirstWord(rest);
      if (word.empty()) Fail(line, "#define without a name");
      size_t at = rest.find(word) + word.size();
      // Only a parenthesis directly behind the name marks such a macro; the name then stays
      // undefined, also for #ifdef. In #define A (1) the blank makes the parenthesis part of the
      // body.
      if (at < rest.size() && rest[at] == '(') return;  // function-like macros are not needed by scripts
      std::vector<Token> body;
      std::string body_text = rest.substr(at);
      Lexer lx(body_text, line);
      for (Token t = lx.Next(); t.kind != Tok::End; t = lx.Next()) body.push_back(t);
      // The body is stored unexpanded, so names in it take the meaning they have where the macro
      // is used. A later #define replaces the earlier one.
      macros_[word] = body;
    } else if (name == "undef") {
      macros_.erase(FirstWord(rest));
    } else if (name == "include") {
      size_t q1 = rest.find_first_of("\"<");
      if (q1 == std::string::npos) Fail(line, "#include without a file name");
      char close = rest[q1] == '"' ? '"' : '>';
      size_t q2 = rest.find(close, q1 + 1);
      if (q2 == std::string::npos) Fail(line, "#include without a closing " + std::string(1, close));
      std::string file = rest.substr(q1 + 1, q2 - q1 - 1);
      std::string resolved;
      std::optional<std::string> content = read_(file, &resolved);
      if (!content) {
        // A missing file in angle brackets is passed over; one in quotes only when its base name
        // is in the list of system headers.
        if (close == '>' || IsSystemHeader(file)) return;  // its constants are built in
        Fail(line, "cannot open include file \"" + file + "\"");
      }
      files_->push_back(resolved);
      // Counts includes over the whole run, while depth limits the nesting. A file that includes
      // itself is stopped by one of the two.
      if (++includes_ > kMaxIncludes) Fail(line, "too many #include files");
      if (depth >= 16) Fail(line, "#include nested too deeply");
      std::string lower = file;
      for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // From a header only the directives count, because its declarations are not resource
      // statements. The flag is handed down, so files that a header includes are read in the same
      // way, whatever their ending.
      bool header = lower.size() > 2 && (lower.ends_with(".h") || lower.ends_with(".hh") || lower.ends_with(".hpp"));
      Process(*content, defines_only || header, depth + 1, out);
    } else if (name == "pragma" || name == "error" || name == "line") {
      if (name == "error") Fail(line, "#error" + rest);
    } else {
      Fail(line, "unknown directive #" + name);
    }
  }

  // Returns an empty string when the text is blank or its first other character cannot belong to a
  // name.
  static std::string FirstWord(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = b;
    while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_')) ++e;
    return s.substr(b, e - b);
  }

  // #if: defined(X), numbers, macros, ! && || == != < > and parentheses.
  bool EvalCondition(const std::string& expr, int line) {
    std::vector<Token> toks;
    Lexer lx(expr, line);
    for (Token t = lx.Next(); t.kind != Tok::End; t = lx.Next()) {
      // defined is resolved on the raw tokens. After expansion the name behind it would already
      // have been replaced by the body of the macro.
      if (t.kind == Tok::Ident && t.text == "defined") {
        Token n = lx.Next();
        bool paren = n.kind == Tok::Punct && n.text == "(";
        if (paren) n = lx.Next();
        Token v;
        v.kind = Tok::Number;
        v.value = macros_.count(n.text) ? 1 : 0;
        toks.push_back(v);
        if (paren) lx.Next();
        continue;
      }
      toks.push_back(t);
    }
    std::vector<Token> expanded;
    for (auto& t : toks) Expand(t, &expanded, 0);
    size_t i = 0;
    // The four functions CondOr, CondAnd, CondCmp and CondPrimary go from the weakest binding to
    // the strongest and share i, which each moves past what it has read.
    std::int64_t v = CondOr(expanded, i);
    return v != 0;
  }

  std::int64_t CondPrimary(const std::vector<Token>& t, size_t& i) {
    if (i >= t.size()) return 0;
    if (++cond_depth_ > 256) Fail(t[i].line, "#if expression nested too deeply");
    // The destructor lowers the depth on each way out, so the limit measures nesting and not the
    // length of the expression.
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{cond_depth_};
    const Token& k = t[i++];
    if (k.kind == Tok::Number) return k.value;
    if (k.kind == Tok::Punct && k.text == "!") return !CondPrimary(t, i);
    if (k.kind == Tok::Punct && k.text == "-") return -CondPrimary(t, i);
    if (k.kind == Tok::Punct && k.text == "(") {
      std::int64_t v = CondOr(t, i);
      if (i < t.size() && t[i].text == ")") ++i;
      return v;
    }
    return 0;  // unknown names are 0, as in C
  }
  std::int64_t CondCmp(const std::vector<Token>& t, size_t& i) {
    std::int64_t v = CondPrimary(t, i);
    // Comparisons share one level and run from left to right: 3 > 2 == 1 is (3 > 2) == 1, which is
    // true. The condition on i + 1 requires something behind the operator.
    while (i + 1 < t.size() && t[i].kind == Tok::Punct) {
      std::string op = t[i].text;
      // The lexer delivers == and != as two tokens, so both are checked and skipped together.
      if ((op == "=" || op == "!") && t[i + 1].text == "=") {
        i += 2;
        std::int64_t r = CondPrimary(t, i);
        v = op == "=" ? v == r : v != r;
      } else if (op == "<" || op == ">") {
        bool eq = t[i + 1].text == "=";
        i += eq ? 2 : 1;
        std::int64_t r = CondPrimary(t, i);
        v = op == "<" ? (eq ? v <= r : v < r) : (eq ? v >= r : v > r);
      } else {
        break;
      }
    }
    return v;
  }
  std::int64_t CondAnd(const std::vector<Token>& t, size_t& i) {
    std::int64_t v = CondCmp(t, i);
    while (i + 1 < t.size() && t[i].text == "&" && t[i + 1].text == "&") {
      i += 2;
      // The right side is evaluated on a line of its own so that its tokens are consumed even when
      // v is already 0. Inside v && ... it could be skipped, and i would stay in the middle of the
      // expression.
      std::int64_t r = CondCmp(t, i);
      v = v && r;
    }
    return v;
  }
  std::int64_t CondOr(const std::vector<Token>& t, size_t& i) {
    std::int64_t v = CondAnd(t, i);
    while (i + 1 < t.size() && t[i].text == "|" && t[i + 1].text == "|") {
      i += 2;
      // Read in full for the same reason as in CondAnd.
      std::int64_t r = CondAnd(t, i);
      v = v || r;
    }
    return v;
  }

  void Tokenize(const std::string& text, int line, std::vector<Token>* out) {
    Lexer lx(text, line);
    for (Token t = lx.Next(); t.kind != Tok::End; t = lx.Next()) Expand(t, out, 0);
  }

  // Replaces a macro name by its body, recursively, and appends the rest unchanged. At depth 32 a
  // name is taken as it stands, so #define A A ends with a single token A.
  void Expand(const Token& t, std::vector<Token>* out, int depth) {
    if (t.kind == Tok::Ident && depth < 32) {
      auto it = macros_.find(t.text);
      if (it != macros_.end()) {
        // Works on a copy that gets the line of the use, so errors point at the script and not at
        // the #define.
        for (Token b : it->second) {
          b.line = t.line;
          Expand(b, out, depth + 1);
        }
        return;
      }
    }
    // The depth limit alone would not be enough: a macro that doubles at each level could still
    // produce billions of tokens.
    if (out->size() >= kMaxTokens) Fail(t.line, "script too large after expansion");
    out->push_back(t);
  }

  // Limits that keep a script from growing without end through includes
  // of itself or macros that expand to several others.
  static constexpr int kMaxIncludes = 256;
  // 1048576 tokens, checked in Expand before each append.
  static constexpr size_t kMaxTokens = 1u << 20;

  const FileReader& read_;
  std::vector<std::string>* files_;
  // Shared by the script and its includes, so a definition from a header holds for the lines after
  // the #include.
  std::map<std::string, std::vector<Token>> macros_;
  int last_line_ = 1;
  int includes_ = 0;
  int cond_depth_ = 0;
};

// ---- parser ----

constexpr std::uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_TABSTOP = 0x00010000,
                        WS_GROUP = 0x00020000, WS_BORDER = 0x00800000, WS_POPUP = 0x80000000,
                        WS_SYSMENU = 0x00080000, WS_CAPTION = 0x00C00000, DS_SETFONT = 0x40;

// Recursive descent over the token list with a single cursor, i_. Statement picks a function by
// keyword, and that function consumes its tokens and appends finished resources to out_. The list
// must end with an End token, which the access functions rely on.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const FileReader& read, std::vector<std::string>* files, std::uint16_t language)
      : t_(std::move(tokens)), read_(read), files_(files), language_(language) {}

  std::vector<Resource> Run() {
    while (!AtEnd()) Statement();
    // Comes after the last statement, because several STRINGTABLE blocks can fill the same bundle.
    FlushStrings();
    // Moves the result out, so a parser is good for one run.
    return std::move(out_);
  }

 private:
  // -- token access --
  const Token& Peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
  bool AtEnd() const { return Peek().kind == Tok::End; }
  // Does not move past the closing End token, so reading too far keeps giving End. The reference
  // stays valid, as t_ does not change during parsing.
  const Token& Take() {
    const Token& t = Peek();
    if (i_ < t_.size() - 1) ++i_;
    return t;
  }
  bool IsPunct(const char* p, size_t ahead = 0) const { return Peek(ahead).kind == Tok::Punct && Peek(ahead).text == p; }
  // w has to be given in upper case, since only the token is converted.
  bool IsWord(const char* w, size_t ahead = 0) const {
    return Peek(ahead).kind == Tok::Ident && UpperAscii(Peek(ahead).text) == w;
  }
  bool Accept(const char* p) {
    if (!IsPunct(p)) return false;
    Take();
    return true;
  }
  // The comma is optional, so values may also be separated by blanks. The next value must then not
  // begin with a sign: 10 -2 is read as the one number 8.
  void Comma() { Accept(","); }
  [[noreturn]] void Error(const std::string& what) const { Fail(Peek().line, what); }
  bool IsBegin() const { return IsPunct("{") || IsWord("BEGIN"); }
  bool IsEndOfBlock() const { return IsPunct("}") || IsWord("END"); }
  void Begin() {
    if (!IsBegin()) Error("expected BEGIN or {");
    Take();
  }
  // Consumes the closing word if it is there. Loops over a block test AtEnd as well, because on an
  // unclosed block this would return false for ever.
  bool End() {
    if (!IsEndOfBlock()) return false;
    Take();
    return true;
  }
  // Returns the bytes as written in the script. Whether the literal had an L is not passed on, and
  // callers convert the text to UTF-16 themselves.
  std::string StringToken() {
    if (Peek().kind != Tok::String) Error("expected a string");
    return Take().text;
  }
  // Consecutive string literals join as in C.
  std::string JoinedString() {
    std::string s = StringToken();
    while (Peek().kind == Tok::String) s += Take().text;
    return s;
  }

  // -- expressions --
  std::uint32_t Primary() {
    // Bounds the recursion through parentheses and signs, so a script cannot exhaust the stack.
    // Leave lowers the count again on each return.
    if (++depth_ > 256) Error("expression nested too deeply");
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth_};
    const Token& t = Peek();
    if (t.kind == Tok::Number) return Take().value;
    if (t.kind == Tok::Punct && t.text == "(") {
      Take();
      std::uint32_t v = Expr();
      if (!Accept(")")) Error("expected )");
      return v;
    }
    if (t.kind == Tok::Punct && t.text == "-") {
      Take();
      // Unsigned arithmetic wraps, so -1 becomes 0xFFFFFFFF and, cut to 16 bits on writing,
      // 0xFFFF.
      return 0u - Primary();
    }
    if (t.kind == Tok::Punct && t.text == "~") {
      Take();
      return ~Primary();
    }
    if (t.kind == Tok::Punct && t.text == "+") {
      Take();
      return Primary();
    }
    if (t.kind == Tok::Ident) {
      // Macros are already replaced at this point, so a name that is left has to be one of the
      // built-in constants.
      auto& c = Constants();
      auto it = c.find(UpperAscii(t.text));
      if (it != c.end()) {
        Take();
        return it->second;
      }
      Error("unknown name " + t.text);
    }
    Error("expected a number");
  }
  std::uint32_t Mul() {
    std::uint32_t v = Primary();
    while (IsPunct("*") || IsPunct("/")) {
      bool mul = Take().text == "*";
      std::uint32_t r = Primary();
      // Checked before the division, so the script gets an error with its line.
      if (!mul && r == 0) Error("division by zero");
      v = mul ? v * r : v / r;
    }
    return v;
  }
  // Parses sums; the overload with four arguments stores a finished resource.
  std::uint32_t Add() {
    std::uint32_t v = Mul();
    while (IsPunct("+") || IsPunct("-")) {
      bool add = Take().text == "+";
      std::uint32_t r = Mul();
      v = add ? v + r : v - r;
    }
    return v;
  }
  std::uint32_t And() {
    std::uint32_t v = Add();
    while (IsPunct("&")) {
      Take();
      v &= Add();
    }
    return v;
  }
  // The weakest level of an expression. Below it come &, then + and -, then * and /, all in 32-bit
  // unsigned arithmetic that wraps.
  std::uint32_t Expr() {
    std::uint32_t v = And();
    while (IsPunct("|")) {
      Take();
      v |= And();
    }
    return v;
  }
  // A style: terms joined by | where NOT removes bits from what came before,
  // starting from the statement's default style.
  std::uint32_t Style(std::uint32_t value) {
    // Terms are read with And() because Expr() would consume the | itself and then stop at the
    // word NOT. Starting from WS_CHILD | WS_VISIBLE = 0x50000000, "NOT WS_VISIBLE | WS_TABSTOP"
    // gives 0x40000000 and then 0x40010000.
    do {
      if (IsWord("NOT")) {
        Take();
        value &= ~And();
      } else {
        value |= And();
      }
    } while (Accept("|"));
    return value;
  }
  bool StartsExpression() const {
    const Token& t = Peek();
    if (t.kind == Tok::Number) return true;
    if (t.kind == Tok::Punct) return t.text == "(" || t.text == "-" || t.text == "~" || t.text == "+";
    return t.kind == Tok::Ident && (Constants().count(UpperAscii(t.text)) || UpperAscii(t.text) == "NOT");
  }

  // -- names --
  ResId NameOrId() {
    // An identifier that is a built-in constant counts as its number, so IDOK gives id 1. Other
    // identifiers and quoted strings become upper-case names, even a quoted "12".
    ResId r;
    if (Peek().kind == Tok::Ident && !Constants().count(UpperAscii(Peek().text))) {
      r.is_name = true;
      r.name = Upper(Utf8ToUtf16(Take().text));
    } else if (Peek().kind == Tok::String) {
      r.is_name = true;
      r.name = Upper(Utf8ToUtf16(Take().text));
    } else {
      r.id = static_cast<std::uint16_t>(Expr());
    }
    return r;
  }
  static ResId Id(std::uint16_t id) {
    ResId r;
    r.id = id;
    return r;
  }

  // Type, name and language together must be unique; the same name in another language is a
  // resource of its own. String bundles and the single images of icons and cursors are put into
  // out_ directly, without this check.
  void Add(ResId type, ResId name, std::uint16_t lang, std::vector<std::uint8_t> data) {
    for (auto& r : out_) {
      if (Same(r.type, type) && Same(r.name, name) && r.language == lang) {
        Fail(Peek().line, "duplicate resource");
      }
    }
    out_.push_back({std::move(type), std::move(name), lang, std::move(data)});
  }
  // Names are already in upper case when they get here, so a plain comparison is enough.
  static bool Same(const ResId& a, const ResId& b) {
    return a.is_name == b.is_name && (a.is_name ? a.name == b.name : a.id == b.id);
  }

  // Reads the file named by the string token at hand.
  std::vector<std::uint8_t> ReadFile(int* line) {
    *line = Peek().line;
    std::string name = StringToken();
    std::string resolved;
    std::optional<std::string> content = read_(name, &resolved);
    if (!content) Fail(*line, "cannot open file \"" + name + "\"");
    // Data files go into the same list as includes, so the dependency file also covers bitmaps,
    // icons and raw data.
    files_->push_back(resolved);
    return std::vector<std::uint8_t>(content->begin(), content->end());
  }

  // Optional statements after a resource header: LANGUAGE, CHARACTERISTICS, VERSION.
  std::uint16_t CommonOptions(std::uint16_t lang) {
    // The options may come in any order. The last LANGUAGE counts and affects this resource alone,
    // as language_ is not changed. The other options are read and dropped.
    for (;;) {
      if (IsWord("LANGUAGE")) {
        Take();
        lang = LanguagePair();
      } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
        Take();
        Expr();
      } else if (IsWord("DISCARDABLE") || IsWord("PRELOAD") || IsWord("LOADONCALL") || IsWord("MOVEABLE") ||
                 IsWord("FIXED") || IsWord("PURE") || IsWord("IMPURE") || IsWord("SHARED") ||
                 IsWord("NONSHARED")) {
        Take();
      } else {
        return lang;
      }
    }
  }
  std::uint16_t LanguagePair() {
    std::uint32_t primary = Expr();
    Comma();
    std::uint32_t sub = Expr();
    // The sublanguage sits above the ten bits of the primary language: 0x09 with sublanguage 1
    // gives (1 << 10) | 9 = 0x0409.
    return static_cast<std::uint16_t>((sub << 10) | (primary & 0x3FF));
  }

  // -- statements --
  void Statement() {
    // As a statement of its own, LANGUAGE sets the default for the resources that follow; those
    // already stored keep theirs.
    if (IsWord("LANGUAGE")) {
      Take();
      language_ = LanguagePair();
      return;
    }
    if (IsWord("STRINGTABLE")) {
      Take();
      StringTable();
      return;
    }
    // The other statements begin with the name of the resource, followed by its type.
    ResId name = NameOrId();
    if (Peek().kind != Tok::Ident && Peek().kind != Tok::Number && Peek().kind != Tok::String)
      Error("expected a resource type");
    if (Peek().kind == Tok::Ident) {
      std::string kw = UpperAscii(Peek().text);
      if (kw == "DIALOGEX" || kw == "DIALOG") {
        Take();
        Dialog(name);
        return;
      }
      if (kw == "MENU") {
        Take();
        Menu(name);
        return;
      }
      if (kw == "BITMAP") {
        Take();
        // The options stand between the keyword and the file name, so they are read before the
        // file.
        std::uint16_t lang = CommonOptions(language_);
        int line = 0;
        std::vector<std::uint8_t> file = ReadFile(&line);
        // A file header of 14 bytes plus the smallest bitmap info header of 12. The size is tested
        // first, so the two letters are there to read.
        if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') Fail(line, "not a bitmap file");
        file.erase(file.begin(), file.begin() + 14);  // the DIB without the file header
        Add(Id(fmt::kRtBitmap), name, lang, std::move(file));
        return;
      }
      if (kw == "ICON") {
        Take();
        Icon(name, CommonOptions(language_));
        return;
      }
      if (kw == "CURSOR") {
        Take();
        Cursor(name, CommonOptions(language_));
        return;
      }
      if (kw == "VERSIONINFO") {
        Take();
        VersionInfo(name);
        return;
      }
      if (kw == "RCDATA") {
        Take();
        UserData(name, Id(fmt::kRtRcData));
        return;
      }
      // Types that the resource language names by keyword: HTML pages,
      // manifests, and the class library's dialog initialisation data.
      static const std::pair<const char*, std::uint16_t> kNamedTypes[] = {
          {"HTML", 23}, {"MANIFEST", 24}, {"DLGINIT", 240}};
      for (auto& [word, id] : kNamedTypes) {
        if (kw == word) {
          Take();
          UserData(name, Id(id));
          return;
        }
      }
      // Refused by name; otherwise they would fall through to UserData and be stored as a custom
      // type with raw content.
      if (kw == "ACCELERATORS" || kw == "MENUEX" || kw == "FONT" || kw == "MESSAGETABLE" ||
          kw == "DLGINCLUDE" || kw == "TEXTINCLUDE") {
        Error("resource type " + kw + " is not supported");
      }
    }
    // The type is a number or a name of the script's own: 1 WAVE "a.wav" stores the file under the
    // type name WAVE.
    UserData(name, NameOrId());
  }

  // The content is either one file or a list of strings and numbers between BEGIN and END.
  void UserData(const ResId& name, const ResId& type) {
    std::uint16_t lang = CommonOptions(language_);
    if (Peek().kind == Tok::String) {
      int line = 0;
      Add(type, name, lang, ReadFile(&line));
      return;
    }
    Begin();
    Bytes b;
    while (!End()) {
      if (AtEnd()) Error("missing END");
      if (Peek().kind == Tok::String) {
        const Token& s = Take();
        // Neither form gets a terminator: a wide string is written as UTF-16 units, a narrow one
        // with its bytes unchanged. A script that needs a final zero writes it into the string.
        if (s.wide)
          b.Wide(Utf8ToUtf16(s.text), false);
        else
          b.b.insert(b.b.end(), s.text.begin(), s.text.end());
      } else {
        // Has to be read before Expr() consumes the token. The suffix of the first token decides
        // the width: 1 gives 01 00, and 1L gives 01 00 00 00.
        bool is_long = Peek().is_long;
        std::uint32_t v = Expr();
        if (is_long)
          b.U32(v);
        else
          b.U16(v);
      }
      Comma();
    }
    Add(type, name, lang, std::move(b.b));
  }

  // Strings gather in bundles of 16 per language: bundle id = string id / 16 + 1.
  void StringTable() {
    std::uint16_t lang = CommonOptions(language_);
    Begin();
    while (!End()) {
      if (AtEnd()) Error("missing END");
      // String ids take 20 bits: LoadString finds string n in bundle
      // n / 16 + 1, whose id must fit a resource id.
      const std::uint32_t id = Expr();
      // The highest bundle id is 65535, so the highest string id is 65534 * 16 + 15 = 1048559.
      if (id / 16 + 1 > 0xFFFF) Error("string id " + std::to_string(id) + " out of range");
      Comma();
      std::u16string text = Utf8ToUtf16(JoinedString());
      // String 100 goes into bundle 100 / 16 + 1 = 7 at position 100 % 16 = 4. Tables of the same
      // language share their bundles.
      auto& bundle = strings_[{lang, static_cast<std::uint16_t>(id / 16 + 1)}];
      if (bundle.size() < 16) bundle.resize(16);
      // The optional tells an unused position from one holding an empty string, so a second
      // definition is found in that case too.
      if (bundle[id % 16].has_value()) Error("duplicate string id " + std::to_string(id));
      bundle[id % 16] = text;
    }
  }
  // A bundle is 16 strings, each a count of UTF-16 units followed by the text. An unused position
  // is a count of zero, which keeps later strings at their place. The map fixes the output order
  // by language, then bundle.
  void FlushStrings() {
    for (auto& [key, bundle] : strings_) {
      Bytes b;
      for (auto& s : bundle) {
        std::u16string text = s.value_or(u"");
        b.U16(static_cast<unsigned>(text.size()));
        b.Wide(text, false);
      }
      out_.push_back({Id(fmt::kRtString), Id(key.second), key.first, std::move(b.b)});
    }
  }

  // Writes a name as a zero-terminated string and an id as the word FFFF followed by the number.
  // An empty name is a single zero word, which stands for no text.
  static void SzOrOrd(Bytes& b, const ResId& r) {
    if (r.is_name) {
      b.Wide(r.name);
    } else {
      b.U16(0xFFFF);
      b.U16(r.id);
    }
  }

  // A dialog template in the extended form (DLGTEMPLATEEX), for DIALOG too.
  void Dialog(const ResId& name) {
    // Coordinates may be negative. They wrap in the unsigned expression and come out right when
    // cut to 16 bits on writing.
    std::int32_t x = static_cast<std::int32_t>(Expr());
    Comma();
    std::int32_t y = static_cast<std::int32_t>(Expr());
    Comma();
    std::int32_t cx = static_cast<std::int32_t>(Expr());
    Comma();
    std::int32_t cy = static_cast<std::int32_t>(Expr());
    std::uint32_t help_id = 0;
    if (Accept(",")) help_id = Expr();
    std::uint16_t lang = language_;
    // The style for a dialog without a STYLE statement. STYLE starts from 0 and so replaces this
    // default instead of adding to it.
    std::uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    std::uint32_t ex_style = 0;
    bool has_caption = false, has_font = false;
    std::u16string caption, face;
    // Weight, italic and character set follow the face name and can be left out from the right.
    // These are the values used then.
    std::uint32_t point_size = 0, weight = 0, italic = 0, charset = 1;
    ResId menu, klass;
    bool has_menu = false, has_class = false;
    for (;;) {
      if (IsWord("STYLE")) {
        Take();
        style = Style(0);
      } else if (IsWord("EXSTYLE")) {
        Take();
        ex_style = Style(0);
      } else if (IsWord("CAPTION")) {
        Take();
        caption = Utf8ToUtf16(JoinedString());
        has_caption = true;
      } else if (IsWord("FONT")) {
        Take();
        point_size = Expr();
        Comma();
        face = Utf8ToUtf16(StringToken());
        if (Accept(",")) {
          weight = Expr();
          if (Accept(",")) {
            italic = Expr();
            if (Accept(",")) charset = Expr();
          }
        }
        has_font = true;
      } else if (IsWord("MENU")) {
        Take();
        menu = NameOrId();
        has_menu = true;
      } else if (IsWord("CLASS")) {
        Take();
        klass = NameOrId();
        has_class = true;
      } else if (IsWord("LANGUAGE")) {
        Take();
        lang = LanguagePair();
      } else if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
        Take();
        Expr();
      } else if (IsWord("DISCARDABLE") || IsWord("PRELOAD") || IsWord("MOVEABLE") || IsWord("PURE") ||
                 IsWord("LOADONCALL")) {
        Take();
      } else {
        break;
      }
    }
    // Done after the loop, so the two bits hold even when STYLE comes after CAPTION or FONT and
    // replaces the style.
    if (has_caption) style |= WS_CAPTION;
    if (has_font) style |= DS_SETFONT;

    // The controls are parsed before the header is written, because the header contains their
    // number.
    std::vector<Bytes> items;
    Begin();
    while (!End()) {
      if (AtEnd()) Error("missing END");
      items.push_back(Control());
    }

    Bytes b;
    // The words 1 and FFFF mark the extended form of the template; a reader tells the two forms
    // apart by them.
    b.U16(1);
    b.U16(0xFFFF);
    b.U32(help_id);
    b.U32(ex_style);
    b.U32(style);
    b.U16(static_cast<unsigned>(items.size()));
    b.U16(static_cast<std::uint16_t>(x));
    b.U16(static_cast<std::uint16_t>(y));
    b.U16(static_cast<std::uint16_t>(cx));
    b.U16(static_cast<std::uint16_t>(cy));
    // A missing menu or class still takes up one zero word, as the fields that follow have no
    // fixed offset.
    if (has_menu)
      SzOrOrd(b, menu);
    else
      b.U16(0);
    if (has_class)
      SzOrOrd(b, klass);
    else
      b.U16(0);
    b.Wide(caption);
    // The style bit decides, not has_font: readers expect the font fields whenever DS_SETFONT is
    // set, and a STYLE with DS_SHELLFONT (0x48) sets it as well.
    if (style & DS_SETFONT) {
      b.U16(point_size);
      b.U16(weight);
      b.U8(italic);
      b.U8(charset);
      b.Wide(face);
    }
    for (auto& item : items) {
      // Items must start at a multiple of four from the start of the template. An item's own
      // length is not rounded, so the padding is added here.
      b.Align(4);
      b.Append(item.b);
    }
    Add(Id(fmt::kRtDialog), name, lang, std::move(b.b));
  }

  // One row for each control keyword. The atoms are 0x80 button, 0x81 edit, 0x82 static, 0x83 list
  // box, 0x84 scroll bar and 0x85 combo box.
  struct ControlKind {
    const char* word;
    std::uint16_t klass;  // predefined class atom
    std::uint32_t style;  // besides WS_CHILD | WS_VISIBLE
    bool has_text;
  };

  // Reads one control and returns its item for the template. CONTROL names text, id, class and
  // style before the position. The keyword forms take class and default style from the table and
  // may add style, extended style and help id after the size.
  Bytes Control() {
    static const ControlKind kinds[] = {
        {"LTEXT", 0x82, 0x0 | WS_GROUP, true},
        {"RTEXT", 0x82, 0x2 | WS_GROUP, true},
        {"CTEXT", 0x82, 0x1 | WS_GROUP, true},
        {"PUSHBUTTON", 0x80, 0x0 | WS_TABSTOP, true},
        {"DEFPUSHBUTTON", 0x80, 0x1 | WS_TABSTOP, true},
        {"CHECKBOX", 0x80, 0x2 | WS_TABSTOP, true},
        {"AUTOCHECKBOX", 0x80, 0x3 | WS_TABSTOP, true},
        {"RADIOBUTTON", 0x80, 0x4, true},
        {"STATE3", 0x80, 0x5 | WS_TABSTOP, true},
        {"AUTO3STATE", 0x80, 0x6 | WS_TABSTOP, true},
        {"GROUPBOX", 0x80, 0x7, true},
        {"AUTORADIOBUTTON", 0x80, 0x9, true},
        {"PUSHBOX", 0x80, 0xA | WS_TABSTOP, true},
        {"EDITTEXT", 0x81, 0x0 | WS_BORDER | WS_TABSTOP, false},
        {"COMBOBOX", 0x85, 0x1 | WS_TABSTOP, false},
        {"LISTBOX", 0x83, 0x1 | WS_BORDER, false},
        {"SCROLLBAR", 0x84, 0x0, false},
        {"ICON", 0x82, 0x3, true},
    };
    std::uint32_t help_id = 0, ex_style = 0, style = WS_CHILD | WS_VISIBLE;
    std::uint32_t id = 0;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    ResId klass, text;
    text.is_name = true;  // empty text
    if (IsWord("CONTROL")) {
      Take();
      text = ControlText();
      Comma();
      id = Expr();
      Comma();
      klass = ControlClass();
      Comma();
      // Starts from child and visible, so the script has to write NOT WS_VISIBLE to get a hidden
      // control.
      style = Style(style);
      Comma();
      x = static_cast<std::int32_t>(Expr());
      Comma();
      y = static_cast<std::int32_t>(Expr());
      Comma();
      cx = static_cast<std::int32_t>(Expr());
      Comma();
      cy = static_cast<std::int32_t>(Expr());
      if (Accept(",")) {
        ex_style = Style(0);
        if (Accept(",")) help_id = Expr();
      }
    } else {
      const ControlKind* kind = nullptr;
      for (auto& k : kinds)
        if (IsWord(k.word)) kind = &k;
      if (!kind) Error("unknown control statement " + Peek().text);
      bool icon = std::strcmp(kind->word, "ICON") == 0;
      Take();
      klass = Id(kind->klass);
      style |= kind->style;
      if (kind->has_text) {
        text = ControlText();
        Comma();
      }
      id = Expr();
      Comma();
      x = static_cast<std::int32_t>(Expr());
      Comma();
      y = static_cast<std::int32_t>(Expr());
      // An ICON may end after its position, and its size is then 0 by 0. When no comma follows the
      // position, the optional style part cannot follow either.
      bool sized = !icon;
      if (icon && Accept(",")) sized = true;
      else if (!icon) Comma();
      if (sized) {
        cx = static_cast<std::int32_t>(Expr());
        Comma();
        cy = static_cast<std::int32_t>(Expr());
      }
      if (Accept(",")) {
        // A combo box has one kind (simple, drop-down or drop list): a kind the
        // script names replaces the default simple one instead of adding to it.
        const bool combo = kind->klass == 0x85;
        // The simple kind is 1, drop-down 2 and drop list 3. If the default 1 stayed in, a script
        // asking for 2 would get 1 | 2 = 3, a drop list.
        const std::uint32_t default_kind = combo ? (style & 0x3u) : 0;
        style = Style(style & ~default_kind);
        // The script gave a style without a kind, such as WS_VSCROLL alone, so the default comes
        // back.
        if (combo && (style & 0x3u) == 0) style |= default_kind;
        if (Accept(",")) {
          ex_style = Style(0);
          if (Accept(",")) help_id = Expr();
        }
      }
    }
    Bytes b;
    // Extended items begin with the help id and the extended style, ahead of the style.
    b.U32(help_id);
    b.U32(ex_style);
    b.U32(style);
    b.U16(static_cast<std::uint16_t>(x));
    b.U16(static_cast<std::uint16_t>(y));
    b.U16(static_cast<std::uint16_t>(cx));
    b.U16(static_cast<std::uint16_t>(cy));
    // Ids take 32 bits here, so IDC_STATIC stays 0xFFFFFFFF.
    b.U32(id);
    SzOrOrd(b, klass);
    SzOrOrd(b, text);
    b.U16(0);  // no creation data
    return b;
  }

  // A control's text: a string, or the name or id of an image resource.
  ResId ControlText() {
    ResId r;
    if (Peek().kind == Tok::String) {
      r.is_name = true;
      r.name = Utf8ToUtf16(JoinedString());  // texts keep their case
      return r;
    }
    // For controls that show an image: a number gives an id, a bare word a resource name in upper
    // case.
    return NameOrId();
  }

  ResId ControlClass() {
    static const std::pair<const char*, std::uint16_t> atoms[] = {
        {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    std::string word;
    if (Peek().kind == Tok::String || Peek().kind == Tok::Ident) word = Peek().text;
    else
      Error("expected a control class");
    Take();
    for (auto& [n, atom] : atoms)
      if (UpperAscii(word) == n) return Id(atom);
    // A class without an atom is written by name and keeps its case, such as SysListView32.
    ResId r;
    r.is_name = true;
    r.name = Utf8ToUtf16(word);
    return r;
  }

  // A menu template: a header of two zero words, then the items; the last
  // item of each level carries MF_END.
  void Menu(const ResId& name) {
    std::uint16_t lang = CommonOptions(language_);
    Bytes b;
    b.U16(0);
    b.U16(0);
    MenuItems(b, 0);
    Add(Id(fmt::kRtMenu), name, lang, std::move(b.b));
  }
  // Writes one level of a menu and calls itself for a popup, whose items follow directly behind
  // the popup's text.
  void MenuItems(Bytes& b, int depth) {
    if (depth > 16) Error("menu nested too deeply");
    Begin();
    // Offset of the flags of the latest item on this level; SIZE_MAX means that there is none yet.
    // An offset stays valid when the buffer grows, which a pointer would not.
    size_t last_flags = SIZE_MAX;
    while (!End()) {
      if (AtEnd()) Error("missing END");
      bool popup = IsWord("POPUP");
      if (!popup && !IsWord("MENUITEM")) Error("expected MENUITEM or POPUP");
      Take();
      std::uint16_t flags = popup ? 0x10 : 0;
      std::u16string text;
      std::uint16_t id = 0;
      // A separator is an item with flags 0, id 0 and an empty text.
      if (!popup && IsWord("SEPARATOR")) {
        Take();
      } else {
        text = Utf8ToUtf16(StringToken());
        if (!popup) {
          Comma();
          id = static_cast<std::uint16_t>(Expr());
        }
        // Options may be separated by commas or blanks. A word that is no option, such as the next
        // MENUITEM or END, ends the loop without being consumed.
        while (Accept(",") || Peek().kind == Tok::Ident) {
          std::string opt = UpperAscii(Peek().text);
          if (opt == "CHECKED") flags |= 0x8;
          else if (opt == "GRAYED") flags |= 0x1;
          else if (opt == "INACTIVE") flags |= 0x2;
          else if (opt == "MENUBARBREAK") flags |= 0x20;
          else if (opt == "MENUBREAK") flags |= 0x40;
          else if (opt == "HELP") flags |= 0x4000;
          else break;
          Take();
        }
      }
      last_flags = b.b.size();
      b.U16(flags);
      // Popups have no id word; their text follows the flags directly.
      if (!popup) b.U16(id);
      b.Wide(text);
      // The nested call has a last_flags of its own, so the end mark of the outer level goes to
      // the popup and not to its last child.
      if (popup) MenuItems(b, depth + 1);
    }
    // A level without items has nothing to carry the end mark, and a reader would run on into the
    // data behind it.
    if (last_flags == SIZE_MAX) Error("empty menu");
    unsigned flags = b.b[last_flags] | (b.b[last_flags + 1] << 8);
    b.Put16At(last_flags, flags | 0x80);
  }

  // An icon file becomes one RT_ICON per image and an RT_GROUP_ICON directory.
  void Icon(const ResId& name, std::uint16_t lang) {
    int line = 0;
    std::vector<std::uint8_t> ico = ReadFile(&line);
    // Both readers are little-endian and do not check the range; the size tests below have to come
    // before the reads they protect.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(ico[at] | ico[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    // The second word is the kind of file: 1 for icons, 2 for cursors.
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) Fail(line, "not an icon file");
    unsigned count = u16(4);
    // The header takes 6 bytes and each directory entry 16, so the entry for image i begins at 6 +
    // 16 * i.
    if (count == 0 || ico.size() < 6 + 16 * static_cast<size_t>(count)) Fail(line, "damaged icon file");
    Bytes group;
    group.U16(0);
    group.U16(1);
    group.U16(count);
    for (unsigned i = 0; i < count; ++i) {
      size_t e = 6 + 16 * i;
      std::uint32_t size = u32(e + 8), offset = u32(e + 12);
      // The limit is tested by subtraction, since a 32-bit sum of offset and size could wrap
      // around and pass.
      if (offset > ico.size() || size > ico.size() - offset) Fail(line, "damaged icon file");
      // The counter runs over the whole script and is shared with cursors, so two icon files do
      // not give the same id to different images.
      std::uint16_t id = next_icon_id_++;
      out_.push_back({Id(fmt::kRtIcon), Id(id), lang,
                      std::vector<std::uint8_t>(ico.begin() + offset, ico.begin() + offset + size)});
      // An entry in the file has 16 bytes and one in the group 14: the first 12 are the same, and
      // the 4-byte file offset gives way to the 2-byte resource id.
      group.b.insert(group.b.end(), ico.begin() + e, ico.begin() + e + 12);  // width .. bytes in resource
      group.U16(id);
    }
    Add(Id(fmt::kRtGroupIcon), name, lang, std::move(group.b));
  }

  // A cursor file becomes one RT_CURSOR per image (its hot spot, then the
  // image) and an RT_GROUP_CURSOR directory, as the resource compiler of
  // Windows lays them out.
  void Cursor(const ResId& name, std::uint16_t lang) {
    int line = 0;
    std::vector<std::uint8_t> cur = ReadFile(&line);
    auto u16 = [&](size_t at) { return static_cast<unsigned>(cur[at] | cur[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    if (cur.size() < 6 || u16(0) != 0 || u16(2) != 2) Fail(line, "not a cursor file");
    unsigned count = u16(4);
    if (count == 0 || cur.size() < 6 + 16 * static_cast<size_t>(count)) Fail(line, "damaged cursor file");
    Bytes group;
    group.U16(0);
    group.U16(2);
    group.U16(count);
    for (unsigned i = 0; i < count; ++i) {
      size_t e = 6 + 16 * i;
      std::uint32_t size = u32(e + 8), offset = u32(e + 12);
      // At least 40 bytes, the size of a bitmap info header, so reading the depth at offset 14
      // below stays inside the image.
      if (offset > cur.size() || size > cur.size() - offset || size < 40) Fail(line, "damaged cursor file");
      // The colour depth is the image's own: the file's entry holds the hot
      // spot where an icon's holds planes and depth.
      static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
      // A PNG image has no bitmap header and is entered with 32 bits. For the others the depth is
      // the word at offset 14 of the header.
      unsigned bits = std::equal(std::begin(kPng), std::end(kPng), cur.begin() + offset) ? 32 : u16(offset + 14);
      Bytes image;
      // The words at offsets 4 and 6 of the entry are the hot spot. They go in front of the image,
      // which makes the resource 4 bytes longer than the image, hence size + 4 below.
      image.U16(u16(e + 4));
      image.U16(u16(e + 6));
      image.b.insert(image.b.end(), cur.begin() + offset, cur.begin() + offset + size);
      std::uint16_t id = next_icon_id_++;
      out_.push_back({Id(fmt::kRtCursor), Id(id), lang, std::move(image.b)});
      // A width or height of 256 does not fit the byte in the file and is stored there as 0.
      unsigned width = cur[e] ? cur[e] : 256, height = cur[e + 1] ? cur[e + 1] : 256;
      group.U16(width);
      // The height is doubled, since the bitmap holds the picture and its mask one above the
      // other: a 32 by 32 cursor is entered as 32 by 64.
      group.U16(height * 2);
      group.U16(1);
      group.U16(bits);
      // The 32-bit size goes out as low word, then high word.
      group.U16((size + 4) & 0xFFFF);
      group.U16((size + 4) >> 16);
      group.U16(id);
    }
    Add(Id(fmt::kRtGroupCursor), name, lang, std::move(group.b));
  }

  // -- VERSIONINFO --
  struct VNode {
    std::u16string key;
    Bytes value;
    // Counted in UTF-16 units when type is 1 (text) and in bytes when it is 0 (binary).
    unsigned value_length = 0;
    unsigned type = 1;
    std::vector<VNode> children;
  };
  static void WriteNode(Bytes& b, const VNode& n) {
    // Aligned before start is taken, so the padding between two blocks is not counted in the
    // length of either. The tree goes into a single buffer, because alignment is measured from its
    // start.
    b.Align(4);
    size_t start = b.b.size();
    b.U16(0);
    b.U16(n.value_length);
    b.U16(n.type);
    b.Wide(n.key);
    b.Align(4);
    b.Append(n.value.b);
    for (auto& c : n.children) WriteNode(b, c);
    // The length covers the key, the value and the children, so it can be filled in only after
    // they are written.
    b.Put16At(start, static_cast<unsigned>(b.b.size() - start));
  }
  void VersionInfo(const ResId& name) {
    // The fixed part has 13 words. The first two are its signature and structure version; the
    // statements below fill others, and the rest stay 0.
    std::uint32_t fixed[13] = {0xFEEF04BD, 0x00010000};
    // Reads up to four numbers, and missing ones count as 0. 1,2,3,4 gives the words 0x00010002
    // and 0x00030004.
    auto version = [&](int at) {
      std::uint32_t v[4] = {};
      for (int k = 0; k < 4; ++k) {
        v[k] = Expr();
        if (!Accept(",")) break;
      }
      fixed[at] = (v[0] << 16) | (v[1] & 0xFFFF);
      fixed[at + 1] = (v[2] << 16) | (v[3] & 0xFFFF);
    };
    std::uint16_t lang = language_;
    for (;;) {
      // The index is a position in fixed: a version takes two words, 2 and 3 for the file and 4
      // and 5 for the product.
      if (IsWord("FILEVERSION")) Take(), version(2);
      else if (IsWord("PRODUCTVERSION")) Take(), version(4);
      else if (IsWord("FILEFLAGSMASK")) Take(), fixed[6] = Expr();
      else if (IsWord("FILEFLAGS")) Take(), fixed[7] = Expr();
      else if (IsWord("FILEOS")) Take(), fixed[8] = Expr();
      else if (IsWord("FILETYPE")) Take(), fixed[9] = Expr();
      else if (IsWord("FILESUBTYPE")) Take(), fixed[10] = Expr();
      else if (IsWord("LANGUAGE")) Take(), lang = LanguagePair();
      else break;
    }
    VNode root;
    root.key = u"VS_VERSION_INFO";
    root.type = 0;
    for (std::uint32_t f : fixed) root.value.U32(f);
    // 13 words of 4 bytes.
    root.value_length = 52;
    VersionBlock(&root, 0);
    Bytes b;
    WriteNode(b, root);
    Add(Id(fmt::kRtVersion), name, lang, std::move(b.b));
  }
  // Reads the entries between BEGIN and END into parent. A BLOCK becomes a child that is filled by
  // a nested call; a VALUE becomes a child without children.
  void VersionBlock(VNode* parent, int depth) {
    if (depth > 8) Error("version blocks nested too deeply");
    Begin();
    while (!End()) {
      if (AtEnd()) Error("missing END");
      if (IsWord("BLOCK")) {
        Take();
        VNode n;
        n.key = Utf8ToUtf16(StringToken());
        VersionBlock(&n, depth + 1);
        parent->children.push_back(std::move(n));
      } else if (IsWord("VALUE")) {
        Take();
        VNode n;
        n.key = Utf8ToUtf16(StringToken());
        // Holds unless a number appears, so a VALUE without any data becomes an empty text.
        bool text = true;
        std::u16string s;
        while (Accept(",")) {
          if (Peek().kind == Tok::String) {
            s += Utf8ToUtf16(JoinedString());
          } else {
            text = false;
            // Numbers follow the rule of raw data, two bytes or four with L. VALUE "Translation",
            // 0x409, 1200 gives the bytes 09 04 B0 04 and a length of 4.
            bool is_long = Peek().is_long;
            std::uint32_t v = Expr();
            if (is_long)
              n.value.U32(v);
            else
              n.value.U16(v);
          }
        }
        if (text) {
          n.value.Wide(s);
          // The terminating zero is part of the count, so "1.0" has the length 4.
          n.value_length = static_cast<unsigned>(s.size() + 1);
          n.type = 1;
        } else {
          n.value_length = static_cast<unsigned>(n.value.b.size());
          n.type = 0;
        }
        parent->children.push_back(std::move(n));
      } else {
        Error("expected BLOCK or VALUE");
      }
    }
  }

  std::vector<Token> t_;
  // Index of the token at hand; it stays at the last element once the end is reached.
  size_t i_ = 0;
  int depth_ = 0;
  const FileReader& read_;
  std::vector<std::string>* files_;
  std::uint16_t language_;
  // The next free image id, used by icons and cursors alike.
  std::uint16_t next_icon_id_ = 1;
  std::vector<Resource> out_;
  // Key: language and bundle id. Value: the 16 positions of the bundle, sized on first use.
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::optional<std::u16string>>> strings_;
};

}  // namespace

// ok becomes true only after the parser has finished. On an error the result has the message and
// the files read up to that point, but no resources. default_language holds until the script sets
// one.
CompileResult Compile(std::string_view script, const FileReader& read, std::uint16_t default_language) {
  CompileResult r;
  try {
    Preprocessor pp(read, &r.files);
    std::vector<Token> tokens = pp.Run(script);
    Parser parser(std::move(tokens), read, &r.files, default_language);
    r.resources = parser.Run();
    r.ok = true;
  } catch (const CompileError& e) {
    r.error = e.what();
  } catch (const std::exception& e) {
    // Catches failures that are not script errors, such as running out of memory, so that they
    // reach the caller as a message too.
    r.error = std::string("internal error: ") + e.what();
  }
  return r;
}

// Lays out a magic, the total size, the number of resources, one fixed-size entry for each, and
// then names and data. Offsets in the table count from its first byte.
std::vector<std::uint8_t> BuildTable(const std::vector<Resource>& resources) {
  Bytes b;
  b.b.insert(b.b.end(), fmt::kTableMagic, fmt::kTableMagic + 8);
  b.U32(0);  // total size, patched below
  b.U32(static_cast<std::uint32_t>(resources.size()));
  size_t entries = b.b.size();
  // The entries are reserved as zeros first, so names and data can be appended behind them while
  // each entry is filled in.
  b.b.resize(entries + fmt::kEntrySize * resources.size());
  // Indexes into the vector on every write, since appending data may move its memory.
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  // Gives an id as it is. A name is appended to the table, and the result is its offset with
  // kNameFlag set, which is how a reader tells the two apart.
  auto id_or_name = [&](const ResId& r) -> std::uint32_t {
    if (!r.is_name) return r.id;
    b.Align(2);
    std::uint32_t at = static_cast<std::uint32_t>(b.b.size());
    b.Wide(r.name);
    return fmt::kNameFlag | at;
  };
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    size_t e = entries + fmt::kEntrySize * i;
    // An entry is six words: type, name, language, data offset, data size and a zero.
    put32(e, id_or_name(r.type));
    put32(e + 4, id_or_name(r.name));
    put32(e + 8, r.language);
    // Has to come after the names, which are appended too and would move the position. It puts the
    // data at a multiple of 8.
    b.Align(8);
    put32(e + 12, static_cast<std::uint32_t>(b.b.size()));
    put32(e + 16, static_cast<std::uint32_t>(r.data.size()));
    put32(e + 20, 0);
    b.Append(r.data);
  }
  // The final padding is counted in the total size at offset 8.
  b.Align(8);
  put32(8, static_cast<std::uint32_t>(b.b.size()));
  return b.b;
}

}  // namespace palrc
