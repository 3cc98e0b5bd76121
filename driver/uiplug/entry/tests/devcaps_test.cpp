// DeviceCapabilities through the layer: DeviceCapabilitiesW reaches the
// plug-in through the core's configuration file, and each index is answered
// by the plug-in or left to the core, under both cores.
#include <cstring>

#include "DevCaps.h"
#include "description/DxdSingleton.h"
#include "model_fixture.h"
#include "services_fixture.h"
#include "util/PrinterData.h"

namespace {

using entry_test::CoreKind;
using entry_test::ServicesTest;

// The printer's forms as the spooler lists them (EnumFormsW level 1).
struct SpoolerForm {
  std::u16string name;
  LONG width, length;  // thousandths of a millimetre
};
std::vector<SpoolerForm> SpoolerForms(HANDLE printer) {
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  std::vector<SpoolerForm> forms;
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return forms;
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W& form = reinterpret_cast<const FORM_INFO_1W*>(buffer.data())[i];
    forms.push_back({form.pName, form.Size.cx, form.Size.cy});
  }
  return forms;
}

class EveryIndex : public ServicesTest, public ::testing::WithParamInterface<CoreKind> {};

TEST_P(EveryIndex, IsAnsweredByThePluginOrLeftToTheCore) {
  ASSERT_NE(InstallThroughCore(GetParam()), nullptr);
  const bool uni = GetParam() == CoreKind::Unidrv;
  // Answers that do not depend on the core pass through whichever answers.
  struct Case {
    WORD index;
    int unidrv;
    int pscript;
  };
  const Case cases[] = {
      {0, -1, -1},
      {DC_PAPERS, 8, 9},  // PostScript closes the list with the custom size
      {DC_PAPERSIZE, 8, 9},
      {DC_MINEXTENT, 1100 | 2100 << 16, 0},  // Envelope DL's width, A5's length; the core lists nothing
      {DC_MAXEXTENT, 2970 | 4318 << 16, 0},  // A3's width, Tabloid's length
      {DC_BINS, 6, 0},
      {DC_DUPLEX, 1, 1},
      {DC_SIZE, 220, 220},
      {DC_COPIES, 999, 999},
      {DC_BINNAMES, 6, 0},
      {DC_ENUMRESOLUTIONS, 2, 0},
      {DC_TRUETYPE, 7, 0},
      {DC_PAPERNAMES, 8, 9},
      {DC_ORIENTATION, 90, 90},
      {DC_COLLATE, 1, 1},
      {DC_MEDIATYPES, 0, 0},
      {DC_STAPLE, 0, 0},
      {DC_COLORDEVICE, 1, 0},
      {DC_NUP, 1, 0},
      {36, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Capability(c.index), uni ? c.unidrv : c.pscript);
  }

  std::vector<BYTE> out;
  std::vector<WORD> numbers{9, 8, 11, 1, 5, 3, 27, 53};
  // PostScript names the wide A4 by its form.
  std::vector<std::u16string> names{u"A4",    u"A3",      u"A5",          u"Letter",
                                    u"Legal", u"Tabloid", u"Envelope DL", uni ? u"A4 (Wide)" : u"A4 Extra"};
  if (!uni) {
    numbers.push_back(256);
    names.push_back(u"Custom Size (%s x %s mm)");
  }
  const int count_of_papers = static_cast<int>(numbers.size());
  ASSERT_EQ(Capability(DC_PAPERS, &out, 2), count_of_papers);
  EXPECT_EQ(Values<WORD>(out), numbers);
  ASSERT_EQ(Capability(DC_PAPERNAMES, &out, 128), count_of_papers);
  EXPECT_EQ(Names(out, 64), names);
  ASSERT_EQ(Capability(DC_PAPERSIZE, &out, 8), count_of_papers);
  EXPECT_EQ(Values<LONG>(out).front(), 2100);
  EXPECT_EQ(Values<LONG>(out)[1], 2970);
  if (!uni) return;
  ASSERT_EQ(Capability(DC_BINS, &out, 2), 6);
  EXPECT_EQ(Values<WORD>(out), (std::vector<WORD>{15, 7, 1, 2, 4, 3}));
  ASSERT_EQ(Capability(DC_BINNAMES, &out, 48), 6);
  EXPECT_EQ(Names(out, 24),
            (std::vector<std::u16string>{u"Form Source", u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray",
                                          u"Tray 3"}));
  ASSERT_EQ(Capability(DC_ENUMRESOLUTIONS, &out, 8), 2);
  EXPECT_EQ(Values<LONG>(out), (std::vector<LONG>{600, 600, 1200, 1200}));
  ASSERT_EQ(Capability(DC_NUP, &out, 4), 1);
  EXPECT_EQ(Values<DWORD>(out), (std::vector<DWORD>{1}));
}

// Under Unidrv an application's DEVMODE that selects a spooler form the
// model's paper sizes do not offer adds that form at the end of the papers,
// the user's own last form too; the custom size, a form past the spooler's
// list, a negative number and an offered paper add nothing.
TEST_F(ServicesTest, ADevmodesSpoolerFormClosesThePaperList) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  // A form of the user's own, the last of the spooler's list.
  std::u16string postcard = u"Postcard Wide";
  FORM_INFO_1W added{FORM_USER, postcard.data(), {150000, 100000}, {0, 0, 150000, 100000}};
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&added)));
  const std::vector<SpoolerForm> forms = SpoolerForms(printer_);
  const auto count = static_cast<DWORD>(forms.size());
  ASSERT_GT(count, 118u);
  ASSERT_EQ(forms.back().name, postcard);
  const std::vector<WORD> offered{9, 8, 11, 1, 5, 3, 27, 53};
  struct Case {
    SHORT paper;
    bool added;
  } cases[] = {
      {2, true}, {static_cast<SHORT>(count), true}, {256, false}, {static_cast<SHORT>(count + 1), false}, {9, false},
      {-3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    DEVMODEW dm{};
    std::memcpy(dm.dmDeviceName, u"Lumeno", sizeof(u"Lumeno"));
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE;
    dm.dmPaperSize = c.paper;
    std::vector<WORD> papers = offered;
    std::vector<BYTE> out;
    ASSERT_EQ(Capability(DC_PAPERS, &out, 2, &dm), static_cast<int>(offered.size() + (c.added ? 1 : 0)));
    if (c.added) papers.push_back(static_cast<WORD>(c.paper));
    EXPECT_EQ(Values<WORD>(out), papers);
    if (!c.added) continue;
    ASSERT_EQ(Capability(DC_PAPERNAMES, &out, 128, &dm), static_cast<int>(papers.size()));
    EXPECT_EQ(Names(out, 64).back(), forms[c.paper - 1].name);
    ASSERT_EQ(Capability(DC_PAPERSIZE, &out, 8, &dm), static_cast<int>(papers.size()));
    const std::vector<LONG> sizes = Values<LONG>(out);
    EXPECT_EQ(sizes[sizes.size() - 2], forms[c.paper - 1].width / 100);
    EXPECT_EQ(sizes.back(), forms[c.paper - 1].length / 100);
  }
}

// A refresh of the printer's answers keeps the name of the spooler form
// that the DEVMODE adds to the papers in the other language's names too,
// not the name of the paper size the settings hold.
TEST_F(ServicesTest, TheDevmodesSpoolerFormKeepsItsNameInTheOtherLanguage) {
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv), nullptr);
  const std::vector<SpoolerForm> forms = SpoolerForms(printer_);
  ASSERT_GT(forms.size(), 2u);
  const std::u16string second = forms[1].name;
  Kvpf::CDXDSingleton loader;
  model_test::PrivatePart part;
  std::vector<BYTE> pub = pal::printcore::CoreDevmode(core_->unknown);
  auto* devmode = reinterpret_cast<DEVMODEW*>(pub.data());
  devmode->dmFields |= DM_PAPERSIZE;
  devmode->dmPaperSize = 2;  // a spooler form the model's paper sizes do not offer
  auto manager = model_test::MakeManager(*core_, printer_, loader, devmode, &part);
  Kvpf::CDevCaps_Handler handler(manager.get(), false, printer_, true);
  const WORD papers[] = {DC_PAPERS};
  handler.RefreshList(papers, 1, Kvpf::kStorePrinter, false);
  for (const char16_t* key : {u"DriverSettings\\Capabilities_1033\\DC_PAPERNAMES_LONGTIME",
                              u"DriverSettings\\Capabilities_1041\\DC_PAPERNAMES_LONGTIME"}) {
    SCOPED_TRACE(pal::ToUtf8(key));
    std::vector<BYTE> names;
    ASSERT_TRUE(PrinterValue(key, u"Data", names));
    ASSERT_EQ(names.size(), 9u * 128);
    EXPECT_EQ(Names(names, 64).back(), second);
  }
}

// Under PostScript the custom size closes the paper list: number 256, the
// default paper's size and the name of the sample's "SpecifySize" option.
TEST_F(ServicesTest, UnderPostScriptTheCustomSizeClosesThePaperList) {
  ASSERT_NE(InstallThroughCore(CoreKind::PostScript), nullptr);
  std::vector<BYTE> out;
  ASSERT_EQ(Capability(DC_PAPERS, &out, 2), 9);
  EXPECT_EQ(Values<WORD>(out), (std::vector<WORD>{9, 8, 11, 1, 5, 3, 27, 53, 256}));
  ASSERT_EQ(Capability(DC_PAPERNAMES, &out, 128), 9);
  EXPECT_EQ(Names(out, 64).back(), u"Custom Size (%s x %s mm)");
  ASSERT_EQ(Capability(DC_PAPERSIZE, &out, 8), 9);
  const std::vector<LONG> sizes = Values<LONG>(out);
  EXPECT_EQ(sizes[16], 2159) << "the default paper, Letter in the sandbox's region";
  EXPECT_EQ(sizes[17], 2794);
}

// Under PostScript a fixed paper whose "*dmPaperSize:" is not its form's
// number is listed twice: under its form, and under that number with the
// spooler form of that number, its name and its size.
TEST_F(ServicesTest, UnderPostScriptAPaperOfAnotherDevmodeNumberIsListedTwice) {
  paper_edits_ = {{"*dmPaperSize: 53", "*dmPaperSize: 13"}};
  ASSERT_NE(InstallThroughCore(CoreKind::PostScript), nullptr);
  const std::vector<SpoolerForm> forms = SpoolerForms(printer_);
  ASSERT_GT(forms.size(), 13u);
  const SpoolerForm& form = forms[12];
  std::vector<BYTE> out;
  ASSERT_EQ(Capability(DC_PAPERS, &out, 2), 10);
  EXPECT_EQ(Values<WORD>(out), (std::vector<WORD>{9, 8, 11, 1, 5, 3, 27, 53, 13, 256}));
  ASSERT_EQ(Capability(DC_PAPERNAMES, &out, 128), 10);
  EXPECT_EQ(Names(out, 64)[8], form.name);
  ASSERT_EQ(Capability(DC_PAPERSIZE, &out, 8), 10);
  EXPECT_EQ(Values<LONG>(out)[16], form.width / 100);
  EXPECT_EQ(Values<LONG>(out)[17], form.length / 100);
}

// The bin list under Unidrv as the model's settings and the configuration's
// devmode-emulation map shape it: the form-source bin first, the map's
// copies last, hidden bins left out.
struct BinCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> edits, cfg_edits;
  std::vector<WORD> bins;
  std::vector<std::u16string> names;
};

const std::pair<std::string, std::string> kEmulationOn{
    "*Name: \"4100 Compatibility\"\n    *OEMDataType: PRINTERDATA\n    *Featuretype: PRINTER_PROPERTY\n    *InputType: PickOne\n    *DefaultOption: Off",
    "*Name: \"4100 Compatibility\"\n    *OEMDataType: PRINTERDATA\n    *Featuretype: PRINTER_PROPERTY\n    *InputType: PickOne\n    *DefaultOption: On"};

class BinList : public ServicesTest, public ::testing::WithParamInterface<BinCase> {};

TEST_P(BinList, FollowsTheTraySelectionTheBinMapAndTheHidingRules) {
  const BinCase& c = GetParam();
  cfg_edits_ = c.cfg_edits;
  ASSERT_NE(InstallThroughCore(CoreKind::Unidrv, c.edits), nullptr);
  std::vector<BYTE> out;
  ASSERT_EQ(Capability(DC_BINS, &out, 2), static_cast<int>(c.bins.size()));
  EXPECT_EQ(Values<WORD>(out), c.bins);
  ASSERT_EQ(Capability(DC_BINNAMES, &out, 48), static_cast<int>(c.names.size()));
  EXPECT_EQ(Names(out, 24), c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinList,
    ::testing::Values(
        // Emulation off: the configuration's map is not used, and the
        // manual-feed bin (260) is hidden by its rule.
        BinCase{"HiddenBinIsLeftOut",
                {},
                {},
                {15, 7, 1, 2, 4, 3},
                {u"Form Source", u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray", u"Tray 3"}},
        BinCase{"ApplicationsChoiceHasNoFormSourceBin",
                {{"*DefaultOption: PrinterDriver", "*DefaultOption: Application"}},
                {},
                {7, 1, 2, 4, 3},
                {u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray", u"Tray 3"}},
        // The pair 260 -> 7: bin 260 stays, its copy numbered 7 comes last
        // and the model's own bin 7 gives way to it.
        BinCase{"MappedBinIsCopiedUnderTheApplicationsNumber",
                {kEmulationOn},
                {},
                {15, 1, 2, 4, 3, 260, 7},
                {u"Form Source", u"Tray 1", u"Tray 2", u"Bypass Tray", u"Tray 3", u"Manual Feed", u"Manual Feed"}},
        // A pair whose source bin the model lacks (257) copies nothing, and
        // the bin with the pair's number keeps its place.
        BinCase{"PairWithoutItsSourceBinTakesNoBinAway",
                {kEmulationOn},
                {{"bin.MANUAL_CONFIRM=7", "bin.TRAY4=7"}},
                {15, 7, 1, 2, 4, 3, 260},
                {u"Form Source", u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray", u"Tray 3", u"Manual Feed"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(BothCores, EveryIndex, ::testing::Values(CoreKind::Unidrv, CoreKind::PostScript),
                         [](const auto& info) { return model_test::KindName(info.param); });

}  // namespace
