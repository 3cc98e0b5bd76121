// The job identity and saved-settings dialogs: accounting, secure and
// sample print, the print-time user details popup, and saving and loading
// named settings. The display-object factory makes them by layout name.
#pragma once

#include <string>

#include "DspTab.h"

namespace Kvpf {

class CDspFavoriteInfo;
class IDeviceModelMgr;

class CDlgAccounting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT UpdateControls(CMsgInfo& msg) override { return CDspDlg::UpdateControls(msg); }
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
};

// Both remember the user ID they opened with: Cancel announces the job
// type going back to normal print when there was none.
class CDlgSecurePrint : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  LRESULT OnCancel(CMsgInfo& msg) override;

 protected:
  std::u16string text_;
};

class CDlgSamplePrint : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  LRESULT OnCancel(CMsgInfo& msg) override;

 protected:
  std::u16string text_;
};

class CDlgEnterUserDetails : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
};

// Opens the print-time user details dialog over the manager's settings,
// allowed to change them: IDOK, IDCANCEL, or -1 when it could not be made
// or shown. The document events reach it through the opener the plug-in's
// root hands them (SetUserDetailsDialogOpener).
INT_PTR ShowUserDetailsDialog(IDeviceModelMgr* manager, HWND owner);

// The save and load setting dialogs share one companion with their
// controls: the printer's saved names and the name rules.
class CDlgSaveSetting : public CDspDlg {
 public:
  CDlgSaveSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDlgSaveSetting() override;
  LRESULT OnOK(CMsgInfo& msg) override;
  virtual void ReleaseDspInfo();
};

class CDlgLoadSetting : public CDspDlg {
 public:
  CDlgLoadSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDlgLoadSetting() override;
  LRESULT OnOK(CMsgInfo& msg) override;
  virtual void ReleaseDspInfo();
};

// The companion the two dialogs make from the layout resource of their name
// box ("CMB_D018_SaveSettingName", "CMB_D019_LoadSettingName").
CDspFavoriteInfo* MakeDspFavoriteInfo(CDspBasic& dialog, const char* nameBox);

}  // namespace Kvpf
