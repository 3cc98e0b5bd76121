// The finishing preview on the sample printer:
//
//   CaptureAndCompare    one refresh of the picture: the record of the
//                        settings captured and compared with the cached one
//                        (what every handled message of a tab costs it),
//                        read through the test model's answers.
//   BM_CaptureAndCompare/RealStores/<queue>
//                        the same through the data manager a document sheet
//                        binds, on the sample printer installed with the
//                        sandbox's spooler, its values read from the real
//                        settings stores (the printer's registry data):
//     queue Fresh        a queue whose settings were never saved
//     queue Saved        a queue whose device settings were saved once
//   Paint/203x132        one full paint at the picture's design size: the
//                        layers built from the record, drawn with their
//                        masks and laid over the tiled background (8-up,
//                        duplex, a staple).
//
// No other program draws this picture, so there is no peer in the run.
// Goals: under 50 us and under 5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "FinishingBitmap.h"
#include "SampleDriver.h"
#include "controls_fixture.h"
#include "description/DxdSingleton.h"
#include "layout_window.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/printuihost.h"
#include "pal/screen_gdi.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

// One sandbox root for the whole program, made before either fixture: a
// second root made later would hide the printers' saved settings from the
// queues installed in the first, whatever order the cases run in.
pal::test::Sandbox& TheSandbox() {
  static pal::test::Sandbox* sandbox = new pal::test::Sandbox;
  return *sandbox;
}

struct Sample {
  Sample() {
    // The public part of the settings, as a sheet hands it over.
    devmode.dmSize = sizeof devmode;
    devmode.dmFields = DM_ORIENTATION | DM_COLLATE;
    devmode.dmOrientation = DMORIENT_PORTRAIT;
    devmode.dmCollate = DMCOLLATE_TRUE;
    model.Data().SetPublicDevmode(&devmode);
    model.Mgr().Init(1);
    model.Set("Duplex", "DuplexLongEdge");
    model.Set("StapleInMenu", "Staple1");
    model.Set("MultipleUp", "2Up");
    model.Data().answers = {{"PageLayout", "None"}, {"MultipleUp", "8Up"}};
    frame = bench_ui::MakeLayoutWindow(model.Data(), "DLG_D720_FinishingPreview", nullptr);
  }
  pal::test::Sandbox& sandbox = TheSandbox();
  controls_test::UIInfo ui;
  DEVMODEW devmode{};
  controls_test::Model model;
  HWND frame = nullptr;
};

Sample& TheSample() {
  static Sample* s = new Sample;
  return *s;
}

void BM_CaptureAndCompare(benchmark::State& state) {
  Sample& s = TheSample();
  FinishingPictureState cached;
  CaptureState(s.model.Data(), cached);
  bool changed = false;
  for (auto _ : state) {
    FinishingPictureState fresh;
    CaptureState(s.model.Data(), fresh);
    changed = !(fresh == cached);
    benchmark::DoNotOptimize(changed);
  }
  if (changed) state.SkipWithError("the record changed between two captures");
}
BENCHMARK(BM_CaptureAndCompare);

// The sample installed twice with the sandbox's spooler, a fresh queue and
// one whose settings were saved once (the header and footer's user name
// turned on and written as the device sheet's OK writes them: a value the
// printer's data keeps).
struct Queues {
  Queues() {
    using namespace core_test;
    StageSampleFiles();
    pal::printcore::CoreModel model;
    model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
    model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
    core = pal::printcore::CreatePrintCore(std::move(model), pal::printcore::CoreKind::Unidrv);
    for (const char16_t* name : {u"Fresh", u"Saved"}) printers.push_back(InstallDriver(kDriverName, SampleFiles(), name));
    Sheet saved(*this, printers[1], kDeviceSheet);
    if (!saved.ready) return;
    saved.data.SetValue("HFUserNameToPrint", "On");
    saved.data.SaveSettings(printers[1], kDeviceSheet);
  }

  // The setting kinds of the device sheet and of an application's document
  // sheet, as the sheets classify their callers.
  static constexpr SettingKind kDeviceSheet = 0, kApplication = 3;

  // A sheet's data manager on one queue: the device model bound to the
  // printer and the document's public part, the settings of the sheet's kind
  // applied as its opening applies them, its values read where the stores
  // keep them.
  struct Sheet {
    Sheet(Queues& q, HANDLE printer, SettingKind kind = kApplication) {
      devmode.dmSize = sizeof devmode;
      devmode.dmFields = DM_ORIENTATION | DM_COLLATE;
      devmode.dmOrientation = DMORIENT_PORTRAIT;
      devmode.dmCollate = DMCOLLATE_TRUE;
      q.core->QueryInterface(IID_IPrintCoreHelperUni, &helper);
      manager.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper));
      manager.SetPrinterHandle(printer);
      manager.SetPublicDevmode(&devmode);
      manager.SetDescription(CDXDSingleton::GetInstance().GetDescription(printer));
      ready = manager.Init(1) == S_OK;
      if (!ready) return;
      binding.Bind(data, &manager, true);
      data.ApplySettingKind(printer, kind, true, false);
    }
    ~Sheet() {
      if (ready) CDataMgrBinding::Unbind(data);
      if (helper) static_cast<IUnknown*>(helper)->Release();
    }
    DEVMODEW devmode{};
    void* helper = nullptr;
    CDeviceModelMgr manager;
    CDataMgr data;
    CDataMgrBinding binding;
    bool ready = false;
  };

  pal::test::Sandbox& sandbox = TheSandbox();
  IUnknown* core = nullptr;
  std::vector<HANDLE> printers;
};

Queues& TheQueues() {
  static Queues* queues = new Queues;
  return *queues;
}

void BM_CaptureAndCompareRealStores(benchmark::State& state, size_t queue) {
  Queues& q = TheQueues();
  Queues::Sheet sheet(q, q.printers[queue]);
  if (!sheet.ready) {
    state.SkipWithError("the model cannot be read");
    return;
  }
  FinishingPictureState cached;
  CaptureState(sheet.data, cached);
  bool changed = false;
  for (auto _ : state) {
    FinishingPictureState fresh;
    CaptureState(sheet.data, fresh);
    changed = !(fresh == cached);
    benchmark::DoNotOptimize(changed);
  }
  if (changed) state.SkipWithError("the record changed between two captures");
  if (queue == 1 && cached.headerFooter != 1) state.SkipWithError("the saved settings were not read back");
}
BENCHMARK_CAPTURE(BM_CaptureAndCompareRealStores, Fresh, size_t{0})
    ->Name("BM_CaptureAndCompare/RealStores/Fresh")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CaptureAndCompareRealStores, Saved, size_t{1})
    ->Name("BM_CaptureAndCompare/RealStores/Saved")->Unit(benchmark::kMicrosecond);

void BM_Paint(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.frame) {
    state.SkipWithError("the preview's frame could not be made");
    return;
  }
  CFinishingBitmap picture(s.ui, s.model.Data(), s.frame, "BMP_D720_FinishingBitmap");
  picture.Initialize(nullptr);
  picture.OnInitDialog(0);
  HWND window = picture.GetCtrlWindow();
  SetWindowPos(window, nullptr, 0, 0, CFinishingBitmap::kDesignWidth, CFinishingBitmap::kDesignHeight,
               SWP_NOMOVE | SWP_NOZORDER);
  CMsgInfo paint(WM_PAINT, 0, 0, window);
  for (auto _ : state) {
    InvalidateRect(window, nullptr, FALSE);
    benchmark::DoNotOptimize(picture.OnPaint(paint));
  }
  if (picture.GetOverlays().empty()) state.SkipWithError("the paint drew no layer");
}
BENCHMARK(BM_Paint)->Name("Paint/203x132")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
