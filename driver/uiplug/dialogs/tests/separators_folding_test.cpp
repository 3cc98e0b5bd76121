// The separators and covers, transparency separators and folding dialogs on
// the sample model: the separator pages typed as one text and kept in
// twenty slots, the messages for a text that breaks the rules, the defaults
// of the transparency group, and the folding titles with the booklet limit.
#include "OutputDialogs.h"
#include "OutputDialogsRes.h"
#include "SeparatorsFolding.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogs_test;

std::vector<std::string> Slots(Model& model) {
  std::vector<std::string> values;
  for (const std::string& keyword : Kvpf::SeparatorLocationKeywords()) values.push_back(model.Value(keyword));
  return values;
}

std::vector<std::string> SlotsHolding(std::initializer_list<const char*> pages) {
  std::vector<std::string> values(pages.begin(), pages.end());
  values.resize(20, "0");
  return values;
}

TEST(SeparatorLocations, TheTextIsPageNumbersFromTwoTo9999JoinedByCommas) {
  std::u16string twenty, twentyOne;
  for (int i = 2; i <= 22; ++i) {
    if (i <= 21) twenty += (twenty.empty() ? u"" : u",") + pal::ToUtf16(std::to_string(i));
    twentyOne += (twentyOne.empty() ? u"" : u",") + pal::ToUtf16(std::to_string(i));
  }
  const struct {
    std::u16string text;
    int code;
    std::vector<int> numbers;
  } cases[] = {
      {u"12,5,5,300", 0, {12, 5, 5, 300}},
      {u"", 0, {}},
      {u",5,,7,", 0, {5, 7}},
      {u"0012", 0, {12}},
      {u"2,9999", 0, {2, 9999}},
      {u",,,", 1, {}},
      {u"5;7", 2, {}},
      {u"5 7", 2, {}},
      {u"-5", 2, {}},
      {u"1", 3, {}},
      {u"10000", 3, {}},
      // A number beyond 32 bits is out of range, never wrapped into it.
      {u"4294967298", 3, {}},
      {twenty, 0, {}},
      {twentyOne, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    std::vector<int> numbers;
    EXPECT_EQ(Kvpf::ParseSeparatorLocations(c.text, numbers), c.code);
    if (c.code == 0 && !c.numbers.empty()) {
      EXPECT_EQ(numbers, c.numbers);
    }
    if (c.code == 0 && c.text == twenty) {
      EXPECT_EQ(numbers.size(), 20u);
    }
  }
}

// Separators are on unless a test turns them off.
class SeparatorsCovers : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    model_->Set("InsertSeparators", "On");
  }
  INT_PTR Open(std::vector<ui::Step> steps) { return DialogTest::Open("DLG_D008_SeparatorsCovers", std::move(steps)); }
};

// The typed text is stored sorted, the box keeps it as typed, and the next
// opening shows the stored list.
TEST_F(SeparatorsCovers, TypedPagesAreStoredSortedAndShownSortedWhenReopened) {
  std::vector<std::u16string> kept, reopened;
  EXPECT_EQ(Open(Join({Enter(IDC_SEPARATORS_PAGES, u"12,5,5,300"),
                       {ui::Click(IDC_SEPARATORS_TRAY), Note(kept, IDC_SEPARATORS_PAGES), ui::Click(IDOK)}})),
            IDOK);
  EXPECT_EQ(Slots(*model_), SlotsHolding({"5", "5", "12", "300"}));
  EXPECT_EQ(kept, std::vector<std::u16string>{u"12,5,5,300"});
  Open({Note(reopened, IDC_SEPARATORS_PAGES), ui::Click(IDCANCEL)});
  EXPECT_EQ(reopened, std::vector<std::u16string>{u"5,5,12,300"});
}

// A text that breaks the rules never reaches the slots: the box shows the
// stored list again with the message of its fault, whether the box is left
// or OK is pressed in it (the dialog then stays open); with separators on,
// OK refuses an empty box.
TEST_F(SeparatorsCovers, ARefusedTextLeavesTheSlotsAndNamesItsFault) {
  std::u16string twentyOne;
  for (int i = 2; i <= 22; ++i) twentyOne += (twentyOne.empty() ? u"" : u",") + pal::ToUtf16(std::to_string(i));
  const std::u16string kBadNumber = u"Invalid Entry: Enter a number.";
  const std::u16string kTooMany = u"Invalid Entry: The number entered is outside the allowed range.";
  const struct {
    std::u16string typed;
    bool pressOk;  // Enter in the box rather than leaving it
    std::u16string message;
    const char16_t* shown;  // the box after the message
    std::vector<std::string> slots = SlotsHolding({"7"});
  } cases[] = {
      {u"3,1", false, kBadNumber, u"7"},
      {u"3,1", true, kBadNumber, u"7"},
      {u"3;4", true, kBadNumber, u"7"},
      {twentyOne, false, kTooMany, u"7"},
      {twentyOne, true, kTooMany, u"7"},
      // The box gives up its focus to the message: the empty list it
      // holds is taken, and OK is still refused.
      {u"", true, kBadNumber, u"", SlotsHolding({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.typed) + (c.pressOk ? " OK" : " left"));
    ui::Reset();
    for (const std::string& keyword : Kvpf::SeparatorLocationKeywords()) Data().SetIntValue(keyword, 0);
    Data().SetIntValue("SeparatorLocation01", 7);
    std::vector<std::u16string> shown;
    std::vector<std::string> slots;
    const INT_PTR result =
        Open(Join({Enter(IDC_SEPARATORS_PAGES, c.typed.c_str()),
                   {c.pressOk ? ui::Key(VK_RETURN) : ui::Click(IDC_SEPARATORS_TRAY), ui::Answer(IDOK),
                    Note(shown, IDC_SEPARATORS_PAGES), ui::Call([&](HWND) { slots = Slots(*model_); }),
                    ui::Click(IDCANCEL)}}));
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ShownMessages(), std::vector<std::u16string>{c.message});
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(shown, std::vector<std::u16string>{c.shown});
  }
}

TEST_F(SeparatorsCovers, WithSeparatorsOffAnEmptyListPasses) {
  model_->Set("InsertSeparators", "Off");
  EXPECT_EQ(Open({ui::Click(IDOK)}), IDOK);
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(SeparatorsCovers, TheDialogMatchesItsPicture) {
  Data().SetIntValue("SeparatorLocation01", 3);
  Data().SetIntValue("SeparatorLocation02", 10);
  Open({Picture("separators_covers.png"), ui::Click(IDCANCEL)});
}

class TransparencySeparators : public DialogTest {};

// The group goes back to its defaults but for the advanced paper selection.
TEST_F(TransparencySeparators, DefaultsLeaveTheAdvancedPaperSelection) {
  model_->Set("OHPPaperTray", "Tray2");
  model_->Set("OpenAdvancedPaperSelection", "On");
  Open("DLG_D009_TransparencySeparators", {ui::Click(IDC_TRANSPARENCY_DEFAULTS), ui::Click(IDOK)});
  EXPECT_EQ(Value("OHPPaperTray"), "Auto");
  EXPECT_EQ(Value("OpenAdvancedPaperSelection"), "On");
}

TEST_F(TransparencySeparators, ToolTipsAreAlwaysShownUnderQdv) {
  const struct {
    const char* pdl;
    const char* useToolTip;
    bool shown;
  } cases[] = {{"QDV", "Off", true}, {"PS", "Off", false}, {"PS", "On", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.useToolTip);
    model_->Set("PDLKind", c.pdl);
    model_->Set("pfsst_UseToolTip", c.useToolTip);
    std::unique_ptr<Kvpf::CDspDlg> dialog(
        Kvpf::CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D009_TransparencySeparators"));
    ASSERT_NE(dynamic_cast<Kvpf::CDlgTransparencySeparators*>(dialog.get()), nullptr);
    EXPECT_EQ(dialog->IsUseToolTip(), c.shown);
  }
}

TEST_F(TransparencySeparators, BothDialogsMatchTheirPictures) {
  model_->Set("PDLKind", "PS");
  Open("DLG_D009_TransparencySeparators", {Picture("transparency_separators.png"), ui::Click(IDCANCEL)});
  model_->Set("PDLKind", "QDV");
  Open("DLG_D060_TransparencySeparators", {Picture("transparency_separators_qdv.png"), ui::Click(IDCANCEL)});
}

class Folding : public DialogTest {
 protected:
  INT_PTR Open(std::vector<ui::Step> steps) { return DialogTest::Open("DLG_D014_Folding", std::move(steps)); }
};

// On A5 the Z-folds are both dimmed and so is their title; of the C-folds
// only one is, and their title stays.
TEST_F(Folding, ATitleIsDimmedWhenBothOfItsTypesAre) {
  const struct {
    const char* size;
    std::vector<bool> enabled;  // titles: bi-fold single, bi-fold several, C-fold, Z-fold
  } cases[] = {{"A4", {true, true, true, true}}, {"A5", {true, true, true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    model_->Set("PaperSize", c.size);
    std::vector<bool> enabled;
    Open({NoteEnabled(enabled, IDC_FOLDING_BISINGLE_TITLE), NoteEnabled(enabled, IDC_FOLDING_BIMULTI_TITLE),
          NoteEnabled(enabled, IDC_FOLDING_CTRI_TITLE), NoteEnabled(enabled, IDC_FOLDING_ZTRI_TITLE),
          ui::Click(IDCANCEL)});
    EXPECT_EQ(enabled, c.enabled);
  }
  Kvpf::CCstHandler_FoldingType handler(&model_->Handler(), Data());
  EXPECT_EQ(handler.GetFeatureConstraintLevel("ZTriFoldSingleTitle"), Kvpf::kCstDimout);
  EXPECT_EQ(handler.GetFeatureConstraintLevel("CTriFoldSingleTitle"), Kvpf::kCstNormal);
}

TEST_F(Folding, FoldAndStapleAboveTheLimitSetsTheLimitSilentlyUnderPsOnly) {
  for (const char* pdl : {"PS", "QDV"}) {
    SCOPED_TRACE(pdl);
    ui::Reset();
    model_->Set("PDLKind", pdl);
    model_->Set("PageLayout", "Booklet");
    model_->Set("Divide", "CustomSubsets");
    model_->Set("SheetsPerSubsets", "20");
    model_->Set("MaxBookletNumber", "MaxBookletNum_15");
    model_->Set("FoldingType", "Off");
    Kvpf::CCstHandler_FoldingType handler(&model_->Handler(), Data());
    Kvpf::CFinalSolutionsInfo solutions;
    ASSERT_TRUE(handler.GetSolutions(nullptr, 0, "FoldingType", "BiFoldAndStapleMultiple", solutions));
    EXPECT_EQ(solutions.Contains("SheetsPerSubsets", "15"), std::string(pdl) == "PS");
  }
  Open({ui::Click(IDC_FOLDING_BIMULTI_STAPLE), ui::Click(IDOK)});
  EXPECT_EQ(Value("FoldingType"), "BiFoldAndStapleMultiple");
  EXPECT_EQ(Value("SheetsPerSubsets"), "20") << "under QDV nothing is added";
  model_->Set("PDLKind", "PS");
  model_->Set("FoldingType", "Off");
  ui::Reset();
  Open({ui::Click(IDC_FOLDING_BIMULTI_STAPLE), ui::Click(IDOK)});
  EXPECT_EQ(Value("FoldingType"), "BiFoldAndStapleMultiple");
  EXPECT_EQ(Value("SheetsPerSubsets"), "15");
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(Folding, TheDialogOnA5MatchesItsPicture) {
  model_->Set("PaperSize", "A5");
  model_->Set("FoldingType", "BiFoldSingleInside");
  Open({Picture("folding_a5.png"), ui::Click(IDCANCEL)});
}

// With the trimmer the same dialog class adds the trim width in its unit.
TEST_F(Folding, WithTheTrimmerTheTrimWidthFollowsTheFoldingTypes) {
  std::vector<std::u16string> unit;
  const INT_PTR result = DialogTest::Open(
      "DLG_D014_FoldingWithTrimmer",
      {ui::Click(IDC_FOLDING_CTRI_IN), ui::Click(IDC_FOLDING_UNITS_INCHES), Note(unit, IDC_FOLDING_TRIM_UNIT),
       Picture("folding_with_trimmer.png"), ui::Click(IDOK)});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Value("FoldingType"), "CTriFoldSingleInside");
  EXPECT_EQ(unit, std::vector<std::u16string>{u"in"});
}

}  // namespace
