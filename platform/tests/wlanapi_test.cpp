// The wireless LAN client over the state in the root: interfaces, the
// networks in reach with their profiles and connection, stored profiles with
// or without the key in plain form, and the hosted network.
#include "pal/wlanapi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/services.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

const GUID kAdapter = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class WlanTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    State("[Interface Wi-Fi]\nGuid={11111111-2222-3333-4444-555555555555}\nDescription=Radio\nState=connected\n"
          "Networks=Cafe|Home\nConnected=Home\n"
          "[Interface Second]\nGuid={99999999-2222-3333-4444-555555555555}\n"
          "[Profile Home]\nSsid=Home & Co\nAuthentication=WPA2PSK\nEncryption=AES\nKey=s3cret<key>\n"
          "[Profile Office]\nSsid=Office\nKey=office-key\nGroupPolicy=1\n");
    DWORD version = 0;
    ASSERT_EQ(WlanOpenHandle(2, nullptr, &version, &client_), ERROR_SUCCESS);
    EXPECT_EQ(version, 2u);
  }
  void TearDown() override {
    if (client_) {
      EXPECT_EQ(WlanCloseHandle(client_, nullptr), ERROR_SUCCESS);
    }
  }
  void State(const std::string& text) { std::ofstream(root() / "wlan.ini") << text; }
  std::string Profile(const char16_t* name, DWORD* flags, DWORD* result) {
    LPWSTR xml = nullptr;
    *result = WlanGetProfile(client_, &kAdapter, name, nullptr, &xml, flags, nullptr);
    std::string text = xml ? pal::ToUtf8(xml) : "";
    WlanFreeMemory(xml);
    return text;
  }
  HANDLE client_ = nullptr;
};

TEST_F(WlanTest, InterfacesAndNetworksComeFromTheState) {
  WLAN_INTERFACE_INFO_LIST* interfaces = nullptr;
  ASSERT_EQ(WlanEnumInterfaces(client_, nullptr, &interfaces), ERROR_SUCCESS);
  ASSERT_EQ(interfaces->dwNumberOfItems, 2u);
  EXPECT_TRUE(interfaces->InterfaceInfo[0].InterfaceGuid == kAdapter);
  EXPECT_EQ(pal::ToUtf8(interfaces->InterfaceInfo[0].strInterfaceDescription), "Radio");
  EXPECT_EQ(interfaces->InterfaceInfo[0].isState, wlan_interface_state_connected);
  EXPECT_EQ(interfaces->InterfaceInfo[1].isState, wlan_interface_state_disconnected);
  WlanFreeMemory(interfaces);

  WLAN_AVAILABLE_NETWORK_LIST* networks = nullptr;
  ASSERT_EQ(WlanGetAvailableNetworkList(client_, &kAdapter, WLAN_AVAILABLE_NETWORK_INCLUDE_ALL_MANUAL_HIDDEN_PROFILES,
                                        nullptr, &networks),
            ERROR_SUCCESS);
  ASSERT_EQ(networks->dwNumberOfItems, 2u);
  EXPECT_EQ(pal::ToUtf8(networks->Network[0].strProfileName), "");  // no stored profile
  EXPECT_EQ(networks->Network[0].dwFlags, 0u);
  EXPECT_EQ(pal::ToUtf8(networks->Network[1].strProfileName), "Home");
  EXPECT_EQ(networks->Network[1].dwFlags, WLAN_AVAILABLE_NETWORK_HAS_PROFILE | WLAN_AVAILABLE_NETWORK_CONNECTED);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(networks->Network[1].dot11Ssid.ucSSID),
                        networks->Network[1].dot11Ssid.uSSIDLength),
            "Home & Co");
  WlanFreeMemory(networks);
  const GUID other = {1, 2, 3, {4}};
  EXPECT_EQ(WlanGetAvailableNetworkList(client_, &other, 0, nullptr, &networks), ERROR_NOT_FOUND);
}

TEST_F(WlanTest, ProfileKeyIsPlainOnlyWhenAskedFor) {
  struct Case {
    const char16_t* name;
    DWORD askFlags;
    DWORD result, flags;
    const char* holds;
    bool plainKey;
  } cases[] = {
      {u"Home", WLAN_PROFILE_GET_PLAINTEXT_KEY, ERROR_SUCCESS, 0, "<protected>false</protected>", true},
      {u"Home", 0, ERROR_SUCCESS, 0, "<protected>true</protected>", false},
      {u"Office", WLAN_PROFILE_GET_PLAINTEXT_KEY, ERROR_SUCCESS, WLAN_PROFILE_GROUP_POLICY, "<name>Office</name>", true},
      {u"Cafe", WLAN_PROFILE_GET_PLAINTEXT_KEY, ERROR_NOT_FOUND, WLAN_PROFILE_GET_PLAINTEXT_KEY, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    DWORD flags = c.askFlags, result = 0;
    std::string xml = Profile(c.name, &flags, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(flags, c.flags);
    EXPECT_NE(xml.find(c.holds), std::string::npos) << xml;
    bool plain = xml.find("s3cret&lt;key&gt;") != std::string::npos || xml.find("office-key") != std::string::npos;
    EXPECT_EQ(plain, c.plainKey) << xml;
  }
  DWORD flags = WLAN_PROFILE_GET_PLAINTEXT_KEY, result = 0;
  EXPECT_NE(Profile(u"Home", &flags, &result).find("<SSIDConfig><SSID><name>Home &amp; Co</name>"), std::string::npos);
}

TEST_F(WlanTest, HostedNetworkAndFailuresFollowTheState) {
  struct Case {
    const char* state;
    DWORD result;
    WLAN_HOSTED_NETWORK_STATE hosted;
  } cases[] = {
      {"", ERROR_SUCCESS, wlan_hosted_network_idle},
      {"[Hosted Network]\nState=unavailable\n", ERROR_SUCCESS, wlan_hosted_network_unavailable},
      {"[Hosted Network]\nState=active\n", ERROR_SUCCESS, wlan_hosted_network_active},
      {"[Hosted Network]\nQuery=fail\n", ERROR_INVALID_STATE, wlan_hosted_network_unavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    State(c.state);
    WLAN_HOSTED_NETWORK_STATUS* status = nullptr;
    EXPECT_EQ(WlanHostedNetworkQueryStatus(client_, &status, nullptr), c.result);
    EXPECT_EQ(status ? status->HostedNetworkState : wlan_hosted_network_unavailable, c.hosted);
    WlanFreeMemory(status);
  }
  DWORD reason = 9;
  EXPECT_EQ(WlanHostedNetworkInitSettings(client_, &reason, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(reason, 0u);
  State("[Client]\nOpen=fail\nEnum=fail\n");
  WLAN_INTERFACE_INFO_LIST* interfaces = nullptr;
  EXPECT_EQ(WlanEnumInterfaces(client_, nullptr, &interfaces), ERROR_NOT_ENOUGH_MEMORY);
  HANDLE second = nullptr;
  DWORD version = 0;
  EXPECT_EQ(WlanOpenHandle(2, nullptr, &version, &second), ERROR_SERVICE_NOT_ACTIVE);
  EXPECT_EQ(WlanOpenHandle(3, nullptr, &version, &second), ERROR_INVALID_PARAMETER);
}

TEST_F(WlanTest, ClosedHandleIsRefusedAndTheLibraryResolvesByName) {
  ASSERT_EQ(WlanCloseHandle(client_, nullptr), ERROR_SUCCESS);
  WLAN_INTERFACE_INFO_LIST* interfaces = nullptr;
  EXPECT_EQ(WlanEnumInterfaces(client_, nullptr, &interfaces), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WlanCloseHandle(client_, nullptr), ERROR_INVALID_PARAMETER);
  client_ = nullptr;
  HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\Wlanapi.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "WlanGetProfile")),
            reinterpret_cast<void*>(&WlanGetProfile));
  FreeLibrary(library);
}

}  // namespace
