// The feature-specific controls of the booklet, separators and folding
// dialogs, of the mixed paper sizes with their pictures, and of the about
// box. Made by the control creator by layout name; until the dialogs bring
// their own behaviour they work as their bases do, except that the about
// box's web-site button is never dimmed for lack of permission.
#pragma once

#include <map>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "EditBox.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "tabs/FinishingPreviewControls.h"
// The booklet, separators, folding and about box controls.
#include "AboutDialog.h"
#include "BookletCreation.h"
#include "SeparatorsFolding.h"

namespace Kvpf {

// The mixed-size picture: its look-up map is filled at the end of its
// construction.
class CBitmapCtrl_MixBitmap : public CBitmapCtrl {
 public:
  CBitmapCtrl_MixBitmap(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CBitmapCtrl(uiInfo, dataMgr, dialog, name) {
    InitBitmapIDMap();
  }

  void InitBitmapIDMap() {}
  const std::map<std::string, int>& GetBitmapIDMap() const { return bitmapIds_; }

 protected:
  std::map<std::string, int> bitmapIds_;
};

class CBitmapCtrl_MixBitmap_QDV : public CFinishingBitmap {
 public:
  using CFinishingBitmap::CFinishingBitmap;
};

class CBitmapCtrl_MixBitmap_Second : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CStaticText_MixPageInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

class CStaticText_MixPageSize : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

}  // namespace Kvpf
