// One PJL exchange with a network printer over a plain TCP connection to
// port 9100: start the socket library, connect, send one packet, read the
// reply, close. The search asks each found printer for its model with it;
// the device-setting requests send and read their settings with it.
#pragma once

#include <string>
#include <vector>

#include "pal/winsock.h"
#include "pjl/PjlCommand.h"

class CNetConnect {
 public:
  CNetConnect() = default;
  virtual ~CNetConnect();
  CNetConnect(const CNetConnect&) = delete;
  CNetConnect& operator=(const CNetConnect&) = delete;

  BOOL Connect(std::u16string_view address);
  BOOL Send();
  BOOL ReceiveOnce();
  BOOL ReceiveReplies(std::vector<PjlReplyItem>& items);

  BOOL Exchange(std::u16string_view address, std::u16string_view command);
  // 0 reachable, 2 not reachable, 1 the socket library could not be started.
  int TestConnection(std::u16string_view address);
  BOOL SendOnly(std::u16string_view address, std::u16string_view command);
  BOOL ExchangeReplies(std::u16string_view address, std::u16string_view command, std::vector<PjlReplyItem>& items);

  // First member, where the USB connections keep theirs too.
  CPjlCommand exchange;
  SOCKET socket = INVALID_SOCKET;
  // The bound on each wait for data, and on a connect; past it the read or
  // the connect fails.
  int receiveTimeoutMs = 3000;
  // The last reply went past its size or time bound (kPjlReplyLimitBytes,
  // kPjlReplyTimeLimitMs): no further attempt reads more of it.
  bool replyCut = false;

 private:
  // Connects, and sends the command as one packet; FALSE at the first step
  // that fails.
  BOOL ConnectAndSend(std::u16string_view address, std::u16string_view command);
  void Close();
  // -1 error or no data within `waitMs`, else the bytes read into `buffer`.
  int ReadSome(char* buffer, int capacity, int waitMs);
};
