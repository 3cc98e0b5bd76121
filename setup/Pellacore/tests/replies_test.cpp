// The engine reply readers over the sample replies: one table per reader with
// its edge cases, the fields cut to their size, list counts bounded by the
// items present, and a COM error reported on the debugger output.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/EngineReply.h"
#include "engine/EngineXmlReader.h"
#include "pal/debug.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

// A sample reply as the engine hands it over: UTF-16 text.
std::u16string Reply(const std::string& name) {
  // Read as bytes, so line ends reach the reader unchanged. A name that opens no file gives empty
  // text and no failure here.
  std::ifstream in(pal::test::SamplePath("setup/replies/" + name), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return pal::ToUtf16(bytes);
}

class EngineReplyTest : public pal::test::SandboxTest {};

// Each row names the whole expected record, so a field that the reply lacks is checked to be empty
// as well. The refused reply is compared in the same way: the record must come back empty, not
// untouched.
TEST_F(EngineReplyTest, DeviceRecordFromEachReply) {
  struct Case {
    const char* reply;
    BOOL result;
    std::u16string model, mac, ip, ipv6, usb, node, unc, exist, port;
    BOOL wsd;
  };
  // The third row expects 254 and 511 characters: with the terminator they fill fields of 255 and
  // 512. The second row shows that missing elements are no reason to refuse a reply.
  const Case cases[] = {
      {"device-found.xml", TRUE, u"Orbel Lumeno 4200", u"00:1B:2C:3D:4E:5F", u"192.168.1.20",
       u"fe80::21b:2cff:fe3d:4e5f", u"USB001", u"lumeno-4200", u"\\\\lumeno-4200\\Lumeno", u"IP_192.168.1.20",
       u"IP_192.168.1.20", TRUE},
      {"device-without-wsd.xml", TRUE, u"Orbel Lumeno 4100", u"", u"", u"", u"USB002", u"", u"", u"", u"", FALSE},
      // Texts longer than their fields are cut with their terminator.
      {"device-long-fields.xml", TRUE, std::u16string(254, u'M'), u"", u"", u"", u"", std::u16string(511, u'P'), u"",
       u"", u"", FALSE},
      {"not-xml.txt", FALSE, u"", u"", u"", u"", u"", u"", u"", u"", u"", FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    DeviceRecord d;
    std::memset(&d, 0x5a, sizeof d);  // the reader empties the whole record first
    // The result is compared with TRUE itself, so another nonzero value would fail.
    EXPECT_EQ(ReadDeviceRecord(Reply(c.reply).c_str(), d), c.result);
    EXPECT_EQ(std::u16string(d.m_szModelName), c.model);
    EXPECT_EQ(std::u16string(d.m_szMacAddress), c.mac);
    EXPECT_EQ(std::u16string(d.m_szMacValue), u"");  // value forms never come from a reply
    EXPECT_EQ(std::u16string(d.m_szIpAddress), c.ip);
    // The array is wrapped in a string so that the text is compared; an array against a literal
    // would compare addresses.
    EXPECT_EQ(std::u16string(d.m_szIpValue), u"");
    EXPECT_EQ(std::u16string(d.m_szIpv6Address), c.ipv6);
    EXPECT_EQ(std::u16string(d.m_szUsbPortName), c.usb);
    EXPECT_EQ(std::u16string(d.m_szNodeName), c.node);
    EXPECT_EQ(std::u16string(d.m_szUncName), c.unc);
    EXPECT_EQ(std::u16string(d.m_szExistPortName), c.exist);
    EXPECT_EQ(std::u16string(d.m_szPortName), c.port);
    EXPECT_EQ(d.m_bUsingWsd, c.wsd);
  }
}

// ReadInfoList appends: the item already in the list stays in front on success, and a refused
// reply adds nothing. A count larger than the number of items gives the items that are there.
TEST_F(EngineReplyTest, InfoListWantsAnInfoReply) {
  struct Case {
    const char* reply;
    BOOL result;
    std::vector<std::u16string> items;  // after the one already in the list
  };
  const Case cases[] = {
      {"model-list.xml", TRUE, {u"Orbel Lumeno 4100", u"Orbel Lumeno 4200", u"Orbel Lumeno 4300"}},
      {"pdl-list.xml", TRUE, {u"PCL", u"PS_COLOR", u"FAX"}},
      {"panel-language-list.xml", FALSE, {}},  // "LIST" is not "info"
      {"count-above-items.xml", TRUE, {u"first", u"second"}},
      {"not-xml.txt", FALSE, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // The seed tells appending from replacing, and a refusal from a successful read of an empty
    // list.
    std::vector<std::u16string> items{u"kept"};
    EXPECT_EQ(ReadInfoList(Reply(c.reply).c_str(), items), c.result);
    std::vector<std::u16string> expected{u"kept"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(items, expected);
  }
}

TEST_F(EngineReplyTest, PanelLanguagesByTableName) {
  std::vector<WORD> languages;
  // The languages come in the order of the reply, not sorted. An unknown name leaves no gap in the
  // result, while the code lists below keep a 0 for an unmatched one.
  EXPECT_EQ(ReadPanelLanguageList(Reply("panel-language-list.xml").c_str(), languages), TRUE);
  EXPECT_EQ(languages, (std::vector<WORD>{1041, 1033, 2052}));  // KLINGON is skipped
  // Emptied first, so that the check below shows that the refused reply added nothing.
  languages.clear();
  EXPECT_EQ(ReadPanelLanguageList(Reply("model-list.xml").c_str(), languages), FALSE);
  EXPECT_TRUE(languages.empty());
}

// These readers share one signature and so one table. Unlike ReadInfoList they replace the list:
// on success the 99 put in beforehand is gone, even when the reply holds no items, and on refusal
// it is still there.
TEST_F(EngineReplyTest, CodeListsByReader) {
  using Reader = BOOL (*)(const WCHAR*, std::vector<LONG>&);
  struct Case {
    const char* name;
    Reader reader;
    const char* reply;
    BOOL result;
    std::vector<LONG> codes;
  };
  // An unmatched country stays in its place as 0, so the codes keep the positions of the reply's
  // items: the second of the four countries gives the 0 in {122, 0, 201, 244}. A count of 0 or
  // below is a valid empty list, not an error.
  const Case cases[] = {
      {"protocols", ReadWirelessProtocolList, "wireless-protocol-list.xml", TRUE, {1, 2, 3, 4, 0}},
      {"IP modes", ReadIpModeList, "ip-mode-list.xml", TRUE, {1, 2, 3}},
      {"IPv4 modes", ReadIpv4ModeList, "ipv4-mode-list.xml", TRUE, {1, 2, 3, 0}},
      // Japan in mixed case; PHILIPPINES with a double P matches no entry.
      {"fax countries", ReadFaxCountryList, "fax-country-list.xml", TRUE, {122, 0, 201, 244}},
      {"line types", ReadFaxLineTypeList, "fax-line-type-list.xml", TRUE, {1, 2, 0}},
      {"tone or pulse", ReadFaxTonePulseList, "fax-tone-pulse-list.xml", TRUE, {1, 2, 3}},
      {"test result", ReadWirelessTestResult, "wireless-connect-test-result.xml", TRUE, {0, -1}},
      {"test result of a list reply", ReadWirelessTestResult, "ip-mode-list.xml", FALSE, {99}},
      {"info reply", ReadIpModeList, "model-list.xml", FALSE, {99}},
      {"count 0", ReadIpModeList, "empty-list.xml", TRUE, {}},
      {"negative count", ReadIpModeList, "negative-count.xml", TRUE, {}},
      // The count is bounded by the items present before the array is made.
      {"huge count", ReadWirelessProtocolList, "huge-count.xml", TRUE, {1}},
      {"not a document", ReadFaxLineTypeList, "not-xml.txt", FALSE, {99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Distinguishes "refused, list untouched" ({99}) from "read, nothing in it" ({}).
    std::vector<LONG> codes{99};
    EXPECT_EQ(c.reader(Reply(c.reply).c_str(), codes), c.result);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(EngineReplyTest, FaxSettingsWithoutKindCheck) {
  FaxSettings f;
  // Filled with a nonzero pattern, so a member the reader does not set cannot pass for an empty or
  // zero one.
  std::memset(&f, 0x5a, sizeof f);
  // ASSERT rather than EXPECT, since the field checks mean nothing when the read fails.
  ASSERT_EQ(ReadFaxSettings(Reply("current-fax-settings.xml").c_str(), f), TRUE);
  EXPECT_EQ(std::u16string(f.m_szCountryName), u"JAPAN");
  EXPECT_EQ(f.m_nCountry, 122);
  EXPECT_EQ(std::u16string(f.m_szLineTypeName), u"PSTN");
  EXPECT_EQ(f.m_nLineType, 1);
  EXPECT_EQ(std::u16string(f.m_szTonePulseName), u"Tone");
  EXPECT_EQ(f.m_nTonePulse, 1);
  EXPECT_EQ(std::u16string(f.m_szReceiveModeName), u"FAX/TEL");
  EXPECT_EQ(f.m_nReceiveMode, 3);
  EXPECT_EQ(std::u16string(f.m_szDrpdPatternName), u"Pattern 2");
  EXPECT_EQ(f.m_nDrpdPattern, -2);  // the digits before the first other character
  EXPECT_EQ(std::u16string(f.m_szHeaderName), u"Orbel & Co");
  EXPECT_EQ(std::u16string(f.m_szFaxNumber), u"+81 3 5555 0100");
  // Any document loads: a list reply gives an empty record.
  ASSERT_EQ(ReadFaxSettings(Reply("model-list.xml").c_str(), f), TRUE);
  // The record still held JAPAN and 122 from the first read and was not refilled, so the empty
  // values show that the reader clears it before reading.
  EXPECT_EQ(std::u16string(f.m_szCountryName), u"");
  EXPECT_EQ(f.m_nCountry, 0);
  // Filled again to show that the record is also cleared when the document does not load.
  std::memset(&f, 0x5a, sizeof f);
  EXPECT_EQ(ReadFaxSettings(Reply("not-xml.txt").c_str(), f), FALSE);
  EXPECT_EQ(std::u16string(f.m_szFaxNumber), u"");
}

// FALSE does not imply an empty entry. Five contents leave it empty, but an unknown security
// leaves SSID, channel and signal filled with the security at 0, so a caller has to go by the
// result and not by the fields.
TEST_F(EngineReplyTest, AccessPointEntries) {
  struct Case {
    const char* reply;
    BOOL result;
    std::u16string ssid;
    LONG channel, signal;
    DWORD security;
  };
  const Case cases[] = {
      {"access-point.xml", TRUE, u"Orbel 'Office' & Lab", 11, -48, 3},
      {"access-point-five-contents.xml", FALSE, u"", 0, 0, 0},
      {"access-point-unknown-security.xml", FALSE, u"Orbel Guest", 11, -48, 0},  // filled all the same
      {"model-list.xml", FALSE, u"", 0, 0, 0},
      {"not-xml.txt", FALSE, u"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    AccessPointEntry e;
    // The pattern makes the zeros expected in the refused rows proof of clearing.
    std::memset(&e, 0x5a, sizeof e);
    EXPECT_EQ(ReadAccessPointList(Reply(c.reply).c_str(), e), c.result);
    EXPECT_EQ(std::u16string(e.m_szSsid), c.ssid);
    EXPECT_EQ(e.m_nChannel, c.channel);
    EXPECT_EQ(e.m_nSignal, c.signal);
    EXPECT_EQ(e.m_dwSecurity, c.security);
  }
}

TEST_F(EngineReplyTest, AComErrorGivesFalseAndDebuggerOutput) {
  // Cleared so that the output found below can come only from this read.
  pal::testing::ClearDebugTrace();
  // The callback itself would return TRUE, so the FALSE comes from the error raised inside
  // ReadNode. The error must not leave ReadEngineReply as an exception.
  BOOL result = ReadEngineReply(Reply("model-list.xml").c_str(), [](CEngineXmlReader& reader) -> BOOL {
    reader.ReadNode(u"root/[");  // a path the document interface refuses
    return TRUE;
  });
  EXPECT_EQ(result, FALSE);
  EXPECT_FALSE(pal::testing::ReadDebugTrace().empty());
  // A null reply is refused although the callback would accept.
  EXPECT_EQ(ReadEngineReply(nullptr, [](CEngineXmlReader&) -> BOOL { return TRUE; }), FALSE);
}

}  // namespace
