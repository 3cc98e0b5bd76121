// ddgen: writes a model's device-data file pair (".ddd" and ".cdd") from its
// readable source. Usage: ddgen SOURCE OUTPUT.ddd (the companion is written
// beside it with the extension ".cdd").
//
// Source lines ('#' starts a comment; texts in double quotes; a text written
// @N is a reference to string N of the default string library, @K:N of
// library K):
//   header TEXT | version TEXT | level N | section TEXT
//   field N VALUE...                 numbers or texts, in the field's shape
//   sizepair ID A1 A2 B1 B2
//   paper ID NAME size ID margins ID printable ID [default N] [code N]
//                                    code: the printer's paper size code
//   tray ID NAME size ID [source N] [map KEY=VALUE ...]   (papertype: the same)
//                                    source: the printer's source byte
//   feature 3|4 ID NAME default N options ID...
//   option 13|14 ID NAME VALUETYPE VALUE           (int short byte text float)
//   font ID NAME SECOND [aliases TEXT...]
//   metrics ID KEY VALUE...          the metrics block of font ID, key by key:
//     face TEXT | group TEXT | number TEXT | resolution X Y | charset N
//     pitch N | weight N | italic N | underline N | strikeout N | ascent N
//     leading INTERNAL EXTERNAL | average N | maximum N | chars FIRST LAST
//     default N | break N | ext NAME N [NAME N...] (extended metrics)
//     widths N... (appended, from the first character on)
//     kern TEXT TEXT N | range FIRST LAST N | array FIRST N... | code C N
//   Keys may follow one another on a line; those with lists end it.
//   datablock ID HEX
//   lookalike ID FILE                an outline face that looks like font ID, for
//                                    tools that draw pages on a screen; not
//                                    written into the device data
// A record line ending in "companion" keeps the record's body in the ".cdd".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A text and the zero that ends it.
void PutText(Bytes& b, const std::string& text) {
  const size_t at = b.size();
  b.resize(at + text.size() + 1);
  std::memcpy(b.data() + at, text.data(), text.size());
}

[[noreturn]] void Die(int line, const std::string& message) {
  std::cerr << "ddgen: line " << line << ": " << message << "\n";
  std::exit(1);
}

std::vector<std::string> Tokens(const std::string& line, int number) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) Die(number, "unterminated text");
      out.push_back(line.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    size_t end = line.find_first_of(" \t", i);
    out.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
    i = end == std::string::npos ? line.size() : end;
  }
  return out;
}

// A text field: stored text complemented with its NUL, or a string reference.
Bytes TextField(const std::string& token, int line) {
  Bytes body;
  if (!token.empty() && token[0] == '@') {
    unsigned library = 1, id = 0;
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
      library = static_cast<unsigned>(std::stoul(token.substr(1, colon - 1)));
      id = static_cast<unsigned>(std::stoul(token.substr(colon + 1)));
    } else {
      id = static_cast<unsigned>(std::stoul(token.substr(1)));
    }
    Put16(body, library);
    Put16(body, id);
    body.push_back(0);
    body.push_back(0);
  } else {
    if (token.size() < 2 || token.front() != '"') Die(line, "text expected: " + token);
    std::string text = token.substr(1, token.size() - 2);
    for (char c : text) body.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
    body.push_back(0xFF);
  }
  Bytes out;
  Put16(out, static_cast<unsigned>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes List515(const std::vector<unsigned>& ids) {
  Bytes elements;
  Put16(elements, static_cast<unsigned>(ids.size()));
  for (unsigned id : ids) Put16(elements, id);
  Bytes out;
  out.reserve(4 + elements.size());
  Put32(out, static_cast<uint32_t>(elements.size()));
  out.insert(out.end(), elements.begin(), elements.end());
  return out;
}

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

struct Record {
  unsigned kind, id;
  bool companion;
  Bytes body;  // after the prefix
};

// The field shapes of the field area: count 0 reads a 16-bit count, size 0
// gives each element its own 16-bit size.
const unsigned kFieldCount[42] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,
                                  1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1};
const unsigned kFieldSize[42] = {4, 2, 4, 2, 2, 1, 4, 1, 4, 4, 2, 4, 4, 0, 1, 4, 2, 0, 0, 0, 0,
                                 0, 0, 1, 2, 2, 4, 2, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 4, 2, 2};
const unsigned kDirectory[23] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25};

unsigned Number(const std::string& s, int line) {
  try {
    return static_cast<unsigned>(std::stoul(s, nullptr, 0));
  } catch (...) {
    Die(line, "number expected: " + s);
  }
}


// The metrics block of a device font: a printer-font-metrics header without
// its copyright text, the extended metrics, then the tables its offsets
// name. Offsets count from byte 6 of the block.
struct FontMetrics {
  std::string face, group, number;
  unsigned xres = 600, yres = 600, charset = 0, pitch = 0, weight = 400, italic = 0, underline = 0, strikeout = 0;
  int ascent = 0, internal = 0, external = 0, average = 0, maximum = 0;
  unsigned first = 32, last = 255, def = 0, brk = 0;
  int ext[26] = {};
  std::vector<int> widths;
  std::vector<std::tuple<unsigned, unsigned, int>> kerns, ranges, codes;
  std::vector<std::pair<unsigned, std::vector<int>>> arrays;
};

const char* const kExtNames[26] = {"size", "pointsize", "orientation", "masterheight", "minscale", "maxscale",
                                   "masterunits", "capheight", "xheight", "lowerascent", "lowerdescent", "slant",
                                   "superscript", "subscript", "supersize", "subsize", "underlineoffset",
                                   "underlinewidth", "doubleupperoffset", "doubleloweroffset", "doubleupperwidth",
                                   "doublelowerwidth", "strikeoutoffset", "strikeoutwidth", "kernpairs", "kerntracks"};

void Set16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes MetricsBlock(const FontMetrics& m) {
  Bytes b(87, 0);
  const auto here = [&] { return static_cast<uint32_t>(b.size() - 6); };
  Set16(b, 0, 0x100);
  Set16(b, 10, m.yres);
  Set16(b, 12, m.xres);
  Set16(b, 14, static_cast<unsigned>(m.ascent));
  Set16(b, 16, static_cast<unsigned>(m.internal));
  Set16(b, 18, static_cast<unsigned>(m.external));
  b[20] = static_cast<uint8_t>(m.italic);
  b[21] = static_cast<uint8_t>(m.underline);
  b[22] = static_cast<uint8_t>(m.strikeout);
  Set16(b, 23, m.weight);
  b[25] = static_cast<uint8_t>(m.charset);
  b[30] = static_cast<uint8_t>(m.pitch);
  Set16(b, 31, static_cast<unsigned>(m.average));
  Set16(b, 33, static_cast<unsigned>(m.maximum));
  b[35] = static_cast<uint8_t>(m.first);
  b[36] = static_cast<uint8_t>(m.last);
  b[37] = static_cast<uint8_t>(m.def - m.first);
  b[38] = static_cast<uint8_t>(m.brk - m.first);
  Set32(b, 45, here());
  PutText(b, m.face);
  PutText(b, m.group);
  Set32(b, 59, here());
  for (int v : m.ext) Put16(b, static_cast<unsigned>(v));
  if (!m.widths.empty()) {
    Set32(b, 63, here());
    for (unsigned c = m.first; c <= m.last; ++c)
      Put16(b, static_cast<unsigned>(c - m.first < m.widths.size() ? m.widths[c - m.first] : 0));
  }
  if (!m.kerns.empty()) {
    Set32(b, 71, here());
    Put16(b, static_cast<unsigned>(m.kerns.size()));
    for (const auto& [a, c, amount] : m.kerns) {
      b.push_back(static_cast<uint8_t>(a));
      b.push_back(static_cast<uint8_t>(c));
      Put16(b, static_cast<unsigned>(amount));
    }
  }
  Set32(b, 79, here());
  PutText(b, m.number);
  if (!m.ranges.empty() || !m.arrays.empty() || !m.codes.empty()) {
    const size_t map = b.size();
    Set32(b, 83, here());
    b.resize(b.size() + 12, 0);
    Set16(b, map + 6, here());
    Put16(b, static_cast<unsigned>(m.ranges.size()));
    for (const auto& [lo, hi, w] : m.ranges) {
      Put16(b, lo);
      Put16(b, hi);
      Put16(b, static_cast<unsigned>(w));
    }
    Set16(b, map + 8, here());
    Put32(b, 0);
    Put16(b, static_cast<unsigned>(m.arrays.size()));
    const size_t entries = b.size();
    b.resize(b.size() + 8 * m.arrays.size(), 0);
    for (size_t i = 0; i < m.arrays.size(); ++i) {
      const auto& [lo, list] = m.arrays[i];
      Set16(b, entries + 8 * i, lo);
      Set16(b, entries + 8 * i + 2, lo + static_cast<unsigned>(list.size()) - 1);
      Set32(b, entries + 8 * i + 4, here());
      for (int w : list) Put16(b, static_cast<unsigned>(w));
    }
    Set16(b, map + 10, here());
    auto codes = m.codes;
    std::sort(codes.begin(), codes.end());
    Put16(b, static_cast<unsigned>(codes.size()));
    for (const auto& [c, unused, w] : codes) {
      Put16(b, c);
      Put16(b, static_cast<unsigned>(w));
    }
  }
  Set32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ddgen SOURCE OUTPUT.ddd\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) Die(0, std::string("cannot read ") + argv[1]);
  std::string header1, version = "data:1.0.0", section;
  uint32_t level = 0;
  std::map<unsigned, std::vector<std::string>> fields;
  std::vector<Record> records;
  std::map<unsigned, std::pair<size_t, size_t>> font_data;  // font id: record, data length position
  std::map<unsigned, FontMetrics> metrics;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto t = Tokens(line, number);
    if (t.empty()) continue;
    bool companion = t.back() == "companion";
    if (companion) t.pop_back();
    auto text_of = [&](size_t i) {
      if (i >= t.size() || t[i].size() < 2 || t[i][0] != '"') Die(number, "text expected");
      return t[i].substr(1, t[i].size() - 2);
    };
    auto need = [&](size_t n) {
      if (t.size() < n) Die(number, "too few words");
    };
    const std::string& what = t[0];
    Record r{0, 0, companion, {}};
    if (what == "header") {
      header1 = text_of(1);
      continue;
    } else if (what == "version") {
      version = text_of(1);
      continue;
    } else if (what == "level") {
      need(2);
      level = Number(t[1], number);
      continue;
    } else if (what == "section") {
      section = text_of(1);
      continue;
    } else if (what == "field") {
      need(3);
      fields[Number(t[1], number)] = std::vector<std::string>(t.begin() + 2, t.end());
      continue;
    } else if (what == "sizepair") {
      need(6);
      r = {17, Number(t[1], number), companion, {}};
      for (int i = 2; i < 6; ++i) Put16(r.body, static_cast<unsigned>(std::stoi(t[static_cast<size_t>(i)])) & 0xFFFF);
    } else if (what == "paper") {
      need(9);
      r = {10, Number(t[1], number), companion, {}};
      unsigned size = Number(t[4], number), margins = Number(t[6], number), printable = Number(t[8], number);
      unsigned def = 0, code = 0;
      for (size_t i = 9; i + 1 < t.size(); i += 2) {
        if (t[i] == "default") def = static_cast<unsigned>(std::stoi(t[i + 1])) & 0xFFFF;
        else if (t[i] == "code") code = Number(t[i + 1], number) & 0xFF;
      }
      Append(r.body, TextField(t[2], number));
      r.body.push_back(static_cast<uint8_t>(code));
      Put16(r.body, size);
      Put16(r.body, printable);
      Put16(r.body, margins);
      Put16(r.body, def);
      Put16(r.body, 0);
      if (level >= 512) {
        r.body.push_back(0);
        Put16(r.body, 0);
      }
      if (level >= 1280) Put16(r.body, 0);
    } else if (what == "tray" || what == "papertype") {
      need(5);
      r = {what == "tray" ? 5u : 6u, Number(t[1], number), companion, {}};
      std::vector<unsigned> keys, values;
      unsigned source = 0;
      for (size_t i = 5; i < t.size(); ++i) {
        if (t[i] == "map") continue;
        if (t[i] == "source" && i + 1 < t.size()) {
          source = Number(t[++i], number) & 0xFFFF;
          continue;
        }
        size_t eq = t[i].find('=');
        if (eq == std::string::npos) Die(number, "KEY=VALUE expected");
        keys.push_back(Number(t[i].substr(0, eq), number));
        values.push_back(Number(t[i].substr(eq + 1), number));
      }
      Append(r.body, TextField(t[2], number));
      Put16(r.body, Number(t[4], number));
      Put16(r.body, source);
      Append(r.body, List515(keys));
      Append(r.body, List515(values));
      if (level >= 512) r.body.push_back(1);
      if (level >= 1024) Put16(r.body, 0);
    } else if (what == "feature") {
      need(7);
      r = {Number(t[1], number), Number(t[2], number), companion, {}};
      std::vector<unsigned> options;
      for (size_t i = 7; i < t.size(); ++i) options.push_back(Number(t[i], number));
      Append(r.body, TextField(t[3], number));
      r.body.push_back(0);
      Put16(r.body, Number(t[5], number));
      Put16(r.body, 0);
      Append(r.body, List515(options));
      Append(r.body, List515({}));
      Append(r.body, List515({}));
      Put16(r.body, 0);
      if (level >= 1024) Put16(r.body, 0);
    } else if (what == "option") {
      need(6);
      r = {Number(t[1], number), Number(t[2], number), companion, {}};
      Append(r.body, TextField(t[3], number));
      Put16(r.body, 0);
      Put16(r.body, 0);
      Put16(r.body, 0);
      Append(r.body, List515({}));
      Append(r.body, List515({}));
      const std::string& type = t[4];
      if (type == "int") {
        r.body.push_back(4);
        Put16(r.body, 4);
        Put32(r.body, Number(t[5], number));
      } else if (type == "short") {
        r.body.push_back(3);
        Put16(r.body, 2);
        Put16(r.body, Number(t[5], number));
      } else if (type == "byte") {
        r.body.push_back(8);
        Put16(r.body, 1);
        r.body.push_back(static_cast<uint8_t>(Number(t[5], number)));
      } else if (type == "float") {
        float f = std::stof(t[5]);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        r.body.push_back(7);
        Put16(r.body, 4);
        Put32(r.body, bits);
      } else if (type == "text") {
        Bytes text = TextField(t[5], number);
        r.body.push_back(6);
        r.body.insert(r.body.end(), text.begin(), text.end());
      } else {
        Die(number, "value type expected: " + type);
      }
      Put16(r.body, 0);
    } else if (what == "font") {
      need(4);
      r = {11, Number(t[1], number), companion, {}};
      Append(r.body, TextField(t[2], number));
      Append(r.body, TextField(t[3], number));
      std::vector<Bytes> aliases;
      for (size_t i = 5; i < t.size(); ++i) {
        Bytes a = TextField(t[i], number);
        aliases.emplace_back(a.begin() + 2, a.end());
      }
      Put16(r.body, static_cast<unsigned>(aliases.size()));
      for (const auto& a : aliases) Put16(r.body, static_cast<unsigned>(a.size()));
      for (const auto& a : aliases) Append(r.body, a);
      Put16(r.body, 0);
      Put16(r.body, 0);
      font_data[r.id] = {records.size(), r.body.size()};
      Put32(r.body, 0);
      Put16(r.body, 0);
      if (level >= 1024) Put16(r.body, 0);
    } else if (what == "metrics") {
      need(3);
      unsigned id = Number(t[1], number);
      if (!font_data.count(id)) Die(number, "metrics of an unknown font");
      FontMetrics& m = metrics[id];
      const auto num = [&](size_t i) {
        need(i + 1);
        return static_cast<int>(std::stol(t[i], nullptr, 0));
      };
      const auto txt = [&](size_t i) {
        need(i + 1);
        return text_of(i);
      };
      // Keys follow one another on a line, each with its values.
      for (size_t k = 2; k < t.size();) {
        const std::string& key = t[k];
        const size_t v = k + 1;
        size_t used = 1;
        if (key == "face") m.face = txt(v);
        else if (key == "group") m.group = txt(v);
        else if (key == "number") m.number = txt(v);
        else if (key == "resolution") m.xres = static_cast<unsigned>(num(v)), m.yres = static_cast<unsigned>(num(v + 1)), used = 2;
        else if (key == "charset") m.charset = static_cast<unsigned>(num(v));
        else if (key == "pitch") m.pitch = static_cast<unsigned>(num(v));
        else if (key == "weight") m.weight = static_cast<unsigned>(num(v));
        else if (key == "italic") m.italic = static_cast<unsigned>(num(v));
        else if (key == "underline") m.underline = static_cast<unsigned>(num(v));
        else if (key == "strikeout") m.strikeout = static_cast<unsigned>(num(v));
        else if (key == "ascent") m.ascent = num(v);
        else if (key == "leading") m.internal = num(v), m.external = num(v + 1), used = 2;
        else if (key == "average") m.average = num(v);
        else if (key == "maximum") m.maximum = num(v);
        else if (key == "chars") m.first = static_cast<unsigned>(num(v)), m.last = static_cast<unsigned>(num(v + 1)), used = 2;
        else if (key == "default") m.def = static_cast<unsigned>(num(v));
        else if (key == "break") m.brk = static_cast<unsigned>(num(v));
        else if (key == "ext") {
          // Extended metrics by name, in pairs to the end of the line.
          for (used = 0; v + used + 1 < t.size(); used += 2) {
            auto at = std::find(std::begin(kExtNames), std::end(kExtNames), t[v + used]);
            if (at == std::end(kExtNames)) Die(number, "unknown extended metric: " + t[v + used]);
            m.ext[at - std::begin(kExtNames)] = num(v + used + 1);
          }
          if (v + used != t.size()) Die(number, "extended metric without a value");
        } else if (key == "widths") {
          for (used = 0; v + used < t.size(); ++used) m.widths.push_back(num(v + used));
        } else if (key == "kern") {
          m.kerns.emplace_back(static_cast<uint8_t>(txt(v).at(0)), static_cast<uint8_t>(txt(v + 1).at(0)), num(v + 2));
          used = 3;
        } else if (key == "range") {
          m.ranges.emplace_back(static_cast<unsigned>(num(v)), static_cast<unsigned>(num(v + 1)), num(v + 2));
          used = 3;
        } else if (key == "array") {
          std::vector<int> list;
          for (used = 1; v + used < t.size(); ++used) list.push_back(num(v + used));
          if (list.empty()) Die(number, "widths expected");
          m.arrays.emplace_back(static_cast<unsigned>(num(v)), std::move(list));
        } else if (key == "code") {
          m.codes.emplace_back(static_cast<unsigned>(num(v)), 0u, num(v + 1));
          used = 2;
        } else {
          Die(number, "unknown metrics key: " + key);
        }
        k = v + used;
      }
      continue;
    } else if (what == "lookalike") {
      need(3);
      if (!font_data.count(Number(t[1], number))) Die(number, "a lookalike of an unknown font");
      continue;
    } else if (what == "datablock") {
      need(3);
      r = {18, Number(t[1], number), companion, {}};
      const std::string& hex = t[2];
      Put16(r.body, static_cast<unsigned>(hex.size() / 2));
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        r.body.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    } else {
      Die(number, "unknown line: " + what);
    }
    records.push_back(std::move(r));
  }

  for (const auto& [id, m] : metrics) {
    const auto& [at, length_at] = font_data[id];
    Bytes block = MetricsBlock(m);
    Bytes& body = records[at].body;
    Set32(body, length_at, static_cast<uint32_t>(block.size()));
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(length_at + 4), block.begin(), block.end());
  }

  // The 160-byte header: text 1, version text, format level (big-endian),
  // text 2 naming the device's configuration section.
  Bytes head(160, 0);
  std::memcpy(head.data(), header1.data(), std::min<size_t>(header1.size(), 63));
  std::memcpy(head.data() + 64, version.data(), std::min<size_t>(version.size(), 23));
  head[92] = static_cast<uint8_t>(level >> 24);
  head[93] = static_cast<uint8_t>(level >> 16);
  head[94] = static_cast<uint8_t>(level >> 8);
  head[95] = static_cast<uint8_t>(level);
  std::memcpy(head.data() + 96, section.data(), std::min<size_t>(section.size(), 63));
  head.resize(224, 0);

  Bytes area;  // fields 1 to 41
  for (unsigned f = 1; f < 42; ++f) {
    std::vector<std::string> values = fields.count(f) ? fields[f] : std::vector<std::string>();
    unsigned count = kFieldCount[f] ? kFieldCount[f] : static_cast<unsigned>(values.size());
    if (kFieldCount[f] == 0) Put16(area, count);
    for (unsigned i = 0; i < count; ++i) {
      std::string v = i < values.size() ? values[i] : (kFieldSize[f] ? "0" : "\"\"");
      if (kFieldSize[f] == 0) {
        Append(area, TextField(v, 0));
      } else {
        uint32_t n = Number(v, 0);
        for (unsigned b = 0; b < kFieldSize[f]; ++b) area.push_back(static_cast<uint8_t>(n >> (8 * b)));
      }
    }
  }
  Bytes main = head;
  Put32(main, static_cast<uint32_t>(area.size()));
  Append(main, area);
  main.resize(main.size() + 6, 0);
  const size_t directory = main.size();
  main.resize(main.size() + 23 * 7, 0);

  Bytes companion = head;
  // Records first in each file; the indexes follow in the main file.
  std::map<unsigned, std::vector<std::tuple<uint8_t, unsigned, uint32_t>>> index;
  for (const auto& r : records) {
    Bytes& file = r.companion ? companion : main;
    uint32_t offset = static_cast<uint32_t>(file.size());
    Put32(file, static_cast<uint32_t>(r.body.size() + 6));
    Put16(file, r.id);
    Append(file, r.body);
    index[r.kind].emplace_back(r.companion ? 0 : 2, r.id, offset);
  }
  for (int p = 0; p < 23; ++p) {
    const auto& entries = index[kDirectory[p]];
    uint32_t offset = static_cast<uint32_t>(main.size());
    Put32(main, static_cast<uint32_t>(2 + 7 * entries.size()));
    Put16(main, static_cast<unsigned>(entries.size()));
    for (const auto& [selector, id, at] : entries) {
      main.push_back(selector);
      Put16(main, id);
      Put32(main, at);
    }
    for (int b = 0; b < 4; ++b) main[directory + 7 * static_cast<size_t>(p) + 3 + b] = static_cast<uint8_t>(offset >> (8 * b));
  }

  std::string out = argv[2];
  std::string cdd = out.substr(0, out.rfind('.')) + ".cdd";
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(main.data()), static_cast<std::streamsize>(main.size()));
  std::ofstream(cdd, std::ios::binary)
      .write(reinterpret_cast<const char*>(companion.data()), static_cast<std::streamsize>(companion.size()));
  return 0;
}
