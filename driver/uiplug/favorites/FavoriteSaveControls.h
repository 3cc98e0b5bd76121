// The favorite save dialog's controls: the name box, where the user types a
// new favorite's name or picks one of the user favorites to overwrite, and
// the comment box. The name box refuses names the device cannot take, names
// of predefined favorites and new names beyond the room for user favorites.
#pragma once

#include <string>
#include <vector>

#include "DspInfo.h"
#include "EditBox.h"
#include "EditComboBox.h"

namespace Kvpf {

// The name box's display information: the text is the value, the options
// are the user favorites in stored order.
class CDspInfo_SaveSettings_EditComboBox : public CDspInfo_SelectText {
 public:
  CDspInfo_SaveSettings_EditComboBox(IDataMgr& dataMgr, ICstHandler* handler) : CDspInfo_SelectText(dataMgr, handler) {}
  bool LoadOptions(std::vector<Option>& out) override;
};

class CEditComboBox_Favoriate_PCLQDV : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnCommand(CMsgInfo& msg) override;
  void ApplyState(int bits, bool valueChanged) override;
  void OnStateChanged() override;
  LRESULT OnEditUpdate(CMsgInfo& msg) override;
  LRESULT OnEditKillFocus(CMsgInfo& msg) override;
  bool Validate() override;
  int GetMaxLength() override;
  int GetMinLength() override;

  virtual LRESULT OnSelectionEnded(CMsgInfo& msg);
  // The name the box starts with: the current favorite's when it is a
  // user favorite, else empty.
  virtual std::u16string GetInitialName();
  const std::u16string& GetLastAccepted() const { return lastAccepted_; }

 private:
  void ShowInvalidName();
  void FocusBox();

  std::u16string lastAccepted_;
  bool showingMessage_ = false;
};

class CEditBox_CommentSave : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnUpdate(CMsgInfo& msg) override;
};

}  // namespace Kvpf
