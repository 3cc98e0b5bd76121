// The common INI: the model list and the level-one names of the set-up INI,
// the error codes of their faults, the groups and their filter.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ini/CommonIni.h"
#include "pal/strings.h"
#include "support.h"

namespace pellacore::test {
namespace {

// A group as "name#order: member|member".
std::string Shown(const ModelGroup& g) {
  // Members {"-10", "-5"} of "ABC" with order 1 give "ABC#1: -10|-5". A group without members ends
  // at the colon with no blank after it, as in "Other#1:".
  std::string text = pal::ToUtf8(g.m_strName) + "#" + std::to_string(g.m_nOrder) + ":";
  for (size_t i = 0; i < g.m_vecMembers.size(); ++i) text += (i ? "|" : " ") + pal::ToUtf8(g.m_vecMembers[i]);
  return text;
}

// The code under test works on the global gCommonINIFile, so the fixture makes a new one after the
// media are set up and drops it before they are torn down.
class CommonIniTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    gCommonINIFile = std::make_unique<CCommonIni>();
    gCommonINIFile->m_strIniPath = u"C:\\Media\\Setup\\setuphost.ini";
    // These two texts turn up in the expected groups: "Other" names the group of models that fit
    // no level-one name, "(none)" is the member for a model that equals its level-one name.
    gCommonINIFile->m_strOtherModelName = u"Other";
    gCommonINIFile->m_strModelNoneText = u"(none)";
  }
  void TearDown() override {
    gCommonINIFile.reset();
    MediaTest::TearDown();
  }
  // Keeps the order of m_vecGroups, so the comparisons below also check the order of the groups.
  std::vector<std::string> Groups() const {
    std::vector<std::string> shown;
    for (const auto& g : gCommonINIFile->m_vecGroups) shown.push_back(Shown(g));
    return shown;
  }
};

// The return value and the error code are checked apart because a faulty list can still load:
// duplicate models give code 2 together with true and a usable group.
TEST_F(CommonIniTest, LoadsGroupsAndErrorCodes) {
  struct Case {
    const char* name;
    std::string ini;  // null text: no file at all
    bool loaded;
    LONG code;
    std::vector<std::string> groups;
  };
  const std::string general = "[General Setting]\r\n";
  const std::string level = "[DRIVERNAME_LEVEL1]\r\n";
  // In the first row "ABC-10" starts with both AB and ABC; the longer name takes it and leaves
  // "-10", while the orders 1 and 2 stay those of the INI. The group of leftovers comes after the
  // names: order 2 with one name, 1 with none. A prefix must match by case, but "abc" as a whole
  // equals "ABC" and becomes "(none)". Duplicates also ignore case, so "a" is dropped after "A".
  const Case cases[] = {
      {"longest level-one name first",
       general + "SUPPORT_NUM=2\r\nSUPPORT_0=ABC-10\r\nSUPPORT_1=AB-5\r\n" + level +
           "LEVEL1_NAME_NUM=2\r\nLEVEL1_NAME_1=AB\r\nLEVEL1_NAME_2=ABC\r\n",
       true, 0, {"AB#1: -5", "ABC#2: -10"}},
      {"every occurrence removed", general + "SUPPORT_NUM=1\r\nSUPPORT_0=X10X\r\n" + level +
                                       "LEVEL1_NAME_NUM=1\r\nLEVEL1_NAME_1=X\r\n",
       true, 0, {"X#1: 10"}},
      {"prefix is case-sensitive", general + "SUPPORT_NUM=1\r\nSUPPORT_0=abc 10\r\n" + level +
                                       "LEVEL1_NAME_NUM=1\r\nLEVEL1_NAME_1=ABC\r\n",
       true, 0, {"Other#2: abc 10"}},
      {"model equal to a level-one name", general + "SUPPORT_NUM=2\r\nSUPPORT_0=abc\r\nSUPPORT_1=Z1\r\n" + level +
                                              "LEVEL1_NAME_NUM=1\r\nLEVEL1_NAME_1=ABC\r\n",
       true, 0, {"ABC#1: (none)", "Other#2: Z1"}},
      {"code 5 then 7 at the empty name", general + "SUPPORT_NUM=1\r\nSUPPORT_0=A1\r\n" + level +
                                              "LEVEL1_NAME_NUM=2\r\nLEVEL1_NAME_1=A\r\n",
       true, 7, {"A#1: 1"}},
      {"more LEVEL1_NAME_ keys than the count", general + "SUPPORT_NUM=1\r\nSUPPORT_0=A1\r\n" + level +
                                                    "LEVEL1_NAME_NUM=1\r\nLEVEL1_NAME_1=A\r\nLEVEL1_NAME_2=B\r\n",
       true, 5, {"A#1: 1"}},
      {"count key in mixed case", general + "SUPPORT_NUM=1\r\nSUPPORT_0=A1\r\n" + level +
                                      "Level1_Name_Num=1\r\nLEVEL1_NAME_1=A\r\n",
       false, 7, {}},
      {"negative count", general + "SUPPORT_NUM=1\r\nSUPPORT_0=A1\r\n" + level + "LEVEL1_NAME_NUM=-1\r\n", false, 7,
       {}},
      {"duplicate models", general + "SUPPORT_NUM=3\r\nSUPPORT_0=A\r\nSUPPORT_1=b\r\nSUPPORT_2=a\r\n" + level +
                               "LEVEL1_NAME_NUM=0\r\n",
       true, 2, {"Other#1: A|b"}},
      {"duplicate level-one names", general + "SUPPORT_NUM=2\r\nSUPPORT_0=Q1\r\nSUPPORT_1=R1\r\n" + level +
                                        "LEVEL1_NAME_NUM=2\r\nLEVEL1_NAME_1=Q\r\nLEVEL1_NAME_2=q\r\n",
       true, 6, {"Q#1: 1", "Other#2: R1"}},  // one name left after the duplicate
      {"SUPPORT_NUM absent", general + "SUPPORT_0=A1\r\nSUPPORT_1=B1\r\n" + level + "LEVEL1_NAME_NUM=0\r\n", true, 3,
       {"Other#1: A1|B1"}},
      {"empty entry below SUPPORT_NUM", general + "SUPPORT_NUM=3\r\nSUPPORT_0=A1\r\n" + level +
                                            "LEVEL1_NAME_NUM=0\r\n",
       true, 3, {"Other#1: A1"}},
      {"SUPPORT_NUM 0", general + "SUPPORT_NUM=0\r\nSUPPORT_0=A1\r\n" + level + "LEVEL1_NAME_NUM=0\r\n", false, 3,
       {}},
      {"no DRIVERNAME_LEVEL1 section", general + "SUPPORT_NUM=1\r\nSUPPORT_0=A1\r\n", false, 7, {}},
      {"no level-one name and no model", general + level + "LEVEL1_NAME_NUM=0\r\n", true, 3, {"Other#1:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSetupIni(c.ini);
    // A new object per row keeps the groups and the error code of the row before out of this one.
    gCommonINIFile = std::make_unique<CCommonIni>();
    gCommonINIFile->m_strIniPath = u"C:\\Media\\Setup\\setuphost.ini";
    gCommonINIFile->m_strOtherModelName = u"Other";
    gCommonINIFile->m_strModelNoneText = u"(none)";
    EXPECT_EQ(LoadCommonIni(), c.loaded);
    EXPECT_EQ(gCommonINIFile->GetErrorCode(), c.code);
    EXPECT_EQ(Groups(), c.groups);
  }
}

// Code 9 sets a file that is not there apart from one that lacks the level-one section, which
// gives 7, or has a model count of 0, which gives 3.
TEST_F(CommonIniTest, AMissingFileGivesNine) {
  gCommonINIFile->m_strIniPath = u"C:\\Media\\Setup\\absent.ini";
  EXPECT_FALSE(LoadCommonIni());
  EXPECT_EQ(gCommonINIFile->GetErrorCode(), 9);
  EXPECT_TRUE(Groups().empty());
}

// Group name and member are joined and compared with the supported names once the brand is taken
// off. Case and outer blanks do not count: "Lumeno " with " 2 " fits "ORBEL lumeno 2" for the
// brand "  Orbel ", and the member is kept as "2". The leftover group has no common prefix, so its
// members are compared as they are, one by one.
TEST_F(CommonIniTest, FilterKeepsGroupsFromTheirFirstSupportedMember) {
  auto group = [](std::u16string name, std::vector<std::u16string> members, LONG order) {
    return ModelGroup{std::move(name), std::move(members), order};
  };
  struct Case {
    const char* name;
    std::vector<ModelGroup> groups;
    std::vector<std::u16string> supported;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      // Member 1 goes; 3 is not checked once 2 is found.
      {"first supported member", {group(u"Lumeno ", {u"1", u" 2 ", u"3"}, 1)}, {u"ORBEL lumeno 2"},
       {"Lumeno #1: 2|3"}},
      {"none supported", {group(u"Lumeno", {u"1", u"2"}, 1)}, {u"Orbel Lumeno 3"}, {}},
      {"a level-one name alone", {group(u"ABC", {u"(none)"}, 1)}, {u"Orbel ABC"}, {"ABC#1: (none)"}},
      {"other group by whole names", {group(u"OTHER", {u"Z 1", u"Z 2"}, 2)}, {u"Orbel Z 2"}, {"OTHER#2: Z 2"}},
      {"empty other group", {group(u"Other", {}, 1)}, {u"Orbel A"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The filter changes the groups in place, so it works on a copy of the row's groups.
    gCommonINIFile->m_vecGroups = c.groups;
    gCommonINIFile->FilterModelGroups(c.supported, u"  Orbel ");
    EXPECT_EQ(Groups(), c.left);
  }
}

// The level-one name is "Lumeno 4", so "Lumeno 4300" is stored as member 300. With that the one
// supported model, 100 and 200 go because they come before the first supported member.
TEST_F(CommonIniTest, SampleModelsGroupUnderTheirLevelOneName) {
  ASSERT_TRUE(LoadCommonIni());
  EXPECT_EQ(gCommonINIFile->GetErrorCode(), 0);
  EXPECT_EQ(Groups(), std::vector<std::string>{"Lumeno 4#1: 100|200|300"});
  gCommonINIFile->FilterModelGroups({u"Orbel Lumeno 4300"}, u"Orbel");
  EXPECT_EQ(Groups(), std::vector<std::string>{"Lumeno 4#1: 300"});
}

}  // namespace
}  // namespace pellacore::test
