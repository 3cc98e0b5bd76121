// The booklet, dual colour hue and save-setting controls: which booklet
// choices the booklet combo and click icon leave out while the poster and
// booklet dialog, the booklet page layout or a fold is out of reach, where
// the hue combo draws its icons at two resolutions, and the Heron
// save-setting button dimmed until the favourite in use is changed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ComboBoxBooklet.h"
#include "DspInfo.h"
#include "controls_fixture.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The poster and booklet button and the save-setting button of a layout
// the sample does not have.
const char kExtra[] = R"(
*Feature: OpenPosterBooklet
{
    *Name: "Poster and Booklet"
    *OEMDataType: NODATA
}
*Feature: SaveSetting
{
    *Name: "Save Setting"
    *OEMDataType: NODATA
}
*Dialog: DLG_T013_BookletButtons
{
    *PushButton: BTN_T013_OpenPosterBooklet
    {
        *Feature: OpenPosterBooklet
    }
    *PushButton: BTN_T013_SaveSetting_Heron
    {
        *Feature: SaveSetting
    }
}
)";

// The model's rules with feature and option levels of the test's own.
class Rules : public CCstHandler_Override {
 public:
  explicit Rules(ICstHandler* inner) : CCstHandler_Override(inner) {}
  std::map<std::string, ConstraintLevel> features;
  std::vector<CstRecord> options;  // feature, option, level

  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override {
    const auto found = features.find(feature);
    return found != features.end() ? found->second : CCstHandler_Override::GetFeatureConstraintLevel(feature);
  }
  bool GetConstrainedOptions(void* a, DWORD b, const std::string& feature, CCstOptionsInfo& info) override {
    const bool answered = CCstHandler_Override::GetConstrainedOptions(a, b, feature, info);
    for (const CstRecord& o : options)
      if (o.feature == feature) info.Add(o.option, o.level, "");
    return answered || !options.empty();
  }
};

class BookletHueSave : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::ui::Reset();
    model_ = std::make_unique<Model>(kExtra);
    rules_ = std::make_unique<Rules>(&model_->Handler());
  }
  void TearDown() override {
    model_->Data().SetCstHandler(&model_->Handler());
    rules_.reset();
    model_.reset();
    pal::ui::Reset();
  }
  // The booklet choices the decorator hides.
  std::set<std::string> Hidden() {
    CCstHandler_Booklet booklet(rules_.get(), model_->Data());
    CCstOptionsInfo info;
    EXPECT_TRUE(booklet.GetConstrainedOptions(nullptr, 0, "Booklet", info));
    std::set<std::string> hidden;
    for (const auto& r : info.GetList())
      if (r.level == kCstHide) {
        EXPECT_TRUE(r.message_id.empty()) << r.option;
        hidden.insert(r.option);
      }
    return hidden;
  }
  std::unique_ptr<Model> model_;
  std::unique_ptr<Rules> rules_;
  UIInfo ui_;
};

TEST_F(BookletHueSave, TheBookletChoicesFollowThePosterButtonPageLayoutAndFolds) {
  using Set = std::set<std::string>;
  const Set all{"On", "OnFold", "OnFoldAndStaple"};
  struct Case {
    const char* what;
    std::map<std::string, ConstraintLevel> features;
    std::vector<CstRecord> options;
    Set hidden;
  };
  const Case cases[] = {
      {"nothing constrained", {}, {}, {}},
      {"the poster and booklet button dimmed", {{"OpenPosterBooklet", kCstDimout}}, {}, all},
      {"the page layout hidden", {{"PageLayout", kCstHide}}, {}, all},
      {"the booklet page layout not allowed", {}, {{"PageLayout", "Booklet", kCstNotAllow}}, all},
      {"a booklet page layout only to be confirmed", {}, {{"PageLayout", "Booklet", kCstSelection}}, {}},
      {"the booklet finishing dimmed: the folds go",
       {{"BookletFinishing", kCstDimout}},
       {},
       {"OnFold", "OnFoldAndStaple"}},
      {"only the fold not allowed", {}, {{"BookletFinishing", "Fold", kCstNotAllow}}, {"OnFold"}},
      {"only fold and staple hidden", {}, {{"BookletFinishing", "FoldAndStaple", kCstHide}}, {"OnFoldAndStaple"}},
      {"the button before the folds", {{"OpenPosterBooklet", kCstDimout}, {"BookletFinishing", kCstDimout}}, {}, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rules_->features = c.features;
    rules_->options = c.options;
    EXPECT_EQ(Hidden(), c.hidden);
  }
}

// A core handler that fails leaves the answer to it.
TEST_F(BookletHueSave, AFailedAnswerOfTheRulesAddsNothing) {
  class Failing : public Rules {
   public:
    using Rules::Rules;
    bool GetConstrainedOptions(void*, DWORD, const std::string&, CCstOptionsInfo&) override { return false; }
  } failing(&model_->Handler());
  failing.features = {{"PageLayout", kCstHide}};
  CCstHandler_Booklet booklet(&failing, model_->Data());
  CCstOptionsInfo info;
  EXPECT_FALSE(booklet.GetConstrainedOptions(nullptr, 0, "Booklet", info));
  EXPECT_TRUE(info.GetList().empty());
}

// The combo and the click icon of the sample's tab show the booklet
// feature through the decorator, whatever feature their layout names.
TEST_F(BookletHueSave, TheBookletControlsHideTheBookletThroughTheirDecorator) {
  model_->Data().SetCstHandler(rules_.get());
  rules_->options = {{"PageLayout", "Booklet", kCstNotAllow}};
  CComboBox_Booklet combo(ui_, model_->Data(), nullptr, "CMB_T013_Booklet");
  CClickIconCtrl_Booklet icon(ui_, model_->Data(), nullptr, "CLI_T013_BOOKLET", 8, 8);
  EXPECT_TRUE(combo.Initialize(nullptr));
  // The click icon has no layout entry in the sample: it keeps its
  // decorated booklet information all the same.
  icon.Initialize(nullptr);
  for (CCtrlBase* control : {static_cast<CCtrlBase*>(&combo), static_cast<CCtrlBase*>(&icon)}) {
    CDspInfo* info = control->GetDspInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(control->RebindFeature()) << "bound at the first refresh";
    EXPECT_EQ(info->GetFeature(), "Booklet");
    EXPECT_FALSE(control->RebindFeature()) << "stays on the booklet";
    info->UpdateState();
    info->UpdateOptionStates();
    std::set<std::string> offered;
    for (int i = 0; i < info->GetOptionCount(); ++i)
      if (info->GetOptionState(i) != kDspHidden) offered.insert(info->GetOptionKeyword(i));
    EXPECT_EQ(offered, (std::set<std::string>{"Off"}));
  }
}

// 13 right and 3 up at 96 dpi; 19 and 4 at 144 dpi (both truncated); the
// text keeps the family's rectangle.
TEST_F(BookletHueSave, TheHueIconsStandAwayFromTheRowCornerByTheResolution) {
  struct Case {
    const char* dpi;
    int left;
    int top;
  };
  for (const Case& c : {Case{"96", 13, -3}, Case{"144", 19, -4}}) {
    SCOPED_TRACE(c.dpi);
    sandbox_.Set("screen.dpi.x", c.dpi);
    sandbox_.Set("screen.dpi.y", c.dpi);
    CIconicComboBox_DualColorHue hue(ui_, model_->Data(), nullptr, "CMB_T013_DualColorHue");
    CIconicComboBox family(ui_, model_->Data(), nullptr, "CMB_T013_DualColorHue");
    HDC dc = GetDC(nullptr);
    DRAWITEMSTRUCT icon{};
    icon.hDC = dc;
    icon.rcItem = RECT{0, 0, 200, 26};
    hue.AdjustIconPosition(icon);
    EXPECT_EQ(icon.rcItem.left, c.left);
    EXPECT_EQ(icon.rcItem.top, c.top);

    DRAWITEMSTRUCT text = {};
    text.hDC = dc;
    text.rcItem = RECT{0, 0, 200, 26};
    DRAWITEMSTRUCT familyText = text;
    hue.DrawItemContent(text);
    family.AdjustIconPosition(familyText);
    EXPECT_EQ(text.rcItem.left, familyText.rcItem.left);
    EXPECT_EQ(text.rcItem.top, familyText.rcItem.top);
    ReleaseDC(nullptr, dc);
  }
  sandbox_.Set("screen.dpi.x", "96");
  sandbox_.Set("screen.dpi.y", "96");
}

// Dimmed while the favourite in use is unchanged; the rules' own level
// once it changed or when the flag cannot be read.
TEST_F(BookletHueSave, TheHeronSaveButtonIsDimmedUntilTheFavoriteChanges) {
  CButton_OpenSaveSetting_Heron button(ui_, model_->Data(), nullptr, "BTN_T013_SaveSetting_Heron", "TAB_T013_Basic");
  EXPECT_TRUE(button.Initialize(nullptr));
  CDspInfo* info = button.GetDspInfo();
  ASSERT_NE(info, nullptr);
  button.RebindFeature();
  EXPECT_EQ(info->GetFeature(), "SaveSetting");
  ASSERT_NE(info->GetCstHandler(), nullptr);
  struct Case {
    const char* changed;
    ConstraintLevel level;
  };
  for (const Case& c : {Case{"False", kCstDimout}, Case{"True", kCstNormal}, Case{"False", kCstDimout}}) {
    SCOPED_TRACE(c.changed);
    model_->Set("IsFavoriteChanged", c.changed);
    EXPECT_EQ(info->GetCstHandler()->GetFeatureConstraintLevel("SaveSetting"), c.level);
    info->UpdateState();
    EXPECT_EQ(info->GetState() == kDspDimmed, c.level == kCstDimout);
  }
}

class SaveSettingWithoutFlag : public pal::test::SandboxTest {};

TEST_F(SaveSettingWithoutFlag, TheSaveButtonTakesTheRulesLevel) {
  // A model without the changed flag.
  Model model(Model::Own{controls_test::OwnDescription({{"Defaults", {"On"}, ""}})});
  Rules rules(&model.Handler());
  rules.features = {{"Defaults", kCstSelection}};
  CCstHandler_OpenSaveSetting_Heron handler(&rules, model.Data());
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Defaults"), kCstSelection);
}

}  // namespace
