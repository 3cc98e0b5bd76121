// The accounting checks at the start of a job: the outside accounting
// tool's prompt or the driver's accounting dialog, the settings the job
// carries when no prompt is used, and the accounting web page.
#include <cstring>
#include <memory>

#include "DocEvent.h"
#include "UserDetailsPrompt.h"
#include "constraints/CstMessageUI.h"
#include "features/Feature_Special.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "pal/com.h"
#include "pal/shell.h"
#include "pal/user.h"
#include "pal/errors.h"
#include "pal/process.h"
#include "pal/user.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"

namespace Kvpf {

namespace {

struct Role {
  bool administrator;
  std::string Of(const char* base) const { return std::string(base) + (administrator ? "_Admin" : "_User"); }
};

Role RoleOf(IDeviceModelMgr* manager) {
  std::string mode;
  manager->GetValue("AccountMode", mode);
  return Role{mode == "Administrator"};
}

}  // namespace

bool IsAccountPopupRequired(IDeviceModelMgr* manager, const std::string& job_type) {
  std::string mode, popup;
  if (manager->GetValue("AccountMode", mode) != S_OK) return false;
  const Role role{mode == "Administrator"};
  if (manager->GetValue(role.Of("AccountPopup"), popup) != S_OK || popup != "On") return false;
  auto read = [manager](const char* feature) {
    std::string value;
    if (manager->GetValue(feature, value) != S_OK) value = "\x01";  // unreadable compares unequal
    return value;
  };
  const std::string selection = read("AccountIDSelection"), select_id = read("SelectAccountingID");
  const std::string ui_color = read("OutputColorOnUiSetting"), app_color = read("ApplicationSpecifyDmColor");
  const std::string app_gray = read("AppSpecifiedColorWhenOutputColorGray");
  const std::string free_mode = read("UseBlackAndWhiteFreeMode"), device = read("pfsst_DeviceType");
  if (selection == "UserID_AccountID" && select_id == "None") return false;
  if (job_type == "Fax" && (selection == "BillingID" || select_id == "None")) return false;
  if (free_mode == "On" && device == "MF" && selection == "UserID_AccountID" && ui_color == "Gray" &&
      (app_color == "Off" || (app_color == "On" && app_gray == "Off")))
    return false;
  return true;
}

bool CDocEvent::IsAccountDialogRequired() { return IsAccountPopupRequired(&manager_, JobType()); }

int CheckJobAccounting(IDeviceModelMgr* manager, bool popup_required, HWND owner, UserDetails& details,
                       const std::function<int()>& dialog, bool& tool_details, bool& cancelled) {
  cancelled = false;
  std::string system;
  if (!manager || manager->GetValue("AccountingSystem", system) != S_OK) return 1;
  if (system == "UseTool") {
    if (!IsAccountingToolInstalled()) return 1;
    bool ok = false;
    if (SUCCEEDED(CoInitialize(nullptr))) {
      UserDetailsPromptContext context{true, &details};
      ok = ShowUserDetailsPrompt(context, owner, &cancelled);
    }
    tool_details = ok;
    return ok ? 1 : -1;
  }
  if (system == "Standard" && popup_required && dialog() == 2) {
    cancelled = true;
    return -1;
  }
  return 1;
}

int CDocEvent::CheckAccounting(const LocalDataMgr& data, HWND owner) {
  bool cancelled = false;
  const bool required = Value("AccountingSystem") == "Standard" && IsAccountDialogRequired();
  const int result = CheckJobAccounting(
      &manager_, required, owner, user_details_, [&] { return ShowAccountDialog(data, owner); }, tool_details_,
      cancelled);
  if (result == -1 && cancelled) Cancel();
  return result;
}

int CDocEvent::ShowAccountDialog(const LocalDataMgr& data, HWND owner) {
  const INT_PTR result = OpenUserDetailsDialog(&manager_, owner);
  if (result == IDOK) {
    // What the user entered is the printer's from now on, unless this
    // process may not write the user's settings.
    if (!IsIEProtectedMode()) data.get()->PrepareSettingKind(data.get()->GetPrinterHandle(), 4);
    return 1;
  }
  // Cancelled, or no dialog to be had: the user is told that the job does
  // not go out without its accounting details.
  ShowJobMessage(data, owner, messages::k76);
  return 2;
}

int CDocEvent::GetMinDigitPasscodeValue() {
  const std::string value = Value("MinDigitPasscode");
  if (value.empty()) return 0;
  for (char c : value)
    if (c < '0' || c > '9') return 0;
  return static_cast<int>(std::min<unsigned long>(ParseULongAuto(value.c_str()), 0x7FFFFFFF));
}

bool CDocEvent::IsBillingPasswordShort() {
  const Role role = RoleOf(&manager_);
  return static_cast<int>(ValueW(role.Of("BillingIDPassword")).size()) < GetMinDigitPasscodeValue();
}

int CDocEvent::CheckAccountingPopups(const LocalDataMgr& data, HWND owner) {
  const Role role = RoleOf(&manager_);
  bool readable = false;
  if (Value(role.Of("AccountPopup"), &readable) != "Off" || !readable) return 1;
  const std::u16string owner_name = Value(role.Of("SpecifyJobOwnerName")) == "EnterName"
                                        ? ValueW(role.Of("JobOwnerName"))
                                        : ValueW("JobOwnerName_LoginName");
  const std::string selection = Value("AccountIDSelection"), select_id = Value("SelectAccountingID");
  if (!owner_name.empty() || selection == "BillingID" || select_id == "AccountID" || select_id == "None") {
    if (selection != "UserID_AccountID" && !ValueW(role.Of("BillingID")).empty() && IsBillingPasswordShort()) {
      CCstMessage_55(data.get(), data.strings(), owner)
          .ShowWithParams(role.Of("BillingIDPassword"), GetMinDigitPasscodeValue());
      return -1;
    }
    return 1;
  }
  ShowJobMessage(data, owner, messages::k75);
  return -1;
}

std::u16string AccountingWebAddress(const std::string& url, const std::u16string& user) {
  // Only a web page: the setting must not start a program or open a file.
  const std::string lower = [&] {
    std::string s = url;
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
  }();
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return {};
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '"') return {};
  if (user.empty() || user == u"UnknownUser") return {};
  const std::string address = url + "?kvid=" + UrlEncode(WideToUtf8(user));
  return std::u16string(address.begin(), address.end());
}

std::u16string CDocEvent::AccountingWebPageAddress() {
  if (job_set_up_) return {};
  bool a = false, b = false, c = false;
  const std::string system = Value("AccountingSystem", &a);
  const std::string selection = Value("AccountIDSelection", &b);
  const std::string url = Value("SpecifyURL", &c);
  if (!a || system == "None" || !b || selection == "BillingID" || !c) return {};
  std::vector<BYTE> block(AccountingBlock::kSize);
  record_.GetAccountingBlock(block.data());
  DWORD flags = 0;
  std::memcpy(&flags, block.data(), sizeof flags);
  std::u16string user;
  if (flags & AccountingBlock::kFlagPopupValues)
    user = AccountingBlock::ReadText(block.data(), AccountingBlock::kPopupJobOwnerName, 33);
  else if (flags & (AccountingBlock::kFlagUserDetails | AccountingBlock::kFlagEnteredOwnerName))
    user = AccountingBlock::ReadText(block.data(), AccountingBlock::kJobOwnerName, 33);
  else
    record_.GetStringW(kJobItemUserName, user);
  return AccountingWebAddress(url, user);
}

bool CDocEvent::OpenAccountingWebPage() {
  const std::u16string address = AccountingWebPageAddress();
  if (address.empty()) return false;
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", address.c_str(), u"", u"", SW_SHOW)) > 32;
}

}  // namespace Kvpf
