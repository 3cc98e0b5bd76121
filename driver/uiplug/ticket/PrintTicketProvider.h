// The plug-in's print-ticket provider: the print system converts between
// print tickets and DEVMODEs through the driver core, which hands the
// plug-in's part to this object. It announces the maker's private
// print-schema namespace, marks a DEVMODE made from a print ticket and keeps
// two features out of the tickets and capabilities of the Unidrv core.
#pragma once

#include "pal/printdriver.h"
#include "pal/sync.h"

namespace Kvpf {

class CPrintTicketProvider final : public IPrintOemPrintTicketProvider {
 public:
  // `module_objects` (may be null) counts the module's live objects: this
  // object raises it while it lives.
  explicit CPrintTicketProvider(LONG volatile* module_objects = nullptr);
  CPrintTicketProvider(const CPrintTicketProvider&) = delete;
  CPrintTicketProvider& operator=(const CPrintTicketProvider&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetSupportedVersions(HANDLE printer, INT* versions[], INT* count) override;
  HRESULT BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* namespace_count,
                      BSTR** namespaces) override;
  HRESULT PublishPrintTicketHelperInterface(IUnknown* helper) override;
  HRESULT QueryDeviceDefaultNamespace(BSTR* uri) override;
  HRESULT ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmode_size, PDEVMODEW devmode,
                                      ULONG private_size, PVOID private_part) override;
  HRESULT ConvertDevModeToPrintTicket(ULONG devmode_size, PDEVMODEW devmode, ULONG private_size, PVOID private_part,
                                      IXMLDOMDocument2* ticket) override;
  HRESULT CompletePrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2* capabilities) override;
  HRESULT ExpandIntentOptions(IXMLDOMDocument2* ticket) override;
  HRESULT ValidatePrintTicket(IXMLDOMDocument2* ticket) override;

  HANDLE printer() const { return printer_; }
  bool is_pscript() const { return is_pscript_; }

 private:
  ~CPrintTicketProvider();
  // Takes the two features the plug-in keeps out of the core's documents.
  void RemovePrivateFeatures(IXMLDOMDocument2* document);

  LONG volatile refs_ = 1;
  HANDLE printer_ = nullptr;
  IPrintCoreHelper* core_helper_ = nullptr;
  bool is_pscript_ = false;
  LONG volatile* module_objects_;
};

// What the class factory calls when the core asks for the provider: a new
// provider answering `riid` in *ppv.
HRESULT CreatePrintTicketProvider(REFIID riid, void** ppv, LONG volatile* module_objects = nullptr);

}  // namespace Kvpf
