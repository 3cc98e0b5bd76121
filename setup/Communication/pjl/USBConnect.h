// PJL with printers on USB through the printer class driver's interface.
// The device ID of such a printer is an IEEE 1284 text of "KEY:value;" fields;
// the detection reads the model out of it and builds the name of maker and
// model that the installer shows.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pjl/PjlCommand.h"

class CUSBConnect {
 public:
  CUSBConnect() = default;
  virtual ~CUSBConnect() = default;
  CUSBConnect(const CUSBConnect&) = delete;
  CUSBConnect& operator=(const CUSBConnect&) = delete;

  // Refills the field list from the fields closed by ";" (an unclosed last
  // field is left out) and answers the value of the first "MDL" or "MODEL"
  // field; empty when there is none.
  std::u16string GetModelFromDeviceId(std::u16string_view deviceId, std::u16string& model);

  CPjlCommand exchange;
  std::vector<std::pair<std::u16string, std::u16string>> deviceIdFields;
};

class CUSBConnectEx : public CUSBConnect {
 public:
  // The maker's name (blanks trimmed) and a blank, then the model as given;
  // every ";"-separated part is read, the last one also without ";".
  static std::u16string BuildModelName(std::u16string_view deviceId);
};
