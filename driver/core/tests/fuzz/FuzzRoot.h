// A sandbox root of the fuzz run's own (in memory where the system offers
// it), so that the description readers can be fed files by their Windows
// names; removed when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "pal/paths.h"
#include "pal/root.h"

namespace core_fuzz {

inline const std::filesystem::path& FuzzRoot(const char* name) {
  static const std::filesystem::path* root = [name] {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto* p = new std::filesystem::path(base / (std::string(name) + "-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*p);
    ::setenv("PAL_ROOT", p->c_str(), 1);
    pal::ResetRoot();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*root, ignored);
    });
    return p;
  }();
  return *root;
}

// Writes the bytes as the file of a Windows path under the root.
inline void PutBytes(const std::u16string& windows_path, const uint8_t* data, size_t size) {
  // The mapped name of each path is worked out once: the inputs change, the
  // names do not.
  static std::map<std::u16string, std::filesystem::path> mapped;
  auto it = mapped.find(windows_path);
  if (it == mapped.end()) {
    const auto linux_path = *pal::ToLinuxPath(windows_path);
    std::filesystem::create_directories(linux_path.parent_path());
    it = mapped.emplace(windows_path, linux_path).first;
  }
  const auto& path = it->second;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace core_fuzz
