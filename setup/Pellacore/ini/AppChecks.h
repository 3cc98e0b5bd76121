// Checks of the running system that the start-up and the set-up data share.
#pragma once

#include "pal/types.h"

// Windows 8 (6.2) or later.
BOOL IsWindows8OrLater();
