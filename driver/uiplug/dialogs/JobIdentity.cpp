#include "JobIdentity.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "features/Feature_Special.h"
#include "pal/codepage.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr UINT kLoginNameUnknown = 13076;

std::u16string WindowText(HWND window) {
  if (!window) return {};
  WCHAR buffer[1024] = {};
  const int length = GetWindowTextW(window, buffer, 1024);
  return std::u16string(buffer, static_cast<size_t>(std::clamp(length, 0, 1023)));
}

std::u16string Libraries(IDataMgr& dataMgr) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

// The cut of the multi-byte boxes: characters under PJL UTF-8, else bytes of
// the feature set's code page.
bool CutToLimit(IDataMgr& dataMgr, std::u16string& text, int maxLength) {
  const size_t limit = static_cast<size_t>(std::max(0, maxLength));
  if (IsPjlUtf8On(&dataMgr)) return TruncateToCharLength(text, limit, false);
  return TruncateToByteLength(text, GetFeatureSetCodePage(dataMgr.GetDeviceModelMgr()), limit);
}

// The shared update of the name boxes: the window text becomes the pending
// text, cut to the limit; the cut text is shown when the cut changed it.
void MirrorCutText(CEditBox& box, std::u16string text) {
  CDspInfo* info = box.GetDspInfo();
  if (!info) return;
  info->SetText(text);
  CutToLimit(box.GetDataMgr(), text, info->GetMaxLength());
  if (info->GetText() != text) {
    info->SetText(text);
    box.SetEditText(text);
  }
}

// The bytes of the text in the code page.
size_t ByteLength(const std::u16string& text, UINT codePage) {
  if (text.empty()) return 0;
  const int bytes = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                        nullptr);
  return bytes > 0 ? static_cast<size_t>(bytes) : text.size();
}

void ShowMinDigits(IDataMgr& dataMgr, HWND dialog, const std::string& feature) {
  CCstMessage_55 message(&dataMgr, Libraries(dataMgr), dialog);
  message.ShowWithParams(feature, static_cast<LONG>(GetMinDigitPasscode(&dataMgr)));
}

}  // namespace

// ---------------------------------------------------------------- shared rules

bool GetLoginNameUserID(std::u16string& out, IDataMgr& dataMgr) {
  int maxLength = 0, minLength = 0;
  ReadTextLimits(dataMgr, "SecurePrintUserID", maxLength, minLength);
  const size_t limit = static_cast<size_t>(std::max(0, maxLength));
  std::u16string name;
  if (!GetUserNameString(name)) {
    dataMgr.LoadUIString(kLoginNameUnknown, out);
    return true;
  }
  if (IsPjlUtf8On(&dataMgr)) {
    TruncateToCharLength(name, limit, false);
    out = name;
    return true;
  }
  const UINT codePage = GetACP();
  const std::string bytes = WideToAnsi(name);
  size_t kept = 0, count = 0;
  for (size_t i = 0; i < bytes.size();) {
    const size_t width = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    if (count + width > limit) break;
    count += width;
    i += width;
    kept = i;
  }
  out = AnsiToWide(std::string_view(bytes).substr(0, kept));
  return true;
}

HWND FindLayoutWindow(IDataMgr& dataMgr, HWND dialog, const std::string& name, const char* attribute) {
  std::u16string library;
  DWORD id = 0;
  try {
    if (!dataMgr.GetLayoutResource(name, attribute, library, id) || id == 0) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return GetDlgItem(dialog, static_cast<int>(id));
}

void EnableLayoutControl(IDataMgr& dataMgr, HWND dialog, const std::string& name, bool enable) {
  HWND control = FindLayoutWindow(dataMgr, dialog, name, "Resource");
  HWND label = FindLayoutWindow(dataMgr, dialog, name, "Title");
  if (!control || !label) return;
  EnableWindow(control, enable);
  EnableWindow(label, enable);
}

std::string AccountModeFeature(IDataMgr& dataMgr, const char* base) {
  std::string mode;
  if (dataMgr.GetValue("AccountMode", mode) != S_OK) mode.clear();
  return std::string(base) + (mode == "Administrator" ? "_Admin" : "_User");
}

bool ReadText(IDataMgr& dataMgr, const std::string& feature, std::u16string& out) {
  if (dataMgr.GetValueW(feature, out) == S_OK) return true;
  std::string narrow;
  if (dataMgr.GetValue(feature, narrow) != S_OK) return false;
  out = Utf8ToWide(narrow);
  return true;
}

HRESULT WriteText(IDataMgr& dataMgr, const std::string& feature, const std::u16string& text) {
  return text.empty() ? dataMgr.SetValue(feature, "") : dataMgr.SetValueW(feature, text);
}


// ---------------------------------------------------------------- handlers

bool CCstHandler_AccountingSystem::GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                                                         CCstOptionsInfo& info) {
  if (!CCstHandler_Override::GetConstrainedOptions(reserved1, reserved2, feature, info)) return false;
  if (!toolOffered_) info.Add("UseTool", kCstHide, "");
  return true;
}

bool CCstHandler_SilentModeChange::CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                                       const std::string& option, CWhyCstInfo& why) {
  if (!GetInnerHandler()->CheckAllConstraints(reserved1, reserved2, feature, option, why)) return false;
  why.SetLevel(kCstSilentChange);
  return true;
}

bool CCstHandler_SilentModeChange::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                                const std::string& option, CFinalSolutionsInfo& solutions) {
  if (!dataMgr_.GetFinalSolutions(reserved1, reserved2, feature, option, solutions)) return false;
  solutions.AddSolution(ClearedFeature(), "");
  return true;
}

ConstraintLevel CCstHandler_EnterUserDetailsOk::GetFeatureConstraintLevel(const std::string& feature) {
  ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  std::string specify, select;
  std::u16string text;
  if (dataMgr_.GetValue("AccountSpecify", specify) != S_OK) return level;
  if (specify == "JobOwner") {
    if (dataMgr_.GetValue("SelectAccountingID", select) == S_OK && select != "AccountID" && select != "None" &&
        ReadText(dataMgr_, "JobOwnerName_Popup", text) && text.empty())
      level = kCstDimout;
  } else if (specify == "BillingID") {
    if (ReadText(dataMgr_, "BillingID_Popup", text) && text.empty()) level = kCstDimout;
  }
  return level;
}

// ---------------------------------------------------------------- combo boxes

CComboBox_WithHandler::~CComboBox_WithHandler() {
  // The display information answers to the handler: it goes first.
  SetDspInfo(nullptr);
}

bool CComboBox_WithHandler::BindHandler(CCstHandler_Override* handler) {
  handler_.reset(handler);
  std::string feature;
  if (!ReadLayoutFeature(feature)) feature.clear();
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  return true;
}

bool CComboBox_AccountingSystem::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  IDataMgr& data = GetDataMgr();
  bool toolOffered = false;
  if (IsCurrentOption(&data, "pfsst_FeatureSet", "KV")) toolOffered = IsAccountingToolInstalled();
  if (!toolOffered && IsCurrentOption(&data, "AccountingSystem", "UseTool")) data.SetValue("AccountingSystem", "None");
  BindHandler(new CCstHandler_AccountingSystem(data.GetCstHandler(), toolOffered));
  SetToolTip(toolTip);
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

bool CComboBox_SpecifyJobOwnerName::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CComboBox::Initialize(toolTip)) return false;
  return BindHandler(new CCstHandler_SpecifyJobOwnerName_ComboBox(GetDataMgr().GetCstHandler(), GetDataMgr()));
}

bool CComboBox_SpecifySecurePrintUserID::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CComboBox::Initialize(toolTip)) return false;
  return BindHandler(new CCstHandler_SpecifySecurePrintUserID_ComboBox(GetDataMgr().GetCstHandler(), GetDataMgr()));
}

// ---------------------------------------------------------------- job owner name and billing ID

LRESULT CEditBox_JobOwnerName::OnUpdate(CMsgInfo& /*msg*/) {
  MirrorCutText(*this, GetEditText());
  return 1;
}

bool CEditBox_JobOwnerName::IsValidLength(const std::u16string& text) {
  return IsValidChars(text) && !IsWhiteSpaceOnly(text);
}

LRESULT CEditBox_JobOwnerName_Init::OnInitDialog(LPARAM arg) {
  const LRESULT result = CEditBox_JobOwnerName::OnInitDialog(arg);
  GetLoginNameUserID(loginName_, GetDataMgr());
  if (!ReadText(GetDataMgr(), GetFeature(), lastAccepted_)) lastAccepted_.clear();
  return result;
}

LRESULT CEditBox_JobOwnerName_Init::UpdateState(LPARAM arg) {
  const LRESULT result = CEditBox_JobOwnerName::UpdateState(arg);
  const bool login = IsLoginNameBound();
  if (login) {
    if (CDspInfo* info = GetDspInfo()) info->SetText(loginName_);
    SetWindowTextW(GetCtrlWindow(), loginName_.c_str());
  }
  SendMessageW(GetCtrlWindow(), EM_SETREADONLY, login ? TRUE : FALSE, 0);
  return result;
}

bool CEditBox_JobOwnerName_Init::Validate() { return IsLoginNameBound() || CEditBox_JobOwnerName::Validate(); }

LRESULT CEditBox_BillingID::OnUpdate(CMsgInfo& /*msg*/) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  if (!text.empty()) {
    info->SetText(text);
    CutToLimit(GetDataMgr(), text, info->GetMaxLength());
  }
  EnableLayoutControl(GetDataMgr(), GetDialog(), "EDT_D001_BillingIDPassword", !text.empty());
  if (info->GetText() != text) {
    info->SetText(text);
    SetEditText(text);
  }
  return 1;
}

bool CEditBox_BillingID::IsValidLength(const std::u16string& text) {
  return IsValidChars(text) && !IsWhiteSpaceOnly(text);
}

// ---------------------------------------------------------------- passwords

bool CEditBox_JobOwnerNamePassword::IsValidLength(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (!info || !IsValidChars(text)) return false;
  const int length = static_cast<int>(text.size());
  if (length != 0 && length < info->GetMinLength()) return false;
  return info->GetMaxLength() <= 0 || length <= info->GetMaxLength();
}

// A dimmed box (no billing ID, no user ID) is not checked: an empty password
// there would otherwise refuse every OK.
bool CEditBoxSBCS_MinDigits::Validate() {
  if (GetDspState() != kDspNormal || !IsWindowEnabled(GetCtrlWindow())) return true;
  const std::u16string text = GetEditText();
  if (CEditBoxSBCS::IsValidLength(text) && text.size() >= GetMinDigitPasscode(&GetDataMgr())) return true;
  validating_ = true;
  ShowInputError();
  SetFocus(GetCtrlWindow());
  SetEditText(lastAccepted_);
  validating_ = false;
  return false;
}

void CEditBoxSBCS_MinDigits::ShowInputError() { ShowMinDigits(GetDataMgr(), GetDialog(), GetFeature()); }

// ---------------------------------------------------------------- defaults

bool CButton_DefaultAccounting::IsRestricted() {
  return !HasPermission() && IsCurrentOption(&GetDataMgr(), "AccountMode", "User");
}

int CButton_DefaultAccounting::GetEnableState(int state) {
  return IsRestricted() ? state : CButton::GetEnableState(state);
}

void CButton_DefaultAccounting::RestoreDefaults() {
  if (!IsRestricted()) {
    CButton::RestoreDefaults();
    return;
  }
  IDataMgr& data = GetDataMgr();
  for (const char* feature : {"AccountPopup_User", "DisplayPreviousAccountSettings_User", "HideJobOwnerName_User",
                              "HideAccountID_User", "SpecifyJobOwnerName_User"}) {
    std::vector<std::string> defaults;
    std::string current;
    if (data.GetFeatureAttributeValues(feature, "DefaultOption", defaults) != S_OK || defaults.empty()) continue;
    if (data.GetValue(feature, current) == S_OK && current == defaults.front()) continue;
    data.SetValue(feature, defaults.front());
  }
  for (const char* feature : {"JobOwnerName_User", "JobOwnerNamePassword_User", "AccountID_User", "BillingID_User",
                              "BillingIDPassword_User", "DomainID_User"})
    data.SetValue(feature, "");
}

// ---------------------------------------------------------------- secure print

LRESULT CEditBox_SecurePrintUserID::OnUpdate(CMsgInfo& msg) {
  const LRESULT result = CEditBox::OnUpdate(msg);
  std::u16string text = GetEditText();
  const std::u16string typed = text;
  IDataMgr& data = GetDataMgr();
  HWND passcode = FindLayoutWindow(data, GetDialog(), "EDT_D002_SecurePrintPasscode", "Resource");
  HWND label = FindLayoutWindow(data, GetDialog(), "EDT_D002_SecurePrintPasscode", "Title");
  if (CDspInfo* info = GetDspInfo(); info && CutToLimit(data, text, info->GetMaxLength())) {
    info->SetText(text);
    SetEditText(text);
  }
  bool enable = true;
  if (typed.empty() && !IsSecurePrintUserIDSpecifiable(&data)) {
    data.SetValue("SecurePrintPasscode", "");
    if (passcode) SetWindowTextW(passcode, u"");
    enable = false;
  }
  if (passcode && label) {
    EnableWindow(passcode, enable);
    EnableWindow(label, enable);
  }
  return result;
}

bool CEditBox_SecurePrintUserID::IsValidLength(const std::u16string& text) {
  CDspInfo* info = GetDspInfo();
  if (!info || !IsValidChars(text)) return false;
  IDataMgr& data = GetDataMgr();
  const size_t characters = text.size();
  size_t measured = characters;
  if (!IsPjlUtf8On(&data)) {
    measured = ByteLength(text, GetFeatureSetCodePage(data.GetDeviceModelMgr()));
  }
  if (info->GetMaxLength() > 0 && measured > static_cast<size_t>(info->GetMaxLength())) return false;
  if (measured != 0 && characters < static_cast<size_t>(std::max(0, info->GetMinLength()))) return false;
  if (!IsCurrentOption(&data, "pfsst_AccountingType", "Simple") && !IsCurrentOption(&data, "pfsst_OEM", "Dravo") &&
      IsWhiteSpaceOnly(text))
    return false;
  return true;
}

LRESULT CEditBox_SecurePrintUserID_Init::OnInitDialog(LPARAM arg) {
  const LRESULT result = CEditBox_SecurePrintUserID::OnInitDialog(arg);
  GetLoginNameUserID(loginName_, GetDataMgr());
  if (!ReadText(GetDataMgr(), GetFeature(), lastAccepted_)) lastAccepted_.clear();
  return result;
}

LRESULT CEditBox_SecurePrintUserID_Init::UpdateState(LPARAM arg) {
  const LRESULT result = CEditBox_SecurePrintUserID::UpdateState(arg);
  const bool login = GetFeature() == "SecurePrintUserID" &&
                     IsCurrentOption(&GetDataMgr(), "SpecifySecurePrintUserID", "LoginName");
  if (login) {
    if (CDspInfo* info = GetDspInfo()) info->SetText(loginName_);
    SetWindowTextW(GetCtrlWindow(), loginName_.c_str());
  }
  SendMessageW(GetCtrlWindow(), EM_SETREADONLY, login ? TRUE : FALSE, 0);
  return result;
}

bool CEditBox_SecurePrintUserID_Init::Validate() {
  return IsCurrentOption(&GetDataMgr(), "SpecifySecurePrintUserID", "LoginName") ||
         CEditBox_SecurePrintUserID::Validate();
}

LRESULT CEditBox_SecurePrintUserID_Init::OnKillFocus(CMsgInfo& msg) {
  if (IsSecurePrintUserIDSpecifiable(&GetDataMgr())) return 1;
  return CEditBox_SecurePrintUserID::OnKillFocus(msg);
}

LRESULT CEditBox_SecurePrintPasscode::OnUpdate(CMsgInfo& msg) {
  if (CDspInfo* info = GetDspInfo()) {
    std::u16string text = GetEditText();
    const size_t limit = static_cast<size_t>(std::max(0, info->GetMaxLength()));
    if (TruncateToByteLength(text, GetFeatureSetCodePage(GetDataMgr().GetDeviceModelMgr()), limit)) SetEditText(text);
  }
  return CEditBox::OnUpdate(msg);
}

void CEditBoxMBCS_DocName::ShowInputError() {
  IDataMgr& data = GetDataMgr();
  const bool utf8 = IsPjlUtf8On(&data);
  if (!IsCurrentOption(&data, "pfsst_DeviceType", "MF")) {
    if (utf8) {
      CCstMessage_119(&data, MessageLibraries(), GetDialog(), GetFeature()).Show();
      return;
    }
    CCstMessage_05 message(&data, MessageLibraries(), GetDialog(), GetFeature());
    std::u16string name;
    FormatText(name, GetFeatureDisplayName());
    message.ShowWithParams(name);
    return;
  }
  if (utf8)
    CCstMessage_119_forRetrieveDocName(&data, MessageLibraries(), GetDialog(), GetFeature(), GetName()).Show();
  else
    CCstMessage_24_forRetrieveDocName(&data, MessageLibraries(), GetDialog(), GetFeature(), GetName()).Show();
}

// ---------------------------------------------------------------- popup boxes

template <typename Box>
LRESULT CPopupBox<Box>::OnInitDialog(LPARAM arg) {
  IDataMgr& data = this->GetDataMgr();
  std::string mode, hidden;
  if (data.GetValue("AccountMode", mode) == S_OK &&
      data.GetValue(AccountModeFeature(data, hideFeature_), hidden) == S_OK && hidden == "True")
    SendMessageW(this->GetCtrlWindow(), EM_SETPASSWORDCHAR, u'*', 0);
  this->displayEnded_ = false;
  const LRESULT result = this->UpdateState(arg);
  // No restore text but what the user enters in this popup.
  this->lastAccepted_.clear();
  return result;
}

template class CPopupBox<CEditBox_JobOwnerName>;
template class CPopupBox<CEditBoxSBCS>;
template class CPopupBox<CEditBox_BillingID>;

LRESULT CEditBox_JobOwnerName_Popup::OnUpdate(CMsgInfo& msg) {
  const LRESULT result = CEditBox_JobOwnerName::OnUpdate(msg);
  IDataMgr& data = GetDataMgr();
  if (!IsCurrentOption(&data, "AccountSpecify", "JobOwner")) return result;
  bool enabled = true;
  if (!IsCurrentOption(&data, "SelectAccountingID", "AccountID") && !IsCurrentOption(&data, "SelectAccountingID", "None"))
    enabled = !WindowText(GetCtrlWindow()).empty();
  if (HWND ok = FindLayoutWindow(data, GetDialog(), "BTN_D030_OK", "Resource")) EnableWindow(ok, enabled);
  return result;
}

LRESULT CEditBox_BillingID_Popup::OnUpdate(CMsgInfo& msg) {
  const LRESULT result = CEditBox_BillingID::OnUpdate(msg);
  IDataMgr& data = GetDataMgr();
  const bool typed = !WindowText(GetCtrlWindow()).empty();
  if (IsCurrentOption(&data, "AccountSpecify", "BillingID"))
    if (HWND ok = FindLayoutWindow(data, GetDialog(), "BTN_D030_OK", "Resource")) EnableWindow(ok, typed);
  EnableLayoutControl(data, GetDialog(), "EDT_D030_BillingIDPassword_Popup", typed);
  return result;
}

CButton_EnterUserDetailsOk::~CButton_EnterUserDetailsOk() { SetDspInfo(nullptr); }

bool CButton_EnterUserDetailsOk::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  handler_ = std::make_unique<CCstHandler_EnterUserDetailsOk>(GetDataMgr().GetCstHandler(), GetDataMgr());
  return InitializeWithHandler(*this, handler_.get(), toolTip);
}

}  // namespace Kvpf
