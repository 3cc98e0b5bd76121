// Two small bindings of the engine to the system: the outside address
// information library in ComDLL\SubDLL, and the user's country.
#pragma once

#include "pal/modules.h"

// Loads "<program folder>ComDLL\SubDLL\ipquery.dll" into `handle` (none when
// it cannot be loaded).
void LoadIpQueryLibrary(HMODULE& handle);
// Frees the library when loaded and clears the handle: the FreeLibrary
// result, 0 when nothing was loaded.
BOOL FreeIpQueryLibrary(HMODULE& handle);

// 1 with the user's nation (GetUserGeoID of kernel32, looked up by name) when
// the system gives one; 0 with -1 otherwise.
INT GetUserCountryId(INT& country);
