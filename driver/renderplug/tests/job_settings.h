// A job's DEVMODE with settings of the user's choice, made as the user
// interface makes it: the public part and the core's part of the core, the
// plug-in's part given its default by the devmode handler, then each
// feature changed through the data manager, whose stores write the private
// part in place. The print-core host merges such a DEVMODE into the job.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "description/DxdSingleton.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"

namespace job_settings {

using Settings = std::vector<std::pair<std::string, std::string>>;

// A data manager over a device model of the printer's description, with
// the DEVMODE's public and private parts; false when the model has no
// features.
inline bool Bind(Kvpf::CDataMgr& data, Kvpf::CDeviceModelMgr& manager, IPrintCoreHelperUni* uni, DEVMODEW* devmode,
                 Kvpf::CPrivateDevmodeContext& context, HANDLE printer) {
  data.SetDeviceModelMgr(&manager);
  data.SetCoreHelperUni(uni);
  data.SetPublicDevmode(devmode);
  data.SetPrivateDevmode(&context);
  data.SetPrinterHandle(printer);
  data.SetDescription(Kvpf::CDXDSingleton::GetInstance().GetDescription(printer));
  return manager.Init(1) == S_OK;
}

// Empty, with the reason in `error`, when the core, the description or a
// setting refuses. `more`, when given, changes what the named settings
// cannot (a binary value) through the same data manager.
inline std::vector<BYTE> JobDevmode(HANDLE printer, IUnknown* core, std::u16string_view device,
                                    const Settings& settings, std::string* error,
                                    const std::function<bool(Kvpf::CDataMgr&)>& more = {}) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::vector<BYTE>();
  };
  void* p = nullptr;
  if (!core || FAILED(core->QueryInterface(IID_IPrintCoreHelperUni, &p))) return fail("no Unidrv core");
  auto* uni = static_cast<IPrintCoreHelperUni*>(p);
  struct Release {
    IPrintCoreHelperUni* helper;
    ~Release() { helper->Release(); }
  } release{uni};

  Kvpf::CDevmodeHandler handler(printer, Kvpf::kMergeModeUserInterface);
  const Kvpf::CoreHelpers helpers{uni, nullptr};
  std::vector<BYTE> bytes = pal::printcore::CoreDevmode(core, device);
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  if (bytes.size() < sizeof(DEVMODEW) || handler.DevMode(OEMDM_SIZE, &param, helpers) != S_OK)
    return fail("the devmode handler gives no size");
  std::vector<BYTE> part(param.cbBufSize);
  param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(bytes.data());
  param.pOEMDMOut = part.data();
  if (handler.DevMode(OEMDM_DEFAULT, &param, helpers) != S_OK) return fail("no default private part");
  bytes.insert(bytes.end(), part.begin(), part.end());
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  devmode->dmDriverExtra = static_cast<WORD>(devmode->dmDriverExtra + part.size());

  Kvpf::CDeviceModelMgr manager;
  Kvpf::CDataMgr data;
  DWORD available = 0;
  Kvpf::PrivateDevmode* own = Kvpf::FindPrivateDevmode(devmode, Kvpf::kCoreUnidrv, &available);
  if (!own) return fail("the DEVMODE has no private part");
  Kvpf::CPrivateDevmodeContext context(reinterpret_cast<BYTE*>(own), available);
  if (!Bind(data, manager, uni, devmode, context, printer)) return fail("the device model has no features");
  data.LoadSettings(printer, 0, 1, 0);
  for (const auto& [feature, option] : settings) {
    std::string now;
    if (data.SetValue(feature, option) != S_OK || data.GetValue(feature, now) != S_OK || now != option)
      return fail(feature + " " + option + " refused (now " + now + ")");
  }
  if (more && !more(data)) return fail("a value was refused");
  return bytes;
}

// What `read` answers of the settings `bytes`, a whole DEVMODE, holds, read
// as the rendering side reads them (with the document's settings kept
// beside it); a text in parentheses when they cannot be read.
template <typename Read>
std::string ReadDevmode(HANDLE printer, IUnknown* core, std::vector<BYTE> bytes, Read read) {
  if (bytes.size() < sizeof(DEVMODEW)) return "(no DEVMODE)";
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  void* p = nullptr;
  if (!core || FAILED(core->QueryInterface(IID_IPrintCoreHelperUni, &p))) return "(no core)";
  auto* uni = static_cast<IPrintCoreHelperUni*>(p);
  DWORD available = 0;
  Kvpf::PrivateDevmode* own = Kvpf::FindPrivateDevmode(devmode, Kvpf::kCoreUnidrv, &available);
  std::string value = "(no private part)";
  if (own) {
    Kvpf::CDeviceModelMgr manager;
    Kvpf::CDataMgr data;
    Kvpf::CPrivateDevmodeContext context(reinterpret_cast<BYTE*>(own), available);
    value = "(unreadable)";
    if (Bind(data, manager, uni, devmode, context, printer)) {
      data.LoadSettings(printer, 4, 1, 0);
      value = read(data);
    }
  }
  uni->Release();
  return value;
}

// A setting as `bytes`, a whole DEVMODE, holds it (see `ReadDevmode`).
inline std::string DevmodeSetting(HANDLE printer, IUnknown* core, std::vector<BYTE> bytes, const std::string& feature) {
  return ReadDevmode(printer, core, std::move(bytes), [&](Kvpf::CDataMgr& data) {
    std::string value;
    return data.GetValue(feature, value) == S_OK ? value : std::string("(unreadable)");
  });
}

}  // namespace job_settings
