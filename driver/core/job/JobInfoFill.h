// Filling the job-information record at the start of a job: from the
// printer, the spooler's record of the job, the process and computer the
// application runs on, the settings and the job-owner module.
#pragma once

#include "job/JobInfoRecord.h"
#include "pal/types.h"

namespace Kvpf {

// The user name the record carries: the process's account, the logon
// settings' default user for "SYSTEM", "UnknownUser" when blank.
std::u16string JobUserName();
// The computer's name, "UnknownHost" when blank.
std::u16string JobHostName();

}  // namespace Kvpf
