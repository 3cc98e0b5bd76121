// The installer's only route to the setup engine: the engine gateway library
// beside the program, whose thirteen exports are offered as methods of the
// same names. Each call is written to the installer log with its parameters
// and result, secrets masked.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "pal/types.h"

// String resource of the gateway's file name.
inline constexpr UINT IDS_ENGINE_GATE_FILE = 1826;

class CEngineGate {
 public:
  // Takes the log path of the set-up INI and loads the gateway from the
  // program folder; a missing gateway is written to the log once.
  CEngineGate();
  CEngineGate(const CEngineGate&) = delete;
  CEngineGate& operator=(const CEngineGate&) = delete;

  BOOL Initialize();
  BOOL Terminate();
  INT EnumTarget(const WCHAR* pEnumInfo);
  BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize, DWORD* pcbOutNeeded);
  BOOL Is(const WCHAR* pRequest);
  BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  INT Enum(const WCHAR* pRequest);
  BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL Set(const WCHAR* pData);
  BOOL Action(const WCHAR* pRequest);

  // The gateway module; the application frees it at the end of the program.
  HMODULE GatewayModule() const { return m_hGateway; }
  const std::u16string& LogPath() const { return m_strLogPath; }

 private:
  HMODULE m_hGateway = nullptr;
  std::u16string m_strLogPath;
  // The engine relies on a single caller: one call and its log lines at a time.
  std::mutex m_callLock;
};

// The reply-size protocol: asks with no buffer for the size, then with a
// zeroed buffer of that size plus one character. Empty when there is no reply.
template <typename Ask>
std::u16string AskForReply(Ask&& ask) {
  DWORD needed = 0;
  if (ask(static_cast<WCHAR*>(nullptr), DWORD{0}, &needed) || needed == 0) return {};
  std::u16string buffer((needed + 1) / 2 + 1, u'\0');
  if (!ask(buffer.data(), needed, &needed)) return {};
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
  return buffer;
}

// The text as the log shows it: MaskDocumentSecrets, in the installer's COM
// model.
std::u16string MaskLogSecrets(std::u16string_view text);
