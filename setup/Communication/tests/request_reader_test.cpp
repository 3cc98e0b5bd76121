// The request reader over the sample requests of the installer and the
// edge cases of each reader.
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/ParamDeserializer.h"
#include "pal/debug.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

using P = CParamDeserializer;

// Adds nothing to the sandbox fixture. The readers are static functions that hand their results
// back through reference arguments, so a test needs no reader object.
class RequestReaderTest : public pal::test::SandboxTest {};

// The body follows the title as its sibling under the root and is not escaped. The blanks before
// the title are deliberate input: a reader must step over white space between elements.
std::u16string Doc(const std::u16string& title, const std::u16string& body = u"") {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <title>" + title + u"</title>" +
         body + u"</root>";
}

TEST_F(RequestReaderTest, SearchTitlesGiveTheirConnectionKindInAnyCase) {
  struct Case {
    std::u16string title;
    BOOL ok;
    INT kind;
  };
  const Case cases[] = {
      {u"USB Connection", TRUE, 1},
      {u"network connection", TRUE, 2},
      {u"WSD CONNECTION", TRUE, 3},
      {u"WPS Static-PIN Connection", TRUE, 4},
      {u"USB Connection for Wi-Fi Setup", TRUE, 5},
      {u"Network Connection Include WSD", TRUE, 6},
      {u"Use an Existing Port", TRUE, 7},
      {u"Bluetooth Connection", FALSE, -5},
      {u"  USB Connection ", TRUE, 1},  // the DOM trims the blanks around a text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.title));
    // No known title has the code -5, so finding it again after the Bluetooth row shows that a
    // refused title leaves the caller's variable untouched.
    INT kind = -5;
    EXPECT_EQ(P::XMLEnumTarget(Doc(c.title).c_str(), kind), c.ok);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST_F(RequestReaderTest, SearchOptionsTakeTheVersionAndOnlyTheFirstOption) {
  SnmpSearchOptions options{};
  // Starting from "1" makes it visible whether the reader replaced the version: the sample turns
  // it into "2c", while the empty version in the second request leaves it alone.
  engine::CopyToField(options.version, u"1");
  ASSERT_EQ(P::XMLEnumTargetCommunityName(Request("EnumTarget/network-connection").c_str(), options), TRUE);
  EXPECT_EQ(engine::FieldText(options.version), u"2c");
  // The size is asserted before the lookup, since indexing a map by a name it lacks would add an
  // empty entry instead of failing.
  ASSERT_EQ(options.options.size(), 1u);
  // The quotation marks are part of the value: the reader passes the option's text on without
  // stripping them.
  EXPECT_EQ(options.options[u"ro_community_name"], u"\"public\"");

  SnmpSearchOptions two{};
  engine::CopyToField(two.version, u"1");
  // Holds two options where the reader takes one, and an attribute besides "ver" that it ignores.
  // Only "first" may arrive.
  std::u16string request = Doc(u"Network Connection",
                               u"<network_connection><snmp_version ver=\"\" other=\"x\">"
                               u"<snmp_opt_attr name=\"ro_community_name\">first</snmp_opt_attr>"
                               u"<snmp_opt_attr name=\"rw_community_name\">second</snmp_opt_attr>"
                               u"</snmp_version></network_connection>");
  ASSERT_EQ(P::XMLEnumTargetCommunityName(request.c_str(), two), TRUE);
  EXPECT_EQ(engine::FieldText(two.version), u"1");  // an empty version changes nothing
  ASSERT_EQ(two.options.size(), 1u);
  EXPECT_EQ(two.options[u"ro_community_name"], u"first");

  // A request without SNMP options is no error: it answers TRUE and adds nothing. FALSE is left
  // for a document that cannot be parsed, such as the unclosed root below.
  SnmpSearchOptions none{};
  EXPECT_EQ(P::XMLEnumTargetCommunityName(Doc(u"USB Connection").c_str(), none), TRUE);
  EXPECT_TRUE(none.options.empty());
  EXPECT_EQ(P::XMLEnumTargetCommunityName(u"<root>", none), FALSE);
}

// One record goes through all four calls, so the later ones also show what happens to values left
// over from an earlier request.
TEST_F(RequestReaderTest, DeviceRecordFillsItsFieldsCutToWidth) {
  DeviceRecord record;
  ASSERT_EQ(P::XMLDeviceRecord(Request("SetTarget/device-record").c_str(), record), TRUE);
  EXPECT_EQ(engine::FieldText(record.model), u"Orbel Lumeno 4200");
  EXPECT_EQ(engine::FieldText(record.macText), u"00:1B:2C:3D:4E:5F");
  EXPECT_EQ(engine::FieldText(record.ipv4Text), u"192.168.1.20");
  EXPECT_EQ(engine::FieldText(record.ipv6Text), u"fe80::21b:2cff:fe3d:4e5f");
  EXPECT_EQ(engine::FieldText(record.nodeName), u"lumeno-4200");
  EXPECT_EQ(engine::FieldText(record.portName), u"IP_192.168.1.20");
  EXPECT_EQ(record.usingWsd, 0);
  EXPECT_EQ(record.macValue[0], 0);  // value fields stay empty

  // Both texts are longer than their fields. Of the 300 characters of the model 254 remain, and of
  // the 600 of the port name 511; the excess is dropped without the request being refused.
  std::u16string model(300, u'M');
  std::u16string port(600, u'P');
  // The port name stands under "other", outside the device element, and is read all the same, so
  // the reader does not depend on the parent element for this field.
  ASSERT_EQ(P::XMLDeviceRecord(Doc(u"", u"<device><model>" + model + u"</model><using_wsd><string>on</string>"
                                        u"</using_wsd></device><other><port_name><string>" + port +
                                        u"</string></port_name></other>")
                                   .c_str(),
                               record),
            TRUE);
  EXPECT_EQ(engine::FieldText(record.model), model.substr(0, 254));
  EXPECT_EQ(engine::FieldText(record.portName), port.substr(0, 511));
  EXPECT_EQ(record.usingWsd, 1);

  // The flag was 1 after the previous request. An empty device element must bring it back to 0, or
  // a reused record would carry the old printer's setting into the new one.
  ASSERT_EQ(P::XMLDeviceRecord(u"<root><device/></root>", record), TRUE);
  EXPECT_EQ(record.usingWsd, 0);
  EXPECT_EQ(P::XMLDeviceRecord(u"<root>", record), FALSE);
}

TEST_F(RequestReaderTest, QuestionsReadModelAndConnection) {
  struct Case {
    std::u16string request;
    BOOL ok;
    INT question;
    INT connection;
    std::u16string model;
  };
  // Builds an older-driver question for the fixed model X5. Title and element are separate
  // arguments because the pcl question uses the same element as the general one and differs only
  // in its title.
  auto older = [](const std::u16string& title, const std::u16string& element, const std::u16string& connection) {
    return Doc(title, u"<" + element + u"><model>X5</model><connection>" + connection + u"</connection></" +
                          element + u">");
  };
  // A refused question may still be partly filled. With "WSD Connection" or an empty connection
  // the result is FALSE, yet the question is 7 and the model X5; only the connection stays 0.
  // Callers must therefore go by the return value and not by the fields. An unknown title fills
  // nothing.
  const Case cases[] = {
      {Request("Is/wlan-option"), TRUE, 1, 0, u""},
      {Request("Is/wps-pbc-button"), TRUE, 2, 0, u"Orbel Lumeno 4200"},
      {Request("Is/wlan-icon-on-the-panel"), TRUE, 3, 0, u"Orbel Lumeno 4200"},
      {Request("Is/reboot-the-os"), TRUE, 6, 0, u""},
      {Request("Is/exist-older-printer-driver"), TRUE, 7, 2, u"Orbel Lumeno 4200"},
      {Request("Is/exist-older-scanner-driver"), TRUE, 8, 1, u"Orbel Lumeno 4200"},
      {Request("Is/exist-older-ps-h3-printer-driver"), TRUE, 17, 2, u"Orbel Lumeno 4200"},
      {older(u"Exist older pcl printer driver", u"exist_older_printer_driver", u"USB Connection for Wi-Fi Setup"),
       TRUE, 9, 5, u"X5"},
      {older(u"Exist older printer driver", u"exist_older_printer_driver", u"WSD Connection"), FALSE, 7, 0, u"X5"},
      {older(u"Exist older printer driver", u"exist_older_printer_driver", u""), FALSE, 7, 0, u"X5"},
      {Doc(u"Is it raining"), FALSE, 0, 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.request));
    // A new request object per row, so that a 0 or an empty model cannot be hidden by the values
    // of the row before.
    QueryRequest q;
    EXPECT_EQ(P::XMLIs(c.request.c_str(), q), c.ok);
    EXPECT_EQ(q.question, c.question);
    EXPECT_EQ(q.connection, c.connection);
    EXPECT_EQ(q.model, c.model);
  }
}

TEST_F(RequestReaderTest, EveryTitleOfTheSamplesHasItsCode) {
  struct Case {
    const char* request;
    // The four title readers share this signature, which lets one table drive them all. The same
    // number means different things in different readers: 1 is a valid code in XMLGet, XMLEnum,
    // XMLSet and XMLAction alike.
    BOOL (*reader)(const WCHAR*, INT&);
    INT code;
  };
  const Case cases[] = {
      {"Get/panel-language-list", P::XMLGet, 1},      {"Get/fax-receive-mote-list", P::XMLGet, 8},
      {"Get/model-list", P::XMLGet, 16},              {"Enum/access-point-list", P::XMLEnum, 1},
      {"Set/set-ip-address-settings", P::XMLSet, 1},  {"Set/installation-language", P::XMLSet, 8},
      {"Action/print-ip-address-settings-report", P::XMLAction, 1},
      {"Action/store-drivers", P::XMLAction, 7},      {"Action/install-printer-driver", P::XMLAction, 10},
      {"Action/activate-pnp-x", P::XMLAction, 15},    {"Action/update-software", P::XMLAction, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // No row expects 0, so a reader that answered TRUE without writing a code would be caught.
    INT code = 0;
    EXPECT_EQ(c.reader(Request(c.request).c_str(), code), TRUE);
    EXPECT_EQ(code, c.code);
  }
  // Kept through the three refused calls below and checked once at the end: none of them may write
  // to it. They also show that a reader knows only its own titles, as XMLEnum refuses a request
  // that XMLGet accepts.
  INT code = 99;
  EXPECT_EQ(P::XMLGet(Doc(u"Fax Receive Mode List").c_str(), code), FALSE);  // the installer's spelling only
  EXPECT_EQ(P::XMLAction(Doc(u"Get").c_str(), code), FALSE);
  EXPECT_EQ(P::XMLEnum(Request("Get/model-list").c_str(), code), FALSE);
  EXPECT_EQ(code, 99);
}

TEST_F(RequestReaderTest, IpSettingsReadPerMode) {
  IpAddressSettings s{};
  ASSERT_EQ(P::XMLSetIPAddressSettings(Request("Set/set-ip-address-settings").c_str(), s), TRUE);
  EXPECT_EQ(s.kind, 1);
  // Mode 1 reads both address families, so the IPv4 and the IPv6 fields below are all filled from
  // this one request.
  EXPECT_EQ(s.ipMode, 1);
  EXPECT_EQ(s.ipv4Mode, 2);
  EXPECT_EQ(s.ipv4Address, u"192.168.1.20");
  EXPECT_EQ(s.subnetMask, u"255.255.255.0");
  EXPECT_EQ(s.defaultGateway, u"192.168.1.1");
  EXPECT_EQ(s.ipv6Manual, 1);
  EXPECT_EQ(s.ipv6Address, u"2001:db8::20");
  EXPECT_EQ(s.ipv6PrefixLength, 64);
  EXPECT_EQ(s.ipv6Gateway, u"2001:db8::1");

  IpAddressSettings v6{};
  // The request below does contain an IPv4 mode, DHCP. That 7 survives shows the IPv4 part is
  // skipped in IPv6 mode, not merely absent.
  v6.ipv4Mode = 7;
  std::u16string request =
      Doc(u"Set IP Address Settings",
          u"<ip_address_settings><mode>IPV6</mode><ipv4_settings><mode>DHCP</mode></ipv4_settings>"
          u"<ipv6_settings><manual_address>OFF</manual_address><manual_ipv6><ip_address><string>2001:db8::9</string>"
          u"</ip_address></manual_ipv6></ipv6_settings></ip_address_settings>");
  ASSERT_EQ(P::XMLSetIPAddressSettings(request.c_str(), v6), TRUE);
  EXPECT_EQ(v6.ipMode, 3);
  EXPECT_EQ(v6.ipv4Mode, 7);  // not read for IPv6 only
  EXPECT_EQ(v6.ipv6Manual, 0);
  // The document gives the address 2001:db8::9, but with manual_address OFF it is not taken over.
  EXPECT_EQ(v6.ipv6Address, u"");

  IpAddressSettings bad{};
  EXPECT_EQ(P::XMLSetIPAddressSettings(
                Doc(u"Set IP Address Settings", u"<ip_address_settings><mode>IPX</mode></ip_address_settings>").c_str(),
                bad),
            FALSE);
  EXPECT_EQ(bad.kind, 1);  // filled before the mode was refused
  // A request with another title is refused, even though it is a valid Set request in itself.
  EXPECT_EQ(P::XMLSetIPAddressSettings(Request("Set/set-fax-settings").c_str(), bad), FALSE);
}

TEST_F(RequestReaderTest, WirelessRequestsReadSecurityAndKeys) {
  WirelessSetupSettings setup{};
  // One request fills two parts: the wireless settings, which also carry the kind, and the IP
  // settings for the same printer.
  ASSERT_EQ(P::XMLSetWirelessNetworkSettings(Request("Set/set-wireless-network-settings").c_str(), setup), TRUE);
  EXPECT_EQ(setup.wireless.kind, 2);
  EXPECT_EQ(setup.wireless.ssid, u"Orbel Office");
  EXPECT_EQ(setup.wireless.networkType, 0);
  EXPECT_EQ(setup.wireless.security, 3);
  // The security kind decides which key is read: 3 here gives a pass phrase, while 2 in the test
  // request below gives a WEP key with its index and leaves the pass phrase empty.
  EXPECT_EQ(setup.wireless.passPhrase, u"correct horse battery");
  EXPECT_EQ(setup.ip.ipMode, 2);
  EXPECT_EQ(setup.ip.ipv4Address, u"192.168.1.20");

  WirelessNetworkSettings test{};
  ASSERT_EQ(P::XMLStartWirelessConnectionTest(Request("Set/start-wireless-network-connection-test").c_str(), test),
            TRUE);
  EXPECT_EQ(test.kind, 4);
  EXPECT_EQ(test.networkType, 1);
  EXPECT_EQ(test.security, 2);
  EXPECT_EQ(test.wepKey, u"0123456789");
  EXPECT_EQ(test.keyIndex, 2);
  EXPECT_EQ(test.passPhrase, u"");

  WirelessNetworkSettings unknown{};
  // Neither "Mesh" nor "WPA3" is known to the reader. Unlike an unknown IP mode, they do not fail
  // the request: it answers TRUE and both fields keep their 9s. A caller has to initialise them,
  // or it cannot tell an unknown name from a known one.
  unknown.security = 9;
  unknown.networkType = 9;
  ASSERT_EQ(P::XMLStartWirelessConnectionTest(
                Doc(u"Start Wireless Network Connection Test",
                    u"<wireless_network_settings><network_type>Mesh</network_type><security><encryption>WPA3"
                    u"</encryption></security></wireless_network_settings>")
                    .c_str(),
                unknown),
            TRUE);
  EXPECT_EQ(unknown.security, 9);
  EXPECT_EQ(unknown.networkType, 9);
}

// The installer writes the installation language as "0x%04x"; the id must
// come out the same as from the decimal form, or no driver INI is found.
TEST_F(RequestReaderTest, InstallationLanguageIdIsReadInHexadecimalOrDecimal) {
  // The prefix alone chooses the base, in either case and after leading blanks: 0x0411 is 4 * 256
  // + 17 = 1041. A bare leading zero does not mean octal, so "0411" gives 411 and not 265. A text
  // without digits gives 0.
  const struct {
    const char16_t* id;
    LANGID lang;
  } cases[] = {
      {u"0x0411", 1041}, {u"0X040C", 1036}, {u"0x0409", 1033}, {u" 0x0804", 2052},
      {u"1041", 1041},   {u"0411", 411},    {u"0x", 0},        {u"none", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.id));
    const std::u16string request = std::u16string(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>"
                                                  u"Installation Language</title><installation_language>"
                                                  u"<language><string>X</string><id>") +
                                   c.id + u"</id></language></installation_language></root>";
    LanguageRequest install{};
    // Even "0x" and "none" are accepted, so TRUE does not mean that a usable language was found;
    // the id 0 has to be checked for separately.
    ASSERT_EQ(P::XMLInstallationLanguage(request.c_str(), install), TRUE);
    EXPECT_EQ(install.lang, c.lang);
  }
}

TEST_F(RequestReaderTest, FaxLanguageAndSoftwareRequests) {
  FaxSettingsRequest fax{};
  ASSERT_EQ(P::XMLSetFaxSettings(Request("Set/set-fax-settings").c_str(), fax), TRUE);
  EXPECT_EQ(fax.kind, 6);
  // The country arrives both as a name and as a number, 94 for this sample, and the two are kept
  // in separate fields.
  EXPECT_EQ(engine::FieldText(fax.fax.countryName), u"GERMANY");
  EXPECT_EQ(fax.fax.country, 94);
  EXPECT_EQ(fax.fax.lineType, 1);
  EXPECT_EQ(engine::FieldText(fax.fax.dialTypeName), u"Tone");
  EXPECT_EQ(fax.fax.receiveMode, 5);
  EXPECT_EQ(fax.fax.drpdPattern, 3);
  EXPECT_EQ(engine::FieldText(fax.fax.headerName), u"Orbel Sales");
  EXPECT_EQ(engine::FieldText(fax.fax.g3Id), u"+49 30 1234567");

  // Both requests use the same type and both readers set kind to 7, so the kind does not tell a
  // panel language from an installation language. The title does: the last check hands the panel
  // request to the other reader and is refused.
  LanguageRequest panel{}, install{};
  ASSERT_EQ(P::XMLSetPanelLanguage(Request("Set/set-panel-language").c_str(), panel), TRUE);
  EXPECT_EQ(panel.kind, 7);
  EXPECT_EQ(panel.lang, 1036);
  ASSERT_EQ(P::XMLInstallationLanguage(Request("Set/installation-language").c_str(), install), TRUE);
  EXPECT_EQ(install.kind, 7);
  EXPECT_EQ(install.lang, 1041);
  EXPECT_EQ(P::XMLInstallationLanguage(Request("Set/set-panel-language").c_str(), install), FALSE);

  SoftwareRequest software{}, update{};
  ASSERT_EQ(P::XMLActionInstallSoftware(Request("Action/install-software").c_str(), software), TRUE);
  EXPECT_EQ(software.kind, 12);
  EXPECT_EQ(software.path, u"C:\\Orbel");
  // The sample names its software by a path; the id is then 0.
  EXPECT_EQ(software.id, 0);
  ASSERT_EQ(P::XMLActionUpdateSoftware(Request("Action/update-software").c_str(), update), TRUE);
  EXPECT_EQ(P::XMLActionUpdateSoftware(Request("Action/install-software").c_str(), update), FALSE);
}

TEST_F(RequestReaderTest, InstallPrinterDriverReadsItsSettingsAndDriverKinds) {
  InstallPrinterSettings s{};
  ASSERT_EQ(P::XMLActionInstallPrinterDriver(Request("Action/install-printer-driver").c_str(), s), TRUE);
  EXPECT_EQ(s.kind, 10);
  // Each known driver name adds a bit of its own to the set, and 0x7 is three of them together.
  EXPECT_EQ(s.driverKinds, 0x7u);
  EXPECT_EQ(s.printerName, u"Orbel Lumeno 4200");
  EXPECT_EQ(s.portName, u"IP_192.168.1.20");
  EXPECT_EQ(s.portType, 1);
  EXPECT_EQ(s.defaultPrinter, 1);
  EXPECT_EQ(s.duplexMode, 2);
  EXPECT_EQ(s.share, 1);
  EXPECT_EQ(s.shareName, u"Lumeno4200");
  EXPECT_EQ(s.manual, 0);

  struct Case {
    std::u16string types;
    DWORD kinds;
  };
  // Names count in any case, and empty or unknown ones between the bars add nothing, so
  // "PCL||Unknown" is just 0x1. In the second row pcl adds 0x1 and the other two names 0x3000,
  // which makes 0x3001. The four names of the last row give four bits: 0x400 + 0x200 + 0x40 + 0x8
  // = 0x648.
  const Case cases[] = {
      {u"PCL||Unknown", 0x1},   {u"pcl|ps_h3|TIFF", 0x1001 | 0x2000}, {u"", 0},
      {u"V4|HB|OSTREL", 0x910}, {u"SCAN|OLOREN|PS_J2|PS_H2", 0x648},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.types));
    InstallPrinterSettings t{};
    // A value no port type in these tests has, so it shows whether the unknown "Serial" overwrites
    // the field.
    t.portType = 42;
    ASSERT_EQ(P::XMLActionInstallPrinterDriver(
                  Doc(u"Install Printer Driver", u"<settings><driver_type><string>" + c.types +
                                                      u"</string></driver_type><duplex><mode>Both</mode></duplex>"
                                                      u"<port_type><string>Serial</string></port_type></settings>")
                      .c_str(),
                  t),
              TRUE);
    EXPECT_EQ(t.driverKinds, c.kinds);
    // "Both" is not a known duplex mode; the request still succeeds and the mode is 0.
    EXPECT_EQ(t.duplexMode, 0);
    EXPECT_EQ(t.portType, 42);  // an unknown port type keeps the value
  }
}

TEST_F(RequestReaderTest, MalformedDocumentsAreRefused) {
  // In order: no text at all, a root that is never closed, two roots, and a document type
  // declaration. The last one is well-formed XML, so it is the declaration itself that gets it
  // refused.
  const std::u16string texts[] = {u"", u"<root><title>Send Settings</title>", u"<root/><root/>",
                                  u"<!DOCTYPE root><root><title>Send Settings</title></root>"};
  for (const auto& t : texts) {
    SCOPED_TRACE(pal::ToUtf8(t));
    INT code = 0;
    EXPECT_EQ(P::XMLAction(t.c_str(), code), FALSE);
    QueryRequest q;
    EXPECT_EQ(P::XMLIs(t.c_str(), q), FALSE);
  }
  INT code = 0;
  // A null text is answered like a malformed one, with FALSE, so the reader must test the pointer
  // before parsing.
  EXPECT_EQ(P::XMLAction(nullptr, code), FALSE);
}

}  // namespace
}  // namespace setupengine::test
