// Activation contexts: manifests from module resources and files, the
// thread's stack of active contexts, and the common-controls version that
// windows made inside a context get.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pal/actctx.h"
#include "pal/commdlg.h"
#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

std::u16string UiLibrary() {
  return pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll");
}

// Adds manifest writing and context creation to the sandbox fixture, so the files named by a test
// live under that test's own root.
class ActCtxTest : public pal::test::SandboxTest {
 protected:
  // A manifest file under the root: its Windows path.
  std::u16string Manifest(const std::string& name, const std::string& text) {
    auto path = sandbox_.root() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(path) << text;
    return pal::ToWindowsPath(path);
  }
  static HANDLE Create(const std::u16string& source, DWORD flags = 0, LPCWSTR resource = nullptr) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = flags;
    // Borrowed from the caller's string, which outlives the call because `source` is a reference
    // to it.
    request.lpSource = source.c_str();
    request.lpResourceName = resource;
    return CreateActCtxW(&request);
  }
};

constexpr const char* kCommonControls6 =
    "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'>"
    "<assemblyIdentity name='A' version='1.0.0.0' type='win32'/>"
    "<dependency><dependentAssembly><assemblyIdentity type='win32' name='Microsoft.Windows.Common-Controls' "
    "version='6.0.0.0'/></dependentAssembly></dependency></assembly>";

TEST_F(ActCtxTest, ManifestsFromModulesAndFiles) {
  struct Case {
    const char* what;
    std::u16string source;
    DWORD flags;
    LPCWSTR resource;
    DWORD error;  // 0: made
    // The major version expected while the context is active. Rows with an error leave it 0, since
    // the loop never reads it for them.
    int common_controls;
  } cases[] = {
      {"module resource 2", UiLibrary(), ACTCTX_FLAG_RESOURCE_NAME_VALID, MAKEINTRESOURCEW(2), 0, 6},
      {"module without resource 1", UiLibrary(), 0, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, 0},
      {"module without resource 3", UiLibrary(), ACTCTX_FLAG_RESOURCE_NAME_VALID, MAKEINTRESOURCEW(3),
       ERROR_RESOURCE_NAME_NOT_FOUND, 0},
      {"file asking for version 6", Manifest("v6.manifest", kCommonControls6), 0, nullptr, 0, 6},
      {"file without dependencies",
       Manifest("plain.manifest", "<assembly manifestVersion='1.0'><assemblyIdentity name='B'/></assembly>"), 0,
       nullptr, 0, 5},
      {"file asking for version 5",
       Manifest("v5.manifest", "<assembly><assemblyIdentity name='C'/><dependency><dependentAssembly>"
                               "<assemblyIdentity name='Microsoft.Windows.Common-Controls' version='5.82.0.0'/>"
                               "</dependentAssembly></dependency></assembly>"),
       0, nullptr, 0, 5},
      {"no identity", Manifest("noid.manifest", "<assembly/>"), 0, nullptr, ERROR_SXS_MANIFEST_PARSE_ERROR, 0},
      {"not XML", Manifest("bad.manifest", "<assembly><assemblyIdentity"), 0, nullptr,
       ERROR_SXS_MANIFEST_PARSE_ERROR, 0},
      {"other root", Manifest("other.manifest", "<html><assemblyIdentity/></html>"), 0, nullptr,
       ERROR_SXS_MANIFEST_PARSE_ERROR, 0},
      {"missing file", u"C:\\nowhere\\app.manifest", 0, nullptr, ERROR_PATH_NOT_FOUND, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row so that an error left by an earlier row cannot pass for this one's.
    SetLastError(0);
    HANDLE context = Create(c.source, c.flags, c.resource);
    if (c.error) {
      EXPECT_EQ(context, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
      // A refused manifest yields no handle, so there is nothing to activate or release.
      continue;
    }
    ASSERT_NE(context, INVALID_HANDLE_VALUE);
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(context, &cookie));
    EXPECT_EQ(pal::ActiveCommonControlsVersion(), c.common_controls);
    EXPECT_TRUE(DeactivateActCtx(0, cookie));
    // With no context active the version is 5. Checking it after every row also shows that nothing
    // stays active into the next one.
    EXPECT_EQ(pal::ActiveCommonControlsVersion(), 5);
    ReleaseActCtx(context);
  }
  ACTCTXW small{};
  // A size too small for the structure is refused as an invalid parameter, before any source is
  // named.
  small.cbSize = 8;
  EXPECT_EQ(CreateActCtxW(&small), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateActCtxW(nullptr), INVALID_HANDLE_VALUE);
}

// Walks one thread's stack through nesting, refused and forced endings, and a handle released
// while active. The steps build on each other: each expectation depends on what the earlier ones
// left active.
TEST_F(ActCtxTest, ActivationsNestAndEndInnermostFirst) {
  HANDLE v6 = Create(Manifest("v6.manifest", kCommonControls6));
  HANDLE plain = Create(Manifest("plain.manifest", "<assembly><assemblyIdentity name='B'/></assembly>"));
  ASSERT_NE(v6, INVALID_HANDLE_VALUE);
  ASSERT_NE(plain, INVALID_HANDLE_VALUE);
  ULONG_PTR outer = 0, inner = 0, innermost = 0;
  ASSERT_TRUE(ActivateActCtx(v6, &outer));
  ASSERT_TRUE(ActivateActCtx(plain, &inner));
  // The innermost context decides alone: the plain manifest gives 5 although the version 6 context
  // is still active beneath it.
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 5);
  HANDLE current = nullptr;
  ASSERT_TRUE(GetCurrentActCtx(&current));
  EXPECT_EQ(current, plain);
  // GetCurrentActCtx hands out a reference of its own, which has to be given back apart from the
  // one held by `plain`.
  ReleaseActCtx(current);

  // Ending the outer one first is refused unless forced.
  EXPECT_FALSE(DeactivateActCtx(0, outer));
  EXPECT_EQ(GetLastError(), ERROR_SXS_EARLY_DEACTIVATION);
  EXPECT_TRUE(DeactivateActCtx(0, inner));
  // Version 6 showing again proves that the refused call above left the outer activation in place.
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 6);
  // The cookie was used up by the successful call, so a second use is an invalid deactivation
  // rather than an early one.
  EXPECT_FALSE(DeactivateActCtx(0, inner));
  EXPECT_EQ(GetLastError(), ERROR_SXS_INVALID_DEACTIVATION);

  // The process default inside a context hides it; forcing ends both.
  ASSERT_TRUE(ActivateActCtx(nullptr, &innermost));
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 5);
  // At this point the stack holds v6 with the process default on top. Forcing with the lower
  // cookie removes both, so the current context reads as null afterwards.
  EXPECT_TRUE(DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, outer));
  ASSERT_TRUE(GetCurrentActCtx(&current));
  EXPECT_EQ(current, nullptr);

  // An active context stays usable after its creator's release.
  ASSERT_TRUE(ActivateActCtx(v6, &outer));
  ReleaseActCtx(v6);
  EXPECT_EQ(pal::ActiveCommonControlsVersion(), 6);
  // The activation held the last reference once the creator had released its own, so ending it
  // destroys the context and the next activation of v6 fails.
  EXPECT_TRUE(DeactivateActCtx(0, outer));
  ULONG_PTR cookie = 0;
  EXPECT_FALSE(ActivateActCtx(v6, &cookie));  // gone now
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ReleaseActCtx(plain);
}

// The version is fixed when a window is created. Both windows are queried after the context has
// ended, so the 6 must come from the window and not from the thread's current state.
TEST_F(ActCtxTest, WindowsKeepTheVersionTheyWereMadeWith) {
  HANDLE context = Create(UiLibrary(), ACTCTX_FLAG_RESOURCE_NAME_VALID, MAKEINTRESOURCEW(2));
  ASSERT_NE(context, INVALID_HANDLE_VALUE);
  // Made before activation, so it takes the default version 5 and keeps it while the context comes
  // and goes.
  HWND before = CreateWindowExW(0, u"Button", u"a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context, &cookie));
  HWND inside = CreateWindowExW(0, u"Button", u"b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(DeactivateActCtx(0, cookie));
  EXPECT_EQ(pal::ui::CommonControlsVersion(before), 5);
  EXPECT_EQ(pal::ui::CommonControlsVersion(inside), 6);
  DestroyWindow(before);
  DestroyWindow(inside);
  // A destroyed window has no version left to report, and the query answers 0.
  EXPECT_EQ(pal::ui::CommonControlsVersion(inside), 0);
  ReleaseActCtx(context);
}

// The libraries of the controls and dialogs load by name, inside a context
// as outside, and resolve to the layer's functions.
TEST_F(ActCtxTest, ControlAndDialogLibrariesLoadByName) {
  HANDLE context = Create(UiLibrary(), ACTCTX_FLAG_RESOURCE_NAME_VALID, MAKEINTRESOURCEW(2));
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context, &cookie));
  struct Case {
    const char16_t* library;
    const char* name;
    // Held as void* so that functions of different signatures fit in one table and compare by
    // address.
    void* function;
  } cases[] = {{u"Comctl32.dll", "PropertySheetW", reinterpret_cast<void*>(&PropertySheetW)},
               {u"COMDLG32.DLL", "GetOpenFileNameW", reinterpret_cast<void*>(&GetOpenFileNameW)},
               {u"comdlg32.dll", "CommDlgExtendedError", reinterpret_cast<void*>(&CommDlgExtendedError)},
               {u"user32.dll", "MessageBoxW", reinterpret_cast<void*>(&MessageBoxW)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HMODULE module = LoadLibraryW(c.library);
    // Stops the test here on a failed load, since the lookup below needs a module.
    ASSERT_TRUE(module);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, c.name)), c.function);
    FreeLibrary(module);
  }
  EXPECT_TRUE(DeactivateActCtx(0, cookie));
  ReleaseActCtx(context);
}

}  // namespace
