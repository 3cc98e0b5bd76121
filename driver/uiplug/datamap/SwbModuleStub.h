// The run-time binding to the document-security stamping tool's module:
// whether the tool is installed, whether a printer is one of its printers,
// and its KVSWB_ entry points. One module is loaded at a time per process;
// creating a handle loads it and releasing the handle unloads it.
#pragma once

#include <string>

#include "pal/types.h"

// HKEY_LOCAL_MACHINE key of the tool and the value naming its module.
inline constexpr char16_t kSwbToolKey[] = u"SOFTWARE\\Kestrin Valmor\\Sealwise Basic";
inline constexpr char16_t kSwbModuleValue[] = u"DRVIFInstallPath";

// One driver-settings entry exchanged with the tool (12 bytes).
struct SwbIdEntry {
  DWORD size;  // always 12
  LONG value;
  WORD id;
  WORD reserved;
};
static_assert(sizeof(SwbIdEntry) == 12);

// The tool's module as registered, when it may be loaded: a full local path
// without "." or ".." parts that lies inside one of the system's program
// folders (where the tool installs itself and only administrators write).
// Empty when the value is missing or names any other place.
std::u16string SwbModuleStub_ModulePath();

bool SwbModuleStub_IsInstalled();
// Whether a value of the tool's "PRINTERS" key whose name holds "TYPE_" and
// has a digit as its sixth character lists the name in double quotes.
bool SwbModuleStub_IsPrinterRegistered(const char* driver_name);
void* SwbModuleStub_CreateHandle(const char* printer_name, const char* second_name, const char* pdl_name,
                                 int number);
int SwbModuleStub_GetNumOfIDs(void* handle);
int SwbModuleStub_GetIDList(void* handle, SwbIdEntry* list);
int SwbModuleStub_SetJobInfo(void* handle, const void* record);
int SwbModuleStub_SetSWBSettings(void* handle, const void* tool_settings, DWORD tool_size, const void* driver_settings,
                                 DWORD driver_size);
int SwbModuleStub_GetNumOfOutputs(void* handle);
int SwbModuleStub_CheckConflict(void* handle, SwbIdEntry* list, const void* tool_settings, DWORD tool_size,
                                HWND window);
int SwbModuleStub_SetDriverSettings(void* handle, SwbIdEntry* list);
int SwbModuleStub_GetSizeOfSettings(void* handle);
// The tool's settings dialog: 1 when `settings` holds the new blob and
// `hidden_printing` says whether the stamp is on; -1 on failure (with the
// warning box on `window`).
int SwbModuleStub_DisplayUI(void* handle, HWND window, void* settings, DWORD size, int* hidden_printing);
int SwbModuleStub_AddSW(void* handle, const char* source, const char* destination, const char* job_client_id,
                        int output);
int SwbModuleStub_ReleaseHandle(void* handle);
