// The XML DOM over pugixml: one COM object class for the document and its
// nodes (a node answers the document interfaces only when it is the document,
// IXMLDOMElement only when it is an element) and one for an element's
// attribute map.
//
// Every node object holds the parsed tree it belongs to, so a node handed out
// stays valid after its document was released or loaded anew.
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <pugixml.hpp>

#include <vector>

#include "../com/builtin.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "pal/xml.h"
#include "xsl_pattern.h"

namespace pal::xml {
namespace {

// The document properties of IXMLDOMDocument2, with the defaults and the
// choices of the document class the document was made from.
struct Properties {
  explicit Properties(int class_version)
      : version(class_version), xpath(version >= 40), allow_document_function(version != 60) {}
  int version;  // 60, 40, 30, 26, or 20 for the version-independent class
  bool xpath;   // SelectionLanguage: XPath, else XSLPattern
  bool new_parser = false;
  bool allow_document_function;
};

class Node;

struct Tree {
  pugi::xml_document doc;
  // One per document object, shared by the trees of its loads.
  std::shared_ptr<Properties> properties;
  // A tree outside any document: it holds one node that createNode made or
  // removeChild took out (an attribute sits on a holder element). Its top
  // node has no parent.
  bool detached = false;
  // The node objects over this tree, so that a node moved to another tree
  // takes them along instead of leaving them on freed memory.
  std::mutex mutex;
  std::unordered_set<Node*> live;
};

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The URI bound to `prefix` (empty: the default namespace) in scope at
// `element`; nothing when it is unbound.
std::optional<std::string> LookupNamespace(pugi::xml_node element, std::string_view prefix) {
  if (prefix == "xml") return std::string(kXmlNamespace);
  if (prefix == "xmlns") return std::string(kXmlnsNamespace);
  const std::string name = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(name.c_str())) return std::string(a.value());
  return std::nullopt;
}

std::string_view PrefixOf(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}
std::string_view LocalOf(std::string_view name) {
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A name createNode takes: not empty, at most one colon, with text on both
// sides of it.
bool IsQualifiedName(std::string_view name) {
  if (name.empty() || name.find_first_of(" \t\r\n<>&\"'=/") != std::string_view::npos) return false;
  size_t colon = name.find(':');
  if (colon == std::string_view::npos) return true;
  return colon > 0 && colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos;
}

BSTR MakeBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

HRESULT ReturnText(std::u16string_view text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = MakeBstr(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A text of the tree as a BSTR variant.
HRESULT ReturnVariantText(const char* utf8, VARIANT* value) {
  BSTR text = MakeBstr(pal::ToUtf16(utf8));
  if (!text) return E_OUTOFMEMORY;
  value->vt = VT_BSTR;
  value->bstrVal = text;
  return S_OK;
}

std::u16string BstrView(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Trim(std::u16string text) {
  size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  size_t e = text.size();
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// Depth first without recursion: documents may nest deeply.
pugi::xml_node NextInTree(pugi::xml_node node, const pugi::xml_node& root) {
  if (node.first_child()) return node.first_child();
  while (node != root && !node.next_sibling()) node = node.parent();
  return node == root ? pugi::xml_node() : node.next_sibling();
}

void CollectText(const pugi::xml_node& root, std::string& out) {
  for (pugi::xml_node n = NextInTree(root, root); n; n = NextInTree(n, root))
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// What pugixml leaves to its caller in the raw text: an entity reference it
// does not know stays as it stands (the DOM refuses it as undefined: only the
// five predefined entities and character references exist without a DTD),
// and a "<" inside an attribute value is taken as a character.
bool RawTextIsWellFormed(std::u16string_view text) {
  static constexpr std::u16string_view kDefined[] = {u"amp;", u"lt;", u"gt;", u"quot;", u"apos;"};
  size_t i = 0;
  bool in_tag = false;
  char16_t quote = 0;
  auto skip_to = [&](std::u16string_view end) {
    size_t at = text.find(end, i);
    i = at == std::u16string_view::npos ? text.size() : at + end.size();
  };
  while (i < text.size()) {
    char16_t c = text[i];
    if (!in_tag && text.substr(i, 9) == u"<![CDATA[") {
      skip_to(u"]]>");
    } else if (!in_tag && text.substr(i, 4) == u"<!--") {
      skip_to(u"-->");
    } else if (!in_tag && text.substr(i, 2) == u"<?") {
      skip_to(u"?>");
    } else if (c == u'&') {
      std::u16string_view rest = text.substr(i + 1);
      bool known = !rest.empty() && rest[0] == u'#';
      for (auto name : kDefined) known = known || rest.substr(0, name.size()) == name;
      if (!known) return false;
      ++i;
    } else if (in_tag) {
      if (quote) {
        if (c == quote) quote = 0;
        else if (c == u'<') return false;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'>') {
        in_tag = false;
      }
      ++i;
    } else {
      if (c == u'<') in_tag = true;
      ++i;
    }
  }
  return true;
}

bool AttributesAreUnique(const pugi::xml_node& root) {
  for (pugi::xml_node n = NextInTree(root, root); n; n = NextInTree(n, root)) {
    if (n.type() != pugi::node_element || !n.first_attribute() || !n.first_attribute().next_attribute()) continue;
    std::unordered_set<std::string_view> names;
    for (pugi::xml_attribute a : n.attributes())
      if (!names.insert(a.name()).second) return false;
  }
  return true;
}

// IDispatch without type information for an object that implements the
// interfaces given; the first of them also stands for IDispatch.
template <typename First, typename... I>
class DispatchObject : public pal::com::Object<First, I...> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  void* Find(REFIID riid) final {
    return IsEqualIID(riid, IID_IDispatch) ? static_cast<First*>(this) : FindInterface(riid);
  }
  // The interface beyond IUnknown and IDispatch asked for, or null.
  virtual void* FindInterface(REFIID riid) = 0;
};

class Node final : public DispatchObject<IXMLDOMDocument2, IXMLDOMElement, IXMLDOMAttribute> {
 public:
  // The document itself, made from the document class of this version.
  explicit Node(int class_version) : tree_(std::make_shared<Tree>()), is_document_(true) {
    tree_->properties = std::make_shared<Properties>(class_version);
    node_ = tree_->doc;
    Register();
  }
  Node(std::shared_ptr<Tree> tree, pugi::xml_node node) : tree_(std::move(tree)), node_(node) { Register(); }
  Node(std::shared_ptr<Tree> tree, pugi::xml_attribute attribute, pugi::xml_node owner)
      : tree_(std::move(tree)), node_(owner), attribute_(attribute) {
    Register();
  }
  ~Node() override { Unregister(); }

  static HRESULT Wrap(const std::shared_ptr<Tree>& tree, const pugi::xpath_node& found, IXMLDOMNode** out) {
    *out = nullptr;
    Node* node = nullptr;
    if (found.attribute())
      node = new (std::nothrow) Node(tree, found.attribute(), found.parent());
    else if (found.node())
      node = new (std::nothrow) Node(tree, found.node());
    else
      return S_FALSE;
    if (!node) return E_OUTOFMEMORY;
    *out = node->AsNode();
    return S_OK;
  }

  IXMLDOMNode* AsNode() { return static_cast<IXMLDOMDocument2*>(this); }

  // IXMLDOMNode
  HRESULT get_nodeName(BSTR* name) override {
    try {
      return ReturnText(NodeName(), name);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT get_nodeValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_nodeValue(VARIANT) override { return E_NOTIMPL; }
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (!type) return E_INVALIDARG;
    *type = NodeType();
    return S_OK;
  }
  HRESULT get_parentNode(IXMLDOMNode** parent) override {
    if (!parent) return E_INVALIDARG;
    *parent = nullptr;
    if (attribute_ || is_document_) return S_FALSE;
    pugi::xml_node up = node_.parent();
    if (!up || (tree_->detached && up.type() == pugi::node_document)) return S_FALSE;
    if (up.type() == pugi::node_document) {
      // The document object stands for the tree's root.
      auto* doc = new (std::nothrow) Node(tree_, up);
      if (!doc) return E_OUTOFMEMORY;
      doc->is_document_ = true;
      *parent = doc->AsNode();
      return S_OK;
    }
    return Wrap(tree_, pugi::xpath_node(up), parent);
  }
  HRESULT get_childNodes(IXMLDOMNodeList**) override { return E_NOTIMPL; }
  HRESULT get_firstChild(IXMLDOMNode** child) override {
    if (!child) return E_INVALIDARG;
    *child = nullptr;
    if (attribute_) return S_FALSE;
    return Wrap(tree_, pugi::xpath_node(node_.first_child()), child);
  }
  HRESULT get_lastChild(IXMLDOMNode** child) override {
    if (!child) return E_INVALIDARG;
    *child = nullptr;
    if (attribute_) return S_FALSE;
    return Wrap(tree_, pugi::xpath_node(node_.last_child()), child);
  }
  HRESULT get_previousSibling(IXMLDOMNode** sibling) override {
    if (!sibling) return E_INVALIDARG;
    *sibling = nullptr;
    if (attribute_ || is_document_) return S_FALSE;
    return Wrap(tree_, pugi::xpath_node(node_.previous_sibling()), sibling);
  }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override {
    if (!sibling) return E_INVALIDARG;
    *sibling = nullptr;
    if (attribute_ || is_document_) return S_FALSE;
    return Wrap(tree_, pugi::xpath_node(node_.next_sibling()), sibling);
  }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override;
  HRESULT insertBefore(IXMLDOMNode*, VARIANT, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT replaceChild(IXMLDOMNode*, IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** out) override;
  HRESULT appendChild(IXMLDOMNode* child, IXMLDOMNode** out) override;
  HRESULT hasChildNodes(VARIANT_BOOL* has) override {
    if (!has) return E_INVALIDARG;
    *has = (!attribute_ && node_.first_child()) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_ownerDocument(IXMLDOMDocument**) override { return E_NOTIMPL; }
  HRESULT cloneNode(VARIANT_BOOL, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_nodeTypeString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_text(BSTR* text) override {
    try {
      return ReturnText(Text(), text);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT put_text(BSTR text) override {
    try {
      std::string value = pal::ToUtf8(BstrView(text));
      if (attribute_) return attribute_.set_value(value.c_str()) ? S_OK : E_FAIL;
      if (node_.type() != pugi::node_element) return E_NOTIMPL;
      while (node_.first_child()) node_.remove_child(node_.first_child());
      if (!value.empty()) node_.append_child(pugi::node_pcdata).set_value(value.c_str());
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT get_specified(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_definition(IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_nodeTypedValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_nodeTypedValue(VARIANT) override { return E_NOTIMPL; }
  HRESULT get_dataType(VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_dataType(BSTR) override { return E_NOTIMPL; }
  HRESULT get_xml(BSTR* xml) override {
    try {
      return ReturnText(Xml(), xml);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT transformNode(IXMLDOMNode*, BSTR*) override { return E_NOTIMPL; }
  HRESULT selectNodes(BSTR query, IXMLDOMNodeList** nodes) override;
  HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) override {
    if (!node) return E_INVALIDARG;
    *node = nullptr;
    if (attribute_) return S_FALSE;
    try {
      auto text = QueryText(query);
      if (!text) return E_FAIL;
      pugi::xpath_query compiled(text->c_str());
      if (!compiled) return E_FAIL;
      pugi::xpath_node found = compiled.evaluate_node(pugi::xpath_node(node_));
      return Wrap(tree_, found, node);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;  // an expression pugixml refuses
    }
  }
  HRESULT get_parsed(VARIANT_BOOL* parsed) override {
    if (!parsed) return E_INVALIDARG;
    *parsed = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT get_namespaceURI(BSTR* uri) override;
  HRESULT get_prefix(BSTR* prefix) override {
    try {
      return ReturnText(pal::ToUtf16(std::string(PrefixOf(QualifiedName()))), prefix);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT get_baseName(BSTR* name) override {
    try {
      return ReturnText(pal::ToUtf16(std::string(LocalOf(QualifiedName()))), name);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT transformNodeToObject(IXMLDOMNode*, VARIANT) override { return E_NOTIMPL; }

  // IXMLDOMDocument (answered only by the document)
  HRESULT get_doctype(IXMLDOMDocumentType**) override { return E_NOTIMPL; }
  HRESULT get_implementation(IXMLDOMImplementation**) override { return E_NOTIMPL; }
  HRESULT get_documentElement(IXMLDOMElement** element) override;
  HRESULT putref_documentElement(IXMLDOMElement*) override { return E_NOTIMPL; }
  HRESULT createElement(BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
  HRESULT createDocumentFragment(IXMLDOMDocumentFragment**) override { return E_NOTIMPL; }
  HRESULT createTextNode(BSTR, IXMLDOMText**) override { return E_NOTIMPL; }
  HRESULT createComment(BSTR, IXMLDOMComment**) override { return E_NOTIMPL; }
  HRESULT createCDATASection(BSTR, IXMLDOMCDATASection**) override { return E_NOTIMPL; }
  HRESULT createProcessingInstruction(BSTR, BSTR, IXMLDOMProcessingInstruction**) override { return E_NOTIMPL; }
  HRESULT createAttribute(BSTR, IXMLDOMAttribute**) override { return E_NOTIMPL; }
  HRESULT createEntityReference(BSTR, IXMLDOMEntityReference**) override { return E_NOTIMPL; }
  HRESULT getElementsByTagName(BSTR name, IXMLDOMNodeList** nodes) override;
  HRESULT createNode(VARIANT type, BSTR name, BSTR uri, IXMLDOMNode** node) override;
  HRESULT nodeFromID(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT load(VARIANT source, VARIANT_BOOL* ok) override {
    if (source.vt != VT_BSTR) {
      if (ok) *ok = VARIANT_FALSE;
      return is_document_ ? E_INVALIDARG : E_NOTIMPL;
    }
    return Load(ok, [&](std::u16string& text) { return ReadTextFile(BstrView(source.bstrVal), text); });
  }
  HRESULT get_readyState(LONG* state) override {
    if (!state) return E_INVALIDARG;
    *state = 4;  // completed: loading is always synchronous
    return S_OK;
  }
  HRESULT get_parseError(IXMLDOMParseError**) override { return E_NOTIMPL; }
  HRESULT get_url(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_async(VARIANT_BOOL* async) override { return GetFlag(async_, async); }
  HRESULT put_async(VARIANT_BOOL async) override { return PutFlag(async_, async); }
  HRESULT abort() override { return S_OK; }
  HRESULT loadXML(BSTR xml, VARIANT_BOOL* ok) override {
    return Load(ok, [&](std::u16string& text) {
      text = BstrView(xml);
      return true;
    });
  }
  HRESULT save(VARIANT) override { return E_NOTIMPL; }
  HRESULT get_validateOnParse(VARIANT_BOOL* v) override { return GetFlag(validate_, v); }
  HRESULT put_validateOnParse(VARIANT_BOOL v) override { return PutFlag(validate_, v); }
  HRESULT get_resolveExternals(VARIANT_BOOL* v) override { return GetFlag(resolve_externals_, v); }
  HRESULT put_resolveExternals(VARIANT_BOOL v) override { return PutFlag(resolve_externals_, v); }
  HRESULT get_preserveWhiteSpace(VARIANT_BOOL* v) override { return GetFlag(preserve_white_space_, v); }
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL v) override { return PutFlag(preserve_white_space_, v); }
  HRESULT put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ontransformnode(VARIANT) override { return E_NOTIMPL; }

  // IXMLDOMDocument2 (answered only by the document)
  HRESULT get_namespaces(IXMLDOMSchemaCollection**) override { return E_NOTIMPL; }
  HRESULT get_schemas(VARIANT*) override { return E_NOTIMPL; }
  HRESULT putref_schemas(VARIANT) override { return E_NOTIMPL; }
  HRESULT validate(IXMLDOMParseError**) override { return E_NOTIMPL; }
  HRESULT setProperty(BSTR name, VARIANT value) override;
  HRESULT getProperty(BSTR name, VARIANT* value) override;

  // IXMLDOMElement (answered only by elements)
  HRESULT get_tagName(BSTR* name) override { return get_nodeName(name); }
  HRESULT getAttribute(BSTR name, VARIANT* value) override;
  HRESULT setAttribute(BSTR name, VARIANT value) override;
  HRESULT removeAttribute(BSTR name) override;
  HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override;
  HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** out) override;
  HRESULT removeAttributeNode(IXMLDOMAttribute*, IXMLDOMAttribute**) override { return E_NOTIMPL; }
  HRESULT normalize() override { return E_NOTIMPL; }

  // IXMLDOMAttribute (answered only by attributes)
  HRESULT get_name(BSTR* name) override { return get_nodeName(name); }
  HRESULT get_value(VARIANT* value) override {
    if (!value) return E_INVALIDARG;
    VariantInit(value);
    if (!attribute_) return E_NOTIMPL;
    try {
      return ReturnVariantText(attribute_.value(), value);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT put_value(VARIANT value) override {
    if (!attribute_) return E_NOTIMPL;
    if (value.vt != VT_BSTR) return E_INVALIDARG;
    return put_text(value.bstrVal);
  }

  // The layer's own node behind an interface pointer; null for any other.
  static Node* From(IUnknown* unknown) { return unknown ? dynamic_cast<Node*>(unknown) : nullptr; }
  static Node* From(IXMLDOMNode* node) { return node ? dynamic_cast<Node*>(node) : nullptr; }
  static Node* From(IXMLDOMAttribute* node) { return node ? dynamic_cast<Node*>(node) : nullptr; }

  // The element a namespace lookup for this node starts at.
  pugi::xml_node ScopeElement() const {
    if (is_document_) return tree_->doc.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    return node_;
  }

 private:
  void Register() {
    std::lock_guard lock(tree_->mutex);
    tree_->live.insert(this);
  }
  void Unregister() {
    std::lock_guard lock(tree_->mutex);
    tree_->live.erase(this);
  }

  // The name as the document holds it (prefix included); empty for nodes
  // without one.
  std::string QualifiedName() const {
    if (attribute_) return attribute_.name();
    if (!is_document_ && node_.type() == pugi::node_element) return node_.name();
    return std::string();
  }

  // Copies `from` (a node of `source`) to the end of `parent` (a node of
  // `target`), moves the node objects over the subtree to the copy and
  // removes the original. The copy.
  static pugi::xml_node Transplant(std::shared_ptr<Tree> source, pugi::xml_node from, std::shared_ptr<Tree> target,
                                   pugi::xml_node parent);

  // Drops the declarations of an element that its new place already makes.
  static void DropRedundantDeclarations(pugi::xml_node element);

  void* FindInterface(REFIID riid) override {
    if (IsEqualIID(riid, IID_IXMLDOMNode)) return AsNode();
    if (attribute_ && IsEqualIID(riid, IID_IXMLDOMAttribute)) return static_cast<IXMLDOMAttribute*>(this);
    if (is_document_ && (IsEqualIID(riid, IID_IXMLDOMDocument) || IsEqualIID(riid, IID_IXMLDOMDocument2)))
      return static_cast<IXMLDOMDocument2*>(this);
    if (IsElement() && IsEqualIID(riid, IID_IXMLDOMElement)) return static_cast<IXMLDOMElement*>(this);
    return nullptr;
  }

  bool IsElement() const { return !attribute_ && !is_document_ && node_.type() == pugi::node_element; }

  // The XPath text of a query in the document's selection language; nothing
  // for a pattern outside what the layer reads.
  std::optional<std::string> QueryText(BSTR query) const {
    std::u16string text = BstrView(query);
    if (tree_->properties->xpath) return pal::ToUtf8(text);
    auto xpath = XslPatternToXPath(text);
    if (!xpath) return std::nullopt;
    return pal::ToUtf8(*xpath);
  }

  HRESULT GetFlag(bool flag, VARIANT_BOOL* out) {
    if (!out) return E_INVALIDARG;
    *out = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT PutFlag(bool& flag, VARIANT_BOOL value) {
    if (!is_document_) return E_NOTIMPL;
    flag = value != VARIANT_FALSE;
    return S_OK;
  }

  // Replaces the tree with the document `read` gives; an empty document also
  // after a failed load.
  template <typename Read>
  HRESULT Load(VARIANT_BOOL* ok, Read read) {
    if (ok) *ok = VARIANT_FALSE;
    if (!is_document_) return E_NOTIMPL;
    try {
      auto tree = std::make_shared<Tree>();
      tree->properties = tree_->properties;
      Unregister();
      node_ = tree->doc;
      tree_ = tree;
      Register();
      std::u16string text;
      if (!read(text) || !Parse(*tree, text)) {
        tree->doc.reset();
        return S_FALSE;
      }
      if (ok) *ok = VARIANT_TRUE;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // A file's text: UTF-16 or UTF-8 after their byte-order marks, else UTF-8.
  static bool ReadTextFile(const std::u16string& path, std::u16string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    bool read = true;
    while ((read = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    if (!read) return false;
    auto starts = [&](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
      bool big = bytes[0] == '\xFE';
      text.clear();
      for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        auto lo = static_cast<unsigned char>(bytes[i + (big ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(bytes[i + (big ? 0 : 1)]);
        text.push_back(static_cast<char16_t>(lo | (hi << 8)));
      }
      return bytes.size() % 2 == 0;
    }
    if (starts("\xEF\xBB\xBF")) bytes.erase(0, 3);
    text = pal::ToUtf16(bytes);
    return true;
  }

  bool Parse(Tree& tree, const std::u16string& text) const {
    if (text.empty() || !RawTextIsWellFormed(text)) return false;
    // As a fragment, so that text beside the root element stays to be seen.
    unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi |
                       pugi::parse_comments | pugi::parse_fragment;
    if (preserve_white_space_) options |= pugi::parse_ws_pcdata;
    pugi::xml_parse_result result =
        tree.doc.load_buffer(text.data(), text.size() * sizeof(char16_t), options, pugi::encoding_utf16);
    if (!result) return false;
    // Well-formedness that pugixml leaves to its caller: one root element, no
    // text beside it, and no document type (never fetched nor expanded).
    int elements = 0;
    for (pugi::xml_node child : tree.doc.children()) {
      switch (child.type()) {
        case pugi::node_element:
          ++elements;
          break;
        case pugi::node_pcdata:
          if (!Trim(pal::ToUtf16(child.value())).empty()) return false;
          break;
        case pugi::node_doctype:
        case pugi::node_cdata:
          return false;
        default:
          break;
      }
    }
    return elements == 1 && AttributesAreUnique(tree.doc);
  }

  std::u16string NodeName() const {
    if (attribute_) return pal::ToUtf16(attribute_.name());
    if (is_document_) return u"#document";
    switch (node_.type()) {
      case pugi::node_pcdata:
        return u"#text";
      case pugi::node_cdata:
        return u"#cdata-section";
      case pugi::node_comment:
        return u"#comment";
      default:
        return pal::ToUtf16(node_.name());
    }
  }

  DOMNodeType NodeType() const {
    if (attribute_) return NODE_ATTRIBUTE;
    if (is_document_) return NODE_DOCUMENT;
    switch (node_.type()) {
      case pugi::node_element:
        return NODE_ELEMENT;
      case pugi::node_pcdata:
        return NODE_TEXT;
      case pugi::node_cdata:
        return NODE_CDATA_SECTION;
      case pugi::node_comment:
        return NODE_COMMENT;
      case pugi::node_pi:
      case pugi::node_declaration:
        return NODE_PROCESSING_INSTRUCTION;
      default:
        return NODE_INVALID;
    }
  }

  std::u16string Text() const {
    std::string raw;
    if (attribute_) return pal::ToUtf16(attribute_.value());
    if (node_.type() == pugi::node_element || node_.type() == pugi::node_document)
      CollectText(node_, raw);
    else
      raw = node_.value();
    std::u16string text = pal::ToUtf16(raw);
    return preserve_white_space_ ? text : Trim(std::move(text));
  }

  std::u16string Xml() const {
    StringWriter writer;
    if (attribute_) {
      pugi::xml_document scratch;
      scratch.append_child("a").append_attribute(attribute_.name()).set_value(attribute_.value());
      scratch.first_child().print(writer, "", pugi::format_raw);
      // "<a name=\"value\"/>" less the element around it.
      std::string& t = writer.text;
      size_t begin = t.find(' ');
      size_t end = t.rfind('/');
      return pal::ToUtf16(begin == std::string::npos || end <= begin ? std::string() : t.substr(begin + 1, end - begin - 1));
    }
    if (is_document_ || node_.type() == pugi::node_document)
      static_cast<const pugi::xml_document&>(tree_->doc).save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    else
      node_.print(writer, "", pugi::format_raw);
    return pal::ToUtf16(writer.text);
  }

  std::shared_ptr<Tree> tree_;
  pugi::xml_node node_;
  pugi::xml_attribute attribute_;
  bool is_document_ = false;
  bool async_ = true;
  bool validate_ = true;
  bool resolve_externals_ = false;
  bool preserve_white_space_ = false;

  friend class AttributeMap;
};

// nextNode and reset of the DOM's lists: a cursor over get_item.
template <typename I>
class ListObject : public DispatchObject<I> {
 public:
  HRESULT nextNode(IXMLDOMNode** item) override {
    HRESULT hr = this->get_item(cursor_, item);
    if (hr == S_OK) ++cursor_;
    return hr;
  }
  HRESULT reset() override {
    cursor_ = 0;
    return S_OK;
  }
  HRESULT get__newEnum(IUnknown**) override { return E_NOTIMPL; }

 private:
  LONG cursor_ = 0;
};

class AttributeMap final : public ListObject<IXMLDOMNamedNodeMap> {
 public:
  AttributeMap(std::shared_ptr<Tree> tree, pugi::xml_node element) : tree_(std::move(tree)), element_(element) {}

  HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
    try {
      pugi::xml_attribute a = element_.attribute(pal::ToUtf8(BstrView(name)).c_str());
      return Node::Wrap(tree_, pugi::xpath_node(a, element_), item);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT setNamedItem(IXMLDOMNode*, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT removeNamedItem(BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
    if (index < 0) return S_FALSE;
    LONG i = 0;
    for (pugi::xml_attribute a : element_.attributes())
      if (i++ == index) return Node::Wrap(tree_, pugi::xpath_node(a, element_), item);
    return S_FALSE;
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_INVALIDARG;
    LONG n = 0;
    for (auto it = element_.attributes_begin(); it != element_.attributes_end(); ++it) ++n;
    *length = n;
    return S_OK;
  }
  HRESULT getQualifiedItem(BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }
  HRESULT removeQualifiedItem(BSTR, BSTR, IXMLDOMNode**) override { return E_NOTIMPL; }

 private:
  void* FindInterface(REFIID riid) override {
    return IsEqualIID(riid, IID_IXMLDOMNamedNodeMap) ? static_cast<IXMLDOMNamedNodeMap*>(this) : nullptr;
  }

  std::shared_ptr<Tree> tree_;
  pugi::xml_node element_;
};

class NodeList final : public ListObject<IXMLDOMNodeList> {
 public:
  NodeList(std::shared_ptr<Tree> tree, pugi::xpath_node_set nodes) : tree_(std::move(tree)) {
    for (const pugi::xpath_node& n : nodes) nodes_.push_back(n);
  }
  NodeList(std::shared_ptr<Tree> tree, std::vector<pugi::xpath_node> nodes)
      : tree_(std::move(tree)), nodes_(std::move(nodes)) {}

  HRESULT get_item(LONG index, IXMLDOMNode** item) override {
    if (!item) return E_INVALIDARG;
    *item = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= nodes_.size()) return S_FALSE;
    return Node::Wrap(tree_, nodes_[static_cast<size_t>(index)], item);
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_INVALIDARG;
    *length = static_cast<LONG>(nodes_.size());
    return S_OK;
  }

 private:
  void* FindInterface(REFIID riid) override {
    return IsEqualIID(riid, IID_IXMLDOMNodeList) ? static_cast<IXMLDOMNodeList*>(this) : nullptr;
  }

  std::shared_ptr<Tree> tree_;
  std::vector<pugi::xpath_node> nodes_;
};

HRESULT Node::selectNodes(BSTR query, IXMLDOMNodeList** nodes) {
  if (!nodes) return E_INVALIDARG;
  *nodes = nullptr;
  try {
    pugi::xpath_node_set found;
    if (!attribute_) {
      auto text = QueryText(query);
      if (!text) return E_FAIL;
      pugi::xpath_query compiled(text->c_str());
      if (!compiled) return E_FAIL;
      found = compiled.evaluate_node_set(pugi::xpath_node(node_));
      found.sort();
    }
    auto* list = new NodeList(tree_, found);  // bad_alloc is caught below
    *nodes = list;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;  // an expression pugixml refuses, or one that gives no node set
  }
}

HRESULT Node::get_attributes(IXMLDOMNamedNodeMap** attributes) {
  if (!attributes) return E_INVALIDARG;
  *attributes = nullptr;
  if (attribute_ || node_.type() != pugi::node_element) return S_FALSE;
  auto* map = new (std::nothrow) AttributeMap(tree_, node_);
  if (!map) return E_OUTOFMEMORY;
  *attributes = map;
  return S_OK;
}

HRESULT Node::get_documentElement(IXMLDOMElement** element) {
  if (!element) return E_INVALIDARG;
  *element = nullptr;
  if (!is_document_) return E_NOTIMPL;
  pugi::xml_node root = tree_->doc.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
  if (!root) return S_FALSE;
  auto* node = new (std::nothrow) Node(tree_, root);
  if (!node) return E_OUTOFMEMORY;
  *element = node;
  return S_OK;
}

HRESULT Node::getElementsByTagName(BSTR name, IXMLDOMNodeList** nodes) {
  if (!nodes) return E_INVALIDARG;
  *nodes = nullptr;
  if (!is_document_ && !IsElement()) return E_NOTIMPL;
  try {
    std::string wanted = pal::ToUtf8(BstrView(name));
    std::vector<pugi::xpath_node> found;
    for (pugi::xml_node n = NextInTree(node_, node_); n; n = NextInTree(n, node_))
      if (n.type() == pugi::node_element && (wanted == "*" || wanted == n.name())) found.emplace_back(n);
    *nodes = new NodeList(tree_, std::move(found));
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::getAttribute(BSTR name, VARIANT* value) {
  if (!value) return E_INVALIDARG;
  VariantInit(value);
  value->vt = VT_NULL;
  if (!IsElement()) return E_NOTIMPL;
  try {
    pugi::xml_attribute a = node_.attribute(pal::ToUtf8(BstrView(name)).c_str());
    if (!a) return S_FALSE;
    return ReturnVariantText(a.value(), value);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::setAttribute(BSTR name, VARIANT value) {
  if (!IsElement()) return E_NOTIMPL;
  if (value.vt != VT_BSTR) return E_INVALIDARG;
  try {
    std::string key = pal::ToUtf8(BstrView(name));
    if (key.empty()) return E_INVALIDARG;
    pugi::xml_attribute a = node_.attribute(key.c_str());
    if (!a) a = node_.append_attribute(key.c_str());
    return a.set_value(pal::ToUtf8(BstrView(value.bstrVal)).c_str()) ? S_OK : E_FAIL;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::removeAttribute(BSTR name) {
  if (!IsElement()) return E_NOTIMPL;
  try {
    node_.remove_attribute(pal::ToUtf8(BstrView(name)).c_str());
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::setProperty(BSTR name, VARIANT value) {
  if (!is_document_) return E_NOTIMPL;
  Properties& p = *tree_->properties;
  const std::u16string key = BstrView(name);
  auto flag = [&](bool known, bool& field) {
    if (!known) return E_FAIL;
    if (value.vt != VT_BOOL) return E_INVALIDARG;
    field = value.boolVal != VARIANT_FALSE;
    return S_OK;
  };
  if (key == u"SelectionLanguage") {
    if (value.vt != VT_BSTR) return E_INVALIDARG;
    const std::u16string language = BstrView(value.bstrVal);
    if (language == u"XPath") {
      p.xpath = true;
    } else if (language == u"XSLPattern" && p.version < 40) {
      p.xpath = false;
    } else {
      return E_FAIL;
    }
    return S_OK;
  }
  if (key == u"NewParser") return flag(p.version == 40, p.new_parser);
  if (key == u"AllowDocumentFunction") return flag(true, p.allow_document_function);
  return E_FAIL;
}

HRESULT Node::getProperty(BSTR name, VARIANT* value) {
  if (!value) return E_INVALIDARG;
  VariantInit(value);
  if (!is_document_) return E_NOTIMPL;
  const Properties& p = *tree_->properties;
  const std::u16string key = BstrView(name);
  auto flag = [&](bool known, bool field) {
    if (!known) return E_FAIL;
    value->vt = VT_BOOL;
    value->boolVal = field ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  };
  if (key == u"SelectionLanguage") {
    value->bstrVal = SysAllocString(p.xpath ? u"XPath" : u"XSLPattern");
    if (!value->bstrVal) return E_OUTOFMEMORY;
    value->vt = VT_BSTR;
    return S_OK;
  }
  if (key == u"NewParser") return flag(p.version == 40, p.new_parser);
  if (key == u"AllowDocumentFunction") return flag(true, p.allow_document_function);
  return E_FAIL;
}

pugi::xml_node Node::Transplant(std::shared_ptr<Tree> source, pugi::xml_node from, std::shared_ptr<Tree> target,
                                pugi::xml_node parent) {
  pugi::xml_node copy = parent.append_copy(from);
  if (!copy) throw std::bad_alloc();
  std::unordered_map<pugi::xml_node_struct*, pugi::xml_node> moved;
  for (pugi::xml_node a = from, b = copy; a && b; a = NextInTree(a, from), b = NextInTree(b, copy))
    moved.emplace(a.internal_object(), b);
  {
    std::unique_lock<std::mutex> lock_source(source->mutex, std::defer_lock);
    std::unique_lock<std::mutex> lock_target(target->mutex, std::defer_lock);
    if (source == target)
      lock_source.lock();
    else
      std::lock(lock_source, lock_target);
    for (auto it = source->live.begin(); it != source->live.end();) {
      Node* n = *it;
      auto found = n->is_document_ ? moved.end() : moved.find(n->node_.internal_object());
      if (found == moved.end()) {
        ++it;
        continue;
      }
      if (n->attribute_) {
        // The same attribute by its place on the copied element.
        size_t index = 0;
        for (pugi::xml_attribute a = n->node_.first_attribute(); a && a != n->attribute_; a = a.next_attribute()) ++index;
        pugi::xml_attribute b = found->second.first_attribute();
        while (b && index--) b = b.next_attribute();
        n->attribute_ = b;
      }
      n->node_ = found->second;
      if (source == target) {
        ++it;
        continue;
      }
      n->tree_ = target;
      target->live.insert(n);
      it = source->live.erase(it);
    }
  }
  from.parent().remove_child(from);
  return copy;
}

void Node::DropRedundantDeclarations(pugi::xml_node element) {
  pugi::xml_node outer = element.parent();
  for (pugi::xml_attribute a = element.first_attribute(); a;) {
    pugi::xml_attribute next = a.next_attribute();
    std::string_view name = a.name();
    if (name == "xmlns" || PrefixOf(name) == "xmlns") {
      auto bound = LookupNamespace(outer, name == "xmlns" ? std::string_view() : LocalOf(name));
      if (bound && *bound == a.value()) element.remove_attribute(a);
    }
    a = next;
  }
}

HRESULT Node::removeChild(IXMLDOMNode* child, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  Node* c = From(child);
  if (!c || attribute_ || c->attribute_ || c->is_document_ || c->tree_ != tree_ || c->node_.parent() != node_ ||
      (tree_->detached && node_.type() == pugi::node_document))
    return E_INVALIDARG;
  try {
    auto outside = std::make_shared<Tree>();
    outside->properties = tree_->properties;
    outside->detached = true;
    Transplant(tree_, c->node_, outside, outside->doc);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (out) {
    child->AddRef();
    *out = child;
  }
  return S_OK;
}

HRESULT Node::appendChild(IXMLDOMNode* child, IXMLDOMNode** out) {
  if (out) *out = nullptr;
  Node* c = From(child);
  if (!c || c->attribute_ || c->is_document_ || attribute_ || !c->node_) return E_INVALIDARG;
  if (is_document_) {
    // A document holds one element, and nothing is added beside it here.
    if (c->node_.type() != pugi::node_element || ScopeElement()) return E_INVALIDARG;
  } else if (node_.type() != pugi::node_element) {
    return E_INVALIDARG;
  }
  if (c->tree_ == tree_)
    for (pugi::xml_node n = node_; n; n = n.parent())
      if (n == c->node_) return E_INVALIDARG;
  try {
    pugi::xml_node placed;
    if (c->tree_ == tree_) {
      placed = node_.append_move(c->node_);
      if (!placed) return E_FAIL;
    } else {
      placed = Transplant(c->tree_, c->node_, tree_, node_);
    }
    if (placed.type() == pugi::node_element) DropRedundantDeclarations(placed);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (out) {
    child->AddRef();
    *out = child;
  }
  return S_OK;
}

HRESULT Node::get_namespaceURI(BSTR* uri) {
  if (!uri) return E_INVALIDARG;
  *uri = nullptr;
  try {
    std::string name = QualifiedName();
    std::optional<std::string> bound;
    if (attribute_) {
      if (name == "xmlns")
        bound = std::string(kXmlnsNamespace);
      else if (!PrefixOf(name).empty())
        bound = LookupNamespace(node_, PrefixOf(name));
    } else if (!name.empty()) {
      bound = LookupNamespace(node_, PrefixOf(name));
    }
    return ReturnText(pal::ToUtf16(bound.value_or(std::string())), uri);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::createNode(VARIANT type, BSTR name, BSTR uri, IXMLDOMNode** node) {
  if (!node) return E_INVALIDARG;
  *node = nullptr;
  if (!is_document_) return E_NOTIMPL;
  if (type.vt != VT_I4) return E_INVALIDARG;
  const LONG kind = type.lVal;
  if (kind != NODE_ELEMENT && kind != NODE_ATTRIBUTE) return E_NOTIMPL;
  try {
    const std::string qualified = pal::ToUtf8(BstrView(name));
    const std::string space = pal::ToUtf8(BstrView(uri));
    const std::string_view prefix = PrefixOf(qualified);
    if (!IsQualifiedName(qualified) || prefix == "xmlns" || qualified == "xmlns") return E_INVALIDARG;
    // A prefix needs its URI; an unprefixed attribute is in no namespace.
    if ((!prefix.empty() && space.empty()) || (kind == NODE_ATTRIBUTE && prefix.empty() && !space.empty()))
      return E_INVALIDARG;
    if (prefix == "xml" && space != kXmlNamespace) return E_INVALIDARG;
    auto tree = std::make_shared<Tree>();
    tree->properties = tree_->properties;
    tree->detached = true;
    const std::string declaration = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    Node* made = nullptr;
    if (kind == NODE_ELEMENT) {
      pugi::xml_node element = tree->doc.append_child(qualified.c_str());
      if (!space.empty() && prefix != "xml") element.append_attribute(declaration.c_str()).set_value(space.c_str());
      made = new Node(tree, element);
    } else {
      pugi::xml_node holder = tree->doc.append_child("a");
      if (!space.empty() && prefix != "xml") holder.append_attribute(declaration.c_str()).set_value(space.c_str());
      made = new Node(tree, holder.append_attribute(qualified.c_str()), holder);
    }
    *node = made->AsNode();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) {
  if (!attribute) return E_INVALIDARG;
  *attribute = nullptr;
  if (!IsElement()) return E_NOTIMPL;
  try {
    pugi::xml_attribute a = node_.attribute(pal::ToUtf8(BstrView(name)).c_str());
    if (!a) return S_FALSE;
    *attribute = new Node(tree_, a, node_);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT Node::setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** out) {
  if (out) *out = nullptr;
  if (!IsElement()) return E_NOTIMPL;
  Node* a = From(attribute);
  if (!a || !a->attribute_) return E_INVALIDARG;
  // An attribute that belongs to an element stays where it is.
  if (!a->tree_->detached) return E_FAIL;
  try {
    const std::string name = a->attribute_.name();
    const std::string value = a->attribute_.value();
    const std::string_view prefix = PrefixOf(name);
    std::optional<std::string> wanted;
    if (!prefix.empty() && prefix != "xml") wanted = LookupNamespace(a->node_, prefix);
    if (wanted) {
      auto bound = LookupNamespace(node_, prefix);
      if (bound && *bound != *wanted) return E_FAIL;
      if (!bound) node_.append_attribute(("xmlns:" + std::string(prefix)).c_str()).set_value(wanted->c_str());
    }
    pugi::xml_attribute placed = node_.attribute(name.c_str());
    if (!placed) placed = node_.append_attribute(name.c_str());
    if (!placed.set_value(value.c_str())) return E_OUTOFMEMORY;
    // The caller's object now stands for the attribute on this element.
    std::shared_ptr<Tree> old = a->tree_;
    {
      std::scoped_lock lock(old->mutex, tree_->mutex);
      old->live.erase(a);
      tree_->live.insert(a);
    }
    a->tree_ = tree_;
    a->node_ = node_;
    a->attribute_ = placed;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The namespace manager: a stack of contexts of declarations.
class NamespaceManager final : public pal::com::Object<IMXNamespaceManager> {
 public:
  NamespaceManager() { reset(); }

  HRESULT putAllowOverride(VARIANT_BOOL allow) override {
    allow_override_ = allow != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT getAllowOverride(VARIANT_BOOL* allow) override {
    if (!allow) return E_INVALIDARG;
    *allow = allow_override_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT reset() override {
    try {
      contexts_.assign(1, Context{{u"xml", pal::ToUtf16(std::string(kXmlNamespace))},
                                  {u"xmlns", pal::ToUtf16(std::string(kXmlnsNamespace))}});
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT pushContext() override {
    try {
      contexts_.emplace_back();
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) override {
    Node* n = Node::From(node);
    if (!n) return E_INVALIDARG;
    try {
      pugi::xml_node start = n->ScopeElement();
      if (start.type() != pugi::node_element) start = start.parent();
      std::vector<pugi::xml_node> chain;
      for (pugi::xml_node e = start; e && e.type() == pugi::node_element; e = e.parent()) {
        chain.push_back(e);
        if (deep == VARIANT_FALSE) break;
      }
      Context context;
      // Outermost first, so that a nearer declaration replaces a farther one.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (pugi::xml_attribute a : it->attributes()) {
          std::string_view name = a.name();
          if (name != "xmlns" && PrefixOf(name) != "xmlns") continue;
          Declare(context, pal::ToUtf16(std::string(name == "xmlns" ? std::string_view() : LocalOf(name))),
                  pal::ToUtf16(a.value()));
        }
      contexts_.push_back(std::move(context));
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT popContext() override {
    if (contexts_.size() <= 1) return E_FAIL;
    contexts_.pop_back();
    return S_OK;
  }
  HRESULT declarePrefix(const WCHAR* prefix, const WCHAR* uri) override {
    try {
      std::u16string p = prefix ? std::u16string(prefix) : std::u16string();
      if (p == u"xml" || p == u"xmlns" || p.find(u':') != std::u16string::npos) return E_INVALIDARG;
      Context& top = contexts_.back();
      for (auto& d : top)
        if (d.first == p) {
          if (!allow_override_) return E_FAIL;
          d.second = uri ? uri : u"";
          return S_OK;
        }
      top.emplace_back(std::move(p), uri ? uri : u"");
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT getDeclaredPrefixes(LONG index, WCHAR* prefix, int* size) override {
    try {
      auto scope = InScope();
      if (index < 0 || static_cast<size_t>(index) >= scope.size()) return E_INVALIDARG;
      return CopyOut(scope[static_cast<size_t>(index)].first, prefix, size);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT getPrefixes(const WCHAR* uri, LONG index, WCHAR* prefix, int* size) override {
    if (!uri) return E_INVALIDARG;
    try {
      std::vector<std::u16string> found;
      for (auto& d : InScope())
        if (d.second == uri) found.push_back(d.first);
      if (index < 0 || static_cast<size_t>(index) >= found.size()) return E_INVALIDARG;
      return CopyOut(found[static_cast<size_t>(index)], prefix, size);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT getURI(const WCHAR* prefix, IXMLDOMNode* context, WCHAR* uri, int* size) override {
    try {
      std::u16string p = prefix ? std::u16string(prefix) : std::u16string();
      std::optional<std::u16string> bound;
      if (context) {
        Node* n = Node::From(context);
        if (!n) return E_INVALIDARG;
        auto found = LookupNamespace(n->ScopeElement(), pal::ToUtf8(p));
        if (found) bound = pal::ToUtf16(*found);
      } else {
        for (auto& d : InScope())
          if (d.first == p) {
            bound = d.second;
            break;
          }
      }
      HRESULT hr = CopyOut(bound.value_or(std::u16string()), uri, size);
      return hr == S_OK && !bound ? S_FALSE : hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  using Context = std::vector<std::pair<std::u16string, std::u16string>>;

  static void Declare(Context& context, std::u16string prefix, std::u16string uri) {
    for (auto& d : context)
      if (d.first == prefix) {
        d.second = std::move(uri);
        return;
      }
    context.emplace_back(std::move(prefix), std::move(uri));
  }

  // Every binding in scope, innermost first, each prefix once.
  Context InScope() const {
    Context scope;
    for (auto c = contexts_.rbegin(); c != contexts_.rend(); ++c)
      for (auto d = c->rbegin(); d != c->rend(); ++d) {
        bool seen = false;
        for (auto& s : scope) seen = seen || s.first == d->first;
        if (!seen) scope.push_back(*d);
      }
    return scope;
  }

  static HRESULT CopyOut(const std::u16string& text, WCHAR* buffer, int* size) {
    if (!size) return E_INVALIDARG;
    const int needed = static_cast<int>(text.size()) + 1;
    if (!buffer) {
      *size = needed;
      return S_OK;
    }
    if (*size < needed) {
      *size = needed;
      return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    *size = needed;
    return S_OK;
  }

  void* Find(REFIID riid) override {
    return IsEqualIID(riid, IID_IMXNamespaceManager) ? static_cast<IMXNamespaceManager*>(this) : nullptr;
  }

  std::vector<Context> contexts_;
  bool allow_override_ = true;
};

// The class object of one document class: its documents keep the version.
class DocumentFactory final : public IClassFactory {
 public:
  explicit DocumentFactory(int version) : version_(version) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Node* document = nullptr;
    try {
      document = new Node(version_);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    HRESULT hr = document->QueryInterface(riid, ppv);
    document->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  int version() const { return version_; }

 private:
  int version_;
};

}  // namespace

IClassFactory* NamespaceManagerFactory() {
  static pal::com::BuiltinClassFactory<NamespaceManager> factory;
  return &factory;
}

IClassFactory* DomDocumentFactory(int version) {
  static DocumentFactory factories[] = {DocumentFactory(60), DocumentFactory(40), DocumentFactory(30),
                                        DocumentFactory(26), DocumentFactory(20)};
  for (auto& f : factories)
    if (f.version() == version) return &f;
  return &factories[0];
}

}  // namespace pal::xml
