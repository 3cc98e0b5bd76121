// Resource ids of the Paper/Output tab's status controls: the output colour
// and output method with the colour's picture, the live-link picture of the
// bidirectional-communication program and the maker's logo.
#pragma once

#define IDC_FINISHING_OUTPUTCOLOR_TITLE 6850
#define IDC_FINISHING_OUTPUTCOLOR 6851
#define IDC_FINISHING_OUTPUTCOLOR_PICTURE 6852
#define IDC_FINISHING_OUTPUTMETHOD_TITLE 6853
#define IDC_FINISHING_OUTPUTMETHOD 6854
#define IDC_FINISHING_BIDILINK 6855
#define IDC_FINISHING_LOGO 6856

// The pictures: the logo, the output colours and the live link.
#define IDB_MAKER_LOGO 6840
#define IDB_OUTPUT_AUTO 6841
#define IDB_OUTPUT_COLOUR 6842
#define IDB_OUTPUT_GREY 6843
#define IDB_BIDI_LINK 6844
