// The scripted engine of the page tests: a communication plug-in that the
// real engine gateway loads from the ComDLL folder. Each export asks the
// script the test installed (InstallEngineScript); the reply documents are
// handed out with the engine's own size protocol: a call without a buffer,
// or with one too small, answers FALSE and the size in bytes with the
// terminator.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "EngineScript.h"
#include "pal/export.h"

namespace {

std::atomic<EngineScript*> g_script{nullptr};
// The document the last size question was answered for, handed out by the
// next call with a buffer; one per walk and calling thread. Kept in plain
// memory, not thread-local storage: the tests unload this module, and an
// unloaded module's thread-local blocks are left for the leak checker to
// trip over at exit.
struct Pending {
  std::u16string target, item;
};
std::mutex g_pending_lock;
std::map<std::thread::id, Pending> g_pending;

Pending& ThisThreads() {
  std::lock_guard<std::mutex> hold(g_pending_lock);
  return g_pending[std::this_thread::get_id()];
}

BOOL HandOut(const std::u16string& reply, WCHAR* buffer, DWORD size, DWORD* needed) {
  const DWORD bytes = static_cast<DWORD>((reply.size() + 1) * sizeof(WCHAR));
  if (needed) *needed = bytes;
  if (!buffer || size < bytes - sizeof(WCHAR)) return FALSE;
  std::memcpy(buffer, reply.data(), reply.size() * sizeof(WCHAR));
  if (size >= bytes) buffer[reply.size()] = 0;
  return TRUE;
}

// GetFirstTarget/GetNextTarget and GetFirst/GetNext: the size question
// moves the script on, the call with the buffer takes what it gave.
template <typename Next>
BOOL Walk(std::u16string& pending, Next&& next, WCHAR* buffer, DWORD size, DWORD* needed) {
  if (!buffer) {
    pending = next();
    if (pending.empty()) {
      if (needed) *needed = 0;
      return FALSE;
    }
  }
  if (pending.empty()) return FALSE;
  return HandOut(pending, buffer, size, needed);
}

std::u16string Text(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

PAL_EXPORT void InstallEngineScript(EngineScript* script) { g_script = script; }

// The plug-in always takes the gateway's offer.
PAL_EXPORT BOOL Initialize() { return TRUE; }

PAL_EXPORT BOOL Terminate() {
  EngineScript* script = g_script.load();
  return script ? script->Terminate() : FALSE;
}

PAL_EXPORT INT EnumTarget(const WCHAR* request) {
  EngineScript* script = g_script.load();
  return script && request ? script->EnumTarget(request) : 0;
}

PAL_EXPORT BOOL GetFirstTarget(WCHAR* buffer, DWORD size, DWORD* needed) {
  EngineScript* script = g_script.load();
  if (!script) return FALSE;
  return Walk(ThisThreads().target, [&] { return script->NextTarget(true); }, buffer, size, needed);
}

PAL_EXPORT BOOL GetNextTarget(WCHAR* buffer, DWORD size, DWORD* needed) {
  EngineScript* script = g_script.load();
  if (!script) return FALSE;
  return Walk(ThisThreads().target, [&] { return script->NextTarget(false); }, buffer, size, needed);
}

PAL_EXPORT BOOL SetTarget(const WCHAR* target, WCHAR* buffer, DWORD size, DWORD* needed) {
  EngineScript* script = g_script.load();
  if (!script || !target) return FALSE;
  // The script answers every call, the size question and the call with a
  // buffer alike; a document it gives is sized, and copied on success.
  std::u16string reply;
  const BOOL selected = script->SetTarget(Text(target), reply);
  if (!needed) return selected;
  if (reply.empty()) {
    *needed = 0;
    return selected;
  }
  if (!selected) {
    *needed = static_cast<DWORD>((reply.size() + 1) * sizeof(WCHAR));
    return FALSE;
  }
  return buffer ? HandOut(reply, buffer, size, needed) : TRUE;
}

PAL_EXPORT BOOL Is(const WCHAR* request) {
  EngineScript* script = g_script.load();
  return script && request ? script->Is(request) : FALSE;
}

PAL_EXPORT BOOL Get(const WCHAR* request, WCHAR* buffer, DWORD size, DWORD* needed) {
  EngineScript* script = g_script.load();
  if (!script || !request) return FALSE;
  const std::u16string reply = script->Get(request);
  if (reply.empty()) {
    if (needed) *needed = 0;
    return FALSE;
  }
  return HandOut(reply, buffer, size, needed);
}

PAL_EXPORT INT Enum(const WCHAR* request) {
  EngineScript* script = g_script.load();
  return script && request ? script->Enum(request) : 0;
}

PAL_EXPORT BOOL GetFirst(WCHAR* buffer, DWORD size, DWORD* needed) {
  EngineScript* script = g_script.load();
  if (!script) return FALSE;
  return Walk(ThisThreads().item, [&] { return script->NextItem(true); }, buffer, size, needed);
}

PAL_EXPORT BOOL GetNext(WCHAR* buffer, DWORD size, DWORD* needed) {
  EngineScript* script = g_script.load();
  if (!script) return FALSE;
  return Walk(ThisThreads().item, [&] { return script->NextItem(false); }, buffer, size, needed);
}

PAL_EXPORT BOOL Set(const WCHAR* data) {
  EngineScript* script = g_script.load();
  return script && data ? script->Set(data) : FALSE;
}

PAL_EXPORT BOOL Action(const WCHAR* request) {
  EngineScript* script = g_script.load();
  return script && request ? script->Action(request) : FALSE;
}
