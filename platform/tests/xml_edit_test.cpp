// Edits of the XML DOM and the namespace manager: nodes taken out, moved and
// made with their namespaces, names split and resolved where they stand.
#include <string>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/xml.h"
#include "sandbox.h"

namespace {

class XmlEditTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                               reinterpret_cast<void**>(&doc_)),
              S_OK);
  }
  void TearDown() override {
    if (doc_) doc_->Release();
    CoUninitialize();
  }

  void Load(const char16_t* text) {
    BSTR b = SysAllocString(text);
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc_->loadXML(b, &ok);
    SysFreeString(b);
    ASSERT_EQ(ok, VARIANT_TRUE);
  }
  IXMLDOMNode* Select(const char16_t* path) {
    BSTR b = SysAllocString(path);
    IXMLDOMNode* node = nullptr;
    doc_->selectSingleNode(b, &node);
    SysFreeString(b);
    EXPECT_TRUE(node) << "no node at a path of the fixture";
    return node;
  }
  IXMLDOMElement* Element(const char16_t* path) {
    IXMLDOMNode* node = Select(path);
    IXMLDOMElement* element = nullptr;
    if (node) node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
    if (node) node->Release();
    return element;
  }
  static std::u16string Take(BSTR b) {
    std::u16string s = b ? std::u16string(b, SysStringLen(b)) : std::u16string();
    SysFreeString(b);
    return s;
  }
  static std::u16string Xml(IXMLDOMNode* n) {
    BSTR b = nullptr;
    n->get_xml(&b);
    return Take(b);
  }
  IXMLDOMNode* Create(DOMNodeType type, const char16_t* name, const char16_t* uri, HRESULT* result = nullptr) {
    VARIANT kind;
    VariantInit(&kind);
    kind.vt = VT_I4;
    kind.lVal = type;
    BSTR n = SysAllocString(name), u = SysAllocString(uri);
    IXMLDOMNode* node = nullptr;
    HRESULT hr = doc_->createNode(kind, n, u, &node);
    if (result) *result = hr;
    SysFreeString(n);
    SysFreeString(u);
    return node;
  }

  IXMLDOMDocument2* doc_ = nullptr;
};

TEST_F(XmlEditTest, RemovedChildLeavesTheDocumentAndItsNodesStayUsable) {
  Load(u"<r xmlns:p=\"urn:p\"><p:a><b x=\"1\">t</b></p:a><c/></r>");
  IXMLDOMElement* root = Element(u"/r");
  IXMLDOMNode* a = Select(u"/r/*[1]");
  IXMLDOMNode* b = Select(u"/r/*[1]/b");
  IXMLDOMNode* x = Select(u"/r/*[1]/b/@x");
  IXMLDOMNode* c = Select(u"/r/c");
  ASSERT_TRUE(root && a && b && x && c);

  IXMLDOMNode* out = nullptr;
  ASSERT_EQ(root->removeChild(a, &out), S_OK);
  EXPECT_EQ(out, a);
  out->Release();
  EXPECT_EQ(Xml(doc_), u"<r xmlns:p=\"urn:p\"><c/></r>");
  // The objects over the removed subtree still stand for it.
  EXPECT_EQ(Xml(b), u"<b x=\"1\">t</b>");
  EXPECT_EQ(Xml(x), u"x=\"1\"");
  IXMLDOMNode* parent = reinterpret_cast<IXMLDOMNode*>(1);
  EXPECT_EQ(a->get_parentNode(&parent), S_FALSE);
  EXPECT_EQ(parent, nullptr);

  // Only a direct child of the node comes out.
  EXPECT_EQ(root->removeChild(a, nullptr), E_INVALIDARG);
  EXPECT_EQ(root->removeChild(b, nullptr), E_INVALIDARG);
  EXPECT_EQ(root->removeChild(nullptr, nullptr), E_INVALIDARG);

  // Put back below c, it takes its objects along.
  ASSERT_EQ(c->appendChild(a, nullptr), S_OK);
  EXPECT_EQ(Xml(doc_), u"<r xmlns:p=\"urn:p\"><c><p:a><b x=\"1\">t</b></p:a></c></r>");
  IXMLDOMNode* up = nullptr;
  ASSERT_EQ(b->get_parentNode(&up), S_OK);
  EXPECT_EQ(Xml(up), u"<p:a><b x=\"1\">t</b></p:a>");
  up->Release();
  BSTR uri = nullptr;
  ASSERT_EQ(a->get_namespaceURI(&uri), S_OK);
  EXPECT_EQ(Take(uri), u"urn:p");

  for (IUnknown* n : {static_cast<IUnknown*>(root), static_cast<IUnknown*>(a), static_cast<IUnknown*>(b),
                      static_cast<IUnknown*>(x), static_cast<IUnknown*>(c)})
    n->Release();
}

TEST_F(XmlEditTest, AppendChildMovesInsideTheDocumentButNeverBelowItself) {
  Load(u"<r><a><b/></a><c/></r>");
  IXMLDOMNode* root = Select(u"/r");
  IXMLDOMNode* a = Select(u"/r/a");
  IXMLDOMNode* b = Select(u"/r/a/b");
  ASSERT_TRUE(root && a && b);
  EXPECT_EQ(root->appendChild(a, nullptr), S_OK);
  EXPECT_EQ(Xml(doc_), u"<r><c/><a><b/></a></r>");
  EXPECT_EQ(b->appendChild(a, nullptr), E_INVALIDARG);
  EXPECT_EQ(a->appendChild(a, nullptr), E_INVALIDARG);
  // The document keeps its one element.
  EXPECT_EQ(doc_->appendChild(b, nullptr), E_INVALIDARG);
  EXPECT_EQ(Xml(doc_), u"<r><c/><a><b/></a></r>");
  root->Release();
  a->Release();
  b->Release();
}

TEST_F(XmlEditTest, MadeNodesDeclareTheirNamespaceOnlyWhereItIsNotInScope) {
  Load(u"<r xmlns:p=\"urn:p\"><e/></r>");
  IXMLDOMNode* root = Select(u"/r");
  IXMLDOMElement* e = Element(u"/r/e");
  ASSERT_TRUE(root && e);

  IXMLDOMNode* same = Create(NODE_ELEMENT, u"p:F", u"urn:p");
  IXMLDOMNode* other = Create(NODE_ELEMENT, u"q:G", u"urn:q");
  ASSERT_TRUE(same && other);
  EXPECT_EQ(Xml(other), u"<q:G xmlns:q=\"urn:q\"/>");
  ASSERT_EQ(root->appendChild(same, nullptr), S_OK);
  ASSERT_EQ(root->appendChild(other, nullptr), S_OK);

  struct Case {
    const char16_t* name;
    const char16_t* uri;
    HRESULT placed;
  } cases[] = {
      {u"p:name", u"urn:p", S_OK},     // bound already: no declaration added
      {u"z:k", u"urn:z", S_OK},        // unbound: declared on the element
      {u"p:clash", u"urn:other", E_FAIL},  // p means something else here
      {u"plain", u"", S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    IXMLDOMNode* node = Create(NODE_ATTRIBUTE, c.name, c.uri);
    ASSERT_TRUE(node);
    IXMLDOMAttribute* attribute = nullptr;
    ASSERT_EQ(node->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&attribute)), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"v");
    EXPECT_EQ(attribute->put_value(value), S_OK);
    VariantClear(&value);
    EXPECT_EQ(e->setAttributeNode(attribute, nullptr), c.placed);
    if (c.placed == S_OK) {
      // The object now stands for the placed attribute, which may not move again.
      EXPECT_EQ(e->setAttributeNode(attribute, nullptr), E_FAIL);
      EXPECT_EQ(Xml(node), std::u16string(c.name) + u"=\"v\"");
    }
    attribute->Release();
    node->Release();
  }
  EXPECT_EQ(Xml(doc_),
            u"<r xmlns:p=\"urn:p\"><e p:name=\"v\" xmlns:z=\"urn:z\" z:k=\"v\" plain=\"v\"/><p:F/>"
            u"<q:G xmlns:q=\"urn:q\"/></r>");

  IXMLDOMAttribute* found = nullptr;
  BSTR name = SysAllocString(u"z:k");
  ASSERT_EQ(e->getAttributeNode(name, &found), S_OK);
  SysFreeString(name);
  BSTR uri = nullptr;
  ASSERT_EQ(found->get_namespaceURI(&uri), S_OK);
  EXPECT_EQ(Take(uri), u"urn:z");
  found->Release();
  name = SysAllocString(u"missing");
  found = reinterpret_cast<IXMLDOMAttribute*>(1);
  EXPECT_EQ(e->getAttributeNode(name, &found), S_FALSE);
  EXPECT_EQ(found, nullptr);
  SysFreeString(name);

  same->Release();
  other->Release();
  root->Release();
  e->Release();
}

TEST_F(XmlEditTest, CreateNodeRefusesNamesItCannotPlace) {
  struct Case {
    DOMNodeType type;
    const char16_t* name;
    const char16_t* uri;
    HRESULT result;
  } cases[] = {
      {NODE_ELEMENT, u"p:F", u"", E_INVALIDARG},       // a prefix without its namespace
      {NODE_ELEMENT, u"", u"", E_INVALIDARG},
      {NODE_ELEMENT, u"a:b:c", u"urn:x", E_INVALIDARG},
      {NODE_ELEMENT, u":b", u"urn:x", E_INVALIDARG},
      {NODE_ELEMENT, u"a b", u"", E_INVALIDARG},
      {NODE_ELEMENT, u"xmlns:b", u"urn:x", E_INVALIDARG},
      {NODE_ATTRIBUTE, u"k", u"urn:x", E_INVALIDARG},  // an unprefixed attribute is in no namespace
      {NODE_COMMENT, u"c", u"", E_NOTIMPL},
      {NODE_ELEMENT, u"F", u"urn:default", S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    HRESULT hr = S_OK;
    IXMLDOMNode* node = Create(c.type, c.name, c.uri, &hr);
    EXPECT_EQ(hr, c.result);
    EXPECT_EQ(node != nullptr, c.result == S_OK);
    if (node) {
      EXPECT_EQ(Xml(node), u"<F xmlns=\"urn:default\"/>");
      node->Release();
    }
  }
}

TEST_F(XmlEditTest, NamesSplitAtTheColonAndResolveWhereTheyStand) {
  Load(u"<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" xml:lang=\"en\"><p:a k=\"1\" p:k=\"2\"><p:b xmlns:p=\"urn:inner\"/></p:a></r>");
  struct Case {
    const char16_t* path;
    const char16_t* prefix;
    const char16_t* base;
    const char16_t* uri;
  } cases[] = {
      {u"/*", u"", u"r", u"urn:d"},
      {u"/*/*", u"p", u"a", u"urn:p"},
      {u"/*/*/@k", u"", u"k", u""},
      {u"/*/*/@*[2]", u"p", u"k", u"urn:p"},
      {u"/*/*/*", u"p", u"b", u"urn:inner"},
      {u"/*/@*[1]", u"xml", u"lang", u"http://www.w3.org/XML/1998/namespace"},
      // Declarations, which paths do not reach, by name on the root.
      {u"xmlns", u"", u"xmlns", u"http://www.w3.org/2000/xmlns/"},
      {u"xmlns:p", u"xmlns", u"p", u"http://www.w3.org/2000/xmlns/"},
  };
  IXMLDOMElement* root = Element(u"/*");
  ASSERT_TRUE(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    IXMLDOMNode* node = nullptr;
    if (c.path[0] == u'/') {
      node = Select(c.path);
    } else {
      BSTR name = SysAllocString(c.path);
      IXMLDOMAttribute* attribute = nullptr;
      root->getAttributeNode(name, &attribute);
      SysFreeString(name);
      node = attribute;
    }
    ASSERT_TRUE(node);
    BSTR prefix = nullptr, base = nullptr, uri = nullptr;
    ASSERT_EQ(node->get_prefix(&prefix), S_OK);
    ASSERT_EQ(node->get_baseName(&base), S_OK);
    ASSERT_EQ(node->get_namespaceURI(&uri), S_OK);
    EXPECT_EQ(Take(prefix), c.prefix);
    EXPECT_EQ(Take(base), c.base);
    EXPECT_EQ(Take(uri), c.uri);
    node->Release();
  }
  root->Release();
}

TEST_F(XmlEditTest, NamespaceManagerAnswersThePrefixesOfANodeAndItsAncestors) {
  Load(u"<r xmlns:p=\"urn:p\" xmlns:q=\"urn:p\"><a xmlns:p=\"urn:other\"/></r>");
  IMXNamespaceManager* manager = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER, IID_IMXNamespaceManager,
                             reinterpret_cast<void**>(&manager)),
            S_OK);
  IXMLDOMNode* a = Select(u"/r/a");
  ASSERT_TRUE(a);
  auto prefix = [&](const char16_t* uri, LONG index, HRESULT expected) {
    WCHAR buffer[16] = {};
    int size = 16;
    EXPECT_EQ(manager->getPrefixes(uri, index, buffer, &size), expected);
    return std::u16string(buffer);
  };

  // The document's declarations: both prefixes of urn:p.
  ASSERT_EQ(manager->pushNodeContext(doc_, VARIANT_TRUE), S_OK);
  EXPECT_EQ(prefix(u"urn:p", 0, S_OK), u"q");
  EXPECT_EQ(prefix(u"urn:p", 1, S_OK), u"p");
  prefix(u"urn:p", 2, E_INVALIDARG);
  prefix(u"urn:none", 0, E_INVALIDARG);

  // Deep from a: its own p hides the root's, q stays.
  ASSERT_EQ(manager->pushNodeContext(a, VARIANT_TRUE), S_OK);
  EXPECT_EQ(prefix(u"urn:p", 0, S_OK), u"q");
  prefix(u"urn:p", 1, E_INVALIDARG);
  EXPECT_EQ(prefix(u"urn:other", 0, S_OK), u"p");
  ASSERT_EQ(manager->popContext(), S_OK);

  // Shallow from a: only what a declares (the root's context is still below).
  ASSERT_EQ(manager->pushNodeContext(a, VARIANT_FALSE), S_OK);
  EXPECT_EQ(prefix(u"urn:other", 0, S_OK), u"p");
  ASSERT_EQ(manager->popContext(), S_OK);
  ASSERT_EQ(manager->popContext(), S_OK);
  EXPECT_EQ(manager->popContext(), E_FAIL);  // the base context stays
  prefix(u"urn:p", 0, E_INVALIDARG);

  // The size protocol.
  ASSERT_EQ(manager->declarePrefix(u"long", u"urn:long"), S_OK);
  int size = 0;
  EXPECT_EQ(manager->getPrefixes(u"urn:long", 0, nullptr, &size), S_OK);
  EXPECT_EQ(size, 5);
  WCHAR small[3] = {};
  size = 3;
  EXPECT_EQ(manager->getPrefixes(u"urn:long", 0, small, &size), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 5);

  // URIs from the stack or from a node; xml is always bound.
  WCHAR uri[64] = {};
  size = 64;
  EXPECT_EQ(manager->getURI(u"p", a, uri, &size), S_OK);
  EXPECT_EQ(std::u16string(uri), u"urn:other");
  size = 64;
  EXPECT_EQ(manager->getURI(u"xml", nullptr, uri, &size), S_OK);
  EXPECT_EQ(std::u16string(uri), u"http://www.w3.org/XML/1998/namespace");
  size = 64;
  EXPECT_EQ(manager->getURI(u"nope", nullptr, uri, &size), S_FALSE);
  EXPECT_EQ(std::u16string(uri), u"");

  // Declarations in one context may be overridden until that is forbidden.
  EXPECT_EQ(manager->declarePrefix(u"long", u"urn:again"), S_OK);
  ASSERT_EQ(manager->putAllowOverride(VARIANT_FALSE), S_OK);
  EXPECT_EQ(manager->declarePrefix(u"long", u"urn:third"), E_FAIL);
  EXPECT_EQ(manager->declarePrefix(u"xmlns", u"urn:x"), E_INVALIDARG);

  a->Release();
  manager->Release();
}

}  // namespace
