// The feature-specific controls of the layout and watermark tab and of the
// watermark edit dialog: the watermark summary and preview, the page-layout
// radios and image-order choices, the booklet finishing and defaults
// buttons, and the stamp colour, font and picture buttons. Made by the
// control creator by layout name; until the tab brings their own
// behaviour they work as their bases do.
#pragma once

#include <memory>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "MiniGdi.h"
#include "RadioButtons.h"
#include "WatermarkLists.h"

namespace Kvpf {

// A control that keeps the process-wide watermark list, which it does not
// own.
class CWatermarkListUser {
 public:
  explicit CWatermarkListUser(CWaterMarkList* watermarks) : watermarks_(watermarks) {}
  CWaterMarkList* GetWatermarks() const { return watermarks_; }

 private:
  CWaterMarkList* watermarks_;
};

class CBitmapCtrl_WatermarkPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CButton_DefaultLayoutWatermark : public CButton {
 public:
  using CButton::CButton;
};

class CButton_DefaultWatermark : public CButton, public CWatermarkListUser {
 public:
  CButton_DefaultWatermark(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& groupName, CWaterMarkList* watermarks)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CWatermarkListUser(watermarks) {}
};

class CButton_OpenBookletFinishing : public CButton {
 public:
  using CButton::CButton;
};

class CButton_OpenSelectBitmap : public CButton {
 public:
  using CButton::CButton;
};

class CButton_OpenStampColor : public CButton {
 public:
  using CButton::CButton;
};

// Keeps its own record of the screen's resolution.
class CButton_OpenStampFont : public CButton {
 public:
  CButton_OpenStampFont(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), screen_(std::make_unique<GDIInfo>()) {}

  const GDIInfo& GetScreen() const { return *screen_; }

 private:
  std::unique_ptr<GDIInfo> screen_;
};

class CComboBox_ImageOrder : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CEditBox_WatermarkSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
};

class CEditBox_WmName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
};

class CIconicComboBox_ImageOrder : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
};

class CRadioButtons_PageLayout : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
};

class CRadioButtons_WmPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
};

}  // namespace Kvpf
