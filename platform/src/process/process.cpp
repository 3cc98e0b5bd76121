// Programs started by Windows path as Linux processes: the program's lookup,
// its start by posix_spawn, and a reaper thread per process that collects its
// exit code and signals its handles.
#include "pal/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../files/file_object.h"
#include "../sync/sync_internal.h"
#include "elevation.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"

extern char** environ;

namespace {

constexpr DWORD kErrorBadExeFormat = 193;  // ERROR_BAD_EXE_FORMAT

// The end of a process or of its one thread.
class ProcessObject : public pal::Completion {
 public:
  std::atomic<DWORD> exit_code{STILL_ACTIVE};
  DWORD id = 0;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool IsExecutable(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// The program's first word: quoted up to the next quote, else up to a blank.
std::u16string FirstWord(std::u16string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
  if (i < line.size() && line[i] == u'"') {
    size_t end = line.find(u'"', i + 1);
    return std::u16string(
        line.substr(i + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - i - 1));
  }
  size_t end = line.find_first_of(u" \t", i);
  return std::u16string(line.substr(i, end == std::u16string_view::npos ? std::u16string_view::npos : end - i));
}

std::u16string Folder(std::u16string path) {
  size_t cut = path.find_last_of(u'\\');
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

// The program's Linux file, or nullopt with the error.
std::optional<std::filesystem::path> FindProgram(std::u16string name, DWORD* error) {
  *error = ERROR_FILE_NOT_FOUND;
  if (name.empty()) return std::nullopt;
  bool bare = name.find_first_of(u"\\/:") == std::u16string::npos;
  size_t dot = name.find_last_of(u'.');
  if (bare && dot == std::u16string::npos) name += u".exe";
  std::vector<std::u16string> candidates;
  if (!bare) {
    candidates.push_back(name);
  } else {
    WCHAR buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (n && n < MAX_PATH) candidates.push_back(Folder(std::u16string(buffer, n)) + u"\\" + name);
    candidates.push_back(name);  // against the current folder
    if (UINT s = GetSystemDirectoryW(buffer, MAX_PATH); s && s < MAX_PATH)
      candidates.push_back(std::u16string(buffer, s) + u"\\" + name);
    if (UINT w = GetWindowsDirectoryW(buffer, MAX_PATH); w && w < MAX_PATH)
      candidates.push_back(std::u16string(buffer, w) + u"\\" + name);
  }
  for (const auto& c : candidates) {
    DWORD err = 0;
    auto p = pal::ToLinuxPath(c, &err);
    if (!p) {
      *error = err;
      continue;
    }
    if (IsExecutable(*p)) return p;
    struct stat st;
    if (::stat(p->c_str(), &st) == 0) *error = S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : kErrorBadExeFormat;
  }
  return std::nullopt;
}

// The program's standard handles: the caller's files with
// STARTF_USESTDHANDLES and inherited handles (a null handle: nowhere); in a
// console of its own that nobody sees, nowhere; else the caller's own.
bool StandardHandles(const STARTUPINFOW& startup, BOOL inherit_handles, DWORD creation_flags,
                     posix_spawn_file_actions_t* actions) {
  bool given = (startup.dwFlags & STARTF_USESTDHANDLES) && inherit_handles;
  bool own_console = creation_flags & (CREATE_NEW_CONSOLE | CREATE_NO_WINDOW | DETACHED_PROCESS);
  if (!given && !own_console) return true;
  HANDLE handles[3] = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
  for (int target = 0; target < 3; ++target) {
    HANDLE handle = given ? handles[target] : nullptr;
    if (!handle || handle == INVALID_HANDLE_VALUE) {
      posix_spawn_file_actions_addopen(actions, target, "/dev/null", target ? O_WRONLY : O_RDONLY, 0);
      continue;
    }
    auto file = pal::LookupHandle<pal::files::FileObject>(handle);
    if (!file) return false;
    posix_spawn_file_actions_adddup2(actions, file->fd, target);
  }
  return true;
}

}  // namespace

namespace {
// A Windows exit code has 32 bits, a Linux one 8: a program of the layer
// hands its whole code to the starter through a pipe whose descriptor the
// starter names in the environment. The descriptor is taken out of the
// environment and closed on exec at load, so that the program's own children
// cannot write into their grandparent's pipe.
constexpr char kExitCodeFdVariable[] = "PAL_EXIT_CODE_FD";
int g_exit_code_fd = [] {
  const char* text = ::getenv(kExitCodeFdVariable);
  if (!text) return -1;
  int fd = std::atoi(text);
  ::unsetenv(kExitCodeFdVariable);
  if (fd <= 2 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return -1;
  return fd;
}();

// The mark of a program started as an administrator, handed on to the
// programs it starts, as an elevated token is.
constexpr char kElevatedVariable[] = "PAL_ELEVATED=1";
thread_local bool t_start_elevated = false;

// The caller's environment without a starter's descriptor, with ours.
std::vector<char*> ChildEnvironment(std::string* own) {
  std::vector<char*> env;
  size_t length = sizeof(kExitCodeFdVariable) - 1;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kExitCodeFdVariable, length) != 0 || (*e)[length] != '=') env.push_back(*e);
  env.push_back(own->data());
  if (t_start_elevated && !pal::process::RunsElevated()) env.push_back(const_cast<char*>(kElevatedVariable));
  env.push_back(nullptr);
  return env;
}

void (*g_start_hook)(void*) = nullptr;
void* g_start_hook_context = nullptr;
}  // namespace

namespace pal::process {
bool RunsElevated() {
  const char* mark = ::getenv("PAL_ELEVATED");
  return mark && std::strcmp(mark, "1") == 0;
}
bool ElevationConsented() { return pal::Setting("elevation").value_or("") != "refuse"; }
ElevatedStart::ElevatedStart() { t_start_elevated = true; }
ElevatedStart::~ElevatedStart() { t_start_elevated = false; }
}  // namespace pal::process

namespace pal::testing {
void SetCreateProcessHook(void (*hook)(void* context), void* context) {
  g_start_hook = hook;
  g_start_hook_context = context;
}
}  // namespace pal::testing

PAL_EXPORT BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                               BOOL inherit_handles, DWORD creation_flags, LPVOID, LPCWSTR current_directory,
                               LPSTARTUPINFOW startup_info, LPPROCESS_INFORMATION process_information) {
  try {
    if (g_start_hook) g_start_hook(g_start_hook_context);
    if (!startup_info || !process_information || (!application && !command_line)) return Fail(ERROR_INVALID_PARAMETER);
    if (creation_flags & CREATE_SUSPENDED) return Fail(ERROR_NOT_SUPPORTED);
    std::u16string line = command_line ? std::u16string(pal::WideView(command_line)) : std::u16string();
    std::u16string program = application ? std::u16string(pal::WideView(application)) : FirstWord(line);
    DWORD error = 0;
    auto file = FindProgram(program, &error);
    if (!file) return Fail(error);

    // The program's own arguments: every word after the first.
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
    if (!StandardHandles(*startup_info, inherit_handles, creation_flags, &actions)) {
      posix_spawn_file_actions_destroy(&actions);
      return Fail(ERROR_INVALID_HANDLE);
    }
    std::string folder;
    if (current_directory) {
      DWORD err = 0;
      auto dir = pal::ToLinuxPath(pal::WideView(current_directory), &err);
      if (!dir) {
        posix_spawn_file_actions_destroy(&actions);
        return Fail(err);
      }
      folder = dir->string();
      posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    int exit_pipe[2];
    if (::pipe2(exit_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    // dup2 onto itself clears close-on-exec in the child only.
    posix_spawn_file_actions_adddup2(&actions, exit_pipe[1], exit_pipe[1]);
    std::string own = std::string(kExitCodeFdVariable) + "=" + std::to_string(exit_pipe[1]);
    std::vector<char*> env = ChildEnvironment(&own);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(exit_pipe[1]);
    if (rc != 0) {
      ::close(exit_pipe[0]);
      return Fail(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    }
    int exit_read = exit_pipe[0];

    auto process = std::make_shared<ProcessObject>();
    auto thread = std::make_shared<ProcessObject>();
    std::thread([pid, process, thread, exit_read] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      DWORD code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 0xC000013A;  // killed: as by Ctrl+C
      DWORD whole = 0;
      if (WIFEXITED(status) && ::read(exit_read, &whole, sizeof whole) == sizeof whole && (whole & 0xFF) == code)
        code = whole;
      ::close(exit_read);
      process->exit_code = code;
      thread->exit_code = code;
      thread->Complete();
      process->Complete();
    }).detach();
    process->id = static_cast<DWORD>(pid);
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

PAL_EXPORT HANDLE GetCurrentProcess() {
  return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

PAL_EXPORT HANDLE GetCurrentThread() {
  return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

// Windows ends every other thread of the process before any module's own
// end runs (its detach, its static objects' destructors), so no thread is
// left inside a module whose state goes. Linux cannot end one thread alone:
// while threads the layer started still run their procedures (a worker
// inside a search, say), the process ends without the modules' ends, its
// streams flushed and its quick-exit handlers run.
PAL_EXPORT void ExitProcess(UINT exit_code) {
  if (g_exit_code_fd >= 0) {
    DWORD whole = exit_code;
    [[maybe_unused]] ssize_t written = ::write(g_exit_code_fd, &whole, sizeof whole);
  }
  if (pal::sync::OtherRunningThreads() > 0) {
    std::fflush(nullptr);
    std::quick_exit(static_cast<int>(exit_code & 0xFF));
  }
  std::exit(static_cast<int>(exit_code & 0xFF));
}

PAL_EXPORT DWORD GetProcessId(HANDLE process) {
  if (process == GetCurrentProcess()) return GetCurrentProcessId();
  auto object = pal::LookupHandle<ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->id;
}

PAL_EXPORT BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
  auto object = pal::LookupHandle<ProcessObject>(process);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!exit_code) return Fail(ERROR_INVALID_PARAMETER);
  *exit_code = object->exit_code;
  return TRUE;
}

