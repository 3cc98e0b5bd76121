// The feature-specific controls of the graphics and image settings: the
// print-position summary and defaults buttons, the zoom slider and box,
// toner save, the colour corrections of the expert mode, the image-type
// preview, the density indicator and its spin boxes, the image settings
// preview and its gradients, the unit groups and unit texts of the booklet
// and print-position dialogs, the iconic lists and the fax tool. Made by
// the control creator by layout name.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "ListBox.h"
#include "RadioButtons.h"
#include "SliderCtrl.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

class CDFaxHandlerProxy;

// ---------------------------------------------------------------- handlers

// A decorator that answers one level for every feature while one setting
// holds (or, with `equals` false, does not hold) one value; the inner
// handler's level otherwise, and when the setting cannot be read.
class CCstHandler_SettingRule : public CCstHandler_Override {
 public:
  CCstHandler_SettingRule(ICstHandler* inner, IDataMgr& dataMgr, const char* feature, const char* value, bool equals,
                          ConstraintLevel level)
      : CCstHandler_Override(inner), dataMgr_(dataMgr), feature_(feature), value_(value), equals_(equals),
        level_(level) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& dataMgr_;
  const char* feature_;
  const char* value_;
  bool equals_;
  ConstraintLevel level_;
};

// Hidden while "GraphicsMode" is "General".
class CCstHandler_GraphicsMode : public CCstHandler_SettingRule {
 public:
  CCstHandler_GraphicsMode(ICstHandler* inner, IDataMgr& dataMgr)
      : CCstHandler_SettingRule(inner, dataMgr, "GraphicsMode", "General", true, kCstHide) {}
};

// Hidden while "PrintPosition" is "NotAdjust".
class CCstHandler_PrintPositionUnits : public CCstHandler_SettingRule {
 public:
  CCstHandler_PrintPositionUnits(ICstHandler* inner, IDataMgr& dataMgr)
      : CCstHandler_SettingRule(inner, dataMgr, "PrintPosition", "NotAdjust", true, kCstHide) {}
};

// Dimmed while "PageLayout" is not "Booklet".
class CCstHandler_BookletCreationUnits : public CCstHandler_SettingRule {
 public:
  CCstHandler_BookletCreationUnits(ICstHandler* inner, IDataMgr& dataMgr)
      : CCstHandler_SettingRule(inner, dataMgr, "PageLayout", "Booklet", false, kCstDimout) {}
};
class CCstHandler_BookletFinishingUnits : public CCstHandler_BookletCreationUnits {
 public:
  using CCstHandler_BookletCreationUnits::CCstHandler_BookletCreationUnits;
};

// Dimmed while "CenterMargin" is "Off".
class CCstHandler_BookletCreationUnitsText : public CCstHandler_SettingRule {
 public:
  CCstHandler_BookletCreationUnitsText(ICstHandler* inner, IDataMgr& dataMgr)
      : CCstHandler_SettingRule(inner, dataMgr, "CenterMargin", "Off", true, kCstDimout) {}
};
class CCstHandler_BookletFinishingUnitsText : public CCstHandler_BookletCreationUnitsText {
 public:
  using CCstHandler_BookletCreationUnitsText::CCstHandler_BookletCreationUnitsText;
};

// Binds the control to its layout feature through `handler`, which the
// control keeps; false when the layout names no feature.
bool BindWithHandler(CCtrlBase& control, ICstHandler* handler);

// ---------------------------------------------------------------- unit controls

template <typename Base, typename Handler>
class CUnitControl : public Base {
 public:
  using Base::Base;
  bool Initialize(CToolTip* toolTip) override {
    if (handler_) return true;
    if (!Base::Initialize(toolTip)) return false;
    handler_ = std::make_unique<Handler>(this->GetDataMgr().GetCstHandler(), this->GetDataMgr());
    return BindWithHandler(*this, handler_.get());
  }
  ICstHandler* GetUnitHandler() const { return handler_.get(); }

 private:
  std::unique_ptr<Handler> handler_;
};

// The labels initialise as plain controls before their handler comes in.
template <typename Handler>
class CUnitText : public CStaticText_Units {
 public:
  using CStaticText_Units::CStaticText_Units;
  bool Initialize(CToolTip* toolTip) override {
    if (handler_) return true;
    if (!CCtrlBase::Initialize(toolTip)) return false;
    handler_ = std::make_unique<Handler>(GetDataMgr().GetCstHandler(), GetDataMgr());
    return BindWithHandler(*this, handler_.get());
  }
  ICstHandler* GetUnitHandler() const { return handler_.get(); }

 private:
  std::unique_ptr<Handler> handler_;
};

class CRadioButtons_PrintPositionUnits
    : public CUnitControl<CRadioButtons_Units, CCstHandler_PrintPositionUnits> {
 public:
  using CUnitControl::CUnitControl;
};
class CRadioButtons_BookletCreationUnits
    : public CUnitControl<CRadioButtons_Units, CCstHandler_BookletCreationUnits> {
 public:
  using CUnitControl::CUnitControl;
};
class CRadioButtons_BookletFinishingUnits
    : public CUnitControl<CRadioButtons_Units, CCstHandler_BookletFinishingUnits> {
 public:
  using CUnitControl::CUnitControl;
};
class CStaticText_PrintPositionUnits : public CUnitText<CCstHandler_PrintPositionUnits> {
 public:
  using CUnitText::CUnitText;
};
class CStaticText_BookletCreationUnits : public CUnitText<CCstHandler_BookletCreationUnitsText> {
 public:
  using CUnitText::CUnitText;
};
class CStaticText_BookletFinishingUnits : public CUnitText<CCstHandler_BookletFinishingUnitsText> {
 public:
  using CUnitText::CUnitText;
};

// ---------------------------------------------------------------- buttons

// The button that opens a dialog of its own: its caption carries the
// open-dialog mark (and the base of the special pages' edit and the job
// type buttons).
class CButton_DOT : public CButton {
 public:
  using CButton::CButton;
  std::u16string GetDisplayText() override;
};

// Every feature of the group back to its default but the print-position
// picture.
class CButton_PrintPosition_Default : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

class CButton_DefaultGraphics : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override { RestoreDefaultsByPdl(*this); }
};

// Opens the direct-fax module's phone book, then runs its own action.
class CButton_FaxExeTool : public CButton_DOT {
 public:
  CButton_FaxExeTool(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                     const std::string& groupName);
  ~CButton_FaxExeTool() override;
  LRESULT OnCommand(CMsgInfo& msg) override;

  CDFaxHandlerProxy* GetProxy() const { return proxy_.get(); }

 private:
  std::unique_ptr<CDFaxHandlerProxy> proxy_;
};

// ---------------------------------------------------------------- print position and zoom

// The print position as read-only text: the chosen position, and the two
// shifts when the position is adjusted, in the model's default unit.
class CEditBox_ImageShiftSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  LRESULT UpdateState(LPARAM arg) override;
  void GetMenuName(std::string& out) override { out.clear(); }

  // v in tenths of a millimetre, or hundredths of an inch with `inches`.
  virtual void FormatShift(int v, bool inches, std::u16string& out);
  // The model's default unit is the inch (not the unit chosen now).
  virtual bool IsInchDefault();
  // The whole text as UpdateState shows it.
  std::u16string BuildSummary();
};

// Only the Graphics tab checks the zoom it shows.
class CEditBox_AppZoomValue : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  bool Validate() override;
};

// The slider's shown state goes to its scale's texts too.
class CSliderCtrl_AppZoomValue : public CSliderCtrl {
 public:
  using CSliderCtrl::CSliderCtrl;
  void RefreshWindows() override;
  static constexpr std::array<int, 5> kScaleItems = {10533, 10534, 10535, 10536, 10537};
};

// The one toner-save label follows whichever of the two controls the
// layout gives it to.
void ShareTonerSaveLabelState(CCtrlBase& control, const char* labelFeature);

class CCheckBox_TonerSave : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  void RefreshWindows() override;
  LRESULT UpdateState(LPARAM arg) override;
};

class CComboBox_TonerSave : public CComboBox {
 public:
  using CComboBox::CComboBox;
  void RefreshWindows() override;
  LRESULT UpdateState(LPARAM arg) override;
};

// ---------------------------------------------------------------- colour corrections

// Lists hidden in the general graphics mode.
class CListBox_GraphicsMode : public CListBox {
 public:
  using CListBox::CListBox;
  bool Initialize(CToolTip* toolTip) override;
  ICstHandler* GetModeHandler() const { return handler_.get(); }

 private:
  std::unique_ptr<CCstHandler_GraphicsMode> handler_;
};

// Combo boxes dimmed in the general graphics mode.
class CComboBox_RGBColorCorrection : public CComboBox {
 public:
  using CComboBox::CComboBox;
  void RefreshWindows() override;
};

// The picture of the image type and quality: a code built from the option
// bits of the settings chooses it, in the PostScript column or the other.
class CBitmapCtrl_ImageTypePreview : public CBitmapCtrl {
 public:
  CBitmapCtrl_ImageTypePreview(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);

  bool NeedsRedraw(int /*bits*/, bool /*valueChanged*/) override { return true; }
  int GetBitmapId() override;

  virtual void FillImageTypeMap();
  virtual void FillPreviewMap(bool postScript);

  // The code of the settings as they stand; 0 for another PDL.
  int GetPictureCode();
  const std::map<std::string, int>& GetImageTypeMap() const { return imageTypes_; }
  const std::map<int, int>& GetPreviewMap() const { return previews_; }

 private:
  int Bits(const char* feature);

  std::map<std::string, int> imageTypes_;
  std::map<int, int> previews_;
};

// ---------------------------------------------------------------- density

// Three rows of seven cells, filled up to each density setting of the
// target colour.
class CBitmapCtrl_Indicator : public CBitmapCtrl {
 public:
  static constexpr int kRows = 3;
  static constexpr int kColumns = 7;

  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_Indicator() override;

  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnPaint(CMsgInfo& msg) override;
  virtual void DrawCell(const RECT& rect, COLORREF fill);

  // The fill of each row (low, middle, high) by the target colour, and the
  // layout name of a cell.
  static COLORREF RowColour(const std::string& target, int row);
  static std::string CellName(int row, int column);
  // The levels (setting + 3) of the target's three rows.
  std::array<int, kRows> ReadLevels(std::string& target);

  const std::array<RECT, kRows * kColumns>& GetCells() const { return cells_; }
  bool IsPrepared() const { return prepared_; }
  HDC GetMemoryDC() const { return memoryDC_; }

 private:
  std::array<RECT, kRows * kColumns> cells_{};
  bool prepared_ = false;
  HBITMAP memoryBitmap_ = nullptr;
  HDC memoryDC_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
};

// Its range message names the feature by the first line of its name.
class CSpinEditBox_Density : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
  void ShowInputError() override;
  // The name the message shows.
  static std::u16string MessageName(const std::u16string& displayName);
};

// ---------------------------------------------------------------- image settings

// The colour matrix of one element: 16.16 coefficients by result row and
// source column (red, green, blue) and one offset for all rows.
struct ColourMatrix {
  int32_t m[3][3] = {};
  int32_t offset = 0;
};

// The sample picture adjusted, through its colour table, for the
// lightness, contrast and saturation of the whole page or of its parts.
class CBitmapCtrl_ImageSettingsPreview : public CBitmapCtrl {
 public:
  struct ElementValues {
    int first = 0;
    int last = -1;
    int lightness = 0;
    int contrast = 0;
    int saturation = 0;
  };
  // Rows of the element table: all, image, text, graphics.
  enum Element { kAll, kImage, kText, kGraphics };

  using CBitmapCtrl::CBitmapCtrl;

  bool NeedsRedraw(int /*bits*/, bool /*valueChanged*/) override { return true; }
  HBITMAP LoadBitmapHandle(HMODULE module, int id) override;

  // header: a BITMAPINFOHEADER followed by its 256 colours.
  virtual void AdjustPalette(BITMAPINFOHEADER* header);
  virtual void ReadElementSettings(Element element, ElementValues& out);
  virtual bool AdjustPaletteRange(BITMAPINFOHEADER* header, const ElementValues& values);
  virtual bool IsMonochrome();
  virtual HPALETTE MakePalette(const BITMAPINFOHEADER* header);
  virtual HBITMAP CreatePictureBitmap(HWND window, const BITMAPINFOHEADER* header, const void* bits,
                                      HPALETTE palette);

  static ColourMatrix BuildColourMatrix(int lightness, int saturation, int contrast);
  static void ApplyColourMatrix(const ColourMatrix& matrix, RGBQUAD* colours, int count);

 private:
  int ReadSetting(const char* feature);
};

// A gradient as wide as its control.
class CBitmapCtrl_Lightness : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  int ScaleX(int v) override;
};

// ---------------------------------------------------------------- iconic lists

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

  void DrawItemIcon(const DRAWITEMSTRUCT& drawItem) override;
  void DrawItemText(const DRAWITEMSTRUCT& drawItem) override;
  void SetItemHeight(HDC dc) override;

  // The icon id of a line's option: its "*Icon:" or the default.
  int IconIdOfLine(int line);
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

}  // namespace Kvpf
