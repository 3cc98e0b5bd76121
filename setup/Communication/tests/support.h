// Test support of the setup engine: an installation laid out under the
// sandbox root from the sample set-up data, and request fixtures as UTF-16.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pal/modules.h"
#include "sandbox.h"

namespace setupengine::test {

// A request fixture of samples/setup/requests ("Set/set-fax-settings").
std::u16string Request(const std::string& name);
// A text file read as UTF-8 or as UTF-16 with a byte-order mark.
std::u16string ReadText(const std::filesystem::path& file);

// Places a stand-in program at its Windows path under the sandbox root.
void InstallProgram(const char* built, const std::u16string& windowsPath);
// A file under the sandbox root by its Windows path, read or written whole
// (written with its missing folders).
std::string ReadSandboxFile(const std::u16string& windowsPath);
void WriteSandboxFile(const std::u16string& windowsPath, const std::string& text);
// The file's lines (each ended by a line feed; none when it is missing).
std::vector<std::string> ReadSandboxLines(const std::u16string& windowsPath);
// Whether something (a link too, wherever it points) is at the path.
bool SandboxPathExists(const std::u16string& windowsPath);

// What the installer's reply reader `reader` (an export of the test module
// of its readers: "ReadDeviceRecordFields", "ReadFaxSettingsFields",
// "ReadAccessPointFields", "ReadInfoListFields") takes from an answer, field
// by field in the reader's order; empty when it refuses the answer.
std::vector<std::u16string> InstallerReads(const char* reader, const std::u16string& answer);

// The print spooler of samples/setup/spooler/printers.ini: its drivers, the
// Standard TCP/IP and USB ports in the port monitors' keys, and its printers.
void LoadSpoolerFixture();
// The attributes of a printer of the spooler.
DWORD PrinterAttributes(const std::u16string& name);
// A Standard TCP/IP port kept as the port monitor keeps it: the host as
// typed, and its IPv4 address when it is one.
void AddTcpPort(const std::u16string& name, const std::u16string& host);
// A WSD port as the WSD monitor keeps it, its PnP-X id naming the device.
void AddWsdPort(const std::u16string& name, const std::u16string& deviceId);
// A version 3 driver of that name with placeholder files.
void AddPrinterDriver(const std::u16string& name);

// The sample installation media copied to C:\Media: the installer program
// C:\Media\Setup\setuphost.exe (the test plays it), the engine INI in
// C:\Media\Setup\ComDLL and the driver INIs in C:\Media.
class InstallationTest : public pal::test::SandboxTest {
 public:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Media() const { return root() / "drive_c" / "Media"; }
  std::filesystem::path ComDll() const { return Media() / "Setup" / "ComDLL"; }
  std::u16string EngineIni() const { return u"C:\\Media\\Setup\\ComDLL\\setupengine.ini"; }
  std::filesystem::path LogFile() const { return ComDll() / "log" / "setupengine.log"; }
  // Sets (or with a null value removes) a key of the engine INI copy.
  void SetEngineIni(const char16_t* section, const char16_t* key, const char16_t* value);
  std::string ReadLog() const;

  // The engine library copied into ComDLL and loaded from there.
  HMODULE LoadEngine();
  template <typename F>
  F Export(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(engine_, name));
  }

  HMODULE engine_ = nullptr;
};

// The same with the module's log context on the installation's engine INI,
// so that the engine operations' lines land in LogFile().
class LoggedInstallationTest : public InstallationTest {
 public:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace setupengine::test
