// Reading a module's resource table (layout in resource_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pal/types.h"
#include "resource_format.h"

namespace pal::resources {

struct Entry {
  std::uint32_t type;
  std::uint32_t name;
  std::uint32_t language;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t reserved;
};
static_assert(sizeof(Entry) == kEntrySize);

// A checked view of a table: every entry's data and names lie inside it.
class Table {
 public:
  // Checks `size` bytes at `base`; nullopt when they do not hold a table.
  static std::optional<Table> Open(const BYTE* base, size_t size);
  // The table of a loaded module (HMODULE is its load address); nullopt when
  // the module has none.
  static std::optional<Table> OfModule(HMODULE module);

  std::uint32_t count() const { return count_; }
  // Where entry i lies; HRSRC handles are these addresses.
  const BYTE* at(std::uint32_t i) const { return base_ + kHeaderSize + kEntrySize * i; }
  // Entries are copied out: a table read from a file need not be aligned.
  static Entry Read(const BYTE* at);
  const BYTE* data(const Entry& e) const { return base_ + e.offset; }
  bool Contains(const void* p) const { return p >= base_ && p < base_ + size_; }
  // An entry's type or name is `key`: an id, or a name compared without case.
  bool Matches(std::uint32_t field, LPCWSTR key) const;

 private:
  const BYTE* base_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t count_ = 0;
};

// Where the entry for type, name and language; language 0 searches in the order
// the layer documents (pal/resources.h). On failure sets the last error.
const BYTE* Find(const Table& table, LPCWSTR type, LPCWSTR name, WORD language);

}  // namespace pal::resources
