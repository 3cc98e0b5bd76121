// Resource ids of the Advanced Configuration tab and of the mailbox, e-mail
// and web page entries of the Orbel Lumeno 4200's resource library.
#pragma once

// Tab title (one %s: the printer's name), tree and header names.
#define IDS_TAB_ADVANCED_CONFIGURATION 6400
#define IDS_TREE_ADVANCED_CONFIGURATION 6401
#define IDS_TREE_POSTSCRIPT 6402
#define IDS_TREE_FONTS 6403
#define IDS_TREE_FONT_TABLE 6404
#define IDS_TREE_AFTER_PRINTING 6405
#define IDS_TREE_COMPATIBILITY 6406
#define IDS_DLG_EMAIL_CONFIRMATION 6407
#define IDS_DLG_ENTER_URL 6408

// The save-to-mailbox dialog's password.
#define IDC_D005_PASSWORD_TITLE 6410
#define IDC_D005_PASSWORD 6411

// The e-mail job confirmation dialog (DLG_D027_EMailJobConfirmation). The
// address's label takes the focus while the dialog closes.
#define IDD_DLG_EMAIL_CONFIRMATION 6420
#define IDC_D027_ADDRESS 6421
#define IDC_D027_ADDRESS_TITLE 3604

// The web page dialog (DLG_D075_EnterURL).
#define IDD_DLG_ENTER_URL 6430
#define IDC_D075_URL_TITLE 6431
#define IDC_D075_URL 6432

// Unit texts of the device settings tree (the copies unit, 8235, is the
// Advanced tab's).
#define IDS_UNIT_KILOBYTES 35230
#define IDS_UNIT_SECONDS 35231
#define IDS_UNIT_PIXELS 35232
