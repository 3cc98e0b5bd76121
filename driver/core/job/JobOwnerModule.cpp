#include "job/JobOwnerModule.h"

#include <mutex>
#include <vector>

#include "description/DeviceDescription.h"
#include "job/TraceLog.h"
#include "model/IDeviceModelMgr.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/strings.h"

namespace Kvpf {

std::u16string DriverFolder(IDeviceModelMgr* manager) {
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  if (!description) return {};
  std::u16string folder = description->GetDescriptionFolder();
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

bool IsPlainModuleName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos && name != u"." && name != u"..";
}

bool JobOwnerModule::Load() {
  if (module_) return true;
  std::string name;
  if (!manager_ || manager_->GetGlobalAttributeString("*DHDLL:", name) != S_OK) return false;
  const std::u16string wide = pal::ToUtf16(name);
  const std::u16string folder = DriverFolder(manager_);
  if (folder.empty() || !IsPlainModuleName(wide)) return false;
  module_ = LoadLibraryExW((folder + wide).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module_) return false;
  from_input = reinterpret_cast<FromInput>(GetProcAddress(module_, "DHGetXJCLStringOfJobOwnerFromInputW"));
  from_user_host =
      reinterpret_cast<FromUserHost>(GetProcAddress(module_, "DHGetXJCLStringOfJobOwnerStringFromUserHostName"));
  host_address = reinterpret_cast<HostAddress>(GetProcAddress(module_, "DHGetXJCLStringOfHostAddress"));
  GetProcAddress(module_, "DHIsValidJobOwnerStringCodeAndLengthW");
  GetProcAddress(module_, "DHGetXJCLStringOfNup");
  return true;
}

void JobOwnerModule::Release() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  from_user_host = nullptr;
  from_input = nullptr;
  host_address = nullptr;
}

bool GetJobOwnerString(JobOwnerModule& module, char* output, WORD size) {
  if (!output || size == 0) return false;
  output[0] = 0;
  IDeviceModelMgr* manager = module.manager();
  if (!manager) return false;
  // The account mode's own way of naming the owner: a model that keeps both
  // the administrator's and the user's would otherwise name every user's
  // job the administrator's way. Without a readable mode the administrator's
  // comes first.
  std::string mode, naming;
  const bool user = manager->GetValue("AccountMode", mode) == S_OK && mode != "Administrator";
  const char* first = user ? "SpecifyJobOwnerName_User" : "SpecifyJobOwnerName_Admin";
  const char* second = user ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User";
  if (manager->GetValue(first, naming) != S_OK && manager->GetValue(second, naming) != S_OK) return false;
  WORD room = size, status = 0;
  if (naming == "LoginName") {
    if (!module.Load() || !module.from_user_host) return false;
    return module.from_user_host(5, 1, nullptr, output, &room, &status) != 0;
  }
  if (naming == "EnterName") {
    std::u16string name;
    if (manager->GetValueW("JobOwnerName_User", name) != S_OK) return false;
    if (!module.Load() || !module.from_input) return false;
    return module.from_input(5, name.c_str(), 1, nullptr, output, &room, &status) != 0;
  }
  return false;
}

}  // namespace Kvpf

namespace Kvpf {

namespace {

struct PrinterResources {
  std::mutex lock;
  HMODULE source = nullptr;
  std::u16string folder;
  HMODULE module = nullptr;
  FARPROC function = nullptr;
};

PrinterResources& Resources() {
  static PrinterResources state;
  return state;
}

}  // namespace

void SetPrinterResourceSource(HMODULE resource_module, const std::u16string& folder) {
  PrinterResources& r = Resources();
  std::lock_guard guard(r.lock);
  r.source = resource_module;
  r.folder = folder;
  if (!r.folder.empty() && r.folder.back() != u'\\') r.folder += u'\\';
}

bool PrinterResourceModule::Load() {
  PrinterResources& r = Resources();
  std::lock_guard guard(r.lock);
  if (r.module && r.function) return true;
  WCHAR name[257] = {};
  const int n = LoadStringW(r.source, 2, name, 256);
  const std::u16string base(name, n > 0 ? n : 0);
  if (r.module) FreeLibrary(r.module);
  r.module = nullptr;
  r.function = nullptr;
  // Only the driver's own folder: a name from a resource never searches.
  if (r.folder.empty() || !IsPlainModuleName(base + u".fpl")) return false;
  const std::u16string path = r.folder + base + u".fpl";
  r.module = LoadLibraryW(path.c_str());
  if (!r.module) {
    const int error = static_cast<int>(GetLastError());
    TraceLog(kTraceError, __FILE__, __LINE__, __func__, "Cannot load the Printer DLL [name = %s, err = %d].",
             pal::ToUtf8(path).c_str(), error);
    return false;
  }
  r.function = GetProcAddress(r.module, "OupmFunction");
  return r.function != nullptr;
}

bool LoadPrinterResourceString(UINT id, std::u16string& out, int max_chars) {
  PrinterResourceModule::Load();
  HMODULE module = nullptr;
  {
    PrinterResources& r = Resources();
    std::lock_guard guard(r.lock);
    module = r.module;
  }
  std::vector<WCHAR> buffer(static_cast<size_t>(max_chars) + 1, 0);
  const int n = LoadStringW(module, id, buffer.data(), max_chars);
  out.assign(buffer.data(), n > 0 ? n : 0);
  return n > 0;
}

}  // namespace Kvpf
