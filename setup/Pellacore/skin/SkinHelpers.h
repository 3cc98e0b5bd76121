// Process-wide helpers of the skin: which Windows the installer runs on,
// and the font its controls write in.
#pragma once

#include "pal/gdi.h"
#include "pal/types.h"

// The operating-system code: 1-3 Windows 95 family, 11 NT 3.51, 12 NT 4,
// 13/14 Windows 2000, 15/16 XP (personal/other), 17 Server 2003, then per
// version a workstation and a server code: 18/19 6.0, 20/21 6.1, 22/23 6.2,
// 24/25 6.3, 26/27 10.0; 255 an unknown newer version; 0 unknown.
UINT GetWindowsVersionCode();
// TRUE for a 32-bit process on 64-bit Windows.
BOOL IsWow64();

// The user-interface language, written once by the start-up; the skin's
// font face follows it.
extern LANGID SkinUiLangId;
// The system's message font with the skin's face: "Meiryo" for Japanese
// (1041), else "Segoe UI". Fills the caller's record and answers it.
LOGFONTW* GetSkinLogFont(LOGFONTW* font);
// The description of a bottom-up 32-bit DIB of the size given (one
// plane, BI_RGB), as the skin's per-pixel drawing makes them.
BITMAPINFO Dib32Info(int width, int height);
