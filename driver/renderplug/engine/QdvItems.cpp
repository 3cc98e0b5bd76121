// The engine's numbered items: a small cache in the context, then the device
// model's value by DDM number, then the built-in default, then a neutral
// value; some items do not apply under the current print mode, and two take
// forced values.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Qdv.h"

namespace {

// The `type` column, when not 0, is the type callers see, while `stored_type` decides how the
// default is masked. Item 7 is stored as type 8 but read as type 3, so its one-byte default 1 is
// handed out in two bytes. For texts `max_length` counts bytes, not characters.
struct ItemRow {
  WORD item;
  WORD stored_type;
  WORD type;  // 0: the stored type
  DWORD default_value;
  const WCHAR* default_text;
  WORD max_length;
};

// The items the engine's parts name, with their built-in defaults; numbers
// without a row (such as 289 and 290) do not exist.
constexpr ItemRow kRows[] = {
    {1, 6, 0, 0, u"Orbel Lumeno 4200", 64},
    {6, 5, 0, 0, nullptr, 0},
    {7, 8, 3, 1, nullptr, 0},
    {8, 8, 3, 0, nullptr, 0},
    {9, 1, 0, 0, nullptr, 0},
    {10, 1, 0, 0, nullptr, 0},
    {11, 2, 0, 100, nullptr, 0},
    {12, 2, 0, 1, nullptr, 0},
    {14, 2, 0, 0, nullptr, 0},
    {15, 8, 3, 2, nullptr, 0},
    {16, 2, 0, 1, nullptr, 0},
    {17, 2, 0, 3, nullptr, 0},
    {19, 6, 0, 0, u"", 64},
    {20, 2, 0, 600, nullptr, 0},
    {21, 2, 0, 600, nullptr, 0},
    {262, 2, 3, 267, nullptr, 0},
    {270, 8, 0, 0, nullptr, 0},
    {271, 8, 0, 0, nullptr, 0},
    {273, 1, 0, 0, nullptr, 0},
    {274, 2, 0, 0, nullptr, 0}, {275, 2, 0, 0, nullptr, 0}, {276, 2, 0, 0, nullptr, 0},
    {277, 2, 0, 0, nullptr, 0}, {278, 2, 0, 0, nullptr, 0}, {279, 2, 0, 0, nullptr, 0},
    {280, 2, 0, 0, nullptr, 0}, {281, 2, 0, 0, nullptr, 0}, {282, 2, 0, 0, nullptr, 0},
    {283, 2, 0, 0, nullptr, 0}, {284, 2, 0, 0, nullptr, 0}, {285, 2, 0, 0, nullptr, 0},
    {286, 2, 0, 0, nullptr, 0}, {287, 2, 0, 0, nullptr, 0}, {288, 2, 0, 0, nullptr, 0},
    {291, 8, 0, 0, nullptr, 0},
    {292, 8, 0, 2, nullptr, 0},
    {293, 8, 3, 1, nullptr, 0},
    {336, 8, 3, 0, nullptr, 0},
    {346, 8, 0, 11, nullptr, 0},
    {348, 2, 0, 600, nullptr, 0},
    {383, 2, 3, 0, nullptr, 0},
    {384, 2, 0, 0x1A0, nullptr, 0},  // the default device font by number
    {387, 8, 3, 0, nullptr, 0},
    {392, 2, 3, 16, nullptr, 0}, {393, 2, 3, 0, nullptr, 0}, {394, 2, 3, 0, nullptr, 0},
    {395, 2, 3, 0, nullptr, 0}, {396, 2, 3, 0, nullptr, 0}, {397, 2, 3, 0, nullptr, 0},
    {398, 2, 3, 0, nullptr, 0}, {399, 2, 3, 0, nullptr, 0}, {400, 2, 3, 0, nullptr, 0},
    {454, 8, 0, 0, nullptr, 0},
    {455, 8, 0, 3, nullptr, 0},
    {464, 8, 0, 1, nullptr, 0},
    {467, 8, 0, 0, nullptr, 0},
    {473, 8, 0, 0, nullptr, 0},
    {1281, 1, 0, 0, nullptr, 0},
    {1303, 1, 0, 0, nullptr, 0}, {1304, 1, 0, 0, nullptr, 0}, {1307, 1, 0, 0, nullptr, 0},
    {1308, 1, 0, 0, nullptr, 0}, {1311, 1, 0, 0, nullptr, 0}, {1317, 1, 0, 0, nullptr, 0},
    {1318, 1, 0, 0, nullptr, 0}, {1333, 1, 0, 0, nullptr, 0}, {1335, 1, 0, 0, nullptr, 0},
    {1343, 1, 0, 0, nullptr, 0},
    {1832, 6, 0, 0, u"", 64}, {1833, 6, 0, 0, u"", 64},
    {8205, 5, 0, 0x01010900, nullptr, 0},
};

// The settings the data map serves by number, as items of the engine: 16-bit
// codes for choices, 32-bit integers for sizes, colours and the capability
// bits, texts for names and passwords. Rows above name their items with defaults of their
// own and win over these.
struct MappedItems {
  // Both ends are included: {5889, 5928} yields 40 items. Ranges must not overlap one another,
  // because Rows() filters duplicates against kRows and not between ranges.
  WORD first, last;
  WORD type;
  WORD max_length;
};
constexpr MappedItems kMapped[] = {
    {2, 3, 3, 0},         {257, 258, 3, 0},     {259, 259, 6, 64},    {264, 264, 3, 0},     {297, 298, 6, 64},
    {301, 301, 1, 0},     {321, 321, 3, 0},     {325, 328, 3, 0},     {329, 329, 1, 0},     {331, 331, 3, 0},
    {334, 334, 3, 0},     {342, 344, 3, 0},     {359, 359, 1, 0},     {385, 385, 1, 0},     {401, 403, 3, 0},
    {435, 435, 6, 10},    {441, 441, 3, 0},     {445, 445, 3, 0},     {448, 448, 3, 0},     {450, 452, 3, 0},
    {474, 474, 3, 0},     {1287, 1287, 1, 0},   {1291, 1292, 1, 0},   {1305, 1305, 1, 0},   {1313, 1313, 1, 0},
    {1320, 1320, 1, 0},   {1338, 1338, 1, 0},   {1355, 1355, 1, 0},   {1360, 1360, 1, 0},   {1366, 1366, 1, 0},
    {1793, 1793, 3, 0},   {1855, 1855, 1, 0},   {1856, 1856, 1, 0},   {1858, 1858, 6, 66},  {4355, 4355, 3, 0},
    {4357, 4357, 3, 0},   {5126, 5126, 3, 0},   {5137, 5137, 1, 0},   {5153, 5153, 3, 0},   {5159, 5161, 6, 66},
    {5175, 5175, 6, 66},  {5181, 5182, 6, 66},  {5185, 5186, 3, 0},   {5199, 5199, 3, 0},   {5203, 5203, 3, 0},
    {5889, 5928, 1, 0},   {5929, 5948, 6, 64},  {6145, 6324, 1, 0},   {8204, 8204, 3, 0},   {8209, 8209, 6, 84},
    {8213, 8213, 6, 84},
};

// Every row, by item number.
const std::vector<ItemRow>& Rows() {
  // Built on the first call and not changed afterwards, so the row pointers that FindRow hands out
  // stay valid.
  static const std::vector<ItemRow> rows = [] {
    std::vector<ItemRow> all(std::begin(kRows), std::end(kRows));
    auto named = [](WORD item) {
      return std::any_of(std::begin(kRows), std::end(kRows), [item](const ItemRow& r) { return r.item == item; });
    };
    // The counter is wider than WORD so that a range ending at 65535 would still end. The rows
    // made here have default 0, or an empty text for type 6.
    for (const MappedItems& m : kMapped)
      for (DWORD item = m.first; item <= m.last; ++item)
        if (!named(static_cast<WORD>(item)))
          all.push_back({static_cast<WORD>(item), m.type, 0, 0, m.type == 6 ? u"" : nullptr, m.max_length});
    // FindRow does a binary search, so the merged table must be in item order; the two source
    // tables need not be.
    std::sort(all.begin(), all.end(), [](const ItemRow& a, const ItemRow& b) { return a.item < b.item; });
    return all;
  }();
  return rows;
}

// The search stops at the first row not below the number, so equality must still be tested: 289
// lands on the row of 291 and gives null.
const ItemRow* FindRow(WORD item) {
  const std::vector<ItemRow>& rows = Rows();
  const auto it =
      std::lower_bound(rows.begin(), rows.end(), item, [](const ItemRow& r, WORD i) { return r.item < i; });
  return it != rows.end() && it->item == item ? &*it : nullptr;
}

// The 8 bytes for types 6 and 9 are the size of the value slot; for a text that is the pointer,
// not the characters. QdvFindItemEntry treats size 0 as an item that does not exist.
WORD TypeSize(WORD type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    case 6: case 9: return 8;
    default: return 0;
  }
}

// The rows start unset and hold the built-in defaults; 0x58, 0x02 is 600 with the low byte first.
// The row with item 0 ends the list for the loops that walk it, so it must stay last.
const QdvItemCacheRow kCacheTemplate[kQdvItemCacheRows] = {
    {0, 455, 8, {3}}, {0, 270, 8, {0}},  {0, 454, 8, {0}},  {0, 1335, 1, {0}}, {0, 346, 8, {11}},
    {0, 20, 2, {0x58, 0x02}}, {0, 21, 2, {0x58, 0x02}}, {0, 292, 8, {2}}, {0, 17, 2, {3}},
    {0, 1307, 1, {0}}, {0, 467, 8, {0}}, {0, 291, 8, {0}}, {0, 0, 0, {0}},
};

// Items in these number ranges have no built-in default. When the device model has no value for
// one, QdvGetItem goes on to QdvZeroItemValue.
bool IsCapabilityBit(WORD item) {
  return (item >= 1281 && item <= 1376) || (item >= 2305 && item <= 2560) || (item >= 4097 && item <= 4160) ||
         (item >= 4609 && item <= 4640);
}

// Copies the low bytes of the number, which relies on little-endian order: size 2 and value 600
// write 0x58, 0x02. The cap at 8 keeps the copy inside `v`.
void Store(void* value, WORD size, ULONGLONG v) {
  if (size > 8) size = 8;
  std::memcpy(value, &v, size);
}

// The built-in default of a found item; false when it has none.
bool QdvItemDefault(const ItemRow* row, WORD type, WORD size, void* value, WORD* length) {
  if (!row || row->item == 14 || (row->item >= 392 && row->item <= 403) || IsCapabilityBit(row->item)) return false;
  if (type == 6) {
    // What goes into `value` is a pointer to static text, so the buffer must hold 8 bytes and the
    // caller must not free the text.
    const WCHAR* text = row->default_text ? row->default_text : u"";
    std::memcpy(value, &text, sizeof text);
    // The length is in bytes without the terminator: the 17 characters of item 1 give 34, which is
    // under its limit of 64.
    auto bytes = static_cast<WORD>(std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    *length = std::min<WORD>(bytes, row->max_length);
    return true;
  }
  // The mask follows the stored type while the number of bytes follows the requested size. At most
  // 4 bytes are written, and `length` is left as it was.
  DWORD v = row->default_value;
  if (row->stored_type == 8) v &= 0xFF;
  if (row->stored_type == 2 || row->stored_type == 3) v &= 0xFFFF;
  Store(value, std::min<WORD>(size, 4), v);
  return true;
}

bool QdvZeroItemValue(WORD item, WORD type, WORD size, void* value) {
  if (item == 270) {
    Store(value, 2, 1);
    return true;
  }
  // These two items have no row, so a read gets here when the caller names both type and length
  // and the model has no value. They then read as 10000 instead of 0.
  if (item == 29244 || item == 29245) {
    Store(value, size ? size : 4, 10000);
    return true;
  }
  switch (type) {
    case 1: case 4: case 5: case 7: case 10: Store(value, 4, 0); return true;
    case 2: case 3: Store(value, 2, 0); return true;
    case 8: Store(value, 1, 0); return true;
    default: return false;
  }
}

// Keeps an unreadable item apart from one that reads 0. On failure `out` is not written.
bool ReadInt(QdvContext* context, WORD item, WORD type, WORD length, DWORD* out) {
  ULONGLONG v = QdvGetItemValue(context, item, type, length);
  if (v == kQdvNoValue) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// Whether the item applies under the current print mode; false in `readable`
// when an item the rule needs cannot be read.
bool QdvItemApplies(QdvContext* context, WORD item, bool* readable) {
  *readable = true;
  // This goes back into QdvGetItem, which checks applicability again. The recursion ends there
  // because the items read here (270, 271 and 293) have no rule of their own; giving one of them a
  // rule could make it endless. After a failed read the 0 returned means nothing, so callers must
  // look at `readable` first.
  auto value_of = [&](WORD other, WORD type, WORD length) {
    WORD t = type, l = length;
    BYTE v[8] = {};
    if (QdvGetItem(other, context, &t, &l, v) != 0) {
      *readable = false;
      return 0u;
    }
    DWORD d = 0;
    std::memcpy(&d, v, std::min<WORD>(l, 4));
    return d;
  };
  auto job_kind_selects = [&] {
    DWORD kind = value_of(293, 3, 2);
    return kind == 2 || kind == 4;
  };
  if ((item >= 273 && item <= 277) || (item >= 282 && item <= 288) || item == 1303 || item == 1304 || item == 1832 ||
      item == 1833)
    return job_kind_selects();
  // Item 270 is tested first: when it reads 1, item 293 is not read and so cannot make the rule
  // unreadable.
  if ((item >= 278 && item <= 281) || item == 291) return value_of(270, 8, 1) != 1 && job_kind_selects();
  if ((item >= 392 && item <= 400) || item == 1317) return value_of(270, 8, 1) != 1;
  if (item == 454 || item == 1308 || item == 1311 || item == 1318) return value_of(270, 8, 1) == 1;
  if (item == 1307) return value_of(271, 8, 1) == 8;
  return true;
}

// Inside the item reader a non-applicable item cannot be read.
bool QdvItemNotApplicable(QdvContext* context, WORD item, bool* readable) {
  return !QdvItemApplies(context, item, readable);
}

// What a non-applicable item reads as through the value accessor; false
// for one that has no neutral value.
bool QdvNeutralItemValue(WORD item, ULONGLONG* value) {
  *value = 0;
  // These lists together must cover the same items as the rules in QdvItemApplies. An item with a
  // rule but no entry here would read as kQdvNoValue when it does not apply.
  if ((item >= 274 && item <= 288) || item == 291 || item == 454) return true;
  if (item == 273 || (item >= 392 && item <= 400) || item == 1303 || item == 1304 || item == 1307 || item == 1308 ||
      item == 1311 || item == 1317 || item == 1318)
    return true;
  return item == 1832 || item == 1833;
}

// Items 346 and 8205 follow other items instead of the applicability rule.
bool ApplyForced(QdvContext* context, WORD item, WORD size, void* value) {
  // With item 20 at 1200, item 346 becomes 0 whatever the model or the default said; at 600 the
  // value already in the buffer stays. If item 20 cannot be read, the whole read of 346 fails.
  if (item == 346) {
    DWORD resolution = 0;
    if (!ReadInt(context, 20, 2, 2, &resolution)) return false;
    if (resolution != 600) Store(value, size, 0);
  } else if (item == 8205) {
    DWORD forced = 0;
    if (!ReadInt(context, 336, 3, 2, &forced)) return false;
    if (forced == 1) Store(value, size, 0x01010802);
  }
  return true;
}

}  // namespace

// The three outputs are optional. For item 7 they are type 3, size 2 and maximum length 0.
bool QdvFindItemEntry(QdvContext*, WORD item, WORD* type, WORD* size, WORD* max_length) {
  const ItemRow* row = FindRow(item);
  if (!row) return false;
  WORD t = row->type ? row->type : row->stored_type;
  if (TypeSize(t) == 0) return false;
  if (type) *type = t;
  if (size) *size = TypeSize(t);
  if (max_length) *max_length = row->max_length;
  return true;
}

// `type` and `length` go both ways: when both are nonzero on entry they set the form of the
// answer, otherwise the row does. The value is written before the applicability check, so the
// buffer may have changed even when the call reports the item unreadable.
WORD QdvGetItem(WORD item, QdvContext* context, WORD* type, WORD* length, void* value) {
  if (!QdvIsValidContext(context) || !value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kQdvItemUnreadable;
  }
  if (item != 0) {
    // A cached item returns at once, without the forced values or the applicability check; both
    // were applied when QdvResetItemDefaults filled the row.
    for (const auto& row : context->item_cache) {
      if (row.item == 0) break;
      if (row.item != item || row.set != 1) continue;
      // A caller's length of 1 to 4 wins over the row's own size and stays within the four cached
      // bytes; `type` is then not updated.
      if (length && *length >= 1 && *length <= 4) {
        std::memcpy(value, row.value, *length);
        return 0;
      }
      WORD size = row.type == 2 || row.type == 3 ? 2 : row.type == 8 ? 1 : 4;
      std::memcpy(value, row.value, size);
      if (type) *type = row.type;
      if (length) *length = size;
      return 0;
    }
  }
  WORD row_type = 0, row_size = 0;
  bool found = QdvFindItemEntry(context, item, &row_type, &row_size, nullptr);
  const ItemRow* row = found ? FindRow(item) : nullptr;
  // Both are needed: type 6 with length 0, as QdvGetItemInt passes it, counts as not given, so an
  // item without a row is unreadable there.
  bool caller_given = type && length && *type != 0 && *length != 0;
  WORD use_type = caller_given ? *type : row_type;
  WORD use_size = caller_given ? *length : row_size;
  if (!found && !caller_given) return kQdvItemUnreadable;
  IQdvItemSource* source = context->items;
  if (use_type == 6) {
    const WCHAR* text = nullptr;
    if (source && SUCCEEDED(source->GetDdmString(item, &text)) && text) {
      std::memcpy(value, &text, sizeof text);
      use_size = static_cast<WORD>(std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
    } else {
      // Static, because the caller keeps the pointer after this function returns. For an item with
      // a row, the default text and its length then replace this one.
      static const WCHAR kEmpty[] = u"";
      const WCHAR* empty = kEmpty;
      std::memcpy(value, &empty, sizeof empty);
      use_size = 0;
      if (found) QdvItemDefault(row, use_type, use_size, value, &use_size);
    }
  } else if (use_type == 9) {
    std::memset(value, 0, use_size);
  } else {
    // At most 4 bytes come from the model, so with a larger size the rest of the buffer keeps what
    // the caller had there. QdvGetItemValue zeroes its buffer for that reason.
    DWORD v = 0;
    if (source && SUCCEEDED(source->GetDdmValue(item, &v))) {
      std::memcpy(value, &v, std::min<WORD>(use_size, 4));
    } else if (!(found && QdvItemDefault(row, use_type, use_size, value, &use_size))) {
      QdvZeroItemValue(item, use_type, use_size, value);
    }
  }
  if (item == 346 || item == 8205) {
    if (!ApplyForced(context, item, use_size, value)) return kQdvItemUnreadable;
  } else {
    bool readable = true;
    const bool not_applicable = QdvItemNotApplicable(context, item, &readable);
    if (!readable || not_applicable) return kQdvItemUnreadable;
  }
  if (type) *type = use_type;
  if (length) *length = use_size;
  return 0;
}

ULONGLONG QdvGetItemValue(QdvContext* context, WORD item, WORD type, WORD length) {
  WORD t = type, l = length;
  BYTE value[8] = {};
  bool applies = true, readable = true;
  if (item != 346 && item != 8205) {
    // The applicability is decided here, so that a non-applicable item reads
    // as its neutral value instead of failing.
    applies = QdvItemApplies(context, item, &readable);
    if (!readable) return kQdvNoValue;
  }
  if (applies) {
    if (QdvGetItem(item, context, &t, &l, value) != 0) return kQdvNoValue;
    ULONGLONG v = 0;
    std::memcpy(&v, value, std::min<WORD>(l ? l : 4, 8));
    return v;
  }
  // A refused item gives 0 here, while QdvGetItem on the same item fails. Code that must tell
  // "does not apply" from 0 has to call QdvGetItem.
  ULONGLONG neutral = 0;
  return QdvNeutralItemValue(item, &neutral) ? neutral : kQdvNoValue;
}

// Unreadable items and unknown types both come back as 0; use QdvGetItemValue where the difference
// matters. For type 6 the number is the address of the text, so it must not be cut to 32 bits.
ULONGLONG QdvGetItemInt(QdvContext* context, WORD item, WORD type) {
  if (type == 6) {
    WORD t = 6, l = 0;
    const WCHAR* text = nullptr;
    if (QdvGetItem(item, context, &t, &l, &text) != 0 || !text) return 0;
    return reinterpret_cast<uintptr_t>(text);
  }
  const WORD length = type == 1 || type == 4 || type == 5 ? 4 : type == 2 || type == 3 ? 2 : type == 8 ? 1 : 0;
  if (length == 0) return 0;
  const ULONGLONG v = QdvGetItemValue(context, item, type, length);
  return v == kQdvNoValue ? 0 : v;
}

WORD QdvGetItemShort(QdvContext* context, WORD item) { return static_cast<WORD>(QdvGetItemInt(context, item, 2)); }

WORD QdvGetItemUShort(QdvContext* context, WORD item) { return static_cast<WORD>(QdvGetItemInt(context, item, 3)); }

DWORD QdvGetItem6(QdvContext* context) { return static_cast<DWORD>(QdvGetItemInt(context, 6, 5)); }

WORD QdvSetItem(WORD item, QdvContext* context, DWORD value) {
  if (!QdvIsValidContext(context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kQdvItemUnreadable;
  }
  WORD type = 0;
  // A number cannot be stored in a text or type 9 item; the request is dropped and still counts as
  // success.
  if (QdvFindItemEntry(context, item, &type, nullptr, nullptr) && (type == 6 || type == 9)) return 0;
  if (!context->items || FAILED(context->items->SetDdmValue(item, value))) return kQdvItemUnreadable;
  return 0;
}

// Without `refill` the rows stay unset, and each read takes the long way through the model and the
// defaults.
void QdvResetItemDefaults(QdvContext* context, bool refill) {
  if (!QdvIsValidContext(context)) return;
  std::memcpy(context->item_cache, kCacheTemplate, sizeof kCacheTemplate);
  context->state &= ~kQdvItemsCached;
  if (!refill) return;
  for (auto& row : context->item_cache) {
    if (row.item == 0) break;
    WORD type = row.type, length = row.type == 2 ? 2 : row.type == 8 ? 1 : 4;
    BYTE value[8] = {};
    // An item that cannot be read or does not apply, such as 454 while item 270 is not 1, stays
    // unset and is worked out again at each read. Item 270 comes before 454 in the list, so that
    // check already finds it cached.
    if (QdvGetItem(row.item, context, &type, &length, value) != 0) continue;
    DWORD v = 0;
    std::memcpy(&v, value, std::min<WORD>(length, 4));
    std::memcpy(row.value, &v, 4);
    row.set = 1;
  }
  context->state |= kQdvItemsCached;
}
