// Kvpf::CDspCreator: turns a layout name into its display object: the class
// of its own for a known name, else the plain class its layout element type
// asks for. The caller owns what it gets; null when the name gives nothing.
#pragma once

#include <string>

#include "DspTab.h"

namespace Kvpf {

inline constexpr int kLayoutTab = 1;
inline constexpr int kLayoutDialog = 2;
inline constexpr int kLayoutPropSheet = 3;
inline constexpr int kLayoutPropPage = 4;

class CDspCreator {
 public:
  virtual ~CDspCreator() = default;

  CDspBase* CreateTab(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, bool permission, const std::string& name);
  CDspDlg* CreateDlg(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, bool permission, const std::string& name);
  CDspPropPage* CreatePropPage(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, bool permission, const std::string& name);
};

}  // namespace Kvpf
