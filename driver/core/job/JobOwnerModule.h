// The job-owner module: a library named by the model's description that
// turns the logged-on user or a typed job-owner name into the job-owner
// string, and the host address into its job-attribute text. It is not part
// of the package; a missing module or entry point leaves the texts unset.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;

class JobOwnerModule {
 public:
  using FromUserHost = DWORD (*)(DWORD, DWORD, void*, char* output, WORD* size, WORD* status);
  using FromInput = DWORD (*)(DWORD, const WCHAR* name, DWORD, void*, char* output, WORD* size, WORD* status);
  using HostAddress = DWORD (*)(char* output, WORD* size, WORD* status);

  explicit JobOwnerModule(IDeviceModelMgr* manager) : manager_(manager) {}
  ~JobOwnerModule() { Release(); }
  JobOwnerModule(const JobOwnerModule&) = delete;
  JobOwnerModule& operator=(const JobOwnerModule&) = delete;

  // Loads the module named by "*DHDLL:" from the driver's own folder; only
  // a plain file name is taken (never a path or a name searched for).
  bool Load();
  void Release();
  bool loaded() const { return module_ != nullptr; }
  IDeviceModelMgr* manager() const { return manager_; }

  FromUserHost from_user_host = nullptr;
  FromInput from_input = nullptr;
  HostAddress host_address = nullptr;

 private:
  IDeviceModelMgr* manager_;
  HMODULE module_ = nullptr;
};

// The job-owner string of the naming setting ("LoginName" or "EnterName");
// false (and an empty output) otherwise or when the module does not answer.
bool GetJobOwnerString(JobOwnerModule& module, char* output, WORD size);

// The folder of the driver's files (the description's folder), ending with
// a backslash; empty when unknown.
std::u16string DriverFolder(IDeviceModelMgr* manager);
// Whether a module name from a setting or description is a plain file name.
bool IsPlainModuleName(const std::u16string& name);

}  // namespace Kvpf

namespace Kvpf {

// The printer resource module (a ".fpl" library) whose texts the user-details
// prompt shows: its name is string 2 of `resource_module`, taken from
// `folder` (the driver's own). Set by the plug-in before use.
void SetPrinterResourceSource(HMODULE resource_module, const std::u16string& folder);
struct PrinterResourceModule {
  // Loads the module once for the process; false when it or its
  // "OupmFunction" cannot be found.
  static bool Load();
};
// String `id` of the printer resource module (of the process's own image
// when the module is missing), at most `max_chars` characters.
bool LoadPrinterResourceString(UINT id, std::u16string& out, int max_chars);

}  // namespace Kvpf
