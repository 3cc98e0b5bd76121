// Feature records: the data-type table, the record built from the
// description and the record as stored bytes.
#include "settings/FeatureRecord.h"

#include <cstring>
#include <list>
#include <map>

#include "settings/AttributeCache.h"

namespace Kvpf {

namespace {

// Builds a feature's record from its description node and converts records to and from their
// stored bytes. MakeFeatureRecord runs the Read functions one after another on a local record,
// each filling its own fields, and hands the result over only if all succeed. They get their texts
// through the attribute cache or find child nodes, which are kept as one-byte distances from the
// feature's first child. LoadFeatureRecord checks stored bytes against the same type table and the
// block size before it accepts them.
struct DataType {
  BYTE code;
  BYTE size;
};

// The table is built on the first call and shared afterwards. std::less<> lets a string_view be
// looked up without making a string of it.
const std::map<std::string, DataType, std::less<>>& DataTypes() {
  static const std::map<std::string, DataType, std::less<>> table{
      {"CHAR", {kTypeChar, 1}},   {"SHORT", {kTypeShort, 2}}, {"LONG", {kTypeLong, 4}}, {"FLOAT", {kTypeFloat, 4}},
      {"DOUBLE", {kTypeDouble, 8}}, {"BOOL", {kTypeBool, 1}},   {"BIT", {kTypeBit, 0}},   {"BYTE", {kTypeByte, 1}},
      {"WORD", {kTypeWord, 2}},   {"DWORD", {kTypeDword, 4}}, {"STR", {kTypeStr, 2}},
  };
  return table;
}

// Through the description's attribute cache: the records are built again
// for every store and checked again on every read of a cached layout.
bool FirstValue(CDeviceDescription_PlugIn* description, const DxdNodeHandle& parent, const char* keyword,
                std::string& out) {
  const char* text = GetCachedAttribute(description, parent, keyword);
  if (!text) return false;
  out = text;
  return true;
}

// A child's index relative to the feature's first child, when it fits its
// byte.
bool ChildReference(DWORD first, DWORD child, BYTE* out) {
  // The order test comes first because the unsigned subtraction would wrap for a child before the
  // first. With a first child at 40, child 43 gives 3, child 295 gives 255 and child 296 is
  // refused.
  if (child < first || child - first > 0xFF) return false;
  *out = static_cast<BYTE>(child - first);
  return true;
}

}  // namespace

// Names must match exactly, including case; for an unknown name both outputs keep their values.
bool LookupFeatureDataType(std::string_view name, BYTE* code, BYTE* element_size) {
  auto it = DataTypes().find(name);
  if (it == DataTypes().end()) return false;
  *code = it->second.code;
  *element_size = it->second.size;
  return true;
}

// A feature without "*DataType:" counts as one DWORD. Otherwise the first list item is the type
// name and the second, if there is one, the count; neither is checked here, as ReadDataType does
// that.
bool GetDataTypeText(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, std::string& name,
                     std::string& count) {
  name = "DWORD";
  count = "1";
  std::string data_type;
  if (!FirstValue(description, feature, "*DataType:", data_type)) return true;
  std::list<std::string> items;
  description->SplitList(data_type.c_str(), items);
  if (items.empty()) items.push_back(data_type);
  name = items.front();
  if (items.size() > 1) count = *std::next(items.begin());
  return true;
}

bool ReadDataType(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record) {
  std::string name, n;
  GetDataTypeText(description, feature, name, n);
  BYTE code = kTypeDword, size = 4;
  if (!LookupFeatureDataType(name, &code, &size)) return false;
  // Five digits limit the count to 99999, so the sum below cannot overflow before the 16-bit
  // check: "65535" passes and "65536" fails. A count of 0 is accepted, which is why the text
  // accessors test for it.
  if (n.empty() || n.size() > 5) return false;
  DWORD count = 0;
  for (char c : n) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<DWORD>(c - '0');
  }
  if (count > 0xFFFF) return false;
  record->count = static_cast<WORD>(count);
  record->element_size = size;
  // Replaces just the type bits, so flags set by the other readers survive in any order of calls.
  record->type_flags = static_cast<BYTE>((record->type_flags & ~kFeatureTypeMask) | code);
  return true;
}

// A missing keyword or another input type is no error; the flag simply stays clear. ReadSecurity
// works the same way.
bool ReadInputType(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record) {
  std::string text;
  if (FirstValue(description, feature, "*InputType:", text) && text == "PickOne") record->type_flags |= kFeaturePickOne;
  return true;
}

bool ReadSecurity(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record) {
  std::string text;
  if (FirstValue(description, feature, "*Security:", text) && text == "Encrypt") record->type_flags |= kFeatureProtected;
  return true;
}

// "*DefaultOption:" takes precedence over the first "*Option:". A feature with neither, or whose
// child lies more than 255 places on, fails, and MakeFeatureRecord then makes no record for it.
bool ReadDefaultOption(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record) {
  const DWORD first = description->GetChildList(&feature);
  if (first == 0) return false;
  DxdNodeHandle child;
  if (description->FindNth(&feature, &child, "*DefaultOption:", 0) != S_OK &&
      description->FindNth(&feature, &child, "*Option:", 0) != S_OK)
    return false;
  return ChildReference(first, child.index, &record->default_ref);
}

// The entry is optional: without it the reference stays 0 and the call succeeds. Only a child too
// far away for one byte is a failure.
bool ReadDMOrder(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record) {
  record->order_ref = 0;
  const DWORD first = description->GetChildList(&feature);
  DxdNodeHandle child;
  if (first == 0 || description->FindNth(&feature, &child, "*DMOrder:", 0) != S_OK) return true;
  return ChildReference(first, child.index, &record->order_ref);
}

bool MakeFeatureRecord(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature,
                       FeatureRecord* record) {
  if (!description || !record || feature.index == 0) return false;
  // Starts from zeros because the readers add flags with "|=". None of them sets the offset.
  FeatureRecord r{};
  r.node = feature.index;
  if (!ReadDataType(description, feature, &r) || !ReadInputType(description, feature, &r) ||
      !ReadSecurity(description, feature, &r) || !ReadDefaultOption(description, feature, &r) ||
      !ReadDMOrder(description, feature, &r))
    return false;
  *record = r;
  return true;
}

void StoreFeatureRecord(const FeatureRecord& record, BYTE out[12]) {
  // The record has no padding and the stored form is little-endian, as the
  // host is.
  std::memcpy(out, &record, sizeof record);
}

// Copies the bytes into a local record first, so they need no alignment, and the caller's record
// changes only on success.
bool LoadFeatureRecord(const BYTE* bytes, size_t size, DWORD block_size, FeatureRecord* record) {
  if (!bytes || size < sizeof(FeatureRecord) || !record) return false;
  FeatureRecord r;
  std::memcpy(&r, bytes, sizeof r);
  bool known = false;
  for (const auto& [name, type] : DataTypes()) {
    // Code and size must come from the same table row; a SHORT with an element size of 4 is
    // refused.
    if (type.code == r.Type() && type.size == r.element_size) known = true;
  }
  if (!known || (r.type_flags & 0x30) != 0) return false;
  // Added in 64 bits to avoid wrapping: offset 100 with 8 bytes needs a block of at least 108.
  // InBlock repeats the test on each access, against the block passed in then.
  if (static_cast<uint64_t>(r.offset) + r.Size() > block_size) return false;
  *record = r;
  return true;
}

}  // namespace Kvpf
