// The controls of the Watermark/Form tab: the watermark list with its new,
// edit and delete buttons, the tab's defaults (which also reset the
// watermark settings of the edit dialog) and the document-security tool's
// settings button.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "ListBox.h"
#include "SwbHandler.h"
#include "UICommand.h"
#include "WatermarkLists.h"
#include "tabs/LayoutWatermarkControls.h"

namespace Kvpf {

// New: opens the edit dialog for a new watermark while the list has room.
// Dimmed for lack of permission like any control, where the other buttons
// keep OK, Cancel and Help enabled.
class CButton_NewWM : public CButton, public CWatermarkListUser {
 public:
  CButton_NewWM(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                const std::string& groupName, CWaterMarkList* watermarks)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CWatermarkListUser(watermarks) {}

  LRESULT OnCommand(CMsgInfo& msg) override;
  int GetEnableState(int state) override { return CCtrlBase::GetEnableState(state); }
  // Message 29; tests answer it themselves.
  virtual void ShowListFull();
};

class CButton_EditWM : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// Delete: dimmed while a predefined watermark is chosen.
class CButton_DelWM : public CButton, public CWatermarkListUser {
 public:
  CButton_DelWM(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                const std::string& groupName, CWaterMarkList* watermarks)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CWatermarkListUser(watermarks) {}

  void SetDisplayState(int state, HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  // Message 36 (OK or Cancel); tests answer it themselves.
  virtual int AskDelete();
};

// The defaults of the watermark edit dialog's group: every layout entry of
// it and below it, without the sheet-wide rules of the base command.
class CUICmd_Default_T014 : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

class CButton_DefaultT014 : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

// The watermarks; a double click acts as the Edit button.
class CListBox_WaterMark : public CListBox {
 public:
  using CListBox::CListBox;
  // The list shows the predefined and the user's watermarks.
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void ApplyState(int bits, bool valueChanged) override;
  virtual LRESULT OnDoubleClick(CMsgInfo& msg);
  // True when the watermark was cleared rather than the emphasis.
  virtual bool CheckEmphasisConflict();
  // The selection message with its do-not-show-again box; true for Yes.
  // Tests answer it themselves.
  virtual bool AskEmphasisConflict();
};

// Keeps its own link to the stamping tool, made for the sheet's printer
// and the device model; hidden while the tool does not take part.
class CButton_OpenSealwiseSettings : public CButton {
 public:
  CButton_OpenSealwiseSettings(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                               const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName),
        handler_(std::make_unique<CSwbHandler>(uiInfo.printer, dataMgr.GetDeviceModelMgr())) {}

  void SetDisplayState(int state, HWND window) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;

  CSwbHandler* GetHandler() const { return handler_.get(); }
  void SetHandlerForTest(std::unique_ptr<CSwbHandler> handler) { handler_ = std::move(handler); }

 private:
  std::unique_ptr<CSwbHandler> handler_;
};

}  // namespace Kvpf
