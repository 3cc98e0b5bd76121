// The spooler's printer-driver folder and the colour-profile folder, and the
// version folders below the driver folder.
#include "InstallUtils.h"
#include "PathText.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/spooler.h"

using namespace pathtext;

namespace {

// The 32-bit driver folder seen from the 64-bit one: ...\drivers\W32X86\3.
constexpr char16_t k32BitFromDriverFolder[] = u"..\\W32X86\\3";

bool DriverDirectory(std::u16string& folder) {
  WCHAR buffer[MAX_PATH];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buffer), sizeof buffer, &needed))
    return false;
  folder = pal::WideView(buffer);
  return true;
}

}  // namespace

bool InitSystemFolders(InstallContext& context) {
  bool ok = DriverDirectory(context.m_pszDriverDirectory);
  WCHAR color[MAX_PATH];
  DWORD size = sizeof color;
  if (GetColorDirectoryW(nullptr, color, &size)) context.m_pszColorDirectory = pal::WideView(color);
  return ok;
}

bool CreateDriverFolder(const InstallContext& context, DWORD version) {
  WCHAR folder[MAX_PATH];
  if (!CopyOut(context.m_pszDriverDirectory, folder)) return false;
  if (version == 3) {
    if (context.m_nSavedPlatform == DRV_PLATFORM_X64) {
      CombinePath(folder, k32BitFromDriverFolder);
    } else if (!CopyOut(context.m_pszDriverDirectory + u"\\3", folder)) {
      return false;
    }
  }
  // The 32-bit folder beside the 64-bit one belongs to the spooler.
  if (context.m_nSavedPlatform == DRV_PLATFORM_X64) return true;
  return DirectoryExists(folder) || CreateDirectoryW(folder, nullptr);
}

bool Get32BitDriverDirectory(LPWSTR buffer, DWORD size) {
  std::u16string folder;
  if (!DriverDirectory(folder) || size < MAX_PATH) return false;
  if (!CopyOut(folder, buffer)) return false;
  return CombinePath(buffer, k32BitFromDriverFolder);
}
