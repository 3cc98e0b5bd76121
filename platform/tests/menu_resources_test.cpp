// Menus from MENU resources: the compiled template of the test library read
// back item by item and picked through the scripted driver; malformed
// templates refused.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/menu_resources.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "resources/rctest_ids.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

class MenuResourceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // The library is found relative to the test binaries, and its path is converted because
    // LoadLibraryW takes Windows paths.
    module_ = LoadLibraryW(pal::ToWindowsPath(fs::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rctest.dll").c_str());
    ASSERT_TRUE(module_);
  }
  void TearDown() override { FreeLibrary(module_); }

  // The compiled template of IDM_MAIN.
  std::vector<BYTE> Template() {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(IDM_MAIN), RT_MENU);
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(module_, found)));
    // Copied out so that a test can alter the bytes without touching the loaded module.
    return std::vector<BYTE>(p, p + SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

// Holds its own copy of the text, so it stays valid after the menu is destroyed.
struct Item {
  std::u16string text;
  UINT id;
  UINT state;
  UINT type;
  bool popup;
};

Item Read(HMENU menu, int position) {
  WCHAR text[64] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
  info.dwTypeData = text;
  // Counts characters, including the terminator, so up to 63 characters of text fit.
  info.cch = 64;
  // TRUE looks the item up by position. A separator has id 0 and could not be found reliably by
  // id.
  EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info));
  return Item{text, info.wID, info.fState, info.fType, info.hSubMenu != nullptr};
}

TEST_F(MenuResourceTest, ResourceMenusKeepTheirItemsAndPopups) {
  HMENU bar = LoadMenuW(module_, MAKEINTRESOURCEW(IDM_MAIN));
  ASSERT_TRUE(bar);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  Item file = Read(bar, 0);
  EXPECT_EQ(file.text, u"&File");
  EXPECT_TRUE(file.popup);
  HMENU popup = GetSubMenu(bar, 0);
  ASSERT_TRUE(popup);
  // Position 1 is past the end of the bar, while position 0 of the popup is a plain command. Both
  // give null.
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
  EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
  ASSERT_EQ(GetMenuItemCount(popup), 3);
  struct Expected {
    const char16_t* text;
    UINT id;
    bool grayed;
    bool separator;
  } expected[] = {{u"&Open...", IDM_OPEN, false, false}, {u"", 0, false, true}, {u"E&xit", IDM_EXIT, true, false}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Item item = Read(popup, i);
    EXPECT_EQ(item.text, expected[i].text);
    EXPECT_EQ(item.id, expected[i].id);
    // Only the bit in question is compared, so other state flags don't affect the result.
    EXPECT_EQ((item.state & MFS_GRAYED) != 0, expected[i].grayed);
    EXPECT_EQ((item.type & MFT_SEPARATOR) != 0, expected[i].separator);
  }

  // The popup is a menu like any other: the driver picks from it.
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  pal::ui::Reset();
  // The step must be queued before TrackPopupMenu, which does not return until a choice is made.
  // The text is given without the ampersand that marks the access key.
  pal::ui::Queue(pal::ui::ClickText(u"Open..."));
  // TPM_RETURNCMD makes the call return the chosen id instead of a success flag.
  EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner, nullptr)),
            static_cast<UINT>(IDM_OPEN));
  DestroyWindow(owner);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(popup));  // went with its bar

  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(IDM_MAIN + 50)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(MenuResourceTest, MalformedTemplatesAreRefused) {
  const std::vector<BYTE> good = Template();
  // The uncut template has to load first, so that the refusals below can be put down to the
  // changes made to it.
  HMENU whole = pal::LoadMenuFromBytes(good.data(), good.size());
  ASSERT_TRUE(whole);
  DestroyMenu(whole);
  // Every cut of the template runs past its end.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    // Cleared on each round so that an error left by the previous cut can't satisfy the check.
    SetLastError(0);
    EXPECT_EQ(pal::LoadMenuFromBytes(good.data(), n), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  }
  std::vector<BYTE> version = good;
  // The template starts with its version number, which is 0 for this layout.
  version[0] = 1;
  EXPECT_EQ(pal::LoadMenuFromBytes(version.data(), version.size()), nullptr);
  // Popups nested 20 deep, each holding the next.
  std::vector<BYTE> deep = {0, 0, 0, 0};
  // Flags 0x90 combine popup (0x10) with last item of its level (0x80), followed by the text "P"
  // and its terminator. A popup entry has no id, so the next level starts right after it.
  for (int i = 0; i < 20; ++i) deep.insert(deep.end(), {0x90, 0, 'P', 0, 0, 0});
  // One ordinary last item, with id 1 and text "x", closes the innermost popup. The template is
  // therefore complete, and the nesting depth is what gets it refused.
  deep.insert(deep.end(), {0x80, 0, 1, 0, 'x', 0, 0, 0});
  EXPECT_EQ(pal::LoadMenuFromBytes(deep.data(), deep.size()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

}  // namespace
