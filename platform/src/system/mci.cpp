// The Media Control Interface of a PC without multimedia devices.
#include "pal/mmsystem.h"

PAL_EXPORT MCIERROR mciSendCommandW(MCIDEVICEID device, UINT message, DWORD_PTR /*flags*/, DWORD_PTR parameters) {
  switch (message) {
    case MCI_OPEN: {
      if (parameters == 0) return MCIERR_NULL_PARAMETER_BLOCK;
      reinterpret_cast<MCI_OPEN_PARMSW*>(parameters)->wDeviceID = 0;
      return MCIERR_DEVICE_NOT_INSTALLED;
    }
    case MCI_CLOSE:
      (void)device;  // no device is ever open
      return MCIERR_INVALID_DEVICE_ID;
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}
