// The standard folders of a Windows installation under the root, shared by the
// folder functions and the seeded environment.
#pragma once

#include <string>

namespace pal::files {

// The user name the folders are made for (the "user" setting, else "user").
std::u16string UserName();

std::u16string WindowsFolder();        // C:\Windows
std::u16string SystemFolder();         // C:\Windows\system32
std::u16string UserProfileFolder();    // C:\Users\<user>
std::u16string LocalAppDataFolder();   // ...\AppData\Local
std::u16string RoamingAppDataFolder(); // ...\AppData\Roaming
std::u16string UserTempFolder();       // ...\AppData\Local\Temp
std::u16string DocumentsFolder();      // ...\Documents
std::u16string DesktopFolder();        // ...\Desktop
std::u16string ProgramFilesFolder();   // C:\Program Files
std::u16string ProgramFilesX86Folder();
std::u16string ProgramDataFolder();    // C:\ProgramData
std::u16string PublicDocumentsFolder();

// Creates the standard folders under the current root once per root.
void EnsureStandardFolders();

}  // namespace pal::files
