// The device query interface of devquery.dll: the records that cross it, its
// status and transport codes, and the 38 functions its callers resolve by
// name (the auto-configuration module, the setup engine, the driver
// installation library). One definition for every side: callers include this
// header and keep their own binding code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pal/types.h"

// Statuses of the interface: 0 success, negative failures, and the positive 3
// from ZPHInit alone when the context itself cannot be allocated.
constexpr std::int32_t ZPH_OK = 0;
constexpr std::int32_t ZPH_NO_CONTEXT_MEMORY = 3;
constexpr std::int32_t ZPH_E_NOTRAYROW = -1;
constexpr std::int32_t ZPH_E_ARG = -2;
constexpr std::int32_t ZPH_E_MEMORY = -3;
constexpr std::int32_t ZPH_E_UNSUPPORTED = -5;
constexpr std::int32_t ZPH_E_NODATA = -7;
constexpr std::int32_t ZPH_E_NODEVICE = -8;
constexpr std::int32_t ZPH_E_RANGE = -11;

// Transport codes of the interface (not the internal protocol codes).
constexpr int ZPH_TRANSPORT_IPV4 = 1;
constexpr int ZPH_TRANSPORT_IPX = 2;
constexpr int ZPH_TRANSPORT_NONE = 3;
constexpr int ZPH_TRANSPORT_IPV6 = 5;

// SNMP version codes.
constexpr int ZPH_SNMP_V1 = 0;
constexpr int ZPH_SNMP_V2C = 1;
constexpr int ZPH_SNMP_V3 = 2;

#pragma pack(push, 4)

// The SNMPv3 security a caller asks for, passed by value. Empty texts take the
// library's default credential (a deployment setting); the numbers are
// 0..2 each: level noAuthNoPriv/authNoPriv/authPriv, authentication
// none/HMAC-MD5/HMAC-SHA-1, privacy none/DES/AES.
struct ZPHSecurityInfo {
  char userName[64];
  std::int32_t securityLevel;
  std::int32_t authProtocol;
  std::int32_t privProtocol;
  char authPassPhrase[64];
  char privPassPhrase[64];
  char contextName[512];
};
static_assert(sizeof(ZPHSecurityInfo) == 716);

struct ZPHStorageInfo {
  std::int32_t type;  // last sub-identifier of hrStorageType, 0 when not a standard type
  std::int32_t allocationUnit;
  std::int32_t size;
  char description[256];
};
static_assert(sizeof(ZPHStorageInfo) == 268);

struct ZPHDeviceInfo {
  std::int32_t type;  // last sub-identifier of hrDeviceType, 0 when not listed
  std::int32_t status;
  char description[256];
};
static_assert(sizeof(ZPHDeviceInfo) == 264);

struct ZPHPrinterInfo {
  std::int32_t status;
  std::uint8_t detectedErrorState[4];
};
static_assert(sizeof(ZPHPrinterInfo) == 8);

struct ZPHInputTrayInfo {
  std::int32_t type;
  std::int32_t dimUnit;
  std::int32_t mediaDimFeedDirDeclared;
  std::int32_t mediaDimXFeedDirDeclared;
  std::int32_t mediaDimFeedDirChosen;
  std::int32_t mediaDimXFeedDirChosen;
  std::int32_t capacityUnit;
  std::int32_t maxCapacity;
  std::int32_t currentLevel;
  std::int32_t status;
  char mediaName[64];
  char name[64];
  char description[256];
  char mediaType[64];
  char mediaColor[64];
};
static_assert(sizeof(ZPHInputTrayInfo) == 552);

struct ZPHInputTrayInfoEx {
  ZPHInputTrayInfo tray;
  std::int32_t extended;  // the private column of the same row, or -1
  std::uint8_t reserved[8];
};
static_assert(sizeof(ZPHInputTrayInfoEx) == 564);

struct ZPHOutputTrayInfo {
  std::int32_t type;
  std::int32_t status;
  char name[64];
  char description[256];
};
static_assert(sizeof(ZPHOutputTrayInfo) == 328);

struct ZPHTonerInfo {
  std::int32_t supplyUnit;
  std::int32_t maxCapacity;
  std::int32_t level;
  char description[256];
};
static_assert(sizeof(ZPHTonerInfo) == 268);

struct ZPHAlertInfo {
  std::int32_t severityLevel;
  std::int32_t group;
  std::int32_t groupIndex;
  std::int32_t location;
  std::int32_t code;
  char description[256];
};
static_assert(sizeof(ZPHAlertInfo) == 276);

// Year, month, day, hour, minutes, seconds.
struct ZPHDate {
  std::uint16_t fields[6];
};
static_assert(sizeof(ZPHDate) == 12);

struct ZPHJobInfo {
  std::int32_t type;
  std::int32_t kindNumber;  // 17 marks the jobs of kind 2
  std::int32_t number10;
  std::uint32_t number16_5;
  std::uint32_t number16_6;
  char text6_5[256];
  char text6_6[256];
  char text10_7[256];
  char jobId[256];  // what ZPHCancelJob takes
  char text6_3[256];
  ZPHDate date10_10;
  ZPHDate date16_4;
  ZPHDate date16_7;
};
static_assert(sizeof(ZPHJobInfo) == 1336);

#pragma pack(pop)

static_assert(offsetof(ZPHInputTrayInfo, mediaColor) == 488);
static_assert(offsetof(ZPHJobInfo, jobId) == 788);
static_assert(offsetof(ZPHJobInfo, date16_7) == 1324);

// The exported functions. A context handle comes from ZPHInit and goes back
// with ZPHUnInit; the 16-bit booleans are 1 or 0.
extern "C" {
PAL_API std::int32_t ZPHInit(void** ctx);
PAL_API void ZPHUnInit(void* ctx);
PAL_API std::int32_t ZPHCommandString(void* ctx, const char* command, const char* value);
PAL_API std::int32_t ZPHCommandInteger(void* ctx, const char* command, void* value);
PAL_API std::int16_t ZPHTransportAvailable(int transport);

PAL_API std::int32_t ZPHFindAddFilter(void* ctx, const char* prefix);
PAL_API void ZPHFindClearFilter(void* ctx);
PAL_API void ZPHFindResetPosition(void* ctx);
PAL_API std::int32_t ZPHFindDeviceSNMP(void* ctx, const char* target, int transport, std::uint32_t timeoutMs,
                                       std::uint32_t retries, std::int32_t* count);
PAL_API std::int32_t ZPHFindDeviceSNMPEx(void* ctx, const char* target, int transport, int version,
                                         ZPHSecurityInfo security, std::uint32_t timeoutMs, std::uint32_t retries,
                                         std::int32_t* count);
// Buffers: address 48 bytes, the three others 256 bytes each.
PAL_API std::int16_t ZPHGetDeviceNext(void* ctx, char* address, char* modelName, char* reserved,
                                      char* sysObjectId);

PAL_API std::int32_t ZPHInitDevice(void* ctx, const char* address, int transport, std::uint32_t timeoutMs,
                                   std::uint32_t retries);
PAL_API std::int32_t ZPHInitDeviceEx(void* ctx, const char* address, int transport, int version,
                                     ZPHSecurityInfo security, std::uint32_t timeoutMs, std::uint32_t retries);
PAL_API std::int16_t ZPHIsSupportedOID(void* ctx, const char* oidPrefix);
PAL_API std::int32_t ZPHRefreshOptions(void* ctx);
PAL_API std::int32_t ZPHGetOptionValueBoolean(void* ctx, const char* name, std::uint16_t index, std::int16_t* value);
PAL_API std::int32_t ZPHGetOptionValueInteger(void* ctx, const char* name, std::uint16_t index, std::int32_t* value);
PAL_API std::int32_t ZPHGetOptionValueUInteger(void* ctx, const char* name, std::uint16_t index,
                                               std::uint32_t* value);
// The largest option text with its terminating zero: the size of the buffer
// ZPHGetOptionValueString fills.
constexpr std::size_t ZPH_OPTION_TEXT_SIZE = 256;
PAL_API std::int32_t ZPHGetOptionValueString(void* ctx, const char* name, std::uint16_t index, char* buffer);

PAL_API std::int32_t ZPHGetNumberOfStorageInfo(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfDeviceInfo(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfInputTrayInfo(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfInputTrayInfoEx(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfOutputTrayInfo(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfTonerInfo(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfAlertInfo(void* ctx, std::int32_t* count);
PAL_API std::int32_t ZPHGetNumberOfJobInfo(void* ctx, std::uint32_t kind, std::int32_t* count);
PAL_API std::int32_t ZPHGetStorageInfo(void* ctx, std::uint32_t index, ZPHStorageInfo* row);
PAL_API std::int32_t ZPHGetDeviceInfo(void* ctx, std::uint32_t index, ZPHDeviceInfo* row);
PAL_API std::int32_t ZPHGetInputTrayInfo(void* ctx, std::uint32_t index, ZPHInputTrayInfo* row);
PAL_API std::int32_t ZPHGetInputTrayInfoEx(void* ctx, std::uint32_t index, ZPHInputTrayInfoEx* row);
PAL_API std::int32_t ZPHGetOutputTrayInfo(void* ctx, std::uint32_t index, ZPHOutputTrayInfo* row);
PAL_API std::int32_t ZPHGetTonerInfo(void* ctx, std::uint32_t index, ZPHTonerInfo* row);
PAL_API std::int32_t ZPHGetAlertInfo(void* ctx, std::uint32_t index, ZPHAlertInfo* row);
PAL_API std::int32_t ZPHGetJobInfo(void* ctx, std::uint32_t index, ZPHJobInfo* row);
PAL_API std::int32_t ZPHGetPrinterInfo(void* ctx, ZPHPrinterInfo* info);
PAL_API std::int32_t ZPHCancelJob(void* ctx, const char* jobId);
PAL_API std::int32_t ZPHGetCharSet(void* ctx, std::uint32_t kind, std::int32_t* charSet);
}
