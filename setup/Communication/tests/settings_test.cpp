// The engine INI: the general settings, the device support data and its
// validation, the fax defaults and the OS version code.
#include <climits>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "pal/strings.h"
#include "sandbox.h"
#include "settings/EngineSettings.h"

namespace {

using testing::ElementsAre;

class EngineIniTest : public pal::test::SandboxTest {
 protected:
  // An engine INI of the given text at C:\Engine\setupengine.ini.
  std::u16string Ini(const std::string& text) {
    auto dir = root() / "drive_c" / "Engine";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "setupengine.ini", std::ios::binary) << text;
    return u"C:\\Engine\\setupengine.ini";
  }
  // The device support data of an INI that supports USB and NET with VERSION 4
  // and the sections given.
  BOOL Support(const std::string& extra, CDeviceSupportInfo& info) {
    CEngineSettings s(Ini(kBase + extra));
    CConnectionState state(u"");
    return LoadDeviceSupportInfo(&s, &info, &state);
  }
  const std::string kBase =
      "[USB Prn Search]\nDEVICEID_MDL_NUM=1\nDEVICEID_MDL_0=Lumeno 4200\n"
      "[Net Prn Search]\nSYSOBJECTID_NUM=1\nSYSOBJECTID_0=1.3.6.1.4.1.119.1\nMODEL_NAME_0=Orbel Lumeno 4200\n";
};

TEST_F(EngineIniTest, GeneralSettingsAndTheirMissingValues) {
  CEngineSettings s(Ini("[Setting]\nMODEL_NAME_NUM=2\nMODEL_NAME_0=Orbel Lumeno 4100\nPinDummy=  1234  \n"
                        "[General Setting]\nSEND_PJL_VERIFICATION=off\nNET_TYPE=Wired\n"
                        "[LANGUAGE]\nlan0=1041\nlan1=abc\nlan2=1033\n[USB Prn Search]\nLOCATION_INFO_NUM=1\n"));
  ASSERT_EQ(s.Load(), TRUE);
  EXPECT_THAT(s.modelNames, ElementsAre(u"Orbel Lumeno 4100", u""));
  EXPECT_EQ(s.searchTimeOut, -1000);
  EXPECT_EQ(s.webPack, 0);
  EXPECT_STREQ(s.pinDummy, "1234");
  EXPECT_EQ(s.pjlVerification, 0);
  EXPECT_EQ(s.netType, 0);
  EXPECT_THAT(s.installLanguages, ElementsAre(1041, 1033));
  EXPECT_THAT(s.usbLocations, ElementsAre(u"NULL"));

  CEngineSettings single(Ini("[Setting]\nModelName=X\nPinDummy=" + std::string(50, '7') + "\n[LANGUAGE]\n"));
  ASSERT_EQ(single.Load(), TRUE);
  EXPECT_THAT(single.modelNames, ElementsAre(u"X"));
  EXPECT_STREQ(single.pinDummy, "");
  EXPECT_TRUE(single.installLanguages.empty());
  EXPECT_EQ(single.netType, 2);

  CEngineSettings empty_entry(Ini("[USB Prn Search]\nLOCATION_INFO_NUM=1\nLOCATION_INFO_0=\n"));
  EXPECT_EQ(empty_entry.Load(), FALSE);
  CEngineSettings missing(u"C:\\Engine\\none.ini");
  EXPECT_EQ(missing.Load(), FALSE);
  EXPECT_EQ(missing.LoadLogging(), FALSE);
  EXPECT_EQ(missing.logEnabled, 0);
}

TEST_F(EngineIniTest, SoftwareSectionsFollowTheWindowsGeneration) {
  const std::string ini =
      "[Install Software Win7]\nCount=3\nSoftware_0=a.exe\nSoftware_title_0.1041=J0\nSoftware_title_0=E0\n"
      "Software_desc_0=D0\n[Install Software Vista_Server]\nCount=1\nSoftware_0=v.exe\nSoftware_title_0=V0\n"
      "[SCAN  Win7]\nCount=1\nScanSoftware_0=s.exe\n";
  struct Case {
    const char* version;
    const char* product;
    const char* language;
    std::vector<std::u16string> software;
    std::vector<std::u16string> titles;
  };
  const Case cases[] = {
      {"6.1.7601", "workstation", "1041", {u"a.exe", u"NULL", u"NULL"}, {u"J0"}},
      {"10.0.19045", "workstation", "1033", {u"a.exe", u"NULL", u"NULL"}, {u"E0"}},
      {"6.0.6002", "server", "1033", {u"v.exe"}, {u"V0"}},
      {"5.1.2600", "workstation", "1033", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    pal::test::Sandbox box;
    box.Set("windows.version", c.version);
    box.Set("windows.producttype", c.product);
    box.Set("systemlanguage", c.language);
    auto dir = box.root() / "drive_c";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "e.ini", std::ios::binary) << ini;
    CEngineSettings s(u"C:\\e.ini");
    ASSERT_EQ(s.Load(), TRUE);
    EXPECT_EQ(s.softwareList.software, c.software);
    std::vector<std::u16string> titles;
    for (const auto& t : s.softwareTitles) titles.push_back(engine::FieldText(t.title));
    EXPECT_EQ(titles, c.titles);
  }
}

TEST_F(EngineIniTest, OsVersionCodes) {
  struct Case {
    const char* version;
    const char* product;
    UINT code;
  };
  const Case cases[] = {
      {"5.0.2195", "workstation", 13}, {"5.0.2195", "server", 14}, {"5.1.2600", "workstation", 16},
      {"5.2.3790", "server", 17},      {"6.0.6002", "workstation", 18}, {"6.0.6002", "server", 19},
      {"6.1.7601", "workstation", 20}, {"6.1.7601", "server", 21},  {"6.2.9200", "workstation", 255},
      {"10.0.19045", "workstation", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.product);
    pal::test::Sandbox box;
    box.Set("windows.version", c.version);
    box.Set("windows.producttype", c.product);
    EXPECT_EQ(GetOSVersionType(), c.code);
  }
}

TEST_F(EngineIniTest, ConnectionTypesAndFeaturesAreValidated) {
  struct Case {
    std::string general;
    BOOL ok;
    DWORD types;
    DWORD features;
  };
  const Case cases[] = {
      {"SUPPORT_CONNECTIONTYPE=USB,,NET\nSUPPORT_FEATURE=wireless,Unknown\n", FALSE, 3, 2},  // Wireless needs its keys
      {"SUPPORT_CONNECTIONTYPE=USB,,NET\n", TRUE, 3, 0},
      {"SUPPORT_CONNECTIONTYPE=usb\nSUPPORT_FEATURE=Unknown\n", TRUE, 1, 0},
      {"SUPPORT_CONNECTIONTYPE=USB,LPT\n", FALSE, 1, 0},
      {"SUPPORT_CONNECTIONTYPE=USB, NET\n", FALSE, 1, 0},
      {"", FALSE, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.general);
    CDeviceSupportInfo info;
    EXPECT_EQ(Support("[General Setting]\nVERSION=4\n" + c.general, info), c.ok);
    EXPECT_EQ(info.connectionTypes, c.types);
    EXPECT_EQ(info.features, c.features);
  }
}

TEST_F(EngineIniTest, WirelessSwitchesAndTimeOuts) {
  const std::string general = "[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=NET\nSUPPORT_FEATURE=Wireless\n";
  const std::string switches = "[Wireless Setting]\nCHECK_WLAN_ICON=ON\nAP_USB_DISCOVERY=OFF\nCHECK_WLSTICK=on\n";
  struct Case {
    std::string keys;
    BOOL ok;
    INT send;
  };
  const Case cases[] = {
      {"CHECK_WPS_PBC=ON\nCHECK_WIRELESS_SETTING=OFF\nCHECK_WIRELSEE_TIMEOUT_SEND=0\n", TRUE, 20000},
      {"CHECK_WPS_PBC=Yes\nCHECK_WIRELESS_SETTING=OFF\n", FALSE, 20000},
      {"CHECK_WIRELESS_SETTING=OFF\n", FALSE, 20000},
      {"CHECK_WPS_PBC=ON\nCHECK_WIRELESS_SETTING=ON\nCHECK_WIRELSEE_TIMEOUT_SEND=0\n", FALSE, 20000},
      {"CHECK_WPS_PBC=ON\nCHECK_WIRELESS_SETTING=ON\nCHECK_WIRELSEE_TIMEOUT_SEND=7\nWAITTIME_FOR_GET_PREWLSTATUS=1\n"
       "CHECK_WIRELSEE_TIMEOUT_TOTAL=60\nCHECK_WIRELSEE_TIMEOUT_INITIAL=1\nCHECK_WIRELSEE_TIMEOUT_SCANNING=2\n"
       "CHECK_WIRELSEE_TIMEOUT_CONNECTING=3\n",
       TRUE, 7000},
      {"CHECK_WPS_PBC=ON\nCHECK_WIRELESS_SETTING=ON\nCHECK_WIRELSEE_TIMEOUT_SEND=7\n", FALSE, 7000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    CDeviceSupportInfo info;
    CEngineSettings s(Ini(general + switches + c.keys + kBase));
    CConnectionState state(u"");
    EXPECT_EQ(LoadDeviceSupportInfo(&s, &info, &state), c.ok);
    EXPECT_EQ(info.sendTimeOut, c.send);
  }
}

TEST_F(EngineIniTest, ConnectTestModes) {
  struct Case {
    std::string keys;
    BOOL ok;
    DWORD modes;
    INT interval;
  };
  const Case cases[] = {
      {"SUPPORT_CONNECT_TEST=NONE\n", TRUE, 0, 5000},
      {"SUPPORT_CONNECT_TEST=MUSBWL,LUSBWL\nCONNECTTEST_INTERVAL=3\n", TRUE, 3, 3000},
      {"SUPPORT_CONNECT_TEST=MUSBWL\n", FALSE, 1, 5000},
      {"SUPPORT_CONNECT_TEST=MUSBWL,LUSBLANIP\nCONNECTTEST_INTERVAL=3\n", FALSE, 0, 5000},
      {"", FALSE, 0, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    CDeviceSupportInfo info;
    EXPECT_EQ(Support("[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=NET\nSUPPORT_FEATURE=IP\n[Check IP Setting]\n" + c.keys,
                      info),
              c.ok);
    EXPECT_EQ(info.connectTestModes, c.modes);
    EXPECT_EQ(info.connectTestInterval, c.interval);
  }
}

TEST_F(EngineIniTest, PanelAndFaxListsKeepOnlyKnownValues) {
  CDeviceSupportInfo info;
  ASSERT_EQ(Support("[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=USB\nSUPPORT_FEATURE=FAX,Panel\n"
                    "[Panel Language Setting]\nSUPPORT_PANEL_LANG_NUM=3\nPANEL_LANG_0=1041\nPANEL_LANG_1=1048\n"
                    "PANEL_LANG_2=1033\n[Fax Setting]\nFAX_COUNTRY_NUM=3\nCOUNTRY_0=94\nCOUNTRY_1=5\nCOUNTRY_2=122\n"
                    "FAX_LINE_TYPE=1, 2,7\nFAX_TONE_PULSE=3,1\nFAX_RECIEVE_MODE=5\nFAX_DRPD_PATTERN=8,2\n"
                    "FAX_COUNTRY_DEFAULT=244\n",
                    info),
            TRUE);
  EXPECT_THAT(info.panelLanguages, ElementsAre(1041, 1033));
  EXPECT_THAT(info.faxCountries, ElementsAre(94, 122));
  EXPECT_THAT(info.faxLineTypes, ElementsAre(1, 2));
  EXPECT_THAT(info.faxTonePulse, ElementsAre(3, 1));
  EXPECT_THAT(info.faxDrpdPatterns, ElementsAre(2));

  CEngineSettings s(u"C:\\Engine\\setupengine.ini");
  FaxSettingsRecord fax;
  ASSERT_EQ(BuildFaxDefaults(&s, &info, &fax), TRUE);
  EXPECT_EQ(fax.faxFunction, 1);
  EXPECT_EQ(fax.country, 94);  // 244 is not among the loaded countries
  EXPECT_EQ(fax.lineType, 1);
  EXPECT_EQ(fax.dialType, 3);
  EXPECT_EQ(fax.receiveMode, 5);
  EXPECT_EQ(fax.drpdPattern, 2);
  EXPECT_EQ(BuildFaxDefaults(&s, nullptr, &fax), FALSE);

  CDeviceSupportInfo none;
  FaxSettingsRecord defaults;
  ASSERT_EQ(BuildFaxDefaults(&s, &none, &defaults), TRUE);
  EXPECT_EQ(defaults.country, -1);
  EXPECT_EQ(defaults.receiveMode, 2);
  EXPECT_EQ(defaults.drpdPattern, 4);
}

// The one INI read raises its two errors; the text reader grows its buffer past
// any length, and the number reader takes its default for either error.
TEST_F(EngineIniTest, IniReadsRaiseTheirErrorsAndLongValuesGrowTheBuffer) {
  const std::string long_value(5000, 'x');
  const std::u16string ini = Ini("[Setting]\nShort=12\nLong=" + long_value + "\nDefault=7\nHuge=99999999999\nLowest=  -2147483648x\n");
  auto raised = [&](DWORD size, const char16_t* key, const char16_t* fallback) {
    std::u16string buffer(size, u'\0');
    try {
      engine_ini::ReadIniValue(size, u"Setting", key, fallback, ini, buffer.data());
    } catch (const engine_ini::IniError& e) {
      return e.code;
    }
    return S_OK;
  };
  EXPECT_EQ(raised(256, u"Short", u""), S_OK);
  EXPECT_EQ(raised(3, u"Short", u""), engine_ini::kIniBufferTooSmall);
  EXPECT_EQ(raised(256, u"Absent", u"NULL"), engine_ini::kIniValueMissing);
  EXPECT_EQ(raised(256, u"Default", u"7"), engine_ini::kIniValueMissing);

  EXPECT_EQ(engine_ini::ReadIniString(ini, u"Setting", u"Long", u""), pal::ToUtf16(long_value));
  EXPECT_EQ(engine_ini::ReadIniString(ini, u"Setting", u"Absent", u"NULL"), u"NULL");
  EXPECT_EQ(engine_ini::ReadIniInt(ini, u"Setting", u"Short", -1000), 12);
  EXPECT_EQ(engine_ini::ReadIniInt(ini, u"Setting", u"Long", -1000), -1000);
  EXPECT_EQ(engine_ini::ReadIniInt(ini, u"Setting", u"Huge", -1000), -1000);
  EXPECT_EQ(engine_ini::ReadIniInt(ini, u"Setting", u"Lowest", -1000), INT_MIN);
  EXPECT_EQ(engine_ini::ReadIniInt(ini, u"Setting", u"Absent", 3), 3);
}

// The fax defaults: a default key is taken as the file gives it, the country
// only when it is one of the loaded countries; a missing default falls back to
// its own list's first entry.
TEST_F(EngineIniTest, FaxDefaultsReadTheirKeysOrTheirListsFirstEntry) {
  CDeviceSupportInfo info;
  ASSERT_EQ(Support("[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=USB\nSUPPORT_FEATURE=FAX\n"
                    "[Fax Setting]\nFAX_COUNTRY_NUM=2\nCOUNTRY_0=94\nCOUNTRY_1=122\nFAX_LINE_TYPE=2\n"
                    "FAX_TONE_PULSE=3,1\nFAX_RECIEVE_MODE=5\nFAX_DRPD_PATTERN=2\nFAX_COUNTRY_DEFAULT=122\n"
                    "FAX_LINETYPE_DEFAULT=9\n",
                    info),
            TRUE);
  CEngineSettings s(u"C:\\Engine\\setupengine.ini");
  FaxSettingsRecord fax;
  ASSERT_EQ(BuildFaxDefaults(&s, &info, &fax), TRUE);
  EXPECT_EQ(fax.country, 122);
  EXPECT_EQ(fax.lineType, 9);  // taken as it stands
  EXPECT_EQ(fax.dialType, 3);
  EXPECT_EQ(fax.receiveMode, 5);
  EXPECT_EQ(fax.drpdPattern, 2);

  INT country = 0, number = 0;
  EXPECT_EQ(engine_ini::ReadSettingIntInList(s, u"Fax Setting", u"FAX_LINETYPE_DEFAULT", country, info), FALSE);
  EXPECT_EQ(country, 0);
  EXPECT_EQ(engine_ini::ReadSettingNumber(s, u"Fax Setting", u"FAX_TONEPULSE_DEFAULT", number), FALSE);
  EXPECT_EQ(engine_ini::ReadSettingNumber(s, u"Fax Setting", u"FAX_LINETYPE_DEFAULT", number), TRUE);
  EXPECT_EQ(number, 9);
}

TEST_F(EngineIniTest, NetworkListsNeedEveryEntry) {
  CConnectionState state(u"");
  CEngineSettings missing(Ini("[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=NET\n[Net Prn Search]\n"
                              "SYSOBJECTID_NUM=2\nSYSOBJECTID_0=1.3.6.1.4.1.119.1\nSYSOBJECTID_1=1.3.6.1.4.1.119.2\n"
                              "MODEL_NAME_0=Orbel Lumeno 4200\n"));
  CDeviceSupportInfo info;
  EXPECT_EQ(LoadDeviceSupportInfo(&missing, &info, &state), FALSE);  // MODEL_NAME_1 is missing
  CDeviceSupportInfo ok;
  ASSERT_EQ(Support("[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=NET\n", ok), TRUE);
  EXPECT_THAT(ok.sysObjectIds, ElementsAre(u"1.3.6.1.4.1.119.1"));
  EXPECT_THAT(ok.netModelNames, ElementsAre(u"Orbel Lumeno 4200"));
  EXPECT_EQ(LoadDeviceSupportInfo(nullptr, &ok, nullptr), FALSE);
}

// A count far beyond the entries its section holds is cut to the section's
// keys: the engine reads what is there and does not ask for two billion keys.
TEST_F(EngineIniTest, CountsBeyondTheirSectionsKeysAreCutToThem) {
  const std::string huge = "2147483647";
  CEngineSettings s(Ini("[Setting]\nMODEL_NAME_NUM=" + huge + "\nMODEL_NAME_0=Orbel Lumeno 4100\nDEFAULT_NAME_NUM=" +
                        huge + "\nDEFAULT_NAME_0=Lumeno\n[USB Prn Search]\nLOCATION_INFO_NUM=" + huge +
                        "\nLOCATION_INFO_0=USB001\n"));
  ASSERT_EQ(s.Load(), TRUE);
  EXPECT_THAT(s.modelNames, ElementsAre(u"Orbel Lumeno 4100", u"", u"", u""));
  EXPECT_EQ(s.defaultNames.size(), 4u);
  EXPECT_THAT(s.usbLocations, ElementsAre(u"USB001", u"NULL"));

  CEngineSettings usb(Ini("[USB Prn Search]\nUSB_ID_NUM=" + huge + "\nUSB_ID_0=2F4C\n"));
  EXPECT_EQ(usb.Load(), TRUE);
  EXPECT_THAT(usb.usbIds, ElementsAre(u"2F4C", u"NULL"));

  sandbox_.Set("windows.version", "6.1.7601");
  sandbox_.Set("windows.producttype", "workstation");
  CEngineSettings software(Ini("[Install Software Win7]\nCount=" + huge + "\nSoftware_0=a.exe\nSoftware_title_0=A\n"
                               "[SCAN  Win7]\nCount=" + huge + "\nScanSoftware_0=s.exe\n"));
  software.Load();
  EXPECT_EQ(software.softwareList.count, 3);
  EXPECT_EQ(software.softwareList.software.size(), 3u);
  EXPECT_EQ(software.scanSoftwareList.count, 2);

  CDeviceSupportInfo info;
  EXPECT_EQ(Support("[General Setting]\nVERSION=4\nSUPPORT_CONNECTIONTYPE=USB\nSUPPORT_FEATURE=FAX,Panel\n"
                    "[Panel Language Setting]\nSUPPORT_PANEL_LANG_NUM=" + huge + "\nPANEL_LANG_0=1041\n"
                    "[Fax Setting]\nFAX_COUNTRY_NUM=" + huge + "\nCOUNTRY_0=94\n",
                    info),
            FALSE);
  EXPECT_EQ(engine_ini::BoundedCount(u"C:\\Engine\\setupengine.ini", u"Fax Setting", u"FAX_COUNTRY_NUM", 2147483647), 2);
  EXPECT_EQ(engine_ini::BoundedCount(u"C:\\Engine\\setupengine.ini", u"Fax Setting", u"FAX_COUNTRY_NUM", 1), 1);
  EXPECT_EQ(engine_ini::BoundedCount(u"C:\\Engine\\setupengine.ini", u"None", u"X", 5), 0);
}

TEST_F(EngineIniTest, LanguageNormalisation) {
  struct Case {
    LANGID in, out;
  };
  for (const Case& c : {Case{0x0804, 2052}, Case{0x1004, 2052}, Case{0x0404, 1028}, Case{0x0C04, 1028},
                        Case{0x1404, 1028}, Case{0x7C04, 0x7C04}, Case{0x0809, 1033}, Case{0x080A, 3082},
                        Case{0x0816, 0x0816}, Case{0x0411, 1041}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeLangId(c.in), c.out);
  }
}

}  // namespace
