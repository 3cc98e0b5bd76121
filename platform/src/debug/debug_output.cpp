// OutputDebugString into the trace file under the root.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>

#include "../modules/ansi_text.h"
#include "pal/debug.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace {

std::mutex g_trace_mutex;

std::filesystem::path TracePath() {
  return pal::Root() / "debug.log";
}

void Append(std::u16string_view text) {
  if (!text.empty() && text.back() == u'\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == u'\r') text.remove_suffix(1);
  std::string line;
  line.reserve(text.size() + 1);
  for (char c : pal::ToUtf8(text)) {
    if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
  line += '\n';
  std::lock_guard lock(g_trace_mutex);
  // One write with O_APPEND, so that lines of several processes never mix.
  int fd = ::open(TracePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace

// Debugger output never fails and never changes the last error.
PAL_EXPORT void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  DWORD saved = GetLastError();
  try {
    Append(pal::WideView(text));
  } catch (...) {
  }
  SetLastError(saved);
}

PAL_EXPORT void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  DWORD saved = GetLastError();
  try {
    if (auto wide = pal::AnsiToWide(text)) Append(*wide);
  } catch (...) {
  }
  SetLastError(saved);
}

namespace pal::testing {

std::vector<std::u16string> ReadDebugTrace() {
  std::lock_guard lock(g_trace_mutex);
  std::vector<std::u16string> lines;
  std::ifstream in(TracePath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(pal::ToUtf16(line));
  return lines;
}

void ClearDebugTrace() {
  std::lock_guard lock(g_trace_mutex);
  std::error_code ec;
  std::filesystem::remove(TracePath(), ec);
}

}  // namespace pal::testing
