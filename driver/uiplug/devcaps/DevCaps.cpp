// The flows every answerer shares, and the handler that makes them.
#include "DevCaps.h"

#include <cstring>
#include <limits>

#include "pal/spooler.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Separates a stored answer from the recent one kept under the same base name. ReadStoredAnswer
// and WriteStoredAnswer must both append it, or a refresh would write under a name that no stored
// read looks up.
constexpr char16_t kLongTime[] = u"_LONGTIME";
constexpr const char* kChangeFlags[] = {"CapsOtherChanged", "CapsInputBinsChanged", "CapsExtentChanged",
                                        "CapsPapersChanged"};

}  // namespace

// ---------------------------------------------------------------- CDevCaps

bool CDevCaps::CurrentOption(const char* feature, std::string& option) {
  // The option is copied into the caller's string, and `option` is left untouched when false is
  // returned.
  if (!model_) return false;
  PCSTR current = nullptr;
  if (model_->GetCurrentOption(feature, &current) != S_OK || !current) return false;
  option = current;
  return true;
}

bool CDevCaps::FlagIsOn(const char* feature) {
  std::string value;
  // An unreadable flag counts as off, and the match is exact and case-sensitive.
  return CurrentOption(feature, value) && value == "On";
}

// The stored answer is tried first. When the cache is in use, only a recent answer can replace it,
// and nothing is computed if both are missing. With compute_now, or without a cache,
// ReadStoredAnswer goes to ComputeAndStore, and Compute is reached only when that returns false.
bool CDevCaps::Answer(WORD index, bool compute_now, void* output, DWORD old_result, DWORD* result) {
  if (ReadStoredAnswer(index, output, old_result, result, compute_now)) return true;
  if (UsesCache(compute_now)) {
    std::u16string name;
    return GetAnswerName(index, name) && cache_->IsUserAnswerRecent(name) &&
           ReadRecentUserAnswer(index, output, old_result, result);
  }
  if (!Compute(index, output, old_result, result)) return false;
  // The outcome of this write is ignored: an answer that could not be kept is still a good answer.
  if (cache_) WriteRecentUserAnswer(index, output, result ? *result : 0);
  return true;
}

bool CDevCaps::Refresh(WORD index, int target, bool only_if_changed) {
  // Nothing to do counts as success, so true does not mean that anything was stored.
  if (only_if_changed && !IsChanged(index, target)) return true;
  DWORD result = 0;
  return ComputeAndStore(index, nullptr, 0, &result, target);
}

// Returning false here is what sends Answer on to Compute for answerers that do not override this.
bool CDevCaps::ComputeAndStore(WORD, void*, DWORD, DWORD*, int) { return false; }

// An answerer without a name cannot be kept: the shared cache reads and writes give up when this
// returns false.
bool CDevCaps::GetAnswerName(WORD, std::u16string&) { return false; }

// Zero means the capability has no array. Shared reads then refuse to fill an output buffer, and
// shared writes refuse a non-null one.
DWORD CDevCaps::GetDataSize(WORD, DWORD) { return 0; }

// Uses the plain name, without the suffix, so it finds what WriteRecentUserAnswer kept. It does
// not check the age; Answer does that beforehand.
bool CDevCaps::ReadRecentUserAnswer(WORD index, void* output, DWORD, DWORD* result) {
  std::u16string name;
  if (!cache_ || !GetAnswerName(index, name)) return false;
  return ReadKeptAnswer(index, name, true, output, result);
}

bool CDevCaps::ReadKeptAnswer(WORD index, const std::u16string& name, bool user, void* output, DWORD* result) {
  DWORD count = 0;
  // The first read passes no buffer and fetches only the count, from which the array size is
  // worked out.
  if (!(user ? cache_->ReadUserAnswer(name, nullptr, 0, &count) : cache_->ReadPrinterAnswer(name, nullptr, 0, &count)))
    return false;
  // The array's size follows from the count kept with it. A count is given
  // only where the array that goes with it fits it; an array read checks its
  // size itself.
  const DWORD size = GetDataSize(index, count);
  if (!output) {
    // A caller usually allocates from this count, so a list's array must match it: 3 resolutions
    // at 8 bytes each need 24 bytes of data. The size for one element is tested so that list
    // answerers without an array, such as CDevCap_CollateCaps_PS, skip the check.
    if (IsListAnswerer() && GetDataSize(index, 1) != 0 &&
        !(user ? cache_->IsUserDataSize(name, size) : cache_->IsPrinterDataSize(name, size)))
      return false;
    if (result) *result = count;
    return true;
  }
  // Covers both a capability without an array and a kept count of zero; neither has anything to
  // copy.
  if (size == 0) return false;
  auto* data = static_cast<BYTE*>(output);
  return user ? cache_->ReadUserAnswer(name, data, size, result) : cache_->ReadPrinterAnswer(name, data, size, result);
}

bool CDevCaps::ReadStoredAnswer(WORD index, void* output, DWORD old_result, DWORD* result, bool compute_now) {
  if (!UsesCache(compute_now)) return ComputeAndStore(index, output, old_result, result, kStoreUser);
  std::u16string name;
  if (!GetAnswerName(index, name)) return false;
  name += kLongTime;
  // cache_ is non-null here only because UsesCache returned true, so an override of UsesCache must
  // keep that promise.
  const bool forms_check = cache_->IsPaperIndex(index);
  std::u16string user_key;
  // Once a user key is available the user's copy alone decides: a stale one gives false and does
  // not fall back to the printer's answer. The currency check is noted on success so that later
  // reads can skip it.
  if (cache_->GetUserKey(user_key)) {
    if (!cache_->WasUserCopyCurrent(name)) {
      if (!cache_->IsUserCopyCurrent(user_key, name, forms_check)) return false;
      cache_->NoteUserCopyCurrent(name);
    }
    return ReadKeptAnswer(index, name, true, output, result);
  }
  // Paper answers depend on the spooler's forms, so the printer's copy is refused if it was kept
  // under different ones.
  if (forms_check && !cache_->IsPrinterFormsTimeCurrent()) return false;
  return ReadKeptAnswer(index, name, false, output, result);
}

bool CDevCaps::WriteRecentUserAnswer(WORD index, void* output, DWORD result) {
  std::u16string name;
  if (!cache_ || !GetAnswerName(index, name)) return false;
  const DWORD size = output ? GetDataSize(index, result) : 0;
  if (output && size == 0) return false;
  // The last argument is false only when a list answerer gives a count without its array.
  return cache_->WriteUserAnswer(name, static_cast<const BYTE*>(output), size, result,
                                 output != nullptr || !IsListAnswerer());
}

// `language` matters only for the printer target. Any target other than the two tested below
// stores nothing.
bool CDevCaps::WriteStoredAnswer(WORD index, const void* output, DWORD result, int target, LANGID language) {
  const DWORD size = GetDataSize(index, result);
  if (output && size == 0) return false;
  std::u16string name;
  if (!cache_ || !GetAnswerName(index, name)) return false;
  name += kLongTime;
  const auto* data = static_cast<const BYTE*>(output);
  // The stamp follows a successful write only, so a failed write is never marked as current.
  if (target == kStorePrinter)
    return cache_->WritePrinterAnswer(name, data, size, result, language) && cache_->StampPrinterAnswer(name, language);
  if (target == kStoreUser)
    return cache_->WriteUserAnswer(name, data, size, result, false) && cache_->StampUserCopy(name);
  return false;
}

bool CDevCaps::IsChanged(WORD, int) { return FlagIsOn("CapsOtherChanged"); }

// ---------------------------------------------------------------- handler

CDevCaps_Handler::CDevCaps_Handler(CDeviceModelMgr* model, bool pscript, HANDLE printer, bool stamp_printer_answers)
    : model_(model),
      pscript_(pscript),
      printer_(printer),
      cache_(std::make_unique<CDevCapsCache>(printer, stamp_printer_answers)) {}

CDevCaps_Handler::~CDevCaps_Handler() {
  // The answerers hold raw pointers to the cache, so they go first. Default member destruction
  // would run the other way, because cache_ is declared after answerers_.
  answerers_.clear();
  cache_.reset();
}

bool CDevCaps_Handler::Answer(bool compute_now, WORD index, void* output, DWORD old_result, DWORD* result) {
  CDevCaps* answerer = FindCapability(index);
  return answerer && answerer->Answer(index, compute_now, output, old_result, result);
}

// One answerer can serve several indices, so asking for kDcPaperNames after kDcPapers finds the
// same object. The handler owns it, and the pointer survives growth of the vector because the
// elements are unique_ptrs.
CDevCaps* CDevCaps_Handler::FindCapability(WORD index) {
  for (auto& answerer : answerers_)
    if (answerer->HandlesIndex(index)) return answerer.get();
  return CreateCapability(index);
}

// Does not look for an existing answerer, so go through FindCapability. Each case here must agree
// with the class's HandlesIndex; otherwise every lookup would add another object.
CDevCaps* CDevCaps_Handler::CreateCapability(WORD index) {
  CDevCapsCache* cache = cache_.get();
  std::unique_ptr<CDevCaps> made;
  switch (index) {
    case kDcPapers:
    case kDcPaperSize:
    case kDcPaperNames:
      if (pscript_)
        made = std::make_unique<CDevCap_PaperCaps_PS>(model_, cache, printer_);
      else
        made = std::make_unique<CDevCap_PaperCaps_Uni>(model_, cache, printer_);
      break;
    case kDcMinExtent:
    case kDcMaxExtent: made = std::make_unique<CDevCap_xxxExtentCaps>(model_, cache); break;
    case kDcBins:
    case kDcBinNames: made = std::make_unique<CDevCap_InputBinCaps>(model_, cache, printer_); break;
    case kDcDuplex: made = std::make_unique<CDevCap_Duplex>(model_, cache); break;
    case kDcEnumResolutions: made = std::make_unique<CDevCap_EnumResolutions>(model_, cache); break;
    case kDcTrueType: made = std::make_unique<CDevCap_TrueType>(model_); break;
    case kDcOrientation: made = std::make_unique<CDevCap_OrientationCaps>(model_); break;
    case kDcCollate:
      if (pscript_)
        made = std::make_unique<CDevCap_CollateCaps_PS>(model_, cache);
      else
        made = std::make_unique<CDevCap_CollateCaps>(model_);
      break;
    case kDcStaple: made = std::make_unique<CDevCap_Staple>(model_, cache); break;
    case kDcColorDevice:
      // For PostScript nothing is made, so Answer returns false for this index.
      if (!pscript_) made = std::make_unique<CDevCap_ColorDevice>(model_, cache);
      break;
    case kDcNup: made = std::make_unique<CDevCap_NupCaps>(model_); break;
    default: break;
  }
  if (!made) return nullptr;
  answerers_.push_back(std::move(made));
  return answerers_.back().get();
}

void CDevCaps_Handler::RefreshList(const WORD* indices, DWORD count, int target, bool reset_flags) {
  for (DWORD i = 0; indices && i < count; ++i) {
    if (!IsPluginDeviceCapability(indices[i], pscript_)) continue;
    // `reset_flags` doubles as only_if_changed: with it, unchanged capabilities are skipped;
    // without it, all listed ones are refreshed.
    if (CDevCaps* answerer = FindCapability(indices[i])) answerer->Refresh(indices[i], target, reset_flags);
  }
  // Must come after the loop, since IsChanged reads these flags to decide what to refresh.
  if (reset_flags) ResetChangeFlags();
}

void CDevCaps_Handler::ResetChangeFlags() {
  if (!model_) return;
  for (const char* flag : {"CapsOtherChanged", "CapsInputBinsChanged", "CapsExtentChanged", "CapsPapersChanged"})
    model_->SetValue(flag, "Off");
}

bool CDevCaps_Handler::IsRefreshNeeded(HANDLE printer, IDeviceModelMgr* model) {
  // With no model the flags cannot be consulted, so a refresh is assumed to be needed.
  if (!model) return true;
  for (const char* flag : kChangeFlags) {
    PCSTR value = nullptr;
    if (model->GetCurrentOption(flag, &value) == S_OK && value && std::strcmp(value, "On") == 0) return true;
  }
  CDevCapsCache cache(printer, true);
  return !cache.IsPrinterFormsTimeCurrent();
}

// ---------------------------------------------------------------- the device's own model

size_t CDevCaps_HandlerForDevice::PluginPartOffset(const BYTE* devmode, size_t size, bool pscript) {
  // Zero can serve as the failure value because a valid offset is at least dmSize, which is
  // checked below to reach dmFields.
  if (!devmode || size < sizeof(DEVMODEW)) return 0;
  DEVMODEW dm{};
  std::memcpy(&dm, devmode, sizeof dm);
  const size_t extra_at = dm.dmSize;
  const size_t extra = dm.dmDriverExtra;
  if (extra_at < offsetof(DEVMODEW, dmFields) || extra_at + extra > size) return 0;
  // The core's part gives its size in a word of its own; a driver-extra
  // area too short to hold that word has no core part.
  const size_t size_at = pscript ? 114 : 8;
  // Stays zero when the word does not fit, which puts the plug-in's part right at the start of the
  // driver-extra area.
  WORD core = 0;
  if (extra >= size_at + sizeof(WORD) + 1) std::memcpy(&core, devmode + extra_at + size_at, sizeof core);
  // The plug-in's part, with the size word of its header, must lie inside
  // the copy; a core size that points past it would have the handler read
  // beyond the DEVMODE.
  const size_t part = extra_at + core;
  // With dmSize 220, 1000 extra bytes and a core of 600, the part starts at 820 and the area ends
  // at 1220. The part's own size, which includes its size word, must then be from 4 to 400.
  if (core > extra || part + sizeof(DWORD) > extra_at + extra) return 0;
  DWORD part_size = 0;
  std::memcpy(&part_size, devmode + part, sizeof part_size);
  if (part_size < sizeof(DWORD) || part_size > extra_at + extra - part) return 0;
  return part;
}

CDevCaps_HandlerForDevice::CDevCaps_HandlerForDevice(CDeviceModelMgr* model, bool pscript, HANDLE printer)
    : CDevCaps_Handler(model, pscript, printer, true) {
  // On every early return model_ stays the caller's model, so the handler still answers, only not
  // from the printer's default DEVMODE.
  if (!model) return;
  DWORD needed = 0;
  GetPrinterW(printer, 8, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  // Also catches a failed sizing call, which leaves `needed` at zero.
  if (needed < sizeof(PRINTER_INFO_8W) || !GetPrinterW(printer, 8, info.data(), needed, &needed)) return;
  PRINTER_INFO_8W level8{};
  std::memcpy(&level8, info.data(), sizeof level8);
  const DEVMODEW* held = level8.pGlobalDevMode;
  if (!held) return;
  const size_t total = static_cast<size_t>(held->dmSize) + held->dmDriverExtra;
  if (total == 0 || total < sizeof(DEVMODEW)) return;
  // `held` points into `info`, which dies with this constructor, so the DEVMODE is copied into a
  // member.
  devmode_.assign(reinterpret_cast<const BYTE*>(held), reinterpret_cast<const BYTE*>(held) + total);
  const size_t part = PluginPartOffset(devmode_.data(), devmode_.size(), pscript);
  if (part == 0 || !model->GetDescription()) {
    devmode_.clear();
    return;
  }
  DWORD part_size = 0;
  std::memcpy(&part_size, devmode_.data() + part, sizeof part_size);
  // The context and the public DEVMODE below are given addresses inside devmode_, so it must not
  // be resized while the own model is in use.
  private_context_ = std::make_unique<CPrivateDevmodeContext>(devmode_.data() + part, part_size);
  auto own = std::make_unique<CDeviceModelMgr>();
  own->SetPrinterHandle(model->GetPrinterHandle());
  own->SetPrivateDevmode(private_context_.get());
  own->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode_.data()));
  if (pscript)
    own->SetCoreHelperPS(model->GetCoreHelperPS());
  else
    own->SetCoreHelperUni(model->GetCoreHelperUni());
  own->SetDescription(model->GetDescription());
  if (own->Init(1) != S_OK) {
    devmode_.clear();
    private_context_.reset();
    return;
  }
  own->LoadSettings(model->GetPrinterHandle(), 0, 1, 0);
  // Answerers read the change flags through model_, so the caller's values are carried over, after
  // LoadSettings so that they are set last.
  for (const char* flag : kChangeFlags) {
    PCSTR value = nullptr;
    if (model->GetCurrentOption(flag, &value) == S_OK && value) own->SetValue(flag, value);
  }
  own_model_ = std::move(own);
  // Switched only once the model is complete. No answerer exists yet, so each one made later gets
  // this model.
  model_ = own_model_.get();
}

CDevCaps_HandlerForDevice::~CDevCaps_HandlerForDevice() {
  // Users go before what they use: answerers, model, context, then devmode_ as a member. The base
  // destructor also clears the answerers, but it runs after this class's members are gone.
  answerers_.clear();
  own_model_.reset();
  private_context_.reset();
}

}  // namespace Kvpf
