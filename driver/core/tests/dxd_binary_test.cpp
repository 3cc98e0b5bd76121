// The compiled description: the exact bytes of a build, the layout of lists
// and blocks, loading back, and refusal of damaged or hostile files.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "description/DxdBinary.h"
#include "description/DxdTree.h"
#include "sandbox.h"

namespace {

using namespace core_test;
using namespace Kvpf;

// Builds compiled descriptions from short texts, checks them byte by byte, and feeds saved,
// damaged and mixed forms back in. A text goes through a sandbox file into a CDxdTree, Build lays
// the tree out as tables, and Bytes joins header, records, offsets and text area in file order.
// The joined bytes are compared with hand-written ones, loaded again, or changed in one place to
// see that loading falls back to the empty description. The last test reads compiled files as
// sources of a tree, next to a text source.
class DxdBinaryTest : public pal::test::SandboxTest {
 protected:
  // The bytes a cache file of the built description holds.
  static std::vector<BYTE> Bytes(const CDxdBinary& b) {
    const DxdHeader& h = b.Header();
    std::vector<BYTE> out(reinterpret_cast<const BYTE*>(&h), reinterpret_cast<const BYTE*>(&h) + sizeof h);
    auto put = [&](const void* p, size_t n) {
      out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
    };
    put(b.Records(), 12u * h.record_count);
    put(b.Offsets(), 4u * h.offset_count);
    // The area is empty when the description has no entries; the file then ends right after the
    // offset table.
    if (h.area_size) put(b.Area(), h.area_size);
    return out;
  }
  // The tree is destroyed on return, so the tests read a description that outlives the tree it was
  // built from.
  std::unique_ptr<CDxdBinary> Built(const std::string& text) {
    CDxdTree tree(PutSource(u"m.dxd", text));
    auto b = std::make_unique<CDxdBinary>();
    b->Build(tree);
    return b;
  }
};

std::vector<BYTE> Le32(std::initializer_list<DWORD> values) {
  std::vector<BYTE> out;
  for (DWORD v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
  return out;
}

// The hash multiplies by 137 and adds the next byte as a signed char, kept to 16 bits. "AB" gives
// 65 * 137 + 66 = 8971; the byte E9 counts as -23 and wraps to 65513.
TEST(DxdTextHash, FollowsTheSigned137Rule) {
  struct Case {
    std::string text;
    WORD hash;
  } cases[] = {{"", 0}, {"A", 65}, {"AB", 8971}, {"*Feature:", 3160}, {"\xE9", 65513}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DxdTextHash(c.text), c.hash);
  }
}

TEST_F(DxdBinaryTest, OneEntryBuildsThe98GoldenBytes) {
  const auto built = Built("*A: x\n");
  CDxdBinary& b = *built;
  std::vector<BYTE> expected = {0, 0, 0, 0, 'B', 'D', 'X', 'D', 0, 0, 0, 0, 1, 0, 44, 0};
  auto more = Le32({98, 3});
  expected.insert(expected.end(), more.begin(), more.end());
  expected.insert(expected.end(), {3, 0, 0, 0});  // offset entries, zero word
  // Area size, then where records, offsets and area start: 44 + 3 records of 12 = 80, 80 + 3
  // offsets of 4 = 92, and 92 + 6 bytes of text = 98, the total size given above.
  more = Le32({6, 44, 80, 92});
  expected.insert(expected.end(), more.begin(), more.end());
  // record 0 (block field: the record count), the entry, its terminator
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});
  const WORD kh = DxdTextHash("*A:"), vh = DxdTextHash("x");
  // Keyword id 1, value id 2, the two hashes low byte first, and block 0 for an entry that has no
  // block.
  expected.insert(expected.end(), {1, 0, 2, 0, BYTE(kh), BYTE(kh >> 8), BYTE(vh), BYTE(vh >> 8), 0, 0, 0, 0});
  expected.insert(expected.end(), 12, 0);
  // Slot 0 holds the number of slots, itself included, so text ids start at 1: id 1 is at area
  // offset 0 and id 2 at 4, after "*A:" and its zero.
  more = Le32({3, 0, 4});
  expected.insert(expected.end(), more.begin(), more.end());
  expected.insert(expected.end(), {'*', 'A', ':', 0, 'x', 0});
  ASSERT_EQ(expected.size(), 98u);
  EXPECT_EQ(Bytes(b), expected);
}

// A comment is no entry, so what remains is record 0, the terminator of the empty top list and
// offset slot 0: 44 + 2 * 12 + 4 = 72. Area size is 0 and the area offset equals the file size.
TEST_F(DxdBinaryTest, EmptyTreeBuildsThe72GoldenBytes) {
  const auto built = Built("*% nothing here\n");
  CDxdBinary& b = *built;
  std::vector<BYTE> expected = {0, 0, 0, 0, 'B', 'D', 'X', 'D', 0, 0, 0, 0, 1, 0, 44, 0};
  auto more = Le32({72, 2});
  expected.insert(expected.end(), more.begin(), more.end());
  expected.insert(expected.end(), {1, 0, 0, 0});
  more = Le32({0, 44, 68, 72});
  expected.insert(expected.end(), more.begin(), more.end());
  expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});
  expected.insert(expected.end(), 12, 0);
  more = Le32({1});
  expected.insert(expected.end(), more.begin(), more.end());
  ASSERT_EQ(expected.size(), 72u);
  EXPECT_EQ(Bytes(b), expected);
}

TEST_F(DxdBinaryTest, ListsAreLaidOutBreadthFirst) {
  const auto built = Built("*F: a\n{\n*Option: 1\n*Option: 2\n}\n*G: b\n{\n*P: 3\n{\n*Q: 4\n}\n}\n*E: c\n{\n}\n");
  CDxdBinary& b = *built;
  // top level 1-3 + terminator 4; F's block 5-6 + 7; G's block 8 + 9;
  // E's empty block 10; P's block 11 + 12.
  EXPECT_EQ(b.GetRecordCount(), 13u);
  // F's block comes before G's although both lists stand below the same level, and P's block, one
  // level deeper, comes after all of theirs.
  EXPECT_EQ(b.GetNode(1).block, 5u);
  EXPECT_EQ(b.GetNode(2).block, 8u);
  EXPECT_EQ(b.GetNode(3).block, 10u);
  EXPECT_EQ(b.GetNode(10).keyword_id, 0);  // an empty block points at a terminator
  EXPECT_EQ(b.GetNode(8).block, 11u);
  EXPECT_EQ(DumpCompiled(b), "*F:=a{*Option:=1;*Option:=2;};*G:=b{*P:=3{*Q:=4;};};*E:=c{};");
}

TEST_F(DxdBinaryTest, SavedBytesLoadBackToTheSameTables) {
  const auto built = Built("*F: a\n{\n*O: 1\n}\n*T: \"x y\"\n");
  CDxdBinary& b = *built;
  const auto bytes = Bytes(b);
  PutText(u"C:\\c\\m.dxdc", std::string(bytes.begin(), bytes.end()));
  CDxdBinary loaded;
  loaded.Load(u"C:\\c\\m.dxdc");
  ASSERT_TRUE(loaded.IsValid());
  EXPECT_EQ(Bytes(loaded), bytes);
  EXPECT_EQ(DumpCompiled(loaded), "*F:=a{*O:=1;};*T:=x y;");
}

TEST_F(DxdBinaryTest, DamagedFilesGiveTheEmptyDescription) {
  const auto good = Bytes(*Built("*F: a\n{\n*Option: 1\n*Option: 2\n}\n*G: b\n{\n*P: 3\n}\n"));
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, auto change) {
    // Starts from a fresh copy of the good bytes, so a case differs from a loadable file by its
    // own change alone.
    std::vector<BYTE> b = good;
    change(b);
    cases.push_back({what, b});
  };
  auto set32 = [](std::vector<BYTE>& b, size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); };
  auto get32 = [](const std::vector<BYTE>& b, size_t at) {
    DWORD v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // Offset 20 is the record count. This text gives 9 records: 1-2 with terminator 3, F's block 4-5
  // with 6, G's block 7 with 8.
  const DWORD records = get32(good, 20);
  const size_t rec = 44, offsets = 44 + 12 * records;
  // In file order: header size, total size, record count, offset count, area size and the starts
  // of the three tables. Flipping the lowest bit makes the field disagree with the rest by one.
  for (size_t field : {14u, 16u, 20u, 24u, 28u, 32u, 36u, 40u})
    with("size or offset field changed", [&](auto& b) { b[field] ^= 1; });
  with("truncated by one byte", [](auto& b) { b.pop_back(); });
  with("one byte appended", [](auto& b) { b.push_back(0); });
  with("only a header", [](auto& b) { b.resize(44); });
  with("record 0 disagrees with the count", [&](auto& b) { set32(b, rec + 8, records + 1); });
  with("string id past the table", [&](auto& b) { b[rec + 12 + 2] = 0xFF; });
  with("value id 0", [&](auto& b) { b[rec + 12 + 2] = 0; b[rec + 12 + 3] = 0; });
  with("string offset past the area", [&](auto& b) { set32(b, offsets + 4, 0x7FFFFFFF); });
  with("area without its final zero", [](auto& b) { b.back() = 'x'; });
  with("block pointing back at its list", [&](auto& b) { set32(b, rec + 12 + 8, 1); });
  // F's block starts at record 4; 5 is a real entry but not the first of its list, so a range
  // check alone would let it pass.
  with("block pointing into the middle of a list", [&](auto& b) { set32(b, rec + 12 + 8, get32(b, rec + 12 + 8) + 1); });
  with("block past the table", [&](auto& b) { set32(b, rec + 12 + 8, records); });
  // Record 2 is G; it gets F's block number, which leaves G's own block without an owner.
  with("two entries owning one block", [&](auto& b) { set32(b, rec + 24 + 8, get32(b, rec + 12 + 8)); });
  with("terminator with a block", [&](auto& b) { set32(b, rec + 12 * (records - 1) + 8, 1); });
  with("table without a final terminator", [&](auto& b) { b[rec + 12 * (records - 1)] = 1; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDxdBinary loaded;
    loaded.LoadBytes(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(loaded.IsValid());
    // A refused file must leave the object usable: it carries the stamp of the empty description
    // and dumps as no entries.
    EXPECT_EQ(loaded.Header().stamp, kEmptyDescriptionStamp);
    EXPECT_EQ(DumpCompiled(loaded), "");
  }
  // The unchanged bytes must load; otherwise the refusals above would prove nothing about the
  // changes.
  CDxdBinary loaded;
  loaded.LoadBytes(good.data(), good.size());
  EXPECT_TRUE(loaded.IsValid());
}

TEST_F(DxdBinaryTest, CompiledSourcesMergeAsTextDoes) {
  const auto built = Built("*Feature: Duplex\n{\n*DefaultOption: None\n*Option: None\n}\n*E: e\n{\n}\n");
  CDxdBinary& b = *built;
  auto bytes = Bytes(b);
  std::memcpy(bytes.data() + 4, "XXXX", 4);  // a wrong magic is accepted
  PutText(kSourceFolder + u"model.dxdb", std::string(bytes.begin(), bytes.end()));
  const auto text = PutSource(u"later.dxd", "*Feature: Duplex\n{\n*DefaultOption: DuplexLongEdge\n}\n");
  CDxdTree tree(kSourceFolder + u"model.dxdb");
  EXPECT_EQ(DumpTree(tree), "*Feature:=Duplex{*DefaultOption:=None;*Option:=None;};*E:=e{};");
  // The later text replaces the default inside the Feature that came from the compiled file, and
  // the Option and *E: stay as they were.
  tree.AddFile(text);
  EXPECT_EQ(DumpTree(tree), "*Feature:=Duplex{*DefaultOption:=DuplexLongEdge;*Option:=None;};*E:=e{};");

  // A source of 45 bytes or more that begins with two zero bytes is taken as
  // compiled; failing the checks it adds nothing.
  PutText(kSourceFolder + u"junk.dxd", std::string(2, '\0') + std::string(60, 'j'));
  CDxdTree junk(kSourceFolder + u"junk.dxd");
  EXPECT_EQ(DumpTree(junk), "");
}

}  // namespace
