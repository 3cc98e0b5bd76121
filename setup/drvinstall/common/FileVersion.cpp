// File versions: the FileVersion text of a driver file's version resource
// (also of its compressed copy) and the numeric comparison of version texts.
#include <vector>

#include "InstallUtils.h"
#include "PathText.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/resources.h"

using namespace pathtext;

namespace {

// The numbers of a version text: components split by "." or ",", each read
// from its leading digits (none read as 0). Blanks before the digits are
// skipped, as version resources write "6, 12, 1, 1".
std::vector<unsigned long long> VersionNumbers(std::u16string_view text) {
  std::vector<unsigned long long> numbers;
  size_t start = 0;
  for (;;) {
    size_t end = text.find_first_of(u".,", start);
    std::u16string_view part =
        text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    part = part.substr(0, 254);
    size_t i = 0;
    while (i < part.size() && part[i] == u' ') ++i;
    unsigned long long value = 0;
    for (; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i)
      value = value > 0xFFFFFFFFFFFFull ? value : value * 10 + (part[i] - u'0');
    numbers.push_back(value);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return numbers;
}

}  // namespace

bool ReadFileVersionText(LPCWSTR path, LPWSTR text) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  std::vector<BYTE> block(size);
  WORD* translation = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                      &length) ||
      length < 4)
    return false;
  WCHAR key[64];
  _snwprintf(key, std::size(key), u"\\StringFileInfo\\%04X%04X\\FileVersion", translation[0], translation[1]);
  LPWSTR value = nullptr;
  return VerQueryValueW(block.data(), key, reinterpret_cast<LPVOID*>(&value), &length) && value &&
         CopyOut(pal::WideView(value), text);
}

bool GetFileVersionText(const InstallContext& context, LPCWSTR path, LPWSTR text) {
  std::u16string copy = ExpandToFile(context, FolderOf(View(path)).c_str(), u"", NameOf(View(path)).c_str());
  if (copy.empty()) return false;
  bool ok = ReadFileVersionText(copy.c_str(), text);
  DeleteFileW(copy.c_str());
  return ok;
}

int CompareVersionTexts(LPCWSTR a, LPCWSTR b) {
  if (!a || !b || _wcsicmp(a, b) == 0) return 0;
  std::vector<unsigned long long> x = VersionNumbers(pal::WideView(a)), y = VersionNumbers(pal::WideView(b));
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    unsigned long long p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) return p > q ? 1 : -1;
  }
  return 0;
}

void DwordToVersionText(DWORD value, LPWSTR buffer) {
  _snwprintf(buffer, 16, u"%u.%u.%u.%u", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, value >> 24);
}
