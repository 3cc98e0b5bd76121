// How descriptors map onto Linux owners and mode bits (see pal/security.h).
#pragma once

#include <sys/types.h>

#include "pal/security.h"

namespace pal::security {

// The mode a descriptor given to CreateFileW asks for the new file: -1 when it
// asks nothing (no DACL present: the usual mode applies), -2 when the mode
// cannot express it (the create fails with ERROR_INVALID_SECURITY_DESCR).
constexpr int kNoDacl = -1;
constexpr int kNotExpressible = -2;
int ModeOfDescriptor(const void* descriptor);

}  // namespace pal::security
