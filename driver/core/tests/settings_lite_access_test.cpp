// The light feature-value reader against the full device model on the
// sample model, and on descriptions of its own for the cached lists, the
// sizes of the value area and the driver customization.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/DeviceModelMgr.h"
#include "model/FeatureDataCache.h"
#include "model_fixture.h"
#include "pal/registry.h"
#include "settings/DMLiteAccess.h"
#include "settings/DevmodeHandler.h"
#include "settings/PreservationStores.h"
#include "util/PrinterData.h"

namespace {

using Kvpf::CDMLiteAccess;
using model_test::Core;
using model_test::CoreKind;

class LiteAccessTest : public pal::test::SandboxTest {
 protected:
  HANDLE printer() const { return driver_.printer(); }
  Kvpf::CDeviceDescription_PlugIn* Description() { return loader_.GetDescription(printer()); }

  std::vector<BYTE> NewDevmode(const Core& core) {
    Kvpf::CDevmodeHandler handler(printer(), Kvpf::kMergeModeUserInterface, &loader_);
    std::vector<BYTE> dm = pal::printcore::CoreDevmode(core.unknown);
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    EXPECT_EQ(handler.DevMode(OEMDM_SIZE, &param, {core.uni, core.ps}), S_OK);
    std::vector<BYTE> part(param.cbBufSize);
    param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(dm.data());
    param.pOEMDMOut = part.data();
    EXPECT_EQ(handler.DevMode(OEMDM_DEFAULT, &param, {core.uni, core.ps}), S_OK);
    dm.insert(dm.end(), part.begin(), part.end());
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    pub->dmDriverExtra = static_cast<WORD>(pub->dmDriverExtra + part.size());
    return dm;
  }
  static DEVMODEW* Public(std::vector<BYTE>& dm) { return reinterpret_cast<DEVMODEW*>(dm.data()); }
  static BYTE* Part(std::vector<BYTE>& dm) {
    return reinterpret_cast<BYTE*>(Kvpf::FindPrivateDevmode(Public(dm), Kvpf::GetHostCoreKind()));
  }
  static DWORD PartSize(const BYTE* part) {
    DWORD v;
    std::memcpy(&v, part, sizeof v);
    return v;
  }
  std::unique_ptr<Kvpf::CDeviceModelMgr> Manager(const Core& core, std::vector<BYTE>& dm) {
    BYTE* part = Part(dm);
    contexts_.push_back(std::make_unique<Kvpf::CPrivateDevmodeContext>(part, PartSize(part)));
    auto mgr = std::make_unique<Kvpf::CDeviceModelMgr>();
    core.HandTo(*mgr);
    mgr->SetPublicDevmode(Public(dm));
    mgr->SetPrivateDevmode(contexts_.back().get());
    mgr->SetPrinterHandle(printer());
    mgr->SetDescription(Description());
    EXPECT_EQ(mgr->Init(1), S_OK);
    mgr->LoadSettings(printer(), 0, 1, 0);
    return mgr;
  }

  core_test::SampleDriver driver_;
  Kvpf::CDXDSingleton loader_;
  std::vector<std::unique_ptr<Kvpf::CPrivateDevmodeContext>> contexts_;
};

// Stores the light reader reaches: the private part, printer data and the
// public DEVMODE. Temporary and external settings live only in a device
// model manager (and passwords must never be read from anywhere else), so
// the reader does not know them.
bool ReachedByReader(const std::string& kind) {
  return kind == "OEMDM_MUST" || kind == "PRINTERDATA" || kind == "PUBDM";
}

// Every feature of the sample, with non-default choices, texts, numbers and
// bytes in the private part and a printer-data value: the reader answers
// what the full device model answers, under both cores.
TEST_F(LiteAccessTest, AnswersAgreeWithTheFullModelForEveryFeatureOfTheSample) {
  ASSERT_TRUE(Kvpf::SetPrinterDataString(printer(), u"DriverSettings", u"Finisher", u"BFinisher"));
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(model_test::KindName(kind));
    Kvpf::SetHostCoreKind(kind == CoreKind::PostScript ? Kvpf::kCorePScript5 : Kvpf::kCoreUnidrv);
    Core core(kind, model_test::CoreModel{});
    std::vector<BYTE> dm = NewDevmode(core);
    {
      auto writer = Manager(core, dm);
      const std::pair<std::string, std::string> changes[] = {
          {"PaperType", "Cardstock"}, {"Duplex", "None"},
          {"Staple", "TopLeft"},      {"OutputBin", "SideTray"},
          {"wmText", "DRAFT"},        {"wmScale", "150"},
          {"BindingMargin", "12"},    {"DelayedPrintTime", "930"},
          {"MultipleUp", "2Up"},      {"wmLogfont", std::string(184, '1')},
      };
      for (const auto& [feature, option] : changes) EXPECT_EQ(writer->SetValue(feature, option), S_OK) << feature;
    }
    auto full = Manager(core, dm);
    CDMLiteAccess lite(printer(), Description(), Public(dm), Part(dm), PartSize(Part(dm)), nullptr);
    ASSERT_TRUE(lite.Initialize(false));

    std::vector<Kvpf::DxdNodeHandle> features;
    Description()->FindAll(nullptr, "*Feature:", features);
    Kvpf::CDXDAccess access(Description());
    int compared = 0;
    for (const auto& node : features) {
      const std::string feature = Description()->GetValueText(&node);
      std::string kind_text, expected, answered;
      access.GetNthValueText(&node, "*OEMDataType:", 0, kind_text);
      SCOPED_TRACE(feature + " in " + kind_text);
      const HRESULT hr = lite.GetValue(feature, answered);
      if (!ReachedByReader(kind_text)) {
        // "Collate" is also the public DEVMODE's dmCollate, which the
        // reader answers from there.
        if (feature != "Collate") {
          EXPECT_EQ(hr, E_FAIL);
        }
        continue;
      }
      ASSERT_EQ(full->GetValue(feature, expected), S_OK);
      EXPECT_EQ(hr, S_OK);
      // A margins entry stores its paper's number, which only the full
      // model's feature turns into a paper keyword.
      if (feature.rfind("MarginsEntry", 0) == 0 && feature.find("_PaperSize") != std::string::npos) {
        EXPECT_EQ(answered, "0");
        EXPECT_EQ(expected, "NotDefined");
        continue;
      }
      EXPECT_EQ(answered, expected);
      ++compared;
    }
    // The non-default values did arrive.
    std::string value;
    EXPECT_EQ(lite.GetValue("wmText", value), S_OK);
    EXPECT_EQ(value, "DRAFT");
    EXPECT_EQ(lite.GetValue("Finisher", value), S_OK);
    EXPECT_EQ(value, "BFinisher");
    EXPECT_EQ(lite.GetValue("MultipleUp", value), S_OK);
    EXPECT_EQ(value, "2Up");
    EXPECT_GT(compared, 40);
  }
  Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv);
}

// The reader lays the private part out as the devmode store does: same
// features, same order, same offsets.
TEST_F(LiteAccessTest, DevmodeListHasTheStoresOffsets) {
  Kvpf::CPreservation_Devmode store;
  ASSERT_TRUE(store.Initialize(Description(), printer(), "OEMDM_MUST", nullptr, nullptr, false));
  CDMLiteAccess lite(printer(), Description(), nullptr, nullptr, 0, nullptr);
  ASSERT_TRUE(lite.Initialize(false));
  ASSERT_FALSE(lite.DevmodeList().empty());
  DWORD end = 0;
  for (const auto& record : lite.DevmodeList()) {
    SCOPED_TRACE(record.keyword);
    const Kvpf::CFeatureOnDevmode* stored = store.FindFeature(record.keyword);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(record.offset, stored->GetOffset());
    EXPECT_EQ(static_cast<DWORD>(record.size), stored->GetSize());
    end = record.offset + record.size;
  }
  EXPECT_EQ(end, store.GetDataSize());
}

// A description of its own: a WORD(3) choice, a byte, a choice without
// "*DataType:" ordered last by its "*DMOrder:", and a feature whose type the
// stores cannot keep.
constexpr char kOwnFeatures[] = R"(*RegSubKey: "Orbel\LiteOwn"
*Feature: Alpha
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DMOrder: "0010"
    *DefaultOption: A
    *Option: A
    {
        *Value: 5
    }
    *Option: B
    {
        *Value: 7
    }
}
*Feature: Triple
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DataType: WORD(3)
    *DefaultOption: One
    *Option: Zero
    {
        *Value: 0
    }
    *Option: One
    {
        *Value: 1
    }
}
*Feature: DocEventCreateJobType
{
    *OEMDataType: OEMDM_MUST
    *InputType: Integer
    *DataType: BYTE
    *DefaultOption: "0"
}
*Feature: Odd
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DataType: QWORD
    *DefaultOption: X
    *Option: X
}
*Feature: Shared
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Low
    *Option: Low
    *Option: High
}
)";

class LiteOwnTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    printer_ = drivers_.Install(kOwnFeatures);
    description_ = drivers_.Loader(printer_).GetDescription(printer_);
    ASSERT_NE(description_, nullptr);
  }
  // A part of exactly `size` bytes: the header's size word and signature,
  // then the value area.
  static std::vector<BYTE> MakePart(DWORD size) {
    std::vector<BYTE> part(size);
    std::memcpy(part.data(), &size, sizeof size);
    std::memcpy(part.data() + 4, &Kvpf::kPrivateDevmodeSignature, 4);
    return part;
  }
  std::unique_ptr<CDMLiteAccess> Reader(std::vector<BYTE>& part) {
    auto lite = std::make_unique<CDMLiteAccess>(printer_, description_, nullptr, part.data(),
                                                static_cast<DWORD>(part.size()), nullptr);
    EXPECT_TRUE(lite->Initialize(false));
    return lite;
  }
  DWORD NodeOf(const char* feature) {
    Kvpf::CDXDAccess access(description_);
    Kvpf::DxdNodeHandle node;
    EXPECT_TRUE(access.FindEntryByValue(nullptr, "*Feature:", feature, node));
    return node.index;
  }
  DWORD OptionNodeOf(const char* feature, const char* option) {
    Kvpf::CDXDAccess access(description_);
    Kvpf::DxdNodeHandle parent{NodeOf(feature)}, node;
    EXPECT_TRUE(access.FindEntryByValue(&parent, "*Option:", option, node));
    return node.index;
  }
  // The cache value as the stores write it: the 8-byte header, then one
  // record per feature.
  void PutDevmodeCache(const std::vector<DWORD>& nodes) {
    std::vector<BYTE> bytes;
    for (DWORD node : nodes) {
      Kvpf::FeatureRecord r{};
      Kvpf::DxdNodeHandle handle{node};
      if (!Kvpf::MakeFeatureRecord(description_, handle, &r))
        r.node = node, r.count = 1, r.element_size = 4, r.type_flags = Kvpf::kTypeDword;
      BYTE out[12];
      Kvpf::StoreFeatureRecord(r, out);
      bytes.insert(bytes.end(), out, out + 12);
    }
    ASSERT_TRUE(Kvpf::CFeatureDataCache().Write(printer_, u"FeatureDataCache_Devmode", bytes.data(),
                                                static_cast<DWORD>(bytes.size())));
  }
  void PutCacheId(DWORD id) {
    ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData", u"FeatureDataCache_ID", REG_DWORD,
                                reinterpret_cast<BYTE*>(&id), sizeof id),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  std::vector<std::string> Keywords(const CDMLiteAccess& lite) {
    std::vector<std::string> out;
    for (const auto& r : lite.DevmodeList()) out.push_back(r.keyword + "@" + std::to_string(r.offset));
    return out;
  }

  model_test::OwnDrivers drivers_;
  HANDLE printer_ = nullptr;
  Kvpf::CDeviceDescription_PlugIn* description_ = nullptr;
};

// Sizes by "*DataType:" (none: 4 bytes; WORD(3): 6), order by "*DMOrder:"
// after the features without one, and no place for a type the stores
// cannot keep.
TEST_F(LiteOwnTest, DevmodeListSizesAndOrder) {
  std::vector<BYTE> part = MakePart(64);
  auto lite = Reader(part);
  EXPECT_EQ(Keywords(*lite), (std::vector<std::string>{"Triple@0", "DocEventCreateJobType@6", "Alpha@7"}));
  ASSERT_EQ(lite->PrinterDataList().size(), 1u);
  EXPECT_EQ(lite->PrinterDataList()[0].keyword, "Shared");
}

// Values are read and written at their offsets, and never outside the
// part's real size: a part too short for a value answers E_FAIL and leaves
// the bytes beyond it alone (the part is exactly as large as it says).
TEST_F(LiteOwnTest, ValuesStayInsideThePart) {
  struct Case {
    const char* name;
    DWORD size;
    bool alpha_inside;
    bool flag_inside;
  } cases[] = {
      {"whole part", 32 + 11, true, true},           {"cut before Alpha", 32 + 8, false, true},
      {"cut inside the byte", 32 + 6, false, false}, {"header only", 32, false, false},
      {"shorter than its header", 16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> part = MakePart(c.size);
    if (c.alpha_inside) part[32 + 7] = 7;
    auto lite = Reader(part);
    std::string value;
    EXPECT_EQ(lite->GetValue("Alpha", value), c.alpha_inside ? S_OK : E_FAIL);
    if (c.alpha_inside) {
      EXPECT_EQ(value, "B");
    }
    // Neither the public model nor a core knows it: the byte is written.
    EXPECT_EQ(lite->SetIntValue("DocEventCreateJobType", 1), c.flag_inside ? S_OK : E_FAIL);
    if (c.flag_inside) {
      EXPECT_EQ(part[32 + 6], 1);
    }
    EXPECT_EQ(lite->SetIntValue("Alpha", 5), c.alpha_inside ? S_OK : E_FAIL);
    if (c.alpha_inside) {
      EXPECT_EQ(lite->GetValue("Alpha", value), S_OK);
      EXPECT_EQ(value, "A");
    }
  }
}

// A WORD(3) value is no single number: it reads as 0, the option whose
// "*Value:" is 0.
TEST_F(LiteOwnTest, WordArrayReadsAsZero) {
  std::vector<BYTE> part = MakePart(32 + 11);
  part[32] = 1;
  auto lite = Reader(part);
  std::string value;
  EXPECT_EQ(lite->GetValue("Triple", value), S_OK);
  EXPECT_EQ(value, "Zero");
}

// Printer-data features: the value under "DriverSettings", else the
// description's default; a devmode-only feature has no number in the
// public DEVMODE.
TEST_F(LiteOwnTest, PrinterDataValueOrDefault) {
  std::vector<BYTE> part = MakePart(32 + 11);
  auto lite = Reader(part);
  std::string value;
  EXPECT_EQ(lite->GetValue("Shared", value), S_OK);
  EXPECT_EQ(value, "Low");
  ASSERT_TRUE(Kvpf::SetPrinterDataString(printer_, u"DriverSettings", u"Shared", u"High"));
  EXPECT_EQ(lite->GetValue("Shared", value), S_OK);
  EXPECT_EQ(value, "High");
  LONG number = 0;
  EXPECT_EQ(lite->GetIntValue("Alpha", &number), E_FAIL);
  EXPECT_EQ(lite->GetValue("Unknown", value), E_FAIL);
}

// The cached lists of printer data: taken while the identity matches the
// description's stamp (a missing identity counts as 0), followed by the
// records made from the description when the printer-data cache is missing,
// the first record of a keyword winning. A cache naming an entry that is no
// feature of the store, or whose header claims more than the value holds,
// is refused as a whole.
TEST_F(LiteOwnTest, CachedListsAreCheckedAndPlacedFirst) {
  const DWORD stamp = description_->GetStamp();
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> expected;
  } cases[] = {
      {"cached Alpha, then the description",
       [&] {
         PutCacheId(stamp);
         PutDevmodeCache({NodeOf("Alpha")});
       },
       {"Alpha@0", "Triple@4", "DocEventCreateJobType@10", "Alpha@11"}},
      {"other identity",
       [&] {
         PutCacheId(stamp + 1);
         PutDevmodeCache({NodeOf("Alpha")});
       },
       {"Triple@0", "DocEventCreateJobType@6", "Alpha@7"}},
      {"record of the printer-data store",
       [&] {
         PutCacheId(stamp);
         PutDevmodeCache({NodeOf("Alpha"), NodeOf("Shared")});
       },
       {"Triple@0", "DocEventCreateJobType@6", "Alpha@7"}},
      {"record of an option entry",
       [&] {
         PutCacheId(stamp);
         PutDevmodeCache({OptionNodeOf("Alpha", "A")});
       },
       {"Triple@0", "DocEventCreateJobType@6", "Alpha@7"}},
      {"record index beyond the description",
       [&] {
         PutCacheId(stamp);
         PutDevmodeCache({0x7FFFFFF0});
       },
       {"Triple@0", "DocEventCreateJobType@6", "Alpha@7"}},
      {"header longer than the value",
       [&] {
         PutCacheId(stamp);
         BYTE bytes[20] = {0, 0, 0, 0, 1, 0, 200, 0};
         ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData", u"FeatureDataCache_Devmode", REG_BINARY, bytes,
                                     sizeof bytes),
                   static_cast<DWORD>(ERROR_SUCCESS));
       },
       {"Triple@0", "DocEventCreateJobType@6", "Alpha@7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    std::vector<BYTE> part = MakePart(32 + 15);
    part[32] = 7;  // Alpha by the cached layout
    auto lite = Reader(part);
    EXPECT_EQ(Keywords(*lite), c.expected);
  }
  // The first record of a keyword is the one read.
  PutCacheId(stamp);
  PutDevmodeCache({NodeOf("Alpha")});
  std::vector<BYTE> part = MakePart(32 + 15);
  part[32] = 7;
  std::string value;
  EXPECT_EQ(Reader(part)->GetValue("Alpha", value), S_OK);
  EXPECT_EQ(value, "B");
}

TEST_F(LiteOwnTest, MissingIdentityCountsAsZero) {
  PutDevmodeCache({NodeOf("Alpha")});
  DeletePrinterDataExW(printer_, u"PrinterDriverData", u"FeatureDataCache_ID");
  const DWORD stamp = description_->GetStamp();
  for (DWORD s : {0u, 5u}) {
    SCOPED_TRACE(s);
    description_->SetStamp(s);
    std::vector<BYTE> part = MakePart(32 + 15);
    auto lite = Reader(part);
    EXPECT_EQ(lite->DevmodeList().front().keyword, s == 0 ? "Alpha" : "Triple");
  }
  description_->SetStamp(stamp);
}

constexpr char kCustomized[] = R"(*RegSubKey: "Orbel\LiteCustom"
*CustomizedDriver: True
*Feature: Locked
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *CustomizeFlag: NotChange
    *DefaultOption: A
    *CustomizedDefault: B
    *Option: A
    {
        *Value: 1
    }
    *Option: B
    {
        *Value: 2
    }
}
*Feature: Free
{
    *OEMDataType: OEMDM_MUST
    *InputType: PickOne
    *DefaultOption: A
    *Option: A
    {
        *Value: 1
    }
    *Option: B
    {
        *Value: 2
    }
}
*Feature: InputBin
{
    *OEMDataType: PUBDM
    *InputType: PickOne
    *CustomizeFlag: NotChange
    *DefaultOption: Auto
    *CustomizedDefault: Tray2
    *Option: Auto
    {
        *DdmMap: 7
    }
    *Option: Tray2
    {
        *DdmMap: 0x102
    }
}
)";

// A fixed feature reads as its customized default whatever the part holds
// and takes no other value (InputBin only its tray number); a feature
// without "*CustomizeFlag:" reads "None" as its flag.
TEST_F(LiteOwnTest, CustomizedDriverFixesFeatures) {
  HANDLE printer = drivers_.Install(kCustomized);
  Kvpf::CDeviceDescription_PlugIn* description = drivers_.Loader(printer).GetDescription(printer);
  std::vector<BYTE> part = MakePart(32 + 8);
  part[32] = 1;  // Locked: A
  part[36] = 2;  // Free: B
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  CDMLiteAccess lite(printer, description, &devmode, part.data(), static_cast<DWORD>(part.size()), nullptr);
  ASSERT_TRUE(lite.Initialize(false));
  EXPECT_TRUE(lite.IsCustomizedDriver());
  std::string value;
  EXPECT_EQ(lite.GetValue("Locked", value), S_OK);
  EXPECT_EQ(value, "B");
  EXPECT_EQ(lite.GetValue("Free", value), S_OK);
  EXPECT_EQ(value, "B");
  EXPECT_EQ(lite.SetValue("Locked", "A"), S_FALSE);
  EXPECT_EQ(lite.SetIntValue("Locked", 1), S_FALSE);
  EXPECT_EQ(part[32], 1);
  EXPECT_EQ(lite.SetValue("InputBin", "Tray2"), S_FALSE);
  EXPECT_EQ(lite.SetValue("InputBin", "258"), S_OK);
  EXPECT_EQ(devmode.dmDefaultSource, 258);
  LONG number = 0;
  EXPECT_EQ(lite.GetIntValue("InputBin", &number), S_OK);
  std::vector<std::string> values;
  EXPECT_EQ(lite.ReadFeatureAttributeValues("Free", "*CustomizeFlag:", values), S_OK);
  EXPECT_EQ(lite.GetFeatureAttributeValues("Locked", "*DefaultOption:", values), S_OK);
  EXPECT_EQ(values, (std::vector<std::string>{"None", "B"}));

  // Not customized: the stored option, and "None" for every flag.
  std::vector<BYTE> own = MakePart(32 + 11);
  auto plain = Reader(own);
  EXPECT_FALSE(plain->IsCustomizedDriver());
  values.clear();
  EXPECT_EQ(plain->ReadFeatureAttributeValues("Alpha", "*CustomizeFlag:", values), S_OK);
  EXPECT_EQ(values, std::vector<std::string>{"None"});
}

// A feature that the two cores keep under different names: the reader asks
// the core by the name of the core the process has.
constexpr char kMappedByCore[] = R"(*RegSubKey: "Orbel\LiteMapped"
*Feature: Sides
{
    *OEMDataType: PUBDM
    *InputType: PickOne
    *GPDKeywordMap: UniSides
    *PPDKeywordMap: PsSides
    *DefaultOption: One
    *Option: One
    {
        *GPDKeywordMap: UniOne
        *PPDKeywordMap: PsOne
    }
    *Option: Two
    {
        *GPDKeywordMap: UniTwo
        *PPDKeywordMap: PsTwo
    }
}
)";

class LiteMappedTest : public pal::test::SandboxTest {
 protected:
  void TearDown() override { Kvpf::SetHostCoreKind(Kvpf::kCoreUnidrv); }
  model_test::OwnDrivers drivers_;
};

// Option and model-wide keys: an absent option, key or model-wide entry
// answers as the description does; an attribute outside the three mapping
// keys, or an absent feature, answers E_FAIL.
TEST_F(LiteMappedTest, AttributeReadsAnswerAsTheDescriptionDoes) {
  HANDLE printer = drivers_.Install(kMappedByCore);
  CDMLiteAccess lite(printer, drivers_.Loader(printer).GetDescription(printer), nullptr, nullptr, 0, nullptr);
  ASSERT_TRUE(lite.Initialize(false));
  struct Case {
    const char* feature;
    const char* option;
    const char* attribute;
    HRESULT expected;
  } cases[] = {
      {"Sides", "Two", "*PPDKeywordMap:", S_OK},
      {"Sides", "Three", "*PPDKeywordMap:", E_INVALIDARG},
      {"Sides", "Two", "*DdmMap:", E_INVALIDARG},
      {"Sides", "Two", "*Name:", E_FAIL},
      {"Pages", "Two", "*GPDKeywordMap:", E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + c.option + " " + c.attribute);
    std::vector<std::string> values;
    EXPECT_EQ(lite.GetOptionAttributeValues(c.feature, c.option, c.attribute, values), c.expected);
    EXPECT_EQ(values, c.expected == S_OK ? std::vector<std::string>{"PsTwo"} : std::vector<std::string>{});
  }
  std::string value;
  ASSERT_EQ(lite.GetGlobalAttributeString("*RegSubKey:", value), S_OK);
  EXPECT_EQ(value, "Orbel\\LiteMapped");
  EXPECT_EQ(lite.GetGlobalAttributeString("*Product:", value), E_INVALIDARG);
  EXPECT_EQ(lite.GetGlobalAttributeString("", value), E_INVALIDARG);
}

// Nothing but the device model manager tells a PostScript process its core:
// once the manager is built over a PostScript core, the reader asks that
// core by its PostScript names.
TEST_F(LiteMappedTest, ReaderFollowsTheCoreTheManagerWasBuiltOver) {
  for (CoreKind kind : {CoreKind::PostScript, CoreKind::Unidrv}) {
    SCOPED_TRACE(model_test::KindName(kind));
    // What a process starts with, and what a PostScript one keeps until its
    // manager is built: nothing else sets the core kind there.
    Kvpf::SetHostCoreKind(kind == CoreKind::PostScript ? Kvpf::kCoreUnidrv : Kvpf::kCorePScript5);
    const bool ps = kind == CoreKind::PostScript;
    pal::printcore::CoreModel model;
    model.features.push_back({ps ? "PsSides" : "UniSides", {{ps ? "PsOne" : "UniOne", {}}, {ps ? "PsTwo" : "UniTwo", {}}},
                              ps ? "PsTwo" : "UniTwo", {}});
    Core core(kind, model);
    HANDLE printer = drivers_.Install(kMappedByCore);
    auto mgr = model_test::MakeManager(core, printer, drivers_.Loader(printer));
    std::vector<BYTE> dm = pal::printcore::CoreDevmode(core.unknown);
    IPrintCoreHelper* helper = ps ? static_cast<IPrintCoreHelper*>(core.ps) : static_cast<IPrintCoreHelper*>(core.uni);
    CDMLiteAccess lite(printer, drivers_.Loader(printer).GetDescription(printer),
                       reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, 0, helper);
    ASSERT_TRUE(lite.Initialize(false));
    std::string value;
    EXPECT_EQ(lite.GetValue("Sides", value), S_OK);
    EXPECT_EQ(value, "Two");
  }
}

}  // namespace
