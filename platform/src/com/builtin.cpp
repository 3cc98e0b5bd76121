/*
 * Maps a class id to one of the class factories the layer serves itself and asks that factory for
 * the requested interface. The XML classes are offered only when the settings allow their version;
 * the dialog, firewall and discovery classes are not subject to that check. The setting is looked
 * up on each request for an XML class, so a change applies to the next one.
 */
#include "builtin.h"

#include <cstdlib>
#include <string>

#include "pal/firewall.h"
#include "pal/fundisc.h"
#include "pal/root.h"
#include "pal/shell_dialogs.h"
#include "pal/xml.h"

namespace pal::com {

namespace {

// Whether the system has the document class of this version ("msxml.versions").
bool HasXmlVersion(const char* version) {
  auto list = pal::Setting("msxml.versions");
  // An unset list allows every version, while an empty one allows none.
  if (!list) return true;
  // The commas at both ends make the search match whole items: "60, 30" becomes ",60,30,", which
  // contains ",30," but not ",3,".
  std::string items = "," + *list + ",";
  std::string erased;
  for (char c : items)
    if (c != ' ') erased += c;
  return erased.find("," + std::string(version) + ",") != std::string::npos;
}

}  // namespace

HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  static const struct {
    const CLSID* clsid;
    const char* version;
  } kDocuments[] = {{&CLSID_DOMDocument60, "60"},
                    {&CLSID_DOMDocument40, "40"},
                    {&CLSID_DOMDocument30, "30"},
                    {&CLSID_DOMDocument26, "26"},
                    {&CLSID_DOMDocument, "20"}};
  // A version that is switched off matches nothing further down either, so the caller gets
  // REGDB_E_CLASSNOTREG as for an unknown class.
  for (const auto& d : kDocuments)
    if (IsEqualCLSID(clsid, *d.clsid) && HasXmlVersion(d.version))
      return pal::xml::DomDocumentFactory(std::atoi(d.version))->QueryInterface(riid, ppv);
  if (IsEqualCLSID(clsid, CLSID_MXNamespaceManager60) && HasXmlVersion("60"))
    return pal::xml::NamespaceManagerFactory()->QueryInterface(riid, ppv);
  if (IsEqualCLSID(clsid, CLSID_FileOpenDialog)) return pal::shell::FileDialogFactory(false)->QueryInterface(riid, ppv);
  if (IsEqualCLSID(clsid, CLSID_FileSaveDialog)) return pal::shell::FileDialogFactory(true)->QueryInterface(riid, ppv);
  if (IsEqualCLSID(clsid, CLSID_NetFwPolicy2)) return pal::firewall::PolicyFactory()->QueryInterface(riid, ppv);
  if (IsEqualCLSID(clsid, CLSID_FunctionDiscovery)) return pal::wcn::FunctionDiscoveryFactory()->QueryInterface(riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

}  // namespace pal::com
