// Device information sets over the devices a test registers in
// <root>/devices.ini (see pal/setupapi.h for the form).
#include "pal/setupapi.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device_registry.h"
#include "../spooler/plug_and_play.h"
#include "pal/strings.h"

namespace {

using pal::setup::Device;
using pal::setup::g_lock;
using pal::setup::ReadDevices;
using pal::setup::WriteDevices;

// Device instance handles are process-wide, as the device tree's are: each
// instance id keeps the number it was first given. 1 is the root.
std::map<std::string, DWORD> g_devInsts;
constexpr DWORD kRootDevInst = 1;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

DWORD DevInstOf(const std::string& instanceId) {
  auto [it, added] = g_devInsts.emplace(Lower(instanceId), 0);
  if (added) it->second = static_cast<DWORD>(g_devInsts.size()) + kRootDevInst;
  return it->second;
}

struct DeviceSet {
  std::vector<Device> devices;  // every device of the set, in file order
  std::vector<size_t> interfaces;  // indexes into devices of those with an interface
};

GUID InterfaceClass(const Device& d) {
  GUID g = GUID_NULL;
  const std::u16string text = pal::ToUtf16(d.Get("Interface"));
  if (!text.empty() && CLSIDFromString(text.c_str(), &g) < 0) g = GUID_NULL;
  return g;
}

bool Installed(const Device& d) { return !d.Has("Installed") || d.Get("Installed") != "0"; }

DeviceSet* FromHandle(HDEVINFO set) {
  if (set == nullptr || set == INVALID_HANDLE_VALUE) return nullptr;
  return static_cast<DeviceSet*>(set);
}

// A device record of a set carries its position plus one in Reserved, so
// that a zeroed record is recognised as none.
const Device* DeviceOf(const DeviceSet& s, const SP_DEVINFO_DATA* info) {
  if (info == nullptr || info->cbSize != sizeof(SP_DEVINFO_DATA) || info->Reserved == 0 ||
      info->Reserved > s.devices.size()) {
    return nullptr;
  }
  return &s.devices[info->Reserved - 1];
}

// The device a record names in a set, with the last error set when none.
const Device* DeviceIn(HDEVINFO set, const SP_DEVINFO_DATA* info, DeviceSet** owner) {
  *owner = FromHandle(set);
  if (*owner == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const Device* d = DeviceOf(**owner, info);
  if (d == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
  return d;
}

void FillInfo(const DeviceSet& s, size_t index, SP_DEVINFO_DATA* info) {
  info->ClassGuid = GUID_NULL;
  std::lock_guard<std::mutex> hold(g_lock);
  info->DevInst = DevInstOf(s.devices[index].instanceId);
  info->Reserved = index + 1;
}

}  // namespace

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR, HWND, DWORD flags) {
  const bool all = (flags & DIGCF_ALLCLASSES) != 0;
  if (!all && classGuid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_unique<DeviceSet>();
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto& d : ReadDevices()) {
    // Present means plugged in: a registered device is, unless the test says otherwise.
    if ((flags & DIGCF_PRESENT) && d.Get("Present") == "0") continue;
    const bool hasInterface = d.Has("DevicePath") && InterfaceClass(d) != GUID_NULL;
    if (!all && (flags & DIGCF_DEVICEINTERFACE) && !(hasInterface && InterfaceClass(d) == *classGuid)) continue;
    set->devices.push_back(std::move(d));
    if (hasInterface) set->interfaces.push_back(set->devices.size() - 1);
  }
  SetLastError(ERROR_SUCCESS);
  return set.release();
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  DeviceSet* s = FromHandle(set);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete s;
  return TRUE;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA, const GUID* interfaceClass, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA data) {
  DeviceSet* s = FromHandle(set);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (interfaceClass == nullptr || data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(data != nullptr && data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ? ERROR_INVALID_USER_BUFFER
                                                                                      : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD seen = 0;
  for (size_t i : s->interfaces) {
    if (InterfaceClass(s->devices[i]) != *interfaceClass) continue;
    if (seen++ == index) {
      data->InterfaceClassGuid = *interfaceClass;
      data->Flags = 1;  // active
      data->Reserved = i + 1;
      return TRUE;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return FALSE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      DWORD* requiredSize, PSP_DEVINFO_DATA devInfo) {
  DeviceSet* s = FromHandle(set);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (data == nullptr || data->Reserved == 0 || data->Reserved > s->devices.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const size_t index = data->Reserved - 1;
  const std::u16string path = pal::ToUtf16(s->devices[index].Get("DevicePath"));
  const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                          (path.size() + 1) * sizeof(WCHAR));
  if (requiredSize != nullptr) *requiredSize = needed;
  if (detail == nullptr) {
    if (detailSize != 0) {
      SetLastError(ERROR_INVALID_USER_BUFFER);
      return FALSE;
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (detailSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  if (devInfo != nullptr) {
    if (devInfo->cbSize != sizeof(SP_DEVINFO_DATA)) {
      SetLastError(ERROR_INVALID_USER_BUFFER);
      return FALSE;
    }
    FillInfo(*s, index, devInfo);
  }
  return TRUE;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA devInfo) {
  DeviceSet* s = FromHandle(set);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (devInfo == nullptr || devInfo->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (index >= s->devices.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  FillInfo(*s, index, devInfo);
  return TRUE;
}

// A property's text (with its terminating zero) and type, after the size
// protocol of the property reads.
template <typename Type>
BOOL AnswerText(const std::u16string& value, Type valueType, Type* type, BYTE* buffer, DWORD bufferSize,
                DWORD* requiredSize) {
  const DWORD needed = static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR));
  if (requiredSize != nullptr) *requiredSize = needed;
  if (type != nullptr) *type = valueType;
  if (buffer == nullptr || bufferSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, value.c_str(), needed);
  return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, PSP_DEVINFO_DATA devInfo, DWORD property, DWORD* regType,
                                       BYTE* buffer, DWORD bufferSize, DWORD* requiredSize) {
  DeviceSet* s = nullptr;
  const Device* d = DeviceIn(set, devInfo, &s);
  if (d == nullptr) return FALSE;
  std::u16string value;
  DWORD type = SPDRP_TYPE_SZ;
  switch (property) {
    case SPDRP_SERVICE:
      if (!d->Has("Service")) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
      }
      value = pal::ToUtf16(d->Get("Service"));
      break;
    case SPDRP_LOCATION_INFORMATION:
      if (!d->Has("Location")) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
      }
      value = pal::ToUtf16(d->Get("Location"));
      break;
    case SPDRP_HARDWAREID: {
      if (!d->Has("HardwareId")) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
      }
      // A list of texts, each closed by a zero, the list by one more.
      std::string ids = d->Get("HardwareId");
      std::replace(ids.begin(), ids.end(), '|', '\0');
      value = pal::ToUtf16(ids);
      value.push_back(u'\0');
      type = SPDRP_TYPE_MULTI_SZ;
      break;
    }
    case SPDRP_CLASS:
      // A node that was never installed has no class yet.
      if (!Installed(*d)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
      }
      value = pal::ToUtf16(d->Has("Class") ? d->Get("Class") : "USB");
      break;
    default:
      SetLastError(ERROR_INVALID_REG_PROPERTY);
      return FALSE;
  }
  return AnswerText(value, type, regType, buffer, bufferSize, requiredSize);
}

BOOL SetupDiGetDevicePropertyW(HDEVINFO set, PSP_DEVINFO_DATA devInfo, const DEVPROPKEY* key, DEVPROPTYPE* type,
                               BYTE* buffer, DWORD bufferSize, DWORD* requiredSize, DWORD flags) {
  if (key == nullptr || flags != 0 || (buffer == nullptr && bufferSize != 0)) {
    SetLastError(key == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_FLAGS);
    return FALSE;
  }
  DeviceSet* s = nullptr;
  const Device* d = DeviceIn(set, devInfo, &s);
  if (d == nullptr) return FALSE;
  auto same = [](const DEVPROPKEY& a, const DEVPROPKEY& b) {
    return a.pid == b.pid && std::memcmp(&a.fmtid, &b.fmtid, sizeof(GUID)) == 0;
  };
  std::u16string value;
  DEVPROPTYPE valueType = DEVPROP_TYPE_STRING;
  if (same(*key, DEVPKEY_Device_BusReportedDeviceDesc) && d->Has("BusReportedDeviceDesc")) {
    value = pal::ToUtf16(d->Get("BusReportedDeviceDesc"));
  } else if (same(*key, DEVPKEY_Device_BusRelations) && d->Has("BusRelations")) {
    // A list of texts, each closed by a zero, the list by one more.
    std::string relations = d->Get("BusRelations");
    std::replace(relations.begin(), relations.end(), '|', '\0');
    value = pal::ToUtf16(relations);
    value.push_back(u'\0');
    valueType = DEVPROP_TYPE_STRING_LIST;
  } else {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  return AnswerText(value, valueType, type, buffer, bufferSize, requiredSize);
}

HKEY SetupDiOpenDeviceInterfaceRegKey(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, DWORD, REGSAM access) {
  const auto failed = reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE);
  DeviceSet* s = FromHandle(set);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failed;
  }
  if (data == nullptr || data->Reserved == 0 || data->Reserved > s->devices.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return failed;
  }
  const Device& d = s->devices[data->Reserved - 1];
  // The key lives in the registry under the interface class, named after the
  // path with "#" for "\\", as Windows keeps it; the registered values are
  // laid into it on opening so that what a test wrote is what the key holds.
  WCHAR guid[40] = {};
  StringFromGUID2(data->InterfaceClassGuid, guid, 40);
  std::u16string mangled = pal::ToUtf16(d.Get("DevicePath"));
  std::replace(mangled.begin(), mangled.end(), u'\\', u'#');
  const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\" + std::u16string(guid) + u"\\" +
                              mangled + u"\\#\\Device Parameters";
  HKEY key = nullptr;
  LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return failed;
  }
  if (d.Has("Port Number")) {
    const DWORD port = static_cast<DWORD>(std::strtoul(d.Get("Port Number").c_str(), nullptr, 10));
    RegSetValueExW(key, u"Port Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port);
  }
  RegCloseKey(key);
  rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key);
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return failed;
  }
  return key;
}

BOOL SetupDiRemoveDevice(HDEVINFO set, PSP_DEVINFO_DATA devInfo) {
  DeviceSet* s = nullptr;
  const Device* d = DeviceIn(set, devInfo, &s);
  if (d == nullptr) return FALSE;
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<Device> devices = ReadDevices();
  const auto it = std::find_if(devices.begin(), devices.end(), [&](const Device& x) {
    return strcasecmp(x.instanceId.c_str(), d->instanceId.c_str()) == 0;
  });
  if (it == devices.end()) {
    SetLastError(ERROR_NO_SUCH_DEVINST);
    return FALSE;
  }
  devices.erase(it);
  WriteDevices(devices);
  return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO set, PSP_DEVINFO_DATA devInfo, LPWSTR buffer, DWORD bufferChars,
                                 DWORD* requiredChars) {
  DeviceSet* s = nullptr;
  const Device* d = DeviceIn(set, devInfo, &s);
  if (d == nullptr) return FALSE;
  const std::u16string id = pal::ToUtf16(d->instanceId);
  const DWORD needed = static_cast<DWORD>(id.size() + 1);
  if (requiredChars != nullptr) *requiredChars = needed;
  if (buffer == nullptr || bufferChars < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, id.c_str(), needed * sizeof(WCHAR));
  return TRUE;
}

CONFIGRET CM_Locate_DevNodeW(DEVINST* devInst, LPCWSTR deviceId, ULONG) {
  if (devInst == nullptr) return CR_INVALID_POINTER;
  // Only the root is located by these callers: no id, or the root's own.
  if (deviceId != nullptr && deviceId[0] != 0) return CR_NO_SUCH_DEVNODE;
  *devInst = kRootDevInst;
  return CR_SUCCESS;
}

CONFIGRET CM_Get_DevNode_Status(ULONG* status, ULONG* problem, DEVINST devInst, ULONG) {
  if (status == nullptr || problem == nullptr) return CR_INVALID_POINTER;
  std::lock_guard<std::mutex> hold(g_lock);
  if (devInst == kRootDevInst) {
    *status = DN_STARTED;
    *problem = 0;
    return CR_SUCCESS;
  }
  for (const Device& d : ReadDevices()) {
    if (DevInstOf(d.instanceId) != devInst) continue;
    if (!Installed(d)) {
      *status = DN_HAS_PROBLEM;
      *problem = CM_PROB_NOT_CONFIGURED;
    } else {
      *status = DN_STARTED;
      *problem = 0;
    }
    return CR_SUCCESS;
  }
  return CR_NO_SUCH_DEVINST;
}

CONFIGRET CM_Reenumerate_DevNode(DEVINST devInst, ULONG flags) {
  if ((flags & ~CM_REENUMERATE_SYNCHRONOUS) != 0) return CR_INVALID_FLAG;
  if (devInst != kRootDevInst) {
    std::lock_guard<std::mutex> hold(g_lock);
    bool known = false;
    for (const Device& d : ReadDevices()) known = known || DevInstOf(d.instanceId) == devInst;
    if (!known) return CR_NO_SUCH_DEVINST;
  }
  // Devices found again get their drivers, as a newly plugged printer does.
  try {
    pal::spooler::InstallPlugAndPlayPrinters();
  } catch (...) {
  }
  return CR_SUCCESS;
}
