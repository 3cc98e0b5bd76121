// The special-pages list's stored value "SpecialPagesSummary": the code maps
// between option keywords and the options' "*Value:" codes, writing the
// list into its 8283-byte block and rebuilding it from a value read back.
#include <algorithm>
#include <cstring>

#include "SPListViewDisplayInfo.h"
#include "model/DataMgr.h"

namespace Kvpf {

namespace {

// Converts the list to and from the byte block kept in held_. SerializeSummary lays the entries'
// records after the head, turning keywords into codes through the maps, and finishes with the
// count and the end mark. DeserializeSummary refills the maps, decodes the bytes into decoded_,
// checks the records as a whole and lets the Read methods turn the record at the cursor into an
// entry and step on. Since held_ serves both directions, reading back the block just written
// rebuilds nothing. The maps must be filled before writing, because a keyword without a code is
// stored as 0.
constexpr const char* kSummaryFeature = "SpecialPagesSummary";

// Loses nothing for maps filled with 8-bit codes; paper sizes have 16-bit codes and are written as
// words instead.
BYTE Code8(const CSP_ListViewDisplayInfo::CodeMap& map, const std::string& keyword) {
  return static_cast<BYTE>(CSP_ListViewDisplayInfo::FindCode(map, keyword));
}

// Keeps the low 16 bits, the width of a record's number fields: 300 passes unchanged, 65537 would
// become 1.
WORD Low16(INT value) {
  return static_cast<WORD>(value);
}

// Lowest byte first, whatever the machine's byte order: 258 is written as 2, 1, 0, 0.
void PutCount(BYTE* p, DWORD count) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(count >> (8 * i));
}

}  // namespace

// ---------------------------------------------------------------- code maps

void CSP_ListViewDisplayInfo::FillCodeMap(IDataMgr* dm, const std::string& feature, CodeMap& map, bool sixteen_bits) {
  std::vector<std::string> options;
  if (!dm || dm->GetOptionKeywords(feature, options, 0) != S_OK) return;
  for (const std::string& option : options) {
    std::vector<std::string> values;
    // An option without a value gets no code from this feature; if no other feature gives it one,
    // it is written as 0.
    if (dm->GetOptionAttributeValues(feature, option, "*Value:", values) != S_OK || values.empty()) continue;
    const DWORD value = SPOptionCode(values[0]);
    // Cut to the width the record stores, so that a code read back finds its keyword again: in an
    // 8-bit map 261 is entered as 5.
    const WORD code = sixteen_bits ? static_cast<WORD>(value) : static_cast<BYTE>(value);
    // Of two options with the same code, the later one is found when reading. An option that holds
    // codes 1 and 4 is found under both and, after the pass below, written as 1.
    map.keywords[code] = option;
    map.codes[option] = code;
  }
  // A keyword is written by the lowest code that still names it; one whose
  // codes later options took keeps the last it was given.
  for (auto it = map.keywords.rbegin(); it != map.keywords.rend(); ++it) map.codes[it->second] = it->first;
}

void CSP_ListViewDisplayInfo::BuildCodeMaps(IDataMgr* dm) {
  // A feature and its "2nd" partner fill one map, so an entry's keyword is found whichever of the
  // two lists offers it. On a shared code the feature filled later wins. Only paper sizes keep 16
  // bits.
  FillCodeMap(dm, "CoverOptions", cover_options_, false);
  FillCodeMap(dm, "SPPaperSize", paper_sizes_, true);
  FillCodeMap(dm, "SPPaperSize2nd", paper_sizes_, true);
  FillCodeMap(dm, "SPPaperColor", paper_colors_, false);
  FillCodeMap(dm, "SPPaperColor2nd", paper_colors_, false);
  FillCodeMap(dm, "SPPaperType", paper_types_, false);
  FillCodeMap(dm, "SPPaperType2nd", paper_types_, false);
  FillCodeMap(dm, "CoverPrintingOptions", printing_options_, false);
  FillCodeMap(dm, "BackCoverPrintingOptions", printing_options_, false);
  FillCodeMap(dm, "InsertOptions", insert_options_, false);
  FillCodeMap(dm, "ExceptionDuplex", exception_duplex_, false);
  FillCodeMap(dm, "SPTray8Inserter", tray8_inserters_, false);
  FillCodeMap(dm, "SPTray8Inserter2nd", tray8_inserters_, false);
  FillCodeMap(dm, "Units", units_, false);
}

// 0 is also the answer for an unknown keyword, so the caller cannot tell it from an option whose
// code is 0.
WORD CSP_ListViewDisplayInfo::FindCode(const CodeMap& map, const std::string& keyword) {
  auto it = map.codes.find(keyword);
  return it == map.codes.end() ? 0 : it->second;
}

// An unknown code gives an empty keyword, so the entry is still built, only with that setting
// blank.
std::string CSP_ListViewDisplayInfo::FindKeyword(const CodeMap& map, WORD code) {
  auto it = map.keywords.find(code);
  return it == map.keywords.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------- writing

bool CSP_ListViewDisplayInfo::WriteCoverRecord(BYTE* p, const CSPElement* e) {
  // Whatever is not a front cover is written as a back cover, so only covers may be passed in.
  p[kSPRecordKindAt] = e->GetKind() == kSPFrontCover ? kSPRecordFrontCover : kSPRecordBackCover;
  p[kSPRecordLengthAt] = kSPCoverRecordSize;
  p[SPCoverLayout::kCoverOption] = Code8(cover_options_, e->GetCoverOption());
  SPWriteWord(p + SPCoverLayout::kPaperSize, FindCode(paper_sizes_, e->GetPaperSize()));
  p[SPCoverLayout::kPaperColor] = Code8(paper_colors_, e->GetPaperColor());
  p[SPCoverLayout::kPaperType] = Code8(paper_types_, e->GetPaperType());
  p[SPCoverLayout::kPrintingOption] = Code8(printing_options_, e->GetCoverPrintingOption());
  p[SPCoverLayout::kTray8Inserter] = Code8(tray8_inserters_, e->GetTray8Inserter());
  p[SPCoverLayout::kUnits] = Code8(units_, e->GetUnits());
  SPWriteWord(p + SPCoverLayout::kCustomLength, Low16(e->GetCustomLength()));
  SPWriteWord(p + SPCoverLayout::kCustomWidth, Low16(e->GetCustomWidth()));
  return true;
}

// Needs kSPInsertRecordSize bytes free at `p`; SerializeSummary checks this before the call. The
// option and the page together give the placement, with page 0 for "Before".
bool CSP_ListViewDisplayInfo::WriteInsertRecord(BYTE* p, const CSPElement* e) {
  p[kSPRecordKindAt] = kSPRecordInsert;
  p[kSPRecordLengthAt] = kSPInsertRecordSize;
  p[SPInsertLayout::kInsertOption] = Code8(insert_options_, e->GetInsertOption());
  SPWriteWord(p + SPInsertLayout::kPaperSize, FindCode(paper_sizes_, e->GetPaperSize()));
  p[SPInsertLayout::kPaperColor] = Code8(paper_colors_, e->GetPaperColor());
  p[SPInsertLayout::kPaperType] = Code8(paper_types_, e->GetPaperType());
  p[SPInsertLayout::kTray8Inserter] = Code8(tray8_inserters_, e->GetTray8Inserter());
  p[SPInsertLayout::kUnits] = Code8(units_, e->GetUnits());
  SPWriteWord(p + SPInsertLayout::kQuantity, Low16(e->GetInsertQuantity()));
  SPWriteWord(p + SPInsertLayout::kInsertPage, Low16(e->GetInsertPage()));
  SPWriteWord(p + SPInsertLayout::kCustomLength, Low16(e->GetCustomLength()));
  SPWriteWord(p + SPInsertLayout::kCustomWidth, Low16(e->GetCustomWidth()));
  return true;
}

// The range is stored as its first and last page, both included. Unlike the other two records this
// one has no option or inserter tray, but a duplex code.
bool CSP_ListViewDisplayInfo::WriteExceptionRecord(BYTE* p, const CSPElement* e) {
  p[kSPRecordKindAt] = kSPRecordException;
  p[kSPRecordLengthAt] = kSPExceptionRecordSize;
  SPWriteWord(p + SPExceptionLayout::kPaperSize, FindCode(paper_sizes_, e->GetPaperSize()));
  p[SPExceptionLayout::kPaperColor] = Code8(paper_colors_, e->GetPaperColor());
  p[SPExceptionLayout::kPaperType] = Code8(paper_types_, e->GetPaperType());
  p[SPExceptionLayout::kDuplex] = Code8(exception_duplex_, e->GetExceptionDuplex());
  p[SPExceptionLayout::kUnits] = Code8(units_, e->GetUnits());
  SPWriteWord(p + SPExceptionLayout::kFirstPage, Low16(e->GetStartPage()));
  SPWriteWord(p + SPExceptionLayout::kLastPage, Low16(e->GetEndPage()));
  SPWriteWord(p + SPExceptionLayout::kCustomLength, Low16(e->GetCustomLength()));
  SPWriteWord(p + SPExceptionLayout::kCustomWidth, Low16(e->GetCustomWidth()));
  return true;
}

const BYTE* CSP_ListViewDisplayInfo::SerializeSummary(DWORD& size) {
  // The list owns the block and the caller gets a pointer into it, good only until held_ is next
  // resized or replaced; a later write or read may also change its bytes.
  if (!held_) held_ = std::make_unique<std::vector<BYTE>>();
  std::vector<BYTE>& block = *held_;
  // Clearing the whole block first removes records of a longer list written before and makes equal
  // lists give equal bytes.
  block.assign(kSPSummarySize, 0);
  size = static_cast<DWORD>(kSPSummarySize);
  size_t at = kSPSummaryHeadSize;
  DWORD written = 0;
  for (const auto& e : entries_) {
    // Both covers take the front cover's kind here, as they share one record size and one writer;
    // WriteCoverRecord puts the real kind into the record.
    const BYTE kind = e->GetKind() == kSPFrontCover || e->GetKind() == kSPBackCover ? kSPRecordFrontCover
                      : e->GetKind() == kSPInsert                                   ? kSPRecordInsert
                      : e->GetKind() == kSPException                                ? kSPRecordException
                                                                                    : kSPRecordEnd;
    const size_t need = SPRecordSize(kind);
    // A kind without a record is passed over and not counted.
    if (need == 0) continue;
    // The list's limits keep it inside the block; should anything else
    // have grown it, what does not fit with the terminator is left out
    // rather than written past the block.
    if (at + need + 1 > kSPSummarySize) break;
    if (kind == kSPRecordFrontCover)
      WriteCoverRecord(block.data() + at, e.get());
    else if (kind == kSPRecordInsert)
      WriteInsertRecord(block.data() + at, e.get());
    else
      WriteExceptionRecord(block.data() + at, e.get());
    at += need;
    ++written;
  }
  // The count can be written only now, since skipped or left-out entries are not part of it.
  PutCount(block.data(), written);
  // There is always room for this byte: the check in the loop keeps one free behind each record.
  block[at] = kSPRecordEnd;
  return block.data();
}

// ---------------------------------------------------------------- reading

bool CSP_ListViewDisplayInfo::ReadCoverRecord() {
  // The record stays in decoded_; the cursor moves on only after the entry is built from it.
  // Without a current record the list is unchanged and false ends the caller's loop.
  const SPDecodedRecord* r = decoded_.Current();
  if (!r) return false;
  entries_.push_back(std::make_unique<CSP_CoverElement>(
      FindKeyword(cover_options_, r->cover_option), FindKeyword(paper_sizes_, r->paper_size),
      FindKeyword(paper_colors_, r->paper_color), FindKeyword(paper_types_, r->paper_type),
      FindKeyword(printing_options_, r->printing_option), FindKeyword(tray8_inserters_, r->tray8_inserter),
      FindKeyword(units_, r->units), r->custom_length, r->custom_width,
      r->kind == kSPRecordFrontCover ? kSPFrontCover : kSPBackCover, 0));
  ++decoded_.cursor;
  return true;
}

bool CSP_ListViewDisplayInfo::ReadInsertRecord() {
  const SPDecodedRecord* r = decoded_.Current();
  if (!r) return false;
  // The keywords come from the same maps that wrote the codes, so the maps must be filled before
  // this runs.
  entries_.push_back(std::make_unique<CSP_InsertElement>(
      FindKeyword(insert_options_, r->insert_option), FindKeyword(paper_sizes_, r->paper_size),
      FindKeyword(paper_colors_, r->paper_color), FindKeyword(paper_types_, r->paper_type),
      FindKeyword(tray8_inserters_, r->tray8_inserter), FindKeyword(units_, r->units), r->quantity, r->insert_page,
      r->custom_length, r->custom_width, 0));
  ++decoded_.cursor;
  return true;
}

bool CSP_ListViewDisplayInfo::ReadExceptionRecord() {
  const SPDecodedRecord* r = decoded_.Current();
  if (!r) return false;
  auto entry = std::make_unique<CSP_ExceptionElement>(
      FindKeyword(paper_sizes_, r->paper_size), FindKeyword(paper_colors_, r->paper_color),
      FindKeyword(paper_types_, r->paper_type), FindKeyword(units_, r->units), r->custom_length, r->custom_width,
      kSPException, 0);
  // Duplex and the page range are not constructor arguments, so they are set before the entry
  // joins the list.
  entry->SetExceptionDuplex(FindKeyword(exception_duplex_, r->duplex));
  entry->SetStartPage(r->first_page);
  entry->SetEndPage(r->last_page);
  entries_.push_back(std::move(entry));
  ++decoded_.cursor;
  return true;
}

bool CSP_ListViewDisplayInfo::RecordsFitTheList() const {
  size_t inserts = 0, exceptions = 0;
  // A front cover may stand only first and a back cover only last: among three records at 0 and 2.
  // A lone back cover passes, as 0 + 1 equals the count. This also rules out a second cover of
  // either kind.
  for (size_t i = 0; i < decoded_count_; ++i) {
    switch (decoded_.records[i].kind) {
      case kSPRecordFrontCover:
        if (i != 0) return false;
        break;
      case kSPRecordBackCover:
        if (i + 1 != decoded_count_) return false;
        break;
      case kSPRecordInsert:
        ++inserts;
        break;
      // Whatever is neither a cover nor an insert counts toward the exception limit.
      default:
        ++exceptions;
        break;
    }
  }
  // A list exactly at a limit still passes, as it does in AddInserts and AddExceptions.
  return inserts <= kSPMaxInserts && exceptions <= kSPMaxExceptions;
}

bool CSP_ListViewDisplayInfo::DeserializeSummary(IDataMgr* dm, std::vector<BYTE>&& buffer, DWORD size) {
  // The size given may exceed the bytes at hand; after this the copies and comparisons below stay
  // inside the buffer.
  size = static_cast<DWORD>(std::min<size_t>(size, buffer.size()));
  if (!held_) {
    buffer.resize(size);
    held_ = std::make_unique<std::vector<BYTE>>(std::move(buffer));
  } else {
    // A value of another length is another value: the favorites hand their
    // values in whatever length they were stored.
    std::vector<BYTE>& held = *held_;
    // The same value again: entries, selection and undo all stay, and false tells the caller that
    // nothing was rebuilt.
    if (held.size() == size && std::equal(held.begin(), held.end(), buffer.begin())) return false;
    // The held block grows but does not shrink here, so the decoder is given `size` and not the
    // block's own length.
    if (held.size() < size) held.resize(size);
    std::copy(buffer.begin(), buffer.begin() + size, held.begin());
  }
  buffer = {};
  // Must come before the Read methods, which look their codes up in these maps.
  BuildCodeMaps(dm);
  // The old undo state belongs to the list being replaced, and undoing into it would mix two
  // values.
  undo_.clear();
  entries_.clear();
  // A value no longer than the head has no records and is not decoded; the line after it then
  // clears what an earlier value left in decoded_.
  decoded_count_ = size > kSPSummaryHeadSize ? DecodeSpecialPagesList(decoded_, held_->data(), size) : 0;
  if (size <= kSPSummaryHeadSize) decoded_.Clear();
  // Records whose length bytes fall short of their kind overlap, so a
  // damaged value can hold far more than the list may; such a value is no
  // list at all.
  if (decoded_count_ > 0 && !RecordsFitTheList()) {
    decoded_.Clear();
    decoded_count_ = 0;
  }
  // Each Read method moves the cursor by one, which is what brings the loop to its end.
  for (bool more = decoded_count_ > 0; more;) {
    const SPDecodedRecord* r = decoded_.Current();
    if (!r) break;
    switch (r->kind) {
      case kSPRecordFrontCover:
      case kSPRecordBackCover:
        more = ReadCoverRecord();
        break;
      case kSPRecordInsert:
        more = ReadInsertRecord();
        break;
      case kSPRecordException:
        more = ReadExceptionRecord();
        break;
      default:
        // No reader would move the cursor past such a record, so going on would loop forever.
        more = false;
        break;
    }
  }
  return true;
}

bool CSP_ListViewDisplayInfo::LoadSummaryFromSettings(IDataMgr* dm) {
  std::vector<BYTE> buffer(kSPSummarySize, 0);
  DWORD size = static_cast<DWORD>(kSPSummarySize);
  // Unchecked: a value never written reads as the zero block, one longer
  // than the block is not copied and the list reads the zeros.
  if (dm) dm->GetFeatureValue(kSummaryFeature, buffer.data(), &size);
  // The full block size is passed, not the one the call returned, so a value loaded here has the
  // same length as one written by SerializeSummary and the two can be compared.
  const bool changed = DeserializeSummary(dm, std::move(buffer), static_cast<DWORD>(kSPSummarySize));
  // Runs only for a newly built list that has entries, so loading an equal value again does not
  // move the user's selection back to the first entry.
  if (changed && decoded_count_ > 0 && !entries_.empty()) {
    entries_.front()->SetState(kSPStateSelected);
    SyncCoverOptions(dm);
    PairBothCoverSelection();
    LONG number = 1;
    // When the setting cannot be read, the number the list already has is kept.
    if (dm && dm->GetIntValue("NumberInSequence", &number) == S_OK) number_in_sequence_ = number;
  }
  // The flag is only ever raised here; an equal value does not clear a change noted earlier.
  if (changed) changed_ = true;
  return true;
}

}  // namespace Kvpf
