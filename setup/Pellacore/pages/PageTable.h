// The wizard's pages by page code: the only means of navigation between
// pages. Each row names the page's class and dialog template and how the
// page loop builds it; a row without a maker is shown by a stand-in page
// (pages/StandInPage.h) until its real page exists. A page area replaces a
// stand-in by giving its row the maker of its class:
//   {8, u"CMainMenuDlg", 225, &MakePage<CMainMenuDlg>, 54},
#pragma once

#include <memory>
#include <span>

#include "pages/TemplateDlg.h"

// Codes 1 to 57 are pages; 2 and 51 (and every other code) end the loop.
using PageCode = LONG;
inline constexpr PageCode kFirstPageCode = 1;
inline constexpr PageCode kLastPageCode = 57;
inline constexpr PageCode kSplashPage = 1;
inline constexpr PageCode kPrinterDiscoveryPage = 39;
inline constexpr PageCode kNetFrameworkPage = 54;

// The printer-discovery page's search marker: 1 after construction; the
// page loop sets it to 0 when the application's m_bSearchOnDiscovery is 0,
// and the page then shows the printers already found instead of searching.
class CSearchMarker {
 public:
  virtual ~CSearchMarker() = default;
  LONG m_nSearchMarker = 1;
};

struct PageEntry {
  PageCode code;
  const char16_t* className;
  UINT templateId;
  // Builds the page; null: the stand-in.
  std::unique_ptr<CTemplateDlg> (*make)();
  // The code the stand-in's Next button leaves.
  PageCode standInNext;
};

template <class Page>
std::unique_ptr<CTemplateDlg> MakePage() {
  return std::make_unique<Page>();
}

// Every page of codes 3 to 57 but 51, in code order.
std::span<const PageEntry> PageTable();
// The row of a code; null for 1, 2, 51 and codes outside 1 to 57.
const PageEntry* FindPage(PageCode code);
// The page of a row: its maker's, or the stand-in.
std::unique_ptr<CTemplateDlg> BuildPage(const PageEntry& entry);
