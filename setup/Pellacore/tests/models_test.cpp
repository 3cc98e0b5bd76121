/*
 * Loads small set-up INIs through LoadGeneralSettings and checks the ModelSettings records that
 * come out in the global gINIFile. LoadModel wraps the keys of a case in an INI with a single
 * model and hands back its record, and the tests compare driver bits, switches, item lists and
 * paths with tables. Settings that depend on the system are steered by sandbox values, which must
 * be set before the load. PdlNames checks the conversion between driver names and bits without an
 * INI.
 */
#include <functional>

#include <gtest/gtest.h>

#include "ini/SetupIni.h"
#include "pal/strings.h"
#include "support.h"

namespace pellacore::test {
namespace {

using Pairs = LanguageValueList;

class ModelSettingsTest : public MediaTest {
 protected:
  // Loads an INI of one model "M" of manufacturer "ACME" with these keys.
  const ModelSettings& LoadModel(const std::string& general, const std::string& model) {
    // The general keys stand before the [M] line, so they belong to [General Setting]; the model's
    // keys follow it and belong to the model. Text passed in must end with a line feed, or it
    // would run into the next line.
    WriteSetupIni("[General Setting]\nSUPPORT_MANUFACTURER=ACME\nSUPPORT_NUM=1\nSUPPORT_0=M\n" + general + "[M]\n" + model);
    // A fresh object for each load keeps the records of the case before out of this one. It also
    // ends the life of the reference the last call returned, so a caller must be done with it.
    gINIFile = std::make_unique<CSetupIni>();
    EXPECT_TRUE(LoadGeneralSettings());
    // Static, because the function returns a reference that has to outlive the call when the model
    // has no record.
    static const ModelSettings none;
    auto it = gINIFile->m_mapModels.find(u"ACME M");
    return it == gINIFile->m_mapModels.end() ? none : it->second;
  }
};

// The driver bits add up: FAX 4 and PCL 1 give 5 with two drivers, and a scanner adds 8. QS_PDL is
// a position among the known names counted from 1, so 2 in "PCL,XYZ,PS_COLOR" picks PS_COLOR, bit
// 2. QS_Scan sets the scanner bit of the selection by itself, even where the model has no scanner
// (1 against 9).
TEST_F(ModelSettingsTest, DriversAndQsSelection) {
  struct Case {
    const char* name;
    const char* windows;
    std::string general, model;
    DWORD pdl, qsPdl;
    LONG drivers, scanConnection;
  } cases[] = {
      {"a blank after the comma is part of the item", "10.0", "", "PDL=PCL, PS_COLOR\n", 1, 1, 1, 0},
      {"PCL_V4 before Windows 8", "6.1", "", "PDL=PCL_V4\n", 0, 0, 0, 0},
      {"PCL_V4 from Windows 8", "6.2", "", "PDL=PCL_V4\n", 16, 16, 1, 0},
      {"unknown names are no position", "10.0", "", "PDL=PCL,XYZ,PS_COLOR\nQS_PDL=2\n", 3, 2, 2, 0},
      {"QS_PDL absent takes the first", "10.0", "", "PDL=FAX,PCL\n", 5, 4, 2, 0},
      {"QS_PDL 0 takes none", "10.0", "", "PDL=FAX,PCL\nQS_PDL=0\n", 5, 0, 2, 0},
      {"SupportScan off", "10.0", "AIO=1\n", "PDL=PCL\nSupportScan=off\n", 1, 1, 1, 0},
      {"no SupportScan in an all-in-one package", "10.0", "AIO=1\n", "PDL=PCL\n", 9, 9, 2, 0},
      {"no SupportScan in pack type 2, QS_Scan 0", "10.0", "PACK_TYPE=2\n", "PDL=PCL\nQS_Scan=0\n", 9, 1, 2, 0},
      {"no SupportScan in another package", "10.0", "PACK_TYPE=1\n", "PDL=PCL\n", 1, 1, 1, 0},
      {"scanner on USB outside the QS selection", "10.0", "", "PDL=PCL\nSupportScan=USB\nQS_Scan=0\n", 9, 1, 2, 2},
      {"scanner on the network", "10.0", "", "PDL=PCL\nSupportScan=net\n", 9, 9, 2, 1},
      {"QS_Scan 1 without a scanner", "10.0", "", "PDL=PCL\nQS_Scan=1\n", 1, 9, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("windows.version", c.windows);
    const ModelSettings& m = LoadModel(c.general, c.model);
    EXPECT_EQ(m.m_dwPdl, c.pdl);
    EXPECT_EQ(m.m_dwQsPdl, c.qsPdl);
    EXPECT_EQ(m.m_nDriverCount, c.drivers);
    EXPECT_EQ(m.m_nScanConnection, c.scanConnection);
  }
}

// Switch values are taken in either case ("off", "OFF", "Off"), and empty items in a list are
// passed over.
TEST_F(ModelSettingsTest, SwitchesListsAndPaths) {
  struct Case {
    const char* name;
    std::string general, model;
    std::function<void(const ModelSettings&)> check;
  } cases[] = {
      {"defaults", "", "DefaultName=x\n",
       [](const ModelSettings& m) {
         EXPECT_EQ(m.m_bSupportWireless, 1);
         EXPECT_EQ(m.m_bSupportUsb, 1);
         EXPECT_EQ(m.m_bSupportEthernet, 1);
         EXPECT_EQ(m.m_bShowWirelessIcon, 1);
         EXPECT_EQ(m.m_bDeviceAutoReport, 0);
         // The value without the key is negative on purpose of the wait: RestartWaitMilliseconds
         // turns it into the default of 30000.
         EXPECT_EQ(m.m_nWaitingPrinterRestartTime, -1000);
         EXPECT_EQ(m.m_vecManualPath.size(), 8u);
         EXPECT_EQ(m.m_vecScanUtilityQsPath, (Pairs{{0, u""}}));
         EXPECT_TRUE(m.m_vecSupplyMonitorQsPath.empty());
       }},
      {"item lists", "", "SUPPORT_FEATURE=ip,,Wireless, FAX,Num\nSUPPORT_CONNECTIONTYPE=,net,\n",
       [](const ModelSettings& m) {
         EXPECT_EQ(m.m_bFeatureIp, 1);
         EXPECT_EQ(m.m_bFeatureWireless, 1);
         EXPECT_EQ(m.m_bFeatureFax, 0);  // " FAX" keeps its blank
         EXPECT_EQ(m.m_bFeatureNum, 1);
         EXPECT_EQ(m.m_bFeaturePanel, 0);
         EXPECT_EQ(m.m_bConnectionNet, 1);
         EXPECT_EQ(m.m_bConnectionUsb, 0);
       }},
      {"a missing supply monitor is no language", "", "SupplyMonitorQSPath=Utility\\none.exe\n",
       [](const ModelSettings& m) {
         EXPECT_TRUE(m.m_vecSupplyMonitorQsPath.empty());
         EXPECT_FALSE(m.HasLanguage(1033));
         EXPECT_FALSE(m.HasLanguage(0));
       }},
      {"an existing supply monitor for Japanese", "",
       "SupplyMonitorQSPath.1041=Utility\\SupplyMonitor\\monitor.exe\n",
       [](const ModelSettings& m) {
         // The number after the dot of the key becomes the language of the pair.
         EXPECT_EQ(m.m_vecSupplyMonitorQsPath, (Pairs{{1041, u"Utility\\SupplyMonitor\\monitor.exe"}}));
         EXPECT_TRUE(m.HasLanguage(1041));
         EXPECT_FALSE(m.HasLanguage(1033));
       }},
      {"SUPPORT_UNC only in version 2", "VERSION=1\n", "SUPPORT_UNC=ON\n",
       [](const ModelSettings& m) { EXPECT_EQ(m.m_bSupportUnc, 0); }},
      {"SUPPORT_UNC in version 2", "VERSION=2\n", "SUPPORT_UNC=on\n",
       [](const ModelSettings& m) { EXPECT_EQ(m.m_bSupportUnc, 1); }},
      {"switches off", "", "SupportWireless=off\nSupportUSB=OFF\nSupportEthernet=Off\nSHOW_WIRELESS_ICON=OFF\n",
       [](const ModelSettings& m) {
         EXPECT_EQ(m.m_bSupportWireless + m.m_bSupportUsb + m.m_bSupportEthernet + m.m_bShowWirelessIcon, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(LoadModel(c.general, c.model));
  }
}

TEST_F(ModelSettingsTest, ModelKeysAreCaseSensitiveAndUnique) {
  WriteSetupIni("[General Setting]\nSUPPORT_MANUFACTURER=ACME\nSUPPORT_NUM=3\nSUPPORT_0=P 100\nSUPPORT_1=P 100\n"
                "SUPPORT_2=Empty\n[P 100]\nPDL=PCL\n[Empty]\n");
  ASSERT_TRUE(LoadGeneralSettings());
  // Three SUPPORT entries leave one record: the two equal names share a key of the map, and
  // [Empty] adds nothing.
  ASSERT_EQ(gINIFile->m_mapModels.size(), 1u);  // an empty section makes no record
  EXPECT_EQ(gINIFile->m_mapModels.count(u"ACME P 100"), 1u);
  EXPECT_EQ(gINIFile->m_mapModels.count(u"acme p 100"), 0u);
}

TEST_F(ModelSettingsTest, PdlNames) {
  sandbox_.Set("windows.version", "10.0");
  struct Case {
    const char16_t* name;
    DWORD kind;
  } cases[] = {{u"PCL", 1},       {u"ps_color", 2}, {u"FAX", 4},    {u"PCL_V4", 16}, {u"OLOREN", 64},
               {u"HB", 256},      {u"PS_J2", 512},  {u"PS_H2", 1024}, {u"OSTREL", 2048}, {u"PS_H3", 4096},
               {u"TIFF", 8192},   {u"XPS", 0},      {u"PS_MONO", 0}, {u"", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(PdlNameToId(c.name), c.kind) << pal::ToUtf8(c.name);
    if (c.kind) {
      // The table asks for PS_COLOR in lower case and the way back gives upper case, so bit 2 is
      // let through here and checked by itself below.
      EXPECT_TRUE(pal::ToUtf8(PdlIdToName(c.kind)) == pal::ToUtf8(c.name) || c.kind == 2);
    }
  }
  // The scanner's bit has no driver name, and neither has a sum of bits such as 3.
  EXPECT_EQ(PdlIdToName(8), u"");
  EXPECT_EQ(PdlIdToName(3), u"");
  EXPECT_EQ(PdlIdToName(2), u"PS_COLOR");
}

TEST_F(ModelSettingsTest, NetFrameworkCheckFollowsTheSystem) {
  struct Case {
    const char* version;
    const char* product;
    const char* keys;
    bool check;
  } cases[] = {
      {"10.0", "workstation", "CHECK_NET_FRAMEWORK_7=OFF\n", false},
      {"6.1", "workstation", "CHECK_NET_FRAMEWORK_7=off\nCHECK_NET_FRAMEWORK_VISTA_SERVER=OFF\n", false},
      {"5.1", "workstation", "CHECK_NET_FRAMEWORK_7=OFF\nCHECK_NET_FRAMEWORK_VISTA_SERVER=OFF\n", true},
      {"6.0", "workstation", "CHECK_NET_FRAMEWORK_VISTA_SERVER=OFF\n", false},
      {"6.3", "server", "CHECK_NET_FRAMEWORK_7=OFF\n", true},
      {"6.3", "server", "CHECK_NET_FRAMEWORK_VISTA_SERVER=OFF\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.product + " " + c.keys);
    sandbox_.Set("windows.version", c.version);
    sandbox_.Set("windows.producttype", c.product);
    EXPECT_EQ(LoadModel("", c.keys).m_bCheckNetFramework, c.check ? 1 : 0);
  }
}

}  // namespace
}  // namespace pellacore::test
