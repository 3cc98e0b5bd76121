// Plug and play of the machine's USB printers (the devices of the root's
// devices.ini) and of the installed WSD devices (their WSD ports): what
// Windows does when a printer's driver package reaches the store, a WSD
// device is installed or the devices are enumerated again.
#pragma once

namespace pal::spooler {

// Each present device of the USB printing service that has no printer yet,
// and whose printer id (USBPRINT\ with the manufacturer and model of its
// IEEE 1284 id, spaces as underscores) a stored package lists, gets that
// package's driver (the one of the listed drivers installed already, else
// the first listed) and a printer of the driver's name on the device's port.
// The device then remembers its printer, so that a printer deleted later is
// not made again. Each WSD port of an installed WSD device gets a printer
// the same way, by its device's hardware id.
void InstallPlugAndPlayPrinters();

// A driver package reached the store or a WSD device got its port: as on
// Windows, where plug and play installs the waiting devices a moment later
// and not within the call that stored the package or made the port, the pass runs at the first listing of the printers a
// second or more after (`RunScheduledPlugAndPlay`, called by that listing).
void SchedulePlugAndPlay();
void RunScheduledPlugAndPlay();

}  // namespace pal::spooler
