#include "MailboxEmailURLControls.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "DspInfo.h"
#include "ToolTip.h"
#include "constraints/CstMessageUI.h"

namespace Kvpf {

// ---------------------------------------------------------------- mailbox number

void CEditBox_MailBoxNumber::SetEditText(const std::u16string& text) {
  CEditBox_Value::SetEditText(text == u"0" ? std::u16string() : text);
}

bool CEditBox_MailBoxNumber::IsInvalidText(std::u16string& text) {
  if (text.empty()) return false;
  int64_t number = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return true;
    number = number * 10 + (c - u'0');
    if (number > INT32_MAX) return true;
  }
  const int64_t stored = number * static_cast<int64_t>(GetMultiplier());
  if (stored > INT32_MAX || stored < INT32_MIN) return true;
  return stored < GetMinimum() || stored > GetMaximum();
}

// ---------------------------------------------------------------- mailbox password

CEditBox_MailboxPassword::~CEditBox_MailboxPassword() = default;

void CEditBox_MailboxPassword::ShowInputError() {
  std::string digits;
  if (GetDataMgr().GetValue("MinDigitPasscode", digits) != S_OK) digits.clear();
  char* end = nullptr;
  const long parsed = digits.empty() ? 0 : std::strtol(digits.c_str(), &end, 10);
  const LONG minimum = end && *end == '\0' && parsed >= 0 && parsed <= INT32_MAX ? static_cast<LONG>(parsed) : 0;
  CCstMessage_55 message(&GetDataMgr(), MessageLibraries(), GetDialog());
  message.ShowWithParams(GetFeature(), minimum);
}

// ---------------------------------------------------------------- e-mail and URL

void EnableOk(IDataMgr& data, HWND dialog, const std::string& okName, const std::u16string& text) {
  std::u16string library;
  DWORD id = 0;
  try {
    if (!data.GetLayoutResource(okName, "Resource", library, id)) return;
  } catch (const std::exception&) {
    return;
  }
  HWND button = GetDlgItem(dialog, static_cast<int>(id));
  if (button) EnableWindow(button, !text.empty());
}

namespace {

// Stores the typed text as the framework does and lets the OK button follow.
LRESULT UpdateTextAndOk(CEditBoxSBCS& box, CMsgInfo& msg, const std::string& okName) {
  const LRESULT result = box.CEditBox::OnUpdate(msg);
  const std::u16string text = box.GetEditText();
  if (CDspInfo* info = box.GetDspInfo(); info && box.IsValidChars(text)) info->SaveValue();
  EnableOk(box.GetDataMgr(), box.GetDialog(), okName, text);
  return result;
}

}  // namespace

CEditBox_EmailAddress::~CEditBox_EmailAddress() = default;

bool CEditBox_EmailAddress::Validate() {
  if (HWND item = GetDlgItem(GetDialog(), kEmailCloseFocusItem)) SetFocus(item);
  return true;
}

LRESULT CEditBox_EmailAddress::OnUpdate(CMsgInfo& msg) { return UpdateTextAndOk(*this, msg, "BTN_D027_OK"); }

bool CEditBox_EmailAddress::IsCancelPending() {
  HWND item = GetDlgItem(GetDialog(), kEmailCloseFocusItem);
  if (item && GetFocus() == item) return true;
  return CEditBoxSBCS::IsCancelPending();
}

CEditBox_URL::~CEditBox_URL() = default;

LRESULT CEditBox_URL::OnUpdate(CMsgInfo& msg) { return UpdateTextAndOk(*this, msg, "BTN_D075_OK"); }

// ---------------------------------------------------------------- OK buttons

ConstraintLevel CCstHandler_TextOk::GetFeatureConstraintLevel(const std::string& feature) {
  const ConstraintLevel level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  std::u16string text;
  if (dataMgr_.GetValueW(textFeature_, text) != S_OK) text.clear();
  return text.empty() ? kCstDimout : level;
}

CCstHandler_EmailAddressOk::~CCstHandler_EmailAddressOk() = default;
CCstHandler_URLOk::~CCstHandler_URLOk() = default;

template <typename Handler>
bool CButton_TextOk<Handler>::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  handler_ = std::make_unique<Handler>(GetDataMgr().GetCstHandler(), GetDataMgr());
  std::string feature;
  ReadLayoutFeature(feature);
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, handler_.get()));
  if (toolTip && GetCtrlWindow()) toolTip->AddCallbackTool(GetCtrlWindow());
  if (!IsFeatureInModel()) {
    SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

template class CButton_TextOk<CCstHandler_EmailAddressOk>;
template class CButton_TextOk<CCstHandler_URLOk>;

CButton_EmailAddressOk::~CButton_EmailAddressOk() = default;
CButton_URLOk::~CButton_URLOk() = default;

}  // namespace Kvpf
