#include "job/TraceLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "pal/files.h"
#include "pal/time.h"

namespace Kvpf {

namespace {

constexpr size_t kLine = 256;
constexpr size_t kPrefix = 255;

struct Settings {
  std::mutex lock;
  int threshold = 0;
  std::u16string stem;
};

Settings& State() {
  static Settings s;
  return s;
}

const char* LevelName(int level) {
  static const char* const kNames[] = {"NONE", "INFO", "NOTICE", "WARN", "ERROR", "ASSERT"};
  return level >= 0 && level <= 5 ? kNames[level] : "NONE";
}

}  // namespace

void SetTraceSettings(int threshold, const std::u16string& stem) {
  Settings& s = State();
  std::lock_guard guard(s.lock);
  s.threshold = threshold;
  s.stem = stem;
}

int TraceLog(int level, const char* source_file, int line, const char* function, const char* format, ...) {
  if (!format) return -1;
  std::u16string stem;
  {
    Settings& s = State();
    std::lock_guard guard(s.lock);
    if (s.threshold == 0 || level < s.threshold) return 0;
    stem = s.stem;
  }
  char text[kLine] = {};
  int n = std::snprintf(text, kPrefix + 1, "KVPS[%s]: ", LevelName(level));
  if (source_file) {
    const char* name = std::strrchr(source_file, '\\');
    n += std::snprintf(text + n, kPrefix + 1 - std::min<size_t>(n, kPrefix), "%s(%d): ", name ? name + 1 : source_file,
                       line);
  }
  if (function && static_cast<size_t>(n) < kPrefix)
    n += std::snprintf(text + n, kPrefix + 1 - n, "%s: ", function);
  if (static_cast<size_t>(n) >= kPrefix) return 1;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + n, kLine - n, format, args);
  va_end(args);
  std::string message = text;
  if (message.find('\n') != std::string::npos && !message.empty()) message.pop_back();

  WCHAR folder[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return 0;
  const std::u16string path = std::u16string(folder, length) + stem + u".log";
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u/%02u/%02u %02u:%02u:%02u ", t.wYear % 10000u, t.wMonth % 100u,
                t.wDay % 100u, t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
  const std::string out = stamp + message + "\r\n";
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}

}  // namespace Kvpf
