// Test fixture of the plug-in's entry: the sample model installed with
// uiplug.dll among its driver files, a core of the layer of either kind, and
// the layer's user-interface host that loads the plug-in as the core does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "model_fixture.h"
#include "pal/modules.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "sandbox.h"
#include "util/PrinterData.h"

namespace entry_test {

using pal::printcore::CoreKind;

inline const std::u16string kPlugin = core_test::kDriverFolder + u"uiplug.dll";

// The core's own settings: enough for its DEVMODE part and helpers.
inline pal::printcore::CoreModel CoreFeatures() {
  pal::printcore::CoreModel model;
  model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
  model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
  return model;
}

struct InstallOptions {
  std::string log = "0";                     // the configuration file's [LOG] Log word
  std::vector<std::u16string> extra_files;   // further dependent files, staged empty
  bool help_file = true;                     // the sample's help file among the dependent files
};

class EntryTest : public pal::test::SandboxTest {
 protected:
  // The sample driver with uiplug.dll, on printer "Lumeno".
  HANDLE Install(const InstallOptions& options = {}) {
    using namespace core_test;
    const auto samples = pal::test::SamplePath("Lumeno4200");
    std::vector<std::u16string> files = SampleFiles();
    if (!options.help_file) std::erase(files, std::u16string(u"Lumeno4200.chm"));
    StageSampleFiles({u"Lumeno4200.cfg"});
    std::string cfg = ReadFile(samples / "Lumeno4200.cfg");
    const size_t log = cfg.find("\nLog=0");
    if (log != std::string::npos) cfg.replace(log, 6, "\nLog=" + options.log);
    PutText(kStaging + u"Lumeno4200.cfg", cfg);
    PutCopy(kStaging + u"uiplug.dll", UIPLUG_MODULE);
    files.push_back(u"uiplug.dll");
    for (const auto& extra : options.extra_files) {
      PutText(kStaging + extra, "help");
      files.push_back(extra);
    }
    printer_ = InstallDriver(kDriverName, files);
    // The printer's identity, which names its per-user key, is made by
    // whoever first opens it with the right to change it, as the
    // installation does; the core opens it for use only.
    std::u16string id;
    if (printer_) {
      EXPECT_TRUE(Kvpf::GetPrinterID(printer_, id));
    }
    return printer_;
  }

  // A new IOemUI object straight from the module, as the core makes one.
  IPrintOemUI2* NewObject() {
    if (!module_) module_ = LoadLibraryW(kPlugin.c_str());
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module_, "DllGetClassObject"));
    IClassFactory* factory = nullptr;
    if (!get || get(pal::printcore::CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
      return nullptr;
    IPrintOemUI2* object = nullptr;
    factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&object));
    factory->Release();
    return object;
  }

  void TearDown() override {
    host_.reset();
    if (module_) FreeLibrary(module_);
    core_.reset();
    if (printer_) ClosePrinter(printer_);
  }

  // The host over a core of `kind`, loaded.
  pal::printcore::UiHost& Host(CoreKind kind = CoreKind::Unidrv, const std::u16string& printer = u"Lumeno") {
    core_ = std::make_unique<model_test::Core>(kind, CoreFeatures());
    host_ = pal::printcore::CreateUiHost({printer, kPlugin, core_->unknown, {}});
    EXPECT_TRUE(host_->Load()) << host_->message();
    return *host_;
  }

  // The calls of the host that begin with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : host_->calls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 public:
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 protected:
  HANDLE printer_ = nullptr;
  HMODULE module_ = nullptr;
  std::unique_ptr<model_test::Core> core_;
  std::unique_ptr<pal::printcore::UiHost> host_;
};

}  // namespace entry_test
