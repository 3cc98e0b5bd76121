// The output bin text of the Tray/Output tab keeps "OutputBin" at the bin
// the finisher and tray rules require, at every refresh and without a
// message, and leaves the settings alone when they already agree.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StaticTextOutputBin.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

const char kTrayOutputTab[] = R"(
*Dialog: DLG_D098_TrayOutput
{
    *Resource: RESDLL.StringRes.2900
    *StaticTextDescription: TXT_T016_OutputBin
    {
        *Feature: OutputBin
        *Resource: RESDLL.StringRes.2903
    }
}
)";

TEST(OutputBinText, EveryRefreshPutsTheBinTheRulesRequire) {
  pal::test::Sandbox sandbox;
  pal::ui::Reset();
  Model model(kTrayOutputTab);
  UIInfo ui;
  CStaticText_OutputBin text(ui, model.Data(), nullptr, "TXT_T016_OutputBin", "DLG_D098_TrayOutput", 0);
  ASSERT_TRUE(text.Initialize(nullptr));
  ASSERT_NE(text.GetOutputBinHandler(), nullptr);
  // A mailbox job goes to the centre tray of this model.
  model.Set("JobType", "SaveToMailBox");
  const std::string required = text.GetOutputBinHandler()->RequiredOutputBin();
  ASSERT_EQ(required, "CenterTray");
  // Another bin than the rules require.
  std::vector<std::string> bins;
  ASSERT_EQ(model.Data().GetOptionKeywords("OutputBin", bins, 0), S_OK);
  for (const std::string& bin : bins)
    if (bin != required) {
      model.Set("OutputBin", bin);
      break;
    }
  ASSERT_NE(model.Value("OutputBin"), required);
  text.UpdateState(0);
  EXPECT_EQ(model.Value("OutputBin"), required);
  EXPECT_TRUE(pal::ui::Shown().empty()) << "no conflict message";
  // In line already: nothing is written.
  model.Data().record_writes = true;
  text.UpdateState(0);
  text.UpdateState(0);
  EXPECT_TRUE(model.Data().writes.empty());
}

}  // namespace
