/*
 * Translates settings between 16-bit function ids and the feature options that a device model
 * manager stores. The base adapter builds its ANSI and pointer text forms on the wide GetStringW
 * and SetStringW, so a derived class that overrides the wide pair and describes its ids as text
 * gets the others with them. CDdmFeature loads the id table from the device description, and
 * CDdmAdapter_SimpleMap joins that table to reads and writes through the manager.
 * CDdmAdpt_MultiIDs looks options up in a constant row table instead. External item numbers are
 * converted separately, through one table of spans.
 */
#include "DdmAdapter.h"

#include <algorithm>
#include <cstring>

#include "util/CoreUtil.h"

namespace Kvpf {

// The bound is the largest unsigned 32-bit number, not the largest INT, so a text such as
// "4294967295" keeps its bit pattern and comes back as -1. A null text reads as 0.
INT DdmDecimalValue(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // The increment sits inside the comparison, so either sign is consumed and only a minus sets the
  // flag.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 0xFFFFFFFFLL) value = 0xFFFFFFFFLL;  // keeps the reading bounded on long digit runs
  }
  return static_cast<INT>(negative ? -value : value);
}

// The numeric fields before the face name are laid out alike in both records, so one block copy
// moves them; only the name needs converting.
void LogfontAToW(const LOGFONTA& from, LOGFONTW& to) {
  std::memset(&to, 0, sizeof to);
  std::memcpy(&to, &from, offsetof(LOGFONTA, lfFaceName));
  // The scan ends at the field size, so a face name that fills its field without a terminator is
  // not read beyond it.
  const std::u16string face = AnsiToWide(std::string(from.lfFaceName, strnlen(from.lfFaceName, kDdmFaceSize)));
  // One place is left free; the zero already there from the memset is the terminator.
  std::copy_n(face.data(), std::min<size_t>(face.size(), kDdmFaceSize - 1), to.lfFaceName);
}

void LogfontWToA(const LOGFONTW& from, LOGFONTA& to) {
  std::memset(&to, 0, sizeof to);
  std::memcpy(&to, &from, offsetof(LOGFONTW, lfFaceName));
  size_t length = 0;
  while (length < kDdmFaceSize && from.lfFaceName[length]) ++length;
  // Cut by whole characters: a double-byte character never loses its trail.
  std::u16string face(from.lfFaceName, length);
  std::string ansi = WideToAnsi(face);
  // The ANSI length cannot be told from the wide length, so each pass drops one wide character and
  // converts the whole name again until it fits with its terminator.
  while (ansi.size() > kDdmFaceSize - 1 && !face.empty()) {
    face.pop_back();
    ansi = WideToAnsi(face);
  }
  std::memcpy(to.lfFaceName, ansi.data(), ansi.size());
}

// ---------------------------------------------------------------- adapter

CDdmAdapter::CDdmAdapter(IDeviceModelMgr* owner, INT input_type, UINT byte_size)
    : owner_(owner), input_type_(input_type) {
  // byte_size matters only for text, where it is halved into a count of wide characters: 64 bytes
  // give a value size of 32. kDdmOwnSizes falls to the default and leaves both sizes 0, since such
  // a class answers size questions itself.
  switch (input_type) {
    case kDdmPickOne:
    case kDdmInteger:
      value_size_ = 4;
      size_class_ = kDdmSizeInteger;
      break;
    case kDdmText:
      value_size_ = byte_size / 2;
      size_class_ = kDdmSizeString;
      break;
    case kDdmLogfont:
      value_size_ = sizeof(LOGFONTA);
      size_class_ = kDdmSizeLogfont;
      break;
    default:
      break;
  }
}

// Pointers handed out by GetStringPtr point into this pool, so they end with the adapter.
CDdmAdapter::~CDdmAdapter() { string_pool_.clear(); }

// Goes through the virtual GetFunctionIds, so an adapter that offers an id only under some
// condition needs no second check here.
bool CDdmAdapter::HasFunctionId(WORD id) {
  std::vector<WORD> ids;
  GetFunctionIds(ids);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The defaults refuse every value form; a derived class overrides just the forms its ids have.
HRESULT CDdmAdapter::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return E_FAIL; }
HRESULT CDdmAdapter::GetInteger(DEVMODEW*, DWORD, WORD, INT*) { return E_FAIL; }

// `length` is checked against the item's capacity in characters, half its byte size: an item of 64
// bytes takes at most 32. The converted text then goes to the virtual SetStringW, which does the
// actual write.
HRESULT CDdmAdapter::SetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, const char* text, UINT length) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!GetItemInfo(id, keyword, &type, &bytes) || type != kDdmText) return E_FAIL;
  if (bytes / 2 < length || !text) return E_FAIL;
  // The text is read only within the length the caller vouched for.
  return SetStringW(dm, dm_size, id, AnsiToWide(std::string(text, strnlen(text, length))));
}

// The value is stored in string_pool_ and the caller gets a pointer to the stored copy. A std::set
// does not move its elements, so earlier pointers stay good when more texts are added, and an
// equal text yields the same pointer again. The pool grows by one entry for each distinct value
// read.
HRESULT CDdmAdapter::GetStringPtr(DEVMODEW* dm, DWORD dm_size, WORD id, const WCHAR** text) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!text || !GetItemInfo(id, keyword, &type, &bytes) || type != kDdmText) return E_FAIL;
  std::u16string value;
  const HRESULT hr = GetStringW(dm, dm_size, id, value);
  if (FAILED(hr)) return hr;
  *text = string_pool_.insert(std::move(value)).first->c_str();
  return S_OK;
}

// `length` is the buffer's capacity going in. If it is below the item's size, the needed count is
// stored there and the call fails, so a caller can ask for the size first: with an item of 64
// bytes and a capacity of 10, it gets 32 back. On success the count is left as the caller set it.
HRESULT CDdmAdapter::GetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, char* buffer, UINT* length) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!length || !GetItemInfo(id, keyword, &type, &bytes) || type != kDdmText) return E_FAIL;
  const UINT needed = bytes / 2;
  if (*length < needed) {
    *length = needed;
    return E_FAIL;
  }
  // A zero capacity gets this far only for an item of size 0; it must stop here because `*length -
  // 1` below would wrap around to a huge count.
  if (!buffer || *length == 0) return E_FAIL;
  std::u16string value;
  const HRESULT hr = GetStringW(dm, dm_size, id, value);
  if (FAILED(hr)) return hr;
  const std::string ansi = WideToAnsi(value);
  // An empty result from a text that is not empty means the conversion failed; the buffer is still
  // left as a valid empty string.
  if (ansi.empty() && !value.empty()) {
    buffer[0] = '\0';
    return E_FAIL;
  }
  const size_t n = std::min<size_t>(ansi.size(), *length - 1);
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = '\0';
  return S_OK;
}

HRESULT CDdmAdapter::SetLogfontW(WORD, const LOGFONTW*) { return E_FAIL; }
HRESULT CDdmAdapter::SetLogfontA(WORD, const LOGFONTA*) { return E_FAIL; }
HRESULT CDdmAdapter::GetLogfontW(WORD, LOGFONTW*) { return E_FAIL; }
HRESULT CDdmAdapter::GetLogfontA(WORD, LOGFONTA*) { return E_FAIL; }

// The id is ignored: all ids of an adapter built with one input type share its size. For text the
// size counts characters, not bytes.
UINT CDdmAdapter::GetValueSize(WORD, INT* size_class) {
  if (size_class) *size_class = size_class_;
  return value_size_;
}

bool CDdmAdapter::GetValueRange(WORD, std::vector<INT>&) { return false; }
HRESULT CDdmAdapter::GetStringW(DEVMODEW*, DWORD, WORD, std::u16string&) { return E_FAIL; }
HRESULT CDdmAdapter::SetStringW(DEVMODEW*, DWORD, WORD, const std::u16string&) { return E_FAIL; }

// Undoes the constructor's halving, so text sizes leave here in bytes again, as SetStringA and
// GetStringA expect. The keyword is empty because the base class knows of no feature behind an id.
bool CDdmAdapter::GetItemInfo(WORD, std::string& keyword, INT* input_type, UINT* byte_size) {
  keyword.clear();
  if (input_type) *input_type = input_type_;
  if (byte_size) *byte_size = input_type_ == kDdmText ? value_size_ * 2 : value_size_;
  return true;
}

// The match is exact, including case. If the option list cannot be read, the answer is the same as
// for an option that is missing.
bool CDdmAdapter::IsOptionOf(const std::string& feature, const std::string& option) {
  std::vector<std::string> options;
  if (owner_->GetOptionKeywords(feature, options, 0) != S_OK) return false;
  return std::find(options.begin(), options.end(), option) != options.end();
}

bool CDdmAdapter::ReadOption(DEVMODEW* dm, DWORD dm_size, const char* feature, std::string& option) {
  PCSTR text = nullptr;
  if (FAILED(owner_->GetOptionOfDevmode(dm, dm_size, feature, &text)) || !text) return false;
  // The text is copied, so the result does not depend on how long the manager keeps its own
  // string. A failed read leaves `option` as it was.
  option = text;
  return true;
}

HRESULT CDdmAdapter::WriteOption(DEVMODEW* dm, DWORD dm_size, const char* feature, const std::string& option) {
  return owner_->SetOptionOfDevmode(dm, dm_size, feature, option.c_str());
}

// Needed by adapters that touch DEVMODE fields directly; those working through options pass a null
// DEVMODE on to the manager. The result can itself be null, so it has to be checked.
DEVMODEW* CDdmAdapter::TargetDevmode(DEVMODEW* dm) { return dm ? dm : owner_->GetPublicDevmode(); }

// ---------------------------------------------------------------- description

CDdmFeature::CDdmFeature(IDeviceModelMgr* owner) : owner_(owner) {
  // The PDL is read once here and not again, so the exclusion in Load follows the value at
  // construction.
  if (owner_->GetValue("PDLKind", pdl_kind_) != S_OK) pdl_kind_.clear();
}

void CDdmFeature::Load() {
  // An empty map stands for "not loaded yet", so a description that maps nothing is read again on
  // each call. Once filled, the map is not changed any more.
  if (!items_.empty()) return;
  std::vector<std::string> features;
  if (owner_->GetFeatureKeywords(features) != S_OK) return;
  for (const std::string& feature : features) {
    std::vector<std::string> values;
    if (owner_->GetFeatureAttributeValues(feature, "*DdmMap:", values) != S_OK || values.empty()) continue;
    // Only the low 16 bits count as the id: 0x10005 would become 5.
    const WORD id = static_cast<WORD>(ParseULongAuto(values[0].c_str()) & 0xFFFF);
    // Id 8210 is left out of the map under PS, so every lookup of it fails there.
    if (pdl_kind_ == "PS" && id == 8210) continue;
    Item item;
    item.keyword = feature;
    values.clear();
    // A feature without an input type stays PickOne, but one with an unknown type is dropped
    // altogether by the `continue`.
    if (owner_->GetFeatureAttributeValues(feature, "*InputType:", values) == S_OK && !values.empty()) {
      const std::string& type = values[0];
      if (type == "PickOne")
        item.input_type = kDdmPickOne;
      else if (type == "Integer")
        item.input_type = kDdmInteger;
      else if (type == "Text")
        item.input_type = kDdmText;
      else if (type == "Logfont")
        item.input_type = kDdmLogfont;
      else
        continue;
    }
    values.clear();
    if (owner_->GetFeatureAttributeValues(feature, "*DataType:", values) == S_OK && !values.empty()) {
      // "STR(64)": the type's size times the count in parentheses.
      const std::string& text = values[0];
      // Without a parenthesis `open` is npos, and substr then takes the whole text as the type
      // name.
      const size_t open = text.find('(');
      const std::string name = text.substr(0, open);
      static const struct {
        const char* name;
        INT size;
      } kTypes[] = {{"BOOL", 1}, {"BYTE", 1},  {"CHAR", 1},  {"WORD", 2},   {"SHORT", 2}, {"DWORD", 4},
                    {"LONG", 4}, {"FLOAT", 4}, {"DOUBLE", 8}, {"STR", 2}};
      // An unknown type name counts as 4 bytes. With a count the size is multiplied: "STR(64)"
      // gives 2 * 64 = 128 bytes, while "STR(0)" gives 0.
      INT size = 4;
      for (const auto& t : kTypes)
        if (name == t.name) size = t.size;
      if (open != std::string::npos) {
        const INT count = DdmDecimalValue(text.c_str() + open + 1);
        // A count beyond any text a DEVMODE can hold would overflow the size.
        size = count > 0 && count <= 0x8000 ? size * count : 0;
      }
      item.byte_size = size;
    }
    // emplace keeps an existing entry, so when two features claim the same id the first one listed
    // wins.
    items_.emplace(id, std::move(item));
  }
}

// The pointer leads into items_ and stays valid because nothing is added or removed after loading.
const CDdmFeature::Item* CDdmFeature::Find(WORD id) {
  Load();
  const auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second;
}

// Ids are appended in ascending order, the order of the map, and entries already in the vector are
// kept.
void CDdmFeature::GetFunctionIds(std::vector<WORD>& ids, INT input_type_filter) {
  Load();
  for (const auto& [id, item] : items_)
    if (input_type_filter == kDdmOwnSizes || item.input_type == input_type_filter) ids.push_back(id);
}

bool CDdmFeature::GetItemInfo(WORD id, std::string& keyword, INT* input_type, INT* byte_size) {
  const Item* item = Find(id);
  if (!item) return false;
  keyword = item->keyword;
  if (input_type) *input_type = item->input_type;
  if (byte_size) *byte_size = item->byte_size;
  return true;
}

bool CDdmFeature::OptionNumber(const std::string& feature, const std::string& option, INT* value) {
  std::vector<std::string> values;
  // Paper sizes take their number from another attribute than the other features; both directions
  // of the conversion pass through here, so they agree.
  const char* attribute = feature == "PaperSize" ? "FormID" : "*DdmMap:";
  if (owner_->GetOptionAttributeValues(feature, option, attribute, values) != S_OK || values.empty()) return false;
  *value = static_cast<INT>(ParseULongAuto(values[0].c_str()));
  return true;
}

// The meaning of the list depends on the input type: a PickOne gives one number per option, an
// Integer exactly two entries, minimum then maximum. Text and font items have no range.
bool CDdmFeature::GetValueRange(WORD id, std::vector<INT>& values) {
  values.clear();
  const Item* item = Find(id);
  if (!item) return false;
  if (item->input_type == kDdmPickOne) {
    std::vector<std::string> options;
    if (owner_->GetOptionKeywords(item->keyword, options, 0) != S_OK) return false;
    for (const std::string& option : options) {
      INT number = 0;
      // Options without a number are skipped, so the list may be shorter than the option list.
      if (OptionNumber(item->keyword, option, &number)) values.push_back(number);
    }
    return true;
  }
  if (item->input_type == kDdmInteger) {
    // Both bounds or none: half a range would read as a range of one value.
    std::vector<std::string> low, high;
    if (owner_->GetFeatureAttributeValues(item->keyword, "*MinValue:", low) != S_OK || low.empty() ||
        owner_->GetFeatureAttributeValues(item->keyword, "*MaxValue:", high) != S_OK || high.empty())
      return false;
    values.push_back(DdmDecimalValue(low[0].c_str()));
    values.push_back(DdmDecimalValue(high[0].c_str()));
    return true;
  }
  return false;
}

// Options are tried in the manager's order, and the first one with the number is taken if several
// share it.
bool CDdmFeature::ValueToOption(WORD id, INT value, std::string& option) {
  const Item* item = Find(id);
  if (!item) return false;
  std::vector<std::string> options;
  if (owner_->GetOptionKeywords(item->keyword, options, 0) != S_OK) return false;
  for (const std::string& candidate : options) {
    INT number = 0;
    if (OptionNumber(item->keyword, candidate, &number) && number == value) {
      option = candidate;
      return true;
    }
  }
  return false;
}

bool CDdmFeature::OptionToValue(WORD id, const std::string& option, INT* value) {
  const Item* item = Find(id);
  if (!item || item->input_type != kDdmPickOne) return false;
  return OptionNumber(item->keyword, option, value);
}

// ---------------------------------------------------------------- simple map

bool CDdmAdapter_SimpleMap::GetItemInfo(WORD id, std::string& keyword, INT* input_type, UINT* byte_size) {
  // The description counts sizes as INT and the adapters as UINT, hence the intermediate variable.
  INT size = 0;
  if (!description_->GetItemInfo(id, keyword, input_type, &size)) return false;
  if (byte_size) *byte_size = static_cast<UINT>(size);
  return true;
}

// A PickOne number must belong to an option of the feature, while an Integer is stored as its
// decimal text.
HRESULT CDdmAdapter_SimpleMap::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  std::string keyword, option;
  INT type = 0;
  UINT bytes = 0;
  if (!GetItemInfo(id, keyword, &type, &bytes)) return E_FAIL;
  if (type == kDdmPickOne) {
    if (!description_->ValueToOption(id, value, option)) return E_FAIL;
  } else if (type == kDdmInteger) {
    option = IntToString(value);
  } else {
    return E_FAIL;
  }
  return WriteOption(dm, dm_size, keyword.c_str(), option);
}

HRESULT CDdmAdapter_SimpleMap::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!value || !GetItemInfo(id, keyword, &type, &bytes)) return E_FAIL;
  // Items wider than 4 bytes are refused because the result has to fit one INT.
  if ((type != kDdmPickOne && type != kDdmInteger) || bytes > 4) return E_FAIL;
  PCSTR text = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, keyword.c_str(), &text);
  if (SUCCEEDED(hr) && text) {
    if (type == kDdmInteger)
      *value = DdmDecimalValue(text);
    else if (!description_->OptionToValue(id, text, value))
      return E_FAIL;
  }
  return hr;
}

HRESULT CDdmAdapter_SimpleMap::SetLogfontW(WORD id, const LOGFONTW* font) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!font || !GetItemInfo(id, keyword, &type, &bytes) || type != kDdmLogfont) return E_FAIL;
  // The record is 92 bytes whatever the description says; never read past it.
  return owner_->SetFeatureValue(keyword, font, std::min<UINT>(bytes, sizeof(LOGFONTW)));
}

// Converts and hands over to SetLogfontW, so the type check and the size limit live in one place.
HRESULT CDdmAdapter_SimpleMap::SetLogfontA(WORD id, const LOGFONTA* font) {
  if (!font) return E_FAIL;
  LOGFONTW wide;
  LogfontAToW(*font, wide);
  return SetLogfontW(id, &wide);
}

HRESULT CDdmAdapter_SimpleMap::GetLogfontW(WORD id, LOGFONTW* font) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!font || !GetItemInfo(id, keyword, &type, &bytes) || type != kDdmLogfont) return E_FAIL;
  // The read goes into a zeroed local record: a stored value shorter than the record leaves zeros
  // at the end, and a failed read leaves the caller's font unchanged.
  BYTE buffer[sizeof(LOGFONTW)] = {};
  DWORD size = sizeof buffer;
  const HRESULT hr = owner_->GetFeatureValue(keyword, buffer, &size);
  if (SUCCEEDED(hr)) std::memcpy(font, buffer, sizeof buffer);
  return hr;
}

HRESULT CDdmAdapter_SimpleMap::GetLogfontA(WORD id, LOGFONTA* font) {
  LOGFONTW wide;
  if (!font || FAILED(GetLogfontW(id, &wide))) return E_FAIL;
  LogfontWToA(wide, *font);
  return S_OK;
}

void CDdmAdapter_SimpleMap::GetFunctionIds(std::vector<WORD>& ids) { description_->GetFunctionIds(ids, kDdmOwnSizes); }

// Text sizes are halved from bytes to characters, and a font reports the size of its ANSI record.
// An unknown id gives 0 and leaves `size_class` alone.
UINT CDdmAdapter_SimpleMap::GetValueSize(WORD id, INT* size_class) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!GetItemInfo(id, keyword, &type, &bytes)) return 0;
  INT cls = 0;
  UINT size = 0;
  switch (type) {
    case kDdmPickOne:
    case kDdmInteger:
      cls = kDdmSizeInteger, size = 4;
      break;
    case kDdmText:
      cls = kDdmSizeString, size = bytes / 2;
      break;
    case kDdmLogfont:
      cls = kDdmSizeLogfont, size = sizeof(LOGFONTA);
      break;
    default:
      return 0;
  }
  if (size_class) *size_class = cls;
  return size;
}

bool CDdmAdapter_SimpleMap::GetValueRange(WORD id, std::vector<INT>& values) {
  return description_->GetValueRange(id, values);
}

// The input type is not checked here, so for a PickOne id the result is the option keyword itself.
// Option texts are held as UTF-8, which SetStringW matches when writing.
HRESULT CDdmAdapter_SimpleMap::GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out) {
  std::string keyword, option;
  INT type = 0;
  UINT bytes = 0;
  if (!GetItemInfo(id, keyword, &type, &bytes)) return E_FAIL;
  PCSTR text = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, keyword.c_str(), &text);
  if (FAILED(hr)) return hr;
  if (!text) return E_FAIL;
  out = Utf8ToWide(text);
  return S_OK;
}

HRESULT CDdmAdapter_SimpleMap::SetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, const std::u16string& in) {
  std::string keyword;
  INT type = 0;
  UINT bytes = 0;
  if (!GetItemInfo(id, keyword, &type, &bytes)) return E_FAIL;
  return WriteOption(dm, dm_size, keyword.c_str(), WideToUtf8(in));
}

// ---------------------------------------------------------------- several ids

bool CDdmAdpt_MultiIDs::Column(const Row& row, WORD id, INT* value) const {
  // In a descriptor 0 marks an unused column. Without this test an id of 0 would match that column
  // and seem to be served.
  if (id == 0) return false;
  if (id == descriptor_->id1) return *value = row.value1, true;
  if (id == descriptor_->id2) return *value = row.value2, true;
  if (id == descriptor_->id3) return *value = row.value3, true;
  return false;
}

// The first row whose column holds the value wins and the other columns are not compared, so row
// order matters. In kOffsetCatchRows the value 0 for id 331 stands in three rows, and "None" is
// written because it comes first.
HRESULT CDdmAdpt_MultiIDs::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  if (!descriptor_ || !rows_) return E_FAIL;
  for (size_t i = 0; i < row_count_; ++i) {
    INT column = 0;
    if (Column(rows_[i], id, &column) && column == value)
      return WriteOption(dm, dm_size, descriptor_->feature, rows_[i].option);
  }
  return E_FAIL;
}

HRESULT CDdmAdpt_MultiIDs::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  std::string option;
  if (!descriptor_ || !rows_ || !value || !ReadOption(dm, dm_size, descriptor_->feature, option)) return E_FAIL;
  for (size_t i = 0; i < row_count_; ++i)
    if (option == rows_[i].option) return Column(rows_[i], id, value) ? S_OK : E_FAIL;
  return E_FAIL;
}

void CDdmAdpt_MultiIDs::GetFunctionIds(std::vector<WORD>& ids) {
  if (!descriptor_) return;
  ids.push_back(descriptor_->id1);
  if (descriptor_->id2) ids.push_back(descriptor_->id2);
  if (descriptor_->id3) ids.push_back(descriptor_->id3);
}

// Lists each value once, in row order: the folding table gives 0, 4, 5, 3, 2 for id 448. The
// result is true only if something was added, so values the caller already had do not count.
bool CDdmAdpt_MultiIDs::GetValueRange(WORD id, std::vector<INT>& values) {
  if (!descriptor_ || !rows_) return false;
  bool appended = false;
  for (size_t i = 0; i < row_count_; ++i) {
    INT column = 0;
    if (!Column(rows_[i], id, &column)) return false;
    if (std::find(values.begin(), values.end(), column) == values.end()) {
      values.push_back(column);
      appended = true;
    }
  }
  return appended;
}

// ---------------------------------------------------------------- item numbers

namespace {

// A run of items whose ids rise in step with them; both ends are included.
struct Span {
  WORD first_item, last_item, first_id;
};
// The outer bounds of a group of spans. Items inside the bounds but in none of the spans, such as
// 4130, have no id.
struct Range {
  WORD low, high;
  std::vector<Span> spans;
};

// Built on the first call and shared after that. The item ranges do not overlap, which lets the
// lookup stop at the first range that fits; a new range has to keep to this.
const std::vector<Range>& ItemRanges() {
  static const std::vector<Range> kRanges = {
      {1, 25, {{1, 25, 1}}},
      {257, 303, {{257, 288, 257}, {289, 290, 1832}, {291, 303, 291}}},
      {304, 351, {{304, 336, 304}, {337, 337, 1829}, {338, 346, 338}, {347, 347, 1831}, {348, 351, 348}}},
      {352, 399, {{352, 377, 352}, {378, 378, 1830}, {379, 399, 379}}},
      {400, 447, {{400, 414, 400}, {415, 434, 1834}, {435, 447, 435}}},
      {4097, 4137, {{4097, 4104, 448}, {4105, 4129, 458}, {4131, 4132, 484}, {4133, 4137, 487}}},
      {449, 512, {{449, 462, 1281}, {463, 463, 4129}, {464, 499, 1296}, {500, 512, 1335}}},
      {961, 988, {{961, 973, 1348}, {974, 974, 486}, {975, 980, 1362}, {984, 985, 1371}, {987, 988, 1374}}},
      {513, 578, {{513, 548, 1793}, {549, 552, 1855}, {553, 568, 1861}, {569, 569, 1878}, {571, 578, 1880}}},
      {2305, 2560, {{2305, 2560, 2305}}},
      {769, 835, {{769, 800, 4097}, {801, 810, 4353}, {811, 812, 4366}, {813, 822, 4130}, {823, 823, 4368},
                  {824, 825, 4140}, {826, 826, 4369}, {827, 829, 4142}, {830, 831, 4370}, {832, 833, 4145},
                  {834, 834, 4372}, {835, 835, 4147}}},
      {897, 928, {{897, 928, 4609}}},
      {1025, 1119, {{1025, 1025, 5121}, {1026, 1026, 1333}, {1027, 1027, 5123}, {1028, 1028, 1332},
                    {1029, 1029, 4365}, {1030, 1031, 5126}, {1032, 1032, 1334}, {1033, 1036, 5129},
                    {1037, 1037, 456},  {1038, 1042, 5134}, {1043, 1044, 1859}, {1045, 1054, 5141},
                    {1055, 1055, 457},  {1056, 1057, 5152}, {1058, 1058, 4363}, {1059, 1061, 5155},
                    {1062, 1062, 4364}, {1063, 1119, 5159}}},
      {1281, 1679, {{1281, 1281, 8201}, {1297, 1298, 8202}, {1307, 1310, 8204}, {1311, 1320, 5889},
                    {1321, 1330, 5909}, {1331, 1340, 5929}, {1341, 1415, 6145}, {1416, 1425, 6401},
                    {1426, 1429, 8208}, {1430, 1439, 5899}, {1536, 1545, 5919}, {1546, 1555, 5939},
                    {1556, 1556, 8212}, {1557, 1661, 6220}, {1662, 1671, 6411}, {1672, 1679, 8213}}},
      {36865, 36874, {{36865, 36868, 29186}, {36869, 36869, 29185}, {36870, 36874, 29190}}},
      {8193, 9502, {{8193, 8198, 29195}, {8199, 8215, 29202}, {8216, 8216, 29221}, {8217, 8231, 29231},
                    {8232, 8233, 29247}, {8234, 8239, 29252}, {8240, 8241, 29259}, {8242, 8242, 29262},
                    {8243, 8244, 29264}, {8245, 8272, 29275}, {8273, 8274, 29304}, {8275, 8282, 29307},
                    {9473, 9473, 29201}, {9474, 9475, 29219}, {9476, 9484, 29222}, {9485, 9485, 29246},
                    {9486, 9488, 29249}, {9489, 9489, 29258}, {9490, 9490, 29261}, {9491, 9491, 29263},
                    {9492, 9500, 29266}, {9501, 9501, 29303}, {9502, 9502, 29306}}},
  };
  return kRanges;
}

}  // namespace

// Finds the range, then the span, and adds the distance from the span's start: item 290 lies in
// {289, 290, 1832} and becomes 1832 + 1 = 1833.
WORD ExternalItemToFunctionId(WORD item) {
  for (const Range& range : ItemRanges()) {
    if (item < range.low || item > range.high) continue;
    for (const Span& span : range.spans)
      if (item >= span.first_item && item <= span.last_item)
        return static_cast<WORD>(span.first_id + (item - span.first_item));
    // The item fell into a gap of its range, and no other range can contain it.
    return 0;
  }
  return 0;
}

// The range bounds limit items, not ids, so they are no help here and all spans are searched. Id
// 1833 is found at distance 1 from 1832 and gives item 289 + 1 = 290.
WORD FunctionIdToExternalItem(WORD id) {
  if (id == 0) return 0;
  for (const Range& range : ItemRanges())
    for (const Span& span : range.spans)
      if (id >= span.first_id && id <= span.first_id + (span.last_item - span.first_item))
        return static_cast<WORD>(span.first_item + (id - span.first_id));
  return 0;
}

}  // namespace Kvpf
