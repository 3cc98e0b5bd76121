// The feature-specific controls of perfect binding, trimming and the paper
// navigation: creep, cut method and finishing sizes, the settings summary,
// the trim sizes and their texts, and the navigation dialog's steps. Made
// by the control creator by layout name; until their tabs bring their own
// behaviour they work as their bases do.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "ListBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"

namespace Kvpf {

// The pictures of the perfect-binding settings.
class CBitmapCtrl_PerfectBinding : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_PerfectBinding() override = 0;
};
inline CBitmapCtrl_PerfectBinding::~CBitmapCtrl_PerfectBinding() = default;

class CBitmapCtrl_MediaType : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_StatusStep : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CButton_NaviBack : public CButton {
 public:
  using CButton::CButton;
};

class CButton_NaviNext : public CButton {
 public:
  using CButton::CButton;
};

class CCheckBox_PerfectBinding : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;

 private:
  COwned<> part_;
};

class CCheckBox_TrimWidth : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
};

class CComboBox_CreepPaperType : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_PerfectBindingPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;

 private:
  COwned<> part_;
};

class CComboBox_TrimWidthHeight : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CListBox_PB_Summary : public CListBox {
 public:
  using CListBox::CListBox;
};

class CRadioButtons_CreepSettingUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;

 private:
  COwned<> part_;
};

class CSpinEditBox_AdjustTrimPosition : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
};

class CSpinEditBox_PerfectBinding : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
};

class CSpinEditBox_TrimHeight : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
};

class CSpinEditBox_TrimWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
};

// The finished length and width of the book.
class CSpinEditBox_FinishingSize : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  ~CSpinEditBox_FinishingSize() override = 0;
};
inline CSpinEditBox_FinishingSize::~CSpinEditBox_FinishingSize() = default;

class CSpinEditBox_FinishingSizeLength : public CSpinEditBox_FinishingSize {
 public:
  using CSpinEditBox_FinishingSize::CSpinEditBox_FinishingSize;
};

class CSpinEditBox_FinishingSizeWidth : public CSpinEditBox_FinishingSize {
 public:
  using CSpinEditBox_FinishingSize::CSpinEditBox_FinishingSize;
};

class CStaticText_DisplayTrimWidth : public CStaticText {
 public:
  using CStaticText::CStaticText;

 private:
  std::u16string text_;
};

class CStaticText_TrimmingSize : public CStaticText {
 public:
  using CStaticText::CStaticText;

 private:
  std::u16string text_;
};

class CStaticText_TrimmingSizeHeight : public CStaticText {
 public:
  using CStaticText::CStaticText;

 private:
  std::u16string text_;
};

class CStaticText_GuidanceText : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

class CStaticText_StatusStep : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

class CStaticText_StatusText : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

}  // namespace Kvpf

// The cut method's picture, list and creep margin live outside the
// namespace, as their callers have always named them.
class CBitmapCtrl_CutMethod : public Kvpf::CBitmapCtrl_PerfectBinding {
 public:
  using Kvpf::CBitmapCtrl_PerfectBinding::CBitmapCtrl_PerfectBinding;
};

class CComboBox_CutMethod : public Kvpf::CComboBox {
 public:
  using Kvpf::CComboBox::CComboBox;

 private:
  Kvpf::COwned<> part_;
};

class CSpinEditBox_CreepMarginSize : public Kvpf::CSpinEditBox_Decimal {
 public:
  using Kvpf::CSpinEditBox_Decimal::CSpinEditBox_Decimal;
};
