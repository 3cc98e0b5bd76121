// The favorites' save dialog (DLG_D058_SaveSetting), the messages of the
// favorite import and export and the favorites' folder. Part of the
// model's resource library.
#pragma once

#define IDS_FAVORITE_READ_FAILED_CAPTION 9400
#define IDS_FAVORITE_READ_FAILED_TEXT 9401
#define IDS_FAVORITE_WRITE_FAILED_CAPTION 9402
#define IDS_FAVORITE_WRITE_FAILED_TEXT 9403
#define IDS_FAVORITES_FOLDER 26106
// Names of the favorites' settings and buttons, and the texts of the
// export and import file dialogs.
#define IDS_FAVORITE_NAME_SELECT 9420
#define IDS_FAVORITE_COMMENT_SAVE 9421
#define IDS_FAVORITE_FILE_READ 9422
#define IDS_FAVORITE_FILE_SAVE 9423
#define IDS_FAVORITE_FILE_TYPE 9424
#define IDS_FAVORITE_FILE_FILTER 9425
#define IDS_FAVORITE_FILE_READ_TITLE 9426
#define IDS_FAVORITE_FILE_SAVE_TITLE 9427
#define IDS_FAVORITE_NAME_EDIT 9428

#define IDD_DLG_FAVORITE_SAVE 9410
#define IDC_FAVORITE_SAVE_NAME_TITLE 9411
#define IDC_FAVORITE_SAVE_NAME 9412
#define IDC_FAVORITE_SAVE_COMMENT_TITLE 9413
#define IDC_FAVORITE_SAVE_COMMENT 9414

// Icons of the favorites' list: the predefined favorites' ("*Bitmap:" of
// their "FavoriteDefaultList" options) and the one of every user favorite.
#define IDI_FAVORITE_STANDARD 9430
#define IDI_FAVORITE_PREVIOUS 9431
#define IDI_FAVORITE_TWO_SIDED 9432
#define IDI_FAVORITE_USER 20642
