// The class library's folder listing, image list and tree view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "pal/mfc/afx.h"
#include "pal/mfc/afxcmn.h"
#include "pal/mfc/afxext.h"
#include "pal/modules.h"
#include "canvas.h"
#include "resources/rctest_ids.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

// Runs the listing, image list, tree and bitmap button classes against real files, handles and
// pixels, and compares what they answer. The fixture adds nothing to its base, so each test builds
// its own data in the order the calls need: files before a search, a parent window before the
// tree, a resource module before the bitmaps. The button test also changes the library's shared
// resource handle and puts it back once the bitmaps are loaded.
class MfcBrowseTest : public pal::test::SandboxTest {};

TEST_F(MfcBrowseTest, FileFindStepsThroughEveryEntryAndAnswersFalseOnTheLast) {
  fs::create_directories(*pal::ToLinuxPath(u"C:\\List\\Sub"));
  // The stream is a temporary, so the file is closed and its text written out before the listing
  // starts. The folder has to exist already, because ofstream does not create one.
  std::ofstream(*pal::ToLinuxPath(u"C:\\List\\a.txt")) << "abc";
  struct Case {
    const char16_t* pattern;
    std::set<std::u16string> want;  // name, "/" after a folder
  } const cases[] = {
      {u"C:\\List\\*.*", {u"./", u"../", u"Sub/", u"a.txt"}},
      {u"C:\\List\\*.txt", {u"a.txt"}},
      {u"C:\\List\\Sub\\*.*", {u"./", u"../"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.pattern));
    CFileFind find;
    ASSERT_TRUE(find.FindFile(c.pattern));
    std::set<std::u16string> seen;
    BOOL more = TRUE;
    // Counted apart from the set, which would hide an entry delivered twice.
    size_t steps = 0;
    while (more) {
      // The answer tells whether another entry follows, not whether this one is valid. With four
      // entries it is TRUE three times and FALSE on the fourth, so the entry must be read before
      // the loop tests more.
      more = find.FindNextFile();
      ++steps;
      std::u16string name = static_cast<LPCWSTR>(find.GetFileName());
      if (find.IsDirectory()) name += u"/";
      EXPECT_EQ(find.IsDots() != FALSE, name == u"./" || name == u"../");
      EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(find.GetFilePath())),
                std::u16string(static_cast<LPCWSTR>(find.GetRoot())) + static_cast<LPCWSTR>(find.GetFileName()));
      seen.insert(name);
    }
    EXPECT_EQ(steps, c.want.size());
    EXPECT_EQ(seen, c.want);
    // Stepping on after the last entry keeps answering FALSE.
    EXPECT_FALSE(find.FindNextFile());
  }
  CFileFind none;
  EXPECT_FALSE(none.FindFile(u"C:\\Missing\\*.*"));
  EXPECT_FALSE(none.FindNextFile());
}

TEST_F(MfcBrowseTest, ADetachedImageListOutlivesItsObject) {
  // Declared outside the block so that the handle can be used after the list's destructor has run.
  HIMAGELIST kept = nullptr;
  {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 1, 1));
    EXPECT_FALSE(list.Attach(list.GetSafeHandle()));  // holds one already
    kept = list.Detach();
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
  }
  // The two ones given to Create are room to start with and to grow by, not images, so the count
  // is 0.
  EXPECT_EQ(ImageList_GetImageCount(kept), 0);
  // Detach passed the ownership to the test, which must destroy the list itself.
  EXPECT_TRUE(ImageList_Destroy(kept));
}

TEST_F(MfcBrowseTest, TreeControlInsertsWalksAndChangesItems) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"host", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 180, 180), &parent, 7));
  HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE, u"Root", 3, 4, 0, 0, 42,
                                   TVI_ROOT, TVI_LAST);
  // b goes in before a, so the later sort has an order to change; both are appended after the last
  // child.
  HTREEITEM b = tree.InsertItem(u"b", root);
  HTREEITEM a = tree.InsertItem(u"a", root);
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), b);
  EXPECT_EQ(tree.GetNextSiblingItem(b), a);
  EXPECT_EQ(tree.GetParentItem(a), root);
  EXPECT_EQ(tree.GetItemData(root), 42u);
  int image = 0, selected = 0;
  EXPECT_TRUE(tree.GetItemImage(root, image, selected));
  EXPECT_EQ(image, 3);
  EXPECT_EQ(selected, 4);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_FALSE(tree.ItemHasChildren(a));
  EXPECT_EQ(tree.GetCount(), 3u);
  // The comparison gets the items' data, not their handles, so the data is set before sorting: 1 -
  // 2 is negative and puts a before b.
  TVSORTCB sort{root, [](LPARAM x, LPARAM y, LPARAM) { return static_cast<int>(x) - static_cast<int>(y); }, 0};
  tree.SetItemData(a, 1);
  tree.SetItemData(b, 2);
  EXPECT_TRUE(tree.SortChildrenCB(&sort));
  EXPECT_EQ(tree.GetChildItem(root), a);
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  EXPECT_TRUE(tree.SelectItem(b));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(tree.GetItemText(b))), u"b");
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetCount(), 0u);
  tree.DestroyWindow();
  parent.DestroyWindow();
}

// A bitmap of one colour, for the states' places.
HBITMAP Solid(COLORREF color) {
  // COLORREF keeps red in its low byte, a 32-bit bitmap keeps blue there. RGB(255, 0, 0) is
  // 0x0000FF and becomes 0xFF0000.
  std::vector<DWORD> pixels(8 * 8, (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
  return CreateBitmap(8, 8, 1, 32, pixels.data());
}

TEST_F(MfcBrowseTest, BitmapButtonDrawsTheBitmapOfItsStateElseTheNormalOne) {
  HMODULE module = LoadLibraryExW(
      pal::ToWindowsPath(fs::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "rctest.dll").c_str(), nullptr,
      LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(module);
  CBitmapButton button;
  // Without a normal bitmap the load fails as a whole, and the selected one is not kept though its
  // resource exists.
  EXPECT_FALSE(button.LoadBitmaps(9999, IDB_LOGO));
  EXPECT_EQ(button.m_bitmapSel.m_hObject, nullptr);
  EXPECT_TRUE(button.LoadBitmaps(IDB_LOGO, 9999, 0, 0));  // a missing state bitmap leaves its place empty
  EXPECT_EQ(button.m_bitmapSel.m_hObject, nullptr);
  AfxSetResourceHandle(before);
  pal::test::Canvas logo(8, 8);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.rcItem = RECT{0, 0, 8, 8};
  item.hDC = logo.dc;
  button.DrawItem(&item);
  // The logo's own colour is sampled as the reference, so the table needs no fixed value for it.
  const COLORREF normal = GetPixel(logo.dc, 4, 4);
  struct Case {
    bool places;  // the selected, focus and disabled places hold bitmaps
    UINT state;
    COLORREF want;  // kNormal for the normal bitmap
  };
  // RGB() leaves the top byte zero, so this marker cannot equal a real colour in the table.
  constexpr COLORREF kNormal = 0xFFFFFFFF, red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  // Rows without state bitmaps come first, because once attached they stay for the later rows. The
  // rest show the precedence: selected, then focus, then disabled, then normal.
  const Case cases[] = {
      {false, ODS_SELECTED, kNormal}, {false, ODS_FOCUS, kNormal},   {false, ODS_DISABLED, kNormal},
      {true, 0, kNormal},             {true, ODS_SELECTED, red},     {true, ODS_SELECTED | ODS_FOCUS, red},
      {true, ODS_FOCUS, green},       {true, ODS_FOCUS | ODS_DISABLED, green}, {true, ODS_DISABLED, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.places << " " << c.state);
    if (c.places && !button.m_bitmapSel.m_hObject) {
      button.m_bitmapSel.Attach(Solid(red));
      button.m_bitmapFocus.Attach(Solid(green));
      button.m_bitmapDisabled.Attach(Solid(blue));
    }
    // A new canvas per case keeps the previous drawing from passing for this one.
    pal::test::Canvas canvas(8, 8);
    item.hDC = canvas.dc;
    item.itemState = c.state;
    button.DrawItem(&item);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), c.want == kNormal ? normal : c.want);
  }
  FreeLibrary(module);
}

}  // namespace
