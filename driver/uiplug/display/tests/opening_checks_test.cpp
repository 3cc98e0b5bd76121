// The opening checks of the sheets over the sample model with the job
// settings they test: once per device model, the document checks only for
// the document sheet, an application's settings against the printer's
// defaults, the job-type, paper and passcode corrections, the header and
// footer limit and the decimal separator, in the order the checks make
// them; the installed options are read from the printer only under
// bidirectional query.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspTab.h"
#include "controls_fixture.h"
#include "pal/modules.h"
#include "pal/spooler.h"
#include "pal/system.h"

namespace {

using namespace Kvpf;
using controls_test::Model;

// The job settings the checks read, beside the sample's own.
const char kJobSettings[] = R"(
*Feature: Copies
{
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *MinValue: 1
    *MaxValue: 999
    *DefaultOption: "1"
}
*Feature: pfsst_AccountingType
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: Simple
}
*Feature: SecurePrintPasscode
{
    *OEMDataType: TEMPORARY
    *InputType: Text
    *DefaultOption: ""
}
*Feature: MinDigitPasscode
{
    *OEMDataType: TEMPORARY
    *InputType: Text
    *DefaultOption: "4"
}
*Feature: HeaderFooterLimit
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: On
    *Option: Off
    *Option: On
}
*Feature: IsEnableChangeHF
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
*Feature: ThinkGreenPrint
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*ConstraintMacro: CM_OutputPaperSize_CanSelectPaperSize
{
    *Return: .LIST(SameAsPaperSize)
}
)";

class OpeningChecks : public pal::test::SandboxTest {
 protected:
  void SetUp() override { pal::ui::Reset(); }
  void TearDown() override {
    tab_.reset();
    model_.reset();
    pal::ui::Reset();
  }
  // A model whose settings, once the sheet switched it to its kind, are
  // `values`.
  // Without `checkDone` the checks run also on a model opened before, so
  // that one installed model serves every row of a test.
  void Open(std::vector<std::pair<std::string, std::string>> values, int uiKind = kUiDocument,
            int caller = kCallerPrintingPreferences, bool checkDone = false) {
    if (!model_) model_ = std::make_unique<Model>(kJobSettings);
    info_ = std::make_unique<controls_test::UIInfo>(uiKind);
    info_->callerType = caller;
    info_->printer = model_->Mgr().GetPrinterHandle();
    model_->Data().after_apply = [this, values] {
      for (const auto& [feature, value] : values) model_->Set(feature, value);
      model_->Data().record_writes = true;
    };
    tab_ = std::make_unique<CDspTab>(*info_, model_->Data(), "TAB_T013_Basic", true);
    model_->Data().writes.clear();
    tab_->RunOpeningChecks(checkDone, nullptr);
    model_->Data().record_writes = false;
  }
  // The writes of the checks to `features`, in order.
  std::vector<std::string> Writes(const std::vector<std::string>& features) {
    std::vector<std::string> out;
    for (const auto& write : model_->Data().writes)
      if (std::find(features.begin(), features.end(), write.substr(0, write.find('='))) != features.end())
        out.push_back(write);
    return out;
  }

  std::unique_ptr<Model> model_;
  std::unique_ptr<controls_test::UIInfo> info_;
  std::unique_ptr<CDspTab> tab_;
};

TEST_F(OpeningChecks, ASecondOpeningOfTheSameModelSkipsEveryCheck) {
  Open({}, kUiDocument, kCallerPrintingPreferences, true);
  EXPECT_EQ(Writes({"DecimalComma"}), (std::vector<std::string>{"DecimalComma=."}));
  EXPECT_TRUE(model_->Data().IsSettingKindApplied());
  Open({{"JobType", "SamplePrint"}}, kUiDocument, kCallerPrintingPreferences, true);
  EXPECT_TRUE(model_->Data().writes.empty());
  EXPECT_TRUE(tab_->OpeningMessages().empty());
  // Without checkDone they run again.
  Open({{"PDLKind", "PCL"}, {"JobType", "SamplePrint"}, {"Copies", "1"}, {"pfsst_AccountingType", "Simple"}});
  EXPECT_FALSE(tab_->OpeningMessages().empty());
}

// Sample print of one copy in "Simple" accounting cannot be used: the
// document sheet's first tab tells it later; the job type stays. The
// device sheet runs none of the document checks.
TEST_F(OpeningChecks, TheJobTypeMessageIsDeferredAndOnlyForTheDocumentSheet) {
  struct Case {
    int uiKind;
    const char* copies;
    size_t messages;
  };
  const Case cases[] = {{kUiDocument, "1", 1}, {kUiDocument, "2", 0}, {kUiDevice, "1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.uiKind) + " " + c.copies);
    Open({{"PDLKind", "PCL"}, {"JobType", "SamplePrint"}, {"Copies", c.copies}, {"pfsst_AccountingType", "Simple"}},
         c.uiKind, c.uiKind == kUiDevice ? kCallerDeviceSheet : kCallerPrintingPreferences);
    ASSERT_EQ(tab_->OpeningMessages().size(), c.messages);
    if (c.messages) {
      auto* message = dynamic_cast<CCstMessage_16*>(tab_->OpeningMessages().front().get());
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(message->Changes(), (CstRecordList{{"JobType", "NormalPrint", 0}}));
    }
    EXPECT_EQ(model_->Value("JobType"), "SamplePrint");
    EXPECT_EQ(model_->Value("DecimalComma"), ".") << "the last step runs for both sheets";
  }
}

TEST_F(OpeningChecks, APasscodeShorterThanTheMinimumTurnsSecurePrintIntoNormalPrint) {
  struct Case {
    const char* passcode;
    const char* job_type;
  };
  const Case cases[] = {{"123", "NormalPrint"}, {"1234", "SecurePrint"}, {"12345", "SecurePrint"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passcode);
    Open({{"PDLKind", "PCL"}, {"JobType", "SecurePrint"}, {"SecurePrintUserID", "kim"},
          {"SecurePrintPasscode", c.passcode}});
    EXPECT_EQ(model_->Value("JobType"), c.job_type);
  }
}

// With "ThinkGreenPrint" on, an output paper size the macro does not allow
// goes back to its default and "ThinkGreenPrint" goes off.
TEST_F(OpeningChecks, ThinkGreenPrintKeepsOnlyAnOutputPaperSizeItsMacroAllows) {
  std::vector<std::string> options;
  model_ = std::make_unique<Model>(kJobSettings);
  ASSERT_EQ(model_->Data().GetOptionKeywords("OutputPaperSize", options, 0), S_OK);
  const std::string other = options.back();
  ASSERT_NE(other, "SameAsPaperSize");
  struct Case {
    std::string output;
    const char* green;
  };
  for (const Case& c : {Case{other, "Off"}, Case{"SameAsPaperSize", "On"}}) {
    SCOPED_TRACE(c.output);
    Open({{"PDLKind", "QDV"}, {"ThinkGreenPrint", "On"}, {"OutputPaperSize", c.output}});
    EXPECT_EQ(model_->Value("ThinkGreenPrint"), c.green);
    EXPECT_EQ(model_->Value("OutputPaperSize"), "SameAsPaperSize");
  }
}

// A user without full access to the printer, or an application's sheet,
// may not change the header and footer while "HeaderFooterLimit" is on.
TEST_F(OpeningChecks, TheHeaderFooterLimitHoldsForAUserWithoutFullAccess) {
  struct Case {
    bool refused;
    int caller;
    const char* limit;
    const char* enabled;
  };
  const Case cases[] = {{true, kCallerPrintingPreferences, "On", "True"},
                        {false, kCallerPrintingPreferences, "On", "False"},
                        {false, kCallerApplication, "On", "True"},
                        {true, kCallerPrintingPreferences, "Off", "False"}};
  model_ = std::make_unique<Model>(kJobSettings);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.refused) + " " + std::to_string(c.caller) + " " + c.limit);
    pal::spooler::SetAccessRefused(u"Lumeno", c.refused);
    Open({{"PDLKind", "PCL"}, {"HeaderFooterLimit", c.limit}, {"IsEnableChangeHF", "False"}}, kUiDocument, c.caller);
    pal::spooler::SetAccessRefused(u"Lumeno", false);
    EXPECT_EQ(model_->Value("IsEnableChangeHF"), c.enabled);
  }
}

// The user's decimal separator is published when it is one character; a
// sandbox of its own for each, since the layer reads the user's settings
// once.
struct Separator {
  const char* name;
  const char* user;
  const char* published;
};
class DecimalSeparator : public OpeningChecks, public ::testing::WithParamInterface<Separator> {};

TEST_P(DecimalSeparator, OnlyAOneCharacterSeparatorIsPublished) {
  sandbox_.Set("locale.decimal", GetParam().user);
  Open({{"DecimalComma", "."}});
  EXPECT_EQ(model_->Value("DecimalComma"), GetParam().published);
}
INSTANTIATE_TEST_SUITE_P(UserSeparators, DecimalSeparator,
                         ::testing::Values(Separator{"Comma", ",", ","}, Separator{"TwoColons", "::", "."},
                                           Separator{"Apostrophe", "'", "'"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The corrections come in the checks' order: the rules of the opening, the
// output paper, the paper source, the passcode, the header and footer
// limit, the decimal separator.
TEST_F(OpeningChecks, CorrectionsComeInTheOrderOfTheChecks) {
  std::vector<std::string> options;
  model_ = std::make_unique<Model>(kJobSettings);
  model_->Data().GetOptionKeywords("OutputPaperSize", options, 0);
  pal::spooler::SetAccessRefused(u"Lumeno", true);
  Open({{"PDLKind", "QDV"}, {"ThinkGreenPrint", "On"}, {"OutputPaperSize", options.back()},
        {"PaperTraySelectionMethod", "Application"}, {"DefaultSource", "FormSource"}, {"JobType", "SecurePrint"},
        {"SecurePrintUserID", "kim"}, {"SecurePrintPasscode", "1"}},
       kUiDocument, kCallerApplication);
  pal::spooler::SetAccessRefused(u"Lumeno", false);
  EXPECT_EQ(Writes({"OutputPaperSize", "ThinkGreenPrint", "InputBin", "JobType", "IsEnableChangeHF", "DecimalComma"}),
            (std::vector<std::string>{"OutputPaperSize=SameAsPaperSize", "ThinkGreenPrint=Off", "InputBin=Auto",
                                      "JobType=NormalPrint", "IsEnableChangeHF=True", "DecimalComma=."}));
}

}  // namespace

namespace {

using namespace Kvpf;

// The auto-configuration module of the driver is the data map tests'
// recording stand-in, held loaded by the test so that its record lasts.
class OpeningRetrieval : public OpeningChecks {
 protected:
  void SetUp() override {
    OpeningChecks::SetUp();
    model_ = std::make_unique<Model>(kJobSettings);
    core_test::PutCopy(core_test::kDriverFolder + u"autoconf.dll", ADC_STANDIN);
    module_ = LoadLibraryW((core_test::kDriverFolder + u"autoconf.dll").c_str());
    ASSERT_NE(module_, nullptr);
    answer_ = reinterpret_cast<decltype(answer_)>(GetProcAddress(module_, "AdcStandin_Answer"));
    log_ = reinterpret_cast<decltype(log_)>(GetProcAddress(module_, "AdcStandin_Log"));
    ASSERT_TRUE(answer_ && log_);
    answer_("open", 0, 0, "");
    answer_("select", 0, 0, "");
  }
  void TearDown() override {
    OpeningChecks::TearDown();
    if (module_) FreeLibrary(module_);
  }
  size_t Opened() const {
    const std::string log = log_();
    size_t n = 0;
    for (size_t at = log.find("open "); at != std::string::npos; at = log.find("open ", at + 1)) ++n;
    return n;
  }
  HMODULE module_ = nullptr;
  void (*answer_)(const char*, INT, INT, const char*) = nullptr;
  const char* (*log_)() = nullptr;
};

// Under bidirectional query the installed options are read once, in the
// retrieval's start-up mode; a second opening does not read them again,
// and a protected browser process never does.
TEST_F(OpeningRetrieval, TheInstalledOptionsAreReadOnceUnderBidirectionalQuery) {
  Open({{"GetTrayInfomation", "On"}}, kUiDocument, kCallerPrintingPreferences, true);
  EXPECT_EQ(Opened(), 1u);
  EXPECT_NE(std::string(log_()).find("set _KVZADC_Mode 3"), std::string::npos) << log_();
  Open({{"GetTrayInfomation", "On"}}, kUiDocument, kCallerPrintingPreferences, true);
  EXPECT_EQ(Opened(), 1u) << "the model was opened before";
  Open({{"GetTrayInfomation", "On"}, {"IsIEProtectedProcess", "True"}});
  EXPECT_EQ(Opened(), 1u) << "protected mode";
  Open({{"GetTrayInfomation", "Off"}});
  EXPECT_EQ(Opened(), 1u) << "no bidirectional query";
}

}  // namespace
