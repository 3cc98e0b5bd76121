// The printer's answers to the fax inquiries as the engine reads them: the
// sections collected for the eight inquiries, the record filled from them
// over the defaults, and the save lines built from that record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "fuzzed_reply.h"
#include "pjl/FaxSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildFaxInquiry(&command, &items);
  if (!CollectFuzzedReply(data, size, command, items)) return 0;
  CDeviceSupportInfo support;
  support.faxCountries = {94, 122, 244};
  support.faxLineTypes = {1, 2};
  support.faxTonePulse = {1, 2};
  support.faxReceiveModes = {1, 2, 5};
  support.faxDrpdPatterns = {1, 2, 3};
  FaxSettingsRecord defaults{};
  defaults.faxFunction = 1;
  defaults.country = 244;
  defaults.lineType = defaults.dialType = defaults.receiveMode = defaults.drpdPattern = 1;
  engine::CopyToField(defaults.headerName, u"Orbel");
  FaxSettingsRecord record{};
  ApplyFaxReplies(items, defaults, support, &record);
  std::u16string job;
  BuildFaxSaveCommands(&job, record, defaults);
  return 0;
}
