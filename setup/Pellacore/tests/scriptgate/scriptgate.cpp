// The engine gateway of the page tests: each export asks the script the
// test installed (InstallGateScript), which records the request and answers
// it. The reply-size protocol is the engine's own.
#include <atomic>
#include <cstring>
#include <string>

#include "GateScript.h"
#include "pal/export.h"

namespace {

std::atomic<GateScript*> g_script{nullptr};
// The record the last size question was answered for, handed out by the
// next call with a buffer.
thread_local std::u16string t_pending;

BOOL HandOut(const std::u16string& reply, WCHAR* buffer, DWORD size, DWORD* needed) {
  if (!needed) return FALSE;
  const DWORD bytes = static_cast<DWORD>((reply.size() + 1) * sizeof(WCHAR));
  *needed = bytes;
  if (!buffer || size < bytes - sizeof(WCHAR)) return FALSE;
  std::memcpy(buffer, reply.data(), reply.size() * sizeof(WCHAR));
  if (size >= bytes) buffer[reply.size()] = 0;
  return TRUE;
}

BOOL Target(bool first, WCHAR* buffer, DWORD size, DWORD* needed) {
  GateScript* script = g_script.load();
  if (!script) return FALSE;
  if (!buffer) {
    t_pending = script->NextTarget(first);
    if (t_pending.empty()) return FALSE;
  }
  return HandOut(t_pending, buffer, size, needed);
}

}  // namespace

PAL_EXPORT void InstallGateScript(GateScript* script) {
  g_script = script;
}

PAL_EXPORT BOOL Initialize() {
  return TRUE;
}
PAL_EXPORT BOOL Terminate() {
  GateScript* script = g_script.load();
  return script ? script->Terminate() : FALSE;
}
PAL_EXPORT INT EnumTarget(const WCHAR* request) {
  GateScript* script = g_script.load();
  return script && request ? script->EnumTarget(request) : 0;
}
PAL_EXPORT BOOL GetFirstTarget(WCHAR* buffer, DWORD size, DWORD* needed) {
  return Target(true, buffer, size, needed);
}
PAL_EXPORT BOOL GetNextTarget(WCHAR* buffer, DWORD size, DWORD* needed) {
  return Target(false, buffer, size, needed);
}
PAL_EXPORT BOOL SetTarget(const WCHAR* target, WCHAR*, DWORD, DWORD*) {
  GateScript* script = g_script.load();
  return script && target ? script->SetTarget(target) : FALSE;
}
PAL_EXPORT BOOL Is(const WCHAR* request) {
  GateScript* script = g_script.load();
  return script && request ? script->Is(request) : FALSE;
}
PAL_EXPORT BOOL Get(const WCHAR* request, WCHAR* buffer, DWORD size, DWORD* needed) {
  GateScript* script = g_script.load();
  if (!script || !request) return FALSE;
  const std::u16string reply = script->Get(request);
  if (reply.empty()) {
    if (needed) *needed = 0;
    return FALSE;
  }
  return HandOut(reply, buffer, size, needed);
}
PAL_EXPORT INT Enum(const WCHAR*) {
  return 0;
}
PAL_EXPORT BOOL GetFirst(WCHAR*, DWORD, DWORD* needed) {
  if (needed) *needed = 0;
  return FALSE;
}
PAL_EXPORT BOOL GetNext(WCHAR*, DWORD, DWORD* needed) {
  if (needed) *needed = 0;
  return FALSE;
}
PAL_EXPORT BOOL Set(const WCHAR*) {
  return FALSE;
}
PAL_EXPORT BOOL Action(const WCHAR* request) {
  GateScript* script = g_script.load();
  return script && request ? script->Action(request) : FALSE;
}
