/*
 * Builds the row texts of the tree that shows a favorite's settings: typically a mark for a value
 * that is not the default, the label, a separator and the value. GetNodeText reads the setting
 * through the favorite's values or the data manager, formats it by feature and returns an empty
 * text when the label or setting cannot be read. Initialize decides whether a row exists, and a
 * child for which it returns false is dropped. Colour, font and special pages rows create children
 * through CFavNodeCreator; a component number or a list element tells such a child from its parent
 * and stops further nesting. Lengths go from stored integer to micrometres and then to the unit in
 * "Units".
 */
#include "FavoriteNodeKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CtrlSupport.h"
#include "FavoriteDataCache.h"
#include "FinishingTrimControls.h"
#include "PaperSummary.h"
#include "SPListViewDisplayInfo.h"
#include "paper/PaperInfo.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

const std::u16string kSeparator = u" : ";

// Strings of the resource library that name the font's parts and styles.
constexpr UINT kStrFontFace = 20629;
constexpr UINT kStrFontSize = 20630;
constexpr UINT kStrFontStyle = 20631;
constexpr UINT kStrRegular = 20632;
constexpr UINT kStrItalic = 20633;
constexpr UINT kStrBold = 20634;
constexpr UINT kStrBoldItalic = 20635;
constexpr UINT kStrDefaultHFFont = 20540;
constexpr UINT kStrRegularHorz2Up = 13423;
constexpr UINT kStrConverseHorz2Up = 13424;

std::u16string Wide(const std::string& text) { return Utf8ToWide(text); }

// The format has to take a long, a character and a long, in this order. The decimal point comes in
// as the character, so it does not depend on the locale. Text beyond 63 characters is cut.
std::u16string Printf(const char* format, long a, char c, long b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, c, b);
  return Wide(buffer);
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* item) { return value == item; });
}

std::string CurrentValue(IDataMgr& data, const std::string& feature) {
  std::string value;
  // A failed read gives an empty text, which matches none of the options the callers compare it
  // with.
  return data.GetValue(feature, value) == S_OK ? value : std::string();
}

// A length as the favorites show it: micrometres from the stored value and
// its scale, in the sheet's unit ("Units") with the decimals of millimetres
// and one more for inches; nothing for another unit.
std::u16string FormatLengthInUnits(IDataMgr& data, const UnitValue& value, int decimals) {
  const std::string units = CurrentValue(data, "Units");
  std::u16string text;
  if (units == "Inches")
    Format(value, text, decimals + 1, kUnitInch);
  else if (units == "Millimeter")
    Format(value, text, decimals, kUnitMillimeter);
  return text;
}

// The factor turns the stored unit into micrometres: 100 for tenths of a millimetre, 10 for
// hundredths. Callers pass the magnitude and add the sign themselves.
UnitValue MakeLength(LONG magnitude, int factor) {
  UnitValue value;
  value.separator = '.';
  value.micrometres = static_cast<int>(magnitude * factor);
  // Hundred-thousandths of an inch: 25400 micrometres give 100000. The product is taken in 64 bits
  // because it passes the 32-bit range from 2148 micrometres on. The division cuts off the rest.
  value.inch100k = static_cast<int>((static_cast<long long>(value.micrometres) * 1000000) / 254000);
  value.rounding = true;
  return value;
}

// The number text of an integer setting by the scale the feature is kept in.
std::u16string NumberText(IDataMgr& data, const std::string& feature, LONG v) {
  // Both are placeholders: a branch below either sets the two together or returns its text at
  // once.
  int decimals = -1, factor = 0;
  if (IsOneOf(feature, {"LeftRightShift", "UpDownShift", "Margins_Left", "Margins_Right", "Margins_Top",
                        "Margins_Bottom", "TrimWidth", "TrimHeight", "TabMarginShiftValue", "FinishingSizeLength",
                        "FinishingSizeWidth", "FinishingSizeShift_HeadTail", "FinishingSizeShift_Fore",
                        "ImagePositionShift_Height", "ImagePositionShift_Width", "CoverPositionShift_Vertical",
                        "CoverPositionShift_Horizontal", "TrimPositionShift_HeadTail", "TrimAngleShift_Head",
                        "TrimAngleShift_Tail", "TrimAngleShift_Fore"})) {
    // Stored in tenths of a millimetre: 125 is 12500 micrometres, shown with one decimal in
    // millimetres and two in inches.
    decimals = 1, factor = 100;
  } else if (feature.size() > 14 && feature.rfind("MarginsEntry", 0) == 0 && feature[12] >= '1' &&
             feature[12] <= '6' && feature[13] == '_' &&
             IsOneOf(feature.substr(14), {"Left", "Right", "Top", "Bottom"})) {
    // Matches MarginsEntry1_Left to MarginsEntry6_Bottom. The prefix has 12 characters, so the
    // digit is at 12, the underscore at 13 and the side starts at 14. The length test comes first
    // and keeps these positions inside the text.
    decimals = 1, factor = 100;
  } else if (IsOneOf(feature, {"MarginShiftSide1", "MarginShiftSide2", "wmHorizontal", "wmVertical",
                               "CenterMarginWidth", "CreepMarginSize"})) {
    // Also tenths of a millimetre, but shown in whole millimetres, or with one decimal in inches.
    decimals = 0, factor = 100;
  } else if (IsOneOf(feature, {"ScaleHorizontal", "ScaleVertical"})) {
    // Kept in hundredths and shown without a unit conversion: 10025 gives "100.25", and the
    // two-digit remainder keeps the zero in "100.05".
    return Printf("%ld%c%02ld", v / 100, '.', v % 100);
  } else if (IsOneOf(feature, {"NormalPaperCreepSize", "ThickPaperCreepSize", "CreepSize"})) {
    // Stored in hundredths of a millimetre: 15 is 150 micrometres, and the second decimal is
    // needed to show it.
    decimals = 2, factor = 10;
  } else {
    // A feature with no known scale, such as a plain count, is shown as the integer it is.
    return Wide(IntToString(v));
  }
  LONG g = v;
  // The trim sizes are converted before the sign is split off, because the sign shown is that of
  // the converted value.
  if (feature == "TrimWidth") g = ConvertTrimWidth(v, data);
  if (feature == "TrimHeight") g = ConvertTrimHeight(v, data);
  const UnitValue length = MakeLength(std::labs(g), factor);
  std::u16string text;
  // This feature is shown in millimetres whatever "Units" says; the others follow the sheet's
  // unit.
  if (feature == "TabMarginShiftValue")
    Format(length, text, decimals, kUnitMillimeter);
  else
    text = FormatLengthInUnits(data, length, decimals);
  return g < 0 ? u"-" + text : text;
}

// The first value of a feature attribute as a decimal number.
LONG AttributeNumber(IDataMgr& data, const std::string& feature, const char* attribute) {
  std::vector<std::string> values;
  // A missing attribute gives 0, and so does a text that does not begin with a number.
  if (data.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return 0;
  return std::strtol(values.front().c_str(), nullptr, 10);
}

// The bounds of the trim position adjustment, tenths of a millimetre.
LONG GetAdjustTrimMaxValue(IDataMgr& data, const std::string& feature) {
  return AttributeNumber(data, feature, "*MaxValue:");
}
LONG GetAdjustTrimMinValue(IDataMgr& data, const std::string& feature) {
  return AttributeNumber(data, feature, "*MinValue:");
}

// Zero counts as positive. ToInch100 rounds the magnitude and puts the sign back here, so both
// directions round alike: 50 gives 20 and -50 gives -20.
LONG WithSign(LONG magnitude, LONG sign) { return sign < 0 ? -magnitude : magnitude; }

// Tenths of a millimetre as hundredths of an inch, rounded.
LONG ToInch100(LONG v) { return WithSign((std::labs(v) * 1000 / 254 + 5) / 10, v); }

// The 92-byte font record of a setting.
struct FontRecord {
  // The record has the layout of the Windows LOGFONTW structure; only the fields that the rows
  // show or compare are kept.
  LONG height = 0;
  LONG weight = 0;
  BYTE italic = 0, underline = 0, strikeOut = 0, charSet = 0;
  std::u16string face;
};

bool ReadFontRecord(const std::string& hex, FontRecord& out) {
  std::vector<BYTE> bytes;
  // The size is checked before the output is touched, so a refused text leaves the record as it
  // was and the fixed offsets below stay in range.
  if (!HexTextToBytes(hex, bytes) || bytes.size() != 92) return false;
  auto int32 = [&](size_t at) {
    int32_t value;
    // Copied byte by byte, since the buffer gives no guarantee that a 32-bit value at this offset
    // may be read in place.
    std::memcpy(&value, bytes.data() + at, 4);
    return static_cast<LONG>(value);
  };
  out.height = int32(0);
  out.weight = int32(16);
  out.italic = bytes[20];
  out.underline = bytes[21];
  out.strikeOut = bytes[22];
  out.charSet = bytes[23];
  out.face.clear();
  // The face name fills bytes 28 to 91, 32 UTF-16 units with the low byte first. It ends at the
  // first zero; a name that uses all 32 units has none and ends with the record.
  for (size_t at = 28; at + 1 < 92; at += 2) {
    const char16_t c = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (c == 0) break;
    out.face += c;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- PickOne and text

std::u16string CNodeItem_Favorite_PickOne::GetNodeText() {
  Reading r;
  if (!ReadSetting(r)) return {};
  // Line breaks are removed from the mark and label only; the option text is appended as it comes.
  return RemoveNewlines(Mark(!r.isDefault) + Clean(r.label)) + kSeparator + OptionText(r.feature, r.value);
}

std::u16string CNodeItem_Favorite_Text::GetNodeText() {
  std::u16string label;
  if (!GetFavoriteLabel(label)) return {};
  const std::string feature = NodeFeature();
  std::u16string value;
  bool isDefault = true;
  GetFavorites()->GetCurrentValue(feature, value, isDefault);
  // A secured value is shown as asterisks, one for each unit of the text. The row, its label and
  // its mark stay.
  if (IsSecuredFeature(GetDataMgr(), feature)) value.assign(value.size(), u'*');
  return Mark(!isDefault) + Clean(label) + kSeparator + value;
}

// ---------------------------------------------------------------- numbers

std::u16string CNodeItem_Favorite_Number::GetNodeText() {
  std::u16string label;
  if (!GetFavoriteLabel(label)) return {};
  const std::string feature = NodeFeature();
  LONG v = 0;
  bool isDefault = true;
  GetFavorites()->GetCurrentIntValue(feature, v, isDefault);
  std::u16string text = RemoveNewlines(Mark(!isDefault) + StripLabelDecorations(Clean(label)));
  return text + kSeparator + NumberText(GetDataMgr(), feature, v);
}

// Shows the dimensions of the chosen finishing size instead of the value stored under the feature,
// as long as the paper information knows that size.
std::u16string CNodeItem_Favorite_Number_FinishingSizeLengthAndWidth::GetNodeText() {
  std::u16string label;
  if (!GetFavoriteLabel(label)) return {};
  const std::string feature = NodeFeature();
  IDataMgr& data = GetDataMgr();
  LONG width = 0, length = 0;
  const std::string size = CurrentValue(data, "FinishingSize");
  if (auto info = CreatePaperInfo(data.GetDeviceModelMgr(), size)) {
    info->Load();
    // From micrometres to tenths of a millimetre, dropping the rest: 210000 becomes 2100, which
    // MakeLength with factor 100 turns back into 210 millimetres.
    width = info->width / 100;
    length = info->length / 100;
  }
  // Without known dimensions the row falls back to the stored number.
  if (width <= 0 || length <= 0) {
    CNodeItem_Favorite_Number number(GetUIInfo(), data, GetDialog(), GetName(), GetTreeWindow(), GetFavorites());
    const std::u16string text = number.GetNodeText();
    // The text comes from a temporary node, and so does its marked state; unless copied, this row
    // would carry the mark in its text but not count as marked.
    if (number.IsMarked()) SetMarked(true);
    return text;
  }
  // The length is the longer side and the width the shorter, whichever way round the paper is
  // defined.
  const LONG f = feature == "FinishingSizeLength" ? std::max(width, length) : std::min(width, length);
  std::u16string text = RemoveNewlines(StripLabelDecorations(Clean(label))) + kSeparator +
                        FormatLengthInUnits(data, MakeLength(std::labs(f), 100), 1);
  // The dimensions follow from the size, so the mark depends on whether "FinishingSize" is at its
  // default option and not on this feature's own value.
  std::vector<std::string> defaults;
  if (!size.empty() && data.GetFeatureAttributeValues("FinishingSize", "DefaultOption", defaults) == S_OK &&
      !defaults.empty() && size != defaults.front())
    text = Mark(true) + text;
  return text;
}

std::u16string CNodeItem_Favorite_Number_AdjustTrimPosition::GetNodeText() {
  std::u16string label;
  if (!GetFavoriteLabel(label)) return {};
  const std::string feature = NodeFeature();
  IDataMgr& data = GetDataMgr();
  LONG v = 0;
  bool isDefault = true;
  GetFavorites()->GetCurrentIntValue(feature, v, isDefault);
  std::u16string text = RemoveNewlines(Mark(!isDefault) + StripLabelDecorations(Clean(label))) + kSeparator;
  const std::string units = CurrentValue(data, "Units");
  std::u16string number;
  if (units == "Millimeter") {
    // Tenths of a millimetre: 25 gives "2.5". Both parts are taken from the magnitude because -5 /
    // 10 is 0 and would lose the sign, which is added at the end.
    number = Printf("%ld%c%01ld", std::labs(v) / 10, '.', std::labs(v) % 10);
  } else if (units == "Inches") {
    LONG x = ToInch100(v);
    // Scaling by ten before the conversion and dividing afterwards cuts the bound toward zero
    // instead of rounding it. A maximum of 50 tenths gives 197 / 10 = 19, while the value 50
    // rounds to 20, so the row shows 0.19 and does not pass the true limit of 0.1968 inches.
    const LONG high = ToInch100(GetAdjustTrimMaxValue(data, feature) * 10) / 10;
    const LONG low = ToInch100(GetAdjustTrimMinValue(data, feature) * 10) / 10;
    x = std::max(x, low);
    x = std::min(x, high);
    number = Printf("%ld%c%02ld", std::labs(x) / 100, '.', std::labs(x) % 100);
  }
  return text + (v < 0 ? u"-" : u"") + number;
}

std::u16string CNodeItem_Favorite_Density::GetNodeText() {
  std::u16string label;
  if (!GetFavoriteLabel(label)) return {};
  // Only the first line of the label is used. Without a line break find returns npos and the whole
  // label stays.
  label = label.substr(0, label.find(u'\n'));
  LONG v = 0;
  bool isDefault = true;
  GetFavorites()->GetCurrentIntValue(NodeFeature(), v, isDefault);
  return Mark(!isDefault) + Clean(label) + kSeparator + Wide(IntToString(v));
}

std::u16string CNodeItem_Favorite_DelayedPrintTime::GetNodeText() {
  std::u16string label;
  const std::string feature = NodeFeature();
  if (!GetDataMgr().GetFeatureDisplayName(feature, label)) return {};
  LONG v = 0;
  bool isDefault = true;
  GetFavorites()->GetCurrentIntValue(feature, v, isDefault);
  char time[32];
  // The value packs two bytes, the high one before the colon and the low one after it: 3358 is 13
  // * 256 + 30 and gives "13:30". Text past five characters is cut off below.
  std::snprintf(time, sizeof time, "%ld:%ld", static_cast<long>((v >> 8) & 0xFF), static_cast<long>(v & 0xFF));
  return Mark(!isDefault) + Clean(label) + kSeparator + Wide(time).substr(0, 5);
}

// ---------------------------------------------------------------- colour and font

void CNodeItem_Favorite_Color::CreateChildren() {
  // Component 0 is the parent row. A component row has no children, or the creation would never
  // end.
  if (component_ != 0) return;
  CFavNodeCreator creator(GetUIInfo(), GetDataMgr(), GetFavorites());
  INT type = 0;
  try {
    // A name without a layout type makes this call throw; the children are then created with type
    // 0 so that the tree can still be built.
    type = GetDataMgr().GetLayoutTypeID(GetName());
  } catch (const std::exception&) {
    type = 0;
  }
  const FavoriteTreeEntry entry{type, GetName(), NodeFeature(), {}};
  for (int component : ComponentOrder()) {
    std::unique_ptr<CNodeItem_Favorite> node(creator.CreateNode(GetDialog(), entry, GetTreeWindow(), &component));
    // A child that was not created or declines to be shown is released here and leaves no gap in
    // the list.
    if (node && node->Initialize(nullptr)) GetChildren().push_back(std::move(node));
  }
}

std::u16string CNodeItem_Favorite_Color::GetNodeText() {
  const std::string feature = NodeFeature();
  // The parent row names the feature only. Values and marks belong to the component rows.
  if (component_ == 0) {
    std::u16string name;
    return GetDataMgr().GetFeatureDisplayName(feature, name) ? Clean(name) : std::u16string();
  }
  LONG v = 0;
  bool isDefault = true;
  GetFavorites()->GetCurrentIntValue(feature, v, isDefault);
  const LONG standard = std::strtol(WideToUtf8(GetFavorites()->GetDefaultValue(feature)).c_str(), nullptr, 10);
  // Component 1 is the lowest byte, 2 the next and 3 the third: 0x204080 gives R 128, G 64 and B
  // 32. A number outside 1 to 3 would also leave the range of the names below.
  const int shift = (component_ - 1) * 8;
  const unsigned mine = (static_cast<unsigned long>(v) >> shift) & 0xFF;
  const unsigned theirs = (static_cast<unsigned long>(standard) >> shift) & 0xFF;
  static const char16_t* const kNames[] = {u"R", u"G", u"B"};
  // A component is marked only when its own byte differs from the default, so a change of green
  // alone leaves the R and B rows unmarked.
  return Mark(!isDefault && mine != theirs) + kNames[component_ - 1] + kSeparator +
         Wide(std::to_string(mine));
}

std::u16string CNodeItem_Favorite_Font::GetNodeText() {
  const std::string feature = NodeFeature();
  // The parent row is the same as for a colour: the feature's display name without a value.
  if (component_ == 0) return CNodeItem_Favorite_Color::GetNodeText();
  std::string hex;
  bool isDefault = true;
  GetFavorites()->GetCurrentValueA(feature, hex, isDefault);
  // A value that is not a whole record shows the default; a default that
  // is not one either shows an empty record.
  FontRecord standard, value;
  if (!ReadFontRecord(WideToUtf8(GetFavorites()->GetDefaultValue(feature)), standard)) standard = FontRecord();
  if (!ReadFontRecord(hex, value)) value = standard;
  switch (component_) {
    case 1:
      return Mark(value.face != standard.face) + LoadString(kStrFontFace) + kSeparator + value.face;
    case 2:
      return Mark(value.height != standard.height) + LoadString(kStrFontSize) + kSeparator +
             Wide(IntToString(value.height));
    default: {
      // Underline, strikeout and character set do not appear in the style text, yet a change in
      // one of them marks the row.
      const bool changed = value.weight != standard.weight || value.italic != standard.italic ||
                           value.underline != standard.underline || value.strikeOut != standard.strikeOut ||
                           value.charSet != standard.charSet;
      UINT style = 0;
      // A weight of 0 leaves the choice to the system and counts as regular here. Weights other
      // than 0, 400 and 700 have no name, and the row ends after the separator.
      if (value.weight == 400 || value.weight == 0) style = value.italic ? kStrItalic : kStrRegular;
      if (value.weight == 700) style = value.italic ? kStrBoldItalic : kStrBold;
      return Mark(changed) + LoadString(kStrFontStyle) + kSeparator + (style ? LoadString(style) : std::u16string());
    }
  }
}

std::u16string CNodeItem_Favorite_HFFont::GetNodeText() {
  std::u16string label;
  if (!GetFavoriteLabel(label)) return {};
  std::u16string value;
  bool isDefault = true;
  GetFavorites()->GetCurrentValue(NodeFeature(), value, isDefault);
  // An empty value stands for this default font name, which is then shown unmarked. A stored name
  // equal to it is not marked either, even if the setting does not count as default.
  const std::u16string standard = LoadString(kStrDefaultHFFont);
  bool marked = false;
  if (value.empty())
    value = standard;
  else
    marked = value != standard && !isDefault;
  return Mark(marked) + Clean(label) + kSeparator + value;
}

// ---------------------------------------------------------------- lists of values

std::u16string CNodeItem_Favorite_SeparatorLocations::GetNodeText() {
  std::u16string label;
  if (!GetDataMgr().GetFeatureDisplayName(NodeFeature(), label)) return {};
  std::vector<std::string> keywords;
  // The keywords run from SeparatorLocation01 to SeparatorLocation20, with a leading zero below
  // ten.
  for (int i = 1; i <= 20; ++i) {
    char keyword[32];
    std::snprintf(keyword, sizeof keyword, "SeparatorLocation%02d", i);
    keywords.push_back(keyword);
  }
  const std::u16string value = GetFavorites()->JoinNonZeroIntValues(keywords);
  // Zero means an unused location, so the row is marked as soon as one location is set and shows
  // nothing after the separator otherwise.
  return Mark(!value.empty()) + Clean(label) + kSeparator + value;
}

bool CNodeItem_Favorite_SpecialPages::Initialize(CToolTip* /*toolTip*/) {
  // Sets the text itself and does not call the base class. Only the parent row is checked against
  // the model, as the element rows stand for list entries and not for a feature.
  SetNodeText(GetNodeText());
  if (!element_) {
    const std::string feature = NodeFeature();
    if (!feature.empty() && !IsFeatureInModel()) return false;
  }
  CreateChildren();
  return true;
}

// The element's three texts in the order of the special pages list's
// columns: pages, kind, paper.
std::u16string CNodeItem_Favorite_SpecialPages::GetNodeText() {
  // The parent row has no element and shows its plain label. An element row exists only because
  // the user added special pages, so it is marked without a comparison.
  if (!element_) return PlainText();
  SetMarked(true);
  IDataMgr* data = &GetDataMgr();
  return element_->GetPagesText(data) + kSeparator + element_->GetKindText(data) + kSeparator +
         element_->GetPaperText(data);
}

// Refills the registered list of the favorites tree from the stored summary on each call and
// returns it. The list belongs to the registry, so the caller does not delete it; null means that
// none is registered.
CSP_ListViewDisplayInfo* GetSpecialPagesList(IDataMgr& dataMgr) {
  CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(kFavoriteTreeList);
  if (!list) return nullptr;
  // A read with no buffer tells the stored size.
  DWORD size = 0;
  dataMgr.GetFeatureValue("SpecialPagesSummary", nullptr, &size);
  std::vector<BYTE> bytes(size);
  // A failed second read is treated like an empty summary, so a half-filled buffer is never
  // parsed.
  if (size != 0 && dataMgr.GetFeatureValue("SpecialPagesSummary", bytes.data(), &size) != S_OK) size = 0;
  if (size == 0)
    list->ResetList();
  else
    list->DeserializeSummary(&dataMgr, std::move(bytes), size);
  return list;
}

void CNodeItem_Favorite_SpecialPages::CreateChildren() {
  // An element row has no children; only the parent goes through the list.
  if (element_) return;
  CSP_ListViewDisplayInfo* list = GetSpecialPagesList(GetDataMgr());
  if (!list) return;
  INT type = 0;
  try {
    type = GetDataMgr().GetLayoutTypeID(GetName());
  } catch (const std::exception&) {
    type = 0;
  }
  // The feature fields stay empty and the name goes into the last one, because the children are
  // told apart by their element.
  const FavoriteTreeEntry entry{type, {}, {}, GetName()};
  CFavNodeCreator creator(GetUIInfo(), GetDataMgr(), GetFavorites());
  for (const auto& element : list->GetEntries()) {
    // The child gets a plain pointer to the element, and the list remains its owner.
    std::unique_ptr<CNodeItem_Favorite> node(creator.CreateNode(GetDialog(), entry, GetTreeWindow(), element.get()));
    if (node && node->Initialize(nullptr)) GetChildren().push_back(std::move(node));
  }
}

// ---------------------------------------------------------------- paper

std::u16string CNodeItem_Favorite_MixPageSize::GetNodeText() {
  Reading r;
  // Reads the main paper size but shows the size that goes with it in a mixed job, so the mark
  // also follows "PaperSize". A size without a partner leaves the value blank.
  if (!ReadSetting(r, "PaperSize")) return {};
  std::string partner;
  std::u16string text = Mark(!r.isDefault) + Clean(r.label) + kSeparator;
  if (GetMixedSizePartner(r.value, partner)) text += OptionText("PaperSize", partner);
  return text;
}

bool CNodeItem_Favorite_MarginsEntry::Initialize(CToolTip* toolTip) {
  std::string margins, perSize, value;
  bool isDefault = true;
  IFavoriteValues* values = GetFavorites();
  values->GetCurrentValueA("SpecifyMargins", margins, isDefault);
  values->GetCurrentValueA("SpecifyMarginsPaperSize", perSize, isDefault);
  values->GetCurrentValueA(NodeFeature(), value, isDefault);
  // The row appears only when margins are specified, they are given for each paper size and this
  // entry is in use. The default flag is overwritten by each read and plays no part here.
  if (margins == "Off" || perSize == "Off" || value == "NotDefined") return false;
  return CNodeItem_Favorite::Initialize(toolTip);
}

std::u16string CNodeItem_Favorite_MarginsEntry::GetNodeText() {
  const std::string feature = NodeFeature();
  std::string value;
  bool isDefault = true;
  GetFavorites()->GetCurrentValueA(feature, value, isDefault);
  // The option text makes up the whole row; no label or separator is put before it.
  return Mark(!isDefault) + OptionText(feature, value, true);
}

bool CNodeItem_Favorite_MarginsEntryOtherSize::Initialize(CToolTip* toolTip) {
  std::string margins;
  bool isDefault = true;
  GetFavorites()->GetCurrentValueA("SpecifyMargins", margins, isDefault);
  // Unlike the numbered entries, this row stays when margins are not given for each size; its text
  // then changes instead.
  if (margins == "Off") return false;
  return CNodeItem_Favorite::Initialize(toolTip);
}

std::u16string CNodeItem_Favorite_MarginsEntryOtherSize::GetNodeText() {
  std::string perSize;
  bool isDefault = true;
  GetFavorites()->GetCurrentValueA("SpecifyMarginsPaperSize", perSize, isDefault);
  std::u16string name;
  // With margins for each size, the row takes the name kept for the remaining sizes. If that is
  // off or the name cannot be read, the plain label is used.
  if (perSize == "On" && GetDataMgr().GetFeatureDisplayName("MarginsEntry_OtherSize", name)) {
    std::u16string text;
    FormatText(text, name);
    return text;
  }
  return PlainText();
}

std::u16string CNodeItem_Favorite_ProfileName::GetNodeText() {
  const std::string feature = NodeFeature();
  const bool file = CurrentValue(GetDataMgr(), feature) == "FileName";
  std::string keyword = feature;
  // The option "FileName" says that the profile is a file whose name is kept under another
  // keyword. Label, value and mark then all come from that keyword.
  if (file) keyword = feature == "ProfileInputImage" ? "InputImageICCSetting" : "MonitorICCSetting";
  Reading r;
  if (!ReadSetting(r, keyword)) return {};
  // A file name is shown as stored, since it is no option with a display text of its own.
  return Mark(!r.isDefault) + Clean(r.label) + kSeparator + (file ? Utf8ToWide(r.value) : OptionText(feature, r.value));
}

std::u16string CNodeItem_Favorite_ImageOrder::GetNodeText() {
  Reading r;
  if (!ReadSetting(r)) return {};
  std::u16string shown;
  // With two pages on a sheet these two orders have wordings of their own. Another order leaves
  // the value blank in that case, while other page counts use the normal option text.
  if (CurrentValue(GetDataMgr(), "MultipleUp") == "2Up") {
    if (r.value == "Regular_Horz") shown = Clean(LoadString(kStrRegularHorz2Up));
    if (r.value == "Converse_Horz") shown = Clean(LoadString(kStrConverseHorz2Up));
  } else {
    shown = OptionText(r.feature, r.value);
  }
  return Mark(!r.isDefault) + Clean(r.label) + kSeparator + shown;
}

// ---------------------------------------------------------------- finishing

namespace {

// The finishing of the mixed-size settings shows the options its dialog
// cannot offer there as its "off" option, marked only when that is not the
// default.
void ShowHiddenAsOff(CNodeItem_Favorite::Reading& r, IFavoriteValues& values,
                     std::initializer_list<const char*> hidden, const char* off, bool& marked) {
  // The reading is changed in place, so the caller's OptionText shows the replacement without
  // knowing of it. An option that is not hidden keeps its value and normal mark.
  marked = !r.isDefault;
  if (!IsOneOf(r.value, hidden)) return;
  r.value = off;
  // The mark has to fit what is shown: "Staple4" appears as "Off", and with "Off" as the default
  // the row looks unchanged and gets no mark, although the stored value differs.
  marked = values.GetDefaultValue(r.feature) != Wide(off) && !r.isDefault;
}

}  // namespace

std::u16string CNodeItem_Favorite_StapleInMenu_AtMixedSizeSettings::GetNodeText() {
  Reading r;
  if (!ReadSetting(r)) return {};
  bool marked = false;
  ShowHiddenAsOff(r, *GetFavorites(), {"Staple4"}, "Off", marked);
  return RemoveNewlines(Mark(marked) + Clean(r.label)) + kSeparator + OptionText(r.feature, r.value);
}

std::u16string CNodeItem_Favorite_PunchHoleInMenu_AtMixedSizeSettings::GetNodeText() {
  Reading r;
  if (!ReadSetting(r)) return {};
  bool marked = false;
  // Both coil punch options appear as "None" here, which is the off option of this feature.
  ShowHiddenAsOff(r, *GetFavorites(), {"CoilPunch", "CoilPunchTab"}, "None", marked);
  return RemoveNewlines(Mark(marked) + Clean(r.label)) + kSeparator + OptionText(r.feature, r.value);
}

std::u16string CNodeItem_Favorite_PunchHolePositionAndStaplePosition::GetNodeText() {
  Reading r;
  if (!ReadSetting(r)) return {};
  std::u16string option = OptionText(r.feature, r.value);
  // RemoveNewlines is applied to the label part only, so breaks in the option text are replaced
  // here, by blanks that keep the words apart.
  std::replace(option.begin(), option.end(), u'\n', u' ');
  return RemoveNewlines(Mark(!r.isDefault) + Clean(r.label)) + kSeparator + option;
}

std::u16string CNodeItem_Favorite_AppSpecifiedColorWhenOutputColorGray::GetNodeText() {
  Reading r;
  if (!ReadSetting(r)) return {};
  std::u16string cleaned = Clean(r.label);
  // In Windows labels a doubled ampersand stands for a literal one. A label that still has it
  // after Clean goes through RemoveAccelerators; others are left alone.
  if (cleaned.find(u"&&") != std::u16string::npos) cleaned = RemoveAccelerators(cleaned);
  return RemoveNewlines(Mark(!r.isDefault) + cleaned) + kSeparator + OptionText(r.feature, r.value);
}

}  // namespace Kvpf
