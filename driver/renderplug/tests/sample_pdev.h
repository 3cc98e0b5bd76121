// Test support: a PDEV of the plug-in bound to the sample printer, whose
// engine items come from the tests' own table.
#pragma once

#include <memory>

#include "DocumentInfo.h"
#include "OemPDEV.h"
#include "fake_items.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace engine_test {

class SamplePdevTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sample_ = std::make_unique<SampleEngine>("0", u"kvdrv.dll", u"kvui.dll", direct_fax_);
    devobj_.hPrinter = sample_->printer();
    devobj_.hEngine = reinterpret_cast<HANDLE>(this);
    pdev_.Bind(&devobj_, nullptr);
    pdev_.SetItemSource(&items_);
    GiveDocument();
  }
  // The document's information, as StartDoc gives the PDEV; the engine sets
  // up no job output without it.
  void GiveDocument() { pdev_.document_info = std::make_unique<Kvpf::DocumentInfoUni>(); }

  // The engine's context of the PDEV as EnablePDEV makes it, reachable
  // from a surface of the device object; FreeContext gives it back.
  QdvContext* EnableContext() {
    GDIINFO gdi{};
    DEVINFO dev{};
    engine_context_ = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev,
                                       devobj_.hEngine, u"Lumeno", devobj_.hPrinter, &pdev_);
    pdev_.SetContext(engine_context_);
    devobj_.pdevOEM = &pdev_;
    return engine_context_;
  }
  void FreeContext() {
    pdev_.SetContext(nullptr);
    if (!engine_context_) return;
    EngDeletePalette(engine_context_->palette);
    QdvFreeContext(engine_context_);
    engine_context_ = nullptr;
  }

  std::unique_ptr<SampleEngine> sample_;
  QdvContext* engine_context_ = nullptr;
  DEVOBJ devobj_{};
  Kvpf::COemPDEVUni pdev_;
  FakeItems items_;
  bool direct_fax_ = false;  // set before SetUp: the sample's fax model
};

}  // namespace engine_test
