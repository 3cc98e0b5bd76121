// What the stand-ins of the outside WSD component share: the devices of the
// WSD fixture C:\wsd\devices.ini (under the caller's root) and the WSD ports
// an installation makes. Each stand-in appends what it was asked to
// C:\wsd\calls.txt.
#pragma once

#include <string>
#include <vector>

#include "printers/WSDSupport.h"

namespace wsdtest {

// The fixture's devices of the manufacturer (all when empty; compared
// without the blanks around it).
std::vector<WsdRecord> ReadDevices(const std::u16string& manufacturer);
// Bytes the runner writes after its records ("[Runner] TrailingBytes").
int TrailingBytes();
// A WSD port for the device: "WSD-<n>", its PnP-X id the device id
// followed by "/Printer".
void AddPort(const std::u16string& deviceId);
void LogCall(const std::string& line);

}  // namespace wsdtest
