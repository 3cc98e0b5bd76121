// Fuzz entry for the XML DOM: the input read as a UTF-16 text through
// loadXML, then the paths, texts and attributes a request reader asks for.
#include <cstdint>
#include <string>

#include "pal/xml.h"

namespace {

void Walk(IXMLDOMNode* node) {
  BSTR text = nullptr;
  node->get_text(&text);
  SysFreeString(text);
  BSTR xml = nullptr;
  node->get_xml(&xml);
  SysFreeString(xml);
  IXMLDOMNamedNodeMap* map = nullptr;
  if (node->get_attributes(&map) == S_OK) {
    LONG n = 0;
    map->get_length(&n);
    for (LONG i = 0; i < n; ++i) {
      IXMLDOMNode* item = nullptr;
      if (map->get_item(i, &item) != S_OK) __builtin_trap();
      BSTR name = nullptr;
      item->get_nodeName(&name);
      SysFreeString(name);
      item->Release();
    }
    map->Release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0;
  if (!initialised) return 0;
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  IXMLDOMDocument* doc = nullptr;
  if (CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                       reinterpret_cast<void**>(&doc)) != S_OK)
    __builtin_trap();
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  VARIANT_BOOL ok = VARIANT_FALSE;
  doc->loadXML(b, &ok);
  SysFreeString(b);
  for (const char16_t* path : {u"root", u"root/title", u"root/network_connection/snmp_version", u"//*", u"//@*"}) {
    BSTR p = SysAllocString(path);
    IXMLDOMNode* node = nullptr;
    if (doc->selectSingleNode(p, &node) == S_OK) {
      if (!ok) __builtin_trap();  // a failed load leaves an empty document
      Walk(node);
      node->Release();
    }
    SysFreeString(p);
  }
  doc->Release();
  return 0;
}
