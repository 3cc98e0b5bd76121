// A fuzz input as the reply a printer sends to a packet of inquiries: the
// bytes turned into text in the ANSI code page as the transports turn them,
// and the sections collected for the inquiries' items as the exchanges
// collect them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pjl/PjlCommand.h"

// FALSE for an input no reply reader would see: empty, larger than the
// replies the readers are given, or no text in the code page.
inline bool CollectFuzzedReply(const std::uint8_t* data, size_t size, const std::u16string& command,
                               std::vector<PjlReplyItem>& items) {
  if (size == 0 || size > 8192) return false;
  std::u16string reply;
  if (!AnsiToWideString(static_cast<int>(size), &reply, reinterpret_cast<const char*>(data))) return false;
  CPjlCommand pjl;
  pjl.SetCommand(command);
  pjl.SetReply(reply);
  pjl.CollectReplies(items);
  return true;
}
