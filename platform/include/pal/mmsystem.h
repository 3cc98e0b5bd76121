// Media Control Interface (winmm.dll): the command messages the package sends
// to open and close a device by its type. The layer stands for a PC without
// multimedia devices: no CD audio or other device can be opened.
#pragma once

#include "pal/types.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;

constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_OPEN_TYPE_ID = 0x00001000;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;

constexpr UINT MCI_DEVTYPE_CD_AUDIO = 516;

constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;
constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;

struct MCI_OPEN_PARMSW {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCWSTR lpstrDeviceType;  // with MCI_OPEN_TYPE_ID: the type id in its low word
  LPCWSTR lpstrElementName;
  LPCWSTR lpstrAlias;
};
static_assert(sizeof(MCI_OPEN_PARMSW) == 40);

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};

// MCI_OPEN of any device answers MCIERR_DEVICE_NOT_INSTALLED (the device id
// stays 0); MCI_CLOSE of a device that is not open MCIERR_INVALID_DEVICE_ID;
// other commands MCIERR_UNRECOGNIZED_COMMAND.
PAL_EXPORT MCIERROR mciSendCommandW(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
