// coreui.dll: the printer-driver core's user-interface module, as a printer
// driver names it for its configuration file. Its sheets, device
// capabilities, printer events, upgrade, job attributes and document events
// run through the layer's user-interface host (pal/printuihost.h).
#include "pal/export.h"
#include "pal/printuihost.h"

PAL_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam) {
  return pal::printcore::CoreDocumentPropertySheets(info, lparam);
}

PAL_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lparam) {
  return pal::printcore::CoreDevicePropertySheets(info, lparam);
}

PAL_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, PWSTR device, WORD capability, PVOID output, PDEVMODEW devmode) {
  return pal::printcore::CoreDeviceCapabilities(printer, device, capability, output, devmode);
}

PAL_EXPORT BOOL DrvPrinterEvent(PWSTR printer, int event, DWORD flags, LPARAM lparam) {
  return pal::printcore::CorePrinterEvent(printer, event, flags, lparam);
}

PAL_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE upgrade_info) {
  return pal::printcore::CoreUpgradePrinter(level, upgrade_info);
}

PAL_EXPORT BOOL DrvQueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) {
  return pal::printcore::CoreQueryJobAttributes(printer, devmode, level, info);
}

PAL_EXPORT int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG in_size, PVOID in, ULONG out_size,
                                PVOID out) {
  return pal::printcore::CoreDocumentEvent(printer, dc, event, in_size, in, out_size, out);
}
