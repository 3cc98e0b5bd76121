// A browser that stands in as a script writing the address it is given,
// registered for one scheme, and the wait for what it wrote.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/registry.h"

namespace tabs_test {

// Registers the recorder for `scheme` ("http", "https"); the file it
// writes to is returned.
inline std::filesystem::path InstallBrowserRecorder(const char16_t* scheme) {
  namespace fs = std::filesystem;
  const fs::path recorder = *pal::ToLinuxPath(u"C:\\Tools\\browser.exe");
  const fs::path out = *pal::ToLinuxPath(u"C:\\out\\browser.txt");
  fs::create_directories(recorder.parent_path());
  fs::create_directories(out.parent_path());
  std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << out.string() << "'\n";
  fs::permissions(recorder, fs::perms::owner_all);
  HKEY key = nullptr;
  const std::u16string path = std::u16string(scheme) + u"\\shell\\open\\command";
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    const std::u16string command = u"\"C:\\Tools\\browser.exe\" \"%1\"";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  return out;
}

// What the recorder wrote, waiting up to five seconds for it; empty when
// it was not started.
inline std::string RecordedAddress(const std::filesystem::path& out) {
  std::string written;
  for (int i = 0; i < 200 && written.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(out);
    written.assign(std::istreambuf_iterator<char>(in), {});
  }
  return written;
}

}  // namespace tabs_test
