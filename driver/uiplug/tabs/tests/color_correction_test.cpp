// The colour corrections of the expert graphics mode and the toner-save
// label: the colour tab's correction lists carry the page's tool tips, the
// colour correction dialog's combos are shown disabled with their labels in
// the general mode and come back in the expert mode, and the one toner-save
// label follows the control the layout names it for.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColorCorrectionRes.h"
#include "DspCreator.h"
#include "DspTab.h"
#include "GraphicsControls.h"
#include "GraphicsRes.h"
#include "ToolTip.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

ui::Step LooksAsGolden(const char* golden) {
  return ui::Call([golden](HWND window) {
    const std::u16string out = u"C:\\" + pal::ToUtf16(golden);
    ASSERT_TRUE(ui::SavePicture(window, out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / golden));
  });
}

// Grey output dims toner save in this test's model: a rule of its own
// appended to the sample's description.
constexpr char kTonerSaveDimmedForGrey[] =
    "\n*ConstraintsArray: TonerSaveLabelCheck\n{\n"
    "    *Constraint: LIST(TonerSave, DIMOUT, NONE)\n"
    "    *Constraint: LIST(OutputColor.Gray, NORMAL)\n}\n";

class ColorCorrection : public pal::test::SandboxTest {
 protected:
  using Run = display_test::SheetRun<CDspTab>;
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(kTonerSaveDimmedForGrey);
  }
  void TearDown() override {
    run_.reset();
    model_.reset();
    ui::Reset();
  }
  // Shows one tab of the document sheet and runs `onPage` on its page.
  void ShowTab(const char* name, const std::function<void(HWND)>& onPage, std::vector<ui::Step> more = {}) {
    run_ = std::make_unique<Run>();
    run_->data = &model_->Data();
    run_->names = {name};
    std::vector<ui::Step> steps = {ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([onPage](HWND sheet) {
                                     onPage(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
                                   })};
    for (ui::Step& step : more) steps.push_back(std::move(step));
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &Run::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  INT_PTR OpenDialog(const char* name, std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, model_->Data(), true, name));
    EXPECT_NE(dialog, nullptr) << name;
    if (!dialog) return -1;
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<Run> run_;
};

// The lists bind a constraint rule of their own before the base runs, so
// they register their windows with the tool tip themselves, in either mode.
TEST_F(ColorCorrection, TheCorrectionListsAreToolsOfThePagesToolTip) {
  for (const char* mode : {"General", "Expert"}) {
    SCOPED_TRACE(mode);
    model_->Set("GraphicsMode", mode);
    ShowTab("TAB_T009_Color", [&](HWND page) {
      CToolTip tip;
      ASSERT_TRUE(tip.Create(page, 0));
      for (const auto& [name, id] : {std::pair{"LST_T009_RGBColorCorrection", IDC_COLOR_RGB},
                                     std::pair{"LST_T009_CMYKColorCorrection", IDC_COLOR_CMYK}}) {
        SCOPED_TRACE(name);
        CListBox_GraphicsMode list(ui_, model_->Data(), page, name);
        EXPECT_TRUE(list.Initialize(&tip));
        EXPECT_TRUE(list.Initialize(&tip));  // once
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.hwnd = page;
        info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(page, id));
        EXPECT_NE(SendMessageW(tip.GetWindow(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
        EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACKW) << "the text is asked for when the tip shows";
      }
      EXPECT_EQ(SendMessageW(tip.GetWindow(), TTM_GETTOOLCOUNT, 0, 0), 2);
    });
  }
}

// In the general mode the dialog's combos and their labels are shown but
// disabled, whatever their own rules say; the expert mode gives them back.
TEST_F(ColorCorrection, TheDialogsCombosAreDisabledInTheGeneralMode) {
  const struct {
    const char* mode;
    bool enabled;
    const char* golden;
  } cases[] = {{"General", false, "dlg_color_correction_general.png"},
               {"Expert", true, "dlg_color_correction.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    model_->Set("GraphicsMode", c.mode);
    model_->Set("RGBColorCorrection", "Saturation");
    std::vector<std::pair<bool, bool>> seen;  // shown, enabled
    std::u16string rgb;
    const INT_PTR result = OpenDialog(
        "DLG_D022_ColorCorrection", {ui::Call([&](HWND dialog) {
                                       for (int id : {IDC_CC_RGB, IDC_CC_RGB_TITLE, IDC_CC_CMYK, IDC_CC_CMYK_TITLE}) {
                                         HWND item = GetDlgItem(dialog, id);
                                         seen.emplace_back(IsWindowVisible(item) != FALSE, IsWindowEnabled(item) != FALSE);
                                       }
                                       WCHAR text[64] = {};
                                       GetDlgItemTextW(dialog, IDC_CC_RGB, text, 63);
                                       rgb = text;
                                     }),
                                     LooksAsGolden(c.golden)});
    EXPECT_EQ(result, IDCANCEL);
    const std::vector<std::pair<bool, bool>> expected(4, {true, c.enabled});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rgb, u"Saturation") << "the combo shows the setting in both modes";
  }
}

// The graphics tab names its toner-save label for the check box: the label
// takes the check box's state; a toner-save combo, which the layout does not
// name the label for, leaves it alone.
TEST_F(ColorCorrection, TheTonerSaveLabelFollowsTheControlTheLayoutNames) {
  for (const auto& [colour, enabled] : {std::pair{"Gray", false}, std::pair{"Color", true}}) {
    SCOPED_TRACE(colour);
    model_->Set("OutputColor", colour);
    model_->Data().RefreshConstrainedFeatures();
    bool box = !enabled, label = !enabled, afterCombo = !enabled;
    ShowTab("TAB_T005_Graphics", [&](HWND page) {
      box = IsWindowEnabled(GetDlgItem(page, IDC_GRAPHICS_TONERSAVE)) != FALSE;
      label = IsWindowEnabled(GetDlgItem(page, IDC_GRAPHICS_TONERSAVE_TITLE)) != FALSE;
      CComboBox_TonerSave combo(ui_, model_->Data(), page, "CMB_T005_TonerSave");
      combo.SetDisplayState(enabled ? kDspDimmed : kDspNormal, nullptr);
      combo.RefreshWindows();
      afterCombo = IsWindowEnabled(GetDlgItem(page, IDC_GRAPHICS_TONERSAVE_TITLE)) != FALSE;
    });
    EXPECT_EQ(box, enabled);
    EXPECT_EQ(label, enabled);
    EXPECT_EQ(afterCombo, enabled);
  }
}

}  // namespace
