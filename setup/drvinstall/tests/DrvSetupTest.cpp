// The driver-setup library: printer records, the choice of printers and
// drivers, driver packages and their versions, and driver installation.
#include "DrvSetupTest.h"

#include "pal/modules.h"
#include "pal/profile.h"
#include "pal/system.h"

namespace drvinstall_test {
namespace {

// Tests CTargetPrinter with sandboxed INI files, driver packages and a chosen Windows version. The
// system is set before the object is built, because the object keeps the platform it was built on.
// Hand then passes in devices, printers and the INI path, GetInstallNumber fills the lists of
// printers to create and drivers to install, and InstallPrinterDriver works through the driver
// list. CopyDriverFile, where used, comes before the installation and stores packages as oemN.inf.
// The last test runs this sequence through the functions the library exports.
constexpr char16_t kPcl4100[] = u"Orbel Lumeno 4100 PCL6";
constexpr char16_t kPcl4200[] = u"Orbel Lumeno 4200 PCL6";
constexpr char16_t kPs4200[] = u"Orbel Lumeno 4200 PS";
// Without a setting mode a kind reads as "NONE", whose INF path needs the
// device query settings.
constexpr char kQuerySettings[] = "DLLPATH=devquery.dll\r\nDEVICE_INIT_TIMEOUT=3000\r\n";

// ---- Choosing printers and drivers ----

struct ChoiceCase {
  const char* name;
  SystemCase system;
  // When true, a printer named Office exists before the choice, and its presence alone keeps the
  // new printers from becoming the default.
  bool local_printer;
  // Sharing counts only in mode 1: the same shared printer gives sharedSeen 1 there and 0 in mode
  // 0.
  DWORD setup_mode;
  // A value of 1 lets PostScript printers through on platform 128, where they are otherwise
  // skipped.
  DWORD force;
  std::vector<CreatedPrinterRecord> printers;
  DWORD count;
  std::vector<std::u16string> created;  // printer names, in order
  int default_index;                    // of `created`; -1: none
  std::vector<std::u16string> drivers;  // driver records, in order
  // On a 64-bit system a shared printer gives 1 and 4, while on a 32-bit one it gives 1 and 0, as
  // no second architecture is wanted.
  DWORD shared_seen, extra;             // of the first driver record
};

// The case by its name: GoogleTest would otherwise print the raw bytes,
// padding included.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceTest : public DrvSetupTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, ChoosesPrintersDriversAndTheDefault) {
  const ChoiceCase& c = GetParam();
  System(c.system);
  if (c.local_printer) {
    // The driver goes in first because the local printer is added with it.
    ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", kPcl4100), S_OK);
    AddLocalPrinter(u"Office", kPcl4100);
  }
  CTargetPrinter t;
  // The case is const, while Hand writes to the records it is given (it clears their result
  // words), so it gets a copy.
  std::vector<CreatedPrinterRecord> printers = c.printers;
  // A printer's device index counts into this list: 0 is the 4200, 1 the 4100, 2 a model the INI
  // does not list, and 3 lies beyond the end.
  ASSERT_TRUE(Hand(t, {Device(u"Orbel Lumeno 4200"), Device(u"Orbel Lumeno 4100"), Device(u"LUMENO9999")}, printers,
                   kIniPath, c.force));
  // The mode must be set before GetInstallNumber, which uses it when it marks shared printers.
  t.SetSetupMode(c.setup_mode);
  EXPECT_EQ(t.GetInstallNumber(1), c.count);
  ASSERT_EQ(t.PrintersToCreate().size(), c.created.size());
  for (size_t i = 0; i < c.created.size(); ++i) {
    EXPECT_EQ(std::u16string(t.PrintersToCreate()[i].printerName), c.created[i]);
    // With a default index of -1 no position matches, so no printer may carry the mark.
    EXPECT_EQ(t.PrintersToCreate()[i].setDefault, static_cast<int>(i) == c.default_index ? 1u : 0u) << i;
  }
  ASSERT_EQ(t.DriversToInstall().size(), c.drivers.size());
  for (size_t i = 0; i < c.drivers.size(); ++i) EXPECT_EQ(t.DriversToInstall()[i].driverName, c.drivers[i]);
  if (!c.drivers.empty()) {
    EXPECT_EQ(t.DriversToInstall()[0].sharedSeen, c.shared_seen);
    EXPECT_EQ(t.DriversToInstall()[0].extraDrivers, c.extra);
  }
}

// Printers on the same driver share one record: in the shared case A and B both need the 4200 PCL
// driver, so one record results and B's sharing is noted on it. A printer without a usable driver
// is dropped alone, as A, B and C are while D stays and becomes the default. An index beyond the
// device list is harsher: B's index 3 empties the whole choice, although A is valid.
INSTANTIATE_TEST_SUITE_P(
    DrvSetup, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"FirstPrinterBecomesDefaultWithoutLocalPrinters", kWindows10x64, false, 0, 0,
                   {Printer(u"A", PDL_PCL), Printer(u"B", PDL_PS_COLOR)}, 2, {u"A", u"B"}, 0,
                   {kPcl4200, kPs4200}, 0, 0},
        ChoiceCase{"NoDefaultBesideALocalPrinter", kWindows10x64, true, 0, 0,
                   {Printer(u"A", PDL_PCL), Printer(u"B", PDL_PCL, 1)}, 2, {u"A", u"B"}, -1,
                   {kPcl4200, kPcl4100}, 0, 0},
        ChoiceCase{"SharedSecondPrinterAsksForTheClientDriverOn64Bit", kWindows7x64, false, 1, 0,
                   {Printer(u"A", PDL_PCL), Printer(u"B", PDL_PCL, 0, 1)}, 2, {u"A", u"B"}, 0, {kPcl4200}, 1, 4},
        ChoiceCase{"SharedPrinterOn32BitNeedsNoClientDriver", kWindows10x86, false, 1, 0,
                   {Printer(u"A", PDL_PCL, 0, 1)}, 1, {u"A"}, 0, {kPcl4200}, 1, 0},
        ChoiceCase{"SharedPrinterOutsideSetupMode1", kWindows7x64, false, 0, 0, {Printer(u"A", PDL_PCL, 0, 1)}, 1,
                   {u"A"}, 0, {kPcl4200}, 0, 0},
        ChoiceCase{"PostScriptSkippedOnPlatform128", kWindows2000, false, 0, 0,
                   {Printer(u"A", PDL_PS_COLOR), Printer(u"B", PDL_PCL)}, 1, {u"B"}, 0, {kPcl4200}, 0, 0},
        ChoiceCase{"PostScriptForcedOnPlatform128", kWindows2000, false, 0, 1, {Printer(u"A", PDL_PS_COLOR)}, 1,
                   {u"A"}, 0, {kPs4200}, 0, 0},
        ChoiceCase{"UnlistedModelOrKindWithoutDriverIsLeftOut", kWindows10x64, false, 0, 0,
                   {Printer(u"A", PDL_PCL, 2), Printer(u"B", PDL_PS_COLOR, 1), Printer(u"C", PDL_XPS),
                    Printer(u"D", PDL_FAX, 1)},
                   1, {u"D"}, 0, {u"Orbel Lumeno 4100 Fax"}, 0, 0},
        ChoiceCase{"DeviceIndexBeyondTheListChoosesNothing", kWindows10x64, false, 0, 0,
                   {Printer(u"A", PDL_PCL), Printer(u"B", PDL_PCL, 3)}, 0, {}, -1, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrvSetupTest, DefaultIsGivenOnceAcrossCallsAndResultWordsAreCleared) {
  System(kWindows10x64);
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> first{Printer(u"A", PDL_PCL)};
  // A value other than zero makes the clearing visible.
  first[0].resultWord = 0x1234;
  ASSERT_TRUE(Hand(t, {Device(u"Orbel Lumeno 4200")}, first));
  EXPECT_EQ(first[0].resultWord, 0u);
  ASSERT_EQ(t.GetInstallNumber(1), 1u);
  // Index 1 counts into the joined device list: the 4200 from the first call is 0 and the 4100
  // added by the second is 1.
  std::vector<CreatedPrinterRecord> second{Printer(u"B", PDL_PCL, 1)};
  ASSERT_TRUE(Hand(t, {Device(u"Orbel Lumeno 4100")}, second));
  // The lists only grow: the second call sees the first printer again.
  EXPECT_EQ(t.GetInstallNumber(1), 2u);
  // The first count added A, and the second added A again and B, which makes three entries. The
  // returned 2 covers only the second call, so it is not the length of the list.
  ASSERT_EQ(t.PrintersToCreate().size(), 3u);
  EXPECT_EQ(t.PrintersToCreate()[0].setDefault, 1u);
  EXPECT_EQ(t.PrintersToCreate()[1].setDefault, 0u);
  EXPECT_EQ(t.PrintersToCreate()[2].setDefault, 0u);
  WCHAR name[MAX_PATH];
  EXPECT_TRUE(t.GetCreatePrinterName(2, name));
  EXPECT_EQ(std::u16string(name), u"B");
  // Names are numbered from 0 over the whole list, so 3 is the first index past the end.
  EXPECT_FALSE(t.GetCreatePrinterName(3, name));
}

TEST_F(DrvSetupTest, AModelWithoutPdlStopsTheChoice) {
  System(kWindows10x64);
  Write(u"C:\\Setup\\Disk\\nopdl.ini",
        "[Setting]\r\nPrinter=M1,M2\r\nM1=GOOD\r\nM2=NOPDL\r\n[GOOD]\r\nPDL=PCL\r\nPCL=Good PCL\r\n"
        "[NOPDL]\r\nPCL=Other PCL\r\n");
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> printers{Printer(u"A", PDL_PCL)};
  // The only device is GOOD, whose section is complete. The count is still 0 because the other
  // listed model, NOPDL, has no PDL line.
  ASSERT_TRUE(Hand(t, {Device(u"GOOD")}, printers, u"C:\\Setup\\Disk\\nopdl.ini"));
  EXPECT_EQ(t.GetInstallNumber(1), 0u);
  EXPECT_TRUE(t.PrintersToCreate().empty());
}

TEST_F(DrvSetupTest, ModelListForms) {
  // Two entries are to be skipped: the empty name between the commas, and M3, whose value is
  // empty.
  Write(u"C:\\Setup\\Disk\\list.ini",
        "[Setting]\r\nPrinter=M1,,M2,M3\r\nM1=ONE\r\nM2=TWO\r\nM3=\r\n");
  CTargetPrinter long_form;
  std::vector<CreatedPrinterRecord> none;
  Hand(long_form, {}, none, u"C:\\Setup\\Disk\\list.ini");
  long_form.GetInstallNumber(1);
  EXPECT_EQ(long_form.ModelSections(), (std::vector<std::u16string>{u"ONE", u"TWO"}));
  CTargetPrinter short_form;
  Hand(short_form, {}, none, u"C:\\Setup\\Disk\\list.ini");
  // With 0 instead of 1 only the first model is kept, so TWO is missing from the same list.
  short_form.GetInstallNumber(0);
  EXPECT_EQ(short_form.ModelSections(), (std::vector<std::u16string>{u"ONE"}));
}

// ---- Driver packages ----

struct InfPathCase {
  const char* name;
  SystemCase system;
  const char16_t* section;
  DWORD kind;
  const char16_t* expected;  // null: no path
};

// The case by its name: GoogleTest would otherwise print the raw bytes,
// padding included.
void PrintTo(const InfPathCase& c, std::ostream* os) { *os << c.name; }

class InfPathTest : public DrvSetupTest, public ::testing::WithParamInterface<InfPathCase> {};

TEST_P(InfPathTest, FindsTheKindsInf) {
  const InfPathCase& c = GetParam();
  System(c.system);
  // A model whose driver folder is written with its drive.
  WritePrivateProfileStringW(u"Drive Form", u"PCLx643", u"C:\\Setup\\drivers\\x64", kIniPath);
  WritePrivateProfileStringW(u"Drive Form", u"PCLx643INF", u"orbel.inf", kIniPath);
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> none;
  // No records are needed here; the call gives the object the INI path that GetInfPath looks in.
  Hand(t, {}, none);
  std::u16string path;
  EXPECT_EQ(t.GetInfPath(c.section, c.kind, path), c.expected != nullptr);
  // On failure the path stays empty, so a caller cannot pick up half a result.
  EXPECT_EQ(path, c.expected ? c.expected : u"");
}

// The keys are the kind followed by an architecture suffix, such as PCLx643 for the folder and
// PCLx643INF for the file. A folder is normally taken relative to the INI's own, but one written
// with a drive replaces it. Platform 128 has no suffix, so it finds no path even for a model with
// a PCL package.
INSTANTIATE_TEST_SUITE_P(
    DrvSetup, InfPathTest,
    ::testing::Values(
        InfPathCase{"FolderAboveTheIni", kWindows10x64, u"Orbel Lumeno 4100", PDL_PCL, u"C:\\Setup\\drivers\\x64\\orbel.inf"},
        InfPathCase{"X86Keys", kWindows10x86, u"Orbel Lumeno 4100", PDL_FAX, u"C:\\Setup\\drivers\\x86\\orbel.inf"},
        InfPathCase{"NameBeforeTheComma", kWindows10x64, u"Orbel Lumeno 4200", PDL_PCL,
                    u"C:\\Setup\\drivers\\x64\\orbel.inf"},
        InfPathCase{"DriveFormReplacesTheFolder", kWindows7x64, u"Drive Form", PDL_PCL,
                    u"C:\\Setup\\drivers\\x64\\orbel.inf"},
        InfPathCase{"KindWithoutFolder", kWindows10x64, u"Orbel Lumeno 4100", PDL_PS_COLOR, nullptr},
        InfPathCase{"NoKind", kWindows10x64, u"Orbel Lumeno 4100", 3, nullptr},
        InfPathCase{"NoArchitectureOnPlatform128", kWindows2000, u"Orbel Lumeno 4100", PDL_PCL, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrvSetupTest, DriverSideModeNeedsTheDeviceQuerySettings) {
  System(kWindows10x64);
  Write(u"C:\\Setup\\Disk\\modes.ini",
        "[A]\r\nPCLSETTING=DRIVERSIDE\r\nPCLx643=pkg\r\nPCLx643INF=a.inf\r\nDLLPATH=q.dll\r\n"
        "[B]\r\nPCLSETTING=SOMETHING\r\nPCLx643=pkg\r\nPCLx643INF=a.inf\r\n"
        "[C]\r\nPCLx643=pkg\r\nPCLx643INF=a.inf\r\nDLLPATH=q.dll\r\nDEVICE_INIT_TIMEOUT=500\r\n"
        "[D]\r\nPCLSETTING=DRIVERSIDE\r\nPCLx643=pkg\r\nPCLx643INF=a.inf\r\n");
  // One object serves all four sections, because the result for D depends on what C has loaded. D
  // has neither query setting and would fail if it were asked first.
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> none;
  Hand(t, {}, none, u"C:\\Setup\\Disk\\modes.ini");
  std::u16string path;
  EXPECT_FALSE(t.GetInfPath(u"A", PDL_PCL, path));  // no DEVICE_INIT_TIMEOUT
  EXPECT_TRUE(t.GetInfPath(u"B", PDL_PCL, path));   // an unknown mode sets no condition
  // The folder is joined to that of the INI. The test writes no a.inf, so the path is composed
  // without checking that the file exists.
  EXPECT_EQ(path, u"C:\\Setup\\Disk\\pkg\\a.inf");
  EXPECT_EQ(t.GetKindSetting(u"C", u"PCL"), u"NONE");
  EXPECT_TRUE(t.GetInfPath(u"C", PDL_PCL, path));   // "NONE" loads the settings: now kept
  EXPECT_TRUE(t.GetInfPath(u"D", PDL_PCL, path));
}

TEST_F(DrvSetupTest, MissingSettingReadsEmptyOnWindows7Only) {
  CTargetPrinter* t = nullptr;
  System(kWindows7x64);
  // Each object keeps the platform it was built on, so this one still answers as Windows 7 after
  // the system changes below.
  CTargetPrinter seven;
  System(kWindows10x64);
  CTargetPrinter ten;
  std::vector<CreatedPrinterRecord> none;
  for (CTargetPrinter* p : {&seven, &ten}) Hand(*p, {}, none);
  t = &seven;
  EXPECT_EQ(t->GetKindSetting(u"Orbel Lumeno 4100", u"FAX"), u"");
  EXPECT_EQ(ten.GetKindSetting(u"Orbel Lumeno 4100", u"FAX"), u"NONE");
  EXPECT_EQ(seven.GetKindSetting(u"Orbel Lumeno 4100", u"PCL"), u"NONE");
}

TEST_F(DrvSetupTest, CopyDriverFileWalksTheKindsInItsOrder) {
  System(kWindows10x64);
  // Four packages that differ, so that each gets its own stored name in the order of copying.
  std::string inf = Read(u"C:\\Setup\\drivers\\x64\\orbel.inf");
  std::string ini = "[Setting]\r\nPrinter=M\r\nM=MODEL\r\n[MODEL]\r\nPDL=PCL\r\n" + std::string(kQuerySettings);
  // The packages are written in a different order from the one expected below, so the stored
  // numbers can come only from the order in which CopyDriverFile walks the kinds.
  for (const char* kind : {"TIFF", "PS_COLOR", "PCL", "HB"}) {
    // The leading comment line makes the packages differ and later tells which one was stored
    // under which number.
    Write(u"C:\\Setup\\pkg\\" + pal::ToUtf16(kind) + u"\\orbel.inf", "; " + std::string(kind) + "\r\n" + inf);
    ini += std::string(kind) + "x643=..\\pkg\\" + kind + "\r\n" + kind + "x643INF=orbel.inf\r\n";
  }
  Write(u"C:\\Setup\\Disk\\order.ini", ini);
  CTargetPrinter t;
  // A request that matches no package fails and stores nothing, so numbering still starts at oem0
  // for the next call.
  EXPECT_FALSE(t.CopyDriverFile(u"C:\\Setup\\Disk\\order.ini", PDL_SCAN, nullptr));
  EXPECT_FALSE(fs::exists(Linux(u"C:\\Windows\\INF\\oem0.inf")));
  EXPECT_TRUE(t.CopyDriverFile(u"C:\\Setup\\Disk\\order.ini", 0x2103, nullptr));
  // The name kept is that of the last INF copied: four packages give oem0 to oem3.
  EXPECT_EQ(std::u16string(t.OemInfName()), u"C:\\Windows\\INF\\oem3.inf");
  int n = 0;
  // The order expected is HB as oem0, PCL as oem1, PS_COLOR as oem2 and TIFF as oem3.
  for (const char* kind : {"HB", "PCL", "PS_COLOR", "TIFF"})
    EXPECT_TRUE(Read(u"C:\\Windows\\INF\\oem" + pal::ToUtf16(std::to_string(n++)) + u".inf").starts_with(
        "; " + std::string(kind) + "\r\n"))
        << kind;
}

TEST_F(DrvSetupTest, CopyDriverFileOfOneModelAndItsFailures) {
  System(kWindows10x64);
  CTargetPrinter t;
  // The model name is matched without regard to case.
  EXPECT_TRUE(t.CopyDriverFile(kIniPath, PDL_PCL, u"orbel lumeno 4100"));
  EXPECT_EQ(std::u16string(t.OemInfName()), u"C:\\Windows\\INF\\oem0.inf");
  // Orbel Lumeno 4100 has no PostScript package: its copy fails.
  EXPECT_FALSE(t.CopyDriverFile(kIniPath, PDL_PS_COLOR, u"Orbel Lumeno 4100"));
  System(kWindows2000);
  // A new object is needed, since the first one keeps the Windows 10 platform.
  CTargetPrinter old;
  EXPECT_FALSE(old.CopyDriverFile(kIniPath, PDL_PCL, nullptr));
}

TEST_F(DrvSetupTest, PlugAndPlayCopyHoldsTheInfFilesUntilFreed) {
  System(kWindows10x64);
  CTargetPrinter t;
  // Tries to open the INF for shared reading, which fails as long as another handle denies that.
  // It closes its own handle at once, so the probe neither blocks a later call nor upsets the
  // handle count at the end.
  auto open_inf = [&] {
    HANDLE h = CreateFileW(u"C:\\Setup\\drivers\\x64\\orbel.inf", GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    bool opened = h != INVALID_HANDLE_VALUE;
    if (opened) CloseHandle(h);
    return opened;
  };
  ASSERT_TRUE(t.CopyDriverFile_PnP(kIniPath, 1, 0));
  EXPECT_EQ(std::u16string(t.OemInfName()), u"C:\\Windows\\INF\\oem0.inf");
  // Every model's PCL, PostScript and fax INF of both architectures, then the
  // last model's PCL INF name one folder above (x86, x64) and two above (x64).
  EXPECT_EQ(t.HeldInfFiles(), 4u + 6u + 6u + 3u);
  EXPECT_FALSE(open_inf());
  EXPECT_TRUE(t.FreeINFFile());
  EXPECT_TRUE(open_inf());
  EXPECT_TRUE(t.FreeINFFile());  // nothing held: nothing to close

  ASSERT_TRUE(t.CopyDriverFile_PnP(kIniPath, 1, 1));
  EXPECT_EQ(t.HeldInfFiles(), 19u);  // the folder's one INI file
  std::vector<CreatedPrinterRecord> none;
  // Handing over new records also releases the held files: the INF opens again below without a
  // call to FreeINFFile.
  ASSERT_TRUE(Hand(t, {}, none));
  EXPECT_TRUE(open_inf());
  ExpectNoHandleLeft();
}

// ---- Versions ----

TEST_F(DrvSetupTest, VersionOfAKindFromTheIniAndTheInf) {
  System(kWindows10x64);
  Write(u"C:\\Setup\\Disk\\ver.ini",
        "[M]\r\nPCLx643VER=5.0.0.1,first.dll,last.dll\r\nFAXx643VER=5.0.0.2\r\n" + std::string(kQuerySettings) +
        "FAXx643=..\\drivers\\x64\r\nFAXx643INF=orbel.inf\r\n");
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> none;
  Hand(t, {}, none, u"C:\\Setup\\Disk\\ver.ini");
  std::u16string version, file;
  EXPECT_TRUE(t.GetKindVersion(u"M", u"PCL", u"x643", version, file));
  EXPECT_EQ(version, u"5.0.0.1");
  EXPECT_EQ(file, u"last.dll");
  EXPECT_FALSE(t.GetKindVersion(u"M", u"PS_COLOR", u"x643", version, file));
  // PCL has a VER key but no INF keys, and this method does not fall back on the VER key.
  EXPECT_FALSE(t.GetInfDriverVersion(u"M", u"PCL", version));
  EXPECT_TRUE(t.GetInfDriverVersion(u"M", u"FAX", version));
  EXPECT_EQ(version, u"6.12.1.1");
}

TEST_F(DrvSetupTest, InstalledDriverAgainstThePackage) {
  System(kWindows10x64);
  // The older package goes in first, so the one the INI names differs from what is installed.
  ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\old\\x64\\orbel.inf", kPcl4200), S_OK);
  AddLocalPrinter(u"Office", kPcl4200);
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> none;
  Hand(t, {}, none);
  // The result is 1 when the installed version differs from the package as here, 0 when both are
  // equal, and -1 when there is no such printer.
  EXPECT_EQ(t.CompareVersionOfPrinterDriver(u"Orbel Lumeno 4200", u"Office", u"PCL"), 1);
  EXPECT_FALSE(t.IsSameDriverInstalled(kPcl4200, u"Orbel Lumeno 4200", PDL_PCL));
  EXPECT_EQ(t.CompareVersionOfPrinterDriver(u"Orbel Lumeno 4200", u"Nobody", u"PCL"), -1);
  // Counts the printers whose driver does not match the package, so it drops to 0 after the update
  // below. GetPrinterNumber counts them whatever their version.
  EXPECT_EQ(t.GetExistPrinterNumber(kIniPath, u"PCL", 1, 1), 1);
  EXPECT_EQ(t.GetPrinterNumber(kIniPath, u"PCL", 1), 1);

  // The new package installs under the same driver name, so the existing printer Office gets the
  // new version without being touched.
  ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", kPcl4200), S_OK);
  EXPECT_EQ(t.CompareVersionOfPrinterDriver(u"Orbel Lumeno 4200", u"Office", u"PCL"), 0);
  EXPECT_TRUE(t.IsSameDriverInstalled(kPcl4200, u"Orbel Lumeno 4200", PDL_PCL));
  EXPECT_EQ(t.GetExistPrinterNumber(kIniPath, u"PCL", 1, 1), 0);
  // PostScript mono uses the keys of PostScript colour; the compare file is the last one named.
  ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", kPs4200), S_OK);
  EXPECT_TRUE(t.IsSameDriverInstalled(kPs4200, u"Orbel Lumeno 4200", PDL_PS_MONO));
}

TEST_F(DrvSetupTest, CountsOfInstalledPrintersWhenAModelLacksTheKind) {
  System(kWindows10x64);
  ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\old\\x64\\orbel.inf", kPcl4200), S_OK);
  AddLocalPrinter(u"Office", kPcl4200);
  AddLocalPrinter(u"Office 2", kPcl4200);
  // Model B has a PCL key with an empty value. That makes both counts below -1, although the two
  // printers do match model A.
  Write(u"C:\\Setup\\Disk\\empty.ini",
        "[Setting]\r\nPrinter=M1,M2\r\nM1=A\r\nM2=B\r\n[A]\r\nPCL=Orbel Lumeno 4200 PCL6\r\n[B]\r\nPCL=\r\n");
  CTargetPrinter t;
  EXPECT_EQ(t.GetPrinterNumber(kIniPath, u"PCL", 1), 2);
  EXPECT_EQ(t.GetPrinterNumber(kIniPath, u"PS_COLOR", 1), 0);  // Orbel Lumeno 4100 has no PostScript driver
  EXPECT_EQ(t.GetPrinterNumber(u"C:\\Setup\\Disk\\empty.ini", u"PCL", 1), -1);
  EXPECT_EQ(t.GetExistPrinterNumber(u"C:\\Setup\\Disk\\empty.ini", u"PCL", 0, 1), -1);
  // Short variant: both printers compared with the last model of the list.
  EXPECT_EQ(t.GetExistPrinterNumber(kIniPath, u"PCL", 0, 0), 2);
  EXPECT_EQ(t.GetExistScannerNumber(kIniPath, u"SCAN"), 0);
}

TEST_F(DrvSetupTest, NoVersionAnywhereCountsAsTheSameDriver) {
  System(kWindows10x64);
  ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", kPcl4200), S_OK);
  // Neither a VER key nor an INF with a DriverVer: two empty versions compare equal.
  Write(u"C:\\Setup\\Disk\\nover.ini",
        "[Setting]\r\nPrinter=M1\r\nM1=M\r\n[M]\r\nPDL=PCL\r\nPCL=Orbel Lumeno 4200 PCL6\r\n");
  // With no version on the package side and none to compare, the driver is marked up to date at
  // the choice and the installation passes over it.
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> printers{Printer(u"A", PDL_PCL)};
  PrinterInstallRecord device = Device(u"M");
  ASSERT_TRUE(Hand(t, {device}, printers, u"C:\\Setup\\Disk\\nover.ini"));
  ASSERT_EQ(t.GetInstallNumber(1), 1u);
  ASSERT_EQ(t.DriversToInstall().size(), 1u);
  EXPECT_EQ(t.DriversToInstall()[0].upToDate, 1u);
  EXPECT_EQ(t.InstallPrinterDriver(), 0u);  // nothing is installed again
  // A driver of another name is not the same.
  EXPECT_FALSE(t.IsSameDriverInstalled(u"Orbel Lumeno 9999", u"M", PDL_PCL));
}

// ---- Installation ----

TEST_F(DrvSetupTest, NothingToInstall) {
  System(kWindows10x64);
  CTargetPrinter t;
  // An object that was never given any records has an empty driver list, and that counts as
  // success.
  EXPECT_EQ(t.InstallPrinterDriver(), 0u);
}

// Chooses one PCL printer of the 4200 (shared when asked) in setup mode 1.
void Choose(CTargetPrinter& t, DWORD shared = 0) {
  std::vector<CreatedPrinterRecord> printers{Printer(u"A", PDL_PCL, 0, shared)};
  // A failed ASSERT here leaves only this helper, not the test that called it, so later errors in
  // that test may stem from this point.
  ASSERT_TRUE(DrvSetupTest::Hand(t, {Device(u"Orbel Lumeno 4200")}, printers));
  // The mode must come before the count, or a shared printer would not be noted and no client
  // driver requested.
  t.SetSetupMode(1);
  ASSERT_EQ(t.GetInstallNumber(1), 1u);
}

TEST_F(DrvSetupTest, Windows10InstallsFromTheDriverStore) {
  System(kWindows10x64);
  CTargetPrinter t;
  // The package is stored first, and the installation then takes the driver from there.
  ASSERT_TRUE(t.CopyDriverFile(kIniPath, PDL_PCL, u"Orbel Lumeno 4200"));
  Choose(t);
  EXPECT_EQ(t.InstallPrinterDriver(), 0u);
  auto drivers = Drivers(u"Windows x64");
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0].first, kPcl4200);
  EXPECT_EQ(VersionOf(drivers[0].second), u"6.12.1.1");
  // The printer is not shared, so no 32-bit client driver is added.
  EXPECT_TRUE(Drivers(u"Windows NT x86").empty());
  // The same version is installed now: a second choice leaves it out.
  CTargetPrinter again;
  // The comparison with the installed driver happens during the choice, so a fresh object marks
  // the record before any installation is asked for.
  Choose(again);
  EXPECT_EQ(again.DriversToInstall()[0].upToDate, 1u);
}

TEST_F(DrvSetupTest, PackageFailuresEndTheInstallation) {
  System(kWindows10x64);
  CTargetPrinter t;
  // The two kinds fail for different reasons: FAX has a package that holds no driver named
  // "Unknown Fax", and PCL has a driver name but no folder or INF key. The query settings are
  // there so that the fax INF path can be found at all.
  Write(u"C:\\Setup\\Disk\\two.ini",
        "[Setting]\r\nPrinter=M\r\nM=MODEL\r\n[MODEL]\r\nPDL=PCL,FAX\r\nPCL=Orbel Lumeno 4100 PCL6\r\n" +
            std::string(kQuerySettings) +
        "FAX=Unknown Fax\r\nFAXx643=..\\drivers\\x64\r\nFAXx643INF=orbel.inf\r\n");
  std::vector<CreatedPrinterRecord> printers{Printer(u"A", PDL_FAX), Printer(u"B", PDL_PCL)};
  ASSERT_TRUE(Hand(t, {Device(u"MODEL")}, printers, u"C:\\Setup\\Disk\\two.ini"));
  ASSERT_EQ(t.GetInstallNumber(1), 2u);
  // The fax driver is not in its package; the PCL driver has no INF path.
  EXPECT_EQ(t.InstallPrinterDriver(), DRV_RESULT_PACKAGE_FAILED);
  // Record 1 is the PCL driver, since records follow the order of the printers. It is called
  // directly because the fax failure has already ended the run before reaching it.
  EXPECT_EQ(t.InstallFromPackage(t.DriversToInstall()[1], false), DRV_RESULT_PACKAGE_FAILED);
  // The command form reports the same record differently: without an INF path it has nothing to
  // pass on and starts no command.
  EXPECT_EQ(t.InstallWithPrintUi(t.DriversToInstall()[1], false), DRV_RESULT_NO_NAME_OR_INF);
  EXPECT_TRUE(Drivers(u"Windows x64").empty());
}

struct CommandCase {
  const char* name;
  SystemCase system;
  // The text expected after /h on the command line.
  const char* environment;
  // The environment in which the driver must then be listed.
  const char16_t* installed_in;
};

class CommandTest : public DrvSetupTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, WindowsXpInstallsWithThePrinterSettingsCommand) {
  const CommandCase& c = GetParam();
  System(c.system);
  ::setenv("RUNDLL32_STANDIN_RECORD", "C:\\args.txt", 1);
  CTargetPrinter t;
  ASSERT_TRUE(t.CopyDriverFile(kIniPath, PDL_PCL, u"Orbel Lumeno 4200"));
  Choose(t);
  EXPECT_EQ(t.InstallPrinterDriver(), 0u);
  // The view makes this a comparison of the text; two plain pointers would be compared by address.
  std::string inf = c.installed_in == std::u16string_view(u"Windows x64") ? "C:\\Setup\\drivers\\x64\\orbel.inf"
                                                                           : "C:\\Setup\\drivers\\x86\\orbel.inf";
  EXPECT_EQ(Read(u"C:\\args.txt"), "printui.dll,PrintUIEntry\n/ia\n/K\n/f\n" + inf + "\n/h\n" + c.environment +
                                       "\n/v\n3\n/m\nOrbel Lumeno 4200 PCL6\n");
  auto drivers = Drivers(c.installed_in);
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(VersionOf(drivers[0].second), u"6.12.1.1");
  // File system redirection is switched for the whole thread, so it has to be back on once the
  // command has run.
  EXPECT_FALSE(pal::testing::Wow64RedirectionDisabled());

  ::setenv("RUNDLL32_STANDIN_MODE", "fail", 1);
  // A command that runs but reports failure counts as a failed package; a command that cannot be
  // started has a result code of its own.
  EXPECT_EQ(t.InstallPrinterDriver(), DRV_RESULT_PACKAGE_FAILED);
  ExpectNoHandleLeft();
}

INSTANTIATE_TEST_SUITE_P(DrvSetup, CommandTest,
                         ::testing::Values(CommandCase{"XP32", kWindowsXPx86, "Windows NT x86", u"Windows NT x86"},
                                           CommandCase{"XP64", kWindowsXPx64, "Windows x64", u"Windows x64"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrvSetupTest, CommandRefusesQuotesAndNeedsItsProgram) {
  System(kWindowsXPx86);
  CTargetPrinter t;
  DriverInstallRecord d;
  // A quote in the name would end the quoted argument early and turn the rest, here /q, into a
  // further switch. Such a name is refused with the same result as a missing one.
  d.driverName = u"Orbel \"x\" /q";
  d.infPath = u"C:\\Setup\\drivers\\x86\\orbel.inf";
  EXPECT_EQ(t.InstallWithPrintUi(d, false), DRV_RESULT_NO_NAME_OR_INF);
  d.driverName = kPcl4200;
  EXPECT_EQ(t.InstallWithPrintUi(d, true), 0u);  // 32-bit platform: the client form runs
  // Removed only after the successful run above, so that the next call fails for want of the
  // program alone.
  fs::remove(Linux(u"C:\\Windows\\System32\\rundll32.exe"));
  EXPECT_EQ(t.InstallWithPrintUi(d, false), DRV_RESULT_COMMAND_FAILED);
  System(kWindows2000);
  CTargetPrinter old;
  EXPECT_EQ(old.InstallWithPrintUi(d, false), DRV_RESULT_COMMAND_FAILED);
  System(kWindowsXPx64);
  CTargetPrinter x64;
  // The client form has to run on a 32-bit platform, so 64-bit Windows XP gets a result of its own
  // for it.
  EXPECT_EQ(x64.InstallWithPrintUi(d, true), DRV_RESULT_CLIENT_NEEDS_X86);
}

TEST_F(DrvSetupTest, SharedPrinterOn64BitWindows7GetsTheClientDriver) {
  System(kWindows7x64);
  CTargetPrinter t;
  ASSERT_TRUE(t.CopyDriverFile(kIniPath, PDL_PCL, u"Orbel Lumeno 4200"));
  // The shared flag in setup mode 1 on a 64-bit system is what asks for the second, 32-bit driver.
  Choose(t, 1);
  EXPECT_EQ(t.InstallPrinterDriver(), 0u);
  ASSERT_EQ(Drivers(u"Windows x64").size(), 1u);
  auto client = Drivers(u"Windows NT x86");
  ASSERT_EQ(client.size(), 1u);
  EXPECT_EQ(client[0].first, kPcl4200);
  // The client driver lies in the W32X86 folder beside the 64-bit one, so the two files do not
  // overwrite each other.
  EXPECT_EQ(client[0].second, u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\OrbelDrv.dll");
  // The stored record keeps its 64-bit INF; the platform is back.
  EXPECT_EQ(t.DriversToInstall()[0].infPath, u"C:\\Setup\\drivers\\x64\\orbel.inf");
  EXPECT_EQ(t.Context().m_nDrvOSVersion, DRV_PLATFORM_X64);
  EXPECT_EQ(t.Context().m_nSavedPlatform, DRV_PLATFORM_X64);
}

TEST_F(DrvSetupTest, FailedClientDriverIsAWarningAndAPendingRenameAsksForARestart) {
  System(kWindows7x64);
  // Only the x86 packages go, so the 64-bit driver still installs and the client driver alone
  // fails.
  fs::remove_all(Linux(u"C:\\Setup\\drivers\\x86"));
  CTargetPrinter t;
  ASSERT_TRUE(t.CopyDriverFile(kIniPath, PDL_PCL, u"Orbel Lumeno 4200"));
  Choose(t, 1);
  EXPECT_EQ(t.InstallPrinterDriver(), DRV_RESULT_CLIENT_DRIVER_FAILED);
  Write(u"C:\\Windows\\Temp\\pending.dll", "x");
  // A null target with this flag means deletion at the next start, which leaves a pending file
  // operation for the installer to find.
  ASSERT_TRUE(MoveFileExW(u"C:\\Windows\\Temp\\pending.dll", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  // The result codes combine as bits: the restart mark is added to the client warning and does not
  // replace it.
  EXPECT_EQ(t.InstallPrinterDriver(), DRV_RESULT_CLIENT_DRIVER_FAILED | DRV_RESULT_RESTART_NEEDED);
  // The 64-bit driver is in place despite the nonzero result, and the second run has not listed it
  // twice.
  ASSERT_EQ(Drivers(u"Windows x64").size(), 1u);
}

// ---- The library as the engine loads it ----

// The library's own 32-bit mark makes the process a 32-bit one on 64-bit
// Windows from its load on, when its object is made: no setting says so.
TEST_F(DrvSetupTest, TheEngineOrderThroughTheExports) {
  // Only the version is set here, not a whole system, so that the 32-bit mark can come from the
  // library alone.
  sandbox_.Set("windows.version", kWindows10x64.version);
  fs::create_directories(Linux(u"C:\\Setup\\ComDLL\\SubDLL"));
  fs::copy_file(DRVSETUP_MODULE_PATH, Linux(u"C:\\Setup\\ComDLL\\SubDLL\\drvsetup.dll"));
  HMODULE lib = LoadLibraryW(u"C:\\Setup\\ComDLL\\SubDLL\\drvsetup.dll");
  ASSERT_NE(lib, nullptr);
  auto copy = reinterpret_cast<CopyDriverFileFn>(GetProcAddress(lib, "CopyDriverFile"));
  auto init = reinterpret_cast<InitializePrinterInfoWithArrayFn>(GetProcAddress(lib, "InitializePrinterInfoWithArray"));
  auto mode = reinterpret_cast<SetSetupModeFn>(GetProcAddress(lib, "SetSetupMode"));
  auto duplex = reinterpret_cast<SetDefaultDuplexModeFn>(GetProcAddress(lib, "SetDefaultDuplexMode"));
  auto number = reinterpret_cast<GetInstallNumberFn>(GetProcAddress(lib, "GetInstallNumber"));
  auto install = reinterpret_cast<InstallPrinterDriverFn>(GetProcAddress(lib, "InstallPrinterDriver"));
  auto name = reinterpret_cast<GetCreatePrinterNameFn>(GetProcAddress(lib, "GetCreatePrinterName"));
  auto free_inf = reinterpret_cast<FreeINFFileFn>(GetProcAddress(lib, "FreeINFFile"));
  // All the exports are checked together before the first call, since a missing one would be a
  // call through a null pointer.
  ASSERT_TRUE(copy && init && mode && duplex && number && install && name && free_inf);

  // Kinds are bits and can be joined; the null model name asks for all models in the INI.
  EXPECT_TRUE(copy(kIniPath, PDL_PCL | PDL_FAX, nullptr));
  PrinterInstallRecord devices[] = {Device(u"Orbel Lumeno 4100"), Device(u"Orbel Lumeno 4200")};
  // The third argument picks the device by its place in the array above: PCL for the 4100 and fax
  // for the 4200.
  CreatedPrinterRecord printers[] = {Printer(u"Lumeno 4100", PDL_PCL, 0), Printer(u"Lumeno 4200 Fax", PDL_FAX, 1)};
  printers[1].resultWord = 7;
  // Plain arrays carry no length, so both counts are passed and must match them.
  EXPECT_TRUE(init(devices, 2, printers, 2, kIniPath, 0));
  EXPECT_EQ(printers[1].resultWord, 0u);
  // Both setters hand back the value they were given, 0 here and 2 for the duplex mode.
  EXPECT_EQ(mode(0), 0u);
  EXPECT_EQ(duplex(2), 2u);
  ASSERT_EQ(number(1), 2u);
  EXPECT_EQ(install(), 0u);
  WCHAR buffer[MAX_PATH];
  ASSERT_TRUE(name(1, buffer));
  EXPECT_EQ(std::u16string(buffer), u"Lumeno 4200 Fax");
  EXPECT_FALSE(name(2, buffer));
  // Held INF files are released while the library is still loaded, because the function pointers
  // are of no use after FreeLibrary.
  EXPECT_TRUE(free_inf());
  EXPECT_TRUE(FreeLibrary(lib));
  auto drivers = Drivers(u"Windows x64");
  // Two printers with different drivers give two entries: the 4100 PCL driver and the 4200 fax
  // driver.
  ASSERT_EQ(drivers.size(), 2u);
}

}  // namespace
}  // namespace drvinstall_test
