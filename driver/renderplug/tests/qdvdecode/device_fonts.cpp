/*
 * Reads font lines from a device-data source and answers what a font does with a code: its width,
 * its character and the id that selects it. ReadDeviceFonts cuts each line into words, and Metrics
 * stores the values in the font of that line's id, so several lines can build up one font.
 * Lookalike names are gathered apart and turned into paths once the last line is read. The line
 * helpers report bad input by throwing, which ReadDeviceFonts turns into a message with the source
 * and line number.
 */
#include "qdvdecode/device_fonts.h"

#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace qdvdecode {
namespace {

// The words of a line, texts in double quotes as one word; '#' outside a
// text ends the line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    // This test is reached only where a word would begin, so in `a#b` the sign stays part of the
    // word.
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw std::runtime_error("a text without its closing quote");
      // An empty text still adds a word, which keeps the values after it at the positions Metrics
      // counts on.
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// Base 0 lets the text choose its base: `0x20` is 32 and `010` is 8. stol throws by itself when
// there are no digits or the value is out of range; the check on `used` also refuses a tail, as in
// `12pt`.
long Number(const std::vector<std::string>& w, size_t i) {
  if (i >= w.size()) throw std::runtime_error("a value is missing");
  size_t used = 0;
  const long v = std::stol(w[i], &used, 0);
  if (used != w[i].size()) throw std::runtime_error("not a number: " + w[i]);
  return v;
}

// The keys of a metrics line with the number of values each takes; 0: the
// rest of the line.
const std::map<std::string, size_t>& Keys() {
  // Keys that Metrics does not store are listed too, since it needs their value counts to step
  // over them.
  static const std::map<std::string, size_t> keys{
      {"face", 1},     {"group", 1},     {"number", 1},  {"resolution", 2}, {"charset", 1}, {"pitch", 1},
      {"weight", 1},   {"italic", 1},    {"underline", 1}, {"strikeout", 1}, {"ascent", 1},  {"leading", 2},
      {"average", 1},  {"maximum", 1},   {"chars", 2},   {"default", 1},    {"break", 1},   {"ext", 0},
      {"widths", 0},   {"kern", 3},      {"range", 3},   {"array", 0},      {"code", 2}};
  return keys;
}

void Metrics(const std::vector<std::string>& w, DeviceFont* f) {
  // Words 0 and 1 are the line's name and the font's id.
  for (size_t k = 2; k < w.size();) {
    const auto key = Keys().find(w[k]);
    if (key == Keys().end()) throw std::runtime_error("unknown metrics key: " + w[k]);
    // With a count of 0 the key takes what is left of the line, which may be nothing when the key
    // comes last.
    const size_t v = k + 1, n = key->second ? key->second : w.size() - v;
    if (v + n > w.size()) throw std::runtime_error("values missing after " + w[k]);
    const std::string& name = key->first;
    // `number` is read as hexadecimal even without a prefix, unlike the values that go through
    // Number.
    if (name == "face") f->face = w[v];
    else if (name == "number") f->number = static_cast<unsigned>(std::stoul(w[v], nullptr, 16));
    else if (name == "charset") f->charset = static_cast<unsigned>(Number(w, v));
    else if (name == "weight") f->weight = static_cast<unsigned>(Number(w, v));
    else if (name == "italic") f->italic = static_cast<unsigned>(Number(w, v));
    else if (name == "chars") f->first = static_cast<unsigned>(Number(w, v)), f->last = static_cast<unsigned>(Number(w, v + 1));
    else if (name == "widths")
      for (size_t i = v; i < w.size(); ++i) f->widths.push_back(static_cast<int>(Number(w, i)));
    else if (name == "range")
      f->ranges.emplace_back(Number(w, v), Number(w, v + 1), static_cast<int>(Number(w, v + 2)));
    else if (name == "code")
      f->codes.emplace_back(Number(w, v), static_cast<int>(Number(w, v + 1)));
    else if (name == "array") {
      // The first value is the code the list starts at: `array 100 500 600` gives code 100 the
      // width 500 and code 101 the width 600.
      std::vector<int> list;
      for (size_t i = v + 1; i < w.size(); ++i) list.push_back(static_cast<int>(Number(w, i)));
      f->arrays.emplace_back(Number(w, v), std::move(list));
    }
    k = v + n;
  }
}

// Outline faces are looked for among the system's fonts.
std::string FindFace(const std::string& file) {
  // The error code keeps a missing or unreadable folder from throwing; the search then ends and
  // the result is empty.
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it("/usr/share/fonts", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().filename() == file) return it->path().string();
  return {};
}

}  // namespace

int DeviceFont::Width(unsigned code) const {
  // Codes from first to last are answered by `widths` alone: one past the end of a short list
  // gives -1 without a look at the other tables, and a negative entry counts as 0. With first 32,
  // code 65 reads widths[33].
  if (code >= first && code <= last) {
    const size_t i = code - first;
    return i < widths.size() ? std::max(0, widths[i]) : -1;
  }
  // Outside that span single codes come before ranges and ranges before arrays. A negative width
  // in the first two does not count as a match, so the search goes on.
  for (const auto& [c, w] : codes)
    if (c == code && w >= 0) return w;
  for (const auto& [lo, hi, w] : ranges)
    if (code >= lo && code <= hi && w >= 0) return w;
  for (const auto& [lo, list] : arrays)
    if (code >= lo && code - lo < list.size()) return list[code - lo];
  return -1;
}

char32_t DeviceFont::Character(unsigned code) const {
  // Shift-JIS with its JIS X 0201 half: 0x5C is the yen sign.
  iconv_t cd = iconv_open("UTF-32LE", charset == 128 ? "SHIFT_JIS" : "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[2];
  size_t in_left = 0;
  // A code above 0xFF becomes two bytes, the high one first: 0x8140 goes in as 81 40.
  if (code > 0xFF) in[in_left++] = static_cast<char>(code >> 8);
  in[in_left++] = static_cast<char>(code);
  char32_t out = 0;
  char* from = in;
  // iconv writes straight into `out`, so the little-endian form named above has to match the
  // host's byte order.
  char* to = reinterpret_cast<char*>(&out);
  size_t out_left = sizeof out;
  const size_t done = iconv(cd, &from, &in_left, &to, &out_left);
  iconv_close(cd);
  return done == static_cast<size_t>(-1) || in_left ? 0 : out;
}

const DeviceFont* DeviceFonts::Selected(unsigned id) const {
  // Exact ids are tried over the whole list before bold ones, so a font whose own id equals
  // another's bold id wins. Number 0x4100 answers to 0x4101 and, at weight 600 or more, to 0x4131
  // as well.
  for (const DeviceFont& f : fonts)
    if ((f.number | 1) == id) return &f;
  for (const DeviceFont& f : fonts)
    if (f.weight >= 600 && (f.number | 1) + 0x30 == id) return &f;
  return nullptr;
}

bool ReadDeviceFonts(const std::string& source, DeviceFonts* fonts, std::string* error) {
  std::ifstream in(source);
  if (!in) {
    *error = "cannot read " + source;
    return false;
  }
  std::map<long, DeviceFont> by_id;
  // Kept apart from the fonts so that a lookalike line may stand before or after its metrics line.
  // One whose id has no metrics is dropped.
  std::map<long, std::string> faces;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    try {
      const std::vector<std::string> w = Words(line);
      if (w.empty()) continue;
      if (w[0] == "metrics") Metrics(w, &by_id[Number(w, 1)]);
      if (w[0] == "lookalike") faces[Number(w, 1)] = w.at(2);
    } catch (const std::exception& e) {
      *error = source + ":" + std::to_string(number) + ": " + e.what();
      return false;
    }
  }
  // The caller's fonts are replaced only here, after the whole source was read, so a false return
  // leaves them as they were.
  fonts->fonts.clear();
  for (auto& [id, f] : by_id) {
    if (auto face = faces.find(id); face != faces.end()) f.lookalike = FindFace(face->second);
    fonts->fonts.push_back(std::move(f));
  }
  return true;
}

}  // namespace qdvdecode
