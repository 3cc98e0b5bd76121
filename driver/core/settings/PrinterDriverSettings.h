// CPrinterDriverSettings: the nine settings stores of one printer and one
// device description. It builds them from the store table, gives each a data
// block (store 0 works on the private DEVMODE part), routes every read and
// write of a feature value to the store that holds the feature, and loads
// and saves all stores for one setting kind, choosing per kind the source of
// each store. The description-backed device model owns one and reaches it
// through ISettingsSet.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/SettingsSet.h"
#include "settings/Preservation.h"
#include "settings/PrivateDevmode.h"

namespace Kvpf {

// The carrier of the plug-in's private DEVMODE part that the device models
// hand on: the part and the number of bytes it may use.
class CPrivateDevmodeContext {
 public:
  CPrivateDevmodeContext(BYTE* part, DWORD size) : part_(part), size_(size) {}
  virtual ~CPrivateDevmodeContext() = default;
  BYTE* Part() const { return part_; }
  DWORD Size() const { return size_; }

 private:
  BYTE* part_;
  DWORD size_;
};

// A data block given to one store: the set's own, or a view of a DEVMODE.
class CPreservingMemory {
 public:
  virtual ~CPreservingMemory() = default;
  virtual void Release() {
    owned_.clear();
    data_ = nullptr;
    size_ = 0;
  }
  bool Allocate(DWORD size);
  void Point(BYTE* data, DWORD size) {
    Release();
    data_ = data;
    size_ = size;
  }
  BYTE* Data() const { return data_; }
  DWORD Size() const { return size_; }

 private:
  BYTE* data_ = nullptr;
  DWORD size_ = 0;
  std::vector<BYTE> owned_;
};

struct SettingsStoreEntry {
  DWORD index;
  const char* group;
  const char* feature_type;
  const char* feature_property;
};

// The store table, in store order.
const std::vector<SettingsStoreEntry>& SettingsStoreTable();

// The sources each store is given for a setting kind.
DWORD SaveSourceFor(SettingKind kind, DWORD store);
DWORD LoadSourceFor(SettingKind kind, DWORD store);

class CPrinterDriverSettings : public ISettingsSet {
 public:
  static constexpr DWORD kStoreCount = 9;

  CPrinterDriverSettings(CDeviceDescription_PlugIn* description, HANDLE printer, CPrivateDevmodeContext* context);
  ~CPrinterDriverSettings() override;
  CPrinterDriverSettings(const CPrinterDriverSettings&) = delete;
  CPrinterDriverSettings& operator=(const CPrinterDriverSettings&) = delete;

  // The result of the initialisation: false when the new description
  // identifier could not be recorded.
  bool Initialized() const { return initialized_; }

  void Attach(CPrivateDevmodeContext* context) override;
  virtual HRESULT GetValueBytes(const std::string& keyword, std::vector<BYTE>& bytes);
  virtual HRESULT GetValue(const DEVMODEW* devmode, DWORD size, const std::string& keyword, std::string& value);
  virtual HRESULT SetValueBytes(const std::string& keyword, const BYTE* bytes, DWORD length);
  virtual HRESULT SetValue(DEVMODEW* devmode, DWORD size, const std::string& keyword, const std::string& value);
  virtual bool Save(HANDLE printer, SettingKind kind);
  virtual bool Load(HANDLE printer, SettingKind kind);
  virtual DWORD GetFeatureState(DWORD store, const std::string& keyword) const;
  virtual bool GetStoreData(const DEVMODEW* devmode, DWORD size, DWORD store, DataBlock& data) const;

  // The device model's view.
  HRESULT GetBinaryValue(PCSTR feature, void* buffer, DWORD* size) override;
  HRESULT GetOption(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override;
  HRESULT SetBinaryValue(PCSTR feature, const void* data, DWORD size) override;
  HRESULT SetOption(DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option) override;
  void SaveSettings(HANDLE printer, SettingKind kind) override { Save(printer, kind); }
  void LoadSettings(HANDLE printer, SettingKind kind) override { Load(printer, kind); }
  DWORD GetStoredState(DWORD store, PCSTR feature) override;

  CPreservation* Store(DWORD index) const { return index < kStoreCount ? stores_[index].get() : nullptr; }

 private:
  bool Initialize(CDeviceDescription_PlugIn* description, HANDLE printer);
  void PassParameters(bool at_load);

  std::unique_ptr<CPreservation> stores_[kStoreCount];
  CPreservingMemory blocks_[kStoreCount];
  bool initialized_ = false;
  // Texts handed out by GetOption live as long as the set.
  std::set<std::string> texts_;
};

}  // namespace Kvpf
