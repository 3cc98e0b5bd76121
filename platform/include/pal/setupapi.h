// Device set-up (setupapi.dll) over devices registered under the root, and
// the calls on a USB printer's device interface.
//
// A machine's devices are whatever a test lists in <root>/devices.ini, one
// section per device instance id:
//
//   [USB\VID_2F4C&PID_1410\0001]
//   Interface = {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}   ; interface class, optional
//   DevicePath = \\?\usb#vid_2f4c&pid_1410#0001#{...}    ; the interface's path
//   Service = usbprint
//   HardwareId = USB\VID_2F4C&PID_1410                   ; several: separated by "|"
//   Location = USB001
//   DeviceId = MFG:...;MDL:...;                          ; the IEEE 1284 id it answers
//   Port Number = 1                                      ; a DWORD of the interface key
//   Class = Printer                                      ; the SPDRP_CLASS once installed
//   DeviceId = MFG:A;MDL:B;                              ; answered to IOCTL_PAR_QUERY_DEVICE_ID
//   Peer = /tmp/.../printer.sock                          ; Unix socket the test's printer listens on
//   ReadTimeout = 1000                                   ; ms a plain read waits for the printer
//   Installed = 1                                        ; 0: never installed (no class)
//   Present = 1                                          ; 0: not plugged in
//   BusReportedDeviceDesc = Lumeno 4100                  ; the description the bus reports
//   BusRelations = USBPRINT\Orbel_Lumeno_4100\7&1      ; child nodes, several: separated by "|"
//
// Device information sets are snapshots taken by SetupDiGetClassDevsW; the
// calls answer with Windows' return values and last errors (size protocol of
// the detail and property reads, ERROR_NO_MORE_ITEMS at the end of a set).
#pragma once

#include "pal/com.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/types.h"

// A device information set; INVALID_HANDLE_VALUE on failure.
using HDEVINFO = void*;

constexpr DWORD DIGCF_DEFAULT = 0x1;
constexpr DWORD DIGCF_PRESENT = 0x2;
constexpr DWORD DIGCF_ALLCLASSES = 0x4;
constexpr DWORD DIGCF_PROFILE = 0x8;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;

// Device registry properties.
constexpr DWORD SPDRP_HARDWAREID = 0x1;
constexpr DWORD SPDRP_SERVICE = 0x4;
constexpr DWORD SPDRP_LOCATION_INFORMATION = 0xD;
constexpr DWORD SPDRP_CLASS = 0x7;  // missing on a node never installed

constexpr DWORD ERROR_NO_SUCH_DEVINST = 0xE000020B;
constexpr DWORD ERROR_INVALID_REG_PROPERTY = 0xE0000209;

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;
static_assert(sizeof(SP_DEVINFO_DATA) == 32);

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 32);

// The x64 layout: cbSize is 8 (the DWORD and one WCHAR, padded), the path
// follows the size field.
struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
  DWORD cbSize;
  WCHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_W = SP_DEVICE_INTERFACE_DETAIL_DATA_W*;
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 8);

// Registry value types the property reads report.
constexpr DWORD SPDRP_TYPE_SZ = 1;        // REG_SZ
constexpr DWORD SPDRP_TYPE_MULTI_SZ = 7;  // REG_MULTI_SZ
constexpr DWORD SPDRP_TYPE_DWORD = 4;     // REG_DWORD

PAL_EXPORT HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND parent, DWORD flags);
PAL_EXPORT BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA devInfo, const GUID* interfaceClass,
                                            DWORD index, PSP_DEVICE_INTERFACE_DATA data);
PAL_EXPORT BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                                 PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                                 DWORD* requiredSize, PSP_DEVINFO_DATA devInfo);
PAL_EXPORT BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA devInfo);
PAL_EXPORT BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, PSP_DEVINFO_DATA devInfo, DWORD property,
                                                  DWORD* regType, BYTE* buffer, DWORD bufferSize,
                                                  DWORD* requiredSize);
// Unified device properties: a property key and its types.
struct DEVPROPKEY {
  GUID fmtid;
  ULONG pid;
};
using DEVPROPTYPE = ULONG;
constexpr DEVPROPTYPE DEVPROP_TYPE_STRING = 0x00000012;
constexpr DEVPROPTYPE DEVPROP_TYPE_STRING_LIST = 0x00002012;
constexpr DEVPROPKEY DEVPKEY_Device_BusReportedDeviceDesc = {
    {0x540b947e, 0x8b40, 0x45bc, {0xa8, 0xa2, 0x6a, 0x0b, 0x89, 0x4c, 0xbd, 0xa2}}, 4};
constexpr DEVPROPKEY DEVPKEY_Device_BusRelations = {
    {0x4340a6c5, 0x93fa, 0x4706, {0x97, 0x2c, 0x7b, 0x64, 0x80, 0x08, 0xa5, 0xa7}}, 7};
// A property the device does not have: ERROR_NOT_FOUND; too small a buffer:
// ERROR_INSUFFICIENT_BUFFER with the size needed. Flags must be 0.
PAL_EXPORT BOOL SetupDiGetDevicePropertyW(HDEVINFO set, PSP_DEVINFO_DATA devInfo, const DEVPROPKEY* key,
                                          DEVPROPTYPE* type, BYTE* buffer, DWORD bufferSize, DWORD* requiredSize,
                                          DWORD flags);
// The interface's own key (its "Device Parameters"), opened with `access`;
// the registered values of the interface are in it. INVALID_HANDLE_VALUE
// (as an HKEY) on failure.
PAL_EXPORT HKEY SetupDiOpenDeviceInterfaceRegKey(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, DWORD reserved,
                                                 REGSAM access);
PAL_EXPORT BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO set, PSP_DEVINFO_DATA devInfo, LPWSTR buffer,
                                            DWORD bufferChars, DWORD* requiredChars);
PAL_EXPORT BOOL SetupDiRemoveDevice(HDEVINFO set, PSP_DEVINFO_DATA devInfo);
PAL_EXPORT BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);

// Configuration Manager: the device tree's root and node states. Device
// instance handles are those SP_DEVINFO_DATA.DevInst reports.
using CONFIGRET = DWORD;
using DEVINST = DWORD;
constexpr CONFIGRET CR_SUCCESS = 0x0;
constexpr CONFIGRET CR_INVALID_POINTER = 0x3;
constexpr CONFIGRET CR_INVALID_FLAG = 0x4;
constexpr CONFIGRET CR_INVALID_DEVNODE = 0x5;
constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0xD;
constexpr CONFIGRET CR_NO_SUCH_DEVINST = CR_NO_SUCH_DEVNODE;
constexpr ULONG CM_LOCATE_DEVNODE_NORMAL = 0x0;
constexpr ULONG CM_REENUMERATE_SYNCHRONOUS = 0x1;
constexpr ULONG DN_STARTED = 0x8;
constexpr ULONG DN_HAS_PROBLEM = 0x400;
constexpr ULONG CM_PROB_NOT_CONFIGURED = 0x1;

PAL_EXPORT CONFIGRET CM_Locate_DevNodeW(DEVINST* devInst, LPCWSTR deviceId, ULONG flags);
PAL_EXPORT CONFIGRET CM_Get_DevNode_Status(ULONG* status, ULONG* problem, DEVINST devInst, ULONG flags);
PAL_EXPORT CONFIGRET CM_Reenumerate_DevNode(DEVINST devInst, ULONG flags);

// The device interface. CreateFileW on a registered DevicePath connects to
// the device's peer; ReadFile and WriteFile carry the bytes, plainly or, when
// opened with FILE_FLAG_OVERLAPPED, overlapped: a write completes at once, a
// read with nothing to read stays pending (ERROR_IO_PENDING) until
// GetOverlappedResult finds the bytes or CancelIo ends it. A plain read that
// waits ReadTimeout in vain reports 0 bytes read.
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_IO_INCOMPLETE = 996;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_CRC = 23;

// The IEEE 1284 device ID as 8-bit text: only its bytes are returned (the
// count says how many); a zero follows when the buffer has room for it. A
// buffer smaller than the id: ERROR_INSUFFICIENT_BUFFER.
constexpr DWORD IOCTL_PAR_QUERY_DEVICE_ID = 0x16000C;

PAL_EXPORT BOOL GetOverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);
PAL_EXPORT BOOL CancelIo(HANDLE handle);
PAL_EXPORT BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                LPDWORD returned, LPOVERLAPPED overlapped);
