// The exported auto-configuration interface and the module's entry.
//
// The caller loads the module before and frees it after every single call;
// a device object keeps the module loaded by a reference of its own, taken
// when it is opened and dropped by the close thread as that thread ends, so
// that no code of the module runs after the last reference is gone.
#include "AdcDevice.h"
#include "AdcModule.h"
#include "autoconf/KVZADC.h"
#include "pal/handles.h"
#include "pal/modules.h"
#include "pal/sync.h"

PAL_DECLARE_ORDINALS({1, "KVZADC_OpenDevice"}, {2, "KVZADC_CloseDevice"}, {3, "KVZADC_SelectDevice"},
                     {4, "KVZADC_SetAttribute"}, {5, "KVZADC_GetValueBoolean"}, {6, "KVZADC_GetValueInteger"},
                     {7, "KVZADC_GetValueUInteger"}, {8, "KVZADC_GetValueString"},
                     {9, "KVZADC_GetNumberOfInputTrayInfo"}, {10, "KVZADC_GetInputTrayInfo"},
                     {11, "KVZADC_GetNumberOfInputTrayInfoEx"}, {12, "KVZADC_GetInputTrayInfoEx"},
                     {13, "KVZADC_GetCharSet"});

namespace {

// Runs an export's body on a live device; a null or unknown handle gives 2,
// and nothing thrown inside leaves the export (it reads as a general failure).
template <class Body>
std::int32_t OnDevice(void* handle, Body body) {
  try {
    CAdcDevice* device = CAdcDevice::FromHandle(handle);
    return device ? body(*device) : KVZADC_BAD_ARGUMENT;
  } catch (...) {
    return KVZADC_FAILED;
  }
}

DWORD CloseDeviceThreadProc(LPVOID parameter) {
  AdcDelete(static_cast<CAdcDevice*>(parameter));
  FreeLibraryAndExitThread(AdcModule().module, 0);
}

// A devquery result of a pass-through call.
std::int32_t Passed(CAdcDevice& device, std::int32_t status) { return status == 0 ? 0 : device.MapStatus(status); }

}  // namespace

PAL_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(reinterpret_cast<HMODULE>(module));
    return AdcModuleAttach(reinterpret_cast<HMODULE>(module)) ? TRUE : FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) AdcModuleDetach();
  return TRUE;
}

PAL_EXPORT void* KVZADC_OpenDevice(const char* addressLibrary, const char* deviceLibrary) {
  if (!addressLibrary || !deviceLibrary) return nullptr;
  CAdcDevice* device = AdcNew<CAdcDevice>(addressLibrary, deviceLibrary);
  if (!device) return nullptr;
  if (!LoadLibraryW(AdcModule().wide_path)) {
    AdcDelete(device);
    return nullptr;
  }
  return device;
}

PAL_EXPORT std::int32_t KVZADC_CloseDevice(void* handle) {
  CAdcDevice* device = CAdcDevice::FromHandle(handle);
  if (!device) return KVZADC_BAD_ARGUMENT;
  HANDLE thread = CreateThread(nullptr, 0, CloseDeviceThreadProc, device, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
    return KVZADC_OK;
  }
  AdcDelete(device);
  FreeLibrary(AdcModule().module);
  return KVZADC_OK;
}

PAL_EXPORT std::int32_t KVZADC_SelectDevice(void* handle, HWND parent, const char* portName, const char* driverName,
                                            const char* modelPrefix) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    if (!driverName || !modelPrefix) return KVZADC_BAD_ARGUMENT;
    return d.SelectDevice(parent, portName, driverName, modelPrefix);
  });
}

PAL_EXPORT std::int32_t KVZADC_SetAttribute(void* handle, const char* name, const void* value) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    if (!name || !value) return KVZADC_BAD_ARGUMENT;
    return d.SetAttribute(name, value);
  });
}

PAL_EXPORT std::int32_t KVZADC_GetValueBoolean(void* handle, const char* name, std::uint16_t index,
                                               std::int16_t* value) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return name && value ? d.GetValueBoolean(name, index, value) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetValueInteger(void* handle, const char* name, std::uint16_t index,
                                               std::int32_t* value) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return name && value ? d.GetValueInteger(name, index, value) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetValueUInteger(void* handle, const char* name, std::uint16_t index,
                                                std::uint32_t* value) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return name && value ? d.GetValueUInteger(name, index, value) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetValueString(void* handle, const char* name, std::uint16_t index, char* buffer) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return name && buffer ? d.GetValueString(name, index, buffer) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetNumberOfInputTrayInfo(void* handle, std::int32_t* count) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return count ? Passed(d, d.Tamsin().ZPHGetNumberOfInputTrayInfo(d.Context(), count)) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetInputTrayInfo(void* handle, std::uint16_t index, ZPHInputTrayInfo* row) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return row ? Passed(d, d.Tamsin().ZPHGetInputTrayInfo(d.Context(), index, row)) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetNumberOfInputTrayInfoEx(void* handle, std::int32_t* count) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return count ? Passed(d, d.Tamsin().ZPHGetNumberOfInputTrayInfoEx(d.Context(), count)) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetInputTrayInfoEx(void* handle, std::uint16_t index, ZPHInputTrayInfoEx* row) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return row ? Passed(d, d.Tamsin().ZPHGetInputTrayInfoEx(d.Context(), index, row)) : KVZADC_BAD_ARGUMENT;
  });
}

PAL_EXPORT std::int32_t KVZADC_GetCharSet(void* handle, std::uint32_t kind, std::int32_t* charSet) {
  return OnDevice(handle, [&](CAdcDevice& d) {
    return charSet ? Passed(d, d.Tamsin().ZPHGetCharSet(d.Context(), kind, charSet)) : KVZADC_BAD_ARGUMENT;
  });
}
