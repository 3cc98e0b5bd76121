// The data map: outside programs and the rendering engine name a setting by
// a 16-bit function id. An adapter answers a set of ids: it describes each
// one (feature keyword, input type, byte size), converts values between the
// outside forms (integers, ANSI and wide texts, font records) and the
// driver's options, and reads or writes them in a DEVMODE or, for a null
// DEVMODE, in the manager's current settings. Adapters never cache a value:
// every read goes to the manager. Nothing here throws.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DdmLogfont.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

// Input types of an item.
enum : INT {
  kDdmPickOne = 0,
  kDdmInteger = 1,
  kDdmText = 2,
  kDdmLogfont = 3,
  kDdmOwnSizes = 4,  // the class answers item information and sizes itself
};

// Size classes reported beside a value size.
enum : INT { kDdmSizeInteger = 0, kDdmSizeString = 1, kDdmSizeLogfont = 2 };

class CDdmAdapter {
 public:
  CDdmAdapter(IDeviceModelMgr* owner, INT input_type, UINT byte_size);
  virtual ~CDdmAdapter();
  CDdmAdapter(const CDdmAdapter&) = delete;
  CDdmAdapter& operator=(const CDdmAdapter&) = delete;

  virtual bool HasFunctionId(WORD id);
  virtual HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value);
  virtual HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value);
  virtual HRESULT SetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, const char* text, UINT length);
  virtual HRESULT GetStringPtr(DEVMODEW* dm, DWORD dm_size, WORD id, const WCHAR** text);
  virtual HRESULT GetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, char* buffer, UINT* length);
  virtual HRESULT SetLogfontW(WORD id, const LOGFONTW* font);
  virtual HRESULT SetLogfontA(WORD id, const LOGFONTA* font);
  virtual HRESULT GetLogfontW(WORD id, LOGFONTW* font);
  virtual HRESULT GetLogfontA(WORD id, LOGFONTA* font);
  virtual void GetFunctionIds(std::vector<WORD>& ids) = 0;
  virtual UINT GetValueSize(WORD id, INT* size_class);
  virtual bool GetValueRange(WORD id, std::vector<INT>& values);
  virtual HRESULT GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out);
  virtual HRESULT SetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, const std::u16string& in);
  virtual bool GetItemInfo(WORD id, std::string& keyword, INT* input_type, UINT* byte_size);
  virtual bool IsOptionOf(const std::string& feature, const std::string& option);

 protected:
  // Reads a feature's option in the DEVMODE; false for a failed read or one
  // without a text.
  bool ReadOption(DEVMODEW* dm, DWORD dm_size, const char* feature, std::string& option);
  HRESULT WriteOption(DEVMODEW* dm, DWORD dm_size, const char* feature, const std::string& option);
  // The DEVMODE given, or the manager's current public one.
  DEVMODEW* TargetDevmode(DEVMODEW* dm);

  IDeviceModelMgr* owner_;
  std::set<std::u16string> string_pool_;
  INT input_type_;
  UINT value_size_ = 0;
  INT size_class_ = 0;
};

// The `*DdmMap:` items of the device description: function id to feature
// keyword, input type and byte size. Read on first use.
class CDdmFeature {
 public:
  struct Item {
    std::string keyword;
    INT input_type = kDdmPickOne;
    INT byte_size = 4;
  };

  explicit CDdmFeature(IDeviceModelMgr* owner);
  virtual ~CDdmFeature() = default;

  // Filter 4 takes every item; any other value the items of that input type.
  virtual void GetFunctionIds(std::vector<WORD>& ids, INT input_type_filter);
  virtual bool GetValueRange(WORD id, std::vector<INT>& values);
  virtual bool GetItemInfo(WORD id, std::string& keyword, INT* input_type, INT* byte_size);
  virtual bool ValueToOption(WORD id, INT value, std::string& option);
  virtual bool OptionToValue(WORD id, const std::string& option, INT* value);

 private:
  void Load();
  const Item* Find(WORD id);
  bool OptionNumber(const std::string& feature, const std::string& option, INT* value);

  IDeviceModelMgr* owner_;
  std::string pdl_kind_;
  std::map<WORD, Item> items_;
};

// Serves every feature the description maps with `*DdmMap:`.
class CDdmAdapter_SimpleMap : public CDdmAdapter {
 public:
  CDdmAdapter_SimpleMap(IDeviceModelMgr* owner, CDdmFeature* description)
      : CDdmAdapter(owner, kDdmOwnSizes, 0), description_(description) {}

  HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override;
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
  HRESULT SetLogfontW(WORD id, const LOGFONTW* font) override;
  HRESULT SetLogfontA(WORD id, const LOGFONTA* font) override;
  HRESULT GetLogfontW(WORD id, LOGFONTW* font) override;
  HRESULT GetLogfontA(WORD id, LOGFONTA* font) override;
  void GetFunctionIds(std::vector<WORD>& ids) override;
  UINT GetValueSize(WORD id, INT* size_class) override;
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
  HRESULT GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out) override;
  HRESULT SetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, const std::u16string& in) override;
  bool GetItemInfo(WORD id, std::string& keyword, INT* input_type, UINT* byte_size) override;

 private:
  CDdmFeature* description_;
};

// One feature whose single option is seen as up to three function ids, by a
// constant table of rows {option, value for id1, id2, id3}.
class CDdmAdpt_MultiIDs : public CDdmAdapter {
 public:
  struct Descriptor {
    const char* feature;
    WORD id1, id2, id3;
  };
  struct Row {
    const char* option;
    INT value1, value2, value3;
  };

  CDdmAdpt_MultiIDs(IDeviceModelMgr* owner, INT input_type, UINT byte_size, const Descriptor* descriptor,
                    const Row* rows, size_t row_count)
      : CDdmAdapter(owner, input_type, byte_size), descriptor_(descriptor), rows_(rows), row_count_(row_count) {}

  HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override;
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
  void GetFunctionIds(std::vector<WORD>& ids) override;
  bool GetValueRange(WORD id, std::vector<INT>& values) override;

 protected:
  // The row's value in the column of the id; false when the id is none of
  // the three.
  bool Column(const Row& row, WORD id, INT* value) const;

  const Descriptor* descriptor_;
  const Row* rows_;
  size_t row_count_;
};

// Signed decimal reading that stops at the first character that is not a
// digit (a leading sign allowed); 0 when there are no digits.
INT DdmDecimalValue(const char* text);

// External item numbers, the numbering outside programs use, and function
// ids: 0 when there is no translation.
WORD ExternalItemToFunctionId(WORD item);
WORD FunctionIdToExternalItem(WORD id);

}  // namespace Kvpf
