// The printer's fax line settings over PJL: read with DINQUIRE, saved with
// DEFAULT ..._SAVE lines and a save of the fax memory.
#pragma once

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "pjl/PjlCommand.h"
#include "settings/EngineSettings.h"

// Longest texts the printer's fax fields take: the sender name of the page
// header and the 20-character identity of T.30.
constexpr size_t kFaxHeaderNameMaxChars = 40;
constexpr size_t kFaxG3IdMaxChars = 20;

BOOL QueryPrinterFaxSettings(CTargetInfo* target, const FaxSettingsRecord& defaults, const CDeviceSupportInfo& support);
// Fills a cleared record from the defaults and the printer's answers to the
// inquiries of BuildFaxInquiry (in their order); TRUE when every inquiry was
// answered with a value.
BOOL ApplyFaxReplies(const std::vector<PjlReplyItem>& items, const FaxSettingsRecord& defaults,
                     const CDeviceSupportInfo& support, FaxSettingsRecord* record);
void BuildFaxInquiry(std::u16string* command, std::vector<PjlReplyItem>* items);
BOOL BuildFaxSaveCommands(std::u16string* job, const FaxSettingsRecord& record, const FaxSettingsRecord& defaults);
void FillFaxNames(FaxSettingsRecord* record);
// The header name and G3 ID can stand in a quoted PJL value.
bool IsStorableFax(const FaxSettingsRecord& record);
