// What the main tabs share: the previous-settings favourite that Apply
// writes (never a protected setting, never on a PS driver), the layout
// shift of models without finisher, and the setting test of every picture.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TabCommons.h"
#include "UICmdFavorite.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;

// A setting the description protects, with no secret-sounding name.
const char kProtected[] = R"(
*Feature: MailboxPIN
{
    *Name: "Mailbox PIN"
    *OEMDataType: OEMDM_MUST
    *DataType: STR(8)
    *InputType: Text
    *MaxLength: 4
    *Security: Encrypt
    *DefaultOption: ""
}
)";

class PreviousSettings : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CUICmd_Favorite::ResetFavoriteFeatures();
    model_ = std::make_unique<Model>(kProtected);
  }
  void TearDown() override { model_.reset(); }
  // The value the registry holds for the keyword in "Previous"; "-" for none.
  std::string Stored(const char* keyword) {
    CUICmd_Favorite favorite(model_->Data());
    std::u16string value;
    bool isDefault = true;
    if (!favorite.GetFavoriteValue(favorite.GetPreviousName(), favorite.GetPreviousID(), keyword, value, isDefault) ||
        isDefault)
      return "-";
    return pal::ToUtf8(value);
  }
  std::unique_ptr<Model> model_;
};

TEST_F(PreviousSettings, ApplyKeepsTheSettingsButNoProtectedOne) {
  model_->Set("Duplex", "DuplexShortEdge");
  ASSERT_EQ(model_->Data().SetValueW("MailboxPIN", u"4711"), S_OK);
  SavePreviousSettings(model_->Data());
  EXPECT_EQ(Stored("Duplex"), "DuplexShortEdge") << "the printer's default is the long edge";
  EXPECT_EQ(Stored("MailboxPIN"), "-") << "the protected setting stays out of the registry";
}

TEST_F(PreviousSettings, NothingIsWrittenOnAPostScriptDriverNorInAProtectedBrowser) {
  struct Case {
    const char* feature;
    const char* value;
  };
  const Case cases[] = {{"PDLKind", "PS"}, {"IsIEProtectedProcess", "True"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    model_->Data().answers = {{c.feature, c.value}};
    model_->Set("Duplex", "DuplexShortEdge");
    SavePreviousSettings(model_->Data());
    EXPECT_EQ(Stored("Duplex"), "-");
  }
}

TEST(TabCommons, AFeatureTheModelLacksNeverEqualsAnOption) {
  pal::test::Sandbox sandbox;
  Model model;
  EXPECT_FALSE(IsFeatureValue(model.Data(), "NoSuchFeature", ""));
  EXPECT_FALSE(IsFeatureValue(model.Data(), "NoSuchFeature", "On"));
  EXPECT_TRUE(IsFeatureValue(model.Data(), "Finisher", "None"));
}

// The shift comes from string 352501 only for the plain models: no
// finisher, no coil punch unit, not the KV feature set, not QDV, not the
// OEM's model.
TEST(TabCommons, OnlyModelsWithoutFinishingUnitsTakeTheNoFinisherShift) {
  pal::test::Sandbox sandbox;
  Model model;
  std::u16string text;
  ASSERT_TRUE(model.Data().LoadDefaultString(kNoFinisherShiftText, text));
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> values;
    bool shifted;
  };
  const Case cases[] = {
      {"a plain model", {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}}, true},
      {"a finisher", {{"PDLKind", "PCL"}, {"Finisher", "BFinisher"}, {"pfsst_FeatureSet", "WQ"}}, false},
      {"a coil punch unit", {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}, {"CoilPunch", "True"}}, false},
      {"a professional coil punch", {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}, {"CoilPunchPro", "True"}}, false},
      {"the KV feature set", {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "KV"}}, false},
      {"a QDV model", {{"PDLKind", "QDV"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}}, false},
      {"the OEM's model", {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}, {"pfsst_OEM", "Dravo"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Data().answers.clear();
    for (const auto& [feature, value] : c.values) model.Data().answers[feature] = value;
    LayoutShift shift{7, 7};
    EXPECT_EQ(GetNoFinisherShift(model.Data(), shift), c.shifted);
    EXPECT_EQ(shift.cx, 0);
    EXPECT_EQ(shift.cy, c.shifted ? 40 : 0) << "up by 40 rows";
  }
}

}  // namespace
