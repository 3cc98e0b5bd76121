// The paper-size feature over a description of the tests' own, under both
// printer-driver cores: which options are offered per group, how a form is
// chosen and found again, the custom size each core writes, and the
// imageable areas and margins per paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/FeatureHelpers.h"
#include "features/PaperSize.h"
#include "features/PaperSizeDerived.h"
#include "model_fixture.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "settings/CustomForms.h"

namespace {

using model_test::Core;
using model_test::CoreKind;
using model_test::CoreModel;
using model_test::KindName;
using pal::printcore::Attribute;

// Master units of 600 per inch: 600 is 25400 micrometres.
const char kPaper[] = R"(*RegSubKey: "Orbel\PaperTest"
*DXDSpecVersion: "1.2"
*MasterUnits: PAIR(600, 600)
*MaxLocalForm: 4
*MaxCommonForm: 4
*Feature: PaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: A4
    *Option: A4
    {
        *rcRegisterNameID: "A4"
        *dmPaperSize: 9
        *DdmMap: 9
        *PageDimensions: PAIR(4960, 7014)
        *PrintableOrigin: PAIR(100, 100)
        *PrintableArea: PAIR(4760, 6814)
    }
    *Option: A3
    {
        *rcRegisterNameID: "A3"
        *dmPaperSize: 8
        *DdmMap: 8
    }
    *Option: Letter
    {
        *rcRegisterNameID: "LETTER"
    }
    *Option: Below
    {
        *rcRegisterNameID: "Below"
        *dmPaperSize: -3
    }
    *Option: Beyond
    {
        *rcRegisterNameID: "Beyond"
        *dmPaperSize: 40000
    }
    *Option: Unknown
    {
        *rcRegisterNameID: "unknown"
        *dmPaperSize: 11
    }
    *Option: SpecifySize
    {
        *rcRegisterNameID: "Custom Size"
        *dmPaperSize: 256
        *CustPrintableOriginX: 600
        *CustPrintableOriginY: 300
        *MaxPrintableWidth: 3000
        *MaxPrintableHeight: 9000
    }
}
*Feature: BookletOutputPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: A3
    *Option: A3
    *Option: A4
    *Option: Letter
}
*Feature: CustomPageWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 900
    *MaxValue: 3000
    *Option: 2100
}
*Feature: CustomPageLength
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 1400
    *MaxValue: 4320
    *Option: 2970
}
*Feature: SelectedFormName
{
    *OEMDataType: PRINTERDATA
    *DataType: STR(32)
    *InputType: Text
    *MaxLength: 31
    *DefaultOption: ""
}
*Feature: SelectedFormType
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Fixed
    *Option: Fixed
    *Option: Common
    *Option: Local
    *Option: Custom
}
*Feature: pfsst_DisplayUserSize
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Off
    *Option: On
}
*Feature: DisplayOversizedPaper
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: On
    *Option: Off
}
*Feature: Margins
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Standard
    *Option: None
}
*Feature: SpecifyMargins
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Off
    *Option: On
}
*Feature: SpecifyMarginsPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: Off
    *Option: On
}
*Feature: MarginsEntry1_PaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "0"
}
*Feature: MarginsEntry2_PaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "0"
}
*Feature: Margins_Left
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *Option: 10
}
*Feature: MarginsEntry2_Left
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *Option: 30
}
*ConstraintMacro: CM_PaperSize_Fixed_CannotOutput
{
    *Return: .A3
}
)";

// The PostScript core's page sizes, under which the description's paper
// size stands when it maps onto them.
CoreModel PaperCore() {
  // Sizes are in micrometres. The rectangle is left, top, right, bottom with heights counted up
  // from the lower edge, so top is the larger number: for A4 it is 1000, 297000 - 2000 = 295000,
  // 210000 - 1000 = 209000, 2000.
  auto page = [](const char* name, const char16_t* display, LONG w, LONG l) {
    return pal::printcore::Option{name,
                                  {Attribute::Wide("DisplayName", display), Attribute::Size("PaperDimension", w, l),
                                   Attribute::Rect("ImageableArea", 1000, l - 2000, w - 1000, 2000)}};
  };
  CoreModel m;
  // Position matters here: CustomSizeLimitsBySpecVersionAndCore reaches the custom page as
  // features[0].options[3]. A page put in front of "CustomPageSize", or a feature put in front of
  // "PageSize", would hang that test's parameters on the wrong option.
  m.features.push_back({"PageSize",
                        {page("A4", u"A4", 210000, 297000),
                         page("A3", u"A3", 297000, 420000),
                         page("Letter", u"Letter", 215900, 279400),
                         {"CustomPageSize", {Attribute::Wide("DisplayName", u"PostScript Custom Page Size"),
                                             Attribute::Rect("HWMargins", 3000, 0, 0, 4000)}}},
                        "A4",
                        {}});
  // These option names are whole custom sizes in points: 595 by 842 is 210000 by 297000
  // micrometres, 612 by 792 is Letter. The custom-size test expects the first one to be picked for
  // the description's 2100 by 2970 default.
  m.features.push_back({"%CustomPageSize", {{"595 842 0 0 ShortEdge", {}}, {"612 792 0 0 ShortEdge", {}}}, "", {}});
  return m;
}

// Works on kPaper alone; Make appends a test's extra features afterwards, so the keyword maps
// spliced in here cannot land in those.
std::string Description(CoreKind kind) {
  std::string text = kPaper;
  if (kind == CoreKind::PostScript) {
    // Under the PostScript core the paper size is the core's page size.
    const std::string head = "*Feature: PaperSize\n{\n";
    // The search text must match kPaper to the character, indentation included. If it is not
    // found, find returns npos and replace throws std::out_of_range, so a change to the layout of
    // kPaper has to be repeated here.
    text.replace(text.find(head), head.size(), head + "    *PPDKeywordMap: PageSize\n");
    const std::string custom = "    *Option: SpecifySize\n    {\n";
    // The opening brace is part of the search text because the map line has to go inside the
    // option's block. It ties "SpecifySize" to PaperCore's "CustomPageSize", which is what the
    // PostScript half of the custom-size test reads back.
    text.replace(text.find(custom), custom.size(), custom + "        *PPDKeywordMap: CustomPageSize\n");
  }
  return text;
}

// Fixture holding one core, one installed printer, one public DEVMODE and the manager that joins
// them. A test calls Make first, then works through the helpers, and may also change devmode_
// directly to play a caller that hands in another paper.
class PaperSizeTest : public pal::test::SandboxTest {
 protected:
  // The form lists are the process's: none of an earlier test's printer.
  void SetUp() override { Kvpf::CForm::ResetForTests(); }
  // `extra`: features appended to the description.
  void Make(CoreKind kind, Kvpf::SettingKind setting_kind = 0, const std::string& extra = "") {
    // The old core is destroyed by this assignment while mgr_ still holds the previous manager.
    // Tests that call Make more than once therefore reset mgr_ first, so that no manager outlives
    // the core it was built on.
    core_ = std::make_unique<Core>(kind, PaperCore());
    printer_ = drivers_.Install(Description(kind) + extra);
    // Clearing the DEVMODE also clears dmFields, so a test starts with no paper field set and
    // nothing carries over from the case before. The object keeps its address.
    devmode_ = DEVMODEW{};
    devmode_.dmSize = sizeof devmode_;
    mgr_ = model_test::MakeManager(*core_, printer_, drivers_.Loader(printer_), &devmode_);
    // Kind 0 skips the load, and a manager left that way keeps its stored paper whatever the
    // DEVMODE says. Tests that want the paper to follow the DEVMODE pass 4.
    if (setting_kind != 0) mgr_->LoadSettings(printer_, setting_kind, 1, 0);
  }
  Kvpf::CFeature_PaperSize& Paper() {
    auto* f = dynamic_cast<Kvpf::CFeature_PaperSize*>(mgr_->FindFeature("PaperSize"));
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // `groups` is a bit mask: 0x01 gives the standard papers, 0x02 the custom size, 0x04 common
  // forms and 0x08 local forms, while 0 does not narrow the list to one group. The keywords are
  // copied into strings, so the result stays valid after later calls on the feature.
  std::vector<std::string> Options(DWORD groups) {
    std::vector<std::string> out;
    PCSTR* list = nullptr;
    DWORD count = 0;
    EXPECT_EQ(Paper().GetOptions(&list, &count, groups), S_OK);
    for (DWORD i = 0; i < count; ++i) out.emplace_back(list[i]);
    return out;
  }
  // A failed ASSERT returns from this helper and not from the test that called it, so the feature
  // name in the message tells which setting was refused.
  void Set(const char* feature, const char* value) { ASSERT_EQ(mgr_->SetValue(feature, value), S_OK) << feature; }
  // The status is not looked at. A read that fails shows up as whatever is in the string, which
  // starts empty, and the caller's comparison reports it.
  std::string Get(const char* feature) {
    std::string value;
    mgr_->GetValue(feature, value);
    return value;
  }
  // Reads an attribute as an array of LONG; the size comes back in bytes, so 4 bytes make one
  // value, a SIZE of 8 makes two and a RECT of 16 makes four. A failing call or a null pointer
  // gives an empty vector, while a wrong type is reported and the values are still returned.
  std::vector<LONG> Longs(const char* option, const char* attribute, DWORD expected_type) {
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (mgr_->GetOptionAttribute("PaperSize", option, attribute, &type, &data, &size, 0) != S_OK || !data) return {};
    EXPECT_EQ(type, expected_type);
    const auto* values = reinterpret_cast<const LONG*>(data);
    return std::vector<LONG>(values, values + size / sizeof(LONG));
  }
  // Width and length are in micrometres, while the DEVMODE counts tenths of a millimetre: 100000
  // by 148000 here turns up there as 1000 by 1480.
  Kvpf::PaperFormInfo LocalForm(const std::u16string& name, LONG width, LONG length) {
    Kvpf::PaperFormInfo f;
    f.Name = name;
    f.FormType = Kvpf::kFormLocal;
    f.Width = width;
    f.Length = length;
    return f;
  }
  // The keyword of the local postcard form.
  std::string Postcard() {
    // The keyword of a local form is generated, so the form is looked up by its size among the
    // local group. The size must stay unique among the forms AddLocalForms adds. An empty string
    // means that the form is not offered.
    for (const std::string& o : Options(0x08))
      if (Longs(o.c_str(), "PaperDimension", kADT_SIZE) == std::vector<LONG>{100000, 148000}) return o;
    return {};
  }
  // Adds local forms through the forms facade bound to this printer.
  void AddLocalForms() {
    // Binds the process-wide form list to the current manager, so Make has to run before this.
    // Forms added here show up in the option lists of that manager.
    Kvpf::CModelFormContext context(mgr_.get());
    Kvpf::CForm& forms = Kvpf::CForm::GetInstance(&context);
    // Three forms around the description's limits of 900 to 3000 wide and 1400 to 4320 long, in
    // tenths of a millimetre. Postcard (1000 by 1480) lies inside, Banner (length 9000) outside,
    // and Edge (900 by 4320) shows that both limits are inclusive.
    ASSERT_TRUE(forms.AddForm(LocalForm(u"Postcard", 100000, 148000)));
    ASSERT_TRUE(forms.AddForm(LocalForm(u"Banner", 210000, 900000)));  // longer than the custom-size maximum
    ASSERT_TRUE(forms.AddForm(LocalForm(u"Edge", 90000, 432000)));     // both on a limit
  }

  model_test::OwnDrivers drivers_;
  std::unique_ptr<Core> core_;
  HANDLE printer_ = nullptr;
  // The manager works on this very object: tests write to it after Make and the next read of the
  // paper size sees the change.
  DEVMODEW devmode_{};
  // Declared last so that it is destroyed first, ahead of the DEVMODE, the core and the installed
  // drivers it was set up with. Keep it last when adding members.
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
};

// Runs the same checks under both cores. The PostScript list is one shorter because PaperCore has
// no page called "Unknown".
TEST_F(PaperSizeTest, OnlySpoolerFormsAndTheCustomSizeAreOfferedPerGroup) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Make(kind);
    // "Below" and "Beyond" name no paper number of the table; "Letter" is
    // found by its name (any case); "Unknown" takes the spooler's own name.
    const std::vector<std::string> standard = kind == CoreKind::Unidrv
                                                  ? std::vector<std::string>{"A4", "A3", "Letter", "Unknown"}
                                                  : std::vector<std::string>{"A4", "A3", "Letter"};
    EXPECT_EQ(Options(0x01), standard);
    // Adding bit 0x20 to the standard group leaves the list as it was.
    EXPECT_EQ(Options(0x21), standard);
    EXPECT_EQ(Options(0x02), std::vector<std::string>{"SpecifySize"});
    std::vector<std::string> all = standard;
    all.push_back("SpecifySize");
    EXPECT_EQ(Options(0), all);

    // Oversized paper hidden: the macro's papers leave the standard options.
    Set("DisplayOversizedPaper", "Off");
    std::vector<std::string> without_a3 = standard;
    // Index 1 is A3 in both lists, and A3 is what CM_PaperSize_Fixed_CannotOutput returns.
    // Reordering the options in kPaper would make this drop another paper.
    without_a3.erase(without_a3.begin() + 1);
    EXPECT_EQ(Options(0x01), without_a3);
    Set("DisplayOversizedPaper", "On");

    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    // The description gives these two the numbers -3 and 40000; the latter is already more than
    // the 32767 a signed 16-bit dmPaperSize can hold. The options stay in the description, yet
    // asking for their form or size fails instead of returning a made-up paper.
    for (const char* option : {"Below", "Beyond"}) {
      SCOPED_TRACE(option);
      EXPECT_EQ(mgr_->GetOptionAttribute("PaperSize", option, "FormID", &type, &data, &size, 0), E_FAIL);
      EXPECT_EQ(mgr_->GetOptionAttribute("PaperSize", option, "PaperDimension", &type, &data, &size, 0), E_FAIL);
    }
    EXPECT_EQ(Longs("A4", "FormID", kADT_DWORD), std::vector<LONG>{9});
    // Letter has no "*dmPaperSize:" line, so the 1, which is DMPAPER_LETTER, can only come from
    // matching the name "LETTER".
    EXPECT_EQ(Longs("Letter", "FormID", kADT_DWORD), std::vector<LONG>{1});
    EXPECT_EQ(Longs("SpecifySize", "FormType", kADT_INT), std::vector<LONG>{Kvpf::kFormCustom});
    // The two cores number the custom size differently: 256 is the number written in the
    // description, and 32767 is used under PostScript although the same "*dmPaperSize: 256" line
    // is there.
    EXPECT_EQ(Longs("SpecifySize", "FormID", kADT_DWORD),
              std::vector<LONG>{kind == CoreKind::Unidrv ? 256 : 32767});
    EXPECT_TRUE(mgr_->IsSpoolerFormName(u"A3", nullptr));
    EXPECT_FALSE(mgr_->IsSpoolerFormName(u"CUSTOMSIZE", nullptr));
    mgr_.reset();
  }
}

// The description calls the option "unknown" and numbers it 11, which is DMPAPER_A5, so the number
// decides the form name.
TEST_F(PaperSizeTest, UnknownFormNamesTakeTheSpoolersName) {
  Make(CoreKind::Unidrv);
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(mgr_->GetOptionAttribute("PaperSize", "Unknown", "FormName", &type, &data, &size, 0), S_OK);
  // The size is in bytes and WCHAR has two, so 4 bytes give the two characters of "A5". No
  // terminating zero is counted; if one were, the strings would differ.
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data), size / 2), u"A5");
}

// Under Unidrv the description's own dimensions win: 4960 * 25400 / 600 = 209973.3, cut to 209973,
// and 7014 gives exactly 296926. Under PostScript the same description lines are still present,
// but the sizes of PaperCore are returned.
TEST_F(PaperSizeTest, PaperDimensionsComeFromEachCoresSource) {
  Make(CoreKind::Unidrv);
  // 4960 x 7014 at 600 master units per inch, truncated.
  EXPECT_EQ(Longs("A4", "PaperDimension", kADT_SIZE), (std::vector<LONG>{209973, 296926}));
  // No "*PageDimensions:": the spooler's size.
  EXPECT_EQ(Longs("A3", "PaperDimension", kADT_SIZE), (std::vector<LONG>{297000, 420000}));
  mgr_.reset();
  Make(CoreKind::PostScript);
  EXPECT_EQ(Longs("A4", "PaperDimension", kADT_SIZE), (std::vector<LONG>{210000, 297000}));
  EXPECT_EQ(Longs("A4", "ImageableArea", kADT_RECT), (std::vector<LONG>{1000, 295000, 209000, 2000}));
}

// Checks both directions: which local forms pass the limits, and what choosing one leaves in the
// settings and in the DEVMODE.
TEST_F(PaperSizeTest, LocalFormsWithinTheCustomSizeLimitsAreOfferedAndChosenByName) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    // Local forms come into play with setting kind 4 here, and the forms must be added after Make
    // because they are bound to its manager.
    Make(kind, 4);
    AddLocalForms();
    const std::vector<std::string> local = Options(0x08);
    ASSERT_EQ(local.size(), 2u) << "the banner is longer than the custom-size maximum";
    // Common forms only while user sizes are displayed; none exist here.
    EXPECT_TRUE(Options(0x04).empty());

    // Choosing a local form writes 256 and its size to the DEVMODE.
    const std::string postcard = Postcard();
    ASSERT_FALSE(postcard.empty());
    // Choosing the form by its generated keyword also has to fill the public part. The 256 is
    // shared with other sizes, so width and length are what tell this form apart when the DEVMODE
    // is read again.
    Set("PaperSize", postcard.c_str());
    EXPECT_EQ(devmode_.dmPaperSize, 256);
    EXPECT_EQ(devmode_.dmPaperWidth, 1000);
    EXPECT_EQ(devmode_.dmPaperLength, 1480);
    EXPECT_EQ(Get("PaperSize"), postcard);
    EXPECT_EQ(Longs(postcard.c_str(), "FormType", kADT_INT), std::vector<LONG>{Kvpf::kFormLocal});
    EXPECT_EQ(Longs(postcard.c_str(), "FormID", kADT_DWORD), std::vector<LONG>{256});
    // The choice is kept by name and kind, and the public part carries the size.
    EXPECT_EQ(Paper().GetSelectedFormName(nullptr, 0), u"Postcard");
    EXPECT_TRUE(Paper().IsSelectedFormLocal());
    LONG width = 0, length = 0;
    // The way back multiplies by 100: 1000 by 1480 tenths of a millimetre become 100000 by 148000
    // micrometres, the exact size the form was added with.
    ASSERT_TRUE(Paper().GetDevmodeCustomSize(width, length));
    EXPECT_EQ(width, 100000);
    EXPECT_EQ(length, 148000);
    mgr_.reset();
  }
}

// A standard paper is identified by its number and name alone, so the choice is recorded as
// "Fixed" and the public part carries form name "A3" and number 8.
TEST_F(PaperSizeTest, AStandardFormNamesItselfInTheSettingsAndThePublicPart) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Make(kind, 4);
    Set("PaperSize", "A3");
    EXPECT_EQ(devmode_.dmPaperSize, 8);
    std::u16string name;
    ASSERT_EQ(Paper().GetDevmodeFormName(name), S_OK);
    EXPECT_EQ(name, u"A3");
    EXPECT_EQ(Paper().GetSelectedFormName(nullptr, 0), u"A3");
    EXPECT_FALSE(Paper().IsSelectedFormLocal());
    EXPECT_EQ(Get("SelectedFormType"), "Fixed");
    mgr_.reset();
  }
}

// The fields are written straight into the DEVMODE and not through Set, so the manager has no
// choice of its own and must work the form out from number and sides. With number 256, 1000 by
// 1480 matches the postcard, while 1234 by 2345 matches no added form.
TEST_F(PaperSizeTest, ADevmodeOfAJobSelectsTheFormOfItsPaper) {
  struct Case {
    CoreKind kind;
    short paper;
    short width, length;
    DWORD fields;
    const char* expected;  // "local" for the local form's keyword
  } cases[] = {
      {CoreKind::Unidrv, 8, 0, 0, DM_PAPERSIZE, "A3"},
      {CoreKind::PostScript, 8, 0, 0, DM_PAPERSIZE, "A3"},
      {CoreKind::Unidrv, 256, 1000, 1480, DM_PAPERSIZE, "local"},
      {CoreKind::PostScript, 256, 1000, 1480, DM_PAPERSIZE, "local"},
      // Other sides: the custom size under Unidrv (its number is also 256),
      // the stored option under PostScript.
      {CoreKind::Unidrv, 256, 1234, 2345, DM_PAPERSIZE, "SpecifySize"},
      {CoreKind::PostScript, 256, 1234, 2345, DM_PAPERSIZE, "A4"},
      // Without the paper-size field the DEVMODE names no form.
      {CoreKind::PostScript, 8, 0, 0, 0, "A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " " + std::to_string(c.paper) + " " + c.expected);
    Make(c.kind, 4);
    // The postcard's keyword is read before the DEVMODE is changed, because it is only known at
    // run time; the table stands in "local" for it.
    AddLocalForms();
    const std::string local = Postcard();
    devmode_.dmPaperSize = c.paper;
    devmode_.dmPaperWidth = c.width;
    devmode_.dmPaperLength = c.length;
    devmode_.dmFields = c.fields;
    EXPECT_EQ(Get("PaperSize"), std::string(c.expected) == "local" ? local : c.expected);
    mgr_.reset();
  }
}

// A read follows the DEVMODE until an option is chosen. Saving and restoring the full set must not
// count as choosing when the value is the same: A3 came from number 8, so after the restore number
// 9 has to give A4.
TEST_F(PaperSizeTest, RestoringUnchangedOptionsKeepsFollowingTheDevmode) {
  Make(CoreKind::Unidrv, 4);
  devmode_.dmFields = DM_PAPERSIZE;
  devmode_.dmPaperSize = 8;
  // The map returned by GetAllCurrentOptions belongs to the caller, hence the unique_ptr.
  std::unique_ptr<std::map<std::string, std::string>> all(mgr_->GetAllCurrentOptions());
  ASSERT_TRUE(all);
  EXPECT_EQ((*all)["PaperSize"], "A3");
  mgr_->RestoreOptions(*all);
  devmode_.dmPaperSize = 9;
  EXPECT_EQ(Get("PaperSize"), "A4") << "a restored value that did not change is not chosen again";
}

// The counterpart of the tests that load kind 4: without that load, a valid number 9 with
// DM_PAPERSIZE set does not displace the stored A3.
TEST_F(PaperSizeTest, DocumentSettingsKeepTheStoredOption) {
  Make(CoreKind::Unidrv);  // setting kind 0
  Set("PaperSize", "A3");
  devmode_.dmPaperSize = 9;
  devmode_.dmFields = DM_PAPERSIZE;
  EXPECT_EQ(Get("PaperSize"), "A3");
}

TEST_F(PaperSizeTest, CustomSizeIsWrittenAsEachCoreTakesIt) {
  // Points are micrometres * 72 / 25400. 210000 gives 595.28 and 297000 gives 841.89, so 595 and
  // 842 together show rounding to the nearest point and not cutting off. 215900 and 279400 come
  // out even at 612 and 792.
  EXPECT_EQ(Kvpf::CFeature_PaperSize::ToPoints(210000, 1000, true), 595);
  EXPECT_EQ(Kvpf::CFeature_PaperSize::ToPoints(297000, 1000, true), 842);
  EXPECT_EQ(Kvpf::CFeature_PaperSize::ToPoints(215900, 1000, true), 612);
  EXPECT_EQ(Kvpf::CFeature_PaperSize::ToPoints(279400, 1000, true), 792);
  // Negative values round by magnitude: -595.28 becomes -595.
  EXPECT_EQ(Kvpf::CFeature_PaperSize::ToPoints(-210000, 1000, true), -595);
  // 595 points are 209902.8 micrometres, but the result is 209900, a whole number of tenths of a
  // millimetre. Going to points and back therefore turns 210000 into 209900, so the two functions
  // are not exact inverses.
  EXPECT_EQ(Kvpf::CFeature_PaperSize::FromPoints(595, 1000, true), 209900);

  // Unidrv: the user-defined paper in the public DEVMODE.
  Make(CoreKind::Unidrv);
  // Set beforehand so that the check of dmFields below proves this bit is taken away. A form name
  // left valid beside a user-defined size would give the DEVMODE two different papers.
  devmode_.dmFields = DM_FORMNAME;
  Set("PaperSize", "SpecifySize");
  EXPECT_EQ(devmode_.dmPaperSize, 256);
  // 2100 and 2970 are the values of CustomPageWidth and CustomPageLength, passed on unchanged
  // because the DEVMODE uses tenths of a millimetre as well.
  EXPECT_EQ(devmode_.dmPaperWidth, 2100);
  EXPECT_EQ(devmode_.dmPaperLength, 2970);
  EXPECT_EQ(devmode_.dmFields, static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));
  EXPECT_EQ(Get("PaperSize"), "SpecifySize");
  mgr_.reset();

  // PostScript: the core's custom page size, in points.
  Make(CoreKind::PostScript);
  Set("PaperSize", "SpecifySize");
  PCSTR option = nullptr;
  // Two core options have to change together: the size itself, 210000 by 297000 micrometres as 595
  // by 842 points, and the page size, which must be switched to the custom page for that size to
  // apply.
  ASSERT_EQ(mgr_->GetCurrentOption("%CustomPageSize", &option), S_OK);
  EXPECT_STREQ(option, "595 842 0 0 ShortEdge");
  ASSERT_EQ(mgr_->GetCurrentOption("PageSize", &option), S_OK);
  EXPECT_STREQ(option, "CustomPageSize");
}

TEST_F(PaperSizeTest, UnidrvAreasFollowTheOriginsTheMarginsAndThePaper) {
  Make(CoreKind::Unidrv);
  // 100 x 100 origin and 4760 x 6814 area at 600 per inch.
  const LONG o = 100 * 254 / 6, aw = 4760 * 254 / 6, ah = 6814 * 254 / 6;
  EXPECT_EQ(Longs("A4", "ImageableArea", kADT_RECT), (std::vector<LONG>{o, o + ah, o + aw, o}));

  // The custom size: a maximum printable width of 127000 on a 210000 sheet
  // centres the area (41500 each side), not the 25400 origin.
  EXPECT_EQ(Longs("SpecifySize", "PaperDimension", kADT_SIZE), (std::vector<LONG>{210000, 297000}));
  // The vertical origin of 300 units is 12700 micrometres. The maximum printable height of 9000
  // units is 381000, more than the sheet's 297000, so it limits nothing, and the area simply stays
  // 12700 away from both ends.
  EXPECT_EQ(Longs("SpecifySize", "ImageableArea", kADT_RECT), (std::vector<LONG>{41500, 297000 - 12700, 168500, 12700}));

  Set("Margins", "None");
  // Without margins the area is the whole sheet, with the same truncated sides as the paper
  // dimension.
  EXPECT_EQ(Longs("A4", "ImageableArea", kADT_RECT), (std::vector<LONG>{0, 296926, 209973, 0}));

  // Margins given by the user: the entry of the paper when margins are kept
  // per paper size, else the common ones.
  Set("SpecifyMargins", "On");
  // Margins is still "None" at this point, so the user's margins take precedence over it.
  // Margins_Left is 10 and the result 1000: the setting counts tenths of a millimetre.
  EXPECT_EQ(Longs("A4", "ImageableArea", kADT_RECT)[0], 1000);
  Set("SpecifyMarginsPaperSize", "On");
  Set("MarginsEntry2_PaperSize", "A4");
  // The entry whose paper is A4 supplies its own left margin of 30, so 3000. A3 has no entry and
  // falls back to the common 10, so 1000.
  EXPECT_EQ(Longs("A4", "ImageableArea", kADT_RECT)[0], 3000);
  EXPECT_EQ(Longs("A3", "ImageableArea", kADT_RECT)[0], 1000);
}

// The language codes are those of US English, German, UK English and Canadian English. The
// description names A4 for the paper size and A3 for the booklet, and both give way to the
// region's paper.
TEST_F(PaperSizeTest, TheDefaultIsThePaperOfTheUsersRegion) {
  struct Case {
    const char* language;
    const char* expected;
  } cases[] = {{"0x0409", "Letter"}, {"0x0407", "A4"}, {"0x0809", "A4"}, {"0x1009", "Letter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before Make, so the manager is created under the language being tested.
    sandbox_.Set("language", c.language);
    Make(CoreKind::Unidrv);
    for (const char* feature : {"PaperSize", "BookletOutputPaperSize"}) {
      SCOPED_TRACE(feature);
      std::vector<std::string> values;
      ASSERT_EQ(mgr_->GetFeatureAttributeValues(feature, "DefaultOption", values), S_OK);
      EXPECT_EQ(values, std::vector<std::string>{c.expected}) << "whatever the description's default";
    }
    mgr_.reset();
  }
}

// ---------------------------------------------------------------- derived paper sizes

// The settings the derived paper sizes read and write, beside kPaper.
const char kDerived[] = R"(*Feature: OutputPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: SameAsPaperSize
    *FactoryDefault: SameAsPaperSize
    *InheritFrom: InheritedPaper
}
*Feature: InheritedPaper
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: INITIAL
}
*Feature: SelectedOutputFormCRC
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DataType: SHORT
    *DefaultOption: "0"
}
*Feature: SelectedLocalFormWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "0"
}
*Feature: SelectedLocalFormLength
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "0"
}
*Feature: wmPreviewPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: A4
}
*Feature: SPPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *Option: A4
    *Option: A3
    *Option: SpecifySize
}
*Feature: SPCustomPageWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *DefaultOption: "1000"
}
*Feature: BodyPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: A4
}
*Feature: CoverPaperSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: A3
}
*Feature: FinishingSize
{
    *OEMDataType: PRINTERDATA
    *InputType: Text
    *DataType: STR(64)
    *DefaultOption: SpecifySize
}
*Feature: FinishingSizeWidth
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 1000
    *MaxValue: 2000
    *DefaultOption: "1500"
}
*Feature: FinishingSizeLength
{
    *OEMDataType: PRINTERDATA
    *InputType: Integer
    *MinValue: 1000
    *MaxValue: 4000
    *DefaultOption: "2500"
}
*Feature: CutMethod
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Auto
    *Option: Auto
    *Option: CutMinForeEdge
    {
        *MinLength: 3000
        *MaxLength: 0
    }
    *Option: CutMinThreeEdges
    {
        *MinLength: 1000
        *MaxLength: 20000
    }
}
*ConstraintMacro: CM_PaperSize_LONGX
{
    *Return: .A3
}
)";

// Adds readers that take a feature name, since the derived sizes live in several features besides
// "PaperSize". Tests that need those features pass kDerived to Make; the ones about margins
// entries and size limits manage with kPaper.
class DerivedPaperTest : public PaperSizeTest {
 protected:
  std::vector<std::string> OptionsOf(const char* feature) {
    std::vector<std::string> out;
    EXPECT_EQ(mgr_->GetOptionKeywords(feature, out, 0), S_OK) << feature;
    return out;
  }
  // Like Longs, but for a feature of the caller's choice, and it takes just the width and length
  // in micrometres. An attribute that cannot be read gives an empty vector.
  std::vector<LONG> SizeOf(const char* feature, const char* option) {
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (mgr_->GetOptionAttribute(feature, option, "PaperDimension", &type, &data, &size, 0) != S_OK || !data)
      return {};
    const auto* values = reinterpret_cast<const LONG*>(data);
    return {values[0], values[1]};
  }
  LONG Int(const char* feature) {
    LONG v = 0;
    EXPECT_EQ(mgr_->GetIntValue(feature, &v), S_OK) << feature;
    return v;
  }
  // The CRC runs over the UTF-16 bytes of the name without a terminating zero. The cast follows
  // the setting's SHORT type: a CRC of 0x9000, 36864, is read back as -28672, and comparing
  // without the cast would fail for values above 32767.
  static LONG Crc(const std::u16string& name) {
    return static_cast<SHORT>(
        Kvpf::CalcCrc16(reinterpret_cast<const BYTE*>(name.data()), name.size() * sizeof(char16_t)));
  }
};

// "SameAsPaperSize" first, then the standard papers the oversized-paper
// macro leaves, then the local forms within the custom-size limits; its
// form name is one backslash and its other attributes are the current
// paper's.
TEST_F(DerivedPaperTest, OutputPaperSizeOptionsAndSameAsPaperSize) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Make(kind, 4, kDerived);
    AddLocalForms();
    const std::vector<std::string> options = OptionsOf("OutputPaperSize");
    ASSERT_GE(options.size(), 3u);
    EXPECT_EQ(options[0], "SameAsPaperSize");
    EXPECT_EQ(options[1], "A4");
    // DisplayOversizedPaper is not touched in this test, so A3 leaves the output list through the
    // macro and not through that setting, unlike the paper-size list.
    EXPECT_FALSE(std::count(options.begin(), options.end(), "A3")) << "the macro's paper cannot be output";
    auto local = [](const std::string& o) { return o.rfind("KVL_", 0) == 0; };
    // Three forms were added and two are left: Postcard and Edge. Banner's length of 900000 is
    // beyond the limit of 432000.
    EXPECT_EQ(std::count_if(options.begin(), options.end(), local), 2);
    EXPECT_EQ(Get("OutputPaperSize"), "SameAsPaperSize");
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(mgr_->GetOptionAttribute("OutputPaperSize", "SameAsPaperSize", "FormName", &type, &data, &size, 0), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data), size / 2), u"\\");
    // The size is asked for after the job's paper changes, so "SameAsPaperSize" has to be resolved
    // when it is read and cannot be fixed when it is chosen.
    Set("PaperSize", "A3");
    EXPECT_EQ(SizeOf("OutputPaperSize", "SameAsPaperSize"), SizeOf("PaperSize", "A3"));
    mgr_.reset();
  }
}

// Setting a form records the CRC of its name; a read that finds another
// CRC (the form was renamed) resets the setting to its factory default, and
// a CRC of 0 is never checked.
TEST_F(DerivedPaperTest, OutputPaperSizeResetsWhenItsFormNameChanged) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Make(kind, 0, kDerived);
    Set("OutputPaperSize", "A4");
    EXPECT_EQ(Int("SelectedOutputFormCRC"), Crc(u"A4"));
    EXPECT_EQ(Get("OutputPaperSize"), "A4");
    // Stands in for a renamed form: the stored CRC no longer belongs to the name "A4", although
    // the option itself is still offered.
    ASSERT_EQ(mgr_->SetIntValue("SelectedOutputFormCRC", Crc(u"A4 renamed")), S_OK);
    // The factory default is the feature's default: the region's paper.
    EXPECT_EQ(Get("OutputPaperSize"), "Letter");
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(mgr_->GetOptionAttribute("OutputPaperSize", "Letter", "FormName", &type, &data, &size, 0), S_OK);
    EXPECT_EQ(Int("SelectedOutputFormCRC"), Crc(std::u16string(reinterpret_cast<const WCHAR*>(data), size / 2)));
    // Chosen again to get a valid pair of form and CRC before the CRC is overwritten with 0.
    Set("OutputPaperSize", "A4");
    ASSERT_EQ(mgr_->SetIntValue("SelectedOutputFormCRC", 0), S_OK);
    EXPECT_EQ(Get("OutputPaperSize"), "A4");
    mgr_.reset();
  }
}

// The named feature's value is taken over once and the feature left
// "INITIAL".
TEST_F(DerivedPaperTest, OutputPaperSizeInheritsOnce) {
  Make(CoreKind::Unidrv, 0, kDerived);
  Set("InheritedPaper", "A4");
  // The read does the taking over: it copies A4 from InheritedPaper and sets that feature to
  // "INITIAL". The order of these two checks therefore matters.
  EXPECT_EQ(Get("OutputPaperSize"), "A4");
  EXPECT_EQ(Get("InheritedPaper"), "INITIAL");
  // With the source back at "INITIAL" there is nothing more to inherit, so a later explicit choice
  // stays. Had the source kept A4, the next read would overwrite it.
  Set("OutputPaperSize", "SameAsPaperSize");
  EXPECT_EQ(Get("OutputPaperSize"), "SameAsPaperSize");
}

// A local form records its size. The user interface's manager (caller
// flag clear) reads it back as "SpecifySize" with that size; the renderer's
// keeps the form.
TEST_F(DerivedPaperTest, OutputPaperSizeKeepsTheLocalFormsSize) {
  Make(CoreKind::Unidrv, 4, kDerived);
  AddLocalForms();
  const std::string postcard = Postcard();
  ASSERT_FALSE(postcard.empty());
  Set("OutputPaperSize", postcard.c_str());
  // The two settings hold micrometres, unlike CustomPageWidth and CustomPageLength, which hold
  // tenths of a millimetre.
  EXPECT_EQ(Int("SelectedLocalFormWidth"), 100000);
  EXPECT_EQ(Int("SelectedLocalFormLength"), 148000);
  EXPECT_EQ(Get("OutputPaperSize"), postcard);
  // A second manager on the same core, DEVMODE and printer. Core, DEVMODE, printer handle and
  // description are all handed over before Init, and the 0 given to Init is the clear caller flag.
  auto ui = std::make_unique<Kvpf::CDeviceModelMgr>();
  core_->HandTo(*ui);
  ui->SetPublicDevmode(&devmode_);
  ui->SetPrinterHandle(printer_);
  ui->SetDescription(drivers_.Loader(printer_).GetDescription(printer_));
  ASSERT_EQ(ui->Init(0), S_OK);
  ui->LoadSettings(printer_, 0, 1, 0);
  // The keyword obtained from the first manager is accepted here too, as the form lists belong to
  // the process.
  ASSERT_EQ(ui->SetValue("OutputPaperSize", postcard), S_OK);
  std::string value;
  EXPECT_EQ(ui->GetValue("OutputPaperSize", value), S_OK);
  EXPECT_EQ(value, "SpecifySize");
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  // The size is that of the postcard and not the 210000 by 297000 of the custom page settings, so
  // "SpecifySize" takes the recorded form size in this feature.
  ASSERT_EQ(ui->GetOptionAttribute("OutputPaperSize", "SpecifySize", "PaperDimension", &type, &data, &size, 0), S_OK);
  const auto* values = reinterpret_cast<const LONG*>(data);
  EXPECT_EQ((std::vector<LONG>{values[0], values[1]}), (std::vector<LONG>{100000, 148000}));
}

// The limits come from the description with "*DXDSpecVersion:" 1.2 (and
// always under Unidrv), else from the PostScript core's custom-size
// parameters (micrometres / 100).
TEST_F(DerivedPaperTest, CustomSizeLimitsBySpecVersionAndCore) {
  struct Case {
    CoreKind kind;
    const char* version;
    const char* max_width;
  } cases[] = {
      {CoreKind::Unidrv, "1.1", "3000"},
      {CoreKind::PostScript, "1.2", "3000"},
      {CoreKind::PostScript, "1.1", "3302"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " " + c.version);
    CoreModel model = PaperCore();
    // Width, height, offsets and orientation: order, minimum, maximum.
    std::vector<LONG> params = {0, 76200, 330200, 1, 127000, 1371600, 2, 0, 0, 3, 0, 0, 4, 0, 3};
    // The parameters go in as raw bytes, three LONGs for each of the five entries. The width entry
    // 0, 76200, 330200 carries the maximum that the last case turns into 330200 / 100 = 3302.
    std::vector<BYTE> bytes(params.size() * sizeof(LONG));
    std::memcpy(bytes.data(), params.data(), bytes.size());
    model.features[0].options[3].attributes.push_back(Attribute::Bytes("ParamCustomPageSize", bytes));
    // Built by hand and not through Make, because Make takes PaperCore as it is and the
    // description unchanged, while this test alters both.
    core_ = std::make_unique<Core>(c.kind, model);
    std::string text = Description(c.kind);
    // The 5 counts the quotes around the version, so the whole quoted text is replaced. The first
    // match is the "*DXDSpecVersion:" line near the top of the description.
    text.replace(text.find("\"1.2\""), 5, std::string("\"") + c.version + "\"");
    printer_ = drivers_.Install(text);
    mgr_ = model_test::MakeManager(*core_, printer_, drivers_.Loader(printer_), &devmode_);
    std::vector<std::string> values;
    ASSERT_EQ(mgr_->GetFeatureAttributeValues("CustomPageWidth", "*MaxValue:", values), S_OK);
    EXPECT_EQ(values, std::vector<std::string>{c.max_width});
    mgr_.reset();
  }
}

// A margins entry stores the paper's "*DdmMap:" number, or a custom form's
// number from its display name; numbers no option has read "NotDefined".
TEST_F(DerivedPaperTest, MarginsEntriesStoreNumbers) {
  Make(CoreKind::Unidrv);
  const std::vector<std::string> options = OptionsOf("MarginsEntry2_PaperSize");
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options.front(), "NotDefined");
  // What is stored is the number 9 from "*DdmMap:", and the read turns it back into the option
  // that has this number.
  Set("MarginsEntry2_PaperSize", "A4");
  EXPECT_EQ(Get("MarginsEntry2_PaperSize"), "A4");
  auto* entry = dynamic_cast<Kvpf::CFeature_MarginsPaperSize*>(mgr_->FindFeature("MarginsEntry2_PaperSize"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetMarginsPaperNumber("A3"), 8);
  EXPECT_EQ(entry->GetMarginsPaperNumber("NotDefined"), 0);
  for (const char* stored : {"0", "77"}) {
    SCOPED_TRACE(stored);
    auto* plain = static_cast<Kvpf::CFeature_PlugIn*>(entry);
    DWORD result = 0;
    // The qualified name calls the base class's function even if the derived class overrides it,
    // so the text goes in as it stands. Going through SetValue would translate a keyword to a
    // number first. 0 and 77 match no option of the description.
    ASSERT_EQ(plain->CFeature_PlugIn::SetCurrentOptionRaw(stored, &result), S_OK);
    EXPECT_EQ(Get("MarginsEntry2_PaperSize"), "NotDefined");
  }
  std::string def;
  EXPECT_EQ(mgr_->GetValue("MarginsEntry1_PaperSize", def), S_OK);
  std::vector<std::string> defaults;
  ASSERT_EQ(mgr_->GetFeatureAttributeValues("MarginsEntry2_PaperSize", "*DefaultOption:", defaults), S_OK);
}

TEST_F(DerivedPaperTest, FormNumbersFromDisplayNames) {
  const std::u16string before = u"Postcard ";
  std::u16string with_zero = before;
  // The zero is pushed separately because a string built from a literal ends at its first zero. It
  // belongs to the checksum: "Postcard " has 9 characters, so 10 characters or 20 bytes are
  // summed, whereas Crc above leaves the zero out.
  with_zero.push_back(u'\0');
  const LONG crc = Kvpf::CalcCrc16(reinterpret_cast<const BYTE*>(with_zero.data()), with_zero.size() * 2);
  // The number is the CRC of the text before the last "(", raised by 20000 when it is below 20000:
  // 1234 would become 21234 and 30000 would stay. Results thus keep clear of small paper numbers
  // such as 8 and 9. A name without "(", or with nothing before it, gives 0.
  struct Case {
    std::u16string name;
    LONG expected;
  } cases[] = {
      {u"Postcard (100 x 148 mm)", crc < 20000 ? crc + 20000 : crc},
      {u"Postcard (A) (100 x 148 mm)", 0},  // recomputed below: the last "(" counts
      {u"No size", 0},
      {u"(100 x 148 mm)", 0},
  };
  std::u16string last = u"Postcard (A) ";
  last.push_back(u'\0');
  const LONG last_crc = Kvpf::CalcCrc16(reinterpret_cast<const BYTE*>(last.data()), last.size() * 2);
  cases[1].expected = last_crc < 20000 ? last_crc + 20000 : last_crc;
  for (const Case& c : cases)
    EXPECT_EQ(Kvpf::CFeature_MarginsPaperSize::FormNumberOfDisplayName(c.name), c.expected);
}

// The preview paper never offers "SpecifySize" nor a long paper.
TEST_F(DerivedPaperTest, PreviewPaperLeavesOutCustomAndLongPapers) {
  Make(CoreKind::Unidrv, 0, kDerived);
  std::vector<std::string> options = OptionsOf("wmPreviewPaperSize");
  // Local forms other tests left in the forms database may follow.
  std::erase_if(options, [](const std::string& o) { return o.rfind("KVL_", 0) == 0; });
  // A3 is out because CM_PaperSize_LONGX returns it, and "SpecifySize" although the paper size
  // offers it. The rest keep the description's order.
  EXPECT_EQ(options, (std::vector<std::string>{"A4", "Letter", "Unknown"}));
}

// Special pages: "SpecifySize" from the special-page settings × 100.
TEST_F(DerivedPaperTest, SpecialPagesCustomSize) {
  Make(CoreKind::Unidrv, 0, kDerived);
  auto* sp = dynamic_cast<Kvpf::CFeature_PaperSize_SPPaperSize*>(mgr_->FindFeature("SPPaperSize"));
  ASSERT_NE(sp, nullptr);
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(sp->GetSpecialSizeAttribute("SpecifySize", "PaperDimension", &type, &data, &size), S_OK);
  EXPECT_EQ(type, static_cast<DWORD>(kADT_SIZE));
  const auto* values = reinterpret_cast<const LONG*>(data);
  // SPCustomPageWidth is 1000 tenths of a millimetre, so 100000 micrometres. kDerived has no
  // matching length feature, and the call still succeeds.
  EXPECT_EQ(values[0], 100000);
  EXPECT_EQ(values[1], 0) << "no length setting reads as 0";
}

// A special page starts on the job's paper (the output paper of a job
// fitted to a new paper); a paper the special pages do not offer, or a
// custom size, leaves the region's default.
TEST_F(DerivedPaperTest, SpecialPagesDefaultToTheJobsPaper) {
  // The fitting setting is in neither kPaper nor kDerived, so it is added for this test alone.
  const std::string text = std::string(kDerived) + R"(*Feature: FitToNewPage
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
)";
  // With fitting on, the output paper counts, unless it is "SameAsPaperSize", which leads back to
  // the job's A3. Letter is not an option of SPPaperSize, so the UK default A4 applies. The last
  // row returns the US default Letter, though the special pages do not list it either.
  struct Case {
    const char* paper;
    const char* fit;
    const char* output;
    const char* language;
    const char* expected;
  } cases[] = {
      {"A3", "Off", "A4", "0x0809", "A3"},
      {"A3", "On", "A4", "0x0809", "A4"},
      {"A3", "On", "SameAsPaperSize", "0x0809", "A3"},
      {"Letter", "Off", "SameAsPaperSize", "0x0809", "A4"},
      {"SpecifySize", "Off", "SameAsPaperSize", "0x0409", "Letter"},
  };
  // One manager serves all rows while paper and language change under it, so the default has to be
  // worked out at each request.
  Make(CoreKind::Unidrv, 0, text);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " fit " + c.fit + " to " + c.output);
    sandbox_.Set("language", c.language);
    Set("PaperSize", c.paper);
    Set("FitToNewPage", c.fit);
    Set("OutputPaperSize", c.output);
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(mgr_->GetFeatureAttribute("SPPaperSize", "DefaultOption", &type, &data, &size), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), c.expected);
  }
}

// The finishing size by cut method: trims from the body paper limited by
// the finishing-size limits, or the finishing-size settings.
TEST_F(DerivedPaperTest, FinishingSizeByCutMethod) {
  // The body is A4, 209973 by 296926 micrometres or 2099 by 2969 tenths of a millimetre.
  // "*MinLength:" / 100 comes off the width and "*MaxLength:" / 100 off the length, and results
  // are given times 100. "Auto" has neither value, so the settings 1500 and 2500 are used.
  struct Case {
    const char* method;
    std::vector<LONG> expected;
  } cases[] = {
      {"CutMinForeEdge", {200000, 296900}},    // 2099 - 30 limited to 2000; 2969 - 0
      {"CutMinThreeEdges", {200000, 276900}},  // 2099 - 10 → 2000; 2969 - 200
      {"Auto", {150000, 250000}},
  };
  Make(CoreKind::Unidrv, 0, kDerived);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Set("CutMethod", c.method);
    EXPECT_EQ(SizeOf("FinishingSize", "SpecifySize"), c.expected);
  }
  // The cover's default is the region's large paper.
  struct Region {
    const char* language;
    const char* cover;
  } regions[] = {{"0x0409", "Tabloid"}, {"0x0809", "A3"}};
  for (const Region& r : regions) {
    SCOPED_TRACE(r.language);
    sandbox_.Set("language", r.language);
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(mgr_->GetFeatureAttribute("CoverPaperSize", "DefaultOption", &type, &data, &size), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), r.cover);
  }
}

// With perfect binding on, a print start whose body paper is not offered
// puts the perfect-binding page back to its defaults; offered sizes leave
// it alone.
TEST_F(DerivedPaperTest, PrintStartResetsAnUnofferedPerfectBinding) {
  // The tab lists the features that make up the perfect-binding page. Both settings checked at the
  // end, BodyPaperSize and CutMethod, are in it.
  const std::string binding = std::string(kDerived) + R"(*Feature: EnablePerfectBinding
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
*Tab: TAB_T018_PerfectBinding
{
    *ComboBox: CB_BodyPaperSize
    {
        *Feature: BodyPaperSize
    }
    *ComboBox: CB_CutMethod
    {
        *Feature: CutMethod
    }
}
)";
  // Makes A4 the region's paper, so the body paper has a known value after a reset.
  sandbox_.Set("language", "0x0809");
  struct Case {
    const char* body;
    const char* body_after;
    const char* cut_after;
  } cases[] = {
      {"A4", "A4", "CutMinForeEdge"},
      {"Gone", "A4", "Auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Make(CoreKind::Unidrv, 0, binding);
    Set("EnablePerfectBinding", "True");
    // The cover is given A4 in both rows so that they differ in the body paper alone.
    Set("CoverPaperSize", "A4");
    // "Gone" can be set because BodyPaperSize is a text setting and takes a keyword that no paper
    // has.
    Set("BodyPaperSize", c.body);
    Set("CutMethod", "CutMinForeEdge");
    Kvpf::CFinalSolutionsInfo solutions;
    // The check returns true in both rows: an unoffered body paper is dealt with by the reset and
    // does not stop the print start. The cut method shows that the reset covers more than the body
    // paper, going from "CutMinForeEdge" back to "Auto".
    EXPECT_TRUE(mgr_->CheckPrintStartConstraints(solutions));
    EXPECT_EQ(Get("BodyPaperSize"), c.body_after);
    EXPECT_EQ(Get("CutMethod"), c.cut_after);
    mgr_.reset();
  }
}

}  // namespace
