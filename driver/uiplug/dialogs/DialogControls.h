// The controls of the dialogs in this area, by layout name, for the
// control creator.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

// Null for a name that is none of these dialogs'. `companion` is the
// dialog's companion (the saved-settings dialogs' saved names).
CCtrlBase* CreateDialogControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                               const std::string& parentName, void* companion);

}  // namespace Kvpf
