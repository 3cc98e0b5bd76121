// The information collector of a bound query context: the printer's address
// and SNMP settings, and the rows of the information tables as last read.
#pragma once

#include <cstdint>
#include <vector>

#include "devquery/ZPH.h"
#include "devquery/ZPHPluginUSM.h"
#include "snmp/PmcStatus.h"
#include "snmp/ZPHUSMParams.h"

class ZPHInfoCollector {
 public:
  ZPHInfoCollector();

  void set_read_community(const char* community);
  void set_write_community(const char* community);
  // Stores the printer and the security values of the holder (texts by
  // reference). -2 for a protocol without port or an address over 63
  // characters.
  std::int32_t init(const char* address, std::int32_t protocol, std::uint32_t timeout_ms, std::uint32_t retries,
                    IZPHPluginUSM* usm);

  enum Table { kStorage, kDevice, kInputTray, kInputTrayEx, kOutputTray, kToner, kAlert, kJob, kTableCount };

  // Reads a table from the printer; the number of rows kept on success.
  std::int32_t read_table(Table table, std::uint32_t job_kind, std::int32_t* count);
  // Copies one row of the last read; -11 beyond it.
  std::int32_t get_row(Table table, std::uint32_t index, void* row) const;
  std::int32_t read_printer(ZPHPrinterInfo* info);
  std::int32_t read_char_set(std::uint32_t kind, std::int32_t* char_set);
  std::int32_t cancel_job(const char* job_id);

 private:
  std::int32_t protocol_ = 0;
  char address_[64] = {};
  std::uint16_t port_ = 0;
  std::uint32_t timeout_ms_ = 0;
  std::uint32_t retries_ = 0;
  std::uint32_t max_message_size_ = 0;
  char read_community_[256] = {};
  bool read_community_set_ = false;
  char write_community_[256] = "private";  // or its setting
  std::int32_t version_ = 0;
  ZPHUSMParams usm_{};

  // A GetData component set up for this printer; `community` overrides the
  // read community. None and the status (logged) otherwise.
  class IPmcGetData* make_component(const char* community, PmcStatus* status) const;
  std::int32_t read_rows(Table table, std::uint32_t kind);
  std::int32_t read_input_trays_ex();
  std::int32_t message_text(std::uint32_t index, std::int32_t value, char (&field)[256]) const;

  std::vector<std::uint8_t> rows_[kTableCount];
  std::int32_t char_sets_[2] = {};
  ZPHPrinterInfo printer_{};
};
