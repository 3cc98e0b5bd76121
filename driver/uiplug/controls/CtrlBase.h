// Kvpf::CCtrlBase: the base of every control of a property-sheet tab or
// dialog. A control owns no window of its own: it binds to the windows the
// dialog template already holds (by the ids the layout gives for its name),
// to one feature through its display information, and keeps the windows in
// step with that feature: title, shown or hidden, enabled or dimmed, value.
// Its display object creates it, calls Initialize once, routes the window
// messages to it and, after every handled change, calls UpdateState.
#pragma once

#include <memory>
#include <string>

#include "DspInfo.h"
#include "MsgInfo.h"
#include "PropSheet.h"
#include "constraints/CstMessage.h"
#include "pal/screen_gdi.h"

namespace Kvpf {

class CToolTip;

// Change bits of GetDisplayState.
inline constexpr int kChangeFeature = 1;
inline constexpr int kChangeState = 2;
inline constexpr int kChangeOptionStates = 4;

class CCtrlBase {
 public:
  CCtrlBase(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int textId);
  virtual ~CCtrlBase();
  CCtrlBase(const CCtrlBase&) = delete;
  CCtrlBase& operator=(const CCtrlBase&) = delete;

  // Runs once; false when the control's feature is not in the model (the
  // control is hidden and its display object drops it).
  virtual bool Initialize(CToolTip* toolTip);
  virtual void SetDisplayState(int state, HWND window);
  virtual void RefreshWindows();
  virtual void RefreshWindow(HWND window);
  virtual bool IsCtrlId(int id);
  virtual bool IsCtrlWindow(HWND window);
  virtual bool IsTitleWindow(HWND window);
  virtual bool IsValidatedOnlyWhenCurrent() { return false; }
  virtual bool Validate() { return true; }
  virtual bool ValidateOnApply() { return Validate(); }
  // Run before a hot key of the dialog acts on the control.
  virtual bool ValidateForHotKey() { return Validate(); }
  virtual LRESULT OnDisplayEnd(LPARAM /*arg*/) { return 0; }
  virtual LRESULT OnInitDialog(LPARAM /*arg*/) { return 0; }
  virtual LRESULT UpdateState(LPARAM arg);
  virtual LRESULT OnCommand(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnHScroll(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnGetToolTipText(CMsgInfo& msg);
  virtual LRESULT OnDateTimeChange(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnDeltaPos(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnDrawItem(DRAWITEMSTRUCT* /*drawItem*/) { return 0; }
  virtual LRESULT OnCtlColorStatic(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnClick(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnDblClick(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnItemChanged(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnListKeyDown(CMsgInfo& /*msg*/) { return 0; }
  virtual LRESULT OnContextMenu(CMsgInfo& msg);
  virtual LRESULT OnHelp(CMsgInfo& msg);
  virtual bool IsUseToolTip();
  virtual void GetHotKeys(std::string& out);
  virtual int GetDisplayState();
  virtual void OnFeatureRebound() { UpdateTitle(); }
  virtual void OnStateChanged() { RefreshWindows(); }
  virtual void ApplyState(int bits, bool valueChanged);
  virtual bool RebindFeature();
  virtual bool IsTextFitting(HWND window);
  virtual bool HasDspInfo() { return dspInfo_ != nullptr; }
  virtual void UpdateTitle();
  virtual bool GetAction(std::string& out);
  virtual bool HasOpenAction();
  virtual CSystemUIInfo& GetUIInfo() { return uiInfo_; }
  virtual IDataMgr& GetDataMgr() { return dataMgr_; }
  virtual const std::string& GetName() { return name_; }
  virtual CDspInfo* GetDspInfo() { return dspInfo_.get(); }
  virtual void SetDspInfo(CDspInfo* info) { dspInfo_.reset(info); }
  virtual HWND GetDialog() { return dialog_; }
  virtual HWND GetCtrlWindow() { return ctrlWindow_; }
  virtual HWND GetTitleWindow() { return titleWindow_; }
  virtual int GetCtrlId() { return ctrlId_; }
  virtual int GetTitleId() { return titleId_; }
  virtual std::string GetFeature();
  virtual int GetDspState();
  virtual std::u16string GetFeatureDisplayName();
  virtual void SetTextId(int id) { textId_ = id; }
  virtual int GetTextId() { return textId_; }
  virtual void SetText(const std::u16string& text) { text_ = text; }
  virtual const std::u16string& GetText() { return text_; }
  virtual std::u16string GetDisplayText();
  virtual bool IsFeatureInModel();
  virtual void FormatText(std::u16string& out, const std::u16string& text);
  // Moves the window left and up by a count of dialog units.
  virtual void MoveByDialogUnits(SIZE offset, HWND window);
  virtual void GetHelpTopic(std::string& out);
  // The dialog an option's "*Action:" names, and a dialog by its layout
  // name, each run by its dialog command.
  virtual LRESULT OpenOptionDialog(int optionIndex);
  virtual LRESULT OpenDialog(const std::string& dialogName);
  virtual void SetTitleFont();
  virtual bool IsTitleBold();
  virtual bool HasPermission() { return uiInfo_.permission; }
  virtual int GetEnableState(int state);
  virtual int GetEffectiveState();

  // Process-wide: the number of live controls and the one bold title font.
  static LONG GetLiveControlCount();
  static HFONT GetSharedBoldFont();

 protected:
  // The layout feature of the control; false when the layout does not
  // answer for its name.
  bool ReadLayoutFeature(std::string& out);
  // The message creator of a change made from this control.
  std::unique_ptr<CCstMessageCreator> MakeMessageCreator();

 private:
  CSystemUIInfo& uiInfo_;
  IDataMgr& dataMgr_;
  HWND dialog_;
  HWND titleWindow_ = nullptr;
  int titleId_ = 0;
  HWND ctrlWindow_ = nullptr;
  int ctrlId_ = 0;
  std::string name_;
  std::unique_ptr<CDspInfo> dspInfo_;
  std::u16string text_;
  int textId_;
};

// Binds a control's display information to a handler the control keeps,
// then as the control base's initialisation does: the tool tip, and a
// control whose feature is not in the model hidden (false).
bool InitializeWithHandler(CCtrlBase& control, ICstHandler* handler, CToolTip* toolTip);
// The same with a display information the control made itself (owned by
// the control from here on).
bool InitializeWithDspInfo(CCtrlBase& control, CDspInfo* info, CToolTip* toolTip);

}  // namespace Kvpf
