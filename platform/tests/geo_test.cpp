// The user's location from the layer's settings.
#include <gtest/gtest.h>

#include "pal/root.h"
#include "pal/system.h"
#include "sandbox.h"

namespace {

class GeoTest : public pal::test::SandboxTest {};

// Unset gives 244. A number must fill the whole setting, so "12x" is not read as 12, and class 14
// yields GEOID_NOT_AVAILABLE even with a usable "122".
TEST_F(GeoTest, NationFollowsTheSetting) {
  struct Case {
    const char* setting;  // null: unset
    GEOCLASS geoClass;
    GEOID id;
  } cases[] = {
      {nullptr, GEOCLASS_NATION, 244}, {"122", GEOCLASS_NATION, 122}, {"none", GEOCLASS_NATION, GEOID_NOT_AVAILABLE},
      {"12x", GEOCLASS_NATION, GEOID_NOT_AVAILABLE}, {"122", 14, GEOID_NOT_AVAILABLE},
  };
  for (const auto& c : cases) {
    // A null setting is shown as "unset", since the trace needs a real string.
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting)
      sandbox_.Set("geo.nation", c.setting);
    else
      pal::SetSetting("geo.nation", std::nullopt);
    EXPECT_EQ(GetUserGeoID(c.geoClass), c.id);
  }
}

}  // namespace
