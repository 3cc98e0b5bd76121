// Per-thread storage for the SNMP library's state, and the scope that brackets
// one use of the library on a thread.
//
// A wrapped library variable is an offset into a per-thread block (the arena);
// each thread gets its own zeroed block on first use, and the registry re-seeds
// the registered variables with their initial values when a thread starts the
// library. The SNMP library this package is built with keeps its state per
// process and cannot be redirected into the arena, so the arena holds none of
// its variables: the library is started once per process and every SNMPv3
// operation holds the library for itself from start to stop, so that
// operations on different threads never disturb each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pal/sync.h"

class CPmcThreadArena {
 public:
  static constexpr std::int64_t kCapacity = 0x40000;

  static CPmcThreadArena& instance();

  // Offset of a new range, or -1 when the bytes handed out plus `size` would
  // not stay strictly below the capacity.
  std::int64_t reserve(size_t size);
  // The calling thread's copy at `offset` (its block is made, zeroed, on first
  // use); null when the block cannot be allocated or the offset is outside it.
  void* at(std::int64_t offset);
  void release_thread_block();
  // Whether the calling thread holds a block.
  bool has_thread_block() const;

  CPmcThreadArena();
  ~CPmcThreadArena();

 private:
  mutable std::mutex lock_;
  DWORD tls_index_;
  std::int64_t used_ = 0;
};

class CPmcThreadLocal {
 public:
  virtual void reseed() = 0;
  virtual void cleanup() = 0;

 protected:
  ~CPmcThreadLocal() = default;
};

class CPmcThreadLocalRegistry {
 public:
  static CPmcThreadLocalRegistry& instance();

  void add(CPmcThreadLocal* variable);
  void reseed_all();
  // Cleans every variable up, then frees the calling thread's block.
  void cleanup_all();

 private:
  std::mutex lock_;
  std::vector<CPmcThreadLocal*> variables_;
};

// A variable of type T kept per thread, seeded with `initial`.
template <typename T>
class CPmcThreadLocalValue final : public CPmcThreadLocal {
 public:
  explicit CPmcThreadLocalValue(T initial) : offset_(CPmcThreadArena::instance().reserve(sizeof(T))), initial_(initial) {
    if (T* p = get()) *p = initial_;
    if (initial_ != T{}) CPmcThreadLocalRegistry::instance().add(this);
  }
  // The calling thread's copy; null when the arena could not serve it.
  T* get() { return offset_ < 0 ? nullptr : static_cast<T*>(CPmcThreadArena::instance().at(offset_)); }
  void reseed() override {
    if (T* p = get()) *p = initial_;
  }
  void cleanup() override {}

 private:
  std::int64_t offset_;
  T initial_;
};

// Starts the SNMP library for one operation on the calling thread and stops it
// again. The module's first operation takes its hold of the library (the
// process's first hold initialises it without configuration or persistent
// files), given back when the module is unloaded; while a scope lives, no
// other thread's SNMPv3 operation runs.
class CPmcSnmpLibraryScope {
 public:
  CPmcSnmpLibraryScope();
  ~CPmcSnmpLibraryScope();
  CPmcSnmpLibraryScope(const CPmcSnmpLibraryScope&) = delete;
  CPmcSnmpLibraryScope& operator=(const CPmcSnmpLibraryScope&) = delete;

  // Whether the library could be started (advapi32 bound, library running).
  bool started() const { return started_; }
  // Scopes alive in the process now.
  static int active_count();

 private:
  std::unique_lock<std::recursive_mutex> operation_;
  bool started_ = false;
};
