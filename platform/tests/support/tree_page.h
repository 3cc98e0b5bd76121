// Test support: an option tree shown on the common property-sheet host's
// standard tree-view page, described as a printer driver's tree tab
// describes it (permission updates and the about callback asked for).
#pragma once

#include "pal/compstui.h"

namespace pal::test {

inline void FillTreePage(COMPROPSHEETUI& cps, DLGPAGE& page, HINSTANCE instance, _CPSUICALLBACK callback,
                         OPTITEM* items, WORD count, LPWSTR tab_name, LPWSTR items_name) {
  page = DLGPAGE{sizeof(DLGPAGE), 0, nullptr, tab_name, 0, {}};
  page.DlgTemplateID = DP_STD_TREEVIEWPAGE;
  cps = COMPROPSHEETUI{};
  cps.cbSize = sizeof(COMPROPSHEETUI);
  cps.Flags = CPSUIF_UPDATE_PERMISSION | CPSUIF_ABOUT_CALLBACK;
  cps.hInstCaller = instance;
  cps.pfnCallBack = callback;
  cps.pOptItem = items;
  cps.cOptItem = count;
  cps.pDlgPage = &page;
  cps.cDlgPage = 1;
  cps.pOptItemName = items_name;
}

}  // namespace pal::test
