// Arbitrary XML through the provider's removal of its two features from a
// Unidrv ticket: whatever the document, the call returns and what it leaves
// is still a document.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PrintTicketProvider.h"
#include "pal/strings.h"
#include "pal/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The core is made once, on the first input, and shared by the later ones. COM is initialized in
  // the same step, before the first document is created.
  static IUnknown* core = [] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  }();
  IXMLDOMDocument2* doc = nullptr;
  if (CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                       reinterpret_cast<void**>(&doc)) != S_OK)
    return 0;
  const std::u16string text = pal::ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  VARIANT_BOOL ok = VARIANT_FALSE;
  // The result is not looked at: text that fails to parse still goes through the provider with
  // whatever the document then holds.
  doc->loadXML(b, &ok);
  SysFreeString(b);
  void* made = nullptr;
  if (Kvpf::CreatePrintTicketProvider(IID_IPrintOemPrintTicketProvider, &made) == S_OK) {
    auto* provider = static_cast<IPrintOemPrintTicketProvider*>(made);
    provider->PublishPrintTicketHelperInterface(core);
    // The provider checks these sizes and pointers but does not read the buffers, so zeroed bytes
    // will do.
    BYTE devmode[220] = {}, private_part[8] = {};
    if (provider->ConvertDevModeToPrintTicket(sizeof devmode, reinterpret_cast<DEVMODEW*>(devmode), 8, private_part,
                                              doc) != S_OK)
      __builtin_trap();
    // This runs the removal again on a document that has already been through it.
    provider->CompletePrintCapabilities(nullptr, doc);
    BSTR xml = nullptr;
    // Serializing walks the tree that the removals left behind.
    doc->get_xml(&xml);
    SysFreeString(xml);
    provider->Release();
  }
  doc->Release();
  return 0;
}
