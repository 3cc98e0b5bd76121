// The page-script reader.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <utility>

#include "pal/errors.h"
#include "host_session.h"
#include "pal/printhost.h"

namespace pal::printcore {
namespace {

// Turns the text of a page script into ScriptCommand values one line at a time, stopping at the
// first line that breaks a rule. A ScriptLines source supplies the lines, Split cuts each into
// words, Arguments checks and converts them, and Reader::Read checks the nesting before the
// command goes to the sink. A path is the exception: its lines gather in one command that goes out
// at endpath. Commands ahead of a bad line have already reached the sink by the time the error is
// found. ReadPageScript passes them straight on, while ParsePageScript collects them through the
// same Reader.
constexpr LONG kMaxCoordinate = 1 << 20;
// Counts decoded bytes, so the hex word of an escape may be up to 131072 digits long.
constexpr size_t kMaxEscapeBytes = 1 << 16;

// The two vectors run in parallel and must grow together. The flag keeps a string apart from a
// bare word with the same letters, so "12" in quotes is refused where a number is due.
struct Tokens {
  std::vector<std::string> words;
  std::vector<bool> quoted;
};

// Splits a line into words and quoted strings; false on an open quote or a
// bad escape.
bool Split(std::string_view line, Tokens* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // The carriage return counts as a blank, so lines ending in CR LF split like those ending in
    // LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment starts only where a word could start: a # inside a word or a string is an ordinary
    // character.
    if (c == '#') break;
    if (c == '"') {
      std::string s;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            *error = "bad escape in a string";
            return false;
          }
          d = line[i++];
        }
        s.push_back(d);
      }
      if (!closed) {
        *error = "string without its closing quote";
        return false;
      }
      // An empty string still makes a word. Whether it is acceptable is left to Arguments:
      // document and text take it, pattern and image do not.
      out->words.push_back(std::move(s));
      out->quoted.push_back(true);
      continue;
    }
    // This character is no blank, quote or #, so the word has at least one character and the outer
    // loop moves on. A quote ends the word too: text 1 2"hi" gives four words.
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') ++i;
    out->words.emplace_back(line.substr(start, i - start));
    out->quoted.push_back(false);
  }
  return true;
}

// Accepts a decimal number that fills the whole word, from -1048576 to 1048576. "12x" fails
// because parsing stops before the end, and a value too big for LONG fails by its error code. The
// success test must come first, since *value is not written when parsing fails and the caller's
// variable is uninitialised.
bool Number(const std::string& word, LONG* value) {
  const char* end = word.data() + word.size();
  auto r = std::from_chars(word.data(), end, *value);
  return r.ec == std::errc() && r.ptr == end && *value >= -kMaxCoordinate && *value <= kMaxCoordinate;
}

// Takes exactly six hex digits with red in the highest byte: FF8000 becomes 0xFF8000. That is the
// reverse byte order of the 0x00BBGGRR colour that HostSession::PixelOf takes.
bool Colour(const std::string& word, LONG* value) {
  if (word.size() != 6) return false;
  unsigned v = 0;
  auto r = std::from_chars(word.data(), word.data() + 6, v, 16);
  if (r.ec != std::errc() || r.ptr != word.data() + 6) return false;
  *value = static_cast<LONG>(v);
  return true;
}

// Built on the first call. The keys are views of string literals, so they stay valid. The path
// steps (move, to, bezier, close, endpath) are left out on purpose of lookup: outside a path they
// are unknown commands.
const std::map<std::string_view, Op>& Ops() {
  static const std::map<std::string_view, Op> ops = {
      {"document", Op::Document}, {"page", Op::Page},       {"endpage", Op::EndPage},
      {"enddocument", Op::EndDocument}, {"abort", Op::Abort}, {"reset", Op::Reset},
      {"color", Op::Color},       {"pattern", Op::Pattern}, {"font", Op::Font},
      {"text", Op::Text},         {"rect", Op::Rect},       {"line", Op::Line},
      {"width", Op::Width},       {"path", Op::Path},       {"image", Op::Image},
      {"gradient", Op::Gradient}, {"clip", Op::Clip},       {"escape", Op::Escape},
  };
  return ops;
}

// Holds only what Fail needs to say where an error is. Use a new Reader for each script, because
// at_end_ is not cleared once set.
class Reader {
 public:
  // Hands each command to `sink` as soon as it is whole (a path at its
  // endpath); a sink that answers false stops the reading.
  bool Read(ScriptLines& lines, const CommandSink& sink, std::string* message) {
    int number = 0;
    ScriptCommand path;
    // Null outside a path, otherwise the address of `path`; it decides how the next line is
    // understood.
    ScriptCommand* open_path = nullptr;
    bool in_document = false, in_page = false;
    // One set of tokens for all lines, so that its storage is made once.
    Tokens t;
    std::string_view line;
    while (lines.Next(&line)) {
      ++number;
      // Set before the line is split, so that every message about it names the right line. Blank
      // and comment lines are counted as well.
      line_ = number;
      t.words.clear();
      t.quoted.clear();
      std::string error;
      if (!Split(line, &t, &error)) return Fail(message, error);
      if (t.words.empty()) continue;
      const std::string& word = t.words[0];
      if (t.quoted[0]) return Fail(message, "a line starts with a command, not a string");
      // While a path is open each line must be a path step, so a page or drawing command here is
      // an error rather than an implied endpath.
      if (open_path) {
        if (!PathStepOf(t, open_path, message)) return false;
        if (word == "endpath") {
          if (open_path->steps.empty()) return Fail(message, "path without figures");
          open_path = nullptr;
          // The sink may move the contents out, since the next path command assigns the whole
          // object anew. When a sink answers false, no message or last error is set here;
          // reporting that is up to the sink.
          if (!sink(path)) return false;
        }
        continue;
      }
      auto op = Ops().find(word);
      if (op == Ops().end()) return Fail(message, "unknown command \"" + word + "\"");
      ScriptCommand c;
      c.op = op->second;
      c.line = number;
      // Arguments are checked before nesting, so a malformed line in the wrong place is reported
      // for its arguments.
      if (!Arguments(t, &c, message)) return false;
      // Document and page boundaries must nest.
      switch (c.op) {
        case Op::Document:
          if (in_document) return Fail(message, "document inside a document");
          in_document = true;
          break;
        case Op::Page:
          if (!in_document || in_page) return Fail(message, "page outside a document or inside a page");
          in_page = true;
          break;
        case Op::EndPage:
          if (!in_page) return Fail(message, "endpage without a page");
          in_page = false;
          break;
        case Op::EndDocument:
          if (!in_document || in_page) return Fail(message, "enddocument outside a document or inside a page");
          in_document = false;
          break;
        // Unlike enddocument, abort is allowed on an open page and closes both page and document.
        case Op::Abort:
          if (!in_document) return Fail(message, "abort outside a document");
          in_document = in_page = false;
          break;
        // Allowed between pages and also outside a document.
        case Op::Reset:
          if (in_page) return Fail(message, "reset inside a page");
          break;
        case Op::Text: case Op::Rect: case Op::Line: case Op::Path: case Op::Image: case Op::Gradient:
          if (!in_page) return Fail(message, word + " outside a page");
          break;
        case Op::Escape:
          if (!in_document) return Fail(message, "escape outside a document");
          break;
        // Color, pattern, font, width and clip may stand anywhere, even before the document.
        default:
          break;
      }
      // The path waits for its steps and keeps the line number of its path command, not that of
      // endpath.
      if (c.op == Op::Path) {
        path = std::move(c);
        open_path = &path;
      } else if (!sink(c)) {
        return false;
      }
    }
    // Next answers false both at the end and on a read error, so this test must come before the
    // script is taken as complete.
    if (lines.failed()) return Fail(message, "the script could not be read");
    // From here on Fail says "end of script" instead of a line number.
    at_end_ = true;
    if (open_path) return Fail(message, "path without endpath");
    // A page can be open only inside a document, so this also catches a missing endpage.
    if (in_document) return Fail(message, "document without enddocument");
    return true;
  }

 private:
  // Always answers false, so that callers can return its result directly. `message` may be null;
  // the last error is set either way.
  bool Fail(std::string* message, const std::string& what) {
    if (message) *message = (at_end_ ? std::string("end of script") : "line " + std::to_string(line_)) + ": " + what;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }

  // Reads `count` numbers from word `from` on.
  bool Numbers(const Tokens& t, size_t from, size_t count, ScriptCommand* c, std::string* message,
               const char* shape) {
    // Only too few words are refused here. Callers that allow no extra words check the count
    // themselves. The numbers are appended to those already in the command, and `shape` is the
    // wording shown to the user.
    if (t.words.size() < from + count) return Fail(message, std::string(t.words[0]) + " needs " + shape);
    c->numbers.reserve(c->numbers.size() + count);
    for (size_t i = 0; i < count; ++i) {
      LONG v;
      if (t.quoted[from + i] || !Number(t.words[from + i], &v))
        return Fail(message, "\"" + t.words[from + i] + "\" is not a number in range");
      c->numbers.push_back(v);
    }
    return true;
  }

  // Appends to the same list as Numbers, so a colour's index depends on what was read before it.
  // Includes its own check that the word exists.
  bool ColourAt(const Tokens& t, size_t at, ScriptCommand* c, std::string* message) {
    LONG v;
    if (at >= t.words.size() || t.quoted[at] || !Colour(t.words[at], &v))
      return Fail(message, t.words[0] + " needs a colour RRGGBB");
    c->numbers.push_back(v);
    return true;
  }

  // `n` counts the command word too, so rect is checked with 5 and its message says 4 arguments.
  bool Exactly(const Tokens& t, size_t n, std::string* message) {
    if (t.words.size() != n) return Fail(message, t.words[0] + " takes " + std::to_string(n - 1) + " arguments");
    return true;
  }

  // Reads the entries at w_index and w_index + 1 without a bounds check, so Numbers must have
  // succeeded first.
  bool Size(const ScriptCommand& c, size_t w_index, std::string* message) {
    if (c.numbers[w_index] <= 0 || c.numbers[w_index + 1] <= 0) return Fail(message, "width and height must be positive");
    return true;
  }

  // Fills the command's text, numbers, mode and flags according to c->op, which must already be
  // set. The order of the numbers is what the consumer of the command relies on.
  bool Arguments(const Tokens& t, ScriptCommand* c, std::string* message) {
    switch (c->op) {
      case Op::Document:
        if (t.words.size() != 2 || !t.quoted[1]) return Fail(message, "document needs a quoted name");
        c->text = t.words[1];
        return true;
      case Op::Page: case Op::EndPage: case Op::EndDocument: case Op::Abort: case Op::Reset:
        return Exactly(t, 1, message);
      case Op::Color:
        return Exactly(t, 2, message) && ColourAt(t, 1, c, message);
      case Op::Pattern:
        if (t.words.size() != 2 || !t.quoted[1] || t.words[1].empty()) return Fail(message, "pattern needs a quoted file name");
        c->text = t.words[1];
        return true;
      case Op::Font: {
        if (t.words.size() > 1 && t.words[1] == "device") {
          // numbers: SIZE, then the face N, then the escapement if given
          if (t.words.size() != 4 && t.words.size() != 5) return Fail(message, "font device needs N SIZE [TURN]");
          ScriptCommand read;
          if (!Numbers(t, 2, t.words.size() - 2, &read, message, "N SIZE [TURN]")) return false;
          if (read.numbers[0] <= 0 || read.numbers[0] > 0xFFFF) return Fail(message, "device font number out of range");
          if (read.numbers[1] <= 0 || read.numbers[1] > 4096) return Fail(message, "font size out of range");
          // The size goes first so that numbers[0] is the size in both forms of font. For example,
          // font device 3 40 4000 gives 40, 3, 400. The remainder keeps its sign, so a turn of
          // -4000 becomes -400.
          c->numbers = {read.numbers[1], read.numbers[0]};
          if (read.numbers.size() > 2) c->numbers.push_back(read.numbers[2] % 3600);
          c->mode = "device";
          return true;
        }
        if (t.words.size() < 2 || t.words.size() > 4) return Fail(message, "font needs SIZE [bold] [italic]");
        if (!Numbers(t, 1, 1, c, message, "SIZE")) return false;
        if (c->numbers[0] <= 0 || c->numbers[0] > 4096) return Fail(message, "font size out of range");
        // The two words may come in either order but once each: a repeated one falls through to
        // the error.
        for (size_t i = 2; i < t.words.size(); ++i) {
          if (t.words[i] == "bold" && !c->flag_a) c->flag_a = true;
          else if (t.words[i] == "italic" && !c->flag_b) c->flag_b = true;
          else return Fail(message, "font takes bold and italic, not \"" + t.words[i] + "\"");
        }
        return true;
      }
      case Op::Text:
        if (t.words.size() != 4 || !t.quoted[3]) return Fail(message, "text needs X Y \"string\"");
        c->text = t.words[3];
        return Numbers(t, 1, 2, c, message, "X Y \"string\"");
      case Op::Rect:
        // The order of the && chain matters: Size looks at numbers 2 and 3, which exist only after
        // Numbers has succeeded.
        return Exactly(t, 5, message) && Numbers(t, 1, 4, c, message, "X Y W H") && Size(*c, 2, message);
      case Op::Line:
        return Exactly(t, 5, message) && Numbers(t, 1, 4, c, message, "X1 Y1 X2 Y2");
      case Op::Width:
        if (!Exactly(t, 2, message) || !Numbers(t, 1, 1, c, message, "W")) return false;
        // Zero is a valid width here, unlike a font size.
        if (c->numbers[0] < 0 || c->numbers[0] > 4096) return Fail(message, "width out of range");
        return true;
      case Op::Path:
        if (t.words.size() < 2 || t.words.size() > 3) return Fail(message, "path needs fill, stroke or both");
        c->mode = t.words[1];
        if (c->mode != "fill" && c->mode != "stroke" && c->mode != "both")
          return Fail(message, "path needs fill, stroke or both");
        if (t.words.size() == 3) {
          if (t.words[2] != "winding") return Fail(message, "path takes winding, not \"" + t.words[2] + "\"");
          c->flag_a = true;
        }
        return true;
      // The fifth number depends on the mode: the alpha value for alpha, the colour for
      // transparent, absent otherwise. So image 0 0 10 10 "a.png" alpha 128 gives 0, 0, 10, 10,
      // 128.
      case Op::Image: {
        if (t.words.size() < 6 || !t.quoted[5] || t.words[5].empty())
          return Fail(message, "image needs X Y W H \"file.png\"");
        if (!Numbers(t, 1, 4, c, message, "X Y W H") || !Size(*c, 2, message)) return false;
        c->text = t.words[5];
        if (t.words.size() == 6) return true;
        c->mode = t.words[6];
        if (c->mode == "rotate") return Exactly(t, 7, message);
        if (c->mode == "alpha") {
          if (!Exactly(t, 8, message) || !Numbers(t, 7, 1, c, message, "alpha N")) return false;
          if (c->numbers[4] < 0 || c->numbers[4] > 255) return Fail(message, "alpha out of range 0-255");
          return true;
        }
        if (c->mode == "transparent") return Exactly(t, 8, message) && ColourAt(t, 7, c, message);
        return Fail(message, "image takes alpha, transparent or rotate, not \"" + c->mode + "\"");
      }
      case Op::Gradient:
        if (!Exactly(t, 8, message)) return false;
        c->mode = t.words[1];
        if (c->mode != "h" && c->mode != "v") return Fail(message, "gradient needs h or v");
        // Word 1 is the direction, so numbers start at word 2. The list ends up as X, Y, W, H,
        // then the two colours at 4 and 5.
        return Numbers(t, 2, 4, c, message, "h|v X Y W H RRGGBB RRGGBB") && Size(*c, 2, message) &&
               ColourAt(t, 6, c, message) && ColourAt(t, 7, c, message);
      case Op::Clip:
        if (t.words.size() == 2 && t.words[1] == "none") {
          c->mode = "none";
          return true;
        }
        // Up to 256 rectangles of four numbers each. Nine words make two rectangles; seven are
        // refused, as six numbers do not divide into fours.
        if (t.words.size() < 5 || (t.words.size() - 1) % 4 != 0 || t.words.size() > 1 + 4 * 256)
          return Fail(message, "clip needs none or groups of X Y W H");
        if (!Numbers(t, 1, t.words.size() - 1, c, message, "X Y W H")) return false;
        for (size_t i = 0; i < c->numbers.size(); i += 4)
          if (!Size(*c, i + 2, message)) return false;
        return true;
      case Op::Escape: {
        if (t.words.size() < 2 || t.words.size() > 3) return Fail(message, "escape needs N [HEX]");
        if (!Numbers(t, 1, 1, c, message, "N")) return false;
        if (t.words.size() == 3) {
          const std::string& hex = t.words[2];
          if (t.quoted[2] || hex.size() % 2 != 0 || hex.size() / 2 > kMaxEscapeBytes)
            return Fail(message, "escape data must be pairs of hex digits");
          for (size_t i = 0; i < hex.size(); i += 2) {
            unsigned v = 0;
            auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
            // The end pointer must be checked as well: "1g" parses as 1 without an error but stops
            // after one digit.
            if (r.ec != std::errc() || r.ptr != hex.data() + i + 2) return Fail(message, "escape data must be pairs of hex digits");
            c->bytes.push_back(static_cast<BYTE>(v));
          }
        }
        return true;
      }
    }
    // Every command in Ops has a case above; this catches one added to the table without its
    // arguments being handled.
    return Fail(message, "unknown command");
  }

  // Appends one step to the open path. For endpath it only checks that the word stands alone, and
  // Read then closes the path.
  bool PathStepOf(const Tokens& t, ScriptCommand* path, std::string* message) {
    const std::string& w = t.words[0];
    ScriptCommand scratch;
    if (w == "endpath") return Exactly(t, 1, message);
    if (w == "move" || w == "to") {
      if (!Exactly(t, 3, message) || !Numbers(t, 1, 2, &scratch, message, "X Y")) return false;
      // Every step but move is refused while the path is empty, so the first step of a path is a
      // move.
      if (w == "to" && path->steps.empty()) return Fail(message, "a figure starts with move");
      path->steps.push_back({w == "move" ? PathStep::Move : PathStep::To, std::move(scratch.numbers)});
      return true;
    }
    if (w == "bezier") {
      if (!Exactly(t, 7, message) || !Numbers(t, 1, 6, &scratch, message, "X1 Y1 X2 Y2 X3 Y3")) return false;
      if (path->steps.empty()) return Fail(message, "a figure starts with move");
      path->steps.push_back({PathStep::Bezier, std::move(scratch.numbers)});
      return true;
    }
    if (w == "close") {
      if (!Exactly(t, 1, message)) return false;
      if (path->steps.empty()) return Fail(message, "close before any figure");
      path->steps.push_back({PathStep::Close, {}});
      return true;
    }
    return Fail(message, "inside a path: move, to, bezier, close or endpath, not \"" + w + "\"");
  }

  int line_ = 0;
  bool at_end_ = false;
};

}  // namespace

// Hands out views of the caller's text, which must outlive them. A position past the size marks
// the end: "a\nb" gives "a", then "b", then pos_ is 4 and the next call answers false. Empty text
// gives one empty line.
bool TextLines::Next(std::string_view* line) {
  if (pos_ > text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  *line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  return true;
}

FileLines::FileLines(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "rb"), &std::fclose) {
  struct stat st {};
  if (!file_) {
    // errno is read directly after the failed open. Any cause other than a missing file or folder
    // is reported as access denied.
    open_error_ = errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  } else if (fstat(fileno(file_.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
    open_error_ = ERROR_ACCESS_DENIED;  // a folder is no script
  }
  failed_ = open_error_ != 0;
}

// Looks for a newline in the bytes at hand and reads more only when there is none. The line is a
// view into block_, which the next call may shift or reallocate, hence its short life.
bool FileLines::Next(std::string_view* line) {
  if (done_ || failed_) return false;
  for (;;) {
    const char* from = block_.data() + begin_;
    if (const void* newline = std::memchr(from, '\n', filled_ - begin_)) {
      const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - from);
      *line = std::string_view(from, length);
      begin_ += length + 1;
      return true;
    }
    if (at_end_) {
      // The text after the last newline is the last line, as in a script
      // held in memory.
      *line = std::string_view(from, filled_ - begin_);
      begin_ = filled_;
      done_ = true;
      return true;
    }
    // The line so far goes to the front of the block, which grows only for
    // a line longer than it; then the rest of the block is read.
    std::memmove(block_.data(), from, filled_ - begin_);
    filled_ -= begin_;
    begin_ = 0;
    // Without room to grow, fread would be asked for zero bytes, return 0 and be mistaken for the
    // end of the file. A line that fills all 65536 bytes doubles the block.
    if (filled_ == block_.size()) block_.resize(block_.size() * 2);
    const size_t got = std::fread(block_.data() + filled_, 1, block_.size() - filled_, file_.get());
    filled_ += got;
    // A short read is not the end; only a read of nothing is, and ferror then tells a failure from
    // the end of the file.
    if (got == 0) {
      if (std::ferror(file_.get())) {
        failed_ = true;
        return false;
      }
      // The loop goes round once more to hand out what is left in the block as the last line.
      at_end_ = true;
    }
  }
}

// Only running out of memory is turned into an error result, including when the sink runs out.
// Other exceptions thrown by the sink pass through to the caller.
bool ReadPageScript(ScriptLines& lines, const CommandSink& sink, std::string* message) {
  try {
    return Reader().Read(lines, sink, message);
  } catch (const std::bad_alloc&) {
    if (message) *message = "out of memory";
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

bool ParsePageScript(std::string_view text, PageScript* script, std::string* message) {
  if (!script) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  try {
    // Old commands go first. After a failure the script holds the commands that came before the
    // bad line.
    script->commands.clear();
    TextLines lines(text);
    return Reader().Read(lines, [script](ScriptCommand& c) {
      script->commands.push_back(std::move(c));
      return true;
    }, message);
  } catch (...) {
    if (message) *message = "out of memory";
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

}  // namespace pal::printcore
