// The plug-in's records in the driver's debug log: which blocks each flag
// of the configuration's Log word adds, and the parts a record leaves out.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevmodeLog.h"
#include "DocHooks.h"
#include "log_outline.h"
#include "pal/files.h"
#include "sample_pdev.h"
#include "settings/PrivateDevmode.h"
#include "util/DebugLog.h"

namespace {

class DevmodeLog : public engine_test::SamplePdevTest {
 protected:
  void TearDown() override {
    Kvpf::CLog::ResetForTests();
    SamplePdevTest::TearDown();
  }
  // A fresh log switched on by a configuration with this Log word; what the
  // record wrote, as the lines that open it and its blocks.
  template <typename Record>
  std::vector<std::string> Logged(const std::string& flags, Record record) {
    Kvpf::CLog::ResetForTests();
    const std::u16string file = engine_test::DebugLogFile();
    DeleteFileW(file.c_str());
    core_test::PutText(u"C:\\drivers\\log.cfg", "[LOG]\r\nLog=" + flags + "\r\n");
    Kvpf::SetLogConfigPath(u"C:\\drivers\\log.cfg");
    record();
    Kvpf::CLog::ResetForTests();
    return engine_test::Outline(core_test::ReadText(file));
  }
};

using Lines = std::vector<std::string>;

TEST_F(DevmodeLog, EachFlagAddsItsBlockToAPdevRecord) {
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  const char* caption = "<COemUni3::EnablePDEV> in";
  struct Case {
    const char* flags;
    bool devmode;
    Lines outline;
  } cases[] = {
      {"0x40000", true, {caption}},
      {"0x40001", true, {caption, "<PublicDevmode>"}},
      {"0x40002", true, {caption, "<dmFields>"}},
      {"0x40004", true, {caption, "<PrivateDevmode>"}},
      {"0x40007", true, {caption, "<PublicDevmode>", "<dmFields>", "<PrivateDevmode>"}},
      {"0x40003", false, {caption, "lpDevmode = NULL", "lpDevmode = NULL"}},
      {"0x30007", true, {}},  // the DevMode flags, not the PDEV's
      {"0", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(Logged(c.flags, [&] { Kvpf::LogPdevCall(caption, c.devmode ? &dm : nullptr, pdev_.Manager()); }),
              c.outline);
  }
}

// Only a part of the plug-in's own (its signature, at least its header) is
// read; the rest of the record is written all the same.
TEST_F(DevmodeLog, ConversionLeavesOutAPartThatIsNotThePlugins) {
  std::vector<BYTE> foreign(64, 0xAB), short_part(64, 0);
  const DWORD short_header[2] = {Kvpf::kPrivateDevmodeHeaderSize - 4, Kvpf::kPrivateDevmodeSignature};
  std::memcpy(short_part.data(), short_header, sizeof short_header);
  for (std::vector<BYTE>* part : {&foreign, &short_part}) {
    OEMDMPARAM param{};
    param.hPrinter = sample_->printer();
    param.pOEMDMIn = part->data();
    EXPECT_EQ(Logged("0x20003", [&] { Kvpf::LogDevModeConvert(&param); }),
              (Lines{"<COemUni3::DevMode OEMDM_CONVERT> in", "lpDevmode = NULL", "lpDevmode = NULL"}));
    EXPECT_EQ(Logged("0x10000", [&] { Kvpf::LogDevModeMerge(&param); }),
              (Lines{"<COemUni3::DevMode OEMDM_MERGE> out", "OEMDMIn:", "OEMDMOut:"}));
  }
}

}  // namespace

namespace {

// The page start's record, written by the hook before the engine's page
// start, under its own flag.
TEST_F(DevmodeLog, PageStartsAreRecordedUnderTheirFlag) {
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  devobj_.pPublicDM = &dm;
  devobj_.pdevOEM = &pdev_;
  SURFOBJ surface{};
  surface.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
  const char* caption = "<UNI::OEMStartPage>\tin";
  const struct {
    const char* flags;
    Lines outline;
  } cases[] = {
      {"0x200000", {caption}},
      {"0x200005", {caption, "<PublicDevmode>", "<PrivateDevmode>"}},
      {"0x40007", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // The PDEV has no engine context: the page start itself fails.
    EXPECT_EQ(Logged(c.flags, [&] { EXPECT_FALSE(Kvpf::DrvStartPage(&surface)); }), c.outline);
  }
}

}  // namespace
