// The feature-specific controls of perfect binding, trimming and the paper
// navigation: creep, cut method and finishing sizes, the settings summary,
// the trim sizes and their texts, and the navigation dialog's steps. Made
// by the control creator by layout name.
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
#include "constraints/CstHandler.h"

namespace Kvpf {

// ---------------------------------------------------------------- constraint answers

// Greys the creep unit buttons while creep is off.
class CCstHandler_CreepSettingUnits : public CCstHandler_Override {
 public:
  CCstHandler_CreepSettingUnits(ICstHandler* inner, IDataMgr& data) : CCstHandler_Override(inner), data_(data) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& data_;
};

// A change of the cut method (or one whose solutions change it) is resolved
// silently and takes the sixteen shift settings back to their defaults.
class CCstHandler_CutMethod : public CCstHandler_Override {
 public:
  CCstHandler_CutMethod(ICstHandler* inner, IDataMgr& data) : CCstHandler_Override(inner), data_(data) {}
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;

  // True when the feature is "CutMethod" and the option is not its current one.
  bool IsCutMethodChange(const std::string& feature, const std::string& option);

 private:
  IDataMgr& data_;
};

// Switching perfect binding on against the duplex settings asks with
// warning 118 instead of the level's own message.
class CCstHandler_EnablePerfectBinding : public CCstHandler_Override {
 public:
  CCstHandler_EnablePerfectBinding(ICstHandler* inner, IDataMgr& data) : CCstHandler_Override(inner), data_(data) {}
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;

 private:
  IDataMgr& data_;
};

// Exactly the three causes PDL "QDV", Duplex "None" and DuplexOption "True"
// at level SELECTIONCHANGE.
bool IsPerfectBindingDuplexConflict(const CWhyCstInfo& why);

// The shift settings a cut-method change resets, in their order.
extern const char* const kCutMethodShiftFeatures[16];

// ---------------------------------------------------------------- creep, cut method, finishing sizes

class CRadioButtons_CreepSettingUnits : public CRadioButtons_Units {
 public:
  using CRadioButtons_Units::CRadioButtons_Units;
  bool Initialize(CToolTip* toolTip) override;

 private:
  COwned<ICstHandler> part_;
};

class CComboBox_CreepPaperType : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;
  void ApplyState(int bits, bool valueChanged) override;
  LRESULT OnSelChange(CMsgInfo& msg) override;

  // "CreepSize" follows the chosen paper type.
  void ApplyCreepSize();

 private:
  bool normalRead_ = false;
  bool thickRead_ = false;
  LONG normalSize_ = 0;
  LONG thickSize_ = 0;
};

class CComboBox_PerfectBindingPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo& msg) override;

 private:
  COwned<ICstHandler> part_;
};

// The perfect-binding boxes: millimetres or inches by "PerfectBindingUnits".
class CSpinEditBox_PerfectBinding : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  int GetUnits() override;
};

// The finished length and width of the book: a typed or spun value other
// than the one shown makes the finishing size a hand-entered one.
class CSpinEditBox_FinishingSize : public CSpinEditBox_PerfectBinding {
 public:
  using CSpinEditBox_PerfectBinding::CSpinEditBox_PerfectBinding;
  ~CSpinEditBox_FinishingSize() override = 0;
  LRESULT OnDeltaPos(CMsgInfo& msg) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;

  void SwitchToSpecifiedSize();
  // The "PaperDimension" of the feature's current option, in 1/1000 mm.
  bool GetFinishingPaperDimension(const std::string& feature, LONG& width, LONG& height);

 protected:
  // Writes the size's length or width from the finishing paper.
  LRESULT UpdateFromPaper(LPARAM arg, const char* feature, bool length);
};
inline CSpinEditBox_FinishingSize::~CSpinEditBox_FinishingSize() = default;

class CSpinEditBox_FinishingSizeLength : public CSpinEditBox_FinishingSize {
 public:
  using CSpinEditBox_FinishingSize::CSpinEditBox_FinishingSize;
  LRESULT UpdateState(LPARAM arg) override { return UpdateFromPaper(arg, "FinishingSizeLength", true); }
};

class CSpinEditBox_FinishingSizeWidth : public CSpinEditBox_FinishingSize {
 public:
  using CSpinEditBox_FinishingSize::CSpinEditBox_FinishingSize;
  LRESULT UpdateState(LPARAM arg) override { return UpdateFromPaper(arg, "FinishingSizeWidth", false); }
};

// The pictures of the perfect-binding settings.
class CBitmapCtrl_PerfectBinding : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_PerfectBinding() override = 0;
  // Binding position index, cut method index -> picture id.
  virtual int BitmapIdFor(int binding, int cut) = 0;
};
inline CBitmapCtrl_PerfectBinding::~CBitmapCtrl_PerfectBinding() = default;

// ---------------------------------------------------------------- perfect binding tab and summary

class CCheckBox_PerfectBinding : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo& msg) override;

 private:
  COwned<ICstHandler> part_;
};

// One line per perfect-binding setting: its name and value, lengths in the
// perfect-binding unit, dimmed settings grey, MARKED values with an icon.
class CListBox_PB_Summary : public CListBox {
 public:
  using CListBox::CListBox;
  ~CListBox_PB_Summary() override;
  LRESULT OnCommand(CMsgInfo& /*msg*/) override { return 0; }
  void ApplyState(int bits, bool valueChanged) override;
  void SetItemTextColor(const DRAWITEMSTRUCT& drawItem, COLORREF& previous) override;
  void DrawItemIcon(const DRAWITEMSTRUCT& drawItem) override;
  void DrawItemText(const DRAWITEMSTRUCT& drawItem) override;

  virtual void ApplyRankIndent(int item, LONG& left);
  virtual int MeasureText(const std::u16string& text);
  virtual void LimitIconSize(int& width, int& height);
  virtual int GetItemHeight(HDC dc);

  std::u16string GetSummaryLineText(int position);
  std::u16string FormatPBLength(const std::string& value, int decimals);
  int GetWidestLine() const { return widest_; }

 private:
  // The summarised feature of a line, its current value.
  std::string ItemFeature(int position);
  int widest_ = 0;
  int firstWidth_ = 0;
  HICON icon_ = nullptr;
  bool iconLoaded_ = false;
};

// ---------------------------------------------------------------- trimming

class CCheckBox_TrimWidth : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

class CComboBox_TrimWidthHeight : public CComboBox {
 public:
  using CComboBox::CComboBox;
  LRESULT OnSelChange(CMsgInfo& msg) override;
};

// The booklet output paper kept on a standard size for the PostScript
// driver; false when a read failed (the update is posted then).
bool ApplyStandardSizeRule(IDataMgr& data, CMsgInfo& msg);

// Stored trim amount <-> shown finished size; each is its own inverse.
LONG ConvertTrimWidth(LONG value, IDataMgr& data);
LONG ConvertTrimHeight(LONG value, IDataMgr& data);

// Display infos of the trim sizes: every read and write converts.
class CDspInfo_TrimWidth : public CDspInfo_Value {
 public:
  explicit CDspInfo_TrimWidth(IDataMgr& data) : CDspInfo_Value(data, nullptr) {}
  bool LoadValue() override;
  bool SaveValue() override;
  int GetMaxValue() const override;
  int GetMinValue() const override;

 protected:
  virtual LONG Convert(LONG value) const { return ConvertTrimWidth(value, dataMgr_); }
};

class CDspInfo_TrimHeight : public CDspInfo_TrimWidth {
 public:
  using CDspInfo_TrimWidth::CDspInfo_TrimWidth;
  int GetMinValue() const override;

 protected:
  LONG Convert(LONG value) const override { return ConvertTrimHeight(value, dataMgr_); }
};

class CDspInfo_AdjustTrimPosition : public CDspInfo_Value {
 public:
  explicit CDspInfo_AdjustTrimPosition(IDataMgr& data) : CDspInfo_Value(data, nullptr) {}
};

class CSpinEditBox_TrimWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  bool Initialize(CToolTip* toolTip) override;
};

class CSpinEditBox_TrimHeight : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  bool Initialize(CToolTip* toolTip) override;
};

class CSpinEditBox_AdjustTrimPosition : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  bool Initialize(CToolTip* toolTip) override;
  // Inch bounds are cut toward zero.
  void GetRange(int& maximum, int& minimum) override;
};

// The input range of the trim width: "InputRange" filled with the bounds
// and the unit name.
class CStaticText_DisplayTrimWidth : public CStaticText {
 public:
  using CStaticText::CStaticText;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;

  const std::u16string& GetShownText() const { return text_; }

 private:
  std::u16string text_;
};

// The stored trim amount (not the finished size) in the feature's text.
class CStaticText_TrimmingSize : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT UpdateState(LPARAM arg) override { return ShowTrimming(arg, "TrimWidth"); }

  const std::u16string& GetShownText() const { return text_; }

 protected:
  LRESULT ShowTrimming(LPARAM arg, const char* feature);

 private:
  std::u16string text_;
};

class CStaticText_TrimmingSizeHeight : public CStaticText_TrimmingSize {
 public:
  using CStaticText_TrimmingSize::CStaticText_TrimmingSize;
  LRESULT UpdateState(LPARAM arg) override { return ShowTrimming(arg, "TrimHeight"); }
};

// The value texts of the trim controls, "." replaced by "DecimalComma".
std::u16string FormatTrimRangeValue(IDataMgr& data, LONG value, bool inches);
std::u16string FormatTrimmingValue(IDataMgr& data, LONG value, bool inches);
// A description text with "%s" inserts filled in order by plain
// substitution ("%%" is one "%"), cut at 127 characters.
std::u16string FormatWideText(const std::u16string& format, const std::vector<std::u16string>& inserts);
// Hundredths of an inch of tenths of a millimetre, with the sign.
LONG TenthMmToInch100(LONG value);

// ---------------------------------------------------------------- navigation

class CButton_NaviBack : public CButton {
 public:
  using CButton::CButton;
  void ApplyState(int bits, bool valueChanged) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

class CButton_NaviNext : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

class CBitmapCtrl_MediaType : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  LRESULT UpdateState(LPARAM arg) override;
};

class CBitmapCtrl_StatusStep : public CBitmapCtrl {
 public:
  CBitmapCtrl_StatusStep(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CBitmapCtrl_StatusStep() override;
  LRESULT UpdateState(LPARAM arg) override;
  bool CopyBackground(HDC dc, int width, int height) override;

 private:
  HDC memoryDC_ = nullptr;
  HBITMAP memoryBitmap_ = nullptr;
  HGDIOBJ memoryOld_ = nullptr;
  int memoryWidth_ = 0;
  int memoryHeight_ = 0;
};

// Moves the label of a step picture over it, sized by bitmap 31116.
void PlaceStepLabel(CCtrlBase& control, int labelId);
// Moves the item down by half its spare height and shrinks it to the text.
void CenterTextVertically(HWND dialog, int id);

class CStaticText_StatusStep : public CStaticText {
 public:
  CStaticText_StatusStep(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                         const std::string& parentName, int textId);
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCtlColorStatic(CMsgInfo& msg) override;

  const std::u16string& GetLabel() const { return label_; }

 private:
  std::u16string label_;
};

// The status text and the guidance text keep a window-colour brush.
class CStaticText_NaviInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  ~CStaticText_NaviInfo() override;
  LRESULT OnCtlColorStatic(CMsgInfo& msg) override;

 protected:
  void CreateBrush();

 private:
  HBRUSH brush_ = nullptr;
};

class CStaticText_StatusText : public CStaticText_NaviInfo {
 public:
  using CStaticText_NaviInfo::CStaticText_NaviInfo;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
};

class CStaticText_GuidanceText : public CStaticText_NaviInfo {
 public:
  using CStaticText_NaviInfo::CStaticText_NaviInfo;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
};

}  // namespace Kvpf

// The cut method's picture, list and creep margin live outside the
// namespace, as their callers have always named them.
class CBitmapCtrl_CutMethod : public Kvpf::CBitmapCtrl_PerfectBinding {
 public:
  using Kvpf::CBitmapCtrl_PerfectBinding::CBitmapCtrl_PerfectBinding;
  int GetBitmapId() override;
  int BitmapIdFor(int binding, int cut) override;

  // 0 OFF, 1 FACE, 2 FULLBLEED; "Auto" as the sizes decide.
  int GetCutMethodIndex();
  HRESULT ComputeAutoCutMethod(std::string& method);
};

class CComboBox_CutMethod : public Kvpf::CComboBox {
 public:
  using Kvpf::CComboBox::CComboBox;
  bool Initialize(Kvpf::CToolTip* toolTip) override;

 private:
  Kvpf::COwned<Kvpf::ICstHandler> part_;
};

class CSpinEditBox_CreepMarginSize : public Kvpf::CSpinEditBox_Decimal {
 public:
  using Kvpf::CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  void GetRange(int& maximum, int& minimum) override;
  // Moves a shown bound away from zero so that its truncated text rounds.
  void RoundRangeBound(int& value);
};
