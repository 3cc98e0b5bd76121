// The main job's auto-configuration step: it adds a queue for the Lumeno 4200
// simulator, prints what autoconf.dll read through that queue's port, and
// removes the printer's network.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AutoconfStep.h"
#include "PrinterNetwork.h"
#include "agents.h"
#include "queue.h"
#include "sandbox.h"

namespace {

class AutoconfStep : public pal::test::SandboxTest {};

TEST_F(AutoconfStep, AddsAQueueAndPrintsWhatAutoConfigurationRead) {
  ASSERT_NO_FATAL_FAILURE(adctest::AddDriver());
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  const std::filesystem::path gallery = root() / "gallery";
  const bool read = mainjob::RunAutoconfStep(pal::test::SamplePath(), out, gallery);
  std::fclose(out);
  const std::string report(text, size);
  std::free(text);
  EXPECT_TRUE(read) << report;
  // The step puts the printer where the discovery step lists it.
  const std::string address =
      mainjob::kSubnet +
      std::to_string(mainjob::SamplePrinter(pal::test::SamplePath() / "printers", "lumeno-4200").host);
  for (const std::string& line : {
           "  queue:        \"Lumeno 4200 (network)\" on port IP_" + address + " (standard TCP/IP, host " + address +
               ")\n",
           std::string("  selected:     code 0 (mode 1, by the queue's port)\n"),
           "  address:      " + address + "\n",
           std::string("  SNMP version: 1\n"),
           std::string("  host name:    lumeno-4200\n"),
           std::string("  memory:       512 MB\n"),
           std::string("  input trays:  3\n"),
           std::string("    tray 2 \"Tray 2\"       500 sheets, media \"recycled\", colour yellow\n"),
           std::string("  character set: 106 (MIBenum)\n"),
           // The same printer found by the wizard's search and picked there.
           "    found       " + address + std::string(16 - address.size(), ' ') + " lumeno-4200\n",
           "  picked:       " + address + "\n",
           std::string("  selected:     code 0 (mode 1, through the wizard)\n"),
           std::string("  gallery:      6 pictures of the wizard in "),
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << "missing: " << line << "in:\n" << report;
  }
  for (const char* page : {"3002", "3003", "3004", "3101", "3102", "3103"})
    EXPECT_TRUE(std::filesystem::exists(gallery / ("autoconf-" + std::string(page) + ".png"))) << page;
  const std::string namespaces = dqtest::RunCommand("ip netns list");
  EXPECT_EQ(namespaces.find("orbc" + std::to_string(::getpid())), std::string::npos) << namespaces;
}

}  // namespace
