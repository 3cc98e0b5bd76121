// The favorite save dialog (DLG_D058_SaveSetting): stores the current print
// settings as a user favorite under a new name or over one of the user
// favorites, with a comment. OK validates the controls; the favorite is
// written while the window is destroyed after OK, and becomes the favorite
// in use.
#pragma once

#include "DspTab.h"

namespace Kvpf {

class CDlgFavoriteSaveSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  LRESULT OnMessage(CMsgInfo& msg) override;
  LRESULT OnOK(CMsgInfo& msg) override;
  // Writes the favorite named by "FavoriteNameSelect" from the current
  // settings, with the comment of "FavoriteCommentSave".
  virtual void SaveFavorite();
  bool IsAccepted() const { return flag_; }

 protected:
  bool flag_ = false;
};

}  // namespace Kvpf
