// Resource ids of the resource table the platform tests read back.
#pragma once
#define IDS_GREETING 101
#define IDS_QUOTED 102
#define IDS_ENGLISH_ONLY 117
#define IDS_LONG 4000
#define IDD_OPTIONS 200
#define IDC_NAME 1001
#define IDC_COPIES 1002
#define IDM_MAIN 300
#define IDM_OPEN 301
#define IDM_EXIT 302
#define IDB_LOGO 400
#define IDI_APP 500
#define IDC_POINTER 501
#define IDR_DATA 600
#ifdef NOT_DEFINED_ANYWHERE
#define IDS_GREETING 999
#endif
