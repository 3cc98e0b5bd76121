#include "QdvGlyphMeasures.h"

#include <cmath>
#include <cstdint>

DWORD QdvIntHypot(LONG a, LONG b) {
  const uint64_t x = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
  const uint64_t y = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  if (x == 0) return static_cast<DWORD>(y);
  if (y == 0) return static_cast<DWORD>(x);
  // At most 2^63: exact in 64 bits. The floating square root lands within
  // one of the answer; the two corrections make it exact without a loop
  // over the magnitude.
  const uint64_t sum = x * x + y * y;
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(sum)));
  if (r * r < sum) ++r;
  if (r * r < sum) ++r;
  if (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  if (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  return static_cast<DWORD>(r);
}
