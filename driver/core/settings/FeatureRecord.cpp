// Feature records: the data-type table, the record built from the
// description and the record as stored bytes.
#include "settings/FeatureRecord.h"

#include <cstring>
#include <list>
#include <map>

#include "settings/AttributeCache.h"

namespace Kvpf {

namespace {

struct DataType {
  BYTE code;
  BYTE size;
};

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
  if (child < first || child - first > 0xFF) return false;
  *out = static_cast<BYTE>(child - first);
  return true;
}

}  // namespace

bool LookupFeatureDataType(std::string_view name, BYTE* code, BYTE* element_size) {
  auto it = DataTypes().find(name);
  if (it == DataTypes().end()) return false;
  *code = it->second.code;
  *element_size = it->second.size;
  return true;
}

bool BuildFeatureRecord(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature,
                        FeatureRecord* record) {
  if (!description || !record || feature.index == 0) return false;
  FeatureRecord r{};
  r.node = feature.index;

  BYTE code = kTypeDword, size = 4;
  DWORD count = 1;
  std::string data_type;
  if (FirstValue(description, feature, "*DataType:", data_type)) {
    std::list<std::string> items;
    description->SplitList(data_type.c_str(), items);
    if (items.empty()) items.push_back(data_type);
    if (!LookupFeatureDataType(items.front(), &code, &size)) return false;
    if (items.size() > 1) {
      const std::string& n = *std::next(items.begin());
      if (n.empty() || n.size() > 5) return false;
      count = 0;
      for (char c : n) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + static_cast<DWORD>(c - '0');
      }
      if (count > 0xFFFF) return false;
    }
  }
  r.count = static_cast<WORD>(count);
  r.element_size = size;
  r.type_flags = code;

  std::string text;
  if (FirstValue(description, feature, "*Security:", text) && text == "Encrypt") r.type_flags |= kFeatureProtected;
  if (FirstValue(description, feature, "*InputType:", text) && text == "PickOne") r.type_flags |= kFeaturePickOne;

  DWORD first = description->GetChildList(&feature);
  if (first == 0) return false;
  DxdNodeHandle child;
  if (description->FindNth(&feature, &child, "*DefaultOption:", 0) != S_OK &&
      description->FindNth(&feature, &child, "*Option:", 0) != S_OK)
    return false;
  if (!ChildReference(first, child.index, &r.default_ref)) return false;
  if (description->FindNth(&feature, &child, "*DMOrder:", 0) == S_OK &&
      !ChildReference(first, child.index, &r.order_ref))
    return false;
  *record = r;
  return true;
}

void StoreFeatureRecord(const FeatureRecord& record, BYTE out[12]) {
  // The record has no padding and the stored form is little-endian, as the
  // host is.
  std::memcpy(out, &record, sizeof record);
}

bool LoadFeatureRecord(const BYTE* bytes, size_t size, DWORD block_size, FeatureRecord* record) {
  if (!bytes || size < sizeof(FeatureRecord) || !record) return false;
  FeatureRecord r;
  std::memcpy(&r, bytes, sizeof r);
  bool known = false;
  for (const auto& [name, type] : DataTypes()) {
    if (type.code == r.Type() && type.size == r.element_size) known = true;
  }
  if (!known || (r.type_flags & 0x30) != 0) return false;
  if (static_cast<uint64_t>(r.offset) + r.Size() > block_size) return false;
  *record = r;
  return true;
}

}  // namespace Kvpf
