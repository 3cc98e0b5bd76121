// The end of a network search on the discovery page: FillPrinterList puts
// 1,000 found printers into the list with their first check states, 200 of
// them the IPv6-only twins of IPv4 rows (the same MAC address in another
// case). It runs on the user-interface thread; the goal is under 20 ms on
// one core. The check rules alone are measured beside it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../support/own_root.h"
#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pal/strings.h"

namespace {

constexpr int kPrinters = 1000, kTwins = 200;

std::vector<DeviceRecord> FoundPrinters() {
  std::vector<DeviceRecord> devices;
  for (int i = 0; i < kPrinters - kTwins; ++i) {
    DeviceRecord record{};
    CopyToField(record.m_szModelName, u"Lumeno 4200");
    CopyToField(record.m_szMacAddress, pal::FormatWide(u"00:1B:2C:%02X:%02X:AA", i / 256, i % 256));
    CopyToField(record.m_szIpAddress, pal::FormatWide(u"10.0.%d.%d", i / 250, i % 250 + 1));
    devices.push_back(record);
  }
  for (int i = 0; i < kTwins; ++i) {
    DeviceRecord record{};
    CopyToField(record.m_szModelName, u"Lumeno 4200");
    CopyToField(record.m_szMacAddress, pal::FormatWide(u"00:1b:2c:%02x:%02x:aa", i / 256, i % 256));
    CopyToField(record.m_szIpv6Address, pal::FormatWide(u"fe80::21b:2cff:fe%02x:%02xaa", i / 256, i % 256));
    devices.push_back(record);
  }
  return devices;
}

CPellacoreApp& App() {
  static CPellacoreApp app;
  return app;
}

void BM_FillPrinterList(benchmark::State& state) {
  pal_bench::UseOwnRoot("pellacore-discovery-bench");
  CPellacoreApp& app = App();
  app.m_flow = 1;
  gINIFile = std::make_unique<CSetupIni>();
  gINIFile->m_mapModels[u"Lumeno 4200"].m_strName = u"Lumeno 4200";
  app.m_vecDevices = FoundPrinters();
  // The pages' window class, as the page base registers it for a page.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(0x8002), &wc)) {
    wc.lpszClassName = CTemplateDlg::kPageClass;
    AfxRegisterClass(&wc);
  }
  CPrinterDiscoveryDlg page;
  if (!page.Create(CPrinterDiscoveryDlg::kTemplateId, nullptr)) {
    state.SkipWithError("no page");
    return;
  }
  for (auto _ : state) {
    app.m_bRestoreListChecks = 0;
    page.FillPrinterList();
  }
  if (page.List().GetItemCount() != kPrinters) state.SkipWithError("rows missing");
  page.DestroyWindow();
  gINIFile.reset();
}
BENCHMARK(BM_FillPrinterList)->Unit(benchmark::kMillisecond);

void BM_InitialChecks(benchmark::State& state) {
  const std::vector<DeviceRecord> devices = FoundPrinters();
  const std::map<int, int> none;
  for (auto _ : state) benchmark::DoNotOptimize(InitialChecks(devices, FALSE, none));
}
BENCHMARK(BM_InitialChecks)->Unit(benchmark::kMillisecond);

}  // namespace
