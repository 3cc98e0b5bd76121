// The nodes of the favorite settings tree that show one setting each, and
// what each shows: most of them "label : value", with "*" in front when the
// favorite's value is not the default.
#pragma once

#include <string>

#include "FavoriteTree.h"

namespace Kvpf {

#define KVPF_FAVORITE_NODE(Name)                              \
  class Name : public CNodeItem_Favorite {                    \
   public:                                                    \
    using CNodeItem_Favorite::CNodeItem_Favorite;             \
    std::u16string GetNodeText() override;                    \
  };

KVPF_FAVORITE_NODE(CNodeItem_Favorite_PickOne)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_Text)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_Number)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_Number_FinishingSizeLengthAndWidth)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_Number_AdjustTrimPosition)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_HFFont)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_SeparatorLocations)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_MixPageSize)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_DelayedPrintTime)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_ProfileName)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_ImageOrder)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_Density)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_StapleInMenu_AtMixedSizeSettings)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_PunchHoleInMenu_AtMixedSizeSettings)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_PunchHolePositionAndStaplePosition)
KVPF_FAVORITE_NODE(CNodeItem_Favorite_AppSpecifiedColorWhenOutputColorGray)

#undef KVPF_FAVORITE_NODE

// A colour setting ("wmColor") and its red, green and blue children.
class CNodeItem_Favorite_Color : public CNodeItem_Favorite {
 public:
  CNodeItem_Favorite_Color(CSystemUIInfo& owner, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           HWND treeWindow, IFavoriteValues* favorites, int component)
      : CNodeItem_Favorite(owner, dataMgr, dialog, name, treeWindow, favorites), component_(component) {}
  std::u16string GetNodeText() override;
  void CreateChildren() override;

 protected:
  // The children's components, in their order.
  virtual std::vector<int> ComponentOrder() const { return {1, 2, 3}; }
  int component_;
};

// A font setting ("wmLogfont") and its face, style and size children.
class CNodeItem_Favorite_Font : public CNodeItem_Favorite_Color {
 public:
  using CNodeItem_Favorite_Color::CNodeItem_Favorite_Color;
  std::u16string GetNodeText() override;

 protected:
  std::vector<int> ComponentOrder() const override { return {1, 3, 2}; }
};

class CSP_ListViewDisplayInfo;

// The special-pages list the tree shows (the registry's list 1; the tab and
// the dialogs show list 0), holding the pages of the current settings: the
// favorite's while the tree is built.
inline constexpr INT kFavoriteTreeList = 1;
CSP_ListViewDisplayInfo* GetSpecialPagesList(IDataMgr& dataMgr);

// The special pages: the group shows its pages, one child per element of
// the favorite's list.
class CNodeItem_Favorite_SpecialPages : public CNodeItem_Favorite {
 public:
  CNodeItem_Favorite_SpecialPages(CSystemUIInfo& owner, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                  HWND treeWindow, IFavoriteValues* favorites, const CSPElement* element)
      : CNodeItem_Favorite(owner, dataMgr, dialog, name, treeWindow, favorites), element_(element) {}
  bool Initialize(CToolTip* toolTip) override;
  std::u16string GetNodeText() override;
  void CreateChildren() override;

 private:
  const CSPElement* element_;
};

// One margins entry of a paper size; shown only while margins per paper
// size are on.
class CNodeItem_Favorite_MarginsEntry : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  bool Initialize(CToolTip* toolTip) override;
  std::u16string GetNodeText() override;
};

// The margins of the other paper sizes.
class CNodeItem_Favorite_MarginsEntryOtherSize : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  bool Initialize(CToolTip* toolTip) override;
  std::u16string GetNodeText() override;
};

}  // namespace Kvpf
