// The special-pages list's inserts and exception pages: where added inserts
// go, how exception ranges merge with those on the same paper and cut the
// others, what is refused, the edits of selected entries, and Undo after
// each.
#include <gtest/gtest.h>

#include <functional>

#include "SPListViewDisplayInfo.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;
using sp_test::Cover;
using sp_test::Exception;
using sp_test::Insert;
using Entries = CSP_ListViewDisplayInfo::Entries;

// Exception pages on paper A (white) or B (yellow).
std::unique_ptr<CSPElement> A(INT first, INT last) { return Exception(first, last); }
// The same kind of range as A on yellow paper. The paper decides how ranges meet: a new range
// merges with those of its own paper and cuts those of the other.
std::unique_ptr<CSPElement> B(INT first, INT last) { return Exception(first, last, "None", "Yellow"); }

// `n` inserts after pages 1 to n, or `n` exception ranges of one page each,
// a page apart.
Entries Inserts(INT n) {
  // Pages rise from 1 to n, already in list order, so a later insert after page 300 lands behind
  // them all, and one after a page up to n finds an insert already there.
  Entries v;
  for (INT p = 1; p <= n; ++p) v.push_back(Insert(p));
  return v;
}
// Ranges(3) gives pages 1, 3 and 5. The free page between two ranges keeps them from touching,
// since touching ranges on one paper merge. Ranges(250) ends at page 499, so page 600 touches none
// and would need an entry of its own.
Entries Ranges(INT n) {
  Entries v;
  for (INT i = 0; i < n; ++i) v.push_back(A(2 * i + 1, 2 * i + 1));
  return v;
}

// Works on the base fixture's list_ and settings dm(). The list's add and edit methods read pages,
// paper and quantity from dm(), so a case is described by the settings it makes before the call.
class ListPages : public sp_test::ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // The dialogs' paper: A.
    Set("SPPaperSize", "A4");
    // White matches the paper of A(), so a range added with these settings merges with A's ranges;
    // a case sets Yellow to make it cut them.
    Set("SPPaperColor", "White");
    Set("SPPaperType", "Plain");
    Set("SPTray8Inserter", "Off");
    Set("Units", "Millimeter");
    Set("ExceptionDuplex", "None");
    Set("InsertOptions", "After");
    // The quantity shows as the number after the x in the shapes: an insert after page 3 added
    // with this value reads I3x1.
    ASSERT_EQ(dm()->SetIntValue("InsertQuantity", 1), S_OK);
  }
  // An ASSERT in a helper leaves only the helper, not the calling test; the feature and text in
  // the message tell which setting was refused.
  void Pages(const char* feature, const char* text) {
    ASSERT_EQ(dm()->SetValue(feature, text), S_OK) << feature << " " << text;
  }
  // Page lists as texts, the number of sheets as an integer, the rest as
  // options.
  void Apply(const std::vector<std::pair<const char*, const char*>>& settings) {
    // The end of the name picks the call, so a new feature needs a branch here only if Set does
    // not suit it. The pairs are applied in the order written.
    for (const auto& [feature, value] : settings) {
      const std::string f = feature;
      if (f.ends_with("Pages"))
        Pages(feature, value);
      else if (f.ends_with("NoChange"))
        dm()->values[f] = value;
      else if (f == "InsertQuantity")
        ASSERT_EQ(dm()->SetIntValue(feature, std::stoi(value)), S_OK);
      else
        Set(feature, value);
    }
  }
  // One kind number per entry of the undo copy. Two results compare by the number and order of
  // kinds, not by pages, quantity or paper.
  std::vector<std::string> UndoShape() const {
    std::vector<std::string> out;
    for (const auto& e : list_->GetUndoCopy()) out.push_back(std::to_string(e->GetKind()));
    return out;
  }
};

// Each case starts from its entries, applies its settings, runs the add and
// then Undo: a change is undone to the entries as they were; a refusal
// changes neither the entries nor the undo copy.
TEST_F(ListPages, AddedInsertsAndExceptionsAreUndoneOrRefusedWhole) {
  struct Case {
    const char* name;
    // A function rather than a list, because the entries are held by unique_ptr and cannot be
    // copied out of the table; each call builds fresh ones.
    std::function<Entries()> entries;
    std::vector<std::pair<const char*, const char*>> settings;
    bool exceptions;  // AddExceptions, else AddInserts
    INT code;
    // Compared only when the code is kSPResultDone. A refusal is compared with the shape taken
    // before the call, so its cases leave this empty.
    Shapes after;  // for a refusal: what the entries still are
  } cases[] = {
      {"inserts after 3-5 go in page order, after one of the same page",
       [] { return Entries{}; }, {{"InsertPages", "3-5"}}, false, kSPResultDone, {"I3x1 White", "I4x1 White", "I5x1 White"}},
      {"an insert after page 4 again follows the old one",
       [] { return Of(Insert(4, 3), Exception(6, 7)); }, {{"InsertPages", "4"}}, false, kSPResultDone,
       {"I4x3 White", "I4x1 White", "E6-7 White"}},
      {"page 0 is one insert before the first page",
       [] { return Of(Insert(5)); }, {{"InsertPages", "0-2"}}, false, kSPResultDone,
       {"I0x1 White", "I1x1 White", "I2x1 White", "I5x1 White"}},
      {"a front cover leaves out the insert before the first page",
       [] { return Of(Cover(kSPFrontCover)); }, {{"InsertPages", "0-2"}}, false, kSPResultDone,
       {"F", "I1x1 White", "I2x1 White"}},
      {"before the first page: after the inserts already there",
       [] { return Of(Insert(0, 2), Insert(3)); }, {{"InsertOptions", "Before"}}, false, kSPResultDone,
       {"I0x2 White", "I0x1 White", "I3x1 White"}},
      {"before the first page: ahead of an exception range",
       [] { return Of(Exception(2, 4)); }, {{"InsertOptions", "Before"}}, false, kSPResultDone,
       {"I0x1 White", "E2-4 White"}},
      {"an empty list adds nothing and succeeds",
       [] { return Of(Insert(2)); }, {{"InsertPages", ""}}, false, kSPResultDone, {"I2x1 White"}},
      {"249 inserts and two pages more: refused",
       [] { return Inserts(249); }, {{"InsertPages", "300-301"}}, false, kSPResultTooManyPages, {}},
      {"a reversed range counts no pages: 1-300 is still too many",
       [] { return Entries{}; }, {{"InsertPages", "1-300,9999-1"}}, false, kSPResultTooManyPages, {}},
      {"a reversed range never lowers the total below the limit",
       [] { return Inserts(249); }, {{"InsertPages", "9999-1,300,301"}}, false, kSPResultTooManyPages, {}},
      {"a reversed range adds no insert",
       [] { return Entries{}; }, {{"InsertPages", "9-4,6"}}, false, kSPResultDone, {"I6x1 White"}},
      {"an open end runs to the maximum page: too many inserts",
       [] { return Entries{}; }, {{"InsertPages", "5-"}}, false, kSPResultTooManyPages, {}},
      {"an exception range stands before an insert of its first page",
       [] { return Of(Insert(3)); }, {{"ExceptionPages", "3-6"}}, true, kSPResultDone, {"E3-6 White", "I3x1 White"}},
      {"ranges on the same paper merge across a gap they fill",
       [] { return Of(A(1, 3), A(8, 10)); }, {{"ExceptionPages", "4-7"}}, true, kSPResultDone, {"E1-10 White"}},
      {"a range on other paper cuts one in two",
       [] { return Of(A(1, 10)); }, {{"ExceptionPages", "4-5"}, {"SPPaperColor", "Yellow"}}, true, kSPResultDone,
       {"E1-3 White", "E4-5 Yellow", "E6-10 White"}},
      {"a range on other paper cuts the start of one",
       [] { return Of(A(3, 6)); }, {{"ExceptionPages", "1-4"}, {"SPPaperColor", "Yellow"}}, true, kSPResultDone,
       {"E1-4 Yellow", "E5-6 White"}},
      {"a range on other paper covers one whole",
       [] { return Of(A(4, 5), B(20, 22)); }, {{"ExceptionPages", "1-10"}, {"SPPaperColor", "Yellow"}}, true,
       kSPResultDone, {"E1-10 Yellow", "E20-22 Yellow"}},
      {"an open end runs to the maximum page, before the back cover",
       [] { return Of(Insert(2), Cover(kSPBackCover, "BackOnly")); }, {{"ExceptionPages", "5-"}}, true, kSPResultDone,
       {"I2x1 White", "E5-9999 White", "B"}},
      {"a reversed range adds nothing",
       [] { return Of(A(2, 3)); }, {{"ExceptionPages", "9-4"}}, true, kSPResultDone, {"E2-3 White"}},
      {"a 251st exception range: refused",
       [] { return Ranges(250); }, {{"ExceptionPages", "600"}}, true, kSPResultTooManyExceptions, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one list, so entries and undo state of the case before must go first.
    list_->ResetList();
    Fill(c.entries());
    // An earlier change that Undo would return to.
    list_->SetLastOperation(kSPOpMove);
    // Moving takes a snapshot even when nothing moves, so the undo copy is filled before the add
    // and a refusal can be seen to leave it alone.
    list_->MoveSelectionUp();
    // Cleared after the move, so that IsChanged below speaks for the add alone.
    list_->SetChanged(false);
    // With true the shape also names the paper colour, which the merging and cutting cases depend
    // on: "E4-5 Yellow" instead of "E4-5".
    const Shapes before = Shape(true);
    const auto undo_before = UndoShape();
    // Settings outlive a case, so a Yellow or Before from an earlier one is taken back here. The
    // page lists are not: the Before cases run with "0-2" still set and yet gain a single insert
    // at page 0, as Before does not use the list.
    Set("SPPaperColor", "White");
    Set("InsertOptions", "After");
    Apply(c.settings);
    // For A(1, 10) and a yellow 4-5, the white range keeps 1-3 and 6-10 around the new one: one
    // entry becomes three.
    const INT code = c.exceptions ? list_->AddExceptions(dm()) : list_->AddInserts(dm());
    EXPECT_EQ(code, c.code);
    // An add is all or nothing. With 249 inserts, pages 300-301 would make 251, so page 300 is not
    // added either, although it alone would fit.
    if (code != kSPResultDone) {
      EXPECT_EQ(Shape(true), before);
      EXPECT_EQ(UndoShape(), undo_before);
      continue;
    }
    EXPECT_EQ(Shape(true), c.after);
    // Holds even where nothing was added, as for an empty page list or the reversed range 9-4: a
    // result of kSPResultDone marks the list as changed.
    EXPECT_TRUE(list_->IsChanged());
    // Recording the operation is the caller's part, done after the add succeeded and before Undo
    // is asked for.
    list_->SetLastOperation(c.exceptions ? kSPOpExceptions : kSPOpInserts);
    ASSERT_TRUE(list_->UndoLastOperation(dm()));
    EXPECT_EQ(Shape(true), before);
  }
}

TEST_F(ListPages, TheLastInsertFillsTheListAndTheCoverPrintingStartsAfresh) {
  // One below the limit. Page 7 already has an insert, and the new one becomes a separate entry
  // instead of raising the old one's quantity, so the size goes from 249 to 250.
  Fill(Inserts(249));
  // Both start from values other than Blank, so that the reset made by the add shows.
  Set("CoverPrintingOptions", "Both");
  Set("BackCoverPrintingOptions", "Back");
  Pages("InsertPages", "7");
  ASSERT_EQ(list_->AddInserts(dm()), kSPResultDone);
  EXPECT_EQ(list_->GetEntries().size(), kSPMaxInserts);
  EXPECT_FALSE(list_->CanAddInserts());
  std::string printing;
  dm()->GetValue("CoverPrintingOptions", printing);
  EXPECT_EQ(printing, "Blank");
  dm()->GetValue("BackCoverPrintingOptions", printing);
  EXPECT_EQ(printing, "Blank");
}

// The edits of selected entries, each with what Undo returns to.
TEST_F(ListPages, EditsChangeTheSelectedEntriesAndUndoReturnsToTheListBefore) {
  struct Case {
    const char* name;
    std::function<Entries()> entries;
    // Zero-based rows of the entries above. An insert edit accepts only inserts and an exception
    // edit only exception ranges; an empty or wrong selection gives kSPResultWrongSelection.
    std::initializer_list<size_t> selected;
    std::vector<std::pair<const char*, const char*>> settings;
    bool exceptions;
    INT code;
    // An edited range gives up its old pages first: A(1, 10) changed to a yellow 11-12 leaves
    // nothing at 1-10 and joins the yellow 12-14 to 11-14.
    Shapes after;
  } cases[] = {
      {"one insert moved from page 3 to 7 is added there afresh",
       [] { return Of(Insert(3), Insert(5)); }, {0}, {{"InsertPages", "7"}, {"InsertQuantity", "2"}}, false,
       kSPResultDone, {"I5x1 White", "I7x2 White"}},
      {"one insert on its own page changes in place",
       [] { return Of(Insert(3), Insert(5)); }, {1}, {{"InsertPages", "5"}, {"InsertQuantity", "4"}, {"SPPaperColor", "Pink"}},
       false, kSPResultDone, {"I3x1 White", "I5x4 Pink"}},
      {"several inserts keep a colour marked No Change",
       [] { return Of(Insert(3), Insert(5)); }, {0, 1},
       {{"InsertQuantity", "3"}, {"SPPaperColor", "Pink"}, {"SPPaperColorNoChange", "On"}}, false, kSPResultDone,
       {"I3x3 White", "I5x3 White"}},
      {"several inserts take a colour not marked No Change",
       [] { return Of(Insert(3), Insert(5)); }, {0, 1}, {{"SPPaperColor", "Pink"}}, false, kSPResultDone,
       {"I3x1 Pink", "I5x1 Pink"}},
      {"an exception range edited alone is merged and cut like a new one",
       [] { return Of(A(1, 10), B(12, 14)); }, {0}, {{"ExceptionPages", "11-12"}, {"SPPaperColor", "Yellow"}}, true,
       kSPResultDone, {"E11-14 Yellow"}},
      {"three ranges edited to one paper merge where they touch",
       [] { return Of(A(1, 2), B(3, 4), Exception(8, 9, "None", "Pink"), A(20, 21)); }, {0, 1, 2},
       {{"SPPaperColor", "Blue"}}, true, kSPResultDone, {"E1-4 Blue", "E8-9 Blue", "E20-21 White"}},
      {"an edited range joins an unselected one of its new paper",
       [] { return Of(A(1, 2), B(3, 4), A(6, 7)); }, {0, 2}, {{"SPPaperColor", "Yellow"}}, true, kSPResultDone,
       {"E1-4 Yellow", "E6-7 Yellow"}},
      {"inserts selected for an exception edit", [] { return Of(Insert(3), A(4, 5)); }, {0}, {}, true,
       kSPResultWrongSelection, {}},
      {"exception pages selected for an insert edit", [] { return Of(Insert(3), A(4, 5)); }, {1}, {}, false,
       kSPResultWrongSelection, {}},
      {"nothing selected", [] { return Of(Insert(3)); }, {}, {}, false, kSPResultWrongSelection, {}},
      {"a moved insert that would pass 250: refused, the list as before",
       [] { return Inserts(250); }, {0}, {{"InsertPages", "300-301"}}, false, kSPResultTooManyPages, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_->ResetList();
    Fill(c.entries());
    Select(c.selected);
    // Set before the edit call, after the rows are selected: the list counts as editing several
    // entries only with an edit in progress and more than one row selected.
    list_->SetOperationInProgress(kSPOpEdit);
    const Shapes before = Shape(true);
    Set("SPPaperColor", "White");
    // The No Change flags as a single edit leaves them.
    for (const char* flag : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange",
                             "ExceptionDuplexNoChange"})
      dm()->values[flag] = "Off";
    // Empty for the cases that edit several inserts: those keep their own pages and take only
    // quantity and paper. Several exception ranges keep theirs too, although ExceptionPages still
    // holds "11-12" from an earlier case.
    Pages("InsertPages", "");
    ASSERT_EQ(dm()->SetIntValue("InsertQuantity", 1), S_OK);
    Apply(c.settings);
    const INT code = c.exceptions ? list_->EditSelectedExceptions(dm()) : list_->EditSelectedInserts(dm());
    EXPECT_EQ(code, c.code);
    // The count is taken without the edited entry: of 250 inserts 249 stay, and two new pages make
    // 251. The refusal must then leave the edited insert where it was.
    if (code != kSPResultDone) {
      EXPECT_EQ(Shape(true), before);
      continue;
    }
    EXPECT_EQ(Shape(true), c.after);
    list_->SetLastOperation(kSPOpEdit);
    ASSERT_TRUE(list_->UndoLastOperation(dm()));
    // Moving an insert removes one entry and adds another, yet a single Undo takes back both.
    EXPECT_EQ(Shape(true), before);
  }
}

TEST_F(ListPages, AnInsertPageIsChangedUnlessTheListNamesItsOnePage) {
  // Never put into list_: the answer depends on the element passed in and the InsertPages setting.
  const auto insert = Insert(3);
  struct Case {
    const char* pages;
    bool changed;
  } cases[] = {{"3", false}, {" 3 ", false}, {"7", true}, {"3,4", true}, {"3-4", true}, {"", true}, {"3-3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    // The list is read as pages, not compared as text: " 3 " and "3-3" both name page 3 alone.
    // "3,4" contains page 3 but names another too, and an empty list names none, so both count as
    // changed.
    Pages("InsertPages", c.pages);
    EXPECT_EQ(list_->IsInsertPageChanged(dm(), insert.get()), c.changed);
  }
}

}  // namespace
