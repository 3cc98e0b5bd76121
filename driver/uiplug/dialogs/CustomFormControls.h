// The feature-specific controls of the custom form dialog and the colour
// profile page: the form's size boxes, limits text and preview, the form
// list with its save and delete buttons and its add and share check boxes,
// and the profile choices. Made by the control creator by layout name;
// until the dialog brings their own behaviour they work as their bases do.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "features/PaperSize.h"
#include "settings/CustomForms.h"

namespace Kvpf {

// The process-wide custom forms, bound to the device model of the control
// that keeps this link whenever it is used, and unbound when it goes. Null
// forms without a device model.
class CCustomFormsLink {
 public:
  explicit CCustomFormsLink(IDataMgr& dataMgr) : context_(dataMgr.GetDeviceModelMgr()) {
    if (dataMgr.GetDeviceModelMgr()) forms_ = &CForm::GetInstance(&context_);
  }
  ~CCustomFormsLink() {
    if (forms_) forms_->Bind(nullptr);
  }
  CCustomFormsLink(const CCustomFormsLink&) = delete;
  CCustomFormsLink& operator=(const CCustomFormsLink&) = delete;

  CForm* Forms() {
    if (forms_) forms_->Bind(&context_);
    return forms_;
  }

 private:
  CModelFormContext context_;
  CForm* forms_ = nullptr;
};

// A control that keeps the custom forms for its own use.
class CCustomFormsUser {
 public:
  explicit CCustomFormsUser(IDataMgr& dataMgr) : forms_(dataMgr) {}
  CCustomFormsLink& GetForms() { return forms_; }

 private:
  CCustomFormsLink forms_;
};

class CBitmapCtrl_CustomFormPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CButton_BrowseProFile : public CButton {
 public:
  using CButton::CButton;
};

class CButton_CustomFormOK : public CButton {
 public:
  using CButton::CButton;
};

class CButton_CustomFormCancel : public CButton {
 public:
  using CButton::CButton;

 private:
  std::u16string text_;
};

class CButton_DefaultColor : public CButton {
 public:
  using CButton::CButton;
};

class CButton_DefaultProFile : public CButton {
 public:
  using CButton::CButton;
};

class CButton_SaveCustomForm : public CButton, public CCustomFormsUser {
 public:
  CButton_SaveCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                         const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CCustomFormsUser(dataMgr) {}
};

class CButton_DeleteCustomForm : public CButton, public CCustomFormsUser {
 public:
  CButton_DeleteCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CCustomFormsUser(dataMgr) {}

 private:
  COwned<> part_;
};

class CCheckBox_AddCustomForm : public CCheckBox, public CCustomFormsUser {
 public:
  CCheckBox_AddCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int textId)
      : CCheckBox(uiInfo, dataMgr, dialog, name, textId), CCustomFormsUser(dataMgr) {}

 private:
  COwned<> part_;
};

class CCheckBox_ShareCustomForm : public CCheckBox, public CCustomFormsUser {
 public:
  CCheckBox_ShareCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int textId)
      : CCheckBox(uiInfo, dataMgr, dialog, name, textId), CCustomFormsUser(dataMgr) {}

 private:
  COwned<> part_;
};

class CComboBox_PaperType_CustomForm : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_ProFile : public CComboBox {
 public:
  using CComboBox::CComboBox;

 private:
  COwned<> part_;
};

class CEditBox_CustomFormName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
};

// The forms of the model; its flag is set at construction.
class CListView_FormList : public CListView, public CCustomFormsUser {
 public:
  CListView_FormList(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CListView(uiInfo, dataMgr, dialog, name, 3), CCustomFormsUser(dataMgr) {}
  BYTE GetFlag() const { return flag_; }

 private:
  BYTE flag_ = 1;
};

class CRadioButtons_ProFileSettings : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;

 private:
  COwned<> part_;
};

class CSpinEditBox_Decimal_CustomForm : public CSpinEditBox_Decimal, public CCustomFormsUser {
 public:
  CSpinEditBox_Decimal_CustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                  int decimals, int scale, bool unitAware)
      : CSpinEditBox_Decimal(uiInfo, dataMgr, dialog, name, decimals, scale, unitAware), CCustomFormsUser(dataMgr) {}

 private:
  COwned<> part_;
  std::u16string text_;
};

class CStaticText_FormInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;

 private:
  std::u16string text_;
};

class CStaticText_FormSizeInfo : public CStaticText, public CCustomFormsUser {
 public:
  CStaticText_FormSizeInfo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& parentName, int textId)
      : CStaticText(uiInfo, dataMgr, dialog, name, parentName, textId), CCustomFormsUser(dataMgr) {}
};

}  // namespace Kvpf
