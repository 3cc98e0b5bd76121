// Resource ids of the dialogs the window-manager tests open.
#pragma once
// Plain number macros that a resource script and C++ can share; the IDD_ values name dialogs and
// the IDC_ values the controls inside them, and no value here is used twice.
#define IDD_CONTROLS 100
#define IDD_BADCLASS 101
#define IDC_NAME 1001
#define IDC_AUTOCHECK 1002
#define IDC_CHECK 1003
#define IDC_TRISTATE 1004
#define IDC_RADIO1 1005
#define IDC_RADIO2 1006
#define IDC_RADIO3 1007
#define IDC_LIST 1008
#define IDC_DROPLIST 1009
#define IDC_DROPDOWN 1010
#define IDC_SCROLL 1011
#define IDC_GROUP 1012
#define IDC_LABEL 1013
#define IDC_DISABLED 1014
#define IDC_APPLY 1015
#define IDC_NUMBER 1016
#define IDD_PAGE_GENERAL 110
#define IDD_PAGE_PAPER 111
#define IDD_COMMON 120
#define IDC_COPIES_EDIT 1201
#define IDC_COPIES_SPIN 1202
#define IDC_DENSITY 1203
#define IDC_FORMS 1204
#define IDS_TIP 130
