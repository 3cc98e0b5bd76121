// The sample's own dialog and dialog sheet, opened modally as a command
// opens them: their controls made from the layout, the display the user is
// on, Enter and OK, Cancel ending every control's display, a sheet without
// Apply that may start on any of its pages, and what the caller gets when
// a window cannot be shown.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Button.h"
#include "DspCreator.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "dialogs/BookletFoldingControls.h"
#include "dialogs/CustomFormControls.h"
#include "golden.h"
#include "pal/actctx.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "resource.h"
#include "tabs/GraphicsControls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

class Dialogs : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(
        "\n*PropSheet: DLG_D097_NoPages\n{\n    *Resource: RESDLL.StringRes.2910\n}\n"
        "*Dialog: DLG_D096_NoTemplate\n{\n    *Resource: RESDLL.StringRes.2999\n}\n");
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::unique_ptr<CDspDlg> Make(const std::string& name) {
    return std::unique_ptr<CDspDlg>(CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(Dialogs, TheDialogMakesItsControlsAndClosesWithEnterOKOrCancel) {
  struct Case {
    const char* how;
    std::vector<ui::Step> close;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Enter", {ui::Key(VK_RETURN)}, IDOK},
      {"OK", {ui::Click(IDOK)}, IDOK},
      {"Cancel", {ui::Click(IDCANCEL)}, IDCANCEL},
  };
  for (const auto& c : cases) {
    model_->Data().SetValue("CurrentDisplay", "TAB_T013_Basic");
    auto dialog = Make("DLG_D091_OutputSummary");
    ASSERT_NE(dialog, nullptr);
    std::u16string caption;
    bool bold_title = false;
    size_t controls = 0;
    int version = 0;
    std::vector<ui::Step> steps{ui::Call([&](HWND window) {
      WCHAR text[64] = {};
      GetWindowTextW(window, text, 64);
      caption = text;
      bold_title = SendDlgItemMessageW(window, IDC_SUMMARY_STAPLE_TITLE, WM_GETFONT, 0, 0) ==
                   reinterpret_cast<LRESULT>(CCtrlBase::GetSharedBoldFont());
      controls = dialog->Controls().size();
      version = ui::CommonControlsVersion(window);
    })};
    steps.insert(steps.end(), c.close.begin(), c.close.end());
    ui::Queue(std::move(steps));
    EXPECT_EQ(dialog->Open(), c.result) << c.how;
    EXPECT_EQ(caption, u"Output Summary");
    EXPECT_EQ(controls, 5u) << "the four static texts of its layout and its Cancel button";
    EXPECT_EQ(version, 6);
    EXPECT_TRUE(bold_title) << "the title control was made and initialised";
    EXPECT_EQ(model_->Value("CurrentDisplay"), "DLG_D091_OutputSummary") << "closing does not set it back";
  }
}

// A dialog that does not validate stays open on Enter and OK; only Cancel
// ends it, and it ends every control's display first.
TEST_F(Dialogs, ADialogThatDoesNotValidateStaysOpenUntilCancel) {
  class Refusing : public CDspDlg {
   public:
    using CDspDlg::CDspDlg;
    bool ValidateOnApply(CMsgInfo&) override {
      ++refusals;
      return false;
    }
    bool NotifyDisplayEnd(CMsgInfo& msg) override {
      ++ends;
      return CDspDlg::NotifyDisplayEnd(msg);
    }
    int refusals = 0;
    int ends = 0;
  } dialog(ui_, model_->Data(), "DLG_D091_OutputSummary", true);
  ui::Queue({ui::Key(VK_RETURN), ui::Click(IDOK), ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog.Open(), IDCANCEL);
  EXPECT_EQ(dialog.refusals, 2);
  EXPECT_EQ(dialog.ends, 1);
}

TEST_F(Dialogs, TheDialogSheetHasNoApplyAndStartsOnThePageAsked) {
  struct Case {
    const char* start;
    std::u16string page;
  };
  const Case cases[] = {{"", u"Paper"}, {"CTAB_C092_Units", u"Units"}, {"CTAB_C099_Missing", u"Paper"}};
  for (const auto& c : cases) {
    auto dialog = Make("DLG_D092_PrinterSetup");
    auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get());
    ASSERT_NE(sheet, nullptr);
    if (*c.start) sheet->SetStartPage(c.start);
    std::u16string caption, page;
    bool apply = true;
    std::string current;
    ui::Queue({ui::Call([&](HWND window) {
                 WCHAR text[64] = {};
                 GetWindowTextW(window, text, 64);
                 caption = text;
                 apply = GetDlgItem(window, ID_APPLY_NOW) != nullptr;
                 HWND shown = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
                 for (const auto& p : sheet->Pages())
                   if (p->GetWindow() == shown) page = p->GetTitle();
                 current = model_->Value("CurrentDisplay");
               }),
               ui::Click(IDOK)});
    EXPECT_EQ(sheet->Open(), IDOK) << c.start;
    EXPECT_EQ(caption, u"Printer Setup");
    EXPECT_FALSE(apply);
    EXPECT_EQ(page, c.page) << c.start;
    EXPECT_EQ(current, *c.start == 'C' && c.page == u"Units" ? "CTAB_C092_Units" : "CTAB_C091_Paper")
        << "a page says it is the current display when it becomes active";
  }
  auto dialog = Make("DLG_D092_PrinterSetup");
  ui::Queue({ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog->Open(), IDCANCEL);
}

// Never IDOK for a window that was not shown.
TEST_F(Dialogs, AWindowThatCannotBeShownAnswersMinusOne) {
  auto empty = Make("DLG_D097_NoPages");
  ASSERT_NE(dynamic_cast<CDspPropSheet*>(empty.get()), nullptr);
  EXPECT_EQ(empty->Open(), -1) << "a sheet without pages";
  auto missing = Make("DLG_D096_NoTemplate");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->Open(), -1) << "a dialog without its template";
}

// The dialog and the dialog sheet (with each of its pages chosen) as the
// user sees them, pinned by
// golden pictures; regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate
// change of a template.
TEST_F(Dialogs, TheDialogAndTheSheetLookAsTheirGoldenPictures) {
  auto save = [](HWND window, const char* golden) {
    const std::u16string out = u"C:\\" + std::u16string(golden, golden + strlen(golden));
    ASSERT_TRUE(ui::SavePicture(window, out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(DISPLAY_GOLDEN_DIR) / golden));
  };
  auto dialog = Make("DLG_D091_OutputSummary");
  ui::Queue({ui::Call([&](HWND window) { save(window, "output_summary.png"); }), ui::Click(IDCANCEL)});
  dialog->Open();
  auto sheet = Make("DLG_D092_PrinterSetup");
  ui::Queue({ui::Call([&](HWND window) { save(window, "printer_setup_paper.png"); }), ui::Select(IDD_PROPSHEET_TABS, 1),
             ui::Call([&](HWND window) { save(window, "printer_setup_units.png"); }), ui::Click(IDCANCEL)});
  sheet->Open();
}

// The booklet creation and custom form dialogs open with each of their
// named controls made as its table class, show their lengths in the unit
// the user picks, and look as their golden pictures; Cancel closes them
// with every control gone. The booklet's unit controls follow a booklet
// with a centre margin.
TEST_F(Dialogs, TheBookletAndCustomFormDialogsMakeTheirNamedControlsAndLookAsTheirGoldenPictures) {
  model_->Set("PageLayout", "Booklet");
  model_->Set("CenterMargin", "On");
  using Named = std::map<std::string, const std::type_info*>;
  struct Case {
    const char* dialog;
    Named named;
    int inches;  // the unit button
    int field;   // a length it shows
    std::u16string shown;
    const char* golden;
  };
  const Case cases[] = {
      {"DLG_D016_BookletCreation",
       {{"RBN_D016_Divide", &typeid(CRadioButtons_Divide)},
        {"EDT_D016_SheetsPerSubsets", &typeid(CEditBox_SheetsPerSubsets)},
        {"RBN_D016_BookletFinishing", &typeid(CRadioButtons_BookletFinishing)},
        {"SPN_D016_CenterMarginWidth", &typeid(CSpinEditBox_CenterMarginWidth)},
        {"TXT_D016_CenterMarginsUnit", &typeid(CStaticText_BookletCreationUnits)},
        {"RBN_D016_Units", &typeid(CRadioButtons_BookletCreationUnits)}},
       IDC_BOOKLET_UNITS_INCHES,
       IDC_BOOKLET_MARGIN_UNIT,
       u"in",
       "booklet_creation.png"},
      {"DLG_D052_CustomForm",
       {{"EDT_D052_CustomFormName", &typeid(CEditBox_CustomFormName)},
        {"SPN_D052_CustomFormWidth", &typeid(CSpinEditBox_Decimal_CustomForm)},
        {"SPN_D052_CustomFormLength", &typeid(CSpinEditBox_Decimal_CustomForm)},
        {"TXT_D052_UNITCUSTOMFORMWIDTH", &typeid(CStaticText_Units)},
        {"TXT_D052_UNITCUSTOMFORMLENGTH", &typeid(CStaticText_Units)},
        {"RBN_D052_CustomFormUnits", &typeid(CRadioButtons_Units)},
        {"CHK_D052_ShareCustomForm", &typeid(CCheckBox_ShareCustomForm)},
        {"BTN_D052_SaveCustomForm", &typeid(CButton_SaveCustomForm)},
        {"BTN_D052_DeleteCustomForm", &typeid(CButton_DeleteCustomForm)}},
       // 210 mm in inches, with the one more place inches take.
       IDC_CUSTOMFORM_UNITS_INCHES,
       IDC_CUSTOMFORM_WIDTH,
       u"8.27",
       "custom_form.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    auto dialog = Make(c.dialog);
    ASSERT_NE(dialog, nullptr);
    std::set<std::string> seen;
    std::u16string shown;
    ui::Queue({ui::Click(c.inches), ui::Call([&](HWND window) {
                 for (const auto& control : dialog->Controls()) {
                   auto it = c.named.find(control->GetName());
                   if (it == c.named.end()) continue;
                   seen.insert(it->first);
                   EXPECT_EQ(typeid(*control), *it->second) << it->first;
                 }
                 shown = controls_test::ItemText(window, c.field);
                 const std::u16string out = u"C:\\" + std::u16string(c.golden, c.golden + strlen(c.golden));
                 ASSERT_TRUE(ui::SavePicture(window, out));
                 EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                      std::filesystem::path(DISPLAY_GOLDEN_DIR) / c.golden));
               }),
               ui::Click(IDCANCEL)});
    EXPECT_EQ(dialog->Open(), IDCANCEL);
    EXPECT_EQ(seen.size(), c.named.size());
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(dialog->Controls().empty());
  }
}

// A button whose "*Action:" OpenDialog names a dialog sheet and a page
// opens the sheet at that page; a button without an action does nothing
// on a click and asks for no refresh.
class ButtonActions : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(
        "\n*Dialog: DLG_D095_Buttons\n{\n    *Resource: RESDLL.StringRes.2500\n"
        "    *PushButton: BTN_D095_Setup\n    {\n        *Feature: PrinterSetup\n"
        "        *Resource: RESDLL.StringRes.2505\n    }\n"
        "    *PushButton: BTN_D095_NoAction\n    {\n        *Feature: Duplex\n"
        "        *Resource: RESDLL.StringRes.2505\n    }\n}\n");
    owner_ = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    model_.reset();
    ui::Reset();
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  HWND owner_ = nullptr;
};

TEST_F(ButtonActions, AClickOpensTheSheetAtItsActionsPageAndWithoutAnActionDoesNothing) {
  struct Case {
    const char* name;
    const char* shown;  // the display current while the sheet is open; empty: nothing opens
    bool refresh;
  };
  for (const Case& c : {Case{"BTN_D095_Setup", "CTAB_C092_Units", true}, Case{"BTN_D095_NoAction", "", false}}) {
    SCOPED_TRACE(c.name);
    CButton button(ui_, model_->Data(), owner_, c.name, "DLG_D095_Buttons");
    ASSERT_TRUE(button.Initialize(nullptr));
    button.OnInitDialog(0);
    std::string shown;
    ui::Queue({ui::Call([&](HWND) { shown = model_->Value("CurrentDisplay"); }), ui::Click(IDCANCEL)});
    CMsgInfo click(WM_COMMAND, MAKEWPARAM(2505, BN_CLICKED), 0, owner_);
    EXPECT_EQ(button.OnCommand(click), 1);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(click.updatePosted, c.refresh);
    ui::Reset();
  }
}

}  // namespace
