// The tables the plug-in makes when it loads: the mixed-size picture's
// layers found by key, the global texts, and a second load after an unload
// finding everything made afresh; and the languages a form name is looked
// up in, the user's own first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "StartupTables.h"
#include "controls_fixture.h"
#include "features/PaperSize.h"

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

// ---------------------------------------------------------------- languages

namespace {

class SearchLanguages : public pal::test::SandboxTest {};

// The interface language is read once per process: each case runs in a
// child process of its own, started afresh.
TEST_F(SearchLanguages, TheUsersLanguageComesFirstAndIsSearchedOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* language;
    std::vector<LANGID> searched;
  } cases[] = {{"0x0409", {1033, 1041}}, {"0x0411", {1041, 1033}}, {"0x0407", {1031, 1033, 1041}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EXIT(
        {
          sandbox_.Set("uilanguage", c.language);
          controls_test::Model model;
          auto* paper = dynamic_cast<CFeature_PaperSize*>(model.Mgr().FindFeature("PaperSize"));
          std::exit(paper && paper->SearchLanguages() == c.searched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
