// Test fixture of the device-model tests: the layer's printer-driver cores
// over a model of the tests' own, the plug-in's private DEVMODE part made by
// the devmode handler, and descriptions of a test's own installed as further
// drivers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "description/DxdSingleton.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/strings.h"
#include "sandbox.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"

namespace model_test {

using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

inline const char* KindName(CoreKind kind) {
  return kind == CoreKind::Unidrv ? "Unidrv" : "PostScript";
}

// The smallest core a plug-in's tests need beside the sample model: the
// resource-library pseudo-feature and a page size of its own.
inline CoreModel SmallCore() {
  CoreModel model;
  model.features.push_back({"RESDLL", {{"x", {}}}, "", {}});
  model.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
  return model;
}

// A core of the layer and the helpers of its kind.
struct Core {
  Core(CoreKind kind, CoreModel model) : kind(kind) {
    unknown = pal::printcore::CreatePrintCore(std::move(model), kind);
    void* p = nullptr;
    if (kind == CoreKind::Unidrv && SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperUni, &p)))
      uni = static_cast<IPrintCoreHelperUni*>(p);
    if (kind == CoreKind::PostScript && SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreHelperPS, &p)))
      ps = static_cast<IPrintCoreHelperPS*>(p);
    if (SUCCEEDED(unknown->QueryInterface(IID_IPrintCoreUI2, &p))) ui = static_cast<IPrintCoreUI2*>(p);
  }
  ~Core() {
    if (uni) uni->Release();
    if (ps) ps->Release();
    if (ui) ui->Release();
    unknown->Release();
  }
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  void HandTo(Kvpf::IDeviceModelMgr& mgr) const {
    if (uni) mgr.SetCoreHelperUni(uni);
    if (ps) mgr.SetCoreHelperPS(ps);
  }
  CoreKind kind;
  IUnknown* unknown = nullptr;
  IPrintCoreHelperUni* uni = nullptr;
  IPrintCoreHelperPS* ps = nullptr;
  IPrintCoreUI2* ui = nullptr;
};

// The plug-in's private DEVMODE part as the core gets it for a new DEVMODE:
// sized and given its default by the devmode handler (OEMDM_SIZE, then
// OEMDM_DEFAULT over a DEVMODE of the core).
struct PrivatePart {
  PrivatePart() = default;
  PrivatePart(const PrivatePart&) = delete;
  PrivatePart& operator=(const PrivatePart&) = delete;
  Kvpf::CPrivateDevmodeContext* Make(IUnknown* core, const Kvpf::CoreHelpers& helpers, HANDLE printer,
                                      Kvpf::CDXDSingleton& loader) {
    if (context) return context.get();
    Kvpf::CDevmodeHandler handler(printer, Kvpf::kMergeModeUserInterface, &loader);
    std::vector<BYTE> pub = pal::printcore::CoreDevmode(core);
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = printer;
    EXPECT_EQ(handler.DevMode(OEMDM_SIZE, &param, helpers), S_OK);
    bytes.assign(param.cbBufSize, 0);
    param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(pub.data());
    param.pOEMDMOut = bytes.data();
    EXPECT_EQ(handler.DevMode(OEMDM_DEFAULT, &param, helpers), S_OK);
    context = std::make_unique<Kvpf::CPrivateDevmodeContext>(bytes.data(), static_cast<DWORD>(bytes.size()));
    return context.get();
  }
  std::vector<BYTE> bytes;
  std::unique_ptr<Kvpf::CPrivateDevmodeContext> context;
};

// Descriptions of a test's own, each installed as a driver and printer of
// its own ("Own1", "Own2", ...) and loaded by one loader, as one process
// serving them all loads them.
class OwnDrivers {
 public:
  ~OwnDrivers() {
    for (HANDLE printer : printers_) ClosePrinter(printer);
  }
  HANDLE Install(const std::string& text) {
    const std::u16string n = pal::ToUtf16(std::to_string(printers_.size() + 1));
    core_test::PutText(core_test::kStaging + u"Own" + n + u".dxd", text);
    HANDLE h = core_test::InstallDriver(u"Own Driver " + n, {u"Own" + n + u".dxd"}, u"Own" + n);
    printers_.push_back(h);
    return h;
  }
  Kvpf::CDXDSingleton& Loader(HANDLE) { return loader_; }

 private:
  std::vector<HANDLE> printers_;
  Kvpf::CDXDSingleton loader_;
};

// A manager initialised and loaded as the user-interface plug-in does it.
template <typename Manager = Kvpf::CDeviceModelMgr>
std::unique_ptr<Manager> MakeManager(const Core& core, HANDLE printer, Kvpf::CDXDSingleton& loader,
                                     DEVMODEW* devmode = nullptr, PrivatePart* part = nullptr) {
  auto mgr = std::make_unique<Manager>();
  core.HandTo(*mgr);
  if (devmode) mgr->SetPublicDevmode(devmode);
  if (part) mgr->SetPrivateDevmode(part->Make(core.unknown, {core.uni, core.ps}, printer, loader));
  mgr->SetPrinterHandle(printer);
  mgr->SetDescription(loader.GetDescription(printer));
  EXPECT_EQ(mgr->Init(1), S_OK);
  mgr->LoadSettings(printer, 0, 1, 0);
  return mgr;
}

}  // namespace model_test
