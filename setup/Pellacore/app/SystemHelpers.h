// The small system pieces the pages use: whether the .NET Framework the
// integrated utility needs is installed, the Windows Connect Now service's
// UPnP switched off around a printer search and put back afterwards, a
// registry reader and the application's bitmap cache.
#pragma once

#include <string>

#include "pal/types.h"

class CPellacoreApp;

// The requirement of the integrated utility's INI (the folder of the user's
// language, else the first): the version text and the release number; both
// keep their values when the file is missing.
void ReadNetFrameworkRequirement(std::u16string& version, DWORD& release);
// TRUE when no check is needed (no model, or the first model asks for
// none) or the Client or Full key of .NET 4 has Install 1 and a release at
// least the required one. Sets m_strNetFrameworkVersion.
BOOL IsNetFramework4Installed(CPellacoreApp& app);

// The DisableUPnP value of the Windows Connect Now service: set to 1, and
// put back as it was before (written again, or deleted when there was
// none). FALSE when the service's key cannot be opened.
BOOL SetWcnDisableUPnP();
BOOL RestoreWcnDisableUPnP();

// HKEY_LOCAL_MACHINE's value in the 32-bit view into the caller's buffer.
BOOL QueryHklmValue(const std::u16string& subkey, const std::u16string& name, DWORD* type, void* data, DWORD* size);

// The bitmap resource, loaded once per id (the size is not part of the
// key); null when it cannot be loaded or the 100 slots are taken.
HBITMAP LoadCachedBitmap(UINT id, int width, int height);
