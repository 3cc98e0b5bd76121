/*
 * Carries out the installation the user chose, by sending requests to the engine gate and running
 * the utility installers from the media. Run picks one flow from m_flowInstall; the wireless,
 * Ethernet and USB flows set up drivers through InstallDrivers and go on to SoftwareTail, while
 * the update and software-only flows run their own steps. A flow that gets through ends in
 * FinalDecision, which chooses between done and restart. The steps share m_restart, which collects
 * restart wishes, and Stopped is asked between steps so that a stop request ends the flow as
 * failed.
 */
#include "pages/install/InstallWorker.h"

#include <algorithm>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "client/EngineGate.h"
#include "ini/SetupIni.h"
#include "install/SetupRunner.h"
#include "job/UserAccess.h"
#include "pages/WorkerLink.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "skin/HtmlText.h"

namespace {

constexpr DWORD kScannerBit = PDL_SCANNER;
constexpr INT kRestartExitCode = 3010;
constexpr INT kCopyFailedExitCode = 1619;
constexpr DWORD kPathChars = 260;
// REBOOT=R keeps Windows Installer from restarting the computer in the middle of the flow. The
// wish for a restart comes back as exit code 3010 instead and is acted on at the end.
constexpr char16_t kDefaultScanParameters[] = u"/s /v\" /qn REBOOT=\"R\"\"";
constexpr char16_t kIntegratedParameters[] = u"/silent /norestart ModeSilent=1";

// Names for the log. Run skips its line on null, but InstallDrivers hands the result straight to
// %s, so a flow that reaches InstallDrivers needs a name here.
const char16_t* FlowName(LONG flow) {
  switch (flow) {
    case INSTALL_NONE:
      return u"INSTALL_NONE";
    case INSTALL_WIRELESS:
      return u"INSTALL_WIRELESS";
    case INSTALL_ETHERNET:
    case INSTALL_ETHERNET_TOO:
      return u"INSTALL_ETHERNET";
    case INSTALL_USB:
      return u"INSTALL_USB";
    case UPDATE_USB:
      return u"UPDATE_USB";
    case INSTALL_CONNECT_SW:
      return u"INSTALL_CONNECT_SW";
    default:
      return nullptr;
  }
}

// Removes the first `text` found after the name's first character.
bool TakeSwitch(std::u16string& name, std::u16string_view text) {
  if (name.size() < 2) return false;
  // The search starts at the second character, so a name that begins with the switch text is left
  // whole and a name is never emptied.
  const size_t at = name.find(text, 1);
  if (at == std::u16string::npos) return false;
  name.erase(at, text.size());
  return true;
}

// Tests m_flow, not m_flowInstall. In these flows the scan and integrated utilities are not run.
bool DriverFlowKind(LONG flow) { return flow >= 5 && flow <= 8; }

const ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

bool HasSoftwareKind(LONG kind) {
  const ModelSettings* model = FirstModel();
  return model && model->m_mapQsSoftware.count(kind) > 0;
}

// The utilities run on NT-based Windows from version 6 on.
bool UtilityWindows() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // Version 5.1 is refused and 6.1 passes. Windows may report 6.2 to a program whose manifest does
  // not name a later system, which still meets this test.
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

// The utility's exit code as a step result.
BOOL ExitCodeResult(INT code, BOOL& restart) {
  // The flag is set but never cleared here, so a later utility that ends with 0 leaves an earlier
  // restart wish standing. Any code other than 0 and 3010, such as 1619 for a failed copy, is a
  // failure.
  if (code == 0) return TRUE;
  if (code == kRestartExitCode) {
    restart = TRUE;
    return TRUE;
  }
  return FALSE;
}

// The work folder and its contents go when the step ends.
class WorkFolder {
 public:
  // Path() is empty when the folder could not be made; the caller must test it before use, and the
  // destructor then deletes nothing.
  explicit WorkFolder(const std::u16string& name) : m_path(MakeUtilityWorkFolder(name)) {}
  ~WorkFolder() {
    if (!m_path.empty()) CSetupRunner().DeletePath(m_path, TRUE);
  }
  // A copy would delete the same folder a second time, perhaps while the other owner still uses
  // it.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::u16string& Path() const { return m_path; }

 private:
  std::u16string m_path;
};

// The record of one printer queue: its name and its port, whose switches
// set the manual and port-type fields.
InstallPrinterSettings PrinterRecord(const WCHAR* printerName, const WCHAR* portName) {
  InstallPrinterSettings settings;
  settings.m_strPrinterName = printerName;
  settings.m_strPortName = portName;
  // The switches are cut out of the record's own port name, so the request later carries the bare
  // name.
  const PortSwitches switches = TakePortSwitches(settings.m_strPortName);
  settings.m_bManualPort = switches.manual;
  settings.m_dwPortType = switches.portType;
  return settings;
}

// The supply monitor's result file beside its program: the program's path
// with ".exe" (in any letter case) made ".log"; never the program itself.
std::u16string MonitorResultFile(const std::u16string& program) {
  const std::u16string lower = htmltext::ToLower(program);
  std::u16string file = program;
  // File names ignore case: "MONITOR.EXE" writes "MONITOR.log".
  if (const size_t dot = lower.rfind(u".exe"); dot != std::u16string::npos)
    file.replace(dot, 4, u".log");
  else
    file += u".log";
  return file;
}

// The utility of `kind` (7 scan utility, 1 integrated utility, 9 supply
// monitor) as the media should hold it: the file or folder that is not
// there, or empty when the media holds it.
std::u16string MissingFromMedia(const std::u16string& programDir, LONG kind) {
  // The paths must be put together as in the step methods, or a utility could be left out although
  // its step would find it. Without a model or INI data the answer is empty, meaning not missing,
  // and the step itself then fails.
  const ModelSettings* model = FirstModel();
  std::u16string path;
  if (kind == 7 && model) {
    path = programDir + UserLanguageEntry(model->m_vecScanUtilityQsPath);
  } else if (kind == 9 && model) {
    path = programDir + UserLanguageEntry(model->m_vecSupplyMonitorQsPath);
  } else if (kind == 1 && gINIFile) {
    const std::u16string source = programDir + UserLanguageEntry(gINIFile->m_vecIntergratedUtilitySource);
    if (!IsFolder(source)) return source;
    path = source + u"\\" + gINIFile->m_strIntergratedUtilityInstaller;
  } else {
    return {};
  }
  return IsFile(path) ? std::u16string() : path;
}

}  // namespace

PortSwitches TakePortSwitches(std::u16string& portName) {
  PortSwitches switches;
  // Without "/Manual" the name stays untouched, even if it holds another switch. "P1/LPT/Manual"
  // gives manual TRUE, port type 3 and the name "P1"; with several type switches the last one
  // tested wins.
  if (portName.size() < 2 || portName.find(u"/Manual", 1) == std::u16string::npos) return switches;
  switches.manual = TRUE;
  if (TakeSwitch(portName, u"/DPU")) switches.portType = 1;
  if (TakeSwitch(portName, u"/UNC")) switches.portType = 2;
  if (TakeSwitch(portName, u"/LPT")) switches.portType = 3;
  TakeSwitch(portName, u"/Manual");
  return switches;
}

// Mode 0 turns WSD on for all devices, mode 2 follows the device, and other values turn it off.
// Callers pass 1 when there is no INI data, so WSD is then off.
BOOL WsdSwitch(LONG wsdMode, BOOL deviceUsesWsd) {
  if (wsdMode == 0) return TRUE;
  if (wsdMode == 2) return deviceUsesWsd ? TRUE : FALSE;
  return FALSE;
}

std::u16string MakeUtilityWorkFolder(const std::u16string& name) {
  WCHAR temp[kPathChars + 1] = {};
  const DWORD n = GetTempPathW(kPathChars + 1, temp);
  // A result above the limit is the size the call would have needed, not a length, and the buffer
  // then holds no usable path.
  if (n == 0 || n > kPathChars) return {};
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return {};
  std::u16string folder = std::u16string(temp, n);
  if (folder.back() != u'\\') folder += u'\\';
  // Adds a dot and 16 hexadecimal digits from a new GUID, so that runs do not meet in one folder.
  folder += name + pal::FormatWide(u".%08lx%04x%04x", static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3);
  if (folder.size() >= kPathChars) return {};
  // Made here, for this user alone; an existing path or a link is refused.
  Kvpf::UserOnlySecurity security(FILE_ALL_ACCESS);
  if (!security.Build() || !CreateDirectoryW(folder.c_str(), security.Attributes())) return {};
  return folder;
}

// The gate is dereferenced here, so the application must have created it before the worker. The
// link and the callback may be null.
CInstallWorker::CInstallWorker(CPellacoreApp& app, CWorkerLink* link, NotSupportedFn notSupported, void* context)
    : m_app(app),
      m_gate(*app.m_pEngineGate),
      m_link(link),
      m_notSupported(notSupported),
      m_context(context),
      m_log(app.m_strLogPath) {}

// Without a link the worker cannot be stopped and runs to its end.
bool CInstallWorker::Stopped() const { return m_link && !m_link->Checkpoint(); }

bool CInstallWorker::Action(const char16_t* title) {
  const std::u16string request = TitleOnlyRequest(title);
  return m_gate.Action(request.c_str()) != FALSE;
}

void CInstallWorker::LogScannerFlag() {
  WriteLogLine(m_log, TRUE, u"Value of theApp.m_bInstallScannerDriver is:  %s",
               m_app.m_bInstallScannerDriver ? u"TRUE" : u"FALSE");
}

LPARAM CInstallWorker::Run() {
  // Cleared first, so that a second run does not inherit the restart wish of the one before.
  m_restart = FALSE;
  WriteLogLine(m_log, TRUE, u"On function InstallSoftwareThreadProc");
  WriteLogLine(m_log, TRUE, u"Value of theApp.m_flow is:  %i", static_cast<int>(m_app.m_flow));
  if (const char16_t* name = FlowName(m_app.m_flowInstall))
    WriteLogLine(m_log, TRUE, u"Value of theApp.m_flowInstall is:  %s", name);
  switch (m_app.m_flowInstall) {
    case INSTALL_WIRELESS:
      return Wireless();
    case INSTALL_ETHERNET:
    case INSTALL_ETHERNET_TOO:
      return Ethernet();
    case INSTALL_USB:
      return Usb();
    case UPDATE_USB:
      return UpdateUsb();
    case INSTALL_CONNECT_SW:
      return ConnectSoftware();
    default:
      return kInstallFailed;
  }
}

// Installs the printer driver and then, if chosen, the scanner driver for one queue; the caller
// has told the engine its target where that is needed. Only the first PDL entry counts. True means
// that something was installed and the last action asked for succeeded.
bool CInstallWorker::InstallDrivers(InstallPrinterSettings& settings) {
  LogScannerFlag();
  // Without a PDL entry there is nothing to install, not even the scanner.
  if (m_app.m_vecInstallPdl.empty()) return false;
  BOOL result = FALSE;
  const LONG pdl = static_cast<LONG>(m_app.m_vecInstallPdl.front());
  // The entry is a bit mask. With nothing but the scanner bit there is no queue to print on, so
  // the test page link is hidden and the result hangs on the scanner alone.
  if (pdl <= 0 || pdl == static_cast<LONG>(kScannerBit)) {
    WriteLogLine(m_log, TRUE, u"Settings not show Link PrintTestPage on case theApp.m_flowInstall is:  %s",
                 FlowName(m_app.m_flowInstall));
    m_app.m_bShowPrintTestPage = FALSE;
  } else {
    // The scanner bit is taken out because the scanner has an action of its own below.
    settings.m_dwPdlKinds = static_cast<DWORD>(pdl) & ~kScannerBit;
    std::u16string request;
    if (!BuildInstallPrinterDriverRequest(settings, request) || !m_gate.Action(request.c_str())) return false;
    result = TRUE;
  }
  if (Stopped()) return false;
  // The scanner's answer replaces the printer's: if the scanner fails, the flow fails although the
  // printer driver was installed.
  if (m_app.m_bInstallScannerDriver) result = Action(u"Install Scanner Driver") ? TRUE : FALSE;
  return result != FALSE;
}

// Only the first device is installed, under the printer name held by the application rather than
// the device's model name.
LPARAM CInstallWorker::Wireless() {
  if (m_app.m_vecDevices.empty()) return kInstallFailed;
  const DeviceRecord& device = m_app.m_vecDevices.front();
  InstallPrinterSettings settings = PrinterRecord(m_app.m_strPrinterName.c_str(), device.m_szPortName);
  settings.m_bDefaultPrinter = m_app.m_bSetDefaultPrinter;
  settings.m_bServerSetup = m_app.m_bServerSetup;
  settings.m_bShare = m_app.m_bSharePrinter;
  settings.m_strShareName = m_app.m_strShareName;
  settings.m_bWsd = WsdSwitch(gINIFile ? gINIFile->m_nWsdSearchMode : 1, device.m_bUsingWsd);
  if (!InstallDrivers(settings)) return kInstallFailed;
  return SoftwareTail();
}

LPARAM CInstallWorker::Ethernet() {
  const auto& printers = m_app.m_vecInstallPrinters;
  const auto& targets = m_app.m_vecTargetDevices;
  if (printers.empty()) return kInstallFailed;
  BOOL result = FALSE;
  // Printers and targets belong together by index, and surplus entries of the longer list are
  // passed over: three targets with two printers make two rounds. A failure or stop ends the flow
  // without removing the queues already made.
  for (size_t i = 0; i < targets.size() && i < printers.size(); ++i) {
    if (Stopped()) return kInstallFailed;
    InstallPrinterSettings settings = PrinterRecord(printers[i].m_szModelName, printers[i].m_szPortName);
    std::u16string target;
    if (BuildTargetInfoXml(targets[i], target)) {
      if (!settings.m_bManualPort) {
        // For a port without the manual switch the answer is not looked at and the installation
        // goes on either way.
        m_gate.SetTarget(target.c_str(), nullptr, 0, nullptr);
      } else {
        DWORD needed = 0;
        // For a manual port the engine has to accept the target. If the call without a buffer is
        // refused, the size it reports is used for a second try; a size of 0 or a second refusal
        // calls m_notSupported and ends the flow.
        if (!m_gate.SetTarget(target.c_str(), nullptr, 0, &needed)) {
          bool selected = false;
          if (needed != 0) {
            // The answer is not read; the buffer only lets the engine answer.
            std::u16string buffer(needed / sizeof(WCHAR) + 2, u'\0');
            // The size passed is in bytes and stays within the buffer: for 100 needed, 52
            // characters make 104 bytes and 102 are announced.
            selected = m_gate.SetTarget(target.c_str(), buffer.data(), needed + 2, &needed) != FALSE;
          }
          if (!selected) {
            if (m_notSupported) m_notSupported(m_context);
            return kInstallFailed;
          }
          // Once the engine has accepted the target, the queue is requested like one whose port
          // had no switches.
          settings.m_bManualPort = FALSE;
          settings.m_dwPortType = 0;
        }
      }
    }
    settings.m_bDefaultPrinter =
        m_app.m_bSetDefaultPrinter && static_cast<LONG>(i) == m_app.m_nDefaultPrinterIndex ? TRUE : FALSE;
    const auto& shares = m_app.m_vecShareNames;
    // In flow 1, or without a list of names, the printers take the common share settings.
    // Otherwise each takes its own name, and an empty or absent one leaves the share fields as the
    // record began.
    if (m_app.m_flow == 1 || shares.empty()) {
      settings.m_bShare = m_app.m_bSharePrinter;
      settings.m_strShareName = m_app.m_strShareName;
    } else if (i < shares.size() && !shares[i].empty()) {
      settings.m_bShare = TRUE;
      settings.m_strShareName = shares[i];
    }
    settings.m_bServerSetup = m_app.m_bServerSetup;
    settings.m_bWsd = WsdSwitch(gINIFile ? gINIFile->m_nWsdSearchMode : 1, printers[i].m_bUsingWsd);
    if (Stopped()) return kInstallFailed;
    if (!InstallDrivers(settings)) return kInstallFailed;
    result = TRUE;
  }
  // Still FALSE when the target list was empty and no round was made.
  if (!result) return kInstallFailed;
  return SoftwareTail();
}

LPARAM CInstallWorker::Usb() {
  if (m_app.m_vecDevices.empty()) return kInstallFailed;
  const DeviceRecord& device = m_app.m_vecDevices.front();
  std::u16string target;
  // The engine gets its target before the driver actions below are sent.
  if (BuildTargetInfoXml(device, target)) m_gate.SetTarget(target.c_str(), nullptr, 0, nullptr);
  if (Stopped()) return kInstallFailed;
  // Their answers say nothing about the installation.
  Action(u"Store Drivers");
  Action(u"Activate PnP");
  // The share and WSD fields are not set in this flow and keep the record's initial values.
  InstallPrinterSettings settings = PrinterRecord(device.m_szModelName, device.m_szPortName);
  settings.m_bDefaultPrinter = m_app.m_bSetDefaultPrinter;
  settings.m_bServerSetup = m_app.m_bServerSetup;
  if (m_app.m_vecInstallPdl.empty()) return kInstallFailed;
  if (Stopped() || !InstallDrivers(settings)) return kInstallFailed;
  return SoftwareTail();
}

LPARAM CInstallWorker::UpdateUsb() {
  if (!Action(u"Update Printer Driver")) return kInstallFailed;
  // Unlike in InstallDrivers, a failed scanner update does not fail the flow.
  if (m_app.m_bInstallScannerDriver) Action(u"Update Scanner Driver");
  if (Stopped()) return kInstallFailed;
  // This path does not look for the utility on the media beforehand, so a missing source folder
  // makes the flow fail instead of being left out.
  if (HasSoftwareKind(1) && !DriverFlowKind(m_app.m_flow) && !IntegratedUtilityStep(m_restart)) return kInstallFailed;
  return FinalDecision();
}

LPARAM CInstallWorker::ConnectSoftware() {
  // The integrated utility is the purpose of this flow: where UpdateUsb would skip the step, this
  // flow fails.
  if (!HasSoftwareKind(1) || DriverFlowKind(m_app.m_flow) || !IntegratedUtilityStep(m_restart))
    return kInstallFailed;
  std::u16string request;
  // The answer is ignored; the outcome rests on the utility step before it and on FinalDecision.
  if (BuildInstallSoftwareRequest(m_app.m_strProgramFilesDir, request)) m_gate.Action(request.c_str());
  return FinalDecision();
}

// Every utility that runs must succeed, and a restart any of them asks for
// is kept: a later success neither hides an earlier failure nor drops its
// restart. A utility the media does not hold is left out: the printers are
// installed by now, and the finish page says so.
LPARAM CInstallWorker::SoftwareTail() {
  WriteLogLine(m_log, TRUE, u"Value of theApp.m_flow is:  %i", static_cast<int>(m_app.m_flow));
  BOOL result = TRUE;
  // Returns false only for a stop, which ends the flow at once. A failed step is noted in result,
  // and the remaining utilities still get their turn.
  const auto run = [this, &result](LONG kind, BOOL (CInstallWorker::*step)(BOOL&)) {
    if (Stopped()) return false;
    if (const std::u16string missing = MissingFromMedia(m_app.m_strProgramDir, kind); !missing.empty()) {
      WriteLogLine(m_log, TRUE, u"Software not on the media, left out:  %s", missing.c_str());
      return true;
    }
    // The step stands first in the expression on purpose: with result first, one failure would
    // keep the later steps from running.
    result = (this->*step)(m_restart) && result;
    return true;
  };
  const bool utilities = !DriverFlowKind(m_app.m_flow);
  if (utilities && HasSoftwareKind(7) && !run(7, &CInstallWorker::ScanUtilityStep)) return kInstallFailed;
  if (utilities && HasSoftwareKind(1) && !run(1, &CInstallWorker::IntegratedUtilityStep)) return kInstallFailed;
  const ModelSettings* model = FirstModel();
  if (model) {
    // The supply monitor depends on the selection value 1 and not on the flow, so it also runs in
    // flows 5 to 8.
    const auto choice = model->m_mapSoftwareSelection.find(u"SupplyMonitor");
    if (choice != model->m_mapSoftwareSelection.end() && choice->second == 1 &&
        !run(9, &CInstallWorker::SupplyMonitorStep))
      return kInstallFailed;
  }
  if (!result) return kInstallFailed;
  return FinalDecision();
}

LPARAM CInstallWorker::FinalDecision() {
  if (Stopped()) return kInstallFailed;
  QuerySettings query{};
  query.m_dwQueryKind = 6;
  std::u16string request;
  // If the request cannot be built, the engine counts as not asking for a restart and m_restart
  // alone decides.
  const BOOL reboot = BuildQueryRequest(query, request) && m_gate.Is(request.c_str());
  return reboot || m_restart ? kInstallRestart : kInstallDone;
}

BOOL CInstallWorker::ScanUtilityStep(BOOL& restart) {
  const ModelSettings* model = FirstModel();
  if (!UtilityWindows() || !model) return FALSE;
  // This program runs straight from the media, without a work folder.
  const std::u16string program = m_app.m_strProgramDir + UserLanguageEntry(model->m_vecScanUtilityQsPath);
  if (!IsFile(program)) return FALSE;
  const std::u16string parameters =
      model->m_strScanUtilityQsParameter.empty() ? kDefaultScanParameters : model->m_strScanUtilityQsParameter;
  CSetupRunner runner;
  if (!runner.RunProgram(program, parameters, TRUE)) return FALSE;
  // The exit code is read only after RunProgram has reported success.
  return ExitCodeResult(runner.exitCode, restart);
}

BOOL CInstallWorker::IntegratedUtilityStep(BOOL& restart) {
  if (!UtilityWindows() || !gINIFile) return FALSE;
  const std::u16string source = m_app.m_strProgramDir + UserLanguageEntry(gINIFile->m_vecIntergratedUtilitySource);
  if (!IsFolder(source)) return FALSE;
  // The folder is deleted when this method returns, so the installer must have finished by then.
  WorkFolder work(u"__IntergratedUtility");
  if (work.Path().empty()) return FALSE;
  CSetupRunner runner;
  // Stands in for an exit code when the copy fails, so that ExitCodeResult turns it into a
  // failure.
  INT code = kCopyFailedExitCode;
  if (runner.CopyFolder(source, work.Path())) {
    const std::u16string program = work.Path() + u"\\" + gINIFile->m_strIntergratedUtilityInstaller;
    if (!IsFile(program)) return FALSE;
    if (!runner.RunProgram(program, kIntegratedParameters, TRUE)) return FALSE;
    code = runner.exitCode;
  }
  return ExitCodeResult(code, restart);
}

BOOL CInstallWorker::SupplyMonitorStep(BOOL&) {
  const ModelSettings* model = FirstModel();
  if (!UtilityWindows() || !model) return FALSE;
  const std::u16string full = m_app.m_strProgramDir + UserLanguageEntry(model->m_vecSupplyMonitorQsPath);
  const size_t slash = full.find_last_of(u'\\');
  if (slash == std::u16string::npos) return FALSE;
  // The whole folder is copied, not just the program, so that files beside it are at hand in the
  // work folder.
  const std::u16string folder = full.substr(0, slash), file = full.substr(slash + 1);
  WorkFolder work(u"__SupplyMonitor");
  if (work.Path().empty()) return FALSE;
  CSetupRunner runner;
  if (!runner.CopyFolder(folder, work.Path())) return FALSE;
  const std::u16string program = work.Path() + u"\\" + file;
  if (!IsFile(program)) return FALSE;
  const std::u16string resultFile = MonitorResultFile(program);
  // A result file copied along from the media could pass for this run's answer, so it is removed
  // before the start.
  DeleteFileW(resultFile.c_str());
  if (!runner.RunProgram(program, model->m_strSupplyMonitorQsParameter, TRUE)) return FALSE;
  // The monitor's verdict comes from its result file, not from its exit code, and must be read
  // before the work folder goes. A missing file or entry gives -1 and counts as a failure; only 0
  // is success.
  const INT code = static_cast<INT>(
      GetPrivateProfileIntW(u"ResponseResult", u"ResultCode", -1, resultFile.c_str()));
  return code == 0 ? TRUE : FALSE;
}
