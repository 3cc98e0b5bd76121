// The run-time binders against built libraries: the device query library (the
// real one and one lacking a function), the device-data substitute and its
// incomplete variants, and library paths taken from a set-up INI.
#include "Binders.h"

#include "DrvInstallTest.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "sandbox.h"

namespace drvinstall_test {
namespace {

// Loads small built libraries through the binders and checks what comes back when a library, one
// of its functions or its path is missing or not accepted. The fixture copies a library under the
// test root with Place or PlaceDdm and hands its Windows path to CTsnDll or CDdmDll, so each load
// goes the way it does in use. The device query tests follow one context from Init through the
// calls to UnInit. The credential test goes through the registry instead, and the path test works
// on text alone.
class BindersTest : public DrvInstallTest {
 protected:
  // A built library laid under the root; its Windows path.
  std::u16string Place(const fs::path& built, const std::u16string& windows_path) {
    // copy_file does not create folders, so the parents come first; overwriting lets a path be
    // laid again.
    fs::create_directories(Linux(windows_path).parent_path());
    fs::copy_file(built, Linux(windows_path), fs::copy_options::overwrite_existing);
    return windows_path;
  }
  // The name is widened character by character, which is enough for the ASCII file names passed
  // here.
  std::u16string PlaceDdm(const std::string& file) {
    std::u16string name(file.begin(), file.end());
    return Place(fs::path(DDM_MODULE_DIR) / file, u"C:\\Setup\\DDM\\" + name);
  }
};

TEST_F(BindersTest, DeviceQueryBinderWithoutLibraryAnswersTheUnavailableValues) {
  CTsnDll tsn(u"C:\\Setup\\TSN\\devquery.dll");
  void* ctx = nullptr;
  // With nothing to bind, the calls that report a status answer -1, while GetDeviceNext answers 0.
  // UnInit returns nothing, so here it only has to survive a null context.
  EXPECT_EQ(tsn.Init(&ctx), -1);
  EXPECT_EQ(tsn.GetDeviceNext(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  tsn.UnInit(nullptr);
  EXPECT_EQ(tsn.CommandString(nullptr, "CmdSetCommunityGetOption", "public"), -1);
  EXPECT_EQ(tsn.RefreshOptions(nullptr), -1);
  char text[ZPH_OPTION_TEXT_SIZE];
  EXPECT_EQ(tsn.GetOptionValueString(nullptr, "FAXType", 0, text), -1);
  EXPECT_FALSE(tsn.IsLoaded());

  // Each call tries the load again: once the library is there, the next one works.
  Place(DEVQUERY_MODULE_PATH, u"C:\\Setup\\TSN\\devquery.dll");
  // Init fills the context that the later calls take. UnInit gives it back before Unload, because
  // the context belongs to code inside the library.
  ASSERT_EQ(tsn.Init(&ctx), ZPH_OK);
  EXPECT_TRUE(tsn.IsLoaded());
  EXPECT_NE(ctx, nullptr);
  EXPECT_EQ(tsn.CommandString(ctx, "CmdSetCommunityGetOption", "public"), ZPH_OK);
  // No device yet: the library's own status comes back unchanged.
  EXPECT_EQ(tsn.RefreshOptions(ctx), ZPH_E_NODEVICE);
  tsn.UnInit(ctx);
  tsn.Unload();
  EXPECT_FALSE(tsn.IsLoaded());
}

TEST_F(BindersTest, DeviceQueryBinderMadeAndDestroyedLoadsNothing) {
  Place(DEVQUERY_MODULE_PATH, u"C:\\Setup\\TSN\\devquery.dll");
  // The handle is compared with its earlier value rather than with null, so a module that is
  // already loaded does not upset the test.
  HMODULE before = GetModuleHandleW(u"C:\\Setup\\TSN\\devquery.dll");
  { CTsnDll tsn(u"C:\\Setup\\TSN\\devquery.dll"); }
  EXPECT_EQ(GetModuleHandleW(u"C:\\Setup\\TSN\\devquery.dll"), before);
}

TEST_F(BindersTest, AMissingFunctionFailsOnlyItsOwnWrapper) {
  CTsnDll tsn(Place(TSN_PARTIAL_PATH, u"C:\\Setup\\TSN\\tsn_partial.dll"));
  void* ctx = nullptr;
  // Init binds although the library lacks a function; the gap shows only when CommandString is
  // called and answers -1.
  ASSERT_EQ(tsn.Init(&ctx), 0);
  EXPECT_EQ(tsn.CommandString(ctx, "CmdSetCommunityGetOption", "public"), -1);
  EXPECT_EQ(tsn.RefreshOptions(ctx), 0);  // the context went through unchanged
  // 0 is also the answer without a library, so it is the next check that shows the library is
  // still held.
  EXPECT_EQ(tsn.GetDeviceNext(ctx, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(tsn.IsLoaded());
}

TEST_F(BindersTest, SecurityBlockTakesTheCredentialSettingWithMd5AndDes) {
  // The path names no library: the security block is filled by the binder itself and needs no
  // load.
  CTsnDll tsn(u"C:\\none.dll");
  // Nothing configured: empty texts, authPriv with HMAC-MD5 and DES.
  tsn.SetDefaultSecurity(ReadSnmpV3Credential());
  EXPECT_EQ(tsn.Security().userName[0], 0);
  EXPECT_EQ(tsn.Security().authPassPhrase[0], 0);
  EXPECT_EQ(tsn.Security().securityLevel, 2);
  EXPECT_EQ(tsn.Security().authProtocol, 1);
  EXPECT_EQ(tsn.Security().privProtocol, 1);
  EXPECT_EQ(tsn.RetryCount(), 0);

  {
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kSnmpCredentialKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    key.SetString(u"UserName", u"installer");
    // Of the 80 characters 63 are kept, which with the closing null make 64 bytes.
    key.SetString(u"AuthPassPhrase", std::u16string(80, u'a'));
    key.SetString(u"PrivPassPhrase", u"privacy-phrase");
    // Protocols are not the setting's to choose.
    key.SetString(u"AuthProtocol", u"SHA");
    key.SetString(u"PrivProtocol", u"AES");
    key.Close();
    tsn.SetDefaultSecurity(ReadSnmpV3Credential());
    EXPECT_STREQ(tsn.Security().userName, "installer");
    EXPECT_EQ(std::string(tsn.Security().authPassPhrase), std::string(63, 'a'));  // cut to its field
    EXPECT_STREQ(tsn.Security().privPassPhrase, "privacy-phrase");
    EXPECT_EQ(tsn.Security().contextName[0], 0);
    EXPECT_EQ(tsn.Security().authProtocol, 1);
    EXPECT_EQ(tsn.Security().privProtocol, 1);
    // Read once, the pass phrases are kept protected for the machine.
    pal::RegKey stored;
    ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, kSnmpCredentialKey, KEY_READ, stored), ERROR_SUCCESS);
    // Reading converts the pass phrase from text to binary in place, while the user name stays
    // readable text.
    EXPECT_EQ(stored.Get(u"PrivPassPhrase")->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(stored.Get(u"UserName")->type, static_cast<DWORD>(REG_SZ));
  }
  // This second read takes the other path: the stored value is now the protected form and has to
  // be turned back into the phrase.
  tsn.SetDefaultSecurity(ReadSnmpV3Credential());
  EXPECT_STREQ(tsn.Security().privPassPhrase, "privacy-phrase") << "read back from the protected form";
  pal::ResetRoot();  // the registry closed: its journal folded into its file
  // The whole root is searched, so a plain copy in any file there would be listed; the empty list
  // is the pass.
  EXPECT_EQ(pal::test::FilesHoldingText(pal::Root(), "privacy-phrase"), std::vector<std::filesystem::path>{});
}

TEST_F(BindersTest, DeviceDataLibraryNeedsAllTenEntryPoints) {
  CDdmDll ddm;
  // A null, an empty and an unmatched path are all answered with 0, and the module stays null.
  EXPECT_EQ(ddm.Load(nullptr), 0u);
  EXPECT_EQ(ddm.Load(u""), 0u);
  EXPECT_EQ(ddm.Load(u"C:\\Setup\\DDM\\missing.dll"), 0u);
  EXPECT_EQ(ddm.module, nullptr);

  for (const char* entry : {"InitializeExW", "InitializeExWSpecialOne", "GetValue", "SetValue", "GetStringData",
                            "SetStringData", "SaveData", "SaveDataForUser", "Termination", "UpdateDeviceOptions"}) {
    SCOPED_TRACE(entry);
    // Each variant is named after the entry point it lacks, so the loop shows one by one that none
    // of them is optional.
    std::u16string path = PlaceDdm(std::string("DdmDLL_without_") + entry + ".dll");
    EXPECT_EQ(ddm.Load(path.c_str()), 0u);
    EXPECT_EQ(ddm.module, nullptr);
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);  // freed again
  }

  std::u16string whole = PlaceDdm("DdmDLL.dll");
  ASSERT_EQ(ddm.Load(whole.c_str()), 1u);
  ASSERT_NE(ddm.module, nullptr);
  EXPECT_TRUE(ddm.InitializeExW && ddm.UpdateDeviceOptions && ddm.SaveDataForUser);
  // Loading again frees the library held first.
  ASSERT_EQ(ddm.Load(PlaceDdm("DdmDLL_without_SaveData.dll").c_str()), 0u);
  // The second load fails, yet the first library is gone too: after a failed Load the binder holds
  // nothing and does not fall back.
  EXPECT_EQ(GetModuleHandleW(whole.c_str()), nullptr);
}

TEST_F(BindersTest, DeviceDataSubstituteKeepsSavedItemsPerPrinter) {
  CDdmDll ddm;
  ASSERT_EQ(ddm.Load(PlaceDdm("DdmDLL.dll").c_str()), 1u);
  DWORD a = ddm.InitializeExW(u"Lumeno 4200 PCL", 0);
  DWORD one = 1;
  DWORD b = ddm.InitializeExWSpecialOne(u"Lumeno 4200 PS", 0, &one);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(ddm.SetValue(a, 16, 2), 1u);
  // The length counts the closing null: ten characters of address and one more make 11.
  EXPECT_EQ(ddm.SetStringData(a, 1427, "192.0.2.10", 11), 1u);
  // Only the first printer is saved before Termination, and its value must not turn up under the
  // second printer's name.
  EXPECT_EQ(ddm.SaveData(a), 1u);
  EXPECT_EQ(ddm.Termination(a), 1u);
  EXPECT_EQ(ddm.Termination(b), 1u);

  DWORD again = ddm.InitializeExW(u"Lumeno 4200 PCL", 0);
  DWORD other = ddm.InitializeExW(u"Lumeno 4200 PS", 0);
  // 99 is neither expected answer, so a GetValue that leaves the variable alone is noticed.
  DWORD value = 99;
  EXPECT_EQ(ddm.GetValue(again, 16, &value), 1u);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(ddm.GetValue(other, 16, &value), 1u);
  // An item that was not set reads as 0 and still counts as success.
  EXPECT_EQ(value, 0u);
  ddm.Termination(again);
  ddm.Termination(other);
  EXPECT_EQ(ddm.InitializeExW(nullptr, 0), 0u);
}

TEST_F(BindersTest, LibraryPathsStayInsideTheIniFolderTree) {
  const char16_t* ini = u"C:\\Setup\\Disk\\Orbel_en.ini";
  struct Case {
    const char16_t* value;
    const char16_t* expected;  // empty: refused
  } cases[] = {
      {u"TSN\\devquery.dll", u"C:\\Setup\\Disk\\TSN\\devquery.dll"},
      {u".\\DDM\\DdmDLL.dll", u"C:\\Setup\\Disk\\DDM\\DdmDLL.dll"},
      {u"TSN\\..\\DDM\\DdmDLL.dll", u"C:\\Setup\\Disk\\DDM\\DdmDLL.dll"},
      {u"C:\\Setup\\Disk\\TSN\\devquery.dll", u"C:\\Setup\\Disk\\TSN\\devquery.dll"},
      {u"c:\\setup\\disk\\TSN\\devquery.dll", u"c:\\setup\\disk\\TSN\\devquery.dll"},
      {u"..\\ComDLL\\devquery.dll", u""},
      {u"TSN\\..\\..\\devquery.dll", u""},
      {u"C:\\Windows\\System32\\devquery.dll", u""},
      {u"C:\\Setup\\DiskOther\\devquery.dll", u""},
      {u"\\\\server\\share\\devquery.dll", u""},
      {u"devquery.dll", u"C:\\Setup\\Disk\\devquery.dll"},
      {u"", u""},
      {u".", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    // Dots are resolved before the folder is compared: "TSN\..\..\devquery.dll" ends in C:\Setup
    // and is refused, while "TSN\..\DDM\DdmDLL.dll" stays inside. The comparison ignores case but
    // keeps the caller's spelling, and stops at a whole folder name, so "DiskOther" does not pass
    // for "Disk". An empty value or "." names no file.
    EXPECT_EQ(ResolveLibraryPath(ini, c.value), std::u16string(c.expected));
  }
  // Without an INI path there is no folder to resolve against, so the answer is empty.
  EXPECT_EQ(ResolveLibraryPath(nullptr, u"devquery.dll"), u"");
}

}  // namespace
}  // namespace drvinstall_test
