// The device set-up selection page's list fill: 1,000 found devices, 300 of
// them the IPv6 twins of an IPv4 answer, 50 configured in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pages/search/SelectPrinterDlg.h"

namespace {

std::u16string Text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<DeviceRecord> FoundDevices() {
  std::vector<DeviceRecord> devices;
  char mac[32];
  for (int i = 0; i < 700; ++i) {
    DeviceRecord record{};
    std::snprintf(mac, sizeof mac, "00:80:92:%02X:%02X:%02X", (i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF);
    CopyToField(record.m_szMacAddress, Text(mac));
    CopyToField(record.m_szIpAddress, Text("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250)));
    devices.push_back(record);
  }
  for (int i = 0; i < 300; ++i) {
    DeviceRecord twin = devices[i * 2];
    // The twin answers in lower case, over IPv6 only.
    for (WCHAR* c = twin.m_szMacAddress; *c; ++c)
      if (*c >= u'A' && *c <= u'F') *c = static_cast<WCHAR>(*c - u'A' + u'a');
    twin.m_szIpAddress[0] = 0;
    CopyToField(twin.m_szIpv6Address, Text("fd00::" + std::to_string(i)));
    devices.push_back(twin);
  }
  return devices;
}

void BM_PrinterRowsFill(benchmark::State& state) {
  const std::vector<DeviceRecord> devices = FoundDevices();
  std::vector<std::u16string> configured;
  for (int i = 0; i < 50; ++i) configured.push_back(devices[i * 7].m_szMacAddress);
  for (auto _ : state) {
    std::vector<PrinterRow> rows = BuildPrinterRows(devices, configured);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(devices.size()));
}
BENCHMARK(BM_PrinterRowsFill)->Unit(benchmark::kMillisecond);

}  // namespace
