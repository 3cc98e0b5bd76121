// The datagram socket, the only transport of the device query library: one
// bound UDP socket (or IPX datagram socket) with its local address, used to
// send requests, broadcasts and multicasts and to wait for answers with a
// time-out. Addresses travel as network address values; each class converts
// them to and from the Windows socket address records of its family.
#pragma once

#include <cstdint>

#include "net/PmcNetworkAddress.h"
#include "pal/winsock.h"
#include "snmp/PmcStatus.h"

constexpr PmcStatus PMC_E_SOCKET_CREATE = -201;
constexpr PmcStatus PMC_E_SOCKET_BIND = -202;
constexpr PmcStatus PMC_E_SOCKET_TIMEOUT = -203;
constexpr PmcStatus PMC_E_SOCKET_RECEIVE = -204;
constexpr PmcStatus PMC_E_SOCKET_SEND = -205;

// Every socket address record here lives in a buffer of this size.
constexpr int PMC_SOCKADDR_SIZE = 128;

class DataGramSocket {
 public:
  virtual void release();
  // 0 also when fewer bytes went out; -2 null data or unusable destination; -205.
  virtual PmcStatus send(const void* data, std::uint32_t length, const IPmcNetworkAddress* destination);
  // Time-out in milliseconds, -1 without limit. 0 with the length and a new
  // source address owned by the caller; -203 nothing arrived; -204 failure.
  virtual PmcStatus receive(void* buffer, std::uint32_t capacity, std::int32_t timeout, std::uint32_t* received,
                            IPmcNetworkAddress** source);
  // The same with the sender written into an address object of the caller's
  // (a session's answers come from one agent: its text is then kept).
  PmcStatus receive_into(void* buffer, std::uint32_t capacity, std::int32_t timeout, std::uint32_t* received,
                         IPmcNetworkAddress* source);
  virtual const IPmcNetworkAddress* get_local_address() const;
  virtual PmcStatus set_broadcast(bool on);
  virtual PmcStatus set_multicast(const char* group);
  virtual ~DataGramSocket();

  PmcStatus open();
  SOCKET get_handle() const { return socket_; }

 protected:
  friend PmcStatus pmc_create_datagram_socket(std::int32_t, std::uint16_t, DataGramSocket**);
  virtual PmcStatus startup() = 0;
  virtual PmcStatus set_any_address() = 0;
  virtual bool to_address(const SOCKADDR* record, IPmcNetworkAddress* address) = 0;
  virtual bool to_sockaddr(const IPmcNetworkAddress* address, SOCKADDR* record) = 0;
  virtual SOCKET create_socket() = 0;

  SOCKET socket_ = INVALID_SOCKET;
  IPmcNetworkAddress* local_ = nullptr;
  bool started_ = false;

 private:
  // Waits and reads one datagram; the sender goes into `into`, or into a new
  // address handed out through `made`.
  PmcStatus Receive(void* buffer, std::uint32_t capacity, std::int32_t timeout, std::uint32_t* received,
                    IPmcNetworkAddress* into, IPmcNetworkAddress** made);
  // Whether a receive waits by itself for up to `timeout` milliseconds: the
  // socket's receive time-out is set to it (only when it changes; a socket
  // that refuses it is waited for with select).
  bool WaitsInReceive(std::int32_t timeout);
  // The receive time-out the socket has, in milliseconds; 0 for none.
  std::int32_t receive_timeout_ = 0;
  // The record of the last destination sent to, with the protocol, port and
  // text it was made from: the requests of one session go to one agent.
  alignas(8) char last_record_[PMC_SOCKADDR_SIZE] = {};
  char last_text_[64] = {};
  std::int32_t last_protocol_ = 0;
  std::uint16_t last_port_ = 0;
  bool has_last_ = false;
};

PmcStatus pmc_create_datagram_socket(std::int32_t protocol, std::uint16_t local_port, DataGramSocket** out);
PmcStatus pmc_open_datagram_socket(std::int32_t protocol, DataGramSocket** out);
PmcStatus pmc_open_datagram_socket_on_port(std::int32_t protocol, std::uint16_t local_port, DataGramSocket** out);

// An IPv6 group text to its 16 bytes; -2 for a null or unreadable text.
PmcStatus parse_ipv6_group(const char* text, std::uint8_t out[16]);
