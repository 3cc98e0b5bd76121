#include "engine/EngineReply.h"

#include <cstring>
#include <memory>
#include <span>

#include "pal/strings.h"
#include "pjl/FaxTables.h"
#include "settings/EngineSettings.h"

namespace {


constexpr const char16_t* kDeviceRecordTemplate =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <device>        <model>%s</model>"
    u"        <mac>            <string>%s</string>            <value>%s</value>        </mac>"
    u"        <ip>            <string>%s</string>            <value>%s</value>        </ip>"
    u"        <ipv6>            <string>%s</string>            <value>%s</value>        </ipv6>"
    u"        <usb_port_name>            <string>%s</string>        </usb_port_name>"
    u"        <node_name>            <string>%s</string>        </node_name>"
    u"        <unc_name>            <string>%s</string>        </unc_name>"
    u"        <using_wsd>            <string>%s</string>        </using_wsd>"
    u"        <exist_port_name>            <string>%s</string>        </exist_port_name>    </device>"
    u"    <other>        <port_name>            <string>%s</string>        </port_name>    </other></root>";

constexpr const char16_t* kListEntry = u"<data_%d>    <string>%s</string>    <id>%d</id></data_%d>";
constexpr const char16_t* kListDocument =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <info_type>list</info_type>"
    u"    <info_number>%d</info_number>    %s</root>";

constexpr const char16_t* kFaxTemplate =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <fax_settings>"
    u"        <country>            <string>%s</string>            <value>%d</value>        </country>"
    u"        <line_type>            <string>%s</string>            <value>%d</value>        </line_type>"
    u"        <tone_palse>            <string>%s</string>            <value>%d</value>        </tone_palse>"
    u"        <receive_mode>            <mode>                <string>%s</string>                <value>%d</value>"
    u"            </mode>            <drpd_pattern>                <string>%s</string>"
    u"                <value>%d</value>            </drpd_pattern>        </receive_mode>"
    u"        <header_name>            <string>%s</string>            <value></value>        </header_name>"
    u"        <fax_number>            <string>%s</string>            <value></value>        </fax_number>"
    u"    </fax_settings></root>";

constexpr const char16_t* kTextEntry = u"<data_%d>    <string>%s</string></data_%d>";
constexpr const char16_t* kResultDocument =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><info_type>result</info_type>"
    u"    <info_number>%d</info_number>    %s</root>";
constexpr const char16_t* kInfoDocument =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <info_type>info</info_type>"
    u"    <info_number>%d</info_number>    %s</root>";

constexpr const char16_t* kAccessPointTemplate =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>Access Point List</title>"
    u"    <contents_number>4</contents_number>    <data_0>        <title>SSID</title>"
    u"        <string>%s</string>    </data_0>    <data_1>        <title>channel</title>"
    u"        <value>%d</value>    </data_1>    <data_2>        <title>Signal</title>"
    u"        <value>%d</value>    </data_2>    <data_3>        <title>Security type</title>"
    u"        <string>%s</string>        <value></value>    </data_3></root>";

struct Name {
  INT code;
  std::u16string_view text;
};
constexpr Name kWirelessProtocols[] = {{1, u"open"}, {2, u"WEP"}, {3, u"WPA-PSK-AES"}, {4, u"Mixed Mode-PSK"}};
constexpr Name kIpModes[] = {{1, u"Dual Stack"}, {2, u"IPv4"}, {3, u"IPv6"}};
constexpr Name kIpv4Modes[] = {{1, u"DHCP"}, {2, u"Fixed IP"}, {3, u"Auto IP"}};
constexpr Name kLineTypeNames[] = {{1, u"PSTN"}, {2, u"PBX"}};
constexpr Name kTonePulseNames[] = {{1, u"Tone"}, {2, u"10PPS"}, {3, u"20PPS"}};
constexpr Name kReceiveModeNames[] = {{1, u"Tel"}, {2, u"FAX"}, {3, u"TelFax"}, {4, u"AnsFax"}, {5, u"DRPD"}};
constexpr Name kDrpdPatternNames[] = {{1, u"Pattern 1"}, {2, u"Pattern 2"}, {3, u"Pattern 3"}, {4, u"Pattern 4"},
                                     {5, u"Pattern 5"}, {6, u"Pattern 6"}, {7, u"Pattern 7"}};

const std::u16string_view* FindName(std::span<const Name> names, INT code) {
  for (const auto& n : names)
    if (n.code == code) return &n.text;
  return nullptr;
}

// Every text placed in a template goes through the one writer: much of it
// comes from a printer (models, fax texts, network names) and must arrive as
// text, whatever characters it holds.
std::u16string Text(std::u16string_view text) { return EscapeXmlText(text); }
template <size_t N>
std::u16string Field(const WCHAR (&field)[N]) {
  return EscapeXmlText(engine::FieldText(field));
}

std::u16string ListEntry(int i, std::u16string_view name, INT code) {
  return pal::Format(kListEntry, i, Text(name), code, i);
}

// A fixed list: every code must have a name.
BOOL BuildFixedList(std::span<const INT> codes, std::span<const Name> names, std::u16string& out) {
  out.clear();
  std::u16string entries;
  for (size_t i = 0; i < codes.size(); ++i) {
    const std::u16string_view* name = FindName(names, codes[i]);
    if (!name) return FALSE;
    entries += ListEntry(static_cast<int>(i), *name, codes[i]);
  }
  out = pal::Format(kListDocument, static_cast<int>(codes.size()), entries);
  return TRUE;
}

// A list read from the INI: codes without a name are left out.
template <typename Lookup>
BOOL BuildSparseList(const std::vector<INT>& codes, Lookup lookup, std::u16string& out) {
  out.clear();
  std::u16string entries;
  for (size_t i = 0; i < codes.size(); ++i)
    if (auto name = lookup(codes[i])) entries += ListEntry(static_cast<int>(i), *name, codes[i]);
  out = pal::Format(kListDocument, static_cast<int>(codes.size()), entries);
  return TRUE;
}

BOOL BuildNamedList(const std::vector<INT>& codes, std::span<const Name> names, std::u16string& out) {
  return BuildSparseList(codes, [&](INT code) { return FindName(names, code); }, out);
}

}  // namespace

BOOL BuildDeviceRecordDocument(DeviceRecord r, std::u16string& out) {
  out = pal::Format(kDeviceRecordTemplate, Field(r.model), Field(r.macText), Field(r.macValue), Field(r.ipv4Text),
                    Field(r.ipv4Value), Field(r.ipv6Text), Field(r.ipv6Value), Field(r.usbPortName),
                    Field(r.nodeName), Field(r.uncName), Text(r.usingWsd ? u"ON" : u"OFF"), Field(r.existPortName),
                    Field(r.portName));
  return TRUE;
}

BOOL BuildPanelLanguageList(const std::vector<LANGID>& langs, std::u16string& out) {
  out.clear();
  std::u16string entries;
  for (size_t i = 0; i < langs.size(); ++i)
    for (const auto& lang : PanelLanguageTable())
      if (lang.id == langs[i]) {
        entries += ListEntry(static_cast<int>(i), lang.name, lang.id);
        break;
      }
  out = pal::Format(kListDocument, static_cast<int>(langs.size()), entries);
  return TRUE;
}

BOOL BuildWirelessProtocolList(const INT (&codes)[4], std::u16string& out) {
  return BuildFixedList(codes, kWirelessProtocols, out);
}
BOOL BuildIpModeList(const INT (&codes)[3], std::u16string& out) { return BuildFixedList(codes, kIpModes, out); }
BOOL BuildIpv4ModeList(const INT (&codes)[3], std::u16string& out) { return BuildFixedList(codes, kIpv4Modes, out); }

BOOL BuildFaxCountryList(const std::vector<INT>& codes, std::u16string& out) {
  return BuildSparseList(
      codes,
      [](INT code) -> const std::u16string_view* {
        const FaxTableRow* row = FindFaxRow(FaxCountryTable(), code);
        return row ? &row->word : nullptr;
      },
      out);
}
BOOL BuildFaxLineTypeList(const std::vector<INT>& codes, std::u16string& out) {
  return BuildNamedList(codes, kLineTypeNames, out);
}
BOOL BuildFaxTonePulseList(const std::vector<INT>& codes, std::u16string& out) {
  return BuildNamedList(codes, kTonePulseNames, out);
}
BOOL BuildFaxReceiveModeList(const std::vector<INT>& codes, std::u16string& out) {
  return BuildNamedList(codes, kReceiveModeNames, out);
}
BOOL BuildFaxDrpdPatternList(const std::vector<INT>& codes, std::u16string& out) {
  return BuildNamedList(codes, kDrpdPatternNames, out);
}

BOOL BuildFaxSettingsDocument(FaxSettingsRecord f, std::u16string& out) {
  out = pal::Format(kFaxTemplate, Field(f.countryName), f.country, Field(f.lineTypeName), f.lineType,
                    Field(f.dialTypeName), f.dialType, Field(f.receiveModeName), f.receiveMode, Field(f.drpdPatternName),
                    f.drpdPattern, Field(f.headerName), Field(f.g3Id));
  return TRUE;
}

BOOL BuildResultDocument(INT result, std::u16string& out) {
  std::u16string entry = pal::Format(kTextEntry, 0, Text(result == 0 ? u"success" : u"error"), 0);
  out = pal::Format(kResultDocument, 1, entry);
  return TRUE;
}

BOOL BuildInfoDocument(const std::vector<std::u16string>& texts, std::u16string& out) {
  std::u16string entries;
  for (size_t i = 0; i < texts.size(); ++i)
    entries += pal::Format(kTextEntry, static_cast<int>(i), Text(texts[i]), static_cast<int>(i));
  out = pal::Format(kInfoDocument, static_cast<int>(texts.size()), entries);
  return TRUE;
}

BOOL BuildAccessPointDocument(AccessPointEntry entry, std::u16string& out) {
  out.clear();
  const std::u16string_view* security = FindName(kWirelessProtocols, entry.security);
  if (!security) return FALSE;
  out = pal::Format(kAccessPointTemplate, Text(entry.ssid), entry.channel, entry.signal, Text(*security));
  return TRUE;
}

BOOL HandOutAnswer(const std::u16string& answer, WCHAR* buffer, DWORD bufferSize, DWORD* needed) {
  DWORD bytes = static_cast<DWORD>(answer.size() * 2 + 2);
  if (needed) *needed = bytes;
  if (!buffer || bufferSize < bytes) return FALSE;
  std::memcpy(buffer, answer.c_str(), bytes);
  return TRUE;
}
