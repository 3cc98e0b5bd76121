// The GetData component: how the option classes and the query context ask
// one agent for data. Created, given a community and `init`ed with the
// agent's address and SNMP settings, filled with OIDs, then used for one
// read (one integer, several integers, one text or a whole table) or one
// write, and released. Every request goes through a new session dispatcher.
//
// An object the agent lacks (an answer with a non-zero error-status, or a
// value that is an exception: noSuchObject, noSuchInstance, endOfMibView) is
// never read as data: the integer forms give -1 for it and the text form
// leaves the caller's text untouched, with status 0, so that a printer
// without an optional object still answers the rest. -7 stands for an
// answer that carries no binding at all.
#pragma once

#include <cstdint>

#include "snmp/PmcObjectList.h"
#include "snmp/PmcStatus.h"
#include "snmp/ZPHUSMParams.h"

// The text form of get_data writes at most this many bytes, the NUL included.
constexpr std::size_t PMC_GET_DATA_TEXT_SIZE = 256;

class IPmcGetData {
 public:
  virtual void release() = 0;
  // Before init; -2 for none or a text over 255 characters.
  virtual PmcStatus set_community(const char* text) = 0;
  virtual PmcStatus init(const char* address, std::int32_t protocol, std::uint16_t port, std::int32_t version,
                         const ZPHUSMParams& usm, std::int32_t timeout, std::int32_t retries,
                         std::uint32_t max_message_size) = 0;
  // With `instance` set, ".0" is appended (a scalar's instance).
  virtual PmcStatus add_oid_string(const char* oid, bool instance) = 0;
  // The binding of a later set_data: OID, then the index text, INTEGER value.
  virtual PmcStatus add_oid_string(const char* oid, const char* index, std::int32_t value) = 0;
  virtual PmcStatus set_data() = 0;
  // Table walk: one copy of each answer PDU inside `base` goes to `rows`.
  virtual PmcStatus get_data(IPmsPduList* rows, const char* base) = 0;
  // At most PMC_GET_DATA_TEXT_SIZE bytes, cut and NUL-terminated.
  virtual PmcStatus get_data(char* text) = 0;
  virtual PmcStatus get_data(std::int32_t* values, std::int32_t count) = 0;
  virtual PmcStatus get_data(std::int32_t* value) = 0;
  virtual PmcStatus get_protocol_of(const char* address, std::int32_t* protocol) = 0;

 protected:
  virtual ~IPmcGetData() = default;
};

IPmcGetData* pmc_create_get_data(PmcStatus* status);
