// The accounting settings in "OEMJobAccountMode" and "OEMJobAccountInfo".
#include "settings/DevicePortal.h"

#include <climits>
#include <string>
#include <vector>

#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

struct FlagSetting {
  const char16_t* keyword;
  DWORD bit;
  const char16_t* set;
  const char16_t* clear;
};

constexpr FlagSetting kFlags[] = {
    {u"SpecifyJobOwnerName_Admin", 0x1, u"EnterName", u"LoginName"},
    {u"AccountPopup_Admin", 0x2, u"On", u"Off"},
    {u"DisplayPreviousAccountSettings_Admin", 0x4, u"True", u"False"},
    {u"HideJobOwnerName_Admin", 0x8, u"True", u"False"},
    {u"HideAccountID_Admin", 0x10, u"True", u"False"},
};

struct AccountValue {
  const char16_t* keyword;
  const char16_t* stored;
};

constexpr AccountValue kAccounts[] = {
    {u"JobOwnerName_Admin", u"UserId"},
    {u"AccountID_Admin", u"AccountId"},
    {u"JobOwnerNamePassword_Admin", u"Password"},
    {u"BillingID_Admin", u"ChargeUserId"},
    {u"BillingIDPassword_Admin", u"ChargePassword"},
};

// Leading blanks, an optional sign, digits up to the first other character.
LONG ParseFlags(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long v = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    if (v > INT_MAX) v = INT_MAX;
  }
  return static_cast<LONG>(negative ? -v : v);
}

}  // namespace

bool CDevicePortal::IsPortalKeyword(const std::u16string& keyword) {
  if (keyword == u"AccountMode") return true;
  for (const auto& f : kFlags)
    if (keyword == f.keyword) return true;
  for (const auto& a : kAccounts)
    if (keyword == a.keyword) return true;
  return false;
}

bool CDevicePortal::GetValue(std::u16string keyword, std::u16string& value) const {
  if (!IsPortalKeyword(keyword)) return false;
  auto it = values_.find(keyword);
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool CDevicePortal::SetValue(std::u16string keyword, std::u16string value) {
  if (!IsPortalKeyword(keyword)) return false;
  values_[keyword] = std::move(value);
  return true;
}

bool CDevicePortal::Save(HANDLE printer) {
  std::u16string mode;
  DWORD user = GetValue(u"AccountMode", mode) && mode == u"User" ? 1 : 0;
  if (!SetPrinterDataDword(printer, u"", u"OEMJobAccountMode", user)) return false;
  DWORD flags = 0;
  for (const auto& f : kFlags) {
    std::u16string v;
    if (GetValue(f.keyword, v) && v == f.set) flags |= f.bit;
  }
  std::vector<std::u16string> entries{u"Flags=" + Utf8ToWide(std::to_string(flags))};
  for (const auto& a : kAccounts) {
    std::u16string v;
    if (GetValue(a.keyword, v)) entries.push_back(std::u16string(a.stored) + u"=" + v);
  }
  return SetPrinterDataMultiSz(printer, u"", u"OEMJobAccountInfo", entries);
}

bool CDevicePortal::Load(HANDLE printer) {
  DWORD mode = 0;
  if (GetPrinterDataDword(printer, u"", u"OEMJobAccountMode", &mode))
    values_[u"AccountMode"] = mode == 1 ? u"User" : u"Administrator";
  std::vector<std::u16string> entries;
  if (!GetPrinterDataMultiSz(printer, u"", u"OEMJobAccountInfo", entries)) return true;
  bool have_flags = false;
  LONG flags = 0;
  for (const auto& entry : entries) {
    size_t eq = entry.find(u'=');
    if (eq == std::u16string::npos) continue;
    std::u16string name = entry.substr(0, eq), text = entry.substr(eq + 1);
    if (name == u"Flags") {
      have_flags = true;
      flags = ParseFlags(text);
      continue;
    }
    for (const auto& a : kAccounts)
      if (name == a.stored) values_[a.keyword] = text;
  }
  if (have_flags) {
    for (const auto& f : kFlags) values_[f.keyword] = (static_cast<DWORD>(flags) & f.bit) ? f.set : f.clear;
  }
  return true;
}

}  // namespace Kvpf
