// The engine's binding of the device query library devquery: loaded on first
// use from the path the model data names, each entry point resolved by name
// once and kept, one SNMP discovery per transport with a community or the
// SNMPv3 credential, and the MAC address of a found printer from the
// system's neighbour table.
#pragma once

#include <cstdint>
#include <string>

#include "devquery/ZPH.h"
#include "engine/EngineLog.h"
#include "pal/modules.h"

// The SNMPv3 credential of the searches: settings of the machine
// (HKLM\SOFTWARE\Orbel\SetupEngine\SNMPv3, values "UserName",
// "AuthPassPhrase", "PrivPassPhrase"). An empty text leaves the library's own
// default credential in force. Never written to the log.
inline constexpr const char16_t* kEngineSnmpV3Key = u"SOFTWARE\\Orbel\\SetupEngine\\SNMPv3";

// The size of an answer's address buffer: the library copies up to 63
// characters and the zero.
constexpr size_t kDeviceAddressBytes = 64;
constexpr size_t kDeviceTextBytes = 256;

class CTsnDll {
 public:
  explicit CTsnDll(std::u16string libraryPath);
  virtual ~CTsnDll();
  virtual void ResetFunctions();
  CTsnDll(const CTsnDll&) = delete;
  CTsnDll& operator=(const CTsnDll&) = delete;

  BOOL Load();
  std::int32_t Init(void** context);
  std::int32_t SetFindCommunity(void* context, const char* community);
  void UnInit(void* context);
  BOOL TransportAvailable(int transport);
  std::int32_t FindDeviceSNMPEx(void* context, const char* address, int transport, int version, std::int32_t* found);
  // The number of devices found (16 bits), 0 when the search could not run.
  std::uint16_t FindDevices(const CLogInfo& log, const char* community, void* context, int transport, int version,
                            const char* address);
  void FillCredentials();
  // The next answer of the last find; FALSE at the end or without the entry point.
  BOOL GetDeviceNext(void* context, char* address, char* modelName, char* spare, char* sysObjectId);
  std::u16string GetMacAddrFromIP(const std::u16string& address, int family);

  std::int32_t status() const { return status_; }
  void SetFindTimeout(std::uint32_t ms) { findTimeout_ = ms; }
  std::uint32_t findTimeout() const { return findTimeout_; }

 private:
  template <typename Fn>
  Fn Bind(FARPROC& slot, const char* name);

  std::int32_t status_ = 0;
  FARPROC init_ = nullptr, uninit_ = nullptr, commandString_ = nullptr, transportAvailable_ = nullptr,
          findEx_ = nullptr, deviceNext_ = nullptr;
  ZPHSecurityInfo security_{};
  HMODULE module_ = nullptr;
  std::u16string path_;
  std::uint32_t findTimeout_ = 1000;
  std::uint32_t findRetries_ = 0;
};

// The parent folder of the installer program's folder with a final
// backslash; empty when the program path cannot be read.
std::u16string GetParentOfProgramFolder();
