// The engine's SNMPv1 client: one GetRequest over UDP port 161 and the
// answers of every agent that replies within the wait.
#include "net/SnmpClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/Winsock.h"

namespace {

constexpr int kReadsPerSearch = 256;
constexpr int kWaitsPerRead = 2;
constexpr int kWaitMilliseconds = 1000;

bool IsBroadcastTarget(const char* target) {
  return std::strcmp(target, "255.255.255.255") == 0 || std::strcmp(target, "ff02::1") == 0;
}

// The dotted text cut at ".", ",", blanks and tabs, each piece a decimal
// number; false beyond 60 sub-identifiers.
bool ParseObjectId(const char* text, SnmpObjectId* oid) {
  oid->count = 0;
  const char* p = text;
  while (*p) {
    while (*p && std::strchr(".,\t ", *p)) ++p;
    if (!*p) break;
    if (oid->count >= kSnmpMaxSubIds) return false;
    char* end = nullptr;
    oid->ids[oid->count++] = static_cast<std::uint32_t>(std::strtoul(p, &end, 10));
    p = end == p ? p + 1 : end;
    while (*p && !std::strchr(".,\t ", *p)) ++p;
  }
  return true;
}

void CopyText(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text);
}

}  // namespace

CSnmpClient::CSnmpClient() {
  const WinsockApi* ws = Winsock();
  WSADATA data{};
  if (ws && ws->WSAStartup(0x0101, &data) == 0)
    started_ = true;
  else
    errorKind_ = kSnmpErrorSocket;
}

CSnmpClient::~CSnmpClient() {
  if (socket_ != INVALID_SOCKET) CloseSocket();
  if (started_) Winsock()->WSACleanup();
}

void CSnmpClient::SetCommunity(const char* community) {
  CopyText(community_, sizeof community_, community && *community ? community : "public");
}

int CSnmpClient::Init(const char* target, const char* objectId, std::uint8_t expectedType) {
  CopyText(objectId_, sizeof objectId_, objectId ? objectId : "");
  expectedType_ = expectedType;
  CopyText(target_, sizeof target_, target && *target ? target : "255.255.255.255");
  port_ = 161;
  const WinsockApi* ws = Winsock();
  char name[257] = {};
  if (!started_ || ws->gethostname(name, sizeof name - 1) != 0 || !name[0]) {
    errorKind_ = kSnmpErrorNoHostName;
    return -1;
  }
  CopyText(hostName_, sizeof hostName_, name);
  if (char* dot = std::strchr(hostName_, '.')) *dot = '\0';
  HOSTENT* host = ws->gethostbyname(name);
  if (!host || host->h_addrtype != AF_INET || host->h_length != 4 || !host->h_addr_list || !host->h_addr_list[0]) {
    errorKind_ = kSnmpErrorNoHostAddress;
    return -1;
  }
  std::memcpy(localAddress_, host->h_addr_list[0], 4);
  return 0;
}

bool CSnmpClient::OpenSocket() {
  const WinsockApi* ws = Winsock();
  if (!started_) return false;
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  char port[8];
  std::snprintf(port, sizeof port, "%u", port_);
  ADDRINFOA* results = nullptr;
  if (ws->getaddrinfo(target_, port, &hints, &results) != 0) return false;
  bool multicast = std::strcmp(target_, "ff02::1") == 0;
  for (ADDRINFOA* r = results; r; r = r->ai_next) {
    SOCKET s = ws->socket(r->ai_family, r->ai_socktype, r->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    ULONG on = 1;
    BOOL broadcast = TRUE;
    if (ws->ioctlsocket(s, FIONBIO, &on) != 0 ||
        ws->setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&broadcast), sizeof broadcast) != 0) {
      ws->closesocket(s);
      continue;
    }
    if (multicast) {
      // Printers answer the all-nodes query to the port it came from, so the
      // query leaves from the SNMP port itself.
      SOCKADDR_STORAGE any{};
      any.ss_family = static_cast<ADDRESS_FAMILY>(r->ai_family);
      reinterpret_cast<SOCKADDR_IN6*>(&any)->sin6_port = reinterpret_cast<SOCKADDR_IN6*>(r->ai_addr)->sin6_port;
      if (ws->bind(s, reinterpret_cast<SOCKADDR*>(&any), static_cast<int>(r->ai_addrlen)) != 0) {
        errorKind_ = kSnmpErrorIpv6Bind;
        errorDetail_ = ws->WSAGetLastError();
        ws->closesocket(s);
        continue;
      }
    }
    socket_ = s;
    std::memset(&targetAddress_, 0, sizeof targetAddress_);
    std::memcpy(&targetAddress_, r->ai_addr, std::min(r->ai_addrlen, sizeof targetAddress_));
    targetAddressLength_ = static_cast<int>(r->ai_addrlen);
    break;
  }
  ws->freeaddrinfo(results);
  return socket_ != INVALID_SOCKET;
}

void CSnmpClient::CloseSocket() {
  const WinsockApi* ws = Winsock();
  ULONG off = 0;
  ws->ioctlsocket(socket_, FIONBIO, &off);
  if (errorKind_ != kSnmpErrorNone) {
    // After a failure nothing still queued is worth sending.
    LINGER discard{1, 0};
    ws->setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&discard), sizeof discard);
  }
  ws->closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

int CSnmpClient::ReadDatagram(SOCKADDR_STORAGE* from, int* fromLength) {
  const WinsockApi* ws = Winsock();
  *fromLength = sizeof *from;
  int got = ws->recvfrom(socket_, reinterpret_cast<char*>(datagram_), sizeof datagram_, 0,
                         reinterpret_cast<SOCKADDR*>(from), fromLength);
  if (got >= 0) return got;
  if (ws->WSAGetLastError() != WSAEWOULDBLOCK) {
    errorKind_ = kSnmpErrorSocket;
    return -1;
  }
  for (int wait = 0; wait < kWaitsPerRead; ++wait) {
    int ready = WaitForSocket(*ws, socket_, false, kWaitMilliseconds);
    if (ready > 0) return 0;  // the caller reads again
    if (ready < 0) break;
  }
  errorKind_ = kSnmpErrorTimeout;
  return -1;
}

int CSnmpClient::Search() {
  const WinsockApi* ws = Winsock();
  errorKind_ = kSnmpErrorNone;
  answerCount_ = 0;
  answered_ = false;
  if (!OpenSocket()) return -1;

  std::memset(&request_, 0, sizeof request_);
  request_.version = 0;
  CopyText(request_.community, sizeof request_.community, community_);
  request_.pduType = kSnmpGetRequest;
  request_.requestId = 1;
  request_.bindingCount = 1;
  SnmpVarBind& binding = request_.bindings[0];
  if (!ParseObjectId(objectId_, &binding.name)) {
    CloseSocket();
    return -1;
  }
  // The value slot carries zero bytes as long as the identifier's text: an
  // agent answers the object and ignores what the request holds.
  binding.type = expectedType_;
  binding.length = static_cast<std::uint16_t>(std::strlen(objectId_));

  size_t length = EncodeSnmpMessage(request_, datagram_, sizeof datagram_);
  bool sent = false;
  if (length) {
    for (int attempt = 0; attempt <= kWaitsPerRead && !sent; ++attempt) {
      int n = ws->sendto(socket_, reinterpret_cast<const char*>(datagram_), static_cast<int>(length), 0,
                         reinterpret_cast<const SOCKADDR*>(&targetAddress_), targetAddressLength_);
      if (n == static_cast<int>(length)) sent = true;
      else if (n >= 0 || ws->WSAGetLastError() != WSAEWOULDBLOCK) break;
      else if (attempt < kWaitsPerRead && WaitForSocket(*ws, socket_, true, kWaitMilliseconds) <= 0) break;
    }
  }
  if (!sent) {
    errorKind_ = kSnmpErrorSend;
    CloseSocket();
    return -1;
  }
  CollectAnswers();
  CloseSocket();
  return answered_ ? 0 : -1;
}

void CSnmpClient::CollectAnswers() {
  std::memset(&response_, 0, sizeof response_);
  answered_ = false;
  bool unicast = !IsBroadcastTarget(target_);
  for (int read = 0; read < kReadsPerSearch && answerCount_ < kSnmpMaxAnswers; ++read) {
    SOCKADDR_STORAGE from{};
    int fromLength = 0;
    int got = ReadDatagram(&from, &fromLength);
    if (got < 0) {
      if (errorKind_ == kSnmpErrorTimeout) break;
      continue;
    }
    if (got == 0) continue;
    std::memset(&response_, 0, sizeof response_);
    if (!DecodeSnmpMessage(datagram_, static_cast<size_t>(got), &response_) ||
        response_.requestId != request_.requestId)
      continue;
    TakeAnswer(from, fromLength);
    if (unicast) break;
  }
  SortAnswers();
}

void CSnmpClient::TakeAnswer(const SOCKADDR_STORAGE& from, int fromLength) {
  const WinsockApi* ws = Winsock();
  SnmpAnswer& answer = answers_[answerCount_];
  std::memset(&answer, 0, sizeof answer);
  // The binding the response's index names; an index the response does not
  // hold (an agent's error answer points past its one binding) reads as an
  // empty value.
  SnmpVarBind empty{};
  const SnmpVarBind& binding = response_.errorIndex >= 0 && response_.errorIndex < response_.bindingCount
                                   ? response_.bindings[response_.errorIndex]
                                   : empty;

  if (expectedType_ == kTagOctetString) {
    answer.length = std::min<int>(binding.length, kSnmpAnswerValueBytes);
    std::memcpy(answer.value, binding.value, static_cast<size_t>(answer.length));
    answered_ = true;
  }
  // Whatever the type, the value's 32-bit words as dotted decimals.
  char text[kSnmpAnswerValueBytes] = {};
  size_t used = 0;
  for (int i = 0; i < binding.length / 4 && used + 1 < sizeof text; ++i) {
    int n = std::snprintf(text + used, sizeof text - used, i ? ".%u" : "%u", binding.Word(i));
    if (n < 0) break;
    used = std::min(sizeof text - 1, used + static_cast<size_t>(n));
  }

  if (ws->getnameinfo(reinterpret_cast<const SOCKADDR*>(&from), fromLength, answer.address, sizeof answer.address,
                      nullptr, 0, NI_NUMERICHOST) != 0) {
    if (from.ss_family == AF_INET) {
      const auto* in = reinterpret_cast<const SOCKADDR_IN*>(&from);
      CopyText(answer.address, sizeof answer.address, ws->inet_ntoa(in->sin_addr));
    }
  }
  if (expectedType_ == kTagObjectId) {
    std::memcpy(answer.value, text, sizeof answer.value - 1);
    answer.length = static_cast<int>(std::strlen(text));
    answered_ = true;
  } else if (expectedType_ == kTagInteger) {
    answer.integer = static_cast<std::int32_t>(std::strtoul(text, nullptr, 10));
    answer.length = 4;
    answered_ = true;
  }
  ++answerCount_;
}

void CSnmpClient::SortAnswers() {
  for (int k = 0; k + 1 < answerCount_; ++k) {
    for (int j = k + 1; j < answerCount_; ++j) {
      const char* a = answers_[k].address;
      const char* b = answers_[j].address;
      for (size_t i = 0; a[i]; ++i) {
        if (!b[i]) break;
        if (a[i] != b[i]) {
          if (b[i] < a[i]) std::swap(answers_[k], answers_[j]);
          break;
        }
      }
    }
  }
}

CSnmpSearch::CSnmpSearch() : client_(new CSnmpClient) {}
CSnmpSearch::~CSnmpSearch() { delete client_; }

BOOL CSnmpSearch::SetRequest(const char* target, const char* objectId, std::uint8_t expectedType) {
  return client_->Init(target, objectId, expectedType) == 0 ? TRUE : FALSE;
}

BOOL CSnmpSearch::Search() {
  cursor_ = 0;
  return client_->Search() == 0 ? TRUE : FALSE;
}

BOOL CSnmpSearch::ResetCursor() {
  cursor_ = 0;
  return TRUE;
}

BOOL CSnmpSearch::Next() {
  if (cursor_ < client_->answerCount()) ++cursor_;
  return cursor_ < client_->answerCount() ? TRUE : FALSE;
}

const char* CSnmpSearch::GetAddress() const {
  return cursor_ < client_->answerCount() ? client_->answer(cursor_).address : "";
}

const std::uint8_t* CSnmpSearch::GetValue() const {
  static const std::uint8_t kNone[1] = {};
  return cursor_ < client_->answerCount() ? client_->answer(cursor_).value : kNone;
}

int CSnmpSearch::GetValueLength() const {
  return cursor_ < client_->answerCount() ? client_->answer(cursor_).length : 0;
}

const std::uint8_t* CSnmpSearch::GetLocalAddress() const { return client_->localAddress(); }
