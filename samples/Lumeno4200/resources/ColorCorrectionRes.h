// Resource ids of the colour correction dialog (DLG_D022_ColorCorrection):
// the RGB and CMYK colour corrections of the expert graphics mode.
#pragma once

#define IDD_DLG_COLOR_CORRECTION 6800
#define IDC_CC_RGB_TITLE 6801
#define IDC_CC_RGB 6802
#define IDC_CC_CMYK_TITLE 6803
#define IDC_CC_CMYK 6804
#define IDS_DLG_COLOR_CORRECTION 6820
