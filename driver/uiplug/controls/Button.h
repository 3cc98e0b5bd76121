// Kvpf::CButton: the control of every push button of the layout: OK,
// Cancel, Help, the buttons that restore defaults and those that open a
// dialog or a drop-down menu. What a plain button does is the "*Action:" of
// the pseudo-feature it is bound to. The button subclasses its own window
// for one piece of coordination with the edit boxes: while the mouse is
// held down on Cancel or a defaults button they do not validate on losing
// the focus, and a click abandoned outside the button hands the waiting
// edit box its focus-loss notification back.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

// An edit box that lost the focus to a Cancel or defaults button while the
// mouse was down on it posts this with its control id in lParam.
inline constexpr UINT WM_PENDINGKILLFOCUS = WM_APP + 3;

// The procedure the button puts into its window: finds the button in the
// window's user data and hands it the message.
LRESULT ButtonWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CButton : public CCtrlBase {
 public:
  // groupName: the layout name of the tab, page or dialog holding the
  // button; the defaults it restores and the sheet help it shows are its.
  CButton(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
          const std::string& groupName);
  ~CButton() override;

  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void ApplyState(int bits, bool valueChanged) override;
  // A button's title is its own caption.
  int GetTitleId() override { return GetCtrlId(); }
  std::u16string GetDisplayText() override;
  // Captions keep the dialog's font.
  void SetTitleFont() override {}
  int GetEnableState(int state) override;

  virtual const std::string& GetGroupName() { return groupName_; }
  virtual void OpenMenu(const std::string& menuName);
  virtual void OpenActionDialog(const std::string& dialogName);
  virtual void RestoreDefaults();
  virtual void RestoreDefaultsFuncID1646();
  virtual void RestoreDefaultsPaperOutput();
  virtual void RestoreDefaultAll();
  virtual void ShowSheetHelp();
  virtual HWND GetButtonWindow() { return GetCtrlWindow(); }
  virtual void SubclassWindow();
  virtual LRESULT ButtonWindowProc(CMsgInfo& msg);

  int GetPendingCtrlId() const { return pendingCtrlId_; }

 protected:
  // Tracks the menu of that name at the window; false when the name makes
  // no menu.
  bool TrackMenuAt(const std::string& menuName, HWND window);

 private:
  bool IsDefaultOrCancel();

  std::string groupName_;
  WNDPROC previousProc_ = nullptr;
  int pendingCtrlId_ = 0;
};

// A button that opens its menu over a summary box of its tab and shows an
// icon beside its caption.
class CButtonSummary : public CButton {
 public:
  CButtonSummary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                 const std::string& groupName, const std::string& summaryName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), summaryName_(summaryName) {}

  LRESULT OnInitDialog(LPARAM arg) override;
  void OpenMenu(const std::string& menuName) override;

  const std::string& GetSummaryName() const { return summaryName_; }

 private:
  std::string summaryName_;
};

// The printer-status button of the main tabs: the bidirectional program
// for "InvokeBidi", the printer's web page for any other feature. Its
// behaviour lives with the main tabs (tabs/DeviceLinks.cpp).
class CButton_PrinterStatus : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  // The address auto-configuration finds; false when it finds none.
  virtual bool RetrieveAddress(std::string& address);
  // Opens "http://<address>/" for a valid address; false when nothing opened.
  bool OpenPrinterWebPage();
};

// The printer-status button for a name the creator binds to it.
CButton* CreateButton(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                      const std::string& groupName);

// The defaults of the Graphics and the Advanced tab: the PostScript and
// PCL models leave out what their function list keeps.
void RestoreDefaultsByPdl(CButton& button);

}  // namespace Kvpf
