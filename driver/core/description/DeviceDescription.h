// Keyword access to a loaded device description. CDeviceDescription_PlugIn is
// the interface every part of the driver asks; CDeviceDescription_PlugIn_bin
// answers it on the compiled tables under its own lock. CDXDAccess and
// CDDAttribute are the convenience layers through which the device model,
// the features, the constraint engine, the layout interpreter and the
// resource libraries ask their questions; CDataCache keeps answers of
// repeated attribute queries.
//
// Returned texts point into the compiled description's text area and stay
// valid as long as the description.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "description/DxdBinary.h"
#include "pal/errors.h"
#include "util/CriticalSection2.h"

namespace Kvpf {

class CAttributeCache;
class CStoreLayouts;
class IResourceHandler;

// Names one entry by its record index. A null handle pointer stands for the
// top level; a handle whose index is 0 names nothing.
struct DxdNodeHandle {
  DWORD index = 0;
  bool operator==(const DxdNodeHandle&) const = default;
};

class CDeviceDescription_PlugIn {
 public:
  CDeviceDescription_PlugIn();
  virtual ~CDeviceDescription_PlugIn();
  CDeviceDescription_PlugIn(const CDeviceDescription_PlugIn&) = delete;
  CDeviceDescription_PlugIn& operator=(const CDeviceDescription_PlugIn&) = delete;

  virtual HRESULT FindAll(const DxdNodeHandle* parent, const char* keyword, std::vector<DxdNodeHandle>& out);
  virtual HRESULT GetValues(const DxdNodeHandle* parent, std::list<std::string>& out, const char* keyword,
                            bool prefix) = 0;
  virtual HRESULT GetValueArray(const DxdNodeHandle* parent, const char* const** out, DWORD* count,
                                const char* keyword, bool prefix) = 0;
  virtual DWORD GetChildList(const DxdNodeHandle* handle);
  virtual HRESULT FindByValue(const DxdNodeHandle* parent, DxdNodeHandle* out, const char* keyword,
                              const char* value) = 0;
  virtual HRESULT FindNth(const DxdNodeHandle* parent, DxdNodeHandle* out, const char* keyword, DWORD n) = 0;
  virtual const char* GetValueAt(DWORD index);
  virtual const char* GetValueText(const DxdNodeHandle* handle);
  virtual HRESULT GetValueWithLength(const DxdNodeHandle* handle, const char** text, DWORD* length) = 0;
  virtual HRESULT GetNthValue(const DxdNodeHandle* parent, const char** text, DWORD* length, const char* keyword,
                              DWORD n) = 0;
  virtual bool SplitList(const char* text, std::list<std::string>& out);
  virtual void SetStamp(DWORD stamp) { stamp_ = stamp; }
  virtual DWORD GetStamp() const { return stamp_; }
  virtual void SetFolder(const std::u16string& path);
  virtual std::u16string GetDescriptionFolder() const { return folder_; }
  // The settings stores' attribute cache (settings/AttributeCache.h). It
  // lives and dies with this description, whose texts it points into.
  CAttributeCache& GetAttributeCache() { return *attribute_cache_; }
  // The settings stores' layouts (settings/StoreLayouts.h), likewise.
  CStoreLayouts& GetStoreLayouts() { return *store_layouts_; }

 private:
  std::u16string folder_;
  DWORD stamp_ = 0;
  std::unique_ptr<CAttributeCache> attribute_cache_;
  std::unique_ptr<CStoreLayouts> store_layouts_;
};

class CDeviceDescription_PlugIn_bin : public CDeviceDescription_PlugIn {
 public:
  explicit CDeviceDescription_PlugIn_bin(std::unique_ptr<CDxdBinary> compiled);
  ~CDeviceDescription_PlugIn_bin() override = default;

  HRESULT FindAll(const DxdNodeHandle* parent, const char* keyword, std::vector<DxdNodeHandle>& out) override;
  HRESULT GetValues(const DxdNodeHandle* parent, std::list<std::string>& out, const char* keyword,
                    bool prefix) override;
  HRESULT GetValueArray(const DxdNodeHandle* parent, const char* const** out, DWORD* count, const char* keyword,
                        bool prefix) override;
  DWORD GetChildList(const DxdNodeHandle* handle) override;
  HRESULT FindByValue(const DxdNodeHandle* parent, DxdNodeHandle* out, const char* keyword,
                      const char* value) override;
  HRESULT FindNth(const DxdNodeHandle* parent, DxdNodeHandle* out, const char* keyword, DWORD n) override;
  const char* GetValueAt(DWORD index) override;
  const char* GetValueText(const DxdNodeHandle* handle) override;
  HRESULT GetValueWithLength(const DxdNodeHandle* handle, const char** text, DWORD* length) override;
  HRESULT GetNthValue(const DxdNodeHandle* parent, const char** text, DWORD* length, const char* keyword,
                      DWORD n) override;
  virtual DWORD CollectValues(const DxdNodeHandle* parent, const char*** out, const char* keyword, bool prefix);
  virtual bool GetFirstTopLevel(DxdNodeHandle* out);
  virtual bool GetFirstChildEntry(const DxdNodeHandle* parent, DxdNodeHandle* out);

  const CDxdBinary& Compiled() const { return *compiled_; }
  CDxdBinary& Compiled() { return *compiled_; }
  const char* GetKeywordText(const DxdNodeHandle* handle);

 private:
  struct KeptArray {
    std::unique_ptr<const char*[]> values;
    DWORD count = 0;
  };
  bool ValidHandle(DWORD index) const { return index > 0 && index < compiled_->GetRecordCount(); }

  std::unique_ptr<CDxdBinary> compiled_;
  std::map<std::string, KeptArray> arrays_;
  std::unordered_map<std::string, DWORD> feature_index_;
  // The entry the last FindNth found: asked next for a later entry of the
  // same keyword in the same list, as the loops over all the entries of a
  // keyword ask, it goes on from there instead of from the list's start.
  struct NthFound {
    DWORD list = 0;  // the list's first row, 0 for none
    std::string keyword;
    DWORD nth = 0;
    DWORD row = 0;
  } nth_found_;
  CCriticalSection2 lock_;
};

class CDXDAccess {
 public:
  explicit CDXDAccess(CDeviceDescription_PlugIn* description) : description_(description) {}
  virtual ~CDXDAccess() = default;

  virtual size_t FindAllEntries(const DxdNodeHandle* parent, const char* keyword, std::vector<DxdNodeHandle>& out);
  virtual size_t FindAllEntriesList(const DxdNodeHandle* parent, const char* keyword, std::list<DxdNodeHandle>& out);
  virtual bool ReadValues(const DxdNodeHandle* parent, const char* keyword, std::vector<std::string>& out,
                          bool prefix = false);
  virtual bool ReadValuesList(const DxdNodeHandle* parent, const char* keyword, std::list<std::string>& out,
                              bool prefix = false);
  virtual bool FindEntryByValue(const DxdNodeHandle* parent, const char* keyword, const char* value,
                                DxdNodeHandle& out);
  virtual bool FindNode(const DxdNodeHandle* parent, const char* keyword, DWORD n, DxdNodeHandle& out);
  virtual bool GetNodeValue(const DxdNodeHandle& handle, std::string& out);
  virtual bool GetNthValueText(const DxdNodeHandle* parent, const char* keyword, DWORD n, std::string& out);

  CDeviceDescription_PlugIn* Description() const { return description_; }

 protected:
  CDeviceDescription_PlugIn* description_;
};

class CDDAttribute {
 public:
  CDDAttribute() = default;
  CDDAttribute(CDeviceDescription_PlugIn* description, const DxdNodeHandle& handle) { Attach(description, handle); }
  virtual ~CDDAttribute();
  CDDAttribute(const CDDAttribute&) = delete;
  CDDAttribute& operator=(const CDDAttribute&) = delete;

  virtual HRESULT GetChildAttribute(const char* keyword, CDDAttribute& out);
  virtual HRESULT GetAttributeValue(const char* keyword, std::string& out);
  virtual HRESULT GetResourceTextsUtf8(const char* keyword, std::list<std::string>& out);
  virtual HRESULT GetResourceTexts(const char* keyword, std::list<std::u16string>& out);
  // Every value of the keyword in this entry's block, in list order, as
  // UTF-8: a resource reference as the text it names (skipped when that text
  // is not found), any other value as it stands. Text limits are written
  // either way ("*MinMaxSb: "20,7e"" or a reference to a localised list).
  HRESULT GetValueTextsUtf8(const char* keyword, std::list<std::string>& out);

  void Attach(CDeviceDescription_PlugIn* description, const DxdNodeHandle& handle);
  const DxdNodeHandle& Handle() const { return handle_; }

 private:
  // Whether a value is a resource reference, and when it is, whether the
  // text it names was found (into `text`).
  enum class Reference { kNone, kFound, kMissing };
  Reference ResolveText(const char* value, std::u16string& text);
  // Calls `visit(value, kind, text)` for each value of the keyword in this
  // entry's block, in list order; the description's answer.
  template <typename Visit>
  HRESULT VisitValues(const char* keyword, Visit visit);

  CDeviceDescription_PlugIn* description_ = nullptr;
  DxdNodeHandle handle_;
  IResourceHandler* resources_ = nullptr;
};

class CDataCache {
 public:
  CDataCache() = default;
  virtual ~CDataCache();
  CDataCache(const CDataCache&) = delete;
  CDataCache& operator=(const CDataCache&) = delete;

  bool Lookup(const std::string& key, DWORD* length, void** buffer, DWORD* type) const;
  // Takes ownership of a buffer from the core's allocator.
  void Store(const std::string& key, DWORD length, void* buffer, DWORD type);

 private:
  struct Record {
    DWORD length;
    void* buffer;
    DWORD type;
  };
  std::map<std::string, Record> records_;
};

}  // namespace Kvpf
