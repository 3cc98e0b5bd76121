// The controls of the save and load setting dialogs: the name box with the
// printer's saved names and its placeholder entry, the save button that
// waits for a name, and the delete button, dimmed unless the current name is
// a saved one. They share the dialog's companion (the saved names and the
// name rules), which none of them owns; the control creator makes them
// only for a dialog that has one.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "DspFavoriteInfo.h"
#include "EditComboBox.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

class CEditComboBox_Favorite_PS : public CEditComboBox_Favorite {
 public:
  CEditComboBox_Favorite_PS(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                            CFavoriteRegInfo& regInfo, CFavoriteUIInfo& favoriteInfo)
      : CEditComboBox_Favorite(uiInfo, dataMgr, dialog, name), regInfo_(regInfo), favoriteInfo_(favoriteInfo) {}

  bool Validate() override;
  LRESULT OnInitDialog(LPARAM arg) override;
  void ApplyState(int bits, bool valueChanged) override;
  void OnStateChanged() override;
  LRESULT OnSelChange(CMsgInfo& msg) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* drawItem) override;
  LRESULT OnEditUpdate(CMsgInfo& msg) override;
  LRESULT OnEditKillFocus(CMsgInfo& msg) override;
  int GetMaxLength() override;
  int GetMinLength() override;
  // Alt+D, the delete button's key, first takes a typed name; a refused
  // one keeps the focus in the box.
  LRESULT EditWindowProc(CMsgInfo& msg) override;
  bool ValidateForHotKey() override { return ValidateIfNotEmpty(); }

  virtual bool ValidateIfNotEmpty();
  // Rebuilds the list when the saved names changed; true when it did.
  virtual bool RefreshDisplayState();
  // The placeholder: the display name of the bound feature's first option.
  std::u16string PlaceholderText();
  int GetListedCount() const { return listed_; }
  CFavoriteRegInfo& GetRegInfo() { return regInfo_; }
  CFavoriteUIInfo& GetFavoriteInfo() { return favoriteInfo_; }

 protected:
  // "SettingName" takes the listed name at the index, or the empty text.
  void SetSettingNameFromIndex(int index);
  // The index of a saved name among the listed ones; the placeholder's
  // index when it is none.
  int IndexOfName(const std::u16string& name);
  void SelectIndex(int index);
  // The refused-name message; the current name back in the field, and the
  // focus in the box when `focus` is set.
  void ShowRefused(bool focus);
  // Enables the save button when the edit text is a name.
  void UpdateSaveButton();

  int listed_ = 0;
  int selected_ = 0;
  bool showingMessage_ = false;

 private:
  CFavoriteRegInfo& regInfo_;
  CFavoriteUIInfo& favoriteInfo_;
};

// The load dialog's name box: it opens on the current setting's name.
class CComboBox_Favorite_PS : public CEditComboBox_Favorite_PS {
 public:
  using CEditComboBox_Favorite_PS::CEditComboBox_Favorite_PS;
  LRESULT OnInitDialog(LPARAM arg) override;
};

// Enabled only by the name box, once it holds a name.
class CButton_FavoriteOk_PS : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnInitDialog(LPARAM arg) override;
  void OnStateChanged() override;
};

// Dimmed unless "SettingName" is one of the saved names.
class CCstHandler_DeleteSetting : public CCstHandler_Override {
 public:
  CCstHandler_DeleteSetting(ICstHandler* inner, CFavoriteRegInfo& regInfo, IDataMgr& dataMgr)
      : CCstHandler_Override(inner), regInfo_(regInfo), dataMgr_(dataMgr) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  CFavoriteRegInfo& regInfo_;
  IDataMgr& dataMgr_;
};

class CButton_DeleteSetting : public CButton {
 public:
  CButton_DeleteSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        const std::string& groupName, CFavoriteRegInfo& regInfo, CFavoriteUIInfo& favoriteInfo)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), regInfo_(regInfo), favoriteInfo_(favoriteInfo) {}
  ~CButton_DeleteSetting() override;
  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo& msg) override;

  CFavoriteRegInfo& GetRegInfo() { return regInfo_; }
  CFavoriteUIInfo& GetFavoriteInfo() { return favoriteInfo_; }

 private:
  CFavoriteRegInfo& regInfo_;
  CFavoriteUIInfo& favoriteInfo_;
  std::unique_ptr<CCstHandler_DeleteSetting> handler_;
};

}  // namespace Kvpf
