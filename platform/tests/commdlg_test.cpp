// The classic common dialogs and the item-based file dialogs answered
// through the scripted driver, over files in the test's sandbox.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/commdlg.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/modules.h"
#include "pal/screen_gdi.h"
#include "pal/shell_dialogs.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// Runs the open, save, colour and font dialogs with no person at the screen: a test queues the
// user's steps, makes the blocking dialog call, then checks the returned values and the list of
// windows shown. The base fixture lays down C:\Forms with one empty file, a.frm, which tests
// choose or try to replace. Its Ofn method fills structures that share the fixture's two name
// buffers, so a later call wipes an earlier answer. A derived fixture repeats the pattern over COM
// dialogs, with Run doing one showing. Steps must be queued first, since the call returns only
// once the dialog is closed.
class CommonDialogTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(100);
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
    // CREATE_NEW fails when the file already exists, so the check below also proves that the test
    // starts from a fresh sandbox.
    HANDLE file = CreateFileW(u"C:\\Forms\\a.frm", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void TearDown() override { ui::Reset(); }
  // The result points into file_ and title_, so it is good only while the fixture lives, and two
  // structures made by one test answer into the same buffers.
  OPENFILENAMEW Ofn(DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // Name and pattern pairs end with an empty string. The literal's own terminator, after the
    // last written \0, supplies that second null.
    ofn.lpstrFilter = u"Form files\0*.frm\0All files\0*.*\0";
    // Filter indexes count from one, so 1 is "Form files" and 2 is "All files".
    ofn.nFilterIndex = 1;
    // A non-empty buffer would be taken as the proposed file name, and text left by an earlier
    // call would show up in the box.
    file_[0] = 0;
    ofn.lpstrFile = file_;
    // Counted in characters, not bytes, and equal to the length of file_. The too-small case
    // lowers it without changing the array.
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
  // The missing b.frm raises a message box, which needs its own answer before the dialog takes
  // steps again. Only then do the change of filter and the name of the existing file lead to
  // success.
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"b.frm"), ui::Click(IDOK), ui::Answer(IDOK),
             ui::SelectText(IDC_FILE_TYPES, u"All files"), ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK)});
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\Forms\\a.frm");
  EXPECT_EQ(std::u16string(title_), u"a.frm");
  // "C:\Forms\" is 9 characters long, so the name starts at index 9. Past "a." the extension
  // starts at index 11.
  EXPECT_EQ(ofn.nFileOffset, 9);
  EXPECT_EQ(ofn.nFileExtension, 11);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);  // the message box, then the dialog
  // The box carries the dialog's caption. It stands first in the list although it opened second,
  // so the list does not follow the order of opening.
  EXPECT_EQ(shown[0].caption, u"Open");
  EXPECT_EQ(shown[0].text, u"b.frm\nFile not found.\nCheck the file name and try again.");
  // Only the names from the filter string are listed, without their patterns.
  EXPECT_EQ(shown[1].Control(IDC_FILE_TYPES)->items, (std::vector<std::u16string>{u"Form files", u"All files"}));
}

// Cancel and failure both answer FALSE, and only the extended error tells them apart: it is 0
// after a cancel. The buffer case must stay last, because the check after the loop reads what it
// left in file_.
TEST_F(CommonDialogTest, FailuresAndCancelAnswerFalseWithTheirError) {
  struct Case {
    const char* name;
    // Empty for the bad structure size, where the call has to fail before there is a dialog to
    // drive.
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
    // Made afresh in each round, which also clears file_[0], so the size found after the loop can
    // only come from the last case.
    OPENFILENAMEW ofn = Ofn(OFN_FILEMUSTEXIST);
    ofn.lStructSize = c.size;
    ofn.nMaxFile = c.max_file;
    ui::Queue(c.steps);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  // "C:\Forms\a.frm" has 14 characters, and the terminating null makes 15. With room for 8 the
  // path cannot be returned, so the first element holds the needed size instead.
  EXPECT_EQ(file_[0], 15);  // the size the name needs
}

TEST_F(CommonDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  OPENFILENAMEW ofn = Ofn(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  // Given without a dot. The typed "a" becomes "a.frm", which exists and so brings up the question
  // about replacing it.
  ofn.lpstrDefExt = u"frm";
  ofn.lpstrTitle = u"Export";
  // No leads back to the dialog with the name still in its box, so the second OK needs no new text
  // and asks again. That makes three windows: two questions and the dialog.
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"a"), ui::Click(IDOK), ui::Answer(IDNO), ui::Click(IDOK), ui::Answer(IDYES)});
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\Forms\\a.frm");
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 3u);
  // The question names the file alone, while the message about a missing folder further down shows
  // the whole path as typed.
  EXPECT_EQ(shown[0].text, u"a.frm already exists.\nDo you want to replace it?");
  EXPECT_EQ(shown[0].caption, u"Export");
  EXPECT_EQ(shown[1].result, IDYES);
  // A folder that is not there is refused.
  ui::Reset();
  // The structure is used again and file_ still holds the path from the first save, so the typed
  // text has to replace that proposal.
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"C:\\Nowhere\\x.frm"), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)});
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(ui::Shown().at(0).text, u"C:\\Nowhere\\x.frm\nPath does not exist.\nCheck the path and try again.");
}

// An Explorer-style hook is given a child window of the dialog, so the dialog's own buttons are
// reached through GetParent.
UINT_PTR Hook(HWND hook, UINT message, WPARAM, LPARAM lparam) {
  // The message is tested first because lparam points to an NMHDR only for WM_NOTIFY. Reading it
  // for another message would follow an arbitrary value.
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == CDN_INITDONE)
    SetDlgItemTextW(GetParent(hook), IDOK, u"Submit");
  // Zero leaves the message to the dialog's normal handling.
  return 0;
}

TEST_F(CommonDialogTest, AnExplorerHookSeesInitDone) {
  OPENFILENAMEW ofn = Ofn(OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLEHOOK);
  ofn.lpfnHook = Hook;
  // The button is found by the caption that Hook sets. Had the hook not run by then, no button
  // would read "Submit" and the dialog could not be accepted this way.
  ui::Queue({ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::ClickText(u"Submit")});
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
}

TEST_F(CommonDialogTest, ColorDialogStartsFromTheGivenColour) {
  // The dialog requires room for 16 custom colours, even when a test does not look at them.
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  // A COLORREF is laid out as 0x00BBGGRR, so this is red 0x10, green 0x20 and blue 0x30.
  cc.rgbResult = 0x00302010;
  cc.lpCustColors = custom;
  // Without this flag the dialog would ignore rgbResult as its starting colour.
  cc.Flags = CC_RGBINIT;
  ui::Queue({ui::Call([](HWND dialog) {
               EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_RED, nullptr, FALSE), 0x10u);
               EXPECT_EQ(GetDlgItemInt(dialog, IDC_COLOR_BLUE, nullptr, FALSE), 0x30u);
             }),
             ui::SetText(IDC_COLOR_GREEN, u"255"), ui::Click(IDOK)});
  ASSERT_TRUE(ChooseColorW(&cc));
  // Only green was edited: 255 is 0xFF, so 0x00302010 becomes 0x0030FF10 with red and blue kept.
  EXPECT_EQ(cc.rgbResult, 0x0030FF10u);
  ui::Queue(ui::Click(IDCANCEL));
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// The texts of a shown dialog's labels, in the order of the dialog.
std::vector<std::u16string> Labels(const ui::WindowShown& shown) {
  std::vector<std::u16string> labels;
  // Statics are taken whatever their id, so one more label in a dialog would make the two-label
  // comparisons fail.
  for (const ui::ControlShown& control : shown.controls)
    if (control.class_name == u"Static") labels.push_back(control.text);
  return labels;
}

// The file dialogs' own texts, their captions, labels and buttons and the
// messages they give, are the system's: in the user's interface language,
// a language the system does not carry in its primary language or else in
// English, as the program calls them without a title of its own.
TEST_F(CommonDialogTest, TheFileDialogsSpeakTheUsersLanguage) {
  struct Case {
    // A language id in hexadecimal, whose low ten bits are the primary language. 0x0C07 gives
    // 0x07, as 0x0407 does, so both rows expect the same German texts. 0x0413 gives 0x13, which
    // has no texts here and falls back to English.
    const char* ui_language;
    std::u16string open_caption, save_caption, open_button, save_button, name_label, type_label, cancel;
    std::u16string not_found, replace;
  } cases[] = {
      {"0x0409", u"Open", u"Save As", u"&Open", u"&Save", u"File &name:", u"Files of &type:", u"Cancel",
       u"b.frm\nFile not found.\nCheck the file name and try again.", u"a.frm already exists.\nDo you want to replace it?"},
      {"0x0411", u"開く", u"名前を付けて保存", u"開く(&O)", u"保存(&S)", u"ファイル名(&N):", u"ファイルの種類(&T):",
       u"キャンセル", u"b.frm\nファイルが見つかりません。\nファイル名を確認して、やり直してください。",
       u"a.frm は既に存在します。\n上書きしますか?"},
      {"0x0407", u"Öffnen", u"Speichern unter", u"Ö&ffnen", u"&Speichern", u"Datei&name:", u"Datei&typ:",
       u"Abbrechen",
       u"b.frm\nDie Datei wurde nicht gefunden.\nÜberprüfen Sie den Dateinamen, und versuchen Sie es erneut.",
       u"a.frm ist bereits vorhanden.\nMöchten Sie sie ersetzen?"},
      {"0x0C07", u"Öffnen", u"Speichern unter", u"Ö&ffnen", u"&Speichern", u"Datei&name:", u"Datei&typ:",
       u"Abbrechen",
       u"b.frm\nDie Datei wurde nicht gefunden.\nÜberprüfen Sie den Dateinamen, und versuchen Sie es erneut.",
       u"a.frm ist bereits vorhanden.\nMöchten Sie sie ersetzen?"},
      {"0x040C", u"Ouvrir", u"Enregistrer sous", u"&Ouvrir", u"&Enregistrer", u"&Nom du fichier :", u"&Type :",
       u"Annuler", u"b.frm\nFichier introuvable.\nVérifiez le nom du fichier et réessayez.",
       u"a.frm existe déjà.\nVoulez-vous le remplacer ?"},
      {"0x0804", u"打开", u"另存为", u"打开(&O)", u"保存(&S)", u"文件名(&N):", u"文件类型(&T):", u"取消",
       u"b.frm\n找不到文件。\n请检查文件名，然后重试。", u"a.frm 已存在。\n要替换它吗?"},
      {"0x0412", u"열기", u"다른 이름으로 저장", u"열기(&O)", u"저장(&S)", u"파일 이름(&N):", u"파일 형식(&T):", u"취소",
       u"b.frm\n파일을 찾을 수 없습니다.\n파일 이름을 확인한 후 다시 시도하십시오.",
       u"a.frm이(가) 이미 있습니다.\n바꾸시겠습니까?"},
      {"0x0413", u"Open", u"Save As", u"&Open", u"&Save", u"File &name:", u"Files of &type:", u"Cancel",
       u"b.frm\nFile not found.\nCheck the file name and try again.", u"a.frm already exists.\nDo you want to replace it?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ui_language);
    // Has to come before the calls below, so that the dialogs and their boxes are made in this
    // language.
    sandbox_.Set("uilanguage", c.ui_language);
    ui::Reset();
    ui::SetIdleTime(100);
    OPENFILENAMEW open = Ofn(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    // One refused name and a cancel are enough to show the message box and the dialog in a single
    // call.
    ui::Queue({ui::SetText(IDC_FILE_NAME, u"b.frm"), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)});
    EXPECT_FALSE(GetOpenFileNameW(&open));
    OPENFILENAMEW save = Ofn(OFN_OVERWRITEPROMPT);
    ui::Queue({ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK), ui::Answer(IDNO), ui::Click(IDCANCEL)});
    EXPECT_FALSE(GetSaveFileNameW(&save));
    const auto shown = ui::Shown();
    // In order: the not-found box, the open dialog, the replace question and the save dialog. The
    // indexes below rely on it.
    ASSERT_EQ(shown.size(), 4u);  // each dialog after its message box
    EXPECT_EQ(shown[0].text, c.not_found);
    EXPECT_EQ(shown[0].caption, c.open_caption);
    EXPECT_EQ(shown[1].caption, c.open_caption);
    EXPECT_EQ(Labels(shown[1]), (std::vector<std::u16string>{c.name_label, c.type_label}));
    EXPECT_EQ(shown[1].Control(IDOK)->text, c.open_button);
    EXPECT_EQ(shown[1].Control(IDCANCEL)->text, c.cancel);
    EXPECT_EQ(shown[2].text, c.replace);
    EXPECT_EQ(shown[2].caption, c.save_caption);
    EXPECT_EQ(shown[3].caption, c.save_caption);
    EXPECT_EQ(Labels(shown[3]), (std::vector<std::u16string>{c.name_label, c.type_label}));
    EXPECT_EQ(shown[3].Control(IDOK)->text, c.save_button);
  }
}

// In every language of the system's table, the file dialogs with their
// messages, the colour and font dialogs and a box the user may silence show
// each of their texts, and each fits its control.
TEST_F(CommonDialogTest, TheSystemsDialogsShowEveryTextWholeInEveryLanguage) {
  sandbox_.Set("screen.fonts", "Arial");
  const char* languages[] = {"0x0409", "0x0404", "0x0804", "0x0405", "0x0407", "0x0408", "0x040C",
                             "0x040E", "0x0410", "0x0411", "0x0412", "0x0415", "0x0416", "0x0418",
                             "0x0419", "0x041E", "0x041F", "0x042A", "0x0C0A"};
  for (const char* language : languages) {
    SCOPED_TRACE(language);
    sandbox_.Set("uilanguage", language);
    ui::Reset();
    ui::SetIdleTime(100);
    // Filled by the look step while the dialogs run. It is declared inside the loop so that a
    // misfit is reported under its own language.
    std::vector<std::u16string> unfit;
    // Captures unfit by reference, which holds because the queued copies run during the calls of
    // the same round.
    auto look = ui::Call([&unfit](HWND window) {
      for (const ui::UnfitText& u : ui::TextsThatDoNotFit(window))
        unfit.push_back(u.kind + u" \"" + u.text + u"\" " + pal::ToUtf16(std::to_string(u.needed)) + u" px in " +
                        pal::ToUtf16(std::to_string(u.room)));
    });
    // Both flags are needed to reach both messages: a missing file in a folder that exists, and a
    // folder that does not exist.
    OPENFILENAMEW open = Ofn(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    // Looks at the dialog once and then at each message box before answering it, as an answered
    // box can no longer be measured.
    ui::Queue({look, ui::SetText(IDC_FILE_NAME, u"b.frm"), ui::Click(IDOK), look, ui::Answer(IDOK),
               ui::SetText(IDC_FILE_NAME, u"C:\\Nowhere\\b.frm"), ui::Click(IDOK), look, ui::Answer(IDOK),
               ui::Click(IDCANCEL)});
    EXPECT_FALSE(GetOpenFileNameW(&open));
    OPENFILENAMEW save = Ofn(OFN_OVERWRITEPROMPT);
    ui::Queue({look, ui::SetText(IDC_FILE_NAME, u"a.frm"), ui::Click(IDOK), look, ui::Answer(IDNO), ui::Click(IDCANCEL)});
    EXPECT_FALSE(GetSaveFileNameW(&save));
    COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    ui::Queue({look, ui::Click(IDCANCEL)});
    EXPECT_FALSE(ChooseColorW(&cc));
    LOGFONTW lf{};
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    ui::Queue({look, ui::Click(IDCANCEL)});
    EXPECT_FALSE(ChooseFontW(&cf));
    ui::Queue({look, ui::Answer(IDOK)});
    // The default answer is IDOK too, so this result alone cannot tell a shown box from a silenced
    // one. The count of eight windows below does.
    EXPECT_EQ(SHMessageBoxCheckW(nullptr, u"Done.", nullptr, MB_OK, IDOK, u"{0}"), IDOK);
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // texts with their widths.
    EXPECT_EQ(unfit, std::vector<std::u16string>{});
    const auto shown = ui::Shown();
    // Two boxes and the open dialog are 0 to 2, one box and the save dialog 3 and 4, then colour
    // 5, font 6 and the silenceable box 7.
    ASSERT_EQ(shown.size(), 8u);  // the file dialogs after their message boxes, then the others
    for (const ui::WindowShown& window : shown) {
      EXPECT_FALSE(window.caption.empty());
      for (const ui::ControlShown& control : window.controls) {
        // Buttons and plain labels must have text. Statics with an id of their own are left out of
        // the check.
        if (control.class_name == u"Button" || (control.class_name == u"Static" && control.id == IDC_STATIC)) {
          EXPECT_FALSE(control.text.empty()) << "control " << control.id;
        }
      }
    }
    ASSERT_NE(shown[6].Control(IDC_FONT_STYLE), nullptr);
    const std::vector<std::u16string>& styles = shown[6].Control(IDC_FONT_STYLE)->items;
    EXPECT_EQ(styles.size(), 4u);
    EXPECT_EQ(std::count(styles.begin(), styles.end(), u""), 0);
  }
}

using CreateItem = HRESULT (*)(LPCWSTR, IBindCtx*, REFIID, void**);

// The item-based file dialogs as the package drives them: made through COM,
// given a folder item from Shell32's SHCreateItemFromParsingName (bound by
// name), shown and answered through the scripted driver, the result read as
// a file-system path.
class FileItemDialogTest : public CommonDialogTest {
 protected:
  void SetUp() override {
    // S_OK is asked for on purpose. S_FALSE would mean that COM was already initialised on this
    // thread, so each test must balance this call in TearDown.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CommonDialogTest::SetUp();
    shell_ = LoadLibraryExW(u"Shell32.dll", nullptr, 0);
    ASSERT_TRUE(shell_);
    // GetProcAddress carries no type, so the signature in CreateItem has to match the export by
    // hand.
    create_ = reinterpret_cast<CreateItem>(GetProcAddress(shell_, "SHCreateItemFromParsingName"));
    ASSERT_TRUE(create_);
  }
  // Undoes SetUp in reverse, with COM last. Tests must have released their dialogs and items
  // before this point.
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
    // Setting the types twice on one dialog is an error, so a caller that shows the same dialog
    // again passes false for first.
    EXPECT_EQ(dialog->SetFileTypes(2, types), first ? S_OK : E_UNEXPECTED);
    IShellItem* item = nullptr;
    EXPECT_EQ(create_(folder, nullptr, IID_IShellItem, reinterpret_cast<void**>(&item)), S_OK);
    EXPECT_EQ(dialog->SetFolder(item), S_OK);
    // SetFolder takes its own reference under COM's rules, so this one can go before the dialog is
    // shown.
    item->Release();
    EXPECT_EQ(dialog->SetTitle(u"Form overlay"), S_OK);
    HRESULT shown = dialog->Show(nullptr);
    IShellItem* result = nullptr;
    // Asked for even when Show failed, to check that there is no result then. In that case result
    // stays null and needs no Release.
    HRESULT got = dialog->GetResult(&result);
    if (shown != S_OK) {
      EXPECT_EQ(got, E_UNEXPECTED);
      // Returned as text, so a caller's comparison with a path prints which way the showing ended.
      return shown == kCancelledByUser ? u"cancelled" : u"failed";
    }
    LPWSTR name = nullptr;
    EXPECT_EQ(result->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    // Copied before the COM-allocated string is freed on the next line.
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
    // Empties the list of shown windows, so the count below belongs to this case alone.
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
    // The dialog is the last entry whether or not a message box came before it.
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
  // The save dialog must not pass itself off as an open dialog.
  EXPECT_EQ(dialog->QueryInterface(IID_IFileOpenDialog, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);
  EXPECT_EQ(dialog->SetDefaultExtension(u"kvx"), S_OK);
  EXPECT_EQ(dialog->SetFileName(u"Settings"), S_OK);
  // The first showing finds its OK button by this label, and the second finds it by id.
  EXPECT_EQ(dialog->SetOkButtonLabel(u"Export"), S_OK);
  // The proposed name is in the box; OK takes it.
  ui::Queue(ui::ClickText(u"Export"));
  EXPECT_EQ(Run(dialog, u"C:\\Forms"), u"C:\\Forms\\Settings.kvx");
  // Replacing an existing file asks first (the save dialog's default).
  HANDLE file = CreateFileW(u"C:\\Forms\\Settings.kvx", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  // The dialog only answers a path and writes nothing, so the test makes the file itself to have
  // something to replace.
  CloseHandle(file);
  ui::Reset();
  ui::SetIdleTime(100);
  ui::Queue({ui::Click(IDOK), ui::Answer(IDNO), ui::Click(IDCANCEL)});
  // Same dialog object as before: the name, extension and label persist, and false says that the
  // file types were already set.
  EXPECT_EQ(Run(dialog, u"C:\\Forms", false), u"cancelled");
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"Settings.kvx already exists.\nDo you want to replace it?");
  dialog->Release();
}

TEST_F(FileItemDialogTest, ShellItemsNameExistingPathsOnly) {
  struct Case {
    const char16_t* path;
    // The failing codes wrap Win32 errors: 0x80070002 is file not found (2), for a missing name in
    // a folder that exists, and 0x80070003 is path not found (3), for a missing folder.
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
    // The failing rows end here, so their null display text is not read.
    if (!item) continue;
    LPWSTR name = nullptr;
    ASSERT_EQ(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name), S_OK);
    EXPECT_EQ(std::u16string(name), c.display);
    CoTaskMemFree(name);
    IShellItem* parent = nullptr;
    ASSERT_EQ(item->GetParent(&parent), S_OK);
    ASSERT_EQ(parent->GetDisplayName(SIGDN_FILESYSPATH, &name), S_OK);
    // The parent of C:\Forms is the drive root, which keeps its backslash, while the parent of
    // a.frm is C:\Forms without one. Turning one side into a string makes this compare contents,
    // not pointers.
    EXPECT_EQ(std::u16string(name), c.path == std::u16string(u"C:\\Forms") ? u"C:\\" : u"C:\\Forms");
    CoTaskMemFree(name);
    parent->Release();
    item->Release();
  }
}

}  // namespace
