#include "install/DriverBindings.h"

#include "engine/EngineLog.h"
#include "pal/resources.h"

namespace {

constexpr UINT kDrvSetupName = 665;
constexpr UINT kDrvUpdateName = 666;
constexpr size_t kCreateNameChars = 1024;

HMODULE EngineModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&EngineModule), &self);
  return self;
}

// Binds the library named by the engine's string resource from the folder,
// reusing it when the process has it loaded already.
HMODULE BindLibrary(UINT nameId, bool& loadedHere) {
  WCHAR name[MAX_PATH] = {};
  LoadStringW(EngineModule(), nameId, name, MAX_PATH);
  const std::u16string folder = DriverLibraryFolder();
  if (!name[0] || folder.empty()) return nullptr;
  const std::u16string path = folder + name;
  if (HMODULE loaded = GetModuleHandleW(path.c_str())) {
    loadedHere = false;
    return loaded;
  }
  loadedHere = true;
  return LoadLibraryW(path.c_str());
}

// One wrapper call: the start line, and the end line only when the export
// was found.
class Call : public OperationLog {
 public:
  explicit Call(const char16_t* name) : OperationLog(name) { Line(u"    %s start", name); }
  void End() { Line(u"    %s end", name()); }
};

template <typename F>
F Export(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

const char16_t* TrueFalse(BOOL value) { return value ? u"TRUE" : u"FALSE"; }

// The private, writable copy of a text that an export receives.
struct Writable {
  explicit Writable(const std::u16string& text) : copy(text.begin(), text.end()) { copy.push_back(0); }
  LPWSTR get() { return copy.data(); }
  std::vector<WCHAR> copy;
};

}  // namespace

std::u16string DriverLibraryFolder() {
  WCHAR program[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string path(program, n);
  const size_t slash = path.rfind(u'\\');
  if (slash == std::u16string::npos) return {};
  return path.substr(0, slash + 1) + u"ComDLL\\SubDLL\\";
}

CDriverInstall::CDriverInstall() { Init(); }

void CDriverInstall::Init() {
  Call call(u"CDriverInstall::Init");
  module = BindLibrary(kDrvSetupName, loadedHere);
  call.End();
}

CDriverInstall::~CDriverInstall() {
  FreeINFFile();
  if (module && loadedHere) FreeLibrary(module);
}

BOOL CDriverInstall::InitializePrinterInfo(std::vector<PrinterInstallRecord>& printers,
                                           std::vector<CreatedPrinterRecord>& created,
                                           const std::u16string& driverIniPath, DWORD flag) {
  Call call(u"CDriverInstall::InitializePrinterInfo");
  auto withArray = Export<InitializePrinterInfoWithArrayFn>(module, "InitializePrinterInfoWithArray");
  auto byReference = Export<InitializePrinterInfoFn>(module, "InitializePrinterInfo");
  if (!withArray && !byReference) return FALSE;
  Writable ini(driverIniPath);
  BOOL result;
  if (withArray) {
    // The library gets copies; the engine's lists stay as they are.
    std::vector<PrinterInstallRecord> printerArray(printers);
    std::vector<CreatedPrinterRecord> createdArray(created);
    result = withArray(printerArray.data(), static_cast<DWORD>(printerArray.size()), createdArray.data(),
                       static_cast<DWORD>(createdArray.size()), ini.get(), flag);
  } else {
    RecordList<PrinterInstallRecord> printerList{printers.data(), printers.data() + printers.size(),
                                                 printers.data() + printers.capacity()};
    RecordList<CreatedPrinterRecord> createdList{created.data(), created.data() + created.size(),
                                                 created.data() + created.capacity()};
    result = byReference(&printerList, &createdList, ini.get(), flag);
  }
  call.Line(u"    value: %s", TrueFalse(result));
  call.End();
  return result;
}

void CDriverInstall::SetSetupMode(DWORD serverSetup) {
  Call call(u"CDriverInstall::SetSetupMode");
  auto fn = Export<SetSetupModeFn>(module, "SetSetupMode");
  if (!fn) return;
  fn(serverSetup ? 1 : 0);
  call.End();
}

void CDriverInstall::SetDefaultDuplexMode(DWORD mode) {
  Call call(u"CDriverInstall::SetDefaultDuplexMode");
  auto fn = Export<SetDefaultDuplexModeFn>(module, "SetDefaultDuplexMode");
  if (!fn) return;
  fn(mode);
  call.End();
}

DWORD CDriverInstall::GetInstallNumber() {
  Call call(u"CDriverInstall::GetInstallNumber");
  auto fn = Export<GetInstallNumberFn>(module, "GetInstallNumber");
  if (!fn) return 0;
  const DWORD n = fn(1);
  call.Line(u"    value: %d", static_cast<int>(n));
  call.End();
  return n;
}

DWORD CDriverInstall::InstallPrinterDriver() {
  Call call(u"CDriverInstall::InstallPrinterDriver");
  auto fn = Export<InstallPrinterDriverFn>(module, "InstallPrinterDriver");
  if (!fn) return 0;
  const DWORD code = fn();
  call.Line(u"    value: %d", static_cast<int>(code));
  call.End();
  return code;
}

BOOL CDriverInstall::GetCreatePrinterName(DWORD index, std::u16string& name) {
  Call call(u"CDriverInstall::GetCreatePrinterName");
  auto fn = Export<GetCreatePrinterNameFn>(module, "GetCreatePrinterName");
  if (!fn) return FALSE;
  std::vector<WCHAR> buffer(kCreateNameChars + 1, 0);
  const BOOL result = fn(index, buffer.data());
  buffer[kCreateNameChars] = 0;
  name = buffer.data();
  call.Line(u"    value: %s", TrueFalse(result));
  call.End();
  return result;
}

DWORD CDriverInstall::CreatePrinter(DWORD index) {
  Call call(u"CDriverInstall::CreatePrinter");
  auto fn = Export<CreatePrinterFn>(module, "CreatePrinter");
  if (!fn) return 0;
  const DWORD code = fn(index, 0);
  call.Line(u"    value: %d", static_cast<int>(code));
  call.End();
  return code;
}

BOOL CDriverInstall::CopyDriverFile(const std::u16string& driverIniPath, DWORD kinds, const std::u16string& modelName) {
  Call call(u"CDriverInstall::CopyDriverFile");
  auto fn = Export<CopyDriverFileFn>(module, "CopyDriverFile");
  if (!fn) return FALSE;
  Writable ini(driverIniPath), model(modelName);
  const BOOL result = fn(ini.get(), kinds, model.get());
  call.Line(u"    value: %s", TrueFalse(result));
  call.End();
  return result;
}

BOOL CDriverInstall::FreeINFFile() {
  Call call(u"CDriverInstall::FreeINFFile");
  auto fn = Export<FreeINFFileFn>(module, "FreeINFFile");
  if (!fn) return FALSE;
  const BOOL result = fn();
  call.Line(u"    value: %s", TrueFalse(result));
  call.End();
  return result;
}

void CDriverInstall::PrintTestPage(std::vector<CreatedPrinterRecord>& created) {
  Call call(u"CDriverInstall::PrintTestPage");
  if (auto withArray = Export<PrintTestPageWithArrayFn>(module, "PrintTestPageWithArray")) {
    std::vector<CreatedPrinterRecord> array(created);
    withArray(array.data(), static_cast<DWORD>(array.size()));
  } else if (auto byReference = Export<PrintTestPageFn>(module, "PrintTestPage")) {
    RecordList<CreatedPrinterRecord> list{created.data(), created.data() + created.size(),
                                          created.data() + created.capacity()};
    byReference(&list);
  } else {
    return;
  }
  call.End();
}

INT CDriverInstall::GetExistPrinterNumber(const std::u16string& driverIniPath, const std::u16string& pdlKey) {
  Call call(u"CDriverInstall::GetExistPrinterNumber");
  auto fn = Export<GetExistPrinterNumberFn>(module, "GetExistPrinterNumber");
  if (!fn) return 0;
  Writable ini(driverIniPath), key(pdlKey);
  const INT n = fn(ini.get(), key.get(), 1, 1);
  call.Line(u"    value: %d", n);
  call.End();
  return n;
}

BOOL CDriverInstall::GetExistScannerNumber(const std::u16string& driverIniPath) {
  Call call(u"CDriverInstall::GetExistScannerNumber");
  auto fn = Export<GetExistScannerNumberFn>(module, "GetExistScannerNumber");
  if (!fn) return FALSE;
  Writable ini(driverIniPath), key(u"SCAN");
  const BOOL result = fn(ini.get(), key.get()) != 0;
  call.Line(u"    value: %s", TrueFalse(result));
  call.End();
  return result;
}

CDriverUninstall::CDriverUninstall() { module = BindLibrary(kDrvUpdateName, loadedHere); }

CDriverUninstall::~CDriverUninstall() {
  if (module && loadedHere) FreeLibrary(module);
}

BOOL CDriverUninstall::IsExistPrinterDriver(const std::u16string& driverIniPath, const std::u16string& modelName,
                                            const std::u16string& pdlKey, DWORD* updateValue) {
  Call call(u"CDriverUninstall::IsExistPrinterDriver");
  auto fn = Export<IsExistPrinterDriverFn>(module, "IsExistPrinterDriver");
  if (!fn) return FALSE;
  Writable ini(driverIniPath), model(modelName), key(pdlKey);
  const BOOL result = fn(ini.get(), model.get(), key.get(), updateValue);
  call.Line(u"    Return: %s", TrueFalse(result));
  call.End();
  return result;
}

INT CDriverUninstall::UpdatePrinterDriver(const std::u16string& driverIniPath, const std::u16string& modelName,
                                          const std::u16string& pdlKey, DWORD updateValue, DWORD* second) {
  Call call(u"CDriverUninstall::UpdatePrinterDriver");
  auto fn = Export<UpdatePrinterDriverFn>(module, "UpdatePrinterDriver");
  if (!fn) return 0;
  Writable ini(driverIniPath), model(modelName), key(pdlKey);
  const INT code = fn(ini.get(), model.get(), key.get(), updateValue, second);
  call.Line(u"    value: %d", code);
  call.End();
  return code;
}
