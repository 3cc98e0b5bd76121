// The SNMPv3 request session over Net-SNMP.
//
// The library's state is the process's (see platform/PmcThreadLocal.h): every
// public operation holds the library through a CPmcSnmpLibraryScope, so
// operations of different threads run one after the other. Where this build
// of the library lacks a call the session was designed around, its public
// equivalent is used: the engine probe is built as the library builds it (an
// unauthenticated GetRequest without bindings), the single-session
// send-and-wait with a receive callback is snmp_sess_async_send with the
// library's select, read and time-out calls, and values are added with
// snmp_pdu_add_variable, which takes any octets by length.
#include "snmp/v3RequestSession.h"

#include <arpa/inet.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/keytools.h>
#include <net-snmp/library/transform_oids.h>

#include <cstring>
#include <memory>
#include <vector>

#include "log/PmcLog.h"
#include "net/PmcNetworkAddress.h"
#include "platform/PmcThreadLocal.h"
#include "snmp/PmcMake.h"
#include "snmp/PmcOwn.h"
#include "snmp/PmcRequestId.h"
#include "snmp/PmcText.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsSnmpTarget.h"
#include "snmp/PmsValue.h"
#include "snmp/SessionDispatcher.h"

namespace {

// Sends SNMPv3 requests through Net-SNMP and writes the answers back into PDU and target objects.
// In SendSyncInternal, NetSnmpRequestBuilder opens a library session and builds the library PDU,
// and NetSnmpResponseConverter copies the answer back. A broadcast first probes for engines, which
// BroadcastCallback collects in a CPmsEngineList, and then runs that same exchange on clones of
// the request for the agents found. Library errors become PmcStatus values through the map
// functions, and DropsAgent tells which of them skip one agent instead of ending the broadcast.
constexpr PmcStatus PMS_E_LIBRARY = -200;
// The time-out status has no constant in this group; it appears as the plain value -203 in the map
// functions, in GetEngineIdBroadcast and in DropsAgent, which have to stay in step.
constexpr PmcStatus PMS_E_RECEIVE = -204;
constexpr PmcStatus PMS_E_SEND = -205;
constexpr PmcStatus PMS_E_SECURITY = -214;
constexpr PmcStatus PMS_E_MESSAGE = -250;

template <class T>
using Own = PmcOwn<T>;


void LogLibraryError(netsnmp_session* session, const char* call) {
  int system_error = 0, library_error = 0;
  char* text = nullptr;
  // snmp_error allocates the text for its caller, hence the free at the end. Without a session the
  // text stays null, which free accepts.
  if (session) snmp_error(session, &system_error, &library_error, &text);
  if (system_error && library_error && text && *text)
    pmc_log("snmp", PMC_LOG_ERROR, "%s(): ErrNo = %d, SnmpErrNo = %d, %s", call, system_error, library_error, text);
  else
    pmc_log("snmp", PMC_LOG_ERROR, "%s(): unknown", call);
  free(text);
}

// The sender of a received message as address text, and its port.
std::string SenderText(const netsnmp_pdu* pdu, std::uint16_t* port = nullptr) {
  // The length is checked before the cast, because other transports may attach shorter data. On
  // this early return the port is not written, so a caller must set it beforehand, as
  // BroadcastCallback does with 0.
  if (!pdu || !pdu->transport_data ||
      pdu->transport_data_length < static_cast<int>(sizeof(netsnmp_indexed_addr_pair)))
    return {};
  const auto* pair = static_cast<const netsnmp_indexed_addr_pair*>(pdu->transport_data);
  char text[INET6_ADDRSTRLEN] = {};
  std::uint16_t from = 0;
  if (pair->remote_addr.sa.sa_family == AF_INET) {
    inet_ntop(AF_INET, &pair->remote_addr.sin.sin_addr, text, sizeof text);
    // The socket address holds the port in network byte order. For a family that is neither IPv4
    // nor IPv6 the text stays empty and the port 0.
    from = ntohs(pair->remote_addr.sin.sin_port);
  } else if (pair->remote_addr.sa.sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &pair->remote_addr.sin6.sin6_addr, text, sizeof text);
    from = ntohs(pair->remote_addr.sin6.sin6_port);
  }
  if (port) *port = from;
  return text;
}

// Opens library sessions from USM targets and builds library PDUs.
class NetSnmpRequestBuilder {
 public:
  explicit NetSnmpRequestBuilder(bool probe) : probe_(probe) {}
  ~NetSnmpRequestBuilder() {
    // Frees a PDU that was built but never handed over, for example when a binding could not be
    // added half-way. After take_pdu the pointer is null and the library owns the PDU.
    if (pdu_) snmp_free_pdu(pdu_);
    if (session_) snmp_close(session_);
  }

  // The session is opened before the PDU is built, because build_pdu logs its errors against it.
  // Call this once per builder: a second call would overwrite the session and PDU pointers without
  // freeing them.
  PmcStatus open(IPmsPdu* pdu, IPmsSnmpTarget* target) {
    if (!pdu || !target) return PMC_E_ARG;
    if (target->get_kind() != PMS_TARGET_USM) return PMC_E_UNSUPPORTED;
    PmcStatus status = open_session(target);
    return status == PMC_OK ? build_pdu(pdu) : status;
  }

  netsnmp_session* session() const { return session_; }
  // The library takes the PDU with the send.
  netsnmp_pdu* take_pdu() {
    netsnmp_pdu* p = pdu_;
    pdu_ = nullptr;
    return p;
  }

 private:
  // Fills a session record from the target and lets snmp_open make the real session from it. The
  // record points into the local strings and the engine bytes below; snmp_open copies them, so
  // they have to live until that call and no longer.
  PmcStatus open_session(IPmsSnmpTarget* target) {
    IPmsUsmView* usm = PmsUsmOf(target);
    if (!usm || target->get_version() != PMS_SNMP_V3) return PMC_E_ARG;
    netsnmp_session record;
    snmp_sess_init(&record);
    record.version = SNMP_VERSION_3;
    record.retries = target->get_retries();
    // Net-SNMP counts the time-out in microseconds, so the target's milliseconds are scaled: 5000
    // becomes 5000000. The cast comes before the multiplication, so that the product is formed as
    // a long.
    record.timeout = static_cast<long>(target->get_timeout()) * 1000;

    // The text may have no characters at all and then gives a null pointer, from which a
    // std::string must not be built.
    std::string user = usm->get_user().c_str() ? usm->get_user().c_str() : "";
    std::string context = usm->get_context().c_str() ? usm->get_context().c_str() : "";
    record.securityName = user.data();
    record.securityNameLen = user.size();
    if (probe_) {
      // The probe goes out unauthenticated and without a user, as the library
      // probes for an engine itself.
      record.securityName = const_cast<char*>("");
      record.securityNameLen = 0;
      record.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    } else {
      // The keys are made before the session is opened, so a wrong level, protocol or pass phrase
      // ends here without any network traffic.
      PmcStatus status = make_usm_keys(usm, &record);
      if (status != PMC_OK) return status;
    }
    if (!context.empty()) {
      record.contextName = context.data();
      record.contextNameLen = context.size();
    }

    const IPmcNetworkAddress* address = target->get_address();
    if (!address || !address->get_address_text()) return PMC_E_ARG;
    std::string peer;
    PmcStatus status =
        pms_v3_peer_name(address->get_protocol(), address->get_address_text(), address->get_port(),
                         target->get_local_port(), &peer);
    if (status != PMC_OK) return status;
    record.peername = peer.data();

    std::vector<u_char> engine;
    // With a known engine id the library can address the agent directly. If the target has none,
    // the field stays unset and the library discovers the engine itself, which costs an extra
    // exchange.
    if (const IPmcOctetBuffer* e = usm->get_engine(); e && e->get_length()) {
      engine.assign(e->get_data(), e->get_data() + e->get_length());
      record.securityEngineID = engine.data();
      record.securityEngineIDLen = engine.size();
    }
    // Without this flag the library would run its own engine discovery for a session that has no
    // engine id. That finds a single engine, while the probe is meant to gather answers from many
    // agents.
    if (probe_) record.flags |= SNMP_FLAGS_DONT_PROBE;

    session_ = snmp_open(&record);
    if (!session_) {
      LogLibraryError(&record, "snmp_open");
      // On failure there is no session, so the error number is read from the record. Numbers
      // without a specific mapping, and a missing number, are reported as PMC_E_ARG, since the
      // record was built from the target's settings.
      PmcStatus mapped = pms_map_snmp_error(record.s_snmp_errno);
      return mapped == PMS_E_LIBRARY || mapped == PMC_OK ? PMC_E_ARG : mapped;
    }
    return PMC_OK;
  }

  // Sets level, protocols and keys in the record. Level 0 needs no keys and returns at once, level
  // 1 goes through the authentication part, and level 2 goes through both parts.
  PmcStatus make_usm_keys(IPmsUsmView* usm, netsnmp_session* record) {
    switch (usm->get_security_level()) {
      case 0:
        record->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
        return PMC_OK;
      case 1:
        record->securityLevel = SNMP_SEC_LEVEL_AUTHNOPRIV;
        break;
      case 2:
        record->securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
        break;
      default:
        return PMC_E_ARG;
    }
    switch (usm->get_auth_protocol()) {
      case 1:
        record->securityAuthProto = usmHMACMD5AuthProtocol;
        break;
      case 2:
        record->securityAuthProto = usmHMACSHA1AuthProtocol;
        break;
      default:
        return PMC_E_ARG;
    }
    // The MD5 and SHA-1 protocol OIDs have the same length, so one constant serves both cases.
    record->securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
    // This build of the library asks for the full key room of its session
    // record (64 bytes), more than a digest needs.
    const CPmcText& auth = usm->get_auth_pass_phrase();
    record->securityAuthKeyLen = 0;
    if (!auth.empty()) {
      // The length goes in as the room available and comes out as the key's real size: 16 bytes
      // for MD5, 20 for SHA-1.
      record->securityAuthKeyLen = sizeof record->securityAuthKey;
      // Hashes the pass phrase into the master key Ku, which is not yet tied to an engine. The
      // library derives the engine's own key from it once the engine id is known, so the same
      // steps serve whichever agent is asked.
      int r = generate_Ku(record->securityAuthProto, record->securityAuthProtoLen,
                          reinterpret_cast<const u_char*>(auth.c_str()), auth.length(), record->securityAuthKey,
                          &record->securityAuthKeyLen);
      if (r != SNMPERR_SUCCESS) {
        LogLibraryError(record, "generate_Ku");
        return pms_map_snmp_error(r);
      }
    }
    // Level 1 is complete here; the privacy protocol is not even looked at, so an unset one does
    // no harm.
    if (record->securityLevel != SNMP_SEC_LEVEL_AUTHPRIV) return PMC_OK;
    switch (usm->get_priv_protocol()) {
      case 1:
        record->securityPrivProto = usmDESPrivProtocol;
        break;
      case 2:
        record->securityPrivProto = usmAESPrivProtocol;
        break;
      default:
        return PMC_E_ARG;
    }
    // The DES and AES protocol OIDs are equally long too, so the DES constant fits both.
    record->securityPrivProtoLen = USM_PRIV_PROTO_DES_LEN;
    const CPmcText& priv = usm->get_priv_pass_phrase();
    record->securityPrivKeyLen = 0;
    if (!priv.empty()) {
      // The privacy key is made with the authentication protocol's hash.
      record->securityPrivKeyLen = sizeof record->securityPrivKey;
      int r = generate_Ku(record->securityAuthProto, record->securityAuthProtoLen,
                          reinterpret_cast<const u_char*>(priv.c_str()), priv.length(), record->securityPrivKey,
                          &record->securityPrivKeyLen);
      if (r != SNMPERR_SUCCESS) {
        LogLibraryError(record, "generate_Ku");
        return pms_map_snmp_error(r);
      }
    }
    return PMC_OK;
  }

  // Builds the library PDU that goes with the open session. A PDU left half-filled by an error
  // stays in pdu_ and is freed by the destructor.
  PmcStatus build_pdu(IPmsPdu* pdu) {
    int command;
    if (probe_) {
      command = SNMP_MSG_GET;
    } else {
      switch (pdu->get_type()) {
        case PMS_PDU_GET:
          command = SNMP_MSG_GET;
          break;
        case PMS_PDU_GETNEXT:
          command = SNMP_MSG_GETNEXT;
          break;
        case PMS_PDU_SET:
          command = SNMP_MSG_SET;
          break;
        case PMS_PDU_TRAP:
          command = SNMP_MSG_TRAP2;
          break;
        default:
          return PMC_E_UNSUPPORTED;  // no caller sends other kinds over SNMPv3
      }
    }
    pdu_ = snmp_pdu_create(command);
    if (!pdu_) {
      LogLibraryError(session_, probe_ ? "snmpv3_build_probe_pdu" : "snmp_pdu_create");
      return PMC_E_MEMORY;
    }
    // snmp_pdu_create has already given the PDU an id of its own; it is replaced by the caller's,
    // so that both sides speak of the same request.
    pdu_->reqid = pdu->get_request_id();
    if (probe_) {
      pdu_->version = SNMP_VERSION_3;
      pdu_->securityModel = SNMP_SEC_MODEL_USM;
      pdu_->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
      // snmp_free_pdu frees these two names, so they must come from the heap and cannot be
      // literals.
      pdu_->securityName = strdup("");
      pdu_->contextName = strdup("");
      if (!pdu_->securityName || !pdu_->contextName) return PMC_E_MEMORY;
      return PMC_OK;
    }
    // A PDU without a binding list gets a new empty one, and the request then goes out without
    // variables.
    IPmsVarBindList* list = pdu->get_varbinds();
    if (!list) {
      PmcStatus status = PMC_OK;
      list = pms_create_var_bind_list(&status);
      if (!list) return status;
      pdu->set_varbinds(list);
    }
    for (size_t i = 0; i < list->get_count(); ++i) {
      IPmsVarBind* binding = list->get_at(i);
      if (!binding) return PMC_E_ARG;
      PmcStatus status = add_varbind(binding);
      if (status != PMC_OK) return status;
    }
    return PMC_OK;
  }

  // Adds one binding to the library PDU. OIDs pass through their dotted text form, which the
  // library parses into its own number array; the value is handed over by address and length, and
  // the library copies it.
  PmcStatus add_varbind(IPmsVarBind* binding) {
    IPmsOid* binding_oid = binding->get_oid();
    IPmsValue* value = binding->get_value();
    if (!binding_oid || !value) return PMC_E_ARG;
    PmcStatus status = PMC_OK;
    Own<IPmcOctetBuffer> text(binding_oid->to_text(&status));
    if (!text) return status;
    // The text is taken by its length and copied into a string, which gives snmp_parse_oid the
    // terminated text it needs.
    std::string dotted(text->get_data(), text->get_length());
    oid name[MAX_OID_LEN];
    // Goes in as the capacity of the array and comes out as the count of numbers parsed.
    size_t name_length = MAX_OID_LEN;
    if (!snmp_parse_oid(dotted.c_str(), name, &name_length)) {
      LogLibraryError(session_, "snmp_parse_oid");
      return PMC_E_ARG;
    }
    netsnmp_variable_list* added = nullptr;
    switch (value->get_type()) {
      case PMS_INTEGER32: {
        // The library reads integers from a long as well as from an int. Widening the signed
        // 32-bit value keeps its sign, so -1 stays -1.
        long v = value->get_int32(&status);
        added = snmp_pdu_add_variable(pdu_, name, name_length, ASN_INTEGER, &v, sizeof v);
        break;
      }
      case PMS_COUNTER32:
      case PMS_GAUGE32:
      case PMS_TIMETICKS: {
        // Counter32, Gauge32 and TimeTicks share one unsigned form and differ just in the type tag
        // chosen below.
        u_long v = value->get_uint32(&status);
        u_char type = value->get_type() == PMS_COUNTER32 ? ASN_COUNTER
                      : value->get_type() == PMS_GAUGE32 ? ASN_GAUGE
                                                          : ASN_TIMETICKS;
        added = snmp_pdu_add_variable(pdu_, name, name_length, type, &v, sizeof v);
        break;
      }
      case PMS_COUNTER64: {
        // The library keeps a 64-bit counter as two halves: 4294967298 is a high part of 1 and a
        // low part of 2.
        struct counter64 v;
        v.high = value->get_high32(&status);
        v.low = value->get_low32(&status);
        added = snmp_pdu_add_variable(pdu_, name, name_length, ASN_COUNTER64, &v, sizeof v);
        break;
      }
      // An Opaque goes out as the octet string it holds.
      case PMS_OCTET_STRING:
      case PMS_OPAQUE:
      case PMS_IP_ADDRESS: {
        size_t length = 0;
        // There may be no byte pointer for a value without octets; a valid address is passed in
        // its place.
        const std::uint8_t* bytes = value->get_octets(&length, &status);
        u_char type = value->get_type() == PMS_IP_ADDRESS ? ASN_IPADDRESS : ASN_OCTET_STR;
        added = snmp_pdu_add_variable(pdu_, name, name_length, type, bytes ? bytes : reinterpret_cast<const u_char*>(""),
                                      length);
        break;
      }
      case PMS_OID: {
        Own<IPmcOctetBuffer> value_text(value->to_text(&status));
        if (!value_text) return status;
        std::string value_dotted(value_text->get_data(), value_text->get_length());
        oid v[MAX_OID_LEN];
        size_t v_length = MAX_OID_LEN;
        if (!snmp_parse_oid(value_dotted.c_str(), v, &v_length)) {
          LogLibraryError(session_, "snmp_parse_oid");
          return PMC_E_ARG;
        }
        // The library wants the length in bytes, not in numbers. An OID of 4 numbers gives 32
        // where an oid takes 8 bytes.
        added = snmp_pdu_add_variable(pdu_, name, name_length, ASN_OBJECT_ID, v, v_length * sizeof(oid));
        break;
      }
      case PMS_NULL:
        added = snmp_pdu_add_variable(pdu_, name, name_length, ASN_NULL, nullptr, 0);
        break;
      default:
        return PMC_E_UNSUPPORTED;
    }
    // The library returns null when it could not add the variable, for instance for a value length
    // that does not suit the type.
    if (!added) {
      LogLibraryError(session_, "snmp_add_var");
      return PMC_E_ARG;
    }
    return PMC_OK;
  }

  bool probe_;
  netsnmp_session* session_ = nullptr;
  netsnmp_pdu* pdu_ = nullptr;
};

// Writes one library response back into the caller's PDU and target; owns
// the response and frees it when it ends.
class NetSnmpResponseConverter {
 public:
  NetSnmpResponseConverter() = default;
  ~NetSnmpResponseConverter() {
    if (response_) snmp_free_pdu(response_);
  }
  NetSnmpResponseConverter(const NetSnmpResponseConverter&) = delete;
  NetSnmpResponseConverter& operator=(const NetSnmpResponseConverter&) = delete;

  // Takes the response (the converter frees it) and writes it into the PDU
  // and the target, which stay the caller's.
  PmcStatus convert_response(netsnmp_pdu* response, IPmsPdu* pdu, IPmsSnmpTarget* target) {
    // The converter holds one response at a time, so an earlier one is freed first. The new one is
    // stored before the arguments are checked, so it is freed even when PDU or target is missing.
    if (response_) snmp_free_pdu(response_);
    response_ = response;
    if (!response_ || !pdu || !target) return PMC_E_ARG;
    // The target goes first: if the response is not a usable SNMPv3 message, the PDU is left as it
    // was. The target itself may by then be partly rewritten.
    PmcStatus status = convert_target(target);
    return status == PMC_OK ? convert_pdu(pdu) : status;
  }

 private:
  // Writes the current library variable into a binding.
  PmcStatus convert_varbind(IPmsVarBind* binding) {
    const netsnmp_variable_list* var = current_;
    PmcStatus status = PMC_OK;
    IPmsOid* name = binding->get_oid();
    if (!name) {
      name = pms_create_oid(&status);
      if (!name) return status;
      binding->set_oid(name);
    }
    // The response's name replaces the request's. This matters for GetNext, where the agent
    // answers with the OID that follows the one asked for.
    name->clear();
    for (size_t i = 0; i < var->name_length; ++i) {
      status = name->append_number(static_cast<std::uint32_t>(var->name[i]));
      if (status != PMC_OK) return status;
    }
    std::uint32_t type;
    switch (var->type) {
      case ASN_INTEGER:
      case ASN_OCTET_STR:
      case ASN_NULL:
      case ASN_OBJECT_ID:
      case ASN_IPADDRESS:
      case ASN_COUNTER:
      case ASN_GAUGE:
      case ASN_TIMETICKS:
      case ASN_OPAQUE:
      case ASN_COUNTER64:
      case SNMP_NOSUCHOBJECT:
      case SNMP_NOSUCHINSTANCE:
      case SNMP_ENDOFMIBVIEW:
        // The library's tag is used as the PMS type without translation, so the PMS type numbers
        // must equal the ASN.1 tags. The three exception tags pass through the same way.
        type = var->type;
        break;
      case 0xC4:  // an octet string in the library's private form
        type = PMS_OCTET_STRING;
        break;
      case ASN_UINTEGER:  // Unsigned32 reads as Gauge32
        type = PMS_GAUGE32;
        break;
      default:
        return PMC_E_NOLIBRARY;
    }
    IPmsValue* value = binding->get_value();
    // A value object is reused when its type already fits. A Get usually carries Null, so a string
    // in the answer makes a new value object, which replaces the Null in the binding.
    if (!value || value->get_type() != type) {
      value = pms_create_value(type, &status);
      if (!value) return status;
      binding->set_value(value);
    }
    switch (type) {
      case PMS_INTEGER32:
        return value->set_int32(static_cast<std::int32_t>(*var->val.integer));
      case PMS_COUNTER32:
      case PMS_GAUGE32:
      case PMS_TIMETICKS:
        // The library stores unsigned 32-bit values in a long. The cast brings back the same 32
        // bits, so 4294967295 stays 4294967295.
        return value->set_uint32(static_cast<std::uint32_t>(*var->val.integer));
      case PMS_COUNTER64:
        // The halves are set one after the other, the low one just if the high one succeeded.
        status = value->set_high32(static_cast<std::uint32_t>(var->val.counter64->high));
        return status == PMC_OK ? value->set_low32(static_cast<std::uint32_t>(var->val.counter64->low)) : status;
      case PMS_OCTET_STRING:
      case PMS_IP_ADDRESS:
      case PMS_OPAQUE:
        return value->set_octets(var->val.string, var->val_len);
      case PMS_OID: {
        IPmsOid* v = value->as_oid();
        if (!v) return PMC_E_ARG;
        v->clear();
        // val_len counts bytes, so it is divided by the size of one number: 32 bytes are 4 numbers
        // where an oid takes 8 bytes.
        for (size_t i = 0; i < var->val_len / sizeof(oid); ++i) {
          status = v->append_number(static_cast<std::uint32_t>(var->val.objid[i]));
          if (status != PMC_OK) return status;
        }
        return PMC_OK;
      }
      default:
        return PMC_OK;  // Null and the exceptions carry nothing
    }
  }

  PmcStatus convert_pdu(IPmsPdu* pdu) {
    const netsnmp_pdu* response = response_;
    // The bindings come first, as this step also makes the list if the PDU had none. The pointer
    // fetched next is therefore valid for marking errors.
    PmcStatus status = convert_varbinds(pdu);
    if (status != PMC_OK) return status;
    IPmsVarBindList* list = pdu->get_varbinds();
    std::int32_t type;
    switch (response->command) {
      case SNMP_MSG_GET: type = PMS_PDU_GET; break;
      case SNMP_MSG_GETNEXT: type = PMS_PDU_GETNEXT; break;
      case SNMP_MSG_RESPONSE: type = PMS_PDU_RESPONSE; break;
      case SNMP_MSG_SET: type = PMS_PDU_SET; break;
      case SNMP_MSG_GETBULK: type = PMS_PDU_GETBULK; break;
      case SNMP_MSG_INFORM: type = PMS_PDU_INFORM; break;
      case SNMP_MSG_TRAP2: type = PMS_PDU_TRAP; break;
      case SNMP_MSG_REPORT: type = PMS_PDU_REPORT; break;
      // An unknown command does not fail the conversion; the PDU gets type -1, and its bindings
      // and error fields are still filled.
      default: type = -1; break;
    }
    pdu->set_type(type);
    pdu->set_request_id(static_cast<std::int32_t>(response->reqid));
    pdu->set_error_status(pms_map_error_status(response->errstat));
    pdu->set_error_index(response->errindex);
    // With an error the list is told its number and index; without one, old marks from an earlier
    // use of the PDU are cleared.
    if (response->errstat != 0)
      list->mark_error(static_cast<std::int32_t>(response->errstat), response->errindex);
    else
      list->set_all_status(0);
    return PMC_OK;
  }

  // The response's variables over the request's bindings in order: extra
  // variables get new bindings, bindings beyond the last variable go.
  PmcStatus convert_varbinds(IPmsPdu* pdu) {
    PmcStatus status = PMC_OK;
    IPmsVarBindList* list = pdu->get_varbinds();
    if (!list) {
      list = pms_create_var_bind_list(&status);
      if (!list) return status;
      pdu->set_varbinds(list);
    }
    // Counts the variables written so far and is at the same time the index of the binding that
    // takes the next one. After the loop it is the length the list should have.
    size_t n = 0;
    for (const netsnmp_variable_list* var = response_->variables; var; var = var->next_variable, ++n) {
      IPmsVarBind* binding = n < list->get_count() ? list->get_at(n) : nullptr;
      if (n >= list->get_count()) {
        binding = pms_create_var_bind(&status);
        if (!binding) return status;
        // The list takes the binding over just when append succeeds; otherwise it is still owned
        // here and has to be released.
        status = list->append(binding);
        if (status != PMC_OK) {
          binding->release();
          return status;
        }
      }
      if (!binding) return PMC_E_ARG;
      // convert_varbind takes its source from this member, so it must be set before the call.
      current_ = var;
      status = convert_varbind(binding);
      if (status != PMC_OK) return status;
    }
    // With 3 bindings and 2 variables, n is 2 and the binding at index 2 goes. Removing at the
    // same index works because later ones move up. If nothing comes back from remove_at, the loop
    // stops, as it might otherwise never end.
    while (list->get_count() > n) {
      IPmsVarBind* removed = nullptr;
      list->remove_at(n, &removed);
      if (removed) removed->release();
      else break;
    }
    return PMC_OK;
  }

  PmcStatus convert_target(IPmsSnmpTarget* target) {
    const netsnmp_pdu* response = response_;
    IPmsUsmView* usm = PmsUsmOf(target);
    if (!usm) return PMC_E_UNSUPPORTED;
    if (response->version != SNMP_VERSION_3) return PMC_E_ARG;
    target->set_version(PMS_SNMP_V3);
    // Name and context are built from pointer and length, so the copy does not depend on a
    // terminating zero in the library's buffers.
    std::string user(response->securityName ? response->securityName : "", response->securityNameLen);
    usm->set_user(user.c_str());
    switch (response->securityLevel) {
      case SNMP_SEC_LEVEL_NOAUTH: usm->set_security_level(0); break;
      case SNMP_SEC_LEVEL_AUTHNOPRIV: usm->set_security_level(1); break;
      case SNMP_SEC_LEVEL_AUTHPRIV: usm->set_security_level(2); break;
      default: return PMC_E_ARG;
    }
    std::string context(response->contextName ? response->contextName : "", response->contextNameLen);
    usm->set_context(context.c_str());
    // If the sender cannot be read from the transport data, the target keeps the address it had.
    std::string sender = SenderText(response);
    if (!sender.empty()) {
      PmcStatus status = PMC_OK;
      Own<IPmcNetworkAddress> address(pmc_create_network_address_by_text(sender.c_str(), 0, &status));
      if (!address) return status;
      target->set_address(address.get());
    }
    // The engine id of the answer is kept in the target. A later request with the same target
    // finds it in open_session, and the library need not discover the engine again.
    return usm->set_engine(response->securityEngineID, response->securityEngineIDLen);
  }

  netsnmp_pdu* response_ = nullptr;
  const netsnmp_variable_list* current_ = nullptr;
};

// The status of a failed library exchange, logged under the call's name: a
// time-out as such, any other failure by the session's library error.
PmcStatus ExchangeFailure(netsnmp_session* session, int library_status, const char* call) {
  // Logged before the mapping, while the session still holds the error of the failed call.
  LogLibraryError(session, call);
  PmcStatus status = pms_map_synch_status(library_status);
  // The synch status tells just a time-out from other failures; PMC_E_SYSTEM stands for the latter
  // and is replaced by what the session's error number says.
  if (status == PMC_E_SYSTEM) status = pms_map_snmp_error(session->s_snmp_errno);
  // A failure the library gave no error number for is still a failure.
  return status == PMC_OK ? PMS_E_LIBRARY : status;
}

// One exchange through the library; the library is started by the caller.
PmcStatus SendSyncInternal(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  CPmcScopeTrace trace(g_pmc_snmp_logger, "v3RequestSession::send_sync_internal(IPmsPdu*, IPmsSnmpTarget*)");
  if (!pdu || !target) return PMC_E_ARG;
  NetSnmpResponseConverter converter;
  NetSnmpRequestBuilder builder(false);
  // The mask clears the top bit, so the id is never negative: 0x80000005 becomes 5. SNMP allows
  // request ids up to 0x7FFFFFFF.
  pdu->set_request_id(static_cast<std::int32_t>(pmc_next_request_id() & 0x7FFFFFFF));
  PmcStatus status = builder.open(pdu, target);
  if (status != PMC_OK) return status;
  netsnmp_pdu* response = nullptr;
  // The PDU belongs to the library from here on, whether or not the send succeeds, which is why
  // take_pdu clears the builder's pointer.
  int library_status = snmp_synch_response(builder.session(), builder.take_pdu(), &response);
  if (library_status != STAT_SUCCESS) {
    status = ExchangeFailure(builder.session(), library_status, "snmp_synch_response");
    // A response that came with a failure is still written back and freed, but the result of that
    // is ignored, so the caller sees the failure of the exchange.
    if (response) converter.convert_response(response, pdu, target);
    return status;
  }
  if (!response) return PMS_E_RECEIVE;
  return converter.convert_response(response, pdu, target);
}

// What the discovery's receive callback collects.
struct Discovery {
  // Keeps the select loop in GetEngineIdBroadcast running; the callback clears it on a time-out or
  // a disconnect.
  bool waiting = true;
  int status = STAT_SUCCESS;
  // The probe's id, against which answers are compared.
  long request_id = 0;
  // Borrowed from the builder; the callback leaves its error number here, where ExchangeFailure
  // looks for it.
  netsnmp_session* session = nullptr;
  // Owned by the caller; the callback adds one target for each new sender.
  CPmsEngineList* engines = nullptr;
};

// Called by the library during the send, the read and the time-out calls, on the thread that runs
// the discovery. Answers add to the list without ending the wait; that happens on a time-out or a
// disconnect.
int BroadcastCallback(int operation, netsnmp_session*, int request_id, netsnmp_pdu* pdu, void* magic) {
  CPmcScopeTrace trace(g_pmc_snmp_logger, "broadcast_callback");
  auto* d = static_cast<Discovery*>(magic);
  if (!d) return 2;
  if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu) {
    // A message with a foreign id is passed over unless it is a Report, because a Report is how an
    // SNMPv3 agent answers an engine probe.
    if (request_id != d->request_id && pdu->command != SNMP_MSG_REPORT) return 2;
    std::uint16_t port = 0;
    std::string sender = SenderText(pdu, &port);
    if (sender.empty()) return 2;
    // Takes each sender once, so an agent that answers a repeated probe again is not asked twice.
    // The address text alone is compared, so two agents at one address but on different ports
    // count as one.
    for (size_t i = 0; i < d->engines->get_count(); ++i) {
      IPmsSnmpTarget* known = d->engines->get_at(i);
      const IPmcNetworkAddress* a = known ? known->get_address() : nullptr;
      if (!a || !a->get_address_text()) return 2;
      if (sender == a->get_address_text()) return 2;
    }
    // The agent is asked again where it answered from, its port included:
    // an agent need not listen on the standard port.
    PmcStatus status = PMC_OK;
    Own<IPmcNetworkAddress> address(pmc_create_network_address_by_text(sender.c_str(), port, &status));
    Own<IPmsSnmpTarget> target(pms_create_usm_target(&status));
    if (!address || !target) return 2;
    target->set_address(address.get());
    if (IPmsUsmView* usm = PmsUsmOf(target.get()))
      usm->set_engine(pdu->securityEngineID, pdu->securityEngineIDLen);
    // Ownership passes from the local holder to the list.
    d->engines->push_back(target.release());
  } else if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
    // The time-out ends the wait in any case but counts as one just when no agent has answered.
    // After one or more answers the status stays STAT_SUCCESS.
    d->waiting = false;
    if (d->engines->get_count() == 0) {
      d->status = STAT_TIMEOUT;
      if (d->session) d->session->s_snmp_errno = SNMPERR_TIMEOUT;
    }
  } else if (operation == NETSNMP_CALLBACK_OP_DISCONNECT) {
    d->waiting = false;
    d->status = STAT_ERROR;
    if (d->session) d->session->s_snmp_errno = SNMPERR_ABORT;
  }
  // The request stays outstanding: every further answer comes here too.
  return 2;
}

// Sends one probe to the target's address, usually a broadcast address, and gathers everyone who
// answers until the time runs out. The PDU made here merely carries the request id; the builder
// sets up the probe itself.
PmcStatus GetEngineIdBroadcast(IPmsSnmpTarget* target, CPmsEngineList* engines) {
  CPmcScopeTrace trace(g_pmc_snmp_logger, "v3RequestSession::get_engine_id_broad_cast");
  if (!target || !engines) return PMC_E_ARG;
  PmcStatus status = PMC_OK;
  Own<IPmsPdu> pdu(pms_create_pdu(&status));
  if (!pdu) return status;
  pdu->set_request_id(static_cast<std::int32_t>(pmc_next_request_id() & 0x7FFFFFFF));
  NetSnmpRequestBuilder builder(true);
  status = builder.open(pdu.get(), target);
  if (status != PMC_OK) return status;

  netsnmp_session* session = builder.session();
  // The snmp_sess calls work on the library's single-session handle and not on the session
  // pointer, so it is looked up first.
  void* single = snmp_sess_pointer(session);
  netsnmp_transport* transport = single ? snmp_sess_transport(single) : nullptr;
  if (transport && transport->sock >= 0) {
    int on = 1;
    // A datagram socket may not send to a broadcast address until this option is set; the system
    // refuses the send otherwise.
    setsockopt(transport->sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  }
  Discovery d;
  d.session = session;
  d.engines = engines;
  netsnmp_pdu* probe = builder.take_pdu();
  // Read before the send, because a PDU that has been sent belongs to the library, and because the
  // callback can run within the send and needs the id.
  d.request_id = probe->reqid;
  // A failed send returns 0 and leaves the PDU with the caller, so it is freed here. The same
  // branch covers a session without a handle.
  if (!single || !snmp_sess_async_send(single, probe, BroadcastCallback, &d)) {
    snmp_free_pdu(probe);
    // When nobody answers, Debian's library waits out the probe's time
    // within the send, reports the time-out to the callback and then fails
    // the send: that is the normal end of a discovery, not a send failure.
    if (d.waiting) {
      d.waiting = false;
      d.status = STAT_ERROR;
    }
  }
  while (d.waiting) {
    // In goes block = 1; the library sets it to 0 and fills in the timeout when a request is
    // pending. All of these are set afresh in each round, since select changes the set.
    int fds = 0, block = 1;
    fd_set readers;
    FD_ZERO(&readers);
    struct timeval timeout{};
    snmp_sess_select_info(single, &fds, &readers, &timeout, &block);
    int ready = select(fds, &readers, nullptr, nullptr, block ? nullptr : &timeout);
    // Readable data goes to the library, which calls BroadcastCallback. A wait that ran out lets
    // the library resend or report the time-out. A select broken off by a signal is repeated, and
    // any other error ends the loop.
    if (ready > 0)
      snmp_sess_read(single, &readers);
    else if (ready == 0)
      snmp_sess_timeout(single);
    else if (errno != EINTR) {
      d.status = STAT_ERROR;
      break;
    }
  }
  // If nobody answers, STAT_TIMEOUT maps to -203 and from there to PMC_OK, so the caller gets
  // success with an empty list. A disconnect or a failed select stays an error.
  status = d.status == STAT_SUCCESS ? PMC_OK : ExchangeFailure(session, d.status, "snmp_sess_synch_response_cb");
  // The end of the waiting time is the normal end of a discovery.
  if (status == -203) status = PMC_OK;
  return status;
}

// True for failures that concern a single agent: no answer, a bad receive, a security mismatch or
// an unusable message. The broadcast leaves such an agent out and goes on; other failures, such as
// PMS_E_SEND, stop it.
bool DropsAgent(PmcStatus status) {
  return status == -203 || status == PMS_E_RECEIVE || status == PMS_E_SECURITY || status == PMS_E_MESSAGE;
}

// Holds no data of its own: each call opens a library session and closes it again, so nothing
// carries over from one request to the next except what was written into the target.
class v3RequestSession final : public IPmsSession {
 public:
  void release() override { delete this; }

  PmcStatus send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override {
    CPmcScopeTrace trace(g_pmc_snmp_logger, "v3RequestSession::send_sync(IPmsSnmpPacket*)");
    // Declared before the exchange starts and held until it has returned, so the builder and
    // converter inside SendSyncInternal also free their library objects while the library is held.
    CPmcSnmpLibraryScope library;
    if (!library.started()) return PMC_E_NOLIBRARY;
    return SendSyncInternal(pdu, target);
  }

  PmcStatus send_sync(IPmsSnmpPacket* packet) override {
    if (!packet) return PMC_E_ARG;
    // PDU and target are taken out of the packet for the call and are owned here meanwhile. Both
    // are put back whatever the status, so no return may be added in between.
    IPmsPdu* pdu = packet->detach_pdu();
    IPmsSnmpTarget* target = packet->detach_target();
    // Goes through the overload above, which takes hold of the library and rejects a missing PDU
    // or target.
    PmcStatus status = send_sync(pdu, target);
    packet->set_pdu(pdu);
    packet->set_target(target);
    return status;
  }

  PmcStatus send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** list) override {
    CPmcScopeTrace trace(g_pmc_snmp_logger,
                         "v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket*, IPmsSnmpPacketList**)");
    if (!packet) return PMC_E_ARG;
    IPmsPdu* pdu = packet->detach_pdu();
    IPmsSnmpTarget* target = packet->detach_target();
    PmcStatus status = send_broad_cast_sync(pdu, target, list);
    packet->set_pdu(pdu);
    packet->set_target(target);
    return status;
  }

  PmcStatus send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) override {
    CPmcScopeTrace trace(g_pmc_snmp_logger,
                         "v3RequestSession::send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**)");
    if (!pdu || !target || !out) return PMC_E_ARG;
    // Held for the discovery and for all exchanges after it, so a broadcast to many slow agents
    // keeps other threads out of the library for that long.
    CPmcSnmpLibraryScope library;
    if (!library.started()) return PMC_E_NOLIBRARY;
    CPmsEngineList engines;
    PmcStatus status = GetEngineIdBroadcast(target, &engines);
    if (status != PMC_OK) return status;
    Own<IPmsSnmpPacketList> result(pms_create_snmp_packet_list(&status));
    if (!result) return status;
    PmcStatus loop = PMC_OK;
    for (size_t i = 0; i < engines.get_count(); ++i) {
      IPmsSnmpTarget* engine = engines.get_at(i);
      PmcStatus s = PMC_OK;
      // Each agent is asked with copies, because an exchange overwrites PDU and target with the
      // answer. The caller's originals stay as they are and serve the next agent too.
      Own<IPmsSnmpTarget> target_clone(target->clone(&s));
      if (!target_clone) {
        loop = s;
        continue;
      }
      IPmsUsmView* clone_usm = PmsUsmOf(target_clone.get());
      IPmsUsmView* engine_usm = PmsUsmOf(engine);
      if (!clone_usm || !engine_usm) return PMC_E_ARG;
      // The clone still points at the broadcast address; it gets the agent's own address and,
      // below, its engine id, so the request goes to that agent without another discovery.
      target_clone->set_address(engine->get_address());
      const IPmcOctetBuffer* id = engine_usm->get_engine();
      clone_usm->set_engine(id ? reinterpret_cast<const std::uint8_t*>(id->get_data()) : nullptr,
                            id ? id->get_length() : 0);
      Own<IPmsPdu> pdu_clone(pdu->clone(&s));
      if (!pdu_clone) {
        loop = s;
        continue;
      }
      // The full request with the caller's user and keys; the probe had neither.
      loop = SendSyncInternal(pdu_clone.get(), target_clone.get());
      if (loop == PMC_OK) {
        Own<IPmsSnmpPacket> packet(pms_create_snmp_packet(&s));
        if (!packet) {
          loop = s;
          break;
        }
        // The packet takes over both clones, so the local holders give them up.
        packet->set_pdu(pdu_clone.release());
        packet->set_target(target_clone.release());
        // The holder still owns the packet during this call and frees it if the list refuses it.
        // After a success the list owns it and the holder lets go.
        s = result->push_back(packet.get());
        if (s != PMC_OK) {
          loop = s;
          break;
        }
        packet.release();
      } else if (!DropsAgent(loop)) {
        break;
      }
    }
    // A dropped agent leaves its status in loop, which must not fail the whole call. If two agents
    // are found and both time out, the result is PMC_OK with an empty list. On a real failure the
    // packets gathered so far are freed and the output is not written.
    if (loop != PMC_OK && !DropsAgent(loop)) return loop;
    *out = result.release();
    return PMC_OK;
  }
};

// Gives the library's session the plain factory signature that the dispatcher stores.
IPmsSession* CreateSession(PmcStatus* status) {
  return pms_create_v3_request_session(status);
}

}  // namespace

// Releases the targets still held, so an engine list on the stack cleans up on an early return.
CPmsEngineList::~CPmsEngineList() { clear(); }

void CPmsEngineList::push_back(IPmsSnmpTarget* target) {
  if (!target) return;
  // Growing the vector can throw when memory runs out. The exception must stop here, because
  // BroadcastCallback adds targets while being called from the C library.
  try {
    targets_.push_back(target);
  } catch (...) {
    target->release();  // the list owns what it is given, kept or not
  }
}

// The target stays the list's and is valid until clear or the list's end; an index past the end
// gives null.
IPmsSnmpTarget* CPmsEngineList::get_at(size_t index) const {
  return index < targets_.size() ? targets_[index] : nullptr;
}

void CPmsEngineList::clear() {
  for (IPmsSnmpTarget* target : targets_) target->release();
  targets_.clear();
}

IPmsSession* pms_create_v3_request_session(PmcStatus* status) {
  return PmcNew<v3RequestSession>(status);
}

// Acts on the whole process. A dispatcher that has already made its USM session keeps that one.
void pms_install_v3_request_session() {
  pms_set_usm_session_factory(CreateSession);
}

// Sorts the library's synch result into success, time-out and the rest. PMC_E_SYSTEM is a marker
// for ExchangeFailure, which then looks up the detailed error number.
PmcStatus pms_map_synch_status(int library_status) {
  if (library_status == STAT_SUCCESS) return PMC_OK;
  if (library_status == STAT_TIMEOUT) return -203;
  return PMC_E_SYSTEM;
}

// The grouping also steers the broadcast: numbers mapped to -203, PMS_E_RECEIVE, PMS_E_SECURITY or
// PMS_E_MESSAGE drop one agent, the others end it. Moving a number to another group therefore
// changes more than the reported status. For example, -24 skips the agent, while -12 becomes
// PMS_E_SEND and stops the loop.
PmcStatus pms_map_snmp_error(int e) {
  switch (e) {
    case SNMPERR_SUCCESS:
      return PMC_OK;
    case -24:
      return -203;
    case -25: case -32:
      return PMS_E_RECEIVE;
    case -12:
      return PMS_E_SEND;
    case -30: case -33: case -34: case -35: case -36: case -37: case -42: case -43: case -44: case -46:
      return PMS_E_SECURITY;
    case -11: case -13: case -29: case -31: case -38: case -41: case -47: case -48: case -49: case -50: case -64:
      return PMS_E_MESSAGE;
    case -3: case -4: case -5: case -14: case -17: case -19: case -23: case -27: case -28: case -45: case -56:
    case -57: case -58: case -59: case -60: case -61:
      return PMC_E_ARG;
    case -62:
      return PMC_E_MEMORY;
    case -66:
      return PMC_E_NOLIBRARY;
    default:
      return PMS_E_LIBRARY;
  }
}

std::int32_t pms_map_error_status(long error_status) {
  // SNMP defines the error statuses 0 to 18, which pass unchanged. Anything else becomes 100, so
  // both 19 and -1 give 100.
  return error_status >= 0 && error_status <= 18 ? static_cast<std::int32_t>(error_status) : 100;
}

// Builds the peer name in the form Net-SNMP reads, with the transport in front where it is not the
// default UDP over IPv4. The output is written just on success.
PmcStatus pms_v3_peer_name(std::int32_t protocol, const char* address_text, std::uint16_t port,
                           std::uint16_t local_port, std::string* out) {
  if (!address_text || !out) return PMC_E_ARG;
  std::uint16_t p = port ? port : local_port;
  std::string name;
  switch (protocol) {
    case IPmcNetworkAddress::kIPv6:
      // The brackets keep the colons inside an IPv6 address apart from the one before the port.
      name = std::string("udp6:[") + address_text + "]";
      if (p) name += ":" + std::to_string(p);
      break;
    case IPmcNetworkAddress::kIPv4:
      name = address_text;
      // Port 161 is added as ":161". When no port is known, nothing is added and the library uses
      // its default.
      if (p) name += ":" + std::to_string(p);
      break;
    case IPmcNetworkAddress::kIPX:
      name = std::string("ipx:") + address_text;
      // IPX names separate the port with a slash, unlike the two UDP forms.
      if (p) name += "/" + std::to_string(p);
      break;
    default:
      return PMC_E_ARG;
  }
  *out = std::move(name);
  return PMC_OK;
}
