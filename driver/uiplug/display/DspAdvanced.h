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

#include "Button.h"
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

// The Advanced tab's row of buttons in dialog units of a page `clientWidth`
// wide: x and width of Versions, the web page (Dravo models only; width 0
// otherwise), Defaults and Help. The Dravo buttons are 68 wide where the
// row fits, else 50 as the others' are, so that no two overlap.
struct AdvancedButtonRow {
  int versionsX = 0, versionsWidth = 0;
  int webX = 0, webWidth = 0;
  int defaultsX = 0, helpX = 0, width = 0;
};
AdvancedButtonRow LayOutAdvancedButtons(int clientWidth, bool dravo, int versionsText, int webText);

// One button of the Advanced tab's own row. The page made its window, not a
// dialog template: its window and id are given, and stand for both the
// button and its label.
class CButton_Advanced : public CButton {
 public:
  CButton_Advanced(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND page, const std::string& name,
                   const std::string& tabName, int id, HWND window)
      : CButton(uiInfo, dataMgr, page, name, tabName), tabName_(tabName), id_(id), window_(window) {}
  HWND GetCtrlWindow() override { return window_; }
  HWND GetTitleWindow() override { return window_; }
  int GetCtrlId() override { return id_; }
  int GetTitleId() override { return id_; }
  bool IsCtrlId(int id) override { return id == id_; }
  bool IsCtrlWindow(HWND window) override { return window == window_; }
  // As the Graphics tab's defaults: the PostScript and PCL models keep out
  // what their function list keeps.
  void RestoreDefaults() override;
  // The caption the row gave the button, kept over the layout's own.
  std::u16string GetDisplayText() override { return caption_.empty() ? CButton::GetDisplayText() : caption_; }
  void SetCaption(const std::u16string& caption) { caption_ = caption; }
  const std::string& GetTabName() const { return tabName_; }

 private:
  std::string tabName_;
  std::u16string caption_;
  WORD reserved_[2] = {};
  int id_;
  HWND window_;
};

// The Advanced tab's page subclass: its bottom row of buttons (Versions,
// the printer's web page for one maker, Defaults, Help) and the context
// menu of the page.
class CAdvancedTabSubClass : public CTreeTabSubClass {
 public:
  CAdvancedTabSubClass(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& tabName, HWND page);
  ~CAdvancedTabSubClass() override;
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsOwnWindow(HWND window) override { return buttons_.count(window) != 0; }
  void CreateButtons();
  // The button objects by window handle.
  const std::map<HWND, std::unique_ptr<CButton_Advanced>>& Buttons() const { return buttons_; }

 private:
  void OnButton(CButton_Advanced& button, WPARAM wParam, LPARAM lParam);
  HWND page_;
  std::map<HWND, std::unique_ptr<CButton_Advanced>> buttons_;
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
  const std::u16string& GetCopiesUnit() const { return copiesUnit_; }
  CCstHandler_Serravel* GetSerravel() const { return serravel_.get(); }

 protected:
  // The dialog an offset-stacking value opens; empty for none.
  std::string OffsetDialog();
  // With hidden printing on and no stamping tool to take part, hidden
  // printing goes off.
  void CheckStampingTool();

 private:
  std::unique_ptr<CCstHandler_Serravel> serravel_;
  std::u16string copiesUnit_;
};

}  // namespace Kvpf
