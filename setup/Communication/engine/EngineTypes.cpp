#include "engine/EngineTypes.h"

#include "pal/strings.h"

namespace engine {

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  std::u16string x(a), y(b);
  return lstrcmpiW(x.c_str(), y.c_str()) == 0;
}

LONG ToDecimal(std::u16string_view text) {
  std::u16string s(text);
  return wcstol(s.c_str(), nullptr, 10);
}

std::vector<std::u16string> Split(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    pieces.emplace_back(text.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
    if (at == std::u16string_view::npos) break;
    start = at + 1;
  }
  return pieces;
}

}  // namespace engine
