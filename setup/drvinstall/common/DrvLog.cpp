// The driver-library log: its switch in the driver set-up INI, its file under
// the program folder and its three line layouts.
#include "DrvLog.h"

#include <cstdarg>
#include <vector>

#include "PathText.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/strings.h"
#include "pal/time.h"

namespace {

constexpr char16_t kDefaultLogName[] = u"log\\linst.log";
// A stamp is 19 characters, 10 for the date, one blank and 8 for the time; the gap of 4 makes 23.
constexpr char kUnstampedIndent[] = "                       ";  // as wide as a stamp and its gap

// Converts in two passes, one to measure and one to fill. Lengths are passed explicitly, so no
// terminator is counted, and empty text returns early because the conversion rejects a length of
// zero.
std::string ToThreadCodePage(std::u16string_view text) {
  if (text.empty()) return {};
  int size =
      WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                      nullptr);
  return narrow;
}

std::u16string FormatWide(LPCWSTR format, va_list args) {
  std::vector<WCHAR> buffer(1024);
  for (;;) {
    va_list copy;
    // Formatting uses up the argument list, so each attempt works on a fresh copy.
    va_copy(copy, args);
    int n = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
    va_end(copy);
    // A result that exactly fills the allowed space may lack its terminator and counts as too
    // long: at first 1022 characters are accepted, while 1023 lead to a larger buffer.
    if (n >= 0 && static_cast<size_t>(n) < buffer.size() - 1) return std::u16string(buffer.data(), n);
    // Reached after ten doublings from 1024. The text is then cut to what fits, which also ends
    // the loop if formatting keeps failing.
    if (buffer.size() >= (1u << 20)) {
      buffer.back() = 0;
      return std::u16string(pal::WideView(buffer.data()));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The time-only form puts 11 blanks in place of the date and its gap, keeping both forms 19 wide.
std::string Stamp(bool time_only) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  if (time_only)
    std::snprintf(text, sizeof text, "           %02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  else
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
  return text;
}

}  // namespace

std::u16string GetProgramDirectory() {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so it is treated as unreadable.
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string folder(path, n);
  size_t cut = folder.rfind(u'\\');
  return cut == std::u16string::npos ? std::u16string() : folder.substr(0, cut + 1);
}

// Keeps the pointer, not a copy, so the buffer must outlive this object and may be filled in
// later.
CDrvLog::CDrvLog(const WCHAR* ini_path) : m_pszIniPath(ini_path), m_strProgramFolder(GetProgramDirectory()) {}

void CDrvLog::LoadSettings() {
  // The settings stay pending while the path is empty, so a later call tries again; once read,
  // they are not read a second time.
  if (!m_bSettingsPending || !m_pszIniPath || !m_pszIniPath[0]) return;
  m_bSettingsPending = false;
  WCHAR value[MAX_PATH];
  if (GetPrivateProfileStringW(u"Logging", u"LogFile", u"", value, MAX_PATH, m_pszIniPath) > 0)
    m_strLogFile = pal::WideView(value);
  GetPrivateProfileStringW(u"Logging", u"LogEnabled", u"", value, MAX_PATH, m_pszIniPath);
  // Only the exact text "ON" enables logging; "on" or a missing entry leaves it off.
  m_bEnabled = pal::WideView(value) == u"ON";
}

std::ofstream CDrvLog::OpenLogStream() {
  LoadSettings();
  std::u16string name = m_strLogFile.empty() ? std::u16string(kDefaultLogName) : m_strLogFile;
  // Set before the enabled check, so LogPath gives the full name even when logging is off.
  m_strLogPath = m_strProgramFolder + name;
  std::ofstream stream;
  if (!m_bEnabled) return stream;
  // One level only: a missing parent leaves the file unopened.
  std::u16string folder = pathtext::FolderOf(m_strLogPath);
  if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
    CreateDirectoryW(folder.c_str(), nullptr);
  if (auto linux_path = pal::ToLinuxPath(m_strLogPath))
    stream.open(*linux_path, std::ios::out | std::ios::ate | std::ios::app | std::ios::binary);
  return stream;
}

int CDrvLog::WriteLog(std::ofstream& stream, BOOL time_stamp, BOOL time_only, LPCWSTR format, ...) {
  // A closed stream is accepted and gives 0, so callers can pass on whatever OpenLogStream
  // returned.
  if (!m_bEnabled || !stream.is_open() || !format) return 0;
  if (time_stamp)
    stream << Stamp(time_only) << "    ";
  else
    stream << kUnstampedIndent;
  va_list args;
  va_start(args, format);
  std::u16string message = FormatWide(format, args);
  va_end(args);
  stream << ToThreadCodePage(message) << '\n';
  // Hands each line to the system at once, so it is not lost in the stream's buffer if the program
  // ends abruptly.
  stream.flush();
  return 1;
}
