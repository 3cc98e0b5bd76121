// The model family of a description and the tray numbers of a tray
// composition.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "features/FeatureHelpers.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

class FeatureHelpers : public pal::test::SandboxTest {};

TEST_F(FeatureHelpers, ModelFamilyIsTheModelIdWithoutItsLowFourBits) {
  struct Case {
    const char* text;
    WORD family;
  } cases[] = {
      {"*ModelID: 0x7B5\n", 0x7B0},
      {"*ModelID: 1975\n", 0x7B0},
      {"*ModelID: \"0X7c3\"\n", 0x7C0},
      {"*ModelID: KV-LUM4200\n", 0},  // no number
      {"*Product: none\n", 0},
      {"*Feature: F\n{\n*ModelID: 0x7B5\n}\n", 0},  // only the top level counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CDxdTree tree(core_test::PutSource(u"family.dxd", c.text));
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    CDeviceDescription_PlugIn_bin description(std::move(compiled));
    EXPECT_EQ(GetModelFamilyId(&description), c.family);
  }
  EXPECT_EQ(GetModelFamilyId(nullptr), 0);
}

TEST(TrayComposition, NumbersFollowTheCompositionsCount) {
  struct Case {
    const char* composition;
    DWORD tray, mapped;
  } cases[] = {
      {"4TrayHC", 0, 1}, {"4TrayHC", 2, 2}, {"4TrayHC", 3, 5}, {"4TrayHC", 4, 6}, {"4TrayHC", 5, 6},
      {"4TrayHC", 7, 8}, {"5Tray", 0, 0},   {"5Tray", 4, 4},   {"5Tray", 5, 9},   {"5Tray", 6, 6},
      {"3Tray", 0, 1},   {"3Tray", 4, 4},   {"3Tray", 5, 6},   {"3Tray", 6, 7},   {"", 9, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.composition) + " " + std::to_string(c.tray));
    EXPECT_EQ(MapTrayNumberByComposition(c.composition, c.tray), c.mapped);
  }
}

}  // namespace
