// The QDV poster and booklet dialog of the sample: its controls made from
// the layout, the centre-margin note naming the most sheets a folded
// booklet takes, a sheets-per-subset number beyond it refused or taken with
// fold-and-staple given up, and its picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "DspCreator.h"
#include "PosterControls.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "resource.h"
#include "tabs/BasicTabControls.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

class PosterBooklet : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::unique_ptr<CDspDlg> Make() {
    return std::unique_ptr<CDspDlg>(CDspCreator().CreateDlg(ui_, model_->Data(), true, "DLG_D061_PosterBooklet"));
  }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(PosterBooklet, MakesItsControlsShowsTheCentreMarginNoteAndLooksAsItsGoldenPicture) {
  model_->Set("MaxBookletNumber", "20");
  auto dialog = Make();
  ASSERT_NE(dialog, nullptr);
  const std::set<std::pair<std::string, const std::type_info*>> expected = {
      {"RBN_D061_PageLayout", &typeid(CRadioButtons_PageLayoutQDV)},
      {"CMB_D061_PosterMode", &typeid(CIconicComboBox_PosterMode)},
      {"SPN_D061_SheetsPerSubsets", &typeid(CSpinEditBox_SheetsPerSubsets)},
      {"TXT_D061_CenterMarginInfo", &typeid(CStaticText_CenterMarginInfo)}};
  std::set<std::pair<std::string, const std::type_info*>> seen;
  std::u16string note;
  std::string opened;
  ui::Queue({ui::Call([&](HWND window) {
               for (const auto& control : dialog->Controls()) seen.insert({control->GetName(), &typeid(*control)});
               note = controls_test::ItemText(window, IDC_POSTER_MARGIN_INFO);
               opened = model_->Value("IsOpenPosterBookletDialog");
               const std::u16string out = u"C:\\poster_booklet.png";
               ASSERT_TRUE(ui::SavePicture(window, out));
               EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                    std::filesystem::path(TABS_GOLDEN_DIR) / "poster_booklet.png"));
             }),
             ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog->Open(), IDCANCEL);
  for (const auto& e : expected) EXPECT_TRUE(seen.count(e)) << e.first;
  EXPECT_EQ(pal::ToUtf8(note), "Fold and staple takes up to 20 sheets per subset.");
  if (opened != "-") {
    EXPECT_EQ(opened, "True") << "open while shown";
  }
}

// The poster size is offered only while the poster layout is chosen: dimmed
// on the normal layout the dialog opens with, usable once the user picks the
// poster, dimmed again on going back to normal.
TEST_F(PosterBooklet, ThePosterSizeIsOfferedOnlyForAPoster) {
  model_->Set("PageLayout", "None");
  auto dialog = Make();
  ASSERT_NE(dialog, nullptr);
  std::vector<bool> enabled;
  auto look = ui::Call([&](HWND window) { enabled.push_back(IsWindowEnabled(GetDlgItem(window, IDC_POSTER_MODE))); });
  ui::Queue({look, ui::Click(IDC_POSTER_LAYOUT_POSTER), look, ui::Click(IDC_POSTER_LAYOUT_NORMAL), look,
             ui::Click(IDCANCEL)});
  EXPECT_EQ(dialog->Open(), IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
}

TEST_F(PosterBooklet, TheCentreMarginNoteIsEmptyWithoutTheMostSheets) {
  model_->Data().unreadable = {"MaxBookletNumber"};
  CStaticText_CenterMarginInfo text(ui_, model_->Data(), nullptr, "TXT_D061_CenterMarginInfo", "", 0);
  EXPECT_TRUE(text.BuildText().empty());
}

// More sheets per subset than fold-and-staple takes: No puts the number
// back in the box and the setting, Yes gives up the booklet finishing.
TEST_F(PosterBooklet, SheetsBeyondFoldAndStapleAreRefusedOrGiveUpTheFinishing) {
  struct Case {
    const char* what;
    const char* layout;
    int answer;  // 0: no question expected
    const char* sheets;
    const char* finishing;
    std::u16string box;
    const char* limit = "15";  // the model's most sheets per folded subset
  };
  const Case cases[] = {
      {"refused", "Booklet", IDNO, "15", "FoldAndStaple", u"15"},
      {"taken", "Booklet", IDYES, "30", "Off", u"30"},
      {"no question without a booklet", "None", 0, "30", "FoldAndStaple", u"30"},
      // The keyword auto-configuration writes names the number after its
      // last underscore.
      {"the auto-configured limit", "Booklet", IDYES, "30", "Off", u"30", "MaxBookletNum_15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("PageLayout", c.layout);
    model_->Set("Divide", "CustomSubsets");
    model_->Set("BookletFinishing", "FoldAndStaple");
    model_->Set("SheetsPerSubsets", "15");
    model_->Set("MaxBookletNumber", c.limit);
    auto dialog = Make();
    ASSERT_NE(dialog, nullptr);
    std::u16string box;
    std::vector<ui::Step> steps = {ui::Call([](HWND window) { SetFocus(GetDlgItem(window, IDC_POSTER_SHEETS)); }),
                                   ui::SetText(IDC_POSTER_SHEETS, u"30"),
                                   // The poster size is dimmed without a poster: the
                                   // focus leaves the box for the dialog's buttons.
                                   ui::Call([](HWND window) { SetFocus(GetDlgItem(window, IDCANCEL)); })};
    if (c.answer) steps.push_back(ui::Answer(c.answer));
    steps.push_back(ui::Call([&](HWND window) { box = controls_test::ItemText(window, IDC_POSTER_SHEETS); }));
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    dialog->Open();
    EXPECT_EQ(pal::ToUtf8(box), pal::ToUtf8(c.box));
    EXPECT_EQ(model_->Value("SheetsPerSubsets"), c.sheets);
    EXPECT_EQ(model_->Value("BookletFinishing"), c.finishing);
    EXPECT_EQ(ui::PendingSteps(), 0u);
  }
}

}  // namespace
