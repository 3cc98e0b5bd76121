// The menus of the property sheets: the drop-down menus under buttons and
// the help context menu of the controls. A menu is a layout element whose
// children are menu items, separators and menus again; each element becomes
// a menu entry, a control bound to its feature like any other, which builds
// the Windows menu items from the feature's options and states, numbers
// their commands and handles the command the user picks.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "CtrlBase.h"
#include "pal/user.h"

namespace Kvpf {

// One layout element of a menu; owns the menu items it contributes.
class CMenuEntry : public CCtrlBase {
 public:
  // Binds the entry to its feature and reads its state and value, so that
  // the entry knows them before it builds its items.
  CMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, WORD firstId);
  ~CMenuEntry() override;

  // Builds the items (and, for menus, the children) once after creation.
  virtual void Populate() {}
  virtual WORD GetNextId() { return nextId_; }
  // Inserts the entry's items by position, the position being the item's
  // command id: ids only grow, so each item lands at the end.
  virtual void AppendToMenu(HMENU menu);
  // True when the id is one of the entry's.
  virtual bool OnMenuCommand(WORD id);
  virtual void AddItem(UINT mask, UINT type, UINT state, LPWSTR text);
  // 6 checked, 7 disabled, any other state enabled.
  virtual UINT ToMenuState(int displayState);
  // Pads the text of the first item with blanks so that the popup is as
  // wide as the window less five check marks.
  virtual bool FitToWidth(HWND window, int width);
  virtual void Refresh() = 0;

  WORD GetFirstId() const { return firstId_; }
  const std::vector<MENUITEMINFOW>& Items() const { return items_; }

 protected:
  std::vector<MENUITEMINFOW>& MutableItems() { return items_; }
  // A menu's children take their ids after the menu's own.
  void SetNextId(WORD id) { nextId_ = id; }

 private:
  WORD firstId_;
  WORD nextId_;
  std::vector<MENUITEMINFOW> items_;
  std::u16string paddedText_;
};

// A menu or submenu; owns its child entries.
class CMenu : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;
  ~CMenu() override;

  void Populate() override;
  void AppendToMenu(HMENU menu) override;
  bool OnMenuCommand(WORD id) override;
  void Refresh() override;

  // Shows the menu at the screen point; true when an entry handled the
  // chosen command.
  virtual bool TrackPopup(POINT point);
  // Shows the menu under the window, at least as wide as it.
  virtual bool DropDown(HWND window);
  virtual void BuildEntries();
  virtual void DeleteEntries();
  virtual void GetMenuText(std::u16string& out);
  virtual std::list<std::unique_ptr<CMenuEntry>>& GetEntries() { return entries_; }
  virtual void AddEntry(CMenuEntry* entry);

 private:
  std::list<std::unique_ptr<CMenuEntry>> entries_;
  std::u16string title_;
};

// The help context menu of a control, made for "MN_ContextMenu".
class CContextMenu : public CMenu {
 public:
  CContextMenu(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, WORD firstId,
               const std::string& helpTopic);

  void Populate() override;
  void BuildEntries() override;

  const std::string& GetHelpTopic() const { return helpTopic_; }

 private:
  std::string helpTopic_;
};

// One item per option of its feature: picking one selects the option.
class CMenuItems : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;

  void Populate() override { Refresh(); }
  bool OnMenuCommand(WORD id) override;
  void Refresh() override;

  virtual void GetItemText(std::u16string& out, int index);
  virtual bool IsSeparatorAfter(int /*index*/) { return false; }
  virtual int CommandIdToIndex(WORD id) { return id - GetFirstId(); }

 protected:
  // The texts the items point into.
  std::list<std::u16string>& Texts() { return texts_; }

 private:
  std::list<std::u16string> texts_;
};

// One item that runs the feature's "*Action:".
class CMenuAction : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;

  void Populate() override { Refresh(); }
  bool OnMenuCommand(WORD id) override;
  void Refresh() override;

  virtual void GetText(std::u16string& out) { out = GetDisplayText(); }
  virtual UINT UpdateEntryState() { return ToMenuState(GetDspState()); }

 private:
  std::u16string text_;
};

// The help item of the context menu: opens the control's help topic.
class CMenuActionHelp : public CMenuAction {
 public:
  CMenuActionHelp(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, WORD firstId,
                  const std::string& helpTopic)
      : CMenuAction(uiInfo, dataMgr, dialog, name, firstId), helpTopic_(helpTopic) {}

  bool OnMenuCommand(WORD id) override;

 private:
  std::string helpTopic_;
};

// The versions item of the context menu: its title carries no appended
// string.
class CMenuAction_OpenVersions : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  std::u16string GetDisplayText() override;
};

class CMenuSeparator : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;
  void Populate() override { Refresh(); }
  void Refresh() override;
};

}  // namespace Kvpf
