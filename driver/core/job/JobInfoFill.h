// Filling the job-information record at the start of a job: from the
// printer, the spooler's record of the job, the process and computer the
// application runs on, the settings and the job-owner module.
#pragma once

#include "job/JobInfoRecord.h"
#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;

// The whole filling; item 1 (the job id) is set by the caller first.
bool FillJobInfoFromPrinter(JobInfoRecord& record, IDeviceModelMgr* manager, HANDLE printer);
// Items 2, 3 and 5 from the spooler's level-2 record; false when it cannot be read.
bool FillJobInfoFromJob(JobInfoRecord& record, IDeviceModelMgr* manager, HANDLE printer, DWORD job_id);
// Items 12, 13, 16 (accounting), 17, 18, 19 and 21.
void FillJobInfoFromSettings(JobInfoRecord& record, IDeviceModelMgr* manager);
void FillJobInfoAccounting(JobInfoRecord& record, IDeviceModelMgr* manager, bool administrator);
// Items 14 and 15 through the job-owner module.
void FillJobInfoJobOwner(JobInfoRecord& record, IDeviceModelMgr* manager);

// The user name the record carries: the process's account, the logon
// settings' default user for "SYSTEM", "UnknownUser" when blank.
std::u16string JobUserName();
// The computer's name, "UnknownHost" when blank.
std::u16string JobHostName();

}  // namespace Kvpf
