/*
 * Adds the work that particular tabs, pages and dialogs do when they open or close: bringing the
 * special-page list and its rules in step with the settings, and publishing an open flag as a
 * setting. Most overrides do their own step first and then call the base class. The flag of a page
 * falls only after the base has let the page go.
 */
#include "DspNamed.h"

#include <new>

#include "DspFavoriteInfo.h"
#include "SPConstraintChecker.h"
#include "SPConstraintMgr.h"
#include "SPListViewDisplayInfo.h"

namespace Kvpf {

// ---------------------------------------------------------------- tabs

LRESULT CTabSepcialPage::OnSetActive(CMsgInfo& msg) {
  CSPConstraintMgr::GetInstance().ApplyWithAddDialogsOpen(&GetDataMgr());
  if (CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0))
    list->LoadSummaryFromSettings(&GetDataMgr());
  return CDspTab::OnSetActive(msg);
}

LRESULT CTabSepcialPage::OnKillActive(CMsgInfo& msg) {
  {
    // The block ends the checker's life before the base class validates the controls and decides
    // whether the page may be left.
    CSPConstraintChecker checker(&GetDataMgr());
    checker.Evaluate();
  }
  return CDspTab::OnKillActive(msg);
}

LRESULT CTabPerfectBinding::OnSetActive(CMsgInfo& msg) {
  // Set before the work, so later activations of this object go straight to the base class. For
  // QDV the size is not read and stays 0, which skips the check, while an unreadable "PDLKind"
  // counts as another kind.
  if (!flag_) {
    flag_ = true;
    std::string pdl;
    DWORD size = 0;
    // A read with no buffer tells the stored size; one that cannot be read
    // leaves it 0.
    if (GetDataMgr().GetValue("PDLKind", pdl) != S_OK || pdl != "QDV")
      GetDataMgr().GetFeatureValue("SpecialPagesSummary", nullptr, &size);
    if (size != 0) {
      CSPConstraintMgr::GetInstance().ApplyWithAddDialogsOpen(&GetDataMgr());
      if (CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0))
        list->LoadSummaryFromSettings(&GetDataMgr());
      CSPConstraintChecker checker(&GetDataMgr());
      checker.Evaluate();
    }
  }
  return CDspTab::OnSetActive(msg);
}

// The flag goes up before the base activates the page, so constraints refreshed there already see
// the page as open.
#define KVPF_OPEN_STATE_PAGE_BODY(Name, Base)          \
  LRESULT Name::OnSetActive(CMsgInfo& msg) {           \
    SetOpenState(kOpenState, true);                    \
    return Base::OnSetActive(msg);                     \
  }                                                    \
  LRESULT Name::OnKillActive(CMsgInfo& msg) {          \
    return KillActiveEndingOpenState(msg, kOpenState); \
  }

KVPF_OPEN_STATE_PAGE_BODY(CTabFax, CDspTab)
KVPF_OPEN_STATE_PAGE_BODY(CPropPageEdgeErase, CDspPropPage)

#undef KVPF_OPEN_STATE_PAGE_BODY

// ---------------------------------------------------------------- dialogs

#define KVPF_OPEN_STATE_DIALOG_BODY(Name)     \
  Name::~Name() {                             \
    SetOpenState(kOpenState, false);          \
  }                                           \
  LRESULT Name::OnInitDialog(CMsgInfo& msg) { \
    SetOpenState(kOpenState, true);           \
    return CDspDlg::OnInitDialog(msg);        \
  }

KVPF_OPEN_STATE_DIALOG_BODY(CDlgAdvancedTraySelection)
KVPF_OPEN_STATE_DIALOG_BODY(CDlgBookletCreation)
KVPF_OPEN_STATE_DIALOG_BODY(CDlgFolding)
KVPF_OPEN_STATE_DIALOG_BODY(CDlgPosterBooklet)

#undef KVPF_OPEN_STATE_DIALOG_BODY

}  // namespace Kvpf
