// The printer's resident fonts as the pages' painter needs them, read from
// a model's readable device-data source (its `metrics` and `lookalike`
// lines) on its own, without the engine's reader: the number the printer
// selects a font by, its character set, its widths, and an outline face
// that looks like it.
#pragma once

#include <string>
#include <tuple>
#include <vector>

namespace qdvdecode {

struct DeviceFont {
  unsigned number = 0;  // the font's number on the printer (`number` text)
  std::string face;
  unsigned charset = 0, weight = 400, italic = 0;
  unsigned first = 32, last = 255;
  std::vector<int> widths;  // first to last, 1/1000 em
  std::vector<std::tuple<unsigned, unsigned, int>> ranges;
  std::vector<std::pair<unsigned, std::vector<int>>> arrays;
  std::vector<std::pair<unsigned, int>> codes;
  std::string lookalike;  // the outline face file, found on the system; empty: none

  // The advance of a code in 1/1000 em, -1 when the font has none.
  int Width(unsigned code) const;
  // The character a code stands for in the font's character set (Windows
  // code page 1252, or Shift-JIS with the yen sign at 0x5C), or 0.
  char32_t Character(unsigned code) const;
};

struct DeviceFonts {
  std::vector<DeviceFont> fonts;
  // The font the printer selects with `DA id`: its number with bit 0 set,
  // or, for a font of its own bold weight, that id with the weight nibble
  // raised by 3 (what the engine sends for bold). Null for anything else.
  const DeviceFont* Selected(unsigned id) const;
};

// Reads every font with metrics from `source`; false with the reason for a
// file that cannot be read or a line that cannot be understood.
bool ReadDeviceFonts(const std::string& source, DeviceFonts* fonts, std::string* error);

}  // namespace qdvdecode
