/*
 * Writes flag-gated DEVMODE records to the driver's debug log. Each entry point ends in Record,
 * which reads the flag word once, leaves early when its own flag is clear, and otherwise writes
 * the caption, the public trace and then a tail supplied by the caller. The PDEV, page and
 * document records share a tail that dumps the manager's settings; the convert and merge records
 * dump the private parts held in the OEMDMPARAM instead.
 */
#include "DevmodeLog.h"

#include "util/DebugLog.h"
#include "util/DevmodeDump.h"

namespace Kvpf {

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

namespace {

void DocumentRecord(DWORD flag, const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  Record(flag, caption, devmode, [&](std::ostream& log, DWORD flags) {
    // A second gate: with flags 0x40000 LogPdevCall writes the caption and public trace only, with
    // 0x40004 the private settings as well.
    if (flags & kLogPrivateDevmode) DumpPrivateDevmodeEx(log, manager);
  });
}

}  // namespace

void LogPdevCall(const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  DocumentRecord(kLogPdevCalls, caption, devmode, manager);
}

void LogStartPage(const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  DocumentRecord(kLogStartPage, "<UNI::OEMStartPage>\tin", devmode, manager);
}

void LogStartDoc(const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  DocumentRecord(kLogStartDoc, caption, devmode, manager);
}

void LogDevModeConvert(const OEMDMPARAM* param) {
  // The DEVMODE argument below is fetched from param before Record tests the flag, so a null param
  // must be turned away here even when logging is off.
  if (!param) return;
  Record(kLogDevModeConvert, "<COemUni3::DevMode OEMDM_CONVERT> in", param->pPublicDMIn,
         [&](std::ostream& log, DWORD) { DumpPrivatePart(log, param->hPrinter, param->pOEMDMIn); });
}

void LogDevModeMerge(const OEMDMPARAM* param) {
  if (!param) return;
  Record(kLogDevModeMerge, "<COemUni3::DevMode OEMDM_MERGE> out", param->pPublicDMOut,
         [&](std::ostream& log, DWORD) {
           log << "OEMDMIn:" << std::endl;
           DumpPrivatePart(log, param->hPrinter, param->pOEMDMIn);
           log << "OEMDMOut:" << std::endl;
           DumpPrivatePart(log, param->hPrinter, param->pOEMDMOut);
         });
}

}  // namespace Kvpf
