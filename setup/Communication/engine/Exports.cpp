// The thirteen exports of the engine (ordinals 1 to 13 in this order). Every
// export but Initialize and Terminate logs its call and its parameters,
// forwards to the engine object's handler of the same name, logs the outputs
// and returns the handler's result unchanged.
#include "engine/CommunicationIml.h"
#include "pal/export.h"
#include "pal/system.h"

// The engine is a 32-bit library, loaded into the installer.
PAL_WOW64_MODULE();

namespace {

const char16_t* BoolText(BOOL value) { return value ? u"TRUE" : u"FALSE"; }

DWORD SizeOf(const DWORD* size) { return size ? *size : 0; }

// A buffer's content as text, read no further than its size.
std::u16string BufferText(const WCHAR* buffer, DWORD bytes) {
  if (!buffer) return {};
  size_t n = 0;
  while (n < bytes / 2 && buffer[n]) ++n;
  return std::u16string(buffer, n);
}

std::u16string Shown(const WCHAR* text) { return MaskSecrets(text ? std::u16string_view(text) : std::u16string_view()); }

// The log of one export call: the engine's log context and an open stream.
struct CallLog {
  CLogInfo info;
  CLogStream stream;
  explicit CallLog(const CCommunicationIml& engine) : info(engine.GetLogInfo()) { OpenLogStream(info, stream); }
  template <typename... Args>
  void Stamped(const char16_t* format, Args... args) {
    WriteLogText(stream, info, TRUE, format, args...);
  }
  template <typename... Args>
  void Plain(const char16_t* format, Args... args) {
    WriteLogText(stream, info, FALSE, format, args...);
  }
};

// The names an export's log gives its request and buffer arguments.
struct BufferNames {
  const char16_t* request;  // null for the exports without a request
  const char16_t* buffer;
  const char16_t* size;
  const char16_t* needed;
};
constexpr BufferNames kTargetBuffer{nullptr, u"pTargetInfo", u"cbBufferSize", u"pcbNeeded"};
constexpr BufferNames kDataBuffer{nullptr, u"pData", u"cbBufferSize", u"pcbNeeded"};

// The frame of the exports that hand out an answer through a buffer.
template <typename Call>
BOOL BufferExport(const char16_t* name, const BufferNames& names, const WCHAR* request, WCHAR* buffer, DWORD size,
                  DWORD* needed, Call call) {
  if (!g_engine) return FALSE;
  try {
    CallLog log(*g_engine);
    log.Stamped(u"%s start", name);
    if (names.request) log.Plain(u"  %s(in)=%s", names.request, Shown(request).c_str());
    log.Plain(u"  %s(in)=%s", names.buffer, Shown(BufferText(buffer, size).c_str()).c_str());
    log.Plain(u"  %s(in)=%lu byte(s)", names.size, size);
    log.Plain(u"  %s(in)=%lu byte(s)", names.needed, SizeOf(needed));
    BOOL result = call();
    log.Plain(u"  %s(out)=%s", names.buffer, Shown(BufferText(buffer, size).c_str()).c_str());
    log.Plain(u"  %s(out)=%lu byte(s)", names.needed, SizeOf(needed));
    log.Stamped(u"%s end, return value is %s", name, BoolText(result));
    return result;
  } catch (...) {
    return FALSE;
  }
}

// The frame of the exports that take one request text.
template <typename Call>
auto RequestExport(const char16_t* name, const char16_t* argName, const WCHAR* request, bool counts, Call call)
    -> decltype(call()) {
  if (!g_engine) return 0;
  try {
    CallLog log(*g_engine);
    log.Stamped(u"%s start", name);
    log.Plain(u"  %s(in)=%s", argName, Shown(request).c_str());
    auto result = call();
    if (counts)
      log.Stamped(u"%s end, return value is %i", name, static_cast<INT>(result));
    else
      log.Stamped(u"%s end, return value is %s", name, BoolText(static_cast<BOOL>(result)));
    return result;
  } catch (...) {
    return 0;
  }
}

}  // namespace

PAL_DECLARE_ORDINALS({1, "Initialize"}, {2, "Terminate"}, {3, "EnumTarget"}, {4, "GetFirstTarget"},
                     {5, "GetNextTarget"}, {6, "SetTarget"}, {7, "Is"}, {8, "Get"}, {9, "Enum"}, {10, "GetFirst"},
                     {11, "GetNext"}, {12, "Set"}, {13, "Action"});

PAL_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    try {
      BuildModuleLogInfo();
    } catch (...) {
      return FALSE;
    }
  }
  return TRUE;
}

PAL_EXPORT BOOL Initialize() {
  try {
    delete g_engine;  // a second Initialize starts afresh
    g_engine = nullptr;
    g_engine = new CCommunicationIml();
    CallLog log(*g_engine);
    log.Stamped(u"Initialize start");
    BOOL result = g_engine->InitializeBody();
    log.Stamped(u"Initialize end, return value is %s", BoolText(result));
    return result;
  } catch (...) {
    return FALSE;
  }
}

PAL_EXPORT BOOL Terminate() {
  try {
    std::unique_ptr<CallLog> log;
    if (g_engine) {
      log = std::make_unique<CallLog>(*g_engine);
      log->Stamped(u"Terminate start");
      delete g_engine;
      g_engine = nullptr;
      log->Stamped(u"Terminate end, return value is TRUE");
    }
  } catch (...) {
    g_engine = nullptr;
  }
  return TRUE;
}

PAL_EXPORT INT EnumTarget(const WCHAR* pEnumInfo) {
  return RequestExport(u"EnumTarget", u"pEnumInfo", pEnumInfo, true, [&] { return g_engine->EnumTarget(pEnumInfo); });
}

PAL_EXPORT BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return BufferExport(u"GetFirstTarget", kTargetBuffer, nullptr, pTargetInfo, cbBufferSize, pcbNeeded,
                      [&] { return g_engine->GetFirstTarget(pTargetInfo, cbBufferSize, pcbNeeded); });
}

PAL_EXPORT BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return BufferExport(u"GetNextTarget", kTargetBuffer, nullptr, pTargetInfo, cbBufferSize, pcbNeeded,
                      [&] { return g_engine->GetNextTarget(pTargetInfo, cbBufferSize, pcbNeeded); });
}

PAL_EXPORT BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                          DWORD* pcbOutNeeded) {
  return BufferExport(u"SetTarget", {u"pTargetInfo", u"pOutTargetInfo", u"cbOutBufferSize", u"pcbOutNeeded"},
                      pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded, [&] {
                        return g_engine->SetTarget(pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded);
                      });
}

PAL_EXPORT BOOL Is(const WCHAR* pRequest) {
  return RequestExport(u"Is", u"pRequest", pRequest, false, [&] { return g_engine->Is(pRequest); });
}

PAL_EXPORT BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return BufferExport(u"Get", {u"pRequest", u"pData", u"cbBufferSize", u"pcbNeeded"}, pRequest, pData, cbBufferSize,
                      pcbNeeded,
                      [&] { return g_engine->Get(pRequest, pData, cbBufferSize, pcbNeeded); });
}

PAL_EXPORT INT Enum(const WCHAR* pRequest) {
  return RequestExport(u"Enum", u"pRequest", pRequest, true, [&] { return g_engine->Enum(pRequest); });
}

PAL_EXPORT BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return BufferExport(u"GetFirst", kDataBuffer, nullptr, pData, cbBufferSize, pcbNeeded,
                      [&] { return g_engine->GetFirst(pData, cbBufferSize, pcbNeeded); });
}

PAL_EXPORT BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return BufferExport(u"GetNext", kDataBuffer, nullptr, pData, cbBufferSize, pcbNeeded,
                      [&] { return g_engine->GetNext(pData, cbBufferSize, pcbNeeded); });
}

PAL_EXPORT BOOL Set(const WCHAR* pData) {
  return RequestExport(u"Set", u"pData", pData, false, [&] { return g_engine->Set(pData); });
}

PAL_EXPORT BOOL Action(const WCHAR* pRequest) {
  return RequestExport(u"Action", u"pRequest", pRequest, false, [&] { return g_engine->Action(pRequest); });
}
