#include "UiPluginStep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>
#include <vector>
#include <list>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "DevCaps.h"
#include "description/DxdSingleton.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "CtrCreator.h"
#include "Menu.h"
#include "PaperMenus.h"
#include "Report.h"
#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/printuihost.h"
#include "pal/root.h"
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
// bound as the plug-in binds its own; also the command id of the paper
// menu's tray 2 item (0 when there is none).
std::map<std::string, std::vector<std::string>> PrintTabs(const pal::printcore::UiHost& host, IUnknown* core,
                                                          WORD& tray2, bool print = true) {
  std::map<std::string, std::vector<std::string>> found;
  Kvpf::CDeviceModelMgr manager;
  void* helper = nullptr;
  if (SUCCEEDED(core->QueryInterface(IID_IPrintCoreHelperUni, &helper)))
    manager.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper));
  manager.SetPrinterHandle(host.printer());
  manager.SetDescription(Kvpf::CDXDSingleton::GetInstance().GetDescription(host.printer()));
  if (manager.Init(1) != S_OK) {
    std::printf("  tabs: the model cannot be read\n");
    if (helper) static_cast<IUnknown*>(helper)->Release();
    return found;
  }
  Kvpf::CDataMgr data;
  Kvpf::CDataMgrBinding binding;
  binding.Bind(data, &manager, false);
  for (const auto& [sheet, root] : {std::pair{"document sheet", "DOCPROP"}, std::pair{"device sheet", "DEVPROP"}}) {
    std::list<std::string> tabs;
    data.EnumTabs(root, tabs);
    if (print) {
      std::printf("  %s tabs (%s): %zu\n", sheet, root, tabs.size());
      for (const auto& tab : tabs) std::printf("    %s\n", tab.c_str());
    }
    found[root].assign(tabs.begin(), tabs.end());
  }
  // The paper menu as the summary builds it: the same items with the same
  // command ids as in the sheet.
  Kvpf::CSystemUIInfo ui(nullptr, nullptr, nullptr, Kvpf::kUiDocument);
  Kvpf::CCtrCreator creator(ui, data);
  std::unique_ptr<Kvpf::CMenuEntry> menu(creator.CreateMenuEntry(nullptr, Kvpf::kLayoutMenu, "MN_SelectPaper", 1));
  if (auto* paper = dynamic_cast<Kvpf::CMenu*>(menu.get()))
    for (const auto& entry : paper->GetEntries())
      if (dynamic_cast<Kvpf::CMenuItems_InputBin*>(entry.get()))
        for (const MENUITEMINFOW& item : entry->Items())
          if (item.dwTypeData && std::u16string(item.dwTypeData).rfind(u"Tray 2", 0) == 0) tray2 = item.wID;
  Kvpf::CDataMgrBinding::Unbind(data);
  if (helper) static_cast<IUnknown*>(helper)->Release();
  return found;
}

// The sheet as the host shows it with each of its tabs chosen in turn, into
// the gallery: the user goes through the tabs and cancels.
// `user` names the user's language in the pictures' names and captions
// (empty for the English user).
int PictureSheet(pal::printcore::UiHost& host, bool document, const std::vector<std::string>& names,
                 WORD tray2 = 0, const std::u16string& user = u"") {
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  int pictured = 0;
  std::vector<pal::ui::Step> steps;
  for (size_t i = 0; i < names.size(); ++i) {
    steps.push_back(pal::ui::Select(IDD_PROPSHEET_TABS, static_cast<int>(i)));
    steps.push_back(pal::ui::Call([&, i](HWND sheet) {
      std::u16string title;
      for (const auto& control : pal::ui::Describe(sheet).controls)
        if (control.class_name == u"SysTabControl32" && i < control.items.size()) title = control.items[i];
      const std::u16string name = pal::ToUtf16(names[i]);
      if (gallery.AddWindow(sheet, user.empty() ? name : name + u"-" + user,
                            title + u" (" + name + u"): a tab of the " + (document ? u"document" : u"device") +
                                u" sheet" + (user.empty() ? u"" : u", for a user of the language " + user)))
        ++pictured;
    }));
  }
  // The Paper/Output tab once more: a click into its paper summary drops
  // the paper menu, the user picks tray 2 from it, and the summary names
  // the tray.
  const auto paper_output = std::find(names.begin(), names.end(), "TAB_T003_PaperOutput");
  if (document && paper_output != names.end() && user.empty()) {
    constexpr int kPaperSummary = 2240;  // the summary's dialog item
    steps.push_back(pal::ui::Select(IDD_PROPSHEET_TABS, static_cast<int>(paper_output - names.begin())));
    steps.push_back(pal::ui::ClickOn(kPaperSummary, pal::ui::Button::Left));
    std::printf("  paper menu:   %s\n", tray2 ? "tray 2 picked" : "no tray 2 item");
    if (tray2) steps.push_back(pal::ui::Click(tray2));
    steps.push_back(pal::ui::Call([&](HWND sheet) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      WCHAR text[512] = {};
      GetDlgItemTextW(page, kPaperSummary, text, 511);
      std::u16string summary = text;
      for (auto& c : summary)
        if (c == u'\r' || c == u'\n') c = u' ';
      std::printf("  paper summary after the pick: %s\n", pal::ToUtf8(summary).c_str());
      if (gallery.AddWindow(sheet, u"TAB_T003_PaperOutput-tray2",
                            u"Paper/Output (TAB_T003_PaperOutput): tray 2 picked from the paper menu (MN_SelectPaper)"))
        std::printf("  gallery:      ui/TAB_T003_PaperOutput-tray2.png\n");
    }));
  }
  steps.push_back(pal::ui::Click(IDCANCEL));
  pal::ui::Queue(std::move(steps));
  if (document)
    host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT);
  else
    host.DevicePropertySheets(nullptr, 0);
  return pictured;
}

// The dialogs the tabs' buttons open, each as the user opens it: the tab
// chosen, the button clicked, the dialog pictured and cancelled, then the
// sheet cancelled. A sheet is shown per dialog, so that a button that
// opens nothing leaves the next one its own sheet. `user` names the user's
// language in the pictures' names and captions.
int PictureTabDialogs(pal::printcore::UiHost& host, bool document, const std::vector<std::string>& names,
                      const std::u16string& user) {
  static const struct {
    bool document;
    const char* tab;
    int button;  // the button's dialog item on the tab
    const char16_t* dialog;  // the dialog's layout name, or the picture's name for a system dialog
  } kOpeners[] = {
      {true, "TAB_T003_PaperOutput", 2221, u"DLG_D093_FinishingDetails"},
      {true, "TAB_T006_LayoutWatermark", 7408, u"DLG_D025_BookletFinishing"},
      {true, "TAB_T014_WatermarkForm", 7604, u"DLG_D026_EditWatermark"},
      {true, "TAB_T009_Color", 8683, u"DLG_D090_PrintDetails"},
      // Register Form asks for the form's file first, in the system's file
      // dialog; the custom form dialog comes only once a file is chosen.
      {true, "TAB_T014_WatermarkForm", 7611, u"register-form-file"},
      {true, "TAB_T010_SpecialPages", 8482, u"DLG_D035_AddCovers"},
      {true, "TAB_T010_SpecialPages", 8483, u"DLG_D036_AddInserts"},
      {true, "TAB_T010_SpecialPages", 8484, u"DLG_D037_AddExceptions"},
      {false, "TAB_T001_Configuration", 2304, u"DLG_D092_PrinterSetup"},
      {false, "TAB_T001_Configuration", 2307, u"DLG_D032_InstallableOptions"},
      {false, "TAB_T001_Configuration", 2308, u"DLG_D038_BidiCommunication"},
  };
  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  int pictured = 0;
  for (const auto& opener : kOpeners) {
    if (opener.document != document) continue;
    const auto tab = std::find(names.begin(), names.end(), opener.tab);
    if (tab == names.end()) continue;
    HWND sheet = nullptr;
    pal::ui::Reset();
    pal::ui::Queue({pal::ui::Select(IDD_PROPSHEET_TABS, static_cast<int>(tab - names.begin())),
                    pal::ui::Call([&](HWND window) { sheet = window; }), pal::ui::Click(opener.button),
                    pal::ui::Call([&](HWND dialog) {
                      if (dialog == sheet) return;
                      WCHAR title[256] = {};
                      GetWindowTextW(dialog, title, 255);
                      const std::u16string name = std::u16string(opener.dialog) + u"-" + user;
                      if (gallery.AddWindow(dialog, name,
                                            std::u16string(title) + u" (" + opener.dialog + u"): opened from " +
                                                pal::ToUtf16(opener.tab) + u", for a user of the language " + user))
                        ++pictured;
                    }),
                    pal::ui::Click(IDCANCEL), pal::ui::Click(IDCANCEL)});
    if (document)
      host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT);
    else
      host.DevicePropertySheets(nullptr, 0);
  }
  pal::ui::Reset();
  return pictured;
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

bool RunUiPluginJapaneseStep() {
  pal::SetSetting("language", "0x0411");
  IUnknown* core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  auto host = pal::printcore::CreateUiHost({kPrinter, pal::ToWindowsPath(UIPLUG_MODULE_PATH), core, {}});
  if (!host->Load()) {
    std::printf("  uiplug.dll could not be loaded for a Japanese user: %s\n", host->message().c_str());
    core->Release();
    pal::SetSetting("language", std::nullopt);
    return false;
  }
  WORD tray2 = 0;
  // The tab list, read quietly: the step has printed it.
  const auto tabs = PrintTabs(*host, core, tray2, false);
  core->Release();
  const auto doc_tabs = tabs.count("DOCPROP") ? tabs.at("DOCPROP") : std::vector<std::string>{};
  const auto dev_tabs = tabs.count("DEVPROP") ? tabs.at("DEVPROP") : std::vector<std::string>{};
  const int doc_ja = PictureSheet(*host, true, doc_tabs, 0, u"ja");
  const int dev_ja = PictureSheet(*host, false, dev_tabs, 0, u"ja");
  const int dialogs_ja =
      PictureTabDialogs(*host, true, doc_tabs, u"ja") + PictureTabDialogs(*host, false, dev_tabs, u"ja");
  pal::SetSetting("language", std::nullopt);
  std::printf("  for a Japanese user: %d of %zu document tabs and %d of %zu device tabs pictured\n", doc_ja,
              doc_tabs.size(), dev_ja, dev_tabs.size());
  std::printf("  for a Japanese user: %d dialogs opened from the tabs pictured\n", dialogs_ja);
  std::fflush(stdout);
  return true;
}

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
  WORD tray2 = 0;
  const auto tabs = PrintTabs(*host, core, tray2);
  core->Release();
  // The sheets as the user sees them: a page per tab of the layout.
  const auto doc_tabs = tabs.count("DOCPROP") ? tabs.at("DOCPROP") : std::vector<std::string>{};
  const auto dev_tabs = tabs.count("DEVPROP") ? tabs.at("DEVPROP") : std::vector<std::string>{};
  const int doc_pictures = PictureSheet(*host, true, doc_tabs, tray2);
  const int dev_pictures = PictureSheet(*host, false, dev_tabs);
  std::printf("  sheets shown: %d of %zu document tabs and %d of %zu device tabs pictured in the gallery\n",
              doc_pictures, doc_tabs.size(), dev_pictures, dev_tabs.size());
  // The same sheets for a Japanese user, in a process of their own: the
  // plug-in's texts come from the library's Japanese tables.
  std::fflush(stdout);
  std::string self = "/proc/self/exe", mode = kJapaneseSheets, folder = OutputFolder().string();
  char* arguments[] = {self.data(), mode.data(), folder.data(), nullptr};
  pid_t child = 0;
  int status = -1;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ) != 0 ||
      waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("  for a Japanese user: the sheets could not be shown\n");
  // Of every picture of the driver's sheets and dialogs (these and the
  // dialogs pictured with the constraints), the controls whose text is wider
  // than the room they give it.
  const std::vector<std::u16string> unfit =
      pal::ui::Gallery(pal::ToWindowsPath(OutputFolder() / "ui")).UnfitTexts();
  if (unfit.empty()) std::printf("  texts that do not fit in the pictures so far: none\n");
  else std::printf("  texts that do not fit in the pictures so far: %zu\n", unfit.size());
  for (const std::u16string& line : unfit) std::printf("    unfit %s\n", pal::ToUtf8(line).c_str());
  // The sheets as the common property sheet runs them when the user applies
  // twice.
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
