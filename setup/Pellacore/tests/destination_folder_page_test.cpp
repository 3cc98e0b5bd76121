// The software destination folder dialog: Apply keeps a checked folder,
// refusals keep the dialog open with their message, Cancel and the close
// ways leave the software folder as it was; its picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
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

class DestinationFolderTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    pal::ui::Reset();
    pal::ui::SetIdleTime(20000);
    sandbox_.Set("drive.d", "cdrom");
    fs::create_directories(root() / "drive_d" / "Orbel");
    app_.m_strProgramFilesDir = u"C:\\Program Files\\Orbel";
  }
  void TearDown() override {
    pal::ui::Reset();
    ComMediaTest::TearDown();
  }
  // The dialog as the page loop builds it; its result and next page code.
  std::pair<INT_PTR, LONG> Run(std::vector<pal::ui::Step> steps) {
    auto page = BuildPage(*FindPage(23));
    pal::ui::Queue(std::move(steps));
    const INT_PTR result = page->DoModal();
    return {result, page->m_nNextPage};
  }

  CPellacoreApp app_;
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

TEST_F(DestinationFolderTest, MatchesItsGoldenPicture) {
  RECT window{};
  Run({pal::ui::Call([&](HWND page) {
         GetWindowRect(page, &window);
         EXPECT_TRUE(MatchesPageGolden(page, "destination_folder.png"));
       }),
       pal::ui::Click(Page::kCancelId)});
  EXPECT_EQ(window.right - window.left, 634);
  EXPECT_EQ(window.bottom - window.top, 475);
}

}  // namespace
}  // namespace pellacore::test
