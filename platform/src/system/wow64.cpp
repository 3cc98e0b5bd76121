// WOW64's file-system redirection switch. The layer keeps one system folder
// for every bitness, so nothing is redirected; the switch is still kept per
// thread as Windows keeps it, so that a caller that forgets to turn it back on
// can be seen.
#include "pal/errors.h"
#include "pal/system.h"

namespace {

thread_local bool redirection_disabled = false;

}  // namespace

PAL_EXPORT BOOL Wow64DisableWow64FsRedirection(PVOID* old_value) {
  if (!old_value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *old_value = reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(redirection_disabled));
  redirection_disabled = true;
  return TRUE;
}

PAL_EXPORT BOOL Wow64RevertWow64FsRedirection(PVOID old_value) {
  redirection_disabled = old_value != nullptr;
  return TRUE;
}

namespace pal::testing {

bool Wow64RedirectionDisabled() {
  return redirection_disabled;
}

}  // namespace pal::testing
