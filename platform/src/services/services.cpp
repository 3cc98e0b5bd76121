// The service calls outside the scripted manager (a process is never a
// service here).
#include "pal/services.h"

#include "pal/errors.h"

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// The scripted manager (scm.cpp) takes no new services and deletes none.
PAL_EXPORT SC_HANDLE CreateServiceA(SC_HANDLE, LPCSTR, LPCSTR, DWORD, DWORD, DWORD, DWORD, LPCSTR, LPCSTR, LPDWORD,
                                    LPCSTR, LPCSTR, LPCSTR) {
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

PAL_EXPORT BOOL DeleteService(SC_HANDLE) {
  return Fail(ERROR_ACCESS_DENIED);
}

// A process that the manager did not start cannot connect to it.
PAL_EXPORT BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA*) {
  return Fail(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
}

PAL_EXPORT SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(LPCSTR, LPHANDLER_FUNCTION) {
  SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
  return 0;
}

PAL_EXPORT BOOL SetServiceStatus(SERVICE_STATUS_HANDLE, SERVICE_STATUS*) {
  return Fail(ERROR_INVALID_HANDLE);
}
