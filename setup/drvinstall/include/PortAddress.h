// The address of a printer port as its port monitor reports it.
#pragma once

#include <string>

#include "pal/types.h"

// The port's "IPAddress" through the spooler's monitor interface (OpenPrinter
// on ",XcvPort <port>", the size asked first and answered with
// ERROR_INSUFFICIENT_BUFFER, then the text); empty when the port has no
// name, the monitor refuses or any step fails.
std::u16string GetPortIpAddress(LPCWSTR port);
