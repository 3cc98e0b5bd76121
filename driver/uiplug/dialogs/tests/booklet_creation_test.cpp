// The booklet creation dialog on the sample model: the model's limit of
// sheets per folded-and-stapled subset, the changes that bring the subset
// size down to it (silently under PS, asking under QDV), the subset box that
// gives up the finishing, and the centre margin in millimetres and inches.
#include <climits>

#include "BookletCreation.h"
#include "constraints/CstResults.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogs_test;

class BookletCreation : public DialogTest {
 protected:
  // A folded-and-stapled booklet of `sheets` sheets per subset, divided or not.
  void Booklet(const char* pdl, const char* divide, const char* sheets) {
    model_->Set("PDLKind", pdl);
    model_->Set("PageLayout", "Booklet");
    model_->Set("Divide", divide);
    model_->Set("BookletFinishing", "FoldAndStaple");
    model_->Set("SheetsPerSubsets", sheets);
    model_->Set("MaxBookletNumber", "MaxBookletNum_15");
  }
  INT_PTR Open(std::vector<ui::Step> steps) { return DialogTest::Open("DLG_D016_BookletCreation", std::move(steps)); }
};

TEST_F(BookletCreation, TheLimitIsTheNumberAfterTheLastUnderscore) {
  const struct {
    const char* keyword;  // nullptr: the setting cannot be read
    int limit;
  } cases[] = {
      {"MaxBookletNum_15", 15}, {"12", 12},       {"Max_Sheet_20", 20}, {"Sheet_", 0},
      {"Sheet_x5", 0},          {"Sheet_-3", -3}, {nullptr, 0},
      // Beyond 32 bits the number is held at the int range, never wrapped.
      {"Sheet_4294967311", INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword ? c.keyword : "(unreadable)");
    model_->Data().answers.erase("MaxBookletNumber");
    model_->Data().unreadable.clear();
    if (c.keyword)
      model_->Data().answers["MaxBookletNumber"] = c.keyword;
    else
      model_->Data().unreadable = {"MaxBookletNumber"};
    EXPECT_EQ(Kvpf::GetMaxBookletNumber(Data()), c.limit);
  }
}

TEST_F(BookletCreation, FifteenSheetsPassAndSixteenTripTheLimitOfFifteen) {
  const struct {
    const char* layout;
    const char* divide;
    const char* finishing;
    const char* sheets;
    bool over;
  } cases[] = {
      {"Booklet", "CustomSubsets", "FoldAndStaple", "15", false},
      {"Booklet", "CustomSubsets", "FoldAndStaple", "16", true},
      {"Booklet", "CustomSubsets", "Fold", "16", false},
      {"Booklet", "NoSubsets", "FoldAndStaple", "16", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.divide) + " " + c.finishing + " " + c.sheets);
    Booklet("PS", c.divide, c.sheets);
    model_->Set("PageLayout", c.layout);
    model_->Set("BookletFinishing", c.finishing);
    EXPECT_EQ(Kvpf::IsSubsetOverBookletLimit(Data()), c.over);
  }
  // An unreadable limit is 0: any subset is over it.
  Booklet("PS", "CustomSubsets", "1");
  model_->Data().unreadable = {"MaxBookletNumber"};
  EXPECT_TRUE(Kvpf::IsSubsetOverBookletLimit(Data()));
}

// The handlers around the core rules, as the radio groups use them: the
// change, its level, the causes it names and the subset size it brings.
TEST_F(BookletCreation, DividingAboveTheLimitIsSilentUnderPsAndAsksWithFourCausesUnderQdv) {
  const struct {
    const char* pdl;
    Kvpf::ConstraintLevel level;
    size_t causes;
  } cases[] = {{"PS", Kvpf::kCstSilentChange, 0}, {"QDV", Kvpf::kCstSelectionChange, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdl);
    Booklet(c.pdl, "NoSubsets", "20");
    Kvpf::CCstHandler_Divide handler(&model_->Handler(), Data());
    Kvpf::CWhyCstInfo why;
    ASSERT_TRUE(handler.CheckAllConstraints(nullptr, 0, "Divide", "CustomSubsets", why));
    EXPECT_EQ(why.GetLevel(), c.level);
    ASSERT_EQ(why.GetCauses().size(), c.causes);
    if (c.causes) {
      const Kvpf::CstRecordList expected = {{"SheetsPerSubsets", "20", Kvpf::kCstSelectionChange},
                                            {"PageLayout", "Booklet", Kvpf::kCstSelectionChange},
                                            {"Divide", "CustomSubsets", Kvpf::kCstSelectionChange},
                                            {"BookletFinishing", "FoldAndStaple", Kvpf::kCstSelectionChange}};
      EXPECT_EQ(why.GetCauses(), expected);
    }
    Kvpf::CFinalSolutionsInfo solutions;
    ASSERT_TRUE(handler.GetSolutions(nullptr, 0, "Divide", "CustomSubsets", solutions));
    EXPECT_TRUE(solutions.Contains("SheetsPerSubsets", "15"));
  }
}

TEST_F(BookletCreation, FoldAndStapleBringsTheLimitUnderPsOnly) {
  for (const char* pdl : {"PS", "QDV", "PCL"}) {
    SCOPED_TRACE(pdl);
    Booklet(pdl, "CustomSubsets", "20");
    model_->Set("BookletFinishing", "Off");
    Kvpf::CCstHandler_BookletFinishing handler(&model_->Handler(), Data());
    Kvpf::CWhyCstInfo why;
    ASSERT_TRUE(handler.CheckAllConstraints(nullptr, 0, "BookletFinishing", "FoldAndStaple", why));
    Kvpf::CFinalSolutionsInfo solutions;
    ASSERT_TRUE(handler.GetSolutions(nullptr, 0, "BookletFinishing", "FoldAndStaple", solutions));
    const bool ps = std::string(pdl) == "PS";
    EXPECT_EQ(solutions.Contains("SheetsPerSubsets", "15"), ps);
    if (ps) {
      EXPECT_EQ(why.GetLevel(), Kvpf::kCstSilentChange);
    }
  }
}

// Through the dialog: under PS the click goes through without a word and
// the subset size comes down to the limit.
TEST_F(BookletCreation, ChoosingCustomSubsetsAtTwentySheetsSetsFifteenSilentlyUnderPs) {
  Booklet("PS", "NoSubsets", "20");
  EXPECT_EQ(Open({ui::Click(IDC_BOOKLET_DIVIDE_SUBSETS), ui::Click(IDOK)}), IDOK);
  EXPECT_EQ(Value("Divide"), "CustomSubsets");
  EXPECT_EQ(Value("SheetsPerSubsets"), "15");
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(BookletCreation, LeavingTheSubsetBoxAboveTheLimitTurnsFinishingAndFoldingOff) {
  const struct {
    const char16_t* typed;
    const char* finishing;
    const char* folding;
  } cases[] = {{u"15", "FoldAndStaple", "BiFoldAndStapleMultiple"}, {u"16", "Off", "Off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.typed));
    ui::Reset();
    Booklet("PS", "CustomSubsets", "10");
    model_->Set("FoldingType", "BiFoldAndStapleMultiple");
    Open(Join({Enter(IDC_BOOKLET_SHEETS, c.typed), {ui::Click(IDC_BOOKLET_MARGIN), ui::Click(IDCANCEL)}}));
    EXPECT_EQ(Value("BookletFinishing"), c.finishing);
    EXPECT_EQ(Value("FoldingType"), c.folding);
  }
}

TEST(CenterMarginWidth, InchesRoundToWholeMillimetresAndBackToTenthsOfAnInch) {
  constexpr int kMm = 0, kInches = 1, kPoints = 2;
  const struct {
    int unit, shown, stored;
  } toStored[] = {
      {kInches, 50, 130},  // 0.5 in is 12.7 mm: 13 mm
      {kInches, 10, 30},   // 2.54 mm: 3 mm
      {kInches, 2, 10},    // 0.508 mm: halves up to 1 mm
      {kMm, 130, 130},     {kPoints, 36, 0},
  };
  for (const auto& c : toStored)
    EXPECT_EQ(Kvpf::CenterMarginToStored(c.unit, c.shown), c.stored) << c.unit << " " << c.shown;
  const struct {
    int unit, stored, maximum, minimum, shown;
  } toShown[] = {
      {kInches, 130, 500, 0, 50},  // 0.5118 in: 0.5
      {kInches, 125, 500, 0, 50},  // 0.492 in rounds up to 0.5
      {kInches, 125, 125, 0, 40},  // at the maximum the tenth is cut
      {kInches, 125, 500, 125, 40}, {kInches, 500, 500, 0, 190},  // 1.968 in cut, never above the range
      {kInches, 0, 500, 0, 0},     {kMm, 125, 500, 0, 125},      {kPoints, 130, 500, 0, 0},
  };
  for (const auto& c : toShown)
    EXPECT_EQ(Kvpf::CenterMarginToShown(c.unit, c.stored, c.maximum, c.minimum), c.shown)
        << c.unit << " " << c.stored;
}

// Half an inch typed is kept as 13 mm and shown again as 0.5.
TEST_F(BookletCreation, HalfAnInchTypedIsStoredAsThirteenMillimetres) {
  model_->Set("PageLayout", "Booklet");
  model_->Set("CenterMargin", "On");
  std::vector<std::u16string> shown;
  Open(Join({{ui::Click(IDC_BOOKLET_UNITS_INCHES)},
             Enter(IDC_BOOKLET_MARGIN, u"0.5"),
             {ui::Click(IDC_BOOKLET_SHEETS), Note(shown, IDC_BOOKLET_MARGIN), ui::Click(IDOK)}}));
  EXPECT_EQ(Value("CenterMarginWidth"), "130");
  EXPECT_EQ(shown, std::vector<std::u16string>{u"0.5"});
}

TEST_F(BookletCreation, TheDialogWithCustomSubsetsMatchesItsPicture) {
  Booklet("PS", "CustomSubsets", "12");
  Open({Picture("booklet_custom_subsets.png"), ui::Click(IDCANCEL)});
}

}  // namespace
