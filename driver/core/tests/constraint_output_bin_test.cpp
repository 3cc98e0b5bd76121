// The output-bin rules over a description of the tests' own that has the
// finishing settings the rules read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "constraint_fixture.h"
#include "constraints/CstHandlerOutputBin.h"
#include "features/FeatureHelpers.h"

namespace {

using namespace Kvpf;

std::string Feature(const std::string& name, const std::vector<std::string>& options) {
  std::string text = "*Feature: " + name + "\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n";
  text += "    *DefaultOption: " + options.front() + "\n";
  for (const auto& o : options) {
    text += "    *Option: " + o + "\n";
    if (name == "PaperSize") text += "    {\n        *rcRegisterNameID: \"" + o + "\"\n    }\n";
  }
  return text + "}\n";
}

std::string Description() {
  return "*DXDSpecVersion: \"2.1\"\n" + Feature("JobType", {"Normal", "SaveToMailBox"}) +
         Feature("Finisher", {"None", "AFinisher", "SBFinisher", "GA4Finisher", "CFinisher", "DFinisher"}) +
         Feature("OutputMethod", {"None", "MailBin3", "LargeStack"}) + Feature("Stacker", {"False", "True"}) +
         Feature("EnablePerfectBinding", {"False", "True"}) + Feature("OffsetStacking", {"None", "Offset"}) +
         Feature("StapleInMenu", {"Off", "Staple1"}) + Feature("EnableMixSizePrint", {"False", "True"}) +
         Feature("PunchHoleInMenu", {"None", "2Holes"}) + Feature("FoldingType", {"Off", "CTriFoldSingle"}) +
         Feature("SideOutputTray", {"True", "False"}) + Feature("UseSpecialPaper", {"False", "True"}) +
         Feature("PDLKind", {"PCL", "PS"}) + Feature("FitToNewPage", {"Off", "On"}) +
         Feature("PaperSize", {"A4", "A3"}) + Feature("InputBin", {"Auto", "Tray1"}) +
         Feature("PaperType", {"Plain", "Film"}) + Feature("SP_CNST_6868", {"False", "True"}) +
         Feature("OutputBin", {"CenterTray", "FinisherTray", "SideTray", "CenterTrayALT", "MainBin3",
                               "PerfectBindingTray", "HCSTopTray", "TopTray", "FoldTray"}) +
         "*ConstraintMacro: CM_PaperSize_All_CanOutput_OutputBin_AFinisher\n{\n    *Return: .A4\n}\n"
         "*ConstraintMacro: CM_PaperType_CannotOutputByAFinisher_CanOutputBySide\n{\n    *Return: .Film\n}\n";
}

class OutputBinRules : public pal::test::SandboxTest {};

TEST_F(OutputBinRules, TheRequiredBinFollowsTheFinisherTheMethodAndThePaper) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    const char* bin;
  } cases[] = {
      {"no finisher", {}, "CenterTray"},
      {"mailbox method whatever the finisher", {{"OutputMethod", "MailBin3"}, {"Finisher", "AFinisher"}}, "MainBin3"},
      {"large stack", {{"OutputMethod", "LargeStack"}}, "FinisherTray"},
      {"save to mailbox, SB finisher", {{"JobType", "SaveToMailBox"}, {"Finisher", "SBFinisher"}}, "CenterTrayALT"},
      {"save to mailbox, GA4 finisher", {{"JobType", "SaveToMailBox"}, {"Finisher", "GA4Finisher"}}, "CenterTray"},
      {"perfect binding on the stacker",
       {{"Stacker", "True"}, {"EnablePerfectBinding", "True"}},
       "PerfectBindingTray"},
      {"stacker", {{"Stacker", "True"}}, "HCSTopTray"},
      {"A finisher, paper it cannot take", {{"Finisher", "AFinisher"}, {"PaperSize", "A3"}}, "SideTray"},
      {"A finisher, paper it takes", {{"Finisher", "AFinisher"}}, "FinisherTray"},
      {"A finisher, paper type only the side takes", {{"Finisher", "AFinisher"}, {"PaperType", "Film"}}, "SideTray"},
      {"A finisher, side tray off", {{"Finisher", "AFinisher"}, {"SideOutputTray", "False"}}, "FinisherTray"},
      {"C finisher staples", {{"Finisher", "CFinisher"}, {"StapleInMenu", "Staple1"}}, "FinisherTray"},
      {"C finisher folds", {{"Finisher", "CFinisher"}, {"FoldingType", "CTriFoldSingle"}}, "FoldTray"},
      {"C finisher plain", {{"Finisher", "CFinisher"}}, "TopTray"},
      {"D finisher offsets", {{"Finisher", "DFinisher"}, {"OffsetStacking", "Offset"}}, "FinisherTray"},
      {"D finisher on the stacker", {{"Finisher", "DFinisher"}, {"Stacker", "True"}}, "HCSTopTray"},
      // The special pages' pseudo-feature: an inserter feeds the separators.
      {"D finisher with the inserter",
       {{"Finisher", "DFinisher"}, {"Stacker", "True"}, {"SP_CNST_6868", "True"}},
       "TopTray"},
  };
  model_test::OwnDrivers drivers;
  cst_test::Printer p(Description(), &drivers);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Reset();
    for (const auto& [feature, option] : c.settings) p.Set(feature, option);
    CCstHandler_OutputBin rules(&p.Handler(), &p.Mgr());
    EXPECT_EQ(rules.RequiredOutputBin(), c.bin);
    CFinalSolutionsInfo solutions;
    EXPECT_TRUE(rules.GetSolutions(nullptr, 0, "", "", solutions));
    const bool already = std::string(c.bin) == "CenterTray";
    EXPECT_EQ(solutions.GetList().size(), already ? 0u : 1u) << "no solution when the bin is already right";
    if (!already) {
      EXPECT_TRUE(solutions.Contains("OutputBin", c.bin));
    }
  }
}

TEST_F(OutputBinRules, FinishingCodesFollowTheStaplesAndTheOrientation) {
  model_test::OwnDrivers drivers;
  // One page per sheet: the finishing positions follow the page's own
  // orientation.
  cst_test::Printer p(Description() + Feature("1Staple", {"P_TL_L_TR", "P_TL_L_TL"}) +
                          Feature("Orientation", {"Portrait", "Landscape"}) + Feature("MultipleUp", {"None", "2Up"}),
                      &drivers);
  p.Set("StapleInMenu", "Staple1");
  EXPECT_EQ(GetStaplePositionCode(&p.Mgr()), 2);
  p.Set("Orientation", "Landscape");
  EXPECT_EQ(GetStaplePositionCode(&p.Mgr()), 4);
  p.Set("EnableMixSizePrint", "True");
  EXPECT_EQ(GetStaplePositionCode(&p.Mgr()), 9);
  p.Set("FoldingType", "CTriFoldSingle");
  EXPECT_EQ(GetFoldingCode(&p.Mgr()), 3);
}

}  // namespace

namespace {

TEST_F(OutputBinRules, PrintPreparationSetsTheBinAndAppliesThePrintStartRules) {
  model_test::OwnDrivers drivers;
  cst_test::Printer p(Description() + Feature("JobOffset", {"On", "Off"}) +
                          "*ForcedConstraintsArray: Start\n{\n"
                          "    *Constraint: LIST(Printing:START, SILENTCHANGE, LIST(JobOffset.Off))\n}\n",
                      &drivers);
  p.Set("Finisher", "AFinisher");
  ASSERT_EQ(p.Value("OutputBin"), "CenterTray");
  ASSERT_EQ(p.Value("JobOffset"), "On");
  EXPECT_TRUE(p.Mgr().ReapplyPrintSettings());
  EXPECT_EQ(p.Mgr().GetSettingKind(), 4);
  EXPECT_EQ(p.Value("OutputBin"), "FinisherTray");
  EXPECT_EQ(p.Value("JobOffset"), "Off");
}

}  // namespace
