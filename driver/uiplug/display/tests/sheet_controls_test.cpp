// The sample's Basic and Finishing tabs on the layer's common property
// sheet, played by the scripted driver: combo-box choices the rules accept,
// follow with changes of their own or refuse, the finishing button's
// drop-down menu, the finishing details dialog that Cancel undoes, and the
// buttons that restore defaults.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspTab.h"
#include "controls_fixture.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/strings.h"
#include "resource.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class SheetControls : public pal::test::SandboxTest {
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
  LONG Show(std::vector<ui::Step> steps, std::vector<std::string> names = {"TAB_T013_Basic", "TAB_T003_PaperOutput"},
            int uiKind = kUiDocument) {
    run_ = std::make_unique<Run>();
    run_->data = &model_->Data();
    run_->names = std::move(names);
    run_->uiKind = uiKind;
    ui::Queue(std::move(steps));
    DWORD result = 0;
    return CommonPropertySheetUIW(nullptr, &Run::Ui, reinterpret_cast<LPARAM>(run_.get()), &result);
  }
  static ui::Step SelectTab(int index) { return ui::Select(IDD_PROPSHEET_TABS, index); }
  // The text the combo box of the current page shows.
  static std::u16string Shown(HWND sheet, int id) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND combo = GetDlgItem(page, id);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR text[128] = {};
    if (index >= 0) SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Every message box the run showed, by its text.
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> boxes;
    for (const auto& w : ui::Shown())
      if (w.class_name == u"#32770" && !w.text.empty()) boxes.push_back(w.text);
    return boxes;
  }

  using Run = display_test::SheetRun<CDspTab>;
  std::unique_ptr<Model> model_;
  std::unique_ptr<Run> run_;
};

TEST_F(SheetControls, ComboBoxChoicesAreAcceptedFollowedOrRefusedByTheRules) {
  // The booklet finisher is installed: it staples and makes booklets.
  model_->Set("Finisher", "CFinisherBooklet");
  auto expect = [&](std::function<void(HWND)> check) { return ui::Call(std::move(check)); };
  Show({SelectTab(1),
        // Accepted as it is.
        ui::SelectText(IDC_FINISHING_MULTIPLEUP, u"2 Pages"), expect([&](HWND sheet) {
          EXPECT_EQ(model_->Value("MultipleUp"), "2Up");
          EXPECT_EQ(Shown(sheet, IDC_FINISHING_MULTIPLEUP), u"2 Pages");
        }),
        ui::SelectText(IDC_FINISHING_MULTIPLEUP, u"1 Page"),
        // A booklet is printed short-edge on both sides and saddle-stitched:
        // the rules change both, and the tab shows it.
        ui::SelectText(IDC_FINISHING_BOOKLET, u"On"), ui::Answer(IDOK), expect([&](HWND sheet) {
          EXPECT_EQ(model_->Value("Booklet"), "On");
          EXPECT_EQ(model_->Value("Duplex"), "DuplexShortEdge");
          EXPECT_EQ(model_->Value("Staple"), "SaddleStitch");
          EXPECT_EQ(Shown(sheet, IDC_FINISHING_STAPLE), u"Saddle Stitch");
        }),
        // Cardstock finds no settled media weight: refused, and the list
        // springs back.
        ui::SelectText(IDC_FINISHING_PAPERTYPE, u"Cardstock"), expect([&](HWND sheet) {
          EXPECT_EQ(model_->Value("PaperType"), "Plain");
          EXPECT_EQ(Shown(sheet, IDC_FINISHING_PAPERTYPE), u"Plain");
        }),
        ui::Click(IDCANCEL)});
  // Only the booklet's changes were told, in one message the user took.
  const std::vector<std::u16string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(u"These settings were changed", 0), 0u) << pal::ToUtf8(boxes[0]);
}

// The finishing button drops its menu under itself; the item picked sets
// its option.
TEST_F(SheetControls, TheFinishingButtonsDropDownMenuChangesAnOption) {
  std::u16string caption;
  Show({SelectTab(1), ui::Call([&](HWND sheet) {
          HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          WCHAR text[64] = {};
          GetDlgItemTextW(page, IDC_FINISHING_MENU, text, 64);
          caption = text;
        }),
        ui::Click(IDC_FINISHING_MENU), ui::ClickText(u"One Staple"), ui::Click(IDCANCEL)});
  EXPECT_EQ(caption, u"Stapling and Punching...");
  EXPECT_EQ(model_->Value("StapleInMenu"), "Staple1");
}

// The details dialog opens around a snapshot of every setting: Cancel puts
// each back, OK keeps what the dialog changed.
TEST_F(SheetControls, TheDetailsDialogsCancelRestoresEverySetting) {
  struct Case {
    int button;
    const char* paper_type;
  };
  for (const Case& c : {Case{IDCANCEL, "Plain"}, Case{IDOK, "Thick"}}) {
    SCOPED_TRACE(c.button);
    // Taken once the sheet has opened: its opening checks settle some
    // settings first.
    std::unique_ptr<std::map<std::string, std::string>> before;
    Show({SelectTab(1), ui::Call([&](HWND) { before.reset(model_->Data().GetAllCurrentOptions()); }),
          ui::Click(IDC_FINISHING_DETAILS), ui::SelectText(IDC_FDETAILS_PAPERTYPE, u"Thick"),
          ui::Call([&](HWND) { EXPECT_EQ(model_->Value("PaperType"), "Thick"); }), ui::Click(c.button),
          ui::Click(IDCANCEL)});
    EXPECT_EQ(model_->Value("PaperType"), c.paper_type);
    std::unique_ptr<std::map<std::string, std::string>> after(model_->Data().GetAllCurrentOptions());
    if (c.button == IDCANCEL) {
      // The display the user is on is the sheet's own record, not a setting.
      (*after)["CurrentDisplay"] = (*before)["CurrentDisplay"];
      EXPECT_EQ(*after, *before);
    }
    model_->Set("PaperType", "Plain");
  }
}

// Defaults resets the features of the tab and of the dialog below it in
// the sheet's hierarchy (for a description language other than the
// sample's QDV), not the other tab's; Restore All resets the sheet.
TEST_F(SheetControls, DefaultsResetTheTabAndItsDialogAndRestoreAllTheSheet) {
  model_->Data().answers["PDLKind"] = "PCL";
  auto defaultOf = [&](const char* feature) {
    std::vector<std::string> values;
    EXPECT_EQ(model_->Data().GetFeatureAttributeValues(feature, "DefaultOption", values), S_OK);
    return values.empty() ? std::string() : values.front();
  };
  const std::string paper = defaultOf("PaperSize") == "A4" ? "Letter" : "A4";
  auto changeAll = [&] {
    model_->Set("MultipleUp", "4Up");
    model_->Set("FuserMode", "High");  // on the dialog only
    model_->Set("PaperSize", paper);
  };
  changeAll();
  Show({SelectTab(1), ui::Click(IDC_FINISHING_DEFAULTS), ui::Click(IDCANCEL)});
  EXPECT_EQ(model_->Value("MultipleUp"), defaultOf("MultipleUp"));
  EXPECT_EQ(model_->Value("FuserMode"), defaultOf("FuserMode"));
  EXPECT_EQ(model_->Value("PaperSize"), paper);

  changeAll();
  Show({ui::Click(IDC_BASIC_DEFAULTALL), ui::Click(IDCANCEL)});
  for (const char* feature : {"MultipleUp", "FuserMode", "PaperSize"})
    EXPECT_EQ(model_->Value(feature), defaultOf(feature)) << feature;
}

// A button whose "*Action:" also names a page opens its property sheet
// through the sheet command, at that page.
TEST_F(SheetControls, AnActionWithAPageOpensItsSheetAtThatPage) {
  bool units = false, paper = true;
  Show({ui::Click(IDC_DEVICE_PRINTERSETUP), ui::Call([&](HWND sheet) {
          HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          units = GetDlgItem(page, IDC_UNITS_TITLE) != nullptr;
          paper = GetDlgItem(page, IDC_PAPER_TITLE) != nullptr;
        }),
        ui::Click(IDCANCEL), ui::Click(IDCANCEL)},
       {"TAB_T001_Configuration"}, kUiDevice);
  EXPECT_TRUE(units);
  EXPECT_FALSE(paper);
  EXPECT_EQ(ui::Shown().size(), 2u);  // the set-up sheet, then the device sheet
}

}  // namespace
