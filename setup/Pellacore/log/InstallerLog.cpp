#include "log/InstallerLog.h"

#include <cstdarg>
#include <stdexcept>

#include "engine/LogFile.h"
#include "ini/SetupIni.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/strings.h"
#include "pal/time.h"

namespace {

std::string ToThreadAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

CInstallerLogStream::CInstallerLogStream(const std::u16string& path) {
  if (path.empty()) return;
  HANDLE h = OpenAppendLog(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (h == INVALID_HANDLE_VALUE) return;
  file_ = h;
}

CInstallerLogStream::~CInstallerLogStream() {
  if (file_) CloseHandle(file_);
}

void CInstallerLogStream::Write(std::string_view bytes) {
  if (!file_) return;
  std::string text;
  text.reserve(bytes.size() + 2);
  for (char c : bytes) {
    if (c == '\n') text += '\r';
    text += c;
  }
  DWORD written = 0;
  if (!WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written != text.size())
    bad_ = true;
}

std::u16string FormatLogTime(const FILETIME& time) {
  FILETIME local{};
  SYSTEMTIME t{};
  if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &t))
    throw std::invalid_argument("time without a local form");
  return pal::Format(u"%04u/%02u/%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

BOOL WriteLogLine(CInstallerLogStream& stream, BOOL stamped, const WCHAR* format, ...) {
  if (!gINIFile || !gINIFile->m_bLogEnabled || !stream.IsOpen()) return FALSE;
  std::string line;
  try {
    if (stamped) {
      FILETIME now{};
      GetSystemTimeAsFileTime(&now);
      line = ToThreadAnsi(FormatLogTime(now)) + "    ";
    } else {
      line.assign(23, ' ');
    }
    va_list args;
    va_start(args, format);
    std::u16string message = pal::VFormat(format, args);
    va_end(args);
    EscapeLogControls(message);
    line += ToThreadAnsi(message);
    line += '\n';
  } catch (...) {
    // A line that cannot be built is a line missing from the log.
    return TRUE;
  }
  stream.Write(line);
  return TRUE;
}

std::u16string PrepareLogPath(const std::u16string& programDir) {
  if (!gINIFile || !gINIFile->m_bLogEnabled) return {};
  std::u16string path = programDir + gINIFile->m_strLogFile;
  size_t slash = path.rfind(u'\\');
  if (slash != std::u16string::npos) CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  return path;
}
