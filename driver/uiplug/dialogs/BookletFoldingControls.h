// The feature-specific controls of the booklet, separators and folding
// dialogs, of the mixed paper sizes with their pictures, and of the about
// box, made by the control creator by layout name.
#pragma once

// The booklet, separators, folding and about box controls.
#include "AboutDialog.h"
#include "BookletCreation.h"
#include "SeparatorsFolding.h"
// Mixed paper sizes and their pictures.
#include "MixBitmap.h"
#include "MixBitmapQDV.h"
#include "MixedSizeSettings.h"
