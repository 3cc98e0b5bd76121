// Ports and port monitors as the spooler lists them, and the colour-profile
// folder beside the driver folder.
#include <algorithm>
#include <vector>

#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "../setupapi/device_registry.h"
#include "spooler_internal.h"

namespace pal::spooler {
namespace {

// Answers the listings of ports and monitors and the query for the colour folder. Both listings
// gather their names anew for each call, from fixed names, the registry and, for ports, the USB
// printing devices, then hand the record count and a filler to `FillBuffer`. `Ports` builds on
// `Monitors`, so a monitor has to be listed there before the ports below its key show up. The
// order of gathering matters, since the first source to give a port name decides its monitor.
// `GetColorDirectoryW` stands apart from these and does not go through `Call`.
constexpr char16_t kMonitorsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";
constexpr char16_t kLocalPortsKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
constexpr char16_t kLocalMonitor[] = u"Local Port";
constexpr char16_t kUsbMonitor[] = u"USB Monitor";
constexpr char16_t kColorFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\color";

struct PortRecord {
  std::u16string name, monitor, description;
};

// The description a monitor gives its ports: the USB monitor's own words,
// every other monitor's name.
std::u16string DescriptionOf(const std::u16string& monitor) {
  return monitor == kUsbMonitor ? u"Virtual printer port for USB" : monitor;
}

// The USB monitor's ports: the port of each printer interface of the USB
// printing service that is plugged in, or that was plugged in once (its
// port stays for the queue made on it).
std::vector<std::u16string> UsbPorts() {
  std::vector<pal::setup::Device> devices;
  {
    // The device lock covers the reading alone; the filtering below works on the local list.
    std::lock_guard hold(pal::setup::g_lock);
    devices = pal::setup::ReadDevices();
  }
  std::vector<std::u16string> ports;
  for (const pal::setup::Device& d : devices) {
    if (strcasecmp(d.Get("Service").c_str(), "usbprint") != 0) continue;
    // Both values must be "0" for a device to be dropped: one that is unplugged (Present "0") but
    // still has Installed "1" keeps its port.
    if (d.Get("Present") == "0" && d.Get("Installed") == "0") continue;
    const std::string location = d.Get("Location");
    if (!location.empty()) ports.push_back(pal::ToUtf16(location));
  }
  return ports;
}

// The local monitor comes first and is listed even when the registry key cannot be opened. A
// subkey that `SameName` takes for it is skipped, so `Ports` can leave it out with a plain
// comparison.
std::vector<std::u16string> Monitors() {
  std::vector<std::u16string> names{kLocalMonitor};
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kMonitorsKey, KEY_READ, key) == ERROR_SUCCESS)
    for (auto& n : key.SubKeyNames())
      if (!SameName(n, kLocalMonitor)) names.push_back(n);
  return names;
}

std::vector<PortRecord> Ports() {
  std::vector<PortRecord> ports;
  // The first source to name a port wins. A registry value "LPT1:" adds nothing after the built-in
  // one, and a port already found below another monitor's key is not listed again as a USB port.
  auto add = [&](std::u16string name, const std::u16string& monitor) {
    for (const auto& p : ports)
      if (SameName(p.name, name)) return;
    ports.push_back({std::move(name), monitor, DescriptionOf(monitor)});
  };
  for (const char16_t* builtin : {u"COM1:", u"FILE:", u"LPT1:"}) add(builtin, kLocalMonitor);
  RegKey local;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kLocalPortsKey, KEY_READ, local) == ERROR_SUCCESS)
    for (auto& n : local.ValueNames()) add(n, kLocalMonitor);
  for (const auto& monitor : Monitors()) {
    // The local monitor's ports were taken above, from value names; the other monitors keep theirs
    // as subkeys of their "Ports" key.
    if (monitor == kLocalMonitor) continue;
    RegKey key;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, std::u16string(kMonitorsKey) + u"\\" + monitor + u"\\Ports", KEY_READ, key) ==
        ERROR_SUCCESS)
      for (auto& n : key.SubKeyNames()) add(n, monitor);
  }
  for (auto& n : UsbPorts()) add(n, kUsbMonitor);
  return ports;
}

bool LocalServer(LPWSTR server) {
  return !server || !server[0];
}

}  // namespace
}  // namespace pal::spooler

using namespace pal::spooler;

PAL_EXPORT BOOL EnumPortsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    // Both counts are zeroed once the pointers are known to be there, so a refused level or server
    // name leaves them at 0.
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = *returned = 0;
    if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
    if (!LocalServer(server)) return Fail(ERROR_INVALID_NAME);
    std::vector<PortRecord> ports = Ports();
    size_t record = level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
    // The filler runs by record index and must build the same structure that `record` was sized
    // for, or the slots would not fit.
    return FillBuffer(record, ports.size(), buffer, size, needed, returned, [&](Packer& p, BYTE* slot, size_t i) {
      if (level == 1) {
        PORT_INFO_1W info{p.String(ports[i].name)};
        Store(slot, info);
        return;
      }
      PORT_INFO_2W info{};
      info.pPortName = p.String(ports[i].name);
      // The TCP/IP monitor answers with its module's name and keeps its
      // display name for the description, as Windows' does.
      const bool tcp = SameName(ports[i].monitor, u"Standard TCP/IP Port");
      info.pMonitorName = p.String(tcp ? std::u16string(u"TCPMON.DLL") : ports[i].monitor);
      info.pDescription = p.String(ports[i].description);
      // A USB printer answers on its port too.
      info.fPortType = ports[i].monitor == kUsbMonitor ? PORT_TYPE_WRITE | PORT_TYPE_READ : PORT_TYPE_WRITE;
      Store(slot, info);
    });
  });
}

PAL_EXPORT BOOL EnumMonitorsW(LPWSTR server, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = *returned = 0;
    if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
    if (!LocalServer(server)) return Fail(ERROR_INVALID_NAME);
    std::vector<std::u16string> monitors = Monitors();
    size_t record = level == 1 ? sizeof(MONITOR_INFO_1W) : sizeof(MONITOR_INFO_2W);
    return FillBuffer(record, monitors.size(), buffer, size, needed, returned, [&](Packer& p, BYTE* slot, size_t i) {
      if (level == 1) {
        MONITOR_INFO_1W info{p.String(monitors[i])};
        Store(slot, info);
        return;
      }
      MONITOR_INFO_2W info{};
      info.pName = p.String(monitors[i]);
      info.pEnvironment = p.String(kEnvironment);
      info.pDLLName = p.String(monitors[i] == kLocalMonitor ? u"localspl.dll" : u"");
      Store(slot, info);
    });
  });
}

// The colour-management system answers whether or not the spooler runs.
PAL_EXPORT BOOL GetColorDirectoryW(LPCWSTR machine_name, LPWSTR buffer, LPDWORD size) {
  // This call has its own catch, as no exception may leave an exported function that C callers
  // use.
  try {
    if (!size) return Fail(ERROR_INVALID_PARAMETER);
    if (machine_name && machine_name[0]) return Fail(ERROR_NOT_SUPPORTED);
    // The folder is made on demand. A failure lands in `ec` and is passed over, so the caller
    // still gets the path.
    if (auto linux_path = pal::ToLinuxPath(kColorFolder)) {
      std::error_code ec;
      std::filesystem::create_directories(*linux_path, ec);
    }
    std::u16string_view folder(kColorFolder);
    // Sizes are in bytes and include the terminator: the path's 39 characters give (39 + 1) * 2 =
    // 80. A null or shorter buffer gets the error with 80 in `*size`, so the caller can come again
    // with enough room.
    DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t));
    if (!buffer || *size < bytes) {
      *size = bytes;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(folder.begin(), folder.end(), buffer);
    buffer[folder.size()] = 0;
    *size = bytes;
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}
