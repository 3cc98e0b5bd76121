// The service calls outside the scripted manager (a process is never a
// service here) and security descriptors, built in the caller's memory.
#include "pal/services.h"

#include <cstring>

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

PAL_EXPORT BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  if (!descriptor) return Fail(ERROR_INVALID_PARAMETER);
  SECURITY_DESCRIPTOR sd{};
  sd.Revision = static_cast<BYTE>(SECURITY_DESCRIPTOR_REVISION);
  std::memcpy(descriptor, &sd, sizeof sd);
  return TRUE;
}

PAL_EXPORT BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL dacl_present, void* dacl,
                                          BOOL dacl_defaulted) {
  if (!descriptor) return Fail(ERROR_INVALID_PARAMETER);
  SECURITY_DESCRIPTOR sd;
  std::memcpy(&sd, descriptor, sizeof sd);
  if (sd.Revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  // A self-relative descriptor holds offsets, not pointers: it cannot take one.
  if (sd.Control & SE_SELF_RELATIVE) return Fail(ERROR_INVALID_SECURITY_DESCR);
  sd.Control = static_cast<WORD>(sd.Control & ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (dacl_present) {
    sd.Control |= SE_DACL_PRESENT;
    sd.Dacl = dacl;
    if (dacl_defaulted) sd.Control |= SE_DACL_DEFAULTED;
  } else {
    sd.Dacl = nullptr;
  }
  std::memcpy(descriptor, &sd, sizeof sd);
  return TRUE;
}
