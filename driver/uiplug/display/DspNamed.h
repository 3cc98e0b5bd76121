// The tabs, dialogs and pages that have classes of their own, made by the
// display-object factory (root/DspCreator.cpp) by layout name. Each is
// built from the four values of every display and the members its factory
// row names; the behaviour of each comes with its own tab, dialog or page.
#pragma once

#include <memory>
#include <string>

#include "DspTab.h"

namespace Kvpf {

#define KVPF_DISPLAY_CLASS(Name, Base) \
  class Name : public Base {           \
   public:                             \
    using Base::Base;                  \
  };

// Tabs of the document and device sheets.
KVPF_DISPLAY_CLASS(CTabTrayOutput, CDspTab)

// The special pages tab: arriving gathers what the rules allow the add
// dialogs and reloads list 0 from "SpecialPagesSummary"; leaving checks the
// list and publishes the "SP_CNST_" flags before the page decides.
class CTabSepcialPage : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnSetActive(CMsgInfo& msg) override;
  LRESULT OnKillActive(CMsgInfo& msg) override;
};

// Tabs and pages open while they are active; the state stays "True" while
// the page refuses to be left.
#define KVPF_OPEN_STATE_PAGE(Name, Base, Feature)      \
  class Name : public Base {                           \
   public:                                             \
    static constexpr const char* kOpenState = Feature; \
    using Base::Base;                                  \
    LRESULT OnSetActive(CMsgInfo& msg) override;       \
    LRESULT OnKillActive(CMsgInfo& msg) override;      \
  };

KVPF_OPEN_STATE_PAGE(CTabFax, CDspTab, "IsOpenFaxTab")

// The perfect binding tab: its first activation checks the special pages
// the settings hold (but for QDV).
class CTabPerfectBinding : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnSetActive(CMsgInfo& msg) override;

 protected:
  bool flag_ = false;
};

// Dialogs.

// Dialogs open from their window's initialisation until the object goes
// away, whether they were closed with OK or Cancel.
#define KVPF_OPEN_STATE_DIALOG(Name, Feature)          \
  class Name : public CDspDlg {                        \
   public:                                             \
    static constexpr const char* kOpenState = Feature; \
    using CDspDlg::CDspDlg;                            \
    ~Name() override;                                  \
    LRESULT OnInitDialog(CMsgInfo& msg) override;      \
  };

KVPF_OPEN_STATE_DIALOG(CDlgAdvancedTraySelection, "IsOpenAdvancedTraySelection")
KVPF_OPEN_STATE_DIALOG(CDlgBookletCreation, "IsOpenBookletCreationDialog")
KVPF_OPEN_STATE_DIALOG(CDlgFolding, "IsOpenFoldingDialog")

// Shows tool tips whatever "pfsst_UseToolTip" says.
class CDlgPosterBooklet : public CDspDlg {
 public:
  static constexpr const char* kOpenState = "IsOpenPosterBookletDialog";
  using CDspDlg::CDspDlg;
  ~CDlgPosterBooklet() override;
  bool IsUseToolTip() override { return true; }
  LRESULT OnInitDialog(CMsgInfo& msg) override;
};

#undef KVPF_OPEN_STATE_DIALOG

class CFavoriteDataCache;

// The edit-settings dialog: the printer's favorites in a working copy that
// reaches the store when the dialog closes with OK (a deletion at once).
class CDlgEditSetting : public CDspDlg {
 public:
  CDlgEditSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDlgEditSetting() override;

  LRESULT OnMessage(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  CFavoriteDataCache* GetCache() { return cache_.get(); }
  // Writes names, comments and the order of the working copy to the store.
  virtual void Commit();

 protected:
  bool flag_ = false;

 private:
  std::unique_ptr<CFavoriteDataCache> cache_;
};


// Pages of the plug-in's own property sheets.

KVPF_OPEN_STATE_PAGE(CPropPageEdgeErase, CDspPropPage, "IsOpenEdgeErasePropPage")

#undef KVPF_OPEN_STATE_PAGE

#undef KVPF_DISPLAY_CLASS

}  // namespace Kvpf
