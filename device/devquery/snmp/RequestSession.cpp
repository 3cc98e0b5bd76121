// The request session of SNMPv1 and SNMPv2c, and the transport part the
// sessions share. An operation sends the encoded request and waits for the
// answer with the target's time-out and retries, over the socket of the
// session's last exchange when that served the same protocol and local port
// (a table walk's rows share one socket) and over a new one otherwise;
// a request too large for one message (or answered tooBig) is split into
// fragments whose answers are merged back into the caller's PDU.
//
// An answer is taken only when it comes from the address and port asked,
// carries the request-id sent and is a Response; anything else is dropped
// like a foreign datagram, so that another host or a stale answer cannot
// stand in for the agent.
#include <chrono>
#include <cstring>
#include <new>

#include "log/PmcLog.h"
#include "net/DataGramSocket.h"
#include "net/PmcNetworkAddress.h"
#include "snmp/PmcMake.h"
#include "snmp/PmcRequestId.h"
#include "snmp/PmsSession.h"
#include "snmp/PmsTransStream.h"

namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

template <class T>
void Release(T*& object) {
  if (object) object->release();
  object = nullptr;
}

const char* TextOf(IPmcNetworkAddress* address) {
  const char* text = address ? address->get_address_text() : nullptr;
  return text ? text : "";
}

IPmcLogger* Log() { return g_pmc_snmp_logger.get(); }

// The same protocol, port and address text.
bool SameText(IPmcNetworkAddress* a, IPmcNetworkAddress* b) {
  const char* x = a->get_address_text();
  const char* y = b->get_address_text();
  return a->get_protocol() == b->get_protocol() && a->get_port() == b->get_port() && x && y && std::strcmp(x, y) == 0;
}

// Whether a datagram came from the agent asked: the same protocol, port and
// address. The sender's text is usually the very text asked, which settles it
// without the canonical comparison of the address service.
bool FromAgent(IPmcNetworkAddress* agent, IPmcNetworkAddress* source) {
  if (!source) return false;
  if (SameText(agent, source)) return true;
  return source->get_protocol() == agent->get_protocol() && source->get_port() == agent->get_port() &&
         agent->equals(source);
}

// A time-out of 0 or less would send without waiting and a negative retry
// count would send nothing (or, read unsigned, for ever): neither can give
// an answer, so both are refused before anything is sent.
bool UsableTimes(IPmsSnmpTarget* target) { return target->get_timeout() > 0 && target->get_retries() >= 0; }

// Failures of the socket itself (creation, bind, receive, send, a system
// call), as against an agent that did not answer or answered badly.
bool IsSocketFailure(PmcStatus s) {
  return s == PMC_E_SYSTEM || s == PMC_E_SOCKET_CREATE || s == PMC_E_SOCKET_BIND || s == PMC_E_SOCKET_RECEIVE ||
         s == PMC_E_SOCKET_SEND;
}

class RequestSession final : public IPmsSession, public CPmsSessionTransport {
 public:
  ~RequestSession() override {
    Release(scratch_);
    Release(spare_bindings_);
    Release(answer_);
  }
  void release() override { delete this; }
  PmcStatus send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override;
  PmcStatus send_sync(IPmsSnmpPacket* packet) override;
  PmcStatus send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** list) override;
  PmcStatus send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** list) override;

 private:
  PmcStatus SendAndReceive(IPmsPdu* pdu, IPmsSnmpTarget* target, size_t* fragments);
  PmcStatus CheckReceived(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmcByteBuffer* datagram);
  PmcStatus MatchAnswer(IPmsPdu* pdu, std::int32_t request_id, std::int32_t error_status);
  PmcStatus TakeAnswer(IPmcByteBuffer* datagram, IPmsPdu* pdu, IPmsSnmpTarget* target);
  IPmsPduList* FragmentPdu(IPmsPdu* pdu, size_t n, PmcStatus* status);
  PmcStatus FragmentProcess(IPmsPdu* pdu, IPmsSnmpTarget* target, size_t n);
  PmcStatus AddAnswer(IPmcByteBuffer* datagram, IPmsSnmpTarget* request_target, IPmcNetworkAddress* source,
                      IPmsSnmpPacketList* list);

  // What an answer's version and community are decoded into: a copy of a
  // request target, kept for the answers that follow (the decoder writes
  // nothing else into it).
  IPmsSnmpTarget* scratch_ = nullptr;
  // The binding list an answer last replaced in the caller's PDU: the next
  // answer is decoded into it, so that its bindings, names and values are
  // used again instead of made anew.
  IPmsVarBindList* spare_bindings_ = nullptr;
  // The PDU answers are decoded into, kept after a Response read whole.
  IPmsPdu* answer_ = nullptr;
};

// ---- send_sync ------------------------------------------------------------

PmcStatus RequestSession::send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) {
  if (!pdu || !target) return PMC_E_ARG;
  IPmcNetworkAddress* address = target->get_address();
  if (!address || !UsableTimes(target)) return PMC_E_ARG;
  // The rows of a walk go out one after the other over one socket; a late
  // answer to an earlier row carries that row's request-id and is dropped.
  PmcStatus s = open_for_exchange(address->get_protocol(), target->get_local_port());
  if (s != PMC_OK) return s;
  size_t fragments = 0;
  s = SendAndReceive(pdu, target, &fragments);
  if (fragments != 0) s = FragmentProcess(pdu, target, fragments);
  // A socket that failed is not trusted with the next exchange.
  if (IsSocketFailure(s)) close();
  return s;
}

PmcStatus RequestSession::send_sync(IPmsSnmpPacket* packet) {
  if (!packet) return PMC_E_ARG;
  IPmsPdu* pdu = packet->detach_pdu();
  IPmsSnmpTarget* target = packet->detach_target();
  PmcStatus s = send_sync(pdu, target);
  packet->set_pdu(pdu);
  packet->set_target(target);
  return s;
}

PmcStatus RequestSession::SendAndReceive(IPmsPdu* pdu, IPmsSnmpTarget* target, size_t* fragments) {
  *fragments = 0;
  PmcStatus s = PMC_OK;
  size_t fitted = 0;
  IPmcByteBuffer* request = encode_request(pdu, target, &s, &fitted);
  if (!request) {
    if (s == PMC_E_TOOBIG) {
      IPmsVarBindList* bindings = pdu->get_varbinds();
      size_t count = bindings ? bindings->get_count() : 0;
      // Not even one binding fits (or the header alone is too big): no split can help.
      if (fitted == 0) return PMS_E_NO_SPLIT;
      *fragments = count == fitted ? 2 : (count + fitted - 1) / fitted;
    }
    return s;
  }
  IPmcNetworkAddress* destination = target->get_address();
  std::int32_t timeout = target->get_timeout();
  std::int32_t retries = target->get_retries();
  if (IPmcLogger* log = Log()) log->log(PMC_LOG_INFO, "_send_and_receive(): timeout= %d, retries=%d", timeout, retries);

  IPmcNetworkAddress* answered_by = nullptr;
  bool done = false;
  s = PMS_E_NO_ANSWER;
  for (std::int64_t t = 0; t < static_cast<std::int64_t>(retries) + 1 && !done; ++t) {
    if (IPmcLogger* log = Log())
      log->log(PMC_LOG_DEBUG, "_send_and_receive(): try %d, destination=%s", static_cast<int>(t), TextOf(destination));
    s = send(request, destination);
    if (s != PMC_OK) break;
    std::int64_t remaining = timeout, start = NowMs();
    while (remaining > 0 && !done) {
      IPmcNetworkAddress* source = nullptr;
      PmcStatus r = PMC_OK;
      IPmcByteBuffer* datagram = receive(static_cast<std::int32_t>(remaining), &source, &r);
      if (!datagram) {
        s = r;
        if (r == PMS_E_NO_ANSWER) {
          if (IPmcLogger* log = Log()) log->log(PMC_LOG_ERROR, "_send_and_receive(): receive timeout.");
        } else {
          if (IPmcLogger* log = Log()) log->log(PMC_LOG_ERROR, "_send_and_receive(): error=%d.", r);
          done = true;
        }
        Release(source);
        break;
      }
      if (IPmcLogger* log = Log()) log->log(PMC_LOG_DEBUG, "_send_and_receive(): receive from %s", TextOf(source));
      r = FromAgent(destination, source) ? TakeAnswer(datagram, pdu, target) : PMS_E_FOREIGN;
      s = r;
      if (r == PMS_E_ANSWER_TOOBIG) {
        if (IPmcLogger* log = Log()) log->log(PMC_LOG_DEBUG, "_send_and_receive(): receive packet is too big.");
        done = true;
      } else if (r != PMC_E_DECODE && r != PMS_E_FOREIGN) {
        done = true;
        if (r == PMC_OK) {
          answered_by = source;
          source = nullptr;
        }
      }
      recycle_received(datagram, source);
      std::int64_t now = NowMs();
      remaining -= now - start;
      start = now;
    }
  }
  // The target holds the address that answered; mostly that is the very
  // address it asked, which it then keeps.
  if (s == PMC_OK && answered_by && !SameText(destination, answered_by)) target->set_address(answered_by);
  recycle_received(nullptr, answered_by);
  recycle_request(request);
  if (s == PMS_E_ANSWER_TOOBIG) *fragments = 2;
  return s;
}

// 0 when the datagram answers this request, -210 when that answer is
// tooBig, -251 for anything else (another request-id, an unreadable header).
PmcStatus RequestSession::CheckReceived(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmcByteBuffer* datagram) {
  std::int32_t error_status = 0, request_id = 0;
  if (pms_get_trans_stream_manager()->peek_response(datagram, &error_status, &request_id, target->get_kind()) != PMC_OK)
    return PMS_E_FOREIGN;
  return MatchAnswer(pdu, request_id, error_status);
}

PmcStatus RequestSession::MatchAnswer(IPmsPdu* pdu, std::int32_t request_id, std::int32_t error_status) {
  if (request_id == pdu->get_request_id()) return error_status == 1 ? PMS_E_ANSWER_TOOBIG : PMC_OK;
  if (IPmcLogger* log = Log())
    log->log(PMC_LOG_DEBUG,
             "[RequestSession::check_received_raw_packet] request id not match. sended packet[%ud]:received packet[%ud].",
             static_cast<unsigned>(pdu->get_request_id()), static_cast<unsigned>(request_id));
  return PMS_E_FOREIGN;
}

// The datagram's answer to this request moved into the PDU: 0; -210 when
// the agent answered tooBig; -251 for another request's answer or an
// unreadable header; -250 for this request's answer that cannot be read.
// The datagram is decoded once, into a scratch PDU: a datagram that turns
// out malformed, foreign or not a Response leaves the caller's request
// intact for the next try. Only a datagram that fails to decode has its
// header read again, to tell a foreign one from a broken answer.
PmcStatus RequestSession::TakeAnswer(IPmcByteBuffer* datagram, IPmsPdu* pdu, IPmsSnmpTarget* target) {
  PmcStatus s = PMC_OK;
  IPmsPdu* answer = answer_ ? answer_ : pms_create_pdu(&s);
  answer_ = nullptr;
  if (!answer) return s;
  if (spare_bindings_) {
    answer->set_varbinds(spare_bindings_);
    spare_bindings_ = nullptr;
  }
  if (scratch_ && scratch_->get_kind() != target->get_kind()) Release(scratch_);
  if (!scratch_) scratch_ = target->clone(&s);
  if (!scratch_) {
    answer->release();
    return s;
  }
  s = decode_response(datagram, answer, scratch_);
  // A Response read whole has written nothing but its header and bindings:
  // that PDU serves the next answer.
  const bool reusable = s == PMC_OK && answer->get_type() == PMS_PDU_RESPONSE;
  if (s != PMC_OK) {
    PmcStatus header = CheckReceived(pdu, target, datagram);
    if (header != PMC_OK) s = header;
  } else {
    s = MatchAnswer(pdu, answer->get_request_id(), answer->get_error_status());
  }
  if (s == PMC_OK && answer->get_type() != PMS_PDU_RESPONSE) s = PMS_E_FOREIGN;
  // The answer's bindings move over; only the header is copied. The list
  // they replace is kept for the next answer, as is the answer's own list
  // when it was not taken.
  if (s == PMC_OK) s = pdu->copy_header(answer);
  IPmsVarBindList* left = answer->detach_varbinds();
  if (s == PMC_OK) {
    IPmsVarBindList* replaced = pdu->detach_varbinds();
    pdu->set_varbinds(left);
    left = replaced;
  }
  spare_bindings_ = left;
  if (reusable)
    answer_ = answer;
  else
    answer->release();
  return s;
}

// ---- fragments ------------------------------------------------------------

IPmsPduList* RequestSession::FragmentPdu(IPmsPdu* pdu, size_t n, PmcStatus* status) {
  IPmsPduList* list = pms_create_pdu_list(status);
  if (!list) return nullptr;
  IPmsVarBindList* all = pdu->detach_varbinds();
  size_t total = all ? all->get_count() : 0;
  size_t per = n ? total / n : 0, rest = n ? total % n : 0;
  PmcStatus s = PMC_OK;
  if (per == 0) {
    if (IPmcLogger* log = Log())
      log->log(PMC_LOG_ERROR, "[RequestSession::fragment_pdu] can't fragment the packet[%d] any more.",
               pdu->get_request_id());
    s = PMS_E_NO_SPLIT;
  }
  for (size_t i = 0; s == PMC_OK && i < n; ++i) {
    IPmsPdu* fragment = pdu->clone(&s);
    if (!fragment) break;
    IPmsVarBindList* part = all->take_front(i < rest ? per + 1 : per, &s);
    if (!part) {
      fragment->release();
      break;
    }
    fragment->set_varbinds(part);
    s = list->push_back(fragment);
    if (s != PMC_OK) fragment->release();
  }
  if (s == PMC_OK && all && all->get_count() != 0) {
    if (IPmcLogger* log = Log())
      log->log(PMC_LOG_ERROR, "[RequestSession::fragment_pdu] vb size of a fragmented packet is zero.");
    s = PMC_E_SYSTEM;
  }
  // The split PDU keeps what was not handed out: nothing on success, all
  // of its bindings when the split could not start.
  if (all) pdu->set_varbinds(all);
  PmcSetStatus(status, s);
  if (s != PMC_OK) {
    list->release();
    return nullptr;
  }
  return list;
}

PmcStatus RequestSession::FragmentProcess(IPmsPdu* pdu, IPmsSnmpTarget* target, size_t n) {
  PmcStatus s = PMC_OK;
  IPmsPduList* list = FragmentPdu(pdu, n, &s);
  if (!list) return s;
  if (IPmcLogger* log = Log())
    log->log(PMC_LOG_INFO, "[RequestSession::fragment_process] packet[%d] is fragmented to %d.", pdu->get_request_id(),
             static_cast<int>(n));
  IPmcListPosition* at = list->begin(&s);
  if (!at) {
    list->release();
    return s;
  }
  for (IPmsPdu* fragment; s == PMC_OK && (fragment = list->get_at(at)) != nullptr; list->next(at)) {
    size_t again = 0;
    s = SendAndReceive(fragment, target, &again);
    if (again != 0) s = FragmentProcess(fragment, target, again);
  }
  if (s == PMC_OK) {
    list->rewind(at);
    IPmsPdu* first = list->get_at(at);
    pdu->set_type(first ? first->get_type() : PMS_PDU_RESPONSE);
    pdu->set_error_status(0);
    pdu->set_error_index(0);
    std::int64_t offset = 0;
    for (IPmsPdu* fragment; (fragment = list->get_at(at)) != nullptr; list->next(at)) {
      if (pdu->get_error_status() == 0 && fragment->get_error_status() != 0) {
        pdu->set_error_status(fragment->get_error_status());
        pdu->set_error_index(offset + fragment->get_error_index());
      }
      IPmsVarBindList* bindings = fragment->get_varbinds();
      offset += bindings ? static_cast<std::int64_t>(bindings->get_count()) : 0;
      while (IPmsVarBind* binding = fragment->pop_front_binding()) {
        PmcStatus a = pdu->append_varbind(binding);
        if (a != PMC_OK) {
          binding->release();
          if (s == PMC_OK) s = a;
        }
      }
    }
  }
  list->end(at);
  list->release();
  return s;
}

// ---- broadcast --------------------------------------------------------------

PmcStatus RequestSession::send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** list) {
  if (!packet) return PMC_E_ARG;
  IPmsPdu* pdu = packet->detach_pdu();
  IPmsSnmpTarget* target = packet->detach_target();
  PmcStatus s = send_broad_cast_sync(pdu, target, list);
  packet->set_pdu(pdu);
  packet->set_target(target);
  return s;
}

}  // namespace

bool pms_is_acceptable_source(IPmcNetworkAddress* destination, IPmcNetworkAddress* source) {
  if (destination->get_protocol() != IPmcNetworkAddress::kIPX) return true;
  const char* to = TextOf(destination);
  const char* from = TextOf(source);
  if (std::strncmp(to, "00000000", 8) == 0) return true;
  return std::strncmp(to, from, 8) == 0;
}

namespace {

PmcStatus RequestSession::AddAnswer(IPmcByteBuffer* datagram, IPmsSnmpTarget* request_target,
                                    IPmcNetworkAddress* source, IPmsSnmpPacketList* list) {
  PmcStatus s = PMC_OK;
  IPmsSnmpTarget* target = pms_create_target_by_kind(request_target->get_kind(), &s);
  IPmsPdu* pdu = target ? pms_create_pdu(&s) : nullptr;
  IPmsSnmpPacket* packet = pdu ? pms_create_snmp_packet(&s) : nullptr;
  if (packet) s = decode_response(datagram, pdu, target);
  if (s == PMC_OK && pdu->get_type() != PMS_PDU_RESPONSE) s = PMS_E_FOREIGN;
  if (s == PMC_OK) {
    target->set_address(source);
    packet->set_pdu(pdu);
    packet->set_target(target);
    pdu = nullptr;
    target = nullptr;
    s = list->push_back(packet);
    if (s == PMC_OK) packet = nullptr;
  }
  Release(packet);
  Release(pdu);
  Release(target);
  return s;
}

PmcStatus RequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** list) {
  CPmcScopeTrace trace(g_pmc_snmp_logger, "RequestSession::send_broad_cast_sync");
  if (!pdu || !target || !list) return PMC_E_ARG;
  *list = nullptr;
  IPmcNetworkAddress* destination = target->get_address();
  if (!destination || !UsableTimes(target)) return PMC_E_ARG;
  PmcStatus s = open(destination->get_protocol(), target->get_local_port());
  if (s == PMC_OK) s = socket_->set_broadcast(true);
  if (s != PMC_OK) return s;
  IPmcByteBuffer* request = encode_request(pdu, target, &s, nullptr);
  if (!request) return s;
  IPmsSnmpPacketList* answers = pms_create_snmp_packet_list(&s);
  if (!answers) {
    recycle_request(request);
    return s;
  }
  std::int32_t timeout = target->get_timeout(), retries = target->get_retries();
  if (IPmcLogger* log = Log())
    log->log(PMC_LOG_INFO, "broad cast: timeout= %d, retries=%d, destination=%s", timeout, retries, TextOf(destination));
  bool failed = false;
  for (std::int64_t t = 0; t < static_cast<std::int64_t>(retries) + 1 && !failed; ++t) {
    if (IPmcLogger* log = Log()) log->log(PMC_LOG_DEBUG, "broad cast: try %d.", static_cast<int>(t));
    s = send(request, destination);
    if (s != PMC_OK) {
      failed = true;
      break;
    }
    std::int64_t remaining = timeout, start = NowMs();
    while (remaining > 0) {
      IPmcNetworkAddress* source = nullptr;
      PmcStatus r = PMC_OK;
      IPmcByteBuffer* datagram = receive(static_cast<std::int32_t>(remaining), &source, &r);
      if (!datagram) {
        Release(source);
        if (r != PMS_E_NO_ANSWER) {
          s = r;
          failed = true;
        }
        break;
      }
      // Agents answer from the port they were asked on, and with the
      // request-id sent; other datagrams are not answers to this search.
      bool ours = pms_is_acceptable_source(destination, source) && source->get_port() == destination->get_port() &&
                  CheckReceived(pdu, target, datagram) == PMC_OK;
      if (ours) {
        bool known = false;
        IPmcListPosition* at = answers->begin(&r);
        if (!at) {
          if (IPmcLogger* log = Log())
            log->log(PMC_LOG_ERROR, "[RequestSession::send_broad_cast_sync] fail search_new_packet().");
          s = r;
          failed = true;
        } else {
          for (IPmsSnmpPacket* p; !known && (p = answers->get_at(at)) != nullptr; answers->next(at))
            known = p->get_target() && p->get_target()->get_address() &&
                    p->get_target()->get_address()->equals(source);
          answers->end(at);
        }
        if (!failed && !known) {
          if (IPmcLogger* log = Log()) log->log(PMC_LOG_DEBUG, "broad cast: receive from new address:%s", TextOf(source));
          AddAnswer(datagram, target, source, answers);  // an answer that cannot be read is dropped
        }
      }
      recycle_received(datagram, source);
      if (failed) break;
      std::int64_t now = NowMs();
      remaining -= now - start;
      start = now;
    }
  }
  recycle_request(request);
  if (failed) {
    if (IPmcLogger* log = Log()) log->log(PMC_LOG_ERROR, "broad cast: error=%d.", s);
    answers->release();
    return s;
  }
  *list = answers;
  return PMC_OK;
}

}  // namespace

// ---- the transport part -----------------------------------------------------

CPmsSessionTransport::~CPmsSessionTransport() {
  if (socket_) socket_->release();
  if (spare_request_) spare_request_->release();
  if (spare_datagram_) spare_datagram_->release();
  if (spare_source_) spare_source_->release();
  delete[] block_;
}

PmcStatus CPmsSessionTransport::open(std::int32_t protocol, std::uint16_t local_port) {
  close();
  return local_port == 0 ? pmc_open_datagram_socket(protocol, &socket_)
                         : pmc_open_datagram_socket_on_port(protocol, local_port, &socket_);
}

PmcStatus CPmsSessionTransport::open_for_exchange(std::int32_t protocol, std::uint16_t local_port) {
  if (socket_ && reusable_ && protocol_ == protocol && local_port_ == local_port) return PMC_OK;
  PmcStatus s = open(protocol, local_port);
  if (s != PMC_OK) return s;
  reusable_ = true;
  protocol_ = protocol;
  local_port_ = local_port;
  return PMC_OK;
}

void CPmsSessionTransport::close() {
  if (socket_) socket_->release();
  socket_ = nullptr;
  reusable_ = false;
}

IPmcByteBuffer* CPmsSessionTransport::encode_request(IPmsPdu* pdu, IPmsSnmpTarget* target, PmcStatus* status,
                                                     size_t* count) {
  PmcStatus s = PMC_OK;
  IPmcByteBuffer* buffer = spare_request_ ? spare_request_ : pmc_create_byte_buffer(&s);
  spare_request_ = nullptr;
  if (!buffer) {
    PmcSetStatus(status, s);
    return nullptr;
  }
  pdu->set_request_id(static_cast<std::int32_t>(pmc_next_request_id()));
  size_t fitted = 0;
  s = pms_get_trans_stream_manager()->encode(pdu, target, buffer, &fitted);
  if (count) *count = fitted;
  PmcSetStatus(status, s);
  if (s != PMC_OK) {
    recycle_request(buffer);
    return nullptr;
  }
  return buffer;
}

void CPmsSessionTransport::recycle_request(IPmcByteBuffer* buffer) {
  if (!buffer) return;
  if (spare_request_)
    buffer->release();
  else
    spare_request_ = buffer;
}

PmcStatus CPmsSessionTransport::send(IPmcByteBuffer* buffer, IPmcNetworkAddress* destination) {
  if (!socket_ || !buffer) return PMC_E_ARG;
  return socket_->send(buffer->data_start(), static_cast<std::uint32_t>(buffer->size()), destination);
}

IPmcByteBuffer* CPmsSessionTransport::receive(std::int32_t timeout, IPmcNetworkAddress** source, PmcStatus* status) {
  *source = nullptr;
  if (!socket_) {
    PmcSetStatus(status, PMC_E_ARG);
    return nullptr;
  }
  if (!block_) block_ = new (std::nothrow) std::uint8_t[PMS_RECEIVE_SIZE];
  if (!block_) {
    PmcSetStatus(status, PMC_E_MEMORY);
    return nullptr;
  }
  std::uint32_t length = 0;
  IPmcNetworkAddress* from = spare_source_;
  spare_source_ = nullptr;
  PmcStatus s = from ? socket_->receive_into(block_, PMS_RECEIVE_SIZE, timeout, &length, from)
                     : socket_->receive(block_, PMS_RECEIVE_SIZE, timeout, &length, &from);
  if (s != PMC_OK) {
    recycle_received(nullptr, from);
    PmcSetStatus(status, s);
    return nullptr;
  }
  // The buffer shows exactly the datagram, so the codec cannot read past it.
  // It lends the receive block: every caller is done with a datagram before
  // it receives the next.
  IPmcByteBuffer* buffer = spare_datagram_ ? spare_datagram_ : pmc_create_byte_buffer(&s);
  spare_datagram_ = nullptr;
  if (!buffer) {
    recycle_received(nullptr, from);
    PmcSetStatus(status, s);
    return nullptr;
  }
  *source = from;
  buffer->attach(block_, length, IPmcByteBuffer::kBorrowed);
  PmcSetStatus(status, PMC_OK);
  return buffer;
}

void CPmsSessionTransport::recycle_received(IPmcByteBuffer* datagram, IPmcNetworkAddress* source) {
  if (datagram && !spare_datagram_)
    spare_datagram_ = datagram;
  else if (datagram)
    datagram->release();
  if (source && !spare_source_)
    spare_source_ = source;
  else if (source)
    source->release();
}

PmcStatus CPmsSessionTransport::decode_response(IPmcByteBuffer* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target) {
  return pms_get_trans_stream_manager()->decode(buffer, pdu, target, PMS_TRANSLATE_NONE);
}

IPmsSnmpPacket* CPmsSessionTransport::receive_trap(std::int32_t timeout, PmcStatus* status) {
  IPmcNetworkAddress* source = nullptr;
  PmcStatus s = PMC_OK;
  IPmcByteBuffer* datagram = receive(timeout, &source, &s);
  if (!datagram) {
    PmcSetStatus(status, s);
    return nullptr;
  }
  IPmsSnmpPacket* packet = pms_create_snmp_packet(&s);
  if (packet) s = pms_get_trans_stream_manager()->decode_packet(datagram, packet, PMS_TARGET_COMMUNITY);
  if (s == PMC_OK && !packet->get_target()) s = PMC_E_DECODE;
  if (s == PMC_OK) packet->get_target()->set_address(source);
  recycle_received(datagram, source);
  if (s != PMC_OK && packet) {
    packet->release();
    packet = nullptr;
  }
  PmcSetStatus(status, s);
  return packet;
}

IPmsSession* pms_create_request_session(PmcStatus* status) {
  return PmcNew<RequestSession>(status);
}
