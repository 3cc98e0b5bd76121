// Critical sections: a recursive POSIX mutex in the caller's CRITICAL_SECTION.
//
// The spin count is accepted and ignored; the POSIX mutex spins on its own
// before it sleeps.
#include <pthread.h>

#include <new>

#include "pal/errors.h"
#include "pal/sync.h"

// Every call works on a mutex built inside the caller's own Opaque bytes, so a section must be
// initialized before it is entered and must stay at the same address until it is deleted.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::Opaque));
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));

namespace {
pthread_mutex_t* Mutex(LPCRITICAL_SECTION section) {
  return reinterpret_cast<pthread_mutex_t*>(section->Opaque);
}
}  // namespace

PAL_EXPORT void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (!section) return;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // Lets the owning thread enter again without deadlocking; two enters then need two leaves before
  // another thread gets in.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (section->Opaque) pthread_mutex_t, &attr);
  // Destroying the attributes leaves the mutex already initialized from them unaffected.
  pthread_mutexattr_destroy(&attr);
}

PAL_EXPORT BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InitializeCriticalSection(section);
  return TRUE;
}

PAL_EXPORT void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (section) pthread_mutex_lock(Mutex(section));
}

PAL_EXPORT BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  // A mutex held by another thread yields EBUSY, hence FALSE without waiting; a null section also
  // gives FALSE.
  return section && pthread_mutex_trylock(Mutex(section)) == 0 ? TRUE : FALSE;
}

PAL_EXPORT void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section) pthread_mutex_unlock(Mutex(section));
}

PAL_EXPORT void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section) pthread_mutex_destroy(Mutex(section));
}
