// Every Action request through the gateway as the installer sends it, with
// the setup engine behind it on the sample media, the driver library
// stand-in in ComDLL\SubDLL and stand-in set-up programs on the media.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/modules.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

using InitializeFn = BOOL (*)();
using RequestFn = BOOL (*)(const WCHAR*);

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class EngineActionsTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    fs::create_directories(Media());
    fs::copy(fs::path(SETUPENGINE_SAMPLES_DIR) / "Disk", Media(), fs::copy_options::recursive);
    fs::copy(fs::path(SETUPENGINE_SAMPLES_DIR) / "Software", root() / "drive_c" / "Software",
             fs::copy_options::recursive);
    fs::copy_file(SETUPENGINE_MODULE, Media() / "Setup" / "ComDLL" / "setupengine.dll");
    fs::create_directories(Media() / "Setup" / "ComDLL" / "SubDLL");
    fs::copy_file(SETUPENGINE_TEST_DRIVERLIB, Media() / "Setup" / "ComDLL" / "SubDLL" / "drvsetup.dll");
    fs::copy_file(SETUPENGINE_TEST_DRIVERLIB, Media() / "Setup" / "ComDLL" / "SubDLL" / "drvupdate.dll");
    // The set-up programs the requests run, each with its sample script.
    for (const fs::path& program : {Media() / "Setup" / "Utility" / "ScanManager" / "setup.exe",
                                    Media() / "Setup" / "Utility" / "ScanManager" / "update.exe",
                                    root() / "drive_c" / "Software" / "Scan" / "i386_amd64" / "Common" / "setup.exe"}) {
      fs::copy_file(SETUPENGINE_TEST_SETUP, program, fs::copy_options::overwrite_existing);
      std::ofstream(program.parent_path() / "setup.ini", std::ios::app) << "\nRecord=C:\\record.txt\n";
    }
    pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
    fs::copy_file(ENGINEGATE_MODULE, Media() / "Setup" / "enginegate.dll");
    gate_ = LoadLibraryW(u"C:\\Media\\Setup\\enginegate.dll");
    ASSERT_NE(gate_, nullptr);
    ASSERT_EQ(reinterpret_cast<InitializeFn>(GetProcAddress(gate_, "Initialize"))(), TRUE);
  }
  void TearDown() override {
    if (gate_) {
      reinterpret_cast<InitializeFn>(GetProcAddress(gate_, "Terminate"))();
      FreeLibrary(gate_);
    }
    pal::testing::SetExecutablePath(u"");
  }
  fs::path Media() const { return root() / "drive_c" / "Media"; }

  BOOL Action(const std::string& request) {
    return reinterpret_cast<RequestFn>(GetProcAddress(gate_, "Action"))(pal::ToUtf16(request).c_str());
  }
  // The sample request of that name.
  static std::string Sample(const std::string& name) {
    std::ifstream in(fs::path(SETUPENGINE_SAMPLES_DIR) / "requests" / "Action" / (name + ".xml"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // What happened since the last look: driver library calls, program runs.
  std::vector<std::string> Fresh(const fs::path& file, size_t& seen) {
    std::vector<std::string> all = Lines(file);
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    seen = all.size();
    return fresh;
  }

  HMODULE gate_ = nullptr;
};

TEST_F(EngineActionsTest, EveryActionCodeAnswersAsItsWorkDoes) {
  // No printer has been chosen: what needs one answers FALSE having done
  // nothing; the titles without work answer FALSE.
  struct Case {
    const char* request;
    BOOL result;
    std::vector<std::string> driverCalls;
    size_t programRuns;
  } cases[] = {
      {"print-ip-address-settings-report", FALSE, {}, 0},
      {"print-wireless-network-settings-report", FALSE, {}, 0},
      {"print-fax-settings-report", FALSE, {}, 0},
      {"reboot-device", FALSE, {}, 0},
      {"store-drivers", FALSE, {}, 0},
      {"activate-pnp", FALSE, {}, 0},
      {"activate-pnp-x", FALSE, {}, 0},
      {"detect-device-on-the-network", FALSE, {}, 0},
      {"send-settings", FALSE, {}, 0},
      {"install-printer-driver", FALSE, {}, 0},
      {"install-scanner-driver", FALSE, {}, 0},
      {"install-software", TRUE, {}, 1},
      {"print-testpage", TRUE, {"PrintTestPageWithArray|0"}, 0},
      // The maker and each of the engine INI's models name a model of the
      // driver INI: every driver kind of each is looked for (none installed).
      {"update-printer-driver",
       TRUE,
       {"IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4100|PCL",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4100|FAX",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PCL",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|PS_COLOR",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4200|FAX",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4300|PCL",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4300|PS_COLOR",
        "IsExistPrinterDriver|C:\\Media\\Orbel_en.ini|Orbel Lumeno 4300|FAX"},
       0},
      {"update-scanner-driver", TRUE, {}, 1},
      {"update-software", TRUE, {}, 1},
  };
  const fs::path calls = root() / "drive_c" / "driverlib-calls.txt";
  const fs::path runs = root() / "drive_c" / "record.txt";
  size_t callsSeen = 0, runsSeen = 0;
  // drvsetup and drvupdate, bound when the engine starts.
  EXPECT_EQ(Fresh(calls, callsSeen), (std::vector<std::string>{"Load", "Load"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Action(Sample(c.request)), c.result);
    EXPECT_EQ(Fresh(calls, callsSeen), c.driverCalls);
    EXPECT_EQ(Fresh(runs, runsSeen).size(), c.programRuns);
  }
  // The runs: the utility's set-up, the scanner's update, the update entry.
  const std::vector<std::string> all = Lines(runs);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NE(all[1].find("|/update"), std::string::npos) << all[1];
  EXPECT_NE(all[2].find("|/v/s|/update"), std::string::npos) << all[2];
  // Neither an unknown title nor a request that is no document does anything.
  EXPECT_EQ(Action("<root><title>Format Printer</title></root>"), FALSE);
  EXPECT_EQ(Action("<root><title>Print Testpage"), FALSE);
  EXPECT_TRUE(Fresh(calls, callsSeen).empty());
}

}  // namespace
