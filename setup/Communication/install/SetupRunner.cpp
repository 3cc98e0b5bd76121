#include "install/SetupRunner.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pal/com.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/profile.h"
#include "pal/shellops.h"
#include "pal/strings.h"
#include "pal/sync.h"

const ResultPair kNumberFileResults[4] = {{0, 0}, {10, 1}, {-1, 0}, {-20, 0}};
const ResultPair kSetupLogIniResults[4] = {{0, 0}, {1, 1}, {-1, 0}, {20, 0}};
const ResultPair kResultTxtIniResults[4] = {{1, 0}, {2, 1}, {0, 0}, {20, 0}};
const ResultPair kExitCodeResults[2] = {{0, 0}, {3010, 1}};

namespace {

constexpr DWORD kPathChars = 260;
// The shell's operation flags the set-up uses: silent, no confirmation.
constexpr WORD kQuietOperation = FOF_SILENT | FOF_NOCONFIRMATION;
constexpr DWORD kErrorFilenameExcedRange = 206;

std::u16string WithoutTrailingBackslashes(std::u16string path) {
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

BOOL CSetupRunner::Fail() {
  lastError = static_cast<INT>(GetLastError());
  return FALSE;
}

BOOL CSetupRunner::Run(const std::u16string& program, const std::u16string& parameters, BOOL wait) {
  lastError = 0;
  if (parameters.empty()) return FALSE;
  return RunProgram(program, parameters, wait);
}

BOOL CSetupRunner::RunProgram(const std::u16string& program, const std::u16string& parameters, BOOL wait) {
  lastError = 0;
  if (program.empty()) return FALSE;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) return Fail();
  BOOL ok = TRUE;
  if (wait) {
    DWORD result = WaitForSingleObject(info.hProcess, INFINITE);
    lastError = static_cast<INT>(result);
    DWORD code = 0;
    if (result != WAIT_OBJECT_0) {
      ok = FALSE;
    } else if (!GetExitCodeProcess(info.hProcess, &code)) {
      ok = Fail();
    } else {
      exitCode = static_cast<INT>(code);
    }
  }
  if (info.hProcess) CloseHandle(info.hProcess);
  return ok;
}

std::u16string CSetupRunner::MakeUniqueTempFolder(const std::u16string& base) {
  lastError = 0;
  std::u16string folder = base;
  if (folder.empty()) {
    WCHAR buffer[kPathChars + 1];
    DWORD n = GetTempPathW(kPathChars + 1, buffer);
    if (n == 0 || n > kPathChars) {
      Fail();
      return {};
    }
    folder.assign(buffer, n);
  }
  GUID guid;
  HRESULT hr = CoCreateGuid(&guid);
  if (FAILED(hr)) {
    lastError = hr;
    return {};
  }
  // The first field is written as a signed number: a set top bit gives a
  // minus sign.
  return WithoutTrailingBackslashes(folder) + u"\\_TEMP" +
         pal::FormatWide(u"%d%d%d", static_cast<INT>(guid.Data1), guid.Data2, guid.Data3);
}

BOOL CSetupRunner::FullPath(const std::u16string& path, std::u16string* full) {
  if (path.empty()) return FALSE;
  WCHAR buffer[kPathChars];
  DWORD n = GetFullPathNameW(path.c_str(), kPathChars, buffer, nullptr);
  lastError = static_cast<INT>(GetLastError());
  if (n == 0 || n >= kPathChars) return FALSE;
  full->assign(buffer, n);
  return TRUE;
}

BOOL CSetupRunner::CombinePath(const std::u16string& base, const std::u16string& relative, std::u16string* combined) {
  if (base.empty() || relative.empty()) return FALSE;
  std::u16string folder = WithoutTrailingBackslashes(base);
  std::u16string rest = relative;
  // ".\" drops every leading dot and backslash, "..\" among them.
  if (rest.starts_with(u".\\")) rest.erase(0, std::min(rest.find_first_not_of(u".\\"), rest.size()));
  while (rest.starts_with(u"..\\")) {
    rest.erase(0, 3);
    size_t cut = folder.find_last_of(u'\\');
    if (cut != std::u16string::npos) folder.erase(cut);
  }
  *combined = folder + u"\\" + rest;
  return TRUE;
}

BOOL CSetupRunner::CopyFolder(const std::u16string& source, const std::u16string& destination) {
  std::u16string from, to;
  if (!FullPath(source, &from) || !FullPath(destination, &to)) return FALSE;
  if (!Exists(from)) return Fail();
  int made = SHCreateDirectoryExW(nullptr, to.c_str(), nullptr);
  if (made != 0 && made != static_cast<int>(ERROR_FILE_EXISTS) && made != static_cast<int>(ERROR_ALREADY_EXISTS)) {
    lastError = made;
    return FALSE;
  }
  // Both lists end with two zeros; they are built in buffers of 262
  // characters, so a longer path cannot be copied.
  std::u16string fromList = WithoutTrailingBackslashes(from) + u"\\*";
  if (fromList.size() + 2 > kPathChars + 2 || to.size() + 2 > kPathChars + 2) {
    lastError = static_cast<INT>(kErrorFilenameExcedRange);
    return FALSE;
  }
  fromList.append(2, u'\0');
  std::u16string toList = to + std::u16string(2, u'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_COPY;
  op.pFrom = fromList.c_str();
  op.pTo = toList.c_str();
  op.fFlags = kQuietOperation;
  if (SHFileOperationW(&op) != 0) return Fail();
  return TRUE;
}

BOOL CSetupRunner::DeletePath(const std::u16string& path, BOOL isFolder) {
  std::u16string full;
  if (!FullPath(path, &full)) return FALSE;
  if (!Exists(full)) return Fail();
  if (!isFolder) return DeleteFileW(full.c_str()) ? TRUE : Fail();
  std::u16string list = WithoutTrailingBackslashes(full) + u"\\*" + std::u16string(2, u'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = list.c_str();
  op.fFlags = kQuietOperation;
  if (SHFileOperationW(&op) != 0) return Fail();
  return RemoveDirectoryW(full.c_str()) ? TRUE : Fail();
}

INT CSetupRunner::Lookup(INT value, ResultTable table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].value != value) continue;
    resultRestart = table[i].restart == 1 ? 1 : 0;
    return static_cast<INT>(i * 2);
  }
  return kNoResult;
}

INT CSetupRunner::ReadResultNumber(const std::u16string& file, ResultTable table) {
  std::u16string full;
  if (!FullPath(file, &full) || !Exists(full)) return kNoResult;
  HANDLE handle = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoResult;
  // One decimal number, as a text-mode scan reads it: blanks, a sign,
  // digits; only the start of the file matters.
  char text[64] = {};
  DWORD read = 0;
  BOOL ok = ReadFile(handle, text, sizeof text - 1, &read, nullptr);
  CloseHandle(handle);
  if (!ok) return kNoResult;
  text[read] = '\0';
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text) return kNoResult;
  return Lookup(static_cast<INT>(value), table);
}

INT CSetupRunner::ReadResultIni(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                                ResultTable table) {
  std::u16string full;
  if (!FullPath(file, &full) || !Exists(full)) return kNoResult;
  WCHAR value[kPathChars] = {};
  if (GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value, kPathChars, full.c_str()) == 0)
    return kNoResult;
  return Lookup(static_cast<INT>(_wtol(value)), table);
}

INT CSetupRunner::ReadExitCodeResult() { return Lookup(exitCode, kExitCodeResults); }
