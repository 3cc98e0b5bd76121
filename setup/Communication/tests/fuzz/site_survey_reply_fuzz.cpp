// The printer's site-survey result as the engine reads it: the reply's
// section for the survey inquiry as the exchange collects it, its KEY=VALUE
// lines, the entries built from them, each handed out as an answer document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzed_reply.h"
#include "pjl/AccessPointList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildSurveyRequest(&command, &items);
  if (!CollectFuzzedReply(data, size, command, items)) return 0;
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
