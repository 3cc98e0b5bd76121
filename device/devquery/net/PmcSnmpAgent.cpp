// Memory routines of the extension-agent records (see PmcSnmpAgent.h): the
// MIB-II column identifiers, and identifiers, bindings and binding lists
// built and freed with GlobalAlloc and GlobalFree.
#include "net/PmcSnmpAgent.h"

#include <cstring>
#include <iterator>

#include "pal/memory.h"

namespace {

UINT kIfNumber[] = {1, 3, 6, 1, 2, 1, 2, 1};
UINT kIfIndex[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1};
UINT kIfDescr[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 2};
UINT kIfType[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 3};
UINT kIpAdEntAddr[] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 1};
UINT kIpAdEntIfIndex[] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 2};
UINT kIpAdEntNetMask[] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 3};
UINT kIpAdEntBcastAddr[] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 4};
UINT kIpRouteDest[] = {1, 3, 6, 1, 2, 1, 4, 21, 1, 1};
UINT kIpRouteIfIndex[] = {1, 3, 6, 1, 2, 1, 4, 21, 1, 2};
UINT kIpRouteNextHop[] = {1, 3, 6, 1, 2, 1, 4, 21, 1, 7};
UINT kIpRouteType[] = {1, 3, 6, 1, 2, 1, 4, 21, 1, 8};
UINT kIpRouteMask[] = {1, 3, 6, 1, 2, 1, 4, 21, 1, 11};

#define PMC_COLUMN(ids) AsnObjectIdentifier{static_cast<UINT>(std::size(ids)), ids}
const AsnObjectIdentifier kColumns[] = {
    {0, nullptr},
    PMC_COLUMN(kIfNumber),       PMC_COLUMN(kIfIndex),        PMC_COLUMN(kIfDescr),
    PMC_COLUMN(kIfType),         PMC_COLUMN(kIpAdEntAddr),    PMC_COLUMN(kIpAdEntIfIndex),
    PMC_COLUMN(kIpAdEntNetMask), PMC_COLUMN(kIpAdEntBcastAddr), PMC_COLUMN(kIpRouteDest),
    PMC_COLUMN(kIpRouteIfIndex), PMC_COLUMN(kIpRouteNextHop), PMC_COLUMN(kIpRouteType),
    PMC_COLUMN(kIpRouteMask),
};
constexpr int kEnd = 14;

}  // namespace

const AsnObjectIdentifier* pmc_snmp_column_oid(int index) {
  return index >= 1 && index < kEnd ? &kColumns[index] : nullptr;
}

bool pmc_snmp_oid_copy(AsnObjectIdentifier* out, const AsnObjectIdentifier* source) {
  if (!out || !source) return false;
  out->idLength = 0;
  out->ids = nullptr;
  if (source->idLength == 0) return true;
  auto* ids = static_cast<UINT*>(GlobalAlloc(GPTR, source->idLength * sizeof(UINT)));
  if (!ids) return false;
  std::memcpy(ids, source->ids, source->idLength * sizeof(UINT));
  out->ids = ids;
  out->idLength = source->idLength;
  return true;
}

PmcStatus pmc_snmp_oid_from_column(int index, AsnObjectIdentifier* out) {
  const AsnObjectIdentifier* column = pmc_snmp_column_oid(index);
  if (!column || !out) return PMC_E_ARG;
  return pmc_snmp_oid_copy(out, column) ? PMC_OK : PMC_E_MEMORY;
}

void pmc_snmp_oid_free(AsnObjectIdentifier* oid) {
  if (!oid) return;
  if (oid->ids) GlobalFree(oid->ids);
  oid->ids = nullptr;
  oid->idLength = 0;
}

int pmc_snmp_oid_prefix_compare(const AsnObjectIdentifier* a, const AsnObjectIdentifier* b, UINT n) {
  for (UINT i = 0; i < n && i < a->idLength && i < b->idLength; ++i) {
    if (a->ids[i] < b->ids[i]) return -1;
    if (a->ids[i] > b->ids[i]) return 1;
  }
  return 0;
}

void pmc_snmp_varbind_free(SnmpVarBind* binding) {
  if (!binding) return;
  pmc_snmp_oid_free(&binding->name);
  AsnAny& v = binding->value;
  switch (v.asnType) {
    case PMC_ASN_OCTETSTRING:
    case PMC_ASN_SEQUENCE:
    case PMC_ASN_IPADDRESS:
    case PMC_ASN_OPAQUE:
      if (v.asnValue.string.dynamic && v.asnValue.string.stream) GlobalFree(v.asnValue.string.stream);
      break;
    case PMC_ASN_OBJECTIDENTIFIER:
      pmc_snmp_oid_free(&v.asnValue.object);
      break;
  }
  std::memset(&v, 0, sizeof v);
  v.asnType = PMC_ASN_NULL;
}

SnmpVarBindList* pmc_snmp_varbind_list_from_columns(const int* columns, PmcStatus* status) {
  UINT count = 0;
  while (columns && columns[count] != kEnd && columns[count] > 0 && columns[count] < kEnd) ++count;
  auto* list = static_cast<SnmpVarBindList*>(GlobalAlloc(GPTR, sizeof(SnmpVarBindList)));
  if (!list) {
    PmcSetStatus(status, PMC_E_MEMORY);
    return nullptr;
  }
  if (count) {
    list->list = static_cast<SnmpVarBind*>(GlobalAlloc(GPTR, count * sizeof(SnmpVarBind)));
    if (!list->list) {
      GlobalFree(list);
      PmcSetStatus(status, PMC_E_MEMORY);
      return nullptr;
    }
  }
  list->len = count;
  for (UINT i = 0; i < count; ++i) {
    list->list[i].value.asnType = PMC_ASN_NULL;
    if (pmc_snmp_oid_from_column(columns[i], &list->list[i].name) != PMC_OK) {
      pmc_snmp_varbind_list_free(list);
      PmcSetStatus(status, PMC_E_MEMORY);
      return nullptr;
    }
  }
  PmcSetStatus(status, PMC_OK);
  return list;
}

void pmc_snmp_varbind_list_free(SnmpVarBindList* list) {
  if (!list) return;
  for (UINT i = 0; list->list && i < list->len; ++i) pmc_snmp_varbind_free(&list->list[i]);
  if (list->list) GlobalFree(list->list);
  GlobalFree(list);
}
