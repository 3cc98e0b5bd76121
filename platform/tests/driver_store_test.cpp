// The driver store: INF reading, packages copied into the store and printer
// drivers installed from them per environment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <thread>

#include "pal/driver_store.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/setupapi.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "peers.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInf[] =
    "; sample\r\n"
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nDriverVer=06/01/2026,%VER%\r\n"
    "[Manufacturer]\r\n%Maker%=Maker,NTamd64,NTx86.6.0\r\n"
    "[Maker]\r\n\"Plain Model\" = PLAIN\r\n"
    "[Maker.NTamd64]\r\n\"Model; One\" = ONE, USBPRINT\\One ; a comment\r\n\"Broken\" = BROKEN\r\n"
    "[Maker.NTx86.6.0]\r\n\"Model; One\" = ONE_X86\r\n"
    "[ONE]\r\nCopyFiles=COMMON,@extra.dat\r\nDriverFile=drv.dll\r\nConfigFile=ui.dll\r\nDataFile=\"one.dat\"\r\n"
    "HelpFile=help.hlp\r\n"
    "[ONE_X86]\r\nDriverFile=drv32.dll\r\nConfigFile=ui32.dll\r\nDataFile=one.dat\r\n"
    "[PLAIN]\r\nDriverFile=p.dll\r\nConfigFile=p.dll\r\nDataFile=p.dat\r\n"
    "[BROKEN]\r\nDriverFile=b.dll\r\nConfigFile=b.dll\r\n"
    "[COMMON]\r\ndrv.dll\r\nshared.dll,,,0x20\r\n"
    "[Strings]\r\nMaker=\"Maker Inc\"\r\nVER=\"2.0.0.5\"\r\n";

TEST(InfReaderTest, FindsTheModelOfEachEnvironment) {
  std::u16string text = pal::InfText(kInf);
  // The name is given in lower case although the INF has "Model; One": model names match without
  // regard to case.
  auto x64 = pal::ReadInfDriver(text, u"model; one", u"NTamd64");
  ASSERT_TRUE(x64);
  EXPECT_EQ(x64->install_section, u"ONE");
  EXPECT_EQ(x64->driver_file, u"drv.dll");
  EXPECT_EQ(x64->data_file, u"one.dat");
  EXPECT_EQ(x64->help_file, u"help.hlp");
  // CopyFiles is COMMON,@extra.dat. COMMON is a section holding drv.dll and shared.dll, while the
  // @ names a single file directly. drv.dll is already the driver file and is not repeated, and
  // the ",,,0x20" after shared.dll is cut off, which leaves these two in this order.
  EXPECT_EQ(x64->other_files, (std::vector<std::u16string>{u"shared.dll", u"extra.dat"}));
  EXPECT_EQ(x64->driver_ver, u"06/01/2026,2.0.0.5");
  // The manufacturer line lists NTx86.6.0, so asking for NTx86 has to accept a decoration that
  // goes on with a version. The same model name then leads to ONE_X86 instead of ONE.
  auto x86 = pal::ReadInfDriver(text, u"Model; One", u"NTx86");
  ASSERT_TRUE(x86);
  EXPECT_EQ(x86->driver_file, u"drv32.dll");
  // A model only in the undecorated section is not seen where a decorated one is listed.
  EXPECT_FALSE(pal::ReadInfDriver(text, u"Plain Model", u"NTamd64"));
  EXPECT_FALSE(pal::ReadInfDriver(text, u"Broken", u"NTamd64"));  // no data file
  EXPECT_FALSE(pal::ReadInfDriver(text, u"Nobody", u"NTamd64"));
}

TEST(InfReaderTest, TextFormsAndOtherClasses) {
  std::string utf16 = "\xFF\xFE";
  // A zero after each byte makes UTF-16 little endian out of the sample, which works because the
  // sample is pure ASCII. The FF FE mark in front tells the reader which form it has.
  for (char c : std::string(kInf)) utf16 += std::string{c, '\0'};
  EXPECT_TRUE(pal::ReadInfDriver(pal::InfText(utf16), u"Model; One", u"NTamd64"));
  std::string other(kInf);
  other.replace(other.find("Class=Printer"), 13, "Class=Net");
  EXPECT_FALSE(pal::ReadInfDriver(pal::InfText(other), u"Model; One", u"NTamd64"));
  // Broken text has to end in "no driver" and not in a crash or an endless loop: nothing at all, a
  // section header that is never closed, empty fields, an empty %% token, and a UTF-16 mark
  // followed by half a character.
  for (const char* damaged : {"", "[", "[Version\r\nClass=Printer", "[Manufacturer]\r\n=,,,\r\n%%=\r\n", "\xFF\xFE["})
    EXPECT_FALSE(pal::ReadInfDriver(pal::InfText(damaged), u"x", u"NTamd64")) << damaged;
}

// A name is judged by where it ends up, not by whether it contains dots. sub\..\extra.dat goes
// down one folder and up one, so it is still in the package and is read; sub\..\..\secret.txt goes
// up once more and is refused. Forward slashes, rooted paths and drive letters are covered too,
// and one bad name makes the whole model unreadable.
TEST(InfReaderTest, FileNamesMustStayInThePackagesFolder) {
  struct Case {
    const char* copy_files;
    bool read;
  } cases[] = {
      {"@extra.dat", true},
      {"@sub\\extra.dat", true},
      {"@sub\\..\\extra.dat", true},
      {"@..\\..\\..\\secret.txt", false},
      {"@sub\\..\\..\\secret.txt", false},
      {"@../secret.txt", false},
      {"@\\Windows\\secret.txt", false},
      {"@C:\\secret.txt", false},
      {"@..", false},
      {"LIST", false},  // a list entry that leads out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy_files);
    std::string inf(kInf);
    // 17 is the length of "COMMON,@extra.dat", so the case's text becomes the complete CopyFiles
    // value.
    inf.replace(inf.find("COMMON,@extra.dat"), 17, c.copy_files);
    // Added in each case, but it matters just where CopyFiles names LIST. There the bad name is
    // found one step later, inside the section.
    inf += "[LIST]\r\n..\\ui.dll\r\n";
    EXPECT_EQ(pal::ReadInfDriver(pal::InfText(inf), u"Model; One", u"NTamd64").has_value(), c.read);
  }
  std::string outside(kInf);
  // The same rule holds for the files named by their own keys, not just for the CopyFiles list.
  outside.replace(outside.find("DriverFile=drv.dll"), 18, "DriverFile=..\\drv.dll");
  EXPECT_FALSE(pal::ReadInfDriver(pal::InfText(outside), u"Model; One", u"NTamd64"));
}

// Helpers shared by the store tests. Paths are given in Windows form and turned into sandbox paths
// with ToLinuxPath. Package files hold their version as content, so a test can tell from an
// installed file which package it came from.
class DriverStoreTest : public pal::test::SandboxTest {
 protected:
  // Writes the sample INF with another version, which reaches DriverVer through the %VER% string,
  // and the files that the ONE and ONE_X86 models need. Two packages made with different versions
  // therefore differ in the INF and in each file.
  void Package(const std::u16string& folder, const std::string& version) {
    fs::path p = *pal::ToLinuxPath(folder);
    fs::create_directories(p);
    std::string inf(kInf);
    inf.replace(inf.find("2.0.0.5"), 7, version);
    std::ofstream(p / "maker.inf", std::ios::binary) << inf;
    for (const char* f : {"drv.dll", "drv32.dll", "ui32.dll", "ui.dll", "one.dat", "help.hlp", "shared.dll", "extra.dat"})
      std::ofstream(p / f) << version;
  }
  // A file that is missing or cannot be opened reads as an empty string, so comparing with a
  // non-empty text also proves that the file exists.
  static std::string Content(const std::u16string& path) {
    std::ifstream in(*pal::ToLinuxPath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Creates the parent folders as needed and replaces a file that is already there.
  static void Write(const std::u16string& path, const std::string& bytes) {
    fs::path p = *pal::ToLinuxPath(path);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The drivers listed for the running environment.
  // The drivers listed now. Another process may add one between the size
  // query and the listing, so a listing that no longer fits is asked again.
  static std::vector<DRIVER_INFO_3W> Drivers(std::vector<BYTE>& buffer) {
    // The size query is expected to fail; it is made for the value it leaves in needed.
    DWORD needed = 0, returned = 0;
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &returned);
    for (;;) {
      buffer.assign(needed, 0);
      // needed goes in as the buffer size and comes back as the size required, so after a failed
      // call the next assign already uses the new figure. A failure other than a short buffer ends
      // the loop with an empty list.
      if (EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &returned)) break;
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    }
    auto* first = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
    // The structures are copied but their string pointers still lead into buffer. The caller has
    // to be done with them before passing the same buffer again, as the waiting loops below do.
    return std::vector<DRIVER_INFO_3W>(first, first + returned);
  }
  static constexpr char16_t kDriverFiles[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
};

// Storing the same package again returns the name it already has, oem0.inf, while a package with
// other content gets the next number, oem1.inf. The tests below rely on this to look up a stored
// package by storing it once more.
TEST_F(DriverStoreTest, CopyOemInfNamesEachPackageOnce) {
  Package(u"C:\\pkg\\a", "1.0.0.0");
  Package(u"C:\\pkg\\b", "1.1.0.0");
  WCHAR name[MAX_PATH];
  DWORD needed = 0;
  LPWSTR component = nullptr;
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\a\\maker.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, &needed, &component));
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem0.inf");
  EXPECT_EQ(std::u16string(component), u"oem0.inf");
  // "C:\Windows\INF\oem0.inf" has 23 characters, and the size counts the terminating zero as well.
  EXPECT_EQ(needed, 24u);
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\a\\maker.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem0.inf");
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\b\\maker.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem1.inf");
  // Package b is already stored as oem1.inf, so the failure comes from the room for the name
  // alone: five characters cannot hold the path.
  EXPECT_FALSE(SetupCopyOEMInfW(u"C:\\pkg\\b\\maker.inf", nullptr, SPOST_PATH, 0, name, 5, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(SetupCopyOEMInfW(u"C:\\pkg\\none.inf", nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(DriverStoreTest, InstallsTheStoresBestPackagePerEnvironment) {
  Package(u"C:\\pkg\\new", "2.0.0.0");
  Package(u"C:\\pkg\\old", "1.5.0.0");
  // Programs may look these functions up at run time, so both have to be found by name in the
  // module, here asked for in mixed case.
  HMODULE spooler = LoadLibraryW(u"WinSpool.drv");
  ASSERT_NE(spooler, nullptr);
  EXPECT_NE(GetProcAddress(spooler, "InstallPrinterDriverFromPackageW"), nullptr);
  EXPECT_NE(GetProcAddress(spooler, "UploadPrinterDriverPackageW"), nullptr);
  FreeLibrary(spooler);

  // Nothing has been stored yet, so no package can supply the model.
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", nullptr, 0),
            HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER));
  // The newer package goes in first. If the last one stored were taken in place of the highest
  // version, the files checked below would read 1.5.0.0.
  for (const char16_t* inf : {u"C:\\pkg\\new\\maker.inf", u"C:\\pkg\\old\\maker.inf"})
    ASSERT_TRUE(SetupCopyOEMInfW(inf, nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", nullptr, 0), S_OK);
  EXPECT_EQ(Content(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\drv.dll"), "2.0.0.0");
  // shared.dll is named just in the COMMON section, so this shows that listed files are copied
  // along with the driver's own.
  EXPECT_EQ(Content(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\shared.dll"), "2.0.0.0");

  // The older package by its stored path, for the 32-bit environment.
  WCHAR stored[MAX_PATH];
  // Three characters are too few for the stored path. The size is a count of characters that the
  // call may also write to, which is why it is set again before the second try.
  ULONG size = 3;
  EXPECT_EQ(UploadPrinterDriverPackageW(nullptr, u"C:\\pkg\\old\\maker.inf", u"Windows NT x86", 0, nullptr, stored,
                                        &size),
            HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  size = MAX_PATH;
  ASSERT_EQ(UploadPrinterDriverPackageW(nullptr, u"C:\\pkg\\old\\maker.inf", u"Windows NT x86", 0, nullptr, stored,
                                        &size),
            S_OK);
  // The old package was the second one stored, and its folder still has number 1: uploading a
  // package that the store already holds answers with the existing copy.
  EXPECT_EQ(std::u16string(stored), u"C:\\Windows\\System32\\DriverStore\\FileRepository\\maker.inf_1\\maker.inf");
  // Passing the stored INF path asks for this package instead of leaving the choice to the store.
  // For Windows NT x86 the model resolves to ONE_X86, so the driver file is drv32.dll and it lands
  // in the W32X86 folder.
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, stored, u"Model; One", u"Windows NT x86", 0), S_OK);
  DWORD needed = 0, returned = 0;
  EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(u"Windows NT x86"), 2, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, const_cast<LPWSTR>(u"Windows NT x86"), 2, buffer.data(), needed, &needed,
                                  &returned));
  ASSERT_EQ(returned, 1u);
  auto* info = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data());
  EXPECT_EQ(std::u16string(info->pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(info->pDriverPath), u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\drv32.dll");

  // A path outside the store, and an environment the spooler does not keep.
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, u"C:\\pkg\\old\\maker.inf", u"Model; One", nullptr, 0),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // The store does hold this model, so the refusal has to come from the environment name.
  EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", u"Windows IA64", 0),
            HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT));
}

// --- several processes, killed processes, failed installations ---------------

using pal::test::Peers;
// The helper program that the tests below run as separate processes, since a kill or a race
// between processes cannot be shown with threads. "install" takes a driver name, a source folder
// and a count, and a # in the name makes the drivers' names differ. "at" holds back the command
// after it until a given time.
constexpr char kPeer[] = "spooler_peer";

// Uses the system clock because the value is handed to other processes as nanoseconds since the
// epoch, which they can compare with their own clock reading.
long long RealTimeNs(std::chrono::milliseconds from_now) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             (std::chrono::system_clock::now() + from_now).time_since_epoch())
      .count();
}

// Two processes per round store different packages at the same moment and so compete for the next
// free oem number. If both took the same one, a package would be overwritten or two would share a
// name; the counts and contents at the end would show either.
TEST_F(DriverStoreTest, ProcessesStoringPackagesAtOnceKeepEveryPackageUnderItsOwnName) {
  constexpr int kRounds = 5;
  std::vector<std::u16string> infs;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Peers peers(kPeer);
    // The start lies 400 ms ahead so that both packages can be written and both processes started
    // before it. Without a common start the first might be finished before the second begins.
    long long at = RealTimeNs(std::chrono::milliseconds(400));
    for (char which : {'a', 'b'}) {
      std::u16string folder = u"C:\\pkg\\r" + pal::ToUtf16(std::to_string(round)) + static_cast<char16_t>(which);
      // Gives "1.0.a.0" and "1.0.b.0" in round 0. The letter is there to make the two INF files
      // differ, since equal packages would rightly share one name.
      Package(folder, "1." + std::to_string(round) + "." + std::string(1, which) + ".0");
      infs.push_back(folder + u"\\maker.inf");
      ASSERT_TRUE(peers.Start({"at", std::to_string(at), "store", pal::ToUtf8(infs.back())}));
    }
    EXPECT_EQ(peers.Wait(), (std::vector<int>{0, 0}));
  }
  // Each package is found stored, under a name no other package has.
  size_t stored = 0;
  for (const auto& entry : fs::directory_iterator(*pal::ToLinuxPath(u"C:\\Windows\\INF")))
    stored += entry.path().filename().string().starts_with("oem");
  // Five rounds of two packages make ten files.
  EXPECT_EQ(stored, infs.size());
  std::set<std::u16string> names;
  for (const std::u16string& inf : infs) {
    SCOPED_TRACE(pal::ToUtf8(inf));
    WCHAR name[MAX_PATH];
    // The package is in the store by now, so this call adds nothing and just tells the name it was
    // given. The content check then proves that the name leads to this package and not to its
    // rival.
    ASSERT_TRUE(SetupCopyOEMInfW(inf.c_str(), nullptr, SPOST_PATH, 0, name, MAX_PATH, nullptr, nullptr));
    EXPECT_EQ(Content(name), Content(inf));
    names.insert(name);
  }
  EXPECT_EQ(names.size(), infs.size());
  // Counts all files in the folder, whatever their name, so a temporary file left behind or a
  // second copy made by the lookups above would show.
  EXPECT_EQ(std::distance(fs::directory_iterator(*pal::ToLinuxPath(u"C:\\Windows\\INF")), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(infs.size()));
}

// Each round kills an updater at a different point and then reads the installed file. It has to be
// entirely the old or entirely the new version, so an update must not write into the installed
// file in place.
TEST_F(DriverStoreTest, AnUpdateKilledWhileCopyingLeavesTheInstalledDriverWhole) {
  // Two megabytes take long enough to copy for a kill to land in the middle. Each file is one
  // letter repeated, so a mixture of versions is easy to detect.
  constexpr size_t kSize = 2 << 20;
  for (char version : {'o', 'n'}) {
    std::u16string folder = version == 'o' ? u"C:\\old" : u"C:\\new";
    Write(folder + u"\\drv.dll", std::string(kSize, version));
    Write(folder + u"\\data.dat", std::string(1, version));
    Write(folder + u"\\ui.dll", std::string(1, version));
  }
  ASSERT_EQ(Peers::Run(kPeer, {"install", "Updated", "C:\\old", "1"}), 0);
  const std::u16string installed = std::u16string(kDriverFiles) + u"\\drv.dll";
  // The fixed seed gives the same series of delays in each run, though where the kill lands still
  // depends on the machine.
  std::mt19937 random(20261218);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // Taken before the updater starts; a changed time is the sign that it has replaced the file at
    // least once.
    const fs::file_time_type before = fs::last_write_time(*pal::ToLinuxPath(installed));
    Peers updater(kPeer);
    // The high count keeps the updater busy, so it is still working when it is killed.
    ASSERT_TRUE(updater.Start({"install", "Updated", "C:\\new", "100000"}));
    // Killed at some moment after the update has begun its work.
    for (int waited = 0; waited < 2000 && fs::last_write_time(*pal::ToLinuxPath(installed)) == before; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Up to 20 ms more, to spread the kills over different steps of the work.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    updater.Kill();
    // Read after the kill, when no one can change the file any more. The size comes first, as a
    // file cut short is the likeliest damage. Comparing inside EXPECT_TRUE keeps a failure from
    // printing megabytes of letters.
    std::string bytes = Content(installed);
    ASSERT_EQ(bytes.size(), kSize);
    EXPECT_TRUE(bytes == std::string(kSize, 'o') || bytes == std::string(kSize, 'n'));
    // What the killed update left is overwritten by the next one.
    ASSERT_EQ(Peers::Run(kPeer, {"install", "Updated", "C:\\old", "1"}), 0);
    ASSERT_EQ(Content(installed), std::string(kSize, 'o'));
  }
}

// A driver has to appear in the list when its files and its record are complete, and not before.
// The test kills an installer of new drivers at changing moments and then examines whatever is
// listed.
TEST_F(DriverStoreTest, AFirstInstallationKilledAtAnyMomentListsTheDriverWholeOrNotAtAll) {
  Write(u"C:\\src\\drv.dll", "driver");
  Write(u"C:\\src\\data.dat", "data");
  Write(u"C:\\src\\ui.dll", "ui");
  std::mt19937 random(1218);
  std::vector<BYTE> buffer;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    Peers installer(kPeer);
    // The round is part of the name, as in "Fresh 3-#", so each round installs drivers that were
    // not there before and does not merely update those of the last one.
    std::string name = "Fresh " + std::to_string(round) + "-#";
    // Enough new drivers to be killed among, few enough to end on their own.
    ASSERT_TRUE(installer.Start({"install", name, "C:\\src", "100"}));
    // Read after the start, so some drivers may be counted already. The loop below waits for the
    // number to change from here, and if no change comes it gives up after three seconds.
    const size_t listed = Drivers(buffer).size();
    // Killed at some moment after the installations have begun.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Drivers(buffer).size() == listed && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
    installer.Kill();
    // This covers the drivers of earlier rounds as well as the new ones. All of them were
    // installed from the same source, so the three paths are the same for each; a half-written
    // record would show as a wrong path or version.
    for (const DRIVER_INFO_3W& d : Drivers(buffer)) {
      SCOPED_TRACE(pal::ToUtf8(d.pName));
      EXPECT_EQ(pal::WideView(d.pDriverPath), std::u16string(kDriverFiles) + u"\\drv.dll");
      EXPECT_EQ(pal::WideView(d.pDataFile), std::u16string(kDriverFiles) + u"\\data.dat");
      EXPECT_EQ(pal::WideView(d.pConfigFile), std::u16string(kDriverFiles) + u"\\ui.dll");
      EXPECT_EQ(d.cVersion, 3u);
    }
  }
  // The installers did install: the checks above saw drivers.
  EXPECT_GT(Drivers(buffer).size(), 0u);
}

// Drivers another process installs meanwhile sort before the settled ones,
// so that a listing read piece by piece would meet some settled driver twice
// or miss one.
TEST_F(DriverStoreTest, AListingWhileAnotherProcessInstallsNamesEveryDriverOnce) {
  // One set of source files serves both groups of drivers; the listing depends on their names
  // alone.
  Write(u"C:\\src\\drv.dll", "driver");
  Write(u"C:\\src\\data.dat", "data");
  Write(u"C:\\src\\ui.dll", "ui");
  constexpr size_t kSettled = 60;
  // Run to its end before the second installer starts, so exactly these 60 have to be in each
  // listing, while the number of "Added" drivers may differ from one to the next.
  ASSERT_EQ(Peers::Run(kPeer, {"install", "Settled #", "C:\\src", std::to_string(kSettled)}), 0);
  Peers installer(kPeer);
  ASSERT_TRUE(installer.Start({"install", "Added #", "C:\\src", "200"}));
  // Room for every driver at once: each listing is one reading.
  std::vector<BYTE> buffer(4 << 20);
  for (int listing = 0; listing < 10; ++listing) {
    SCOPED_TRACE(listing);
    DWORD needed = 0, returned = 0;
    ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), static_cast<DWORD>(buffer.size()), &needed,
                                    &returned));
    auto* first = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    std::set<std::u16string> names;
    size_t settled = 0;
    for (const DRIVER_INFO_3W& d : std::span(first, returned)) {
      // The insertion fails when the name is already in the set, which means that this listing
      // gave the driver twice. The count of settled ones catches the opposite case, a driver left
      // out.
      EXPECT_TRUE(names.emplace(pal::WideView(d.pName)).second) << pal::ToUtf8(d.pName);
      settled += pal::WideView(d.pName).starts_with(u"Settled ");
    }
    EXPECT_EQ(settled, kSettled);
  }
  // The installer must also finish without an error, so the listings have not disturbed it either.
  EXPECT_EQ(installer.Wait(), std::vector<int>{0});
}

TEST_F(DriverStoreTest, AFailedInstallationLeavesNothingOfWhatItCopied) {
  // An earlier version is installed; each package below fails.
  Package(u"C:\\pkg\\good", "1.0.0.0");
  // The good package supplies the state that has to survive: files that read 1.0.0.0.
  ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\good\\maker.inf", nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Model; One", nullptr, 0), S_OK);
  // A stored package lies in System32\DriverStore\FileRepository\maker.inf_N, and three steps up
  // from there is System32. The file that the first case names therefore really exists, and the
  // refusal cannot be due to its absence.
  Write(u"C:\\Windows\\System32\\secret.txt", "secret");
  struct Case {
    const char* name;
    const char* copy_files;  // in place of the model's own
    HRESULT result;
  } cases[] = {
      {"a name that leads out of the package", "COMMON,@..\\..\\..\\secret.txt", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"a file the package lacks", "COMMON,@extra.dat,@missing.dat", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string folder = u"C:\\pkg\\bad" + pal::ToUtf16(std::to_string(n++));
    // n was raised on the line before, so folder bad0 gets version 2.0.0.1. The version differs
    // from the installed one, so a file copied from this package would be recognised by its
    // content.
    Package(folder, "2.0.0." + std::to_string(n));
    std::string inf = Content(folder + u"\\maker.inf");
    // Package writes the plain sample INF, so the faulty list is put in afterwards and the file
    // written again before the upload.
    inf.replace(inf.find("COMMON,@extra.dat"), 17, c.copy_files);
    Write(folder + u"\\maker.inf", inf);
    WCHAR stored[MAX_PATH];
    ULONG size = MAX_PATH;
    // Storing accepts the package; the fault comes to light at installation. The install call is
    // given the stored path, as otherwise the good package in the store could be used.
    ASSERT_EQ(UploadPrinterDriverPackageW(nullptr, (folder + u"\\maker.inf").c_str(), nullptr, 0, nullptr, stored,
                                          &size),
              S_OK);
    EXPECT_EQ(InstallPrinterDriverFromPackageW(nullptr, stored, u"Model; One", nullptr, 0), c.result);
    EXPECT_FALSE(fs::exists(*pal::ToLinuxPath(std::u16string(kDriverFiles) + u"\\secret.txt")));
    EXPECT_FALSE(fs::exists(*pal::ToLinuxPath(std::u16string(kDriverFiles) + u"\\missing.dat")));
    // The package does contain these files, so some might be copied before the missing one is
    // noticed. They must still hold the old version afterwards.
    for (const char16_t* file : {u"drv.dll", u"ui.dll", u"one.dat", u"help.hlp", u"shared.dll", u"extra.dat"})
      EXPECT_EQ(Content(std::u16string(kDriverFiles) + u"\\" + file), "1.0.0.0") << pal::ToUtf8(file);
    // Working copies with a leading ~ have to be gone as well, not just the files under their
    // final names.
    size_t others = 0;
    for (const auto& entry : fs::directory_iterator(*pal::ToLinuxPath(kDriverFiles)))
      others += entry.path().filename().string().starts_with("~");
    EXPECT_EQ(others, 0u);
  }
}

}  // namespace

// ---- plug and play of USB printers ----

constexpr char kUsbInf[] =
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nDriverVer=06/01/2026,1.0.0.0\r\n"
    "[Manufacturer]\r\n%Maker%=Maker,NTamd64\r\n"
    "[Maker.NTamd64]\r\n\"Maker One PCL\" = ONE, USBPRINT\\MakerModel_One\r\n"
    "\"Maker One PS\" = ONE, USBPRINT\\MakerModel_One\r\n"
    "\"Maker Two\" = ONE, USBPRINT\\MakerModel_Two, WSDPRINT\\MakerModel_Two\r\n"
    "[ONE]\r\nDriverFile=drv.dll\r\nConfigFile=ui.dll\r\nDataFile=one.dat\r\n"
    "[Strings]\r\nMaker=\"Maker Inc\"\r\n";

// Adds a simulated USB hub to the store tests. The devices are sections of devices.ini in the
// sandbox root, and the package of kUsbInf supplies drivers for them. Two of its models, "Maker
// One PCL" and "Maker One PS", have the same hardware id, so the tests can see which of several
// fitting drivers is chosen.
class PlugAndPlayTest : public DriverStoreTest {
 protected:
  // A printer on the hub: its instance, port, IEEE 1284 id, plugged or not.
  struct Plugged {
    const char* instance;
    const char* port;
    const char* device_id;
    bool present;
  };
  // Replaces the whole file, so a call describes all the devices on the hub and not an addition to
  // them.
  void Plug(const std::vector<Plugged>& printers) {
    std::ofstream hub(root() / "devices.ini", std::ios::trunc);
    for (const Plugged& p : printers)
      hub << "[" << p.instance << "]\nService = usbprint\nLocation = " << p.port << "\nDeviceId = " << p.device_id
          << "\nPresent = " << (p.present ? 1 : 0) << "\n";
  }
  // The ASSERT leaves just this helper when it fails; the calling test records the failure but
  // goes on.
  void StagePackage() {
    fs::path p = *pal::ToLinuxPath(u"C:\\pkg\\usb");
    fs::create_directories(p);
    std::ofstream(p / "maker.inf", std::ios::binary) << kUsbInf;
    for (const char* f : {"drv.dll", "ui.dll", "one.dat"}) std::ofstream(p / f) << f;
    ASSERT_TRUE(SetupCopyOEMInfW(u"C:\\pkg\\usb\\maker.inf", nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr));
  }
  // A null device id stands for the root of the device tree, so the search covers all devices. The
  // synchronous flag makes the call return after the work is done, which lets a test list the
  // printers straight away.
  static void Reenumerate() {
    DEVINST root = 0;
    ASSERT_EQ(CM_Locate_DevNodeW(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL), CR_SUCCESS);
    ASSERT_EQ(CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS), CR_SUCCESS);
  }
  // Port and driver of each local printer, by name.
 public:
  // Public because ExpectAQueueSoonAfterStaging, which is not a member, needs AwaitPrinters. The
  // strings are copied into the map, so the result does not depend on the buffer, and the order of
  // the listing does not matter to the comparisons. No printers and a failed listing both give an
  // empty map.
  static std::map<std::u16string, std::pair<std::u16string, std::u16string>> Printers() {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> out;
    if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count))
      for (DWORD i = 0; i < count; ++i) {
        const auto& p = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())[i];
        out[p.pPrinterName] = {p.pPortName, p.pDriverName};
      }
    return out;
  }
  static void DeletePrinterNamed(const char16_t* name) {
    HANDLE printer = nullptr;
    // Deleting needs more than the rights a handle gets by default, so full access is asked for
    // when opening.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &printer, &all));
    ASSERT_TRUE(DeletePrinter(printer));
    ClosePrinter(printer);
  }
  // The printers once there are some, listing them (which runs the plug and
  // play that is due) for up to ten seconds.
  static std::map<std::u16string, std::pair<std::u16string, std::u16string>> AwaitPrinters() {
    // The first listing is made without a delay. When the time runs out the map is still empty, so
    // the caller's comparison fails and the test does not hang.
    const auto start = std::chrono::steady_clock::now();
    auto queues = Printers();
    while (queues.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      queues = Printers();
    }
    return queues;
  }
};

TEST_F(PlugAndPlayTest, APluggedPrinterGetsTheStoresDriverAndAPrinterOnItsPort) {
  // The hardware id is built from maker and model with the space made an underscore: "Maker" and
  // "Model One" give USBPRINT\MakerModel_One, which the INF lists. The second printer spells the
  // keys out in full and would match "Maker Two" if it were plugged in. The third matches no
  // entry.
  Plug({{"USB\\VID_1&PID_1\\1", "USB001", "MFG:Maker;MDL:Model One;CLS:PRINTER;", true},
        {"USB\\VID_1&PID_2\\2", "USB002", "MANUFACTURER:Maker;MODEL:Model Two;", false},
        {"USB\\VID_1&PID_3\\3", "USB003", "MFG:Other;MDL:Model;", true}});
  StagePackage();
  // The package staged, the machine finds its devices again.
  Reenumerate();
  using Entry = std::pair<std::u16string, std::u16string>;
  // The first driver listed for the id; nothing for the unplugged printer
  // or the one the store has no driver for.
  EXPECT_EQ(Printers(), (std::map<std::u16string, Entry>{{u"Maker One PCL", {u"USB001", u"Maker One PCL"}}}));
  // The printer deleted, a later enumeration does not make it again.
  DeletePrinterNamed(u"Maker One PCL");
  // The printer is still plugged in and its driver is still there, so the list stays empty just
  // because the device counts as installed already.
  Reenumerate();
  EXPECT_TRUE(Printers().empty());
}

namespace {

// A port as EnumPortsW level 2 lists it.
struct ListedPort {
  // Holds copies of the strings so that the entries can be compared after the buffer is used for
  // the level 1 listing.
  std::u16string name, monitor, description;
  DWORD type;
  bool operator==(const ListedPort&) const = default;
};
// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// ListedPort. Without it a failed comparison would print raw bytes.
void PrintTo(const ListedPort& p, std::ostream* out) {
  *out << pal::ToUtf8(p.name) << " (" << pal::ToUtf8(p.monitor) << ", " << pal::ToUtf8(p.description) << ", type "
       << p.type << ")";
}

}  // namespace

// The USB monitor's ports are listed with the others, as Windows lists
// them: one for each printer of the USB printing service that is plugged
// in or was installed once (its queue keeps the port while it is
// unplugged), none for a printer never installed or another service's
// device. Level 2 names the monitor and its description.
TEST_F(PlugAndPlayTest, TheUsbMonitorListsThePortsOfItsPrinters) {
  // A key left out counts as yes. USB001 has neither Present nor Installed and is listed; USB002
  // is unplugged but counts as installed, so it keeps its port; USB003 says no to both and is left
  // out. USB004 is plugged in but belongs to usbscan.
  std::ofstream(root() / "devices.ini", std::ios::trunc)
      << "[USB\\VID_1&PID_1\\1]\nService = usbprint\nLocation = USB001\n"
      << "[USB\\VID_1&PID_2\\2]\nService = usbprint\nLocation = USB002\nPresent = 0\n"
      << "[USB\\VID_1&PID_3\\3]\nService = usbprint\nLocation = USB003\nPresent = 0\nInstalled = 0\n"
      << "[USB\\VID_1&PID_4\\4]\nService = usbscan\nLocation = USB004\n";
  DWORD needed = 0, count = 0;
  // There are ports to list, so a call without a buffer has to fail and leave the required size in
  // needed.
  EXPECT_FALSE(EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count));
  std::vector<ListedPort> usb;
  for (DWORD i = 0; i < count; ++i) {
    const auto& p = reinterpret_cast<const PORT_INFO_2W*>(buffer.data())[i];
    // The other ports are skipped here; the level 1 listing below checks the complete set.
    if (std::u16string_view(p.pPortName).starts_with(u"USB"))
      usb.push_back({p.pPortName, p.pMonitorName, p.pDescription, p.fPortType});
  }
  const DWORD both = PORT_TYPE_WRITE | PORT_TYPE_READ;
  EXPECT_EQ(usb, (std::vector<ListedPort>{{u"USB001", u"USB Monitor", u"Virtual printer port for USB", both},
                                          {u"USB002", u"USB Monitor", u"Virtual printer port for USB", both}}));
  // Level 1 has a smaller structure, so the size is asked for afresh and the buffer made to match.
  needed = count = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count);
  buffer.assign(needed, 0);
  ASSERT_TRUE(EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &count));
  std::vector<std::u16string> names;
  for (DWORD i = 0; i < count; ++i) names.emplace_back(reinterpret_cast<const PORT_INFO_1W*>(buffer.data())[i].pName);
  // The whole list is compared, order included: the USB ports follow the standing ones.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"COM1:", u"FILE:", u"LPT1:", u"USB001", u"USB002"}));
}

// A printer plugged in before its driver arrives gets its queue a moment
// after the package is staged, at a later listing of the printers: the
// installer that staged it waits for that. Both ways of staging do it.
void ExpectAQueueSoonAfterStaging(const std::function<bool(LPCWSTR)>& stage) {
  // Unlike the tests above, nothing here calls Reenumerate. The queue has to come from the staging
  // itself, completed by the listings that AwaitPrinters makes. The printer must have been plugged
  // in by the caller before this runs.
  fs::path p = *pal::ToLinuxPath(u"C:\\pkg\\usb");
  fs::create_directories(p);
  std::ofstream(p / "maker.inf", std::ios::binary) << kUsbInf;
  for (const char* f : {"drv.dll", "ui.dll", "one.dat"}) std::ofstream(p / f) << f;
  ASSERT_TRUE(stage(u"C:\\pkg\\usb\\maker.inf"));
  const auto queues = PlugAndPlayTest::AwaitPrinters();
  using Entry = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(queues, (std::map<std::u16string, Entry>{{u"Maker One PCL", {u"USB001", u"Maker One PCL"}}}));
}

TEST_F(PlugAndPlayTest, APrinterWaitingForItsDriverGetsItsQueueSoonAfterCopyOemInf) {
  // Plugged in before the package exists, so the device is found at first without a driver.
  Plug({{"USB\\VID_1&PID_1\\1", "USB001", "MFG:Maker;MDL:Model One;", true}});
  ExpectAQueueSoonAfterStaging(
      [](LPCWSTR inf) { return SetupCopyOEMInfW(inf, nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr) != FALSE; });
}

TEST_F(PlugAndPlayTest, APrinterWaitingForItsDriverGetsItsQueueSoonAfterAPackageUpload) {
  Plug({{"USB\\VID_1&PID_1\\1", "USB001", "MFG:Maker;MDL:Model One;", true}});
  ExpectAQueueSoonAfterStaging([](LPCWSTR inf) {
    WCHAR stored[MAX_PATH];
    // The size has to hold the buffer's length on entry, or the upload fails for lack of room
    // before any plug and play is due.
    ULONG size = MAX_PATH;
    return UploadPrinterDriverPackageW(nullptr, inf, nullptr, 0, nullptr, stored, &size) == S_OK;
  });
}

// A WSD device's installation, as its installer asks the WSD port monitor:
// the port it answers keeps the device's PnP-X id, and a moment later plug
// and play puts a printer with the driver of the device's hardware id on
// it. The device installed again keeps its port; a record without an id,
// or from a handle without administration rights, makes none.
std::u16string AddWsdPort(const char16_t* pnpx_id, const char16_t* hardware_id, DWORD* status,
                          ACCESS_MASK access = SERVER_ACCESS_ADMINISTER) {
  // The leading comma and "XcvMonitor" open the port monitor itself instead of a printer, and the
  // rights asked for here stay with the handle. Returns the name of the port, or "cannot open"
  // with status left as it was.
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW rights{nullptr, nullptr, access};
  if (!OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor WSD Port"), &monitor, &rights)) return u"cannot open";
  WSD_PORT_DATA_1 data{};
  // copy adds no terminating zero; it comes from the zeroed structure, which is why at most 259
  // characters are taken.
  std::u16string_view(pnpx_id).copy(data.sztPnPXId, 259);
  std::u16string_view(hardware_id).copy(data.sztHardwareId, 259);
  WCHAR name[64] = {};
  DWORD needed = 0;
  // Sizes are in bytes, so the 64 characters of name count as 128. The monitor's own answer
  // arrives in status, and that is what the callers check.
  XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&data), sizeof data, reinterpret_cast<LPBYTE>(name),
           sizeof name, &needed, status);
  ClosePrinter(monitor);
  return name;
}

TEST_F(PlugAndPlayTest, AnInstalledWsdDeviceGetsThePrinterOfItsHardwareIdOnItsNewPort) {
  StagePackage();
  DWORD status = 0;
  // No hub is set up in this test: the device is known solely through the port added here.
  const std::u16string port = AddWsdPort(u"urn:uuid:7d1c0a2e-1", u"WSDPRINT\\MakerModel_Two", &status);
  ASSERT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
  // True when the name begins with "WSD-". The rest is left open, and the tests below use the name
  // as it was returned.
  ASSERT_EQ(port.rfind(u"WSD-", 0), 0u) << pal::ToUtf8(port);
  HANDLE xcv = nullptr;
  // "XcvPort" opens the new port rather than its monitor. Reading the id back needs no special
  // rights, so no defaults are passed.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>((u",XcvPort " + port).c_str()), &xcv, nullptr));
  WCHAR id[64] = {};
  DWORD needed = 0;
  ASSERT_TRUE(XcvDataW(xcv, u"PnPXID", nullptr, 0, reinterpret_cast<LPBYTE>(id), sizeof id, &needed, &status));
  ClosePrinter(xcv);
  EXPECT_EQ(std::u16string(id), u"urn:uuid:7d1c0a2e-1");

  // "Maker Two" lists the WSDPRINT id after a USBPRINT one, so a match has to consider each id on
  // the model's line and not just the first.
  const auto queues = AwaitPrinters();
  using Entry = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(queues, (std::map<std::u16string, Entry>{{u"Maker Two", {port, u"Maker Two"}}}));

  // The existing port's name is returned together with an error status, so a caller that gives up
  // on the status alone would miss a usable port.
  EXPECT_EQ(AddWsdPort(u"urn:uuid:7d1c0a2e-1", u"WSDPRINT\\MakerModel_Two", &status), port);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  AddWsdPort(u"", u"WSDPRINT\\MakerModel_Two", &status);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Uses a device id that has no port yet, so the answer cannot be "already exists". The handle
  // itself opens with these rights; it is AddPort that refuses.
  AddWsdPort(u"urn:uuid:7d1c0a2e-2", u"WSDPRINT\\MakerModel_Two", &status, PRINTER_ACCESS_USE);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The printer deleted, the devices found again do not make it anew.
  DeletePrinterNamed(u"Maker Two");
  Reenumerate();
  EXPECT_TRUE(Printers().empty());
}

TEST_F(PlugAndPlayTest, ADriverOfTheIdInstalledAlreadyIsTakenFirst) {
  Plug({{"USB\\VID_1&PID_1\\1", "USB002", "MFG:Maker;MDL:Model One;", true}});
  StagePackage();
  // Both "Maker One" models fit the device, and the first test shows that the PCL one is taken
  // when neither is installed. Installing the PS driver beforehand has to turn that choice round.
  // No printers are listed between staging and this call, since a listing could already create the
  // queue with the PCL driver.
  ASSERT_EQ(InstallPrinterDriverFromPackageW(nullptr, nullptr, u"Maker One PS", u"Windows x64", 0), S_OK);
  Reenumerate();
  using Entry = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(Printers(), (std::map<std::u16string, Entry>{{u"Maker One PS", {u"USB002", u"Maker One PS"}}}));
}
