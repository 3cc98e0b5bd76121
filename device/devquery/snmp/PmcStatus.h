// Status codes of the device query library's SNMP core.
//
// Every object of the core reports failure as one of these negative numbers,
// never by throwing; a layer passes the status of a lower layer upward
// unchanged.
#pragma once

#include <cstdint>

using PmcStatus = std::int32_t;

constexpr PmcStatus PMC_OK = 0;
constexpr PmcStatus PMC_E_SYSTEM = -1;          // a system call failed
constexpr PmcStatus PMC_E_ARG = -2;             // bad or missing argument, text that does not parse
constexpr PmcStatus PMC_E_MEMORY = -3;          // no memory
constexpr PmcStatus PMC_E_NOINTERFACE = -4;     // identifier the object does not serve
constexpr PmcStatus PMC_E_UNSUPPORTED = -5;     // operation not supported by this object
constexpr PmcStatus PMC_E_NOTFOUND = -6;        // no such entry (logger groups), reserved slots
constexpr PmcStatus PMC_E_NODATA = -7;          // no such data, element beyond the end, line too long
constexpr PmcStatus PMC_E_EMPTY = -8;           // nothing there: empty OID, no stream selected
constexpr PmcStatus PMC_E_NOLIBRARY = -10;      // a library or file that must be opened is missing
constexpr PmcStatus PMC_E_RANGE = -11;          // index out of range
constexpr PmcStatus PMC_E_TOOBIG = -211;        // the encoded message does not fit its buffer
constexpr PmcStatus PMC_E_DECODE = -250;        // malformed or truncated input
constexpr PmcStatus PMC_E_BADINDEX = -401;      // malformed table index

// Writes a status to an optional out-parameter.
inline void PmcSetStatus(PmcStatus* out, PmcStatus status) {
  if (out) *out = status;
}
