// The tree of the edit-settings dialog that shows what the selected
// favorite holds: one branch per tab of the document property sheet, below
// it the settings of the tab and of the dialogs and menus its buttons open,
// each as "label : value". Values that differ from the defaults are marked
// with a leading "*", and every branch holding such a value is expanded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CheckBox.h"
#include "settings/PreConfigInfo.h"

namespace Kvpf {

class CFavoriteDataCache;
class CSPElement;

// What the tree reads of the selected favorite. The dialog's cache answers
// it; every node of one tree shares the same source.
class IFavoriteValues {
 public:
  virtual ~IFavoriteValues() = default;
  // The value of a keyword in the selected favorite; isDefault when the
  // favorite holds none of its own and the default came back.
  virtual bool GetCurrentValue(const std::string& keyword, std::u16string& value, bool& isDefault) = 0;
  virtual bool GetCurrentIntValue(const std::string& keyword, LONG& value, bool& isDefault) = 0;
  // The default text of a keyword.
  virtual std::u16string GetDefaultValue(const std::string& keyword) = 0;
  // The keywords a favorite stores, in their order.
  virtual std::vector<std::string> GetFavoriteKeywords() = 0;
  // The stored name of the selected favorite; empty when there is none.
  virtual std::u16string GetSelectedStoredName() = 0;
  // The selected entry itself: two entries may share a stored name.
  virtual const void* GetSelectedEntry() = 0;

  // The value as UTF-8.
  bool GetCurrentValueA(const std::string& keyword, std::string& value, bool& isDefault);
  // The values read and not 0, in decimal, joined by ",".
  std::u16string JoinNonZeroIntValues(const std::vector<std::string>& keywords);
};

// The dialog's cache as the tree reads it.
std::unique_ptr<IFavoriteValues> MakeFavoriteCacheValues(CFavoriteDataCache& cache);

// The candidate for one node, collected among the children of a node.
struct FavoriteTreeEntry {
  INT layoutType = 0;
  std::string layoutName;
  std::string feature;
  std::string linkedLayout;
};

// A node of the tree: a group named by its layout entry, or (in the kinds
// below) one setting.
class CNodeItem_Favorite : public CNodeItem {
 public:
  CNodeItem_Favorite(CSystemUIInfo& owner, IDataMgr& dataMgr, HWND dialog, const std::string& name, HWND treeWindow,
                     IFavoriteValues* favorites);

  void InsertTreeItem(HTREEITEM parent) override;
  void CreateChildren() override;
  std::u16string GetNodeText() override;
  virtual bool IsMarked() const { return marked_; }
  virtual void SetMarked(bool marked) { marked_ = marked; }
  virtual void CollectEntries(std::vector<FavoriteTreeEntry>& list);

  IFavoriteValues* GetFavorites() const { return favorites_; }

  // What most setting nodes read: their label, feature and the favorite's
  // value of a keyword (the feature when none is named).
  struct Reading {
    std::u16string label;
    std::string feature;
    std::string value;
    bool isDefault = true;
  };

 protected:
  // The layout feature of the node; empty when it has none.
  std::string NodeFeature();
  // The string the layout attribute ("FavoriteName", "Name") names; false
  // when the entry has no such attribute or the string is missing.
  bool LayoutString(const char* attribute, std::u16string& out);
  // The "FavoriteName" string of the entry, else the display name of its
  // feature; false when neither exists.
  bool GetFavoriteLabel(std::u16string& out);
  // The variant for this node, without accelerator marks.
  std::u16string Clean(const std::u16string& text);
  // The option's display name for the node's feature, cleaned; the paper
  // sizes show "unknown" as nothing.
  std::u16string OptionText(const std::string& feature, const std::string& option, bool unknownIsEmpty = false);
  // A string of the resource library by number; empty when missing.
  std::u16string LoadString(UINT id);
  // "*" when marked (and the node remembers it).
  std::u16string Mark(bool marked);
  // The group text: the "FavoriteName" string, else the "Name" string.
  std::u16string PlainText();
  // False when the node has no label (its text is then empty).
  bool ReadSetting(Reading& out, const std::string& keyword = {});


 private:
  IFavoriteValues* favorites_;
  bool marked_ = false;
  std::unique_ptr<CPreConfigInfo> preConfig_;
};

// Chooses the class of a node for a collected entry.
class CFavNodeCreator {
 public:
  CFavNodeCreator(CSystemUIInfo& owner, IDataMgr& dataMgr, IFavoriteValues* favorites)
      : owner_(owner), dataMgr_(dataMgr), favorites_(favorites) {}
  virtual ~CFavNodeCreator() = default;

  // A new node, or null when the entry shows nothing. `extra` is a
  // component number (colour, font) or a special-pages element.
  virtual CNodeItem_Favorite* CreateNode(HWND dialog, const FavoriteTreeEntry& entry, HWND treeWindow,
                                         const void* extra);
  virtual CNodeItem_Favorite* CreateSpecialNode(HWND dialog, const FavoriteTreeEntry& entry, HWND treeWindow,
                                                const void* extra);
  virtual CNodeItem_Favorite* CreateGenericNode(HWND dialog, const FavoriteTreeEntry& entry, HWND treeWindow);

 private:
  CSystemUIInfo& owner_;
  IDataMgr& dataMgr_;
  IFavoriteValues* favorites_;
};

// Whether a feature's value belongs in the tree.
bool IsFavoriteFeatureShown(IDataMgr& dataMgr, const std::string& feature);

// "%s" and bracketed parts taken out of a label.
std::u16string StripLabelDecorations(std::u16string text);

// The tree control of the edit-settings dialog.
class CTreeView_Favorite : public CTreeView {
 public:
  // Over the dialog's cache.
  CTreeView_Favorite(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                     CFavoriteDataCache* cache);
  // Over any source of favorite values.
  CTreeView_Favorite(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                     IFavoriteValues* values);
  ~CTreeView_Favorite() override;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  // 1 when the tree is to be built again (the first time, and whenever
  // another favorite was selected), else 0.
  int GetDisplayState() override;
  std::u16string GetDisplayText() override;
  void CreateChildren() override;

  IFavoriteValues* GetFavorites() const { return values_; }
  // Forgets the shown favorite, so the next refresh builds anew.
  void ForgetShownFavorite() {
    shown_.clear();
    shownEntry_ = nullptr;
  }

 private:
  std::unique_ptr<IFavoriteValues> own_;
  IFavoriteValues* values_;
  std::u16string shown_;
  const void* shownEntry_ = nullptr;
  std::u16string text_;
};

}  // namespace Kvpf
