#include "engine/EngineXmlReader.h"

#include "engine/Bstr.h"

#include "pal/strings.h"

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) throw ComError{hr};
}

template <typename T>
class Ref {
 public:
  Ref() = default;
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace

std::u16string ComError::Message() const { return pal::Format(u"COM error 0x%08X", static_cast<unsigned>(hr)); }

void CEngineXmlReader::Close() {
  if (document_) {
    document_->Release();
    document_ = nullptr;
  }
  if (SUCCEEDED(comInit_)) CoUninitialize();
  comInit_ = E_FAIL;
}

BOOL CEngineXmlReader::Load(const WCHAR* text, bool keepBlanks) {
  if (document_) {
    document_->Release();
    document_ = nullptr;
  }
  if (FAILED(comInit_)) comInit_ = CoInitializeEx(nullptr, comModel_);
  // A thread already set to the other apartment mode still has COM.
  if (FAILED(comInit_) && comInit_ != RPC_E_CHANGED_MODE) return FALSE;

  // Without the document class there is nothing to read with: a plain
  // failure, as for a text that does not load.
  Ref<IUnknown> unknown;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(unknown.Out()))) ||
      FAILED(OleRun(unknown.operator->())) ||
      FAILED(unknown->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(&document_)))) {
    document_ = nullptr;
    return FALSE;
  }
  Check(document_->put_async(VARIANT_FALSE));
  Check(document_->put_validateOnParse(VARIANT_FALSE));
  Check(document_->put_resolveExternals(VARIANT_FALSE));
  if (keepBlanks) Check(document_->put_preserveWhiteSpace(VARIANT_TRUE));
  Bstr source(text);
  VARIANT_BOOL ok = VARIANT_FALSE;
  Check(document_->loadXML(source, &ok));
  return ok == VARIANT_TRUE ? TRUE : FALSE;
}

XmlNodeValue CEngineXmlReader::ReadNode(const WCHAR* path) {
  XmlNodeValue value;
  if (!document_) throw ComError{E_POINTER};
  Bstr query(path);
  Ref<IXMLDOMNode> node;
  Check(document_->selectSingleNode(query, node.Out()));
  if (!node) return value;
  Bstr xml, text, name;
  Check(node->get_xml(xml.Out()));
  Check(node->get_text(text.Out()));
  Check(node->get_nodeName(name.Out()));
  value.xml = xml.Text();
  value.text = text.Text();
  value.name = name.Text();
  Ref<IXMLDOMNamedNodeMap> attributes;
  Check(node->get_attributes(attributes.Out()));
  if (!attributes) return value;
  LONG count = 0;
  Check(attributes->get_length(&count));
  for (LONG i = 0; i < count; ++i) {
    Ref<IXMLDOMNode> attribute;
    Check(attributes->get_item(i, attribute.Out()));
    if (!attribute) continue;
    Bstr attrText, attrName;
    Check(attribute->get_text(attrText.Out()));
    Check(attribute->get_nodeName(attrName.Out()));
    value.attributes.emplace_back(attrText.Text(), attrName.Text());
  }
  return value;
}

NodeInfo CEngineXmlReader::SelectNode(const WCHAR* path) {
  XmlNodeValue value = ReadNode(path);
  NodeInfo info{std::move(value.xml), std::move(value.text), std::move(value.name), {}};
  info.attributes.reserve(value.attributes.size());
  for (auto& [text, name] : value.attributes) info.attributes.emplace_back(std::move(name), std::move(text));
  return info;
}

std::u16string CEngineXmlReader::MaskElements(std::initializer_list<const WCHAR*> names, const WCHAR* mask) {
  if (!document_) throw ComError{E_POINTER};
  Bstr maskText(mask);
  for (const WCHAR* name : names) {
    Bstr query((u"//" + std::u16string(name)).c_str());
    Ref<IXMLDOMNodeList> nodes;
    Check(document_->selectNodes(query, nodes.Out()));
    if (!nodes) continue;
    LONG count = 0;
    Check(nodes->get_length(&count));
    for (LONG i = 0; i < count; ++i) {
      Ref<IXMLDOMNode> node;
      Check(nodes->get_item(i, node.Out()));
      if (!node) continue;
      // Whatever the element holds goes: its text, elements, comments and
      // character data alike, so no reading of the markup can find the value.
      Ref<IXMLDOMNode> child;
      Check(node->get_firstChild(child.Out()));
      if (!child) continue;  // an empty element hides nothing
      Check(node->put_text(maskText));
    }
  }
  Bstr xml;
  Check(document_->get_xml(xml.Out()));
  return xml.Text();
}
