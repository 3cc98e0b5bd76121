// Stopping and restarting the print spooler with the services that depend on
// it, and the check for file moves owed to the next system start.
//
// The spooler cannot stop while a dependent runs, so the dependents go first
// (in the manager's order, the deepest first) and "Spooler" last; the starts
// walk the same list backwards.
#include <algorithm>

#include "InstallUtils.h"
#include "pal/errors.h"
#include "pal/sync.h"
#include "pal/time.h"

namespace {

constexpr char16_t kSpooler[] = u"Spooler";
constexpr DWORD kServiceTimeout = 30000;
constexpr int kStartAttempts = 15;

ServiceSleepFn g_sleep = nullptr;
ServiceTickFn g_tick = nullptr;

void Pause(DWORD milliseconds) {
  if (g_sleep)
    g_sleep(milliseconds);
  else
    Sleep(milliseconds);
}

DWORD Tick() {
  return g_tick ? g_tick() : GetTickCount();
}

// A wait hint of 0 means "no idea": a second; a long one is polled every five.
DWORD PollInterval(DWORD wait_hint) {
  if (wait_hint == 0) return 1000;
  return std::min<DWORD>(wait_hint, 5000);
}

// Closes a service or manager handle when it leaves scope.
class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  ~ServiceHandle() {
    if (handle_) CloseServiceHandle(handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  SC_HANDLE handle_;
};

ServiceHandle OpenManager() {
  return ServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
}

// The running dependents of the spooler, then the spooler itself.
bool SpoolerStopList(SC_HANDLE manager, std::vector<std::u16string>& list) {
  if (!CollectDependentServices(manager, kSpooler, list)) return false;
  list.push_back(kSpooler);
  return true;
}

bool StopInOrder(SC_HANDLE manager, const std::vector<std::u16string>& list) {
  for (const auto& name : list)
    if (!StopServiceAndWait(manager, name.c_str())) return false;
  return true;
}

}  // namespace

void InstallPause(DWORD milliseconds) { Pause(milliseconds); }

void SetServiceWaitClock(ServiceSleepFn sleep, ServiceTickFn tick) {
  g_sleep = sleep;
  g_tick = tick;
}

bool CollectDependentServices(SC_HANDLE manager, LPCWSTR service_name, std::vector<std::u16string>& list) {
  ServiceHandle service(OpenServiceW(manager, service_name, SERVICE_ALL_ACCESS));
  if (!service) return true;  // nothing to collect from a service that is not there
  DWORD needed = 0, count = 0;
  if (EnumDependentServicesW(service.get(), SERVICE_STATE_ALL, nullptr, 0, &needed, &count)) return true;
  if (GetLastError() != ERROR_MORE_DATA) return false;
  std::vector<BYTE> buffer(needed);
  auto* records = reinterpret_cast<ENUM_SERVICE_STATUSW*>(buffer.data());
  if (!EnumDependentServicesW(service.get(), SERVICE_STATE_ALL, records, needed, &needed, &count)) return false;
  for (DWORD i = 0; i < count; ++i)
    if (records[i].ServiceStatus.dwCurrentState != SERVICE_STOPPED) list.emplace_back(records[i].lpServiceName);
  return true;
}

bool StopServiceAndWait(SC_HANDLE manager, LPCWSTR service_name) {
  ServiceHandle service(OpenServiceW(manager, service_name, SERVICE_ALL_ACCESS));
  if (!service) return false;
  SERVICE_STATUS status{};
  if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) return false;
  DWORD started = Tick();
  for (;;) {
    Pause(PollInterval(status.dwWaitHint));
    if (!QueryServiceStatus(service.get(), &status)) return false;
    if (status.dwCurrentState == SERVICE_STOPPED) return true;
    if (status.dwCurrentState != SERVICE_STOP_PENDING) return false;
    if (Tick() - started >= kServiceTimeout) return false;
  }
}

bool StartServiceAndWait(SC_HANDLE manager, LPCWSTR service_name) {
  ServiceHandle service(OpenServiceW(manager, service_name, SERVICE_ALL_ACCESS));
  if (!service) return false;
  SERVICE_STATUS status{};
  if (QueryServiceStatus(service.get(), &status) && status.dwCurrentState == SERVICE_RUNNING) return true;
  if (!StartServiceW(service.get(), 0, nullptr)) return false;
  Pause(1000);
  DWORD started = Tick();
  for (;;) {
    if (!QueryServiceStatus(service.get(), &status)) return false;
    if (status.dwCurrentState == SERVICE_RUNNING) return true;
    if (status.dwCurrentState != SERVICE_START_PENDING) return false;
    if (Tick() - started >= kServiceTimeout) return false;
    Pause(PollInterval(status.dwWaitHint));
  }
}

bool StopSpoolerServices(std::vector<std::u16string>& list) {
  ServiceHandle manager = OpenManager();
  if (!manager) return false;
  return SpoolerStopList(manager.get(), list) && StopInOrder(manager.get(), list);
}

bool StartServicesInReverse(const std::vector<std::u16string>& list) {
  ServiceHandle manager = OpenManager();
  if (!manager) return false;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    bool running = false;
    for (int attempt = 0; attempt < kStartAttempts && !running; ++attempt)
      running = StartServiceAndWait(manager.get(), it->c_str());
    if (!running) return false;
  }
  return true;
}

bool RestartSpooler() {
  ServiceHandle manager = OpenManager();
  if (!manager) return false;
  std::vector<std::u16string> list;
  if (!SpoolerStopList(manager.get(), list) || !StopInOrder(manager.get(), list)) return false;
  Pause(1000);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!StartServiceAndWait(manager.get(), it->c_str())) return false;
  return true;
}

bool IsFileRenamePending() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return false;
  BYTE buffer[2048];
  DWORD size = sizeof buffer, type = 0;
  LSTATUS status = RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type, buffer, &size);
  RegCloseKey(key);
  // A list too long for the buffer is there all the same.
  return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}
