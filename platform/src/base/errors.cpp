// Per-thread last error.
#include "pal/errors.h"

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

PAL_EXPORT void SetLastError(DWORD code) { t_last_error = code; }
PAL_EXPORT DWORD GetLastError() { return t_last_error; }
