// The standard folders: the Windows and system folders with the spooler's
// driver folder, the user's profile with its temporary folder, the program
// folders. They are made under the root on first use, so that a fresh root
// looks like an installed system.
#include "folders.h"

#include <filesystem>
#include <mutex>

#include "names.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace pal::files {
namespace {

std::mutex g_mutex;
bool g_hooked = false;
std::u16string g_made_for;  // the user whose folders exist; empty before the first use

}  // namespace

std::u16string UserName() {
  auto user = pal::Setting("user");
  return user && !user->empty() ? ToUtf16(*user) : std::u16string(u"user");
}

std::u16string WindowsFolder() { return u"C:\\Windows"; }
std::u16string SystemFolder() { return u"C:\\Windows\\system32"; }
std::u16string UserProfileFolder() { return u"C:\\Users\\" + UserName(); }
std::u16string LocalAppDataFolder() { return UserProfileFolder() + u"\\AppData\\Local"; }
std::u16string RoamingAppDataFolder() { return UserProfileFolder() + u"\\AppData\\Roaming"; }
std::u16string UserTempFolder() { return LocalAppDataFolder() + u"\\Temp"; }
std::u16string DocumentsFolder() { return UserProfileFolder() + u"\\Documents"; }
std::u16string DesktopFolder() { return UserProfileFolder() + u"\\Desktop"; }
std::u16string ProgramFilesFolder() { return u"C:\\Program Files"; }
std::u16string ProgramFilesX86Folder() { return u"C:\\Program Files (x86)"; }
std::u16string ProgramDataFolder() { return u"C:\\ProgramData"; }
std::u16string PublicDocumentsFolder() { return u"C:\\Users\\Public\\Documents"; }

void EnsureStandardFolders() {
  std::u16string user = UserName();
  std::lock_guard lock(g_mutex);
  if (!g_hooked) {
    g_hooked = true;
    pal::OnRootReset([] {
      std::lock_guard l(g_mutex);
      g_made_for.clear();
    });
  }
  if (g_made_for == user) return;
  g_made_for = user;
  std::filesystem::path drive = pal::Root() / "drive_c";
  // Created with the case Windows shows; later lookups ignore case anyway.
  const char* const kFolders[] = {
      "Windows/System32/spool/drivers/x64/3",
      "Windows/System32/spool/PRINTERS",
      "Windows/Temp",
      "Program Files",
      "Program Files (x86)",
      "ProgramData",
      "Users/Public/Documents",
  };
  std::error_code ec;
  for (const char* f : kFolders) std::filesystem::create_directories(drive / f, ec);
  std::filesystem::path profile = drive / "Users" / ToUtf8(user);
  for (const char* f : {"AppData/Local/Temp", "AppData/Roaming", "Documents", "Desktop"})
    std::filesystem::create_directories(profile / f, ec);
}

}  // namespace pal::files
