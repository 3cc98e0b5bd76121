// BSTR: a 32-bit byte count, the text, and a terminating zero, addressed by
// the text. Components that receive a BSTR may read the count in front of it.
#include <cstdlib>
#include <cstring>

#include "pal/com.h"
#include "pal/strings.h"

namespace {

// Lays out count, text and terminator in one block and returns the address of the text. Three
// characters give a count of 6 in a block of 4 + 6 + 2 bytes. With null text the characters are
// zeroed.
BSTR Allocate(const OLECHAR* text, UINT length) {
  // Keeps the whole block within 0x7FFFFFFF bytes, so neither the size nor the stored count can
  // wrap.
  if (length > (0x7FFFFFFFu - sizeof(DWORD) - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
  size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(DWORD) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  DWORD count = static_cast<DWORD>(bytes);
  std::memcpy(block, &count, sizeof count);
  auto* out = reinterpret_cast<BSTR>(block + sizeof(DWORD));
  if (text)
    std::memcpy(out, text, bytes);
  else
    std::memset(out, 0, bytes);
  out[length] = 0;
  return out;
}

// Valid only for a non-null pointer that Allocate returned; callers test for null first.
unsigned char* BlockOf(BSTR s) { return reinterpret_cast<unsigned char*>(s) - sizeof(DWORD); }

}  // namespace

PAL_EXPORT BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return Allocate(text, static_cast<UINT>(pal::WideLength(text)));
}

PAL_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length) { return Allocate(text, length); }

PAL_EXPORT INT SysReAllocString(BSTR* bstr, const OLECHAR* text) {
  if (!bstr) return FALSE;
  // The copy is made before the old string is freed, so text may point into *bstr, and a failed
  // allocation leaves *bstr as it was. Null text succeeds and sets *bstr to null.
  BSTR fresh = SysAllocString(text);
  if (text && !fresh) return FALSE;
  SysFreeString(*bstr);
  *bstr = fresh;
  return TRUE;
}

PAL_EXPORT void SysFreeString(BSTR bstr) {
  if (bstr) std::free(BlockOf(bstr));
}

PAL_EXPORT UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  DWORD count;
  std::memcpy(&count, BlockOf(bstr), sizeof count);
  return count;
}

// Taken from the stored count, not by scanning, so zeros inside the text are counted.
PAL_EXPORT UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }
