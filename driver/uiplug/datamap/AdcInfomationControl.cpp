/*
 * Reads a printer's network address, installed options and tray papers through a loaded device
 * module and stores them as feature values in the data manager. Retrieve drives a run:
 * CollectInputs gathers names and paths, OpenAndSelect opens a device into device_,
 * ReadBackAddress takes the address, ApplyInstalledOptions maps the rest, and CloseDevice ends it.
 * The rules fill result_map_ first, and its entries are written only after the lock check and a
 * test against the model. The device readers need device_ to be open, so the mapping methods work
 * only inside such a run. mode_, the tray counts and the tray pattern are shared state that has to
 * be set before the rules run.
 */
#include "AdcInfomationControl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AdcModuleStub.h"
#include "constraints/CstMessage.h"
#include "constraints/CstResults.h"
#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"
#include "pal/codepage.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// String ids, loaded from the library in strings_: the first holds a language number as text, the
// other two are the messages stored in ADCResult.
constexpr UINT kLanguageString = 8308;
constexpr UINT kRetrievedMessage = 30107;
constexpr UINT kNotRetrievedMessage = 30108;
// Constraint records of this level take an option out of the choice, both in TrayCandidates and in
// IsOptionHidden.
constexpr ConstraintLevel kHideLevel = 10;
// Set to "On" after a retrieval that ends in kAdcOk; an address-only result leaves them as they
// are.
constexpr const char* kCapsChanged[] = {"CapsOtherChanged", "CapsPapersChanged", "CapsInputBinsChanged",
                                        "CapsExtentChanged"};

// Two codes count as success, since an address-only answer still leaves a usable device. Callers
// that need the full result compare with kAdcOk instead.
bool Goes(std::int32_t code) { return code == kAdcOk || code == kAdcAddressOnly; }

// Goes through UTF-16, because the Windows calls convert only between a code page and wide text.
// Each step asks for the length first and then converts. An empty text or a failed length query
// gives an empty string.
std::string Convert(const std::string& text, UINT from, UINT to) {
  if (text.empty()) return {};
  // The source length is passed explicitly, so the returned length counts no terminator and the
  // buffers need no extra character.
  const int wide_length = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide_length <= 0) return {};
  std::u16string wide(wide_length, u'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), wide_length);
  const int length = WideCharToMultiByte(to, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(length, '\0');
  WideCharToMultiByte(to, 0, wide.data(), wide_length, out.data(), length, nullptr, nullptr);
  return out;
}

// The module calls take narrow text in the system's ANSI code page, while the data manager's
// narrow strings are treated as UTF-8.
std::string Ansi(const std::u16string& text) {
  return Convert(pal::ToUtf8(text), CP_UTF8, CP_ACP);
}

// Printer information of `level` for `printer`, or an empty buffer.
std::vector<BYTE> PrinterInfo(HANDLE printer, DWORD level) {
  // The first call has no buffer and serves only to put the required size in needed. A size of
  // zero or a failing second call ends in an empty buffer, which callers test before casting it to
  // a structure.
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (!needed || !GetPrinterW(printer, level, buffer.data(), needed, &needed)) buffer.clear();
  return buffer;
}

// Same two-step size query as PrinterInfo, for the driver of the printer in the default
// environment.
std::vector<BYTE> DriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (!needed || !GetPrinterDriverW(printer, nullptr, level, buffer.data(), needed, &needed)) buffer.clear();
  return buffer;
}

// "a.b.c" packed as (a << 16) | (b << 8) | c; 0 when unreadable.
std::uint32_t PackVersion(const std::string& text) {
  // Parts that are left out count as 0 and the last two are cut to a byte: "1.2.3" gives 0x010203
  // and "1.2" gives 0x010200. Callers treat 0 as no version.
  if (text.empty() || text.size() > 31) return 0;
  std::uint32_t parts[3] = {};
  size_t start = 0;
  for (int i = 0; i < 3 && start <= text.size(); ++i) {
    size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    parts[i] = static_cast<std::uint32_t>(std::strtoul(text.substr(start, end - start).c_str(), nullptr, 10));
    // Steps past the dot. After the last part start lies beyond the text, which ends the loop.
    start = end + 1;
  }
  return (parts[0] << 16) | ((parts[1] & 0xFF) << 8) | (parts[2] & 0xFF);
}

// Spelling of the boolean options in the model. Comparisons elsewhere are with exactly these two
// words.
std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// Only keeps its arguments; the printer is first asked when one of the retrieve methods is called.
CADCInfomationControl::CADCInfomationControl(HWND owner, IDataMgr* data) : data_(data), owner_(owner) {}

// Retrieve closes the device it opened before it returns, so there is no close here.
CADCInfomationControl::~CADCInfomationControl() = default;

// ---------------------------------------------------------------- inputs and module calls

bool CADCInfomationControl::CollectInputs() {
  // The string library comes first because the language number below is loaded from it, and
  // RetrieveWithResult takes its message text from it later. Without it the retrieval stops here
  // and Retrieve returns kAdcFailed.
  if (!data_ || !data_->GetDefaultResourceDll("String", strings_) || strings_.empty()) return false;
  if (data_->GetValue("NetworkAddress", network_address_) != S_OK) network_address_.clear();
  std::u16string language;
  language_ = 0;
  if (data_->LoadResourceString(strings_, kLanguageString, language)) {
    const long value = std::strtol(pal::ToUtf8(language).c_str(), nullptr, 10);
    // The attribute is a 16-bit number, so a text outside 1 to 65535 becomes 0, and OpenAndSelect
    // then leaves the language unset.
    language_ = value > 0 && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
  }
  HANDLE printer = data_->GetPrinterHandle();
  const std::vector<BYTE> info = PrinterInfo(printer, 2);
  if (info.empty()) return false;
  // The structure's string pointers lead into the info buffer, so the names are copied out while
  // the buffer is alive.
  const auto* queue = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  driver_name_ = queue->pDriverName ? Ansi(queue->pDriverName) : std::string();
  port_name_ = queue->pPortName ? Ansi(queue->pPortName) : std::string();
  // Cleared first, so that a path from an earlier run can't stand in when this one finds no
  // module; an empty path fails the method below.
  module_path_.clear();
  const std::vector<BYTE> driver = DriverInfo(printer, 3);
  std::string module;
  // The module name comes from the model's data and is joined to a folder below, so it is used
  // only when it is a bare file name.
  if (!driver.empty() && data_->GetGlobalAttributeString("*DriverADCDLL:", module) == S_OK &&
      IsPlainModuleName(module)) {
    // pDependentFiles is a list of strings that each end in a null, so converting from its start
    // yields just the first file.
    const auto* files = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data());
    const std::string first = files->pDependentFiles ? Ansi(files->pDependentFiles) : std::string();
    const size_t folder_end = first.find_last_of("\\/");
    // The module is looked for beside the driver's first dependent file: "C:\drv\a.dll" and
    // "adc.dll" give "C:\drv\adc.dll". A first file without a folder leaves the path empty.
    if (folder_end != std::string::npos) module_path_ = first.substr(0, folder_end + 1) + module;
  }
  if (module_path_.empty()) return false;
  // These three may be absent from the model. They are then emptied rather than kept from an
  // earlier run, and the method still succeeds.
  for (auto [attribute, text] : {std::pair{"*AddResoDLL:", &address_library_}, std::pair{"*DeviceDLL:", &device_library_},
                                 std::pair{"*SysObjectID:", &object_id_prefix_}})
    if (data_->GetGlobalAttributeString(attribute, *text) != S_OK) text->clear();
  std::string community;
  // Held in the ANSI code page for the module; ReadBackAddress converts it back to UTF-8 before
  // storing it.
  community_ = data_->GetValue("CommunityName", community) == S_OK ? Convert(community, CP_UTF8, CP_ACP) : "";
  return true;
}

// Refuses separators, a drive colon and "..", so the joined path can't leave the driver's folder.
// A name such as "a..dll" is refused as well.
bool CADCInfomationControl::IsPlainModuleName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

// Opens a device, sets its attributes and selects the printer. On success the handle goes to
// device_ and CloseDevice must release it; on failure it is closed here and device_ stays null.
AdcResult CADCInfomationControl::OpenAndSelect() {
  device_ = nullptr;
  if (!AdcModuleStub::SetModulePath(module_path_.c_str())) return kAdcFailed;
  void* device = AdcModuleStub::OpenDevice(address_library_.c_str(), device_library_.c_str());
  if (!device) return kAdcFailed;
  AdcResult result = kAdcOk;
  // After the first failing attribute the later ones are skipped, so result keeps the code of the
  // step that failed, and the selection isn't tried.
  const auto set = [&](const char* name, const void* value) {
    if (Goes(result)) result = AdcModuleStub::SetAttribute(device, name, value);
  };
  if (language_ != 0) set("_KVZADC_LangId", &language_);
  set("_KVZADC_Mode", &mode_);
  // An address is offered only in the address and silent modes; the interactive mode leaves it out
  // even when one is stored.
  if ((mode_ == kAdcAddressMode || mode_ == kAdcSilent) && !network_address_.empty())
    set("_KVZADC_EWSTryAddress", network_address_.c_str());
  // The attributes are passed by pointer, so the two numbers live in the method's scope and not
  // inside the block. In silent mode they keep a printer that does not answer from holding up the
  // caller.
  const std::int32_t seconds = 1, retries = 0;
  if (mode_ == kAdcSilent) {
    set("_KVZADC_RetrTimeout", &seconds);
    set("_KVZADC_RetrRetries", &retries);
  }
  set("_KVZADC_CommunityName", community_.c_str());
  // The owner window goes along with the port and driver names as text in the ANSI code page.
  if (Goes(result))
    result = AdcModuleStub::SelectDevice(device, owner_, port_name_.c_str(), driver_name_.c_str(),
                                         object_id_prefix_.c_str());
  // An address-only result keeps the device open too, as the address still has to be read from it.
  if (Goes(result)) {
    device_ = device;
    return result;
  }
  AdcModuleStub::CloseDevice(device);
  return result;
}

// Can be called with no device open and more than once, since device_ is cleared after the close.
void CADCInfomationControl::CloseDevice() {
  if (device_) AdcModuleStub::CloseDevice(device_);
  device_ = nullptr;
}

// ---------------------------------------------------------------- operations

AdcResult CADCInfomationControl::Retrieve(std::uint16_t mode, std::string& address) {
  // Stored before anything else: OpenAndSelect, ReadBackAddress and ApplyInstalledOptions all
  // branch on it.
  mode_ = mode;
  AdcResult result = CollectInputs() ? OpenAndSelect() : kAdcFailed;
  // A silent run skips reading the address back unless RetrieveForAddress has asked for it; the
  // address then returned is the one CollectInputs found.
  const bool read_back = mode != kAdcSilent || read_back_;
  // If the address can't be read back, neither the caller's address nor the installed options are
  // touched.
  if (!read_back || ReadBackAddress(result)) {
    address = network_address_;
    // Options are applied only after a full success and not in address mode. A refused lock turns
    // the good result into kAdcFailed, which the callers then report or act on.
    if (result == kAdcOk && mode != kAdcAddressMode && !ApplyInstalledOptions()) result = kAdcFailed;
  }
  // Reached on each path, including the one where opening failed, and placed last because the
  // option rules still read from the device.
  CloseDevice();
  return result;
}

// Takes the address from the open device into network_address_. Address mode insists on kAdcOk. In
// the other modes a failed selection skips the device and carries on with an empty address, which
// interactive mode also stores.
bool CADCInfomationControl::ReadBackAddress(AdcResult result) {
  std::string address;
  if (mode_ == kAdcAddressMode) {
    if (result != kAdcOk) return false;
  }
  if (mode_ == kAdcAddressMode || Goes(result)) {
    char buffer[256] = {};
    // device_ is open here, because OpenAndSelect leaves it set whenever its result passes Goes.
    if (!Goes(AdcModuleStub::GetValueString(device_, "_KVZADC_NetworkAddress", 0, buffer))) return false;
    // strnlen stops at the end of the buffer, so a text that fills it without a terminator isn't
    // read past.
    address.assign(buffer, strnlen(buffer, sizeof buffer));
    // Interactive mode also reads the community name from the device and stores it when it differs
    // from the one sent.
    if (mode_ == kAdcInteractive) {
      char community[256] = {};
      if (!Goes(AdcModuleStub::GetValueString(device_, "_KVZADC_CommunityName", 0, community))) return false;
      const std::string read(community, strnlen(community, sizeof community));
      if (read != community_) {
        community_ = read;
        data_->SetValue("CommunityName", Convert(community_, CP_ACP, CP_UTF8));
      }
    }
  }
  // The other modes hand the address back to the caller through Retrieve without storing it here.
  if (mode_ == kAdcInteractive) data_->SetValue("NetworkAddress", address);
  network_address_ = address;
  return true;
}

// Reports three outcomes. Full success sets the change flags, status "On" and the retrieved
// message; address only gives "On" with the not-retrieved message; a failure gives "Off" with that
// same message.
void CADCInfomationControl::RetrieveWithResult(std::string& address) {
  const AdcResult result = Retrieve(kAdcInteractive, address);
  if (result == kAdcOk)
    for (const char* flag : kCapsChanged) data_->SetValue(flag, "On");
  const char* status = Goes(result) ? "On" : "Off";
  const UINT message = result == kAdcOk ? kRetrievedMessage : kNotRetrievedMessage;
  std::string bidi;
  // The feature that receives the status is looked up by name; where none is found, the status
  // isn't stored.
  if (GetBidiQueryName(data_, bidi) == S_OK && !bidi.empty()) data_->SetValue(bidi, status);
  std::u16string text;
  // strings_ is empty when CollectInputs found no string library, and ADCResult then keeps its old
  // text.
  if (!strings_.empty() && data_->LoadResourceString(strings_, message, text)) data_->SetValueW("ADCResult", text);
}

// Retrieves silently from a given address. CollectInputs reads the address and community from the
// data manager, so both are put there for the run and the former values are kept to be restored.
// The community argument is in the ANSI code page.
AdcResult CADCInfomationControl::RetrieveForAddress(const std::string& address, const std::string& community) {
  if (!data_) return kAdcFailed;
  // Makes the silent Retrieve read the address back from the device. Reset at the end, so that a
  // later plain silent run does not.
  read_back_ = true;
  std::string kept_address, kept_community;
  if (data_->GetValue("NetworkAddress", kept_address) != S_OK) kept_address.clear();
  if (data_->GetValue("CommunityName", kept_community) != S_OK) kept_community.clear();
  data_->SetValue("NetworkAddress", address);
  data_->SetValue("CommunityName", Convert(community, CP_ACP, CP_UTF8));
  // Starts as the requested address, so that one is stored if the retrieval succeeds but the
  // device's own address can't be read.
  std::string read = address;
  const AdcResult result = Retrieve(kAdcSilent, read);
  // Anything short of kAdcOk, an address-only result included, puts the former address back.
  if (result != kAdcOk) {
    data_->SetValue("NetworkAddress", kept_address);
  } else {
    data_->SetValue("NetworkAddress", read);
    for (const char* flag : kCapsChanged) data_->SetValue(flag, "On");
  }
  // The community is restored after success as well; it served only this run.
  data_->SetValue("CommunityName", kept_community);
  read_back_ = false;
  return result;
}

// ---------------------------------------------------------------- device values

std::string CADCInfomationControl::DeviceBool(const char* name, std::uint16_t index) {
  // Has three answers: "True", "False", or an empty string when the read failed. A test for ==
  // "True" therefore takes a failed read as not present, while a test for == "False" needs a
  // successful read.
  std::int16_t value = 0;
  if (!Goes(AdcModuleStub::GetValueBoolean(device_, name, index, &value))) return {};
  return Bool(value != 0);
}

// Returns whether the read worked. A caller has to look at that, since a 0 in value may also be a
// real reading.
bool CADCInfomationControl::DeviceInt(const char* name, std::int32_t& value, std::uint16_t index) {
  value = 0;
  return Goes(AdcModuleStub::GetValueInteger(device_, name, index, &value));
}

// Leaves value unchanged when the read fails.
bool CADCInfomationControl::DeviceText(const char* name, std::string& value, std::uint16_t index) {
  char buffer[256] = {};
  if (!Goes(AdcModuleStub::GetValueString(device_, name, index, buffer))) return false;
  value.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

// The first DefaultOption value of the feature, or an empty string if the model gives none.
std::string CADCInfomationControl::FeatureDefault(const std::string& feature) {
  std::vector<std::string> values;
  if (data_->GetFeatureAttributeValues(feature, "DefaultOption", values) != S_OK || values.empty()) return {};
  return values[0];
}

// ---------------------------------------------------------------- writing

bool CADCInfomationControl::IsAdmissible(const std::string& feature, const std::string& value) {
  // A feature with an option list accepts only those keywords. Without one the value must be a
  // whole number within whichever bounds exist, both included; with neither list nor bounds, any
  // value passes. With bounds 0 and 999, "999" passes and "1000" does not.
  std::vector<std::string> options;
  if (data_->GetOptionKeywords(feature, options, 0) == S_OK && !options.empty())
    return std::find(options.begin(), options.end(), value) != options.end();
  std::vector<std::string> low, high;
  const bool has_low = data_->GetFeatureAttributeValues(feature, "*MinValue:", low) == S_OK && !low.empty();
  const bool has_high = data_->GetFeatureAttributeValues(feature, "*MaxValue:", high) == S_OK && !high.empty();
  if (!has_low && !has_high) return true;
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 10);
  // strtoll accepts a leading number, so "12a" is refused by the character left at end. An empty
  // text leaves nothing there and needs its own test.
  if (value.empty() || !end || *end) return false;
  if (has_low && number < std::strtoll(low[0].c_str(), nullptr, 10)) return false;
  if (has_high && number > std::strtoll(high[0].c_str(), nullptr, 10)) return false;
  return true;
}

// Collects the device's values in result_map_, checks them against the locks and then writes them.
// Returns false only when a lock refuses the result.
bool CADCInfomationControl::ApplyInstalledOptions() {
  std::vector<std::string> entries;
  if (data_->GetOptionKeywords("InstallableOptionList", entries, 0) != S_OK) entries.clear();
  result_map_.clear();
  std::string value;
  // The tray pattern and the fax kit steer rules in MapEntry, so they are read before the entries.
  // If a setting can't be read, the member keeps its value.
  if (data_->GetValue("pfsst_ADCInputTrayPattern", value) == S_OK) tray_pattern_b_ = value == "PatternB" ? 1 : 0;
  if (data_->GetValue("FaxKit3_SC34097", value) == S_OK) fax_kit_ = value == "True";
  tray_count_ex_result_ = AdcModuleStub::GetNumberOfInputTrayInfoEx(device_, &tray_count_);
  // The plain count is asked only when the extended one fails. MapTrayPapers uses the same two
  // results to choose which call reads each tray.
  if (!Goes(tray_count_ex_result_)) tray_count_result_ = AdcModuleStub::GetNumberOfInputTrayInfo(device_, &tray_count_);
  // Only entries in the model's list get a rule run; the dual colour and diffusion values below
  // are read for each model.
  for (const std::string& entry : entries) MapEntry(entry);
  MapDualColorPrint();
  std::int32_t number = 0;
  // Written directly and not through result_map_, once the model's bounds accept it.
  if (DeviceInt("AddressDataMaxVolume", number) && IsAdmissible("PhonebookAddressMax", std::to_string(number)))
    data_->SetValue("PhonebookAddressMax", std::to_string(number));
  static constexpr std::pair<const char*, const char*> kDiffusion[] = {
      {"DiffusionValueOfInitialLightK", "Config_DiffusionValue_BlackLow"},
      {"DiffusionValueOfInitialLightC", "Config_DiffusionValue_CyanLow"},
      {"DiffusionValueOfInitialLightM", "Config_DiffusionValue_MagentaLow"},
      {"DiffusionValueOfInitialNormalK", "Config_DiffusionValue_BlackMid"},
      {"DiffusionValueOfInitialNormalC", "Config_DiffusionValue_CyanMid"},
      {"DiffusionValueOfInitialNormalM", "Config_DiffusionValue_MagentaMid"},
      {"DiffusionValueOfInitialDarkK", "Config_DiffusionValue_BlackHigh"},
      {"DiffusionValueOfInitialDarkC", "Config_DiffusionValue_CyanHigh"},
      {"DiffusionValueOfInitialDarkM", "Config_DiffusionValue_MagentaHigh"}};
  // A reading of -1 is stored as 0; a value that can't be read gets no entry.
  for (const auto& [name, setting] : kDiffusion)
    if (DeviceInt(name, number)) result_map_[setting] = std::to_string(number == -1 ? 0 : number);
  // Checked before the map is written: one refused feature drops the whole map and ends the
  // method, so no mapped option is stored halfway.
  if (IsLockRefused()) {
    ShowLockMessage();
    result_map_.clear();
    return false;
  }
  // A value the printer reports that the model does not offer is not
  // written: the setting keeps what it had.
  for (const auto& [feature, option] : result_map_)
    if (IsAdmissible(feature, option)) data_->SetValue(feature, option);
  // Comes after the options because it needs the tray composition found above. Its values skip
  // IsAdmissible: a size such as "*Size:200000,300000" is built here and isn't an option keyword.
  // If a tray can't be read none of them are written, yet the method still succeeds.
  if (MapTrayPapers(tray_paper_map_) == S_OK)
    for (const auto& [feature, value] : tray_paper_map_) data_->SetValue(feature, value);
  // Runs after the writes above, so a change listed here replaces the value just stored for the
  // same feature. The other modes leave this out.
  if (mode_ == kAdcInteractive) {
    CFinalSolutionsInfo solutions;
    if (data_->GetFinalSolutions(nullptr, 0, "AllProp", "OPEN", solutions))
      for (const CstRecord& change : solutions.GetList()) data_->SetValue(change.feature, change.option);
  }
  return true;
}

// True if a feature that may not change has been mapped to something other than its locked option.
// A mapped value equal to the lock is accepted, and without a device description nothing is
// locked.
bool CADCInfomationControl::IsLockRefused() {
  IDeviceModelMgr* manager = data_->GetDeviceModelMgr();
  if (!manager || !manager->GetDescription()) return false;
  CDXDAccess access(manager->GetDescription());
  const CCustomizeInfo customize(&access);
  for (const auto& [feature, option] : result_map_)
    if (customize.IsNotChange(feature) && !customize.IsLockedTo(feature, option)) return true;
  return false;
}

void CADCInfomationControl::ShowLockMessage() {
  if (strings_.empty()) return;
  CCstMessage_116(data_, strings_, owner_).Show();
}

// ---------------------------------------------------------------- rules

void CADCInfomationControl::MapEntry(const std::string& entry) {
  // Shared by the rules below as the place the integer readings go. An entry that matches no rule
  // adds nothing to the map.
  std::int32_t n = 0;
  // Stores nothing on a failed read and says whether it stored something, which InnerOutputTray
  // uses to choose its fallback.
  const auto put_bool = [&](const std::string& feature, const char* name) {
    const std::string text = DeviceBool(name);
    if (!text.empty()) result_map_[feature] = text;
    return !text.empty();
  };
  // Applies rule to the reading and stores its text; a failed read leaves the map without the
  // entry.
  const auto put_int = [&](const std::string& feature, const char* name, auto rule) {
    if (DeviceInt(name, n)) result_map_[feature] = rule(n);
  };
  // The two rules differ for readings other than 0 and 1: a reading of 2 is "False" here and
  // "True" for not_zero.
  const auto one = [](std::int32_t v) { return Bool(v == 1); };
  const auto not_zero = [](std::int32_t v) { return Bool(v != 0); };

  if (entry == "ROMVersion") return MapRomVersion();
  // One reading fills two settings, so that both agree.
  if (entry == "HardDisk") {
    const std::string text = DeviceBool("HardDisk");
    if (!text.empty()) result_map_["HardDisk"] = result_map_["HardDisk_ADC"] = text;
    return;
  }
  // Entry name first, then the name the device knows it by; the two often differ.
  static constexpr std::pair<const char*, const char*> kBooleans[] = {
      {"RamDisk", "RamDisk"},          {"DuplexOption", "DuplexModule"},      {"SeparatorsCoversTray", "FinisherInterposer"},
      {"SideOutputTray", "OutTraySide"}, {"BookletTray", "FinisherBooklet"},  {"TriFoldOutputTray", "FinisherFolder"},
      {"TrimmerSquareFold", "TrimmerSquareFold"}, {"CoilPunch", "GBCPuncher"}, {"CoilPunchPro", "GBCSpartaPunch"},
      {"FaxModule", "FAXUnit"},        {"Stacker", "OutTrayHCS"},             {"PerfectBinder", "PerfectBinder"}};
  for (const auto& [feature, name] : kBooleans)
    if (entry == feature) return static_cast<void>(put_bool(feature, name));
  static constexpr std::pair<const char*, const char*> kOnes[] = {{"EnvelopeTraySetting", "EnvelopeTraySetting"},
                                                                   {"EnvelopeFuser", "UseEnvelopeAsPaperType"},
                                                                   {"SmallSizeFeederSetting", "SmallTraySetting"},
                                                                   {"UseSpecialPaper", "LongSizePrintDetection"}};
  for (const auto& [feature, name] : kOnes)
    if (entry == feature) return put_int(feature, name, one);
  static constexpr std::pair<const char*, const char*> kNotZeros[] = {
      {"CancelGlossLimitation", "PrintLimitedOffCoating1"},
      {"CancelTabStockSpecificationLimitation", "PrintLimitedOffTabPaper"},
      {"SpeedModeSetting", "SpeedModeSetting"}};
  for (const auto& [feature, name] : kNotZeros)
    if (entry == feature) return put_int(feature, name, not_zero);
  if (entry == "InstalledMemory") return MapInstalledMemory();
  if (entry == "TrayComposition") return tray_pattern_b_ ? MapTrayCompositionB() : MapTrayCompositionA();
  // Needs both readings: "True" only when the catch tray is there and the device clearly says it
  // has no finisher. If the finisher flag can't be read, the result is "False".
  if (entry == "OffsetCatchTray") {
    result_map_[entry] = Bool(DeviceBool("OffsetCatch") == "True" && DeviceBool("Finisher") == "False");
    return;
  }
  if (entry == "C3FinTopTray_Offset") return MapTopTrayOffset();
  // The tray pattern read in ApplyInstalledOptions selects the set of device flags, here as for
  // the tray composition.
  if (entry == "HCFTray") return tray_pattern_b_ ? MapHcfTrayB() : MapHcfTrayA();
  if (entry == "Finisher") return MapFinisher();
  if (entry == "HolePunchingSettings") return MapPunch();
  if (entry == "MaxBookletNumber") return MapMaxBookletNumber();
  if (entry == "UseBlackAndWhiteFreeMode") {
    // Other device values have no option of the feature to stand for.
    if (DeviceInt("MonochromeFreemodeSetting", n) && (n == 1 || n == 2)) result_map_[entry] = n == 1 ? "On" : "Off";
    return;
  }
  // The second name is tried only when the first can't be read; a "False" from the first is final.
  if (entry == "InnerOutputTray") {
    if (!put_bool(entry, "OutTrayCenter2")) put_bool(entry, "OutTrayHCCT");
    return;
  }
  if (entry == "MailboxTray") return MapMailbox();
  if (entry == "TwosidedTrimmer") return MapTwoSidedTrimmer();
  // The suffix is a bin number from 1 to 10 without a leading zero, so "PermissionMailbox07" is
  // ignored.
  if (entry.size() > 17 && entry.compare(0, 17, "PermissionMailbox") == 0) {
    const std::string digits = entry.substr(17);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2) return;
    const int bin = std::atoi(digits.c_str());
    if (bin < 1 || bin > 10 || std::to_string(bin) != digits) return;
    // Bit bin - 1 set means the bin is reserved, which gives "False". With a reading of 5 (binary
    // 101), bins 1 and 3 are "False" and bin 2 is "True".
    if (DeviceInt("MonopolyMailboxBin", n)) result_map_[entry] = Bool(((n >> (bin - 1)) & 1) == 0);
    return;
  }
  // Type 2 is required in both cases. With the kit setting on, the service status must also differ
  // from 2, and if either reading fails there is no entry.
  if (entry == "FaxKit2") {
    std::int32_t service = 0;
    if (!fax_kit_) {
      if (DeviceInt("FAXType", n)) result_map_[entry] = Bool(n == 2);
    } else if (DeviceInt("FAXType", n) && DeviceInt("EmbeddedFAXServiceStatus", service)) {
      result_map_[entry] = Bool(n == 2 && service != 2);
    }
    return;
  }
  if (entry == "PhonebookExpansion") return put_int(entry, "FAXMaxSpeedDial", [](std::int32_t v) { return Bool(v >= 999); });
  // The reading counts from 1: 1 gives "Mm" and 5 gives "Legal". Readings outside that range add
  // no entry.
  if (entry == "RegionalPaperSetting") {
    static constexpr const char* kRegions[] = {"Mm", "Inch", "Legal13", "Kai", "Legal"};
    if (DeviceInt("PaperSizeGroupSetting", n) && n >= 1 && n <= 5) result_map_[entry] = kRegions[n - 1];
    return;
  }
  if (entry == "SwitchPaperSize")
    return put_int(entry, "PaperSize8KSetting", [](std::int32_t v) { return std::string(v == 1 ? "Taiwan" : "GCO"); });
  if (entry == "MinDigitPasscode")
    return put_int(entry, "MinPasswordLength", [](std::int32_t v) { return std::to_string(v); });
  // 0, 1 and 2 have their own option; any other reading becomes "Both".
  if (entry == "SelectAccountingID") {
    return put_int(entry, "UserPromptSetting", [](std::int32_t v) {
      return std::string(v == 0 ? "None" : v == 1 ? "UserID" : v == 2 ? "AccountID" : "Both");
    });
  }
  if (entry == "NormalPaperCreepSize") return MapCreepSize("NormalPaperCreepSize", "TrimmingShiftValueStationaryPaper");
  if (entry == "ThickPaperCreepSize") return MapCreepSize("ThickPaperCreepSize", "TrimmingShiftValueThickPaper");
}

// Picks the ROMVersion option by upper limits. Each option but the last has a limit it must stay
// below, so the options have to be listed with rising limits.
void CADCInfomationControl::MapRomVersion() {
  std::int32_t major = 0, minor = 0, revision = 0;
  if (!DeviceInt("PrinterRomVersionMajor", major) || !DeviceInt("PrinterRomVersionMinor", minor) ||
      !DeviceInt("PrinterRomVersionRevision", revision))
    return;
  // Packed the same way as PackVersion does it, so that the two numbers can be compared directly.
  const std::uint32_t version = (static_cast<std::uint32_t>(major) << 16) |
                                ((static_cast<std::uint32_t>(minor) & 0xFF) << 8) |
                                (static_cast<std::uint32_t>(revision) & 0xFF);
  if (version == 0) return;
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("ROMVersion", options, 0) != S_OK || options.empty()) return;
  // The last option is left out because it needs no limit and takes whatever the others don't.
  // With limits "1.2.0" and "1.5.0" for the first two of three options, a device at 1.2.0 isn't
  // below the first limit and gets the second option.
  for (size_t i = 0; i + 1 < options.size(); ++i) {
    std::vector<std::string> limit;
    if (data_->GetOptionAttributeValues("ROMVersion", options[i], "*Tamsin_ROMLimit:", limit) != S_OK ||
        limit.empty())
      return;
    const std::uint32_t packed = PackVersion(limit[0]);
    // A limit that is absent or unreadable ends the search with no entry, rather than skipping to
    // an option that may be too high.
    if (packed == 0) return;
    if (version < packed) {
      result_map_["ROMVersion"] = options[i];
      return;
    }
  }
  result_map_["ROMVersion"] = options.back();
}

// The option's *DdmMap: number must equal the device's megabytes exactly; there is no rounding to
// the nearest size. Options without the attribute are passed over, and with no match the setting
// stays as it was.
void CADCInfomationControl::MapInstalledMemory() {
  std::int32_t megabytes = 0;
  if (!DeviceInt("MemorySizeInMByte", megabytes)) return;
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("InstalledMemory", options, 0) != S_OK) return;
  for (const std::string& option : options) {
    std::vector<std::string> map;
    if (data_->GetOptionAttributeValues("InstalledMemory", option, "*DdmMap:", map) != S_OK || map.empty()) continue;
    if (std::strtol(map[0].c_str(), nullptr, 10) == megabytes) {
      result_map_["InstalledMemory"] = option;
      return;
    }
  }
}

// Caps the device's count at the model's maximum: a reading of 30 with a maximum of 20 gives
// "MaxBookletNum_20". Nothing is stored if the count couldn't be read.
void CADCInfomationControl::MapMaxBookletNumber() {
  std::int32_t count = 0;
  const bool read = DeviceInt("FinisherBookletImpression", count);
  std::vector<std::string> limit;
  if (data_->GetFeatureAttributeValues("MaxBookletNumber", "*MaxValue:", limit) == S_OK && !limit.empty()) {
    const auto most = static_cast<std::uint16_t>(std::strtoul(limit[0].c_str(), nullptr, 10));
    count = std::min<std::int32_t>(count, most);
  }
  if (read) result_map_["MaxBookletNumber"] = "MaxBookletNum_" + std::to_string(count);
}

// The creaser counts only together with the trimmer; alone it gives "False". Flags that can't be
// read count as absent, so an entry is made in each case.
void CADCInfomationControl::MapTwoSidedTrimmer() {
  const bool trimmer = DeviceBool("FinSheetTrimmer") == "True";
  const bool creaser = DeviceBool("FinCreaser") == "True";
  result_map_["TwosidedTrimmer"] = trimmer && creaser ? "TrueWithCreaser" : Bool(trimmer);
}

// Offset stacking is looked up for one output tray, found by its name, and only with finisher type
// 9, the one MapFinisher calls "C3Finisher". Another type, or no tray of that name, gives "False".
void CADCInfomationControl::MapTopTrayOffset() {
  std::string value = "False";
  std::int32_t type = 0, trays = 0;
  if (DeviceInt("FinisherType", type) && type == 9 && DeviceInt("NumberOfOutputTray", trays)) {
    // The second bound keeps the 16-bit index from wrapping round when the device reports a very
    // large count.
    for (std::int32_t i = 0; i < trays && i <= 0xFFFF; ++i) {
      const auto index = static_cast<std::uint16_t>(i);
      std::string name;
      if (!DeviceText("OutputTrayName", name, index) || name != "Right Top Tray") continue;
      value = Bool(DeviceBool("OutputOffsetStacking", index) == "True");
      break;
    }
  }
  result_map_["C3FinTopTray_Offset"] = value;
}

// Turns the device's type number into an option. Types 5 and 13 need a further flag to tell two
// models apart, and numbers not listed become "None". If the type can't be read, no entry is made.
void CADCInfomationControl::MapFinisher() {
  std::int32_t type = 0;
  if (!DeviceInt("FinisherType", type)) return;
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("Finisher", options, 0) != S_OK) options.clear();
  std::string fold;
  // The folder flag is read only when the model offers the folding variant; otherwise fold stays
  // empty, type 5 means "DFinisher" and the last line adds nothing.
  if (std::find(options.begin(), options.end(), "DFinisherFold") != options.end()) fold = DeviceBool("FinisherFolder");
  const std::string pinless = DeviceBool("FinisherPinlessStapler");
  std::string finisher;
  switch (type) {
    case 2: finisher = "BFinisher"; break;
    case 4: finisher = "CFinisher"; break;
    case 5: finisher = fold == "True" ? "DFinisherFold" : "DFinisher"; break;
    case 6: case 8: finisher = "AFinisher"; break;
    case 7: finisher = "SBFinisher"; break;
    case 9: finisher = "C3Finisher"; break;
    case 10: finisher = "GAFinisher"; break;
    case 11: finisher = "D2GFinisher"; break;
    case 12: finisher = "GA4Finisher"; break;
    case 13: finisher = pinless == "True" ? "GB2Finisher" : "GB3Finisher"; break;
    default: finisher = "None"; break;
  }
  result_map_["Finisher"] = finisher;
  // Stored for whichever finisher type was found, as long as the flag was read.
  if (!fold.empty()) result_map_["TriFoldOutputTray"] = fold;
}

// The flags for a combined punch win over the single ones. Among the single ones, 3 and 4 holes
// without 2 give "3_4Holes", while 2, 3 and 4 together give "2_3_Holes" because 3 is tested before
// 4.
void CADCInfomationControl::MapPunch() {
  const auto on = [&](const char* name) { return DeviceBool(name) == "True"; };
  const bool h2 = on("FinisherPunchHole2"), h3 = on("FinisherPunchHole3"), h4 = on("FinisherPunchHole4"),
             h24 = on("FinisherPunchHole2_4"), h23 = on("FinisherPunchHole2_3");
  const char* value = h24 ? "2_4_Holes"
                      : h23 ? "2_3_Holes"
                      : !h2 && h3 && h4 ? "3_4Holes"
                      : !h2 && h3 ? "3_Holes"
                      : !h2 && h4 ? "4_Holes"
                      : !h2 ? "None"
                      : h3 ? "2_3_Holes"
                      : h4 ? "2_4_Holes"
                      : "2_Holes";
  result_map_["HolePunchingSettings"] = value;
}

// The model's own option list shows which form the feature has: one with a "False" option takes
// the plain flag, others take a bin count.
void CADCInfomationControl::MapMailbox() {
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("MailboxTray", options, 0) != S_OK) return;
  if (std::find(options.begin(), options.end(), "False") != options.end()) {
    const std::string text = DeviceBool("OutTrayMailBox");
    if (!text.empty()) result_map_["MailboxTray"] = text;
    return;
  }
  std::string value = "None";
  // The finisher flag decides the size, so a mailbox whose finisher flag can't be read is "4bin".
  if (DeviceBool("OutTrayMailBox") == "True") value = DeviceBool("Finisher") == "True" ? "10bin" : "4bin";
  result_map_["MailboxTray"] = value;
}

// The first of the device's feeder flags that is set names the option.
template <size_t N>
void CADCInfomationControl::MapFirstHcfTray(const std::pair<const char*, const char*> (&trays)[N]) {
  // Stays "None" when no flag is set or none can be read. The order of the table matters, since
  // the search stops at the first hit.
  std::string value = "None";
  for (const auto& [name, option] : trays)
    if (DeviceBool(name) == "True") {
      value = option;
      break;
    }
  result_map_["HCFTray"] = value;
}

void CADCInfomationControl::MapHcfTrayA() {
  // If InTrayHCF and InTrayHCF2 are both set, the result is "HCF1", as it stands first.
  static constexpr std::pair<const char*, const char*> kTrays[] = {{"InTrayHCF", "HCF1"},
                                                                    {"InTrayHCF2", "HCF2"},
                                                                    {"InTrayHCFA3", "HCF1A3"},
                                                                    {"InTrayHCFA3_2", "HCF2A3"},
                                                                    {"InTrayHCF3_1", "HCF1A3_31"}};
  MapFirstHcfTray(kTrays);
}

void CADCInfomationControl::MapHcfTrayB() {
  // Flags for the other tray pattern. Two of them lead to the same option, "HCF2A3".
  static constexpr std::pair<const char*, const char*> kTrays[] = {
      {"InTrayExistHCF", "HCF1"},       {"InTrayExistHCF2", "HCF2"},       {"InTrayExistHCFA3", "HCF1A3"},
      {"InTrayExistHCFPF35", "HCF2A3"}, {"InTrayExistHCFPF32", "HCF2A3"}, {"InTrayExistHCFPF31", "HCF1A3_31"},
      {"InTrayExistHCF21", "HCF1_PF21"}};
  MapFirstHcfTray(kTrays);
}

// The TrayComposition options that can be chosen now: those of the model less the ones constrained
// at kHideLevel. If the options can't be read the list is empty, and MapTrayCompositionB then
// falls back to the default.
std::vector<std::string> CADCInfomationControl::TrayCandidates() {
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("TrayComposition", options, 0) != S_OK) return {};
  CCstOptionsInfo constrained;
  if (data_->GetConstrainedOptions(nullptr, 0, "TrayComposition", constrained))
    for (const auto& record : constrained.GetList())
      if (record.level == kHideLevel) std::erase(options, record.option);
  return options;
}

std::string CADCInfomationControl::TrayDefault() { return FeatureDefault("TrayComposition"); }

// Tells the two-tray forms apart. The return code itself matters here: code 3 counts as "2Tray",
// and any other failure gives an empty string. That is why this doesn't go through DeviceBool,
// which hides the code.
std::string CADCInfomationControl::SecondTrayKind() {
  std::int16_t value = 0;
  const std::int32_t code = AdcModuleStub::GetValueBoolean(device_, "InTrayExistSTM", 0, &value);
  if (Goes(code)) return value ? "2Tray" : "2TrayCabinet";
  return code == 3 ? "2Tray" : "";
}

// Tests the flags from the largest set of trays down, so the first one set decides.
void CADCInfomationControl::MapTrayCompositionA() {
  const std::vector<std::string> candidates = TrayCandidates();
  const auto candidate = [&](const std::string& option) {
    return std::find(candidates.begin(), candidates.end(), option) != candidates.end();
  };
  const auto on = [&](const char* name) { return DeviceBool(name) == "True"; };
  std::string value;
  if (on("InTrayEx2HCF") || on("InTrayEx3HCF")) {
    value = "4TrayHC";
  } else if (on("InTrayEx3")) {
    value = "4Tray";
  } else if (on("InTrayEx2")) {
    // A model that doesn't offer "3Tray", or hides it at present, gets "4Tray".
    value = candidate("3Tray") ? "3Tray" : "4Tray";
  } else if (!on("InTrayEx1")) {
    // Without the first extra tray, "1Tray" needs both a tray count of 2 and an option that can be
    // chosen; otherwise the model's default is used.
    std::int32_t trays = 0;
    if (DeviceInt("NumberOfInputTray", trays) && trays == 2 && candidate("1Tray")) value = "1Tray";
    if (value.empty()) value = TrayDefault();
  } else {
    // May be empty. MapTrayPapers then uses the stored composition instead of this entry.
    value = SecondTrayKind();
  }
  result_map_["TrayComposition"] = value;
}

// Works from the number of trays, after taking off those that aren't part of the composition. It
// relies on the count made in ApplyInstalledOptions; if both count calls failed, the default is
// used.
void CADCInfomationControl::MapTrayCompositionB() {
  std::string value;
  if (Goes(tray_count_ex_result_) || Goes(tray_count_result_)) {
    const auto on = [&](const char* name) { return DeviceBool(name) == "True"; };
    const bool hcf = on("InTrayExistHCF"), hcf2 = on("InTrayExistHCF2"), hcfa3 = on("InTrayExistHCFA3"),
               pf35 = on("InTrayExistHCFPF35"), pf32 = on("InTrayExistHCFPF32"), pf31 = on("InTrayExistHCFPF31"),
               hcf21 = on("InTrayExistHCF21"), interposer = on("FinisherInterposer");
    // Trays to take off for the feeder: 2, 1 or none, by the flag that is set. Where flags of both
    // kinds are set, 2 wins.
    const int c = (hcf2 || pf35 || pf32) ? 2 : (hcf || hcfa3 || pf31 || hcf21) ? 1 : 0;
    // With 7 trays, an interposer and InTrayExistHCF2 set, 7 - 1 - 2 leaves 4, which is "3Tray",
    // or "2Tray_HCF" if InTrayExistHTMA4GPF is set.
    const std::int32_t k = tray_count_ - (interposer ? 1 : 0) - c;
    switch (k) {
      case 2: value = "1Tray"; break;
      case 3: value = on("InTrayExistHTMA4GPF") ? "1Tray_HCF" : SecondTrayKind(); break;
      case 4: value = on("InTrayExistHTMA4GPF") ? "2Tray_HCF" : "3Tray"; break;
      case 5: value = on("InTrayExistTTM") ? "4TrayHC" : "4Tray"; break;
      case 6: value = "5Tray"; break;
      default: break;
    }
  }
  // An empty value, or one the model lacks or hides, is replaced by the default.
  const std::vector<std::string> candidates = TrayCandidates();
  if (std::find(candidates.begin(), candidates.end(), value) == candidates.end()) value.clear();
  if (value.empty()) value = TrayDefault();
  result_map_["TrayComposition"] = value;
}

// The device's value counts only while the stored TrimmerSquareFold setting is "True" and the
// reading succeeds; otherwise the entry goes to the model's default.
void CADCInfomationControl::MapCreepSize(const char* entry, const char* device_name) {
  std::string square_fold;
  std::int32_t value = 0;
  if (data_->GetValue("TrimmerSquareFold", square_fold) == S_OK && square_fold == "True" &&
      DeviceInt(device_name, value)) {
    result_map_[entry] = std::to_string(value);
    return;
  }
  result_map_[entry] = FeatureDefault(entry);
}

// Bit 0x02 alone decides: a reading of 3 is "On" and 1 is "Off". If it can't be read the model's
// default is used, and without a default there is no entry.
void CADCInfomationControl::MapDualColorPrint() {
  std::int32_t value = 0;
  if (DeviceInt("PrintLimitedColorSetting", value)) {
    result_map_["DualColorPrint"] = (value & 0x02) ? "On" : "Off";
    return;
  }
  const std::string fallback = FeatureDefault("DualColorPrint");
  if (!fallback.empty()) result_map_["DualColorPrint"] = fallback;
}

// ---------------------------------------------------------------- tray papers

namespace {

// Stored when a paper's size, type or colour has no match in the model.
constexpr const char* kUndefined = "*Undefined";
// Prefix of a size given by its two sides; MapTrayPapers also recognises a free size by it.
constexpr const char* kFreeSize = "*Size:";
// Largest difference, itself included, at which two lengths count as equal, in the unit of the
// device's dimensions.
constexpr std::int32_t kSameSideTolerance = 1000;

// Device colour names and their options, looked up before the model's own *TamsinName: values.
constexpr std::pair<const char*, const char*> kMediaColors[] = {
    {"white", "White"},         {"blue", "Blue"},          {"yellow", "Yellow"},     {"green", "Green"},
    {"pink", "Pink"},           {"transparent", "Clear"},  {"ivory", "Ivory"},       {"gray", "Gray"},
    {"buff", "Buff"},           {"goldenrod", "Goldenrod"}, {"red", "Red"},          {"orange", "Orange"},
    {"custom1", "Custom01"},    {"custom2", "Custom02"},   {"custom3", "Custom03"},  {"custom4", "Custom04"},
    {"custom5", "Custom05"},    {"other", "Other"},        {"xxxxx", "Auto"}};

// Settings that hold the user's names for custom colours and paper types. They are emptied before
// each reading of the trays, so that a name the printer no longer reports doesn't stay.
constexpr const char* kCustomNames[] = {
    "Custom01_CustomName",           "Custom02_CustomName",           "Custom03_CustomName",
    "Custom04_CustomName",           "Custom05_CustomName",           "Custom_PaperType01_CustomName",
    "Custom_PaperType02_CustomName", "Custom_PaperType03_CustomName", "Custom_PaperType04_CustomName",
    "Custom_PaperType05_CustomName"};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  // The length test comes first because the loop reads a character of text for each one of the
  // prefix. The casts are needed since tolower is undefined for negative char values.
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// "name(custom)" -> "name" and "custom": the name runs to the last ")" (to the
// end without one).
void SplitCustomName(std::string& text, std::string& custom_name) {
  // "custom1(Sky (light))" becomes "custom1" and "Sky (light)". Without a "(" both strings stay as
  // they are.
  const size_t open = text.find('(');
  if (open == std::string::npos) return;
  const size_t close = text.rfind(')');
  // Taken before the resize below, which cuts this part off the text.
  custom_name = close == std::string::npos || close < open ? text.substr(open + 1)
                                                         : text.substr(open + 1, close - open - 1);
  text.resize(open);
}

// "customtypeN" and "custompaperN" (N 1 to 40, no leading zero) name
// "Custom_PaperNN".
bool CustomPaperOption(const std::string& text, std::string& option) {
  // The prefixes must match in case here: "customtype7" gives "Custom_Paper07" and "custompaper40"
  // gives "Custom_Paper40".
  std::string digits;
  if (StartsWith(text, "custompaper")) digits = text.substr(11);
  else if (StartsWith(text, "customtype")) digits = text.substr(10);
  else return false;
  if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int n = std::atoi(digits.c_str());
  if (n < 1 || n > 40) return false;
  option = std::string("Custom_Paper") + (n < 10 ? "0" : "") + std::to_string(n);
  return true;
}

// The device's text fields have a fixed size and may be filled to the last character, so the
// length is limited to the field.
std::string FixedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

void CADCInfomationControl::ClearCustomNames() {
  for (const char* name : kCustomNames) data_->SetValue(name, "");
}

// Fills out with size, direction, type, colour and both dimensions for each tray. It gives all
// trays or none: one tray that can't be read empties the map and returns E_FAIL. The custom names
// are cleared, and set again, in the data manager directly.
HRESULT CADCInfomationControl::MapTrayPapers(InstalledOptionMap& out) {
  out.clear();
  ClearCustomNames();
  std::string composition;
  // The composition found in this run comes before the stored one, which may not match the trays
  // just counted.
  const auto chosen = result_map_.find("TrayComposition");
  if (chosen != result_map_.end() && !chosen->second.empty()) composition = chosen->second;
  else if (data_->GetValue("TrayComposition", composition) != S_OK) composition.clear();
  const bool extended = Goes(tray_count_ex_result_);
  if (!extended && !Goes(tray_count_result_)) return E_FAIL;
  for (std::int32_t i = 0; i < tray_count_ && i <= 0xFFFF; ++i) {
    const auto index = static_cast<std::uint16_t>(i);
    // The fifth tray is used only by the "5Tray" composition; in the others it has no settings of
    // its own to fill.
    if (index == 4 && composition != "5Tray") continue;
    // Both calls fill the same row. The plain one has no extended size code, so 0 is set, which
    // makes FindPaperSizeOption compare the dimensions.
    ZPHInputTrayInfoEx row{};
    std::int32_t code = 0;
    if (extended) {
      code = AdcModuleStub::GetInputTrayInfoEx(device_, index, &row);
    } else {
      code = AdcModuleStub::GetInputTrayInfo(device_, index, &row.tray);
      row.extended = 0;
    }
    if (!Goes(code)) {
      out.clear();
      return E_FAIL;
    }
    const std::int32_t feed = row.tray.mediaDimFeedDirDeclared, cross = row.tray.mediaDimXFeedDirDeclared;
    const std::string size = FindPaperSizeOption(feed, cross, row.extended);
    // A free size whose sides are nearly equal counts as square, and a small difference must not
    // turn its direction: 200000 by 200500 is "SEF". Other papers are "LEF" as soon as the feed
    // side is the shorter one, such as 210000 by 297000.
    const bool square_free_size =
        StartsWith(size, kFreeSize) && std::llabs(static_cast<long long>(feed) - cross) <= kSameSideTolerance;
    const char* direction = feed < cross && !square_free_size ? "LEF" : "SEF";
    const std::string type = MapMediaType(FixedText(row.tray.mediaType, sizeof row.tray.mediaType));
    const std::string colour = MapMediaColor(FixedText(row.tray.mediaColor, sizeof row.tray.mediaColor));
    // The settings are numbered by the composition, not by the device's index, which starts at 0.
    const std::string n = std::to_string(MapTrayNumberByComposition(composition, static_cast<DWORD>(i) + 1));
    out["PaperSize_Tray" + n] = size;
    out["PaperDirection_Tray" + n] = direction;
    out["PaperType_Tray" + n] = type;
    out["PaperColor_Tray" + n] = colour;
    // The dimensions go in as declared, feed then cross feed, not sorted by length as in the free
    // size text.
    out["PaperWidth_Tray" + n] = std::to_string(feed);
    out["PaperLength_Tray" + n] = std::to_string(cross);
  }
  return S_OK;
}

// Finds the option for a paper by its size code if code is above 0, or by its dimensions if it is
// 0. A negative code skips the search. Whatever finds no option is written as a free size, such as
// "*Size:210000,297000".
std::string CADCInfomationControl::FindPaperSizeOption(std::int32_t feed, std::int32_t cross_feed,
                                                       std::int32_t code) {
  if (feed < 1 || cross_feed < 1) return kUndefined;
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("PaperSize", options, 0) != S_OK) return kUndefined;
  // Sorted so that a paper matches whichever edge is fed first. The model's PaperDimension is
  // compared as shorter side, then longer.
  const std::int32_t shorter = std::min(feed, cross_feed), longer = std::max(feed, cross_feed);
  // The option for a size entered by hand is not a paper the tray can match, so it is taken out of
  // the search.
  const auto specify = std::find(options.begin(), options.end(), "SpecifySize");
  if (specify != options.end()) options.erase(specify);
  if (code >= 0) {
    for (const std::string& option : options) {
      std::vector<std::string> values;
      bool qualifies = false;
      if (code > 0) {
        qualifies = data_->GetOptionAttributeValues("PaperSize", option, "*pfvMediumSize:", values) == S_OK &&
                    !values.empty() && std::strtol(values[0].c_str(), nullptr, 10) == code;
      } else if (data_->GetOptionAttributeValues("PaperSize", option, "PaperDimension", values) == S_OK &&
                 values.size() >= 2) {
        const long width = std::strtol(values[0].c_str(), nullptr, 10);
        const long length = std::strtol(values[1].c_str(), nullptr, 10);
        // Both sides must be within the tolerance: against 210000, a side of 211000 matches and
        // 211001 does not.
        qualifies = std::labs(shorter - width) <= kSameSideTolerance && std::labs(longer - length) <= kSameSideTolerance;
      }
      // A hidden option is passed over and the search goes on, as a later one may fit as well.
      if (qualifies && !IsOptionHidden("PaperSize", option)) return option;
    }
  }
  return std::string(kFreeSize) + std::to_string(shorter) + "," + std::to_string(longer);
}

// If the constraints can't be read, the option counts as visible.
bool CADCInfomationControl::IsOptionHidden(const std::string& feature, const std::string& option) {
  CCstOptionsInfo constrained;
  if (!data_->GetConstrainedOptions(nullptr, 0, feature, constrained)) return false;
  for (const auto& record : constrained.GetList())
    if (record.option == option && record.level == kHideLevel) return true;
  return false;
}

// Only names that begin like a custom paper are split, in any case of letters; a "(" in another
// name belongs to it.
std::string CADCInfomationControl::MapMediaType(const std::string& text) {
  std::string name = text, custom_name;
  if ((StartsWithNoCase(name, "customPaper") || StartsWithNoCase(name, "Custom Type")) &&
      name.find('(') != std::string::npos)
    SplitCustomName(name, custom_name);
  std::string option;
  if (!FindPaperTypeOption(name, custom_name, option)) return kUndefined;
  // Stored only once an option is found, since the setting's name is made from it.
  if (!custom_name.empty()) SetCustomName(option, custom_name);
  return option;
}

// Looks for a plain custom name first, then compares with each option's *TamsinName:. A name with
// a custom part skips the first step and needs a listed option.
bool CADCInfomationControl::FindPaperTypeOption(const std::string& text, const std::string& custom_name,
                                                std::string& option) {
  std::vector<std::string> options;
  if (data_->GetOptionKeywords("PaperType", options, 0) != S_OK) return false;
  // A plain custom paper name stands for its option even where the model
  // does not list it.
  if (custom_name.empty() && CustomPaperOption(text, option)) return true;
  for (const std::string& candidate : options) {
    std::vector<std::string> values;
    if (data_->GetOptionAttributeValues("PaperType", candidate, "*TamsinName:", values) != S_OK || values.empty())
      continue;
    std::string name = values[0];
    // The model writes a blank as "@", so "Heavy@Paper" matches the device's "Heavy Paper".
    std::replace(name.begin(), name.end(), '@', ' ');
    if (name == text) {
      option = candidate;
      return true;
    }
  }
  return false;
}

std::string CADCInfomationControl::MapMediaColor(const std::string& text) {
  std::string name = text, custom_name;
  // The split leaves the bare device name for the table: "custom2(Sky)" is found as "custom2" and
  // gives "Custom02", with "Sky" as its custom name.
  if (StartsWith(name, "custom") && name.find('(') != std::string::npos) SplitCustomName(name, custom_name);
  for (const auto& [device, option] : kMediaColors)
    if (name == device) {
      if (!custom_name.empty()) SetCustomName(option, custom_name);
      return option;
    }
  std::string option;
  // Reached by names the table doesn't have. A custom part split off above isn't stored in this
  // case.
  return FindOptionByDeviceName("PaperColor", name, option) ? option : kUndefined;
}

// Compares the first *TamsinName: value as it stands, without the "@" replacement that
// FindPaperTypeOption makes. The first match in the model's order wins.
bool CADCInfomationControl::FindOptionByDeviceName(const std::string& feature, const std::string& text,
                                                   std::string& option) {
  std::vector<std::string> options;
  if (data_->GetOptionKeywords(feature, options, 0) != S_OK) return false;
  for (const std::string& candidate : options) {
    std::vector<std::string> values;
    if (data_->GetOptionAttributeValues(feature, candidate, "*TamsinName:", values) == S_OK && !values.empty() &&
        values[0] == text) {
      option = candidate;
      return true;
    }
  }
  return false;
}

// The code page of the device's custom names, asked from the device itself, so it has to be open.
// If the device gives no character set, the model's feature set decides.
UINT CADCInfomationControl::GetDeviceCodePage() {
  // Numbers of the IANA character set registry; 932 below is the Windows code page for Shift JIS.
  constexpr std::int32_t kIanaUtf8 = 106, kIanaShiftJis = 17, kIanaUsAscii = 3;
  std::int32_t char_set = 0;
  if (!Goes(AdcModuleStub::GetCharSet(device_, 0, &char_set))) return GetFeatureSetCodePage(data_->GetDeviceModelMgr());
  switch (char_set) {
    case kIanaUtf8: return CP_UTF8;
    case kIanaShiftJis: return 932;
    case kIanaUsAscii: return CP_ACP;
    default: return GetACP();
  }
}

// The name arrives as bytes in the device's encoding, so it is converted to wide text before it is
// stored. "Custom02" is kept under "Custom02_CustomName".
void CADCInfomationControl::SetCustomName(const std::string& option, const std::string& name) {
  data_->SetValueW(option + "_CustomName", CodePageToWide(name, GetDeviceCodePage()));
}

}  // namespace Kvpf
