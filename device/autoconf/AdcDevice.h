// The device object behind an auto-configuration handle: the caller's
// attributes, the bindings of the device query and address-resolution
// libraries, and the device query context of the printer it selected.
#pragma once

#include <cstdint>
#include <mutex>

#include "AdcFoundList.h"
#include "DllLoader.h"
#include "devquery/ZPH.h"
#include "ui/UiTools.h"
#include "pal/types.h"

// What a piece of work that may run on its own thread (a search or a
// retrieval behind a progress dialog) takes from the device when it is
// made: it never reads the device's settings again, so the caller's thread
// may change them while a worker that was given up still runs.
struct AdcWorkSettings {
  std::int16_t mode = 1;
  bool community_set = false;
  char community[33] = {};
  char model_prefix[255] = {};
  std::uint32_t find_timeout = 2000;
  std::uint32_t find_retries = 0;
  std::uint32_t retrieval_timeout = 3000;
  std::uint32_t retrieval_retries = 0;
  bool version_fixed = false;
  std::int32_t version_state = 0;
  int exclusion_count = 0;
  ZPHSecurityInfo credential{};
};

// The cancel request of such a piece of work, set by the user's side. The
// work writes into the device only through WriteUnlessCancelled, under the
// lock the cancel takes too: once cancelled it never changes the device.
class CWorkerCancel {
 public:
  explicit CWorkerCancel(const AdcWorkSettings& settings) : settings_(settings) {}
  virtual ~CWorkerCancel() = default;

  void Cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
  }
  bool IsCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
  }
  // Runs `write` under the lock unless the work was cancelled; false then.
  template <class Write>
  bool WriteUnlessCancelled(Write write) {
    std::lock_guard guard(lock_);
    if (cancelled_) return false;
    write();
    return true;
  }
  const AdcWorkSettings& Settings() const { return settings_; }

 protected:
  mutable std::mutex lock_;
  bool cancelled_ = false;
  const AdcWorkSettings settings_;
};

class CWorkerThread;

class CAdcDevice {
 public:
  CAdcDevice(const char* address_library, const char* device_library);
  virtual ~CAdcDevice();
  CAdcDevice(const CAdcDevice&) = delete;
  CAdcDevice& operator=(const CAdcDevice&) = delete;

  // Result codes of a devquery status and of the module's error messages.
  std::int32_t MapStatus(std::int32_t status) const;
  std::int32_t MapLastStatus() const { return MapStatus(tamsin_.LastStatus()); }
  // Error boxes of the texts that stand for a result code (internal error 1,
  // out of memory 6, no network 5): the box, owned by `owner`, and the code.
  std::int32_t ShowError(HWND owner, int message_id);
  std::int32_t ShowError(int message_id) { return ShowError(nullptr, message_id); }
  void ShowWarning(HWND owner, int message_id);
  // The warning with the text's "%s" replaced by `argument`.
  void ShowWarningFormat(HWND owner, int message_id, const char* argument);

  // Attributes and values.
  std::int32_t SetAttribute(const char* name, const void* value);
  std::int32_t GetValueBoolean(const char* name, std::uint16_t index, std::int16_t* value);
  std::int32_t GetValueInteger(const char* name, std::uint16_t index, std::int32_t* value);
  std::int32_t GetValueUInteger(const char* name, std::uint16_t index, std::uint32_t* value);
  std::int32_t GetValueString(const char* name, std::uint16_t index, char* buffer);

  // Address texts.
  static bool IsAddressLiteral(const char* text);
  static int ClassifyAddress(const char* text);
  static void CutZoneIndex(char* text);

  // Selection and retrieval.
  std::int32_t SelectDevice(HWND parent, const char* port, const char* driver, const char* model_prefix);
  std::int32_t RetrieveInfo(CWorkerCancel* worker, const char* address, int transport);
  bool RetrieveFromAddress(HWND parent, const char* port_or_address, int transport, int message_id);
  bool SendCommunity(void* ctx, const char* command) { return SendCommunity(ctx, command, community_); }
  bool SendCommunity(void* ctx, const char* command, const char* community);
  void SetCredentialVariant1() { SetCredentialVariant1(credential_); }
  void SetCredentialVariant2() { SetCredentialVariant2(credential_); }
  static void SetCredentialVariant1(ZPHSecurityInfo& credential);
  static void SetCredentialVariant2(ZPHSecurityInfo& credential);

  // Device search.
  // A search: what it needs of the device comes from the worker's settings
  // (the device's own without a worker), the credential variant in use and
  // the find time-out travel in `search`.
  struct Search {
    AdcWorkSettings settings;
    ZPHSecurityInfo credential{};
    std::uint32_t find_timeout = 0;
  };
  std::int32_t FindDevices(CWorkerCancel* worker, const char* target, int transport, CFoundList* list);
  int FindOnePair(void* ctx, Search& search, const char* target, int transport, int version, CFoundList* list,
                  int rows);
  int AddFoundDevices(void* ctx, Search& search, int transport, int version, CFoundList* list, int rows);
  bool ReadFoundHostName(const Search& search, const char* address, int transport, int version, char (&name)[256]);

  // Workers: the device's settings as a worker takes them, and the workers
  // whose thread still ran when their dialog ended.
  AdcWorkSettings Settings() const;
  void KeepWorker(CWorkerThread* worker);
  CUiTools& UiTools() { return ui_tools_; }

  // What the wizard changes.
  void SetResultCode(std::uint32_t code) { result_code_ = code; }
  bool CommunitySet() const { return community_set_; }
  const char* Community() const { return community_; }
  void SetWorkingCommunity(const char* community);
  void FixVersion(std::int32_t version);
  void SetNetworkAddress(const char* address);
  std::int16_t Mode() const { return mode_; }
  bool HasContext() const { return context_ != nullptr; }

  CTamsinDll& Tamsin() { return tamsin_; }
  void* Context() const { return context_; }
  std::uint32_t ResultCode() const { return result_code_; }
  std::uint32_t FindTimeout() const { return find_timeout_; }
  const ZPHSecurityInfo& Credential() const { return credential_; }
  LANGID Language() const { return language_; }
  std::uint32_t UiTimeout() const { return ui_timeout_; }
  std::uint32_t RetrievalTimeout() const { return retrieval_timeout_; }
  const char* TryAddress() const { return try_address_; }
  const char* DriverName() const { return driver_; }
  const char* CommunityAsSet() const { return community_as_set_; }
  int ExclusionCount() const { return exclusion_count_; }

  // Open devices of the process, for the exports' handle check.
  static CAdcDevice* FromHandle(void* handle);

 private:
  std::int32_t SelectAuto();
  std::int32_t SelectIpOnly();
  std::int32_t SelectTryAddress();
  void EndContext();
  std::int32_t ReadHostName(void* ctx, int transport, char* buffer);

  std::uint32_t magic_;
  LANGID language_;
  CUiTools ui_tools_;
  CWorkerThread* kept_ = nullptr;  // the newest kept worker
  CAddResoDll address_resolution_;
  CTamsinDll tamsin_;
  void* context_ = nullptr;
  std::uint32_t result_code_ = 0;
  std::int16_t mode_ = 1;
  char try_address_[42] = {};
  char port_[255] = {};
  char driver_[255] = {};
  char model_prefix_[255] = {};
  int transport_ = 1;
  char network_address_[256] = {};
  std::uint32_t ui_timeout_ = 60000;
  std::uint32_t find_timeout_ = 2000;
  std::uint32_t find_retries_ = 0;
  std::uint32_t retrieval_timeout_ = 3000;
  std::uint32_t retrieval_retries_ = 0;
  char community_as_set_[33] = {};
  bool community_set_ = false;
  char community_[33] = {};
  ZPHSecurityInfo credential_{};
  std::int32_t version_state_ = 0;
  bool version_fixed_ = false;
  bool tray_table_read_ = false;  // counted in the current context
  static constexpr int kMaxExclusions = 256;
  char* exclusions_[kMaxExclusions] = {};
  int exclusion_count_ = 0;
  CAdcDevice* next_open_ = nullptr;
};
