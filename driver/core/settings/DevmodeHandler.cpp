// The private devmode handler: size, default, conversion and merge of the
// plug-ins' private DEVMODE part, and its stored default.
#include "settings/DevmodeHandler.h"

#include <algorithm>
#include <list>
#include <cstring>
#include <new>

#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "description/DxdSingleton.h"
#include "model/DeviceModelMgr.h"
#include "model/DeviceModel_PlugIn.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/system.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "settings/ModifyDevmode.h"
#include "settings/PreConfigInfo.h"
#include "settings/PreservationStores.h"
#include "settings/PrinterDriverSettings.h"
#include "util/CoreUtil.h"
#include "util/DebugLog.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr WCHAR kDriverDataKey[] = u"PrinterDriverData";
// Registry value names ignore case: the value is read under the one
// spelling and written under the other, as stored defaults have always been.
constexpr WCHAR kStoredDefaultRead[] = u"Default OEM DevMode";
constexpr WCHAR kStoredDefaultWrite[] = u"Default OEM Devmode";
constexpr DWORD kPrinterAllAccess = 0xF000C;
constexpr DWORD kMinStoredDefault = kPrivateDevmodeHeaderSize + 1;

DWORD ReadDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void WriteDword(BYTE* p, DWORD v) { std::memcpy(p, &v, sizeof v); }

// A stored part is taken only when its size word covers the header and no
// more than the bytes read, and its layout is the current one in its high
// half (the low half counts builds of the same layout).
bool IsUsableStoredPart(const BYTE* bytes, DWORD length) {
  if (length < kMinStoredDefault) return false;
  const DWORD size = ReadDword(bytes);
  if (size < kMinStoredDefault || size > length) return false;
  if (ReadDword(bytes + offsetof(PrivateDevmode, signature)) != kPrivateDevmodeSignature) return false;
  return (ReadDword(bytes + offsetof(PrivateDevmode, version)) >> 16) == (kDevmodeVersionCurrent >> 16);
}

std::u16string PrinterName(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 4, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

HANDLE OpenWithAllAccess(HANDLE printer) {
  std::u16string name = PrinterName(printer);
  if (name.empty()) return nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, kPrinterAllAccess};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, &defaults)) return nullptr;
  return h;
}

DWORD PublicSize(const DEVMODEW* dm) { return static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra; }

}  // namespace

// ---- the handler ----

CDevmodeHandler::CDevmodeHandler(HANDLE printer, DWORD merge_mode, CDXDSingleton* loader)
    : printer_(printer), loader_(loader), merge_mode_(merge_mode) {
  try {
    const std::u16string cfg = printer ? GetDependentFileByExt(printer, u".cfg") : std::u16string();
    if (!cfg.empty()) dme_ = DmeOpen(cfg.c_str());
    // The first handler of the process tells the debug log where its
    // switches are.
    if (printer) {
      static const bool log_set_up = [&] {
        SetLogConfigPath(cfg);
        std::u16string folder, path;
        DWORD flag = 0, expiry = 0;
        if (ReadLogEnablerSettings(printer, folder, flag, expiry, path)) SetLogEnabler(folder, flag, expiry, path);
        return true;
      }();
      (void)log_set_up;
    }
  } catch (const std::exception&) {
    dme_ = nullptr;
  }
}

CDevmodeHandler::~CDevmodeHandler() {
  DmeClose(dme_);
  reader_.reset();
  sync_manager_.reset();
  if (store_) store_->Release();
}

CDeviceDescription_PlugIn* CDevmodeHandler::EnsureDescription() {
  if (description_) return description_;
  try {
    CDXDSingleton& loader = loader_ ? *loader_ : CDXDSingleton::GetInstance();
    description_ = loader.GetDescription(printer_);
  } catch (const std::exception&) {
    description_ = nullptr;
  }
  return description_;
}

bool CDevmodeHandler::EnsureDevmodeStore() {
  if (store_ready_) return store_ != nullptr;
  store_ready_ = true;
  if (!EnsureDescription()) return false;
  // The devmode store itself, so that a new part has exactly the size the
  // settings routing attaches.
  auto store = std::make_unique<CPreservation_Devmode>();
  if (!store->Initialize(description_, printer_, "OEMDM_MUST", nullptr, nullptr, false)) return false;
  store_ = std::move(store);
  return true;
}

bool CDevmodeHandler::LoadStored(const std::vector<BYTE>& bytes) {
  if (!IsUsableStoredPart(bytes.data(), static_cast<DWORD>(bytes.size()))) return false;
  stored_ = bytes;
  stored_.resize(ReadDword(bytes.data()));
  stored_loaded_ = true;
  return true;
}

const BYTE* CDevmodeHandler::ReadStoredDefault() {
  if (!printer_) return nullptr;
  std::vector<BYTE> bytes(kStoredDefaultMax);
  DWORD type = 0, needed = 0;
  if (ReadPrinterData(printer_, kDriverDataKey, kStoredDefaultRead, &type, bytes.data(), kStoredDefaultMax,
                        &needed) != ERROR_SUCCESS)
    return nullptr;
  bytes.resize(std::min(needed, kStoredDefaultMax));
  return LoadStored(bytes) ? stored_.data() : nullptr;
}

const BYTE* CDevmodeHandler::ReadDefaultFile() {
  if (!printer_) return nullptr;
  const std::u16string path = GetDependentFileByExt(printer_, u".dxdm");
  if (path.empty()) return nullptr;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::vector<BYTE> bytes(kStoredDefaultMax);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), kStoredDefaultMax, &read, nullptr);
  CloseHandle(file);
  if (!ok) return nullptr;
  bytes.resize(read);
  return LoadStored(bytes) ? stored_.data() : nullptr;
}

bool CDevmodeHandler::WriteStoredDefault(const BYTE* part) {
  if (!part || !printer_) return false;
  HANDLE h = OpenWithAllAccess(printer_);
  if (!h) return false;
  const DWORD status = WritePrinterData(h, kDriverDataKey, kStoredDefaultWrite, REG_BINARY,
                                         const_cast<BYTE*>(part), ReadDword(part));
  ClosePrinter(h);
  return status == ERROR_SUCCESS;
}

bool CDevmodeHandler::WriteDefaultFile(const BYTE* part) {
  if (!part || !printer_) return false;
  const std::u16string path = GetDependentFileByExt(printer_, u".dxdm");
  if (path.empty()) return false;
  // The file is the driver's: it keeps its date, so that a package check
  // does not take it for a changed file.
  FILETIME last_write{};
  bool have_time = false;
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    have_time = GetFileTime(probe, nullptr, nullptr, &last_write) != 0;
    CloseHandle(probe);
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = ReadDword(part);
  DWORD written = 0;
  const BOOL ok = WriteFile(file, part, size, &written, nullptr);
  if (have_time) SetFileTime(file, nullptr, nullptr, &last_write);
  CloseHandle(file);
  return ok && written == size;
}

DWORD CDevmodeHandler::GetPrivateSize() {
  if (stored_loaded_) return ReadDword(stored_.data());
  if (const BYTE* part = ReadStoredDefault()) return ReadDword(part);
  if (const BYTE* part = ReadDefaultFile()) return ReadDword(part);
  EnsureDevmodeStore();
  return PrivateDevmodeSizeFor(store_ ? store_->GetDataSize() : 0);
}

bool CDevmodeHandler::WriteHeader(BYTE* part, DWORD capacity) {
  const DWORD size = GetPrivateSize();
  // A part is never told it is larger than the room it has: a reader would
  // take the size word for the bytes it may use.
  if (!part || capacity < size) return false;
  PrivateDevmode header{};
  header.size = header.size_copy = size;
  header.signature = header.signature_copy = kPrivateDevmodeSignature;
  header.version = header.version_copy = PackDevmodeVersion(kDevmodeVersionCurrentText);
  std::memcpy(part, &header, offsetof(PrivateDevmode, model_id));
  return true;
}

void CDevmodeHandler::StampNewDefault(BYTE* part, IDeviceModelMgr* manager) {
  auto* header = reinterpret_cast<PrivateDevmode*>(part);
  header->first_use = 1;
  header->letter_region = IsLetterPaperRegion() ? 1 : 0;
  header->reserved[0] = header->reserved[1] = 0;
  if (!manager) return;
  std::string text;
  DWORD id = 0;
  if (manager->GetGlobalAttributeString("*ModelID:", text) == S_OK && ParseUIntAuto(text.c_str(), &id))
    WriteDword(part + offsetof(PrivateDevmode, model_id), id);
}

bool CDevmodeHandler::NeedsDefaultRefresh(const BYTE* part) {
  const bool letter = IsLetterPaperRegion();
  if ((part[offsetof(PrivateDevmode, letter_region)] != 0) == letter) return false;
  HANDLE h = OpenWithAllAccess(printer_);
  if (!h) return false;
  ClosePrinter(h);
  return true;
}

DWORD CDevmodeHandler::OutputCapacity(const OEMDMPARAM* param) {
  return param->cbBufSize != 0 ? param->cbBufSize : GetPrivateSize();
}

HRESULT CDevmodeHandler::CopyStoredDefault(OEMDMPARAM* param, bool refresh) {
  if (!param || !param->pOEMDMOut) return E_FAIL;
  const BYTE* stored = stored_loaded_ ? stored_.data() : nullptr;
  if (!stored) stored = ReadStoredDefault();
  if (!stored) stored = ReadDefaultFile();
  if (!stored) return E_FAIL;
  if (refresh && stored[offsetof(PrivateDevmode, first_use)] && NeedsDefaultRefresh(stored)) return E_FAIL;
  const DWORD size = ReadDword(stored);
  if (param->cbBufSize < size) return E_OUTOFMEMORY;
  std::memcpy(param->pOEMDMOut, stored, size);
  return S_OK;
}

bool CDevmodeHandler::ApplyDescriptionDefaults(DEVMODEW* devmode, DWORD size, IDeviceModelMgr* manager) {
  if (!EnsureDevmodeStore()) return false;
  std::vector<std::string> features;
  if (manager->GetFeatureKeywords(features) != S_OK) return false;
  CDeviceDescription_PlugIn* description = manager->GetDescription();
  for (const std::string& feature : features) {
    DWORD data_type = 0, length = 0;
    PBYTE data = nullptr;
    // A byte array's default is no option text; it keeps what the part holds.
    if (description && manager->GetFeatureAttribute(feature.c_str(), "*DataType:", &data_type, &data, &length) == S_OK &&
        data) {
      std::list<std::string> type;
      description->SplitList(reinterpret_cast<const char*>(data), type);
      if (type.size() >= 2 && type.front() == "BYTE") continue;
    }
    if (manager->GetFeatureAttribute(feature.c_str(), "DefaultOption", &data_type, &data, &length) != S_OK ||
        data_type != kADT_ASCII || !data)
      continue;
    const std::string option(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
    const FeatureOptionPair pair{feature.c_str(), option.c_str()};
    DWORD written = 0, result = 0;
    manager->SetOptions(devmode, size, FALSE, &pair, 1, &written, &result);
  }
  return true;
}

HRESULT CDevmodeHandler::BuildDefault(OEMDMPARAM* param, IDeviceModelMgr* manager) {
  if (!param || !param->pOEMDMOut) return E_FAIL;
  const DWORD size = GetPrivateSize();
  if (param->cbBufSize < size) return E_OUTOFMEMORY;
  BYTE* out = static_cast<BYTE*>(param->pOEMDMOut);
  if (!WriteHeader(out, size)) return E_FAIL;
  StampNewDefault(out, manager);
  const DEVMODEW* in = param->pPublicDMIn;
  if (!in || !manager || in->dmSize < offsetof(DEVMODEW, dmFields)) return E_FAIL;
  // The public DEVMODE with the core's part, then the new part, as one
  // DEVMODE the manager can set the description's defaults in.
  const DWORD head = PublicSize(in);
  if (static_cast<uint64_t>(in->dmDriverExtra) + size > 0xFFFF) return E_FAIL;
  std::vector<BYTE> temporary;
  try {
    temporary.resize(static_cast<size_t>(head) + size);
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
  std::memcpy(temporary.data(), in, head);
  std::memcpy(temporary.data() + head, out, size);
  auto* copy = reinterpret_cast<DEVMODEW*>(temporary.data());
  copy->dmDriverExtra = static_cast<WORD>(copy->dmDriverExtra + size);
  if (!ApplyDescriptionDefaults(copy, head + size, manager)) return E_FAIL;
  std::memcpy(out, temporary.data() + head, size);
  if (size <= kStoredDefaultMax) {
    stored_.assign(out, out + size);
    stored_loaded_ = true;
    WriteStoredDefault(out);
    WriteDefaultFile(out);
  }
  return S_OK;
}

// The settings of an older part of the same signature carried over: a
// body older than 6.0.0.0 is dropped; one of 6.0.0.0 to 6.5.0.0 moves four
// bytes up (the model identifier came in 6.5.0.0); a later one is taken only
// for the same model; a body older than 6.12.2.0 has its watermark colour
// converted. `out_capacity` is the room the output part has.
void CDevmodeHandler::ConvertBody(const BYTE* in, BYTE* out, DWORD out_capacity) {
  const DWORD in_size = ReadDword(in);
  const DWORD version = GetPrivateDevmodeVersion(in, in_size);
  if (version < kDevmodeVersion_6_0) return;
  // The body is bounded by both size words: the second one alone could
  // claim bytes the part does not have.
  const DWORD body_end = std::min(in_size, ReadDword(in + offsetof(PrivateDevmode, size_copy)));
  if (body_end < 24) return;
  DWORD target = 28;
  if (version >= kDevmodeVersion_6_5) {
    target = 24;
    if (in_size < 28 || out_capacity < 28 ||
        ReadDword(in + offsetof(PrivateDevmode, model_id)) != ReadDword(out + offsetof(PrivateDevmode, model_id)))
      return;
  }
  const DWORD length = body_end - 24;
  if (static_cast<uint64_t>(length) + target > out_capacity) return;
  std::memmove(out + target, in + 24, length);
  if (version < kDevmodeVersion_6_12_2) ConvertWatermarkColour(out, target + length);
}

// Before 6.12.2.0 the watermark colour was a choice of three, stored as the
// number of its option; it becomes that option's colour. `end` bounds the
// bytes the older part brought.
void CDevmodeHandler::ConvertWatermarkColour(BYTE* out, DWORD end) {
  if (!EnsureDevmodeStore()) return;
  const CFeatureOnDevmode* colour = store_->FindFeature("wmColor");
  if (!colour || colour->GetSize() != sizeof(DWORD)) return;
  const DWORD at = kPrivateDevmodeHeaderSize + colour->GetOffset();
  if (static_cast<uint64_t>(at) + sizeof(DWORD) > end) return;
  WriteDword(out + at, OldWatermarkColourOfOption(ReadDword(out + at)));
}

HRESULT CDevmodeHandler::Convert(OEMDMPARAM* param) {
  if (!param) return E_FAIL;
  const BYTE* in = static_cast<const BYTE*>(param->pOEMDMIn);
  BYTE* out = static_cast<BYTE*>(param->pOEMDMOut);
  if (in && out) {
    const DWORD in_size = ReadDword(in);
    const DWORD out_capacity = std::min(ReadDword(out), OutputCapacity(param));
    // A part too short for the header words it would be judged by is as
    // foreign as one without the signature.
    const bool in_readable = in_size >= offsetof(PrivateDevmode, model_id);
    const DWORD in_signature = in_readable ? ReadDword(in + offsetof(PrivateDevmode, signature)) : 0;
    if (in_signature != ReadDword(out + offsetof(PrivateDevmode, signature))) {
      if (WriteHeader(out, OutputCapacity(param))) StampNewDefault(out, nullptr);
    } else {
      const DWORD version = GetPrivateDevmodeVersion(in, in_size);
      if (version < kDevmodeVersion_1_0) {
        if (in_size >= kPrivateDevmodeHeaderSize && out_capacity >= kPrivateDevmodeHeaderSize) {
          out[offsetof(PrivateDevmode, first_use)] = in[offsetof(PrivateDevmode, first_use)];
          out[offsetof(PrivateDevmode, letter_region)] = in[offsetof(PrivateDevmode, letter_region)];
        }
      } else {
        ConvertBody(in, out, out_capacity);
      }
    }
  }
  if (DEVMODEW* pub = param->pPublicDMOut) {
    if (pub->dmPrintQuality < 0 && pub->dmYResolution > 0) pub->dmPrintQuality = pub->dmYResolution;
  }
  return S_OK;
}

HRESULT CDevmodeHandler::Merge(OEMDMPARAM* param) {
  if (!param) return E_FAIL;
  Convert(param);
  if (param->pOEMDMOut && !WriteHeader(static_cast<BYTE*>(param->pOEMDMOut), OutputCapacity(param))) return E_FAIL;
  if (GetHostCoreKind() == kCorePScript5) return S_OK;
  ApplyPaperInfoHandling(param);
  if (param->pPublicDMOut) param->pPublicDMOut->dmFields &= ~DWORD{DM_NUP};
  return S_OK;
}

// The real size of a part: its size word when the part carries the
// signature, else none (no value is read from stray bytes).
DWORD CDevmodeHandler::PartSize(const BYTE* part) {
  if (!part || ReadDword(part + offsetof(PrivateDevmode, signature)) != kPrivateDevmodeSignature) return 0;
  return ReadDword(part);
}

CDMLiteAccess* CDevmodeHandler::Reader(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers,
                                       bool device_options) {
  if (!EnsureDescription()) return nullptr;
  reader_ = std::make_unique<CDMLiteAccess>(printer_, description_, devmode, part, PartSize(part), helpers.Any());
  reader_->Initialize(device_options);
  return reader_.get();
}

IDeviceModelMgr* CDevmodeHandler::SyncManager(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers) {
  sync_manager_.reset();
  sync_context_.reset();
  if (!EnsureDescription() || !helpers.Any()) return nullptr;
  const DWORD size = PartSize(part);
  if (size >= kPrivateDevmodeHeaderSize) sync_context_ = std::make_unique<CPrivateDevmodeContext>(part, size);
  auto manager = std::make_unique<CDeviceModelMgr>();
  if (helpers.uni) manager->SetCoreHelperUni(helpers.uni);
  if (helpers.ps) manager->SetCoreHelperPS(helpers.ps);
  if (devmode) manager->SetPublicDevmode(devmode);
  if (sync_context_) manager->SetPrivateDevmode(sync_context_.get());
  manager->SetPrinterHandle(printer_);
  manager->SetDescription(description_);
  if (manager->Init(1) != S_OK) return nullptr;
  manager->LoadSettings(printer_, 0, 1, 0);
  sync_manager_ = std::move(manager);
  return sync_manager_.get();
}

bool CDevmodeHandler::GetFormSize(DWORD form, LONG* shorter, LONG* longer) {
  if (form == 0 || !printer_) return false;
  DWORD needed = 0, returned = 0;
  EnumFormsW(printer_, 1, nullptr, 0, &needed, &returned);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer_, 1, buffer.data(), needed, &needed, &returned)) return false;
  if (form > returned) return false;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  const LONG w = forms[form - 1].Size.cx / 100, h = forms[form - 1].Size.cy / 100;
  *shorter = std::min(w, h);
  *longer = std::max(w, h);
  return true;
}

void CDevmodeHandler::MatchCustomSizeToForm(const DEVMODEW* in, DEVMODEW* out) {
  const DWORD sides = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if ((out->dmFields & sides) != sides || (out->dmFields & DM_PAPERSIZE)) return;
  LONG shorter = 0, longer = 0;
  if ((in->dmFields & DM_PAPERSIZE) && in->dmPaperSize != 0 &&
      GetFormSize(static_cast<WORD>(in->dmPaperSize), &shorter, &longer)) {
    auto near = [](LONG a, LONG b) { return a - b <= 10 && b - a <= 10; };
    const LONG w = out->dmPaperWidth, l = out->dmPaperLength;
    if ((near(w, shorter) && near(l, longer)) || (near(w, longer) && near(l, shorter))) {
      out->dmPaperSize = in->dmPaperSize;
      out->dmPaperWidth = static_cast<SHORT>(shorter);
      out->dmPaperLength = static_cast<SHORT>(longer);
      out->dmFields |= DM_PAPERSIZE;
      if (in->dmPaperSize != DMPAPER_USER) out->dmFields &= ~sides;
      return;
    }
  }
  out->dmFields |= DM_PAPERSIZE;
  out->dmPaperSize = DMPAPER_USER;
}

void CDevmodeHandler::ApplyPaperInfoHandling(OEMDMPARAM* param) {
  DEVMODEW* in = param->pPublicDMIn;
  DEVMODEW* out = param->pPublicDMOut;
  constexpr WORD kMinPublic = 84;
  if (!printer_ || !in || in->dmSize < kMinPublic || !param->pOEMDMIn || !out || out->dmSize < kMinPublic) return;
  std::string handling;
  if (CDMLiteAccess* reader = Reader(in, static_cast<BYTE*>(param->pOEMDMIn), {}, false))
    reader->GetValue("ChangePaperInfoHandling", handling);
  const DWORD sides = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (handling == "On" && (in->dmFields & DM_PAPERSIZE) && in->dmPaperSize != 0) {
    out->dmPaperSize = in->dmPaperSize;
    out->dmFields |= DM_PAPERSIZE;
    LONG shorter = 0, longer = 0;
    if (in->dmPaperSize == DMPAPER_USER) {
      if (in->dmPaperWidth != 0 && in->dmPaperLength != 0) {
        out->dmPaperWidth = in->dmPaperWidth;
        out->dmPaperLength = in->dmPaperLength;
        out->dmFields |= sides;
      }
    } else if (GetFormSize(static_cast<WORD>(in->dmPaperSize), &shorter, &longer)) {
      out->dmPaperWidth = static_cast<SHORT>(shorter);
      out->dmPaperLength = static_cast<SHORT>(longer);
      out->dmFields |= sides;
    }
  } else {
    MatchCustomSizeToForm(in, out);
  }
  if (merge_mode_ == kMergeModeRenderer && out->dmPaperSize == DMPAPER_USER &&
      out->dmPaperLength < out->dmPaperWidth) {
    std::swap(out->dmPaperLength, out->dmPaperWidth);
    out->dmOrientation = out->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
}

bool CDevmodeHandler::EnsureStoredDefault() {
  if (ReadStoredDefault()) return true;
  const BYTE* part = ReadDefaultFile();
  return part && WriteStoredDefault(part);
}

HRESULT CDevmodeHandler::DevMode(DWORD mode, OEMDMPARAM* param, const CoreHelpers& helpers,
                                 CDeviceModelMgr* bound) {
  if (!param) return E_FAIL;
  try {
    switch (mode) {
      case OEMDM_SIZE:
        param->cbBufSize = GetPrivateSize();
        return S_OK;
      case OEMDM_DEFAULT: {
        if (CopyStoredDefault(param, merge_mode_ == kMergeModeUserInterface) == S_OK) return S_OK;
        if (bound) {
          bound->SetPrinterHandle(printer_);
          bound->LoadSettings(printer_, 0, 1, 0);
          return BuildDefault(param, bound);
        }
        if (!EnsureDescription()) return E_FAIL;
        CDeviceModelMgr manager;
        if (helpers.uni) manager.SetCoreHelperUni(helpers.uni);
        if (helpers.ps) manager.SetCoreHelperPS(helpers.ps);
        manager.SetPrinterHandle(printer_);
        manager.SetDescription(description_);
        if (manager.Init(merge_mode_ == kMergeModeUserInterface ? 1 : 0) != S_OK) return E_FAIL;
        manager.LoadSettings(printer_, 0, 1, 0);
        return BuildDefault(param, &manager);
      }
      case OEMDM_CONVERT:
        return Convert(param);
      case OEMDM_MERGE: {
        if (merge_mode_ == kMergeModeUserInterface) {
          const HRESULT hr = Merge(param);
          if (hr == S_OK)
            SyncPublicDevmode(param->pPublicDMOut, static_cast<BYTE*>(param->pOEMDMOut), helpers);
          // Where the dialog's synchronisation finds what the application asked.
          if (bound && param->pPublicDMOut)
            bound->SetMergedPaperSize(param->pPublicDMOut->dmPaperSize,
                                      (param->pPublicDMOut->dmFields & DM_PAPERSIZE) ? 1 : 0);
          return hr;
        }
        const HRESULT merged = Merge(param);
        const HRESULT emulated = ApplyDevmodeEmulation(param);
        SyncCoreOptions(param->pPublicDMOut, static_cast<BYTE*>(param->pOEMDMOut), helpers);
        return merged == S_OK && emulated == S_OK ? S_OK : E_FAIL;
      }
      default:
        return E_NOTIMPL;
    }
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

}  // namespace Kvpf
