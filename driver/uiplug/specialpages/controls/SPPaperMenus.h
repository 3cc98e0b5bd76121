// The paper of a cover, insert or exception page as a read-only summary
// beside a select-paper button; the button, or a click on the summary,
// opens the paper menu: the papers in the device's trays, the size, colour
// and type lists, the inserter tray and, while several entries are edited
// together, No Change. Choosing any paper turns the inserter off; with the
// covers "Both" the back cover follows the front.
#pragma once

#include <string>

#include "Button.h"
#include "EditBox.h"
#include "Menu.h"
#include "TrayPaperMenu.h"

namespace Kvpf {

class CEditBox_SPPaperSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  LRESULT UpdateState(LPARAM arg) override;
  void GetMenuName(std::string& out) override;

  // The text the box shows for the settings as they stand.
  virtual std::u16string BuildText();

 private:
  std::u16string Line(const std::string& feature, bool withTabSuffix);
  std::u16string PaperSummary(bool backSet);
};

class CButton_SPSelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;
};

class CMenu_SPSelectPaper : public CMenu {
 public:
  using CMenu::CMenu;
};

class CMenuItems_SPPaper : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;

  void Populate() override;
  bool OnMenuCommand(WORD id) override;
  bool IsSeparatorAfter(int index) override;
  int CommandIdToIndex(WORD id) override;

  virtual void InitDisplayInfo();
  virtual bool IsMultiEdit();
};

class CMenuItems_SPPaperInDevice : public CMenuItems_PaperInDevice {
 public:
  using CMenuItems_PaperInDevice::CMenuItems_PaperInDevice;

  void InitFeatureNames() override { SetPaperFeatures(); }
  bool IsCurrentPaper(const TrayPaperInfo& record) override;
  bool SelectTrayPaper(const TrayPaperInfo& record) override;
  // The colour by the special pages' own colour list when it names it.
  bool GetColorText(const std::string& colour, std::u16string& text) override;

  virtual void SetPaperFeatures();

 private:
  bool IsBackEntry() { return GetName() == "MI_SPPaperInDevice2nd"; }
};

class CMenuAction_SPNoChange : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;

  bool OnMenuCommand(WORD id) override;
  void Refresh() override;
  void GetText(std::u16string& out) override;
  UINT UpdateEntryState() override;

  virtual bool IsAllNoChange();
  virtual void SetAllNoChange();
};

class CMenuAction_SPTray8Inserter : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;

  bool OnMenuCommand(WORD id) override;
  void GetText(std::u16string& out) override;
  UINT UpdateEntryState() override;
};

}  // namespace Kvpf
