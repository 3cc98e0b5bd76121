// What the network stand-ins of the outside WSD component (the helper
// library and its runner programs) do for the engine's calls: the WSD
// printers of the test network as WSD records, and the installation of one
// of them, which makes its WSD port through the spooler's WSD port monitor
// (plug and play then gives the port its printer).
#pragma once

#include <string>
#include <vector>

#include "printers/WSDSupport.h"

namespace wsdnet {

// The longest the stand-ins search, whatever wait the engine passes: the
// printers of a test network answer within a fraction of it.
inline constexpr unsigned kSearchWindowMs = 1500;

// The printers that answer a search of at most `wait` milliseconds whose
// maker is `manufacturer` (any when empty; compared without case and the
// blanks around it): name, device id, address and the MAC address the
// address resolves to (twelve upper-case hex digits, as the engine's
// network search writes it).
std::vector<WsdRecord> SearchRecords(const std::u16string& manufacturer, unsigned wait);

// Finds the printer of the device id and makes its WSD port; TRUE when the
// port is there (made now or before).
BOOL InstallDevice(const std::u16string& deviceId, unsigned wait);

}  // namespace wsdnet
