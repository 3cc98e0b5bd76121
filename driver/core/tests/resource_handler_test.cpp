// Resource libraries: language variants, library lists, the process-wide
// cache, the default string library and RESDLL references of the sample.
#include <list>
#include <string>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "SampleDriver.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "layout/ResourceHandler.h"
#include "pal/resources.h"
#include "sandbox.h"

namespace {

using namespace core_test;
using namespace Kvpf;

const std::u16string kFolderA = u"C:\\drivers\\a";
const std::u16string kFolderB = u"C:\\drivers\\b";

class ResourceLibraries : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    PutCopy(kFolderA + u"\\VariantRes.dll", VARIANT_RESOURCE_LIBRARY);
    PutCopy(kFolderA + u"\\VariantRes_1041.dll", VARIANT_1041_RESOURCE_LIBRARY);
    PutCopy(kFolderB + u"\\OnlyPlain.dll", VARIANT_RESOURCE_LIBRARY);
  }
  CResourceAccess access_;  // a cache of this test's own
};

TEST_F(ResourceLibraries, LanguageVariantIsPreferredWhenItsFileExists) {
  CResourceHandler handler(kFolderA, &access_);
  struct Case {
    const char* what;
    std::u16string names;
    UINT id;
    LANGID language;
    bool found;
    std::u16string text;
  } cases[] = {
      {"variant file for 1041", u"VariantRes.dll", 100, 1041, true, u"variant"},
      {"plain file for 1033", u"VariantRes.dll", 100, 1033, true, u"plain"},
      {"the variant is the library: no fallback per string", u"VariantRes.dll", 101, 1041, false, u""},
      {"second of a list", u" Missing.dll , VariantRes.dll", 101, 1033, true, u"only in the plain file"},
      {"none of a list", u"Missing.dll,Other.dll", 100, 1033, false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string text = u"untouched";
    EXPECT_EQ(handler.LoadString(c.names, c.id, text, c.language), c.found);
    EXPECT_EQ(text, c.found ? c.text : u"untouched");
  }
  EXPECT_NE(handler.FindResourceModule(u"Missing.dll, VariantRes.dll", 0, 6, 1033), nullptr);
  EXPECT_EQ(handler.FindResourceModule(u"VariantRes.dll", 4711, 6, 1033), nullptr);
  EXPECT_NE(handler.FindResourceModule(u"VariantRes.dll", 7, 6, 1033), nullptr);  // strings 96-111 live in block 7
}

TEST_F(ResourceLibraries, LaterFolderServesNamesNotCachedYet) {
  CResourceHandler first(kFolderA, &access_);
  std::u16string text;
  ASSERT_TRUE(first.LoadString(u"VariantRes.dll", 100, text, 1033));
  CResourceHandler second(kFolderB, &access_);
  EXPECT_TRUE(second.LoadString(u"VariantRes.dll", 100, text, 1033));  // cached from folder A
  EXPECT_TRUE(second.LoadString(u"OnlyPlain.dll", 100, text, 1033));   // from folder B
  // A plain name that failed once is not tried again in this process.
  EXPECT_FALSE(second.LoadString(u"Late.dll", 100, text, 1033));
  PutCopy(kFolderB + u"\\Late.dll", VARIANT_RESOURCE_LIBRARY);
  EXPECT_FALSE(second.LoadString(u"Late.dll", 100, text, 1033));
  // A variant that failed is tried again.
  EXPECT_TRUE(second.LoadString(u"OnlyPlain.dll", 100, text, 1041));
  EXPECT_EQ(text, u"plain");
  PutCopy(kFolderB + u"\\OnlyPlain_1041.dll", VARIANT_1041_RESOURCE_LIBRARY);
  EXPECT_TRUE(second.LoadString(u"OnlyPlain.dll", 100, text, 1041));
  EXPECT_EQ(text, u"variant");
}

TEST_F(ResourceLibraries, DefaultStringLibraryComesFromTheDescription) {
  CDxdTree without(PutSource(u"none.dxd", "*Feature: RESDLL\n{\n*Option: S\n{\n*Name: VariantRes.dll\n}\n}\n"));
  auto compiled = std::make_unique<CDxdBinary>();
  compiled->Build(without);
  CDeviceDescription_PlugIn_bin plain(std::move(compiled));
  CResourceHandler handler(kFolderA, &access_);
  std::u16string text;
  EXPECT_FALSE(handler.LoadDefaultString(&plain, 100, text));
  EXPECT_FALSE(handler.LoadDefaultString(&plain, 100, text));  // asked again, still none

  CDxdTree with(PutSource(u"with.dxd", "*DefaultStringDLL: S\n*Feature: RESDLL\n{\n*Option: S\n{\n"
                                       "*Name: \"Missing.dll, VariantRes.dll\"\n}\n}\n"));
  compiled = std::make_unique<CDxdBinary>();
  compiled->Build(with);
  CDeviceDescription_PlugIn_bin named(std::move(compiled));
  ASSERT_TRUE(handler.LoadDefaultString(&named, 101, text));
  EXPECT_EQ(text, u"only in the plain file");
  std::u16string name;
  EXPECT_TRUE(GetResourceDllNameOf(&named, "String", name, &access_));
  EXPECT_EQ(name, u"Missing.dll, VariantRes.dll");
  EXPECT_FALSE(GetResourceDllNameOf(&named, "Dialog", name, &access_));
  // Kept for the process: another description no longer changes it.
  EXPECT_TRUE(GetResourceDllNameOf(&plain, "String", name, &access_));
  EXPECT_EQ(name, u"Missing.dll, VariantRes.dll");
}

class SampleResources : public pal::test::SandboxTest {
 protected:
  SampleDriver driver_;
  CResourceAccess access_;
};

TEST_F(SampleResources, ResdllReferencesResolveInTheUsersLanguage) {
  CDXDSingleton loader;
  CDeviceDescription_PlugIn* d = loader.GetDescription(driver_.printer());
  DxdNodeHandle model;
  ASSERT_EQ(d->FindByValue(nullptr, &model, "*Feature:", "ModelName"), S_OK);
  std::u16string library;
  UINT id = 0;
  ASSERT_TRUE(ResolveResourceReference(d, "RESDLL.StringRes.26105", library, id));
  EXPECT_EQ(library, u"Lumeno4200Res.dll");
  EXPECT_EQ(id, 26105u);
  std::u16string other;
  UINT other_id = 0;
  EXPECT_FALSE(ResolveResourceReference(d, "RESDLL.NoSuchRes.1", other, other_id));
  EXPECT_FALSE(ResolveResourceReference(d, "RESDLL.StringRes", other, other_id));

  struct Case {
    const char* language;
    std::u16string forms;
  } cases[] = {{"0x0409", u"Forms"}, {"0x0411", u"\u30D5\u30A9\u30FC\u30E0"}};
  CResourceHandler handler(d->GetDescriptionFolder(), &access_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    sandbox_.Set("uilanguage", c.language);
    std::u16string text;
    // No "_1041" file: the Japanese texts come from the library's own
    // Japanese table.
    ASSERT_TRUE(handler.LoadString(library, 26105, text, 1041));
    EXPECT_EQ(text, c.forms);
  }
  sandbox_.Set("uilanguage", "0x0409");
  CDDAttribute attribute(d, model);
  std::list<std::u16string> texts;
  EXPECT_EQ(attribute.GetResourceTexts("*rcNameID:", texts), S_OK);
  EXPECT_EQ(texts, std::list<std::u16string>{u"Orbel Lumeno 4200"});
  std::string name;
  EXPECT_EQ(attribute.GetAttributeValue("*Name:", name), S_OK);
  EXPECT_EQ(name, "Model");
  CDDAttribute option;
  ASSERT_EQ(attribute.GetChildAttribute("*Option:", option), S_OK);
  EXPECT_EQ(attribute.GetChildAttribute("*NoSuch:", option), E_INVALIDARG);
  std::u16string model_name;
  EXPECT_TRUE(CResourceHandler(d->GetDescriptionFolder(), &access_).LoadDefaultString(d, 1000, model_name));
  EXPECT_EQ(model_name, u"Orbel Lumeno 4200");
}

}  // namespace
