// The feature-specific controls of the favorites: the edit-settings
// dialog's list, name and comment boxes, order, delete, import and export
// buttons and its settings tree, which keep the dialog's cache of the saved
// settings (not owned), and the save dialog's name and comment. Made by the
// control creator by layout name; until the favorites bring their own
// behaviour they work as their bases do.
#pragma once

#include <string>

#include "Button.h"
#include "CheckBox.h"
#include "EditBox.h"
#include "EditComboBox.h"
#include "ListBox.h"
#include "OwnedPart.h"

namespace Kvpf {

class CFavoriteDataCache;

// The cache the edit-settings dialog hands its controls.
class CFavoriteCacheUser {
 public:
  explicit CFavoriteCacheUser(CFavoriteDataCache* cache) : cache_(cache) {}
  CFavoriteDataCache* GetCache() const { return cache_; }

 private:
  CFavoriteDataCache* cache_;
};

// The edit-settings dialog's buttons.
class CFavoriteButton : public CButton, public CFavoriteCacheUser {
 public:
  CFavoriteButton(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                  const std::string& groupName, CFavoriteDataCache* cache)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CFavoriteCacheUser(cache) {}

 private:
  COwned<> part_;
};

class CButton_FavoriteDelete : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
};

class CButton_FavoriteDown : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
};

class CButton_FavoriteUp : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
};

class CEditBox_SettingName : public CEditBoxMBCS, public CFavoriteCacheUser {
 public:
  CEditBox_SettingName(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                       CFavoriteDataCache* cache)
      : CEditBoxMBCS(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}

 private:
  COwned<> part_;
};

class CEditBox_CommentEdit : public CEditBoxMBCS, public CFavoriteCacheUser {
 public:
  CEditBox_CommentEdit(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                       CFavoriteDataCache* cache)
      : CEditBoxMBCS(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}

 private:
  COwned<> part_;
};

class CListBox_FavoriteList : public CListBox, public CFavoriteCacheUser {
 public:
  CListBox_FavoriteList(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        CFavoriteDataCache* cache)
      : CListBox(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}
};

class CTreeView_Favorite : public CTreeView, public CFavoriteCacheUser {
 public:
  CTreeView_Favorite(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                     CFavoriteDataCache* cache)
      : CTreeView(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}

 private:
  std::u16string text_;
};

}  // namespace Kvpf

// The import and export buttons, and the save dialog's name and comment.
#include "FavoriteFileButtons.h"
#include "FavoriteSaveControls.h"
