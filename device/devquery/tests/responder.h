// A scripted UDP responder on loopback for what a real agent will not do:
// answers with another request-id, duplicates, tooBig, answers split over
// fragments, malformed datagrams, answers from another port, silence. Each
// request is decoded with the library's codec and handed to the script,
// which returns the datagrams to send back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace dqtest {

struct Request {
  int number = 0;  // 0 for the first request this responder saw
  std::int32_t id = 0;
  std::int32_t type = -1;
  std::int32_t version = -1;
  std::uint16_t source_port = 0;
  std::vector<std::string> oids;
  Bytes raw;
};

struct Reply {
  Reply(Bytes bytes, bool from_other_port = false, std::string from_host = {}, int delay_ms = 0)
      : bytes(std::move(bytes)), from_other_port(from_other_port), from_host(std::move(from_host)), delay_ms(delay_ms) {}
  Bytes bytes;
  bool from_other_port = false;  // sent from a second socket of the responder
  std::string from_host;         // sent from this loopback address, on the responder's port
  int delay_ms = 0;
};

class Responder {
 public:
  using Script = std::function<std::vector<Reply>(const Request&)>;

  explicit Responder(Script script, bool ipv6 = false);
  ~Responder();
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  std::uint16_t port() const { return port_; }
  const char* host() const { return ipv6_ ? "::1" : "127.0.0.1"; }
  std::vector<Request> requests();

 private:
  void Serve();
  void SendTo(int socket, const Bytes& bytes, const void* to, unsigned length);
  int SocketAt(const std::string& host);

  Script script_;
  bool ipv6_;
  int socket_ = -1;
  int other_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<Request> requests_;
  std::vector<std::pair<std::string, int>> hosts_;
  std::thread thread_;
};

// An encoded SNMP answer: a Response (or `type`) with the bindings, for the
// request's id unless another is given.
Bytes Answer(const Request& request, std::initializer_list<Binding> bindings, std::int32_t error_status = 0,
             std::int64_t error_index = 0);
Bytes AnswerWithId(std::int32_t id, std::int32_t version, std::initializer_list<Binding> bindings,
                   std::int32_t error_status = 0, std::int64_t error_index = 0, std::int32_t type = 2);
// The request's OIDs, each with the INTEGER value `base + i`.
Bytes EchoNumbers(const Request& request, std::int32_t base);

}  // namespace dqtest
