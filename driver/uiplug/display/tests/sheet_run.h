// One showing of the layer's common property sheet, as the core shows a
// plug-in's pages, with a tab object of the test's class for each name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DspTab.h"
#include "pal/compstui.h"

namespace display_test {

// One showing of the common property sheet with the tabs of `names`.
template <typename TestTab>
struct SheetRun {
  Kvpf::IDataMgr* data = nullptr;
  int uiKind = Kvpf::kUiDocument;
  std::vector<std::string> names;
  OEMUIPSPARAM params{};
  std::unique_ptr<Kvpf::CSystemUIInfo> info;
  std::vector<std::unique_ptr<TestTab>> tabs;
  std::vector<LRESULT> results;  // what SET_RESULT reported, per page

  static LONG Ui(PROPSHEETUI_INFO* sheet, LPARAM lparam) {
    using namespace Kvpf;
    auto* run = reinterpret_cast<SheetRun*>(sheet->lParamInit);
    switch (sheet->Reason) {
      case PROPSHEETUI_REASON_INIT:
        run->params.cbSize = sizeof(run->params);
        run->info = std::make_unique<CSystemUIInfo>(sheet->hComPropSheet, &run->params, sheet->pfnComPropSheet,
                                                    run->uiKind);
        run->info->permission = true;
        for (const auto& name : run->names) {
          run->tabs.push_back(std::make_unique<TestTab>(*run->info, *run->data, name, true));
          run->tabs.back()->Create();
        }
        break;
      case PROPSHEETUI_REASON_GET_INFO_HEADER:
        if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
          header->pTitle = const_cast<LPWSTR>(u"Lumeno");
        break;
      case PROPSHEETUI_REASON_SET_RESULT:
        run->results.push_back(reinterpret_cast<SETRESULT_INFO*>(lparam)->Result);
        break;
      default:
        break;
    }
    sheet->Result = 1;
    return 1;
  }
};

}  // namespace display_test
