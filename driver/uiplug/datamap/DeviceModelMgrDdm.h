// Kvpf::CDeviceModelMgrDdm: the device model manager that carries the data
// map. It answers reads and writes by function id through its registry of
// adapters, filled once, the first time a setting kind is loaded. The first
// adapter registered for an id keeps it.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "DdmAdapter.h"
#include "model/DeviceModelMgr.h"

namespace Kvpf {

// Adapters in registration order and the id each one holds.
class CDdmRegistry {
 public:
  void Register(std::unique_ptr<CDdmAdapter> adapter);
  CDdmAdapter* Find(WORD id) const;
  bool empty() const { return adapters_.empty(); }
  const std::vector<std::unique_ptr<CDdmAdapter>>& adapters() const { return adapters_; }
  void Clear();

 private:
  std::vector<std::unique_ptr<CDdmAdapter>> adapters_;
  std::unordered_map<WORD, CDdmAdapter*> ids_;
};

// Which of the two registries the factory fills.
enum class DdmRegistryKind { kManager, kStampingTool };

// Fills `registry` with the adapters of the data map for the model behind
// `owner`. The stamping tool's own two paper adapters are registered by its
// handler before this runs.
void FillDdmRegistry(CDdmRegistry& registry, IDeviceModelMgr* owner, CDdmFeature* description, DdmRegistryKind kind);

class CDeviceModelMgrDdm : public CDeviceModelMgr {
 public:
  CDeviceModelMgrDdm() = default;
  ~CDeviceModelMgrDdm() override;

  void LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE special_paper) override;

  HRESULT DdmSetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override;
  HRESULT DdmGetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
  HRESULT DdmSetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, const char* text, UINT length) override;
  HRESULT DdmGetStringPtr(DEVMODEW* dm, DWORD dm_size, WORD id, const WCHAR** text) override;
  HRESULT DdmGetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, char* buffer, UINT* length) override;
  HRESULT DdmSetLogfontW(WORD id, const LOGFONTW* font) override;
  HRESULT DdmSetLogfontA(WORD id, const LOGFONTA* font) override;
  HRESULT DdmGetLogfontW(WORD id, LOGFONTW* font) override;
  HRESULT DdmGetLogfontA(WORD id, LOGFONTA* font) override;
  void DdmGetFunctionIds(std::vector<WORD>& ids) override;
  UINT DdmGetValueSize(WORD id, INT* size_class) override;
  bool DdmGetValueRange(WORD id, std::vector<INT>& values) override;
  void BuildDdmMap() override;

  // The adapter that holds an id; null when none does.
  CDdmAdapter* DdmAdapterOf(WORD id) const { return registry_.Find(id); }

 private:
  std::unique_ptr<CDdmFeature> description_ddm_;
  CDdmRegistry registry_;
  bool built_ = false;
};

}  // namespace Kvpf
