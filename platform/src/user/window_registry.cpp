// The top-level windows of every program of one root, for FindWindowW: each
// program marks its top-level windows of its own classes in files under the
// root ("<root>/.windows/<pid>-<handle>" holding the class name) while they
// live, so that another program finds them by class. A window of another
// program is answered with a handle of its own form (the program's id in
// the high half) that only GetWindowThreadProcessId, IsWindow-free look-ups
// and SetActiveWindow's refusal know.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pal/root.h"
#include "pal/strings.h"
#include "window_registry.h"

namespace pal::user {
namespace {

namespace fs = std::filesystem;

constexpr ULONG_PTR kForeignMark = ULONG_PTR{1} << 62;

fs::path Folder() { return pal::Root() / ".windows"; }

fs::path FileOf(DWORD pid, HWND window) {
  char name[64];
  std::snprintf(name, sizeof name, "%u-%llx", static_cast<unsigned>(pid),
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)));
  return Folder() / name;
}

}  // namespace

void NoteTopLevelWindow(HWND window, std::u16string_view class_name) {
  if (class_name.empty() || class_name.front() == u'#') return;
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  std::ofstream(FileOf(static_cast<DWORD>(::getpid()), window)) << pal::ToUtf8(class_name);
}

void ForgetTopLevelWindow(HWND window) {
  std::error_code ec;
  fs::remove(FileOf(static_cast<DWORD>(::getpid()), window), ec);
}

HWND FindForeignWindow(std::u16string_view class_name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
    unsigned pid = 0;
    unsigned long long local = 0;
    if (std::sscanf(entry.path().filename().c_str(), "%u-%llx", &pid, &local) != 2) continue;
    if (pid == static_cast<unsigned>(::getpid()) || pid > 0x3FFFFFFF || local > 0xFFFFFFFF) continue;
    // A program that ended without destroying its windows leaves its marks.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) continue;
    std::string name;
    std::ifstream file(entry.path());
    std::getline(file, name);
    if (_wcsicmp(pal::ToUtf16(name).c_str(), std::u16string(class_name).c_str()) != 0) continue;
    return reinterpret_cast<HWND>(kForeignMark | ULONG_PTR{pid} << 32 | local);
  }
  return nullptr;
}

DWORD ForeignWindowProcess(HWND window) {
  const auto value = reinterpret_cast<ULONG_PTR>(window);
  return (value & kForeignMark) ? static_cast<DWORD>((value & ~kForeignMark) >> 32) : 0;
}

}  // namespace pal::user
