// The job-header step: a device model manager bound to the stored DEVMODE as
// the rendering plug-in binds it, a job-information record filled with this
// job's facts, and the maker's header and trailer printed line by line
// (the escape byte shown as <ESC>, the line ends as they are sent).
#include "JobHeaderStep.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "description/DxdSingleton.h"
#include "job/Jcid.h"
#include "job/JobAttrMaker.h"
#include "job/JobInfoRecord.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"

namespace mainjob {
namespace {

using namespace Kvpf;

void PrintText(const std::string& text) {
  std::string line;
  for (char ch : text) {
    if (ch == '\x1B') {
      line += "<ESC>";
    } else if (ch == '\r') {
      line += "<CR>";
    } else if (ch == '\n') {
      std::printf("    %s<LF>\n", line.c_str());
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) std::printf("    %s\n", line.c_str());
}

}  // namespace

bool WithStoredSettings(HANDLE printer, CDeviceDescription_PlugIn* description, std::vector<BYTE>& devmode,
                        const std::function<bool(CDeviceModelMgr&, DEVMODEW&)>& use) {
  DWORD available = 0;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  PrivateDevmode* part = devmode.size() >= sizeof(DEVMODEW) ? FindPrivateDevmode(dm, kCoreUnidrv, &available) : nullptr;
  if (!part) {
    std::printf("  no stored DEVMODE with the plug-in's part\n");
    return false;
  }
  // The core's own defaults of the public fields, until the devmode handler
  // writes them: one copy, collated, portrait.
  if (!(dm->dmFields & DM_COPIES)) {
    dm->dmCopies = 1;
    dm->dmCollate = DMCOLLATE_TRUE;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmFields |= DM_COPIES | DM_COLLATE | DM_ORIENTATION;
  }
  IUnknown* core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  void* p = nullptr;
  if (!core || FAILED(core->QueryInterface(IID_IPrintCoreHelperUni, &p))) {
    if (core) core->Release();
    std::printf("  no Unidrv core\n");
    return false;
  }
  auto* uni = static_cast<IPrintCoreHelperUni*>(p);
  bool ok = false;
  {
    CPrivateDevmodeContext context(reinterpret_cast<BYTE*>(part), available);
    CDeviceModelMgr mgr;
    mgr.SetCoreHelperUni(uni);
    mgr.SetPublicDevmode(dm);
    mgr.SetPrivateDevmode(&context);
    mgr.SetPrinterHandle(printer);
    mgr.SetDescription(description);
    if (mgr.Init(0) == S_OK) {
      mgr.LoadSettings(printer, 4, 1, 0);
      ok = use(mgr, *dm);
    } else {
      std::printf("  the device model manager could not start\n");
    }
  }
  uni->Release();
  core->Release();
  return ok;
}

bool PrintJobHeaderStep(HANDLE printer, CDeviceDescription_PlugIn* description, std::vector<BYTE> devmode) {
  std::printf("PJL job header of the sample model (its current settings)\n");
  return WithStoredSettings(printer, description, devmode, [&](CDeviceModelMgr& mgr, DEVMODEW&) {
    // The job's facts as the document events would hand them over.
    JobInfoRecord record;
    std::string value;
    record.SetUtf8(mgr.GetValue("pfsst_PJLUTF8", value) == S_OK && value == "On");
    record.InitDefaults();
    record.SetStringW(kJobItemDocumentName, u"Orbel main job");
    record.SetStringW(kJobItemPrinterName, u"Lumeno 4200 (sample)");
    record.SetStringW(kJobItemPortName, u"FILE:");
    record.SetText(kJobItemJobType, mgr.GetValue("JobType", value) == S_OK ? value.c_str() : "NormalPrint");
    record.SetWord(kJobItemPagesPerSheet, 1);
    std::u16string jcid;
    const std::u16string root = GetUserRegistryRoot(printer);
    if (BuildJcid(&jcid, &root) == kJcidOk) record.SetStringW(kJobItemJobClientId, jcid);

    JobAttrMaker maker(&mgr, &record);
    std::string header, trailer;
    maker.Make(header);
    maker.MakeTrailer(trailer);
    mgr.GetValue("PDLKind", value);
    std::printf("  language %s, job type %s, a header of %zu bytes\n", value.c_str(), record.GetString(kJobItemJobType),
                header.size());
    std::printf("  header:\n");
    PrintText(header);
    std::printf("  trailer:\n");
    PrintText(trailer);
    return !header.empty();
  });
}

}  // namespace mainjob
