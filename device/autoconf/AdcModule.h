// What autoconf keeps once per process: its own module handle, file path and
// folder (the libraries it loads by plain name sit beside it), and the
// private heap every object of the module comes from. The heap lives from
// load to unload, so a device object survives the caller's free-and-reload
// of the module between calls as long as the device's own reference keeps
// the module loaded.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "pal/types.h"

struct AdcModuleState {
  HMODULE module = nullptr;
  char path[260] = {};    // the module file, ANSI
  char folder[260] = {};  // the same up to and with its last backslash
  WCHAR wide_path[260] = {};
  HANDLE heap = nullptr;
};

AdcModuleState& AdcModule();

// Process attach and detach of the module; a build that links the module's
// code into another program (its tests) calls them itself.
bool AdcModuleAttach(HMODULE module);
void AdcModuleDetach();

// The private heap. An allocation of 0 bytes takes 1; freeing null does nothing.
void* AdcAlloc(std::size_t bytes);
void AdcFree(void* block);

// Objects of the module: constructed in the private heap, destroyed back
// into it. Null when the heap is out of room or the constructor throws.
template <class T, class... Args>
T* AdcNew(Args&&... args) noexcept {
  void* block = AdcAlloc(sizeof(T));
  if (!block) return nullptr;
  try {
    return new (block) T(std::forward<Args>(args)...);
  } catch (...) {
    AdcFree(block);
    return nullptr;
  }
}

template <class T>
void AdcDelete(T* object) noexcept {
  if (!object) return;
  object->~T();
  AdcFree(object);
}

// Copies `text` (null counts as empty) into a field of N bytes, cut to
// N - 1 bytes and always terminated.
template <std::size_t N>
void AdcCopyText(char (&field)[N], const char* text) {
  std::size_t n = 0;
  if (text)
    while (n < N - 1 && text[n]) ++n;
  for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
  field[n] = '\0';
}
