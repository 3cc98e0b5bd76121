// CPreservation: the base of the settings stores. A store takes from the
// device description the features of its group ("*OEMDataType:" and its
// sub-group), gives each a fixed place in one data block (its records are
// cached in printer data per description identifier), keeps one feature
// object per feature and loads values lazily from its current source: the
// first read of a feature after a change of source asks the medium, falling
// back to the description's default. Subclasses decide what each source
// means by overriding ReadValue and WriteValue. Used directly, the base
// stores nothing outside its block.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "model/ModelTypes.h"
#include "settings/FeatureOnDevmode.h"
#include "settings/FeatureRecord.h"
#include "settings/StoreLayouts.h"

namespace Kvpf {

// Where a store reads and writes its values; each subclass gives the
// numbers their meaning.
enum StoreSource : DWORD {
  kSourcePrinterData = 0,
  kSourceUser = 1,
  kSourceFavorite = 2,
  kSourceDocPropFile = 4,
  kSourceUserDeviceCopy = 6,
  kSourceNone = 7,
  kSourceDefaults = 8,
  kSourceKeep = 9,
};

// The mask over the stores' binary printer-data values (packages and their
// per-user copies). It keeps the bytes from reading as text in a registry
// editor; it protects nothing.
inline constexpr BYTE kPrinterDataMask = 0x5A;

class CPreservation {
 public:
  CPreservation() = default;
  virtual ~CPreservation();
  CPreservation(const CPreservation&) = delete;
  CPreservation& operator=(const CPreservation&) = delete;

  virtual void SetPrinter(HANDLE printer) { printer_ = printer; }
  // Group, feature type and feature property select the features; a null
  // type or property selects on neither.
  virtual bool Initialize(CDeviceDescription_PlugIn* description, HANDLE printer, const char* group,
                          const char* feature_type, const char* feature_property, bool write_cache);
  virtual void CreateFeatures(const std::vector<FeatureRecord>& records);
  virtual void OnRecordsBuilt(HANDLE, const std::vector<FeatureRecord>&) {}
  virtual bool EnumerateFeatureNodes(CDeviceDescription_PlugIn* description, const char* group,
                                     const char* feature_type, const char* feature_property,
                                     std::vector<DxdNodeHandle>& nodes);
  virtual bool BuildFeatureRecords(CDeviceDescription_PlugIn* description, const char* group,
                                   const char* feature_type, const char* feature_property,
                                   std::vector<FeatureRecord>& records);
  virtual void SetSource(DWORD source);
  virtual bool Release();
  virtual DWORD GetDataSize() const { return data_size_; }
  // Refused when the block is smaller than the store's data.
  virtual bool AttachData(BYTE* data, DWORD size);
  // An empty `data` means the attached block.
  virtual HRESULT SetFeatureValue(DataBlock data, const std::string& keyword, const std::string& value);
  virtual HRESULT GetFeatureValue(DataBlock data, const std::string& keyword, std::string& value);
  virtual void Save(HANDLE printer, DWORD source);
  virtual void Load(HANDLE printer, DWORD source, SettingKind kind);
  virtual void SetSettingKind(SettingKind kind) { setting_kind_ = kind; }
  virtual SettingKind GetSettingKind() const { return setting_kind_; }
  virtual DWORD GetFeatureState(const std::string& keyword) const;
  virtual DWORD GetLoadStatus() const { return load_status_; }
  virtual void FinishInitialize() {}
  virtual HRESULT StoreFeatureValue(DataBlock data, CFeatureOnDevmode* feature, const std::string& value);
  virtual void ResetFeatures();
  virtual void SetFeatureStates(DWORD state);
  virtual bool WriteValue(DWORD, const std::string&, const std::string&) { return false; }
  virtual bool ReadValue(DWORD, const std::string&, std::string&) { return false; }

  // Reading and writing on the media, for the subclasses to combine.
  // A value of the document-property file; the same as ReadDocPropValue.
  virtual bool ReadDocumentValue(const std::u16string& section, const std::string& keyword, std::u16string& value) {
    return ReadDocPropValue(section, keyword, value);
  }
  virtual bool ReadDocPropValue(const std::u16string& section, const std::string& keyword, std::u16string& value);
  virtual bool ReadUserValue(const std::u16string& section, const std::string& keyword, std::u16string& value);
  virtual bool ReadUserValueOrDefault(const std::u16string& section, const std::string& keyword,
                                      std::u16string& value);
  virtual bool ReadPrinterDataValue(const std::u16string& section, const std::string& keyword,
                                    std::u16string& value);
  virtual bool ReadDefaultValue(const std::string& keyword, std::u16string& value);
  virtual bool WriteDocPropValue(const std::u16string& section, const std::string& keyword,
                                 const std::u16string& value);
  virtual bool WriteUserValue(const std::u16string& section, const std::string& keyword, const std::u16string& value);
  // Bytes under a fixed one-byte mask; a read asks for exactly the stored
  // length and refuses any other.
  virtual bool WritePrinterDataBinary(const std::u16string& section, const std::u16string& name, const BYTE* bytes,
                                      DWORD length);
  virtual bool ReadPrinterDataBinary(const std::u16string& section, const std::u16string& name, DWORD* length,
                                     BYTE* buffer);
  virtual bool WritePrinterDataValue(const std::u16string& section, const std::string& keyword,
                                     const std::u16string& value);
  virtual void OrderRecords(std::vector<FeatureRecord>&) {}
  // Packs the values in list order; a record that would not fit the 16-bit
  // offsets is left out.
  virtual void AssignOffsets(DWORD& running_size, std::vector<FeatureRecord>& records);
  virtual bool LoadFeatureValue(DWORD source, const std::string& keyword, CFeatureOnDevmode* feature);

  // Import of a previous layout, by keyword: `keywords` are the protected
  // keywords of the previous records in order, `cache` their record list
  // (the current form with its header, or the earlier 32-byte records).
  virtual bool BuildPreviousLayout(CDeviceDescription_PlugIn* description, const std::vector<std::u16string>& keywords,
                                   const BYTE* cache, DWORD length);
  // A record of a previous layout's cache value (the earlier form: its
  // 32-byte record) for the feature at `node` of the current description:
  // where the value lay from the cache, its default and order from the
  // node. A node not given places the record only.
  virtual bool MakeFeatureRecordFrom(CDeviceDescription_PlugIn* description, const DxdNodeHandle& node,
                                     const BYTE* cache_record, FeatureRecord& record, bool earlier_form);
  virtual bool ReleasePreviousLayout();
  virtual DWORD GetPreviousDataSize() const { return previous_data_size_; }
  // Each current feature takes its imported value, or its default when none
  // was imported; values of protected features arrive in protected form.
  virtual void ApplyValues(std::map<std::u16string, std::u16string>& values);
  // The values of the previous features read out of a block in the previous
  // layout, those of protected features put into protected form.
  void CaptureValues(ConstDataBlock previous, std::map<std::u16string, std::u16string>& values);

  CFeatureOnDevmode* FindFeature(const std::string& keyword) const;
  void SetParameter(const std::u16string& name, const std::u16string& value) { parameters_[name] = value; }
  bool GetParameter(const std::u16string& name, std::u16string& value) const;

  DWORD GetSource() const { return source_; }
  static const WCHAR* GetCacheValueName(const char* group, const char* feature_type, const char* feature_property);
  static const WCHAR* GetCacheValueNameEx(const char* group, const char* feature_type,
                                          const char* feature_property);

 protected:
  // The first step of Initialize: takes the description on the first call
  // and the printer on every call; false without a description.
  bool Attach(CDeviceDescription_PlugIn* description, HANDLE printer);
  // The document-property file named by "DocPropFileName", when it may be
  // used: set, not a pipe.
  bool DocPropFile(std::u16string& path) const;
  // Records read back from a cache value; false when the value is not one
  // this description would have written for the features of this store.
  bool RecordsFromCache(const BYTE* value, DWORD length, std::vector<FeatureRecord>& records);
  // The attached description's layout of the store's features, worked out on
  // its first request for this selection and core.
  const StoreLayout& ExpectedLayout(const char* group, const char* feature_type, const char* feature_property);
  CDeviceDescription_PlugIn* Description() const { return description_; }
  // The attached block as a package image: the bytes of protected features
  // are left zero, since a package is only masked; those values are kept
  // on their own, in protected form.
  std::vector<BYTE> PackageImage() const;
  bool HasProtectedFeatures() const;
  HANDLE Printer() const { return printer_; }

  DWORD source_ = kSourceNone;
  std::map<std::string, std::unique_ptr<CFeatureOnDevmode>> features_;
  std::map<std::u16string, std::unique_ptr<CFeatureOnDevmode>> previous_features_;
  HANDLE printer_ = nullptr;
  CDeviceDescription_PlugIn* description_ = nullptr;
  // The description's layout of this store's features, taken by Initialize.
  const StoreLayout* layout_ = nullptr;
  DWORD load_status_ = 3;
  DWORD attached_size_ = 0;
  BYTE* data_ = nullptr;
  DWORD previous_data_size_ = 0x10000;
  DWORD data_size_ = 0x10000;
  std::map<std::u16string, std::u16string> parameters_;
  SettingKind setting_kind_ = kSettingKindNone;
  // Set when the last read gave the description's default, which is plain
  // text even for a feature whose stored values are in protected form.
  bool read_default_ = false;
};

}  // namespace Kvpf
