// Kvpf::CDspTreeTab: a tab that shows the settings as the standard tree of
// the core's common property sheet. The tab builds an OPTITEM per layout
// node (a header, a list, a number or a push button, maybe with an
// extension check box or push button for a second feature), hands the tree
// to the common property sheet and answers its callback for every user
// action. It owns no window of its page: two subclasses add the context
// menu, F1 help and a self-sizing push button to the windows the common
// property sheet made.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DspBase.h"
#include "Menu.h"
#include "SubClassBase.h"
#include "constraints/CstHandler.h"
#include "pal/compstui.h"

namespace Kvpf {

// Layout element types of the tree.
inline constexpr int kLayoutTreeView = 29;
inline constexpr int kLayoutTreeItem = 30;
inline constexpr int kLayoutTreeExtension = 31;

// Icons and strings of the common property sheet the tree uses.
inline constexpr LONG kTreeHeaderIcon = 64077;
inline constexpr LONG kTreeDocumentHeaderIcon = 64066;
inline constexpr ULONG_PTR kTreeSheetIcon = 64062;
inline constexpr ULONG_PTR kTreeOptionIcon = 64072;
inline constexpr ULONG_PTR kTreeNotAllowIcon = 64002;
inline constexpr UINT kTreeExtSeparatorString = 64710;
// Icons of the layout's resource library.
inline constexpr UINT kTreeMarkedIcon = 28709;
inline constexpr UINT kTreeWarningIcon = 7018;
inline constexpr UINT kTreeWarningIconBefore6 = 7019;

// What one tree item stands for; the item's UserData points to it.
struct CTreeItemData {
  std::string feature;  // empty for a header
  std::u16string displayName;
  std::vector<std::string> options;  // the item's Sel indexes them
  std::string extFeature;
  std::u16string extDisplayName;
};

// The subclass of the page's tree view: the tab's context menu on a right
// click, its help topic on F1.
class CTreeViewSubClass : public CSubClassBase {
 public:
  CTreeViewSubClass() = default;
  ~CTreeViewSubClass() override;
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The subclass owns the menu; a menu held before is deleted.
  void SetMenu(CContextMenu* menu);
  void SetHelpPath(const std::u16string& path) { helpPath_ = path; }
  CContextMenu* GetMenu() const { return menu_.get(); }
  const std::u16string& GetHelpPath() const { return helpPath_; }

 private:
  std::unique_ptr<CContextMenu> menu_;
  std::u16string helpPath_;
};

// The subclass of a push button of the page: it always shows the stored
// caption and grows to fit it when it is shown.
class CButtonSubClass : public CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetText(const std::u16string& text) { text_ = text; }
  const std::u16string& GetText() const { return text_; }

 private:
  void FitToText(HWND window, WINDOWPOS& position);
  std::u16string text_;
};

// The subclass a tree tab installs on its page: passes everything on; a
// derived tab's subclass adds its own buttons and menu.
class CTreeTabSubClass : public CSubClassBase {
 public:
  CTreeTabSubClass(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& tabName)
      : uiInfo_(uiInfo), dataMgr_(dataMgr), tabName_(tabName) {}
  ~CTreeTabSubClass() override;
  virtual bool IsOwnWindow(HWND /*window*/) { return false; }
  // Gives the page its previous procedure back and forgets the property.
  void Detach();

 protected:
  // The tab's context menu at the point of a WM_CONTEXTMENU.
  LRESULT ShowContextMenu(HWND window, LPARAM lParam);
  CSystemUIInfo& uiInfo_;
  IDataMgr& dataMgr_;
  std::string tabName_;
};

class CDspTreeTab : public CDspBase {
 public:
  CDspTreeTab(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission);
  ~CDspTreeTab() override;

  // Adds the tree page to the common property sheet; its handle or null.
  HANDLE Create() override;

  virtual CButtonSubClass& GetButtonSubclass() { return buttonSubclass_; }
  virtual CTreeTabSubClass* GetSheetSubclass() { return sheetSubclass_.get(); }
  // The CPSUICB_ACTION_ answer to one callback of the common property sheet.
  virtual LONG OnCallback(CPSUICBPARAM* param);
  virtual LONG OnApplyNow(CPSUICBPARAM* param);
  virtual LONG OnSelChanged(CPSUICBPARAM* param);
  virtual LONG OnEcbChanged(CPSUICBPARAM* param);
  virtual LONG OnExtPush(CPSUICBPARAM* param);
  virtual LONG OnPushButton(CPSUICBPARAM* param);
  virtual LONG OnSetActive(CPSUICBPARAM* param);
  virtual LONG OnOptItemSetFocus(CPSUICBPARAM* param);
  // Names, the printer's settings and the items; false without a tree.
  virtual bool Initialize();
  virtual void BuildItems();
  virtual OPTTYPE* CreateOptType(const std::string& feature);
  virtual OPTTYPE* CreateListOptType(const std::string& feature);
  virtual OPTTYPE* CreateRangeOptType(const std::string& feature);
  virtual OPTTYPE* CreatePushButtonOptType(const std::string& feature);
  virtual bool FindTreeRoot();
  virtual bool CreateOptItem(const std::string& layoutName, bool includeAll);
  // The model's features of the sheet's kind that no tab of the sheet shows.
  virtual void GetUnshownFeatures(std::vector<std::string>& out);
  virtual void CollectLayoutFeatures(const std::string& layoutName, std::set<std::string>& out);
  virtual void AddDetailItems(const std::vector<std::string>& features);
  // True when any item changed.
  virtual bool RefreshItems();
  virtual bool RestoreDefaults();
  virtual bool UpdateItemState(OPTITEM& item);
  virtual bool UpdateExtState(OPTITEM& item);
  virtual bool UpdateOptionStates(OPTITEM& item);
  virtual void SetWarningIcon(OPTPARAM& param);
  virtual const std::string& GetRootName() { return rootName_; }
  virtual void SetRootName(const std::string& name) { rootName_ = name; }
  virtual void AddItem(const OPTITEM& item);
  virtual std::vector<OPTITEM>& GetItems() { return items_; }
  virtual CTreeItemData* CreateItemData(const std::string& layoutName);
  virtual EXTCHKBOX* CreateExtChkBox(CTreeItemData& data);
  virtual EXTPUSH* CreateExtPush(CTreeItemData& data);
  virtual void SetOptItemName(const std::u16string& text) { optItemName_ = text; }
  // IDOK, IDCANCEL, or 0 when the name gives no dialog.
  virtual INT64 OpenDialog(const std::string& dialogName, HWND window);
  virtual void SetCstHandler(ICstHandler* handler) { cstHandler_ = handler; }
  virtual CTreeViewSubClass& GetTreeViewSubclass() { return treeSubclass_; }
  virtual void BuildContextMenu(HWND treeWindow);
  virtual DWORD GetPushButtonFlags(const std::string& feature, ConstraintLevel level, BYTE type);
  virtual LONG UpdateSel(OPTITEM& item);
  virtual void SetSheetSubclass(CTreeTabSubClass* object) { sheetSubclass_.reset(object); }
  virtual void InstallSheetSubclass(HWND window) = 0;
  virtual const std::u16string& GetTitle() { return title_; }

  ICstHandler* GetCstHandler() const { return cstHandler_; }
  HWND GetPageWindow() const { return pageWindow_; }
  HWND GetTreeWindow() const { return treeWindow_; }
  const std::u16string& GetOptItemName() const { return optItemName_; }
  static CTreeItemData* DataOf(const OPTITEM& item) { return reinterpret_cast<CTreeItemData*>(item.UserData); }

  // The one callback of every tree page.
  static LONG PageCallback(CPSUICBPARAM* param);

 protected:
  void SetTitle(const std::u16string& title) { title_ = title; }
  // The option keyword the item's Sel stands for: the decimal text of a
  // number item, the option at Sel of a list item.
  bool SelectedOption(const OPTITEM& item, std::string& out) const;
  // The Sel the current value gives the item; false when it has none.
  bool CurrentSel(const OPTITEM& item, LONG& sel);
  // The second value of the "*Action:" of a feature that reads
  // "OpenDialog"; empty otherwise.
  std::string DialogOfFeature(const std::string& feature);
  std::string DialogOfOption(const std::string& feature, const std::string& option);
  // The string of a layout element's "Name"; empty when it has none.
  std::u16string LayoutNameString(const std::string& layoutName);
  std::u16string& Keep(std::u16string text);
  // The tree's right and bottom margins in the page become its left and
  // top offsets, less `reserved` pixels kept free at the bottom.
  void FitTreeToPage(HWND page, int reserved);

 private:
  struct OwnedType {
    OPTTYPE type{};
    std::vector<OPTPARAM> params;
  };
  OPTTYPE* NewOptType(BYTE type, size_t count);

  std::vector<OPTITEM> items_;
  std::string rootName_;
  std::u16string title_;
  std::u16string callerName_;
  std::u16string optItemName_;
  ICstHandler* cstHandler_ = nullptr;
  CButtonSubClass buttonSubclass_;
  CTreeViewSubClass treeSubclass_;
  std::unique_ptr<CTreeTabSubClass> sheetSubclass_;

  HWND pageWindow_ = nullptr;
  HWND treeWindow_ = nullptr;
  bool warningsShown_ = false;  // "WarningDisplaying" as the last refresh read it
  COMPROPSHEETUI sheetUi_{};
  DLGPAGE dlgPage_{};
  std::vector<std::unique_ptr<CTreeItemData>> itemData_;
  std::vector<std::unique_ptr<OwnedType>> types_;
  std::vector<std::unique_ptr<EXTCHKBOX>> extChkBoxes_;
  std::vector<std::unique_ptr<EXTPUSH>> extPushes_;
  std::vector<std::unique_ptr<std::u16string>> texts_;
};

}  // namespace Kvpf
