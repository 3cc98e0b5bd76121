// The engine's items through the device model's data map on the sample
// printer, the engine's services (switch keywords, the resource library in
// the user's language, the feature ranges) and the bridge's settings
// functions, against the sample model and managers of the tests' own.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge.h"
#include "OemPDEV.h"
#include "engine/Qdv.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/printhost.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "sample_engine.h"
#include "sandbox.h"
#include "table_manager.h"
#include "job/Jcid.h"
#include "settings/DevmodeHandler.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

// The sample printer with a PDEV whose engine items are its data map.
class SampleDataMapPdev : public pal::test::SandboxTest {
 protected:
  // Order matters here: the printer must exist before the handler is built on it, the core must
  // answer for its helper before the private part can be made, and Bind comes last because it
  // takes the finished device object. If an ASSERT fails, only SetUp is left: the test body is
  // skipped but TearDown still runs, so it has to cope with members that are still null.
  void SetUp() override {
    SandboxTest::SetUp();
    sample_ = std::make_unique<engine_test::SampleEngine>();
    devobj_.hPrinter = sample_->printer();
    // The fixture's own address serves as an opaque, non-null handle. Enable passes the same value
    // on, so the device object and the enabled context are set up with one handle.
    devobj_.hEngine = reinterpret_cast<HANDLE>(this);
    // The job's DEVMODE as the core hands it: A4 by its form, 1200 dpi,
    // with the private part in its defaults as the core's handler makes it.
    pal::printcore::CoreModel model;
    model.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}}, "A4", {}});
    core_ = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
    public_ = pal::printcore::CoreDevmode(core_);
    // The copy is taken before the fields below are edited and serves as the handler's public
    // output. The handler thus reads the edited DEVMODE and writes elsewhere, leaving in public_
    // exactly the values the tests expect.
    std::vector<BYTE> out = public_;
    // This pointer goes into the storage of public_ and is kept in devobj_ for the whole test, so
    // public_ must not be resized or reassigned after this.
    auto* dm = reinterpret_cast<DEVMODEW*>(public_.data());
    // The mask is assigned, not added to, so exactly these four fields count as set. The test of
    // the engine items compares item 6 with this same combination and has to change along with it.
    dm->dmFields = DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_FORMNAME;
    dm->dmPaperSize = 9;
    dm->dmPrintQuality = 1200;
    dm->dmYResolution = 1200;
    std::u16string form = u"A4";
    // The whole name is cleared first, because the copy below brings only the two characters and
    // no terminator.
    std::fill(std::begin(dm->dmFormName), std::end(dm->dmFormName), 0);
    std::copy(form.begin(), form.end(), dm->dmFormName);
    void* helper = nullptr;
    ASSERT_TRUE(SUCCEEDED(core_->QueryInterface(IID_IPrintCoreHelperUni, &helper)));
    Kvpf::CoreHelpers helpers;
    helpers.uni = static_cast<IPrintCoreHelperUni*>(helper);
    Kvpf::CDevmodeHandler handler(devobj_.hPrinter, Kvpf::kMergeModeRenderer);
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = devobj_.hPrinter;
    // The first call only asks for the size of the private part, which arrives in cbBufSize. The
    // buffer can be made and handed over only after that, and the second call then fills it with
    // defaults.
    ASSERT_EQ(handler.DevMode(OEMDM_SIZE, &param, helpers), S_OK);
    private_.resize(param.cbBufSize);
    param.pPublicDMIn = dm;
    param.pPublicDMOut = reinterpret_cast<DEVMODEW*>(out.data());
    param.pOEMDMOut = private_.data();
    ASSERT_EQ(handler.DevMode(OEMDM_DEFAULT, &param, helpers), S_OK);
    // From here the fixture owns the helper reference that QueryInterface gave, and TearDown
    // releases it.
    helper_ = helpers.uni;
    devobj_.pPublicDM = dm;
    devobj_.pOEMDM = private_.data();
    ASSERT_EQ(pdev_.Bind(&devobj_, helper_), S_OK);
  }
  // The palette goes first because its handle is read from the context, which is gone after the
  // next call. The helper and the core are released only after the context and the library, and
  // each step is guarded because a test may never have enabled the device or may have stopped
  // early in SetUp.
  void TearDown() override {
    if (context_) {
      if (context_->palette) EngDeletePalette(context_->palette);
      QdvFreeContext(context_);
    }
    if (pdev_.holds_resource_dll) QdvFreeResourceDll();
    if (helper_) helper_->Release();
    if (core_) core_->Release();
  }
  // The context stays owned by the fixture, and callers only borrow the pointer. Call this once
  // per test: a second call would overwrite context_, and TearDown frees only the last one.
  QdvContext* Enable() {
    GDIINFO gdi{};
    DEVINFO dev{};
    context_ = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj_.hEngine,
                                u"Lumeno", devobj_.hPrinter, &pdev_);
    return context_;
  }

  // Members are destroyed in reverse order, so pdev_ goes before the buffers devobj_ points into,
  // and the sample printer, declared first, goes last. Keep that order when adding members.
  std::unique_ptr<engine_test::SampleEngine> sample_;
  IUnknown* core_ = nullptr;
  IPrintCoreHelperUni* helper_ = nullptr;
  std::vector<BYTE> public_, private_;
  DEVOBJ devobj_{};
  Kvpf::COemPDEVUni pdev_;
  QdvContext* context_ = nullptr;
};

// The sample's features carry the numbers the engine reads its layout and
// colour items in: pages per sheet, two-sided printing, the page layout (its
// own adapter) and the colour mode (1 monochrome, 2 colour, 3 automatic).
TEST_F(SampleDataMapPdev, LayoutAndColourItemsFollowTheFeatures) {
  ASSERT_NE(Enable(), nullptr);
  struct Case {
    const char* feature;
    const char* option;
    WORD item;
    ULONGLONG value;
  } cases[] = {
      {"OutputColor", "Gray", 270, 1},        {"OutputColor", "Color", 270, 2},
      {"OutputColor", "Auto", 270, 3},        {"MultipleUp", "None", 295, 1},
      {"MultipleUp", "4Up", 295, 4},          {"MultipleUp", "16Up", 295, 16},
      {"Duplex", "None", 16, 1},              {"Duplex", "DuplexLongEdge", 16, 2},
      {"Duplex", "DuplexShortEdge", 16, 3},   {"PageLayout", "Booklet", 321, 2},
      {"PageLayout", "Poster", 321, 1},       {"PageLayout", "None", 321, 0},
      {"ImageAdjustmentMode", "ICMAdjustment", 293, 2},
      {"ImageType", "Photo", 291, 1},         {"ImageType", "Standard", 291, 0},
      {"ImageAdjustmentMode", "Recommended", 293, 1},
      {"pfsst_AutoColorDetection", "On", 1289, 1},
      {"pfsst_AutoColorDetection", "Off", 1289, 0},
  };
  // The settings are not reset between rows: each row runs on what the rows before it left behind.
  // A new row that sets off a rule on another feature can therefore change the result of the rows
  // below it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + " " + c.option);
    ASSERT_EQ(pdev_.Manager()->SetValue(c.feature, c.option), S_OK);
    QdvResetItemDefaults(context_, false);  // the colour mode is cached
    // As the job record reads them: 16-bit numbers.
    EXPECT_EQ(QdvGetItemValue(context_, c.item, 2, 2), c.value);
  }
}

TEST_F(SampleDataMapPdev, EngineItemsAreTheDataMapsSettings) {
  // Binding with the core's helper must have given the manager that has a data map. Otherwise the
  // reads below would test the built-in defaults instead.
  ASSERT_NE(dynamic_cast<Kvpf::CDeviceModelMgrDdm*>(pdev_.Manager()), nullptr);
  ASSERT_NE(Enable(), nullptr);
  ASSERT_EQ(context_->items, pdev_.ItemSource());
  QdvResetItemDefaults(context_, false);  // every read goes to the data map
  struct Case {
    WORD item;
    WORD type, length;
    ULONGLONG value;
  } cases[] = {
      {20, 2, 2, 1200},                        // the DEVMODE's resolution, not the built-in 600
      {21, 2, 2, 1200},
      {6, 5, 4, DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_FORMNAME},
      {8, 3, 2, 9},                            // the paper's form number (A4)
      {346, 8, 1, 0},                          // forced to 0 away from 600 dpi
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(QdvGetItemValue(context_, c.item, c.type, c.length), c.value);
  }
  // Items of the description's `*DdmMap:` features and of the data map's
  // own adapters read as the data map numbers them, without the caller
  // naming a type.
  for (WORD item : {270, 271, 262, 264, 329, 1855, 301, 6145, 4357}) {
    // Starting from -1 keeps a lookup that succeeds without storing anything from passing as a
    // legitimate zero.
    INT mapped = -1;
    ASSERT_EQ(pdev_.Manager()->DdmGetInteger(nullptr, 0, item, &mapped), S_OK) << item;
    WORD type = 0, length = 0;
    DWORD value = 0;
    ASSERT_EQ(QdvGetItem(item, context_, &type, &length, &value), 0) << item;
    // Only the bytes covered by the reported length are compared, while the mapped number is left
    // whole. A mapped 300 in a one-byte item would read back as 44 and fail, so the check also
    // shows that the number fits its item.
    EXPECT_EQ(value & (length == 1 ? 0xFF : length == 2 ? 0xFFFF : 0xFFFFFFFF), static_cast<DWORD>(mapped)) << item;
  }
  WORD type = 0, length = 0;
  const WCHAR* text = nullptr;
  // For this text item the caller passes the address of a pointer and gets a pointer to the
  // string, not a copy in a buffer of its own. The test does not free it.
  ASSERT_EQ(QdvGetItem(19, context_, &type, &length, &text), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"A4");
  EXPECT_EQ(QdvGetItemValue(context_, 262, 0, 0), 267u) << "the output paper follows the paper";
  EXPECT_EQ(QdvGetItemValue(context_, 6145, 0, 0), 9u) << "tray 1 holds A4";
  EXPECT_EQ(QdvGetItemValue(context_, 287, 0, 0), 0u) << "outside jobs of kind 2 or 4 the neutral value";
  // Writes go to the settings through the same map.
  EXPECT_EQ(QdvSetItem(20, context_, 300), 0);
  // The write is looked for in the fixture's own DEVMODE bytes, which devobj_ points to. This
  // shows that it went through to the settings and did not merely change a value the engine had
  // cached.
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(public_.data())->dmPrintQuality, 300);
  EXPECT_EQ(QdvGetItemValue(context_, 20, 2, 2), 300u);
  EXPECT_EQ(QdvSetItem(1303, context_, 1), kQdvItemUnreadable) << "no adapter serves it";
  // A manager without a data map leaves every item to the built-in defaults.
  pdev_.SetManager(std::make_unique<Kvpf::CDeviceModelMgr>());
  EXPECT_EQ(QdvGetItemValue(context_, 20, 2, 2), 600u);
}

// Without the core's helper the manager has no feature model: the bind says
// so, and every setting falls back to the built-in defaults.
TEST_F(SampleDataMapPdev, BindWithoutTheCoresHelperLeavesTheDefaults) {
  Kvpf::COemPDEVUni bare;
  // S_FALSE counts as success for SUCCEEDED, so the exact code is compared. A caller that tests
  // only for failure carries on with the defaults.
  EXPECT_EQ(bare.Bind(&devobj_, nullptr), S_FALSE);
  std::string bin;
  EXPECT_NE(bare.Manager()->GetValue("OutputBin", bin), S_OK);
  // The fixture's fully bound device answers the same question, which shows that the failure above
  // comes from the missing helper and not from the name of the setting.
  ASSERT_EQ(pdev_.Manager()->GetValue("OutputBin", bin), S_OK);
  EXPECT_EQ(bin, "CenterTray");
}

// The engine learns from the data map which of its items hold passwords, so
// its trace can mask them.
TEST_F(SampleDataMapPdev, PasswordItemsAreSecrets) {
  IQdvItemSource* items = pdev_.ItemSource();
  ASSERT_NE(items, nullptr);
  for (WORD item : {1858, 5159, 5160, 5161, 5175, 5181, 5182, 5185, 29186})
    EXPECT_TRUE(items->IsSecretDdm(item)) << item;
  // These counterexamples keep a source that calls everything secret from passing.
  for (WORD item : {297, 298, 20, 6145, 4711}) EXPECT_FALSE(items->IsSecretDdm(item)) << item;
}

TEST_F(SampleDataMapPdev, ResourceLibraryInTheUsersLanguage) {
  // The engine's string library is named by the printer's data; beside the
  // plug-in lies its Japanese edition.
  ASSERT_TRUE(Kvpf::SetPrinterDataString(devobj_.hPrinter, u"", u"ResourseStringdll", u"LumenoQdvRes.dll"));
  // The languages are Windows language identifiers in decimal: 1041 is Japanese, 1033 US English
  // and 3076 Chinese as used in Hong Kong.
  struct Case {
    const char* language;
    const char16_t* loaded;
  } cases[] = {
      {"1041", u"LumenoQdvRes_1041.dll"},
      {"1033", u"LumenoQdvRes.dll"},
      {"3076", u"LumenoQdvRes.dll"},  // its "_1028" edition does not exist
  };
  // Uses of the library are counted: two loads need two frees, and one free too many changes
  // nothing. Each row must end with no use left, otherwise the next one would find the library of
  // the previous language still loaded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    sandbox_.Set("uilanguage", c.language);
    ASSERT_TRUE(QdvLoadResourceDll(&pdev_));
    ASSERT_TRUE(QdvLoadResourceDll(&pdev_)) << "a second use of the loaded library";
    HMODULE module = QdvGetResourceDll();
    ASSERT_NE(module, nullptr);
    WCHAR path[261] = {};
    ASSERT_GT(GetModuleFileNameW(module, path, 261), 0u);
    const std::u16string file = path;
    // Only the file name is compared, since the folder depends on where the tests run. The search
    // finds the last backslash and the name starts one character after it.
    EXPECT_EQ(file.substr(file.rfind(u'\\') + 1), c.loaded);
    DWORD index = 0;
    EXPECT_TRUE(QdvPdlKindIndex(&index));
    EXPECT_EQ(index, 1u);
    QdvFreeResourceDll();
    EXPECT_EQ(QdvGetResourceDll(), module) << "one use is left";
    QdvFreeResourceDll();
    EXPECT_EQ(QdvGetResourceDll(), nullptr);
    QdvFreeResourceDll();  // no use left: nothing happens
  }
  // The last row gave back its final use, so no library is loaded and the lookup has to report
  // failure. Only the return value is checked, not what becomes of the 7.
  DWORD index = 7;
  EXPECT_FALSE(QdvPdlKindIndex(&index));
}

TEST_F(SampleDataMapPdev, LanguageEditionsAreLookedForByTheirSuffix) {
  // Names are localized when the edition can be opened where the program
  // runs or beside the plug-in.
  ASSERT_TRUE(CreateDirectoryW(pal::ToWindowsPath(root() / "work").c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(pal::ToWindowsPath(root() / "work").c_str()));
  // Empty files are enough, because an edition only has to be openable. Str_1041.dll is created on
  // purpose: the edition exists, so when Str.dll stays unchanged below, the reason is the length
  // of the name and not a missing file.
  for (const char16_t* name : {u"Strings_1028.dll", u"Str_1041.dll"}) {
    HANDLE f = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
  }
  struct Case {
    const char* language;
    const char16_t* name;
    const char16_t* result;
  } cases[] = {
      {"3076", u"Strings.dll", u"Strings_1028.dll"},  // Hong Kong reads the Taiwanese edition
      {"5124", u"Strings.dll", u"Strings_1028.dll"},
      {"1041", u"Strings.dll", u"Strings.dll"},       // no Japanese edition
      {"1041", u"Str.dll", u"Str.dll"},               // 7 characters: never localized
      {"1033", u"Strings.dll", u"Strings.dll"},       // English has no suffix
      {"1041", u"LumenoQdvRes.dll", u"LumenoQdvRes_1041.dll"},  // beside the plug-in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name) + " " + c.language);
    sandbox_.Set("uilanguage", c.language);
    std::u16string name = c.name;
    // The name is changed in place, so each row works on its own copy and the table stays as it
    // is.
    QdvLocalizeDllName(name);
    EXPECT_EQ(name, c.result);
  }
}

TEST_F(SampleDataMapPdev, StringLibraryPathIsKeptInThePrintersData) {
  WCHAR path[260] = {};
  ASSERT_EQ(OemGetResourceStringDllPath(&pdev_, path), 1);
  EXPECT_EQ(std::u16string(path), u"Lumeno4200Res.dll") << "the description's string library";
  std::u16string kept;
  ASSERT_TRUE(Kvpf::GetPrinterDataString(devobj_.hPrinter, u"", u"ResourseStringdll", kept));
  EXPECT_EQ(kept, u"Lumeno4200Res.dll");
  // The first call stored the description's name in the printer's data. Replacing that entry shows
  // that a stored name takes precedence over the description from then on.
  ASSERT_TRUE(Kvpf::SetPrinterDataString(devobj_.hPrinter, u"", u"ResourseStringdll", u"Other.dll"));
  ASSERT_EQ(OemGetResourceStringDllPath(&pdev_, path), 1);
  EXPECT_EQ(std::u16string(path), u"Other.dll");
  EXPECT_EQ(OemGetResourceStringDllPath(nullptr, path), 0);
  EXPECT_EQ(OemGetResourceStringDllPath(&pdev_, nullptr), 0);
}

using engine_test::TableManager;
using engine_test::TablePdev;

TEST(EngineServices, SwitchKeywordsOfTheModel) {
  TablePdev t;
  t.manager->globals = {{"*CapSupport_JBA:", "True"},
                        {"*CapSupport_XJCL_BKTP:", "true"},
                        {"*CapSupport_PCL_NEWSECTION_COMMAND:", "True"},
                        {"*CapSupport_RYOBI_FONT:", "False"},
                        {"*CapSupport_HEISEI_FONT:", std::string(40, 'T')}};
  struct Case {
    DWORD capability;
    bool supported;
  } cases[] = {
      {0x2000000, true},    {0x4000000, false},  // the value must be "True" exactly
      {0xFFFF003C, true},   {0x800, false},      {0x1000, false},  // too long for the engine's buffer
      {0x400, false},       // keyword absent
      {0x10000, true},      {0x20000, true},     {0x40000, true},  // always
      {0x2000, false},      {0x12345, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability);
    EXPECT_EQ(QdvCapSupport(&t.context, c.capability), c.supported);
  }
  // Without a context there are no keywords to ask, so a capability that depends on one is
  // refused, while one that is always present is still granted.
  EXPECT_FALSE(QdvCapSupport(nullptr, 0x2000000));
  EXPECT_TRUE(QdvCapSupport(nullptr, 0x10000));
}

TEST(EngineServices, VersionCheckComparesMajorThenMinor) {
  // The boundary is 5.1. The row 4.90 catches a comparison that looks at the minor number alone,
  // since 90 is above 1, and the rows 6.0 and 10.0 catch one that demands a minor number of at
  // least 1 whatever the major is.
  struct Case {
    DWORD major, minor;
    bool later;
  } cases[] = {{5, 0, false}, {4, 90, false}, {5, 1, true}, {5, 2, true}, {6, 0, true}, {10, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(QdvIsVersionXpOrLater(c.major, c.minor), c.later) << c.major << "." << c.minor;
  EXPECT_TRUE(QdvIsXpOrLater());  // the layer's system is 10.0
}

TEST(EngineServices, AnsiConversionsCountConvertAndRefuse) {
  EXPECT_EQ(QdvValidCodePage(932), 932u);
  EXPECT_EQ(QdvValidCodePage(0), GetACP());
  EXPECT_EQ(QdvValidCodePage(12345), GetACP());
  // A null buffer of size 0 asks for the space needed, terminator included, so even an empty text
  // needs 1.
  EXPECT_EQ(QdvWideToAnsi(0, u"", nullptr, 0), 1);
  // A character of two bytes in the double-byte code page counts two.
  const WCHAR* text = u"A\u65E5";
  // One byte for the A, two for the Japanese character and one for the terminator make 4.
  ASSERT_EQ(QdvWideToAnsi(932, text, nullptr, 0), 4);
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The conversion itself returns 3, the bytes without the terminator, whereas the counting call
  // above returned 4 with it. Code that sizes a buffer must use the counting result.
  EXPECT_EQ(QdvWideToAnsi(932, text, buffer, 4), 3);
  // Both strings are built with an explicit length of 4 so that the terminator is compared as
  // well. Without the length the literal would end at its zero byte and a missing terminator would
  // go unnoticed.
  EXPECT_EQ(std::string(buffer, 4), std::string("A\x93\xFA\0", 4));
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(QdvWideToAnsi(932, text, buffer, 3), 0) << "a buffer short of the count is refused";
  // The fill byte is still there, so a refused conversion has not begun to write.
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(QdvWideToAnsi(932, text, buffer, -1), 0);
  EXPECT_EQ(QdvWideToAnsi(932, text, nullptr, 4), 0);
  char* ansi = QdvDupAnsi(u"\u00E9t\u00E9");
  ASSERT_NE(ansi, nullptr);
  EXPECT_STREQ(ansi, "\xE9t\xE9");
  DWORD length = 0;
  WCHAR* wide = QdvDupWide(ansi, &length);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
  EXPECT_EQ(length, 3u);
  // Both duplicates belong to the caller and are freed with GlobalFree, not with delete or free.
  GlobalFree(ansi);
  GlobalFree(wide);
  EXPECT_EQ(QdvDupAnsi(nullptr), nullptr);
}

TEST(EngineServices, FeatureRangeAndPjlLengths) {
  TablePdev t;
  // The keys join feature, option and keyword with bars. The middle part is empty for an attribute
  // of the feature itself, as with the margin's limits, and filled for an attribute of one option,
  // as with JOAU.
  t.manager->attributes = {{"BindingMargin||*MinValue:", {"-5"}},
                           {"BindingMargin||*MaxValue:", {"30"}},
                           {"Copies||*MinValue:", {"1"}},
                           {"PJLInfo|JOAU|*MaxLength:", {"32"}},
                           {"PJLInfo|ACNA|*MaxLength:", {"long"}}};
  LONG low = 0, high = 0;
  ASSERT_TRUE(QdvGetFeatureRange(&t.pdev, "BindingMargin", &low, &high));
  EXPECT_EQ(low, -5);
  EXPECT_EQ(high, 30);
  EXPECT_FALSE(QdvGetFeatureRange(&t.pdev, "Copies", &low, &high)) << "no maximum";
  EXPECT_FALSE(QdvGetFeatureRange(&t.pdev, "BindingMargin", nullptr, &high));
  INT length = 0;
  EXPECT_EQ(OemGetPjlInfoMaxLength(&t.pdev, "JOAU", &length), 1);
  EXPECT_EQ(length, 32);
  // A value that is not a number is refused just like an option without the attribute, which the
  // next line checks with DAID.
  EXPECT_EQ(OemGetPjlInfoMaxLength(&t.pdev, "ACNA", &length), 0);
  EXPECT_EQ(OemGetPjlInfoMaxLength(&t.pdev, "DAID", &length), 0);
  EXPECT_EQ(OemGetPjlInfoMaxLength(nullptr, "JOAU", &length), 0);
}

TEST(EngineBridge, PasswordsAreEncodedIntoSeventeenBytes) {
  struct Case {
    const char* password;
  } cases[] = {{"1234"}, {"abcdefghij"}, {"abcdefghijklmnopqrstuvwxyz"}, {""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    char buffer[17];
    std::memset(buffer, 'x', sizeof buffer);
    OemEncodePassword(c.password, buffer);
    const std::string encoded = Kvpf::EncodeProtectedString(c.password);
    // Reading the buffer as a C string also proves that it is terminated: the fill bytes would
    // show up otherwise. An encoded form of up to 16 characters fits with its terminator into the
    // 17 bytes, and a longer one leaves an empty string.
    EXPECT_EQ(std::string(buffer), encoded.size() <= 16 ? encoded : std::string()) << "a longer form is not cut";
  }
}

TEST(EngineBridge, UserPaperFontNamesInEitherEncoding) {
  // A name is looked up in the third column, and the entry found supplies the face in the first,
  // so the two can differ: the bytes for Mincho lead to the entry with the face Gothic. The row
  // with empty strings ends the table.
  const QdvFontNameEntry table[] = {
      {u"Arial", u"Swiss", u"Arial"},
      {u"Gothic", u"Modern", u"\u660e\u671d"},  // Mincho
      {u"Gothic B", u"Modern", u"\uff7a\uff9e\uff7c\uff6f\uff78"},  // half-width Gothic
      {u"", u"", u""},
      {u"Hidden", u"", u"Hidden"},  // past the end of the table
  };
  struct Case {
    const char* name;
    const char16_t* face;  // null: none
  } cases[] = {
      {"Arial", u"Arial"},
      {"\x96\xbe\x92\xa9", u"Gothic"},                 // Mincho in code page 932
      {"\xba\xde\xbc\xaf\xb8", u"Gothic B"},           // half-width katakana in 932
      {"\xe6\x98\x8e\xe6\x9c\x9d", nullptr},           // UTF-8 bytes read as 932 first
      {"\xff\xfe", nullptr},                           // neither encoding: an empty name
      {"Hidden", nullptr},
      {"arial", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QdvFontNameEntry* entry = OemFindUserPaper(table, c.name);
    // A null face stands for a name that must not be found. The name that cannot be decoded is
    // empty and still must not match the empty end row, and the lower-case arial shows that case
    // counts.
    if (!c.face) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::u16string(entry->face), c.face);
  }
  EXPECT_EQ(OemFindUserPaper(nullptr, "Arial"), nullptr);
}

TEST(PdevSplwow64, PageContentMakesPagesSpoolAsMetafiles) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> values;
    std::vector<std::string> written;
  } cases[] = {
      {"watermark", {{"wmName", "Draft"}}, {"MetafileSpool=True"}},
      {"date in the footer", {{"HFDateToPrint", "On"}}, {"MetafileSpool=True"}},
      {"nothing added", {{"wmName", ""}, {"HFDateToPrint", "Off"}}, {}},
      {"stamping without the tool", {{"PDLKind", "QDV"}, {"Sealwise", "On"}}, {"Sealwise=Off"}},
      {"stamping on another language", {{"PDLKind", "PCL"}, {"Sealwise", "On"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh device, so the list of written settings starts empty.
    TablePdev t;
    t.manager->values = c.values;
    Kvpf::AdjustForSplwow64(&t.pdev);
    // The complete list is compared, so an unexpected additional write fails the row as well as a
    // missing one.
    EXPECT_EQ(t.manager->written, c.written);
  }
}

class Splwow64Printer : public pal::test::SandboxTest {
 protected:
  void SetRawOnly(HANDLE printer, bool raw_only) {
    DWORD needed = 0;
    // This call is expected to fail: with no buffer it only reports the size needed, so its result
    // is not checked.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
    // The strings of the record are pointers into the same buffer, so info has to live until
    // SetPrinterW has read them. Only the one attribute bit changes, and everything else is
    // written back as it was read.
    auto* record = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    record->Attributes = raw_only ? record->Attributes | PRINTER_ATTRIBUTE_RAW_ONLY
                                  : record->Attributes & ~PRINTER_ATTRIBUTE_RAW_ONLY;
    ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  }
};

TEST_F(Splwow64Printer, RawOnlyPrinterKeepsItsSpooling) {
  engine_test::SampleEngine sample;
  for (bool raw_only : {true, false}) {
    SCOPED_TRACE(raw_only);
    SetRawOnly(sample.printer(), raw_only);
    TablePdev t;
    DEVOBJ devobj{};
    devobj.hPrinter = sample.printer();
    // With no core helper, SUCCEEDED is the right test here, since a bind that returns S_FALSE has
    // still connected the printer handle, and its attributes are all this test needs.
    ASSERT_TRUE(SUCCEEDED(t.pdev.Bind(&devobj, nullptr)));
    t.manager->values = {{"wmName", "Draft"}};
    // Anything recorded before this point is dropped, so that the list holds only what the
    // adjustment writes.
    t.manager->written.clear();
    Kvpf::AdjustForSplwow64(&t.pdev);
    EXPECT_EQ(t.manager->written, raw_only ? std::vector<std::string>{} : std::vector<std::string>{"MetafileSpool=True"});
  }
}

class JobClientId : public pal::test::SandboxTest {};

TEST_F(JobClientId, OnlyForAJobMonitorThatKnowsItAndNotWhenSwitchedOff) {
  std::u16string reference;
  // Whether an identifier can be made at all depends on the machine running the test. Where it
  // cannot, the rows below expect 0 throughout instead of failing.
  const bool machine_has_one = Kvpf::BuildJcid(&reference, nullptr) == Kvpf::kJcidOk;
  // The limit is 256, and the version may be written in decimal or hexadecimal: 255 and 0xFF are
  // the same refused number, 256 and 0x100 the same accepted one.
  struct Case {
    const char* version;  // null: the model has no job monitor
    bool given;
  } cases[] = {{nullptr, false}, {"255", false}, {"0xFF", false}, {"256", true}, {"0x100", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "none");
    TablePdev t;
    t.manager->globals["*RegSubKey:"] = "Orbel\\Test";
    if (c.version) t.manager->values["JobMon_IF_Version"] = c.version;
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    const bool expected = c.given && machine_has_one;
    ASSERT_EQ(OemGetJobClientId(nullptr, &t.pdev, buffer), expected ? 1 : 0);
    if (expected) {
      const std::string id = buffer;
      EXPECT_EQ(id.size(), reference.size());
      EXPECT_EQ(id.substr(0, 14), pal::ToUtf8(reference.substr(0, 14))) << "the same computer, a new job part";
    }
  }
  // Switched off for every user of the machine.
  HKEY key = nullptr;
  // The model's subkey Orbel\Test appears here in the middle of the path. The value stays in the
  // sandbox for the rest of the test, so the rows that expect an identifier have to run before it
  // is set.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Orbel\\Test\\JCID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"Disabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
            ERROR_SUCCESS);
  RegCloseKey(key);
  TablePdev t;
  t.manager->globals["*RegSubKey:"] = "Orbel\\Test";
  t.manager->values["JobMon_IF_Version"] = "256";
  char buffer[64] = {};
  EXPECT_EQ(OemGetJobClientId(nullptr, &t.pdev, buffer), 0);
  // A model without a subkey of its own is switched off under the
  // undefined one, where the user-interface side looks as well.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Undefined\\Print Driver Data\\JCID", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Disabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // This device has no subkey keyword, so the switch set for Orbel\Test does not apply to it, and
  // only the one under the undefined key can turn it off.
  TablePdev bare;
  bare.manager->values["JobMon_IF_Version"] = "256";
  EXPECT_EQ(OemGetJobClientId(nullptr, &bare.pdev, buffer), 0);
}

class Sealwise : public pal::test::SandboxTest {};

TEST_F(Sealwise, InteractionNeedsTheModelTheToolAndTheRegisteredPrinter) {
  engine_test::SampleEngine sample;
  TableManager manager;
  // The model allows the interaction from the start, so the first refusal can only come from the
  // missing tool. The checks that follow likewise change one condition at a time.
  manager.globals["*CapSupport_ENABLE_SWB_INTERACTION:"] = "True";
  EXPECT_FALSE(Kvpf::SealwiseInteractionEnabled(sample.printer(), &manager)) << "the tool is not installed";

  const std::u16string module = pal::ToWindowsPath(root() / "swbif.dll");
  HANDLE f = CreateFileW(module.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  HKEY tool = nullptr, printers = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kestrin Valmor\\Sealwise Basic", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &tool, nullptr),
            ERROR_SUCCESS);
  // The size is given in bytes and includes the terminator: for Lumeno that is 7 characters of 2
  // bytes, 14 in all. An ASSERT inside the lambda leaves only the lambda, so the test itself goes
  // on after a failed write.
  auto put = [](HKEY key, const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
  };
  put(tool, u"DRVIFInstallPath", module);
  ASSERT_EQ(RegCreateKeyExW(tool, u"PRINTERS", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &printers, nullptr),
            ERROR_SUCCESS);
  // Two near misses come first: a TYPE value naming a different printer, and the right name under
  // a NAME value. Neither counts as registered, and only the matching TYPE_2 below turns the
  // interaction on.
  put(printers, u"TYPE_1", u"Another Printer");
  put(printers, u"NAME_2", u"Lumeno");
  EXPECT_FALSE(Kvpf::SealwiseInteractionEnabled(sample.printer(), &manager)) << "not registered";
  put(printers, u"TYPE_2", u"Lumeno");
  EXPECT_TRUE(Kvpf::SealwiseInteractionEnabled(sample.printer(), &manager));
  // The tool and the registration stay in place, so this last refusal comes from the model's
  // keyword alone.
  manager.globals["*CapSupport_ENABLE_SWB_INTERACTION:"] = "False";
  EXPECT_FALSE(Kvpf::SealwiseInteractionEnabled(sample.printer(), &manager)) << "the model does not allow it";
  RegCloseKey(printers);
  RegCloseKey(tool);
}

}  // namespace
