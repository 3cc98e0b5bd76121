// OK and Apply of the Paper/Output, Basic and General tabs refuse a job
// type whose entries are missing: the numbered message comes first, then
// the job type's dialog opens with the focus on the missing entry.
// Complete settings pass without a window.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ButtonJobType.h"
#include "MainTabsRes.h"
#include "TabCommons.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// The job-type dialogs the sample does not describe yet are given here on
// the save-to-mailbox dialog's template: each entry on one of its boxes.
std::string MissingDialogs() {
  const std::string layout = Model::ReadFile(pal::test::SamplePath("Lumeno4200") / "Lumeno4200UI.dxdt");
  struct Box {
    const char* name;
    const char* feature;
    int id;
  };
  std::string extra;
  auto add = [&](const char* dialog, std::vector<Box> boxes) {
    if (layout.find(std::string("*Dialog: ") + dialog) != std::string::npos) return;
    extra += std::string("\n*Dialog: ") + dialog + "\n{\n    *Resource: RESDLL.StringRes." +
             std::to_string(IDD_DLG_SAVE_TO_MAILBOX) + "\n";
    for (const Box& box : boxes)
      extra += std::string("    *EditBox: ") + box.name + "\n    {\n        *Feature: " + box.feature +
               "\n        *Resource: RESDLL.StringRes." + std::to_string(box.id) + "\n    }\n";
    // Cancel leaves the boxes unchecked, as on every dialog of the sample.
    extra += std::string("    *PushButton: BTN_") + (dialog + 4) + "_Cancel\n    {\n        *Feature: Cancel\n"
             "        *Resource: RESDLL.StringRes.2\n    }\n}\n";
  };
  add("DLG_D002_SecurePrint", {{"EDT_D002_SecurePrintUserID", "SecurePrintUserID", IDC_D005_MAILBOX},
                               {"EDT_D002_SecurePrintPasscode", "RetrieveDocName", IDC_D005_DOCNAME}});
  add("DLG_D003_SamplePrint", {{"EDT_D003_SecurePrintUserID", "SecurePrintUserID", IDC_D005_MAILBOX}});
  add("DLG_D047_CreateBackgroundForm", {{"EDT_D047_FormName", "FormName", IDC_D005_DOCNAME}});
  return extra;
}

class JobType : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(MissingDialogs());
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::u16string Caption(UINT id) {
    std::u16string text;
    model_->Data().LoadDefaultString(id, text);
    return text;
  }
  // The layout's dialog item of a control.
  int ItemId(const std::string& name) {
    std::u16string library;
    UINT id = 0;
    return model_->Data().GetLayoutResource(name, "Resource", library, id) ? static_cast<int>(id) : 0;
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(JobType, EachMissingEntryShowsItsMessageAndOpensItsDialogThere) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> answers;
    UINT caption;       // the message's title string
    const char* focus;  // the box the dialog opens at
  };
  const Case cases[] = {
      {"mailbox without a number", {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "0"}}, 4038,
       "EDT_D005_MailboxNumber"},
      {"manual retrieval without a document name",
       {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "5"}, {"RetrieveDocType", "Manual"}, {"RetrieveDocName", ""}},
       4038, "EDT_D005_RetrieveDocName"},
      {"sample print without a user ID", {{"JobType", "SamplePrint"}, {"SecurePrintUserID", ""}}, 4011,
       "EDT_D003_SecurePrintUserID"},
      {"secure print without a user ID", {{"JobType", "SecurePrint"}, {"SecurePrintUserID", ""}}, 4011,
       "EDT_D002_SecurePrintUserID"},
      {"secure print with a passcode too short",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "ann"}, {"SecurePrintPasscode", "123"},
        {"MinDigitPasscode", "4"}},
       4026, "EDT_D002_SecurePrintPasscode"},
      {"login-name mode checks only the passcode",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", ""}, {"SpecifySecurePrintUserID", "LoginName"},
        {"pfsst_AccountingType", "Simple"}, {"SecurePrintPasscode", ""}, {"MinDigitPasscode", "1"}},
       4026, "EDT_D002_SecurePrintPasscode"},
      {"background form without a name", {{"JobType", "Form"}, {"FormName", ""}}, 4067, "EDT_D047_FormName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Reset();
    model_->Data().answers.clear();
    for (const auto& [feature, value] : c.answers) model_->Data().answers[feature] = value;
    int focused = -1;
    // Cancel on a secure or sample print dialog opened without a user ID
    // says the job goes out as a normal print: the last answer takes that
    // message.
    ui::Queue({ui::Answer(IDOK), ui::Call([&](HWND) { focused = GetDlgCtrlID(GetFocus()); }),
               ui::Click(IDCANCEL), ui::Answer(IDOK)});
    EXPECT_FALSE(ValidateJobType(model_->Data(), ui_, nullptr));
    const auto shown = ui::Shown();
    const bool announces =
        (std::string(c.focus).starts_with("EDT_D002") || std::string(c.focus).starts_with("EDT_D003")) &&
        std::ranges::any_of(c.answers, [](const auto& a) {
          return std::string(a.first) == "SecurePrintUserID" && std::string(a.second).empty();
        });
    ASSERT_EQ(shown.size(), announces ? 3u : 2u);
    EXPECT_EQ(shown[0].caption, Caption(c.caption)) << "the numbered message first";
    EXPECT_FALSE(shown[0].closed_by_driver);
    EXPECT_EQ(shown[1].class_name, u"#32770") << "then the job type's dialog";
    EXPECT_EQ(focused, ItemId(c.focus));
    EXPECT_NE(focused, 0);
  }
}

TEST_F(JobType, CompleteSettingsPassWithoutAWindow) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> answers;
  };
  const Case cases[] = {
      {"normal printing", {{"JobType", "NormalPrint"}}},
      {"mailbox with the latest document", {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "5"},
                                            {"RetrieveDocType", "Latest"}, {"RetrieveDocName", ""}}},
      {"mailbox with a document name", {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "5"},
                                        {"RetrieveDocType", "Manual"}, {"RetrieveDocName", "Minutes"}}},
      {"sample print of the OEM model", {{"JobType", "SamplePrint"}, {"SecurePrintUserID", ""}, {"pfsst_OEM", "Dravo"}}},
      {"sample print with simple accounting",
       {{"JobType", "SamplePrint"}, {"SecurePrintUserID", ""}, {"pfsst_AccountingType", "Simple"}}},
      {"a passcode exactly as long as the minimum",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "ann"}, {"SecurePrintPasscode", "1234"},
        {"MinDigitPasscode", "4"}}},
      {"a minimum of 0 lets an empty passcode pass",
       {{"JobType", "SecurePrint"}, {"SecurePrintUserID", "ann"}, {"SecurePrintPasscode", ""},
        {"MinDigitPasscode", "0"}}},
      {"a background form with its name", {{"JobType", "Form"}, {"FormName", "Letterhead"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Reset();
    model_->Data().answers.clear();
    for (const auto& [feature, value] : c.answers) model_->Data().answers[feature] = value;
    EXPECT_TRUE(ValidateJobType(model_->Data(), ui_, nullptr));
    EXPECT_TRUE(ui::Shown().empty());
  }
}

// A mailbox number that cannot be read fails the check, and no message
// names an entry the user could not fix.
TEST_F(JobType, AnUnreadableMailboxNumberFailsWithoutAMessage) {
  model_->Data().answers["JobType"] = "SaveToMailBox";
  model_->Data().unreadable = {"MailboxNumber"};
  EXPECT_FALSE(ValidateJobType(model_->Data(), ui_, nullptr));
  EXPECT_TRUE(ui::Shown().empty());
}

}  // namespace

namespace {

// The save-to-mailbox dialog as the check opens it, pinned by a golden
// picture; regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change.
TEST_F(JobType, TheMailboxDialogLooksAsItsGoldenPicture) {
  model_->Data().answers = {{"JobType", "SaveToMailBox"}, {"MailboxNumber", "0"}};
  ui::Queue({ui::Answer(IDOK), ui::Call([&](HWND dialog) {
               const std::u16string out = u"C:\\dlg_save_to_mailbox.png";
               ASSERT_TRUE(ui::SavePicture(dialog, out));
               EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                    std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_save_to_mailbox.png"));
             }),
             ui::Click(IDCANCEL)});
  EXPECT_FALSE(ValidateJobType(model_->Data(), ui_, nullptr));
}

}  // namespace

namespace {

// The Basic tab's job type button over a secure print without its user
// ID: opened as a job-type dialog while the printer's configuration makes
// secure print the default, so that Cancel sends the job as a normal print;
// otherwise a plain dialog whose Cancel puts the settings back.
const char kJobTypeButton[] = R"(
*Feature: JobTypeSetupSecure
{
    *Name: "Job Type Settings"
    *OEMDataType: NODATA
    *Action: OpenDialog
    {
        *Target: DLG_D002_SecurePrint
    }
}
*Dialog: DLG_T013_JobTypeButton
{
    *PushButton: BTN_T013_JobTypeSetup
    {
        *Feature: JobTypeSetupSecure
    }
}
)";

class JobTypeButton : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(MissingDialogs() + kJobTypeButton);
  }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(JobTypeButton, OpensAJobTypeDialogOnlyWhileTheJobTypeIsTheConfiguredDefault) {
  const std::u16string configuration = GetDependentFileByExt(model_->Mgr().GetPrinterHandle(), u".cfg");
  ASSERT_FALSE(configuration.empty());
  struct Case {
    const char* what;
    const char* defaults;
    const char* jobType;  // after Cancel
  };
  const Case cases[] = {
      {"no job type default", "Duplex.default=duplex_long\r\n", "SecurePrint"},
      {"secure print is the configured default", "JobType.default=secure_print\r\n", "NormalPrint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Reset();
    core_test::PutText(configuration, std::string("[DEFAULT]\r\n") + c.defaults);
    model_->Set("JobType", "SecurePrint");
    CButton_JobType button(ui_, model_->Data(), nullptr, "BTN_T013_JobTypeSetup", "TAB_T013_Basic");
    ASSERT_TRUE(button.Initialize(nullptr));
    button.RebindFeature();
    ui::Queue({ui::Click(IDCANCEL), ui::Answer(IDOK)});
    CMsgInfo msg(WM_COMMAND, 0, 0, nullptr);
    button.OnCommand(msg);
    const auto shown = ui::Shown();
    EXPECT_TRUE(std::ranges::any_of(shown, [](const auto& w) { return w.caption == u"Secure Print"; }))
        << "the button's dialog opened";
    EXPECT_EQ(model_->Value("JobType"), c.jobType);
  }
}

}  // namespace
