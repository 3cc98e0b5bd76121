// The records and list arguments that cross between the setup engine and the
// driver-setup library (drvsetup.dll). Both sides include this header; the
// byte layout is fixed because the two are loaded into one process by name.
#pragma once

#include <cstddef>

#include "pal/types.h"

// One device for which printers are to be created.
struct PrinterInstallRecord {
  WCHAR deviceName[260];  // "-IPv6" in it marks a device reached over IPv6
  WCHAR modelName[260];   // names the model's section of the driver INI
  DWORD foundFlags;  // how the engine found the device
  WCHAR portName[260];
  DWORD portType;  // 1 TCP/IP (LPR), 2 UNC path, 3 local, other: no port
  WCHAR ipAddress[129];
  WCHAR hostName[129];
  WCHAR macAddress[18];
  DWORD linkLocalAddress;  // IPv4, network byte order, of a 169.254.x.x device
  DWORD portExists;
  DWORD portNameMode;
  DWORD ignoreOptionTransfer;
  DWORD selected;
  DWORD existingPrinter;  // the record stands for a printer object that exists
  WCHAR community[260];
  DWORD snmpMode;
};

// One printer object to create.
struct CreatedPrinterRecord {
  WCHAR driverName[260];
  DWORD kind;  // one PdlKind bit
  WCHAR printerName[260];
  DWORD shared;
  WCHAR shareName[260];
  DWORD setDefault;
  DWORD faxSettingMode;
  WCHAR faxSettingText[520];
  DWORD installIndex;  // index into the caller's PrinterInstallRecord list
  DWORD include;
  DWORD existing;
  DWORD resultWord;
};

static_assert(sizeof(PrinterInstallRecord) == 2668);
static_assert(offsetof(PrinterInstallRecord, modelName) == 520);
static_assert(offsetof(PrinterInstallRecord, portName) == 1044);
static_assert(offsetof(PrinterInstallRecord, portType) == 1564);
static_assert(offsetof(PrinterInstallRecord, ipAddress) == 1568);
static_assert(offsetof(PrinterInstallRecord, hostName) == 1826);
static_assert(offsetof(PrinterInstallRecord, macAddress) == 2084);
static_assert(offsetof(PrinterInstallRecord, portExists) == 2124);
static_assert(offsetof(PrinterInstallRecord, portNameMode) == 2128);
static_assert(offsetof(PrinterInstallRecord, ignoreOptionTransfer) == 2132);
static_assert(offsetof(PrinterInstallRecord, selected) == 2136);
static_assert(offsetof(PrinterInstallRecord, existingPrinter) == 2140);
static_assert(offsetof(PrinterInstallRecord, community) == 2144);
static_assert(offsetof(PrinterInstallRecord, snmpMode) == 2664);

static_assert(sizeof(CreatedPrinterRecord) == 2632);
static_assert(offsetof(CreatedPrinterRecord, kind) == 520);
static_assert(offsetof(CreatedPrinterRecord, printerName) == 524);
static_assert(offsetof(CreatedPrinterRecord, shared) == 1044);
static_assert(offsetof(CreatedPrinterRecord, shareName) == 1048);
static_assert(offsetof(CreatedPrinterRecord, setDefault) == 1568);
static_assert(offsetof(CreatedPrinterRecord, faxSettingMode) == 1572);
static_assert(offsetof(CreatedPrinterRecord, faxSettingText) == 1576);
static_assert(offsetof(CreatedPrinterRecord, installIndex) == 2616);
static_assert(offsetof(CreatedPrinterRecord, include) == 2620);
static_assert(offsetof(CreatedPrinterRecord, existing) == 2624);
static_assert(offsetof(CreatedPrinterRecord, resultWord) == 2628);

// A "list" argument: the caller's growable sequence of records, as three
// pointers (first record, one past the last, one past the storage's end).
template <typename Record>
struct RecordList {
  Record* first;
  Record* last;
  Record* end;

  size_t size() const { return first ? static_cast<size_t>(last - first) : 0; }
};
static_assert(sizeof(RecordList<PrinterInstallRecord>) == 3 * sizeof(void*));

// The exports of drvsetup.dll as the engine binds them by name.
using CopyDriverFileFn = BOOL (*)(LPCWSTR ini_path, DWORD kinds, LPCWSTR model);
using CopyDriverFilePnPFn = BOOL (*)(LPCWSTR ini_path, DWORD long_list, DWORD all_ini_files);
using InitializePrinterInfoFn = BOOL (*)(RecordList<PrinterInstallRecord>* installs,
                                         RecordList<CreatedPrinterRecord>* printers, LPCWSTR ini_path,
                                         DWORD force_all_kinds);
using InitializePrinterInfoWithArrayFn = BOOL (*)(PrinterInstallRecord* installs, DWORD install_count,
                                                  CreatedPrinterRecord* printers, DWORD printer_count,
                                                  LPCWSTR ini_path, DWORD force_all_kinds);
using SetSetupModeFn = DWORD (*)(DWORD mode);
using SetDefaultDuplexModeFn = DWORD (*)(DWORD mode);
using GetInstallNumberFn = DWORD (*)(DWORD long_list);
using InstallPrinterDriverFn = DWORD (*)();
using GetCreatePrinterNameFn = BOOL (*)(DWORD index, LPWSTR buffer);
using CreatePrinterFn = DWORD (*)(DWORD index, DWORD skip_port);
using FreeINFFileFn = BOOL (*)();
using GetExistPrinterNumberFn = INT (*)(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections);
using GetExistScannerNumberFn = INT (*)(LPCWSTR ini_path, LPCWSTR kind_key);
using GetPrinterNumberFn = INT (*)(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list);
using PrintTestPageFn = DWORD (*)(RecordList<CreatedPrinterRecord>* printers);
using PrintTestPageWithArrayFn = DWORD (*)(CreatedPrinterRecord* printers, DWORD count);
using ExecuteFaxSetupToolFn = BOOL (*)(LPCWSTR folder, LPCWSTR argument);
using SendFaxParamsFn = void (*)(LPCWSTR text);

// The exports of drvupdate.dll as the engine binds them by name.
using IsExistPrinterDriverFn = BOOL (*)(LPCWSTR ini_path, LPCWSTR model, LPCWSTR kind_key, DWORD* update_value);
using UpdatePrinterDriverFn = INT (*)(LPCWSTR ini_path, LPCWSTR model, LPCWSTR kind_key, DWORD update_value,
                                      DWORD* second_result);

// Result codes of InstallPrinterDriver (several may be combined).
constexpr DWORD DRV_RESULT_CLIENT_DRIVER_FAILED = 0x4;
constexpr DWORD DRV_RESULT_RESTART_NEEDED = 0x10000000;
constexpr DWORD DRV_RESULT_NO_NAME_OR_INF = 0x80000001;
constexpr DWORD DRV_RESULT_CLIENT_NEEDS_X86 = 0x80000006;
constexpr DWORD DRV_RESULT_PACKAGE_FAILED = 0x80000100;
constexpr DWORD DRV_RESULT_NO_REDIRECTION_LIBRARY = 0x82000000;
constexpr DWORD DRV_RESULT_NO_REDIRECTION_SWITCH = 0x84000000;
constexpr DWORD DRV_RESULT_COMMAND_FAILED = 0x88000000;
