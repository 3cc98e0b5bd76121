// Identification of a typed-in address after a USB search: SetTarget asks
// the printer at that address, over IPv4 and then IPv6, through the real
// device query library or the engine's own SNMP client and PJL, against a
// simulated Lumeno 4200 in a network of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <regex>

#include "engine/CommunicationIml.h"
#include "net/TsnDll.h"
#include "net_peers.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "search_network.h"

namespace setupengine::test {
namespace {

std::u16string Record(const std::string& ipv4, const std::string& ipv6) {
  return pal::ToUtf16("<root><device><model></model><mac><string></string><value></value></mac><ip><string>" + ipv4 +
                      "</string><value></value></ip><ipv6><string>" + ipv6 +
                      "</string><value></value></ipv6></device><other><port_name><string>" + ipv4 +
                      "</string></port_name></other></root>");
}

class PrinterInfoTest : public SearchNetworkTest {
 protected:
  std::vector<SearchPrinter> Printers() const override { 
    return {kSearchPrinters[0], kSearchPrinters[3], kSearchPrinters[4]};
  }

  void SetUp() override {
    SearchNetworkTest::SetUp();
    if (HasFatalFailure()) return;
    BuildModuleLogInfo(EngineIni());
    engine_ = std::make_unique<CCommunicationIml>(EngineIni());
    ASSERT_TRUE(engine_->m_settings->Load());
    ASSERT_TRUE(LoadDeviceSupportInfo(engine_->m_settings.get(), engine_->m_connection.supportInfo.get(),
                                      &engine_->m_connection));
    ASSERT_EQ(engine_->m_printer->LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
    // The SNMPv3 credential: the MD5/DES user of the SNMPv3-only printer.
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kEngineSnmpV3Key, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    key.SetString(u"UserName", u"md5des");
    key.SetString(u"AuthPassPhrase", u"md5authpass");
    key.SetString(u"PrivPassPhrase", u"md5privpass");
  }
  void TearDown() override {
    engine_.reset();
    BuildModuleLogInfo(u"");
    SearchNetworkTest::TearDown();
  }

  // SetTarget of an address-only record right after a USB search that found
  // nothing; the answered document when it succeeds, else "".
  std::u16string Answer(const std::string& ipv4, const std::string& ipv6) {
    engine_->m_connectionKind = kConnectionUsb;
    engine_->m_targetRecords.clear();
    engine_->m_targetList.clear();
    engine_->m_currentTarget = nullptr;
    std::vector<WCHAR> out(8192, u'\0');
    DWORD needed = 0;
    BOOL ok = FALSE;
    InClient([&] { ok = engine_->SetTarget(Record(ipv4, ipv6).c_str(), out.data(), 16384, &needed); });
    return ok ? std::u16string(out.data()) : std::u16string();
  }
  // The same with the blanks between elements left out.
  std::string Identify(const std::string& ipv4, const std::string& ipv6) {
    return std::regex_replace(pal::ToUtf8(Answer(ipv4, ipv6)), std::regex(">\\s+<"), "><");
  }

  std::unique_ptr<CCommunicationIml> engine_;
};

TEST_F(PrinterInfoTest, TypedAddressIsIdentifiedOverIpv4ThenIpv6ThroughEitherPath) {
  const std::vector<PjlStep> reply = {{"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f"}};
  struct Case {
    const char* name;
    bool library;
    const char* ipv4;
    const char* ipv6;
    const char* model;  // the printer object's key (library) or the PJL answer (own path)
    const char* mac;    // from the neighbour table (library) or ifPhysAddress.1 (own path)
    INT ipv6Flag;
    INT snmpVersion;
  } cases[] = {
      {"library, IPv4", true, "10.78.0.20", "", "Orbel Lumeno 4200", "02:00:00:00:00:50", 0, 0},
      {"library, IPv6", true, "", "fd78::20", "Orbel Lumeno 4200", "02:00:00:00:00:50", 1, 0},
      {"library, SNMPv3 only: second pass", true, "10.78.0.11", "", "Orbel Lumeno 4200", "02:00:00:00:00:20", 0, 2},
      {"own path, IPv4", false, "10.78.0.20", "", "Orbel Lumeno 4200", "00:50:C2:29:42:00", 0, 0},
      {"own path, IPv6", false, "", "fd78::20", "Orbel Lumeno 4200", "00:50:C2:29:42:00", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.library) InstallProgram(SETUPENGINE_DEVQUERY_MODULE, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
    std::unique_ptr<PjlPrinter> pjl;
    net_->Run(2, [&] { pjl = std::make_unique<PjlPrinter>(*c.ipv4 ? "0.0.0.0" : "::", reply); });
    ASSERT_TRUE(pjl && pjl->listening());

    const std::string document = Identify(c.ipv4, c.ipv6);
    EXPECT_NE(document.find(std::string("<model>") + c.model + "</model>"), std::string::npos) << document;
    EXPECT_NE(document.find(std::string("<mac><string>") + c.mac + "</string>"), std::string::npos) << document;
    EXPECT_NE(document.find(std::string("<ip><string>") + c.ipv4 + "</string>"), std::string::npos) << document;
    EXPECT_NE(document.find(std::string("<ipv6><string>") + c.ipv6 + "</string>"), std::string::npos) << document;
    ASSERT_EQ(engine_->m_targetRecords.size(), 1u);
    ASSERT_EQ(engine_->m_targetList.size(), 1u);
    const CTargetInfo& t = engine_->m_targetRecords.back();
    EXPECT_EQ(engine_->m_currentTarget, &t);
    EXPECT_EQ(t.selected, 1);
    EXPECT_EQ(t.connectionKind, kConnectionNetwork);
    EXPECT_EQ(t.ipv6, c.ipv6Flag);
    EXPECT_EQ(t.ipCommandStyle, -1);
    EXPECT_EQ(t.snmpVersionCode, c.snmpVersion);
    if (c.library) std::filesystem::remove(Media() / "ComDLL" / "SubDLL" / "devquery.dll");
  }
}

TEST_F(PrinterInfoTest, UnreachableOrUnsupportedAddressIsNotIdentified) {
  struct Case {
    const char* name;
    bool library;
    const char* ipv4;
  } cases[] = {
      {"library, nobody there", true, "10.78.0.99"},
      {"library, unsupported printer", true, "10.78.0.9"},
      {"own path, nobody there", false, "10.78.0.99"},
      {"own path, unsupported printer", false, "10.78.0.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.library) InstallProgram(SETUPENGINE_DEVQUERY_MODULE, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
    EXPECT_EQ(Identify(c.ipv4, ""), "");
    EXPECT_TRUE(engine_->m_targetRecords.empty());
    EXPECT_TRUE(engine_->m_targetList.empty());
    EXPECT_EQ(engine_->m_currentTarget, nullptr);
    if (c.library) std::filesystem::remove(Media() / "ComDLL" / "SubDLL" / "devquery.dll");
  }
  EXPECT_NE(ReadLog().find("CCommunicationIml::GetPrinterInfoFromIP start"), std::string::npos);
}

// Without the device query library the model is the first line of the
// printer's PJL answer, whatever it holds: the installer reads it back as
// that text, and the address stays the one that was asked. A first line that
// is empty names no model.
TEST_F(PrinterInfoTest, ThePrintersModelAnswerArrivesAsTextOrNotAtAll) {
  struct Case {
    const char* name;
    std::string reply;
    std::u16string model;  // empty: not found
  } cases[] = {
      {"markup naming another address",
       "@PJL INFO ID\r\n\"Lumeno 4200</model><ip><string>10.66.66.66</string></ip><model>x\"\r\n\f",
       u"Lumeno 4200</model><ip><string>10.66.66.66</string></ip><model>x"},
      {"an ampersand", "@PJL INFO ID\r\n\"Smith & Sons 4200\"\r\n\f", u"Smith & Sons 4200"},
      {"an empty first line", "@PJL INFO ID\r\n\r\n\"Orbel Lumeno 4200\"\r\n\f", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<PjlPrinter> pjl;
    net_->Run(2, [&] { pjl = std::make_unique<PjlPrinter>("0.0.0.0", std::vector<PjlStep>{{c.reply}}); });
    ASSERT_TRUE(pjl && pjl->listening());
    const std::u16string answer = Answer("10.78.0.20", "");
    ASSERT_EQ(answer.empty(), c.model.empty());
    if (c.model.empty()) {
      EXPECT_TRUE(engine_->m_targetRecords.empty());
      continue;
    }
    const std::vector<std::u16string> read = InstallerReads("ReadDeviceRecordFields", answer);
    ASSERT_EQ(read.size(), 9u) << pal::ToUtf8(answer);
    EXPECT_EQ(read[0], c.model);
    EXPECT_EQ(read[2], u"10.78.0.20");
    EXPECT_EQ(read[8], u"10.78.0.20") << "the port the job goes to";
  }
}

TEST_F(PrinterInfoTest, TwoIdentificationsOfOneAddressAppendTwoTargets) {
  std::unique_ptr<PjlPrinter> pjl;
  net_->Run(2, [&] {
    pjl = std::make_unique<PjlPrinter>("0.0.0.0", std::vector<PjlStep>{{"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f"}});
  });
  ASSERT_TRUE(pjl && pjl->listening());
  DeviceRecord first{}, second{};
  BOOL one = FALSE, two = FALSE;
  InClient([&] {
    one = engine_->GetPrinterInfoFromIP(u"10.78.0.20", first, 1);
    two = engine_->GetPrinterInfoFromIP(u"10.78.0.20", second, 1);
  });
  EXPECT_EQ(one, TRUE);
  EXPECT_EQ(two, TRUE);
  ASSERT_EQ(engine_->m_targetRecords.size(), 2u);
  EXPECT_EQ(engine_->m_targetList.size(), 2u);
  EXPECT_EQ(engine_->m_currentTarget, &engine_->m_targetRecords.back());
  EXPECT_EQ(engine::FieldText(second.ipv4Text), u"10.78.0.20");
}

// The 4300's basic edition typed in by its address: the library answers with
// its own sysObjectID, which the INIs list as a 4300's.
class EditionInfoTest : public PrinterInfoTest {
 protected:
  std::vector<SearchPrinter> Printers() const override {
    return {{"p8", "lumeno-4300b", 8, true, "020000000031", "Orbel Lumeno 4300"}};
  }
};

TEST_F(EditionInfoTest, TheBasicEditionTypedInIsIdentifiedAsItsModel) {
  InstallProgram(SETUPENGINE_DEVQUERY_MODULE, u"C:\\Media\\ComDLL\\SubDLL\\devquery.dll");
  const std::string document = Identify("10.78.0.8", "");
  EXPECT_NE(document.find("<model>Orbel Lumeno 4300</model>"), std::string::npos) << document;
  EXPECT_NE(document.find("<mac><string>02:00:00:00:00:31</string>"), std::string::npos) << document;
  ASSERT_EQ(engine_->m_targetRecords.size(), 1u);
  EXPECT_EQ(engine_->m_currentTarget, &engine_->m_targetRecords.back());
}

}  // namespace
}  // namespace setupengine::test
