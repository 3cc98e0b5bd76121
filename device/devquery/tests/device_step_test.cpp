// The main job's device step over the bundled sample printers: the search
// through the loaded deliverable lists the supported printers with their
// options, on the namespace network and on the loopback fall-back, and the
// step leaves nothing of its network behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DeviceStep.h"
#include "agents.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace {

std::string Report(const std::filesystem::path& samples, const mainjob::DeviceStepOptions& options, int* read) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  *read = mainjob::RunDeviceDiscoveryStep(samples, out, options);
  std::fclose(out);
  std::string report(text, size);
  std::free(text);
  return report;
}

class DeviceStep : public pal::test::SandboxTest {};

TEST_F(DeviceStep, ListsTheSupportedSamplePrintersWithTheirOptionsAndRemovesItsNetwork) {
  struct Case {
    const char* name;
    bool namespaces;
    const char* addresses[5];  // of Lumeno 4100, 4100 (first firmware), 4200, 4300, 4300b
  } cases[] = {
      {"namespace network", true, {"10.79.0.11", "10.79.0.12", "10.79.0.13", "10.79.0.14", "10.79.0.15"}},
      {"loopback fall-back", false, {"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"}},
  };
  // The basic edition's bare agent has no memory size: it reads as -1 KB.
  const char* models[] = {"Lumeno 4100", "Lumeno 4100", "Lumeno 4200", "Lumeno 4300", "Lumeno 4300"};
  const char* names[] = {"lumeno-4100", "lumeno-4100-fw1", "lumeno-4200", "lumeno-4300", "lumeno-4300b"};
  const char* memory[] = {"256", "256", "512", "1023", "0"};
  const std::string pid = std::to_string(::getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mainjob::DeviceStepOptions options;
    options.allow_namespaces = c.namespaces;
    int read = 0;
    std::string report = Report(DEVQUERY_SAMPLES_DIR, options, &read);
    SCOPED_TRACE(report);
    ASSERT_EQ(read, 5);
    EXPECT_NE(report.find("5 of 6 agents are supported printers"), std::string::npos);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(models[i]);
      size_t at = report.find(std::string("  printer ") + c.addresses[i] + ": " + models[i] + " (sysObjectID");
      ASSERT_NE(at, std::string::npos);
      size_t end = report.find("  printer ", at + 1);
      std::string block = report.substr(at, end == std::string::npos ? std::string::npos : end - at);
      EXPECT_NE(block.find("SysName                      " + std::string(names[i]) + "\n"), std::string::npos);
      EXPECT_NE(block.find("MemorySizeInMByte            " + std::string(memory[i]) + "\n"), std::string::npos);
      EXPECT_EQ(block.find("status"), std::string::npos) << "every option read";
    }
    // The trays of the Lumeno 4200 in words: kind, paper size and the edge
    // fed first, and a level the printer does not give as unknown.
    const std::string trays[] = {
        R"(tray 0 "Bypass Tray"  manual feed, A4 short edge first, holds 100 sheets, level unknown, media "plain")",
        R"(tray 1 "Tray 1"       fixed tray, A4 long edge first, holds 250 sheets, 50 % full, media "plain")",
        R"(tray 2 "Tray 2"       fixed tray, Letter short edge first, holds 500 sheets, empty, media "recycled")",
    };
    const size_t from = report.find(std::string(c.addresses[2]) + ": Lumeno 4200");
    ASSERT_NE(from, std::string::npos);
    const std::string block = report.substr(from, report.find("  printer ", from) - from);
    for (const std::string& tray : trays) EXPECT_NE(block.find(tray), std::string::npos) << tray;
    // The unsupported model answered but is not a printer of the interface.
    EXPECT_EQ(report.find("lumeno-2500"), std::string::npos);

    // Nothing of the step is left: namespaces, agents, the library's copy.
    std::string namespaces = dqtest::RunCommand("ip netns list");
    EXPECT_EQ(namespaces.find("orbc" + pid), std::string::npos) << namespaces;
    EXPECT_EQ(namespaces.find("-" + pid), std::string::npos) << namespaces;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(std::filesystem::exists(*pal::ToLinuxPath(u"C:\\Windows\\System32\\devquery.dll")));
  }
}

TEST_F(DeviceStep, WithoutPrinterDataItSaysSoAndMakesNothing) {
  int read = 0;
  std::string report = Report(root() / "empty", mainjob::DeviceStepOptions{}, &read);
  EXPECT_EQ(read, -1);
  EXPECT_NE(report.find("no printer data in "), std::string::npos) << report;
  std::string namespaces = dqtest::RunCommand("ip netns list");
  EXPECT_EQ(namespaces.find("orbc" + std::to_string(::getpid())), std::string::npos);
}

}  // namespace
