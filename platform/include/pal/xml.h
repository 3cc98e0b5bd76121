// The XML DOM: the document class DOMDocument60 and the node interfaces,
// reached through COM as on Windows (CoCreateInstance of CLSID_DOMDocument60).
//
// The interfaces keep the Windows vtable order, so code written against the
// Windows DOM calls them unchanged; the methods no caller of the layer uses
// answer E_NOTIMPL. Texts go in and out as UTF-16 BSTRs.
//
// Loading (loadXML) takes the text as the UTF-16 string it is; an encoding
// named in the declaration is not used. A document must have exactly one root
// element. Document type declarations are refused, as the Windows DOM refuses
// them by default, so no external entity or DTD is ever fetched or expanded.
// Whitespace-only text is dropped at load and `text` trims the blanks around
// the text it answers (the default, preserveWhiteSpace off). selectSingleNode
// and selectNodes take an XPath 1.0 expression relative to the node.
//
// `load` takes a file path (a BSTR variant): a byte-order mark chooses UTF-16
// or UTF-8, a file without one is read as UTF-8. put_text replaces an
// element's content with one text.
//
// The document answers the level-2 interface IXMLDOMDocument2 with
// setProperty/getProperty for the properties the document classes know:
//  - "SelectionLanguage": "XPath" or "XSLPattern", the language
//    selectSingleNode and selectNodes read. Classes 6.0 and 4.0 know XPath
//    only; 3.0, 2.6 and the version-independent class start with
//    "XSLPattern" and take either. XSL Patterns are read as the subset that
//    shares XPath's paths: names, "*", "@", ".", "..", "/", "//", "|",
//    predicates whose index counts from 0, "end()", text(), node(),
//    comment(), pi(), and the operators $eq$ $ne$ $lt$ $le$ $gt$ $ge$ $and$
//    $or$; anything else (axes, methods after "!", other functions) fails
//    with E_FAIL as a malformed query.
//  - "NewParser" (class 4.0 only; a boolean): which of 4.0's two parsers
//    loads. The layer has one parser, so only the value is kept.
//  - "AllowDocumentFunction" (classes 6.0, 4.0, 3.0 and those answering like
//    it; a boolean, off by default in 6.0): whether XSLT may read other
//    documents. The layer has no XSLT (transformNode answers E_NOTIMPL), so
//    only the value is kept.
// A property a class does not know, or a value it does not take, gives
// E_FAIL; a value of the wrong type E_INVALIDARG.
//
// get_documentElement and element nodes answer IXMLDOMElement, attribute
// nodes IXMLDOMAttribute.
//
// Edits: removeChild takes a direct child out of its parent (any other node
// gives E_INVALIDARG); the node and the objects standing for its descendants
// stay valid, now outside the document. appendChild moves a node to the end of
// an element's children, from the same document, from another one or from
// outside any (a node that is the element itself or one of its ancestors gives
// E_INVALIDARG). The document's createNode makes an element or attribute
// (NODE_ELEMENT, NODE_ATTRIBUTE as a VT_I4 type) outside the
// document: a prefixed name needs a namespace URI, which the node declares
// itself (xmlns:prefix) until it is placed where the prefix is already bound
// to it. setAttributeNode places such an attribute on an element (declaring
// its prefix there when unbound; E_FAIL when the prefix is bound to another
// URI or the attribute already belongs to an element) and answers no old
// attribute. get_prefix and get_baseName split the node's name at its colon;
// get_namespaceURI answers the URI bound to the prefix where the node stands
// (an unprefixed attribute has none).
//
// The namespace manager MXNamespaceManager60 (IMXNamespaceManager) keeps a
// stack of contexts of prefix declarations; "xml" and "xmlns" are always
// bound. pushNodeContext pushes the declarations of a node, with `deep` also
// those of its ancestors (nearer ones win). getDeclaredPrefixes lists every
// prefix in scope, getPrefixes those bound to a URI, innermost first; an index
// past the end gives E_INVALIDARG. The text calls take a buffer and its size
// in characters: without a buffer the size needed (terminator included) is
// answered; too small a buffer gives HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)
// with the size needed. getURI of an unbound prefix gives S_FALSE and an
// empty text.
#pragma once

#include "pal/com.h"

using DOMNodeType = int;
constexpr DOMNodeType NODE_INVALID = 0;
constexpr DOMNodeType NODE_ELEMENT = 1;
constexpr DOMNodeType NODE_ATTRIBUTE = 2;
constexpr DOMNodeType NODE_TEXT = 3;
constexpr DOMNodeType NODE_CDATA_SECTION = 4;
constexpr DOMNodeType NODE_PROCESSING_INSTRUCTION = 7;
constexpr DOMNodeType NODE_COMMENT = 8;
constexpr DOMNodeType NODE_DOCUMENT = 9;

constexpr CLSID CLSID_DOMDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
// The older document classes answer with the same DOM. Which of them a system
// has is the layer setting "msxml.versions" (say "30,26,20"; 20 is the
// version-independent class); without it every class exists.
constexpr CLSID CLSID_DOMDocument40 = {0x88d969c0, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr CLSID CLSID_DOMDocument30 = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
constexpr CLSID CLSID_DOMDocument26 = {0xf5078f1b, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
constexpr CLSID CLSID_DOMDocument = {0x2933bf90, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID IID_IXMLDOMNode = {0x2933bf80, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID IID_IXMLDOMDocument = {0x2933bf81, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID IID_IXMLDOMNodeList = {0x2933bf82, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID IID_IXMLDOMDocument2 = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID IID_IXMLDOMElement = {0x2933bf86, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr IID IID_IXMLDOMAttribute = {0x2933bf85, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};
constexpr CLSID CLSID_MXNamespaceManager60 = {0x88d96a11, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID IID_IMXNamespaceManager = {0xc90352f6, 0x643c, 0x4fbc, {0xbb, 0x23, 0xe9, 0x96, 0xeb, 0x2d, 0x51, 0xfd}};
constexpr IID IID_IXMLDOMNamedNodeMap = {0x2933bf83, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

class IXMLDOMNode;
class IXMLDOMNodeList;
class IXMLDOMNamedNodeMap;
class IXMLDOMDocument;
class IXMLDOMDocumentType;
class IXMLDOMImplementation;
class IXMLDOMElement;
class IXMLDOMDocumentFragment;
class IXMLDOMText;
class IXMLDOMComment;
class IXMLDOMCDATASection;
class IXMLDOMProcessingInstruction;
class IXMLDOMAttribute;
class IXMLDOMEntityReference;
class IXMLDOMParseError;
class IXMLDOMSchemaCollection;

class IXMLDOMNode : public IDispatch {
 public:
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;
  virtual HRESULT put_nodeValue(VARIANT value) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
  virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_lastChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_previousSibling(IXMLDOMNode** sibling) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  virtual HRESULT insertBefore(IXMLDOMNode* child, VARIANT ref, IXMLDOMNode** out) = 0;
  virtual HRESULT replaceChild(IXMLDOMNode* child, IXMLDOMNode* old_child, IXMLDOMNode** out) = 0;
  virtual HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** out) = 0;
  virtual HRESULT appendChild(IXMLDOMNode* child, IXMLDOMNode** out) = 0;
  virtual HRESULT hasChildNodes(VARIANT_BOOL* has) = 0;
  virtual HRESULT get_ownerDocument(IXMLDOMDocument** document) = 0;
  virtual HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) = 0;
  virtual HRESULT get_nodeTypeString(BSTR* type) = 0;
  virtual HRESULT get_text(BSTR* text) = 0;
  virtual HRESULT put_text(BSTR text) = 0;
  virtual HRESULT get_specified(VARIANT_BOOL* specified) = 0;
  virtual HRESULT get_definition(IXMLDOMNode** definition) = 0;
  virtual HRESULT get_nodeTypedValue(VARIANT* value) = 0;
  virtual HRESULT put_nodeTypedValue(VARIANT value) = 0;
  virtual HRESULT get_dataType(VARIANT* type) = 0;
  virtual HRESULT put_dataType(BSTR type) = 0;
  virtual HRESULT get_xml(BSTR* xml) = 0;
  virtual HRESULT transformNode(IXMLDOMNode* stylesheet, BSTR* result) = 0;
  virtual HRESULT selectNodes(BSTR query, IXMLDOMNodeList** nodes) = 0;
  virtual HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) = 0;
  virtual HRESULT get_parsed(VARIANT_BOOL* parsed) = 0;
  virtual HRESULT get_namespaceURI(BSTR* uri) = 0;
  virtual HRESULT get_prefix(BSTR* prefix) = 0;
  virtual HRESULT get_baseName(BSTR* name) = 0;
  virtual HRESULT transformNodeToObject(IXMLDOMNode* stylesheet, VARIANT output) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

class IXMLDOMNodeList : public IDispatch {
 public:
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT nextNode(IXMLDOMNode** item) = 0;
  virtual HRESULT reset() = 0;
  virtual HRESULT get__newEnum(IUnknown** unknown) = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

class IXMLDOMNamedNodeMap : public IDispatch {
 public:
  virtual HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) = 0;
  virtual HRESULT setNamedItem(IXMLDOMNode* item, IXMLDOMNode** out) = 0;
  virtual HRESULT removeNamedItem(BSTR name, IXMLDOMNode** out) = 0;
  virtual HRESULT get_item(LONG index, IXMLDOMNode** item) = 0;
  virtual HRESULT get_length(LONG* length) = 0;
  virtual HRESULT getQualifiedItem(BSTR name, BSTR uri, IXMLDOMNode** item) = 0;
  virtual HRESULT removeQualifiedItem(BSTR name, BSTR uri, IXMLDOMNode** out) = 0;
  virtual HRESULT nextNode(IXMLDOMNode** item) = 0;
  virtual HRESULT reset() = 0;
  virtual HRESULT get__newEnum(IUnknown** unknown) = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

class IXMLDOMDocument : public IXMLDOMNode {
 public:
  virtual HRESULT get_doctype(IXMLDOMDocumentType** doctype) = 0;
  virtual HRESULT get_implementation(IXMLDOMImplementation** impl) = 0;
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
  virtual HRESULT putref_documentElement(IXMLDOMElement* element) = 0;
  virtual HRESULT createElement(BSTR name, IXMLDOMElement** element) = 0;
  virtual HRESULT createDocumentFragment(IXMLDOMDocumentFragment** fragment) = 0;
  virtual HRESULT createTextNode(BSTR data, IXMLDOMText** text) = 0;
  virtual HRESULT createComment(BSTR data, IXMLDOMComment** comment) = 0;
  virtual HRESULT createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) = 0;
  virtual HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMProcessingInstruction** pi) = 0;
  virtual HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;
  virtual HRESULT createEntityReference(BSTR name, IXMLDOMEntityReference** reference) = 0;
  virtual HRESULT getElementsByTagName(BSTR name, IXMLDOMNodeList** nodes) = 0;
  virtual HRESULT createNode(VARIANT type, BSTR name, BSTR uri, IXMLDOMNode** node) = 0;
  virtual HRESULT nodeFromID(BSTR id, IXMLDOMNode** node) = 0;
  virtual HRESULT load(VARIANT source, VARIANT_BOOL* ok) = 0;
  virtual HRESULT get_readyState(LONG* state) = 0;
  virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;
  virtual HRESULT get_url(BSTR* url) = 0;
  virtual HRESULT get_async(VARIANT_BOOL* async) = 0;
  virtual HRESULT put_async(VARIANT_BOOL async) = 0;
  virtual HRESULT abort() = 0;
  virtual HRESULT loadXML(BSTR xml, VARIANT_BOOL* ok) = 0;
  virtual HRESULT save(VARIANT destination) = 0;
  virtual HRESULT get_validateOnParse(VARIANT_BOOL* validate) = 0;
  virtual HRESULT put_validateOnParse(VARIANT_BOOL validate) = 0;
  virtual HRESULT get_resolveExternals(VARIANT_BOOL* resolve) = 0;
  virtual HRESULT put_resolveExternals(VARIANT_BOOL resolve) = 0;
  virtual HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) = 0;
  virtual HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) = 0;
  virtual HRESULT put_onreadystatechange(VARIANT handler) = 0;
  virtual HRESULT put_ondataavailable(VARIANT handler) = 0;
  virtual HRESULT put_ontransformnode(VARIANT handler) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

class IXMLDOMDocument2 : public IXMLDOMDocument {
 public:
  virtual HRESULT get_namespaces(IXMLDOMSchemaCollection** namespaces) = 0;
  virtual HRESULT get_schemas(VARIANT* schemas) = 0;
  virtual HRESULT putref_schemas(VARIANT schemas) = 0;
  virtual HRESULT validate(IXMLDOMParseError** error) = 0;
  virtual HRESULT setProperty(BSTR name, VARIANT value) = 0;
  virtual HRESULT getProperty(BSTR name, VARIANT* value) = 0;

 protected:
  ~IXMLDOMDocument2() = default;
};

class IXMLDOMElement : public IXMLDOMNode {
 public:
  virtual HRESULT get_tagName(BSTR* name) = 0;
  // The attribute's text as a BSTR variant; VT_NULL and S_FALSE when absent.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
  virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
  virtual HRESULT removeAttribute(BSTR name) = 0;
  virtual HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) = 0;
  virtual HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** out) = 0;
  virtual HRESULT removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** out) = 0;
  virtual HRESULT getElementsByTagName(BSTR name, IXMLDOMNodeList** nodes) = 0;
  virtual HRESULT normalize() = 0;

 protected:
  ~IXMLDOMElement() = default;
};

class IXMLDOMAttribute : public IXMLDOMNode {
 public:
  virtual HRESULT get_name(BSTR* name) = 0;
  virtual HRESULT get_value(VARIANT* value) = 0;
  virtual HRESULT put_value(VARIANT value) = 0;

 protected:
  ~IXMLDOMAttribute() = default;
};

class IMXNamespaceManager : public IUnknown {
 public:
  virtual HRESULT putAllowOverride(VARIANT_BOOL allow) = 0;
  virtual HRESULT getAllowOverride(VARIANT_BOOL* allow) = 0;
  virtual HRESULT reset() = 0;
  virtual HRESULT pushContext() = 0;
  virtual HRESULT pushNodeContext(IXMLDOMNode* node, VARIANT_BOOL deep) = 0;
  virtual HRESULT popContext() = 0;
  virtual HRESULT declarePrefix(const WCHAR* prefix, const WCHAR* uri) = 0;
  virtual HRESULT getDeclaredPrefixes(LONG index, WCHAR* prefix, int* size) = 0;
  virtual HRESULT getPrefixes(const WCHAR* uri, LONG index, WCHAR* prefix, int* size) = 0;
  virtual HRESULT getURI(const WCHAR* prefix, IXMLDOMNode* context, WCHAR* uri, int* size) = 0;

 protected:
  ~IMXNamespaceManager() = default;
};
