// The installer's roads (see WizardRoadsStep.h).
//
// The network is the device step's: a client namespace with a bridge and a
// namespace per printer behind it, the simulator answering SNMP there with
// the Lumeno 4100's and 4200's data. The program runs on a thread that has
// entered the client namespace, so its pages' workers, the engine's search
// and the installation's checks stay inside the namespaces the step made.
// Each road starts on a machine of its own (a fresh root), with the media as
// the installer finds it: the set-up data, the gateway and engine, the
// driver disk beside the set-up folder, and the media's utilities played by
// the engine tests' stand-in set-up program.
#include "WizardRoadsStep.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DriverSetupStep.h"
#include "InstallRoadStep.h"
#include "InstallerStep.h"
#include "PrinterNetwork.h"
#include "Report.h"
#include "app/PellacoreApp.h"
#include "pages/PageTable.h"
#include "pages/TemplateDlg.h"
#include "network_devices.h"
#include "pages/install/AddPrinterTemplateDlg.h"
#include "pages/install/FinishPages.h"
#include "pages/install/LauncherDlg.h"
#include "pages/install/LicenseAgreementDlg.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/install/SupportToolsDlg.h"
#include "pages/search/ConfirmPages.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/IpSettingPages.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pages/search/SetupPage.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/user.h"
#ifdef MAINJOB_PJL_PRINTER
#include "pjl_device.h"
#endif

namespace mainjob {

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return pal::ToUtf8(text); }

bool EnterNamespace(const std::string& name) {
  const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
  if (fd >= 0) ::close(fd);
  return entered;
}

// The first window below `parent` (at any depth) with the id `id`.
HWND DescendantWithId(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND inner = DescendantWithId(child, id)) return inner;
  }
  return nullptr;
}

// What the user does on a road, with the pictures taken on the way.
class Road {
 public:
  Road(pal::ui::Gallery& gallery, std::string name) : gallery_(gallery), name_(std::move(name)) {}

  // Pictures the page in front, page `code`, as the next picture of the
  // road.
  Road& Picture(LONG code) {
    steps_.push_back(pal::ui::Call([this, code](HWND window) {
      const CPellacoreApp* app = GetPellacoreApp();
      if (!dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window)) || !app || app->m_vecPagesShown.empty() ||
          app->m_vecPagesShown.back() != code) {
        WCHAR name[64] = {};
        GetClassNameW(window, name, 64);
        Fail("picture " + std::to_string(pictures_ + 1) + ": page " + std::to_string(code) +
             " is not in front but a window of class " + Utf8(name));
      }
      WCHAR title[256] = {};
      GetWindowTextW(window, title, 256);
      const PageEntry* entry = FindPage(code);
      const std::u16string page = entry ? entry->className : u"page";
      const std::u16string name = pal::ToUtf16("road-" + name_ + "-" + std::to_string(++pictures_) + "-page" +
                                               std::to_string(code));
      if (!gallery_.AddWindow(window, name, std::u16string(title) + u" (page " +
                                                pal::ToUtf16(std::to_string(code)) + u", " + page + u")"))
        Fail("picture " + std::to_string(pictures_) + " not taken");
      names_.push_back(Utf8(name) + ".png");
    }));
    return *this;
  }
  Road& Then(pal::ui::Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // Waits until the page in front ends by itself (its worker's result).
  Road& AwaitEnd(int seconds) {
    return Then(pal::ui::Call([this, seconds](HWND window) {
      auto* page = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(window));
      if (page && !pal::ui::PumpUntil([page] { return page->m_nNextPage != 0; }, seconds * 1000))
        Fail("a page did not end within " + std::to_string(seconds) + " s");
    }));
  }
  // Waits until the discovery page's search has ended (its end message
  // queued or taken), in the wait box's loop or on the page.
  Road& AwaitSearch() {
    return Then(pal::ui::Call([this](HWND window) {
      auto* page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(window));
      if (!page) page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(::GetParent(window)));
      if (!page) {
        Fail("no discovery page in front for its search");
        return;
      }
      if (!AwaitPosted(page->m_hWnd, {kRefreshSearchEnd, kCommunitySearchEnd}, [page] { return page->SearchEnds() != 0; }))
        Fail("the discovery page's search did not end");
    }));
  }
  // On the discovery page: only the printer rows whose model is `model`
  // (or, with none given, the last row) stay checked.
  Road& CheckOnly(const char16_t* model) {
    return Then(pal::ui::Call([model](HWND window) {
      auto* page = dynamic_cast<CPrinterDiscoveryDlg*>(CWnd::FromHandlePermanent(window));
      if (!page) return;
      const int rows = page->List().GetItemCount();
      for (int i = 0; i < rows; ++i)
        page->List().SetCheck(i, model ? page->List().GetItemText(i, 0).GetString() == std::u16string(model)
                                       : i == rows - 1);
    }));
  }

  // On the device set-up's printer selection: waits for its search to
  // report and selects the row of `address`. The first step takes none of
  // the program's messages until the search's report is queued (or taken),
  // so that the loop it ran in, the page's or the search's wait box's, gives
  // the page its messages: the wait box opens and closes on the report
  // before the next step. A step that dispatched them itself would run the
  // wait box inside it, and the box would take the steps meant for the page.
  Road& Pick(const std::string& address) {
    Then(pal::ui::Call([this](HWND window) {
      CSelectPrinterDlg* page = SelectionInFront(window);
      if (!page) {
        Fail("no printer selection in front for its search");
        return;
      }
      if (!AwaitPosted(page->m_hWnd, {CSelectPrinterDlg::kNetworkSearchDone}, [page] { return page->SearchesDone() != 0; }))
        Fail("the printer selection's search did not report");
    }));
    return Then(pal::ui::Call([this, address](HWND window) {
      CSelectPrinterDlg* page = SelectionInFront(window);
      if (!page) {
        Fail("no printer selection in front for its search");
        return;
      }
      if (!pal::ui::PumpUntil([page] { return page->SearchesDone() >= 1; }, 60000)) {
        Fail("the printer selection's search did not end");
        return;
      }
      const std::u16string wanted = pal::ToUtf16(address);
      for (size_t i = 0; i < page->Rows().size(); ++i) {
        if (page->Rows()[i].address != wanted) continue;
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        // The list's skin scroll window carries its id too; the list itself
        // lies inside it, under the window that clips it.
        HWND list = ::GetDlgItem(page->m_hWnd, CSelectPrinterDlg::kListId);
        while (HWND inner = list ? DescendantWithId(list, CSelectPrinterDlg::kListId) : nullptr) list = inner;
        ::SendMessageW(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
        if (::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) != static_cast<LRESULT>(i))
          Fail("the printer selection's row of " + address + " cannot be selected");
        return;
      }
      Fail("the printer selection does not list " + address);
    }));
  }

  std::vector<pal::ui::Step> TakeSteps() { return std::move(steps_); }
  // Waits, taking none of the program's messages, until one of `messages`
  // is queued for `window` or `done` holds; false after 60 s.
  static bool AwaitPosted(HWND window, std::initializer_list<UINT> messages, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    MSG msg{};
    while (!done() && std::none_of(messages.begin(), messages.end(), [&](UINT message) {
             return ::PeekMessageW(&msg, window, message, message, PM_NOREMOVE) != FALSE;
           })) {
      if (std::chrono::steady_clock::now() > until) return false;
      Sleep(5);
    }
    return true;
  }
  // The printer selection in front: `window` itself, or the page behind
  // the wait box `window` is; null when neither is one.
  static CSelectPrinterDlg* SelectionInFront(HWND window) {
    for (HWND w = window; w; w = ::GetWindow(w, GW_OWNER) ? ::GetWindow(w, GW_OWNER) : ::GetParent(w))
      if (auto* page = dynamic_cast<CSelectPrinterDlg*>(CWnd::FromHandlePermanent(w))) return page;
    return nullptr;
  }
  // What went wrong on the road; empty when nothing did.
  const std::string& failure() const { return failure_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  void Fail(const std::string& what) {
    if (!failure_.empty()) return;
    // Said at once: a road gone wrong may then wait on a window no step
    // answers.
    std::printf("  road %s: %s\n", name_.c_str(), what.c_str());
    std::fflush(stdout);
    failure_ = what;
  }

  pal::ui::Gallery& gallery_;
  std::string name_;
  std::vector<pal::ui::Step> steps_;
  std::vector<std::string> names_;
  int pictures_ = 0;
  std::string failure_;
};

// A machine of its own for a road: a fresh root with the media laid out;
// the old root comes back when the object goes.
class FreshMachine {
 public:
  FreshMachine(const fs::path& samples, const std::string& tag, const std::string& client_address) {
    const char* root = std::getenv("PAL_ROOT");
    previous_ = root ? root : pal::Root().string();
    had_root_ = root != nullptr;
    fresh_ = fs::path(previous_).parent_path() / (fs::path(previous_).filename().string() + "-" + tag);
    std::error_code ec;
    fs::remove_all(fresh_, ec);
    fs::create_directories(fresh_);
    ::setenv("PAL_ROOT", fresh_.c_str(), 1);
    pal::ResetRoot();
    pal::SetSetting("windows.version", "10.0.19045");
    pal::SetSetting("administrator", "yes");
    // The firewall lets the search through.
    pal::SetSetting("firewall.profiles", "4");
    pal::SetSetting("firewall.group.@FirewallAPI.dll,-32752", "4");
    try {
      const fs::path media = PlayInstallerOnMedia(samples);
      laid_ = LayOutMedia(samples, client_address);
#ifdef SETUP_STANDIN
      // The media's set-up programs end as the setup.ini beside them says.
      for (const auto& entry : fs::recursive_directory_iterator(media))
        if (entry.path().filename() == "setup.exe" && fs::exists(entry.path().parent_path() / "setup.ini"))
          fs::copy_file(SETUP_STANDIN, entry.path(), fs::copy_options::overwrite_existing);
#endif
    } catch (const std::exception& e) {
      std::printf("  cannot lay out the media: %s\n", e.what());
      laid_ = false;
    }
  }
  ~FreshMachine() {
    pal::testing::SetCommandLine(u"");
    pal::testing::SetExecutablePath(u"");
    if (had_root_) ::setenv("PAL_ROOT", previous_.c_str(), 1);
    else ::unsetenv("PAL_ROOT");
    pal::ResetRoot();
    std::error_code ec;
    fs::remove_all(fresh_, ec);
  }
  FreshMachine(const FreshMachine&) = delete;
  FreshMachine& operator=(const FreshMachine&) = delete;
  bool laid() const { return laid_; }

 private:
  std::string previous_;
  bool had_root_ = false;
  fs::path fresh_;
  bool laid_ = false;
};

struct RoadPlan {
  const char* name;
  const char* what;
  std::vector<LONG> pages;  // as a user who took the road saw them
  std::function<void(Road&)> steps;
};

}  // namespace

bool RunWizardRoads(const fs::path& samples) {
  std::printf("Installer roads from the main menu to the finish page (real engine, simulated printers)\n");
#ifndef IPCONFIG_STANDIN
  std::printf("  no stand-in for the system's ipconfig program (built without tests): roads skipped\n");
  return true;
#endif
  TestNetwork net;
  net.printers.push_back(SamplePrinter(samples / "printers", "lumeno-4100"));
  net.printers.push_back(SamplePrinter(samples / "printers", "lumeno-4200"));
  std::string failed;
  if (!MakeNamespaces(net, &failed)) {
    std::printf("  network namespaces cannot be made (%s): the roads' searches need a network of their own;"
                " roads skipped\n",
                failed.c_str());
    return true;
  }
  if (!PrepareData(net, &failed)) {
    std::printf("  %s\n", failed.c_str());
    return false;
  }
  for (Printer& p : net.printers)
    if (!StartAgent(net, p)) {
      std::printf("  the simulated %s does not start\n", p.model.c_str());
      return false;
    }
  if (!AwaitAgents(net, &failed)) {
    std::printf("  the simulated printers do not start: %s\n", failed.c_str());
    return false;
  }
  // Each printer's line-printer daemon takes the jobs of the queues made
  // for it.
  std::vector<std::unique_ptr<pal::test::NetworkDevice>> daemons;
  for (const Printer& p : net.printers) {
    int listener = -1;
    std::thread([&] {
      if (EnterNamespace(p.name_space)) listener = pal::test::Listen(p.address.c_str(), 515);
    }).join();
    if (listener < 0) {
      std::printf("  the simulated %s's port 515 cannot be opened\n", p.model.c_str());
      return false;
    }
    daemons.push_back(std::make_unique<pal::test::NetworkDevice>(listener, pal::test::NetworkDevice::Kind::LinePrinter));
    std::printf("  printer:      %s at %s (SNMP, LPR on port 515)\n", p.model.c_str(), p.address.c_str());
  }
  const std::string lumeno4100 = net.printers[0].address;
  const std::string lumeno4200 = net.printers[1].address;
#ifdef MAINJOB_PJL_PRINTER
  // The Lumeno 4200 also takes PJL on port 9100: the device set-up's
  // settings job reaches it there.
  setupengine::test::PjlDevice pjl("lumeno-4200");
  bool pjl_listening = false;
  std::thread([&] {
    if (EnterNamespace(net.printers[1].name_space)) pjl_listening = pjl.ListenTcp(lumeno4200);
  }).join();
  if (!pjl_listening) {
    std::printf("  the simulated %s's port 9100 cannot be opened\n", net.printers[1].model.c_str());
    return false;
  }
  pjl.Start();
  std::printf("  printer:      %s at %s also takes PJL on port 9100\n", net.printers[1].model.c_str(),
              lumeno4200.c_str());
#endif

  const RoadPlan plans[] = {
      {"one-click", "quick set-up: the search, the one-click discovery page, the installation of what it found",
       {8, 3, 5, 39, 43, 42},
       [](Road& r) {
         r.Picture(8).Then(pal::ui::Click(CMainMenuDlg::kQuickSetupId));
         r.Then(pal::ui::Click(IDOK));  // the .NET Framework notice: go on
         r.Picture(3).Then(pal::ui::Click(CLicenseAgreementDlg::kAcceptId)).Then(pal::ui::Click(CLicenseAgreementDlg::kNextId));
         r.Picture(5).AwaitEnd(120);
         r.AwaitSearch().Picture(39).Then(pal::ui::Click(CPrinterDiscoveryDlg::kNextId));
         r.Picture(43).AwaitEnd(300);
         r.Picture(42).Then(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
       }},
      {"custom", "driver installation over the network: the Lumeno 4100 found, its queue renamed",
       {8, 3, 16, 39, 53, 40, 43, 42},
       [](Road& r) {
         r.Picture(8).Then(pal::ui::Click(CMainMenuDlg::kDriverId));
         r.Picture(3).Then(pal::ui::Click(CLicenseAgreementDlg::kAcceptId)).Then(pal::ui::Click(CLicenseAgreementDlg::kNextId));
         r.Picture(16).Then(pal::ui::Click(CLauncherDlg::kNetworkId)).Then(pal::ui::Click(CLauncherDlg::kNextId));
         r.AwaitSearch().CheckOnly(u"Orbel Lumeno 4100").Picture(39).Then(pal::ui::Click(CPrinterDiscoveryDlg::kNextId));
         r.Picture(53).Then(pal::ui::Click(CSelectPrinterDriversDlg::kInstallId));
         r.Then(pal::ui::SetText(CLogicalPrinterDlg::kNameId, u"Front Desk Lumeno"))
             .Picture(40)
             .Then(pal::ui::Click(CLogicalPrinterDlg::kInstallId));
         r.Picture(43).AwaitEnd(300);
         r.Picture(42).Then(pal::ui::ClickOn(CFinishPnPDlg::kLinkId, pal::ui::Button::Left));  // the test page
         r.Then(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
       }},
      {"by-address", "driver installation of a printer typed by its address, on a port the user named",
       {8, 3, 16, 39, 41, 39, 53, 40, 43, 42},
       [lumeno4100](Road& r) {
         r.Picture(8).Then(pal::ui::Click(CMainMenuDlg::kDriverId));
         r.Picture(3).Then(pal::ui::Click(CLicenseAgreementDlg::kAcceptId)).Then(pal::ui::Click(CLicenseAgreementDlg::kNextId));
         r.Picture(16).Then(pal::ui::Click(CLauncherDlg::kNetworkId)).Then(pal::ui::Click(CLauncherDlg::kNextId));
         r.AwaitSearch().Then(pal::ui::Call([](HWND page) {
           ::SetFocus(::GetDlgItem(page, CPrinterDiscoveryDlg::kAddLinkId));
         }));
         r.Then(pal::ui::Key(VK_RETURN));
         r.Then(pal::ui::SetText(CAddPrinterTemplateDlg::kAddressId, pal::ToUtf16(lumeno4100)))
             .Then(pal::ui::SetText(CAddPrinterTemplateDlg::kPortId, u"Lumeno Desk"))
             .Picture(41)
             .Then(pal::ui::Click(CAddPrinterTemplateDlg::kNextId));
         r.CheckOnly(nullptr).Picture(39).Then(pal::ui::Click(CPrinterDiscoveryDlg::kNextId));
         r.Picture(53).Then(pal::ui::Click(CSelectPrinterDriversDlg::kInstallId));
         r.Picture(40).Then(pal::ui::Click(CLogicalPrinterDlg::kInstallId));
         r.Picture(43).AwaitEnd(300);
         r.Picture(42).Then(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
       }},
#ifdef MAINJOB_PJL_PRINTER
      {"ip-setup", "the support tools' IP address setting over the network: a fixed address for the Lumeno 4200",
       {8, 10, 15, 19, 28, 30, 33, 34, 10},
       [lumeno4200](Road& r) {
         r.Picture(8).Then(pal::ui::ClickOn(CMainMenuDlg::kSupportToolsId, pal::ui::Button::Left));
         r.Picture(10).Then(pal::ui::Click(CSupportToolsDlg::kIpId));
         r.Picture(15).Then(pal::ui::Click(CSetupPage::kNextId));  // the network
         r.Pick(lumeno4200).Picture(19).Then(pal::ui::Click(CSetupPage::kNextId));
         r.Picture(28).Then(pal::ui::Click(CDefaultIPSetDlg::kAdvancedId));
         r.Then(pal::ui::Call([](HWND w) {
           SendDlgItemMessageW(w, CIPSettingDlg::kIpv4TypeId, CB_SETCURSEL, 1, 0);
           SendMessageW(w, WM_COMMAND, MAKEWPARAM(CIPSettingDlg::kIpv4TypeId, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(GetDlgItem(w, CIPSettingDlg::kIpv4TypeId)));
         }));
         r.Then(pal::ui::SetText(CIPSettingDlg::kAddressId, pal::ToUtf16(std::string(kSubnet) + "50")))
             .Then(pal::ui::SetText(CIPSettingDlg::kSubnetId, u"255.255.255.0"))
             .Then(pal::ui::SetText(CIPSettingDlg::kGatewayId, pal::ToUtf16(std::string(kSubnet) + "1")))
             .Picture(30)
             .Then(pal::ui::Click(CSetupPage::kNextId));
         r.Picture(33).Then(pal::ui::Click(CConfirmConfigDlg::kApplyId));
         // The settings are sent: Finish goes back to the support tools.
         r.Picture(34).Then(pal::ui::Click(CCompleteDlg::kFinishId));
         r.Then(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));  // 10
       }},
#endif
  };

  bool ok = true;
  std::vector<size_t> seen(daemons.size(), 0);  // jobs each printer received on earlier roads
  for (const RoadPlan& plan : plans) {
    std::printf("  road %s: %s\n", plan.name, plan.what);
    FreshMachine machine(samples, std::string("road-") + plan.name, std::string(kSubnet) + "1");
    if (!machine.laid()) {
      ok = false;
      continue;
    }
    // The printers' ports reach them.
    pal::SetSetting("spooler.network", "on");
    std::vector<LONG> shown;
    std::string failure;
    bool entered = false;
    std::vector<std::string> pictures;
    {
      pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
      Road road(gallery, plan.name);
      plan.steps(road);
      pal::ui::Reset();
      pal::ui::SetIdleTime(60000);
      std::thread([&] {
        entered = EnterNamespace(net.client);
        if (!entered) return;
        CPellacoreApp app;
        pal::ui::Queue(road.TakeSteps());
        app.InitInstance();
        shown = app.m_vecPagesShown;
      }).join();
      failure = road.failure();
      if (failure.empty() && pal::ui::PendingSteps() != 0)
        failure = std::to_string(pal::ui::PendingSteps()) + " steps of the user left untaken";
      pictures = road.names();
      pal::ui::Reset();
    }
    if (!entered) std::printf("  cannot enter the client namespace %s\n", net.client.c_str());
    std::string pages;
    for (LONG code : shown) {
      const PageEntry* entry = FindPage(code);
      pages += (pages.empty() ? "" : ", ") + std::to_string(code) + " " + (entry ? Utf8(entry->className) : "?");
    }
    std::printf("  pages:        %s\n", pages.c_str());
    ListPrinters();
    // What the printers received on this road: the custom road prints the
    // test page on the Lumeno 4100 from its finish page.
    const bool test_page = std::string(plan.name) == "custom";
    for (size_t i = 0; i < daemons.size(); ++i) {
      const bool awaited = test_page && i == 0;
      const auto jobs = daemons[i]->Jobs(seen[i] + (awaited ? 1 : 0), std::chrono::seconds(awaited ? 20 : 0));
      if (awaited && jobs.size() <= seen[i] && failure.empty()) failure = "the test page did not reach the printer";
      for (size_t j = seen[i]; j < jobs.size(); ++j) {
        const std::string& control = jobs[j].control;
        std::string document;
        const size_t at = control.find("\nN");
        if (at != std::string::npos) document = control.substr(at + 2, control.find('\n', at + 2) - at - 2);
        std::printf("  received:     %s, queue \"%s\": \"%s\", %zu bytes\n", net.printers[i].model.c_str(),
                    jobs[j].queue.c_str(), document.c_str(), jobs[j].data.size());
      }
      seen[i] = jobs.size();
    }
#ifdef MAINJOB_PJL_PRINTER
    // The settings jobs the device set-up sent the Lumeno 4200 on this road.
    pjl.Stop();
    const std::vector<std::string> settings = pjl.With([](setupengine::test::PjlDeviceState& s) {
      std::vector<std::string> jobs;
      jobs.swap(s.jobs);
      return jobs;
    });
    pjl.Start();
    for (const std::string& job : settings) {
      std::string lines;
      for (size_t at = 0, end; (end = job.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = job.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines += (lines.empty() ? "" : "; ") + line;
      }
      std::printf("  received:     %s, PJL on port 9100: %s\n", net.printers[1].model.c_str(), lines.c_str());
    }
    if (std::string(plan.name) == "ip-setup" && settings.size() != 1 && failure.empty())
      failure = "the printer received " + std::to_string(settings.size()) + " settings jobs, not one";
#endif
    std::string listed;
    for (const std::string& name : pictures) listed += (listed.empty() ? "ui/" : ", ui/") + name;
    std::printf("  gallery:      %s\n", listed.c_str());
    if (failure.empty() && shown != plan.pages) failure = "other pages than a user sees on it";
    const bool as_planned = entered && failure.empty();
    if (!as_planned) std::printf("  the road did not go as a user takes it: %s\n", failure.c_str());
    ok = as_planned && ok;
  }
  return ok;
}

}  // namespace mainjob
