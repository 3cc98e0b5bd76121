// The form Browse buttons and name boxes: a chosen file names the form and
// its folder within the settings' limits, a refused choice shows message 48
// and the file dialog again, cancel changes nothing, and an empty form name
// is refused only on a QDV model. Every open-dialog button's text ends with
// UI string 4.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DspCreator.h"
#include "DspNamed.h"
#include "TabWatermarkForm.h"
#include "EditSettingRes.h"
#include "FormControls.h"
#include "LayoutWatermarkRes.h"
#include "MainTabsRes.h"
#include "resource.h"
#include "controls_fixture.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/strings.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// The button's file dialog answers the test's choices in turn; none left
// is a cancel.
class ScriptedBrowse : public CButton_BrowseForm {
 public:
  using CButton_BrowseForm::CButton_BrowseForm;
  bool ShowFileDialog(HWND, std::u16string& folder, std::u16string& file) override {
    ++shown;
    if (choices.empty()) return false;
    folder = choices.front().first;
    file = choices.front().second;
    choices.pop_front();
    return true;
  }
  std::deque<std::pair<std::u16string, std::u16string>> choices;
  int shown = 0;
};

// FormFolder keeps 240 characters, FormName 31.
class FormControls : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::string Wide(const char* feature) {
    std::u16string value;
    model_->Data().GetValueW(feature, value);
    return pal::ToUtf8(value);
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

// The chosen file's folder and name replace what the settings held, an
// empty name (a file that is all extension) included.
TEST_F(FormControls, AChosenFileNamesTheFormAndItsFolder) {
  struct Case {
    const char* button;
    const char* display;
    const char* target;
    std::u16string file;
    const char* stored;
  };
  const Case cases[] = {
      {"BTN_D047_Browse", "DLG_D047_CreateBackgroundForm", "FormName", u"Report.prn", "Report"},
      {"BTN_D047_Browse", "DLG_D047_CreateBackgroundForm", "FormName", u"Report.v2.prn", "Report.v2"},
      {"BTN_T014_Browse", "TAB_T014_WatermarkForm", "FormOverlayName", u"Report.prn", "Report"},
      {"BTN_D053_Browse", "DLG_D053_FormOverlay", "FormOverlayName", u"Report", "Report"},
      {"BTN_T014_Browse", "TAB_T014_WatermarkForm", "FormOverlayName", u".prn", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + pal::ToUtf8(c.file));
    model_->Data().SetValueW("FormFolder", u"C:\\Old");
    model_->Data().SetValueW(c.target, u"Old");
    ScriptedBrowse browse(ui_, model_->Data(), nullptr, c.button, c.display);
    browse.choices = {{u"C:\\Forms\\Letters", c.file}};
    browse.BrowseForForm();
    EXPECT_EQ(Wide(c.target), c.stored) << "everything from the last dot goes";
    EXPECT_EQ(Wide("FormFolder"), "C:\\Forms\\Letters");
    EXPECT_EQ(browse.shown, 1);
  }
}

TEST_F(FormControls, ARefusedChoiceShowsMessage48AndTheDialogAgain) {
  model_->Data().SetValueW("FormName", u"Kept");
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  browse.choices = {{u"C:\\Forms", std::u16string(32, u'n') + u".prn"}};
  ui::Queue({ui::Answer(IDOK)});
  browse.BrowseForForm();
  EXPECT_EQ(browse.shown, 2) << "shown again after the message, then cancelled";
  EXPECT_EQ(ui::Shown().size(), 1u) << "message 48";
  EXPECT_EQ(Wide("FormName"), "Kept") << "the cancel changes nothing";
}

// The folder's limit is its *MaxLength: and one more; a folder the setting
// cannot hold whole is refused rather than cut.
TEST_F(FormControls, TheSelectionIsCheckedAgainstTheSettingsLimits) {
  struct Case {
    const char* what;
    std::u16string folder;
    std::u16string name;
    bool accepted;
  };
  const Case cases[] = {
      {"both empty", u"", u"", true},
      {"a plain choice", u"C:\\Forms", u"Report", true},
      {"a folder at the limit", u"C:\\" + std::u16string(237, u'f'), u"Report", true},
      {"a name at its limit", u"C:\\Forms", std::u16string(31, u'n'), true},
      {"a name one too long", u"C:\\Forms", std::u16string(32, u'n'), false},
      {"a folder one beyond the limit, held whole", u"C:\\" + std::u16string(238, u'f'), u"Report", true},
      {"a folder two beyond the limit", u"C:\\" + std::u16string(239, u'f'), u"Report", false},
  };
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  for (const Case& c : cases) EXPECT_EQ(browse.IsValidSelection(c.folder, c.name), c.accepted) << c.what;
  ScriptedBrowse none(ui_, model_->Data(), nullptr, "BTN_D099_Browse", "DLG_D099");
  EXPECT_FALSE(none.IsValidSelection(u"C:\\Forms", u"Report")) << "no target feature";
}

TEST_F(FormControls, AnEmptyFormNameIsRefusedOnlyOnAQdvModel) {
  struct Case {
    const char* pdl;
    bool valid;
  };
  const Case cases[] = {{"QDV", false}, {"PCL", true}};
  for (const Case& c : cases) {
    model_->Data().answers["PDLKind"] = c.pdl;
    CEditBox_FormName box(ui_, model_->Data(), nullptr, "EDT_D047_FormName");
    EXPECT_EQ(box.IsValidLength(u""), c.valid) << c.pdl;
  }
}

// The folder box on a window of its own, bound to "FormFolder".
class FolderBox : public CEditBox_FormFolder {
 public:
  FolderBox(CSystemUIInfo& ui, IDataMgr& data, HWND parent, HWND edit)
      : CEditBox_FormFolder(ui, data, parent, "EDT_D047_Folder"), edit_(edit) {}
  int GetCtrlId() override { return kId; }
  HWND GetCtrlWindow() override { return edit_; }
  static constexpr int kId = 100;

 private:
  HWND edit_;
};

// Typing past the folder's 240 characters keeps the text that fits, with
// the caret at its end; a text within the limit stays as typed.
TEST_F(FormControls, TypingPastTheFolderLimitKeepsTheTextThatFits) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 380, 20, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(FolderBox::kId)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  FolderBox box(ui_, model_->Data(), parent, edit);
  box.SetDspInfo(CreateDspInfo(model_->Data(), "FormFolder", nullptr));
  ASSERT_TRUE(box.GetDspInfo()->SetFeature("FormFolder"));
  struct Case {
    size_t typed;
    size_t kept;
  };
  const Case cases[] = {{12, 12}, {240, 240}, {241, 240}, {300, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::u16string typed = u"C:\\" + std::u16string(c.typed - 3, u'f');
    SetWindowTextW(edit, typed.c_str());
    CMsgInfo msg(WM_COMMAND, MAKEWPARAM(FolderBox::kId, EN_UPDATE), reinterpret_cast<LPARAM>(edit), parent);
    box.OnUpdate(msg);
    WCHAR text[512] = {};
    const int length = GetWindowTextW(edit, text, 512);
    EXPECT_EQ(static_cast<size_t>(length), c.kept);
    EXPECT_EQ(std::u16string(text), typed.substr(0, c.kept));
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (c.kept < c.typed) {
      EXPECT_EQ(end, c.kept) << "the caret at the end of what was kept";
    }
    EXPECT_EQ(pal::ToUtf8(box.GetDspInfo()->GetText()), pal::ToUtf8(typed.substr(0, c.kept)));
  }
  DestroyWindow(parent);
}

TEST_F(FormControls, TheBrowseButtonsTextEndsWithTheOpenDialogMark) {
  std::u16string mark;
  ASSERT_TRUE(model_->Data().LoadDefaultString(kOpenDialogButtonText, mark));
  ScriptedBrowse browse(ui_, model_->Data(), nullptr, "BTN_D047_Browse", "DLG_D047_CreateBackgroundForm");
  const std::u16string text = browse.GetDisplayText();
  ASSERT_GE(text.size(), mark.size());
  EXPECT_EQ(text.substr(text.size() - mark.size()), mark);
}

// Every button that opens a dialog shows its name followed once by UI
// string 4, as its display shows it: the form buttons of the
// Watermark/Form tab, the watermark dialog's font, colour and picture
// buttons, the colour profile page's browse buttons and the favorites'
// import and export buttons.
TEST_F(FormControls, EveryOpenDialogButtonShowsTheMarkOnce) {
  std::u16string mark;
  ASSERT_TRUE(model_->Data().LoadDefaultString(kOpenDialogButtonText, mark));
  ASSERT_FALSE(mark.empty());
  struct Case {
    const char* display;
    std::vector<int> buttons;
  };
  const Case cases[] = {
      {"TAB_T014_WatermarkForm", {IDC_T014_BROWSE, IDC_T014_REGISTER}},
      {"DLG_D026_EditWatermark", {IDC_WM_FONT, IDC_WM_COLOR, IDC_WM_BITMAP}},
      {"DLG_D012_ProFileSettings", {IDC_PROFILE_MONITOR_BROWSE, IDC_PROFILE_INPUT_BROWSE}},
      {"DLG_D048_EditSetting", {IDC_EDIT_IMPORT, IDC_EDIT_EXPORT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    std::vector<std::u16string> texts;
    auto note = ui::Call([&](HWND window) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
      for (int id : c.buttons) {
        WCHAR text[128] = {};
        GetWindowTextW(GetDlgItem(page ? page : window, id), text, 128);
        texts.emplace_back(text);
      }
    });
    ui::Reset();
    if (std::string(c.display).rfind("TAB_", 0) == 0) {
      display_test::SheetRun<CTabWatermarkForm> run;
      run.data = &model_->Data();
      run.names = {c.display};
      ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), note, ui::Click(IDCANCEL)});
      DWORD result = 0;
      CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabWatermarkForm>::Ui, reinterpret_cast<LPARAM>(&run),
                             &result);
    } else {
      std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, model_->Data(), true, c.display));
      ASSERT_NE(dialog, nullptr);
      ui::Queue({note, ui::Click(IDCANCEL)});
      dialog->Open();
    }
    ui::Reset();
    ASSERT_EQ(texts.size(), c.buttons.size());
    for (const std::u16string& text : texts) {
      SCOPED_TRACE(pal::ToUtf8(text));
      ASSERT_GT(text.size(), mark.size());
      EXPECT_EQ(text.substr(text.size() - mark.size()), mark);
      EXPECT_EQ(text.find(mark + mark), std::u16string::npos);
    }
  }
}

}  // namespace
