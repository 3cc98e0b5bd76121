// Services and security descriptors.
//
// The service control manager is a scriptable one: a test names the services
// of the machine, their dependencies, states and wait hints and how each
// answers a stop or a start (pal::testing::ScriptService below); the calls
// then behave as Windows' manager does toward a program that controls them.
// Without a script the machine has one service, "Spooler", running. The
// services live in the process, per root. A process is never started as a
// service, so the dispatcher and the control handler fail as they do on
// Windows for a program run from a console. Security descriptors are plain
// memory in the absolute format of the x64 layout and are built as Windows
// builds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

using LPSERVICE_STATUS = SERVICE_STATUS*;

struct ENUM_SERVICE_STATUSW {
  LPWSTR lpServiceName;
  LPWSTR lpDisplayName;
  SERVICE_STATUS ServiceStatus;
};
using LPENUM_SERVICE_STATUSW = ENUM_SERVICE_STATUSW*;
static_assert(sizeof(ENUM_SERVICE_STATUSW) == 48);

// Access rights.
constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_ENUMERATE_DEPENDENTS = 0x0008;
constexpr DWORD SERVICE_START = 0x0010;
constexpr DWORD SERVICE_STOP = 0x0020;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

// States, controls and enumeration filters.
constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;
constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;
constexpr DWORD SERVICE_ACCEPT_STOP = 1;
constexpr DWORD SERVICE_ACTIVE = 1;
constexpr DWORD SERVICE_INACTIVE = 2;
constexpr DWORD SERVICE_STATE_ALL = 3;
constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;

// Errors of the manager.
constexpr DWORD ERROR_DEPENDENT_SERVICES_RUNNING = 1051;
constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_SERVICE_DEPENDENCY_FAIL = 1068;
// What a caller of a stopped service's interface gets.
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;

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
PAL_EXPORT SC_HANDLE OpenSCManagerW(LPCWSTR machine_name, LPCWSTR database_name, DWORD desired_access);
PAL_EXPORT SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR service_name, DWORD desired_access);
PAL_EXPORT BOOL StartServiceW(SC_HANDLE service, DWORD argc, LPCWSTR* argv);
// Lists the services that depend on this one, directly or not, in the order
// they have to be stopped (a dependent before what it depends on); the size
// protocol answers ERROR_MORE_DATA with the bytes needed.
PAL_EXPORT BOOL EnumDependentServicesW(SC_HANDLE service, DWORD state, LPENUM_SERVICE_STATUSW services, DWORD size,
                                       LPDWORD needed, LPDWORD returned);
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

namespace pal::testing {

// How one service of the scripted manager behaves. A stop or a start moves the
// service to the pending state; each QueryServiceStatus then counts one poll,
// and after the given number of polls the service reaches its end state.
struct ServiceScript {
  std::u16string name;
  std::vector<std::u16string> depends_on;  // services this one needs
  DWORD state = SERVICE_RUNNING;           // state at the start
  DWORD wait_hint = 0;                     // reported while pending
  DWORD stop_polls = 0;                    // polls in STOP_PENDING before STOPPED
  DWORD start_polls = 0;                   // polls in START_PENDING before RUNNING
  bool refuses_stop = false;               // the stop control is refused
  bool never_stops = false;                // stays STOP_PENDING
  DWORD failed_starts = 0;                 // StartServiceW fails this many times first
  bool falls_back_on_start = false;        // a start ends STOPPED again
};

// Adds a service, or replaces the one of that name.
PAL_API void ScriptService(const ServiceScript& script);
// The stops and starts the manager carried out, in order: "stop X", "start X".
PAL_API std::vector<std::u16string> ServiceEvents();
// Whether the named service runs (false for one that does not exist).
PAL_API bool ServiceRunning(std::u16string_view name);
// Service and manager handles open now.
PAL_API size_t OpenServiceHandleCount();

}  // namespace pal::testing
