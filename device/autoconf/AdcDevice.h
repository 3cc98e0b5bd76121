// The device object behind an auto-configuration handle: the caller's
// attributes, the bindings of the device query and address-resolution
// libraries, and the device query context of the printer it selected.
#pragma once

#include <atomic>
#include <cstdint>

#include "AdcFoundList.h"
#include "DllLoader.h"
#include "devquery/ZPH.h"
#include "pal/types.h"

// The cancel request of a piece of work that may run on its own thread (a
// search or a retrieval behind a progress dialog): set by the user's side,
// read by the work between its device query calls.
class CWorkerCancel {
 public:
  void Cancel() { cancelled_.store(true); }
  bool IsCancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_{false};
};

class CAdcDevice {
 public:
  CAdcDevice(const char* address_library, const char* device_library);
  virtual ~CAdcDevice();
  CAdcDevice(const CAdcDevice&) = delete;
  CAdcDevice& operator=(const CAdcDevice&) = delete;

  // Result codes of a devquery status and of the module's error messages.
  std::int32_t MapStatus(std::int32_t status) const;
  std::int32_t MapLastStatus() const { return MapStatus(tamsin_.LastStatus()); }
  std::int32_t ShowError(int message_id);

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
  std::int32_t RetrieveInfo(const CWorkerCancel* worker, const char* address, int transport);
  bool RetrieveFromAddress(HWND parent, const char* port_or_address, int transport, int message_id);
  bool SendCommunity(void* ctx, const char* command);
  void SetCredentialVariant1();
  void SetCredentialVariant2();

  // Device search.
  std::int32_t FindDevices(const CWorkerCancel* worker, const char* target, int transport, CFoundList* list);
  int FindOnePair(void* ctx, const char* target, int transport, int version, CFoundList* list, int rows);
  int AddFoundDevices(void* ctx, int transport, int version, CFoundList* list, int rows);
  bool ReadFoundHostName(const char* address, int transport, int version, char (&name)[256]);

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
