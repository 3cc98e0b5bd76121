// The answer documents: fixed templates filled with the wide printf rules,
// every text through EscapeXmlText. Each builder empties its output first and
// answers TRUE when it built the document.
#pragma once

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/XmlText.h"

// One entry of the printer's site survey.
struct AccessPointEntry {
  std::u16string ssid;
  INT channel = 0;
  INT signal = 0;
  INT security = 0;
};

BOOL BuildDeviceRecordDocument(DeviceRecord record, std::u16string& out);
BOOL BuildPanelLanguageList(const std::vector<LANGID>& langs, std::u16string& out);
BOOL BuildWirelessProtocolList(const INT (&codes)[4], std::u16string& out);
BOOL BuildIpModeList(const INT (&codes)[3], std::u16string& out);
BOOL BuildIpv4ModeList(const INT (&codes)[3], std::u16string& out);
BOOL BuildFaxCountryList(const std::vector<INT>& codes, std::u16string& out);
BOOL BuildFaxLineTypeList(const std::vector<INT>& codes, std::u16string& out);
BOOL BuildFaxTonePulseList(const std::vector<INT>& codes, std::u16string& out);
BOOL BuildFaxReceiveModeList(const std::vector<INT>& codes, std::u16string& out);
BOOL BuildFaxDrpdPatternList(const std::vector<INT>& codes, std::u16string& out);
BOOL BuildFaxSettingsDocument(FaxSettingsRecord record, std::u16string& out);
BOOL BuildResultDocument(INT result, std::u16string& out);
BOOL BuildInfoDocument(const std::vector<std::u16string>& texts, std::u16string& out);
BOOL BuildAccessPointDocument(AccessPointEntry entry, std::u16string& out);

// Hands an answer to the caller: the needed size (2 x characters + 2 bytes)
// is written first; the text is copied only into a buffer that is given and
// large enough.
BOOL HandOutAnswer(const std::u16string& answer, WCHAR* buffer, DWORD bufferSize, DWORD* needed);
