// The PJL reply readers take any bytes a printer sends: the body, its lines,
// the form-feed sections with the reply items, and KEY=VALUE lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pjl/PjlCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  std::u16string reply;
  if (!AnsiToWideString(static_cast<int>(size), &reply, reinterpret_cast<const char*>(data))) return 0;
  CPjlCommand pjl;
  pjl.SetCommand(u"@PJL INFO ID\r\n");
  pjl.SetReply(reply);
  pjl.IsEchoReply();
  PjlValueMap map;
  std::u16string line;
  while (pjl.GetNextLine(&line)) ParseKeyValueLine(&map, line, u"=");
  std::vector<PjlReplyItem> items = {{u"@PJL INFO ID\r\n", {}}, {u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n", {}}};
  pjl.CollectReplies(items);
  std::u16string value, second;
  DWORD number = 0;
  for (const auto& [key, ignored] : map) {
    LookupValue(map, key, &value);
    LookupNumber(map, key, &number, 16);
    LookupValuePair(map, key, u":", &value, &second);
  }
  return 0;
}
