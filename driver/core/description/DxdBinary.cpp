// Building, loading and checking the compiled form of a device description.
#include "description/DxdBinary.h"

#include <cstring>
#include <deque>
#include <set>
#include <stdexcept>

#include "description/DxdTree.h"
#include "util/KvFile.h"

namespace Kvpf {

WORD DxdTextHash(const char* text, size_t length) {
  WORD h = 0;
  for (size_t i = 0; i < length; ++i) h = static_cast<WORD>(h * 137 + static_cast<signed char>(text[i]));
  return h;
}

CDxdBinary::CDxdBinary() { SetEmpty(); }

void CDxdBinary::SetEmpty() {
  file_.clear();
  built_records_.clear();
  built_offsets_.clear();
  built_area_.clear();
  ids_.clear();
  built_header_ = DxdHeader{};
  built_header_.stamp = kEmptyDescriptionStamp;
  built_header_.total_size = sizeof(DxdHeader);
  header_ = &built_header_;
  records_ = nullptr;
  offsets_ = nullptr;
  area_ = nullptr;
  valid_ = false;
}

void CDxdBinary::Build(const CDxdTree& tree) {
  SetEmpty();
  const CParseNode* root = tree.GetRoot();

  // Texts, depth first from the root's first entry; the map sorts them in
  // ascending byte order, which gives their ids.
  std::set<std::string> texts;
  size_t records = 1;  // record 0
  {
    std::vector<const CParseNode*> stack;
    stack.push_back(root);
    while (!stack.empty()) {
      const CParseNode* head = stack.back();
      stack.pop_back();
      ++records;  // the list's terminator
      for (const CParseNode* n = head->GetNext(); n; n = n->GetNext()) {
        ++records;
        texts.insert(n->GetKeyword());
        texts.insert(n->GetValue());
        if (n->GetFirstChild()) stack.push_back(n->GetFirstChild());
      }
    }
  }
  if (texts.size() > kMaxDescriptionTexts)
    throw std::invalid_argument("the description holds more than 65534 distinct texts");
  if (records > 0xFFFFFFFFull / sizeof(DxdNode)) throw std::invalid_argument("the description is too large");

  built_offsets_.push_back(static_cast<DWORD>(texts.size() + 1));
  WORD id = 1;
  for (const std::string& t : texts) {
    ids_.emplace(t, id++);
    built_offsets_.push_back(static_cast<DWORD>(built_area_.size()));
    built_area_.insert(built_area_.end(), t.begin(), t.end());
    built_area_.push_back('\0');
  }

  built_records_.assign(records, DxdNode{});
  std::deque<std::pair<DWORD, const CParseNode*>> queue;
  queue.emplace_back(0, root);
  DWORD next = 1;
  while (!queue.empty()) {
    auto [parent, head] = queue.front();
    queue.pop_front();
    if (parent != 0) built_records_[parent].block = next;
    for (const CParseNode* n = head->GetNext(); n; n = n->GetNext()) {
      DxdNode& r = built_records_[next];
      r.keyword_id = ids_[n->GetKeyword()];
      r.value_id = ids_[n->GetValue()];
      r.keyword_hash = DxdTextHash(n->GetKeyword());
      r.value_hash = DxdTextHash(n->GetValue());
      r.block = 0;
      if (n->GetFirstChild()) queue.emplace_back(next, n->GetFirstChild());
      ++next;
    }
    built_records_[next++] = DxdNode{};
  }
  built_records_[0].block = next;

  DxdHeader& h = built_header_;
  h = DxdHeader{};
  std::memcpy(h.magic, "BDXD", 4);
  h.stamp = 0;
  h.version = 1;
  h.header_size = sizeof(DxdHeader);
  h.record_count = next;
  h.offset_count = static_cast<WORD>(built_offsets_.size());
  h.area_size = static_cast<DWORD>(built_area_.size());
  h.records_offset = sizeof(DxdHeader);
  h.offsets_offset = h.records_offset + static_cast<DWORD>(sizeof(DxdNode) * next);
  h.area_offset = h.offsets_offset + static_cast<DWORD>(4 * built_offsets_.size());
  h.total_size = h.area_offset + h.area_size;
  header_ = &built_header_;
  records_ = built_records_.data();
  offsets_ = built_offsets_.data();
  area_ = built_area_.data();
  ids_.clear();
  valid_ = true;
}

void CDxdBinary::Load(const std::u16string& path) {
  SetEmpty();
  // The size of the open file is the size of its directory entry; asking
  // the open handle spares a second look-up of the name.
  CKvFile file;
  if (!file.Open(path, 0)) return;
  const DWORD size = file.GetSize();
  if (size <= sizeof(DxdHeader)) return;
  std::vector<BYTE> bytes(size);
  if (file.Read(bytes.data(), size) != size) return;
  Adopt(std::move(bytes));
}

void CDxdBinary::LoadBytes(const BYTE* data, size_t size) {
  SetEmpty();
  if (!data || size <= sizeof(DxdHeader) || size > 0xFFFFFFFFu) return;
  Adopt(std::vector<BYTE>(data, data + size));
}

void CDxdBinary::Adopt(std::vector<BYTE> bytes) {
  SetEmpty();
  const size_t size = bytes.size();
  if (size <= sizeof(DxdHeader) || size > 0xFFFFFFFFu) return;
  // The tables are read in place; the vector's storage is aligned for them.
  file_ = std::move(bytes);
  const auto* h = reinterpret_cast<const DxdHeader*>(file_.data());
  const uint64_t records_end = uint64_t(h->records_offset) + uint64_t(sizeof(DxdNode)) * h->record_count;
  const uint64_t offsets_end = uint64_t(h->offsets_offset) + 4ull * h->offset_count;
  if (h->header_size != sizeof(DxdHeader) || h->records_offset != h->header_size ||
      h->offsets_offset != records_end || h->area_offset != offsets_end ||
      uint64_t(h->total_size) != uint64_t(h->area_offset) + h->area_size || h->total_size != size ||
      h->record_count < 2 || h->offset_count < 1) {
    SetEmpty();
    return;
  }
  header_ = reinterpret_cast<DxdHeader*>(file_.data());
  records_ = reinterpret_cast<const DxdNode*>(file_.data() + h->records_offset);
  offsets_ = reinterpret_cast<const DWORD*>(file_.data() + h->offsets_offset);
  area_ = reinterpret_cast<const char*>(file_.data() + h->area_offset);
  if (!Check(size)) {
    SetEmpty();
    return;
  }
  valid_ = true;
}

bool CDxdBinary::Check(size_t) const {
  const DxdHeader& h = *header_;
  const DWORD count = h.record_count;
  if (records_[0].block != count) return false;
  if ((offsets_[0] & 0xFFFF) != h.offset_count) return false;
  // Every text starts inside the area, and the area ends in a zero, so every
  // text is terminated.
  if (h.offset_count > 1) {
    if (h.area_size == 0 || area_[h.area_size - 1] != '\0') return false;
    for (DWORD i = 1; i < h.offset_count; ++i)
      if (offsets_[i] >= h.area_size) return false;
  }
  // The table ends in a terminator, so every list walk stops inside it.
  if (records_[count - 1].keyword_id != 0) return false;
  std::vector<bool> owned(count, false);
  for (DWORD i = 1; i < count; ++i) {
    const DxdNode& r = records_[i];
    if (r.keyword_id == 0) {
      // A terminator opens no block: no walk may start from it.
      if (r.block != 0) return false;
      continue;
    }
    if (r.keyword_id >= h.offset_count || r.value_id == 0 || r.value_id >= h.offset_count) return false;
    if (r.block != 0) {
      // A block starts after a terminator, lies beyond its entry (so nothing
      // can loop back) and belongs to one entry (so no list is walked twice).
      if (r.block <= i || r.block >= count || records_[r.block - 1].keyword_id != 0 || owned[r.block])
        return false;
      owned[r.block] = true;
    }
  }
  return true;
}

}  // namespace Kvpf
