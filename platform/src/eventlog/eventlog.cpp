// Event sources and event reporting: each reported event becomes one line of
// <root>/eventlog.log.
#include "pal/eventlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <string>

#include "../modules/ansi_text.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace {

// Handles are heap records with a mark, so that a stray pointer or a handle of
// the other kind is refused instead of followed.
constexpr std::uint32_t kSourceMark = 0x45565352;  // "EVSR"
constexpr std::uint32_t kLogMark = 0x45564C47;     // "EVLG"

struct EventHandle {
  std::uint32_t mark;
  std::string source;  // UTF-8
};

std::mutex g_log_mutex;

std::filesystem::path LogPath() {
  return pal::Root() / "eventlog.log";
}

// Tabs and line breaks inside a text would split its field or its line.
void AppendField(std::string& line, std::string_view text) {
  for (char c : text) {
    if (c == '\t')
      line += "\\t";
    else if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
}

bool AppendLine(const std::string& line) {
  std::lock_guard lock(g_log_mutex);
  int fd = ::open(LogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == line.size();
}

HANDLE Open(LPCSTR server_name, LPCSTR source_name, std::uint32_t mark) {
  // Only the local computer has an event log here.
  if (server_name && *server_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto wide = pal::AnsiToWide(source_name);
  if (!wide || wide->empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return new EventHandle{mark, pal::ToUtf8(*wide)};
}

EventHandle* Find(HANDLE handle, std::uint32_t mark) {
  auto* h = static_cast<EventHandle*>(handle);
  if (!h || h->mark != mark) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

BOOL Close(HANDLE handle, std::uint32_t mark) {
  EventHandle* h = Find(handle, mark);
  if (!h) return FALSE;
  h->mark = 0;
  delete h;
  return TRUE;
}

}  // namespace

PAL_EXPORT HANDLE RegisterEventSourceA(LPCSTR server_name, LPCSTR source_name) {
  try {
    return Open(server_name, source_name, kSourceMark);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT BOOL DeregisterEventSource(HANDLE event_log) {
  return Close(event_log, kSourceMark);
}

PAL_EXPORT BOOL ReportEventA(HANDLE event_log, WORD type, WORD category, DWORD event_id, void*, WORD string_count,
                             DWORD, LPCSTR* strings, LPVOID) {
  EventHandle* h = Find(event_log, kSourceMark);
  if (!h) return FALSE;
  if (string_count && !strings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    std::string line;
    AppendField(line, h->source);
    line += '\t' + std::to_string(type) + '\t' + std::to_string(category) + '\t' + std::to_string(event_id);
    for (WORD i = 0; i < string_count; ++i) {
      line += '\t';
      auto wide = pal::AnsiToWide(strings[i]);
      if (wide) AppendField(line, pal::ToUtf8(*wide));
    }
    line += '\n';
    if (!AppendLine(line)) {
      SetLastError(ERROR_WRITE_FAULT);
      return FALSE;
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT HANDLE OpenEventLogA(LPCSTR server_name, LPCSTR source_name) {
  try {
    return Open(server_name, source_name, kLogMark);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT BOOL CloseEventLog(HANDLE event_log) {
  return Close(event_log, kLogMark);
}

namespace pal::testing {

std::vector<std::string> ReadEventLog() {
  std::vector<std::string> lines;
  std::lock_guard lock(g_log_mutex);
  std::ifstream in(LogPath());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace pal::testing
