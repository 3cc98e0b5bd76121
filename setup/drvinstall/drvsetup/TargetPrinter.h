// The driver-setup library's one object: the printers and drivers handed
// over by the setup engine, the driver set-up INI they come from, and the
// work behind the library's exports.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Binders.h"
#include "DrvLog.h"
#include "DrvSetupRecords.h"
#include "InstallUtils.h"

// Driver kinds (one bit each) and their keys in a model section.
enum PdlKind : DWORD {
  PDL_PCL = 1,
  PDL_PS_COLOR = 2,
  PDL_FAX = 4,
  PDL_SCAN = 8,
  PDL_PCL_V4 = 16,
  PDL_PS_MONO = 32,
  PDL_OLOREN = 64,
  PDL_XPS = 128,
  PDL_HB = 256,
  PDL_PS_J2 = 512,
  PDL_PS_H2 = 1024,
  PDL_OSTREL = 2048,
  PDL_PS_H3 = 4096,
  PDL_TIFF = 8192,
};
// The key of a kind; null for a value that is not one kind.
LPCWSTR KindKey(DWORD kind);

// A text field of a caller's record, read no further than the field.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
  return std::u16string(field, std::find(field, field + N, u'\0'));
}

// One printer driver to install, chosen by GetInstallNumber.
struct DriverInstallRecord {
  std::u16string modelName;
  std::u16string driverName;
  std::u16string infPath;
  DWORD kind = 0;
  DWORD sharedSeen = 0;
  DWORD extraDrivers = 0;  // bit 4: also the 32-bit driver for clients
  DWORD upToDate = 0;
};

class CTargetPrinter {
 public:
  CTargetPrinter();
  virtual ~CTargetPrinter();
  CTargetPrinter(const CTargetPrinter&) = delete;
  CTargetPrinter& operator=(const CTargetPrinter&) = delete;

  // Exports.
  BOOL CopyDriverFile(LPCWSTR ini_path, DWORD kinds, LPCWSTR model);
  BOOL CopyDriverFile_PnP(LPCWSTR ini_path, DWORD long_list, DWORD all_ini_files);
  BOOL InitializePrinterInfo(const RecordList<PrinterInstallRecord>* installs,
                             const RecordList<CreatedPrinterRecord>* printers, LPCWSTR ini_path, DWORD force_all_kinds);
  DWORD SetSetupMode(DWORD mode);
  DWORD SetDefaultDuplexMode(DWORD mode);
  DWORD GetInstallNumber(DWORD long_list);
  DWORD InstallPrinterDriver();
  BOOL GetCreatePrinterName(DWORD index, LPWSTR buffer);
  BOOL FreeINFFile();
  INT GetExistPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections);
  INT GetExistScannerNumber(LPCWSTR ini_path, LPCWSTR kind_key);
  INT GetPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list);
  // The number of printers a test page was printed on.
  DWORD PrintTestPage(const RecordList<CreatedPrinterRecord>* printers);
  BOOL ExecuteFaxSetupTool(LPCWSTR folder, LPCWSTR argument);
  void SendFaxParams(LPCWSTR text);

  // Driver packages, INF paths and versions.
  std::u16string GetKindSetting(LPCWSTR section, LPCWSTR kind_key);
  bool GetInfPath(LPCWSTR section, DWORD kind, std::u16string& inf_path);
  // The INF-path rule for a given architecture (platform code) and INI
  // file, without the setting-mode condition.
  bool GetInfPathFromIni(LPCWSTR section, DWORD kind, int platform, LPCWSTR ini_path, std::u16string& inf_path);
  bool GetInfPathForArch(DriverInstallRecord& record, int platform);
  bool GetKindVersion(LPCWSTR section, LPCWSTR kind_key, LPCWSTR arch, std::u16string& version,
                      std::u16string& compare_file);
  bool GetInfDriverVersion(LPCWSTR section, LPCWSTR kind_key, std::u16string& version);
  int CompareVersionOfPrinterDriver(LPCWSTR section, LPCWSTR printer_name, LPCWSTR kind_key);
  bool IsSameDriverInstalled(LPCWSTR driver_name, LPCWSTR section, DWORD kind);
  bool IsOlderScannerInstalled(LPCWSTR section, LPCWSTR kind_key);
  bool LoadDeviceQueryConfig(LPCWSTR section);
  bool ListIniFiles();

  // Printer-driver installation.
  DWORD InstallFromPackage(const DriverInstallRecord& record, bool client);
  DWORD InstallWithPrintUi(const DriverInstallRecord& record, bool client);
  DWORD InstallWithPrintUi64(const DriverInstallRecord& record);
  DWORD InstallClientDriver(DriverInstallRecord record);

  // Ports and printer objects.
  DWORD CreatePrinter(DWORD index, DWORD skip_port);
  DWORD AddPrinterObject(const PrinterInstallRecord& install, CreatedPrinterRecord& printer, LPCWSTR port_name);
  DWORD CreatePortIfNeeded(const PrinterInstallRecord& install, LPCWSTR port_name, LPCWSTR queue_name,
                           DWORD byte_count);
  bool CreatePort(const PrinterInstallRecord& install, LPCWSTR port_name, LPCWSTR queue_name, DWORD byte_count);
  bool AddTcpIpPortRegistry(LPCWSTR port, LPCWSTR host, LPCWSTR ip);
  std::u16string GetQueueName(LPCWSTR section, DWORD kind);
  DWORD GetLprByteCount(LPCWSTR section, DWORD kind);
  bool AssociateProfile(LPCWSTR profile, LPCWSTR printer);
  bool InstallColorProfile(LPCWSTR profile);
  void RenameExistingPrinter(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer);
  DWORD SetPnPData(const CreatedPrinterRecord& printer, LPCWSTR section);
  bool PostCreatePrinter(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer);
  bool SetDefaultPrinters(LPCWSTR name);

  // Device options and the device-data store.
  bool LoadDeviceDataPath();
  bool GetValueFromDeviceUsingSNMP(const PrinterInstallRecord& install);
  bool WriteDeviceOptions(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer);
  bool ApplyInstallerSideOptions(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer);
  bool ApplyDriverSideOptions(const PrinterInstallRecord& install, const CreatedPrinterRecord& printer);
  bool WriteFaxItems(const CreatedPrinterRecord& printer);
  bool ApplyDefaultDuplex(const CreatedPrinterRecord& printer);
  static std::u16string OptionName(DWORD id);
  static DWORD MapOptionValue(DWORD id, long value);
  const std::vector<std::u16string>& OptionValues() const { return m_optionValues; }
  const std::vector<DWORD>& OptionTypes() const { return m_optionTypes; }
  const std::vector<DWORD>& OptionIds() const { return m_optionIds; }

  // What the tests and the main job look at.
  const std::vector<CreatedPrinterRecord>& PrintersToCreate() const { return m_printersToCreate; }
  const std::vector<DriverInstallRecord>& DriversToInstall() const { return m_driversToInstall; }
  const std::vector<std::u16string>& ModelSections() const { return m_modelSections; }
  const InstallContext& Context() const { return m_ctx; }
  LPCWSTR OemInfName() const { return m_szOemInfName; }

  size_t HeldInfFiles() const { return m_phInfFiles ? m_nInfFiles : 0; }

 private:
  bool ReadModelList(bool long_form);
  void SetIniPath(LPCWSTR ini_path);
  bool CopyKind(DWORD kind, LPCWSTR model);
  std::u16string ArchText(int platform) const;
  std::u16string ReadIni(LPCWSTR section, const std::u16string& key, DWORD size = MAX_PATH,
                         LPCWSTR default_value = u"") const;
  // The driver name of a kind in a model section; " " when the key is missing.
  std::u16string KindDriverName(LPCWSTR section, LPCWSTR kind_key) const;
  // The package's version and compare file of a kind: the INI's, with the
  // INF's DriverVer taking the version's place when it has one.
  void PackageVersion(LPCWSTR section, LPCWSTR kind_key, std::u16string& version, std::u16string& compare_file);
  // The printers of the local system with their driver names; false when
  // the enumeration fails. Empty when there are none.
  bool LocalPrinters(std::vector<std::pair<std::u16string, std::u16string>>& printers);
  void Log(LPCWSTR format, ...);

  std::vector<PrinterInstallRecord> m_installRecords;
  std::vector<CreatedPrinterRecord> m_requestedPrinters;
  std::vector<CreatedPrinterRecord> m_printersToCreate;
  std::vector<DriverInstallRecord> m_driversToInstall;
  std::vector<std::u16string> m_iniFileNames;
  std::vector<std::u16string> m_modelSections;
  WCHAR m_szWorkPath[MAX_PATH] = {};
  WCHAR m_szInfPath[MAX_PATH] = {};
  WCHAR m_szIniFolder[MAX_PATH] = {};
  WCHAR m_szIniPath[MAX_PATH] = {};
  WCHAR m_szOemInfName[MAX_PATH] = {};
  InstallContext m_ctx;  // operating-system code, platform code, saved platform, folders
  DWORD m_bForceAllKinds = 0;
  DWORD m_nSetupMode = 0;
  DWORD m_bDefaultChosen = 0;
  DWORD m_bOemInfCopied = 0;
  // The INF files CopyDriverFile_PnP holds open; no array when none is held.
  std::unique_ptr<HANDLE[]> m_phInfFiles;
  DWORD m_nInfFiles = 0;
  DWORD m_nDefaultDuplexMode = 0;
  std::u16string m_pszDeviceQueryPath;
  std::u16string m_pszDeviceDataPath;
  std::vector<DWORD> m_optionIds;
  std::vector<DWORD> m_optionTypes;
  std::vector<std::u16string> m_optionValues;
  std::unique_ptr<CTsnDll> m_pTsnBinder;
  void* m_hDeviceQuery = nullptr;
  void ReleaseDeviceQuery();
  // Opens the printer's device-data store; the library stays loaded in `ddm`.
  DWORD OpenStore(CDdmDll& ddm, const CreatedPrinterRecord& printer, bool special_for_ps);
  int m_nDeviceInitTimeout = 0;
  CDrvLog m_log;
};
