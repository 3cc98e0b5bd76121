/*
 * Finds and removes features in a print-schema document held as an MSXML DOM. CSchemaRoot::Create
 * makes the helper that keeps the document, its root and a namespace manager; a search then turns
 * a namespace into the document's own prefix, collects the elements of that qualified name and
 * compares their name attribute. Features that are found borrow the root's helper, so they must
 * not use it once the root is deleted. References are counted by hand, and each one obtained is
 * either released or handed on. A search without a result gives S_FALSE, which SUCCEEDED accepts,
 * so callers compare with S_OK.
 */
#include "PrintSchemaHelper.h"

#include <memory>
#include <new>
#include <vector>

namespace Kvpf {

namespace {

// The caller frees the result with SysFreeString. An empty text still gives a non-null string, so
// null means only that memory ran out.
BSTR Bstr(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

}  // namespace

CXmlDomHelper::~CXmlDomHelper() { Clear(); }

// Setting the pointers to null makes a repeated call harmless: Init calls this on entry and on
// failure, and the destructor calls it once more.
void CXmlDomHelper::Clear() {
  if (namespaces_) namespaces_->Release();
  if (root_) root_->Release();
  if (document_) document_->Release();
  namespaces_ = nullptr;
  root_ = nullptr;
  document_ = nullptr;
}

HRESULT CXmlDomHelper::Init(IXMLDOMDocument2* document, IPrintCoreHelper* core_helper) {
  Clear();
  if (!document || !core_helper) return E_INVALIDARG;
  document_ = document;
  document_->AddRef();
  HRESULT hr = core_helper->CreateInstanceOfMSXMLObject(CLSID_MXNamespaceManager60, nullptr, CLSCTX_INPROC_SERVER,
                                                        IID_IMXNamespaceManager, reinterpret_cast<void**>(&namespaces_));
  if (SUCCEEDED(hr) && !namespaces_) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    hr = document_->get_documentElement(&root_);
    // A document without a root answers S_FALSE, which counts as success, so it is turned into a
    // failure before the root is used.
    if (hr == S_FALSE || !root_) hr = E_FAIL;
  }
  // The prefixes of the document are those in scope at its root.
  if (SUCCEEDED(hr)) hr = namespaces_->pushNodeContext(root_, VARIANT_TRUE);
  if (FAILED(hr)) {
    Clear();
    return hr;
  }
  return S_OK;
}

// With xmlns:psf declared for the framework namespace, "Feature" becomes "psf:Feature". Index 0
// asks for the first prefix if there are several. An empty prefix, or one too long for the buffer,
// gives the plain name.
std::u16string CXmlDomHelper::MakeQualifiedName(const char16_t* ns, const char16_t* name, bool* has_prefix) {
  if (has_prefix) *has_prefix = false;
  std::u16string local = name ? name : u"";
  if (!ns || !namespaces_) return local;
  std::vector<WCHAR> prefix(kMaxPrefix + 1, 0);
  int size = kMaxPrefix + 1;
  if (namespaces_->getPrefixes(ns, 0, prefix.data(), &size) != S_OK || prefix[0] == 0) return local;
  if (has_prefix) *has_prefix = true;
  return std::u16string(prefix.data()) + u":" + local;
}

HRESULT CXmlDomHelper::GetElementsByTagName(IXMLDOMNode* parent, const char16_t* ns, const char16_t* name,
                                            IXMLDOMNodeList** list) {
  if (!list) return E_INVALIDARG;
  *list = nullptr;
  if (!root_) return E_FAIL;
  BSTR qualified = Bstr(MakeQualifiedName(ns, name));
  if (!qualified) return E_OUTOFMEMORY;
  HRESULT hr = E_INVALIDARG;
  IXMLDOMElement* element = nullptr;
  if (!parent) {
    // This finds descendants at any depth, not just direct children. A parent that is not an
    // element skips both branches and leaves E_INVALIDARG.
    hr = root_->getElementsByTagName(qualified, list);
  } else if (SUCCEEDED(parent->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) {
    hr = element->getElementsByTagName(qualified, list);
    element->Release();
  }
  SysFreeString(qualified);
  return hr;
}

HRESULT CXmlDomHelper::FindByAttribute(IXMLDOMNodeList* list, const char16_t* attribute, const std::u16string& text,
                                       IXMLDOMNode** found) {
  if (!list || !attribute || !found) return E_INVALIDARG;
  *found = nullptr;
  BSTR name = SysAllocString(attribute);
  if (!name) return E_OUTOFMEMORY;
  HRESULT result = S_FALSE;
  for (LONG i = 0;; ++i) {
    IXMLDOMNode* node = nullptr;
    if (list->get_item(i, &node) != S_OK || !node) break;
    IXMLDOMElement* element = nullptr;
    VARIANT value;
    VariantInit(&value);
    bool read = SUCCEEDED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element))) &&
                element->getAttribute(name, &value) == S_OK && value.vt == VT_BSTR;
    if (element) element->Release();
    // Copied and compared before VariantClear frees the string.
    const bool match = read && std::u16string(value.bstrVal, SysStringLen(value.bstrVal)) == text;
    VariantClear(&value);
    // The reference from get_item passes to the caller with the match; any other node is released
    // below.
    if (match) {
      *found = node;
      result = S_OK;
      break;
    }
    node->Release();
    if (!read) break;
  }
  SysFreeString(name);
  return result;
}

HRESULT CXmlDomHelper::RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child) {
  if (!child) return E_INVALIDARG;
  HRESULT hr = E_FAIL;
  // The DOM removes only a direct child of this node and fails for a deeper one.
  IXMLDOMNode* from = parent ? parent : root_;
  if (from) hr = from->removeChild(child, nullptr);
  child->Release();
  return hr;
}

IXMLDOMElement* CXmlDomHelper::GetRoot() {
  if (root_) root_->AddRef();
  return root_;
}

HRESULT CPrintSchemaHelper::FindFeature(IXMLDOMNode* parent, const char16_t* ns, const char16_t* name,
                                        IXMLDOMNode** found) {
  if (!found) return E_INVALIDARG;
  *found = nullptr;
  bool has_prefix = false;
  const std::u16string wanted = MakeQualifiedName(ns, name, &has_prefix);
  // A name in a namespace the document does not declare is in no feature.
  if (ns && !has_prefix) return S_FALSE;
  IXMLDOMNodeList* features = nullptr;
  HRESULT hr = GetElementsByTagName(parent, kPrintSchemaFramework, u"Feature", &features);
  if (FAILED(hr) || !features) return hr;
  // The attribute value is itself a qualified name, such as "psk:PageMediaSize", so it is compared
  // with the prefix this document uses.
  hr = FindByAttribute(features, u"name", wanted, found);
  features->Release();
  return hr;
}

CSchemaNode::~CSchemaNode() {
  if (element_) element_->Release();
}

CSchemaRoot* CSchemaRoot::Create(IXMLDOMDocument2* document, IPrintCoreHelper* core_helper) {
  auto* helper = new (std::nothrow) CPrintSchemaHelper();
  if (!helper) return nullptr;
  if (FAILED(helper->Init(document, core_helper))) {
    delete helper;
    return nullptr;
  }
  // GetRoot adds a reference that the new CSchemaRoot takes over and its base destructor releases.
  // If the allocation fails, it is given back here.
  IXMLDOMElement* element = helper->GetRoot();
  auto* root = new (std::nothrow) CSchemaRoot(helper, element);
  if (!root) {
    if (element) element->Release();
    delete helper;
  }
  return root;
}

// The base destructor releases the element after this; the element has its own reference and does
// not need the helper.
CSchemaRoot::~CSchemaRoot() { delete helper_; }

CSchemaFeature* CSchemaRoot::FindFeature(const char16_t* ns, const char16_t* name) {
  IXMLDOMNode* node = nullptr;
  if (helper_->FindFeature(nullptr, ns, name, &node) != S_OK || !node) return nullptr;
  IXMLDOMElement* element = nullptr;
  const HRESULT hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
  node->Release();
  if (FAILED(hr) || !element) return nullptr;
  auto* feature = new (std::nothrow) CSchemaFeature(helper_, element);
  if (!feature) element->Release();
  return feature;
}

bool CSchemaRoot::RemoveFeature(const char16_t* ns, const char16_t* name) {
  std::unique_ptr<CSchemaFeature> feature(FindFeature(ns, name));
  if (!feature) return false;
  // Only a feature at the top of the document: the root refuses any other.
  IXMLDOMElement* element = feature->GetElement();
  // Two releases follow, one in RemoveChild and one when the feature is destroyed, but the feature
  // holds only one reference. This adds the second.
  element->AddRef();
  return SUCCEEDED(helper_->RemoveChild(element_, element));
}

}  // namespace Kvpf
