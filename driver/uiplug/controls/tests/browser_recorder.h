// The browser of a test: a script registered as the command of a URL
// class ("http" unless told otherwise), which writes the address it is given to a file, so that opening a
// web page starts no browser and the test reads what was opened.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pal/paths.h"
#include "pal/errors.h"
#include "pal/registry.h"

namespace controls_test {

class BrowserRecorder {
 public:
  explicit BrowserRecorder(const char16_t* scheme = u"http")
      : recorder_(*pal::ToLinuxPath(u"C:\\Tools\\browser.exe")), out_(*pal::ToLinuxPath(u"C:\\out\\browser.txt")) {
    namespace fs = std::filesystem;
    fs::create_directories(recorder_.parent_path());
    fs::create_directories(out_.parent_path());
    std::ofstream(recorder_) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << out_.string() << "'\n";
    fs::permissions(recorder_, fs::perms::owner_all);
    HKEY key = nullptr;
    const std::u16string path = std::u16string(scheme) + u"\\shell\\open\\command";
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string command = u"\"C:\\Tools\\browser.exe\" \"%1\"";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  // Forgets what was opened before.
  void Clear() { std::filesystem::remove(out_); }
  // The addresses written, one a line; waits up to five seconds for the
  // script when `expected` is set, none otherwise.
  std::string Opened(bool expected = true) const {
    std::string written;
    for (int i = 0; i < 200 && expected && written.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream in(out_);
      written.assign(std::istreambuf_iterator<char>(in), {});
    }
    return written;
  }

 private:
  std::filesystem::path recorder_;
  std::filesystem::path out_;
};

}  // namespace controls_test
