/*
 * Turns the engine's XML replies into records, lists and numeric codes. ReadEngineReply is the
 * common entry: it loads the text into a reader, runs the given function on it and turns a COM
 * error into FALSE. The list readers go through ReadList, which checks the reply's kind and
 * collects the texts before the caller's list is touched. The record readers clear their structure
 * first and then fill it path by path. Words are compared without regard to ASCII case.
 */
#include "client/EngineReply.h"

#include <cstring>
#include <string_view>

#include "engine/EngineXmlReader.h"
#include "pal/com.h"
#include "pal/debug.h"
#include "pal/strings.h"
#include "settings/FaxCountries.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds A to Z only, so the result does not depend on the locale; other letters must match
// exactly.
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// The C library's conversion of a decimal text: blanks, a sign, digits; 0
// without digits; clamped to the 32-bit range.
LONG Integer(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // Takes one sign at most: " -12x" gives -12, while "+-5" gives 0 because the second sign is not
  // a digit.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamped after each digit, so the next step stays far below the 64-bit limit however long the
    // text is. "9999999999" becomes 2147483648 here and ends as 2147483647, or as -2147483648 with
    // a minus sign.
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  value = negative ? -value : value;
  if (value > 0x7fffffffLL) value = 0x7fffffffLL;
  return static_cast<LONG>(value);
}

std::u16string Text(CEngineXmlReader& reader, const char16_t* path) { return reader.SelectNode(path).text; }
std::u16string Text(CEngineXmlReader& reader, const std::u16string& path) { return Text(reader, path.c_str()); }

std::u16string ItemPath(LONG i) { return pal::Format(u"root/data_%d/string", static_cast<int>(i)); }

// The items a list reply holds: its data_ elements. A count beyond them would
// only read empty texts, and a count from the reply must not size an array.
LONG ItemsPresent(CEngineXmlReader& reader) {
  const std::u16string xml = reader.SelectNode(u"root").markup;
  LONG present = 0;
  // Finds opening tags only: "<data_0></data_0><data_1></data_1>" counts 2, since a closing tag
  // has a slash after the bracket. Elements at any depth are counted.
  for (size_t at = xml.find(u"<data_"); at != std::u16string::npos; at = xml.find(u"<data_", at + 1)) ++present;
  return present;
}

// Common steps of the list readers: the kind check, then each item's text.
template <typename Each>
BOOL ReadList(const WCHAR* reply, std::u16string_view kind, Each&& each) {
  return ReadEngineReply(reply, [&](CEngineXmlReader& reader) -> BOOL {
    if (!SameNoCase(Text(reader, u"root/info_type"), kind)) return FALSE;
    LONG count = Integer(Text(reader, u"root/info_number"));
    if (count < 0) count = 0;
    // An info_number of 5 with three items gives 3, and -5 gives 0, so the reserve below is
    // bounded by what the reply really holds.
    count = std::min(count, ItemsPresent(reader));
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) texts.push_back(Text(reader, ItemPath(i)));
    // Reached only after all the texts were read, so a wrong kind or a COM error leaves the
    // caller's list as it was.
    each(texts);
    return TRUE;
  });
}

// The 1-based position of the trimmed text among the names, ignoring case; 0
// when none matches.
LONG CodeOf(std::u16string_view text, std::initializer_list<std::u16string_view> names) {
  // The order of the names defines the codes: " ipv6 " against Dual Stack, IPv4, IPv6 gives 3.
  // Reordering or inserting a name changes the numbers callers receive.
  LONG code = 1;
  for (std::u16string_view name : names) {
    if (SameNoCase(Trim(text), name)) return code;
    ++code;
  }
  return 0;
}

BOOL ReadCodes(const WCHAR* reply, std::vector<LONG>& codes, std::initializer_list<std::u16string_view> names) {
  return ReadList(reply, u"list", [&](const std::vector<std::u16string>& texts) {
    // Replaces the old contents and keeps a 0 for an unknown word, so codes[i] still belongs to
    // item i of the reply.
    codes.assign(texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i) codes[i] = CodeOf(texts[i], names);
  });
}

template <size_t N>
void Fill(CEngineXmlReader& reader, WCHAR (&field)[N], const char16_t* path) {
  CopyToField(field, Text(reader, path));
}

}  // namespace

BOOL ReadEngineReply(const WCHAR* reply, const std::function<BOOL(CEngineXmlReader&)>& read) {
  CEngineXmlReader reader(COINIT_APARTMENTTHREADED);
  // Covers loading and the callback alike. Only ComError becomes FALSE; other exceptions pass
  // through to the caller.
  try {
    if (!reply || !reader.LoadXml(reply)) return FALSE;
    return read(reader);
  } catch (const ComError& error) {
    OutputDebugStringW(error.Message().c_str());
    return FALSE;
  }
}

BOOL ReadDeviceRecord(const WCHAR* reply, DeviceRecord& device) {
  // Cleared first, so a reply that cannot be read leaves no values of an earlier device. This
  // works only while the structure holds plain data; a string object in it would be corrupted.
  std::memset(&device, 0, sizeof device);
  return ReadEngineReply(reply, [&](CEngineXmlReader& reader) -> BOOL {
    Fill(reader, device.m_szModelName, u"root/device/model");
    Fill(reader, device.m_szMacAddress, u"root/device/mac/string");
    Fill(reader, device.m_szIpAddress, u"root/device/ip/string");
    Fill(reader, device.m_szIpv6Address, u"root/device/ipv6/string");
    Fill(reader, device.m_szUsbPortName, u"root/device/usb_port_name/string");
    Fill(reader, device.m_szNodeName, u"root/device/node_name/string");
    Fill(reader, device.m_szUncName, u"root/device/unc_name/string");
    Fill(reader, device.m_szExistPortName, u"root/device/exist_port_name/string");
    Fill(reader, device.m_szPortName, u"root/other/port_name/string");
    device.m_bUsingWsd = SameNoCase(Text(reader, u"root/device/using_wsd/string"), u"ON") ? TRUE : FALSE;
    return TRUE;
  });
}

BOOL ReadInfoList(const WCHAR* reply, std::vector<std::u16string>& items) {
  return ReadList(reply, u"info", [&](const std::vector<std::u16string>& texts) {
    items.insert(items.end(), texts.begin(), texts.end());
  });
}

BOOL ReadPanelLanguageList(const WCHAR* reply, std::vector<WORD>& languages) {
  return ReadList(reply, u"list", [&](const std::vector<std::u16string>& texts) {
    // Unknown names are skipped, so the result can be shorter than the reply and positions need
    // not correspond. Entries already in the list are kept.
    for (const auto& text : texts)
      for (const auto& entry : InstallationLanguageTable())
        if (SameNoCase(Trim(text), entry.name)) {
          languages.push_back(entry.id);
          break;
        }
  });
}

BOOL ReadWirelessProtocolList(const WCHAR* reply, std::vector<LONG>& codes) {
  // Gives 1 to 4 in this order. ReadAccessPointList has the same words in the same order, and both
  // must change together for their codes to agree.
  return ReadCodes(reply, codes, {u"open", u"WEP", u"WPA-PSK-AES", u"Mixed Mode-PSK"});
}

BOOL ReadIpModeList(const WCHAR* reply, std::vector<LONG>& codes) {
  return ReadCodes(reply, codes, {u"Dual Stack", u"IPv4", u"IPv6"});
}

BOOL ReadIpv4ModeList(const WCHAR* reply, std::vector<LONG>& codes) {
  return ReadCodes(reply, codes, {u"DHCP", u"Fixed IP", u"Auto IP"});
}

BOOL ReadFaxLineTypeList(const WCHAR* reply, std::vector<LONG>& codes) {
  return ReadCodes(reply, codes, {u"PSTN", u"PBX"});
}

BOOL ReadFaxTonePulseList(const WCHAR* reply, std::vector<LONG>& codes) {
  return ReadCodes(reply, codes, {u"Tone", u"10PPS", u"20PPS"});
}

BOOL ReadFaxCountryList(const WCHAR* reply, std::vector<LONG>& codes) {
  return ReadList(reply, u"list", [&](const std::vector<std::u16string>& texts) {
    // The code is the table's number, not a position; 0 stays for a word the table does not have.
    codes.assign(texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i)
      for (const auto& country : FaxCountryTable())
        if (SameNoCase(Trim(texts[i]), country.word)) {
          codes[i] = country.number;
          break;
        }
  });
}

BOOL ReadWirelessTestResult(const WCHAR* reply, std::vector<LONG>& results) {
  return ReadList(reply, u"result", [&](const std::vector<std::u16string>& texts) {
    // Here 0 means success and -1 anything else, unlike the code lists, where 0 marks an unknown
    // word. The text is compared untrimmed.
    results.assign(texts.size(), -1);
    for (size_t i = 0; i < texts.size(); ++i)
      if (SameNoCase(texts[i], u"success")) results[i] = 0;
  });
}

BOOL ReadFaxSettings(const WCHAR* reply, FaxSettings& s) {
  std::memset(&s, 0, sizeof s);
  return ReadEngineReply(reply, [&](CEngineXmlReader& reader) -> BOOL {
    Fill(reader, s.m_szCountryName, u"root/fax_settings/country/string");
    // The word and the number come from separate elements and neither is derived from the other; a
    // value without digits gives 0.
    s.m_nCountry = Integer(Text(reader, u"root/fax_settings/country/value"));
    Fill(reader, s.m_szLineTypeName, u"root/fax_settings/line_type/string");
    s.m_nLineType = Integer(Text(reader, u"root/fax_settings/line_type/value"));
    Fill(reader, s.m_szTonePulseName, u"root/fax_settings/tone_palse/string");
    s.m_nTonePulse = Integer(Text(reader, u"root/fax_settings/tone_palse/value"));
    Fill(reader, s.m_szReceiveModeName, u"root/fax_settings/receive_mode/mode/string");
    s.m_nReceiveMode = Integer(Text(reader, u"root/fax_settings/receive_mode/mode/value"));
    Fill(reader, s.m_szDrpdPatternName, u"root/fax_settings/receive_mode/drpd_pattern/string");
    s.m_nDrpdPattern = Integer(Text(reader, u"root/fax_settings/receive_mode/drpd_pattern/value"));
    Fill(reader, s.m_szHeaderName, u"root/fax_settings/header_name/string");
    Fill(reader, s.m_szFaxNumber, u"root/fax_settings/fax_number/string");
    return TRUE;
  });
}

BOOL ReadAccessPointList(const WCHAR* reply, AccessPointEntry& entry) {
  std::memset(&entry, 0, sizeof entry);
  return ReadEngineReply(reply, [&](CEngineXmlReader& reader) -> BOOL {
    static constexpr std::pair<const char16_t*, std::u16string_view> kChecks[] = {
        {u"root/title", u"Access Point List"}, {u"root/contents_number", u"4"},
        {u"root/data_0/title", u"SSID"},       {u"root/data_1/title", u"channel"},
        {u"root/data_2/title", u"Signal"},     {u"root/data_3/title", u"Security type"},
    };
    // The values below are read by position, so the titles are checked first to make sure that
    // data_0 to data_3 are the expected columns.
    for (const auto& [path, expected] : kChecks)
      if (!SameNoCase(Text(reader, path), expected)) return FALSE;
    Fill(reader, entry.m_szSsid, u"root/data_0/string");
    entry.m_nChannel = Integer(Text(reader, u"root/data_1/value"));
    entry.m_nSignal = Integer(Text(reader, u"root/data_2/value"));
    LONG security = CodeOf(Text(reader, u"root/data_3/string"), {u"Open", u"WEP", u"WPA-PSK-AES", u"Mixed Mode-PSK"});
    entry.m_dwSecurity = static_cast<DWORD>(security);
    // An unknown security word gives FALSE although the other fields are already filled, so the
    // entry counts only when the result is TRUE.
    return security != 0 ? TRUE : FALSE;
  });
}
