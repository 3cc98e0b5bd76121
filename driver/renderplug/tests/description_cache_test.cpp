// The compiled device description of an installed printer: the printer's
// installation, through the layer's coreui.dll and the user-interface
// plug-in as the spooler installs a driver's printer, compiles it into the
// driver folder, and the rendering plug-in's first job reads it from there
// instead of parsing the text sources; a description changed after that is
// compiled again for the next job, never served from the old cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SampleDriver.h"
#include "description/DxdBinary.h"
#include "description/DxdSingleton.h"
#include "pal/printhost.h"
#include "pal/spooler.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

using namespace core_test;

const std::u16string kCache = kDriverFolder + kDriverName + u".dxdc";

// When the file's inode last changed: a rewrite changes it even when the
// writer puts the old last-write time back.
timespec ChangedAt(const std::u16string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(LinuxPath(path).c_str(), &st), 0);
  return st.st_ctim;
}

class InstalledDescription : public pal::test::SandboxTest {
 protected:
  void SetUp() override { ASSERT_NE(installed_.sample(), nullptr); }

  // A one-page document through the print-core host and the plug-in
  // module, as the spooler's process prints it.
  void PrintJob() {
    pal::printcore::HostSettings settings = engine_test::SampleHostSettings();
    settings.core = installed_.core();
    settings.record_calls = false;
    auto host = pal::printcore::CreatePrintHost(std::move(settings));
    ASSERT_TRUE(host->Print("document \"cache\"\npage\nrect 300 300 900 400\nendpage\nenddocument\n"))
        << host->message();
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(pal::spooler::SpoolFileOf(host->job_id()), ec), 0u);
  }

  engine_test::SampleBehindUiPlugin installed_;
};

TEST_F(InstalledDescription, TheFirstJobReadsTheDescriptionTheInstallationCompiled) {
  Kvpf::CDxdBinary installed;
  installed.Load(kCache);
  ASSERT_TRUE(installed.IsValid()) << "the installation left no compiled description";
  const timespec before = ChangedAt(kCache);

  PrintJob();

  // A cache the job did not accept would have been compiled again and
  // rewritten.
  const timespec after = ChangedAt(kCache);
  EXPECT_EQ(after.tv_sec, before.tv_sec);
  EXPECT_EQ(after.tv_nsec, before.tv_nsec);
  Kvpf::CDxdBinary read;
  read.Load(kCache);
  EXPECT_EQ(read.FileBytes(), installed.FileBytes());
}

TEST_F(InstalledDescription, ADescriptionChangedAfterTheInstallationIsCompiledAgainForTheJob) {
  Kvpf::CDxdBinary installed;
  installed.Load(kCache);
  ASSERT_TRUE(installed.IsValid());
  // The driver's description updated in place, as a newer file of the
  // package replaces it.
  const auto description = LinuxPath(kDriverFolder + u"Lumeno4200.dxd");
  std::ofstream(description, std::ios::binary | std::ios::app) << "\n*KvUpdateNote: \"updated description\"\n";
  std::filesystem::last_write_time(description,
                                   std::filesystem::last_write_time(description) + std::chrono::seconds(2));

  PrintJob();

  Kvpf::CDxdBinary compiled;
  compiled.Load(kCache);
  ASSERT_TRUE(compiled.IsValid());
  EXPECT_NE(compiled.Header().stamp, installed.Header().stamp);
  const auto& bytes = compiled.FileBytes();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("updated description"), std::string::npos) << "the job was served the old description";
}

}  // namespace
