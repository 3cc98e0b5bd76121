#include "builtin.h"

#include "pal/firewall.h"
#include "pal/xml.h"

namespace pal::com {

HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (IsEqualCLSID(clsid, CLSID_DOMDocument60)) return pal::xml::DomDocumentFactory()->QueryInterface(riid, ppv);
  if (IsEqualCLSID(clsid, CLSID_NetFwPolicy2)) return pal::firewall::PolicyFactory()->QueryInterface(riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

}  // namespace pal::com
