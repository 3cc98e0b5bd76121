// The UI commands: a dialog opened around a snapshot that Cancel writes
// back, with the repairs of the job-type and custom-paper dialogs, and the
// default commands' feature lists and passes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UICommand.h"
#include "controls_fixture.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;

// A dialog whose user changes settings and then leaves it with a result.
class PlayedDialog : public CDspDlg {
 public:
  PlayedDialog(CSystemUIInfo& ui, IDataMgr& data, std::map<std::string, std::string> changes, INT_PTR result)
      : CDspDlg(ui, data, "DLG_D093_FinishingDetails", true), changes_(std::move(changes)), result_(result) {}
  INT_PTR Open() override {
    for (const auto& [feature, value] : changes_) GetDataMgr().SetValue(feature, value);
    return result_;
  }

 private:
  std::map<std::string, std::string> changes_;
  INT_PTR result_;
};

// Features of the tests' own: what the custom-paper dialog closes with, and
// the header/footer switch.
const char kExtra[] = R"(
*Feature: IsCustomDlgReadyToClose
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
*Feature: IsEnableChangeHF
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
)";

class Commands : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kExtra); }
  void TearDown() override { model_.reset(); }
  IDataMgr& Data() { return model_->Data(); }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

// Cancel writes back every setting that could be read when the dialog
// opened; any other end keeps what the dialog did; no dialog, no run.
TEST_F(Commands, CancelRestoresEverySettingAndOtherEndsKeepTheChanges) {
  struct Case {
    INT_PTR result;
    bool restored;
  };
  for (const Case& c : {Case{IDOK, false}, Case{IDCANCEL, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.result);
    model_->Set("PaperType", "Plain");
    model_->Set("Staple", "None");
    std::unique_ptr<std::map<std::string, std::string>> before(Data().GetAllCurrentOptions());
    PlayedDialog dialog(ui_, Data(), {{"PaperType", "Thick"}, {"Staple", "TopLeft"}}, c.result);
    EXPECT_EQ(CUICmd_OpenDlg(&dialog, Data()).Execute(), c.result);
    std::unique_ptr<std::map<std::string, std::string>> after(Data().GetAllCurrentOptions());
    if (c.restored) {
      EXPECT_EQ(*after, *before);
    } else {
      EXPECT_EQ(model_->Value("PaperType"), "Thick");
      EXPECT_EQ(model_->Value("Staple"), "TopLeft");
    }
  }
  EXPECT_EQ(CUICmd_OpenDlg(nullptr, Data()).Execute(), 0);
}

// A cancelled job-type dialog that leaves its job without a user ID (or a
// background form without a name) falls back to normal printing.
TEST_F(Commands, ACancelledJobTypeDialogWithoutItsNameFallsBackToNormalPrint) {
  struct Case {
    const char* layout;
    const char* name_feature;
    const char* stored;
    const char* job_type;
  };
  // The names start empty, as the model's defaults; a name once stored
  // is not emptied again (the model refuses an empty user ID).
  const Case cases[] = {
      {"DLG_D002_SecurePrint", "SecurePrintUserID", "", "NormalPrint"},
      {"DLG_D003_SamplePrint", "SecurePrintUserID", "", "NormalPrint"},
      {"DLG_D047_CreateBackgroundForm", "FormName", "", "NormalPrint"},
      {"DLG_D002_SecurePrint", "SecurePrintUserID", "alice", "SecurePrint"},
      {"DLG_D047_CreateBackgroundForm", "FormName", "Letterhead", "SecurePrint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.stored);
    model_->Set("JobType", "SecurePrint");
    if (*c.stored) {
      ASSERT_EQ(Data().SetValueW(c.name_feature, Utf8ToWide(c.stored)), S_OK);
    }
    PlayedDialog dialog(ui_, Data(), {}, IDCANCEL);
    EXPECT_EQ(CUICmd_OpenDlg_JobType(&dialog, Data(), c.layout).Execute(), IDCANCEL);
    EXPECT_EQ(model_->Value("JobType"), c.job_type);
  }
}

// After a cancelled custom-paper dialog the paper is changed back through
// the rules; a refusal still puts it back, and the dialog's closing flag
// ends "False".
TEST_F(Commands, ACancelledCustomPaperDialogPutsThePaperBackEvenWhenTheRulesRefuse) {
  model_->Set("PaperSize", "A4");
  LevelHandler refusing;  // decides no change
  ICstHandler* rules = Data().GetCstHandler();
  Data().SetCstHandler(&refusing);
  PlayedDialog dialog(ui_, Data(), {{"PaperSize", "Letter"}, {"IsCustomDlgReadyToClose", "True"}}, IDCANCEL);
  EXPECT_EQ(CUICmd_OpenDlg_CustomPaperSize(&dialog, Data(), nullptr).Execute(), IDCANCEL);
  Data().SetCstHandler(rules);
  EXPECT_EQ(model_->Value("PaperSize"), "A4");
  EXPECT_EQ(model_->Value("IsCustomDlgReadyToClose"), "False");
  EXPECT_GE(refusing.actions, 2);  // the paper and the closing flag went to the rules
}

// The sheet filters: a printer property only on the device sheet, a
// feature without a readable "*Featuretype:" only on the document sheet;
// the 17 header/footer features only while they may not be changed.
TEST_F(Commands, FeatureListsKeepTheSheetsFeaturesAndTheHeaderFooterOnes) {
  struct Case {
    int ui_kind;
    const char* change_hf;
    FeatureList kept;
  };
  const Case cases[] = {
      {kUiDocument, "False", {"Staple", "HFFont", "HFTimePosition"}},
      {kUiDocument, "True", {"Staple"}},
      {kUiDevice, "False", {"PrinterSetup"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ui_kind) + " " + c.change_hf);
    model_->Set("IsEnableChangeHF", c.change_hf);
    CUICmd_Default command(Data(), c.ui_kind, "TAB_T003_PaperOutput");
    FeatureList list = {"Staple", "PrinterSetup", "HFFont", "HFTimePosition"};
    command.KeepSheetFeatures(list);
    command.RemoveHeaderFooterFeatures(list);
    EXPECT_EQ(list, c.kept);
  }
  CUICmd_Default command(Data(), kUiDocument, "TAB_T003_PaperOutput");
  EXPECT_TRUE(command.IsStringType("HFFont"));
  EXPECT_FALSE(command.IsStringType("Staple"));
  EXPECT_FALSE(command.HasData("Defaults"));  // the buttons hold no setting
  EXPECT_TRUE(command.HasData("Staple"));
}

// With "PDLKind" "QDV" the tab's defaults leave its dialogs alone.
TEST_F(Commands, ForQdvTheTabsDefaultsLeaveItsDialogsAlone) {
  struct Case {
    const char* pdl;
    const char* fuser;  // on the dialog below the tab only
  };
  for (const Case& c : {Case{"PCL", "Auto"}, Case{"QDV", "High"}}) {
    SCOPED_TRACE(c.pdl);
    model_->Data().answers["PDLKind"] = c.pdl;
    model_->Set("MultipleUp", "4Up");
    model_->Set("FuserMode", "High");
    EXPECT_EQ(CUICmd_Default(Data(), kUiDocument, "TAB_T003_PaperOutput").Execute(), 1);
    EXPECT_EQ(model_->Value("MultipleUp"), "None");
    EXPECT_EQ(model_->Value("FuserMode"), c.fuser);
  }
}

// Rules that keep moving features away from their defaults end the run
// after its second pass.
class Stubborn : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void SetDefaults(const FeatureList& /*list*/, bool /*withConstraints*/) override { ++passes; }
  int passes = 0;
};

TEST_F(Commands, ADefaultsRunEndsAfterItsSecondPass) {
  model_->Set("MultipleUp", "4Up");
  Stubborn command(Data(), kUiDocument, "TAB_T003_PaperOutput");
  EXPECT_EQ(command.Execute(), 1);
  EXPECT_EQ(command.passes, 2);
}

// All defaults: the document sheet then applies the rules of its opening,
// the device sheet does not.
TEST_F(Commands, AllDefaultsApplyTheOpeningRulesOnlyOnTheDocumentSheet) {
  struct Case {
    int ui_kind;
    int questions;
  };
  for (const Case& c : {Case{kUiDocument, 1}, Case{kUiDevice, 0}}) {
    SCOPED_TRACE(c.ui_kind);
    model_->Set("MultipleUp", "4Up");
    model_->Data().final_solutions = 0;
    EXPECT_EQ(CUICmd_DefaultAll(Data(), c.ui_kind).Execute(), 1);
    EXPECT_EQ(model_->Data().final_solutions, c.questions);
    EXPECT_EQ(model_->Value("MultipleUp"), c.ui_kind == kUiDocument ? "None" : "4Up");
  }
}

// The tabs whose layouts a tab's defaults take in as well are those of
// the model at hand: a second model in the process expands its own tab by
// its own hierarchy, not by the first model's tabs.
TEST_F(Commands, EachModelsTabsExpandByTheirOwnHierarchy) {
  model_->Data().answers["PDLKind"] = "PCL";  // the sample's QDV expands nothing
  model_->Set("MultipleUp", "4Up");
  EXPECT_EQ(CUICmd_Default(Data(), kUiDocument, "TAB_T003_PaperOutput").Execute(), 1);
  EXPECT_EQ(model_->Value("MultipleUp"), "None");

  std::string own = controls_test::OwnDescription({{"OnTab", {"A", "B"}, ""}, {"Below", {"A", "B"}, ""}});
  own += "*Tab: TAB_Own\n{\n    *ComboBox: CMB_Own_OnTab\n    {\n        *Feature: OnTab\n    }\n}\n"
         "*Dialog: DLG_Own_Below\n{\n    *ComboBox: CMB_Own_Below\n    {\n        *Feature: Below\n    }\n}\n"
         "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_Own\n    {\n        *Dialog: DLG_Own_Below\n    }\n}\n";
  Model second(Model::Own{own});
  second.Set("OnTab", "B");
  second.Set("Below", "B");
  EXPECT_EQ(CUICmd_Default(second.Data(), kUiDocument, "TAB_Own").Execute(), 1);
  EXPECT_EQ(second.Value("OnTab"), "A");
  EXPECT_EQ(second.Value("Below"), "A");
}

}  // namespace
