// A stand-in engine gateway for the client's tests. Built once with every
// export and once per export with that one left out (LACKS_<name>). Its
// replies carry a wireless key and a community with "<", "&" and quotes, so
// the tests see them masked in the log.
#include <cstring>

#include "pal/export.h"
#include "pal/types.h"

namespace {

const WCHAR kReply[] =
    u"<root><shared_key><string>k&lt;&amp;&quot;&apos;y</string></shared_key>"
    u"<snmp_opt_attr name=\"ro_community_name\">&quot;p&lt;b&amp;&quot;</snmp_opt_attr></root>";
const WCHAR kDevice[] = u"<root><device><model>Lumeno 4200</model></device></root>";

// The engine's side of the reply-size protocol.
BOOL HandOut(const WCHAR* reply, size_t bytes, WCHAR* buffer, DWORD size, DWORD* needed) {
  if (!needed) return TRUE;
  *needed = static_cast<DWORD>(bytes);
  if (!buffer || size < bytes) return FALSE;
  std::memcpy(buffer, reply, bytes);
  return TRUE;
}

}  // namespace

#ifndef LACKS_Initialize
PAL_EXPORT BOOL Initialize() { return TRUE; }
#endif
#ifndef LACKS_Terminate
PAL_EXPORT BOOL Terminate() { return FALSE; }
#endif
#ifndef LACKS_EnumTarget
PAL_EXPORT INT EnumTarget(const WCHAR*) { return -3; }
#endif
#ifndef LACKS_GetFirstTarget
PAL_EXPORT BOOL GetFirstTarget(WCHAR* buffer, DWORD size, DWORD* needed) {
  return HandOut(kDevice, sizeof kDevice, buffer, size, needed);
}
#endif
#ifndef LACKS_GetNextTarget
PAL_EXPORT BOOL GetNextTarget(WCHAR*, DWORD, DWORD* needed) {
  if (needed) *needed = 0;
  return FALSE;
}
#endif
#ifndef LACKS_SetTarget
PAL_EXPORT BOOL SetTarget(const WCHAR* target, WCHAR* buffer, DWORD size, DWORD* needed) {
  if (!target) return FALSE;
  return HandOut(kDevice, sizeof kDevice, buffer, size, needed);
}
#endif
#ifndef LACKS_Is
PAL_EXPORT BOOL Is(const WCHAR* request) { return request ? TRUE : FALSE; }
#endif
#ifndef LACKS_Get
PAL_EXPORT BOOL Get(const WCHAR*, WCHAR* buffer, DWORD size, DWORD* needed) {
  return HandOut(kReply, sizeof kReply, buffer, size, needed);
}
#endif
#ifndef LACKS_Enum
PAL_EXPORT INT Enum(const WCHAR*) { return 2; }
#endif
#ifndef LACKS_GetFirst
PAL_EXPORT BOOL GetFirst(WCHAR* buffer, DWORD size, DWORD* needed) {
  return HandOut(kReply, sizeof kReply, buffer, size, needed);
}
#endif
#ifndef LACKS_GetNext
PAL_EXPORT BOOL GetNext(WCHAR*, DWORD, DWORD* needed) {
  if (needed) *needed = 0;
  return FALSE;
}
#endif
#ifndef LACKS_Set
PAL_EXPORT BOOL Set(const WCHAR* data) { return data ? TRUE : FALSE; }
#endif
#ifndef LACKS_Action
PAL_EXPORT BOOL Action(const WCHAR*) { return FALSE; }
#endif
