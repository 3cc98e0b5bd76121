// The opening of the document sheet on the sample printer, through the
// layer's user-interface host as a core opens it (the plug-in loaded, the
// DEVMODE made, the sheet shown with its first tab initialised, which runs
// the opening checks and, the sample asking its printer for its trays, the
// silent read of the installed options), and closed with Cancel:
//
//   DocumentSheetOpening/<queue>/<printer>
//     queue Fresh   a queue whose settings were never saved
//     queue Saved   a queue whose device sheet was saved once with OK
//     printer Answering  the queue's port stands on the simulated Lumeno
//                        4200 in a network namespace of the run's own
//     printer Silent     the port stands on an address of the same cable
//                        where nothing answers: the read waits out its
//                        one-second time-out
//   SettingsEvaluation/<queue>
//     every feature of the sample read once through a data manager bound
//     to the queue, as the sheets and the job read them.
//
// No other program opens these sheets, so there is no peer in the run: the
// fresh and saved queues are each other's measure. The namespaces need root.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "cabled_printer.h"
#include "description/DxdSingleton.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/controls.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "sandbox.h"
#include "util/PrinterData.h"

namespace {

using namespace core_test;

const std::u16string kPlugin = kDriverFolder + u"uiplug.dll";

// The sample installed four times in a sandbox of the run's own: a fresh
// and a saved queue on the answering printer, and the same on the silent
// address; the simulated printer started.
struct Queues {
  Queues() {
    StageSampleFiles();
    PutCopy(kStaging + u"uiplug.dll", UIPLUG_MODULE);
    std::vector<std::u16string> files = SampleFiles();
    files.push_back(u"uiplug.dll");
    for (const auto& [from, to] : {std::pair{AUTOCONF_MODULE_PATH, u"autoconf.dll"},
                                   {DEVQUERY_MODULE_PATH, u"devquery.dll"}, {PORTRESO_MODULE_PATH, u"portreso.dll"}})
      PutCopy(kDriverFolder + to, from);
    pal::printcore::CoreModel model;
    model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
    model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
    core = pal::printcore::CreatePrintCore(std::move(model), pal::printcore::CoreKind::Unidrv);
    std::string error;
    started = dqtest::StartCabledPrinter("lumeno-4200", net, agent, &error);
    for (const auto& [name, address] : {std::pair{u"Fresh Answering", u"10.78.0.11"}, {u"Saved Answering", u"10.78.0.11"},
                                        {u"Fresh Silent", u"10.78.0.99"}, {u"Saved Silent", u"10.78.0.99"}}) {
      HANDLE printer = InstallDriver(kDriverName, files, name);
      std::u16string id;
      Kvpf::GetPrinterID(printer, id);
      dqtest::PutQueueOnCabledPrinter(printer, address);
      printers.push_back(printer);
      if (std::u16string(name).rfind(u"Saved", 0) == 0) {
        auto host = pal::printcore::CreateUiHost({name, kPlugin, core, {}});
        if (host->Load()) host->ReplayPropertySheets(false, 0, 1);
      }
    }
  }
  pal::test::Sandbox sandbox;
  IUnknown* core = nullptr;
  std::unique_ptr<dqtest::NetNamespaces> net;
  std::unique_ptr<dqtest::Agent> agent;
  bool started = false;
  std::vector<HANDLE> printers;
};

Queues& TheQueues() {
  static Queues* queues = new Queues;
  return *queues;
}

void BM_DocumentSheetOpening(benchmark::State& state, const std::u16string& queue) {
  Queues& q = TheQueues();
  if (!q.started) {
    state.SkipWithError("the simulated printer's network cannot be made (root and iproute2)");
    return;
  }
  LONG answer = 0;
  q.net->Run(0, [&] {
    for (auto _ : state) {
      auto host = pal::printcore::CreateUiHost({queue, kPlugin, q.core, {}});
      if (!host->Load()) {
        state.SkipWithError("the plug-in does not load");
        return;
      }
      pal::ui::Queue(pal::ui::Click(IDCANCEL));
      answer = host->DocumentPropertySheets(nullptr, 0);
    }
  });
  if (answer != CPSUI_CANCEL) state.SkipWithError("the sheet did not open");
}

void BM_SettingsEvaluation(benchmark::State& state, size_t index) {
  Queues& q = TheQueues();
  HANDLE printer = q.printers[index];
  Kvpf::CDeviceModelMgr manager;
  void* helper = nullptr;
  q.core->QueryInterface(IID_IPrintCoreHelperUni, &helper);
  manager.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper));
  manager.SetPrinterHandle(printer);
  manager.SetDescription(Kvpf::CDXDSingleton::GetInstance().GetDescription(printer));
  if (manager.Init(1) != S_OK) {
    state.SkipWithError("the model cannot be read");
    return;
  }
  Kvpf::CDataMgr data;
  Kvpf::CDataMgrBinding binding;
  binding.Bind(data, &manager, false);
  std::list<std::string> features;
  data.GetFeatureKeywords(features);
  std::string value;
  for (auto _ : state) {
    data.LoadSettings(printer, 0, 1, 0);
    for (const auto& feature : features) benchmark::DoNotOptimize(data.GetValue(feature, value));
  }
  state.counters["features"] = static_cast<double>(features.size());
  Kvpf::CDataMgrBinding::Unbind(data);
  static_cast<IUnknown*>(helper)->Release();
}

}  // namespace

BENCHMARK_CAPTURE(BM_DocumentSheetOpening, Fresh/Answering, std::u16string(u"Fresh Answering"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_DocumentSheetOpening, Saved/Answering, std::u16string(u"Saved Answering"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_DocumentSheetOpening, Fresh/Silent, std::u16string(u"Fresh Silent"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_DocumentSheetOpening, Saved/Silent, std::u16string(u"Saved Silent"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_SettingsEvaluation, Fresh, size_t{0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsEvaluation, Saved, size_t{1})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
