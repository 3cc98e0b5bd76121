// Activation contexts: the side-by-side assemblies a module's manifest asks
// for, made active around the calls that must see them.
//
// CreateActCtxW reads the manifest of a module (an RT_MANIFEST resource, id 1
// unless a resource name is given) or of a manifest file, checks that it is
// a well-formed assembly manifest with an identity, and keeps the assemblies
// it depends on. A thread's active contexts form a stack
// (ActivateActCtx/DeactivateActCtx with cookies). What the layer does with
// the active context: windows of the common controls created while a context
// that depends on "Microsoft.Windows.Common-Controls" 6.x is active are
// version-6 windows (pal::ui::CommonControlsVersion tells which a window is).
#pragma once

#include "pal/types.h"

struct ACTCTXW {
  ULONG cbSize;
  DWORD dwFlags;
  LPCWSTR lpSource;
  USHORT wProcessorArchitecture;
  LANGID wLangId;
  LPCWSTR lpAssemblyDirectory;
  LPCWSTR lpResourceName;
  LPCWSTR lpApplicationName;
  HMODULE hModule;
};
static_assert(sizeof(ACTCTXW) == 56 && offsetof(ACTCTXW, lpResourceName) == 32 && offsetof(ACTCTXW, hModule) == 48);

constexpr DWORD ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID = 0x001;
constexpr DWORD ACTCTX_FLAG_LANGID_VALID = 0x002;
constexpr DWORD ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID = 0x004;
constexpr DWORD ACTCTX_FLAG_RESOURCE_NAME_VALID = 0x008;
constexpr DWORD ACTCTX_FLAG_SET_PROCESS_DEFAULT = 0x010;
constexpr DWORD ACTCTX_FLAG_APPLICATION_NAME_VALID = 0x020;
constexpr DWORD ACTCTX_FLAG_HMODULE_VALID = 0x080;
constexpr DWORD DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION = 0x1;

constexpr DWORD ERROR_SXS_CANT_GEN_ACTCTX = 14001;
constexpr DWORD ERROR_SXS_MANIFEST_PARSE_ERROR = 14005;
constexpr DWORD ERROR_SXS_EARLY_DEACTIVATION = 14084;
constexpr DWORD ERROR_SXS_INVALID_DEACTIVATION = 14085;

// INVALID_HANDLE_VALUE and the error on failure: ERROR_INVALID_PARAMETER for
// a bad record, the file system's error for a missing source, the resource
// errors for a module without the manifest, ERROR_SXS_MANIFEST_PARSE_ERROR for
// a manifest that is no assembly manifest.
PAL_EXPORT HANDLE CreateActCtxW(const ACTCTXW* context);
PAL_EXPORT void AddRefActCtx(HANDLE context);
PAL_EXPORT void ReleaseActCtx(HANDLE context);
// A null context activates the process default (no manifest).
PAL_EXPORT BOOL ActivateActCtx(HANDLE context, ULONG_PTR* cookie);
// Only the innermost activation may end, unless forced (which also ends the
// ones inside it): ERROR_SXS_EARLY_DEACTIVATION otherwise, and
// ERROR_SXS_INVALID_DEACTIVATION for a cookie the thread does not hold.
PAL_EXPORT BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie);
// The innermost active context with a reference for the caller, or null.
PAL_EXPORT BOOL GetCurrentActCtx(HANDLE* context);

namespace pal {
// 6 when the calling thread's active context depends on the common controls
// 6.x, else 5.
PAL_API int ActiveCommonControlsVersion();
}  // namespace pal

namespace pal::ui {
// The common-controls version a window was made with (5 or 6); 0 for a
// handle that is no window.
PAL_API int CommonControlsVersion(HWND window);
}  // namespace pal::ui
