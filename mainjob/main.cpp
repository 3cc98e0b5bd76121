// The package's main job on the bundled sample data.
//
// Runs the roads the package has, step by step, against the sandbox root in
// PAL_ROOT: the sample model installed with the spooler and its settings read
// and kept as the user interface does, its job header, watermarks and
// constraint rules; the sample printers discovered and auto-configured on a
// test network of the job's own; the drivers installed by the set-up
// library; the installer's set-up data and engine; the sample document
// printed through the rendering plug-in; the user-interface plug-in's sheets;
// the installer's skin, pages and roads from the main menu to the finish
// page; the favorites; a printer's options read from the device sheet. The
// pictures of every window it opens go to the gallery in the output folder
// (the second argument).
//
// The terminal gets a short report of each step (what it did, its result and
// where its files are); each step's full listing goes to a file in the output
// folder, named in the report. The job begins by clearing what its earlier
// run left in the root (FreshRoot.h), and its last lines say how it ended.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AutoconfStep.h"
#include "BookletStep.h"
#include "ConstraintStep.h"
#include "DeviceStep.h"
#include "DriverSetupStep.h"
#include "JobHeaderStep.h"
#include "Report.h"
#include "EngineClientStep.h"
#include "FreshRoot.h"
#include "InstallRoadStep.h"
#include "InstallChoicesStep.h"
#include "InstallerStep.h"
#include "SetupDataStep.h"
#include "SkinShadowStep.h"
#include "ToolTipStep.h"
#include "SkinMessageBoxStep.h"
#include "CoversAndInsertsStep.h"
#include "FavoritesStep.h"
#include "FavoriteTransferStep.h"
#include "FavoriteTreeStep.h"
#include "NetworkSelectorStep.h"
#include "SkinControlsStep.h"
#include "PrinterOptionsStep.h"
#include "UiPluginStep.h"
#include "WatermarkStep.h"
#include "SampleInstall.h"
#include "description/DeviceDescription.h"
#include "description/DxdSingleton.h"
#include "layout/ResourceHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"
#include "settings/PrivateDevmode.h"

namespace {

using namespace Kvpf;

// The pseudo-feature that names the model's resource libraries.
constexpr const char* kResourceLibraries = "RESDLL";

std::string Text(CDXDAccess& access, const DxdNodeHandle* parent, const char* keyword) {
  std::string value;
  return access.GetNthValueText(parent, keyword, 0, value) ? value : std::string("-");
}

void PrintSummary(CDeviceDescription_PlugIn* description, HANDLE printer) {
  CDXDAccess access(description);
  std::printf("  model:        %s (%s)\n", Text(access, nullptr, "*Product:").c_str(),
              Text(access, nullptr, "*ModelID:").c_str());
  std::printf("  folder:       %s\n", pal::ToUtf8(description->GetDescriptionFolder()).c_str());
  std::printf("  user key:     HKCU\\%s\n", pal::ToUtf8(GetUserRegistryRoot(printer)).c_str());

  // The pseudo-feature RESDLL names the resource libraries: it is no
  // setting, and its library is shown with the resources below.
  std::vector<std::string> features;
  access.ReadValues(nullptr, "*Feature:", features);
  std::erase(features, std::string(kResourceLibraries));
  std::printf("  features:     %zu\n", features.size());
  for (const auto& f : features) {
    DxdNodeHandle feature;
    if (!access.FindEntryByValue(nullptr, "*Feature:", f.c_str(), feature)) continue;
    std::vector<std::string> options;
    access.ReadValues(&feature, "*Option:", options);
    if (options.empty())
      std::printf("    %-16s free text\n", f.c_str());
    else
      std::printf("    %-16s %2zu options, default %s\n", f.c_str(), options.size(),
                  Text(access, &feature, "*DefaultOption:").c_str());
  }
  for (const char* keyword : {"*ConstraintsArray:", "*ForcedConstraintsArray:"}) {
    std::vector<std::string> arrays;
    access.ReadValues(nullptr, keyword, arrays);
    size_t rules = 0;
    for (const auto& a : arrays) {
      DxdNodeHandle h;
      std::vector<std::string> r;
      if (access.FindEntryByValue(nullptr, keyword, a.c_str(), h)) access.ReadValues(&h, "*Constraint:", r);
      rules += r.size();
    }
    std::printf("  %-25s %zu arrays, %zu rules\n", keyword, arrays.size(), rules);
  }
  std::vector<std::string> tabs;
  access.ReadValues(nullptr, "*Tab:", tabs);
  std::printf("  tabs:         %zu\n", tabs.size());

  CResourceHandler resources(description->GetDescriptionFolder());
  std::u16string library, name;
  if (!GetResourceDllNameOf(description, "String", library)) library = u"the default string library";
  if (resources.LoadDefaultString(description, 1000, name))
    std::printf("  resources:    \"%s\" read from %s\n", pal::ToUtf8(name).c_str(), pal::ToUtf8(library).c_str());
  else
    std::printf("  resources:    %s not found\n", pal::ToUtf8(library).c_str());
}

// ---------------------------------------------------------------------------
// Settings through the data manager

// A DEVMODE as the core makes it for the plug-in: the public part and the
// core's part, then the plug-in's part, sized (OEMDM_SIZE) and given its
// default (OEMDM_DEFAULT) by the devmode handler.
std::vector<BYTE> NewDevmode(CDevmodeHandler& handler, IUnknown* core, const CoreHelpers& helpers) {
  std::vector<BYTE> bytes = pal::printcore::CoreDevmode(core, u"Lumeno");
  if (bytes.size() < sizeof(DEVMODEW)) return {};
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  if (handler.DevMode(OEMDM_SIZE, &param, helpers) != S_OK) return {};
  std::vector<BYTE> part(param.cbBufSize);
  param.pPublicDMIn = reinterpret_cast<DEVMODEW*>(bytes.data());
  param.pOEMDMOut = part.data();
  if (handler.DevMode(OEMDM_DEFAULT, &param, helpers) != S_OK) return {};
  bytes.insert(bytes.end(), part.begin(), part.end());
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  devmode->dmDriverExtra = static_cast<WORD>(devmode->dmDriverExtra + part.size());
  return bytes;
}

// A stored DEVMODE as the core takes it back: a new DEVMODE with the stored
// public and core fields, the stored plug-in part merged into its default
// part (OEMDM_MERGE). Empty when the stored one is not of this core's shape.
std::vector<BYTE> MergedDevmode(CDevmodeHandler& handler, IUnknown* core, const CoreHelpers& helpers,
                                std::vector<BYTE> stored) {
  std::vector<BYTE> out = NewDevmode(handler, core, helpers);
  const std::vector<BYTE> plain = pal::printcore::CoreDevmode(core, u"Lumeno");
  if (out.empty() || stored.size() < plain.size()) return {};
  auto* in_dm = reinterpret_cast<DEVMODEW*>(stored.data());
  PrivateDevmode* in_part = FindPrivateDevmode(in_dm, kCoreUnidrv);
  if (!in_part) return {};
  const WORD extra = reinterpret_cast<DEVMODEW*>(out.data())->dmDriverExtra;
  std::memcpy(out.data(), stored.data(), plain.size());
  auto* out_dm = reinterpret_cast<DEVMODEW*>(out.data());
  out_dm->dmDriverExtra = extra;
  OEMDMPARAM param{};
  param.cbSize = sizeof param;
  param.pPublicDMIn = in_dm;
  param.pPublicDMOut = out_dm;
  param.pOEMDMIn = in_part;
  param.pOEMDMOut = FindPrivateDevmode(out_dm, kCoreUnidrv);
  param.cbBufSize = static_cast<DWORD>(out.size() - plain.size());
  if (!param.pOEMDMOut || handler.DevMode(OEMDM_MERGE, &param, helpers) != S_OK) return {};
  return out;
}

// The user's default DEVMODE of the printer as the spooler keeps it; empty
// when there is none.
std::vector<BYTE> StoredDevmode(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 9, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 9, buffer.data(), needed, &needed)) return {};
  const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_9W*>(buffer.data())->pDevMode;
  if (!devmode) return {};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
  return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
}

// The user-interface plug-in's view of one printer: the data manager over a
// device model manager, with the core's helper and the DEVMODE handed over.
class SettingsView {
 public:
  SettingsView(HANDLE printer, CDeviceDescription_PlugIn* description, IPrintCoreHelperUni* core,
               std::vector<BYTE> devmode)
      : devmode_(std::move(devmode)) {
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
    DWORD available = 0;
    if (PrivateDevmode* part = FindPrivateDevmode(dm, kCoreUnidrv, &available))
      context_ = std::make_unique<CPrivateDevmodeContext>(reinterpret_cast<BYTE*>(part), available);
    data_.SetDeviceModelMgr(&mgr_);
    data_.SetCoreHelperUni(core);
    data_.SetPublicDevmode(dm);
    if (context_) data_.SetPrivateDevmode(context_.get());
    data_.SetPrinterHandle(printer);
    data_.SetDescription(description);
    ok_ = context_ && mgr_.Init(1) == S_OK;
    if (ok_) data_.LoadSettings(printer, 0, 1, 0);
  }

  bool Ok() const { return ok_; }
  CDataMgr& Data() { return data_; }
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(devmode_.data()); }

  std::string Value(const std::string& feature) {
    std::string value;
    return data_.GetValue(feature, value) == S_OK ? value : std::string("-");
  }

 private:
  std::vector<BYTE> devmode_;
  std::unique_ptr<CPrivateDevmodeContext> context_;
  CDeviceModelMgr mgr_;
  CDataMgr data_;
  bool ok_ = false;
};

const char* StoreName(CDataMgr& data, const std::string& feature) {
  std::vector<std::string> group;
  if (data.GetFeatureAttributeValues(feature, "*OEMDataType:", group) != S_OK || group.empty()) return "core";
  if (group[0] == "OEMDM_MUST") return "DEVMODE";
  if (group[0] == "PRINTERDATA") return "printer data";
  if (group[0] == "EXTERNAL") return "user";
  if (group[0] == "TEMPORARY") return "not kept";
  return "other";
}

void PrintSettings(SettingsView& view) {
  CDataMgr& data = view.Data();
  std::vector<std::string> features;
  data.GetFeatureKeywords(features);
  for (const auto& feature : features) {
    if (feature == kResourceLibraries) continue;
    std::vector<std::string> options;
    data.GetOptionKeywords(feature, options, 0);
    std::string list;
    for (const auto& o : options) list += (list.empty() ? "" : " ") + o;
    // A free text (input type 7) has no list: its value is shown quoted.
    const bool text = data.GetInputType(feature) == 7;
    const std::string value = view.Value(feature);
    std::printf("    %-16s %-14s %-18s %s\n", feature.c_str(), StoreName(data, feature),
                (text ? "\"" + value + "\"" : value).c_str(), text ? "(free text)" : ("[" + list + "]").c_str());
  }
}

bool ShowSettings(HANDLE printer, CDeviceDescription_PlugIn* description) {
  IUnknown* core = pal::printcore::CreatePrintCore({}, pal::printcore::CoreKind::Unidrv);
  void* p = nullptr;
  if (!core || FAILED(core->QueryInterface(IID_IPrintCoreHelperUni, &p))) {
    std::fprintf(stderr, "no Unidrv core\n");
    if (core) core->Release();
    return false;
  }
  auto* uni = static_cast<IPrintCoreHelperUni*>(p);
  bool ok = false;
  // The user-interface plug-in's devmode handler answers the core's requests.
  CDevmodeHandler handler(printer, kMergeModeUserInterface);
  const CoreHelpers helpers{uni, nullptr};
  {
    std::vector<BYTE> stored = StoredDevmode(printer);
    const bool fresh = stored.empty() || !FindPrivateDevmodeIn(stored.data(), stored.size(), kCoreUnidrv);
    std::vector<BYTE> devmode =
        fresh ? NewDevmode(handler, core, helpers) : MergedDevmode(handler, core, helpers, std::move(stored));
    if (const PrivateDevmode* part = devmode.empty() ? nullptr
                                                    : FindPrivateDevmode(
                                                          reinterpret_cast<const DEVMODEW*>(devmode.data()), kCoreUnidrv))
      std::printf("Private DEVMODE part from the devmode handler: %u bytes, layout %08x, first use %u\n", part->size,
                  part->version, part->first_use);
    SettingsView view(printer, description, uni, std::move(devmode));
    if (view.Ok()) {
      std::printf("Settings of the sample model (data manager; the user's DEVMODE is %s)\n",
                  fresh ? "new" : "the stored one");
      std::printf("    %-16s %-14s %-18s %s\n", "feature", "kept in", "current", "options");
      PrintSettings(view);

      const std::string before = view.Value("Duplex");
      const HRESULT set = view.Data().SetValue("Duplex", "None");
      std::printf("  set Duplex:   %s -> None (%s)\n", before.c_str(), set == S_OK ? "accepted" : "refused");
      // Saving as the property sheet does: the stores write printer data and
      // the user's settings, and the DEVMODE goes back to the spooler as the
      // user's default.
      view.Data().SaveSettings(printer, 0);
      PRINTER_INFO_9W info{view.Devmode()};
      const bool saved = SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&info), 0);
      std::printf("  saved:        %s\n", saved ? "printer data, user's default DEVMODE" : "failed");
    }
  }
  {
    // A fresh load, as the next property sheet opens it.
    std::vector<BYTE> stored = StoredDevmode(printer);
    if (!stored.empty() && FindPrivateDevmodeIn(stored.data(), stored.size(), kCoreUnidrv)) {
      SettingsView next(printer, description, uni, MergedDevmode(handler, core, helpers, std::move(stored)));
      if (next.Ok()) {
        const std::string duplex = next.Value("Duplex");
        std::printf("  fresh load:   Duplex = %s (%s)\n", duplex.c_str(), duplex == "None" ? "kept" : "not kept");
        ok = duplex == "None";
      }
    } else {
      std::printf("  fresh load:   no stored DEVMODE\n");
    }
  }
  uni->Release();
  core->Release();
  return ok;
}

}  // namespace

namespace {

std::string StepList(const std::vector<int>& steps) {
  std::string list;
  for (const int n : steps) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

int RunJob(int argc, char** argv);

}  // namespace

// The job's last line says how it ended: the step it stopped at, the steps
// that failed or were skipped.
int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == mainjob::kJapaneseSheets) return RunJob(argc, argv);
  int rc = RunJob(argc, argv);
  std::fflush(stdout);
  const std::vector<int>& failed = mainjob::FailedSteps();
  const std::vector<int>& skipped = mainjob::SkippedSteps();
  const std::string skips =
      skipped.empty() ? "" : "; skipped in step " + StepList(skipped) + " (the reasons are above)";
  if (rc != 0) {
    std::printf("The main job stopped at step %d, which failed%s\n", mainjob::LastStep(), skips.c_str());
  } else if (!failed.empty()) {
    std::printf("The main job ran every step, but step %s failed (what failed is above)%s\n",
                StepList(failed).c_str(), skips.c_str());
    rc = 1;
  } else {
    std::printf("The main job ran every step%s\n", skips.c_str());
  }
  // The texts that do not fit, over every picture of the gallery: the
  // installer's pages are pictured after the plug-in's step has listed those
  // of the sheets.
  const std::vector<std::u16string> unfit =
      pal::ui::Gallery(pal::ToWindowsPath(mainjob::OutputFolder() / "ui")).UnfitTexts();
  const std::string index = (mainjob::OutputFolder() / "ui" / "index.html").string();
  std::printf("  gallery:      %s, texts that do not fit: %s\n", index.c_str(),
              unfit.empty() ? "none" : std::to_string(unfit.size()).c_str());
  for (const std::u16string& line : unfit) std::printf("    unfit %s\n", pal::ToUtf8(line).c_str());
  return rc;
}

namespace {

int RunJob(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == mainjob::kJapaneseSheets) {
    mainjob::SetOutputFolder(argv[2]);
    return mainjob::RunUiPluginJapaneseStep() ? 0 : 1;
  }
  std::string samples = argc > 1 ? argv[1] : "samples";
  mainjob::SetOutputFolder(argc > 2 ? argv[2] : "mainjob-output");
  using mainjob::LinesStartingWith;
  using mainjob::OutlineLines;
  using mainjob::StepListing;
  const std::string root_state = mainjob::MakeRootFresh(pal::Root(), mainjob::OutputFolder());
  std::printf("Orbel package main job: a short report per step; the full listings are in the output folder\n");
  std::printf("  sandbox root: %s (%s)\n", pal::Root().c_str(), root_state.c_str());
  std::printf("  sample data:  %s\n", samples.c_str());
  std::printf("  output:       %s\n", mainjob::OutputFolder().c_str());
  std::fflush(stdout);
  try {
#ifdef LUMENO4200_RESOURCE_LIBRARY
    const std::filesystem::path library = LUMENO4200_RESOURCE_LIBRARY;
#else
    const std::filesystem::path library;
#endif
    HANDLE printer = nullptr;
    bool kept = false;
    {
      StepListing step(1, "step1-model-and-settings.txt",
                       LinesStartingWith({"Device description", "  model:", "  loaded from:", "  features:",
                                          "  next process:", "Settings of the sample model", "  set Duplex:",
                                          "  saved:", "  fresh load:", "no Unidrv core"}));
      printer = mainjob::InstallSampleModel(samples, library);
      if (printer) {
        std::printf("Device description of the sample model\n");
        CDXDSingleton& loader = CDXDSingleton::GetInstance();
        CDeviceDescription_PlugIn* description = loader.GetDescription(printer);
        std::printf("  loaded from:  %s\n", loader.LoadedFrom().c_str());
        std::printf("  source stamp: %08x (of the source files' names, sizes and times; the cache must carry it)\n",
                    description->GetStamp());
        PrintSummary(description, printer);
        // What the next process does: the cache written above serves it.
        CDXDSingleton next;
        next.GetDescription(printer);
        std::printf("  next process: loads from the %s\n", next.LoadedFrom().c_str());
        kept = ShowSettings(printer, description);
      }
    }
    if (!printer) return 1;
    CDeviceDescription_PlugIn* description = CDXDSingleton::GetInstance().GetDescription(printer);
    {
      StepListing step(2, "step2-job-header.txt", LinesStartingWith({"PJL job header", "  language ", "  no "}));
      mainjob::PrintJobHeaderStep(printer, description, StoredDevmode(printer));
    }
    {
      StepListing step(3, "step3-watermarks.txt", OutlineLines());
      if (!mainjob::RunWatermarkStep(printer, description, StoredDevmode(printer), mainjob::OutputFolder())) {
        ClosePrinter(printer);
        return 1;
      }
    }
    bool rules = false;
    {
      StepListing step(4, "step4-constraints.txt", [](const std::string& line) {
        return OutlineLines()(line) || line.starts_with("      level ") || line.starts_with("      applied") ||
               line.starts_with("      refused");
      });
      rules = mainjob::RunConstraintStep(printer, description);
    }
    ClosePrinter(printer);
    if (!kept || !rules) return 1;
    {
      StepListing step(5, "step5-discovery.txt",
                       LinesStartingWith({"Device discovery", "  search:", "  printer ", "  network:", "  port ",
                                          "  no printer data", "  the simulator"}));
      // No printer read fails the step, unless its listing says it was skipped.
      if (mainjob::RunDeviceDiscoveryStep(samples) <= 0) mainjob::FailStep();
    }
    {
      StepListing step(6, "step6-autoconfiguration.txt",
                       LinesStartingWith({"Driver auto-configuration", "  queue:", "  selected:", "  memory:",
                                          "  units:", "  input trays:", "  wizard:", "  picked:", "  gallery:",
                                          "  the printer's network"}));
      if (!mainjob::RunAutoconfStep(samples, mainjob::OutputFolder() / "ui")) mainjob::FailStep();
    }
    {
      StepListing step(7, "step7-driver-setup.txt",
                       LinesStartingWith({"Driver setup", "  InstallPrinterDriver:", "  installed drivers",
                                          "  printers:", "  PrintTestPageWithArray", "  spooled jobs:",
                                          "  earlier installation:", "  Orbel Lumeno 4100 PCL6 now:"}));
      if (!mainjob::RunDriverSetupStep(samples)) return 1;
    }
    {
      StepListing step(8, "step8-setup-data.txt", OutlineLines());
      if (!mainjob::RunSetupDataStep(samples)) return 1;
    }
    {
      StepListing step(9, "step9-engine-client.txt", OutlineLines());
      if (!mainjob::RunEngineClientStep(samples)) return 1;
    }
#ifdef MAINJOB_BOOKLET_STEP
    {
      StepListing step(10, "step10-booklet.txt", OutlineLines());
      if (!mainjob::RunBookletStep(samples, mainjob::OutputFolder())) return 1;
    }
    {
      // The report shows the table of the settings too.
      StepListing step(11, "step11-sheet-printing.txt",
                       [](const std::string& line) { return OutlineLines()(line) || line.starts_with("    "); });
      if (!mainjob::RunSheetPrintStep(samples, mainjob::OutputFolder())) return 1;
    }
#endif
    {
      StepListing step(12, "step12-installation-road.txt", OutlineLines());
      if (!mainjob::RunInstallRoadStep(samples)) return 1;
    }
    {
      StepListing step(13, "step13-ui-plugin.txt",
                       LinesStartingWith({"User-interface plug-in", "  signature:", "  version:", "  private size:",
                                          "  document sheet tabs", "  device sheet tabs", "    TAB_", "  sheets:",
                                          "  uiplug.dll", "  printer event", "  papers", "    paper ", "  bins", "    bin ",
                                          "  cache hit", "  texts that do not fit", "    unfit "}));
      if (!mainjob::RunUiPluginStep()) return 1;
    }
    {
      StepListing step(14, "step14-frame-shadow.txt", OutlineLines());
      if (!mainjob::RunSkinShadowStep(mainjob::OutputFolder())) return 1;
    }
    {
      StepListing step(15, "step15-tooltip.txt", OutlineLines());
      if (!mainjob::RunToolTipStep(samples)) return 1;
    }
    {
      StepListing step(16, "step16-skin-dialog.txt", OutlineLines());
      if (!mainjob::RunSkinMessageBoxStep(samples)) return 1;
    }
    {
      StepListing step(17, "step17-special-pages.txt", OutlineLines());
      HANDLE sample = nullptr;
      std::u16string name = u"Lumeno 4200 (sample)";
      if (!OpenPrinterW(name.data(), &sample, nullptr)) {
        std::printf("Special pages: the sample printer cannot be opened\n");
        return 1;
      }
      const bool checked = mainjob::RunSpecialPagesStep(sample, CDXDSingleton::GetInstance().GetDescription(sample));
      ClosePrinter(sample);
      if (!checked) return 1;
    }
    {
      StepListing step(18, "step18-skin-controls.txt", OutlineLines());
      if (!mainjob::RunSkinControlsStep()) return 1;
    }
    {
      StepListing step(19, "step19-installer.txt", [printers = false](const std::string& line) mutable {
        // The log's page, start and end events; its engine calls in the listing.
        if (line.starts_with("    2"))
          return line.find("Page ") != std::string::npos || line.find("Initialize end") != std::string::npos ||
                 line.find("Terminate end") != std::string::npos || line.find("start-up ends") != std::string::npos;
        // The printers a road left: each one's name, driver and port.
        if (!line.starts_with("    ")) printers = line.starts_with("  printers:");
        else if (printers) return !line.starts_with("      ") || line.starts_with("      driver ");
        return !line.starts_with("    ") || line.starts_with("    shown:");
      });
      if (!mainjob::RunInstallerStep(samples)) return 1;
    }
    {
      StepListing step(20, "step20-network-selector.txt", OutlineLines());
      if (!mainjob::RunNetworkSelectorStep(samples)) return 1;
    }
    {
      // The favorites in the report, what each holds in the listing.
      StepListing step(21, "step21-favorites.txt", [](const std::string& line) {
        return OutlineLines()(line) || (line.starts_with("    ") && line.size() > 4 && line[4] >= '1' && line[4] <= '9');
      });
      HANDLE sample = nullptr;
      std::u16string name = u"Lumeno 4200 (sample)";
      if (!OpenPrinterW(name.data(), &sample, nullptr)) {
        std::printf("Favorites: the sample printer cannot be opened\n");
        return 1;
      }
      const bool listed = mainjob::RunFavoritesStep(sample, CDXDSingleton::GetInstance().GetDescription(sample));
      // ---- favorites: one carried to a second queue through an export file
      const bool carried =
          listed && mainjob::RunFavoriteTransferStep(sample, CDXDSingleton::GetInstance().GetDescription(sample));
      ClosePrinter(sample);
      if (!listed || !carried) return 1;
    }
    {
      // ---- favorites: the settings tree of the edit-settings dialog for
      // the favorite the step above saved and exported, printed as text.
      StepListing step(22, "step22-favorite-tree.txt", OutlineLines());
      HANDLE sample = nullptr;
      std::u16string name = u"Lumeno 4200 (sample)";
      if (!OpenPrinterW(name.data(), &sample, nullptr)) {
        std::printf("Favorite tree: the sample printer cannot be opened\n");
        return 1;
      }
      const bool shown = mainjob::RunFavoriteTreeStep(sample, CDXDSingleton::GetInstance().GetDescription(sample));
      ClosePrinter(sample);
      if (!shown) return 1;
    }
    {
      StepListing step(23, "step23-install-choices.txt", OutlineLines());
      if (!mainjob::RunInstallChoicesStep(samples)) return 1;
    }
    {
      StepListing step(24, "step24-printer-options.txt", OutlineLines());
      if (!mainjob::RunPrinterOptionsStep(samples, mainjob::OutputFolder() / "ui")) return 1;
    }
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "main job failed: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace
