// Finding resources in a module's table, loading them, and the string
// resources of LoadStringW.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/system.h"
#include "resource_table.h"

namespace pal::resources {

namespace {

// Copies the bytes instead of casting the pointer, because a table held in a file buffer need not
// be 4-aligned.
std::uint32_t Read32(const BYTE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Length of the zero-terminated UTF-16 name at `off`, or -1 when it runs
// past the end.
long NameLength(const BYTE* base, std::uint32_t size, std::uint32_t off) {
  // UTF-16 units in the table sit on even offsets, so an odd offset cannot start a name. `size` is
  // the table's total size, not the module's.
  if (off % 2 || off >= size) return -1;
  // Testing i + 1 keeps both bytes of a unit inside the table: with size 20 and off 16, the last
  // pair read is bytes 18 and 19.
  for (std::uint32_t i = off; i + 1 < size; i += 2)
    if (base[i] == 0 && base[i + 1] == 0) return static_cast<long>((i - off) / 2);
  return -1;
}

// Folds only a to z. Any other letter has to match exactly, so an accented lower-case letter in a
// key does not find its upper-case form.
char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

Entry Table::Read(const BYTE* at) {
  Entry e;
  std::memcpy(&e, at, sizeof e);
  return e;
}

std::optional<Table> Table::Open(const BYTE* base, size_t size) {
  // The length test comes first, so the magic and the two header words are read only when all 16
  // header bytes exist.
  if (!base || size < kHeaderSize || std::memcmp(base, kTableMagic, 8) != 0) return std::nullopt;
  std::uint32_t total = Read32(base + 8), count = Read32(base + 12);
  // The buffer may be longer than the table. Everything after `total` is ignored, and all later
  // bounds use `total`.
  if (total < kHeaderSize || total > size) return std::nullopt;
  // Dividing avoids the overflow that count * kEntrySize could have. A total of 64 leaves 48 bytes
  // after the header, so at most 2 entries pass.
  if (count > (total - kHeaderSize) / kEntrySize) return std::nullopt;
  Table t;
  t.base_ = base;
  t.size_ = total;
  t.count_ = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry e = Read(t.at(i));
    // Written as a subtraction because the sum can wrap: offset 90 plus size 0xFFFFFFF0 is 74 in
    // 32 bits and would look valid in a table of 100 bytes.
    if (e.offset > total || e.size > total - e.offset) return std::nullopt;
    // With the flag set, the field must lead to a terminated name inside the table; without it,
    // the field must be a 16-bit id. Matches depends on both.
    for (std::uint32_t f : {e.type, e.name})
      if ((f & kNameFlag) && NameLength(base, total, f & ~kNameFlag) < 0) return std::nullopt;
      else if (!(f & kNameFlag) && f > 0xFFFF) return std::nullopt;
  }
  // The view owns nothing: the bytes at `base` must outlive the Table and every entry address
  // taken from it.
  return t;
}

std::optional<Table> Table::OfModule(HMODULE module) {
  if (!module) module = GetModuleHandleW(nullptr);
  if (!module) return std::nullopt;
  // A library loaded as a data file has a handle with a low bit set.
  module = reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR{3});
  // dladdr finds the object that contains an address. Requiring its base to equal the handle turns
  // away addresses in the middle of a module.
  Dl_info info{};
  if (!dladdr(module, &info) || !info.dli_fname || info.dli_fbase != static_cast<void*>(module)) return std::nullopt;
  // The main program is opened by a null name; a library by its file name,
  // without loading anything new.
  void* main_base = nullptr;
  dl_iterate_phdr(
      [](dl_phdr_info* i, size_t, void* out) {
        *static_cast<void**>(out) = reinterpret_cast<void*>(i->dlpi_addr);
        return 1;  // the first object is the program
      },
      &main_base);
  void* handle = nullptr;
  if (info.dli_fbase == main_base)
    handle = dlopen(nullptr, RTLD_LAZY);
  else
    handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  std::optional<Table> result;
  if (handle) {
    void* sym = dlsym(handle, kTableSymbol);
    Dl_info sym_info{};
    // dlsym searches the module's dependencies too: take only its own table.
    if (sym && dladdr(sym, &sym_info) && sym_info.dli_fbase == info.dli_fbase) {
      const BYTE* base = static_cast<const BYTE*>(sym);
      // The symbol gives no length, so the size comes from the table's own header. The magic is
      // compared first, since otherwise the word at offset 8 would mean nothing.
      if (std::memcmp(base, kTableMagic, 8) == 0) result = Open(base, Read32(base + 8));
    }
    // Gives back only the reference taken by the dlopen above. The result points into the module's
    // image and is valid only while the module stays loaded.
    dlclose(handle);
  }
  return result;
}

bool Table::Matches(std::uint32_t field, LPCWSTR key) const {
  if (IS_INTRESOURCE(key)) return !(field & kNameFlag) && field == reinterpret_cast<ULONG_PTR>(key);
  std::u16string_view k(key);
  if (!k.empty() && k[0] == u'#') {
    // "#123" names the id 123.
    std::uint32_t id = 0;
    // Allows one to five digits. "#99999" still parses, but matches nothing, because Open admits
    // no id above 0xFFFF.
    if (k.size() < 2 || k.size() > 6) return false;
    for (char16_t c : k.substr(1)) {
      if (c < u'0' || c > u'9') return false;
      id = id * 10 + (c - u'0');
    }
    return !(field & kNameFlag) && field == id;
  }
  if (!(field & kNameFlag)) return false;
  std::uint32_t off = field & ~kNameFlag;
  long len = NameLength(base_, size_, off);
  // A length of -1 also ends here, since it equals no key size.
  if (len != static_cast<long>(k.size())) return false;
  for (size_t i = 0; i < k.size(); ++i) {
    char16_t c;
    std::memcpy(&c, base_ + off + 2 * i, 2);
    if (UpperAscii(c) != UpperAscii(k[i])) return false;
  }
  return true;
}

const BYTE* Find(const Table& table, LPCWSTR type, LPCWSTR name, WORD language) {
  bool type_seen = false, name_seen = false;
  std::vector<const BYTE*> found;  // entries of this type and name, any language
  for (std::uint32_t i = 0; i < table.count(); ++i) {
    Entry e = Table::Read(table.at(i));
    if (!table.Matches(e.type, type)) continue;
    type_seen = true;
    if (!table.Matches(e.name, name)) continue;
    name_seen = true;
    found.push_back(table.at(i));
  }
  if (found.empty()) {
    // Tells a module with no resource of this type from one that has the type but not the name.
    SetLastError(type_seen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  (void)name_seen;
  auto lang_of = [](const BYTE* at) { return static_cast<WORD>(Table::Read(at).language); };
  // Picks the earliest entry in table order, so the order of entries decides between equally good
  // languages.
  auto first = [&](auto pred) -> const BYTE* {
    for (const BYTE* at : found)
      if (pred(lang_of(at))) return at;
    return nullptr;
  };
  const BYTE* hit = nullptr;
  // An explicit language accepts an exact match, then a neutral entry. Only a request without a
  // sublanguage also accepts relatives: 0x0009 takes an 0x0809 entry, while 0x0409 does not.
  if (language != 0) {
    hit = first([&](WORD l) { return l == language; });
    if (!hit && SUBLANGID(language) == 0) hit = first([&](WORD l) { return PRIMARYLANGID(l) == PRIMARYLANGID(language); });
    if (!hit) hit = first([](WORD l) { return PRIMARYLANGID(l) == 0; });
  } else {
    LANGID ui = GetUserDefaultUILanguage();
    // Goes from the user's exact language to its primary language, to neutral, to U.S. English,
    // and last to whatever comes first. With `found` not empty, this branch cannot fail.
    if (!(hit = first([&](WORD l) { return l == ui; })) &&
        !(hit = first([&](WORD l) { return PRIMARYLANGID(l) == PRIMARYLANGID(ui); })) &&
        !(hit = first([](WORD l) { return PRIMARYLANGID(l) == 0; })) &&
        !(hit = first([](WORD l) { return l == 0x0409; })))
      hit = found.front();
  }
  if (!hit) SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
  return hit;
}

}  // namespace pal::resources

using pal::resources::Table;

PAL_EXPORT HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  try {
    if (!type || !name) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::optional<Table> table = Table::OfModule(module);
    if (!table) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<BYTE*>(pal::resources::Find(*table, type, name, language)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  // The two functions take type and name in opposite order, so the arguments are swapped here.
  return FindResourceExW(module, type, name, 0);
}

PAL_EXPORT HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  try {
    if (!resource) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    std::optional<Table> table = Table::OfModule(module);
    const BYTE* at = reinterpret_cast<const BYTE*>(resource);
    // The handle must come from this module's table, because the data offset is applied to this
    // table's base.
    if (!table || !table->Contains(at)) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    return const_cast<BYTE*>(table->data(Table::Read(at)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT LPVOID LockResource(HGLOBAL data) { return data; }

PAL_EXPORT DWORD SizeofResource(HMODULE module, HRSRC resource) {
  try {
    std::optional<Table> table = Table::OfModule(module);
    const BYTE* at = reinterpret_cast<const BYTE*>(resource);
    if (!resource || !table || !table->Contains(at)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    return Table::Read(at).size;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

// There is nothing to release, as LoadResource returns an address inside the module. For this
// function FALSE means success.
PAL_EXPORT BOOL FreeResource(HGLOBAL) { return FALSE; }

PAL_EXPORT int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  try {
    if (!buffer || size < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const WCHAR* text = nullptr;
    int length = 0;
    std::optional<Table> table = Table::OfModule(instance);
    // Strings are stored in bundles of 16, numbered from 1. Id 1234 is in bundle (1234 >> 4) + 1 =
    // 78, at index 1234 & 15 = 2.
    const BYTE* at = table ? pal::resources::Find(*table, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1), 0) : nullptr;
    if (at) {
      // A bundle holds 16 counted strings; walk to ours without leaving it.
      pal::resources::Entry e = Table::Read(at);
      const BYTE* p = table->data(e);
      const BYTE* end = p + e.size;
      for (UINT i = 0; i <= (id & 15); ++i) {
        if (end - p < 2) {
          p = nullptr;
          break;
        }
        WORD n;
        std::memcpy(&n, p, 2);
        p += 2;
        // n counts characters, so 2 * n bytes must remain. A string cut off by the bundle's end
        // leaves `text` null and `length` 0, as for a missing one.
        if (static_cast<size_t>(end - p) < 2u * n) {
          p = nullptr;
          break;
        }
        if (i == (id & 15)) {
          text = reinterpret_cast<const WCHAR*>(p);
          length = n;
        }
        p += 2 * n;
      }
    } else if (!table) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    if (size == 0) {
      // The read-only form: a pointer to the text inside the resource.
      const WCHAR* out = length ? text : nullptr;
      std::memcpy(buffer, &out, sizeof out);
      return length;
    }
    // Keeps one unit for the terminator: a string of 10 characters with size 5 copies 4. A missing
    // string gives an empty buffer and returns 0.
    int copied = std::min(length, size - 1);
    if (copied > 0) std::memcpy(buffer, text, copied * sizeof(WCHAR));
    buffer[copied] = 0;
    return copied;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
