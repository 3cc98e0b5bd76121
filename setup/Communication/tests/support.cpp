#include "support.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/EngineLog.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/profile.h"
#include "pal/strings.h"

namespace setupengine::test {

namespace {
// The engine code linked into the tests is no engine library beside an INI:
// its module log context starts with logging off.
class ModuleLogOff : public ::testing::Environment {
 public:
  void SetUp() override { BuildModuleLogInfo(u""); }
};
[[maybe_unused]] ::testing::Environment* const kModuleLogOff = ::testing::AddGlobalTestEnvironment(new ModuleLogOff);
}  // namespace

std::u16string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    return text;
  }
  return pal::ToUtf16(bytes);
}

std::u16string Request(const std::string& name) {
  return ReadText(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "requests" / (name + ".xml"));
}

namespace {

constexpr char16_t kMonitors[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";

std::u16string Trim(const std::u16string& text) {
  size_t b = text.find_first_not_of(u" \t\r"), e = text.find_last_not_of(u" \t\r");
  return b == std::u16string::npos ? u"" : text.substr(b, e - b + 1);
}

std::vector<std::u16string> Split(const std::u16string& text) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(u',', start)) != std::u16string::npos; start = comma + 1)
    parts.push_back(Trim(text.substr(start, comma - start)));
  parts.push_back(Trim(text.substr(start)));
  return parts;
}

void AddMonitorPort(const std::u16string& monitor, const std::u16string& driver, const std::u16string& port,
                    const std::u16string& host) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kMonitors + monitor, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  key.SetString(u"Driver", driver);
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kMonitors + monitor + u"\\Ports\\" + port, KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  if (host.empty()) return;
  const bool dotted = host.find_first_not_of(u"0123456789.") == std::u16string::npos;
  key.SetString(u"HostName", host);
  key.SetString(u"IPAddress", dotted ? host : u"");
  key.SetDword(u"PortNumber", 9100);
  key.SetDword(u"Protocol", PROTOCOL_RAWTCP_TYPE);
}

void AddDriver(const std::u16string& name) {
  std::u16string file = u"C:\\drivers\\unidrv.dll", data = u"C:\\drivers\\model.gpd", ui = u"C:\\drivers\\unidrvui.dll";
  for (const auto& f : {file, data, ui}) {
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  std::u16string n = name;
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = n.data();
  d.pDriverPath = file.data();
  d.pDataFile = data.data();
  d.pConfigFile = ui.data();
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES)) << GetLastError();
}

}  // namespace

void AddPrinterDriver(const std::u16string& name) { AddDriver(name); }

void AddWsdPort(const std::u16string& name, const std::u16string& deviceId) {
  pal::RegKey port;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE,
                                u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports\\" + name,
                                KEY_ALL_ACCESS, port),
            ERROR_SUCCESS);
  port.SetString(u"PnPXID", deviceId + u"/Printer");
}

void AddTcpPort(const std::u16string& name, const std::u16string& host) {
  AddMonitorPort(u"Standard TCP/IP Port", u"tcpmon.dll", name, host);
}

void LoadSpoolerFixture() {
  CreateDirectoryW(u"C:\\drivers", nullptr);
  std::u16string text = ReadText(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "spooler" / "printers.ini");
  std::u16string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == u';') continue;
    if (line[0] == u'[') {
      section = line.substr(1, line.find(u']') - 1);
      continue;
    }
    const size_t eq = line.find(u'=');
    const std::u16string name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (section == u"Drivers") {
      AddDriver(name);
    } else if (section == u"Standard TCP/IP Ports") {
      AddTcpPort(name, value);
    } else if (section == u"USB Monitor Ports") {
      AddMonitorPort(u"USB Monitor", u"usbmon.dll", name, u"");
    } else if (section == u"Printers") {
      std::vector<std::u16string> fields = Split(value);
      std::u16string printer = name;
      PRINTER_INFO_2W p{};
      p.pPrinterName = printer.data();
      p.pPortName = fields[0].data();
      p.pDriverName = fields[1].data();
      p.Attributes = fields.size() > 2 && fields[2] == u"bidi" ? PRINTER_ATTRIBUTE_ENABLE_BIDI : 0;
      HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
      ASSERT_NE(h, nullptr) << GetLastError();
      ClosePrinter(h);
    }
  }
}

DWORD PrinterAttributes(const std::u16string& name) {
  std::u16string n = name;
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(n.data(), &h, nullptr));
  DWORD size = 0;
  GetPrinterW(h, 2, nullptr, 0, &size);
  std::vector<BYTE> info(size);
  EXPECT_TRUE(GetPrinterW(h, 2, info.data(), size, &size));
  ClosePrinter(h);
  return info.empty() ? 0 : reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes;
}

void InstallProgram(const char* built, const std::u16string& windowsPath) {
  auto target = pal::ToLinuxPath(windowsPath);
  ASSERT_TRUE(target);
  std::filesystem::create_directories(target->parent_path());
  std::filesystem::copy_file(built, *target, std::filesystem::copy_options::overwrite_existing);
}

std::string ReadSandboxFile(const std::u16string& windowsPath) {
  auto path = pal::ToLinuxPath(windowsPath);
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteSandboxFile(const std::u16string& windowsPath, const std::string& text) {
  auto path = pal::ToLinuxPath(windowsPath);
  if (!path) return;
  std::filesystem::create_directories(path->parent_path());
  std::ofstream(*path, std::ios::binary) << text;
}

std::vector<std::string> ReadSandboxLines(const std::u16string& windowsPath) {
  std::vector<std::string> lines;
  std::string text = ReadSandboxFile(windowsPath);
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

bool SandboxPathExists(const std::u16string& windowsPath) {
  auto path = pal::ToLinuxPath(windowsPath);
  return path && std::filesystem::exists(std::filesystem::symlink_status(*path));
}

void InstallationTest::SetUp() {
  std::filesystem::create_directories(Media());
  std::filesystem::copy(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "Disk", Media(),
                        std::filesystem::copy_options::recursive);
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
}

void InstallationTest::TearDown() {
  if (engine_) FreeLibrary(engine_);
  engine_ = nullptr;
  pal::testing::SetExecutablePath(u"");
}

void LoggedInstallationTest::SetUp() {
  InstallationTest::SetUp();
  BuildModuleLogInfo(EngineIni());
}

void LoggedInstallationTest::TearDown() {
  BuildModuleLogInfo(u"");
  InstallationTest::TearDown();
}

void InstallationTest::SetEngineIni(const char16_t* section, const char16_t* key, const char16_t* value) {
  ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, EngineIni().c_str()));
}

std::string InstallationTest::ReadLog() const {
  std::ifstream in(LogFile(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

HMODULE InstallationTest::LoadEngine() {
  std::filesystem::copy_file(SETUPENGINE_MODULE_PATH, ComDll() / "setupengine.dll",
                             std::filesystem::copy_options::overwrite_existing);
  engine_ = LoadLibraryW(u"C:\\Media\\Setup\\ComDLL\\setupengine.dll");
  EXPECT_NE(engine_, nullptr) << GetLastError();
  return engine_;
}

std::vector<std::u16string> InstallerReads(const char* reader, const std::u16string& answer) {
  using ReadFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD);
  InstallProgram(INSTALLER_READERS_MODULE, u"C:\\Media\\Setup\\readers.dll");
  HMODULE module = LoadLibraryW(u"C:\\Media\\Setup\\readers.dll");
  EXPECT_NE(module, nullptr);
  if (!module) return {};
  auto read = reinterpret_cast<ReadFn>(GetProcAddress(module, reader));
  EXPECT_NE(read, nullptr) << reader;
  std::vector<WCHAR> out(1 << 16, 0);
  std::vector<std::u16string> fields;
  if (read && read(answer.c_str(), out.data(), static_cast<DWORD>(out.size()))) {
    // Each field ends in a unit separator.
    const std::u16string text(out.data());
    for (size_t at = 0, end; (end = text.find(u'\x1f', at)) != std::u16string::npos; at = end + 1)
      fields.push_back(text.substr(at, end - at));
  }
  FreeLibrary(module);
  return fields;
}

}  // namespace setupengine::test
