/*
 * Implements the COM object the print system calls while it converts between print tickets and
 * DEVMODEs. The calls share state set by PublishPrintTicketHelperInterface: the core's helper and
 * whether it is the PostScript one. The mark needs a published helper. The removal runs unless the
 * helper is PostScript, on both the ticket and the capabilities. Strings and arrays handed out are
 * allocated for the caller to free.
 */
#include "PrintTicketProvider.h"

#include <memory>
#include <new>

#include "PrintSchemaHelper.h"
#include "pal/errors.h"

namespace Kvpf {

namespace {

// No exception leaves a method: the caller is the print system's own code.
template <typename Body>
HRESULT Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

CPrintTicketProvider::CPrintTicketProvider(LONG volatile* module_objects) : module_objects_(module_objects) {
  if (module_objects_) InterlockedIncrement(module_objects_);
}

CPrintTicketProvider::~CPrintTicketProvider() {
  // This gives back the reference that QueryInterface took when the helper was published.
  if (core_helper_) core_helper_->Release();
  if (module_objects_) InterlockedDecrement(module_objects_);
}

HRESULT CPrintTicketProvider::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IPrintOemPrintTicketProvider)) return E_NOINTERFACE;
  *ppv = static_cast<IPrintOemPrintTicketProvider*>(this);
  AddRef();
  return S_OK;
}

ULONG CPrintTicketProvider::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG CPrintTicketProvider::Release() {
  // The count is kept in a local because `this` is gone after the delete, so refs_ can't be read
  // for the return value.
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT CPrintTicketProvider::GetSupportedVersions(HANDLE, INT* versions[], INT* count) {
  if (!versions || !count) return E_INVALIDARG;
  *versions = nullptr;
  *count = 0;
  auto* list = static_cast<INT*>(CoTaskMemAlloc(sizeof(INT)));
  if (!list) return E_OUTOFMEMORY;
  list[0] = 1;
  *versions = list;
  *count = 1;
  return S_OK;
}

HRESULT CPrintTicketProvider::BindPrinter(HANDLE printer, INT version, POEMPTOPTS options, INT* namespace_count,
                                          BSTR** namespaces) {
  if (!printer || !options || !namespace_count || !namespaces) return E_INVALIDARG;
  *namespaces = nullptr;
  *namespace_count = 0;
  // The outputs are cleared before this check, so a refused version leaves a null list and a count
  // of 0. printer_ keeps its earlier value.
  if (version != 1) return E_VERSION_NOT_SUPPORTED;
  printer_ = printer;
  *options = 0;
  auto* list = static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR)));
  if (!list) return E_OUTOFMEMORY;
  list[0] = SysAllocString(kPrivatePrintSchema);
  // The array must be freed here, since the caller has not been given it yet and sees null and 0.
  if (!list[0]) {
    CoTaskMemFree(list);
    return E_OUTOFMEMORY;
  }
  *namespaces = list;
  *namespace_count = 1;
  return S_OK;
}

HRESULT CPrintTicketProvider::PublishPrintTicketHelperInterface(IUnknown* helper) {
  if (!helper) return E_INVALIDARG;
  // The first helper stays for the object's life. A later one is answered with S_OK but not
  // queried, so no second reference is taken.
  if (core_helper_) return S_OK;
  void* found = nullptr;
  // Unidrv is asked first, so a core answering both interfaces counts as Unidrv. The reference
  // gained here is kept until the destructor.
  if (SUCCEEDED(helper->QueryInterface(IID_IPrintCoreHelperUni, &found)) && found) {
    core_helper_ = static_cast<IPrintCoreHelperUni*>(found);
    is_pscript_ = false;
    return S_OK;
  }
  found = nullptr;
  if (SUCCEEDED(helper->QueryInterface(IID_IPrintCoreHelperPS, &found)) && found) {
    core_helper_ = static_cast<IPrintCoreHelperPS*>(found);
    is_pscript_ = true;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CPrintTicketProvider::QueryDeviceDefaultNamespace(BSTR* uri) {
  if (!uri) return E_INVALIDARG;
  *uri = SysAllocString(kPrivatePrintSchema);
  return *uri ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPrintTicketProvider::ConvertPrintTicketToDevMode(IXMLDOMDocument2* ticket, ULONG devmode_size,
                                                          PDEVMODEW devmode, ULONG private_size, PVOID private_part) {
  if (!ticket || devmode_size == 0 || !devmode || private_size == 0 || !private_part) return E_INVALIDARG;
  if (!core_helper_) return S_OK;
  return Guarded([&] {
    // The core converts the ticket; the mark tells the driver where the
    // DEVMODE came from. Whether the core took it changes nothing here.
    const PRINT_FEATURE_OPTION mark = {"IsSetByPrintTicket", "True"};
    DWORD written = 0, result = 0;
    core_helper_->SetOptions(devmode, devmode_size, TRUE, &mark, 1, &written, &result);
    return S_OK;
  });
}

HRESULT CPrintTicketProvider::ConvertDevModeToPrintTicket(ULONG devmode_size, PDEVMODEW devmode, ULONG private_size,
                                                          PVOID private_part, IXMLDOMDocument2* ticket) {
  if (devmode_size == 0 || !devmode || private_size == 0 || !private_part || !ticket) return E_INVALIDARG;
  // is_pscript_ is also false before a helper is published. The call then goes on to the removal
  // with a null helper, which leaves the document as it is.
  if (is_pscript_) return S_OK;
  return Guarded([&] {
    RemovePrivateFeatures(ticket);
    return S_OK;
  });
}

HRESULT CPrintTicketProvider::CompletePrintCapabilities(IXMLDOMDocument2*, IXMLDOMDocument2* capabilities) {
  if (!capabilities) return E_INVALIDARG;
  if (is_pscript_) return S_OK;
  return Guarded([&] {
    RemovePrivateFeatures(capabilities);
    return S_OK;
  });
}

HRESULT CPrintTicketProvider::ExpandIntentOptions(IXMLDOMDocument2*) { return S_OK; }

HRESULT CPrintTicketProvider::ValidatePrintTicket(IXMLDOMDocument2* ticket) {
  return ticket ? S_PT_NO_CONFLICT : E_INVALIDARG;
}

void CPrintTicketProvider::RemovePrivateFeatures(IXMLDOMDocument2* document) {
  // Without a schema root nothing is removed, and the callers still return S_OK.
  std::unique_ptr<CSchemaRoot> root(CSchemaRoot::Create(document, core_helper_));
  if (!root) return;
  // Each feature is named by its namespace and not by a prefix, because a document may choose its
  // own prefixes.
  root->RemoveFeature(kPrintSchemaKeywords, u"JobNUpAllDocumentsContiguously");
  root->RemoveFeature(kPrivatePrintSchema, u"JobIsSetByPrintTicket");
}

HRESULT CreatePrintTicketProvider(REFIID riid, void** ppv, LONG volatile* module_objects) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto* provider = new (std::nothrow) CPrintTicketProvider(module_objects);
  if (!provider) return E_OUTOFMEMORY;
  // The new object starts with one reference. On success QueryInterface makes it two and Release
  // leaves the caller's one. On failure Release drops it to zero, which deletes the object and
  // lowers the module count.
  const HRESULT hr = provider->QueryInterface(riid, ppv);
  provider->Release();
  return hr;
}

}  // namespace Kvpf
