// Programs started by Windows path as Linux processes: the program's file,
// its arguments and standard handles, its start by posix_spawn, and a reaper
// thread per process that collects its exit code and signals its handles.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../files/file_object.h"
#include "pal/childprocess.h"
#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

extern char** environ;

namespace {

constexpr DWORD kErrorBadExeFormat = 193;  // ERROR_BAD_EXE_FORMAT

class ProcessObject : public pal::Completion {
 public:
  std::atomic<DWORD> exit_code{STILL_ACTIVE};
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The first word of a command line: quoted up to the next quote, else up to
// a blank.
std::u16string FirstWord(std::u16string_view line) {
  size_t i = line.find_first_not_of(u" \t");
  if (i == std::u16string_view::npos) return {};
  if (line[i] == u'"') {
    size_t end = line.find(u'"', i + 1);
    return std::u16string(line.substr(i + 1, end == std::u16string_view::npos ? end : end - i - 1));
  }
  size_t end = line.find_first_of(u" \t", i);
  return std::u16string(line.substr(i, end == std::u16string_view::npos ? end : end - i));
}

std::optional<std::filesystem::path> ProgramFile(const std::u16string& name, DWORD* error) {
  *error = ERROR_FILE_NOT_FOUND;
  if (name.empty()) return std::nullopt;
  auto path = pal::ToLinuxPath(name, error);
  if (!path) return std::nullopt;
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) {
    *error = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode) || ::access(path->c_str(), X_OK) != 0) {
    *error = S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : kErrorBadExeFormat;
    return std::nullopt;
  }
  return path;
}

// The descriptor behind a file handle; -1 for a null handle.
bool HandleDescriptor(HANDLE handle, int* fd) {
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    *fd = -1;
    return true;
  }
  auto file = pal::LookupHandle<pal::files::FileObject>(handle);
  if (!file) return false;
  *fd = file->fd;
  return true;
}

}  // namespace

PAL_EXPORT BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                               BOOL inherit_handles, DWORD creation_flags, LPVOID, LPCWSTR current_directory,
                               LPSTARTUPINFOW startup_info, LPPROCESS_INFORMATION process_information) {
  try {
    if (!startup_info || !process_information || (!application && !command_line))
      return Fail(ERROR_INVALID_PARAMETER);
    if (creation_flags & CREATE_SUSPENDED) return Fail(ERROR_NOT_SUPPORTED);
    std::u16string line = command_line ? std::u16string(pal::WideView(command_line)) : std::u16string();
    std::u16string program = application ? std::u16string(pal::WideView(application)) : FirstWord(line);
    DWORD error = 0;
    auto file = ProgramFile(program, &error);
    if (!file) return Fail(error);

    std::vector<std::string> args{file->string()};
    if (!line.empty()) {
      int count = 0;
      LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
      if (!words) return FALSE;
      for (int i = 1; i < count; ++i) args.push_back(pal::ToUtf8(pal::WideView(words[i])));
      LocalFree(words);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    struct Actions {
      posix_spawn_file_actions_t* a;
      ~Actions() { posix_spawn_file_actions_destroy(a); }
    } owner{&actions};
    bool own_console = creation_flags & (CREATE_NEW_CONSOLE | CREATE_NO_WINDOW | DETACHED_PROCESS);
    if ((startup_info->dwFlags & STARTF_USESTDHANDLES) && inherit_handles) {
      HANDLE handles[3] = {startup_info->hStdInput, startup_info->hStdOutput, startup_info->hStdError};
      for (int target = 0; target < 3; ++target) {
        int fd = -1;
        if (!HandleDescriptor(handles[target], &fd)) return Fail(ERROR_INVALID_HANDLE);
        if (fd < 0)
          posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target ? O_WRONLY : O_RDONLY, 0);
        else
          posix_spawn_file_actions_adddup2(&actions, fd, target);
      }
    } else if (own_console) {
      // A console of its own that nobody sees.
      for (int target = 0; target < 3; ++target)
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target ? O_WRONLY : O_RDONLY, 0);
    }
    std::string folder;
    if (current_directory) {
      auto dir = pal::ToLinuxPath(pal::WideView(current_directory), &error);
      if (!dir) return Fail(error);
      folder = dir->string();
      posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    if (rc != 0) return Fail(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);

    auto process = std::make_shared<ProcessObject>();
    auto thread = std::make_shared<ProcessObject>();
    std::thread([pid, process, thread] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      DWORD code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 0xC000013A;
      process->exit_code = code;
      thread->exit_code = code;
      thread->Complete();
      process->Complete();
    }).detach();
    process_information->hProcess = pal::RegisterHandle(process);
    process_information->hThread = pal::RegisterHandle(thread);
    process_information->dwProcessId = static_cast<DWORD>(pid);
    process_information->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

PAL_EXPORT BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  auto object = pal::LookupHandle<ProcessObject>(process);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!exit_code) return Fail(ERROR_INVALID_PARAMETER);
  *exit_code = object->exit_code;
  return TRUE;
}
