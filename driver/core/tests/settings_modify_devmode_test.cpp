// The rules that keep the public DEVMODE and the plug-in's features in step,
// over a description of the tests' own that has the features they read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model_fixture.h"
#include "settings/ModifyDevmode.h"
#include "pal/system.h"
#include "util/PrinterData.h"

namespace {

using Kvpf::CModifyDevmode;
using model_test::Core;
using model_test::CoreKind;

constexpr char kDescription[] = R"(*RegSubKey: "Orbel\Modify"
*Feature: TrueTypeFont
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: UseTrueTypeFont
    *Option: UseTrueTypeFont
    *Option: UseTrueTypeFontReplacePrinterFont
    *Option: UsePrinterFont
}
*Feature: PDLKind
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: PS
    *Option: PCL
    *Option: PS
    *Option: QDV
}
*Feature: OutputColor
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Color
    *Option: Auto
    *Option: Color
    *Option: Gray
}
*Feature: LimitColorMode
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: ApplicationSpecifyDmColor
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: HalftonePrint
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: On
    *Option: On
    *Option: Off
}
*Feature: ApplyZoomToApplication
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: MetafileSpool
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: False
    *Option: False
    *Option: True
}
*Feature: PaperSize
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: A4
    *Option: A4
    {
        *rcRegisterNameID: "A4"
    }
    *Option: SpecifySize
    {
        *rcRegisterNameID: "Custom Size"
    }
}
*Feature: PaperTraySelectionMethod
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Driver
    *Option: Driver
    *Option: Application
}
*Feature: InputBin
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Auto
    *Option: Auto
    *Option: Tray1
    *Option: FormSource
}
*Feature: DefaultSource
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Auto
    *Option: Auto
    *Option: Tray1
    *Option: FormSource
}
*Feature: ColorSwitch
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Color
    *Option: Color
    *Option: Mono
}
*Feature: OutputColorOnUiSetting
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Auto
    *Option: Auto
    *Option: Color
    *Option: Gray
}
*Feature: AppSpecifiedColorWhenOutputColorGray
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: CustomPageWidth
{
    *OEMDataType: OEMDM_MUST
    *DataType: LONG
    *DefaultOption: 0
}
*Feature: CustomPageLength
{
    *OEMDataType: OEMDM_MUST
    *DataType: LONG
    *DefaultOption: 0
}
)";

class ModifyDevmodeTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    printer_ = drivers_.Install(kDescription);
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmTTOption = 2;  // DMTT_DOWNLOAD
    devmode_.dmCollate = 1;
    devmode_.dmColor = 2;
    mgr_ = model_test::MakeManager(core_, printer_, drivers_.Loader(printer_), &devmode_, &part_);
  }
  void Set(const char* feature, const char* value) { ASSERT_EQ(mgr_->SetValue(feature, value), S_OK) << feature; }
  std::string Get(const char* feature) {
    std::string value;
    EXPECT_EQ(mgr_->GetValue(feature, value), S_OK) << feature;
    return value;
  }

  model_test::OwnDrivers drivers_;
  HANDLE printer_ = nullptr;
  Core core_{CoreKind::Unidrv, {}};
  DEVMODEW devmode_{};
  model_test::PrivatePart part_;
  std::unique_ptr<Kvpf::CDeviceModelMgr> mgr_;
};

TEST_F(ModifyDevmodeTest, TrueTypeFontFollowsTheCoresTrueTypeOption) {
  struct Case {
    const char* name;
    const char* language;
    const char* pdl;
    const char* tt_option;
    const char* truetype;
    const char* want_tt_option;
    const char* want_truetype;
  } cases[] = {
      {"printer fonts stay", "0x0409", "PS", "SubDev", "UsePrinterFont", "SubDev", "UsePrinterFont"},
      {"TrueType replaces printer fonts", "0x0409", "PS", "SubDev", "UseTrueTypeFont", "SubDev",
       "UseTrueTypeFontReplacePrinterFont"},
      {"bitmap option means TrueType", "0x0409", "PS", "Bitmap", "UsePrinterFont", "Bitmap", "UseTrueTypeFont"},
      {"PCL in a bitmap-font region", "0x0419", "PCL", "SubDev", "UsePrinterFont", "Bitmap", "UseTrueTypeFont"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("language", c.language);
    Set("PDLKind", c.pdl);
    Set("TTOption", c.tt_option);
    Set("TrueTypeFont", c.truetype);
    EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncTrueTypePair("TrueTypeFont"));
    EXPECT_EQ(Get("TTOption"), c.want_tt_option);
    EXPECT_EQ(Get("TrueTypeFont"), c.want_truetype);
  }
  sandbox_.Set("language", "0x0409");
  Set("PDLKind", "PS");
  Set("TTOption", "SubDev");
  Set("TrueTypeFont", "UseTrueTypeFont");
  EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncTrueTypePair("TTOption"));
  EXPECT_EQ(Get("TTOption"), "Bitmap") << "the other way round";
  EXPECT_FALSE(CModifyDevmode(mgr_.get()).SyncTrueTypePair("Duplex"));
  EXPECT_FALSE(CModifyDevmode(nullptr).SyncTrueTypePair("TTOption"));
}

TEST_F(ModifyDevmodeTest, OutputColourDecidesTheColourMode) {
  struct Case {
    const char* name;
    const char* limit;
    const char* app_color;
    const char* halftone;
    const char* want_output;
    const char* want_mode;
  } cases[] = {
      {"colour", "Off", "Off", "On", "Color", "Color"},
      {"limited, halftone on", "On", "Off", "On", "Gray", "Color"},
      {"limited, halftone off", "On", "Off", "Off", "Gray", "Mono"},
      {"limited, application colour", "On", "On", "On", "Gray", "Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("OutputColor", "Color");
    Set("LimitColorMode", c.limit);
    Set("ApplicationSpecifyDmColor", c.app_color);
    Set("HalftonePrint", c.halftone);
    EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncColorMode());
    EXPECT_EQ(Get("OutputColor"), c.want_output);
    EXPECT_EQ(Get("ColorMode"), c.want_mode);
  }
}

TEST_F(ModifyDevmodeTest, ZoomAndCollationFlags) {
  devmode_.dmFields = 0;
  Set("ApplyZoomToApplication", "On");
  EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncZoomFlag());
  EXPECT_EQ(devmode_.dmFields, DM_SCALE);
  Set("ApplyZoomToApplication", "Off");
  EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncZoomFlag());
  EXPECT_EQ(devmode_.dmFields, 0u);

  struct Case {
    const char* name;
    const char* spooling;
    bool capability;
    bool kept;
  } cases[] = {
      {"the application collates", "False", false, false},
      {"the device collates", "False", true, true},
      {"metafile spooling collates", "True", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kvpf::DeletePrinterDataValue(printer_, u"DriverSettings\\Capabilities\\DC_COLLATE_LOCALMACHINE", u"Result");
    if (c.capability) {
      ASSERT_TRUE(Kvpf::SetPrinterDataDword(printer_, u"DriverSettings\\Capabilities\\DC_COLLATE_LOCALMACHINE",
                                            u"Result", 1));
    }
    Set("MetafileSpool", c.spooling);
    devmode_.dmFields = DM_COLLATE;
    EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncCollateFlag(nullptr, printer_));
    EXPECT_EQ(devmode_.dmFields == DM_COLLATE, c.kept);
  }
}

TEST_F(ModifyDevmodeTest, CustomSizeTakesThePublicSides) {
  devmode_.dmPaperWidth = 2100;
  devmode_.dmPaperLength = 2970;
  EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncCustomSize());
  EXPECT_EQ(Get("CustomPageWidth"), "0") << "only for a custom size";
  // Choosing the custom size writes the stored custom size (none yet) to the
  // public DEVMODE; the application then gives its own sides.
  Set("PaperSize", "A4");
  Set("PaperSize", "SpecifySize");
  devmode_.dmPaperWidth = 2100;
  devmode_.dmPaperLength = 2970;
  EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncCustomSize());
  EXPECT_EQ(Get("CustomPageWidth"), "2100");
  EXPECT_EQ(Get("CustomPageLength"), "2970");
}

TEST_F(ModifyDevmodeTest, TraysFollowEachOtherOnlyWhenTheApplicationChooses) {
  struct Case {
    const char* name;
    const char* method;
    const char* keyword;
    const char* input_bin;
    const char* default_source;
    const char* want_input_bin;
    const char* want_default_source;
  } cases[] = {
      {"driver chooses", "Driver", "InputBin", "Tray1", "Auto", "Tray1", "Auto"},
      {"input bin follows", "Application", "InputBin", "Auto", "Tray1", "Tray1", "Tray1"},
      {"never to the form source", "Application", "InputBin", "Auto", "FormSource", "Auto", "FormSource"},
      {"default source follows", "Application", "DefaultSource", "Tray1", "FormSource", "Tray1", "Tray1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("PaperTraySelectionMethod", c.method);
    Set("InputBin", c.input_bin);
    Set("DefaultSource", c.default_source);
    EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncTrayPair(c.keyword));
    EXPECT_EQ(Get("InputBin"), c.want_input_bin);
    EXPECT_EQ(Get("DefaultSource"), c.want_default_source);
  }
}

TEST_F(ModifyDevmodeTest, ApplicationColourCountsOnlyWithItsFlag) {
  struct Case {
    const char* name;
    DWORD fields;
    const char* output;
    const char* app_mode;
    const char* want_output;
  } cases[] = {
      {"mono application", DM_COLOR, "Color", "Mono", "Gray"},
      {"colour application on a grey setting", DM_COLOR, "Gray", "Color", "Gray"},
      {"no DM_COLOR: the application's colour is not asked", 0, "Color", "Mono", "Color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("LimitColorMode", "Off");
    Set("ApplicationSpecifyDmColor", "On");
    Set("OutputColor", c.output);
    Set("ColorMode", c.app_mode);
    devmode_.dmFields = c.fields;
    EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncColorFromApplication());
    EXPECT_EQ(Get("OutputColor"), c.want_output);
    EXPECT_EQ(Get("OutputColorOnUiSetting"), c.output) << "kept while the colour switch is on";
  }
}

// At print time the application's DEVMODE decides: its monochrome colour
// turns the output grey, its source is the tray when the application
// chooses trays, and its colour stays as it asked. The host-process rule
// gives a program that mishandles printer fonts TrueType as bitmaps.
TEST_F(ModifyDevmodeTest, RenderingTakesTheApplicationsDevmodeIntoTheFeatures) {
  struct Case {
    const char* name;
    const char16_t* command_line;
    const char* want_truetype;
    const char* want_tt_option;
  } cases[] = {
      {"any program", u"C:\\Apps\\Writer.exe", "UseTrueTypeFontReplacePrinterFont", "SubDev"},
      {"program with a host rule", u"\"C:\\Apps\\FrameMaker.exe\" a.fm", "UseTrueTypeFont", "Bitmap"},
  };
  const std::u16string before = GetCommandLineW();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::testing::SetCommandLine(c.command_line);
    Set("PDLKind", "PS");
    Set("TrueTypeFont", "UseTrueTypeFont");
    Set("LimitColorMode", "Off");
    Set("ApplicationSpecifyDmColor", "On");
    Set("OutputColor", "Color");
    Set("PaperTraySelectionMethod", "Application");
    Set("InputBin", "Auto");
    Set("DefaultSource", "Tray1");
    Set("ApplyZoomToApplication", "On");
    // What the application asked in its DEVMODE.
    devmode_.dmTTOption = 3;  // DMTT_SUBDEV
    devmode_.dmColor = 1;     // DMCOLOR_MONOCHROME
    devmode_.dmICMMethod = 1;  // DMICMMETHOD_NONE
    devmode_.dmFields = DM_COLOR | DM_TTOPTION;
    EXPECT_TRUE(CModifyDevmode(mgr_.get()).SyncFeaturesForRendering());
    EXPECT_EQ(Get("OutputColor"), "Gray");
    EXPECT_EQ(Get("ColorMode"), "Mono") << "the application's colour stays";
    EXPECT_EQ(Get("InputBin"), "Tray1");
    EXPECT_EQ(Get("TrueTypeFont"), c.want_truetype);
    EXPECT_EQ(Get("TTOption"), c.want_tt_option);
    EXPECT_EQ(devmode_.dmFields & (DM_ICMMETHOD | DM_SCALE), DWORD{DM_ICMMETHOD | DM_SCALE});
  }
  pal::testing::SetCommandLine(before);
}

}  // namespace
