#include <functional>

#include <gtest/gtest.h>

#include "ini/SetupIni.h"
#include "pal/modules.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Pairs = LanguageValueList;

class SetupIniTest : public MediaTest {};

TEST_F(SetupIniTest, IniPathReplacesEveryExeOfTheProgramsName) {
  struct Case {
    const char16_t* program;
    const char16_t* ini;
  } cases[] = {
      {u"C:\\Media\\Setup\\setup.exe", u"C:\\Media\\Setup\\setup.ini"},
      // Upper-case extension: the program must not read itself as its INI.
      {u"C:\\Media\\Setup\\SETUP.EXE", u"C:\\Media\\Setup\\SETUP.ini"},
      {u"C:\\Media\\Tools.exe\\setuphost.exe", u"C:\\Media\\Tools.exe\\setuphost.ini"},
      {u"C:\\Media\\Setup\\my.exe.setup.exe", u"C:\\Media\\Setup\\my.ini.setup.ini"},
      {u"C:\\Media\\Setup\\setup.exe.bak", u"C:\\Media\\Setup\\setup.ini.bak"},
  };
  for (const auto& c : cases) {
    pal::testing::SetExecutablePath(c.program);
    CSetupIni settings;
    FindSetupIni(settings);
    EXPECT_EQ(settings.m_strIniPath, c.ini);
  }
}

TEST_F(SetupIniTest, WithoutTheIniTheLoadingFails) {
  std::filesystem::remove(SetupIni());
  EXPECT_FALSE(FindSetupIni(*gINIFile));
  EXPECT_FALSE(LoadGeneralSettings());
}

TEST_F(SetupIniTest, ReadersTellAbsentKeysAndLongValues) {
  std::string longValue(3000, 'x');
  WriteSetupIni("[S]\nText=abc\nLong=" + longValue + "\nNum= -42tail\nBig=99999999999\nNeg=-2147483648\nWord=abc\n"
                "Wide=" + std::string(254, '1') + "\n");
  CIniSection s(u"C:\\Media\\Setup\\setuphost.ini", u"S");
  EXPECT_EQ(ReadProfileString(s, u"Text"), u"abc");
  EXPECT_EQ(ReadProfileString(s, u"Long").size(), 3000u);
  EXPECT_EQ(ReadProfileString(s, u"Missing", u"dflt"), u"dflt");
  EXPECT_EQ(ReadProfileInt(s, u"Num", 7), -42);
  EXPECT_EQ(ReadProfileInt(s, u"Big", 7), 7);
  EXPECT_EQ(ReadProfileInt(s, u"Neg", 7), -2147483647 - 1);
  EXPECT_EQ(ReadProfileInt(s, u"Word", 7), 0);
  EXPECT_EQ(ReadProfileInt(s, u"Wide", 7), 7);
  EXPECT_EQ(ReadProfileInt(s, u"Missing", -1000), -1000);
}

// One "General Setting" section per case, with the members it decides.
TEST_F(SetupIniTest, GeneralSettingsEdgeCases) {
  struct Case {
    const char* name;
    std::string general;
    std::function<void(const CSetupIni&)> check;
  } cases[] = {
      {"absent model entry ends the list", "SUPPORT_NUM=3\nSUPPORT_0=A\nSUPPORT_2=C\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_vecSupportModels, std::vector<std::u16string>{u"A"}); }},
      {"no SUPPORT_NUM reads no model", "SUPPORT_0=A\n", [](const CSetupIni& i) { EXPECT_TRUE(i.m_vecSupportModels.empty()); }},
      {"SUPPORT_NUM -1 reads up to the first gap", "SUPPORT_NUM=-1\nSUPPORT_0=A\nSUPPORT_1=B\nSUPPORT_2=C\nSUPPORT_4=E\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_vecSupportModels, (std::vector<std::u16string>{u"A", u"B", u"C"})); }},
      {"a language that is no number is skipped", "SUPPORT_UTIL_LANG_NUM=3\nUTIL_LANG_0=abc\nUTIL_LANG_1=1041\nUTIL_LANG_2=-5\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_vecUiLangIds, std::vector<LONG>{1041}); }},
      {"WebPack 0 is off", "WebPack=0\n", [](const CSetupIni& i) { EXPECT_EQ(i.m_nWebPack, 0); }},
      {"WebPack -5 is off", "WebPack=-5\n", [](const CSetupIni& i) { EXPECT_EQ(i.m_nWebPack, 0); }},
      {"WebPack 1 is on, without web-pack data", "WebPack=1\n",
       [](const CSetupIni& i) {
         EXPECT_EQ(i.m_nWebPack, 1);
         EXPECT_EQ(i.m_bWebPackInfoValid, 0);
       }},
      {"USBInstallation off within blanks", "USBInstallation=  off \t\n", [](const CSetupIni& i) { EXPECT_EQ(i.m_bUsbInstallation, 0); }},
      {"USBInstallation No", "USBInstallation=No\n", [](const CSetupIni& i) { EXPECT_EQ(i.m_bUsbInstallation, 1); }},
      {"USBInstallation absent", "", [](const CSetupIni& i) { EXPECT_EQ(i.m_bUsbInstallation, 1); }},
      {"LicensePath keeps eight pairs", "LicensePath=lic.txt\n",
       [](const CSetupIni& i) {
         EXPECT_EQ(i.m_vecLicensePath, (Pairs{{0, u"lic.txt"}, {1033, u""}, {2052, u""}, {1028, u""}, {1042, u""},
                                             {1066, u""}, {1054, u""}, {1041, u""}}));
       }},
      {"utility source keeps only set languages", "INTERGRATED_UTILITY_SOURCE=Suite\nINTERGRATED_UTILITY_SOURCE.1041=SuiteJ\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_vecIntergratedUtilitySource, (Pairs{{0, u"Suite"}, {1041, u"SuiteJ"}})); }},
      {"absent numbers take their defaults", "",
       [](const CSetupIni& i) {
         EXPECT_EQ(i.m_nSearchTimeOut, -1000);
         EXPECT_EQ(i.m_nVersion, -1000);
         EXPECT_EQ(i.m_nTimeCountDown, -1000);
         EXPECT_EQ(i.m_nAdditionalInstallationNum, -1000);
         EXPECT_EQ(i.m_nPackType, -1);
         EXPECT_EQ(i.m_nAio, -1);
         EXPECT_EQ(i.m_nEnableManyModes, 0);
         EXPECT_EQ(i.m_nWsdSearchMode, 1);
         EXPECT_EQ(i.m_bDisableUPnP, 0);
         EXPECT_EQ(i.m_vecIntergratedUtilitySource, (Pairs{{0, u""}}));
         EXPECT_EQ(i.m_strLogFile, u"log\\kvsetuphost.log");
         EXPECT_EQ(i.m_bLogEnabled, 0);
       }},
      {"eleven nines are out of range", "EnableManyModes=99999999999\n", [](const CSetupIni& i) { EXPECT_EQ(i.m_nEnableManyModes, 0); }},
      {"additional software up to the first gap", "ADDITIONAL_SOFTWARE_0=A\nADDITIONAL_SOFTWARE_1=B\nADDITIONAL_SOFTWARE_3=D\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_vecAdditionalSoftware, (std::vector<std::u16string>{u"A", u"B"})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gINIFile = std::make_unique<CSetupIni>();
    WriteSetupIni("[General Setting]\n" + c.general);
    ASSERT_TRUE(LoadGeneralSettings());
    c.check(*gINIFile);
  }
}

TEST_F(SetupIniTest, SampleMediaLoadsThreeModels) {
  sandbox_.Set("windows.version", "10.0.19045");
  ASSERT_TRUE(LoadGeneralSettings());
  const CSetupIni& ini = *gINIFile;
  EXPECT_EQ(ini.m_strIniPath, u"C:\\Media\\Setup\\setuphost.ini");
  EXPECT_EQ(ini.m_nVersion, 2);
  EXPECT_EQ(ini.m_vecUiLangIds, (std::vector<LONG>{1033, 1041}));
  ASSERT_EQ(ini.m_mapModels.size(), 3u);
  std::vector<std::u16string> keys;
  for (const auto& [key, record] : ini.m_mapModels) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Orbel Lumeno 4100", u"Orbel Lumeno 4200", u"Orbel Lumeno 4300"}));
  EXPECT_EQ(ini.m_nWsdSearchMode, 2);  // Windows 10 client, ClientOS OFF
  EXPECT_EQ(ini.m_bLogEnabled, 1);
  EXPECT_EQ(ini.m_strLogFile, u"log\\setuphost.log");
  const ModelSettings& m4200 = ini.m_mapModels.at(u"Orbel Lumeno 4200");
  EXPECT_EQ(m4200.m_dwPdl, PDL_PCL | PDL_PS_COLOR | PDL_FAX | PDL_PCL_V4 | PDL_SCANNER);
  EXPECT_EQ(m4200.m_dwQsPdl, PDL_PCL | PDL_PS_COLOR | PDL_SCANNER);
  EXPECT_EQ(m4200.m_nDriverCount, 5);
  EXPECT_TRUE(m4200.HasLanguage(1041));
  EXPECT_EQ(m4200.m_bCheckNetFramework, 0);
  EXPECT_EQ(ini.m_mapModels.at(u"Orbel Lumeno 4100").m_bSupportUnc, 1);
  EXPECT_EQ(ini.m_mapModels.at(u"Orbel Lumeno 4300").m_vecDriverCreateToolPath,
            (Pairs{{0, u"Utility\\DriverTool\\drvtool.exe"}, {1041, u"Utility\\DriverTool\\drvtool_jp.exe"}}));
}

}  // namespace
}  // namespace pellacore::test
