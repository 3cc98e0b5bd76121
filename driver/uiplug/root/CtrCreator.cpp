/*
 * Turns the name of a layout element into the control or menu entry object that serves it in a
 * dialog. Both routes ask first for a class bound to the exact name and fall back on the element's
 * type, so a name binding overrides the type. Where the type does not settle the class, as for
 * edit boxes, clickable bitmaps and menu items, the feature behind the element decides, read
 * through dataMgr_. Controls have their type looked up here, while menu entries are given it and
 * are populated before they are returned. Null means nothing was made, and callers have to expect
 * it.
 */
#include "CtrCreator.h"

#include <vector>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "CtrNameTables.h"
#include "EditBox.h"
#include "EditComboBox.h"
#include "IconCtrl.h"
#include "ListBox.h"
#include "Menu.h"
#include "RadioButtons.h"
#include "SPControlCreator.h"
#include "SliderCtrl.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "TabsControlCreator.h"
#include "TrayPaperMenu.h"
#include "constraints/CstResults.h"

namespace Kvpf {

CCtrlBase* CCtrCreator::CreateControl(const std::string& name, HWND dialog, const std::string& parentName,
                                      void* companion) {
  // Null covers both a name without a binding and a bound name whose maker refused, such as a
  // favorites control without its companion; both go on by type. The companion is not passed on,
  // so a control made by type does not receive it.
  if (CCtrlBase* control = CreateControlByName(name, dialog, parentName, companion)) return control;
  return CreateControlByType(name, dialog, parentName);
}

CCtrlBase* CCtrCreator::CreateControlByName(const std::string& name, HWND dialog, const std::string& parentName,
                                            void* companion) {
  return CreateNamedControl(uiInfo_, dataMgr_, dialog, name, parentName, companion);
}

CCtrlBase* CCtrCreator::CreateControlByType(const std::string& name, HWND dialog, const std::string& parentName) {
  const LayoutTypeID type = dataMgr_.GetLayoutTypeID(name);
  switch (type) {
    case 5:
      return new CStaticText(uiInfo_, dataMgr_, dialog, name, parentName, 0);
    case 6:
      return new CStaticTextWithGroup(uiInfo_, dataMgr_, dialog, name, parentName, 0);
    case 7:
      return new CStaticTextTitle(uiInfo_, dataMgr_, dialog, name, parentName, 3);
    case 8:
      return new CStaticTextDescription(uiInfo_, dataMgr_, dialog, name, parentName, 0);
    case 9:
      return new CComboBox(uiInfo_, dataMgr_, dialog, name);
    case 10:
      return new CIconicComboBox(uiInfo_, dataMgr_, dialog, name);
    case 11:
      return new CListBox(uiInfo_, dataMgr_, dialog, name);
    case kLayoutEditBox:
      return CreateEditBox(name, dialog);
    case 13:
      return new CEditComboBox(uiInfo_, dataMgr_, dialog, name);
    case 14:
      return new CButton(uiInfo_, dataMgr_, dialog, name, parentName);
    case 15:
      return new CRadioButtons(uiInfo_, dataMgr_, dialog, name, 3);
    case 16:
      return new CRadioButtons_withGroupBox(uiInfo_, dataMgr_, dialog, name, 0);
    case 18:
      return new CCheckBox(uiInfo_, dataMgr_, dialog, name, 0);
    case 19:
      return new CSpinEditBox(uiInfo_, dataMgr_, dialog, name);
    case 20:
      return new CBitmapCtrl(uiInfo_, dataMgr_, dialog, name);
    case kLayoutClickBitmap:
      switch (ChooseClickBitmap(name)) {
        case ClickBitmapKind::Action:
          return new CActionBitmap(uiInfo_, dataMgr_, dialog, name);
        case ClickBitmapKind::SelectOption:
          return new CSelectOptionBitmap(uiInfo_, dataMgr_, dialog, name);
        case ClickBitmapKind::Click:
          return new CClickBitmap(uiInfo_, dataMgr_, dialog, name);
      }
      // ChooseClickBitmap returns just the three kinds handled above. Without this return, a kind
      // added later and given no case would run on into case 22 and come out as a CIconCtrl.
      return nullptr;
    case 22:
      return new CIconCtrl(uiInfo_, dataMgr_, dialog, name);
    case 23:
      return new CClickIconCtrl(uiInfo_, dataMgr_, dialog, name, 8, 8);
    case 24:
      return new CTimeCtrl(uiInfo_, dataMgr_, dialog, name);
    case 25:
      return new CSliderCtrl(uiInfo_, dataMgr_, dialog, name);
    case 29:
      return new CTreeView(uiInfo_, dataMgr_, dialog, name);
    case 32:
      return new CStaticControl(uiInfo_, dataMgr_, dialog, name, 3);
    default:
      return nullptr;
  }
}

CCtrCreator::EditKind CCtrCreator::ChooseEditBox(const std::string& name) {
  std::string feature;
  if (!dataMgr_.GetLayoutFeature(name, feature)) return EditKind::None;
  std::vector<std::string> values;
  // The status and the emptiness test both have to pass before front() may be called. A feature
  // without a readable "*InputType:" thus gives None, and CreateEditBox then makes no control at
  // all.
  if (dataMgr_.GetFeatureAttributeValues(feature, "*InputType:", values) != S_OK || values.empty())
    return EditKind::None;
  if (values.front() == "Text") return EditKind::Text;
  if (values.front() == "Integer") return EditKind::Integer;
  return EditKind::None;
}

CCtrlBase* CCtrCreator::CreateEditBox(const std::string& name, HWND dialog) {
  switch (ChooseEditBox(name)) {
    case EditKind::Text:
      return new CEditBox(uiInfo_, dataMgr_, dialog, name);
    case EditKind::Integer: {
      auto* box = new CEditBox_Value(uiInfo_, dataMgr_, dialog, name);
      box->SetMultiplier(1);
      return box;
    }
    default:
      return nullptr;
  }
}

CCtrCreator::ClickBitmapKind CCtrCreator::ChooseClickBitmap(const std::string& name) {
  std::string feature;
  dataMgr_.GetLayoutFeature(name, feature);
  std::vector<std::string> values;
  // Exactly two values make an action bitmap. A feature with one "*Action:" value goes on to the
  // option test and becomes a SelectOption bitmap if it has options, a plain Click bitmap if not.
  if (dataMgr_.GetFeatureAttributeValues(feature, "*Action:", values) == S_OK && values.size() == 2)
    return ClickBitmapKind::Action;
  std::vector<std::string> options;
  if (dataMgr_.GetOptionKeywords(feature, options, 0) == S_OK && !options.empty()) return ClickBitmapKind::SelectOption;
  return ClickBitmapKind::Click;
}

bool CCtrCreator::IsMenuItemShown(const std::string& name) {
  std::string feature;
  dataMgr_.GetLayoutFeature(name, feature);
  // Only the level kCstHide hides an item; an item constrained at another level still gets its
  // entry.
  return dataMgr_.GetFeatureConstraintLevel(feature) != kCstHide;
}

// The entry is set up before it is handed over: a menu that is not hidden
// builds its own item and its children, any other entry its items.
CMenuEntry* CCtrCreator::CreateMenuEntry(HWND dialog, LayoutTypeID type, const std::string& name, WORD commandId) {
  // Null from the name route can mean a hidden item as well as an unbound name, so the type route
  // runs in both cases and has to test for hiding itself.
  CMenuEntry* entry = CreateMenuEntryByName(dialog, type, name, commandId);
  if (!entry) entry = CreateMenuEntryByType(dialog, type, name, commandId);
  if (entry) entry->Populate();
  return entry;
}

// The menus and menu items bound to classes of their own by name; the
// others come with their features and go by their type until then.
CMenuEntry* CCtrCreator::CreateMenuEntryByName(HWND dialog, LayoutTypeID type, const std::string& name,
                                               WORD commandId) {
  // Menus skip the visibility test, which applies to items only. A menu that is not bound by name
  // becomes a CMenu by type.
  if (type == kLayoutMenu) return CreateSPMenuEntry(uiInfo_, dataMgr_, dialog, type, name, commandId);
  if (type != kLayoutMenuItem || !IsMenuItemShown(name)) return nullptr;
  // The special pages' paper menus.
  if (CMenuEntry* entry = CreateSPMenuEntry(uiInfo_, dataMgr_, dialog, type, name, commandId)) return entry;
  if (name == "MI_PaperInDevice") return new CMenuItems_PaperInDevice(uiInfo_, dataMgr_, dialog, name, commandId);
  // The paper menu's sizes, trays and action entries.
  if (CMenuEntry* entry = CreateTabsMenuEntry(uiInfo_, dataMgr_, dialog, name, commandId)) return entry;
  return nullptr;
}

CMenuEntry* CCtrCreator::CreateMenuEntryByType(HWND dialog, LayoutTypeID type, const std::string& name,
                                               WORD commandId) {
  switch (type) {
    case kLayoutMenu:
      return new CMenu(uiInfo_, dataMgr_, dialog, name, commandId);
    case kLayoutMenuItem: {
      // Repeats the test of CreateMenuEntryByName, whose null does not say why it gave nothing.
      // Without it, a hidden item would come back here as an ordinary CMenuAction or CMenuItems.
      if (!IsMenuItemShown(name)) return nullptr;
      std::string feature;
      dataMgr_.GetLayoutFeature(name, feature);
      std::vector<std::string> action;
      // Any successful read makes an action entry; the number of values is not looked at, unlike
      // in ChooseClickBitmap.
      if (dataMgr_.GetFeatureAttributeValues(feature, "*Action:", action) == S_OK)
        return new CMenuAction(uiInfo_, dataMgr_, dialog, name, commandId);
      return new CMenuItems(uiInfo_, dataMgr_, dialog, name, commandId);
    }
    case kLayoutMenuSeparator:
      return new CMenuSeparator(uiInfo_, dataMgr_, dialog, name, commandId);
    default:
      return nullptr;
  }
}

}  // namespace Kvpf
