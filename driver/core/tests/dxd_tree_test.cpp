// The description text reader: lexical rules, comments, blocks, merging of
// repeated entries, macros and includes, and its errors.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionText.h"
#include "description/DxdTree.h"
#include "sandbox.h"

namespace {

using namespace core_test;
using Kvpf::CDxdTree;

// Runs short description texts through the reader and compares a one-line dump of the resulting
// tree, or the error text, with the expected string. Parse writes the sources to sandbox files,
// opens a CDxdTree on the first and adds the others in order, so a case with several sources also
// tests merging. Tables of cases cover lexical rules, merging, macros and includes; included files
// have to be written before Parse runs. The tests at the end cover cycles, brace errors, missing
// files and very deep nesting.
class DxdTreeTest : public pal::test::SandboxTest {
 protected:
  // Parses the sources in order; the dump of the tree or "error: <text>".
  std::string Parse(const std::vector<std::string>& sources, bool crlf = true) {
    std::vector<std::u16string> paths;
    // The file name takes a single character counted up from '0', which gives digits for at most
    // ten sources.
    for (size_t i = 0; i < sources.size(); ++i)
      paths.push_back(PutSource(u"src" + std::u16string(1, char16_t(u'0' + i)) + u".dxd", sources[i], crlf));
    try {
      CDxdTree tree(paths[0]);
      for (size_t i = 1; i < paths.size(); ++i) tree.AddFile(paths[i]);
      // The dump is made while the tree still lives; errors from the constructor and from AddFile
      // end up in the same handler.
      return DumpTree(tree);
    } catch (const std::invalid_argument& e) {
      return std::string("error: ") + e.what();
    }
  }
};

// Line ends are written as CR LF here, which is why the quoted value that spans two lines keeps
// "\r\n". The case with a zero byte passes its length of 10, since a plain literal would stop at
// the zero.
TEST_F(DxdTreeTest, ReadsLinesIntoEntries) {
  struct Case {
    const char* what;
    std::string text, tree;
  } cases[] = {
      {"empty source", "", ""},
      {"only comments and blank lines", "*% a comment\n\n// another\n   \n", ""},
      {"keyword and value", "*RegSubKey: Orbel\n", "*RegSubKey:=Orbel;"},
      {"no blank after the colon: no keyword", "*Feature:PaperSize\n", ""},
      {"block on the same line", "*Feature: A {\n*Option: x\n}\n", "*Feature:=A{*Option:=x;};"},
      {"block on the next line", "*Feature: A\n{\n*Option: x\n}\n", "*Feature:=A{*Option:=x;};"},
      {"two closing braces on one line", "*A: 1\n{\n*B: 2\n{\n*C: 3\n}}\n", "*A:=1{*B:=2{*C:=3;};};"},
      {"quoted escapes", "*Text: \"50%% off %\"x%\"\"\n", "*Text:=50% off \"x\";"},
      {"percent before another character is dropped", "*Text: \"a%b\"\n", "*Text:=ab;"},
      {"parenthesised group loses its blanks", "*Constraint: Check( A , B )\n", "*Constraint:=Check(A,B);"},
      {"third part is ignored", "*Value: Check(A) B\n", "*Value:=Check(A);"},
      {"comment markers inside quotes are text", "*Text: \"a*%%b//c\"\n", "*Text:=a*%b//c;"},
      {"comment after a value", "*Name: Tray1 *% first tray\n", "*Name:=Tray1;"},
      {"zero byte vanishes", std::string("*Na\0me: x\n", 10), "*Name:=x;"},
      {"quoted value spans lines", "*Text: \"one\ntwo\"\n", "*Text:=one\r\ntwo;"},
      {"empty quoted value", "*Default: \"\"\n", "*Default:=;"},
      {"a lower-case keyword is another keyword", "*feature: A\n*Feature: A\n", "*feature:=A;*Feature:=A;"},
      {"brace pushed back at the end is lost", "*A: 1\n{\n*B: 2 }", "error: lack of close brace"},
      {"final line end keeps the brace", "*A: 1\n{\n*B: 2 }\n", "*A:=1{*B:=2;};"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parse({c.text}), c.tree);
  }
}

TEST_F(DxdTreeTest, LineFeedOnlyCommentsJoinTheNextLine) {
  // The comment rule eats the line end that follows the comment's own line
  // end; with CR LF lines that is the LF, without it the next line's first
  // character, so the next line continues the one that held the comment.
  EXPECT_EQ(Parse({"*A: 1 *% note\n*B: 2\n"}, true), "*A:=1;*B:=2;");
  // The comment also swallows the '*' of the second line, so "B: 2" follows "*A: 1" as further
  // parts of the same line, and parts after the value are ignored.
  EXPECT_EQ(Parse({"*A: 1 *% note\n*B: 2\n"}, false), "*A:=1;");
}

// What counts as a repeat depends on the keyword. RegSubKey is matched by keyword alone, and the
// new value takes the old place in the list. Feature, Option and Tab are matched by keyword and
// value: a repeated Feature or Option joins its blocks, while a repeated Tab drops its first
// block. In the second case Option a keeps its place before b although its Name arrives last.
TEST_F(DxdTreeTest, MergesRepeatedEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> sources;
    std::string tree;
  } cases[] = {
      {"last plain definition wins", {"*RegSubKey: A\n*Product: P\n*RegSubKey: B\n"}, "*RegSubKey:=B;*Product:=P;"},
      {"repeated feature blocks merge",
       {"*Feature: F\n{\n*Option: a\n}\n*Feature: F\n{\n*Option: b\n*Option: a\n{\n*Name: A\n}\n}\n"},
       "*Feature:=F{*Option:=a{*Name:=A;};*Option:=b;};"},
      {"repeated tab keeps only the second block", {"*Tab: T\n{\n*A: 1\n}\n*Tab: T\n{\n*B: 2\n}\n"}, "*Tab:=T{*B:=2;};"},
      {"tabs of two names are two entries", {"*Tab: T\n*Tab: U\n"}, "*Tab:=T;*Tab:=U;"},
      {"later source replaces a default inside the feature",
       {"*Feature: Duplex\n{\n*DefaultOption: None\n*Option: None\n}\n",
        "*Feature: Duplex\n{\n*DefaultOption: DuplexLongEdge\n}\n"},
       "*Feature:=Duplex{*DefaultOption:=DuplexLongEdge;*Option:=None;};"},
      {"constraint array with the same name is replaced",
       {"*ConstraintsArray: R\n{\n*Constraint: LIST(a)\n}\n", "*ConstraintsArray: R\n{\n*Constraint: LIST(b)\n}\n"},
       "*ConstraintsArray:=R{*Constraint:=LIST(b);};"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parse(c.sources), c.tree);
  }
}

// A value is split at dots and a component is replaced only when it equals the macro name:
// "SIZEX.SIZE" becomes "SIZEX.A4". Replacement happens once, so A gives B and not C, and the empty
// component in "A..A" stays.
TEST_F(DxdTreeTest, ExpandsMacrosPerSource) {
  struct Case {
    const char* what;
    std::vector<std::string> sources;
    std::string tree;
  } cases[] = {
      {"whole components only", {"#DEFINE SIZE A4\n*Paper: SIZE.Tray\n*Other: SIZEX.SIZE\n"},
       "*Paper:=A4.Tray;*Other:=SIZEX.A4;"},
      {"first definition stays", {"#DEFINE SIZE A4\n#DEFINE SIZE A3\n*Paper: SIZE\n"}, "*Paper:=A4;"},
      {"directive in any case", {"#define SIZE A4\n*Paper: SIZE\n"}, "*Paper:=A4;"},
      {"macro texts are not expanded again", {"#DEFINE A B\n#DEFINE B C\n*X: A\n"}, "*X:=B;"},
      {"empty components survive", {"#DEFINE A B\n*X: A..A\n"}, "*X:=B..B;"},
      {"macros end with their source", {"#DEFINE SIZE A4\n*Paper: SIZE\n", "*Other: SIZE\n"},
       "*Paper:=A4;*Other:=SIZE;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parse(c.sources), c.tree);
  }
}

TEST_F(DxdTreeTest, IncludesReadFromTheIncludingFolder) {
  // Written to the folder the sources go to, because an include name is looked up beside the file
  // that names it. Its macro P also holds for the rest of the including source, so "*B: P" gives
  // Letter.
  PutSource(u"paper.dxi", "#DEFINE P Letter\n*Paper: P\n");
  struct Case {
    const char* what;
    std::string text, tree;
  } cases[] = {
      {"include at the top level", "*A: 1\n*INCLUDE: paper.dxi\n*B: P\n", "*A:=1;*Paper:=Letter;*B:=Letter;"},
      {"directive in lower case", "#include paper.dxi\n", "*Paper:=Letter;"},
      {"include inside a block", "*A: 1\n{\n*INCLUDE: paper.dxi\n}\n", "error: lack of close brace"},
      {"missing include", "*INCLUDE: nothere.dxi\n", "error: C:\\dxd\\nothere.dxi is not found"},
  };
  // An include within an open block is refused as a missing close brace, even though the braces of
  // the text pair up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parse({c.text}), c.tree);
  }
}

// The cycle is found although b.dxi spells the name as A.DXI, so names are compared without regard
// to case; the message keeps the spelling of the include line that closed the cycle.
TEST_F(DxdTreeTest, CyclicIncludesAreRefused) {
  PutSource(u"a.dxi", "*A: 1\n*INCLUDE: b.dxi\n");
  PutSource(u"b.dxi", "*B: 2\n*INCLUDE: A.DXI\n");
  EXPECT_EQ(Parse({"*INCLUDE: a.dxi\n"}), "error: C:\\dxd\\A.DXI includes itself");
  PutSource(u"self.dxi", "*INCLUDE: self.dxi\n");
  EXPECT_EQ(Parse({"*INCLUDE: self.dxi\n"}), "error: C:\\dxd\\self.dxi includes itself");
}

TEST_F(DxdTreeTest, ReportsBraceErrorsAndMissingSources) {
  // A close brace with no open block is an error at once, not a skipped line.
  EXPECT_EQ(Parse({"}\n*A: 1\n"}), "error: too many close braces");
  EXPECT_EQ(Parse({"*A: 1\n{\n*B: 2\n"}), "error: lack of close brace");
  EXPECT_THROW(CDxdTree(u"C:\\nowhere\\x.dxd"), std::invalid_argument);
  // The handler checks only the message; the EXPECT_THROW before it is what fails if nothing is
  // thrown.
  try {
    CDxdTree tree(u"C:\\nowhere\\x.dxd");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "C:\\nowhere\\x.dxd is not found");
  }
}

// 20000 nested blocks give a chain as deep as it is long. Releasing it with one call per level
// could exhaust the stack, and that would show as a crash when the tree goes out of scope, not as
// a failed expectation.
TEST_F(DxdTreeTest, DeepAndLongDescriptionsAreReleasedWithoutRecursion) {
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "*A: x\n{\n";
  for (int i = 0; i < 20000; ++i) deep += "}\n";
  const auto path = PutSource(u"deep.dxd", deep);
  CDxdTree tree(path);
  EXPECT_NE(tree.GetRoot()->GetNext(), nullptr);
}

}  // namespace
