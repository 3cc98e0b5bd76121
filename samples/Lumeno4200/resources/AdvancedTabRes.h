// Resource ids of the Advanced tab's part of the library: the unit of its
// copies item, the offset-stacking dialogs and the tab margin shift page.
#pragma once

#define IDS_ADVANCED_COPIES_UNIT 8235

// Offset every few pages (DLG_D043_SpecifyPage).
#define IDD_DLG_SPECIFY_PAGE 9800
#define IDC_D043_INTERVAL 9801
#define IDC_D043_INTERVAL_SPIN 9802
#define IDC_D043_INTERVAL_TITLE 9803

// Offset every few sets (DLG_D044_SpecifyCollate).
#define IDD_DLG_SPECIFY_COLLATE 9810
#define IDC_D044_INTERVAL 9811
#define IDC_D044_INTERVAL_SPIN 9812
#define IDC_D044_INTERVAL_TITLE 9813

// The tab margin shift page (DLG_D046_TabMarginShift).
#define IDD_DLG_TAB_MARGIN_SHIFT 9820
#define IDC_D046_TEMPLATE_TITLE 9821
#define IDC_D046_TEMPLATE 9822
#define IDC_D046_VALUE_TITLE 9823
#define IDC_D046_VALUE 9824
#define IDC_D046_VALUE_SPIN 9825
#define IDC_D046_VALUE_UNIT 9826
#define IDC_D046_UNITS_TITLE 9827
#define IDC_D046_UNITS_MM 9828
#define IDC_D046_UNITS_INCHES 9829
