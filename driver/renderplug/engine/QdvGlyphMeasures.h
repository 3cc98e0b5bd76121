// Measures the text and image steps take of transformed vectors.
#pragma once

#include "pal/types.h"

// The integer length of (a, b): the smallest r with r * r >= a * a + b * b.
DWORD QdvIntHypot(LONG a, LONG b);
