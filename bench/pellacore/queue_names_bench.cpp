// The printer names page's fill for 20 queues of one model when the model's
// name and its first 500 numbered forms are all taken, half by installed
// printers and half by server shares: every candidate is asked of the
// spooler's list and of the server, whose library is bound by name at each
// question. The goal is under 100 ms, so the page opens at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "pages/install/InstallPage.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

constexpr char16_t kModel[] = u"Orbel Lumeno 4200";

void AddDriver() {
  CreateDirectoryW(u"C:\\drivers", nullptr);
  std::u16string file = u"C:\\drivers\\unidrv.dll", data = u"C:\\drivers\\model.gpd", ui = u"C:\\drivers\\unidrvui.dll",
                 name = u"Orbel Lumeno 4200 PCL6";
  for (const auto& f : {file, data, ui}) {
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = name.data();
  d.pDriverPath = file.data();
  d.pDataFile = data.data();
  d.pConfigFile = ui.data();
  AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES);
}

void Prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  const auto root = std::filesystem::temp_directory_path() / ("pellacore-queues-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "drive_c");
  ::setenv("PAL_ROOT", root.c_str(), 1);
  pal::ResetRoot();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(pal::Root(), ec);
  });
  AddDriver();
  pal::RegKey shares;
  pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares", KEY_ALL_ACCESS,
                      shares);
  const std::u16string lines(u"Path=C:\\Shared\0Remark=\0Type=1\0\0", 32);
  for (int n = 0; n <= 500; ++n) {
    std::u16string name = kModel;
    if (n > 0) name += u" (" + pal::ToUtf16(std::to_string(n)) + u")";
    if (n % 2 == 0) {
      std::u16string port = u"LPT1:", driver = u"Orbel Lumeno 4200 PCL6";
      PRINTER_INFO_2W p{};
      p.pPrinterName = name.data();
      p.pPortName = port.data();
      p.pDriverName = driver.data();
      if (HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p))) ClosePrinter(h);
    } else {
      RegSetValueExW(shares.get(), name.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(lines.data()),
                     static_cast<DWORD>(lines.size() * 2));
    }
  }
}

void BM_NameTwentyQueues(benchmark::State& state) {
  Prepare();
  DeviceRecord record{};
  install_pages::CopyField(record.m_szModelName, kModel);
  for (auto _ : state) {
    std::vector<DeviceRecord> printers(20, record);
    QueueNames names = NameQueues(printers, 1);
    if (names.names.back() != u"Orbel Lumeno 4200 (520)") state.SkipWithError("unexpected name");
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_NameTwentyQueues)->Unit(benchmark::kMillisecond);

}  // namespace
