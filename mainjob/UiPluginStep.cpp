#include "UiPluginStep.h"

#include <cstdio>
#include <list>
#include <string>

#include "description/DxdSingleton.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/printuihost.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace mainjob {

namespace {

const std::u16string kPrinter = u"Lumeno 4200 (sample)";

std::string FourCharacters(DWORD code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

std::string Version(DWORD packed) {
  const DWORD high = packed >> 16;
  return std::to_string(high >> 12) + "." + std::to_string((high >> 8) & 0xF) + "." + std::to_string(high & 0xFF) +
         "." + std::to_string(packed & 0xFFFF);
}

// The tab names the sheets' layout roots hold, read through a data manager
// bound as the plug-in binds its own.
void PrintTabs(const pal::printcore::UiHost& host, IUnknown* core) {
  Kvpf::CDeviceModelMgr manager;
  void* helper = nullptr;
  if (SUCCEEDED(core->QueryInterface(IID_IPrintCoreHelperUni, &helper)))
    manager.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper));
  manager.SetPrinterHandle(host.printer());
  manager.SetDescription(Kvpf::CDXDSingleton::GetInstance().GetDescription(host.printer()));
  if (manager.Init(1) != S_OK) {
    std::printf("  tabs: the model cannot be read\n");
    if (helper) static_cast<IUnknown*>(helper)->Release();
    return;
  }
  Kvpf::CDataMgr data;
  Kvpf::CDataMgrBinding binding;
  binding.Bind(data, &manager, false);
  for (const auto& [sheet, root] : {std::pair{"document sheet", "DOCPROP"}, std::pair{"device sheet", "DEVPROP"}}) {
    std::list<std::string> tabs;
    data.EnumTabs(root, tabs);
    std::printf("  %s tabs (%s): %zu\n", sheet, root, tabs.size());
    for (const auto& tab : tabs) {
      std::printf("    %s\n", tab.c_str());
    }
  }
  Kvpf::CDataMgrBinding::Unbind(data);
  if (helper) static_cast<IUnknown*>(helper)->Release();
}

}  // namespace

bool RunUiPluginStep() {
  std::printf("User-interface plug-in\n");
  IUnknown* core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  auto host = pal::printcore::CreateUiHost({kPrinter, pal::ToWindowsPath(UIPLUG_MODULE_PATH), core, {}});
  if (!host->Load()) {
    std::printf("  uiplug.dll could not be loaded: %s\n", host->message().c_str());
    core->Release();
    return false;
  }
  std::printf("  signature:    \"%s\"\n", FourCharacters(host->signature()).c_str());
  std::printf("  version:      %s (0x%08X)\n", Version(host->version()).c_str(), host->version());
  std::printf("  private size: %u bytes of the DEVMODE\n", host->private_size());
  PrintTabs(*host, core);
  core->Release();
  // The sheets as the common property sheet runs them when the user applies
  // twice; their pages come with the display objects.
  const LONG document = host->ReplayPropertySheets(true, DM_USER_DEFAULT, 2);
  const LONG device = host->ReplayPropertySheets(false, 0, 2);
  std::printf("  sheets: document %ld, device %ld, titled \"%s\"\n", static_cast<long>(document),
              static_cast<long>(device), pal::ToUtf8(host->sheet_title()).c_str());
  std::printf("  calls of the core:\n");
  for (const auto& call : host->calls()) std::printf("    %s\n", call.c_str());
  return true;
}

}  // namespace mainjob
