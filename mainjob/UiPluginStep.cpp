#include "UiPluginStep.h"

#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>
#include <list>
#include <string>

#include "DevCaps.h"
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

// One DeviceCapabilities answer of the plug-in: the count, then the array.
DWORD AskCapability(pal::printcore::UiHost& host, WORD index, std::vector<BYTE>& out, size_t element) {
  std::u16string device = kPrinter;
  OEMUIOBJ object{sizeof(OEMUIOBJ), nullptr};
  auto* dm = reinterpret_cast<DEVMODEW*>(host.devmode().data());
  BYTE* part = host.devmode().data() + host.devmode().size() - host.private_size();
  DWORD count = 0;
  if (FAILED(host.plugin()->DeviceCapabilities(&object, host.printer(), device.data(), index, nullptr, dm, part, 0,
                                               &count)))
    return 0;
  out.assign(count * element, 0);
  DWORD again = 0;
  if (FAILED(host.plugin()->DeviceCapabilities(&object, host.printer(), device.data(), index, out.data(), dm, part,
                                               0, &again)))
    return 0;
  return again;
}

std::string Utf8Slot(const std::vector<BYTE>& out, size_t i, size_t chars) {
  return pal::ToUtf8(reinterpret_cast<const char16_t*>(out.data() + i * chars * 2));
}

WORD WordAt(const std::vector<BYTE>& out, size_t i) {
  WORD w = 0;
  std::memcpy(&w, out.data() + i * 2, 2);
  return w;
}

// The printer's papers and bins as applications ask for them, then a kept
// answer served to a handler whose device model has no description at all:
// only a cache hit can answer it.
void PrintDeviceCapabilities(pal::printcore::UiHost& host) {
  std::u16string name = kPrinter;
  const HRESULT event = host.plugin()->PrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
  std::printf("  printer event initialise: 0x%08X\n", static_cast<unsigned>(event));
  std::vector<BYTE> numbers, names;
  const DWORD papers = AskCapability(host, DC_PAPERS, numbers, 2);
  AskCapability(host, DC_PAPERNAMES, names, 128);
  std::printf("  papers (DC_PAPERS, DC_PAPERNAMES): %u\n", papers);
  for (DWORD i = 0; i < papers && (i + 1) * 128 <= names.size(); ++i)
    std::printf("    paper %3u %s\n", WordAt(numbers, i), Utf8Slot(names, i, 64).c_str());
  const DWORD bins = AskCapability(host, DC_BINS, numbers, 2);
  AskCapability(host, DC_BINNAMES, names, 48);
  std::printf("  bins (DC_BINS, DC_BINNAMES): %u\n", bins);
  for (DWORD i = 0; i < bins && (i + 1) * 48 <= names.size(); ++i)
    std::printf("    bin %3u %s\n", WordAt(numbers, i), Utf8Slot(names, i, 24).c_str());
  // The user's copies settle: the copy, then the forms time it was made under.
  for (int round = 0; round < 2; ++round) {
    AskCapability(host, DC_PAPERS, numbers, 2);
    AskCapability(host, DC_BINNAMES, names, 48);
  }
  Kvpf::CDeviceModelMgr empty;
  Kvpf::CDevCaps_Handler handler(&empty, false, host.printer(), true);
  for (const auto& [index, label, element] : {std::tuple{DC_PAPERS, "DC_PAPERS", 2}, std::tuple{DC_BINNAMES, "DC_BINNAMES", 48}}) {
    DWORD count = 0;
    const bool counted = handler.Answer(false, index, nullptr, 0, &count);
    std::vector<BYTE> out(count * static_cast<size_t>(element) + 1);
    DWORD listed = 0;
    const bool hit = counted && handler.Answer(false, index, out.data(), 0, &listed) && listed == count;
    std::printf("  cache hit: %s %s (%u entries from the kept answers, no device model)\n", label,
                hit ? "answered" : "not answered", listed);
  }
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
  PrintDeviceCapabilities(*host);
  std::printf("  calls of the core:\n");
  for (const auto& call : host->calls()) std::printf("    %s\n", call.c_str());
  return true;
}

}  // namespace mainjob
