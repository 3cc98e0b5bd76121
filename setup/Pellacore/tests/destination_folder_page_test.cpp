// The software destination folder dialog: Apply keeps a checked folder,
// refusals keep the dialog open with their message, Cancel and the close
// ways leave the software folder as it was; its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "engine_script.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/PageTable.h"
#include "pages/install/DestinationFolderDlg.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using Page = CDestinationFolderEx;

// The folder tree, somewhere inside the skin's scroll frame that took its
// place and its id.
HWND TreeOf(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char16_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (GetDlgCtrlID(child) == Page::kTreeId && std::u16string(name) == u"SysTreeView32") return child;
    if (HWND inner = TreeOf(child)) return inner;
  }
  return nullptr;
}

// The page fixture's media and language files; a CD drive D: and the
// software folder the dialog opens with.
class DestinationFolderTest : public ScriptedPageTest {
 public:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    sandbox_.Set("drive.d", "cdrom");
    fs::create_directories(root() / "drive_d" / "Orbel");
    app_.m_strProgramFilesDir = u"C:\\Program Files\\Orbel";
  }
  // The dialog as the page loop builds it; its result and next page code.
  std::pair<INT_PTR, LONG> Run(std::vector<pal::ui::Step> steps, LONG code = 23) {
    auto page = BuildPage(*FindPage(code));
    pal::ui::Queue(std::move(steps));
    const INT_PTR result = page->DoModal();
    return {result, page->m_nNextPage};
  }
};

TEST_F(DestinationFolderTest, ApplyKeepsACheckedFolderAndRefusalsKeepTheDialogOpen) {
  struct Case {
    const char* name;
    const char16_t* typed;
    const char16_t* box;  // the refusal's text key; null: accepted
    UINT boxId;
    std::u16string kept;
  } const cases[] = {
      {"a new folder two levels down", u"C:\\Orbel\\Suite\\Tools", nullptr, 0, u"C:\\Orbel\\Suite\\Tools"},
      {"a CD drive", u"D:\\Orbel", u"SELECT_ERROR_INSTDRIVE", SELECT_ERROR_INSTDRIVE, u"C:\\Program Files\\Orbel"},
      {"the Windows folder in small letters", u"c:\\windows\\Orbel", u"SELECT_ERROR_INSTFOLDER",
       SELECT_ERROR_INSTFOLDER, u"C:\\Program Files\\Orbel"},
      {"no such drive", u"Q:\\Orbel", u"SELECT_ERROR_INSTFOLDER", SELECT_ERROR_INSTFOLDER, u"C:\\Program Files\\Orbel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_strProgramFilesDir = u"C:\\Program Files\\Orbel";
    std::vector<pal::ui::Step> steps{pal::ui::SetText(Page::kEditId, c.typed), pal::ui::Click(Page::kApplyId)};
    // A refusal: OK on its box, then the dialog is still there for Cancel.
    if (c.box) steps.insert(steps.end(), {pal::ui::Click(IDOK), pal::ui::Click(Page::kCancelId)});
    const auto [result, next] = Run(steps);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(next, 21);
    EXPECT_EQ(app_.m_strProgramFilesDir, c.kept);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), c.box ? 2u : 1u);
    if (c.box) {
      bool found = false;
      const std::u16string message = GetLocalizedString(1033, c.box, c.boxId);
      ASSERT_FALSE(message.empty());
      for (const auto& control : shown[0].controls) found = found || control.text == message;
      EXPECT_TRUE(found) << pal::ToUtf8(message);
    }
  }
  EXPECT_TRUE(fs::is_directory(*pal::ToLinuxPath(u"C:\\Orbel\\Suite\\Tools")));
}

// The close button, Esc and Alt+F4 end the dialog with the close button's
// id; none of them, nor Cancel, changes the software folder.
TEST_F(DestinationFolderTest, WaysOutLeaveTheSoftwareFolder) {
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> out;
    INT_PTR result;
  } const cases[] = {
      {"Cancel", {pal::ui::Click(Page::kCancelId)}, IDOK},
      {"close button", {pal::ui::Click(Page::kCloseId)}, Page::kCancelId},
      {"Esc", {pal::ui::Key(VK_ESCAPE)}, Page::kCancelId},
      {"Alt+F4", pal::ui::Chord({VK_MENU, VK_F4}), Page::kCancelId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    std::vector<pal::ui::Step> steps{pal::ui::SetText(Page::kEditId, u"C:\\Elsewhere")};
    steps.insert(steps.end(), c.out.begin(), c.out.end());
    EXPECT_EQ(Run(steps).first, c.result);
    EXPECT_EQ(app_.m_strProgramFilesDir, u"C:\\Program Files\\Orbel");
    EXPECT_FALSE(fs::exists(*pal::ToLinuxPath(u"C:\\Elsewhere")));
  }
}

// The box opens with the software folder; an empty box disables Apply, at
// most 100 characters go in.
TEST_F(DestinationFolderTest, PathBoxFollowsTextAndTree) {
  std::u16string opened;
  BOOL applyEmpty = TRUE, applyTyped = FALSE;
  size_t typedLength = 0;
  Run({pal::ui::Call([&](HWND page) {
         char16_t text[300] = {};
         GetDlgItemTextW(page, Page::kEditId, text, 300);
         opened = text;
         SetDlgItemTextW(page, Page::kEditId, u"");
         applyEmpty = IsWindowEnabled(GetDlgItem(page, Page::kApplyId));
       }),
       pal::ui::Type(Page::kEditId, std::u16string(120, u'a')), pal::ui::Call([&](HWND page) {
         char16_t text[300] = {};
         typedLength = GetDlgItemTextW(page, Page::kEditId, text, 300);
         applyTyped = IsWindowEnabled(GetDlgItem(page, Page::kApplyId));
       }),
       pal::ui::Click(Page::kCancelId)});
  EXPECT_EQ(opened, u"C:\\Program Files\\Orbel");
  EXPECT_FALSE(applyEmpty);
  EXPECT_EQ(typedLength, 100u);
  EXPECT_TRUE(applyTyped);
}

// On show the tree opens along the software folder and selects it when
// every level has its item; a missing level selects nothing.
TEST_F(DestinationFolderTest, TreeOpensAlongTheSoftwareFolder) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Orbel", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Orbel\\Suite", nullptr));
  struct Case {
    const char16_t* folder;
    const char16_t* selected;  // empty: no selection
  } const cases[] = {
      {u"C:\\Orbel\\Suite", u"Suite"},
      {u"c:\\orbel\\suite\\", u"Suite"},
      {u"C:\\Orbel\\Missing", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.folder));
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    app_.m_strProgramFilesDir = c.folder;
    std::u16string selected = u"(none)";
    Run({pal::ui::Call([&](HWND page) {
           HWND tree = TreeOf(page);
           selected.clear();
           for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
                item = reinterpret_cast<HTREEITEM>(
                    SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
             char16_t text[MAX_PATH] = {};
             TVITEMW query{};
             query.mask = TVIF_TEXT | TVIF_STATE;
             query.hItem = item;
             query.stateMask = TVIS_SELECTED;
             query.pszText = text;
             query.cchTextMax = MAX_PATH;
             SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
             if (query.state & TVIS_SELECTED) selected = text;
           }
         }),
         pal::ui::Click(Page::kCancelId)});
    EXPECT_EQ(selected, c.selected);
  }
}

// The tree scrolls in the skin's frame; selecting its root, the Desktop,
// puts the user's desktop folder into the path box.
TEST_F(DestinationFolderTest, DesktopRootGivesTheDesktopFolder) {
  std::u16string holder, typed;
  BOOL apply = FALSE;
  Run({pal::ui::Call([&](HWND page) {
         HWND tree = TreeOf(page);
         // The frame holding the tree where the template put it.
         char16_t name[64] = {};
         GetWindowTextW(GetDlgItem(page, Page::kTreeId), name, 64);
         holder = name;
         SetDlgItemTextW(page, Page::kEditId, u"");
         const auto root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
         SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
         SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, root);
         char16_t text[MAX_PATH] = {};
         GetDlgItemTextW(page, Page::kEditId, text, MAX_PATH);
         typed = text;
         apply = IsWindowEnabled(GetDlgItem(page, Page::kApplyId));
       }),
       pal::ui::Click(Page::kCancelId)});
  EXPECT_EQ(holder, u"CUXSkinScrollWnd");
  EXPECT_EQ(typed, u"C:\\Users\\user\\Desktop");
  EXPECT_TRUE(apply);
}

// Opened along an existing software folder the tree is longer than its
// box: the skin's bar scrolls it.
TEST_F(DestinationFolderTest, MatchesItsGoldenPicture) {
  for (const char16_t* folder : {u"C:\\Program Files\\Orbel", u"C:\\Program Files\\Orbel\\Printer Suite",
                                 u"C:\\Program Files\\Orbel\\Supply Monitor"})
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
  RECT window{};
  Run({pal::ui::Call([&](HWND page) {
         GetWindowRect(page, &window);
         EXPECT_TRUE(MatchesPageGolden(page, "destination_folder.png"));
       }),
       pal::ui::Click(Page::kCancelId)});
  EXPECT_EQ(window.right - window.left, 634);
  EXPECT_EQ(window.bottom - window.top, 475);
}

// The UNC printer's dialog: Cancel and the close button end it with
// Cancel's id, Enter and Apply do nothing, Esc asks before the wizard ends.
TEST_F(DestinationFolderTest, UncPrinterDialogWaysOut) {
  using Unc = CDestinationFolderUns;
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    INT_PTR result;
    size_t windows;  // shown, the dialog included
  } const cases[] = {
      {"Cancel", {pal::ui::Click(Unc::kCancelId)}, Unc::kCancelId, 1},
      {"close button", {pal::ui::Click(Unc::kCloseId)}, Unc::kCancelId, 1},
      {"Enter and Apply do nothing",
       {pal::ui::Key(VK_RETURN), pal::ui::Click(Unc::kApplyId), pal::ui::Click(Unc::kCancelId)},
       Unc::kCancelId,
       1},
      {"Esc, then Return to the dialog",
       {pal::ui::Key(VK_ESCAPE), pal::ui::Click(IDOK), pal::ui::Click(Unc::kCancelId)},
       Unc::kCancelId,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    EXPECT_EQ(Run(c.steps, 48).first, c.result);
    EXPECT_EQ(pal::ui::Shown().size(), c.windows);
    EXPECT_EQ(pal::ui::PendingSteps(), 0u);
  }
}

TEST_F(DestinationFolderTest, UncPrinterDialogMatchesItsGoldenPicture) {
  RECT window{};
  int items = -1;
  Run({pal::ui::Call([&](HWND page) {
         GetWindowRect(page, &window);
         items = static_cast<int>(SendDlgItemMessageW(page, CDestinationFolderUns::kTreeId, TVM_GETCOUNT, 0, 0));
         EXPECT_TRUE(MatchesPageGolden(page, "destination_folder_unc.png"));
       }),
       pal::ui::Click(CDestinationFolderUns::kCancelId)},
      48);
  EXPECT_EQ(window.right - window.left, 700);
  EXPECT_EQ(window.bottom - window.top, 475);
  EXPECT_EQ(items, 0);
}

}  // namespace
}  // namespace pellacore::test
