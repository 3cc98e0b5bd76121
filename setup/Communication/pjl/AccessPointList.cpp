#include "pjl/AccessPointList.h"

#include <algorithm>

#include "engine/EngineTypes.h"
#include "pal/strings.h"
#include "pjl/USBConnect.h"

namespace {

constexpr char16_t kSurveyInquiry[] = u"@PJL IWAWLSERCHRESULTGET\r\n";

constexpr CodeByText kSecurityCodes[] = {{u"0", 1}, {u"1", 2}, {u"3", 3}, {u"6", 4}};
constexpr CodeByText kSignalCodes[] = {{u"1", 1}, {u"2", 2}, {u"3", 3}};

std::u16string DataKey(INT n, const char16_t* field) { return pal::Format(u"%s %d %s", u"DATA", n, field); }

// The entry's SSID field holds 254 characters; a longer name is cut there,
// one unit earlier when the cut would part a surrogate pair.
std::u16string FittedSsid(const std::u16string& ssid) {
  if (ssid.size() <= kAccessPointSsidMaxChars) return ssid;
  size_t length = kAccessPointSsidMaxChars;
  const char16_t last = ssid[length - 1];
  if (last >= 0xD800 && last <= 0xDBFF) --length;
  return ssid.substr(0, length);
}

}  // namespace

BOOL BuildSurveyRequest(std::u16string* command, std::vector<PjlReplyItem>* items) {
  if (!command || !items) return FALSE;
  *command = kSurveyInquiry;
  items->assign(1, PjlReplyItem{kSurveyInquiry, {}});
  return TRUE;
}

INT LookupCodeByText(const CodeByText* table, size_t rows, std::u16string_view text) {
  for (size_t i = 0; table && i < rows; ++i)
    if (engine::EqualsNoCase(table[i].text, text)) return table[i].code;
  return -1;
}

void StripDoubleQuotes(std::u16string& text) {
  if (!text.empty() && text.front() == u'"' && text.back() == u'"')
    text = text.size() < 2 ? std::u16string() : text.substr(1, text.size() - 2);
}

BOOL CAccessPointList::Search(const WCHAR* devicePath) {
  dataStatus = -1;
  entries.clear();
  values.clear();
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildSurveyRequest(&command, &items);
  CUSBConnect usb;
  if (!devicePath || !usb.ExchangeReplies(devicePath, command, items, 100, 30)) return FALSE;
  if (items.empty() || items.front().values.empty()) return FALSE;
  ParseReply(items.front().values);
  return !values.empty() && ReadDataStatus() && dataStatus == 1 && BuildEntries() > 0;
}

BOOL CAccessPointList::ParseReply(const std::vector<std::u16string>& lines) {
  values.clear();
  if (lines.empty()) return FALSE;
  // ParseKeyValueLine strips one pair of quotes and keeps the first value of
  // a repeated key, as the printer's reply wants.
  for (const std::u16string& line : lines) ParseKeyValueLine(&values, line, u"=");
  return TRUE;
}

BOOL CAccessPointList::ReadDataStatus() {
  dataStatus = -1;
  std::u16string value;
  if (!GetValue(u"DATASTATUS", &value)) return FALSE;
  if (engine::EqualsNoCase(value, u"1")) dataStatus = 1;
  else if (engine::EqualsNoCase(value, u"0")) dataStatus = 0;
  return TRUE;
}

INT CAccessPointList::BuildEntries() {
  entries.clear();
  INT count = 0;
  if (!GetNumber(u"FINDDATANUM", &count) || count < 0) return -1;
  // Each access point takes three keys of the reply: a count beyond the
  // reply's size names none that could be there, and must not keep the
  // engine looking for two billion of them.
  const INT present = static_cast<INT>(std::min<size_t>(values.size(), 0x7FFFFFFF));
  for (INT n = 0; n < count && n < present; ++n) {
    AccessPointEntry entry;
    std::u16string ssid, mode, quality;
    if (!GetValue(DataKey(n, u"SSID"), &ssid) || ssid.empty()) continue;
    if (!GetValue(DataKey(n, u"Encryption Mode"), &mode)) continue;
    if (!GetValue(DataKey(n, u"Link Quality"), &quality)) continue;
    entry.ssid = FittedSsid(ssid);
    entry.security = LookupCodeByText(kSecurityCodes, std::size(kSecurityCodes), mode);
    entry.signal = LookupCodeByText(kSignalCodes, std::size(kSignalCodes), quality);
    if (entry.security < 0 || entry.signal < 0) continue;
    entries.push_back(std::move(entry));
  }
  return static_cast<INT>(entries.size());
}

INT CAccessPointList::GetNext(AccessPointEntry* entry) {
  if (!entry || entries.empty()) return -1;
  if (static_cast<size_t>(static_cast<UINT>(cursor)) >= entries.size()) {
    cursor = 0;
    return -1;
  }
  *entry = entries[static_cast<size_t>(cursor)];
  return cursor++;
}

BOOL CAccessPointList::GetValue(std::u16string_view key, std::u16string* value) const {
  if (!value) return FALSE;
  value->clear();
  return LookupValue(values, key, value);
}

BOOL CAccessPointList::GetNumber(std::u16string_view key, INT* number) const {
  std::u16string value;
  if (!number || !GetValue(key, &value)) return FALSE;
  *number = static_cast<INT>(engine::ToDecimal(value));
  return TRUE;
}
