// The feature-specific controls of the booklet, separators and folding
// dialogs, of the mixed paper sizes with their pictures, and of the about
// box. Made by the control creator by layout name; until the dialogs bring
// their own behaviour they work as their bases do, except that the about
// box's web-site button is never dimmed for lack of permission.
#pragma once

#include <map>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "EditBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "tabs/FinishingPreviewControls.h"
// Mixed paper sizes and their pictures.
#include "MixBitmap.h"
#include "MixBitmapQDV.h"
#include "MixedSizeSettings.h"

namespace Kvpf {

class CBitmapCtrl_CorporationLogo : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CButton_ExecuteWebSite : public CButton {
 public:
  using CButton::CButton;
  int GetEnableState(int state) override { return state; }
};

class CButton_TransparencySeparators_Default : public CButton {
 public:
  using CButton::CButton;
};

class CEditBox_SeparatorLocations : public CEditBox {
 public:
  using CEditBox::CEditBox;
};

class CEditBox_SheetsPerSubsets : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
};

class CRadioButtons_BookletFinishing : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;

 private:
  COwned<> part_;
};

class CRadioButtons_Divide : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;

 private:
  COwned<> part_;
};

class CRadioButtons_FoldingType : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;

 private:
  COwned<> part_;
};

class CSpinEditBox_CenterMarginWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
};

class CStaticTextTitle_FoldingType : public CStaticTextTitle {
 public:
  using CStaticTextTitle::CStaticTextTitle;
};

class CStaticText_VersionInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

}  // namespace Kvpf
