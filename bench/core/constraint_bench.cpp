// The constraint engine on the sample model: refreshing the constrained
// features and asking the constrained options of every feature of the
// sample's largest tab (what a tab does each time a setting changes), beside
// reading the same features' current options, the floor any tab pays; and
// finding the solutions of a change whose follow-up changes run ten deep.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "SampleInstall.h"
#include "constraints/CstHandler.h"
#include "description/DxdSingleton.h"
#include "layout/LayoutHandler.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "settings/PrinterDriverSettings.h"

namespace {

using namespace Kvpf;

// A sandbox root of the run's own, removed when the run ends.
void UseRoot(const std::string& name) {
  const auto root = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  ::setenv("PAL_ROOT", root.c_str(), 1);
  pal::ResetRoot();
  static std::vector<std::filesystem::path> roots;
  if (roots.empty())
    std::atexit([] {
      std::error_code ec;
      for (const auto& r : roots) std::filesystem::remove_all(r, ec);
    });
  roots.push_back(root);
}

// One printer's settings as the user interface holds them, with the engine.
struct Bound {
  explicit Bound(const std::filesystem::path& samples) {
    printer = mainjob::InstallSampleModel(samples, {});
    core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
    void* p = nullptr;
    core->QueryInterface(IID_IPrintCoreHelperUni, &p);
    uni = static_cast<IPrintCoreHelperUni*>(p);
    mgr.SetCoreHelperUni(uni);
    mgr.SetPrivateDevmode(&context);
    mgr.SetPrinterHandle(printer);
    mgr.SetDescription(loader.GetDescription(printer));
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
  CDXDSingleton loader;
  CDeviceModelMgr mgr;
  std::unique_ptr<CCstHandler> handler;
};

Bound& Sample() {
  static Bound* bound = [] {
    UseRoot("constraint-bench-sample");
    return new Bound(ORBEL_SAMPLES_DIR);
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
// turn, installed under the sample's file names in a root of its own.
Bound& Chain() {
  static Bound* bound = [] {
    UseRoot("constraint-bench-chain");
    const auto dir = std::filesystem::path(pal::Root()) / "chain-samples";
    std::filesystem::create_directories(dir / "Lumeno4200");
    std::string text = "*DXDSpecVersion: \"2.1\"\n";
    for (int i = 0; i <= 10; ++i)
      text += "*Feature: F" + std::to_string(i) +
              "\n{\n*OEMDataType: TEMPORARY\n*InputType: PickOne\n*DefaultOption: a\n*Option: a\n*Option: b\n}\n";
    for (int i = 0; i < 10; ++i)
      text += "*ConstraintsArray: R" + std::to_string(i) + "\n{\n*Constraint: LIST(F" + std::to_string(i) +
              ".b,CHANGE,F" + std::to_string(i + 1) + ".b)\n}\n";
    std::ofstream(dir / "Lumeno4200" / "Lumeno4200.dxd") << text;
    for (const char* f : {"Lumeno4200Paper.dxi", "Lumeno4200UI.dxdt", "Lumeno4200.cfg"})
      std::ofstream(dir / "Lumeno4200" / f) << "\n";
    return new Bound(dir);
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
