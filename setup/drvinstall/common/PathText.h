// Small text helpers of the installation utilities: the fixed-size path
// buffers of the library interface and case-blind comparison.
#pragma once

#include <string>
#include <string_view>

#include "pal/strings.h"
#include "pal/types.h"

namespace pathtext {

// Copies a text into a buffer of MAX_PATH characters; false when it does not fit.
inline bool CopyOut(std::u16string_view text, LPWSTR buffer) {
  if (!buffer || text.size() >= MAX_PATH) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return true;
}

inline std::u16string_view View(LPCWSTR text) {
  return text ? pal::WideView(text) : std::u16string_view();
}

inline bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return _wcsicmp(std::u16string(a).c_str(), std::u16string(b).c_str()) == 0;
}

inline std::u16string WithoutTrailingBackslash(std::u16string_view path) {
  std::u16string s(path);
  while (!s.empty() && s.back() == u'\\') s.pop_back();
  return s;
}

// The folder part of a path (up to its last backslash, without it) and the name after it.
inline std::u16string FolderOf(std::u16string_view path) {
  size_t cut = path.rfind(u'\\');
  return cut == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, cut));
}
inline std::u16string NameOf(std::u16string_view path) {
  size_t cut = path.rfind(u'\\');
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// The extension of a path's name with its dot, or empty.
inline std::u16string ExtensionOf(std::u16string_view path) {
  std::u16string name = NameOf(path);
  size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : name.substr(dot);
}

}  // namespace pathtext
