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
    // Folder A holds a plain library and its variant for 1041. Folder B holds the same plain
    // library under another name, so a string found there tells which folder was searched.
    PutCopy(kFolderA + u"\\VariantRes.dll", VARIANT_RESOURCE_LIBRARY);
    PutCopy(kFolderA + u"\\VariantRes_1041.dll", VARIANT_1041_RESOURCE_LIBRARY);
    PutCopy(kFolderB + u"\\OnlyPlain.dll", VARIANT_RESOURCE_LIBRARY);
  }
  // Libraries found and names that failed are both remembered here, so sharing one cache between
  // tests would make their results depend on the order they run in.
  CResourceAccess access_;  // a cache of this test's own
};

TEST_F(ResourceLibraries, LanguageVariantIsPreferredWhenItsFileExists) {
  CResourceHandler handler(kFolderA, &access_);
  // The variant's file name has the language in decimal before the extension: VariantRes_1041.dll.
  // The choice is made per library, so string 101, which the variant lacks, is not looked for in
  // the plain file. A list is split at commas, the spaces around names are dropped, and a name
  // that cannot be loaded is passed over.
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
    // A failed load must not touch the caller's text, so that a preset fallback survives.
    EXPECT_EQ(text, c.found ? c.text : u"untouched");
  }
  // Type 6 is a string table. Its blocks are numbered from 1, so id 0 names no resource and asks
  // just for a library that loads.
  EXPECT_NE(handler.FindResourceModule(u"Missing.dll, VariantRes.dll", 0, 6, 1033), nullptr);
  EXPECT_EQ(handler.FindResourceModule(u"VariantRes.dll", 4711, 6, 1033), nullptr);
  // Windows keeps sixteen strings in a block and numbers it id / 16 + 1: string 100 gives 6 + 1 =
  // 7.
  EXPECT_NE(handler.FindResourceModule(u"VariantRes.dll", 7, 6, 1033), nullptr);  // strings 96-111 live in block 7
}

TEST_F(ResourceLibraries, EachHandlerLoadsFromItsOwnFolder) {
  CResourceHandler first(kFolderA, &access_);
  std::u16string text;
  ASSERT_TRUE(first.LoadString(u"VariantRes.dll", 100, text, 1033));
  // Both handlers share one cache, so a library remembered under its bare name alone would be
  // handed to the wrong folder.
  CResourceHandler second(kFolderB, &access_);
  // A library of the same name loaded for another folder is not this
  // folder's library.
  EXPECT_FALSE(second.LoadString(u"VariantRes.dll", 100, text, 1033));
  EXPECT_TRUE(second.LoadString(u"OnlyPlain.dll", 100, text, 1033));
  // Nor does a later handler move the earlier one to its folder.
  EXPECT_FALSE(first.LoadString(u"OnlyPlain.dll", 100, text, 1033));
  EXPECT_TRUE(first.LoadString(u"VariantRes.dll", 101, text, 1033));
  // Changing the folder takes effect on the next load, also for a name that failed in the old
  // folder.
  second.SetFolder(kFolderA);
  EXPECT_TRUE(second.LoadString(u"VariantRes.dll", 100, text, 1033));

  // A plain name that failed once is not tried again in this process.
  CResourceHandler third(kFolderB, &access_);
  EXPECT_FALSE(third.LoadString(u"Late.dll", 100, text, 1033));
  // The file exists from here on, yet the next load still fails, because the miss was remembered.
  PutCopy(kFolderB + u"\\Late.dll", VARIANT_RESOURCE_LIBRARY);
  EXPECT_FALSE(third.LoadString(u"Late.dll", 100, text, 1033));
  // A variant that failed is tried again.
  EXPECT_TRUE(third.LoadString(u"OnlyPlain.dll", 100, text, 1041));
  EXPECT_EQ(text, u"plain");
  // The plain library is already loaded at this point; the variant has to be looked for first, or
  // the newly added file would never be used.
  PutCopy(kFolderB + u"\\OnlyPlain_1041.dll", VARIANT_1041_RESOURCE_LIBRARY);
  EXPECT_TRUE(third.LoadString(u"OnlyPlain.dll", 100, text, 1041));
  EXPECT_EQ(text, u"variant");
}

TEST_F(ResourceLibraries, DefaultStringLibraryComesFromTheDescription) {
  // This description has a RESDLL entry but no *DefaultStringDLL, and the entry alone does not
  // make a default library.
  CDxdTree without(PutSource(u"none.dxd", "*Feature: RESDLL\n{\n*Option: S\n{\n*Name: VariantRes.dll\n}\n}\n"));
  auto compiled = std::make_unique<CDxdBinary>();
  compiled->Build(without);
  CDeviceDescription_PlugIn_bin plain(std::move(compiled));
  CResourceHandler handler(kFolderA, &access_);
  std::u16string text;
  EXPECT_FALSE(handler.LoadDefaultString(&plain, 100, text));
  EXPECT_FALSE(handler.LoadDefaultString(&plain, 100, text));  // asked again, still none

  // The default is found in two steps: *DefaultStringDLL names an option of the RESDLL feature,
  // and that option's *Name gives the list of libraries to try.
  CDxdTree with(PutSource(u"with.dxd", "*DefaultStringDLL: S\n*Feature: RESDLL\n{\n*Option: S\n{\n"
                                       "*Name: \"Missing.dll, VariantRes.dll\"\n}\n}\n"));
  // The pointer was moved into the first description, so it needs a new object before it can be
  // built again.
  compiled = std::make_unique<CDxdBinary>();
  compiled->Build(with);
  CDeviceDescription_PlugIn_bin named(std::move(compiled));
  ASSERT_TRUE(handler.LoadDefaultString(&named, 101, text));
  EXPECT_EQ(text, u"only in the plain file");
  std::u16string name;
  EXPECT_TRUE(GetResourceDllNameOf(&named, "String", name));
  // The name comes back as the whole list, unsplit; choosing a library from it is left to the
  // handler.
  EXPECT_EQ(name, u"Missing.dll, VariantRes.dll");
  EXPECT_FALSE(GetResourceDllNameOf(&named, "Dialog", name));
  // Each description answers for itself, also after another one did.
  EXPECT_FALSE(GetResourceDllNameOf(&plain, "String", name));
  EXPECT_FALSE(handler.LoadDefaultString(&plain, 101, text));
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
  // A null starting node searches from the top of the description.
  ASSERT_EQ(d->FindByValue(nullptr, &model, "*Feature:", "ModelName"), S_OK);
  std::u16string library;
  UINT id = 0;
  // A reference has three parts: RESDLL, an option of that feature, and the string's id. An
  // unknown option or a missing id makes it fail, as the two calls below show.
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
  // The checks below expect English texts, and the loop ended with Japanese.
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
  // A missing child is reported as an invalid argument, not as an empty attribute.
  EXPECT_EQ(attribute.GetChildAttribute("*NoSuch:", option), E_INVALIDARG);
  std::u16string model_name;
  EXPECT_TRUE(CResourceHandler(d->GetDescriptionFolder(), &access_).LoadDefaultString(d, 1000, model_name));
  EXPECT_EQ(model_name, u"Orbel Lumeno 4200");
}

TEST_F(SampleResources, TwoModelsInOneProcessGetTheirOwnStrings) {
  PutCopy(kStaging + u"OtherRes.dll", VARIANT_RESOURCE_LIBRARY);
  PutText(kStaging + u"other.dxd",
          "*DefaultStringDLL: S\n*Feature: RESDLL\n{\n*Option: S\n{\n*Name: OtherRes.dll\n}\n}\n"
          "*Feature: ModelName\n{\n*rcNameID: RESDLL.S.100\n}\n");
  // Both files must be in the staging folder before this call, which installs them by name.
  HANDLE other = InstallDriver(u"Other Model", {u"other.dxd", u"OtherRes.dll"}, u"Other");
  CDXDSingleton loader;  // one loader, as in a process serving both
  CDeviceDescription_PlugIn* sample = loader.GetDescription(driver_.printer());
  CDeviceDescription_PlugIn* second = loader.GetDescription(other);
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(second, nullptr);
  // The sample is asked before and after the second model, so that a default library kept from the
  // previous description would give a wrong text. Id 1000 exists in the sample alone and must not
  // be found through the second model.
  struct Case {
    const char* what;
    CDeviceDescription_PlugIn* description;
    UINT id;
    bool found;
    std::u16string text;
  } cases[] = {
      {"the sample's model name", sample, 1000, true, u"Orbel Lumeno 4200"},
      {"the second model's string", second, 100, true, u"plain"},
      {"the sample's id in the second model", second, 1000, false, u""},
      {"the sample again", sample, 1000, true, u"Orbel Lumeno 4200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string text = u"untouched";
    // Every case gets a new handler for its description's folder, but the cache is shared, as it
    // would be in one process.
    CResourceHandler handler(c.description->GetDescriptionFolder(), &access_);
    EXPECT_EQ(handler.LoadDefaultString(c.description, c.id, text), c.found);
    EXPECT_EQ(text, c.found ? c.text : u"untouched");
  }
  // The same alternation through CDDAttribute, which is given no handler and has to find the right
  // folder from the description itself.
  struct Named {
    CDeviceDescription_PlugIn* description;
    std::u16string name;
  } names[] = {{sample, u"Orbel Lumeno 4200"}, {second, u"plain"}, {sample, u"Orbel Lumeno 4200"}};
  for (const auto& n : names) {
    SCOPED_TRACE(pal::ToUtf8(n.name));
    DxdNodeHandle model;
    ASSERT_EQ(n.description->FindByValue(nullptr, &model, "*Feature:", "ModelName"), S_OK);
    std::list<std::u16string> texts;
    EXPECT_EQ(CDDAttribute(n.description, model).GetResourceTexts("*rcNameID:", texts), S_OK);
    EXPECT_EQ(texts, std::list<std::u16string>{n.name});
  }
  // The handle returned by InstallDriver is the test's own to close.
  ClosePrinter(other);
}

}  // namespace
