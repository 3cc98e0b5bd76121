// Kvpf::CCtrCreator: makes the control object of a layout element, and the
// menu entries of a menu, by layout name. A name the control name tables
// bind gets its feature-specific class; any other name the generic class
// of its layout element type. The object belongs to the caller; null means
// the element gets none and the caller skips it.
#pragma once

#include <string>

#include "CtrlBase.h"
#include "PropSheet.h"
#include "model/DataMgr.h"

namespace Kvpf {

class CMenuEntry;

// The layout element type of a layout name, as the model's layout data
// gives it (IDataMgr::GetLayoutTypeID): 1 tab, 2 dialog, 3 property-sheet
// dialog, 4 page of one, 5 to 16, 18 to 25, 29 and 32 control kinds, 26
// menu, 27 menu item, 28 menu separator, 30 tree item.
using LayoutTypeID = INT;

// Layout element types the creator knows.
inline constexpr LayoutTypeID kLayoutComboBox = 9;
inline constexpr LayoutTypeID kLayoutIconicComboBox = 10;
inline constexpr LayoutTypeID kLayoutEditBox = 12;
inline constexpr LayoutTypeID kLayoutButton = 14;
inline constexpr LayoutTypeID kLayoutClickBitmap = 21;
inline constexpr LayoutTypeID kLayoutMenu = 26;
inline constexpr LayoutTypeID kLayoutMenuItem = 27;
inline constexpr LayoutTypeID kLayoutMenuSeparator = 28;

class CCtrCreator {
 public:
  CCtrCreator(CSystemUIInfo& uiInfo, IDataMgr& dataMgr) : uiInfo_(uiInfo), dataMgr_(dataMgr) {}
  virtual ~CCtrCreator() = default;

  // The name tables first, then the element type.
  virtual CCtrlBase* CreateControl(const std::string& name, HWND dialog, const std::string& parentName,
                                   void* companion);
  virtual CMenuEntry* CreateMenuEntry(HWND dialog, LayoutTypeID type, const std::string& name, WORD commandId);
  virtual CMenuEntry* CreateMenuEntryByType(HWND dialog, LayoutTypeID type, const std::string& name, WORD commandId);
  virtual CMenuEntry* CreateMenuEntryByName(HWND dialog, LayoutTypeID type, const std::string& name, WORD commandId);
  virtual CCtrlBase* CreateControlByType(const std::string& name, HWND dialog, const std::string& parentName);

  // The control name tables.
  CCtrlBase* CreateControlByName(const std::string& name, HWND dialog, const std::string& parentName, void* companion);
  // Type 12, by the feature's "*InputType:".
  CCtrlBase* CreateEditBox(const std::string& name, HWND dialog);

  // What a type-12 or type-21 element would be made as: the class chosen by
  // the feature's attributes, also while that class is still to come.
  enum class EditKind { None, Text, Integer };
  enum class ClickBitmapKind { Action, SelectOption, Click };
  EditKind ChooseEditBox(const std::string& name);
  ClickBitmapKind ChooseClickBitmap(const std::string& name);
  // False for a menu item whose feature is hidden by the rules.
  bool IsMenuItemShown(const std::string& name);

 private:
  CSystemUIInfo& uiInfo_;
  IDataMgr& dataMgr_;
};

}  // namespace Kvpf
