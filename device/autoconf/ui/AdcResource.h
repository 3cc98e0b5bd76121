// Resource ids of the auto-configuration module's dialogs, wizard pages,
// message texts and icon (res/autoconf.rc), shared by the code and the
// resource script.
#pragma once

// The wizard's icon.
#define IDI_ADC_WIZARD 2001

// Wizard pages, the search details and the progress dialogs.
#define IDD_ADC_SELECT_METHOD 3002
#define IDD_ADC_BROADCAST 3003
#define IDD_ADC_INPUT_ADDRESS 3004
#define IDD_ADC_SEARCH_DETAILS 3101
#define IDD_ADC_SEARCHING 3102
#define IDD_ADC_RETRIEVING 3103

// Controls of the pages and dialogs.
#define IDC_ADC_TITLE 2103
#define IDC_ADC_SUBTITLE 2104
#define IDC_ADC_DESCRIPTION 2105
#define IDC_ADC_FOUND_LABEL 2106
#define IDC_ADC_EXAMPLES 2107
#define IDC_ADC_SEARCH_DETAILS 3201
#define IDC_ADC_BROADCAST 3202
#define IDC_ADC_SPECIFY_ADDRESS 3203
#define IDC_ADC_TCPIP 3204
#define IDC_ADC_NAME_OR_IP_RADIO 3204  // the same id on page 3004
#define IDC_ADC_IPX 3205
#define IDC_ADC_SPECIFY_BROADCAST 3206
#define IDC_ADC_BROADCAST_ADDRESS 3301
#define IDC_ADC_IPX_NETWORK 3305
#define IDC_ADC_IPX_NODE 3306
#define IDC_ADC_COMMUNITY_NOTE 3307
#define IDC_ADC_COMMUNITY_LABEL 3308
#define IDC_ADC_COMMUNITY 3309
#define IDC_ADC_NAME_OR_IP 3350
#define IDC_ADC_GET_NOW 3355
#define IDC_ADC_FOUND_LIST 3401

// Message texts.
#define IDS_ADC_WARNING 4001
#define IDS_ADC_ERROR 4002
#define IDS_ADC_INTERNAL_ERROR 4003
#define IDS_ADC_OUT_OF_MEMORY 4004
#define IDS_ADC_NO_NETWORK 4005
#define IDS_ADC_NO_NETWORK_FOR_STATUS 4006
#define IDS_ADC_SELECTED_UNUSABLE 4101
#define IDS_ADC_ADDRESS_UNUSABLE 4102
#define IDS_ADC_NOT_FOUND 4103
#define IDS_ADC_INCORRECT_ADDRESS 4104
#define IDS_ADC_SELECT_A_PRINTER 4105
#define IDS_ADC_INVALID_COMMUNITY 4106
