// Fuzz entry for the INI reader and writer: any bytes as an INI file, read
// through every profile call and then changed; a value just written must read
// back, whatever the rest of the file holds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/root.h"

namespace {

// A root of the run's own, in memory where the system offers it: every input
// is written, read and replaced as a file.
const std::filesystem::path& FuzzRoot() {
  static const std::filesystem::path* root = [] {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto* p = new std::filesystem::path(base / ("pal-profile-fuzz-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*p);
    ::setenv("PAL_ROOT", p->c_str(), 1);
    pal::ResetRoot();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzRoot(), ignored);
    });
    return p;
  }();
  return *root;
}

const std::filesystem::path& IniPath() {
  static const std::filesystem::path path = [] {
    FuzzRoot();
    auto p = *pal::ToLinuxPath(u"C:\\fuzz.ini");
    std::filesystem::create_directories(p.parent_path());
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& path = IniPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const char16_t* file = u"C:\\fuzz.ini";
  WCHAR buf[300];
  WCHAR names[300];
  GetPrivateProfileSectionNamesW(names, 300, file);
  // Read the first listed sections' keys and values through the size rules.
  int sections = 0;
  for (const WCHAR* section = names; *section && sections < 3; section += std::char_traits<char16_t>::length(section) + 1, ++sections) {
    WCHAR keys[300];
    GetPrivateProfileStringW(section, nullptr, u"", keys, 300, file);
    int count = 0;
    for (const WCHAR* key = keys; *key && count < 3; key += std::char_traits<char16_t>::length(key) + 1, ++count) {
      GetPrivateProfileStringW(section, key, u"d", buf, 7, file);
      GetPrivateProfileIntW(section, key, 5, file);
      BYTE blob[4];
      GetPrivateProfileStructW(section, key, blob, sizeof blob, file);
    }
    GetPrivateProfileSectionW(section, buf, 300, file);
  }
  if (!WritePrivateProfileStringW(u"Fuzz", u"Key", u"Value", file)) std::abort();
  DWORD n = GetPrivateProfileStringW(u"fuzz", u"key", u"", buf, 300, file);
  if (std::u16string(buf, n) != u"Value") std::abort();
  if (!WritePrivateProfileStringW(u"Fuzz", nullptr, nullptr, file)) std::abort();
  if (GetPrivateProfileStringW(u"Fuzz", u"Key", u"gone", buf, 300, file) != 4) std::abort();
  return 0;
}
