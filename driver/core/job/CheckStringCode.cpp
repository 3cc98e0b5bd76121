// Character and byte-text checks of names sent to the printer.
#include "job/CheckStringCode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "job/JobSettings.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// Shift JIS style lead bytes, the ones the byte cut and the blank test know.
bool IsSjisLead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool InPairs(const std::vector<BYTE>& ranges, BYTE b) {
  for (size_t i = 0; i + 1 < ranges.size(); i += 2)
    if (b >= ranges[i] && b <= ranges[i + 1]) return true;
  return false;
}

bool InQuads(const std::vector<BYTE>& ranges, unsigned value) {
  if (ranges.size() % 4) return false;
  for (size_t i = 0; i < ranges.size(); i += 4) {
    const unsigned low = ranges[i] << 8 | ranges[i + 1], high = ranges[i + 2] << 8 | ranges[i + 3];
    if (value >= low && value <= high) return true;
  }
  return false;
}

std::string ToCodePage(UINT page, std::u16string_view text, bool* used_default) {
  BOOL used = FALSE;
  const auto* wide = reinterpret_cast<LPCWSTR>(text.data());
  const int n = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, &used);
  std::string out;
  if (n > 0) {
    out.resize(n);
    WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(text.size()), out.data(), n, nullptr,
                        &used);
  }
  if (used_default) *used_default = used != FALSE;
  return out;
}

bool IsVariationSelectorAt(std::u16string_view text, size_t at) {
  if (at >= text.size()) return false;
  const char16_t c = text[at];
  if (c >= 0xFE00 && c <= 0xFE0F) return true;
  return c == 0xDB40 && at + 1 < text.size() && text[at + 1] >= 0xDD00 && text[at + 1] <= 0xDDEF;
}

}  // namespace

CCheckStringCode::CCheckStringCode(JobSettingsSource& settings, const std::string& feature)
    : settings_(settings), feature_(feature) {
  ReadAll(false);
}

CCheckStringCode::CCheckStringCode(JobSettingsSource& settings, const std::string& feature, const std::string& option)
    : settings_(settings), feature_(feature), option_(option) {
  ReadAll(true);
}

void CCheckStringCode::ReadAll(bool option) {
  auto read = [&](const char* attribute, std::vector<BYTE>& out) {
    std::vector<std::string> texts;
    const bool ok = option ? settings_.GetOptionAttributeValues(feature_, option_, attribute, texts)
                           : settings_.GetFeatureAttributeValues(feature_, attribute, texts);
    if (ok) Read(texts, out);
  };
  read("*MinMaxSb:", sb_ranges_);
  read("*MinMaxDb:", db_ranges_);
  read("*MinMaxUnicode:", unicode_ranges_);
  read("*InhibitCharsSb:", sb_inhibit_);
  read("*InhibitCharsDb:", db_inhibit_);
}

void CCheckStringCode::Read(const std::vector<std::string>& texts, std::vector<BYTE>& out) {
  for (const std::string& text : texts) {
    const char* p = text.c_str();
    while (*p) {
      char* end = nullptr;
      const unsigned long n = std::strtoul(p, &end, 16);
      if (end != p) out.push_back(static_cast<BYTE>(n));
      const char* comma = std::strchr(end, ',');
      if (!comma) break;
      p = comma + 1;
    }
  }
}

bool CCheckStringCode::Check(std::u16string_view text, bool single_byte_only) const {
  const UINT page = GetFeatureSetCodePage(settings_);
  if (!single_byte_only && IsPjlUtf8Enabled(settings_)) return CheckUnicode(text);
  bool used_default = false;
  const std::string bytes = ToCodePage(page, text, &used_default);
  if (bytes.empty()) return true;
  if (sb_ranges_.empty() && (db_ranges_.empty() || single_byte_only)) return true;
  if (used_default) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const BYTE b = static_cast<BYTE>(bytes[i]);
    if (IsDBCSLeadByteEx(page, b) && i + 1 < bytes.size()) {
      const BYTE trail = static_cast<BYTE>(bytes[i + 1]);
      if (single_byte_only || !InQuads(db_ranges_, b << 8 | trail)) return false;
      for (size_t k = 0; k + 1 < db_inhibit_.size(); k += 2)
        if (db_inhibit_[k] == b && db_inhibit_[k + 1] == trail) return false;
      ++i;
      continue;
    }
    if (!InPairs(sb_ranges_, b)) return false;
    if (std::find(sb_inhibit_.begin(), sb_inhibit_.end(), b) != sb_inhibit_.end()) return false;
  }
  return true;
}

bool CCheckStringCode::CheckUnicode(std::u16string_view text) const {
  if (!unicode_ranges_.empty() && !text.empty()) {
    if (unicode_ranges_.size() % 4) return false;
    for (char16_t c : text)
      if (!InQuads(unicode_ranges_, c)) return false;
  }
  const std::string utf8 = WideToUtf8(text);
  if (utf8.empty() || sb_ranges_.empty()) return true;
  for (char ch : utf8) {
    const BYTE b = static_cast<BYTE>(ch);
    if (b >= 0x80) continue;
    if (!InPairs(sb_ranges_, b)) return false;
    if (std::find(sb_inhibit_.begin(), sb_inhibit_.end(), b) != sb_inhibit_.end()) return false;
  }
  return true;
}

bool IsBlankBytes(std::string_view text, DWORD flags) {
  if (text.empty()) return false;
  const bool double_byte = (flags & kTextSingleByte) == 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const BYTE b = static_cast<BYTE>(text[i]);
    if (b == 0x20) continue;
    if (double_byte && IsSjisLead(b)) {
      if (i + 1 >= text.size()) return false;
      if (b == 0x81 && static_cast<BYTE>(text[i + 1]) == 0x40) {
        ++i;
        continue;
      }
    }
    return false;
  }
  return true;
}

int CheckTextBytes(std::string& text, DWORD flags, int minimum, int maximum, int* error) {
  int code = 0;
  auto result = [&](int pass) {
    if (error) *error = code;
    return pass;
  };
  if (text.empty()) return result(0);
  const auto length = [&] { return static_cast<int>(text.size()); };
  if (flags & kTextLengthOnly) {
    if (length() <= maximum) return result(1);
    code = 3;
    return result(0);
  }
  if ((flags & kTextCutToMax) && maximum >= 0 && length() > maximum) {
    size_t cut = static_cast<size_t>(maximum);
    if (flags & kTextDoubleByteCut) {
      // Lead bytes of the ANSI code page the text is in: in a single-byte
      // page such as 1252 a letter like 0xE9 must not count as one.
      bool inside = false;
      for (size_t i = 0; i < cut; ++i) inside = inside ? false : IsDBCSLeadByte(static_cast<BYTE>(text[i])) != FALSE;
      if (inside) --cut;
    }
    text.resize(cut);
    if (text.empty()) return result(0);
  }
  if (maximum > 0 && length() > maximum) {
    code = 3;
    return result(0);
  }
  if ((flags & 0xFFFF) && (flags & kTextBlankFails) && IsBlankBytes(text, flags)) {
    code = 1;
    return result(0);
  }
  if (minimum > 0 && length() < minimum) {
    code = 2;
    return result(0);
  }
  return result(1);
}

int CheckTextBytesW(std::u16string& text, DWORD flags, int minimum, int maximum, int* error) {
  bool used_default = false;
  std::string bytes = ToCodePage(CP_ACP, text, &used_default);
  if (used_default || bytes.empty()) {
    if (error) *error = 1;
    return 0;
  }
  if (!CheckTextBytes(bytes, flags, minimum, maximum, error)) return 0;
  std::u16string back = AnsiToWide(bytes);
  if (back.size() <= text.size()) text = std::move(back);
  return 1;
}

int TruncateMultiByte(size_t count, std::string* text) {
  if (!text) return 0;
  size_t total = 0;
  for (size_t i = 0; i < text->size();) {
    const bool pair = IsDBCSLeadByte(static_cast<BYTE>((*text)[i])) && i + 1 < text->size();
    const size_t width = pair ? 2 : 1;
    if (total + width > count) {
      text->resize(i);
      break;
    }
    total += width;
    i += width;
  }
  return 1;
}

bool CheckIccProfileFile(JobSettingsSource& settings, const std::string& feature, const std::u16string& path,
                         int* result) {
  int code = 0;
  auto answer = [&](int c) {
    code = c;
    if (result) *result = code;
    return code == 1 || code == 2;
  };
  std::vector<std::string> values;
  LONG maximum = 0;
  if (!settings.GetFeatureAttributeValues(feature, "*MaxLength:", values) || !FirstNumber(values, maximum)) maximum = 0;
  const size_t length = WideToUtf8(path).size();
  if (path.empty() || length > static_cast<size_t>(std::max<LONG>(maximum, 0))) return answer(-10);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return answer(-2);
  BYTE header[132] = {};
  DWORD read = 0;
  const bool whole = ReadFile(file, header, sizeof header, &read, nullptr) && read == sizeof header;
  CloseHandle(file);
  if (!whole) return answer(-3);
  const auto field = [&](size_t at) { return std::string_view(reinterpret_cast<const char*>(header) + at, 4); };
  int kind = 0;
  if (field(36) == "acsp") kind = 1;
  if (field(36) == "nicc") kind = 2;
  if (!kind) return answer(-5);
  if (field(16) != "RGB ") return answer(-6);
  if (field(20) != "XYZ " && field(20) != "Lab ") return answer(-7);
  if (field(12) != "mntr" && field(12) != "scnr") return answer(-6);
  return answer(kind);
}

namespace {

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// "CON", "PRN", "AUX", "NUL", "COM1" to "COM9", "LPT1" to "LPT9", with or
// without an extension or trailing blanks: the system opens the device.
bool IsDeviceName(std::u16string_view name) {
  name = name.substr(0, std::min(name.find(u'.'), name.size()));
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  std::u16string lower;
  for (char16_t c : name) lower += LowerAscii(c);
  if (lower == u"con" || lower == u"prn" || lower == u"aux" || lower == u"nul") return true;
  return lower.size() == 4 && (lower.starts_with(u"com") || lower.starts_with(u"lpt")) && lower[3] >= u'1' &&
         lower[3] <= u'9';
}

}  // namespace

bool IsProfilePathInFolders(std::u16string_view setting, std::initializer_list<std::u16string_view> folders) {
  std::u16string path(setting);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') return false;
  if (path.find(u':', 2) != std::u16string::npos) return false;
  std::u16string_view last;
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(u'\\', at);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string_view part = std::u16string_view(path).substr(at, end - at);
    if (part == u".." || part == u".") return false;
    last = part;
    at = end + 1;
  }
  if (last.empty() || IsDeviceName(last)) return false;
  for (std::u16string_view given : folders) {
    if (given.empty()) continue;
    std::u16string folder(given);
    std::replace(folder.begin(), folder.end(), u'/', u'\\');
    if (folder.back() != u'\\') folder += u'\\';
    if (path.size() <= folder.size()) continue;
    bool inside = true;
    for (size_t i = 0; i < folder.size() && inside; ++i) inside = LowerAscii(path[i]) == LowerAscii(folder[i]);
    if (inside) return true;
  }
  return false;
}

bool IsBlankText(std::u16string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\x3000'; });
}

void TruncateToCharLength(std::u16string& text, size_t length) {
  if (text.size() <= length) return;
  size_t cut = length;
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  // A variation selector right after the cut belongs to the character
  // before it: both go.
  if (IsVariationSelectorAt(text, cut) && cut > 0) {
    --cut;
    if (cut > 0 && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF) --cut;
  }
  text.resize(cut);
}

}  // namespace Kvpf
