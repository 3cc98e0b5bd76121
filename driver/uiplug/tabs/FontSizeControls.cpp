/*
 * Takes a font size from an edit box to its setting and back, checking it on the way. On leaving
 * the box the text is tested for length, characters and range, normalized, put into the display
 * info and saved; the other controls are updated only if the stored value changed. The base class
 * holds this sequence and the range read at dialog start, while the derived classes decide what is
 * valid and how it is written. Normalizing relies on the validity check having passed first.
 */
#include "FontSizeControls.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ToolTip.h"
#include "constraints/CstMessage.h"
#include "pal/controls.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// An empty first value counts as missing, and the output is then left as it was.
bool FirstValue(IDataMgr& data, const std::string& feature, const char* attribute, std::string& out) {
  std::vector<std::string> values;
  if (data.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty() || values.front().empty())
    return false;
  out = values.front();
  return true;
}

// Reading stops at the first character that is not part of a whole number, so "12.5" gives 12 and
// a text without digits gives 0.
int WholeNumber(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

std::u16string Decimal(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

// ---------------------------------------------------------------- display info

bool CDspInfo_FontSize::SetFeature(const std::string& feature) {
  if (!BindText(CDspInfo::SetFeature(feature))) return false;
  std::string high, low;
  const bool hasHigh = FirstValue(dataMgr_, feature_, "*MaxValue:", high);
  const bool hasLow = FirstValue(dataMgr_, feature_, "*MinValue:", low);
  std::string length;
  // Without "*MaxLength:" the longer of the two range texts sets the limit: "8" and "72" give 2. A
  // missing bound is an empty text here, so the other one decides.
  if (!FirstValue(dataMgr_, feature_, "*MaxLength:", length) && (hasHigh || hasLow))
    maxLength_ = static_cast<int>(std::max(high.size(), low.size()));
  if (!FirstValue(dataMgr_, feature_, "*MinLength:", length) && (hasHigh || hasLow)) minLength_ = 1;
  return true;
}

// True only when the text changed; a failed read and an unchanged value both give false.
bool CDspInfo_FontSize::LoadValue() {
  std::string value;
  if (dataMgr_.GetValue(feature_, value) != S_OK) return false;
  const std::u16string text = Utf8ToWide(value);
  if (text == text_) return false;
  text_ = text;
  return true;
}

// An equal stored value is not written again. True therefore means that a new value was stored,
// which OnEditKillFocus uses to decide on an update.
bool CDspInfo_FontSize::SaveValue() {
  std::string value;
  const std::string text = WideToUtf8(text_);
  if (dataMgr_.GetValue(feature_, value) == S_OK && value == text) return false;
  return dataMgr_.SetValue(feature_, text) == S_OK;
}

// ---------------------------------------------------------------- common

bool CEditComboBox_FontSizeBase::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(new CDspInfo_FontSize(GetDataMgr()));
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  SetToolTip(toolTip);
  return true;
}

LRESULT CEditComboBox_FontSizeBase::OnInitDialog(LPARAM arg) {
  const LRESULT result = CEditComboBox::OnInitDialog(arg);
  // CB_LIMITTEXT restricts what the user types, not text set by the program, so HasAllowedShape
  // checks the length again.
  if (CDspInfo* info = GetDspInfo())
    SendMessageW(GetCtrlWindow(), CB_LIMITTEXT, static_cast<WPARAM>(info->GetMaxLength()), 0);
  std::string feature, value;
  ReadLayoutFeature(feature);
  // A missing bound becomes 0. Without "*MaxValue:" no size above 0 is then accepted.
  minimum_ = FirstValue(GetDataMgr(), feature, "*MinValue:", value) ? WholeNumber(value) : 0;
  maximum_ = FirstValue(GetDataMgr(), feature, "*MaxValue:", value) ? WholeNumber(value) : 0;
  return result;
}

bool CEditComboBox_FontSizeBase::HasAllowedShape(const std::u16string& text, const std::u16string& allowed) {
  CDspInfo* info = GetDspInfo();
  if (!info) return false;
  const int length = static_cast<int>(text.size());
  if (length < info->GetMinLength() || length > info->GetMaxLength()) return false;
  return std::all_of(text.begin(), text.end(), [&](char16_t c) { return allowed.find(c) != std::u16string::npos; });
}

void CEditComboBox_FontSizeBase::PutStoredTextBack() {
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  std::u16string text;
  FormatText(text, info->GetText());
  SetEditText(text);
}

void CEditComboBox_FontSizeBase::ShowSizeRangeMessage() {
  std::u16string libraries;
  // If the lookup fails, the message is still shown, with an empty library name.
  if (!GetDataMgr().GetDefaultResourceDll("String", libraries)) libraries.clear();
  CCstMessage_01 message(&GetDataMgr(), libraries, GetDialog());
  message.ShowWithParams(RemoveAccelerators(GetFeatureDisplayName()), Decimal(minimum_), Decimal(maximum_));
}

// Checks without saving: a valid text is left for OnEditKillFocus to write. A control that is not
// in the normal state passes unchecked.
bool CEditComboBox_FontSizeBase::Validate() {
  CDspInfo* info = GetDspInfo();
  if (!info || info->GetState() != kDspNormal) return true;
  if (IsValidFontSize(GetEditText())) return true;
  // The flag spans the message and SetFocus because both move the focus and can raise focus events
  // while the text is being restored.
  flags_ |= kRestoring;
  PutStoredTextBack();
  ShowSizeRangeMessage();
  SetFocus(GetCtrlWindow());
  flags_ &= static_cast<BYTE>(~kRestoring);
  return false;
}

LRESULT CEditComboBox_FontSizeBase::OnEditKillFocus(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const std::u16string text = GetEditText();
  if (IsValidFontSize(text)) {
    // The display info gets the normalized text, while the box gets its formatted form, which may
    // use another separator.
    const std::u16string normal = NormalizeText(text);
    info->SetText(normal);
    std::u16string shown;
    FormatText(shown, normal);
    SetEditText(shown);
    if (info->SaveValue()) PostUpdateControls(msg);
  } else if (ShouldValidateOnKillFocus(msg)) {
    // The display info has not been touched on this path, so it still holds the earlier text to
    // put back. If validation is not wanted, the refused text stays in the box unsaved.
    flags_ |= kRestoring;
    ShowSizeRangeMessage();
    PutStoredTextBack();
    SetFocus(GetCtrlWindow());
    flags_ &= static_cast<BYTE>(~kRestoring);
  }
  return 1;
}

// ---------------------------------------------------------------- font set-up

LRESULT CEditComboBox_FontSize::OnInitDialog(LPARAM arg) {
  GetSeparator();
  return CEditComboBox_FontSizeBase::OnInitDialog(arg);
}

const std::u16string& CEditComboBox_FontSize::GetSeparator() {
  // The separator is kept once it has been read; while it is empty, each call tries again.
  if (separator_.empty() && GetDataMgr().GetValueW("DecimalComma", separator_) != S_OK) separator_.clear();
  return separator_;
}

void CEditComboBox_FontSize::FormatText(std::u16string& out, const std::u16string& text) {
  out = text;
  const std::u16string& separator = GetSeparator();
  if (separator.empty() || separator == u".") return;
  // The search resumes behind the inserted separator, so a separator that itself contains a point
  // cannot make the loop endless.
  for (size_t at = out.find(u'.'); at != std::u16string::npos; at = out.find(u'.', at + separator.size()))
    out.replace(at, 1, separator);
}

bool CEditComboBox_FontSize::IsValidFontSize(const std::u16string& text) {
  if (!HasAllowedShape(text, u"0123456789" + GetSeparator())) return false;
  int value = 0;
  if (!ParseDecimalText(text, value, 10, 1, GetSeparator(), true)) return false;
  // The value is in tenths and the range in whole points: 6 to 72 accepts 60 to 720, so 721 is
  // refused. The wider type keeps the multiplication from overflowing.
  return static_cast<long long>(minimum_) * 10 <= value && value <= static_cast<long long>(maximum_) * 10;
}

// The stored text keeps the decimal point; the box shows the separator.
std::u16string CEditComboBox_FontSize::NormalizeText(const std::u16string& text) {
  int value = 0;
  ParseDecimalText(text, value, 10, 1, GetSeparator(), true);
  // The last digit is the tenth of a point: 104 becomes 100 and 107 becomes 105, while 0 and 5
  // stay. As the minimum is a whole point, rounding down cannot take a valid size below it.
  const int d = value % 10;
  if (d >= 1 && d <= 4) value -= d;
  if (d >= 6 && d <= 9) value += 5 - d;
  std::u16string out;
  FormatDecimalText(out, value, 10, 1, u".", true);
  return out;
}

// ---------------------------------------------------------------- header and footer

bool CEditComboBox_HFFontSize::IsValidFontSize(const std::u16string& text) {
  if (!HasAllowedShape(text, u"0123456789") || text.empty()) return false;
  // A digit string too long for the type saturates at its largest value, which exceeds any int
  // maximum and is refused.
  const long long value = std::strtoll(WideToUtf8(text).c_str(), nullptr, 10);
  return minimum_ <= value && value <= maximum_;
}

std::u16string CEditComboBox_HFFontSize::NormalizeText(const std::u16string& text) {
  // After the range check the number fits an int, so the conversion loses nothing; it only drops
  // leading zeros.
  return Decimal(static_cast<int>(std::strtol(WideToUtf8(text).c_str(), nullptr, 10)));
}

}  // namespace Kvpf
