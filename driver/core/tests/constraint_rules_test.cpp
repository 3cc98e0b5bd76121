// Rule texts and condition targets: every form a description writes, read
// and tested against the sample model with tentative values.
#include <gtest/gtest.h>

#include "constraint_fixture.h"
#include "constraints/Constraint.h"
#include "constraints/Target.h"
#include "pal/debug.h"

namespace {

using namespace Kvpf;

class RuleTexts : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.Set("language", "0x0809");  // an A4 region: the sample's paper size defaults to A4
    printer_ = std::make_unique<cst_test::Printer>();
    access_ = std::make_unique<CDXDAccess>(printer_->Mgr().GetDescription());
    view_ = std::make_unique<CCstDMM>(&printer_->Mgr());
  }
  std::unique_ptr<CTarget> Target(const std::string& feature, const std::string& text) {
    return CreateTarget(feature, text, access_.get(), view_.get());
  }
  std::unique_ptr<cst_test::Printer> printer_;
  std::unique_ptr<CDXDAccess> access_;
  std::unique_ptr<CCstDMM> view_;
};

TEST_F(RuleTexts, TargetsMatchOptionsAsTheirFormSays) {
  struct Case {
    const char* feature;
    const char* text;
    std::vector<std::pair<const char*, const char*>> tentative;  // set before matching
    const char* option;
    bool matches;
  } cases[] = {
      // option lists, negation, list operators inside logical expressions
      {"PaperSize", ".LIST(A4,A3)", {}, "A4", true},
      {"PaperSize", ".LIST(A4,A3)", {}, "A3", true},
      {"PaperSize", ".LIST(A4,A3)", {}, "A5", false},
      {"PaperSize", ".!LIST(A4,A3)", {}, "A4", false},
      {"PaperSize", ".!LIST(A4,A3)", {}, "Letter", true},
      {"PaperSize", ".(A4)", {}, "A4", true},
      {"PaperSize", ".A4+A3-B5", {}, "A3", true},
      {"PaperSize", ".A4+A3-B5", {}, "B5", false},
      {"PaperSize", ".LIST(A4,A3,A5)*LIST(A3,A5)", {}, "A3", true},
      {"PaperSize", ".LIST(A4,A3,A5)*LIST(A3,A5)", {}, "A4", false},
      {"PaperSize", ".!(A4+Letter)", {}, "A4", false},
      {"PaperSize", ".!(A4+Letter)", {}, "A5", true},
      {"PaperSize", ".DEFAULT", {}, "A4", true},
      {"PaperSize", ".CURRENT", {{"PaperSize", "A3"}}, "A4", true},  // committed, not tentative
      {"OutputPaperSize", ".A4", {{"PaperSize", "A4"}}, "SameAsPaperSize", true},
      {"OutputPaperSize", ".A4", {{"PaperSize", "A3"}}, "SameAsPaperSize", false},
      // numbers
      {"Copies", "#>=2", {}, "2", true},
      {"Copies", "#>=2", {}, "10", true},
      {"Copies", "#>=2", {}, "1", false},
      {"Copies", "#RANGE(2,5)", {}, "2", true},
      {"Copies", "#RANGE(2,5)", {}, "5", true},
      {"Copies", "#RANGE(2,5)", {}, "6", false},
      {"Copies", "#5", {}, "5", false},
      {"Copies", "#!5", {}, "5", true},
      {"Copies", "#>=-5", {}, "-3", true},
      {"Copies", "#>=-5", {}, "-6", false},
      {"Copies", "#<3", {}, "two", true},  // no number reads as 0
      // paper dimensions (micrometres)
      {"PaperSize", "^>=(297000,420000)", {}, "A3", true},
      {"PaperSize", "^>=(297000,420000)", {}, "A4", false},
      {"PaperSize", "^RANGE(148000,210000,297000,420000)", {}, "A5", true},
      {"PaperSize", "^RANGE(148000,210000,297000,420000)", {}, "EnvDL", false},
      {"PaperSize", "^!RANGE(148000,210000,297000,420000)", {}, "EnvDL", true},
      {"PaperSize", "^!RANGE(148000,210000,297000,420000)", {}, "CUSTOMSIZE", false},  // no dimensions
      {"PaperSize", "^>WIDTH(200000)", {}, "A4", true},
      {"PaperSize", "^>WIDTH(200000)", {}, "A5", false},
      {"PaperSize", "^<=LENGTH(297000)", {}, "A4", true},
      {"PaperSize", "^<=LENGTH(297000)", {}, "A3", false},
      {"PaperSize", "^>RATIO(1.5)", {}, "EnvDL", true},
      {"PaperSize", "^>RATIO(1.5)", {}, "A4", false},
      {"PaperSize", "^<=WIDTH?(LONGEDGE(PaperSize)-1000)", {{"PaperSize", "A4"}}, "A4", true},
      {"PaperSize", "^<=WIDTH?(LONGEDGE(PaperSize)-1000)", {{"PaperSize", "A4"}}, "A3", false},
      {"PaperSize", "^<=WIDTH?(LONGEDGE(PaperSize)-1000)", {{"PaperSize", "A5"}}, "A4", false},
      {"PaperSize", "^<=WIDTH?(LONGEDGE(PaperSize)-1000)", {{"PaperSize", "A5"}}, "EnvDL", true},
      {"PaperSize",
       "^RANGE?(SHORTEDGE(PaperSize),0,SHORTEDGE(PaperSize)+100,999999)",
       {{"PaperSize", "A4"}},
       "A4",
       true},
      {"PaperSize",
       "^RANGE?(SHORTEDGE(PaperSize),0,SHORTEDGE(PaperSize)+100,999999)",
       {{"PaperSize", "A4"}},
       "A3",
       false},
      {"PaperSize", "^garbage", {}, "A4", false},
      // the option before the change, events
      {"PaperSize", "&A4", {{"PaperSize", "A3"}}, "A3", true},
      {"PaperSize", "&A3", {{"PaperSize", "A3"}}, "A3", false},
      {"AllProp", ":OPEN", {}, "OPEN", true},
      {"AllProp", ":OPEN", {}, "CLOSE", false},
      // macros of the description
      {"Staple", ".@StapleOptions", {{"Finisher", "BFinisher"}}, "TopLeft", true},
      {"Staple", ".@StapleOptions", {{"Finisher", "BFinisher"}}, "SaddleStitch", false},
      {"Staple", ".!@StapleOptions", {{"Finisher", "BFinisher"}}, "SaddleStitch", true},
      {"Staple", ".@StapleOptions", {{"Finisher", "None"}}, "TopLeft", false},
      {"Staple", ".@StapleOptions", {{"Finisher", "CFinisherBooklet"}}, "SaddleStitch", true},
      {"Staple", ".@NoSuchMacro", {}, "None", false},
      {"Staple", ".!@NoSuchMacro", {}, "None", false},
      {"InputBin", ".@EnvelopeTray", {{"PaperSize", "EnvDL"}}, "BypassTray", true},  // a "*Macro:" entry
      {"InputBin", ".@EnvelopeTray", {{"PaperSize", "A4"}}, "Auto", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + c.text + " " + c.option);
    view_->ClearTentativeOptions();
    for (const auto& [f, o] : c.tentative) view_->SetTentativeOption(f, o);
    EXPECT_EQ(Target(c.feature, c.text)->Matches(c.option), c.matches);
  }
}

TEST_F(RuleTexts, TargetKindsFollowTheMarkAndTheOperators) {
  struct Case {
    const char* text;
    INT kind;
    bool logic;
    bool macro;
  } cases[] = {
      {".A4", kTargetOption, false, false},
      {".A4+A3-B5", kTargetOption, true, false},
      {"#>=-5", kTargetValue, false, false},
      {"#RANGE(2,5)", kTargetValue, false, false},
      {"^<=WIDTH?(LONGEDGE(PaperSize)-100)", kTargetPairValue, false, false},
      {"^RANGE?(1,2,3,4)+^>(1,2)", kTargetOption, true, false},
      {"$<4", kTargetString, false, false},
      {":OPEN", kTargetEvent, false, false},
      {"&A4", kTargetPreOption, false, false},
      {".@CM_Booklet", kTargetOption, false, true},
      {"-.A4", kTargetOption, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = Target("PaperSize", c.text);
    EXPECT_EQ(t->GetKind(), c.kind);
    EXPECT_EQ(dynamic_cast<CTarget_Logic*>(t.get()) != nullptr, c.logic);
    EXPECT_EQ(t->IsMacro(), c.macro);
  }
  EXPECT_EQ(Target("PaperSize", "-.A4")->GetListOperator(), kListDifference);
  EXPECT_EQ(Target("PaperSize", "*.A4")->GetListOperator(), kListIntersection);
}

TEST_F(RuleTexts, TextLengthsAreCountedInCharacters) {
  struct Case {
    const char* text;
    const char16_t* value;
    bool matches;
  } cases[] = {
      {"$<4", u"123", true}, {"$<4", u"1234", false}, {"$>=4", u"1234", true}, {"$<=2", u"\u00e9\u00e9", true},
      {"$>1", u"1", false},  {"$4", u"", true},       {"$!<4", u"12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = Target("SecurePassword", c.text);
    EXPECT_EQ(t->MatchesText(c.value), c.matches);
    EXPECT_FALSE(t->Matches("123"));
  }
}

TEST_F(RuleTexts, OptionListsApplyWithTheirOperators) {
  view_->SetTentativeOption("Finisher", "BFinisher");
  struct Case {
    const char* text;
    OptionList start;
    OptionList result;
  } cases[] = {
      {".LIST(TopLeft,DualLeft)", {"None"}, {"None", "TopLeft", "DualLeft"}},
      {"-.LIST(TopLeft)", {"None", "TopLeft", "DualLeft"}, {"None", "DualLeft"}},
      {"*.LIST(TopLeft,SaddleStitch)", {"None", "TopLeft", "DualLeft"}, {"TopLeft"}},
      {".!None", {}, {"TopLeft", "DualLeft", "SaddleStitch"}},
      {".@StapleOptions", {}, {"None", "TopLeft", "DualLeft"}},
      {".!@StapleOptions", {}, {"SaddleStitch"}},
      {".None+TopLeft-None", {}, {"TopLeft"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OptionList list = c.start;
    Target("Staple", c.text)->ApplyToList(list);
    EXPECT_EQ(list, c.result);
  }
  OptionList sizes;
  Target("PaperSize", "^>=(297000,420000)")->GetOptions(sizes);
  EXPECT_EQ(sizes, (OptionList{"A3"}));
}

TEST_F(RuleTexts, ConstraintTextsSplitIntoTheirParts) {
  struct Case {
    const char* text;
    bool parses;
    const char* feature = "";
    ConstraintLevel level = 0;
    INT kind = 0;
    CstRecordList changes = {};
    const char* message = "";
  } cases[] = {
      {"K(PaperSize.A4,NOTALLOW)", true, "PaperSize", kCstNotAllow, kTargetOption, {}, ""},
      {"LIST(Collate,HIDE,NONE)", true, "Collate", kCstHide, kTargetNone, {}, ""},
      {"LIST(Staple.!None,CHANGE,OutputBin.FinisherTray,WARNING_202)",
       true,
       "Staple",
       kCstChange,
       kTargetOption,
       {{"OutputBin", "FinisherTray", 0}},
       "WARNING_202"},
      {"LIST(Booklet.On,CHANGE,LIST(Duplex.DuplexShortEdge,,Staple.SaddleStitch),W,extra,more)",
       true,
       "Booklet",
       kCstChange,
       kTargetOption,
       {{"Duplex", "DuplexShortEdge", 0}, {"Staple", "SaddleStitch", 0}},
       "W"},
      {"LIST(PaperType.Labels,CHANGE,LIST(PaperSize.DEFAULT_PAPERSIZE,OutputBin.DEFAULT,Duplex.CURRENT))",
       true,
       "PaperType",
       kCstChange,
       kTargetOption,
       {{"PaperSize", "A4", 0}, {"OutputBin", "CenterTray", 0}, {"Duplex", "DuplexLongEdge", 0}},
       ""},
      {"LIST(PaperType.Labels,CHANGE,NoSuchFeature.DEFAULT)", true, "PaperType", kCstChange, kTargetOption, {}, ""},
      {"LIST(PaperSize.EnvDL,CHANGE,InputBin.@EnvelopeTray)",
       true,
       "PaperSize",
       kCstChange,
       kTargetOption,
       {{"InputBin", "@EnvelopeTray", 0}},
       ""},
      {"LIST(JobType.SecurePrint,DIMOUTNOTALLOW,NONE)", true, "JobType", kCstDimout, kTargetOption, {}, ""},
      {"LIST(MultipleUp#>=2,SELECTION,Booklet.Off)",
       true,
       "MultipleUp",
       kCstSelection,
       kTargetValue,
       {{"Booklet", "Off", 0}},
       ""},
      {"LIST(OutputPaperSize_NotSameAsPaperSize.A4,MARKED,NONE)",
       true,
       "OutputPaperSize",
       kCstMarked,
       kTargetOption,
       {},
       ""},
      {"LIST(AllProp:OPEN,SILENTCHANGE,Duplex.None)",
       true,
       "AllProp",
       kCstSilentChange,
       kTargetEvent,
       {{"Duplex", "None", 0}},
       ""},
      // not rules
      {"LIST PaperSize.A4,NOTALLOW", false},
      {"LIST(PaperSize.A4,FORBID)", false},
      {"LIST(PaperSize.A4,notallow)", false},
      {"LIST(.A4,NOTALLOW)", false},
      {"LIST(PaperSize.A4,NOTALLOW", false},
      {"LIST(PaperSize.LIST(A4,NOTALLOW)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CConstraint constraint(view_.get(), access_.get());
    ASSERT_EQ(constraint.Parse(c.text), c.parses);
    if (!c.parses) continue;
    EXPECT_EQ(constraint.GetFeature(), c.feature);
    EXPECT_EQ(constraint.GetLevel(), c.level);
    EXPECT_EQ(constraint.GetTargetKind(), c.kind);
    EXPECT_EQ(constraint.GetChangeTargets(), c.changes);
    EXPECT_EQ(constraint.GetMessageId(), c.message);
  }
}

TEST_F(RuleTexts, NotSameAsPaperSizeNeverMatchesSameAsPaperSize) {
  view_->SetTentativeOption("PaperSize", "A4");
  CConstraint plain(view_.get(), access_.get()), not_same(view_.get(), access_.get());
  ASSERT_TRUE(plain.Parse("K(OutputPaperSize.A4,NOTALLOW)"));
  ASSERT_TRUE(not_same.Parse("K(OutputPaperSize_NotSameAsPaperSize.A4,NOTALLOW)"));
  EXPECT_TRUE(plain.Matches("OutputPaperSize", "SameAsPaperSize"));
  EXPECT_FALSE(not_same.Matches("OutputPaperSize", "SameAsPaperSize"));
  EXPECT_TRUE(not_same.Matches("OutputPaperSize", "A4"));
  CCstOptionsInfo options;
  not_same.AddConstrainedOptions(options);
  ASSERT_EQ(options.GetList().size(), 1u);
  EXPECT_EQ(options.GetList()[0].option, "A4");
}

TEST_F(RuleTexts, DimoutNotAllowFollowsTheModelsPolicy) {
  cst_test::Printer own(
      "*DXDSpecVersion: \"2.1\"\n*DimoutNotAllowPolicy: NOTALLOW\n"
      "*Feature: Tray\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
      "    *DefaultOption: A\n    *Option: A\n    *Option: B\n}\n");
  CDXDAccess access(own.Mgr().GetDescription());
  CCstDMM view(&own.Mgr());
  CConstraint constraint(&view, &access);
  ASSERT_TRUE(constraint.Parse("K(Tray.B,DIMOUTNOTALLOW,NONE)"));
  EXPECT_EQ(constraint.GetLevel(), kCstNotAllow);
}

TEST_F(RuleTexts, SwitchSubjectsReadFeaturesOrModelKeywords) {
  std::string subject, value;
  view_->SetTentativeOption("Finisher", "BFinisher");
  ASSERT_TRUE(Target("Staple", ".@StapleOptions")->GetSwitchSubject(subject, value));
  EXPECT_EQ(subject, "Finisher");
  EXPECT_EQ(value, "BFinisher");
  ASSERT_TRUE(Target("OutputColor", "@CM_OutputColor")->GetSwitchSubject(subject, value));
  EXPECT_EQ(subject, "$ColorDevice");
  EXPECT_EQ(value, "True");
  OptionList colours;
  ASSERT_TRUE(static_cast<CTarget_Macro*>(Target("", "@CM_OutputColor").get())->GetMacroOptions(colours));
  EXPECT_EQ(colours, (OptionList{"Auto", "Color", "Gray"}));
}

TEST_F(RuleTexts, LevelZeroScanSkipsNestedDelimitersAndNeverTheLastCharacter) {
  struct Case {
    const char* text;
    size_t start;
    size_t found;
  } cases[] = {
      {"A,B", 0, 1}, {"(A,B),C", 0, 5}, {"A(B,C)", 0, 5}, {"AB,", 0, 2}, {"A)B,C", 0, 3}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindAtLevelZero(c.text, c.start, ","), c.found);
  }
}

}  // namespace
