// Making the library's objects: a new object with its status, and copies made
// by assignment for the clone operations of the object model.
#pragma once

#include <new>

#include "snmp/PmcStatus.h"

// A new object of class T; null, with PMC_E_MEMORY in *status, where there is
// no memory for it.
template <class T>
T* PmcNew(PmcStatus* status) {
  T* object = new (std::nothrow) T;
  PmcSetStatus(status, object ? PMC_OK : PMC_E_MEMORY);
  return object;
}

// A new object of class T into which `assign` copied `self`; null, with the
// failure in *status (PMC_E_MEMORY, or what `assign` returned), where the copy
// cannot be made, and then nothing is left behind.
template <class T, class Self>
T* PmcCopyByAssign(const Self* self, PmcStatus* status) {
  T* copy = new (std::nothrow) T;
  PmcStatus s = copy ? copy->assign(self) : PMC_E_MEMORY;
  if (s != PMC_OK && copy) {
    copy->release();
    copy = nullptr;
  }
  PmcSetStatus(status, s);
  return copy;
}
