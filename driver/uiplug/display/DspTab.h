// The dialog-backed display objects: a tab of the core's document or device
// sheet, a page of a property sheet the plug-in shows itself, a modal dialog
// and a modal property sheet of such pages. Every window of theirs is made
// under the plug-in's activation context, so that it gets version 6 of the
// common controls.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "DspBase.h"
#include "pal/actctx.h"
#include "pal/controls.h"

namespace Kvpf {

// The plug-in's activation context, made once from its manifest (resource
// 2 of its own module); INVALID_HANDLE_VALUE when it cannot be made.
HANDLE GetPluginActCtx();
// The plug-in's context active for as long as the scope lives, for the calls
// into the common controls, the common dialogs and the libraries loaded by
// name; without a context the calls run as they are.
class CPluginActCtxScope {
 public:
  CPluginActCtxScope() {
    HANDLE context = GetPluginActCtx();
    active_ = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &cookie_);
  }
  ~CPluginActCtxScope() {
    if (active_) DeactivateActCtx(0, cookie_);
  }
  CPluginActCtxScope(const CPluginActCtxScope&) = delete;
  CPluginActCtxScope& operator=(const CPluginActCtxScope&) = delete;

 private:
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

// Loads a library by name with the plug-in's context active, so that what
// the library sets up when it is loaded sees the common controls the
// plug-in's windows get; without the context when it cannot be made.
HMODULE LoadLibraryInPluginActCtx(LPCWSTR file);
// Releases the context; calls made after it run without one and say so on
// the debug output.
void IsolationAwareCleanup();

// The dialog procedures: tabs and pages find their object in the page
// record, dialogs in the init parameter.
INT_PTR DspPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DspDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Open states: a dialog or tab that the model's rules must know about keeps
// a pseudo-feature named "IsOpen..." at "True" while it is open and at
// "False" at every other time. Dialogs raise it when their window is
// initialised, before their controls are made; tabs when their page becomes
// active. The value is written plainly, without constraint resolution; a
// model that does not know the pseudo-feature stays unchanged.
inline constexpr const char* kOpenStateTrue = "True";
inline constexpr const char* kOpenStateFalse = "False";
void SetOpenState(IDataMgr& dataMgr, const char* feature, bool open) noexcept;
// True only when the pseudo-feature reads "True".
bool IsOpenState(IDataMgr& dataMgr, const char* feature);

class CDspTab : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;
  ~CDspTab() override;

  // Adds the tab's page to the core's common property sheet.
  HANDLE Create() override;
  LRESULT OnMessage(CMsgInfo& msg) override;
  LRESULT OnInitDialog(CMsgInfo& msg) override;

  virtual LRESULT OnUpdateControls(CMsgInfo& msg);
  virtual LRESULT OnSetActive(CMsgInfo& msg);
  virtual LRESULT OnApply(CMsgInfo& msg);
  virtual LRESULT OnKillActive(CMsgInfo& msg);
  virtual LRESULT OnReset(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnQueryCancel(CMsgInfo& msg);
  virtual LRESULT ShowOpeningMessages(CMsgInfo& msg);

 protected:
  void SetOpenState(const char* feature, bool open) { Kvpf::SetOpenState(GetDataMgr(), feature, open); }
  // The open state of a tab that may be left: OnKillActive's result, with
  // the state lowered only when the page lets the user go.
  LRESULT KillActiveEndingOpenState(CMsgInfo& msg, const char* feature);

  HANDLE actCtx_ = INVALID_HANDLE_VALUE;
};

class CDspPropPage : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnUpdateControls(CMsgInfo& msg) override;
  LRESULT OnApply(CMsgInfo& msg) override;
  // The page's record for the plug-in's own sheet.
  virtual bool FillPage(PROPSHEETPAGEW& page);
};

class CDspDlg : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;
  ~CDspDlg() override = default;
  HANDLE Create() override { return nullptr; }
  LRESULT OnMessage(CMsgInfo& msg) override;
  LRESULT OnInitDialog(CMsgInfo& msg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;

  // IDOK, IDCANCEL, or -1 when the dialog could not be shown.
  virtual INT_PTR Open();
  virtual LRESULT OnOK(CMsgInfo& msg);
  virtual LRESULT OnCancel(CMsgInfo& msg);

 protected:
  void SetOpenState(const char* feature, bool open) { Kvpf::SetOpenState(GetDataMgr(), feature, open); }
};

class CDspPropSheet : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  ~CDspPropSheet() override;
  // IDOK, IDCANCEL, or -1 when the sheet could not be shown.
  INT_PTR Open() override;
  // The page of that name among the sheet's pages; the first when none is.
  virtual void SetStartPage(const std::string& pageName);
  virtual void CreatePages();

  const std::list<std::unique_ptr<CDspPropPage>>& Pages() const { return pages_; }
  int GetStartPage() const { return startPage_; }

 private:
  std::list<std::unique_ptr<CDspPropPage>> pages_;
  int startPage_ = 0;
};

}  // namespace Kvpf
