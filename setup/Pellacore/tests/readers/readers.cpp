// The installer's reply readers and settings builders behind plain exports,
// for the engine's tests: they read the engine's answers and write its
// requests exactly as the installer does. Each reader writes the fields it
// read, each followed by a unit separator (which no answer can carry), into
// `out` (`chars` characters, zero-terminated); each builder takes a
// record's fields in that form and writes the request document. FALSE when
// the reader or builder refuses or the result does not fit.
#include <string>
#include <vector>

#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "pal/export.h"

namespace {

class Fields {
 public:
  Fields& operator<<(std::u16string_view text) {
    text_ += text;
    text_ += u'\x1f';
    return *this;
  }
  Fields& operator<<(LONG number) {
    const std::string digits = std::to_string(number);
    return *this << std::u16string(digits.begin(), digits.end());
  }
  BOOL HandOut(WCHAR* out, DWORD chars) const {
    if (!out || text_.size() + 1 > chars) return FALSE;
    std::copy(text_.begin(), text_.end(), out);
    out[text_.size()] = 0;
    return TRUE;
  }

 private:
  std::u16string text_;
};

// The fields of a unit-separated text.
std::vector<std::u16string> Split(const WCHAR* text) {
  std::vector<std::u16string> fields;
  if (!text) return fields;
  const std::u16string all(text);
  for (size_t at = 0, end; (end = all.find(u'\x1f', at)) != std::u16string::npos; at = end + 1)
    fields.push_back(all.substr(at, end - at));
  return fields;
}

LONG Number(const std::u16string& text) {
  LONG value = 0;
  for (char16_t c : text)
    if (c >= u'0' && c <= u'9') value = value * 10 + (c - u'0');
  return value;
}

BOOL HandOutText(const std::u16string& text, WCHAR* out, DWORD chars) {
  if (!out || text.size() + 1 > chars) return FALSE;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return TRUE;
}

}  // namespace

// IP mode, IPv4 mode, address, mask, gateway, manual flag, IPv6 address,
// prefix, IPv6 gateway.
PAL_EXPORT BOOL BuildSetIpAddressRequestFromFields(const WCHAR* fields, WCHAR* out, DWORD chars) {
  const std::vector<std::u16string> f = Split(fields);
  if (f.size() != 9) return FALSE;
  IpAddressSettings s;
  s.m_dwIpMode = static_cast<DWORD>(Number(f[0]));
  s.m_dwIpv4Mode = static_cast<DWORD>(Number(f[1]));
  s.m_strIpv4Address = f[2];
  s.m_strSubnetMask = f[3];
  s.m_strDefaultGateway = f[4];
  s.m_bManualIpv6 = Number(f[5]) != 0;
  s.m_strIpv6Address = f[6];
  s.m_nPrefixLength = Number(f[7]);
  s.m_strIpv6Gateway = f[8];
  std::u16string request;
  return BuildSetIpAddressRequest(s, request) && HandOutText(request, out, chars);
}

// Each of the five choices as its code and text, then the header name and
// the fax number.
PAL_EXPORT BOOL BuildSetFaxSettingsRequestFromFields(const WCHAR* fields, WCHAR* out, DWORD chars) {
  const std::vector<std::u16string> f = Split(fields);
  if (f.size() != 12) return FALSE;
  FaxSettings s{};
  LONG* codes[5] = {&s.m_nCountry, &s.m_nLineType, &s.m_nTonePulse, &s.m_nReceiveMode, &s.m_nDrpdPattern};
  WCHAR* texts[5] = {s.m_szCountryName, s.m_szLineTypeName, s.m_szTonePulseName, s.m_szReceiveModeName,
                     s.m_szDrpdPatternName};
  for (int i = 0; i < 5; ++i) {
    *codes[i] = Number(f[2 * i]);
    CopyToField(texts[i], 512, f[2 * i + 1]);
  }
  CopyToField(s.m_szHeaderName, f[10]);
  CopyToField(s.m_szFaxNumber, f[11]);
  std::u16string request;
  return BuildSetFaxSettingsRequest(s, request) && HandOutText(request, out, chars);
}

PAL_EXPORT BOOL ReadDeviceRecordFields(const WCHAR* reply, WCHAR* out, DWORD chars) {
  DeviceRecord d{};
  if (!ReadDeviceRecord(reply, d)) return FALSE;
  Fields f;
  f << d.m_szModelName << d.m_szMacAddress << d.m_szIpAddress << d.m_szIpv6Address << d.m_szUsbPortName
    << d.m_szNodeName << d.m_szUncName << d.m_szExistPortName << d.m_szPortName;
  return f.HandOut(out, chars);
}

PAL_EXPORT BOOL ReadFaxSettingsFields(const WCHAR* reply, WCHAR* out, DWORD chars) {
  FaxSettings s{};
  if (!ReadFaxSettings(reply, s)) return FALSE;
  Fields f;
  f << s.m_szCountryName << s.m_nCountry << s.m_szLineTypeName << s.m_szTonePulseName << s.m_szReceiveModeName
    << s.m_szDrpdPatternName << s.m_szHeaderName << s.m_szFaxNumber;
  return f.HandOut(out, chars);
}

PAL_EXPORT BOOL ReadAccessPointFields(const WCHAR* reply, WCHAR* out, DWORD chars) {
  AccessPointEntry entry{};
  if (!ReadAccessPointList(reply, entry)) return FALSE;
  Fields f;
  f << entry.m_szSsid << entry.m_nChannel << entry.m_nSignal << static_cast<LONG>(entry.m_dwSecurity);
  return f.HandOut(out, chars);
}

PAL_EXPORT BOOL ReadInfoListFields(const WCHAR* reply, WCHAR* out, DWORD chars) {
  std::vector<std::u16string> items;
  if (!ReadInfoList(reply, items)) return FALSE;
  Fields f;
  for (const auto& item : items) f << item;
  return f.HandOut(out, chars);
}
