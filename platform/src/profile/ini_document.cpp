// Parsing, lookups and line-preserving edits of INI files.
#include "ini_document.h"

#include <climits>

#include "../files/names.h"
#include "pal/codepage.h"
#include "pal/strings.h"

namespace pal::profile {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The result points into the argument's characters and must not outlive them. Only spaces and tabs
// go; other control characters stay part of a name or value.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The first call measures and the second converts. Text over INT_MAX bytes, or text that fails to
// convert, decodes as empty and so reads as a blank line, while its bytes stay in the line's raw
// part.
std::u16string DecodeAnsi(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

// The limit leaves room for four bytes per UTF-16 unit within an int.
std::string EncodeAnsi(std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX / 4) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Applied to the name lists only. An entry "=x" has an empty key, so KeyNames leaves it out while
// SectionLines still gives "=x".
bool Usable(std::u16string_view name) { return !name.empty() && name.find(u'\0') == std::u16string_view::npos; }

// The index's keys are made here, one UTF-16 unit at a time. This folding must agree with
// files::NamesEqual, or a lookup would answer differently with and without the index.
std::u16string Folded(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) c = files::FoldChar(c);
  return out;
}

}  // namespace

// The byte-order mark alone picks the encoding; without one the bytes are taken as ANSI. Each line
// is cut into raw bytes and line end, which together cover the whole body, and is decoded beside
// them for lookups.
IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  bool eol_seen = false;
  auto add = [&](std::string raw, std::string eol, std::u16string text) {
    // The file's first line end becomes the one for new lines. The flag is needed because eol_
    // already holds a default, which stays for a file without any line end.
    if (!eol_seen && !eol.empty()) {
      doc.eol_ = eol;
      eol_seen = true;
    }
    Line line;
    line.raw = std::move(raw);
    line.eol = std::move(eol);
    line.text = std::move(text);
    Classify(line);
    doc.lines_.push_back(std::move(line));
  };

  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    bool le = bytes[0] == '\xFF';
    doc.encoding_ = le ? Encoding::kUtf16Le : Encoding::kUtf16Be;
    doc.bom_ = std::string(bytes.substr(0, 2));
    // Encode depends on encoding_, so this comes after it is set. The default line end takes four
    // bytes here, not two.
    doc.eol_ = doc.Encode(u"\r\n");
    std::string_view body = bytes.substr(2);
    // A body of 7 bytes gives three units and one byte over. That byte goes to tail_, which
    // Serialize writes after the last line.
    if (body.size() % 2) {
      doc.tail_ = std::string(body.substr(body.size() - 1));
      body.remove_suffix(1);
    }
    // Each byte is made unsigned before it is widened; a signed 0xFF would otherwise fill the high
    // bits of the unit.
    auto unit = [&](size_t i) {
      auto lo = static_cast<unsigned char>(body[2 * i + (le ? 0 : 1)]);
      auto hi = static_cast<unsigned char>(body[2 * i + (le ? 1 : 0)]);
      return static_cast<char16_t>(lo | (hi << 8));
    };
    size_t count = body.size() / 2, start = 0;
    std::u16string text;
    for (size_t i = 0; i < count;) {
      char16_t c = unit(i);
      if (c != u'\r' && c != u'\n') {
        text.push_back(c);
        ++i;
        continue;
      }
      // CR LF is one line end, and a lone CR or LF is one too: "a\r\n\nb" gives "a", an empty line
      // and "b".
      size_t eol_units = (c == u'\r' && i + 1 < count && unit(i + 1) == u'\n') ? 2 : 1;
      add(std::string(body.substr(2 * start, 2 * (i - start))), std::string(body.substr(2 * i, 2 * eol_units)), std::move(text));
      // The string was moved from and its content is unspecified until it is cleared.
      text.clear();
      i += eol_units;
      start = i;
    }
    // Only a last line without a line end is left over here; a file that ends in a line end gets
    // no extra empty line.
    if (start < count) add(std::string(body.substr(2 * start)), "", std::move(text));
    return doc;
  }

  std::string_view body = bytes;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    doc.encoding_ = Encoding::kUtf8;
    doc.bom_ = "\xEF\xBB\xBF";
    body.remove_prefix(3);
  }
  // CR and LF never occur inside a character of the code pages in use (the
  // trail bytes of double-byte pages start at 0x40), so lines split on bytes.
  size_t start = 0;
  for (size_t i = 0; i < body.size();) {
    char c = body[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    size_t eol_len = (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ? 2 : 1;
    std::string_view raw = body.substr(start, i - start);
    // The encoding affects the decoded text alone; the raw bytes are stored as they came.
    add(std::string(raw), std::string(body.substr(i, eol_len)), doc.encoding_ == Encoding::kUtf8 ? ToUtf16(raw) : DecodeAnsi(raw));
    i += eol_len;
    start = i;
  }
  if (start < body.size()) {
    std::string_view raw = body.substr(start);
    add(std::string(raw), "", doc.encoding_ == Encoding::kUtf8 ? ToUtf16(raw) : DecodeAnsi(raw));
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out = bom_;
  for (const Line& line : lines_) {
    out += line.raw;
    out += line.eol;
  }
  out += tail_;
  return out;
}

// Works on line.text only, so the text must be set first. The first character decides before any
// '=' is looked for: ";a=b" is a comment and "[a=b]" a section.
void IniDocument::Classify(Line& line) {
  std::u16string_view t = Trim(line.text);
  line.name.clear();
  line.value.clear();
  line.has_value = false;
  if (t.empty()) {
    line.kind = Kind::kBlank;
  } else if (t[0] == u';') {
    line.kind = Kind::kComment;
  } else if (t[0] == u'[') {
    // A header without its closing bracket names the section to the line's end.
    line.kind = Kind::kSection;
    // For "[ab] x" the bracket is at 3, so two characters from position 1 give "ab"; what follows
    // the bracket is ignored.
    size_t close = t.find(u']');
    line.name = Trim(t.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
  } else {
    line.kind = Kind::kEntry;
    // The first '=' splits the line: "a = b=c" gives the key "a" and the value "b=c". "a=" has an
    // empty value, while a plain "a" has none, and has_value keeps the two apart.
    size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) {
      line.name = t;
    } else {
      line.name = Trim(t.substr(0, eq));
      line.value = Trim(t.substr(eq + 1));
      line.has_value = true;
    }
  }
}

// Adds neither a byte-order mark nor a line end. In UTF-16 each unit is written by itself, so
// surrogates pass through unchanged.
std::string IniDocument::Encode(std::u16string_view text) const {
  switch (encoding_) {
    case Encoding::kAnsi:
      return EncodeAnsi(text);
    case Encoding::kUtf8:
      return ToUtf8(text);
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      std::string out;
      out.reserve(text.size() * 2);
      for (char16_t c : text) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        if (encoding_ == Encoding::kUtf16Le) {
          out.push_back(lo);
          out.push_back(hi);
        } else {
          out.push_back(hi);
          out.push_back(lo);
        }
      }
      return out;
    }
  }
  return {};
}

IniDocument::Line IniDocument::MakeLine(std::u16string text) const {
  Line line;
  // Encoding comes first because the text may be moved away in the next step.
  line.raw = Encode(text);
  // What an ANSI file can hold of the text is what a later read will see.
  line.text = encoding_ == Encoding::kAnsi ? DecodeAnsi(line.raw) : std::move(text);
  line.eol = eol_;
  Classify(line);
  return line;
}

// The index holds line positions, so it is valid only while lines_ stays as it is; every edit
// drops it first. Entries above the first header belong to no section and are not indexed.
void IniDocument::BuildIndex() {
  DropIndex();
  IndexedSection* current = nullptr;  // null inside a later section of a name already seen
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::kSection) {
      // try_emplace keeps the first section of a name. The pointer stays good while the map grows,
      // since an unordered_map does not move its elements.
      auto [it, added] = index_.try_emplace(Folded(line.name), IndexedSection{i, {}});
      current = added ? &it->second : nullptr;
    } else if (current && line.kind == Kind::kEntry && line.has_value) {
      // The first entry with a value wins, as in the walk in Value: of "a", "a=1" and "a=2" the
      // second is indexed.
      current->values.try_emplace(Folded(line.name), i);
    }
  }
  // Set last, so that an exception during the build leaves lookups on the walk rather than on half
  // an index.
  indexed_ = true;
}

void IniDocument::DropIndex() {
  index_.clear();
  indexed_ = false;
}

const IniDocument::IndexedSection* IniDocument::Indexed(std::u16string_view section) const {
  auto it = index_.find(Folded(section));
  return it == index_.end() ? nullptr : &it->second;
}

size_t IniDocument::FindSection(std::u16string_view section) const {
  if (indexed_) {
    const IndexedSection* s = Indexed(section);
    return s ? s->header : std::string::npos;
  }
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::kSection && files::NamesEqual(lines_[i].name, section)) return i;
  return std::string::npos;
}

// For the last section this is lines_.size(), and for a header directly followed by another it is
// header + 1, an empty range.
size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

std::vector<std::u16string> IniDocument::SectionNames() const {
  std::vector<std::u16string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::kSection || !Usable(line.name)) continue;
    bool seen = false;
    for (const auto& n : names) seen = seen || files::NamesEqual(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

bool IniDocument::HasSection(std::u16string_view section) const { return FindSection(section) != std::string::npos; }

// Unlike section names, repeated keys are listed each time, and entries without an '=' are
// included.
std::vector<std::u16string> IniDocument::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  size_t h = FindSection(section);
  if (h == std::string::npos) return names;
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i)
    if (lines_[i].kind == Kind::kEntry && Usable(lines_[i].name)) names.push_back(lines_[i].name);
  return names;
}

std::optional<std::u16string> IniDocument::Value(std::u16string_view section, std::u16string_view key) const {
  auto unquoted = [](std::u16string_view v) {
    // Both ends must be the same quote character, and a lone quote stays. Trimming came before
    // this, so blanks inside the quotes survive: '" x "' gives " x ".
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return std::u16string(v);
  };
  if (indexed_) {
    const IndexedSection* s = Indexed(section);
    if (!s) return std::nullopt;
    auto it = s->values.find(Folded(key));
    if (it == s->values.end()) return std::nullopt;
    return unquoted(lines_[it->second].value);
  }
  size_t h = FindSection(section);
  if (h == std::string::npos) return std::nullopt;
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
    const Line& line = lines_[i];
    // An entry without an '=' is passed over, and a later one of the same name can still supply
    // the value.
    if (line.kind != Kind::kEntry || !line.has_value || !files::NamesEqual(line.name, key)) continue;
    return unquoted(line.value);
  }
  return std::nullopt;
}

// An existing section without entries gives an empty list, not nullopt. Lines are rebuilt from the
// trimmed parts with quotes kept: " a = 'b' " becomes "a='b'".
std::optional<std::vector<std::u16string>> IniDocument::SectionLines(std::u16string_view section) const {
  size_t h = FindSection(section);
  if (h == std::string::npos) return std::nullopt;
  std::vector<std::u16string> out;
  for (size_t i = h + 1, end = SectionEnd(h); i < end; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::kEntry) continue;
    out.push_back(line.has_value ? line.name + u"=" + line.value : line.name);
  }
  return out;
}

// Rewrites the first entry of that key in the first section of that name, adds the key if it is
// missing, or appends a new section at the end. The index goes first, since the positions it holds
// would be wrong after an insertion.
bool IniDocument::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  DropIndex();
  auto entry_text = [&](std::u16string_view name) { return std::u16string(name) + u"=" + std::u16string(value); };
  size_t h = FindSection(section);
  if (h == std::string::npos) {
    // Without a line end on the old last line, the new header would run on from it, as in
    // "x=1[s]".
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
    lines_.push_back(MakeLine(u"[" + std::u16string(section) + u"]"));
    lines_.push_back(MakeLine(entry_text(key)));
    return true;
  }
  size_t end = SectionEnd(h), insert_at = h + 1;
  for (size_t i = h + 1; i < end; ++i) {
    Line& line = lines_[i];
    // Blank lines do not move the insertion point, so a new key lands before the gap that
    // separates the next section. With the header at 0, "a=1" at 1, a blank at 2 and a header at
    // 3, it goes in at 2.
    if (line.kind != Kind::kBlank) insert_at = i + 1;
    if (line.kind != Kind::kEntry || !files::NamesEqual(line.name, key)) continue;
    // The key keeps the spelling the file has for it.
    Line replaced = MakeLine(entry_text(line.name));
    // Compares what would be stored, ignoring blanks around the line. "  a=1" set to 1 is
    // unchanged, but "a = 1" differs from "a=1" and is rewritten.
    if (line.has_value && replaced.raw == Encode(Trim(line.text))) return false;
    // Keeps the line's own end, which may differ from eol_ or be missing on the last line.
    replaced.eol = line.eol;
    line = std::move(replaced);
    return true;
  }
  // insert_at is at least h + 1, so this is the header or a line of its section, never one before
  // it.
  if (lines_[insert_at - 1].eol.empty()) lines_[insert_at - 1].eol = eol_;
  lines_.insert(lines_.begin() + static_cast<long>(insert_at), MakeLine(entry_text(key)));
  return true;
}

// Removes every entry of that key, with or without an '=', but only in the first section of that
// name.
bool IniDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
  DropIndex();
  size_t h = FindSection(section);
  if (h == std::string::npos) return false;
  bool changed = false;
  size_t end = SectionEnd(h);
  for (size_t i = h + 1; i < end;) {
    if (lines_[i].kind == Kind::kEntry && files::NamesEqual(lines_[i].name, key)) {
      // The next line moves into position i, so i stays and the end comes down by one; advancing
      // would skip the second of two adjacent matches.
      lines_.erase(lines_.begin() + static_cast<long>(i));
      --end;
      changed = true;
    } else {
      ++i;
    }
  }
  return changed;
}

// Removes all sections of that name, each from its header up to the next header, with the comments
// and blank lines between. Every pass erases a matching header, so the search comes to an end.
bool IniDocument::DeleteSection(std::u16string_view section) {
  DropIndex();
  bool changed = false;
  for (size_t h = FindSection(section); h != std::string::npos; h = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<long>(h), lines_.begin() + static_cast<long>(SectionEnd(h)));
    changed = true;
  }
  return changed;
}

}  // namespace pal::profile
