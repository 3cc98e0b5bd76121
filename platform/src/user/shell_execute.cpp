// ShellExecuteW over the class associations of the registry and
// CreateProcessW.
#include <optional>
#include <string>

#include "../process/elevation.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/process.h"
#include "pal/registry.h"
#include "pal/shell.h"
#include "pal/strings.h"

namespace {

// Success and failure share one return value: a number above 32 means started, and 32 or less is
// an error code.
HINSTANCE Answer(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// Folds ASCII letters only, which is enough for the extensions and schemes compared here and does
// not depend on the locale.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (Lower(text[text.size() - end.size() + i]) != Lower(end[i])) return false;
  return true;
}

// "http:..." and the like; "C:\..." is a drive.
bool IsAddress(std::u16string_view file, std::u16string* scheme) {
  size_t colon = file.find(u':');
  // In "C:\a.txt" the colon is at 1 and the name stays a path; in "http:" it is at 4.
  if (colon == std::u16string_view::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    char16_t c = Lower(file[i]);
    bool ok = (c >= u'a' && c <= u'z') || (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!ok) return false;
  }
  *scheme = std::u16string(file.substr(0, colon));
  return true;
}

bool ReadDefault(const std::u16string& key_path, std::u16string* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  WCHAR buffer[1024];
  // The size is in bytes going in and coming out. A value too long for the buffer makes the query
  // fail, and the caller sees it as absent.
  DWORD size = sizeof buffer;
  DWORD type = 0;
  LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The registry may store a string with or without its terminating null, so the count is taken
  // from the size and trailing nulls are dropped below.
  value->assign(buffer, size / sizeof(WCHAR));
  while (!value->empty() && value->back() == 0) value->pop_back();
  return true;
}

// The command of a class for a verb, or empty.
std::u16string CommandOf(const std::u16string& cls, LPCWSTR verb) {
  // With no verb, the default value of the shell key names one, and "open" is the last resort.
  // Class "txtfile" with neither reads txtfile\shell\open\command.
  std::u16string chosen;
  if (verb && *verb) {
    chosen = verb;
  } else if (!ReadDefault(cls + u"\\shell", &chosen) || chosen.empty()) {
    chosen = u"open";
  }
  std::u16string command;
  if (!ReadDefault(cls + u"\\shell\\" + chosen + u"\\command", &command)) return {};
  return command;
}

// One pass over the template, so a percent sign inside the file name or the parameters is not
// expanded again. With file a.txt and parameters -x, "view %1 %*" gives "view a.txt -x". Other
// percent sequences are copied as they are.
std::u16string Expand(const std::u16string& command, const std::u16string& file, const std::u16string& parameters) {
  std::u16string out;
  for (size_t i = 0; i < command.size(); ++i) {
    if (command[i] == u'%' && i + 1 < command.size() && (command[i + 1] == u'1' || command[i + 1] == u'L')) {
      out += file;
      ++i;
    } else if (command[i] == u'%' && i + 1 < command.size() && command[i + 1] == u'*') {
      out += parameters;
      ++i;
    } else {
      out += command[i];
    }
  }
  return out;
}

// The command line is taken by value because CreateProcessW may write into the buffer it is given.
HINSTANCE Start(std::u16string command_line, LPCWSTR directory, int show) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory && *directory ? directory : nullptr, &startup, &process)) {
    DWORD error = GetLastError();
    // Small system errors pass through as the answer, such as 2 for a missing file. A larger one
    // would read as success, so it becomes access denied.
    return Answer(error <= 32 ? static_cast<INT_PTR>(error) : SE_ERR_ACCESSDENIED);
  }
  // Closing the handles does not end the process; keeping them would leak two for each start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return Answer(42);
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file_name, LPCWSTR parameters, LPCWSTR directory, int show) {
  try {
    if (!file_name || !*file_name) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return Answer(SE_ERR_FNF);
    }
    std::u16string file = file_name;
    const std::u16string params = parameters ? parameters : u"";
    std::u16string scheme;
    // Addresses are handled before any file lookup, since they name no file on disk; the scheme
    // itself is the class.
    if (IsAddress(file, &scheme)) {
      std::u16string command = CommandOf(scheme, verb);
      if (command.empty()) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return Answer(SE_ERR_NOASSOC);
      }
      return Start(Expand(command, file, params), directory, show);
    }
    // A relative name is the folder's.
    bool relative = !(file.size() > 1 && file[1] == u':') && !(file.size() > 1 && file[0] == u'\\' && file[1] == u'\\');
    if (relative && directory && *directory) {
      std::u16string folder = directory;
      if (folder.back() != u'\\') folder += u'\\';
      file = folder + file;
    }
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      return Answer(error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF);
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool runas = verb && pal::WideView(verb) == u"runas";
    const bool open_or_default = !verb || !*verb || pal::WideView(verb) == u"open" || runas;
    // Any other verb on a program, "print" for instance, goes on to the class lookup below.
    if (!folder && open_or_default && (EndsWithNoCase(file, u".exe") || EndsWithNoCase(file, u".com"))) {
      // "runas" asks the user first, as ShellExecuteExW does.
      if (runas && !pal::process::ElevationConsented()) {
        SetLastError(ERROR_CANCELLED);
        return Answer(SE_ERR_ACCESSDENIED);
      }
      // Declared outside the if so that it lives until Start has returned.
      std::optional<pal::process::ElevatedStart> elevated;
      if (runas) elevated.emplace();
      // With no application name passed, CreateProcessW takes the program from the command line,
      // and the quotes keep a path with spaces in one piece.
      return Start(u"\"" + file + u"\"" + (params.empty() ? u"" : u" " + params), directory, show);
    }
    std::u16string cls;
    if (folder) {
      cls = u"Directory";
    } else {
      // A dot before the last backslash belongs to a folder: in C:\v1.2\readme the dot is at 5 and
      // the backslash at 7, so the file has no extension.
      size_t dot = file.rfind(u'.');
      size_t slash = file.rfind(u'\\');
      if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) ||
          !ReadDefault(file.substr(dot), &cls) || cls.empty()) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return Answer(SE_ERR_NOASSOC);
      }
    }
    std::u16string command = CommandOf(cls, verb);
    if (command.empty()) {
      SetLastError(ERROR_NO_ASSOCIATION);
      return Answer(SE_ERR_NOASSOC);
    }
    return Start(Expand(command, file, params), directory, show);
  } catch (...) {
    // Building the strings can throw, and no exception may leave through this C-style call.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return Answer(SE_ERR_OOM);
  }
}
