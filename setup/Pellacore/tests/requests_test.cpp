// The engine requests: one table per builder from inputs to exact documents,
// and every built document checked by xmllint (well-formed, title read back).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/EngineRequest.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

// The declaration says UTF-8 while the text is held as UTF-16, so a document has to be converted
// before a parser reads it, as XPath does. No line break follows the declaration.
const std::u16string kDecl = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// A start or end tag at depth d: 4 x d blanks before it.
std::u16string At(int depth, const std::u16string& tags) { return std::u16string(4 * depth, u' ') + tags; }
// Joins the parts with nothing between them: the blanks before a tag come from At, so an expected
// document is one long line. The root tags themselves have no blanks before them.
std::u16string Doc(const std::u16string& body) { return kDecl + u"<root>" + body + u"</root>"; }
std::u16string Title(const std::u16string& title) { return At(1, u"<title>" + title + u"</title>"); }
// An element at depth d holding string and value leaves.
std::u16string Pair(int d, const std::u16string& name, const std::u16string& string, const std::u16string& value) {
  return At(d, u"<" + name + u">") + At(d + 1, u"<string>" + string + u"</string>") +
         At(d + 1, u"<value>" + value + u"</value>") + At(d, u"</" + name + u">");
}
// For elements that have no value leaf at all, which is a different document from one whose value
// is empty.
std::u16string StringOnly(int d, const std::u16string& name, const std::u16string& string) {
  return At(d, u"<" + name + u">") + At(d + 1, u"<string>" + string + u"</string>") + At(d, u"</" + name + u">");
}
std::u16string Leaf(int d, const std::u16string& name, const std::u16string& text) {
  // The end tag follows the text directly; blanks before it would become part of the text.
  return At(d, u"<" + name + u">" + text + u"</" + name + u">");
}

class EngineRequestTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // The shell's `command -v` fails when the tool is not found. A skip in SetUp also keeps the
    // test body from running, so without xmllint the exact text comparisons do not run either.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint (libxml2-utils) missing";
  }
  // xmllint's reading of one path of the document, written as UTF-8 as its
  // declaration says; "<not well-formed>" when xmllint refuses it.
  std::string XPath(const std::u16string& doc, const std::string& path) {
    auto file = root() / "request.xml";
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // xmllint opens it. Each call overwrites the file of the one before.
    std::ofstream(file, std::ios::binary) << pal::ToUtf8(doc);
    // The first run only parses, and its exit status tells a malformed document from a path that
    // is absent, which gives an empty string below.
    if (std::system(("xmllint --noout --nonet '" + file.string() + "' 2>/dev/null").c_str()) != 0)
      return "<not well-formed>";
    // string() gives the text of the first node that matches, with the entities decoded, so
    // results are compared with unescaped text. The expression stands in single quotes for the
    // shell, so `path` must not contain one.
    std::string command = "xmllint --nonet --xpath 'string(" + path + ")' '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[512];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    // Removes the one line end that xmllint prints after the result.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // The exact document, and xmllint's agreement on the title.
  void ExpectDocument(BOOL built, const std::u16string& doc, const std::u16string& expected,
                      const std::string& title) {
    // `doc` is a reference to the caller's output string. Callers write the build call and the
    // string as arguments of one call, and whichever is evaluated first, the checks here see the
    // finished document. Taken by value, the string could be copied before it was built.
    EXPECT_EQ(built, TRUE);
    EXPECT_EQ(pal::ToUtf8(doc), pal::ToUtf8(expected));
    EXPECT_EQ(doc.find(u'\n'), std::u16string::npos);
    // A document without a title passes with "" as `title`, since string() of an absent node is
    // empty.
    EXPECT_EQ(XPath(doc, "/root/title"), title);
  }
};

TEST_F(EngineRequestTest, TitleOnlyDocumentIsExact) {
  // Written out in full, without At and Title, so the four blanks and the missing line breaks are
  // pinned independently of the helpers.
  EXPECT_EQ(TitleOnlyRequest(u"Model List"),
            kDecl + u"<root>    <title>Model List</title></root>");
  EXPECT_EQ(XPath(TitleOnlyRequest(u"Model List"), "/root/title"), "Model List");
}

TEST_F(EngineRequestTest, EscapeReplacesAmpersandFirst) {
  // If the ampersand came later, the quote's &quot; would turn into &amp;quot;. The end of the
  // input shows that text already escaped is escaped once more, so callers hand in raw text.
  EXPECT_EQ(EngineXmlEscape(u"a&b\"c'd>e<f&amp;"), u"a&amp;b&quot;c&apos;d&gt;e&lt;f&amp;amp;");
}

TEST_F(EngineRequestTest, EnumTargetTitlesByConnectionKind) {
  // Kinds 1 to 7 have a title; 0 and 8 are the values just outside and must be refused.
  const std::pair<DWORD, const char16_t*> cases[] = {
      {0, nullptr},
      {1, u"USB Connection"},
      {2, u"Network Connection"},
      {3, u"WSD Connection"},
      {4, u"WPS Static-PIN Connection"},
      {5, u"USB Connection for Wi-Fi Setup"},
      {6, u"Network Connection Include WSD"},
      {7, u"Use an Existing Port"},
      {8, nullptr},
  };
  for (const auto& [kind, title] : cases) {
    SCOPED_TRACE(kind);
    // Text left from before must be gone after a refusal, so a caller cannot send an old request
    // by mistake.
    std::u16string out = u"stale";
    if (!title) {
      EXPECT_EQ(BuildEnumTargetRequest(kind, out), FALSE);
      EXPECT_EQ(out, u"");
    } else {
      ExpectDocument(BuildEnumTargetRequest(kind, out), out, TitleOnlyRequest(title), pal::ToUtf8(title));
    }
  }
}

TEST_F(EngineRequestTest, SnmpSearchCarriesItsOptionsEscapedInNameOrder) {
  std::u16string out;
  // The options follow the snmp_version tag without blanks before them, unlike the elements around
  // them.
  ExpectDocument(BuildEnumTargetSnmpRequest(2, u"1", {{u"ro_community_name", u"\"pu<b&lic'\""}}, out), out,
                 Doc(Title(u"Network Connection") + At(1, u"<network_connection>") +
                     At(2, u"<snmp_version ver=\"1\">") +
                     u"<snmp_opt_attr name=\"ro_community_name\">&quot;pu&lt;b&amp;lic&apos;&quot;</snmp_opt_attr>" +
                     At(2, u"</snmp_version>") + At(1, u"</network_connection>")),
                 "Network Connection");
  EXPECT_EQ(XPath(out, "/root/network_connection/snmp_version/snmp_opt_attr"), "\"pu<b&lic'\"");
  // "timeout" is given first but written second, as the options come out sorted by name. Names are
  // escaped like values: a<b becomes a&lt;b inside the attribute.
  ASSERT_TRUE(BuildEnumTargetSnmpRequest(6, u"2c", {{u"timeout", u"5"}, {u"a<b", u"x"}}, out));
  EXPECT_NE(out.find(u"<snmp_opt_attr name=\"a&lt;b\">x</snmp_opt_attr><snmp_opt_attr name=\"timeout\">5"),
            std::u16string::npos);
  EXPECT_EQ(XPath(out, "/root/network_connection/snmp_version/@ver"), "2c");
  // Kind 7 has a title of its own in the request without options but is refused here. `out` still
  // holds the last document, so the empty string shows that the refusal clears it.
  for (DWORD kind : {0u, 7u}) {
    EXPECT_EQ(BuildEnumTargetSnmpRequest(kind, u"1", {}, out), FALSE);
    EXPECT_EQ(out, u"");
  }
}

TEST_F(EngineRequestTest, TargetInfoDocumentHasNoTitle) {
  // Zeroed, so the members not set below are empty text. Some pairs are filled on one side only:
  // ip has a string and no value, ipv6 a value and no string, and both leaves are expected in each
  // case.
  DeviceRecord d{};
  CopyToField(d.m_szModelName, u"Lumeno <4200> & 'Co'");
  CopyToField(d.m_szMacAddress, u"00:1B:2C:3D:4E:5F");
  CopyToField(d.m_szMacValue, u"001B2C3D4E5F");
  CopyToField(d.m_szIpAddress, u"192.168.1.20");
  CopyToField(d.m_szIpv6Value, u"fe80::1");
  CopyToField(d.m_szUsbPortName, u"USB001");
  CopyToField(d.m_szNodeName, u"lumeno");
  CopyToField(d.m_szUncName, u"\\\\srv\\Lumeno");
  CopyToField(d.m_szExistPortName, u"IP_192.168.1.20");
  CopyToField(d.m_szPortName, u"WSD-\"1\"");
  d.m_bUsingWsd = TRUE;
  std::u16string out;
  // exist_port_name belongs to the device block, while port_name stands alone in the block after
  // it. The expected title is empty because the document has none.
  ExpectDocument(
      BuildTargetInfoXml(d, out), out,
      Doc(At(1, u"<device>") + Leaf(2, u"model", u"Lumeno &lt;4200&gt; &amp; &apos;Co&apos;") +
          Pair(2, u"mac", u"00:1B:2C:3D:4E:5F", u"001B2C3D4E5F") + Pair(2, u"ip", u"192.168.1.20", u"") +
          Pair(2, u"ipv6", u"", u"fe80::1") + StringOnly(2, u"usb_port_name", u"USB001") +
          StringOnly(2, u"node_name", u"lumeno") + StringOnly(2, u"unc_name", u"\\\\srv\\Lumeno") +
          StringOnly(2, u"using_wsd", u"ON") + StringOnly(2, u"exist_port_name", u"IP_192.168.1.20") +
          At(1, u"</device>") + At(1, u"<other>") + StringOnly(2, u"port_name", u"WSD-&quot;1&quot;") +
          At(1, u"</other>")),
      "");
  EXPECT_EQ(XPath(out, "/root/device/model"), "Lumeno <4200> & 'Co'");
  d.m_bUsingWsd = FALSE;
  // Built into the same string once more: the new document must replace the old one, as two in a
  // row would not be well-formed.
  BuildTargetInfoXml(d, out);
  EXPECT_EQ(XPath(out, "/root/device/using_wsd/string"), "OFF");
}

TEST_F(EngineRequestTest, QueryDocumentsByKindAndConnection) {
  // The expected text is escaped here by hand; the record below gets the raw Lumeno<4200>.
  const std::u16string model = u"Lumeno&lt;4200&gt;";
  // The body shared by the older-driver questions: the model, and the connection by its title
  // rather than its number.
  auto question = [&](const std::u16string& block, const std::u16string& connection) {
    return At(1, u"<" + block + u">") + Leaf(2, u"model", model) + Leaf(2, u"connection", connection) +
           At(1, u"</" + block + u">");
  };
  struct Case {
    DWORD kind, connection;
    const char16_t* title;  // null: no document
    std::u16string body;
  };
  // Kinds 1 to 6 do not look at the connection, as the 99 in the first row shows. From kind 7 on
  // it is part of the question, and the rows with 0, 3 and 7 are refused. Kinds 7 and 9 to 17 ask
  // in the same exist_older_printer_driver block, so the title alone tells them apart; kind 8 has
  // the scanner block. Kinds 0 and 18 lie just outside.
  const Case cases[] = {
      {1, 99, u"WLAN option", u""},
      {2, 0, u"WPS-PBC button",
       At(1, u"<wps-pbc_button>") + Leaf(2, u"model", model) + At(1, u"</wps-pbc_button>")},
      {3, 0, u"WLAN icon on the panel",
       At(1, u"<wlan_icon_on_the_panel>") + Leaf(2, u"model", model) + At(1, u"</wlan_icon_on_the_panel>")},
      {4, 0, u"WLAN check function", u""},
      {5, 0, u"Reboot the device", u""},
      {6, 0, u"Reboot the OS", u""},
      {7, 1, u"Exist older printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {8, 2, u"Exist older scanner driver", question(u"exist_older_scanner_driver", u"Network Connection")},
      {9, 4, u"Exist older pcl printer driver",
       question(u"exist_older_printer_driver", u"WPS Static-PIN Connection")},
      {9, 3, nullptr, u""},  // no older-driver question over WSD
      {8, 3, nullptr, u""},
      {10, 5, u"Exist older oloren printer driver",
       question(u"exist_older_printer_driver", u"USB Connection for Wi-Fi Setup")},
      {11, 6, u"Exist older ostrel printer driver",
       question(u"exist_older_printer_driver", u"Network Connection Include WSD")},
      {12, 1, u"Exist older fax printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {13, 1, u"Exist older ps printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {14, 1, u"Exist older ps_j2 printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {15, 1, u"Exist older ps_h2 printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {16, 1, u"Exist older pcl_v4 printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {17, 1, u"Exist older ps_h3 printer driver", question(u"exist_older_printer_driver", u"USB Connection")},
      {17, 7, nullptr, u""},
      {17, 0, nullptr, u""},
      {0, 1, nullptr, u""},
      {18, 1, nullptr, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.connection);
    // The empty braces zero the model field before the name is copied in.
    QuerySettings q{c.kind, c.connection, {}};
    CopyToField(q.m_szModelName, u"Lumeno<4200>");
    std::u16string out = u"stale";
    if (!c.title) {
      EXPECT_EQ(BuildQueryRequest(q, out), FALSE);
      EXPECT_EQ(out, u"");
    } else {
      ExpectDocument(BuildQueryRequest(q, out), out, Doc(Title(c.title) + c.body), pal::ToUtf8(c.title));
    }
  }
}

TEST_F(EngineRequestTest, InstallationLanguageNamesAndHexIds) {
  struct Case {
    LANGID lang;
    const char16_t* name;
    const char16_t* id;
  };
  // The id is the number in four lower-case hex digits with leading zeros: 2052 is 0x0804 and 3082
  // is 0x0c0a. A language that is not in the table still gives a document, with its id.
  const Case cases[] = {
      {2052, u"SIMPLIFIEDCHINESE", u"0x0804"},
      {1033, u"ENGLISH", u"0x0409"},
      {1028, u"TRADITIONALCHINESE", u"0x0404"},
      {3082, u"SPANISH", u"0x0c0a"},
      {9999, u"", u"0x270f"},  // not in the table: the name stays empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    std::u16string out;
    ExpectDocument(BuildInstallationLanguageRequest(c.lang, out), out,
                   Doc(Title(u"Installation Language") + At(1, u"<installation_language>") + At(2, u"<language>") +
                       Leaf(3, u"string", c.name) + Leaf(3, u"id", c.id) + At(2, u"</language>") +
                       At(1, u"</installation_language>")),
                   "Installation Language");
  }
}

IpAddressSettings SampleIp() {
  IpAddressSettings ip;
  // The two modes of 2 are written as "IPv4" and "Fixed IP" in IpBlock, which expects exactly
  // these sample values; a change here needs the same change there.
  ip.m_dwIpMode = 2;
  ip.m_dwIpv4Mode = 2;
  ip.m_strIpv4Address = u"192.168.1.20";
  ip.m_strSubnetMask = u"255.255.255.0";
  ip.m_strDefaultGateway = u"192.168.1.1";
  ip.m_bManualIpv6 = TRUE;
  ip.m_strIpv6Address = u"2001:db8::20";
  ip.m_nPrefixLength = 64;
  ip.m_strIpv6Gateway = u"2001:db8::1";
  return ip;
}

// The two builders that write this block differ in details, hence the parameters: the IP request
// has "ON" and empty IPv6 values, the wireless request "On" and "0". The prefix length appears as
// string and as value in both.
std::u16string IpBlock(const std::u16string& manual, const std::u16string& ipv6Value) {
  return At(1, u"<ip_address_settings>") + Leaf(2, u"mode", u"IPv4") + At(2, u"<ipv4_settings>") +
         Leaf(3, u"mode", u"Fixed IP") + At(3, u"<fixed_ipv4>") + Pair(4, u"ip_address", u"192.168.1.20", u"") +
         Pair(4, u"subnet_mask", u"255.255.255.0", u"") + Pair(4, u"default_gateway", u"192.168.1.1", u"") +
         At(3, u"</fixed_ipv4>") + At(2, u"</ipv4_settings>") + At(2, u"<ipv6_settings>") +
         Leaf(3, u"manual_address", manual) + At(3, u"<manual_ipv6>") +
         Pair(4, u"ip_address", u"2001:db8::20", ipv6Value) + Pair(4, u"prefix", u"64", u"64") +
         Pair(4, u"gateway_address", u"2001:db8::1", ipv6Value) + At(3, u"</manual_ipv6>") +
         At(2, u"</ipv6_settings>") + At(1, u"</ip_address_settings>");
}

TEST_F(EngineRequestTest, IpAddressSettingsDocumentAndModeLimits) {
  std::u16string out;
  ExpectDocument(BuildSetIpAddressRequest(SampleIp(), out), out,
                 Doc(Title(u"Set IP Address Settings") + IpBlock(u"ON", u"")), "Set IP Address Settings");
  // Both modes run from 1 to 3, and each is tried at 0 and 4 with the other one valid. Together
  // with the 2/2 of SampleIp, each valid mode is read back once.
  const std::tuple<DWORD, DWORD, BOOL, const char*, const char*> modes[] = {
      {1, 1, TRUE, "Dual Stack", "DHCP"}, {3, 3, TRUE, "IPv6", "Auto IP"}, {0, 1, FALSE, "", ""},
      {4, 1, FALSE, "", ""},              {1, 0, FALSE, "", ""},           {1, 4, FALSE, "", ""},
  };
  for (const auto& [ipMode, ipv4Mode, built, ipName, ipv4Name] : modes) {
    SCOPED_TRACE(testing::Message() << ipMode << "/" << ipv4Mode);
    IpAddressSettings ip = SampleIp();
    ip.m_dwIpMode = ipMode;
    ip.m_dwIpv4Mode = ipv4Mode;
    ip.m_bManualIpv6 = FALSE;
    EXPECT_EQ(BuildSetIpAddressRequest(ip, out), built);
    // The same IP settings go through the wireless request, which must accept and refuse the same
    // modes.
    WirelessSetupSettings wireless{{}, ip};
    std::u16string other;
    EXPECT_EQ(BuildSetWirelessSettingsRequest(wireless, other), built);
    if (!built) {
      EXPECT_EQ(out, u"");
      EXPECT_EQ(other, u"");
      // Nothing was built, so there is no document to read back.
      continue;
    }
    EXPECT_EQ(XPath(out, "/root/ip_address_settings/mode"), ipName);
    EXPECT_EQ(XPath(out, "/root/ip_address_settings/ipv4_settings/mode"), ipv4Name);
    // The two requests spell the flag differently, and the comparison minds the case: "OFF" here,
    // "Off" in the wireless request.
    EXPECT_EQ(XPath(out, "/root/ip_address_settings/ipv6_settings/manual_address"), "OFF");
    EXPECT_EQ(XPath(other, "/root/ip_address_settings/ipv6_settings/manual_address"), "Off");
  }
}

TEST_F(EngineRequestTest, WirelessSettingsDocumentWithTheIpPart) {
  // The wireless part starts out at its defaults and is filled below; the IP part is the common
  // sample.
  WirelessSetupSettings s{{}, SampleIp()};
  s.m_wireless.m_strSsid = u"Orbel's <Office> & \"Lab\"";
  s.m_wireless.m_dwNetworkType = 0;
  s.m_wireless.m_dwEncryption = 3;
  s.m_wireless.m_dwKeyIndex = 2;
  s.m_wireless.m_strPassPhrase = u"p&ss<w>rd";
  // Encryption 3 takes the pass phrase as its shared key. The WEP key is set as well, and the
  // exact comparison shows that it appears nowhere.
  s.m_wireless.m_strWepKey = u"unused";
  std::u16string out;
  ExpectDocument(
      BuildSetWirelessSettingsRequest(s, out), out,
      Doc(Title(u"Set Wireless Network Settings") + At(1, u"<wireless_network_settings>") +
          StringOnly(2, u"ssid", u"Orbel&apos;s &lt;Office&gt; &amp; &quot;Lab&quot;") +
          Leaf(2, u"network_type", u"Infrastructure") + At(2, u"<security>") +
          Leaf(3, u"encryption", u"WPA-PSK-AES") + Pair(3, u"index", u"2", u"2") +
          StringOnly(3, u"shared_key", u"p&amp;ss&lt;w&gt;rd") + At(2, u"</security>") +
          At(1, u"</wireless_network_settings>") + IpBlock(u"On", u"0")),
      "Set Wireless Network Settings");
  // Read back by a parser, the escaped SSID is the raw text again.
  EXPECT_EQ(XPath(out, "/root/wireless_network_settings/ssid/string"), "Orbel's <Office> & \"Lab\"");
}

TEST_F(EngineRequestTest, WirelessPartByEncryptionKeyIndexAndNetworkType) {
  struct Case {
    DWORD network, encryption, index;
    const char *networkText, *encryptionText, *indexText, *indexValue, *key;
  };
  // The last rows hold values without a name: these give empty text and not a refusal, unlike the
  // IP modes. The key index has "Auto" for 0 and its own digit for 1 and 4, and is empty for 5 and
  // 7, while the value leaf keeps the number in each case.
  const Case cases[] = {
      {0, 1, 0, "Infrastructure", "open", "Auto", "0", ""},  // open network: empty key
      {1, 2, 1, "Adhoc", "WEP", "1", "1", "wep<&\"'"},
      {0, 3, 4, "Infrastructure", "WPA-PSK-AES", "4", "4", "phrase"},
      {0, 4, 5, "Infrastructure", "Mixed Mode-PSK", "", "5", "phrase"},
      {2, 5, 7, "", "", "", "7", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encryption);
    WirelessNetworkSettings w;
    w.m_strSsid = u"Net";
    w.m_dwNetworkType = c.network;
    w.m_dwEncryption = c.encryption;
    w.m_dwKeyIndex = c.index;
    // Both keys are set in each row, so the key column shows which one the encryption picks: the
    // WEP key for 2, the phrase for 3 and 4, none for 1 and 5.
    w.m_strWepKey = u"wep<&\"'";
    w.m_strPassPhrase = u"phrase";
    std::u16string out;
    ASSERT_EQ(BuildStartWirelessTestRequest(w, out), TRUE);
    EXPECT_EQ(XPath(out, "/root/title"), "Start Wireless Network Connection Test");
    // Common start of the paths below; string() gives "" for an empty leaf and for an absent one
    // alike.
    const std::string base = "/root/wireless_network_settings/";
    EXPECT_EQ(XPath(out, base + "network_type"), c.networkText);
    EXPECT_EQ(XPath(out, base + "security/encryption"), c.encryptionText);
    EXPECT_EQ(XPath(out, base + "security/index/string"), c.indexText);
    EXPECT_EQ(XPath(out, base + "security/index/value"), c.indexValue);
    EXPECT_EQ(XPath(out, base + "security/shared_key/string"), c.key);
  }
}

TEST_F(EngineRequestTest, ProfileFaxAndSoftwareDocuments) {
  std::u16string out;
  ExpectDocument(BuildSetWirelessProfileRequest(u"Bob's", out), out,
                 Doc(Title(u"Set Wireless Network Profile") + At(1, u"<wireless_network_profile>") +
                     StringOnly(2, u"ssid", u"Bob&apos;s") + At(1, u"</wireless_network_profile>")),
                 "Set Wireless Network Profile");
  FaxSettings f{};
  CopyToField(f.m_szCountryName, u"JAPAN");
  f.m_nCountry = 122;
  CopyToField(f.m_szLineTypeName, u"PSTN");
  f.m_nLineType = 1;
  CopyToField(f.m_szTonePulseName, u"Tone");
  f.m_nTonePulse = 1;
  CopyToField(f.m_szReceiveModeName, u"FAX");
  // A negative code is written with its sign, "-1", and is not refused.
  f.m_nReceiveMode = -1;
  CopyToField(f.m_szDrpdPatternName, u"Pattern 1");
  f.m_nDrpdPattern = 0;
  CopyToField(f.m_szHeaderName, u"Orbel & Co");
  CopyToField(f.m_szFaxNumber, u"+81 3 1234");
  // Element names are compared letter by letter, so tone_palse has to stay as it is in the builder
  // too. The receive mode holds two pairs one level deeper, and the header name and fax number
  // have an empty value leaf.
  ExpectDocument(BuildSetFaxSettingsRequest(f, out), out,
                 Doc(Title(u"Set Fax Settings") + At(1, u"<fax_settings>") + Pair(2, u"country", u"JAPAN", u"122") +
                     Pair(2, u"line_type", u"PSTN", u"1") + Pair(2, u"tone_palse", u"Tone", u"1") +
                     At(2, u"<receive_mode>") + Pair(3, u"mode", u"FAX", u"-1") +
                     Pair(3, u"drpd_pattern", u"Pattern 1", u"0") + At(2, u"</receive_mode>") +
                     Pair(2, u"header_name", u"Orbel &amp; Co", u"") + Pair(2, u"fax_number", u"+81 3 1234", u"") +
                     At(1, u"</fax_settings>")),
                 "Set Fax Settings");
  // Backslashes stay as they are; only the ampersand of the path is escaped.
  ExpectDocument(BuildInstallSoftwareRequest(u"C:\\Media\\A&B\\setup.exe", out), out,
                 Doc(Title(u"Install Software") + At(1, u"<settings>") +
                     StringOnly(2, u"path", u"C:\\Media\\A&amp;B\\setup.exe") + At(1, u"</settings>")),
                 "Install Software");
}

TEST_F(EngineRequestTest, InstallPrinterDriverDocument) {
  // The flags not set below (manual, server setup, WSD) are expected as "Off", so the test also
  // relies on the defaults of the settings.
  InstallPrinterSettings s;
  // Three bits give the three names PCL|PS|SCAN, joined by a bar with none at the ends.
  s.m_dwPdlKinds = 1 | 2 | 8;
  s.m_strPrinterName = u"Orbel <Lumeno> 4200";
  s.m_strPortName = u"IP_192.168.1.20";
  s.m_dwPortType = 1;
  s.m_strShareName = u"Lumeno&4200";
  s.m_bDefaultPrinter = TRUE;
  s.m_bShare = TRUE;
  std::u16string out;
  // An on/off setting is an element of its own with a mode leaf, not a leaf holding the text.
  auto mode = [](const std::u16string& name, const std::u16string& value) {
    return At(2, u"<" + name + u">") + Leaf(3, u"mode", value) + At(2, u"</" + name + u">");
  };
  // The share name sits inside the share element beside its mode, whereas the printer and port
  // names are direct children of the settings.
  ExpectDocument(
      BuildInstallPrinterDriverRequest(s, out), out,
      Doc(Title(u"Install Printer Driver") + At(1, u"<settings>") +
          StringOnly(2, u"printer_name", u"Orbel &lt;Lumeno&gt; 4200") +
          StringOnly(2, u"port_name", u"IP_192.168.1.20") + StringOnly(2, u"port_type", u"DPU") +
          mode(u"default_printer", u"On") + At(2, u"<share>") + Leaf(3, u"mode", u"On") +
          StringOnly(3, u"share_name", u"Lumeno&amp;4200") + At(2, u"</share>") + mode(u"manual", u"Off") +
          StringOnly(2, u"driver_type", u"PCL|PS|SCAN") + mode(u"server_setup", u"Off") + mode(u"wsd", u"Off") +
          At(1, u"</settings>")),
      "Install Printer Driver");
}

TEST_F(EngineRequestTest, DriverKindsAndPortTypes) {
  // Bits without a name add nothing: 32 | 128 gives an empty list, and with all bits set just the
  // twelve names appear. They come in a fixed order, whatever the order of the bits in the
  // expression.
  const std::pair<DWORD, const char*> kinds[] = {
      {2048, "OSTREL"},
      {0, ""},
      {32 | 128, ""},
      {0xffffffff, "PCL|HB|PS|PS_J2|PS_H2|PS_H3|FAX|SCAN|V4|OLOREN|OSTREL|TIFF"},
      {8192 | 16 | 4, "FAX|V4|TIFF"},
  };
  for (const auto& [bits, text] : kinds) {
    SCOPED_TRACE(bits);
    InstallPrinterSettings s;
    s.m_dwPdlKinds = bits;
    std::u16string out;
    // An empty driver list is no reason to refuse: the rows with 0 and 32 | 128 are built too.
    ASSERT_EQ(BuildInstallPrinterDriverRequest(s, out), TRUE);
    EXPECT_EQ(XPath(out, "/root/settings/driver_type/string"), text);
  }
  // 7 lies past the last port type and falls back to "Default", the text of 0.
  const std::pair<DWORD, const char*> ports[] = {{0, "Default"}, {1, "DPU"}, {2, "UNC"}, {3, "LPT"},
                                                 {4, "USB"},     {5, "OTHER"}, {6, "WSD"}, {7, "Default"}};
  for (const auto& [type, text] : ports) {
    SCOPED_TRACE(type);
    InstallPrinterSettings s;
    s.m_dwPortType = type;
    // Set for each port type, so the checks show that the WSD flag is written from its own member
    // and does not depend on port type 6.
    s.m_bWsd = TRUE;
    std::u16string out;
    ASSERT_EQ(BuildInstallPrinterDriverRequest(s, out), TRUE);
    EXPECT_EQ(XPath(out, "/root/settings/port_type/string"), text);
    EXPECT_EQ(XPath(out, "/root/settings/wsd/mode"), "On");
  }
}

TEST(FixedFieldTest, TextIsCutWithItsTerminator) {
  WCHAR field[4];
  // Filled with a visible character, so that a missing terminator would show up as extra text
  // instead of passing by chance.
  std::fill(std::begin(field), std::end(field), u'#');
  // Four places hold three characters and the terminator: "abcdef" becomes "abc".
  CopyToField(field, u"abcdef");
  EXPECT_EQ(std::u16string(field), u"abc");
  // A shorter text over a longer one must end after its own last character, with nothing left of
  // "abc".
  CopyToField(field, u"x");
  EXPECT_EQ(std::u16string(field), u"x");
}

}  // namespace
