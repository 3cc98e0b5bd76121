// Selecting the printer behind a print queue's port and reading what it has,
// through autoconf.dll loaded from the driver folder, against the simulated
// printers of the device tests' network (printers.h). The queues are
// installed in the spooler on standard TCP/IP ports; the address-resolution
// stand-in answers their host addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "installed.h"
#include "pal/user.h"
#include "printers.h"
#include "queue.h"

namespace {

constexpr const char* kSupportedModels = "1.3.6.1.4.1.119.1.40.297.93.1.38.20";
constexpr const char* kDriver = "Orbel Lumeno 4200";

// The user cancels the device-finder wizard (its pages' caption).
pal::ui::Step CancelTheWizard() {
  pal::ui::Step cancel = pal::ui::Click(IDCANCEL);
  cancel.window = u"Search Printer";
  return cancel;
}

class AdcSelectionTest : public adctest::PrinterNetworkTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
    ASSERT_NO_FATAL_FAILURE(adctest::AddDriver());
    ASSERT_NO_FATAL_FAILURE(adctest::AddQueue(u"Lumeno 4200 hall", u"IP_10.78.0.11", u"10.78.0.11", &hall_));
    ASSERT_NO_FATAL_FAILURE(adctest::AddQueue(u"Lumeno 4200 hall v6", u"lumeno-hall-v6", u"fd78::11", &hall_v6_));
    // The same printer by an address with a zone index (0, the default zone,
    // which reaches it from any link of the client).
    ASSERT_NO_FATAL_FAILURE(
        adctest::AddQueue(u"Lumeno 4200 hall v6 zoned", u"lumeno-hall-v6-zoned", u"fd78::11%0", &hall_v6_zoned_));
    ASSERT_NO_FATAL_FAILURE(adctest::AddQueue(u"Lumeno secure", u"IP_10.78.0.13", u"10.78.0.13", &secure_));
    ASSERT_NO_FATAL_FAILURE(adctest::AddQueue(u"Nobody", u"IP_10.78.0.50", u"10.78.0.50", &nobody_));
    module_ = adctest::LoadAutoconf();
    ASSERT_NE(module_, nullptr) << GetLastError();
    ASSERT_TRUE(x_.Bind(module_));
    ASSERT_NO_FATAL_FAILURE(StartPrinters());
    // The progress dialogs wait for their printers: the driver closes
    // nothing by itself while a retrieval runs.
    pal::ui::Reset();
    pal::ui::SetIdleTime(30000);
  }
  void TearDown() override {
    pal::ui::Reset();
    if (module_) FreeLibrary(module_);
    EXPECT_TRUE(adctest::WaitForUnload());
    PrinterNetworkTest::TearDown();
  }

  // A device set up as the user-interface plug-in sets it up: mode, and a
  // retrieval limited to one second without retries.
  void* Open(std::int16_t mode) {
    void* d = x_.KVZADC_OpenDevice(adctest::kAddressLibrary, adctest::kDeviceLibrary);
    EXPECT_NE(d, nullptr);
    std::int32_t one = 1, none = 0;
    EXPECT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_Mode", &mode), 0);
    EXPECT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_RetrTimeout", &one), 0);
    EXPECT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_RetrRetries", &none), 0);
    return d;
  }
  std::string Text(void* d, const char* name, std::uint16_t index = 0) {
    char buffer[256] = {};
    const std::int32_t code = x_.KVZADC_GetValueString(d, name, index, buffer);
    return code == 0 ? std::string(buffer) : "code " + std::to_string(code);
  }
  std::int32_t Version(void* d) {
    std::int32_t version = 0;
    EXPECT_EQ(x_.KVZADC_GetValueInteger(d, "_KVZADC_SNMPVersion", 0, &version), 0);
    return version;
  }
  // The stand-in's count of port look-ups.
  long Lookups() {
    auto count = reinterpret_cast<long (*)()>(GetProcAddress(GetModuleHandleW(u"portreso.dll"), "PortResoLookupCount"));
    return count ? count() : -1;
  }

  HMODULE module_ = nullptr;
  adctest::Exports x_;
  std::string hall_, hall_v6_, hall_v6_zoned_, secure_, nobody_;
};

TEST_F(AdcSelectionTest, EachModeFindsThePrinterBehindTheQueuesPort) {
  struct Case {
    const char* name;
    std::int16_t mode;
    const std::string* port;
    const char* try_address;  // none: not set
    const char* address;      // _KVZADC_NetworkAddress afterwards
    bool port_asked;
  } cases[] = {
      {"automatic", 1, &hall_, nullptr, "10.78.0.11", true},
      {"IP only", 2, &hall_, nullptr, "10.78.0.11", true},
      {"try address or port", 3, &hall_, nullptr, "10.78.0.11", true},
      {"automatic over IPv6", 1, &hall_v6_, nullptr, "fd78::11", true},
      {"IP only over IPv6, as a browser takes it", 2, &hall_v6_, nullptr, "[fd78::11]", true},
      {"automatic over IPv6 keeps the zone index", 1, &hall_v6_zoned_, nullptr, "fd78::11%0", true},
      {"IP only over IPv6 drops the zone index", 2, &hall_v6_zoned_, nullptr, "[fd78::11]", true},
      {"the try address before the port", 3, &hall_, "10.78.0.12", "10.78.0.12", false},
      {"IP only falls back on the try address", 2, &nobody_, "10.78.0.12", "10.78.0.12", true},
  };
  OnClient([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      void* d = Open(c.mode);
      if (c.try_address) {
        ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_EWSTryAddress", c.try_address), 0);
      }
      const long asked = Lookups();
      EXPECT_EQ(x_.KVZADC_SelectDevice(d, nullptr, c.port->c_str(), kDriver, kSupportedModels), 0);
      EXPECT_EQ(Lookups() > asked, c.port_asked);
      EXPECT_EQ(Text(d, "_KVZADC_NetworkAddress"), c.address);
      EXPECT_EQ(Version(d), 1);
      // Mode 2 opens the printer without reading its options.
      std::int32_t trays = -1;
      EXPECT_EQ(x_.KVZADC_GetValueInteger(d, "NumberOfInputTray", 0, &trays), 0);
      EXPECT_EQ(trays, c.mode == 2 ? 0 : 3);
      EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
    }
  });
}

TEST_F(AdcSelectionTest, TheValueReadersAnswerWithTheSimulatedPrintersData) {
  OnClient([&] {
    void* d = Open(1);
    ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_CommunityName", "public"), 0);
    ASSERT_EQ(x_.KVZADC_SelectDevice(d, nullptr, hall_.c_str(), kDriver, kSupportedModels), 0);

    struct Flag {
      const char* name;
      std::int16_t value;
    } flags[] = {{"Scanner", 1}, {"DuplexModule", 1}, {"InTrayEx1", 1}, {"InTrayEx2", 0}, {"OutTraySide", 0}};
    for (const Flag& f : flags) {
      SCOPED_TRACE(f.name);
      std::int16_t value = 7;
      EXPECT_EQ(x_.KVZADC_GetValueBoolean(d, f.name, 0, &value), 0);
      EXPECT_EQ(value, f.value);
    }
    struct Number {
      const char* name;
      std::uint16_t index;
      std::int32_t code, value;
    } numbers[] = {
        {"MemorySizeInMByte", 0, 0, 512},
        {"NumberOfInputTray", 0, 0, 3},
        {"InputTrayMaxCapacityInSheets", 1, 0, 250},
        {"InputTrayType", 3, 1, 0},         // beyond the table: devquery's range error
        {"memorysizeinmbyte", 0, 3, 0},     // option names keep their case
    };
    for (const Number& n : numbers) {
      SCOPED_TRACE(n.name);
      std::int32_t value = 0;
      EXPECT_EQ(x_.KVZADC_GetValueInteger(d, n.name, n.index, &value), n.code);
      if (n.code == 0) {
        EXPECT_EQ(value, n.value);
      }
    }
    std::uint32_t unsigned_value = 0;
    EXPECT_EQ(x_.KVZADC_GetValueUInteger(d, "SysName", 0, &unsigned_value), 3);

    struct Texts {
      const char* name;
      std::uint16_t index;
      const char* value;
    } texts[] = {
        {"_KVZADC_HostName", 5, "lumeno-4200"},  // the index is not used
        {"_KVZADC_CommunityName", 0, "public"},
        {"_KVZADC_NetworkAddress", 0, "10.78.0.11"},
        {"_KVZADC_MediaColor", 0, "white"},
        {"_KVZADC_MediaColor", 2, "yellow"},
        {"_KVZADC_MediaColor", 3, "code 1"},
        {"PrinterRomVersion", 0, "Printer Controller v2.5.1 - Processor"},
        {"NetWareSAPUnitName", 0, "LUMENO4200_SAP"},
        {"InputTrayName", 1, "Tray 1"},
    };
    for (const Texts& t : texts) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(t.index));
      EXPECT_EQ(Text(d, t.name, t.index), t.value);
    }

    std::int32_t count = 0;
    ASSERT_EQ(x_.KVZADC_GetNumberOfInputTrayInfo(d, &count), 0);
    EXPECT_EQ(count, 3);
    ZPHInputTrayInfo tray{};
    ASSERT_EQ(x_.KVZADC_GetInputTrayInfo(d, 2, &tray), 0);
    EXPECT_STREQ(tray.name, "Tray 2");
    EXPECT_STREQ(tray.mediaColor, "yellow");
    EXPECT_EQ(x_.KVZADC_GetInputTrayInfo(d, 3, &tray), 1);
    ASSERT_EQ(x_.KVZADC_GetNumberOfInputTrayInfoEx(d, &count), 0);
    EXPECT_EQ(count, 3);
    ZPHInputTrayInfoEx tray_ex{};
    ASSERT_EQ(x_.KVZADC_GetInputTrayInfoEx(d, 1, &tray_ex), 0);
    EXPECT_STREQ(tray_ex.tray.name, "Tray 1");
    EXPECT_EQ(tray_ex.extended, 2);
    std::int32_t char_set = 0;
    ASSERT_EQ(x_.KVZADC_GetCharSet(d, 0, &char_set), 0);
    EXPECT_EQ(char_set, 106);
    EXPECT_EQ(x_.KVZADC_GetCharSet(d, 2, &char_set), 2);
    EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
  });
}

// The SNMPv3-only printer refuses every community: the selection goes on
// with the built-in credential, first with MD5 and DES, then with SHA and AES.
TEST_F(AdcSelectionTest, ARefusedCommunityFallsBackToSnmpV3WithEitherCredentialVariant) {
  struct Case {
    const char* name;
    const char16_t* user;
    const char16_t* auth;
    const char16_t* priv;
    std::int32_t fixed_version;  // _KVZADC_SNMPVersion, 0: not set
    std::int32_t code;
  } cases[] = {
      {"first variant", u"md5des", u"md5authpass", u"md5privpass", 0, 0},
      {"second variant", u"shaaes", u"shaauthpass", u"shaprivpass", 0, 0},
      {"SNMPv3 fixed", u"md5des", u"md5authpass", u"md5privpass", 2, 0},
      // Mode 1 then leaves the choice to the user, who cancels.
      {"community-based SNMP fixed", u"md5des", u"md5authpass", u"md5privpass", 1, 4},
      {"a credential the printer does not know", u"md5des", u"wrongpassphrase", u"md5privpass", 0, 4},
  };
  OnClient([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NO_FATAL_FAILURE(adctest::SetBuiltInCredential(c.user, c.auth, c.priv));
      void* d = Open(1);
      if (c.fixed_version) {
        ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_SNMPVersion", &c.fixed_version), 0);
      }
      if (c.code != 0) pal::ui::Queue(CancelTheWizard());
      EXPECT_EQ(x_.KVZADC_SelectDevice(d, nullptr, secure_.c_str(), kDriver, kSupportedModels), c.code);
      if (c.code == 0) {
        EXPECT_EQ(Version(d), 2);
        EXPECT_EQ(Text(d, "_KVZADC_HostName"), "v3printer");
        EXPECT_EQ(Text(d, "_KVZADC_NetworkAddress"), "10.78.0.13");
      } else {
        EXPECT_EQ(Text(d, "SysName"), "code 7");
      }
      EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
    }
  });
}

// A handle selects one printer after another: the values read afterwards are
// the printer selected last, its tray table included.
TEST_F(AdcSelectionTest, ASecondSelectionOnOneHandleReadsTheNewPrintersTrays) {
  OnClient([&] {
    void* d = Open(3);
    ASSERT_EQ(x_.KVZADC_SelectDevice(d, nullptr, hall_.c_str(), kDriver, kSupportedModels), 0);
    EXPECT_EQ(Text(d, "_KVZADC_MediaColor", 2), "yellow");
    ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_EWSTryAddress", "10.78.0.12"), 0);
    ASSERT_EQ(x_.KVZADC_SelectDevice(d, nullptr, hall_.c_str(), kDriver, kSupportedModels), 0);
    EXPECT_EQ(Text(d, "_KVZADC_NetworkAddress"), "10.78.0.12");
    EXPECT_EQ(Text(d, "_KVZADC_MediaColor", 0), "white");
    EXPECT_EQ(Text(d, "_KVZADC_MediaColor", 2), "white");
    EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
  });
}

// A community set empty still goes to the printer, as "public".
TEST_F(AdcSelectionTest, AnEmptyCommunityAsksThePrinterWithPublic) {
  OnClient([&] {
    void* d = Open(3);
    ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_CommunityName", ""), 0);
    EXPECT_EQ(x_.KVZADC_SelectDevice(d, nullptr, hall_.c_str(), kDriver, kSupportedModels), 0);
    EXPECT_EQ(Text(d, "_KVZADC_CommunityName"), "");
    EXPECT_EQ(Version(d), 1) << "the community answered";
    EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
  });
}

// Every failure leaves no device open: mode 3 ends the selection with 1,
// mode 1 opens the device-finder wizard, which the user cancels (4). A port
// the library cannot resolve is a failure at once: no made-up address is
// asked instead.
TEST_F(AdcSelectionTest, APrinterThatCannotBeUsedLeavesNoDeviceOpen) {
  struct Case {
    const char* name;
    std::int16_t mode;
    const char* port;
    const char* model_prefix;
    const char* community;  // none: not set
    bool quick;             // ends without waiting for a printer
  } cases[] = {
      {"another model", 3, hall_.c_str(), "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", nullptr, false},
      {"a port the spooler does not know", 1, "IP_10.78.0.99", kSupportedModels, nullptr, true},
      {"an empty port name", 1, "", kSupportedModels, nullptr, true},
      {"no port in mode 3", 3, nullptr, kSupportedModels, nullptr, true},
      {"nobody at the port's address", 3, nobody_.c_str(), kSupportedModels, nullptr, false},
      {"a community the printer refuses", 1, hall_.c_str(), kSupportedModels, "notknown", false},
  };
  OnClient([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      void* d = Open(c.mode);
      if (c.community) {
        ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_CommunityName", c.community), 0);
      }
      pal::ui::Reset();
      pal::ui::SetIdleTime(30000);
      if (c.mode == 1) pal::ui::Queue(CancelTheWizard());
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(x_.KVZADC_SelectDevice(d, nullptr, c.port, kDriver, c.model_prefix), c.mode == 1 ? 4 : 1);
      EXPECT_EQ(pal::ui::PendingSteps(), 0u);
      const auto took = std::chrono::steady_clock::now() - start;
      if (c.quick) {
        // Asking a printer waits out the retrieval time-out Open gives (1 s).
        EXPECT_LT(took, std::chrono::seconds(1)) << "no printer was asked";
      }
      EXPECT_EQ(Text(d, "_KVZADC_HostName"), "code 7");
      EXPECT_EQ(Text(d, "_KVZADC_NetworkAddress"), "");
      EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
    }
  });
}

// A retrieval that outlasts the UI time-out is given up and kept: closing
// the device returns at once, and the module stays loaded until the kept
// worker has ended on the close thread.
TEST_F(AdcSelectionTest, ClosingWaitsForAKeptWorkerOnTheCloseThread) {
  OnClient([&] {
    void* d = Open(1);
    std::int32_t one = 1, three = 3;
    ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_UiTimeout", &one), 0);
    ASSERT_EQ(x_.KVZADC_SetAttribute(d, "_KVZADC_RetrTimeout", &three), 0);
    pal::ui::Queue(CancelTheWizard());
    EXPECT_EQ(x_.KVZADC_SelectDevice(d, nullptr, nobody_.c_str(), kDriver, kSupportedModels), 4);
    FreeLibrary(module_);
    module_ = nullptr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(x_.KVZADC_CloseDevice(d), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(three)) << "waited for an attempt";
    EXPECT_NE(GetModuleHandleW(u"autoconf.dll"), nullptr) << "the kept worker still runs";
    // Three attempts of three seconds each, the first begun before the close.
    for (int i = 0; i < 1500 && GetModuleHandleW(u"autoconf.dll"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(GetModuleHandleW(u"autoconf.dll"), nullptr);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  });
}

}  // namespace
