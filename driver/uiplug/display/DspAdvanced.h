// The two tree tabs of the sheets: the Advanced tab of the document sheet,
// which adds a document-options header, every feature no other tab shows
// under its detail node, the offset-stacking dialogs, a tray correction and
// a bottom row of its own buttons; and the Advanced Configuration tab of
// the device sheet, with its unit texts and the published devmode-emulation
// switch.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DspAdvancedConfiguration.h"
#include "DspTreeTab.h"

namespace Kvpf {

// The Advanced tab's constraint answers: three settings it never shows.
class CCstHandler_Serravel : public CCstHandler_Override {
 public:
  CCstHandler_Serravel(ICstHandler* inner, IDataMgr& dataMgr);
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;
  bool IsDocumentMonitorAvailable() const { return documentMonitor_; }

 private:
  IDataMgr& dataMgr_;
  bool documentMonitor_ = false;
};

// The Advanced tab's page subclass: its bottom row of buttons (Versions,
// the printer's web page for one maker, Defaults, Help) and the context
// menu of the page.
class CAdvancedTabSubClass : public CTreeTabSubClass {
 public:
  CAdvancedTabSubClass(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& tabName, HWND page,
                       CDspTreeTab& tab);
  ~CAdvancedTabSubClass() override;
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsOwnWindow(HWND window) override { return buttons_.count(window) != 0; }
  void CreateButtons();
  // Layout name of each button window, in the order made.
  const std::map<HWND, std::string>& Buttons() const { return buttons_; }

 private:
  void OnButton(const std::string& name, HWND button);
  HWND page_;
  CDspTreeTab& tab_;
  std::map<HWND, std::string> buttons_;
};

class CDspAdvanced : public CDspTreeTab {
 public:
  CDspAdvanced(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDspAdvanced() override;

  LONG OnSelChanged(CPSUICBPARAM* param) override;
  LONG OnExtPush(CPSUICBPARAM* param) override;
  LONG OnSetActive(CPSUICBPARAM* param) override;
  LONG OnOptItemSetFocus(CPSUICBPARAM* param) override;
  bool Initialize() override;
  OPTTYPE* CreateRangeOptType(const std::string& feature) override;
  bool CreateOptItem(const std::string& layoutName, bool includeAll) override;
  void InstallSheetSubclass(HWND window) override { CreateSubClass(window); }
  virtual void CreateSubClass(HWND page);

 private:
  // The dialog an offset-stacking value opens; empty for none.
  std::string OffsetDialog();
  void CheckStampingTool();
  std::unique_ptr<CCstHandler_Serravel> serravel_;
  std::u16string copiesUnit_;
};

}  // namespace Kvpf
