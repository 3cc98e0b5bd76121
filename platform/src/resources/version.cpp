// Version information: the RT_VERSION block of a module file and the queries
// on it.
//
// GetFileVersionInfoW reads the module's resource table straight from the
// file's ELF section, so that asking a file for its version never runs the
// file's code. A block is a tree of nodes: {u16 length, u16 value length,
// u16 type (1 text, 0 binary), zero-terminated UTF-16 key, value and children
// each on a 4-byte boundary}.
#include <elf.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/strings.h"
#include "resource_table.h"

namespace {

WORD U16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

// Rounds an offset up to a multiple of 4: 38 becomes 40 and 40 stays. It is applied to offsets
// from the block's start, so the block's own address does not matter.
size_t Align4(size_t v) { return (v + 3) & ~size_t{3}; }

// One parsed node, held as offsets into the block rather than pointers. `end` excludes the padding
// before the next sibling, and `children` at or past `end` means there are none.
struct Node {
  size_t start = 0, end = 0;  // offsets in the block
  size_t key = 0, key_chars = 0;
  size_t value = 0, value_bytes = 0;
  WORD value_length = 0, type = 0;
  size_t children = 0;
};

// The node at `at`, which must end within `limit`.
bool ReadNode(const BYTE* block, size_t at, size_t limit, Node* n) {
  // Six bytes hold the three leading words. limit < at is tested before the subtraction, which
  // would otherwise wrap.
  if (at % 2 || limit < at || limit - at < 6) return false;
  WORD length = U16(block + at);
  // The length covers the node's header too, so it is at least 6. That minimum also guarantees
  // that a walk over siblings moves forward.
  if (length < 6 || length > limit - at) return false;
  n->start = at;
  n->end = at + length;
  n->value_length = U16(block + at + 2);
  n->type = U16(block + at + 4);
  n->key = at + 6;
  size_t k = n->key;
  while (k + 1 < n->end && U16(block + k) != 0) k += 2;
  // The key ran to the node's end without a terminator.
  if (k + 1 >= n->end) return false;
  n->key_chars = (k - n->key) / 2;
  // For a root at 0 with the 15-character key VS_VERSION_INFO, the key starts at 6, its terminator
  // is at 36, and the value is at Align4(38) = 40.
  n->value = Align4(k + 2);
  // Text nodes count their value in characters, binary nodes in bytes.
  n->value_bytes = n->type == 1 ? 2u * n->value_length : n->value_length;
  if (n->value > n->end || n->value_bytes > n->end - n->value) {
    // A node without a value may end before the padding that would lead to one, for example at 38
    // when the aligned position is 40. It is accepted, and its value is placed at the node's end.
    if (n->value_length != 0) return false;
    n->value = n->end;
  }
  n->children = Align4(n->value + n->value_bytes);
  return true;
}

bool KeyIs(const BYTE* block, const Node& n, std::u16string_view key) {
  if (n.key_chars != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char16_t a = static_cast<char16_t>(U16(block + n.key + 2 * i)), b = key[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// Walks `path` ("\\StringFileInfo\\040904B0\\FileVersion") from the root.
bool Query(const BYTE* block, size_t size, std::u16string_view path, const BYTE** value, UINT* length) {
  Node n;
  // The root must fit in `size`. Each child is then read with its parent's end as the limit, so no
  // step can leave the block.
  if (!ReadNode(block, 0, size, &n)) return false;
  size_t pos = 0;
  while (pos < path.size()) {
    while (pos < path.size() && path[pos] == u'\\') ++pos;
    // Leading, repeated and trailing backslashes are skipped, so "\\" alone selects the root's own
    // value.
    if (pos == path.size()) break;
    size_t next = path.find(u'\\', pos);
    std::u16string_view key = path.substr(pos, next == std::u16string_view::npos ? std::u16string_view::npos : next - pos);
    pos = next == std::u16string_view::npos ? path.size() : next;
    bool found = false;
    for (size_t at = n.children; at < n.end;) {
      Node child;
      // A damaged child ends the whole query, because its length is needed to find the next
      // sibling.
      if (!ReadNode(block, at, n.end, &child)) return false;
      if (KeyIs(block, child, key)) {
        // Descends: the next path component is looked up among this child's children.
        n = child;
        found = true;
        break;
      }
      // A node's length leaves out its trailing padding, so the next sibling starts at the
      // following 4-byte boundary.
      at = Align4(child.end);
    }
    if (!found) return false;
  }
  *value = block + n.value;
  *length = n.value_length;
  // The length is passed on as stored: characters for a text value, bytes for a binary one.
  return true;
}

// The bytes of the ELF section that holds the resource table, if any.
bool ReadTableSection(const std::filesystem::path& file, std::vector<BYTE>* out, DWORD* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  *error = ERROR_BAD_FORMAT;
  // The error is set ahead of the checks, so every plain return below reports a bad format until a
  // later line replaces it.
  Elf64_Ehdr eh;
  if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr))
    return false;
  in.seekg(0, std::ios::end);
  std::uint64_t file_size = static_cast<std::uint64_t>(in.tellg());
  // The section table must lie inside the file before memory is sized from its count. Requiring
  // e_shstrndx below e_shnum also rejects a file with no sections.
  if (eh.e_shoff > file_size || eh.e_shnum > (file_size - eh.e_shoff) / sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  in.seekg(static_cast<std::streamoff>(eh.e_shoff));
  if (!in.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
    return false;
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  // The section names may take at most 1 MiB, which bounds the allocation below.
  if (names.sh_offset > file_size || names.sh_size > file_size - names.sh_offset || names.sh_size > (1u << 20))
    return false;
  // The extra zero byte terminates a last name that the file leaves open.
  std::vector<char> strtab(names.sh_size + 1, 0);
  in.seekg(static_cast<std::streamoff>(names.sh_offset));
  if (!in.read(strtab.data(), static_cast<std::streamsize>(names.sh_size))) return false;
  std::string_view wanted = pal::resources::kTableSection;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= names.sh_size || std::string_view(strtab.data() + s.sh_name) != wanted) continue;
    // A NOBITS section occupies no bytes in the file, so there would be nothing to read. The
    // contents are limited to 256 MiB.
    if (s.sh_type == SHT_NOBITS || s.sh_offset > file_size || s.sh_size > file_size - s.sh_offset ||
        s.sh_size > (256u << 20))
      return false;
    out->resize(s.sh_size);
    in.seekg(static_cast<std::streamoff>(s.sh_offset));
    if (!in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(s.sh_size))) return false;
    *error = ERROR_SUCCESS;
    return true;
  }
  *error = ERROR_RESOURCE_TYPE_NOT_FOUND;  // a module without resources
  return false;
}

bool VersionBlockOfFile(LPCWSTR file_name, std::vector<BYTE>* block) {
  if (!file_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::optional<std::filesystem::path> path = pal::ToLinuxPath(pal::WideView(file_name));
  if (!path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::vector<BYTE> table;
  DWORD error = ERROR_SUCCESS;
  if (!ReadTableSection(*path, &table, &error)) {
    SetLastError(error);
    return false;
  }
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!pal::VersionBlockOfTable(table.data(), table.size(), &data, &size)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  // Copies the block out, since `data` points into the local `table`, which is gone after the
  // return.
  block->assign(data, data + size);
  return true;
}

}  // namespace

namespace pal {

bool VersionBlockOfTable(const BYTE* table, size_t size, const BYTE** block, DWORD* block_size) {
  std::optional<resources::Table> t = resources::Table::Open(table, size);
  if (!t) return false;
  // Takes the first version entry, whatever its name or language. If that block is damaged the
  // call fails without trying another. On success the block points into the caller's table.
  for (std::uint32_t i = 0; i < t->count(); ++i) {
    resources::Entry e = resources::Table::Read(t->at(i));
    if (e.type != resources::kRtVersion) continue;
    Node root;
    if (!ReadNode(t->data(e), 0, e.size, &root)) return false;
    *block = t->data(e);
    *block_size = static_cast<DWORD>(root.end);
    return true;
  }
  return false;
}

}  // namespace pal

PAL_EXPORT DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle) {
  try {
    if (handle) *handle = 0;
    std::vector<BYTE> block;
    if (!VersionBlockOfFile(file_name, &block)) return 0;
    return static_cast<DWORD>(block.size());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

PAL_EXPORT BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD, DWORD size, LPVOID data) {
  try {
    if (!data) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::vector<BYTE> block;
    // Reads the file again; nothing is kept from an earlier size query.
    if (!VersionBlockOfFile(file_name, &block)) return FALSE;
    size_t n = std::min<size_t>(size, block.size());
    std::memcpy(data, block.data(), n);
    // A short buffer holds a cut block: its length word says so, so that
    // VerQueryValueW stays inside what was copied.
    if (n >= 2 && n < block.size()) {
      // The cast loses nothing: the block's size came from a 16-bit length, and n is smaller than
      // that.
      WORD cut = static_cast<WORD>(n);
      std::memcpy(data, &cut, 2);
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length) {
  try {
    if (!block || !sub_block || !buffer || !length) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const BYTE* b = static_cast<const BYTE*>(block);
    const BYTE* value = nullptr;
    UINT len = 0;
    // The block's first word serves as its size, so the caller must supply at least that many
    // bytes. The value returned points into the caller's block and is not a copy.
    if (!Query(b, U16(b), pal::WideView(sub_block), &value, &len)) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    *buffer = const_cast<BYTE*>(value);
    *length = len;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
