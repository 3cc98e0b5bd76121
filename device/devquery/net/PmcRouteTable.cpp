// Local interface tables from the IP Helper library, or from the MIB-II
// extension agent "inetmib1.dll" where the IP Helper cannot be used, and the
// source-address selection built on them (see PmcRouteTable.h).
#include "net/PmcRouteTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "log/PmcLogInternal.h"
#include "net/PmcAddressService.h"
#include "net/PmcSnmpAgent.h"
#include "pal/iphlpapi.h"
#include "pal/modules.h"
#include "pal/sync.h"
#include "pal/time.h"

namespace {

struct CPmcStaticLock {
  CPmcStaticLock() { InitializeCriticalSection(&section); }
  ~CPmcStaticLock() { DeleteCriticalSection(&section); }
  CRITICAL_SECTION section;
};

class CPmcSystemLibrary {
 public:
  virtual ~CPmcSystemLibrary() {
    if (module_ && bound_) FreeLibrary(module_);
  }
  virtual const char* file_name() const = 0;
  virtual PmcStatus bind() = 0;

  PmcStatus load() {
    if (!module_) module_ = LoadLibraryExA(file_name(), nullptr, 0);
    return module_ ? PMC_OK : PMC_E_NOLIBRARY;
  }
  void mark_bound() { bound_ = true; }

 protected:
  HMODULE module_ = nullptr;
  bool bound_ = false;
};

// Reads one MIB table by Windows' size protocol into a buffer of exactly
// the size the first call reported.
template <class Fn>
PmcStatus ReadTable(Fn call, std::unique_ptr<std::uint64_t[]>* buffer) {
  ULONG size = 0;
  if (call(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return PMC_E_NOLIBRARY;
  buffer->reset(new (std::nothrow) std::uint64_t[(size + 7) / 8]);
  if (!*buffer) return PMC_E_MEMORY;
  if (call(buffer->get(), &size) != NO_ERROR) return PMC_E_NOLIBRARY;
  return PMC_OK;
}

template <class List>
List* NewList(PmcStatus* status) {
  auto* list = new (std::nothrow) List;
  if (!list) PmcSetStatus(status, PMC_E_MEMORY);
  return list;
}

class CPmcIpHelperTables final : public CPmcSystemLibrary, public IPmcIfTable {
 public:
  const char* file_name() const override { return "iphlpapi.dll"; }

  PmcStatus bind() override {
    forward_ = reinterpret_cast<LPFN_GETIPFORWARDTABLE>(GetProcAddress(module_, "GetIpForwardTable"));
    if (!forward_) return PMC_E_NOLIBRARY;
    count_ = reinterpret_cast<LPFN_GETNUMBEROFINTERFACES>(GetProcAddress(module_, "GetNumberOfInterfaces"));
    if (!count_) return PMC_E_NOLIBRARY;
    interfaces_ = reinterpret_cast<LPFN_GETIFTABLE>(GetProcAddress(module_, "GetIfTable"));
    if (!interfaces_) return PMC_E_NOLIBRARY;
    addresses_ = reinterpret_cast<LPFN_GETIPADDRTABLE>(GetProcAddress(module_, "GetIpAddrTable"));
    if (!addresses_) return PMC_E_NOLIBRARY;
    return PMC_OK;
  }

  PmcRouteList* route_table(PmcStatus* status) override {
    std::unique_ptr<std::uint64_t[]> buffer;
    PmcStatus s = ReadTable([&](void* b, ULONG* n) { return forward_(static_cast<PMIB_IPFORWARDTABLE>(b), n, TRUE); }, &buffer);
    if (s != PMC_OK) return Fail(status, s);
    auto* table = reinterpret_cast<PMIB_IPFORWARDTABLE>(buffer.get());
    PmcRouteList* list = NewList<PmcRouteList>(status);
    if (!list) return nullptr;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const MIB_IPFORWARDROW& r = table->table[i];
      PmcRouteEntry e{pmc_swap32(r.dwForwardDest), pmc_swap32(r.dwForwardMask), pmc_swap32(r.dwForwardNextHop),
                      static_cast<std::int32_t>(r.dwForwardType), r.dwForwardIfIndex};
      if (list->append(e) != PMC_OK) return Drop(list, status);
    }
    PmcSetStatus(status, PMC_OK);
    return list;
  }

  std::uint32_t interface_count(PmcStatus* status) override {
    DWORD count = 0;
    PmcSetStatus(status, count_(&count) == NO_ERROR ? PMC_OK : PMC_E_NOLIBRARY);
    return count;
  }

  PmcInterfaceList* interface_table(PmcStatus* status) override {
    std::unique_ptr<std::uint64_t[]> buffer;
    PmcStatus s = ReadTable([&](void* b, ULONG* n) { return interfaces_(static_cast<PMIB_IFTABLE>(b), n, TRUE); }, &buffer);
    if (s != PMC_OK) return Fail(status, s);
    auto* table = reinterpret_cast<PMIB_IFTABLE>(buffer.get());
    PmcInterfaceList* list = NewList<PmcInterfaceList>(status);
    if (!list) return nullptr;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const MIB_IFROW& r = table->table[i];
      try {
        const size_t length = std::min<size_t>(r.dwDescrLen, MAXLEN_IFDESCR);
        std::string description(reinterpret_cast<const char*>(r.bDescr), length);
        description.resize(std::strlen(description.c_str()));
        if (list->append(PmcInterfaceEntry{std::move(description), r.dwIndex, r.dwType}) != PMC_OK)
          return Drop(list, status);
      } catch (...) {
        return Drop(list, status);
      }
    }
    PmcSetStatus(status, PMC_OK);
    return list;
  }

  PmcAddressList* address_table(PmcStatus* status) override {
    std::unique_ptr<std::uint64_t[]> buffer;
    PmcStatus s = ReadTable([&](void* b, ULONG* n) { return addresses_(static_cast<PMIB_IPADDRTABLE>(b), n, TRUE); }, &buffer);
    if (s != PMC_OK) return Fail(status, s);
    auto* table = reinterpret_cast<PMIB_IPADDRTABLE>(buffer.get());
    PmcAddressList* list = NewList<PmcAddressList>(status);
    if (!list) return nullptr;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const MIB_IPADDRROW& r = table->table[i];
      PmcAddressEntry e{r.dwIndex, pmc_swap32(r.dwMask), static_cast<std::int32_t>(r.dwBCastAddr), pmc_swap32(r.dwAddr)};
      if (list->append(e) != PMC_OK) return Drop(list, status);
    }
    PmcSetStatus(status, PMC_OK);
    return list;
  }

 private:
  static std::nullptr_t Fail(PmcStatus* status, PmcStatus s) {
    PmcSetStatus(status, s);
    return nullptr;
  }
  template <class List>
  static std::nullptr_t Drop(List* list, PmcStatus* status) {
    list->release();
    PmcSetStatus(status, PMC_E_MEMORY);
    return nullptr;
  }

  LPFN_GETIPFORWARDTABLE forward_ = nullptr;
  LPFN_GETNUMBEROFINTERFACES count_ = nullptr;
  LPFN_GETIFTABLE interfaces_ = nullptr;
  LPFN_GETIPADDRTABLE addresses_ = nullptr;
};

// The MIB-II extension agent, queried in-process with GetNext walks over the
// columns of each table.
class CPmcInetMibTables final : public CPmcSystemLibrary, public IPmcIfTable {
 public:
  const char* file_name() const override { return "inetmib1.dll"; }

  PmcStatus bind() override {
    init_ = reinterpret_cast<PFN_SNMP_EXTENSION_INIT>(GetProcAddress(module_, "SnmpExtensionInit"));
    query_ = reinterpret_cast<PFN_SNMP_EXTENSION_QUERY>(GetProcAddress(module_, "SnmpExtensionQuery"));
    if (!init_ || !query_ || !GetProcAddress(module_, "SnmpExtensionInitEx") ||
        !GetProcAddress(module_, "SnmpExtensionTrap"))
      return PMC_E_NOLIBRARY;
    HANDLE trap_event = nullptr;
    AsnObjectIdentifier view{};
    return init_(GetTickCount(), &trap_event, &view) ? PMC_OK : PMC_E_NOLIBRARY;
  }

  PmcRouteList* route_table(PmcStatus* status) override {
    static const int kColumns[] = {9, 10, 11, 12, 13, 14};
    return Walk<PmcRouteList>(kColumns, status, [](const SnmpVarBind* b, PmcRouteList* list) {
      PmcRouteEntry e{Address(b[0]), Address(b[4]), Address(b[2]), Integer(b[3]), static_cast<std::uint32_t>(Integer(b[1]))};
      return list->append(e);
    });
  }

  std::uint32_t interface_count(PmcStatus* status) override {
    static const int kColumns[] = {1, 14};
    std::uint32_t count = 0;
    PmcStatus s = PMC_OK;
    SnmpVarBindList* list = pmc_snmp_varbind_list_from_columns(kColumns, &s);
    if (!list) {
      PmcSetStatus(status, s);
      return 0;
    }
    LONG error_status = 0, error_index = 0;
    if (query_(PMC_SNMP_PDU_GETNEXT, list, &error_status, &error_index) && list->len == 1)
      count = static_cast<std::uint32_t>(Integer(list->list[0]));
    else
      s = PMC_E_NOLIBRARY;
    pmc_snmp_varbind_list_free(list);
    PmcSetStatus(status, s);
    return count;
  }

  PmcInterfaceList* interface_table(PmcStatus* status) override {
    static const int kColumns[] = {2, 3, 4, 14};
    return Walk<PmcInterfaceList>(kColumns, status, [](const SnmpVarBind* b, PmcInterfaceList* list) {
      const AsnOctetString& text = b[1].value.asnValue.string;
      std::string description;
      if (b[1].value.asnType == PMC_ASN_OCTETSTRING && text.stream)
        description.assign(reinterpret_cast<const char*>(text.stream), text.length);
      description.resize(std::strlen(description.c_str()));
      return list->append(PmcInterfaceEntry{std::move(description), static_cast<std::uint32_t>(Integer(b[0])),
                                            static_cast<std::uint32_t>(Integer(b[2]))});
    });
  }

  PmcAddressList* address_table(PmcStatus* status) override {
    static const int kColumns[] = {5, 6, 7, 8, 14};
    return Walk<PmcAddressList>(kColumns, status, [](const SnmpVarBind* b, PmcAddressList* list) {
      PmcAddressEntry e{static_cast<std::uint32_t>(Integer(b[1])), Address(b[2]), Integer(b[3]), Address(b[0])};
      return list->append(e);
    });
  }

 private:
  // An IpAddress value as a host-order number; a value shorter than four
  // bytes reads as 0 rather than past its end.
  static std::uint32_t Address(const SnmpVarBind& b) {
    const AsnOctetString& s = b.value.asnValue.string;
    if (!s.stream || s.length < 4) return 0;
    std::uint32_t network = 0;
    std::memcpy(&network, s.stream, 4);
    return pmc_swap32(network);
  }
  static std::int32_t Integer(const SnmpVarBind& b) { return b.value.asnValue.number; }

  // One row per GetNext answer until the first column's identifier is left.
  // An answer with an error status, or one that does not move past the last
  // row, also ends the walk: an agent that does not advance cannot keep the
  // caller in an endless loop.
  template <class List, class Row>
  List* Walk(const int* columns, PmcStatus* status, Row row) {
    PmcStatus s = PMC_OK;
    SnmpVarBindList* bindings = pmc_snmp_varbind_list_from_columns(columns, &s);
    if (!bindings) return Fail(status, s);
    const AsnObjectIdentifier* first = pmc_snmp_column_oid(columns[0]);
    List* list = new (std::nothrow) List;
    AsnObjectIdentifier previous{};
    s = list ? PMC_OK : PMC_E_MEMORY;
    while (s == PMC_OK) {
      LONG error_status = 0, error_index = 0;
      if (!query_(PMC_SNMP_PDU_GETNEXT, bindings, &error_status, &error_index)) {
        s = PMC_E_NOLIBRARY;
        break;
      }
      const AsnObjectIdentifier& name = bindings->list[0].name;
      if (error_status != 0 || pmc_snmp_oid_prefix_compare(&name, first, first->idLength) != 0 ||
          name.idLength < first->idLength)
        break;
      if (previous.ids && !Advanced(previous, name)) break;
      pmc_snmp_oid_free(&previous);
      if (!pmc_snmp_oid_copy(&previous, &name)) {
        s = PMC_E_MEMORY;
        break;
      }
      try {
        s = row(bindings->list, list);
      } catch (...) {
        s = PMC_E_MEMORY;
      }
    }
    pmc_snmp_oid_free(&previous);
    pmc_snmp_varbind_list_free(bindings);
    if (s != PMC_OK) {
      if (list) list->release();
      return Fail(status, s);
    }
    PmcSetStatus(status, PMC_OK);
    return list;
  }

  static bool Advanced(const AsnObjectIdentifier& before, const AsnObjectIdentifier& after) {
    const UINT n = std::min(before.idLength, after.idLength);
    for (UINT i = 0; i < n; ++i)
      if (after.ids[i] != before.ids[i]) return after.ids[i] > before.ids[i];
    return after.idLength > before.idLength;
  }

  static std::nullptr_t Fail(PmcStatus* status, PmcStatus s) {
    PmcSetStatus(status, s);
    return nullptr;
  }

  PFN_SNMP_EXTENSION_INIT init_ = nullptr;
  PFN_SNMP_EXTENSION_QUERY query_ = nullptr;
};

class CPmcRouteResolver final : public IPmcIfTable {
 public:
  CPmcRouteResolver() { InitializeCriticalSection(&lock_); }
  ~CPmcRouteResolver() override {
    delete provider_;
    DeleteCriticalSection(&lock_);
  }

  PmcStatus choose() {
    CPmcLock hold(lock_);
    if (provider_) return PMC_OK;
    auto* helper = new (std::nothrow) CPmcIpHelperTables;
    PmcStatus status = helper ? Attempt(helper) : PMC_E_MEMORY;
    if (status == PMC_OK) {
      provider_ = helper;
      return PMC_OK;
    }
    auto* mib = new (std::nothrow) CPmcInetMibTables;
    status = mib ? Attempt(mib) : PMC_E_MEMORY;
    if (status == PMC_OK) provider_ = mib;
    return status;
  }

  PmcRouteList* route_table(PmcStatus* status) override {
    if (!provider_) return NoProvider<PmcRouteList>(status);
    return provider_->route_table(status);
  }
  std::uint32_t interface_count(PmcStatus* status) override {
    if (!provider_) {
      PmcSetStatus(status, PMC_E_EMPTY);
      return 0;
    }
    return provider_->interface_count(status);
  }
  PmcInterfaceList* interface_table(PmcStatus* status) override {
    if (!provider_) return NoProvider<PmcInterfaceList>(status);
    return provider_->interface_table(status);
  }
  PmcAddressList* address_table(PmcStatus* status) override {
    if (!provider_) return NoProvider<PmcAddressList>(status);
    return provider_->address_table(status);
  }

 private:
  template <class List>
  static List* NoProvider(PmcStatus* status) {
    PmcSetStatus(status, PMC_E_EMPTY);
    return nullptr;
  }
  // Loads and binds a provider; on failure the provider is destroyed.
  template <class Provider>
  static PmcStatus Attempt(Provider* provider) {
    PmcStatus status = provider->load();
    if (status == PMC_OK) status = provider->bind();
    if (status != PMC_OK) {
      delete provider;
      return status;
    }
    provider->mark_bound();
    return PMC_OK;
  }

  CRITICAL_SECTION lock_;
  IPmcIfTable* provider_ = nullptr;
};

CPmcStaticLock g_lookup_lock;
CPmcRouteResolver* g_resolver = nullptr;

struct CResolverHome {
  ~CResolverHome() {
    delete g_resolver;
    g_resolver = nullptr;
  }
} g_resolver_home;

// The address of the first address record on `interface_index`.
bool AddressOn(const PmcAddressList* addresses, std::uint32_t interface_index, std::uint32_t* address) {
  for (size_t i = 0; i < addresses->get_count(); ++i) {
    const PmcAddressEntry* a = addresses->get_at(i);
    if (a->interface_index == interface_index) {
      *address = a->address;
      return true;
    }
  }
  return false;
}

}  // namespace

IPmcIfTable* pmc_get_route_resolver() {
  CPmcLock hold(g_lookup_lock.section);
  if (!g_resolver) g_resolver = new (std::nothrow) CPmcRouteResolver;
  if (g_resolver) g_resolver->choose();
  return g_resolver;
}

std::uint32_t pmc_swap32(std::uint32_t value) { return __builtin_bswap32(value); }

std::uint32_t pmc_dotted_to_host(const char* text) {
  int part[4] = {0, 0, 0, 0};
  if (text) std::sscanf(text, "%d.%d.%d.%d", &part[0], &part[1], &part[2], &part[3]);
  return (static_cast<std::uint32_t>(part[0] & 0xff) << 24) | (static_cast<std::uint32_t>(part[1] & 0xff) << 16) |
         (static_cast<std::uint32_t>(part[2] & 0xff) << 8) | static_cast<std::uint32_t>(part[3] & 0xff);
}

void pmc_host_to_dotted(char* buffer, size_t size, std::uint32_t value) {
  if (!buffer || !size) return;
  std::snprintf(buffer, size, "%d.%d.%d.%d", static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xff),
                static_cast<int>((value >> 8) & 0xff), static_cast<int>(value & 0xff));
}

PmcStatus pmc_find_local_address(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  if (!destination || !out) return PMC_E_ARG;
  if (destination->get_protocol() != IPmcNetworkAddress::kIPv4) return PMC_E_UNSUPPORTED;
  if (!destination->is_valid()) return PMC_E_ARG;
  *out = nullptr;
  CPmcLock hold(g_lookup_lock.section);
  if (!g_resolver) g_resolver = new (std::nothrow) CPmcRouteResolver;
  if (!g_resolver) return PMC_E_MEMORY;
  g_resolver->choose();
  PmcStatus status = PMC_OK;
  std::unique_ptr<PmcRouteList, void (*)(PmcRouteList*)> routes(g_resolver->route_table(&status),
                                                                 [](PmcRouteList* l) { if (l) l->release(); });
  if (!routes) return status != PMC_OK ? status : PMC_E_EMPTY;
  std::unique_ptr<PmcAddressList, void (*)(PmcAddressList*)> addresses(nullptr, [](PmcAddressList* l) {
    if (l) l->release();
  });
  auto address_of = [&](std::uint32_t interface_index, std::uint32_t* address) -> PmcStatus {
    if (!addresses) {
      PmcStatus s = PMC_OK;
      addresses.reset(g_resolver->address_table(&s));
      if (!addresses) return s != PMC_OK ? s : PMC_E_EMPTY;
    }
    return AddressOn(addresses.get(), interface_index, address) ? PMC_OK : PMC_E_ARG;
  };

  // The destination in canonical dotted form, so that short forms read right.
  std::uint32_t d = 0;
  {
    IPmcOctetBuffer* canonical = nullptr;
    if (pmc_normalize_address_text(destination->get_address_text(), &canonical) != PMC_OK) return PMC_E_ARG;
    d = pmc_dotted_to_host(canonical->get_data());
    canonical->release();
  }
  std::uint32_t local = 0;
  bool found = false;
  // A host route wins whatever the masks.
  for (size_t i = 0; i < routes->get_count() && !found; ++i) {
    const PmcRouteEntry* r = routes->get_at(i);
    if (r->destination != d) continue;
    if (PmcStatus s = address_of(r->interface_index, &local); s != PMC_OK) return s;
    found = true;
  }
  // Then the longest prefix; of equal masks the earlier route stays.
  if (!found) {
    std::uint32_t best = 0;
    for (size_t i = 0; i < routes->get_count(); ++i) {
      const PmcRouteEntry* r = routes->get_at(i);
      if (r->mask <= best || (r->destination & r->mask) != (d & r->mask)) continue;
      if (PmcStatus s = address_of(r->interface_index, &local); s != PMC_OK) return s;
      best = r->mask;
      found = true;
    }
  }
  // Then the default route.
  if (!found) {
    for (size_t i = 0; i < routes->get_count() && !found; ++i) {
      const PmcRouteEntry* r = routes->get_at(i);
      if (r->destination != 0) continue;
      if (PmcStatus s = address_of(r->interface_index, &local); s != PMC_OK) return s;
      found = true;
    }
  }
  if (!found) return PMC_E_SYSTEM;
  char text[16];
  pmc_host_to_dotted(text, sizeof text, local);
  IPmcNetworkAddress* result = pmc_create_network_address(&status);
  if (!result) return status;
  status = result->set_address(text, destination->get_protocol(), destination->get_port());
  if (status != PMC_OK) {
    result->release();
    return status;
  }
  *out = result;
  return PMC_OK;
}

void pmc_reset_route_resolver_for_testing() {
  CPmcLock hold(g_lookup_lock.section);
  delete g_resolver;
  g_resolver = nullptr;
}
