// The item-based file dialogs as the package drives them: made through COM,
// given a folder item from Shell32's SHCreateItemFromParsingName (bound by
// name), shown and answered through the scripted driver, the result read as
// a file-system path.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/commdlg.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/shell_dialogs.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;
using CreateItem = HRESULT (*)(LPCWSTR, IBindCtx*, REFIID, void**);

// Gives each test COM, a reset dialog driver, the folder C:\Forms holding a.frm, and the
// item-making function looked up in Shell32.
class FileItemDialogTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // S_OK is required, not just success: S_FALSE would mean COM was already initialized on this
    // thread, as when an earlier test left its call unbalanced.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ui::Reset();
    ui::SetIdleTime(100);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
    // The file stays empty, since only its existence matters to the dialogs.
    HANDLE file = CreateFileW(u"C:\\Forms\\a.frm", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    shell_ = LoadLibraryExW(u"Shell32.dll", nullptr, 0);
    ASSERT_TRUE(shell_);
    create_ = reinterpret_cast<CreateItem>(GetProcAddress(shell_, "SHCreateItemFromParsingName"));
    ASSERT_TRUE(create_);
  }
  // Runs after each test, also when SetUp stops at an assertion. COM is closed last, after the
  // library and the driver.
  void TearDown() override {
    FreeLibrary(shell_);
    ui::Reset();
    CoUninitialize();
  }
  // Folder, file types, title and options as the package sets them; the path
  // chosen, or the failure of Show/GetResult as text.
  // The file types are set once only: a second showing keeps them.
  std::u16string Run(IFileDialog* dialog, const char16_t* folder, bool first = true) {
    const COMDLG_FILTERSPEC types[] = {{u"Form files", u"*.frm"}, {u"All files", u"*.*"}};
    // A second call on the same dialog object must fail with E_UNEXPECTED, which is why the caller
    // passes first = false when it shows a dialog again.
    EXPECT_EQ(dialog->SetFileTypes(2, types), first ? S_OK : E_UNEXPECTED);
    IShellItem* item = nullptr;
    EXPECT_EQ(create_(folder, nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)), S_OK);
    EXPECT_EQ(dialog->SetFolder(item), S_OK);
    // The dialog holds its own reference to the folder, so this one can go before Show.
    item->Release();
    EXPECT_EQ(dialog->SetTitle(u"Form overlay"), S_OK);
    // Show returns only when the dialog has closed, so the steps that answer it must be queued
    // before Run is called.
    HRESULT shown = dialog->Show(nullptr);
    IShellItem* result = nullptr;
    // Asked for even after a cancel, to check that there is then no result. The return below comes
    // before result, still null, could be used.
    HRESULT got = dialog->GetResult(&result);
    if (shown != S_OK) {
      EXPECT_EQ(got, E_UNEXPECTED);
      return shown == kCancelledByUser ? u"cancelled" : u"failed";
    }
    LPWSTR name = nullptr;
    EXPECT_EQ(result->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    // The name is memory the caller must free with CoTaskMemFree, so it is copied first.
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
    // Clears the record of the last case, so that the window count below covers this case alone.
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
    // The dialog is last in the list even when a message box opened over it: in the refused case
    // the box comes first and the dialog second.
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
  // A save dialog must not pass for an open dialog. The refused query hands out no reference, so
  // wrong needs no release.
  EXPECT_EQ(dialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
  // The extension is given without its dot; "Settings" becomes "Settings.kvx" in the answer.
  EXPECT_EQ(dialog->SetDefaultExtension(u"kvx"), S_OK);
  EXPECT_EQ(dialog->SetFileName(u"Settings"), S_OK);
  // The button is later clicked by this text, so the test also fails if the label is not shown.
  EXPECT_EQ(dialog->SetOkButtonLabel(u"Export"), S_OK);
  // The proposed name is in the box; OK takes it.
  ui::Queue(ui::ClickText(u"Export"));
  EXPECT_EQ(Run(dialog, u"C:\\Forms"), u"C:\\Forms\\Settings.kvx");
  // Replacing an existing file asks first (the save dialog's default).
  HANDLE file = CreateFileW(u"C:\\Forms\\Settings.kvx", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  // The dialog only answers with a path, so the test creates the file itself for the next showing
  // to find.
  CloseHandle(file);
  ui::Reset();
  ui::SetIdleTime(100);
  // Answering No returns to the open dialog instead of closing it, so a Cancel is needed to end
  // Show.
  ui::Queue({ui::Click(IDOK), ui::Answer(IDNO), ui::Click(IDCANCEL)});
  // The same dialog object is shown again and keeps its name and extension, so OK proposes
  // Settings.kvx once more.
  EXPECT_EQ(Run(dialog, u"C:\\Forms", false), u"cancelled");
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"Settings.kvx already exists.\nDo you want to replace it?");
  dialog->Release();
}

TEST_F(FileItemDialogTest, ShellItemsNameExistingPathsOnly) {
  // display is null where no item is expected. The two numeric results wrap the Win32 errors 2,
  // file not found, and 3, path not found: b.frm is missing from a folder that exists in the
  // first, and its folder is missing in the second.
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
    // A refused path leaves item null, so there is nothing to read or release.
    if (!item) continue;
    LPWSTR name = nullptr;
    ASSERT_EQ(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name), S_OK);
    EXPECT_EQ(std::u16string(name), c.display);
    CoTaskMemFree(name);
    IShellItem* parent = nullptr;
    ASSERT_EQ(item->GetParent(&parent), S_OK);
    ASSERT_EQ(parent->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    // The parent of C:\Forms\a.frm is C:\Forms, and that of C:\Forms is the drive root, written
    // with its backslash. Building a string makes this compare the text; two plain pointers would
    // compare addresses.
    EXPECT_EQ(std::u16string(name), c.path == std::u16string(u"C:\\Forms") ? u"C:\\" : u"C:\\Forms");
    CoTaskMemFree(name);
    parent->Release();
    item->Release();
  }
}

}  // namespace
