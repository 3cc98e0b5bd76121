// A driver-update library that records its two calls: a driver is installed
// (update value 7) and updating it needs a restart.
#include <string>

#include "DrvSetupRecords.h"

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;

std::string Narrow(LPCWSTR text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

}  // namespace

RECORDER_EXPORT const char* RecorderCalls() { return g_calls.c_str(); }

RECORDER_EXPORT BOOL IsExistPrinterDriver(LPCWSTR iniPath, LPCWSTR model, LPCWSTR key, DWORD* updateValue) {
  g_calls += "IsExistPrinterDriver " + Narrow(iniPath) + " " + Narrow(model) + " " + Narrow(key) + "\n";
  *updateValue = 7;
  return TRUE;
}

RECORDER_EXPORT INT UpdatePrinterDriver(LPCWSTR iniPath, LPCWSTR model, LPCWSTR key, DWORD updateValue,
                                        DWORD* second) {
  g_calls += "UpdatePrinterDriver " + Narrow(iniPath) + " " + Narrow(model) + " " + Narrow(key) + " " +
             std::to_string(updateValue) + "\n";
  *second = 3;
  return static_cast<INT>(DRV_RESULT_RESTART_NEEDED);
}
