// A second process for the registry tests: it works on the registry of the
// root named by PAL_ROOT, as another program of the package would.
//
//   registry_peer write <key> <prefix> <count>
//       under HKEY_LOCAL_MACHINE\<key>, writes the DWORD values <prefix>0 ..
//       <prefix><count-1> (value i holds i), reading each back at once, and
//       enumerates the key after every write;
//   registry_peer read <hive> <key> <value> <text>
//       checks that the REG_SZ value of <hive> (HKLM or HKCU) is <text>;
//   registry_peer set <hive> <key> <value> <text>
//       writes <text> as a REG_SZ value;
//   registry_peer delete <hive> <key>
//       deletes the key and everything below it;
//   registry_peer at <realtime-ns> <command> ...
//       sleeps until the given CLOCK_REALTIME instant, then runs the command,
//       so that several peers meet the registry at the same moment.
// Exits 0 on success; otherwise prints what failed and exits 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/strings.h"

namespace {

int Failed(const char* what, LSTATUS rc) {
  std::fprintf(stderr, "registry_peer: %s failed with %d\n", what, static_cast<int>(rc));
  return 1;
}

HKEY HiveOf(const char* name) {
  return std::strcmp(name, "HKCU") == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

int Write(const std::u16string& key_path, const std::u16string& prefix, int count) {
  HKEY key = nullptr;
  LSTATUS rc =
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != 0) return Failed("create", rc);
  for (int i = 0; i < count; ++i) {
    std::u16string name = prefix + pal::ToUtf16(std::to_string(i));
    DWORD value = static_cast<DWORD>(i);
    rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    if (rc != 0) return Failed("set", rc);
    DWORD read = ~0u, size = sizeof read, type = 0;
    rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    if (rc != 0) return Failed("query", rc);
    if (type != REG_DWORD || size != 4 || read != value) {
      std::fprintf(stderr, "registry_peer: read back %u for %d\n", read, i);
      return 1;
    }
    // Walk whatever the other writer has stored so far.
    WCHAR value_name[64];
    for (DWORD index = 0;; ++index) {
      DWORD chars = 64;
      rc = RegEnumValueW(key, index, value_name, &chars, nullptr, nullptr, nullptr, nullptr);
      if (rc == static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS)) break;
      if (rc != 0) return Failed("enumerate", rc);
    }
  }
  return RegCloseKey(key) == 0 ? 0 : Failed("close", 1);
}

int Read(HKEY hive, const std::u16string& key_path, const std::u16string& name, const std::u16string& expected) {
  HKEY key = nullptr;
  LSTATUS rc = RegOpenKeyExW(hive, key_path.c_str(), 0, KEY_READ, &key);
  if (rc != 0) return Failed("open", rc);
  std::vector<BYTE> data(4096);
  DWORD size = static_cast<DWORD>(data.size()), type = 0;
  rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (rc != 0) return Failed("query", rc);
  std::u16string text(reinterpret_cast<const char16_t*>(data.data()), size / 2);
  if (type != REG_SZ || text != expected + u'\0') {
    std::fprintf(stderr, "registry_peer: found \"%s\"\n", pal::ToUtf8(text).c_str());
    return 1;
  }
  return 0;
}

int Set(HKEY hive, const std::u16string& key_path, const std::u16string& name, const std::u16string& text) {
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(hive, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != 0) return Failed("create", rc);
  rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      static_cast<DWORD>((text.size() + 1) * 2));
  RegCloseKey(key);
  return rc == 0 ? 0 : Failed("set", rc);
}

int Delete(HKEY hive, const std::u16string& key_path) {
  LSTATUS rc = RegDeleteTreeW(hive, key_path.c_str());
  return rc == 0 ? 0 : Failed("delete", rc);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "at") == 0) {
    long long at = std::atoll(argv[2]);
    timespec when{static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &when, nullptr) != 0) {
    }
    argv += 2;
    argc -= 2;
  }
  auto arg = [&](int i) { return pal::ToUtf16(argv[i]); };
  if (argc == 5 && std::strcmp(argv[1], "write") == 0) return Write(arg(2), arg(3), std::atoi(argv[4]));
  if (argc == 6 && std::strcmp(argv[1], "read") == 0) return Read(HiveOf(argv[2]), arg(3), arg(4), arg(5));
  if (argc == 6 && std::strcmp(argv[1], "set") == 0) return Set(HiveOf(argv[2]), arg(3), arg(4), arg(5));
  if (argc == 4 && std::strcmp(argv[1], "delete") == 0) return Delete(HiveOf(argv[2]), arg(3));
  std::fprintf(stderr, "usage: registry_peer write|read|set|delete ...\n");
  return 2;
}
