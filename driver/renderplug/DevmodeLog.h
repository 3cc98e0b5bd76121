// The plug-in's records in the driver's debug log: the DEVMODEs a DevMode
// request, a PDEV's creation or a surface-size question works on. Each
// record is written only when its flag is in the log's flag word.
#pragma once

#include <ostream>

#include "model/IDeviceModelMgr.h"
#include "pal/printdriver.h"
#include "util/DevmodeDump.h"

namespace Kvpf {

inline constexpr DWORD kLogDevModeMerge = 0x10000;
inline constexpr DWORD kLogDevModeConvert = 0x20000;
inline constexpr DWORD kLogPdevCalls = 0x40000;
inline constexpr DWORD kLogStartDoc = 0x100000;
inline constexpr DWORD kLogStartPage = 0x200000;

// "<COemUni3::EnablePDEV> in" and the like: the caption, the public DEVMODE
// trace and, with flag 0x4, the manager's private settings.
void LogPdevCall(const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager);
// "<UNI::OEMStartPage>\tin" with the same traces, under flag 0x200000.
void LogStartPage(const DEVMODEW* devmode, IDeviceModelMgr* manager);
// "<UNI::OEMStartDoc> in" and "... out" with the same traces, under flag
// 0x100000.
void LogStartDoc(const char* caption, const DEVMODEW* devmode, IDeviceModelMgr* manager);

// The input of a conversion and the output of a merge, each private part
// read by a device model of its own over the printer's description.
void LogDevModeConvert(const OEMDMPARAM* param);
void LogDevModeMerge(const OEMDMPARAM* param);

}  // namespace Kvpf
