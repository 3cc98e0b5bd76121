// The 12-byte record that places one stored feature's value in a settings
// store's data block: node of the feature in the description, element count
// and size, offset, type code and flags, and the default and order references.
// Built from the feature's keys in the device description when a store lays
// out its block; the same bytes sit in the feature data caches of printer
// data, so they are read back with every field checked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "description/DeviceDescription.h"
#include "pal/types.h"

namespace Kvpf {

enum FeatureDataType : BYTE {
  kTypeChar = 0,
  kTypeShort = 1,
  kTypeLong = 2,
  kTypeFloat = 3,
  kTypeDouble = 4,
  kTypeBool = 5,
  kTypeBit = 6,
  kTypeByte = 7,
  kTypeWord = 8,
  kTypeDword = 9,
  kTypeStr = 10,
};

inline constexpr BYTE kFeatureTypeMask = 0x3F;
inline constexpr BYTE kFeatureProtected = 0x40;  // "*Security:" "Encrypt"
inline constexpr BYTE kFeaturePickOne = 0x80;    // "*InputType:" "PickOne"

// Feature states kept by each feature object.
enum FeatureState : DWORD {
  kStateDefault = 0,
  kStateLoaded = 1,
  kStateSet = 2,
  kStateNoValue = 3,
};

struct FeatureRecord {
  DWORD node;
  WORD count;
  WORD offset;
  BYTE default_ref;
  BYTE order_ref;
  BYTE element_size;
  BYTE type_flags;

  BYTE Type() const { return type_flags & kFeatureTypeMask; }
  bool IsPickOne() const { return (type_flags & kFeaturePickOne) != 0; }
  bool IsProtected() const { return (type_flags & kFeatureProtected) != 0; }
  DWORD Size() const { return static_cast<DWORD>(element_size) * count; }
};
static_assert(sizeof(FeatureRecord) == 12 && offsetof(FeatureRecord, offset) == 6 &&
              offsetof(FeatureRecord, type_flags) == 11);

// The type code and element size of a "*DataType:" name; exact,
// case-sensitive names only.
bool LookupFeatureDataType(std::string_view name, BYTE* code, BYTE* element_size);

// The record of the feature at `feature`, its offset left 0 for the store to
// place it, made by the steps below in their order. False when the feature
// cannot be stored: a "*DataType:" outside the table or with a count that is
// not an unsigned decimal number below 65536, neither "*DefaultOption:" nor
// "*Option:", or references that do not fit their byte.
bool MakeFeatureRecord(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record);
// "*DataType:" split into its type name and count: "DWORD" and "1" when
// absent, the count "1" when the value names only the type. Always true.
bool GetDataTypeText(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, std::string& name,
                     std::string& count);
// Type code, element size and count.
bool ReadDataType(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record);
// The pick-one bit for "*InputType:" "PickOne"; always true.
bool ReadInputType(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record);
// The protected bit for "*Security:" "Encrypt"; always true.
bool ReadSecurity(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record);
// The default reference: the "*DefaultOption:" child, else the first
// "*Option:" child; false with neither.
bool ReadDefaultOption(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record);
// The order reference of the "*DMOrder:" child, 0 without one.
bool ReadDMOrder(CDeviceDescription_PlugIn* description, const DxdNodeHandle& feature, FeatureRecord* record);

// Records as stored bytes (little-endian).
void StoreFeatureRecord(const FeatureRecord& record, BYTE out[12]);
// A stored record, refused when its type code is outside the table, its
// element size is not that of its type or its value does not lie within a
// data block of `block_size` bytes.
bool LoadFeatureRecord(const BYTE* bytes, size_t size, DWORD block_size, FeatureRecord* record);

}  // namespace Kvpf
