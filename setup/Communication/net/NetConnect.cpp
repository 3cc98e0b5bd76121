// PJL over raw TCP port 9100.
#include "net/NetConnect.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/EngineLog.h"
#include "net/Winsock.h"
#include "pal/sync.h"
#include "pal/time.h"

namespace {

constexpr int kReceiveBytes = 1024;
constexpr int kAttempts = 3;
constexpr DWORD kRetryWaitMs = 1000;

// One log stream per operation, as every engine function writes its lines.
class NetLog : public OperationLog {
 public:
  using OperationLog::OperationLog;
  void Start() { Line(u"    %s start", name()); }
  void End() { Line(u"    %s end", name()); }
};

// Converted bytes as the log shows them: back in wide text, so that the log
// writes them out in the same code page again.
std::u16string AsLogged(const std::string& bytes) {
  std::u16string text;
  if (!bytes.empty()) AnsiToWideString(static_cast<int>(bytes.size()), &text, bytes.data());
  return text;
}

// Connects within `waitMs`: an address whose port drops the connection
// request would otherwise hold the engine for the system's own connect
// time-out, minutes long. The exchange then runs in blocking mode, each of
// its waits bounded on its own.
bool ConnectWithin(const WinsockApi& ws, SOCKET socket, const SOCKADDR* address, int length, int waitMs) {
  ULONG nonBlocking = 1, blocking = 0;
  if (ws.ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) return false;
  if (ws.connect(socket, address, length) != 0) {
    const int error = ws.WSAGetLastError();
    if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) return false;
    if (WaitForSocket(ws, socket, true, waitMs) != 1) return false;
    int outcome = 0;
    int size = sizeof outcome;
    if (ws.getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome), &size) != 0 || outcome != 0)
      return false;
  }
  return ws.ioctlsocket(socket, FIONBIO, &blocking) == 0;
}

}  // namespace

CNetConnect::~CNetConnect() {
  if (socket != INVALID_SOCKET) Close();
}

void CNetConnect::Close() {
  if (socket == INVALID_SOCKET) return;
  if (const WinsockApi* ws = Winsock()) ws->closesocket(socket);
  socket = INVALID_SOCKET;
}

BOOL CNetConnect::Connect(std::u16string_view address) {
  NetLog log(u"CNetConnect::Connect");
  log.Start();
  std::u16string wide(address);
  log.Line(u"sIPAddress : %s", wide.c_str());
  std::string ansi;
  if (!WideToAnsiString(address, &ansi)) return FALSE;
  log.Line(u"sIPAddress : %s", AsLogged(ansi).c_str());
  const WinsockApi* ws = Winsock();
  if (!ws) return FALSE;
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOA* results = nullptr;
  if (ws->getaddrinfo(ansi.c_str(), "9100", &hints, &results) != 0) {
    log.Line(u"getaddrinfo fail");
    return FALSE;
  }
  for (ADDRINFOA* r = results; r; r = r->ai_next) {
    socket = ws->socket(r->ai_family, r->ai_socktype, r->ai_protocol);
    if (socket == INVALID_SOCKET) continue;
    if (ConnectWithin(*ws, socket, r->ai_addr, static_cast<int>(r->ai_addrlen), receiveTimeoutMs)) {
      log.Line(u"Connect successful");
      ws->freeaddrinfo(results);
      return TRUE;
    }
    Close();
  }
  ws->freeaddrinfo(results);
  log.Line(u"Not connect to printer");
  log.End();
  return FALSE;
}

BOOL CNetConnect::Send() {
  NetLog log(u"CNetConnect::Send");
  log.Start();
  log.Line(u"sSendMsg: %s", exchange.LoggedText(exchange.packet()).c_str());
  std::string bytes;
  if (!WideToAnsiString(exchange.packet(), &bytes)) return FALSE;
  std::string shown;
  WideToAnsiString(exchange.LoggedText(exchange.packet()), &shown);
  log.Line(u"sSendMsg after converted: %s", AsLogged(shown).c_str());
  const WinsockApi* ws = Winsock();
  if (!ws || socket == INVALID_SOCKET) return FALSE;
  // A packet that leaves only in part is a failed send: the printer would
  // take the rest of the stream for the next job.
  size_t sent = 0;
  while (sent < bytes.size()) {
    int n = ws->send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) {
      log.End();
      return FALSE;
    }
    sent += static_cast<size_t>(n);
  }
  log.End();
  return TRUE;
}

int CNetConnect::ReadSome(char* buffer, int capacity, int waitMs) {
  const WinsockApi* ws = Winsock();
  if (!ws || socket == INVALID_SOCKET) return -1;
  // A printer that accepts the connection and never answers must not hold
  // the engine: an expired wait is a failed read.
  if (WaitForSocket(*ws, socket, false, waitMs) <= 0) return -1;
  return ws->recv(socket, buffer, capacity, 0);
}

BOOL CNetConnect::ReceiveOnce() {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReceiveBytes + 1]());
  if (!buffer) return FALSE;
  int got = ReadSome(buffer.get(), kReceiveBytes, receiveTimeoutMs);
  std::u16string text;
  if (got > 0) AnsiToWideString(got, &text, buffer.get());
  exchange.SetReply(text);
  return got >= 0 ? TRUE : FALSE;
}

BOOL CNetConnect::ReceiveReplies(std::vector<PjlReplyItem>& items) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReceiveBytes + 1]);
  if (!buffer) return FALSE;
  std::u16string collected;
  size_t bytes = 0;
  const DWORD start = GetTickCount();
  BOOL outcome = FALSE;
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (bytes >= kPjlReplyLimitBytes || spent >= kPjlReplyTimeLimitMs) {
      replyCut = true;
      outcome = FALSE;
      break;
    }
    std::fill(buffer.get(), buffer.get() + kReceiveBytes + 1, '\0');
    const int wait = static_cast<int>(std::min<DWORD>(static_cast<DWORD>(receiveTimeoutMs), kPjlReplyTimeLimitMs - spent));
    int got = ReadSome(buffer.get(), kReceiveBytes, wait);
    if (got < 0) {
      outcome = FALSE;
      break;
    }
    if (got == 0) {
      outcome = TRUE;
      break;
    }
    bytes += static_cast<size_t>(got);
    std::u16string piece;
    AnsiToWideString(got, &piece, buffer.get());
    collected += piece;
    // Each item's section ends in a form feed: only a piece that brings one
    // can complete the list, so the text is not read again for every piece.
    if (piece.find(u'\f') == std::u16string::npos) continue;
    exchange.SetReply(collected);
    if (exchange.CollectReplies(items)) {
      outcome = TRUE;
      break;
    }
  }
  if (collected.empty()) return FALSE;
  exchange.SetReply(collected);
  return outcome;
}

BOOL CNetConnect::ConnectAndSend(std::u16string_view address, std::u16string_view command) {
  if (!Connect(address)) return FALSE;
  exchange.SetCommand(command);
  exchange.BuildPacket();
  return Send();
}

BOOL CNetConnect::Exchange(std::u16string_view address, std::u16string_view command) {
  WinsockSession session;
  if (!session.started()) return FALSE;
  BOOL result = FALSE;
  if (ConnectAndSend(address, command)) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (ReceiveOnce() && exchange.IsEchoReply()) {
        result = TRUE;
        break;
      }
      Sleep(kRetryWaitMs);
    }
  }
  Close();
  return result;
}

int CNetConnect::TestConnection(std::u16string_view address) {
  WinsockSession session;
  if (!session.started()) return 1;
  int result = Connect(address) ? 0 : 2;
  Close();
  return result;
}

BOOL CNetConnect::SendOnly(std::u16string_view address, std::u16string_view command) {
  WinsockSession session;
  if (!session.started()) return FALSE;
  BOOL result = ConnectAndSend(address, command);
  Close();
  return result;
}

BOOL CNetConnect::ExchangeReplies(std::u16string_view address, std::u16string_view command,
                                  std::vector<PjlReplyItem>& items) {
  WinsockSession session;
  if (!session.started()) return FALSE;
  BOOL result = FALSE;
  if (ConnectAndSend(address, command)) {
    replyCut = false;
    for (int attempt = 0; attempt < kAttempts && !result && !replyCut; ++attempt) {
      Sleep(kRetryWaitMs);
      result = ReceiveReplies(items);
    }
  }
  Close();
  return result;
}
