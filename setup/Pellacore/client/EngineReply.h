// The readers of the engine's reply documents: each loads one reply text,
// picks its elements by path and fills the installer's records, lists and
// codes. Replies are outside input: texts are cut to their fields and a list
// count never reaches beyond the items the reply holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/EngineRequest.h"

struct AccessPointEntry {
  WCHAR m_szSsid[255];
  LONG m_nChannel;
  LONG m_nSignal;
  DWORD m_dwSecurity;  // 1 open, 2 WEP, 3 WPA-PSK-AES, 4 mixed mode PSK
};

// The fax country table, shared with the engine: FaxCountryTable() of
// settings/FaxCountries.h.

class CEngineXmlReader;

// The frame of every reader: loads the text and runs `read` on it; FALSE when
// the text does not load. A COM error while reading goes to the debugger
// output and gives FALSE.
BOOL ReadEngineReply(const WCHAR* reply, const std::function<BOOL(CEngineXmlReader&)>& read);

BOOL ReadDeviceRecord(const WCHAR* reply, DeviceRecord& device);
BOOL ReadInfoList(const WCHAR* reply, std::vector<std::u16string>& items);
BOOL ReadPanelLanguageList(const WCHAR* reply, std::vector<WORD>& languages);
// The array readers replace the vector with one code per item.
BOOL ReadWirelessProtocolList(const WCHAR* reply, std::vector<LONG>& codes);
BOOL ReadIpModeList(const WCHAR* reply, std::vector<LONG>& codes);
BOOL ReadIpv4ModeList(const WCHAR* reply, std::vector<LONG>& codes);
BOOL ReadFaxCountryList(const WCHAR* reply, std::vector<LONG>& codes);
BOOL ReadFaxLineTypeList(const WCHAR* reply, std::vector<LONG>& codes);
BOOL ReadFaxTonePulseList(const WCHAR* reply, std::vector<LONG>& codes);
BOOL ReadWirelessTestResult(const WCHAR* reply, std::vector<LONG>& results);
BOOL ReadFaxSettings(const WCHAR* reply, FaxSettings& settings);
BOOL ReadAccessPointList(const WCHAR* reply, AccessPointEntry& entry);
