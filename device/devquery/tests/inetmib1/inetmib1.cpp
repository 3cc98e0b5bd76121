// A stand-in for the system's MIB-II extension agent "inetmib1.dll", loaded
// by name by the local interface tables when the IP Helper cannot be used.
// It serves a fixed computer (three interfaces, three addresses, four routes)
// and answers GetNext as an extension agent does: each binding's name and
// value are replaced, with blocks from GlobalAlloc that the caller frees.
#include <cstring>
#include <vector>

#include "net/PmcSnmpAgent.h"
#include "pal/export.h"
#include "pal/memory.h"

namespace {

struct Entry {
  std::vector<UINT> name;
  BYTE type;
  LONG number;
  std::vector<BYTE> bytes;
};

std::vector<UINT> Oid(std::initializer_list<UINT> column, std::initializer_list<UINT> index) {
  std::vector<UINT> out(column);
  out.insert(out.end(), index);
  return out;
}

const std::vector<Entry>& Mib() {
  static const std::vector<Entry> mib = [] {
    std::vector<Entry> m;
    auto integer = [&](std::initializer_list<UINT> column, std::initializer_list<UINT> index, LONG v) {
      m.push_back({Oid(column, index), PMC_ASN_INTEGER, v, {}});
    };
    auto octets = [&](std::initializer_list<UINT> column, std::initializer_list<UINT> index, BYTE type,
                      std::vector<BYTE> v) { m.push_back({Oid(column, index), type, 0, std::move(v)}); };
    integer({1, 3, 6, 1, 2, 1, 2, 1}, {0}, 3);
    const char* descriptions[] = {"loopback", "eth0", "eth1"};
    const LONG types[] = {24, 6, 6};
    for (UINT i = 1; i <= 3; ++i) integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 1}, {i}, static_cast<LONG>(i));
    for (UINT i = 1; i <= 3; ++i)
      octets({1, 3, 6, 1, 2, 1, 2, 2, 1, 2}, {i}, PMC_ASN_OCTETSTRING,
             std::vector<BYTE>(descriptions[i - 1], descriptions[i - 1] + std::strlen(descriptions[i - 1])));
    for (UINT i = 1; i <= 3; ++i) integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 3}, {i}, types[i - 1]);
    struct Address {
      BYTE a[4];
      LONG index;
      BYTE mask[4];
    } addresses[] = {{{10, 0, 0, 2}, 2, {255, 255, 255, 0}},
                     {{127, 0, 0, 1}, 1, {255, 0, 0, 0}},
                     {{192, 168, 1, 5}, 3, {255, 255, 255, 0}}};
    for (UINT column = 1; column <= 4; ++column)
      for (const Address& x : addresses) {
        std::initializer_list<UINT> index = {x.a[0], x.a[1], x.a[2], x.a[3]};
        std::initializer_list<UINT> col = {1, 3, 6, 1, 2, 1, 4, 20, 1, column};
        if (column == 1) octets(col, index, PMC_ASN_IPADDRESS, {x.a, x.a + 4});
        if (column == 2) integer(col, index, x.index);
        if (column == 3) octets(col, index, PMC_ASN_IPADDRESS, {x.mask, x.mask + 4});
        if (column == 4) integer(col, index, 1);
      }
    struct Route {
      BYTE dest[4];
      LONG index;
      BYTE next[4];
      LONG type;
      BYTE mask[4];
    } routes[] = {{{0, 0, 0, 0}, 2, {10, 0, 0, 1}, 4, {0, 0, 0, 0}},
                  {{10, 0, 0, 0}, 2, {10, 0, 0, 2}, 3, {255, 255, 255, 0}},
                  {{10, 9, 9, 9}, 4, {10, 0, 0, 1}, 4, {255, 255, 255, 255}},
                  {{192, 168, 1, 0}, 3, {192, 168, 1, 5}, 3, {255, 255, 255, 0}}};
    for (UINT column : {1u, 2u, 7u, 8u, 11u})
      for (const Route& r : routes) {
        std::initializer_list<UINT> index = {r.dest[0], r.dest[1], r.dest[2], r.dest[3]};
        std::initializer_list<UINT> col = {1, 3, 6, 1, 2, 1, 4, 21, 1, column};
        if (column == 1) octets(col, index, PMC_ASN_IPADDRESS, {r.dest, r.dest + 4});
        if (column == 2) integer(col, index, r.index);
        if (column == 7) octets(col, index, PMC_ASN_IPADDRESS, {r.next, r.next + 4});
        if (column == 8) integer(col, index, r.type);
        if (column == 11) octets(col, index, PMC_ASN_IPADDRESS, {r.mask, r.mask + 4});
      }
    return m;
  }();
  return mib;
}

bool Greater(const std::vector<UINT>& a, const AsnObjectIdentifier& b) {
  for (UINT i = 0; i < a.size() && i < b.idLength; ++i)
    if (a[i] != b.ids[i]) return a[i] > b.ids[i];
  return a.size() > b.idLength;
}

void Replace(SnmpVarBind& binding, const Entry& e) {
  pmc_snmp_varbind_free(&binding);
  binding.name.ids = static_cast<UINT*>(GlobalAlloc(GPTR, e.name.size() * sizeof(UINT)));
  std::memcpy(binding.name.ids, e.name.data(), e.name.size() * sizeof(UINT));
  binding.name.idLength = static_cast<UINT>(e.name.size());
  binding.value.asnType = e.type;
  if (e.type == PMC_ASN_INTEGER) {
    binding.value.asnValue.number = e.number;
  } else {
    auto* stream = static_cast<BYTE*>(GlobalAlloc(GPTR, e.bytes.size() + 1));
    std::memcpy(stream, e.bytes.data(), e.bytes.size());
    binding.value.asnValue.string = AsnOctetString{stream, static_cast<UINT>(e.bytes.size()), TRUE};
  }
}

}  // namespace

PAL_EXPORT BOOL SnmpExtensionInit(DWORD, HANDLE* trap_event, AsnObjectIdentifier* view) {
  if (trap_event) *trap_event = nullptr;
  if (view) *view = AsnObjectIdentifier{0, nullptr};
  return TRUE;
}

PAL_EXPORT BOOL SnmpExtensionInitEx(AsnObjectIdentifier* view) {
  if (view) *view = AsnObjectIdentifier{0, nullptr};
  return FALSE;
}

PAL_EXPORT BOOL SnmpExtensionQuery(BYTE pdu_type, SnmpVarBindList* bindings, LONG* error_status, LONG* error_index) {
  *error_status = 0;
  *error_index = 0;
  if (pdu_type != PMC_SNMP_PDU_GETNEXT || !bindings) return FALSE;
  for (UINT i = 0; i < bindings->len; ++i) {
    const Entry* next = nullptr;
    for (const Entry& e : Mib()) {
      if (Greater(e.name, bindings->list[i].name)) {
        next = &e;
        break;
      }
    }
    if (!next) {
      *error_status = 2;  // noSuchName: past the end of the agent's view
      *error_index = static_cast<LONG>(i + 1);
      return TRUE;
    }
    Replace(bindings->list[i], *next);
  }
  return TRUE;
}

PAL_EXPORT BOOL SnmpExtensionTrap(AsnObjectIdentifier*, LONG*, LONG*, LONG*, SnmpVarBindList*) { return FALSE; }
