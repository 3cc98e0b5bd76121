/*
 * Drives the XML wrapper classes and the engine's reader through the parser classes that a sandbox
 * setting, "msxml.versions", lets the system offer. Most tests write a small file into the setup
 * folder, load it by its Windows path, then go from document to root element to child list to
 * item. Others check what empty wrappers, failed loads and missing matches give back. The last
 * test runs on a thread of its own, because the reader sets up COM for the thread it is used on.
 */
#include <thread>

#include <gtest/gtest.h>

#include "engine/EngineXmlReader.h"
#include "support.h"
#include "xml/XmlDocument.h"

namespace pellacore::test {
namespace {

using XmlDocumentTest = ComMediaTest;

// The null entry has to come first: it leaves the setting untouched, while later entries overwrite
// it and nothing in the loop resets it. With "26, 20" the newer class wins and the version is 26;
// the empty list offers no class, so creation fails and the version stays 0.
TEST_F(XmlDocumentTest, NewestDocumentClassTheSystemHas) {
  struct Case {
    const char* versions;
    int parser;
  } cases[] = {{nullptr, 60}, {"40,30", 40}, {"30", 30}, {"26, 20", 26}, {"20", 20}, {"", 0}};
  for (const auto& c : cases) {
    if (c.versions) sandbox_.Set("msxml.versions", c.versions);
    CXmlDocument document;
    EXPECT_EQ(document.CreateXmlDocument(), c.parser != 0 ? TRUE : FALSE) << (c.versions ? c.versions : "all");
    EXPECT_EQ(document.ParserVersion(), c.parser);
  }
}

// Every class walks the language files with XPath: the older ones are asked
// to, 4.0 also gets its newer parser, and a class that refuses a property
// keeps its defaults for the properties after it.
TEST_F(XmlDocumentTest, DocumentsSelectWithXPathWhateverTheClass) {
  WriteFile(SetupFolder() / "doc.xml", "<root><a/><b/></root>");
  struct Case {
    const char* versions;
    int new_parser;  // -1: the class does not know the property
    bool allow_document_function;
  } cases[] = {{"60", -1, true}, {"40", 1, true}, {"30", -1, true}, {"26", -1, true}, {"20", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.versions);
    sandbox_.Set("msxml.versions", c.versions);
    CXmlDocument document;
    ASSERT_TRUE(document.LoadXmlFile(u"C:\\Media\\Setup\\doc.xml"));
    auto children = document.GetDocumentElement()->GetChildElements();
    ASSERT_TRUE(children);
    EXPECT_EQ(children->GetLength(), 2);
    // Tells the two query languages apart: XPath counts positions from one, so this finds "a",
    // while the older pattern language counts from zero and would find "b".
    EXPECT_EQ(document.GetDocumentElement()->SelectSingleNode(u"*[1]")->GetName(), u"a");

    // The key is freed here, but the value is left for the caller, who must clear it if it holds a
    // string.
    auto property = [&](const char16_t* name, VARIANT& value) {
      BSTR key = SysAllocString(name);
      HRESULT hr = document.Document()->getProperty(key, &value);
      SysFreeString(key);
      return hr;
    };
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(property(u"SelectionLanguage", value), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), u"XPath");
    // Frees the "XPath" string before the same VARIANT receives the next property.
    VariantClear(&value);
    EXPECT_EQ(property(u"NewParser", value), c.new_parser < 0 ? E_FAIL : S_OK);
    // The value is looked at only when the call succeeded; a refused property leaves nothing to
    // check.
    if (c.new_parser >= 0) {
      EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    }
    ASSERT_EQ(property(u"AllowDocumentFunction", value), S_OK);
    EXPECT_EQ(value.boolVal != VARIANT_FALSE, c.allow_document_function);
  }
}

// Having no root is not an error: the wrapper itself exists and reports IsNull. A null pointer
// would mean there is no document at all.
TEST_F(XmlDocumentTest, DocumentWithoutRootElementGivesAnEmptyWrapper) {
  CXmlDocument document;
  ASSERT_TRUE(document.CreateXmlDocument());
  auto root = document.GetDocumentElement();
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsNull());
}

// Only version 3.0 is on offer, so loading fails even though the text is well formed. Close is
// then called on a reader that never loaded anything.
TEST_F(XmlDocumentTest, EngineReaderNeedsVersion6) {
  sandbox_.Set("msxml.versions", "30");
  CEngineXmlReader reader(COINIT_APARTMENTTHREADED);
  EXPECT_EQ(reader.LoadXml(u"<root/>"), FALSE);
  reader.Close();
}

TEST_F(XmlDocumentTest, NodesListsAndTexts) {
  // One element has text that starts with digits, one is empty and one carries only an attribute.
  WriteFile(SetupFolder() / "doc.xml", "<root><a>12abc</a><b></b><c x='1'/></root>");
  CXmlDocument document;
  ASSERT_TRUE(document.LoadXmlFile(u"C:\\Media\\Setup\\doc.xml"));
  EXPECT_EQ(document.Path(), u"C:\\Media\\Setup\\doc.xml");
  auto root = document.GetDocumentElement();
  ASSERT_TRUE(root && !root->IsNull());
  EXPECT_EQ(root->GetName(), u"root");
  auto children = root->GetChildElements();
  ASSERT_TRUE(children);
  ASSERT_EQ(children->GetLength(), 3);
  // An index equal to the length is the first one past the end; here that is 3, with valid items 0
  // to 2.
  EXPECT_EQ(children->GetItem(children->GetLength()), nullptr);
  EXPECT_EQ(children->GetItem(-1), nullptr);
  EXPECT_EQ(children->GetItem(0)->GetInt(), 12);
  auto b = children->GetItem(1);
  // Must come before the text checks, since reading the number is what writes "0" into the
  // element.
  EXPECT_EQ(b->GetInt(), 0);
  EXPECT_EQ(b->GetText(), u"0");  // the empty element now holds "0"
  // A newly selected wrapper sees the "0" too, so the change went into the document and not just
  // into the first wrapper.
  EXPECT_EQ(root->SelectSingleNode(u"b")->GetText(), u"0");
  EXPECT_EQ(root->SelectSingleNode(u"nothing"), nullptr);
  EXPECT_EQ(root->SelectNodes(u"c/@x")->GetLength(), 1);

  CXmlNode empty;
  // Starts non-empty to show that a failed read still clears the caller's string.
  std::u16string text = u"x";
  EXPECT_FALSE(empty.GetText(text));
  EXPECT_EQ(text, u"");
  EXPECT_EQ(empty.GetName(), u"");
  EXPECT_EQ(empty.GetChildElements(), nullptr);
  // -1 keeps a wrapper without a list distinct from a list with no items, whose length is 0.
  EXPECT_EQ(CXmlNodeList().GetLength(), -1);
}

TEST_F(XmlDocumentTest, LoadingKeepsOrReplacesTheDocument) {
  WriteFile(SetupFolder() / "good.xml", "<first/>");
  WriteFile(SetupFolder() / "bad.xml", "<first>");
  CXmlDocument document;
  ASSERT_TRUE(document.LoadXmlFile(u"C:\\Media\\Setup\\good.xml"));
  // A file that cannot be opened keeps the earlier document.
  EXPECT_FALSE(document.LoadXmlFile(u"C:\\Media\\Setup\\missing.xml"));
  EXPECT_EQ(document.GetDocumentElement()->GetName(), u"first");
  // This file opens but its element is never closed, so the failure comes from parsing, after the
  // earlier document has already been dropped.
  EXPECT_FALSE(document.LoadXmlFile(u"C:\\Media\\Setup\\bad.xml"));
  document.Clear();
  EXPECT_EQ(document.GetDocumentElement(), nullptr);
  EXPECT_EQ(document.ParserVersion(), 0);
}

TEST(EngineXmlReaderTest, SelectNodeOnThePagesThreads) {
  // The installer's reader initialises COM apartment-threaded on any thread.
  std::thread worker([] {
    CEngineXmlReader reader(COINIT_APARTMENTTHREADED);
    // A failed ASSERT returns only from the lambda, so the join below still runs.
    ASSERT_TRUE(reader.LoadXml(u"<root><title>Get Status</title><status code='1' text='Ready'/></root>"));
    // The reader's paths start above the root element and so name it, unlike selections made from
    // a root node's wrapper.
    NodeInfo title = reader.SelectNode(u"root/title");
    EXPECT_EQ(title.text, u"Get Status");
    EXPECT_EQ(title.name, u"title");
    EXPECT_EQ(title.markup, u"<title>Get Status</title>");
    EXPECT_TRUE(title.attributes.empty());
    using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
    EXPECT_EQ(reader.SelectNode(u"root/status").attributes, (Pairs{{u"code", u"1"}, {u"text", u"Ready"}}));
    NodeInfo none = reader.SelectNode(u"root/missing");
    EXPECT_EQ(none.markup, u"");
    EXPECT_EQ(none.text, u"");
    EXPECT_EQ(none.name, u"");
    EXPECT_TRUE(none.attributes.empty());
    EXPECT_FALSE(reader.LoadXml(u""));
    reader.Close();
  });
  // Needed before the test ends: destroying a thread that is still joinable terminates the
  // program.
  worker.join();
}

}  // namespace
}  // namespace pellacore::test
