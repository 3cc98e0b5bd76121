/*
 * Drives the spooler's Win32 calls against a sandbox root and checks their answers together with
 * the registry values and spool files behind them. The fixture installs one driver and two
 * printers, Office on FILE: and Lab on a USB port, and the tests start from that state. Records
 * are mostly read through a helper that asks for the size first and then for the data, and their
 * strings point into the returned buffer. Two endless child tests are started and killed by their
 * parent tests, which then look for half-written records. Faults, refusals and settings that a
 * test switches on reach later calls until they are lifted.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "kill_rounds.h"
#include "network_devices.h"
#include "sandbox.h"

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// also fails when the file is missing.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. A failed assertion ends
// this helper, not the test that called it.
void WriteFile(const std::u16string& windows_path, const std::string& content) {
  auto p = pal::ToLinuxPath(windows_path);
  ASSERT_TRUE(p);
  std::filesystem::create_directories(p->parent_path());
  std::ofstream(*p, std::ios::binary) << content;
}

// Calls `call(buffer, size, &needed)` twice, as callers of the spooler do:
// first without a buffer for the size, then with a buffer of that size.
template <typename Call>
std::vector<BYTE> TwoCalls(Call call) {
  DWORD needed = 0;
  // Cleared first, so that an error left by an earlier call cannot pass for this one's.
  SetLastError(0);
  EXPECT_FALSE(call(nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_GT(needed, 0u);
  std::vector<BYTE> buf(needed);
  // With needed = 100, a buffer of 99 bytes must be refused and the answer must still be 100. A
  // size of 1 is left out, since one byte less would be an empty buffer again.
  if (needed > 1) {
    DWORD again = 0;
    EXPECT_FALSE(call(buf.data(), needed - 1, &again));  // one byte short
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(again, needed);
  }
  // The size is passed by value and its address as the place for the answer, so one variable
  // serves for both. The returned vector owns the strings that the records point to: a caller must
  // keep it as long as it uses a pointer from it.
  EXPECT_TRUE(call(buf.data(), needed, &needed)) << GetLastError();
  return buf;
}

// State each test starts from: the driver "Test Driver" and the printers Office and Lab. Add and
// Open wrap the calls whose arguments have to be writable strings.
class SpoolerTest : public pal::test::SandboxTest {
 protected:
  // The order matters: the driver is installed from the files written first, and the two printers
  // name that driver.
  void SetUp() override {
    WriteFile(u"C:\\src\\testdrv.dll", "driver");
    WriteFile(u"C:\\src\\testui.dll", "ui");
    WriteFile(u"C:\\src\\test.gpd", "data");
    WriteFile(u"C:\\src\\test.cfg", "cfg");
    WriteFile(u"C:\\src\\test.dxd", "dxd");
    ASSERT_TRUE(InstallTestDriver()) << GetLastError();
    Add(u"Office", u"FILE:");
    Add(u"Lab", u"USB001");
  }

  // "Test Driver" from the files SetUp wrote.
  static BOOL InstallTestDriver() {
    // A list of names, each followed by a null. The string's own terminator behind the last one
    // gives the second null that ends the list.
    std::u16string dependent = std::u16string(u"C:\\src\\test.cfg") + u'\0' + u"C:\\src\\test.dxd" + u'\0';
    // Named variables, because the record holds bare writable pointers: the strings have to live
    // until AddPrinterDriverExW returns.
    std::u16string name = u"Test Driver", driver = u"C:\\src\\testdrv.dll", data = u"C:\\src\\test.gpd",
                   config = u"C:\\src\\testui.dll";
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = name.data();
    d.pDriverPath = driver.data();
    d.pDataFile = data.data();
    d.pConfigFile = config.data();
    d.pDependentFiles = dependent.data();
    return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES);
  }

  // Taken by value, since the record wants writable pointers and the caller's strings should stay
  // as they are.
  void Add(std::u16string name, std::u16string port) {
    std::u16string driver = u"Test Driver";
    PRINTER_INFO_2W p{};
    p.pPrinterName = name.data();
    p.pPortName = port.data();
    p.pDriverName = driver.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr) << GetLastError();
    // AddPrinterW hands back an open handle. Closing it leaves the printer installed.
    ClosePrinter(h);
  }

  // Without an access mask the defaults are left out and the handle is for use only;
  // PRINTER_ALL_ACCESS asks for administration. A failed opening is recorded as a test failure and
  // gives null, so callers that go on must check for it.
  HANDLE Open(std::u16string name, ACCESS_MASK access = 0) {
    PRINTER_DEFAULTSW d{nullptr, nullptr, access};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, access ? &d : nullptr)) << GetLastError();
    return h;
  }
};

TEST_F(SpoolerTest, EnumPrintersAnswersTheTwoCallSizeProtocol) {
  struct Case {
    DWORD flags;
    const char16_t* name;
    DWORD level;
  } cases[] = {
      {PRINTER_ENUM_LOCAL, nullptr, 1}, {PRINTER_ENUM_LOCAL, nullptr, 2}, {PRINTER_ENUM_LOCAL, nullptr, 4},
      {PRINTER_ENUM_NAME, nullptr, 4},  {PRINTER_ENUM_NAME, u"", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " level " + std::to_string(c.level));
    std::u16string name = c.name ? c.name : u"";
    // Starts at a count that no listing here has, so the check for 2 shows that the call wrote it.
    DWORD returned = 7;
    std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD size, LPDWORD needed) {
      return EnumPrintersW(c.flags, c.name ? name.data() : nullptr, c.level, b, size, needed, &returned);
    });
    ASSERT_EQ(returned, 2u);
    std::vector<std::u16string> names;
    // The buffer starts with an array of records of the level asked for. The element type has to
    // match the level, or the second index would land in the wrong place.
    for (DWORD i = 0; i < 2; ++i) {
      if (c.level == 1) names.emplace_back(reinterpret_cast<PRINTER_INFO_1W*>(buf.data())[i].pName);
      if (c.level == 2) names.emplace_back(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())[i].pPrinterName);
      if (c.level == 4) names.emplace_back(reinterpret_cast<PRINTER_INFO_4W*>(buf.data())[i].pPrinterName);
    }
    // Sorted because the order of the listing is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Lab", u"Office"}));
  }
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  // This machine by name lists the same printers, which also open by their
  // full names.
  WCHAR computer[64];
  // Goes in as the buffer's capacity and comes back as the name's length without its terminator,
  // which the next string is built from.
  DWORD chars = 64;
  ASSERT_TRUE(GetComputerNameW(computer, &chars));
  std::u16string machine = u"\\\\" + std::u16string(computer, chars);
  TwoCalls([&](LPBYTE b, DWORD size, LPDWORD n) {
    return EnumPrintersW(PRINTER_ENUM_NAME, machine.data(), 4, b, size, n, &returned);
  });
  EXPECT_EQ(returned, 2u);
  std::u16string full = machine + u"\\Lab";
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(full.data(), &h, nullptr));
  ClosePrinter(h);
}

// The listing the spooler keeps at hand follows every change of the
// registry: its own, and another process's.
TEST_F(SpoolerTest, EnumPrintersFollowsChangesOfThisAndOtherProcesses) {
  // Lists the printers afresh on each call, so it shows what the spooler answers now. A printer
  // without a location gives an empty string and a printer not listed gives "(none)", which keeps
  // the two apart.
  auto location = [](const std::u16string& printer) {
    DWORD needed = 0, returned = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
      if (printer == info[i].pPrinterName) return std::u16string(info[i].pLocation ? info[i].pLocation : u"");
    return std::u16string(u"(none)");
  };
  EXPECT_EQ(location(u"Lab"), u"");
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Lab",
                              KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  // Written straight to the registry, past the spooler's own calls: the next listing has to notice
  // it without being told.
  key.SetString(u"Location", u"Room 4");
  EXPECT_EQ(location(u"Lab"), u"Room 4");
  // Another program writes to the registry of the same root.
  const std::string peer = std::string(PAL_TEST_BIN_DIR) + "/registry_peer";
  const std::string command = peer + " set HKLM 'SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Lab' Location 'Room 5'";
  // std::system returns once the peer has ended, so its value is in the registry before the next
  // listing.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(location(u"Lab"), u"Room 5");
  // The third source of change is the spooler itself. An empty location, not "(none)", shows that
  // the new printer is already listed.
  Add(u"Annex", u"FILE:");
  EXPECT_EQ(location(u"Annex"), u"");
}

TEST_F(SpoolerTest, GetPrinterAnswersEveryLevelThePackageReads) {
  HANDLE h = Open(u"office");  // names compare without case
  ASSERT_NE(h, nullptr);
  for (DWORD level : {1u, 2u, 4u, 5u, 8u, 9u}) {
    SCOPED_TRACE(level);
    DWORD needed = 0;
    // Level 9 has no DEVMODE to return yet, so the call is made once with a buffer larger than the
    // record instead of going through the size protocol.
    if (level == 9) {
      // No per-user default yet: the record alone, with a null DEVMODE.
      std::vector<BYTE> buf(sizeof(PRINTER_INFO_9W) + 8);
      ASSERT_TRUE(GetPrinterW(h, 9, buf.data(), static_cast<DWORD>(buf.size()), &needed));
      EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode, nullptr);
      continue;
    }
    std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD size, LPDWORD n) { return GetPrinterW(h, level, b, size, n); });
    if (level == 2) {
      auto* i = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
      EXPECT_EQ(std::u16string(i->pPrinterName), u"Office");
      EXPECT_EQ(std::u16string(i->pPortName), u"FILE:");
      EXPECT_EQ(std::u16string(i->pDriverName), u"Test Driver");
      ASSERT_NE(i->pDevMode, nullptr);
      EXPECT_EQ(i->pDevMode->dmSize, sizeof(DEVMODEW));
      // The printer was opened as "office", yet the DEVMODE carries the name as it was installed.
      EXPECT_EQ(std::u16string(i->pDevMode->dmDeviceName), u"Office");
      EXPECT_TRUE(i->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    }
    if (level == 5) {
      EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_5W*>(buf.data())->pPortName), u"FILE:");
    }
    if (level == 8) {
      EXPECT_NE(reinterpret_cast<PRINTER_INFO_8W*>(buf.data())->pGlobalDevMode, nullptr);
    }
  }
  // A level that is not served is refused for its number: although the buffer is missing too, the
  // error is not the one about its size.
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  ClosePrinter(h);

  HANDLE none = nullptr;
  std::u16string missing = u"Nowhere";
  EXPECT_FALSE(OpenPrinterW(missing.data(), &none, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // A made-up handle value is answered with an error instead of being followed as a pointer.
  EXPECT_FALSE(GetPrinterW(reinterpret_cast<HANDLE>(0x1234), 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// What SetPrinterW level 2 writes in the kill rounds: the comment, the
// location and the DEVMODE's copies, all of one generation.
struct PrinterGeneration {
  // Both hold the generation's number behind a letter: generation 1234 writes the comment "c1234"
  // and the location "l1234".
  std::u16string comment, location;
  // The number modulo 500, plus 1: generation 1234 gives 235. It keeps the value between 1 and
  // 500, which fits a short.
  short copies = 0;
};

// Reads the record while the child may be writing it. If it grows between the size call and the
// data call, or cannot be read, the result is empty and the caller has to ask again.
std::optional<PrinterGeneration> ReadGeneration(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (!needed || !GetPrinterW(printer, 2, buf.data(), needed, &needed)) return std::nullopt;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  PrinterGeneration g;
  // The strings are copied out, since the buffer they point into ends with this function.
  g.comment = info->pComment ? info->pComment : u"";
  g.location = info->pLocation ? info->pLocation : u"";
  g.copies = info->pDevMode ? info->pDevMode->dmCopies : 0;
  return g;
}

TEST_F(SpoolerTest, SetPrinterKilledAtAnyMomentLeavesTheOldRecordOrTheNew) {
  HANDLE printer = Open(u"Office");
  // The comment checked in the last round. It lets the next round tell a fresh record from the one
  // the previous child left.
  std::u16string last;
  pal::test::KillAtRandomMoments(
      "SpoolerKillChildProcess.SetsThePrinterForEver", 30,
      [&] {
        // Holds once the child has written a generation that was not checked before. Without the
        // comparison with `last`, the record left by the previous child would do.
        auto g = ReadGeneration(printer);
        return g && !g->comment.empty() && g->comment != last;
      },
      [&](int) {
        auto g = ReadGeneration(printer);
        ASSERT_TRUE(g);
        // A letter and at least one digit: the lines below cut off the letter and turn the rest
        // into a number, which an empty rest would not allow.
        ASSERT_GE(g->comment.size(), 2u);
        const std::u16string number = g->comment.substr(1);
        // The comment is the reference, and the location and copies must carry the same number. A
        // comment "c1234" beside "l1233" would mean that the kill left parts of two updates.
        EXPECT_EQ(g->location, u"l" + number) << "the location is of another update";
        EXPECT_EQ(g->copies, std::stoi(pal::ToUtf8(number)) % 500 + 1) << "the DEVMODE is of another update";
        last = g->comment;
      });
  ClosePrinter(printer);
}

// The child of the kill rounds, a plain TEST without the fixture: it uses the printer that the
// parent test has already set up. The skip keeps an ordinary test run from entering the endless
// loop.
TEST(SpoolerKillChildProcess, SetsThePrinterForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by SetPrinterKilledAtAnyMomentLeavesTheOldRecordOrTheNew";
  std::u16string name = u"Office";
  PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, &d)) << GetLastError();
  // A random start makes it unlikely that a child begins with the number its predecessor ended on,
  // which the parent could not tell from the old record.
  for (int generation = std::random_device{}() % 100000;; ++generation) {
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    // The whole record is read back in each pass, so the fields left unchanged go back in with
    // their current values.
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed)) << GetLastError();
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::u16string number = pal::ToUtf16(std::to_string(generation));
    std::u16string comment = u"c" + number, location = u"l" + number;
    // The record's pointers are turned to local strings outside its buffer. They have to live
    // until SetPrinterW returns.
    info->pComment = comment.data();
    info->pLocation = location.data();
    info->pDevMode->dmCopies = static_cast<short>(generation % 500 + 1);
    ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0)) << GetLastError();
  }
}

TEST_F(SpoolerTest, SetPrinterKeepsDefaultsPerPrinterAndPerUser) {
  // Three values tell the defaults apart from here on: 3 copies written through level 2, 5 as the
  // user's own default and 4 as the later global one.
  HANDLE admin = Open(u"Office", PRINTER_ALL_ACCESS);
  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(admin, 2, b, s, n); });
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  std::u16string comment = u"second floor";
  info->pComment = comment.data();
  info->pDevMode->dmCopies = 3;
  ASSERT_TRUE(SetPrinterW(admin, 2, buf.data(), 0)) << GetLastError();

  DEVMODEW user = *info->pDevMode;
  user.dmCopies = 5;
  PRINTER_INFO_9W nine{&user};
  HANDLE plain = Open(u"Office");
  // A handle opened for use only is enough here, because level 9 touches the calling user's
  // default and not the printer's.
  ASSERT_TRUE(SetPrinterW(plain, 9, reinterpret_cast<LPBYTE>(&nine), 0));  // the user's own default

  DEVMODEW global = *info->pDevMode;
  global.dmCopies = 4;
  PRINTER_INFO_8W eight{&global};
  // The same record is refused through the plain handle and accepted further down through the
  // administrator's, so the handle's access makes the difference.
  EXPECT_FALSE(SetPrinterW(plain, 8, reinterpret_cast<LPBYTE>(&eight), 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(plain);

  HANDLE fresh = Open(u"Office");
  // Read through a handle opened after the changes, so the answers come from what was stored and
  // not from something the writing handles hold.
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(fresh, 2, b, s, n); });
  info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  EXPECT_EQ(std::u16string(info->pComment), u"second floor");
  EXPECT_EQ(info->pDevMode->dmCopies, 5) << "level 2 answers the user's own default";
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(fresh, 9, b, s, n); });
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode->dmCopies, 5);
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&eight), 0));
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(fresh, 8, b, s, n); });
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(buf.data())->pGlobalDevMode->dmCopies, 4);
  // Another user has no default of their own: level 2 is the global one.
  pal::SetSetting("user", "other");
  // The other user gets 4, not the 3 from the level 2 write: the level 8 write has replaced the
  // global default. The handle was opened before the user changed, so the user is looked up at the
  // call.
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(fresh, 2, b, s, n); });
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode->dmCopies, 4);
  // Drops the override, so that the calls after it run as the usual user again.
  pal::SetSetting("user", std::nullopt);
  ClosePrinter(fresh);
  ClosePrinter(admin);
}

TEST_F(SpoolerTest, ChangeNotificationsSignalTheWatchedPrinterUntilItsHandleCloses) {
  // Changes are made through `admin` and `lab`, while `watched` carries the notification. It is
  // opened for use only, which is enough to watch and also makes its own change below a refused
  // one.
  HANDLE admin = Open(u"Office", PRINTER_ALL_ACCESS);
  HANDLE lab = Open(u"Lab", PRINTER_ALL_ACCESS);
  HANDLE watched = Open(u"Office");
  const DWORD filter = PRINTER_CHANGE_SET_PRINTER | PRINTER_CHANGE_DELETE_PRINTER | PRINTER_CHANGE_SET_PRINTER_DRIVER;
  HANDLE change = FindFirstPrinterChangeNotification(watched, filter, 0, nullptr);
  ASSERT_NE(change, INVALID_HANDLE_VALUE) << GetLastError();
  // Both records are read before the loop and written back unchanged. A successful SetPrinterW
  // signals the watcher even when no value differs.
  std::vector<BYTE> office = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(admin, 2, b, s, n); });
  std::vector<BYTE> other = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(lab, 2, b, s, n); });
  struct Case {
    const char* what;
    // Gives TRUE when the step went as planned. The refused change negates its result for that
    // reason, so that one ASSERT_TRUE fits every row.
    std::function<BOOL()> call;
    DWORD signalled;  // 0: not signalled
  } cases[] = {
      {"another printer changed", [&] { return SetPrinterW(lab, 2, other.data(), 0); }, 0},
      {"the printer changed", [&] { return SetPrinterW(admin, 2, office.data(), 0); }, PRINTER_CHANGE_SET_PRINTER},
      {"its driver reinstalled", InstallTestDriver, PRINTER_CHANGE_SET_PRINTER_DRIVER},
      {"a refused change", [&] { return !SetPrinterW(watched, 2, office.data(), 0); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.call()) << GetLastError();
    // A timeout of 0 only looks at the state. The change must be signalled by the time the call
    // that made it returns.
    EXPECT_EQ(WaitForSingleObject(change, 0), c.signalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    // Filled with ones, so that a 0 for "nothing happened" has to come from the call.
    DWORD seen = 0xFFFFFFFF;
    EXPECT_TRUE(FindNextPrinterChangeNotification(change, &seen, nullptr, nullptr));
    EXPECT_EQ(seen, c.signalled);
    EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_TIMEOUT);  // reset by the call
  }
  // Closing the watched handle signals the notification, which then ends.
  ClosePrinter(watched);
  // The signal wakes a waiting thread, and the call below then tells it by its failure that the
  // watch has ended.
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_OBJECT_0);
  DWORD seen = 0;
  EXPECT_FALSE(FindNextPrinterChangeNotification(change, &seen, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The notification has to be closed even though its printer handle is gone; a second closing
  // finds nothing to close.
  EXPECT_TRUE(FindClosePrinterChangeNotification(change));
  EXPECT_FALSE(FindClosePrinterChangeNotification(change));

  EXPECT_EQ(FindFirstPrinterChangeNotification(nullptr, filter, 0, nullptr), INVALID_HANDLE_VALUE);
  // A filter of 0 asks for no kind of change and is refused, although the printer handle is good.
  EXPECT_EQ(FindFirstPrinterChangeNotification(admin, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ClosePrinter(lab);
  ClosePrinter(admin);
}

TEST_F(SpoolerTest, DamagedStoredDevmodeReadsAsNone) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Lab",
                              KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  // As 16-bit fields, dmSize and dmDriverExtra read 65535 each, while only 100 bytes are stored.
  // Trusting them would read far beyond the value.
  std::vector<BYTE> damaged(100, 0xFF);  // dmSize and dmDriverExtra claim far more
  key.Set(u"Default DevMode", REG_BINARY, damaged);
  HANDLE h = Open(u"Lab");
  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(h, 2, b, s, n); });
  // The damage costs only the DEVMODE: the level 2 call itself still succeeds, so the printer can
  // be used.
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode, nullptr);
  ClosePrinter(h);
}

TEST_F(SpoolerTest, AnOrdinaryUserIsRefusedWhatNeedsAdministration) {
  // Applies to the printer by name until it is lifted near the end of the test.
  pal::spooler::SetAccessRefused(u"Office", true);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name = u"Office";
  EXPECT_FALSE(OpenPrinterW(name.data(), &h, &all));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A refused opening leaves the caller's handle null, so there is nothing to close.
  EXPECT_EQ(h, nullptr);

  HANDLE user = Open(u"Office");
  ASSERT_NE(user, nullptr);
  DWORD value = 1;
  EXPECT_EQ(SetPrinterDataExW(user, u"PrinterDriverData", u"X", REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
            ERROR_ACCESS_DENIED);
  std::u16string form_name = u"Refused";
  // Size and printable area agree, which leaves the handle's access as the reason for the refusal.
  FORM_INFO_1W form{FORM_USER, form_name.data(), {100000, 100000}, {0, 0, 100000, 100000}};
  EXPECT_FALSE(AddFormW(user, 1, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  DWORD needed = 0;
  // ERROR_INSUFFICIENT_BUFFER instead of ERROR_ACCESS_DENIED shows that the access check was
  // passed and the size protocol answered.
  EXPECT_FALSE(GetPrinterW(user, 4, nullptr, 0, &needed));  // reading stays allowed
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::u16string doc = u"allowed";
  DOC_INFO_1W di{doc.data(), nullptr, nullptr};
  DWORD job = StartDocPrinterW(user, 1, reinterpret_cast<LPBYTE>(&di));
  EXPECT_NE(job, 0u);
  // Drops the document that was started only to show that printing is allowed.
  AbortPrinter(user);
  ClosePrinter(user);

  // The other printer, and this one once allowed again, open for administration.
  HANDLE lab = Open(u"Lab", PRINTER_ALL_ACCESS);
  EXPECT_NE(lab, nullptr);
  ClosePrinter(lab);
  pal::spooler::SetAccessRefused(u"Office", false);
  HANDLE admin = Open(u"Office", PRINTER_ALL_ACCESS);
  EXPECT_NE(admin, nullptr);
  ClosePrinter(admin);
}

TEST_F(SpoolerTest, PrinterDataKeepsTypesAndIgnoresTheCaseOfNames) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  // Copies the raw bytes of a value, whatever its type. For the arrays `sizeof` counts the
  // terminator too: u"Lumen" is 6 units, 12 bytes.
  auto bytes = [](const void* p, size_t n) {
    auto* b = static_cast<const BYTE*>(p);
    return std::vector<BYTE>(b, b + n);
  };
  DWORD number = 0x11223344;
  const char16_t text[] = u"Lumen";
  // The literal adds its own null behind the written one, which makes the double null that ends a
  // multi-string: a, 0, b, c, 0, 0.
  const char16_t multi[] = u"a\0bc\0";
  const BYTE blob[] = {0, 1, 2, 0xFE};
  struct Case {
    const char16_t* key;
    const char16_t* name;
    // The key and the name used for reading. They differ from the written ones in case, except in
    // the row for empty data.
    const char16_t* read_key;
    const char16_t* read_name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"PrinterDriverData", u"PRNID", u"printerdriverdata", u"prnid", REG_SZ, bytes(text, sizeof text)},
      {u"PrinterDriverData", u"Count", u"PrinterDriverData", u"COUNT", REG_DWORD, bytes(&number, 4)},
      {u"PrinterDriverData\\DriverSettings", u"Blob", u"PRINTERDRIVERDATA\\driversettings", u"blob", REG_BINARY,
       bytes(blob, sizeof blob)},
      {u"PrinterDriverData", u"List", u"PrinterDriverData", u"list", REG_MULTI_SZ, bytes(multi, sizeof multi)},
      {u"PrinterDriverData", u"Empty", u"PrinterDriverData", u"Empty", REG_BINARY, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    std::vector<BYTE> data = c.data;
    ASSERT_EQ(SetPrinterDataExW(h, c.key, c.name, c.type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    DWORD type = 0, needed = 0;
    // Empty data has no size to ask for, and one byte less than 0 would wrap to a huge buffer.
    if (!c.data.empty()) {
      EXPECT_EQ(GetPrinterDataExW(h, c.read_key, c.read_name, &type, nullptr, 0, &needed), ERROR_MORE_DATA);
      EXPECT_EQ(needed, c.data.size());
      std::vector<BYTE> small(c.data.size() - 1);
      EXPECT_EQ(GetPrinterDataExW(h, c.read_key, c.read_name, &type, small.data(), static_cast<DWORD>(small.size()),
                                  &needed),
                ERROR_MORE_DATA);
    }
    // Four bytes more than the data, so `needed` must give the true length. After the resize, the
    // comparison covers length and content at once.
    std::vector<BYTE> out(c.data.size() + 4);
    ASSERT_EQ(GetPrinterDataExW(h, c.read_key, c.read_name, &type, out.data(), static_cast<DWORD>(out.size()), &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    out.resize(needed);
    EXPECT_EQ(out, c.data);
  }

  DWORD type = 0, needed = 0;
  BYTE out[8];
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Missing", &type, out, 8, &needed), ERROR_FILE_NOT_FOUND);
  // A missing key gives the same error as a missing value in a key that exists.
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData\\Nowhere", u"Count", &type, out, 8, &needed),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeletePrinterDataExW(h, u"PRINTERDRIVERDATA", u"count"), ERROR_SUCCESS);
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Count", &type, out, 8, &needed), ERROR_FILE_NOT_FOUND);

  // Enumeration: the size first, then the values in the order written.
  DWORD returned = 0;
  EXPECT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", nullptr, 0, &needed, &returned), ERROR_MORE_DATA);
  std::vector<BYTE> buf(needed);
  ASSERT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", buf.data(), needed, &needed, &returned), ERROR_SUCCESS);
  // Four values went directly into this key and Count was deleted. Blob lies in the key below and
  // is not counted.
  ASSERT_EQ(returned, 3u);
  auto* values = reinterpret_cast<PRINTER_ENUM_VALUESW*>(buf.data());
  EXPECT_EQ(std::u16string(values[0].pValueName), u"PRNID");
  // Counted in bytes with the terminator: "PRNID" is 5 characters, so (5 + 1) * 2 = 12.
  EXPECT_EQ(values[0].cbValueName, 12u);
  // With Count gone the order is PRNID, List, Empty, so index 2 is the value without data.
  EXPECT_EQ(values[2].dwType, REG_BINARY);
  EXPECT_EQ(values[2].cbData, 0u);

  // A handle opened for use only may read but not write.
  HANDLE user = Open(u"Office");
  // ERROR_MORE_DATA means that the read was allowed and only the buffer was missing.
  EXPECT_EQ(GetPrinterDataExW(user, u"PrinterDriverData", u"PRNID", &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(SetPrinterDataExW(user, u"PrinterDriverData", u"PRNID", REG_SZ, nullptr, 0), ERROR_ACCESS_DENIED);
  ClosePrinter(user);
  ClosePrinter(h);
}

TEST_F(SpoolerTest, DriversAreFilesInTheDriverFolder) {
  HANDLE h = Open(u"Office");
  std::vector<BYTE> buf =
      TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 3, b, s, n); });
  auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
  const std::u16string folder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  EXPECT_EQ(std::u16string(d->pName), u"Test Driver");
  EXPECT_EQ(std::u16string(d->pEnvironment), u"Windows x64");
  EXPECT_EQ(std::u16string(d->pDriverPath), folder + u"testdrv.dll");
  EXPECT_EQ(std::u16string(d->pConfigFile), folder + u"testui.dll");
  std::vector<std::u16string> dependent;
  // The list is a run of null-ended names closed by an empty one: each step skips a name and its
  // null, and a first character of 0 ends the walk.
  for (const WCHAR* p = d->pDependentFiles; *p; p += pal::WideLength(p) + 1) dependent.emplace_back(p);
  EXPECT_EQ(dependent, (std::vector<std::u16string>{folder + u"test.cfg", folder + u"test.dxd"}));
  // Content at the listed path shows that the installation copied the files into the folder and
  // did not just record their names.
  for (auto& f : dependent) EXPECT_EQ(ReadAll(*pal::ToLinuxPath(f)).empty(), false);

  for (DWORD level : {1u, 2u}) {
    SCOPED_TRACE(level);
    buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverW(h, nullptr, level, b, s, n); });
    // The name stands at a different offset in the two records, since level 2 puts the version
    // before it. The cast has to follow the level.
    LPWSTR name = level == 1 ? reinterpret_cast<DRIVER_INFO_1W*>(buf.data())->pName
                             : reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pName;
    EXPECT_EQ(std::u16string(name), u"Test Driver");
  }
  DWORD returned = 0;
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return EnumPrinterDriversW(nullptr, nullptr, 1, b, s, n, &returned); });
  // One driver was installed, however many printers use it.
  EXPECT_EQ(returned, 1u);
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, s, n); });
  EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(buf.data())), u"C:\\Windows\\System32\\spool\\drivers\\x64");
  ClosePrinter(h);

  // A file that is neither given by path nor in the folder.
  std::u16string name = u"Broken", missing = u"absent.dll";
  DRIVER_INFO_3W bad{};
  bad.cVersion = 3;
  bad.pName = name.data();
  // A bare file name without a folder. It is not in the driver folder either, so the driver has
  // nothing to install.
  bad.pDriverPath = bad.pDataFile = bad.pConfigFile = missing.data();
  EXPECT_FALSE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&bad), 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SpoolerTest, AnInstallationClearsTheCopiesThatKilledInstallationsLeft) {
  // A process that has ended: its number names no process now.
  const pid_t gone = ::fork();
  // _exit ends the child at once, without running the test program's exit handlers or flushing its
  // buffers a second time.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, an ended child keeps its process number as a zombie. After this call
  // the number is free.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::filesystem::path folder = *pal::ToLinuxPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3");
  struct Case {
    // The names the installation clears have the form ~file.process.count.tmp with the number of a
    // process that has ended. Each row that stays differs in one point: a living process, no
    // count, or no leading ~.
    std::string name;
    bool stays;
  } cases[] = {
      {"~testdrv.dll." + std::to_string(gone) + ".0.tmp", false},
      {"~test.dxd." + std::to_string(gone) + ".3.tmp", false},
      {"~testdrv.dll." + std::to_string(::getppid()) + ".0.tmp", true},  // an installation at work
      {"~notes." + std::to_string(gone) + ".tmp", true},                 // not a staged copy
      {"testdrv.dll." + std::to_string(gone) + ".0.tmp", true},
  };
  for (const Case& c : cases) std::ofstream(folder / c.name) << "copy";
  // A newer source, so that the installation copies it.
  std::filesystem::last_write_time(*pal::ToLinuxPath(u"C:\\src\\testdrv.dll"),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  // The source was dated an hour ahead, so this second installation has a file to copy; clearing
  // the leftovers is part of it.
  ASSERT_TRUE(InstallTestDriver()) << GetLastError();
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(folder / c.name), c.stays) << c.name;
}

TEST_F(SpoolerTest, FormsStartWithTheStandardTableInPaperNumberOrder) {
  HANDLE h = Open(u"Office");
  DWORD returned = 0;
  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return EnumFormsW(h, 1, b, s, n, &returned); });
  // Paper numbers start at 1 and the table has no gaps, so the count equals the last number and
  // paper n stands at index n - 1.
  ASSERT_EQ(returned, static_cast<DWORD>(DMPAPER_LAST));
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  struct Case {
    SHORT paper;
    std::u16string name;
    // In thousandths of a millimetre: Letter is 8.5 inches wide, 8.5 * 25.4 mm = 215.9 mm, so
    // 215900.
    LONG cx, cy;
  } cases[] = {
      {DMPAPER_LETTER, u"Letter", 215900, 279400},     {DMPAPER_LEGAL, u"Legal", 215900, 355600},
      {DMPAPER_A3, u"A3", 297000, 420000},             {DMPAPER_A4, u"A4", 210000, 297000},
      {DMPAPER_A5, u"A5", 148000, 210000},             {DMPAPER_B5, u"B5 (JIS)", 182000, 257000},
      {DMPAPER_ENV_10, u"Envelope #10", 104775, 241300}, {DMPAPER_ENV_DL, u"Envelope DL", 110000, 220000},
      {DMPAPER_JAPANESE_POSTCARD, u"Japanese Postcard", 100000, 148000},
      {DMPAPER_A6, u"A6", 105000, 148000},             {DMPAPER_B6_JIS, u"B6 (JIS)", 128000, 182000},
      {DMPAPER_LAST, u"PRC Envelope #10 Rotated", 458000, 324000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    const FORM_INFO_1W& f = forms[c.paper - 1];
    EXPECT_EQ(std::u16string(f.pName), c.name);
    EXPECT_EQ(f.Flags, FORM_BUILTIN);
    EXPECT_EQ(f.Size.cx, c.cx);
    EXPECT_EQ(f.Size.cy, c.cy);
    // The built-in forms can be printed to the edge: their area ends where the paper ends.
    EXPECT_EQ(f.ImageableArea.right, c.cx);
    EXPECT_EQ(f.ImageableArea.bottom, c.cy);
  }
  ClosePrinter(h);
}

TEST_F(SpoolerTest, UserAndPrinterFormsFollowTheBuiltInOnes) {
  HANDLE h = Open(u"Office");
  std::u16string custom = u"Custom 100", driver_form = u"Banner";
  // A margin of 5000 on each side: the area runs from 5000 to 95000 on a width of 100000. The
  // printer form below it has none.
  FORM_INFO_1W user{FORM_USER, custom.data(), {100000, 150000}, {5000, 5000, 95000, 145000}};
  FORM_INFO_1W printer{FORM_PRINTER, driver_form.data(), {210000, 900000}, {0, 0, 210000, 900000}};
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&user))) << GetLastError();
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&printer))) << GetLastError();

  std::u16string a4 = u"a4", empty = u"", bad_size = u"Bad";
  struct Case {
    const char* what;
    // Each row breaks one rule and is otherwise valid, so the error belongs to that rule. In the
    // last one the area ends at 1001 on paper 1000 wide.
    FORM_INFO_1W form;
    DWORD error;
  } cases[] = {
      {"a built-in name in another case", {FORM_USER, a4.data(), {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_FILE_EXISTS},
      {"a user form's name", {FORM_USER, custom.data(), {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_FILE_EXISTS},
      {"no name", {FORM_USER, empty.data(), {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_INVALID_FORM_NAME},
      {"no width", {FORM_USER, bad_size.data(), {0, 1000}, {0, 0, 0, 1000}}, ERROR_INVALID_FORM_SIZE},
      {"area beyond the paper", {FORM_USER, bad_size.data(), {1000, 1000}, {0, 0, 1001, 1000}},
       ERROR_INVALID_FORM_SIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // AddFormW takes a writable record and the table's rows are const, so the call gets a copy.
    FORM_INFO_1W f = c.form;
    EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&f)));
    EXPECT_EQ(GetLastError(), c.error);
  }

  DWORD returned = 0;
  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return EnumFormsW(h, 1, b, s, n, &returned); });
  // The built-in forms and the two added ones; the refused forms left nothing behind.
  ASSERT_EQ(returned, DMPAPER_LAST + 2u);
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  // The built-in forms take the indexes 0 to DMPAPER_LAST - 1, so the first added form stands at
  // DMPAPER_LAST itself, with its margins and its flag kept.
  EXPECT_EQ(std::u16string(forms[DMPAPER_LAST].pName), u"Custom 100");
  EXPECT_EQ(forms[DMPAPER_LAST].Flags, FORM_USER);
  EXPECT_EQ(forms[DMPAPER_LAST].ImageableArea.left, 5000);
  EXPECT_EQ(std::u16string(forms[DMPAPER_LAST + 1].pName), u"Banner");
  EXPECT_EQ(forms[DMPAPER_LAST + 1].Flags, FORM_PRINTER);

  // Changing, reading and deleting by name, in any case.
  std::u16string lower = u"custom 100";
  user.Size = {120000, 150000};
  user.ImageableArea = {0, 0, 120000, 150000};
  ASSERT_TRUE(SetFormW(h, lower.data(), 1, reinterpret_cast<LPBYTE>(&user)));
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetFormW(h, lower.data(), 1, b, s, n); });
  // Found under the lower-case name, but answered in the spelling it was added with.
  EXPECT_EQ(std::u16string(reinterpret_cast<FORM_INFO_1W*>(buf.data())->pName), u"Custom 100");
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(buf.data())->Size.cx, 120000);
  // Built-in forms can be neither changed nor deleted, and both attempts give the same error.
  EXPECT_FALSE(SetFormW(h, a4.data(), 1, reinterpret_cast<LPBYTE>(&user)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeleteFormW(h, a4.data()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(DeleteFormW(h, lower.data()));
  DWORD needed = 0;
  EXPECT_FALSE(GetFormW(h, lower.data(), 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);

  // A damaged stored form is left out of the list.
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", KEY_ALL_ACCESS,
                              key),
            ERROR_SUCCESS);
  // Three bytes are too few for a form's sizes, so the entry cannot be read as one.
  key.Set(u"Damaged", REG_BINARY, std::vector<BYTE>{1, 2, 3});
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return EnumFormsW(h, 1, b, s, n, &returned); });
  // Only Banner is left beside the built-in forms: Custom 100 was deleted and the damaged entry is
  // skipped without failing the call.
  EXPECT_EQ(returned, DMPAPER_LAST + 1u);
  ClosePrinter(h);
}

// Each job call made to fail by a test fails alone, with the error set and
// nothing changed; once the fault is lifted the same call goes through.
TEST_F(SpoolerTest, EachJobCallFailsUnderItsFaultAndGoesOnAfterIt) {
  // In the order a job makes them. Each round runs the whole sequence with one of them faulted, so
  // the calls after it show that the job was not harmed.
  const char* calls[] = {"StartDocPrinterW", "StartPagePrinter", "EndPagePrinter", "EndDocPrinter", "ClosePrinter"};
  for (const char* faulted : calls) {
    SCOPED_TRACE(faulted);
    HANDLE h = Open(u"Lab");
    std::u16string doc = u"Report", raw = u"RAW";
    DOC_INFO_1W di{doc.data(), nullptr, raw.data()};
    DWORD job = 0;
    // Reads the job's page count through the same handle. `job` is captured by reference, because
    // it gets its value only when StartDocPrinterW succeeds further down.
    auto pages = [&] {
      std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetJobW(h, job, 1, b, s, n); });
      return buf.empty() ? ~0u : reinterpret_cast<JOB_INFO_1W*>(buf.data())->TotalPages;
    };
    // Runs one call, with its fault first when it is the one faulted.
    auto step = [&](const char* call, auto run) {
      // For the faulted call, `run` is made twice: once with the fault set, which must fail with
      // ERROR_DISK_FULL, and once after it is lifted. The other calls run once.
      if (std::string_view(call) == faulted) {
        pal::spooler::SetCallFault(call, ERROR_DISK_FULL);
        SetLastError(0);
        EXPECT_FALSE(run());
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
        // Before the document has started there is no job to ask for. With ClosePrinter faulted,
        // this query also shows that the failed closing left the handle usable.
        if (job) {
          // The page is counted by StartPagePrinter: its failure leaves 0, and the faults of later
          // calls find the 1 it added.
          EXPECT_EQ(pages(), std::string_view(call) == "StartPagePrinter" ? 0u : 1u);
        }
        pal::spooler::SetCallFault(call, 0);
      }
      EXPECT_TRUE(run()) << call << " " << GetLastError();
    };
    // The assignment inside the lambda leaves 0 in `job` after a failure, and the repeated call
    // then fills in the real number.
    step("StartDocPrinterW", [&] { return (job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di))) != 0; });
    step("StartPagePrinter", [&] { return StartPagePrinter(h) != FALSE; });
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(h, const_cast<char*>("page"), 4, &written));
    step("EndPagePrinter", [&] { return EndPagePrinter(h) != FALSE; });
    step("EndDocPrinter", [&] { return EndDocPrinter(h) != FALSE; });
    // Checked in each round: the page's bytes are in the file once, whichever call failed before.
    EXPECT_EQ(ReadAll(pal::spooler::SpoolFileOf(job)), "page");
    step("ClosePrinter", [&] { return ClosePrinter(h) != FALSE; });
  }
}

TEST_F(SpoolerTest, SetFormCanBeRefusedWhileTheOtherFormCallsGoOn) {
  HANDLE h = Open(u"Office");
  std::u16string custom = u"Custom 100";
  FORM_INFO_1W form{FORM_USER, custom.data(), {100000, 150000}, {0, 0, 100000, 150000}};
  // Set before the form is added, so that AddFormW's success shows the fault touches SetFormW
  // alone.
  pal::spooler::SetCallFault("SetFormW", ERROR_ACCESS_DENIED);
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&form))) << GetLastError();
  FORM_INFO_1W wider = form;
  // Paper and area are widened together, so that the area still covers the whole paper.
  wider.Size.cx = wider.ImageableArea.right = 120000;
  EXPECT_FALSE(SetFormW(h, custom.data(), 1, reinterpret_cast<LPBYTE>(&wider)));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetFormW(h, custom.data(), 1, b, s, n); });
  ASSERT_FALSE(buf.empty());
  // The refused change must not have reached the stored form.
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(buf.data())->Size.cx, 100000);
  pal::spooler::SetCallFault("SetFormW", 0);
  EXPECT_TRUE(SetFormW(h, custom.data(), 1, reinterpret_cast<LPBYTE>(&wider))) << GetLastError();
  // Set again for the deletion, which has to go through while SetFormW would fail.
  pal::spooler::SetCallFault("SetFormW", ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFormW(h, custom.data())) << GetLastError();
  pal::spooler::SetCallFault("SetFormW", 0);
  ClosePrinter(h);
}

TEST_F(SpoolerTest, RawJobBytesLandInTheSpoolFileThroughShortWrites) {
  HANDLE h = Open(u"Lab");
  std::u16string doc = u"Report", raw = u"RAW";
  DOC_INFO_1W di{doc.data(), nullptr, raw.data()};
  DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
  ASSERT_NE(job, 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(h));

  pal::spooler::SetWriteFaults(3, -1);  // at most three bytes a call
  // 19 bytes with the escape character and the line end. At three bytes a call they take 7 calls,
  // six full ones and one with the last byte.
  const std::string payload = "\x1B%-12345X@PJL JOB\r\n";
  size_t sent = 0, calls = 0;
  while (sent < payload.size()) {
    DWORD written = 0;
    // A short write is a success with fewer bytes written, so the loop sends the rest from where
    // the last call stopped.
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>(payload.data() + sent), static_cast<DWORD>(payload.size() - sent),
                             &written));
    EXPECT_LE(written, 3u);
    sent += written;
    ++calls;
  }
  // The size divided by 3 and rounded up. More calls would mean that one of them took fewer bytes
  // than the limit allows.
  EXPECT_EQ(calls, (payload.size() + 2) / 3);

  // The next write fails after one more success.
  pal::spooler::SetWriteFaults(0, 1);
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(h, const_cast<char*>("ok"), 2, &written));
  EXPECT_FALSE(WritePrinter(h, const_cast<char*>("no"), 2, &written));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  // The call before left 2 here, so a failing write has to reset the count and not just leave it.
  EXPECT_EQ(written, 0u);
  pal::spooler::SetWriteFaults(0, -1);
  ASSERT_TRUE(EndPagePrinter(h));
  // Contains the pieces in order and "ok", and nothing of the write that failed.
  EXPECT_EQ(ReadAll(pal::spooler::SpoolFileOf(job)), payload + "ok");

  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetJobW(h, job, 1, b, s, n); });
  auto* j1 = reinterpret_cast<JOB_INFO_1W*>(buf.data());
  EXPECT_EQ(j1->JobId, job);
  EXPECT_EQ(std::u16string(j1->pDocument), u"Report");
  EXPECT_EQ(std::u16string(j1->pDatatype), u"RAW");
  EXPECT_EQ(std::u16string(j1->pPrinterName), u"Lab");
  EXPECT_EQ(j1->TotalPages, 1u);
  EXPECT_TRUE(j1->Status & JOB_STATUS_SPOOLING);

  // The side job raises its priority; out-of-range priorities are refused.
  j1->Priority = 99;
  ASSERT_TRUE(SetJobW(h, job, 1, buf.data(), 0));
  j1->Priority = 100;
  EXPECT_FALSE(SetJobW(h, job, 1, buf.data(), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRIORITY);
  // This frees the buffer `j1` points into, so from here on the job is read through `j2`.
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetJobW(h, job, 2, b, s, n); });
  auto* j2 = reinterpret_cast<JOB_INFO_2W*>(buf.data());
  EXPECT_EQ(j2->Priority, 99u);
  // The payload's 19 bytes and the 2 of "ok" make 21; the failed write does not count.
  EXPECT_EQ(j2->Size, payload.size() + 2);
  EXPECT_EQ(std::u16string(j2->pDriverName), u"Test Driver");
  ASSERT_NE(j2->pDevMode, nullptr);

  // A port without a device keeps the finished job queued with its file.
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(ReadAll(pal::spooler::SpoolFileOf(job)), payload + "ok");
  // Level 0 carries no record: the command alone acts, and the buffer may be null.
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE));
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(h, job, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ClosePrinter(h);
}

// A finished job goes where its port sends it; a file that cannot be written
// fails the job's end, and neither its spool file nor any part of the file
// stays behind.
TEST_F(SpoolerTest, FinishedJobsGoWhereThePortSends) {
  Add(u"To File", u"C:\\ports\\out.prn");
  struct Case {
    const char* what;
    std::u16string printer;
    std::u16string output_file;
    // Office is on FILE:, so its rows depend on the file named at the start. To File names none,
    // and its port is the destination.
    std::u16string lands_in;  // empty: the file cannot be written
  } cases[] = {
      {"the file named at the start", u"Office", u"C:\\out\\job.prn", u"C:\\out\\job.prn"},
      {"a port that is a file", u"To File", u"", u"C:\\ports\\out.prn"},
      {"a folder that does not exist", u"Office", u"C:\\missing\\job.prn", u""},
      {"a name a folder already has", u"Office", u"C:\\out\\taken.prn", u""},
  };
  const std::filesystem::path out = *pal::ToLinuxPath(u"C:\\out");
  // A folder under the name of an output file cannot be replaced by that file. C:\missing is not
  // made at all, which is the other way for the writing to fail.
  std::filesystem::create_directories(out / "taken.prn");
  std::filesystem::create_directories(*pal::ToLinuxPath(u"C:\\ports"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE h = Open(c.printer);
    std::u16string doc = u"d", file = c.output_file;
    DOC_INFO_1W di{doc.data(), file.empty() ? nullptr : file.data(), nullptr};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
    ASSERT_NE(job, 0u);
    // Kept before the end of the document, because SpoolFileOf gives an empty path once the job
    // has gone.
    std::filesystem::path spool = pal::spooler::SpoolFileOf(job);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("PAGE"), 4, &written));
    if (c.lands_in.empty()) {
      EXPECT_FALSE(EndDocPrinter(h));
      EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    } else {
      ASSERT_TRUE(EndDocPrinter(h));
      EXPECT_EQ(ReadAll(*pal::ToLinuxPath(c.lands_in)), "PAGE");
    }
    // Holds for both outcomes: a delivered job and a failed one leave neither a spool file nor an
    // entry.
    EXPECT_FALSE(std::filesystem::exists(spool));
    EXPECT_TRUE(pal::spooler::SpoolFileOf(job).empty());
    ClosePrinter(h);
  }
  EXPECT_TRUE(std::filesystem::is_directory(out / "taken.prn"));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(out)) ++entries;
  // job.prn comes from the first case. A partly written file left by one of the failed cases would
  // be a third entry.
  EXPECT_EQ(entries, 2u) << "job.prn and the folder, no part of a file";
}

TEST_F(SpoolerTest, AJobOnATcpIpPortReachesItsDeviceWhereTheNetworkIsThere) {
  using pal::test::NetworkDevice;
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  // A name that starts with a comma opens a monitor or a port instead of a printer. Adding ports
  // needs administration, which is why the defaults ask for it.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &monitor, &admin));
  // A printer on a new port of the loopback address.
  auto printer_on = [&](const std::u16string& name, DWORD protocol, DWORD number) {
    PORT_DATA_1 add{};
    const std::u16string port = u"IP_" + name;
    // `copy` writes no terminator. The record is zeroed and at least one character is left over,
    // so the name stays ended.
    port.copy(add.sztPortName, 63);
    std::u16string(u"127.0.0.1").copy(add.sztHostAddress, 48);
    std::u16string(u"hall").copy(add.sztQueue, 32);
    add.dwVersion = 1;
    add.dwProtocol = protocol;
    add.cbSize = sizeof add;
    add.dwPortNumber = number;
    DWORD needed = 0, status = 1;
    // Two answers come back: the return value says that the command was carried to the monitor,
    // and `status` holds the monitor's own result. Both have to be checked.
    EXPECT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&add), sizeof add, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, ERROR_SUCCESS);
    Add(name, port);
  };
  // Prints one document and returns its number after the handle is closed. EndDocPrinter must
  // succeed even where the device cannot be reached: an undelivered job shows in its state, not in
  // this call.
  auto print = [&](const std::u16string& printer, const std::string& bytes) {
    HANDLE h = Open(printer);
    std::u16string doc = u"Minutes";
    DOC_INFO_1W di{doc.data(), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
    EXPECT_NE(job, 0u);
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(h, const_cast<char*>(bytes.data()), DWORD(bytes.size()), &written));
    EXPECT_TRUE(EndDocPrinter(h)) << GetLastError();
    ClosePrinter(h);
    return job;
  };
  // Empty when the job is no longer known: the size call then leaves `needed` at 0. This tells a
  // job that has left the queue from one that is waiting.
  auto status_of = [&](const std::u16string& printer, DWORD job) -> std::optional<DWORD> {
    HANDLE h = Open(printer);
    DWORD needed = 0;
    GetJobW(h, job, 1, nullptr, 0, &needed);
    std::vector<BYTE> b(needed);
    std::optional<DWORD> status;
    if (needed && GetJobW(h, job, 1, b.data(), needed, &needed))
      status = reinterpret_cast<JOB_INFO_1W*>(b.data())->Status;
    ClosePrinter(h);
    return status;
  };
  // A job larger than the spooler's buffer and the socket's, so that it
  // goes in many sends.
  std::string job_bytes = "\x1b%-12345X@PJL JOB\r\n";
  while (job_bytes.size() < 600000) job_bytes += "page data " + std::to_string(job_bytes.size()) + "\n";

  struct Case {
    const char16_t* printer;
    DWORD protocol;
    NetworkDevice::Kind kind;
  } cases[] = {{u"Raw", PROTOCOL_RAWTCP_TYPE, NetworkDevice::Kind::Raw},
               {u"Lpr", PROTOCOL_LPR_TYPE, NetworkDevice::Kind::LinePrinter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.printer));
    // The round before has switched the network on, so it is taken away again for the first job of
    // this one.
    pal::SetSetting("spooler.network", std::nullopt);
    // The listener exists before the printer is made, because the printer's port record needs the
    // number it listens on.
    NetworkDevice device(pal::test::Listen("127.0.0.1"), c.kind);
    ASSERT_NE(device.port(), 0u);
    printer_on(c.printer, c.protocol, device.port());
    // Without the network the job stays queued with its file.
    const DWORD kept = print(c.printer, "kept");
    EXPECT_FALSE(pal::spooler::SpoolFileOf(kept).empty());
    // With it, the device gets every byte and the printed job leaves the
    // queue.
    sandbox_.Set("spooler.network", "on");
    const DWORD sent = print(c.printer, job_bytes);
    const auto got = device.Jobs(1);
    // One job and not two: switching the network on does not send the earlier job, which the check
    // on `kept` below finds still queued.
    ASSERT_EQ(got.size(), 1u);
    // Compared inside EXPECT_TRUE, so that a mismatch prints a size and not two texts of some
    // 600000 bytes.
    EXPECT_TRUE(got[0].data == job_bytes) << got[0].data.size() << " bytes";
    EXPECT_FALSE(status_of(c.printer, sent)) << "a printed job is not kept";
    EXPECT_TRUE(status_of(c.printer, kept));
    if (c.kind == NetworkDevice::Kind::LinePrinter) {
      // The queue name comes from the port's record. Only the LPR protocol carries one, so the raw
      // device is not asked.
      EXPECT_EQ(got[0].queue, "hall");
      // Lines of the LPR control file: P the user, J the job's name, N the document's name, and l
      // the data file, to be printed as it is. The leading line end ties each letter to the start
      // of a line.
      for (const char* line : {"\nPuser\n", "\nJMinutes\n", "\nNMinutes\n", "\nldfA"})
        EXPECT_NE(got[0].control.find(line), std::string::npos) << line << " in\n" << got[0].control;
    }
  }
  // A device that does not answer: the job stays with its error.
  printer_on(u"Cellar", PROTOCOL_RAWTCP_TYPE, pal::test::ClosedLoopbackPort());
  // The network is still switched on from the last round, so this job is really sent and meets a
  // port where nothing listens.
  const DWORD refused = print(u"Cellar", "lost?");
  const auto status = status_of(u"Cellar", refused);
  ASSERT_TRUE(status);
  EXPECT_TRUE(*status & JOB_STATUS_ERROR) << *status;
  // The bytes are kept too, so the job is not lost with the failed connection.
  EXPECT_FALSE(pal::spooler::SpoolFileOf(refused).empty());
  ClosePrinter(monitor);
}

TEST_F(SpoolerTest, JobCallsOutOfOrderOrOfOtherTypesAreRefused) {
  HANDLE h = Open(u"Lab");
  DWORD written = 0;
  // On a fresh handle there is no document to take the bytes, and none to end.
  EXPECT_FALSE(WritePrinter(h, const_cast<char*>("x"), 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);

  std::u16string doc = u"d", emf = u"NT EMF 1.008";
  DOC_INFO_1W di{doc.data(), nullptr, emf.data()};
  // Refusing the type must not leave a started document behind, or the next start on this handle
  // would fail as well.
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);

  di.pDatatype = nullptr;  // RAW by default
  DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
  ASSERT_NE(job, 0u);
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di)), 0u);  // one document at a time
  // The refusal leaves the first document open: its spool file still exists and AbortPrinter ends
  // it.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
  std::filesystem::path spool = pal::spooler::SpoolFileOf(job);
  EXPECT_TRUE(std::filesystem::exists(spool));
  ASSERT_TRUE(AbortPrinter(h));
  EXPECT_FALSE(std::filesystem::exists(spool));
  ClosePrinter(h);
  // The handle was closed one line earlier, so a second closing is told apart from a valid one.
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A WSD port's transceiver answers the PnP-X id of the device the monitor
// keeps under the port (its "PnPXID" value), after the size protocol; the
// port is listed with the other monitors' ports.
TEST_F(SpoolerTest, WsdPortsAnswerTheirPnPXIdThroughTheirTransceivers) {
  // The port is made by writing its registry key directly, so the calls below depend on what is
  // stored there and not on an earlier AddPort.
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE,
                                u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports\\WSD-1234",
                                KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  const std::u16string id = u"urn:uuid:6a2d11c2-0000-4000-8000-0050c2294300/Printer";
  key.SetString(u"PnPXID", id);
  HANDLE port = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvPort WSD-1234"), &port, nullptr));
  DWORD needed = 0, status = 0;
  // A missing buffer is not a failure of XcvDataW itself: it returns TRUE and the error stands in
  // `status`.
  ASSERT_TRUE(XcvDataW(port, u"PnPXID", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
  // In bytes, with the terminator: the id has 53 characters, so (53 + 1) * 2 = 108.
  EXPECT_EQ(needed, (id.size() + 1) * sizeof(WCHAR));
  std::vector<WCHAR> text(needed / sizeof(WCHAR));
  ASSERT_TRUE(XcvDataW(port, u"PnPXID", nullptr, 0, reinterpret_cast<LPBYTE>(text.data()), needed, &needed, &status));
  EXPECT_EQ(status, ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text.data()), id);
  // A WSD port has no address and no TCP/IP configuration.
  ASSERT_TRUE(XcvDataW(port, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_INVALID_FUNCTION);
  EXPECT_TRUE(ClosePrinter(port));
  // A port that has no key cannot be opened, so the name is checked at the opening and not at the
  // first command.
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u",XcvPort WSD-9999"), &port, nullptr));

  DWORD returned = 0;
  // Called for the size alone. The failure is expected, and the second call is the one checked.
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &returned));
  const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  bool listed = false;
  for (DWORD i = 0; i < returned; ++i) listed |= std::u16string(ports[i].pName) == u"WSD-1234";
  EXPECT_TRUE(listed);
}

// The WSD ports of the kill rounds: each port's PnP-X id and hardware id,
// which one addition writes with the same number.
std::vector<std::pair<std::u16string, std::u16string>> WsdPortIds() {
  const std::u16string ports = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports";
  std::vector<std::pair<std::u16string, std::u16string>> ids;
  pal::RegKey list;
  // Before the first port is added the key may not exist, which counts as no ports.
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, ports, KEY_READ, list) != ERROR_SUCCESS) return ids;
  for (const std::u16string& name : list.SubKeyNames()) {
    pal::RegKey port;
    pal::RegKey::Open(HKEY_LOCAL_MACHINE, ports + u"\\" + name, KEY_READ, port);
    ids.emplace_back(port.GetString(u"PnPXID").value_or(u"none"), port.GetString(u"HardwareId").value_or(u"none"));
  }
  return ids;
}

TEST_F(SpoolerTest, WsdPortAddedAtAnyMomentOfAKillIsWholeOrAbsent) {
  // The number of ports after the last round. Ports stay from round to round, so a larger number
  // means that the new child has added one.
  size_t last = 0;
  pal::test::KillAtRandomMoments(
      "SpoolerKillChildProcess.AddsWsdPortsForEver", 30, [&] { return WsdPortIds().size() > last; },
      [&](int) {
        const auto ids = WsdPortIds();
        for (const auto& [id, hardware] : ids) {
          // rfind at position 0 tests for a prefix, here 10 characters long. What follows is the
          // number: "urn:uuid:k77" must stand beside "WSDPRINT\K77".
          ASSERT_EQ(id.rfind(u"urn:uuid:k", 0), 0u) << "a port without its device: " << pal::ToUtf8(id);
          EXPECT_EQ(hardware, u"WSDPRINT\\K" + id.substr(10)) << "the hardware id is of another device";
        }
        last = ids.size();
      });
}

// The other endless child: it adds one port after another until it is killed, and is skipped
// unless the kill rounds started it.
TEST(SpoolerKillChildProcess, AddsWsdPortsForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by WsdPortAddedAtAnyMomentOfAKillIsWholeOrAbsent";
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor WSD Port"), &monitor, &admin));
  // Each pass has its own number and so its own device. The random start makes it unlikely that a
  // new child repeats the ids of an earlier one, which would not add to the count the parent waits
  // for.
  for (unsigned n = std::random_device{}() % 100000;; ++n) {
    WSD_PORT_DATA_1 data{};
    (u"urn:uuid:k" + pal::ToUtf16(std::to_string(n))).copy(data.sztPnPXId, 259);
    (u"WSDPRINT\\K" + pal::ToUtf16(std::to_string(n))).copy(data.sztHardwareId, 259);
    WCHAR name[64];
    DWORD needed = 0, status = 0;
    ASSERT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&data), sizeof data,
                         reinterpret_cast<LPBYTE>(name), sizeof name, &needed, &status));
  }
}

// A standard TCP/IP port as the setup programs add it, read back through the
// port's own transceiver; the monitor keeps a dotted address apart from a
// host name, as its stored record shows.
TEST_F(SpoolerTest, StandardTcpIpPortsAreAddedAndReadThroughTheirTransceivers) {
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &monitor, &admin));
  struct Case {
    // The three rows are a dotted address, a host name, and an IPv6 address with a scope. Only the
    // first is stored as IPAddress; the IPv6 one goes into HostName like a name.
    const char16_t* port;
    const char16_t* host;
    const char16_t* stored_ip;  // the record's IPAddress
    const char16_t* stored_host;  // the record's HostName
  } cases[] = {
      {u"IP_192.0.2.24", u"192.0.2.24", u"192.0.2.24", u""},
      {u"sample-hall", u"sample-hall.example", u"", u"sample-hall.example"},
      {u"IP_fe80::1", u"fe80::1%4", u"", u"fe80::1%4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.port));
    PORT_DATA_1 add{};
    std::u16string(c.port).copy(add.sztPortName, 63);
    std::u16string(c.host).copy(add.sztHostAddress, 48);
    add.dwVersion = 1;
    add.dwProtocol = PROTOCOL_RAWTCP_TYPE;
    add.cbSize = sizeof add;
    add.dwPortNumber = 9100;
    // Both start at 1, so the 0 expected in `status` has to come from the monitor.
    DWORD needed = 1, status = 1;
    ASSERT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&add), sizeof add, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, ERROR_SUCCESS);
    // The same record again: the command is carried out, and the refusal stands in `status`.
    ASSERT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&add), sizeof add, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, ERROR_ALREADY_EXISTS);

    pal::RegKey record;
    ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE,
                                std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP "
                                               u"Port\\Ports\\") + c.port,
                                KEY_READ, record),
              ERROR_SUCCESS);
    // The value must exist even when it is empty: a missing one would give no string and fail the
    // comparison.
    EXPECT_EQ(record.GetString(u"IPAddress"), std::u16string(c.stored_ip));
    EXPECT_EQ(record.GetString(u"HostName"), std::u16string(c.stored_host));
    EXPECT_EQ(record.GetDword(u"PortNumber"), 9100u);

    HANDLE port = nullptr;
    // The joined name is a temporary. It lives to the end of the full expression, which covers the
    // call.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>((u",XcvPort " + std::u16string(c.port)).c_str()), &port, nullptr));
    CONFIG_INFO_DATA_1 in{};
    in.dwVersion = 1;
    PORT_DATA_1 out{};
    // The input record only states the version of the answer that is wanted. The size needed is
    // that of the whole PORT_DATA_1.
    ASSERT_TRUE(XcvDataW(port, u"GetConfigInfo", reinterpret_cast<LPBYTE>(&in), sizeof in, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, sizeof out);
    ASSERT_TRUE(XcvDataW(port, u"GetConfigInfo", reinterpret_cast<LPBYTE>(&in), sizeof in,
                         reinterpret_cast<LPBYTE>(&out), sizeof out, &needed, &status));
    EXPECT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(out.sztPortName), c.port);
    EXPECT_EQ(std::u16string(out.sztHostAddress), c.host);
    EXPECT_EQ(out.dwProtocol, PROTOCOL_RAWTCP_TYPE);
    EXPECT_EQ(out.dwPortNumber, 9100u);
    // "IPAddress" answers the port's address text, host names as given.
    WCHAR address[130] = {};
    // Two bytes hold one character and no terminator, so the buffer is too small although it is
    // not missing.
    ASSERT_TRUE(XcvDataW(port, u"IPAddress", nullptr, 0, reinterpret_cast<LPBYTE>(address), 2, &needed, &status));
    EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, (std::u16string_view(c.host).size() + 1) * sizeof(WCHAR));
    ASSERT_TRUE(XcvDataW(port, u"IPAddress", nullptr, 0, reinterpret_cast<LPBYTE>(address), sizeof address, &needed,
                         &status));
    EXPECT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(address), c.host);
    EXPECT_TRUE(ClosePrinter(port));
  }

  // What the monitor refuses: no host, an unknown protocol, a user without
  // administration, a port it does not know, a monitor of another name.
  PORT_DATA_1 bad{};
  std::u16string(u"IP_bad").copy(bad.sztPortName, 63);
  bad.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  DWORD needed = 0, status = 0;
  // The name and the protocol are valid here, which leaves the empty host as the reason.
  ASSERT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&bad), sizeof bad, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  std::u16string(u"192.0.2.1").copy(bad.sztHostAddress, 48);
  // The host is filled in by now, so the refusal has to come from the protocol number.
  bad.dwProtocol = 7;
  ASSERT_TRUE(XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&bad), sizeof bad, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  HANDLE user = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &user, nullptr));
  // The record is made valid again before the plain handle sends it, so only the missing
  // administration can refuse it.
  bad.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  ASSERT_TRUE(XcvDataW(user, u"AddPort", reinterpret_cast<LPBYTE>(&bad), sizeof bad, nullptr, 0, &needed, &status));
  EXPECT_EQ(status, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(ClosePrinter(user));
  HANDLE none = nullptr;
  // None of the attempts above created the port: the monitor does not know its name.
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u",XcvPort IP_bad"), &none, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor USB Monitor"), &none, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_TRUE(ClosePrinter(monitor));
}

}  // namespace

namespace {

// Shortens the calls of the test below. The input may be const, the output can be left out, and a
// caller that does not care for the size gets a local place for it, because the command is still
// given a valid pointer.
BOOL Xcv(HANDLE h, const char16_t* command, const void* input, DWORD input_size, DWORD* status, BYTE* output = nullptr,
         DWORD output_size = 0, DWORD* needed = nullptr) {
  DWORD ignored = 0;
  return XcvDataW(h, command, static_cast<LPBYTE>(const_cast<void*>(input)), input_size, output, output_size,
                  needed ? needed : &ignored, status);
}

TEST_F(SpoolerTest, LocalAndVersionTwoTcpIpPortsThroughTheMonitors) {
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE local = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Local Port"), &local, &admin));
  const std::u16string unc = u"\\\\print-hall\\sample";
  DWORD status = 1;
  // The local monitor takes the bare name as its input, counted in bytes with the terminator.
  ASSERT_TRUE(Xcv(local, u"AddPort", unc.c_str(), static_cast<DWORD>((unc.size() + 1) * 2), &status));
  EXPECT_EQ(status, ERROR_SUCCESS);
  ASSERT_TRUE(Xcv(local, u"AddPort", unc.c_str(), static_cast<DWORD>((unc.size() + 1) * 2), &status));
  EXPECT_EQ(status, ERROR_ALREADY_EXISTS);
  // 5 characters and a null are 12 bytes. The port was not added here, so the refusal shows that
  // the monitor has LPT1: from the start.
  ASSERT_TRUE(Xcv(local, u"AddPort", u"LPT1:", 12, &status));
  EXPECT_EQ(status, ERROR_ALREADY_EXISTS);
  // 6 bytes are just the three letters. The monitor must look for the null within the size given
  // and not read on behind it.
  ASSERT_TRUE(Xcv(local, u"AddPort", u"abc", 6, &status));  // no terminator
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(ClosePrinter(local));

  HANDLE tcp = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &tcp, &admin));
  PORT_DATA_2 add{};
  std::u16string(u"sample-hall:fax").copy(add.sztPortName, 63);
  // 54 characters, which only the host field of the second version can hold.
  const std::u16string long_host = u"sample-hall.printers.floor-three.building-east.example";  // beyond version 1's 48
  long_host.copy(add.sztHostAddress, 127);
  std::u16string(u"fax").copy(add.sztQueue, 32);
  add.dwVersion = 2;
  add.dwProtocol = PROTOCOL_LPR_TYPE;
  add.cbSize = sizeof add;
  add.dwPortNumber = 515;
  add.dwDoubleSpool = 1;
  ASSERT_TRUE(Xcv(tcp, u"AddPort", &add, sizeof add, &status));
  EXPECT_EQ(status, ERROR_SUCCESS);
  // One byte short, with a name that already exists: the size is checked first, or the answer
  // would be ERROR_ALREADY_EXISTS.
  ASSERT_TRUE(Xcv(tcp, u"AddPort", &add, sizeof add - 1, &status));  // version 2 needs its whole size
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(ClosePrinter(tcp));

  // Every kind of port is listed with its monitor.
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count));
  auto* ports = reinterpret_cast<PORT_INFO_2W*>(buffer.data());
  std::vector<std::pair<std::u16string, std::u16string>> listed;
  // Level 2 gives each port with the name of its monitor. The pairs are compared whole, so a port
  // listed under the wrong monitor is not found.
  for (DWORD i = 0; i < count; ++i) listed.emplace_back(ports[i].pPortName, ports[i].pMonitorName);
  EXPECT_NE(std::find(listed.begin(), listed.end(), std::pair<std::u16string, std::u16string>(unc, u"Local Port")),
            listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(),
                      std::pair<std::u16string, std::u16string>(u"sample-hall:fax", u"TCPMON.DLL")),
            listed.end());

  // The port's address, in two calls.
  HANDLE port = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvPort sample-hall:fax"), &port, nullptr));
  ASSERT_TRUE(Xcv(port, u"IPAddress", nullptr, 0, &status, nullptr, 0, &needed));
  EXPECT_EQ(status, ERROR_INSUFFICIENT_BUFFER);
  // (54 + 1) * 2 = 110 bytes: the long host comes back whole, not cut to the length of version 1.
  EXPECT_EQ(needed, (long_host.size() + 1) * 2);
  std::vector<BYTE> address(needed);
  ASSERT_TRUE(Xcv(port, u"IPAddress", nullptr, 0, &status, address.data(), needed, &needed));
  EXPECT_EQ(status, ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(address.data())), long_host);
  EXPECT_TRUE(ClosePrinter(port));
}

TEST_F(SpoolerTest, SetPrinterWithAnotherNameRenamesThePrinterWithItsData) {
  HANDLE admin = Open(u"Office", PRINTER_ALL_ACCESS);
  DWORD value = 7;
  // Stored under the old name, to be looked for under the new one after the renaming.
  ASSERT_EQ(SetPrinterDataExW(admin, u"PnPData", u"Kept", REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  std::vector<BYTE> buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(admin, 2, b, s, n); });
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  // Names the renaming must refuse: one taken by another printer, the same in another case, one
  // with a comma, and none at all.
  struct Case {
    std::u16string name;
    DWORD error;
  } refused[] = {{u"Lab", ERROR_PRINTER_ALREADY_EXISTS}, {u"LAB", ERROR_PRINTER_ALREADY_EXISTS},
                 {u"Bad,Name", ERROR_INVALID_PRINTER_NAME}, {u"", ERROR_INVALID_PRINTER_NAME}};
  for (Case& c : refused) {
    // Only the name in the record changes from try to try. The handle stays usable after each
    // refusal, and the same buffer then carries the renaming that succeeds.
    info->pPrinterName = c.name.data();
    EXPECT_FALSE(SetPrinterW(admin, 2, buf.data(), 0));
    EXPECT_EQ(GetLastError(), c.error);
  }
  std::u16string renamed = u"Office 2";
  info->pPrinterName = renamed.data();
  ASSERT_TRUE(SetPrinterW(admin, 2, buf.data(), 0)) << GetLastError();
  // The handle goes on under the new name; the old name is gone.
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(admin, 2, b, s, n); });
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPrinterName), u"Office 2");
  ClosePrinter(admin);
  std::u16string old_name = u"Office";
  HANDLE h = nullptr;
  // The old name does not remain as a second way to the printer.
  EXPECT_FALSE(OpenPrinterW(old_name.data(), &h, nullptr));
  h = Open(u"Office 2");
  DWORD type = 0, read = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(h, u"PnPData", u"Kept", &type, reinterpret_cast<LPBYTE>(&read), 4, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(read, 7u);
  buf = TwoCalls([&](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterW(h, 2, b, s, n); });
  // The port moved along with the name, like the stored value above.
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPortName), u"FILE:");
  ClosePrinter(h);
}

TEST_F(SpoolerTest, DefaultPrinterIsAnExistingPrinter) {
  DWORD size = 0;
  // Installing printers does not choose a default, so at first there is none, and this is told
  // apart from a buffer that is too small.
  EXPECT_FALSE(GetDefaultPrinterW(nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetDefaultPrinterW(u"Nowhere"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ASSERT_TRUE(SetDefaultPrinterW(u"Lab"));
  EXPECT_FALSE(GetDefaultPrinterW(nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Counted in characters and not in bytes: "Lab" and its terminator make 4.
  EXPECT_EQ(size, 4u);
  WCHAR name[4];
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Lab");
  // A fault set by a test.
  pal::spooler::SetCallFault("SetDefaultPrinterW", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetDefaultPrinterW(u"Office"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  pal::spooler::SetCallFault("SetDefaultPrinterW", 0);
  // Once the fault is lifted the same call succeeds, and an existing default can be replaced.
  EXPECT_TRUE(SetDefaultPrinterW(u"Office"));
}

}  // namespace
