// The special pages' dialogs: the three add dialogs (covers, inserts,
// exception pages), the custom paper size dialogs of the job and of a
// special page, and the special pages dialog with the job's list.
//
// The add dialogs never touch list entries themselves: they fill the
// working settings from the entry being edited (or give them their
// defaults) when they open, and on OK the special-pages list builds or
// changes its entries from those settings and is stored again in
// "SpecialPagesSummary". Each keeps its "IsOpen..." flag at "True" from its
// window's initialisation until OK or Cancel really ends it.
#pragma once

#include <string>

#include "DspTab.h"

namespace Kvpf {

class CSP_ListViewDisplayInfo;
class CSPElement;

// What the three add dialogs share: the settings written through the
// rules' final solutions, edit mode, the entry to load, and the title of
// edit mode.
class CDlgSPAddBase : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  // Sets every (feature, option) pair of the final solutions of the change,
  // in their order; nothing when the rules cannot resolve it.
  virtual void ApplyOption(const std::string& feature, const std::string& option);
  virtual void ApplyIntOption(const std::string& feature, INT value);
  // The list's operation in progress is an edit.
  virtual bool IsEditMode();
  virtual bool HasEntryToLoad() = 0;
  virtual void LoadEntry() = 0;
  // The title the dialog shows when it initialises: UI string `id`.
  virtual void SetTitleText(UINT id);

  const std::u16string& GetTitle() override;
  LRESULT OnCancel(CMsgInfo& msg) override;
  // The opening keeps the units of a loaded entry (an edit of inserts in
  // different units shows inches); any other time the units go back to
  // their default as in every dialog.
  void ResetUnits() override;

  // The open flag ("IsOpenAddCoversDialog", ...).
  virtual const char* OpenState() const = 0;

 protected:
  // The opening common to the three: the rules' opening solutions, the
  // open flag, the entry or the defaults with the No Change flags off, and
  // the edit title. `viaRules` sets the flag through the rules.
  void OpenWith(bool viaRules, const char* const* noChangeFlags, UINT editTitle);
  // The value stored again and the parent told.
  void StoreList();
  // The inserts' and exception pages' OK: a result 0 stores the list and
  // ends the dialog; a refused page list (`refusal`) is told with the
  // feature of the pages; the dialog then stays open with its flag back.
  LRESULT ApplyPages(CMsgInfo& msg, INT result, INT refusal, const char* pagesFeature);
  // The first value of the description's "DefaultOption" of a feature;
  // false without one.
  bool DefaultOf(const std::string& feature, std::string& out);
  void PostUpdateToParent();

  static CSP_ListViewDisplayInfo* List();

 private:
  std::u16string editTitle_;
  bool keepUnits_ = false;
};

class CDlgAddCovers : public CDlgSPAddBase {
 public:
  static constexpr const char* kOpenState = "IsOpenAddCoversDialog";
  using CDlgSPAddBase::CDlgSPAddBase;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  bool HasEntryToLoad() override;
  void LoadEntry() override;
  const char* OpenState() const override { return kOpenState; }

 private:
  void LoadFront(const CSPElement& cover);
  void LoadBack(const CSPElement& cover);
};

// The inserts and exception pages dialogs: an edit, or one selected entry
// of their kind, loads the selection.
#define KVPF_SP_PAGES_DIALOG(Name, Feature)                       \
  class Name : public CDlgSPAddBase {                             \
   public:                                                        \
    static constexpr const char* kOpenState = Feature;            \
    using CDlgSPAddBase::CDlgSPAddBase;                           \
    LRESULT OnInitDialog(CMsgInfo& msg) override;                 \
    LRESULT OnOK(CMsgInfo& msg) override;                         \
    bool HasEntryToLoad() override;                               \
    void LoadEntry() override;                                    \
    const char* OpenState() const override { return kOpenState; } \
  };

KVPF_SP_PAGES_DIALOG(CDlgAddInserts, "IsOpenAddInsertsDialog")
KVPF_SP_PAGES_DIALOG(CDlgAddExceptions, "IsOpenAddExceptionsDialog")

#undef KVPF_SP_PAGES_DIALOG

// The job's custom paper size: a width above the length is turned (with a
// message), then the paper size becomes "SpecifySize" and the controls
// validate.
class CDlgSpecifyPaperSize : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnOK(CMsgInfo& msg) override;
};

// The custom size of a cover, insert or exception page (the front set) and
// of the back cover: the controls validate first, the size is turned when
// the width is above the length, under "Both" the other cover takes the
// same size, and the paper size becomes "SpecifySize" through the rules.
class CDlgSPSpecifyPaperSize : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnOK(CMsgInfo& msg) override;
};

class CDlgSPSpecifyPaperSize2nd : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnOK(CMsgInfo& msg) override;
};

// The special pages dialog: the list is read from the settings when it
// opens, and OK checks it and publishes the "SP_CNST_" flags, whether or
// not the controls then validate.
class CDlgSepcialPage : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
};

}  // namespace Kvpf
