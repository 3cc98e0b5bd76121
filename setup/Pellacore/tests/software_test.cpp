/*
 * Runs LoadGeneralSettings over set-up INIs, written inline or copied from the samples, and checks
 * what it leaves in the global gINIFile: software lists, QS selection, WSD search mode, logging
 * and the web pack's driver choice. The loader returns only success or failure, so the
 * expectations read the global object or call helpers such as GetSoftwareKey and
 * ModelSupportsAnyPdl. The system's version, product type and language come from sandbox settings,
 * which have to be set before the load. Tests with several cases loop over a table and load anew
 * for each row, with SCOPED_TRACE naming the row that failed.
 */
#include <functional>

#include <gtest/gtest.h>

#include "ini/SetupIni.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Kinds = std::map<LONG, std::u16string>;

// Keeps the order of m_vecSoftware, so comparing the result checks the sequence and any duplicates
// as well as the contents.
std::vector<std::u16string> Keys(const ModelSettings& m) {
  std::vector<std::u16string> keys;
  for (const auto& e : m.m_vecSoftware) keys.push_back(e.m_strKey);
  return keys;
}

class SoftwareTest : public MediaTest {
 protected:
  // The new CSetupIni keeps the models and flags of an earlier table row out of this one.
  // References obtained through Model() dangle after the next call, because the old object is
  // destroyed here.
  bool Load(const std::string& text) {
    WriteSetupIni(text);
    gINIFile = std::make_unique<CSetupIni>();
    return LoadGeneralSettings();
  }
  // Keys are the manufacturer, a blank and the model name: "ACME M", or " M" with a leading blank
  // when the INI names no manufacturer. at() throws on a wrong key, where operator[] would quietly
  // add an empty model.
  const ModelSettings& Model(const char16_t* key) { return gINIFile->m_mapModels.at(key); }
};

// QS_Software counts positions in SoftwareList from 1. In "Foo,DocMon" the unknown Foo is dropped
// from the entries but still holds position 1, so QS_Software=2 selects DocMon, stored under its
// kind 2. Without QS_Software the selection comes from marks on the kinds themselves, here 7 and
// 9.
TEST_F(SoftwareTest, SoftwareListAndQsSelection) {
  const std::string head = "[General Setting]\nSUPPORT_MANUFACTURER=ACME\nSUPPORT_NUM=1\nSUPPORT_0=M\n[M]\nPDL=PCL\n";
  const std::string monitor = "SupplyMonitorPath=Utility\\SupplyMonitor\\monitor.exe\n";
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::u16string> entries;
    Kinds quick;
  } cases[] = {
      {"QS_Software empty takes the marked kinds", "SoftwareList=ScanUtility,SupplyMonitor\n" + monitor,
       {u"ScanUtility", u"SupplyMonitor"}, {{7, u"ScanUtility"}, {9, u"SupplyMonitor"}}},
      {"QS_Software 1", "SoftwareList=ScanUtility,SupplyMonitor\nQS_Software=1\n" + monitor,
       {u"ScanUtility", u"SupplyMonitor"}, {{7, u"ScanUtility"}}},
      {"unknown items still count as positions", "SoftwareList=Foo,DocMon\nQS_Software=2\n", {u"DocMon"}, {{2, u"DocMon"}}},
      {"entries keep their spelling, QS keys the table's", "SoftwareList=docmon\nQS_Software=1\n", {u"docmon"}, {{2, u"DocMon"}}},
      // No entry: the fallback list of pack type -1 adds nothing, the QS mark stays.
      {"a supply monitor without its file", "SoftwareList=SupplyMonitor\nSupplyMonitorPath=none.exe\n", {}, {{9, u"SupplyMonitor"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(head + c.keys));
    EXPECT_EQ(Keys(Model(u"ACME M")), c.entries);
    EXPECT_EQ(Model(u"ACME M").m_mapQsSoftware, c.quick);
    // Stays 0 even in the last row, whose entries end up empty: the flag tells whether the INI
    // gave a SoftwareList, not whether anything in it was usable.
    EXPECT_EQ(gINIFile->m_bNoSoftwareList, 0);
  }
}

// The key without a suffix is stored as language 0, and ".1041" as language 1041. The empty value
// for 2052 leaves no pair at all, so that language has no blank path of its own.
TEST_F(SoftwareTest, PathsOfAnEntryPerLanguage) {
  ASSERT_TRUE(Load("[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\n[M]\nSoftwareList=ScanUtility\n"
                   "ScanUtilityPath=scan.exe\nScanUtilityPath.1041=scan_jp.exe\nScanUtilityPath.2052=\n"
                   "ScanUtilityDesPath=Orbel\\Scan\n"));
  const ModelSettings& m = Model(u" M");
  ASSERT_EQ(m.m_vecSoftware.size(), 1u);
  EXPECT_EQ(m.m_vecSoftware[0].m_vecPaths, (LanguageValueList{{0, u"scan.exe"}, {1041, u"scan_jp.exe"}}));
  EXPECT_EQ(m.m_strScanUtilityDesPath, u"Orbel\\Scan");
}

// A single model with QS_Enable=0 is enough. Model B is listed later with QS_Enable=1 and does not
// turn the selection on again.
TEST_F(SoftwareTest, QsEnableZeroTurnsTheSelectionOffForAll) {
  ASSERT_TRUE(Load("[General Setting]\nSUPPORT_NUM=2\nSUPPORT_0=A\nSUPPORT_1=B\n[A]\nQS_Enable=0\nPDL=PCL\n"
                   "[B]\nQS_Enable=1\nPDL=PCL\n"));
  EXPECT_EQ(gINIFile->m_bQsEnable, 0);
  EXPECT_EQ(gINIFile->m_bNoSoftwareList, 1);
}

// Neither model has a SoftwareList, so the entries come from lists chosen by PACK_TYPE and AIO.
// Two models are loaded because the choice can carry over within one load: with pack type 3 the
// first model gets one entry, while the second gets three, with IntergratedUtility twice. The
// fallback does not remove duplicates.
TEST_F(SoftwareTest, FallbackListsFollowThePackage) {
  struct Case {
    const char* name;
    std::string general;
    std::vector<std::u16string> first, second;
    Kinds firstQuick;
  } cases[] = {
      {"pack type 0", "PACK_TYPE=0\n",
       {u"DocMon", u"TIFFViewer", u"FaxPhonebook", u"Quayline", u"ScanUtility"},
       {u"DocMon", u"TIFFViewer", u"FaxPhonebook", u"Quayline", u"ScanUtility"},
       {{7, u"ScanUtility"}}},
      {"pack type 1", "PACK_TYPE=1\n", {u"DocMon", u"TIFFViewer", u"Quayline", u"ScanUtility"},
       {u"DocMon", u"TIFFViewer", u"Quayline", u"ScanUtility"}, {{7, u"ScanUtility"}}},
      {"pack type 3 changes AIO for the next model", "PACK_TYPE=3\n", {u"IntergratedUtility"},
       {u"IntergratedUtility", u"AddrBook", u"IntergratedUtility"}, {{1, u"IntergratedUtility"}}},
      {"an all-in-one of pack type 2", "PACK_TYPE=2\nAIO=1\n", {u"IntergratedUtility", u"AddrBook"},
       {u"IntergratedUtility", u"AddrBook"}, {{1, u"IntergratedUtility"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load("[General Setting]\nSUPPORT_NUM=2\nSUPPORT_0=A\nSUPPORT_1=B\n" + c.general +
                     "[A]\nPDL=PCL\n[B]\nPDL=PCL\n"));
    EXPECT_EQ(Keys(Model(u" A")), c.first);
    EXPECT_EQ(Keys(Model(u" B")), c.second);
    EXPECT_EQ(Model(u" A").m_mapQsSoftware, c.firstQuick);
  }
  EXPECT_EQ(GetSoftwareKey(9), u"SupplyMonitor");
  // An unmatched number gives an empty string. The numbers here are not those of the QS maps,
  // where 7 stands for ScanUtility.
  EXPECT_EQ(GetSoftwareKey(7), u"");
}

// The switch is matched without regard to case ("on" on 6.0 gives 0) and has an effect only from
// version 6.0: 5.1 and 5.2 give 1 even when it is ON. A server goes by ServerOS alone, so
// ClientOS=ON beside ServerOS=OFF still gives 1. A 10.0 workstation without its key gives 2.
TEST_F(SoftwareTest, WsdSearchModeBySystem) {
  struct Case {
    const char* version;
    const char* product;
    const char* section;
    LONG mode;
  } cases[] = {
      {"10.0", "workstation", "ClientOS=ON\n", 0},
      {"10.0", "workstation", "", 2},
      {"6.0", "workstation", "ClientOS=on\n", 0},
      {"5.1", "workstation", "ClientOS=ON\nServerOS=ON\n", 1},
      {"6.0", "server", "ServerOS=ON\n", 0},
      {"5.2", "server", "ServerOS=ON\n", 1},
      {"6.3", "server", "ServerOS=ON\n", 0},
      {"6.3", "server", "ServerOS=OFF\nClientOS=ON\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.product + " " + c.section);
    sandbox_.Set("windows.version", c.version);
    sandbox_.Set("windows.producttype", c.product);
    ASSERT_TRUE(Load(std::string("[General Setting]\nVERSION=2\n[Using WSD]\n") + c.section));
    EXPECT_EQ(gINIFile->m_nWsdSearchMode, c.mode);
  }
  // Without VERSION 2 the section is not read.
  ASSERT_TRUE(Load("[General Setting]\nVERSION=1\n[Using WSD]\nClientOS=ON\n"));
  EXPECT_EQ(gINIFile->m_nWsdSearchMode, 1);
}

// [LPT] is one section for the whole package, yet its result is stored in the model's record. The
// INI names no log file, so the expected path is the default.
TEST_F(SoftwareTest, LptAndLogging) {
  ASSERT_TRUE(Load("[General Setting]\nSUPPORT_NUM=1\nSUPPORT_0=M\n[M]\nPDL=PCL\n[LPT]\nSUPPORT_LPT=on\n"
                   "[Logging]\nLogEnabled=On\n"));
  EXPECT_EQ(Model(u" M").m_bSupportLpt, 1);
  EXPECT_EQ(gINIFile->m_bLogEnabled, 1);
  EXPECT_EQ(gINIFile->m_strLogFile, u"log\\kvsetuphost.log");
}

TEST_F(SoftwareTest, WebPackChoosesTheDriverBesideTheProgram) {
  sandbox_.Set("windows.version", "6.1");
  sandbox_.Set("language", "1041");
  UseSampleIni("webpack.ini");
  // The pack counts as valid only if its driver folder exists beside the program, so the folder
  // has to be there before the load.
  std::filesystem::create_directories(SetupFolder() / "Driver" / "PCL");
  gINIFile = std::make_unique<CSetupIni>();
  ASSERT_TRUE(LoadGeneralSettings());
  const CSetupIni& ini = *gINIFile;
  EXPECT_EQ(ini.m_bWebPackInfoValid, 1);
  EXPECT_EQ(ini.m_nWebPackOsType, 0);
  EXPECT_EQ(ini.m_vecUiLangIds, (std::vector<LONG>{1041, 1033}));
  EXPECT_EQ(ini.m_wWebPackLangId, 1041);
  // "PCL_V4" as written counts on every Windows.
  EXPECT_EQ(ini.m_dwWebPackPdl, PDL_PCL | PDL_PCL_V4);
  // The models take the web pack's drivers, PCL_V4 of the model list only from Windows 8.
  EXPECT_EQ(ini.m_mapModels.at(u"Orbel Lumeno 4200").m_dwPdl, PDL_PCL);
  // PDL_PS_H2 is also the answer for a pack that lists no PS driver, as the "empty PDL" row below
  // shows.
  EXPECT_EQ(GetWebPackPsKind(), PDL_PS_H2);
  // With a web pack the model name is not looked up: any name is judged by the pack's own drivers.
  EXPECT_TRUE(ModelSupportsAnyPdl(u"anything", {u"PCL"}));
  EXPECT_FALSE(ModelSupportsAnyPdl(u"anything", {u"FAX"}));
}

// A pack that cannot be used does not fail the load; it only leaves m_bWebPackInfoValid at 0,
// which is why every row expects Load to succeed. "Language=abc,0" yields no usable language and
// so makes the pack invalid. When the user's language is not offered, the first one listed is
// taken, 2052 from "2052,1042".
TEST_F(SoftwareTest, WebPackEdgeCases) {
  struct Case {
    const char* name;
    std::string info, driver;
    std::function<void(const CSetupIni&)> check;
  } cases[] = {
      {"an empty entry is skipped", "DRIVER_NUM=2\nDRIVER_1=D\n", "PATH=Docs\nPDL=PS_COLOR,PCL\nLanguage=1033\n",
       [](const CSetupIni& i) {
         // DRIVER_0 is missing and DRIVER_1 names the driver, so a gap in the numbering must not
         // end the search.
         EXPECT_EQ(i.m_bWebPackInfoValid, 1);
         EXPECT_EQ(i.m_nWebPackOsType, -1000);
         EXPECT_EQ(GetWebPackPsKind(), PDL_PS_COLOR);
       }},
      {"lower-case pcl_v4 on Windows 7", "DRIVER_NUM=1\nDRIVER_0=D\n", "PATH=Docs\nPDL=pcl_v4\nLanguage=1033\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_dwWebPackPdl, 0u); }},
      {"empty PDL", "DRIVER_NUM=1\nDRIVER_0=D\n", "PATH=Docs\nLanguage=1033\n",
       [](const CSetupIni& i) {
         EXPECT_EQ(i.m_bWebPackInfoValid, 1);
         EXPECT_EQ(GetWebPackPsKind(), PDL_PS_H2);
       }},
      {"no language", "DRIVER_NUM=1\nDRIVER_0=D\n", "PATH=Docs\nLanguage=abc,0\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_bWebPackInfoValid, 0); }},
      {"no driver beside the program", "DRIVER_NUM=1\nDRIVER_0=D\n", "PATH=Nowhere\nLanguage=1033\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_bWebPackInfoValid, 0); }},
      {"the user's language is not offered", "DRIVER_NUM=1\nDRIVER_0=D\n", "PATH=Docs\nLanguage=2052,1042\n",
       [](const CSetupIni& i) { EXPECT_EQ(i.m_wWebPackLangId, 2052); }},
      // Counting the largest number would take hours of start-up.
      {"a count beyond its section is held at the section's keys", "DRIVER_NUM=2147483647\nDRIVER_0=D\n",
       "PATH=Docs\nLanguage=1033\n",
       [](const CSetupIni& i) {
         EXPECT_EQ(i.m_bWebPackInfoValid, 1);
         // The section holds DRIVER_NUM and DRIVER_0, hence the limit of 2. ASSERT_EQ leaves only
         // this lambda, which is enough to keep the index below in range.
         ASSERT_EQ(i.m_vecLoadNotes.size(), 1u);
         EXPECT_EQ(i.m_vecLoadNotes[0],
                   u"Key \"DRIVER_NUM\", section \"WebPackInfo\" counts 2147483647 entries, the section holds 2 keys");
       }},
  };
  // The lower-case pcl_v4 row depends on this version: there the name adds no driver bit, unlike
  // the upper-case spelling in the test above.
  sandbox_.Set("windows.version", "6.1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load("[General Setting]\nWebPack=1\n[WebPackInfo]\n" + c.info + "[D]\n" + c.driver));
    c.check(*gINIFile);
  }
}

// The sample INI replaces the media's own before the first load, so the gINIFile made by SetUp is
// still unfilled and can be used as it is.
TEST_F(SoftwareTest, OneModelPackageWithoutSoftwareList) {
  UseSampleIni("one-model.ini");
  ASSERT_TRUE(LoadGeneralSettings());
  ASSERT_EQ(gINIFile->m_mapModels.size(), 1u);
  const ModelSettings& m = Model(u"Orbel Lumeno 4100");
  EXPECT_EQ(m.m_dwPdl, PDL_PCL);
  EXPECT_EQ(Keys(m), (std::vector<std::u16string>{u"DocMon", u"TIFFViewer", u"FaxPhonebook", u"Quayline", u"ScanUtility"}));
  EXPECT_EQ(gINIFile->m_nAio, 0);  // the fallback list decided it
  EXPECT_EQ(gINIFile->m_bNoSoftwareList, 1);
  EXPECT_EQ(gINIFile->m_bLogEnabled, 0);
}

TEST_F(SoftwareTest, EngineFilterOfTheModelMap) {
  sandbox_.Set("windows.version", "10.0");
  ASSERT_TRUE(LoadGeneralSettings());
  // The name is compared without regard to case, and one supported kind is enough: the unknown
  // "XYZ" does no harm beside PS_COLOR.
  EXPECT_TRUE(ModelSupportsAnyPdl(u"orbel lumeno 4300", {u"XYZ", u"PS_COLOR"}));
  EXPECT_FALSE(ModelSupportsAnyPdl(u"Orbel Lumeno 4300", {u"FAX"}));
  EXPECT_FALSE(ModelSupportsAnyPdl(u"Orbel Lumeno 9999", {u"PCL"}));
  // The filter matches without regard to case as well, but the surviving keys keep the map's
  // spelling, not that of the list passed in.
  DropUnsupportedModels({u"ORBEL LUMENO 4100", u"Orbel Lumeno 4300"});
  std::vector<std::u16string> keys;
  for (const auto& [key, record] : gINIFile->m_mapModels) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Orbel Lumeno 4100", u"Orbel Lumeno 4300"}));
  // An empty list means that no model is supported and empties the map; it does not mean "no
  // filter".
  DropUnsupportedModels({});
  EXPECT_TRUE(gINIFile->m_mapModels.empty());
}

}  // namespace
}  // namespace pellacore::test
