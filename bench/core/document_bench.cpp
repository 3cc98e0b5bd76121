// Opening a document on the sample printer as the rendering plug-in opens
// it: the printer's description looked up, a device model manager over it
// and a DEVMODE with the plug-in's part, built (Init) and given the settings
// of a device context (LoadSettings, kind 4).
//
//   OpenDocument:               as the plug-in does, the document's reads of
//                               printer data and driver information kept for
//                               the document, so each is asked once;
//   OpenDocumentAskingEachTime: the peer: the same with every read asked of
//                               the spooler, as each was before documents
//                               kept them.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "SampleInstall.h"
#include "bench_support.h"
#include "description/DxdSingleton.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/spooler.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;

struct Sample {
  Sample() {
    core_bench::UseOwnRoot("document-bench");
    printer = mainjob::InstallSampleModel(ORBEL_SAMPLES_DIR, LUMENO4200_RESOURCE_LIBRARY);
    core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
    void* p = nullptr;
    if (core) core->QueryInterface(IID_IPrintCoreHelperUni, &p);
    uni = static_cast<IPrintCoreHelperUni*>(p);
  }
  HANDLE printer = nullptr;
  IUnknown* core = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  CDXDSingleton loader;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

void OpenDocument(benchmark::State& state, bool keep_reads) {
  Sample& s = TheSample();
  if (!s.printer || !s.uni || !s.loader.GetDescription(s.printer)) {
    state.SkipWithError("the sample printer is not installed");
    return;
  }
  size_t features = 0;
  for (auto _ : state) {
    std::unique_ptr<PrinterDocumentReads> reads;
    if (keep_reads) reads = std::make_unique<PrinterDocumentReads>(s.printer);
    DEVMODEW devmode{};
    std::vector<BYTE> part(1024);
    CPrivateDevmodeContext context(part.data(), static_cast<DWORD>(part.size()));
    CDeviceModelMgr mgr;
    mgr.SetCoreHelperUni(s.uni);
    mgr.SetPublicDevmode(&devmode);
    mgr.SetPrivateDevmode(&context);
    mgr.SetPrinterHandle(s.printer);
    mgr.SetDescription(s.loader.GetDescription(s.printer));
    if (mgr.Init(0) != S_OK) {
      state.SkipWithError("the manager was not built");
      break;
    }
    mgr.LoadSettings(s.printer, 4, 0, 0);
    std::vector<std::string> keywords;
    mgr.GetFeatureKeywords(keywords);
    features = keywords.size();
  }
  state.counters["features"] = static_cast<double>(features);
}

void BM_OpenDocument(benchmark::State& state) { OpenDocument(state, true); }
void BM_OpenDocumentAskingEachTime(benchmark::State& state) { OpenDocument(state, false); }
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocumentAskingEachTime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
