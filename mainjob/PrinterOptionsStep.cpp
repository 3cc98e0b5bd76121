// The printer-options step of the main job (see PrinterOptionsStep.h). The
// sheets run through the layer's user-interface host on a thread that has
// entered the client namespace, so nothing leaves the namespaces the step
// made.
#include "PrinterOptionsStep.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AutoconfStep.h"
#include "MainTabsRes.h"
#include "PrinterNetwork.h"
#include "description/DxdSingleton.h"
#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printhost.h"
#include "pal/printuihost.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/user.h"
#ifdef MAINJOB_BOOKLET_STEP
#include "HostPrint.h"
#include "qdvdecode/qdv_decoder.h"
#endif
#include "resource.h"
#include "settings/PrinterDriverSettings.h"

namespace mainjob {

namespace {

namespace fs = std::filesystem;
namespace ui = pal::ui;

// The one queue name shared by all stages: RunStep adds and opens the queue under it, each
// user-interface host is created for it and PrintBooklet prints to it. A different name in one
// place would make that stage work on another queue.
constexpr const char16_t* kQueue = u"Lumeno 4200 (options)";
// The dialogs the device sheet's Options tab opens.
constexpr const char16_t* kOptionsDialog = u"Installable Options";
constexpr const char16_t* kBidiDialog = u"Bidirectional Communication";

// Names the window a scripted step is meant for, by its title. Steps left without it act on the
// sheet itself. The step is taken by value, so a step built in place can be passed and returned
// changed.
ui::Step On(const char16_t* window, ui::Step step) {
  step.window = window;
  return step;
}

// The controls of a tab are children of its page, not of the sheet, so GetDlgItem needs the page's
// window. Only the current page is returned: select the tab before calling this.
HWND PageOf(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

std::string Shown(HWND window, int id) { return pal::ToUtf8(ui::DescribeControl(GetDlgItem(window, id)).text); }

// Builds and loads a new settings object at each call, so the result is what the queue has stored
// by then and not what an open sheet holds. Call it after the sheet has closed with OK to see the
// change.
std::string Setting(HANDLE printer, const char* feature) {
  Kvpf::CPrinterDriverSettings settings(Kvpf::CDXDSingleton::GetInstance().GetDescription(printer), printer, nullptr);
  settings.Load(printer, 0);
  std::string value;
  settings.GetValue(nullptr, 0, feature, value);
  return value;
}

// The Finishing tab as the user sees it.
std::string Finishing(HWND sheet) {
  // Needs the Finishing tab to be current. RunStep compares two of these strings, so the list of
  // offered booklet choices counts in that comparison as well as the three values shown.
  HWND page = PageOf(sheet);
  const ui::ControlShown booklet = ui::DescribeControl(GetDlgItem(page, IDC_FINISHING_BOOKLET));
  std::string offered;
  for (const auto& item : booklet.items) offered += (offered.empty() ? "" : ", ") + pal::ToUtf8(item);
  return "booklet " + pal::ToUtf8(booklet.text) + " (offered: " + offered + "), staple " + Shown(page, IDC_FINISHING_STAPLE) +
         ", output tray " + Shown(page, IDC_FINISHING_OUTPUTBIN);
}

// What the stages saw. RunSheets fills it on the client thread and RunStep reads it after the
// join. A string still empty at the end means its stage was not reached.
struct Road {
  std::string memory_before, memory_after, finisher_after, answer, before, chosen, kept;
  int pictured = 0;
  std::string printed;  // the job's finishing lines as the printer gets them
};

#ifdef MAINJOB_BOOKLET_STEP
// The application's four pages printed with `devmode` through the
// rendering plug-in; the finishing lines of the job's head and end, or why
// there are none.
std::string PrintBooklet(IUnknown* core, const std::vector<BYTE>& devmode) {
  // Whatever goes wrong here comes back as text in place of the finishing lines. RunStep then
  // misses the two items it looks for and the step is not done.
  pal::printcore::HostSettings settings;
  settings.printer = kQueue;
  settings.core = core;
  settings.devmode = devmode;
  std::string script = "document \"Board Pack\"\n";
  for (int page = 0; page < 4; ++page) script += "page\nrect 300 300 900 400\nendpage\n";
  script += "enddocument\n";
  std::string bytes, error;
  DWORD job_id = 0;
  if (!PrintThroughHost(std::move(settings), script, &bytes, &error, &job_id)) return "not printed: " + error;
  const auto job = qdvdecode::DecodeJob(bytes);
  if (!job.ok()) return "undecodable: " + job.problems[0];
  // "@PJL SET FINISH=ON" as "FINISH=ON", "@PJL SET JOBATTR="@BKLT=..."" as
  // "@BKLT=..."; the end's "@PJL COMMENT KVJOBINFO SADDLESTAPLE=ON" as its
  // item.
  auto finishing = [](const std::string& part) {
    // Takes at most one item from each line, that of the first word in the list that matches, and
    // joins the items with commas.
    std::string lines;
    std::istringstream text(part);
    for (std::string line; std::getline(text, line);) {
      for (const std::string word :
           {"FINISH=", "STAPLE=", "OUTBIN=", "JOBOFFSET=", "@BKLT=", "SADDLESTAPLE=", "BOOKLETTYPE="}) {
        const size_t at = line.find(word);
        // The word must begin the line or follow a space or a quote. In "KVJOBINFO
        // SADDLESTAPLE=ON" the search for "STAPLE=" hits after an "E" and is refused, so the later
        // "SADDLESTAPLE=" gives the item whole.
        if (at == std::string::npos || (at > 0 && line[at - 1] != ' ' && line[at - 1] != '"')) continue;
        // Keeps the rest of the line, then drops line ends and closing quotes: @BKLT=NONEDIVIDE"
        // with a carriage return behind it becomes @BKLT=NONEDIVIDE.
        std::string item = line.substr(at);
        while (!item.empty() && (item.back() == '\r' || item.back() == '\n' || item.back() == '"')) item.pop_back();
        lines += (lines.empty() ? "" : ", ") + item;
        break;
      }
    }
    return lines;
  };
  return "job " + std::to_string(job_id) + ", head " + finishing(job.head) + "; job information " +
         finishing(job.tail);
}
#endif

// Opens three sheets in turn: the device sheet, the document sheet, and the document sheet again
// with the DEVMODE the second one left. Each early return leaves the later fields of `road` empty,
// which RunStep takes as not done. The caller's thread must already be in the client namespace, as
// the query has to reach the printer's address.
void RunSheets(IUnknown* core, HANDLE printer, ui::Gallery* gallery, Road& road) {
  // The step runs long after this lambda has returned, so the name and caption are captured by
  // value while gallery and road, which outlive the sheets, are held by reference. Without a
  // gallery nothing is counted.
  auto picture = [&](const char16_t* name, const char16_t* caption) {
    return ui::Call([&, name, caption](HWND window) {
      if (gallery && gallery->AddWindow(window, name, caption)) ++road.pictured;
    });
  };
  const std::u16string plugin = pal::ToWindowsPath(UIPLUG_MODULE_PATH);
  ui::Reset();
  ui::SetIdleTime(30000);
  {
    // The inner scope ends this host before the settings are read back and the next host is made.
    auto host = pal::printcore::CreateUiHost({kQueue, plugin, core, {}});
    if (!host->Load()) return;
    // The script is queued first because the call that shows the sheet returns only once the sheet
    // is closed. The installable options are opened twice, before and after the query, and
    // cancelled both times, so only the query and the finisher choice change anything. The last OK
    // goes to the sheet and keeps both.
    ui::Queue({picture(u"devprop-options-before", u"Options (TAB_T001_Configuration) before the printer is asked"),
               ui::Click(IDC_DEVICE_INSTALLABLE_OPTIONS),
               On(kOptionsDialog, picture(u"dlg-installable-options-before",
                                          u"Installable Options (DLG_D032_InstallableOptions) before the query")),
               On(kOptionsDialog, ui::Click(IDCANCEL)), ui::Click(IDC_DEVICE_BIDI_COMMUNICATION),
               On(kBidiDialog, ui::Click(IDC_D038_GET_INFO)),
               On(kBidiDialog, ui::Call([&](HWND dialog) { road.answer = Shown(dialog, IDC_D038_RESULT); })),
               On(kBidiDialog, picture(u"dlg-bidi-communication-after",
                                       u"Bidirectional Communication (DLG_D038_BidiCommunication): the printer read")),
               On(kBidiDialog, ui::Click(IDOK)), ui::Click(IDC_DEVICE_INSTALLABLE_OPTIONS),
               On(kOptionsDialog, picture(u"dlg-installable-options-after",
                                          u"Installable Options (DLG_D032_InstallableOptions) after the query")),
               On(kOptionsDialog, ui::Click(IDCANCEL)), ui::SelectText(IDC_DEVICE_FINISHER, u"Booklet Finisher C"),
               picture(u"devprop-options-after",
                       u"Options (TAB_T001_Configuration) after the query, the booklet finisher chosen"),
               ui::Click(IDOK)});
    host->DevicePropertySheets(nullptr, 0);
  }
  road.memory_after = Setting(printer, "InstalledMemory");
  road.finisher_after = Setting(printer, "Finisher");
  std::vector<BYTE> devmode;
  {
    auto host = pal::printcore::CreateUiHost({kQueue, plugin, core, {}});
    if (!host->Load()) return;
    // The Finishing tab is selected first because Finishing reads the current page. `before` is
    // read ahead of the booklet choice and `chosen` after it, so the two show what the choice
    // changed.
    ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 1), ui::Call([&](HWND sheet) { road.before = Finishing(sheet); }),
               ui::SelectText(IDC_FINISHING_BOOKLET, u"On"), ui::Answer(IDOK),
               ui::Call([&](HWND sheet) { road.chosen = Finishing(sheet); }),
               picture(u"docprop-finishing-booklet",
                       u"Finishing (TAB_T003_PaperOutput): the booklet the finisher makes, chosen"),
               ui::Click(IDOK)});
    // The DEVMODE is taken only when the sheet was closed with OK. Otherwise the vector stays
    // empty and the run ends below with `kept` empty.
    if (host->DocumentPropertySheets(nullptr, 0) == CPSUI_OK) devmode = host->devmode();
  }
  if (devmode.empty()) return;
  // A new host gets nothing but the saved DEVMODE, so what `kept` shows must have come through it
  // and not from the sheet before.
  auto again = pal::printcore::CreateUiHost({kQueue, plugin, core, devmode});
  if (!again->Load()) return;
  // The sheet is only read this time, hence Cancel.
  ui::Queue({ui::Select(IDD_PROPSHEET_TABS, 1), ui::Call([&](HWND sheet) { road.kept = Finishing(sheet); }),
             ui::Click(IDCANCEL)});
  again->DocumentPropertySheets(nullptr, 0);
  ui::Reset();
#ifdef MAINJOB_BOOKLET_STEP
  road.printed = PrintBooklet(core, devmode);
#endif
}

// Missing root rights or `ip netns` counts as done, since the host cannot give the step a network.
// Failures after that point return false.
bool RunStep(const fs::path& samples, const fs::path& gallery_folder) {
  std::printf("Printer options read from the printer on the device sheet\n");
  if (::geteuid() != 0 || !Run("ip netns list")) {
    std::printf("  the printer's network needs root and ip netns: step skipped\n");
    return true;
  }
  // Every return below, and an exception too, runs its destructor, which stops the agent and
  // deletes the namespaces and the folder. The early returns need no clean-up of their own for
  // these.
  TestNetwork net;
  net.printers.push_back(SamplePrinter(samples / "printers", "lumeno-4200"));
  std::string failed;
  if (!PrepareData(net, &failed) || !MakeNamespaces(net, &failed)) {
    std::printf("  %s: step skipped\n", failed.c_str());
    return false;
  }
  // A reference into the vector: adding a printer after this line could leave it dangling.
  Printer& p = net.printers.front();
  if (!StartAgent(net, p) || !AwaitAgents(net, &failed)) {
    // StartAgent gives no reason of its own, so an empty `failed` means that it was the one to
    // fail.
    std::printf("  %s: step skipped\n", failed.empty() ? "the simulator cannot be started" : failed.c_str());
    return false;
  }
  std::string port;
  if (!InstallLibraries(&failed) ||
      !AddNetworkQueue(kQueue, u"IP_" + pal::ToUtf16(p.address), p.address, &port, &failed)) {
    std::printf("  %s: step skipped\n", failed.c_str());
    return false;
  }
  std::printf("  queue:        \"%s\" on port %s, the simulated %s at %s\n", pal::ToUtf8(kQueue).c_str(), port.c_str(),
              p.model.c_str(), p.address.c_str());
  // OpenPrinterW takes a pointer to writable text, so the constant is copied.
  std::u16string queue = kQueue;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(queue.data(), &printer, &all)) {
    std::printf("  the queue cannot be opened\n");
    return false;
  }
  Road road;
  // Read before the sheets run and only reported: the result does not depend on it.
  road.memory_before = Setting(printer, "InstalledMemory");
  IUnknown* core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  std::unique_ptr<ui::Gallery> gallery;
  if (!gallery_folder.empty()) gallery = std::make_unique<ui::Gallery>(pal::ToWindowsPath(gallery_folder));
  // setns moves only the calling thread, so the sheets get a thread of their own and the rest of
  // the process stays in the host's network. The descriptor can be closed at once, as the thread
  // itself now holds the namespace. If it cannot enter, no sheet is opened and `road` stays as it
  // was.
  std::thread client([&] {
    const int fd = ::open(("/run/netns/" + net.client).c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) ::close(fd);
    if (entered) RunSheets(core, printer, gallery.get(), road);
  });
  client.join();
  // Waits until autoconf.dll is unloaded, at most 500 times 10 ms, that is five seconds, before
  // the core is released and the network removed.
  for (int i = 0; i < 500 && GetModuleHandleW(u"autoconf.dll"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  core->Release();
  ClosePrinter(printer);
  // Removed here so that the report can say so. The destructor runs Remove again later and finds
  // the agent, names and folder already cleared.
  net.Remove();
  std::printf("  device sheet: \"%s\"\n", road.answer.c_str());
  std::printf("  memory:       %s before the query, %s after OK\n", road.memory_before.c_str(),
              road.memory_after.c_str());
  std::printf("  finisher:     %s after OK\n", road.finisher_after.c_str());
  std::printf("  document sheet, the finisher known: %s\n", road.before.c_str());
  std::printf("  booklet chosen: %s\n", road.chosen.c_str());
  std::printf("  its DEVMODE opened again: %s\n", road.kept.c_str());
  if (!road.printed.empty()) std::printf("  printed:      %s\n", road.printed.c_str());
  std::printf("  gallery:      %d pictures\n", road.pictured);
  std::printf("  removed:      the agent and the namespaces of the step\n");
#ifdef MAINJOB_BOOKLET_STEP
  // The saddle staple and the booklet layout must both stand in the printed job.
  const bool stapled = road.printed.find("STAPLE=SADDLE") != std::string::npos &&
                       road.printed.find("@BKLT=NONEDIVIDE") != std::string::npos;
#else
  const bool stapled = true;  // built without the test decoder: nothing is printed
#endif
  // `kept` must not be empty, because two stages that were never reached would also compare equal.
  return road.memory_after == "512MB" && road.finisher_after == "CFinisherBooklet" && !road.kept.empty() &&
         road.kept == road.chosen && stapled;
}

}  // namespace

bool RunPrinterOptionsStep(const fs::path& samples, const fs::path& gallery_folder) {
  try {
    const bool done = RunStep(samples, gallery_folder);
    // Sends the buffered lines out now, ahead of what a program started later may write to the
    // same output.
    std::fflush(stdout);
    return done;
  } catch (...) {
    std::printf("  printer-options step failed\n");
  }
  return false;
}

}  // namespace mainjob
