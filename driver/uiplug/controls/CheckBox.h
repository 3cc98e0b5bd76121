// The on/off and list controls: the check box of a two-state feature
// (options "On"/"Off" or "True"/"False"), the base of the list views, and
// the tree of layout nodes a tree control shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CtrlBase.h"
#include "pal/controls.h"

namespace Kvpf {

// Layout element type 18. Its title is the control itself.
class CCheckBox : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;

  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT OnCommand(CMsgInfo& msg) override;
  void OnStateChanged() override;
  int GetTitleId() override { return GetCtrlId(); }
  void SetTitleFont() override {}

  virtual HWND GetTextWindow() { return GetCtrlWindow(); }
  // The first option named "On" or "True" (checked) or "Off" or "False"
  // (cleared); 0 when none is.
  virtual int FindOptionIndex(bool checked);
};

// The list views: their subclasses fill them and answer their clicks.
class CListView : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;
  LRESULT OnInitDialog(LPARAM arg) override { return UpdateState(arg); }
  LRESULT OnClick(CMsgInfo& /*msg*/) override { return 1; }
  LRESULT OnDblClick(CMsgInfo& /*msg*/) override { return 1; }
  LRESULT OnItemChanged(CMsgInfo& /*msg*/) override { return 1; }
  // A new feature and a new display state count; option states do not.
  int GetDisplayState() override;
};

// One item of a tree control's layout and the items below it.
class CNodeItem : public CCtrlBase {
 public:
  CNodeItem(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, HWND treeWindow)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3), treeWindow_(treeWindow) {}
  ~CNodeItem() override { DeleteChildren(); }

  // Builds the node and the nodes below it; false for a node that does not
  // belong in the tree (its feature is not in the model, or it has neither
  // a feature nor a child).
  bool Initialize(CToolTip* toolTip) override;

  virtual void InsertTreeItem(HTREEITEM parent);
  virtual void CreateChildren();
  virtual std::u16string GetNodeText();
  virtual void SetNodeText(const std::u16string& text) { text_ = text; }
  virtual HWND GetTreeWindow() { return treeWindow_; }
  virtual void SetTreeWindow(HWND window) { treeWindow_ = window; }
  virtual std::vector<std::unique_ptr<CNodeItem>>& GetChildren() { return children_; }
  virtual void DeleteChildren() { children_.clear(); }
  virtual HTREEITEM GetTreeItem() { return item_; }

  const std::u16string& GetNodeTextField() const { return text_; }

 private:
  HTREEITEM item_ = nullptr;
  HWND treeWindow_;
  std::u16string text_;
  std::vector<std::unique_ptr<CNodeItem>> children_;
};

// Layout element type 29: the root of the tree; its children are the
// top-level items.
class CTreeView : public CNodeItem {
 public:
  CTreeView(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CNodeItem(uiInfo, dataMgr, dialog, name, nullptr) {}

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  // The plain tree never changes; subclasses report a change to rebuild it.
  int GetDisplayState() override { return 0; }
};

}  // namespace Kvpf
