// A program shipped as a 32-bit one, for the bitness tests: it prints what
// IsWow64Process and GetSystemInfo answer it, then what GetNativeSystemInfo
// answers: "wow64 <0|1> arch <architecture> native <architecture>".
#include <cstdio>

#include "pal/system.h"

PAL_WOW64_MODULE();

int main() {
  BOOL wow64 = FALSE;
  if (!IsWow64Process(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)), &wow64)) return 1;
  SYSTEM_INFO info{}, native{};
  GetSystemInfo(&info);
  GetNativeSystemInfo(&native);
  std::printf("wow64 %d arch %u native %u\n", wow64, info.wProcessorArchitecture, native.wProcessorArchitecture);
  return 0;
}
