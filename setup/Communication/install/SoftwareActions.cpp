// The engine's software and scanner set-ups: the entry's command text made
// into a program and its parameters from the engine's state.
#include <string>

#include "engine/CommunicationIml.h"
#include "pal/files.h"
#include "pal/strings.h"

namespace {

constexpr DWORD kCurrentDirectoryChars = 260;

// The selected device's address: its IPv4 text, else its IPv6 text.
std::u16string DeviceAddress(const DeviceRecord* device) {
  if (!device) return {};
  std::u16string ipv4(pal::WideView(device->ipv4Text));
  return ipv4.empty() ? std::u16string(pal::WideView(device->ipv6Text)) : ipv4;
}

std::u16string UserTempFolder() {
  WCHAR buffer[kCurrentDirectoryChars + 1];
  DWORD n = GetTempPathW(kCurrentDirectoryChars + 1, buffer);
  return n == 0 || n > kCurrentDirectoryChars ? std::u16string() : std::u16string(buffer, n);
}

}  // namespace

BOOL CCommunicationIml::InstallSoftware(const std::u16string& command, INT /*index*/,
                                        const std::u16string& installFolder) {
  WCHAR remembered[kCurrentDirectoryChars];
  DWORD n = GetCurrentDirectoryW(kCurrentDirectoryChars, remembered);
  if (n == 0 || n >= kCurrentDirectoryChars) return FALSE;
  if (!SetCurrentDirectoryW(m_moduleFolder.c_str())) return FALSE;
  std::u16string folder = installFolder.empty() ? m_programFilesFolder : installFolder;
  SoftwareCommand cut = BuildSoftwareCommand(command, m_installLanguage, DeviceAddress(m_selectedDevice.get()), folder);
  INT restart = 0;
  BOOL result = m_softwareInstaller.RunSetupInTemp(m_secondRunner, folder, cut.pathOption, cut.program,
                                                   cut.parameters, &restart);
  if (restart) m_restartFlag = 1;
  SetCurrentDirectoryW(remembered);
  return result;
}

BOOL CCommunicationIml::InstallScannerDriver() {
  if (!m_currentTarget || !m_selectedDevice) return FALSE;
  bool network = m_connectionKind == kConnectionNetwork || m_connectionKind == kConnectionWsd ||
                 m_connectionKind == kConnectionNetworkWithWsd;
  std::u16string address = network ? DeviceAddress(m_selectedDevice.get()) : std::u16string();
  return m_softwareInstaller.RunScanSetup(m_softwareInstaller, m_driverIni.folder, UserTempFolder(), address,
                                          &m_restartFlag, FALSE);
}

BOOL CCommunicationIml::UpdateScannerDriver() {
  return m_softwareInstaller.RunScanSetup(m_softwareInstaller, m_driverIni.folder, UserTempFolder(), u"",
                                          &m_restartFlag, TRUE);
}
