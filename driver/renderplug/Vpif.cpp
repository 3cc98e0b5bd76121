// The VPIF special-pages ticket: the summary's reader, the value tables of
// the description and the XML writer.
#include "Vpif.h"

#include <algorithm>
#include <cstring>

#include "job/SPSummaryRecord.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {
namespace {

// A key: the option's "*Value:" code, kept as 16 bits.
WORD KeyOf(const std::string& text) {
  return static_cast<WORD>(SPOptionCode(text));
}

// An attribute can carry several values, and the first one counts. On false the output is
// untouched.
bool FirstValue(IDeviceModelMgr* manager, const std::string& feature, const std::string& option, const char* attribute,
                std::string* out) {
  std::vector<std::string> values;
  if (manager->GetOptionAttributeValues(feature, option, attribute, values) != S_OK || values.empty()) return false;
  *out = values[0];
  return true;
}

// An indent here carries its own line break: WriteDocument starts with "\r\n\t", and each level
// adds one tab. A tag written with such an indent therefore begins on a new line.
std::string Deeper(const std::string& indent) { return indent + '\t'; }

// The comparison is exact and case-sensitive. A setting that cannot be read counts as not set.
bool IsSet(IDeviceModelMgr* manager, const char* feature, std::initializer_list<const char*> values) {
  std::string value;
  if (manager->GetValue(feature, value) != S_OK) return false;
  for (const char* v : values)
    if (value == v) return true;
  return false;
}

}  // namespace

// ---- XML writers ----

void VpifOpenTag(std::string& text, const char* name, const std::string& indent) {
  text += indent + "<" + name + ">";
}

void VpifOpenTagWithSyntax(std::string& text, const char* name, const std::string& syntax, const std::string& indent) {
  text += indent + "<" + name + " syntax=\"" + syntax + "\">";
}

void VpifCloseTag(std::string& text, const char* name, const std::string& indent) {
  text += indent + "</" + name + ">";
}

void VpifValueElement(std::string& text, const char* name, const std::string& syntax, const std::string& value,
                      const std::string& indent) {
  VpifOpenTagWithSyntax(text, name, syntax, indent);
  text += value;
  // The empty indent keeps the closing tag on the same line, so no line break or tab becomes part
  // of the value.
  VpifCloseTag(text, name, "");
}

void FormatInteger(DWORD value, std::string* syntax, std::string* digits) {
  *syntax = "integer";
  *digits = std::to_string(value);
}

// ---- value tables ----

void CVPIFValueMap::Load() {
  // Cleared first, so a reload drops old entries, and a missing manager or failed query leaves an
  // empty table in which every Find fails.
  entries_.clear();
  std::vector<std::string> options;
  if (!manager_ || manager_->GetOptionKeywords(options_, options, 0) != S_OK) return;
  for (const std::string& option : options) {
    // The code is read from one feature and the syntax and value from another, under the same
    // option keyword. An option lacking any of the three is skipped whole, so Find never returns
    // half an entry.
    std::string key, syntax, value;
    if (!FirstValue(manager_, keys_, option, "*Value:", &key) ||
        !FirstValue(manager_, options_, option, "*VPIFSyntax:", &syntax) ||
        !FirstValue(manager_, options_, option, "*VPIFValue:", &value))
      continue;
    // When two options share a code, the later one in the description's order replaces the
    // earlier.
    entries_[KeyOf(key)] = {syntax, value};
  }
}

bool CVPIFValueMap::Find(BYTE key, std::string* syntax, std::string* value) const {
  auto it = entries_.find(key);
  // The outputs are untouched on a miss; callers must test the result before using them.
  if (it == entries_.end()) return false;
  *syntax = it->second.first;
  *value = it->second.second;
  return true;
}

// Maps a code from the summary back to the option's keyword. The writers need the keyword itself,
// to compare it with names such as "SpecifySize" or to look up further attributes.
void CVPIFKeywordMap::Load() {
  entries_.clear();
  std::vector<std::string> options;
  if (!manager_ || manager_->GetOptionKeywords(feature_, options, 0) != S_OK) return;
  for (const std::string& option : options) {
    std::string key;
    if (FirstValue(manager_, feature_, option, "*Value:", &key)) entries_[KeyOf(key)] = option;
  }
}

bool CVPIFKeywordMap::Find(WORD key, std::string* keyword) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  *keyword = it->second;
  return true;
}

// ---- special pages ----

CVPIFSpecialPages::CVPIFSpecialPages(IDeviceModelMgr* manager)
    : manager_(manager),
      media_types_(manager, "PaperType", "SPPaperType"),
      media_colours_(manager, "PaperColor", "SPPaperColor"),
      sides_(manager, "Duplex", "Duplex"),
      cover_types_(manager, "CoverPrintingOptions", "CoverPrintingOptions"),
      paper_sizes_(manager, "SPPaperSize"),
      tray8_inserters_(manager, "SPTray8Inserter"),
      insert_positions_(manager, "InsertOptions") {}

// Walks the summary from behind its head, one record at a time, until the end record. Returns the
// number of page records, or 0 for a summary that is malformed, lacks its end record or holds no
// pages. It also rewinds the cursor that the writers move, so each write needs a parse before it.
int CVPIFSpecialPages::Parse(const BYTE* bytes, DWORD size) {
  records_.clear();
  cursor_ = 0;
  count_ = 0;
  size_t at = kSPSummaryHeadSize;
  // Everything read so far is dropped, so a summary broken in its last record yields no ticket
  // rather than one with pages missing.
  auto invalid = [&] {
    records_.clear();
    cursor_ = 0;
    count_ = 0;
    return 0;
  };
  while (bytes && at < size) {
    const BYTE* p = bytes + at;
    VPIFPageRecord r;
    r.type = p[kSPRecordKindAt];
    if (r.type == kSPRecordEnd) {
      // The end record is stored but not counted: two covers and an end give three stored records
      // and a count of 2.
      records_.push_back(r);
      cursor_ = 0;
      return count_;
    }
    const size_t need = SPRecordSize(r.type);
    // Checked before any field is read, so a cut-off record is not read past the end of the
    // buffer. A kind without a known size is refused here too, which leaves the default branch
    // below only kinds that SPRecordSize knows.
    if (need == 0 || at + need > size) return invalid();
    switch (r.type) {
      case kSPRecordFrontCover:
      case kSPRecordBackCover:
        r.paper_size = SPReadWord(p + SPCoverLayout::kPaperSize);
        r.media_colour = p[SPCoverLayout::kPaperColor];
        r.media_type = p[SPCoverLayout::kPaperType];
        r.cover_type = p[SPCoverLayout::kPrintingOption];
        r.tray8_inserter = p[SPCoverLayout::kTray8Inserter];
        r.custom_height = SPReadWord(p + SPCoverLayout::kCustomLength);
        r.custom_width = SPReadWord(p + SPCoverLayout::kCustomWidth);
        break;
      case kSPRecordInsert:
        r.insert_position = p[SPInsertLayout::kInsertOption];
        r.paper_size = SPReadWord(p + SPInsertLayout::kPaperSize);
        r.media_colour = p[SPInsertLayout::kPaperColor];
        r.media_type = p[SPInsertLayout::kPaperType];
        r.tray8_inserter = p[SPInsertLayout::kTray8Inserter];
        // For an insert, second is the number of sheets and page the place where they go. For a
        // page exception the same two fields hold the last and the first page.
        r.second = SPReadWord(p + SPInsertLayout::kQuantity);
        r.page = SPReadWord(p + SPInsertLayout::kInsertPage);
        r.custom_height = SPReadWord(p + SPInsertLayout::kCustomLength);
        r.custom_width = SPReadWord(p + SPInsertLayout::kCustomWidth);
        break;
      default:
        r.paper_size = SPReadWord(p + SPExceptionLayout::kPaperSize);
        r.media_colour = p[SPExceptionLayout::kPaperColor];
        r.media_type = p[SPExceptionLayout::kPaperType];
        r.sides = p[SPExceptionLayout::kDuplex];
        r.page = SPReadWord(p + SPExceptionLayout::kFirstPage);
        r.second = SPReadWord(p + SPExceptionLayout::kLastPage);
        r.custom_height = SPReadWord(p + SPExceptionLayout::kCustomLength);
        r.custom_width = SPReadWord(p + SPExceptionLayout::kCustomWidth);
        // The exception branch reads no inserter choice from the bytes, so the field gets the
        // marker for none.
        r.tray8_inserter = kSPNoTray8Inserter;
        break;
    }
    records_.push_back(r);
    ++count_;
    // The step is the record's own length byte, not the size needed above, so extra bytes at the
    // end of a longer record are passed over. A length of 0 would repeat the same record forever
    // and is refused.
    const BYTE length = p[kSPRecordLengthAt];
    if (length == 0) return invalid();
    at += length;
    if (at > size) return invalid();
  }
  // Reached when the bytes run out, or were null, before an end record was seen.
  return invalid();
}

// Run at each write rather than at construction, so the description is not queried for a summary
// that fails to parse.
void CVPIFSpecialPages::LoadValueMaps() {
  media_types_.Load();
  media_colours_.Load();
  sides_.Load();
  cover_types_.Load();
  paper_sizes_.Load();
  tray8_inserters_.Load();
  insert_positions_.Load();
}

bool CVPIFSpecialPages::WriteJobTemplateAttributes(std::string& text, const std::string& indent) {
  VpifOpenTag(text, "job-template-attributes", indent);
  LoadValueMaps();
  // On false the text already holds the opening tag and perhaps some records. Callers must throw
  // it away, as CVPIFDocument::Render does.
  if (!WriteRecords(text, Deeper(indent))) return false;
  VpifCloseTag(text, "job-template-attributes", indent);
  return true;
}

// Covers are single collections, while inserts and page overrides are sets that hold one "value"
// element per record. The flag tells WriteRecords whether the next record of the same type may
// join the open element.
bool CVPIFSpecialPages::WriteGroupOpen(std::string& text, const std::string& indent, BYTE type, bool* in_set) {
  switch (type) {
    case 1: VpifOpenTagWithSyntax(text, "cover-front", "collection", indent); *in_set = false; return true;
    case 2: VpifOpenTagWithSyntax(text, "cover-back", "collection", indent); *in_set = false; return true;
    case 3: VpifOpenTagWithSyntax(text, "insert-sheet", "1setOf", indent); *in_set = true; return true;
    case 4: VpifOpenTagWithSyntax(text, "page-overrides", "1setOf", indent); *in_set = true; return true;
    default: return false;
  }
}

bool CVPIFSpecialPages::WriteGroupClose(std::string& text, const std::string& indent, BYTE type) {
  // Indexed by record type, with an empty slot at 0; the range check below keeps that slot and
  // larger types from being used.
  static const char* const kNames[] = {nullptr, "cover-front", "cover-back", "insert-sheet", "page-overrides"};
  if (type < 1 || type > 4) return false;
  VpifCloseTag(text, kNames[type], indent);
  return true;
}

// Writes the records in summary order and groups neighbours. Insert, insert, override gives one
// insert-sheet with two values, then one page-overrides. The per-type writers move the cursor;
// this loop decides only when a group opens and closes. After a full run the cursor rests on the
// end record, so a second run without a new Parse fails.
bool CVPIFSpecialPages::WriteRecords(std::string& text, const std::string& indent) {
  if (cursor_ >= records_.size() || records_.front().type == 0) return false;
  BYTE previous = 0;
  bool in_set = false;
  int consumed = 0;
  const std::string inner = Deeper(indent);
  while (true) {
    const BYTE t = records_[cursor_].type;
    if (previous) {
      // The open element is kept only for a set followed by its own type. Two front covers in a
      // row therefore give two cover-front elements.
      if (!(in_set && t == previous)) {
        if (!WriteGroupClose(text, indent, previous) || !WriteGroupOpen(text, indent, t, &in_set)) return false;
      }
    } else if (!WriteGroupOpen(text, indent, t, &in_set)) {
      return false;
    }
    bool ok = false;
    switch (t) {
      case 1:
      case 2: ok = WriteCover(text, inner); break;
      case 3: ok = WriteInsertSheet(text, inner); break;
      case 4: ok = WritePageOverride(text, inner); break;
      default: return false;
    }
    if (!ok) return false;
    ++consumed;
    previous = t;
    // A booklet has no back cover of its own: one that follows is passed over.
    if (cursor_ < records_.size() && records_[cursor_].type == 2 && booklet_) {
      // The passed-over cover still counts as consumed, or the final comparison would fail: front
      // cover, back cover and insert in a booklet consume 3, which matches the parsed count. The
      // test runs only after a record has been written, so a back cover in first place is still
      // written.
      ++cursor_;
      ++consumed;
    }
    // Running off the list without meeting a type 0 record is a failure, not a normal end.
    if (cursor_ >= records_.size()) return false;
    if (records_[cursor_].type == 0) break;
  }
  // The loop closes a group only when the next one opens, so the last group is closed here.
  if (!WriteGroupClose(text, indent, previous)) return false;
  return consumed == count_;
}

bool CVPIFSpecialPages::WriteCover(std::string& text, const std::string& indent) {
  if (cursor_ >= records_.size() || records_[cursor_].type == 0) return false;
  // The cursor moves on before anything is written. The reference stays valid because the writers
  // never change the record list.
  const VPIFPageRecord& r = records_[cursor_++];
  return WriteCoverType(text, indent, r) && WriteMediaCol(text, indent, r);
}

// A cover names its kind: one the description does not know fails the
// ticket.
bool CVPIFSpecialPages::WriteCoverType(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  std::string syntax, value;
  if (!cover_types_.Find(r.cover_type, &syntax, &value)) return false;
  VpifValueElement(text, "cover-type", syntax, value, indent);
  return true;
}

bool CVPIFSpecialPages::WriteInsertSheet(std::string& text, const std::string& indent) {
  if (cursor_ >= records_.size() || records_[cursor_].type == 0) return false;
  const VPIFPageRecord& r = records_[cursor_++];
  const std::string inner = Deeper(indent);
  VpifOpenTagWithSyntax(text, "value", "collection", indent);
  if (!WriteInsertAfterPageNumber(text, inner, r) || !WriteInsertCount(text, inner, r) ||
      !WriteMediaCol(text, inner, r))
    return false;
  VpifCloseTag(text, "value", indent);
  return true;
}

// Sheets inserted before the document go after page 0.
bool CVPIFSpecialPages::WriteInsertAfterPageNumber(std::string& text, const std::string& indent,
                                                   const VPIFPageRecord& r) {
  std::string position, syntax, digits;
  // A position the description does not know counts as not "Before", so the record's page is used.
  // With page 5, "Before" writes 0 and anything else writes 5.
  const bool before = insert_positions_.Find(r.insert_position, &position) && position == "Before";
  FormatInteger(before ? 0 : r.page, &syntax, &digits);
  VpifValueElement(text, "insert-after-page-number", syntax, digits, indent);
  return true;
}

bool CVPIFSpecialPages::WriteInsertCount(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  std::string syntax, digits;
  FormatInteger(r.second, &syntax, &digits);
  VpifValueElement(text, "insert-count", syntax, digits, indent);
  return true;
}

// Writes a set with a single range, nested three deep: the named element, its "value" and the two
// bounds. The bounds are written as given, without checking their order.
bool CVPIFSpecialPages::WriteRange(std::string& text, const std::string& indent, const char* name, WORD lower,
                                   WORD upper) {
  const std::string value_level = Deeper(indent), bound_level = Deeper(value_level);
  std::string syntax, digits;
  VpifOpenTagWithSyntax(text, name, "1setOf", indent);
  VpifOpenTagWithSyntax(text, "value", "rangeOfInteger", value_level);
  FormatInteger(lower, &syntax, &digits);
  VpifValueElement(text, "lower-bound", syntax, digits, bound_level);
  FormatInteger(upper, &syntax, &digits);
  VpifValueElement(text, "upper-bound", syntax, digits, bound_level);
  VpifCloseTag(text, "value", value_level);
  VpifCloseTag(text, name, indent);
  return true;
}

// The pages of the first (and only) document of the job.
bool CVPIFSpecialPages::WriteInputDocuments(std::string& text, const std::string& indent) {
  return WriteRange(text, indent, "input-documents", 1, 1);
}

bool CVPIFSpecialPages::WritePages(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  // An exception for pages 3 to 5 becomes a lower-bound of 3 and an upper-bound of 5.
  return WriteRange(text, indent, "pages", r.page, r.second);
}

// Left out when the description has no sides for the key.
bool CVPIFSpecialPages::WriteSides(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  std::string syntax, value;
  if (sides_.Find(r.sides, &syntax, &value)) VpifValueElement(text, "sides", syntax, value, indent);
  return true;
}

bool CVPIFSpecialPages::WritePageOverride(std::string& text, const std::string& indent) {
  if (cursor_ >= records_.size() || records_[cursor_].type == 0) return false;
  const VPIFPageRecord& r = records_[cursor_++];
  // The record's own "value" element sits at the given indent, and its contents one level deeper.
  const std::string inner = Deeper(indent);
  VpifOpenTagWithSyntax(text, "value", "collection", indent);
  if (!WriteInputDocuments(text, inner) || !WritePages(text, inner, r) || !WriteSides(text, inner, r) ||
      !WriteMediaCol(text, inner, r))
    return false;
  VpifCloseTag(text, "value", indent);
  return true;
}

bool CVPIFSpecialPages::WriteMediaCol(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  const std::string inner = Deeper(indent);
  VpifOpenTagWithSyntax(text, "media-col", "collection", indent);
  std::string keyword;
  // Inserter codes read from a record are single bytes, so a value of 256 or more cannot be a real
  // choice and skips the lookup. Only the keyword "On" selects the interposer; an unknown code is
  // treated like an ordinary sheet.
  if (r.tray8_inserter < 256 && tray8_inserters_.Find(r.tray8_inserter, &keyword) && keyword == "On") {
    if (!WriteInterposer(text, inner)) return false;
  } else {
    if (!WriteMediaType(text, inner, r) || !WriteMediaColor(text, inner, r)) return false;
    // The result is ignored on purpose: an unknown paper size only leaves media-size out. That
    // works because WriteMediaSize adds no text until all its lookups have succeeded.
    WriteMediaSize(text, inner, r);
  }
  VpifCloseTag(text, "media-col", indent);
  return true;
}

// A sheet from the inserter is only said to be the interposer's.
bool CVPIFSpecialPages::WriteInterposer(std::string& text, const std::string& indent) {
  // Fixed text with no table behind it; the record's type, colour and size are not written for
  // such a sheet.
  VpifValueElement(text, "media-type", "name", "interposer", indent);
  return true;
}

// Media type and colour are left out when the description has no entry.
bool CVPIFSpecialPages::WriteMediaType(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  std::string syntax, value;
  if (media_types_.Find(r.media_type, &syntax, &value)) VpifValueElement(text, "media-type", syntax, value, indent);
  return true;
}

bool CVPIFSpecialPages::WriteMediaColor(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  std::string syntax, value;
  if (media_colours_.Find(r.media_colour, &syntax, &value))
    VpifValueElement(text, "media-color", syntax, value, indent);
  return true;
}

bool CVPIFSpecialPages::WriteMediaSize(std::string& text, const std::string& indent, const VPIFPageRecord& r) {
  std::string keyword;
  // The size key is a 16-bit code, and the keyword found decides where the dimensions come from:
  // the record itself for "SpecifySize", the description for any other.
  if (!paper_sizes_.Find(r.paper_size, &keyword)) return false;
  std::string syntax, x, y;
  if (keyword == "SpecifySize") {
    // Tenths of a millimetre in the summary, hundredths in the ticket.
    FormatInteger(static_cast<DWORD>(r.custom_width) * 10, &syntax, &x);
    FormatInteger(static_cast<DWORD>(r.custom_height) * 10, &syntax, &y);
  } else {
    std::string value;
    if (!manager_ || !FirstValue(manager_, "SPPaperSize", keyword, "*VPIFSyntax:", &syntax) ||
        !FirstValue(manager_, "SPPaperSize", keyword, "*VPIFValue:", &value))
      return false;
    // Takes the pair out of the first parentheses: "(21000,29700)" gives x "21000" and y "29700".
    // Each search starts behind the previous hit and is skipped when that one failed, so the
    // single test on close covers a missing bracket or comma as well. The pieces are copied as
    // text, with any blanks they contain.
    const size_t open = value.find('(');
    const size_t comma = open == std::string::npos ? std::string::npos : value.find(',', open + 1);
    const size_t close = comma == std::string::npos ? std::string::npos : value.find(')', comma + 1);
    if (close == std::string::npos) return false;
    x = value.substr(open + 1, comma - open - 1);
    y = value.substr(comma + 1, close - comma - 1);
  }
  const std::string inner = Deeper(indent);
  // Both dimensions share one syntax, "integer" for a custom size or the description's for a named
  // one.
  VpifOpenTagWithSyntax(text, "media-size", "collection", indent);
  VpifValueElement(text, "x-dimension", syntax, x, inner);
  VpifValueElement(text, "y-dimension", syntax, y, inner);
  VpifCloseTag(text, "media-size", indent);
  return true;
}

// ---- document ----

bool CVPIFDocument::Load(const BYTE* bytes, DWORD size, bool booklet) {
  pages_.SetBooklet(booklet);
  if (size <= 4) {
    // Parsing nothing empties the record list, so records from an earlier load cannot be written
    // after this refusal.
    pages_.Parse(nullptr, 0);
    return false;
  }
  // A well-formed summary with no page records also counts as not loaded.
  return pages_.Parse(bytes, size) != 0;
}

bool CVPIFDocument::WriteDocument(std::string& out) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  out += "\r\n<vpif version=\"1.0\" cpss-version=\"2.06\" xml:lang=\"en-US\">";
  // The line break and tab given here are the base from which all deeper indents are built.
  if (!pages_.WriteJobTemplateAttributes(out, "\r\n\t")) return false;
  VpifCloseTag(out, "vpif", "\r\n");
  return true;
}

bool CVPIFDocument::Render(std::string& out) {
  // Rendered into a string of its own, because a failing writer leaves partial XML behind. The
  // caller's text is replaced only by a complete ticket.
  std::string fresh;
  if (!WriteDocument(fresh)) return false;
  out = std::move(fresh);
  return true;
}

bool BuildSpecialPagesTicket(IDeviceModelMgr* manager, std::string& ticket, const BYTE* bytes, DWORD size) {
  CVPIFDocument document(manager);
  // Either setting makes the job a booklet: the layout being on, or a finishing that folds. The
  // manager is tested first because IsSet uses it unchecked.
  const bool booklet = manager && (IsSet(manager, "BookletLayout", {"On"}) ||
                                   IsSet(manager, "BookletFinishing", {"FoldAndStaple", "Fold"}));
  // On any failure the ticket keeps the value it came with, so Make can append its empty string
  // without testing the result.
  if (!document.Load(bytes, size, booklet)) return false;
  if (!document.rendered && document.Render(document.text)) document.rendered = true;
  if (!document.rendered) return false;
  ticket = document.text;
  return true;
}

// ---- maker ----

bool CVPIFMaker::IsEnabled() {
  std::string value;
  // The value must be exactly "ON" in capitals, unlike the "On" of the booklet and inserter
  // options. Make does not ask this itself, so the decision lies with its caller.
  return manager_ && manager_->GetValue("pfsst_VPIF_SpecialPages", value) == S_OK && value == "ON";
}

// Returns true on every path: a missing manager, an absent summary or one that cannot be turned
// into a ticket adds nothing to the text and does not count as an error.
bool CVPIFMaker::Make(std::string& text) {
  if (!manager_) return true;
  DWORD size = 0;
  // The first call passes no buffer and only asks for the size. Its result is not looked at; a
  // size still at 0 means there is nothing to write.
  manager_->GetFeatureValue("SpecialPagesSummary", nullptr, &size);
  if (size == 0) return true;
  std::vector<BYTE> bytes(size);
  if (manager_->GetFeatureValue("SpecialPagesSummary", bytes.data(), &size) != S_OK) return true;
  std::string ticket;
  // The second call may change size, so the length passed on is capped at what the buffer really
  // holds.
  BuildSpecialPagesTicket(manager_, ticket, bytes.data(), std::min<DWORD>(size, static_cast<DWORD>(bytes.size())));
  text += ticket;
  return true;
}

}  // namespace Kvpf
