// Kvpf::CDspBase and Kvpf::CDspBasic: the display objects behind every tab,
// page, dialog and property-sheet dialog of the plug-in. A display knows its
// layout name, creates the controls its layout lists, receives every
// message of its dialog window, hands each to the control it concerns and
// keeps the controls in step with the settings after each change.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "CtrlBase.h"
#include "MsgInfo.h"
#include "PropSheet.h"
#include "ToolTip.h"
#include "constraints/CstMessage.h"
#include "model/DataMgr.h"

namespace Kvpf {

// The root of the display objects: what a display needs without a dialog
// window of its own.
class CDspBase {
 public:
  CDspBase(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
      : uiInfo_(uiInfo), dataMgr_(dataMgr), name_(name), permission_(permission) {}
  virtual ~CDspBase();
  CDspBase(const CDspBase&) = delete;
  CDspBase& operator=(const CDspBase&) = delete;

  // Each kind makes its page, or nothing.
  virtual HANDLE Create() = 0;
  virtual void SetParentWindow(HWND window) { parentWindow_ = window; }
  virtual const std::string& GetName() { return name_; }
  virtual CSystemUIInfo& GetUIInfo() { return uiInfo_; }
  virtual IDataMgr& GetDataMgr() { return dataMgr_; }
  virtual HWND GetParentWindow() { return parentWindow_; }
  virtual bool HasPermission() { return permission_; }
  virtual HANDLE GetPageHandle() { return pageHandle_; }
  virtual void SetPageHandle(HANDLE handle) { pageHandle_ = handle; }
  // The checks made once per device model when a sheet's first tab opens;
  // with checkDone, nothing when the model was opened before. `window` is
  // the opening tab's window (the tree view of a tree tab).
  virtual void RunOpeningChecks(bool checkDone, HWND window);
  // False only when "pfsst_UseToolTip" reads "Off".
  virtual bool IsUseToolTip();
  virtual void DeleteOpeningMessages() { openingMessages_.clear(); }

  std::list<std::unique_ptr<CCstMessage>>& OpeningMessages() { return openingMessages_; }

 private:
  CSystemUIInfo& uiInfo_;
  IDataMgr& dataMgr_;
  std::string name_;
  bool permission_;
  HWND parentWindow_ = nullptr;
  HANDLE pageHandle_ = nullptr;
  std::list<std::unique_ptr<CCstMessage>> openingMessages_;
};

// A display with a dialog window, its controls and their tool tip.
class CDspBasic : public CDspBase {
 public:
  CDspBasic(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDspBasic() override;

  virtual void SetFirstFocus(const std::string& controlName) { firstFocus_ = controlName; }
  virtual HWND GetWindow() { return window_; }
  virtual int GetResourceId() { return resourceId_; }
  virtual const std::u16string& GetTitle() { return title_; }
  virtual void* GetCompanion() { return companion_; }
  virtual void SetCompanion(void* object) { companion_ = object; }
  // Keeps a control whose Initialize succeeds; deletes any other at once.
  virtual void AddControl(CCtrlBase* control);
  virtual void AttachWindow(HWND window);
  virtual LRESULT OnMessage(CMsgInfo& msg);
  virtual LRESULT UpdateControls(CMsgInfo& msg);
  virtual void UpdateHotKeyTable(CMsgInfo& msg);
  virtual LRESULT OnInitDialog(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnNotify(CMsgInfo& msg);
  virtual LRESULT OnDrawItem(CMsgInfo& msg);
  virtual LRESULT OnCommand(CMsgInfo& msg);
  virtual LRESULT OnHScroll(CMsgInfo& msg);
  virtual LRESULT OnDateTimeChange(CMsgInfo& msg);
  virtual LRESULT OnDeltaPos(CMsgInfo& msg);
  virtual LRESULT OnClick(CMsgInfo& msg);
  virtual LRESULT OnDblClick(CMsgInfo& msg);
  virtual LRESULT OnItemChanged(CMsgInfo& msg);
  virtual LRESULT OnListKeyDown(CMsgInfo& msg);
  virtual LRESULT OnGetToolTipText(CMsgInfo& msg);
  virtual LRESULT OnCtlColorStatic(CMsgInfo& msg);
  virtual LRESULT InitControls(CMsgInfo& msg);
  virtual LRESULT CloseHelp(CMsgInfo& msg);
  virtual LRESULT OnContextMenu(CMsgInfo& msg);
  virtual LRESULT OnHelp(CMsgInfo& msg);
  virtual bool Validate(CMsgInfo& msg);
  virtual bool ValidateOnApply(CMsgInfo& msg) { return Validate(msg); }
  virtual bool NotifyDisplayEnd(CMsgInfo& msg);
  virtual CCtrlBase* FindControl(CMsgInfo& msg);
  virtual CCtrlBase* FindControlByTitle(CMsgInfo& msg);
  virtual void CreateControls();
  // Puts "Units" back to its default when the user changed it.
  virtual void ResetUnits();

  const std::list<std::unique_ptr<CCtrlBase>>& Controls() const { return controls_; }
  const std::string& GetHelpTopic() const { return helpTopic_; }
  CToolTip& GetToolTip() { return toolTip_; }

 protected:
  // The library and module of the display's dialog template; null when the
  // layout names none or no library holds it.
  HMODULE FindTemplateModule(DWORD& id);

 private:
  int resourceId_ = 0;
  HWND window_ = nullptr;
  std::string helpTopic_;
  std::u16string title_;
  CToolTip toolTip_;
  std::list<std::unique_ptr<CCtrlBase>> controls_;
  void* companion_ = nullptr;
  std::string firstFocus_;
};

}  // namespace Kvpf
