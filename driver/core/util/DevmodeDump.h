// The DEVMODE blocks of the plug-ins' debug-log records: the public DEVMODE
// and its dmFields by the log's flag word, and the settings of one private
// part read by a device model of its own.
#pragma once

#include <ostream>

#include "pal/devmode.h"
#include "pal/types.h"

namespace Kvpf {

// The public DEVMODE (flag 0x1) and its dmFields (flag 0x2); a missing
// DEVMODE is named as such in each.
void TracePublicDevmode(std::ostream& log, DWORD flags, const DEVMODEW* devmode);

// The settings of one private part, read by a temporary device model over
// the printer's description. A part that is not the plug-in's (too short for
// its header, another signature) or a printer without a description leaves
// the block out.
void DumpPrivatePart(std::ostream& log, HANDLE printer, const void* part);

}  // namespace Kvpf
