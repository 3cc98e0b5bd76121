#include "pjl/SettingsJob.h"

#include "engine/CommunicationIml.h"
#include "engine/EngineLog.h"
#include "net/NetConnect.h"
#include "pjl/FaxSettings.h"
#include "pjl/IPSettings.h"
#include "pjl/USBConnect.h"
#include "pjl/WirelessSettings.h"

namespace {

const std::u16string& NetAddress(const CTargetInfo& target) {
  return target.ipv6 == 1 ? target.ipv6Address : target.ipv4Address;
}

void LogSendError(const CConnectionState& state, const CTargetInfo& target, std::u16string_view command) {
  CLogStream log;
  OpenLogStream(state.logInfo, log);
  const std::u16string shown = ShowLineEnds(command);
  if (target.connectionKind == kConnectionUsb)
    WriteLog(log, state.logInfo, TRUE, TRUE, u"Error: Unable to send command '%s' to printer via USB", shown.c_str());
  else
    WriteLog(log, state.logInfo, TRUE, TRUE, u"Error: Unable to send command '%s' to printer via network(IP: %s)",
             shown.c_str(), NetAddress(target).c_str());
}

}  // namespace

std::u16string ShowLineEnds(std::u16string_view command) {
  std::u16string shown;
  for (size_t i = 0; i < command.size(); ++i) {
    if (command[i] == u'\r' && i + 1 < command.size() && command[i + 1] == u'\n') {
      shown += u"\\r\\n";
      ++i;
    } else {
      shown += command[i];
    }
  }
  return shown;
}

BOOL CheckSetupEnabled(const CConnectionState& state, INT* status, std::vector<CTargetInfo> targets) {
  static constexpr char16_t kCommand[] = u"@PJL INFO IWASETUP\r\n";
  for (const CTargetInfo& target : targets) {
    if (!target.selected) continue;
    CPjlCommand* exchange = nullptr;
    CUSBConnect usb;
    CNetConnect net;
    BOOL answered = FALSE;
    if (target.connectionKind == kConnectionUsb) {
      answered = usb.Exchange(target.devicePath.c_str(), kCommand, 100, 30, nullptr);
      exchange = &usb.exchange;
    } else if (target.connectionKind == kConnectionNetwork) {
      answered = net.Exchange(NetAddress(target), kCommand);
      exchange = &net.exchange;
    } else {
      continue;
    }
    if (!answered) {
      if (status) *status = kSetupNotSent;
      LogSendError(state, target, kCommand);
      return FALSE;
    }
    exchange->lineCursor = 0;
    std::u16string line;
    while (exchange->GetNextLine(&line)) {
      if (line.starts_with(u"SETUP=ENABLE")) {
        if (status) *status = kSetupEnabled;
        return TRUE;
      }
      if (line.starts_with(u"SETUP=DISABLE")) {
        if (status) *status = kSetupDisabled;
        return FALSE;
      }
    }
  }
  if (status) *status = kSetupNoAnswer;
  return FALSE;
}

BOOL BuildSettingsJob(const CConnectionState& state, std::u16string* job, const CTargetInfo& target,
                      const FaxSettingsRecord& faxDefaults) {
  if (!job) return FALSE;
  job->clear();
  if ((state.flags & kPendingWireless) && !BuildWirelessSettingsCommands(job, target.wireless, target.ip))
    return FALSE;
  if ((state.flags & kPendingIp) && !BuildIPSettingsCommands(job, target.ip, target.ipCommandStyle)) return FALSE;
  if ((state.flags & kPendingFax) && !BuildFaxSaveCommands(job, target.fax, faxDefaults)) return FALSE;
  if (!job->empty()) *job += u"@PJL REBOOT\r\n";
  return TRUE;
}

BOOL SendSettings(const CConnectionState& state, std::vector<CTargetInfo> targets,
                  const FaxSettingsRecord& faxDefaults) {
  bool sentAny = false;
  for (const CTargetInfo& target : targets) {
    if (!target.selected) continue;
    std::u16string job;
    if (!BuildSettingsJob(state, &job, target, faxDefaults)) continue;
    const std::u16string shown = MaskJobSecrets(job);
    {
      CLogStream log;
      OpenLogStream(state.logInfo, log);
      WriteLog(log, state.logInfo, TRUE, TRUE, EscapePercent(shown).c_str());
    }
    BOOL sent = FALSE;
    if (target.connectionKind == kConnectionUsb) {
      CUSBConnectEx usb;
      sent = usb.SendOnly(target.devicePath.c_str(), job);
    } else if (target.connectionKind == kConnectionNetwork) {
      CNetConnect net;
      RegisterJobSecrets(net.exchange, job);
      sent = net.SendOnly(NetAddress(target), job);
    } else {
      return FALSE;
    }
    if (!sent) {
      LogSendError(state, target, shown);
      return FALSE;
    }
    sentAny = true;
  }
  // Nothing delivered is no success.
  return sentAny ? TRUE : FALSE;
}

BOOL SetIPCommandStyle(std::vector<CTargetInfo>& targets, INT mode) {
  BOOL outcome = FALSE;
  for (CTargetInfo& target : targets) {
    if (!target.selected) continue;
    if (mode == 0 || mode == 1) {
      target.ipCommandStyle = mode;
      outcome = TRUE;
      continue;
    }
    INT style = target.ipCommandStyle;
    BOOL asked = FALSE;
    if (target.connectionKind == kConnectionUsb) {
      CUSBConnect usb;
      asked = CheckIPCommandStyleUsb(&usb, target.devicePath.c_str(), &style);
    } else if (target.connectionKind == kConnectionNetwork) {
      asked = CheckIPCommandStyleNet(NetAddress(target), &style);
    }
    if (asked) target.ipCommandStyle = style;
    outcome = asked;
  }
  return outcome;
}
