#include "wsd_fixture.h"

#include <fstream>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/registry.h"
#include "pal/strings.h"

namespace wsdtest {
namespace {

constexpr char16_t kFixture[] = u"C:\\wsd\\devices.ini";

std::u16string Read(const std::u16string& section, const char16_t* key) {
  WCHAR buffer[520] = {};
  GetPrivateProfileStringW(section.c_str(), key, u"", buffer, 520, kFixture);
  return buffer;
}

std::u16string Trim(std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  while (!text.empty() && text.front() == u' ') text.erase(0, 1);
  return text;
}

template <size_t N>
void Put(WCHAR (&field)[N], const std::u16string& text) {
  // The condition on i + 1 keeps the last element for the terminator, and elements past the text
  // become zero.
  for (size_t i = 0; i < N; ++i) field[i] = i < text.size() && i + 1 < N ? text[i] : u'\0';
}

}  // namespace

std::vector<WsdRecord> ReadDevices(const std::u16string& manufacturer) {
  WCHAR names[4096] = {};
  DWORD n = GetPrivateProfileSectionNamesW(names, 4096, kFixture);
  std::vector<WsdRecord> out;
  // The names come as one buffer of strings, each ended by a null, with an empty one last.
  // Stepping by length plus one lands on the next name.
  for (const WCHAR* p = names; p < names + n && *p; p += std::u16string_view(p).size() + 1) {
    const std::u16string section = p;
    // Only sections whose names start with "Device" are devices, which passes over "Runner".
    if (section.rfind(u"Device", 0) != 0) continue;
    // Blanks around the names are ignored here, but case counts.
    if (!Trim(manufacturer).empty() && Trim(Read(section, u"Manufacturer")) != Trim(manufacturer)) continue;
    WsdRecord record{};
    Put(record.modelName, Read(section, u"Name"));
    Put(record.deviceId, Read(section, u"DeviceId"));
    Put(record.address, Read(section, u"Address"));
    Put(record.mac, Read(section, u"MAC"));
    out.push_back(record);
  }
  return out;
}

int TrailingBytes() { return static_cast<int>(GetPrivateProfileIntW(u"Runner", u"TrailingBytes", 0, kFixture)); }

void AddPort(const std::u16string& deviceId) {
  const std::u16string ports = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports";
  pal::RegKey list;
  pal::RegKey::Create(HKEY_LOCAL_MACHINE, ports, KEY_ALL_ACCESS, list);
  // The number is the count of existing ports plus one: with two subkeys present, the new one is
  // WSD-3.
  const std::u16string name = u"WSD-" + pal::FormatWide(u"%u", static_cast<unsigned>(list.SubKeyNames().size() + 1));
  pal::RegKey port;
  if (pal::RegKey::Create(HKEY_LOCAL_MACHINE, ports + u"\\" + name, KEY_ALL_ACCESS, port) == ERROR_SUCCESS)
    port.SetString(u"PnPXID", deviceId + u"/Printer");
}

void LogCall(const std::string& line) {
  auto path = pal::ToLinuxPath(u"C:\\wsd\\calls.txt");
  // The file is opened in append mode and closed again within this statement, so lines from
  // successive calls add up.
  if (path) std::ofstream(*path, std::ios::app) << line << "\n";
}

}  // namespace wsdtest
