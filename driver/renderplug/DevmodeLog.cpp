#include "DevmodeLog.h"

#include <cstring>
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
  if (flags & kLogPublicDevmode) {
    if (devmode)
      DumpPublicDevmode(log, devmode);
    else
      log << "lpDevmode = NULL";
    log << std::endl;
  }
  if (flags & kLogDevmodeFields) {
    if (devmode)
      DumpDevmodeFields(log, devmode);
    else
      log << "lpDevmode = NULL";
    log << std::endl;
  }
}

void LogPdevCall(const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  const DWORD flags = GetLogFlags();
  if (!(flags & kLogPdevCalls)) return;
  CLog log;
  log << caption << std::endl;
  TracePublicDevmode(log, flags, devmode);
  if (flags & kLogPrivateDevmode) DumpPrivateDevmodeEx(log, manager);
}

void LogDevModeConvert(const OEMDMPARAM* param) {
  const DWORD flags = GetLogFlags();
  if (!(flags & kLogDevModeConvert) || !param) return;
  CLog log;
  log << "<COemUni3::DevMode OEMDM_CONVERT> in" << std::endl;
  TracePublicDevmode(log, flags, param->pPublicDMIn);
  DumpPart(log, param->hPrinter, param->pOEMDMIn);
}

void LogDevModeMerge(const OEMDMPARAM* param) {
  const DWORD flags = GetLogFlags();
  if (!(flags & kLogDevModeMerge) || !param) return;
  CLog log;
  log << "<COemUni3::DevMode OEMDM_MERGE> out" << std::endl;
  TracePublicDevmode(log, flags, param->pPublicDMOut);
  log << "OEMDMIn:" << std::endl;
  DumpPart(log, param->hPrinter, param->pOEMDMIn);
  log << "OEMDMOut:" << std::endl;
  DumpPart(log, param->hPrinter, param->pOEMDMOut);
}

}  // namespace Kvpf
