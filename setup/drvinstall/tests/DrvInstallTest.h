// Test support of the installation utilities: a sandbox with the layer's open
// handles counted, a clock of the test's own for the service waits, and the
// EXPAND stand-in installed in the system folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "InstallUtils.h"
#include "PathText.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/services.h"
#include "sandbox.h"

namespace drvinstall_test {

namespace fs = std::filesystem;

// Every kind of handle the utilities open: kernel, registry and service.
struct OpenHandles {
  size_t kernel, keys, services;
  static OpenHandles Now() {
    return {pal::testing::OpenHandleCount(), pal::testing::OpenKeyCount(), pal::testing::OpenServiceHandleCount()};
  }
  bool operator==(const OpenHandles&) const = default;
};

inline void PrintTo(const OpenHandles& h, std::ostream* os) {
  *os << "{kernel " << h.kernel << ", keys " << h.keys << ", services " << h.services << "}";
}

// The service waits run on this clock: a sleep only moves it on.
inline DWORD g_clock = 0;
inline void ClockSleep(DWORD ms) {
  g_clock += ms;
}
inline DWORD ClockTick() {
  return g_clock;
}

class DrvInstallTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    g_clock = 1000;
    SetServiceWaitClock(ClockSleep, ClockTick);
    before_ = OpenHandles::Now();
  }
  void TearDown() override {
    SetServiceWaitClock(nullptr, nullptr);
    ::unsetenv("EXPAND_STANDIN_MODE");
    ::unsetenv("EXPAND_STANDIN_RECORD");
  }

  // The layer's open handles are what they were when the test began.
  void ExpectNoHandleLeft() { EXPECT_EQ(OpenHandles::Now(), before_); }

  fs::path Linux(const std::u16string& windows_path) { return *pal::ToLinuxPath(windows_path); }

  void Write(const std::u16string& windows_path, const std::string& bytes) {
    fs::path p = Linux(windows_path);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::string Read(const std::u16string& windows_path) {
    std::ifstream in(Linux(windows_path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void InstallExpand() {
    fs::path target = Linux(u"C:\\Windows\\System32\\expand.exe");
    fs::create_directories(target.parent_path());
    fs::copy_file(EXPAND_STANDIN, target, fs::copy_options::overwrite_existing);
  }

  // Packs a file with mscompress into `packed` (whose name ends in "_").
  void Pack(const std::u16string& packed, const std::string& content) {
    fs::path target = Linux(packed);
    fs::create_directories(target.parent_path());
    fs::path plain = target.parent_path() / "pack.tmp";
    std::ofstream(plain, std::ios::binary) << content;
    ASSERT_EQ(std::system(("mscompress '" + plain.string() + "'").c_str()), 0);
    fs::rename(plain.string() + "_", target);
    fs::remove(plain);
  }

  // Files in the temporary folder.
  size_t TempFiles() {
    WCHAR folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    fs::path temp = Linux(folder);
    if (!fs::exists(temp)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(temp), fs::directory_iterator()));
  }

  OpenHandles before_{};
};

}  // namespace drvinstall_test
