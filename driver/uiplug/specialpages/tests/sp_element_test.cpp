// Special page entries against the sample model: the three texts of their
// list-view rows, the custom-size text in each unit with the user's
// separator, the tab number, comparison and copies.
#include <gtest/gtest.h>

#include "SPElement.h"
#include "constraints/CstResults.h"
#include "pal/strings.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;
using sp_test::Cover;
using sp_test::Exception;
using sp_test::Insert;

// Returns UTF-8 so that results compare with the narrow literals in the tables and print readably
// on failure.
std::string U8(const std::u16string& text) {
  return pal::ToUtf8(text);
}

// For tests whose texts need a data manager. SetUp builds a new SampleModel for each test, so
// levels planted in one never reach the next. The EntryComparison tests use plain TEST because
// comparing and cloning take no data manager.
class Entries : public sp_test::SampleTest {};

TEST_F(Entries, CustomSizeTextInEachUnitWithTheUsersSeparator) {
  // Sizes are in tenths of a millimetre: 2159 / 254 gives 8.50 inches, and 2100 / 254 * 72 = 595.3
  // gives 595 points. Points are rounded to whole numbers (841.9 becomes 842), so the separator
  // has no effect there. A unit the formatter does not know gives an empty text.
  struct Case {
    INT width, length;
    const char* units;
    const char* separator;
    const char* expected;
  } cases[] = {
      {2100, 2970, "Millimeter", ",", "210,0 x 297,0 mm"},
      {2100, 2970, "Millimeter", ".", "210.0 x 297.0 mm"},
      {2159, 2794, "Inches", ".", "8.50 x 11.00 Inches"},
      {2159, 2794, "Inches", ",", "8,50 x 11,00 Inches"},
      {2100, 2970, "Point", ",", "595 x 842 Points"},
      {1005, 1480, "Millimeter", ",", "100,5 x 148,0 mm"},
      {2100, 2970, "Pica", ",", ""},
      // Before the sheet has published the user's separator: the point.
      {2100, 2970, "Millimeter", "", "210.0 x 297.0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + c.separator);
    // Set on every pass, the empty separator included, because the value of the previous case
    // would otherwise still be in the data manager.
    Set("DecimalComma", c.separator);
    EXPECT_EQ(U8(FormatCustomSizeText(c.width, c.length, c.units, dm())), c.expected);
  }
}

// The type name has to match exactly, case included: "Tab5" and "tab1" get no suffix. The number
// is not checked against the type, so "Tab2" still shows "(4)".
TEST_F(Entries, TabPaperTypesCarryTheTabNumberInParentheses) {
  Set("NumberInSequence", "4");
  struct Case {
    const char* type;
    const char* suffix;
  } cases[] = {{"Tab1", "(4)"}, {"Tab2", "(4)"}, {"Tab4", "(4)"}, {"Tab2Exception", "(4)"},
               {"Plain", ""},   {"Tab5", ""},    {"tab1", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(U8(FormatTabNumberSuffix(c.type, dm())), c.suffix);
  }
}

TEST_F(Entries, ColumnTextsOfEachKind) {
  Set("DecimalComma", ",");
  Set("NumberInSequence", "3");
  // The lengths go in as 2970, 2100 and come out as "210,0 x 297,0", so this constructor takes
  // them in the opposite order to FormatCustomSizeText.
  auto custom = std::make_unique<CSP_CoverElement>("BackOnly", "SpecifySize", "Custom01", "Tab2", "Both", "Off",
                                                   "Millimeter", 2970, 2100, kSPBackCover, 0);
  // A3, Blue and Thick must not appear in the row: with the inserter on, its name replaces the
  // whole paper description.
  auto inserter = std::make_unique<CSP_CoverElement>("FrontOnly", "A3", "Blue", "Thick", "Printed", "On",
                                                     "Millimeter", 0, 0, kSPFrontCover, 0);
  // Page 0 makes the helper build a "Before" insert, shown as "Before Page 1".
  auto before = Insert(0, 2);
  auto after =
      std::make_unique<CSP_InsertElement>("After", "Letter", "Yellow", "Custom01", "Off", "Inches", 3, 12, 0, 0, 0);
  struct Case {
    const char* name;
    const CSPElement* entry;
    const char* pages;
    const char* kind;
    const char* paper;
  } cases[] = {
      {"front cover from the inserter", inserter.get(), "Front Cover", "Cover", "Printed; Inserter"},
      {"back cover of a custom size and colour on tab paper", custom.get(), "Back Cover", "Cover",
       "Print on Both Sides; 210,0 x 297,0 mm, Custom Colour: Custom Colour 1, Tab Paper 2(3)"},
      {"insert before the first page", before.get(), "Before Page 1", "Insert", "Sheets: 2; A4, White, Plain"},
      {"insert after a page on a custom type", after.get(), "12", "Insert",
       "Sheets: 3; Letter, Yellow, Custom Type: Custom Type 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(c.entry->GetPagesText(dm())), c.pages);
    EXPECT_EQ(U8(c.entry->GetKindText(dm())), c.kind);
    EXPECT_EQ(U8(c.entry->GetPaperText(dm())), c.paper);
  }
  // A range is written only when the last page lies after the first: 7 to 7 and 7 to 3 both show
  // "7". Duplex "None" adds no prefix to the paper.
  struct Range {
    INT first, last;
    const char* duplex;
    const char* pages;
    const char* paper;
  } ranges[] = {
      {5, 12, "None", "5-12", "A4, White, Plain"},
      {7, 7, "DuplexLongEdge", "7", "Long Edge; A4, White, Plain"},
      {7, 3, "Simplex", "7", "1-Sided; A4, White, Plain"},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.pages);
    auto e = Exception(r.first, r.last, r.duplex);
    EXPECT_EQ(U8(e->GetPagesText(dm())), r.pages);
    EXPECT_EQ(U8(e->GetKindText(dm())), "Exception Pages");
    EXPECT_EQ(U8(e->GetPaperText(dm())), r.paper);
  }
}

TEST_F(Entries, AnInserterHiddenByTheRulesShowsThePaperItself) {
  auto cover = std::make_unique<CSP_CoverElement>("FrontOnly", "A4", "White", "Plain", "Blank", "On", "Millimeter", 0,
                                                  0, kSPFrontCover, 0);
  EXPECT_EQ(U8(cover->GetPaperText(dm())), "Blank; Inserter");
  // The planted level is consulted ahead of the constraint rules. GetPaperText asks for it on each
  // call, so the same cover changes its text without being rebuilt.
  dm()->levels["SPTray8Inserter"] = kCstHide;
  EXPECT_EQ(U8(cover->GetPaperText(dm())), "Blank; A4, White, Plain");
  dm()->levels["SPTray8Inserter"] = kCstDimout;
  EXPECT_EQ(U8(cover->GetPaperText(dm())), "Blank; Inserter") << "only hiding shows the paper";
}

TEST_F(Entries, JapaneseTextsComeFromTheLibrarysJapaneseTable) {
  sandbox_.Set("language", "0x0411");
  // Builds the manager and binding again under the new language. The data manager object itself
  // stays, so dm() remains valid.
  model_->Reopen();
  EXPECT_EQ(U8(Cover(kSPFrontCover)->GetPagesText(dm())), "表紙");
  EXPECT_EQ(U8(Insert(4)->GetKindText(dm())), "合紙");
}

TEST(EntryComparison, FieldsDecideAndTheListStateNever) {
  auto a = Cover(kSPFrontCover);
  auto b = Cover(kSPFrontCover);
  b->SetState(kSPStateSelected);
  EXPECT_FALSE(a->IsDifferent(b.get())) << "the list state does not count";
  // The helper leaves the cover option at "FrontOnly" for both, so the kind alone makes them
  // differ.
  EXPECT_TRUE(a->IsDifferent(Cover(kSPBackCover).get())) << "a front and a back cover of equal fields";
  EXPECT_TRUE(a->IsDifferent(nullptr));
  EXPECT_TRUE(a->IsDifferent(Insert(0).get()));
  auto c = Cover(kSPFrontCover);
  // The custom width counts even though the paper size is the standard A4.
  c->SetCustomWidth(1);
  EXPECT_TRUE(a->IsDifferent(c.get()));

  // Quantity and page are varied one at a time, so each must be compared by itself.
  auto i = Insert(3, 2);
  EXPECT_FALSE(i->IsDifferent(Insert(3, 2).get()));
  EXPECT_TRUE(i->IsDifferent(Insert(3, 1).get()));
  EXPECT_TRUE(i->IsDifferent(Insert(4, 2).get()));

  auto e = Exception(3, 7);
  EXPECT_FALSE(e->IsDifferent(Exception(3, 7).get()));
  EXPECT_TRUE(e->IsDifferent(Exception(3, 8).get()));
  EXPECT_TRUE(e->IsDifferent(Exception(3, 7, "Simplex").get()));
}

TEST(EntryComparison, ClonesKeepEveryFieldAndTheState) {
  auto e = Exception(3, 7, "DuplexShortEdge");
  e->SetState(kSPStateSelected);
  auto copy = e->Clone();
  // IsDifferent ignores the list state, which is why the state is checked separately below.
  EXPECT_FALSE(copy->IsDifferent(e.get()));
  EXPECT_EQ(copy->GetState(), kSPStateSelected);
  EXPECT_EQ(copy->GetKind(), kSPException);
  // Clone returns a base pointer; the cast proves that the copy is still of the derived type.
  EXPECT_NE(dynamic_cast<CSP_ExceptionElement*>(copy.get()), nullptr);
  auto cover = Cover(kSPBackCover, "Both");
  EXPECT_EQ(cover->Clone()->GetCoverOption(), "Both");
  EXPECT_EQ(Insert(9, 4)->Clone()->GetInsertQuantity(), 4);
}

// Only the start page counts: the exception on 3-7 comes before the insert at 6 although it ends
// later. The comparison is strict, as standard sorting requires, so equal pages give false.
TEST(EntryComparison, EntriesOrderByTheirStartPage) {
  auto cover = Cover(kSPFrontCover);
  auto insert = Insert(6, 2);
  auto exception = Exception(3, 7, "Simplex");
  EXPECT_TRUE(IsStartPageBefore(cover.get(), exception.get())) << "a cover has no page";
  EXPECT_TRUE(IsStartPageBefore(exception.get(), insert.get()));
  EXPECT_FALSE(IsStartPageBefore(insert.get(), Insert(6).get())) << "equal pages keep their order";
}

}  // namespace
