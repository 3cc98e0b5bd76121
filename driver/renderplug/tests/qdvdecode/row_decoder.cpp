/*
 * Turns a bit stream back into pixels by replaying it against two rows, the one being filled and
 * the finished one above. The main loop reads a symbol, then either one difference per channel or
 * a run length, and stores each pixel through one helper that also closes full rows. The code set,
 * the order of the references and the after-run flag carry over from row to row, so decoding can
 * only start at the first bit. The output vector is written only after all checks have passed.
 */
#include "qdvdecode/row_decoder.h"

#include <algorithm>
#include <array>

namespace qdvdecode {
namespace {

// Takes the most significant bit first and keeps only a pointer, so the buffer must outlive the
// reader.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // -1 past the end.
  int Bit() {
    if (position_ >= size_ * 8) return -1;
    int bit = (data_[position_ / 8] >> (7 - position_ % 8)) & 1;
    ++position_;
    return bit;
  }
  // A count of 0 succeeds with the value 0, which the length table needs for its entries without
  // extra bits.
  bool Bits(int count, uint32_t* value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
      int bit = Bit();
      if (bit < 0) return false;
      *value = (*value << 1) | static_cast<uint32_t>(bit);
    }
    return true;
  }
  size_t position() const { return position_; }
  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Symbols: 0 literal, 1-5 runs, 6 escape.
bool ReadSymbol(BitReader& in, int set, int* symbol) {
  uint32_t v;
  if (!in.Bits(1, &v)) return false;
  // The code set swaps just the two shortest codes: in set 0 a lone 0 is symbol 1 and 10 a
  // literal, in set 1 the reverse.
  if (v == 0) return *symbol = set == 0 ? 1 : 0, true;
  if (!in.Bits(1, &v)) return false;
  if (v == 0) return *symbol = set == 0 ? 0 : 1, true;
  if (!in.Bits(1, &v)) return false;
  if (v == 0) return *symbol = 2, true;
  if (!in.Bits(2, &v)) return false;
  *symbol = 3 + static_cast<int>(v);
  return true;
}

bool ReadLength(BitReader& in, uint32_t* length) {
  uint32_t v, extra;
  if (!in.Bits(2, &v)) return false;
  if (v == 0) return *length = 1, true;
  uint32_t third;
  if (!in.Bits(1, &third)) return false;
  v = (v << 1) | third;
  struct Short { uint32_t base; int bits; };
  // Indexed by the first three bits; 101 followed by 10 gives 6 + 2 = 8. Entries 0, 1 and 7 are
  // not reached, as 00 has already returned and 111 goes on to the long table.
  static const Short kShort[8] = {{0, 0}, {0, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 2}, {10, 4}, {0, 0}};
  if (v != 7) {
    if (!in.Bits(kShort[v].bits, &extra)) return false;
    return *length = kShort[v].base + extra, true;
  }
  // The longest length one code can hold is 674 + 16383 = 17057.
  static const Short kLong[8] = {{26, 3}, {34, 3}, {42, 3}, {50, 4}, {66, 5}, {98, 6}, {162, 9}, {674, 14}};
  if (!in.Bits(3, &v) || !in.Bits(kLong[v].bits, &extra)) return false;
  *length = kLong[v].base + extra;
  return true;
}

bool ReadDifference(BitReader& in, int* d) {
  uint32_t v, sign, extra;
  if (!in.Bits(3, &v)) return false;
  if (v == 0) return *d = 0, true;
  if (v == 1) return *d = 1, true;
  if (v == 2) return *d = -1, true;
  int base, bits;
  switch (v) {
    case 3: base = 2, bits = 1; break;
    case 4: base = 4, bits = 2; break;
    case 5: base = 8, bits = 3; break;
    case 6: base = 16, bits = 5; break;
    default: {
      uint32_t fourth;
      if (!in.Bits(1, &fourth)) return false;
      base = fourth ? 80 : 48;
      bits = fourth ? 6 : 5;
    }
  }
  if (!in.Bits(1, &sign) || !in.Bits(bits, &extra)) return false;
  int m = base + static_cast<int>(extra);
  *d = sign ? -m : m;
  return true;
}

}  // namespace

bool DecodeRowCompressed(const uint8_t* data, size_t size, int width, int height, int bits,
                         std::vector<uint8_t>* pixels, std::string* error) {
  if ((bits != 8 && bits != 24 && bits != 32) || width <= 0 || height <= 0) {
    *error = "bad image size";
    return false;
  }
  const bool bytes = bits == 8;
  const int channels = bits / 8;
  const uint32_t fill = bytes ? 0 : 0xFFFFFFFF;
  // Pixels as words; a 24-bit pixel carries 0xFF as its fourth byte.
  std::vector<uint32_t> above(width, fill), row(width, fill);
  std::vector<uint32_t> image;
  image.reserve(static_cast<size_t>(width) * height);
  auto current_at = [&](int x) { return x < 0 ? fill : row[x]; };
  auto above_at = [&](int x) { return x < 0 || x >= width ? fill : above[x]; };
  auto reference = [&](int kind, int x) -> uint32_t {
    switch (kind) {
      case 0: return current_at(x - 1);
      case 1: return above_at(x - 1);
      case 2: return above_at(x);
      case 3: return above_at(x + 1);
      default: return bytes ? current_at(x - 8) : above_at(x + 2);
    }
  };
  std::array<int, 5> list = {0, 2, 1, 3, 4};
  int set = 0, after_run = 0, x = 0, y = 0;
  BitReader in(data, size);
  auto error_at = [&](const std::string& why) {
    *error = why + " at bit " + std::to_string(in.position()) + " (row " + std::to_string(y) + ", x " +
             std::to_string(x) + ")";
    return false;
  };
  // Swapping makes the finished row the one above, with no copy.
  auto put = [&](uint32_t value) {
    row[x] = value;
    if (++x == width) {
      image.insert(image.end(), row.begin(), row.end());
      above.swap(row);
      std::fill(row.begin(), row.end(), fill);
      x = 0;
      ++y;
    }
  };
  for (;;) {
    int symbol;
    if (!ReadSymbol(in, set, &symbol)) return error_at("cut symbol");
    if (symbol == 6) {
      uint32_t v;
      if (!in.Bits(1, &v)) return error_at("cut escape");
      if (v == 0) {
        set ^= 1;
        continue;
      }
      if (!in.Bits(2, &v) || v != 3) return error_at("unknown escape");
      break;
    }
    // Tested after the escapes, so that the end code is still accepted once the last row is full.
    if (y >= height) return error_at("data past the last row");
    if (symbol == 0) {
      uint32_t left = current_at(x - 1), value = bytes ? 0 : 0xFFFFFFFF;
      for (int c = 0; c < channels; ++c) {
        int d;
        if (!ReadDifference(in, &d)) return error_at("cut difference");
        // The sum wraps modulo 256: left 10 with difference -127 gives 139.
        uint32_t byte = (((left >> (8 * c)) & 0xFF) + static_cast<uint32_t>(d)) & 0xFF;
        value = (value & ~(0xFFu << (8 * c))) | (byte << (8 * c));
      }
      if (bytes) value &= 0xFF;
      put(value);
      after_run = 0;
      continue;
    }
    // Right after a run the reference at the front of the list is skipped, so symbol 1 then means
    // index 2. Literals clear this, a code set switch does not.
    int index = symbol + after_run;
    if (index > 5) return error_at("run symbol past the reference list");
    uint32_t length;
    if (!ReadLength(in, &length)) return error_at("cut run length");
    int kind = list[index - 1];
    for (uint32_t i = 0; i < length; ++i) {
      if (y >= height) return error_at("run past the last row");
      // Looked up anew for each pixel, because storing one moves x and may change rows; a run can
      // thus cross row ends.
      put(reference(kind, x));
    }
    // Moves the used reference to the front: index 3 turns 0 2 1 3 4 into 1 0 2 3 4.
    std::rotate(list.begin(), list.begin() + (index - 1), list.begin() + index);
    // After a full 17057 the same run may go on in another code, so the front reference must stay
    // selectable.
    after_run = length % 17057 != 0 ? 1 : 0;
  }
  // Only full rows are counted, so a partly filled last row fails here too.
  if (y != height) return error_at("data ends before the last row");
  for (size_t bit = in.position(); bit < in.size() * 8; ++bit) {
    if (!((in.data()[bit / 8] >> (7 - bit % 8)) & 1)) return error_at("padding is not all ones");
    if (bit / 8 != (in.position() - 1) / 8) return error_at("bytes after the end");
  }
  pixels->clear();
  for (uint32_t value : image)
    for (int c = 0; c < channels; ++c) pixels->push_back(static_cast<uint8_t>(value >> (8 * c)));
  return true;
}

}  // namespace qdvdecode
