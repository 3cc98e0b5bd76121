/*
 * Runs the installer wizard through a USB driver installation under a scripted user and checks the
 * outcome. The root is prepared first: media, driver disk, scanner package, USB cable and device
 * entry. Then every click and picture is queued, and only after that does InitInstance run the
 * wizard, which works through the queue page by page. The queued steps write their findings into
 * locals of the step, so the queue has to be finished or reset while those live. At the end the
 * findings, the spooler's list and the scanner set-up's record are printed and compared with the
 * one expected course.
 */
#include "InstallChoicesStep.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DriverSetupStep.h"
#include "InstallerStep.h"
#include "Report.h"
#include "UsbCable.h"
#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "pages/install/FinishPages.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/PageTable.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "pal/user.h"

namespace mainjob {

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return pal::ToUtf8(text); }

// A missing file, section or key gives an empty string; a value longer than 511 characters is cut.
std::u16string Profile(const fs::path& file, const char16_t* section, const char16_t* key) {
  WCHAR value[512] = {};
  GetPrivateProfileStringW(section, key, u"", value, 512, pal::ToWindowsPath(file).c_str());
  return value;
}

// The machine's one USB printer: the sample's Lumeno 4200 as the hub
// reports it, on the printer interface of port 2, its cable at `peer`.
void PlugInLumeno4200(const fs::path& samples, const fs::path& peer) {
  const fs::path sample = samples / "setup" / "usb" / "devices.ini";
  const char16_t* section = u"Orbel Lumeno 4200";
  const std::string hardware = Utf8(Profile(sample, section, u"HardwareId"));
  // Replaces the whole file, so this printer is the only device listed. The section name is the
  // hardware ID with an instance number after it. The stream is a temporary and closes at the end
  // of the statement, so the file is complete when the function returns.
  std::ofstream(fs::path(pal::Root()) / "devices.ini")
      << "[" << hardware << "\\0001]\n"
      << "Interface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\n"
      << "DevicePath = \\\\?\\usb#vid_2f4c&pid_1420#0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}\n"
      << "Service = usbprint\n"
      << "Peer = " << peer.string() << "\n"
      << "ReadTimeout = 500\n"
      << "HardwareId = " << hardware << "\n"
      << "Location = " << Utf8(Profile(sample, section, u"Location")) << "\n"
      << "Port Number = 2\n"
      << "DeviceId = " << Utf8(Profile(sample, section, u"DeviceId")) << "\n";
}

std::u16string TextOf(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

}  // namespace

bool RunInstallChoicesStep(const fs::path& samples) {
  std::printf("Installer wizard: a driver installation over USB\n");
  PlayInstallerOnMedia(samples);
  // The media's drivers and the engine's driver libraries.
  LayOutDriverDisk(samples, u"C:\\Media", u"C:\\drivers", u"C:\\Media\\Setup\\ComDLL\\SubDLL");
  // The scanner driver's package beside the driver disk, where the engine
  // looks for it; its set-up program notes each run.
  const fs::path software = fs::path(pal::Root()) / "drive_c" / "Software";
  // Overwriting lets the step run again over a folder that is already there. This form of copy
  // throws when it fails, which ends the step.
  fs::copy(samples / "setup" / "Software", software, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path scannerRecord = fs::path(pal::Root()) / "drive_c" / "scanner-setup.txt";
  // The set-up's runs are counted by the lines of this record, and exactly one is expected, so a
  // record from before would spoil the count. Removing a file that does not exist is no error.
  fs::remove(scannerRecord);
#ifdef SETUP_STANDIN
  for (const auto& entry : fs::recursive_directory_iterator(software))
    if (entry.path().filename() == "setup.ini") {
      // Each folder with a setup.ini gets a program to run, and its setup.ini is told where to
      // note the run; that is the file read back after the wizard.
      fs::copy_file(SETUP_STANDIN, entry.path().parent_path() / "setup.exe", fs::copy_options::overwrite_existing);
      WritePrivateProfileStringW(u"Result", u"Record", u"C:\\scanner-setup.txt",
                                 pal::ToWindowsPath(entry.path()).c_str());
    }
#endif
  // The cable and the device entry must name the same path, since the entry's Peer line is what
  // ties the printer to this cable.
  const fs::path peer = fs::path(pal::Root()) / "lumeno-4200-usb.sock";
  pellacore::test::UsbCable cable(peer);
  PlugInLumeno4200(samples, peer);
  // The user is an administrator: the driver button goes on in this copy.
  pal::SetSetting("administrator", "yes");
  pal::ui::Reset();
  pal::ui::SetIdleTime(3000);

  // Gathers the failures of the steps. The gallery call stands before `&& ok` each time, so a
  // picture is still taken after an earlier one failed.
  bool ok = true;
  std::vector<std::string> seen;
  LONG nextAfterSelection = 0;
  DWORD chosen = 0;
  CPellacoreApp app;
  {
    // The queued steps refer to the gallery and to `ok`, `seen` and the others by reference, so
    // InitInstance is called inside this block, before the gallery goes.
    pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
    auto picture = [&](const char16_t* name, const char16_t* layout, LONG code) {
      // The step runs long after `picture` has returned, so its parameters are captured by value;
      // only what outlives the wizard is captured by reference.
      return pal::ui::Call([&, name, layout, code](HWND window) {
        // `code` is the page the script expects here, not one read from the window, so `seen`
        // shows the script's view. The order the wizard really took is checked at the end through
        // m_vecPagesShown.
        const PageEntry* entry = FindPage(code);
        seen.push_back(std::to_string(code) + " " + (entry ? Utf8(entry->className) : "?") + (entry && !entry->make ? " (stand-in)" : ""));
        if (!name) return;
        const std::u16string caption = TextOf(window);
        ok = gallery.AddWindow(window, name, (caption.empty() ? u"" : caption + u" ") + u"(" + layout + u")") && ok;
      });
    };
    pal::ui::Queue(picture(nullptr, nullptr, 8));
    pal::ui::Queue(pal::ui::Click(1019));  // Install Drivers
    pal::ui::Queue(picture(u"page-licence-agreement", u"CLicenseAgreementDlg, template 224", 3));
    // The same page on the screen, in the frame shadow every page casts.
    pal::ui::Queue(pal::ui::Call([&](HWND) {
      // A coloured desktop under it, so that the shadow shows in the picture.
      static const HBRUSH teal = CreateSolidBrush(RGB(46, 139, 132));
      // Disabled, placed at the bottom and shown without activation, so the licence page stays in
      // front and keeps the input.
      HWND desktop = CreateWindowExW(0, AfxRegisterWndClass(0, nullptr, teal), u"",
                                     WS_POPUP | WS_DISABLED, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                     GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
      if (desktop)
        SetWindowPos(desktop, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      ok = gallery.AddScreen(u"page-licence-with-frame-shadow",
                             u"CLicenseAgreementDlg on the screen with its frame shadow (HALYARD_SHADOW_BORDER)") &&
           ok;
      // Taken away before the next step, so that the later steps meet only the wizard's own
      // windows.
      if (desktop) DestroyWindow(desktop);
    }));
    pal::ui::Queue(pal::ui::Click(1051));  // the licence accepted
    pal::ui::Queue(pal::ui::Click(1027));
    pal::ui::Queue(picture(u"page-install-method", u"CLauncherDlg, template 249", 16));
    pal::ui::Queue(pal::ui::Click(1166));  // USB Cable Connection
    pal::ui::Queue(pal::ui::Click(1027));
    pal::ui::Queue(picture(u"page-usb-install", u"CUSBInstallDlg, template 243", 17));
    pal::ui::Queue(pal::ui::Click(1027));  // the printer is plugged in: Next
    pal::ui::Queue(picture(u"page-driver-selection", u"CSelectPrinterDriversDlg, template 426", 53));
    // PCL and the scanner driver, as offered: Install Now.
    pal::ui::Queue(pal::ui::Call([&](HWND page) {
      // Sent directly, so the button's handler has finished when the next lines read the choice
      // and the next page, while the page object still exists. With no driver chosen or no page
      // object the values stay 0 and the final check fails.
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(1023, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, 1023)));
      chosen = app.m_vecInstallPdl.empty() ? 0 : app.m_vecInstallPdl[0];
      if (auto* left = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(page))) nextAfterSelection = left->m_nNextPage;
    }));
    // The install progress page: the engine installs the driver, plug and
    // play makes the printer on the USB port, the engine names it.
    pal::ui::Queue(pal::ui::Call([&](HWND page) {
      // Pictured first, while the installation is under way. The step then pumps messages until
      // the page names its successor, which holds back the remaining steps until the installation
      // is done. Running into the limit fails the step, but the script goes on.
      ok = gallery.AddWindow(page, u"page-install-progress", u"CProgressDlg, template 231, while it installs") && ok;
      auto* progress = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(page));
      if (!progress || !pal::ui::PumpUntil([progress] { return progress->m_nNextPage != 0; }, 120000)) ok = false;
    }));
    pal::ui::Queue(picture(u"page-usb-ready-to-print", u"CFinishPnPDlg, template 218", 42));
    pal::ui::Queue(pal::ui::Click(CFinishPageBase::kFinishId));
    // Back on the main menu the run ends.
    pal::ui::Queue(pal::ui::Call([&](HWND page) {
      if (auto* menu = dynamic_cast<CTemplateDlg*>(CWnd::FromHandlePermanent(page))) {
        // The next page is set before the dialog closes, because the wizard goes by it once the
        // dialog has ended; 0 ends the run.
        menu->m_nNextPage = 0;
        menu->EndDialog(IDOK);
      }
    }));
    // Returns when the wizard is over; all the steps queued above are played during this call.
    app.InitInstance();
  }
  // Counted before the reset, so that steps the wizard never reached are noticed: any left over
  // fails the step.
  const size_t pending = pal::ui::PendingSteps();
  pal::ui::Reset();
  // Removes the setting again, so that it does not carry over into later steps.
  pal::SetSetting("administrator", std::nullopt);

  std::string pages;
  for (LONG code : app.m_vecPagesShown) {
    const PageEntry* entry = FindPage(code);
    pages += (pages.empty() ? "" : ", ") + std::to_string(code) + " " + (entry ? Utf8(entry->className) : "?");
  }
  std::printf("  pages:        %s\n", pages.c_str());
  for (const auto& line : seen) std::printf("    shown: %s\n", line.c_str());
  std::printf("  flows:        m_flow %ld, m_flowInstall %ld (3 is the USB installation)\n",
              static_cast<long>(app.m_flow), static_cast<long>(app.m_flowInstall));
  std::printf("  found on USB: %s on %s\n", Utf8(std::u16string(pal::WideView(app.m_curDevice.m_szModelName))).c_str(),
              Utf8(std::u16string(pal::WideView(app.m_curDevice.m_szUsbPortName))).c_str());
  std::printf("  chosen:       drivers %lu (PCL 1, with the scanner's 8), scanner driver %s\n",
              static_cast<unsigned long>(chosen), app.m_bInstallScannerDriver ? "on" : "off");
  std::printf("  next page:    %ld (the install progress page) after Install Now\n",
              static_cast<long>(nextAfterSelection));
  // The printer the road installed on the USB port, as the spooler lists it.
  std::string installed = "none";
  DWORD needed = 0, count = 0;
  // The first call only asks for the size. The strings of each record lie in the same buffer, so
  // the listing has to live as long as they are read. With no printers the size is 0, the second
  // call is left out and "none" stands.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> listing(needed);
  if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, listing.data(), needed, &needed, &count))
    for (DWORD i = 0; i < count; ++i) {
      const auto& p = reinterpret_cast<const PRINTER_INFO_2W*>(listing.data())[i];
      if (std::u16string_view(p.pPortName) == u"USB002")
        installed = "\"" + Utf8(p.pPrinterName) + "\" on USB002 with " + Utf8(p.pDriverName) +
                    " (made by plug and play, named by the engine)";
    }
  std::printf("  installed:    %s\n", installed.c_str());
  // The scanner set-up the installation ran: its folder and arguments.
  std::vector<std::string> scanner;
  {
    // A record that was never written simply gives no lines, which is reported as "not run" and
    // fails the step.
    std::ifstream in(scannerRecord);
    for (std::string line; std::getline(in, line);) scanner.push_back(line);
  }
  for (const std::string& line : scanner) {
    // A line holds the folder and then the arguments, parted by bars: "C:\X|/a|/b" gives the
    // folder "C:\X" and the arguments "/a /b". Without a bar the whole line is the folder and the
    // arguments are empty.
    const size_t bar = line.find('|');
    std::string arguments = bar == std::string::npos ? "" : line.substr(bar + 1);
    std::replace(arguments.begin(), arguments.end(), '|', ' ');
    std::printf("  scanner set-up: ran from %s with \"%s\"\n", line.substr(0, bar).c_str(), arguments.c_str());
  }
  if (scanner.empty()) std::printf("  scanner set-up: not run\n");
  std::printf("  gallery:      ui/page-licence-agreement.png, ui/page-licence-with-frame-shadow.png,"
              " ui/page-install-method.png, ui/page-usb-install.png, ui/page-driver-selection.png,"
              " ui/page-install-progress.png, ui/page-usb-ready-to-print.png\n");
  // The run starts and ends on the main menu, 8, and passes 43, the install progress page, between
  // the selection and the finish. The choice must be exactly the two flags together, 1 | 8 = 9 by
  // the values printed above, and the scanner set-up must have run once.
  ok = ok && app.m_vecPagesShown == std::vector<LONG>({8, 3, 16, 17, 53, 43, 42, 8}) && nextAfterSelection == 43 &&
       installed != "none" &&
       chosen == (PDL_PCL | PDL_SCANNER) && app.m_bInstallScannerDriver && scanner.size() == 1 && app.m_flowInstall == INSTALL_USB &&
       pending == 0;
  // Cleared whether or not the step succeeded, so that a later step does not start with this
  // installer's command line or path.
  pal::testing::SetCommandLine(u"");
  pal::testing::SetExecutablePath(u"");
  return ok;
}

}  // namespace mainjob
