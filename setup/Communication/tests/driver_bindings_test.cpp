// The bindings of the driver installation libraries: recording libraries in
// ComDLL\SubDLL receive the engine's printer lists byte for byte and every
// argument; the real libraries behind the same bindings.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "install/DriverBindings.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "printers/Ports.h"
#include "printers/Printer.h"
#include "support.h"

namespace setupengine::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using RecorderCallsFn = const char* (*)();
using RecorderBytesFn = const std::uint8_t* (*)(int created, size_t* size);

constexpr const char16_t* kKindsIni = u"C:\\Media\\printer-kinds.ini";
// Full paths, so that LoadLibraryW and GetModuleHandleW refer to the very files the bindings load
// and not to a library of the same name in another folder.
constexpr const char16_t* kDrvSetupPath = u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvsetup.dll";
constexpr const char16_t* kDrvUpdatePath = u"C:\\Media\\Setup\\ComDLL\\SubDLL\\drvupdate.dll";

// The bindings look for their library when they are constructed, so a test must call Install
// before it creates one. What a recorder has received is kept inside the library and can be read
// only while the library stays loaded.
class DriverBindingsTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "ini" / "printer-kinds.ini",
                               Media() / "printer-kinds.ini");
    LoadSpoolerFixture();
    BuildModuleLogInfo(EngineIni());
  }
  void TearDown() override {
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }

  std::filesystem::path SubDll() const { return ComDll() / "SubDLL"; }
  // The library is stored under the name given in `as`, whatever its own name is. This lets a test
  // put one library in the place of another.
  void Install(const char* library, const char* as) {
    std::filesystem::create_directories(SubDll());
    std::filesystem::copy_file(library, SubDll() / as, std::filesystem::copy_options::overwrite_existing);
  }
  // Returns a copy, so the text outlives the library. A library without the recorder's export
  // yields a text that equals no expected call list.
  static std::string Calls(HMODULE module) {
    auto calls = reinterpret_cast<RecorderCallsFn>(GetProcAddress(module, "RecorderCalls"));
    return calls ? calls() : "(no recorder)";
  }
  // `created` selects the list: 0 for the physical printers, 1 for the logical ones. The module
  // must be a recorder, since its export is called directly; the bytes are copied out and stay
  // valid after the library is freed.
  static std::vector<std::uint8_t> Received(HMODULE module, int created) {
    auto bytes = reinterpret_cast<RecorderBytesFn>(GetProcAddress(module, "RecorderBytes"));
    size_t size = 0;
    const std::uint8_t* data = bytes(created, &size);
    return std::vector<std::uint8_t>(data, data + size);
  }
  // Gives the raw memory of the list, count times record size. Comparing it catches a change in
  // any byte, also in those behind the end of a string in a fixed text field.
  template <typename R>
  static std::vector<std::uint8_t> Bytes(const std::vector<R>& records) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(records.data());
    return std::vector<std::uint8_t>(data, data + records.size() * sizeof(R));
  }

  // A plan with every source that needs no device: found on the network,
  // added by hand, and an existing printer object on a target port.
  void MakePlan(CPrinter& printer) {
    // The fatal assertions are in a void function, so they end only this function; the calling
    // test goes on with whatever plan was made.
    ASSERT_EQ(printer.LoadModelData(kKindsIni, u"Orbel "), 1);
    printer.osCode = 20;
    // With the search off, the plan takes its network printers from the two entries set here. Both
    // are one device, with the same MAC, reached once over IPv4 and once over IPv6.
    printer.networkSearch = false;
    printer.networkFound = {
        {u"192.168.0.42", u"0050C2294200", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5", 0x3, 1, u"public", 2},
        {u"fe80::250:c2ff:fe29:4200", u"0050C2294200", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5", 0x3, 2, u"public", 2},
    };
    // The result is the number of records this call adds. The order of the three calls fixes the
    // indices the tests rely on: 0 and 1 for the network printer, 2 for the one added by hand, 3
    // for the existing one.
    ASSERT_EQ(printer.CreatePhysicalList(0x91, kKindsIni, kPdlPcl), 2);
    ASSERT_EQ(printer.CreatePhysicalList(u"Orbel Lumeno 4100", u"USB002", u"192.168.0.9", kPortUsb, 1), 1);
    // The port list has to be set before the next call, which looks for existing printer objects
    // on these ports.
    printer.m_vecPortName = {u"USB001"};
    ASSERT_EQ(printer.CreatePhysicalList(0x02, kKindsIni, kPdlPcl), 1);  // "Lumeno 4100 Fax" on USB001
    ASSERT_EQ(printer.m_vecPhysicalList.size(), 4u);
    // The 4 devices give 20 logical records, more than will be installed: the recorder later
    // counts only 8 as selected.
    ASSERT_EQ(printer.CreateLogicalListEx(kPdlPcl | kPdlPs), 20);
  }
};

// Both list forms, against the recording library with and without the array
// exports.
class ListFormsTest : public DriverBindingsTest, public ::testing::WithParamInterface<bool> {};

// The binding should prefer the array exports and fall back on the reference ones, and the library
// must get the same bytes either way. The lists are copied beforehand because two things are
// compared with them: what arrived in the library, and what the caller's lists hold after the
// call.
TEST_P(ListFormsTest, PrinterListsReachTheLibraryByteForByte) {
  const bool arrays = GetParam();
  Install(arrays ? DRVSETUP_RECORDER : DRVSETUP_REFERENCE_RECORDER, "drvsetup.dll");
  CPrinter printer;
  MakePlan(printer);
  const auto physicalBefore = Bytes(printer.m_vecPhysicalList);
  const auto logicalBefore = Bytes(printer.m_vecLogicalList);

  CDriverInstall binding;
  ASSERT_NE(binding.module, nullptr);
  // Nothing else has loaded the library, so this binding owns it. The recorder must therefore be
  // read before the binding goes out of scope.
  EXPECT_TRUE(binding.loadedHere);
  EXPECT_EQ(binding.InitializePrinterInfo(printer.m_vecPhysicalList, printer.m_vecLogicalList, kKindsIni, 0), TRUE);
  const std::vector<std::uint8_t> physical = Received(binding.module, 0), logical = Received(binding.module, 1);
  EXPECT_EQ(physical, physicalBefore);
  EXPECT_EQ(logical, logicalBefore);
  EXPECT_EQ(Bytes(printer.m_vecPhysicalList), physicalBefore);
  EXPECT_EQ(Bytes(printer.m_vecLogicalList), logicalBefore);
  // Spot checks at the fixed offsets: the second logical record is the first
  // device's PostScript printer; the fourth physical record the existing one.
  ASSERT_EQ(physical.size(), 4u * 2668);
  // Fatal, because the offsets below reach far into the data: the last one, 19 * 2632 + 2616 =
  // 52624, lies within the 52640 bytes only if all 20 records arrived.
  ASSERT_EQ(logical.size(), 20u * 2632);
  DWORD value;
  // Record 1 begins at byte 2632, and 520 is the offset within the record. The value is copied out
  // because a byte buffer should not be read through a DWORD pointer.
  std::memcpy(&value, &logical[2632 + 520], 4);
  EXPECT_EQ(value, kPdlPs);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&logical[2632 + 524])),
            u"Orbel Lumeno 4200 (294200)-IPv4 PS");
  std::memcpy(&value, &logical[2632 + 1572], 4);
  EXPECT_EQ(value, 1u);  // create flag
  std::memcpy(&value, &logical[19 * 2632 + 2616], 4);
  EXPECT_EQ(value, 3u);  // physical index of the existing printer's records
  std::memcpy(&value, &physical[3 * 2668 + 2140], 4);
  EXPECT_EQ(value, 1u);  // existing-printer flag
  std::memcpy(&value, &physical[2 * 2668 + 1040], 4);
  EXPECT_EQ(value, 1u);  // found flags of a hand-added device
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&physical[1 * 2668 + 2144])), u"public");

  // This call hands over the logical list alone, and the recorder stores it in the same slot as
  // before, so the comparison now covers the test page path.
  binding.PrintTestPage(printer.m_vecLogicalList);
  EXPECT_EQ(Received(binding.module, 1), logicalBefore);
  const std::string calls = Calls(binding.module);
  if (arrays) {
    EXPECT_THAT(calls, HasSubstr("InitializePrinterInfoWithArray C:\\Media\\printer-kinds.ini 0 4 20\n"));
    // The blank after the name matters: without it the pattern would also match
    // InitializePrinterInfoWithArray, which is expected here.
    EXPECT_THAT(calls, Not(HasSubstr("InitializePrinterInfo ")));
    EXPECT_THAT(calls, HasSubstr("PrintTestPageWithArray 20\n"));
  } else {
    EXPECT_THAT(calls, HasSubstr("InitializePrinterInfo C:\\Media\\printer-kinds.ini 0 4 20\n"));
    EXPECT_THAT(calls, HasSubstr("PrintTestPage 20\n"));
  }
  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("    CDriverInstall::InitializePrinterInfo start\r\n"));
  EXPECT_THAT(log, HasSubstr("    value: TRUE\r\n"));
  EXPECT_THAT(log, HasSubstr("    CDriverInstall::InitializePrinterInfo end\r\n"));
}

// Names the two runs after the export form, so that a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(ArrayAndReference, ListFormsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Arrays" : "ReferencesOnly"; });

TEST_F(DriverBindingsTest, WrappersPassTheirArgumentsAndResults) {
  Install(DRVSETUP_RECORDER, "drvsetup.dll");
  CPrinter printer;
  MakePlan(printer);
  // The test keeps the library loaded so that its record outlives the binding.
  HMODULE held = LoadLibraryW(kDrvSetupPath);
  ASSERT_NE(held, nullptr);
  {
    // The inner scope ends the binding's life before the calls are checked, so that its
    // destructor's FreeINFFile is part of the record.
    CDriverInstall binding;
    EXPECT_EQ(binding.module, held);
    // The library was already loaded by the test, so the binding uses that module but must not
    // free it.
    EXPECT_FALSE(binding.loadedHere);
    binding.SetSetupMode(1);
    binding.SetDefaultDuplexMode(2);
    EXPECT_EQ(binding.InitializePrinterInfo(printer.m_vecPhysicalList, printer.m_vecLogicalList, kKindsIni, 1), TRUE);
    // The selected printers: PCL and PS of the four devices.
    EXPECT_EQ(binding.GetInstallNumber(), 8u);
    EXPECT_EQ(binding.InstallPrinterDriver(), 0x10000000u);
    // The old text shows that the name is replaced, even by the call for index 99 that answers
    // FALSE.
    std::u16string name = u"stale";
    EXPECT_EQ(binding.GetCreatePrinterName(1, name), TRUE);
    EXPECT_EQ(name, u"Orbel Lumeno 4200 (294200)-IPv4 PS");
    EXPECT_EQ(binding.GetCreatePrinterName(99, name), FALSE);
    EXPECT_EQ(name, u"partial");  // kept whatever the result
    EXPECT_EQ(binding.CreatePrinter(0), 0u);
    // The failure code comes back unchanged as an unsigned value. The log writes the same 32 bits
    // as signed, so 0x80000001 appears there as -2147483647.
    EXPECT_EQ(binding.CreatePrinter(99), 0x80000001u);
    EXPECT_EQ(binding.CopyDriverFile(kKindsIni, kPdlPcl | kPdlPs, u"Orbel Lumeno 4200"), TRUE);
    // The wrapper takes only the INF file and the language; the two further values in the recorded
    // call, 1 1, are added by the binding. In the same way it adds SCAN to the scanner query.
    EXPECT_EQ(binding.GetExistPrinterNumber(kKindsIni, u"PCL"), 2);
    EXPECT_EQ(binding.GetExistScannerNumber(kKindsIni), TRUE);
  }
  // Deleting the binding closed the INF files and left the library loaded.
  EXPECT_EQ(GetModuleHandleW(kDrvSetupPath), held);
  // An exact comparison, so a missing, repeated or reordered call fails. The printer languages
  // arrive combined as 3, and the final FreeINFFile comes from the destructor, as the test never
  // calls it.
  EXPECT_EQ(Calls(held),
            "SetSetupMode 1\n"
            "SetDefaultDuplexMode 2\n"
            "InitializePrinterInfoWithArray C:\\Media\\printer-kinds.ini 1 4 20\n"
            "GetInstallNumber 1\n"
            "InstallPrinterDriver\n"
            "GetCreatePrinterName 1\n"
            "GetCreatePrinterName 99\n"
            "CreatePrinter 0 0\n"
            "CreatePrinter 99 0\n"
            "CopyDriverFile C:\\Media\\printer-kinds.ini 3 Orbel Lumeno 4200\n"
            "GetExistPrinterNumber C:\\Media\\printer-kinds.ini PCL 1 1\n"
            "GetExistScannerNumber C:\\Media\\printer-kinds.ini SCAN\n"
            "FreeINFFile\n");
  // Only now may the library go, since the recorded calls are kept in its memory.
  FreeLibrary(held);
  const std::string log = ReadLog();
  for (const char* line : {"    CDriverInstall::Init start\r\n", "    CDriverInstall::Init end\r\n",
                           "    CDriverInstall::GetInstallNumber start\r\n", "    value: 8\r\n",
                           "    value: 268435456\r\n", "    value: -2147483647\r\n", "    value: FALSE\r\n",
                           "    CDriverInstall::SetSetupMode end\r\n", "    CDriverInstall::FreeINFFile end\r\n"})
    EXPECT_THAT(log, HasSubstr(line));
}

TEST_F(DriverBindingsTest, UpdateLibraryCalls) {
  Install(DRVUPDATE_RECORDER, "drvupdate.dll");
  HMODULE held = LoadLibraryW(kDrvUpdatePath);
  ASSERT_NE(held, nullptr);
  {
    CDriverUninstall binding;
    EXPECT_EQ(binding.module, held);
    // Both start at 0, so the values 7 and 3 can come only from the library. The 7 is then passed
    // on to the update call and shows up at the end of its recorded line.
    DWORD updateValue = 0, second = 0;
    EXPECT_EQ(binding.IsExistPrinterDriver(kKindsIni, u"Orbel Lumeno 4200", u"PCL", &updateValue), TRUE);
    EXPECT_EQ(updateValue, 7u);
    EXPECT_EQ(binding.UpdatePrinterDriver(kKindsIni, u"Orbel Lumeno 4200", u"PCL", updateValue, &second), 0x10000000);
    EXPECT_EQ(second, 3u);
  }
  EXPECT_EQ(GetModuleHandleW(kDrvUpdatePath), held);
  // Unlike the install binding, this one makes no call of its own when it is destroyed, so the two
  // explicit calls are the whole record.
  EXPECT_EQ(Calls(held),
            "IsExistPrinterDriver C:\\Media\\printer-kinds.ini Orbel Lumeno 4200 PCL\n"
            "UpdatePrinterDriver C:\\Media\\printer-kinds.ini Orbel Lumeno 4200 PCL 7\n");
  FreeLibrary(held);
  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("    CDriverUninstall::IsExistPrinterDriver start\r\n"));
  EXPECT_THAT(log, HasSubstr("    Return: TRUE\r\n"));
  EXPECT_THAT(log, HasSubstr("    value: 268435456\r\n"));
  EXPECT_THAT(log, HasSubstr("    CDriverUninstall::UpdatePrinterDriver end\r\n"));
}

// Every wrapper of a binding without its library or export answers 0 and
// writes its start line alone.
void CallEveryWrapper(CDriverInstall& install, CDriverUninstall& update) {
  // One record in each list, so that a 0 result cannot be put down to an empty list. The output
  // arguments start with recognisable values, "stale" and 5, which must survive because no library
  // function ran to fill them.
  std::vector<PrinterInstallRecord> printers(1);
  std::vector<CreatedPrinterRecord> created(1);
  std::u16string name = u"stale";
  DWORD value = 5;
  EXPECT_EQ(install.InitializePrinterInfo(printers, created, kKindsIni, 0), FALSE);
  install.SetSetupMode(1);
  install.SetDefaultDuplexMode(1);
  EXPECT_EQ(install.GetInstallNumber(), 0u);
  EXPECT_EQ(install.InstallPrinterDriver(), 0u);
  EXPECT_EQ(install.GetCreatePrinterName(0, name), FALSE);
  EXPECT_EQ(name, u"stale");
  EXPECT_EQ(install.CreatePrinter(0), 0u);
  EXPECT_EQ(install.CopyDriverFile(kKindsIni, 1, u"m"), FALSE);
  EXPECT_EQ(install.FreeINFFile(), FALSE);
  install.PrintTestPage(created);
  EXPECT_EQ(install.GetExistPrinterNumber(kKindsIni, u"PCL"), 0);
  EXPECT_EQ(install.GetExistScannerNumber(kKindsIni), FALSE);
  EXPECT_EQ(update.IsExistPrinterDriver(kKindsIni, u"m", u"PCL", &value), FALSE);
  EXPECT_EQ(update.UpdatePrinterDriver(kKindsIni, u"m", u"PCL", 1, &value), 0);
  EXPECT_EQ(value, 5u);
}

// Checks the log left by CallEveryWrapper. A wrapper that found no function must stop after its
// start line: an end line or a logged value would mean that it went on as if a call had been made.
void ExpectOnlyStartLines(const std::string& log) {
  for (const char* wrapper :
       {"CDriverInstall::InitializePrinterInfo", "CDriverInstall::SetSetupMode", "CDriverInstall::SetDefaultDuplexMode",
        "CDriverInstall::GetInstallNumber", "CDriverInstall::InstallPrinterDriver",
        "CDriverInstall::GetCreatePrinterName", "CDriverInstall::CreatePrinter", "CDriverInstall::CopyDriverFile",
        "CDriverInstall::FreeINFFile", "CDriverInstall::PrintTestPage", "CDriverInstall::GetExistPrinterNumber",
        "CDriverInstall::GetExistScannerNumber", "CDriverUninstall::IsExistPrinterDriver",
        "CDriverUninstall::UpdatePrinterDriver"}) {
    // The four blanks in front and " start" behind keep similar names apart: CreatePrinter does
    // not match the line of GetCreatePrinterName.
    EXPECT_THAT(log, HasSubstr("    " + std::string(wrapper) + " start\r\n"));
    EXPECT_THAT(log, Not(HasSubstr("    " + std::string(wrapper) + " end")));
  }
  EXPECT_THAT(log, Not(HasSubstr("value:")));
  EXPECT_THAT(log, Not(HasSubstr("Return:")));
}

TEST_F(DriverBindingsTest, MissingLibraryAnswersZero) {
  // Libraries beside the program or in ComDLL are not looked at.
  std::filesystem::copy_file(DRVSETUP_RECORDER, Media() / "Setup" / "drvsetup.dll");
  // Recorders are placed in the two parent folders while SubDLL gets nothing. If the search were
  // widened to either folder, the module pointers would no longer be null.
  std::filesystem::copy_file(DRVSETUP_RECORDER, ComDll() / "drvsetup.dll");
  std::filesystem::copy_file(DRVUPDATE_RECORDER, ComDll() / "drvupdate.dll");
  {
    // The bindings end before the log is read, so whatever their destructors write is checked too.
    CDriverInstall install;
    CDriverUninstall update;
    EXPECT_EQ(install.module, nullptr);
    EXPECT_EQ(update.module, nullptr);
    CallEveryWrapper(install, update);
  }
  ExpectOnlyStartLines(ReadLog());
}

TEST_F(DriverBindingsTest, MissingExportsAnswerZero) {
  // Libraries of the right names that export nothing the bindings look up.
  Install(DRVUPDATE_RECORDER, "drvsetup.dll");
  // The recorders are swapped: each file loads under the expected name but lacks the functions
  // looked up in it. Testing the module pointer alone is therefore not enough; each wrapper has to
  // cope with its own missing function.
  Install(DRVSETUP_RECORDER, "drvupdate.dll");
  CDriverInstall install;
  CDriverUninstall update;
  // Without a loaded module this test would only repeat the case of the missing library.
  ASSERT_NE(install.module, nullptr);
  ASSERT_NE(update.module, nullptr);
  CallEveryWrapper(install, update);
  ExpectOnlyStartLines(ReadLog());
}

// The real libraries behind the same bindings.
TEST_F(DriverBindingsTest, RealLibrariesLoadedElsewhereAreNotFreed) {
  Install(DRVSETUP_LIBRARY, "drvsetup.dll");
  Install(DRVUPDATE_LIBRARY, "drvupdate.dll");
  {
    CDriverInstall install;
    CDriverUninstall update;
    // First half: nobody else holds the libraries, so the bindings load them and must also release
    // them at the end of the scope.
    EXPECT_TRUE(install.loadedHere);
    EXPECT_TRUE(update.loadedHere);
    ASSERT_NE(install.module, nullptr);
    ASSERT_NE(update.module, nullptr);
  }
  // A null handle shows that the bindings gave up the last reference to each library.
  EXPECT_EQ(GetModuleHandleW(kDrvSetupPath), nullptr);
  EXPECT_EQ(GetModuleHandleW(kDrvUpdatePath), nullptr);

  // Second half: the test holds the libraries itself, and the bindings must leave its reference
  // alone.
  HMODULE setup = LoadLibraryW(kDrvSetupPath), update = LoadLibraryW(kDrvUpdatePath);
  ASSERT_NE(setup, nullptr);
  ASSERT_NE(update, nullptr);
  {
    CDriverInstall install;
    CDriverUninstall uninstall;
    EXPECT_EQ(install.module, setup);
    EXPECT_EQ(uninstall.module, update);
    EXPECT_FALSE(install.loadedHere);
    EXPECT_FALSE(uninstall.loadedHere);
  }
  // Had a binding freed a library it did not load, the module would be gone here and the test's
  // own FreeLibrary below would act on a dead handle.
  EXPECT_EQ(GetModuleHandleW(kDrvSetupPath), setup);
  EXPECT_EQ(GetModuleHandleW(kDrvUpdatePath), update);
  FreeLibrary(setup);
  FreeLibrary(update);
}

// The real library keeps no record, so only the results and the log can be checked: it must accept
// the same plan the recorders receive, and then close its INF files on an explicit call.
TEST_F(DriverBindingsTest, RealDriverSetupTakesThePlan) {
  Install(DRVSETUP_LIBRARY, "drvsetup.dll");
  CPrinter printer;
  MakePlan(printer);
  CDriverInstall binding;
  ASSERT_NE(binding.module, nullptr);
  EXPECT_EQ(binding.InitializePrinterInfo(printer.m_vecPhysicalList, printer.m_vecLogicalList, kKindsIni, 0), TRUE);
  EXPECT_EQ(binding.FreeINFFile(), TRUE);
  const std::string log = ReadLog();
  EXPECT_THAT(log, HasSubstr("    CDriverInstall::InitializePrinterInfo end\r\n"));
  EXPECT_THAT(log, HasSubstr("    value: TRUE\r\n"));
}

}  // namespace
}  // namespace setupengine::test
