// Finding the driver INI of a language and reading its model records, on
// the sample media and on small files that show one rule each.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/CommunicationIml.h"
#include "pal/strings.h"
#include "printers/Printer.h"
#include "settings/DriverIni.h"
#include "support.h"

namespace setupengine::test {
namespace {

using testing::ElementsAre;

// Checks how the driver INI is chosen and parsed, and how the engine object hands out its target
// list. The INI tests take a file from the sample media or write one with Write, open it through
// CPrinter or CPrinterInfo, and compare the model map that results. Write creates the file through
// the host path but returns the C:\Media path that the code under test expects. CPrinterInfo needs
// Open before LoadModels. The last test fills the engine's list by hand and needs no INI of its
// own.
class DriverIniTest : public InstallationTest {
 protected:
  // A UTF-16 driver INI at C:\Media\<name>.
  std::u16string Write(const std::string& name, const std::u16string& text) {
    std::ofstream out(Media() / name, std::ios::binary);
    out << "\xff\xfe";
    // Low byte first, matching the FF FE mark whatever the host's byte order: U+30CD is written as
    // CD 30. Zero high bytes are written too, so ASCII text takes two bytes per character.
    for (char16_t c : text) out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
    return u"C:\\Media\\" + pal::ToUtf16(name);
  }
  std::vector<std::u16string> Names(const CPrinterInfo& info) {
    std::vector<std::u16string> names;
    // Follows the order of the map, which is by section and not by the Printer= list.
    for (const auto& [section, model] : info.models) names.push_back(section + u"=" + engine::FieldText(model.modelName));
    return names;
  }
};

TEST_F(DriverIniTest, LanguageSelectsItsFileOrTheFallback) {
  struct Case {
    LANGID lang;
    bool withEnglish;
    bool withFallback;
    BOOL found;
    std::u16string file;
  };
  // 1035 shares the file of 1041. 1031 maps to the fallback name, so its result depends on whether
  // that file exists, while 1048 maps to no name and fails even with the fallback present.
  const Case cases[] = {
      {1033, true, false, TRUE, u"Orbel_en.ini"}, {1041, true, false, TRUE, u"Orbel_jp.ini"},
      {1035, true, false, TRUE, u"Orbel_jp.ini"}, {1031, true, false, FALSE, u"Orbel_wq.ini"},
      {1031, true, true, TRUE, u"Orbel_wq.ini"},  {1048, true, true, FALSE, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // The last two cases both ask for the fallback, so the second copy meets an existing file and
    // would throw without overwrite_existing.
    if (c.withFallback) std::filesystem::copy_file(Media() / "Orbel_en.ini", Media() / "Orbel_wq.ini",
                                                   std::filesystem::copy_options::overwrite_existing);
    else std::filesystem::remove(Media() / "Orbel_wq.ini");
    DriverIniLocation where;
    EXPECT_EQ(FindDriverIni(EngineIni(), DriverIniNameTable(), c.lang, where), c.found);
    EXPECT_EQ(where.folder, u"C:\\Media\\");
    // A FALSE result can still carry a path: 1031 without its file reports Orbel_wq.ini as the
    // name it looked for.
    EXPECT_EQ(where.path, c.file.empty() ? u"" : u"C:\\Media\\" + c.file);
  }
}

TEST_F(DriverIniTest, SampleModelsAreReadWithTheirDrivers) {
  CPrinter printer;
  ASSERT_EQ(printer.LoadModelData(u"C:\\Media\\Orbel_jp.ini", u"Orbel "), 1);
  EXPECT_EQ(printer.libraryFolder, u"C:\\Media\\Setup\\ComDLL\\SubDLL\\");
  const auto& models = printer.modelData.models;
  ASSERT_EQ(models.size(), 3u);
  const ModelInfo& m = models.at(u"Orbel Lumeno 4200");
  // The map key keeps the full section name; only modelName loses the leading "Orbel ".
  EXPECT_EQ(engine::FieldText(m.modelName), u"Lumeno 4200");
  EXPECT_EQ(engine::FieldText(m.pcl), u"Orbel Lumeno 4200 PCL6");
  EXPECT_EQ(engine::FieldText(m.psColor), u"Orbel Lumeno 4200 PS");
  EXPECT_EQ(engine::FieldText(m.printerNameNet), u"Orbel Lumeno 4200 (\u30cd\u30c3\u30c8\u30ef\u30fc\u30af)");
  EXPECT_EQ(engine::FieldText(m.prtVidPid), u"VID_2F4C&PID_1420");
  EXPECT_EQ(engine::FieldText(m.dllPath), u"ComDLL\\SubDLL\\devquery.dll");
  EXPECT_EQ(m.wsdSearchTimeout, 60000);
  EXPECT_EQ(m.wsdSearchRetry, 1);
  EXPECT_EQ(m.forcedWsdPort, 0);
  // The network-only Lumeno 4300 takes a WSD port, in every language.
  EXPECT_EQ(models.at(u"Orbel Lumeno 4300").forcedWsdPort, 1);
  EXPECT_EQ(models.at(u"Orbel Lumeno 4100").psColor[0], 0);  // its PDL names no PS
  // Three models yield four ids, because the 4300 contributes a second one ending in 8.1.
  EXPECT_THAT(printer.supportedSysObjectIds,
              ElementsAre(u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.2", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.5",
                          u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8", u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.1"));
  // The 4300's basic edition, the 4300b, is a 4300 by its second object id.
  EXPECT_EQ(engine::FieldText(models.at(u"Orbel Lumeno 4300").oidPrinter2), u"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.1");
}

TEST_F(DriverIniTest, ModelEntriesAndTheirRules) {
  // The list holds an empty entry, two entries sharing SEC_X5 and one whose section SEC_Y is
  // absent. Only SEC_X5 and SEC_B become models, and SEC_X5 keeps the name of its first entry,
  // "X5" rather than "X5 copy".
  std::u16string path =
      Write("rules.ini",
            u"[Setting]\r\nPrinter=Abc X5,Abc bravo,Abc X5 copy,,Abc Y\r\nType=error\r\nWebPack=2\r\n"
            u"Abc X5=SEC_X5\r\nAbc bravo=SEC_B\r\nAbc X5 copy=SEC_X5\r\nAbc Y=SEC_Y\r\n"
            u"[SEC_X5]\r\nPDL=PCL_V4\r\nPCL=x5 pcl\r\nPCL_V4=x5 v4\r\nPS_MONO=unused\r\n"
            u"PRINTERNAME_NET=" + std::u16string(300, u'n') + u"\r\nClientOS_Forced_WSD_PORT=on\r\n"
            u"[SEC_B]\r\nPDL=ps_color\r\nPS_COLOR=lower case PDL reads nothing\r\nOID_PRINTER=error\r\n");
  CPrinterInfo info;
  info.Open(path);
  info.LoadModels(u"Abc ");
  // The trim set is a set of characters: "b" of "bravo" goes, "r" stays.
  EXPECT_THAT(Names(info), ElementsAre(u"SEC_B=ravo", u"SEC_X5=X5"));
  const ModelInfo& x5 = info.models.at(u"SEC_X5");
  EXPECT_EQ(engine::FieldText(x5.pcl), u"x5 pcl");  // "PCL" is found inside "PCL_V4"
  EXPECT_EQ(engine::FieldText(x5.pclV4), u"x5 v4");
  // PS_MONO has a value in the section, but PDL does not name it, so it stays empty.
  EXPECT_EQ(x5.psMono[0], 0);
  // The 300 characters written are cut to 259.
  EXPECT_EQ(engine::FieldText(x5.printerNameNet), std::u16string(259, u'n'));
  EXPECT_EQ(x5.forcedWsdPort, 1);
  EXPECT_EQ(info.models.at(u"SEC_B").psColor[0], 0);
  EXPECT_EQ(info.models.at(u"SEC_B").oidPrinter[0], 0);
  // The word "error" as a value reads as empty, here for Type and above for OID_PRINTER.
  EXPECT_EQ(info.type, u"");
  EXPECT_EQ(info.webPack, 1);
}

TEST_F(DriverIniTest, MissingOrEmptyFilesGiveNoModels) {
  CPrinterInfo info;
  info.Open(u"C:\\Media\\none.ini");
  info.LoadModels(u"");
  EXPECT_TRUE(info.models.empty());
  // This file holds only the two-byte mark.
  info.Open(Write("empty.ini", u""));
  info.LoadModels(u"");
  EXPECT_TRUE(info.models.empty());
  info.Open(Write("noprinter.ini", u"[Setting]\r\nType=MFP\r\n"));
  info.LoadModels(u"");
  EXPECT_TRUE(info.models.empty());
}

// GetNextTarget on the engine object: a buffer one byte short reports the
// size and keeps the cursor; past the end the cursor starts over.
TEST_F(DriverIniTest, TargetDocumentsAreHandedOutOnePerCall) {
  CCommunicationIml engine(EngineIni());
  for (const char16_t* model : {u"Orbel Lumeno 4100", u"Orbel Lumeno 4200"}) {
    auto r = std::make_unique<DeviceRecord>();
    *r = DeviceRecord{};
    engine::CopyToField(r->model, model);
    engine.m_targetList.push_back(std::move(r));
  }
  // Sizes passed to the engine are in bytes: 4096 WCHARs are the 8192 given below.
  std::vector<WCHAR> buffer(4096);
  DWORD needed = 0;
  // A null buffer of size 0 only asks for the size. The first record is not consumed, so
  // GetNextTarget still returns it.
  ASSERT_EQ(engine.GetFirstTarget(nullptr, 0, &needed), FALSE);
  // Kept apart because later calls write to needed again.
  DWORD size = needed;
  EXPECT_EQ(engine.GetNextTarget(buffer.data(), size - 1, &needed), FALSE);
  EXPECT_EQ(needed, size);
  ASSERT_EQ(engine.GetNextTarget(buffer.data(), size, &needed), TRUE);
  EXPECT_THAT(pal::ToUtf8(buffer.data()), testing::HasSubstr("<model>Orbel Lumeno 4100</model>"));
  ASSERT_EQ(engine.GetNextTarget(buffer.data(), 8192, &needed), TRUE);
  EXPECT_THAT(pal::ToUtf8(buffer.data()), testing::HasSubstr("<model>Orbel Lumeno 4200</model>"));
  // Both records are handed out, so this call reports the end and rewinds the cursor.
  EXPECT_EQ(engine.GetNextTarget(buffer.data(), 8192, &needed), FALSE);
  ASSERT_EQ(engine.GetNextTarget(buffer.data(), 8192, &needed), TRUE);  // starts over
  EXPECT_THAT(pal::ToUtf8(buffer.data()), testing::HasSubstr("<model>Orbel Lumeno 4100</model>"));
}

}  // namespace
}  // namespace setupengine::test
