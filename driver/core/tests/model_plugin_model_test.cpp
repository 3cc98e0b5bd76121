// The description-backed device model over descriptions of the tests' own:
// display names and their fall-backs, resource references, built-in paper
// answers, bitmaps, model-wide attributes and the writes of its values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "model/DeviceModel_PlugIn.h"
#include "model_fixture.h"
#include "util/CoreUtil.h"

namespace {

using Kvpf::CDeviceModel_PlugIn;

const char kDescription[] = R"(*ColorDevice: false
*Product: "Lumeno Test"
*Feature: RESDLL
{
    *Option: StringRes
    {
        *Name: "Lumeno4200Res.dll"
    }
}
*Feature: Named
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *rcNameID: RESDLL.StringRes.1000
    *Option: One
    {
        *Name: "The first"
        *Bitmap: RESDLL.StringRes.5000
    }
    *Option: Two
}
*Feature: Broken
{
    *Name: RESDLL.StringRes.999998
    *Option: X
    {
        *Name: RESDLL.StringRes.999999
    }
}
*Feature: Lost
{
    *Name: RESDLL.NoSuchLibrary.1000
    *Option: Y
    {
        *Name: RESDLL.StringRes.1000
        *Bitmap: RESDLL.NoDot
        *Icon: RESDLL.StringRes.3045
    }
}
*Feature: Count
{
    *InputType: Integer
    *Option: 3
}
*Feature: PageSize
{
    *Option: CustomPageSize
    *Option: A4
}
*DeviceFont: Courier
{
    *Name: "Courier Device"
    *Pitch: Fixed
}
)";

class PlugInModel : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    core_test::PutCopy(core_test::kStaging + u"Lumeno4200Res.dll", LUMENO4200_RESOURCE_LIBRARY);
    core_test::PutText(core_test::kStaging + u"Model.dxd", kDescription);
    printer_ = core_test::InstallDriver(u"Model Driver", {u"Model.dxd", u"Lumeno4200Res.dll"}, u"Model");
    model_ = std::make_unique<CDeviceModel_PlugIn>(loader_.GetDescription(printer_), nullptr, printer_);
    model_->LoadSettings(printer_, 0);
  }
  void TearDown() override {
    model_.reset();
    if (printer_) ClosePrinter(printer_);
  }
  std::u16string Wide(PBYTE data) { return data ? std::u16string(reinterpret_cast<const WCHAR*>(data)) : u""; }

  HANDLE printer_ = nullptr;
  Kvpf::CDXDSingleton loader_;
  std::unique_ptr<CDeviceModel_PlugIn> model_;
};

TEST_F(PlugInModel, DisplayNamesComeFromStringsOrNamesAndNeverFail) {
  struct Case {
    const char* feature;
    const char* option;  // null: the feature's own name
    std::u16string expected;
  } cases[] = {
      {"Named", "One", u"The first"},
      {"Named", "Two", u"unknown"},     // neither "*rcNameID:" nor "*Name:"
      {"Count", "3", u"3"},             // an integer feature shows the number
      {"Broken", nullptr, u"unknown"},  // a string the library does not have
      {"Broken", "X", u"unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + (c.option ? c.option : ""));
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (c.option)
      ASSERT_EQ(model_->GetOptionAttribute(c.feature, c.option, "DisplayName", &type, &data, &size), S_OK);
    else
      ASSERT_EQ(model_->GetFeatureAttribute(c.feature, "DisplayName", &type, &data, &size), S_OK);
    EXPECT_EQ(type, kADT_UNICODE);
    EXPECT_EQ(Wide(data), c.expected);
    EXPECT_EQ(size, (c.expected.size() + 1) * 2);
  }
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(model_->GetFeatureAttribute("Named", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_NE(Wide(data), u"unknown");
  EXPECT_EQ(Wide(data).find(u"RESDLL"), std::u16string::npos);
  // The same reference read as a text fails.
  EXPECT_EQ(model_->GetFeatureAttribute("Broken", "*Name:", &type, &data, &size), E_FAIL);
}

TEST_F(PlugInModel, TextReadsResolveStringReferencesNarrowAndWide) {
  Kvpf::DxdNodeHandle lost;
  ASSERT_EQ(loader_.GetDescription(printer_)->FindByValue(nullptr, &lost, "*Feature:", "Lost"), S_OK);
  PBYTE data = nullptr;
  DWORD size = 0;
  // Only references into the string library are loaded; any other text,
  // even one that looks like a reference, is shown as written.
  ASSERT_EQ(model_->GetChildText(&lost, "*Name:", &data, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "RESDLL.NoSuchLibrary.1000");
  DWORD type = 0;
  ASSERT_EQ(model_->GetEntryDisplayName(lost, &type, &data, &size), S_OK);
  EXPECT_EQ(Wide(data), u"RESDLL.NoSuchLibrary.1000");

  // The same string, narrow (kept by the model) and wide (a new buffer).
  ASSERT_EQ(model_->GetFeatureOptionText("Lost", "Y", "*Name:", &data, &size), S_OK);
  const std::string narrow(reinterpret_cast<const char*>(data));
  EXPECT_EQ(size, narrow.size() + 1);
  EXPECT_FALSE(narrow.empty());
  EXPECT_EQ(narrow.find("RESDLL"), std::string::npos);
  ASSERT_EQ(model_->GetOptionTextW(lost, "Y", "*Name:", &data, &size, 0), S_OK);
  EXPECT_EQ(Kvpf::WideToUtf8(Wide(data)), narrow);
  EXPECT_EQ(size, (Wide(data).size() + 1) * 2);
  Kvpf::KvFree(data);
  EXPECT_EQ(model_->GetOptionText(lost, "Z", "*Name:", &data, &size), E_INVALIDARG);  // no such option

  ASSERT_EQ(model_->GetGlobalText("*Product:", &data, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "Lumeno Test");
  EXPECT_EQ(model_->GetGlobalText(nullptr, &data, &size), E_FAIL);
  EXPECT_EQ(model_->GetChildText(nullptr, "", &data, &size), E_INVALIDARG);

  // Bitmap references: "library=name" from a text of two dots; one dot fails.
  ASSERT_EQ(model_->LoadEntryOptionBitmap(lost, "Y", "*Icon:", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_ASCII);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "Lumeno4200Res.dll=3045");
  Kvpf::KvFree(data);
  EXPECT_EQ(model_->GetOptionAttribute("Lost", "Y", "*Bitmap:", &type, &data, &size), E_FAIL);
  // The cached answer is the one served again.
  PBYTE first = nullptr, second = nullptr;
  ASSERT_EQ(model_->GetOptionAttribute("Lost", "Y", "*Icon:", &type, &first, &size), S_OK);
  ASSERT_EQ(model_->GetOptionAttribute("Lost", "Y", "*Icon:", &type, &second, &size), S_OK);
  EXPECT_EQ(first, second);

  ASSERT_EQ(model_->LoadDeviceFontDisplayName("Courier", &type, &data, &size), S_OK);
  EXPECT_EQ(Wide(data), u"Courier Device");
  Kvpf::KvFree(data);
  EXPECT_EQ(model_->GetDeviceFontTextW("Nothing", "*Name:", &data, &size), E_INVALIDARG);
}

class PlugInModelLanguages : public pal::test::SandboxTest {};

TEST_F(PlugInModelLanguages, AnOptionNameIsLoadedOncePerLanguage) {
  core_test::PutCopy(core_test::kStaging + u"VariantRes.dll", VARIANT_RESOURCE_LIBRARY);
  core_test::PutCopy(core_test::kStaging + u"VariantRes_1041.dll", VARIANT_1041_RESOURCE_LIBRARY);
  core_test::PutText(core_test::kStaging + u"Variant.dxd", R"(*Feature: RESDLL
{
    *Option: StringRes
    {
        *Name: "VariantRes.dll"
    }
}
*Feature: Greeting
{
    *Option: Hello
    {
        *rcNameID: RESDLL.StringRes.100
    }
}
)");
  HANDLE printer =
      core_test::InstallDriver(u"Variant Driver", {u"Variant.dxd", u"VariantRes.dll", u"VariantRes_1041.dll"},
                               u"Variant");
  ASSERT_NE(printer, nullptr);
  {
    Kvpf::CDXDSingleton loader;
    CDeviceModel_PlugIn model(loader.GetDescription(printer), nullptr, printer);
    Kvpf::DxdNodeHandle entry;
    ASSERT_EQ(loader.GetDescription(printer)->FindByValue(nullptr, &entry, "*Feature:", "Greeting"), S_OK);
    struct Case {
      DWORD language;
      std::u16string expected;
    } cases[] = {{1033, u"plain"}, {1041, u"variant"}, {1033, u"plain"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.language);
      DWORD type = 0, size = 0;
      PBYTE data = nullptr;
      ASSERT_EQ(model.GetEntryOptionAttribute(entry, "Hello", "DisplayName", &type, &data, &size, c.language), S_OK);
      EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), c.expected);
    }
  }
  ClosePrinter(printer);
}

// Every answer has three outs; a query missing any of them, or its name,
// fails without looking anything up.
TEST_F(PlugInModel, AttributeQueriesRefuseMissingOuts) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  struct Case {
    const char* name;
    std::function<HRESULT()> query;
  } cases[] = {
      {"feature, no type", [&] { return model_->GetFeatureAttribute("Named", "DisplayName", nullptr, &data, &size); }},
      {"feature, no size", [&] { return model_->GetFeatureAttribute("Named", "*InputType:", &type, &data, nullptr); }},
      {"feature, no name", [&] { return model_->GetFeatureAttribute("Named", nullptr, &type, &data, &size); }},
      {"global, no type", [&] { return model_->GetGlobalAttribute("ColorDevice", nullptr, &data, &size); }},
      {"global, no data", [&] { return model_->GetGlobalAttribute("Product", &type, nullptr, &size); }},
      {"option, no type", [&] { return model_->GetOptionAttribute("Named", "One", "DisplayName", nullptr, &data, &size); }},
      {"font, no type", [&] { return model_->GetDeviceFontAttribute("Courier", "DisplayName", nullptr, &data, &size); }},
      {"font, no size", [&] { return model_->GetDeviceFontAttribute("Courier", "*Pitch:", &type, &data, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.query(), E_FAIL);
  }
}

TEST_F(PlugInModel, KeptTextsKeepTheirAddress) {
  const WCHAR* first = model_->InternText("12");
  for (int i = 0; i < 200; ++i) model_->InternText(std::to_string(1000 + i).c_str());
  EXPECT_EQ(model_->InternText("12"), first);
  EXPECT_EQ(std::u16string(first), u"12");
}

TEST_F(PlugInModel, CustomPaperAndMediaLimitsAreBuiltIn) {
  struct Case {
    const char* option;
    const char* attribute;
    DWORD type;
    std::vector<LONG> values;
  } cases[] = {
      {"CustomPageSize", "PaperDimension", kADT_SIZE, {210000, 297000}},
      {"CustomPageSize", "ImageableArea", kADT_RECT, {0, 0, 210000, 297000}},
      {"A4", "HWMargins", kADT_RECT, {0, 0, 210000, 297000}},
      {"A4", "MaxMediaHeight", kADT_DWORD, {1116000}},
      {"A4", "MaxMediaWidth", kADT_DWORD, {840000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(model_->GetOptionAttribute("PageSize", c.option, c.attribute, &type, &data, &size), S_OK);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.values.size() * sizeof(LONG));
    std::vector<LONG> got(c.values.size());
    std::memcpy(got.data(), data, size);
    EXPECT_EQ(got, c.values);
  }
}

TEST_F(PlugInModel, ModelWideAttributesBitmapsAndDeviceFonts) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(model_->GetGlobalAttribute("ColorDevice", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_BOOL);
  EXPECT_EQ(*data, 1);  // only "FALSE" and "False" read as false
  ASSERT_EQ(model_->GetGlobalAttribute("Product", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_BINARY);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "Lumeno Test");

  ASSERT_EQ(model_->GetOptionAttribute("Named", "One", "*Bitmap:", &type, &data, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "Lumeno4200Res.dll=5000");

  PCSTR const* fonts = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model_->GetDeviceFonts(&fonts, &count), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(fonts[0], "Courier");
  ASSERT_EQ(model_->GetDeviceFontAttribute("Courier", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(Wide(data), u"Courier Device");
  ASSERT_EQ(model_->GetDeviceFontAttribute("Courier", "*Pitch:", &type, &data, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "Fixed");
}

TEST_F(PlugInModel, WritesOnlyTheFirstPairAndRefusesResolvingSeveral) {
  Kvpf::FeatureOptionPair pairs[] = {{"Named", "Two"}, {"Named", "One"}};
  DWORD written = 9, result = 9;
  EXPECT_EQ(model_->SetOptions(nullptr, 0, TRUE, pairs, 2, &written, &result), E_FAIL);
  ASSERT_EQ(model_->SetOptions(nullptr, 0, FALSE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
  PCSTR option = nullptr;
  ASSERT_EQ(model_->GetOption("Named", &option), S_OK);
  EXPECT_STREQ(option, "Two");
}

TEST(PlugInModelMaking, WithoutADescriptionThereIsNoModel) {
  EXPECT_THROW(CDeviceModel_PlugIn(nullptr, nullptr, nullptr), std::runtime_error);
  Kvpf::CDeviceModelContainer container;
  EXPECT_EQ(container.CreatePlugInModel(nullptr, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(container.GetModel(0), nullptr);
}

}  // namespace
