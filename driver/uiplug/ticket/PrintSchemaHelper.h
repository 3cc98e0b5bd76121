// A small helper over print-schema documents (print tickets and print
// capabilities): qualified names made with the prefixes the document
// declares, element lookups by name and attribute, and the removal of a
// framework feature. The provider of print tickets uses the removal.
#pragma once

#include <string>

#include "pal/printdriver.h"
#include "pal/xml.h"

namespace Kvpf {

// The Print Schema namespaces and the maker's own one.
inline constexpr char16_t kPrintSchemaFramework[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr char16_t kPrintSchemaKeywords[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr char16_t kPrivatePrintSchema[] = u"http://schemas.orbel.com/printing/2005/08/printticket";

class CXmlDomHelper {
 public:
  // The longest prefix a qualified name is made with.
  static constexpr int kMaxPrefix = 10000;

  CXmlDomHelper() = default;
  virtual ~CXmlDomHelper();
  CXmlDomHelper(const CXmlDomHelper&) = delete;
  CXmlDomHelper& operator=(const CXmlDomHelper&) = delete;

  // Keeps the document, its root element and a namespace manager made by the
  // core helper over the document's declarations; on failure holds nothing.
  virtual HRESULT Init(IXMLDOMDocument2* document, IPrintCoreHelper* core_helper);
  // "prefix:name" with the prefix the document declares for `ns`; the name
  // alone when ns is null or has no prefix there. `has_prefix` tells which.
  virtual std::u16string MakeQualifiedName(const char16_t* ns, const char16_t* name, bool* has_prefix = nullptr);
  // The elements of that qualified name below `parent` (the root when null).
  virtual HRESULT GetElementsByTagName(IXMLDOMNode* parent, const char16_t* ns, const char16_t* name,
                                       IXMLDOMNodeList** list);
  // The first element of the list whose attribute reads `text` exactly;
  // S_FALSE at the end of the list or at the first element without such an
  // attribute.
  virtual HRESULT FindByAttribute(IXMLDOMNodeList* list, const char16_t* attribute, const std::u16string& text,
                                  IXMLDOMNode** found);
  // Removes `child` from `parent` (the root when null) and releases the
  // caller's reference to child in every case.
  virtual HRESULT RemoveChild(IXMLDOMNode* parent, IXMLDOMNode* child);
  // The root element with one more reference.
  IXMLDOMElement* GetRoot();

 protected:
  void Clear();

  IXMLDOMDocument2* document_ = nullptr;
  IXMLDOMElement* root_ = nullptr;
  IMXNamespaceManager* namespaces_ = nullptr;
};

class CPrintSchemaHelper : public CXmlDomHelper {
 public:
  // The framework Feature below `parent` whose name is `name` in `ns`;
  // S_FALSE when there is none or `ns` has no prefix in the document.
  HRESULT FindFeature(IXMLDOMNode* parent, const char16_t* ns, const char16_t* name, IXMLDOMNode** found);
};

// An element of a print-schema document, worked on through the document's
// helper (not owned); holds a reference to the element.
class CSchemaNode {
 public:
  // Takes over the caller's reference to `element`.
  CSchemaNode(CPrintSchemaHelper* helper, IXMLDOMElement* element) : helper_(helper), element_(element) {}
  virtual ~CSchemaNode();
  CSchemaNode(const CSchemaNode&) = delete;
  CSchemaNode& operator=(const CSchemaNode&) = delete;

  IXMLDOMElement* GetElement() { return element_; }
  CPrintSchemaHelper* GetHelper() { return helper_; }

 protected:
  CPrintSchemaHelper* helper_;
  IXMLDOMElement* element_;
};

// A framework Feature element.
class CSchemaFeature : public CSchemaNode {
 public:
  using CSchemaNode::CSchemaNode;
};

// The root element of a print-schema document; owns its helper.
class CSchemaRoot : public CSchemaNode {
 public:
  // Null when the document cannot be worked on (no root, no namespace
  // manager).
  static CSchemaRoot* Create(IXMLDOMDocument2* document, IPrintCoreHelper* core_helper);
  ~CSchemaRoot() override;

  // The first framework Feature of the document named `name` in `ns`,
  // wherever it stands; null when there is none or `ns` has no prefix in the
  // document. The caller owns it.
  CSchemaFeature* FindFeature(const char16_t* ns, const char16_t* name);
  // Removes that feature when it is a direct child of the root; false when
  // nothing was removed.
  bool RemoveFeature(const char16_t* ns, const char16_t* name);

 private:
  CSchemaRoot(CPrintSchemaHelper* helper, IXMLDOMElement* element) : CSchemaNode(helper, element) {}
};

}  // namespace Kvpf
