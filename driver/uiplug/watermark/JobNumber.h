#pragma once
// Numbers written into a job: a page description reads "0.50" whatever
// locale the process runs under, so they never go through printf's "%f".
#include <charconv>
#include <string>

namespace Kvpf {

// `value` with `decimals` digits after a point, rounded as "%.Nf" rounds.
inline std::string FixedNumber(double value, int decimals) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// The leading decimal number of `text` (spaces and a plus sign before it
// allowed) with a point as its separator; 0 when it has none.
inline double ReadNumber(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  if (text[i] == '+') ++i;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return ec == std::errc() ? value : 0;
}

}  // namespace Kvpf
