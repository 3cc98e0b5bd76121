// The device object: its set-up and end, the status and message maps, the
// attributes and values, the address-text rules, and the selection and
// retrieval of a printer. The device search is in AdcSearch.cpp.
#include "AdcDevice.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "AdcModule.h"
#include "autoconf/KVZADC.h"
#include "pal/system.h"
#include "ui/AdcResource.h"
#include "ui/Wizard.h"
#include "ui/Workers.h"

namespace {

constexpr std::uint32_t kDeviceMagic = 0x43444441;  // "ADDC"

// Message texts whose error boxes also set a result code.
constexpr int kInternalError = 4003;
constexpr int kOutOfMemory = 4004;
constexpr int kNoNetwork = 4005;
constexpr int kNoNetworkForStatus = 4006;

// The open devices of the process: a handle is used only while its device
// is among them, so a stale or foreign handle is refused, not followed.
std::mutex g_open_lock;
CAdcDevice* g_open_first = nullptr;

bool Is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// Seconds as milliseconds, kept within what the device query library takes
// as a time-out.
std::uint32_t Milliseconds(std::int32_t seconds) {
  const std::int64_t ms = static_cast<std::int64_t>(seconds) * 1000;
  if (ms < 0) return 0;
  return ms > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                       : static_cast<std::uint32_t>(ms);
}

void CopyField(char* out, std::size_t room, const char* text, std::size_t text_room) {
  std::size_t n = strnlen(text, text_room);
  if (n > room - 1) n = room - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

CAdcDevice::CAdcDevice(const char* address_library, const char* device_library)
    : magic_(kDeviceMagic),
      language_(GetUserDefaultUILanguage()),
      ui_tools_(AdcModule().module, language_),
      address_resolution_(address_library),
      tamsin_(device_library) {
  std::lock_guard guard(g_open_lock);
  next_open_ = g_open_first;
  g_open_first = this;
}

CAdcDevice::~CAdcDevice() {
  // The kept workers first, waiting for each: they still use the device.
  AdcDelete(kept_);
  kept_ = nullptr;
  {
    std::lock_guard guard(g_open_lock);
    for (CAdcDevice** at = &g_open_first; *at; at = &(*at)->next_open_) {
      if (*at == this) {
        *at = next_open_;
        break;
      }
    }
  }
  EndContext();
  for (int i = 0; i < exclusion_count_; ++i) AdcFree(exclusions_[i]);
  exclusion_count_ = 0;
  magic_ = 0;
  // The members go in reverse order: the devquery binding first, then the
  // address-resolution binding, which lets that library end its threads.
}

CAdcDevice* CAdcDevice::FromHandle(void* handle) {
  if (!handle) return nullptr;
  std::lock_guard guard(g_open_lock);
  for (CAdcDevice* d = g_open_first; d; d = d->next_open_)
    if (d == handle) return d->magic_ == kDeviceMagic ? d : nullptr;
  return nullptr;
}

void CAdcDevice::EndContext() {
  if (!context_) return;
  tamsin_.ZPHUnInit(context_);
  context_ = nullptr;
  // The tray table was counted in the context that ends; the next printer's
  // must be counted again before its rows can be read.
  tray_table_read_ = false;
}

std::int32_t CAdcDevice::MapStatus(std::int32_t status) const {
  switch (status) {
    case 0:
      return 0;
    case -5:
      return 3;
    case -2:
      return 2;
    case 3:
      return 6;
    default:
      return 1;
  }
}

std::int32_t CAdcDevice::ShowError(HWND owner, int message_id) {
  ui_tools_.ShowMessage(owner, static_cast<UINT>(message_id), IDS_ADC_ERROR, CUiTools::Box::Error);
  switch (message_id) {
    case kInternalError:
      result_code_ = 1;
      return 1;
    case kOutOfMemory:
      result_code_ = 6;
      return 6;
    case kNoNetwork:
    case kNoNetworkForStatus:
      result_code_ = 5;
      return 5;
    default:
      return 1;
  }
}

void CAdcDevice::ShowWarning(HWND owner, int message_id) {
  ui_tools_.ShowMessage(owner, static_cast<UINT>(message_id), IDS_ADC_WARNING, CUiTools::Box::Warning);
}

void CAdcDevice::ShowWarningFormat(HWND owner, int message_id, const char* argument) {
  ui_tools_.ShowMessageFormat(owner, static_cast<UINT>(message_id), IDS_ADC_WARNING, CUiTools::Box::Warning,
                              argument);
}

AdcWorkSettings CAdcDevice::Settings() const {
  AdcWorkSettings s;
  s.mode = mode_;
  s.community_set = community_set_;
  AdcCopyText(s.community, community_);
  AdcCopyText(s.model_prefix, model_prefix_);
  s.find_timeout = find_timeout_;
  s.find_retries = find_retries_;
  s.retrieval_timeout = retrieval_timeout_;
  s.retrieval_retries = retrieval_retries_;
  s.version_fixed = version_fixed_;
  s.version_state = version_state_;
  s.exclusion_count = exclusion_count_;
  s.credential = credential_;
  return s;
}

void CAdcDevice::KeepWorker(CWorkerThread* worker) {
  if (!worker) return;
  if (worker->IsRunning() && worker->LinkNext(kept_)) {
    kept_ = worker;
    return;
  }
  AdcDelete(worker);
}

void CAdcDevice::SetWorkingCommunity(const char* community) { AdcCopyText(community_, community); }

void CAdcDevice::FixVersion(std::int32_t version) {
  version_state_ = version;
  version_fixed_ = true;
}

void CAdcDevice::SetNetworkAddress(const char* address) { CopyField(network_address_, 255, address, 255); }

// --- attributes and values ---------------------------------------------------

std::int32_t CAdcDevice::SetAttribute(const char* name, const void* value) {
  auto i32 = [value] {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
  };
  auto i16 = [value] {
    std::int16_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
  };
  const char* text = static_cast<const char*>(value);
  if (Is(name, "_KVZADC_LangId")) {
    language_ = static_cast<LANGID>(i16());
    ui_tools_.SetLanguage(language_);
  } else if (Is(name, "_KVZADC_UiTimeout")) {
    ui_timeout_ = Milliseconds(i32());
  } else if (Is(name, "_KVZADC_FindTimeout")) {
    find_timeout_ = Milliseconds(i32());
  } else if (Is(name, "_KVZADC_FindRetries")) {
    find_retries_ = static_cast<std::uint32_t>(i32());
  } else if (Is(name, "_KVZADC_RetrTimeout")) {
    retrieval_timeout_ = Milliseconds(i32());
  } else if (Is(name, "_KVZADC_RetrRetries")) {
    retrieval_retries_ = static_cast<std::uint32_t>(i32());
  } else if (Is(name, "_KVZADC_Mode")) {
    mode_ = i16();
  } else if (Is(name, "_KVZADC_EWSTryAddress")) {
    AdcCopyText(try_address_, text);
  } else if (Is(name, "_KVZADC_CommunityName")) {
    AdcCopyText(community_as_set_, text);
    AdcCopyText(community_, text);
    community_set_ = true;
  } else if (Is(name, "_KVZADC_SNMPVersion")) {
    const std::int32_t version = i32();
    if (version != 0) {
      version_state_ = version == ZPH_SNMP_V3 ? ZPH_SNMP_V3 : 0;
      version_fixed_ = true;
    }
  } else if (Is(name, "_KVZADC_ExcludeFilter")) {
    // The list holds 256 entries; a further one is refused.
    if (exclusion_count_ >= kMaxExclusions) return 1;
    char* entry = static_cast<char*>(AdcAlloc(256));
    if (!entry) return 6;
    CopyField(entry, 256, text, 256);
    exclusions_[exclusion_count_++] = entry;
  } else {
    return 3;
  }
  return 0;
}

std::int32_t CAdcDevice::GetValueBoolean(const char* name, std::uint16_t index, std::int16_t* value) {
  if (!context_) return 7;
  return MapStatus(tamsin_.ZPHGetOptionValueBoolean(context_, name, index, value));
}

std::int32_t CAdcDevice::GetValueInteger(const char* name, std::uint16_t index, std::int32_t* value) {
  if (Is(name, "_KVZADC_SNMPVersion")) {
    *value = version_state_ == ZPH_SNMP_V3 ? 2 : 1;
    return 0;
  }
  if (!context_) return 7;
  return MapStatus(tamsin_.ZPHGetOptionValueInteger(context_, name, index, value));
}

std::int32_t CAdcDevice::GetValueUInteger(const char* name, std::uint16_t index, std::uint32_t* value) {
  if (!context_) return 7;
  return MapStatus(tamsin_.ZPHGetOptionValueUInteger(context_, name, index, value));
}

std::int32_t CAdcDevice::ReadHostName(void* ctx, int transport, char* buffer) {
  const bool ip = transport == ZPH_TRANSPORT_IPV4 || transport == ZPH_TRANSPORT_IPV6;
  return tamsin_.ZPHGetOptionValueString(ctx, ip ? "SysName" : "NetWareSAPUnitName", 0, buffer);
}

std::int32_t CAdcDevice::GetValueString(const char* name, std::uint16_t index, char* buffer) {
  if (Is(name, "_KVZADC_NetworkAddress")) {
    if (ClassifyAddress(network_address_) == ZPH_TRANSPORT_IPV6 && mode_ == KVZADC_MODE_IP_ONLY) {
      // A browser takes an IPv6 address in brackets and without its zone.
      CutZoneIndex(network_address_);
      const std::size_t n = strnlen(network_address_, 253);
      buffer[0] = '[';
      std::memcpy(buffer + 1, network_address_, n);
      buffer[n + 1] = ']';
      buffer[n + 2] = '\0';
    } else {
      CopyField(buffer, 256, network_address_, sizeof network_address_);
    }
    return 0;
  }
  if (Is(name, "_KVZADC_CommunityName")) {
    CopyField(buffer, 256, community_, sizeof community_);
    return 0;
  }
  if (!context_) return 7;
  if (Is(name, "_KVZADC_HostName")) return MapStatus(ReadHostName(context_, transport_, buffer));
  if (Is(name, "_KVZADC_MediaColor")) {
    if (!tray_table_read_) {
      std::int32_t rows = 0;
      std::int32_t status = tamsin_.ZPHGetNumberOfInputTrayInfo(context_, &rows);
      if (status != 0) return MapStatus(status);
      tray_table_read_ = true;
    }
    ZPHInputTrayInfo row{};
    std::int32_t status = tamsin_.ZPHGetInputTrayInfo(context_, index, &row);
    if (status != 0) return MapStatus(status);
    CopyField(buffer, 256, row.mediaColor, sizeof row.mediaColor);
    return 0;
  }
  return MapStatus(tamsin_.ZPHGetOptionValueString(context_, name, index, buffer));
}

// --- address texts ------------------------------------------------------------

bool CAdcDevice::IsAddressLiteral(const char* text) {
  if (!text || std::strchr(text, ':')) return true;
  int dots = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == '.')
      ++dots;
    else if (*c < '0' || *c > '9')
      return false;
  }
  return *text && dots == 3;
}

int CAdcDevice::ClassifyAddress(const char* text) {
  if (!text) return 0;
  int colons = 0;
  for (const char* c = text; *c; ++c) colons += *c == ':';
  return colons == 0 ? ZPH_TRANSPORT_IPV4 : colons == 1 ? ZPH_TRANSPORT_IPX : ZPH_TRANSPORT_IPV6;
}

void CAdcDevice::CutZoneIndex(char* text) {
  if (char* zone = std::strchr(text, '%')) *zone = '\0';
}

// --- retrieval and selection ----------------------------------------------------

// The built-in credential itself is the device query library's setting: the
// variants leave the user and pass phrases empty, which makes the library
// use the credential it reads from that setting, so the secret is kept in
// one place and never passes through this module.
void CAdcDevice::SetCredentialVariant1(ZPHSecurityInfo& credential) {
  credential = ZPHSecurityInfo{};
  credential.securityLevel = 2;
  credential.authProtocol = 1;
  credential.privProtocol = 1;
}

void CAdcDevice::SetCredentialVariant2(ZPHSecurityInfo& credential) {
  credential = ZPHSecurityInfo{};
  credential.securityLevel = 2;
  credential.authProtocol = 2;
  credential.privProtocol = 2;
}

bool CAdcDevice::SendCommunity(void* ctx, const char* command, const char* community) {
  return tamsin_.ZPHCommandString(ctx, command, community[0] ? community : "public") == 0;
}

// With a worker, the retrieval reads the settings the worker took and
// writes into the device only while the worker is not cancelled, under the
// lock its cancel takes: a given-up retrieval never meets a newer one in
// the device.
std::int32_t CAdcDevice::RetrieveInfo(CWorkerCancel* worker, const char* address, int transport) {
  const AdcWorkSettings s = worker ? worker->Settings() : Settings();
  auto write = [&](auto change) {
    if (!worker) {
      change();
      return true;
    }
    return worker->WriteUnlessCancelled(change);
  };
  if (!write([&] { EndContext(); })) return -2;
  void* ctx = nullptr;
  if (tamsin_.ZPHInit(&ctx) != 0 || !ctx) return -1;
  if (transport == ZPH_TRANSPORT_IPV4 || transport == ZPH_TRANSPORT_IPV6) transport = ClassifyAddress(address);

  ZPHSecurityInfo credential = s.credential;
  bool community_answered = false;
  if (!s.version_fixed || s.version_state == 0) {
    if (s.community_set && !SendCommunity(ctx, "CmdSetCommunityGetOption", s.community)) {
      tamsin_.ZPHUnInit(ctx);
      return -6;
    }
    community_answered = tamsin_.ZPHInitDeviceEx(ctx, address, transport, ZPH_SNMP_V1, credential,
                                                 s.retrieval_timeout, s.retrieval_retries) == 0;
  }
  bool v3_answered = false;
  if (!community_answered && (!s.version_fixed || s.version_state == ZPH_SNMP_V3)) {
    SetCredentialVariant1(credential);
    v3_answered = tamsin_.ZPHInitDeviceEx(ctx, address, transport, ZPH_SNMP_V3, credential, s.retrieval_timeout,
                                          s.retrieval_retries) == 0;
    if (!v3_answered) {
      SetCredentialVariant2(credential);
      v3_answered = tamsin_.ZPHInitDeviceEx(ctx, address, transport, ZPH_SNMP_V3, credential, s.retrieval_timeout,
                                            s.retrieval_retries) == 0;
    }
  }
  bool failed = !community_answered && !v3_answered;
  if (!failed) {
    if (!tamsin_.ZPHIsSupportedOID(ctx, s.model_prefix)) {
      tamsin_.ZPHUnInit(ctx);
      return -6;
    }
    if (s.mode != KVZADC_MODE_IP_ONLY) failed = tamsin_.ZPHRefreshOptions(ctx) != 0;
  }
  if (failed) {
    tamsin_.ZPHUnInit(ctx);
    return -6;
  }
  const bool kept = write([&] {
    // A context a cancelled worker opened before this one is gone with it.
    EndContext();
    context_ = ctx;
    transport_ = transport;
    CopyField(network_address_, 255, address, 255);
    version_state_ = community_answered ? 0 : ZPH_SNMP_V3;
    credential_ = credential;
  });
  if (!kept) {
    tamsin_.ZPHUnInit(ctx);
    return -2;
  }
  return 0;
}

bool CAdcDevice::RetrieveFromAddress(HWND parent, const char* port_or_address, int transport, int message_id) {
  if (!port_or_address) return false;
  char resolved[256] = {};
  const char* address = port_or_address;
  if (!IsAddressLiteral(port_or_address)) {
    // A port the library cannot resolve is a failure: no address is made up
    // for it (0.0.0.0 would reach this computer's own agent).
    transport = port_or_address[0] ? address_resolution_.GetAddressFromPort(port_or_address, resolved) : 0;
    if (transport == 0) {
      if (mode_ != KVZADC_MODE_TRY_ADDRESS && message_id > 0) ShowWarning(parent, message_id);
      return false;
    }
    resolved[sizeof resolved - 1] = '\0';
    address = resolved;
  }
  if (transport == ZPH_TRANSPORT_IPV4 || transport == ZPH_TRANSPORT_IPV6) transport = ClassifyAddress(address);

  if (mode_ == KVZADC_MODE_TRY_ADDRESS) return RetrieveInfo(nullptr, address, transport) == 0;
  CInfoRetriever* worker = AdcNew<CInfoRetriever>(this, address, transport);
  if (!worker) {
    ShowError(parent, kOutOfMemory);
    return false;
  }
  const bool done = worker->RunWithMessage(parent, message_id);
  KeepWorker(worker);
  return done;
}

std::int32_t CAdcDevice::SelectAuto() {
  int transport = 0;
  if (tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV4) || tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV6))
    transport = ZPH_TRANSPORT_IPV4;
  else if (tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPX))
    transport = ZPH_TRANSPORT_IPX;
  transport_ = transport;
  if (transport == 0) return ShowError(kNoNetwork);
  char address[CTamsinDll::kAddressRoom] = {};
  const int code = address_resolution_.GetAddressFromPort(port_, address);
  if (code == 0) return 1;
  address[sizeof address - 1] = '\0';
  return RetrieveFromAddress(nullptr, address, code, -1) ? 0 : 1;
}

std::int32_t CAdcDevice::SelectIpOnly() {
  const bool ip =
      tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV4) || tamsin_.ZPHTransportAvailable(ZPH_TRANSPORT_IPV6);
  transport_ = ip ? ZPH_TRANSPORT_IPV4 : 0;
  if (!ip) return ShowError(kNoNetworkForStatus);
  char address[CTamsinDll::kAddressRoom] = {};
  if (address_resolution_.GetIPAddressFromPort(port_, address) != 0) {
    address[sizeof address - 1] = '\0';
    if (RetrieveFromAddress(nullptr, address, ZPH_TRANSPORT_IPV4, -1)) return 0;
  }
  if (try_address_[0] && IsAddressLiteral(try_address_) &&
      RetrieveFromAddress(nullptr, try_address_, ZPH_TRANSPORT_IPV4, -1))
    return 0;
  return 1;
}

std::int32_t CAdcDevice::SelectTryAddress() {
  if (try_address_[0] && IsAddressLiteral(try_address_))
    return RetrieveFromAddress(nullptr, try_address_, ClassifyAddress(try_address_), -1) ? 0 : 1;
  char address[CTamsinDll::kAddressRoom] = {};
  const int code = address_resolution_.GetAddressFromPort(port_, address);
  if (code == 0) return 1;
  address[sizeof address - 1] = '\0';
  return RetrieveFromAddress(nullptr, address, code, -1) ? 0 : 1;
}

std::int32_t CAdcDevice::SelectDevice(HWND parent, const char* port, const char* driver, const char* model_prefix) {
  AdcCopyText(port_, port);
  AdcCopyText(driver_, driver);
  AdcCopyText(model_prefix_, model_prefix);
  if (mode_ < KVZADC_MODE_AUTO || mode_ > KVZADC_MODE_TRY_ADDRESS || !tamsin_.Load()) return ShowError(kInternalError);
  const std::int32_t r =
      mode_ == KVZADC_MODE_AUTO ? SelectAuto() : mode_ == KVZADC_MODE_IP_ONLY ? SelectIpOnly() : SelectTryAddress();
  if (r != 1 || mode_ == KVZADC_MODE_TRY_ADDRESS) return r;
  // The printer could not be found by itself: the user finds it.
  CAdcWizardUI* wizard = AdcNew<CAdcWizardUI>(this);
  if (!wizard) return ShowError(kOutOfMemory);
  wizard->Run(parent);
  AdcDelete(wizard);
  return static_cast<std::int32_t>(result_code_);
}
