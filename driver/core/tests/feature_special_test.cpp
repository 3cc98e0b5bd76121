// Features with behaviour of their own, under both printer-driver cores:
// the system features, defaults computed from the locale and from other
// settings, the warning switch kept in the user's registry, values derived
// from the finishing settings and the DEVMODE's form source.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/Feature_Special.h"
#include "model_fixture.h"
#include "paper/PaperInfo.h"
#include "pal/ddi.h"
#include "pal/devmode.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/system.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;
using model_test::CoreKind;
using Settings = std::vector<std::pair<const char*, const char*>>;

std::string Feature(const std::string& name, const std::vector<std::string>& options, const std::string& extra = "") {
  std::string text = "*Feature: " + name + "\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n" + extra;
  text += "    *DefaultOption: " + options.front() + "\n";
  for (const auto& o : options) text += "    *Option: " + o + "\n";
  return text + "}\n";
}

const std::string& Description() {
  static const std::string text =
      "*DXDSpecVersion: \"2.1\"\n" + Feature("pfsst_FeatureSet", {"KV", "WQ"}) +
      Feature("AccountingSystem", {"None", "Standard", "UseTool"}) + Feature("PDLKind", {"PCL", "PS"}) +
      Feature("TTOption", {"Download", "SubDev", "Bitmap"}) +
      Feature("TrueTypeFont", {"Download", "UseTrueTypeFontReplacePrinterFont", "UseTrueTypeFont"}) +
      Feature("TriFoldOutputTray", {"True", "False"}) + Feature("BookletTray", {"True", "False"}) +
      Feature("TwosidedTrimmer", {"False", "TrueWithCreaser"}) +
      Feature("FoldingBookletFinishingCrease", {"FoldingBookletFinishing", "Crease"}) +
      Feature("ColorSwitch", {"Auto", "Mono"}) + Feature("OutputColor", {"Color", "Gray", "DualColorRed"}) +
      Feature("wmPreviewInColor", {"On", "Off"}) + Feature("Units", {"Inches", "Millimeter"}) +
      Feature("PerfectBindingUnits", {"Inches", "Millimeter"}) +
      Feature("RegionalPaperSetting", {"Legal13", "Letter"}) + Feature("SwitchPaperSize", {"Taiwan", "China"}) +
      Feature("OffsetStacking", {"None", "On"}) + Feature("PunchHoleInMenu", {"None", "2Holes"}) +
      Feature("StapleInMenu", {"Off", "Staple1"}) +
      Feature("FoldingType", {"Off", "BiFoldSingle", "BiFoldAndStapleMultiple", "ZTriFoldSingle"}) +
      Feature("ZFoldHalfSheet", {"Off", "On"}) + Feature("AddFrontCover", {"Off", "On"}) +
      Feature("FrontCoverTray", {"Tray1", "Interposer"}) + Feature("Stacker", {"False", "True"}) +
      Feature("InsertSeparators", {"Off", "On"}) + Feature("SeparatorTray", {"Tray1", "Interposer"}) +
      Feature("FunctionSettings", {"FS_Default", "FS_Staple"}) +
      Feature("WarningDisplaying", {"Show", "NotShow"}) + Feature("DefaultSource", {"Auto", "Tray1"}) +
      Feature("IndependentScaling", {"Off", "On"}) +
      Feature("SpecialPagesSummary", {"None"}, "    *DataType: BYTE(4096)\n") +
      Feature("DualColorMode", {"LightNess", "Saturation", "LightNess_DualColorRed", "Saturation_DualColorRed"}) +
      Feature("MarginShiftPosition", {"Left", "Right"});
  return text;
}

// One manager over the description under a core of either kind.
class Special : public pal::test::SandboxTest, public ::testing::WithParamInterface<CoreKind> {
 protected:
  void SetUp() override {
    core_ = std::make_unique<model_test::Core>(GetParam(), pal::printcore::CoreModel{});
    printer_ = drivers_.Install(Description());
    mgr_ = model_test::MakeManager(*core_, printer_, drivers_.Loader(printer_), nullptr, &part_);
  }
  std::string Value(const std::string& feature) {
    std::string v;
    return mgr_->GetValue(feature, v) == S_OK ? v : "-";
  }
  std::string Default(const std::string& feature) {
    std::vector<std::string> v;
    return mgr_->GetFeatureAttributeValues(feature, "DefaultOption", v) == S_OK && !v.empty() ? v[0] : "-";
  }
  void Apply(const Settings& settings) {
    for (const auto& [f, o] : settings) ASSERT_EQ(mgr_->SetValue(f, o), S_OK) << f << "." << o;
  }

  std::unique_ptr<model_test::Core> core_;
  model_test::OwnDrivers drivers_;
  model_test::PrivatePart part_;
  HANDLE printer_ = nullptr;
  std::unique_ptr<CDeviceModelMgr> mgr_;
};

INSTANTIATE_TEST_SUITE_P(Cores, Special, ::testing::Values(CoreKind::Unidrv, CoreKind::PostScript),
                         [](const auto& info) { return std::string(model_test::KindName(info.param)); });

TEST_P(Special, SystemFeaturesAnswerTheSystemAndRefuseWrites) {
  const char* os[] = {"-", "Windows2000", "WindowsXP", "Windows2003", "WindowsVista", "Windows10OrLater"};
  const int version = GetOSVersionClass();
  EXPECT_EQ(Value("OSType"), version >= 1 && version <= 5 ? os[version] : "-");
  std::vector<std::string> options;
  ASSERT_EQ(mgr_->GetOptionKeywords("OSType", options, 0), S_OK);
  EXPECT_EQ(options.size(), 5u);
  EXPECT_NE(mgr_->SetValue("OSType", "WindowsXP"), S_OK);
  EXPECT_EQ(Default("OSType"), "-");

  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  EXPECT_EQ(Value("CPUType"), info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? "AMD64" : "Intelx86");

  EXPECT_EQ(Value("PluginType"), GetParam() == CoreKind::Unidrv ? "UniDrv" : "PScript");
  options.clear();
  ASSERT_EQ(mgr_->GetOptionKeywords("PluginType", options, 0), S_OK);
  EXPECT_EQ(options, (std::vector<std::string>{"PScript", "UniDrv"}));
  EXPECT_NE(mgr_->SetValue("PluginType", "PScript"), S_OK);

  // They are found by keyword but not listed.
  std::vector<std::string> features;
  ASSERT_EQ(mgr_->GetFeatureKeywords(features), S_OK);
  EXPECT_EQ(std::count(features.begin(), features.end(), "OSType"), 0);
}

TEST_P(Special, ComputedDefaults) {
  struct Case {
    Settings settings;
    const char* feature;
    const char* default_option;
  } cases[] = {
      // The accounting tool is not installed here: "Standard" whatever the feature set.
      {{}, "AccountingSystem", "Standard"},
      {{{"pfsst_FeatureSet", "WQ"}}, "AccountingSystem", "Standard"},
      {{}, "FoldingBookletFinishingCrease", "FoldingBookletFinishing"},
      {{{"TriFoldOutputTray", "False"}, {"BookletTray", "False"}, {"TwosidedTrimmer", "TrueWithCreaser"}},
       "FoldingBookletFinishingCrease", "Crease"},
      {{{"TriFoldOutputTray", "False"}, {"TwosidedTrimmer", "TrueWithCreaser"}}, "FoldingBookletFinishingCrease",
       "FoldingBookletFinishing"},
      {{}, "wmPreviewInColor", "On"},
      {{{"ColorSwitch", "Mono"}}, "wmPreviewInColor", "Off"},
      {{{"OutputColor", "Gray"}}, "wmPreviewInColor", "Off"},
      // The sandbox's user is in the United States.
      {{}, "Units", "Inches"},
      {{}, "PerfectBindingUnits", "Inches"},
      {{}, "TTOption", "SubDev"},
      {{{"PDLKind", "PS"}}, "TTOption", "Download"},  // the description's own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    Apply(c.settings);
    EXPECT_EQ(Default(c.feature), c.default_option);
    for (const auto& [f, o] : c.settings) {
      std::vector<std::string> d;
      ASSERT_EQ(mgr_->GetFeatureAttributeValues(f, "DefaultOption", d), S_OK);
      Apply({{f, d[0].c_str()}});
    }
  }
  // TrueTypeFont is special only under the Unidrv core.
  EXPECT_EQ(Default("TrueTypeFont"), GetParam() == CoreKind::Unidrv ? "UseTrueTypeFontReplacePrinterFont" : "Download");
  const RegionalPaperEntry* entry = FindRegionalPaperEntry();
  EXPECT_EQ(Default("RegionalPaperSetting"), entry ? entry->regional_paper_setting : "Legal13");
  EXPECT_EQ(Default("SwitchPaperSize"), entry ? entry->switch_paper_size : "Taiwan");

  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(mgr_->GetFeatureAttribute("SpecialPagesSummary", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_EQ(size, 4096u);
  EXPECT_TRUE(std::all_of(data, data + size, [](BYTE b) { return b == 0; }));
}

TEST_P(Special, LocaleDefaultsOfAMetricBitmapFontCountry) {
  sandbox_.Set("language", "0x0419");  // ru-RU: country 7, metric
  auto mgr = model_test::MakeManager(*core_, printer_, drivers_.Loader(printer_), nullptr, &part_);
  auto default_of = [&](const char* feature) {
    std::vector<std::string> v;
    return mgr->GetFeatureAttributeValues(feature, "DefaultOption", v) == S_OK && !v.empty() ? v[0] : "-";
  };
  EXPECT_EQ(default_of("Units"), "Millimeter");
  EXPECT_EQ(default_of("TTOption"), "Bitmap");
  EXPECT_EQ(default_of("TrueTypeFont"), GetParam() == CoreKind::Unidrv ? "UseTrueTypeFont" : "Download");
}

TEST_P(Special, FunctionSettingsFollowTheFinishing) {
  struct Case {
    Settings settings;
    const char* value;
  } cases[] = {
      {{}, "FS_Default"},
      {{{"OffsetStacking", "On"}, {"PunchHoleInMenu", "2Holes"}, {"ZFoldHalfSheet", "On"}}, "FS_ZFold_Punch_Offset"},
      {{{"OffsetStacking", "On"}, {"PunchHoleInMenu", "2Holes"}}, "FS_Punch_Offset"},
      {{{"OffsetStacking", "On"}, {"ZFoldHalfSheet", "On"}}, "FS_ZFold_Offset"},
      {{{"OffsetStacking", "On"}}, "FS_Offset"},
      {{{"StapleInMenu", "Staple1"}, {"FoldingType", "BiFoldSingle"}}, "FS_Staple"},
      {{{"PunchHoleInMenu", "2Holes"}, {"StapleInMenu", "Staple1"}}, "FS_Punch"},
      {{{"FoldingType", "BiFoldAndStapleMultiple"}}, "FS_SaddleStaple"},
      {{{"FoldingType", "BiFoldSingle"}}, "FS_BiFold"},
      {{{"FoldingType", "ZTriFoldSingle"}}, "FS_CFold"},
      {{{"ZFoldHalfSheet", "On"}}, "FS_ZFold"},
      {{{"AddFrontCover", "On"}, {"FrontCoverTray", "Interposer"}}, "FS_Interposer"},
      // Separators are switched on as covers are, with "On".
      {{{"InsertSeparators", "On"}, {"SeparatorTray", "Interposer"}}, "FS_Interposer"},
      {{{"Stacker", "True"}}, "FS_HCStacker"},
  };
  const Settings reset = {{"OffsetStacking", "None"}, {"PunchHoleInMenu", "None"}, {"StapleInMenu", "Off"},
                          {"FoldingType", "Off"},     {"ZFoldHalfSheet", "Off"},  {"AddFrontCover", "Off"},
                          {"FrontCoverTray", "Tray1"}, {"Stacker", "False"},  {"InsertSeparators", "Off"},
                          {"SeparatorTray", "Tray1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Apply(reset);
    Apply(c.settings);
    EXPECT_EQ(Value("FunctionSettings"), c.value);
  }
}

TEST_P(Special, WarningChoiceIsKeptPerUserAndPrinter) {
  std::u16string id;
  ASSERT_TRUE(GetPrinterID(printer_, id));
  auto registry = [&](const std::u16string& name) -> std::u16string {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                                         u"DontShowMeThisDialogAgain",
                      0, KEY_READ, &key) != ERROR_SUCCESS)
      return u"-";
    WCHAR buffer[32] = {};
    DWORD type = 0, size = sizeof(buffer) - 2;
    LSTATUS s = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return s == ERROR_SUCCESS ? std::u16string(buffer) : u"-";
  };
  std::u16string path;
  ASSERT_TRUE(GetPrinterUserKeyPath(printer_, path));
  HKEY own = nullptr;
  const bool had_key = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &own) == ERROR_SUCCESS;
  if (own) RegCloseKey(own);
  if (!had_key) {
    // Without the printer's own key nothing is written and the default answers.
    EXPECT_EQ(mgr_->SetValue("WarningDisplaying", "NotShow"), S_OK);
    EXPECT_EQ(registry(id + u"IsInitialized"), u"-");
    EXPECT_EQ(Value("WarningDisplaying"), "Show");
    ASSERT_TRUE(EnsurePrinterUserKey(printer_, path));
  }
  ASSERT_EQ(mgr_->SetValue("WarningDisplaying", "NotShow"), S_OK);
  EXPECT_EQ(registry(id), u"no");
  EXPECT_EQ(registry(id + u"IsInitialized"), u"On");
  EXPECT_EQ(Value("WarningDisplaying"), "NotShow");
  ASSERT_EQ(mgr_->SetValue("WarningDisplaying", "Show"), S_OK);
  EXPECT_EQ(registry(id), u"-");
  EXPECT_EQ(Value("WarningDisplaying"), "Show");
}

TEST_P(Special, DerivedAndGuardedValues) {
  // A DEVMODE whose default source is the form source answers "FormSource".
  DEVMODEW devmode{};
  devmode.dmSize = sizeof(DEVMODEW);
  devmode.dmDefaultSource = DMBIN_FORMSOURCE;
  PCSTR option = nullptr;
  ASSERT_EQ(mgr_->GetOptionOfDevmode(&devmode, sizeof(devmode), "DefaultSource", &option), S_OK);
  EXPECT_STREQ(option, "FormSource");
  devmode.dmDefaultSource = 1;
  ASSERT_EQ(mgr_->GetOptionOfDevmode(&devmode, sizeof(devmode), "DefaultSource", &option), S_OK);
  EXPECT_STRNE(option, "FormSource");

  // Not shown by a pre-configuration: scaling stays off whatever is stored.
  Apply({{"IndependentScaling", "On"}});
  EXPECT_EQ(Value("IndependentScaling"), "Off");

  Apply({{"MarginShiftPosition", "Right"}});
  EXPECT_EQ(Value("MarginShiftPosition"), "Right");

  // Dual-colour red shows the display names of its own options.
  auto name = [&](const char* o) {
    std::u16string text;
    mgr_->GetOptionDisplayName("DualColorMode", o, text, 0);
    return text;
  };
  const std::u16string lightness = name("LightNess"), red = name("LightNess_DualColorRed");
  Apply({{"OutputColor", "DualColorRed"}});
  EXPECT_EQ(name("LightNess"), red);
  EXPECT_EQ(name("Saturation"), name("Saturation_DualColorRed"));
  Apply({{"OutputColor", "Color"}});
  EXPECT_EQ(name("LightNess"), lightness);
}

}  // namespace

namespace {

class SummaryBuffer : public pal::test::SandboxTest {};

TEST_F(SummaryBuffer, TheDefaultIsAsLargeAsTheDataTypeSaysWithinWhatTheStoresKeep) {
  struct Case {
    const char* data_type;
    DWORD size;
  } cases[] = {{"    *DataType: BYTE(4096)\n", 4096},
               {"    *DataType: BYTE\n", 8283},
               {"", 8283},
               {"    *DataType: BYTE(0)\n", 8283},
               // More than a store keeps of one feature: not a buffer of gigabytes.
               {"    *DataType: BYTE(4000000000)\n", 8283}};
  model_test::OwnDrivers drivers;
  model_test::Core core(CoreKind::Unidrv, pal::printcore::CoreModel{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_type);
    HANDLE printer =
        drivers.Install("*DXDSpecVersion: \"2.1\"\n" + Feature("SpecialPagesSummary", {"None"}, c.data_type));
    model_test::PrivatePart part;
    auto mgr = model_test::MakeManager(core, printer, drivers.Loader(printer), nullptr, &part);
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(mgr->GetFeatureAttribute("SpecialPagesSummary", "DefaultOption", &type, &data, &size), S_OK);
    EXPECT_EQ(size, c.size);
  }
}

// A description that names the sample's resource library, for the features
// whose defaults come from its strings.
class ResourceDefaults : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    core_test::PutCopy(core_test::kStaging + u"Lumeno4200Res.dll", LUMENO4200_RESOURCE_LIBRARY);
    core_test::PutText(core_test::kStaging + u"Fonts.dxd",
                       "*DXDSpecVersion: \"2.1\"\n*DefaultStringDLL: StringRes\n"
                       "*Feature: RESDLL\n{\n    *Option: StringRes\n    {\n        *Name: \"Lumeno4200Res.dll\"\n"
                       "    }\n}\n"
                       "*Feature: wmLogfont\n{\n    *OEMDataType: TEMPORARY\n    *DataType: STR(200)\n"
                       "    *InputType: Text\n    *DefaultOption: \"\"\n}\n"
                       "*Feature: FormFolder\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
                       "    *DefaultOption: X\n    *Option: X\n}\n");
    printer_ = core_test::InstallDriver(u"Fonts Driver", {u"Fonts.dxd", u"Lumeno4200Res.dll"}, u"Fonts");
    core_ = std::make_unique<model_test::Core>(CoreKind::Unidrv, pal::printcore::CoreModel{});
    mgr_ = model_test::MakeManager(*core_, printer_, loader_, nullptr, &part_);
  }
  void TearDown() override { ClosePrinter(printer_); }

  HANDLE printer_ = nullptr;
  Kvpf::CDXDSingleton loader_;
  model_test::PrivatePart part_;
  std::unique_ptr<model_test::Core> core_;
  std::unique_ptr<CDeviceModelMgr> mgr_;
};

TEST_F(ResourceDefaults, AnAllZeroFontIsTheLibrarysDefaultFont) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(mgr_->GetFeatureAttribute("wmLogfont", "DefaultOption", &type, &data, &size), S_OK);
  ASSERT_EQ(size, sizeof(LOGFONTW));
  LOGFONTW font{};
  std::memcpy(&font, data, sizeof font);
  EXPECT_EQ(font.lfHeight, 72);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfQuality, 2);
  EXPECT_EQ(font.lfCharSet, 0);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
  const std::string hex = BytesToHexString(data, size);
  ASSERT_EQ(hex.size(), 184u);

  // A stored text of zeros only reads, and is stored, as the default's text.
  EXPECT_EQ(mgr_->SetValue("wmLogfont", std::string(184, '0')), S_OK);
  std::string value;
  ASSERT_EQ(mgr_->GetValue("wmLogfont", value), S_OK);
  EXPECT_EQ(value, hex);
}

TEST_F(ResourceDefaults, TheDefaultFontFillsOnlyTheCallersBuffer) {
  // Nothing stored yet: the value reads as zeros, and the default font takes
  // their place, in a full buffer whole and in a short one as far as it goes.
  LOGFONTW font{};
  DWORD size = sizeof font;
  ASSERT_EQ(mgr_->GetFeatureValue("wmLogfont", &font, &size), S_OK);
  EXPECT_EQ(font.lfHeight, 72);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");

  BYTE buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  size = 8;
  std::memset(buffer, 0, size);
  ASSERT_EQ(mgr_->GetFeatureValue("wmLogfont", buffer, &size), S_OK);
  LONG height = 0;
  std::memcpy(&height, buffer, sizeof height);
  EXPECT_EQ(height, 72);
  for (size_t i = 8; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i << " lies past the buffer";
}

TEST_F(ResourceDefaults, TheFormsFolderIsBelowTheCommonDocuments) {
  std::vector<std::string> v;
  ASSERT_EQ(mgr_->GetFeatureAttributeValues("FormFolder", "DefaultOption", v), S_OK);
  ASSERT_FALSE(v.empty());
  WCHAR common[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, common)));
  EXPECT_EQ(v[0], WideToUtf8(std::u16string(common) + u"\\Orbel\\Forms"));
}

// The path object reads its parts from the description's own library: the
// common documents, the package's folder (string 20836), then the object's
// string; a part whose string is missing or empty is left out.
TEST_F(ResourceDefaults, TheDocumentsFolderPathTakesItsPartsFromTheDescriptionsLibrary) {
  WCHAR common[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, common)));
  const std::u16string root = common;
  struct Case {
    bool with_description;
    UINT id;
    std::u16string path;
  } cases[] = {
      {true, 26105, root + u"\\Orbel\\Forms"},
      {true, 0, root + u"\\Orbel"},
      {true, 4999, root + u"\\Orbel"},  // not in the library
      {false, 26105, root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CDocumentsFolderPath path(c.with_description ? mgr_->GetDescription() : nullptr, c.id);
    ASSERT_NE(path.GetResources(), nullptr);
    EXPECT_EQ(path.GetStringId(), c.id);
    EXPECT_EQ(BuildCommonDocumentsPath(path), c.path);
  }
}

}  // namespace

namespace {

std::string TrayDescription(const std::string& excluded) {
  std::string text = "*DXDSpecVersion: \"2.1\"\n"
                     "*Feature: InputBin\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
                     "    *DefaultOption: Tray1\n"
                     "    *Option: Tray1\n    {\n        *PPDKeywordMap: Upper\n    }\n"
                     "    *Option: Tray2\n    {\n        *PPDKeywordMap: Lower\n    }\n"
                     "    *Option: Tray3\n    {\n        *PPDKeywordMap: Lower\n    }\n"
                     "    *Option: Auto\n}\n";
  if (!excluded.empty())
    text += "*ConstraintMacro: CM_InputBin_CannotSelectWhen_HCFTray\n{\n    *Return: ." + excluded + "\n}\n";
  return text;
}

pal::printcore::CoreModel SlotCore() {
  pal::printcore::CoreModel m;
  m.features.push_back({"InputSlot", {{"Upper", {}}, {"Lower", {}}}, "Upper", {}});
  return m;
}

class InputBinSlot : public pal::test::SandboxTest {
 protected:
  std::unique_ptr<CDeviceModelMgr> Make(const std::string& text, CoreKind kind = CoreKind::PostScript) {
    core_ = std::make_unique<model_test::Core>(kind, SlotCore());
    HANDLE printer = drivers_.Install(text);
    return model_test::MakeManager(*core_, printer, drivers_.Loader(printer));
  }
  static std::string Value(CDeviceModelMgr& mgr, const char* feature) {
    std::string v;
    return mgr.GetValue(feature, v) == S_OK ? v : "-";
  }
  std::unique_ptr<model_test::Core> core_;
  model_test::OwnDrivers drivers_;
};

TEST_F(InputBinSlot, TheBinAndTheCoresSlotFollowEachOther) {
  struct Case {
    const char* name;
    const char* excluded;
    const char* slot;
    const char* bin;
    const char* slot_after;
  } cases[] = {
      {"the slot's only bin", "", "Upper", "Tray1", "Upper"},
      {"the first of two bins in keyword order", "", "Lower", "Tray2", "Lower"},
      {"an excluded bin is passed over", "Tray2", "Lower", "Tray3", "Lower"},
      {"all excluded: the slot goes back", "LIST(Tray2,Tray3)", "Lower", "Tray1", "Upper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mgr = Make(TrayDescription(c.excluded));
    ASSERT_EQ(mgr->SetValue("InputBin", "Tray2"), S_OK);
    EXPECT_EQ(Value(*mgr, "InputSlot"), "Lower");
    ASSERT_EQ(mgr->SetValue("InputBin", "Tray1"), S_OK);
    EXPECT_EQ(Value(*mgr, "InputSlot"), "Upper");
    ASSERT_EQ(mgr->SetValue("InputSlot", c.slot), S_OK);
    EXPECT_EQ(Value(*mgr, "InputBin"), c.bin);
    EXPECT_EQ(Value(*mgr, "InputSlot"), c.slot_after);
  }
}

TEST_F(InputBinSlot, UnderTheUnidrvCoreTheBinIsTheDescriptionsAlone) {
  auto mgr = Make(TrayDescription(""), CoreKind::Unidrv);
  ASSERT_EQ(mgr->SetValue("InputBin", "Tray2"), S_OK);
  EXPECT_EQ(Value(*mgr, "InputBin"), "Tray2");
}

}  // namespace
