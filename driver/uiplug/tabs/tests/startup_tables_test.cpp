// The tables the plug-in makes when it loads: the mixed-size picture's
// layers found by key, the global texts, and a second load after an unload
// finding everything made afresh.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "StartupTables.h"

namespace {

using namespace Kvpf;

TEST(StartupTables, MixedSizeLayersAreFoundByTheirKeys) {
  CreateStartupTables();
  struct Case {
    const char* key;
    int id, x, y;
  } cases[] = {{"lA4pp", 26126, 101, 11}, {"lA3lp", 26146, 96, -1}, {"rl", 26180, 104, 41},
               {"lbp", 26113, 23, 44},    {"rL11lr", 24153, 70, 41}, {"lL11pr", 24152, 41, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const LayerEntry* layer = FindMixSizeLayer(c.key);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(*layer, (LayerEntry{c.id, c.x, c.y, 3}));
  }
  EXPECT_EQ(FindMixSizeLayer("lA5pp"), nullptr);
  EXPECT_EQ(FindMixSizeLayer(""), nullptr);
  // Every row has a key of its own: a map made from the rows loses none.
  std::set<std::string> keys;
  for (const MixSizeLayerRow& row : MixSizeLayerTable()) keys.insert(row.key);
  EXPECT_EQ(keys.size(), kMixSizeLayerCount);
  EXPECT_EQ(GlobalOnText(), "On");
  DeleteStartupTables();
}

TEST(StartupTables, AnUnloadLeavesNothingAndTheNextLoadMakesThemAfresh) {
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    CreateStartupTables();
    CreateStartupTables();  // a second call keeps the first tables
    ASSERT_TRUE(AreStartupTablesMade());
    EXPECT_NE(FindMixSizeLayer("rl"), nullptr);
    AboutText(0) = u"filled";
    EXPECT_EQ(AboutText(0), u"filled");
    DeleteStartupTables();
    EXPECT_FALSE(AreStartupTablesMade());
    EXPECT_EQ(FindMixSizeLayer("rl"), nullptr);
    EXPECT_TRUE(GlobalOnText().empty());
    EXPECT_TRUE(AboutText(0).empty()) << "the about texts start empty at every load";
  }
}

}  // namespace
