// Reading the devmode-emulation section and answering its mappings.
#include "settings/DmeSettings.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "pal/files.h"
#include "pal/memory.h"
#include "pal/profile.h"
#include "pal/strings.h"

namespace Kvpf {

namespace {

// Ties the word used in a section line to the driver's number for it.
struct NamedValue {
  const char16_t* name;
  DWORD value;
};

// The values are the DM_ bits of dmFields, so DmeApplyFields can use them directly as masks.
constexpr NamedValue kFieldItems[] = {
    {u"ORIENTATION", 0x1},        {u"PAPERSIZE", 0x2},       {u"PAPERLENGTH", 0x4},     {u"PAPERWIDTH", 0x8},
    {u"SCALE", 0x10},             {u"COPIES", 0x100},        {u"DEFAULTSOURCE", 0x200}, {u"PRINTQUALITY", 0x400},
    {u"COLOR", 0x800},            {u"DUPLEX", 0x1000},       {u"YRESOLUTION", 0x2000},  {u"TTOPTION", 0x4000},
    {u"COLLATE", 0x8000},         {u"FORMNAME", 0x10000},    {u"ICMMETHOD", 0x800000},  {u"ICMINTENT", 0x1000000},
    {u"MEDIATYPE", 0x2000000},    {u"DITHERTYPE", 0x4000000},
};
constexpr NamedValue kCollateItems[] = {{u"COLLATE_TRUE", 1}, {u"COLLATE_FALSE", 0}};
constexpr NamedValue kBinItems[] = {
    {u"AUTO", 7},          {u"TRAY1", 1},          {u"TRAY2", 3},           {u"TRAY3", 2},
    {u"TRAY4", 257},       {u"PRINTER", 259},      {u"MANUAL", 4},          {u"MANUAL_CONFIRM", 260},
    {u"LARGECAPACITY", 11}, {u"LARGECAPACITY2", 268}, {u"TRAY3_LARGE", 261}, {u"TRAY4_LARGE", 262},
    {u"INTERPORSER", 264}, {u"TRAY2-1", 265},      {u"TRAY2-2", 266},       {u"TRAY2-3", 267},
    {u"TRAY1_LCASSETTE", 269}, {u"TRAY2_LCASSETTE", 270}, {u"TRAY1_LARGE", 272}, {u"TRAY2_LARGE", 271},
};
constexpr NamedValue kMediaItems[] = {
    {u"PAPER_NORMAL", 513},  {u"PAPER_THICK", 514},   {u"PAPER_SUPERTHICK", 515}, {u"PAPER_OHP", 516},
    {u"PAPER_DEFINE1", 526}, {u"PAPER_DEFINE2", 527}, {u"PAPER_DEFINE3", 528},    {u"PAPER_DEFINE4", 529},
    {u"PAPER_DEFINE5", 530},
};

// The tables an application written for the system's own driver numbers
// needs: several of its bins land on one of ours.
constexpr DWORD kWindowsBinTable[][2] = {
    {7, 7},     {1, 14},    {1, 8},     {1, 9},     {3, 3},     {2, 2},     {257, 257}, {259, 259}, {4, 4},
    {4, 5},     {4, 6},     {4, 11},    {4, 10},    {260, 260}, {11, 11},   {268, 268}, {261, 261}, {262, 262},
    {264, 264}, {265, 265}, {266, 266}, {267, 267}, {269, 269}, {270, 270}, {272, 272}, {271, 271},
};
constexpr DWORD kWindowsMediaTable[][2] = {
    {513, 1}, {514, 3}, {515, 2}, {516, 2}, {526, 13}, {527, 14}, {528, 15}, {529, 16}, {530, 17},
};

// Says which keys a group accepts. A key whose bit is not set is ignored in the file, so the group
// keeps its built-in value.
enum KeyBits : unsigned { kMerge = 1, kDefault = 2, kMode = 4, kWindowsValue = 8 };

// The fixed description of one group: its built-in values, the words its lines may use and, for
// bins and media, the system's own numbers. -1 stands in a value whose key the group does not
// accept.
struct GroupSpec {
  const char16_t* name;
  WORD id;
  unsigned keys;
  SHORT merge, default_value, mode, windows_value;
  const NamedValue* items;
  size_t item_count;
  const DWORD (*windows_table)[2];
  size_t windows_count;
};

// The position in this table is the group's index, used for kGroups and for DmeSettings::groups
// alike. The order must therefore agree with the kDme constants; the `id` is only copied.
const GroupSpec kGroups[kDmeGroupCount] = {
    {u"fields", 6, 0, -1, -1, -1, -1, kFieldItems, std::size(kFieldItems), nullptr, 0},
    {u"collate", 18, kMerge | kDefault, 1, 0, -1, -1, kCollateItems, std::size(kCollateItems), nullptr, 0},
    {u"resolution", 14, kMerge | kMode | kDefault, 1, 0, 0, -1, nullptr, 0, nullptr, 0},
    {u"bin", 13, kMerge | kDefault | kWindowsValue, 1, 0, -1, 0, kBinItems, std::size(kBinItems), kWindowsBinTable,
     std::size(kWindowsBinTable)},
    {u"media", 24, kMerge | kDefault | kWindowsValue, 0, 0, -1, 0, kMediaItems, std::size(kMediaItems),
     kWindowsMediaTable, std::size(kWindowsMediaTable)},
    {u"color", 15, kMode, -1, -1, 0, -1, nullptr, 0, nullptr, 0},
};

int HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The lines of the section in file order.
using Lines = std::vector<std::u16string>;

// The length test comes first so that a line shorter than the prefix is never a match. Letter case
// is ignored, so "BIN.tray1=" is found as well.
bool StartsWithIgnoringCase(const std::u16string& line, const std::u16string& prefix) {
  return line.size() >= prefix.size() && _wcsnicmp(line.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The number of the last line with the prefix whose number parses.
bool LastNumber(const Lines& lines, const std::u16string& prefix, DWORD* out) {
  bool found = false;
  for (const std::u16string& line : lines) {
    DWORD value = 0;
    // Strictly longer, so that at least one character is left after the "=" to parse. A later line
    // with bad digits does not undo an earlier good one.
    if (line.size() > prefix.size() && StartsWithIgnoringCase(line, prefix) &&
        DmeParseNumber(line.c_str() + prefix.size(), &value)) {
      *out = value;
      found = true;
    }
  }
  return found;
}

// For example, "bin" and "TRAY1" give "bin.TRAY1=". The "=" belongs to the prefix, which keeps
// "bin.TRAY1" from matching "bin.TRAY1_LARGE=14".
std::u16string Prefix(const char16_t* group, const char16_t* key) {
  return std::u16string(group) + u"." + key + u"=";
}

// `changed` is exactly 0 or 1, which lets DmeGetBinMap add the marks up as a count.
void MarkChanged(DevmodeEmulationItem& item) { item.changed = item.driver_value != item.windows_value ? 1 : 0; }

void DmeReadGroupKeys(DevmodeEmulationGroup& group, const GroupSpec& spec, const Lines& lines) {
  struct Key {
    unsigned bit;
    const char16_t* name;
    SHORT* field;
  } keys[] = {{kMerge, u"merge", &group.merge},
              {kMode, u"mode", &group.mode},
              {kDefault, u"default", &group.default_value},
              {kWindowsValue, u"WindowsValue", &group.windows_value}};
  for (const Key& key : keys) {
    // The parser knows no sign, but the value is cut to 16 bits and read as signed: 65535 is
    // stored as -1.
    DWORD value = 0;
    if ((spec.keys & key.bit) && LastNumber(lines, Prefix(spec.name, key.name), &value)) {
      *key.field = static_cast<SHORT>(static_cast<WORD>(value));
      group.changed = 1;
    }
  }
}

// A bin or media line: the item an application's number already names takes
// our number; an application number no item has becomes an item of its own.
void DmeSetOrAddItem(DevmodeEmulationGroup& group, DWORD driver_value, DWORD windows_value) {
  // The application's number is the key, so there is at most one new item per number. With the
  // built-in bins, "bin.TRAY2=1" turns the item {1, 1} into {3, 1}, and an application asking for
  // 1 now gets 3. "bin.TRAY1=20" finds no item for 20 and adds {1, 20}.
  for (DevmodeEmulationItem& item : group.items) {
    if (item.windows_value == windows_value) {
      item.driver_value = driver_value;
      MarkChanged(item);
      return;
    }
  }
  DevmodeEmulationItem item{driver_value, windows_value, 0};
  MarkChanged(item);
  try {
    group.items.push_back(item);
  } catch (const std::bad_alloc&) {
    // The previous list stays.
  }
}

void DmeReadGroupItems(DevmodeEmulationGroup& group, const GroupSpec& spec, WORD index, const Lines& lines) {
  for (size_t i = 0; i < spec.item_count; ++i) {
    const NamedValue& named = spec.items[i];
    const std::u16string prefix = Prefix(spec.name, named.name);
    // In these two groups the driver's number is the key and the list never grows: the last valid
    // line sets the other half of the existing item. For `fields` that half is an instruction,
    // read in DmeApplyFields, and not a number to translate.
    if (index == kDmeFields || index == kDmeCollate) {
      DWORD value = 0;
      if (!LastNumber(lines, prefix, &value)) continue;
      group.changed = 1;
      for (DevmodeEmulationItem& item : group.items) {
        if (item.driver_value == named.value) {
          item.windows_value = value;
          break;
        }
      }
      continue;
    }
    // Here each matching line counts, not just the last. "bin.TRAY1=14" followed by "bin.TRAY1=20"
    // sends both application numbers to the same bin.
    for (const std::u16string& line : lines) {
      DWORD value = 0;
      if (line.size() > prefix.size() && StartsWithIgnoringCase(line, prefix) &&
          DmeParseNumber(line.c_str() + prefix.size(), &value)) {
        DmeSetOrAddItem(group, named.value, value);
        group.changed = 1;
      }
    }
  }
}

// Fills a group with values that work without any file: bins, media and collate translate to
// themselves. Field items start at 0, which leaves the flag as the DEVMODE has it.
void BuildGroup(DevmodeEmulationGroup& group, WORD index) {
  const GroupSpec& spec = kGroups[index];
  group.id = spec.id;
  group.merge = spec.merge;
  group.default_value = spec.default_value;
  group.mode = spec.mode;
  group.windows_value = spec.windows_value;
  group.items.reserve(spec.item_count);
  for (size_t i = 0; i < spec.item_count; ++i)
    group.items.push_back({spec.items[i].value, index == kDmeFields ? 0 : spec.items[i].value, 0});
}

// The built-in table of the system's own numbers in place of the items; the
// previous items stay when the table cannot be had.
void UseWindowsTable(DevmodeEmulationGroup& group, const GroupSpec& spec) {
  try {
    // The table is built aside and swapped in at the end, so running out of memory halfway cannot
    // leave a partly filled list.
    DevmodeEmulationItems items;
    items.reserve(spec.windows_count);
    for (size_t k = 0; k < spec.windows_count; ++k) {
      DevmodeEmulationItem item{spec.windows_table[k][0], spec.windows_table[k][1], 0};
      MarkChanged(item);
      items.push_back(item);
    }
    group.items.swap(items);
  } catch (const std::bad_alloc&) {
  }
}

// Lets unique_ptr free the heap block through DmeClose; a plain delete would not match the
// HeapAlloc it came from.
struct HandleCloser {
  void operator()(DmeSettings* handle) const { DmeClose(handle); }
};

Lines ReadSection(const WCHAR* path) {
  std::vector<WCHAR> buffer(4096);
  for (;;) {
    // A section that does not fit returns the buffer size less 2. With 4096 characters that is
    // 4094, the test below fails and the buffer doubles. At 16777216 characters the growth stops
    // and what was read is used.
    DWORD got = GetPrivateProfileSectionW(u"DME,1", buffer.data(), static_cast<DWORD>(buffer.size()), path);
    if (got + 2 < buffer.size()) break;
    if (buffer.size() >= (1u << 24)) break;
    buffer.resize(buffer.size() * 2);
  }
  Lines lines;
  // The result is a run of zero-terminated strings closed by an empty one, so each step skips a
  // string and its terminator.
  for (const WCHAR* p = buffer.data(); *p; p += std::char_traits<char16_t>::length(p) + 1) lines.emplace_back(p);
  return lines;
}

// Looks the name up in the list of sections, because reading the section cannot tell one that is
// empty from one that is absent. The buffer grows by the same rule as in ReadSection.
bool HasSection(const WCHAR* path) {
  std::vector<WCHAR> names(4096);
  for (;;) {
    DWORD got = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), path);
    if (got + 2 < names.size() || names.size() >= (1u << 24)) break;
    names.resize(names.size() * 2);
  }
  for (const WCHAR* p = names.data(); *p; p += std::char_traits<char16_t>::length(p) + 1)
    if (lstrcmpiW(p, u"DME,1") == 0) return true;
  return false;
}

}  // namespace

// Takes decimal, or hexadecimal after "0x", and nothing else: a sign, a blank or trailing text
// makes the whole number invalid, and *out is then left alone. "0x10D" and "269" are the same
// value. The arithmetic is unsigned 32-bit, so larger figures wrap.
bool DmeParseNumber(const WCHAR* text, DWORD* out) {
  if (!text || !*text) return false;
  DWORD value = 0;
  if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    const WCHAR* p = text + 2;
    if (!*p) return false;
    for (; *p; ++p) {
      int d = HexDigit(*p);
      if (d < 0) return false;
      value = value * 16 + static_cast<DWORD>(d);
    }
  } else {
    for (const WCHAR* p = text; *p; ++p) {
      if (*p < u'0' || *p > u'9') return false;
      value = value * 10 + static_cast<DWORD>(*p - u'0');
    }
  }
  *out = value;
  return true;
}

// Null means no usable file or no memory. Otherwise the caller owns the settings and gives them
// back with DmeClose. They are complete even without the section, so `has_section` is what tells
// whether the file asked for anything.
DmeSettings* DmeOpen(const WCHAR* cfg_path) {
  if (!cfg_path || !*cfg_path) return nullptr;
  const DWORD attributes = GetFileAttributesW(cfg_path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  // The object is constructed in place in a block of the process heap, which is why DmeClose runs
  // the destructor by hand before HeapFree.
  void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(DmeSettings));
  if (!memory) return nullptr;
  std::unique_ptr<DmeSettings, HandleCloser> handle(new (memory) DmeSettings);
  try {
    // A separate try from the one below: without memory for the built-in groups there is nothing
    // usable to return, while a failure during reading still leaves valid groups.
    for (WORD i = 0; i < kDmeGroupCount; ++i) BuildGroup(handle->groups[i], i);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  try {
    handle->has_section = HasSection(cfg_path) ? 1 : 0;
    if (!handle->has_section) return handle.release();
    const Lines lines = ReadSection(cfg_path);
    if (lines.empty()) return handle.release();
    for (WORD i = 0; i < kDmeGroupCount; ++i) {
      DevmodeEmulationGroup& group = handle->groups[i];
      const GroupSpec& spec = kGroups[i];
      // Keys first, since WindowsValue decides whether the system table replaces the items; item
      // lines last, so they amend whichever list is in place. With "bin.WindowsValue=1" and
      // "bin.TRAY3=9", the table's {1, 9} becomes {2, 9}. The other order would lose the line in
      // the swap.
      DmeReadGroupKeys(group, spec, lines);
      if (group.windows_value == 1 && spec.windows_table) UseWindowsTable(group, spec);
      if (spec.item_count) DmeReadGroupItems(group, spec, i, lines);
    }
    DWORD mode = 0;
    if (LastNumber(lines, u"formdb.mode=", &mode)) handle->formdb_mode = static_cast<BYTE>(mode);
  } catch (const std::bad_alloc&) {
    // What was read stays.
  }
  return handle.release();
}

void DmeClose(DmeSettings* handle) {
  if (!handle) return;
  handle->~DmeSettings();
  HeapFree(GetProcessHeap(), 0, handle);
}

INT DmeGetGroupMerge(const DmeSettings* handle, WORD index, SHORT* merge) {
  if (!handle || !merge) return -1;
  // Fields and colour, on either side of this range, have no merge key. The range test also guards
  // the array access.
  if (index < kDmeCollate || index > kDmeMedia) return -2;
  *merge = handle->groups[index].merge;
  return 1;
}

// Translates an application's number. Items that really change something are searched first, so
// they win over an identity item for the same number. In the system media table 2 occurs twice,
// and the earlier entry gives 515.
INT DmeMapValue(const DevmodeEmulationGroup* group, DWORD windows_value, DWORD* driver_value) {
  if (!group || group->items.empty() || !driver_value) return -1;
  for (const DevmodeEmulationItem& item : group->items) {
    if (item.windows_value == windows_value && item.changed) {
      *driver_value = item.driver_value;
      return 1;
    }
  }
  // Reached when no changed item fits: an identity item still counts as known and keeps the number
  // from falling to the default. A number without an item takes the group's default, or passes
  // unchanged if that is 0. So 300 stays 300, but becomes 7 with "bin.default=7".
  for (const DevmodeEmulationItem& item : group->items) {
    if (item.windows_value == windows_value) {
      *driver_value = item.driver_value;
      return 1;
    }
  }
  *driver_value = group->default_value != 0 ? static_cast<DWORD>(static_cast<LONG>(group->default_value))
                                            : windows_value;
  return 1;
}

INT DmeApplyFields(const DmeSettings* handle, DWORD fields, SHORT collate, DWORD* out_fields) {
  if (!handle || !out_fields) return -1;
  // 1 clears the flag, 2 sets it, and other values leave it. With "fields.COPIES=1", 0x103 becomes
  // 0x3.
  for (const DevmodeEmulationItem& item : handle->groups[kDmeFields].items) {
    if (item.windows_value == 1) fields &= ~item.driver_value;
    else if (item.windows_value == 2) fields |= item.driver_value;
  }
  const DevmodeEmulationGroup& collate_group = handle->groups[kDmeCollate];
  DWORD mapped = 0;
  INT rc = DmeMapValue(&collate_group, static_cast<DWORD>(static_cast<LONG>(collate)), &mapped);
  if (rc != 1) return rc;
  switch (collate_group.merge) {
    case 1: fields |= DM_COLLATE; break;
    case 2: fields = mapped == 0 ? (fields | DM_COLLATE) : (fields & ~DWORD{DM_COLLATE}); break;
    case 0: fields &= ~DWORD{DM_COLLATE}; break;
    default: break;
  }
  // These run after the field items and overrule them: "fields.MEDIATYPE=2" has no lasting effect
  // while the media merge is not 1. The flags of a group are set or cleared together, so both
  // resolution fields stay in step.
  struct Rule {
    WORD group;
    DWORD flags;
  } rules[] = {{kDmeResolution, DM_PRINTQUALITY | DM_YRESOLUTION},
               {kDmeBin, DM_DEFAULTSOURCE},
               {kDmeMedia, DM_MEDIATYPE}};
  for (const Rule& rule : rules) {
    if (handle->groups[rule.group].merge == 1) fields |= rule.flags;
    else fields &= ~rule.flags;
  }
  *out_fields = fields;
  return 1;
}

// Translates collate, bin and media in place. The 16-bit members are widened with their sign, so a
// negative number is looked up as the same 32-bit value a negative default would give. An error
// stops the sequence, and members already written keep their new values.
INT DmeMapDevmodeValues(const DmeSettings* handle, DEVMODEW* devmode) {
  if (!handle || !devmode) return -1;
  DWORD value = 0;
  INT rc = DmeMapValue(&handle->groups[kDmeCollate], static_cast<DWORD>(static_cast<LONG>(devmode->dmCollate)), &value);
  if (rc != 1) return rc;
  devmode->dmCollate = static_cast<SHORT>(value);
  rc = DmeMapValue(&handle->groups[kDmeBin], static_cast<DWORD>(static_cast<LONG>(devmode->dmDefaultSource)), &value);
  if (rc != 1) return rc;
  devmode->dmDefaultSource = static_cast<SHORT>(value);
  rc = DmeMapValue(&handle->groups[kDmeMedia], devmode->dmMediaType, &value);
  if (rc != 1) return rc;
  devmode->dmMediaType = value;
  return 1;
}

// Hands out only the bins whose numbers differ, as pairs of driver number and application number.
// The system table has 7 of them, so 14 DWORDs are allocated. No differing bin is a success with a
// count of 0 and a null pointer. The block comes from GlobalAlloc and belongs to the caller, who
// releases it with GlobalFree.
INT DmeGetBinMap(const DmeSettings* handle, DWORD* count, DWORD** pairs) {
  if (!handle || !count || !pairs) return -1;
  *count = 0;
  *pairs = nullptr;
  DWORD changed = 0;
  for (const DevmodeEmulationItem& item : handle->groups[kDmeBin].items) changed += item.changed;
  if (!changed) return 1;
  auto* block = static_cast<DWORD*>(GlobalAlloc(GPTR, sizeof(DWORD) * 2 * changed));
  if (!block) return -3;
  DWORD n = 0;
  for (const DevmodeEmulationItem& item : handle->groups[kDmeBin].items) {
    if (!item.changed) continue;
    block[2 * n] = item.driver_value;
    block[2 * n + 1] = item.windows_value;
    ++n;
  }
  *count = n;
  *pairs = block;
  return 1;
}

}  // namespace Kvpf
