// The fixed-buffer multi-string lists of the user-details answer.
#include <string>

#include <gtest/gtest.h>

#include "job/MultiSz.h"

namespace {

using Kvps::CMultiSzA;
using Kvps::CMultiSzPairA;

// Gives every text its own terminator and the list one more, so {"a", "b"} becomes a, null, b,
// null, null. Load receives a bare pointer without a length, so that final null is what lets it
// find the end.
std::string List(std::initializer_list<std::string> texts) {
  std::string out;
  for (const auto& t : texts) out += t + '\0';
  return out + '\0';
}

TEST(MultiSz, PairsWithASeparatorAreFoundByTheirWholeName) {
  CMultiSzPairA pairs('=');
  const std::string list = List({"UserID=abc", "AccountID=42"});
  pairs.Load(list.c_str());
  // Names and values count separately even where one text holds both: two pairs make 4.
  EXPECT_EQ(pairs.Count(), 4);
  EXPECT_STREQ(pairs.GetValue("UserID"), "abc");
  EXPECT_STREQ(pairs.GetValue("AccountID"), "42");
  // "User" is a prefix of "UserID"; a comparison that stopped at the length asked for would
  // wrongly return "abc".
  EXPECT_EQ(pairs.GetValue("User"), nullptr);
  EXPECT_FALSE(pairs.Contains("Account"));
  // GetAt goes by pair, unlike Count, and gives the whole text with its separator.
  EXPECT_STREQ(pairs.GetAt(1), "AccountID=42");
}

TEST(MultiSz, PairsWithoutASeparatorTakeTheValueOnlyFromAnOddPlace) {
  CMultiSzPairA pairs('\0');
  const std::string list = List({"Name", "Same", "Same", "v2"});
  pairs.Load(list.c_str());
  EXPECT_EQ(pairs.Count(), 4);
  EXPECT_STREQ(pairs.GetValue("Name"), "Same");
  // "Same" matches the second text, a value; the text after it is a name.
  EXPECT_EQ(pairs.GetValue("Same"), nullptr);
  EXPECT_STREQ(pairs.GetAt(1), "Same");  // the second pair's name
  EXPECT_STREQ(pairs.Next(), "Same");
}

TEST(MultiSz, LoadOfAListThatDoesNotFitLeavesItEmpty) {
  CMultiSzPairA pairs('=');
  // 3071 characters and two terminators make 3073, which is too long; the 3069 below make 3071 and
  // fit.
  const std::string big = std::string(3071, 'x') + '\0' + '\0';
  pairs.Load(big.c_str());
  EXPECT_EQ(pairs.Count(), 0);
  EXPECT_EQ(pairs.GetValue("x"), nullptr);
  const std::string fits = std::string(3069, 'x') + '\0' + '\0';
  pairs.Load(fits.c_str());
  // A text without the separator still counts as a full pair.
  EXPECT_EQ(pairs.Count(), 2);
}

TEST(MultiSz, PlainListAddsWithinItsBuffer) {
  CMultiSzA list;
  EXPECT_FALSE(list.Add(""));
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Add("one"));
  const std::string more = List({"two", "three"});
  EXPECT_TRUE(list.AddList(more.c_str()));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Contains("two"));
  EXPECT_FALSE(list.Contains("tw"));
  EXPECT_STREQ(list.GetAt(2), "three");
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  // The lookups above do not decide where Next goes on: its first call gives the second text, and
  // null marks the end.
  EXPECT_STREQ(list.Next(), "two");
  EXPECT_STREQ(list.Next(), "three");
  EXPECT_EQ(list.Next(), nullptr);
  // A refused text leaves the earlier ones in place, so the count stays at 3.
  EXPECT_FALSE(list.Add(std::string(3072, 'z').c_str()));
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
