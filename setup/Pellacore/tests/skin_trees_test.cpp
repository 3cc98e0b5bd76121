// The folder and network trees over a test drive and a small neighbourhood:
// what each level shows, children inserted once, paths of the chosen items,
// thumb drags, the workers' deliveries with their filters and duplicates,
// and the double-click block.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "browse_support.h"
#include "pal/mfc/afxwin.h"
#include "pal/time.h"
#include "skin/UXDialog.h"
#include "skin/UXFoldersTreeCtrl.h"
#include "skin/UXNetworkDestinationSelector.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

using UXStyle::CFoldersTreeCtrlEx;
using UXStyle::CUXNetworkTreeCtrl;
using Texts = std::vector<std::u16string>;

// Used both to create the tree and in the message map; if the two differed, OnSelChanged would not
// be called.
constexpr UINT kTreeId = 300;

// A page with a folder tree that reads the chosen path on every selection.
class FolderPage : public UXStyle::CUXDialog {
 public:
  CFoldersTreeCtrlEx tree;
  // The path and the found value start with values that a selection does not give, so a handler
  // that did not run is noticed.
  std::u16string path = u"(untouched)";
  int found = -1;
  int clicks = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counted on the way through; the message still goes on to the base class.
    if (message == CFoldersTreeCtrlEx::kTreeClickedMessage) ++clicks;
    return CUXDialog::WindowProc(message, wParam, lParam);
  }

 protected:
  // The path is a member that is handed over again on every selection, so a selection that writes
  // nothing leaves the previous path in place.
  afx_msg void OnSelChanged(NMHDR* header, LRESULT* result) {
    found = tree.GetSelectedPath(reinterpret_cast<NMTREEVIEWW*>(header), result, path);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FolderPage, UXStyle::CUXDialog)
ON_NOTIFY(TVN_SELCHANGEDW, kTreeId, OnSelChanged)
END_MESSAGE_MAP()

class FolderTreeTest : public NeighbourhoodTest {
 protected:
  // The page already exists as a member, so the tree can be made as its child. FillRoot inserts
  // the desktop before it returns, which is why the root item can be read without pumping
  // messages.
  void SetUp() override {
    NeighbourhoodTest::SetUp();
    ASSERT_TRUE(page_->tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(10, 10, 300, 200),
                                   &*page_, kTreeId));
    page_->tree.FillRoot();
    desktop_ = tree().GetRootItem();
  }
  CFoldersTreeCtrlEx& tree() { return page_->tree; }
  // Walks down from the desktop by name and expands each item on the way, since the children of an
  // item are inserted when it is opened. The last item comes back expanded, a missing name gives
  // null, and an empty list gives the desktop.
  HTREEITEM Open(std::initializer_list<std::u16string> names) {
    HTREEITEM at = desktop_;
    for (const auto& name : names) {
      at = ChildNamed(tree(), at, name);
      if (!at) return nullptr;
      tree().Expand(at, TVE_EXPAND);
    }
    return at;
  }
  ModelessSkinDialog<FolderPage> page_;
  HTREEITEM desktop_ = nullptr;
};

// The desktop is open after the fill and carries no record, which its item data of 0 shows. Below
// Data the button must tell in advance whether a folder holds folders: Empty has none, while
// .cache and Reports do.
TEST_F(FolderTreeTest, TheDesktopHoldsTheDrivesAndFoldersShowOnlyFolders) {
  ASSERT_NE(desktop_, nullptr);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(tree().GetItemText(desktop_))), u"Desktop");
  EXPECT_EQ(tree().GetItemData(desktop_), 0u);
  EXPECT_TRUE(tree().GetItemState(desktop_, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(ChildTexts(tree(), desktop_), (Texts{u"Local Disk (C:)", u"Network"}));
  HTREEITEM data = Open({u"Local Disk (C:)", u"Data"});
  ASSERT_NE(data, nullptr);
  struct Row {
    std::u16string name;
    bool button;
  } const want[] = {{u".cache", true}, {u"Empty", false}, {u"Reports", true}};
  const Texts shown = ChildTexts(tree(), data);
  ASSERT_EQ(shown.size(), std::size(want));  // notes.txt is a file
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(std::string(shown[i].begin(), shown[i].end()));
    EXPECT_EQ(shown[i], want[i].name);
    EXPECT_EQ(tree().ItemHasChildren(ChildNamed(tree(), data, want[i].name)) != FALSE, want[i].button);
  }
  int image = -1, selected = -1;
  tree().GetItemImage(ChildNamed(tree(), data, u"Empty"), image, selected);
  EXPECT_NE(image, selected);  // a folder opens
  EXPECT_NE(tree().GetImageList(TVSIL_NORMAL), nullptr);
}

// Selecting a folder and expanding it both insert its children, so doing one after the other could
// double them. Reports is selected first and .cache expanded first, to cover both orders.
TEST_F(FolderTreeTest, ChildrenGoInOnceWhetherBySelectionOrByExpansion) {
  HTREEITEM data = Open({u"Local Disk (C:)", u"Data"});
  HTREEITEM reports = ChildNamed(tree(), data, u"Reports");
  ASSERT_NE(reports, nullptr);
  // Not yet read: the item's button comes from a look ahead, and the children follow later.
  ASSERT_EQ(tree().GetChildItem(reports), nullptr);
  tree().SelectItem(reports);
  EXPECT_EQ(page_->found, 1);
  EXPECT_EQ(page_->path, u"C:\\Data\\Reports");
  EXPECT_EQ(ChildTexts(tree(), reports), (Texts{u"2026"}));
  // The selection leaves the item marked as expanded once, although the user has not opened it.
  // The expansion after it must add nothing.
  EXPECT_TRUE(tree().GetItemState(reports, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE);
  tree().Expand(reports, TVE_EXPAND);
  EXPECT_EQ(ChildTexts(tree(), reports), (Texts{u"2026"}));
  // Expanded first, then selected: still once.
  HTREEITEM cache = ChildNamed(tree(), data, u".cache");
  tree().Expand(cache, TVE_EXPAND);
  tree().SelectItem(cache);
  EXPECT_EQ(ChildTexts(tree(), cache), (Texts{u"parts"}));
}

TEST_F(FolderTreeTest, TheDesktopAndTheNetworkGiveNoPath) {
  struct Case {
    HTREEITEM item;
    int found;
    std::u16string path;
  };
  HTREEITEM drive = ChildNamed(tree(), desktop_, u"Local Disk (C:)");
  const Case cases[] = {
      {drive, 1, u"C:\\"},
      {desktop_, 0, u"C:\\"},  // no record: the last path stays
      {ChildNamed(tree(), desktop_, u"Network"), 0, u"C:\\"},
  };
  for (const Case& c : cases) {
    tree().SelectItem(c.item);
    EXPECT_EQ(page_->found, c.found);
    EXPECT_EQ(page_->path, c.path);
  }
}

// However far the thumb is dragged, the tree moves by one row per message, and only the direction
// counts. Starting at row n, the four drags give n+1, n+2, n+1 and n. A thumb at the current
// position counts as upwards.
TEST_F(FolderTreeTest, AThumbDragScrollsOneLinePerMessage) {
  namespace fs = std::filesystem;
  // Thirty names, more than the tree can show at once: 0 to 25 give Folder Aa to Folder Za, and 26
  // to 29 give Folder Ab to Folder Db.
  for (int i = 0; i < 30; ++i)
    fs::create_directories(
        *pal::ToLinuxPath(u"C:\\Many\\Folder " + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26)));
  // The root is filled again now that the folders exist. The old items are gone after that, so the
  // desktop item has to be read anew.
  page_->tree.FillRoot();
  desktop_ = tree().GetRootItem();
  ASSERT_NE(Open({u"Local Disk (C:)", u"Many"}), nullptr);
  auto top = [&] {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(tree().m_hWnd, SB_VERT, &info);
    return info.nPos;
  };
  struct Case {
    // The downward drags come first; without them there would be no rows above for the upward ones
    // to scroll to.
    int thumb;  // the dragged position; -1: the current one
    int want;   // the change of the first row shown
  } const cases[] = {{20, 1}, {30, 1}, {-1, -1}, {0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thumb);
    const int before = top();
    const int pos = c.thumb < 0 ? before : c.thumb;
    EXPECT_EQ(tree().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0), 1);
    EXPECT_EQ(top() - before, c.want);
  }
}

// Without a notify window a press is told to nobody. With one, the press and its release together
// count as one click.
TEST_F(FolderTreeTest, APressOnTheTreeTellsItsNotifyWindow) {
  tree().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(page_->clicks, 0);
  tree().SetNotifyWindow(&*page_);
  tree().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  tree().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(page_->clicks, 1);
}

// The ending has to close the name and needs its dot: .zip alone is an archive, while zip and
// a.zipx are not. 7zip is accepted as well as zip, cab and rar.
TEST(FolderItemTests, ArchivesAreKnownByTheirLastLettersInAnyCase) {
  struct Case {
    const char16_t* name;
    BOOL archive;
  } const cases[] = {{u"\\\\s\\a\\x.zip", TRUE}, {u"X.CAB", TRUE}, {u"y.Rar", TRUE},
                     {u"z.7zip", TRUE},          {u".zip", TRUE},  {u"zip", FALSE},
                     {u"a.zipx", FALSE},         {u"", FALSE},     {u"\\\\s\\share", FALSE},
                     {u"file.tar", FALSE}};
  for (const Case& c : cases)
    EXPECT_EQ(UXStyle::HasArchiveExtension(c.name), c.archive)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

// The caller supplies the clock, so running out of time can be tested without waiting. Step 0
// stops the clock, and the probe gives its true answer. With step 600 the looks read 1600, 2200
// and so on, and the same empty folder turns from FALSE to TRUE. A missing folder is a plain
// FALSE.
TEST_F(FolderTreeTest, AProbeAnswersWhetherAFolderHoldsAFolderAndMaybeWhenItRunsOutOfTime) {
  struct Case {
    const char16_t* path;
    DWORD step;  // milliseconds the clock moves per look
    BOOL want;
  } const cases[] = {
      {u"C:\\Data", 0, TRUE},          {u"C:\\Data\\Empty", 0, FALSE},  {u"C:\\Data\\Reports\\2026", 0, FALSE},
      {u"C:\\Missing", 0, FALSE},      {u"\\\\office\\Scans", 0, TRUE}, {u"\\\\office\\Public", 0, FALSE},
      {u"C:\\Data\\Empty", 600, TRUE},  // an empty listing that ran out of time may hold one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path))
                                    << " step " << c.step);
    // Set anew for each row, so the time used up by one probe does not shorten the next.
    DWORD now = 1000;
    EXPECT_EQ(UXStyle::ProbeFolderChildren(c.path, [&] { return now += c.step; }), c.want);
  }
}

// The network tree, owned by the selector shown without a modal loop.
class NetworkTreeTest : public NeighbourhoodTest {
 protected:
  // Creates the window without showing it. The listing begins with the showing in Fill, so a test
  // that does not call Fill works on an empty tree.
  void SetUp() override {
    NeighbourhoodTest::SetUp();
    selector_ = std::make_unique<UXStyle::CUXNetworkDestinationSelector>();
    ASSERT_TRUE(selector_->Create(UXStyle::CUXNetworkDestinationSelector::kTemplateId, nullptr));
  }
  void TearDown() override {
    // Skipped when the selector has no window, which is how the test of the terminated worker
    // leaves it.
    if (selector_->m_hWnd) selector_->DestroyWindow();
    selector_.reset();
    EXPECT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 0);
    NeighbourhoodTest::TearDown();
  }
  CUXNetworkTreeCtrl& tree() { return selector_->Tree(); }
  // A finished worker is not enough: its results may still wait to be inserted, and the pending
  // expansion covers that time.
  bool Idle() { return CUXNetworkTreeCtrl::LiveWorkers() == 0 && tree().GetPendingExpansion() == 0; }
  HTREEITEM Network() { return ChildNamed(tree(), TVI_ROOT, u"Network"); }
  // Shows the selector and waits for the Network node and its machines.
  void Fill() {
    selector_->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Network() && tree().GetChildItem(Network()) && Idle(); }));
  }
  // Expands a node and waits for its delivery.
  void ExpandAndWait(HTREEITEM item) {
    // Expand only starts a worker here, unlike in the folder tree. The children arrive through
    // messages, so they appear only while the test pumps.
    tree().Expand(item, TVE_EXPAND);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  }
  std::unique_ptr<UXStyle::CUXNetworkDestinationSelector> selector_;
};

// Goes down one level at a time and looks at what the filters leave. Unlike the folder tree, this
// one shows files too, so page.pdf stands beside the folder Inbox. The Network node and a machine
// can be selected but give no path; shares and the entries below them do.
TEST_F(NetworkTreeTest, EachLevelShowsItsMachinesSharesAndFilesWithoutArchivesDrivePathsOrPathlessLeaves) {
  Fill();
  EXPECT_EQ(ChildTexts(tree(), TVI_ROOT), (Texts{u"Network"}));  // the drives are not on the network
  // The shortcut's target is a drive path.
  EXPECT_EQ(ChildTexts(tree(), Network()), (Texts{u"archive-srv", u"office"}));
  HTREEITEM office = ChildNamed(tree(), Network(), u"office");
  ExpandAndWait(office);
  EXPECT_EQ(ChildTexts(tree(), office), (Texts{u"Public", u"Scans"}));  // the printer has no path
  HTREEITEM scans = ChildNamed(tree(), office, u"Scans");
  EXPECT_TRUE(tree().ItemHasChildren(scans));
  EXPECT_FALSE(tree().ItemHasChildren(ChildNamed(tree(), office, u"Public")));
  ExpandAndWait(scans);
  EXPECT_EQ(ChildTexts(tree(), scans), (Texts{u"Inbox", u"page.pdf"}));
  struct Case {
    HTREEITEM item;
    int found;
    std::u16string path;
  } const cases[] = {
      {Network(), 0, u""},
      {office, 0, u""},
      {scans, 1, u"\\\\office\\Scans"},
      {ChildNamed(tree(), scans, u"page.pdf"), 1, u"\\\\office\\Scans\\page.pdf"},
  };
  for (const Case& c : cases) {
    tree().SelectItem(c.item);
    std::u16string path;
    // Starts at a value other than 0, so the check below shows that the function really wrote the
    // result.
    LRESULT result = 7;
    EXPECT_EQ(UXStyle::GetNetworkSelectedPath(&tree(), &result, path), c.found);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(result, 0);
  }
  // Each delivery was listed by a worker of its own: the fill and three
  // expansions (the Network node, office, Scans).
  EXPECT_EQ(tree().WorkersStarted(), 4u);
}

// Hands an empty list straight to the insertion instead of running a fill. With nothing inserted
// the parent must stay null, since that is the item an expansion would go on from.
TEST_F(NetworkTreeTest, WithoutTheNetworkFolderOnTheDesktopTheTreeStaysEmpty) {
  // A Desktop whose listing holds no Network folder: the root pass keeps
  // nothing, so no expansion job follows.
  std::vector<UXStyle::NetworkInsert> none;
  HTREEITEM parent = nullptr;
  UXStyle::InsertNetworkJobResults(parent, &tree(), nullptr, nullptr, none);
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(tree().GetCount(), 0u);
  EXPECT_EQ(tree().WorkersStarted(), 0u);
}

// Two entries are the same only if both text and image agree, and the text is compared with its
// case. Of the six, the third and the last repeat Scans with image 7 and are dropped. Scans with
// image 6 and the lower-case scans stay, which leaves four.
TEST_F(NetworkTreeTest, LaterDuplicatesOfTextAndImageAreDropped) {
  IMalloc* allocator = nullptr;
  ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
  struct Made {
    const char16_t* text;
    int image;
  } const made[] = {{u"Scans", 7}, {u"Public", 7}, {u"Scans", 7}, {u"Scans", 6}, {u"scans", 7}, {u"Scans", 7}};
  std::vector<UXStyle::NetworkInsert> results;
  for (const Made& m : made) {
    UXStyle::ShellTreeItem* record = UXStyle::NewShellTreeItem(allocator);
    record->displayName = m.text;
    UXStyle::NetworkInsert insert;
    insert.hInsertAfter = TVI_LAST;
    insert.itemex.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
    // The entry points into the record's own string, so the name is set first and the record has
    // to live until the insertion. Copying the entry into the list does not move the record.
    insert.itemex.pszText = record->displayName.data();
    insert.itemex.iImage = m.image;
    insert.itemex.lParam = reinterpret_cast<LPARAM>(record);
    results.push_back(insert);
  }
  // Gives back the reference that this test got from SHGetMalloc.
  allocator->Release();
  // The returned item is the last one really inserted. The final entry of the list was a
  // duplicate, so this is scans and not Scans. The list is emptied on the way.
  HTREEITEM last = UXStyle::InsertUniqueItems(&tree(), results);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(ChildTexts(tree(), TVI_ROOT), (Texts{u"Scans", u"Public", u"Scans", u"scans"}));
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(tree().GetItemText(last))), u"scans");
  int image = 0, selected = 0;
  // The third item of the root is the Scans that was kept for its different image.
  tree().GetItemImage(tree().GetNextSiblingItem(tree().GetNextSiblingItem(tree().GetRootItem())), image, selected);
  EXPECT_EQ(image, 6);
}

// The cases build on one another and must stay in this order. A completed expansion leaves a mark
// that the next double click uses up; a double click that finds no mark sets the block. After the
// fill the mark is 1, the first double click takes it to 0, and the second sets the block.
TEST_F(NetworkTreeTest, ADoubleClickThatCompletedNoExpansionBlocksTheNextListings) {
  Fill();
  HTREEITEM office = ChildNamed(tree(), Network(), u"office");
  ExpandAndWait(office);
  HTREEITEM publicShare = ChildNamed(tree(), office, u"Public");
  HTREEITEM archive = ChildNamed(tree(), Network(), u"archive-srv");
  // Sends just the double click, without the presses around it, to a point inside the item's
  // label.
  auto doubleClick = [&](HTREEITEM item) {
    CRect row;
    tree().GetItemRect(item, &row, TRUE);
    tree().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(row.left + 2, row.top + 2));
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    LONG blocked;
    int completed;
  } const cases[] = {
      {"filled: the Network node's expansion completed", [] {}, 0, 1},
      {"a double click on a leaf finds it and clears it", [&] { doubleClick(publicShare); }, 0, 0},
      {"a second one finds none and blocks", [&] { doubleClick(publicShare); }, 1, 0},
      {"an expansion while blocked lists nothing",
       [&] {
         // Even while blocked the expansion runs to its end and leaves its mark, though nothing is
         // inserted. That mark is what lets the next double click clear the block.
         ExpandAndWait(archive);
         EXPECT_EQ(tree().GetChildItem(archive), nullptr);
       },
       1, 1},
      {"a double click after that completed expansion clears the block", [&] { doubleClick(publicShare); }, 0, 0},
      {"the owner's reset clears it too",
       [&] {
         // Set by hand because the case before has just cleared it; otherwise the reset would have
         // nothing to show.
         CUXNetworkTreeCtrl::SetDoubleClickBlocked(1);
         selector_->SendMessage(CUXNetworkTreeCtrl::kBrowseResetMessage, 0, 0);
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(CUXNetworkTreeCtrl::IsDoubleClickBlocked(), c.blocked);
    EXPECT_EQ(tree().GetExpansionCompleted(), c.completed);
  }
}

TEST_F(NetworkTreeTest, AWorkerThatNeverReturnsIsTerminatedWhenItsWaitRunsOut) {
  Fill();
  // A machine that answers nothing for a minute: its listing outlasts the
  // tree by far.
  constexpr DWORD kListingDelay = 60000;
  pal::testing::SetNetworkListingDelay(u"office", kListingDelay);
  tree().Expand(ChildNamed(tree(), Network(), u"office"), TVE_EXPAND);
  ASSERT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 1);
  // The condition stays false, so this simply pumps messages for the full 300 milliseconds.
  PumpUntil([] { return false; }, 300);  // the worker is in the listing now
  const auto closing = std::chrono::steady_clock::now();
  // The closing happens with the listing still under way, so the time measured is the wait for the
  // worker.
  selector_->DestroyWindow();
  selector_.reset();
  const auto took = std::chrono::steady_clock::now() - closing;
  // The whole wait, and then the worker terminated: the tree did not wait
  // for the listing.
  EXPECT_GE(took, std::chrono::milliseconds(CUXNetworkTreeCtrl::kWorkerWait - 50));
  // The lower bound, with 50 milliseconds of tolerance, shows that the worker got its whole wait;
  // this upper one shows that the minute of listing was not sat out.
  EXPECT_LT(took, std::chrono::milliseconds(kListingDelay));
  EXPECT_EQ(CUXNetworkTreeCtrl::LiveWorkers(), 0);
  // Teardown looks into the selector without checking for null, so it needs an object again. This
  // one has no window and starts no worker.
  selector_ = std::make_unique<UXStyle::CUXNetworkDestinationSelector>();
}

// A tree that is already filled must be rebuilt and not added to: there is still one Network node,
// and office, which had been opened before, is back without children.
TEST_F(NetworkTreeTest, ASecondFillStartsAgainAtTheRoot) {
  Fill();
  ExpandAndWait(ChildNamed(tree(), Network(), u"office"));
  tree().StartFill();
  ASSERT_TRUE(PumpUntil([&] { return Network() && tree().GetChildItem(Network()) && Idle(); }));
  EXPECT_EQ(ChildTexts(tree(), TVI_ROOT), (Texts{u"Network"}));
  EXPECT_EQ(ChildTexts(tree(), Network()), (Texts{u"archive-srv", u"office"}));
  EXPECT_EQ(tree().GetChildItem(ChildNamed(tree(), Network(), u"office")), nullptr);
}

}  // namespace
}  // namespace pellacore::test
