// The process's one count of the SNMP library's holders (see the header).
#include "PmcSnmpLibrary.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <mutex>

namespace {

// Constant-initialised and trivially destroyed: usable from the static
// destructors of any module, in any order.
std::mutex g_lock;
int g_holders = 0;  // under g_lock

// The library must neither read configuration files nor read or write its
// persistent state, and it must write no log line of its own. Its stop
// forgets these settings, so each start sets them again.
void Start() {
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
  // No MIB files either: every object identifier is given in numbers.
  netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIBDIRS, "");
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_ERRORS, 0);
  netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_EMERG);
  init_snmp("");
}

}  // namespace

namespace NPmcSnmpLibrary {

void Hold() {
  std::lock_guard lock(g_lock);
  if (g_holders++ == 0) Start();
}

void Release() {
  std::lock_guard lock(g_lock);
  if (g_holders == 0) return;
  if (--g_holders == 0) snmp_shutdown("");
}

int Holders() {
  std::lock_guard lock(g_lock);
  return g_holders;
}

}  // namespace NPmcSnmpLibrary

#if defined(__SANITIZE_ADDRESS__)
// Net-SNMP's MIB parser makes its table of textual conventions at each start
// and its stop never frees it (4800 bytes per start after a stop): a leak of
// the system's library, not of ours, that a module loaded again shows.
extern "C" PMC_SNMP_LIBRARY_API const char* __lsan_default_suppressions() {
  return "leak:netsnmp_init_mib_internals\n";
}
#endif
