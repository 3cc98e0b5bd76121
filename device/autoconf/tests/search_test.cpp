// The device search of the device-finder wizard on the device tests' network
// (printers.h), with the module's code linked into the test and devquery.dll
// loaded from the driver folder: every usable transport and SNMP version is
// broadcast, and each printer is listed once per address with the version
// that found it first. The SNMPv3 printer answers the device query library's
// SNMPv3 search by the limited broadcast only; the IPv6 group and a subnet
// broadcast find the community-based printers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AdcDevice.h"
#include "AdcModule.h"
#include "installed.h"
#include "pal/modules.h"
#include "printers.h"

namespace {

constexpr const char* kDevquery = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\devquery.dll";
constexpr const char* kSupportedModels = "1.3.6.1.4.1.119.1.40.297.93.1.38.20";

using Rows = std::set<std::pair<std::string, std::int32_t>>;

class AdcSearchTest : public adctest::PrinterNetworkTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AdcModuleAttach(GetModuleHandleW(nullptr)));
    ASSERT_NO_FATAL_FAILURE(adctest::InstallLibraries());
    ASSERT_NO_FATAL_FAILURE(StartPrinters());
  }
  void TearDown() override {
    PrinterNetworkTest::TearDown();
    AdcModuleDetach();
  }

  // A device whose selection found nothing (the point where the wizard takes
  // over), so that it holds the driver's model prefix.
  static void Prepare(CAdcDevice& device, const char* model_prefix) {
    std::int16_t mode = 3;
    std::int32_t one = 1;
    ASSERT_EQ(device.SetAttribute("_KVZADC_Mode", &mode), 0);
    ASSERT_EQ(device.SetAttribute("_KVZADC_RetrTimeout", &one), 0);
    ASSERT_EQ(device.SetAttribute("_KVZADC_FindTimeout", &one), 0);
    ASSERT_EQ(device.SelectDevice(nullptr, "", "Orbel Lumeno 4200", model_prefix), 1);
  }

  // The rows, each of which must be there once.
  static Rows Listed(const CFoundList& list) {
    Rows rows;
    for (const CFoundList::Row& r : list.Rows())
      EXPECT_TRUE(rows.insert({r.text, r.item_data}).second) << "listed twice: " << r.text;
    return rows;
  }
};

TEST_F(AdcSearchTest, EachPrinterIsListedOncePerTransportWithTheVersionThatFoundIt) {
  struct Case {
    const char* name;
    const char* target;
    int transport;
    const char* model_prefix;
    const char* exclusion;  // none: not set
    std::int32_t code;
    Rows rows;
  } cases[] = {
      {"default target over IPv6 and IPv4", "255.255.255.255", ZPH_TRANSPORT_IPV4, kSupportedModels, nullptr, 0,
       {{"10.78.0.11\tlumeno-4200", 0}, {"10.78.0.12\tlumeno-4300", 0}, {"10.78.0.13\tv3printer", 2},
        {"fd78::11\tlumeno-4200", 0}, {"fd78::12\tlumeno-4300", 0}}},
      // The devquery of this package has no exclusion calls: the entry
      // changes nothing, as with any library that lacks them.
      {"typed broadcast address, one model, an exclusion", "10.78.0.255", ZPH_TRANSPORT_IPV4,
       "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", "10.78.0.12", 0, {{"10.78.0.12\tlumeno-4300", 0}}},
      {"IPX, which this computer lacks", "00000000:FFFFFFFFFFFF", ZPH_TRANSPORT_IPX, kSupportedModels, nullptr, -5,
       {}},
      {"a model nobody is", "255.255.255.255", ZPH_TRANSPORT_IPV4, "1.3.6.1.4.1.119.1.40.297.93.1.38.21", nullptr, -5,
       {}},
  };
  OnClient([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CAdcDevice device(adctest::kAddressLibrary, kDevquery);
      ASSERT_NO_FATAL_FAILURE(Prepare(device, c.model_prefix));
      if (c.exclusion) {
        ASSERT_EQ(device.SetAttribute("_KVZADC_ExcludeFilter", c.exclusion), 0);
      }
      CFoundList list;
      EXPECT_EQ(device.FindDevices(nullptr, c.target, c.transport, &list), c.code);
      EXPECT_EQ(Listed(list), c.rows);
      EXPECT_EQ(device.Context(), nullptr) << "the search has its own context";
    }
  });
}

// With both IP versions the default target shortens every broadcast to one
// second, and that stays for the device's later searches.
TEST_F(AdcSearchTest, IPv6BesideIPv4ShortensTheFindTimeOut) {
  OnClient([&] {
    CAdcDevice device(adctest::kAddressLibrary, kDevquery);
    ASSERT_NO_FATAL_FAILURE(Prepare(device, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8"));
    std::int32_t three = 3;
    ASSERT_EQ(device.SetAttribute("_KVZADC_FindTimeout", &three), 0);
    CFoundList list;
    EXPECT_EQ(device.FindDevices(nullptr, "10.78.0.255", ZPH_TRANSPORT_IPV4, &list), 0);
    EXPECT_EQ(device.FindTimeout(), 3000u) << "a typed IPv4 broadcast address does not search IPv6";
    EXPECT_EQ(device.FindDevices(nullptr, "255.255.255.255", ZPH_TRANSPORT_IPV4, &list), 0);
    EXPECT_EQ(device.FindTimeout(), 1000u);
    EXPECT_EQ(list.Rows().size(), 2u) << "the printer again over IPv4 keeps its row";
  });
}

TEST_F(AdcSearchTest, ACancelledSearchStopsAfterTheRunningBroadcast) {
  OnClient([&] {
    CAdcDevice device(adctest::kAddressLibrary, kDevquery);
    ASSERT_NO_FATAL_FAILURE(Prepare(device, kSupportedModels));
    CWorkerCancel worker(device.Settings());
    worker.Cancel();
    CFoundList list;
    EXPECT_EQ(device.FindDevices(&worker, "255.255.255.255", ZPH_TRANSPORT_IPV4, &list), -2);
    for (const CFoundList::Row& r : list.Rows()) {
      EXPECT_EQ(r.text.rfind("fd78::", 0), 0u) << "only the first pair ran: " << r.text;
      EXPECT_EQ(r.item_data, 0);
    }
  });
}

// A community the caller set goes with every search; one the library does
// not take ends the search before any broadcast.
TEST_F(AdcSearchTest, TheCallersCommunityGoesWithTheSearch) {
  OnClient([&] {
    struct Case {
      const char* community;
      std::int32_t code;
      size_t rows;
    } cases[] = {{"public", 0, 2}, {"notknown", -5, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.community);
      CAdcDevice device(adctest::kAddressLibrary, kDevquery);
      ASSERT_NO_FATAL_FAILURE(Prepare(device, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8"));
      ASSERT_EQ(device.SetAttribute("_KVZADC_CommunityName", c.community), 0);
      CFoundList list;
      EXPECT_EQ(device.FindDevices(nullptr, "255.255.255.255", ZPH_TRANSPORT_IPV4, &list), c.code);
      EXPECT_EQ(list.Rows().size(), c.rows);
    }
  });
}

}  // namespace
