// The constraint handler over the sample model and over small descriptions
// of the tests' own: forced rules before normal ones, the search for
// follow-up changes and its depth limit, constrained features and options,
// the navigation dialog's silent changes, the customization adjustment, the
// actions and the data manager's changes under the rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "constraint_fixture.h"
#include "constraints/ConstraintAction.h"
#include "features/FeatureHelpers.h"
#include "features/MacroEvaluation.h"
#include "pal/debug.h"
#include "pal/user.h"
#include "settings/PreConfigInfo.h"
#include "settings/PrinterUserKey.h"

namespace {

using namespace Kvpf;
using cst_test::Printer;
using cst_test::RecordingCreator;

// A description of the tests' own: each named feature is a setting kept
// nowhere with the given options (the first is the default), then the rules.
std::string Description(const std::vector<std::pair<std::string, std::vector<std::string>>>& features,
                        const std::string& rules, const std::string& head = "") {
  // The head goes between the version line and the first feature; the customized tests pass
  // "*CustomizedDriver: True" there.
  std::string text = "*DXDSpecVersion: \"2.1\"\n" + head;
  for (const auto& [name, options] : features) {
    // TEMPORARY is what keeps a setting out of every store, so these features need neither a
    // DEVMODE field nor a registry value to be set and read back.
    text += "*Feature: " + name + "\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n";
    // The option list must not be empty, since front() is taken without a check. {"a", "b"} makes
    // "a" the default, and many tests below count on a rule for "b" staying quiet until "b" is
    // chosen.
    text += "    *DefaultOption: " + options.front() + "\n";
    for (const auto& o : options) {
      text += "    *Option: " + o + "\n";
      // Paper sizes are offered only as forms the spooler knows.
      if (name == "PaperSize") text += "    {\n        *rcRegisterNameID: \"" + o + "\"\n    }\n";
    }
    text += "}\n";
  }
  // The rules text is appended as it stands, so it may also hold whole features written by hand.
  // The locked features below come in this way, because the feature list has no place for a
  // CustomizeFlag.
  return text + rules;
}

// One array is one rule, and its constraints are conditions that must hold together. Separate
// calls make rules that fire independently. In K(A.x,CHANGE,B.y) the parts are the condition, the
// level and the wanted change; a message may follow as a fourth part, and NONE stands where no
// change is wanted.
std::string Array(const std::string& name, const std::vector<std::string>& rules, bool forced = false) {
  std::string text = std::string(forced ? "*ForcedConstraintsArray: " : "*ConstraintsArray: ") + name + "\n{\n";
  // Constraint texts are not checked here, so a test can hand the parser a broken one on purpose.
  for (const auto& r : rules) text += "    *Constraint: " + r + "\n";
  return text + "}\n";
}

// The outcome goes out through a pointer because the list is the return value, and gtest's ASSERT
// macros cannot be used in a function that returns one. The list is handed back after a failure
// too, so a caller can check that it is empty.
CstRecordList Solutions(ICstHandler& handler, const std::string& feature, const std::string& option, bool* ok) {
  CFinalSolutionsInfo s;
  *ok = handler.GetSolutions(nullptr, 0, feature, option, s);
  return s.GetList();
}

// ---------------------------------------------------------------- sample model

class SampleRules : public pal::test::SandboxTest {
 protected:
  // gtest builds a new fixture for each test, so settings made in one test cannot reach the next.
  // Tests that loop over a table share one printer and have to call Reset themselves.
  void SetUp() override { p_ = std::make_unique<Printer>(); }
  std::unique_ptr<Printer> p_;
};

// Each row puts the printer into a state, asks about one option that is not applied, and compares
// the whole answer. The check reports the rules that the option itself sets off; following their
// changes further is the work of GetSolutions.
TEST_F(SampleRules, ChecksDecideLevelMessageCausesAndChanges) {
  // Shared by the three stapling rows, which differ in level message and settings but not in what
  // the rules want changed.
  const CstRecordList kTopLeftChanges{
      {"StapleInMenu", "Staple1", 1}, {"1Staple", "P_TL_L_TL", 1}, {"OutputBin", "FinisherTray", 2}};
  struct Case {
    // Applied in order over the sample's defaults. An empty list checks the option against the
    // defaults alone.
    std::vector<std::pair<const char*, const char*>> settings;
    const char* feature;
    const char* option;
    ConstraintLevel level;
    const char* message;
    // A refusal can carry changes as well: TopLeft without a finisher is kCstNotAllow and still
    // lists three. Code that reads the changes must therefore look at the level first. Every
    // change has a number of its own, so Booklet lists PageLayout with 1 next to Duplex with 2.
    CstRecordList changes;
  } cases[] = {
      {{},
       "Booklet",
       "On",
       kCstChange,
       "WARNING_210",
       {{"PageLayout", "Booklet", 1}, {"Duplex", "DuplexShortEdge", 2}, {"Staple", "SaddleStitch", 2}}},
      {{{"PaperType", "Envelope"}}, "Duplex", "DuplexLongEdge", kCstNotAllow, "WARNING_221", {}},
      {{}, "PaperType", "Envelope", kCstChange, "WARNING_220", {{"Duplex", "None", 2}}},
      {{{"Duplex", "None"}}, "PaperType", "Envelope", kCstNormal, "", {}},
      {{}, "PaperType", "Thick", kCstNormal, "INFO_230", {}},  // marked: fires, never raises the level
      {{{"Booklet", "On"}}, "MultipleUp", "4Up", kCstSelection, "WARNING_212", {{"Booklet", "Off", 4}}},
      {{{"TonerSave", "On"}}, "OutputColor", "Color", kCstSelectionChange, "WARNING_231", {{"TonerSave", "Off", 3}}},
      {{{"HardDisk", "False"}}, "JobType", "SamplePrint", kCstDimout, "WARNING_240", {}},
      {{}, "JobType", "DelayedPrint", kCstShow, "INFO_241", {}},
      {{{"TonerSave", "On"}}, "OutputColor", "Gray", kCstChecked, "", {}},
      {{}, "PaperSize", "EnvDL", kCstChange, "WARNING_260", {{"InputBin", "BypassTray", 2}}},
      {{{"PaperSize", "EnvDL"}, {"InputBin", "BypassTray"}},
       "PaperSize",
       "A4",
       kCstSilentChange,
       "",
       {{"InputBin", "Auto", 1}}},
      {{{"InputBin", "Tray1"}}, "PaperSize", "A3", kCstChange, "WARNING_262", {{"InputBin", "Tray2", 2}}},
      // Without a finisher stapling is refused; the message is that of the last rule that fired.
      // The staple count and place follow the staple chosen.
      {{}, "Staple", "TopLeft", kCstNotAllow, "WARNING_201", kTopLeftChanges},
      {{{"PaperSize", "EnvDL"}}, "Staple", "TopLeft", kCstNotAllow, "WARNING_213", kTopLeftChanges},
      {{{"Finisher", "BFinisher"}, {"PaperSize", "EnvDL"}},
       "Staple",
       "TopLeft",
       kCstNotAllow,
       "WARNING_213",
       kTopLeftChanges},
      // The finisher tray needs the finisher; naming its bin does not make it allowed.
      {{}, "OutputBin", "FinisherTray", kCstNotAllow, "WARNING_205",
       {{"PJLOutputBin", "OUTBIN1", 1}, {"JobOffset", "Off", 1}}},
      // forced rules first: the duplex unit's absence refuses duplex whatever the paper
      {{{"DuplexOption", "False"}, {"PaperType", "Envelope"}},
       "Duplex",
       "DuplexLongEdge",
       kCstNotAllow,
       "WARNING_250",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + c.option);
    // Reset has to come before the row's settings. Otherwise "Duplex" = "None" from one row would
    // remain and keep the envelope rule from firing in a later one.
    p_->Reset();
    Printer& p = *p_;
    for (const auto& [f, o] : c.settings) p.Set(f, o);
    CWhyCstInfo why;
    // The answer in why is worth comparing only if the check ran, so a failure here ends the test
    // instead of adding misleading mismatches.
    ASSERT_TRUE(p.Handler().CheckAllConstraints(nullptr, 0, c.feature, c.option, why));
    EXPECT_EQ(why.GetLevel(), c.level);
    EXPECT_EQ(why.GetMessageId(), c.message);
    EXPECT_EQ(why.GetChanges(), c.changes);
    // Asking about an option must not look like choosing it. A tentative option left in the view
    // could colour the answers to later questions.
    EXPECT_TRUE(p.View().GetTentativeOptions().empty());
  }
}

// The print quality decides the resolution the page is laid out and imaged
// at, and a resolution chosen on its own brings the quality that prints at
// it: both ways the public DEVMODE's resolution follows.
TEST_F(SampleRules, PrintQualityAndResolutionFollowEachOther) {
  // The same four settings are expected whichever of the two features is chosen, so the mapping
  // has to close from both sides. The list is in key order and contains the chosen option itself.
  const CstRecordList k1200{{"ImageQuality", "HighResolution", 0},
                            {"PrintQuality", "1200", 0},
                            {"Resolution", "1200dpi", 0},
                            {"YResolution", "1200", 0}};
  // Standard and HighQuality both print at 600 dpi. Choosing the resolution on its own therefore
  // has to settle on one of them, and Standard is the one; HighQuality is reached by choosing it
  // by name, as the last row does.
  const CstRecordList k600Standard{
      {"ImageQuality", "Standard", 0}, {"PrintQuality", "600", 0}, {"Resolution", "600dpi", 0}, {"YResolution", "600", 0}};
  struct Case {
    // A row must start from the other resolution, or the follow-up changes would have nothing to
    // change and could be missing from the list.
    bool from_1200;
    const char* feature;
    const char* option;
    CstRecordList solutions;
  } cases[] = {
      {false, "ImageQuality", "HighResolution", k1200},
      {false, "Resolution", "1200dpi", k1200},
      {true, "ImageQuality", "Standard", k600Standard},
      {true, "Resolution", "600dpi", k600Standard},
      {true, "ImageQuality", "HighQuality",
       {{"ImageQuality", "HighQuality", 0}, {"PrintQuality", "600", 0}, {"Resolution", "600dpi", 0},
        {"YResolution", "600", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + c.option);
    p_->Reset();
    // Quality and resolution are two separate settings, so both are moved to get a start state in
    // which they agree.
    if (c.from_1200) {
      p_->Set("ImageQuality", "HighResolution");
      p_->Set("Resolution", "1200dpi");
    }
    bool ok = false;
    EXPECT_EQ(Solutions(p_->Handler(), c.feature, c.option, &ok), c.solutions);
    EXPECT_TRUE(ok);
  }
}

TEST_F(SampleRules, CausesNameTheOtherConditionsOnce) {
  // The envelope is the other half of the rule that refuses duplex, which makes it the cause of
  // the refusal.
  p_->Set("PaperType", "Envelope");
  CWhyCstInfo why;
  p_->Handler().CheckAllConstraints(nullptr, 0, "Duplex", "DuplexShortEdge", why);
  // Comparing the whole list also shows what is absent: the Duplex option being asked about is not
  // its own cause, and the envelope is not repeated.
  EXPECT_EQ(why.GetCauses(), (CstRecordList{{"PaperType", "Envelope", kCstChange}}));
}

TEST_F(SampleRules, FollowUpChangesChainSeveralLevelsInKeyOrder) {
  // Saddle stitching is refused without a booklet finisher, and one refused link is enough to
  // leave the whole chain without a solution.
  p_->Set("Finisher", "CFinisherBooklet");
  bool ok = false;
  const CstRecordList s = Solutions(p_->Handler(), "Booklet", "On", &ok);
  // An unsettled search gives an empty list, so the result is checked before the long comparison.
  ASSERT_TRUE(ok);
  // Booklet -> booklet layout, duplex and saddle stitch -> the fold with
  // staples and the finisher tray -> no job offset (no offset stacking)
  // and the job header's bin of the finisher tray.
  EXPECT_EQ(s, (CstRecordList{{"Booklet", "On", 0},
                              {"BookletFinishing", "FoldAndStaple", 0},
                              {"Duplex", "DuplexShortEdge", 0},
                              {"FoldingType", "BiFoldAndStapleMultiple", 0},
                              {"JobOffset", "Off", 0},
                              {"OffsetStacking", "None", 0},
                              {"OutputBin", "FinisherTray", 0},
                              {"PJLOutputBin", "OUTBIN1", 0},
                              {"PageLayout", "Booklet", 0},
                              {"Staple", "SaddleStitch", 0}}));
  // The search goes several levels deep, and every option tried on the way has to be taken back,
  // on success as well as on failure.
  EXPECT_TRUE(p_->View().GetTentativeOptions().empty());
}

TEST_F(SampleRules, ChainsThatNeverSettleOrHitADimmedOptionHaveNoSolutions) {
  // Starts as true so that the first EXPECT_FALSE can pass only if the search itself reported the
  // failure.
  bool ok = true;
  // Cardstock's weight and the fuser modes map onto each other in a loop.
  EXPECT_TRUE(Solutions(p_->Handler(), "PaperType", "Cardstock", &ok).empty());
  EXPECT_FALSE(ok);
  // Saddle stitching needs the booklet finisher: the booklet chain stops at it.
  Solutions(p_->Handler(), "Booklet", "On", &ok);
  // With the same defaults, CheckAllConstraints reports this choice as a plain kCstChange, as the
  // first row of the table above shows. The dead end is two steps away, at the finisher, and only
  // the search gets that far. A level that allows a change is thus no promise that the change can
  // be carried out.
  EXPECT_FALSE(ok);
  EXPECT_TRUE(p_->View().GetTentativeOptions().empty());
}

TEST_F(SampleRules, ConstrainedOptionsAndFeaturesCarryTheirLevels) {
  // This finisher staples but cannot make booklets, so the Staple list has both a refused option
  // and possible ones.
  p_->Set("Finisher", "BFinisher");
  CCstOptionsInfo staple;
  ASSERT_TRUE(p_->Handler().GetConstrainedOptions(nullptr, 0, "Staple", staple));
  // Find returns null for an option without an entry, so the pointer is asserted before it is
  // used.
  ASSERT_NE(staple.Find("SaddleStitch"), nullptr);
  EXPECT_EQ(staple.Find("SaddleStitch")->level, kCstNotAllow);
  EXPECT_EQ(staple.Find("SaddleStitch")->message_id, "WARNING_201");
  CCstOptionsInfo bins;
  p_->Handler().GetConstrainedOptions(nullptr, 0, "OutputBin", bins);
  ASSERT_NE(bins.Find("SideTray"), nullptr);
  // Options of one feature can be constrained to different degrees: an output bin is hidden here,
  // while the staple option above is refused.
  EXPECT_EQ(bins.Find("SideTray")->level, kCstHide);

  // GetFeatureConstraintLevel answers from the result of the last refresh and does not evaluate
  // rules. Before the first refresh it returns 0 for any feature, so 0 can mean "not constrained"
  // or "not looked at yet".
  EXPECT_EQ(p_->Handler().GetFeatureConstraintLevel("MailboxBin"), 0);  // never refreshed
  CCstFeaturesInfo* hidden = nullptr;
  // This call works out the hidden features without a refresh beforehand. It comes first on
  // purpose, to show that it does not depend on the stored levels.
  ASSERT_TRUE(p_->Handler().GetHiddenFeatures(&hidden));
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->LevelOf("MailboxBin"), kCstHide);
  // From here on the stored levels are filled, and the question that returned 0 above returns
  // kCstHide.
  p_->Handler().RefreshConstrainedFeatures();
  EXPECT_EQ(p_->Handler().GetFeatureConstraintLevel("MailboxBin"), kCstHide);
  // SaddleStitch is refused at this point, yet Staple itself stays at 0. A constrained option does
  // not constrain its feature, and the control stays enabled.
  EXPECT_EQ(p_->Handler().GetFeatureConstraintLevel("Staple"), 0);
  EXPECT_FALSE(p_->Mgr().IsFeatureEnabled("MailboxBin"));
  EXPECT_TRUE(p_->Mgr().IsFeatureEnabled("Staple"));
}

// The same five choices are checked with the dialog closed and open. CHANGE and SELECTIONCHANGE
// turn silent while it is open, unless paper handling is affected; SELECTION keeps its level
// because the user still has to decide.
TEST_F(SampleRules, TheNavigationDialogTurnsNonPaperChangesSilent) {
  struct Case {
    const char* feature;
    const char* option;
    ConstraintLevel closed, open;
  } cases[] = {
      {"Booklet", "On", kCstChange, kCstSilentChange},
      {"OutputColor", "Color", kCstSelectionChange, kCstSilentChange},
      {"PaperSize", "EnvDL", kCstChange, kCstChange},         // changes InputBin
      {"PaperType", "Labels", kCstChange, kCstSilentChange},  // changes Duplex only (size is A4)
      {"MultipleUp", "4Up", kCstSelection, kCstSelection},      // SELECTION stays
  };
  // These settings arm the rules in the table: toner saving for colour, booklet for 4Up, and
  // duplex for the labels. Without them those checks would find nothing to change and report
  // kCstNormal.
  p_->Set("TonerSave", "On");
  p_->Set("Booklet", "On");
  p_->Set("Duplex", "DuplexLongEdge");
  for (const char* navi : {"False", "True"}) {
    p_->Set("IsOpenNaviDialog", navi);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(navi) + " " + c.feature);
      CWhyCstInfo why;
      p_->Handler().CheckAllConstraints(nullptr, 0, c.feature, c.option, why);
      // The flag is a char pointer, so it is wrapped in a string first; comparing it directly with
      // "True" would compare addresses.
      EXPECT_EQ(why.GetLevel(), std::string(navi) == "True" ? c.open : c.closed);
    }
  }
  // Options whose rules would change others silently are not marked while it
  // is open; a refusal still is.
  p_->Set("Booklet", "Off");
  p_->Set("Finisher", "BFinisher");
  for (const char* navi : {"False", "True"}) {
    SCOPED_TRACE(navi);
    p_->Set("IsOpenNaviDialog", navi);
    CCstOptionsInfo staple;
    p_->Handler().GetConstrainedOptions(nullptr, 0, "Staple", staple);
    // Stapling moves the output to the finisher tray; the staple count and
    // place follow silently, which is all that is left while it is open.
    const auto* top_left = staple.Find("TopLeft");
    ASSERT_NE(top_left, nullptr);
    // Two rules meet on TopLeft. Closed, the tray's kCstChange outweighs the silent change of
    // staple count and place; open, the tray's part drops out and kCstSilentChange is left.
    EXPECT_EQ(top_left->level, std::string(navi) == "False" ? kCstChange : kCstSilentChange);
    ASSERT_NE(staple.Find("SaddleStitch"), nullptr);  // the finisher cannot: refused either way
    EXPECT_EQ(staple.Find("SaddleStitch")->level, kCstNotAllow);
  }
}

// This variant of the check also records which features the rules' macros switched on. That tells
// a caller why an option is refused when the condition sits inside a macro and not in the rule
// text.
TEST_F(SampleRules, MacroCheckReportsTheSwitchSubjects) {
  p_->Set("Finisher", "BFinisher");
  CWhyCstInfo why;
  ASSERT_TRUE(p_->Handler().CheckConstraintsWithMacroCache(nullptr, 0, "Staple", "SaddleStitch", why));
  EXPECT_EQ(why.GetLevel(), kCstNotAllow);
  // The macro's switch, for the refusal and for the rule's named finisher.
  EXPECT_EQ(why.GetSwitchCauses(),
            (CstRecordList{{"Finisher", "BFinisher", kCstNotAllow}, {"Finisher", "BFinisher", kCstNormal}}));
  // The map that collects the switches belongs to the one check. After it the view must hold none,
  // or later plain checks would go on recording into it.
  EXPECT_EQ(p_->View().GetMacroSwitchMap(), nullptr);
}

TEST_F(SampleRules, FeatureMacrosFilterOptionLists) {
  std::vector<std::string> options;
  // Evaluated directly, the macro follows the current settings: without a booklet finisher only
  // "Off" is left. This does not count as asking the feature for its list, which is why the list
  // below can still come out differently.
  ASSERT_TRUE(EvaluateConstraintMacro(p_->Mgr().GetDescription(), &p_->Mgr(), "@CM_Booklet", "", options));
  EXPECT_EQ(options, (std::vector<std::string>{"Off"}));
  // A feature filters its list once, when it is first asked.
  p_->Set("Finisher", "CFinisherBooklet");
  // Cleared so that the "Off" from the macro above cannot pass for part of the feature's list.
  options.clear();
  p_->Mgr().GetOptionKeywords("Booklet", options, 0);
  EXPECT_EQ(options, (std::vector<std::string>{"Off", "On"}));
  std::vector<std::string> out;
  EXPECT_TRUE(p_->Data().EvaluateMacro("@StapleOptions", "Staple", out));
  EXPECT_EQ(out, (std::vector<std::string>{"None", "TopLeft", "DualLeft", "SaddleStitch"}));
  // The text is input and output at once: the macro's name goes in and the resolved option
  // replaces it.
  std::string text = "@EnvelopeTray";
  EXPECT_TRUE(p_->Mgr().ResolveMacroText(text));
  EXPECT_EQ(text, "Auto");
}

TEST_F(SampleRules, OpeningTheSettingsRunsTheEventRulesAndTheEnforcedSettings) {
  // All three settings are moved away from the values expected below. A setting already at its
  // target would not show that the event rule or the enforced value had any effect.
  p_->Set("IsOpenNaviDialog", "True");
  p_->Set("NaviStatus", "page2");
  p_->Set("DuplexOption", "False");  // the configuration file enforces True
  CFinalSolutionsInfo s;
  // "AllProp" with "OPEN" names an event and not a setting the user picks. The enforced values of
  // the configuration file come back in the same solution list as the changes of the event rules.
  ASSERT_TRUE(p_->Data().GetFinalSolutions(nullptr, 0, "AllProp", "OPEN", s));
  EXPECT_TRUE(s.Contains("IsOpenNaviDialog", "False"));
  EXPECT_TRUE(s.Contains("NaviStatus", "page1"));
  EXPECT_TRUE(s.Contains("DuplexOption", "True"));
  // An event rule fires only for its own event.
  CWhyCstInfo why;
  p_->Handler().CheckAllConstraints(nullptr, 0, "NaviStatus", "page2", why);
  EXPECT_EQ(why.GetLevel(), kCstNormal);
}

TEST_F(SampleRules, PrintStartKeepsTheJobHeadersBinWithTheTrayTheBinRulesChose) {
  // Without a finisher the tray chosen stays, and so does its bin.
  ASSERT_TRUE(p_->Mgr().ReapplyPrintSettings());
  EXPECT_EQ(p_->Value("OutputBin"), "CenterTray");
  EXPECT_EQ(p_->Value("PJLOutputBin"), "MAINTRAY");
  // With finisher B installed on the device sheet, offsetting jobs need the
  // finisher tray: the print start moves the job there, and the job header
  // must name the finisher's bin, not the centre tray's.
  p_->Set("Finisher", "BFinisher");
  // Guards the premise: the job moves to the finisher tray because offsetting is on by default. If
  // that default were different, the checks below would fail for a reason that has nothing to do
  // with the bin.
  ASSERT_EQ(p_->Value("OffsetStacking"), "OffsetPerJob");
  ASSERT_TRUE(p_->Mgr().ReapplyPrintSettings());
  EXPECT_EQ(p_->Value("OutputBin"), "FinisherTray");
  // The order of the follow-ups decides this value. A bin derived before the tray moved would
  // still be MAINTRAY, and the job header would contradict the tray.
  EXPECT_EQ(p_->Value("PJLOutputBin"), "OUTBIN1");
}

TEST_F(SampleRules, PreConfigurationQuestionsGoThroughTheDataManager) {
  // Opened without a printer handle, so it has no printer's configuration to answer from. It
  // serves for the last question, which also passes no data manager.
  CPreConfigInfo preconfig(nullptr, u"");
  CPreConfigInfo sample(p_->Mgr().GetPrinterHandle(), u"");
  p_->Set("Duplex", "DuplexLongEdge");
  // The file proposes DuplexLongEdge as a default and does not enforce it; DuplexOption is the
  // opposite case. The two questions are separate, so a default must not be reported as enforced.
  EXPECT_TRUE(IsPreConfigDefault(sample, "Duplex", "DuplexLongEdge", &p_->Data()));
  EXPECT_FALSE(IsPreConfigEnforced(sample, "Duplex", "DuplexLongEdge", &p_->Data()));
  EXPECT_TRUE(IsPreConfigEnforced(sample, "DuplexOption", "True", &p_->Data()));
  p_->Set("Duplex", "None");
  // Being the file's default is not enough, the option must also be the current one. With Duplex
  // at None, DuplexLongEdge fails because it is not set, and None fails because the file does not
  // name it.
  EXPECT_FALSE(IsPreConfigDefault(sample, "Duplex", "DuplexLongEdge", &p_->Data()));
  EXPECT_FALSE(IsPreConfigDefault(sample, "Duplex", "None", &p_->Data()));
  // Without a data manager there is no current setting to compare with, and the answer is false.
  EXPECT_FALSE(IsPreConfigDefault(preconfig, "Duplex", "None", nullptr));
}

// ---------------------------------------------------------------- changes through the data manager

TEST_F(SampleRules, ChangesApplyFollowUpsAskOrRefuseByLevel) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    const char* feature;
    const char* option;
    // What the recording creator replies when asked. The reply counts for selections but not
    // everywhere: a plain change is applied although the answer is false, and a refusal stands
    // although it is true.
    bool answer;
    // The return value of ChangeOption: true if the option was applied, false if it was declined
    // or refused. The settings in "after" show that a declined change leaves the follow-ups
    // untouched as well.
    bool changed;
    std::vector<std::pair<const char*, const char*>> after;
    // The expected messages in order, each with its level, its id and the way it was put: "ask"
    // for the plain form, "params" for the one that names the causes. An empty list means that
    // nothing may be shown.
    std::vector<cst_test::Recorded> messages;
  } cases[] = {
      {"change informs and applies",
       {{"Finisher", "CFinisherBooklet"}},
       "Booklet",
       "On",
       false,
       true,
       {{"Booklet", "On"}, {"Staple", "SaddleStitch"}, {"OutputBin", "FinisherTray"}, {"JobOffset", "Off"}},
       {{kCstChange, "WARNING_210", "ask"}}},
      {"selection declined",
       {{"Booklet", "On"}},
       "MultipleUp",
       "4Up",
       false,
       false,
       {{"Booklet", "On"}, {"MultipleUp", "None"}},
       {{kCstSelection, "WARNING_212", "ask"}}},
      {"selection agreed",
       {{"Booklet", "On"}},
       "MultipleUp",
       "4Up",
       true,
       true,
       {{"Booklet", "Off"}, {"MultipleUp", "4Up"}},
       {{kCstSelection, "WARNING_212", "ask"}}},
      {"selection change confirmed with causes",
       {{"TonerSave", "On"}, {"OutputColor", "Gray"}},
       "OutputColor",
       "Color",
       true,
       true,
       {{"TonerSave", "Off"}, {"OutputColor", "Color"}},
       {{kCstSelectionChange, "WARNING_231", "params"}}},
      {"selection change declined",
       {{"TonerSave", "On"}, {"OutputColor", "Gray"}},
       "OutputColor",
       "Color",
       false,
       false,
       {{"TonerSave", "On"}, {"OutputColor", "Gray"}},
       {{kCstSelectionChange, "WARNING_231", "params"}}},
      {"silent change",
       {{"PaperSize", "EnvDL"}, {"InputBin", "BypassTray"}},
       "PaperSize",
       "A5",
       false,
       true,
       {{"PaperSize", "A5"}, {"InputBin", "Auto"}},
       {}},
      {"not allowed",
       {{"Duplex", "None"}, {"PaperType", "Envelope"}},
       "Duplex",
       "DuplexLongEdge",
       true,
       false,
       {{"Duplex", "None"}},
       {{kCstNotAllow, "WARNING_221", "ask"}}},
      {"dimmed: refused, nothing shown",
       {{"HardDisk", "False"}},
       "JobType",
       "SecurePrint",
       true,
       false,
       {{"JobType", "NormalPrint"}},
       {}},
      {"no settled solution: refused", {}, "PaperType", "Cardstock", true, false, {{"PaperType", "Plain"}}, {}},
      {"warnings hidden: no message",
       {{"Finisher", "CFinisherBooklet"}, {"WarningDisplaying", "NotShow"}},
       "Booklet",
       "On",
       false,
       true,
       {{"Booklet", "On"}},
       {}},
  };
  // The choice of showing warnings is kept under the printer's per-user key.
  std::u16string user_key;
  // The path is looked up first because the key is created under it. The last row stores its
  // NotShow there, and the key must exist before that row's settings are made.
  ASSERT_TRUE(GetPrinterUserKeyPath(p_->Mgr().GetPrinterHandle(), user_key));
  ASSERT_TRUE(EnsurePrinterUserKey(p_->Mgr().GetPrinterHandle(), user_key));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p_->Reset();
    Printer& p = *p_;
    for (const auto& [f, o] : c.settings) p.Set(f, o);
    // A new creator for each row, so that its log holds the messages of this change alone.
    RecordingCreator creator(c.answer);
    EXPECT_EQ(p.Data().ChangeOption(c.feature, std::string(c.option), &p.Handler(), &creator), c.changed);
    // Follow-up settings are compared along with the chosen one. In the first row the single
    // choice Booklet = On must also have moved the staple, the output bin and the job offset.
    for (const auto& [f, o] : c.after) EXPECT_EQ(p.Value(f), o) << f;
    // Sizes are asserted before the loop below indexes both lists.
    ASSERT_EQ(creator.log.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(creator.log[i].level, c.messages[i].level);
      EXPECT_EQ(creator.log[i].id, c.messages[i].id);
      EXPECT_EQ(creator.log[i].how, c.messages[i].how);
    }
  }
}

TEST_F(SampleRules, AnUnansweredConfirmationIsRefusedAndASelectionApplied) {
  // The default messages: a confirmation whose box nobody answers is not
  // agreed to; a selection asks nothing.
  pal::ui::Reset();
  // Nobody answers in this test. The idle time bounds how long the box stays open before it is
  // closed without an answer.
  pal::ui::SetIdleTime(100);
  p_->Set("TonerSave", "On");
  p_->Set("OutputColor", "Gray");
  // Passing a window instead of a creator brings in the driver's own messages. The empty handle
  // means the box has no owner, which is checked below.
  EXPECT_FALSE(p_->Data().ChangeOption("OutputColor", std::string("Color"), &p_->Handler(), HWND{}));
  EXPECT_EQ(p_->Value("OutputColor"), "Gray");
  auto shown = pal::ui::Shown();
  // Asserted, since the next lines read the first entry.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].closed_by_driver);
  EXPECT_EQ(shown[0].type, kStyleInfoYesNo);
  EXPECT_EQ(shown[0].owner, HWND{});
  p_->Reset();
  p_->Set("Booklet", "On");
  EXPECT_TRUE(p_->Data().ChangeOption("MultipleUp", std::string("4Up"), &p_->Handler(), HWND{}));
  EXPECT_EQ(p_->Value("Booklet"), "Off");
  // The record was not cleared between the two changes, so the one box is still that of the
  // confirmation. The selection was applied without adding another.
  EXPECT_EQ(pal::ui::Shown().size(), 1u);
  EXPECT_TRUE(p_->Data().ChangeOptionSilently("MultipleUp", "None", &p_->Handler()));
  // The UI's idle time and its record outlive this test's printer, so they are reset for the tests
  // that follow.
  pal::ui::Reset();
}

// The manager creates its handler once and returns the same one afterwards. It is separate from
// the fixture's handler, so the levels stored by a refresh are kept apart: refreshing one does not
// fill the other.
TEST_F(SampleRules, TheManagerOwnsAHandlerOfItsOwn) {
  ICstHandler* handler = p_->Mgr().GetConstraintHandler();
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler, p_->Mgr().GetConstraintHandler());
  EXPECT_NE(handler, &p_->Handler());
  EXPECT_TRUE(p_->Mgr().RefreshConstraints());
  // RefreshConstraints has to reach the manager's own handler, since a handler that was never
  // refreshed would answer 0 here.
  EXPECT_EQ(handler->GetFeatureConstraintLevel("MailboxBin"), kCstHide);
}

// ---------------------------------------------------------------- descriptions of the tests' own

class OwnRules : public pal::test::SandboxTest {};

TEST_F(OwnRules, ForcedRulesDecideBeforeNormalOnesUnlessOnlyMarked) {
  // Both papers match the normal rule, so the difference comes from the forced ones. For Labels
  // the forced refusal ends the check. For Film the forced rule only marks, and the check goes on
  // to the normal rule.
  const std::string text = Description({{"PaperType", {"Plain", "Labels", "Film"}}, {"Duplex", {"Off", "On"}}},
                                       Array("F", {"K(PaperType.Labels,NOTALLOW,NONE,FORCED)"}, true) +
                                           Array("M", {"K(PaperType.Film,MARKED,NONE,FORCED_MARK)"}, true) +
                                           Array("N", {"K(PaperType.LIST(Labels,Film),CHANGE,Duplex.On,NORMAL_RULE)"}));
  Printer p(text);
  CWhyCstInfo why;
  p.Handler().CheckAllConstraints(nullptr, 0, "PaperType", "Labels", why);
  EXPECT_EQ(why.GetLevel(), kCstNotAllow);
  EXPECT_EQ(why.GetMessageId(), "FORCED");
  // The empty list proves that the normal rule was not reached: it would have added Duplex.On.
  EXPECT_TRUE(why.GetChanges().empty());
  // A result object keeps what earlier checks put in. Without clearing, the refusal of Labels
  // would outrank the change expected for Film.
  why.Clear();
  p.Handler().CheckAllConstraints(nullptr, 0, "PaperType", "Film", why);
  EXPECT_EQ(why.GetLevel(), kCstChange);
  EXPECT_EQ(why.GetMessageId(), "NORMAL_RULE");
}

TEST_F(OwnRules, SolutionsFollowToDepthTwentyAndStopThere) {
  // A chain F0 -> F1 -> ... -> Fn, each rule changing the next feature.
  auto chain = [](int n) {
    std::vector<std::pair<std::string, std::vector<std::string>>> features;
    std::string rules;
    // One feature more than there are rules: n links join n + 1 features, hence the <= here and
    // the < in the next loop.
    for (int i = 0; i <= n; ++i) features.push_back({"F" + std::to_string(i), {"a", "b"}});
    for (int i = 0; i < n; ++i)
      rules += Array("R" + std::to_string(i),
                     {"K(F" + std::to_string(i) + ".b,SILENTCHANGE,F" + std::to_string(i + 1) + ".b)"});
    return Description(features, rules);
  };
  struct Case {
    int links;
    bool solved;
  } cases[] = {{3, true}, {19, true}, {20, false}, {25, false}};
  // Declared outside the loop and before the printers, so it is destroyed after them.
  model_test::OwnDrivers drivers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    Printer p(chain(c.links), &drivers);
    bool ok = false;
    const CstRecordList s = Solutions(p.Handler(), "F0", "b", &ok);
    EXPECT_EQ(ok, c.solved);
    // A settled chain lists the chosen option too, so 19 links give F0 to F19, which is 20
    // entries. One more link would need a 21st and goes past the limit; the result is then empty
    // and not cut short.
    EXPECT_EQ(s.size(), c.solved ? static_cast<size_t>(c.links + 1) : 0u);
    RecordingCreator creator(true);
    EXPECT_EQ(p.Data().ChangeOption("F0", std::string("b"), &p.Handler(), &creator), c.solved);
    // The last link tells the two outcomes apart. A chain that is too long must not be applied
    // halfway, so its end still has the default "a".
    EXPECT_EQ(p.Value("F" + std::to_string(c.links)), c.solved ? "b" : "a");
  }
}

TEST_F(OwnRules, SolutionsListEveryChangeInKeyOrder) {
  // The features are declared as C, A, B, and the rules lead from A to B to C. Only sorting by
  // name gives A, B, C independently of the declaration.
  Printer p(Description({{"C", {"x", "z"}}, {"A", {"w", "x"}}, {"B", {"x", "y"}}},
                        Array("AB", {"K(A.x,CHANGE,B.y)"}) + Array("BC", {"K(B.y,CHANGE,C.z)"})));
  bool ok = false;
  EXPECT_EQ(Solutions(p.Handler(), "A", "x", &ok), (CstRecordList{{"A", "x", 0}, {"B", "y", 0}, {"C", "z", 0}}));
  EXPECT_TRUE(ok);
}

TEST_F(OwnRules, ArraysFireOnlyWhenEveryOtherConditionHolds) {
  // The array has three conditions, and "Ghost" is no feature of this description. An unknown
  // feature does not stop the array from firing, but it is still named among the causes, with an
  // empty option.
  Printer p(Description({{"PaperSize", {"A4", "A5"}}, {"Duplex", {"On", "Off"}}},
                        Array("R", {"K(PaperSize.A5,NOTALLOW)", "K(Duplex.On,NORMAL)", "K(Ghost.On,NORMAL)"})));
  CWhyCstInfo why;
  p.Handler().CheckAllConstraints(nullptr, 0, "PaperSize", "A5", why);
  EXPECT_EQ(why.GetLevel(), kCstNotAllow);
  EXPECT_EQ(why.GetCauses(), (CstRecordList{{"Duplex", "On", 0}, {"Ghost", "", 0}}));  // unknown: ignored
  // One known condition that fails is enough to silence the array, even though the checked option
  // A5 still matches.
  p.Set("Duplex", "Off");
  why.Clear();
  p.Handler().CheckAllConstraints(nullptr, 0, "PaperSize", "A5", why);
  EXPECT_EQ(why.GetLevel(), kCstNormal);
}

TEST_F(OwnRules, TwoArraysKeepTheHigherLevelAndTheLastMessage) {
  // The weaker rule stands last on purpose. Level and message are kept by different rules, the
  // level by rank and the message by order, so the result pairs SELECTION with the text of the
  // CHANGE rule.
  Printer p(Description({{"A", {"a", "b"}}, {"B", {"a", "b"}}},
                        Array("S", {"K(A.b,SELECTION,B.b,FIRST)"}) + Array("C", {"K(A.b,CHANGE,B.b,SECOND)"})));
  CWhyCstInfo why;
  p.Handler().CheckAllConstraints(nullptr, 0, "A", "b", why);
  EXPECT_EQ(why.GetLevel(), kCstSelection);
  EXPECT_EQ(why.GetMessageId(), "SECOND");
  // Both rules want B.b, and both entries stay: changes from different rules are collected without
  // removing repeats.
  EXPECT_EQ(why.GetChanges().size(), 2u);
}

TEST_F(OwnRules, SelfNamingMacrosAndExpressionsEndInFailure) {
  // The ways to come back to the same macro: Loop returns itself, Ping and Pong return each other,
  // and Tri adds branching. CM_A is different, as it names no macro but switches on the very
  // feature whose list it filters.
  const std::string macros =
      "*ConstraintMacro: Loop\n{\n    *Return: .@Loop\n}\n"
      "*ConstraintMacro: Ping\n{\n    *Switch: A\n    {\n        *Case: .@Pong\n        {\n"
      "            *Return: .a\n        }\n    }\n    *Return: .@Pong\n}\n"
      "*ConstraintMacro: Pong\n{\n    *Return: .@Ping\n}\n"
      // Three switches that each try the macro again: without a stop the
      // retries below the limit would take longer than anyone waits.
      "*ConstraintMacro: Tri\n{\n"
      "    *Switch: A\n    {\n        *Case: .@Tri\n        {\n            *Return: .a\n        }\n    }\n"
      "    *Switch: B\n    {\n        *Case: .@Tri\n        {\n            *Return: .a\n        }\n    }\n"
      "    *Switch: A\n    {\n        *Case: .@Tri\n        {\n            *Return: .a\n        }\n    }\n"
      "    *Return: .@Tri\n}\n"
      "*ConstraintMacro: CM_A\n{\n    *Switch: A\n    {\n        *Case: .!a\n        {\n"
      "            *Return: .LIST(a,b)\n        }\n    }\n    *Return: .LIST(a,b)\n}\n";
  // The last rule has no macro; its option expression has text after the closing parenthesis and
  // cannot be read.
  Printer p(Description({{"A", {"a", "b"}}, {"B", {"a", "b"}}},
                        macros + Array("L", {"K(A.@Loop,NOTALLOW)"}) + Array("P", {"K(A.@Ping,NOTALLOW)"}) +
                            Array("T", {"K(A.@Tri,NOTALLOW)"}) + Array("E", {"K(A.(a+b)c,NOTALLOW)"})));
  // Cleared so that the report looked for below comes from these evaluations.
  pal::testing::ClearDebugTrace();
  for (const char* option : {"a", "b"}) {
    CWhyCstInfo why;
    p.Handler().CheckAllConstraints(nullptr, 0, "A", option, why);
    // A rule whose condition cannot be evaluated does not fire. The option stays selectable
    // instead of being refused by a rule that no one can decide.
    EXPECT_EQ(why.GetLevel(), kCstNormal);
  }
  std::vector<std::string> out;
  EXPECT_FALSE(p.Handler().EvaluateMacro("@Loop", "A", out));
  // A failed evaluation leaves no partial options behind that a caller could take for a result.
  EXPECT_TRUE(out.empty());
  // "@CM_A" filters A's list and reads A's list while doing so.
  std::vector<std::string> options;
  // Asking for the list must come back with success although the filter needs the list that is
  // just being built.
  EXPECT_EQ(p.Mgr().GetOptionKeywords("A", options, 0), S_OK);
  bool reported = false;
  for (const auto& line : pal::testing::ReadDebugTrace())
    reported = reported || line.find(u"names itself") != std::u16string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(OwnRules, UnreadableRuleTextsAreReportedOnceAndDisableTheirArray) {
  // In "Broken" the first constraint is readable and would refuse A.b by itself. The unknown level
  // in the second switches off the whole array, because dropping just that line would leave a rule
  // with fewer conditions that fires too often.
  const std::string text =
      Description({{"A", {"a", "b"}}, {"B", {"a", "b"}}}, Array("Broken", {"K(A.b,NOTALLOW)", "K(B.b,FORBID)"}) +
                                                              Array("NoParen", {"NoParenA.b,NOTALLOW"}) +
                                                              Array("Good", {"K(A.b,DIMOUT,NONE,OK)"}));
  // Cleared before the printer is built, so that reports made while loading the description are
  // counted too.
  pal::testing::ClearDebugTrace();
  Printer p(text);
  CWhyCstInfo why;
  p.Handler().CheckAllConstraints(nullptr, 0, "A", "b", why);
  EXPECT_EQ(why.GetLevel(), kCstDimout);
  EXPECT_EQ(why.GetMessageId(), "OK");
  // Now the second condition of "Broken" would hold as well if it could be read. The level staying
  // at kCstDimout shows that the array is off in both states.
  p.Set("B", "b");
  why.Clear();
  p.Handler().CheckAllConstraints(nullptr, 0, "A", "b", why);
  EXPECT_EQ(why.GetLevel(), kCstDimout);  // the broken array does not fire either way
  CCstFeaturesInfo* hidden = nullptr;
  p.Handler().GetHiddenFeatures(&hidden);  // loads the arrays again, silently
  size_t reports = 0;
  for (const auto& line : pal::testing::ReadDebugTrace())
    if (line.find(u"K(B.b,FORBID)") != std::u16string::npos ||
        line.find(u"NoParenA.b,NOTALLOW") != std::u16string::npos)
      ++reports;
  // One report for each unreadable text, although the rules were checked twice and loaded again in
  // between.
  EXPECT_EQ(reports, 2u);
}

TEST_F(OwnRules, SelectionChangeWithoutSolutionsIsARefusal) {
  // A.b asks for B.b, and B.b is dimmed, so the change has no solution.
  Printer p(Description({{"A", {"a", "b"}}, {"B", {"a", "b"}}},
                        Array("S", {"K(A.b,SELECTIONCHANGE,B.b)"}) + Array("D", {"K(B.b,DIMOUT,NONE)"})));
  RecordingCreator creator(true);
  EXPECT_FALSE(p.Data().ChangeOption("A", std::string("b"), &p.Handler(), &creator));
  EXPECT_EQ(p.Value("A"), "a");
  // The creator would have agreed, but no question is put: the solutions are searched before the
  // user is asked, and without any there is nothing to agree to.
  EXPECT_TRUE(creator.log.empty());
}

TEST_F(OwnRules, NoSolutionActionForDimmedOptionsShowsNothing) {
  Printer p(Description({{"A", {"a", "b"}}}, Array("D", {"K(A.b,DIMOUT,NONE)"})));
  CWhyCstInfo why;
  // The caller owns the returned action, hence the unique_ptr. CreateAction runs the check itself,
  // fills why and picks the action by the resulting level.
  std::unique_ptr<CConstraintAction> action(p.Handler().CreateAction("A", "b", why));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetLevel(), kCstDimout);
  RecordingCreator creator(true);
  EXPECT_FALSE(action->Execute("A", "b", &p.Mgr(), why, &p.Handler(), &creator));
  EXPECT_TRUE(creator.log.empty());
  // The silent form follows the same rule: it leaves out messages, not refusals.
  EXPECT_FALSE(action->ExecuteSilently("A", "b", &p.Mgr(), &p.Handler()));
  EXPECT_EQ(p.Value("A"), "a");
}

TEST_F(OwnRules, CustomizedDriversDropLockedSolutionsAndWarn) {
  // Set before any printer is built, so that the region is in place when the driver looks for it.
  sandbox_.Set("language", "0x0809");  // an A4 region: the paper size falls back to A4
  const std::string head = "*CustomizedDriver: True\n";
  // NotChange together with the default fixes this feature to x. The rules below ask for y, which
  // is what brings the customization into play.
  const std::string locked =
      "*Feature: Locked\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: x\n"
      "    *CustomizeFlag: NotChange\n    *Option: x\n    *Option: y\n}\n";
  // Naming Locked in this list makes it an installed option. The conflict is the same, but it is
  // flagged as an installable one and gets a different warning, WARNING_115 instead of
  // WARNING_113.
  const std::string installable =
      "*Feature: InstallableOptionList\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
      "    *DefaultOption: Locked\n    *Option: Locked\n}\n";
  struct Case {
    const char* name;
    bool listed;
    const char* feature;
    const char* option;
    const char* warning;
    std::vector<std::pair<const char*, const char*>> after;
  } cases[] = {
      {"locked feature", false, "A", "b", "WARNING_113", {{"A", "a"}, {"Locked", "x"}}},
      {"locked installed option", true, "A", "b", "WARNING_115", {{"A", "a"}, {"Locked", "x"}}},
      {"paper size falls back", false, "PaperSize", "A3", "WARNING_113", {{"PaperSize", "A4"}, {"Locked", "x"}}},
  };
  model_test::OwnDrivers drivers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer p(Description({{"A", {"a", "b"}}, {"PaperSize", {"A5", "A4", "A3"}}},
                          locked + (c.listed ? installable : "") + Array("AL", {"K(A.b,SILENTCHANGE,Locked.y)"}) +
                              Array("PL", {"K(PaperSize.A3,SILENTCHANGE,Locked.y)"}) +
                              Array("P5", {"K(PaperSize.A5,DIMOUT,NONE)"}),
                          head),
              &drivers);
    ASSERT_TRUE(p.Mgr().IsCustomizedDriver());
    // The row for A3 depends on this. A3 fails because it needs Locked.y, and the current A5 is
    // dimmed by a rule, so neither can be kept and A4 is taken.
    p.Set("PaperSize", "A5");  // no longer possible itself: the fall-back looks further
    CFinalSolutionsInfo s;
    // The free function adds the customization adjustment to the handler's search. A follow-up
    // that a locked feature cannot take makes the whole choice fail and not just that one change.
    EXPECT_FALSE(GetFinalSolutions(&p.Handler(), nullptr, 0, c.feature, c.option, s));
    EXPECT_TRUE(s.IsNoSolution());
    EXPECT_EQ(s.IsInstallableConflict(), c.listed);
    RecordingCreator creator(true);
    EXPECT_FALSE(p.Data().ChangeOption(c.feature, std::string(c.option), &p.Handler(), &creator));
    // The rules ask for silent changes, yet one warning appears, because the user's choice was
    // refused by the customization.
    ASSERT_EQ(creator.log.size(), 1u);
    EXPECT_EQ(creator.log[0].id, c.warning);
    // False from ChangeOption does not always mean that nothing moved: in the paper size row the
    // size goes from A5 to A4.
    for (const auto& [f, o] : c.after) EXPECT_EQ(p.Value(f), o) << f;
  }
}

// What a dialog may offer under a customization: a fixed feature keeps its
// option, a refusal caused by a fixed choice cannot be lifted, and a choice
// whose follow-up only touches free features stays selectable.
TEST_F(OwnRules, ChoicesAreSelectableOnlyWhereTheCustomizationLeavesRoom) {
  const std::string locked =
      "*Feature: Locked\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: x\n"
      "    *CustomizeFlag: NotChange\n    *Option: x\n    *Option: y\n}\n";
  // Two refusals and two follow-ups, each once with a free feature and once with the locked one.
  // C.d asks for G.h, which ByFree refuses only while C is at c; with d tried, that condition no
  // longer holds and the change is possible.
  const std::string rules = locked + Array("ByLocked", {"K(A.b,NOTALLOW)", "K(Locked.x,NORMAL)"}) +
                            Array("ByFree", {"K(G.h,NOTALLOW)", "K(C.c,NORMAL)"}) +
                            Array("FollowFree", {"K(C.d,SILENTCHANGE,G.h)"}) +
                            Array("FollowLocked", {"K(E.f,SILENTCHANGE,Locked.x)"});
  const std::vector<std::pair<std::string, std::vector<std::string>>> features = {
      {"A", {"a", "b"}}, {"C", {"c", "d"}}, {"E", {"e", "f"}}, {"G", {"g", "h"}}};
  struct Case {
    const char* feature;
    const char* option;
    bool customized;
    bool selectable;
  } cases[] = {
      {"Locked", "x", true, true},   // already current
      {"Locked", "y", true, false},  // fixed to x
      {"A", "b", true, false},       // refused because of the fixed choice
      {"G", "h", true, true},        // refused because of a free choice
      {"C", "d", true, true},        // follow-up on a free feature
      {"E", "f", true, true},        // the fixed feature already holds the follow-up
      {"Locked", "y", false, true},  // no customization: nothing is fixed
      {"A", "b", false, true},
  };
  model_test::OwnDrivers drivers;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + c.option + (c.customized ? " customized" : ""));
    // The locked feature is in every description, and just the header differs. The last two rows
    // repeat refused choices without it, which shows that NotChange has no effect in a driver that
    // is not customized.
    Printer p(Description(features, rules, c.customized ? "*CustomizedDriver: True\n" : ""), &drivers);
    ASSERT_EQ(p.Mgr().IsCustomizedDriver() != 0, c.customized);
    // Read before the question, because trying out a choice must not leave it applied.
    const std::string before = p.Value(c.feature);
    EXPECT_EQ(CanSelectUnderCustomization(&p.Data(), c.feature, c.option), c.selectable);
    EXPECT_EQ(p.Value(c.feature), before);  // asking changes nothing
  }
}

// A confirmation offers its do-not-show-again box only while the user may
// silence the warnings: a customization that fixes "WarningDisplaying" to
// "Show" gets the plain box.
class CheckBoxMessage : public CCstMessage_08_WithCheck {
 public:
  using CCstMessage_08_WithCheck::CCstMessage_08_WithCheck;
  // Lets a test show the box directly and look at its controls, without a rule or a change of
  // options around it.
  int Box(CMessage& message) { return ShowBox(message); }
};

TEST_F(OwnRules, TheDoNotShowAgainBoxIsOfferedUnlessTheCustomizationShowsWarnings) {
  // A null flag leaves the CustomizeFlag line out altogether, which is the row called "not
  // customized"; the driver's header says customized in all four rows.
  auto warning = [](const char* flag, const char* fixed) {
    return std::string("*Feature: WarningDisplaying\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n") +
           "    *DefaultOption: " + fixed + "\n" + (flag ? std::string("    *CustomizeFlag: ") + flag + "\n" : "") +
           "    *Option: Show\n    *Option: NotShow\n}\n";
  };
  struct Case {
    const char* name;
    std::string text;
    // Both parts are needed to lose the check box: the setting must be locked and its value must
    // be Show. Locked to NotShow, or Show as a mere default, keeps it.
    bool with_check;
  } cases[] = {
      {"fixed to Show", warning("NotChange", "Show"), false},
      {"fixed to NotShow", warning("NotChange", "NotShow"), true},
      {"only a default", warning("DefaultOption", "Show"), true},
      {"not customized", warning(nullptr, "Show"), true},
  };
  model_test::OwnDrivers drivers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record of shown boxes grows from row to row unless it is reset, and the size check below
    // expects one.
    pal::ui::Reset();
    pal::ui::SetIdleTime(100);
    Printer p(Description({{"A", {"a", "b"}}}, c.text, "*CustomizedDriver: True\n"), &drivers);
    CheckBoxMessage message(&p.Data(), u"", nullptr, kCstSelectionChange);
    CMessage box(&p.Data(), u"", nullptr, kStyleInfoYesNo);
    // Queued before the box opens, since the call returns only once the box is closed. The idle
    // time is the way out if the answer is not taken.
    pal::ui::Queue(pal::ui::Answer(IDYES));
    EXPECT_EQ(message.Box(box), IDYES);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    // A missing control is returned as null, which stands for the plain box.
    EXPECT_EQ(shown[0].Control(pal::ui::kDontShowAgainCheck) != nullptr, c.with_check);
  }
  pal::ui::Reset();
}

TEST_F(OwnRules, AnOrientationChangeThatShiftsTheMarginKeepsItsSolutions) {
  const std::string locked =
      "*Feature: Locked\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: x\n"
      "    *CustomizeFlag: NotChange\n    *Option: x\n    *Option: y\n}\n";
  // The follow-up Locked.y alone would make the choice fail, as in the customized tests above.
  // What differs is the feature chosen and that the margin position changes along with it; the
  // solutions are then kept unadjusted.
  Printer p(Description({{"Orientation", {"Portrait", "Landscape"}}, {"MarginShiftPosition", {"Left", "Top"}}},
                        locked + Array("O", {"K(Orientation.Landscape,SILENTCHANGE,"
                                             "LIST(MarginShiftPosition.Top,Locked.y))"}),
                        "*CustomizedDriver: True\n"));
  CFinalSolutionsInfo s;
  EXPECT_TRUE(GetFinalSolutions(&p.Handler(), nullptr, 0, "Orientation", "Landscape", s));
  // The locked feature's change is still in the list, so it was let through and not filtered out.
  EXPECT_TRUE(s.Contains("Locked", "y"));
  EXPECT_FALSE(s.IsNoSolution());
}

TEST_F(OwnRules, MultipleUpGoesOnWithoutALockedImageOrderWhenTheRestHolds) {
  // The image order is fixed to LR, while the 2-up rule below wants RL.
  const std::string locked =
      "*Feature: ImageOrder\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: LR\n"
      "    *CustomizeFlag: NotChange\n    *Option: LR\n    *Option: RL\n}\n";
  struct Case {
    const char* name;
    std::string extra;
    bool solved;
  } cases[] = {
      {"the rest holds", "", true},
      {"the locked order wants another layout", Array("Back", {"K(ImageOrder.LR,SILENTCHANGE,MultipleUp.1)"}), false},
  };
  model_test::OwnDrivers drivers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer p(Description({{"MultipleUp", {"1", "2"}}, {"Frame", {"Off", "On"}}},
                          locked + Array("Up", {"K(MultipleUp.2,SILENTCHANGE,LIST(ImageOrder.RL,Frame.On))"}) + c.extra,
                          "*CustomizedDriver: True\n"),
              &drivers);
    CFinalSolutionsInfo s;
    EXPECT_EQ(GetFinalSolutions(&p.Handler(), nullptr, 0, "MultipleUp", "2", s), c.solved);
    EXPECT_EQ(s.IsNoSolution(), !c.solved);
    if (c.solved) {
      // ImageOrder is absent, not listed as LR: the locked change is dropped and the remaining
      // changes are applied without it.
      EXPECT_EQ(s.GetList(), (CstRecordList{{"Frame", "On", 0}, {"MultipleUp", "2", 0}}));
    }
    EXPECT_TRUE(p.View().GetTentativeOptions().empty());
  }
}

// A dialog's handler that refuses everything its check does not know.
class DialogHandler : public CCstHandler_Override {
 public:
  using CCstHandler_Override::CCstHandler_Override;
  // Answers by itself and never asks the wrapped handler, whose rules would give kCstChange for
  // the same option.
  bool CheckAllConstraints(void*, DWORD, const std::string&, const std::string&, CWhyCstInfo& why) override {
    why.SetLevel(kCstNotAllow);
    why.SetMessageId("DIALOG");
    return true;
  }
};

TEST_F(OwnRules, OverrideHandlersForwardAndTheirOwnCheckPicksTheAction) {
  Printer p(Description({{"A", {"a", "b"}}, {"B", {"a", "b"}}}, Array("AB", {"K(A.b,CHANGE,B.b)"})));
  // Wraps the printer's handler without replacing it. The printer is declared first and so
  // outlives the wrappers that forward to it.
  CCstHandler_Override plain(&p.Handler());
  bool ok = false;
  EXPECT_EQ(Solutions(plain, "A", "b", &ok).size(), 2u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(plain.GetCstDMM(), p.Handler().GetCstDMM());
  CWhyCstInfo why;
  std::unique_ptr<CConstraintAction> change(plain.CreateAction("A", "b", why));
  EXPECT_EQ(change->GetLevel(), kCstChange);
  // CreateAction is inherited, but the check it relies on is virtual. Overriding the check alone
  // is therefore enough to change which action a dialog gets.
  DialogHandler dialog(&p.Handler());
  // The level and message of the first check must not show through in the second.
  why.Clear();
  std::unique_ptr<CConstraintAction> refused(dialog.CreateAction("A", "b", why));
  EXPECT_EQ(refused->GetLevel(), kCstNotAllow);
  EXPECT_EQ(why.GetMessageId(), "DIALOG");
}

// ---------------------------------------------------------------- result objects

TEST(CstResults, MergesKeepNonSelectableLevels) {
  struct Case {
    // Merging is not taking the maximum. A present 4 gives way to an incoming 2 and a present 9 to
    // a 6, while a present 6 or 10 holds against a lower incoming level.
    ConstraintLevel present, incoming, merged;
  } cases[] = {{6, 4, 6}, {4, 2, 2}, {9, 6, 6}, {2, 10, 10}, {10, 5, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.present) + "<-" + std::to_string(c.incoming));
    CCstFeaturesInfo features, other;
    features.Add("F", c.present);
    other.Add("F", c.incoming);
    other.Add("G", 1);
    features.Merge(other);
    EXPECT_EQ(features.LevelOf("F"), c.merged);
    // A feature not yet in the list is added at its end, behind those already there.
    EXPECT_EQ(features.GetList().back().feature, "G");
    CCstOptionsInfo options, incoming;
    options.Add("o", c.present, "P");
    incoming.Add("o", c.incoming, "I");
    options.Merge(incoming);
    EXPECT_EQ(options.Find("o")->level, c.merged);
    // The message always comes from the side whose level was kept. For 6 <- 4 the present side
    // wins and the message is "P"; for 4 <- 2 the incoming side wins and it is "I".
    EXPECT_EQ(options.Find("o")->message_id, c.merged == c.present && c.present != c.incoming ? "P" : "I");
  }
  CCstFeaturesInfo added;
  added.Add("F", 4);
  // Add differs from Merge here: with 4 present, adding 2 leaves 4, while merging 2 over 4 gives 2
  // in the table above.
  added.Add("F", 2);
  EXPECT_EQ(added.LevelOf("F"), 4);
  CWhyCstInfo why;
  why.AddCause("F", "x", 1);
  // The first cause named for a feature stays; neither the new option nor the higher level
  // replaces it.
  why.AddCause("F", "y", 9);
  EXPECT_EQ(why.GetCauses(), (CstRecordList{{"F", "x", 1}}));
  CFinalSolutionsInfo s;
  s.AddSolution("F", "x");
  // Solutions work the other way round: a later option for the same feature replaces the earlier
  // one, so that a feature ends with a single value.
  s.AddSolution("F", "y");
  EXPECT_TRUE(s.Contains("F", "y"));
  EXPECT_FALSE(s.Contains("F", "x"));
}

// The constrained features are looked up one at a time among hundreds: a
// feature is found at its level after merges and gone after Clear, and the
// list keeps the order the features came in.
TEST(CstResults, AFeaturesLevelIsFoundWhereverItStandsAndForgottenOnClear) {
  CCstFeaturesInfo features;
  // Even numbers are dimmed and odd ones hidden, so F0 and F200 start dimmed and F399 hidden.
  for (int i = 0; i < 400; ++i) features.Add("F" + std::to_string(i), i % 2 ? kCstHide : kCstDimout);
  CCstFeaturesInfo other;
  other.Add("F399", kCstSelection);  // does not lower a hidden feature
  other.Add("F0", kCstHide);
  other.Add("New", kCstChange);
  features.Merge(other);
  EXPECT_EQ(features.LevelOf("F399"), kCstHide);
  EXPECT_EQ(features.LevelOf("F0"), kCstHide);
  EXPECT_EQ(features.LevelOf("F200"), kCstDimout);
  EXPECT_EQ(features.LevelOf("New"), kCstChange);
  EXPECT_EQ(features.LevelOf("Absent"), 0);
  // 400 features plus "New" make 401. F0 and F399 were in both lists and are updated where they
  // stand, not added again.
  ASSERT_EQ(features.GetList().size(), 401u);
  EXPECT_EQ(features.GetList()[0].feature, "F0");
  EXPECT_EQ(features.GetList()[400].feature, "New");
  // Clear must empty the lookup together with the list. A position remembered for F1 would
  // otherwise point into a list that no longer has it.
  features.Clear();
  EXPECT_TRUE(features.GetList().empty());
  EXPECT_EQ(features.LevelOf("F1"), 0);
  features.Add("F1", kCstChange);
  features.Add("F1", kCstSelection);
  EXPECT_EQ(features.LevelOf("F1"), kCstSelection);
  // Adding F1 a second time raised its level in place; the list did not grow.
  EXPECT_EQ(features.GetList().size(), 1u);
  // The copy needs a lookup of its own. Hiding F1 in the copy must not show in the original, which
  // is read last to prove it.
  CCstFeaturesInfo copy = features;
  copy.Add("F1", kCstHide);
  EXPECT_EQ(copy.LevelOf("F1"), kCstHide);
  EXPECT_EQ(features.LevelOf("F1"), kCstSelection);
}

}  // namespace
