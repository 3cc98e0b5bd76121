// The XML DOM through COM: creation by class id, loading UTF-16 texts, paths,
// texts, names and attributes, and well-formedness judged as libxml2's
// xmllint judges it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/strings.h"
#include "pal/xml.h"
#include "sandbox.h"

namespace {

// Drives the XML DOM through its COM interfaces and checks result codes, output pointers and
// returned text. The fixture starts COM for each test and keeps one lazily created document that
// Load and Select share, so a later Load replaces what earlier paths were run against. Tests about
// document classes, properties and query languages create documents of their own, mostly through
// XmlDocument2. Interface pointers are released and BSTRs freed by hand, with Take as the shortcut
// for returned strings. Two tests ask xmllint for the expected answer at run time and skip when
// the tool is missing.
class XmlDomTest : public pal::test::SandboxTest {
 protected:
  // S_OK and not S_FALSE is required, so the thread must not still hold an initialisation from an
  // earlier test. A fatal failure here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
  // The document goes before CoUninitialize, because an interface pointer must not be used once
  // COM is shut down on the thread.
  void TearDown() override {
    if (doc_) doc_->Release();
    CoUninitialize();
  }

  // Creates the document on first use and hands out the same pointer afterwards. The pointer is
  // borrowed: callers do not release it, since TearDown does. QueryInterface adds the reference
  // that doc_ keeps, and the one held through unknown is given back.
  IXMLDOMDocument* Document() {
    if (doc_) return doc_;
    IUnknown* unknown = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              S_OK);
    if (!unknown) return nullptr;
    EXPECT_EQ(OleRun(unknown), S_OK);
    EXPECT_EQ(unknown->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc_)), S_OK);
    unknown->Release();
    // With asynchronous loading off, load and loadXML have finished when they return, so a test
    // may read the tree at once.
    doc_->put_async(VARIANT_FALSE);
    doc_->put_validateOnParse(VARIANT_FALSE);
    doc_->put_resolveExternals(VARIANT_FALSE);
    return doc_;
  }

  // The verdict comes from the VARIANT_BOOL, not from the HRESULT, for which S_OK and S_FALSE both
  // pass. ok starts as VARIANT_TRUE, so a refusal counts only when the call writes VARIANT_FALSE
  // itself.
  bool Load(const std::u16string& text) {
    // The length is passed explicitly, so an empty text becomes an empty BSTR and not a null one.
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT_BOOL ok = VARIANT_TRUE;
    HRESULT hr = Document()->loadXML(b, &ok);
    SysFreeString(b);
    EXPECT_TRUE(hr == S_OK || hr == S_FALSE);
    return ok == VARIANT_TRUE;
  }

  // The node comes with a reference that the caller releases. A path that matches nothing and a
  // path that is refused both give null here; tests that need to tell them apart call
  // selectSingleNode directly.
  IXMLDOMNode* Select(const char16_t* path) {
    BSTR b = SysAllocString(path);
    IXMLDOMNode* node = nullptr;
    Document()->selectSingleNode(b, &node);
    SysFreeString(b);
    return node;
  }

  // Takes over the BSTR and frees it. Null turns into an empty string, and the length comes from
  // SysStringLen, so a zero character inside the text does not cut it short.
  static std::u16string Take(BSTR b) {
    std::u16string s = b ? std::u16string(b, SysStringLen(b)) : std::u16string();
    SysFreeString(b);
    return s;
  }
  static std::u16string Text(IXMLDOMNode* n) {
    BSTR b = nullptr;
    n->get_text(&b);
    return Take(b);
  }
  static std::u16string Name(IXMLDOMNode* n) {
    BSTR b = nullptr;
    n->get_nodeName(&b);
    return Take(b);
  }
  static std::u16string Xml(IXMLDOMNode* n) {
    BSTR b = nullptr;
    n->get_xml(&b);
    return Take(b);
  }

  // One reference owned by the fixture, null until Document() first runs.
  IXMLDOMDocument* doc_ = nullptr;
};

TEST_F(XmlDomTest, DocumentClassNeedsComInitialisedOnTheThread) {
  // Undoes the initialisation of SetUp, so the thread is without COM for the call below.
  CoUninitialize();
  IUnknown* unknown = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&unknown)),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(unknown, nullptr);
  // Brings COM back so that the CoUninitialize in TearDown has an initialisation to match.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
}

TEST_F(XmlDomTest, NodesAnswerOnlyTheNodeInterfaceAndDocumentBoth) {
  ASSERT_TRUE(Load(u"<root><title>x</title></root>"));
  IXMLDOMNode* title = Select(u"root/title");
  ASSERT_NE(title, nullptr);
  void* p = nullptr;
  EXPECT_EQ(title->QueryInterface(IID_IXMLDOMDocument, &p), E_NOINTERFACE);
  EXPECT_EQ(title->QueryInterface(IID_IXMLDOMNode, &p), S_OK);
  // p holds a node pointer, which can be used as IUnknown because a COM interface begins with the
  // IUnknown methods. The release gives back the reference that QueryInterface added.
  static_cast<IUnknown*>(p)->Release();
  title->Release();
  EXPECT_EQ(Document()->QueryInterface(IID_IXMLDOMNode, &p), S_OK);
  static_cast<IUnknown*>(p)->Release();
}

TEST_F(XmlDomTest, LoadsUtf16TextWhateverTheDeclarationSays) {
  // The declaration says UTF-8 while the BSTR holds UTF-16. The umlaut and the two Japanese
  // characters would come out garbled if the declared encoding were applied to it.
  ASSERT_TRUE(Load(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   u"<root>    <title>Netzwerk \u00fcber \u65e5\u672c &amp; mehr</title>    <device><model>A</model>"
                   u"<model>B</model></device></root>"));
  IXMLDOMNode* title = Select(u"root/title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(Text(title), u"Netzwerk \u00fcber \u65e5\u672c & mehr");
  EXPECT_EQ(Name(title), u"title");
  // get_text returned the decoded ampersand, whereas get_xml has to escape it again to give valid
  // markup.
  EXPECT_EQ(Xml(title), u"<title>Netzwerk \u00fcber \u65e5\u672c &amp; mehr</title>");
  title->Release();
  IXMLDOMNode* model = Select(u"root/device/model");  // the first match
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(Text(model), u"A");
  model->Release();
}

TEST_F(XmlDomTest, TextJoinsDescendantsAndTrimsTheBlanksAround) {
  // The pieces join to "  one two <3   ", with the blanks inside the CDATA section included.
  // Trimming both ends leaves "one two <3", so the blanks between the words must survive.
  ASSERT_TRUE(Load(u"<root><a>  one <b>two</b><![CDATA[ <3 ]]>  </a></root>"));
  IXMLDOMNode* a = Select(u"root/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Text(a), u"one two <3");
  a->Release();
}

TEST_F(XmlDomTest, MissingPathGivesNoNode) {
  ASSERT_TRUE(Load(u"<root><title>x</title></root>"));
  BSTR path = SysAllocString(u"root/none");
  // The non-null start value shows that selectSingleNode itself writes null when nothing matches.
  IXMLDOMNode* node = reinterpret_cast<IXMLDOMNode*>(1);
  EXPECT_EQ(Document()->selectSingleNode(path, &node), S_FALSE);
  EXPECT_EQ(node, nullptr);
  SysFreeString(path);
  // A path that cannot be parsed is E_FAIL, unlike the S_FALSE of a valid path without a match.
  path = SysAllocString(u"root/[");
  EXPECT_EQ(Document()->selectSingleNode(path, &node), E_FAIL);
  SysFreeString(path);
}

TEST_F(XmlDomTest, AttributesComeInDocumentOrderWithNameAndText) {
  ASSERT_TRUE(Load(u"<root><v ver=\"2c\" x=\"a&amp;b\" ver=\"3\"/></root>") == false);  // a repeated name
  ASSERT_TRUE(Load(u"<root><v ver=\"2c\" x=\"a&amp;b\" name=\"\"/></root>"));
  IXMLDOMNode* v = Select(u"root/v");
  ASSERT_NE(v, nullptr);
  IXMLDOMNamedNodeMap* map = nullptr;
  ASSERT_EQ(v->get_attributes(&map), S_OK);
  LONG n = 0;
  ASSERT_EQ(map->get_length(&n), S_OK);
  ASSERT_EQ(n, 3);
  // The expected order is that of the markup. The reference in x is decoded, and the attribute
  // with an empty value still counts and has empty text.
  const std::u16string names[] = {u"ver", u"x", u"name"};
  const std::u16string texts[] = {u"2c", u"a&b", u""};
  for (LONG i = 0; i < n; ++i) {
    IXMLDOMNode* item = nullptr;
    ASSERT_EQ(map->get_item(i, &item), S_OK);
    DOMNodeType type = NODE_INVALID;
    item->get_nodeType(&type);
    EXPECT_EQ(type, NODE_ATTRIBUTE);
    EXPECT_EQ(Name(item), names[i]);
    EXPECT_EQ(Text(item), texts[i]);
    item->Release();
  }
  // Valid indexes are 0 to 2, so 3 is the first one past the end and gives S_FALSE instead of an
  // error code.
  IXMLDOMNode* past = nullptr;
  EXPECT_EQ(map->get_item(3, &past), S_FALSE);
  map->Release();
  v->Release();
  // The map and its nodes outlive a new load of the document.
  IXMLDOMNode* title = nullptr;
  ASSERT_TRUE(Load(u"<root><title a=\"1\"/></root>"));
  title = Select(u"root/title");
  ASSERT_EQ(title->get_attributes(&map), S_OK);
  // The element is released before the next load, so from here on the test holds the old tree only
  // through the map.
  title->Release();
  ASSERT_TRUE(Load(u"<other/>"));
  IXMLDOMNode* item = nullptr;
  ASSERT_EQ(map->get_item(0, &item), S_OK);
  EXPECT_EQ(Text(item), u"1");
  item->Release();
  map->Release();
}

TEST_F(XmlDomTest, TextOutsideAnElementHasNoAttributes) {
  ASSERT_TRUE(Load(u"<root>t</root>"));
  IXMLDOMNode* text = Select(u"root/text()");
  ASSERT_NE(text, nullptr);
  IXMLDOMNamedNodeMap* map = nullptr;
  // A node kind without attributes gives S_FALSE and a null map, not an empty map.
  EXPECT_EQ(text->get_attributes(&map), S_FALSE);
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(Name(text), u"#text");
  text->Release();
}

// Documents type declarations are refused, so an entity that names a file is
// never read, and neither is an external DTD.
TEST_F(XmlDomTest, RefusesDocumentTypesAndNeverReadsExternalEntities) {
  // The file exists and is readable, so a refusal below cannot be the result of a failed open.
  std::string secret = (root() / "secret.txt").string();
  std::ofstream(secret) << "SECRET";
  // The four texts hold an external entity, an external DTD, an entity built from another entity,
  // and a reference to an undeclared entity without a document type.
  const std::u16string docs[] = {
      u"<!DOCTYPE root [<!ENTITY e SYSTEM \"file://" + pal::ToUtf16(secret) + u"\">]><root>&e;</root>",
      u"<!DOCTYPE root SYSTEM \"file://" + pal::ToUtf16(secret) + u"\"><root/>",
      u"<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><root>&b;</root>",
      u"<root>&undefined;</root>",
  };
  for (const auto& d : docs) {
    SCOPED_TRACE(pal::ToUtf8(d));
    EXPECT_FALSE(Load(d));
    // Besides the negative verdict, no partly built tree may be left to select from.
    EXPECT_EQ(Select(u"root"), nullptr);
  }
}

// Exit status 0 means well-formed and every other status malformed, so a missing xmllint would
// look like a malformed document. The caller therefore looks for the tool first. Words instead of
// a bool make a failed comparison readable.
std::string RunXmllint(const std::filesystem::path& file) {
  std::string command = "xmllint --noout --nonet '" + file.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0 ? "well-formed" : "malformed";
}

// Well-formedness as the reference parser sees it (documents without a
// document type, which this DOM refuses on principle).
TEST_F(XmlDomTest, JudgesWellFormednessAsXmllintDoes) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint (libxml2-utils) missing";
  // The samples carry no expected verdicts; those come from xmllint at run time. Among them are an
  // empty text, blanks alone, two roots, text outside the root and mismatched tags.
  const std::string docs[] = {
      "<root/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>USB Connection</title></root>",
      "<root><a>1</a><a>2</a></root>",
      "<root><!-- c --><?pi x?><![CDATA[<x>]]></root>",
      "",
      "   ",
      "<root>",
      "<root></Root>",
      "<root/><root/>",
      "text<root/>",
      "<root/>tail",
      "<root a=1/>",
      "<root a='1' a='2'/>",
      "<root>&amp;&lt;&#65;&#x42;</root>",
      "<root>&nbsp;</root>",
      "<root><a></root></a>",
      "<1root/>",
      "<root attr=\"<\"/>",
  };
  int index = 0;
  for (const auto& d : docs) {
    SCOPED_TRACE(d);
    auto file = root() / ("doc" + std::to_string(index++) + ".xml");
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before xmllint opens the file.
    std::ofstream(file, std::ios::binary) << d;
    std::string peer = RunXmllint(file);
    // The DOM receives the sample converted to UTF-16, while xmllint read the original bytes from
    // the file.
    EXPECT_EQ(Load(pal::ToUtf16(d)) ? "well-formed" : "malformed", peer);
  }
}

// A file in each encoding an editor or iconv writes, read as xmllint reads it.
TEST_F(XmlDomTest, LoadsFilesByTheirByteOrderMarkAsXmllintReadsThem) {
  if (std::system("command -v xmllint >/dev/null 2>&1 && command -v iconv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xmllint or iconv missing";
  // The non-ASCII characters are spelled as UTF-8 bytes, so the file content does not depend on
  // the source character set: C3 BC is the u umlaut and E6 97 A5 the first Japanese character.
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><a>Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC</a></root>\n";
  const std::filesystem::path drive = root() / "drive_c";  // C:\ of the layer
  std::filesystem::create_directories(drive);
  std::ofstream(drive / "plain.xml", std::ios::binary) << utf8;
  std::ofstream(drive / "bom.xml", std::ios::binary) << "\xEF\xBB\xBF" << utf8;
  // A null make marks a file already written above. The other files are derived from plain.xml,
  // which therefore has to exist before the loop.
  struct Case {
    const char* file;
    const char* make;  // how the peer writes it from plain.xml
  } cases[] = {{"plain.xml", nullptr},
               {"bom.xml", nullptr},
               {"utf16le.xml", "sed 's/UTF-8/UTF-16/' plain.xml | iconv -f UTF-8 -t UTF-16LE | { printf '\\377\\376'; cat; }"},
               {"utf16be.xml", "sed 's/UTF-8/UTF-16/' plain.xml | iconv -f UTF-8 -t UTF-16BE | { printf '\\376\\377'; cat; }"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.make) {
      // sed changes the declared encoding to match the converted bytes. iconv writes no byte order
      // mark for UTF-16LE and UTF-16BE, so printf puts one in front: octal 377 376 is FF FE for
      // little-endian, 376 377 is FE FF for big-endian.
      std::string command = "cd '" + drive.string() + "' && (" + c.make + ") > " + c.file;
      ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string xpath = "xmllint --xpath 'string(/root/a)' '" + (drive / c.file).string() + "' 2>/dev/null";
    std::string peer;
    if (FILE* out = popen(xpath.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, out)) peer += buffer;
      pclose(out);
    }
    if (!peer.empty() && peer.back() == '\n') peer.pop_back();  // xmllint ends its answer with a line
    // An empty answer means that xmllint did not read the file, and comparing against it would
    // prove nothing.
    ASSERT_FALSE(peer.empty());
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // The DOM gets a Windows path: C:\bom.xml stands for drive_c/bom.xml below the sandbox root.
    // The VARIANT owns the string, and VariantClear frees it after the load.
    source.bstrVal = SysAllocString((u"C:\\" + pal::ToUtf16(c.file)).c_str());
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(Document()->load(source, &ok), S_OK);
    VariantClear(&source);
    ASSERT_EQ(ok, VARIANT_TRUE);
    IXMLDOMNode* a = Select(u"/root/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pal::ToUtf8(Text(a)), peer);
    a->Release();
  }
}

TEST_F(XmlDomTest, LoadOfAMissingFileLeavesAnEmptyDocument) {
  ASSERT_TRUE(Load(u"<old/>"));
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(u"C:\\missing.xml");
  // Starting from VARIANT_TRUE shows that a failed load writes its verdict.
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(Document()->load(source, &ok), S_FALSE);
  VariantClear(&source);
  EXPECT_EQ(ok, VARIANT_FALSE);
  // The earlier document is gone as well; a failed load does not fall back to the old tree.
  EXPECT_EQ(Select(u"old"), nullptr);
  // VariantInit leaves the type at VT_EMPTY, which names no source, so load reports a bad argument
  // and not a missing file.
  VARIANT number;
  VariantInit(&number);
  EXPECT_EQ(Document()->load(number, &ok), E_INVALIDARG);
}

TEST_F(XmlDomTest, SelectNodesListsInDocumentOrder) {
  ASSERT_TRUE(Load(u"<root><a>1</a><b>2</b><a>3</a><c x='4'/></root>"));
  IXMLDOMNode* rootNode = Select(u"root");
  ASSERT_NE(rootNode, nullptr);
  // The paths are relative to the root element. The empty last text in two rows belongs to the
  // element c, which matches but has no content. A path without a match still gives S_OK and a
  // list, of length 0.
  struct Case {
    const char16_t* path;
    std::vector<std::u16string> texts;
  } cases[] = {{u"a", {u"1", u"3"}}, {u"child::*", {u"1", u"2", u"3", u""}}, {u"node()", {u"1", u"2", u"3", u""}},
               {u"c/@x", {u"4"}},   {u"missing", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    BSTR query = SysAllocString(c.path);
    IXMLDOMNodeList* list = nullptr;
    ASSERT_EQ(rootNode->selectNodes(query, &list), S_OK);
    SysFreeString(query);
    LONG length = -1;
    ASSERT_EQ(list->get_length(&length), S_OK);
    ASSERT_EQ(length, static_cast<LONG>(c.texts.size()));
    std::vector<std::u16string> texts;
    IXMLDOMNode* item = nullptr;
    // nextNode returns something other than S_OK after the last node, which ends the loop. Each
    // node handed out carries its own reference.
    while (list->nextNode(&item) == S_OK) {
      texts.push_back(Text(item));
      item->Release();
    }
    EXPECT_EQ(texts, c.texts);
    // An index equal to the length and a negative one are both out of range, and item must come
    // back null.
    EXPECT_EQ(list->get_item(length, &item), S_FALSE);
    EXPECT_EQ(list->get_item(-1, &item), S_FALSE);
    EXPECT_EQ(item, nullptr);
    list->Release();
  }
  BSTR bad = SysAllocString(u"count(a)");  // a number, no node set
  IXMLDOMNodeList* list = nullptr;
  EXPECT_EQ(rootNode->selectNodes(bad, &list), E_FAIL);
  SysFreeString(bad);
  rootNode->Release();
}

TEST_F(XmlDomTest, PutTextReplacesTheContent) {
  ASSERT_TRUE(Load(u"<root><a>old<b>x</b></a><c k='v'/></root>"));
  IXMLDOMNode* a = Select(u"root/a");
  // The string holds markup characters on purpose. put_text takes them as plain text, so get_xml
  // shows them escaped, and the child element b is gone with the old content.
  BSTR text = SysAllocString(u"new & <text>");
  EXPECT_EQ(a->put_text(text), S_OK);
  SysFreeString(text);
  EXPECT_EQ(Xml(a), u"<a>new &amp; &lt;text&gt;</a>");
  a->Release();
  // An attribute node takes a new text in the same way as an element.
  IXMLDOMNode* k = Select(u"root/c/@k");
  BSTR value = SysAllocString(u"w");
  EXPECT_EQ(k->put_text(value), S_OK);
  SysFreeString(value);
  EXPECT_EQ(Text(k), u"w");
  k->Release();
}

TEST_F(XmlDomTest, OlderDocumentClassesFollowTheSystemSetting) {
  // The order here is the order of the present columns in the table below.
  const CLSID* classes[] = {&CLSID_DOMDocument60, &CLSID_DOMDocument40, &CLSID_DOMDocument30, &CLSID_DOMDocument26,
                            &CLSID_DOMDocument};
  struct Case {
    const char* setting;
    // One flag per entry of classes. The class without a version number is present in the "30,20"
    // row but not in the "60" row, so having some versioned class does not bring it along.
    bool present[5];
  } cases[] = {{nullptr, {true, true, true, true, true}},
               {"30,20", {false, false, true, false, true}},
               {"60", {true, false, false, false, false}},
               {"", {false, false, false, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "all");
    // Nothing takes a setting back between rounds, so the row without one has to run first.
    if (c.setting) sandbox_.Set("msxml.versions", c.setting);
    for (int i = 0; i < 5; ++i) {
      IUnknown* unknown = nullptr;
      HRESULT hr = CoCreateInstance(*classes[i], nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&unknown));
      EXPECT_EQ(SUCCEEDED(hr), c.present[i]) << i;
      if (unknown) unknown->Release();
    }
  }
}

// The level-2 document of one class, loaded with `text`.
class XmlDocument2 {
 public:
  // A null text leaves the document empty. A constructor cannot use the ASSERT macros, which
  // return from the function, so a failed creation is recorded and leaves doc_ null; callers then
  // test the object as a bool.
  XmlDocument2(const CLSID& clsid, const char16_t* text) {
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&doc_)),
              S_OK);
    if (!doc_ || !text) return;
    BSTR b = SysAllocString(text);
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc_->loadXML(b, &ok);
    SysFreeString(b);
    EXPECT_EQ(ok, VARIANT_TRUE);
  }
  ~XmlDocument2() {
    if (doc_) doc_->Release();
  }
  IXMLDOMDocument2* operator->() const { return doc_; }
  explicit operator bool() const { return doc_ != nullptr; }

  // Borrows value; what it holds stays with the caller.
  HRESULT Set(const char16_t* name, VARIANT value) {
    BSTR key = SysAllocString(name);
    HRESULT hr = doc_->setProperty(key, value);
    SysFreeString(key);
    return hr;
  }
  // The VARIANT owns the allocated string, so it is cleared once the property has been set.
  HRESULT SetText(const char16_t* name, const char16_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    HRESULT hr = Set(name, v);
    VariantClear(&v);
    return hr;
  }
  // A VT_BOOL value owns no memory, so no VariantClear is needed.
  HRESULT SetFlag(const char16_t* name, bool on) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return Set(name, v);
  }
  // The property as text: the language, "true"/"false", or "E_FAIL".
  std::u16string Get(const char16_t* name) {
    BSTR key = SysAllocString(name);
    VARIANT v;
    HRESULT hr = doc_->getProperty(key, &v);
    SysFreeString(key);
    // The failure is turned into a word so that tables can list it beside ordinary property
    // values.
    if (hr == E_FAIL) return u"E_FAIL";
    std::u16string text = v.vt == VT_BSTR ? std::u16string(v.bstrVal) : v.boolVal ? u"true" : u"false";
    VariantClear(&v);
    return text;
  }
  // The names of the nodes a query selects, blank-separated; "E_FAIL" when
  // the query is refused.
  std::u16string Select(const char16_t* query) {
    BSTR q = SysAllocString(query);
    IXMLDOMNodeList* list = nullptr;
    HRESULT hr = doc_->selectNodes(q, &list);
    SysFreeString(q);
    if (hr == E_FAIL) return u"E_FAIL";
    std::u16string names;
    IXMLDOMNode* node = nullptr;
    while (list && list->nextNode(&node) == S_OK) {
      BSTR name = nullptr;
      node->get_nodeName(&name);
      BSTR value = nullptr;
      node->get_text(&value);
      if (!names.empty()) names += u' ';
      // An entry reads name=text, so two elements i with the texts a and b give "i=a i=b".
      names += std::u16string(name) + u"=" + std::u16string(value, SysStringLen(value));
      SysFreeString(name);
      SysFreeString(value);
      node->Release();
    }
    if (list) list->Release();
    return names;
  }

 private:
  // The single reference of this object, released by the destructor. The object is used in place
  // and not copied.
  IXMLDOMDocument2* doc_ = nullptr;
};

TEST_F(XmlDomTest, DocumentPropertiesFollowTheDocumentClass) {
  // u"E_FAIL" as new_parser means that the class does not know the property. Only the class 40 row
  // has a value there.
  struct Case {
    const CLSID* clsid;
    const char16_t* language;  // the default
    HRESULT xsl_pattern;       // setting "XSLPattern"
    const char16_t* new_parser;
    const char16_t* allow_document_function;  // the default
  } cases[] = {{&CLSID_DOMDocument60, u"XPath", E_FAIL, u"E_FAIL", u"false"},
               {&CLSID_DOMDocument40, u"XPath", E_FAIL, u"false", u"true"},
               {&CLSID_DOMDocument30, u"XSLPattern", S_OK, u"E_FAIL", u"true"},
               {&CLSID_DOMDocument26, u"XSLPattern", S_OK, u"E_FAIL", u"true"},
               {&CLSID_DOMDocument, u"XSLPattern", S_OK, u"E_FAIL", u"true"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.language) + " " + pal::ToUtf8(c.new_parser));
    XmlDocument2 doc(*c.clsid, nullptr);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc.Get(u"SelectionLanguage"), c.language);
    EXPECT_EQ(doc.Get(u"NewParser"), c.new_parser);
    EXPECT_EQ(doc.Get(u"AllowDocumentFunction"), c.allow_document_function);
    // The classes that start with XPath refuse XSLPattern. The next line sets XPath, which every
    // row accepts, so the reading after it has the same answer throughout.
    EXPECT_EQ(doc.SetText(u"SelectionLanguage", u"XSLPattern"), c.xsl_pattern);
    EXPECT_EQ(doc.SetText(u"SelectionLanguage", u"XPath"), S_OK);
    EXPECT_EQ(doc.Get(u"SelectionLanguage"), u"XPath");
    // The expected code follows from the table: a property that cannot be read cannot be set
    // either.
    EXPECT_EQ(doc.SetFlag(u"NewParser", true), c.new_parser == std::u16string(u"E_FAIL") ? E_FAIL : S_OK);
    EXPECT_EQ(doc.SetFlag(u"AllowDocumentFunction", false), S_OK);
    EXPECT_EQ(doc.Get(u"AllowDocumentFunction"), u"false");
    // Values a class does not take, names it does not know, wrong types.
    EXPECT_EQ(doc.SetText(u"SelectionLanguage", u"xpath"), E_FAIL);
    EXPECT_EQ(doc.SetText(u"NoSuchProperty", u"1"), E_FAIL);
    EXPECT_EQ(doc.Get(u"NoSuchProperty"), u"E_FAIL");
    // A known property given a value of the wrong VARIANT type is E_INVALIDARG, while an unknown
    // name or an unsupported language text is E_FAIL.
    EXPECT_EQ(doc.SetText(u"AllowDocumentFunction", u"true"), E_INVALIDARG);
    EXPECT_EQ(doc.SetFlag(u"SelectionLanguage", true), E_INVALIDARG);
  }
}

TEST_F(XmlDomTest, QueriesAreReadInTheSelectionLanguage) {
  // This class accepts both languages, so one document can serve both columns of the table.
  XmlDocument2 doc(CLSID_DOMDocument30,
                   u"<r><i n='1'>a</i><i n='2'>b</i><i n='3'>c</i><j>d<!--e--></j><?p x?></r>");
  ASSERT_TRUE(doc);
  // The same query is run in both languages. Position 1 is the second match in a pattern and the
  // first in XPath, so r/i[ 1 ] gives b and a. An empty cell is a valid query without a match,
  // while E_FAIL means that the language refuses the text.
  struct Case {
    const char16_t* query;
    const char16_t* pattern;  // as an XSL Pattern
    const char16_t* xpath;    // as XPath
  } cases[] = {
      {u"r/i", u"i=a i=b i=c", u"i=a i=b i=c"},
      {u"r/i[0]", u"i=a", u""},  // patterns count from 0
      {u"r/i[ 1 ]", u"i=b", u"i=a"},
      {u"r/i[end()]", u"i=c", u"E_FAIL"},
      {u"r/i[last()]", u"E_FAIL", u"i=c"},
      {u"r/i[@n $eq$ '2']", u"i=b", u"E_FAIL"},
      {u"r/i[@n $ge$ 2 $and$ @n $lt$ 3]", u"i=b", u"E_FAIL"},
      {u"r/i[@n != '2']", u"i=a i=c", u"i=a i=c"},
      {u"r/i[@n='3'] | r/j", u"i=c j=d", u"i=c j=d"},
      {u"//j/text()", u"#text=d", u"#text=d"},
      {u"r/j/comment()", u"#comment=e", u"#comment=e"},
      {u"r/pi()", u"p=x", u"E_FAIL"},
      {u"r/processing-instruction()", u"E_FAIL", u"p=x"},
      {u"r/*[1]/@n", u"n=2", u"n=1"},
      {u"child::r", u"E_FAIL", u"r=abcd"},
      {u"r/i!nodeName()", u"E_FAIL", u"E_FAIL"},
      {u"r/i[$ieq$ 'A']", u"E_FAIL", u"E_FAIL"},
      {u"r/i[count(.) = 1]", u"E_FAIL", u"i=a i=b i=c"},
      {u"r/i[0", u"E_FAIL", u"E_FAIL"},
      {u"r/i['0]", u"E_FAIL", u"E_FAIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.query));
    // The property stays set from one round to the next, so each column chooses its language
    // before it selects.
    ASSERT_EQ(doc.SetText(u"SelectionLanguage", u"XSLPattern"), S_OK);
    EXPECT_EQ(doc.Select(c.query), c.pattern);
    ASSERT_EQ(doc.SetText(u"SelectionLanguage", u"XPath"), S_OK);
    EXPECT_EQ(doc.Select(c.query), c.xpath);
  }
}

TEST_F(XmlDomTest, LanguageHoldsForNodesAndLaterLoads) {
  XmlDocument2 doc(CLSID_DOMDocument30, u"<r><i>a</i><i>b</i></r>");
  ASSERT_TRUE(doc);
  IXMLDOMNode* root = nullptr;
  BSTR q = SysAllocString(u"r");
  ASSERT_EQ(doc->selectSingleNode(q, &root), S_OK);
  SysFreeString(q);
  // Runs i[1] from a node instead of from the document. As a pattern it finds the second element,
  // b; as XPath the first, a. The result shows which language the node used.
  auto first = [&](IXMLDOMNode* from) {
    BSTR query = SysAllocString(u"i[1]");
    IXMLDOMNode* node = nullptr;
    from->selectSingleNode(query, &node);
    SysFreeString(query);
    std::u16string text = node ? Text(node) : u"";
    if (node) node->Release();
    return text;
  };
  EXPECT_EQ(first(root), u"b");
  // A node asks its document, also when the language changes after it was
  // handed out; a new load keeps the document's properties.
  ASSERT_EQ(doc.SetText(u"SelectionLanguage", u"XPath"), S_OK);
  EXPECT_EQ(first(root), u"a");
  root->Release();
  BSTR text = SysAllocString(u"<r><i>x</i><i>y</i></r>");
  VARIANT_BOOL ok = VARIANT_FALSE;
  doc->loadXML(text, &ok);
  SysFreeString(text);
  EXPECT_EQ(doc.Get(u"SelectionLanguage"), u"XPath");
  // Under XPath position 1 is x; had the load reset the language to patterns, it would be y.
  EXPECT_EQ(doc.Select(u"r/i[1]"), u"i=x");
}

TEST_F(XmlDomTest, ElementsAnswerTheElementInterface) {
  // A declaration and a comment stand before the root, so get_documentElement has to pass over
  // them.
  XmlDocument2 doc(CLSID_DOMDocument60, u"<?xml version='1.0'?><!--c--><root a='1' b='2'><x><y/></x><y/>t</root>");
  ASSERT_TRUE(doc);
  IXMLDOMElement* root = nullptr;
  ASSERT_EQ(doc->get_documentElement(&root), S_OK);
  ASSERT_TRUE(root);
  BSTR tag = nullptr;
  root->get_tagName(&tag);
  EXPECT_EQ(Take(tag), u"root");

  // An absent attribute is S_FALSE with VT_NULL, which tells it apart from an attribute whose
  // value is an empty string.
  struct Case {
    const char16_t* name;
    HRESULT hr;
    VARTYPE vt;
    const char16_t* text;
  } attributes[] = {{u"a", S_OK, VT_BSTR, u"1"}, {u"b", S_OK, VT_BSTR, u"2"}, {u"c", S_FALSE, VT_NULL, u""}};
  for (const auto& c : attributes) {
    BSTR name = SysAllocString(c.name);
    VARIANT v;
    EXPECT_EQ(root->getAttribute(name, &v), c.hr);
    EXPECT_EQ(v.vt, c.vt);
    if (v.vt == VT_BSTR) {
      EXPECT_EQ(std::u16string(v.bstrVal), c.text);
    }
    VariantClear(&v);
    SysFreeString(name);
  }
  BSTR name = SysAllocString(u"c");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"3");
  // c is added and removed again, and a is removed after it, so b alone is left in the start tag.
  EXPECT_EQ(root->setAttribute(name, value), S_OK);
  VariantClear(&value);
  EXPECT_EQ(root->removeAttribute(name), S_OK);
  SysFreeString(name);
  BSTR a = SysAllocString(u"a");
  EXPECT_EQ(root->removeAttribute(a), S_OK);
  SysFreeString(a);
  const std::u16string markup = Xml(root);
  // Cutting at the first > leaves out the children, and the comparison covers the start tag alone.
  EXPECT_EQ(markup.substr(0, markup.find(u'>')), u"<root b=\"2\"");

  BSTR y = SysAllocString(u"y");
  IXMLDOMNodeList* list = nullptr;
  // One y lies inside x and the other directly under the root, so the count of 2 shows that the
  // search covers descendants.
  ASSERT_EQ(root->getElementsByTagName(y, &list), S_OK);
  LONG length = 0;
  list->get_length(&length);
  EXPECT_EQ(length, 2);
  list->Release();
  SysFreeString(y);

  // Text, the document and attributes are no elements.
  IXMLDOMNode* text = nullptr;
  root->get_lastChild(&text);
  ASSERT_TRUE(text);
  // The non-null start value shows that a refused QueryInterface sets the output to null.
  void* element = reinterpret_cast<void*>(1);
  EXPECT_EQ(text->QueryInterface(IID_IXMLDOMElement, &element), E_NOINTERFACE);
  EXPECT_EQ(element, nullptr);
  text->Release();
  EXPECT_EQ(doc->QueryInterface(IID_IXMLDOMElement, &element), E_NOINTERFACE);
  IXMLDOMNode* same = nullptr;
  EXPECT_EQ(root->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&same)), S_OK);
  EXPECT_EQ(Name(same), u"root");
  same->Release();
  root->Release();

  XmlDocument2 empty(CLSID_DOMDocument60, nullptr);
  // Again a non-null start value: a document without a root must write null and answer S_FALSE.
  IXMLDOMElement* none = reinterpret_cast<IXMLDOMElement*>(1);
  EXPECT_EQ(empty->get_documentElement(&none), S_FALSE);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
