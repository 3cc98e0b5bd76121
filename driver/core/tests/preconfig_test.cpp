// Pre-configuration: the configuration file's section becomes description
// text with forced constraints; and the customization marks.
#include <string>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "SampleDriver.h"
#include "description/DeviceDescription.h"
#include "description/DxdTree.h"
#include "settings/PreConfigInfo.h"
#include "sandbox.h"

namespace {

using namespace core_test;
using namespace Kvpf;

class PreConfig : public pal::test::SandboxTest {
 protected:
  // Puts the lines under [DEFAULT], behind a comment line the reader has to skip. The same path is
  // written each time, so a further call replaces the configuration of the one before.
  CPreConfigInfo Read(const std::string& lines, HANDLE printer = nullptr) {
    PutText(u"C:\\cfg\\test.cfg", "; test configuration\r\n[DEFAULT]\r\n" + lines);
    return CPreConfigInfo(printer, u"C:\\cfg\\test.cfg");
  }
  // Flattens the three tables into one string, in the fixed order display, default, enforced, so
  // that a case can compare everything a configuration produced, including entries that should not
  // be there.
  static std::string Tables(const CPreConfigInfo& p) {
    std::string out;
    for (const auto& [f, v] : p.Display()) out += "display " + f + "=" + v + ";";
    for (const auto& [f, v] : p.Defaults()) out += "default " + f + "=" + v + ";";
    for (const auto& [f, v] : p.Enforced()) out += "enforced " + f + "=" + v + ";";
    return out;
  }
};

TEST_F(PreConfig, LinesBecomeDisplayDefaultAndEnforcedOptions) {
  // An alias expands into several options: SECURE_PRINT=on enforces two features and dims both.
  // Names in the file differ from the feature names, as ColorMode becomes OutputColor. A value may
  // be a word or its number in the row: for Duplex, duplex_long and 1 are the long edge, 2 is the
  // short edge, and 3 is past the end and dropped. A memory size is taken as typed with MB added,
  // so characters that mean something in description text, such as a brace or //, have to be
  // refused.
  struct Case {
    const char* what;
    std::string lines, tables;
  } cases[] = {
      {"alias on", "SECURE_PRINT=on\r\n",
       "display HardDisk=DIMOUT;display JobType=DIMOUT;enforced HardDisk=True;enforced JobType=SecurePrint;"},
      {"alias off disappears", "SECURE_PRINT=off\r\n", ""},
      {"value word and number agree", "Duplex.enforced=duplex_long\r\n", "enforced Duplex=DuplexLongEdge;"},
      {"number", "Duplex.enforced=1\r\n", "enforced Duplex=DuplexLongEdge;"},
      {"number out of the row", "Duplex.enforced=3\r\n", ""},
      {"display word, any case", "ColorMode.display=Hide\r\n", "display OutputColor=HIDE;"},
      {"first line wins", "Duplex.default=2\r\nDuplex.default=1\r\n", "default Duplex=DuplexShortEdge;"},
      {"malformed lines", "Duplex=1\r\nDuplex.enforced\r\nNoSuch.default=1\r\nDuplex.colour=1\r\n", ""},
      {"memory size", "Option_MemorySelect.default=512\r\n", "default InstalledMemory=512MB;"},
      {"memory size that would break the text", "Option_MemorySelect.default=5 }\r\nOption_MemorySelect.enforced=1//\r\n", ""},
      {"names ignore case", "option_finisher.DEFAULT=FinisherC_Booklet\r\n", "default Finisher=CFinisherBooklet;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Tables(Read(c.lines)), c.tables);
  }
  std::string option;
  const CPreConfigInfo p = Read("Duplex.enforced=2\r\nColorMode.default=gray\r\nColorMode.display=show\r\n");
  EXPECT_TRUE(p.GetEnforcedOption("Duplex", option));
  EXPECT_EQ(option, "DuplexShortEdge");
  // The tables do not stand in for one another: an enforced Duplex is not reported as a default.
  EXPECT_FALSE(p.GetDefaultOption("Duplex", option));
  EXPECT_TRUE(IsPreConfigDisplayed(p, "OutputColor"));
  // Duplex has a value here but no display line, and that alone does not make it displayed.
  EXPECT_FALSE(IsPreConfigDisplayed(p, "Duplex"));
}

TEST_F(PreConfig, AliasBecomesDisplayGroupsThenEnforcedBlocks) {
  // This alias covers two features, Duplex and DuplexOption, which shows the order of the output:
  // display groups for both first, then the enforced blocks feature by feature.
  const CPreConfigInfo p = Read("DUPLEX_PRINT_LONG=on\r\n");
  // An enforced value is written three ways: as the feature's default, as forced constraints that
  // change any other value back silently (also on opening the properties and on starting to
  // print), and as a constraint that dims the other options. The comparison is literal, so a
  // change of spacing or order in the writer shows here.
  EXPECT_EQ(p.MakeDxdText(),
            "*ForcedConstraintsArray: PreConfig_Duplex_display_DIMOUT\n{\n"
            "*Constraint: LIST(Duplex, DIMOUT, NONE)\n}\n"
            "*ForcedConstraintsArray: PreConfig_DuplexOption_display_DIMOUT\n{\n"
            "*Constraint: LIST(DuplexOption, DIMOUT, NONE)\n}\n"
            "*Feature: Duplex\n{\n*DefaultOption: DuplexLongEdge\n}\n"
            "*ForcedConstraintsArray: PreConfig_Duplex_enforced_DuplexLongEdge\n{\n"
            "*Constraint: LIST(Duplex.!DuplexLongEdge, SILENTCHANGE, Duplex.DuplexLongEdge)\n"
            "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, Duplex.DuplexLongEdge)\n"
            "*Constraint: LIST(Printing:START, SILENTCHANGE, Duplex.DuplexLongEdge)\n}\n"
            "*ConstraintsArray: PreConfig_Duplex_dimout_DuplexLongEdge\n{\n"
            "*Constraint: LIST(Duplex.!DuplexLongEdge, DIMOUT, NONE)\n}\n"
            "*Feature: DuplexOption\n{\n*DefaultOption: True\n}\n"
            "*ForcedConstraintsArray: PreConfig_DuplexOption_enforced_True\n{\n"
            "*Constraint: LIST(DuplexOption.!True, SILENTCHANGE, DuplexOption.True)\n"
            "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, DuplexOption.True)\n"
            "*Constraint: LIST(Printing:START, SILENTCHANGE, DuplexOption.True)\n}\n"
            "*ConstraintsArray: PreConfig_DuplexOption_dimout_True\n{\n"
            "*Constraint: LIST(DuplexOption.!True, DIMOUT, NONE)\n}\n");
}

TEST_F(PreConfig, SampleConfigurationParsesAsDescriptionText) {
  // The sample's path on the host is given a drive letter in front, to make it a path of the form
  // the driver expects.
  const CPreConfigInfo p(nullptr, (pal::ToUtf16(pal::test::SamplePath("Lumeno4200/Lumeno4200.cfg").string()).insert(0, u"Z:")));
  std::u16string file;
  ASSERT_TRUE(p.MakeDxdFile(file));
  // The first "DXD" in the path must come directly after the last backslash, so the file's own
  // name starts with it.
  EXPECT_EQ(file.find(u"DXD"), file.rfind(u'\\') + 1);
  CDxdTree tree(file);
  // Reading the text back through the parser proves that it is well formed, which the literal
  // comparison above cannot. OutputColor has a default but no constraints, as a plain default
  // leaves the user free to change it.
  EXPECT_EQ(DumpTree(tree),
            "*ForcedConstraintsArray:=PreConfig_DuplexOption_display_DIMOUT{*Constraint:=LIST(DuplexOption,DIMOUT,NONE);};"
            "*Feature:=Duplex{*DefaultOption:=DuplexLongEdge;};"
            "*Feature:=OutputColor{*DefaultOption:=Color;};"
            "*Feature:=DuplexOption{*DefaultOption:=True;};"
            "*ForcedConstraintsArray:=PreConfig_DuplexOption_enforced_True{"
            "*Constraint:=LIST(DuplexOption.!True,SILENTCHANGE,DuplexOption.True);"
            "*Constraint:=LIST(AllProp:OPEN,SILENTCHANGE,DuplexOption.True);"
            "*Constraint:=LIST(Printing:START,SILENTCHANGE,DuplexOption.True);};"
            "*ConstraintsArray:=PreConfig_DuplexOption_dimout_True{*Constraint:=LIST(DuplexOption.!True,DIMOUT,NONE);};");
  // MakeDxdFile leaves the file to its caller, who deletes it after the tree has been read.
  DeleteFileW(file.c_str());
  // Nothing to say: no file.
  std::u16string none;
  EXPECT_FALSE(Read("; nothing\r\n").MakeDxdFile(none));
  // A missing configuration does not fail in the constructor; it behaves like one without any
  // entries.
  EXPECT_FALSE(CPreConfigInfo(nullptr, u"C:\\cfg\\missing.cfg").MakeDxdFile(none));
}

TEST_F(PreConfig, DriverSectionHidesTheDefaultSection) {
  PutText(kStaging + u"model.dxd", "*A: 1\n");
  // The driver's own section holds just an unknown name. [DEFAULT] has a valid line that would
  // enforce DuplexLongEdge if the two sections were merged.
  PutText(kStaging + u"model.cfg",
          "[DEFAULT]\r\nDuplex.enforced=1\r\n[Orbel_Lumeno_4200_PS]\r\nNotAName.default=1\r\n");
  HANDLE h = InstallDriver(u"Orbel Lumeno-4200/PS", {u"model.dxd", u"model.cfg"}, u"Sectioned");
  const CPreConfigInfo p(h, u"");
  // Finding the driver's section is enough to shut out [DEFAULT], even when none of its lines is
  // usable.
  EXPECT_EQ(Tables(p), "");
  // Spaces, hyphens and slashes in the driver name become underscores in the section name.
  EXPECT_EQ(CPreConfigInfo::GetSectionName(u"Orbel Lumeno-4200/PS"), u"Orbel_Lumeno_4200_PS");
  ClosePrinter(h);
}

TEST_F(PreConfig, CustomizationMarks) {
  CCustomizeState state;
  state.Parse("None");
  // "NotChange" after "None" gives 7. A later "None" does not add to that but puts the flags back
  // to 1, and an unknown word leaves them as they are.
  state.Parse("NotChange");
  EXPECT_EQ(state.flags, 7);
  state.Parse("None");
  EXPECT_EQ(state.flags, 1);
  state.Parse("Other");
  EXPECT_EQ(state.flags, 1);

  CDxdTree tree(PutSource(u"c.dxd",
                          "*PDCTID: \"\"\n*CustomizedDriver: true\n"
                          "*Feature: Finisher\n{\n*CustomizeFlag: NotChange\n*DefaultOption: BFinisher\n}\n"
                          "*Feature: Staple\n{\n*CustomizeFlag: DefaultOption\n*DefaultOption: None\n}\n"));
  auto compiled = std::make_unique<CDxdBinary>();
  compiled->Build(tree);
  // The description takes over the compiled data, so compiled is null from here on. The access and
  // info objects below keep to the order of their dependence: each is built on the one before and
  // destroyed ahead of it.
  CDeviceDescription_PlugIn_bin description(std::move(compiled));
  CDXDAccess access(&description);
  CCustomizeInfo info(&access);
  EXPECT_TRUE(info.IsNotChange("Finisher"));
  // A feature marked NotChange is locked to its DefaultOption and to no other option.
  EXPECT_TRUE(info.IsLockedTo("Finisher", "BFinisher"));
  EXPECT_FALSE(info.IsLockedTo("Finisher", "None"));
  // The DefaultOption mark supplies a different default without locking the feature.
  EXPECT_FALSE(info.IsNotChange("Staple"));
  EXPECT_TRUE(info.HasCustomDefault("Staple"));
  EXPECT_FALSE(info.HasCustomDefault("Duplex"));
  CDriverCustomizeInfo driver(&access, nullptr);
  bool determined = false;
  // The return value and determined answer two questions: false with determined set means the
  // driver is known not to be customized, rather than that nothing could be found out.
  EXPECT_FALSE(driver.IsCustomized(&determined));  // "true" is not "True"
  EXPECT_TRUE(determined);
}

}  // namespace
