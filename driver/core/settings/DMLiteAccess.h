// Kvpf::CDMLiteAccess: feature values read and written where no device model
// manager exists, straight from a DEVMODE (its public part and the plug-ins'
// private part), from printer data and from the device description. It
// knows where a feature lives from the description's "*OEMDataType:" or from
// the feature lists the settings stores cache in printer data, and it
// honours the driver customization: a feature the customization fixes reads
// as its customized default and takes no other value.
//
// The private part's value area is laid out exactly as the devmode store
// lays it out (the same records, order and sizes), and every value is read
// and written only inside the part's real size.
#pragma once

#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "pal/devmode.h"
#include "pal/printdriver.h"
#include "pal/types.h"
#include "settings/FeatureRecord.h"

namespace Kvpf {

class CDMLiteAccess {
 public:
  // One feature of a list: where its value lies in the private part's value
  // area (devmode list only), and its description entry.
  struct Record {
    std::string sort;  // "*DMOrder:" text; empty for a cached record
    std::string keyword;
    DxdNodeHandle entry;
    int32_t size = 0;
    int32_t offset = 0;
    // The devmode store's record of the feature (devmode list only).
    FeatureRecord stored{};
  };

  // `part_size` is the private part's real size in bytes (its header
  // included); no value is read or written beyond it.
  CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* devmode, BYTE* part, DWORD part_size,
                IPrintCoreHelper* helper);
  virtual ~CDMLiteAccess();
  CDMLiteAccess(const CDMLiteAccess&) = delete;
  CDMLiteAccess& operator=(const CDMLiteAccess&) = delete;

  // Builds the three lists; with `user_caches` the user's device options and
  // communication features count as printer-data features.
  virtual bool Initialize(bool user_caches);
  virtual HRESULT GetIntValue(const std::string& feature, LONG* value);
  virtual HRESULT GetValue(const std::string& feature, std::string& value);
  virtual HRESULT SetIntValue(const std::string& feature, LONG value);
  virtual HRESULT SetValue(const std::string& feature, const std::string& value);
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options);
  virtual HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                            std::vector<std::string>& values);
  virtual HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                           const std::string& attribute, std::vector<std::string>& values);
  virtual HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& value);
  virtual DEVMODEW* GetPublicDevmode() const { return devmode_; }
  virtual bool IsCustomizedDriver();
  virtual HRESULT ReadFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                             std::vector<std::string>& values);

  IPrintCoreHelper* Helper() const { return helper_; }
  const std::vector<Record>& DevmodeList() const { return devmode_list_; }
  const std::vector<Record>& PrinterDataList() const { return printer_data_list_; }
  const std::vector<Record>& PublicList() const { return public_list_; }

 private:
  bool ReadCache(const WCHAR* name, const char* group, std::vector<Record>& list);
  const Record* FindIn(const std::vector<Record>& list, const std::string& feature) const;
  // The first record of the feature in the devmode, printer-data and public
  // lists, in that order.
  const Record* FindListed(const std::string& feature) const;
  bool FindFeatureEntry(const std::string& feature, DxdNodeHandle& entry);
  bool IsFixed(const std::string& feature, std::string* default_option);
  bool IsAllowed(const std::string& feature, const std::string& value);
  // The value area of the private part a record may use, or null.
  BYTE* ValueAt(const Record& record) const;
  const char* MappingKeyword() const;
  HRESULT GetThroughCore(const std::string& feature, std::string& value);
  HRESULT SetThroughCore(const std::string& feature, const std::string& value);

  CDeviceDescription_PlugIn* description_;
  HANDLE printer_;
  DEVMODEW* devmode_;
  BYTE* part_;
  DWORD part_size_;
  IPrintCoreHelper* helper_;
  std::vector<Record> devmode_list_;
  std::vector<Record> printer_data_list_;
  std::vector<Record> public_list_;
  bool customized_ = false;
  bool customized_known_ = false;
};

}  // namespace Kvpf
