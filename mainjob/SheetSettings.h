// What the main job's steps open a sheet's settings with: the Unidrv core's
// helper interface and a new document's settings over it, as a sheet of the
// user-interface plug-in binds them.
#pragma once

#include <algorithm>
#include <vector>

#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"

namespace mainjob {

// The Unidrv core's helper interface, released at the end of the step.
struct UnidrvHelper {
  UnidrvHelper() : core(pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv)) {
    void* p = nullptr;
    if (core && SUCCEEDED(core->QueryInterface(IID_IPrintCoreHelperUni, &p)))
      uni = static_cast<IPrintCoreHelperUni*>(p);
  }
  ~UnidrvHelper() {
    if (uni) uni->Release();
    if (core) core->Release();
  }
  UnidrvHelper(const UnidrvHelper&) = delete;
  UnidrvHelper& operator=(const UnidrvHelper&) = delete;
  IUnknown* core;
  IPrintCoreHelperUni* uni = nullptr;
};

// A new document's settings as a sheet has them: the core's public DEVMODE,
// the plug-in's private part as the core asks for it (its size, then the
// printer's default settings written into it), the device model and a data
// manager with the layout, the rules and the resources bound.
struct SheetSettings {
  SheetSettings(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description, IPrintCoreHelperUni* uni)
      : devmode(pal::printcore::CoreDevmode(uni)),
        part(DefaultPart(printer, uni, devmode)),
        context(part.data(), static_cast<DWORD>(part.size())) {
    data.SetDeviceModelMgr(&mgr);
    data.SetCoreHelperUni(uni);
    if (!devmode.empty()) data.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode.data()));
    data.SetPrivateDevmode(&context);
    data.SetPrinterHandle(printer);
    data.SetDescription(description);
    if (mgr.Init(1) != S_OK) return;
    data.LoadSettings(printer, 0, 1, 0);
    binding.Bind(data, &mgr, true);
  }
  ~SheetSettings() {
    Kvpf::CDataMgrBinding::Unbind(data);
    data.SetDeviceModelMgr(nullptr);
  }
  SheetSettings(const SheetSettings&) = delete;
  SheetSettings& operator=(const SheetSettings&) = delete;
  // The plug-in's part of a new document, as the core's OEMDevMode calls
  // leave it; zeros when the plug-in gives no default.
  static std::vector<BYTE> DefaultPart(HANDLE printer, IPrintCoreHelperUni* uni, std::vector<BYTE>& devmode) {
    Kvpf::CDevmodeHandler handler(printer, Kvpf::kMergeModeUserInterface);
    const Kvpf::CoreHelpers helpers{uni, nullptr};
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = printer;
    if (handler.DevMode(OEMDM_SIZE, &param, helpers) != S_OK) param.cbBufSize = handler.GetPrivateSize();
    std::vector<BYTE> part(param.cbBufSize, 0);
    param.pPublicDMIn = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
    param.pOEMDMOut = part.data();
    if (handler.DevMode(OEMDM_DEFAULT, &param, helpers) != S_OK) std::fill(part.begin(), part.end(), BYTE{0});
    return part;
  }

  std::vector<BYTE> devmode;
  std::vector<BYTE> part;
  Kvpf::CPrivateDevmodeContext context;
  Kvpf::CDeviceModelMgr mgr;
  Kvpf::CDataMgr data;
  Kvpf::CDataMgrBinding binding;
};

}  // namespace mainjob
