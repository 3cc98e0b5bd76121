// The edit-settings dialog's import and export buttons: export writes the
// selected favorite into a file chosen in a save dialog; import reads a file
// chosen in an open dialog, refuses a file of another printer model or
// customization, checks the favorite's values against this driver's
// constraints and customization and appends it to the dialog's cache as a
// user favorite (it reaches the store when the dialog closes with OK).
#pragma once

#include <string>

#include "FavoriteDataCache.h"
#include "FavoritesControls.h"

namespace Kvpf {

class CCommOpenFileDlg;
class CCommSaveFileDlg;

// The folder both file dialogs start in: the common documents folder, the
// package's folder and the favorites' own below it.
std::u16string FavoriteFileFolder(IDataMgr& dataMgr);
// The filter pair of both file dialogs.
void AddFavoriteFileFilter(IDataMgr& dataMgr, std::u16string& name, std::u16string& pattern);

class CButton_OpenFavoriteFileSave : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  virtual void Export();
  // The proposed file name: without blanks around it and without the
  // characters no file name holds; a name of blanks only stays as it is.
  static void MakeFileName(std::u16string& name, const std::u16string& forbidden);
  // Shows the dialog; false on cancel.
  virtual bool ShowFileDialog(CCommSaveFileDlg& dialog, std::u16string& folder, std::u16string& fileName);
};

class CButton_FavoriteFileRead : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  // False when the favorite imported has a name the list already holds (the
  // name box then has the focus), true otherwise.
  virtual bool Import();
  // Resolves the favorite's conflicts with this driver's constraints in its
  // own values, leaving the printer's settings as they were; false when
  // the driver's customization forbids one of its values.
  virtual bool CheckImportedFavorite(FavoriteEntry& entry);
  virtual bool ShowFileDialog(CCommOpenFileDlg& dialog, std::u16string& folder, std::u16string& fileName);
};

}  // namespace Kvpf
