// A communication plug-in for the gateway tests. PLUGIN_ACCEPTS decides what
// its Initialize answers; its answers carry PLUGIN_ID so a test sees which
// plug-in the gateway holds. It has no Action export.
#include <cstring>

#include "pal/export.h"
#include "pal/types.h"

namespace {
int g_initialized = 0;
}

PAL_EXPORT BOOL Initialize() {
  ++g_initialized;
  return PLUGIN_ACCEPTS;
}
PAL_EXPORT BOOL Terminate() { return g_initialized > 0 ? TRUE : FALSE; }
PAL_EXPORT INT EnumTarget(const WCHAR* pEnumInfo) {
  INT n = 0;
  while (pEnumInfo && pEnumInfo[n]) ++n;
  return PLUGIN_ID * 1000 + n;
}
PAL_EXPORT BOOL Get(const WCHAR*, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  const WCHAR answer[] = u"<root/>";
  *pcbNeeded = sizeof answer;
  if (!pData || cbBufferSize < sizeof answer) return FALSE;
  std::memcpy(pData, answer, sizeof answer);
  return TRUE;
}
PAL_EXPORT INT Enum(const WCHAR*) { return PLUGIN_ID; }
