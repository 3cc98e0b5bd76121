// A document-monitor client module for the tests: opens sessions, hands out
// a job id and a client id, and keeps the job record it is given (in the
// newer layout, or the older one when built without "VdmSetVdmDataEx").
#include <cstring>
#include <string>
#include <vector>

#include "pal/types.h"

namespace {
std::string g_calls;
int g_sessions = 0;
std::vector<BYTE> g_record, g_destination;
}  // namespace

PAL_EXPORT void* VdmInitializeDocMon(DWORD flag) {
  // The handle is a number, not memory: the first session gets 0x5001, a second open beside it
  // 0x5002. Closing lowers the count, so a later session can get the same handle again.
  g_calls += "Init(" + std::to_string(flag) + ") ";
  ++g_sessions;
  return reinterpret_cast<void*>(static_cast<intptr_t>(0x5000 + g_sessions));
}
PAL_EXPORT int VdmUnInitializeDocMon(void*) {
  g_calls += "UnInit ";
  --g_sessions;
  return 1;
}
// The caller's buffer needs room for 6 bytes here and for 4 in VdmCreateClientId, closing zero
// included; no size is passed to check.
PAL_EXPORT int VdmCreateJobId(void*, char* buffer) {
  std::strcpy(buffer, "J0042");
  return 1;
}
PAL_EXPORT int VdmCreateClientId(void*, char* buffer) {
  std::strcpy(buffer, "C77");
  return 1;
}
PAL_EXPORT int VdmExecDocMon(void*) {
  g_calls += "Exec ";
  return 1;
}
#ifdef DOCMON_EX
PAL_EXPORT int VdmSetVdmDataEx(void*, BYTE* record) {
  g_calls += "SetDataEx ";
  // The newer record is 608 bytes and holds at offset 600 a pointer to one destination of 812
  // bytes. Both are copied now, so the test can read them after the caller has freed its own.
  g_record.assign(record, record + 608);
  BYTE* destination = nullptr;
  std::memcpy(&destination, record + 600, sizeof destination);
  g_destination.assign(destination, destination + 812);
  return 1;
}
#endif
PAL_EXPORT int VdmSetVdmData(void*, BYTE* block) {
  g_calls += "SetData ";
  // In the older layout the destinations follow the 536-byte head directly, 660 bytes each, and
  // the first DWORD counts them: two destinations make 536 + 1320 = 1856 bytes read.
  DWORD count = 0;
  std::memcpy(&count, block, 4);
  g_record.assign(block, block + 536);
  g_destination.assign(block + 536, block + 536 + 660 * count);
  return 1;
}
PAL_EXPORT void VdmSetGroupStyle() {}
PAL_EXPORT void VdmSetDestinationCount() {}
PAL_EXPORT void VdmSetPortName() {}
PAL_EXPORT void VdmSetFriendlyName() {}
PAL_EXPORT void VdmSetParamStyle() {}
PAL_EXPORT void VdmExecDocMonPreferences() {}
PAL_EXPORT void VdmSetJobDestinations() {}

PAL_EXPORT const char* DocMonCalls() { return g_calls.c_str(); }
PAL_EXPORT int DocMonOpenSessions() { return g_sessions; }
// Returns the size of the destination bytes only. Both pointers are void after the next record or
// reset.
PAL_EXPORT DWORD DocMonRecord(const BYTE** record, const BYTE** destination) {
  *record = g_record.data();
  *destination = g_destination.data();
  return static_cast<DWORD>(g_destination.size());
}
// The session count is kept, so a session left open still shows after a reset.
PAL_EXPORT void DocMonReset() {
  g_calls.clear();
  g_record.clear();
  g_destination.clear();
}
