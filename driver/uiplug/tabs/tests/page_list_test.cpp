// The Special Pages tab on the layer's common property sheet, walked as a
// user would: the list of covers, inserts and exception pages with its
// selection, tab stop and row tool tips, the buttons that edit, delete,
// move and undo with their focus hand-overs, the limits of the add buttons
// and pictures, and the stored list with the code of each operation.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DspNamed.h"
#include "MainTabsRes.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "resource.h"
#include "sheet_run.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

CSP_ListViewDisplayInfo* List() { return CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0); }

std::unique_ptr<CSPElement> Cover(INT kind, const char* option = "Both") {
  return std::make_unique<CSP_CoverElement>(option, "A4", "White", "Plain", "Blank", "Off", "Millimeter", 0, 0, kind,
                                            0);
}
std::unique_ptr<CSPElement> Insert(INT page, const char* size = "A4") {
  return std::make_unique<CSP_InsertElement>("After", size, "White", "Plain", "Off", "Millimeter", 1, page, 0, 0, 0);
}
std::unique_ptr<CSPElement> Exception(INT first, INT last) {
  auto e = std::make_unique<CSP_ExceptionElement>("A3", "White", "Plain", "Millimeter", 0, 0, kSPException, 0);
  e->SetStartPage(first);
  e->SetEndPage(last);
  e->SetExceptionDuplex("None");
  return e;
}

class PageList : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override {
    ui::Reset();
    List()->ResetList();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    List()->ResetList();
    model_.reset();
    ui::Reset();
  }
  // The entries stored as the settings hold them, once the sheet has
  // opened its settings; the tab reads them when it becomes active.
  void Store(std::vector<std::unique_ptr<CSPElement>> entries) {
    List()->BuildCodeMaps(&model_->Data());
    List()->GetEntries() = std::move(entries);
    DWORD size = 0;
    const BYTE* value = List()->SerializeSummary(size);
    std::vector<BYTE> bytes(value, value + size);
    ASSERT_EQ(model_->Data().SetFeatureValue("SpecialPagesSummary", bytes.data(), size), S_OK);
    model_->Data().after_apply = [this, bytes] {
      model_->Data().SetFeatureValue("SpecialPagesSummary", bytes.data(), static_cast<DWORD>(bytes.size()));
    };
    List()->ResetList();
  }
  std::vector<BYTE> Stored() {
    DWORD size = 0;
    model_->Data().GetFeatureValue("SpecialPagesSummary", nullptr, &size);
    std::vector<BYTE> bytes(size);
    if (size) model_->Data().GetFeatureValue("SpecialPagesSummary", bytes.data(), &size);
    return bytes;
  }
  using Script = std::function<std::vector<ui::Step>(HWND sheet)>;
  // Shows the tab and runs the steps the script makes once the tab is up
  // (so that they may aim at its rows), then Cancel.
  void Show(Script script) {
    display_test::SheetRun<CTabSepcialPage> run;
    run.data = &model_->Data();
    run.names = {"TAB_T010_SpecialPages"};
    ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([script](HWND sheet) {
                 std::vector<ui::Step> steps = script(sheet);
                 steps.push_back(ui::Click(IDCANCEL));
                 ui::Queue(std::move(steps));
               })});
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabSepcialPage>::Ui, reinterpret_cast<LPARAM>(&run),
                           &result);
  }
  void Show(std::vector<ui::Step> steps) {
    Show([steps](HWND) { return steps; });
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  static HWND Item(HWND sheet, int id) { return GetDlgItem(Page(sheet), id); }
  static bool Enabled(HWND sheet, int id) { return IsWindowEnabled(Item(sheet, id)) != FALSE; }
  static int Rows(HWND sheet) {
    return static_cast<int>(SendMessageW(Item(sheet, IDC_T010_LIST), LVM_GETITEMCOUNT, 0, 0));
  }
  static std::vector<int> SelectedRows(HWND sheet) {
    std::vector<int> rows;
    for (int row = 0; row < Rows(sheet); ++row)
      if (SendMessageW(Item(sheet, IDC_T010_LIST), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED))
        rows.push_back(row);
    return rows;
  }
  static std::u16string Cell(HWND sheet, int row, int column) {
    WCHAR text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 255;
    SendMessageW(Item(sheet, IDC_T010_LIST), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // The screen point over a row of the list.
  static POINT RowPoint(HWND sheet, int row) {
    HWND view = Item(sheet, IDC_T010_LIST);
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    POINT point{rect.left + 20, (rect.top + rect.bottom) / 2};
    ClientToScreen(view, &point);
    return point;
  }
  // The user's selection of rows in the list view, told to the page as
  // the list view tells a click (the layer's list view selects one row per
  // click, so a selection of several is set first).
  static void ClickRow(std::vector<ui::Step>& steps, HWND /*sheet*/, int row, bool add) {
    steps.push_back(ui::Call([row, add](HWND sheet) {
      HWND view = Item(sheet, IDC_T010_LIST);
      for (int r = 0; r < Rows(sheet); ++r) {
        if (add && r != row) continue;
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | (r == row ? LVIS_FOCUSED : 0);
        item.state = r == row ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
        SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
      }
      Notify(sheet, NM_CLICK, row);
    }));
  }
  static void Notify(HWND sheet, UINT code, int row) {
    HWND view = Item(sheet, IDC_T010_LIST);
    NMITEMACTIVATE nm{};
    nm.hdr.hwndFrom = view;
    nm.hdr.idFrom = IDC_T010_LIST;
    nm.hdr.code = code;
    nm.iItem = row;
    SendMessageW(Page(sheet), WM_NOTIFY, IDC_T010_LIST, reinterpret_cast<LPARAM>(&nm));
  }
  std::unique_ptr<Model> model_;
};

TEST_F(PageList, AnEmptyListHasNoRowsNoTabStopAndItsButtonsDimmed) {
  bool tabStop = true;
  std::vector<int> enabled;
  Show({ui::Call([&](HWND sheet) {
          EXPECT_EQ(Rows(sheet), 0);
          tabStop = (GetWindowLongW(Item(sheet, IDC_T010_LIST), GWL_STYLE) & WS_TABSTOP) != 0;
          for (int id : {IDC_T010_EDIT, IDC_T010_DELETE, IDC_T010_DELETE_ALL, IDC_T010_UP, IDC_T010_DOWN,
                         IDC_T010_UNDO})
            if (Enabled(sheet, id)) enabled.push_back(id);
          EXPECT_TRUE(Enabled(sheet, IDC_T010_ADD_INSERTS));
          SetFocus(Item(sheet, IDC_T010_LIST));
        }),
        ui::Key(VK_DOWN), ui::Call([&](HWND sheet) { EXPECT_EQ(Rows(sheet), 0); })});
  EXPECT_FALSE(tabStop);
  EXPECT_TRUE(enabled.empty()) << enabled.front();
}

// The list opens with its first entry selected; a click beside the rows
// leaves none selected, and the first row then has the focus unselected.
TEST_F(PageList, RowsWithoutASelectionFocusTheFirstRowUnselected) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Insert(2));
  entries.push_back(Exception(4, 6));
  Store(std::move(entries));
  std::vector<int> opened;
  Show([&](HWND sheet) {
    opened = SelectedRows(sheet);
    return std::vector<ui::Step>{ui::Call([](HWND sheet) {
                                   HWND view = Item(sheet, IDC_T010_LIST);
                                   LVITEMW none{};
                                   none.stateMask = LVIS_SELECTED;
                                   SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(&none));
                                   Notify(sheet, NM_CLICK, -1);
                                 }),
                                 ui::Call([&](HWND sheet) {
                                   ASSERT_EQ(Rows(sheet), 2);
                                   HWND view = Item(sheet, IDC_T010_LIST);
                                   EXPECT_EQ(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED),
                                             0);
                                   EXPECT_TRUE(SelectedRows(sheet).empty());
                                   EXPECT_NE(GetWindowLongW(view, GWL_STYLE) & WS_TABSTOP, 0);
                                   EXPECT_EQ(pal::ToUtf8(Cell(sheet, 1, 0)), "4-6");
                                   EXPECT_FALSE(Enabled(sheet, IDC_T010_EDIT)) << "nothing selected";
                                   EXPECT_FALSE(Enabled(sheet, IDC_T010_DELETE));
                                   EXPECT_TRUE(Enabled(sheet, IDC_T010_DELETE_ALL));
                                 })};
  });
  EXPECT_EQ(opened, std::vector<int>{0});
}

// The front and the back cover of one "Both" choice are selected together.
TEST_F(PageList, CoversOfOneChoiceAreSelectedTogether) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Cover(kSPFrontCover));
  entries.push_back(Insert(3));
  entries.push_back(Cover(kSPBackCover));
  Store(std::move(entries));
  std::vector<int> selected;
  Show([&](HWND sheet) {
    std::vector<ui::Step> steps;
    ClickRow(steps, sheet, 1, false);
    ClickRow(steps, sheet, 2, false);
    steps.push_back(ui::Call([&](HWND sheet) {
      selected = SelectedRows(sheet);
      EXPECT_TRUE(Enabled(sheet, IDC_T010_EDIT)) << "covers edit together";
    }));
    return steps;
  });
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
}

// Two inserts after one page move up past the third; at the top the up
// button is dimmed and hands the focus to the down button. Each move is
// stored with the move's code.
TEST_F(PageList, SelectedInsertsMoveUpAndTheFocusMovesOnAtTheTop) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Insert(2, "A4"));
  entries.push_back(Insert(2, "A3"));
  entries.push_back(Insert(2, "Letter"));
  Store(std::move(entries));
  const std::vector<BYTE> before = Stored();
  std::vector<std::u16string> papers;
  bool upEnabled = true;
  HWND focus = nullptr, down = nullptr;
  DWORD code = 0;
  Show([&](HWND sheet) {
    std::vector<ui::Step> steps;
    ClickRow(steps, sheet, 1, false);
    ClickRow(steps, sheet, 2, true);
    steps.push_back(ui::Call([&](HWND sheet) {
      EXPECT_EQ(SelectedRows(sheet), (std::vector<int>{1, 2}));
      EXPECT_TRUE(Enabled(sheet, IDC_T010_UP));
      EXPECT_FALSE(Enabled(sheet, IDC_T010_DOWN)) << "already at the end";
    }));
    steps.push_back(ui::ClickOn(IDC_T010_UP, ui::Button::Left));
    steps.push_back(ui::Call([&](HWND sheet) {
      for (int row = 0; row < Rows(sheet); ++row) papers.push_back(Cell(sheet, row, 2));
      upEnabled = Enabled(sheet, IDC_T010_UP);
      focus = GetFocus();
      down = Item(sheet, IDC_T010_DOWN);
      code = List()->GetLastOperation();
    }));
    return steps;
  });
  ASSERT_EQ(papers.size(), 3u);
  EXPECT_NE(papers[0].find(u"A3"), std::u16string::npos) << pal::ToUtf8(papers[0]);
  EXPECT_NE(papers[1].find(u"Letter"), std::u16string::npos) << pal::ToUtf8(papers[1]);
  EXPECT_NE(papers[2].find(u"A4"), std::u16string::npos) << pal::ToUtf8(papers[2]);
  EXPECT_FALSE(upEnabled);
  EXPECT_EQ(focus, down);
  EXPECT_EQ(code, static_cast<DWORD>(kSPOpMove));
  EXPECT_NE(Stored(), before);
}

// Deleting the last entry, or deleting all, hands the focus to Undo; the
// undo brings the entries back and hands the focus to Help once. Each step
// is stored with its code.
TEST_F(PageList, DeleteThenUndoHandTheFocusOn) {
  const struct {
    const char* name;
    int button;
    int entries;
    DWORD code;
  } cases[] = {
      {"delete of the last entry", IDC_T010_DELETE, 1, kSPOpDelete},
      {"delete all", IDC_T010_DELETE_ALL, 2, kSPOpDeleteAll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    std::vector<std::unique_ptr<CSPElement>> entries;
    entries.push_back(Exception(5, 5));
    if (c.entries > 1) entries.push_back(Insert(7));
    Store(std::move(entries));
    const std::vector<BYTE> before = Stored();
    HWND afterDelete = nullptr, undo = nullptr, afterUndo = nullptr, help = nullptr;
    DWORD deleteCode = 0, undoCode = 0;
    int rowsAfterUndo = -1;
    std::vector<BYTE> deleted;
    Show([&](HWND sheet) {
      std::vector<ui::Step> steps;
      ClickRow(steps, sheet, 0, false);
      steps.push_back(ui::Click(c.button));
      steps.push_back(ui::Answer(IDYES));
      steps.push_back(ui::Call([&](HWND sheet) {
        EXPECT_EQ(Rows(sheet), 0);
        afterDelete = GetFocus();
        undo = Item(sheet, IDC_T010_UNDO);
        deleteCode = List()->GetLastOperation();
        deleted = Stored();
      }));
      steps.push_back(ui::Click(IDC_T010_UNDO));
      steps.push_back(ui::Call([&](HWND sheet) {
        rowsAfterUndo = Rows(sheet);
        afterUndo = GetFocus();
        help = Item(sheet, IDC_T010_HELP);
        undoCode = List()->GetLastOperation();
      }));
      return steps;
    });
    EXPECT_EQ(deleteCode, c.code);
    EXPECT_EQ(undoCode, static_cast<DWORD>(kSPOpUndo));
    EXPECT_EQ(rowsAfterUndo, c.entries);
    EXPECT_EQ(afterDelete, undo);
    EXPECT_EQ(afterUndo, help);
    EXPECT_NE(deleted, before);
    EXPECT_EQ(Stored(), before) << "the undo is stored too";
  }
}

// Add Covers confirmed after an undo: the opener records the covers only
// when the list changed; unchanged, the undo stays done, Undo stays dimmed
// and the entries stay (an undo of nothing would empty the list).
TEST_F(PageList, AddCoversConfirmedRecordsItsCodeOnlyWhenTheListChanged) {
  const struct {
    const char* name;
    const char16_t* coverOption;  // chosen in the dialog, or none
    DWORD code;
    bool undo;
    int rows;
  } cases[] = {
      {"no covers kept", nullptr, kSPOpUndo, false, 2},
      {"a front cover added", u"Front Cover", kSPOpCovers, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    std::vector<std::unique_ptr<CSPElement>> entries;
    entries.push_back(Exception(5, 5));
    entries.push_back(Insert(7));
    Store(std::move(entries));
    const std::vector<BYTE> before = Stored();
    DWORD code = 0;
    bool undoEnabled = !c.undo;
    int rows = -1;
    Show([&](HWND sheet) {
      std::vector<ui::Step> steps;
      ClickRow(steps, sheet, 0, false);
      steps.push_back(ui::Click(IDC_T010_DELETE));
      steps.push_back(ui::Answer(IDYES));
      steps.push_back(ui::Click(IDC_T010_UNDO));
      steps.push_back(ui::Click(IDC_T010_ADD_COVERS));
      if (c.coverOption) steps.push_back(ui::SelectText(IDC_SPCOVERS_OPTIONS, c.coverOption));
      steps.push_back(ui::Click(IDOK));
      steps.push_back(ui::Call([&](HWND sheet) {
        code = List()->GetLastOperation();
        undoEnabled = Enabled(sheet, IDC_T010_UNDO);
        rows = Rows(sheet);
      }));
      return steps;
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(undoEnabled, c.undo);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(Stored() == before, !c.undo);
  }
}

// Each add dialog opened from its button shows the job's own paper beside
// the special page's, for reference: the paper size, or the output paper
// when the job is fitted to one, and the paper type.
TEST_F(PageList, EachAddDialogShowsTheJobsPaperForReference) {
  const struct {
    const char* name;
    const char* fit;
    const char16_t* shown;
  } papers[] = {
      {"the document's paper", "Off", u"Paper Size: A3\r\nPaper Type: Thick\r\n"},
      {"fitted to an output paper", "On", u"Output Paper Size: A5\r\nPaper Type: Thick\r\n"},
  };
  const struct {
    int button;
    int box;
  } dialogs[] = {
      {IDC_T010_ADD_COVERS, IDC_SPCOVERS_JOB_SUMMARY},
      {IDC_T010_ADD_INSERTS, IDC_SPINSERTS_JOB_SUMMARY},
      {IDC_T010_ADD_EXCEPTIONS, IDC_SPEXCEPTIONS_JOB_SUMMARY},
  };
  for (const auto& p : papers) {
    SCOPED_TRACE(p.name);
    ui::Reset();
    model_->Set("PaperSize", "A3");
    model_->Set("PaperType", "Thick");
    model_->Set("FitToNewPage", p.fit);
    model_->Set("OutputPaperSize", "A5");
    std::vector<std::u16string> shown;
    Show([&](HWND) {
      std::vector<ui::Step> steps;
      for (const auto& d : dialogs) {
        steps.push_back(ui::Click(d.button));
        steps.push_back(ui::Call([&shown, box = d.box](HWND dialog) {
          WCHAR text[256] = {};
          GetDlgItemTextW(dialog, box, text, 256);
          shown.push_back(text);
        }));
        steps.push_back(ui::Click(IDCANCEL));
      }
      return steps;
    });
    ASSERT_EQ(shown.size(), std::size(dialogs));
    for (const std::u16string& text : shown) EXPECT_EQ(pal::ToUtf8(text), pal::ToUtf8(p.shown));
  }
}

// An insert edited through Edit onto another page is recorded as an edit,
// and Undo brings it back to its page; both are stored.
TEST_F(PageList, AnEditedInsertIsRecordedAndUndoneToItsPage) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Insert(3));
  entries.push_back(Insert(5));
  Store(std::move(entries));
  const std::vector<BYTE> before = Stored();
  DWORD editCode = 0, undoCode = 0;
  std::vector<std::string> edited, undone;
  std::vector<BYTE> afterEdit;
  auto pages = [](HWND sheet) {
    std::vector<std::string> out;
    for (int row = 0; row < Rows(sheet); ++row) out.push_back(pal::ToUtf8(Cell(sheet, row, 0)));
    return out;
  };
  Show([&](HWND sheet) {
    std::vector<ui::Step> steps;
    ClickRow(steps, sheet, 0, false);
    steps.push_back(ui::Click(IDC_T010_EDIT));
    steps.push_back(ui::SetText(IDC_SPINSERTS_PAGES, u"7"));
    steps.push_back(ui::Click(IDOK));
    steps.push_back(ui::Call([&](HWND sheet) {
      editCode = List()->GetLastOperation();
      edited = pages(sheet);
      afterEdit = Stored();
    }));
    steps.push_back(ui::Click(IDC_T010_UNDO));
    steps.push_back(ui::Call([&](HWND sheet) {
      undoCode = List()->GetLastOperation();
      undone = pages(sheet);
    }));
    return steps;
  });
  EXPECT_EQ(editCode, static_cast<DWORD>(kSPOpEdit));
  ASSERT_EQ(edited.size(), 2u);
  EXPECT_NE(edited[1].find('7'), std::string::npos) << edited[1];
  EXPECT_NE(afterEdit, before);
  EXPECT_EQ(undoCode, static_cast<DWORD>(kSPOpUndo));
  ASSERT_EQ(undone.size(), 2u);
  EXPECT_NE(undone[0].find('3'), std::string::npos) << undone[0];
  EXPECT_EQ(Stored(), before);
}

// A confirmation answered No changes nothing; Delete All asks its own.
TEST_F(PageList, AConfirmationAnsweredNoChangesNothing) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Insert(1));
  entries.push_back(Insert(7));
  Store(std::move(entries));
  const std::vector<BYTE> before = Stored();
  int rows = -1;
  Show({ui::Click(IDC_T010_DELETE_ALL), ui::Answer(IDNO), ui::Call([&](HWND sheet) { rows = Rows(sheet); })});
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(Stored(), before);
  bool asked = false;
  for (const auto& w : ui::Shown())
    if (w.caption == u"Delete All") asked = true;
  EXPECT_TRUE(asked);
}

// At 250 inserts the Add Inserts button is dimmed and its picture shows no
// hand; 250 exception ranges do the same to the exceptions' button and
// picture. Each kind has its own limit, and covers have none.
TEST_F(PageList, TheAddButtonsAndPicturesStopAt250EntriesOfTheirKind) {
  const struct {
    const char* name;
    bool inserts;  // else exception ranges
    int count;
    bool usable;
  } cases[] = {
      {"249 inserts", true, 249, true},
      {"250 inserts", true, 250, false},
      {"249 exception ranges", false, 249, true},
      {"250 exception ranges", false, 250, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    std::vector<std::unique_ptr<CSPElement>> entries;
    for (int page = 1; page <= c.count; ++page) entries.push_back(c.inserts ? Insert(page) : Exception(page, page));
    Store(std::move(entries));
    const int button = c.inserts ? IDC_T010_ADD_INSERTS : IDC_T010_ADD_EXCEPTIONS;
    const int picture = c.inserts ? IDC_T010_PICTURE_INSERTS : IDC_T010_PICTURE_EXCEPTIONS;
    const int otherButton = c.inserts ? IDC_T010_ADD_EXCEPTIONS : IDC_T010_ADD_INSERTS;
    // The hand over a picture, as the pointer asks for it.
    auto hand = [](HWND sheet, int id) {
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      HWND window = Item(sheet, id);
      SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      return GetCursor() == LoadCursorW(nullptr, IDC_HAND);
    };
    bool enabled = !c.usable, handShown = !c.usable, other = false, covers = false, coversHand = false;
    Show({ui::Call([&](HWND sheet) {
      enabled = Enabled(sheet, button);
      handShown = hand(sheet, picture);
      other = Enabled(sheet, otherButton);
      covers = Enabled(sheet, IDC_T010_ADD_COVERS);
      coversHand = hand(sheet, IDC_T010_PICTURE_COVERS);
    })});
    EXPECT_EQ(enabled, c.usable);
    EXPECT_EQ(handShown, c.usable);
    EXPECT_TRUE(other) << "the other kind has its own limit";
    EXPECT_TRUE(covers);
    EXPECT_TRUE(coversHand) << "covers have no limit";
  }
}

// A double click on a selection of inserts and exceptions opens nothing;
// Cancel in an add dialog puts the last operation back.
TEST_F(PageList, MixedSelectionsOpenNothingAndCancelKeepsTheLastOperation) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Insert(2));
  entries.push_back(Exception(4, 4));
  entries.push_back(Insert(6));
  Store(std::move(entries));
  DWORD afterCancel = 0, inProgress = 1;
  Show([&](HWND sheet) {
    std::vector<ui::Step> steps;
    ClickRow(steps, sheet, 0, false);
    ClickRow(steps, sheet, 1, true);
    steps.push_back(ui::Call([](HWND sheet) { Notify(sheet, NM_DBLCLK, 1); }));
    steps.push_back(ui::Call([](HWND) { List()->SetLastOperation(kSPOpMove); }));
    steps.push_back(ui::Click(IDC_T010_ADD_INSERTS));
    steps.push_back(ui::Click(IDCANCEL));
    steps.push_back(ui::Call([&](HWND) {
      afterCancel = List()->GetLastOperation();
      inProgress = List()->GetOperationInProgress();
    }));
    return steps;
  });
  int dialogs = 0;
  for (const auto& w : ui::Shown())
    if (w.caption != u"Lumeno") ++dialogs;
  EXPECT_EQ(dialogs, 1) << "only the Add Inserts dialog";
  EXPECT_EQ(afterCancel, static_cast<DWORD>(kSPOpMove));
  EXPECT_EQ(inProgress, 0u);
}

// A change of the tabs in a set renews the third column of the tab-stock
// rows on the next update; the other rows keep their texts.
TEST_F(PageList, TabStockRowsFollowTheTabsInASet) {
  model_->Set("NumberInSequence", "3");
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(std::make_unique<CSP_InsertElement>("After", "A4", "White", "Tab1", "Off", "Millimeter", 1, 2, 0,
                                                        0, 0));
  entries.push_back(Insert(4));
  Store(std::move(entries));
  std::u16string tabBefore, tabAfter, plainBefore, plainAfter;
  Show({ui::Call([&](HWND sheet) {
          tabBefore = Cell(sheet, 0, 2);
          plainBefore = Cell(sheet, 1, 2);
          model_->Set("NumberInSequence", "5");
          SendMessageW(Page(sheet), WM_UPDATECONTROLS, 0, 0);
          tabAfter = Cell(sheet, 0, 2);
          plainAfter = Cell(sheet, 1, 2);
        })});
  EXPECT_NE(tabBefore.find(u"(3)"), std::u16string::npos) << pal::ToUtf8(tabBefore);
  EXPECT_NE(tabAfter.find(u"(5)"), std::u16string::npos) << pal::ToUtf8(tabAfter);
  EXPECT_EQ(tabAfter.find(u"(3)"), std::u16string::npos) << pal::ToUtf8(tabAfter);
  EXPECT_EQ(plainAfter, plainBefore);
}

// The pointer over a row: its tool tip is string 54432 and the row's texts.
TEST_F(PageList, ARowsToolTipNamesItsThreeTexts) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Insert(3));
  entries.push_back(Exception(8, 9));
  Store(std::move(entries));
  std::u16string tip, expected;
  LRESULT beyond = 0;
  Show([&](HWND) {
    return std::vector<ui::Step>{ui::Call([&](HWND sheet) {
          const POINT over = RowPoint(sheet, 1);
          SetCursorPos(over.x, over.y);
          HWND view = Item(sheet, IDC_T010_LIST);
          NMTTDISPINFOW info{};
          info.hdr.code = TTN_GETDISPINFOW;
          SendMessageW(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
          if (info.lpszText) tip = info.lpszText;
          expected = u"Pages " + Cell(sheet, 1, 0) + u";  " + Cell(sheet, 1, 1) + u";  " + Cell(sheet, 1, 2);
          POINT below{0, 0};
          RECT frame{};
          GetWindowRect(view, &frame);
          below = {frame.left + 5, frame.bottom - 5};
          SetCursorPos(below.x, below.y);
          NMTTDISPINFOW none{};
          none.hdr.code = TTN_GETDISPINFOW;
          beyond = SendMessageW(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&none));
        })};
  });
  EXPECT_EQ(pal::ToUtf8(tip), pal::ToUtf8(expected));
  EXPECT_EQ(beyond, 1) << "no row under the pointer";
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template or the layout.
TEST_F(PageList, TheTabLooksAsItsGoldenPicture) {
  std::vector<std::unique_ptr<CSPElement>> entries;
  entries.push_back(Cover(kSPFrontCover));
  entries.push_back(Insert(2, "A3"));
  entries.push_back(Insert(2, "Letter"));
  entries.push_back(Exception(4, 6));
  entries.push_back(Cover(kSPBackCover));
  Store(std::move(entries));
  Show([](HWND sheet) {
    std::vector<ui::Step> steps;
    ClickRow(steps, sheet, 2, false);
    steps.push_back(ui::Call([](HWND sheet) {
      const std::u16string out = u"C:\\tab_special_pages.png";
      ASSERT_TRUE(ui::SavePicture(sheet, out));
      EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                           std::filesystem::path(TABS_GOLDEN_DIR) / "tab_special_pages.png"));
    }));
    return steps;
  });
}

}  // namespace

namespace {

// A Japanese user's list: the column headers and the buttons' tool tips
// come from the model's Japanese strings. The process keeps the interface
// language of its first sheet, so the test runs in a process of its own.
class PageListJapanese : public PageList {
 protected:
  void SetUp() override {
    sandbox_.Set("uilanguage", "0x0411");
    PageList::SetUp();
  }
};

TEST_F(PageListJapanese, TheColumnHeadersAreJapanese) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  std::vector<std::string> headers;
  Show({ui::Call([&](HWND sheet) {
    for (int column = 0; column < 3; ++column) {
      WCHAR text[64] = {};
      LVCOLUMNW info{};
      info.mask = LVCF_TEXT;
      info.pszText = text;
      info.cchTextMax = 63;
      SendMessageW(Item(sheet, IDC_T010_LIST), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                   reinterpret_cast<LPARAM>(&info));
      headers.push_back(pal::ToUtf8(text));
    }
  })});
  EXPECT_EQ(headers, (std::vector<std::string>{pal::ToUtf8(u"ページ"), pal::ToUtf8(u"種類"), pal::ToUtf8(u"用紙")}));
  // The buttons' tool tips, read as the list reads them: from the layout's
  // string libraries.
  std::u16string libraries, up, down;
  ASSERT_TRUE(model_->Data().GetDefaultResourceDll("String", libraries));
  EXPECT_TRUE(model_->Data().LoadResourceString(libraries, 54446, up));
  EXPECT_TRUE(model_->Data().LoadResourceString(libraries, 54447, down));
  EXPECT_EQ(pal::ToUtf8(up), pal::ToUtf8(u"選択した合紙を上へ移動"));
  EXPECT_EQ(pal::ToUtf8(down), pal::ToUtf8(u"選択した合紙を下へ移動"));
}

}  // namespace
