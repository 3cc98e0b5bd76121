// The nine settings stores of a printer: building, routing by keyword and
// loading and saving per setting kind.
#include "settings/PrinterDriverSettings.h"

#include <cstring>

#include "model/FeatureDataCache.h"
#include "pal/errors.h"
#include "settings/PrinterDataStores.h"
#include "settings/PreservationStores.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Rows are setting kinds 0 to 9, columns store indexes.
constexpr BYTE kSaveSources[10][9] = {
    {7, 0, 7, 1, 7, 7, 7, 6, 6}, {7, 7, 0, 7, 7, 0, 7, 6, 6}, {7, 7, 1, 7, 7, 1, 7, 6, 6},
    {7, 7, 1, 7, 7, 4, 7, 6, 6}, {7, 7, 7, 7, 1, 7, 7, 6, 6}, {2, 7, 7, 7, 7, 2, 7, 7, 7},
    {7, 7, 7, 7, 7, 4, 7, 7, 7}, {7, 0, 0, 0, 0, 0, 7, 0, 0}, {7, 0, 0, 0, 0, 0, 7, 0, 0},
    {7, 7, 7, 7, 7, 7, 7, 0, 0},
};

// Rows are setting kinds 0 to 8, one fewer than for saving, and columns are store indexes. The two
// tables differ cell by cell, so a kind's load source can't be taken from its save row: for kind
// 2, store 3 is saved with 7 but loaded with 1.
constexpr BYTE kLoadSources[9][9] = {
    {7, 0, 1, 1, 1, 7, 7, 6, 6}, {7, 0, 0, 1, 1, 0, 7, 6, 6}, {7, 0, 1, 1, 1, 1, 7, 6, 6},
    {7, 0, 1, 1, 1, 4, 7, 6, 6}, {7, 0, 1, 1, 1, 4, 7, 6, 6}, {2, 7, 7, 7, 7, 2, 7, 7, 7},
    {9, 9, 9, 9, 9, 4, 9, 9, 9}, {7, 8, 8, 8, 8, 8, 7, 8, 8}, {7, 0, 0, 0, 0, 0, 7, 0, 0},
};

std::string HexOf(const BYTE* bytes, DWORD length) { return BytesToHexString(bytes, length); }

}  // namespace

// Gives up the former block first, so a failed allocation doesn't bring the old contents back. The
// new bytes are zeroed. A size of 0 still reserves one byte, so Data() is a real pointer while
// Size() reports 0.
bool CPreservingMemory::Allocate(DWORD size) {
  Release();
  try {
    owned_.assign(size ? size : 1, 0);
  } catch (...) {
    return false;
  }
  data_ = owned_.data();
  size_ = size;
  return true;
}

// Each index must equal the entry's place in stores_, which Initialize addresses through it.
// Stores 2 to 4 share a group and are told apart by feature type, 7 and 8 by feature property.
const std::vector<SettingsStoreEntry>& SettingsStoreTable() {
  static const std::vector<SettingsStoreEntry> table{
      {0, "OEMDM_MUST", nullptr, nullptr},
      {1, "PRINTERDATA", nullptr, nullptr},
      {2, "EXTERNAL", "DOC_PROPERTY", nullptr},
      {3, "EXTERNAL", "PRINTER_PROPERTY", nullptr},
      {4, "EXTERNAL", "POPUP", nullptr},
      {5, "OEMDM", nullptr, nullptr},
      {6, "TEMPORARY", nullptr, nullptr},
      {7, "EXTERNAL_PRINTERDATA", nullptr, "DEVICE_OPTIONS"},
      {8, "EXTERNAL_PRINTERDATA", nullptr, "DEVICE_COMMUNICATION"},
  };
  return table;
}

// The range check guards the array access. For example, kind 3 and store 5 give 4, while kind 10
// gives kSourceNone.
DWORD SaveSourceFor(SettingKind kind, DWORD store) {
  if (kind < 0 || kind > 9 || store > 8) return kSourceNone;
  return kSaveSources[kind][store];
}

// The limit is kind 8 here, as the load table has nine rows; kind 9, which can be saved, gets
// kSourceNone for every store.
DWORD LoadSourceFor(SettingKind kind, DWORD store) {
  if (kind < 0 || kind > 8 || store > 8) return kSourceNone;
  return kLoadSources[kind][store];
}

// The order of construction must follow the indexes in SettingsStoreTable. Initialize comes before
// Attach because Attach measures the context's part against store 0's data size. Without a
// description the stores exist but are not initialized.
CPrinterDriverSettings::CPrinterDriverSettings(CDeviceDescription_PlugIn* description, HANDLE printer,
                                               CPrivateDevmodeContext* context) {
  stores_[0] = std::make_unique<CPreservation_Devmode>();
  stores_[1] = std::make_unique<CPreservation_PrinterData_PS>();
  stores_[2] = std::make_unique<CPreservation_UserInfo_DocProp>();
  stores_[3] = std::make_unique<CPreservation_UserInfo_UserOnly>();
  stores_[4] = std::make_unique<CPreservation_UserInfo_UserOnly>();
  stores_[5] = std::make_unique<CPreservation_NonDev>();
  stores_[6] = std::make_unique<CPreservation_Temp>();
  stores_[7] = std::make_unique<CPreservation_UserDriverSettings>(true);
  stores_[8] = std::make_unique<CPreservation_UserDriverSettings>(false);
  if (description) initialized_ = Initialize(description, printer);
  if (context) Attach(context);
}

// The stores go in the body, before the members are destroyed, so the blocks they were attached to
// still exist while they are released.
CPrinterDriverSettings::~CPrinterDriverSettings() {
  for (auto& store : stores_) {
    if (store) store->Release();
    store.reset();
  }
}

bool CPrinterDriverSettings::Initialize(CDeviceDescription_PlugIn* description, HANDLE printer) {
  for (const auto& entry : SettingsStoreTable())
    stores_[entry.index]->Initialize(description, printer, entry.group, entry.feature_type, entry.feature_property,
                                     true);
  // Memory is handed out only after all stores are initialized, since each block takes its size
  // from its store. Store 0 is left out: its values lie in the private devmode part and are bound
  // by Attach.
  for (DWORD i = 1; i < kStoreCount; ++i) {
    if (blocks_[i].Allocate(stores_[i]->GetDataSize()))
      stores_[i]->AttachData(blocks_[i].Data(), blocks_[i].Size());
  }
  const DWORD id = description->GetStamp();
  bool recorded = CFeatureDataCache().CheckID(printer, id);
  // When the printer doesn't yet carry this description's stamp, both values are written, and the
  // second write decides whether the stamp counts as recorded.
  if (!recorded) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&id);
    SetPrinterDataRaw(printer, u"", u"FeatureDataCache_ID_Check", bytes, sizeof id);
    recorded = SetPrinterDataRaw(printer, u"", u"FeatureDataCache_ID", bytes, sizeof id);
  }
  // Without a recorded stamp the three printer-data stores are not finished and the caller gets
  // false, though the stores and their blocks stay set up.
  if (!recorded) return false;
  for (DWORD i : {1u, 7u, 8u}) stores_[i]->FinishInitialize();
  return true;
}

void CPrinterDriverSettings::Attach(CPrivateDevmodeContext* context) {
  if (!context) return;
  const DWORD need = stores_[0]->GetDataSize();
  // The store data starts 32 bytes into the part; a part too short for the
  // layout is not attached, so that no value is read past its end.
  if (!context->Part() || context->Size() < kPrivateDevmodeHeaderSize + need) {
    blocks_[0].Release();
    return;
  }
  blocks_[0].Point(context->Part() + kPrivateDevmodeHeaderSize, need);
  stores_[0]->AttachData(blocks_[0].Data(), need);
}

// True with an empty block means that the call names no devmode memory for this store, as for
// stores 1 to 8 or a null devmode. False arises only for store 0, when the devmode given can't
// hold its layout; callers then skip that store.
bool CPrinterDriverSettings::GetStoreData(const DEVMODEW* devmode, DWORD size, DWORD store, DataBlock& data) const {
  data = DataBlock();
  if (store != 0 || !devmode) return true;
  const DWORD need = stores_[0]->GetDataSize();
  // Widened to 64 bits so that the sum can't wrap. With a need of 100 and the 32-byte header, a
  // size of 132 is refused and 133 goes on to the search for the part.
  if (static_cast<uint64_t>(need) + kPrivateDevmodeHeaderSize >= size) return false;
  DWORD available = 0;
  const PrivateDevmode* part = FindPrivateDevmode(devmode, GetHostCoreKind(), &available);
  if (!part || available < kPrivateDevmodeHeaderSize + need) return false;
  BYTE* bytes = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(part)) + kPrivateDevmodeHeaderSize;
  // The block covers everything after the header, which may be more than the layout needs.
  data = DataBlock(bytes, available - kPrivateDevmodeHeaderSize);
  return true;
}

// Stores are asked in index order and the first to answer S_OK wins, so a value in the devmode
// hides one of the same keyword in a later store.
HRESULT CPrinterDriverSettings::GetValue(const DEVMODEW* devmode, DWORD size, const std::string& keyword,
                                         std::string& value) {
  for (DWORD i = 0; i < kStoreCount; ++i) {
    DataBlock data;
    if (!GetStoreData(devmode, size, i, data)) continue;
    if (stores_[i]->GetFeatureValue(data, keyword, value) == S_OK) return S_OK;
  }
  return E_FAIL;
}

// Stops at the first store that accepts the keyword, so at most one store reports the value as
// set.
HRESULT CPrinterDriverSettings::SetValue(DEVMODEW* devmode, DWORD size, const std::string& keyword,
                                         const std::string& value) {
  for (DWORD i = 0; i < kStoreCount; ++i) {
    DataBlock data;
    if (!GetStoreData(devmode, size, i, data)) continue;
    if (stores_[i]->SetFeatureValue(data, keyword, value) == S_OK) return S_OK;
  }
  return E_FAIL;
}

// Binary values are kept as hexadecimal text, so text that can't be converted fails just like a
// missing keyword. The null devmode means that no caller's devmode is consulted.
HRESULT CPrinterDriverSettings::GetValueBytes(const std::string& keyword, std::vector<BYTE>& bytes) {
  std::string text;
  if (GetValue(nullptr, 0, keyword, text) != S_OK) return E_FAIL;
  return HexTextToBytes(text, bytes) ? S_OK : E_FAIL;
}

// A null pointer is accepted with length 0 only.
HRESULT CPrinterDriverSettings::SetValueBytes(const std::string& keyword, const BYTE* bytes, DWORD length) {
  if (!bytes && length) return E_FAIL;
  return SetValue(nullptr, 0, keyword, HexOf(bytes, length));
}

DWORD CPrinterDriverSettings::GetFeatureState(DWORD store, const std::string& keyword) const {
  if (store >= kStoreCount) return kStateNoValue;
  return stores_[store]->GetFeatureState(keyword);
}

// Hands values from one store to others that need them as parameters, and so runs before the loops
// in Save and Load. A value that isn't found leaves the parameter untouched.
void CPrinterDriverSettings::PassParameters(bool at_load) {
  std::string value;
  if (stores_[6]->GetFeatureValue(DataBlock(), "SettingName", value) == S_OK) {
    stores_[0]->SetParameter(u"SettingName", Utf8ToWide(value));
    stores_[5]->SetParameter(u"SettingName", Utf8ToWide(value));
  }
  if (stores_[0]->GetFeatureValue(DataBlock(), "DocPropFileName", value) == S_OK)
    stores_[5]->SetParameter(u"DocPropFileName", Utf8ToWide(value));
  if (at_load && stores_[0]->GetFeatureValue(DataBlock(), "PrinterPreference", value) == S_OK)
    stores_[5]->SetParameter(u"PrinterPreference", Utf8ToWide(value));
}

bool CPrinterDriverSettings::Save(HANDLE printer, SettingKind kind) {
  PassParameters(false);
  for (DWORD i = 0; i < kStoreCount; ++i) {
    // Save receives only a source, so these two stores must learn the kind beforehand.
    if (i == 7 || i == 8) stores_[i]->SetSettingKind(kind);
    stores_[i]->Save(printer, SaveSourceFor(kind, i));
  }
  return true;
}

bool CPrinterDriverSettings::Load(HANDLE printer, SettingKind kind) {
  PassParameters(true);
  for (DWORD i = 0; i < kStoreCount; ++i) {
    if (i == 7 || i == 8) stores_[i]->SetSettingKind(kind);
    stores_[i]->Load(printer, LoadSourceFor(kind, i), kind);
  }
  return true;
}

HRESULT CPrinterDriverSettings::GetBinaryValue(PCSTR feature, void* buffer, DWORD* size) {
  if (!feature || !size) return E_FAIL;
  std::vector<BYTE> bytes;
  if (GetValueBytes(feature, bytes) != S_OK) return E_FAIL;
  // A null or short buffer gets the needed size back, so a caller can ask first and then fetch. A
  // two-byte value with a size of 1 sets the size to 2 and copies nothing.
  if (!buffer || *size < bytes.size()) {
    *size = static_cast<DWORD>(bytes.size());
    return E_OUTOFMEMORY;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  *size = static_cast<DWORD>(bytes.size());
  return S_OK;
}

// The returned pointer refers to a copy kept in texts_, since the local string ends with the call;
// the caller doesn't free it.
HRESULT CPrinterDriverSettings::GetOption(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) {
  if (!feature || !option) return E_FAIL;
  std::string value;
  if (GetValue(devmode, size, feature, value) != S_OK) return E_FAIL;
  *option = texts_.insert(value).first->c_str();
  return S_OK;
}

HRESULT CPrinterDriverSettings::SetBinaryValue(PCSTR feature, const void* data, DWORD size) {
  if (!feature) return E_FAIL;
  return SetValueBytes(feature, static_cast<const BYTE*>(data), size);
}

HRESULT CPrinterDriverSettings::SetOption(DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option) {
  if (!feature || !option) return E_FAIL;
  return SetValue(devmode, size, feature, option);
}

DWORD CPrinterDriverSettings::GetStoredState(DWORD store, PCSTR feature) {
  return feature ? GetFeatureState(store, feature) : static_cast<DWORD>(kStateNoValue);
}

}  // namespace Kvpf
