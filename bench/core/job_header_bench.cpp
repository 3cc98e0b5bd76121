// JobAttrMaker::Make for a full job of the sample model: every command
// family reading its settings through the device model manager and the
// settings stores, against the same header over the answers kept in memory
// (the peer: what the commands cost without the stores). Make keeps each
// answer for the rest of its own run; the peer keeps them across runs.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "SampleInstall.h"
#include "bench_support.h"
#include "description/DxdSingleton.h"
#include "job/JobAttrMaker.h"
#include "job/JobInfoRecord.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/root.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"

namespace {

using namespace Kvpf;

// The sample installed in a root of the run's own, with a manager over a
// DEVMODE carrying the plug-in's part, as the rendering plug-in has it.
struct Sample {
  Sample() {
    core_bench::UseOwnRoot("job-bench");
    printer = mainjob::InstallSampleModel(ORBEL_SAMPLES_DIR, LUMENO4200_RESOURCE_LIBRARY);
    core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
    void* p = nullptr;
    core->QueryInterface(IID_IPrintCoreHelperUni, &p);
    uni = static_cast<IPrintCoreHelperUni*>(p);
    devmode.dmCopies = 3;
    devmode.dmCollate = DMCOLLATE_TRUE;
    devmode.dmFields = DM_COPIES | DM_COLLATE;
    mgr.SetCoreHelperUni(uni);
    mgr.SetPublicDevmode(&devmode);
    mgr.SetPrivateDevmode(&context);
    mgr.SetPrinterHandle(printer);
    mgr.SetDescription(loader.GetDescription(printer));
    mgr.Init(0);
    mgr.LoadSettings(printer, 4, 1, 0);
    std::vector<std::string> features;
    mgr.GetFeatureKeywords(features);
    for (const std::string& f : features) {
      std::vector<std::string> option;
      if (mgr.GetFeatureAttributeValues(f, "DefaultOption", option) == S_OK && !option.empty())
        mgr.SetValue(f, option[0]);
    }
    // A busy job: accounting, stapling, punching, 4-up, high quality.
    for (auto [f, v] : {std::pair{"AccountingSystem", "Standard"}, {"StapleInMenu", "Staple2"},
                        {"PunchHoleInMenu", "2Hole"}, {"MultipleUp", "4Up"}, {"ImageQuality", "HighQuality"},
                        {"OutputColor", "Auto"}, {"Duplex", "DuplexLongEdge"}, {"JobType", "SecurePrint"}})
      mgr.SetValue(f, v);
    record.SetText(kJobItemDocumentName, "Quarterly report.docx");
    record.SetText(kJobItemJobType, "SecurePrint");
    record.SetText(kJobItemSecurePasscode, "1234");
    record.SetWord(kJobItemPagesPerSheet, 4);
    record.SetText(kJobItemJobClientId, "0525400123456.1C3F1E2A46B7D4E0F8A9B0C1D2E3F4A5B");
  }
  HANDLE printer = nullptr;
  IUnknown* core = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  DEVMODEW devmode{};
  std::vector<BYTE> part = std::vector<BYTE>(1024);
  CPrivateDevmodeContext context{part.data(), static_cast<DWORD>(part.size())};
  CDXDSingleton loader;
  CDeviceModelMgr mgr;
  JobInfoRecord record;
};

Sample& TheSample() {
  static Sample* sample = new Sample;
  return *sample;
}

void SetLanguage(const char* pdl) { TheSample().mgr.SetValue("PDLKind", pdl); }

void BM_MakeThroughTheStores(benchmark::State& state, const char* pdl) {
  Sample& s = TheSample();
  SetLanguage(pdl);
  size_t bytes = 0;
  for (auto _ : state) {
    JobAttrMaker maker(&s.mgr, &s.record);
    std::string header;
    maker.Make(header);
    bytes = header.size();
    benchmark::DoNotOptimize(header.data());
  }
  state.counters["header_bytes"] = static_cast<double>(bytes);
}

void BM_MakeOverKeptAnswers(benchmark::State& state, const char* pdl) {
  Sample& s = TheSample();
  SetLanguage(pdl);
  DeviceModelSettings source(&s.mgr);
  JobSettingsMemo kept(source);
  std::string warm;
  JobAttrMaker(kept, &s.record).Make(warm);
  for (auto _ : state) {
    JobAttrMaker maker(kept, &s.record);
    std::string header;
    maker.Make(header);
    benchmark::DoNotOptimize(header.data());
  }
  state.counters["header_bytes"] = static_cast<double>(warm.size());
}

BENCHMARK_CAPTURE(BM_MakeThroughTheStores, PCL, "PCL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeOverKeptAnswers, PCL, "PCL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeThroughTheStores, QDV, "QDV")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeThroughTheStores, PostScript, "PS")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeOverKeptAnswers, PostScript, "PS")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
