#include "detect/UsbDetect.h"

#include <memory>

#include "engine/EngineLog.h"
#include "pal/codepage.h"
#include "pal/debug.h"
#include "pal/strings.h"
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
  if (detect.cleanUp) detect.RemoveDevicesByScannerId();
  return detect.RescanDevices();
}
