// The browser's library as a protected-mode process sees it.
#include "pal/errors.h"
#include "pal/export.h"
#include "pal/types.h"

PAL_EXPORT HRESULT IEIsProtectedModeProcess(BOOL* protected_mode) {
  if (!protected_mode) return E_POINTER;
  *protected_mode = TRUE;
  return S_OK;
}
