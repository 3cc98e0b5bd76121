// The feature-specific controls of the basic tab: the paper-size combo
// boxes with the zoom texts, the application zoom, job type and copies,
// the favourite selector with its load, save and defaults buttons, the
// booklet and poster choices with their icons, and the image order. Made
// by the control creator by layout name; until the tab brings their own
// behaviour they work as their bases do.
#pragma once

#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "EditBox.h"
#include "IconCtrl.h"
#include "OwnedPart.h"
#include "RadioButtons.h"
#include "SpinEditBox.h"
#include "StaticText.h"
#include "UICmdFavorite.h"
#include "tabs/ButtonOpenLoadSetting.h"
#include "tabs/ComboBoxPaperSize.h"
#include "tabs/FavoriteSelector.h"
#include "tabs/PosterControls.h"
#include "tabs/ZoomControls.h"
#include "tabs/SamplePrintControls.h"
#include "tabs/StaticTextZoomInfo.h"
#include "tabs/GraphicsControls.h"

namespace Kvpf {

class CButton_JobType : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
};

class CButton_OpenSaveSetting_Heron : public CButton {
 public:
  using CButton::CButton;

 private:
  COwned<> part_;
};

class CClickIconCtrl_Booklet : public CClickIconCtrl {
 public:
  using CClickIconCtrl::CClickIconCtrl;

 private:
  COwned<> part_;
};

class CComboBox_Booklet : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;

 private:
  COwned<> part_;
};

class CIconicComboBox_DualColorHue : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
};

}  // namespace Kvpf
