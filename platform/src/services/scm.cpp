// The scripted service control manager: the services a test described, their
// dependencies and states, and the manager's answers to stops, starts, status
// queries and dependent listings, as Windows' manager gives them.
#include "scm.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/services.h"
#include "pal/strings.h"

namespace {

using pal::testing::ServiceScript;

constexpr DWORD kErrorInvalidAddress = 487;  // ERROR_INVALID_ADDRESS

// The script stays as given; the other fields track its progress. polls_left and end_state are set
// together when a stop or start is accepted, and are read only while the state is pending.
struct Service {
  ServiceScript script;
  DWORD state = SERVICE_RUNNING;
  DWORD polls_left = 0;  // polls until the pending state ends
  DWORD end_state = 0;   // where the pending state ends
  // Starts still to be refused with a timeout; StartServiceW uses one up only after the dependency
  // check has passed.
  DWORD failed_starts_left = 0;
};

// A service is held by name rather than by pointer, so each use looks it up afresh and a service
// scripted again under the same name is reached through handles already open.
struct Handle {
  bool manager = false;
  std::u16string service;  // upper-cased name of an open service
  DWORD access = 0;
};

// Folds ASCII letters only, so "Spooler" and "SPOOLER" give the same key while other letters must
// match exactly. Lookups in the services map have to go through this form.
std::u16string Key(std::u16string_view name) {
  std::u16string k(name);
  for (char16_t& c : k)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  return k;
}

// The mutex guards every other member. Functions ending in Locked expect the caller to hold it
// already, and pointers they return into the maps are good only while it is held.
struct Manager {
  std::mutex mutex;
  std::map<std::u16string, Service> services;  // by upper-cased name
  std::vector<std::u16string> events;
  std::unordered_map<ULONG_PTR, Handle> handles;
  ULONG_PTR next = 0x2000;  // values never reused, so stale handles stay invalid
  bool seeded = false;

  // Runs on each TheManager() call, so the default service is in place before ScriptService stores
  // anything and a script of the same name replaces it. The flag keeps later calls from adding it
  // again.
  void SeedLocked() {
    if (seeded) return;
    seeded = true;
    Service spooler;
    spooler.script.name = u"Spooler";
    spooler.state = SERVICE_RUNNING;
    services.emplace(Key(u"Spooler"), std::move(spooler));
  }
};

// Takes the mutex itself to seed and releases it before returning. Callers therefore call this
// first and lock afterwards; std::mutex is not recursive, so calling it with the lock held would
// hang or worse.
Manager& TheManager() {
  static Manager* m = [] {
    auto* manager = new Manager;  // lives until exit; the reset hook may run late
    // Registered once, with the single instance. Clearing `seeded` makes the next TheManager()
    // call bring the default service back, while `next` is left alone so that handles from before
    // the reset match nothing issued after it.
    pal::OnRootReset([manager] {
      std::lock_guard lock(manager->mutex);
      manager->services.clear();
      manager->events.clear();
      manager->handles.clear();
      manager->seeded = false;
    });
    return manager;
  }();
  std::lock_guard lock(m->mutex);
  m->SeedLocked();
  return *m;
}

// Returns FALSE so that a caller can set the error and leave in one return statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Values step by 4: 0x2000, then 0x2004, and so on.
SC_HANDLE NewHandleLocked(Manager& m, Handle h) {
  ULONG_PTR value = m.next;
  m.next += 4;
  m.handles.emplace(value, std::move(h));
  return reinterpret_cast<SC_HANDLE>(value);
}

Handle* FindHandleLocked(Manager& m, SC_HANDLE handle) {
  auto it = m.handles.find(reinterpret_cast<ULONG_PTR>(handle));
  return it == m.handles.end() ? nullptr : &it->second;
}

// The open service behind a handle with the access asked, or null with the error set.
Service* ServiceOfLocked(Manager& m, SC_HANDLE handle, DWORD access) {
  Handle* h = FindHandleLocked(m, handle);
  if (!h || h->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Every bit asked for must have been granted at open; holding some of them is not enough.
  if ((h->access & access) != access) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto it = m.services.find(h->service);
  if (it == m.services.end()) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  return &it->second;
}

// Looks at direct dependencies only. `key` must already be folded, as only the script's names are
// folded here.
bool DependsOn(const Service& s, const std::u16string& key) {
  return std::any_of(s.script.depends_on.begin(), s.script.depends_on.end(),
                     [&](const std::u16string& d) { return Key(d) == key; });
}

// Every service that needs `key`, directly or through others, each listed
// before the services it needs, so that stopping in list order never meets a
// running dependent.
void CollectDependentsLocked(Manager& m, const std::u16string& key, std::vector<std::u16string>& out) {
  // Depth first: a service is appended once its own dependents are in the list. If B needs A, and
  // C needs both A and B, collecting for A visits B, which adds C and then B; C is then found
  // already listed and skipped, giving C, B.
  for (auto& [other_key, other] : m.services) {
    if (!DependsOn(other, key)) continue;
    if (std::find(out.begin(), out.end(), other_key) != out.end()) continue;
    CollectDependentsLocked(m, other_key, out);
    out.erase(std::remove(out.begin(), out.end(), other_key), out.end());
    out.push_back(other_key);
  }
}

// A null status is accepted and ignored, which lets ControlService pass its pointer on unchecked.
// Fields not set below, such as the exit codes, read as zero.
void FillStatus(const Service& s, SERVICE_STATUS* status) {
  if (!status) return;
  std::memset(status, 0, sizeof *status);
  status->dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status->dwCurrentState = s.state;
  status->dwControlsAccepted = s.state == SERVICE_RUNNING && !s.script.refuses_stop ? SERVICE_ACCEPT_STOP : 0;
  // The checkpoint stays at 1 for the whole pending period, so progress shows only in the state.
  bool pending = s.state == SERVICE_START_PENDING || s.state == SERVICE_STOP_PENDING;
  status->dwWaitHint = pending ? s.script.wait_hint : 0;
  status->dwCheckPoint = pending ? 1 : 0;
}

// One poll of a pending service: counts down towards its end state.
void AdvanceLocked(Service& s) {
  // Only QueryServiceStatus calls this. With stop_polls at 2, the first two queries after a stop
  // still report SERVICE_STOP_PENDING and the third reports SERVICE_STOPPED; with 0 the first
  // query already shows the end state.
  if (s.state != SERVICE_START_PENDING && s.state != SERVICE_STOP_PENDING) return;
  // Leaves the service in SERVICE_STOP_PENDING however often it is queried.
  if (s.state == SERVICE_STOP_PENDING && s.script.never_stops) return;
  if (s.polls_left > 0) {
    --s.polls_left;
    return;
  }
  s.state = s.end_state;
}

// Turns any exception, such as a failed allocation, into a last error and the given failure value,
// since callers of this API look for errors there. A lock taken inside `f` is released during
// unwinding, before the handler runs.
template <class F>
auto Guarded(F&& f, decltype(f()) failure) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }
}

SC_HANDLE OpenManager(bool remote) {
  if (remote) {
    // No other machine is reachable through this manager.
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  return NewHandleLocked(m, Handle{true, {}, SC_MANAGER_ALL_ACCESS});
}

SC_HANDLE OpenServiceByName(SC_HANDLE manager, std::u16string_view name, DWORD access) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  Handle* h = FindHandleLocked(m, manager);
  if (!h || !h->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::u16string key = Key(name);
  // An empty name is reported as invalid, an unknown one as not existing.
  if (key.empty() || !m.services.count(key)) {
    SetLastError(name.empty() ? ERROR_INVALID_NAME : ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  // Generic rights and MAXIMUM_ALLOWED give every right, as to an administrator.
  DWORD rights = (access & 0xF2000000) ? SERVICE_ALL_ACCESS : access;
  // The rights are stored as asked and tested on each later call: a handle opened with
  // SERVICE_QUERY_STATUS alone opens fine, but a stop through it fails with ERROR_ACCESS_DENIED.
  return NewHandleLocked(m, Handle{false, key, rights});
}

// Either width of OpenService: the name in UTF-16 or as narrow text.
template <class Char>
SC_HANDLE OpenNamedService(SC_HANDLE manager, const Char* name, DWORD access) {
  return Guarded(
      [&]() -> SC_HANDLE {
        // Tested before the manager handle, so a null name gives this error even when the handle
        // is bad too.
        if (!name) {
          SetLastError(kErrorInvalidAddress);
          return nullptr;
        }
        if constexpr (std::is_same_v<Char, char>)
          return OpenServiceByName(manager, pal::ToUtf16(name), access);
        else
          return OpenServiceByName(manager, pal::WideView(name), access);
      },
      SC_HANDLE{});
}

}  // namespace

namespace pal::services {

// A name that was never scripted counts as answering. A service that is stopping still answers;
// one that is starting does not yet. Asking does not use up a poll.
bool ServiceAnswers(std::u16string_view name) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  auto it = m.services.find(Key(name));
  return it == m.services.end() || it->second.state == SERVICE_RUNNING || it->second.state == SERVICE_STOP_PENDING;
}

}  // namespace pal::services

// A null or empty machine name means the local manager. The other two arguments are ignored, and
// the handle always carries full manager access.
PAL_EXPORT SC_HANDLE OpenSCManagerW(LPCWSTR machine_name, LPCWSTR, DWORD) {
  return Guarded([&] { return OpenManager(machine_name && machine_name[0]); }, SC_HANDLE{});
}

PAL_EXPORT SC_HANDLE OpenSCManagerA(LPCSTR machine_name, LPCSTR, DWORD) {
  return Guarded([&] { return OpenManager(machine_name && machine_name[0]); }, SC_HANDLE{});
}

PAL_EXPORT SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR service_name, DWORD desired_access) {
  return OpenNamedService(manager, service_name, desired_access);
}

PAL_EXPORT SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR service_name, DWORD desired_access) {
  return OpenNamedService(manager, service_name, desired_access);
}

// Serves manager and service handles alike; closing the same handle twice fails the second time.
// The service's state is not touched.
PAL_EXPORT BOOL CloseServiceHandle(SC_HANDLE handle) {
  return Guarded(
      [&]() -> BOOL {
        Manager& m = TheManager();
        std::lock_guard lock(m.mutex);
        return m.handles.erase(reinterpret_cast<ULONG_PTR>(handle)) ? TRUE : Fail(ERROR_INVALID_HANDLE);
      },
      FALSE);
}

PAL_EXPORT BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
  return Guarded(
      [&]() -> BOOL {
        Manager& m = TheManager();
        std::lock_guard lock(m.mutex);
        Service* s = ServiceOfLocked(m, service, SERVICE_QUERY_STATUS);
        if (!s) return FALSE;
        // Checked before advancing, so a failed query does not use up a poll.
        if (!status) return Fail(kErrorInvalidAddress);
        AdvanceLocked(*s);
        FillStatus(*s, status);
        return TRUE;
      },
      FALSE);
}

PAL_EXPORT BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
  return Guarded(
      [&]() -> BOOL {
        Manager& m = TheManager();
        std::lock_guard lock(m.mutex);
        // Every control but stop needs the query right, so an unsupported control on a handle
        // lacking it fails with ERROR_ACCESS_DENIED rather than ERROR_INVALID_SERVICE_CONTROL.
        DWORD right = control == SERVICE_CONTROL_STOP ? SERVICE_STOP : SERVICE_QUERY_STATUS;
        Service* s = ServiceOfLocked(m, service, right);
        if (!s) return FALSE;
        // Reports the current state without advancing it. For a stopped service the status is
        // filled in even though the call fails.
        if (control == SERVICE_CONTROL_INTERROGATE) {
          FillStatus(*s, status);
          return s->state == SERVICE_STOPPED ? Fail(ERROR_SERVICE_NOT_ACTIVE) : TRUE;
        }
        if (control != SERVICE_CONTROL_STOP) return Fail(ERROR_INVALID_SERVICE_CONTROL);
        if (s->state == SERVICE_STOPPED) {
          FillStatus(*s, status);
          return Fail(ERROR_SERVICE_NOT_ACTIVE);
        }
        // Only the two pending states are left here, so a second stop during SERVICE_STOP_PENDING
        // is turned away.
        if (s->state != SERVICE_RUNNING) {
          FillStatus(*s, status);
          return Fail(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
        }
        std::vector<std::u16string> dependents;
        // Indirect dependents block the stop as well, and so do pending ones, as anything short of
        // SERVICE_STOPPED counts. The keys come from the map itself, so indexing with them never
        // inserts an entry.
        CollectDependentsLocked(m, Key(s->script.name), dependents);
        for (const auto& d : dependents) {
          if (m.services[d].state != SERVICE_STOPPED) return Fail(ERROR_DEPENDENT_SERVICES_RUNNING);
        }
        if (s->script.refuses_stop) {
          FillStatus(*s, status);
          return Fail(ERROR_INVALID_SERVICE_CONTROL);
        }
        // Logged when the stop is accepted, not when it completes. Logging comes before the state
        // change, so a failed allocation here leaves the service running.
        m.events.push_back(u"stop " + s->script.name);
        s->state = SERVICE_STOP_PENDING;
        s->polls_left = s->script.stop_polls;
        s->end_state = SERVICE_STOPPED;
        FillStatus(*s, status);
        return TRUE;
      },
      FALSE);
}

PAL_EXPORT BOOL StartServiceW(SC_HANDLE service, DWORD, LPCWSTR*) {
  return Guarded(
      [&]() -> BOOL {
        Manager& m = TheManager();
        std::lock_guard lock(m.mutex);
        Service* s = ServiceOfLocked(m, service, SERVICE_START);
        if (!s) return FALSE;
        // Any state but stopped gives this error, including SERVICE_STOP_PENDING: a restart has to
        // poll until the stop has finished.
        if (s->state != SERVICE_STOPPED) return Fail(ERROR_SERVICE_ALREADY_RUNNING);
        // Dependencies are not started on the caller's behalf; each must already be running, and
        // SERVICE_START_PENDING is not enough.
        for (const auto& d : s->script.depends_on) {
          auto it = m.services.find(Key(d));
          if (it == m.services.end() || it->second.state != SERVICE_RUNNING) return Fail(ERROR_SERVICE_DEPENDENCY_FAIL);
        }
        // With failed_starts at 2, two calls time out and the third goes through. A refused start
        // leaves the service stopped and logs no event.
        if (s->failed_starts_left > 0) {
          --s->failed_starts_left;
          return Fail(ERROR_SERVICE_REQUEST_TIMEOUT);
        }
        m.events.push_back(u"start " + s->script.name);
        s->state = SERVICE_START_PENDING;
        s->polls_left = s->script.start_polls;
        // A service that falls back is accepted and passes through SERVICE_START_PENDING like
        // others, but its polls end in SERVICE_STOPPED.
        s->end_state = s->script.falls_back_on_start ? SERVICE_STOPPED : SERVICE_RUNNING;
        return TRUE;
      },
      FALSE);
}

PAL_EXPORT BOOL EnumDependentServicesW(SC_HANDLE service, DWORD state, LPENUM_SERVICE_STATUSW services, DWORD size,
                                       LPDWORD needed, LPDWORD returned) {
  return Guarded(
      [&]() -> BOOL {
        Manager& m = TheManager();
        std::lock_guard lock(m.mutex);
        Service* s = ServiceOfLocked(m, service, SERVICE_ENUMERATE_DEPENDENTS);
        if (!s) return FALSE;
        if (!needed || !returned) return Fail(kErrorInvalidAddress);
        // At least one of the active and inactive bits must be set, and no others.
        if (state == 0 || (state & ~SERVICE_STATE_ALL)) return Fail(ERROR_INVALID_PARAMETER);
        std::vector<std::u16string> keys, listed;
        CollectDependentsLocked(m, Key(s->script.name), keys);
        for (const auto& k : keys) {
          // Pending services count as active.
          bool active = m.services[k].state != SERVICE_STOPPED;
          if ((active && (state & SERVICE_ACTIVE)) || (!active && (state & SERVICE_INACTIVE))) listed.push_back(k);
        }
        // Records first, the names packed after them, as one block.
        size_t bytes = listed.size() * sizeof(ENUM_SERVICE_STATUSW);
        // Each name is counted twice, once as service name and once as display name, with a
        // terminator each: "Fax" takes 2 * (3 + 1) * 2 = 16 bytes beyond its record.
        for (const auto& k : listed) bytes += 2 * (m.services[k].script.name.size() + 1) * sizeof(char16_t);
        *returned = 0;
        // All or nothing: a short buffer receives no records, only the size needed. With nothing
        // to list, a null buffer of size 0 succeeds.
        if (bytes > size || (!services && bytes > 0)) {
          *needed = static_cast<DWORD>(bytes);
          return Fail(ERROR_MORE_DATA);
        }
        *needed = 0;
        auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<BYTE*>(services) +
                                                 listed.size() * sizeof(ENUM_SERVICE_STATUSW));
        for (size_t i = 0; i < listed.size(); ++i) {
          const Service& d = m.services[listed[i]];
          // Copies one string with its terminator and moves `text` past it, so successive calls
          // pack the names in the space counted above.
          auto put = [&text](const std::u16string& value) {
            char16_t* start = text;
            std::copy(value.begin(), value.end(), text);
            text += value.size();
            *text++ = 0;
            return start;
          };
          services[i].lpServiceName = put(d.script.name);
          services[i].lpDisplayName = put(d.script.name);
          FillStatus(d, &services[i].ServiceStatus);
        }
        *returned = static_cast<DWORD>(listed.size());
        return TRUE;
      },
      FALSE);
}

namespace pal::testing {

// Replaces the whole entry, dropping any pending progress of an earlier script under that name.
// Events and open handles are kept.
void ScriptService(const ServiceScript& script) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  Service s;
  s.script = script;
  s.state = script.state;
  s.failed_starts_left = script.failed_starts;
  m.services[Key(script.name)] = std::move(s);
}

// Returns a copy, in the order the stops and starts were accepted; refused requests do not appear.
std::vector<std::u16string> ServiceEvents() {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  return m.events;
}

// Unlike ServiceAnswers, this is false for an unknown name and for a service that is still
// stopping.
bool ServiceRunning(std::u16string_view name) {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  auto it = m.services.find(Key(name));
  return it != m.services.end() && it->second.state == SERVICE_RUNNING;
}

// Counts manager and service handles together.
size_t OpenServiceHandleCount() {
  Manager& m = TheManager();
  std::lock_guard lock(m.mutex);
  return m.handles.size();
}

}  // namespace pal::testing
