// Scripted peers of the engine's transport tests, run inside a network
// namespace of the test's own (or, for USB, behind a Unix socket): a UDP agent on port 161 that records
// each request and answers with scripted datagrams, and a PJL printer on TCP
// port 9100 that answers a packet with scripted pieces, silence or an early
// close. Plain BSD sockets, so this file keeps the C library's socket names
// away from the tests that see Windows Sockets.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace setupengine::test {

class UdpScript {
 public:
  // Listens on `address` (IPv4 or IPv6 text) port `port`; each datagram that
  // arrives is answered with the next reply of the script (all of `burst`
  // at once when given).
  UdpScript(const std::string& address, int port, std::vector<std::string> replies);
  ~UdpScript();
  bool listening() const { return fd_ >= 0; }
  std::vector<std::string> received();

 private:
  int fd_ = -1;
  std::vector<std::string> replies_;
  std::vector<std::string> received_;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// What the printer does after the whole packet (up to its closing exit
// sequence) has arrived.
struct PjlStep {
  std::string send;  // bytes to send, if any
  int pauseMs = 0;   // then a pause
  bool close = false;  // then close the connection
  unsigned long long advanceMs = 0;  // after the send, the test's clock moves on
};

// A Unix socket path the printer listens on instead, as the printer behind a
// registered USB device.
struct UnixSocket {
  std::string path;
};

class PjlPrinter {
 public:
  // Listens on TCP port 9100 of `address`; serves connections one after
  // another, each with the same script. A script that does not close keeps
  // the connection open until the client closes it.
  PjlPrinter(const std::string& address, std::vector<PjlStep> script);
  PjlPrinter(UnixSocket socket, std::vector<PjlStep> script);
  ~PjlPrinter();
  bool listening() const { return fd_ >= 0; }
  int connections() const { return connections_; }
  // Serves what is still waiting, stops, and returns the bytes of every
  // packet received, in order.
  std::string Finish();

 private:
  void Start();
  void Serve(int client);

  int fd_ = -1;
  std::vector<PjlStep> script_;
  std::string received_;
  std::mutex mutex_;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// A socket bound to `address` (IPv4 or IPv6 text) and `port`, listening when
// it is a stream; -1 when it cannot be had.
int Listen(const std::string& address, int port, int type);
// A stream socket listening on the Unix socket `path`; -1 when it cannot be had.
int ListenUnix(const std::string& path);
bool Readable(int fd, int ms);
// The bytes of one PJL packet: up to its second exit sequence, until the
// sender closes, or after 3 s without data.
std::string ReadPjlPacket(int client);

// The datagram as tshark dissects it (sent as UDP from port 40000 to port
// 161), in its verbose text form; empty when tshark cannot be run.
std::string DissectSnmpRequest(const std::string& datagram);

}  // namespace setupengine::test
