// The thread's WH_CBT hook: it hears each window the thread creates before
// the window's first message, may refuse it, chains through CallNextHookEx
// and is gone after UnhookWindowsHookEx.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

// Runs two creation hooks and a window procedure that append to one shared list, so the order of
// its entries shows who was called first. The test installs both hooks, creates a window once with
// the inner hook passing and once with it refusing, then removes both and creates again. The state
// is global because the callbacks are plain functions with no context argument.
std::vector<std::string> heard;
HHOOK outer = nullptr;
HHOOK inner = nullptr;
bool refuse = false;

LRESULT Watched(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) heard.push_back("nccreate");
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Outer(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lparam);
    // At HCBT_CREATEWND wparam is the new window's handle, so the suffix records that the handle
    // is already valid before any message: a window named one gives "outer one exists".
    heard.push_back("outer " + pal::ToUtf8(cbt->lpcs->lpszName) + (IsWindow(reinterpret_cast<HWND>(wparam)) ? " exists" : ""));
  }
  return CallNextHookEx(outer, code, wparam, lparam);
}

LRESULT Inner(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    heard.push_back("inner");
    // Returning without CallNextHookEx refuses the window and also keeps Outer from running, so
    // the list ends at "inner".
    if (refuse) return 1;
  }
  return CallNextHookEx(inner, code, wparam, lparam);
}

class WindowHookTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    heard.clear();
    refuse = false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Watched;
    wc.lpszClassName = u"HookWatched";
    RegisterClassExW(&wc);
  }
};

TEST_F(WindowHookTest, CreationHooksRunNewestFirstBeforeTheFirstMessage) {
  outer = SetWindowsHookExW(WH_CBT, &Outer, nullptr, GetCurrentThreadId());
  // Installed last and so called first, which is why "inner" leads the expected lists.
  inner = SetWindowsHookExW(WH_CBT, &Inner, nullptr, 0);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  struct Case {
    const char* name;
    bool refuse;
    bool made;
    std::vector<std::string> heard;
  } cases[] = {
      {"both hooks, then the window's first message", false, true, {"inner", "outer one exists", "nccreate"}},
      {"a refusing hook stops the window and the hooks after it", true, false, {"inner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    refuse = c.refuse;
    HWND made = CreateWindowExW(0, u"HookWatched", u"one", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(made != nullptr, c.made);
    EXPECT_EQ(heard, c.heard);
    if (made) DestroyWindow(made);
  }
  EXPECT_TRUE(UnhookWindowsHookEx(inner));
  EXPECT_TRUE(UnhookWindowsHookEx(outer));
  // The first removal used up the handle, so a second one has to fail.
  EXPECT_FALSE(UnhookWindowsHookEx(outer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  heard.clear();
  HWND made = CreateWindowExW(0, u"HookWatched", u"two", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{"nccreate"});
  DestroyWindow(made);
  // Only the thread's own creation hook is kept.
  EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, &Outer, nullptr, 0), nullptr);
  EXPECT_EQ(SetWindowsHookExW(WH_CBT, &Outer, nullptr, GetCurrentThreadId() + 1), nullptr);
}

}  // namespace
