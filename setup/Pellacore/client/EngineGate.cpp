#include "client/EngineGate.h"

#include <string>

#include "ini/SetupIni.h"
#include "log/InstallerLog.h"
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

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// "<name" whose tag name ends there, at or after `from`.
size_t FindStartTag(std::u16string_view text, std::u16string_view name, size_t from) {
  const std::u16string open = u"<" + std::u16string(name);
  for (size_t at = text.find(open, from); at != std::u16string_view::npos; at = text.find(open, at + 1)) {
    size_t after = at + open.size();
    if (after == text.size() || text[after] == u'>' || text[after] == u'/' || IsBlank(text[after])) return at;
  }
  return std::u16string_view::npos;
}

// The '>' that ends the start tag at `at`: outside quoted values when the
// quotes balance, else the first one.
size_t TagEnd(std::u16string_view text, size_t at) {
  char16_t quote = 0;
  for (size_t i = at; i < text.size(); ++i) {
    char16_t c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      return i;
    }
  }
  return text.find(u'>', at);
}

// The value of the start tag's attribute `name`.
std::u16string_view AttributeValue(std::u16string_view tag, std::u16string_view name) {
  for (size_t at = tag.find(name); at != std::u16string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsBlank(tag[at - 1])) continue;
    size_t i = at + name.size();
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != u'=') continue;
    ++i;
    while (i < tag.size() && IsBlank(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != u'"' && tag[i] != u'\'')) continue;
    size_t close = tag.find(tag[i], i + 1);
    if (close == std::u16string_view::npos) continue;
    return tag.substr(i + 1, close - i - 1);
  }
  return {};
}

// Replaces the content of the element whose start tag begins at `at`, up to
// its end tag or `limit`, with the mask when it is not empty. Returns where
// the search goes on, or npos when the text ends inside the start tag.
size_t MaskContent(std::u16string& text, size_t at, std::u16string_view name, size_t& limit) {
  size_t open = TagEnd(text, at);
  if (open == std::u16string::npos) return std::u16string::npos;
  if (text[open - 1] == u'/') return open;  // an empty element holds nothing to hide
  size_t end = text.find(u"</" + std::u16string(name), open);
  if (end == std::u16string::npos || end > limit) end = limit;
  const size_t length = end - (open + 1);
  if (length == 0) return end;
  static constexpr std::u16string_view kMask = u"********";
  text.replace(open + 1, length, kMask);
  limit = limit - length + kMask.size();
  return open + 1 + kMask.size();
}

std::u16string Shown(const WCHAR* text) { return text ? MaskLogSecrets(pal::WideView(text)) : u"(null)"; }

// A buffer is read no further than its size, so a reply without its
// terminator cannot take the log past the buffer.
std::u16string Shown(const WCHAR* buffer, DWORD bytes) {
  if (!buffer) return u"(null)";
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
  if (!gate) return 0;
  auto fn = reinterpret_cast<Fn>(GetProcAddress(gate, exportName));
  if (!fn) {
    WriteLogLine(log, FALSE, name == u"EnumTarget" ? u"The %s function is not available" : u"%s function is not available",
                 name.c_str());
    WriteLogLine(log, TRUE, countResult ? u"%s end, return value is 0" : u"%s end, return value is FALSE", name.c_str());
    return 0;
  }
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

void BufferLines(CInstallerLogStream& log, const char16_t* name, bool in, const WCHAR* buffer, DWORD bytes,
                 const char16_t* sizeName, const DWORD* needed, const char16_t* neededName) {
  const char16_t* way = in ? u"in" : u"out";
  WriteLogLine(log, FALSE, u"  %s(%s)=%s", name, way, Shown(buffer, bytes).c_str());
  if (in && sizeName) WriteLogLine(log, FALSE, u"  %s(in)=%lu byte(s)", sizeName, static_cast<unsigned long>(bytes));
  WriteLogLine(log, FALSE, u"  %s(%s)=%lu byte(s)", neededName, way, Needed(needed));
}

}  // namespace

std::u16string MaskLogSecrets(std::u16string_view source) {
  std::u16string text(source);
  size_t at = 0;
  while ((at = FindStartTag(text, u"shared_key", at)) != std::u16string::npos) {
    size_t open = TagEnd(text, at);
    if (open == std::u16string::npos) break;
    size_t end = text.find(u"</shared_key", open);
    if (end == std::u16string::npos) end = text.size();
    size_t s = open;
    while ((s = FindStartTag(text, u"string", s)) != std::u16string::npos && s < end) {
      s = MaskContent(text, s, u"string", end);
      if (s == std::u16string::npos) break;
    }
    at = end;
  }
  at = 0;
  while ((at = FindStartTag(text, u"snmp_opt_attr", at)) != std::u16string::npos) {
    size_t open = TagEnd(text, at);
    if (open == std::u16string::npos) break;
    std::u16string_view tag = std::u16string_view(text).substr(at, open - at);
    if (AttributeValue(tag, u"name") != u"ro_community_name") {
      at = open;
      continue;
    }
    size_t limit = text.size();
    at = MaskContent(text, at, u"snmp_opt_attr", limit);
    if (at == std::u16string::npos) break;
  }
  return text;
}

CEngineGate::CEngineGate() {
  const std::u16string programDir = setup_ini::ProgramFolder() + u"\\";
  m_strLogPath = PrepareLogPath(programDir);
  WCHAR name[MAX_PATH] = {};
  if (LoadStringW(GetModuleHandleW(nullptr), IDS_ENGINE_GATE_FILE, name, MAX_PATH) <= 0) name[0] = 0;
  m_hGateway = LoadLibraryW((programDir + name).c_str());
  if (!m_hGateway) {
    CInstallerLogStream log(m_strLogPath);
    WriteLogLine(log, TRUE, u"%s %s %s", u"The", name, u"is missing or corrupt");
  }
}

BOOL CEngineGate::Initialize() {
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
  return LoggedCall<CountFn>(
      m_hGateway, m_strLogPath, "EnumTarget", true,
      [&](CInstallerLogStream& log) { TextLine(log, u"  pEnumInfo(in)=%s", pEnumInfo); },
      [&](CountFn fn) { return fn(pEnumInfo); }, NoLines);
}

namespace {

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
