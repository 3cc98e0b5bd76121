// The option classes: the reader of one printer's installed options and its
// model-checking subclass that a query context binds to a printer.
#pragma once

#include <cstdint>

#include "devquery/ZPH.h"
#include "devquery/ZPHPluginUSM.h"

class CZPHDevCommOption {
 public:
  CZPHDevCommOption();
  CZPHDevCommOption(const CZPHDevCommOption&) = default;
  CZPHDevCommOption& operator=(const CZPHDevCommOption&) = default;

  virtual void destroy() { delete this; }
  virtual void SetCommunityStr(const char* community);
  virtual std::int32_t refresh_options();
  virtual std::int32_t Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm, DWORD timeout,
                            DWORD retries, DWORD max_message_size);
  virtual bool is_supported_OID(const char* prefix) = 0;
  virtual std::int32_t get_option(const char* name, char* text, int index) const;
  virtual std::int32_t get_option(const char* name, DWORD* value, int index) const;
  virtual std::int32_t get_option(const char* name, std::int32_t* value, int index) const;
  virtual std::int32_t get_option(const char* name, bool* value, int index) const;
  virtual ~CZPHDevCommOption() = default;

 protected:
  std::int32_t protocol_ = 0;
  char address_[64] = {};
  std::uint16_t port_ = 0;
  DWORD timeout_ = 0;
  DWORD retries_ = 0;
  DWORD max_message_size_ = 0;
  std::int32_t version_ = 0;
  const char* user_name_ = nullptr;
  std::int32_t security_level_ = 0;
  std::int32_t auth_protocol_ = 0;
  std::int32_t priv_protocol_ = 0;
  const char* auth_pass_phrase_ = nullptr;
  const char* priv_pass_phrase_ = nullptr;
  const char* context_name_ = nullptr;
  char community_[256] = {};
  std::uint8_t community_set_ = 0;
};

class CZPHQuillonPOrbelOption : public CZPHDevCommOption {
 public:
  CZPHQuillonPOrbelOption() = default;
  CZPHQuillonPOrbelOption(const CZPHQuillonPOrbelOption&) = default;
  CZPHQuillonPOrbelOption& operator=(const CZPHQuillonPOrbelOption&) = default;

  std::int32_t Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm, DWORD timeout, DWORD retries,
                    DWORD max_message_size) override;
  bool is_supported_OID(const char* prefix) override;
  std::int32_t get_option(const char* name, char* text, int index) const override;
  std::int32_t get_option(const char* name, std::int32_t* value, int index) const override;
  std::int32_t get_option(const char* name, bool* value, int index) const override;
  using CZPHDevCommOption::get_option;

 private:
  std::int32_t is_supported_device() const;

  char sys_object_id_[256] = {};
};
