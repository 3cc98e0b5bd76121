// Unpacking of the compressed driver files of a driver package ("unidrv.dl_"),
// and the file checks built on it: write times, version resources, files
// that are replaced only at the next system start.
//
// Modern systems run the system's EXPAND program; systems older than XP use
// the LZ expansion functions, whose OpenFile record holds at most 127
// characters of path, which is why short names are taken first there.
#include "InstallUtils.h"
#include "PathText.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/lz.h"
#include "pal/process.h"
#include "pal/resources.h"
#include "pal/sync.h"

using namespace pathtext;

namespace {

bool UsesExpandTool(const InstallContext& context) {
  return context.m_nDrvOSVersion == DRV_PLATFORM_X86 || context.m_nDrvOSVersion == DRV_PLATFORM_X64;
}

// Runs EXPAND "source" "target" and waits for it. The program is named by its
// full path in the system folder, never found by a search, and each path is
// one quoted argument, so neither a planted program nor a blank in a path can
// change what runs. True when it ran and reported success.
bool RunExpandTool(std::u16string_view source, std::u16string_view target) {
  WCHAR system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  std::u16string program = std::u16string(system, n) + u"\\expand.exe";
  std::u16string command =
      u"\"" + program + u"\" \"" + std::u16string(source) + u"\" \"" + std::u16string(target) + u"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = 0;  // SW_HIDE
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                      &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 1;
  bool ok = GetExitCodeProcess(process.hProcess, &exit_code) && exit_code == 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}

// The short form of a path, or the path itself when it has none and still
// fits the LZ functions' limit; empty when it does not.
std::u16string ShortOrFitting(const std::u16string& path, size_t longest) {
  WCHAR short_path[MAX_PATH];
  DWORD n = GetShortPathNameW(path.c_str(), short_path, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::u16string(short_path, n);
  return path.size() > longest ? std::u16string() : path;
}

// Copies through the LZ functions; true when every byte arrived.
bool LzExpand(const std::u16string& source, const std::u16string& target) {
  OFSTRUCT in_record{}, out_record{};
  std::u16string in_name = source, out_name = target;
  INT in = LZOpenFileW(in_name.data(), &in_record, OF_READ);
  if (in < 0) return false;
  INT out = LZOpenFileW(out_name.data(), &out_record, OF_CREATE);
  if (out < 0) {
    LZClose(in);
    return false;
  }
  LONG copied = LZCopy(in, out);
  LZClose(in);
  LZClose(out);
  return copied >= 0;
}

std::u16string Joined(std::u16string_view folder, std::u16string_view name) {
  WCHAR joined[MAX_PATH];
  if (!JoinPath(std::u16string(folder).c_str(), std::u16string(name).c_str(), joined)) return {};
  return std::u16string(pal::WideView(joined));
}

}  // namespace

std::u16string ExpandToFile(const InstallContext& context, LPCWSTR source_folder, LPCWSTR target_folder, LPCWSTR name) {
  std::u16string source = Joined(View(source_folder), View(name));
  if (source.empty()) return {};
  std::u16string source_name(View(name));
  if (!FileExists(source.c_str())) {
    source = CompressedFileName(source.c_str());
    if (!FileExists(source.c_str())) return {};
    source_name.back() = u'_';
  }
  bool temporary = View(target_folder).empty();
  std::u16string target = temporary ? MakeTempFileName() : Joined(View(target_folder), View(name));
  if (target.empty()) return {};
  auto fail = [&]() -> std::u16string {
    if (temporary) DeleteFileW(target.c_str());
    return {};
  };

  if (UsesExpandTool(context) || context.m_nSavedPlatform == DRV_PLATFORM_X86) {
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!RunExpandTool(source, target) || !SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL)) return fail();
    return target;
  }

  std::u16string short_source = ShortOrFitting(std::u16string(View(source_folder)), 99);
  std::u16string short_target = temporary ? target : ShortOrFitting(std::u16string(View(target_folder)), 99);
  if (short_source.empty() || short_target.empty()) return fail();
  std::u16string lz_source = Joined(short_source, source_name);
  std::u16string lz_target = temporary ? target : Joined(short_target, View(name));
  if (!LzExpand(lz_source, lz_target) || !SetFileAttributesW(lz_target.c_str(), FILE_ATTRIBUTE_NORMAL)) return fail();
  return target;
}

bool ExpandFile(const InstallContext& context, LPCWSTR source, LPCWSTR target) {
  if (UsesExpandTool(context)) {
    std::u16string from(View(source));
    if (!FileExists(from.c_str())) {
      from = CompressedFileName(from.c_str());
      if (!FileExists(from.c_str())) return false;
    }
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
    return RunExpandTool(from, View(target)) && SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
  }

  std::u16string from = ShortOrFitting(std::u16string(View(source)), 127);
  if (from.empty() || GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  // A missing target is made first, so that it has a short name to open it by.
  if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
  } else {
    HANDLE made =
        CreateFileW(target, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
  }
  std::u16string to = ShortOrFitting(std::u16string(View(target)), 127);
  if (to.empty()) return false;
  return LzExpand(from, to) && SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
}

bool GetFileWriteTime(const InstallContext& context, LPCWSTR path, FILETIME* time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(path, GetFileExInfoStandard, &data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *time = data.ftLastWriteTime;
    return true;
  }
  std::u16string copy = ExpandToFile(context, FolderOf(View(path)).c_str(), u"", NameOf(View(path)).c_str());
  if (copy.empty()) return false;
  bool ok = GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &data);
  DeleteFileW(copy.c_str());
  if (ok) *time = data.ftLastWriteTime;
  return ok;
}

bool RefreshFileThroughTemp(LPCWSTR folder, LPCWSTR name) {
  std::u16string path = Joined(View(folder), View(name));
  if (path.empty() || !FileExists(path.c_str())) return true;
  std::u16string temporary = MakeTempFileName();
  if (temporary.empty()) return false;
  return DeleteFileW(temporary.c_str()) && MoveFileExW(path.c_str(), temporary.c_str(), MOVEFILE_COPY_ALLOWED) &&
         MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_COPY_ALLOWED);
}

bool CheckFileForCopy(const InstallContext& context, LPCWSTR folder, LPCWSTR name) {
  if (View(name).empty()) return true;
  std::u16string path = Joined(View(folder), View(name));
  if (FileExists(path.c_str()) && !CanOpenForWrite(path.c_str())) return false;
  // A colour profile in use is released by moving it away and back.
  if (UsesExpandTool(context) && EqualNoCase(ExtensionOf(View(name)), u".icm"))
    return RefreshFileThroughTemp(folder, name);
  return true;
}

bool ReplaceFileAtRestart(const InstallContext& context, LPCWSTR source_folder, LPCWSTR target_folder, LPCWSTR name) {
  std::u16string unpacked = ExpandToFile(context, source_folder, u"", name);
  if (unpacked.empty()) return false;
  WCHAR fresh[MAX_PATH];
  if (GetTempFileNameW(target_folder, u"$$$", 0, fresh) == 0) {
    DeleteFileW(unpacked.c_str());
    return false;
  }
  DeleteFileW(fresh);
  if (!MoveFileExW(unpacked.c_str(), fresh, MOVEFILE_COPY_ALLOWED)) {
    DeleteFileW(unpacked.c_str());
    return false;
  }
  std::u16string target = Joined(View(target_folder), View(name));
  return !target.empty() && MoveFileExW(target.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) &&
         MoveFileExW(fresh, target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT);
}

bool HasVersionResource(const InstallContext& context, LPCWSTR path, DWORD* flag) {
  std::u16string extension = ExtensionOf(View(path));
  if (!EqualNoCase(extension, u".dll")) {
    *flag = EqualNoCase(extension, u".drv") || EqualNoCase(extension, u".exe") ? 1 : 0;
    return true;
  }
  std::u16string copy = ExpandToFile(context, FolderOf(View(path)).c_str(), u"", NameOf(View(path)).c_str());
  if (copy.empty()) return false;
  DWORD handle = 0;
  *flag = GetFileVersionInfoSizeW(copy.c_str(), &handle) > 0 ? 1 : 0;
  DeleteFileW(copy.c_str());
  return true;
}
