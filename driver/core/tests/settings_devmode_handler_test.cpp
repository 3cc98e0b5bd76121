// The private devmode handler on the sample model: the core's size, default,
// convert and merge requests under both cores of the layer, the stored
// default in printer data and the ".dxdm" file, conversion of older parts,
// paper handling on merge and the first-use synchronisation.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HexFixture.h"
#include "features/FeatureHelpers.h"
#include "model/DeviceModelMgr.h"
#include "model_fixture.h"
#include "pal/registry.h"
#include "settings/DevmodeHandler.h"
#include "settings/PreservationStores.h"

namespace {

using Kvpf::CDevmodeHandler;
using Kvpf::CoreHelpers;
using Kvpf::kMergeModeRenderer;
using Kvpf::kMergeModeUserInterface;
using Kvpf::PrivateDevmode;
using model_test::Core;
using model_test::CoreKind;
using model_test::CoreModel;
using model_test::KindName;

CoreModel HandlerCore(CoreKind kind) {
  CoreModel m;
  if (kind == CoreKind::PostScript) {
    m.features.push_back({"PageSize", {{"A4", {}}, {"Letter", {}}}, "A4", {}});
    m.features.push_back({"Duplex", {{"None", {}}, {"DuplexNoTumble", {}}, {"DuplexTumble", {}}}, "None", {}});
    m.features.push_back({"%MetafileSpooling", {{"True", {}}, {"False", {}}}, "True", {}});
  } else {
    m.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}, {"Letter", {}}}, "A4", {}});
    m.features.push_back({"Duplex", {{"NONE", {}}, {"VERTICAL", {}}, {"HORIZONTAL", {}}}, "NONE", {}});
  }
  return m;
}

DWORD Word(const BYTE* p, size_t offset) {
  DWORD v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

void PutWord(BYTE* p, size_t offset, DWORD v) { std::memcpy(p + offset, &v, sizeof v); }

std::string Hex(const BYTE* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// A fixture of the component's test data: a private part written out as
// hexadecimal words with comments.
std::vector<BYTE> Fixture(const char* name) {
  return core_test::ReadHexFixture(std::string(CORE_TEST_DATA) + "/" + name);
}

class DevmodeHandlerTest : public pal::test::SandboxTest {
 protected:
  HANDLE printer() const { return driver_.printer(); }
  std::unique_ptr<CDevmodeHandler> Handler(DWORD mode = kMergeModeUserInterface) {
    return std::make_unique<CDevmodeHandler>(printer(), mode, &loader_);
  }
  static CoreHelpers Helpers(const Core& core) { return {core.uni, core.ps}; }

  // A DEVMODE as the core makes it: its public and private parts, then the
  // plug-in's part, sized and defaulted by the handler.
  std::vector<BYTE> NewDevmode(CDevmodeHandler& handler, const Core& core) {
    std::vector<BYTE> dm = pal::printcore::CoreDevmode(core.unknown);
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    EXPECT_EQ(handler.DevMode(OEMDM_SIZE, &param, Helpers(core)), S_OK);
    std::vector<BYTE> part(param.cbBufSize);
    param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(dm.data());
    param.pOEMDMOut = part.data();
    EXPECT_EQ(handler.DevMode(OEMDM_DEFAULT, &param, Helpers(core)), S_OK);
    dm.insert(dm.end(), part.begin(), part.end());
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    pub->dmDriverExtra = static_cast<WORD>(pub->dmDriverExtra + part.size());
    return dm;
  }
  static DEVMODEW* Public(std::vector<BYTE>& dm) { return reinterpret_cast<DEVMODEW*>(dm.data()); }
  // The core's OEMDM_MERGE of the DEVMODE `in` into `out`.
  HRESULT MergeInto(CDevmodeHandler& handler, const Core& core, std::vector<BYTE>& in, std::vector<BYTE>& out) {
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = printer();
    param.pPublicDMIn = Public(in);
    param.pPublicDMOut = Public(out);
    param.pOEMDMIn = Part(in);
    param.pOEMDMOut = Part(out);
    param.cbBufSize = Word(Part(out), 0);
    return handler.DevMode(OEMDM_MERGE, &param, Helpers(core));
  }
  static BYTE* Part(std::vector<BYTE>& dm) {
    auto* found = Kvpf::FindPrivateDevmode(Public(dm), Kvpf::GetHostCoreKind());
    EXPECT_NE(found, nullptr);
    return reinterpret_cast<BYTE*>(found);
  }
  std::vector<BYTE> StoredDefault() {
    std::vector<BYTE> bytes(Kvpf::kStoredDefaultMax);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataExW(printer(), u"PrinterDriverData", u"Default OEM DevMode", &type, bytes.data(),
                          static_cast<DWORD>(bytes.size()), &needed) != ERROR_SUCCESS)
      return {};
    EXPECT_EQ(type, REG_BINARY);
    bytes.resize(needed);
    return bytes;
  }
  void PutStoredDefault(std::vector<BYTE> bytes) {
    ASSERT_EQ(SetPrinterDataExW(printer(), u"PrinterDriverData", u"Default OEM Devmode", REG_BINARY, bytes.data(),
                                static_cast<DWORD>(bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // A manager over the DEVMODE that reads the plug-in's settings in it.
  std::unique_ptr<Kvpf::CDeviceModelMgr> Reader(const Core& core, std::vector<BYTE>& dm) {
    BYTE* part = Part(dm);
    contexts_.push_back(std::make_unique<Kvpf::CPrivateDevmodeContext>(part, Word(part, 0)));
    auto mgr = std::make_unique<Kvpf::CDeviceModelMgr>();
    core.HandTo(*mgr);
    mgr->SetPublicDevmode(Public(dm));
    mgr->SetPrivateDevmode(contexts_.back().get());
    mgr->SetPrinterHandle(printer());
    mgr->SetDescription(loader_.GetDescription(printer()));
    EXPECT_EQ(mgr->Init(1), S_OK);
    return mgr;
  }
  // The size of a new part of the sample: the header, then the
  // description's devmode store in whole words.
  DWORD SamplePartSize() {
    Kvpf::CPreservation_Devmode store;
    EXPECT_TRUE(store.Initialize(loader_.GetDescription(printer()), printer(), "OEMDM_MUST", nullptr, nullptr, false));
    return Kvpf::PrivateDevmodeSizeFor(store.GetDataSize());
  }
  std::string Value(Kvpf::CDeviceModelMgr& mgr, const char* feature) {
    std::string value;
    EXPECT_EQ(mgr.GetValue(feature, value), S_OK) << feature;
    return value;
  }

  core_test::SampleDriver driver_;
  Kvpf::CDXDSingleton loader_;
  std::vector<std::unique_ptr<Kvpf::CPrivateDevmodeContext>> contexts_;
};

// The sample's document settings in their defaults, behind the header of a
// new part: in a Letter region (the sandbox's en-US), without a numeric
// model identifier. The store holds the description's OEMDM_MUST features,
// those without "*DMOrder:" first in description order (the paper include
// comes first), then PaperSize, Duplex and OutputColor by their "*DMOrder:".
// A pick-one value is its option's number, counted from 1 unless the
// option's "*Value:" sets it (an option's "*DdmMap:" does not); an integer
// is one word; a STR(n) is n UTF-16 units; a BYTE(n) is n bytes.
constexpr char kSampleDefaultPart[] =
    "88050000" "4650564b" "0000026c"   // size 1416, "KVPF", version 6.12.2.0
    "88050000" "4650564b" "0000026c"   // the three again
    "00000000" "01" "01" "0000"        // model identifier, first use, Letter region
    // SelectedFormName "" (32 UTF-16 units), SelectedFormType Fixed
    "00000000000000000000000000000000" "00000000000000000000000000000000"
    "00000000000000000000000000000000" "00000000000000000000000000000000"
    "01000000"
    // PaperType Plain, MediaWeight Auto, FuserMode Auto, InputBin Auto
    "01000000" "01000000" "01000000" "01000000"
    // Resolution 600dpi (its "*Value:" PAIR(600, 600) reads as number 0),
    // Staple None, OutputBin CenterTray, JobType NormalPrint
    "00000000" "01000000" "01000000" "01000000"
    // Booklet Off, JobOffset On, TonerSave Off, PJLCollate On, MultipleUp None,
    // ImageOrder Regular_Horz, BindingMargin 0
    "01000000" "02000000" "01000000" "02000000" "01000000"
    "01000000" "00000000"
    // PageLayout None, PosterMode 2x2, StapleInMenu Off, 1Staple P_TL_L_TL,
    // 2Staple P_L_L_T, PunchHoleInMenu None
    "01000000" "04000000" "01000000" "01000000" "01000000" "01000000"
    // ImageQuality Standard, ImageType Standard, ImageAdjustmentMode
    // Recommended, Screen Auto, GuaranteePrint Off, HalftonePrint Off,
    // BannerSheet None, TabMarginShift NoShift, OffsetStacking OffsetPerJob,
    // PJLOutputBin MAINTRAY, OutputOption Auto, LineWeightAdjustment Zero,
    // DeviceSidePreview Off
    "01000000" "01000000" "01000000" "01000000" "01000000" "01000000"
    "01000000" "01000000" "02000000" "01000000" "01000000" "03000000"
    "01000000"
    "35003100320030000000000000000000"  // DelayedPrintTime "5120"
    "31000000000000000000000000000000"  // MailboxNumber "1"
    "01000000"                          // WatermarkOptions Foreground
    // wmText "CONFIDENTIAL" in 32 UTF-16 units
    "43004f004e0046004900440045004e005400490041004c0000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000"
    "0000"
    // wmLogfont: 92 zero bytes, no font of its own (its default is "")
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000"
    "80808000" "64000000"              // wmColor grey 0x808080, wmScale 100
    "02000000" "02000000"              // FaxResolution Fine, FaxPrintReport OnError
    // OutputPaperSize SameAsPaperSize (the sample's output paper macro
    // lists it), FitToNewPage Off, FinishingSize Letter, BodyPaperSize
    // Letter, CoverPaperSize Tabloid (the region's papers: the perfect-binding
    // sizes default as the paper size does, not to their descriptions'
    // defaults), SeparatorOptions None, CenterMargin Off, ProfileInputImage
    // None, MixPageOrientation Portrait, ProColorTemperature 6500K,
    // ProGammaCorrection Standard, HFFontSize 12
    "01000000" "01000000" "03000000" "03000000" "06000000" "01000000"
    "01000000" "01000000" "01000000" "02000000" "03000000" "0c000000"
    "310030002e0035000000000000000000"  // FontSetupNotAppFontSize "10.5"
    // DocPropFileName "" (260 units), PrinterPreference False
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000"
    "01000000"
    // PaperSize Letter, the paper of the sandbox user's region (the United
    // States); Duplex DuplexLongEdge and OutputColor Color, the defaults the
    // sample's .cfg pre-configures
    "04000000" "02000000" "02000000"
    // Then the chosen watermark, which came into the DEVMODE after them:
    // wmName "" (33 UTF-16 units), wmID 0, wmType Text
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000" "00000000" "01000000"
    // wmBitmap "" (128 UTF-16 units)
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"
    // wmTimeFormat DateAndTime, wmAngle 45, wmDensity 30, wmPosition
    // Center, wmHorizontal 0, wmVertical 0, wmBorder Off,
    // wmRepeatOnWholePage Off
    "01000000" "2d000000" "1e000000" "05000000" "00000000" "00000000" "01000000" "01000000"
    // and the booklet's finishing, which came in after the watermark:
    // BookletFinishing Off
    "01000000"
    // and the binding margin's edge, which came in after it: MarginPosition
    // Off
    "01000000"
    "0000";  // to a whole word

TEST_F(DevmodeHandlerTest, NewPartIsSizedAndDefaultedFromTheDescriptionAndStored) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(KindName(kind));
    Kvpf::SetHostCoreKind(kind == CoreKind::Unidrv ? Kvpf::kCoreUnidrv : Kvpf::kCorePScript5);
    DeletePrinterDataExW(printer(), u"PrinterDriverData", u"Default OEM DevMode");
    Core core(kind, HandlerCore(kind));
    auto handler = Handler();
    std::vector<BYTE> dm = NewDevmode(*handler, core);
    BYTE* part = Part(dm);
    const DWORD size = Word(part, 0);
    EXPECT_EQ(Hex(part, size), kSampleDefaultPart);
    EXPECT_EQ(StoredDefault(), std::vector<BYTE>(part, part + size)) << "kept for the next DEVMODE";

    auto reader = Reader(core, dm);
    for (const char* feature : {"Duplex", "OutputColor", "Resolution", "Staple", "OutputBin", "JobType"}) {
      std::vector<std::string> defaults;
      ASSERT_EQ(reader->GetFeatureAttributeValues(feature, "DefaultOption", defaults), S_OK);
      EXPECT_EQ(Value(*reader, feature), defaults.at(0)) << feature;
    }
  }
  Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
}


TEST_F(DevmodeHandlerTest, StoredDefaultIsTakenOnlyWhenItHoldsACurrentPart) {
  const DWORD size = SamplePartSize();
  std::vector<BYTE> current(size, 0);
  PutWord(current.data(), 0, size);
  PutWord(current.data(), 4, Kvpf::kPrivateDevmodeSignature);
  PutWord(current.data(), 8, 0x6C021234);
  current[40] = 0x5A;
  struct Case {
    const char* name;
    std::vector<BYTE> stored;
    bool used;
  } cases[] = {
      {"same layout, another build", current, true},
      {"older layout", [&] { auto b = current; PutWord(b.data(), 8, 0x6B010001); return b; }(), false},
      {"6.12.1, whose watermark colour is an option number",
       [&] { auto b = current; PutWord(b.data(), 8, 0x6C010001); return b; }(), false},
      {"32 bytes only", [&] { auto b = current; b.resize(32); PutWord(b.data(), 0, 32); return b; }(), false},
      {"size word beyond the bytes", [&] { auto b = current; PutWord(b.data(), 0, 4096); return b; }(), false},
      {"no signature", [&] { auto b = current; PutWord(b.data(), 4, 0); return b; }(), false},
  };
  Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutStoredDefault(c.stored);
    auto handler = Handler(kMergeModeRenderer);
    std::vector<BYTE> dm = NewDevmode(*handler, core);
    BYTE* part = Part(dm);
    EXPECT_EQ(part[40] == 0x5A, c.used);
    EXPECT_EQ(Word(part, 8), c.used ? 0x6C021234u : Kvpf::kDevmodeVersionCurrent);
    if (!c.used) {
      EXPECT_EQ(StoredDefault(), std::vector<BYTE>(part, part + size)) << "rebuilt and stored again";
    }
  }
}

TEST_F(DevmodeHandlerTest, DefaultNeedsRoomAndIsRebuiltForAnotherRegion) {
  Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
  auto handler = Handler();
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  std::vector<BYTE> pub = pal::printcore::CoreDevmode(core.unknown);
  const DWORD size = SamplePartSize();
  std::vector<BYTE> part(size - 1, 0xEE);
  param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(pub.data());
  param.pOEMDMOut = part.data();
  param.cbBufSize = size - 1;
  EXPECT_EQ(handler->DevMode(OEMDM_DEFAULT, &param, Helpers(core)), E_OUTOFMEMORY) << "built";
  EXPECT_EQ(part, std::vector<BYTE>(size - 1, 0xEE));
  NewDevmode(*handler, core);
  EXPECT_EQ(handler->DevMode(OEMDM_DEFAULT, &param, Helpers(core)), E_OUTOFMEMORY) << "stored";
  EXPECT_EQ(part, std::vector<BYTE>(size - 1, 0xEE));

  // A stored default made in an A4 region, not yet used: the user interface
  // rebuilds it for this Letter region, the renderer takes it as it is.
  std::vector<BYTE> stored = StoredDefault();
  ASSERT_EQ(stored.size(), size);
  stored[29] = 0;
  stored[28] = 1;
  PutStoredDefault(stored);
  std::vector<BYTE> ui = NewDevmode(*Handler(kMergeModeUserInterface), core);
  EXPECT_EQ(Part(ui)[29], 1);
  EXPECT_EQ(StoredDefault()[29], 1);
  PutStoredDefault(stored);
  std::vector<BYTE> renderer = NewDevmode(*Handler(kMergeModeRenderer), core);
  EXPECT_EQ(Part(renderer)[29], 0);
}

TEST_F(DevmodeHandlerTest, ConversionCarriesOlderPartsOverByTheirLayout) {
  const std::vector<BYTE> v62 = Fixture("private-part-62.hex");
  const std::vector<BYTE> v68 = Fixture("private-part-68.hex");
  // Both in the sample's store layout of before the chosen watermark came
  // into the DEVMODE (today's part is longer: those settings follow the
  // older ones and keep their defaults): 6.8 in 1044 bytes, 6.2 without the
  // model identifier word.
  const DWORD size = SamplePartSize();
  ASSERT_EQ(v68.size(), 1044u);
  ASSERT_EQ(v62.size(), v68.size() - 4);
  ASSERT_LT(v68.size(), size);
  auto with = [](std::vector<BYTE> b, size_t offset, DWORD value) {
    PutWord(b.data(), offset, value);
    return b;
  };
  enum Outcome { kCarried, kUntouched, kFreshHeader, kFlagsOnly };
  struct Case {
    const char* name;
    std::vector<BYTE> in;
    Outcome outcome;
  } cases[] = {
      {"6.2 body moves four bytes up", v62, kCarried},
      {"6.8 of the same model", with(v68, 24, 0), kCarried},
      {"6.8 of another model", v68, kUntouched},
      {"second signature differs: 5.0", with(v68, 16, 0x12345678), kUntouched},
      {"5.0 layout", with(with(v68, 8, 0x50000000), 20, 0x50000000), kUntouched},
      {"foreign part", with(with(v68, 4, 0x41424344), 16, 0x41424344), kFreshHeader},
      {"truncated to its extra header", [&] { auto b = v68; b.resize(12); PutWord(b.data(), 0, 12); return b; }(),
       kFreshHeader},
      {"older than 1.0", with(with(v68, 8, 0x05000000), 20, 0x05000000), kFlagsOnly},
      {"6.2 whose second size claims more", with(v62, 12, 0x10000), kCarried},
      {"6.2 longer than today's part", [&] { auto b = v62; b.resize(size + 64); PutWord(b.data(), 0, size + 64);
                                              PutWord(b.data(), 12, size + 64); return b; }(), kUntouched},
  };
  Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler = Handler();
    std::vector<BYTE> dm = NewDevmode(*handler, core);
    BYTE* part = Part(dm);
    part[28] = 0;  // used once, so that a fresh stamp shows
    part[29] = 0;
    const std::vector<BYTE> before(part, part + size);
    std::vector<BYTE> in = c.in;  // exactly the bytes the part claims
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.pOEMDMIn = in.data();
    param.pOEMDMOut = part;
    param.cbBufSize = size;
    ASSERT_EQ(handler->DevMode(OEMDM_CONVERT, &param, Helpers(core)), S_OK);
    const std::vector<BYTE> after(part, part + size);
    switch (c.outcome) {
      case kCarried: {
        EXPECT_EQ(std::vector<BYTE>(after.begin(), after.begin() + 28),
                  std::vector<BYTE>(before.begin(), before.begin() + 28)) << "the header stays today's";
        EXPECT_EQ(after[29], 1);
        auto reader = Reader(core, dm);
        const std::pair<const char*, const char*> values[] = {
            {"PaperSize", "A3"},   {"PaperType", "Thick"},       {"Duplex", "DuplexShortEdge"},
            {"OutputColor", "Gray"}, {"Staple", "DualLeft"},     {"OutputBin", "SideTray"},
            {"JobType", "SecurePrint"}, {"Resolution", "600dpi"}, {"InputBin", "Auto"},
            {"MediaWeight", "Heavy"}, {"Booklet", "On"},         {"LineWeightAdjustment", "-1"},
            {"ImageOrder", "Converse_Vert"}, {"BindingMargin", "5"}, {"DelayedPrintTime", "5376"},
            {"WatermarkOptions", "Background"}, {"wmText", "DRAFT"}, {"wmColor", "255"},  // Red
            {"wmScale", "150"}, {"FaxPrintReport", "NoReport"}, {"wmAngle", "45"}, {"wmName", ""},
            {"BookletFinishing", "Off"}};
        for (const auto& [feature, value] : values) EXPECT_EQ(Value(*reader, feature), value) << feature;
        break;
      }
      case kUntouched:
        EXPECT_EQ(after, before);
        break;
      case kFreshHeader:
        EXPECT_EQ(std::vector<BYTE>(after.begin() + 32, after.end()),
                  std::vector<BYTE>(before.begin() + 32, before.end())) << "the core's values stay";
        EXPECT_EQ(after[28], 1);
        EXPECT_EQ(after[29], 1);
        EXPECT_EQ(Word(after.data(), 8), Kvpf::kDevmodeVersionCurrent);
        break;
      case kFlagsOnly:
        EXPECT_EQ(after[28], 0);
        EXPECT_EQ(after[29], 1);
        EXPECT_EQ(std::vector<BYTE>(after.begin() + 32, after.end()),
                  std::vector<BYTE>(before.begin() + 32, before.end()));
        break;
    }
  }
}

// A part of a driver before 6.12.2.0 holds the watermark colour as the
// number of its option (1 Gray, 2 Red, 3 Blue); converted or merged, it
// reads as that colour. Today's part keeps its RGB value, even one that
// looks like an option number.
TEST_F(DevmodeHandlerTest, AnOlderPartsWatermarkColourOptionBecomesItsColour) {
  Kvpf::CPreservation_Devmode store;
  ASSERT_TRUE(store.Initialize(loader_.GetDescription(printer()), printer(), "OEMDM_MUST", nullptr, nullptr, false));
  const Kvpf::CFeatureOnDevmode* colour = store.FindFeature("wmColor");
  ASSERT_NE(colour, nullptr);
  const size_t slot = Kvpf::kPrivateDevmodeHeaderSize + colour->GetOffset();
  struct Case {
    const char* name;
    DWORD version;
    DWORD stored;
    const char* read;
  } cases[] = {
      {"6.12.1.1 Gray", 0x6C010001, 1, "8421504"},
      {"6.12.1.1 Red", 0x6C010001, 2, "255"},
      {"6.12.1.1 Blue", 0x6C010001, 3, "16711680"},
      {"6.12.1.1, a number no option had", 0x6C010001, 9, "8421504"},
      {"6.8 Blue", 0x68000000, 3, "16711680"},
      {"today's part", Kvpf::kDevmodeVersionCurrent, 2, "2"},
  };
  Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
  for (const Case& c : cases) {
    for (const DWORD mode : {DWORD{OEMDM_CONVERT}, DWORD{OEMDM_MERGE}}) {
      SCOPED_TRACE(std::string(c.name) + (mode == OEMDM_CONVERT ? ", converted" : ", merged"));
      auto handler = Handler();
      std::vector<BYTE> in = NewDevmode(*handler, core), out = in;
      PutWord(Part(in), 8, c.version);
      PutWord(Part(in), 20, c.version);
      PutWord(Part(in), slot, c.stored);
      if (mode == OEMDM_MERGE) {
        ASSERT_EQ(MergeInto(*handler, core, in, out), S_OK);
      } else {
        OEMDMPARAM param{};
        param.cbSize = sizeof param;
        param.pOEMDMIn = Part(in);
        param.pOEMDMOut = Part(out);
        param.cbBufSize = Word(Part(out), 0);
        ASSERT_EQ(handler->DevMode(OEMDM_CONVERT, &param, Helpers(core)), S_OK);
      }
      EXPECT_EQ(Word(Part(out), 8), Kvpf::kDevmodeVersionCurrent);
      auto reader = Reader(core, out);
      EXPECT_EQ(Value(*reader, "wmColor"), c.read);
      EXPECT_EQ(Value(*reader, "wmText"), "CONFIDENTIAL") << "the rest is carried over";
    }
  }
}

TEST_F(DevmodeHandlerTest, ConversionTakesThePrintQualityFromAPredefinedQuality) {
  auto handler = Handler();
  DEVMODEW out{};
  out.dmSize = sizeof out;
  out.dmPrintQuality = -4;
  out.dmYResolution = 600;
  OEMDMPARAM param{};
  param.pPublicDMOut = &out;
  EXPECT_EQ(handler->Convert(&param), S_OK);
  EXPECT_EQ(out.dmPrintQuality, 600);
  EXPECT_EQ(handler->Convert(nullptr), E_FAIL);
  EXPECT_EQ(handler->Merge(nullptr), E_FAIL);
  EXPECT_EQ(handler->ApplyDevmodeEmulation(nullptr), E_FAIL);
}

TEST_F(DevmodeHandlerTest, UnidrvMergeMatchesPaperToFormsAndTheRendererTurnsUserSizesUpright) {
  struct Case {
    const char* name;
    DWORD mode;
    DWORD in_fields;
    SHORT in_paper;
    DWORD out_fields;
    SHORT out_paper, out_width, out_length, out_orientation;
    DWORD want_fields;
    SHORT want_paper, want_width, want_length, want_orientation;
  } cases[] = {
      {"A4 sides within a millimetre become A4", kMergeModeUserInterface, DM_PAPERSIZE, 9,
       DM_PAPERLENGTH | DM_PAPERWIDTH | DM_NUP, 0, 2100, 2971, 1, DM_PAPERSIZE, 9, 2100, 2970, 1},
      {"sides further off stay a user size", kMergeModeUserInterface, DM_PAPERSIZE, 9,
       DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 2115, 2971, 1, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH, 256, 2115,
       2971, 1},
      {"user interface keeps a landscape user size", kMergeModeUserInterface, DM_PAPERSIZE, 9, DM_PAPERSIZE, 256,
       2970, 2100, 1, DM_PAPERSIZE, 256, 2970, 2100, 1},
      {"renderer turns a landscape user size", kMergeModeRenderer, DM_PAPERSIZE, 9, DM_PAPERSIZE, 256, 2970, 2100, 1,
       DM_PAPERSIZE, 256, 2100, 2970, 2},
  };
  Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler = Handler(c.mode);
    std::vector<BYTE> in = NewDevmode(*handler, core), out = in;
    Public(in)->dmFields = c.in_fields;
    Public(in)->dmPaperSize = c.in_paper;
    DEVMODEW* o = Public(out);
    o->dmFields = c.out_fields;
    o->dmPaperSize = c.out_paper;
    o->dmPaperWidth = c.out_width;
    o->dmPaperLength = c.out_length;
    o->dmOrientation = c.out_orientation;
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = printer();
    param.pPublicDMIn = Public(in);
    param.pPublicDMOut = o;
    param.pOEMDMIn = Part(in);
    param.pOEMDMOut = Part(out);
    param.cbBufSize = Word(Part(out), 0);
    ASSERT_EQ(handler->Merge(&param), S_OK);
    EXPECT_EQ(o->dmFields, c.want_fields);
    EXPECT_EQ(o->dmPaperSize, c.want_paper);
    EXPECT_EQ(o->dmPaperWidth, c.want_width);
    EXPECT_EQ(o->dmPaperLength, c.want_length);
    EXPECT_EQ(o->dmOrientation, c.want_orientation);
  }
}

TEST_F(DevmodeHandlerTest, PostScriptMergeOnlyRewritesTheHeader) {
  Kvpf::SetHostCoreKind(Kvpf::kCorePScript5);
  Core core(CoreKind::PostScript, HandlerCore(CoreKind::PostScript));
  auto handler = Handler();
  std::vector<BYTE> in = NewDevmode(*handler, core), out = in;
  Public(out)->dmFields = DM_NUP | DM_PAPERLENGTH | DM_PAPERWIDTH;
  PutWord(Part(out), 20, 0x6C020007);
  OEMDMPARAM param{};
  param.pPublicDMIn = Public(in);
  param.pPublicDMOut = Public(out);
  param.pOEMDMIn = Part(in);
  param.pOEMDMOut = Part(out);
  param.cbBufSize = Word(Part(out), 0);
  EXPECT_EQ(handler->Merge(&param), S_OK);
  EXPECT_EQ(Public(out)->dmFields, DM_NUP | DM_PAPERLENGTH | DM_PAPERWIDTH);
  EXPECT_EQ(Word(Part(out), 20), Kvpf::kDevmodeVersionCurrent);
  // A part with less room than today's layout is never told it has more.
  param.cbBufSize = Word(Part(out), 0) - 4;
  EXPECT_EQ(handler->Merge(&param), E_FAIL);
  Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
}

TEST_F(DevmodeHandlerTest, FirstMergeBringsTheCoresOptionsInStepOnce) {
  struct Case {
    CoreKind kind;
    const char* language;
    const char* paper_feature;
    const char* paper;
    const char* duplex;
  } cases[] = {
      {CoreKind::PostScript, "0x0409", "PageSize", "Letter", "DuplexNoTumble"},
      {CoreKind::PostScript, "0x0407", "PageSize", "A4", "DuplexNoTumble"},
      {CoreKind::Unidrv, "0x0409", "PaperSize", "Letter", "VERTICAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " " + c.language);
    sandbox_.Set("language", c.language);
    Kvpf::SetHostCoreKind(c.kind == CoreKind::Unidrv ? Kvpf::kCoreUnidrv : Kvpf::kCorePScript5);
    DeletePrinterDataExW(printer(), u"PrinterDriverData", u"Default OEM DevMode");
    Core core(c.kind, HandlerCore(c.kind));
    IPrintCoreHelper* helper = c.kind == CoreKind::Unidrv ? static_cast<IPrintCoreHelper*>(core.uni) : core.ps;
    auto handler = Handler();
    std::vector<BYTE> in = NewDevmode(*handler, core);
    Public(in)->dmICMMethod = 1;  // DMICMMETHOD_NONE, as the core's defaults have it
    std::vector<BYTE> out = in;
    const DWORD size = static_cast<DWORD>(out.size());
    auto option = [&](const char* feature) {
      PCSTR value = nullptr;
      EXPECT_EQ(helper->GetOption(Public(out), size, feature, &value), S_OK) << feature;
      return std::string(value ? value : "");
    };
    auto merge = [&] { EXPECT_EQ(MergeInto(*handler, core, in, out), S_OK); };
    ASSERT_EQ(Part(out)[28], 1);
    merge();
    EXPECT_EQ(Part(out)[28], 0) << "first use is over";
    EXPECT_EQ(option(c.paper_feature), c.paper);
    EXPECT_EQ(option("Duplex"), c.duplex) << "the driver's pre-configured 2-sided printing";
    if (c.kind == CoreKind::PostScript) {
      EXPECT_EQ(option("%MetafileSpooling"), "False");
    } else {
      EXPECT_EQ(Public(out)->dmICMIntent, 1u);
      EXPECT_NE(Public(out)->dmFields & DM_ICMMETHOD, 0u);
    }
    // The sample's language is QDV: the region's TrueType choice is made for
    // PCL models only, and the core's own stays.
    EXPECT_EQ(Public(out)->dmTTOption, Public(in)->dmTTOption);
    // A later merge of the same part leaves the user's choice alone.
    const PRINT_FEATURE_OPTION pair{c.paper_feature, "A4"};
    DWORD written = 0, result = 0;
    ASSERT_EQ(helper->SetOptions(Public(out), size, TRUE, &pair, 1, &written, &result), S_OK);
    std::memcpy(Part(in), Part(out), Word(Part(out), 0));
    std::vector<BYTE> keep = out;
    merge();
    EXPECT_EQ(option(c.paper_feature), "A4");
  }
  Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
}

// A model of its own with the devmode-emulation switch, and its ".cfg".
class DevmodeEmulationTest : public DevmodeHandlerTest {
 protected:
  HANDLE Install(const std::string& cfg, const char* emulation_default) {
    const std::string dxd = std::string(R"(*RegSubKey: "Orbel\Emulated"
*Feature: DevmodeEmulation
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: )") + emulation_default + R"(
    *Option: On
    *Option: Off
}
*Feature: Staple
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: TopLeft
}
*Feature: OutputColor
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Auto
    *Option: Auto
    *Option: Color
    *Option: Gray
}
*Feature: BypassPaperType
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: Plain
    *Option: Plain
    {
        *DdmMap: 0
    }
    *Option: Thick
    {
        *DdmMap: 1
    }
}
)";
    const std::u16string n = pal::ToUtf16(std::to_string(++installed_));
    core_test::PutText(core_test::kStaging + u"Emu" + n + u".dxd", dxd);
    core_test::PutText(core_test::kStaging + u"Emu" + n + u".cfg", cfg);
    HANDLE h = core_test::InstallDriver(u"Emulated " + n, {u"Emu" + n + u".dxd", u"Emu" + n + u".cfg"}, u"Emu" + n);
    printers_.push_back(h);
    return h;
  }
  void TearDown() override {
    for (HANDLE h : printers_) ClosePrinter(h);
  }
  int installed_ = 0;
  std::vector<HANDLE> printers_;
};

TEST_F(DevmodeEmulationTest, RendererMergeAppliesTheEmulationOnlyWhenSwitchedOn) {
  Kvpf::SetHostCoreKind(Kvpf::kCorePScript5);
  struct Case {
    const char* name;
    std::string cfg;
    const char* emulation;
    SHORT source;
    DWORD fields;
  } cases[] = {
      {"no section", "[DEFAULT]\nbin.TRAY2=5\n", "On", 5, DM_MEDIATYPE | DM_DEFAULTSOURCE},
      {"switched off", "[DME,1]\nbin.TRAY2=5\n", "Off", 5, DM_MEDIATYPE | DM_DEFAULTSOURCE},
      {"switched on", "[DME,1]\nbin.TRAY2=5\nfields.COPIES=2\n", "On", 3,
       DM_DEFAULTSOURCE | DM_COPIES | DM_COLLATE | DM_PRINTQUALITY | DM_YRESOLUTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE printer = Install(c.cfg, c.emulation);
    Core core(CoreKind::PostScript, HandlerCore(CoreKind::PostScript));
    CDevmodeHandler handler(printer, kMergeModeRenderer, &loader_);
    std::vector<BYTE> in = NewDevmode(handler, core), out = in;
    DEVMODEW* o = Public(out);
    o->dmDefaultSource = 5;
    o->dmFields = DM_MEDIATYPE | DM_DEFAULTSOURCE;
    o->dmPrintQuality = 300;
    o->dmYResolution = 300;
    EXPECT_EQ(MergeInto(handler, core, in, out), S_OK);
    EXPECT_EQ(o->dmDefaultSource, c.source);
    EXPECT_EQ(o->dmFields, c.fields);
    EXPECT_EQ(o->dmPrintQuality, 300);
  }
  Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
}

// The emulation's colour mode takes the application's colour into the output
// colour, and its media merge takes the application's media number into the
// bypass tray's paper type (the option whose number plus 513 it is).
TEST_F(DevmodeEmulationTest, ColourAndMediaOfTheApplicationChooseTheFeatures) {
  Kvpf::SetHostCoreKind(Kvpf::kCorePScript5);
  struct Case {
    const char* name;
    std::string cfg;
    SHORT color;
    DWORD media;
    const char* want_color;
    const char* want_paper;
  } cases[] = {
      {"colour mode off", "[DME,1]\ncolor.mode=0\n", DMCOLOR_MONOCHROME, 514, "Auto", "Plain"},
      {"monochrome application", "[DME,1]\ncolor.mode=1\n", DMCOLOR_MONOCHROME, 514, "Gray", "Plain"},
      {"colour application", "[DME,1]\ncolor.mode=1\n", DMCOLOR_COLOR, 514, "Color", "Plain"},
      {"colour application, automatic", "[DME,1]\ncolor.mode=2\n", DMCOLOR_COLOR, 514, "Auto", "Plain"},
      {"media merged", "[DME,1]\nmedia.merge=1\n", DMCOLOR_COLOR, 514, "Auto", "Thick"},
      {"media number of no option", "[DME,1]\nmedia.merge=1\n", DMCOLOR_COLOR, 520, "Auto", "Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE printer = Install(c.cfg, "On");
    Core core(CoreKind::PostScript, HandlerCore(CoreKind::PostScript));
    CDevmodeHandler handler(printer, kMergeModeRenderer, &loader_);
    std::vector<BYTE> in = NewDevmode(handler, core), out = in;
    Public(in)->dmColor = c.color;
    Public(out)->dmMediaType = c.media;
    Public(out)->dmFields = DM_MEDIATYPE;
    EXPECT_EQ(MergeInto(handler, core, in, out), S_OK);
    BYTE* part = Part(out);
    Kvpf::CDMLiteAccess reader(printer, loader_.GetDescription(printer), nullptr, part, Word(part, 0), nullptr);
    reader.Initialize(false);
    std::string color, paper;
    EXPECT_EQ(reader.GetValue("OutputColor", color), S_OK);
    EXPECT_EQ(reader.GetValue("BypassPaperType", paper), S_OK);
    EXPECT_EQ(color, c.want_color);
    EXPECT_EQ(paper, c.want_paper);
  }
  Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
}

TEST_F(DevmodeEmulationTest, ManagerReportsEmulationOfTheFormDatabase) {
  struct Case {
    const char* name;
    std::string cfg;
    const char* emulation;
    bool expected;
  } cases[] = {
      {"form-database mode 1", "[DME,1]\nformdb.mode=1\n", "On", true},
      {"mode 0", "[DME,1]\nformdb.mode=0\n", "On", false},
      {"switched off", "[DME,1]\nformdb.mode=1\n", "Off", false},
      {"no section", "[DEFAULT]\nformdb.mode=1\n", "On", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE printer = Install(c.cfg, c.emulation);
    Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
    model_test::PrivatePart part;
    auto mgr = model_test::MakeManager(core, printer, loader_, nullptr, &part);
    EXPECT_EQ(mgr->IsDevmodeEmulation(), c.expected);
  }
}

// The driver's ".dxdm" file: the stored default shipped with the package.
TEST_F(DevmodeHandlerTest, DefaultFileServesWhenPrinterDataHasNone) {
  Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
  // The shipped default: today's layout with a marker in its store data.
  std::vector<BYTE> shipped = core_test::BytesOfHexText(kSampleDefaultPart);
  shipped[36] = 3;
  const auto samples = pal::test::SamplePath("Lumeno4200");
  std::vector<std::u16string> files = core_test::SampleFiles();
  files.push_back(u"Lumeno4200.dxdm");
  core_test::PutText(core_test::kStaging + u"Lumeno4200.dxdm", std::string(shipped.begin(), shipped.end()));
  HANDLE printer = core_test::InstallDriver(u"Orbel Lumeno 4200 Shipped", files, u"Shipped");
  ASSERT_NE(printer, nullptr);
  {
    CDevmodeHandler handler(printer, kMergeModeUserInterface, &loader_);
    EXPECT_EQ(handler.GetPrivateSize(), shipped.size());
    EXPECT_TRUE(handler.EnsureStoredDefault());
  }
  std::vector<BYTE> stored(Kvpf::kStoredDefaultMax);
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataExW(printer, u"PrinterDriverData", u"Default OEM DevMode", &type, stored.data(),
                              static_cast<DWORD>(stored.size()), &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  stored.resize(needed);
  EXPECT_EQ(stored, shipped);
  ClosePrinter(printer);
}

// A customized driver package: its description carries the customer's
// defaults, which the first merge pushes into the core's options.
TEST_F(DevmodeHandlerTest, FirstMergePushesTheDefaultsOfACustomizedPackageIntoTheCore) {
  struct Case {
    const char* name;
    bool customized;
    const char* flag;
    const char* duplex;
  } cases[] = {
      {"customized default", true, "DefaultOption", "VERTICAL"},
      {"locked default", true, "NotChange", "VERTICAL"},
      {"not customized", false, "DefaultOption", "NONE"},
      {"feature left to the user", true, "None", "NONE"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dxd = std::string(c.customized ? "*CustomizedDriver: True\n" : "") + R"(*RegSubKey: "Orbel\Custom"
*Feature: Duplex
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *CustomizeFlag: )" + c.flag + R"(
    *GPDKeywordMap: Duplex
    *PPDKeywordMap: Duplex
    *DefaultOption: DuplexLongEdge
    *Option: None
    {
        *GPDKeywordMap: NONE
        *PPDKeywordMap: None
    }
    *Option: DuplexLongEdge
    {
        *GPDKeywordMap: VERTICAL
        *PPDKeywordMap: DuplexNoTumble
    }
}
*Feature: Staple
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: TopLeft
}
)";
    const std::u16string id = pal::ToUtf16(std::to_string(++n));
    core_test::PutText(core_test::kStaging + u"Custom" + id + u".dxd", dxd);
    HANDLE printer = core_test::InstallDriver(u"Custom " + id, {u"Custom" + id + u".dxd"}, u"Custom" + id);
    ASSERT_NE(printer, nullptr);
    {
      Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
      CDevmodeHandler handler(printer, kMergeModeUserInterface, &loader_);
      std::vector<BYTE> in = NewDevmode(handler, core), out = in;
      ASSERT_EQ(MergeInto(handler, core, in, out), S_OK);
      PCSTR duplex = nullptr;
      ASSERT_EQ(core.uni->GetOption(Public(out), static_cast<DWORD>(out.size()), "Duplex", &duplex), S_OK);
      EXPECT_STREQ(duplex, c.duplex);
    }
    ClosePrinter(printer);
  }
}

// A store of 61 bytes: a text of 57 and a byte array of 4.
TEST_F(DevmodeHandlerTest, NewPartRoundsTheStoreUpAndLeavesByteArraysToTheCore) {
  core_test::PutText(core_test::kStaging + u"Sized.dxd", R"(*RegSubKey: "Orbel\Sized"
*Feature: Note
{
    *OEMDataType: OEMDM_MUST
    *DataType: CHAR(57)
    *DefaultOption: hello
}
*Feature: Key
{
    *OEMDataType: OEMDM_MUST
    *DataType: BYTE(4)
    *DefaultOption: 01020304
}
)");
  HANDLE printer = core_test::InstallDriver(u"Sized", {u"Sized.dxd"}, u"Sized");
  ASSERT_NE(printer, nullptr);
  {
    Core core(CoreKind::Unidrv, HandlerCore(CoreKind::Unidrv));
    CDevmodeHandler handler(printer, kMergeModeRenderer, &loader_);
    EXPECT_EQ(handler.GetPrivateSize(), 96u);
    std::vector<BYTE> dm = NewDevmode(handler, core);
    const BYTE* part = Part(dm);
    ASSERT_EQ(Word(part, 0), 96u);
    const std::string data(reinterpret_cast<const char*>(part) + 32, 64);
    EXPECT_NE(data.find("hello"), std::string::npos) << "the text took its default";
    EXPECT_EQ(data.find("\x01\x02\x03\x04"), std::string::npos) << "the byte array kept the core's bytes";
  }
  ClosePrinter(printer);
}
}  // namespace
