// The printer's site-survey result as the engine reads it: the reply's
// KEY=VALUE lines, the entries built from them, each handed out as an
// answer document.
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
  CPjlCommand pjl;
  pjl.SetReply(u"@PJL IWAWLSERCHRESULTGET\r\n" + reply);
  std::vector<std::u16string> lines;
  std::u16string line;
  while (pjl.GetNextLine(&line)) lines.push_back(line);
  CAccessPointList list;
  list.ParseReply(lines);
  list.ReadDataStatus();
  list.BuildEntries();
  AccessPointEntry entry;
  std::u16string document;
  while (list.GetNext(&entry) >= 0) BuildAccessPointDocument(entry, document);
  return 0;
}
