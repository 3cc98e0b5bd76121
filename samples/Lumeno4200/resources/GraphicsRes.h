// Resource ids of the graphics and image settings: the density dialog
// (DLG_D023_Density), the graphics tab (TAB_T005_Graphics) and their pictures.
#pragma once

#define IDD_DLG_DENSITY 8600
#define IDC_DENSITY_TARGET_TITLE 8601
#define IDC_DENSITY_TARGET 8602
#define IDC_DENSITY_LOW_TITLE 8603
#define IDC_DENSITY_LOW 8604
#define IDC_DENSITY_LOW_SPIN 8605
#define IDC_DENSITY_MIDDLE_TITLE 8606
#define IDC_DENSITY_MIDDLE 8607
#define IDC_DENSITY_MIDDLE_SPIN 8608
#define IDC_DENSITY_HIGH_TITLE 8609
#define IDC_DENSITY_HIGH 8610
#define IDC_DENSITY_HIGH_SPIN 8611
#define IDC_DENSITY_INDICATOR 8612
// The indicator's cells, row by row (low, middle, high), steps -3 to +3.
#define IDC_DENSITY_CELL_FIRST 8613
#define IDS_DLG_DENSITY 8640

// The graphics tab.
#define IDD_TAB_GRAPHICS 8650
#define IDC_GRAPHICS_SHIFT_SUMMARY 8651
#define IDC_GRAPHICS_ZOOM_TITLE 8652
#define IDC_GRAPHICS_ZOOM 8653
#define IDC_GRAPHICS_ZOOM_SLIDER 8654
#define IDC_GRAPHICS_TONERSAVE 8655
#define IDC_GRAPHICS_TONERSAVE_TITLE 8656
#define IDC_GRAPHICS_DEFAULTS 8657
#define IDC_GRAPHICS_BRIGHTNESS 8658
#define IDC_GRAPHICS_PRINT_AT_TITLE 8659
#define IDC_GRAPHICS_PRINT_AT 8660
// The zoom slider's scale.
#define IDC_GRAPHICS_ZOOM_SCALE_FIRST 10533

// The pictures: the brightness gradient.
#define IDB_GRAPHICS_BRIGHTNESS 8700
