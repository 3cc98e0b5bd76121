// The controls of the custom form dialog: the list of the registered forms,
// the form's name, size boxes, limits text and preview, the Add and Share
// check boxes with their count rules, the Save and Delete buttons and the
// dialog's own OK and Cancel. The control creator makes them by layout
// name. The colour profile page's controls come with the page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "CustomFormHandlers.h"
#include "EditBox.h"
#include "OwnedPart.h"
#include "ProFileControls.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "features/PaperSize.h"
#include "pal/image_list.h"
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

// The dialog settings of a form, written plainly (no constraint pass).
void LoadFormSettings(IDataMgr& dataMgr, const PaperFormInfo& form);
void ResetToNewForm(IDataMgr& dataMgr);
// The form the dialog settings describe, as the forms store takes it.
PaperFormInfo BuildFormRecord(IDataMgr& dataMgr);
// False after turning a landscape size round (with the message).
bool CheckWidthNotAboveLength(IDataMgr& dataMgr, HWND dialog);
// The row text of a form's size: what its size text holds in its last
// parentheses, or the whole text.
std::u16string FormListSizeText(const std::u16string& sizeText);
// The outline of the preview for a form of w x l within the maxima (all in
// tenths of a millimetre) in a client area of m pixels on its longer side.
// Maxima that are missing or not positive take the form's own size.
SIZE FormPreviewOutline(double w, double l, double maxWidth, double maxLength, int m);
// Whether a length (tenths of a millimetre) suits the paper navigation's
// media type: an envelope any length in the range, "Long" one above the
// margin, any other one up to the margin.
bool IsNaviLengthAccepted(const std::string& mediaType, LONG margin, LONG minimum, LONG maximum, LONG length);
// Whether the size limits are the PostScript core's custom page size
// parameters: a PostScript description older than spec version 1.2 (or
// naming none); otherwise the settings' own "*MinValue:"/"*MaxValue:".
bool UsesCustomPageParams(IDataMgr& dataMgr);
// The core's limits of the width (row 0) or the height (row 1) in tenths of
// a millimetre: the minimum rounded up, the maximum down.
bool LoadCustomPageLimits(IDataMgr& dataMgr, int row, LONG& minimum, LONG& maximum);
// "215,9", "8,50" or "612": a number n / d with the user's decimal
// separator (d 0 for a whole number).
std::u16string FormatScaledNumber(IDataMgr& dataMgr, LONG n, LONG d);
// A length in tenths of a millimetre in the unit (0 mm, 1 inch, 2 points),
// and the unit's name.
std::u16string FormatLengthInUnit(IDataMgr& dataMgr, int unit, LONG v, std::u16string& unitName);

class CBitmapCtrl_CustomFormPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_CustomFormPreview() override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  bool HasPermission() override { return true; }
  LRESULT OnPaint(CMsgInfo& msg) override;
  virtual void DrawFormPreview(HDC dc);

 private:
  HBRUSH background_ = nullptr;
  double maxWidth_ = 0;
  double maxLength_ = 0;
};

class CButton_CustomFormOK : public CButton {
 public:
  using CButton::CButton;
  bool Initialize(CToolTip* toolTip) override;
};

class CButton_CustomFormCancel : public CButton {
 public:
  using CButton::CButton;
  std::u16string GetDisplayText() override;

 private:
  std::u16string text_;
};

class CButton_SaveCustomForm : public CButton, public CCustomFormsUser {
 public:
  CButton_SaveCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                         const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CCustomFormsUser(dataMgr) {}
  void RefreshWindows() override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  bool HasPermission() override { return true; }

  // Overwrites the form of that name after the user agreed; false when
  // refused or not agreed.
  virtual bool ConfirmOverwrite(const PaperFormInfo& record);
  // True when the form is not larger than its margins (the message shown).
  virtual bool CheckFormAgainstMargins(const PaperFormInfo& record);
};

class CButton_DeleteCustomForm : public CButton, public CCustomFormsUser {
 public:
  CButton_DeleteCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& groupName)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CCustomFormsUser(dataMgr) {}
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  bool HasPermission() override { return true; }

 private:
  std::unique_ptr<CCstHandler_DeleteCustomForm> part_;
};

class CCheckBox_AddCustomForm : public CCheckBox, public CCustomFormsUser {
 public:
  CCheckBox_AddCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int textId)
      : CCheckBox(uiInfo, dataMgr, dialog, name, textId), CCustomFormsUser(dataMgr) {}
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  bool HasPermission() override { return true; }

 private:
  std::unique_ptr<CCstHandler_AddCustomForm> part_;
};

class CCheckBox_ShareCustomForm : public CCheckBox, public CCustomFormsUser {
 public:
  CCheckBox_ShareCustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int textId)
      : CCheckBox(uiInfo, dataMgr, dialog, name, textId), CCustomFormsUser(dataMgr) {}
  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  bool HasPermission() override { return true; }

 private:
  std::unique_ptr<CCstHandler_ShareCustomForm> part_;
};

class CComboBox_PaperType_CustomForm : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool HasPermission() override { return true; }
  LRESULT OnSelChange(CMsgInfo& msg) override;
};

class CEditBox_CustomFormName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  LRESULT OnCommand(CMsgInfo& msg) override;
  LRESULT OnUpdate(CMsgInfo& msg) override;
  bool HasPermission() override { return true; }
  // Not empty, within the length limits, and not beginning with a blank or
  // a backslash.
  bool IsValidLength(const std::u16string& text) override;
  void ShowInputError() override;
};

// The forms of both kinds, common ones marked by the list's icon.
class CListView_FormList : public CListView, public CCustomFormsUser {
 public:
  CListView_FormList(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CListView(uiInfo, dataMgr, dialog, name, 3), CCustomFormsUser(dataMgr) {}
  ~CListView_FormList() override;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnItemChanged(CMsgInfo& msg) override;
  BYTE GetFlag() const { return flag_; }
  const std::vector<PaperFormInfo>& GetCachedForms() const { return forms_; }

 private:
  void RebuildRows();
  void SetColumnWidths();
  void ApplyTabStop();

  std::vector<PaperFormInfo> forms_;
  HIMAGELIST images_ = nullptr;
  BYTE flag_ = 1;
};

class CSpinEditBox_Decimal_CustomForm : public CSpinEditBox_Decimal, public CCustomFormsUser {
 public:
  CSpinEditBox_Decimal_CustomForm(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                  int decimals, int scale, bool unitAware)
      : CSpinEditBox_Decimal(uiInfo, dataMgr, dialog, name, decimals, scale, unitAware), CCustomFormsUser(dataMgr) {}
  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  // The arrows change the box and its display value; the setting is
  // written when the box is left or on OK.
  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  bool HasPermission() override { return true; }
  // OK takes a refused text only while oversized paper is shown ("On"),
  // then at the last value that was taken.
  bool Validate() override;
  // The ordinary check of a decimal box.
  bool ValidateForHotKey() override;
  // Alt+D with a text that cannot be taken keeps the focus in the box.
  LRESULT EditWindowProc(CMsgInfo& msg) override;
  // The box text as a value in the shown unit, scaled: digits and the
  // user's decimal separator after an optional "-", with the box's places.
  virtual bool ParseBoxText(const std::u16string& text, int& value);
  // The box text (at most 255 characters) and whether it differs from the
  // text seen at the last update.
  std::u16string GetBoxText();
  bool IsBoxTextEdited() { return GetBoxText() != text_; }
  // An edit of the text: marks the fields edited; on the length box while
  // the paper navigation is open also tells it whether the length suits
  // its media type. False when the text is unchanged.
  virtual bool OnSizeTextChange(CMsgInfo& msg);
  // A typed number of the box, with "-" only where the setting may be
  // negative; it becomes the value last parsed.
  bool ParseAndKeepValue(const std::u16string& text);
  // The length box's text suits the navigation's media type.
  bool IsNaviLengthAccepted();
  // The core's limits where they apply, else the setting's.
  int GetMinimum() override;
  int GetMaximum() override;
  // Rounded to the places shown, but never held to the range: a stored
  // form larger than the boxes allow is shown at its own size.
  int RoundValue(int value, int maximum, int minimum, int scale, int places) override;

 private:
  // While the paper navigation is open, the length box tells it whether
  // the typed length suits its media type ("IsNaviCustomLengthInvalid").
  void UpdateNaviLengthFlag();

  std::unique_ptr<CCstHandler_Decimal_CustomForm> part_;
  std::u16string text_;
  bool navi_ = false;
  bool ownLimits_ = false;
  LONG ownMinimum_ = 0;
  LONG ownMaximum_ = 0;
};

class CStaticText_FormInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  // The limits text in the unit (0 mm, 1 inches, 2 points).
  virtual std::u16string BuildFormInfoText(int unit);
  // The four limits: the core's custom page size parameters where they
  // apply, else the settings' own "*MinValue:" and "*MaxValue:".
  virtual bool LoadFormSizeLimits();
  virtual bool LoadLimitsFromCustomPageParams();
  virtual bool LoadLimitsFromDescription();

 private:
  std::u16string text_;
  int unit_ = -1;
  LONG limits_[4] = {0, 0, 0, 0};  // width min, max, length min, max
  bool loaded_ = false;
};

class CStaticText_FormSizeInfo : public CStaticText, public CCustomFormsUser {
 public:
  CStaticText_FormSizeInfo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& parentName, int textId)
      : CStaticText(uiInfo, dataMgr, dialog, name, parentName, textId), CCustomFormsUser(dataMgr) {}
  LRESULT UpdateState(LPARAM arg) override;
};

}  // namespace Kvpf
