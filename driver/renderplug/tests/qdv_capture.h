// An output object whose bytes stay in memory, for reading back what the
// engine wrote.
#pragma once

#include <string>

#include "QdvOutput.h"

namespace qdvtest {

struct Capture {
  Capture() : out(QdvCreateOutput(nullptr)) { QdvSetOutputKind(out, kQdvOutputPageStore); }
  ~Capture() { QdvFreeOutput(out); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::string Bytes() {
    QdvFlush(out);
    return std::string(reinterpret_cast<const char*>(out->store), out->store_size);
  }
  QdvOutput* out;
};

// "45 41 90" -> the three bytes; spaces are ignored.
inline std::string FromHex(const std::string& hex) {
  std::string bytes, digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return bytes;
}

inline std::string ToHex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

}  // namespace qdvtest
