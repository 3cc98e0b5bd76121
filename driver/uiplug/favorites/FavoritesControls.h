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
#include "EditSettingControls.h"
#include "FavoriteTree.h"
#include "ListBox.h"
#include "OwnedPart.h"

namespace Kvpf {

class CFavoriteDataCache;

class CButton_FavoriteFileRead : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
};

class CButton_OpenFavoriteFileSave : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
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

}  // namespace Kvpf
