// Devmode emulation: the section "DME,1" of the driver's configuration file
// (".cfg") tells how bin, media and collate numbers that applications took
// from another driver map onto this driver's numbers, and which dmFields
// flags are forced on or off. The devmode handler applies it on merge, the
// device model manager asks it for the form-database mode, the input-bin
// list adds its bin map. A handle is read once and never changes.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "pal/devmode.h"
#include "pal/memory.h"
#include "pal/types.h"

namespace Kvpf {

struct DevmodeEmulationItem {
  DWORD driver_value = 0;
  DWORD windows_value = 0;
  BYTE changed = 0;  // 1 when the two values differ
};

// The item lists live on the process heap, as the handle does, so that a
// handle's memory is all its own and an exhausted heap is seen where the
// list grows.
template <typename T>
struct DmeHeapAllocator {
  using value_type = T;
  DmeHeapAllocator() = default;
  template <typename U>
  DmeHeapAllocator(const DmeHeapAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = HeapAlloc(GetProcessHeap(), 0, n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { HeapFree(GetProcessHeap(), 0, p); }
  template <typename U>
  bool operator==(const DmeHeapAllocator<U>&) const { return true; }
};

using DevmodeEmulationItems = std::vector<DevmodeEmulationItem, DmeHeapAllocator<DevmodeEmulationItem>>;

struct DevmodeEmulationGroup {
  WORD id = 0;
  WORD changed = 0;  // 1 when any line of the section was used for the group
  SHORT merge = -1;
  SHORT default_value = -1;
  SHORT mode = -1;
  SHORT windows_value = -1;
  DevmodeEmulationItems items;
};

// Indexes of the groups in a handle.
enum DmeGroupIndex : WORD {
  kDmeFields = 0,
  kDmeCollate = 1,
  kDmeResolution = 2,
  kDmeBin = 3,
  kDmeMedia = 4,
  kDmeColor = 5,
  kDmeGroupCount = 6,
};

struct DmeSettings {
  DWORD has_section = 0;
  BYTE formdb_mode = 0;
  WORD group_count = kDmeGroupCount;
  DevmodeEmulationGroup groups[kDmeGroupCount];
};

// Null when the path is missing, the file does not exist or the handle
// cannot be made; a file without the section gives a handle whose
// has_section is 0. Memory that runs out while the section is read leaves
// the values read so far, and an item list that cannot be replaced or grown
// keeps its previous items.
DmeSettings* DmeOpen(const WCHAR* cfg_path);
void DmeClose(DmeSettings* handle);

// 1 with the merge value of group 1 to 4; -2 for another index; -1 without
// a handle or output.
INT DmeGetGroupMerge(const DmeSettings* handle, WORD index, SHORT* merge);
// The driver value an application's number stands for; 1, or -1 when the
// group has no items or there is no output.
INT DmeMapValue(const DevmodeEmulationGroup* group, DWORD windows_value, DWORD* driver_value);
// The dmFields an application's DEVMODE keeps after the forced flags and the
// merge rules of collate, resolution, bin and media.
INT DmeApplyFields(const DmeSettings* handle, DWORD fields, SHORT collate, DWORD* out_fields);
// dmCollate, dmDefaultSource and dmMediaType replaced by their driver values.
INT DmeMapDevmodeValues(const DmeSettings* handle, DEVMODEW* devmode);
// The changed bin items as (driver, Windows) pairs in a block from
// GlobalAlloc that the caller frees with GlobalFree; count 0 and no block
// when none changed; -3 when the block cannot be had; -1 for a null argument.
INT DmeGetBinMap(const DmeSettings* handle, DWORD* count, DWORD** pairs);

// The strict number of a line: "0x" with hexadecimal digits or decimal
// digits only, taken modulo 2^32.
bool DmeParseNumber(const WCHAR* text, DWORD* out);

}  // namespace Kvpf
