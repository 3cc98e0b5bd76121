// Events, mutexes and semaphores, and the per-process names they may carry.
//
// A named mutex also marks its name in a lock file under <root>/sync: every
// process that has the mutex open holds a shared flock on the file, so the
// first creator finds the file unlocked and any later one, in this process or
// another, learns that the name exists. A process that has died, or that a
// signal is ending, holds no name, as a process's handles close when it is
// terminated on Windows; its lock may outlive it while the system tears the
// process down, so the holders are read from the system's lock table.
// Ownership and waits stay within the process; the package uses the name
// across processes only to detect a second instance.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "sync_internal.h"

namespace pal::sync {

class EventObject : public Waitable {
 public:
  EventObject(bool manual, bool signalled) : manual_(manual), signalled_(signalled) {}
  bool Ready(DWORD) const override { return signalled_; }
  bool Take(DWORD) override {
    if (!manual_) signalled_ = false;
    return false;
  }
  void Set(bool signalled) {
    Change([&] { signalled_ = signalled; });
  }

 private:
  const bool manual_;
  bool signalled_;
};

namespace {

// Whether process `pid` has ended or is ending: gone, a zombie, inside its
// exit, or with the kill the system queues for a fatal signal pending.
bool ProcessEnding(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The fields after the command's closing parenthesis: state, parent,
  // group, session, terminal, its group, then the kernel's flags.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  char state = 0;
  long skipped = 0;
  unsigned long flags = 0;
  fields >> state;
  for (int i = 0; i < 5; ++i) fields >> skipped;
  fields >> flags;
  constexpr unsigned long kExiting = 0x4;  // PF_EXITING
  if (state == 'Z' || state == 'X' || (fields && (flags & kExiting))) return true;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  constexpr unsigned long long kKill = 1ull << (SIGKILL - 1);
  for (std::string entry; std::getline(status, entry);) {
    if (entry.rfind("SigPnd:", 0) != 0 && entry.rfind("ShdPnd:", 0) != 0) continue;
    if (std::strtoull(entry.c_str() + 7, nullptr, 16) & kKill) return true;
  }
  return false;
}

// Whether a process other than an ending one holds a lock on the file of
// `fd`, as the system's lock table lists them; true when the table cannot
// tell (the name is then taken as held).
bool HeldByALiveProcess(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return true;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  std::ifstream locks("/proc/locks");
  if (!locks) return true;
  bool listed = false;
  for (std::string line; std::getline(locks, line);) {
    // "<n>: FLOCK ADVISORY READ <pid> <dev:ino> 0 EOF"; "<n>: -> ..." waits.
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    fields >> number >> kind;
    if (kind == "->") continue;
    fields >> mode >> access >> pid >> device;
    if (!fields || device != wanted) continue;
    listed = true;
    if (pid <= 0 || !ProcessEnding(static_cast<pid_t>(pid))) return true;
  }
  // Not listed: the holder let go since the caller's try.
  return !listed && flock(fd, LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

// The lock file that marks a named mutex across processes.
class NameMark {
 public:
  ~NameMark() {
    if (fd_ >= 0) close(fd_);
  }
  // Marks `name`; `existed` tells whether another holder had marked it.
  static std::unique_ptr<NameMark> Take(std::u16string_view name, bool* existed) {
    std::error_code ec;
    auto folder = Root() / "sync";
    std::filesystem::create_directories(folder, ec);
    std::string file = "mutex-";
    for (unsigned char c : ToUtf8(name)) {
      if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
        file.push_back(static_cast<char>(c));
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        file += {'%', kHex[c >> 4], kHex[c & 15]};
      }
    }
    if (file.size() > 200) {
      // Too long for a file name: a prefix and a hash of the whole name.
      std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
      for (unsigned char c : file) hash = (hash ^ c) * 1099511628211ull;
      static constexpr char kHex[] = "0123456789abcdef";
      file.resize(180);
      file.push_back('~');
      for (int shift = 60; shift >= 0; shift -= 4) file.push_back(kHex[(hash >> shift) & 15]);
    }
    // The guard file serialises the look and the mark among processes.
    int guard = open((folder / "names.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (guard < 0) return nullptr;
    while (flock(guard, LOCK_EX) != 0 && errno == EINTR) {
    }
    auto mark = std::make_unique<NameMark>();
    mark->fd_ = open((folder / (file + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    bool ok = mark->fd_ >= 0;
    if (ok) {
      *existed = flock(mark->fd_, LOCK_EX | LOCK_NB) != 0 && HeldByALiveProcess(mark->fd_);
      ok = flock(mark->fd_, LOCK_SH | LOCK_NB) == 0;
    }
    close(guard);
    return ok ? std::move(mark) : nullptr;
  }

 private:
  int fd_ = -1;
};

class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
 public:
  bool Ready(DWORD thread) const override { return owner_ == 0 || owner_ == thread; }
  bool Take(DWORD thread) override {
    if (owner_ == thread) {
      ++recursion_;
      return false;
    }
    owner_ = thread;
    recursion_ = 1;
    CurrentThread().owned.push_back(weak_from_this());
    bool abandoned = abandoned_;
    abandoned_ = false;
    return abandoned;
  }
  // Under the wait lock.
  bool Release(DWORD thread) {
    if (owner_ == 0 || owner_ != thread) return false;
    if (--recursion_ == 0) {
      owner_ = 0;
      Forget();
    }
    return true;
  }
  // Under the wait lock: the owner ended without releasing.
  void Abandon() {
    owner_ = 0;
    recursion_ = 0;
    abandoned_ = true;
  }
  DWORD owner() const { return owner_; }
  std::unique_ptr<NameMark> mark;

 private:
  void Forget() {
    auto& owned = CurrentThread().owned;
    std::erase_if(owned, [this](const std::weak_ptr<MutexObject>& w) {
      auto m = w.lock();
      return !m || m.get() == this;
    });
  }
  DWORD owner_ = 0;
  LONG recursion_ = 0;
  bool abandoned_ = false;
};

class SemaphoreObject : public Waitable {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  bool Ready(DWORD) const override { return count_ > 0; }
  bool Take(DWORD) override {
    --count_;
    return false;
  }
  // Under the wait lock.
  DWORD Release(LONG count, LONG* previous) {
    if (count <= 0) return ERROR_INVALID_PARAMETER;
    if (count > maximum_ - count_) return ERROR_TOO_MANY_POSTS;
    *previous = count_;
    count_ += count;
    return ERROR_SUCCESS;
  }

 private:
  LONG count_;
  const LONG maximum_;
};

void ThreadRecord::AbandonMutexes() {
  for (auto& weak : owned) {
    if (auto m = weak.lock(); m && m->owner() == id) m->Abandon();
  }
  owned.clear();
}

namespace {

// The per-process object names.
std::map<std::u16string, std::weak_ptr<Waitable>>& Names() {
  static auto* names = new std::map<std::u16string, std::weak_ptr<Waitable>>;
  return *names;
}
std::mutex& NamesLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Creates an object or opens the existing one of the same name and kind, as
// the Create* calls do: a new handle either way, ERROR_ALREADY_EXISTS when it
// existed, ERROR_INVALID_HANDLE when the name belongs to another kind.
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, Make make, bool* existed = nullptr) {
  if (existed) *existed = false;
  if (!name || !*name) {
    HANDLE h = RegisterHandle(make());
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  std::u16string key = NormalizeName(WideView(name));
  std::lock_guard lock(NamesLock());
  auto& names = Names();
  std::erase_if(names, [](const auto& entry) { return entry.second.expired(); });
  if (auto it = names.find(key); it != names.end()) {
    if (auto object = it->second.lock()) {
      auto typed = std::dynamic_pointer_cast<T>(object);
      if (!typed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE h = RegisterHandle(typed);
      if (existed) *existed = true;
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }
  std::shared_ptr<T> object = make();
  if (!object) return nullptr;
  names[key] = object;
  HANDLE h = RegisterHandle(object);
  SetLastError(ERROR_SUCCESS);
  return h;
}

template <class T>
HANDLE OpenNamed(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard lock(NamesLock());
  auto& names = Names();
  auto it = names.find(NormalizeName(WideView(name)));
  std::shared_ptr<Waitable> object = it == names.end() ? nullptr : it->second.lock();
  if (!object) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return RegisterHandle(typed);
}

// A name in the ANSI code page, as the A calls take it.
std::u16string NarrowName(LPCSTR name) {
  if (!name) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), n);
  wide.pop_back();
  return wide;
}

}  // namespace
}  // namespace pal::sync

using pal::sync::EventObject;
using pal::sync::MutexObject;
using pal::sync::SemaphoreObject;

PAL_EXPORT HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR name) {
  try {
    return pal::sync::CreateNamed<EventObject>(
        name, [&] { return std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE); });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name) {
  try {
    return pal::sync::OpenNamed<EventObject>(name);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

static BOOL SetEventState(HANDLE handle, bool signalled) {
  try {
    auto event = pal::LookupHandle<EventObject>(handle);
    if (!event) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    event->Set(signalled);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL SetEvent(HANDLE event) {
  return SetEventState(event, true);
}
PAL_EXPORT BOOL ResetEvent(HANDLE event) {
  return SetEventState(event, false);
}

PAL_EXPORT HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCWSTR name) {
  try {
    bool existed = false;
    bool elsewhere = false;
    std::shared_ptr<MutexObject> made;
    HANDLE h = pal::sync::CreateNamed<MutexObject>(
        name,
        [&]() -> std::shared_ptr<MutexObject> {
          made = std::make_shared<MutexObject>();
          if (name && *name) {
            made->mark = pal::sync::NameMark::Take(pal::sync::NormalizeName(pal::WideView(name)), &elsewhere);
            if (!made->mark) {
              SetLastError(ERROR_ACCESS_DENIED);
              return nullptr;
            }
          }
          return made;
        },
        &existed);
    if (!h) return nullptr;
    if (elsewhere) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
    // An existing mutex is opened, not taken, whatever initial_owner says.
    if (initial_owner && !existed) {
      pal::sync::WaitGuard guard;
      made->Take(GetCurrentThreadId());
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name) {
  try {
    std::u16string wide = pal::sync::NarrowName(name);
    return CreateMutexW(attributes, initial_owner, name ? wide.c_str() : nullptr);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  try {
    return pal::sync::OpenNamed<MutexObject>(name);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT BOOL ReleaseMutex(HANDLE handle) {
  try {
    auto mutex = pal::LookupHandle<MutexObject>(handle);
    if (!mutex) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    bool released;
    {
      pal::sync::WaitGuard guard;
      released = mutex->Release(GetCurrentThreadId());
    }
    if (!released) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    pal::sync::WaitCondition().notify_all();
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count, LPCWSTR name) {
  try {
    if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return pal::sync::CreateNamed<SemaphoreObject>(
        name, [&] { return std::make_shared<SemaphoreObject>(initial_count, maximum_count); });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                                   LPCSTR name) {
  try {
    std::u16string wide = pal::sync::NarrowName(name);
    return CreateSemaphoreW(attributes, initial_count, maximum_count, name ? wide.c_str() : nullptr);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT BOOL ReleaseSemaphore(HANDLE handle, LONG release_count, LPLONG previous_count) {
  try {
    auto semaphore = pal::LookupHandle<SemaphoreObject>(handle);
    if (!semaphore) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    LONG previous = 0;
    DWORD error;
    {
      pal::sync::WaitGuard guard;
      error = semaphore->Release(release_count, &previous);
    }
    if (error != ERROR_SUCCESS) {
      SetLastError(error);
      return FALSE;
    }
    pal::sync::WaitCondition().notify_all();
    if (previous_count) *previous_count = previous;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
