// The control name tables: the layout control names that the control
// creator makes as feature-specific classes, with the values each class is
// built with. The groups (one tab, page or dialog family each) are searched
// in one fixed order and the first entry of a name decides.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

// Null both for a name the tables do not hold and for an entry that gives
// nothing under the call's conditions (the saved-settings entries without
// the dialog's companion); the caller then goes by the element's type.
CCtrlBase* CreateNamedControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                              const std::string& parentName, void* companion);
// True for a name the tables hold.
bool IsNamedControl(const std::string& name);

}  // namespace Kvpf
