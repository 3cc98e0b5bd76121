// The custom form dialog and the colour profile page, made by the
// display-object factory by layout name.
#pragma once

#include <string>

#include "CustomFormControls.h"
#include "DspTab.h"

namespace Kvpf {

// Opens on the form the paper size names, or on a new form; OK selects the
// chosen form as the paper size or takes the entered size as the custom
// size, and stays open, with the paper size it had, on every refusal.
class CDlgCustomForm : public CDspDlg {
 public:
  CDlgCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
      : CDspDlg(uiInfo, dataMgr, name, permission), forms_(dataMgr) {}
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;

  // The new-form fields of an opening that names no form.
  virtual void SetOpenDefaults();

 private:
  // Puts the paper size back; the dialog stays open.
  LRESULT StayOpen(const std::string& oldPaper);
  CCustomFormsLink forms_;
};

// The colour profile page: a stored profile file that no longer passes its
// check is dropped each time the page is shown.
class CDlgProFileSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
  LRESULT OnSetActive(CMsgInfo& msg) override;
};

}  // namespace Kvpf
