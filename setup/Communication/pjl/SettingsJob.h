// The settings job: the set-up check before it, the one PJL job per selected
// printer that carries its wireless, IP and fax settings and ends with a
// reboot, and the choice of IP command style per printer.
#pragma once

#include <string>
#include <vector>

#include "engine/EngineTypes.h"

struct CConnectionState;

// The settings a Set request left to send (the connection state's flags).
enum PendingSettings : DWORD {
  kPendingIp = 0x2,
  kPendingWireless = 0x4,
  kPendingFax = 0x8,
};

// Status of the set-up check.
enum SetupCheckStatus : INT {
  kSetupEnabled = 0,
  kSetupNoAnswer = 3,
  kSetupNotSent = 4,
  kSetupDisabled = 5,
};

BOOL CheckSetupEnabled(const CConnectionState& state, INT* status, std::vector<CTargetInfo> targets);
// 1 when at least one selected printer received its job and none failed.
BOOL SendSettings(const CConnectionState& state, std::vector<CTargetInfo> targets, const FaxSettingsRecord& faxDefaults);
BOOL BuildSettingsJob(const CConnectionState& state, std::u16string* job, const CTargetInfo& target,
                      const FaxSettingsRecord& faxDefaults);
BOOL SetIPCommandStyle(std::vector<CTargetInfo>& targets, INT mode);

// A command as the error lines show it: each CR LF pair as the characters \r\n.
std::u16string ShowLineEnds(std::u16string_view command);
