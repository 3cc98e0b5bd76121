// The Action requests: each step of a device set-up or an installation, done
// by the parts that own the work, with the answers combined here.
#include <string>
#include <vector>

#include "engine/CommunicationIml.h"
#include "engine/ParamDeserializer.h"
#include "pal/files.h"
#include "pjl/SettingsJob.h"

namespace {

constexpr DWORD kCurrentDirectoryChars = 260;
// Device families from this VERSION on name their own update programs.
constexpr INT kFirstUpdateEntryVersion = 4;

// Runs `work` with the module folder as the current directory and puts the
// caller's back afterwards; FALSE without running it when the caller's
// cannot be kept in 260 characters.
template <typename Work>
BOOL InModuleFolder(const std::u16string& moduleFolder, Work work) {
  WCHAR remembered[kCurrentDirectoryChars];
  const DWORD n = GetCurrentDirectoryW(kCurrentDirectoryChars, remembered);
  if (n == 0 || n >= kCurrentDirectoryChars) return FALSE;
  SetCurrentDirectoryW(moduleFolder.c_str());
  const BOOL result = work();
  SetCurrentDirectoryW(remembered);
  return result;
}

}  // namespace

BOOL CCommunicationIml::ActionSendSettings(const WCHAR*) {
  // After a WPS static-PIN search the wireless profile has delivered the
  // settings already.
  if (m_connectionKind == kConnectionWpsStaticPin) return TRUE;
  if (m_settings->pjlVerification) {
    INT status = 0;
    if (!CheckSetupEnabled(m_connection, &status, m_targetRecords)) return FALSE;
  }
  FaxSettingsRecord faxDefaults{};
  BuildFaxDefaults(m_settings.get(), m_connection.supportInfo.get(), &faxDefaults);
  return SendSettings(m_connection, m_targetRecords, faxDefaults);
}

BOOL CCommunicationIml::ActionDetectDevice(const WCHAR*) { return DetectDeviceOnNetwork() == 0; }

BOOL CCommunicationIml::ActionInstallPrinterDriver(const WCHAR* pRequest) {
  InstallPrinterSettings settings{};
  if (!CParamDeserializer::XMLActionInstallPrinterDriver(pRequest, settings)) return FALSE;
  // Every installation after the first starts drvsetup afresh.
  if (m_installCounter > 0) {
    m_update->ReleaseDriverInstall();
    m_install->ResetInstall();
    m_update->BindDriverInstall();
  }
  const BOOL result = InstallPrinterDriver(settings);
  ++m_installCounter;
  return result;
}

BOOL CCommunicationIml::ActionInstallScannerDriver(const WCHAR*) { return InstallScannerDriver(); }

BOOL CCommunicationIml::ActionInstallSoftware(const WCHAR* pRequest) {
  SoftwareRequest request{};
  if (!CParamDeserializer::XMLActionInstallSoftware(pRequest, request)) return FALSE;
  const std::vector<std::u16string> entries = m_settings->softwareList.software;
  if (request.id == -1) {
    BOOL all = TRUE;
    for (size_t i = 0; i < entries.size(); ++i)
      if (!InstallSoftware(entries[i], static_cast<INT>(i), request.path)) all = FALSE;
    return all;
  }
  // Only an entry of the list is ever run.
  if (request.id < 0 || static_cast<size_t>(request.id) >= entries.size()) return FALSE;
  return InstallSoftware(entries[static_cast<size_t>(request.id)], request.id, request.path);
}

BOOL CCommunicationIml::ActionPrintTestpage(const WCHAR*) {
  m_install->Driver().PrintTestPage(m_install->m_installed);
  return TRUE;
}

BOOL CCommunicationIml::ActionUpdatePrinterDriver(const WCHAR*) {
  BOOL any = FALSE;
  for (const std::u16string& model : m_settings->modelNames) {
    const std::u16string name = MakerAndModel(model);
    if (m_update->MainUpdatePrinterDriver(&m_restartFlag, m_driverIni.path, name)) any = TRUE;
  }
  return any;
}

BOOL CCommunicationIml::ActionUpdateScannerDriver(const WCHAR*) {
  return InModuleFolder(m_moduleFolder, [this] { return UpdateScannerDriver(); });
}

BOOL CCommunicationIml::ActionUpdateSoftware(const WCHAR* pRequest) {
  return InModuleFolder(m_moduleFolder, [&] { return UpdateSoftware(pRequest); });
}

BOOL CCommunicationIml::UpdateSoftware(const WCHAR* pRequest) {
  const std::u16string& installFolder = m_programFilesFolder;
  const SoftwareList& list = m_settings->softwareList;
  auto run = [&](const SoftwareCommand& command) {
    return m_softwareInstaller.RunSetupInTemp(m_secondRunner, installFolder, command.pathOption, command.program,
                                              command.parameters, &m_restartFlag);
  };
  if (m_connection.supportInfo->version < kFirstUpdateEntryVersion) {
    BOOL result = FALSE;
    for (const std::u16string& entry : list.software) result = run(BuildLegacyUpdateCommand(entry));
    return result;
  }
  if (list.updates.empty()) return TRUE;
  SoftwareRequest request{};
  if (!CParamDeserializer::XMLActionUpdateSoftware(pRequest, request)) return FALSE;
  if (request.id < 0 || static_cast<size_t>(request.id) >= list.updates.size()) return FALSE;
  const std::u16string& entry = list.updates[static_cast<size_t>(request.id)];
  if (entry.empty() || entry == u"NULL") return TRUE;
  return run(BuildUpdateCommand(entry, m_installLanguage, installFolder));
}
