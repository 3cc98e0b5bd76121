// The orientation a job reports: the sheet as it comes out of N-up, booklet
// folding and image rotation.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "job/JobOrientation.h"

namespace {

// Codes run from 1 to 4: 1 is portrait, 3 landscape, and 2 and 4 are the same sheets turned round.
// 0 means a needed setting was missing, as when MultipleUp, Orientation or a booklet's BindEdge is
// absent.
TEST(JobOrientation, SheetOfNupBookletAndRotation) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> features;
    int code;
  };
  // The steps build on each other. 2Up and 8Up swap portrait and landscape, while None and 4Up
  // keep them. A booklet then turns the sheet by its binding edge: portrait gives 3 bound left and
  // 4 bound right. Rotation comes last and swaps 1 with 2 or 3 with 4, so the rotated booklet goes
  // from portrait to 4 and ends at 3.
  const Case cases[] = {
      {"portrait", {{"MultipleUp", "None"}, {"Orientation", "Portrait"}}, 1},
      {"landscape", {{"MultipleUp", "None"}, {"Orientation", "Landscape"}}, 3},
      {"2-up turns the sheet", {{"MultipleUp", "2Up"}, {"Orientation", "Portrait"}}, 3},
      {"4-up keeps it", {{"MultipleUp", "4Up"}, {"Orientation", "Landscape"}}, 3},
      {"8-up of landscape pages", {{"MultipleUp", "8Up"}, {"Orientation", "Landscape"}}, 1},
      {"no N-up setting", {{"Orientation", "Portrait"}}, 0},
      {"no orientation", {{"MultipleUp", "None"}}, 0},
      {"booklet bound left",
       {{"MultipleUp", "None"}, {"Orientation", "Portrait"}, {"BookletLayout", "On"}, {"BindEdge", "LeftTop"}},
       3},
      {"booklet of landscape pages bound left",
       {{"MultipleUp", "None"}, {"Orientation", "Landscape"}, {"BookletLayout", "On"}, {"BindEdge", "LeftTop"}},
       2},
      {"booklet bound right",
       {{"MultipleUp", "None"}, {"Orientation", "Portrait"}, {"BookletLayout", "On"}, {"BindEdge", "RightBottom"}},
       4},
      {"4-up booklet of landscape pages bound right",
       {{"MultipleUp", "4Up"}, {"Orientation", "Landscape"}, {"BookletLayout", "On"}, {"BindEdge", "RightBottom"}},
       1},
      {"booklet without a binding edge",
       {{"MultipleUp", "None"}, {"Orientation", "Portrait"}, {"BookletLayout", "On"}},
       0},
      {"portrait turned round",
       {{"MultipleUp", "None"}, {"Orientation", "Portrait"}, {"ImageRotation", "Portrait"}},
       2},
      {"landscape turned round", {{"MultipleUp", "None"}, {"Orientation", "Landscape"}, {"ImageRotation", "All"}}, 4},
      {"rotation of the other orientation",
       {{"MultipleUp", "None"}, {"Orientation", "Landscape"}, {"ImageRotation", "Portrait"}},
       3},
      {"rotated booklet",
       {{"MultipleUp", "None"},
        {"Orientation", "Portrait"},
        {"BookletLayout", "On"},
        {"BindEdge", "RightBottom"},
        {"ImageRotation", "All"}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lookup returns false for an absent feature and leaves value alone, so a missing setting
    // stays distinct from an empty one.
    const int code = Kvpf::JobOrientationCode([&](const std::string& feature, std::string& value) {
      auto it = c.features.find(feature);
      if (it == c.features.end()) return false;
      value = it->second;
      return true;
    });
    EXPECT_EQ(code, c.code);
  }
  EXPECT_STREQ(Kvpf::JobOrientationName(2), "ROTATEDPORTRAIT");
  EXPECT_STREQ(Kvpf::JobOrientationName(4), "ROTATEDLANDSCAPE");
  // 0 and 5 lie just outside the range of codes and have no name, so callers must expect a null
  // pointer.
  EXPECT_EQ(Kvpf::JobOrientationName(0), nullptr);
  EXPECT_EQ(Kvpf::JobOrientationName(5), nullptr);
}

}  // namespace
