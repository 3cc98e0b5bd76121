// Test support: byte fixtures written as hexadecimal text, one group of
// digits after the other, with "#" starting a comment to the end of the line.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "pal/types.h"

namespace core_test {

inline std::vector<BYTE> BytesOfHexText(const std::string& text) {
  std::vector<BYTE> out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::vector<BYTE> ReadHexFixture(const std::string& path) {
  std::ifstream in(path);
  std::string text, line;
  while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
  EXPECT_FALSE(text.empty()) << path;
  return BytesOfHexText(text);
}

}  // namespace core_test
