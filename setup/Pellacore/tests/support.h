// Test support of the installer: the sample installation media under the
// sandbox root, with the tests playing the program C:\Media\Setup\setuphost.exe.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ini/SetupIni.h"
#include "pal/user.h"
#include "sandbox.h"

namespace pellacore::test {

class MediaTest : public pal::test::SandboxTest {
 public:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Media() const { return root() / "drive_c" / "Media"; }
  std::filesystem::path SetupFolder() const { return Media() / "Setup"; }
  std::filesystem::path SetupIni() const { return SetupFolder() / "setuphost.ini"; }
  // Replaces the set-up INI with this text.
  void WriteSetupIni(const std::string& text) const;
  // Puts a sample INI of samples/setup/ini in place of the set-up INI.
  void UseSampleIni(const std::string& name) const;
  void WriteFile(const std::filesystem::path& file, const std::string& bytes) const;
  // The real gateway and engine beside the program, as the media ships them.
  void UseRealEngine() const;
  // The real engine as it searches the network from the client at
  // 10.78.0.1 of the engine tests' printer network: its device query
  // library, the system programs it asks for the addresses and routes, and
  // a firewall that lets the search through.
  void UseNetworkEngine();
  // The driver disk the engine installs from: the driver libraries beside
  // the engine, the sample driver packages with their built files, the
  // device-data library and the system's printer-settings command.
  void UseDriverDisk() const;
  // The scanner driver's set-up beside the media, where the engine looks
  // for it (the driver INI's folder, "..\Software\Scan"): the sample's
  // Software folder at C:\Software, its set-up the stand-in.
  void UseScannerSoftware() const;
  // The stand-in set-up program in place of every program under `folder`
  // that has a setup.ini beside it.
  static void LayStandInSetUps(const std::filesystem::path& folder);
  // The installer log beside the program; whether it comes to hold `text`
  // within 30 s (another process may be writing it).
  std::string InstallerLog() const;
  bool InstallerLogGets(const std::string& text) const;
};

// The program on the media with the real engine behind the gateway, started
// as "setuphost.exe" with no set-up data read yet; the user's rights and
// consent settings are cleared afterwards.
class ProgramMediaTest : public MediaTest {
 public:
  void SetUp() override;
  void TearDown() override;
};

// The media with COM initialised on the test's thread, as the start-up
// initialises it before it reads the language files.
class ComMediaTest : public MediaTest {
 public:
  void SetUp() override;
  void TearDown() override;
};

// A visible top-level window without a frame for the skin's controls to
// live in; it goes with the object.
class HostWindow {
 public:
  HostWindow(int width, int height, const char16_t* window_class = u"Static");
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND hwnd() const { return window_; }

 private:
  HWND window_;
};

// A printer of the machine on LPT1:, with its driver installed first; an
// empty share name shares nothing. False when the spooler refuses it.
bool InstallLocalPrinter(const std::u16string& name, const std::u16string& share = u"");

// A value of the model's section in samples/setup/usb/devices.ini.
std::string SampleUsbValue(const char16_t* model, const char16_t* key);

// The hub's record (devices.ini under `root`) of the sample's Lumeno 4200
// on USB port 2, its printer end listening at `peer`.
void WriteUsbHubRecord(const std::filesystem::path& root, const std::filesystem::path& peer);

// The control of the id under the page: inside the skin's scroll frame,
// which takes the control's place and id, when it is framed.
HWND FramedControl(HWND page, int id);

// The window's picture against a golden PNG of the installer's tests.
::testing::AssertionResult MatchesPageGolden(HWND window, const char* golden);

}  // namespace pellacore::test
