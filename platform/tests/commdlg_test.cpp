// The classic common dialogs and the item-based file dialogs answered
// through the scripted driver, over files in the test's sandbox.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/commdlg.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/modules.h"
#include "pal/shell_dialogs.h"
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

using CreateItem = HRESULT (*)(LPCWSTR, IBindCtx*, REFIID, void**);

// The item-based file dialogs as the package drives them: made through COM,
// given a folder item from Shell32's SHCreateItemFromParsingName (bound by
// name), shown and answered through the scripted driver, the result read as
// a file-system path.
class FileItemDialogTest : public CommonDialogTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CommonDialogTest::SetUp();
    shell_ = LoadLibraryExW(u"Shell32.dll", nullptr, 0);
    ASSERT_TRUE(shell_);
    create_ = reinterpret_cast<CreateItem>(GetProcAddress(shell_, "SHCreateItemFromParsingName"));
    ASSERT_TRUE(create_);
  }
  void TearDown() override {
    FreeLibrary(shell_);
    CommonDialogTest::TearDown();
    CoUninitialize();
  }
  // Folder, file types, title and options as the package sets them; the path
  // chosen, or the failure of Show/GetResult as text.
  // The file types are set once only: a second showing keeps them.
  std::u16string Run(IFileDialog* dialog, const char16_t* folder, bool first = true) {
    const COMDLG_FILTERSPEC types[] = {{u"Form files", u"*.frm"}, {u"All files", u"*.*"}};
    EXPECT_EQ(dialog->SetFileTypes(2, types), first ? S_OK : E_UNEXPECTED);
    IShellItem* item = nullptr;
    EXPECT_EQ(create_(folder, nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)), S_OK);
    EXPECT_EQ(dialog->SetFolder(item), S_OK);
    item->Release();
    EXPECT_EQ(dialog->SetTitle(u"Form overlay"), S_OK);
    HRESULT shown = dialog->Show(nullptr);
    IShellItem* result = nullptr;
    HRESULT got = dialog->GetResult(&result);
    if (shown != S_OK) {
      EXPECT_EQ(got, E_UNEXPECTED);
      return shown == kCancelledByUser ? u"cancelled" : u"failed";
    }
    LPWSTR name = nullptr;
    EXPECT_EQ(result->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    std::u16string path = name;
    CoTaskMemFree(name);
    result->Release();
    return path;
  }
  HMODULE shell_ = nullptr;
  CreateItem create_ = nullptr;
};

TEST_F(FileItemDialogTest, OpenDialogAnswersAnExistingFile) {
  struct Case {
    const char* name;
    std::vector<ui::Step> steps;
    const char16_t* expected;
    size_t windows;  // dialogs and message boxes shown
  } cases[] = {
      {"chosen", {ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK)}, u"C:\\Forms\\a.frm", 1},
      {"missing file refused, then cancelled",
       {ui::SetText(IDC_FILE_NAME, u"b.frm"), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)},
       u"cancelled", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(100);
    IFileDialog* dialog = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                               reinterpret_cast<void**>(&dialog)),
              S_OK);
    // The classic dialog's flag word, as the package passes it.
    ASSERT_EQ(dialog->SetOptions(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST), S_OK);
    ui::Queue(c.steps);
    EXPECT_EQ(Run(dialog, u"C:\\Forms"), c.expected);
    dialog->Release();
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), c.windows);
    EXPECT_EQ(shown.back().caption, u"Form overlay");
    EXPECT_EQ(shown.back().Control(IDC_FILE_TYPES)->items, (std::vector<std::u16string>{u"Form files", u"All files"}));
  }
}

TEST_F(FileItemDialogTest, SaveDialogProposesANameAndAddsTheDefaultExtension) {
  IFileSaveDialog* dialog = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                             reinterpret_cast<void**>(&dialog)),
            S_OK);
  IFileOpenDialog* wrong = nullptr;
  EXPECT_EQ(dialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
  EXPECT_EQ(dialog->SetDefaultExtension(u"kvx"), S_OK);
  EXPECT_EQ(dialog->SetFileName(u"Settings"), S_OK);
  EXPECT_EQ(dialog->SetOkButtonLabel(u"Export"), S_OK);
  // The proposed name is in the box; OK takes it.
  ui::Queue(ui::ClickText(u"Export"));
  EXPECT_EQ(Run(dialog, u"C:\\Forms"), u"C:\\Forms\\Settings.kvx");
  // Replacing an existing file asks first (the save dialog's default).
  HANDLE file = CreateFileW(u"C:\\Forms\\Settings.kvx", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  CloseHandle(file);
  ui::Reset();
  ui::SetIdleTime(100);
  ui::Queue({ui::Click(IDOK), ui::Answer(IDNO), ui::Click(IDCANCEL)});
  EXPECT_EQ(Run(dialog, u"C:\\Forms", false), u"cancelled");
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"Settings.kvx already exists.\nDo you want to replace it?");
  dialog->Release();
}

TEST_F(FileItemDialogTest, ShellItemsNameExistingPathsOnly) {
  struct Case {
    const char16_t* path;
    HRESULT hr;
    const char16_t* display;
  } cases[] = {{u"C:\\Forms\\a.frm", S_OK, u"a.frm"},
               {u"C:\\Forms", S_OK, u"Forms"},
               {u"C:\\Forms\\b.frm", static_cast<HRESULT>(0x80070002u), nullptr},
               {u"C:\\Nowhere\\b.frm", static_cast<HRESULT>(0x80070003u), nullptr},
               {u"", E_INVALIDARG, nullptr}};
  for (const auto& c : cases) {
    IShellItem* item = nullptr;
    EXPECT_EQ(create_(c.path, nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)), c.hr);
    if (!item) continue;
    LPWSTR name = nullptr;
    ASSERT_EQ(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name), S_OK);
    EXPECT_EQ(std::u16string(name), c.display);
    CoTaskMemFree(name);
    IShellItem* parent = nullptr;
    ASSERT_EQ(item->GetParent(&parent), S_OK);
    ASSERT_EQ(parent->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    EXPECT_EQ(std::u16string(name), c.path == std::u16string(u"C:\\Forms") ? u"C:\\" : u"C:\\Forms");
    CoTaskMemFree(name);
    parent->Release();
    item->Release();
  }
}

}  // namespace
