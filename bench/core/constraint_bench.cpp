// The constraint engine on the sample model: refreshing the constrained
// features and asking the constrained options of every feature of the
// sample's largest tab (what a tab does each time a setting changes), beside
// reading the same features' current options, the floor any tab pays; and
// finding the solutions of a change whose follow-up changes run ten deep.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "SampleInstall.h"
#include "bench_support.h"
#include "constraints/CstHandler.h"
#include "description/DxdSingleton.h"
#include "layout/LayoutHandler.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/spooler.h"
#include "settings/PrinterDriverSettings.h"

namespace {

using namespace Kvpf;

// One printer's settings as the user interface holds them, with the engine.
// Without a printer the settings are those of the description alone.
struct Bound {
  Bound(HANDLE printer_in, CDeviceDescription_PlugIn* description) : printer(printer_in) {
    core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
    void* p = nullptr;
    core->QueryInterface(IID_IPrintCoreHelperUni, &p);
    uni = static_cast<IPrintCoreHelperUni*>(p);
    mgr.SetCoreHelperUni(uni);
    mgr.SetPrivateDevmode(&context);
    mgr.SetPrinterHandle(printer);
    mgr.SetDescription(description);
    mgr.Init(1);
    mgr.LoadSettings(printer, 0, 1, 0);
    handler.reset(CCstHandler::Create(mgr.GetDescription(), &mgr));
  }
  ~Bound() {
    handler.reset();
    if (uni) uni->Release();
    if (core) core->Release();
    if (printer) ClosePrinter(printer);
  }
  HANDLE printer = nullptr;
  IUnknown* core = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  std::vector<BYTE> part = std::vector<BYTE>(1024);
  CPrivateDevmodeContext context{part.data(), static_cast<DWORD>(part.size())};
  CDeviceModelMgr mgr;
  std::unique_ptr<CCstHandler> handler;
};

// The sample model installed as the main job installs it, in a root of the
// run's own.
Bound& Sample() {
  static Bound* bound = [] {
    core_bench::UseOwnRoot("constraint-bench");
    HANDLE printer = mainjob::InstallSampleModel(ORBEL_SAMPLES_DIR, LUMENO4200_RESOURCE_LIBRARY);
    return new Bound(printer, CDXDSingleton::GetInstance().GetDescription(printer));
  }();
  return *bound;
}

// The features of the document sheet's tab with the most of them.
const std::vector<std::string>& LargestTab() {
  static const std::vector<std::string> features = [] {
    CLayoutHandler layout;
    layout.Initialize(Sample().mgr.GetDescription(), &Sample().mgr);
    std::list<std::string> tabs;
    layout.EnumTabs("DOCPROP", tabs);
    std::vector<std::string> best;
    for (const auto& tab : tabs) {
      std::list<std::string> controls;
      layout.EnumLayout(tab, controls, true);
      std::vector<std::string> f;
      for (const auto& control : controls) {
        std::string feature;
        if (layout.GetFeature(control, feature) && !feature.empty()) f.push_back(feature);
      }
      if (f.size() > best.size()) best = f;
    }
    return best;
  }();
  return features;
}

void BM_TabCurrentOptions(benchmark::State& state) {
  Bound& b = Sample();
  for (auto _ : state) {
    for (const auto& f : LargestTab()) {
      std::string value;
      b.mgr.GetValue(f, value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.counters["features"] = static_cast<double>(LargestTab().size());
}
BENCHMARK(BM_TabCurrentOptions)->Unit(benchmark::kMicrosecond);

void BM_TabRefreshAndConstrainedOptions(benchmark::State& state) {
  Bound& b = Sample();
  for (auto _ : state) {
    b.handler->RefreshConstrainedFeatures();
    for (const auto& f : LargestTab()) {
      CCstOptionsInfo options;
      b.handler->GetConstrainedOptions(nullptr, 0, f, options);
      benchmark::DoNotOptimize(options.GetList().size());
    }
  }
  state.counters["features"] = static_cast<double>(LargestTab().size());
  state.counters["arrays"] = static_cast<double>(b.handler->NormalArrays().size() + b.handler->ForcedArrays().size());
}
BENCHMARK(BM_TabRefreshAndConstrainedOptions)->Unit(benchmark::kMicrosecond);

// A model whose rule chain F0 -> F1 -> ... -> F10 changes ten settings in
// turn; its settings are kept nowhere, so it needs no printer.
Bound& Chain() {
  static Bound* bound = [] {
    core_bench::UseOwnRoot("constraint-bench");
    std::string text = "*DXDSpecVersion: \"2.1\"\n";
    for (int i = 0; i <= 10; ++i)
      text += "*Feature: F" + std::to_string(i) +
              "\n{\n*OEMDataType: TEMPORARY\n*InputType: PickOne\n*DefaultOption: a\n*Option: a\n*Option: b\n}\n";
    for (int i = 0; i < 10; ++i)
      text += "*ConstraintsArray: R" + std::to_string(i) + "\n{\n*Constraint: LIST(F" + std::to_string(i) +
              ".b,CHANGE,F" + std::to_string(i + 1) + ".b)\n}\n";
    static auto description = core_bench::CompileText(u"C:\\bench\\Chain.dxd", text);
    return new Bound(nullptr, description.get());
  }();
  return *bound;
}

void BM_TenDeepSolutions(benchmark::State& state) {
  Bound& b = Chain();
  size_t found = 0;
  for (auto _ : state) {
    CFinalSolutionsInfo solutions;
    b.handler->GetSolutions(nullptr, 0, "F0", "b", solutions);
    found = solutions.GetList().size();
  }
  state.counters["solutions"] = static_cast<double>(found);
}
BENCHMARK(BM_TenDeepSolutions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
