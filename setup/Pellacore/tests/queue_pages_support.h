// Test support of the printer queue pages: the office spooler of
// samples/setup/spooler (printers.ini, then queues.ini) put into the layer's
// spooler, registry and server shares, and the texts of the skin message
// boxes a page shows, answered as they come.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "golden.h"
#include "lang/Localization.h"
#include "pages/PageTable.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/UXMessageBox.h"
#include "support.h"

namespace pellacore::test {

// Cuts blanks, tabs and carriage returns from both ends, so the lines of a CRLF file compare equal
// to plain text. "  a b\r" has b = 2 and e = 4 and gives the 3 characters "a b". Text of blanks
// alone has no first character to find and gives an empty string; without that check substr would
// throw.
inline std::u16string TrimBlanks(const std::u16string& text) {
  const size_t b = text.find_first_not_of(u" \t\r"), e = text.find_last_not_of(u" \t\r");
  return b == std::u16string::npos ? u"" : text.substr(b, e - b + 1);
}

// Keeps empty parts, because LoadSpoolerFile reads the fields by position: "a, ,c" gives "a", ""
// and "c". Empty text gives one empty part, so the result has at least one element.
inline std::vector<std::u16string> SplitCommas(const std::u16string& text) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t comma; (comma = text.find(u',', start)) != std::u16string::npos; start = comma + 1)
    parts.push_back(TrimBlanks(text.substr(start, comma - start)));
  parts.push_back(TrimBlanks(text.substr(start)));
  return parts;
}

// A share of the server service, with a security descriptor or without.
inline void RegisterServerShare(const std::u16string& name, bool secured) {
  static constexpr char16_t kShares[] = u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kShares, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  // The length is spelled out because the text holds zeros and would otherwise end at the first.
  // The 32 characters are 15, 8 and 7 for the three strings with their zeros, one zero that ends
  // the list and the literal's own terminator.
  const std::u16string lines(u"Path=C:\\Shared\0Remark=\0Type=1\0\0", 32);
  RegSetValueExW(key.get(), name.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(lines.data()),
                 static_cast<DWORD>(lines.size() * 2));
  if (!secured) return;
  // The descriptor lies under the share's name in a subkey, so an unsecured share has its value in
  // Shares alone.
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, std::u16string(kShares) + u"\\Security", KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  const BYTE descriptor[20] = {1, 0, 0x04, 0x80};  // self-relative, DACL present and null
  RegSetValueExW(key.get(), name.c_str(), 0, REG_BINARY, descriptor, sizeof descriptor);
}

// A port of a monitor as the monitor keeps it; a TCP/IP port with its host.
inline void RegisterMonitorPort(const std::u16string& monitor, const std::u16string& port, const std::u16string& host) {
  static constexpr char16_t kMonitors[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kMonitors + monitor + u"\\Ports\\" + port, KEY_ALL_ACCESS, key),
            ERROR_SUCCESS);
  if (host.empty()) return;
  const bool dotted = host.find_first_not_of(u"0123456789.") == std::u16string::npos;
  key.SetString(u"HostName", dotted ? u"" : host);
  key.SetString(u"IPAddress", dotted ? host : u"");
  key.SetDword(u"PortNumber", 9100);
  key.SetDword(u"Protocol", PROTOCOL_RAWTCP_TYPE);
}

inline void AddSpoolerDriver(const std::u16string& name) {
  CreateDirectoryW(u"C:\\drivers", nullptr);
  std::u16string file = u"C:\\drivers\\unidrv.dll", data = u"C:\\drivers\\model.gpd", ui = u"C:\\drivers\\unidrvui.dll";
  // The driver's files must exist before the spooler is asked to copy them; empty ones do.
  // CREATE_ALWAYS lets a second driver reuse the same three paths.
  for (const auto& f : {file, data, ui}) {
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  // The structure takes pointers to writable text, hence the copy of the name.
  std::u16string n = name;
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = n.data();
  d.pDriverPath = file.data();
  d.pDataFile = data.data();
  d.pConfigFile = ui.data();
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&d), APD_COPY_NEW_FILES)) << GetLastError();
}

// One file of the sample spooler: drivers, ports by monitor, printers
// ("name=port,driver[,bidi|share name]") and server shares.
inline void LoadSpoolerFile(const std::string& file) {
  std::ifstream in(pal::test::SamplePath("setup/spooler/" + file));
  ASSERT_TRUE(in) << file;
  std::u16string section;
  for (std::string raw; std::getline(in, raw);) {
    const std::u16string line = TrimBlanks(pal::ToUtf16(raw));
    if (line.empty() || line[0] == u';') continue;
    if (line[0] == u'[') {
      // "[Drivers]" has its bracket at 8, so 7 characters are taken from position 1.
      section = line.substr(1, line.find(u']') - 1);
      continue;
    }
    const size_t eq = line.find(u'=');
    // A line without "=" has eq at npos, and eq + 1 wraps to 0, so name and value are both the
    // whole line. A bare driver name is thus a valid entry. With several "=" the first one
    // divides.
    const std::u16string name = TrimBlanks(line.substr(0, eq)), value = TrimBlanks(line.substr(eq + 1));
    if (section == u"Drivers") {
      AddSpoolerDriver(name);
    } else if (section == u"Standard TCP/IP Ports") {
      RegisterMonitorPort(u"Standard TCP/IP Port", name, value);
    } else if (section == u"USB Monitor Ports") {
      RegisterMonitorPort(u"USB Monitor", name, u"");
    } else if (section == u"Other Monitor Ports") {
      RegisterMonitorPort(value, name, u"");
    } else if (section == u"Local Ports") {
      pal::RegKey key;
      ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports",
                                    KEY_ALL_ACCESS, key),
                ERROR_SUCCESS);
      key.SetString(name, u"");
    } else if (section == u"Shares") {
      RegisterServerShare(name, value == u"secured");
    } else if (section == u"Printers") {
      // Entries take effect as they are read, so the driver and port a printer names belong above
      // it. The value needs at least these two fields, which are read by index below.
      std::vector<std::u16string> fields = SplitCommas(value);
      std::u16string printer = name;
      // The third field has two meanings: "bidi" turns on the attribute and leaves the printer
      // unshared, other text is the share name and sets the shared attribute. A missing or empty
      // third field does neither.
      const bool bidi = fields.size() > 2 && fields[2] == u"bidi";
      std::u16string share = fields.size() > 2 && !bidi ? fields[2] : u"";
      PRINTER_INFO_2W p{};
      p.pPrinterName = printer.data();
      p.pPortName = fields[0].data();
      p.pDriverName = fields[1].data();
      p.pShareName = share.empty() ? nullptr : share.data();
      p.Attributes = (bidi ? PRINTER_ATTRIBUTE_ENABLE_BIDI : 0) | (share.empty() ? 0 : PRINTER_ATTRIBUTE_SHARED);
      HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
      ASSERT_NE(h, nullptr) << GetLastError();
      // Closes the handle; the printer itself stays in the spooler.
      ClosePrinter(h);
    }
  }
}

inline void LoadOfficeSpooler() {
  // The order matters where entries of queues.ini build on drivers and ports of printers.ini.
  LoadSpoolerFile("printers.ini");
  LoadSpoolerFile("queues.ini");
}

// A step that notes the message of the skin box open now and answers it.
inline pal::ui::Step NoteMessage(std::u16string& message, int answer = IDOK) {
  // The step runs later, when the box is open, so `message` is held by reference and must outlive
  // the run of the page. Texts are cut at 511 characters.
  return pal::ui::Call([&message, answer](HWND box) {
    WCHAR text[512] = {};
    GetDlgItemTextW(box, UXStyle::CUXMessageBox::kMessageId, text, 512);
    message = text;
    EndDialog(box, answer);
  });
}

// The media with the language files read, the scripted driver fresh and an
// application object whose pages open at the usual place.
class QueuePageTest : public ComMediaTest {
 public:
  void SetUp() override {
    ComMediaTest::SetUp();
    LoadLanguageTables(u"C:\\Media\\Setup\\setuphost.xml", FALSE);
    // Done here and again in TearDown, so that steps left over from one test do not answer the
    // windows of the next.
    pal::ui::Reset();
    app_.m_rcPagePlacement = RECT{0, 0, 1024, 650};
  }
  void TearDown() override {
    pal::ui::Reset();
    ComMediaTest::TearDown();
  }
  // Runs the page of `code` with the steps; its next code.
  LONG Run(LONG code, std::vector<pal::ui::Step> steps) {
    // The code must be in the page table, as the result of FindPage is dereferenced unchecked.
    auto page = BuildPage(*FindPage(code));
    // The steps are queued first because DoModal returns only when the dialog has ended. One of
    // them therefore has to end it, as End() does.
    pal::ui::Queue(std::move(steps));
    page->DoModal();
    return page->m_nNextPage;
  }
  static pal::ui::Step End() {
    return pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); });
  }
  static std::u16string TextOf(HWND window, int id) {
    WCHAR text[300] = {};
    GetDlgItemTextW(window, id, text, 300);
    return text;
  }
  static ::testing::AssertionResult MatchesGolden(HWND window, const char* golden) {
    // The picture has the same path in each call, so a later call replaces the earlier picture.
    const std::u16string out = u"C:\\page.png";
    if (!pal::ui::SavePicture(window, out)) return ::testing::AssertionFailure() << "no picture";
    return pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                    std::filesystem::path(PELLACORE_TESTS_DIR) / "golden" / golden);
  }

  CPellacoreApp app_;
};

}  // namespace pellacore::test
