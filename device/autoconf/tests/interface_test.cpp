// The exported interface through autoconf.dll loaded by name from the driver
// folder: every export's argument checks and codes, the device object kept
// alive across the caller's load-and-free pattern, and its close on the
// module's own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "installed.h"
#include "sandbox.h"

namespace {

class AdcInterfaceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
    module_ = adctest::LoadAutoconf();
    ASSERT_NE(module_, nullptr) << GetLastError();
    ASSERT_TRUE(x_.Bind(module_));
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    EXPECT_TRUE(adctest::WaitForUnload());
  }

  HMODULE module_ = nullptr;
  adctest::Exports x_;
};

TEST_F(AdcInterfaceTest, EveryExportChecksItsArgumentsAndAnswersItsCodes) {
  EXPECT_EQ(x_.KVZADC_OpenDevice(nullptr, adctest::kDeviceLibrary), nullptr);
  EXPECT_EQ(x_.KVZADC_OpenDevice(adctest::kAddressLibrary, nullptr), nullptr);
  void* d = x_.KVZADC_OpenDevice(adctest::kAddressLibrary, adctest::kDeviceLibrary);
  ASSERT_NE(d, nullptr);
  int foreign = 0;
  void* other = &foreign;  // not a device handle
  std::int16_t b = 0;
  std::int32_t i = 0;
  std::uint32_t u = 0;
  char text[256] = "untouched";
  std::int16_t mode = 1;
  ZPHInputTrayInfo tray{};
  ZPHInputTrayInfoEx tray_ex{};

  struct Case {
    const char* name;
    std::function<std::int32_t()> call;
    std::int32_t code;
  } cases[] = {
      {"close without a device", [&] { return x_.KVZADC_CloseDevice(nullptr); }, 2},
      {"close a foreign handle", [&] { return x_.KVZADC_CloseDevice(other); }, 2},
      {"select without a device", [&] { return x_.KVZADC_SelectDevice(nullptr, nullptr, "", "d", ""); }, 2},
      {"select without a driver name", [&] { return x_.KVZADC_SelectDevice(d, nullptr, "", nullptr, ""); }, 2},
      {"select without a model prefix", [&] { return x_.KVZADC_SelectDevice(d, nullptr, "", "d", nullptr); }, 2},
      {"set without a device", [&] { return x_.KVZADC_SetAttribute(nullptr, "_KVZADC_Mode", &mode); }, 2},
      {"set on a foreign handle", [&] { return x_.KVZADC_SetAttribute(other, "_KVZADC_Mode", &mode); }, 2},
      {"set without a name", [&] { return x_.KVZADC_SetAttribute(d, nullptr, &mode); }, 2},
      {"set without a value", [&] { return x_.KVZADC_SetAttribute(d, "_KVZADC_Mode", nullptr); }, 2},
      {"set an unknown attribute", [&] { return x_.KVZADC_SetAttribute(d, "_KVZADC_Colour", &mode); }, 3},
      {"set the mode", [&] { return x_.KVZADC_SetAttribute(d, "_KVZADC_Mode", &mode); }, 0},
      {"boolean without a device", [&] { return x_.KVZADC_GetValueBoolean(nullptr, "Scanner", 0, &b); }, 2},
      {"boolean without a name", [&] { return x_.KVZADC_GetValueBoolean(d, nullptr, 0, &b); }, 2},
      {"boolean without a result", [&] { return x_.KVZADC_GetValueBoolean(d, "Scanner", 0, nullptr); }, 2},
      {"boolean before a selection", [&] { return x_.KVZADC_GetValueBoolean(d, "Scanner", 0, &b); }, 7},
      {"integer without a device", [&] { return x_.KVZADC_GetValueInteger(nullptr, "MemorySizeInMByte", 0, &i); }, 2},
      {"integer without a result", [&] { return x_.KVZADC_GetValueInteger(d, "MemorySizeInMByte", 0, nullptr); }, 2},
      {"integer before a selection", [&] { return x_.KVZADC_GetValueInteger(d, "MemorySizeInMByte", 0, &i); }, 7},
      {"SNMP version before a selection", [&] { return x_.KVZADC_GetValueInteger(d, "_KVZADC_SNMPVersion", 0, &i); },
       0},
      {"unsigned without a device", [&] { return x_.KVZADC_GetValueUInteger(nullptr, "X", 0, &u); }, 2},
      {"unsigned without a result", [&] { return x_.KVZADC_GetValueUInteger(d, "X", 0, nullptr); }, 2},
      {"unsigned before a selection", [&] { return x_.KVZADC_GetValueUInteger(d, "X", 0, &u); }, 7},
      {"string without a device", [&] { return x_.KVZADC_GetValueString(nullptr, "SysName", 0, text); }, 2},
      {"string without a buffer", [&] { return x_.KVZADC_GetValueString(d, "SysName", 0, nullptr); }, 2},
      {"string before a selection", [&] { return x_.KVZADC_GetValueString(d, "SysName", 0, text); }, 7},
      {"host name before a selection", [&] { return x_.KVZADC_GetValueString(d, "_KVZADC_HostName", 0, text); }, 7},
      {"media colour before a selection", [&] { return x_.KVZADC_GetValueString(d, "_KVZADC_MediaColor", 0, text); },
       7},
      {"SNMP version as a string", [&] { return x_.KVZADC_GetValueString(d, "_KVZADC_SNMPVersion", 0, text); }, 7},
      {"network address before a selection",
       [&] { return x_.KVZADC_GetValueString(d, "_KVZADC_NetworkAddress", 0, text); }, 0},
      {"community before a selection", [&] { return x_.KVZADC_GetValueString(d, "_KVZADC_CommunityName", 0, text); },
       0},
      // The table readers leave the open-device test to devquery, whose
      // argument check answers.
      {"tray count without a device", [&] { return x_.KVZADC_GetNumberOfInputTrayInfo(nullptr, &i); }, 2},
      {"tray count without a result", [&] { return x_.KVZADC_GetNumberOfInputTrayInfo(d, nullptr); }, 2},
      {"tray count before a selection", [&] { return x_.KVZADC_GetNumberOfInputTrayInfo(d, &i); }, 2},
      {"tray row without a device", [&] { return x_.KVZADC_GetInputTrayInfo(nullptr, 0, &tray); }, 2},
      {"tray row without a row", [&] { return x_.KVZADC_GetInputTrayInfo(d, 0, nullptr); }, 2},
      {"tray row before a selection", [&] { return x_.KVZADC_GetInputTrayInfo(d, 0, &tray); }, 2},
      {"extended count without a device", [&] { return x_.KVZADC_GetNumberOfInputTrayInfoEx(nullptr, &i); }, 2},
      {"extended count without a result", [&] { return x_.KVZADC_GetNumberOfInputTrayInfoEx(d, nullptr); }, 2},
      {"extended count before a selection", [&] { return x_.KVZADC_GetNumberOfInputTrayInfoEx(d, &i); }, 2},
      {"extended row without a device", [&] { return x_.KVZADC_GetInputTrayInfoEx(nullptr, 0, &tray_ex); }, 2},
      {"extended row without a row", [&] { return x_.KVZADC_GetInputTrayInfoEx(d, 0, nullptr); }, 2},
      {"extended row before a selection", [&] { return x_.KVZADC_GetInputTrayInfoEx(d, 0, &tray_ex); }, 2},
      {"character set without a device", [&] { return x_.KVZADC_GetCharSet(nullptr, 0, &i); }, 2},
      {"character set without a result", [&] { return x_.KVZADC_GetCharSet(d, 0, nullptr); }, 2},
      {"character set before a selection", [&] { return x_.KVZADC_GetCharSet(d, 0, &i); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.code);
  }
  std::int32_t version = 0;
  ASSERT_EQ(x_.KVZADC_GetValueInteger(d, "_KVZADC_SNMPVersion", 0, &version), 0);
  EXPECT_EQ(version, 1);
  ASSERT_EQ(x_.KVZADC_GetValueString(d, "_KVZADC_NetworkAddress", 0, text), 0);
  EXPECT_STREQ(text, "");

  // The exports answer by ordinal as by name.
#define ADC_NAME(name) #name,
  const char* names[] = {KVZADC_EXPORTS(ADC_NAME)};
#undef ADC_NAME
  for (std::uintptr_t ordinal = 1; ordinal <= 13; ++ordinal) {
    SCOPED_TRACE(names[ordinal - 1]);
    EXPECT_EQ(GetProcAddress(module_, reinterpret_cast<LPCSTR>(ordinal)), GetProcAddress(module_, names[ordinal - 1]));
  }
  EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
}

// The selection cannot start without a known mode and a device query
// library it may load: "An internal error has occurred." (code 1).
TEST_F(AdcInterfaceTest, AnUnknownModeOrAnUnloadableDeviceLibraryIsAnInternalError) {
  // A copy outside the driver's folders is not loaded even though it is there.
  auto temp = pal::ToLinuxPath(u"C:\\Temp");
  ASSERT_TRUE(temp);
  std::filesystem::create_directories(*temp);
  std::filesystem::copy_file(DEVQUERY_MODULE_PATH, *temp / "devquery.dll");
  struct Case {
    std::int16_t mode;
    const char* library;
  } cases[] = {
      {0, adctest::kDeviceLibrary},
      {4, adctest::kDeviceLibrary},
      {1, "missing.dll"},
      {3, "C:\\Temp\\devquery.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.library) + " in mode " + std::to_string(c.mode));
    void* d = x_.KVZADC_OpenDevice(adctest::kAddressLibrary, c.library);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_Mode", &c.mode), 0);
    EXPECT_EQ(x_.KVZADC_SelectDevice(d, nullptr, "IP_192.0.2.24", "Orbel Lumeno 4200", ""), 1);
    EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
  }
}

// The caller loads the module before each call and frees it after: the
// device's own reference keeps the module, and the device in its heap, until
// the close thread drops that reference as it ends.
TEST_F(AdcInterfaceTest, TheDeviceOutlivesTheCallersFreeAndClosesOnItsOwnThread) {
  void* d = x_.KVZADC_OpenDevice(adctest::kAddressLibrary, adctest::kDeviceLibrary);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_CommunityName", "lumeno"), 0);
  FreeLibrary(module_);
  module_ = nullptr;
  ASSERT_NE(GetModuleHandleW(u"autoconf.dll"), nullptr) << "the device's reference keeps the module";

  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    HMODULE again = adctest::LoadAutoconf();
    ASSERT_NE(again, nullptr);
    adctest::Exports x;
    ASSERT_TRUE(x.Bind(again));
    char community[256] = {};
    EXPECT_EQ(x.KVZADC_GetValueString(d, "_KVZADC_CommunityName", 0, community), 0);
    EXPECT_STREQ(community, "lumeno");
    if (call == 2) {
      EXPECT_EQ(x.KVZADC_CloseDevice(d), 0);
    }
    FreeLibrary(again);
  }
  EXPECT_TRUE(adctest::WaitForUnload()) << "the close thread releases the module's last reference";
  EXPECT_EQ(GetModuleHandleW(u"devquery.dll"), nullptr) << "the device freed the device query library";
}

}  // namespace
