// The status controls of the Paper/Output tab on the layer's property sheet:
// the output colour and method move up together in the plain layout (no
// finisher), the colour's picture follows the choice, the live-link picture
// shows on the tick after the status program reports a link, and the
// maker's logo takes its bitmap's size and opens the maker's address.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceLinksRes.h"
#include "browser_recorder.h"
#include "MainTabsRes.h"
#include "TabPaperOutput.h"
#include "controls_fixture.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "settings/PrinterUserKey.h"
#include "sheet_run.h"
#include "tabs/DeviceLinkControls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

using SheetRun = display_test::SheetRun<CTabPaperOutput>;

class PaperOutputStatus : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    run_.reset();
    model_.reset();
    ui::Reset();
  }
  // Shows the tab, runs the steps on it, then cancels.
  void ShowTab(std::vector<ui::Step> steps) {
    run_ = std::make_unique<SheetRun>();
    run_->data = &model_->Data();
    run_->names = {"TAB_T003_PaperOutput"};
    steps.insert(steps.begin(), ui::Select(IDD_PROPSHEET_TABS, 0));
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &SheetRun::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  static ui::Step OnPage(std::function<void(HWND)> action) {
    return ui::Call([action](HWND sheet) {
      action(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
    });
  }
  static RECT Place(HWND page, int id) {
    RECT rect{};
    HWND item = GetDlgItem(page, id);
    GetWindowRect(item, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(page, &corner);
    return RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
  }
  std::unique_ptr<Model> model_;
  std::unique_ptr<SheetRun> run_;
};

constexpr int kStatusItems[] = {IDC_FINISHING_OUTPUTCOLOR_TITLE,  IDC_FINISHING_OUTPUTCOLOR,
                                IDC_FINISHING_OUTPUTCOLOR_PICTURE, IDC_FINISHING_OUTPUTMETHOD_TITLE,
                                IDC_FINISHING_OUTPUTMETHOD,        IDC_FINISHING_BIDILINK,
                                IDC_FINISHING_LOGO};

// A PCL model of the WQ set without a finisher takes the plain layout: the
// output colour and method, their labels and the colour's picture go up by
// the configured rows; the pictures of the link and the logo stay.
TEST_F(PaperOutputStatus, ThePlainLayoutMovesTheOutputControlsUpTogether) {
  std::map<int, RECT> before, after;
  auto note = [](std::map<int, RECT>& into) {
    return [&into](HWND page) {
      for (int id : kStatusItems) into[id] = Place(page, id);
    };
  };
  ShowTab({OnPage(note(before))});
  // The sample is a QDV model of the KV set: the test's data manager answers
  // for the model constants.
  model_->Data().answers = {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}};
  ShowTab({OnPage(note(after))});
  const LONG up = before[IDC_FINISHING_OUTPUTCOLOR].top - after[IDC_FINISHING_OUTPUTCOLOR].top;
  EXPECT_GT(up, 0) << "the string library's shift is -40 dialog units";
  for (int id : {IDC_FINISHING_OUTPUTCOLOR_TITLE, IDC_FINISHING_OUTPUTCOLOR_PICTURE, IDC_FINISHING_OUTPUTMETHOD_TITLE,
                 IDC_FINISHING_OUTPUTMETHOD}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(before[id].top - after[id].top, up);
    EXPECT_EQ(before[id].left, after[id].left);
  }
  for (int id : {IDC_FINISHING_BIDILINK, IDC_FINISHING_LOGO}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(before[id].top, after[id].top);
  }
}

// The picture beside the output colour shows the chosen option's bitmap:
// red bands in colour, grey ones in greyscale.
TEST_F(PaperOutputStatus, TheOutputColourPictureFollowsTheChoice) {
  std::vector<COLORREF> seen;
  auto look = [&](HWND page) {
    ui::PaintWindow(page);
    seen.push_back(ui::PictureColor(GetDlgItem(page, IDC_FINISHING_OUTPUTCOLOR_PICTURE), 8, 4));
  };
  model_->Set("OutputColor", "Color");
  ShowTab({OnPage(look), ui::Select(IDC_FINISHING_OUTPUTCOLOR, 2), OnPage(look)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(model_->Value("OutputColor"), "Gray");
  EXPECT_EQ(seen[0], RGB(220, 40, 40));
  EXPECT_EQ(seen[1], RGB(90, 90, 90));
}

// With bidirectional communication on, the page's own timer tick reads
// "BidiLink": the picture shows after the tick that finds 1 and goes after
// the one that finds 0.
TEST_F(PaperOutputStatus, TheLinkPictureShowsFromTheTickAfterTheLinkIsReported) {
  model_->Set("BiDirectionalCommunication", "On");
  HANDLE printer = model_->Data().GetPrinterHandle();
  std::vector<bool> visible;
  auto look = [&](HWND page) { visible.push_back(IsWindowVisible(GetDlgItem(page, IDC_FINISHING_BIDILINK)) != FALSE); };
  auto write = [printer](DWORD value) {
    return [printer, value](HWND) { ASSERT_TRUE(WritePrinterUserDword(printer, u"Printer Bidi", u"BidiLink", value)); };
  };
  auto tick = [](HWND page) {
    SendMessageW(GetDlgItem(page, IDC_FINISHING_BIDILINK), WM_TIMER, CActionBitmap_BidiLink::kRequestTimer, 0);
  };
  ShowTab({OnPage(look), OnPage(write(1)), OnPage(look), OnPage(tick), OnPage(look), OnPage(write(0)), OnPage(tick),
           OnPage(look)});
  EXPECT_EQ(visible, (std::vector<bool>{false, false, true, false}));
}

// The logo takes its bitmap's size; a click hands the maker's address of
// the string library to the browser.
TEST_F(PaperOutputStatus, TheLogoTakesItsBitmapsSizeAndOpensTheMakersAddress) {
  controls_test::BrowserRecorder browser;

  SIZE size{};
  COLORREF middle = CLR_INVALID;
  ShowTab({OnPage([&](HWND page) {
             HWND logo = GetDlgItem(page, IDC_FINISHING_LOGO);
             RECT rect{};
             GetClientRect(logo, &rect);
             size = {rect.right, rect.bottom};
             ui::PaintWindow(page);
             middle = ui::PictureColor(logo, 3, 3);
           }),
           ui::Click(IDC_FINISHING_LOGO)});
  EXPECT_EQ(size.cx, 56);
  EXPECT_EQ(size.cy, 20);
  EXPECT_EQ(middle, RGB(30, 70, 150));
  EXPECT_EQ(browser.Opened(), "http://www.orbel.example/\n");
}

}  // namespace
