// Keyword queries on the compiled description and the access layers above.
#include "description/DeviceDescription.h"

#include <cstring>

#include "layout/ResourceHandler.h"
#include "settings/AttributeCache.h"
#include "settings/StoreLayouts.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// GetValueArray hands this out when nothing matches, so its callers get a non-null array that ends
// in a null pointer even with a count of 0.
const char* const kEmptyArray[1] = {nullptr};

// Case-sensitive. The length counts only for a prefix match, where "*Opt" accepts "*Option" and an
// empty wanted text accepts everything; an exact match compares up to the terminators.
bool MatchesText(const char* text, const char* wanted, size_t wanted_length, bool prefix) {
  if (prefix) return std::strncmp(text, wanted, wanted_length) == 0;
  return std::strcmp(text, wanted) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Base interface

CDeviceDescription_PlugIn::CDeviceDescription_PlugIn()
    : attribute_cache_(std::make_unique<CAttributeCache>()), store_layouts_(std::make_unique<CStoreLayouts>()) {}
// Defined here because the header only forward-declares the two caches, and unique_ptr needs their
// complete types to delete them.
CDeviceDescription_PlugIn::~CDeviceDescription_PlugIn() = default;

// Default for descriptions without this query: success, with the output left as it was.
HRESULT CDeviceDescription_PlugIn::FindAll(const DxdNodeHandle*, const char*, std::vector<DxdNodeHandle>&) {
  return 0;
}
DWORD CDeviceDescription_PlugIn::GetChildList(const DxdNodeHandle*) { return 0; }
const char* CDeviceDescription_PlugIn::GetValueAt(DWORD) { return nullptr; }
const char* CDeviceDescription_PlugIn::GetValueText(const DxdNodeHandle*) { return nullptr; }

// Splits on brackets and commas and appends the trimmed pieces to out. "(a, b)" gives "a" and "b".
// A separator that directly follows another, with at most blanks between, is kept as an item
// itself: "a,,b" gives "a", "," and "b". Only null text fails; empty text succeeds and adds
// nothing.
bool CDeviceDescription_PlugIn::SplitList(const char* text, std::list<std::string>& out) {
  if (!text) return false;
  auto is_separator = [](char c) { return c == '(' || c == ',' || c == ')'; };
  // Trims spaces and newlines only; a tab or carriage return counts as content.
  auto strip = [](std::string s) {
    const auto first = s.find_first_not_of(" \n");
    if (first == std::string::npos) return std::string();
    const auto last = s.find_last_not_of(" \n");
    return s.substr(first, last - first + 1);
  };
  std::string item;
  bool after_separator = false;
  for (const char* p = text; *p; ++p) {
    if (is_separator(*p)) {
      std::string s = strip(item);
      if (!s.empty())
        out.push_back(s);
      else if (after_separator)
        out.push_back(std::string(1, *p));
      item.clear();
      // Set whether or not an item was pushed. The flag starts out false, so a leading bracket
      // adds nothing, and only a non-blank character clears it, so ", ," is treated like ",,".
      after_separator = true;
    } else {
      item += *p;
      if (*p != ' ' && *p != '\n') after_separator = false;
    }
  }
  // Picks up text behind the last separator; without this step "a,b" would lose its "b".
  std::string s = strip(item);
  if (!s.empty()) out.push_back(s);
  return true;
}

// Keeps everything up to and including the last backslash, so a file name can be appended
// directly. A path without a backslash leaves the earlier folder in place.
void CDeviceDescription_PlugIn::SetFolder(const std::u16string& path) {
  const auto slash = path.rfind(u'\\');
  if (slash != std::u16string::npos) folder_ = path.substr(0, slash + 1);
}

// ---------------------------------------------------------------------------
// Compiled description

CDeviceDescription_PlugIn_bin::CDeviceDescription_PlugIn_bin(std::unique_ptr<CDxdBinary> compiled)
    : compiled_(compiled ? std::move(compiled) : std::make_unique<CDxdBinary>()) {}

// Returns the first row of the list below an entry, or 0 for no list. The list walks in this class
// start here and step through adjacent rows until one with keyword_id 0, so their test for r != 0
// only catches the missing list.
DWORD CDeviceDescription_PlugIn_bin::GetChildList(const DxdNodeHandle* handle) {
  if (!handle) return compiled_->IsValid() ? 1 : 0;
  if (!ValidHandle(handle->index)) return 0;
  const DxdNode& n = compiled_->GetNode(handle->index);
  // A handle may point at a list's terminator, which is no entry and has no children.
  return n.keyword_id == 0 ? 0 : n.block;
}

// Appends the matching rows in list order without clearing out. Finding none is still S_OK; only a
// null keyword fails.
HRESULT CDeviceDescription_PlugIn_bin::FindAll(const DxdNodeHandle* parent, const char* keyword,
                                               std::vector<DxdNodeHandle>& out) {
  if (!keyword) return E_FAIL;
  CSectionLock lock(lock_.section);
  // The 16-bit hash rejects most rows cheaply, but different texts can share one, so strcmp has to
  // confirm each hit. For "ab" it is 97 * 137 + 98 = 13387. The rows' stored hashes must come from
  // this same function, or matching entries would be passed over.
  const WORD hash = DxdTextHash(keyword, std::strlen(keyword));
  for (DWORD r = GetChildList(parent); r != 0; ++r) {
    const DxdNode& n = compiled_->GetNode(r);
    if (n.keyword_id == 0) break;
    if (n.keyword_hash == hash && std::strcmp(compiled_->GetText(n.keyword_id), keyword) == 0) out.push_back({r});
  }
  return S_OK;
}

// Appends copies of the values, so the result does not depend on the lifetime of the description's
// texts.
HRESULT CDeviceDescription_PlugIn_bin::GetValues(const DxdNodeHandle* parent, std::list<std::string>& out,
                                                 const char* keyword, bool prefix) {
  if (!keyword) return E_FAIL;
  CSectionLock lock(lock_.section);
  const size_t length = std::strlen(keyword);
  for (DWORD r = GetChildList(parent); r != 0; ++r) {
    const DxdNode& n = compiled_->GetNode(r);
    if (n.keyword_id == 0) break;
    // The stored hash covers the whole keyword and cannot answer a prefix query, so the texts are
    // compared directly.
    if (MatchesText(compiled_->GetText(n.keyword_id), keyword, length, prefix))
      out.emplace_back(compiled_->GetText(n.value_id));
  }
  return S_OK;
}

// Takes no lock itself; GetValueArray calls it with the lock held. When something is found and out
// is given, the caller receives a new array and must release it with delete[]. The strings in it
// still belong to the description. With no match *out is not written.
DWORD CDeviceDescription_PlugIn_bin::CollectValues(const DxdNodeHandle* parent, const char*** out,
                                                   const char* keyword, bool prefix) {
  if (!keyword) return 0;
  const size_t length = std::strlen(keyword);
  std::vector<const char*> found;
  for (DWORD r = GetChildList(parent); r != 0; ++r) {
    const DxdNode& n = compiled_->GetNode(r);
    if (n.keyword_id == 0) break;
    if (MatchesText(compiled_->GetText(n.keyword_id), keyword, length, prefix))
      found.push_back(compiled_->GetText(n.value_id));
  }
  if (!found.empty() && out) {
    // One slot more than the matches, for the closing null pointer: three values take four slots.
    auto* array = new const char*[found.size() + 1];
    for (size_t i = 0; i < found.size(); ++i) array[i] = found[i];
    array[found.size()] = nullptr;
    *out = array;
  }
  return static_cast<DWORD>(found.size());
}

// Answers from kept arrays, so a repeated question costs no walk. The array stays owned by this
// object and callers must not free it; they may hold it as long as the description lives, because
// a kept array is never replaced or dropped.
HRESULT CDeviceDescription_PlugIn_bin::GetValueArray(const DxdNodeHandle* parent, const char* const** out,
                                                     DWORD* count, const char* keyword, bool prefix) {
  if (!keyword) return E_FAIL;
  CSectionLock lock(lock_.section);
  // The key uses the list's first row, not the parent handle. A top-level query for "*Feature:" is
  // kept under "1%%*Feature:", and as a prefix query under "1%%*Feature:%%true", since the two can
  // have different answers.
  std::string key = std::to_string(GetChildList(parent)) + "%%" + keyword;
  if (prefix) key += "%%true";
  if (auto it = arrays_.find(key); it != arrays_.end()) {
    if (out) *out = it->second.values.get();
    if (count) *count = it->second.count;
    return S_OK;
  }
  const char** array = nullptr;
  const DWORD n = CollectValues(parent, &array, keyword, prefix);
  // Nothing was allocated in this case, and the empty answer is not kept, so asking again walks
  // the list again.
  if (n == 0) {
    if (out) *out = kEmptyArray;
    if (count) *count = 0;
    return S_OK;
  }
  // From here the map owns the array. Map entries do not move when others are added, and the array
  // is a separate allocation, so pointers handed out earlier stay valid.
  KeptArray& kept = arrays_[key];
  kept.values.reset(array);
  kept.count = n;
  if (out) *out = kept.values.get();
  if (count) *count = n;
  return S_OK;
}

// Finds the first entry with exactly this keyword and value. "*Feature:" is answered from an index
// of the top level, whatever parent is passed, and reports a miss as E_FAIL; other keywords walk
// the parent's list and report it as E_INVALIDARG.
HRESULT CDeviceDescription_PlugIn_bin::FindByValue(const DxdNodeHandle* parent, DxdNodeHandle* out,
                                                   const char* keyword, const char* value) {
  if (!out || !keyword || !value) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  CSectionLock lock(lock_.section);
  if (std::strcmp(keyword, "*Feature:") == 0) {
    // Filled on the first request and kept from then on. A description without top-level features
    // leaves it empty, so each request repeats the walk.
    if (feature_index_.empty()) {
      for (DWORD r = GetChildList(nullptr); r != 0; ++r) {
        const DxdNode& n = compiled_->GetNode(r);
        if (n.keyword_id == 0) break;
        if (std::strcmp(compiled_->GetText(n.keyword_id), "*Feature:") == 0)
          feature_index_.emplace(compiled_->GetText(n.value_id), r);  // the first entry wins
      }
    }
    auto it = feature_index_.find(value);
    if (it == feature_index_.end()) return E_FAIL;
    out->index = it->second;
    return S_OK;
  }
  const WORD khash = DxdTextHash(keyword, std::strlen(keyword));
  const WORD vhash = DxdTextHash(value, std::strlen(value));
  for (DWORD r = GetChildList(parent); r != 0; ++r) {
    const DxdNode& n = compiled_->GetNode(r);
    if (n.keyword_id == 0) break;
    // Both hashes are tested before either text, so a row that shares only the keyword usually
    // costs no string comparison.
    if (n.keyword_hash == khash && n.value_hash == vhash && std::strcmp(compiled_->GetText(n.keyword_id), keyword) == 0 &&
        std::strcmp(compiled_->GetText(n.value_id), value) == 0) {
      out->index = r;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// Counts from 0 over the entries with this keyword, skipping others. It remembers the last hit, so
// a loop over n = 0, 1, 2 walks the list once instead of restarting for each n.
HRESULT CDeviceDescription_PlugIn_bin::FindNth(const DxdNodeHandle* parent, DxdNodeHandle* out, const char* keyword,
                                               DWORD nth) {
  if (!out || !keyword) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  CSectionLock lock(lock_.section);
  const WORD hash = DxdTextHash(keyword, std::strlen(keyword));
  const DWORD list = GetChildList(parent);
  DWORD seen = 0;
  DWORD r = list;
  // Resuming is right only for the same list and keyword and a strictly later entry; an equal or
  // earlier nth starts over. If entry 2 was found at row 40 and entry 5 is wanted, the search goes
  // on at row 41 with seen = 3.
  if (list != 0 && nth_found_.list == list && nth_found_.nth < nth && nth_found_.keyword == keyword) {
    r = nth_found_.row + 1;
    seen = nth_found_.nth + 1;
  }
  for (; r != 0; ++r) {
    const DxdNode& n = compiled_->GetNode(r);
    if (n.keyword_id == 0) break;
    // seen++ must stay last in the condition: it then runs only for rows whose keyword matches.
    // For nth = 1 the first match compares 0 and the second compares 1 and is taken.
    if (n.keyword_hash == hash && std::strcmp(compiled_->GetText(n.keyword_id), keyword) == 0 && seen++ == nth) {
      out->index = r;
      // Written only on a hit, so a failed search leaves the earlier position usable.
      nth_found_.list = list;
      nth_found_.keyword = keyword;
      nth_found_.nth = nth;
      nth_found_.row = r;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// Null for index 0, for an index past the table and for a terminator row.
const char* CDeviceDescription_PlugIn_bin::GetValueAt(DWORD index) {
  if (!ValidHandle(index)) return nullptr;
  const DxdNode& n = compiled_->GetNode(index);
  return n.keyword_id == 0 ? nullptr : compiled_->GetText(n.value_id);
}

const char* CDeviceDescription_PlugIn_bin::GetValueText(const DxdNodeHandle* handle) {
  return handle ? GetValueAt(handle->index) : nullptr;
}

const char* CDeviceDescription_PlugIn_bin::GetKeywordText(const DxdNodeHandle* handle) {
  if (!handle || !ValidHandle(handle->index)) return nullptr;
  const DxdNode& n = compiled_->GetNode(handle->index);
  return n.keyword_id == 0 ? nullptr : compiled_->GetText(n.keyword_id);
}

// A null handle is S_OK with both outputs untouched, so callers should set text to null first and
// test it afterwards, as CDXDAccess does.
HRESULT CDeviceDescription_PlugIn_bin::GetValueWithLength(const DxdNodeHandle* handle, const char** text,
                                                          DWORD* length) {
  if (!handle) return S_OK;
  CSectionLock lock(lock_.section);
  const char* value = GetValueAt(handle->index);
  if (!value) return E_INVALIDARG;
  if (text) *text = value;
  // Includes the terminating zero: "abc" reports 4.
  if (length) *length = static_cast<DWORD>(std::strlen(value) + 1);
  return S_OK;
}

HRESULT CDeviceDescription_PlugIn_bin::GetNthValue(const DxdNodeHandle* parent, const char** text, DWORD* length,
                                                   const char* keyword, DWORD n) {
  if (!text || !keyword || !*keyword) return E_INVALIDARG;
  // FindNth and GetValueWithLength take this lock again on the same thread, so the section has to
  // allow re-entry. Holding it across both makes them one step for other threads.
  CSectionLock lock(lock_.section);
  DxdNodeHandle found;
  const HRESULT hr = FindNth(parent, &found, keyword, n);
  if (hr != S_OK) return hr;
  return GetValueWithLength(&found, text, length);
}

bool CDeviceDescription_PlugIn_bin::GetFirstTopLevel(DxdNodeHandle* out) {
  if (!out) return false;
  // Build writes the root's list first, directly behind record 0, so the top level begins at row
  // 1.
  out->index = 1;
  return true;
}

// False, with out unchanged, for an entry without children; a null parent means the top level.
bool CDeviceDescription_PlugIn_bin::GetFirstChildEntry(const DxdNodeHandle* parent, DxdNodeHandle* out) {
  if (!out) return false;
  if (!parent) return GetFirstTopLevel(out);
  if (!ValidHandle(parent->index)) return false;
  const DWORD block = GetChildList(parent);
  if (block == 0) return false;
  out->index = block;
  return true;
}

// ---------------------------------------------------------------------------
// Access layer

size_t CDXDAccess::FindAllEntries(const DxdNodeHandle* parent, const char* keyword, std::vector<DxdNodeHandle>& out) {
  // Works in two passes: it reads the keyword's values, then looks up the entry for each value.
  // Values whose lookup fails are skipped, and the result counts only the handles added by this
  // call.
  std::vector<std::string> values;
  if (!ReadValues(parent, keyword, values)) return 0;
  size_t added = 0;
  for (const auto& v : values) {
    DxdNodeHandle h;
    if (FindEntryByValue(parent, keyword, v.c_str(), h)) {
      out.push_back(h);
      ++added;
    }
  }
  return added;
}

size_t CDXDAccess::FindAllEntriesList(const DxdNodeHandle* parent, const char* keyword,
                                      std::list<DxdNodeHandle>& out) {
  std::vector<DxdNodeHandle> found;
  const size_t n = FindAllEntries(parent, keyword, found);
  out.insert(out.end(), found.begin(), found.end());
  return n;
}

// Appends copies, since the array belongs to the description. True means the query worked, even if
// no value matched.
bool CDXDAccess::ReadValues(const DxdNodeHandle* parent, const char* keyword, std::vector<std::string>& out,
                            bool prefix) {
  if (!description_) return false;
  const char* const* values = nullptr;
  DWORD count = 0;
  if (FAILED(description_->GetValueArray(parent, &values, &count, keyword, prefix))) return false;
  for (DWORD i = 0; i < count; ++i) out.emplace_back(values[i]);
  return true;
}

bool CDXDAccess::ReadValuesList(const DxdNodeHandle* parent, const char* keyword, std::list<std::string>& out,
                                bool prefix) {
  // Collecting into a local vector first leaves out unchanged when the query fails.
  std::vector<std::string> values;
  if (!ReadValues(parent, keyword, values, prefix)) return false;
  out.insert(out.end(), values.begin(), values.end());
  return true;
}

bool CDXDAccess::FindEntryByValue(const DxdNodeHandle* parent, const char* keyword, const char* value,
                                  DxdNodeHandle& out) {
  return description_ && description_->FindByValue(parent, &out, keyword, value) == S_OK;
}

bool CDXDAccess::FindNode(const DxdNodeHandle* parent, const char* keyword, DWORD n, DxdNodeHandle& out) {
  return description_ && description_->FindNth(parent, &out, keyword, n) == S_OK;
}

bool CDXDAccess::GetNodeValue(const DxdNodeHandle& handle, std::string& out) {
  if (!description_) return false;
  const char* text = nullptr;
  DWORD length = 0;
  // The null test covers a description that reports success without supplying a text.
  if (description_->GetValueWithLength(&handle, &text, &length) != S_OK || !text) return false;
  out = text;
  return true;
}

bool CDXDAccess::GetNthValueText(const DxdNodeHandle* parent, const char* keyword, DWORD n, std::string& out) {
  if (!description_) return false;
  const char* text = nullptr;
  DWORD length = 0;
  if (description_->GetNthValue(parent, &text, &length, keyword, n) != S_OK || !text) return false;
  out = text;
  return true;
}

// ---------------------------------------------------------------------------
// One entry as a set of attributes

CDDAttribute::~CDDAttribute() { delete resources_; }

// The description is borrowed and must outlive this object; the resource handler is owned. It is
// built for the description's folder, so each attach replaces it.
void CDDAttribute::Attach(CDeviceDescription_PlugIn* description, const DxdNodeHandle& handle) {
  description_ = description;
  handle_ = handle;
  delete resources_;
  resources_ = new CResourceHandler(description ? description->GetDescriptionFolder() : std::u16string());
}

// Moves to the first child entry with this keyword. On failure out keeps its previous entry.
// Passing this same object as out works, because the found handle is a local copy.
HRESULT CDDAttribute::GetChildAttribute(const char* keyword, CDDAttribute& out) {
  if (!keyword || !description_) return E_FAIL;
  DxdNodeHandle found;
  const HRESULT hr = description_->FindNth(&handle_, &found, keyword, 0);
  if (hr == S_OK) out.Attach(description_, found);
  return hr;
}

HRESULT CDDAttribute::GetAttributeValue(const char* keyword, std::string& out) {
  if (!keyword || !description_) return E_FAIL;
  const char* text = nullptr;
  DWORD length = 0;
  // handle_ is passed by address and so is never null, which keeps the query inside this entry's
  // block instead of the top level.
  const HRESULT hr = description_->GetNthValue(&handle_, &text, &length, keyword, 0);
  if (hr == S_OK && text) out = text;
  return hr;
}

HRESULT CDDAttribute::GetResourceTextsUtf8(const char* keyword, std::list<std::string>& out) {
  std::list<std::u16string> wide;
  const HRESULT hr = GetResourceTexts(keyword, wide);
  for (const auto& w : wide) out.push_back(WideToUtf8(w));
  return hr;
}

// kNone means the value is plain text. kMissing covers both a failed load and an object without a
// resource handler.
CDDAttribute::Reference CDDAttribute::ResolveText(const char* value, std::u16string& text) {
  std::u16string library;
  UINT id = 0;
  if (!ResolveResourceReference(description_, value, library, id)) return Reference::kNone;
  return resources_ && resources_->LoadString(library, id, text, 0) ? Reference::kFound : Reference::kMissing;
}

// The template body is visible only in this file, so its callers have to be here too.
template <typename Visit>
HRESULT CDDAttribute::VisitValues(const char* keyword, Visit visit) {
  if (!keyword || !description_) return E_FAIL;
  const char* const* values = nullptr;
  DWORD count = 0;
  const HRESULT hr = description_->GetValueArray(&handle_, &values, &count, keyword, false);
  for (DWORD i = 0; i < count; ++i) {
    // A new string for each value: the visitor may move from it, and no text carries over to the
    // next value.
    std::u16string text;
    visit(values[i], ResolveText(values[i], text), text);
  }
  return hr;
}

HRESULT CDDAttribute::GetResourceTexts(const char* keyword, std::list<std::u16string>& out) {
  return VisitValues(keyword, [&](const char*, Reference kind, std::u16string& text) {
    if (kind == Reference::kFound) out.push_back(std::move(text));
  });
}

HRESULT CDDAttribute::GetValueTextsUtf8(const char* keyword, std::list<std::string>& out) {
  return VisitValues(keyword, [&](const char* value, Reference kind, const std::u16string& text) {
    // kMissing matches neither test, so a reference without a text is dropped instead of appearing
    // as its raw form.
    if (kind == Reference::kNone) out.push_back(value);
    if (kind == Reference::kFound) out.push_back(WideToUtf8(text));
  });
}

// ---------------------------------------------------------------------------
// Answer cache

CDataCache::~CDataCache() {
  // The cache owns its buffers, so pointers obtained from Lookup end with it.
  for (auto& [key, r] : records_) KvFree(r.buffer);
}

// Hands out the cache's own buffer, not a copy. The caller must not free it, and it lasts until
// Store puts another buffer under the same key or the cache is destroyed. No lock is taken here or
// in Store.
bool CDataCache::Lookup(const std::string& key, DWORD* length, void** buffer, DWORD* type) const {
  auto it = records_.find(key);
  if (it == records_.end()) return false;
  if (length) *length = it->second.length;
  if (buffer) *buffer = it->second.buffer;
  if (type) *type = it->second.type;
  return true;
}

// A null buffer is ignored and leaves an existing record in place. Otherwise the cache takes the
// buffer over, and the caller must no longer free it.
void CDataCache::Store(const std::string& key, DWORD length, void* buffer, DWORD type) {
  if (!buffer) return;
  auto it = records_.find(key);
  if (it != records_.end()) {
    // Storing the same buffer again only updates length and type; freeing it here would leave the
    // record pointing at released memory.
    if (it->second.buffer != buffer) KvFree(it->second.buffer);
    it->second = Record{length, buffer, type};
    return;
  }
  records_.emplace(key, Record{length, buffer, type});
}

}  // namespace Kvpf
