// The settings set of a printer: every feature routed to the store of its
// group, loads and saves per setting kind, the printer-data packages with
// their per-user copies, values carried by keyword across a description
// change, and the accounting values of the device portal.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "settings/DevicePortal.h"
#include "settings/PrinterDataStores.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrinterUserKey.h"
#include "settings_printer_fixture.h"
#include "support/DescriptionText.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

using namespace Kvpf;

// One feature of every store; `extra` is put in the middle of the
// printer-wide and device-option features to move the values after it.
std::string Description(const std::string& extra = "") {
  // OEMDataType chooses the store, and for some groups a second key refines it: OEMDM_MUST goes to
  // store 0, PRINTERDATA to 1, EXTERNAL to 2, or to 3 with PRINTER_PROPERTY and 4 with POPUP,
  // OEMDM to 5, TEMPORARY to 6, EXTERNAL_PRINTERDATA to 7, or to 8 with DEVICE_COMMUNICATION. The
  // cases in EveryFeatureIsRoutedToTheStoreOfItsGroup depend on this mapping.
  return R"(*Feature: DmCopies
{
    *OEMDataType: OEMDM_MUST
    *DefaultOption: 1
}
*Feature: Finisher
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: None
    *Option: None
    *Option: Staple
}
)" + extra + R"(*Feature: AdminCode
{
    *OEMDataType: PRINTERDATA
    *DataType: STR(16)
    *Security: Encrypt
    *DefaultOption: none
}
*Feature: AccountID_Admin
{
    *OEMDataType: PRINTERDATA
    *DataType: STR(16)
    *DefaultOption: 0
}
*Feature: Owner
{
    *OEMDataType: EXTERNAL
    *DataType: STR(16)
    *DefaultOption: nobody
}
*Feature: Banner
{
    *OEMDataType: EXTERNAL
    *Featuretype: PRINTER_PROPERTY
    *DefaultOption: 0
}
*Feature: AskCopies
{
    *OEMDataType: EXTERNAL
    *Featuretype: POPUP
    *DefaultOption: 1
}
*Feature: Comment
{
    *OEMDataType: OEMDM
    *DataType: STR(16)
    *DefaultOption: none
}
*Feature: SettingName
{
    *OEMDataType: TEMPORARY
    *DataType: STR(32)
    *DefaultOption: none
}
*Feature: Tray3
{
    *OEMDataType: EXTERNAL_PRINTERDATA
    *InputType: PickOne
    *DefaultOption: NotInstalled
    *Option: NotInstalled
    *Option: Installed
}
)" + extra + R"(*Feature: Community
{
    *OEMDataType: EXTERNAL_PRINTERDATA
    *FeatureProperty: DEVICE_COMMUNICATION
    *DataType: STR(32)
    *Security: Encrypt
    *DefaultOption: public
}
)";
}

// Description() inserts this text at two places, so both features occur twice in the source. They
// still count once: DescriptionChangeCarriesValuesByKeyword sees the printer package grow by the 2
// bytes of one WORD.
const std::string kAddedFeature = R"(*Feature: Added
{
    *OEMDataType: PRINTERDATA
    *DataType: WORD
    *DefaultOption: 77
}
*Feature: AddedOption
{
    *OEMDataType: EXTERNAL_PRINTERDATA
    *DataType: BYTE(6)
    *DefaultOption: 0a0b0c0d0e0f
}
)";

// Each Describe() appends a compiled description and MakeSet() builds on the newest one, so a test
// changes the description by calling Describe() and then making another set. A set built earlier
// keeps the description it was given.
class RoutingTest : public settings_test::PrinterTest {
 protected:
  // The base fixture is set up first because the printer is added and opened through it. The stamp
  // 0x100 is repeated in SettingsChildProcess, which has to describe the printer in the same way.
  void SetUp() override {
    PrinterTest::SetUp();
    AddPrinter(u"Office");
    printer_ = Open(u"Office");
    Describe(Description(), 0x100);
  }

  // The stamp names the source file in decimal, so 0x100 gives routing256.dxd, and it identifies
  // the layout of stored packages. A changed description therefore needs a new stamp; with the old
  // one, stored data would pass for data of the same layout.
  void Describe(const std::string& text, DWORD stamp) {
    CDxdTree tree(core_test::PutSource(u"routing" + Utf8ToWide(std::to_string(stamp)) + u".dxd", text));
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    descriptions_.push_back(std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(compiled)));
    descriptions_.back()->SetStamp(stamp);
  }

  std::unique_ptr<CPrinterDriverSettings> MakeSet() {
    return std::make_unique<CPrinterDriverSettings>(descriptions_.back().get(), printer_, nullptr);
  }

  // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  // After a failure the test goes on with whatever the string holds.
  std::string Get(CPrinterDriverSettings& set, const char* keyword) {
    std::string value;
    EXPECT_EQ(set.GetValue(nullptr, 0, keyword, value), S_OK) << keyword;
    return value;
  }

  // Tests that reset the root and go on with the printer open it again and replace this handle.
  HANDLE printer_ = nullptr;
  // Descriptions stay here until the fixture ends, because sets receive a plain pointer to them.
  // The pointers remain good when the vector grows, since it moves the owners and not the
  // descriptions.
  std::vector<std::unique_ptr<CDeviceDescription_PlugIn_bin>> descriptions_;
};

TEST_F(RoutingTest, EveryFeatureIsRoutedToTheStoreOfItsGroup) {
  auto set = MakeSet();
  ASSERT_TRUE(set->Initialized());
  // Store 0 keeps its values in a private DEVMODE part supplied from outside: 32 header bytes,
  // then the store's data. The vector must not be resized while the context points into it.
  std::vector<BYTE> part(32 + set->Store(0)->GetDataSize());
  CPrivateDevmodeContext context(part.data(), static_cast<DWORD>(part.size()));
  set->Attach(&context);
  struct Case {
    const char* keyword;
    DWORD store;
    const char* value;
  } cases[] = {
      {"DmCopies", 0, "3"},   {"Finisher", 1, "Staple"}, {"Owner", 2, "ann"},      {"Banner", 3, "1"},
      {"AskCopies", 4, "2"},  {"Comment", 5, "hello"},   {"SettingName", 6, "Fav"}, {"Tray3", 7, "Installed"},
      {"Community", 8, "c0mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    ASSERT_EQ(set->SetValue(nullptr, 0, c.keyword, c.value), S_OK);
    // All nine stores are asked about the keyword, so a value that also landed in a second store
    // would be noticed.
    for (DWORD store = 0; store < 9; ++store)
      EXPECT_EQ(set->GetFeatureState(store, c.keyword) == kStateSet, store == c.store) << store;
    EXPECT_EQ(Get(*set, c.keyword), c.value);
  }
  std::string value;
  EXPECT_EQ(set->GetValue(nullptr, 0, "Nowhere", value), E_FAIL);
  EXPECT_EQ(set->SetValue(nullptr, 0, "Nowhere", "x"), E_FAIL);
  // Stores are numbered 0 to 8. A number past the end gives "no value", even for a keyword that
  // has just been set.
  EXPECT_EQ(set->GetFeatureState(9, "DmCopies"), static_cast<DWORD>(kStateNoValue));
  DWORD copies = 0;
  // DmCopies is the first value of store 0, so its DWORD follows the 32 header bytes directly.
  std::memcpy(&copies, part.data() + 32, 4);
  EXPECT_EQ(copies, 3u) << "the devmode store writes into the private part";
}

TEST_F(RoutingTest, SourceTablesGiveEveryStoreASourcePerKind) {
  // The position in each list is the store number. Saving and loading differ within a kind: for
  // kind 0, stores 2 and 4 load from source 1 but have 7 for saving. In the load list of kind 6, 9
  // leaves the store's source as it was, which FavoritesNeedASettingName checks on store 0. Kinds
  // 10 and -1 give 7 throughout.
  struct Case {
    SettingKind kind;
    std::vector<DWORD> save, load;
  } cases[] = {
      {0, {7, 0, 7, 1, 7, 7, 7, 6, 6}, {7, 0, 1, 1, 1, 7, 7, 6, 6}},
      {5, {2, 7, 7, 7, 7, 2, 7, 7, 7}, {2, 7, 7, 7, 7, 2, 7, 7, 7}},
      {6, {7, 7, 7, 7, 7, 4, 7, 7, 7}, {9, 9, 9, 9, 9, 4, 9, 9, 9}},
      {9, {7, 7, 7, 7, 7, 7, 7, 0, 0}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {10, {7, 7, 7, 7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {-1, {7, 7, 7, 7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    for (DWORD store = 0; store < 9; ++store) {
      EXPECT_EQ(SaveSourceFor(c.kind, store), c.save[store]) << store;
      EXPECT_EQ(LoadSourceFor(c.kind, store), c.load[store]) << store;
    }
  }
}

TEST_F(RoutingTest, ValuesSurviveASaveAndAFreshStart) {
  {
    auto set = MakeSet();
    set->Load(printer_, 0);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Finisher", "Staple"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "AdminCode", "s3cret"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "AccountID_Admin", "1234"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Banner", "1"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Tray3", "Installed"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Community", "c0mm"), S_OK);
    set->Save(printer_, 0);
    // Owner and Comment belong to stores 2 and 5, for which kind 0 has no save source but 7, so
    // they are set and saved under kind 1.
    set->Load(printer_, 1);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Owner", "ann"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Comment", "draft"), S_OK);
    set->Save(printer_, 1);
  }
  // The handle is opened again after the reset and a new set is made, so nothing read below can
  // come from the objects that did the saving.
  pal::ResetRoot();
  printer_ = Open(u"Office");
  auto set = MakeSet();
  struct Case {
    SettingKind kind;
    const char* keyword;
    const char* value;
  } cases[] = {
      {0, "Finisher", "Staple"}, {0, "AdminCode", "s3cret"}, {0, "AccountID_Admin", "1234"}, {0, "Banner", "1"},
      {0, "Tray3", "Installed"}, {0, "Community", "c0mm"},   {1, "Owner", "ann"},            {1, "Comment", "draft"},
      {7, "Finisher", "None"},   {7, "Owner", "nobody"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " kind " + std::to_string(c.kind));
    // One set goes through all the cases, so each load has to replace what the load before it
    // brought. The last two cases show this: Owner was "ann" under kind 1 and is back at its
    // default "nobody" under kind 7, although the saved value still exists.
    set->Load(printer_, c.kind);
    EXPECT_EQ(Get(*set, c.keyword), c.value);
  }
}

// A queue whose settings were never saved is read without looking for its
// settings again at each value; loading again finds what another sheet of
// the queue saved meanwhile.
TEST_F(RoutingTest, AFreshQueueFindsWhatWasSavedMeanwhileWhenItLoadsAgain) {
  auto fresh = MakeSet();
  fresh->Load(printer_, 0);
  // These reads matter for what follows: the set has now looked for the stored settings and found
  // none.
  EXPECT_EQ(Get(*fresh, "Finisher"), "None");
  EXPECT_EQ(Get(*fresh, "Tray3"), "NotInstalled");
  {
    auto other = MakeSet();
    other->Load(printer_, 0);
    ASSERT_EQ(other->SetValue(nullptr, 0, "Finisher", "Staple"), S_OK);
    ASSERT_EQ(other->SetValue(nullptr, 0, "Tray3", "Installed"), S_OK);
    other->Save(printer_, 0);
  }
  // Only this second load entitles the set to the new values. If Load() kept the earlier finding
  // that nothing is stored, the defaults would be returned again.
  fresh->Load(printer_, 0);
  EXPECT_EQ(Get(*fresh, "Finisher"), "Staple");
  EXPECT_EQ(Get(*fresh, "Tray3"), "Installed");
}

// Saves in this process; a second run of this test program reads the values
// back from the same root (ReadsTheValuesOfTheFirstProcess below).
TEST_F(RoutingTest, ValuesSurviveAFreshProcess) {
  {
    auto set = MakeSet();
    set->Load(printer_, 0);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Finisher", "Staple"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "AdminCode", "s3cret"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Tray3", "Installed"), S_OK);
    set->Save(printer_, 0);
    set->Load(printer_, 1);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Comment", "draft"), S_OK);
    set->Save(printer_, 1);
  }
  // The child is this same program, found through the Linux /proc link, so it needs no installed
  // path. The filter limits it to the SettingsChildProcess suite.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string command = "SETTINGS_FIRST_PROCESS_ROOT='" + root().string() + "' '" + program +
                        "' --gtest_filter=SettingsChildProcess.* > /dev/null 2>&1";
  // The child's output is discarded, so its exit status is the one sign of a failed check there.
  ASSERT_EQ(std::system(command.c_str()), 0);
  pal::ResetRoot();
  // Exit status 0 alone is not enough, because a skipped test also ends with 0. The child writes
  // this marker after its last check, so finding it proves that the values were really read.
  std::u16string marker;
  EXPECT_TRUE(CUserRegAccess(u"Software\\SettingsTest").GetString(u"SecondProcess", marker));
  EXPECT_EQ(marker, u"read");
}

// A plain TEST is used because the fixture would add a printer of its own, while this one must
// find the printer left by the first process. In an ordinary run the variable is not set and the
// test skips itself.
TEST(SettingsChildProcess, ReadsTheValuesOfTheFirstProcess) {
  const char* root = std::getenv("SETTINGS_FIRST_PROCESS_ROOT");
  if (!root) GTEST_SKIP() << "run by ValuesSurviveAFreshProcess";
  ::setenv("PAL_ROOT", root, 1);
  // The reset has to follow the setting of PAL_ROOT and come before the first access to the
  // printer, so that everything below uses the first process's root.
  pal::ResetRoot();
  std::u16string name = u"Office";
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &defaults));
  // This is the file that Describe() stored for stamp 0x100, which is 256 in decimal. The stamp
  // given below must be the same number, or the saved package would count as one of another
  // layout.
  CDxdTree tree(u"C:\\dxd\\routing256.dxd");
  auto compiled = std::make_unique<CDxdBinary>();
  compiled->Build(tree);
  CDeviceDescription_PlugIn_bin description(std::move(compiled));
  description.SetStamp(0x100);
  CPrinterDriverSettings set(&description, printer, nullptr);
  struct Case {
    SettingKind kind;
    const char* keyword;
    const char* value;
  } cases[] = {{0, "Finisher", "Staple"}, {0, "AdminCode", "s3cret"}, {0, "Tray3", "Installed"}, {1, "Comment", "draft"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    set.Load(printer, c.kind);
    std::string value;
    // These are ASSERTs so that the first wrong value leaves the test before the marker is
    // written.
    ASSERT_EQ(set.GetValue(nullptr, 0, c.keyword, value), S_OK);
    ASSERT_EQ(value, c.value);
  }
  ClosePrinter(printer);
  ASSERT_TRUE(CUserRegAccess(u"Software\\SettingsTest").SetString(u"SecondProcess", u"read"));
}

TEST_F(RoutingTest, SecretsRestOnlyInProtectedForm) {
  auto set = MakeSet();
  set->Load(printer_, 0);
  ASSERT_EQ(set->SetValue(nullptr, 0, "AdminCode", "s3cret"), S_OK);
  ASSERT_EQ(set->SetValue(nullptr, 0, "Community", "c0mm"), S_OK);
  set->Save(printer_, 0);

  // Looks at every byte offset for the text as UTF-16LE with each byte XORed with the mask, so a
  // secret of 6 characters is sought as 12 bytes. A package that had merely been masked would be
  // found out by this.
  auto contains = [](const std::vector<BYTE>& bytes, const std::string& text, BYTE mask) {
    for (size_t i = 0; i + text.size() * 2 <= bytes.size(); ++i) {
      bool all = true;
      for (size_t k = 0; k < text.size() && all; ++k)
        all = (bytes[i + 2 * k] ^ mask) == static_cast<BYTE>(text[k]) && (bytes[i + 2 * k + 1] ^ mask) == 0;
      if (all) return true;
    }
    return false;
  };
  // One save of kind 0 leaves three packages to look at: the printer-wide one, the one for device
  // communication and the user's copy of the latter.
  std::vector<BYTE> package, device, user_copy;
  ASSERT_TRUE(GetPrinterDataBinary(printer_, u"DriverSettings", u"PackageData_DriverSettings_Ex", package));
  ASSERT_TRUE(GetPrinterDataBinary(printer_, u"DriverSettings\\DeviceCommunication",
                                   u"PackageData_DeviceCommunication_Ex", device));
  ASSERT_TRUE(ReadPrinterUserBinary(printer_, u"DriverSettings\\DeviceCommunication",
                                    u"PackageData_DeviceCommunication_Ex", user_copy));
  EXPECT_FALSE(contains(package, "s3cret", kPrinterDataMask));
  EXPECT_FALSE(contains(device, "c0mm", kPrinterDataMask));
  EXPECT_FALSE(contains(user_copy, "c0mm", kPrinterDataMask));
  std::u16string stored;
  // Each value is also stored singly under its keyword. Decoding gives the original text back, so
  // the secret is protected there and not just missing.
  ASSERT_TRUE(GetPrinterDataString(printer_, u"DriverSettings", u"AdminCode", stored));
  EXPECT_EQ(DecodeProtectedString(WideToUtf8(stored)), "s3cret");
  ASSERT_TRUE(ReadPrinterUserString(printer_, u"DriverSettings\\DeviceCommunication", u"Community", stored));
  EXPECT_EQ(DecodeProtectedString(WideToUtf8(stored)), "c0mm");
}

TEST_F(RoutingTest, DescriptionChangeCarriesValuesByKeyword) {
  {
    auto set = MakeSet();
    set->Load(printer_, 0);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Finisher", "Staple"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "AccountID_Admin", "42"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "AdminCode", "s3cret"), S_OK);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Tray3", "Installed"), S_OK);
    set->Save(printer_, 0);
  }
  // Finisher takes 4 bytes, and AdminCode and AccountID_Admin take 32 each, as 16 characters of 2
  // bytes. The new WORD feature brings the package from 68 to 70 bytes.
  const DWORD old_size = 4 + 32 + 32;
  // The added features stand in front of AdminCode, so its old position and that of
  // AccountID_Admin no longer hold. Reading the old package by position would give wrong values
  // for both.
  Describe(Description(kAddedFeature), 0x200);
  auto set = MakeSet();
  ASSERT_TRUE(set->Initialized());
  set->Load(printer_, 0);
  // Added and AddedOption have no stored value to carry over and must come out with the defaults
  // of the new description.
  struct Case {
    const char* keyword;
    const char* value;
  } cases[] = {{"Finisher", "Staple"}, {"AccountID_Admin", "42"}, {"AdminCode", "s3cret"},
               {"Added", "77"},        {"Tray3", "Installed"},    {"AddedOption", "0a0b0c0d0e0f"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(Get(*set, c.keyword), c.value);
  }
  std::vector<BYTE> package;
  ASSERT_TRUE(GetPrinterDataBinary(printer_, u"DriverSettings", u"PackageData_DriverSettings_Ex", package));
  EXPECT_EQ(package.size(), old_size + 2) << "rewritten in the new layout";
  DWORD id = 0;
  // The printer now records the new stamp, so the next set made with this description finds a
  // matching layout.
  EXPECT_TRUE(GetPrinterDataDword(printer_, u"", u"FeatureDataCache_ID", &id));
  EXPECT_EQ(id, 0x200u);
}

TEST_F(RoutingTest, PackageOfAnotherLayoutIsNeverReadByPosition) {
  {
    auto set = MakeSet();
    set->Load(printer_, 0);
    ASSERT_EQ(set->SetValue(nullptr, 0, "Finisher", "Staple"), S_OK);
    set->Save(printer_, 0);
  }
  // The keyword list is lost: the old values cannot be placed by keyword,
  // and the old package, of the same length, must not be read by position.
  ASSERT_TRUE(DeletePrinterDataValue(printer_, u"", u"DriverSettingsFeatureKeywordCache_Ex"));
  // The text is the same and only the stamp differs, so the length of the old package would fit.
  // The stamp alone tells that the layout is another one, and without the keyword list the default
  // is all that remains.
  Describe(Description(), 0x300);
  auto set = MakeSet();
  set->Load(printer_, 0);
  EXPECT_EQ(Get(*set, "Finisher"), "None");

  // Here the layout is current but the length is wrong: 3 bytes in place of 68.
  std::vector<BYTE> wrong(3, 0x5A);
  ASSERT_TRUE(SetPrinterDataRaw(printer_, u"DriverSettings", u"PackageData_DriverSettings_Ex", wrong.data(), 3));
  set->Load(printer_, 8);
  EXPECT_EQ(Get(*set, "Finisher"), "None") << "a package of another length is not read";
}

TEST_F(RoutingTest, UserCopyIsUsedWhileItIsAsRecentAsThePrinterCopy) {
  auto admin = MakeSet();
  admin->Load(printer_, 0);
  ASSERT_EQ(admin->SetValue(nullptr, 0, "Tray3", "Installed"), S_OK);
  admin->Save(printer_, 0);  // printer and user copy, one time

  auto user = MakeSet();
  user->Load(printer_, 2);
  EXPECT_EQ(Get(*user, "Tray3"), "Installed");
  // The cast is valid for store 7, the one that keeps device options together with a copy for the
  // user.
  auto* store = static_cast<CPreservation_UserDriverSettings*>(user->Store(7));
  EXPECT_TRUE(store->IsUserCopyCurrent());

  // The printer copy changes later: the user's copy is no longer current.
  SYSTEMTIME later{};
  later.wYear = 2099;
  later.wMonth = 1;
  later.wDay = 1;
  // Just the printer copy's time is changed. The values in both copies stay the same, so the
  // result below depends on the comparison of the times alone.
  ASSERT_TRUE(SetPrinterDataRaw(printer_, u"DriverSettings\\DeviceOptions", u"UpdateTime",
                                reinterpret_cast<BYTE*>(&later), sizeof later));
  user->Load(printer_, 8);
  user->Load(printer_, 2);
  EXPECT_FALSE(store->IsUserCopyCurrent());
  // A save from a user context stamps the user copy with the printer copy's
  // time, which makes it current again.
  user->Save(printer_, 2);
  user->Load(printer_, 2);
  EXPECT_TRUE(store->IsUserCopyCurrent());
}

TEST_F(RoutingTest, AUserCopyThatCannotBeCarriedOverGoesWithItsLayout) {
  {
    auto admin = MakeSet();
    admin->Load(printer_, 0);
    ASSERT_EQ(admin->SetValue(nullptr, 0, "Tray3", "Installed"), S_OK);
    admin->Save(printer_, 0);  // printer and user copy
  }
  const std::u16string subkey = u"DriverSettings\\DeviceOptions";
  const std::u16string layout[] = {u"PackageData_DeviceOptions_Ex", u"FeatureDataCache_UserDeviceOptions_Ex",
                                   u"FeatureDataCache_ID"};
  std::vector<BYTE> bytes;
  // All three values must exist at this point, or their absence further down would prove nothing.
  for (const auto& name : layout) ASSERT_TRUE(ReadPrinterUserBinary(printer_, subkey, name, bytes)) << WideToUtf8(name);
  // Without its keyword list the user copy cannot be placed in a new layout.
  ASSERT_TRUE(DeletePrinterUserValue(printer_, subkey, u"DeviceOptionsFeatureKeywordCache_Ex"));
  Describe(Description(kAddedFeature), 0x200);
  // Making the set is enough to drop the old user copy; the checks below run before any Load().
  // Left in place, the package would be bytes that no description in use can interpret.
  auto user = MakeSet();
  for (const auto& name : layout) {
    SCOPED_TRACE(WideToUtf8(name));
    bytes.clear();
    EXPECT_FALSE(ReadPrinterUserBinary(printer_, subkey, name, bytes));
  }
  user->Load(printer_, 2);
  // The printer copy still has its own keyword list, so Tray3 could be moved to the new layout
  // there.
  EXPECT_EQ(Get(*user, "Tray3"), "Installed") << "the printer copy, carried over";
}

// Tray settings of models of a listed family are found under
// "DriverSettings" by the number that the tray composition gives the tray;
// under the store's own subkey they keep their names.
TEST_F(RoutingTest, TraySettingsOfListedFamiliesFollowTheTrayComposition) {
  const std::u16string store = u"DriverSettings\\DeviceOptions";
  // Each number has a different paper size, so the value read back tells which number was looked
  // up.
  for (const auto& [name, value] : {std::pair{u"PaperSize_Tray3", u"B5"}, std::pair{u"PaperSize_Tray5", u"A3"},
                                    std::pair{u"PaperSize_Tray6", u"Letter"}, std::pair{u"PaperSize_Tray9", u"A5"}})
    ASSERT_TRUE(SetPrinterDataString(printer_, u"DriverSettings", name, value));
  // In a listed family the default composition 4TrayHC turns tray 3 into number 5 (A3) and tray 5
  // into number 6 (Letter), while 5Tray keeps 3 (B5) and turns 5 into 9 (A5). Model 0x7B5, or 1973
  // in decimal, belongs to the listed 0x7B0; for 0x905 or without a model id the tray's own number
  // is used. A value under the store's own subkey comes before all of these.
  struct Case {
    const char* what;
    const char* model_id;
    const char16_t* composition;  // the printer's value, or none
    const char16_t* own;          // PaperSize_Tray3 under the store's subkey, or none
    const char* tray3;
    const char* tray5;
  } cases[] = {
      {"listed family, default composition", "0x7B5", nullptr, nullptr, "A3", "Letter"},
      {"listed family given in decimal", "1973", nullptr, nullptr, "A3", "Letter"},
      {"listed family, five trays", "0x7B5", u"5Tray", nullptr, "B5", "A5"},
      {"family not listed", "0x905", nullptr, nullptr, "B5", "A3"},
      {"no model id", nullptr, nullptr, nullptr, "B5", "A3"},
      {"own value first", "0x7B5", nullptr, u"Legal", "Legal", "Letter"},
  };
  // Every case describes a different model, so each gets its own stamp and with it its own source
  // file and layout.
  DWORD stamp = 0x400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Values of the case before are removed. The results are ignored because there may be nothing
    // to delete.
    DeletePrinterDataValue(printer_, store, u"TrayComposition");
    DeletePrinterDataValue(printer_, store, u"PaperSize_Tray3");
    if (c.composition) {
      ASSERT_TRUE(SetPrinterDataString(printer_, store, u"TrayComposition", c.composition));
    }
    if (c.own) {
      ASSERT_TRUE(SetPrinterDataString(printer_, store, u"PaperSize_Tray3", c.own));
    }
    // Without a model id the line is left out altogether, so the description names no model at
    // all.
    std::string text = c.model_id ? std::string("*ModelID: ") + c.model_id + "\n" : "";
    text += R"(*LegacySettingsFamilies: "0x7B0, 0x840"
*Feature: TrayComposition
{
    *OEMDataType: EXTERNAL_PRINTERDATA
    *InputType: PickOne
    *DefaultOption: 4TrayHC
    *Option: 4TrayHC
    *Option: 5Tray
}
*Feature: PaperSize_Tray3
{
    *OEMDataType: EXTERNAL_PRINTERDATA
    *DataType: STR(16)
    *DefaultOption: A4
}
*Feature: PaperSize_Tray5
{
    *OEMDataType: EXTERNAL_PRINTERDATA
    *DataType: STR(16)
    *DefaultOption: A4
}
)";
    Describe(text, ++stamp);
    auto set = MakeSet();
    set->Load(printer_, 0);
    // A4, the default of both features, is not among the expected values, so a lookup that found
    // nothing cannot pass.
    EXPECT_EQ(Get(*set, "PaperSize_Tray3"), c.tray3);
    EXPECT_EQ(Get(*set, "PaperSize_Tray5"), c.tray5);
  }
}

// The mail notification of a listed family's model is also found where its
// earlier drivers kept it, among the "NonDev" settings: in printer data for
// the printer's values (kind 1), in the user's key and then printer data
// for the user's (kind 0). Other models read "UserInfo" only.
TEST_F(RoutingTest, MailNotifyOfAListedFamilyIsAlsoReadFromNonDev) {
  // The default is Off, so "On" can only come from the "NonDev" value. The third case stores the
  // printer's value alone and reads kind 0, which has to go on to printer data after finding
  // nothing in the user's key. For 0x905 the stored "On" must stay without effect in both places.
  struct Case {
    const char* what;
    const char* model_id;
    const char16_t* printer_nondev;
    const char16_t* user_nondev;
    SettingKind kind;
    const char* want;
  } cases[] = {
      {"printer's, listed family", "0x7B5", u"On", nullptr, 1, "On"},
      {"user's, listed family", "0x7B5", nullptr, u"On", 0, "On"},
      {"user's falls back to the printer's", "0x7B5", u"On", nullptr, 0, "On"},
      {"printer's, family not listed", "0x905", u"On", nullptr, 1, "Off"},
      {"user's, family not listed", "0x905", nullptr, u"On", 0, "Off"},
  };
  DWORD stamp = 0x500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both places are cleared for each case, as an "On" left by the case before would satisfy the
    // next one.
    DeletePrinterDataValue(printer_, u"NonDev", u"MailNotify");
    DeletePrinterUserValue(printer_, u"NonDev", u"MailNotify");
    if (c.printer_nondev) {
      ASSERT_TRUE(SetPrinterDataString(printer_, u"NonDev", u"MailNotify", c.printer_nondev));
    }
    if (c.user_nondev) {
      ASSERT_TRUE(WritePrinterUserString(printer_, u"NonDev", u"MailNotify", c.user_nondev));
    }
    Describe(std::string("*ModelID: ") + c.model_id + R"(
*LegacySettingsFamilies: "0x7B0, 0x840"
*Feature: MailNotify
{
    *OEMDataType: EXTERNAL
    *Featuretype: DOC_PROPERTY
    *InputType: PickOne
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
)",
             ++stamp);
    auto set = MakeSet();
    set->Load(printer_, c.kind);
    EXPECT_EQ(Get(*set, "MailNotify"), c.want);
  }
}

TEST_F(RoutingTest, DevmodeStoreReadsTheDevmodeGivenWhenItIsLargeEnough) {
  auto set = MakeSet();
  const DWORD data = set->Store(0)->GetDataSize();
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + 32 + data, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  // The extra is exactly the 32 header bytes and store 0's data, and the header follows the public
  // DEVMODE directly, with no core part between them.
  dm->dmDriverExtra = static_cast<WORD>(32 + data);
  PrivateDevmode header{};
  // The two signatures are what marks the bytes as the plug-ins' part; the other header fields
  // stay 0.
  header.signature = header.signature_copy = kPrivateDevmodeSignature;
  std::memcpy(bytes.data() + sizeof(DEVMODEW), &header, sizeof header);
  // A value other than the default 1 shows that the DEVMODE passed in was read.
  DWORD nine = 9;
  std::memcpy(bytes.data() + sizeof(DEVMODEW) + 32, &nine, 4);

  std::string value;
  EXPECT_EQ(set->GetValue(dm, static_cast<DWORD>(bytes.size()), "DmCopies", value), S_OK);
  EXPECT_EQ(value, "9");
  // This size covers the private part but leaves out the public DEVMODE. With store 0 skipped, no
  // other store knows DmCopies, so the call fails instead of giving a default.
  EXPECT_EQ(set->GetValue(dm, data + 32, "DmCopies", value), E_FAIL) << "too small: store 0 is skipped";
  set->Load(printer_, 0);
  // A DEVMODE passed along affects store 0 alone: Finisher still comes from its own store.
  EXPECT_EQ(set->GetValue(dm, static_cast<DWORD>(bytes.size()), "Finisher", value), S_OK);
  EXPECT_EQ(value, "None");
}

TEST_F(RoutingTest, FavoritesNeedASettingName) {
  auto set = MakeSet();
  std::vector<BYTE> part(32 + set->Store(0)->GetDataSize());
  CPrivateDevmodeContext context(part.data(), static_cast<DWORD>(part.size()));
  set->Attach(&context);
  set->Load(printer_, 0);
  ASSERT_EQ(set->SetValue(nullptr, 0, "Comment", "fav"), S_OK);
  // "none" is also the default of SettingName, so this save runs without a name chosen by the
  // user. The save after it, under "Mine", is the one read back.
  ASSERT_EQ(set->SetValue(nullptr, 0, "SettingName", "none"), S_OK);
  set->Save(printer_, 5);
  ASSERT_EQ(set->SetValue(nullptr, 0, "SettingName", "Mine"), S_OK);
  set->Save(printer_, 5);
  std::u16string text;
  EXPECT_TRUE(ReadPrinterUserString(printer_, MakeFavoriteSubKey(u"Mine"), u"Comment", text));
  EXPECT_EQ(text, u"fav");
  // Kind 5 saves stores 0 and 5, so the favorite holds DmCopies from the DEVMODE part next to
  // Comment.
  EXPECT_TRUE(ReadPrinterUserString(printer_, MakeFavoriteSubKey(u"Mine"), u"DmCopies", text));

  auto other = MakeSet();
  other->Attach(&context);
  // The name has to be set before the load, because it selects the subkey from which the favorite
  // is read.
  ASSERT_EQ(other->SetValue(nullptr, 0, "SettingName", "Mine"), S_OK);
  other->Load(printer_, 5);
  EXPECT_EQ(Get(*other, "Comment"), "fav");
  // Kind 6 follows kind 5 on the same set, so store 0 still has the favorite as its source while
  // store 5 moves to another.
  other->Load(printer_, 6);
  EXPECT_EQ(other->Store(0)->GetSource(), kSourceFavorite) << "kind 6 changes NonDev only";
  EXPECT_EQ(other->Store(5)->GetSource(), kSourceDocPropFile);
}

TEST_F(RoutingTest, BinaryValuesTravelAsHexText) {
  auto set = MakeSet();
  const BYTE bytes[] = {0xde, 0xad};
  // Two bytes become four hex digits, and GetValueBytes() turns them back. The text "xyz" set
  // further down is no hex, so reading it as bytes has to fail.
  ASSERT_EQ(set->SetValueBytes("Comment", bytes, 2), S_OK);
  EXPECT_EQ(Get(*set, "Comment"), "dead");
  std::vector<BYTE> back;
  EXPECT_EQ(set->GetValueBytes("Comment", back), S_OK);
  EXPECT_EQ(back, (std::vector<BYTE>{0xde, 0xad}));
  ASSERT_EQ(set->SetValue(nullptr, 0, "Comment", "xyz"), S_OK);
  EXPECT_EQ(set->GetValueBytes("Comment", back), E_FAIL);
  BYTE small[1];
  DWORD size = 1;
  ASSERT_EQ(set->SetValueBytes("Comment", bytes, 2), S_OK);
  // The buffer holds 1 byte and the value needs 2. The call fails and puts the needed size into
  // the variable, so a caller can allocate that much and ask again.
  EXPECT_EQ(set->GetBinaryValue("Comment", small, &size), E_OUTOFMEMORY);
  EXPECT_EQ(size, 2u);
}

TEST_F(RoutingTest, InitialisingAgainWithTheSameDescriptionChangesNothing) {
  auto first = MakeSet();
  ASSERT_TRUE(first->Initialized());
  first->Load(printer_, 0);
  ASSERT_EQ(first->SetValue(nullptr, 0, "Finisher", "Staple"), S_OK);
  first->Save(printer_, 0);
  // The planted bytes read as 1, which differs from the stamp 0x100 in use. If making the second
  // set wrote the identifier again, they would not survive.
  ASSERT_TRUE(SetPrinterDataRaw(printer_, u"", u"FeatureDataCache_ID_Check", reinterpret_cast<const BYTE*>("\1\0\0\0"), 4));
  auto second = MakeSet();
  ASSERT_TRUE(second->Initialized());
  std::vector<BYTE> check;
  ASSERT_TRUE(GetPrinterDataBinary(printer_, u"", u"FeatureDataCache_ID_Check", check));
  EXPECT_EQ(check, (std::vector<BYTE>{1, 0, 0, 0})) << "the identifier is not written again";
  second->Load(printer_, 0);
  EXPECT_EQ(Get(*second, "Finisher"), "Staple");
}

// The portal works on a printer handle alone, so this suite needs neither a description nor a set.
class DevicePortalTest : public settings_test::PrinterTest {};

TEST_F(RoutingTest, PostScriptModelsReadAccountingValuesThroughThePortal) {
  Describe(R"(*Feature: PDLKind
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: PS
    *Option: PCL
    *Option: PS
}
*Feature: AccountMode
{
    *OEMDataType: PRINTERDATA
    *InputType: PickOne
    *DefaultOption: Administrator
    *Option: User
    *Option: Administrator
}
)",
           0x400);
  {
    // The store is used directly here, without a set around it. The order is fixed: Initialize()
    // determines the layout, GetDataSize() then gives the size of the block, and the block must be
    // attached before values are loaded into it. It also has to stay alive as long as the store
    // uses it.
    CPreservation_PrinterData_PS store;
    ASSERT_TRUE(store.Initialize(descriptions_.back().get(), printer_, "PRINTERDATA", nullptr, nullptr, true));
    std::vector<BYTE> block(store.GetDataSize());
    ASSERT_TRUE(store.AttachData(block.data(), static_cast<DWORD>(block.size())));
    store.Load(printer_, kSourcePrinterData, 0);
    ASSERT_EQ(store.SetFeatureValue(DataBlock(), "AccountMode", "User"), S_OK);
    store.Save(printer_, kSourcePrinterData);
  }
  DWORD mode = 0;
  // Saving the store also passed the mode on to the portal's own value, where "User" is 1.
  ASSERT_TRUE(GetPrinterDataDword(printer_, u"", u"OEMJobAccountMode", &mode));
  EXPECT_EQ(mode, 1u);
  // Another program changes the accounting mode: the package still holds
  // "User", but the portal's value is the one read.
  ASSERT_TRUE(SetPrinterDataDword(printer_, u"", u"OEMJobAccountMode", 0));
  // A second store with a block of its own starts empty, so it cannot answer from what the first
  // one had in memory.
  CPreservation_PrinterData_PS store;
  ASSERT_TRUE(store.Initialize(descriptions_.back().get(), printer_, "PRINTERDATA", nullptr, nullptr, true));
  std::vector<BYTE> block(store.GetDataSize());
  ASSERT_TRUE(store.AttachData(block.data(), static_cast<DWORD>(block.size())));
  store.Load(printer_, kSourcePrinterData, 0);
  std::string value;
  // PDLKind is no accounting value and is still taken from the package, which shows that the
  // package was accepted. AccountMode next to it must not come from there.
  ASSERT_EQ(store.GetFeatureValue(DataBlock(), "PDLKind", value), S_OK);
  EXPECT_EQ(store.GetFeatureState("PDLKind"), static_cast<DWORD>(kStateLoaded)) << "from the package";
  ASSERT_EQ(store.GetFeatureValue(DataBlock(), "AccountMode", value), S_OK);
  EXPECT_EQ(value, "Administrator");
}

TEST_F(DevicePortalTest, SavesModeFlagsAndAccountsAndLoadsThemBack) {
  AddPrinter(u"Office");
  HANDLE h = Open(u"Office");
  CDevicePortal portal;
  // The portal knows a fixed set of accounting keywords and refuses others, such as Duplex.
  EXPECT_FALSE(portal.SetValue(u"Duplex", u"On"));
  ASSERT_TRUE(portal.SetValue(u"AccountMode", u"User"));
  ASSERT_TRUE(portal.SetValue(u"AccountPopup_Admin", u"On"));
  ASSERT_TRUE(portal.SetValue(u"HideAccountID_Admin", u"True"));
  ASSERT_TRUE(portal.SetValue(u"AccountID_Admin", u"1234"));
  ASSERT_TRUE(portal.Save(h));
  DWORD mode = 0;
  ASSERT_TRUE(GetPrinterDataDword(h, u"", u"OEMJobAccountMode", &mode));
  EXPECT_EQ(mode, 1u);
  std::vector<std::u16string> entries;
  ASSERT_TRUE(GetPrinterDataMultiSz(h, u"", u"OEMJobAccountInfo", entries));
  // The two switches turned on are kept together as bits of one number, 18 = 16 + 2, while the
  // account is an entry of its own.
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"Flags=18", u"AccountId=1234"}));

  // Mode 2 reads as Administrator, as mode 0 does in the test above. In the second case the entry
  // without "=" is passed over, "AccountId=12=3" is split at its first "=", and " +5x" is read as
  // 5: blank and sign are accepted and reading stops at the x. 5 = 4 + 1 turns on EnterName and
  // the display of the previous account settings.
  struct Case {
    DWORD mode;
    std::vector<std::u16string> info;
    std::vector<std::pair<std::u16string, std::u16string>> expected;
  } cases[] = {
      {2, {u"Flags=0"}, {{u"AccountMode", u"Administrator"}, {u"SpecifyJobOwnerName_Admin", u"LoginName"},
                         {u"AccountPopup_Admin", u"Off"}, {u"HideAccountID_Admin", u"False"}}},
      {1, {u"noequals", u"AccountId=12=3", u"Flags= +5x"}, {{u"AccountMode", u"User"}, {u"AccountID_Admin", u"12=3"},
                                                            {u"SpecifyJobOwnerName_Admin", u"EnterName"},
                                                            {u"DisplayPreviousAccountSettings_Admin", u"True"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(SetPrinterDataDword(h, u"", u"OEMJobAccountMode", c.mode));
    ASSERT_TRUE(SetPrinterDataMultiSz(h, u"", u"OEMJobAccountInfo", c.info));
    // Each case loads into a new portal, so values of the case before cannot fill a gap.
    CDevicePortal loaded;
    EXPECT_TRUE(loaded.Load(h));
    for (const auto& [k, v] : c.expected) {
      std::u16string value;
      EXPECT_TRUE(loaded.GetValue(k, value)) << WideToUtf8(k);
      EXPECT_EQ(value, v) << WideToUtf8(k);
    }
  }
}

}  // namespace
