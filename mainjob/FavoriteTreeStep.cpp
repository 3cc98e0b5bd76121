// The tree is built as the dialog builds it when another favorite is
// selected: the favorite's values applied, the document layout walked, the
// settings set back. The dialog is left with Cancel, so the store keeps
// what the favorites step left in it.
#include "FavoriteTreeStep.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DspCreator.h"
#include "DspTab.h"
#include "FavoriteDataCache.h"
#include "FavoriteTree.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "SheetSettings.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace mainjob {
namespace {

using namespace Kvpf;
namespace ui = pal::ui;

constexpr int kFavoriteList = 9602;  // the template's list of favorites

// Prints the items below `item`; counts the marked ones.
void PrintItems(HWND tree, HTREEITEM item, int depth, int& marked) {
  // A null item ends the loop, so a leaf's recursion returns at once and an empty tree prints
  // nothing. Siblings are handled by the loop, children by the recursion.
  auto next = [&](UINT how, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
  };
  for (; item; item = next(TVGN_NEXT, item)) {
    WCHAR text[256] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_STATE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 256;
    // Asks for the expanded bit, which the "[+]" mark below depends on.
    tv.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    const std::string line = pal::ToUtf8(text);
    // The star is part of the item's text, so the count relies on the tree putting it first.
    if (line.starts_with("*")) ++marked;
    // Indents two spaces per level after the fixed four: depth 2 starts in the ninth column.
    std::printf("    %*s%s%s\n", depth * 2, "", line.c_str(), (tv.state & TVIS_EXPANDED) ? " [+]" : "");
    PrintItems(tree, next(TVGN_CHILD, item), depth + 1, marked);
  }
}

}  // namespace

bool RunFavoriteTreeStep(HANDLE printer, CDeviceDescription_PlugIn* description) {
  std::printf("Favorite settings tree of the edit-settings dialog\n");
  UnidrvHelper helper;
  if (!helper.uni) {
    std::printf("  no Unidrv core\n");
    return false;
  }
  SheetSettings settings(printer, description, helper.uni);
  CDataMgr& data = settings.data;
  LayoutBinding binding(data, settings.mgr, description);
  CFavoriteDataCache cache(data);
  // An empty cache must stop here, or the index below would be -1.
  if (!cache.Fill() || cache.GetCount() == 0) {
    std::printf("  no favorites\n");
    return false;
  }
  // Five favorites give index 4. The same index picks the entry in the cache and the row in the
  // dialog's list, so both must keep the same order.
  const LONG last = static_cast<LONG>(cache.GetCount()) - 1;
  cache.SetCurrent(last);
  std::printf("  favorite:     \"%s\" (%zu of the printer's favorites)\n",
              pal::ToUtf8(cache.GetCurrentEntry()->Name).c_str(), cache.GetCount());

  HWND window = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
  int marked = 0;
  {
    // The block destroys the tree object before its window. The items are printed inside it,
    // straight from the control.
    CTreeView_Favorite tree(binding.ui, data, nullptr, "TV_D048_FavoriteTreeView", &cache);
    tree.SetTreeWindow(window);
    tree.UpdateState(0);
    const LRESULT count = SendMessageW(window, TVM_GETCOUNT, 0, 0);
    std::printf("  tree:         %ld items, changed values marked \"*\", open branches \"[+]\"\n",
                static_cast<long>(count));
    PrintItems(window, reinterpret_cast<HTREEITEM>(SendMessageW(window, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, marked);
  }
  DestroyWindow(window);
  std::printf("  changed:      %d values\n", marked);

  // The dialog with the same favorite selected, in the gallery.
  const char* layout = "DLG_D048_EditSetting";
  std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding.ui, data, true, layout));
  bool pictured = false;
  // Selecting the favorite comes before the picture, so the dialog shows its values, and Cancel
  // comes last since it closes the window.
  RunLayoutDialog(data, dialog.get(), layout,
                  {ui::Select(kFavoriteList, last), ui::Call([&](HWND shown) {
                     ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
                     pictured = gallery.AddWindow(shown, pal::ToUtf16(layout),
                                                  u"Edit Favorites (DLG_D048_EditSetting): the favorites with their "
                                                  u"icons, the selected one's name and comment, and the tree of its "
                                                  u"settings with the changed values marked and open") != FALSE;
                   }),
                   ui::Click(IDCANCEL)});
  ui::Reset();
  std::printf("  gallery:      %s\n", pictured ? "ui/DLG_D048_EditSetting.png" : "DLG_D048_EditSetting not pictured");
  // A tree without a single marked value counts as a failure, so the last favorite must differ
  // from the current settings somewhere.
  return marked > 0 && pictured;
}

}  // namespace mainjob
