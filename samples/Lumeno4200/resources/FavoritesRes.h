// The favorites' save dialog (DLG_D058_SaveSetting), the messages of the
// favorite import and export and the favorites' folder. Part of the
// model's resource library.
#pragma once

#define IDS_FAVORITE_READ_FAILED_CAPTION 9400
#define IDS_FAVORITE_READ_FAILED_TEXT 9401
#define IDS_FAVORITE_WRITE_FAILED_CAPTION 9402
#define IDS_FAVORITE_WRITE_FAILED_TEXT 9403
#define IDS_FAVORITES_FOLDER 26106

#define IDD_DLG_FAVORITE_SAVE 9410
#define IDC_FAVORITE_SAVE_NAME_TITLE 9411
#define IDC_FAVORITE_SAVE_NAME 9412
#define IDC_FAVORITE_SAVE_COMMENT_TITLE 9413
#define IDC_FAVORITE_SAVE_COMMENT 9414
