// The add dialogs of covers, inserts and exception pages on the sample's
// templates: what they load from the list when they open, the title of an
// edit, the open flags, what OK stores, and a refused page list that keeps
// the dialog open with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SPDialogs.h"
#include "resource.h"
#include "sp_dialogs_fixture.h"

namespace {

using namespace Kvpf;
using namespace sp_dialogs_test;

// Adds to the dialog fixture a reading of the settings while a dialog is up. The tests fill the
// list, set the operation in progress, open a dialog by its layout name and compare what opening
// wrote into the features with what the entries hold.
class AddDialogs : public SPDialogsTest {
 protected:
  // The values of `features` while the dialog is open, then Cancel.
  std::vector<std::string> Opened(const char* dialog, const std::vector<std::string>& features) {
    std::vector<std::string> values;
    // The reading step stands ahead of Cancel in the queue, so the values are those of the open
    // dialog. They come back in the order of the features asked for, which the expected lists
    // follow.
    Run(dialog, {ui::Call([&](HWND) {
                   for (const auto& f : features) values.push_back(Value(f));
                 }),
                 ui::Click(IDCANCEL)});
    return values;
  }
};

TEST_F(AddDialogs, TheCoversDialogLoadsTheCoversOfTheList) {
  struct Case {
    const char* what;
    bool front, back;
    // Given to both covers of a case, the back one too, so the covers of one case agree on their
    // option.
    const char* frontOption;
    // What CoverOptions holds before the dialog opens. In the third case FrontOnly becomes Both
    // because the covers say Both; in the fourth BackOnly stays although the covers say FrontOnly.
    const char* startOption;
    // CoverOptions, SPPaperSize, SPPaperColor, SPPaperSize2nd, SPPaperColor2nd, BackCoverPrintingOptions
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"only a back cover: its paper goes to the back set",
       false,
       true,
       "BackOnly",
       "None",
       {"BackOnly", "A4", "White", "A3", "Pink", "Both"}},
      {"only a front cover",
       true,
       false,
       "FrontOnly",
       "None",
       {"FrontOnly", "Letter", "Yellow", "A4", "White", "Blank"}},
      {"both covers of option Both",
       true,
       true,
       "Both",
       "FrontOnly",
       {"Both", "Letter", "Yellow", "A3", "Pink", "Both"}},
      {"both covers of another option leave the covers as they were",
       true,
       true,
       "FrontOnly",
       "BackOnly",
       {"BackOnly", "Letter", "Yellow", "A3", "Pink", "Both"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List()->ResetList();
    // Both paper sets start as A4 and White, which no cover here uses, so a loaded value can be
    // told from one left alone: with only a front cover the second set is still A4 and White.
    for (const char* f : {"SPPaperSize", "SPPaperSize2nd"}) Set(f, "A4");
    for (const char* f : {"SPPaperColor", "SPPaperColor2nd"}) Set(f, "White");
    // A front cover alone leaves this Blank although it is itself Printed; the Both expected in
    // the other cases comes from the back cover.
    Set("BackCoverPrintingOptions", "Blank");
    Set("CoverOptions", c.startOption);
    std::vector<std::unique_ptr<CSPElement>> entries;
    if (c.front) entries.push_back(Cover(kSPFrontCover, c.frontOption, {"Letter", "Yellow"}, "Printed"));
    entries.push_back(Insert(2));
    if (c.back) entries.push_back(Cover(kSPBackCover, c.frontOption, {"A3", "Pink"}, "Both"));
    Hold(std::move(entries));
    EXPECT_EQ(Opened("DLG_D035_AddCovers", {"CoverOptions", "SPPaperSize", "SPPaperColor", "SPPaperSize2nd",
                                            "SPPaperColor2nd", "BackCoverPrintingOptions"}),
              c.expected);
  }
}

TEST_F(AddDialogs, TheInsertsDialogLoadsTheSelectedInserts) {
  struct Case {
    const char* what;
    // Paper of the insert on page 7, compared with that of page 3. Where they differ, the No
    // Change feature of that property is On: A3 against A4 sets it for the size, Blue against
    // White for the colour.
    Paper second;
    const char* secondInserter;
    // The insert on page 3 has 2 copies, so a 2 here is loaded as it stands, while 5 makes the two
    // disagree and the dialog shows 1.
    INT secondQuantity;
    // InsertPages, InsertOptions, SPPaperSize, SPPaperSizeNoChange, SPPaperColorNoChange, Units,
    // SPTray8Inserter, InsertQuantity
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"equal paper", {}, "On", 2, {"3, 7", "After", "A4", "Off", "Off", "Millimeter", "On", "2"}},
      {"different sizes: No Change and the user's default size (letter in the U.S.)",
       {"A3"},
       "On",
       2,
       {"3, 7", "After", "Letter", "On", "Off", "Millimeter", "On", "2"}},
      {"the same custom size in other units",
       {"SpecifySize", "White", "Plain", "Inches", 2000, 2800},
       "On",
       2,
       {"3, 7", "After", "SpecifySize", "Off", "Off", "Inches", "On", "2"}},
      {"only one with the inserter, quantities mixed",
       {"A4", "Blue"},
       "Off",
       5,
       {"3, 7", "After", "A4", "Off", "On", "Millimeter", "Off", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List()->ResetList();
    // Start values other than the A4 and On expected for equal paper, so those two must have come
    // from the selected entries.
    Set("SPPaperSize", "Letter");
    Set("SPTray8Inserter", "Off");
    // A custom second paper gets a first one of the same 2000 by 2800 but in millimetres, so only
    // the units differ: the size still counts as equal, and the units shown are the Inches of the
    // second. Comparing with a std::string compares the text, not the pointers.
    Paper first = c.second.size == std::string("SpecifySize")
                      ? Paper{"SpecifySize", "White", "Plain", "Millimeter", 2000, 2800}
                      : Paper{};
    std::vector<std::unique_ptr<CSPElement>> entries;
    entries.push_back(Insert(3, first, 2, "On"));
    // Not selected, so its page 5 must not appear among the pages shown.
    entries.push_back(Insert(5));
    entries.push_back(Insert(7, c.second, c.secondQuantity, c.secondInserter));
    Hold(std::move(entries), {0, 2});
    List()->SetOperationInProgress(kSPOpEdit);
    EXPECT_EQ(Opened("DLG_D036_AddInserts", {"InsertPages", "InsertOptions", "SPPaperSize", "SPPaperSizeNoChange",
                                             "SPPaperColorNoChange", "Units", "SPTray8Inserter", "InsertQuantity"}),
              c.expected);
  }
}

// Nothing is loaded when the first selected entry is of another kind, and
// adding without a selection gives the dialog its defaults.
TEST_F(AddDialogs, AnInsertsDialogOverACoverOrWithoutSelectionLoadsNoEntry) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Cover(kSPFrontCover, "FrontOnly", {"A3"}));
  entries.push_back(Insert(4, {"Letter"}));
  Hold(std::move(entries), {0, 1});
  List()->SetOperationInProgress(kSPOpEdit);
  // Neither this 9 nor Legal matches an entry, as those have page 4 and the sizes A3 and Letter.
  // That both survive shows nothing was taken from the selection.
  ASSERT_EQ(model_->Data().SetValueW("InsertPages", u"9"), S_OK);
  Set("SPPaperSize", "Legal");
  EXPECT_EQ(Opened("DLG_D036_AddInserts", {"InsertPages", "SPPaperSize"}), (std::vector<std::string>{"9", "Legal"}));

  List()->ResetList();
  List()->SetOperationInProgress(kSPOpInserts);
  // Values that differ from the defaults expected below, so opening must write Off, White and
  // Plain over them.
  Set("SPPaperSizeNoChange", "On");
  Set("SPPaperColor", "Blue");
  Set("SPPaperType", "Thick");
  Set("PaperSize", "A3");
  EXPECT_EQ(Opened("DLG_D036_AddInserts", {"SPPaperSizeNoChange", "SPPaperColor", "SPPaperType", "PaperSize"}),
            (std::vector<std::string>{"Off", "White", "Plain", "A3"}))
      << "the insert's paper to its defaults, the job's paper as it was";
}

TEST_F(AddDialogs, TheExceptionsDialogTakesTheRangesPaperAndItsPagesOnlyInAnEdit) {
  struct Case {
    DWORD operation;
    std::vector<size_t> selected;
    // ExceptionPages, SPPaperSize, ExceptionDuplex, ExceptionDuplexNoChange
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {kSPOpExceptions, {0}, {"", "A3", "Simplex", "Off"}},
      {kSPOpEdit, {0}, {"2-4", "A3", "Simplex", "Off"}},
      {kSPOpEdit, {0, 1}, {"2-4, 9", "A3", "None", "On"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.front());
    List()->ResetList();
    // A page list left from before, so that a dialog which did not touch the field would be caught
    // showing 12.
    ASSERT_EQ(model_->Data().SetValueW("ExceptionPages", u"12"), S_OK);
    std::vector<std::unique_ptr<CSPElement>> entries;
    // Both ranges have A3 but differ in duplex, so with both selected the size is shown as it is,
    // while the duplex becomes None with its No Change On. The range 9 to 9 is written as a single
    // page in "2-4, 9".
    entries.push_back(Exception(2, 4, {"A3"}, "Simplex"));
    entries.push_back(Exception(9, 9, {"A3"}, "DuplexLongEdge"));
    Hold(std::move(entries), c.selected);
    List()->SetOperationInProgress(c.operation);
    EXPECT_EQ(Opened("DLG_D037_AddExceptions",
                     {"ExceptionPages", "SPPaperSize", "ExceptionDuplex", "ExceptionDuplexNoChange"}),
              c.expected);
  }
}

// Each dialog's flag is "True" while it is open, before its controls are
// made, and "False" once Cancel ended it; an edit shows the edit's title.
TEST_F(AddDialogs, EachDialogIsOpenWhileShownAndTitledByWhatItDoes) {
  struct Case {
    const char* dialog;
    const char* flag;
    DWORD operation;
    std::u16string title;
  };
  const Case cases[] = {
      {"DLG_D035_AddCovers", "IsOpenAddCoversDialog", kSPOpCovers, u"Add Covers"},
      {"DLG_D035_AddCovers", "IsOpenAddCoversDialog", kSPOpEdit, u"Edit Covers"},
      {"DLG_D036_AddInserts", "IsOpenAddInsertsDialog", kSPOpInserts, u"Add Inserts"},
      {"DLG_D036_AddInserts", "IsOpenAddInsertsDialog", kSPOpEdit, u"Edit Inserts"},
      {"DLG_D037_AddExceptions", "IsOpenAddExceptionsDialog", kSPOpExceptions, u"Add Exception Pages"},
      {"DLG_D037_AddExceptions", "IsOpenAddExceptionsDialog", kSPOpEdit, u"Edit Exception Pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog + std::string(" ") + std::to_string(c.operation));
    List()->ResetList();
    List()->SetOperationInProgress(c.operation);
    // Starts empty, so the check for "True" fails if the step that reads the flag did not run.
    std::string open;
    std::u16string caption;
    EXPECT_EQ(Run(c.dialog, {ui::Call([&](HWND window) {
                               open = Value(c.flag);
                               caption = Caption(window);
                             }),
                             ui::Click(IDCANCEL)}),
              IDCANCEL);
    EXPECT_EQ(open, "True");
    EXPECT_EQ(caption, c.title);
    EXPECT_EQ(Value(c.flag), "False");
  }
}

TEST_F(AddDialogs, OKOfTheCoversDialogStoresTheCoversAndTellsTheParent) {
  List()->SetOperationInProgress(kSPOpCovers);
  const std::vector<BYTE> before = Stored();
  EXPECT_EQ(Run("DLG_D035_AddCovers", {ui::SelectText(IDC_SPCOVERS_OPTIONS, u"Front Cover"), ui::Click(IDOK)}), IDOK);
  // An assertion rather than an expectation, because front() on an empty list would be undefined.
  ASSERT_EQ(List()->GetEntries().size(), 1u);
  EXPECT_EQ(List()->GetEntries().front()->GetKind(), kSPFrontCover);
  EXPECT_NE(Stored(), before);
  EXPECT_EQ(List()->GetLastOperation(), static_cast<DWORD>(kSPOpNone)) << "the opener records it";
  EXPECT_EQ(Value("IsOpenAddCoversDialog"), "False");
}

TEST_F(AddDialogs, OKOfTheInsertsDialogAddsTheInsertsAndStoresTheList) {
  List()->SetOperationInProgress(kSPOpInserts);
  // One typed range gives one entry for each page: 3-5 becomes inserts on 3, 4 and 5.
  EXPECT_EQ(Run("DLG_D036_AddInserts", {ui::SetText(IDC_SPINSERTS_PAGES, u"3-5"), ui::Click(IDOK)}), IDOK);
  std::vector<INT> pages;
  for (const auto& e : List()->GetEntries()) pages.push_back(e->GetInsertPage());
  EXPECT_EQ(pages, (std::vector<INT>{3, 4, 5}));
  EXPECT_FALSE(Stored().empty());
  EXPECT_EQ(Value("IsOpenAddInsertsDialog"), "False");
}

// More inserts than the list holds: the message names the pages, nothing is
// stored, and the dialog stays open with its flag until Cancel.
TEST_F(AddDialogs, ARefusedPageListIsToldAndKeepsTheDialogOpen) {
  struct Case {
    const char* dialog;
    int pagesBox;
    const char* flag;
    std::u16string text;
    bool exceptions;
  };
  const Case cases[] = {
      {"DLG_D036_AddInserts", IDC_SPINSERTS_PAGES, "IsOpenAddInsertsDialog", u"Set Pages before closing this dialog.",
       false},
      {"DLG_D037_AddExceptions", IDC_SPEXCEPTIONS_PAGES, "IsOpenAddExceptionsDialog",
       u"Set Pages before closing this dialog.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    List()->ResetList();
    List()->SetOperationInProgress(c.exceptions ? kSPOpExceptions : kSPOpInserts);
    // Ranges on other paper apart from each other, which the new one can
    // join to none.
    std::vector<std::unique_ptr<CSPElement>> entries;
    // Fills the list with 250 entries. Inserts take the pages 1 to 250; exceptions take the single
    // even pages 2 to 500, so a free page lies between neighbours, and 1001 is next to none of
    // them.
    for (INT page = 1; page <= 250; ++page)
      entries.push_back(c.exceptions ? Exception(2 * page, 2 * page, {"A3"}) : Insert(page));
    Hold(std::move(entries));
    // Taken after Hold, which fills the list but does not store it, so this is the value the
    // refused OK must leave byte for byte.
    const std::vector<BYTE> before = Stored();
    std::string openAfterRefusal;
    // The order matters: OK brings up the message, Answer closes it, and the flag is read after
    // that but ahead of Cancel. The IDCANCEL returned shows that OK did not end the dialog.
    EXPECT_EQ(Run(c.dialog, {ui::SetText(c.pagesBox, u"1001"), ui::Click(IDOK), ui::Answer(IDOK),
                             ui::Call([&](HWND) { openAfterRefusal = Value(c.flag); }), ui::Click(IDCANCEL)}),
              IDCANCEL);
    EXPECT_EQ(openAfterRefusal, "True");
    EXPECT_EQ(Value(c.flag), "False");
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(List()->GetEntries().size(), 250u);
    bool told = false;
    for (const auto& w : ui::Shown())
      if (w.caption == u"Setting Required" && w.text == c.text) told = true;
    EXPECT_TRUE(told);
  }
}

TEST_F(AddDialogs, TheDialogsLookAsTheirGoldenPictures) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Cover(kSPFrontCover, "BothDifferent", {"A4", "Blue", "Thick"}, "Printed"));
  entries.push_back(Insert(3, {"A4", "Yellow"}));
  entries.push_back(Exception(5, 6, {"A3"}, "Simplex"));
  entries.push_back(Cover(kSPBackCover, "BothDifferent", {"A4", "Pink"}, "Blank"));
  // Selects the insert and the exception range. The three dialogs share this one list, so the
  // selection is changed between the runs instead of the entries being rebuilt.
  Hold(std::move(entries), {1, 2});
  List()->SetOperationInProgress(kSPOpEdit);
  Run("DLG_D035_AddCovers", {Picture("sp_add_covers.png"), ui::Click(IDCANCEL)});
  // Leaves the insert as the one selected entry for the inserts dialog; the lines after the next
  // run move the selection on to the exception range.
  List()->GetEntries()[2]->SetState(0);
  Run("DLG_D036_AddInserts", {Picture("sp_add_inserts.png"), ui::Click(IDCANCEL)});
  List()->GetEntries()[1]->SetState(0);
  List()->GetEntries()[2]->SetState(kSPStateSelected);
  Run("DLG_D037_AddExceptions", {Picture("sp_add_exceptions.png"), ui::Click(IDCANCEL)});
}

}  // namespace
