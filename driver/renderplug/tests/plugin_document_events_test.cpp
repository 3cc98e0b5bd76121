// A document printed on the sample printer's DC with the layer's coreui.dll
// as the driver's configuration file: the document events reach the
// user-interface plug-in's DocumentEvent, which hands them to its dispatcher
// under the core's code, and the rendering side prints what they prepared.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SampleDriver.h"
#include "pal/gdi.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/printuihost.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

using pal::printcore::CoreKind;

class PluginDocumentEvents : public pal::test::SandboxTest, public ::testing::WithParamInterface<CoreKind> {
 protected:
  void SetUp() override {
    using namespace core_test;
    core_ = pal::printcore::CreatePrintCore(engine_test::SampleCoreModel(), GetParam());
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", pal::ToWindowsPath(UIPLUG_MODULE), core_);
    sample_ = engine_test::SampleBehindCoreUi();
    ASSERT_NE(sample_, nullptr);
  }
  void TearDown() override {
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
    sample_.reset();
    if (core_) core_->Release();
  }

  std::unique_ptr<engine_test::SampleEngine> sample_;
  IUnknown* core_ = nullptr;
};

TEST_P(PluginDocumentEvents, TheUserInterfaceSidesRecordReachesTheJob) {
  // Run as SYSTEM on a machine whose logon names a default user: only the
  // user-interface side's record names that user.
  sandbox_.Set("user", "SYSTEM");
  ASSERT_TRUE(engine_test::SetLogonDefaultUser(u"operator"));

  DEVMODEW dm = engine_test::SampleDevmode();
  HDC dc = CreateDCW(u"WINSPOOL", u"Lumeno", nullptr, &dm);
  ASSERT_NE(dc, nullptr) << GetLastError();
  DOCINFOW info{sizeof info, u"Budget 2027", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0) << GetLastError();
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  std::ifstream in(pal::spooler::SpoolFileOf(static_cast<DWORD>(job)), std::ios::binary);
  auto decoded = qdvdecode::DecodeJob(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  EXPECT_NE(decoded.head.find("@PJL SET JOBATTR=\"@LUNA=operator\"\r\n"), std::string::npos) << decoded.head;
}

INSTANTIATE_TEST_SUITE_P(BothCores, PluginDocumentEvents, ::testing::Values(CoreKind::Unidrv, CoreKind::PostScript),
                         [](const auto& info) {
                           return info.param == CoreKind::Unidrv ? std::string("Unidrv") : std::string("PostScript");
                         });

}  // namespace
