// The session interface of the SNMP core and the transport part the sessions
// share. A session sends one request PDU to one agent and writes the answer
// into the same PDU, or broadcasts one request and collects one answer packet
// per answering agent. The transport part owns the datagram socket of the
// current operation and moves messages between the codec and the socket.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp/PmcByteBuffer.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmsSnmpPacket.h"

class DataGramSocket;
class IPmcNetworkAddress;

// Statuses of the sessions; the transport's own (-201 to -205) come from the
// datagram socket.
constexpr PmcStatus PMS_E_NO_ANSWER = -203;      // nothing arrived within time-out and retries
constexpr PmcStatus PMS_E_ANSWER_TOOBIG = -210;  // the agent answered tooBig
constexpr PmcStatus PMS_E_NO_SPLIT = -212;       // a request cannot be split further
constexpr PmcStatus PMS_E_FOREIGN = -251;        // the datagram answers another request, or came from another sender

// Bytes read per datagram.
constexpr std::uint32_t PMS_RECEIVE_SIZE = 2048;

class IPmsSession {
 public:
  virtual void release() = 0;
  // The PDU holds the request before and the answer after the call.
  virtual PmcStatus send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) = 0;
  virtual PmcStatus send_sync(IPmsSnmpPacket* packet) = 0;
  // A new list owned by the caller (possibly empty) on success; none otherwise.
  virtual PmcStatus send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** list) = 0;
  virtual PmcStatus send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** list) = 0;

 protected:
  ~IPmsSession() = default;
};

class CPmsSessionTransport {
 public:
  CPmsSessionTransport() = default;
  virtual ~CPmsSessionTransport();
  CPmsSessionTransport(const CPmsSessionTransport&) = delete;
  CPmsSessionTransport& operator=(const CPmsSessionTransport&) = delete;

  // Replaces the socket by a new one of the protocol, bound to the local
  // port (0: any).
  PmcStatus open(std::int32_t protocol, std::uint16_t local_port);
  // The socket for a unicast exchange: the one of the last exchange when it
  // was opened for the same protocol and local port, else a new one (`open`).
  // Answers are taken only from the agent asked and with the request-id just
  // sent, so a late answer to an earlier exchange on the same socket is
  // dropped like any foreign datagram.
  PmcStatus open_for_exchange(std::int32_t protocol, std::uint16_t local_port);
  // Closes the socket, so that the next exchange opens a new one.
  void close();
  // Encodes the PDU under a fresh request-id; `count` receives the number of
  // bindings that fitted (what a split needs when the message is too big).
  IPmcByteBuffer* encode_request(IPmsPdu* pdu, IPmsSnmpTarget* target, PmcStatus* status, size_t* count);
  // Takes back a buffer of encode_request that is done with, so that the
  // next request is encoded into its block (one a session keeps; others go).
  void recycle_request(IPmcByteBuffer* buffer);
  PmcStatus send(IPmcByteBuffer* buffer, IPmcNetworkAddress* destination);
  // One datagram and its sender, both the caller's; none and the status
  // otherwise. The buffer shows the transport's receive block: it is read and
  // released before the next receive.
  IPmcByteBuffer* receive(std::int32_t timeout, IPmcNetworkAddress** source, PmcStatus* status);
  // Takes back a datagram and a sender of receive that are done with (either
  // may be null), for the next receive to use again.
  void recycle_received(IPmcByteBuffer* datagram, IPmcNetworkAddress* source);
  PmcStatus decode_response(IPmcByteBuffer* buffer, IPmsPdu* pdu, IPmsSnmpTarget* target);
  // One trap message decoded into a new packet whose target holds the sender.
  IPmsSnmpPacket* receive_trap(std::int32_t timeout, PmcStatus* status);
  DataGramSocket* get_socket() const { return socket_; }

 protected:
  DataGramSocket* socket_ = nullptr;

 private:
  // The 2048 bytes every datagram is read into, lent to the buffer of the
  // datagram at its own length; made on the first receive.
  std::uint8_t* block_ = nullptr;
  // The buffer of the last request, for the next; the buffer and the sender
  // of the last datagram, for the next.
  IPmcByteBuffer* spare_request_ = nullptr;
  IPmcByteBuffer* spare_datagram_ = nullptr;
  IPmcNetworkAddress* spare_source_ = nullptr;
  // What the socket was opened for, when an exchange may use it again.
  bool reusable_ = false;
  std::int32_t protocol_ = 0;
  std::uint16_t local_port_ = 0;
};

// Whether a broadcast answer from `source` is kept: every answer over IPv4
// and IPv6; over IPX when the destination is the local network (network
// number 00000000) or the sender is on the destination's network.
bool pms_is_acceptable_source(IPmcNetworkAddress* destination, IPmcNetworkAddress* source);

// The community session of SNMPv1 and SNMPv2c.
IPmsSession* pms_create_request_session(PmcStatus* status);

