// Every class the display-object factory makes by layout name: the named
// displays of the frame and the tabs', dialogs' and pages' own classes of
// the rooms above it.
#pragma once

#include "DspNamed.h"
#include "TabPaperOutput.h"
#include "TabLayoutWatermark.h"
#include "TabWatermarkForm.h"
#include "DlgEditWatermark.h"
// The special pages' dialogs.
#include "SPDialogs.h"
#include "JobDialogs.h"
// Perfect binding, trimming and the paper navigation.
#include "FinishingTrimDialogs.h"
// The custom form dialog and the colour profile page.
#include "CustomFormDialog.h"
// The favorite save dialog.
#include "DlgFavoriteSaveSetting.h"
// The separators, transparency separators and about dialogs.
#include "OutputDialogs.h"
// The mixed size settings dialog.
#include "MixedSizeSettings.h"
