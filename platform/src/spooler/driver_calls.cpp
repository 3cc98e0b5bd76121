// The spooler's calls into a printer's driver: DeviceCapabilitiesW and the
// printer events, through the entries of the driver's configuration file.
#include <map>
#include <mutex>
#include <vector>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/spooler.h"
#include "spooler_internal.h"

namespace pal::spooler {

namespace {

// The configuration file of the printer's driver, loaded once for the
// process and kept, as the spooler keeps a driver's modules; null when it
// names none or it is no module. Unloading it after each call would also
// leave the thread-local storage of a module the driver loaded behind.
HMODULE LoadConfigFile(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  if (!info->pConfigFile || !*info->pConfigFile) return nullptr;
  static std::mutex lock;
  static std::map<std::string, HMODULE> loaded;
  std::lock_guard guard(lock);
  const std::u16string path(info->pConfigFile);
  // By the file itself: the same Windows path names another file under
  // another root.
  const auto file = pal::ToLinuxPath(path);
  const std::string key = file ? file->string() : std::string();
  auto found = loaded.find(key);
  if (found != loaded.end()) return found->second;
  HMODULE module = LoadLibraryW(path.c_str());
  if (module) loaded[key] = module;
  return module;
}

}  // namespace

void SendDriverPrinterEvent(const std::u16string& printer, int event) {
  HANDLE h = nullptr;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &h, nullptr)) return;
  const DWORD error = GetLastError();
  if (HMODULE module = LoadConfigFile(h)) {
    if (auto entry = reinterpret_cast<PFN_DrvPrinterEvent>(GetProcAddress(module, "DrvPrinterEvent")))
      entry(name.data(), event, 0, 0);
  }
  ClosePrinter(h);
  SetLastError(error);
}

}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW* devmode) {
  // Not under the spooler's lock: the driver calls back into the spooler.
  try {
    if (!device || !*device) return Fail<int>(ERROR_INVALID_PARAMETER, -1);
    std::u16string name(device);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return -1;
    int answer = -1;
    HMODULE module = LoadConfigFile(printer);
    auto entry = module ? reinterpret_cast<PFN_DrvDeviceCapabilities>(GetProcAddress(module, "DrvDeviceCapabilities"))
                        : nullptr;
    if (entry) {
      answer = static_cast<int>(entry(printer, name.data(), capability, output, const_cast<PDEVMODEW>(devmode)));
    } else {
      SetLastError(ERROR_NOT_SUPPORTED);
    }
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    SetLastError(error);
    return answer;
  } catch (...) {
    return Fail<int>(ERROR_NOT_ENOUGH_MEMORY, -1);
  }
}
