// A list of special pages on the sample model, made through the list's own
// operations as the add dialogs make it: a blank front cover on A3 from the
// cover settings, a sheet inserted after each of pages 3 to 5 and pages 7 to
// 9 printed on both sides of Letter paper. The list is stored as the
// settings keep it, decoded again into the favorites' list and checked; the
// model's rules then refuse two-hole punching, whose message box the
// scripted driver reads and closes.
#include "CoversAndInsertsStep.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Report.h"
#include "SheetSettings.h"
#include "SPConstraintChecker.h"
#include "SPListViewDisplayInfo.h"
#include "constraints/CstHandler.h"
#include "constraints/CstMessage.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"

namespace mainjob {
namespace {

using namespace Kvpf;

std::string Text(const std::u16string& wide) {
  return pal::ToUtf8(wide);
}

void PrintRows(IDataMgr& data, const CSP_ListViewDisplayInfo& list) {
  for (const auto& e : list.GetEntries())
    std::printf("    %-12s %-22s %s\n", Text(e->GetPagesText(&data)).c_str(), Text(e->GetKindText(&data)).c_str(),
                Text(e->GetPaperText(&data)).c_str());
}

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
      // A new document does not punch; the covers dialog's settings,
      // applied as its OK applies them.
      data.SetValue("PunchHoleInMenu", "None");
      for (const auto& [feature, value] :
           {std::pair{"CoverOptions", "FrontOnly"}, std::pair{"SPPaperSize", "A3"}, std::pair{"SPPaperType", "Plain"},
            std::pair{"CoverPrintingOptions", "Blank"}})
        data.SetValue(feature, value);
      list->SetOperationInProgress(kSPOpCovers);
      const INT covers = list->ApplyCoverSettings(&data);
      // The inserts and the exception range, in page order after the cover.
      auto& entries = list->GetEntries();
      for (INT page = 3; page <= 5; ++page)
        entries.push_back(
            std::make_unique<CSP_InsertElement>("After", "A4", "Blue", "Plain", "Off", "Millimeter", 1, page, 0, 0, 0));
      auto range =
          std::make_unique<CSP_ExceptionElement>("Letter", "White", "Recycled", "Millimeter", 0, 0, kSPException, 0);
      range->SetStartPage(7);
      range->SetEndPage(9);
      range->SetExceptionDuplex("DuplexShortEdge");
      entries.push_back(std::move(range));
      DWORD size = 0;
      const BYTE* bytes = list->SerializeSummary(size);
      data.SetFeatureValue("SpecialPagesSummary", bytes, size);
      list->SetLastOperation(kSPOpInserts);
      std::printf("  list:         front cover (result %d), inserts after pages 3-5, exception pages 7-9\n",
                  static_cast<int>(covers));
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
      CSPConstraintChecker checker(&data);
      checker.Evaluate();
      std::vector<std::string> raised;
      for (const char* flag : CSPConstraintChecker::FlagNames()) {
        std::string value;
        data.GetValue(flag, value);
        if (value == "True") raised.push_back(flag);
      }
      std::printf("  checker:      %zu of %zu flags raised\n", raised.size(), CSPConstraintChecker::FlagNames().size());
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
      const auto holds = [&](const char* flag) {
        return std::find(raised.begin(), raised.end(), flag) != raised.end();
      };
      ok = holds("SP_CNST_6626_2HOLES") && holds("SP_CNST_7108_2HOLES") && holds("SP_CNST_6589") &&
           holds("SP_CNST_6558") && holds("SP_CNST_8975") && holds("SP_CNST_7031") && !changed &&
           why.GetMessageId() == "WARNING_230";
      list->ResetList();
    }
  }
  return ok;
}

}  // namespace mainjob
