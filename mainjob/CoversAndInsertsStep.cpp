// A list of special pages on the sample model, made through the add
// dialogs as the user makes it: a blank front cover on A3, a sheet inserted
// after each of pages 3 to 5 on blue paper and pages 7 to 9 printed on both
// sides of recycled Letter paper. Each dialog, the custom size dialogs and
// the special pages dialog are pictured in the gallery; the special pages
// dialog's OK checks the list. The stored value is decoded again into the
// favorites' list; the model's rules then refuse two-hole punching, whose
// message box the scripted driver reads and closes. A document of nine
// pages is printed with the list through the rendering plug-in, and the
// job ticket the printer gets ahead of the job header is listed.
#include "CoversAndInsertsStep.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "LayoutBinding.h"
#include "Report.h"
#include "SPConstraintChecker.h"
#include "SPListViewDisplayInfo.h"
#include "SheetSettings.h"
#include "constraints/CstHandler.h"
#include "constraints/CstMessage.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"
#ifdef MAINJOB_BOOKLET_STEP
#include "DocPropFile.h"
#include "HostPrint.h"
#include "job_settings.h"
#include "qdvdecode/qdv_decoder.h"
#endif

namespace mainjob {
namespace {

using namespace Kvpf;

std::string Text(const std::u16string& wide) {
  return pal::ToUtf8(wide);
}

namespace ui = pal::ui;

// Items of the sample's templates.
constexpr int kCoverOptions = 3302;
constexpr int kInsertPages = 3344;
constexpr int kExceptionPages = 3382;
constexpr int kExceptionDuplex = 3384;
constexpr int kCoverJobPaper = 3314;

// The job's own paper as a dialog's reference box shows it, on one line.
ui::Step PrintJobPaper(int item) {
  return ui::Call([item](HWND window) {
    WCHAR text[256] = {};
    GetDlgItemTextW(window, item, text, 256);
    std::string shown = Text(text);
    for (size_t at = 0; (at = shown.find("\r\n", at)) != std::string::npos;) shown.replace(at, 2, ", ");
    while (shown.ends_with(", ")) shown.resize(shown.size() - 2);
    std::printf("  job paper:    %s\n", shown.empty() ? "(empty)" : shown.c_str());
  });
}

// The dialogs of the special pages over the sample's templates, each
// pictured in the gallery before the user's last step.
class Dialogs {
 public:
  Dialogs(CDataMgr& data, CDeviceModelMgr& mgr, CDeviceDescription_PlugIn* description)
      : data_(data), binding_(data, mgr, description), gallery_(pal::ToWindowsPath(OutputFolder() / "ui")) {}

  // What the dialog ended with; -1 when it could not be shown.
  INT_PTR Run(const std::string& name, const std::u16string& caption, std::vector<ui::Step> steps, ui::Step last) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(binding_.ui, data_, true, name));
    steps.push_back(ui::Call([&](HWND window) {
      if (gallery_.AddWindow(window, pal::ToUtf16(name), caption + u" (" + pal::ToUtf16(name) + u")")) ++pictured_;
    }));
    steps.push_back(std::move(last));
    const INT_PTR result = RunLayoutDialog(data_, dialog.get(), name, std::move(steps));
    ui::Reset();
    return result;
  }
  // A paper the dialog's paper menu sets, and the controls shown again.
  ui::Step Paper(std::vector<std::pair<const char*, const char*>> values) {
    return ui::Call([this, values](HWND window) {
      for (const auto& [feature, value] : values) data_.SetValue(feature, value);
      SendMessageW(window, WM_UPDATECONTROLS, 0, 0);
    });
  }
  int Pictured() const { return pictured_; }

 private:
  CDataMgr& data_;
  LayoutBinding binding_;
  ui::Gallery gallery_;
  int pictured_ = 0;
};

void PrintRows(IDataMgr& data, const CSP_ListViewDisplayInfo& list) {
  for (const auto& e : list.GetEntries())
    std::printf("    %-12s %-22s %s\n", Text(e->GetPagesText(&data)).c_str(), Text(e->GetKindText(&data)).c_str(),
                Text(e->GetPaperText(&data)).c_str());
}

#ifdef MAINJOB_BOOKLET_STEP
// The list's job: a new document's DEVMODE holding the stored list, nine
// pages printed through the rendering plug-in, the ticket read back by the
// test decoder. True when the job carries a ticket.
bool PrintTheList(HANDLE printer, const std::vector<BYTE>& summary) {
  pal::printcore::CoreModel model;
  model.features.push_back({"PaperSize", {{"A4", {}}, {"LETTER", {}}}, "A4", {}});
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
  // Released after the host, which holds it.
  const struct Release {
    IUnknown* core;
    ~Release() {
      if (core) core->Release();
    }
  } release{core};
  std::string error;
  pal::printcore::HostSettings settings;
  settings.printer = u"Lumeno 4200 (sample)";
  settings.core = core;
  settings.devmode = job_settings::JobDevmode(printer, core, settings.printer, {}, &error, [&](CDataMgr& data) {
    // The list travels as an application's document sheet sends it: in the
    // document's property file that the DEVMODE names, saved as the
    // application's settings are.
    const std::u16string file = CDocPropFile(printer).CreateTempFile(nullptr);
    return !file.empty() && data.SetValueW("DocPropFileName", file) == S_OK &&
           data.SetFeatureValue("SpecialPagesSummary", summary.data(), static_cast<DWORD>(summary.size())) == S_OK &&
           data.SaveSettings(printer, 3) == S_OK;
  });
  std::string document = "document \"Leaflet\"\n";
  for (int page = 1; page <= 9; ++page) document += "page\ncolor 204080\nrect 300 300 900 400\nendpage\n";
  document += "enddocument\n";
  if (settings.devmode.empty()) {
    std::printf("  job:          no DEVMODE: %s\n", error.c_str());
    return false;
  }
  std::string bytes;
  DWORD job_id = 0;
  if (!PrintThroughHost(std::move(settings), document, &bytes, &error, &job_id)) {
    std::printf("  job:          not printed: %s\n", error.c_str());
    return false;
  }
  const auto job = qdvdecode::DecodeJob(bytes);
  std::printf("  job:          spool job %u, 9 pages, %zu bytes\n", job_id, bytes.size());
  if (!job.ok()) {
    std::printf("  undecodable:  %s\n", job.problems[0].c_str());
    return false;
  }
  std::printf("  ticket:       %zu bytes ahead of the job header, %zu values\n", job.ticket.size(),
              job.ticket_values.size());
  for (const std::string& value : job.ticket_values) std::printf("    %s\n", value.c_str());
  return !job.ticket_values.empty();
}
#endif

}  // namespace

bool RunSpecialPagesStep(HANDLE printer, CDeviceDescription_PlugIn* description) {
  std::printf("Special pages on the sample model\n");
  UnidrvHelper helper;
  if (!helper.uni) {
    std::printf("  no Unidrv core\n");
    return false;
  }
  bool ok = false;
  {
    SheetSettings settings(printer, description, helper.uni);
    CDataMgr& data = settings.data;
    CSPListRegistry_Singleton& registry = CSPListRegistry_Singleton::GetInstance();
    CSP_ListViewDisplayInfo* list = registry.GetListViewDisplayInfo(0);
    if (!data.GetCstHandler() || !list) {
      std::printf("  the settings could not be opened\n");
    } else {
      list->LoadSummaryFromSettings(&data);
      // A new document does not punch.
      data.SetValue("PunchHoleInMenu", "None");
      Dialogs dialogs(data, settings.mgr, description);
      // The buttons of the Special Pages tab set the operation around each
      // dialog.
      const auto add = [&](DWORD operation, const std::string& name, const std::u16string& caption,
                           std::vector<ui::Step> steps) {
        list->SetOperationInProgress(operation);
        const INT_PTR result = dialogs.Run(name, caption, std::move(steps), ui::Click(IDOK));
        list->SetOperationInProgress(0);
        return result == IDOK;
      };
      const bool covers =
          add(kSPOpCovers, "DLG_D035_AddCovers", u"Add Covers: a blank front cover on A3",
              {PrintJobPaper(kCoverJobPaper), ui::SelectText(kCoverOptions, u"Front Cover"),
               dialogs.Paper({{"SPPaperSize", "A3"}, {"SPPaperType", "Plain"}, {"CoverPrintingOptions", "Blank"}})});
      const bool inserts = add(kSPOpInserts, "DLG_D036_AddInserts", u"Add Inserts: blue sheets after pages 3 to 5",
                               {ui::SetText(kInsertPages, u"3-5"), dialogs.Paper({{"SPPaperColor", "Blue"}})});
      const bool exceptions =
          add(kSPOpExceptions, "DLG_D037_AddExceptions",
              u"Add Exception Pages: pages 7 to 9 on both sides of recycled Letter paper",
              {ui::SetText(kExceptionPages, u"7-9"), ui::SelectText(kExceptionDuplex, u"Short Edge"),
               dialogs.Paper({{"SPPaperSize", "Letter"}, {"SPPaperType", "Recycled"}})});
      std::printf("  dialogs:      covers %s, inserts %s, exception pages %s\n", covers ? "added" : "not added",
                  inserts ? "added" : "not added", exceptions ? "added" : "not added");
      PrintRows(data, *list);
      // The custom sizes, shown and left as they were.
      dialogs.Run("DLG_D034_SpecifyPaperSize", u"Custom Paper Size of the job", {}, ui::Click(IDCANCEL));
      dialogs.Run("DLG_D040_SPSpecifyPaperSize", u"Custom Size of a cover, insert or exception page", {},
                  ui::Click(IDCANCEL));
      dialogs.Run("DLG_D040_SPSpecifyPaperSize2nd", u"Custom Size of the back cover", {}, ui::Click(IDCANCEL));
      // The special pages dialog reads the stored list and checks it on OK.
      const bool checkedByDialog =
          dialogs.Run("DLG_D045_SpecialPages", u"Special Pages: its OK checks the list", {}, ui::Click(IDOK)) == IDOK;
      std::printf("  gallery:      %d pictures of the special pages' dialogs in ui/\n", dialogs.Pictured());
      DWORD size = 0;
      data.GetFeatureValue("SpecialPagesSummary", nullptr, &size);
      // What the favorites read back from the stored value.
      std::vector<BYTE> stored(size, 0);
      DWORD read = size;
      CSP_ListViewDisplayInfo* decoded = registry.GetListViewDisplayInfo(1);
      if (data.GetFeatureValue("SpecialPagesSummary", stored.data(), &read) == S_OK && decoded) {
        decoded->ResetList();
        decoded->DeserializeSummary(&data, std::move(stored), read);
        std::printf("  stored value: %u bytes, decoded into %zu entries\n", static_cast<unsigned>(read),
                    decoded->GetEntries().size());
        PrintRows(data, *decoded);
        decoded->ResetList();
      }
      std::vector<std::string> raised;
      for (const char* flag : CSPConstraintChecker::FlagNames()) {
        std::string value;
        data.GetValue(flag, value);
        if (value == "True") raised.push_back(flag);
      }
      std::printf("  checker:      %zu of %zu flags raised by the special pages dialog's OK\n", raised.size(),
                  CSPConstraintChecker::FlagNames().size());
      for (const std::string& flag : raised) std::printf("    %s\n", flag.c_str());
      // A rule of the description reads one of them.
      CWhyCstInfo why;
      data.CheckAllConstraints(nullptr, 0, "PunchHoleInMenu", "2Hole", why);
      std::printf("  rule:         PunchHoleInMenu -> 2Hole while SP_CNST_6626_2HOLES is True: level %s, message %s\n",
                  LevelKeyword(why.GetLevel()), why.GetMessageId().empty() ? "none" : why.GetMessageId().c_str());
      std::u16string caption, body;
      pal::ui::Queue({pal::ui::Call([&](HWND box) {
                        WCHAR text[512] = {};
                        GetWindowTextW(box, text, 512);
                        caption = text;
                        GetDlgItemTextW(box, 0xFFFF, text, 512);
                        body = text;
                      }),
                      pal::ui::Answer(IDOK)});
      std::unique_ptr<CCstMessageCreator> creator(data.CreateDefaultMessageCreator(nullptr));
      const bool changed =
          creator && data.ChangeOption("PunchHoleInMenu", std::string("2Hole"), data.GetCstHandler(), creator.get());
      if (pal::ui::PendingSteps()) pal::ui::Reset();
      std::string punch;
      data.GetValue("PunchHoleInMenu", punch);
      std::printf("  message box:  \"%s\"\n", Text(caption).c_str());
      std::string shown = Text(body);
      while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
      const std::string indent = "\n                ";
      for (size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at += indent.size())
        shown.replace(at, 1, indent);
      std::printf("                %s\n", shown.c_str());
      std::printf("  punching:     %s (%s)\n", punch.c_str(), changed ? "changed" : "refused");
      bool printed = true;
#ifdef MAINJOB_BOOKLET_STEP
      std::vector<BYTE> summary(size, 0);
      DWORD length = size;
      printed = data.GetFeatureValue("SpecialPagesSummary", summary.data(), &length) == S_OK &&
                PrintTheList(printer, summary);
#endif
      const auto holds = [&](const char* flag) {
        return std::find(raised.begin(), raised.end(), flag) != raised.end();
      };
      ok = covers && inserts && exceptions && checkedByDialog && dialogs.Pictured() == 7 &&
           holds("SP_CNST_6626_2HOLES") && holds("SP_CNST_7108_2HOLES") && holds("SP_CNST_6589") &&
           holds("SP_CNST_6558") && holds("SP_CNST_8975") && holds("SP_CNST_7031") && !changed &&
           why.GetMessageId() == "WARNING_230" && printed;
      list->ResetList();
    }
  }
  return ok;
}

}  // namespace mainjob
