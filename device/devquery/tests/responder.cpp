// The scripted loopback responder of the session tests (see responder.h).
#include "responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "snmp/PmcByteBuffer.h"

namespace dqtest {

namespace {

// A socket on a loopback address (127.0.0.1 or ::1 when `host` is empty)
// and port (0: any); `port` receives the port bound.
int OpenLoopback(bool ipv6, std::uint16_t* port, const std::string& host = {}) {
  int s = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return -1;
  sockaddr_storage address{};
  socklen_t length;
  if (ipv6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&address);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    a->sin6_port = htons(*port);
    length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&address);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!host.empty()) inet_pton(AF_INET, host.c_str(), &a->sin_addr);
    a->sin_port = htons(*port);
    length = sizeof *a;
  }
  if (bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    return -1;
  }
  *port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return s;
}

}  // namespace

Responder::Responder(Script script, bool ipv6) : script_(std::move(script)), ipv6_(ipv6) {
  socket_ = OpenLoopback(ipv6, &port_);
  std::uint16_t ignored = 0;
  other_ = OpenLoopback(ipv6, &ignored);
  thread_ = std::thread([this] { Serve(); });
}

Responder::~Responder() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (socket_ >= 0) close(socket_);
  if (other_ >= 0) close(other_);
  for (auto& host : hosts_) close(host.second);
}

int Responder::SocketAt(const std::string& host) {
  for (auto& known : hosts_)
    if (known.first == host) return known.second;
  std::uint16_t port = port_;
  int s = OpenLoopback(ipv6_, &port, host);
  if (s >= 0) hosts_.emplace_back(host, s);
  return s;
}

std::vector<Request> Responder::requests() {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

void Responder::SendTo(int socket, const Bytes& bytes, const void* to, unsigned length) {
  sendto(socket, bytes.data(), bytes.size(), 0, static_cast<const sockaddr*>(to), length);
}

void Responder::Serve() {
  std::vector<std::uint8_t> block(65536);
  while (!stop_) {
    pollfd p{socket_, POLLIN, 0};
    if (poll(&p, 1, 20) != 1) continue;
    sockaddr_storage from{};
    socklen_t from_length = sizeof from;
    ssize_t n = recvfrom(socket_, block.data(), block.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (n < 0) continue;
    Request request;
    request.raw.assign(block.begin(), block.begin() + n);
    request.source_port = ntohs(from.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&from)->sin6_port
                                                           : reinterpret_cast<sockaddr_in*>(&from)->sin_port);
    Own<IPmsSnmpPacket> packet;
    if (DecodeNew(request.raw, &packet) == PMC_OK) {
      IPmsPdu* pdu = packet->get_pdu();
      request.id = pdu->get_request_id();
      request.type = pdu->get_type();
      request.version = packet->get_target()->get_version();
      IPmsVarBindList* list = pdu->get_varbinds();
      for (size_t i = 0; list && i < list->get_count(); ++i)
        request.oids.push_back(TextOf(list->get_at(i)->get_oid()));
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      request.number = static_cast<int>(requests_.size());
      requests_.push_back(request);
    }
    for (const Reply& reply : script_(request)) {
      if (reply.delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
      int through = reply.from_other_port ? other_ : socket_;
      if (!reply.from_host.empty()) through = SocketAt(reply.from_host);
      SendTo(through, reply.bytes, &from, from_length);
    }
  }
}

Bytes AnswerWithId(std::int32_t id, std::int32_t version, std::initializer_list<Binding> bindings,
                   std::int32_t error_status, std::int64_t error_index, std::int32_t type) {
  Own<IPmsPdu> pdu = Pdu(type, id, bindings);
  pdu->set_error_status(error_status);
  pdu->set_error_index(error_index);
  Own<IPmsSnmpTarget> target = Community(version, "public", 65535);
  Bytes out;
  Encode(pdu.get(), target.get(), &out);
  return out;
}

Bytes Answer(const Request& request, std::initializer_list<Binding> bindings, std::int32_t error_status,
             std::int64_t error_index) {
  return AnswerWithId(request.id, request.version < 0 ? 0 : request.version, bindings, error_status, error_index);
}

Bytes EchoNumbers(const Request& request, std::int32_t base) {
  Own<IPmsPdu> pdu = Pdu(PMS_PDU_RESPONSE, request.id, {});
  for (size_t i = 0; i < request.oids.size(); ++i) {
    IPmsOid* oid = pms_create_oid_by_text(request.oids[i].c_str(), nullptr);
    pdu->add_varbind(oid, pms_create_value_by_int(base + static_cast<std::int32_t>(i), PMS_INTEGER32, nullptr));
  }
  Own<IPmsSnmpTarget> target = Community(request.version < 0 ? 0 : request.version, "public", 65535);
  Bytes out;
  Encode(pdu.get(), target.get(), &out);
  return out;
}

}  // namespace dqtest
