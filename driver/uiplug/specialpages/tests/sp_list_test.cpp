// The special-pages list: selection kinds, moving inserts, deleting, one
// level of undo with what blocks it, the covers taken from the settings and
// the registry of lists.
#include <gtest/gtest.h>

#include "SPConstraintMgr.h"
#include "SPListViewDisplayInfo.h"
#include "constraints/CstResults.h"
#include "sp_fixture.h"

namespace {

using namespace Kvpf;
using sp_test::Cover;
using sp_test::Exception;
using sp_test::Insert;

using SpecialPagesList = sp_test::ListTest;

TEST_F(SpecialPagesList, SelectionKinds) {
  // Rows 0 to 4. Both covers carry the option "Both", which lets them be selected and edited as
  // one.
  Fill(Of(Cover(kSPFrontCover, "Both"), Insert(3), Insert(3), Exception(5, 6), Cover(kSPBackCover, "Both")));
  struct Case {
    std::initializer_list<size_t> rows;
    // The two covers together count as kSPFrontCover with a count of 2; the back cover alone keeps
    // its own kind. Different kinds together, or no row at all, give kSPSelectionMixed, which
    // cannot be edited.
    INT kind, count;
    bool editable;
  } cases[] = {
      {{}, kSPSelectionMixed, 0, false},
      {{0, 4}, kSPFrontCover, 2, true},
      {{4, 0}, kSPFrontCover, 2, true},  // rows in list order
      {{4}, kSPBackCover, 1, true},
      {{0, 1}, kSPSelectionMixed, 2, false},
      {{1, 2}, kSPInsert, 2, true},
      {{1, 3}, kSPSelectionMixed, 2, false},
      {{2, 3, 4}, kSPSelectionMixed, 3, false},
      {{3}, kSPException, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << c.count);
    Select(c.rows);
    // Starts at a value no case expects, so a call that failed to write the count would show, even
    // where 0 is expected.
    INT count = -1;
    EXPECT_EQ(list_->GetSelectionKind(count), c.kind);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(list_->CanEditSelection(), c.editable);
  }
  // Several inserts edited together.
  Select({1, 2});
  // Two inserts are selected, but no edit is in progress yet.
  EXPECT_FALSE(list_->IsEditingSeveralEntries());
  const DWORD edit = 4;
  list_->SetOperationInProgress(edit);
  EXPECT_TRUE(list_->IsEditingSeveralEntries());
  // The edit is still in progress; one selected row is enough to end the several-entries state.
  Select({1});
  EXPECT_FALSE(list_->IsEditingSeveralEntries());
}

TEST_F(SpecialPagesList, InsertsOfOnePageMoveAsABlock) {
  // The quantities 1, 2 and 3 tell the inserts of page 3 apart, so the shapes show their order
  // after a move.
  Fill(Of(Exception(1, 2), Insert(3, 1), Insert(3, 2), Insert(3, 3), Insert(4, 4)));
  Select({2, 3});
  EXPECT_TRUE(list_->CanMoveSelectionUp(dm()));
  EXPECT_FALSE(list_->CanMoveSelectionDown(dm())) << "the next insert is of another page";
  // The selected block changes places with the insert above it: I3x1 goes from row 1 to row 3, and
  // the selection moves along to rows 1 and 2.
  ASSERT_TRUE(list_->MoveSelectionUp());
  EXPECT_EQ(Shape(), (Shapes{"E1-2", "I3x2", "I3x3", "I3x1", "I4x4"}));
  EXPECT_EQ(Selected(), (std::vector<size_t>{1, 2}));
  EXPECT_TRUE(list_->IsChanged());
  EXPECT_FALSE(list_->CanMoveSelectionUp(dm())) << "an exception range stands before them";
  EXPECT_TRUE(list_->CanMoveSelectionDown(dm()));
  // The opposite move restores the first order, which the table below relies on.
  ASSERT_TRUE(list_->MoveSelectionDown());
  EXPECT_EQ(Shape(), (Shapes{"E1-2", "I3x1", "I3x2", "I3x3", "I4x4"}));

  // A block moves only past an insert of its own page. Rows 1 and 2 can go down past row 3, also
  // page 3, but not up past the exception range; row 3 can go up but not down past the insert of
  // page 4.
  struct Case {
    std::initializer_list<size_t> rows;
    bool up, down;
  } cases[] = {
      {{}, false, false},    {{0}, false, false},     // the first entry; an exception range
      {{4}, false, false},                            // the last entry
      {{1}, false, true},    {{1, 3}, false, false},  // the gap is an insert of the page, but the block reaches the 4
      {{1, 2}, false, true}, {{3}, true, false},
  };
  for (const Case& c : cases) {
    // An empty list has no first element to read, so 99 is printed in its place.
    SCOPED_TRACE(testing::Message() << c.rows.size() << " rows from " << (c.rows.size() ? *c.rows.begin() : 99));
    // The questions change nothing, so one set of entries serves every case.
    Select(c.rows);
    EXPECT_EQ(list_->CanMoveSelectionUp(dm()), c.up);
    EXPECT_EQ(list_->CanMoveSelectionDown(dm()), c.down);
  }
}

TEST_F(SpecialPagesList, DeletingSelectsTheRowThatFollows) {
  struct Case {
    const char* name;
    std::initializer_list<size_t> rows;
    // The focus decides which row is selected afterwards. Deleting row 2 with the focus on it
    // selects the entry that moved up into row 2; after rows 3 and 4 are gone, row 3 no longer
    // exists and the last one, 2, is taken. A focused row that stays is followed: row 4 becomes
    // row 2 when rows 0 and 3 go.
    INT focused;
    Shapes left;
    std::vector<size_t> selected;
  } cases[] = {
      {"the focused row in the middle", {2}, 2, {"F", "I3x1", "E5-6", "B"}, {2}},
      {"the focused row and the one after it", {1, 2}, 1, {"F", "E5-6", "B"}, {1}},
      {"the last rows", {3, 4}, 3, {"F", "I3x1", "I4x1"}, {2}},
      {"rows apart from the focus", {0, 3}, 4, {"I3x1", "I4x1", "B"}, {2}},
      {"every row", {0, 1, 2, 3, 4}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled anew for each case, since the one before deleted from it.
    Fill(Of(Cover(kSPFrontCover), Insert(3), Insert(4), Exception(5, 6), Cover(kSPBackCover, "BothDifferent")));
    Select(c.rows);
    list_->SetFocusedRow(c.focused);
    EXPECT_TRUE(list_->DeleteSelectedEntries(dm()));
    EXPECT_EQ(Shape(), c.left);
    EXPECT_EQ(Selected(), c.selected);
    // The undo copy holds all five entries, not just the deleted ones.
    EXPECT_EQ(list_->GetUndoCopy().size(), 5u);
  }
  // The last case deleted every row, so the list is empty here.
  EXPECT_FALSE(list_->DeleteSelectedEntries(dm())) << "an empty list";
  Fill(Of(Insert(3)));
  Select({});
  EXPECT_FALSE(list_->DeleteSelectedEntries(dm())) << "nothing selected";
}

TEST_F(SpecialPagesList, DeleteAllThenUndoRestoresEveryEntryOnce) {
  Fill(Of(Cover(kSPFrontCover), Insert(3), Exception(5, 6), Insert(7)));
  // Selected before the deletion, because Undo brings back the selection along with the entries.
  Select({1, 2});
  ASSERT_TRUE(list_->DeleteAllEntries(dm()));
  EXPECT_FALSE(list_->HasEntries());
  // The CoverOptions setting follows the list: None once the front cover is gone, and FrontOnly
  // again after Undo.
  std::string covers;
  dm()->GetValue("CoverOptions", covers);
  EXPECT_EQ(covers, "None");
  // The caller records the operation after each success.
  list_->SetLastOperation(kSPOpDeleteAll);
  ASSERT_TRUE(list_->CanUndoLastOperation(dm()));
  ASSERT_TRUE(list_->UndoLastOperation(dm()));
  list_->SetLastOperation(kSPOpUndo);
  EXPECT_EQ(Shape(), (Shapes{"F", "I3x1", "E5-6", "I7x1"}));
  EXPECT_EQ(Selected(), (std::vector<size_t>{1, 2}));
  dm()->GetValue("CoverOptions", covers);
  EXPECT_EQ(covers, "FrontOnly");
  // Undo uses up its copy, which leaves one level only: a second call returns false and changes
  // nothing.
  EXPECT_TRUE(list_->GetUndoCopy().empty());
  EXPECT_FALSE(list_->CanUndoLastOperation(dm()));
  EXPECT_FALSE(list_->UndoLastOperation(dm()));
  EXPECT_EQ(Shape(), (Shapes{"F", "I3x1", "E5-6", "I7x1"}));
}

TEST_F(SpecialPagesList, UndoOfAddedEntriesSelectsTheOneBeforeThem) {
  // The undo copy holds the list before the two inserts after page 4 came.
  Fill(Of(Insert(3), Exception(4, 4), Insert(9)));
  Select({});
  ASSERT_TRUE(list_->MoveSelectionUp());  // moves nothing, takes the snapshot
  // Put in directly instead of through AddInserts, so the snapshot stays the one just taken. They
  // go to rows 2 and 3, behind the exception range of page 4.
  list_->GetEntries().insert(list_->GetEntries().begin() + 2, Insert(4, 1));
  list_->GetEntries().insert(list_->GetEntries().begin() + 3, Insert(4, 2));
  list_->SetLastOperation(kSPOpInserts);
  ASSERT_TRUE(list_->UndoLastOperation(dm()));
  EXPECT_EQ(Shape(), (Shapes{"I3x1", "E4-4", "I9x1"}));
  // Undo removes rows 2 and 3; the row before the first of them is 1, the exception range.
  EXPECT_EQ(Selected(), (std::vector<size_t>{1}));
}

TEST_F(SpecialPagesList, UndoIsBlockedByTheAddButtonsAndTheManagersLists) {
  Fill(Of(Insert(3), Exception(5, 6, "DuplexLongEdge")));
  // The undo copy now holds an insert and an exception range printed on both sides by the long
  // edge; the button and the duplex choices below are checked against it.
  ASSERT_TRUE(list_->DeleteAllEntries(dm()));
  list_->SetLastOperation(kSPOpDeleteAll);
  CSPConstraintMgr& manager = CSPConstraintMgr::GetInstance();
  manager.ApplyWithAddDialogsOpen(dm());
  EXPECT_FALSE(list_->IsUndoBlocked(dm()));

  // A booklet takes no inserts: the Add Inserts button is dimmed.
  Set("PageLayout", "Booklet");
  // The constraint levels are worked out here, so each change of PageLayout is followed by this
  // call before a level or the undo state is read.
  dm()->RefreshConstrainedFeatures();
  EXPECT_EQ(dm()->GetFeatureConstraintLevel("OpenAddInserts"), kCstDimout);
  EXPECT_TRUE(list_->IsUndoBlocked(dm()));
  EXPECT_FALSE(list_->CanUndoLastOperation(dm()));
  Set("PageLayout", "None");
  dm()->RefreshConstrainedFeatures();
  EXPECT_FALSE(list_->IsUndoBlocked(dm()));

  // Without the duplex unit the exceptions dialog hides its 2-sided
  // choices; the rule sees the dialog as open only while the manager
  // gathers its lists, and the dialog's own setting is given back.
  Set("DuplexOption", "False");
  // The manager's lists are those of its last gathering; after DuplexOption changes they must be
  // gathered again before they are asked.
  manager.ApplyWithAddDialogsOpen(dm());
  EXPECT_EQ(manager.ExceptionDuplex(), (CSPConstraintMgr::OptionList{"DuplexLongEdge", "DuplexShortEdge"}));
  std::string open;
  dm()->GetValue("IsOpenAddExceptionsDialog", open);
  EXPECT_EQ(open, "False");
  // The list above contains DuplexLongEdge, the choice of the exception range in the undo copy.
  EXPECT_TRUE(list_->IsUndoBlocked(dm()));
  // Only the exceptions' own choice counts here: DuplexShortEdge is in the gathered list, Simplex
  // is not.
  EXPECT_TRUE(manager.IsEntryConstrained(dm(), Exception(1, 1, "DuplexShortEdge").get()));
  EXPECT_FALSE(manager.IsEntryConstrained(dm(), Exception(1, 1, "Simplex").get()));
  EXPECT_FALSE(manager.IsEntryConstrained(dm(), Insert(1).get())) << "inserts are judged by their paper";

  Set("DuplexOption", "True");
  manager.ApplyWithAddDialogsOpen(dm());
  EXPECT_TRUE(manager.ExceptionDuplex().empty());
  EXPECT_FALSE(list_->IsUndoBlocked(dm()));
}

TEST_F(SpecialPagesList, CoversFromTheSettings) {
  struct Case {
    const char* name;
    const char* option;
    std::function<std::vector<std::unique_ptr<CSPElement>>()> before;
    // A new front cover takes the place of inserts at page 0 that lead the list, so I0, I0, I2
    // becomes F, I2. An insert at page 0 already behind a front cover stays when that cover is
    // replaced, and a back cover alone leaves leading inserts in place.
    Shapes after;
    // False only for None on a list without covers: nothing to remove, so the list stays
    // unchanged.
    bool changed;
  } cases[] = {
      {"front cover on an empty list", "FrontOnly", [] { return Of(); }, {"F"}, true},
      {"front cover replaces the leading inserts",
       "FrontOnly",
       [] { return Of(Insert(0), Insert(0), Insert(2)); },
       {"F", "I2x1"},
       true},
      {"front cover replaces a back cover",
       "FrontOnly",
       [] { return Of(Insert(2), Cover(kSPBackCover, "BackOnly")); },
       {"F", "I2x1"},
       true},
      {"back cover replaces a front cover",
       "BackOnly",
       [] { return Of(Cover(kSPFrontCover), Insert(2)); },
       {"I2x1", "B"},
       true},
      {"back cover after leading inserts",
       "BackOnly",
       [] { return Of(Insert(0), Insert(2)); },
       {"I0x1", "I2x1", "B"},
       true},
      {"both covers replace a back cover",
       "Both",
       [] { return Of(Insert(0), Cover(kSPBackCover, "BackOnly")); },
       {"F", "B"},
       true},
      {"both covers replace a front cover",
       "BothDifferent",
       [] { return Of(Cover(kSPFrontCover), Insert(0), Exception(3, 3)); },
       {"F", "I0x1", "E3-3", "B"},
       true},
      {"no covers",
       "None",
       [] { return Of(Cover(kSPFrontCover, "Both"), Insert(2), Cover(kSPBackCover, "Both")); },
       {"I2x1"},
       true},
      {"no covers of a list without", "None", [] { return Of(Insert(2)); }, {"I2x1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.before());
    list_->SetChanged(false);
    Set("CoverOptions", c.option);
    // The result is kSPResultDone even when there was nothing to do; IsChanged tells the two
    // apart.
    EXPECT_EQ(list_->ApplyCoverSettings(dm()), kSPResultDone);
    EXPECT_EQ(Shape(), c.after);
    EXPECT_EQ(list_->IsChanged(), c.changed);
    // Each cover carries the whole option, so with Both the front and the back entry both say
    // Both, and replaced covers must not keep the old one.
    for (const auto& e : list_->GetEntries()) {
      if (e->GetKind() == kSPFrontCover || e->GetKind() == kSPBackCover) {
        EXPECT_EQ(e->GetCoverOption(), c.option);
      }
    }
  }
}

TEST_F(SpecialPagesList, CoversTakeTheirOwnSettingsAndAreNotAppliedTwice) {
  // With BothDifferent the back cover takes its paper from the settings ending in 2nd and its
  // printing from BackCoverPrintingOptions; the front cover uses the plain names.
  Set("CoverOptions", "BothDifferent");
  Set("SPPaperSize", "A3");
  Set("CoverPrintingOptions", "Printed");
  Set("SPPaperSize2nd", "SpecifySize");
  Set("SPCustomPageWidth2nd", "2000");
  Set("SPCustomPageLength2nd", "3000");
  Set("BackCoverPrintingOptions", "Back");
  Set("SPTray8Inserter2nd", "On");
  Fill(Of(Insert(4)));
  list_->ApplyCoverSettings(dm());
  ASSERT_EQ(Shape(), (Shapes{"F", "I4x1", "B"}));
  // Borrowed from the list, which owns the entries; read them before the covers are applied again.
  const CSPElement* front = list_->GetEntries().front().get();
  const CSPElement* back = list_->GetEntries().back().get();
  EXPECT_EQ(front->GetPaperSize(), "A3");
  EXPECT_EQ(front->GetCoverPrintingOption(), "Printed");
  EXPECT_EQ(back->GetPaperSize(), "SpecifySize");
  EXPECT_EQ(back->GetCustomWidth(), 2000);
  EXPECT_EQ(back->GetCustomLength(), 3000);
  EXPECT_EQ(back->GetCoverPrintingOption(), "Back");
  EXPECT_EQ(back->GetTray8Inserter(), "On");

  // The same settings again change nothing, and the undo copy still holds
  // the list before the covers.
  list_->SetChanged(false);
  list_->ApplyCoverSettings(dm());
  EXPECT_FALSE(list_->IsChanged());
  // One entry, the insert after page 4. A snapshot taken by the second call would hold three, with
  // both covers.
  EXPECT_EQ(list_->GetUndoCopy().size(), 1u);
  Set("CoverOptions", "FrontOnly");
  // The front cover replaces this insert in the first call. The second finds the cover in place
  // and must leave the list unmarked.
  Fill(Of(Insert(0)));
  list_->ApplyCoverSettings(dm());
  list_->SetChanged(false);
  list_->ApplyCoverSettings(dm());
  EXPECT_FALSE(list_->IsChanged());
  EXPECT_EQ(Shape(), (Shapes{"F"}));
}

TEST_F(SpecialPagesList, BothCoversAreSelectedTogether) {
  Set("CoverOptions", "Both");
  Fill(Of(Cover(kSPBackCover, "BackOnly")));
  list_->ApplyCoverSettings(dm());
  ASSERT_EQ(Shape(), (Shapes{"F", "B"}));
  // Selecting either cover of a Both pair extends the selection to the other, from the back as
  // well as from the front.
  Select({1});
  list_->PairBothCoverSelection();
  EXPECT_EQ(Selected(), (std::vector<size_t>{0, 1}));
  Select({0});
  list_->PairBothCoverSelection();
  EXPECT_EQ(Selected(), (std::vector<size_t>{0, 1}));
  // Covers on different paper are selected one by one.
  Fill(Of(Cover(kSPFrontCover, "BothDifferent"), Cover(kSPBackCover, "BothDifferent")));
  Select({1});
  list_->PairBothCoverSelection();
  EXPECT_EQ(Selected(), (std::vector<size_t>{1}));
}

TEST_F(SpecialPagesList, TheCoverSettingFollowsTheFirstEntry) {
  struct Case {
    const char* name;
    std::function<std::vector<std::unique_ptr<CSPElement>>()> entries;
    // Only the first entry is looked at: an insert ahead of a back cover gives None although there
    // is a cover, and a back cover counts only when it comes first. An empty list also gives None,
    // replacing the BackOnly of the case before.
    const char* expected;
  } cases[] = {
      {"an insert first", [] { return Of(Insert(0), Cover(kSPBackCover, "BackOnly")); }, "None"},
      {"a front cover first", [] { return Of(Cover(kSPFrontCover, "Both"), Cover(kSPBackCover, "Both")); }, "Both"},
      {"a back cover alone", [] { return Of(Cover(kSPBackCover, "BackOnly")); }, "BackOnly"},
      {"no entries", [] { return Of(); }, "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.entries());
    list_->SyncCoverOptions(dm());
    std::string value;
    dm()->GetValue("CoverOptions", value);
    EXPECT_EQ(value, c.expected);
  }
}

TEST_F(SpecialPagesList, LimitsOfInsertsAndExceptions) {
  // Inserts and exception ranges are counted separately: 499 entries in all, yet one more insert
  // fits, while the exceptions stand at their limit of 250.
  std::vector<std::unique_ptr<CSPElement>> entries;
  for (int i = 0; i < 249; ++i) entries.push_back(Insert(i + 1));
  for (int i = 0; i < 250; ++i) entries.push_back(Exception(300 + i, 300 + i));
  Fill(std::move(entries));
  EXPECT_TRUE(list_->CanAddInserts());
  EXPECT_FALSE(list_->CanAddExceptions());
  // Appended directly and out of page order, which does not matter to a limit that only counts:
  // this is the 250th insert.
  list_->GetEntries().push_back(Insert(260));
  EXPECT_FALSE(list_->CanAddInserts());
}

TEST_F(SpecialPagesList, TheRegistryKeepsOneListPerId) {
  CSPListRegistry_Singleton& registry = CSPListRegistry_Singleton::GetInstance();
  EXPECT_EQ(&registry, &CSPListRegistry_Singleton::GetInstance());
  EXPECT_EQ(registry.GetListViewDisplayInfo(0), list_);
  EXPECT_EQ(registry.GetListViewDisplayInfo(0), registry.GetListViewDisplayInfo(0));
  // Another id gives another list, so an entry added to this one does not appear in list_.
  CSP_ListViewDisplayInfo* favorites = registry.GetListViewDisplayInfo(1);
  EXPECT_NE(favorites, list_);
  favorites->GetEntries().push_back(Insert(3));
  EXPECT_FALSE(list_->HasEntries());
}

TEST_F(SpecialPagesList, ExceptionPagesAndTheTabNumber) {
  EXPECT_EQ(list_->GetExceptionPagesText(Exception(3, 7).get()), "3-7");
  EXPECT_EQ(list_->GetExceptionPagesText(Exception(4, 4).get()), "4");
  // An insert has a page but no exception range, so the text is empty.
  EXPECT_EQ(list_->GetExceptionPagesText(Insert(4).get()), "");
  EXPECT_EQ(list_->GetNumberInSequence(), 1);
  Set("NumberInSequence", "5");
  // Returns whether the number changed: true for the step from 1 to 5, false when the same setting
  // is read again.
  EXPECT_TRUE(list_->RefreshNumberInSequence(dm()));
  EXPECT_FALSE(list_->RefreshNumberInSequence(dm()));
  EXPECT_EQ(list_->GetNumberInSequence(), 5);
}

}  // namespace
