// The settings stores: features chosen by group from the description, the
// layout of the data block and its cache in printer data, lazy loads per
// source, saves, and values that survive a fresh start of the process.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "pal/profile.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "settings/PrinterUserKey.h"
#include "settings/PrivateDevmode.h"
#include "settings/PreservationStores.h"
#include "settings_printer_fixture.h"
#include "support/DescriptionText.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;

// Each feature has a default that no test stores in a medium, so a default read back can't be
// mistaken for a loaded value. The three OEMDM_MUST features differ in order text and size on
// purpose. DmC has no *DMOrder, DmA has 10 and DmB has 9, so sorting as text and sorting as
// numbers give different layouts. Changing a default, an order or a size here breaks the offsets
// and texts spelled out in the tests.
constexpr const char* kDescription = R"(*Feature: DmA
{
    *OEMDataType: OEMDM_MUST
    *DMOrder: 10
    *DefaultOption: 3
}
*Feature: DmB
{
    *OEMDataType: OEMDM_MUST
    *DataType: SHORT
    *DMOrder: 9
    *DefaultOption: -1
}
*Feature: DmC
{
    *OEMDataType: OEMDM_MUST
    *DataType: STR(4)
    *DefaultOption: abc
}
*Feature: Staple
{
    *OEMDataType: OEMDM
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: Comment
{
    *OEMDataType: OEMDM
    *DataType: STR(16)
    *DefaultOption: none
}
*Feature: Passcode
{
    *OEMDataType: OEMDM
    *DataType: STR(16)
    *Security: Encrypt
    *DefaultOption: 0000
}
*Feature: SpecialPagesSummary
{
    *OEMDataType: OEMDM
    *DataType: BYTE(4)
    *DefaultOption: 00000000
}
*Feature: Mirror
{
    *OEMDataType: OEMDM
    *GPDKeywordMap: Mirror
    *DefaultOption: 0
}
*Feature: Owner
{
    *OEMDataType: EXTERNAL
    *DataType: STR(16)
    *DefaultOption: nobody
}
*Feature: Tray
{
    *OEMDataType: EXTERNAL
    *Featuretype: POPUP
    *DefaultOption: 2
}
*Feature: TempMirror
{
    *OEMDataType: TEMPORARY
    *GPDKeywordMap: TempMirror
    *DefaultOption: 5
}
)";

// Holds what a store borrows for its lifetime: the printer handle, the description and the data
// blocks. Stores are locals of the test bodies, so they are destroyed before these members.
class StoresTest : public settings_test::PrinterTest {
 protected:
  // The base set-up comes first because the printer is added to the environment it prepares, and
  // Open needs the printer to be there already.
  void SetUp() override {
    PrinterTest::SetUp();
    AddPrinter(u"Office");
    printer_ = Open(u"Office");
    description_ = Describe(kDescription, 0x1234);
  }

  // Runs the real path from text to description: the source is parsed into a tree, the tree is
  // built into the binary form, and the description takes ownership of that form. The tree is a
  // local that ends with this call. The stamp is set by hand so that a test can store a matching
  // cache ID.
  static std::unique_ptr<CDeviceDescription_PlugIn_bin> Describe(const char* text, DWORD stamp) {
    CDxdTree tree(core_test::PutSource(u"stores.dxd", text));
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    auto d = std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(compiled));
    d->SetStamp(stamp);
    return d;
  }

  // Writes the ID as four raw bytes straight into printer data, past the stores. The ASSERT leaves
  // this helper only; the calling test goes on after a failure.
  void SetCacheId(DWORD id) {
    ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData", u"FeatureDataCache_ID", REG_BINARY,
                                reinterpret_cast<LPBYTE>(&id), 4),
              ERROR_SUCCESS);
  }

  // A store of `T` over a zeroed block of its size.
  template <typename T>
  std::unique_ptr<T> Make(const char* group, const char* type = nullptr, const char* property = nullptr) {
    // Initialize has to come first, since it fixes the data size that the block is made with and
    // that AttachData checks.
    auto store = std::make_unique<T>();
    EXPECT_TRUE(store->Initialize(description_.get(), printer_, group, type, property, true));
    // The extra byte keeps the vector non-empty, so data() is a real address even for a store
    // without features. The store gets the inner buffer's address, which stays valid when blocks_
    // grows, because growing moves the inner vectors and leaves their buffers where they are.
    blocks_.emplace_back(store->GetDataSize() + 1, 0);
    EXPECT_TRUE(store->AttachData(blocks_.back().data(), store->GetDataSize()));
    return store;
  }

  // EXPECT is used because ASSERT can't be used in a function that returns a value. The keyword is
  // printed on failure, as the line reported is the same for all callers. Reading is not passive:
  // the first Get after a Load is what fetches the value.
  std::string Get(CPreservation& store, const char* keyword) {
    std::string value;
    EXPECT_EQ(store.GetFeatureValue(DataBlock(), keyword, value), S_OK) << keyword;
    return value;
  }

  // The empty key name reaches the same place as "PrinterDriverData" in the direct registry calls
  // of this fixture. The result of the read is not checked, so callers compare the size or the
  // bytes.
  std::vector<BYTE> CacheValue(const char16_t* name) {
    std::vector<BYTE> bytes;
    GetPrinterDataBinary(printer_, u"", name, bytes);
    return bytes;
  }

  HANDLE printer_ = nullptr;
  std::unique_ptr<CDeviceDescription_PlugIn_bin> description_;
  // Owns the memory behind each store built by Make. Removing an entry while its store is in use
  // would leave the store with a dangling pointer.
  std::vector<std::vector<BYTE>> blocks_;
};

// Offsets follow from the sorted order and the sizes: DmC takes bytes 0 to 7, DmA 8 to 11 and DmB
// 12 to 13, so the block is 14 bytes long. A numeric sort would put DmB before DmA and move both.
TEST_F(StoresTest, DevmodeLayoutFollowsTheOrderTextsByteByByte) {
  auto store = Make<CPreservation_Devmode>("OEMDM_MUST");
  // DmC has no order text and comes first; "10" sorts before "9".
  EXPECT_EQ(store->GetDataSize(), 8u + 4u + 2u);
  struct Case {
    const char* keyword;
    WORD offset;
  } cases[] = {{"DmC", 0}, {"DmA", 8}, {"DmB", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    // Stops the test before the next line dereferences a null feature.
    ASSERT_NE(store->FindFeature(c.keyword), nullptr);
    EXPECT_EQ(store->FindFeature(c.keyword)->GetOffset(), c.offset);
  }
  std::vector<BYTE> cache = CacheValue(u"FeatureDataCache_Devmode");
  // The cached layout is a header of 8 bytes followed by one node of 12 bytes per feature, here 8
  // + 36 = 44.
  ASSERT_EQ(cache.size(), 8u + 3 * 12);
  // Bytes 6 and 7 hold the header's own size, 8, low byte first.
  const BYTE header[8] = {0, 0, 0, 0, 1, 0, 8, 0};
  EXPECT_EQ(std::memcmp(cache.data(), header, 8), 0);
  const BYTE offsets[3][2] = {{0, 0}, {8, 0}, {12, 0}};
  // A node keeps its feature's offset in bytes 6 and 7. For DmB, the third node, that is 8 + 2 *
  // 12 + 6 = 38, where the bytes 12, 0 stand for offset 12.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(cache.data() + 8 + i * 12 + 6, offsets[i], 2), 0) << i;
}

// A feature is picked by its group and, for EXTERNAL, by the type as well. Owner has no
// *Featuretype and is found under DOC_PROPERTY, while Tray is found only under POPUP. Mirror
// carries a *GPDKeywordMap and is left out of OEMDM on the Unidrv core but present on PScript5.
// TempMirror has such a map too, yet the TEMPORARY group takes it on Unidrv.
TEST_F(StoresTest, GroupsSelectTheirFeatures) {
  struct Case {
    const char* group;
    const char* type;
    DWORD core;
    std::vector<const char*> present, absent;
  } cases[] = {
      {"OEMDM", nullptr, kCoreUnidrv, {"Staple", "Comment", "Passcode"}, {"Mirror", "DmA", "Owner"}},
      {"OEMDM", nullptr, kCorePScript5, {"Mirror"}, {}},
      {"EXTERNAL", "DOC_PROPERTY", kCoreUnidrv, {"Owner"}, {"Tray"}},
      {"EXTERNAL", "POPUP", kCoreUnidrv, {"Tray"}, {"Owner"}},
      {"TEMPORARY", nullptr, kCoreUnidrv, {"TempMirror"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + (c.type ? c.type : "") + std::to_string(c.core));
    // The core kind is set outside the store and is in force when Initialize picks the features,
    // so it must be set first. The line after the loop puts Unidrv back for the rest of the test.
    SetHostCoreKind(c.core);
    CPreservation store;
    ASSERT_TRUE(store.Initialize(description_.get(), printer_, c.group, c.type, nullptr, false));
    for (const char* k : c.present) EXPECT_NE(store.FindFeature(k), nullptr) << k;
    for (const char* k : c.absent) EXPECT_EQ(store.FindFeature(k), nullptr) << k;
  }
  SetHostCoreKind(kCoreUnidrv);
  // A group that matches no feature is not an error: Initialize succeeds, the block is empty, and
  // the cache is written as a bare header without nodes.
  CPreservation empty;
  ASSERT_TRUE(empty.Initialize(description_.get(), printer_, "PRINTERDATA", nullptr, nullptr, true));
  EXPECT_EQ(empty.GetDataSize(), 0u);
  EXPECT_EQ(CacheValue(u"FeatureDataCache_PrinterData_Ex"), (std::vector<BYTE>{0, 0, 0, 0, 1, 0, 8, 0}));
}

TEST_F(StoresTest, CachedLayoutIsUsedOnlyWhenTheDescriptionWouldBuildIt) {
  // The ID equals the description's stamp, so a difference between the two can't be the reason why
  // a cached layout is turned down below.
  SetCacheId(0x1234);
  // The store is dropped at once; the call is made for the cache that Initialize leaves in printer
  // data.
  Make<CPreservation_Devmode>("OEMDM_MUST");
  std::vector<BYTE> good = CacheValue(u"FeatureDataCache_Devmode");
  ASSERT_EQ(good.size(), 44u);

  auto swapped = good;  // DmA's place given to DmB: values would cross over
  // Exchanges the first four bytes of the second and third nodes, bytes 20 to 23 with 32 to 35.
  // The offsets further on in the nodes stay, so each node is still well-formed and in range, and
  // just the pairing of feature and place is wrong.
  std::swap_ranges(swapped.begin() + 8 + 12, swapped.begin() + 8 + 12 + 4, swapped.begin() + 8 + 24);
  auto beyond = good;
  // Turns the last node's offset into 0xFFFF, far outside the block of 14 bytes.
  beyond[8 + 24 + 6] = 0xFF;
  beyond[8 + 24 + 7] = 0xFF;
  // Leaves 39 bytes: the header, two whole nodes and 7 of the 12 bytes of the third.
  auto truncated = std::vector<BYTE>(good.begin(), good.end() - 5);
  auto bad_header = good;
  // Claims a header of 200 bytes in a value of 44, so a reader that trusted it would look for the
  // nodes past the end.
  bad_header[6] = 200;
  Make<CPreservation_NonDev>("OEMDM");  // well-formed records, of another store's features
  const std::vector<BYTE> other_store = CacheValue(u"FeatureDataCache_NonDev");
  // Makes sure the foreign cache has nodes, so that it differs from a bare header.
  ASSERT_GT(other_store.size(), 8u);
  struct Case {
    const char* name;
    std::vector<BYTE> cache;
  } cases[] = {{"nodes swapped", swapped},
               {"offset beyond", beyond},
               {"truncated", truncated},
               {"header size beyond the value", bad_header},
               {"another store's layout", other_store}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData", u"FeatureDataCache_Devmode", REG_BINARY,
                                const_cast<BYTE*>(c.cache.data()), static_cast<DWORD>(c.cache.size())),
              ERROR_SUCCESS);
    // No block is attached, because offsets and sizes are known after Initialize alone.
    CPreservation_Devmode store;
    ASSERT_TRUE(store.Initialize(description_.get(), printer_, "OEMDM_MUST", nullptr, nullptr, true));
    EXPECT_EQ(store.GetDataSize(), 14u);
    EXPECT_EQ(store.FindFeature("DmA")->GetOffset(), 8);
    EXPECT_EQ(store.FindFeature("DmB")->GetOffset(), 12);
    // The comparison covers all 44 bytes, so a bad cache has to be replaced as a whole and not
    // just ignored in memory.
    EXPECT_EQ(CacheValue(u"FeatureDataCache_Devmode"), good) << "rebuilt and rewritten";
  }
}

// Each medium holds a different text for the same feature, so the text that comes back names the
// place it was read from.
TEST_F(StoresTest, NonDevLoadsLazilyFromItsSource) {
  auto store = Make<CPreservation_NonDev>("OEMDM");
  ASSERT_TRUE(SetPrinterDataString(printer_, u"NonDev", u"Comment", u"from printer"));
  ASSERT_TRUE(WritePrinterUserString(printer_, u"NonDev", u"Comment", u"from user"));
  ASSERT_TRUE(WritePrinterUserString(printer_, MakeFavoriteSubKey(u"Draft"), u"Comment", u"from favorite"));
  std::u16string file = u"C:\\docs\\job.dpf";
  // In the document file both the key and the value are hex text, four digits for each UTF-16
  // unit, so the "C" of Comment is written 0043. The section name stays plain.
  settings_test::WriteWindowsFile(file, "[NonDev]\r\n" + WideToUtf8(WideToHexString(u"Comment")) + "=" +
                                            WideToUtf8(WideToHexString(u"from file")) + "\r\n");

  // The user source needs the preference "True"; with "False" it reads printer data. A pipe name
  // is not opened as a file, and with the preference set the value comes from the user key. A
  // favorite that lacks the value goes straight to the default "none", although printer data and
  // the user key both have one.
  struct Case {
    const char* name;
    DWORD source;
    std::u16string preference, setting, doc_file;
    const char* expected;
    // 1 where a medium supplied the value and 0 where the default stood in. The feature's state
    // and the store's load status are both held against it.
    DWORD status;
  } cases[] = {
      {"printer data", kSourcePrinterData, u"", u"", u"", "from printer", 1},
      {"user without preference", kSourceUser, u"False", u"", u"", "from printer", 1},
      {"user with preference", kSourceUser, u"True", u"", u"", "from user", 1},
      {"favorite", kSourceFavorite, u"", u"Draft", u"", "from favorite", 1},
      {"favorite without the value", kSourceFavorite, u"", u"Other", u"", "none", 0},
      {"document file", kSourceDocPropFile, u"", u"", file, "from file", 1},
      {"pipe name", kSourceDocPropFile, u"True", u"", u"\\\\.\\pipe\\job", "from user", 1},
      {"defaults", kSourceDefaults, u"", u"", u"", "none", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and a new block for each case keep a value read in one case from answering for
    // the next.
    CPreservation_NonDev fresh;
    ASSERT_TRUE(fresh.Initialize(description_.get(), printer_, "OEMDM", nullptr, nullptr, true));
    std::vector<BYTE> block(fresh.GetDataSize(), 0);
    ASSERT_TRUE(fresh.AttachData(block.data(), static_cast<DWORD>(block.size())));
    fresh.SetParameter(u"PrinterPreference", c.preference);
    fresh.SetParameter(u"SettingName", c.setting);
    fresh.SetParameter(u"DocPropFileName", c.doc_file);
    fresh.Load(printer_, c.source, 0);
    // This check must stay ahead of Get, since Get makes the store read its source and changes the
    // state.
    EXPECT_EQ(fresh.GetFeatureState("Comment"), static_cast<DWORD>(kStateNoValue)) << "a load reads nothing";
    EXPECT_EQ(Get(fresh, "Comment"), c.expected);
    EXPECT_EQ(fresh.GetFeatureState("Comment"), c.status);
    EXPECT_EQ(fresh.GetLoadStatus(), c.status);
  }
}

// The values cover the different ways of storing: an option name, text outside ASCII, an encrypted
// text and a byte array given as hex digits.
TEST_F(StoresTest, ValuesSurviveASaveAndAFreshStart) {
  {
    auto store = Make<CPreservation_NonDev>("OEMDM");
    store->Load(printer_, kSourcePrinterData, 0);
    ASSERT_EQ(store->SetFeatureValue(DataBlock(), "Staple", "On"), S_OK);
    ASSERT_EQ(store->SetFeatureValue(DataBlock(), "Comment", "Hello \xc3\xa9"), S_OK);
    ASSERT_EQ(store->SetFeatureValue(DataBlock(), "Passcode", "1234"), S_OK);
    // BYTE(4) is set and read as eight hex digits, two for each byte: "0a0b0c0d" becomes 0x0a,
    // 0x0b, 0x0c, 0x0d.
    ASSERT_EQ(store->SetFeatureValue(DataBlock(), "SpecialPagesSummary", "0a0b0c0d"), S_OK);
    EXPECT_EQ(store->GetFeatureState("Staple"), static_cast<DWORD>(kStateSet));
    store->Save(printer_, kSourcePrinterData);
  }
  // Secrets never rest in the clear on a medium; the summary is binary.
  std::u16string stored;
  ASSERT_TRUE(GetPrinterDataString(printer_, u"NonDev", u"Passcode", stored));
  EXPECT_NE(stored, u"1234");
  // Decoding must give back the original digits, which a check for "not plain" alone would not
  // show.
  EXPECT_EQ(DecodeProtectedString(WideToUtf8(stored)), "1234");
  std::vector<BYTE> summary;
  ASSERT_TRUE(GetPrinterDataBinary(printer_, u"NonDev", u"SpecialPagesSummary_Ex", summary));
  EXPECT_EQ(summary, (std::vector<BYTE>{0x0a, 0x0b, 0x0c, 0x0d}));
  // A byte array goes under the keyword with "_Ex" added; no text value may appear under the plain
  // keyword.
  EXPECT_FALSE(GetPrinterDataString(printer_, u"NonDev", u"SpecialPagesSummary", stored));

  // Drops the state held in the process, so what is read afterwards has to come from what was
  // stored. The printer is opened again for a handle that belongs to the new start.
  pal::ResetRoot();
  printer_ = Open(u"Office");
  auto store = Make<CPreservation_NonDev>("OEMDM");
  store->Load(printer_, kSourcePrinterData, 0);
  struct Case {
    const char* keyword;
    const char* value;
  } cases[] = {{"Staple", "On"}, {"Comment", "Hello \xc3\xa9"}, {"Passcode", "1234"}, {"SpecialPagesSummary", "0a0b0c0d"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(Get(*store, c.keyword), c.value);
    // The state tells the two origins apart: kStateSet after SetFeatureValue, kStateLoaded after a
    // read from a source.
    EXPECT_EQ(store->GetFeatureState(c.keyword), static_cast<DWORD>(kStateLoaded));
  }
}

// An application's sheet makes the document-property file empty and then
// saves into it; a file that is not there takes nothing.
TEST_F(StoresTest, NonDevSavesIntoTheEmptyDocumentFileItWasGiven) {
  struct Case {
    const char* name;
    bool made;
    // "none" is the default of Comment. If Save created a missing file, the second case would read
    // "Hello" instead.
    const char* expected;
  } cases[] = {{"a new empty file", true, "Hello"}, {"no file", false, "none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string file = c.made ? u"C:\\docs\\new.tmp" : u"C:\\docs\\gone.tmp";
    if (c.made) settings_test::WriteWindowsFile(file, "");
    {
      // The inner scope ends the saving store, so the second store has to find the value through
      // the file.
      auto store = Make<CPreservation_NonDev>("OEMDM");
      store->SetParameter(u"DocPropFileName", file);
      store->Load(printer_, kSourceDocPropFile, 0);
      ASSERT_EQ(store->SetFeatureValue(DataBlock(), "Comment", "Hello"), S_OK);
      store->Save(printer_, kSourceDocPropFile);
    }
    auto store = Make<CPreservation_NonDev>("OEMDM");
    store->SetParameter(u"DocPropFileName", file);
    store->Load(printer_, kSourceDocPropFile, 0);
    EXPECT_EQ(Get(*store, "Comment"), c.expected);
  }
}

// Passcode is marked for encryption, yet the default in the description is plain text. Running it
// through the decoder used for stored values would spoil it.
TEST_F(StoresTest, EncryptedDefaultIsTakenAsPlainText) {
  auto store = Make<CPreservation_NonDev>("OEMDM");
  store->Load(printer_, kSourceDefaults, 0);
  EXPECT_EQ(Get(*store, "Passcode"), "0000");
}

TEST_F(StoresTest, FavoritesOfTheDevmodeStore) {
  auto store = Make<CPreservation_Devmode>("OEMDM_MUST");
  ASSERT_EQ(store->SetFeatureValue(DataBlock(), "DmA", "42"), S_OK);
  // Without a SettingName there is no favorite to write to, and Save then leaves the favorites
  // alone.
  store->Save(printer_, kSourceFavorite);
  std::u16string text;
  EXPECT_FALSE(ReadPrinterUserString(printer_, MakeFavoriteSubKey(u"Fine"), u"DmA", text))
      << "no SettingName, nothing written";
  store->SetParameter(u"SettingName", u"Fine");
  store->Save(printer_, kSourceFavorite);
  ASSERT_TRUE(ReadPrinterUserString(printer_, MakeFavoriteSubKey(u"Fine"), u"DmA", text));
  EXPECT_EQ(text, u"42");
  // The delete has to succeed, which shows that Save wrote DmB as well, although just DmA had been
  // set.
  ASSERT_TRUE(DeletePrinterUserValue(printer_, MakeFavoriteSubKey(u"Fine"), u"DmB"));

  auto other = Make<CPreservation_Devmode>("OEMDM_MUST");
  other->SetParameter(u"SettingName", u"Fine");
  other->Load(printer_, kSourceFavorite, 5);
  EXPECT_EQ(Get(*other, "DmA"), "42");
  EXPECT_EQ(Get(*other, "DmB"), "-1") << "the favorite lacks it: the default";
}

// Values stay in the store until something makes it read again. A new source does, and so does a
// Load of kind 8 with the same source; kSourceKeep and a repeated source don't.
TEST_F(StoresTest, SourcesDecideWhenValuesAreReadAgain) {
  auto store = Make<CPreservation_UserInfo_DocProp>("EXTERNAL", "DOC_PROPERTY");
  ASSERT_TRUE(SetPrinterDataString(printer_, u"UserInfo", u"Owner", u"alice"));
  store->Load(printer_, kSourcePrinterData, 0);
  EXPECT_EQ(Get(*store, "Owner"), "alice");
  // Changes the medium behind the store's back, so "alice" further on can come only from the store
  // and "bob" only from a new read.
  ASSERT_TRUE(SetPrinterDataString(printer_, u"UserInfo", u"Owner", u"bob"));
  store->SetSource(kSourceKeep);
  EXPECT_EQ(Get(*store, "Owner"), "alice") << "9 keeps what was loaded";
  store->SetSource(kSourcePrinterData);
  EXPECT_EQ(Get(*store, "Owner"), "alice") << "the same source keeps it too";
  store->Load(printer_, kSourcePrinterData, 8);
  EXPECT_EQ(Get(*store, "Owner"), "bob") << "kind 8 reads again";
  store->SetSource(kSourceDefaults);
  EXPECT_EQ(Get(*store, "Owner"), "nobody");

  auto popup = Make<CPreservation_UserInfo_UserOnly>("EXTERNAL", "POPUP");
  ASSERT_TRUE(SetPrinterDataString(printer_, u"UserInfo", u"Tray", u"7"));
  popup->Load(printer_, kSourcePrinterData, 0);
  // The default in the description is 2, so "0" shows that not even the default was filled in and
  // the zeroed block was read as it is.
  EXPECT_EQ(Get(*popup, "Tray"), "0") << "never read from printer data: the block's bytes";
  EXPECT_EQ(popup->GetFeatureState("Tray"), static_cast<DWORD>(kStateNoValue));
  // No per-user value was written, so the 7 set in printer data is found through the fall-back of
  // the user source.
  popup->Load(printer_, kSourceUser, 0);
  EXPECT_EQ(Get(*popup, "Tray"), "7") << "per-user, else printer data";
}

// A value set in this store is good for the life of the store. Save leaves nothing that a later
// store would pick up, so the next one begins at 5 again.
TEST_F(StoresTest, TemporaryStoreStartsFromDefaultsEveryTime) {
  auto temp = Make<CPreservation_Temp>("TEMPORARY");
  temp->Load(printer_, kSourceNone, 0);
  EXPECT_EQ(Get(*temp, "TempMirror"), "5");
  ASSERT_EQ(temp->SetFeatureValue(DataBlock(), "TempMirror", "6"), S_OK);
  EXPECT_EQ(Get(*temp, "TempMirror"), "6");
  temp->Save(printer_, kSourcePrinterData);
  auto next = Make<CPreservation_Temp>("TEMPORARY");
  next->Load(printer_, kSourceNone, 0);
  EXPECT_EQ(Get(*next, "TempMirror"), "5");
}

TEST_F(StoresTest, BlocksAndBinaryValuesAreTakenOnlyAtTheirSize) {
  CPreservation_NonDev store;
  ASSERT_TRUE(store.Initialize(description_.get(), printer_, "OEMDM", nullptr, nullptr, false));
  // One buffer is a single byte too short and the other fits exactly.
  std::vector<BYTE> small(store.GetDataSize() - 1), right(store.GetDataSize());
  EXPECT_FALSE(store.AttachData(small.data(), static_cast<DWORD>(small.size())));
  std::string value;
  EXPECT_EQ(store.GetFeatureValue(DataBlock(), "Comment", value), E_FAIL) << "nothing attached";
  EXPECT_TRUE(store.AttachData(right.data(), static_cast<DWORD>(right.size())));
  // A refused block must not detach the one in use, or the next SetFeatureValue would fail as it
  // does with nothing attached.
  EXPECT_FALSE(store.AttachData(small.data(), static_cast<DWORD>(small.size())));
  EXPECT_EQ(store.SetFeatureValue(DataBlock(), "Comment", "x"), S_OK) << "the earlier block stays";
  EXPECT_EQ(store.SetFeatureValue(DataBlock(), "Unknown", "x"), E_FAIL);
  // An unknown keyword has no error of its own here; it looks like a feature without a value.
  EXPECT_EQ(store.GetFeatureState("Unknown"), static_cast<DWORD>(kStateNoValue));

  const BYTE bytes[96] = {1, 2, 3};
  ASSERT_TRUE(store.WritePrinterDataBinary(u"Pkg", u"Data", bytes, 96));
  std::vector<BYTE> raw;
  ASSERT_TRUE(GetPrinterDataBinary(printer_, u"Pkg", u"Data", raw));
  EXPECT_NE(raw[0], 1) << "stored under the mask";
  BYTE buffer[100];
  // The fill pattern shows whether a refused read has touched the caller's buffer.
  std::memset(buffer, 0xEE, sizeof buffer);
  DWORD length = 100;
  // The length passed in must equal the stored size. A buffer of 100 for a value of 96 is refused
  // although it would fit.
  EXPECT_FALSE(store.ReadPrinterDataBinary(u"Pkg", u"Data", &length, buffer));
  EXPECT_EQ(buffer[0], 0xEE);
  length = 96;
  EXPECT_TRUE(store.ReadPrinterDataBinary(u"Pkg", u"Data", &length, buffer));
  EXPECT_EQ(buffer[2], 3);
  // A length of zero is refused even with a valid pointer.
  EXPECT_FALSE(store.WritePrinterDataBinary(u"Pkg", u"Empty", bytes, 0));
}

}  // namespace
