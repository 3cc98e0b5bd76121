// Test support: an engine context on a PDEV of the sample printer, its
// device surface, and documents printed by the engine into spool jobs of
// their own that are read back through the test decoder.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "QdvJob.h"
#include "pal/spooler.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_pdev.h"

namespace engine_test {

class EngineJobTest : public SamplePdevTest {
 protected:
  void SetUpContext(SIZEL surface) {
    SamplePdevTest::SetUp();
    GDIINFO gdi{};
    DEVINFO dev{};
    context_ = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj_.hEngine,
                                u"Lumeno", devobj_.hPrinter, &pdev_);
    ASSERT_NE(context_, nullptr);
    pdev_.SetContext(context_);
    devobj_.pdevOEM = &pdev_;
    device_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    device_.iType = STYPE_DEVICE;
    device_.sizlBitmap = surface;
  }
  void TearDown() override {
    if (spool_) EndDocPrinter(sample_->printer());
    pdev_.SetContext(nullptr);
    QdvReleaseJob(context_);
    EngDeletePalette(context_->palette);
    QdvFreeContext(context_);
  }
  // A new document in its own spool job; with `reread_items` the items the
  // engine keeps from the PDEV's start (the resolution among them) are read
  // again from the items in force.
  void StartJob(const char16_t* name, bool reread_items = false) {
    QdvReleaseJob(context_);
    if (spool_) EndDocPrinter(sample_->printer());
    DOC_INFO_1W doc{const_cast<WCHAR*>(name), nullptr, const_cast<WCHAR*>(u"RAW")};
    spool_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    if (reread_items) QdvResetItemDefaults(context_, true);
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, name), 0);
  }
  // Ends the document and decodes its spool job.
  qdvdecode::Job EndJob() {
    QdvDrvEndDoc(context_);
    EndDocPrinter(sample_->printer());
    const DWORD job = spool_;
    spool_ = 0;
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    return qdvdecode::DecodeJob(bytes_);
  }
  QdvContext* context_ = nullptr;
  SURFOBJ device_{};
  DWORD spool_ = 0;
  std::string bytes_;
};

}  // namespace engine_test
