// The install worker of the progress page: from the state the earlier pages
// left in the application object it selects the device, installs the
// printer and scanner drivers through the engine, runs the model's
// utilities silently and ends with one result for the page.
#pragma once

#include <string>

#include "client/EngineRequest.h"
#include "log/InstallerLog.h"
#include "pal/types.h"

class CEngineGate;
class CPellacoreApp;
class CWorkerLink;

// Result codes of the worker.
inline constexpr LPARAM kInstallFailed = 253;
inline constexpr LPARAM kInstallRestart = 254;
inline constexpr LPARAM kInstallDone = 255;

// The manual-port and port-type switches of a port name ("<port>/Manual/UNC"),
// counted only after the name's first character and removed as exact texts.
struct PortSwitches {
  BOOL manual = FALSE;
  DWORD portType = 0;  // 1 DPU, 2 UNC, 3 LPT
};
PortSwitches TakePortSwitches(std::u16string& portName);

// The WSD switch of a printer: mode 0 on, mode 2 the device's own flag, else off.
BOOL WsdSwitch(LONG wsdMode, BOOL deviceUsesWsd);

// Runs one installation and returns its result code. A manual port the
// engine refuses is told through `notSupported` before the failure. The
// worker stops at its safe points (between engine calls) when the link asks;
// its result is then a failure that nobody reads.
class CInstallWorker {
 public:
  using NotSupportedFn = void (*)(void* context);

  CInstallWorker(CPellacoreApp& app, CWorkerLink* link, NotSupportedFn notSupported, void* context);

  LPARAM Run();

  // The utility steps; each returns TRUE on success and raises `restart`
  // when the utility asks for a restart of Windows.
  BOOL ScanUtilityStep(BOOL& restart);
  BOOL IntegratedUtilityStep(BOOL& restart);
  BOOL SupplyMonitorStep(BOOL& restart);

 private:
  LPARAM Wireless();
  LPARAM Ethernet();
  LPARAM Usb();
  LPARAM UpdateUsb();
  LPARAM ConnectSoftware();
  // The printer-driver and scanner steps of one printer; false ends the
  // installation.
  bool InstallDrivers(InstallPrinterSettings& settings);
  // The utilities after the drivers, then the final decision.
  LPARAM SoftwareTail();
  LPARAM FinalDecision();
  bool Action(const char16_t* title);
  bool Stopped() const;
  void LogScannerFlag();

  CPellacoreApp& m_app;
  CEngineGate& m_gate;
  CWorkerLink* m_link;
  NotSupportedFn m_notSupported;
  void* m_context;
  BOOL m_restart = FALSE;
  CInstallerLogStream m_log;
};

// The program of a utility step and its temporary folder: a new folder in
// the user's temporary folder for this run alone, made for its user only;
// refused (empty) when the path exists already or is a link.
std::u16string MakeUtilityWorkFolder(const std::u16string& name);
