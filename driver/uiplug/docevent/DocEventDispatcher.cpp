// The handler registry and the event filter of the document events.
#include "DocEventDispatcher.h"

#include <map>
#include <mutex>

#include "DdmIfEscape.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/sync.h"

namespace Kvpf {

namespace {

// Indexed by event value 0 to 15; 1 asks for the event.
constexpr BYTE kFilterPostScript[16] = {0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0};
constexpr BYTE kFilterUnidrv[16] = {0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0};

struct Registered {
  CDocEvent* handler;
  HMODULE module;
};

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::map<HANDLE, Registered>& Registry() {
  static std::map<HANDLE, Registered> map;
  return map;
}

// One more load reference on the module this code lives in, so that the
// plug-in stays loaded while a DC of its printer exists, whatever the core
// does with its own references.
HMODULE ReferenceOwnModule() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&DocumentEventDispatcher), &self) ||
      !self)
    return nullptr;
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadLibraryW(path);
}

void Destroy(const Registered& r) {
  delete r.handler;
  if (r.module) FreeLibrary(r.module);
}

bool SettingsToolWaiting(int core_kind) {
  if (core_kind != kDocCorePostScript && core_kind != kDocCoreUnidrv) return false;
  return IsDdmIfMutexHeld(core_kind == kDocCorePostScript);
}

int AnswerFilter(ULONG out_size, PVOID out, int core_kind) {
  auto* filter = static_cast<DOCEVENT_FILTER*>(out);
  if (!filter || out_size < offsetof(DOCEVENT_FILTER, aDocEventCall)) return DOCUMENTEVENT_UNSUPPORTED;
  // Never more entries than the core's structure offers, nor than its bytes hold.
  const UINT room = std::min<UINT>(
      filter->cElementsAllocated,
      static_cast<UINT>((out_size - offsetof(DOCEVENT_FILTER, aDocEventCall)) / sizeof(DWORD)));
  const BYTE* table = core_kind == kDocCorePostScript ? kFilterPostScript
                      : core_kind == kDocCoreUnidrv   ? kFilterUnidrv
                                                      : nullptr;
  const bool tool = SettingsToolWaiting(core_kind);
  UINT needed = 0;
  filter->cElementsReturned = 0;
  for (int i = DOCUMENTEVENT_CREATEDCPRE; i <= DOCUMENTEVENT_QUERYFILTER; ++i) {
    bool wanted = i == DOCUMENTEVENT_CREATEDCPRE || i == DOCUMENTEVENT_DELETEDC;
    if (!wanted && table) wanted = i == DOCUMENTEVENT_ESCAPE ? tool : table[i] != 0;
    if (!wanted) continue;
    ++needed;
    if (filter->cElementsReturned < room) filter->aDocEventCall[filter->cElementsReturned++] = static_cast<DWORD>(i);
  }
  filter->cElementsNeeded = needed;
  return DOCUMENTEVENT_SUCCESS;
}

}  // namespace

CDocEvent* CreateDocEventHandler(HANDLE printer, int core_kind) {
  CDocEvent* handler = nullptr;
  if (core_kind == kDocCorePostScript)
    handler = new (std::nothrow) CDocEventPS(printer);
  else if (core_kind == kDocCoreUnidrv)
    handler = new (std::nothrow) CDocEventPCLQDV(printer);
  if (!handler) return nullptr;
  const Registered fresh{handler, ReferenceOwnModule()};
  Registered old{nullptr, nullptr};
  {
    std::lock_guard lock(RegistryLock());
    auto& map = Registry();
    auto it = map.find(printer);
    if (it != map.end()) {
      old = it->second;
      map.erase(it);
    }
    map[printer] = fresh;
  }
  if (old.handler) Destroy(old);
  return handler;
}

bool RemoveDocEventHandler(HANDLE printer) {
  Registered gone{nullptr, nullptr};
  {
    std::lock_guard lock(RegistryLock());
    auto& map = Registry();
    auto it = map.find(printer);
    if (it == map.end()) return false;
    gone = it->second;
    map.erase(it);
  }
  Destroy(gone);
  return true;
}

CDocEvent* FindDocEventHandler(HANDLE printer) {
  std::lock_guard lock(RegistryLock());
  auto& map = Registry();
  if (map.empty()) return nullptr;
  auto it = map.find(printer);
  return it == map.end() ? nullptr : it->second.handler;
}

size_t DocEventHandlerCount() {
  std::lock_guard lock(RegistryLock());
  return Registry().size();
}

int DocumentEventDispatcher(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                            IPrintCoreHelper* helper, int core_kind) {
  try {
    if (event == DOCUMENTEVENT_QUERYFILTER) return AnswerFilter(out_size, out, core_kind);
    CDocEvent* handler = nullptr;
    if (event == DOCUMENTEVENT_CREATEDCPRE) {
      const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
      if (pre && in_size >= sizeof(DOCEVENT_CREATEDCPRE) && pre->bIC) return DOCUMENTEVENT_SUCCESS;
      handler = CreateDocEventHandler(printer, core_kind);
    } else {
      handler = FindDocEventHandler(printer);
    }
    if (!handler) return DOCUMENTEVENT_UNSUPPORTED;
    const int answer = handler->Dispatch(event, dc, in_size, in, out_size, out, helper);
    if (event == DOCUMENTEVENT_DELETEDC) {
      RemoveDocEventHandler(printer);
      return answer == 0 ? DOCUMENTEVENT_SUCCESS : answer;
    }
    return answer;
  } catch (...) {
    return DOCUMENTEVENT_FAILURE;
  }
}

}  // namespace Kvpf
