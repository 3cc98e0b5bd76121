// The per-thread arena, the registry of wrapped variables and the start and
// stop of the SNMP library.
#include "platform/PmcThreadLocal.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmpusm.h>

#include <cstring>
#include <new>

#include "PmcSnmpLibrary.h"
#include "platform/PmcCrypto.h"

// Module statics: the library may be unloaded and loaded again in one
// process, and each load starts afresh.
CPmcThreadArena& CPmcThreadArena::instance() {
  static CPmcThreadArena arena;
  return arena;
}

CPmcThreadArena::CPmcThreadArena() : tls_index_(TlsAlloc()) {}

// Thread blocks are freed when each operation stops the library. At unload
// the threads' own storage may already be gone, so the slot is not read here;
// the index goes with the layer's table.
CPmcThreadArena::~CPmcThreadArena() = default;

std::int64_t CPmcThreadArena::reserve(size_t size) {
  std::lock_guard lock(lock_);
  if (size >= static_cast<size_t>(kCapacity) || used_ + static_cast<std::int64_t>(size) >= kCapacity) return -1;
  std::int64_t offset = used_;
  used_ += static_cast<std::int64_t>(size);
  return offset;
}

void* CPmcThreadArena::at(std::int64_t offset) {
  if (offset < 0 || offset >= kCapacity || tls_index_ == TLS_OUT_OF_INDEXES) return nullptr;
  std::lock_guard lock(lock_);
  auto* block = static_cast<std::uint8_t*>(TlsGetValue(tls_index_));
  if (!block) {
    block = new (std::nothrow) std::uint8_t[kCapacity]();
    if (!block) return nullptr;
    if (!TlsSetValue(tls_index_, block)) {
      delete[] block;
      return nullptr;
    }
  }
  return block + offset;
}

void CPmcThreadArena::release_thread_block() {
  if (tls_index_ == TLS_OUT_OF_INDEXES) return;
  std::lock_guard lock(lock_);
  delete[] static_cast<std::uint8_t*>(TlsGetValue(tls_index_));
  TlsSetValue(tls_index_, nullptr);
}

bool CPmcThreadArena::has_thread_block() const {
  if (tls_index_ == TLS_OUT_OF_INDEXES) return false;
  std::lock_guard lock(lock_);
  return TlsGetValue(tls_index_) != nullptr;
}

CPmcThreadLocalRegistry& CPmcThreadLocalRegistry::instance() {
  static CPmcThreadLocalRegistry registry;
  return registry;
}

void CPmcThreadLocalRegistry::add(CPmcThreadLocal* variable) {
  if (!variable) return;
  std::lock_guard lock(lock_);
  variables_.push_back(variable);
}

// Registration happens only while the library loads, before any caller
// thread, so the walks need no lock.
void CPmcThreadLocalRegistry::reseed_all() {
  for (CPmcThreadLocal* v : variables_) v->reseed();
}

void CPmcThreadLocalRegistry::cleanup_all() {
  for (CPmcThreadLocal* v : variables_) v->cleanup();
  CPmcThreadArena::instance().release_thread_block();
}

namespace {

std::recursive_mutex& OperationLock() {
  static std::recursive_mutex lock;
  return lock;
}

int g_active = 0;  // under PmcSnmpLock

// This module's hold of the SNMP library: taken by its first operation and
// given back when the module is unloaded (or the program ends), so that the
// process's last holder stops the library and frees its state.
struct LibraryHold {
  bool held = false;  // under PmcSnmpLock
  ~LibraryHold() {
    if (held) NPmcSnmpLibrary::Release();
  }
} g_hold;

void HoldLibraryOnce() {
  if (g_hold.held) return;
  NPmcSnmpLibrary::Hold();
  g_hold.held = true;
}

}  // namespace

CPmcSnmpLibraryScope::CPmcSnmpLibraryScope() : operation_(OperationLock()) {
  // Bound before PmcSnmpLock is taken, as the binding loads a module.
  const bool bound = NPmcAdvapiAPI::load();
  std::lock_guard lock(PmcSnmpLock());
  ++g_active;
  if (!bound) return;
  CPmcThreadLocalRegistry::instance().reseed_all();
  HoldLibraryOnce();
  started_ = true;
}

// The library's state is the process's, so it stays up between operations.
// What an operation taught it of users goes, though: the library keeps the
// keys of every user it opened a session for and would answer a later
// session of the same user with them, whatever pass phrases that one brings.
CPmcSnmpLibraryScope::~CPmcSnmpLibraryScope() {
  std::lock_guard lock(PmcSnmpLock());
  if (started_) {
    while (struct usmUser* user = usm_get_userList()) {
      usm_remove_user(user);
      usm_free_user(user);
    }
  }
  CPmcThreadLocalRegistry::instance().cleanup_all();
  --g_active;
}

int CPmcSnmpLibraryScope::active_count() {
  std::lock_guard lock(PmcSnmpLock());
  return g_active;
}
