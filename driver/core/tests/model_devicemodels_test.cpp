// The device models of the core and the public DEVMODE, their container and
// the feature-list cache values, against the layer's printer-driver core and
// spooler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SampleDriver.h"
#include "model/DeviceModelContainer.h"
#include "model/DeviceModel_GpdPpd.h"
#include "model/DeviceModel_public.h"
#include "model/FeatureDataCache.h"
#include "pal/printdriver.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "sandbox.h"
#include "util/CoreUtil.h"

namespace {

using pal::printcore::Attribute;
using pal::printcore::CoreKind;
using pal::printcore::CoreModel;

// Features are listed by name, options, default option and attributes. The tests count this list
// and compare names in its order, so adding, removing or moving a feature changes their expected
// values.
CoreModel TestCoreModel() {
  CoreModel m;
  m.features.push_back({"PageSize",
                        {{"A4", {Attribute::Size("PaperDimension", 210000, 297000)}}, {"Letter", {}}},
                        "A4",
                        {Attribute::Wide("DisplayName", u"Paper Size")}});
  // With an empty default the first option is the current one. Tray3 below has the same form, and
  // the favorites test reads it back as "NotInstalled" from a fresh core.
  m.features.push_back({"Duplex", {{"None", {}}, {"DuplexNoTumble", {}}}, "", {}});
  m.features.push_back({"Tray3",
                        {{"NotInstalled", {}}, {"Installed", {}}},
                        "",
                        {Attribute::Text("OpenGroupType", "InstallableOptions")}});
  m.features.push_back({"Collate", {{"On", {}}, {"Off", {}}}, "", {}});
  m.features.push_back({"Broken", {{"On", {}}}, "", {}});
  // This marks the feature pushed last, so it has to stay directly behind the push of "Broken".
  m.features.back().faults = true;
  // This feature carries no DisplayName attribute, so the display name the attribute test reads
  // for it cannot come from this model.
  m.features.push_back({"%PSMemory", {}, "", {}, true});
  m.global_attributes.push_back(Attribute::Text("Product", "(Lumeno)"));
  return m;
}

// Gives null when the object lacks the interface. Otherwise the caller owns the reference that
// QueryInterface added and has to release it.
template <typename T>
T* Query(IUnknown* unknown, REFIID iid) {
  void* p = nullptr;
  return SUCCEEDED(unknown->QueryInterface(iid, &p)) ? static_cast<T*>(p) : nullptr;
}

// One core of the layer with its helper of the kind asked for.
struct Core {
  // Both helpers are asked for whatever the kind. The one the core does not offer stays null, and
  // Model() and the destructor go by that.
  explicit Core(CoreKind kind) : unknown(pal::printcore::CreatePrintCore(TestCoreModel(), kind)) {
    uni = Query<IPrintCoreHelperUni>(unknown, IID_IPrintCoreHelperUni);
    ps = Query<IPrintCoreHelperPS>(unknown, IID_IPrintCoreHelperPS);
  }
  ~Core() {
    if (uni) uni->Release();
    if (ps) ps->Release();
    unknown->Release();
  }
  // The helper that was found picks the model class. The model works on this Core's helper, so the
  // tests declare it after the Core and it is destroyed first.
  std::unique_ptr<Kvpf::CDeviceModel_GpdPpd> Model() {
    if (uni) return std::make_unique<Kvpf::CDeviceModel_Gpd>(uni);
    return std::make_unique<Kvpf::CDeviceModel_Ppd>(ps);
  }
  IUnknown* unknown;
  IPrintCoreHelperUni* uni = nullptr;
  IPrintCoreHelperPS* ps = nullptr;
};

TEST(CoreDeviceModel, PassesOptionsToTheCoreAndAbsorbsAFault) {
  for (CoreKind kind : {CoreKind::Unidrv, CoreKind::PostScript}) {
    SCOPED_TRACE(kind == CoreKind::Unidrv ? "Unidrv" : "PostScript");
    Core core(kind);
    auto model = core.Model();
    PCSTR* features = nullptr;
    DWORD count = 0;
    ASSERT_EQ(model->EnumFeatures(&features, &count), S_OK);
    // Six is the number of features in TestCoreModel, with the faulting one and the "%" one
    // included.
    EXPECT_EQ(count, 6u);
    PCSTR option = nullptr;
    ASSERT_EQ(model->GetOption("PageSize", &option), S_OK);
    EXPECT_STREQ(option, "A4");
    DWORD result = 99;
    ASSERT_EQ(model->SetOption({"PageSize", "Letter"}, &result), S_OK);
    ASSERT_EQ(model->GetOption("PageSize", &option), S_OK);
    EXPECT_STREQ(option, "Letter");

    // A call that faults inside the core is an ordinary failure, and the
    // model goes on answering.
    EXPECT_EQ(model->GetOption("Broken", &option), E_FAIL);
    EXPECT_EQ(model->SetOption({"Broken", "On"}, &result), E_FAIL);
    // The order of the pairs matters. "Duplex" is applied before "Broken" faults, so the call
    // fails and yet leaves DuplexNoTumble set: SetOptions does not roll back what it has already
    // written.
    Kvpf::FeatureOptionPair pairs[] = {{"Duplex", "DuplexNoTumble"}, {"Broken", "On"}};
    DWORD written = 0;
    EXPECT_EQ(model->SetOptions(nullptr, 0, TRUE, pairs, 2, &written, &result), E_FAIL);
    ASSERT_EQ(model->GetOption("Duplex", &option), S_OK);
    EXPECT_STREQ(option, "DuplexNoTumble");
    // Any other failure of the core reaches the caller as it is.
    EXPECT_EQ(model->GetOption("Staple", &option), E_INVALIDARG);

    // The option within a DEVMODE is the DEVMODE's, not the current one.
    std::vector<BYTE> dm = pal::printcore::CoreDevmode(core.unknown);
    // The buffer was made after PageSize became "Letter", which is why that is the option read
    // from it below.
    auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
    ASSERT_EQ(model->GetOptionIn(devmode, static_cast<DWORD>(dm.size()), "PageSize", &option), S_OK);
    EXPECT_STREQ(option, "Letter");
    // A count of 1 passes "Duplex" alone. The faulting second pair is never reached, so the same
    // array succeeds here.
    ASSERT_EQ(model->SetOptions(devmode, static_cast<DWORD>(dm.size()), FALSE, pairs, 1, &written, &result), S_OK);
  }
}

// A model may be built on a null helper. Its calls then report E_FAIL instead of going through the
// pointer, for both core kinds alike.
TEST(CoreDeviceModel, WithoutAHelperEveryCoreCallFails) {
  struct Case {
    const char* name;
    std::unique_ptr<Kvpf::CDeviceModel> model;
  };
  Case cases[] = {{"GPD", std::make_unique<Kvpf::CDeviceModel_Gpd>(nullptr)},
                  {"PPD", std::make_unique<Kvpf::CDeviceModel_Ppd>(nullptr)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCSTR* list = nullptr;
    PCSTR option = nullptr;
    DWORD count = 0, result = 0;
    EXPECT_EQ(c.model->EnumFeatures(&list, &count), E_FAIL);
    EXPECT_EQ(c.model->EnumOptions("PageSize", &list, &count), E_FAIL);
    EXPECT_EQ(c.model->GetOption("PageSize", &option), E_FAIL);
    EXPECT_EQ(c.model->SetOption({"PageSize", "A4"}, &result), E_FAIL);
    PCWSTR font = nullptr;
    EXPECT_EQ(c.model->GetFontSubstitution(u"Arial", &font), E_FAIL);
  }
}

TEST(CoreDeviceModel, OnlyThePostScriptCorePublishesAttributes) {
  Core uni(CoreKind::Unidrv), ps(CoreKind::PostScript);
  auto gpd = uni.Model();
  auto ppd = ps.Model();
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  // The test model does hold this attribute, and the next two as well, so the failures come from
  // the kind of core and not from missing data.
  EXPECT_EQ(gpd->GetFeatureAttribute("PageSize", "DisplayName", &type, &data, &size), E_FAIL);
  EXPECT_EQ(gpd->GetGlobalAttribute("Product", &type, &data, &size), E_FAIL);
  EXPECT_EQ(gpd->GetOptionAttribute("PageSize", "A4", "PaperDimension", &type, &data, &size), E_FAIL);

  ASSERT_EQ(ppd->GetGlobalAttribute("Product", &type, &data, &size), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "(Lumeno)");
  ASSERT_EQ(ppd->GetOptionAttribute("PageSize", "A4", "PaperDimension", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_SIZE);

  // The core's own "%" names are their own display names; the type and size
  // outs stay as the caller set them.
  type = 77;
  // Both values are arbitrary markers. They show that a successful answer for a "%" name fills
  // only the data pointer, so a caller cannot take the length from the size out.
  size = 88;
  ASSERT_EQ(ppd->GetFeatureAttribute("%PSMemory", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), u"%PSMemory");
  EXPECT_EQ(type, 77u);
  EXPECT_EQ(size, 88u);
  // Neither "%Foo" nor "8192" is in the test model. The "%" prefix is enough, and the option's own
  // name comes back as its display name.
  ASSERT_EQ(ppd->GetOptionAttribute("%Foo", "8192", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), u"8192");
}

TEST(CoreDeviceModel, SavableFeaturesLeaveOutPublicFieldsAndInstallableOptions) {
  struct Case {
    CoreKind kind;
    std::vector<std::string> expected;
  } cases[] = {
      // "Duplex" and "Collate" are fields of the public DEVMODE. The Unidrv
      // core answers no attributes, so its installable options stay.
      {CoreKind::Unidrv, {"PageSize", "Tray3", "Broken", "%PSMemory"}},
      {CoreKind::PostScript, {"PageSize", "Broken", "%PSMemory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind == CoreKind::Unidrv ? "Unidrv" : "PostScript");
    Core core(c.kind);
    auto model = core.Model();
    // The old entry has to be gone afterwards: the list is replaced, not appended to.
    std::vector<std::string> out = {"stale"};
    ASSERT_TRUE(model->GetSavableFeatures(out));
    // The comparison includes order, so savable features keep the order of the core's list.
    // "Broken" stays in, since the fault flag does not keep a feature from being listed.
    EXPECT_EQ(out, c.expected);
  }
}

// The model is given the address of dm_, so a test can change the fields directly and the model
// sees it, and the reverse. dm_ is declared first so that it exists before the model and outlives
// it.
class PublicDeviceModel : public ::testing::Test {
 protected:
  PublicDeviceModel() : model_(&dm_) { dm_.dmSize = sizeof(DEVMODEW); }
  // Starts zeroed for each test: dmFields claims nothing and the form name is empty, which several
  // tests rely on.
  DEVMODEW dm_{};
  CDeviceModel_public model_;
};

TEST_F(PublicDeviceModel, ReadsFieldsByKeyword) {
  dm_.dmCollate = 0;
  // 16-bit fields read as signed decimals, so 0xFFFF gives "-1".
  dm_.dmPaperSize = static_cast<SHORT>(0xFFFF);
  // 32-bit fields are signed too: 0x80000001 is -2147483648 + 1, which gives "-2147483647".
  dm_.dmFields = 0x80000001u;
  dm_.dmDuplex = 3;
  dm_.dmICMIntent = 4;
  // Only the low word is read for PaperType: 0x0102 is 258, and the 7 in the high word must not
  // show.
  dm_.dmMediaType = 0x00070102;
  // 14 bytes are the six letters and the terminator at two bytes each.
  std::memcpy(dm_.dmFormName, u"Letter", 14);
  struct Case {
    const char* feature;
    const char* expected;
  } cases[] = {
      {"Collate", "Off"},
      {"dmPaperSize", "-1"},
      {"DMFields", "-2147483647"},
      {"Duplex", "DuplexShortEdge"},
      {"ICMIntent", "AbsColorIMetric"},
      {"PaperType", "258"},
      {"dmFormName", "Letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    // Starts as null because a successful read may leave the out alone. The check for null below
    // catches that before the string comparison.
    PCSTR option = nullptr;
    ASSERT_EQ(model_.GetOption(c.feature, &option), S_OK);
    ASSERT_NE(option, nullptr);
    EXPECT_STREQ(option, c.expected);
  }
}

// Copies and an orientation the DEVMODE does not claim in dmFields are one
// copy and portrait, whatever the fields hold; copies written are claimed.
TEST_F(PublicDeviceModel, CopiesAndOrientationOutsideDmFieldsReadAsTheirDefaults) {
  struct Case {
    DWORD fields;
    SHORT value;
    const char* feature;
    const char* expected;
  } cases[] = {
      {0, 0, "Copies", "1"},
      {DM_ORIENTATION, 5, "Copies", "1"},
      {DM_COPIES, 5, "Copies", "5"},
      {0, 0, "Orientation", "Portrait"},
      {DM_COPIES, DMORIENT_LANDSCAPE, "Orientation", "Portrait"},
      {DM_ORIENTATION, DMORIENT_LANDSCAPE, "Orientation", "Landscape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + c.expected);
    dm_.dmFields = c.fields;
    // Both fields get the same value, so only the flag in dmFields decides. With DM_ORIENTATION
    // and 5, Copies still reads "1"; with DM_COPIES and 5 it reads "5".
    dm_.dmCopies = dm_.dmOrientation = c.value;
    PCSTR option = nullptr;
    ASSERT_EQ(model_.GetOption(c.feature, &option), S_OK);
    EXPECT_STREQ(option, c.expected);
  }
  // Clears the flags so that the DM_COPIES found below can only come from SetOption. The exact
  // comparison also shows that no other field gets claimed.
  dm_.dmFields = 0;
  DWORD result = 0;
  ASSERT_EQ(model_.SetOption({"Copies", "3"}, &result), S_OK);
  EXPECT_EQ(dm_.dmFields, DM_COPIES);
  PCSTR option = nullptr;
  ASSERT_EQ(model_.GetOption("Copies", &option), S_OK);
  EXPECT_STREQ(option, "3");
}

// S_OK alone does not mean that an option was delivered. Callers have to initialise the pointer
// and check whether it changed.
TEST_F(PublicDeviceModel, AnEmptyReadLeavesTheOutUntouched) {
  dm_.dmColor = 7;  // no option has this value
  const char* sentinel = "untouched";
  for (const char* feature : {"ColorMode", "dmFormName"}) {
    SCOPED_TRACE(feature);
    PCSTR option = sentinel;
    EXPECT_EQ(model_.GetOption(feature, &option), S_OK);
    // Compares the pointers, not the text, so even an equal string from the model would fail.
    EXPECT_EQ(option, sentinel);
  }
  PCSTR option = sentinel;
  // An unknown feature gives E_FAIL, while a model without a DEVMODE gives E_INVALIDARG.
  EXPECT_EQ(model_.GetOption("Staple", &option), E_FAIL);
  CDeviceModel_public detached(nullptr);
  EXPECT_EQ(detached.GetOption("Copies", &option), E_INVALIDARG);
}

TEST_F(PublicDeviceModel, AnUnterminatedFormNameIsReadWithinItsField) {
  // Fills all 32 characters and leaves no room for a terminator. A read that looked only for a
  // zero would run on and bring in the 'X' set below.
  for (WCHAR& c : dm_.dmFormName) c = u'W';
  dm_.dmLogPixels = 'X';  // the word right behind the field
  PCSTR option = nullptr;
  ASSERT_EQ(model_.GetOption("dmFormName", &option), S_OK);
  EXPECT_EQ(std::string(option), std::string(32, 'W'));
}

TEST_F(PublicDeviceModel, WritesFieldsByKeyword) {
  // A pattern in the high half that writing PaperType has to preserve: with 258, or 0x0102, the
  // whole field becomes 0xABCD0102.
  dm_.dmMediaType = 0xABCD0000u;
  struct Case {
    const char* feature;
    const char* option;
    size_t offset;
    size_t bytes;
    DWORD expected;
  } cases[] = {
      {"Collate", "On", offsetof(DEVMODEW, dmCollate), 2, 1},
      {"Collate", "Off", offsetof(DEVMODEW, dmCollate), 2, 0},
      {"Copies", "12", offsetof(DEVMODEW, dmCopies), 2, 12},
      {"dmPaperSize", "-1", offsetof(DEVMODEW, dmPaperSize), 2, 0xFFFF},
      {"DMFields", "258", offsetof(DEVMODEW, dmFields), 4, 258},
      {"ICMMethod", "Device", offsetof(DEVMODEW, dmICMMethod), 4, 4},
      // Only the low half of dmMediaType belongs to the feature.
      {"PaperType", "258", offsetof(DEVMODEW, dmMediaType), 4, 0xABCD0102u},
      // An option the row does not have changes nothing.
      {"Orientation", "Sideways", offsetof(DEVMODEW, dmOrientation), 2, 0},
  };
  // The cases share one DEVMODE and run in order. "Collate" goes on and then off, so the second
  // case really has something to clear.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "=" + c.option);
    DWORD result = 99;
    // Even the unknown option "Sideways" returns S_OK, so success does not prove that a field was
    // written.
    ASSERT_EQ(model_.SetOption({c.feature, c.option}, &result), S_OK);
    EXPECT_EQ(result, 0u);
    // Zeroed first because a 2-byte field fills only the low half. That is why -1 in dmPaperSize
    // is expected as 0xFFFF and not as 0xFFFFFFFF.
    DWORD value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&dm_) + c.offset, c.bytes);
    EXPECT_EQ(value, c.expected);
  }
}

TEST_F(PublicDeviceModel, AFormNameTooLongForTheFieldIsRefused) {
  DWORD result = 99;
  ASSERT_EQ(model_.SetOption({"dmFormName", "A4"}, &result), S_OK);
  // The field holds 32 characters with the terminator, so 31 is the longest name that fits and 32
  // is one too many.
  const std::string longest(31, 'L'), too_long(32, 'L');
  ASSERT_EQ(model_.SetOption({"dmFormName", longest.c_str()}, &result), S_OK);
  EXPECT_EQ(dm_.dmFormName[31], 0);
  // A marker in the member right behind the name, which a write past the end of the field would
  // change.
  dm_.dmLogPixels = 0x5A5A;
  EXPECT_EQ(model_.SetOption({"dmFormName", too_long.c_str()}, &result), E_FAIL);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(dm_.dmLogPixels, 0x5A5A);
  PCSTR option = nullptr;
  ASSERT_EQ(model_.GetOption("dmFormName", &option), S_OK);
  // The refused name is neither cut short nor partly copied; the name set before it is still
  // complete.
  EXPECT_EQ(std::string(option), longest);
}

TEST_F(PublicDeviceModel, SetOptionsWritesOnlyTheFirstPair) {
  Kvpf::FeatureOptionPair pairs[] = {{"Copies", "3"}, {"Collate", "Off"}};
  DWORD written = 9, result = 9;
  // With TRUE the call is refused before anything is written, as the unchanged copy count shows.
  // The null DEVMODE stands for the model's own.
  EXPECT_EQ(model_.SetOptions(nullptr, 0, TRUE, pairs, 2, &written, &result), E_FAIL);
  EXPECT_EQ(dm_.dmCopies, 0);
  // With FALSE the call succeeds although the second pair is dropped. Callers have to read the
  // written count to learn that only one pair was taken.
  ASSERT_EQ(model_.SetOptions(nullptr, 0, FALSE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(dm_.dmCopies, 3);
  EXPECT_EQ(dm_.dmCollate, 0);
}

TEST_F(PublicDeviceModel, AnswersDisplayNamesDefaultsAndOptionLists) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  ASSERT_EQ(model_.GetFeatureAttribute("Duplex", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_UNICODE);
  // The size is in bytes and includes the terminator: seven characters of two bytes each.
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), u"Duplex");
  ASSERT_EQ(model_.GetFeatureAttribute("Copies", "OpenGroupType", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_ASCII);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "");
  // An attribute the model does not know gives E_FAIL, but an unknown feature gives E_INVALIDARG.
  EXPECT_EQ(model_.GetFeatureAttribute("Copies", "Bitmap", &type, &data, &size), E_FAIL);
  EXPECT_EQ(model_.GetFeatureAttribute("Staple", "DisplayName", &type, &data, &size), E_INVALIDARG);

  ASSERT_EQ(model_.GetOptionAttribute("TTOption", "Download", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(data)), u"Download");
  EXPECT_EQ(model_.GetOptionAttribute("TTOption", "Vector", "DisplayName", &type, &data, &size), E_INVALIDARG);
  // Copies is a plain number without a list of options, so even a valid count such as "1" has no
  // attributes. EnumOptions fails for it below for the same reason.
  EXPECT_EQ(model_.GetOptionAttribute("Copies", "1", "DisplayName", &type, &data, &size), E_INVALIDARG);

  PCSTR* options = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model_.EnumOptions("TTOption", &options, &count), S_OK);
  ASSERT_EQ(count, 4u);
  EXPECT_STREQ(options[1], "SubDev");
  EXPECT_EQ(model_.EnumOptions("Copies", &options, &count), E_FAIL);
  // A failed EnumOptions clears both outs, which still held the TTOption list, unlike a GetOption
  // with nothing to report.
  EXPECT_EQ(options, nullptr);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(model_.EnumFeatures(&options, &count), S_OK);
  EXPECT_EQ(count, 18u);
  EXPECT_STREQ(options[17], "YResolution");
}

// Paper lengths in a DEVMODE are in tenths of a millimetre, so 210 by 297 mm is 2100 by 2970, and
// 9 is DMPAPER_A4.
TEST_F(PublicDeviceModel, PaperDefaultsAreThoseOfAnA4SheetInTheFieldsUnits) {
  struct Case {
    const char* feature;
    const char* expected;
  } cases[] = {{"dmPaperSize", "9"}, {"PaperWidth", "2100"}, {"PaperLength", "2970"}, {"dmFormName", "A4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    ASSERT_EQ(model_.GetFeatureAttribute(c.feature, "DefaultOption", &type, &data, &size), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), c.expected);
    // The defaults are single-byte text, and the size counts the terminator: "2100" gives 5.
    EXPECT_EQ(size, std::strlen(c.expected) + 1);
  }
}

TEST(DeviceModelContainer, KeepsTheFirstCoreModelAndRoutesHelpersToIt) {
  Core uni(CoreKind::Unidrv), ps(CoreKind::PostScript);
  Kvpf::CDeviceModelContainer container;
  EXPECT_EQ(container.GetModel(1), nullptr);
  container.CreateGpdModel(uni.uni);
  Kvpf::CDeviceModel* gpd = container.GetModel(1);
  ASSERT_NE(gpd, nullptr);
  EXPECT_EQ(container.IsGpd(), 1);
  // The slot of the core model is taken, so this call changes nothing. Neither the model nor its
  // kind is replaced.
  container.CreatePpdModel(ps.ps);
  EXPECT_EQ(container.GetModel(1), gpd);
  EXPECT_EQ(container.IsGpd(), 1);
  // A PostScript helper does not reach a GPD model.
  container.SetCoreHelperPS(ps.ps);
  // The cast relies on slot 1 holding a core model, which is the base of both the GPD and the PPD
  // class.
  EXPECT_EQ(static_cast<Kvpf::CDeviceModel_GpdPpd*>(gpd)->Helper(), uni.uni);

  DEVMODEW first{}, second{};
  first.dmCopies = 1;
  second.dmCopies = 2;
  // Only the second DEVMODE claims its copies. Without this flag the read below would give "1" and
  // could not show which DEVMODE is in use.
  second.dmFields = DM_COPIES;
  container.SetPublicDevmode(&first);
  Kvpf::CDeviceModel* pub = container.GetModel(2);
  ASSERT_NE(pub, nullptr);
  container.SetPublicDevmode(&second);
  // A second DEVMODE keeps the model object and only points it elsewhere, so a pointer taken
  // earlier now reads the new DEVMODE.
  EXPECT_EQ(container.GetModel(2), pub);
  PCSTR option = nullptr;
  ASSERT_EQ(pub->GetOption("Copies", &option), S_OK);
  EXPECT_STREQ(option, "2");

  container.Clear();
  EXPECT_EQ(container.GetModel(1), nullptr);
  EXPECT_EQ(container.GetModel(2), nullptr);
  // With both slots empty, handing over a helper has to be harmless and must not make the
  // container count as GPD.
  container.SetCoreHelperPS(ps.ps);
  EXPECT_EQ(container.IsGpd(), 0);
}

class FeatureDataCacheTest : public pal::test::SandboxTest {
 protected:
  // ASSERT_EQ needs a function returning void, and a failure leaves only this helper: the calling
  // test goes on.
  void SetDword(const WCHAR* name, DWORD value) {
    ASSERT_EQ(
        SetPrinterDataExW(driver_.printer(), u"PrinterDriverData", name, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
        ERROR_SUCCESS);
  }
  core_test::SampleDriver driver_;
  Kvpf::CFeatureDataCache cache_;
};

// A missing value counts as 0. So an identity of 0 without a check agrees, while 5 without a check
// does not.
TEST_F(FeatureDataCacheTest, IdentityAndItsCheckMustAgree) {
  struct Case {
    const char* name;
    int id;     // -1: missing
    int check;  // -1: missing
    bool consistent;
  } cases[] = {
      {"neither", -1, -1, true}, {"id 5 alone", 5, -1, false}, {"id 0 alone", 0, -1, true},
      {"equal", 5, 5, true},     {"different", 5, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same printer, so both values are removed first. Otherwise a "missing" case
    // would find those of the case before it.
    DeletePrinterDataExW(driver_.printer(), u"PrinterDriverData", u"FeatureDataCache_ID");
    DeletePrinterDataExW(driver_.printer(), u"PrinterDriverData", u"FeatureDataCache_ID_Check");
    if (c.id >= 0) SetDword(u"FeatureDataCache_ID", static_cast<DWORD>(c.id));
    if (c.check >= 0) SetDword(u"FeatureDataCache_ID_Check", static_cast<DWORD>(c.check));
    EXPECT_EQ(cache_.IsConsistent(driver_.printer()), c.consistent);
  }
}

TEST_F(FeatureDataCacheTest, WritesAHeaderBeforeTheDataAndReadsOnlyForItsIdentity) {
  const BYTE data[] = {0xA1, 0xB2, 0xC3};
  ASSERT_TRUE(cache_.Write(driver_.printer(), u"FeatureDataCache_Devmode", data, 3));
  DWORD size = 0;
  BYTE* read = cache_.Read(driver_.printer(), u"FeatureDataCache_Devmode", &size, 0);
  ASSERT_NE(read, nullptr);
  // Read returns the stored value whole: eight header bytes and then the three written, 11 in all.
  // A caller has to skip the header to reach its data.
  EXPECT_EQ(std::vector<BYTE>(read, read + size), (std::vector<BYTE>{0, 0, 0, 0, 1, 0, 8, 0, 0xA1, 0xB2, 0xC3}));
  // The buffer belongs to the caller and goes back through KvFree.
  Kvpf::KvFree(read);

  // The identity changes after the value was written. Asking with 0 now fails and asking with 7
  // succeeds without a new write, so the request is held against the printer's current identity.
  SetDword(u"FeatureDataCache_ID", 7);
  EXPECT_TRUE(cache_.CheckID(driver_.printer(), 7));
  EXPECT_EQ(cache_.Read(driver_.printer(), u"FeatureDataCache_Devmode", &size, 0), nullptr);
  read = cache_.Read(driver_.printer(), u"FeatureDataCache_Devmode", &size, 7);
  EXPECT_NE(read, nullptr);
  Kvpf::KvFree(read);
  // A name that was never written and a null name both give null, even with the right identity.
  EXPECT_EQ(cache_.Read(driver_.printer(), u"FeatureDataCache_Temp", &size, 7), nullptr);
  EXPECT_EQ(cache_.Read(driver_.printer(), nullptr, &size, 7), nullptr);
}

}  // namespace

namespace {

class Favorites : public pal::test::SandboxTest {
 protected:
  core_test::SampleDriver driver_;
};

TEST_F(Favorites, ModelsKeepAFavoritesOptionsAndBringThemBack) {
  // Two separate cores, so the restored one can get "Letter" only by way of the printer.
  Core saved(CoreKind::PostScript), restored(CoreKind::PostScript);
  auto from = saved.Model();
  auto to = restored.Model();
  DWORD result = 0;
  ASSERT_EQ(from->SetOption({"PageSize", "Letter"}, &result), S_OK);
  // Moves the tray off its initial option. Finding "NotInstalled" in the restored core then shows
  // that the favorite left it out.
  ASSERT_EQ(from->SetOption({"Tray3", "Installed"}, &result), S_OK);
  DEVMODEW dm_from{}, dm_to{};
  // Claims both fields, since copies and orientation outside dmFields read as their defaults and 7
  // and 2 would not be seen.
  dm_from.dmFields = DM_COPIES | DM_ORIENTATION;
  dm_from.dmCopies = 7;
  dm_from.dmOrientation = 2;
  CDeviceModel_public pub_from(&dm_from), pub_to(&dm_to);

  from->SaveFavorite(driver_.printer(), u"Fav");
  // The core's and the public model's options share one favorite name, and neither save may
  // overwrite the other: both are loaded back below.
  pub_from.SaveFavorite(driver_.printer(), u"Fav");
  // Without a printer or a name nothing is kept.
  from->SaveFavorite(nullptr, u"Other");
  from->SaveFavorite(driver_.printer(), u"");

  to->LoadFavorite(driver_.printer(), u"Fav");
  pub_to.LoadFavorite(driver_.printer(), u"Fav");
  PCSTR option = nullptr;
  ASSERT_EQ(to->GetOption("PageSize", &option), S_OK);
  EXPECT_STREQ(option, "Letter");
  // An installable option is not part of a favorite.
  ASSERT_EQ(to->GetOption("Tray3", &option), S_OK);
  EXPECT_STREQ(option, "NotInstalled");
  EXPECT_EQ(dm_to.dmCopies, 7);
  EXPECT_EQ(dm_to.dmOrientation, 2);

  DEVMODEW untouched{};
  CDeviceModel_public pub_other(&untouched);
  // Nothing was kept under this name, so the load has to leave the zeroed DEVMODE as it is.
  pub_other.LoadFavorite(driver_.printer(), u"Other");
  EXPECT_EQ(untouched.dmCopies, 0);
}

}  // namespace
