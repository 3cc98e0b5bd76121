// Ports and printer objects: the spooler calls behind CreatePrinter that need
// nothing of the library object.
#pragma once

#include <string>

#include "PortAddress.h"
#include "pal/spooler.h"
#include "pal/types.h"

// Result codes of CreatePrinter.
constexpr DWORD CREATE_SETTING_FAILED = 0x10;
constexpr DWORD CREATE_PORT_FAILED = 0x80010000;
constexpr DWORD CREATE_OBJECT_FAILED = 0x80020000;
constexpr DWORD CREATE_PORT_MISSING = 0x80040000;
constexpr DWORD CREATE_NO_PROFILE_NAME = 0x80000200;
constexpr DWORD CREATE_PROFILE_FAILED = 0x80001000;

// The standard TCP/IP port data of a new LPR port.
PORT_DATA_2 TcpIpPortData(LPCWSTR port, LPCWSTR host, LPCWSTR ip, LPCWSTR queue, DWORD byte_count);

bool AddLocalPort(LPCWSTR name);
bool AddTcpIpPortXcv(int os_code, LPCWSTR port, LPCWSTR host, LPCWSTR ip, LPCWSTR queue, DWORD byte_count);
bool UniquePortForAddress(LPCWSTR port, LPCWSTR address, std::u16string& out, bool replace);
bool IsValidUncName(LPCWSTR path);

// Each keeps the name when it is free, else takes the first free numbered
// form; false (name unchanged) when none of them is free.
bool MakeUniquePrinterName(std::u16string& name);
bool MakeUniqueShareName(std::u16string& name);
bool MakeUniquePortName(std::u16string& name);

// Level-2 changes of an existing printer; false when it does not open or the
// write fails.
bool ClearShared(LPCWSTR printer);
bool ReShare(LPCWSTR printer, LPCWSTR share_name);
bool SetShareNameOfPrinter(LPCWSTR printer, LPCWSTR share_name);
