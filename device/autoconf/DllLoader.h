// Run-time bindings of the two libraries autoconf calls: the device query
// library (CTamsinDll) and the outside address-resolution library that knows
// the printer behind a print port (CAddResoDll). Both are loaded by a name
// their caller gives; a plain name is taken from autoconf's own folder, a
// name with a drive letter only when it lies in one of the driver's own
// folders (autoconf's folder or the spooler's driver folder), so that a
// library named from outside cannot be picked up from anywhere else.
#pragma once

#include <atomic>
#include <cstdint>

#include "devquery/ZPH.h"
#include "pal/modules.h"
#include "pal/sync.h"
#include "pal/types.h"

class CDllLoader {
 public:
  explicit CDllLoader(const char* name);
  virtual ~CDllLoader();
  CDllLoader(const CDllLoader&) = delete;
  CDllLoader& operator=(const CDllLoader&) = delete;

  // Loads the library once; a failed load is tried again on the next call.
  virtual bool Load();
  virtual void Unload();
  // Forgets the cached entry points; called on every load and unload.
  virtual void ResetPointers() {}

  bool IsLoaded() const { return handle_ != nullptr; }
  const char* Path() const { return path_; }

 protected:
  FARPROC Lookup(const char* name) const;

 private:
  HMODULE handle_ = nullptr;
  char path_[260] = {};
};

// The path a library name resolves to; empty when the name is refused or
// the path would not fit (259 characters).
void AdcResolveLibraryPath(const char* name, char (&path)[260]);

// The device query binding. The status-recording calls keep devquery's
// answer as the last status (-1 when the library or the name is missing);
// the others leave it alone.
class CTamsinDll final : public CDllLoader {
 public:
  explicit CTamsinDll(const char* name) : CDllLoader(name) {}
  ~CTamsinDll() override;
  void ResetPointers() override;

  // The status of this thread's last status-recording call: a search and a
  // retrieval may run on threads of their own at once.
  std::int32_t LastStatus() const { return last_status_; }

  std::int32_t ZPHInit(void** ctx);
  void ZPHUnInit(void* ctx);
  std::int32_t ZPHCommandString(void* ctx, const char* command, const char* value);
  bool ZPHTransportAvailable(int transport);
  std::int32_t ZPHFindAddFilter(void* ctx, const char* prefix);
  void ZPHFindClearFilter(void* ctx);
  std::int32_t ZPHFindExcludeFilter(void* ctx, const char* entry);
  void ZPHFindClearExcludeFilter(void* ctx);
  std::int32_t ZPHFindDeviceSNMPEx(void* ctx, const char* target, int transport, int version,
                                   const ZPHSecurityInfo& security, std::uint32_t timeout_ms, std::uint32_t retries,
                                   std::int32_t* count);
  // Buffers: the address kAddressRoom bytes, the three others 256 bytes.
  bool ZPHGetDeviceNext(void* ctx, char* address, char* model, char* reserved, char* sys_object_id);
  std::int32_t ZPHInitDeviceEx(void* ctx, const char* address, int transport, int version,
                               const ZPHSecurityInfo& security, std::uint32_t timeout_ms, std::uint32_t retries);
  bool ZPHIsSupportedOID(void* ctx, const char* prefix);
  std::int32_t ZPHRefreshOptions(void* ctx);
  std::int32_t ZPHGetOptionValueBoolean(void* ctx, const char* name, std::uint16_t index, std::int16_t* value);
  std::int32_t ZPHGetOptionValueInteger(void* ctx, const char* name, std::uint16_t index, std::int32_t* value);
  std::int32_t ZPHGetOptionValueUInteger(void* ctx, const char* name, std::uint16_t index, std::uint32_t* value);
  std::int32_t ZPHGetOptionValueString(void* ctx, const char* name, std::uint16_t index, char* buffer);
  std::int32_t ZPHGetNumberOfInputTrayInfo(void* ctx, std::int32_t* count);
  std::int32_t ZPHGetInputTrayInfo(void* ctx, std::uint32_t index, ZPHInputTrayInfo* row);
  std::int32_t ZPHGetNumberOfInputTrayInfoEx(void* ctx, std::int32_t* count);
  std::int32_t ZPHGetInputTrayInfoEx(void* ctx, std::uint32_t index, ZPHInputTrayInfoEx* row);
  std::int32_t ZPHGetCharSet(void* ctx, std::uint32_t kind, std::int32_t* char_set);

  // Room for every address ZPHGetDeviceNext writes: 63 characters (an IPv6
  // address with its zone) and the terminator.
  static constexpr std::size_t kAddressRoom = 64;

 private:
  template <class F>
  F Entry(std::atomic<FARPROC>& slot, const char* name);
  template <class F, class... A>
  std::int32_t Recorded(std::atomic<FARPROC>& slot, const char* name, A... args);

  static thread_local std::int32_t last_status_;
  enum Slot {
    kInit, kUnInit, kCommandString, kTransportAvailable, kFindAddFilter, kFindClearFilter, kFindExcludeFilter,
    kFindClearExcludeFilter, kFindDeviceSNMPEx, kGetDeviceNext, kInitDeviceEx, kIsSupportedOID, kRefreshOptions,
    kGetBoolean, kGetInteger, kGetUInteger, kGetString, kTrayCount, kTray, kTrayCountEx, kTrayEx, kCharSet,
    kSlotCount
  };
  // Filled by whichever thread first needs an entry point.
  std::atomic<FARPROC> slots_[kSlotCount] = {};
};

// The address-resolution binding. Every instance of the process shares one
// lock, under which the library is called and unloaded.
class CAddResoDll final : public CDllLoader {
 public:
  explicit CAddResoDll(const char* name);
  ~CAddResoDll() override;
  void Unload() override;
  void ResetPointers() override;

  // The transport code of the address the library writes into `address`
  // (1 IPv4 or host name, 2 IPX, 4 and 3 the further kinds), or 0 when the
  // library, its entry point or the look-up failed.
  int GetAddressFromPort(const char* port, char* address);
  int GetIPAddressFromPort(const char* port, char* address);

 private:
  int Resolve(FARPROC& slot, const char* entry, const char* port, char* address);

  FARPROC address_from_port_ = nullptr;
  FARPROC ip_address_from_port_ = nullptr;
  FARPROC wait_for_threads_ = nullptr;
};
