// Feature records: built from a feature's description keys, stored as 12
// bytes and read back from stored bytes with every field checked.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "settings/FeatureRecord.h"
#include "support/DescriptionText.h"

namespace {

using namespace Kvpf;

// Checks feature records from both sides: made from the keys of a compiled description, and stored
// to or loaded from 12 raw bytes. The fixture compiles the text below and finds features by name
// for MakeFeatureRecord, while the byte tests need no description and build their records by hand.
// The positions of the keys inside a feature matter, since the records refer to entries by
// position.
constexpr const char* kDescription = R"(*Feature: Plain
{
    *OEMDataType: PRINTERDATA
    *Option: One
    *Option: Two
}
*Feature: Choice
{
    *OEMDataType: OEMDM
    *InputType: PickOne
    *Security: Encrypt
    *Option: A
    *DefaultOption: B
    *Option: B
    *DMOrder: "0010"
}
*Feature: Name
{
    *DataType: STR(32)
    *DefaultOption: ""
}
*Feature: Ratio
{
    *DataType: DOUBLE
    *DefaultOption: 1.5
}
*Feature: WrongType
{
    *DataType: INT
    *DefaultOption: 1
}
*Feature: LowerCase
{
    *DataType: dword
    *DefaultOption: 1
}
*Feature: BadCount
{
    *DataType: BYTE(70000)
    *DefaultOption: 00
}
*Feature: NoDefault
{
    *Name: "nothing to start from"
}
)";

class FeatureRecordTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CDxdTree tree(core_test::PutSource(u"records.dxd", kDescription));
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    description_ = std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(compiled));
  }

  DxdNodeHandle Feature(const char* name) {
    DxdNodeHandle h;
    EXPECT_EQ(description_->FindByValue(nullptr, &h, "*Feature:", name), S_OK) << name;
    return h;
  }

  std::unique_ptr<CDeviceDescription_PlugIn_bin> description_;
};

TEST_F(FeatureRecordTest, RecordsComeFromTheFeatureKeys) {
  // default_ref and order_ref count the feature's entries from 0: in Choice, "*DefaultOption:" is
  // entry 4 and "*DMOrder:" entry 6. Plain has no default line, so its first option, entry 1,
  // stands in; an order_ref of 0 goes with features that have no order line. Without "*DataType:"
  // the type is DWORD. 0xC9 is the DWORD code 9 with the flags 0x80 and 0x40 on top.
  struct Case {
    const char* feature;
    WORD count;
    BYTE element_size;
    BYTE type_flags;
    BYTE default_ref;
    BYTE order_ref;
  } cases[] = {
      {"Plain", 1, 4, kTypeDword, 1, 0},
      {"Choice", 1, 4, 0xC9, 4, 6},
      {"Name", 32, 2, kTypeStr, 1, 0},
      {"Ratio", 1, 8, kTypeDouble, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    DxdNodeHandle h = Feature(c.feature);
    FeatureRecord r{};
    ASSERT_TRUE(MakeFeatureRecord(description_.get(), h, &r));
    EXPECT_EQ(r.node, h.index);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.element_size, c.element_size);
    EXPECT_EQ(r.type_flags, c.type_flags);
    EXPECT_EQ(r.default_ref, c.default_ref);
    EXPECT_EQ(r.order_ref, c.order_ref);
    EXPECT_EQ(r.offset, 0);
  }
}

TEST_F(FeatureRecordTest, FeaturesOutsideTheTypesAreNotStored) {
  // INT is no known type, type names compare with their case, 70000 does not fit the 16-bit count,
  // and the last feature has neither a default line nor an option to start from.
  for (const char* name : {"WrongType", "LowerCase", "BadCount", "NoDefault"}) {
    SCOPED_TRACE(name);
    FeatureRecord r{};
    EXPECT_FALSE(MakeFeatureRecord(description_.get(), Feature(name), &r));
  }
}

TEST(FeatureRecordTypes, NamesGiveCodeAndElementSize) {
  struct Case {
    const char* name;
    bool known;
    BYTE code, size;
  } cases[] = {
      {"CHAR", true, 0, 1}, {"SHORT", true, 1, 2}, {"LONG", true, 2, 4}, {"FLOAT", true, 3, 4},
      {"DOUBLE", true, 4, 8}, {"BOOL", true, 5, 1}, {"BIT", true, 6, 0}, {"BYTE", true, 7, 1},
      {"WORD", true, 8, 2}, {"DWORD", true, 9, 4}, {"STR", true, 10, 2}, {"Dword", false, 0, 0},
      {"INT", false, 0, 0}, {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from 0xFF shows that the code 0 of CHAR and the size 0 of BIT were really written.
    BYTE code = 0xFF, size = 0xFF;
    EXPECT_EQ(LookupFeatureDataType(c.name, &code, &size), c.known);
    if (c.known) {
      EXPECT_EQ(code, c.code);
      EXPECT_EQ(size, c.size);
    }
  }
}

TEST(FeatureRecordBytes, StoredRecordHasTheFixedLayout) {
  FeatureRecord r{0x01020304, 32, 0x0148, 5, 7, 2, 0x4A};
  BYTE bytes[12];
  StoreFeatureRecord(r, bytes);
  // Numbers are stored low byte first: the node 0x01020304 becomes 04 03 02 01 and the offset
  // 0x0148 becomes 48 01.
  const BYTE golden[12] = {0x04, 0x03, 0x02, 0x01, 0x20, 0x00, 0x48, 0x01, 0x05, 0x07, 0x02, 0x4A};
  EXPECT_EQ(std::memcmp(bytes, golden, 12), 0);
  FeatureRecord back{};
  // The value takes 32 * 2 = 64 bytes from its offset, so this block size is the smallest that
  // still holds it.
  ASSERT_TRUE(LoadFeatureRecord(bytes, 12, 0x0148 + 64, &back));
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST(FeatureRecordBytes, DamagedRecordsAreRefused) {
  // The last four bytes of a row end with the element size and the type. A DWORD at offset 12 ends
  // at 16 and fits, at 13 it ends at 17 and does not. A count of 0xFFFF with 2-byte elements needs
  // 131070 bytes against 1024. Type code 11 is one past STR, the last known one.
  struct Case {
    const char* name;
    BYTE bytes[12];
    size_t size;
    DWORD block;
    bool valid;
  } cases[] = {
      {"dword at the end of the block", {1, 0, 0, 0, 1, 0, 12, 0, 0, 0, 4, 9}, 12, 16, true},
      {"dword one byte beyond", {1, 0, 0, 0, 1, 0, 13, 0, 0, 0, 4, 9}, 12, 16, false},
      {"count beyond the block", {1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 2, 10}, 12, 1024, false},
      {"unknown type code", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 11}, 12, 16, false},
      {"size not that of the type", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 8, 9}, 12, 16, false},
      {"short record", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 9}, 11, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FeatureRecord r{};
    EXPECT_EQ(LoadFeatureRecord(c.bytes, c.size, c.block, &r), c.valid);
  }
}

}  // namespace
