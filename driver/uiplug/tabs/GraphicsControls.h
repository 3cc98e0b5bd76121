// The feature-specific controls of the graphics and image settings: the
// print-position and defaults buttons, the zoom slider and box, toner save,
// colour correction, the image previews and the density indicator, the
// unit groups and unit texts of the booklet and print-position dialogs, the
// iconic lists and the fax tool. Made by the control creator by layout
// name; until their tabs bring their own behaviour they work as their
// bases do.
#pragma once

#include <map>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "ListBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SliderCtrl.h"
#include "SpinEditBox.h"
#include "StaticText.h"

namespace Kvpf {

class CBitmapCtrl_ImageSettingsPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_Indicator : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_Lightness : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

// Built with two empty look-up maps, which its two fill operations fill
// at the end of its construction.
class CBitmapCtrl_ImageTypePreview : public CBitmapCtrl {
 public:
  CBitmapCtrl_ImageTypePreview(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {}

  virtual void FillImageTypeMap() {}
  virtual void FillPreviewMap() {}

  const std::map<std::string, int>& GetImageTypeMap() const { return imageTypes_; }
  const std::map<std::string, int>& GetPreviewMap() const { return previews_; }

 protected:
  std::map<std::string, int> imageTypes_;
  std::map<std::string, int> previews_;
};

// The button that opens a dialog of its own (and the base of the special
// pages' edit and the job type buttons).
class CButton_DOT : public CButton {
 public:
  using CButton::CButton;
};

class CButton_DefaultGraphics : public CButton {
 public:
  using CButton::CButton;
};

class CButton_FaxExeTool : public CButton {
 public:
  using CButton::CButton;
};

class CButton_PrintPosition_Default : public CButton {
 public:
  using CButton::CButton;
};

class CCheckBox_TonerSave : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
};

class CComboBox_RGBColorCorrection : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CComboBox_TonerSave : public CComboBox {
 public:
  using CComboBox::CComboBox;
};

class CEditBox_AppZoomValue : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
};

class CEditBox_ImageShiftSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
};

// A list whose lines show each option's icon. The creator sets the sizes,
// in 96-dpi pixels, for each of its subclasses.
class CIconicListBox : public CListBox {
 public:
  struct Metrics {
    int32_t defaultIcon = 0;  // for an option without "*Icon:"
    int16_t iconSize = 0;
    int16_t itemHeight = 0;
    int16_t textLeft = 0;
    int16_t iconLeft = 0;
  };

  CIconicListBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, const Metrics& metrics)
      : CListBox(uiInfo, dataMgr, dialog, name), metrics_(metrics) {}

  const Metrics& GetMetrics() const { return metrics_; }

 private:
  Metrics metrics_;
};

class CListBox_DualColorHue : public CIconicListBox {
 public:
  using CIconicListBox::CIconicListBox;
};

class CListBox_ImageType : public CIconicListBox {
 public:
  using CIconicListBox::CIconicListBox;
};

class CListBox_GraphicsMode : public CListBox {
 public:
  using CListBox::CListBox;

 private:
  COwned<> part_;
};

class CRadioButtons_BookletCreationUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;

 private:
  COwned<> part_;
};

class CRadioButtons_BookletFinishingUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;

 private:
  COwned<> part_;
};

class CRadioButtons_PrintPositionUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;

 private:
  COwned<> part_;
};

class CSliderCtrl_AppZoomValue : public CSliderCtrl {
 public:
  using CSliderCtrl::CSliderCtrl;
};

class CSpinEditBox_Density : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
};

class CStaticText_BookletCreationUnits : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;

 private:
  COwned<> part_;
};

class CStaticText_BookletFinishingUnits : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;

 private:
  COwned<> part_;
};

class CStaticText_PrintPositionUnits : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;

 private:
  COwned<> part_;
};

}  // namespace Kvpf
