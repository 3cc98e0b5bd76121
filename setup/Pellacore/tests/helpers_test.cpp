// The pages' system helpers: unique printer and share names, the machine's
// shares, the network adapter by type, IPv6 texts, documents and installer
// programs started beside the installer, the .NET check, the Windows Connect
// Now value and the bitmap cache.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "app/SystemHelpers.h"
#include "ini/SetupIni.h"
#include "net/IPv6Utl.h"
#include "net_namespaces.h"
#include "pal/modules.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/resources.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/spooler.h"
#include "pal/sync.h"
#include "support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each share is one value under this key, named after the share. Its descriptor, when it has one,
// sits under the same name in the Security subkey.
constexpr char16_t kSharesKey[] = u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";

// A share of the server service, with a security descriptor or without.
void RegisterShare(const std::u16string& name, bool withDescriptor) {
  HKEY key = nullptr;
  // A failed ASSERT leaves only this helper, so the calling test goes on without the share.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSharesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The s suffix keeps the NULs inside the literal; built from a bare pointer, the string would
  // end after the path.
  const std::u16string lines = u"Path=C:\\Shared\0Remark=\0Type=1\0"s;
  // The byte count takes in the terminator behind c_str(). With the NUL that closes the last line
  // it forms the double NUL that ends a REG_MULTI_SZ list.
  RegSetValueExW(key, name.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(lines.c_str()),
                 static_cast<DWORD>((lines.size() + 1) * 2));
  RegCloseKey(key);
  if (!withDescriptor) return;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::u16string(kSharesKey) + u"\\Security").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Self-relative, DACL present and null.
  const BYTE descriptor[20] = {1, 0, 0x04, 0x80};
  RegSetValueExW(key, name.c_str(), 0, REG_BINARY, descriptor, sizeof descriptor);
  RegCloseKey(key);
}

TEST(UniqueNames, CollidingNamesTakeTheFirstFreeNumberBehindTheirStem) {
  // The empty entry is what a printer without a share name adds to such a list. It must not make
  // an empty base count as a collision.
  const std::vector<std::u16string> names = {u"Orbel Lumeno 4200", u"",        u"Orbel Lumeno 4200 (1)",
                                             u"Office(2)",         u"Shared", u"Shared (Copy 1)"};
  // collided is the expected return value, result the expected output. With rename FALSE a
  // collision is still reported, but no new name is written. For "Shared" with the extra "Copy",
  // the number goes behind the extra word, and as "Shared (Copy 1)" is taken the answer is "Shared
  // (Copy 2)".
  struct Case {
    std::u16string base, extra;
    BOOL rename;
    BOOL collided;
    std::u16string result;
  } const cases[] = {
      {u"Orbel Lumeno 4200", u"", TRUE, TRUE, u"Orbel Lumeno 4200 (2)"},
      {u"ORBEL LUMENO 4200", u"", TRUE, TRUE, u"ORBEL LUMENO 4200 (2)"},
      {u"Orbel Lumeno 4200 (1)", u"", TRUE, TRUE, u"Orbel Lumeno 4200 (2)"},  // a numbered base keeps its stem
      {u"Office(2)", u"", TRUE, TRUE, u"Office (1)"},  // only the bracketed group goes
      {u"Shared", u"Copy", TRUE, TRUE, u"Shared (Copy 2)"},
      {u"Lumeno (draft", u"", TRUE, FALSE, u"Lumeno (draft"},
      {u"Printer X", u"", TRUE, FALSE, u"Printer X"},
      {u"Orbel Lumeno 4200", u"", FALSE, TRUE, u"untouched"},
      {u"", u"", TRUE, FALSE, u"untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.base + u"|" + c.extra));
    // The preset text tells a result left alone from one written with the base name: "Printer X"
    // is free and is written out, while an empty base leaves "untouched".
    std::u16string result = u"untouched";
    EXPECT_EQ(MakeUniquePrinterName(names, c.base, result, c.extra, c.rename), c.collided);
    EXPECT_EQ(result, c.result);
  }
}

TEST(UniqueNames, StemLosesOnlyATrailingBracketedGroupAndItsBlank) {
  // "Name x)" has no opening bracket and "A (b) c" does not end in one, so both stay whole. "(1)"
  // is nothing but the group and leaves an empty stem.
  struct Case {
    std::u16string base, stem;
  } const cases[] = {{u"Name (2)", u"Name"}, {u"Name(2)", u"Name"}, {u"Name x)", u"Name x)"},
                     {u"A (b) c", u"A (b) c"}, {u"(1)", u""},       {u"Name", u"Name"}};
  for (const Case& c : cases) EXPECT_EQ(UniqueNameStem(c.base), c.stem) << pal::ToUtf8(c.base);
}

class SharesTest : public pal::test::SandboxTest {};

// The two checks differ on a share without a descriptor: "Lumeno (1)" counts as used but not as in
// use. Case makes no difference, as "lumeno" shows.
TEST_F(SharesTest, ShareNamesCountTheMachinesSharesAsTaken) {
  RegisterShare(u"Lumeno", true);
  RegisterShare(u"Lumeno (1)", false);
  struct Case {
    std::u16string name;
    BOOL used, inUse;
  } const cases[] = {{u"Lumeno", TRUE, TRUE}, {u"lumeno", TRUE, TRUE}, {u"Lumeno (1)", TRUE, FALSE},
                     {u"Other", FALSE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    EXPECT_EQ(IsNetShareNameUsed(c.name), c.used);
    EXPECT_EQ(IsShareNameInUse(c.name), c.inUse);
  }
  std::u16string result;
  // The list of names is empty, so the collisions can come only from the machine's shares.
  // "Lumeno" and "Lumeno (1)" are both registered, which leaves number 2; the missing descriptor
  // of the second does not free its name.
  EXPECT_TRUE(MakeUniqueShareName({}, u"Lumeno", result, u"", TRUE));
  EXPECT_EQ(result, u"Lumeno (2)");
  // Without the library nothing counts as taken.
  pal::testing::HideSystemModule(u"netapi32.dll", true);
  EXPECT_FALSE(IsNetShareNameUsed(u"Lumeno"));
  EXPECT_FALSE(IsShareNameInUse(u"Lumeno"));
  // The library is shown again so that code run later in this process finds it. The checks above
  // are EXPECTs, so a failure there still reaches this line.
  pal::testing::HideSystemModule(u"netapi32.dll", false);
}

// Each printer's name, then its share name (empty when it has none).
TEST_F(SharesTest, LocalPrintersGiveTheirNamesAndShareNames) {
  ASSERT_TRUE(InstallLocalPrinter(u"Office Lumeno", u"Lumeno"));
  ASSERT_TRUE(InstallLocalPrinter(u"Text"));
  // The entry put in beforehand shows that the function appends and does not clear the list. Each
  // printer then adds two entries, so "Text", which has no share, still adds an empty one.
  std::vector<std::u16string> names{u"kept"};
  EnumLocalPrinterNames(names);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"kept", u"Office Lumeno", u"Lumeno", u"Text", u""}));
}

TEST(IPv6Text, OnlyHexGroupsWithOneCompressionAreAddresses) {
  struct Case {
    const char* text;
    BOOL valid;
  } const cases[] = {
      {"::1", TRUE},
      {"fe80::1", TRUE},
      {"FE80::0202:B3FF:FE1E:8329", TRUE},
      {"2001:db8:0:0:0:0:0:1", TRUE},
      {"::", TRUE},
      {"1::", TRUE},
      {"1:2:3::6:7:8", TRUE},
      {"1::2::3", FALSE},           // two compressions
      {"12345::1", FALSE},          // five digits
      {"", FALSE},
      {"1:2:3:4:5:6:7", FALSE},     // seven groups
      {"1:2:3:4:5:6:7:8:9", FALSE},
      {":1:2:3:4:5:6:7", FALSE},    // an empty group no "::" stands for
      {"1:2:3:4:5:6:7:", FALSE},
      {"fe80::1#", FALSE},          // only hexadecimal digits and colons
      {"fe80::$1", FALSE},
      {"(fe80::1)", FALSE},
      {"fe80::1%eth0", FALSE},
      {"192.168.0.1", FALSE},
      {"g::1", FALSE},
  };
  CIPv6Utl utl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utl.IsValidIPv6Address(pal::ToUtf16(c.text)), c.valid);
    in6_addr address{};
    // The comparison runs one way only: what the checker accepts, inet_pton must accept too. A
    // rejected text is not compared, so the checker may be the stricter of the two.
    if (c.valid) {
      EXPECT_EQ(inet_pton(AF_INET6, c.text, &address), 1);  // the C library agrees
    }
  }
}

// In the third case six groups are written, so "::" stands for two groups of zeros. Short groups
// are filled up to four digits, as db8 becomes 0db8.
TEST(IPv6Text, ExpansionWritesTheEightGroupsFromTheFirstOn) {
  struct Case {
    const char16_t* text;
    const char16_t* full;
    DWORD first, last;
  } const cases[] = {
      {u"fe80::1", u"fe80:0000:0000:0000:0000:0000:0000:0001", 0xfe80, 1},
      {u"::1", u"0000:0000:0000:0000:0000:0000:0000:0001", 0, 1},
      {u"2001:db8::8:800:200c:417a", u"2001:0db8:0000:0000:0008:0800:200c:417a", 0x2001, 0x417a},
  };
  CIPv6Utl utl;
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    std::u16string full;
    EXPECT_TRUE(utl.ExpandAddress(&full, c.text));
    EXPECT_EQ(full, c.full);
    // ParseGroups fills the array backwards: for 2001:db8::8:800:200c:417a, element 7 is 0x2001
    // and element 0 is 0x417a. Code that takes element 0 for the start of the address would read
    // its end.
    DWORD groups[8] = {};
    utl.ParseGroups(c.text, groups);
    EXPECT_EQ(groups[7], c.first);  // the text's first group is element 7
    EXPECT_EQ(groups[0], c.last);
  }
}

// A namespace whose adapters are two tunnels and then an Ethernet link.
class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script =
        "ip -n " + ns_ + " tuntap add dev ta" + suffix_ + " mode tun; ip -n " + ns_ + " addr add 10.91.0.1/24 dev ta" +
        suffix_ + "; ip -n " + ns_ + " link set ta" + suffix_ + " up; " + "ip -n " + ns_ + " tuntap add dev tb" +
        suffix_ + " mode tun; ip -n " + ns_ + " link set tb" + suffix_ + " up; " + "ip link add ve" + suffix_ +
        " netns " + ns_ + " type veth peer name vp" + suffix_ + " netns " + peer_ + "; ip -n " + ns_ +
        " addr add 10.92.0.5/16 dev ve" + suffix_ + "; ip -n " + ns_ + " link set ve" + suffix_ + " up; ip -n " +
        ns_ + " route add default via 10.92.0.254 dev ve" + suffix_;
    ASSERT_TRUE(net_.Make(script)) << "network namespaces cannot be made here (root and iproute2 are needed)";
  }
  template <class Fn>
  void InNamespace(Fn fn) {
    // setns moves only the calling thread, so the work runs in a thread of its own and the test's
    // thread keeps its network. A failed ASSERT in here ends the lambda before fn runs.
    std::thread worker([&] {
      int fd = ::open(("/run/netns/" + ns_).c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::setns(fd, CLONE_NEWNET), 0);
      ::close(fd);
      // The descriptor can be closed by now, since the thread itself belongs to the namespace.
      fn();
    });
    // The lambda holds fn by reference, so the thread must end before this method returns.
    worker.join();
  }
  // The process id keeps the link names of test processes running side by side apart.
  std::string suffix_ = std::to_string(::getpid());
  pal::test::NetNamespaces net_{{"h8ad", "h8ap"}};
  // These names are read from net_, so they must stay declared after it: members are initialised
  // in the order of their declaration.
  std::string ns_ = net_.name(0), peer_ = net_.name(1);
};

TEST_F(AdapterTest, FirstEthernetAdapterGivesItsAddressMaskAndGateway) {
  InNamespace([] {
    std::u16string ip, mask, gateway;
    EXPECT_EQ(GetFirstAdapterAddress(ip, mask, gateway), 0);
    EXPECT_EQ(ip, u"10.92.0.5");
    // The /16 of the veth address, written as a mask.
    EXPECT_EQ(mask, u"255.255.0.0");
    EXPECT_EQ(gateway, u"10.92.0.254");
    // Without the IP helper the outputs stay as they were.
    pal::testing::HideSystemModule(u"iphlpapi.dll", true);
    std::u16string kept = u"kept";
    // One string serves as all three outputs, so a write to any of them would show.
    GetFirstAdapterAddress(kept, kept, kept);
    EXPECT_EQ(kept, u"kept");
    pal::testing::HideSystemModule(u"iphlpapi.dll", false);
  });
}

// The installer media with stand-in programs that record their arguments.
class ShellTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    ::setenv("BROWSER_STANDIN_RECORD", "C:\\started.txt", 1);
    pal::SetSetting("administrator", "no");
  }
  void TearDown() override {
    ::unsetenv("BROWSER_STANDIN_RECORD");
    MediaTest::TearDown();
  }
  void Program(const std::u16string& windowsPath) const {
    const fs::path file = *pal::ToLinuxPath(windowsPath);
    fs::create_directories(file.parent_path());
    fs::copy_file(BROWSER_STANDIN, file, fs::copy_options::overwrite_existing);
  }
  void Class(const std::u16string& key, const std::u16string& value) const {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // A null name sets the key's default value, where a file class and its open command are looked
    // up.
    RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(h);
  }
  // The arguments of the program started, one per line; empty when none was.
  static std::string Started() {
    const fs::path record = *pal::ToLinuxPath(u"C:\\started.txt");
    // The program runs on its own, so its record may appear late. The wait lasts at most 100 times
    // 50 ms, and a case that expects no start takes the full five seconds.
    for (int i = 0; i < 100 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Removing the record keeps one case's arguments from being read as the next one's.
    fs::remove(record);
    return text;
  }
};

TEST_F(ShellTest, DocumentsOpenThroughExplorerOrTheirClass) {
  Program(u"C:\\Windows\\explorer.exe");
  Program(u"C:\\Reader\\reader.exe");
  Class(u".pdf", u"pdffile");
  // The extra word "reader" is handed on as an argument, so a record that begins with it shows
  // that the class command ran and not Explorer.
  Class(u"pdffile\\shell\\open\\command", u"\"C:\\Reader\\reader.exe\" reader \"%1\"");
  WriteFile(SetupFolder() / "Docs" / "Guide.pdf", "%PDF-1.4\n");
  WriteFile(SetupFolder() / "Docs" / "Guide, short.pdf", "%PDF-1.4\n");
  struct Case {
    std::u16string path;
    std::string started;
  } const cases[] = {
      // A PDF beside the program: Explorer, its full path one argument.
      {u"Docs\\Guide.pdf", "C:\\Media\\Setup\\Docs\\Guide.pdf\n"},
      // A comma: the document's own class.
      {u"C:\\Media\\Setup\\Docs\\Guide, short.pdf", "reader\nC:\\Media\\Setup\\Docs\\Guide, short.pdf\n"},
      {u"Docs\\Missing.pdf", ""},
      {u"Docs\\Guide.pdf\" /select \"C:\\Windows", ""},  // a quote could end the argument: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    OpenDocumentOrProgram(c.path);
    EXPECT_EQ(Started(), c.started);
  }
}

TEST_F(ShellTest, InstallerProgramsStartAsAdministratorAndPackagesThroughMsiexec) {
  Program(u"C:\\Media\\Setup\\Utility\\Suite\\SuiteSetup.exe");
  Program(u"C:\\Windows\\System32\\msiexec.exe");
  WriteFile(SetupFolder() / "Utility" / "Suite" / "Suite.msi", "msi");
  struct Case {
    std::u16string path, parameters;
    std::string started;
  } const cases[] = {
      {u"Utility\\Suite\\SuiteSetup.exe", u"/quiet", "/quiet\n"},
      {u"Utility\\Suite\\Suite.msi", u"/qn", "/i\nC:\\Media\\Setup\\Utility\\Suite\\Suite.msi\n/qn\n"},
      {u"Utility\\Suite\\Missing.exe", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    RunInstallerProgram(c.path, c.parameters);
    EXPECT_EQ(Started(), c.started);
  }
}

class NetFrameworkTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // This fills gINIFile, whose first model the release test changes later.
    ASSERT_TRUE(LoadGeneralSettings());
  }
  static void Version(const char16_t* key, DWORD install, DWORD release) {
    HKEY h = nullptr;
    // The versions are written to the 32-bit view of the registry, so a reader of the 64-bit view
    // would not find them.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &h,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(h, u"Install", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&install), 4);
    RegSetValueExW(h, u"Release", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&release), 4);
    RegCloseKey(h);
  }
};

constexpr char16_t kClient[] = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client";
constexpr char16_t kFull[] = u"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Full";

TEST_F(NetFrameworkTest, RequirementComesFromTheUtilityIniOfTheUsersLanguage) {
  struct Case {
    const char* language;
    bool removeFile;
    std::u16string version;
    DWORD release;
  } const cases[] = {{"1033", false, u"4.6.2", 394802}, {"2057", false, u"4.6.2", 394802},
                     {"1041", false, u"4.8", 528040},  {"1033", true, u"4.5.2", 379893}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.removeFile ? " without the file" : ""));
    pal::SetSetting("language", c.language);
    // The file is not put back, so the case that removes it has to stay last.
    if (c.removeFile) fs::remove(SetupFolder() / "Utility" / "Suite" / "SuiteSetup.ini");
    // These starting values are what the last case expects back: without the file both must stay
    // as they are.
    std::u16string version = u"4.5.2";
    DWORD release = 379893;
    ReadNetFrameworkRequirement(version, release);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(release, c.release);
  }
}

// The set-up data asks for release 394802. In the third case the client's 379893 is too low, but
// the full key's 461808 is enough. In the last one the release is high enough, yet Install is 0,
// so it does not count.
TEST_F(NetFrameworkTest, ClientThenFullKeyMustHoldTheRequiredRelease) {
  struct Case {
    const char* name;
    DWORD clientInstall, clientRelease;  // 0, 0: no key
    DWORD fullInstall, fullRelease;
    BOOL installed;
  } const cases[] = {
      {"none", 0, 0, 0, 0, FALSE},
      {"client", 1, 394802, 0, 0, TRUE},
      {"client too old, full", 1, 379893, 1, 461808, TRUE},
      {"client too old alone", 1, 379893, 0, 0, FALSE},
      {"full not installed", 0, 0, 0, 528040, FALSE},
  };
  CPellacoreApp app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the keys of the case before, which would otherwise still satisfy the check.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\NET Framework Setup");
    // The release alone decides whether a key is written, so a case can have a key whose Install
    // is 0.
    if (c.clientRelease) Version(kClient, c.clientInstall, c.clientRelease);
    if (c.fullRelease) Version(kFull, c.fullInstall, c.fullRelease);
    EXPECT_EQ(IsNetFramework4Installed(app), c.installed);
    // The required version is stored in the app whether or not the check succeeds.
    EXPECT_EQ(app.m_strNetFrameworkVersion, u"4.6.2");
  }
  // A first model that asks for no check needs none.
  gINIFile->m_mapModels.begin()->second.m_bCheckNetFramework = FALSE;
  // The registry still holds the last case, which failed, so TRUE can come only from the
  // switched-off check.
  EXPECT_TRUE(IsNetFramework4Installed(app));
}

class WcnTest : public pal::test::SandboxTest {};

constexpr char16_t kWcnKey[] = u"SYSTEM\\CurrentControlSet\\services\\wcncsvc\\Parameters";

// Switching UPnP off and back restores what was there, a value of the
// administrator's own included.
TEST_F(WcnTest, DisableUPnPIsPutBackAsItWas) {
  EXPECT_FALSE(SetWcnDisableUPnP());  // no service
  EXPECT_FALSE(RestoreWcnDisableUPnP());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kWcnKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // An absent value gives nullopt, which keeps it apart from a value of 0.
  auto value = [&]() -> std::optional<DWORD> {
    DWORD data = 0, size = 4, type = 0;
    if (RegQueryValueExW(key, u"DisableUPnP", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
      return std::nullopt;
    return data;
  };
  struct Case {
    std::optional<DWORD> before;
  } const cases[] = {{std::nullopt}, {0}, {1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before ? std::to_string(*c.before) : "absent");
    RegDeleteValueW(key, u"DisableUPnP");
    if (c.before) RegSetValueExW(key, u"DisableUPnP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*c.before), 4);
    EXPECT_TRUE(SetWcnDisableUPnP());
    EXPECT_EQ(value(), std::optional<DWORD>(1));
    // Had the second call saved the state afresh, it would have saved the 1 just written, and the
    // restore would leave 1 in place of an absent value or 0.
    EXPECT_TRUE(SetWcnDisableUPnP());  // a second search keeps the first state to put back
    EXPECT_TRUE(RestoreWcnDisableUPnP());
    // A value that was absent must be gone again, not set to 0.
    EXPECT_EQ(value(), c.before);
  }
  RegCloseKey(key);
}

TEST_F(WcnTest, BitmapCacheKeepsOneBitmapPerIdInItsHundredSlots) {
  CPellacoreApp app;
  // The first load takes slot 0, which is why the loop below starts at 1.
  HBITMAP band = LoadCachedBitmap(1741, 0, 0);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(LoadCachedBitmap(1741, 20, 20), band);  // the size is no part of the key
  EXPECT_EQ(LoadCachedBitmap(9999, 0, 0), nullptr);  // no such bitmap
  // Stops one short of the end, so exactly one slot stays free for the next new id. The made-up
  // ids from 5001 on match none of those loaded here.
  for (size_t slot = 1; slot < CPellacoreApp::kBitmapSlots - 1; ++slot)
    app.m_bitmapCache[slot] = {static_cast<DWORD>(5000 + slot),
                               static_cast<HBITMAP>(LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(1741),
                                                               IMAGE_BITMAP, 0, 0, LR_COLOR))};
  EXPECT_NE(LoadCachedBitmap(311, 0, 0), nullptr);    // the hundredth
  // With all slots filled, a new id gets null and pushes out no other bitmap.
  EXPECT_EQ(LoadCachedBitmap(2049, 0, 0), nullptr);   // the hundred and first
  EXPECT_NE(LoadCachedBitmap(311, 0, 0), nullptr);    // still held
}

}  // namespace
}  // namespace pellacore::test
