// The printer's answers to the fax inquiries as the engine reads them: the
// sections collected for the eight inquiries, the record filled from them
// over the defaults, and the save lines built from that record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "pjl/FaxSettings.h"
#include "pjl/PjlCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  std::u16string reply;
  if (!AnsiToWideString(static_cast<int>(size), &reply, reinterpret_cast<const char*>(data))) return 0;
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildFaxInquiry(&command, &items);
  CPjlCommand pjl;
  pjl.SetCommand(command);
  pjl.SetReply(reply);
  pjl.CollectReplies(items);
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
