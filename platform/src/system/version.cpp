// The Windows version the layer reports (from the layer's settings, Windows 10
// by default), its comparison by VerifyVersionInfoW, and the processor.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "../modules/module_table.h"

namespace {

constexpr DWORD ERROR_BAD_ARGUMENTS_CODE = 160;  // ERROR_BAD_ARGUMENTS

// The defaults are the fallback: Current() starts from them and overwrites a group of fields only
// when its setting is present and parses, so a missing or malformed setting leaves that group as
// it is here.
struct Version {
  DWORD major = 10, minor = 0, build = 19045;
  WORD service_pack_major = 0, service_pack_minor = 0;
  WORD suite = VER_SUITE_SINGLEUSERTS;
  BYTE product_type = VER_NT_WORKSTATION;
};

// Dotted decimal numbers: "10.0.19045" gives {10, 0, 19045}.
std::optional<std::vector<DWORD>> Numbers(std::string_view text, size_t max_parts) {
  std::vector<DWORD> parts;
  size_t p = 0;
  while (p <= text.size()) {
    size_t start = p;
    // The digit loop stops once v passes 32 bits, so the 64-bit value cannot wrap however long the
    // text is.
    unsigned long long v = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && v <= 0xFFFFFFFF) v = v * 10 + (text[p++] - '0');
    // A place without a digit fails the whole text. This covers empty text and a trailing dot:
    // after the dot of "10." p equals the length, the loop runs once more and finds nothing.
    if (p == start || v > 0xFFFFFFFF) return std::nullopt;
    parts.push_back(static_cast<DWORD>(v));
    if (p == text.size()) break;
    if (text[p++] != '.' || parts.size() == max_parts) return std::nullopt;
  }
  return parts;
}

Version Current() {
  Version v;
  if (auto text = pal::Setting("windows.version")) {
    if (auto n = Numbers(*text, 3); n && n->size() >= 2) {
      v.major = (*n)[0];
      v.minor = (*n)[1];
      // Two numbers mean build 0, not the default build: "6.1" gives 6.1.0. A lone "10" never gets
      // here and changes nothing.
      v.build = n->size() > 2 ? (*n)[2] : 0;
    }
  }
  if (auto text = pal::Setting("windows.servicepack")) {
    if (auto n = Numbers(*text, 2); n && (*n)[0] <= 0xFFFF && (n->size() < 2 || (*n)[1] <= 0xFFFF)) {
      v.service_pack_major = static_cast<WORD>((*n)[0]);
      v.service_pack_minor = n->size() > 1 ? static_cast<WORD>((*n)[1]) : 0;
    }
  }
  if (auto text = pal::Setting("windows.producttype")) {
    if (*text == "server") v.product_type = VER_NT_SERVER;
    if (*text == "domaincontroller") v.product_type = VER_NT_DOMAIN_CONTROLLER;
  }
  if (auto text = pal::Setting("windows.suitemask")) {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "0x100" and "256" are the
    // same. Text left after the number, or a value above 16 bits, keeps the default suite.
    unsigned long mask = std::strtoul(text->c_str(), &end, 0);
    if (end && *end == 0 && mask <= 0xFFFF) v.suite = static_cast<WORD>(mask);
  }
  return v;
}

std::string ServicePackText(const Version& v) {
  return v.service_pack_major ? "Service Pack " + std::to_string(v.service_pack_major) : std::string();
}

// Fills either width of the version record.
template <class Info, class Ex, class Char>
BOOL FillVersion(Info* info, Char (&csd)[128], const std::basic_string<Char>& text) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller's size field tells which record was passed. The short one has no room for the
  // extended fields, so they are written further down only when the size equals sizeof(Ex).
  if (info->dwOSVersionInfoSize != sizeof(Info) && info->dwOSVersionInfoSize != sizeof(Ex)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Version v = Current();
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::fill(std::begin(csd), std::end(csd), Char{});
  std::copy_n(text.begin(), std::min<size_t>(text.size(), 127), csd);
  if (info->dwOSVersionInfoSize == sizeof(Ex)) {
    auto* ex = reinterpret_cast<Ex*>(info);
    ex->wServicePackMajor = v.service_pack_major;
    ex->wServicePackMinor = v.service_pack_minor;
    ex->wSuiteMask = v.suite;
    ex->wProductType = v.product_type;
    ex->wReserved = 0;
  }
  return TRUE;
}

// Each type bit owns three bits of the mask, at three times its bit number: VER_BUILDNUMBER is 4,
// bit 2, so its condition lies in bits 6 to 8. The type must be a single bit; __builtin_ctz is
// undefined for 0.
BYTE ConditionOf(DWORDLONG mask, DWORD type) {
  int index = __builtin_ctz(type);
  return static_cast<BYTE>((mask >> (index * 3)) & 7);
}

bool Compare(ULONGLONG have, ULONGLONG want, BYTE condition) {
  switch (condition) {
    case VER_EQUAL:
      return have == want;
    case VER_GREATER:
      return have > want;
    case VER_GREATER_EQUAL:
      return have >= want;
    case VER_LESS:
      return have < want;
    case VER_LESS_EQUAL:
      return have <= want;
    // Condition 0, where none was set for the type, ends here, so a type requested without a
    // condition fails the check.
    default:
      return false;
  }
}

// A 32-bit program on a 64-bit machine: the setting when it is set, else the
// mark of the program or of a library loaded for its code.
bool RunsUnderWow64() {
  if (const auto setting = pal::Setting("windows.wow64")) return *setting == "on";
#if defined(__x86_64__) || defined(__aarch64__)
  return pal::modules::AnyModuleDefines("PalWow64Module");
#else
  return false;
#endif
}

}  // namespace

PAL_EXPORT BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  try {
    // Tested before the call because binding info->szCSDVersion below already needs a real record.
    if (!info) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return FillVersion<OSVERSIONINFOW, OSVERSIONINFOEXW>(info, info->szCSDVersion,
                                                         pal::ToUtf16(ServicePackText(Current())));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  try {
    if (!info) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return FillVersion<OSVERSIONINFOA, OSVERSIONINFOEXA>(info, info->szCSDVersion, ServicePackText(Current()));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT ULONGLONG VerSetConditionMask(ULONGLONG condition_mask, DWORD type_mask, BYTE condition) {
  if (type_mask == 0 || condition == 0) return condition_mask;
  condition &= 7;
  for (DWORD bit = VER_MINORVERSION; bit <= VER_PRODUCT_TYPE; bit <<= 1) {
    // Conditions are ORed in, so a mask can be built over several calls. A second call for the
    // same type merges with the first: VER_EQUAL (1), then VER_GREATER (2), reads back as 3,
    // VER_GREATER_EQUAL.
    if (type_mask & bit) condition_mask |= static_cast<ULONGLONG>(condition) << (__builtin_ctz(bit) * 3);
  }
  return condition_mask;
}

PAL_EXPORT BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD type_mask, DWORDLONG condition_mask) {
  try {
    constexpr DWORD kKnown = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID |
                             VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR | VER_SUITENAME | VER_PRODUCT_TYPE;
    if (!info || type_mask == 0 || (type_mask & ~kKnown) || condition_mask == 0) {
      SetLastError(info ? ERROR_BAD_ARGUMENTS_CODE : ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const Version v = Current();
    bool ok = true;

    // Major, minor and service pack form one version, most significant first.
    struct Part {
      DWORD type;
      ULONGLONG have, want;
    };
    const Part parts[] = {
        {VER_MAJORVERSION, v.major, info->dwMajorVersion},
        {VER_MINORVERSION, v.minor, info->dwMinorVersion},
        {VER_SERVICEPACKMAJOR, v.service_pack_major, info->wServicePackMajor},
        {VER_SERVICEPACKMINOR, v.service_pack_minor, info->wServicePackMinor},
    };
    std::optional<BYTE> condition;
    int decided = 0;  // -1 below, 1 above, 0 equal so far
    for (const Part& part : parts) {
      if (!(type_mask & part.type)) continue;
      // The first requested part supplies the condition for the whole version; those set for the
      // later parts are not read.
      if (!condition) condition = ConditionOf(condition_mask, part.type);
      // The first difference settles the order: reported 10.0 against wanted 6.1 gives 1 at the
      // major number, so the smaller minor cannot turn it back and VER_GREATER_EQUAL passes.
      if (decided == 0 && part.have != part.want) decided = part.have < part.want ? -1 : 1;
    }
    // Empty when none of the four parts was requested; ok then stays true for the separate checks
    // below.
    if (condition) {
      switch (*condition) {
        case VER_EQUAL:
          ok = decided == 0;
          break;
        case VER_GREATER:
          ok = decided > 0;
          break;
        case VER_GREATER_EQUAL:
          ok = decided >= 0;
          break;
        case VER_LESS:
          ok = decided < 0;
          break;
        case VER_LESS_EQUAL:
          ok = decided <= 0;
          break;
        default:
          ok = false;
          break;
      }
    }
    if (type_mask & VER_BUILDNUMBER)
      ok = ok && Compare(v.build, info->dwBuildNumber, ConditionOf(condition_mask, VER_BUILDNUMBER));
    if (type_mask & VER_PLATFORMID)
      ok = ok && Compare(VER_PLATFORM_WIN32_NT, info->dwPlatformId, ConditionOf(condition_mask, VER_PLATFORMID));
    if (type_mask & VER_PRODUCT_TYPE)
      ok = ok && Compare(v.product_type, info->wProductType, ConditionOf(condition_mask, VER_PRODUCT_TYPE));
    if (type_mask & VER_SUITENAME) {
      BYTE c = ConditionOf(condition_mask, VER_SUITENAME);
      WORD wanted = info->wSuiteMask;
      // With VER_OR one shared suite bit is enough, or no wanted bit at all; otherwise every
      // wanted bit must be present. Reported 0x100 against wanted 0x110 passes the first and fails
      // the second.
      ok = ok && (c == VER_OR ? (v.suite & wanted) != 0 || wanted == 0 : (v.suite & wanted) == wanted);
    }
    if (!ok) {
      SetLastError(ERROR_OLD_WIN_VERSION);
      return FALSE;
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT void GetNativeSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
#if defined(__x86_64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwProcessorType = 8664;  // PROCESSOR_AMD_X8664
  info->wProcessorLevel = 6;
#elif defined(__aarch64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
  long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFF);
  // sysconf gives -1 on failure, which becomes one processor. The upper bound is 64 because the
  // mask below has one bit for each processor.
  long cpus = std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, 64L);
  info->dwNumberOfProcessors = static_cast<DWORD>(cpus);
  // Four processors give (1 << 4) - 1 = 15. At 64 the shift would be as wide as the type, which is
  // undefined, so the full mask is written directly.
  info->dwActiveProcessorMask = cpus == 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << cpus) - 1;
  info->dwAllocationGranularity = 0x10000;
}

PAL_EXPORT void GetSystemInfo(LPSYSTEM_INFO info) {
  // Has to come first, as it clears the whole record. The lines below then replace three fields;
  // page size, processor count and mask stay native.
  GetNativeSystemInfo(info);
  if (!info || !RunsUnderWow64()) return;
  // What a 32-bit program sees: an x86 processor and a 32-bit address space.
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  info->dwProcessorType = 586;  // PROCESSOR_INTEL_PENTIUM
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFEFFFF);
}

PAL_EXPORT BOOL IsWow64Process(HANDLE process, BOOL* wow64) {
  if (!process || !wow64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wow64 = RunsUnderWow64() ? TRUE : FALSE;
  return TRUE;
}
