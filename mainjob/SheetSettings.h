// What the main job's steps open a sheet's settings with: the Unidrv core's
// helper interface and a new document's settings over it, as a sheet of the
// user-interface plug-in binds them.
#pragma once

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

// A new document's settings as a sheet has them: a private DEVMODE part of
// the plug-in's size, the device model and a data manager with the layout,
// the rules and the resources bound.
struct SheetSettings {
  SheetSettings(HANDLE printer, Kvpf::CDeviceDescription_PlugIn* description, IPrintCoreHelperUni* uni)
      : part(Kvpf::CDevmodeHandler(printer, Kvpf::kMergeModeUserInterface).GetPrivateSize()),
        context(part.data(), static_cast<DWORD>(part.size())) {
    data.SetDeviceModelMgr(&mgr);
    data.SetCoreHelperUni(uni);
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
  std::vector<BYTE> part;
  Kvpf::CPrivateDevmodeContext context;
  Kvpf::CDeviceModelMgr mgr;
  Kvpf::CDataMgr data;
  Kvpf::CDataMgrBinding binding;
};

}  // namespace mainjob
