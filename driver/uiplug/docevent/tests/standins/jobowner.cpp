// A job-owner module for the tests: answers the job-owner and host-address
// texts from what it was given, and records its calls.
#include <cstdio>
#include <cstring>
#include <string>

#include "pal/types.h"

namespace {
std::string g_calls;

// On entry the size is the buffer's capacity, on success the text's length without its zero.
// "OWNER-FROM-LOGIN" has 16 characters, so a capacity of 17 succeeds and returns size 16, while 16
// fails with 0 and leaves buffer and size untouched.
DWORD Put(const std::string& text, char* output, WORD* size) {
  if (!output || !size || text.size() + 1 > *size) return 0;
  std::memcpy(output, text.c_str(), text.size() + 1);
  *size = static_cast<WORD>(text.size());
  return 1;
}
}  // namespace

PAL_EXPORT DWORD DHGetXJCLStringOfJobOwnerStringFromUserHostName(DWORD a, DWORD b, void*, char* output, WORD* size,
                                                                 WORD* status) {
  g_calls += "UserHost(" + std::to_string(a) + "," + std::to_string(b) + ") ";
  if (status) *status = 0;
  return Put("OWNER-FROM-LOGIN", output, size);
}

PAL_EXPORT DWORD DHGetXJCLStringOfJobOwnerFromInputW(DWORD a, const WCHAR* name, DWORD b, void*, char* output,
                                                     WORD* size, WORD* status) {
  std::string narrow;
  // Keeps the low byte of each character, which is exact for ASCII names. A null name gives an
  // empty one, so the answer is then "OWNER:".
  for (; name && *name; ++name) narrow.push_back(static_cast<char>(*name));
  g_calls += "Input(" + std::to_string(a) + "," + narrow + "," + std::to_string(b) + ") ";
  if (status) *status = 0;
  return Put("OWNER:" + narrow, output, size);
}

PAL_EXPORT DWORD DHGetXJCLStringOfHostAddress(char* output, WORD* size, WORD* status) {
  // The status is read here, not set: the log shows the value the caller passed in, or 99 for a
  // null pointer.
  g_calls += "HostAddress(" + std::to_string(status ? *status : 99) + ") ";
  return Put("HOST-192.0.2.7", output, size);
}

PAL_EXPORT DWORD DHIsValidJobOwnerStringCodeAndLengthW() { return 1; }
PAL_EXPORT DWORD DHGetXJCLStringOfNup() { return 1; }

PAL_EXPORT const char* JobOwnerCalls() { return g_calls.c_str(); }
PAL_EXPORT void JobOwnerReset() { g_calls.clear(); }
