// The feature-specific controls of the favorites: the edit-settings
// dialog's list, name and comment boxes, order, delete, import and export
// buttons and its settings tree, which keep the dialog's cache of the saved
// settings (not owned), and the save dialog's name and comment. Made by the
// control creator by layout name.
#pragma once

// The edit-settings dialog's list, buttons, boxes and settings tree.
#include "EditSettingControls.h"
#include "FavoriteTree.h"

// The import and export buttons, and the save dialog's name and comment.
#include "FavoriteFileButtons.h"
#include "FavoriteSaveControls.h"
