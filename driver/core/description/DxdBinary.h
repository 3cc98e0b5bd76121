// The compiled form of a device description: a 44-byte header, a table of
// 12-byte entry records laid out list by list (breadth first, each list ended
// by a terminator record), a table of string offsets and an area of
// zero-terminated texts in ascending byte order. It is the format of the
// compiled cache (".dxdc", magic "CDXD") and of compiled sources (".dxdb",
// magic "BDXD"). All numbers are little-endian.
//
// Load checks everything the queries will read: the sizes and offsets of the
// header, every string id and offset, that the text area ends in a zero, that
// every block index points forward at the start of a list and is owned by one
// entry, and that the table ends in a terminator. A file that fails any check
// gives the empty description.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class CDxdTree;

#pragma pack(push, 1)
struct DxdHeader {
  DWORD zero;
  char magic[4];
  DWORD stamp;
  WORD version;
  WORD header_size;
  DWORD total_size;
  DWORD record_count;
  WORD offset_count;
  WORD reserved;
  DWORD area_size;
  DWORD records_offset;
  DWORD offsets_offset;
  DWORD area_offset;
};

struct DxdNode {
  WORD keyword_id;
  WORD value_id;
  WORD keyword_hash;
  WORD value_hash;
  DWORD block;
};
#pragma pack(pop)
static_assert(sizeof(DxdHeader) == 44 && offsetof(DxdHeader, total_size) == 16 &&
              offsetof(DxdHeader, area_offset) == 40);
static_assert(sizeof(DxdNode) == 12 && offsetof(DxdNode, block) == 8);

constexpr DWORD kEmptyDescriptionStamp = 0xFFFFFFFF;
// Ids are 16 bits and id 0 is the count: at most this many distinct texts.
constexpr size_t kMaxDescriptionTexts = 65534;

// The 16-bit hash of a text kept in each record: h = h * 137 + byte, the
// bytes taken as signed.
WORD DxdTextHash(const char* text, size_t length);
inline WORD DxdTextHash(const std::string& text) { return DxdTextHash(text.data(), text.size()); }

class CDxdBinary {
 public:
  CDxdBinary();
  virtual ~CDxdBinary() = default;
  CDxdBinary(const CDxdBinary&) = delete;
  CDxdBinary& operator=(const CDxdBinary&) = delete;

  // Builds the compiled form of a parsed tree. Throws std::invalid_argument
  // when the tree holds more distinct texts than the ids can name.
  void Build(const CDxdTree& tree);
  // Loads a compiled file; never fails outwardly: a file that cannot be read
  // or fails a check gives the empty description.
  void Load(const std::u16string& path);
  // The same over bytes in memory (the file's whole content).
  void LoadBytes(const BYTE* data, size_t size);

  // Whether the description came from a build or a load that passed.
  bool IsValid() const { return valid_; }
  DxdHeader& Header() { return *header_; }
  const DxdHeader& Header() const { return *header_; }
  DWORD GetRecordCount() const { return header_->record_count; }
  const DxdNode& GetNode(DWORD index) const { return records_[index]; }
  const char* GetText(WORD id) const { return area_ + offsets_[id]; }
  const DxdNode* Records() const { return records_; }
  const DWORD* Offsets() const { return offsets_; }
  const char* Area() const { return area_; }
  // The loaded file's bytes; empty for a built description.
  const std::vector<BYTE>& FileBytes() const { return file_; }

 private:
  void SetEmpty();
  void Adopt(std::vector<BYTE> bytes);
  bool Check(size_t file_size) const;

  DxdHeader* header_ = nullptr;
  const DxdNode* records_ = nullptr;
  const DWORD* offsets_ = nullptr;
  const char* area_ = nullptr;
  bool valid_ = false;

  // A loaded description is one buffer; a built one owns its four parts.
  std::vector<BYTE> file_;
  DxdHeader built_header_{};
  std::vector<DxdNode> built_records_;
  std::vector<DWORD> built_offsets_;
  std::vector<char> built_area_;
  std::map<std::string, WORD> ids_;
};

}  // namespace Kvpf
