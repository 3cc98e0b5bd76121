// The special-pages menu entries by layout name, for the control creator
// (their controls are in the control name tables).
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

class CMenuEntry;

// Null for a name that is none of the special pages'.
CMenuEntry* CreateSPMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, int type,
                              const std::string& name, WORD commandId);

}  // namespace Kvpf
