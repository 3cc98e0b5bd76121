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
#include "FavoriteTree.h"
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

class CButton_FavoriteFileRead : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
};

class CButton_OpenFavoriteFileSave : public CFavoriteButton {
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

class CEditBox_CommentSave : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
};

// The save dialog's name box; its name rules come with the save dialog, and
// until then the name takes up to 255 characters.
class CEditComboBox_Favoriate_PCLQDV : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  int GetMaxLength() override { return 255; }
  int GetMinLength() override { return 0; }
};

class CListBox_FavoriteList : public CListBox, public CFavoriteCacheUser {
 public:
  CListBox_FavoriteList(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        CFavoriteDataCache* cache)
      : CListBox(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}
};

}  // namespace Kvpf
