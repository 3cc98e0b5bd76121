// The printer's site-survey result as the engine reads it: the reply's
// section for the survey inquiry as the exchange collects it, its KEY=VALUE
// lines, the entries built from them, each handed out as an answer document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pjl/AccessPointList.h"
#include "pjl/PjlCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  std::u16string reply;
  if (!AnsiToWideString(static_cast<int>(size), &reply, reinterpret_cast<const char*>(data))) return 0;
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildSurveyRequest(&command, &items);
  CPjlCommand pjl;
  pjl.SetCommand(command);
  pjl.SetReply(reply);
  pjl.CollectReplies(items);
  CAccessPointList list;
  if (!list.ParseReply(items.front().values)) return 0;
  list.ReadDataStatus();
  list.BuildEntries();
  AccessPointEntry entry;
  std::u16string document;
  list.cursor = 0;
  while (list.GetNext(&entry) >= 0) BuildAccessPointDocument(entry, document);
  return 0;
}
