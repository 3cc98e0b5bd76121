// The feature dialogs' file choices: the classic common dialogs and the
// shell's item dialogs give the same folder and file name, a cancelled
// dialog leaves the caller's texts alone, and a missing starting folder is
// made, or replaced by one that exists, before the dialog shows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileDlg.h"
#include "pal/com.h"
#include "pal/files.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;
namespace ui = pal::ui;

// Gives every test COM, the folder C:\Forms with one file in it, and an empty record of shown
// windows and queued input.
class FileDialogs : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(100);
    // The shell's item dialogs are COM objects. S_OK, and not S_FALSE, shows that COM was not
    // still initialized from before, so the one CoUninitialize in TearDown balances it.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
    MakeFile(u"C:\\Forms\\a.frm");
  }
  void TearDown() override {
    CoUninitialize();
    ui::Reset();
  }
  // CREATE_NEW fails if the file is already there, so a test finds out when its starting point is
  // not the one it expects. The function returns void because ASSERT_NE requires it.
  static void MakeFile(const char16_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  static std::u16string Current() {
    WCHAR buffer[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
  }
};

TEST_F(FileDialogs, ClassicAndItemDialogsGiveTheSameFolderAndName) {
  using Show = bool (CCommOpenFileDlg::*)(std::u16string&, std::u16string&);
  // A pointer to the member function lets both kinds of dialog run through the very same checks,
  // without Show choosing one by the system's version.
  struct Case {
    const char* name;
    Show show;
  };
  const Case cases[] = {{"classic", &CCommOpenFileDlg::ShowClassicDialog},
                        {"item dialog", &CCommOpenFileDlg::ShowItemDialog}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    CCommOpenFileDlg dialog(nullptr, nullptr);
    dialog.SetTitle(u"Form Overlay");
    dialog.SetInitialFolder(u"C:\\Forms");
    dialog.AddFilter(u"Form files", u"*.frm");
    dialog.AddFilter(u"All files", u"*.*");
    // Input is queued before the call, since the dialog is modal and the call returns only once it
    // has closed.
    ui::Queue({ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK)});
    std::u16string folder = u"before", name = u"before";
    EXPECT_TRUE((dialog.*c.show)(folder, name));
    // The folder keeps its closing backslash, so folder and name can be joined as they are.
    EXPECT_EQ(folder, u"C:\\Forms\\");
    EXPECT_EQ(name, u"a.frm");
    // Exactly one window: no message box came up besides the dialog.
    ASSERT_EQ(ui::Shown().size(), 1u);
    EXPECT_EQ(ui::Shown()[0].caption, u"Form Overlay");
    // Cancelled: false, and the texts stay.
    ui::Reset();
    // The same object is shown a second time. Folder and name still hold the first choice, so
    // anything written on cancelling would show.
    ui::Queue(ui::Click(IDCANCEL));
    EXPECT_FALSE((dialog.*c.show)(folder, name));
    EXPECT_EQ(folder, u"C:\\Forms\\");
    EXPECT_EQ(name, u"a.frm");
  }
}

TEST_F(FileDialogs, SaveDialogsProposeANameAndAddTheExtension) {
  using Show = bool (CCommSaveFileDlg::*)(std::u16string&, std::u16string&);
  const Show shows[] = {&CCommSaveFileDlg::ShowClassicDialog, &CCommSaveFileDlg::ShowItemDialog};
  for (Show show : shows) {
    ui::Reset();
    CCommSaveFileDlg dialog(nullptr, nullptr);
    dialog.SetTitle(u"Export Favorites");
    // Neither folder of this path exists in the first round, so both have to be made. The second
    // round finds them in place, as the sandbox lasts for the whole test.
    dialog.SetInitialFolder(u"C:\\Export\\Favorites");
    dialog.SetFileName(u"mine");
    dialog.SetDefaultExtension(u"fav");
    dialog.AddFilter(u"Favorites", u"*.fav");
    std::u16string proposed;
    // Runs while the dialog is up and reads the name field before the click on OK closes it.
    // Afterwards only the finished name, with its extension, would be left to see.
    ui::Queue({ui::Call([&](HWND window) {
                 WCHAR text[MAX_PATH] = {};
                 GetDlgItemTextW(window, IDC_FILE_NAME, text, MAX_PATH);
                 proposed = text;
               }),
               ui::Click(IDOK)});
    std::u16string folder, name;
    EXPECT_TRUE((dialog.*show)(folder, name));
    EXPECT_EQ(proposed, u"mine");
    EXPECT_EQ(folder, u"C:\\Export\\Favorites\\") << "the missing folder was made";
    EXPECT_EQ(name, u"mine.fav");
    EXPECT_TRUE(PathIsDirectoryW(u"C:\\Export\\Favorites"));
  }
}

TEST_F(FileDialogs, AMissingStartingFolderIsMadeOrReplaced) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\A", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  // Set before the table is built, because the table calls Current() for the folder it expects.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
  // A file where a folder of the chain must go: that folder cannot be made.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Blocked", nullptr));
  MakeFile(u"C:\\Blocked\\B");
  WCHAR documents[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents), S_OK);
  struct Case {
    const char* name;
    bool create;
    const char16_t* folder;
    std::u16string expected;
    const char16_t* made;  // a folder that exists afterwards, or null
  };
  // The order of the cases matters: the second needs C:\A\B\C to be missing, and the third makes
  // it.
  const Case cases[] = {
      {"existing", false, u"C:\\Forms", u"C:\\Forms", nullptr},
      {"missing, not to be made", false, u"C:\\A\\B\\C", Current(), nullptr},
      {"missing, made folder by folder", true, u"C:\\A\\B\\C", u"C:\\A\\B\\C", u"C:\\A\\B"},
      {"a middle folder that cannot be made", true, u"C:\\Blocked\\B\\C", documents, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCommOpenFileDlg dialog(nullptr, nullptr, c.create);
    std::u16string folder = c.folder;
    // Changes the folder in place. A missing folder that is not to be made gives way to the
    // current directory, while one that could not be made gives way to the user's documents
    // folder.
    dialog.PrepareFolder(folder);
    EXPECT_EQ(folder, c.expected);
    if (c.made) {
      EXPECT_TRUE(PathIsDirectoryW(c.made));
    }
  }
  // The failed attempt must leave no folder behind the file that stands in the way.
  EXPECT_FALSE(PathIsDirectoryW(u"C:\\Blocked\\B\\C"));
}

TEST_F(FileDialogs, ARelativeFolderIsTakenUnderTheCurrentDirectory) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
  // Asked before the folders exist and again after they were made, so the result follows the disk
  // at the time of the call.
  EXPECT_EQ(ResolveRelativeFolder(u"sub//dir"), u"C:\\Work") << "no such folder: the current directory";
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work\\sub", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work\\sub\\dir", nullptr));
  EXPECT_EQ(ResolveRelativeFolder(u"sub//dir"), u"C:\\Work\\sub\\dir");
  // Mixed and repeated separators become single backslashes. One at the end is kept as a single
  // backslash, so the result ends in one only if the given text did.
  EXPECT_EQ(ResolveRelativeFolder(u"sub\\/dir\\\\"), u"C:\\Work\\sub\\dir\\");
  // The open item dialog starts there.
  CCommOpenFileDlg dialog(nullptr, nullptr);
  dialog.SetInitialFolder(u"sub//dir");
  // The queue goes on past the first OK: that click brings up a message about the missing file,
  // the answer closes it, and Cancel then ends the dialog, which is still open.
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"x.frm"), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)});
  std::u16string folder, name;
  EXPECT_FALSE(dialog.ShowItemDialog(folder, name)) << "x.frm does not exist there";
}

// The system's version is asked once per process, by the first dialog; no
// other test here shows one through Show. Version 5.1 gets the classic
// dialog, which needs no COM.
TEST(FileDialogSystem, AVersion51SystemGetsTheClassicDialog) {
  // Has its own sandbox in place of the fixture, which would initialize COM and so hide a wrong
  // choice of dialog.
  pal::test::Sandbox sandbox;
  // Must come before anything asks for the version, since the first answer holds for the rest of
  // the process.
  sandbox.Set("windows.version", "5.1.2600");
  ui::Reset();
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  HANDLE file = CreateFileW(u"C:\\Forms\\a.frm", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_FALSE(IsItemDialogSystem());
  CCommOpenFileDlg dialog(nullptr, nullptr);
  dialog.SetInitialFolder(u"C:\\Forms");
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK)});
  std::u16string folder, name;
  EXPECT_TRUE(dialog.Show(folder, name)) << "without COM only the classic dialog can show";
  EXPECT_EQ(folder + name, u"C:\\Forms\\a.frm");
  ui::Reset();
}

TEST(FileDialogTexts, FiltersAndChosenPaths) {
  std::u16string text;
  EXPECT_TRUE(BuildFilterText({{u"Form files", u"*.frm"}, {u"All files", u"*.*"}}, text));
  // The length is given because the text holds zero characters, at which the string would
  // otherwise end. Each part counts with its closing zero: 11 + 6 + 10 + 4 is 31.
  EXPECT_EQ(text, std::u16string(u"Form files\0*.frm\0All files\0*.*\0", 31));
  // Filters past the 260 characters of the dialogs' buffer are left out.
  EXPECT_FALSE(BuildFilterText({{u"Form files", u"*.frm"}, {std::u16string(250, u'x'), u"*.*"}}, text));
  EXPECT_EQ(text, std::u16string(u"Form files\0*.frm\0", 17));
  struct Case {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
  };
  const Case cases[] = {
      {u"C:\\Forms\\a.frm", u"C:\\Forms\\", u"a.frm"},
      {u"C:/Forms/a.frm", u"C:/Forms/", u"a.frm"},
      {u"C:a.frm", u"C:", u"a.frm"},
      {u"a.frm", u"", u"a.frm"},
  };
  for (const Case& c : cases) {
    std::u16string folder, name;
    // Splits behind the last backslash, slash or colon and leaves that character with the folder,
    // so folder and name joined give the path again. Without one of them the folder is empty.
    SplitChosenPath(c.path, folder, name);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
  }
}

}  // namespace
