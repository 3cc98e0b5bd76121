// The menu entries of the main tabs, made by layout name for the control
// factory; null for a name that is not theirs.
#pragma once

#include <string>

#include "PropSheet.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CMenuEntry;

CMenuEntry* CreateTabsMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                WORD commandId);

}  // namespace Kvpf
