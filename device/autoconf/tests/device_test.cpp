// The device object's own rules, on the module's code linked into the test:
// address texts, status and message codes, attributes, the credential
// variants and where library names may lead.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "AdcDevice.h"
#include "AdcModule.h"
#include "DllLoader.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace {

class AdcDeviceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ASSERT_TRUE(AdcModuleAttach(GetModuleHandleW(nullptr))); }
  void TearDown() override { AdcModuleDetach(); }
};

TEST_F(AdcDeviceTest, AddressTextsAreJudgedByTheirCharacters) {
  struct Case {
    const char* text;
    bool literal;
    int transport;
  } cases[] = {
      {"192.0.2.24", true, 1},
      {"fe80::1%4", true, 5},
      {"0000000A:0080C7123456", true, 2},
      {"lumeno-hall", false, 1},
      {"IP_192.0.2.24", false, 1},  // a port name
      {"1.2.3", false, 1},
      {"1.2.3.4.5", false, 1},
      {"", false, 1},
      {nullptr, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(CAdcDevice::IsAddressLiteral(c.text), c.literal);
    EXPECT_EQ(CAdcDevice::ClassifyAddress(c.text), c.transport);
  }
  char zoned[] = "fe80::1%4";
  CAdcDevice::CutZoneIndex(zoned);
  EXPECT_STREQ(zoned, "fe80::1");
}

TEST_F(AdcDeviceTest, DevqueryStatusesAndErrorMessagesGiveResultCodes) {
  CAdcDevice device("portreso.dll", "devquery.dll");
  struct StatusCase {
    std::int32_t status, code;
  } statuses[] = {{0, 0}, {-5, 3}, {-2, 2}, {-1, 1}, {3, 6}, {-7, 1}, {-11, 1}, {-214, 1}};
  for (const StatusCase& c : statuses) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(device.MapStatus(c.status), c.code);
  }
  struct MessageCase {
    int message;
    std::int32_t code;
    std::uint32_t kept;  // the device's result code afterwards
  } messages[] = {{4003, 1, 1}, {4004, 6, 6}, {4005, 5, 5}, {4006, 5, 5}, {4101, 1, 5}};
  for (const MessageCase& c : messages) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(device.ShowError(c.message), c.code);
    EXPECT_EQ(device.ResultCode(), c.kept);
  }
}

TEST_F(AdcDeviceTest, AttributesAreKeptWithinTheirFields) {
  CAdcDevice device("portreso.dll", "devquery.dll");
  const std::string sixty(60, 'a'), forty(40, 'c');
  std::int32_t seconds = 5, negative = -1, huge = 3000000;
  std::int16_t language = 0x0411;
  EXPECT_EQ(device.SetAttribute("_KVZADC_EWSTryAddress", sixty.c_str()), 0);
  EXPECT_EQ(std::string(device.TryAddress()), sixty.substr(0, 41));
  EXPECT_EQ(device.SetAttribute("_KVZADC_CommunityName", forty.c_str()), 0);
  EXPECT_EQ(std::string(device.CommunityAsSet()), forty.substr(0, 32));
  EXPECT_EQ(device.SetAttribute("_KVZADC_LangId", &language), 0);
  EXPECT_EQ(device.Language(), 0x0411);
  EXPECT_EQ(device.SetAttribute("_KVZADC_RetrTimeout", &seconds), 0);
  EXPECT_EQ(device.RetrievalTimeout(), 5000u);
  // Milliseconds stay within what the library takes as a time-out.
  EXPECT_EQ(device.SetAttribute("_KVZADC_UiTimeout", &negative), 0);
  EXPECT_EQ(device.UiTimeout(), 0u);
  EXPECT_EQ(device.SetAttribute("_KVZADC_UiTimeout", &huge), 0);
  EXPECT_EQ(device.UiTimeout(), 2147483647u);
  // Names compare exactly, with case.
  EXPECT_EQ(device.SetAttribute("_kvzadc_mode", &language), 3);
  EXPECT_EQ(device.SetAttribute("_KVZADC_NetworkAddress", "x"), 3);

  // The exclusion list holds 256 entries of up to 255 characters.
  const std::string long_entry(300, 'x');
  for (int i = 0; i < 256; ++i) ASSERT_EQ(device.SetAttribute("_KVZADC_ExcludeFilter", long_entry.c_str()), 0);
  EXPECT_EQ(device.SetAttribute("_KVZADC_ExcludeFilter", "10.0.0.1"), 1);
  EXPECT_EQ(device.ExclusionCount(), 256);
}

TEST_F(AdcDeviceTest, TheSnmpVersionAttributeFixesTheVersion) {
  struct Case {
    std::int32_t set;
    std::int32_t reads;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    CAdcDevice device("portreso.dll", "devquery.dll");
    ASSERT_EQ(device.SetAttribute("_KVZADC_SNMPVersion", &c.set), 0);
    std::int32_t version = 0;
    EXPECT_EQ(device.GetValueInteger("_KVZADC_SNMPVersion", 0, &version), 0);
    EXPECT_EQ(version, c.reads);
  }
}

// The two variants differ only in their protocols: the user and pass phrases
// stay empty, so the device query library fills in the credential of its
// machine setting.
TEST_F(AdcDeviceTest, CredentialVariantsLeaveTheSecretToTheLibrarysSetting) {
  CAdcDevice device("portreso.dll", "devquery.dll");
  struct Case {
    void (CAdcDevice::*fill)();
    std::int32_t auth, priv;
  } cases[] = {{&CAdcDevice::SetCredentialVariant1, 1, 1}, {&CAdcDevice::SetCredentialVariant2, 2, 2}};
  for (const Case& c : cases) {
    (device.*c.fill)();
    const ZPHSecurityInfo& info = device.Credential();
    EXPECT_EQ(info.securityLevel, 2);
    EXPECT_EQ(info.authProtocol, c.auth);
    EXPECT_EQ(info.privProtocol, c.priv);
    EXPECT_STREQ(info.userName, "");
    EXPECT_STREQ(info.authPassPhrase, "");
    EXPECT_STREQ(info.privPassPhrase, "");
  }
}

// A library without the device query functions: every call answers as the
// binding's own failure, and a missing model check never reads as "supported".
TEST_F(AdcDeviceTest, TheBindingAnswersForALibraryWithoutTheFunctions) {
  auto folder = pal::ToLinuxPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3");
  ASSERT_TRUE(folder);
  std::filesystem::create_directories(*folder);
  std::filesystem::copy_file(PORTRESO_MODULE_PATH, *folder / "other.dll");
  CTamsinDll tamsin("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\other.dll");
  ASSERT_TRUE(tamsin.Load());
  void* ctx = reinterpret_cast<void*>(1);
  EXPECT_FALSE(tamsin.ZPHIsSupportedOID(ctx, ""));
  EXPECT_EQ(tamsin.ZPHInit(&ctx), -1);
  EXPECT_EQ(tamsin.LastStatus(), -1);
  EXPECT_EQ(tamsin.ZPHCommandString(ctx, "CmdSetCommunityGetOption", "public"), -1);
  EXPECT_FALSE(tamsin.ZPHTransportAvailable(ZPH_TRANSPORT_IPV4));
  char address[64], text[3][256];
  EXPECT_FALSE(tamsin.ZPHGetDeviceNext(ctx, address, text[0], text[1], text[2]));
  tamsin.ZPHUnInit(ctx);
  tamsin.ZPHFindClearExcludeFilter(ctx);
  EXPECT_EQ(tamsin.ZPHFindExcludeFilter(ctx, "10.0.0.1"), -1);

  // devquery itself answers a missing context with "not supported".
  std::filesystem::copy_file(DEVQUERY_MODULE_PATH, *folder / "devquery.dll");
  CTamsinDll devquery("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\devquery.dll");
  EXPECT_FALSE(devquery.ZPHIsSupportedOID(nullptr, ""));
  EXPECT_FALSE(devquery.ZPHTransportAvailable(ZPH_TRANSPORT_IPX)) << "this kernel has no IPX";
  EXPECT_EQ(devquery.ZPHFindExcludeFilter(nullptr, "10.0.0.1"), -1) << "devquery has no exclusion calls";
}

TEST_F(AdcDeviceTest, LibraryNamesLeadOnlyIntoTheDriversFolders) {
  const std::string own = AdcModule().folder;
  const std::string drivers = "C:\\Windows\\System32\\spool\\drivers\\x64\\";
  struct Case {
    std::string name;
    std::string path;  // empty: refused
  } cases[] = {
      {"devquery.dll", own + "devquery.dll"},
      {drivers + "3\\devquery.dll", drivers + "3\\devquery.dll"},
      {"c:\\WINDOWS\\system32\\SPOOL\\drivers\\x64\\3\\devquery.dll",
       "c:\\WINDOWS\\system32\\SPOOL\\drivers\\x64\\3\\devquery.dll"},
      {own + "devquery.dll", own + "devquery.dll"},
      {"C:\\Temp\\devquery.dll", ""},
      {"D:\\devquery.dll", ""},
      {drivers + "..\\..\\devquery.dll", ""},
      {"..\\devquery.dll", ""},
      {"sub\\..\\..\\devquery.dll", ""},
      {drivers + std::string(300, 'a') + ".dll", ""},
      {std::string(300, 'a') + ".dll", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char path[260];
    AdcResolveLibraryPath(c.name.c_str(), path);
    EXPECT_EQ(std::string(path), c.path);
  }
}

}  // namespace
