// Operand forms in the text of a command:
//   integers in decimal (I16/I8 signed, U8/U16/U32 unsigned), floats with
//   %g, colours as "gray:N" or "rgb:R,G,B" (float forms "gray:F",
//   "rgb:F,F,F"), raw bytes as "<hex>" and texts of job strings and
//   comments as "'text'".
#include "qdv_decoder.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace qdvdecode {
namespace {

// Turns the byte stream of a print job into a list of commands with readable operands, and gathers
// whatever does not fit the expected form as problem texts in the Job. DecodeJob splits a whole
// job into text head, commands and tail, while DecodeCommands takes bare commands. Both go through
// ReadCommands, which gives each command a fresh Reader and an Operands built on it, and
// ReadOperands then picks the layout by the two-letter code. No command stores its own length, so
// the next one starts where the last operand ended, and a wrong layout throws off everything after
// it.
class Reader {
 public:
  // The bytes are borrowed, not copied, so they must outlive the reader. Copying a Reader copies
  // just the position and the flag, which lets a copy look ahead without moving the original.
  // `pos` must not exceed `size`, because the unsigned difference of the two would wrap.
  Reader(const uint8_t* data, size_t size, size_t pos) : data_(data), size_(size), pos_(pos) {}
  bool failed() const { return failed_; }
  void Fail() { failed_ = true; }
  size_t pos() const { return pos_; }
  // Zero after a failure, so that a counted read that follows is refused as well.
  size_t left() const { return failed_ ? 0 : size_ - pos_; }

  // Reads big-endian: the bytes 01 2C give 300. Failure sticks: once too few bytes are left, this
  // and each later read return 0 and the position stays put, so callers can read a whole layout
  // and ask failed() once at the end.
  uint64_t Take(int n) {
    if (failed_ || size_ - pos_ < static_cast<size_t>(n)) {
      failed_ = true;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | data_[pos_++];
    return v;
  }
  std::string Raw(size_t n) {
    if (failed_ || size_ - pos_ < n) {
      failed_ = true;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_;
  bool failed_ = false;
};

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s = "<";
  for (unsigned char c : bytes) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s + ">";
}

// Reinterprets the 32 bits as an IEEE float, through memcpy because a pointer cast would break the
// aliasing rules; 0x3E800000 gives "0.25". %g keeps six significant digits, so two close values
// can print alike.
std::string Float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

// Builds the operand text of one command and remembers structural faults.
class Operands {
 public:
  explicit Operands(Reader& r) : r_(r) {}
  std::string text;
  // Holds a broken rule in bytes that could still be read. This differs from a failed reader: a
  // fault is reported and the command is kept, while a failed read drops the command and ends
  // decoding.
  std::string fault;

  // Drops the text after a failed read, so the zeros that Take returns then do not show up as
  // operands.
  void Add(const std::string& s) {
    if (r_.failed()) return;
    if (!text.empty()) text += ' ';
    text += s;
  }
  long long U8() { long long v = static_cast<long long>(r_.Take(1)); Add(std::to_string(v)); return v; }
  // The cast through int8_t restores the sign that Take leaves out: the byte FF becomes -1, not
  // 255. I16 does the same with two bytes.
  long long I8() { long long v = static_cast<int8_t>(r_.Take(1)); Add(std::to_string(v)); return v; }
  long long U16() { long long v = static_cast<long long>(r_.Take(2)); Add(std::to_string(v)); return v; }
  long long I16() { long long v = static_cast<int16_t>(r_.Take(2)); Add(std::to_string(v)); return v; }
  long long U32() { long long v = static_cast<long long>(r_.Take(4)); Add(std::to_string(v)); return v; }
  void F32() { Add(Float(static_cast<uint32_t>(r_.Take(4)))); }
  // The check of failed() ends the loop as soon as the data runs out, so a large count in a short
  // stream does not run its full length.
  void I16s(long long n) { for (long long i = 0; i < n && !r_.failed(); ++i) I16(); }
  void F32s(long long n) { for (long long i = 0; i < n && !r_.failed(); ++i) F32(); }
  // The count comes from the stream, so it is held against the bytes left before anything is
  // allocated. A count of zero passes and adds "<>".
  void Bytes(long long n) {
    if (n < 0 || static_cast<size_t>(n) > r_.left()) {
      r_.Fail();
      return;
    }
    Add(Hex(r_.Raw(static_cast<size_t>(n))));
  }
  void Text(long long n) {
    if (n < 0 || static_cast<size_t>(n) > r_.left()) {
      r_.Fail();
      return;
    }
    Add("'" + r_.Raw(static_cast<size_t>(n)) + "'");
  }
  // The first byte selects the space, 3 for one component and 4 for three: 04 FF 80 00 gives
  // "rgb:255,128,0". With `floats` each component takes four bytes instead of one. Any other space
  // leaves the component count unknown, so nothing after that byte is consumed.
  void Colour(bool floats) {
    long long space = static_cast<long long>(r_.Take(1));
    if (r_.failed()) return;
    int n = space == 3 ? 1 : space == 4 ? 3 : 0;
    if (n == 0) {
      fault = "unknown colour space " + std::to_string(space);
      return;
    }
    std::string s = space == 3 ? "gray:" : "rgb:";
    for (int i = 0; i < n; ++i) {
      if (i) s += ',';
      s += floats ? Float(static_cast<uint32_t>(r_.Take(4))) : std::to_string(r_.Take(1));
    }
    Add(s);
  }
  // A signed number of variable length. In the first byte, bit 7 says that more follows, bit 6 is
  // the sign and the low 6 bits are the top of the magnitude; each further byte adds 7 bits below.
  // C1 05 gives (1 << 7) | 5 = 133, negated to -133.
  void Vint() {
    uint64_t first = r_.Take(1);
    if (r_.failed()) return;
    bool negative = first & 0x40;
    uint64_t m = first & 0x3F;
    uint64_t b = first;
    int count = 1;
    while ((b & 0x80) && !r_.failed()) {
      // Five bytes carry at most 6 + 4 * 7 = 34 bits, which fits easily in 64, so the shift cannot
      // lose bits.
      if (++count > 5) {
        fault = "VINT longer than 5 bytes";
        return;
      }
      b = r_.Take(1);
      m = (m << 7) | (b & 0x7F);
    }
    long long v = negative ? -static_cast<long long>(m) : static_cast<long long>(m);
    Add(std::to_string(v));
  }
  // Callers pass the value just read, so it is in the text already whether it matches or not. An
  // earlier fault is kept, and the zero of a failed read is not reported as a wrong value.
  void Expect(long long value, long long wanted, const char* what) {
    if (!r_.failed() && fault.empty() && value != wanted)
      fault = std::string(what) + " is " + std::to_string(value) + ", not " + std::to_string(wanted);
  }

 private:
  Reader& r_;
};

// Operand layouts of the commands whose operands are fixed.
//   b U8, c I8, w I16, W U16, d U32, f F32, C colour, K colour of floats
const std::map<std::string, std::string>& FixedLayouts() {
  // An empty layout means a command without operands. ReadOperands looks here before its own
  // branches, so a code listed here does not reach a branch further down. "AL" with "bd" takes 1 +
  // 4 = 5 bytes after the code.
  static const std::map<std::string, std::string> table = {
      {"AA", "wwwwww"}, {"Aa", "ffffff"}, {"AB", "wwww"}, {"Ab", "ffff"}, {"AC", ""},
      {"AD", "w"},      {"Ad", "f"},      {"AE", "b"},    {"AF", "b"},    {"AG", "c"},
      {"Ag", "f"},      {"AI", "b"},      {"AJ", "b"},    {"AK", "b"},    {"AL", "bd"},
      {"AM", "bC"},     {"AN", "wwbCb"},  {"An", "ffbKb"}, {"AQ", "bbC"}, {"AR", ""},
      {"BA", ""},       {"BB", "ww"},     {"Bb", "ff"},   {"BC", ""},     {"BD", ""},
      {"CG", "wwww"},   {"Cg", "ffff"},   {"Cc", "ffffff"}, {"DA", "W"},  {"Db", "ffffff"},
      {"DH", "d"},      {"DL", "W"},      {"DI", "wwd"},  {"Di", "ffd"},  {"DM", "wwW"},
      {"Dm", "ffW"},    {"EB", ""},     {"ED", ""},     {"EF", ""},
      {"FA", "bW"},     {"FB", ""},     {"FC", ""},
      {"FF", "b"},      {"FH", "bb"},
  };
  return table;
}

// Does not stop on failure: the remaining reads return zero and add no text.
void ReadLayout(Operands& o, const std::string& layout) {
  for (char c : layout) {
    switch (c) {
      case 'b': o.U8(); break;
      case 'c': o.I8(); break;
      case 'w': o.I16(); break;
      case 'W': o.U16(); break;
      case 'd': o.U32(); break;
      case 'f': o.F32(); break;
      case 'C': o.Colour(false); break;
      case 'K': o.Colour(true); break;
    }
  }
}

// One bit a pixel, each row padded to a whole byte: 10 by 3 pixels take 2 * 3 = 6 bytes.
long long MonoBytes(long long w, long long h) { return (w + 7) / 8 * h; }

// The glyph record after a glyph definition or an inline glyph: its header
// gives its length, the header included.
void GlyphRecord(Operands& o) {
  const long long header = o.U32();
  // The length is the low 21 bits, and the upper bits appear only in the printed header. A header
  // of 0x00000010 means 16 bytes in all, so 12 follow. A length below 4 would make the count for
  // Bytes negative, hence the test.
  const long long length = header & 0x1FFFFF;
  if (length < 4) {
    o.fault = "glyph record shorter than its header";
    return;
  }
  o.Bytes(length - 4);
}

// Reads the operands of the command `code`; false when the code is unknown.
bool ReadOperands(const std::string& code, Operands& o, Reader& r) {
  // Tested ahead of the table, whose entries for these codes cover only the leading number.
  // Without this branch the glyph record would be taken for the next commands.
  if (code == "DH" || code == "DL") {
    code == "DH" ? (void)o.U32() : (void)o.U16();
    GlyphRecord(o);
    return true;
  }
  auto fixed = FixedLayouts().find(code);
  if (fixed != FixedLayouts().end()) {
    ReadLayout(o, fixed->second);
    return true;
  }
  if (code == "EA") {
    o.Expect(o.U8(), 0x90, "job start byte");
  } else if (code == "FE") {
    o.Expect(o.U8(), 0x11, "page end byte");
  } else if (code == "EJ") {
    o.Expect(o.U8(), 2, "two-colour lead byte");
    o.U8();
  } else if (code == "AH" || code == "Ah") {
    long long style = o.U8();
    // Only style 6 carries more: one number, then a count byte and that many numbers. For other
    // styles the next command follows directly.
    if (style == 6) {
      code == "AH" ? (void)o.I16() : o.F32();
      long long n = o.U8();
      code == "AH" ? o.I16s(n) : o.F32s(n);
    }
  } else if (code == "AO" || code == "Ao") {
    if (code == "AO") { o.I16(); o.I16(); } else { o.F32(); o.F32(); }
    o.U8();
    o.Colour(code == "Ao");
    o.Expect(o.U8(), 1, "bit depth of a one-bit pattern");
    long long w = o.U16(), h = o.U16();
    o.Bytes(MonoBytes(w, h));
  } else if (code == "AP") {
    o.I16(); o.I16(); o.U8(); o.U8();
    o.Expect(o.U8(), 8, "bit depth of a pattern");
    o.U16(); o.U16();
    o.U8();
    o.Bytes(o.U32());
  } else if (code == "AV") {
    o.U8(); o.U8(); o.U16();
    o.Bytes(o.U16());
  } else if (code == "B0") {
    long long n = o.U16();
    // Two numbers for each one counted. The loop also stops at a fault, since after an overlong
    // number the place of the next one is not known.
    for (long long i = 0; i < 2 * n && !r.failed() && o.fault.empty(); ++i) o.Vint();
  } else if (code == "BP" || code == "BU") {
    long long n = o.U16();
    // The count stands for pairs in BP and for groups of three pairs in BU: a count of 2 reads 4
    // numbers or 12.
    o.I16s(2 * n * (code == "BU" ? 3 : 1));
  } else if (code == "Bp" || code == "Bu") {
    long long n = o.U16();
    o.F32s(2 * n * (code == "Bu" ? 3 : 1));
  } else if (code == "Cp") {
    o.F32(); o.F32();
    long long w = o.U16(), h = o.U16();
    o.U8();
    o.F32s(6);
    long long n = o.U32();
    o.Expect(n, MonoBytes(w, h), "mask byte count");
    // Skips by the count in the stream, not by the computed one, so a mismatch is reported while
    // reading still follows the stream.
    o.Bytes(n);
  } else if (code == "Cq") {
    o.F32s(8);
    long long w = o.U16(), h = o.U16();
    // Only the sizes are read here; the mask and data bytes themselves come after the colour
    // block. That is why both counts are kept in variables until the end of the branch.
    long long mask = o.U8();
    long long mask_bytes = 0;
    if (mask == 2) {
      o.Expect(o.U8(), 0, "mask lead byte");
      mask_bytes = o.U32();
      o.Expect(mask_bytes, MonoBytes(w, h), "mask byte count");
    } else {
      o.Expect(mask, 1, "mask byte");
    }
    long long data = o.U8();
    if (data != 1) o.Expect(data, 2, "data byte");
    long long data_bytes = 0;
    // The colour block is absent only for an image without data whose
    // encoding would be plain; the reader tells the two apart by the next
    // byte, which is a colour kind (3..15) and never a command letter.
    bool block = data == 2;
    if (data == 1) {
      // Without data the block is present only when its encoding is not 1;
      // a command letter (A..F) cannot be a colour kind.
      Reader peek = r;
      // Read from a copy, so the byte is still there for the block or for the next command. At the
      // end of the data Take gives 0 and sets the copy's flag, and the block counts as absent.
      uint64_t next = peek.Take(1);
      block = !peek.failed() && next >= 3 && next <= 15;
    }
    if (block) {
      long long kind = o.U8();
      if (kind == 10 || kind == 11) {
        o.Expect(o.U8(), 8, "palette depth");
        long long entries = o.U16();
        long long n = o.U16();
        // Kind 11 has three palette bytes an entry and kind 10 has one: 16 entries take 48 or 16
        // bytes.
        o.Expect(n, kind == 11 ? 3 * entries : entries, "palette byte count");
        o.Bytes(n);
      } else if (kind != 3 && kind != 4 && kind != 5 && kind != 15) {
        // Reached only by a kind that is not 3, so this records a fault whenever no earlier one is
        // set.
        o.Expect(kind, 3, "image colour kind");
      }
      o.Expect(o.U8(), 1, "component lead byte");
      o.U8();
      o.U8();
      data_bytes = o.U32();
    }
    // The mask bytes precede the image data. Swapping these two reads would hand each the other's
    // bytes whenever both are present.
    if (mask == 2) o.Bytes(mask_bytes);
    if (data == 2) o.Bytes(data_bytes);
  } else if (code == "DC" || code == "Dc" || code == "DD" || code == "Dd") {
    bool floats = code[1] == 'c' || code[1] == 'd';
    floats ? o.F32s(2) : o.I16s(2);
    long long form = o.U8();
    if (code[1] == 'C' || code[1] == 'c') {
      o.Expect(form, 1, "string form");
      floats ? o.F32() : (void)o.I16();
    } else {
      o.Expect(form, 2, "string form");
      long long n = o.U16();
      floats ? o.F32s(n) : o.I16s(n);
    }
    long long bytes = o.U16();
    if (bytes % 2) o.Expect(bytes % 2, 0, "odd character byte count");
    for (long long i = 0; i < bytes / 2 && !r.failed(); ++i) o.U16();
  } else if (code == "DE") {
    // Integer form: I16 x, I16 y, U8 1, I16 0, I16 1 (9 bytes); float form:
    // F32 x, F32 y, U8 1, F32 0, I16 1 (15 bytes). The byte 1 sits at a
    // different place in each, which tells them apart.
    Reader peek = r;
    // Skips the two I16 coordinates; the other copy skips two F32, 8 bytes.
    peek.Take(4);
    uint64_t int_form_one = peek.Take(1);
    Reader peek_f = r;
    peek_f.Take(8);
    uint64_t float_form_one = peek_f.Take(1);
    // The integer form wins if both places hold 1. In a float command, byte 4 is the top byte of
    // y, and it is 1 only for positive values below about 1e-37, so real coordinates are not
    // mistaken. If neither place holds 1, the integer branch runs and reports the glyph form.
    bool floats = !(int_form_one == 1 && !peek.failed()) && float_form_one == 1;
    if (floats) {
      o.F32s(2); o.Expect(o.U8(), 1, "glyph form"); o.F32(); o.Expect(o.I16(), 1, "glyph count");
    } else {
      o.I16s(2); o.Expect(o.U8(), 1, "glyph form"); o.I16(); o.Expect(o.I16(), 1, "glyph count");
    }
    GlyphRecord(o);
  } else if (code == "EE") {
    o.Text(o.U16());
  } else if (code == "EH") {
    o.Expect(o.U16(), 1, "job string lead word");
    o.Text(o.U16());
  } else if (code == "EP") {
    o.Text(o.U8());
  } else if (code == "Ec") {
    o.U8(); o.U8();
    // The third byte decides whether two floats follow: they are there only for 0x51.
    if (o.U8() == 0x51) o.F32s(2);
  } else if (code == "Eg") {
    o.Text(o.U16());
    o.F32s(6);
    // The order of the && matters: the second byte is read only when the first is 2, and the
    // floats only when that second byte is 0x51. Reading both bytes up front would swallow the
    // start of the next command.
    if (o.U8() == 2 && o.U8() == 0x51) o.F32s(2);
  } else {
    return false;
  }
  return true;
}

// Gives the byte in hex, such as "0x90", whether or not it is a printable character.
std::string Printable(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

// Reads commands from `pos`; stops after `EB` when `until_job_end`.
size_t ReadCommands(const uint8_t* data, size_t size, size_t pos, bool until_job_end, Job& job) {
  // Each round consumes at least the two code bytes, so the loop always ends. An unknown code or a
  // command cut short returns `size`, because without its length there is no telling where the
  // next command starts.
  while (pos < size) {
    if (size - pos < 2) {
      job.problems.push_back("stray byte " + Printable(data[pos]) + " at " + std::to_string(pos));
      return size;
    }
    std::string code{static_cast<char>(data[pos]), static_cast<char>(data[pos + 1])};
    Reader r(data, size, pos + 2);
    Operands o(r);
    if (!ReadOperands(code, o, r)) {
      job.problems.push_back("unknown command bytes " + Printable(data[pos]) + " " + Printable(data[pos + 1]) +
                             " at " + std::to_string(pos) + "; " + std::to_string(size - pos) +
                             " bytes not accounted for");
      return size;
    }
    // Checked before the fault, so a command cut short is reported as such and is not added to the
    // list.
    if (r.failed()) {
      job.problems.push_back("command " + code + " at " + std::to_string(pos) + " cut short");
      return size;
    }
    if (!o.fault.empty()) job.problems.push_back("command " + code + " at " + std::to_string(pos) + ": " + o.fault);
    // The length includes the two code bytes, so position plus length is the position of the next
    // command.
    job.commands.push_back(Command{pos, code, o.text, r.pos() - pos});
    pos = r.pos();
    if (until_job_end && code == "EB") return pos;
  }
  return pos;
}

bool IsHeadByte(uint8_t b) { return b == 0x1B || b == '\n' || b == '\r' || b == '\t' || (b >= 0x20 && b < 0x7F); }

// The ticket's XML as the printer reads it: the declaration, then one
// element a line, each line opened by CR LF and a TAB for each level below
// the root; a value element holds its text between its tags on its line.
void ReadTicket(const std::string& ticket, Job& job) {
  static const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  static const std::string kRoot = "<vpif version=\"1.0\" cpss-version=\"2.06\" xml:lang=\"en-US\">";
  // Returns nothing, so that `return fault(...)` both reports and leaves: reading stops at the
  // first problem, and the values found up to then stay in the job.
  auto fault = [&](const std::string& what) { job.problems.push_back("ticket: " + what); };
  if (ticket.compare(0, kDeclaration.size(), kDeclaration) != 0) return fault("no XML declaration");
  std::vector<std::string> open;
  size_t at = kDeclaration.size();
  bool closed = false;
  while (at < ticket.size()) {
    // Nothing may follow the root's closing tag, not even a line break.
    if (closed) return fault("text after the root's end");
    if (ticket.compare(at, 2, "\r\n") != 0) return fault("an element not on a line of its own at " + std::to_string(at));
    at += 2;
    size_t end = ticket.find("\r\n", at);
    if (end == std::string::npos) end = ticket.size();
    std::string line = ticket.substr(at, end - at);
    at = end;
    size_t tabs = 0;
    while (tabs < line.size() && line[tabs] == '\t') ++tabs;
    line.erase(0, tabs);
    const bool closing = line.compare(0, 2, "</") == 0;
    // A closing tag is indented like its opening tag, one level less than what it encloses: with
    // three elements open, a child has three tabs and the closing tag two.
    const size_t level = closing ? open.size() - (open.empty() ? 0 : 1) : open.size();
    if (tabs != level) return fault("\"" + line + "\" indented " + std::to_string(tabs) + ", not " + std::to_string(level));
    if (open.empty()) {
      if (line != kRoot) return fault("root \"" + line + "\"");
      // Pushed by name, since the root line carries attributes, so that "</vpif>" is matched like
      // the other closing tags.
      open.push_back("vpif");
      continue;
    }
    if (line.empty() || line[0] != '<' || line.back() != '>') return fault("\"" + line + "\" is no element");
    if (closing) {
      if (line != "</" + open.back() + ">") return fault("\"" + line + "\" closes " + open.back());
      open.pop_back();
      closed = open.empty();
      continue;
    }
    // The line is known to end in '>', so this search and the one for the tag's end both find
    // something.
    const size_t name_end = line.find_first_of(" >");
    const std::string name = line.substr(1, name_end - 1);
    std::string syntax;
    size_t tag_end = line.find('>');
    if (line[name_end] == ' ') {
      static const std::string kSyntax = " syntax=\"";
      if (line.compare(name_end, kSyntax.size(), kSyntax) != 0) return fault("\"" + line + "\": an attribute other than syntax");
      const size_t quote = line.find('"', name_end + kSyntax.size());
      if (quote == std::string::npos || quote + 1 != tag_end) return fault("\"" + line + "\": its syntax is not closed");
      syntax = line.substr(name_end + kSyntax.size(), quote - name_end - kSyntax.size());
    }
    std::string path;
    // The path leaves out the root and the element right below it. With vpif, a, b open, a value c
    // is stored as "b/c[syntax]=value".
    for (size_t i = 2; i < open.size(); ++i) path += open[i] + "/";
    // Nothing after the tag means that it opens a level. Its name must go on the stack here, as
    // the indentation and closing checks of the following lines depend on it.
    if (tag_end + 1 == line.size()) {
      open.push_back(name);
      continue;
    }
    const std::string close = "</" + name + ">";
    if (line.size() < close.size() || line.compare(line.size() - close.size(), close.size(), close) != 0)
      return fault("\"" + line + "\": a value not closed on its line");
    // The length cannot wrap below zero: the name holds no '>', so the closing tag lies wholly
    // after the first one. "<a></a>" gives 7 - 4 - 2 - 1 = 0, an empty value.
    const std::string value = line.substr(tag_end + 1, line.size() - close.size() - tag_end - 1);
    job.ticket_values.push_back(path + name + "[" + syntax + "]=" + value);
  }
  if (!closed) fault("the root is not closed");
}

}  // namespace

std::string Job::Listing() const {
  std::string s;
  for (const auto& c : commands) s += c.Text() + "\n";
  return s;
}

// Gives the codes in stream order with single spaces between them, such as "EA Ec ED EB", and an
// empty string without commands.
std::string Job::Codes() const {
  std::string s;
  for (const auto& c : commands) {
    if (!s.empty()) s += ' ';
    s += c.code;
  }
  return s;
}

// For bytes with no head or tail: reading starts at 0 and goes on past an `EB`. Problems are found
// in the job returned, not signalled in another way.
Job DecodeCommands(const uint8_t* data, size_t size) {
  Job job;
  ReadCommands(data, size, 0, false, job);
  return job;
}

Job DecodeCommands(const std::string& bytes) {
  return DecodeCommands(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

Job DecodeJob(const uint8_t* data, size_t size) {
  Job job;
  // The head is text: job-language lines and the banner lines, each ending
  // in a line feed. The commands start with `EA` 0x90 at the start of a line.
  size_t start = std::string::npos;
  // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes. The
  // first match wins, and the line feed before it keeps the same three bytes in the middle of a
  // line from counting as the start.
  for (size_t i = 0; i + 2 < size; ++i) {
    if (data[i] == 'E' && data[i + 1] == 'A' && data[i + 2] == 0x90 && (i == 0 || data[i - 1] == '\n')) {
      start = i;
      break;
    }
  }
  if (start == std::string::npos) {
    job.problems.push_back("no job start (EA 0x90) after the head");
    // Takes the whole input as head, so the ticket and the head bytes are still checked before the
    // return below.
    start = size;
  }
  job.head.assign(reinterpret_cast<const char*>(data), start);
  // The special pages' ticket comes first, right ahead of the universal exit.
  if (job.head.compare(0, 5, "<?xml") == 0) {
    const size_t exit = job.head.find("\x1B%-12345X");
    // If the exit was not found, `exit` is npos and substr takes the whole head, so the ticket is
    // still read and its own problems are listed too.
    job.ticket = job.head.substr(0, exit);
    if (exit == std::string::npos) job.problems.push_back("ticket: no universal exit after it");
    ReadTicket(job.ticket, job);
  }
  for (size_t i = 0; i < start; ++i)
    if (!IsHeadByte(data[i])) {
      job.problems.push_back("byte " + Printable(data[i]) + " at " + std::to_string(i) + " in the text head");
      break;
    }
  // True only when no start was found, since a start that was found has at least three bytes from
  // it to the end.
  if (start == size) return job;
  size_t end = ReadCommands(data, size, start, true, job);
  if (job.commands.empty() || job.commands.back().code != "EB") {
    // Reading that broke off has already left its reason, so the missing end is added only when
    // the list is still empty. The tail stays unset here, as its beginning is not known.
    if (job.problems.empty()) job.problems.push_back("no job end (EB)");
    return job;
  }
  job.tail.assign(reinterpret_cast<const char*>(data + end), size - end);
  static const std::string kExit = "\x1B%-12345X";
  static const std::string kEoj = "@PJL EOJ\n";
  if (job.tail.compare(0, kExit.size(), kExit) != 0)
    job.problems.push_back("the tail does not start with the universal exit");
  // The size test comes first: it keeps the subtraction from wrapping on a short tail and makes
  // sure that the exit and the closing line do not overlap.
  if (job.tail.size() < kExit.size() + kEoj.size() ||
      job.tail.compare(job.tail.size() - kEoj.size(), kEoj.size(), kEoj) != 0)
    job.problems.push_back("the tail does not end with \"@PJL EOJ\" and a line feed");
  // Stops at the first bad byte, as the head's scan does, so binary data in the tail gives one
  // problem and not thousands.
  for (size_t i = 0; i < job.tail.size(); ++i)
    if (!IsHeadByte(static_cast<uint8_t>(job.tail[i]))) {
      job.problems.push_back("byte " + Printable(static_cast<uint8_t>(job.tail[i])) + " in the text tail");
      break;
    }
  return job;
}

Job DecodeJob(const std::string& bytes) {
  return DecodeJob(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace qdvdecode
