// Reading the IEEE 1284 device IDs of USB printers: the field list with its
// model, and the name of maker and model.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pal/strings.h"
#include "pjl/USBConnect.h"
#include "support.h"

namespace setupengine::test {
namespace {

using Fields = std::vector<std::pair<std::u16string, std::u16string>>;

TEST(UsbDeviceId, BothReadersOnTheSameTexts) {
  struct Case {
    const char16_t* deviceId;
    const char16_t* model;  // CUSBConnect::GetModelFromDeviceId
    const char16_t* name;   // CUSBConnectEx::BuildModelName
  } cases[] = {
      {u"MFG:A;MDL:B;", u"B", u"A B"},
      {u"MFG:A;MDL:B", u"", u"A B"},  // the unclosed last field is no field, but part of the name
      {u"MFG:A;;CMD:PJL;;MDL:B;", u"B", u"A B"},
      {u"MANUFACTURER: A ;MODEL:B ;", u"B ", u"A B "},  // the maker trimmed, the model as given
      {u"MDL:B;", u"B", u"B"},
      {u"mdl:b;MODEL:C;MDL:D;", u"C", u"C"},  // keys count case; the first model field wins
      {u"MFG:A;CMD:PJL;", u"", u"A "},
      {u"MFG;MDL;", u"", u" "},                // parts without ":" carry no value
      {u"DES:MODEL:X;MDL:Y;", u"Y", u"MODEL:X"},  // the name takes any part naming a model
      {u"", u"", u""},
      {u";;;", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.deviceId));
    CUSBConnect usb;
    std::u16string model = u"stale";
    EXPECT_EQ(usb.GetModelFromDeviceId(c.deviceId, model), c.model);
    EXPECT_EQ(model, c.model);
    EXPECT_EQ(CUSBConnectEx::BuildModelName(c.deviceId), c.name);
  }
}

TEST(UsbDeviceId, FieldsAreSplitAtTheFirstColonAndRefilled) {
  CUSBConnect usb;
  std::u16string model;
  usb.GetModelFromDeviceId(u"MFG:A;CMD:PJL:1;NOCOLON; SP : x ;MDL:B", model);
  EXPECT_EQ(usb.deviceIdFields, (Fields{{u"MFG", u"A"}, {u"CMD", u"PJL:1"}, {u" SP ", u" x "}}));
  usb.GetModelFromDeviceId(u"", model);
  EXPECT_TRUE(usb.deviceIdFields.empty());
}

TEST(UsbDeviceId, SampleModels) {
  struct Case {
    const char16_t* section;
    const char16_t* model;
    const char16_t* name;
  } cases[] = {
      {u"Orbel Lumeno 4100", u"Lumeno 4100", u"Orbel Lumeno 4100"},
      {u"Orbel Lumeno 4200", u"Lumeno 4200", u"Orbel Lumeno 4200"},
      {u"Orbel Lumeno 4300", u"Lumeno 4300", u"Orbel Lumeno 4300"},
  };
  for (const Case& c : cases) {
    std::u16string deviceId = ReadText(std::filesystem::path(SETUPENGINE_SAMPLES_DIR) / "usb" / "devices.ini");
    size_t at = deviceId.find(u"[" + std::u16string(c.section) + u"]");
    ASSERT_NE(at, std::u16string::npos);
    at = deviceId.find(u"DeviceId=", at) + 9;
    deviceId = deviceId.substr(at, deviceId.find(u'\n', at) - at);
    SCOPED_TRACE(pal::ToUtf8(deviceId));
    CUSBConnect usb;
    std::u16string model;
    usb.GetModelFromDeviceId(deviceId, model);
    EXPECT_EQ(model, c.model);
    EXPECT_EQ(CUSBConnectEx::BuildModelName(deviceId), c.name);
  }
}

}  // namespace
}  // namespace setupengine::test
