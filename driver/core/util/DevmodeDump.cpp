#include "util/DevmodeDump.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "description/DxdSingleton.h"
#include "model/DeviceModel_PlugIn.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"
#include "util/DebugLog.h"

namespace Kvpf {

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

void DumpPrivatePart(std::ostream& log, HANDLE printer, const void* part) {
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

}  // namespace Kvpf
