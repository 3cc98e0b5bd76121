/*
 * Wraps MSXML documents, nodes and lists so that each wrapper holds one COM reference and releases
 * it when destroyed. Loading a file first checks that it opens, then creates a fresh document from
 * the newest usable class, sets its query and parsing options, and only then parses. Walking
 * starts at the root element and goes on through XPath selections, each giving a new wrapper owned
 * by the caller. Failures come back as null, FALSE, -1 or empty text, and a ComError raised while
 * building a query or text string is caught inside the method.
 */
#include "xml/XmlDocument.h"

#include "pal/files.h"
#include "engine/Bstr.h"
#include "ini/SetupIni.h"


CXmlNode::CXmlNode(IXMLDOMNode* node) : node_(node) {}
CXmlNode::~CXmlNode() {
  if (node_) node_->Release();
}

std::unique_ptr<CXmlNodeList> CXmlNode::SelectNodes(const WCHAR* xpath) const try {
  if (!node_) return nullptr;
  Bstr query(xpath);
  IXMLDOMNodeList* list = nullptr;
  if (FAILED(node_->selectNodes(query, &list)) || !list) return nullptr;
  return std::make_unique<CXmlNodeList>(list);
} catch (const ComError&) {
  return nullptr;
}

std::unique_ptr<CXmlNode> CXmlNode::SelectSingleNode(const WCHAR* xpath) const try {
  if (!node_) return nullptr;
  Bstr query(xpath);
  IXMLDOMNode* node = nullptr;
  // The pointer needs its own test: a query without a match returns S_FALSE, which FAILED does not
  // catch, and leaves the node null.
  if (FAILED(node_->selectSingleNode(query, &node)) || !node) return nullptr;
  return std::make_unique<CXmlNode>(node);
} catch (const ComError&) {
  return nullptr;
}

// Takes elements only, leaving out text and comments. It relies on the document having been
// switched to XPath when it was created.
std::unique_ptr<CXmlNodeList> CXmlNode::GetChildElements() const { return SelectNodes(u"child::*"); }

std::u16string CXmlNode::GetName() const {
  if (!node_) return {};
  Bstr name;
  if (FAILED(node_->get_nodeName(name.Out()))) return {};
  return name.Text();
}

BOOL CXmlNode::GetText(std::u16string& text) const {
  text.clear();
  if (!node_) return FALSE;
  Bstr value;
  if (FAILED(node_->get_text(value.Out()))) return FALSE;
  text = value.Text();
  return TRUE;
}

// Drops the success flag, so a failed read and an empty element both give empty text.
std::u16string CXmlNode::GetText() const {
  std::u16string text;
  GetText(text);
  return text;
}

BOOL CXmlNode::SetText(const WCHAR* text) try {
  if (!node_) return FALSE;
  Bstr value(text);
  return SUCCEEDED(node_->put_text(value)) ? TRUE : FALSE;
} catch (const ComError&) {
  return FALSE;
}

// Not const, because it may change the document. A wrapper without a node also ends in the empty
// branch, where SetText does nothing and the result is still 0.
LONG CXmlNode::GetInt() {
  std::u16string text = GetText();
  if (text.empty()) {
    SetText(u"0");
    return 0;
  }
  return setup_ini::Wtol(text);
}

CXmlNodeList::CXmlNodeList(IXMLDOMNodeList* list) : list_(list) {}
CXmlNodeList::~CXmlNodeList() {
  if (list_) list_->Release();
}

LONG CXmlNodeList::GetLength() const {
  if (!list_) return -1;
  LONG length = 0;
  return SUCCEEDED(list_->get_length(&length)) ? length : -1;
}

std::unique_ptr<CXmlNode> CXmlNodeList::GetItem(LONG index) const {
  // If the length cannot be read it is -1, which any index from 0 up exceeds, so this test covers
  // that failure as well.
  if (!list_ || index < 0 || index >= GetLength()) return nullptr;
  IXMLDOMNode* node = nullptr;
  if (FAILED(list_->get_item(index, &node)) || !node) return nullptr;
  return std::make_unique<CXmlNode>(node);
}

void CXmlDocument::Clear() {
  if (document_) document_->Release();
  document_ = nullptr;
  path_.clear();
  parserVersion_ = 0;
}

// The earlier document is dropped first, so it is gone even when no class can be created.
BOOL CXmlDocument::CreateXmlDocument() {
  Clear();
  static const struct {
    const CLSID* clsid;
    int version;
  } kClasses[] = {{&CLSID_DOMDocument60, 60},
                  {&CLSID_DOMDocument40, 40},
                  {&CLSID_DOMDocument30, 30},
                  {&CLSID_DOMDocument26, 26},
                  {&CLSID_DOMDocument, 20}};
  // Runs from newest to oldest and stops at the first class that offers the level-2 document
  // interface; one that can be created but lacks it is passed over.
  for (const auto& c : kClasses) {
    IUnknown* unknown = nullptr;
    if (FAILED(CoCreateInstance(*c.clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown))))
      continue;
    IXMLDOMDocument2* document = nullptr;
    if (SUCCEEDED(OleRun(unknown)))
      unknown->QueryInterface(IID_IXMLDOMDocument2, reinterpret_cast<void**>(&document));
    // Gives up the creation reference in either case; the one kept in document_ comes from
    // QueryInterface.
    unknown->Release();
    if (!document) continue;
    document_ = document;
    parserVersion_ = c.version;
    break;
  }
  if (!document_) return FALSE;
  // Has to follow the loop, since it uses both document_ and parserVersion_. The options after it
  // affect parsing, so they are set before anything is loaded.
  SetSelectionProperties();
  document_->put_resolveExternals(VARIANT_TRUE);
  document_->put_preserveWhiteSpace(VARIANT_FALSE);
  document_->put_validateOnParse(VARIANT_FALSE);
  return TRUE;
}

BOOL CXmlDocument::LoadXmlFile(const WCHAR* path) {
  if (!path) return FALSE;
  // Opened only as a test, before CreateXmlDocument clears anything; this is what lets an
  // unopenable file leave the earlier document in place.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  if (!CreateXmlDocument()) return FALSE;
  // Set after creation, which clears the path. It stays set when parsing fails.
  path_ = path;
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(path);
  VARIANT_BOOL ok = VARIANT_FALSE;
  HRESULT hr = source.bstrVal ? document_->load(source, &ok) : E_OUTOFMEMORY;
  VariantClear(&source);
  // Malformed XML can return S_FALSE, which counts as success, so the flag has to be checked too.
  return SUCCEEDED(hr) && ok == VARIANT_TRUE ? TRUE : FALSE;
}

// The language files are walked with XPath ("child::*"), which the older
// classes only read once asked to; 4.0's newer parser is the one to load with.
// A class that refuses a property keeps its defaults for the rest.
void CXmlDocument::SetSelectionProperties() try {
  // Clears the value whether or not the property was accepted, so a caller must fill it again
  // before passing it a second time.
  auto set = [&](const WCHAR* name, VARIANT& value) {
    Bstr key(name);
    HRESULT hr = document_->setProperty(key, value);
    VariantClear(&value);
    return SUCCEEDED(hr);
  };
  VARIANT language;
  VariantInit(&language);
  language.vt = VT_BSTR;
  language.bstrVal = SysAllocString(u"XPath");
  if (!language.bstrVal || !set(u"SelectionLanguage", language)) return;
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  on.boolVal = VARIANT_TRUE;
  // For other versions the call is skipped, which does not count as a refusal, so they go on to
  // the next property.
  if (parserVersion_ == 40 && !set(u"NewParser", on)) return;
  // Filled again because setting NewParser has cleared it on 4.0.
  on.vt = VT_BOOL;
  on.boolVal = VARIANT_TRUE;
  set(u"AllowDocumentFunction", on);
} catch (const ComError&) {
}

// A document without a root element makes the call succeed with a null pointer, giving a wrapper
// whose IsNull is true.
std::unique_ptr<CXmlNode> CXmlDocument::GetDocumentElement() const {
  if (!document_) return nullptr;
  IXMLDOMElement* root = nullptr;
  if (FAILED(document_->get_documentElement(&root))) return nullptr;
  return std::make_unique<CXmlNode>(root);
}
