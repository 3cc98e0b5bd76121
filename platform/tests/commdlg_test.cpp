// The classic common dialogs answered through the scripted driver, over
// files in the test's sandbox.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/commdlg.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

class CommonDialogTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(100);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
    HANDLE file = CreateFileW(u"C:\\Forms\\a.frm", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void TearDown() override { ui::Reset(); }
  OPENFILENAMEW Ofn(DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = u"Form files\0*.frm\0All files\0*.*\0";
    ofn.nFilterIndex = 1;
    file_[0] = 0;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = 260;
    ofn.lpstrFileTitle = title_;
    ofn.nMaxFileTitle = 260;
    ofn.lpstrInitialDir = u"C:\\Forms";
    ofn.Flags = flags;
    return ofn;
  }
  WCHAR file_[260] = {};
  WCHAR title_[260] = {};
};

TEST_F(CommonDialogTest, OpenAnswersTheChosenFile) {
  OPENFILENAMEW ofn = Ofn(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"b.frm"), ui::Click(IDOK), ui::Answer(IDOK),
             ui::SelectText(IDC_FILE_TYPES, u"All files"), ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK)});
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\Forms\\a.frm");
  EXPECT_EQ(std::u16string(title_), u"a.frm");
  EXPECT_EQ(ofn.nFileOffset, 9);
  EXPECT_EQ(ofn.nFileExtension, 11);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);  // the message box, then the dialog
  EXPECT_EQ(shown[0].caption, u"Open");
  EXPECT_EQ(shown[0].text, u"b.frm\nFile not found.\nCheck the file name and try again.");
  EXPECT_EQ(shown[1].Control(IDC_FILE_TYPES)->items, (std::vector<std::u16string>{u"Form files", u"All files"}));
}

TEST_F(CommonDialogTest, FailuresAndCancelAnswerFalseWithTheirError) {
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    DWORD size;
    DWORD max_file;
    DWORD error;
  } cases[] = {
      {"cancel", {ui::Click(IDCANCEL)}, sizeof(OPENFILENAMEW), 260, 0},
      {"bad structure size", {}, 20, 260, CDERR_STRUCTSIZE},
      {"buffer too small", {ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK)}, sizeof(OPENFILENAMEW), 8,
       FNERR_BUFFERTOOSMALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    OPENFILENAMEW ofn = Ofn(OFN_FILEMUSTEXIST);
    ofn.lStructSize = c.size;
    ofn.nMaxFile = c.max_file;
    ui::Queue(c.steps);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  EXPECT_EQ(file_[0], 15);  // the size the name needs
}

TEST_F(CommonDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  OPENFILENAMEW ofn = Ofn(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  ofn.lpstrDefExt = u"frm";
  ofn.lpstrTitle = u"Export";
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"a"), ui::Click(IDOK), ui::Answer(IDNO), ui::Click(IDOK), ui::Answer(IDYES)});
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\Forms\\a.frm");
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, u"a.frm already exists.\nDo you want to replace it?");
  EXPECT_EQ(shown[0].caption, u"Export");
  EXPECT_EQ(shown[1].result, IDYES);
  // A folder that is not there is refused.
  ui::Reset();
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"C:\\Nowhere\\x.frm"), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)});
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(ui::Shown().at(0).text, u"C:\\Nowhere\\x.frm\nPath does not exist.\nCheck the path and try again.");
}

UINT_PTR Hook(HWND hook, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == CDN_INITDONE)
    SetDlgItemTextW(GetParent(hook), IDOK, u"Submit");
  return 0;
}

TEST_F(CommonDialogTest, AnExplorerHookSeesInitDone) {
  OPENFILENAMEW ofn = Ofn(OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLEHOOK);
  ofn.lpfnHook = Hook;
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::ClickText(u"Submit")});
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
}

TEST_F(CommonDialogTest, ColorDialogStartsFromTheGivenColour) {
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = 0x00302010;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  ui::Queue({ui::Call([](HWND dialog) {
               EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_RED, nullptr, FALSE), 0x10u);
               EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_BLUE, nullptr, FALSE), 0x30u);
             }),
             ui::SetText(IDC_COLOR_GREEN, u"255"), ui::Click(IDOK)});
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, 0x0030FF10u);
  ui::Queue(ui::Click(IDCANCEL));
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
