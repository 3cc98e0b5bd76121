// The decoder of the special-pages summary (the byte list that the settings
// keep as "SpecialPagesSummary"): it turns the value into decoded records,
// one per stored record and a last one of kind 0, which the special-pages
// list reads in order.
#pragma once

#include <cstddef>
#include <vector>

#include "job/SPSummaryRecord.h"
#include "pal/types.h"

namespace Kvpf {

// One stored record with its fields, named after the settings they come
// from. Fields a kind does not have stay 0; an exception's inserter is
// kSPNoTray8Inserter.
struct SPDecodedRecord {
  BYTE kind = kSPRecordEnd;
  BYTE cover_option = 0;     // covers
  BYTE printing_option = 0;  // covers
  BYTE insert_option = 0;    // inserts
  BYTE duplex = 0;           // exceptions
  BYTE units = 0;
  WORD paper_size = 0;
  BYTE paper_color = 0;
  BYTE paper_type = 0;
  WORD tray8_inserter = 0;
  WORD insert_page = 0;  // inserts
  WORD quantity = 0;     // inserts
  WORD first_page = 0;   // exceptions
  WORD last_page = 0;    // exceptions
  WORD custom_length = 0;
  WORD custom_width = 0;
};

// The decoded records and the read position in them.
struct SPDecodedList {
  std::vector<SPDecodedRecord> records;
  size_t cursor = 0;

  void Clear() {
    records.clear();
    cursor = 0;
  }
  const SPDecodedRecord* Current() const { return cursor < records.size() ? &records[cursor] : nullptr; }
};

// Fills `list` from the `size` bytes of a summary: from offset 4 on, record
// after record, each of a kind from 1 to 4 whose fields lie inside the value,
// the next one as many bytes on as its length byte says, up to a 0 byte.
// Returns the number of records before that 0 byte, with the terminator
// appended and the cursor at the first record; a damaged value (another
// kind, a record cut short, a length of 0, no terminator) leaves the list
// empty and returns 0. Nothing is read outside the `size` bytes.
DWORD DecodeSpecialPagesList(SPDecodedList& list, const BYTE* bytes, DWORD size);

}  // namespace Kvpf
