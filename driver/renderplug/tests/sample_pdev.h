// Test support: a PDEV of the plug-in bound to the sample printer, whose
// engine items come from the tests' own table.
#pragma once

#include <memory>

#include "OemPDEV.h"
#include "fake_items.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace engine_test {

class SamplePdevTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sample_ = std::make_unique<SampleEngine>();
    devobj_.hPrinter = sample_->printer();
    devobj_.hEngine = reinterpret_cast<HANDLE>(this);
    pdev_.Bind(&devobj_, nullptr);
    pdev_.SetItemSource(&items_);
  }

  // The engine context of the PDEV, as the core's EnablePDEV makes it.
  QdvContext* EnableContext() {
    GDIINFO gdi{};
    DEVINFO dev{};
    return QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj_.hEngine,
                            u"Lumeno", devobj_.hPrinter, &pdev_);
  }
  std::unique_ptr<SampleEngine> sample_;
  DEVOBJ devobj_{};
  Kvpf::COemPDEVUni pdev_;
  FakeItems items_;
};

}  // namespace engine_test
