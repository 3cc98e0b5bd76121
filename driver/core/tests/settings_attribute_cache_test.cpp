// The attribute cache of the settings stores: the listed attributes are asked
// of the description once per feature, absent ones every time, and
// descriptions in one process never answer with each other's attributes,
// also when one is built where a freed one lay.
#include <map>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "description/DeviceDescription.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "sandbox.h"
#include "settings/AttributeCache.h"
#include "settings/Preservation.h"

namespace {

using namespace Kvpf;

// A compiled description that counts the values asked of it, per keyword.
class CountingDescription : public CDeviceDescription_PlugIn_bin {
 public:
  using CDeviceDescription_PlugIn_bin::CDeviceDescription_PlugIn_bin;

  // Counts first and then passes the call on unchanged, so failed questions count as well. A
  // lookup answered from the cache never gets here, which is what lets the tests tell the two
  // apart.
  HRESULT GetNthValue(const DxdNodeHandle* parent, const char** text, DWORD* length, const char* keyword,
                      DWORD n) override {
    ++asked_[keyword ? keyword : ""];
    return CDeviceDescription_PlugIn_bin::GetNthValue(parent, text, length, keyword, n);
  }

  // Looks the keyword up with find, so a keyword never asked for reads as 0 and gets no entry.
  int Asked(const std::string& keyword) const {
    auto it = asked_.find(keyword);
    return it == asked_.end() ? 0 : it->second;
  }

  // A missing feature fails the test without stopping it, and the caller then gets a default
  // handle.
  DxdNodeHandle Feature(const char* name) {
    DxdNodeHandle node;
    EXPECT_EQ(FindByValue(nullptr, &node, "*Feature:", name), S_OK) << name;
    return node;
  }

 private:
  std::map<std::string, int> asked_;
};

// Both descriptions declare the same features in the same order, so each
// feature sits at the same node index in both; only the values differ.
constexpr const char* kOffice = R"(*Feature: Staple
{
    *OEMDataType: OEMDM
    *Featuretype: DOC_PROPERTY
    *InputType: PickOne
    *Security: None
    *DataType: DWORD
    *FeatureProperty: DEVICE_OPTIONS
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: Mirror
{
    *OEMDataType: TEMPORARY
    *GPDKeywordMap: MirrorG
    *PPDKeywordMap: MirrorP
    *DefaultOption: 0
}
*Feature: Comment
{
    *OEMDataType: OEMDM
    *DataType: STR(8)
    *DefaultOption: none
}
)";

// Staple differs from the office text in data group, type and security, so an answer from the
// wrong description shows in the value, in the store's size and in the protection.
constexpr const char* kStudio = R"(*Feature: Staple
{
    *OEMDataType: PRINTERDATA
    *Featuretype: PRINTER_PROPERTY
    *InputType: PickMany
    *Security: Encrypt
    *DataType: STR(16)
    *FeatureProperty: DEVICE_COMMUNICATION
    *DefaultOption: Off
    *Option: Off
    *Option: On
}
*Feature: Mirror
{
    *OEMDataType: TEMPORARY
    *GPDKeywordMap: Flip
    *PPDKeywordMap: FlipPS
    *DefaultOption: 0
}
*Feature: Comment
{
    *OEMDataType: PRINTERDATA
    *DataType: STR(8)
    *DefaultOption: none
}
)";

// Offers two ways to build a description: Describe on the heap, for several alive at once, and
// DescribeInPlace in the fixture's own storage, for one after another at a single address.
class AttributeCacheTest : public pal::test::SandboxTest {
 protected:
  // A description built in storage the test gives, so that the next one
  // can be built at the very address of a freed one.
  struct Destroy {
    // Runs the destructor only. The memory belongs to the fixture and was not allocated with the
    // object, so a delete here would be undefined.
    void operator()(CountingDescription* d) const { d->~CountingDescription(); }
  };
  using InPlace = std::unique_ptr<CountingDescription, Destroy>;
  // Raw bytes with the alignment of the class. They hold one description at a time and outlive the
  // pointers that are local to a test body.
  alignas(CountingDescription) unsigned char storage_[sizeof(CountingDescription)];

  // The pointer to the previous description must be reset before the next call; otherwise the new
  // object would be built over a live one, and the destructor would later run twice at this
  // address.
  InPlace DescribeInPlace(const char* text) { return InPlace(new (storage_) CountingDescription(Compile(text))); }

  // The tree is local and gone on return, so only the compiled form is left for the description to
  // work from.
  static std::unique_ptr<CDxdBinary> Compile(const char* text) {
    CDxdTree tree(core_test::PutSource(u"cache.dxd", text));
    auto compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    return compiled;
  }

  static std::unique_ptr<CountingDescription> Describe(const char* text) {
    return std::make_unique<CountingDescription>(Compile(text));
  }

  // Turns a null answer into a visible text, since a std::string can't be built from a null
  // pointer. Callers compare contents here, not addresses.
  static std::string Cached(CDeviceDescription_PlugIn* d, const DxdNodeHandle& node, const char* keyword) {
    const char* text = GetCachedAttribute(d, node, keyword);
    return text ? text : "(none)";
  }
};

// The match is exact: "*Security" lacks the colon, "*security:" differs in case, and
// "*FeatureType:" is refused because the listed spelling is "*Featuretype:".
TEST(AttributeCache, KeepsOnlyTheListedAttributesComparedByteForByte) {
  struct Case {
    const char* keyword;
    bool kept;
  } cases[] = {
      {"*OEMDataType:", true},   {"*Featuretype:", true},     {"*GPDKeywordMap:", true},
      {"*PPDKeywordMap:", true}, {"*InputType:", true},       {"*Security:", true},
      {"*DataType:", true},      {"*FeatureProperty:", true}, {"*Security", false},
      {"*security:", false},     {"Security:", false},        {"*FeatureType:", false},
      {"*DefaultOption:", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    // A new cache for each case, so no value kept by an earlier keyword can answer a later one.
    CAttributeCache cache;
    const char* value = "value";
    cache.Put(7, c.keyword, value);
    // EXPECT_EQ on two const char* compares addresses, so this also proves that the cache hands
    // back the very pointer it was given.
    EXPECT_EQ(cache.Get(7, c.keyword), c.kept ? value : nullptr);
    EXPECT_EQ(cache.Get(8, c.keyword), nullptr) << "kept for feature 7 only";
  }
  CAttributeCache cache;
  EXPECT_EQ(cache.Get(7, nullptr), nullptr);
  // Putting under a null keyword has to be harmless, just as getting with one answers null.
  cache.Put(7, nullptr, "value");
  cache.Put(7, "*Security:", nullptr);
  EXPECT_EQ(cache.Get(7, "*Security:"), nullptr) << "a missing value is not kept";
}

TEST(AttributeCache, TheFirstValueStaysAndTheTwoKeywordMapsStayApart) {
  CAttributeCache cache;
  const char* first = "Encrypt";
  const char* second = "None";
  cache.Put(3, "*Security:", first);
  // A second Put for the same feature and keyword is ignored, so a pointer already handed out
  // stays the cache's answer.
  cache.Put(3, "*Security:", second);
  EXPECT_EQ(cache.Get(3, "*Security:"), first);

  // A feature may map to a different core keyword under each core; one
  // shared map would answer the PostScript question with the Unidrv name.
  const char* gpd = "StapleG";
  cache.Put(3, "*GPDKeywordMap:", gpd);
  EXPECT_EQ(cache.Get(3, "*PPDKeywordMap:"), nullptr);
  const char* ppd = "StapleP";
  cache.Put(3, "*PPDKeywordMap:", ppd);
  EXPECT_EQ(cache.Get(3, "*GPDKeywordMap:"), gpd);
  EXPECT_EQ(cache.Get(3, "*PPDKeywordMap:"), ppd);
}

// Each case makes one direct call and three cached lookups and counts how many of the lookups
// reached the description: 1 for a listed attribute that is present, 3 for one that is absent or
// not listed.
TEST_F(AttributeCacheTest, AsksTheDescriptionOnceForAValueAndEveryTimeForAnAbsentOne) {
  auto d = Describe(kOffice);
  const DxdNodeHandle staple = d->Feature("Staple"), mirror = d->Feature("Mirror"), comment = d->Feature("Comment");
  struct Case {
    DxdNodeHandle node;
    const char* keyword;
    const char* expected;  // null: none
    int asks;              // of three lookups
  } cases[] = {
      {staple, "*OEMDataType:", "OEMDM", 1},
      {staple, "*Featuretype:", "DOC_PROPERTY", 1},
      {mirror, "*GPDKeywordMap:", "MirrorG", 1},
      {mirror, "*PPDKeywordMap:", "MirrorP", 1},
      {staple, "*InputType:", "PickOne", 1},
      {staple, "*Security:", "None", 1},
      {staple, "*DataType:", "DWORD", 1},
      {staple, "*FeatureProperty:", "DEVICE_OPTIONS", 1},
      // An absent attribute leaves the cache as it was.
      {comment, "*Security:", nullptr, 3},
      {comment, "*InputType:", nullptr, 3},
      // Not a storage attribute: answered, but never kept.
      {staple, "*DefaultOption:", "Off", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    // Taken anew for each case because "*Security:" and "*InputType:" come up twice, on Staple and
    // on Comment, and the counter is per keyword, not per feature.
    const int before = d->Asked(c.keyword);
    const char* direct = nullptr;
    DWORD length = 0;
    // Goes past the cache to get the description's own pointer for the comparison below. It leaves
    // nothing in the cache, so the first lookup still has to ask.
    d->GetNthValue(&c.node, &direct, &length, c.keyword, 0);
    for (int i = 0; i < 3; ++i) {
      const char* text = GetCachedAttribute(d.get(), c.node, c.keyword);
      if (!c.expected) {
        EXPECT_EQ(text, nullptr);
        continue;
      }
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.expected);
      // Both are const char*, so addresses are compared. The text therefore lives only as long as
      // the description does.
      EXPECT_EQ(text, direct) << "the text in the description, not a copy";
    }
    // The extra 1 is the direct call. A cached value raises the counter by 2, giving 2 - 1 = 1; an
    // absent one raises it by 4, giving 4 - 1 = 3.
    EXPECT_EQ(d->Asked(c.keyword) - before - 1, c.asks);
  }
  EXPECT_EQ(GetCachedAttribute(nullptr, staple, "*Security:"), nullptr);
  EXPECT_EQ(GetCachedAttribute(d.get(), staple, nullptr), nullptr);
}

// With both descriptions alive, a cache shared by the process and keyed by node and keyword alone
// would give the second description the first one's values.
TEST_F(AttributeCacheTest, TwoDescriptionsAtOnceAnswerTheirOwnAttributes) {
  auto office = Describe(kOffice);
  auto studio = Describe(kStudio);
  const DxdNodeHandle staple = office->Feature("Staple"), mirror = office->Feature("Mirror");
  // If the indices differed, even a shared cache would keep the two apart and the test would prove
  // nothing. One handle per feature then serves both descriptions.
  ASSERT_EQ(studio->Feature("Staple"), staple) << "the fixture needs each feature at one index in both";
  ASSERT_EQ(studio->Feature("Mirror"), mirror);
  struct Case {
    const char* keyword;
    const char* office;
    const char* studio;
    DxdNodeHandle node;
  } cases[] = {
      {"*OEMDataType:", "OEMDM", "PRINTERDATA", staple},
      {"*Featuretype:", "DOC_PROPERTY", "PRINTER_PROPERTY", staple},
      {"*GPDKeywordMap:", "MirrorG", "Flip", mirror},
      {"*PPDKeywordMap:", "MirrorP", "FlipPS", mirror},
      {"*InputType:", "PickOne", "PickMany", staple},
      {"*Security:", "None", "Encrypt", staple},
      {"*DataType:", "DWORD", "STR(16)", staple},
      {"*FeatureProperty:", "DEVICE_OPTIONS", "DEVICE_COMMUNICATION", staple},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    // Each asked first in turn, then both answered from their caches.
    EXPECT_EQ(Cached(office.get(), c.node, c.keyword), c.office);
    // This is the critical lookup: the office value for the same node and keyword has just been
    // cached, so a shared cache would answer "OEMDM" here instead of "PRINTERDATA".
    EXPECT_EQ(Cached(studio.get(), c.node, c.keyword), c.studio);
    EXPECT_EQ(Cached(office.get(), c.node, c.keyword), c.office);
    EXPECT_EQ(Cached(studio.get(), c.node, c.keyword), c.studio);
    // The plain total is enough because each keyword appears in one case only: the first lookup
    // asked, the second did not.
    EXPECT_EQ(office->Asked(c.keyword), 1);
    EXPECT_EQ(studio->Asked(c.keyword), 1);
  }
}

// A cache found by the description's address would survive the destructor and answer for the
// newcomer. This test fails if entries outlive the description they came from.
TEST_F(AttributeCacheTest, ADescriptionBuiltWhereAFreedOneLayStartsWithAnEmptyCache) {
  // The second description has the first one's address and the same node
  // indices; only its values differ.
  InPlace office = DescribeInPlace(kOffice);
  // The handle is used again for the second description, which is valid because Staple has the
  // same index in both texts.
  const DxdNodeHandle node = office->Feature("Staple");
  EXPECT_EQ(Cached(office.get(), node, "*OEMDataType:"), "OEMDM");
  EXPECT_EQ(Cached(office.get(), node, "*Security:"), "None");
  // Destroys the first description but keeps its storage, and has to come before the next one is
  // built there.
  office.reset();

  InPlace studio = DescribeInPlace(kStudio);
  EXPECT_EQ(Cached(studio.get(), node, "*OEMDataType:"), "PRINTERDATA");
  EXPECT_EQ(Cached(studio.get(), node, "*Security:"), "Encrypt");
  // The counter is a member and starts empty with the new object, so 1 means that the lookup
  // reached the new description.
  EXPECT_EQ(studio->Asked("*OEMDataType:"), 1) << "asked of the new description, not answered from the old";
}

// The cache belongs to the description, not to a store, so a second store over the same
// description finds the values the first one asked for.
TEST_F(AttributeCacheTest, StoresReadTheirAttributesThroughTheCache) {
  auto d = Describe(kOffice);
  CPreservation first;
  ASSERT_TRUE(first.Initialize(d.get(), nullptr, "OEMDM", nullptr, nullptr, false));
  ASSERT_NE(first.FindFeature("Staple"), nullptr);
  const char* asked[] = {"*OEMDataType:", "*InputType:", "*Security:", "*DataType:"};
  std::map<std::string, int> before;
  // A snapshot after the first store is filled; the checks below measure only what the second one
  // adds.
  for (const char* k : asked) before[k] = d->Asked(k);
  EXPECT_EQ(before["*OEMDataType:"], 3) << "once per feature";

  CPreservation second;
  ASSERT_TRUE(second.Initialize(d.get(), nullptr, "OEMDM", nullptr, nullptr, false));
  // Equal sizes show that cached answers lead to the same layout as fresh ones.
  EXPECT_EQ(second.GetDataSize(), first.GetDataSize());
  EXPECT_EQ(d->Asked("*OEMDataType:"), before["*OEMDataType:"]);
  EXPECT_EQ(d->Asked("*DataType:"), before["*DataType:"]);
  // "Comment" has no "*Security:" and no "*InputType:": asked again.
  EXPECT_EQ(d->Asked("*InputType:"), before["*InputType:"] + 1);
  // Only one more, although Mirror has no "*Security:" either: Mirror is in the TEMPORARY group,
  // so a store for "OEMDM" does not go on to ask for its other attributes.
  EXPECT_EQ(d->Asked("*Security:"), before["*Security:"] + 1);
}

// Carries the check for a reused address up to the stores: a stale "OEMDM" for Staple would put it
// into the wrong group, with the wrong size.
TEST_F(AttributeCacheTest, AStoreOverADescriptionInAFreedOnesPlaceTakesItsOwnFeatures) {
  InPlace office = DescribeInPlace(kOffice);
  {
    // The inner scope ends the store before the description it was filled from is destroyed.
    CPreservation store;
    ASSERT_TRUE(store.Initialize(office.get(), nullptr, "OEMDM", nullptr, nullptr, false));
    ASSERT_NE(store.FindFeature("Staple"), nullptr);
    // Staple is a DWORD of 4 bytes and Comment a STR(8) of 8 UTF-16 units, 16 bytes. Mirror is
    // TEMPORARY and takes no room.
    EXPECT_EQ(store.GetDataSize(), 4u + 16u);
  }
  office.reset();

  InPlace studio = DescribeInPlace(kStudio);
  // In the second text no feature is in the OEMDM group, so that store initialises successfully
  // but stays empty. Under PRINTERDATA, Staple is STR(16), 32 bytes, and Comment again 16.
  struct Case {
    const char* group;
    bool has_staple;
    DWORD size;
  } cases[] = {
      {"OEMDM", false, 0},
      {"PRINTERDATA", true, 32u + 16u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    CPreservation store;
    ASSERT_TRUE(store.Initialize(studio.get(), nullptr, c.group, nullptr, nullptr, false));
    EXPECT_EQ(store.FindFeature("Staple") != nullptr, c.has_staple);
    EXPECT_EQ(store.GetDataSize(), c.size);
    if (c.has_staple) {
      // The protection follows from "*Security: Encrypt"; the first description's Staple says
      // None.
      EXPECT_TRUE(store.FindFeature("Staple")->IsProtected());
    }
  }
}

}  // namespace
