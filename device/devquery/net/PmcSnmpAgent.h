// The SNMP extension-agent side of the local interface tables: the records
// an in-process MIB-II agent ("inetmib1.dll") exchanges with its caller, in
// the Windows extension-agent layout, and the memory routines that build and
// free them. Every block handed to the agent comes from GlobalAlloc, zeroed,
// and goes back with GlobalFree, since the agent frees and replaces names
// and values with the same allocator.
#pragma once

#include <cstdint>

#include "pal/types.h"
#include "snmp/PmcStatus.h"

constexpr BYTE PMC_ASN_INTEGER = 0x02;
constexpr BYTE PMC_ASN_OCTETSTRING = 0x04;
constexpr BYTE PMC_ASN_NULL = 0x05;
constexpr BYTE PMC_ASN_OBJECTIDENTIFIER = 0x06;
constexpr BYTE PMC_ASN_SEQUENCE = 0x30;
constexpr BYTE PMC_ASN_IPADDRESS = 0x40;
constexpr BYTE PMC_ASN_COUNTER32 = 0x41;
constexpr BYTE PMC_ASN_GAUGE32 = 0x42;
constexpr BYTE PMC_ASN_TIMETICKS = 0x43;
constexpr BYTE PMC_ASN_OPAQUE = 0x44;
constexpr BYTE PMC_SNMP_PDU_GETNEXT = 0xA1;

struct AsnObjectIdentifier {
  UINT idLength;
  UINT* ids;
};
struct AsnOctetString {
  BYTE* stream;
  UINT length;
  BOOL dynamic;  // the stream was allocated for this value and goes with it
};
struct AsnAny {
  BYTE asnType;
  union {
    LONG number;
    ULONG unsigned32;
    ULARGE_INTEGER counter64;
    AsnOctetString string;
    AsnObjectIdentifier object;
  } asnValue;
};
struct SnmpVarBind {
  AsnObjectIdentifier name;
  AsnAny value;
};
struct SnmpVarBindList {
  SnmpVarBind* list;
  UINT len;
};
static_assert(sizeof(AsnObjectIdentifier) == 16 && sizeof(AsnOctetString) == 16 && sizeof(AsnAny) == 24);
static_assert(sizeof(SnmpVarBind) == 40 && sizeof(SnmpVarBindList) == 16);

using PFN_SNMP_EXTENSION_INIT = BOOL (*)(DWORD uptime_reference, HANDLE* trap_event, AsnObjectIdentifier* view);
using PFN_SNMP_EXTENSION_QUERY = BOOL (*)(BYTE pdu_type, SnmpVarBindList* bindings, LONG* error_status,
                                          LONG* error_index);

// Column identifiers of the MIB-II tables the provider walks, by index
// (1 ifNumber ... 13 ipRouteMask); 0 and 14 and beyond have none.
const AsnObjectIdentifier* pmc_snmp_column_oid(int index);
// A GlobalAlloc copy of a column's identifier: 0, or -3.
PmcStatus pmc_snmp_oid_from_column(int index, AsnObjectIdentifier* out);
bool pmc_snmp_oid_copy(AsnObjectIdentifier* out, const AsnObjectIdentifier* source);
void pmc_snmp_oid_free(AsnObjectIdentifier* oid);
// Compares the first `n` sub-identifiers (fewer when either is shorter):
// <0, 0 or >0.
int pmc_snmp_oid_prefix_compare(const AsnObjectIdentifier* a, const AsnObjectIdentifier* b, UINT n);
void pmc_snmp_varbind_free(SnmpVarBind* binding);
// A list with one binding per column (null-valued), the columns ending at 14.
SnmpVarBindList* pmc_snmp_varbind_list_from_columns(const int* columns, PmcStatus* status);
void pmc_snmp_varbind_list_free(SnmpVarBindList* list);
