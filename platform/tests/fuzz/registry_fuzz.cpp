// Fuzz entry for the registry database file: the input becomes
// <root>/registry.db, then the registry is opened and walked, read and written
// through the Win32 calls. Whatever the bytes, each call answers a status and
// nothing crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/root.h"

namespace {

// A root of the run's own, in memory where the system offers it: each input
// opens a fresh database, and disk syncs would dominate the run.
const std::filesystem::path& FuzzRoot() {
  static const std::filesystem::path* root = [] {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto* p = new std::filesystem::path(base / ("pal-registry-fuzz-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*p);
    ::setenv("PAL_ROOT", p->c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzRoot(), ignored);
    });
    return p;
  }();
  return *root;
}

// Walks a key to a small depth, reading every value it meets.
void Walk(HKEY key, int depth) {
  WCHAR name[256];
  BYTE data[512];
  for (DWORD i = 0; i < 16; ++i) {
    DWORD chars = 256, size = sizeof data, type = 0;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &size) == static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS))
      break;
  }
  DWORD sub_keys = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  if (depth == 0) return;
  for (DWORD i = 0; i < 16; ++i) {
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != static_cast<LSTATUS>(ERROR_SUCCESS))
      break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == static_cast<LSTATUS>(ERROR_SUCCESS)) {
      Walk(sub, depth - 1);
      RegCloseKey(sub);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& root = FuzzRoot();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(root / ("registry.db" + std::string(suffix)), ec);
  {
    std::ofstream out(root / "registry.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  pal::ResetRoot();

  Walk(HKEY_LOCAL_MACHINE, 3);
  Walk(HKEY_USERS, 2);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      static_cast<LSTATUS>(ERROR_SUCCESS)) {
    const DWORD value = 1;
    RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes");
  pal::ResetRoot();
  return 0;
}
