// Global, local and heap memory.
//
// Fixed global memory is addressed by the handle itself; moveable memory is
// reached through GlobalLock. Blocks remember their size and flags, so
// GlobalSize and GlobalReAlloc behave as on Windows.
#pragma once

#include "pal/types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;

PAL_EXPORT HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
PAL_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
PAL_EXPORT HGLOBAL GlobalFree(HGLOBAL mem);
PAL_EXPORT LPVOID GlobalLock(HGLOBAL mem);
PAL_EXPORT BOOL GlobalUnlock(HGLOBAL mem);
PAL_EXPORT SIZE_T GlobalSize(HGLOBAL mem);
PAL_EXPORT HGLOBAL GlobalHandle(LPCVOID mem);

PAL_EXPORT HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
PAL_EXPORT HLOCAL LocalFree(HLOCAL mem);

PAL_EXPORT HANDLE GetProcessHeap();
PAL_EXPORT HANDLE HeapCreate(DWORD options, SIZE_T initial, SIZE_T maximum);
PAL_EXPORT BOOL HeapDestroy(HANDLE heap);
PAL_EXPORT LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
PAL_EXPORT LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes);
PAL_EXPORT BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
PAL_EXPORT SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);

namespace pal::testing {
// Makes the allocation after the next `count` ones fail (global, local and heap
// memory alike), once; -1 turns the injection off. Lets tests reach the
// out-of-memory paths of the package.
PAL_API void FailAllocationAfter(long count);
}  // namespace pal::testing
