#include "DevmodeLog.h"

#include <cstring>
#include <utility>
#include <vector>

#include "description/DxdSingleton.h"
#include "model/DeviceModel_PlugIn.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"
#include "util/DebugLog.h"

namespace Kvpf {

namespace {

// The settings of one private part, read by a temporary device model over
// the printer's description. A part that is not the plug-in's (too short for
// its header, another signature) or a printer without a description leaves
// the block out.
void DumpPart(std::ostream& log, HANDLE printer, const void* part) {
  if (!part) return;
  const auto* bytes = static_cast<const BYTE*>(part);
  DWORD size = 0, signature = 0;
  std::memcpy(&size, bytes, sizeof size);
  if (size < kPrivateDevmodeHeaderSize) return;
  std::memcpy(&signature, bytes + offsetof(PrivateDevmode, signature), sizeof signature);
  if (signature != kPrivateDevmodeSignature) return;
  // A model may stamp a part it reads; the caller's part stays as it came.
  std::vector<BYTE> copy(bytes, bytes + size);
  try {
    CDeviceDescription_PlugIn* description = CDXDSingleton::GetInstance().GetDescription(printer);
    if (!description) return;
    CPrivateDevmodeContext context(copy.data(), size);
    CDeviceModel_PlugIn model(description, &context, printer);
    DumpPrivateDevmode(log, &model);
  } catch (...) {
    // A record the log cannot make is left out; the request goes on.
  }
}

}  // namespace

void TracePublicDevmode(std::ostream& log, DWORD flags, const DEVMODEW* devmode) {
  using Dump = void (*)(std::ostream&, const DEVMODEW*);
  const std::pair<DWORD, Dump> blocks[] = {{kLogPublicDevmode, &DumpPublicDevmode},
                                           {kLogDevmodeFields, &DumpDevmodeFields}};
  for (const auto& [flag, dump] : blocks) {
    if (!(flags & flag)) continue;
    if (devmode)
      dump(log, devmode);
    else
      log << "lpDevmode = NULL";
    log << std::endl;
  }
}

namespace {

// One record: its caption and the public DEVMODE trace, then what `rest`
// adds, written only while the log's flag word holds `flag`.
template <typename Rest>
void Record(DWORD flag, const char* caption, const DEVMODEW* devmode, Rest rest) {
  const DWORD flags = GetLogFlags();
  if (!(flags & flag)) return;
  CLog log;
  log << caption << std::endl;
  TracePublicDevmode(log, flags, devmode);
  rest(log, flags);
}

}  // namespace

void LogPdevCall(const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  Record(kLogPdevCalls, caption, devmode, [&](std::ostream& log, DWORD flags) {
    if (flags & kLogPrivateDevmode) DumpPrivateDevmodeEx(log, manager);
  });
}

void LogStartPage(const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  Record(kLogStartPage, "<UNI::OEMStartPage>\tin", devmode, [&](std::ostream& log, DWORD flags) {
    if (flags & kLogPrivateDevmode) DumpPrivateDevmodeEx(log, manager);
  });
}

void LogDevModeConvert(const OEMDMPARAM* param) {
  if (!param) return;
  Record(kLogDevModeConvert, "<COemUni3::DevMode OEMDM_CONVERT> in", param->pPublicDMIn,
         [&](std::ostream& log, DWORD) { DumpPart(log, param->hPrinter, param->pOEMDMIn); });
}

void LogDevModeMerge(const OEMDMPARAM* param) {
  if (!param) return;
  Record(kLogDevModeMerge, "<COemUni3::DevMode OEMDM_MERGE> out", param->pPublicDMOut,
         [&](std::ostream& log, DWORD) {
           log << "OEMDMIn:" << std::endl;
           DumpPart(log, param->hPrinter, param->pOEMDMIn);
           log << "OEMDMOut:" << std::endl;
           DumpPart(log, param->hPrinter, param->pOEMDMOut);
         });
}

}  // namespace Kvpf
