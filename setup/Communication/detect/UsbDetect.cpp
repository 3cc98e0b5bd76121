#include "detect/UsbDetect.h"

#include <algorithm>
#include <memory>

#include "engine/EngineLog.h"
#include "pal/codepage.h"
#include "pal/debug.h"
#include "pal/mmsystem.h"
#include "pal/strings.h"
#include "printers/Ports.h"
#include "settings/EngineSettings.h"

namespace {

const char16_t kMacCommand[] = u"@PJL INFO WLMACADDRESS\r\n";

// The command as the log shows it: its CR LF as the four characters \r\n.
std::u16string Shown(std::u16string_view command) {
  std::u16string shown;
  for (char16_t c : command) {
    if (c == u'\r') {
      shown += u"\\r";
    } else if (c == u'\n') {
      shown += u"\\n";
    } else {
      shown += c;
    }
  }
  return shown;
}

bool IsHexDigits(std::u16string_view text) {
  for (char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

// A text as 8-bit characters of the thread's code page.
std::string Narrow(std::u16string_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

BOOL GetWirelessMacFromUsb(CUSBConnectEx* usb, std::u16string* mac) {
  OperationLog log(u"GetWirelessMacFromUsb");
  if (usb == nullptr || mac == nullptr) {
    log.Line(u"Error: Call with null argument");
    return FALSE;
  }
  if (!usb->SendCommand(kMacCommand, 0, 2, nullptr)) {
    log.Line(u"Error: Unable to send command '%s' to printer via USB", Shown(kMacCommand).c_str());
    return FALSE;
  }
  usb->exchange.lineCursor = 0;
  std::u16string line;
  if (!usb->exchange.GetNextLine(&line)) {
    log.Line(u"Error: Command '%s' has been sent, but no data received", Shown(kMacCommand).c_str());
    return FALSE;
  }
  if (!IsHexDigits(line)) {
    log.Line(u"Error: Incorrect mac address received");
    return FALSE;
  }
  *mac = line;
  return TRUE;
}

INT GetDetectOsCode() { return static_cast<INT>(GetOSVersionType()); }

CDetectQem::~CDetectQem() {
  if (deviceInfo != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(deviceInfo);
}

BOOL CDetectQem::EnumPresentDevices() {
  if (deviceInfo != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(deviceInfo);
  deviceInfo = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (deviceInfo == INVALID_HANDLE_VALUE) return FALSE;
  devices.clear();
  SP_DEVINFO_DATA device{sizeof device, {}, 0, 0};
  for (DWORD index = 0; SetupDiEnumDeviceInfo(deviceInfo, index, &device); ++index) {
    ULONG status = 0, problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) == CR_SUCCESS) devices.push_back(device);
  }
  return TRUE;
}

namespace {

// A text property of the device (the first text of a list), trimmed; empty
// when the device has none.
std::u16string DeviceText(HDEVINFO set, SP_DEVINFO_DATA& device, const DEVPROPKEY& key) {
  BYTE buffer[1024] = {};
  DEVPROPTYPE type = 0;
  if (!SetupDiGetDevicePropertyW(set, &device, &key, &type, buffer, sizeof buffer - sizeof(WCHAR), nullptr, 0))
    return {};
  std::u16string text(reinterpret_cast<const WCHAR*>(buffer));
  const size_t begin = text.find_first_not_of(u" \t\r\n");
  if (begin == std::u16string::npos) return {};
  return text.substr(begin, text.find_last_not_of(u" \t\r\n") - begin + 1);
}

}  // namespace

BOOL CDetectQem::RemoveDevicesByModel() {
  if (modelName.empty()) return FALSE;
  std::u16string underscored = modelName;
  std::replace(underscored.begin(), underscored.end(), u' ', u'_');
  for (SP_DEVINFO_DATA& device : devices) {
    WCHAR id[MAX_PATH] = {};
    if (!SetupDiGetDeviceInstanceIdW(deviceInfo, &device, id, MAX_PATH, nullptr)) continue;
    if (std::u16string_view(id).find(u"USB") == std::u16string_view::npos) continue;
    const std::u16string description = DeviceText(deviceInfo, device, DEVPKEY_Device_BusReportedDeviceDesc);
    if (matchByDescription && description.find(modelName) != std::u16string::npos) {
      RemoveDevice(device);
      continue;
    }
    const std::u16string relation = DeviceText(deviceInfo, device, DEVPKEY_Device_BusRelations);
    if (matchByDescription && relation.find(underscored) != std::u16string::npos) RemoveDevice(device);
  }
  return TRUE;
}

BOOL CDetectQem::RemoveDevicesByScannerId() {
  if (scannerId.empty()) return FALSE;
  const std::string wanted = Narrow(scannerId);
  for (SP_DEVINFO_DATA& device : devices) {
    WCHAR id[MAX_PATH] = {};
    if (!SetupDiGetDeviceInstanceIdW(deviceInfo, &device, id, MAX_PATH, nullptr)) continue;
    if (Narrow(id).find(wanted) == std::string::npos) continue;
    // A node that has a class was installed once; only the others are stale.
    DWORD needed = 0;
    if (SetupDiGetDeviceRegistryPropertyW(deviceInfo, &device, SPDRP_CLASS, nullptr, nullptr, 0, &needed) ||
        GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
      continue;
    }
    RemoveDevice(device);
  }
  return TRUE;
}

BOOL CDetectQem::RemoveDevice(SP_DEVINFO_DATA& device) {
  // Opening and closing the CD audio device lets the system settle its
  // media devices before a node goes.
  MCI_OPEN_PARMSW open{};
  open.lpstrDeviceType = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(MCI_DEVTYPE_CD_AUDIO));
  mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&open));
  MCI_GENERIC_PARMS close{};
  mciSendCommandW(open.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
  const BOOL removed = SetupDiRemoveDevice(deviceInfo, &device);
  OutputDebugStringW(removed ? u"TRUE" : u"FALSE");
  return removed;
}

BOOL CDetectQem::RescanDevices() {
  DEVINST root = 0;
  if (CM_Locate_DevNodeW(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL) != CR_SUCCESS) return FALSE;
  CM_Reenumerate_DevNode(root, 0);
  return CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS) == CR_SUCCESS ? TRUE : FALSE;
}

void CDetect::SetModelInfo(const ModelInfo& model, BOOL byDescription, BOOL doCleanUp) {
  modelName = model.modelName;
  scannerId = model.scnVidPid;
  pnpKey = model.prtPnpKey;
  printerName = model.prtName;
  printerVidPid = model.prtVidPid;
  matchByDescription = byDescription;
  cleanUp = doCleanUp;
}

BOOL CleanUpStaleDevices(CDetect& detect) {
  const INT os = GetDetectOsCode();
  if (os == 1 || os == 12) return FALSE;
  if (!detect.EnumPresentDevices()) return FALSE;
  if (detect.cleanUp) {
    detect.RemoveDevicesByModel();
    detect.RemoveDevicesByScannerId();
  }
  return detect.RescanDevices();
}

namespace {

bool AnyEqualsNoCase(const std::vector<std::u16string>& list, std::u16string_view text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::u16string& entry) { return engine::EqualsNoCase(entry, text); });
}

std::u16string Trimmed(std::u16string_view text) {
  const size_t begin = text.find_first_not_of(u' ');
  if (begin == std::u16string_view::npos) return {};
  return std::u16string(text.substr(begin, text.find_last_not_of(u' ') - begin + 1));
}

DWORD MajorVersion() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(&v) ? v.dwMajorVersion : 0;
}

// The model the device ID of the current interface names; empty when the id
// cannot be read or names none.
std::u16string ModelFromDevice(CUSBConnectEx& usb) {
  if (!usb.Open(nullptr)) return {};
  std::u16string model;
  usb.GetModelFromDeviceId(usb.QueryDeviceId(), model);
  usb.Close();
  return model;
}

}  // namespace

BOOL CheckUsbModelName(CUSBConnectEx& usb, const CDeviceSupportInfo& info, std::u16string& name) {
  OperationLog log(u"CheckUsbModelName");
  usb.GetModelName(name);
  for (const std::u16string& id : info.usbIds) {
    std::u16string unquoted = id;
    unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), u'"'), unquoted.end());
    if (engine::EqualsNoCase(id, name) || engine::EqualsNoCase(unquoted, name)) return TRUE;
  }
  log.Line(u"Error: Printer under name '%s' received is invalid or not supported", name.c_str());
  return FALSE;
}

INT CheckUsbPrinterSupport(const std::u16string& location, CUSBConnectEx& usb, const CDeviceSupportInfo& info,
                           std::u16string& name) {
  if (MajorVersion() >= 6) return CheckUsbModelName(usb, info, name) ? 0 : 1;
  return AnyEqualsNoCase(info.usbLocations, location) ? 0 : 1;
}

INT EnumUSBPrinters(std::vector<CTargetInfo>& targets, const CDeviceSupportInfo& info, INT requestKind) {
  OperationLog log(u"EnumUSBPrinters");
  CUSBConnectEx usb;
  if (!usb.EnumPrinterInterfaces()) {
    log.Line(u"Did not find any USB Printer");
    return static_cast<INT>(targets.size());
  }
  for (size_t index = 0; index < usb.interfaces.size(); ++index) {
    usb.currentIndex = static_cast<int>(index);
    CTargetInfo target;
    std::u16string location;
    usb.GetLocation(location);
    const UsbPrinterInterface& current = usb.interfaces[index];
    const std::u16string port = pal::FormatWide(u"USB%03d", static_cast<int>(current.portNumber));
    std::vector<std::u16string> changed;
    DisableBidiOnPort(port, 0, changed);

    std::u16string name;
    if (info.version < 4) {
      if (CheckUsbPrinterSupport(location, usb, info, name) != 0) continue;
    } else {
      const std::u16string model = ModelFromDevice(usb);
      // A device that cannot tell its model is passed over; the others are
      // still listed.
      if (model.empty() || !AnyEqualsNoCase(info.deviceIdModels, model)) continue;
      usb.GetModelName(name);
    }
    target.connectionKind = kConnectionUsb;
    usb.GetDevicePath(target.devicePath);
    target.usbPortNumber = static_cast<INT>(current.portNumber);
    target.model = Trimmed(name);
    if (requestKind == kConnectionUsbWifiSetup) {
      const BOOL read = GetWirelessMacFromUsb(&usb, &target.macAddress);
      if (!read) target.macAddress.clear();
      log.Line(u"bGetWirelessMacAddress return value is %s ", read ? u"TRUE" : u"FALSE");
      log.Line(u"Finish GetWirelessMacAddressFromUSB : Mac Address = %s ", target.macAddress.c_str());
    }
    targets.push_back(std::move(target));
  }
  return static_cast<INT>(targets.size());
}
