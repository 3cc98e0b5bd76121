// Registry writes, narrow texts and the spooler look-ups of ports, monitors
// and printers.
#include <cstring>

#include "DrvInstallTest.h"
#include "pal/spooler.h"

namespace drvinstall_test {
namespace {

class RegistrySpoolerTest : public DrvInstallTest {
 protected:
  void AddPrinter(std::u16string name, std::u16string driver, std::u16string port = u"FILE:") {
    PRINTER_INFO_2W p{};
    p.pPrinterName = name.data();
    p.pPortName = port.data();
    p.pDriverName = driver.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr) << GetLastError();
    ClosePrinter(h);
  }

  void AddDriver(std::u16string name) {
    Write(u"C:\\src\\unidrv.dll", "MZ");
    std::u16string driver = u"C:\\src\\unidrv.dll";
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = name.data();
    d.pDriverPath = driver.data();
    d.pDataFile = driver.data();
    d.pConfigFile = driver.data();
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES)) << GetLastError();
  }
};

TEST_F(RegistrySpoolerTest, ValuesAreWrittenWithTheirExactSizes) {
  constexpr char16_t kKey[] = u"SOFTWARE\\Orbel\\Lumeno 4200";
  ASSERT_TRUE(WriteRegistryText(HKEY_LOCAL_MACHINE, kKey, u"IPAddress", u"192.168.0.20"));
  ASSERT_TRUE(WriteRegistryDword(HKEY_LOCAL_MACHINE, kKey, u"Duplex", 2));
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, kKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  auto text = key.Get(u"IPAddress");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->type, REG_SZ);
  EXPECT_EQ(text->bytes.size(), 26u);  // twelve characters and the terminator
  auto number = key.Get(u"Duplex");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->type, REG_DWORD);
  EXPECT_EQ(number->bytes, (std::vector<BYTE>{2, 0, 0, 0}));

  // An empty subkey writes into the key given.
  ASSERT_TRUE(WriteRegistryDword(key.get(), u"", u"Copies", 1));
  EXPECT_EQ(key.GetDword(u"Copies"), 1u);
  key.Close();
  EXPECT_FALSE(WriteRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\bad\\\\name", u"x", u"y"));
  ExpectNoHandleLeft();
}

TEST_F(RegistrySpoolerTest, TextsBecomeTheAnsiCodePage) {
  struct Case {
    const char* codepage;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {"1252", u"Lumeno caf\u00e9", "Lumeno caf\xe9"},
      {"932", u"\u30d7\u30ea\u30f3\u30bf", "\x83\x76\x83\x8a\x83\x93\x83\x5e"},
      {"1252", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    sandbox_.Set("codepage", c.codepage);
    char* narrow = nullptr;
    ASSERT_TRUE(ToAnsi(c.text.c_str(), &narrow));
    EXPECT_EQ(std::string(narrow), c.bytes);
    delete[] narrow;
  }
}

TEST_F(RegistrySpoolerTest, PortsMonitorsAndPrintersAreLookedUp) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE,
                                u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\"
                                u"IP_192.168.0.20",
                                KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  key.Close();
  AddDriver(u"Orbel Lumeno 4200 PCL6");
  AddDriver(u"Other Driver");
  AddPrinter(u"Office", u"Orbel Lumeno 4200 PCL6");
  AddPrinter(u"Lab", u"orbel lumeno 4200 pcl6");
  AddPrinter(u"Front Desk", u"Other Driver");
  before_ = OpenHandles::Now();

  EXPECT_TRUE(PortExists(u"ip_192.168.0.20"));
  EXPECT_TRUE(PortExists(u"LPT1:"));
  EXPECT_FALSE(PortExists(u"IP_192.168.0.21"));
  EXPECT_FALSE(PortExists(u""));
  EXPECT_TRUE(MonitorExists(u"Standard TCP/IP Port"));
  EXPECT_FALSE(MonitorExists(u"standard tcp/ip port"));  // exact names only
  EXPECT_TRUE(PrinterExists(u"Office"));
  EXPECT_FALSE(PrinterExists(u"office"));
  std::vector<std::u16string> list;
  ASSERT_TRUE(ListPrintersOfDriver(u"ORBEL LUMENO 4200 PCL6", list));
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<std::u16string>{u"Lab", u"Office"}));

  // With the spooler stopped nothing is found and the listing fails.
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_TRUE(StopServiceAndWait(manager, u"Spooler"));
  CloseServiceHandle(manager);
  EXPECT_FALSE(PortExists(u"LPT1:"));
  EXPECT_FALSE(MonitorExists(u"Local Port"));
  EXPECT_FALSE(PrinterExists(u"Office"));
  std::vector<std::u16string> none;
  EXPECT_FALSE(ListPrintersOfDriver(u"Other Driver", none));
  ExpectNoHandleLeft();
}

}  // namespace
}  // namespace drvinstall_test
