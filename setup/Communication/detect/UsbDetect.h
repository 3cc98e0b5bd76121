// USB printers around an installation: the wireless MAC a printer on USB
// reports, and the clean-up before a plug-and-play installation, which removes
// device nodes left behind by earlier connections and has the device tree
// enumerated again so that the printer is found afresh.
#pragma once

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "pal/setupapi.h"
#include "pjl/USBConnect.h"
#include "settings/DriverIni.h"
#include "settings/EngineSettings.h"

// Appends a USB target for every supported printer interface of the machine
// (port number, device path, name of maker and model; for the Wi-Fi set-up
// request, `requestKind` kConnectionUsbWifiSetup, also its wireless MAC) and
// answers the number of targets in the list. An interface whose device ID
// cannot be read or names no model is skipped; the listing goes on.
INT EnumUSBPrinters(std::vector<CTargetInfo>& targets, const CDeviceSupportInfo& info, INT requestKind);

// 0 when the printer at `location` on the current interface is supported
// (older device data), 1 when not; `name` is the name checked, if any.
INT CheckUsbPrinterSupport(const std::u16string& location, CUSBConnectEx& usb, const CDeviceSupportInfo& info,
                           std::u16string& name);
// TRUE when the name of the current interface is one of the USB ids, also
// with their double quotes left out.
BOOL CheckUsbModelName(CUSBConnectEx& usb, const CDeviceSupportInfo& info, std::u16string& name);

// TRUE when the printer on the connection's current interface answered its
// wireless MAC as hex digits (an empty line passes).
BOOL GetWirelessMacFromUsb(CUSBConnectEx* usb, std::u16string* mac);

// The code of the running system (as the engine's OS codes): 1 on Windows 95
// and 12 on Windows NT 4 stop the clean-up.
INT GetDetectOsCode();

class CDetectQem {
 public:
  CDetectQem() = default;
  virtual ~CDetectQem();
  CDetectQem(const CDetectQem&) = delete;
  CDetectQem& operator=(const CDetectQem&) = delete;

  virtual void SetModelInfo(const ModelInfo&, BOOL, BOOL) {}

  BOOL EnumPresentDevices();
  BOOL RemoveDevicesByModel();
  BOOL RemoveDevicesByScannerId();
  BOOL RemoveDevice(SP_DEVINFO_DATA& device);
  BOOL RescanDevices();

  std::u16string modelName;
  std::u16string scannerId;
  std::u16string pnpKey;
  std::u16string printerName;
  std::u16string printerVidPid;
  BOOL matchByDescription = FALSE;
  BOOL cleanUp = TRUE;
  HDEVINFO deviceInfo = INVALID_HANDLE_VALUE;
  std::vector<SP_DEVINFO_DATA> devices;
};

class CDetect : public CDetectQem {
 public:
  void SetModelInfo(const ModelInfo& model, BOOL matchByDescription, BOOL cleanUp) override;
};

// The clean-up in its order: nothing on Windows 95 and NT 4 or when the
// present devices cannot be listed (FALSE); else, with the switch on, the
// stale nodes are removed; the re-enumeration runs either way and gives the
// result.
BOOL CleanUpStaleDevices(CDetect& detect);
