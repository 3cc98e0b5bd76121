// An INI file held as its lines, as the profile calls read and change it.
//
// Each line keeps its original bytes and line end, so that a change rewrites
// only the lines it touches: comments, blank lines, odd spacing, bytes that do
// not convert and everything else of the file survive byte for byte. The text
// of each line is decoded for lookups: UTF-16 (with its byte-order mark), UTF-8
// with a byte-order mark, or ANSI in the layer's code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pal::profile {

enum class Encoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

class IniDocument {
 public:
  // Takes any bytes; nothing is rejected, junk is read as lines of junk.
  static IniDocument Parse(std::string_view bytes);

  // The file's bytes; unchanged lines come back exactly as they were read.
  std::string Serialize() const;

  Encoding encoding() const { return encoding_; }

  // Section names in file order, each once, as first written.
  std::vector<std::u16string> SectionNames() const;
  bool HasSection(std::u16string_view section) const;
  // Key names of the first section of that name, in file order.
  std::vector<std::u16string> KeyNames(std::u16string_view section) const;
  // The value of a key (blanks around it trimmed, one pair of enclosing quotes
  // removed), or nullopt when the section or key is absent.
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;
  // The entries of a section as "key=value" lines (value as written), or
  // nullopt when the section is absent.
  std::optional<std::vector<std::u16string>> SectionLines(std::u16string_view section) const;

  // Indexes sections and keys by name, so that each lookup above takes
  // constant time instead of a walk over the lines. Meant for a document that
  // is read many times; any change drops the index.
  void BuildIndex();

  // Changes; each returns whether the document changed.
  bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  bool DeleteSection(std::u16string_view section);

 private:
  enum class Kind { kBlank, kComment, kSection, kEntry };
  struct Line {
    std::string raw;         // the encoded bytes of the line without its end
    std::string eol;         // the encoded line end ("" for a last line without one)
    std::u16string text;     // the decoded line
    Kind kind = Kind::kBlank;
    std::u16string name;     // section name or key
    std::u16string value;    // entry value as written (blanks trimmed)
    bool has_value = false;  // the entry had an '='
  };

  static void Classify(Line& line);
  Line MakeLine(std::u16string text) const;
  std::string Encode(std::u16string_view text) const;
  // Index of the header of the first section of that name, or npos.
  size_t FindSection(std::u16string_view section) const;
  // One past the last line of the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;

  Encoding encoding_ = Encoding::kAnsi;
  std::string bom_;
  std::string tail_;  // an odd last byte of a UTF-16 file
  std::string eol_ = "\r\n";  // the encoded line end used for new lines
  std::vector<Line> lines_;

  // The index: the header of the first section of each folded name, and for
  // each such section the first entry with a value of each folded key.
  struct IndexedSection {
    size_t header;
    std::unordered_map<std::u16string, size_t> values;
  };
  std::unordered_map<std::u16string, IndexedSection> index_;
  bool indexed_ = false;
  const IndexedSection* Indexed(std::u16string_view section) const;
  void DropIndex();
};

}  // namespace pal::profile
