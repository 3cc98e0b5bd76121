// Ports and printer objects: the port data sent to the monitors, unique port
// and printer names, network paths, and CreatePrinter on printers of the
// sample disk with their drivers installed from the sample packages. Colour
// profiles are written and read back with Little CMS.
#include <lcms2.h>

#include <cstring>

#include "DrvSetupTest.h"
#include "PrinterObjects.h"
#include "agents.h"
#include "pal/modules.h"
#include "netns.h"
#include "v3agent.h"

namespace drvinstall_test {
namespace {

// Drives CTargetPrinter and its port and printer helpers against the emulated spooler, registry
// and colour folder, and reads the results back through the Windows calls. A test hands device and
// printer records over with Prepare, which also installs the drivers, and then calls CreatePrinter
// by index and compares its result code, the printer object and the port's registry key.
// DeviceOptionsTest adds the device-data library, whose store per printer shows which options were
// written. SnmpOptionsTest goes on to ask simulated printers over SNMP, each inside its own
// network namespace. Waits are measured on the test clock g_clock.
constexpr char16_t kPs4200[] = u"Orbel Lumeno 4200 PS";
constexpr char16_t kColorFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\color";

class CreatePrinterTest : public DrvSetupTest {
 protected:
  // The base set-up runs first and the Windows version is chosen afterwards; a test for another
  // version calls System again before it makes its CTargetPrinter.
  void SetUp() override {
    DrvSetupTest::SetUp();
    System(kWindows10x64);
  }

  // The devices and printers handed over, with the chosen drivers installed.
  void Prepare(CTargetPrinter& t, std::vector<PrinterInstallRecord> devices,
               std::vector<CreatedPrinterRecord> printers, LPCWSTR ini = kIniPath) {
    // Hand comes first, then the count, then the list of drivers. The count must equal the number
    // of printers, and a record marked as existing counts as well. A failed ASSERT only leaves
    // this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(Hand(t, devices, printers, ini));
    ASSERT_EQ(t.GetInstallNumber(1), printers.size());
    // A printer object can only be added for a driver the spooler knows, so the drivers are in
    // place before any CreatePrinter call.
    for (const auto& d : t.DriversToInstall())
      ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", d.driverName), S_OK) << pal::ToUtf8(d.driverName);
  }

  // The printer "Orbel Lumeno 4200" of the PostScript driver exists already and is
  // handed over as an existing printer named `name`.
  void PrepareExisting(CTargetPrinter& t, std::u16string_view name,
                       const PrinterInstallRecord& device = Device(u"Orbel Lumeno 4200")) {
    // The record's name may differ from the name of the real printer added below; CreatePrinter is
    // then expected to rename that printer.
    CreatedPrinterRecord existing = Printer(name, PDL_PS_COLOR);
    existing.existing = 1;
    ASSERT_NO_FATAL_FAILURE(Prepare(t, {device}, {existing}));
    // Added after Prepare, because the printer needs the PostScript driver that Prepare installs.
    AddLocalPrinter(u"Orbel Lumeno 4200", kPs4200);
  }

  // The record describes an LPR port under the given name and address. It creates nothing: the
  // port comes into being when CreatePrinter runs.
  static PrinterInstallRecord TcpIpDevice(std::u16string_view model, std::u16string_view port,
                                          std::u16string_view ip, DWORD name_mode = 0) {
    PrinterInstallRecord r = Device(model);
    CopyText(r.portName, port);
    CopyText(r.ipAddress, ip);
    r.portType = 1;
    r.portNameMode = name_mode;
    return r;
  }

  // The returned structure's text pointers lead into the caller's buffer. They hold only until the
  // buffer is changed or passed to Info again, so a test must finish with one printer before
  // asking for the next.
  static std::optional<PRINTER_INFO_2W> Info(const std::u16string& name, std::vector<BYTE>& buffer) {
    // OpenPrinterW takes a writable name, hence the copy.
    std::u16string n = name;
    HANDLE h = nullptr;
    if (!OpenPrinterW(n.data(), &h, nullptr)) return std::nullopt;
    DWORD needed = 0;
    // The first call passes no buffer and is expected to fail; it is made for the size it leaves
    // in needed.
    GetPrinterW(h, 2, nullptr, 0, &needed);
    buffer.resize(needed);
    BOOL ok = GetPrinterW(h, 2, buffer.data(), needed, &needed);
    ClosePrinter(h);
    if (!ok) return std::nullopt;
    return *reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  }

  static std::u16string PrinterText(const std::u16string& printer, LPCWSTR key, LPCWSTR value) {
    std::u16string n = printer;
    HANDLE h = nullptr;
    if (!OpenPrinterW(n.data(), &h, nullptr)) return u"<no printer>";
    WCHAR text[260] = {};
    DWORD type = 0, needed = 0;
    // Two bytes are held back from the zeroed buffer, so the text stays terminated even if the
    // stored value has no null of its own.
    DWORD rc = GetPrinterDataExW(h, key, value, &type, reinterpret_cast<LPBYTE>(text), sizeof text - 2, &needed);
    ClosePrinter(h);
    return rc == ERROR_SUCCESS ? std::u16string(text) : u"<none>";
  }

  // The result of Open is not looked at: for a port that is missing the key stays unopened, and
  // the comparisons in the test then fail.
  static pal::RegKey TcpIpPort(const std::u16string& port) {
    pal::RegKey key;
    pal::RegKey::Open(HKEY_LOCAL_MACHINE,
                      u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + port,
                      KEY_READ, key);
    return key;
  }
};

TEST_F(CreatePrinterTest, PortDataForTheTcpIpMonitor) {
  // The null queue falls back to "lp", and the last argument becomes dwDoubleSpool. Protocol 2 is
  // LPR, whose usual TCP port is 515.
  PORT_DATA_2 d = TcpIpPortData(u"IP_192.0.2.42", u"lumeno-hall", u"192.0.2.42", nullptr, 1);
  EXPECT_EQ(sizeof d, 1068u);
  EXPECT_EQ(std::u16string(d.sztPortName), u"IP_192.0.2.42");
  EXPECT_EQ(d.dwVersion, 2u);
  EXPECT_EQ(d.dwProtocol, 2u);
  // The structure states its own size, which must agree with the sizeof checked above.
  EXPECT_EQ(d.cbSize, 1068u);
  EXPECT_EQ(std::u16string(d.sztHostAddress), u"192.0.2.42");  // the IP address wins over the host name
  EXPECT_EQ(std::u16string(d.sztSNMPCommunity), u"public");
  EXPECT_EQ(d.dwDoubleSpool, 1u);
  EXPECT_EQ(std::u16string(d.sztQueue), u"lp");
  EXPECT_EQ(d.dwPortNumber, 515u);
  EXPECT_EQ(d.dwSNMPEnabled, 0u);
  EXPECT_EQ(d.dwSNMPDevIndex, 1u);
  EXPECT_EQ(d.dwPortMonitorMibIndex, 0u);
  EXPECT_TRUE(std::all_of(std::begin(d.Reserved), std::end(d.Reserved), [](BYTE b) { return b == 0; }));

  // The port name field holds 64 characters, so 80 are cut to 63 and a null. With an empty IP
  // address the host name is used instead.
  PORT_DATA_2 host = TcpIpPortData(std::u16string(80, u'p').c_str(), u"lumeno-hall", u"", u"fax", 0);
  EXPECT_EQ(std::u16string(host.sztPortName), std::u16string(63, u'p'));
  EXPECT_EQ(std::u16string(host.sztHostAddress), u"lumeno-hall");
  EXPECT_EQ(std::u16string(host.sztQueue), u"fax");

  // Refusals before anything is sent; before Windows Vista the registry form is used.
  EXPECT_FALSE(AddTcpIpPortXcv(OS_CODE_WIN10, u"", u"h", u"", nullptr, 0));
  // An empty host name is acceptable only with an IP address beside it; with both empty there is
  // nothing to connect to.
  EXPECT_FALSE(AddTcpIpPortXcv(OS_CODE_WIN10, u"P", u"", u"", nullptr, 0));
  EXPECT_FALSE(AddTcpIpPortXcv(OS_CODE_XP, u"P", u"h", u"", nullptr, 0));
  // A null host name is refused even though the IP address is given, unlike the empty one in the
  // next call.
  EXPECT_FALSE(AddTcpIpPortXcv(OS_CODE_WIN10, u"P", nullptr, u"192.0.2.1", nullptr, 0));
  // This uses the name "P" of the refused calls. A port left behind by one of them would make it
  // fail, as the repeated call at the end of the test does.
  ASSERT_TRUE(AddTcpIpPortXcv(OS_CODE_WIN10, u"P", u"", u"192.0.2.1", u"raw", 1));
  pal::RegKey key = TcpIpPort(u"P");
  EXPECT_EQ(key.GetString(u"IPAddress"), u"192.0.2.1");
  EXPECT_EQ(key.GetString(u"Queue"), u"raw");
  EXPECT_EQ(key.GetDword(u"Protocol"), 2u);
  EXPECT_EQ(key.GetDword(u"Double Spool"), 1u);
  EXPECT_FALSE(AddTcpIpPortXcv(OS_CODE_WIN10, u"P", u"", u"192.0.2.1", nullptr, 0));  // exists already
}

TEST_F(CreatePrinterTest, UniquePortForAddressReusesTheSameAddress) {
  ASSERT_TRUE(AddTcpIpPortXcv(OS_CODE_WIN10, u"LUMENO", u"", u"192.0.2.42", nullptr, 0));
  ASSERT_TRUE(AddTcpIpPortXcv(OS_CODE_WIN10, u"LUMENO (1)", u"", u"192.0.2.43", nullptr, 0));
  EXPECT_EQ(GetPortIpAddress(u"LUMENO"), u"192.0.2.42");
  // An unknown port yields an empty text rather than an error.
  EXPECT_EQ(GetPortIpAddress(u"NOPORT"), u"");
  // The function returns true only where the name is taken by another address and replace is off.
  // With replace on it returns false and puts the port to use into out.
  struct Case {
    const char16_t* address;
    bool replace;
    bool result;
    const char16_t* out;
  } cases[] = {
      {u"192.0.2.42", true, false, u"LUMENO"},      // same address: reused
      {u"192.0.2.43", true, false, u"LUMENO (1)"},  // the numbered port of that address
      {u"192.0.2.44", true, false, u"LUMENO (2)"},  // another address: the next free name
      {u"192.0.2.44", false, true, u"unchanged"},   // without replacing: taken
      {u"192.0.2.42", false, false, u"unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.address));
    std::u16string out = u"unchanged";
    EXPECT_EQ(UniquePortForAddress(u"LUMENO", c.address, out, c.replace), c.result);
    // out starts as "unchanged", so the rows without replacing also prove that it was not written.
    EXPECT_EQ(out, c.out);
  }
  std::u16string out = u"unchanged";
  EXPECT_FALSE(UniquePortForAddress(u"", u"192.0.2.42", out, true));
  EXPECT_EQ(out, u"unchanged");
}

TEST_F(CreatePrinterTest, NetworkPathsAndLocalPorts) {
  struct Case {
    const char16_t* path;
    bool valid;
  } cases[] = {
      {u"\\\\print-hall\\lumeno", true},  {u"\\\\print-hall\\lumeno\\fax", false}, {u"\\\\print-hall", false},
      {u"\\\\print-hall\\", false},       {u"\\\\hall:1\\lumeno", false},          {u"\\\\hall\\lu,meno", false},
      {u"\\print-hall\\lumeno", false},   {u"\\\\\\lumeno", false},                {u"", false},
      {u"\\\\a\\b", true},
  };
  // A valid path has two leading backslashes and exactly a server and a share. A third part, a
  // missing part, a colon in the server or a comma in the share is refused; one letter for each
  // part is enough.
  for (const Case& c : cases) EXPECT_EQ(IsValidUncName(c.path), c.valid) << pal::ToUtf8(c.path);
  EXPECT_FALSE(IsValidUncName(nullptr));

  EXPECT_FALSE(AddLocalPort(u""));
  EXPECT_TRUE(AddLocalPort(u"\\\\print-hall\\lumeno"));
  EXPECT_TRUE(AddLocalPort(u"\\\\print-hall\\lumeno"));  // already there is fine
  EXPECT_TRUE(AddLocalPort(u"LPT1:"));
  EXPECT_TRUE(PortExists(u"\\\\print-hall\\lumeno"));
  std::u16string port = u"\\\\print-hall\\lumeno";
  // A taken port name gets its number in front, whereas printer names get it at the end.
  EXPECT_TRUE(MakeUniquePortName(port));
  EXPECT_EQ(port, u"(1)\\\\print-hall\\lumeno");
}

TEST_F(CreatePrinterTest, UniquePrinterAndShareNames) {
  // AddLocalPrinter needs the driver to be installed.
  ASSERT_EQ(InstallFrom(u"C:\\Setup\\drivers\\x64\\orbel.inf", kPs4200), S_OK);
  AddLocalPrinter(u"Lumeno", kPs4200);
  AddLocalPrinter(u"Lumeno (1)", kPs4200);
  std::u16string name = u"Lumeno";
  // "Lumeno" and "Lumeno (1)" are both taken, so the count goes on to 2. A free name is left as it
  // is, and that also counts as success.
  EXPECT_TRUE(MakeUniquePrinterName(name));
  EXPECT_EQ(name, u"Lumeno (2)");
  name = u"Other";
  EXPECT_TRUE(MakeUniquePrinterName(name));
  EXPECT_EQ(name, u"Other");
  name = u"Lumeno";
  // Share names are numbered apart from printer names: the result is ".1" although a printer
  // "Lumeno (1)" exists.
  EXPECT_TRUE(MakeUniqueShareName(name));
  EXPECT_EQ(name, u"Lumeno.1");
}

// One row of the table below. A null port also ends the test early, so the profile of such a row
// is never compared.
struct CreateCase {
  const char* name;
  DWORD kind;
  const char16_t* model;
  DWORD result;
  const char16_t* port;     // the printer's port; null: no printer left
  const char16_t* profile;  // the associated profile, or "<none>"
};

// GoogleTest finds this function by its name and prints the row's label on a failure instead of
// the structure's raw bytes.
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class CreatePrinterTableTest : public CreatePrinterTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreatePrinterTableTest, CreatesPortPrinterAndProfile) {
  const CreateCase& c = GetParam();
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {TcpIpDevice(c.model, u"IP_192.0.2.42", u"192.0.2.42")},
                                  {Printer(u"Lumeno", c.kind)}));
  // The result code is checked for every row; the object checks after it run only where a printer
  // should remain.
  EXPECT_EQ(t.CreatePrinter(0, 0), c.result);
  std::vector<BYTE> buffer;
  auto info = Info(u"Lumeno", buffer);
  if (!c.port) {
    EXPECT_FALSE(info) << "a printer that failed is not left behind";
    return;
  }
  ASSERT_TRUE(info);
  EXPECT_EQ(std::u16string(info->pPortName), c.port);
  // The mask drops the other attribute bits, so the comparison asks just that both of these are
  // set.
  EXPECT_EQ(info->Attributes & (PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST | PRINTER_ATTRIBUTE_ENABLE_BIDI),
            PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST | PRINTER_ATTRIBUTE_ENABLE_BIDI);
  EXPECT_EQ(std::u16string(info->pPrintProcessor), u"winprint");
  EXPECT_EQ(PrinterText(u"Lumeno", u"ICM", u"ColorProfiles"), c.profile);
  EXPECT_EQ(PrinterText(u"Lumeno", u"PnPData", u"Manufacturer"), u"Orbel");
  // The 4200 has a hardware ID of its own, while the 4100 rows expect the generic one.
  EXPECT_EQ(PrinterText(u"Lumeno", u"PnPData", u"HardwareID"),
            std::u16string(c.model) == u"Orbel Lumeno 4200" ? u"ORBELLUMENO_42008C3A" : u"ORBELLUMENO_GENERIC");
  // The key is looked up by the port the printer stands on, so the fax row also proves that the
  // ":fax" port exists in the monitor and has the device's address.
  pal::RegKey port = TcpIpPort(c.port);
  EXPECT_EQ(port.GetString(u"IPAddress"), u"192.0.2.42");
  EXPECT_EQ(port.GetDword(u"PortNumber"), 515u);
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
// Across the rows a profile comes from the model's section, from the common section, is declared
// absent, or has no name at all, and only that last case fails.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CreatePrinterTableTest,
    ::testing::Values(
        // PCL: queue "lp" keeps the port name; the model's own profile.
        CreateCase{"PclWithTheModelsProfile", PDL_PCL, u"Orbel Lumeno 4200", 0, u"IP_192.0.2.42", u"Lumeno4200.icm"},
        // FAX: the trimmed queue follows the port name; "NoICCProfile".
        CreateCase{"FaxWithQueueAndNoProfile", PDL_FAX, u"Orbel Lumeno 4200", 0, u"IP_192.0.2.42:fax", u"<none>"},
        CreateCase{"PostScriptHasNoProfile", PDL_PS_COLOR, u"Orbel Lumeno 4200", 0, u"IP_192.0.2.42", u"<none>"},
        // 4100 PCL: the profile of the "ICC Profile" section.
        CreateCase{"ProfileFromTheCommonSection", PDL_PCL, u"Orbel Lumeno 4100", 0, u"IP_192.0.2.42", u"OrbelGeneric.icm"},
        // 4100 FAX: no profile name anywhere.
        CreateCase{"MissingProfileNameLeavesNoPrinter", PDL_FAX, u"Orbel Lumeno 4100", CREATE_NO_PROFILE_NAME, nullptr,
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The Japanese driver set-up INI (UTF-16) carries the same keys, the maker in Japanese.
TEST_F(CreatePrinterTest, TheJapaneseDriverIniGivesTheSameObjects) {
  CopyTree(pal::test::SamplePath("setup/Disk/Orbel_jp.ini"), Linux(u"C:\\Setup\\Disk\\Orbel_jp.ini"));
  CTargetPrinter t;
  const std::u16string pcl = u"\u30eb\u30e1\u30ce PCL", fax = u"\u30eb\u30e1\u30ce Fax";
  // Both printers belong to one device, yet two ports result: the PCL queue keeps the device's
  // port name and the fax queue gets its own with ":fax".
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.60", u"192.0.2.60")},
                                  {Printer(pcl, PDL_PCL), Printer(fax, PDL_FAX)}, u"C:\\Setup\\Disk\\Orbel_jp.ini"));
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);
  EXPECT_EQ(t.CreatePrinter(1, 0), 0u);
  std::vector<BYTE> buffer;
  auto info = Info(pcl, buffer);
  ASSERT_TRUE(info);
  EXPECT_EQ(std::u16string(info->pPortName), u"IP_192.0.2.60");
  // This reuses the buffer and so ends the life of the first printer's texts, which have been
  // compared by now.
  info = Info(fax, buffer);
  ASSERT_TRUE(info);
  EXPECT_EQ(std::u16string(info->pPortName), u"IP_192.0.2.60:fax");
  EXPECT_EQ(TcpIpPort(u"IP_192.0.2.60:fax").GetString(u"Queue"), u"fax");
  EXPECT_EQ(PrinterText(pcl, u"ICM", u"ColorProfiles"), u"Lumeno4200.icm");
  EXPECT_EQ(PrinterText(fax, u"ICM", u"ColorProfiles"), u"<none>");
  for (const std::u16string& printer : {pcl, fax}) {
    EXPECT_EQ(PrinterText(printer, u"PnPData", u"Manufacturer"), u"\u30aa\u30eb\u30d9\u30eb");
    EXPECT_EQ(PrinterText(printer, u"PnPData", u"HardwareID"), u"ORBELLUMENO_42008C3A");
  }
}

TEST_F(CreatePrinterTest, ProfileThatCannotBeInstalledLeavesNoPrinter) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(
      Prepare(t, {TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.42", u"192.0.2.42")}, {Printer(u"Lumeno", PDL_PCL)}));
  // The driver installation put the profile there, so it is removed only after Prepare. The INI
  // still names it, and the failure therefore comes from installing it and not from a missing
  // name.
  fs::remove(Linux(std::u16string(kColorFolder) + u"\\Lumeno4200.icm"));
  EXPECT_EQ(t.CreatePrinter(0, 0), CREATE_PROFILE_FAILED);
  std::vector<BYTE> buffer;
  // The printer is taken away again when its profile fails, so a failed call leaves no half-made
  // object.
  EXPECT_FALSE(Info(u"Lumeno", buffer));
}

// The disk's PCL6 driver brings its profiles into the colour folder, as its
// INF says; the printer takes the model's.
TEST_F(CreatePrinterTest, InstalledProfileIsTheOneTheDriverDiskShips) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(
      Prepare(t, {TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.42", u"192.0.2.42")}, {Printer(u"Lumeno", PDL_PCL)}));
  ASSERT_EQ(t.CreatePrinter(0, 0), 0u);
  WCHAR folder[MAX_PATH];
  // GetColorDirectoryW counts its buffer in bytes, hence sizeof and not the number of characters.
  DWORD size = sizeof folder;
  ASSERT_TRUE(GetColorDirectoryW(nullptr, folder, &size));
  fs::path installed = Linux(std::u16string(folder) + u"\\Lumeno4200.icm");
  // Little CMS parses the file independently of the emulated colour system. It takes a host path,
  // which is why the Windows path is translated first.
  cmsHPROFILE profile = cmsOpenProfileFromFile(installed.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  // A printer's profile is of the output class; this one describes RGB data.
  EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
  EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigOutputClass);
  char description[64] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
  EXPECT_STREQ(description, "Orbel Lumeno 4200");
  cmsCloseProfile(profile);
  // The second profile arrives with the same driver, although this printer does not use it.
  EXPECT_TRUE(fs::exists(Linux(std::u16string(folder) + u"\\OrbelGeneric.icm")));
  // Something that is not a profile is refused by the colour system.
  Write(u"C:\\Setup\\bogus.icm", std::string(200, 'x'));
  // 200 bytes of "x" have no valid profile header. As the file was never installed, associating it
  // by name has to fail too.
  EXPECT_FALSE(InstallColorProfileW(nullptr, u"C:\\Setup\\bogus.icm"));
  EXPECT_FALSE(AssociateColorProfileWithDeviceW(nullptr, u"bogus.icm", u"Lumeno"));
}

TEST_F(CreatePrinterTest, SharingDefaultAndExistingPrinters) {
  CTargetPrinter t;
  // The last argument marks the printer as shared; the share name is a separate field and is
  // filled in on the next line.
  CreatedPrinterRecord shared = Printer(u"Lumeno PS", PDL_PS_COLOR, 0, 1);
  CopyText(shared.shareName, u"Lumeno4200");
  shared.setDefault = 1;
  PrinterInstallRecord local = Device(u"Orbel Lumeno 4200");
  CopyText(local.portName, u"LPT2:");
  // Port type 3 is a local port, so the printer stands on "LPT2:" itself and no TCP/IP port is
  // involved.
  local.portType = 3;
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {local}, {shared}));
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);
  std::vector<BYTE> buffer;
  auto info = Info(u"Lumeno PS", buffer);
  ASSERT_TRUE(info);
  EXPECT_EQ(std::u16string(info->pPortName), u"LPT2:");
  EXPECT_EQ(std::u16string(info->pShareName), u"Lumeno4200");
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_SHARED);
  WCHAR name[MAX_PATH];
  // GetDefaultPrinterW counts in characters, unlike GetColorDirectoryW, which counts in bytes.
  DWORD size = MAX_PATH;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Lumeno PS");

  // On a server a printer not to be shared has sharing cleared.
  EXPECT_TRUE(ClearShared(u"Lumeno PS"));
  // Info has to be asked again after each change, since the earlier structure is only a snapshot.
  info = Info(u"Lumeno PS", buffer);
  EXPECT_FALSE(info->Attributes & PRINTER_ATTRIBUTE_SHARED);
  // ReShare turns the attribute on again. SetShareNameOfPrinter then changes the name alone, and
  // the check below shows that the printer stays shared.
  EXPECT_TRUE(ReShare(u"Lumeno PS", u"Lumeno4200"));
  EXPECT_TRUE(SetShareNameOfPrinter(u"Lumeno PS", u"Hall"));
  info = Info(u"Lumeno PS", buffer);
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_SHARED);
  EXPECT_EQ(std::u16string(info->pShareName), u"Hall");
  EXPECT_FALSE(ClearShared(u"Nowhere"));
}

TEST_F(CreatePrinterTest, ExistingPrinterGetsNoPortOrObject) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(
      PrepareExisting(t, u"Orbel Lumeno 4200", TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.99", u"192.0.2.99")));
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);
  std::vector<BYTE> buffer;
  auto info = Info(u"Orbel Lumeno 4200", buffer);
  ASSERT_TRUE(info);
  // The printer remains on the port it was added with.
  EXPECT_EQ(std::u16string(info->pPortName), u"LPT1:");
  EXPECT_FALSE(PortExists(u"IP_192.0.2.99"));
  // The list holds one record, so index 5 lies outside it and is answered with an error code.
  EXPECT_EQ(t.CreatePrinter(5, 0), CREATE_OBJECT_FAILED);  // beyond the list
}

TEST_F(CreatePrinterTest, AnExistingPrinterFoundUnderTheDeviceNameIsRenamed) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(PrepareExisting(t, u"Lumeno 4200 Hall"));
  // The clock is read just before the call, so the difference holds only what CreatePrinter
  // waited. Being unsigned, it stays right even if the counter wraps.
  const DWORD before = g_clock;
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);
  EXPECT_EQ(g_clock - before, 1000u);  // the rename waits a second first
  std::vector<BYTE> buffer;
  EXPECT_FALSE(Info(u"Orbel Lumeno 4200", buffer));
  auto info = Info(u"Lumeno 4200 Hall", buffer);
  // Port and driver are those of the old object, which shows that it was renamed and not created
  // anew.
  ASSERT_TRUE(info);
  EXPECT_EQ(std::u16string(info->pPortName), u"LPT1:");
  EXPECT_EQ(std::u16string(info->pDriverName), kPs4200);
}

TEST_F(CreatePrinterTest, BeforeVistaATcpIpPortIsWrittenInTheRegistryAndTheSpoolerRestarted) {
  // Chosen before the CTargetPrinter is made. With this version AddTcpIpPortXcv refuses, so the
  // port has to be written to the registry directly.
  System(kWindowsXPx86);
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.50", u"192.0.2.50")},
                                  {Printer(u"Lumeno PS", PDL_PS_COLOR)}));
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);
  pal::RegKey key = TcpIpPort(u"IP_192.0.2.50");
  EXPECT_EQ(key.GetString(u"IPAddress"), u"192.0.2.50");
  EXPECT_EQ(key.GetString(u"HostName"), u"");
  EXPECT_EQ(key.GetString(u"Queue"), u"lp");
  EXPECT_EQ(key.GetDword(u"PortNumber"), 515u);
  EXPECT_EQ(key.GetDword(u"Protocol"), 2u);
  // The registry form says version 1, whereas the data sent to the monitor on later systems says
  // 2.
  EXPECT_EQ(key.GetDword(u"Version"), 1u);
  // The spooler reads the port when it starts again; the printer then stands on it.
  EXPECT_EQ(pal::testing::ServiceEvents(), (std::vector<std::u16string>{u"stop Spooler", u"start Spooler"}));
  std::vector<BYTE> buffer;
  auto info = Info(u"Lumeno PS", buffer);
  ASSERT_TRUE(info);
  EXPECT_EQ(std::u16string(info->pPortName), u"IP_192.0.2.50");

  // A spooler that does not come back makes the port fail: no printer.
  CTargetPrinter u;
  // Another name and address keep the first printer and its port from being found and reused.
  ASSERT_NO_FATAL_FAILURE(Prepare(u, {TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.51", u"192.0.2.51")},
                                  {Printer(u"Lumeno PS 2", PDL_PS_COLOR)}));
  pal::testing::ServiceScript never{};
  never.name = u"Spooler";
  // The scripted service never finishes stopping, so the restart cannot complete and the port
  // counts as failed.
  never.never_stops = true;
  pal::testing::ScriptService(never);
  EXPECT_EQ(u.CreatePrinter(0, 0), CREATE_PORT_FAILED);
  EXPECT_FALSE(Info(u"Lumeno PS 2", buffer));
}

TEST_F(CreatePrinterTest, ADefaultPrinterThatCannotBeSetIsAFailedSetting) {
  CTargetPrinter t;
  CreatedPrinterRecord printer = Printer(u"Lumeno PS", PDL_PS_COLOR);
  printer.setDefault = 1;
  PrinterInstallRecord local = Device(u"Orbel Lumeno 4200");
  CopyText(local.portName, u"LPT2:");
  local.portType = 3;
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {local}, {printer}));
  // The fault makes this one spooler call fail. It is set after Prepare, so that only
  // CreatePrinter meets it, and is cleared right after, so that it does not reach later calls.
  pal::spooler::SetCallFault("SetDefaultPrinterW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(t.CreatePrinter(0, 0), CREATE_SETTING_FAILED);
  pal::spooler::SetCallFault("SetDefaultPrinterW", 0);
  // The printer itself stays: only a setting failed.
  std::vector<BYTE> buffer;
  EXPECT_TRUE(Info(u"Lumeno PS", buffer));
  WCHAR name[MAX_PATH];
  DWORD size = MAX_PATH;
  // The call fails because no default printer has been set.
  EXPECT_FALSE(GetDefaultPrinterW(name, &size));
}

TEST_F(CreatePrinterTest, OnAServerAnExistingPrinterNotToBeSharedIsUnshared) {
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(PrepareExisting(t, u"Orbel Lumeno 4200"));
  // The printer is shared by hand first, since otherwise the final check would pass without
  // CreatePrinter doing anything.
  ASSERT_TRUE(SetShareNameOfPrinter(u"Orbel Lumeno 4200", u"L42"));
  ASSERT_TRUE(ReShare(u"Orbel Lumeno 4200", u"L42"));
  // The product type is switched before CreatePrinter, because clearing the share is tied to
  // running on a server.
  sandbox_.Set("windows.producttype", "server");
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);
  std::vector<BYTE> buffer;
  auto info = Info(u"Orbel Lumeno 4200", buffer);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->Attributes & PRINTER_ATTRIBUTE_SHARED);
}

TEST_F(CreatePrinterTest, APortThatNeverAppearsEndsTheWait) {
  CTargetPrinter t;
  PrinterInstallRecord device = TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.77", u"192.0.2.77");
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {device}, {Printer(u"Lumeno PS", PDL_PS_COLOR)}));
  const DWORD before = g_clock;
  // Without its port step a PostScript printer creates no port; Windows 10 waits for it 19 times.
  EXPECT_EQ(t.CreatePrinter(0, 1), CREATE_PORT_MISSING);
  // 19 waits of 3000 ms make 57000 ms on the test clock.
  EXPECT_EQ(g_clock - before, 19u * 3000u);
  std::vector<BYTE> buffer;
  EXPECT_FALSE(Info(u"Lumeno PS", buffer));
}

// ---- Device options and the device-data store ----

class DeviceOptionsTest : public CreatePrinterTest {
 protected:
  // The library goes into a folder below the INI's own, because a path that leaves the INI's
  // folder is refused. The base set-up comes first, as it prepares the root the copy goes into.
  void SetUp() override {
    CreatePrinterTest::SetUp();
    fs::create_directories(Linux(u"C:\\Setup\\Disk\\DDM"));
    fs::copy_file(fs::path(DDM_MODULE_DIR) / "DdmDLL.dll", Linux(u"C:\\Setup\\Disk\\DDM\\DdmDLL.dll"));
  }
  // A driver INI whose one model has its options read from the device by this
  // library (INSTALLERSIDE_1), through the device query library beside it.
  void InstallerSideIni(const std::u16string& ini, const std::string& model, const std::string& driver, int timeout,
                        const std::string& more = "") {
    // The INI knows one model with a PCL driver only. Whatever is passed in more follows the
    // [DDMIF] section, so it should begin with a section header of its own unless its keys are
    // meant for [DDMIF].
    Write(ini, "[Setting]\r\nPrinter=M\r\nM=" + model + "\r\n[" + model + "]\r\nPDL=PCL\r\nPCL=" + driver +
                   "\r\nPCLSETTING=INSTALLERSIDE_1\r\nDLLPATH=TSN\\devquery.dll\r\nDEVICE_INIT_TIMEOUT=" +
                   std::to_string(timeout) + "\r\n[DDMIF]\r\nDLLPATH=DDM\\DdmDLL.dll\r\n" + more);
    fs::create_directories(Linux(u"C:\\Setup\\Disk\\TSN"));
    fs::copy_file(DEVQUERY_MODULE_PATH, Linux(u"C:\\Setup\\Disk\\TSN\\devquery.dll"),
                  fs::copy_options::overwrite_existing);
  }
  // The printer's store as the substitute keeps it.
  static pal::RegKey Store(const std::u16string& printer) {
    pal::RegKey key;
    pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orbel\\DeviceData\\" + printer, KEY_READ, key);
    return key;
  }
};

TEST_F(DeviceOptionsTest, AnswersAreTranslatedPerOption) {
  // answer is what the device reports and written is the value stored for it. The mapping depends
  // on the option: FAXType 2 becomes 1 under id 826 but 0 under id 785, and UserPromptSetting
  // swaps 0 and 3 while 5 passes through.
  struct Case {
    DWORD id;
    long answer;
    DWORD written;
  } cases[] = {
      {826, 0, 0}, {826, 1, 1}, {826, 2, 1}, {826, 3, 3},  // FAXType
      {785, 1, 1}, {785, 2, 0},                            // FAXType again, as a switch
      {827, 2, 1}, {827, 3, 1}, {827, 1, 0},               // FAXSIPStatus
      {804, 2, 4}, {804, 3, 0}, {804, 4, 2}, {804, 5, 3}, {804, 7, 1},  // PaperSizeGroupSetting
      {806, 2, 1}, {806, 1, 0},                            // PaperSize8KSetting
      {812, 0, 3}, {812, 3, 0}, {812, 5, 5},               // UserPromptSetting
      {771, 1, 1}, {811, 8, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTargetPrinter::MapOptionValue(c.id, c.answer), c.written) << c.id << " " << c.answer;
  // Two ids share one device option and differ only in how its answer is mapped. An unknown id has
  // an empty name.
  EXPECT_EQ(CTargetPrinter::OptionName(826), u"FAXType");
  EXPECT_EQ(CTargetPrinter::OptionName(785), u"FAXType");
  EXPECT_EQ(CTargetPrinter::OptionName(999), u"");
  CTargetPrinter t;
  EXPECT_EQ(t.OptionIds().size(), 11u);
}

TEST_F(DeviceOptionsTest, DriverSideOptionsDuplexAndFaxItems) {
  CTargetPrinter t;
  PrinterInstallRecord device = TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.42", u"192.0.2.42");
  device.snmpMode = 1;
  CopyText(device.community, u"hall");
  CreatedPrinterRecord pcl = Printer(u"Lumeno PCL", PDL_PCL);
  // The PCL record uses mode 3 with a text and the fax record below uses mode 2, so the stored fax
  // items can be compared.
  pcl.faxSettingMode = 3;
  CopyText(pcl.faxSettingText, u"+81 3 5555 0100");
  CreatedPrinterRecord ps = Printer(u"Lumeno PS", PDL_PS_COLOR);
  CreatedPrinterRecord fax = Printer(u"Lumeno Fax", PDL_FAX);
  fax.faxSettingMode = 2;
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {device}, {pcl, ps, fax}));
  // Set before the printers are created, because the mode is written to the store while
  // CreatePrinter runs. It ends up as item 16.
  t.SetDefaultDuplexMode(3);
  for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(t.CreatePrinter(i, 0), 0u) << i;

  pal::RegKey p = Store(u"Lumeno PCL");  // DRIVERSIDE: the library asks the device itself
  EXPECT_EQ(p.GetDword(u"OptionsUpdated"), 1u);
  EXPECT_EQ(p.GetDword(u"1109"), 1u);
  EXPECT_EQ(p.GetDword(u"1110"), 1u);
  EXPECT_EQ(p.GetString(u"1111"), u"+81 3 5555 0100");
  EXPECT_EQ(p.GetDword(u"16"), 3u);
  // The absent mark shows that this printer was opened in the ordinary way, in contrast to the
  // PostScript printer below.
  EXPECT_FALSE(p.GetDword(u"OpenedSpecial"));

  pal::RegKey s = Store(u"Lumeno PS");  // NONE: only the duplex mode, through the special opening
  EXPECT_FALSE(s.GetDword(u"OptionsUpdated"));
  // Item 16 is stored although no options are transferred for this kind, so the duplex mode does
  // not depend on the option transfer.
  EXPECT_EQ(s.GetDword(u"16"), 3u);
  EXPECT_EQ(s.GetDword(u"OpenedSpecial"), 1u);
  EXPECT_FALSE(s.GetDword(u"1109"));  // not a fax kind

  pal::RegKey f = Store(u"Lumeno Fax");  // the fax kind never gets the duplex item
  EXPECT_EQ(f.GetDword(u"1109"), 1u);
  // Mode 2 leaves item 1110 absent, where the PCL record with mode 3 had it set to 1.
  EXPECT_FALSE(f.GetDword(u"1110"));
  EXPECT_FALSE(f.GetDword(u"16"));
}

TEST_F(DeviceOptionsTest, WithoutTheLibraryTheSettingsFail) {
  // The fixture has already laid the library, so it is taken away before any printer is made.
  fs::remove(Linux(u"C:\\Setup\\Disk\\DDM\\DdmDLL.dll"));
  CTargetPrinter t;
  ASSERT_NO_FATAL_FAILURE(Prepare(t, {TcpIpDevice(u"Orbel Lumeno 4200", u"IP_192.0.2.42", u"192.0.2.42")},
                                  {Printer(u"Lumeno PS", PDL_PS_COLOR)}));
  t.SetDefaultDuplexMode(0);
  EXPECT_EQ(t.CreatePrinter(0, 0), 0u);  // duplex mode 0 loads nothing
  CTargetPrinter u;
  CreatedPrinterRecord again = Printer(u"Lumeno PS", PDL_PS_COLOR);
  // The first half left this printer in place. Marked as existing, the record skips port and
  // object and goes straight to the settings.
  again.existing = 1;
  ASSERT_NO_FATAL_FAILURE(Prepare(u, {Device(u"Orbel Lumeno 4200")}, {again}));
  u.SetDefaultDuplexMode(2);
  // Any other mode needs the library, so its absence is reported as a failed setting.
  EXPECT_EQ(u.CreatePrinter(0, 0), CREATE_SETTING_FAILED);
}

TEST_F(DeviceOptionsTest, DeviceDataLibraryOutsideTheSetupFolderIsNotLoaded) {
  // Seen from C:\Setup\Disk, this value leads to C:\Setup\DDM.
  Write(u"C:\\Setup\\Disk\\outside.ini", "[DDMIF]\r\nDLLPATH=..\\DDM\\DdmDLL.dll\r\n");
  fs::create_directories(Linux(u"C:\\Setup\\DDM"));
  // The library really is at the refused place, so the failure below comes from its location and
  // not from a missing file.
  fs::copy_file(fs::path(DDM_MODULE_DIR) / "DdmDLL.dll", Linux(u"C:\\Setup\\DDM\\DdmDLL.dll"));
  CTargetPrinter t;
  // No device or printer is needed to resolve the library path, so both lists are empty.
  std::vector<CreatedPrinterRecord> none;
  ASSERT_TRUE(Hand(t, {}, none, u"C:\\Setup\\Disk\\outside.ini"));
  EXPECT_FALSE(t.LoadDeviceDataPath());
  CTargetPrinter inside;
  // The default INI names a library inside its folder, which shows that the first answer was no
  // general failure.
  ASSERT_TRUE(Hand(inside, {}, none));
  EXPECT_TRUE(inside.LoadDeviceDataPath());
}

TEST_F(DeviceOptionsTest, InstallerSideWithoutTimeOutWritesNothing) {
  // The last argument is the device time-out of 0 that this test is about.
  InstallerSideIni(u"C:\\Setup\\Disk\\zero.ini", "MODEL", "Orbel Lumeno 4300 PCL6", 0);
  CTargetPrinter t;
  PrinterInstallRecord device = TcpIpDevice(u"MODEL", u"IP_192.0.2.42", u"192.0.2.42");
  std::vector<CreatedPrinterRecord> printers{Printer(u"Lumeno", PDL_PCL)};
  ASSERT_TRUE(Hand(t, {device}, printers, u"C:\\Setup\\Disk\\zero.ini"));
  // The query settings of the model must be loaded before ApplyInstallerSideOptions, which works
  // from them.
  ASSERT_TRUE(t.LoadDeviceQueryConfig(u"MODEL"));
  // A time-out of 0 means the device is not asked; the call reports failure and even the SNMP mode
  // item stays unwritten.
  EXPECT_FALSE(t.ApplyInstallerSideOptions(device, printers[0]));
  EXPECT_FALSE(Store(u"Lumeno").GetDword(u"1673"));
  device.ignoreOptionTransfer = 1;
  // A device whose option transfer is to be ignored counts as done, so the answer is true with the
  // store still untouched.
  EXPECT_TRUE(t.ApplyInstallerSideOptions(device, printers[0]));
  EXPECT_FALSE(Store(u"Lumeno").GetDword(u"1673"));
}

// ---- Installed options read from the simulated printers ----

class SnmpOptionsTest : public DeviceOptionsTest {
 protected:
  // The INI gives the log file by name alone, and it is looked for beside the executable. The
  // executable path is therefore set and its folder made before a query runs.
  void SetUp() override {
    DeviceOptionsTest::SetUp();
    InstallerSideIni(u"C:\\Setup\\Disk\\snmp.ini", "Orbel Lumeno 4200", "Orbel Lumeno 4200 PCL6", 700,
                     "[Logging]\r\nLogEnabled=ON\r\nLogFile=drvsetup.log\r\n");
    pal::testing::SetExecutablePath(u"C:\\Program Files\\Orbel\\setuphost.exe");
    fs::create_directories(Linux(u"C:\\Program Files\\Orbel"));
  }

  // The port name is a mere filler: these tests call ApplyInstallerSideOptions directly, so no
  // port is created.
  static PrinterInstallRecord Snmp(std::u16string_view device_name, std::u16string_view ip,
                                   std::u16string_view community, DWORD snmp_mode) {
    PrinterInstallRecord r = TcpIpDevice(u"Orbel Lumeno 4200", u"IP_X", ip);
    CopyText(r.deviceName, device_name);
    CopyText(r.community, community);
    r.snmpMode = snmp_mode;
    return r;
  }

  // The query and the writing of the answers, on a thread inside the printer's namespace.
  bool Query(const dqtest::NetNamespaces& where, CTargetPrinter& t, const PrinterInstallRecord& device,
             const CreatedPrinterRecord& printer) {
    // The lambda writes to this local by reference, so it must have finished when Run returns.
    bool ok = false;
    where.Run(0, [&] { ok = t.ApplyInstallerSideOptions(device, printer); });
    return ok;
  }

  std::string Log() { return Read(u"C:\\Program Files\\Orbel\\drvsetup.log"); }
};

TEST_F(SnmpOptionsTest, InstallerSideOptionsFromTheSimulatedPrinter) {
  dqtest::NetNamespaces ns({"o"}, "");
  ASSERT_TRUE(ns.made()) << "network namespaces cannot be made here";
  std::string error;
  // One agent serves all rows and has to stay alive until the loop is over.
  auto agent = dqtest::Agent::StartPrinterIn(ns.name(0), "lumeno-4200", &error);
  ASSERT_TRUE(agent) << error;

  struct Case {
    const char* name;
    std::u16string device_name, ip, community;
    bool answered;
  } cases[] = {
      {"IPv4 without community", u"Orbel Lumeno 4200", u"127.0.0.1", u"", true},
      {"IPv4 with the read community", u"Orbel Lumeno 4200", u"127.0.0.1", u"public", true},
      {"-IPv6 opens the device over IPv6", u"Orbel Lumeno 4200-IPv6", u"::1", u"", true},
      {"an IPv6 address without -IPv6", u"Orbel Lumeno 4200", u"::1", u"", false},
      {"a community the printer does not know", u"Orbel Lumeno 4200", u"127.0.0.1", u"hall", false},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own printer name, "Lumeno 1" to "Lumeno 5", so values stored by an earlier
    // row cannot pass for its own.
    std::u16string printer_name = u"Lumeno " + pal::ToUtf16(std::to_string(++row));
    CTargetPrinter t;
    std::vector<CreatedPrinterRecord> printers{Printer(printer_name, PDL_PCL)};
    PrinterInstallRecord device = Snmp(c.device_name, c.ip, c.community, ZPH_SNMP_V1);
    ASSERT_TRUE(Hand(t, {device}, printers, u"C:\\Setup\\Disk\\snmp.ini"));
    // Loaded for every row, because each row has a new CTargetPrinter.
    ASSERT_TRUE(t.LoadDeviceQueryConfig(u"Orbel Lumeno 4200"));
    EXPECT_EQ(Query(ns, t, device, printers[0]), c.answered);
    pal::RegKey store = Store(printer_name);
    if (!c.answered) {
      // A device that does not answer leaves no item at all, not even the SNMP mode.
      EXPECT_FALSE(store.GetDword(u"1673"));
      continue;
    }
    // The options the device query library serves for the model; the others
    // are unknown to it and stay empty and unwritten.
    const std::vector<std::u16string> values = {u"", u"", u"", u"", u"", u"", u"", u"1", u"", u"1", u"8"};
    // Values and types are parallel lists in the order of the option ids. The eighth entry, for
    // example, is HardDisk with value "1" and type 1; entries the library does not know have an
    // empty value and type 0.
    const std::vector<DWORD> types = {0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 2};
    EXPECT_EQ(t.OptionValues(), values);
    EXPECT_EQ(t.OptionTypes(), types);
    EXPECT_EQ(store.GetDword(u"771"), 1u);  // HardDisk, a switch answered true
    EXPECT_EQ(store.GetDword(u"812"), 1u);  // UserPromptSetting 1
    EXPECT_EQ(store.GetDword(u"811"), 8u);  // MinPasswordLength
    // These eight ids and the three checked above make up the eleven options.
    for (LPCWSTR unknown : {u"826", u"827", u"783", u"784", u"804", u"806", u"797", u"785"})
      EXPECT_FALSE(store.GetDword(unknown)) << pal::ToUtf8(unknown);
    // Item 1673 holds the SNMP mode, here 0 for version 1. The value must be present: an absent
    // item would not equal 0.
    EXPECT_EQ(store.GetDword(u"1673"), 0u);
    EXPECT_EQ(store.GetString(u"1427"), c.ip);
    // The community is stored as given, so the rows without one expect an empty text.
    EXPECT_EQ(store.GetString(u"1556"), c.community);
  }
  const std::string log = Log();
  // The log counts options from 1, so number 8 is index 7 of the lists above. An option without an
  // answer is logged as empty with its error code.
  EXPECT_NE(log.find("1. (Type=0)\tFAXType = EMPTY (Errorcode=-5)"), std::string::npos) << log;
  EXPECT_NE(log.find("8. (Type=1)\tHardDisk = 1"), std::string::npos) << log;
  EXPECT_NE(log.find("10. (Type=2)\tUserPromptSetting = 1"), std::string::npos) << log;
  // The community never reaches the log.
  EXPECT_EQ(log.find("public"), std::string::npos);
  // "hall" was the community of the row that failed, so the failure path is covered as well.
  EXPECT_EQ(log.find("hall"), std::string::npos);
}

// The query must work without the record's community, since the agent accepts only the SNMPv3
// user.
TEST_F(SnmpOptionsTest, SnmpV3UsesTheCredentialSettingAndNoCommunity) {
  dqtest::NetNamespaces ns({"3"}, "");
  ASSERT_TRUE(ns.made()) << "network namespaces cannot be made here";
  dqtest::V3Agent snmpd;
  std::string error;
  ASSERT_TRUE(snmpd.Start(root() / "snmpd", &error, ns.name(0))) << error;
  {
    pal::RegKey key;
    // The setup engine's credential setting, which its searches use too.
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orbel\\SetupEngine\\SNMPv3", KEY_ALL_ACCESS, key),
              ERROR_SUCCESS);
    // The credentials go in before the query, and the key is closed at the end of this block.
    key.SetString(u"UserName", u"md5des");
    key.SetString(u"AuthPassPhrase", u"md5authpass");
    key.SetString(u"PrivPassPhrase", u"md5privpass");
  }
  CTargetPrinter t;
  std::vector<CreatedPrinterRecord> printers{Printer(u"Lumeno V3", PDL_PCL)};
  // The community is not sent over SNMPv3 (the agent knows none), but it is stored.
  PrinterInstallRecord device = Snmp(u"Orbel Lumeno 4200", u"127.0.0.1", u"public", ZPH_SNMP_V3);
  ASSERT_TRUE(Hand(t, {device}, printers, u"C:\\Setup\\Disk\\snmp.ini"));
  ASSERT_TRUE(t.LoadDeviceQueryConfig(u"Orbel Lumeno 4200"));
  ASSERT_TRUE(Query(ns, t, device, printers[0]));
  pal::RegKey store = Store(u"Lumeno V3");
  // The agent has none of the printer's enterprise objects: UserPromptSetting 0 is written as 3.
  EXPECT_EQ(store.GetDword(u"812"), 3u);
  EXPECT_EQ(store.GetDword(u"811"), 0u);
  // The stored mode tells the two SNMP versions apart: version 1 left 0 here.
  EXPECT_EQ(store.GetDword(u"1673"), static_cast<DWORD>(ZPH_SNMP_V3));
  EXPECT_EQ(Log().find("md5authpass"), std::string::npos);

  // A wrong pass phrase: the device does not open, nothing is written.
  {
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, kSnmpCredentialKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    // The earlier query left the pass phrase in its protected form. Writing a plain text over it
    // puts the setting back to a fresh entry, with user name and privacy phrase unchanged.
    key.SetString(u"AuthPassPhrase", u"notthepass");
  }
  CTargetPrinter wrong;
  // A new printer name gives an empty store, so the values of the successful query above cannot be
  // mistaken for these.
  std::vector<CreatedPrinterRecord> other{Printer(u"Lumeno V3 wrong", PDL_PCL)};
  ASSERT_TRUE(Hand(wrong, {device}, other, u"C:\\Setup\\Disk\\snmp.ini"));
  ASSERT_TRUE(wrong.LoadDeviceQueryConfig(u"Orbel Lumeno 4200"));
  EXPECT_FALSE(Query(ns, wrong, device, other[0]));
  EXPECT_FALSE(Store(u"Lumeno V3 wrong").GetDword(u"1673"));
}

}  // namespace
}  // namespace drvinstall_test
