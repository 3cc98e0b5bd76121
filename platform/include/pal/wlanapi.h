// The wireless LAN client functions of Wlanapi.dll (looked up by name in the
// system folder) over a wireless state that a test or an administrator writes
// to <root>/wlan.ini:
//   [Hosted Network]     State = idle | active | unavailable (default idle),
//                        Query = fail (WlanHostedNetworkQueryStatus fails)
//   [Interface <name>]   Guid = {...}, Description = <text>,
//                        State = connected | disconnected (default),
//                        Networks = <profile>|<profile>... (visible networks
//                        with a stored profile), Connected = <profile>
//   [Profile <name>]     Ssid, Authentication, Encryption, Key,
//                        GroupPolicy = 1 (a profile set by group policy)
//   [Client]             Open = fail (WlanOpenHandle fails),
//                        Enum = fail (WlanEnumInterfaces fails)
// The lists handed out are freed with WlanFreeMemory.
#pragma once

#include "pal/com.h"

constexpr DWORD WLAN_MAX_NAME_LENGTH = 256;
constexpr DWORD DOT11_SSID_MAX_LENGTH = 32;
constexpr DWORD WLAN_AVAILABLE_NETWORK_CONNECTED = 0x1;
constexpr DWORD WLAN_AVAILABLE_NETWORK_HAS_PROFILE = 0x2;
constexpr DWORD WLAN_AVAILABLE_NETWORK_INCLUDE_ALL_MANUAL_HIDDEN_PROFILES = 0x2;
constexpr DWORD WLAN_PROFILE_GROUP_POLICY = 0x1;
constexpr DWORD WLAN_PROFILE_GET_PLAINTEXT_KEY = 0x4;

enum WLAN_INTERFACE_STATE {
  wlan_interface_state_not_ready = 0,
  wlan_interface_state_connected = 1,
  wlan_interface_state_ad_hoc_network_formed = 2,
  wlan_interface_state_disconnecting = 3,
  wlan_interface_state_disconnected = 4,
  wlan_interface_state_associating = 5,
  wlan_interface_state_discovering = 6,
  wlan_interface_state_authenticating = 7,
};

struct WLAN_INTERFACE_INFO {
  GUID InterfaceGuid;
  WCHAR strInterfaceDescription[WLAN_MAX_NAME_LENGTH];
  WLAN_INTERFACE_STATE isState;
};
struct WLAN_INTERFACE_INFO_LIST {
  DWORD dwNumberOfItems;
  DWORD dwIndex;
  WLAN_INTERFACE_INFO InterfaceInfo[1];
};
static_assert(sizeof(WLAN_INTERFACE_INFO) == 532);

struct DOT11_SSID {
  ULONG uSSIDLength;
  UCHAR ucSSID[DOT11_SSID_MAX_LENGTH];
};
struct WLAN_AVAILABLE_NETWORK {
  WCHAR strProfileName[WLAN_MAX_NAME_LENGTH];
  DOT11_SSID dot11Ssid;
  INT dot11BssType;
  ULONG uNumberOfBssids;
  BOOL bNetworkConnectable;
  DWORD wlanNotConnectableReason;
  ULONG uNumberOfPhyTypes;
  INT dot11PhyTypes[8];
  BOOL bMorePhyTypes;
  ULONG wlanSignalQuality;
  BOOL bSecurityEnabled;
  INT dot11DefaultAuthAlgorithm;
  INT dot11DefaultCipherAlgorithm;
  DWORD dwFlags;
  DWORD dwReserved;
};
static_assert(sizeof(WLAN_AVAILABLE_NETWORK) == 628);
struct WLAN_AVAILABLE_NETWORK_LIST {
  DWORD dwNumberOfItems;
  DWORD dwIndex;
  WLAN_AVAILABLE_NETWORK Network[1];
};

enum WLAN_HOSTED_NETWORK_STATE {
  wlan_hosted_network_unavailable = 0,
  wlan_hosted_network_idle = 1,
  wlan_hosted_network_active = 2,
};
struct WLAN_HOSTED_NETWORK_STATUS {
  WLAN_HOSTED_NETWORK_STATE HostedNetworkState;
  GUID IPDeviceID;
  UCHAR wlanHostedNetworkBSSID[6];
  INT dot11PhyType;
  ULONG ulChannelFrequency;
  DWORD dwNumberOfPeers;
  // The peer records that follow on Windows are never filled here.
};


PAL_EXPORT DWORD WlanOpenHandle(DWORD dwClientVersion, void* pReserved, DWORD* pdwNegotiatedVersion,
                                HANDLE* phClientHandle);
PAL_EXPORT DWORD WlanCloseHandle(HANDLE hClientHandle, void* pReserved);
PAL_EXPORT void WlanFreeMemory(void* pMemory);
PAL_EXPORT DWORD WlanEnumInterfaces(HANDLE hClientHandle, void* pReserved, WLAN_INTERFACE_INFO_LIST** ppInterfaceList);
PAL_EXPORT DWORD WlanGetAvailableNetworkList(HANDLE hClientHandle, const GUID* pInterfaceGuid, DWORD dwFlags,
                                             void* pReserved, WLAN_AVAILABLE_NETWORK_LIST** ppAvailableNetworkList);
PAL_EXPORT DWORD WlanGetProfile(HANDLE hClientHandle, const GUID* pInterfaceGuid, LPCWSTR strProfileName,
                                void* pReserved, LPWSTR* pstrProfileXml, DWORD* pdwFlags, DWORD* pdwGrantedAccess);
PAL_EXPORT DWORD WlanSetProfile(HANDLE hClientHandle, const GUID* pInterfaceGuid, DWORD dwFlags, LPCWSTR strProfileXml,
                                LPCWSTR strAllUserProfileSecurity, BOOL bOverwrite, void* pReserved,
                                DWORD* pdwReasonCode);
PAL_EXPORT DWORD WlanHostedNetworkQueryStatus(HANDLE hClientHandle, WLAN_HOSTED_NETWORK_STATUS** ppWlanHostedNetworkStatus,
                                              void* pvReserved);
PAL_EXPORT DWORD WlanHostedNetworkInitSettings(HANDLE hClientHandle, DWORD* pFailReason, void* pvReserved);
