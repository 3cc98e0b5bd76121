// The print spooler: printers, printer drivers, printer data, forms and RAW
// jobs.
//
// Printers, drivers and forms live in the registry as on Windows (below
// HKLM\SYSTEM\CurrentControlSet\Control\Print); driver files in the root's
// driver folder (C:\Windows\System32\spool\drivers\x64\3); a job's bytes in a
// spool file (C:\Windows\System32\spool\PRINTERS\<job>.SPL) until the job
// ends, when the printer's port decides where they go: "FILE:" writes them to
// the file named at StartDocPrinterW, a port that is a path writes them to
// that file, any other port keeps the job queued with its spool file. A file
// that cannot be written fails EndDocPrinter with ERROR_WRITE_FAULT; the job
// is then dropped and no part of the file is left.
// Where the machine's settings say the network is there (the setting
// "spooler.network" is "on"), a Standard TCP/IP port of the RAW protocol
// sends the job to its address and port number when it ends (EndDocPrinter
// waits for it): a job the device took leaves the queue, one it did not
// (no connection within 5 s, or a connection lost) stays in it with
// JOB_STATUS_ERROR. Without the setting such ports keep their jobs queued,
// so that no test reaches a network it did not make.
//
// Calls that fill caller buffers follow the two-call protocol of Windows: a
// buffer that is missing or too small answers FALSE with
// ERROR_INSUFFICIENT_BUFFER (ERROR_MORE_DATA for printer data) and the size
// needed.
#pragma once

#include <cstddef>

#include <filesystem>
#include <string_view>

#include "pal/devmode.h"
#include "pal/types.h"

using ACCESS_MASK = DWORD;
using PSECURITY_DESCRIPTOR = PVOID;

// Spooler errors.
constexpr DWORD ERROR_SPL_NO_STARTDOC = 3003;

// Access rights.
constexpr ACCESS_MASK SERVER_ACCESS_ADMINISTER = 0x00000001;
constexpr ACCESS_MASK SERVER_ACCESS_ENUMERATE = 0x00000002;
constexpr ACCESS_MASK PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr ACCESS_MASK PRINTER_ACCESS_USE = 0x00000008;
constexpr ACCESS_MASK PRINTER_ALL_ACCESS = 0x000F000C;
constexpr ACCESS_MASK SERVER_ALL_ACCESS = 0x000F0003;
constexpr ACCESS_MASK PRINTER_READ = 0x00020008;

// EnumPrinters flags.
constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;
constexpr DWORD PRINTER_ENUM_REMOTE = 0x00000010;
constexpr DWORD PRINTER_ENUM_SHARED = 0x00000020;
constexpr DWORD PRINTER_ENUM_NETWORK = 0x00000040;

// Printer attributes.
constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_DEVQ = 0x00000080;
constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;
constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;
constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;
constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

// PRINTER_INFO_1 flags.
constexpr DWORD PRINTER_ENUM_ICON8 = 0x00800000;

// Forms.
constexpr DWORD FORM_USER = 0x00000000;
constexpr DWORD FORM_BUILTIN = 0x00000001;
constexpr DWORD FORM_PRINTER = 0x00000002;

// Jobs.
constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;
constexpr DWORD MIN_PRIORITY = 1;
constexpr DWORD MAX_PRIORITY = 99;
constexpr DWORD DEF_PRIORITY = 1;
constexpr DWORD JOB_POSITION_UNSPECIFIED = 0;

// AddPrinterDriverEx copy flags.
constexpr DWORD APD_STRICT_UPGRADE = 0x00000001;
constexpr DWORD APD_STRICT_DOWNGRADE = 0x00000002;
constexpr DWORD APD_COPY_ALL_FILES = 0x00000004;
constexpr DWORD APD_COPY_NEW_FILES = 0x00000008;
constexpr DWORD APD_COPY_FROM_DIRECTORY = 0x00000010;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};
struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};
struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};
struct PRINTER_INFO_8W {
  LPDEVMODEW pGlobalDevMode;
};
struct PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
};
static_assert(sizeof(PRINTER_INFO_1W) == 32 && sizeof(PRINTER_INFO_2W) == 136);
static_assert(sizeof(PRINTER_INFO_4W) == 24 && sizeof(PRINTER_INFO_5W) == 32);

struct DRIVER_INFO_1W {
  LPWSTR pName;
};
struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};
struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // multi-string
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};
static_assert(sizeof(DRIVER_INFO_3W) == 80);

struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;  // micrometres
  RECTL ImageableArea;
};
static_assert(sizeof(FORM_INFO_1W) == 40);

struct PRINTER_ENUM_VALUESW {
  LPWSTR pValueName;
  DWORD cbValueName;
  DWORD dwType;
  LPBYTE pData;
  DWORD cbData;
};
static_assert(sizeof(PRINTER_ENUM_VALUESW) == 32);

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};
struct JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
};
static_assert(sizeof(JOB_INFO_1W) == 96 && sizeof(JOB_INFO_2W) == 160);

// Standard TCP/IP ports, kept by the port monitor of that name and reached
// through transceiver handles of OpenPrinterW: ",XcvMonitor Standard TCP/IP
// Port" (opened with SERVER_ACCESS_ADMINISTER) takes "AddPort" with a
// PORT_DATA_1; ",XcvPort <port name>" answers "GetConfigInfo" (input a
// CONFIG_INFO_DATA_1) with the port's PORT_DATA_1 and "IPAddress" (no input)
// with its address text (the host name it was added with, or its IPv4
// address). EnumPortsW level 2 names this monitor "TCPMON.DLL", its module,
// and describes the port by the monitor's name. XcvDataW's own result
// tells whether the call reached the monitor; the monitor's answer is the
// status.
constexpr DWORD PROTOCOL_RAWTCP_TYPE = 1;
constexpr DWORD PROTOCOL_LPR_TYPE = 2;

struct PORT_DATA_1 {
  WCHAR sztPortName[64];
  DWORD dwVersion;
  DWORD dwProtocol;
  DWORD cbSize;
  DWORD dwReserved;
  WCHAR sztHostAddress[49];
  WCHAR sztSNMPCommunity[33];
  DWORD dwDoubleSpool;
  WCHAR sztQueue[33];
  WCHAR sztIPAddress[16];
  BYTE Reserved[540];
  DWORD dwPortNumber;
  DWORD dwSNMPEnabled;
  DWORD dwSNMPDevIndex;
};
struct CONFIG_INFO_DATA_1 {
  BYTE Reserved[128];
  DWORD dwVersion;
};
static_assert(sizeof(PORT_DATA_1) == 964 && sizeof(CONFIG_INFO_DATA_1) == 132);
// Version 2 of the port data: a longer host address and no separate IP field.
struct PORT_DATA_2 {
  WCHAR sztPortName[64];
  DWORD dwVersion;
  DWORD dwProtocol;
  DWORD cbSize;
  DWORD dwReserved;
  WCHAR sztHostAddress[128];
  WCHAR sztSNMPCommunity[33];
  DWORD dwDoubleSpool;
  WCHAR sztQueue[33];
  BYTE Reserved[514];
  DWORD dwPortNumber;
  DWORD dwSNMPEnabled;
  DWORD dwSNMPDevIndex;
  DWORD dwPortMonitorMibIndex;
};
static_assert(sizeof(PORT_DATA_2) == 1068);
static_assert(offsetof(PORT_DATA_2, sztHostAddress) == 144 && offsetof(PORT_DATA_2, dwDoubleSpool) == 468 &&
              offsetof(PORT_DATA_2, sztQueue) == 472 && offsetof(PORT_DATA_2, dwPortNumber) == 1052);
// ",XcvMonitor Local Port" takes "AddPort" with the port's name (terminated
// text); ",XcvPort <name>" of a TCP/IP port answers "IPAddress" with the
// port's address as terminated text (ERROR_INSUFFICIENT_BUFFER and the size
// needed when the output is short).
//
// WSD ports are kept by the "WSD Port" monitor, one for each WSD device that
// was installed: ",XcvMonitor WSD Port" (opened with SERVER_ACCESS_ADMINISTER)
// takes "AddPort" with a WSD_PORT_DATA_1, as the association of a WSD device
// does on Windows. The port is named "WSD-" and a new GUID, keeps the
// device's PnP-X id and hardware id, and the output receives its name
// (terminated text; ERROR_INSUFFICIENT_BUFFER and the size needed, the port
// not made, when the output is short). A device that has a port already
// gets ERROR_ALREADY_EXISTS and that port's name. Plug and play then gives
// the port a printer, as it does a USB printer: the driver of the stored
// package that lists the hardware id. ",XcvPort <name>" of a WSD port
// answers "PnPXID" with the device's PnP-X id.
struct WSD_PORT_DATA_1 {
  WCHAR sztPnPXId[260];
  WCHAR sztHardwareId[260];
};

// The user's default printer; SetDefaultPrinterW takes an existing printer's name.
PAL_EXPORT BOOL SetDefaultPrinterW(LPCWSTR printer);
PAL_EXPORT BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size);

PAL_EXPORT BOOL XcvDataW(HANDLE xcv, LPCWSTR data_name, LPBYTE input, DWORD input_size, LPBYTE output,
                         DWORD output_size, LPDWORD output_needed, LPDWORD status);

// Printers.
// Ports and port monitors. The monitors are "Local Port" and every monitor
// registered below HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors;
// the local ports are COM1:, FILE: and LPT1: and the values of
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Ports, another
// monitor's ports the subkeys of its "Ports" key. EnumPortsW also lists the
// ports of the "USB Monitor" ("Virtual printer port for USB"): the location
// (USB001 ...) of each printer of the USB printing service in devices.ini
// that is plugged in or was installed once.
struct PORT_INFO_1W {
  LPWSTR pName;
};
struct PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};
struct MONITOR_INFO_1W {
  LPWSTR pName;
};
struct MONITOR_INFO_2W {
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDLLName;
};
static_assert(sizeof(PORT_INFO_2W) == 32 && sizeof(MONITOR_INFO_2W) == 24);
constexpr DWORD PORT_TYPE_WRITE = 0x0001;
constexpr DWORD PORT_TYPE_READ = 0x0002;

PAL_EXPORT BOOL EnumPortsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned);
PAL_EXPORT BOOL EnumMonitorsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                              LPDWORD returned);

// The colour-profile folder of the colour-management system.
PAL_EXPORT BOOL GetColorDirectoryW(LPCWSTR machine_name, LPWSTR buffer, LPDWORD size);
// "MSCMS.DLL": an ICC profile is installed into the colour folder and
// associated with a printer by its file name; only the local machine (no name).
PAL_EXPORT BOOL InstallColorProfileW(LPCWSTR machine_name, LPCWSTR profile_path);
PAL_EXPORT BOOL UninstallColorProfileW(LPCWSTR machine_name, LPCWSTR profile_name, BOOL delete_file);
PAL_EXPORT BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine_name, LPCWSTR profile_name, LPCWSTR device_name);
PAL_EXPORT BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine_name, LPCWSTR profile_name, LPCWSTR device_name);

PAL_EXPORT BOOL OpenPrinterW(LPWSTR printer_name, HANDLE* printer, LPPRINTER_DEFAULTSW defaults);
PAL_EXPORT BOOL ClosePrinter(HANDLE printer);
PAL_EXPORT HANDLE AddPrinterW(LPWSTR server, DWORD level, LPBYTE info);
PAL_EXPORT BOOL DeletePrinter(HANDLE printer);
// A printer's default DEVMODE: level 8 the printer's global one, level 9
// the user's own (set by the user with level 9), and level 2 the user's own
// where the user has one, else the global one.
PAL_EXPORT BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
PAL_EXPORT BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);
PAL_EXPORT BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                              LPDWORD returned);

// Drivers.
PAL_EXPORT BOOL AddPrinterDriverExW(LPWSTR server, DWORD level, LPBYTE info, DWORD copy_flags);
PAL_EXPORT BOOL GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed);
PAL_EXPORT BOOL EnumPrinterDriversW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                    LPDWORD needed, LPDWORD returned);
// Sizes in bytes; the folder is C:\Windows\System32\spool\drivers\x64.
PAL_EXPORT BOOL GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                                           DWORD size, LPDWORD needed);

// Printer data: a Win32 error code as the result.
PAL_EXPORT DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value, LPDWORD type, LPBYTE data,
                                   DWORD size, LPDWORD needed);
PAL_EXPORT DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value, DWORD type, LPBYTE data, DWORD size);
PAL_EXPORT DWORD DeletePrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value);
PAL_EXPORT DWORD EnumPrinterDataExW(HANDLE printer, LPCWSTR key, LPBYTE values, DWORD size, LPDWORD needed,
                                    LPDWORD returned);

// Forms.
PAL_EXPORT BOOL AddFormW(HANDLE printer, DWORD level, LPBYTE form);
PAL_EXPORT BOOL SetFormW(HANDLE printer, LPWSTR name, DWORD level, LPBYTE form);
PAL_EXPORT BOOL DeleteFormW(HANDLE printer, LPWSTR name);
PAL_EXPORT BOOL GetFormW(HANDLE printer, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
PAL_EXPORT BOOL EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned);

// Jobs.
PAL_EXPORT DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE doc_info);
PAL_EXPORT BOOL StartPagePrinter(HANDLE printer);
PAL_EXPORT BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written);
PAL_EXPORT BOOL EndPagePrinter(HANDLE printer);
PAL_EXPORT BOOL EndDocPrinter(HANDLE printer);
PAL_EXPORT BOOL AbortPrinter(HANDLE printer);
PAL_EXPORT BOOL GetJobW(HANDLE printer, DWORD job_id, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
PAL_EXPORT BOOL SetJobW(HANDLE printer, DWORD job_id, DWORD level, LPBYTE job, DWORD command);

// Change notifications of one printer. The change handle is a waitable
// object that is signalled when a change of the filter happens; the
// changes seen since the last call are collected by
// FindNextPrinterChangeNotification, which resets the handle. A notification
// does not outlive its printer handle: closing that handle signals it with
// no change flags and FindNextPrinterChangeNotification then fails with
// ERROR_INVALID_HANDLE. Notifications reach the handles of this process.
constexpr DWORD PRINTER_CHANGE_ADD_PRINTER = 0x00000001;
constexpr DWORD PRINTER_CHANGE_SET_PRINTER = 0x00000002;
constexpr DWORD PRINTER_CHANGE_DELETE_PRINTER = 0x00000004;
constexpr DWORD PRINTER_CHANGE_PRINTER = 0x000000FF;
constexpr DWORD PRINTER_CHANGE_ADD_PRINTER_DRIVER = 0x10000000;
constexpr DWORD PRINTER_CHANGE_SET_PRINTER_DRIVER = 0x20000000;
constexpr DWORD PRINTER_CHANGE_DELETE_PRINTER_DRIVER = 0x40000000;
constexpr DWORD PRINTER_CHANGE_PRINTER_DRIVER = 0x70000000;
PAL_EXPORT HANDLE FindFirstPrinterChangeNotification(HANDLE printer, DWORD filter, DWORD options,
                                                     LPVOID notify_options);
PAL_EXPORT BOOL FindNextPrinterChangeNotification(HANDLE change, PDWORD change_flags, LPVOID options,
                                                  LPVOID* notify_info);
PAL_EXPORT BOOL FindClosePrinterChangeNotification(HANDLE change);

// DeviceCapabilities: what a printer's driver can do, by index. The call
// goes to DrvDeviceCapabilities of the driver's configuration file; -1 with
// the last error when the printer cannot be opened or its driver has no
// such entry.
constexpr WORD DC_FIELDS = 1;
constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_PAPERSIZE = 3;
constexpr WORD DC_MINEXTENT = 4;
constexpr WORD DC_MAXEXTENT = 5;
constexpr WORD DC_BINS = 6;
constexpr WORD DC_DUPLEX = 7;
constexpr WORD DC_SIZE = 8;
constexpr WORD DC_EXTRA = 9;
constexpr WORD DC_VERSION = 10;
constexpr WORD DC_DRIVER = 11;
constexpr WORD DC_BINNAMES = 12;
constexpr WORD DC_ENUMRESOLUTIONS = 13;
constexpr WORD DC_FILEDEPENDENCIES = 14;
constexpr WORD DC_TRUETYPE = 15;
constexpr WORD DC_PAPERNAMES = 16;
constexpr WORD DC_ORIENTATION = 17;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_BINADJUST = 19;
constexpr WORD DC_EMF_COMPLIANT = 20;
constexpr WORD DC_DATATYPE_PRODUCED = 21;
constexpr WORD DC_COLLATE = 22;
constexpr WORD DC_MANUFACTURER = 23;
constexpr WORD DC_MODEL = 24;
constexpr WORD DC_PERSONALITY = 25;
constexpr WORD DC_PRINTRATE = 26;
constexpr WORD DC_PRINTRATEUNIT = 27;
constexpr WORD DC_PRINTERMEM = 28;
constexpr WORD DC_MEDIAREADY = 29;
constexpr WORD DC_STAPLE = 30;
constexpr WORD DC_PRINTRATEPPM = 31;
constexpr WORD DC_COLORDEVICE = 32;
constexpr WORD DC_NUP = 33;
constexpr WORD DC_MEDIATYPENAMES = 34;
constexpr WORD DC_MEDIATYPES = 35;
PAL_EXPORT int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                   const DEVMODEW* devmode);

// The driver's configuration-file entries the spooler calls: the printer
// events (PRINTER_EVENT_INITIALIZE after AddPrinterW, PRINTER_EVENT_DELETE
// before DeletePrinter removes the printer), the upgrade and the job
// attributes.
using PFN_DrvDeviceCapabilities = DWORD (*)(HANDLE printer, PWSTR device, WORD capability, PVOID output,
                                            PDEVMODEW devmode);
using PFN_DrvPrinterEvent = BOOL (*)(PWSTR printer, int event, DWORD flags, LPARAM lparam);
using PFN_DrvUpgradePrinter = BOOL (*)(DWORD level, LPBYTE upgrade_info);
using PFN_DrvQueryJobAttributes = BOOL (*)(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info);

namespace pal::spooler {

// A printer as a connection to another machine's queue, for tests: its
// attributes carry PRINTER_ATTRIBUTE_NETWORK instead of
// PRINTER_ATTRIBUTE_LOCAL while `connection` holds.
PAL_API void SetPrinterConnection(std::u16string_view printer_name, bool connection);

// Acts as an ordinary user toward the printer: opening it for
// administration and the calls that change it or the forms are refused with
// ERROR_ACCESS_DENIED, while printing and reading stay allowed.
PAL_API void SetAccessRefused(std::u16string_view printer_name, bool refused);

// Write faults of WritePrinter, for tests: every call writes at most
// `max_bytes` (0: no limit), and the call after `fail_after` successful
// calls fails with ERROR_WRITE_FAULT (-1: never). Per process.
PAL_API void SetWriteFaults(DWORD max_bytes, long fail_after);

// Faults of named calls, for tests: the call named fails with `error`,
// changing nothing, until the fault is set to 0 again. Per process. The calls
// that can be made to fail: SetDefaultPrinterW, StartDocPrinterW,
// StartPagePrinter, EndPagePrinter, EndDocPrinter, ClosePrinter (the handle
// stays open) and SetFormW (the other form calls go on working).
PAL_API void SetCallFault(std::string_view call, DWORD error);

// The Linux path of a queued job's spool file; empty when there is no such job.
PAL_API std::filesystem::path SpoolFileOf(DWORD job_id);

}  // namespace pal::spooler

namespace pal::testing {
// Runs `hook` with `context` at the start of every EnumPrintersW (null: none),
// so that a test can change the printers between a caller's size query and
// its read.
PAL_API void SetEnumPrintersHook(void (*hook)(void* context), void* context);
}  // namespace pal::testing
