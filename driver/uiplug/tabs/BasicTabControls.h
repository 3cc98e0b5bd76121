// The feature-specific controls of the basic tab: the paper-size combo
// boxes with the zoom texts, the application zoom, job type and copies,
// the favourite selector with its load, save and defaults buttons, the
// booklet and poster choices with their icons, the dual colour hue and
// the image order. Made by the control creator by layout name.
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
#include "tabs/ButtonJobType.h"
#include "tabs/ButtonOpenLoadSetting.h"
#include "tabs/ComboBoxBooklet.h"
#include "tabs/ComboBoxPaperSize.h"
#include "tabs/FavoriteSelector.h"
#include "tabs/PosterControls.h"
#include "tabs/ZoomControls.h"
#include "tabs/SamplePrintControls.h"
#include "tabs/StaticTextZoomInfo.h"
#include "tabs/GraphicsControls.h"
