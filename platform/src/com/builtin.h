// The classes the layer itself serves through CoGetClassObject when no class
// of the same id was registered: the XML DOM document and the firewall
// policy.
#pragma once

#include "pal/com.h"

namespace pal::com {
// S_OK and the class object asked for, or REGDB_E_CLASSNOTREG.
HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv);
}  // namespace pal::com

namespace pal::xml {
// The class factory of DOMDocument60; never freed.
IClassFactory* DomDocumentFactory();
}  // namespace pal::xml

namespace pal::firewall {
// The class factory of NetFwPolicy2; never freed.
IClassFactory* PolicyFactory();
}  // namespace pal::firewall
