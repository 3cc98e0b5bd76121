// Feature objects over a store's data block: option numbers of pick-one
// features, free values in the form of their data type, defaults from the
// description, and blocks too short for a record's value.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "settings/FeatureOnDevmode.h"
#include "support/DescriptionText.h"

namespace {

using namespace Kvpf;

// Compiles a small description with one pick-one and one free feature, then reads and writes their
// values in plain byte vectors through feature objects. Record supplies the layout: it takes the
// feature's own record and puts the type, count and offset of the test case into it. The objects
// get the block anew with each call but keep working with the description they were built on,
// which the fixture owns for the length of the test.
constexpr const char* kDescription = R"(*Feature: Tray
{
    *InputType: PickOne
    *DefaultOption: B
    *Option: A
    *Option: B
    {
        *Value: 5
    }
    *Option: C
}
*Feature: Free
{
    *DefaultOption: 7
}
)";

class FeatureOnDevmodeTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CDxdTree tree(core_test::PutSource(u"objects.dxd", kDescription));
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    description_ = std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(compiled));
  }

  FeatureRecord Record(const char* feature, BYTE type, WORD count, WORD offset) {
    DxdNodeHandle h;
    EXPECT_EQ(description_->FindByValue(nullptr, &h, "*Feature:", feature), S_OK);
    FeatureRecord r{};
    EXPECT_TRUE(MakeFeatureRecord(description_.get(), h, &r));
    BYTE code = 0, size = 0;
    EXPECT_TRUE(LookupFeatureDataType(kTypeNames[type], &code, &size));
    // Only the type bits are exchanged; the other flags stay as the description gave them. The
    // element size has to change along with the code, because the two together with count decide
    // how many bytes the value takes.
    r.type_flags = static_cast<BYTE>((r.type_flags & ~kFeatureTypeMask) | code);
    r.element_size = size;
    r.count = count;
    r.offset = offset;
    return r;
  }

  // Record indexes this list with the type constants, so the order must follow the type codes,
  // from CHAR as 0 to STR as 10.
  static constexpr const char* kTypeNames[] = {"CHAR", "SHORT", "LONG", "FLOAT", "DOUBLE", "BOOL",
                                               "BIT",  "BYTE",  "WORD", "DWORD", "STR"};
  std::unique_ptr<CDeviceDescription_PlugIn_bin> description_;
};

TEST_F(FeatureOnDevmodeTest, PickOneOptionsAreStoredAsTheirNumbers) {
  CFeatureOnDevmode_pickOne tray(description_.get(), Record("Tray", kTypeDword, 1, 4));
  std::vector<BYTE> block(8, 0);
  // An option without "*Value:" takes the number after the option before it, and the first one
  // takes 1: A is 1, B states 5, so C is 6.
  struct Case {
    const char* option;
    DWORD stored;
  } cases[] = {{"A", 1}, {"B", 5}, {"C", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    ASSERT_TRUE(tray.SetOption(block, c.option));
    DWORD stored = 0;
    std::memcpy(&stored, block.data() + 4, 4);
    EXPECT_EQ(stored, c.stored);
    std::string back;
    EXPECT_TRUE(tray.GetOption(block, back));
    EXPECT_EQ(back, c.option);
  }
  EXPECT_FALSE(tray.SetOption(block, "D"));
  EXPECT_FALSE(tray.SetOption(block, "a")) << "keywords compare exactly";
  // 2 lies between A's 1 and B's 5 and belongs to no option, so reading it fails instead of giving
  // the nearest keyword.
  DWORD two = 2;
  std::memcpy(block.data() + 4, &two, 4);
  std::string back;
  EXPECT_FALSE(tray.GetOption(block, back));
  EXPECT_TRUE(tray.IsPickOne());
  EXPECT_FALSE(tray.IsProtected());

  CFeatureOnDevmode_pickOne bit(description_.get(), Record("Tray", kTypeBit, 1, 0));
  EXPECT_FALSE(bit.SetOption(block, "A"));
  std::string text;
  tray.GetDefaultText(text);
  EXPECT_EQ(text, "B");
}

TEST_F(FeatureOnDevmodeTest, FreeValuesRoundTripInTheFormOfTheirType) {
  // BYTE and WORD keep the low bits of a larger number: 300 - 256 is 44 and 65537 - 65536 is 1.
  // LONG and DWORD refuse what does not fit in 32 bits. A byte array takes two hexadecimal digits
  // a byte, so BYTE(3) needs six. STR counts UTF-16 units, not UTF-8 bytes: with a count of 4, the
  // two-byte accented letter is one of the three units kept.
  struct Case {
    const char* name;
    BYTE type;
    WORD count;
    const char* set;
    bool accepted;
    const char* read;
  } cases[] = {
      {"short negative", kTypeShort, 1, "-2", true, "-2"},
      {"long", kTypeLong, 1, "123456", true, "123456"},
      {"long not a number", kTypeLong, 1, "12x", false, ""},
      {"long beyond 32 bits", kTypeLong, 1, "4294967296", false, ""},
      {"byte keeps its low byte", kTypeByte, 1, "300", true, "44"},
      {"byte negative", kTypeByte, 1, "-1", false, ""},
      {"dword", kTypeDword, 1, "4294967295", true, "4294967295"},
      {"dword overflow", kTypeDword, 1, "4294967296", false, ""},
      {"word", kTypeWord, 1, "65537", true, "1"},
      {"bool False", kTypeBool, 1, "False", true, "False"},
      {"bool lower-case false", kTypeBool, 1, "false", true, "True"},
      {"char cut to count - 1", kTypeChar, 4, "ABCDE", true, "ABC"},
      {"char short", kTypeChar, 4, "A", true, "A"},
      {"byte array", kTypeByte, 3, "0a0b10", true, "0a0b10"},
      {"byte array bad digit", kTypeByte, 3, "0a0g10", false, ""},
      {"byte array odd length", kTypeByte, 3, "0a0", false, ""},
      {"str cut to count - 1", kTypeStr, 4, "H\xc3\xa9llo", true, "H\xc3\xa9l"},
      {"double", kTypeDouble, 1, "1.5", true, "1.500000"},
      {"float not a number", kTypeFloat, 1, "abc", true, "0.000000"},
      {"bit", kTypeBit, 1, "1", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFeatureOnDevmode_any f(description_.get(), Record("Free", c.type, c.count, 2));
    // The value starts at offset 2, and the 0xCC bytes on both sides show any stray write. The
    // largest value in the table takes 8 bytes, so the byte checked behind it is still inside the
    // block.
    std::vector<BYTE> block(2 + 16, 0xCC);
    std::vector<BYTE> before = block;
    EXPECT_EQ(f.SetOption(block, c.set), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(block, before) << "nothing is written when a check fails";
      continue;
    }
    EXPECT_EQ(block[0], 0xCC);
    EXPECT_EQ(block[2 + f.GetSize()], 0xCC) << "nothing beyond the value";
    std::string back;
    EXPECT_TRUE(f.GetOption(block, back));
    EXPECT_EQ(back, c.read);
  }
}

TEST_F(FeatureOnDevmodeTest, ValuesOutsideTheBlockAreNeitherReadNorWritten) {
  CFeatureOnDevmode_any f(description_.get(), Record("Free", kTypeDword, 1, 6));
  // The value covers bytes 6 to 9: a block of 9 bytes is one short, and one of 10 just holds it.
  std::vector<BYTE> short_block(9, 0), exact(10, 0);
  std::string text;
  EXPECT_FALSE(f.SetOption(short_block, "1"));
  EXPECT_FALSE(f.GetOption(short_block, text));
  EXPECT_TRUE(f.SetOption(exact, "1"));
  EXPECT_FALSE(f.SetOption(DataBlock(), "1")) << "no block";
  EXPECT_FALSE(f.GetOption(ConstDataBlock(), text));
  BYTE raw[4];
  EXPECT_FALSE(f.ReadRaw(exact, raw, 0));

  // The end of this value is 65535 + 65535 * 2 = 196605, far behind the 64 bytes of the block.
  FeatureRecord far = Record("Free", kTypeStr, 0xFFFF, 0xFFFF);
  CFeatureOnDevmode_any huge(description_.get(), far);
  std::vector<BYTE> block(64, 0);
  EXPECT_FALSE(huge.SetOption(block, "x"));
  EXPECT_FALSE(huge.GetOption(block, text));
}

TEST_F(FeatureOnDevmodeTest, StatesAndDefaults) {
  CFeatureOnDevmode_any f(description_.get(), Record("Free", kTypeByte, 4, 0));
  EXPECT_EQ(f.GetState(), static_cast<DWORD>(kStateNoValue));
  EXPECT_FALSE(f.HasValue());
  f.SetState(kStateSet);
  EXPECT_TRUE(f.HasValue());
  f.ResetState();
  EXPECT_FALSE(f.HasValue());
  EXPECT_TRUE(f.IsByteArray());
  std::string text;
  f.GetDefaultText(text);
  EXPECT_EQ(text, "7");
  // Replaces the default in this object; until then the text comes from the description's
  // "*DefaultOption:".
  f.SetDefaultText("9");
  f.GetDefaultText(text);
  EXPECT_EQ(text, "9");
}

}  // namespace
