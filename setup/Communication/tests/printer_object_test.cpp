// The printer object and the ports against the layer's print spooler, laid
// out from the sample spooler of an office PC.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "pal/iphlpapi.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/spooler.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "support.h"

namespace setupengine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the printer object and the port functions against a spooler fixture that holds five
// printers. SetUp loads the fixture and then the model data, so each fixture test starts with a
// filled printer_. The tests either compare a table of inputs with expected results or change the
// spooler (delete or add a printer, add a port, switch off bidirectional support) and look at what
// the next call returns. Tests that need no spooler use plain TEST with a CPrinter of their own or
// call the free functions directly.
class PrinterObjectTest : public InstallationTest {
 protected:
  // The base class is set up before the fixture and the model data are loaded. A failed ASSERT
  // here keeps the test body from running, so no test works on a printer_ without models.
  void SetUp() override {
    InstallationTest::SetUp();
    LoadSpoolerFixture();
    ASSERT_EQ(printer_.LoadModelData(u"C:\\Media\\Orbel_en.ini", u"Orbel "), 1);
  }

  CPrinter printer_;
};

TEST_F(PrinterObjectTest, ConstructionAndModelData) {
  EXPECT_EQ(printer_.cleanUp, 1);
  EXPECT_EQ(printer_.matchByDescription, 0);
  EXPECT_EQ(printer_.m_dwDriverCopied, 1u);
  EXPECT_EQ(printer_.libraryFolder, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\");
  // ElementsAre also fixes the order: the identifiers come sorted as texts, and the one ending in
  // .8 stands before its longer form .8.1.
  EXPECT_THAT(printer_.supportedSysObjectIds,
              ElementsAre(u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.2", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5",
                          u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.1"));
  EXPECT_EQ(printer_.IsPostScriptHint(), 0);
  // The hint must stay 0 with serverSetup switched on too.
  printer_.serverSetup = 1;
  EXPECT_EQ(printer_.IsPostScriptHint(), 0);
}

TEST_F(PrinterObjectTest, LocalPrintersAreListedAndReplacedAtEachCall) {
  // The return value is the number of entries in LocalPrinters(), so it also bounds the loop
  // below.
  ASSERT_EQ(printer_.EnumLocalPrinter(), 5);
  std::vector<std::u16string> names;
  for (int i = 0; i < 5; ++i) names.push_back(printer_.LocalPrinters()[i].pPrinterName);
  EXPECT_THAT(names, ::testing::UnorderedElementsAre(u"Lumeno 4200 (Office)", u"Lumeno 4100 Fax", u"Reception Lumeno",
                                                     u"Reception Draft", u"Text Printer"));
  // OpenPrinterW takes a pointer to writable text, hence a string variable and not a literal.
  std::u16string name = u"Text Printer";
  HANDLE h = nullptr;
  // DeletePrinter needs a handle opened with administrative access; a handle opened with default
  // rights would not do.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  // The second listing gives 4 and not 5 + 4 = 9: a call replaces the entries of the call before
  // it.
  EXPECT_EQ(printer_.EnumLocalPrinter(), 4);
}

TEST_F(PrinterObjectTest, OperationsWriteTheirLines) {
  // The log is switched on for the calls between this line and the one with an empty text, and is
  // read only after that.
  BuildModuleLogInfo(EngineIni());
  printer_.EnumLocalPrinter();
  // With no target ports the check below returns before it lists the printers, which the last
  // expectation relies on.
  printer_.m_vecPortName.clear();
  printer_.CheckExistPrinter(1);
  std::vector<std::u16string> ids;
  const INT count = printer_.GetScopeIdList(ids);
  BuildModuleLogInfo(u"");
  const std::string log = ReadLog();
  for (const char* line : {"CPrinter::EnumLocalPrinter start\r\n", "value: 5\r\n", "CPrinter::EnumLocalPrinter end\r\n",
                           "CPrinter::CheckExistPrinter start\r\n", "CPrinter::CheckExistPrinter end\r\n",
                           "CPrinter::GetScopeIdList start\r\n"})
    EXPECT_THAT(log, ::testing::HasSubstr(line));
  EXPECT_THAT(log, ::testing::HasSubstr("scopeIdList.size() = " + std::to_string(count) + ".\r\n"));
  // Each scope id in the returned list must have its own line in the log, besides the line with
  // the count.
  for (const auto& id : ids) EXPECT_THAT(log, ::testing::HasSubstr("Ipv6IfIndex = " + pal::ToUtf8(id) + ".\r\n"));
  // The check without target ports asks the spooler nothing.
  EXPECT_EQ(log.find("CPrinter::EnumLocalPrinter start"), log.rfind("CPrinter::EnumLocalPrinter start"));
}

// A printer appears at every listing (or only at the first few), and each
// listing takes 500 ms of the test's ticks.
struct GrowingSpooler {
  // Counts the hook's calls. A listing takes two of them, one for the size and one for the read.
  int calls = 0;
  int growingCalls = 0;
  // Shared by all instances, since each case makes a new GrowingSpooler but the printers of
  // earlier cases remain. A counter that began again at 0 would repeat a name, and AddPrinterW
  // refuses a name that exists.
  static inline int added = 0;

  static void OnEnum(void* context) {
    auto* self = static_cast<GrowingSpooler*>(context);
    // The first test uses the count before this call, the second the count after it, so a printer
    // is added only at even calls, between the size and the read. With growingCalls 2, call 1 only
    // passes time, call 2 adds a printer, and calls 3 and 4 find the list unchanged: 4 calls in
    // all.
    if (self->calls++ >= self->growingCalls || self->calls % 2 != 0) {
      pal::testing::AdvanceTickCount(500);
      return;
    }
    // PRINTER_INFO_2W points into these strings, so they must live until AddPrinterW has returned.
    std::u16string name = u"Added " + pal::ToUtf16(std::to_string(++added)), port = u"LPT1:",
                   driver = u"Generic / Text Only";
    PRINTER_INFO_2W p{};
    p.pPrinterName = name.data();
    p.pPortName = port.data();
    p.pDriverName = driver.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    EXPECT_NE(h, nullptr);
    ClosePrinter(h);
    pal::testing::AdvanceTickCount(500);
  }
};

TEST_F(PrinterObjectTest, GrowingListIsReadAgainWithinFiveSeconds) {
  struct Case {
    int growingCalls;  // listings during which a printer is added before the read
    // The count for a spooler that starts with 5 printers; 0 means that the listing gave up.
    INT printers;
    int calls;
  } cases[] = {
      {0, 5, 2},
      {2, 6, 4},     // grew once between size and read: asked again
      {6, 8, 8},
      {10, 10, 12},      // grew for 5000 ms exactly: one more round, which reads the list
      {1000, 0, 12},    // still growing after 5000 ms (1000 per round): given up with nothing
  };
  // The cases run on one growing spooler, so their order doesn't matter for the expected values
  // but the count before each one does. For growingCalls 6 the list starts at 6, three printers
  // are added, and 6 + 8 - 5 = 9 are expected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.growingCalls);
    GrowingSpooler spooler{0, c.growingCalls};
    // Taken before the hook is set, so this listing adds no printer and isn't counted in
    // spooler.calls.
    const INT before = printer_.EnumLocalPrinter();
    // With the clock frozen only the hook's steps of 500 ms move it, so the five-second limit is
    // met at the same call in every run. Ten calls make exactly 5000 ms and allow another round;
    // twelve make 6000 ms and end the attempts.
    pal::testing::FreezeTickCount(true);
    pal::testing::SetEnumPrintersHook(&GrowingSpooler::OnEnum, &spooler);
    const INT got = printer_.EnumLocalPrinter();
    // The hook holds a pointer to the local spooler, so it must be removed before that goes out of
    // scope.
    pal::testing::SetEnumPrintersHook(nullptr, nullptr);
    pal::testing::FreezeTickCount(false);
    EXPECT_EQ(got, c.printers ? before + c.printers - 5 : 0);
    EXPECT_EQ(spooler.calls, c.calls);
  }
}

TEST_F(PrinterObjectTest, ExistingPrinterByPortAndDriver) {
  struct Case {
    // One port with a matching printer is enough: USB002, USB001 gives 1. Names are compared
    // without regard to case.
    std::vector<std::u16string> ports;
    const char16_t* model;  // null: every model
    // Mode 0 also wants the printer's driver to belong to the model asked for, or to some model of
    // the data when none is named.
    INT mode;
    INT expected;
  } cases[] = {
      {{}, nullptr, 1, 0},  // no target ports: nothing, though printers of the models exist
      {{u"ip_192.168.0.5"}, nullptr, 1, 1},
      {{u"IP_192.168.0.5"}, nullptr, 0, 1},  // the 4200's PCL driver
      {{u"IP_192.168.0.5"}, u"Orbel Lumeno 4200", 0, 1},
      {{u"IP_192.168.0.5"}, u"Orbel Lumeno 4100", 0, 0},  // another model's driver on the port
      {{u"IP_192.168.0.5"}, u"Orbel Lumeno 4100", 1, 1},  // mode 1 asks for the port only
      {{u"USB002", u"USB001"}, u"Orbel Lumeno 4100", 0, 1},
      {{u"LPT1:"}, nullptr, 0, 0},  // a printer of no model
      {{u"LPT1:"}, nullptr, 1, 1},
      {{u"192.168.0.7"}, nullptr, 1, 0},  // a port without printer
      {{u"IP_192.168.0.5"}, u"LUMENO9999", 1, 0},  // not a model of the data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.ports.empty() ? std::string() : pal::ToUtf8(c.ports[0])) + " mode " +
                 std::to_string(c.mode));
    printer_.m_vecPortName = c.ports;
    // A null model selects the overload that takes only the mode; it must not be passed on as a
    // text.
    EXPECT_EQ(c.model ? printer_.CheckExistPrinter(c.model, c.mode) : printer_.CheckExistPrinter(c.mode), c.expected);
  }
  // LPT1: with mode 1 gave 1 in the table above. Without models the same question gives 0, so the
  // model data are needed even where the driver isn't compared.
  printer_.modelData.models.clear();
  printer_.m_vecPortName = {u"LPT1:"};
  EXPECT_EQ(printer_.CheckExistPrinter(1), 0);  // no model data
}

TEST(PrinterAddressCheck, AddressTextsPerOsCode) {
  struct Case {
    const char16_t* text;
    INT os;
    INT expected;
    const char16_t* after;
  } cases[] = {
      {u"10.0.0.1", 20, 1, u"10.0.0.1"},
      {u"192.168.5", 20, 1, u"192.168.0.5"},
      {u"10.1", 12, 1, u"10.0.0.1"},
      {u"0x0A.010.0.1", 20, 1, u"10.8.0.1"},  // inet_addr's hexadecimal and octal parts
      {u"0.0.0.0", 20, 0, u"0.0.0.0"},
      {u"255.255.255.255", 20, 0, u"255.255.255.255"},
      {u"256.1.1.1", 20, 0, u"256.1.1.1"},
      {u"1.2.3.4.5", 20, 0, u"1.2.3.4.5"},
      {u"printer", 20, 0, u"printer"},
      {u"", 20, 0, u""},
      {u"fe80::1", 18, 1, u"fe80::1"},
      {u"fe80::1", 20, 1, u"fe80::1"},  // every OS from 18 on takes IPv6 texts
      {u"fe80::1", 255, 1, u"fe80::1"},
      {u"fe80::1", 12, 0, u"fe80::1"},
      {u"2001:db8::7", 18, 1, u"2001:db8::7"},
      {u":1", 18, 0, u":1"},  // a colon at the start is no IPv6 text here
      {u"fe80::zz", 18, 0, u"fe80::zz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text) + " on " + std::to_string(c.os));
    // A fresh copy for each case, because the function writes into its argument.
    std::u16string text = c.text;
    EXPECT_EQ(CheckIPAddress(text, c.os), c.expected);
    EXPECT_EQ(text, c.after);
  }
}

ModelInfo ModelWithOids(const char16_t* oid, const char16_t* oid2 = u"", const char16_t* oid3 = u"") {
  // The record starts as zeros because copy() writes no terminator; with at most kModelFieldChars
  // - 1 characters copied, a zero is left at the end of each field.
  ModelInfo m{};
  std::u16string(oid).copy(m.oidPrinter, kModelFieldChars - 1);
  std::u16string(oid2).copy(m.oidPrinter2, kModelFieldChars - 1);
  std::u16string(oid3).copy(m.oidPrinter3, kModelFieldChars - 1);
  return m;
}

TEST(PrinterModelByOid, MatchingRulesAndOrder) {
  CPrinter printer;
  // The final dot makes this a branch: 9999.2 begins with it, while 99990 does not. Without a dot,
  // as in EXACT, only an equal identifier matches.
  printer.modelData.models[u"BRANCH"] = ModelWithOids(u"1.3.6.1.4.1.9999.");
  printer.modelData.models[u"ALPHA"] = ModelWithOids(u"", u"1.3.6.1.4.1.9999.5", u"1.3.6.1.4.1.7777.1.");
  printer.modelData.models[u"EXACT"] = ModelWithOids(u"1.3.6.1.4.1.8888");
  struct Case {
    const char16_t* device;
    const char16_t* model;
  } cases[] = {
      {u"1.3.6.1.4.1.9999.2", u"BRANCH"},  // below the branch written with its dot
      {u"1.3.6.1.4.1.9999.5", u"ALPHA"},   // both match: the key that sorts first
      {u"1.3.6.1.4.1.7777.1.4", u"ALPHA"},
      {u"1.3.6.1.4.1.8888", u"EXACT"},
      {u"1.3.6.1.4.1.8888.2", u""},  // no dot in the INI: only the OID itself
      {u"1.3.6.1.4.1.99990", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.device));
    EXPECT_EQ(printer.GetModelNameByOId(c.device), c.model);
  }
  // Comparison of whole identifiers ignores case, unlike the prefix comparison below.
  EXPECT_TRUE(OidMatches(u"1.3.6.1.4.1.ABC", u"1.3.6.1.4.1.abc"));
  EXPECT_FALSE(OidMatches(u"1.3.6.1.4.1.ABC.1", u"1.3.6.1.4.1.abc."));  // a prefix counts case
  // Models leave unused identifier fields empty. If two empty texts matched, a device without an
  // identifier would be taken for the first such model.
  EXPECT_FALSE(OidMatches(u"", u""));
}

// The kind follows from the start of the name in upper or lower case: USB gives 4, LPT 3, WSD 5.
// Other names give 6, also the empty one and one shorter than a prefix, such as US.
TEST(PortNames, KindByName) {
  struct Case {
    const char16_t* name;
    INT kind;
  } cases[] = {{u"usb001", 4}, {u"USB002", 4}, {u"LPT1:", 3}, {u"wsd-7a1f", 5}, {u"COM1", 6},
               {u"IP_10.0.0.1", 6}, {u"US", 6}, {u"", 6}};
  for (const Case& c : cases) EXPECT_EQ(GetPortKind(c.name), c.kind) << pal::ToUtf8(c.name);
}

PortRecord Port(const std::u16string& name, INT kind = 0, const std::u16string& address = u"") {
  // Zeroed first, as copy() below adds no terminator to the name or the address.
  PortRecord r{};
  name.copy(r.portName, 259);
  r.kind = kind;
  address.copy(r.address, 128);
  return r;
}

TEST_F(PrinterObjectTest, PortExistsOnlyForNetworkRecords) {
  EXPECT_EQ(IsPortExisting(Port(u"ip_192.168.0.5", kPortNetwork)), 1);
  // The port exists, and the record above with the same name in lower case was found; here the
  // record's kind alone makes the answer 0.
  EXPECT_EQ(IsPortExisting(Port(u"IP_192.168.0.5", kPortUsb)), 0);
  EXPECT_EQ(IsPortExisting(Port(u"192.168.0.6", kPortNetwork)), 0);
}

TEST_F(PrinterObjectTest, PortAddressPerOsCode) {
  // Windows 2000 to Server 2003 keep the address in "IPAddress" and the
  // name in "HostName"; later systems read "HostName".
  struct Case {
    const char16_t* port;
    INT os;
    INT found;
    const char16_t* address;
  } cases[] = {
      {u"IP_192.168.0.5", 13, 1, u"192.168.0.5"},   {u"IP_192.168.0.5", 18, 1, u"192.168.0.5"},
      {u"IP_192.168.0.5", 255, 1, u"192.168.0.5"},  {u"IP_192.168.0.5", 12, 0, u""},  // no LPR monitor here
      {u"IP_192.168.0.5", 2, 0, u""},               {u"IP_192.168.0.5", 0, 0, u""},
      {u"Reception", 20, 1, u"127.0.0.1"},          {u"Reception", 16, 1, u"127.0.0.1"},  // host names resolve
      {u"NtwkPort00", 20, 1, u"fe80::2c0:eeff:fe41:4200"},
      {u"192.168.0.6", 20, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.port) + " on " + std::to_string(c.os));
    PortRecord r = Port(c.port);
    EXPECT_EQ(GetPortAddress(r, c.os), c.found);
    EXPECT_EQ(std::u16string(r.address), c.address);
    // The record starts with kind 0. A port that is found sets it to 1, and a failed search leaves
    // it alone.
    EXPECT_EQ(r.kind, c.found);
  }
  pal::RegKey lpr;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE,
                                u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\LPR Port\\Ports\\lpd1",
                                KEY_ALL_ACCESS, lpr),
            ERROR_SUCCESS);
  // On code 12 the address comes from the LPR monitor's key, which the table above found absent.
  // Once this value exists, the same code finds a port.
  lpr.SetString(u"Server Name", u"10.0.0.3");
  PortRecord r = Port(u"lpd1");
  EXPECT_EQ(GetPortAddress(r, 12), 1);
  EXPECT_EQ(std::u16string(r.address), u"10.0.0.3");
  EXPECT_EQ(IsPortForAddress(Port(u"IP_192.168.0.5", 0, u"192.168.0.5"), 20), 1);
  // A port may bear one address as its name and lead to another, so the name alone is no match.
  EXPECT_EQ(IsPortForAddress(Port(u"192.168.0.8", 0, u"192.168.0.8"), 20), 0);
}

TEST_F(PrinterObjectTest, NetworkPortNames) {
  printer_.osCode = 20;
  struct Case {
    const char16_t* address;
    // With the flag set, a name that is taken is looked at: a port with the same address is
    // reused, one with another address leads to a numbered name.
    INT flag;
    INT linkLocal;
    INT result;
    const char16_t* port;
    INT exists;
  } cases[] = {
      {u"192.168.0.6", 1, 0, 1, u"192.168.0.6", 0},       // free
      {u"192.168.0.7", 1, 0, 1, u"192.168.0.7", 1},       // the same address's port
      {u"192.168.0.8", 1, 0, 1, u"192.168.0.8(01)", 0},   // another address's port
      {u"192.168.0.8", 0, 0, 1, u"192.168.0.8", 0},       // without the flag: the address
      {u"fe80::1", 1, 1, 1, u"NtwkPort01", 0},            // NtwkPort00 is taken
      {u"fe80::2", 1, 1, 1, u"NtwkPort02", 0},
  };
  // All rows share printer_, and the last one expects the number after that of the row before it,
  // so the two link-local rows must keep their order.
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.address));
    NetworkPortRecord r{Port(u"", kPortNetwork, c.address), 0, c.linkLocal};
    EXPECT_EQ(printer_.AssignNetworkPortName(r, c.flag), c.result);
    EXPECT_EQ(std::u16string(r.port.portName), c.port);
    EXPECT_EQ(r.portExists, c.exists);
  }
  // A record that already has its port keeps it.
  NetworkPortRecord kept{Port(u"Office", kPortNetwork, u"192.168.0.8"), 1, 0};
  EXPECT_EQ(printer_.AssignNetworkPortName(kept, 1), 1);
  EXPECT_EQ(std::u16string(kept.port.portName), u"Office");
}

TEST_F(PrinterObjectTest, EveryNetworkPortNameTakenMakesNoRecord) {
  printer_.osCode = 20;
  // The plain name is taken by a port with another address, so it can't be reused and the numbered
  // names have to be tried.
  AddTcpPort(u"10.0.0.9", u"10.0.0.8");
  for (int n = 1; n <= 99; ++n) {
    char16_t name[32];
    swprintf_s(name, u"10.0.0.9(%.2d)", n);
    AddTcpPort(name, u"10.0.0.8");
  }
  // Starts at 1 because the fixture already has NtwkPort00. The address differs from the fe80::9
  // asked for below, so none of these ports can be reused.
  for (int n = 1; n <= 99; ++n) {
    char16_t name[32];
    swprintf_s(name, u"NtwkPort%.2d", n);
    AddTcpPort(name, u"fe80::7");
  }
  NetworkPortRecord byAddress{Port(u"", kPortNetwork, u"10.0.0.9"), 0, 0};
  EXPECT_EQ(printer_.AssignNetworkPortName(byAddress, 1), 0);
  EXPECT_EQ(byAddress.portExists, 0);
  NetworkPortRecord linkLocal{Port(u"", kPortNetwork, u"fe80::9"), 0, 1};
  EXPECT_EQ(printer_.AssignNetworkPortName(linkLocal, 1), 0);
}

TEST_F(PrinterObjectTest, TcpPortAddressAndNumericForm) {
  std::u16string address;
  EXPECT_EQ(GetTcpPortAddress(u"Reception", address), 1);
  // The host name comes back as it is stored; turning it into a numeric address is the work of
  // ResolveNumericAddress.
  EXPECT_EQ(address, u"localhost");
  EXPECT_EQ(GetTcpPortAddress(u"IP_192.168.0.5", address), 1);
  EXPECT_EQ(address, u"192.168.0.5");
  EXPECT_EQ(GetTcpPortAddress(u"USB001", address), 0);  // no TCP/IP port
  EXPECT_EQ(GetTcpPortAddress(std::u16string(260, u'p'), address), 0);
  std::u16string numeric;
  EXPECT_EQ(ResolveNumericAddress(u"localhost", numeric), 1);
  // Which of the two comes first depends on the resolver of the machine that runs the test.
  EXPECT_THAT(numeric, ::testing::AnyOf(u"127.0.0.1", u"::1"));
  EXPECT_EQ(ResolveNumericAddress(u"10.1", numeric), 1);
  EXPECT_EQ(numeric, u"10.0.0.1");
}

TEST_F(PrinterObjectTest, BidiSwitchedOffByPortName) {
  std::vector<std::u16string> changed;
  // Mode 0 compares port names without regard to case. The result counts the printers that were
  // changed, and their names go into the list.
  EXPECT_EQ(DisableBidiOnPort(u"reception", 0, changed), 1);
  EXPECT_THAT(changed, ElementsAre(u"Reception Lumeno"));  // "Reception Draft" had it off
  EXPECT_EQ(PrinterAttributes(u"Reception Lumeno") & PRINTER_ATTRIBUTE_ENABLE_BIDI, 0u);
  // A printer on another port keeps its setting.
  EXPECT_NE(PrinterAttributes(u"Lumeno 4200 (Office)") & PRINTER_ATTRIBUTE_ENABLE_BIDI, 0u);
  changed.clear();
  EXPECT_EQ(DisableBidiOnPort(u"USB001", 0, changed), 1);
  EXPECT_THAT(changed, ElementsAre(u"Lumeno 4100 Fax"));
  changed.clear();
  EXPECT_EQ(DisableBidiOnPort(u"USB001", 0, changed), 0);  // already off: matched, not counted
  EXPECT_EQ(DisableBidiOnPort(u"USB001", 7, changed), 0);  // unknown mode matches nothing
  EXPECT_THAT(changed, IsEmpty());
}

TEST_F(PrinterObjectTest, BidiSwitchedOffByDeviceAddress) {
  std::vector<std::u16string> changed;
  // Mode 1 compares the device's address with the address of the port and not with its name: the
  // port here is called IP_192.168.0.5.
  EXPECT_EQ(DisableBidiOnPort(u"192.168.0.5", 1, changed), 1);
  EXPECT_THAT(changed, ElementsAre(u"Lumeno 4200 (Office)"));
  changed.clear();
  // The port's host name resolves to the device's address.
  std::u16string loopback;
  ASSERT_EQ(ResolveNumericAddress(u"localhost", loopback), 1);
  EXPECT_EQ(DisableBidiOnPort(loopback, 1, changed), 1);
  EXPECT_THAT(changed, ElementsAre(u"Reception Lumeno"));
  changed.clear();
  EXPECT_EQ(DisableBidiOnPort(u"192.168.0.99", 1, changed), 0);  // no printer on 192.168.0.8's port
  EXPECT_NE(PrinterAttributes(u"Text Printer") & PRINTER_ATTRIBUTE_ENABLE_BIDI, 0u);
}

TEST_F(PrinterObjectTest, BidiSwitchOffWithoutPrinters) {
  for (const char16_t* name : {u"Lumeno 4200 (Office)", u"Lumeno 4100 Fax", u"Reception Lumeno", u"Reception Draft",
                               u"Text Printer"}) {
    std::u16string n = name;
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // DeletePrinter doesn't close the handle, so each one opened here is closed after the
    // deletion.
    ASSERT_TRUE(OpenPrinterW(n.data(), &h, &all));
    ASSERT_TRUE(DeletePrinter(h));
    ClosePrinter(h);
  }
  std::vector<std::u16string> changed;
  // The same call gives 1 while the fixture's printers exist; with an empty list it must end with
  // 0.
  EXPECT_EQ(DisableBidiOnPort(u"USB001", 0, changed), 0);
}

TEST(PrinterScopeIds, OnlyUpNonLoopbackAdaptersWithAnIndex) {
  CPrinter printer;
  std::vector<std::u16string> ids;
  // The list is compared with one that the test builds itself from the system's adapters, in the
  // same order.
  const INT count = printer.GetScopeIdList(ids);
  EXPECT_EQ(count, static_cast<INT>(ids.size()));
  // The loopback adapter is never a scope id.
  HMODULE module = LoadLibraryW(u"iphlpapi.dll");
  ASSERT_NE(module, nullptr);
  // The pointer is valid only while the module is loaded, so FreeLibrary comes after the last use.
  auto GetAdaptersAddresses = reinterpret_cast<ULONG (*)(ULONG, ULONG, void*, PIP_ADAPTER_ADDRESSES, ULONG*)>(
      GetProcAddress(module, "GetAdaptersAddresses"));
  ASSERT_NE(GetAdaptersAddresses, nullptr);
  ULONG size = 0;
  // The call without a buffer only sets the size needed.
  GetAdaptersAddresses(AF_INET6, GAA_FLAG_INCLUDE_PREFIX, nullptr, nullptr, &size);
  // Elements of eight bytes give the alignment the adapter structures need. The + 1 covers the
  // remainder of the division: 20 bytes give 20 / 8 + 1 = 3 elements, or 24 bytes.
  std::vector<ULONGLONG> buffer(size / sizeof(ULONGLONG) + 1);
  auto* first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(buffer.data());
  ASSERT_EQ(GetAdaptersAddresses(AF_INET6, GAA_FLAG_INCLUDE_PREFIX, nullptr, first, &size), ERROR_SUCCESS);
  std::vector<std::u16string> expected;
  for (auto* a = first; a; a = a->Next)
    if (a->OperStatus == IfOperStatusUp && a->IfType != MIB_IF_TYPE_LOOPBACK && a->Ipv6IfIndex != 0)
      expected.push_back(pal::ToUtf16(std::to_string(a->Ipv6IfIndex)));
  EXPECT_EQ(ids, expected);
  FreeLibrary(module);
}

}  // namespace
}  // namespace setupengine::test
