// The fixture of the device-setting tests: the sample installation, the
// engine log, and the Lumeno printer model behind a registered USB device.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/CommunicationIml.h"
#include "engine/EngineLog.h"
#include "pal/strings.h"
#include "pjl_device.h"
#include "support.h"

namespace setupengine::test {

inline constexpr char kUsbInterface[] = "{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}";
inline const std::string kUsbPath = std::string("\\\\?\\usb#vid_2f4c&pid_1420#0002#") + kUsbInterface;

class DeviceSettingsTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    BuildModuleLogInfo(EngineIni());
    std::ofstream(root() / "devices.ini")
        << "[USB\\VID_2F4C&PID_1420\\0002]\nInterface = " << kUsbInterface << "\nDevicePath = " << kUsbPath
        << "\nService = usbprint\nLocation = USB002\nReadTimeout = 100\nPeer = " << Peer() << "\n";
  }
  void TearDown() override {
    if (device_) device_->Stop();
    device_.reset();
    BuildModuleLogInfo(u"");
    InstallationTest::TearDown();
  }

  std::string Peer() const { return (root() / "printer.sock").string(); }
  std::u16string UsbPath() const { return pal::ToUtf16(kUsbPath); }

  // The sample printer on USB; `prepare` adjusts its state before it runs.
  template <typename Fn>
  PjlDevice& UsbPrinter(Fn prepare) {
    if (device_) device_->Stop();
    device_.reset();
    std::filesystem::remove(Peer());
    device_ = std::make_unique<PjlDevice>("lumeno-4200");
    device_->With([&](PjlDeviceState& s) { prepare(s); return 0; });
    EXPECT_TRUE(device_->ListenUnix(Peer()));
    device_->Start();
    return *device_;
  }
  PjlDevice& UsbPrinter() {
    return UsbPrinter([](PjlDeviceState&) {});
  }

  // A selected target on the USB printer.
  CTargetInfo UsbTarget() const {
    CTargetInfo t;
    t.selected = 1;
    t.connectionKind = kConnectionUsb;
    t.devicePath = UsbPath();
    return t;
  }

  std::unique_ptr<PjlDevice> device_;
};

}  // namespace setupengine::test
