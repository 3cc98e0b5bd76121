// The document-monitor client: when the model supports it and the user
// switched it on, each job is registered with the monitor's client module,
// found through the registry and bound at run time. A missing module, entry
// point or registration makes every step quietly do nothing.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;
class JobInfoRecord;

void* DocMonLoader_Initialize(DWORD flag);
int DocMonLoader_UnInitialize(void* session);
int DocMonLoader_CreateJobId(void* session, char* buffer);
int DocMonLoader_CreateClientId(void* session, char* buffer);
int DocMonLoader_SetData(void* session, BYTE* job_record);
void DocMonLoader_ExecDocMon(void* session);

// The record layouts handed to the module.
inline constexpr DWORD kDocMonJobRecordSize = 608;
inline constexpr DWORD kDocMonDestinationSize = 812;
inline constexpr DWORD kDocMonOldHeaderSize = 536;
inline constexpr DWORD kDocMonOldDestinationSize = 660;

class DocMonJobInfo {
 public:
  DocMonJobInfo() { Init(); }
  ~DocMonJobInfo() { Reset(); }
  DocMonJobInfo(const DocMonJobInfo&) = delete;
  DocMonJobInfo& operator=(const DocMonJobInfo&) = delete;

  void Init();
  bool Fill(JobInfoRecord& record, IDeviceModelMgr* manager);
  bool Submit();
  void Reset();

  void* session() const { return session_; }
  const BYTE* job_record() const { return job_; }
  const BYTE* destination() const { return destination_; }
  DWORD kind() const;
  // The delay of a delayed-print job from `now` (seconds since 1970) to the
  // next hh:mm of the local clock, which may lie just behind `now`.
  static LONG DelayFrom(LONGLONG now, WORD hours_minutes);

 private:
  void* session_ = nullptr;
  BYTE job_[kDocMonJobRecordSize] = {};
  BYTE destination_[kDocMonDestinationSize] = {};
  char client_id_[64] = {};
  bool submitted_ = false;
  WORD delayed_time_ = 0;
};

}  // namespace Kvpf
