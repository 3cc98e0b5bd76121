// The module's entry and its process-wide state (see AdcModule.h).
#include "AdcModule.h"

#include <cstring>

#include "pal/codepage.h"
#include "pal/memory.h"
#include "pal/modules.h"

namespace {

constexpr SIZE_T kInitialHeap = 64 * 1024;

}  // namespace

AdcModuleState& AdcModule() {
  static AdcModuleState state;
  return state;
}

bool AdcModuleAttach(HMODULE module) {
  AdcModuleState& s = AdcModule();
  DWORD n = GetModuleFileNameW(module, s.wide_path, 260);
  if (n == 0 || n >= 260) return false;
  int bytes = WideCharToMultiByte(CP_ACP, 0, s.wide_path, -1, s.path, sizeof s.path, nullptr, nullptr);
  if (bytes <= 0) return false;
  std::memcpy(s.folder, s.path, sizeof s.folder);
  char* last = std::strrchr(s.folder, '\\');
  if (!last) return false;
  last[1] = '\0';
  s.heap = HeapCreate(0, kInitialHeap, 0);
  if (!s.heap) return false;
  s.module = module;
  return true;
}

void AdcModuleDetach() {
  AdcModuleState& s = AdcModule();
  if (s.heap) HeapDestroy(s.heap);
  s = AdcModuleState{};
}

void* AdcAlloc(std::size_t bytes) {
  HANDLE heap = AdcModule().heap;
  return heap ? HeapAlloc(heap, 0, bytes ? bytes : 1) : nullptr;
}

void AdcFree(void* block) {
  if (block && AdcModule().heap) HeapFree(AdcModule().heap, 0, block);
}
