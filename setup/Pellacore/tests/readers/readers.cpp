// The installer's reply readers behind plain exports, for the engine's
// tests: they read the engine's answers exactly as the installer does. Each
// export writes the fields it read, each followed by a unit separator (which
// no answer can carry), into `out` (`chars` characters, zero-terminated);
// FALSE when the reader refuses the reply or the fields do not fit.
#include <string>
#include <vector>

#include "client/EngineReply.h"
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

}  // namespace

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
