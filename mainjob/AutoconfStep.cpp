// The auto-configuration step of the main job (see AutoconfStep.h). The
// printer is the Lumeno 4200 simulator in a namespace of its own on the
// device steps' test network; the calls run on a thread that has entered
// the client namespace, so nothing leaves the namespaces the step made.
#include "AutoconfStep.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PrinterNetwork.h"
#include "autoconf/KVZADC.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/controls.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace mainjob {

namespace fs = std::filesystem;

namespace {

// Used in two forms: translated to a Linux path when the libraries are copied in, and as it stands
// when autoconf.dll is loaded. Both have to mean the same folder.
constexpr const char16_t* kDriverFolder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
constexpr const char16_t* kQueue = u"Lumeno 4200 (network)";
constexpr const char* kModel = "lumeno-4200";
// The sysObjectID prefix of the models the sample driver supports.
constexpr const char* kModelPrefix = "1.3.6.1.4.1.119.1.40.297.93.1.38.20";

}  // namespace

// Copies the three modules under the names they are loaded by, replacing older copies so that the
// step can be repeated. It stops at the first copy that fails, and the ones made before it stay.
bool InstallLibraries(std::string* failed) {
  auto folder = pal::ToLinuxPath(kDriverFolder);
  if (!folder) {
    *failed = "no driver folder under the sandbox root";
    return false;
  }
  std::error_code error;
  // The result is not looked at here: a folder that could not be made shows as a failed copy in
  // the loop, which names the library.
  fs::create_directories(*folder, error);
  for (const auto& [from, to] : {std::pair{AUTOCONF_MODULE_PATH, "autoconf.dll"}, {DEVQUERY_MODULE_PATH, "devquery.dll"},
                                 {PORTRESO_MODULE_PATH, "portreso.dll"}}) {
    fs::copy_file(from, *folder / to, fs::copy_options::overwrite_existing, error);
    if (error) {
      *failed = std::string("cannot install ") + to + ": " + error.message();
      return false;
    }
  }
  return true;
}

// Works in four stages: open the port monitor, add the port, add the queue, read the queue's port
// back. A port or queue that already exists counts as success. An existing queue keeps the port it
// has, which is why `*port` is taken from the spooler and not from `name`.
bool AddNetworkQueue(const std::u16string& queue_name, const std::u16string& name, const std::string& address,
                     std::string* port, std::string* failed) {
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  // The ",XcvMonitor" form of the name opens the port monitor itself and not a printer, and adding
  // a port through it needs administer access.
  if (!OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor Standard TCP/IP Port"), &monitor, &admin)) {
    *failed = "the standard TCP/IP port monitor cannot be opened";
    return false;
  }
  PORT_DATA_1 data{};
  // string::copy writes no terminator. The structure was zeroed above and the limits of 63 and 48
  // characters leave the last element untouched, so both texts end in a null even when they are
  // cut.
  name.copy(data.sztPortName, 63);
  pal::ToUtf16(address).copy(data.sztHostAddress, 48);
  data.dwVersion = 1;
  data.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  data.cbSize = sizeof data;
  data.dwPortNumber = 9100;
  DWORD needed = 0, status = 0;
  // The return value tells only whether the call got through to the monitor; the monitor's own
  // verdict comes back in `status`, so both are tested.
  const bool added = XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&data), sizeof data, nullptr, 0, &needed,
                              &status) &&
                     (status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS);
  ClosePrinter(monitor);
  if (!added) {
    *failed = "the port cannot be added (" + std::to_string(status) + ")";
    return false;
  }
  // The structure takes pointers to writable text, so the names are copied into locals that
  // outlive the calls using them.
  std::u16string queue = queue_name, port_name = name, driver = kDriver;
  PRINTER_INFO_2W info{};
  info.pPrinterName = queue.data();
  info.pPortName = port_name.data();
  info.pDriverName = driver.data();
  if (HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info))) {
    ClosePrinter(printer);
  } else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
    *failed = "the queue cannot be added (" + std::to_string(GetLastError()) + ")";
    return false;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(queue.data(), &printer, nullptr)) {
    *failed = "the queue cannot be opened";
    return false;
  }
  // The first call passes no buffer and serves only to learn the size; if `needed` stays zero the
  // second call is not made and the read counts as failed. The port name points into `buffer`, so
  // it is converted to a string of its own before the buffer goes.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::string buffer(needed, '\0');
  const bool read = needed && GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed);
  ClosePrinter(printer);
  if (!read) {
    *failed = "the queue's port cannot be read";
    return false;
  }
  *port = pal::ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pPortName);
  return true;
}

namespace {

// A device as the user-interface plug-in opens it for mode 1: the mode, a
// one-second retrieval and the community; searches of one second too.
void* OpenDevice(const KVZADC_Binding& x, std::FILE* out) {
  void* d = x.KVZADC_OpenDevice("portreso.dll", "devquery.dll");
  if (!d) {
    std::fprintf(out, "  KVZADC_OpenDevice failed\n");
    return nullptr;
  }
  // Attributes are handed over by address, so the width of each variable is part of the call: 16
  // bits for the language id and the mode, 32 bits for the timeouts, which share one variable.
  std::int16_t mode = KVZADC_MODE_AUTO;
  std::int16_t english = 1033;
  std::int32_t seconds = 1;
  x.KVZADC_SetAttribute(d, "_KVZADC_LangId", &english);
  x.KVZADC_SetAttribute(d, "_KVZADC_Mode", &mode);
  x.KVZADC_SetAttribute(d, "_KVZADC_RetrTimeout", &seconds);
  x.KVZADC_SetAttribute(d, "_KVZADC_FindTimeout", &seconds);
  x.KVZADC_SetAttribute(d, "_KVZADC_CommunityName", "public");
  return d;
}

// Takes over the device: it closes `d` whether the selection succeeded or not, so a caller must
// not use `d` afterwards and must call this once for each device it opened.
bool PrintWhatWasRead(const KVZADC_Binding& x, void* d, std::int32_t code, std::FILE* out);

// What the user-interface plug-in does when the user asks the printer for
// its options: open, set the mode and the community, select by the queue's
// port, read, close.
bool ReadPrinter(const KVZADC_Binding& x, const std::string& port, std::FILE* out) {
  void* d = OpenDevice(x, out);
  if (!d) return false;
  // The code is passed on even when the selection failed, since PrintWhatWasRead still reports the
  // connection and closes the device.
  const std::int32_t code = x.KVZADC_SelectDevice(d, nullptr, port.c_str(), "Orbel Lumeno 4200", kModelPrefix);
  std::fprintf(out, "  selected:     code %d (mode 1, by the queue's port)\n", code);
  return PrintWhatWasRead(x, d, code, out);
}

// The ids of the wizard's pages and controls (autoconf's resources).
enum WizardId {
  kSearchDetailsButton = 3201, kSpecifyAddress = 3203, kBroadcast = 3202, kFoundList = 3401,
};

// Ties a step to the window with this caption and hands it back, so that it can be written inline
// in the list of steps.
pal::ui::Step For(const char16_t* caption, pal::ui::Step step) {
  step.window = caption;
  return step;
}

// A port that leads nowhere leaves the choice to the user: the device-finder
// wizard, played by the scripted driver, searches the network and picks the
// printer at `address`. Each page and dialog goes to the gallery on the way.
bool ReadThroughTheWizard(const KVZADC_Binding& x, const std::string& address, const fs::path& gallery_folder,
                          std::FILE* out) {
  void* d = OpenDevice(x, out);
  if (!d) return false;
  namespace ui = pal::ui;
  // Without a gallery folder the pointer stays null. The picture steps are still queued and played
  // but add nothing, so the wizard runs through the same sequence either way.
  std::unique_ptr<ui::Gallery> gallery;
  if (!gallery_folder.empty()) gallery = std::make_unique<ui::Gallery>(pal::ToWindowsPath(gallery_folder));
  int pictured = 0;
  auto picture = [&](const char16_t* name, const char16_t* caption) {
    // `name` and `caption` are parameters of a call that has returned by the time the step is
    // played, so they are captured by value; the gallery and the counter live in the enclosing
    // function and are captured by reference.
    return ui::Call([&, name, caption](HWND window) {
      if (gallery && gallery->AddWindow(window, name, caption)) ++pictured;
    });
  };
  std::vector<std::string> rows;
  bool picked = false;
  const char16_t* wizard = u"Search Printer";
  ui::Reset();
  // The progress dialogs wait for the printers.
  ui::SetIdleTime(30000);
  // The order follows the wizard. It opens the search details and cancels them, looks at the
  // address page and goes back, then takes the broadcast search and goes on to the list of
  // printers found. A step moved out of its place would wait for a window that is not up.
  ui::Queue({For(wizard, picture(u"autoconf-3002", u"Search Printer: the printer searching method (dialog 3002)")),
             For(wizard, ui::Click(kSearchDetailsButton)),
             For(u"Search Details", picture(u"autoconf-3101", u"Search Details (dialog 3101)")),
             For(u"Search Details", ui::Click(IDCANCEL)), For(wizard, ui::Click(kSpecifyAddress)),
             For(wizard, ui::Click(ID_WIZNEXT)),
             For(wizard, picture(u"autoconf-3004", u"Search Printer: the printer's address (dialog 3004)")),
             For(wizard, ui::Click(ID_WIZBACK)), For(wizard, ui::Click(kBroadcast)), For(wizard, ui::Click(ID_WIZNEXT)),
             For(u"Searching for a Printer", picture(u"autoconf-3102", u"Searching for a Printer (dialog 3102)")),
             For(wizard, ui::Call([&](HWND sheet) {
               // The step is given the sheet, but the list belongs to the page being shown, so the
               // sheet is asked for its current page first.
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               HWND list = GetDlgItem(page, kFoundList);
               const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
               // An error from LB_GETCOUNT is negative, so the loop is then passed over just as it
               // is for an empty list.
               for (LRESULT i = 0; i < n; ++i) {
                 WCHAR row[256] = {};
                 SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
                 rows.push_back(pal::ToUtf8(row));
               }
               // LB_SELECTSTRING matches the beginning of a row, and -1 makes it search the whole
               // list. The tab after the address closes the match: an address ending in .1 would
               // otherwise also select a row ending in .10. A negative answer means that no row
               // matched.
               picked = SendMessageW(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(pal::ToUtf16(address + "\t").c_str())) >= 0;
             })),
             For(wizard, picture(u"autoconf-3003", u"Search Printer: the printers found (dialog 3003)")),
             For(wizard, ui::Click(ID_WIZFINISH)),
             For(u"Get Printer Information", picture(u"autoconf-3103", u"Get Printer Information (dialog 3103)"))});
  // The empty port is what brings up the wizard, and the queued steps are played while this call
  // runs, so the queue has to be filled before it.
  const std::int32_t code = x.KVZADC_SelectDevice(d, nullptr, "", "Orbel Lumeno 4200", kModelPrefix);
  // Counted before the reset, so that it tells whether this run got through all its steps. A step
  // left over means that the wizard took another course, and the result is false.
  const bool played = ui::PendingSteps() == 0;
  ui::Reset();
  std::fprintf(out, "  wizard:       mode 1 with no port: the device-finder wizard, played headless\n");
  for (const std::string& row : rows) {
    // A row is an address, a tab and a description. For a row without a tab `tab` is npos, so the
    // whole row goes in the first column and the second is left empty.
    const size_t tab = row.find('\t');
    std::fprintf(out, "    found       %-16s %s\n", row.substr(0, tab).c_str(),
                 tab == std::string::npos ? "" : row.substr(tab + 1).c_str());
  }
  std::fprintf(out, "  picked:       %s%s\n", address.c_str(), picked ? "" : " (not in the list)");
  std::fprintf(out, "  selected:     code %d (mode 1, through the wizard)\n", code);
  if (gallery)
    std::fprintf(out, "  gallery:      %d pictures of the wizard in %s\n", pictured,
                 (gallery_folder / "index.html").c_str());
  // PrintWhatWasRead comes first in the chain so that it runs, and closes the device, even when
  // the printer was not picked or steps were left over.
  return PrintWhatWasRead(x, d, played ? code : -1, out) && picked && played;
}

bool PrintWhatWasRead(const KVZADC_Binding& x, void* d, std::int32_t code, std::FILE* out) {
  // This and `number` below give either the value or the word "code" with the failing result, so
  // an item that cannot be read shows in the report without ending it: a result of 7 prints as
  // "code 7".
  auto text = [&](const char* name, std::uint16_t index = 0) {
    char buffer[256] = {};
    const std::int32_t c = x.KVZADC_GetValueString(d, name, index, buffer);
    return c == KVZADC_OK ? std::string(buffer) : "code " + std::to_string(c);
  };
  auto number = [&](const char* name, std::uint16_t index = 0) {
    std::int32_t value = 0;
    const std::int32_t c = x.KVZADC_GetValueInteger(d, name, index, &value);
    return c == KVZADC_OK ? std::to_string(value) : "code " + std::to_string(c);
  };
  std::fprintf(out, "  address:      %s\n", text("_KVZADC_NetworkAddress").c_str());
  std::fprintf(out, "  SNMP version: %s\n", number("_KVZADC_SNMPVersion").c_str());
  std::fprintf(out, "  community:    %s\n", text("_KVZADC_CommunityName").c_str());
  std::fprintf(out, "  host name:    %s\n", text("_KVZADC_HostName").c_str());
  // The four lines above are printed for a failed selection too, to show how far it got. From here
  // on a selected printer is needed. Past this point the function returns true, even if single
  // values turn out to be unreadable.
  if (code != KVZADC_OK) {
    x.KVZADC_CloseDevice(d);
    return false;
  }
  std::fprintf(out, "  memory:       %s MB\n", number("MemorySizeInMByte").c_str());
  std::string units;
  // Three outcomes are kept apart: "yes", "no" and "?" for a flag that could not be read. Each
  // entry brings its own leading blank, which is why the format below has one blank less than its
  // neighbours.
  for (const char* name : {"DuplexModule", "HardDisk", "InTrayMSI", "InTrayEx1", "InTrayEx2", "OutTraySide"}) {
    std::int16_t flag = 0;
    const bool read = x.KVZADC_GetValueBoolean(d, name, 0, &flag) == KVZADC_OK;
    units += std::string(" ") + name + "=" + (read ? (flag ? "yes" : "no") : "?");
  }
  std::fprintf(out, "  units:       %s\n", units.c_str());
  // If the number of trays cannot be read it is set to 0, so the loop is skipped and the report
  // goes on.
  std::int32_t trays = 0;
  if (x.KVZADC_GetNumberOfInputTrayInfo(d, &trays) != KVZADC_OK) trays = 0;
  std::fprintf(out, "  input trays:  %d\n", trays);
  for (std::int32_t i = 0; i < trays; ++i) {
    ZPHInputTrayInfo row{};
    // A tray that cannot be read is left out, while the others keep their index: with three trays
    // and the second unreadable, the report lists tray 0 and tray 2.
    if (x.KVZADC_GetInputTrayInfo(d, static_cast<std::uint16_t>(i), &row) != KVZADC_OK) continue;
    std::fprintf(out, "    tray %d %-14s %d sheets, media \"%s\", colour %s\n", i,
                 ("\"" + std::string(row.name) + "\"").c_str(), row.maxCapacity, row.mediaType,
                 text("_KVZADC_MediaColor", static_cast<std::uint16_t>(i)).c_str());
  }
  std::int32_t char_set = 0;
  if (x.KVZADC_GetCharSet(d, 0, &char_set) == KVZADC_OK)
    std::fprintf(out, "  character set: %d (MIBenum)\n", char_set);
  x.KVZADC_CloseDevice(d);
  return true;
}

// Sets things up in order of dependence: network data and namespaces, the simulator's agent, the
// libraries, the queue, and last the client thread that does the reading. When a stage of the
// set-up fails, the reason is printed, the step counts as skipped and the result is false.
bool RunStep(const fs::path& samples, std::FILE* out, const fs::path& gallery_folder) {
  std::fprintf(out, "Driver auto-configuration of a network queue\n");
  // Making network namespaces takes root, and running the list command shows whether ip netns
  // works here at all.
  if (::geteuid() != 0 || !Run("ip netns list")) {
    std::fprintf(out, "  the printer's network needs root and ip netns: step skipped\n");
    return false;
  }
  TestNetwork net;
  net.printers.push_back(SamplePrinter(samples / "printers", kModel));
  std::string failed;
  if (!PrepareData(net, &failed) || !MakeNamespaces(net, &failed)) {
    std::fprintf(out, "  %s: step skipped\n", failed.c_str());
    return false;
  }
  // Refers to an element of the vector, so no printer may be added to `net.printers` while `p` is
  // in use.
  Printer& p = net.printers.front();
  // StartAgent is given no place for a reason, so an empty `failed` means that it was the one to
  // fail.
  if (!StartAgent(net, p) || !AwaitAgents(net, &failed)) {
    std::fprintf(out, "  %s: step skipped\n", failed.empty() ? "the simulator cannot be started" : failed.c_str());
    return false;
  }
  std::fprintf(out, "  printer:      %s at %s (namespace %s)\n", p.model.c_str(), p.address.c_str(),
               p.name_space.c_str());
  std::string port;
  if (!InstallLibraries(&failed) || !AddNetworkQueue(kQueue, u"IP_" + pal::ToUtf16(p.address), p.address, &port, &failed)) {
    std::fprintf(out, "  %s: step skipped\n", failed.c_str());
    return false;
  }
  std::fprintf(out, "  queue:        \"%s\" on port %s (standard TCP/IP, host %s)\n", pal::ToUtf8(kQueue).c_str(),
               port.c_str(), p.address.c_str());
  std::fprintf(out, "  library:      autoconf.dll loaded from the driver folder\n");
  std::fflush(out);

  bool read = false;
  // setns changes the network of the calling thread only. A thread of its own lets the reading
  // happen in the client namespace while the main thread stays where it was. It is joined before
  // its captured locals go out of scope, so `read` needs no lock.
  std::thread client([&] {
    const int fd = ::open(("/run/netns/" + net.client).c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    // The descriptor is needed only to enter; once inside, the thread itself keeps the namespace.
    if (fd >= 0) ::close(fd);
    if (!entered) {
      std::fprintf(out, "  cannot enter the client namespace %s\n", net.client.c_str());
      return;
    }
    // Loaded after the namespace has been entered, because threads started from this one inherit
    // its network.
    HMODULE module = LoadLibraryW((std::u16string(kDriverFolder) + u"\\autoconf.dll").c_str());
    KVZADC_Binding x;
    if (!module || !x.Bind(module)) {
      std::fprintf(out, "  autoconf.dll cannot be loaded (%u)\n", GetLastError());
    } else {
      read = ReadPrinter(x, port, out);
      // The call stands before `&& read` so that the wizard is played and pictured even when the
      // first reading failed; the result is true only if both succeeded.
      read = ReadThroughTheWizard(x, p.address, gallery_folder, out) && read;
    }
    if (module) FreeLibrary(module);
  });
  client.join();
  // The device closes on a thread of the module's own, which unloads the
  // module as it ends; the step waits for that before it goes on.
  for (int i = 0; i < 500 && GetModuleHandleW(u"autoconf.dll"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The network goes only after the wait above. That wait ends after 500 rounds of 10 ms, about
  // five seconds, even if the module is still loaded.
  net.Remove();
  std::fprintf(out, "  removed:      the agent and the namespaces of the step\n");
  return read;
}

}  // namespace

// Turns an exception thrown on this thread during the step into a line of the report and a false
// result, so that the job can go on with its other steps.
bool RunAutoconfStep(const fs::path& samples, std::FILE* out, const fs::path& gallery_folder) {
  try {
    return RunStep(samples, out, gallery_folder);
  } catch (const std::exception& e) {
    std::fprintf(out, "  auto-configuration step failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(out, "  auto-configuration step failed\n");
  }
  return false;
}

bool RunAutoconfStep(const fs::path& samples, const fs::path& gallery_folder) {
  const bool read = RunAutoconfStep(samples, stdout, gallery_folder);
  // Flushed so that the step's report is written out before the caller goes on.
  std::fflush(stdout);
  return read;
}

}  // namespace mainjob
