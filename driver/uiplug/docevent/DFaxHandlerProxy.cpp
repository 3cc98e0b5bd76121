#include "DFaxHandlerProxy.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "DocEvent.h"
#include "description/DeviceDescription.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "pal/actctx.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "paper/PaperInfo.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"

namespace Kvpf {

namespace {

// Resource strings of the description's library: the registry key that names
// the module's data folder, and the data folder's own part.
constexpr UINT kFaxDataKeyString = 20835;
constexpr UINT kFaxDataFolderString = 26107;
// The largest packed address block taken from a module.
constexpr size_t kMaxPackedAddresses = 16u << 20;

bool IsPlainFileName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos && name != u"." && name != u"..";
}

std::u16string WithBackslash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  return folder;
}

// The length of a zero-terminated wide text, within a bound.
size_t BoundedLength(const WCHAR* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

WCHAR* CopyWide(const std::u16string& text) {
  auto* copy = new WCHAR[text.size() + 1];
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  copy[text.size()] = 0;
  return copy;
}

std::atomic<PluginActCtxSource> g_act_ctx_source{nullptr};

// A library loaded with the plug-in's context active.
HMODULE LoadUnderPluginContext(const std::u16string& path) {
  const PluginActCtxSource source = g_act_ctx_source.load();
  HANDLE context = source ? source() : INVALID_HANDLE_VALUE;
  ULONG_PTR cookie = 0;
  const bool active = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &cookie);
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (active) DeactivateActCtx(0, cookie);
  return module;
}

}  // namespace

void SetPluginActCtxSource(PluginActCtxSource source) { g_act_ctx_source.store(source); }

std::u16string PluginModuleFolder() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&PluginModuleFolder), &self) ||
      !self)
    return std::u16string();
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::u16string();
  const std::u16string full(path, n);
  const size_t slash = full.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : full.substr(0, slash + 1);
}

std::u16string FaxLibraryName(const std::string& value) {
  std::u16string name = pal::ToUtf16(value.substr(0, value.find(',')));
  return IsPlainFileName(name) ? name : std::u16string();
}

HMODULE LoadLocalisedLibrary(const std::u16string& folder, const std::u16string& name, LANGID language) {
  if (folder.empty() || !IsPlainFileName(name)) return nullptr;
  const std::u16string base = WithBackslash(folder);
  const std::u16string localised = AddLanguageSuffix(name, language);
  HMODULE module = nullptr;
  if (!localised.empty() && localised != name) module = LoadUnderPluginContext(base + localised);
  if (!module) module = LoadUnderPluginContext(base + name);
  return module;
}

std::vector<BYTE> PackFaxAddressRecord(const FaxAddressRecord* record) {
  std::vector<BYTE> block;
  if (!record) return block;
  const size_t limit = kMaxPackedAddresses / sizeof(WCHAR);
  // The destination list with its closing empty string.
  size_t list_chars = 0;
  if (record->destinations) {
    for (;;) {
      const size_t n = BoundedLength(record->destinations + list_chars, limit - list_chars);
      list_chars += n + 1;
      if (n == 0 || list_chars >= limit) break;
    }
  }
  size_t text_chars[7] = {};
  size_t total = sizeof(FaxAddressRecord) + list_chars * sizeof(WCHAR);
  for (int i = 0; i < 7; ++i) {
    if (!record->texts[i]) continue;
    text_chars[i] = BoundedLength(record->texts[i], limit) + 1;
    total += text_chars[i] * sizeof(WCHAR);
  }
  if (total > kMaxPackedAddresses) return block;
  block.assign(total, 0);
  FaxAddressRecord packed = *record;
  size_t at = sizeof(FaxAddressRecord);
  auto place = [&](const WCHAR* text, size_t chars) {
    auto* copy = reinterpret_cast<WCHAR*>(block.data() + at);
    // The last character is the terminator, written whatever the source held.
    std::memcpy(copy, text, (chars - 1) * sizeof(WCHAR));
    copy[chars - 1] = 0;
    at += chars * sizeof(WCHAR);
    return copy;
  };
  if (record->destinations) packed.destinations = place(record->destinations, list_chars);
  for (int i = 0; i < 7; ++i)
    if (record->texts[i]) packed.texts[i] = place(record->texts[i], text_chars[i]);
  std::memcpy(block.data(), &packed, sizeof packed);
  return block;
}

bool SplitMultiSz(const std::vector<BYTE>& block, std::vector<std::u16string>& out) {
  out.clear();
  if (block.size() < sizeof(FaxAddressRecord)) return false;
  FaxAddressRecord record;
  std::memcpy(&record, block.data(), sizeof record);
  if (!record.destinations) return false;
  // Read by offset inside the block, never through the pointer as it stands.
  const auto* base = block.data();
  const auto* list = reinterpret_cast<const BYTE*>(record.destinations);
  if (list < base + sizeof(FaxAddressRecord) || list >= base + block.size()) return false;
  size_t at = static_cast<size_t>(list - base);
  for (;;) {
    std::u16string item;
    for (; at + 1 < block.size(); at += 2) {
      WCHAR c = 0;
      std::memcpy(&c, base + at, sizeof c);
      if (c == 0) break;
      item.push_back(c);
    }
    if (at + 1 >= block.size()) return false;
    at += 2;
    if (item.empty()) return true;
    out.push_back(std::move(item));
  }
}

CDFaxHandlerProxy::CDFaxHandlerProxy(HANDLE printer, IDataMgr* data, CDeviceDescription_PlugIn* description,
                                     std::u16string help_file, std::u16string plugin_folder)
    : printer_(printer), data_(data), description_(description), help_file_(std::move(help_file)) {
  Bind(plugin_folder);
}

CDFaxHandlerProxy::~CDFaxHandlerProxy() {
  if (module_.fax) FreeLibrary(module_.fax);
  if (module_.layout) FreeLibrary(module_.layout);
}

void CDFaxHandlerProxy::Bind(const std::u16string& plugin_folder) {
  if (plugin_folder.empty() || !data_ || !description_) return;
  std::string value;
  if (data_->GetGlobalAttributeString("*DFaxDLL:", value) != S_OK) return;
  // The module comes from the plug-in's own folder and nowhere else.
  const std::u16string module_name = pal::ToUtf16(value);
  if (!IsPlainFileName(module_name)) return;

  DxdNodeHandle feature, option, name;
  if (description_->FindByValue(nullptr, &feature, "*Feature:", "RESDLL") != S_OK ||
      description_->FindByValue(&feature, &option, "*Option:", "LayoutRes") != S_OK ||
      description_->FindNth(&option, &name, "*Name:", 0) != S_OK)
    return;
  const char* text = description_->GetValueText(&name);
  const std::u16string layout_name = FaxLibraryName(text ? text : "");
  module_.layout = LoadLocalisedLibrary(description_->GetDescriptionFolder(), layout_name);
  if (!module_.layout) return;

  module_.fax = LoadLocalisedLibrary(plugin_folder, module_name);
  if (!module_.fax) return;
  auto resolve = [this](const char* export_name) { return GetProcAddress(module_.fax, export_name); };
  module_.set_help = reinterpret_cast<SetHelpFaxFn>(resolve("SetHelpFax"));
  module_.phonebook = reinterpret_cast<void*>(resolve("uiPhonebook"));
  module_.phonebook_ex = reinterpret_cast<void*>(resolve("uiPhonebookEx"));
  module_.start = reinterpret_cast<StartDocFaxFn>(resolve("StartDocFax"));
  module_.start_ex = reinterpret_cast<StartDocFaxExFn>(resolve("StartDocFaxEx"));
  module_.start_ex3 = reinterpret_cast<StartDocFaxEx3Fn>(resolve("StartDocFaxEx3"));
  module_.free_memory = reinterpret_cast<FreeAllocatedMemoryFaxFn>(resolve("FreeAllocatedMemory_Fax"));
  module_.bound = 1;
}

int CDFaxHandlerProxy::CheckHelpFax() {
  if (!module_.fax || help_file_.empty() || !module_.set_help) return 0;
  std::vector<WCHAR> buffer(help_file_.begin(), help_file_.end());
  buffer.push_back(0);
  return module_.set_help(buffer.data());
}

std::u16string CDFaxHandlerProxy::GetPhonebookFolder() {
  if (!description_) return std::u16string();
  const std::u16string folder = BuildCommonDocumentsPath(CDocumentsFolderPath(description_, kFaxDataFolderString));
  if (folder.empty()) return std::u16string();
  const int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) return std::u16string();
  return folder;
}

DWORD CDFaxHandlerProxy::GetPhonebookFlags() {
  DWORD flags = GetFaxFlags() & ~kFaxPhonebookExtended;
  if (Is("pfsst_QMR", "QMR_XII")) flags |= kFaxPhonebookExtended;
  return flags;
}

bool CDFaxHandlerProxy::OpenPhonebook(HWND owner, const std::u16string& folder, DWORD flags) {
  void* entry = (flags & kFaxPhonebookExtended) ? module_.phonebook_ex : module_.phonebook;
  if (!bound() || !entry) return false;
  std::vector<WCHAR> text(folder.size() + 1, 0);
  std::copy(folder.begin(), folder.end(), text.begin());
  reinterpret_cast<PhonebookFn>(entry)(owner, text.data(), flags);
  return true;
}

std::u16string CDFaxHandlerProxy::PrepareFaxDataKey() {
  const std::u16string folder = GetPhonebookFolder();
  if (folder.empty()) return std::u16string();
  std::u16string key;
  CResourceHandler resources(description_->GetDescriptionFolder());
  if (!resources.LoadDefaultString(description_, kFaxDataKeyString, key) || key.empty()) return std::u16string();
  if (!CCurrentUserRegAccess(key).SetString(u"", folder)) return std::u16string();
  return key;
}

bool CDFaxHandlerProxy::Is(const char* feature, const char* value) {
  std::string read;
  return data_ && data_->GetValue(feature, read) == S_OK && read == value;
}

DWORD CDFaxHandlerProxy::GetFaxFlags() {
  DWORD flags = 0x20;
  if (Is("pfsst_PJLUTF8", "On")) flags |= 0x200000;
  if (Is("PDLKind", "PS")) flags |= 0x10;
  if (Is("PhonebookExpansion", "True")) flags |= 0x2;
  if (Is("ReentryFaxAddress", "On")) flags |= 0x10000;
  if (Is("RestrictMultiaddressSend", "On")) flags |= 0x20000;
  if (Is("AddressSpecifyingMethod", "Speeddial")) flags |= 0x40000;
  if (Is("AddressSpecifyingMethod", "Addressbook")) flags |= 0x80000;
  if (Is("pfsst_DMP", "DMP_XII")) flags |= 0x1000000;
  return flags | 0x100000;
}

DWORD CDFaxHandlerProxy::GetFaxFlagsEx() {
  DWORD flags = GetFaxFlags() | 0x4;
  std::vector<std::string> defaults;
  if (data_ && data_->GetFeatureAttributeValues("PaperSize", "DefaultOption", defaults) == S_OK &&
      !defaults.empty() && defaults.front() == "Letter")
    flags |= 0x8;
  return flags;
}

DWORD CDFaxHandlerProxy::GetPhonebookAddressMax() {
  std::string text;
  if (!data_ || data_->GetValue("PhonebookAddressMax", text) != S_OK || text.empty()) return 0;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > std::numeric_limits<DWORD>::max()) return 0;
  }
  return value > 2000 ? static_cast<DWORD>(value) : 0;
}

bool CDFaxHandlerProxy::PrepareExchange(std::vector<BYTE>& exchange) {
  exchange.assign(kFaxExchangeSize, 0);
  const std::u16string key = PrepareFaxDataKey();
  if (key.empty()) return false;
  const size_t chars = std::min(key.size(), kFaxExchangeSize / sizeof(WCHAR) - 1);
  std::memcpy(exchange.data(), key.data(), chars * sizeof(WCHAR));
  return true;
}

int CDFaxHandlerProxy::Finish(int result, const std::vector<BYTE>& exchange, std::string& answer, bool* cancelled) {
  if (result == 0 && cancelled) *cancelled = true;
  if (result == 1) {
    // Only what lies inside the buffer, whether or not the module ended it.
    const char* text = reinterpret_cast<const char*>(exchange.data());
    answer.assign(text, strnlen(text, exchange.size()));
  }
  return result;
}

int CDFaxHandlerProxy::StartDocFax(HWND parent, std::string& answer, bool* cancelled) {
  if (!bound() || CheckHelpFax() == 0) return 0;
  std::vector<BYTE> exchange;
  if (!PrepareExchange(exchange) || !module_.start) return 0;
  return Finish(module_.start(0, parent, exchange.data(), GetFaxFlags()), exchange, answer, cancelled);
}

int CDFaxHandlerProxy::StartDocFaxEx(HWND parent, std::string& answer, std::vector<BYTE>& addresses,
                                     bool* cancelled) {
  if (!bound() || CheckHelpFax() == 0) return 0;
  std::vector<BYTE> exchange;
  if (!PrepareExchange(exchange) || !module_.start_ex) return 0;
  FaxAddressRecord record{};
  const int result = module_.start_ex(0, parent, exchange.data(), GetFaxFlagsEx(), printer_, &record);
  if (result == 1) {
    addresses = PackFaxAddressRecord(&record);
    if (module_.free_memory) module_.free_memory(&record);
  }
  return Finish(result, exchange, answer, cancelled);
}

int CDFaxHandlerProxy::StartDocFaxEx3(HWND parent, std::string& answer, std::vector<BYTE>& addresses,
                                      bool* cancelled, bool cover_sheet) {
  if (!bound() || CheckHelpFax() == 0) return 0;
  std::vector<BYTE> exchange;
  if (!PrepareExchange(exchange) || !module_.start_ex3) return 0;
  FaxAddressRecord record{};
  FaxAddressRecord* passed = cover_sheet ? &record : nullptr;
  auto attribute = [this](const char* key) {
    std::string value;
    if (data_->GetGlobalAttributeString(key, value) != S_OK) value.clear();
    return CopyWide(pal::ToUtf16(value));
  };
  FaxExtraRecord extra{};
  IDeviceModelMgr* manager = data_->GetDeviceModelMgr();
  extra.account_popup = manager && IsAccountPopupRequired(manager, "Form") ? 1 : 0;
  extra.sys_object_id = attribute("*SysObjectID:");
  extra.extension_module = attribute("*DFaxExDLL:");
  extra.address_resources = attribute("*AddResoDLL:");
  extra.layout_library = module_.layout;
  const int result = module_.start_ex3(0, parent, exchange.data(), GetFaxFlagsEx(), printer_, passed, &extra,
                                       GetPhonebookAddressMax());
  delete[] extra.sys_object_id;
  delete[] extra.extension_module;
  delete[] extra.address_resources;
  if (result == 1) {
    if (passed) addresses = PackFaxAddressRecord(passed);
    if (module_.free_memory) module_.free_memory(passed);
  }
  return Finish(result, exchange, answer, cancelled);
}

int CDFaxHandlerProxy::Start(HWND parent, bool cover_sheet, std::string& answer, std::vector<BYTE>& addresses,
                             bool* cancelled) {
  if (module_.start_ex3) return StartDocFaxEx3(parent, answer, addresses, cancelled, cover_sheet);
  if (cover_sheet) return StartDocFaxEx(parent, answer, addresses, cancelled);
  return StartDocFax(parent, answer, cancelled);
}

}  // namespace Kvpf
