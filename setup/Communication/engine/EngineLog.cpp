#include "engine/EngineLog.h"

#include <cstdarg>
#include <memory>

#include "engine/LogFile.h"
#include "engine/XmlText.h"
#include "pal/codepage.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/strings.h"
#include "pal/time.h"

namespace {

constexpr std::u16string_view kPercentEscape = u"&per45E;";

std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

BOOL WriteLine(CLogStream& stream, const CLogInfo& info, BOOL stamp, BOOL timeOnly, bool restoreEscape,
               const WCHAR* format, va_list args) {
  if (!info.settings.logEnabled || !stream.IsOpen()) return FALSE;
  try {
    std::string line;
    if (stamp) {
      SYSTEMTIME t{};
      GetLocalTime(&t);
      std::u16string when =
          timeOnly ? pal::Format(u"           %02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond)
                   : pal::Format(u"%04d/%02d/%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                                 t.wSecond);
      line = ToAnsi(when) + "    ";
    } else {
      line.assign(23, ' ');
    }
    std::u16string text = pal::VFormat(format, args);
    if (restoreEscape)
      for (size_t at = text.find(kPercentEscape); at != std::u16string::npos; at = text.find(kPercentEscape, at + 1))
        text.replace(at, kPercentEscape.size(), u"%");
    EscapeLogControls(text);
    line += ToAnsi(text);
    line += "\r\n";
    stream.Write(line);
  } catch (...) {
    // A line that cannot be built is a line missing from the log.
  }
  return TRUE;
}

std::unique_ptr<CLogInfo>& ModuleLogSlot() {
  static std::unique_ptr<CLogInfo> slot;
  return slot;
}

}  // namespace

CLogInfo::CLogInfo() : CLogInfo(EngineIni()) {}

CLogInfo::CLogInfo(std::u16string iniPath) : settings(std::move(iniPath)) {
  settings.LoadLogging();
  baseFolder = EngineComDllFolder();
  if (settings.logEnabled) {
    logPath = baseFolder + settings.logFile;
    size_t slash = logPath.rfind(u'\\');
    if (slash != std::u16string::npos) CreateDirectoryW(logPath.substr(0, slash).c_str(), nullptr);
  }
}

CLogStream::~CLogStream() {
  if (file_) CloseHandle(file_);
}

void CLogStream::Open(const std::u16string& path) {
  if (file_ || path.empty()) return;
  HANDLE h = OpenAppendLog(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (h == INVALID_HANDLE_VALUE) return;
  file_ = h;
}

void CLogStream::Write(std::string_view bytes) {
  if (!file_) return;
  DWORD written = 0;
  WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void OpenLogStream(const CLogInfo& info, CLogStream& stream) { stream.Open(info.logPath); }

BOOL WriteLogText(CLogStream& stream, const CLogInfo& info, BOOL stamp, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  BOOL ok = WriteLine(stream, info, stamp, FALSE, true, format, args);
  va_end(args);
  return ok;
}

BOOL WriteLog(CLogStream& stream, const CLogInfo& info, BOOL stamp, BOOL timeOnly, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  BOOL ok = WriteLine(stream, info, stamp, timeOnly, false, format, args);
  va_end(args);
  return ok;
}

void BuildModuleLogInfo() { ModuleLogSlot() = std::make_unique<CLogInfo>(); }
void BuildModuleLogInfo(const std::u16string& engineIni) { ModuleLogSlot() = std::make_unique<CLogInfo>(engineIni); }

const CLogInfo& ModuleLogInfo() {
  auto& slot = ModuleLogSlot();
  if (!slot) BuildModuleLogInfo();
  return *slot;
}

std::u16string MaskSecrets(std::u16string_view text) {
  std::u16string shown = MaskDocumentSecrets(text, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE);
  // A request may be as large as its sender likes; the log keeps its head.
  if (shown.size() > kLoggedTextChars) {
    shown.resize(kLoggedTextChars);
    shown += pal::Format(u" ... (%lu characters)", static_cast<unsigned long>(text.size()));
  }
  return shown;
}

std::u16string EscapePercent(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'%')
      out += kPercentEscape;
    else
      out += c;
  }
  return out;
}
