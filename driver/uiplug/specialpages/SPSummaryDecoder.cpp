// The special-pages summary decoder.
#include "SPSummaryDecoder.h"

namespace Kvpf {

namespace {

SPDecodedRecord DecodeRecord(const BYTE* p) {
  SPDecodedRecord r;
  r.kind = p[kSPRecordKindAt];
  switch (r.kind) {
    case kSPRecordFrontCover:
    case kSPRecordBackCover:
      r.cover_option = p[SPCoverLayout::kCoverOption];
      r.paper_size = SPReadWord(p + SPCoverLayout::kPaperSize);
      r.paper_color = p[SPCoverLayout::kPaperColor];
      r.paper_type = p[SPCoverLayout::kPaperType];
      r.printing_option = p[SPCoverLayout::kPrintingOption];
      r.tray8_inserter = p[SPCoverLayout::kTray8Inserter];
      r.units = p[SPCoverLayout::kUnits];
      r.custom_length = SPReadWord(p + SPCoverLayout::kCustomLength);
      r.custom_width = SPReadWord(p + SPCoverLayout::kCustomWidth);
      break;
    case kSPRecordInsert:
      r.insert_option = p[SPInsertLayout::kInsertOption];
      r.paper_size = SPReadWord(p + SPInsertLayout::kPaperSize);
      r.paper_color = p[SPInsertLayout::kPaperColor];
      r.paper_type = p[SPInsertLayout::kPaperType];
      r.tray8_inserter = p[SPInsertLayout::kTray8Inserter];
      r.units = p[SPInsertLayout::kUnits];
      r.quantity = SPReadWord(p + SPInsertLayout::kQuantity);
      r.insert_page = SPReadWord(p + SPInsertLayout::kInsertPage);
      r.custom_length = SPReadWord(p + SPInsertLayout::kCustomLength);
      r.custom_width = SPReadWord(p + SPInsertLayout::kCustomWidth);
      break;
    default:
      r.paper_size = SPReadWord(p + SPExceptionLayout::kPaperSize);
      r.paper_color = p[SPExceptionLayout::kPaperColor];
      r.paper_type = p[SPExceptionLayout::kPaperType];
      r.duplex = p[SPExceptionLayout::kDuplex];
      r.units = p[SPExceptionLayout::kUnits];
      r.first_page = SPReadWord(p + SPExceptionLayout::kFirstPage);
      r.last_page = SPReadWord(p + SPExceptionLayout::kLastPage);
      r.custom_length = SPReadWord(p + SPExceptionLayout::kCustomLength);
      r.custom_width = SPReadWord(p + SPExceptionLayout::kCustomWidth);
      r.tray8_inserter = kSPNoTray8Inserter;
      break;
  }
  return r;
}

}  // namespace

DWORD DecodeSpecialPagesList(SPDecodedList& list, const BYTE* bytes, DWORD size) {
  list.Clear();
  DWORD count = 0;
  // The kind byte is read only while the offset lies inside the value, and
  // a record only when all of its fields do.
  for (size_t at = kSPSummaryHeadSize; bytes && at < size;) {
    const BYTE* p = bytes + at;
    const BYTE kind = p[kSPRecordKindAt];
    if (kind == kSPRecordEnd) {
      list.records.push_back(SPDecodedRecord{});
      list.cursor = 0;
      return count;
    }
    const size_t need = SPRecordSize(kind);
    if (need == 0 || size - at < need) break;
    // A length byte below the kind's size is no damage: the fields stand at
    // their fixed places and the next record where the length byte says.
    const BYTE length = p[kSPRecordLengthAt];
    if (length == 0) break;
    list.records.push_back(DecodeRecord(p));
    ++count;
    at += length;
  }
  list.Clear();
  return 0;
}

}  // namespace Kvpf
