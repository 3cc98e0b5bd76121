/*
 * Forwards calls to the gateway library, finding the export by name at the time of the call and
 * writing the exchange to the installer log. The constructor fixes the log path and loads the
 * library; after that each export method takes the same lock and gives LoggedCall its steps: log
 * the inputs, call, log the outputs. When the library or an export is missing the method answers 0
 * or FALSE, so the result alone does not tell this from an answer of the engine.
 */
#include "client/EngineGate.h"

#include <string>

#include "engine/XmlText.h"
#include "ini/SetupIni.h"
#include "log/InstallerLog.h"
#include "pal/com.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/strings.h"

namespace {

using InitializeFn = BOOL (*)();
using CountFn = INT (*)(const WCHAR*);
using RequestFn = BOOL (*)(const WCHAR*);
using BufferFn = BOOL (*)(WCHAR*, DWORD, DWORD*);
using SetTargetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);
using GetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);

// A null pointer is shown as such and not read. This form has no length to stop at, so the text
// must end with a terminator.
std::u16string Shown(const WCHAR* text) { return text ? MaskLogSecrets(pal::WideView(text)) : u"(null)"; }

// A buffer is read no further than its size, so a reply without its
// terminator cannot take the log past the buffer.
std::u16string Shown(const WCHAR* buffer, DWORD bytes) {
  if (!buffer) return u"(null)";
  // Sizes are in bytes and a character takes two: 10 bytes allow at most 5 characters, 7 bytes
  // allow 3, and 0 bytes read nothing. The limit is tested before the character is touched.
  size_t n = 0;
  while (n < bytes / 2 && buffer[n]) ++n;
  return MaskLogSecrets(std::u16string_view(buffer, n));
}

unsigned long Needed(const DWORD* size) { return size ? *size : 0; }

// The lines of one call: start, missing function or inputs, the export's
// result, outputs, end.
template <typename Fn, typename Inputs, typename Invoke, typename Outputs>
LONG LoggedCall(HMODULE gate, const std::u16string& logPath, const char* exportName, bool countResult,
                Inputs&& inputs, Invoke&& invoke, Outputs&& outputs) {
  const std::u16string name = pal::ToUtf16(exportName);
  CInstallerLogStream log(logPath);
  WriteLogLine(log, TRUE, u"%s start", name.c_str());
  // Only the start line is written in this case; the constructor has already logged the missing
  // library.
  if (!gate) return 0;
  // The cast checks nothing, so Fn must match the export's real parameters; a wrong type would
  // show only when the function is called.
  auto fn = reinterpret_cast<Fn>(GetProcAddress(gate, exportName));
  if (!fn) {
    WriteLogLine(log, FALSE, name == u"EnumTarget" ? u"The %s function is not available" : u"%s function is not available",
                 name.c_str());
    WriteLogLine(log, TRUE, countResult ? u"%s end, return value is 0" : u"%s end, return value is FALSE", name.c_str());
    return 0;
  }
  // Logged before the call, because the export can write to the same buffer and size variable. The
  // outputs are logged whatever the result, so a size request answered with FALSE still shows the
  // size needed.
  inputs(log);
  LONG result = invoke(fn);
  outputs(log);
  if (countResult)
    WriteLogLine(log, TRUE, u"%s end, return value is %i", name.c_str(), static_cast<int>(result));
  else
    WriteLogLine(log, TRUE, u"%s end, return value is %s", name.c_str(), result ? u"TRUE" : u"FALSE");
  return result;
}

void NoLines(CInstallerLogStream&) {}

void TextLine(CInstallerLogStream& log, const char16_t* format, const WCHAR* text) {
  WriteLogLine(log, FALSE, format, Shown(text).c_str());
}

// The byte count is the caller's buffer size in both directions. The needed size can be larger
// when a reply did not fit, so it must not limit the read. The buffer is read before the call too
// and should hold initialised characters. A null sizeName leaves out the size line.
void BufferLines(CInstallerLogStream& log, const char16_t* name, bool in, const WCHAR* buffer, DWORD bytes,
                 const char16_t* sizeName, const DWORD* needed, const char16_t* neededName) {
  const char16_t* way = in ? u"in" : u"out";
  WriteLogLine(log, FALSE, u"  %s(%s)=%s", name, way, Shown(buffer, bytes).c_str());
  if (in && sizeName) WriteLogLine(log, FALSE, u"  %s(in)=%lu byte(s)", sizeName, static_cast<unsigned long>(bytes));
  WriteLogLine(log, FALSE, u"  %s(%s)=%lu byte(s)", neededName, way, Needed(needed));
}

}  // namespace

std::u16string MaskLogSecrets(std::u16string_view text) {
  return MaskDocumentSecrets(text, COINIT_APARTMENTTHREADED);
}

CEngineGate::CEngineGate() {
  const std::u16string programDir = setup_ini::ProgramFolder() + u"\\";
  // Set before the library is loaded, because the message about a missing library goes to this
  // path.
  m_strLogPath = PrepareLogPath(programDir);
  WCHAR name[MAX_PATH] = {};
  // Without the string resource the path below is the folder alone, so the load fails and an empty
  // name is logged.
  if (LoadStringW(GetModuleHandleW(nullptr), IDS_ENGINE_GATE_FILE, name, MAX_PATH) <= 0) name[0] = 0;
  // The full path keeps Windows from looking for the library in the other folders of its search
  // order.
  m_hGateway = LoadLibraryW((programDir + name).c_str());
  if (!m_hGateway) {
    CInstallerLogStream log(m_strLogPath);
    WriteLogLine(log, TRUE, u"%s %s %s", u"The", name, u"is missing or corrupt");
  }
}

BOOL CEngineGate::Initialize() {
  // The lock is held until the export returns and is not recursive: an export that called back
  // into this object on the same thread would block for good.
  std::lock_guard lock(m_callLock);
  return LoggedCall<InitializeFn>(m_hGateway, m_strLogPath, "Initialize", false, NoLines,
                                  [](InitializeFn fn) { return fn(); }, NoLines);
}

BOOL CEngineGate::Terminate() {
  std::lock_guard lock(m_callLock);
  return LoggedCall<InitializeFn>(m_hGateway, m_strLogPath, "Terminate", false, NoLines,
                                  [](InitializeFn fn) { return fn(); }, NoLines);
}

INT CEngineGate::EnumTarget(const WCHAR* pEnumInfo) {
  std::lock_guard lock(m_callLock);
  // Exports that return a count pass true here, so a result of 3 is logged as 3 and not as TRUE.
  return LoggedCall<CountFn>(
      m_hGateway, m_strLogPath, "EnumTarget", true,
      [&](CInstallerLogStream& log) { TextLine(log, u"  pEnumInfo(in)=%s", pEnumInfo); },
      [&](CountFn fn) { return fn(pEnumInfo); }, NoLines);
}

namespace {

// Takes no lock itself, so the calling method must hold m_callLock.
BOOL BufferCall(HMODULE gate, const std::u16string& logPath, const char* name, const char16_t* bufferName,
                      WCHAR* buffer, DWORD size, DWORD* needed) {
  return LoggedCall<BufferFn>(
      gate, logPath, name, false,
      [&](CInstallerLogStream& log) { BufferLines(log, bufferName, true, buffer, size, u"cbBufferSize", needed, u"pcbNeeded"); },
      [&](BufferFn fn) { return fn(buffer, size, needed); },
      [&](CInstallerLogStream& log) { BufferLines(log, bufferName, false, buffer, size, nullptr, needed, u"pcbNeeded"); });
}

}  // namespace

BOOL CEngineGate::GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::lock_guard lock(m_callLock);
  // A size request and the fetch after it make two log entries. The first shows the buffer as
  // (null) with 0 bytes and then the size needed, say 40; the second passes a buffer of 40 bytes.
  return BufferCall(m_hGateway, m_strLogPath, "GetFirstTarget", u"pTargetInfo", pTargetInfo, cbBufferSize,
                          pcbNeeded);
}

BOOL CEngineGate::GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::lock_guard lock(m_callLock);
  return BufferCall(m_hGateway, m_strLogPath, "GetNextTarget", u"pTargetInfo", pTargetInfo, cbBufferSize,
                          pcbNeeded);
}

BOOL CEngineGate::GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::lock_guard lock(m_callLock);
  return BufferCall(m_hGateway, m_strLogPath, "GetFirst", u"pData", pData, cbBufferSize, pcbNeeded);
}

BOOL CEngineGate::GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::lock_guard lock(m_callLock);
  return BufferCall(m_hGateway, m_strLogPath, "GetNext", u"pData", pData, cbBufferSize, pcbNeeded);
}

BOOL CEngineGate::SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                            DWORD* pcbOutNeeded) {
  std::lock_guard lock(m_callLock);
  return LoggedCall<SetTargetFn>(
      m_hGateway, m_strLogPath, "SetTarget", false,
      [&](CInstallerLogStream& log) {
        TextLine(log, u"  pTargetInfo(in)=%s", pTargetInfo);
        BufferLines(log, u"pOutTargetInfo", true, pOutTargetInfo, cbOutBufferSize, u"cbOutBufferSize", pcbOutNeeded,
                    u"pcbOutNeeded");
      },
      [&](SetTargetFn fn) { return fn(pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded); },
      [&](CInstallerLogStream& log) {
        BufferLines(log, u"pOutTargetInfo", false, pOutTargetInfo, cbOutBufferSize, nullptr, pcbOutNeeded,
                    u"pcbOutNeeded");
      });
}

BOOL CEngineGate::Is(const WCHAR* pRequest) {
  std::lock_guard lock(m_callLock);
  return LoggedCall<RequestFn>(
      m_hGateway, m_strLogPath, "Is", false,
      [&](CInstallerLogStream& log) { TextLine(log, u"  pRequest(in)=%s", pRequest); },
      [&](RequestFn fn) { return fn(pRequest); }, NoLines);
}

BOOL CEngineGate::Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::lock_guard lock(m_callLock);
  return LoggedCall<GetFn>(
      m_hGateway, m_strLogPath, "Get", false,
      [&](CInstallerLogStream& log) {
        TextLine(log, u"  pRequest(in)=%s", pRequest);
        BufferLines(log, u"pData", true, pData, cbBufferSize, u"cbBufferSize", pcbNeeded, u"pcbNeeded");
      },
      [&](GetFn fn) { return fn(pRequest, pData, cbBufferSize, pcbNeeded); },
      [&](CInstallerLogStream& log) {
        BufferLines(log, u"pData", false, pData, cbBufferSize, nullptr, pcbNeeded, u"pcbNeeded");
      });
}

INT CEngineGate::Enum(const WCHAR* pRequest) {
  std::lock_guard lock(m_callLock);
  return LoggedCall<CountFn>(
      m_hGateway, m_strLogPath, "Enum", true,
      [&](CInstallerLogStream& log) { TextLine(log, u"  pRequest(in)=%s", pRequest); },
      [&](CountFn fn) { return fn(pRequest); }, NoLines);
}

BOOL CEngineGate::Set(const WCHAR* pData) {
  std::lock_guard lock(m_callLock);
  // Masking affects the log only; the engine receives pData just as the caller passed it.
  return LoggedCall<RequestFn>(
      m_hGateway, m_strLogPath, "Set", false,
      [&](CInstallerLogStream& log) { TextLine(log, u"  pData(in)=%s", pData); },
      [&](RequestFn fn) { return fn(pData); }, NoLines);
}

BOOL CEngineGate::Action(const WCHAR* pRequest) {
  std::lock_guard lock(m_callLock);
  return LoggedCall<RequestFn>(
      m_hGateway, m_strLogPath, "Action", false,
      [&](CInstallerLogStream& log) { TextLine(log, u"  pRequest(in)=%s", pRequest); },
      [&](RequestFn fn) { return fn(pRequest); }, NoLines);
}
