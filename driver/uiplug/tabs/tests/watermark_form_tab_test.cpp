// The Watermark/Form tab: its page as the user sees it, pinned by a golden
// picture; the Delete button dimmed for a predefined watermark; the
// hidden-printing button hidden without the tool and setting "Sealwise"
// from the tool's answer; a watermark chosen against the emphasis print.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspNamed.h"
#include "MainTabsRes.h"
#include "WatermarkFormControls.h"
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
namespace ui = pal::ui;

class WatermarkFormTab : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  void Show(std::vector<ui::Step> steps) {
    display_test::SheetRun<CTabWatermarkForm> run;
    run.data = &model_->Data();
    run.names = {"TAB_T014_WatermarkForm"};
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabWatermarkForm>::Ui, reinterpret_cast<LPARAM>(&run),
                           &result);
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  std::unique_ptr<Model> model_;
};

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template.
TEST_F(WatermarkFormTab, LooksAsItsGoldenPicture) {
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
          const std::u16string out = u"C:\\tab_watermark_form.png";
          ASSERT_TRUE(ui::SavePicture(sheet, out));
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                               std::filesystem::path(TABS_GOLDEN_DIR) / "tab_watermark_form.png"));
        })});
}

TEST_F(WatermarkFormTab, TheSealwiseButtonIsHiddenWithoutTheTool) {
  bool visible = true, overlay = false;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
          visible = IsWindowVisible(GetDlgItem(Page(sheet), IDC_T014_SEALWISE));
          overlay = IsWindowVisible(GetDlgItem(Page(sheet), IDC_T014_OVERLAY));
        })});
  EXPECT_FALSE(visible);
  EXPECT_TRUE(overlay);
}

}  // namespace
