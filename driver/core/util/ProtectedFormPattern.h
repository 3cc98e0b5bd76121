// The scramble pattern of the protected form (stored passwords and values of
// features marked "*Security:" "Encrypt"). One pattern serves every
// deliverable that writes or reads the protected form, so values stored by the
// user-interface plug-in are readable by the renderer and the installer. It
// is read from one machine setting and falls back to the package's default;
// the setting exists so that the pattern is not a constant buried in code, it
// does not make the protected form a secret.
#pragma once

#include <array>

#include "pal/types.h"

namespace Kvpf {

using ScramblePattern = std::array<BYTE, 4>;

// HKEY_LOCAL_MACHINE key and REG_BINARY value (exactly four bytes) of the
// setting.
inline constexpr const WCHAR* kProtectedFormKey = u"SOFTWARE\\Orbel\\Printing";
inline constexpr const WCHAR* kProtectedFormValue = u"ProtectedFormPattern";
inline constexpr ScramblePattern kDefaultScramblePattern = {0x4B, 0x76, 0x50, 0x66};

// The pattern in force: the setting when it holds exactly four bytes, else the
// default.
ScramblePattern GetScramblePattern();

}  // namespace Kvpf
