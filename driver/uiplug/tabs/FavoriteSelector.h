// The favourite selector of the Paper/Output and Basic tabs: the saved
// settings by name with their icons; picking one applies its values, and
// the selection field marks the name while the settings no longer equal
// the favourite. The chosen favourite's comment is the tool tip. Also the
// favourites' filter of setting keywords and the other controls of the
// favourites group, which move with the layout of models without finisher.
#pragma once

#include <string>
#include <vector>

#include "BitmapCtrl.h"
#include "Button.h"
#include "ComboBox.h"
#include "DspInfo.h"
#include "StaticText.h"
#include "UICmdFavorite.h"

namespace Kvpf {

// False for the user-interface keywords, true for every other keyword.
bool IsFavoriteSettingKeyword(const std::string& keyword);

// Text resources of the selector.
inline constexpr UINT kFavoriteChangedMark = 20627;
inline constexpr UINT kDefaultHeaderFooterFontName = 20540;

// Compares the current settings with the chosen favourite and writes
// "IsFavoriteChanged"; true when they differ.
bool UpdateFavoriteChanged(IDataMgr& data);

// Applies the favourite (name, ID) when the favourites know it: its values
// where the customization allows them, the resolution's consequences and
// the document check's, then tells the user what could not be applied or
// was forced (a user favourite may take the forced values). `libraries` are
// the message's string libraries, `owner` its window.
void ApplyFavorite(IDataMgr& data, HWND owner, const std::u16string& name, LONG id);

// The selection field's text while the settings differ from the favourite:
// the changed mark before the name, cut to the *MaxLength: of
// "FavoriteCurrentSelName" in characters (UTF-8 PJL) or in bytes of the
// ANSI code page, never splitting a character.
std::u16string MarkChangedName(IDataMgr& data, const std::u16string& name);

// The favourites by name, keyed by their ID as decimal text, in the
// favourites' order.
class CDspInfo_SelectFavoriteName : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  // The list is re-read at every refresh; the states are always 0.
  bool UpdateOptionStates() override { return RebuildOptions(); }
  // The chosen favourite; an empty name takes the predefined default's.
  bool LoadValue() override;
  bool SaveValue() override { return false; }
  bool LoadOptions(std::vector<Option>& out) override;
};

class CComboBox_SelectFavoriteName : public CComboBox {
 public:
  CComboBox_SelectFavoriteName(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CComboBox_SelectFavoriteName(uiInfo, dataMgr, dialog, name, "*Bitmap:") {}

  bool Initialize(CToolTip* toolTip) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnGetToolTipText(CMsgInfo& /*msg*/) override { return 0; }
  bool IsUseToolTip() override { return true; }
  LRESULT OnSelChange(CMsgInfo& msg) override;
  void DrawStateIcon(DRAWITEMSTRUCT& drawItem) override;
  void DrawItemText(DRAWITEMSTRUCT& drawItem) override;
  // The icon's width and the gap before the text.
  int GetIconColumnWidth() override;
  void UpdateToolTip() override;
  virtual void AddToolTip();
  virtual void DrawFavoriteIcon(DRAWITEMSTRUCT& drawItem, HICON icon);

  CUICmd_Favorite& GetFavorites() { return favorites_; }
  const std::string& GetBitmapAttribute() const { return bitmapAttribute_; }
  // The chosen favourite's comment.
  std::u16string ReadComment();
  // The icon of a favourite (0 when it names none).
  UINT GetIconId(const std::u16string& name, LONG id);

 protected:
  CComboBox_SelectFavoriteName(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                               const char* bitmapAttribute)
      : CComboBox(uiInfo, dataMgr, dialog, name), favorites_(dataMgr), bitmapAttribute_(bitmapAttribute) {}
  // Where the text starts: beside the icon, which is drawn at the large
  // icon size from one pixel left of the item's corner.
  virtual void AdjustTextPosition(DRAWITEMSTRUCT& drawItem);

 private:
  CUICmd_Favorite favorites_;
  std::u16string text_;
  std::string bitmapAttribute_;
};

// Larger rows and the icon at its own size, placed by the screen's
// resolution.
class CComboBox_SelectFavoriteName_Heron : public CComboBox_SelectFavoriteName {
 public:
  CComboBox_SelectFavoriteName_Heron(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CComboBox_SelectFavoriteName(uiInfo, dataMgr, dialog, name, "*Bitmap2:") {}
  int GetItemHeight(HDC dc) override;
  int GetIconColumnWidth() override;
  void DrawFavoriteIcon(DRAWITEMSTRUCT& drawItem, HICON icon) override;
  // The icon's corner: 4 px from the left edge and 1 px below the item's
  // top, scaled by the screen's resolution.
  void AdjustIconPosition(DRAWITEMSTRUCT& drawItem) override;

 protected:
  void AdjustTextPosition(DRAWITEMSTRUCT& drawItem) override;
};

// The favourites group's other controls: moved with the layout of models
// without finisher, hidden without their feature.
bool InitializeFavoritesGroupControl(CCtrlBase& control, CToolTip* toolTip);

class CBitmapCtrl_Favorites : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  bool Initialize(CToolTip* toolTip) override { return InitializeFavoritesGroupControl(*this, toolTip); }
};

class CStaticText_Favorites : public CStaticTextTitle {
 public:
  using CStaticTextTitle::CStaticTextTitle;
  bool Initialize(CToolTip* toolTip) override { return InitializeFavoritesGroupControl(*this, toolTip); }
};

class CButton_OpenEditSetting : public CButton {
 public:
  using CButton::CButton;
  bool Initialize(CToolTip* toolTip) override { return InitializeFavoritesGroupControl(*this, toolTip); }
};

class CButton_OpenSaveSetting : public CButton {
 public:
  using CButton::CButton;
  bool Initialize(CToolTip* toolTip) override { return InitializeFavoritesGroupControl(*this, toolTip); }
};

}  // namespace Kvpf
