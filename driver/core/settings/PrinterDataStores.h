// The printer-data stores keep all their values as one masked block, the
// package, in the printer's data, beside the record list of its layout and
// its keyword list, so that a description change can carry every old value
// to its new place by keyword.
//   CPreservation_PrinterData_PS      "PRINTERDATA": printer-wide settings, one
//                                     package; accounting values through the
//                                     device portal.
//   CPreservation_UserDriverSettings  "EXTERNAL_PRINTERDATA" "DEVICE_OPTIONS" /
//                                     "DEVICE_COMMUNICATION": a printer copy and
//                                     a per-user copy, the user's used while it
//                                     is as recent as the printer's.
// Values of protected features are not left in a package, which is only
// masked: they are kept on their own in protected form and read from there
// after the package.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "settings/DevicePortal.h"
#include "settings/Preservation.h"

namespace Kvpf {

// Whether the model is of a family that the description's
// "*LegacySettingsFamilies:" lists (family codes, hexadecimal after "0x",
// else decimal): models that kept some settings where earlier drivers put
// them. The list comes with the product line's descriptions; none means no
// family.
bool IsLegacySettingsModel(CDeviceDescription_PlugIn* description);

// A store whose values are read from its package on the first access after a
// reset.
class CPreservation_Packaged : public CPreservation {
 public:
  HRESULT SetFeatureValue(DataBlock data, const std::string& keyword, const std::string& value) override;
  HRESULT GetFeatureValue(DataBlock data, const std::string& keyword, std::string& value) override;
  void ResetFeatures() override;

 protected:
  // Reads the package unless it is read already, setting package_loaded_;
  // a package found missing sets package_missing_ and is not looked for
  // again until the settings are loaded anew.
  virtual void LoadPackage() = 0;

  bool package_loaded_ = false;
  bool package_missing_ = false;
};

class CPreservation_PrinterData_PS : public CPreservation_Packaged {
 public:
  bool Initialize(CDeviceDescription_PlugIn* description, HANDLE printer, const char* group,
                  const char* feature_type, const char* feature_property, bool write_cache) override;
  void OnRecordsBuilt(HANDLE printer, const std::vector<FeatureRecord>& records) override;
  void Save(HANDLE printer, DWORD source) override;
  void Load(HANDLE printer, DWORD source, SettingKind kind) override;
  void FinishInitialize() override;
  void SetFeatureStates(DWORD state) override;
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;
  virtual bool RemoveLegacyValues(HANDLE printer);
  virtual bool ImportPreviousValues(CDeviceDescription_PlugIn* description, HANDLE printer);

  CDevicePortal& Portal() { return portal_; }

 private:
  void LoadPackage() override;
  bool WritePackage();

  CDevicePortal portal_;
  std::map<std::u16string, std::u16string> imported_;
};

class CPreservation_UserDriverSettings : public CPreservation_Packaged {
 public:
  explicit CPreservation_UserDriverSettings(bool device_options);

  bool Initialize(CDeviceDescription_PlugIn* description, HANDLE printer, const char* group,
                  const char* feature_type, const char* feature_property, bool write_cache) override;
  void OnRecordsBuilt(HANDLE printer, const std::vector<FeatureRecord>& records) override;
  void Save(HANDLE printer, DWORD source) override;
  void Load(HANDLE printer, DWORD source, SettingKind kind) override;
  void FinishInitialize() override;
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;
  virtual bool RemoveLegacyValues(HANDLE printer, DWORD source);
  virtual bool ImportPreviousValues(CDeviceDescription_PlugIn* description, HANDLE printer, DWORD source);
  virtual bool UserLayoutDiffers(HANDLE printer, DWORD id) const;
  // Drops a package that can no longer be read: source 0 the printer copy
  // `package`; source 1 the user's copy with the layout it was written in
  // (`keyword_cache`, `cache_value` and "FeatureDataCache_ID").
  virtual bool DeletePackageValues(HANDLE printer, const std::u16string& package, const std::u16string& keyword_cache,
                                   const std::u16string& cache_value, DWORD source);

  bool IsUserCopyCurrent() const { return user_current_; }

 private:
  std::u16string Name(const char16_t* prefix, const char16_t* suffix) const;
  bool ReadPreviousCaches(DWORD source, const std::u16string& cache_name, const std::u16string& keyword_cache,
                          std::vector<std::u16string>& keywords, std::vector<BYTE>& cache);
  bool ReadPreviousPackage(DWORD source, const std::u16string& name, DWORD length, BYTE* buffer);
  void LoadPackage() override;
  bool WritePrinterCopy();
  bool WriteUserCopy();
  void WriteTimeStamps(DWORD source);
  bool MayWritePrinterCopy() const;
  bool UserLayoutMatches() const;
  bool PrinterValue(const std::string& keyword, std::u16string& value, bool* from_default);
  bool UserValue(const std::string& keyword, std::u16string& value, bool* from_default);
  // The name under which "DriverSettings" holds the keyword's value.
  std::u16string DriverSettingsName(const std::string& keyword);
  bool ReadUserCopy(DWORD length, BYTE* buffer);

  bool device_options_;
  bool user_current_ = false;
  bool may_write_printer_ = true;
  std::u16string subkey_;
  HANDLE saved_printer_ = nullptr;
  std::map<std::u16string, std::u16string> imported_printer_;
  std::map<std::u16string, std::u16string> imported_user_;
};

}  // namespace Kvpf
