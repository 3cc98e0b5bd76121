// The special-pages controls and menu entries by layout name, for the
// control creator.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

class CMenuEntry;

// Null for a name that is none of the special pages'.
CCtrlBase* CreateSPControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& parentName);
CMenuEntry* CreateSPMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, int type,
                              const std::string& name, WORD commandId);

}  // namespace Kvpf
