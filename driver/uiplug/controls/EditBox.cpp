#include "EditBox.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <exception>

#include "CtrCreator.h"
#include "HotKeyEvent.h"
#include "Menu.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "job/CheckStringCode.h"
#include "job/JobSettings.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr UINT WM_CANCELPENDING = WM_APP + 3;
constexpr int kCancelItem = 2;
constexpr int kCancelItems[] = {kCancelItem, 3110, 3033};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int Saturate(int64_t value) {
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// A conversion of the magnitude, in 64 bits, with the sign put back at the
// end.
template <typename Convert>
int Signed(int value, Convert convert) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  return Saturate(value < 0 ? -convert(magnitude) : convert(magnitude));
}

int64_t Power10(int exponent) {
  int64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// The whole decimal places a scale holds: log10, cut.
int PlacesOfScale(int scale) {
  int places = 0;
  for (int64_t s = scale; s >= 10; s /= 10) ++places;
  return places;
}

std::u16string Decimal(int64_t value) { return Utf8ToWide(std::to_string(value)); }

// Replaces each "%s" of the format in turn by the next text; every other
// character, "%" included, stays as it stands.
std::u16string FillStrings(const std::u16string& format, std::initializer_list<std::u16string> texts, size_t limit) {
  std::u16string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      if (next != texts.end()) out += *next++;
      ++i;
      continue;
    }
    out += format[i];
  }
  if (out.size() > limit - 1) out.resize(limit - 1);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- helpers

int WideToInt(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > static_cast<int64_t>(INT_MAX) + 1) break;
  }
  return Saturate(negative ? -value : value);
}

bool IsWhiteSpaceOnly(const std::u16string& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; });
}

bool ParseDecimalText(const std::u16string& text, int& value, int scale, int maxPlaces,
                      const std::u16string& separator, bool allowMorePlaces) {
  const size_t at = separator.empty() ? std::u16string::npos : text.find(separator);
  if (at == std::u16string::npos) {
    value = Saturate(static_cast<int64_t>(WideToInt(text)) * scale);
    return true;
  }
  const std::u16string rest = text.substr(at + separator.size());
  if (static_cast<int>(rest.size()) > maxPlaces && !allowMorePlaces) return false;
  if (at == 0) return false;
  // One separator only: no character of it after the first one.
  if (text.find_last_of(separator) >= at + separator.size()) return false;
  const int64_t whole = WideToInt(text.substr(0, at));
  std::u16string fraction = rest;
  fraction.resize(static_cast<size_t>(PlacesOfScale(scale)), u'0');
  const int64_t magnitude = (whole < 0 ? -whole : whole) * scale + WideToInt(fraction);
  value = Saturate(text[0] == u'-' ? -magnitude : magnitude);
  return true;
}

void FormatDecimalText(std::u16string& out, int value, int scale, int places, const std::u16string& separator,
                       bool dropZeroFraction) {
  if (scale <= 0) scale = 1;
  places = std::clamp(places, 0, 3);
  if (places == 0) {
    out = Decimal(value / scale);
    return;
  }
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int64_t unit = std::max<int64_t>(1, scale / Power10(places));
  const int64_t whole = magnitude / scale;
  const int64_t fraction = (magnitude % scale) / unit;
  out = value < 0 ? u"-" : u"";
  out += Decimal(whole);
  if (fraction != 0 || !dropZeroFraction) {
    std::u16string digits = Decimal(fraction);
    if (digits.size() < static_cast<size_t>(places)) digits.insert(0, static_cast<size_t>(places) - digits.size(), u'0');
    out += separator;
    out += digits;
  }
}

bool IsInvalidIntegerText(std::u16string& text, const std::function<int(int)>& toStored, int minimum, int maximum) {
  if (text.empty()) return true;
  for (size_t i = text[0] == u'-' ? 1 : 0; i < text.size(); ++i)
    if (!IsDigit(text[i])) return true;
  if (text == u"-") return true;
  if (text == u"-0") {
    text = u"-";
    return true;
  }
  const int number = WideToInt(text);
  const int stored = toStored(number);
  if (stored < minimum || stored > maximum) return true;
  const std::u16string usual = Decimal(number);
  if (usual != text) text = usual;
  return false;
}

bool IsInvalidDecimalText(const std::u16string& text, int scale, int places, const std::u16string& separator,
                          int minimum, int maximum, int& value) {
  if (text.empty() || text == u"-") return true;
  for (size_t i = text[0] == u'-' ? 1 : 0; i < text.size(); ++i)
    if (!IsDigit(text[i]) && separator.find(text[i]) == std::u16string::npos) return true;
  int parsed = 0;
  if (!ParseDecimalText(text, parsed, scale, places, separator, false)) return true;
  if (parsed < minimum || parsed > maximum) return true;
  value = parsed;
  return false;
}

// ---------------------------------------------------------------- checker

CEditTextChecker::CEditTextChecker(IDataMgr& dataMgr, const std::string& feature)
    : settings_(std::make_unique<DeviceModelSettings>(dataMgr.GetDeviceModelMgr())),
      checker_(std::make_unique<CCheckStringCode>(*settings_, feature)) {}

CEditTextChecker::~CEditTextChecker() = default;

bool CEditTextChecker::Check(const std::u16string& text, bool singleByteOnly) const {
  return checker_->Check(text, singleByteOnly);
}

// ---------------------------------------------------------------- CEditBox

CEditBox::~CEditBox() {
  if (previousProc_ && GetCtrlWindow() && IsWindow(GetCtrlWindow())) {
    SetWindowLongPtrW(GetCtrlWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrW(GetCtrlWindow(), GWLP_USERDATA, 0);
  }
}

std::u16string CEditBox::MessageLibraries() {
  std::u16string libraries;
  if (!GetDataMgr().GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

LRESULT CEditBox::OnDisplayEnd(LPARAM /*arg*/) {
  displayEnded_ = true;
  return 1;
}

LRESULT CEditBox::OnInitDialog(LPARAM arg) {
  displayEnded_ = false;
  return UpdateState(arg);
}

LRESULT CEditBox::UpdateState(LPARAM arg) {
  const LRESULT result = CCtrlBase::UpdateState(arg);
  SubclassEditWindow();
  return result;
}

LRESULT CEditBox::OnCommand(CMsgInfo& msg) {
  switch (HIWORD(msg.wParam)) {
    case EN_KILLFOCUS:
      return OnKillFocus(msg);
    case EN_UPDATE:
      return OnUpdate(msg);
    default:
      return 0;
  }
}

void CEditBox::OnFeatureRebound() {
  UpdateTitle();
  CDspInfo* info = GetDspInfo();
  if (!info) return;
  SendMessageW(GetCtrlWindow(), EM_LIMITTEXT, static_cast<WPARAM>(info->GetMaxLength()), 0);
  checker_ = std::make_unique<CEditTextChecker>(GetDataMgr(), GetFeature());
}

void CEditBox::OnStateChanged() {
  if (CDspInfo* info = GetDspInfo()) SetWindowTextW(GetCtrlWindow(), info->GetText().c_str());
  RefreshWindows();
}

LRESULT CEditBox::OnUpdate(CMsgInfo& /*msg*/) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const std::u16string text = GetEditText();
  if (text != info->GetText()) info->SetText(text);
  return 1;
}

LRESULT CEditBox::OnKillFocus(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const std::u16string text = info->GetText();
  if (!IsValidLength(text)) {
    SendMessageW(GetCtrlWindow(), EM_UNDO, 0, 0);
    const WPARAM end = info->GetText().size();
    SendMessageW(GetCtrlWindow(), EM_SETSEL, end, static_cast<LPARAM>(end));
  } else if (info->SaveValue()) {
    PostUpdateControls(msg);
  }
  SendMessageW(GetCtrlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

bool CEditBox::IsValidLength(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (!info) return false;
  const int length = static_cast<int>(text.size());
  // A feature without a maximum length takes any length, as the field does.
  if (length < info->GetMinLength() || (info->GetMaxLength() > 0 && length > info->GetMaxLength())) return false;
  return IsValidChars(text);
}

int CEditBox::GetUnits() {
  std::string unit;
  if (GetDataMgr().GetValue("Units", unit) != S_OK) return 0;
  if (unit == "Inches") return 1;
  if (unit == "Point") return 2;
  return 0;
}

std::u16string CEditBox::GetEditText() {
  WCHAR buffer[1024] = {};
  const UINT length = GetDlgItemTextW(GetDialog(), GetCtrlId(), buffer, 1024);
  return std::u16string(buffer, std::min<UINT>(length, 1023));
}

void CEditBox::SetEditText(const std::u16string& text) {
  SetDlgItemTextW(GetDialog(), GetCtrlId(), text.c_str());
  SendMessageW(GetCtrlWindow(), EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
}

bool CEditBox::IsCancelPending() {
  HWND focus = GetFocus();
  if (!focus) return false;
  for (int id : kCancelItems) {
    if (focus != GetDlgItem(GetDialog(), id)) continue;
    std::string down;
    if (GetDataMgr().GetValue("IsDefultCancelBtnDown", down) == S_OK && down == "True") {
      // The button finishes or abandons its click and checks the box then.
      PostMessageW(focus, WM_CANCELPENDING, 0, GetCtrlId());
      return true;
    }
  }
  HWND parent = GetParent(GetDialog());
  return parent && focus == GetDlgItem(parent, kCancelItem);
}

bool CEditBox::ShouldValidate(CMsgInfo* msg) {
  if (!msg) return false;
  if (msg->message != WM_COMMAND || HIWORD(msg->wParam) != EN_KILLFOCUS) return true;
  if (validating_ || displayEnded_ || IsCancelPending()) return false;
  std::string related;
  try {
    related = GetDataMgr().GetLayoutAttrID("*RelatedCtrlID:", GetName());
  } catch (const std::exception&) {
    related.clear();
  }
  if (related.empty()) return true;
  std::u16string library;
  DWORD id = 0;
  try {
    if (!GetDataMgr().GetLayoutResource(related, "Resource", library, id)) return true;
  } catch (const std::exception&) {
    return true;
  }
  HWND focus = GetFocus();
  if (!focus || focus != GetDlgItem(GetDialog(), static_cast<int>(id))) return true;
  PostUpdateControls(*msg);
  return false;
}

void CEditBox::SubclassEditWindow() {
  if (previousProc_ || !GetCtrlWindow()) return;
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(GetCtrlWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CEditBox::EditProcedure)));
  SetWindowLongPtrW(GetCtrlWindow(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CEditBox::EditWindowProc(CMsgInfo& msg) {
  HWND window = GetCtrlWindow();
  if (CHotKeyEvent(msg, GetDataMgr(), *this, window, GetDialog()).OnKey()) return 0;
  if (!previousProc_) return static_cast<LRESULT>(E_FAIL);
  return CallWindowProcW(previousProc_, window, msg.message, msg.wParam, msg.lParam);
}

LRESULT CEditBox::EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<CEditBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!box) return DefWindowProcW(window, message, wParam, lParam);
  try {
    CMsgInfo msg(message, wParam, lParam, box->GetDialog());
    return box->EditWindowProc(msg);
  } catch (const std::exception&) {
    return 0;
  }
}

// ---------------------------------------------------------------- checked text boxes

LRESULT CEditBoxChecked::OnInitDialog(LPARAM arg) {
  const LRESULT result = CEditBox::OnInitDialog(arg);
  if (GetDataMgr().GetValueW(GetFeature(), lastAccepted_) != S_OK) lastAccepted_.clear();
  return result;
}

LRESULT CEditBoxChecked::OnKillFocus(CMsgInfo& msg) {
  if (!ShouldValidate(&msg)) return 1;
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  const std::u16string text = GetEditText();
  if (IsValidLength(text)) {
    lastAccepted_ = text;
    info->SetText(text);
    info->SaveValue();
    PostUpdateControls(msg);
    return 1;
  }
  validating_ = true;
  ShowInputError();
  SetWindowTextW(GetCtrlWindow(), lastAccepted_.c_str());
  SetFocus(GetCtrlWindow());
  validating_ = false;
  return 1;
}

bool CEditBoxChecked::Validate() {
  if (GetDspState() != kDspNormal) return true;
  if (IsValidLength(GetEditText())) return true;
  validating_ = true;
  ShowInputError();
  SetFocus(GetCtrlWindow());
  SetEditText(lastAccepted_);
  validating_ = false;
  return false;
}

bool CEditBoxMBCS::IsValidChars(const std::u16string& text) {
  CEditTextChecker* checker = GetChecker();
  return !checker || checker->Check(text, false);
}

bool CEditBoxSBCS::IsValidChars(const std::u16string& text) {
  CEditTextChecker* checker = GetChecker();
  return !checker || checker->Check(text, true);
}

bool CEditBoxMBCS::TruncateToLimit(std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (!info) return false;
  const size_t limit = static_cast<size_t>(std::max(0, info->GetMaxLength()));
  if (IsPjlUtf8On(&GetDataMgr())) return TruncateToCharLength(text, limit, false);
  return TruncateToByteLength(text, GetFeatureSetCodePage(GetDataMgr().GetDeviceModelMgr()), limit);
}

namespace {

template <typename Message>
void ShowTextRefused(IDataMgr& data, const std::u16string& libraries, HWND dialog, const std::string& feature) {
  Message message(&data, libraries, dialog, feature);
  message.Show();
}

}  // namespace

void CEditBoxSBCS::ShowInputError() {
  ShowTextRefused<CCstMessage_54>(GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature());
}

void CEditBoxMBCS::ShowInputError() {
  if (IsPjlUtf8On(&GetDataMgr()))
    ShowTextRefused<CCstMessage_119>(GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature());
  else
    ShowTextRefused<CCstMessage_24>(GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature());
}

void CEditBoxMBCS_UserID::ShowInputError() {
  std::string device;
  if (!IsPjlUtf8On(&GetDataMgr()) && GetDataMgr().GetValue("pfsst_DeviceType", device) == S_OK && device == "MF") {
    CCstMessage_05 message(&GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature());
    std::u16string title;
    FormatText(title, GetFeatureDisplayName());
    message.ShowWithParams(RemoveAccelerators(title));
    return;
  }
  CEditBoxMBCS::ShowInputError();
}

// ---------------------------------------------------------------- summary box

LRESULT CSubClass_Summary::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) return 1;
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

CEditBox_Summary::~CEditBox_Summary() {
  HWND window = subclass_.GetWindow();
  if (!window || !IsWindow(window) || GetPropW(window, kSubClassProperty) != &subclass_) return;
  if (subclass_.GetPreviousProc())
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_.GetPreviousProc()));
  RemovePropW(window, kSubClassProperty);
}

LRESULT CEditBox_Summary::OnInitDialog(LPARAM arg) {
  subclass_.Attach(GetCtrlWindow());
  displayEnded_ = false;
  return UpdateState(arg);
}

LRESULT CEditBox_Summary::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != EN_SETFOCUS) return CEditBox::OnCommand(msg);
  HWND next = GetNextDlgTabItem(GetDialog(), GetCtrlWindow(), FALSE);
  SetFocus(next && next != GetCtrlWindow() ? next : nullptr);
  std::string menu;
  GetMenuName(menu);
  if (OpenMenu(menu)) PostUpdateControls(msg);
  return 1;
}

bool CEditBox_Summary::OpenMenu(const std::string& name) {
  if (name.empty()) return false;
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  std::unique_ptr<CMenuEntry> entry(creator.CreateMenuEntry(GetDialog(), 26, name, 1));
  if (auto* menu = dynamic_cast<CMenu*>(entry.get())) menu->DropDown(GetCtrlWindow());
  return true;
}

LRESULT CEditBox_Summary::OnCtlColorStatic(CMsgInfo& msg) {
  HDC dc = reinterpret_cast<HDC>(msg.wParam);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// ---------------------------------------------------------------- whole numbers

int CEditBox_Value::ToStored(int number) { return Saturate(static_cast<int64_t>(number) * multiplier_); }
int CEditBox_Value::ToDisplay(int value) { return multiplier_ ? value / multiplier_ : value; }

void CEditBox_Value::ShowValue(int value) { SetEditText(Decimal(value)); }

void CEditBox_Value::GetRange(int& maximum, int& minimum) {
  maximum = ToStored(GetMaximum());
  minimum = ToStored(GetMinimum());
}

void CEditBox_Value::FormatValue(int value, std::u16string& out) { out = Decimal(value); }
int CEditBox_Value::GetMinimum() { return GetDspInfo() ? GetDspInfo()->GetMinValue() : 0; }
int CEditBox_Value::GetMaximum() { return GetDspInfo() ? GetDspInfo()->GetMaxValue() : 0; }

bool CEditBox_Value::IsInvalidText(std::u16string& text) {
  return IsInvalidIntegerText(text, [this](int number) { return ToStored(number); }, GetMinimum(), GetMaximum());
}

LRESULT CEditBox_Value::OnKillFocus(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  if (!IsInvalidText(text)) {
    info->SetCurrentValue(ToStored(WideToInt(text)));
    ShowValue(info->GetCurrentValue());
    info->SaveValue();
    PostUpdateControls(msg);
  } else if (ShouldValidate(&msg)) {
    validating_ = true;
    ShowInputError();
    ShowValue(info->GetCurrentValue());
    SetFocus(GetCtrlWindow());
    validating_ = false;
  }
  return 1;
}

// Every display state reads the field: a value is never stored unread.
bool CEditBox_Value::Validate() {
  CDspInfo* info = GetDspInfo();
  if (!info) return true;
  std::u16string text = GetEditText();
  if (IsInvalidText(text)) {
    validating_ = true;
    ShowInputError();
    ShowValue(info->GetCurrentValue());
    SetFocus(GetCtrlWindow());
    validating_ = false;
    return false;
  }
  info->SetCurrentValue(ToStored(WideToInt(text)));
  info->SaveValue();
  return true;
}

LRESULT CEditBox_Value::OnDisplayEnd(LPARAM /*arg*/) {
  if (CDspInfo* info = GetDspInfo()) ShowValue(ToDisplay(info->GetCurrentValue()));
  displayEnded_ = true;
  return 1;
}

void CEditBox_Value::ApplyState(int /*bits*/, bool /*valueChanged*/) {
  OnFeatureRebound();
  OnStateChanged();
}

void CEditBox_Value::OnFeatureRebound() {
  CEditBox::OnFeatureRebound();
  if (GetTitleId()) SetDlgItemTextW(GetDialog(), GetTitleId(), GetDisplayText().c_str());
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  std::u16string high, low;
  FormatValue(maximum, high);
  FormatValue(minimum, low);
  SendMessageW(GetCtrlWindow(), EM_LIMITTEXT, std::max(high.size(), low.size()), 0);
}

void CEditBox_Value::OnStateChanged() {
  if (CDspInfo* info = GetDspInfo()) ShowValue(info->GetCurrentValue());
  RefreshWindows();
}

void CEditBox_Value::ShowInputError() {
  CCstMessage_01 message(&GetDataMgr(), MessageLibraries(), GetDialog());
  std::u16string name;
  FormatText(name, GetFeatureDisplayName());
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  std::u16string high, low;
  FormatValue(maximum, high);
  FormatValue(minimum, low);
  message.ShowWithParams(TruncateAtPlaceholder(RemoveAccelerators(name)), low, high);
}

// ---------------------------------------------------------------- decimal numbers

CEditBox_Decimal::CEditBox_Decimal(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                   int decimals, int scale, bool unitAware)
    : CEditBox_Value(uiInfo, dataMgr, dialog, name),
      decimals_(static_cast<short>(decimals)),
      unitAware_(unitAware) {
  multiplier_ = scale;
  if (dataMgr.GetValueW("DecimalComma", separator_) != S_OK) separator_.clear();
}

int CEditBox_Decimal::GetDecimalPlaces() {
  int places = decimals_;
  if (unitAware_) {
    const int unit = GetUnits();
    if (unit == 1) ++places;
    if (unit == 2) --places;
  }
  return std::clamp(places, 0, 3);
}

int CEditBox_Decimal::GetScale() {
  int scale = multiplier_;
  if (unitAware_) {
    const int unit = GetUnits();
    if (unit == 1) scale *= 10;
    if (unit == 2) scale /= 10;
  }
  return std::max(scale, 1);
}

int CEditBox_Decimal::ToStored(int number) {
  if (!unitAware_) return number;
  switch (GetUnits()) {
    case 1:
      return Signed(number, [](int64_t n) { return (n * 254 / 10 + 5) / 10; });
    case 2:
      return Signed(number, [](int64_t n) { return (n * 1000 / 72 * 254 / 100 + 5) / 10; });
    default:
      return number;
  }
}

int CEditBox_Decimal::ToDisplay(int value) {
  if (!unitAware_) return value;
  switch (GetUnits()) {
    case 1:
      return Signed(value, [](int64_t v) { return (v * 1000 / 254 + 5) / 10; });
    case 2:
      return TenthMmToPoints(value);
    default:
      return value;
  }
}

void CEditBox_Decimal::GetRange(int& maximum, int& minimum) {
  maximum = ToDisplay(GetMaximum());
  minimum = ToDisplay(GetMinimum());
}

void CEditBox_Decimal::FormatValue(int value, std::u16string& out) {
  FormatDecimalText(out, value, GetScale(), GetDecimalPlaces(), separator_, false);
}

int CEditBox_Decimal::RoundValue(int value, int maximum, int minimum, int scale, int places) {
  const int r = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
  const int digits = PlacesOfScale(scale);
  if (r == 0 || places >= digits) return r;
  const int64_t half = 5 * Power10(digits - places - 1);
  if (r > 0 && r + half <= maximum) return static_cast<int>(r + half);
  if (r < 0 && r - half >= minimum) return static_cast<int>(r - half);
  return r;
}

int CEditBox_Decimal::StoredValueOfText(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (info) {
    const int stored = info->GetCurrentValue();
    std::u16string shown;
    int maximum = 0, minimum = 0;
    GetRange(maximum, minimum);
    const int display = ToDisplay(stored);
    FormatValue(unitAware_ ? RoundValue(display, maximum, minimum, GetScale(), GetDecimalPlaces()) : display, shown);
    if (shown == text) return stored;
  }
  return std::clamp(ToStored(displayValue_), GetMinimum(), std::max(GetMinimum(), GetMaximum()));
}

void CEditBox_Decimal::ShowValue(int value) {
  std::u16string text;
  if (unitAware_) {
    int maximum = 0, minimum = 0;
    GetRange(maximum, minimum);
    FormatValue(RoundValue(value, maximum, minimum, GetScale(), GetDecimalPlaces()), text);
  } else {
    FormatValue(value, text);
  }
  if (text != GetEditText()) SetEditText(text);
}

bool CEditBox_Decimal::IsInvalidText(std::u16string& text) {
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  int value = 0;
  if (IsInvalidDecimalText(text, GetScale(), GetDecimalPlaces(), separator_, minimum, maximum, value)) return true;
  displayValue_ = value;
  return false;
}

LRESULT CEditBox_Decimal::OnKillFocus(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  if (!IsInvalidText(text)) {
    info->SetCurrentValue(StoredValueOfText(GetEditText()));
    info->SaveValue();
    PostUpdateControls(msg);
  } else if (ShouldValidate(&msg)) {
    validating_ = true;
    ShowInputError();
    std::u16string shown;
    FormatValue(ToDisplay(info->GetCurrentValue()), shown);
    SetWindowTextW(GetCtrlWindow(), shown.c_str());
    SetFocus(GetCtrlWindow());
    validating_ = false;
  }
  return 1;
}

void CEditBox_Decimal::OnStateChanged() {
  if (CDspInfo* info = GetDspInfo()) {
    displayValue_ = ToDisplay(info->GetCurrentValue());
    ShowValue(displayValue_);
  }
  RefreshWindows();
}

std::u16string CEditBox_Decimal::GetDisplayText() {
  const std::u16string base = CCtrlBase::GetDisplayText();
  rangeText_ = base;
  if (base.find(u"%s") == std::u16string::npos) return rangeText_;
  int maximum = 0, minimum = 0;
  GetRange(maximum, minimum);
  const int unit = GetUnits();
  const char* unitFeature = unit == 0 ? "Units_Millimeter" : unit == 2 ? "Units_Points" : "Units_Inches";
  std::u16string unitName, format;
  if (!GetDataMgr().GetFeatureDisplayName(unitFeature, unitName)) unitName.clear();
  if (!GetDataMgr().GetFeatureDisplayName("InputRange", format)) format.clear();
  std::u16string low, high;
  FormatValue(minimum, low);
  FormatValue(maximum, high);
  const std::u16string range = FillStrings(format, {low, high, unitName}, 128);
  rangeText_ = FillStrings(base, {range}, 256);
  return rangeText_;
}

}  // namespace Kvpf
