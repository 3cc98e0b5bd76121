// Services and security descriptors.
//
// There is no service control manager here: opening it fails with
// ERROR_CALL_NOT_IMPLEMENTED, so no service handle ever exists and every call
// on one fails with ERROR_INVALID_HANDLE. A process is never started as a
// service, so the dispatcher and the control handler fail as they do on
// Windows for a program run from a console. Security descriptors are plain
// memory in the absolute format of the x64 layout and are built as Windows
// builds them.
#pragma once

#include "pal/types.h"

PAL_DECLARE_HANDLE(SC_HANDLE);
using SERVICE_STATUS_HANDLE = ULONG_PTR;

struct SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
};
static_assert(sizeof(SERVICE_STATUS) == 28);

using LPSERVICE_MAIN_FUNCTIONA = void (*)(DWORD argc, LPSTR* argv);
using LPHANDLER_FUNCTION = void (*)(DWORD control);

struct SERVICE_TABLE_ENTRYA {
  LPSTR lpServiceName;
  LPSERVICE_MAIN_FUNCTIONA lpServiceProc;
};

PAL_EXPORT SC_HANDLE OpenSCManagerA(LPCSTR machine_name, LPCSTR database_name, DWORD desired_access);
PAL_EXPORT SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR service_name, DWORD desired_access);
PAL_EXPORT SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR service_name, LPCSTR display_name,
                                    DWORD desired_access, DWORD service_type, DWORD start_type, DWORD error_control,
                                    LPCSTR binary_path, LPCSTR load_order_group, LPDWORD tag_id, LPCSTR dependencies,
                                    LPCSTR start_name, LPCSTR password);
PAL_EXPORT BOOL DeleteService(SC_HANDLE service);
PAL_EXPORT BOOL CloseServiceHandle(SC_HANDLE handle);
PAL_EXPORT BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
PAL_EXPORT BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
PAL_EXPORT BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table);
PAL_EXPORT SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(LPCSTR service_name, LPHANDLER_FUNCTION handler);
PAL_EXPORT BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, SERVICE_STATUS* status);

constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;
constexpr WORD SE_SELF_RELATIVE = 0x8000;

// The absolute form (x64 layout: 40 bytes).
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  void* Owner;
  void* Group;
  void* Sacl;
  void* Dacl;
};
static_assert(sizeof(SECURITY_DESCRIPTOR) == 40);
using PSECURITY_DESCRIPTOR = void*;

PAL_EXPORT BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
PAL_EXPORT BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL dacl_present, void* dacl,
                                          BOOL dacl_defaulted);
