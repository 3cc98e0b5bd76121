// Test support: the sample model installed with the engine's device data
// (the generated ".ddd"/".cdd" pair) among its dependent files, and the
// engine told where the plug-in module lies, so that it finds its string
// library beside it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "engine/Qdv.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/printhost.h"
#include "pal/printuihost.h"
#include "pal/registry.h"

namespace engine_test {

inline std::u16string DeviceDataPath() { return core_test::kStaging + u"Lumeno4200.ddd"; }

class SampleEngine {
 public:
  // `log` replaces the configuration's Log value; the driver and
  // configuration files, when given, are staged by the caller. With
  // `direct_fax` the model is the sample's fax model (device mode DIRECTFAX).
  explicit SampleEngine(const std::string& log = "0", const std::u16string& driver_file = u"kvdrv.dll",
                        const std::u16string& config_file = u"kvui.dll", bool direct_fax = false) {
    const auto samples = pal::test::SamplePath("Lumeno4200");
    std::vector<std::u16string> files = core_test::SampleFiles();
    for (const auto& f : files) {
      if (f == u"Lumeno4200Res.dll")
        core_test::PutCopy(core_test::kStaging + f, LUMENO4200_RESOURCE_LIBRARY);
      else
        core_test::PutCopy(core_test::kStaging + f, samples / pal::ToUtf8(f));
    }
    std::string config = core_test::ReadText(core_test::kStaging + u"Lumeno4200.cfg");
    config.replace(config.rfind("Log=0"), 5, "Log=" + log);
    core_test::PutText(core_test::kStaging + u"Lumeno4200.cfg", config);
    if (direct_fax) {
      std::string description = core_test::ReadText(core_test::kStaging + u"Lumeno4200.dxd");
      const std::string printer = "*RMDeviceMode: \"PRINTER\"";
      description.replace(description.find(printer), printer.size(), "*RMDeviceMode: \"DIRECTFAX\"");
      core_test::PutText(core_test::kStaging + u"Lumeno4200.dxd", description);
    }
    const std::string ddd = LUMENO4200_DEVICE_DATA;
    core_test::PutCopy(core_test::kStaging + u"Lumeno4200.ddd", ddd);
    core_test::PutCopy(core_test::kStaging + u"Lumeno4200.cdd", ddd.substr(0, ddd.size() - 3) + "cdd");
    files.push_back(u"Lumeno4200.ddd");
    files.push_back(u"Lumeno4200.cdd");
    // The bitmap compression library is one of the driver's files, as the
    // package installs it.
    core_test::PutCopy(core_test::kStaging + u"bitpack.dll", BITPACK_MODULE);
    files.push_back(u"bitpack.dll");
    // The fax model is a driver of its own name: a process keeps the
    // description of each driver it has loaded.
    const std::u16string driver = direct_fax ? core_test::kDriverName + u" Fax" : core_test::kDriverName;
    printer_ = core_test::InstallDriver(driver, files, u"Lumeno", driver_file, config_file);
    module_ = LoadLibraryW(pal::ToWindowsPath(RENDERPLUG_MODULE).c_str());
    QdvCreateLocks();
    QdvSetModuleHandle(module_);
  }
  ~SampleEngine() {
    // Uses of the engine's string library left by contexts a test freed
    // without disabling their PDEV go with the sample, so that the next test
    // loads the library of its own printer.
    while (QdvGetResourceDll()) QdvFreeResourceDll();
    QdvSetModuleHandle(nullptr);
    QdvDeleteLocks();
    if (module_) FreeLibrary(module_);
    if (printer_) ClosePrinter(printer_);
  }
  SampleEngine(const SampleEngine&) = delete;
  SampleEngine& operator=(const SampleEngine&) = delete;

  HANDLE printer() const { return printer_; }

 private:
  HANDLE printer_ = nullptr;
  HMODULE module_ = nullptr;
};

// The core's own settings under the sample: enough for its DEVMODE part and
// its helpers.
inline pal::printcore::CoreModel SampleCoreModel() {
  pal::printcore::CoreModel model;
  model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
  model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
  return model;
}

#ifdef COREUI_MODULE
// The sample with renderplug.dll as its driver and the layer's coreui.dll as
// its configuration module, the plug-in loaded from the driver's folder and
// kept, as the spooler keeps it.
inline std::unique_ptr<SampleEngine> SampleBehindCoreUi() {
  core_test::PutCopy(core_test::kStaging + u"renderplug.dll", RENDERPLUG_MODULE);
  core_test::PutCopy(core_test::kStaging + u"coreui.dll", COREUI_MODULE);
  auto sample = std::make_unique<SampleEngine>("0", u"renderplug.dll", u"coreui.dll");
  static HMODULE plugin = LoadLibraryW((core_test::kDriverFolder + u"renderplug.dll").c_str());
  if (!plugin || !sample->printer()) return nullptr;
  return sample;
}

#ifdef UIPLUG_MODULE
// The sample installed as the package installs it: behind coreui.dll with
// the user-interface plug-in registered for the printer before it is
// added, so that the printer's installation event reaches the plug-in;
// the printer's core serves both its sheets and its DCs.
class SampleBehindUiPlugin {
 public:
  SampleBehindUiPlugin() {
    core_ = pal::printcore::CreatePrintCore(SampleCoreModel(), pal::printcore::CoreKind::Unidrv);
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", pal::ToWindowsPath(UIPLUG_MODULE), core_);
    pal::printcore::SetPrinterCore(u"Lumeno", core_);
    sample_ = SampleBehindCoreUi();
  }
  ~SampleBehindUiPlugin() {
    pal::printcore::SetPrinterUiPlugin(u"Lumeno", u"", nullptr);
    pal::printcore::SetPrinterCore(u"Lumeno", nullptr);
    sample_.reset();
    if (core_) core_->Release();
  }
  SampleBehindUiPlugin(const SampleBehindUiPlugin&) = delete;
  SampleBehindUiPlugin& operator=(const SampleBehindUiPlugin&) = delete;

  // Null when the sample could not be installed.
  SampleEngine* sample() const { return sample_.get(); }
  IUnknown* core() const { return core_; }

 private:
  IUnknown* core_ = nullptr;
  std::unique_ptr<SampleEngine> sample_;
};
#endif
#endif

// The sample printer's public DEVMODE: A4 by the spooler's form at 600
// dots per inch.
inline DEVMODEW SampleDevmode() {
  DEVMODEW dm{};
  const std::u16string device = u"Lumeno";
  std::copy(device.begin(), device.end(), dm.dmDeviceName);
  dm.dmSize = sizeof dm;
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmFields = DM_FORMNAME | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm.dmPaperSize = 9;
  dm.dmPrintQuality = 600;
  dm.dmYResolution = 600;
  const std::u16string form = u"A4";
  std::copy(form.begin(), form.end(), dm.dmFormName);
  return dm;
}

// The print-core host's settings for the sample printer: its DEVMODE (the
// core fills the device name and the resolution fields), image files from
// `files`.
inline pal::printcore::HostSettings SampleHostSettings(const std::u16string& files = u"") {
  pal::printcore::HostSettings settings;
  settings.printer = u"Lumeno";
  settings.files = files;
  settings.plugin = pal::ToWindowsPath(RENDERPLUG_MODULE);
  DEVMODEW dm = SampleDevmode();
  settings.devmode.assign(reinterpret_cast<BYTE*>(&dm), reinterpret_cast<BYTE*>(&dm) + sizeof dm);
  settings.record_calls = true;
  return settings;
}

// The machine's logon names `user` as its default user, as a job printed
// as SYSTEM may meet it.
inline bool SetLogonDefaultUser(const std::u16string& user) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG set = RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(user.c_str()),
                                  static_cast<DWORD>((user.size() + 1) * 2));
  RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

}  // namespace engine_test
