// The sample-print rule of the Basic tab's job type combo and copies box:
// a sample print needs two copies at least. Where the rule is in force
// (simple accounting, the Dravo models, QDV models) choosing sample print
// with one copy and stepping a sample print's copies below two are refused
// with a message; a typed "1" is refused under sample print on every model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainTabsRes.h"
#include "SamplePrintControls.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "pal/strings.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// The job's copies, which the sample leaves to the DEVMODE, and the
// printer's accounting kind, as a sheet over the printer reads them.
const char kJobSettings[] = R"(
*Feature: Copies
{
    *Name: "Copies"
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
)";

enum class Act { ChooseSamplePrint, StepDown, TypeOne };

struct Case {
  const char* what;
  const char* pdl;         // PDLKind: QDV puts the rule in force
  const char* accounting;  // pfsst_AccountingType: Simple puts it in force
  const char* job;         // the job type before the act
  const char* copies;      // the stored copies before the act
  Act act;
  bool refused;  // a message tells why
  const char* job_after;
  const char* copies_after;  // stored
  const char* box_after;     // the copies box's text
};

class SamplePrint : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kJobSettings); }
  void TearDown() override {
    model_.reset();
    ui::Reset();
  }
  std::u16string Caption(UINT id) {
    std::u16string text;
    model_->Data().LoadDefaultString(id, text);
    return text;
  }
  // Runs the act on the Basic tab's job type and copies controls, placed on
  // a dialog of their own; the message, if any, is answered with OK.
  void Run(const Case& c, std::u16string& box) {
    model_->Data().answers = {{"PDLKind", c.pdl}};
    model_->Set("pfsst_AccountingType", c.accounting);
    model_->Set("JobType", c.job);
    model_->Set("Copies", c.copies);
    controls_test::DialogHarness harness(model_->Data(), [&](HWND dialog, auto& controls) {
      auto child = [&](const char16_t* cls, DWORD style, int x, int width, int id) {
        CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, 10, width, 100, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
      };
      child(u"COMBOBOX", CBS_DROPDOWNLIST, 10, 120, IDC_BASIC_JOBTYPE);
      child(u"EDIT", ES_NUMBER, 140, 40, IDC_BASIC_COPIES);
      child(u"msctls_updown32", UDS_ARROWKEYS, 182, 12, IDC_BASIC_COPIES_SPIN);
      controls.push_back(std::make_unique<CComboBox_JobType>(ui_, model_->Data(), dialog, "CMB_T013_JobType"));
      auto copies = std::make_unique<CSpinEditBox_Copies>(ui_, model_->Data(), dialog, "SPN_T013_Copies");
      copies_ = copies.get();
      controls.push_back(std::move(copies));
    });
    std::vector<ui::Step> steps;
    switch (c.act) {
      case Act::ChooseSamplePrint:
        steps.push_back(ui::SelectText(IDC_BASIC_JOBTYPE, JobTypeName("SamplePrint")));
        break;
      case Act::StepDown:
        steps.push_back(ui::Call([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_BASIC_COPIES)); }));
        // The down arrow, as its notification reaches the box.
        steps.push_back(ui::Call([this](HWND dialog) {
          NMUPDOWN step{{GetDlgItem(dialog, IDC_BASIC_COPIES_SPIN), IDC_BASIC_COPIES_SPIN, UDN_DELTAPOS}, 0, -1};
          CMsgInfo msg(WM_NOTIFY, IDC_BASIC_COPIES_SPIN, reinterpret_cast<LPARAM>(&step), dialog);
          copies_->OnDeltaPos(msg);
        }));
        steps.push_back(ui::Call([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_BASIC_JOBTYPE)); }));
        break;
      case Act::TypeOne:
        steps.push_back(ui::SetText(IDC_BASIC_COPIES, u"1"));
        steps.push_back(ui::Call([](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_BASIC_JOBTYPE)); }));
        break;
    }
    if (c.refused) steps.push_back(ui::Answer(IDOK));
    steps.push_back(ui::Call([&](HWND dialog) {
      std::vector<char16_t> text(16);
      GetDlgItemTextW(dialog, IDC_BASIC_COPIES, reinterpret_cast<LPWSTR>(text.data()), 16);
      box = text.data();
    }));
    steps.push_back(ui::Click(IDCANCEL));
    harness.Run(IDD_DLG_SPECIFY_SIZE, std::move(steps));
  }
  std::u16string JobTypeName(const char* option) {
    std::u16string name;
    model_->Data().GetOptionDisplayName("JobType", option, name);
    return name;
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
  CSpinEditBox_Copies* copies_ = nullptr;  // while the dialog is open
};

TEST_F(SamplePrint, OneCopyIsRefusedWhereTheRuleIsInForce) {
  const Case cases[] = {
      {"QDV: sample print with one copy is refused", "QDV", "None", "NormalPrint", "1", Act::ChooseSamplePrint, true,
       "NormalPrint", "1", "1"},
      {"QDV: with two copies it is taken", "QDV", "None", "NormalPrint", "2", Act::ChooseSamplePrint, false,
       "SamplePrint", "2", "2"},
      {"simple accounting puts the rule in force", "PCL", "Simple", "NormalPrint", "1", Act::ChooseSamplePrint, true,
       "NormalPrint", "1", "1"},
      {"no switch: one copy is taken", "PCL", "None", "NormalPrint", "1", Act::ChooseSamplePrint, false, "SamplePrint",
       "1", "1"},
      {"stepping from 2 down is refused, the box keeps 2", "QDV", "None", "SamplePrint", "2", Act::StepDown, true,
       "SamplePrint", "2", "2"},
      {"stepping from 3 down is taken", "QDV", "None", "SamplePrint", "3", Act::StepDown, false, "SamplePrint", "2",
       "2"},
      // The step is taken; the box, left with its "1", then says why a
      // sample print needs more (what it restores is the 1 just stored).
      {"no switch: stepping to 1 is taken, leaving the box warns", "PCL", "None", "SamplePrint", "2", Act::StepDown,
       true, "SamplePrint", "1", "1"},
      {"typing 1 under sample print is refused on every model", "PCL", "None", "SamplePrint", "3", Act::TypeOne, true,
       "SamplePrint", "3", "3"},
      {"typing 1 for a normal print is taken", "PCL", "None", "NormalPrint", "3", Act::TypeOne, false, "NormalPrint",
       "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Reset();
    std::u16string box;
    Run(c, box);
    const auto shown = ui::Shown();
    const bool messaged = std::ranges::any_of(
        shown, [&](const ui::WindowShown& w) { return w.caption == Caption(4144) || w.caption == Caption(4011); });
    EXPECT_EQ(messaged, c.refused);
    EXPECT_EQ(model_->Value("JobType"), c.job_after);
    EXPECT_EQ(model_->Value("Copies"), c.copies_after);
    EXPECT_EQ(pal::ToUtf8(box), c.box_after);
  }
}

}  // namespace
