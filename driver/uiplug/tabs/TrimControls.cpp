// The trim sizes: stored as the amounts cut away, shown and entered as the
// finished size of the booklet, with the input range and the stored amounts
// as texts; and the trim mode controls of the trimmer dialog, which keep
// the booklet output paper on a standard size for the PostScript driver.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "FinishingTrimControls.h"
#include "features/FeatureHelpers.h"
#include "paper/PaperInfo.h"
#include "pal/strings.h"

namespace Kvpf {

namespace {

// Longest text, in UTF-16 units, that the range and trimming texts keep; anything beyond it is
// cut.
constexpr size_t kTextLimit = 127;

// A failed read counts as no match, so the unit checks below fall back to millimetres.
bool ReadIs(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

// Zero stands for a failed read as well as for a stored zero; callers cannot tell the two apart.
LONG IntOr0(IDataMgr& data, const std::string& feature) {
  LONG value = 0;
  return data.GetIntValue(feature, &value) == S_OK ? value : 0;
}

// The standard paper's edges in tenths of a millimetre (longer first).
bool StandardPaperEdges(IDataMgr& data, LONG& longEdge, LONG& shortEdge) {
  // Two lookups: "StandardPaperSize" holds the name of another feature, and the option of that
  // feature names the paper.
  std::string feature, option;
  if (data.GetValue("StandardPaperSize", feature) != S_OK || data.GetValue(feature, option) != S_OK) return false;
  std::unique_ptr<CPaperInfo> info = CreatePaperInfo(data.GetDeviceModelMgr(), option);
  if (!info) return false;
  const int64_t w = info->width, h = info->length;
  // Adding 50 before dividing by 100 rounds to the nearest tenth: 215900 gives 2159 and 215950
  // gives 2160. The edges are widened to 64 bits first, so the addition cannot overflow.
  longEdge = static_cast<LONG>((std::max(w, h) + 50) / 100);
  shortEdge = static_cast<LONG>((std::min(w, h) + 50) / 100);
  return true;
}

// A missing or empty "DecimalComma" gives a point, so the result is never empty.
std::u16string DecimalSeparator(IDataMgr& data) {
  std::u16string comma;
  if (data.GetValueW("DecimalComma", comma) != S_OK || comma.empty()) comma = u".";
  return comma;
}

// Takes ownership of info. A control that already has a display info deletes the new one and
// reports success, so a second call neither replaces the info nor registers the tool tip again.
bool InitializeTrimInfo(CCtrlBase& control, CDspInfo* info, CToolTip* toolTip) {
  if (control.HasDspInfo()) {
    delete info;
    return true;
  }
  if (!info) return false;
  control.SetDspInfo(info);
  if (toolTip && control.GetCtrlWindow()) toolTip->AddCallbackTool(control.GetCtrlWindow());
  // A feature the model lacks hides the control and returns false, but the display info stays
  // attached.
  if (!control.IsFeatureInModel()) {
    control.SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

}  // namespace

// Tenths of a millimetre to hundredths of an inch, rounded half away from zero. The first division
// gives thousandths of an inch, the second rounds them: 2970 becomes 11692, then 1169, which is
// 11.69 inches.
LONG TenthMmToInch100(LONG value) {
  // Widened before the sign is turned, because the smallest LONG has no positive counterpart in 32
  // bits.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int64_t h = (magnitude * 1000 / 254 + 5) / 10;
  return static_cast<LONG>(value < 0 ? -h : h);
}

// Subtracts from half the long edge, so the same call converts both ways: with a long edge of
// 4200, a cut of 30 gives a finished width of 2070, and 2070 gives 30 again. The edge comes from
// the standard paper when trimming is on and from "TrimWidthLongEdgeSize" when it is off. Any
// failed read gives 0.
LONG ConvertTrimWidth(LONG value, IDataMgr& data) {
  std::string trim;
  if (data.GetValue("BookletTrim", trim) != S_OK) return 0;
  LONG longEdge = 0, shortEdge = 0;
  if (trim != "Off") {
    if (!StandardPaperEdges(data, longEdge, shortEdge)) return 0;
  } else if (data.GetIntValue("TrimWidthLongEdgeSize", &longEdge) != S_OK) {
    return 0;
  }
  return longEdge / 2 - value;
}

// Like the width, but the short edge is used whole: with 2970, a cut of 50 gives 2920. Only
// "ThreeEdgeTrim" takes the edge from the standard paper; every other mode reads
// "TrimHeightShortEdgeSize".
LONG ConvertTrimHeight(LONG value, IDataMgr& data) {
  std::string trim;
  if (data.GetValue("BookletTrim", trim) != S_OK) return 0;
  LONG longEdge = 0, shortEdge = 0;
  if (trim == "ThreeEdgeTrim") {
    if (!StandardPaperEdges(data, longEdge, shortEdge)) return 0;
  } else if (data.GetIntValue("TrimHeightShortEdgeSize", &shortEdge) != S_OK) {
    return 0;
  }
  return shortEdge - value;
}

// ---------------------------------------------------------------- display infos

bool CDspInfo_TrimWidth::LoadValue() {
  // The current value is kept in finished size, while the model holds the amount cut away. True is
  // returned only when the shown value changed.
  const LONG x = Convert(IntOr0(dataMgr_, feature_));
  if (x == GetCurrentValue()) return false;
  SetCurrentValue(x);
  return true;
}

// Compares in finished size and writes nothing when the model already matches. Writing uses the
// same Convert as loading, which relies on the conversion being its own inverse.
bool CDspInfo_TrimWidth::SaveValue() {
  const LONG x = Convert(IntOr0(dataMgr_, feature_));
  if (x == GetCurrentValue()) return false;
  return dataMgr_.SetIntValue(feature_, Convert(GetCurrentValue())) == S_OK;
}

// The conversion turns the order of the bounds round.
int CDspInfo_TrimWidth::GetMaxValue() const { return Convert(CDspInfo_Value::GetMinValue()); }
// With a half edge of 2100 and stored bounds of 0 to 150, the finished size runs from 1950 to
// 2100.
int CDspInfo_TrimWidth::GetMinValue() const { return Convert(CDspInfo_Value::GetMaxValue()); }

// The finished height must also respect "TrimHeightMinFinishSize". An unreadable limit counts as 0
// and then only lifts a negative minimum.
int CDspInfo_TrimHeight::GetMinValue() const {
  return std::max<LONG>(CDspInfo_TrimWidth::GetMinValue(), IntOr0(dataMgr_, "TrimHeightMinFinishSize"));
}

// ---------------------------------------------------------------- boxes

bool CSpinEditBox_TrimWidth::Initialize(CToolTip* toolTip) {
  // The null passed for an existing info is not mistaken for a failed allocation, since the helper
  // looks for an attached info first.
  return InitializeTrimInfo(*this, HasDspInfo() ? nullptr : new (std::nothrow) CDspInfo_TrimWidth(GetDataMgr()),
                            toolTip);
}

bool CSpinEditBox_TrimHeight::Initialize(CToolTip* toolTip) {
  return InitializeTrimInfo(*this, HasDspInfo() ? nullptr : new (std::nothrow) CDspInfo_TrimHeight(GetDataMgr()),
                            toolTip);
}

bool CSpinEditBox_AdjustTrimPosition::Initialize(CToolTip* toolTip) {
  return InitializeTrimInfo(
      *this, HasDspInfo() ? nullptr : new (std::nothrow) CDspInfo_AdjustTrimPosition(GetDataMgr()), toolTip);
}

void CSpinEditBox_AdjustTrimPosition::GetRange(int& maximum, int& minimum) {
  // The bounds go through ToDisplay at ten times their size and are scaled back by a division that
  // drops the remainder: 59 gives 5, and -59 gives -5.
  maximum = ToDisplay(GetMaximum() * 10) / 10;
  minimum = ToDisplay(GetMinimum() * 10) / 10;
}

// ---------------------------------------------------------------- texts

std::u16string FormatWideText(const std::u16string& format, const std::vector<std::u16string>& inserts) {
  // Each "%s" takes the next insert, so "%s - %s %s" with 10, 20 and mm gives "10 - 20 mm". A
  // marker beyond the last insert disappears, and any other percent sign is copied as it is.
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size() && out.size() < kTextLimit; ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      if (next < inserts.size()) out += inserts[next++];
      ++i;
      continue;
    }
    out += format[i];
  }
  // An insert is appended whole, so the last one can carry the text past the limit the loop
  // checks.
  if (out.size() > kTextLimit) out.resize(kTextLimit);
  return out;
}

std::u16string FormatTrimRangeValue(IDataMgr& data, LONG value, bool inches) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::u16string fraction;
  std::u16string out;
  if (inches) {
    // The remainder loses its leading zero as a number and needs it back: 1105 splits into 11 and
    // 5, and must read 11.05, not 11.5.
    fraction = pal::ToUtf16(std::to_string(magnitude % 100));
    if (fraction.size() < 2) fraction.insert(0, 1, u'0');
    out = pal::ToUtf16(std::to_string(magnitude / 100));
  } else {
    fraction = pal::ToUtf16(std::to_string(magnitude % 10));
    out = pal::ToUtf16(std::to_string(magnitude / 10));
  }
  return out + DecimalSeparator(data) + fraction;
}

// Scale and decimals go together: hundredths with two places for inches, tenths with one place for
// millimetres.
std::u16string FormatTrimmingValue(IDataMgr& data, LONG value, bool inches) {
  std::u16string out;
  FormatDecimalText(out, value, inches ? 100 : 10, inches ? 2 : 1, DecimalSeparator(data), false);
  return out;
}

bool CStaticText_DisplayTrimWidth::Initialize(CToolTip* toolTip) {
  return InitializeTrimInfo(*this, HasDspInfo() ? nullptr : new (std::nothrow) CDspInfo_TrimWidth(GetDataMgr()),
                            toolTip);
}

LRESULT CStaticText_DisplayTrimWidth::UpdateState(LPARAM /*arg*/) {
  const int bits = GetDisplayState();
  CDspInfo* info = GetDspInfo();
  const bool inches = ReadIs(GetDataMgr(), "Units", "Inches");
  std::u16string unit, format;
  if (!GetDataMgr().GetFeatureDisplayName(inches ? "Units_Inches" : "Units_Millimeter", unit)) unit.clear();
  if (!GetDataMgr().GetFeatureDisplayName("InputRange", format)) format.clear();
  // The range is read in tenths of a millimetre whatever the unit, and converted afterwards for
  // inches. Without a display info both bounds are 0.
  LONG minimum = info ? info->GetMinValue() : 0;
  LONG maximum = info ? info->GetMaxValue() : 0;
  if (inches) {
    minimum = TenthMmToInch100(minimum);
    maximum = TenthMmToInch100(maximum);
  }
  // The "InputRange" text receives the minimum, the maximum and the unit in this order; a missing
  // text leaves the control empty.
  text_ = FormatWideText(format, {FormatTrimRangeValue(GetDataMgr(), minimum, inches),
                                  FormatTrimRangeValue(GetDataMgr(), maximum, inches), unit});
  // After the state: applying it writes the control's title.
  ApplyState(bits, false);
  if (GetDialog() && GetCtrlId()) SetDlgItemTextW(GetDialog(), GetCtrlId(), text_.c_str());
  return 1;
}

LRESULT CStaticText_TrimmingSize::ShowTrimming(LPARAM /*arg*/, const char* feature) {
  const int bits = GetDisplayState();
  const bool inches = ReadIs(GetDataMgr(), "Units", "Inches");
  // This is the stored cut itself, not the finished size: 50 shows as 5.0 mm, or as 20 hundredths
  // of an inch.
  LONG value = IntOr0(GetDataMgr(), feature);
  if (inches) value = TenthMmToInch100(value);
  std::u16string name;
  if (!GetDataMgr().GetFeatureDisplayName(GetFeature(), name)) name.clear();
  // The display name of the control's own feature serves as the format, while the amount comes
  // from the feature passed in. A failed format empties the text rather than leaving the old one.
  if (!FormatMessageInserts(name, {FormatTrimmingValue(GetDataMgr(), value, inches), inches ? u"\"" : u"mm"}, text_))
    text_.clear();
  if (text_.size() > kTextLimit) text_.resize(kTextLimit);
  // After the state: applying it writes the control's title.
  ApplyState(bits, false);
  if (GetDialog() && GetCtrlId()) SetDlgItemTextW(GetDialog(), GetCtrlId(), text_.c_str());
  return 1;
}

// ---------------------------------------------------------------- trim mode

bool ApplyStandardSizeRule(IDataMgr& data, CMsgInfo& msg) {
  std::string pdl, paper;
  // False is returned only when a setting cannot be read, and the controls are then asked to
  // refresh. Drivers other than PostScript pass without a look at the paper.
  if (data.GetValue("PDLKind", pdl) != S_OK) {
    PostUpdateControls(msg);
    return false;
  }
  if (pdl != "PS") return true;
  if (data.GetValue("PaperSize", paper) != S_OK) {
    PostUpdateControls(msg);
    return false;
  }
  static constexpr const char* kStandard[] = {"A3", "A4", "A5", "B4", "B5", "Statement", "Letter", "Tabloid"};
  for (const char* size : kStandard)
    if (paper == size) return true;
  // Reached only for a paper outside the list: "Legal", for example, gives "Tabloid" in a letter
  // region and "A3" elsewhere.
  data.SetValue("BookletOutputPaperSize", IsLetterPaperRegion() ? "Tabloid" : "A3");
  return true;
}

LRESULT CCheckBox_TrimWidth::OnCommand(CMsgInfo& msg) {
  std::u16string libraries;
  if (!GetDataMgr().GetDefaultResourceDll("String", libraries)) libraries.clear();
  CCstMessageCreator creator(&GetDataMgr(), libraries, GetDialog());
  const bool checked = IsDlgButtonChecked(GetDialog(), GetCtrlId()) == BST_CHECKED;
  CDspInfo* info = GetDspInfo();
  // The option is selected before the paper rule runs, so it stays selected even when the rule
  // fails and 0 is returned. Clearing the box skips the rule.
  if (info) info->SelectOption(&creator, info->GetListIndex(FindOptionIndex(checked)));
  LRESULT result = 1;
  if (checked && !ApplyStandardSizeRule(GetDataMgr(), msg)) result = 0;
  PostUpdateControls(msg);
  return result;
}

LRESULT CComboBox_TrimWidthHeight::OnSelChange(CMsgInfo& msg) {
  if (CDspInfo* info = GetDspInfo()) {
    // The line in the box is mapped to an option index before its keyword is read, since the two
    // numberings need not agree.
    const LRESULT item = SendMessageW(GetCtrlWindow(), CB_GETCURSEL, 0, 0);
    const std::string& option = info->GetOptionKeyword(info->GetOptionIndex(static_cast<int>(item)));
    // Here the rule comes before the base class handles the choice, so a failed read returns
    // without passing the selection on.
    if (option != "Off" && !ApplyStandardSizeRule(GetDataMgr(), msg)) return 0;
  }
  return CComboBox::OnSelChange(msg);
}

}  // namespace Kvpf
