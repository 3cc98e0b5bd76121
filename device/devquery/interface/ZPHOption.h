// The option classes: the reader of one printer's installed options (Printer
// MIB, Host Resources MIB and enterprise-253 objects), answering by option
// name, and its subclass that a query context binds to a printer, which
// accepts only the supported models. Both are exported from the library with
// all their members.
#pragma once

#include <cstdint>

#include "devquery/ZPH.h"
#include "devquery/ZPHPluginUSM.h"
#include "snmp/PmcStatus.h"
#include "snmp/ZPHUSMParams.h"

class PAL_API CZPHDevCommOption {
 public:
  // Defined out of line, so that the library exports them: callers copy
  // option objects they did not build.
  CZPHDevCommOption();
  CZPHDevCommOption(const CZPHDevCommOption&);
  CZPHDevCommOption& operator=(const CZPHDevCommOption&);

  virtual void destroy();
  virtual void SetCommunityStr(const char* community);
  virtual std::int32_t refresh_options();
  virtual std::int32_t Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm, DWORD timeout,
                            DWORD retries, DWORD max_message_size);
  virtual bool is_supported_OID(const char* prefix) = 0;
  // The text form hands out a pointer to the object's own text.
  virtual std::int32_t get_option(const char* name, char** text, int index) const;
  virtual std::int32_t get_option(const char* name, DWORD* value, int index) const;
  virtual std::int32_t get_option(const char* name, std::int32_t* value, int index) const;
  virtual std::int32_t get_option(const char* name, bool* value, int index) const;
  virtual ~CZPHDevCommOption();

  static void MediaDimensionToMediumSize(std::int32_t unit, std::int32_t feed, std::int32_t cross,
                                         std::int32_t* size, std::int32_t* direction);
  static void ConvertMediumLevel(std::int32_t unit, std::int32_t max_capacity, std::int32_t level,
                                 std::int32_t* capacity, std::int32_t* percent);

 protected:
  struct DeviceRow {
    std::int32_t index;
    std::int32_t status;
    char description[64];
  };
  struct InputTrayRow {
    std::int32_t position, type, size, direction, capacity, percent, feed, cross;
    char name[64];
    char description[256];
    char media_type[256];
  };
  struct OutputTrayRow {
    std::int32_t position, type, offset_stacking;
  };

  std::int32_t refresh_system_attributes();
  std::int32_t refresh_hrdevice_table();
  std::int32_t refresh_input_tray_table();
  std::int32_t refresh_output_tray_table();
  std::int32_t refresh_memory_size();
  std::int32_t refresh_prt_media_table();
  std::int32_t refresh_netware_attributes();
  std::int32_t refresh_xcm_hrdev_detail_setting();
  std::int32_t parse_version_value();
  bool has_device_index(int index) const;
  void initialize_data();

  // A GetData component set up for this printer with the OIDs added; none
  // and the status (logged) otherwise.
  class IPmcGetData* make_reader(const char* const* oids, size_t count, bool scalar, PmcStatus* status) const;
  class IPmcGetData* make_component(PmcStatus* status) const;
  PmcStatus init_component(class IPmcGetData* data) const;

  std::int32_t protocol_ = 0;
  char address_[64] = {};
  std::uint16_t port_ = 0;
  DWORD timeout_ = 0;
  DWORD retries_ = 0;
  DWORD max_message_size_ = 0;
  std::int32_t version_ = 0;
  ZPHUSMParams usm_{};
  char community_[256] = {};
  std::uint8_t community_set_ = 0;
  char rom_version_[64] = {};
  char sys_name_[256] = {};
  char netware_name_[256] = {};
  std::uint8_t duplex_module_ = 0;
  std::uint8_t manual_feed_ = 0;
  std::int32_t memory_size_ = 0;
  std::int32_t rom_major_ = 0, rom_minor_ = 0, rom_revision_ = 0;
  std::int32_t min_password_length_ = 0;
  std::int32_t user_prompt_ = 0;
  std::int32_t device_count_ = 0;
  DeviceRow devices_[50] = {};
  std::int32_t input_count_ = 0;
  InputTrayRow inputs_[20] = {};
  std::int32_t output_count_ = 0;
  OutputTrayRow outputs_[20] = {};
};

class PAL_API CZPHQuillonPOrbelOption : public CZPHDevCommOption {
 public:
  CZPHQuillonPOrbelOption();
  CZPHQuillonPOrbelOption(const CZPHQuillonPOrbelOption&);
  CZPHQuillonPOrbelOption& operator=(const CZPHQuillonPOrbelOption&);
  ~CZPHQuillonPOrbelOption() override;

  std::int32_t Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm, DWORD timeout, DWORD retries,
                    DWORD max_message_size) override;
  bool is_supported_OID(const char* prefix) override;
  std::int32_t get_option(const char* name, char** text, int index) const override;
  std::int32_t get_option(const char* name, std::int32_t* value, int index) const override;
  std::int32_t get_option(const char* name, bool* value, int index) const override;
  using CZPHDevCommOption::get_option;

 private:
  std::int32_t is_supported_device();

  char sys_object_id_[256] = {};
};

// The sysObjectID prefixes of the supported models, with their names; the
// device search uses the same table.
struct ZPHModel {
  const char* prefix;
  const char* name;
};
extern const ZPHModel kZPHModels[3];
