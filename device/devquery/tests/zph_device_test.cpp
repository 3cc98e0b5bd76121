// Binding a query context to a printer and reading its options, through the
// deliverable loaded by name: the sample printers are simulated agents on the
// standard port inside a network namespace of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agents.h"
#include "deliverable.h"
#include "devquery/ZPH.h"
#include "interface/ZPHDefaultUSM.h"
#include "interface/ZPHOption.h"
#include "netns.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "sandbox.h"
#include "v3agent.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_secmod.h>

#include "PmcSnmpLibrary.h"

namespace {

// Looks the function up by its exported name and answers null when the module lacks it, so the
// caller must check before calling. The cast checks nothing: F has to be the exact pointer type,
// which the callers take from the declaration with decltype.
template <class F>
F Bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

// Like Bind, but a missing name is recorded as a test failure. It has to be EXPECT: ASSERT returns
// without a value, which does not compile in a function that answers F. A null can therefore still
// come back, and the caller has to stop on it.
template <class F>
F Need(HMODULE module, const char* name) {
  F f = Bind<F>(module, name);
  EXPECT_NE(f, nullptr) << name;
  return f;
}

// Value initialisation and the copies of one less than the field size keep each text terminated,
// as strncpy writes no NUL when the source fills the count. In the calls below protocols 1 and 1
// go with the MD5/DES user, 2 and 2 with the SHA/AES user.
ZPHSecurityInfo Security(const char* user, int auth, int priv, const char* auth_pass, const char* priv_pass) {
  ZPHSecurityInfo info{};
  std::strncpy(info.userName, user, sizeof info.userName - 1);
  info.securityLevel = 2;
  info.authProtocol = auth;
  info.privProtocol = priv;
  std::strncpy(info.authPassPhrase, auth_pass, sizeof info.authPassPhrase - 1);
  std::strncpy(info.privPassPhrase, priv_pass, sizeof info.privPassPhrase - 1);
  return info;
}

// The information table, job, character-set and cancelling functions, for
// tests that bind them by their own names.
#define ZPH_TABLE_FUNCTIONS(X)                                                                               \
  X(ZPHGetNumberOfStorageInfo) X(ZPHGetStorageInfo) X(ZPHGetNumberOfDeviceInfo) X(ZPHGetDeviceInfo)          \
  X(ZPHGetNumberOfInputTrayInfo) X(ZPHGetInputTrayInfo) X(ZPHGetNumberOfInputTrayInfoEx)                     \
  X(ZPHGetInputTrayInfoEx) X(ZPHGetNumberOfOutputTrayInfo) X(ZPHGetOutputTrayInfo) X(ZPHGetNumberOfTonerInfo) \
  X(ZPHGetTonerInfo) X(ZPHGetNumberOfAlertInfo) X(ZPHGetAlertInfo) X(ZPHGetNumberOfJobInfo) X(ZPHGetJobInfo)  \
  X(ZPHGetPrinterInfo) X(ZPHCancelJob) X(ZPHGetCharSet)
// Declares a local variable with the name of the library function, so that the test body calls the
// loaded module's function in the usual spelling. The `::` is needed: inside its own initialiser
// the plain name already means the new variable. maybe_unused covers tests that call just some of
// them.
#define ZPH_NEED(name) [[maybe_unused]] auto name = Need<decltype(&::name)>(module_, #name);
// Need does not stop the test, so the check at the end does, before a null pointer can be called.
// HasFailure also counts earlier failures of the same test, so this belongs at the start of a
// test.
#define ZPH_BIND_TABLE_FUNCTIONS()   \
  ZPH_TABLE_FUNCTIONS(ZPH_NEED)      \
  ASSERT_FALSE(HasFailure())

// Loads the deliverable for each test and binds the basic calls by name; the test itself picks a
// printer through one of the Start functions. The bound pointers are valid just as long as module_
// stays loaded, so a test that unloads it has to bind anew.
class ZphDeviceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dqtest::LoadDeliverable(&module_));
    Init = Bind<decltype(&ZPHInit)>(module_, "ZPHInit");
    UnInit = Bind<decltype(&ZPHUnInit)>(module_, "ZPHUnInit");
    InitDevice = Bind<decltype(&ZPHInitDevice)>(module_, "ZPHInitDevice");
    IsSupportedOID = Bind<decltype(&ZPHIsSupportedOID)>(module_, "ZPHIsSupportedOID");
    RefreshOptions = Bind<decltype(&ZPHRefreshOptions)>(module_, "ZPHRefreshOptions");
    GetBoolean = Bind<decltype(&ZPHGetOptionValueBoolean)>(module_, "ZPHGetOptionValueBoolean");
    GetInteger = Bind<decltype(&ZPHGetOptionValueInteger)>(module_, "ZPHGetOptionValueInteger");
    GetUInteger = Bind<decltype(&ZPHGetOptionValueUInteger)>(module_, "ZPHGetOptionValueUInteger");
    GetString = Bind<decltype(&ZPHGetOptionValueString)>(module_, "ZPHGetOptionValueString");
    ASSERT_TRUE(Init && UnInit && InitDevice && IsSupportedOID && RefreshOptions && GetBoolean && GetInteger &&
                GetUInteger && GetString);
  }
  // The agents run inside the namespace, so they are stopped before it is removed. The module goes
  // last, and is skipped when loading failed or when a test has set module_ to null after
  // unloading it.
  void TearDown() override {
    agent_.reset();
    v3_agent_.reset();
    ns_.reset();
    if (module_) FreeLibrary(module_);
  }

  // A network namespace of the test's own, tagged `tag`, with the sample
  // printer `model` answering in it.
  void StartPrinter(const char* tag, const char* model) {
    // The agent needs the namespace's name, so the namespace is made first. The Start functions
    // use ASSERT and return early on failure; a test has to call them inside
    // ASSERT_NO_FATAL_FAILURE, or it would go on without a printer.
    ns_.emplace(std::vector<std::string>{tag}, "");
    ASSERT_TRUE(ns_->made()) << "network namespaces cannot be made here";
    std::string error;
    agent_ = dqtest::Agent::StartPrinterIn(ns_->name(0), model, &error);
    ASSERT_TRUE(agent_) << error;
  }
  // The same with a printer of the test's own: the sample `model` with the
  // record of each OID in `edits` replaced by the record given (none: the
  // record goes). The records keep the sample's order, which the
  // simulator's search needs.
  void StartVariant(const char* tag, const char* model,
                    const std::vector<std::pair<std::string, std::string>>& edits) {
    std::ifstream in(std::filesystem::path(dqtest::AgentsDir()) / (std::string(model) + ".snmprec"));
    ASSERT_TRUE(in) << model;
    const std::filesystem::path variant = root() / (std::string(tag) + "-variant");
    std::ofstream out(variant.string() + ".snmprec");
    for (std::string line; std::getline(in, line);) {
      // The `|` after the OID makes the match exact: an edit of ...2.1 must not hit the record of
      // ...2.10. The first matching edit wins. Its text is written as it stands, so one
      // replacement may hold several records separated by line breaks.
      auto edit = std::find_if(edits.begin(), edits.end(),
                               [&](const auto& e) { return line.rfind(e.first + "|", 0) == 0; });
      if (edit == edits.end())
        out << line << "\n";
      else if (!edit->second.empty())
        out << edit->second << "\n";
    }
    // Closing flushes the file, so the check below sees a failed write and the agent finds the
    // complete records when it starts.
    out.close();
    ASSERT_TRUE(out) << variant;
    ns_.emplace(std::vector<std::string>{tag}, "");
    ASSERT_TRUE(ns_->made()) << "network namespaces cannot be made here";
    std::string error;
    // An absolute path names the data file in place of a sample's.
    agent_ = dqtest::Agent::StartPrinterIn(ns_->name(0), variant.string(), &error);
    ASSERT_TRUE(agent_) << error;
  }
  // The same with the SNMPv3 agent answering.
  void StartV3Agent(const char* tag, const std::string& extra_config = "") {
    ns_.emplace(std::vector<std::string>{tag}, "");
    ASSERT_TRUE(ns_->made()) << "network namespaces cannot be made here";
    std::string error;
    // The agent object is in v3_agent_ before Start is called, so if snmpd was launched but did
    // not answer, TearDown still ends the process. Given a namespace name, Start uses port 161,
    // the standard port, which suits InitDevice: it is given an address and no port.
    ASSERT_TRUE(v3_agent_.emplace().Start(root() / "snmpd", &error, ns_->name(0), extra_config)) << error;
  }

  struct IntOption {
    const char* name;
    std::uint16_t index;
    std::int32_t status, value;
  };
  // Each integer option answers its status, and on success its value; a
  // failed one leaves the caller's value as it was.
  void ExpectIntegers(void* ctx, std::initializer_list<IntOption> options) {
    for (const IntOption& c : options) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
      std::int32_t value = -12345;
      EXPECT_EQ(GetInteger(ctx, c.name, c.index, &value), c.status);
      EXPECT_EQ(value, c.status == ZPH_OK ? c.value : -12345);
    }
  }

  std::optional<dqtest::NetNamespaces> ns_;
  std::unique_ptr<dqtest::Agent> agent_;
  std::optional<dqtest::V3Agent> v3_agent_;
  HMODULE module_ = nullptr;
  decltype(&ZPHInit) Init = nullptr;
  decltype(&ZPHUnInit) UnInit = nullptr;
  decltype(&ZPHInitDevice) InitDevice = nullptr;
  decltype(&ZPHIsSupportedOID) IsSupportedOID = nullptr;
  decltype(&ZPHRefreshOptions) RefreshOptions = nullptr;
  decltype(&ZPHGetOptionValueBoolean) GetBoolean = nullptr;
  decltype(&ZPHGetOptionValueInteger) GetInteger = nullptr;
  decltype(&ZPHGetOptionValueUInteger) GetUInteger = nullptr;
  decltype(&ZPHGetOptionValueString) GetString = nullptr;
};

// Follows one context through its whole life: create, bind, read before and after the refresh,
// release. Binding alone brings in no option values; RefreshOptions fills them, and the getters
// answer what it left.
TEST_F(ZphDeviceTest, TheSampleModelIsBoundAndItsOptionsRead) {
  ASSERT_NO_FATAL_FAILURE(StartPrinter("p", "lumeno-4200"));

  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    // A shorter OID that leads to the bound printer's own, ...20.5, counts as supported, while
    // ...20.8, another model's, does not. The answer is 1 or 0, not a status.
    EXPECT_EQ(IsSupportedOID(ctx, "1.3.6.1.4.1.119.1.40"), 1);
    EXPECT_EQ(IsSupportedOID(ctx, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8"), 0);
    EXPECT_EQ(IsSupportedOID(ctx, ""), 1);

    // Before the first refresh the options read as cleared.
    std::int32_t number = -1;
    EXPECT_EQ(GetInteger(ctx, "NumberOfInputTray", 0, &number), ZPH_OK);
    EXPECT_EQ(number, 0);
    // With no trays read yet even position 0 is out of range, although the count of 0 is itself a
    // valid answer.
    EXPECT_EQ(GetInteger(ctx, "InputTrayType", 0, &number), ZPH_E_RANGE);

    ASSERT_EQ(RefreshOptions(ctx), ZPH_OK);
    // Positions count from 0, so position 2 is the tray with index 3, and position 3 is past the
    // last of three trays. The size in MB is the KB value over 1024: 524288 gives 512. The version
    // numbers are the parts of "v2.5.1" in the text checked further down. Names match by exact
    // case, so the lower-case spelling is unsupported.
    ExpectIntegers(ctx, {
        {"MemorySizeInKByte", 0, ZPH_OK, 524288},
        {"MemorySizeInMByte", 0, ZPH_OK, 512},
        {"NumberOfInputTray", 0, ZPH_OK, 3},
        {"InputTrayIndex", 2, ZPH_OK, 3},
        {"InputTrayType", 0, ZPH_OK, 5},
        {"InputTrayType", 3, ZPH_E_RANGE, 0},
        {"InputTrayMediaSize", 1, ZPH_OK, 25},  // A4, fed short edge first
        {"InputTrayMediaDirection", 1, ZPH_OK, 2},
        {"InputTrayMaxCapacityInSheets", 1, ZPH_OK, 250},
        {"InputTrayCurrentLevelInPercent", 1, ZPH_OK, 50},
        {"PrinterRomVersionMajor", 0, ZPH_OK, 2},
        {"PrinterRomVersionMinor", 0, ZPH_OK, 5},
        {"PrinterRomVersionRevision", 0, ZPH_OK, 1},
        {"MinPasswordLength", 0, ZPH_OK, 8},
        {"UserPromptSetting", 0, ZPH_OK, 1},
        {"memorysizeinkbyte", 0, ZPH_E_UNSUPPORTED, 0},
    });
    struct BoolCase {
      const char* name;
      std::int16_t value;
    } bools[] = {
        {"Scanner", 1},    {"Copier", 1},       {"HardDisk", 1},     {"RamDisk", 1},    {"DuplexModule", 1},
        {"InTrayMSI", 1},  {"InTrayEx1", 1},    {"InTrayEx2", 0},    {"OutTraySide", 0}, {"OutTrayHCCT", 0},
    };
    for (const BoolCase& c : bools) {
      SCOPED_TRACE(c.name);
      // Neither 0 nor 1, so a 0 in the table proves that the getter wrote it. The position 9
      // passed below has no effect, as these options have a single value.
      std::int16_t value = 7;
      EXPECT_EQ(GetBoolean(ctx, c.name, 9, &value), ZPH_OK);
      EXPECT_EQ(value, c.value);
    }
    struct TextCase {
      const char* name;
      std::uint16_t index;
      const char* value;
    } texts[] = {
        {"SysName", 0, "lumeno-4200"},
        {"PrinterRomVersion", 0, "Printer Controller v2.5.1 - Processor"},
        {"NetWareSAPUnitName", 0, "LUMENO4200_SAP"},
        {"InputTrayName", 1, "Tray 1"},
    };
    for (const TextCase& c : texts) {
      SCOPED_TRACE(c.name);
      char buffer[256] = "untouched";
      EXPECT_EQ(GetString(ctx, c.name, c.index, buffer), ZPH_OK);
      EXPECT_STREQ(buffer, c.value);
    }
    std::uint32_t unsigned_value = 0;
    EXPECT_EQ(GetUInteger(ctx, "SysName", 0, &unsigned_value), ZPH_E_UNSUPPORTED);
    UnInit(ctx);
  });
}

// A printer answers an object it lacks with an error (SNMPv1) or an
// exception (SNMPv3): the refresh still succeeds, and the options of the
// missing objects keep their cleared values.
TEST_F(ZphDeviceTest, APrinterWithoutTheOptionalObjectsRefreshesWithClearedOptions) {
  auto InitDeviceEx = Bind<decltype(&ZPHInitDeviceEx)>(module_, "ZPHInitDeviceEx");
  ASSERT_TRUE(InitDeviceEx);
  ASSERT_NO_FATAL_FAILURE(StartPrinter("b", "lumeno-4300b"));
  // A second namespace is needed because both agents answer on the standard port of 127.0.0.1. It
  // is declared before snmpd, so the agent is destroyed, and its process ended, before the
  // namespace goes.
  dqtest::NetNamespaces snmpd_ns({"d"}, "");
  ASSERT_TRUE(snmpd_ns.made()) << "network namespaces cannot be made here";
  // snmpd has the host's memory size and devices, and neither the Printer
  // MIB nor the enterprise objects.
  dqtest::V3Agent snmpd;
  std::string error;
  ASSERT_TRUE(snmpd.Start(root() / "snmpd", &error, snmpd_ns.name(0), "rocommunity public 127.0.0.1\n")) << error;

  struct Case {
    const char* name;
    const dqtest::NetNamespaces* where;
    int version;
    ZPHSecurityInfo security;
    const char* sys_name;
    bool memory;  // whether the agent has hrMemorySize
  } cases[] = {
      {"the basic edition (SNMPv1 errors)", &*ns_, ZPH_SNMP_V1, {}, "lumeno-4300b", false},
      {"snmpd over SNMPv1 (errors)", &snmpd_ns, ZPH_SNMP_V1, {}, "v3printer", true},
      {"snmpd over SNMPv3 (exceptions)", &snmpd_ns, ZPH_SNMP_V3,
       Security("shaaes", 2, 2, "shaauthpass", "shaprivpass"), "v3printer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.where->Run(0, [&] {
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      ASSERT_EQ(InitDeviceEx(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, c.version, c.security, 1000, 1), ZPH_OK);
      EXPECT_EQ(RefreshOptions(ctx), ZPH_OK);
      struct IntCase {
        const char* name;
        std::int32_t value;
      } ints[] = {
          {"NumberOfInputTray", 0},         {"PrinterRomVersionMajor", 0}, {"PrinterRomVersionMinor", 0},
          {"PrinterRomVersionRevision", 0}, {"MinPasswordLength", 0},      {"UserPromptSetting", 0},
      };
      for (const IntCase& i : ints) {
        SCOPED_TRACE(i.name);
        std::int32_t value = -12345;
        EXPECT_EQ(GetInteger(ctx, i.name, 0, &value), ZPH_OK);
        EXPECT_EQ(value, i.value);
      }
      // A missing memory size reads as -1 KB, which is 0 MB.
      std::int32_t kilobytes = 0, megabytes = -1;
      // The starting values differ from the -1 and 0 expected of a printer without the object. The
      // 0 MB fits integer division, which cuts -1 / 1024 towards zero. The size snmpd gives is
      // that of the host and varies, so it is just checked to be above 0.
      EXPECT_EQ(GetInteger(ctx, "MemorySizeInKByte", 0, &kilobytes), ZPH_OK);
      EXPECT_EQ(GetInteger(ctx, "MemorySizeInMByte", 0, &megabytes), ZPH_OK);
      if (c.memory) {
        EXPECT_GT(kilobytes, 0);
      } else {
        EXPECT_EQ(kilobytes, -1);
        EXPECT_EQ(megabytes, 0);
      }
      for (const char* name : {"Scanner", "Copier", "HardDisk", "RamDisk", "DuplexModule", "InTrayMSI", "InTrayEx1",
                               "InTrayEx2", "OutTraySide", "OutTrayHCCT"}) {
        SCOPED_TRACE(name);
        std::int16_t value = 7;
        EXPECT_EQ(GetBoolean(ctx, name, 0, &value), ZPH_OK);
        EXPECT_EQ(value, 0);
      }
      struct TextCase {
        const char* name;
        const char* value;
      } texts[] = {{"SysName", c.sys_name}, {"PrinterRomVersion", ""}, {"NetWareSAPUnitName", ""}};
      for (const TextCase& t : texts) {
        SCOPED_TRACE(t.name);
        char buffer[256] = "untouched";
        EXPECT_EQ(GetString(ctx, t.name, 0, buffer), ZPH_OK);
        EXPECT_STREQ(buffer, t.value);
      }
      UnInit(ctx);
    });
  }
}

// Every information table of the basic edition, whose agent has none of
// them: no rows and no failure, except where an empty table is one.
TEST_F(ZphDeviceTest, APrinterWithoutTheTablesHasNoRows) {
  ZPH_BIND_TABLE_FUNCTIONS();
  ASSERT_NO_FATAL_FAILURE(StartPrinter("e", "lumeno-4300b"));

  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    EXPECT_EQ(IsSupportedOID(ctx, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8"), 1);
    // The job count takes a kind as well, so std::function and small lambdas bring all the
    // counting calls to one shape. They capture ctx and the locals of ZPH_BIND_TABLE_FUNCTIONS by
    // reference, and so must not outlive this block.
    struct Count {
      const char* table;
      std::function<std::int32_t(std::int32_t*)> count;
      std::int32_t status;
    } counts[] = {
        {"storage", [&](std::int32_t* n) { return ZPHGetNumberOfStorageInfo(ctx, n); }, ZPH_OK},
        {"device", [&](std::int32_t* n) { return ZPHGetNumberOfDeviceInfo(ctx, n); }, ZPH_OK},
        {"input trays", [&](std::int32_t* n) { return ZPHGetNumberOfInputTrayInfo(ctx, n); }, ZPH_OK},
        {"extended input trays", [&](std::int32_t* n) { return ZPHGetNumberOfInputTrayInfoEx(ctx, n); },
         ZPH_E_NOTRAYROW},
        {"output trays", [&](std::int32_t* n) { return ZPHGetNumberOfOutputTrayInfo(ctx, n); }, ZPH_OK},
        {"toner", [&](std::int32_t* n) { return ZPHGetNumberOfTonerInfo(ctx, n); }, ZPH_OK},
        {"alerts", [&](std::int32_t* n) { return ZPHGetNumberOfAlertInfo(ctx, n); }, ZPH_OK},
        {"all jobs", [&](std::int32_t* n) { return ZPHGetNumberOfJobInfo(ctx, 0, n); }, ZPH_OK},
        {"jobs of kind 1", [&](std::int32_t* n) { return ZPHGetNumberOfJobInfo(ctx, 1, n); }, ZPH_OK},
        {"jobs of kind 2", [&](std::int32_t* n) { return ZPHGetNumberOfJobInfo(ctx, 2, n); }, ZPH_OK},
    };
    for (const Count& c : counts) {
      SCOPED_TRACE(c.table);
      // A successful count writes 0 over the -1; a failing one leaves the caller's number alone.
      // Of these tables just the extended input trays make an empty table an error,
      // ZPH_E_NOTRAYROW.
      std::int32_t rows = -1;
      EXPECT_EQ(c.count(&rows), c.status);
      EXPECT_EQ(rows, c.status == ZPH_OK ? 0 : -1);
    }
    ZPHStorageInfo storage{};
    EXPECT_EQ(ZPHGetStorageInfo(ctx, 0, &storage), ZPH_E_RANGE);
    ZPHJobInfo job{};
    EXPECT_EQ(ZPHGetJobInfo(ctx, 0, &job), ZPH_E_RANGE);

    ZPHPrinterInfo printer;
    // Filling the struct with 0xA5 shows that the call itself clears the checked fields when the
    // printer has nothing to say; a zeroed struct would pass without a single write.
    std::memset(&printer, 0xA5, sizeof printer);
    ASSERT_EQ(ZPHGetPrinterInfo(ctx, &printer), ZPH_OK);
    EXPECT_EQ(printer.status, 0);
    for (std::uint8_t octet : printer.detectedErrorState) EXPECT_EQ(octet, 0);
    for (std::uint32_t kind : {0u, 1u}) {
      SCOPED_TRACE(kind);
      std::int32_t char_set = -1;
      EXPECT_EQ(ZPHGetCharSet(ctx, kind, &char_set), ZPH_OK);
      EXPECT_EQ(char_set, 0);
    }
    UnInit(ctx);
  });
}

TEST_F(ZphDeviceTest, AnUnsupportedModelLeavesNoEarlierPrinterAnswering) {
  dqtest::NetNamespaces ns({"a", "b"}, "");
  ASSERT_TRUE(ns.made()) << "network namespaces cannot be made here";
  std::string error;
  auto supported = dqtest::Agent::StartPrinterIn(ns.name(0), "lumeno-4100", &error);
  ASSERT_TRUE(supported) << error;
  auto unsupported = dqtest::Agent::StartPrinterIn(ns.name(1), "unsupported", &error);
  ASSERT_TRUE(unsupported) << error;

  void* ctx = nullptr;
  ASSERT_EQ(Init(&ctx), ZPH_OK);
  ns.Run(0, [&] { ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK); });
  EXPECT_EQ(IsSupportedOID(ctx, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.2"), 1);
  ns.Run(1, [&] { EXPECT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_E_ARG); });
  // The failed binding forgot the earlier printer.
  EXPECT_EQ(IsSupportedOID(ctx, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.2"), 0);
  EXPECT_EQ(RefreshOptions(ctx), ZPH_E_NODEVICE);
  std::int32_t number = -1;
  EXPECT_EQ(GetInteger(ctx, "NumberOfInputTray", 0, &number), ZPH_E_NODEVICE);
  UnInit(ctx);
}

// A search fills a result list in the context, Next hands it out one printer at a time, and Reset
// goes back to its start. A filter is matched as the leading part of the printer's sysObjectID:
// ...38.20 lets ...38.20.8 through, ...38.20.2 does not.
TEST_F(ZphDeviceTest, ASearchListsSupportedPrintersThatPassTheFilters) {
  auto Find = Bind<decltype(&ZPHFindDeviceSNMP)>(module_, "ZPHFindDeviceSNMP");
  auto Next = Bind<decltype(&ZPHGetDeviceNext)>(module_, "ZPHGetDeviceNext");
  auto Reset = Bind<decltype(&ZPHFindResetPosition)>(module_, "ZPHFindResetPosition");
  auto AddFilter = Bind<decltype(&ZPHFindAddFilter)>(module_, "ZPHFindAddFilter");
  auto ClearFilter = Bind<decltype(&ZPHFindClearFilter)>(module_, "ZPHFindClearFilter");
  ASSERT_TRUE(Find && Next && Reset && AddFilter && ClearFilter);
  ASSERT_NO_FATAL_FAILURE(StartPrinter("s", "lumeno-4300"));

  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    struct Case {
      const char* filter;  // none: no filter
      std::int32_t found;
    } cases[] = {
        {nullptr, 1},
        {"1.3.6.1.4.1.119.1.40.297.93.1.38.20", 1},
        {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.2", 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.filter ? c.filter : "no filter");
      // Filters belong to the context and not to a single search, so each case starts by dropping
      // those of the case before.
      ClearFilter(ctx);
      if (c.filter) {
        ASSERT_EQ(AddFilter(ctx, c.filter), ZPH_OK);
      }
      std::int32_t count = -1;
      ASSERT_EQ(Find(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 500, 0, &count), ZPH_OK);
      EXPECT_EQ(count, c.found);
    }
    ClearFilter(ctx);
    std::int32_t count = -1;
    ASSERT_EQ(Find(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 500, 0, &count), ZPH_OK);
    ASSERT_EQ(count, 1);
    // The second round reads the same printer again after Reset, without a new search. Next
    // answers 1 with a printer and 0 at the end, not a ZPH status. The preset "x" proves that the
    // reserved text is written empty.
    for (int round = 0; round < 2; ++round) {
      char address[48] = {}, model[256] = {}, reserved[256] = "x", oid[256] = {};
      ASSERT_EQ(Next(ctx, address, model, reserved, oid), 1);
      EXPECT_STREQ(address, "127.0.0.1");
      EXPECT_STREQ(model, "Lumeno 4300");
      EXPECT_STREQ(reserved, "");
      EXPECT_STREQ(oid, "1.3.6.1.4.1.119.1.40.297.93.1.38.20.8");
      EXPECT_EQ(Next(ctx, address, model, reserved, oid), 0);
      Reset(ctx);
    }
    // A target of another protocol than the transport's.
    EXPECT_EQ(Find(ctx, nullptr, ZPH_TRANSPORT_IPX, 100, 0, &count), ZPH_E_ARG);
    EXPECT_EQ(Find(ctx, "::1", ZPH_TRANSPORT_IPV4, 100, 0, &count), ZPH_E_ARG);
    UnInit(ctx);
  });
}

// For each table the number call comes first and makes the rows available; the row call then
// copies one out by its position from 0. The printer information and the character sets are asked
// for directly. Cancelling comes last and is checked on the agent itself.
TEST_F(ZphDeviceTest, InformationTablesJobsAndCancelling) {
  ZPH_BIND_TABLE_FUNCTIONS();
  ASSERT_NO_FATAL_FAILURE(StartPrinter("t", "lumeno-4200"));

  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    // A row call before its number call has no rows to give.
    ZPHTonerInfo toner{};
    EXPECT_EQ(ZPHGetTonerInfo(ctx, 0, &toner), ZPH_E_RANGE);

    struct Count {
      const char* table;
      std::int32_t (*count)(void*, std::int32_t*);
      std::int32_t rows;
    } counts[] = {
        {"storage", ZPHGetNumberOfStorageInfo, 3}, {"device", ZPHGetNumberOfDeviceInfo, 7},
        {"input trays", ZPHGetNumberOfInputTrayInfo, 3}, {"extended input trays", ZPHGetNumberOfInputTrayInfoEx, 3},
        {"output trays", ZPHGetNumberOfOutputTrayInfo, 2}, {"toner", ZPHGetNumberOfTonerInfo, 1},
        {"alerts", ZPHGetNumberOfAlertInfo, 2},
    };
    for (const Count& c : counts) {
      SCOPED_TRACE(c.table);
      std::int32_t rows = -1;
      EXPECT_EQ(c.count(ctx, &rows), ZPH_OK);
      EXPECT_EQ(rows, c.rows);
    }
    ZPHStorageInfo storage{};
    ASSERT_EQ(ZPHGetStorageInfo(ctx, 1, &storage), ZPH_OK);
    EXPECT_EQ(storage.type, 4);
    EXPECT_EQ(storage.allocationUnit, 4096);
    EXPECT_STREQ(storage.description, "Hard disk");
    EXPECT_EQ(ZPHGetStorageInfo(ctx, 3, &storage), ZPH_E_RANGE);
    ZPHDeviceInfo device{};
    ASSERT_EQ(ZPHGetDeviceInfo(ctx, 0, &device), ZPH_OK);
    EXPECT_STREQ(device.description, "Orbel Lumeno 4200");
    ZPHInputTrayInfo plain_tray{};
    ASSERT_EQ(ZPHGetInputTrayInfo(ctx, 0, &plain_tray), ZPH_OK);
    EXPECT_STREQ(plain_tray.name, "Bypass Tray");
    ZPHOutputTrayInfo output{};
    ASSERT_EQ(ZPHGetOutputTrayInfo(ctx, 1, &output), ZPH_OK);
    EXPECT_STREQ(output.name, "Side Tray");
    ZPHInputTrayInfoEx tray{};
    ASSERT_EQ(ZPHGetInputTrayInfoEx(ctx, 1, &tray), ZPH_OK);
    EXPECT_STREQ(tray.tray.name, "Tray 1");
    EXPECT_EQ(tray.extended, 2);
    // The private column has two rows: the third tray has none.
    ASSERT_EQ(ZPHGetInputTrayInfoEx(ctx, 2, &tray), ZPH_OK);
    // The struct still held the 2 of the tray read before, so -1 shows that the call resets the
    // field for a tray without a private row.
    EXPECT_EQ(tray.extended, -1);
    ASSERT_EQ(ZPHGetTonerInfo(ctx, 0, &toner), ZPH_OK);
    ZPHAlertInfo alert{};
    ASSERT_EQ(ZPHGetAlertInfo(ctx, 1, &alert), ZPH_OK);
    EXPECT_STREQ(alert.description, "Toner is low");
    ZPHPrinterInfo printer{};
    ASSERT_EQ(ZPHGetPrinterInfo(ctx, &printer), ZPH_OK);
    EXPECT_EQ(printer.status, 3);
    EXPECT_EQ(printer.detectedErrorState[0], 0x80);
    EXPECT_EQ(printer.detectedErrorState[1], 0x00);

    std::int32_t char_set = 0;
    EXPECT_EQ(ZPHGetCharSet(ctx, 0, &char_set), ZPH_OK);
    EXPECT_EQ(char_set, 106);
    EXPECT_EQ(ZPHGetCharSet(ctx, 2, &char_set), ZPH_E_ARG);

    // Kind 0 counts the jobs of kinds 1 and 2 together: 1 + 1 = 2.
    struct Kind {
      std::uint32_t kind;
      std::int32_t rows;
    } kinds[] = {{0, 2}, {1, 1}, {2, 1}};
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.kind);
      std::int32_t rows = -1;
      EXPECT_EQ(ZPHGetNumberOfJobInfo(ctx, k.kind, &rows), ZPH_OK);
      EXPECT_EQ(rows, k.rows);
    }
    std::int32_t rows = -1;
    EXPECT_EQ(ZPHGetNumberOfJobInfo(ctx, 3, &rows), ZPH_E_ARG);
    // The row call takes no kind and relies on the count made before it. The loop above ended on
    // kind 2, so kind 1 is counted again before row 0 is taken; the type 1 of the row confirms the
    // choice.
    ASSERT_EQ(ZPHGetNumberOfJobInfo(ctx, 1, &rows), ZPH_OK);
    ZPHJobInfo job{};
    ASSERT_EQ(ZPHGetJobInfo(ctx, 0, &job), ZPH_OK);
    EXPECT_EQ(job.type, 1);
    EXPECT_EQ(job.kindNumber, 3);
    EXPECT_STREQ(job.text6_5, "Printing");
    EXPECT_STREQ(job.text6_6, "Print job");
    EXPECT_STREQ(job.text10_7, "No error");
    EXPECT_STREQ(job.jobId, "abc");
    EXPECT_STREQ(job.text6_3, "report.pdf");
    const std::uint16_t date[6] = {2021, 3, 15, 0, 5, 9};
    EXPECT_EQ(std::memcmp(job.date10_10.fields, date, sizeof date), 0);

    ASSERT_EQ(ZPHCancelJob(ctx, job.jobId), ZPH_OK);
    UnInit(ctx);
  });
  // The agent saw the SET.
  std::string seen =
      dqtest::RunCommand("ip netns exec " + ns_->name(0) +
                         " snmpget -v1 -c private -Oqv 127.0.0.1 1.3.6.1.4.1.253.8.76.3.2.1.1.101.3.97.98.99");
  EXPECT_EQ(seen.substr(0, 4), "1414");
}

// The private tray column belongs to the trays by position in the walk: a
// printer that numbers its rows by tray alone still gives each tray its
// value, and the trays beyond the column's rows keep -1.
TEST_F(ZphDeviceTest, TheExtendedTrayColumnGoesToTheTraysInWalkOrder) {
  ZPH_BIND_TABLE_FUNCTIONS();
  const std::string column = "1.3.6.1.4.1.297.2.9999.43.8.2.1.2";
  // The edits drop one level from each index, .1.1 becoming .1 and .1.2 becoming .2, and set the
  // values 7 and 9. Each record is replaced in its own place, so the order of the file is kept.
  ASSERT_NO_FATAL_FAILURE(StartVariant("x", "lumeno-4200",
                                       {{column + ".1.1", column + ".1|2|7"}, {column + ".1.2", column + ".2|2|9"}}));
  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    std::int32_t rows = -1;
    ASSERT_EQ(ZPHGetNumberOfInputTrayInfoEx(ctx, &rows), ZPH_OK);
    ASSERT_EQ(rows, 3);
    // Two rows for three trays: the first two in walk order get 7 and 9, the third -1. Matching by
    // index would find no partner, since a tray's index has two parts and the changed column's
    // just one.
    const std::int32_t extended[] = {7, 9, -1};
    for (std::uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      ZPHInputTrayInfoEx tray;
      std::memset(&tray, 0xA5, sizeof tray);
      ASSERT_EQ(ZPHGetInputTrayInfoEx(ctx, i, &tray), ZPH_OK);
      EXPECT_EQ(tray.extended, extended[i]);
      for (std::uint8_t b : tray.reserved) EXPECT_EQ(b, 0);
    }
    UnInit(ctx);
  });
}

// A controller description that does not follow the ROM version pattern
// ends the refresh after the device table: the devices are read, the trays
// are not.
TEST_F(ZphDeviceTest, ARomVersionOutOfPatternEndsTheRefreshAfterTheDevices) {
  ASSERT_NO_FATAL_FAILURE(StartVariant(
      "r", "lumeno-4200", {{"1.3.6.1.2.1.25.3.2.1.3.10", "1.3.6.1.2.1.25.3.2.1.3.10|4|Printer Controller v2.5"}}));
  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    // The refresh fails, yet what it had read by then stays: the raw version text and the devices
    // behind "Scanner".
    EXPECT_EQ(RefreshOptions(ctx), -1);
    char text[256] = {};
    ASSERT_EQ(GetString(ctx, "PrinterRomVersion", 0, text), ZPH_OK);
    EXPECT_STREQ(text, "Printer Controller v2.5");
    std::int16_t scanner = 0;
    ASSERT_EQ(GetBoolean(ctx, "Scanner", 0, &scanner), ZPH_OK);
    EXPECT_EQ(scanner, 1);
    // The major number is not taken from a partial match, though the text has a 2. The memory size
    // is still the cleared 0 and not the -1 that a printer without the object gives, which shows
    // that the refresh ended before storing it.
    ExpectIntegers(ctx, {
        {"PrinterRomVersionMajor", 0, ZPH_OK, 0},
        {"NumberOfInputTray", 0, ZPH_OK, 0},
        {"MemorySizeInKByte", 0, ZPH_OK, 0},
    });
    UnInit(ctx);
  });
}

// A printer that answers only the community the caller set: every read of
// the bound printer sends it, the look-ups of character sets and message
// texts as well.
TEST_F(ZphDeviceTest, EveryReadOfTheBoundPrinterSendsTheGetOptionCommunity) {
  ZPH_BIND_TABLE_FUNCTIONS();
  auto Command = Need<decltype(&ZPHCommandString)>(module_, "ZPHCommandString");
  ASSERT_TRUE(Command);
  ns_.emplace(std::vector<std::string>{"g"}, "");
  ASSERT_TRUE(ns_->made()) << "network namespaces cannot be made here";
  std::string error;
  // The last argument makes the agent answer "readers" alone, so a read sent with another
  // community gets no answer and shows up as a failure or a missing value.
  agent_ = dqtest::Agent::StartPrinterIn(ns_->name(0), "lumeno-4200", &error, false, 0, {"readers"});
  ASSERT_TRUE(agent_) << error;
  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(Command(ctx, "CmdSetCommunityGetOption", "readers"), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 500, 0), ZPH_OK);
    EXPECT_EQ(RefreshOptions(ctx), ZPH_OK);
    std::int32_t length = -1;
    EXPECT_EQ(GetInteger(ctx, "MinPasswordLength", 0, &length), ZPH_OK);
    EXPECT_EQ(length, 8);
    struct Count {
      const char* table;
      std::function<std::int32_t(std::int32_t*)> count;
      std::int32_t rows;
    } counts[] = {
        {"extended input trays", [&](std::int32_t* n) { return ZPHGetNumberOfInputTrayInfoEx(ctx, n); }, 3},
        {"toner", [&](std::int32_t* n) { return ZPHGetNumberOfTonerInfo(ctx, n); }, 1},
        {"all jobs", [&](std::int32_t* n) { return ZPHGetNumberOfJobInfo(ctx, 0, n); }, 2},
    };
    for (const Count& c : counts) {
      SCOPED_TRACE(c.table);
      std::int32_t rows = -1;
      EXPECT_EQ(c.count(&rows), ZPH_OK);
      EXPECT_EQ(rows, c.rows);
    }
    ZPHInputTrayInfoEx tray{};
    ASSERT_EQ(ZPHGetInputTrayInfoEx(ctx, 1, &tray), ZPH_OK);
    EXPECT_EQ(tray.extended, 2);
    ZPHJobInfo job{};
    ASSERT_EQ(ZPHGetJobInfo(ctx, 0, &job), ZPH_OK);
    EXPECT_STREQ(job.text6_5, "Printing");
    // The preset 0 is not the expected 106, so a look-up that went out with the wrong community
    // and was not answered cannot pass, for either kind.
    for (std::uint32_t kind : {0u, 1u}) {
      SCOPED_TRACE(kind);
      std::int32_t char_set = 0;
      EXPECT_EQ(ZPHGetCharSet(ctx, kind, &char_set), ZPH_OK);
      EXPECT_EQ(char_set, 106);
    }
    UnInit(ctx);
  });
}

// A printer with more trays than the option object keeps: the first 20 are
// its trays, each keeps its position in the walk, and the information table
// lists all of them.
TEST_F(ZphDeviceTest, TwentyFiveInputTraysKeepTheFirstTwentyAsOptions) {
  ZPH_BIND_TABLE_FUNCTIONS();
  // Every column of the sample's tray table, with the second tray's value
  // for the trays it adds.
  std::vector<std::pair<std::string, std::string>> edits;
  for (int column : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 21, 22}) {
    const std::string base = "1.3.6.1.2.1.43.8.2.1." + std::to_string(column) + ".1.";
    std::string value;
    {
      // Finds the record of tray 2 and keeps what follows its OID. base.size() + 1 skips the base
      // and the digit 2 but leaves the `|`, so the value can be put straight behind another tray
      // number. Looking for `2|` keeps a tray such as 20 out.
      std::ifstream in(std::filesystem::path(dqtest::AgentsDir()) / "lumeno-4200.snmprec");
      for (std::string line; std::getline(in, line);)
        if (line.rfind(base + "2|", 0) == 0) value = line.substr(base.size() + 1);
    }
    ASSERT_FALSE(value.empty()) << base;
    std::string rows;
    for (int tray = 1; tray <= 25; ++tray) {
      if (tray > 1) rows += "\n";
      // The trays repeat the values of tray 2, except that the last one gets the name "Tray 24" in
      // column 13, by which it is recognised at the end.
      rows += base + std::to_string(tray) + (tray == 25 && column == 13 ? "|4|Tray 24" : value);
    }
    // The record of tray 1 is replaced by all 25, and those of trays 2 and 3 are dropped, since
    // they are already among them. The column thus stays one ascending block at its old place.
    edits.push_back({base + "1", rows});
    edits.push_back({base + "2", ""});
    edits.push_back({base + "3", ""});
  }
  ASSERT_NO_FATAL_FAILURE(StartVariant("n", "lumeno-4200", edits));
  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    ASSERT_EQ(RefreshOptions(ctx), ZPH_OK);
    ExpectIntegers(ctx, {
        {"NumberOfInputTray", 0, ZPH_OK, 20},
        {"InputTrayIndex", 19, ZPH_OK, 20},
        {"InputTrayMaxCapacityInSheets", 19, ZPH_OK, 250},
        {"InputTrayIndex", 20, ZPH_E_RANGE, 0},
    });
    // The table is read apart from the options and does not stop at 20: position 24 is the last of
    // 25 rows.
    std::int32_t rows = -1;
    ASSERT_EQ(ZPHGetNumberOfInputTrayInfo(ctx, &rows), ZPH_OK);
    EXPECT_EQ(rows, 25);
    ZPHInputTrayInfo last{};
    ASSERT_EQ(ZPHGetInputTrayInfo(ctx, 24, &last), ZPH_OK);
    EXPECT_STREQ(last.name, "Tray 24");
    UnInit(ctx);
  });
}

// A printer without the enterprise localization table, which answers the
// character set of its current localization too late.
TEST_F(ZphDeviceTest, WithoutItsLocalizationsAPrinterKeepsTheCharacterSetAndTextsOfSetZero) {
  ZPH_BIND_TABLE_FUNCTIONS();
  constexpr std::int32_t kNoAnswer = -203;  // nothing within the time-out and the retries
  ASSERT_NO_FATAL_FAILURE(StartPrinter("l", "lumeno-4100-fw1"));

  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 1000, 1), ZPH_OK);
    // No enterprise rows: the enterprise set stays 0, and the message texts
    // are those of set 0.
    std::int32_t rows = -1, char_set = -1;
    ASSERT_EQ(ZPHGetNumberOfJobInfo(ctx, 0, &rows), ZPH_OK);
    EXPECT_EQ(rows, 2);
    // Kind 1 is the enterprise set and kind 0 that of the current localization. Starting from -1,
    // the 0 must have been written: a missing table is an answer here and not an error.
    EXPECT_EQ(ZPHGetCharSet(ctx, 1, &char_set), ZPH_OK);
    EXPECT_EQ(char_set, 0);
    ZPHJobInfo job{};
    ASSERT_EQ(ZPHGetJobInfo(ctx, 0, &job), ZPH_OK);
    EXPECT_STREQ(job.text6_5, "Printing");
    EXPECT_STREQ(job.text6_6, "Print job");
    EXPECT_STREQ(job.text10_7, "No error");
    EXPECT_STREQ(job.jobId, "abc");
    // The look-up of the current localization's set goes unanswered: its
    // status is the answer and the caller's value stays.
    char_set = 12345;
    EXPECT_EQ(ZPHGetCharSet(ctx, 0, &char_set), kNoAnswer);
    EXPECT_EQ(char_set, 12345);
    UnInit(ctx);
  });
}

// Binds and reads a table with two protocol pairs and with the credential of the registry, then
// checks a refused pass phrase. Each case has a fresh context, so no binding is carried over from
// the case before.
TEST_F(ZphDeviceTest, SnmpV3AuthPrivBindsAndReadsThroughTheDeliverable) {
  auto InitDeviceEx = Bind<decltype(&ZPHInitDeviceEx)>(module_, "ZPHInitDeviceEx");
  auto StorageCount = Bind<decltype(&ZPHGetNumberOfStorageInfo)>(module_, "ZPHGetNumberOfStorageInfo");
  ASSERT_TRUE(InitDeviceEx && StorageCount);
  // The default credential, as the deployment sets it.
  {
    pal::RegKey key;
    // The three values must be in place before InitDeviceEx runs, as the default credential's case
    // relies on them for the user and both pass phrases. The two protocols still come from the
    // caller.
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kZPHCredentialKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    key.SetString(kZPHCredentialUser, u"shaaes");
    key.SetString(kZPHCredentialAuth, u"shaauthpass");
    key.SetString(kZPHCredentialPriv, u"shaprivpass");
  }
  ASSERT_NO_FATAL_FAILURE(StartV3Agent("v"));

  ns_->Run(0, [&] {
    struct Case {
      const char* name;
      ZPHSecurityInfo security;
      std::int32_t expected;
    } cases[] = {
        {"MD5 and DES", Security("md5des", 1, 1, "md5authpass", "md5privpass"), ZPH_OK},
        {"SHA and AES", Security("shaaes", 2, 2, "shaauthpass", "shaprivpass"), ZPH_OK},
        {"the default credential", Security("", 2, 2, "", ""), ZPH_OK},
        {"a wrong pass phrase", Security("shaaes", 2, 2, "notthepass", "shaprivpass"), -214},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      // A wrong authentication pass phrase has a status of its own, -214, and not the -203 of a
      // printer that gives no answer. After it the context has no printer, so the table read below
      // is refused and leaves the count alone.
      EXPECT_EQ(InitDeviceEx(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, ZPH_SNMP_V3, c.security, 1000, 0), c.expected);
      std::int32_t rows = -1;
      if (c.expected == ZPH_OK) {
        EXPECT_EQ(IsSupportedOID(ctx, dqtest::kSysObjectId), 1);
        EXPECT_EQ(StorageCount(ctx, &rows), ZPH_OK);
        EXPECT_GT(rows, 0);
      } else {
        EXPECT_EQ(StorageCount(ctx, &rows), ZPH_E_NODEVICE);
      }
      UnInit(ctx);
    }
  });
}

// The deliverable holds the SNMP library from its first SNMPv3 operation to
// its unload; the unload stops the library when nothing else in the process
// holds it (its state freed), and a deliverable loaded again starts it afresh
// and reads as the first one did.
TEST_F(ZphDeviceTest, AnUnloadedDeliverableGivesTheSnmpLibraryBackAndALoadAgainReadsOverSnmpV3) {
  ASSERT_NO_FATAL_FAILURE(StartV3Agent("u"));
  // Taken before the first SNMPv3 operation, as the process may hold the library for reasons of
  // its own; the later checks compare with this base and not with 0.
  const int others = NPmcSnmpLibrary::Holders();
  // Binds everything again on each call. At the second call the fixture's Init and UnInit would
  // still point into the unloaded module, so the locals of the same names hide them.
  auto read = [&](const char* name) {
    SCOPED_TRACE(name);
    auto InitDeviceEx = Bind<decltype(&ZPHInitDeviceEx)>(module_, "ZPHInitDeviceEx");
    auto StorageCount = Bind<decltype(&ZPHGetNumberOfStorageInfo)>(module_, "ZPHGetNumberOfStorageInfo");
    auto Init = Bind<decltype(&ZPHInit)>(module_, "ZPHInit");
    auto UnInit = Bind<decltype(&ZPHUnInit)>(module_, "ZPHUnInit");
    ASSERT_TRUE(InitDeviceEx && StorageCount && Init && UnInit);
    ns_->Run(0, [&] {
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      EXPECT_EQ(InitDeviceEx(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, ZPH_SNMP_V3,
                             Security("md5des", 1, 1, "md5authpass", "md5privpass"), 1000, 0),
                ZPH_OK);
      std::int32_t rows = -1;
      EXPECT_EQ(StorageCount(ctx, &rows), ZPH_OK);
      EXPECT_GT(rows, 0);
      UnInit(ctx);
    });
    // The context is released by now, yet the count is one higher: the hold belongs to the module,
    // not to a context, and ends with the unload.
    EXPECT_EQ(NPmcSnmpLibrary::Holders(), others + 1) << "the deliverable holds the library";
    EXPECT_NE(find_sec_mod(USM_SEC_MODEL_NUMBER), nullptr);
  };
  read("first load");
  ASSERT_TRUE(FreeLibrary(module_));
  // Keeps TearDown from freeing the module a second time if the new load below fails.
  module_ = nullptr;
  EXPECT_EQ(NPmcSnmpLibrary::Holders(), others);
  // A running library has its user-based security model registered; a
  // stopped one has let go of every security model.
  if (others == 0) {
    EXPECT_EQ(find_sec_mod(USM_SEC_MODEL_NUMBER), nullptr) << "the library was not stopped";
  }
  ASSERT_NO_FATAL_FAILURE(dqtest::LoadDeliverable(&module_));
  read("loaded again");
}

// In a search an unknown user is no error: the call answers ZPH_OK with 0 found, and Next then has
// nothing to hand out.
TEST_F(ZphDeviceTest, AnSnmpV3SearchFindsTheAgentThatAcceptsTheUser) {
  auto FindEx = Bind<decltype(&ZPHFindDeviceSNMPEx)>(module_, "ZPHFindDeviceSNMPEx");
  auto Next = Bind<decltype(&ZPHGetDeviceNext)>(module_, "ZPHGetDeviceNext");
  ASSERT_TRUE(FindEx && Next);
  ASSERT_NO_FATAL_FAILURE(StartV3Agent("f"));
  ns_->Run(0, [&] {
    struct Case {
      const char* name;
      ZPHSecurityInfo security;
      std::int32_t found;
    } cases[] = {
        {"known user", Security("md5des", 1, 1, "md5authpass", "md5privpass"), 1},
        {"unknown user", Security("nobody", 1, 1, "md5authpass", "md5privpass"), 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      std::int32_t count = -1;
      ASSERT_EQ(FindEx(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, ZPH_SNMP_V3, c.security, 300, 0, &count), ZPH_OK);
      EXPECT_EQ(count, c.found);
      char address[48] = {}, model[256] = {}, reserved[256] = {}, oid[256] = {};
      if (c.found) {
        ASSERT_EQ(Next(ctx, address, model, reserved, oid), 1);
        // The model name follows from the sysObjectID: the agent's configuration calls the printer
        // "v3printer" and nowhere says Lumeno 4200.
        EXPECT_STREQ(model, "Lumeno 4200");
        EXPECT_STREQ(address, "127.0.0.1");
      }
      EXPECT_EQ(Next(ctx, address, model, reserved, oid), 0);
      UnInit(ctx);
    }
  });
}

TEST_F(ZphDeviceTest, CancellingSendsTheWriteCommunityOfTheSettingOrOfTheCommand) {
  auto Command = Bind<decltype(&ZPHCommandString)>(module_, "ZPHCommandString");
  auto Cancel = Bind<decltype(&ZPHCancelJob)>(module_, "ZPHCancelJob");
  ASSERT_TRUE(Command && Cancel);
  {
    // The setting is written before the binding. It concerns writing alone: InitDevice still
    // succeeds, and the unknown community first shows when a job is cancelled.
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kZPHCredentialKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    key.SetString(kZPHWriteCommunity, u"notawriter");
  }
  ASSERT_NO_FATAL_FAILURE(StartPrinter("w", "lumeno-4200"));
  ns_->Run(0, [&] {
    void* ctx = nullptr;
    ASSERT_EQ(Init(&ctx), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 300, 0), ZPH_OK);
    // The agent does not know the community of the setting.
    EXPECT_EQ(Cancel(ctx, "abc"), -203);
    // The community of the command takes the place of the setting, which still says "notawriter".
    // The printer is bound again before the next cancelling.
    ASSERT_EQ(Command(ctx, "CmdSetCommunityWrite", "private"), ZPH_OK);
    ASSERT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 300, 0), ZPH_OK);
    EXPECT_EQ(Cancel(ctx, "xy"), ZPH_OK);
    UnInit(ctx);
  });
}

TEST_F(ZphDeviceTest, TheGetOptionCommunityIsWhatTheBindingSends) {
  auto Command = Bind<decltype(&ZPHCommandString)>(module_, "ZPHCommandString");
  ASSERT_TRUE(Command);
  ASSERT_NO_FATAL_FAILURE(StartPrinter("c", "lumeno-4200"));
  ns_->Run(0, [&] {
    // The sample agent accepts both "private" and "public" for reading. A community it does not
    // know brings no answer at all, so the binding ends with -203, as if no printer were there.
    struct Case {
      const char* community;
      std::int32_t expected;
    } cases[] = {{"private", ZPH_OK}, {"public", ZPH_OK}, {"unknown", -203}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.community);
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      ASSERT_EQ(Command(ctx, "CmdSetCommunityGetOption", c.community), ZPH_OK);
      EXPECT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 300, 0), c.expected);
      UnInit(ctx);
    }
  });
}

// Callers build, copy and assign option objects through the library's own
// members, found by their C++ names.
TEST_F(ZphDeviceTest, TheOptionClassesExportTheirConstructorsCopiesAndAssignments) {
  // The names are in the Itanium C++ form: C1Ev is the default constructor, C1ERKS_ the copy
  // constructor, aSERKS_ the copy assignment and D1Ev the destructor, with the length of the class
  // name, 17 or 23, in front. Renaming a class or changing a parameter changes the name and breaks
  // callers that look it up.
  const char* members[] = {
      "_ZN17CZPHDevCommOptionC1Ev",       "_ZN17CZPHDevCommOptionC1ERKS_",       "_ZN17CZPHDevCommOptionaSERKS_",
      "_ZN17CZPHDevCommOption7destroyEv", "_ZN17CZPHDevCommOptionD1Ev",          "_ZN23CZPHQuillonPOrbelOptionC1Ev",
      "_ZN23CZPHQuillonPOrbelOptionC1ERKS_", "_ZN23CZPHQuillonPOrbelOptionaSERKS_", "_ZN23CZPHQuillonPOrbelOptionD1Ev",
  };
  for (const char* member : members) EXPECT_NE(GetProcAddress(module_, member), nullptr) << member;
}

// The size and level rules of the tray rows.
class ZphOptionRules : public pal::test::SandboxTest {};

TEST_F(ZphOptionRules, MediaSizesAndLevels) {
  // Unit 4 takes the sides in micrometres: A4 is 210000 by 297000. Either order finds size 25, and
  // the direction tells them apart: 3 when the feed side is 297000, 2 when it is 210000. The same
  // numbers in unit 3 fit no size, and neither do a side of -1 or a 5000 square; these end as size
  // 10000 and direction 1.
  struct Size {
    std::int32_t unit, feed, cross, size, direction;
  } sizes[] = {
      {4, 297000, 210000, 25, 3}, {4, 210000, 297000, 25, 2}, {3, 297000, 210000, 10000, 1},
      {4, 252000, 354000, 8, 2},  // code 8 comes before ISO B4
      {4, -1, 297000, 10000, 1},  {4, 5000, 5000, 10000, 1},
  };
  for (const Size& c : sizes) {
    SCOPED_TRACE(std::to_string(c.feed) + "x" + std::to_string(c.cross));
    std::int32_t size = 10000, direction = 1;
    CZPHDevCommOption::MediaDimensionToMediumSize(c.unit, c.feed, c.cross, &size, &direction);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(direction, c.direction);
  }
  // The percentage is not a plain ratio in each case: 125 of 250 gives 50, but 2 of 3 gives 83,
  // where 2 * 100 / 3 would be 66. A level of -3 has no percentage, yet the capacity is kept. A
  // maximum of 0 also gives -1, as there is nothing to divide by. Unit 16 gives -1 for both
  // results.
  struct Level {
    std::int32_t unit, max, level, capacity, percent;
  } levels[] = {
      {8, 250, 125, 250, 50}, {8, 3, 2, 3, 83}, {8, 3, -3, 3, -1}, {8, 0, 0, 0, -1}, {16, 250, 125, -1, -1},
  };
  for (const Level& c : levels) {
    SCOPED_TRACE(std::to_string(c.max) + "/" + std::to_string(c.level));
    std::int32_t capacity = -1, percent = -1;
    CZPHDevCommOption::ConvertMediumLevel(c.unit, c.max, c.level, &capacity, &percent);
    EXPECT_EQ(capacity, c.capacity);
    EXPECT_EQ(percent, c.percent);
  }
}

}  // namespace
