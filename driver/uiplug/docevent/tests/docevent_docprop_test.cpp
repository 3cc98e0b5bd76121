// Document-property files: recorded per user with their owner window, and
// removed at a later document once the owner is gone and they are old.
#include <gtest/gtest.h>

#include <cstring>

#include "DocPropFile.h"
#include "SampleDriver.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/time.h"
#include "pal/user.h"
#include "sandbox.h"

namespace docevent_test {
namespace {

const char16_t kKey[] = u"Software\\Orbel\\Test\\TempFile";

class DocPropFiles : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"DocPropOwner";
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x1000);
    RegisterClassExW(&wc);
  }
  HWND Window(HINSTANCE instance) {
    HWND w = CreateWindowExW(0, u"DocPropOwner", u"app", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Makes the file `days` days old.
  static void Age(const std::u16string& path, int days) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULONGLONG t = static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    t -= static_cast<ULONGLONG>(days) * 86400ULL * 10000000ULL;
    FILETIME then{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    ASSERT_TRUE(SetFileTime(f, nullptr, nullptr, &then));
    CloseHandle(f);
  }
  static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  static bool Recorded(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool found = RegQueryValueExW(key, path.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }
  static void Record(const std::u16string& path, HWND window, HINSTANCE instance) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    BYTE value[16];
    const auto w = reinterpret_cast<ULONG_PTR>(window);
    const auto i = reinterpret_cast<ULONG_PTR>(instance);
    std::memcpy(value, &w, 8);
    std::memcpy(value + 8, &i, 8);
    RegSetValueExW(key, path.c_str(), 0, REG_BINARY, value, sizeof value);
    RegCloseKey(key);
  }
};

TEST_F(DocPropFiles, ANewFileIsRecordedWithItsOwnerWindow) {
  Kvpf::CDocPropFile files{std::u16string(kKey)};
  HWND owner = Window(reinterpret_cast<HINSTANCE>(0x1000));
  const std::u16string path = files.CreateTempFile(owner);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(Recorded(path));
  EXPECT_TRUE(Kvpf::IsDriverTempFile(path, u"kv")) << pal::ToUtf8(path);
  DestroyWindow(owner);
}

TEST_F(DocPropFiles, OnlyOldFilesWhoseOwnerIsGoneAreRemoved) {
  Kvpf::CDocPropFile files{std::u16string(kKey)};
  const auto app = reinterpret_cast<HINSTANCE>(0x1000);
  HWND alive = Window(app);
  HWND gone = Window(app);
  HWND reused = Window(reinterpret_cast<HINSTANCE>(0x2000));
  const std::u16string kept_alive = files.CreateTempFile(alive);
  const std::u16string young = files.CreateTempFile(gone);
  const std::u16string old = files.CreateTempFile(gone);
  const std::u16string other_program = files.CreateTempFile(alive);
  ASSERT_FALSE(kept_alive.empty() || young.empty() || old.empty() || other_program.empty());
  // The record of a handle now used by another program's window.
  Record(other_program, reused, app);
  DestroyWindow(gone);
  Age(kept_alive, 30);
  Age(young, 4);
  Age(old, 6);
  Age(other_program, 6);
  // A record naming a file the driver did not make.
  const std::u16string foreign = u"C:\\Users\\Public\\notes.txt";
  core_test::PutText(foreign, "keep me");
  Age(foreign, 30);
  Record(foreign, gone, app);
  // A record of a file that is gone.
  const std::u16string missing = files.CreateTempFile(alive);
  DeleteFileW(missing.c_str());

  files.DeleteStaleFiles();
  struct Case {
    const std::u16string& path;
    bool exists, recorded;
  } cases[] = {{kept_alive, true, true}, {young, true, true},      {old, false, false},
               {other_program, false, false}, {foreign, true, false}, {missing, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(Exists(c.path), c.exists);
    EXPECT_EQ(Recorded(c.path), c.recorded);
  }
  DestroyWindow(alive);
  DestroyWindow(reused);
}

}  // namespace
}  // namespace docevent_test
