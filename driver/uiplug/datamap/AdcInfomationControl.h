// Kvpf::CADCInfomationControl: the driver configures itself from the
// printer. The auto-configuration module finds the printer behind the
// queue's port (or at a given address), and the device's installed options
// are translated into the driver's settings and written through the data
// manager. One object serves one request.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class IDataMgr;

// 0 success; 8 an address was chosen but nothing read; 1 failure on this
// side; 2 to 7 the module's own codes, passed through.
using AdcResult = std::int32_t;
constexpr AdcResult kAdcOk = 0;
constexpr AdcResult kAdcFailed = 1;
constexpr AdcResult kAdcAddressOnly = 8;

// Retrieval modes.
constexpr std::uint16_t kAdcInteractive = 1;
constexpr std::uint16_t kAdcAddressMode = 2;
constexpr std::uint16_t kAdcSilent = 3;

// Feature keyword -> option, ordered byte-wise by keyword.
using InstalledOptionMap = std::map<std::string, std::string>;

class CADCInfomationControl {
 public:
  CADCInfomationControl(HWND owner, IDataMgr* data);
  ~CADCInfomationControl();
  CADCInfomationControl(const CADCInfomationControl&) = delete;
  CADCInfomationControl& operator=(const CADCInfomationControl&) = delete;

  // `address` receives the network address when the retrieval got as far as
  // the read-back.
  virtual AdcResult Retrieve(std::uint16_t mode, std::string& address);
  // The interactive retrieval; its outcome is published in settings.
  virtual void RetrieveWithResult(std::string& address);
  virtual bool ReadBackAddress(AdcResult result);
  // Reads the device's options and writes them; false when refused.
  virtual bool ApplyInstalledOptions();

  // The settings tools' retrieval at a given address (community in the ANSI
  // code page): silent, with the address the module found read back.
  AdcResult RetrieveForAddress(const std::string& address, const std::string& community);

  // The model names the auto-configuration module by a plain file name,
  // which is loaded from the driver's own folder: no folder, drive or "..".
  static bool IsPlainModuleName(const std::string& name);

  const InstalledOptionMap& result_map() const { return result_map_; }
  // The tray papers of the last retrieval that read them all; empty otherwise.
  const InstalledOptionMap& tray_paper_map() const { return tray_paper_map_; }

 private:
  bool CollectInputs();
  AdcResult OpenAndSelect();
  void CloseDevice();

  // Device reads: the boolean text ("True", "False", empty when unread), an
  // integer (false when unread).
  std::string DeviceBool(const char* name, std::uint16_t index = 0);
  bool DeviceInt(const char* name, std::int32_t& value, std::uint16_t index = 0);
  bool DeviceText(const char* name, std::string& value, std::uint16_t index = 0);
  void MapEntry(const std::string& entry);
  void MapRomVersion();
  void MapTrayCompositionA();
  void MapTrayCompositionB();
  void MapHcfTrayA();
  void MapHcfTrayB();
  template <size_t N>
  void MapFirstHcfTray(const std::pair<const char*, const char*> (&trays)[N]);
  void MapFinisher();
  void MapPunch();
  void MapMailbox();
  void MapInstalledMemory();
  void MapMaxBookletNumber();
  void MapTwoSidedTrimmer();
  void MapTopTrayOffset();
  void MapCreepSize(const char* entry, const char* device_name);
  void MapDualColorPrint();
  std::vector<std::string> TrayCandidates();
  std::string TrayDefault();
  std::string SecondTrayKind();
  std::string FeatureDefault(const std::string& feature);
  // Tray papers: per tray the size, feed direction, type, colour and the two
  // dimensions the device reports, as tray settings.
  HRESULT MapTrayPapers(InstalledOptionMap& out);
  std::string FindPaperSizeOption(std::int32_t feed, std::int32_t cross_feed, std::int32_t code);
  bool IsOptionHidden(const std::string& feature, const std::string& option);
  std::string MapMediaType(const std::string& text);
  bool FindPaperTypeOption(const std::string& text, const std::string& custom_name, std::string& option);
  std::string MapMediaColor(const std::string& text);
  bool FindOptionByDeviceName(const std::string& feature, const std::string& text, std::string& option);
  UINT GetDeviceCodePage();
  void ClearCustomNames();
  void SetCustomName(const std::string& option, const std::string& name);
  bool IsLockRefused();
  // Whether `value` may be written to `feature`: one of its options, or
  // within its limits; a feature with neither takes any value.
  bool IsAdmissible(const std::string& feature, const std::string& value);
  void ShowLockMessage();

  IDataMgr* data_;
  void* device_ = nullptr;
  HWND owner_;
  std::uint16_t language_ = 0;
  std::uint16_t mode_ = 0;
  std::string device_library_;
  std::string object_id_prefix_;
  std::string module_path_;
  std::string address_library_;
  std::string driver_name_;
  std::string port_name_;
  std::string network_address_;
  std::string community_;
  InstalledOptionMap result_map_;
  InstalledOptionMap tray_paper_map_;
  std::int32_t tray_count_ex_result_ = 1;
  std::int32_t tray_count_result_ = 1;
  std::int32_t tray_count_ = 0;
  std::uint32_t tray_pattern_b_ = 0;
  bool fax_kit_ = false;
  bool read_back_ = false;
  std::u16string strings_;  // the model's string library; empty when unknown
};

}  // namespace Kvpf
