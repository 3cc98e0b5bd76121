// The document, user and temporary stores: subclasses of CPreservation that
// differ only in what each source means to them.
//   CPreservation_Devmode            "OEMDM_MUST"  the private DEVMODE; a favorite
//   CPreservation_UserInfo_DocProp   "EXTERNAL" "DOC_PROPERTY"  section "UserInfo"
//   CPreservation_UserInfo_UserOnly  "EXTERNAL" "PRINTER_PROPERTY"/"POPUP"  per-user "UserInfo"
//   CPreservation_NonDev             "OEMDM"  section "NonDev": printer data, per-user,
//                                    a favorite or the job's document-property file
//   CPreservation_Temp               "TEMPORARY"  memory only, starting from defaults
#pragma once

#include <map>
#include <string>
#include <vector>

#include "settings/Preservation.h"

namespace Kvpf {

class CPreservation_Devmode : public CPreservation {
 public:
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;
  // Ascending by the "*DMOrder:" texts, byte by byte; equal texts keep
  // description order.
  void OrderRecords(std::vector<FeatureRecord>& records) override;

 private:
  bool FavoriteSubKey(const std::string& keyword, std::u16string& subkey) const;
};

class CPreservation_UserInfo_DocProp : public CPreservation {
 public:
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;

 private:
  bool ReadMailNotify(DWORD source, std::u16string& value);
};

class CPreservation_UserInfo_UserOnly : public CPreservation {
 public:
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;
};

class CPreservation_NonDev : public CPreservation {
 public:
  bool Initialize(CDeviceDescription_PlugIn* description, HANDLE printer, const char* group,
                  const char* feature_type, const char* feature_property, bool write_cache) override;
  void Load(HANDLE printer, DWORD source, SettingKind kind) override;
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;
  bool ReadUserValue(const std::u16string& section, const std::string& keyword, std::u16string& value) override;
  bool ReadPrinterDataValue(const std::u16string& section, const std::string& keyword,
                            std::u16string& value) override;
  bool WritePrinterDataValue(const std::u16string& section, const std::string& keyword,
                             const std::u16string& value) override;
  virtual bool LoadUserValues();

 private:
  std::map<std::u16string, std::u16string> user_values_;
};

class CPreservation_Temp : public CPreservation {
 public:
  bool WriteValue(DWORD source, const std::string& keyword, const std::string& value) override;
  bool ReadValue(DWORD source, const std::string& keyword, std::string& value) override;
};

}  // namespace Kvpf
