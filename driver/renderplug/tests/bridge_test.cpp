// The engine's bridge into the settings, over a device-model manager that
// answers from a table of the tests' own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bridge.h"
#include "OemPDEV.h"
#include "table_manager.h"

namespace {

using engine_test::TableManager;

using Bridge = engine_test::TablePdev;

TEST(EngineBridge, PaperNumbersOfTheCurrentPaper) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> values;
    std::vector<std::string> ddm_map;  // of PaperSize's A4 option; empty: none
    WORD paper, output;
    int ddm_reads;
  };
  const Case cases[] = {
      {"user size", {{"PaperSize", "SpecifySize"}}, {"9"}, 256, 0, 0},
      {"decimal", {{"PaperSize", "A4"}}, {"9"}, 9, 0, 1},
      {"hexadecimal", {{"PaperSize", "A4"}}, {"0x1A"}, 26, 0, 1},
      {"no number", {{"PaperSize", "A4"}}, {}, 256, 0, 1},
      {"not a number", {{"PaperSize", "A4"}}, {"nine"}, 0, 0, 1},
      {"output same as input", {{"PaperSize", "A4"}, {"OutputPaperSize", "INITIAL"}}, {"9"}, 9, 267, 1},
      {"output by its keyword", {{"PaperSize", "A3"}, {"OutputPaperSize", "A4"}}, {"9"}, 256, 9, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bridge b;
    b.manager->values = c.values;
    if (!c.ddm_map.empty()) b.manager->attributes["PaperSize|A4|*DdmMap:"] = c.ddm_map;
    Kvpf::CCWPaperUtility paper(b.manager);
    EXPECT_EQ(paper.GetPaperSizeID(), c.paper);
    EXPECT_EQ(paper.GetOutputPaperSizeID(), c.output);
    EXPECT_EQ(b.manager->ddm_reads, c.ddm_reads);
  }
}

TEST(EngineBridge, OutputPaperKeywordFallsBackToThePaper) {
  Bridge b;
  b.manager->values = {{"PaperSize", "A4"}, {"OutputPaperSize", "INITIAL"}};
  char keyword[32] = {};
  ASSERT_TRUE(OemGetOutputPaperSize(&b.pdev, keyword));
  EXPECT_STREQ(keyword, "A4");
  // A value that does not fit the engine's 32 bytes is not handed over.
  b.manager->values["PaperSize"] = std::string(32, 'X');
  EXPECT_FALSE(OemGetPaperSize(&b.pdev, keyword));
  EXPECT_STREQ(keyword, "");
  EXPECT_FALSE(OemGetPaperSize(nullptr, keyword));
}

TEST(EngineBridge, PaperNumberByDimensionWithinAMillimetre) {
  Bridge b;
  b.manager->options["PaperSize"] = {"A3", "A4"};
  b.manager->attributes["PaperSize|A3|PaperDimension"] = {"297000", "420000"};
  b.manager->attributes["PaperSize|A3|*DdmMap:"] = {"8"};
  b.manager->attributes["PaperSize|A4|PaperDimension"] = {"210000", "297000"};
  b.manager->attributes["PaperSize|A4|*DdmMap:"] = {"9"};
  Kvpf::CCWPaperUtility paper(b.manager);
  struct Case {
    LONG width, height;
    WORD paper;
  };
  const Case cases[] = {{210000, 297000, 9}, {210999, 296001, 9}, {211000, 297000, 0}, {297000, 419001, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(paper.FindPaperSizeIDByDimension(c.width, c.height), c.paper);
  }
}

TEST(EngineBridge, GeometryOfAPaperKeyword) {
  Bridge b;
  b.manager->attributes["PaperSize|A4|PaperDimension"] = {"210000", "297000"};
  // Top, bottom, right and left edge.
  b.manager->attributes["PaperSize|A4|ImageableArea"] = {"292800", "4200", "205800", "5000"};
  b.manager->attributes["OutputPaperSize|A3|PaperDimension"] = {"297000", "420000"};
  LONG w = 0, h = 0, a = 0, bb = 0, c = 0, d = 0;
  ASSERT_TRUE(OemGetPaperDimension(&b.pdev, "A4", &w, &h));
  EXPECT_EQ(w, 210000);
  EXPECT_EQ(h, 297000);
  ASSERT_TRUE(OemGetImageableArea(&b.pdev, "A4", &a, &bb, &c, &d));
  EXPECT_EQ(a, 5000);
  EXPECT_EQ(bb, 292800);
  EXPECT_EQ(c, 205800);
  EXPECT_EQ(d, 4200);
  ASSERT_TRUE(OemGetOutputPaperDimension(&b.pdev, "A3", &w, &h));
  EXPECT_EQ(w, 297000);
  ASSERT_TRUE(OemGetOutputPaperDimension(&b.pdev, "A4", &w, &h));
  EXPECT_EQ(w, 210000);
  EXPECT_FALSE(OemGetPaperDimension(&b.pdev, "A5", &w, &h));
}

TEST(EngineBridge, MarginsOfTheMatchingEntryOrTheDefaults) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> values;
    int result;
    std::vector<SHORT> record;
  };
  const std::map<std::string, std::string> base = {
      {"SpecifyMargins", "On"},      {"dmPaperSize", "9"},       {"PaperSize", "A4"},
      {"Margins_Left", "10"},        {"Margins_Right", "11"},    {"Margins_Top", "12"},
      {"Margins_Bottom", "13"},      {"MarginsEntry1_PaperSize", "A3"}, {"MarginsEntry2_PaperSize", "A4"},
      {"MarginsEntry2_Left", "20"},  {"MarginsEntry2_Right", "21"}, {"MarginsEntry2_Top", "22"},
      {"MarginsEntry2_Bottom", "23"}};
  auto with = [&](std::map<std::string, std::string> changes) {
    auto v = base;
    for (auto& [k, value] : changes) {
      if (value.empty())
        v.erase(k);
      else
        v[k] = value;
    }
    return v;
  };
  const Case cases[] = {
      {"default group", with({}), 1, {9, 256, 10, 11, 12, 13}},
      {"paper's own entry", with({{"SpecifyMarginsPaperSize", "On"}}), 1, {9, 9, 20, 21, 22, 23}},
      {"no entry for the paper", with({{"SpecifyMarginsPaperSize", "On"}, {"MarginsEntry2_PaperSize", "Letter"}}), 1,
       {9, 256, 10, 11, 12, 13}},
      {"a margin missing", with({{"Margins_Top", ""}}), 0, {0, 0, 0, 0, 0, 0}},
      {"margins off", with({{"SpecifyMargins", "Off"}}), 0, {-1, -1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bridge b;
    b.manager->values = c.values;
    b.manager->attributes["PaperSize|A4|*DdmMap:"] = {"9"};
    std::vector<SHORT> record(6, -1);
    EXPECT_EQ(OemGetMargins(&b.pdev, record.data()), c.result);
    EXPECT_EQ(record, c.record);
  }
}

}  // namespace
