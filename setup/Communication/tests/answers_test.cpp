// The answer documents: exact templates, escaping, the list builders, the
// hand-over into the caller's buffer, and every document checked by xmllint.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineReply.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The documents are judged by the external xmllint command, so a parser other than the engine's
// own code confirms them. Both helpers use the same file name, but each writes the file afresh
// before running the command, so a test can mix them in any order.
class AnswerDocumentsTest : public pal::test::SandboxTest {
 protected:
  // xmllint's verdict on a document written as UTF-8 (the declaration's
  // encoding), and its canonical text of one path.
  bool WellFormed(const std::u16string& doc) {
    auto file = root() / "answer.xml";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before xmllint reads it.
    std::ofstream(file, std::ios::binary) << pal::ToUtf8(doc);
    return std::system(("xmllint --noout --nonet '" + file.string() + "' 2>/dev/null").c_str()) == 0;
  }
  std::string XPath(const std::u16string& doc, const std::string& path) {
    auto file = root() / "answer.xml";
    std::ofstream(file, std::ios::binary) << pal::ToUtf8(doc);
    // XPath's string() gives an empty text when nothing matches, so an absent element and an empty
    // one look alike to the tests. The expression stands in single quotes for the shell; a path
    // must therefore use double quotes inside.
    std::string command = "xmllint --nonet --xpath 'string(" + path + ")' '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[512];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();  // xmllint ends its answer with a line end
    return out;
  }
  void SetUp() override {
    // Skipping here also keeps the test body from running, so a machine without the tool reports
    // skipped tests, not failures.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint (libxml2-utils) missing";
  }
};

// Fields not set here stay empty through the zero initialisation, and the template test expects
// them as empty elements, not as missing ones.
DeviceRecord SampleRecord() {
  DeviceRecord r{};
  engine::CopyToField(r.model, u"Orbel Lumeno 4200");
  engine::CopyToField(r.macText, u"00:1B:2C:3D:4E:5F");
  engine::CopyToField(r.ipv4Text, u"192.168.1.20");
  engine::CopyToField(r.ipv6Text, u"fe80::1%4");
  engine::CopyToField(r.nodeName, u"lumeno-4200");
  engine::CopyToField(r.portName, u"IP_192.168.1.20");
  r.usingWsd = 1;
  return r;
}

TEST_F(AnswerDocumentsTest, DeviceRecordDocumentIsTheExactTemplate) {
  std::u16string doc;
  ASSERT_EQ(BuildDeviceRecordDocument(SampleRecord(), doc), TRUE);
  // The comparison is character by character, so the runs of blanks between the elements count as
  // well. The flag usingWsd 1 is expected as "ON", and the port name under `other`, outside
  // `device`.
  EXPECT_EQ(doc,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <device>        <model>Orbel "
            u"Lumeno 4200</model>        <mac>            <string>00:1B:2C:3D:4E:5F</string>            "
            u"<value></value>        </mac>        <ip>            <string>192.168.1.20</string>            "
            u"<value></value>        </ip>        <ipv6>            <string>fe80::1%4</string>            "
            u"<value></value>        </ipv6>        <usb_port_name>            <string></string>        "
            u"</usb_port_name>        <node_name>            <string>lumeno-4200</string>        </node_name>        "
            u"<unc_name>            <string></string>        </unc_name>        <using_wsd>            "
            u"<string>ON</string>        </using_wsd>        <exist_port_name>            <string></string>        "
            u"</exist_port_name>    </device>    <other>        <port_name>            "
            u"<string>IP_192.168.1.20</string>        </port_name>    </other></root>");
  EXPECT_TRUE(WellFormed(doc));
  EXPECT_EQ(XPath(doc, "/root/device/ipv6/string"), "fe80::1%4");
}

TEST_F(AnswerDocumentsTest, PanelLanguageListSkipsUnknownLanguagesButCountsThem) {
  std::u16string doc;
  // 1048 is not in the panel language table. The count stays 3 and the entries keep their request
  // positions, so data_2 follows data_0 with no data_1 between them.
  ASSERT_EQ(BuildPanelLanguageList({1033, 1048, 1041}, doc), TRUE);
  EXPECT_EQ(doc,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <info_type>list</info_type>    "
            u"<info_number>3</info_number>    <data_0>    <string>ENGLISH</string>    <id>1033</id></data_0>"
            u"<data_2>    <string>JAPANESE</string>    <id>1041</id></data_2></root>");
  EXPECT_TRUE(WellFormed(doc));
}

TEST_F(AnswerDocumentsTest, FixedListsNeedANameForEveryCode) {
  // The old text shows that a refused build empties the document. The 0 in the third place has no
  // name, and one such code refuses the whole list, unlike the language list.
  std::u16string doc = u"old";
  EXPECT_EQ(BuildWirelessProtocolList({1, 2, 0, 4}, doc), FALSE);
  EXPECT_EQ(doc, u"");
  ASSERT_EQ(BuildWirelessProtocolList({1, 2, 3, 4}, doc), TRUE);
  EXPECT_EQ(XPath(doc, "/root/info_number"), "4");
  EXPECT_EQ(XPath(doc, "/root/data_3/string"), "Mixed Mode-PSK");
  ASSERT_EQ(BuildIpModeList({1, 2, 3}, doc), TRUE);
  EXPECT_EQ(XPath(doc, "/root/data_1/string"), "IPv4");
  // Entries follow the order of the request, not of the codes: 3 comes first and becomes data_0.
  ASSERT_EQ(BuildIpv4ModeList({3, 2, 1}, doc), TRUE);
  EXPECT_EQ(XPath(doc, "/root/data_0/string"), "Auto IP");
  EXPECT_EQ(XPath(doc, "/root/data_0/id"), "3");
}

TEST_F(AnswerDocumentsTest, FaxListsLeaveOutCodesWithoutAName) {
  struct Case {
    BOOL (*build)(const std::vector<INT>&, std::u16string&);
    std::vector<INT> codes;
    const char* count;
    const char* second;  // the text of data_1
  };
  // In the second row 9999 names no country: the count is still 3, and the missing data_1 reads as
  // an empty text.
  const Case cases[] = {
      {BuildFaxCountryList, {94, 122}, "2", "JAPAN"},
      {BuildFaxCountryList, {94, 9999, 84}, "3", ""},
      {BuildFaxLineTypeList, {1, 2}, "2", "PBX"},
      {BuildFaxTonePulseList, {1, 3}, "2", "20PPS"},
      {BuildFaxReceiveModeList, {1, 4, 5}, "3", "AnsFax"},
      {BuildFaxDrpdPatternList, {7, 1}, "2", "Pattern 1"},
  };
  for (const auto& c : cases) {
    std::u16string doc;
    ASSERT_EQ(c.build(c.codes, doc), TRUE);
    ASSERT_TRUE(WellFormed(doc));
    EXPECT_EQ(XPath(doc, "/root/info_number"), c.count);
    EXPECT_EQ(XPath(doc, "/root/data_1/string"), c.second);
  }
  std::u16string doc;
  BuildFaxCountryList({94, 122}, doc);
  // Counts the entries themselves, because info_number would not reveal one left out.
  EXPECT_EQ(XPath(doc, "count(/root/*[starts-with(name(), \"data_\")])"), "2");
}

TEST_F(AnswerDocumentsTest, FaxResultInfoAndAccessPointDocuments) {
  FaxSettingsRecord fax{};
  engine::CopyToField(fax.countryName, u"GERMANY");
  fax.country = 94;
  engine::CopyToField(fax.receiveModeName, u"DRPD");
  fax.receiveMode = 5;
  engine::CopyToField(fax.g3Id, u"+49 30 1234567");
  std::u16string doc;
  ASSERT_EQ(BuildFaxSettingsDocument(fax, doc), TRUE);
  ASSERT_TRUE(WellFormed(doc));
  EXPECT_EQ(XPath(doc, "/root/fax_settings/country/value"), "94");
  EXPECT_EQ(XPath(doc, "/root/fax_settings/receive_mode/mode/string"), "DRPD");
  EXPECT_EQ(XPath(doc, "/root/fax_settings/fax_number/string"), "+49 30 1234567");

  // A code other than 0 is expected to read "error"; 0 below reads "success".
  ASSERT_EQ(BuildResultDocument(0x4000, doc), TRUE);
  EXPECT_EQ(doc,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root><info_type>result</info_type>    "
            u"<info_number>1</info_number>    <data_0>    <string>error</string></data_0></root>");
  BuildResultDocument(0, doc);
  EXPECT_EQ(XPath(doc, "/root/data_0/string"), "success");

  ASSERT_EQ(BuildInfoDocument({u"Orbel Lumeno 4100", u"Orbel Lumeno 4200"}, doc), TRUE);
  ASSERT_TRUE(WellFormed(doc));
  EXPECT_EQ(XPath(doc, "/root/info_type"), "info");
  EXPECT_EQ(XPath(doc, "/root/data_1/string"), "Orbel Lumeno 4200");

  ASSERT_EQ(BuildAccessPointDocument({u"Orbel Office", 6, 80, 1}, doc), TRUE);
  ASSERT_TRUE(WellFormed(doc));
  EXPECT_EQ(XPath(doc, "/root/data_3/string"), "open");
  EXPECT_EQ(XPath(doc, "/root/data_1/value"), "6");
  // The last value, 5, has no name, whereas 1 above reads "open"; the build is refused and the
  // document emptied.
  EXPECT_EQ(BuildAccessPointDocument({u"x", 1, 1, 5}, doc), FALSE);
  EXPECT_EQ(doc, u"");
}

TEST_F(AnswerDocumentsTest, HandOverWritesTheNeededSizeAndCopiesOnlyWhenItFits) {
  std::u16string answer = u"<root/>";
  // Sizes are in bytes and include the terminator: 7 characters give 7 * 2 + 2 = 16.
  const DWORD need = static_cast<DWORD>(answer.size() * 2 + 2);
  struct Case {
    bool buffer;
    DWORD size;
    BOOL result;
  };
  // No buffer, one byte too few (15) and an exact fit (16); the needed size is expected in all
  // three.
  for (const Case& c : {Case{false, 100, FALSE}, Case{true, need - 1, FALSE}, Case{true, need, TRUE}}) {
    SCOPED_TRACE(c.size);
    std::vector<WCHAR> buffer(32, u'#');
    DWORD needed = 0;
    EXPECT_EQ(HandOutAnswer(answer, c.buffer ? buffer.data() : nullptr, c.size, &needed), c.result);
    EXPECT_EQ(needed, need);
    // After a refusal the first character must still be the '#' filler; after success the text is
    // compared together with its terminator.
    EXPECT_EQ(std::u16string(buffer.data(), c.result ? answer.size() + 1 : 1),
              c.result ? answer + u'\0' : std::u16string(u"#"));
  }
}

}  // namespace
