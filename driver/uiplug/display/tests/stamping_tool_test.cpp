// A tab's apply step with the document-security stamping tool: the tool
// stood in for by the test module of the data map's tests, installed as the
// tool installs itself. A conflict it reports keeps the sheet open on the
// page; without the tool, or on the device sheet, the page applies.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DspTab.h"
#include "controls_fixture.h"
#include "datamap_fixture.h"
#include "layout/LayoutHandler.h"
#include "pal/compstui.h"
#include "settings/SwbInfo.h"
#include "swb_tool_fixture.h"

namespace {

using namespace Kvpf;

std::vector<std::pair<UINT, LPARAM>> g_calls;

LONG_PTR RecordingComPropSheet(HANDLE, UINT function, LPARAM, LPARAM param2) {
  g_calls.emplace_back(function, param2);
  return 1;
}

class TabApply : public datamap_test::SampleDataMap {
 protected:
  void SetUp() override {
    SampleDataMap::SetUp();
    layout_.Initialize(mgr().GetDescription(), &mgr());
    data_.SetDeviceModelMgr(&mgr());
    data_.SetLayoutHandler(&layout_);
    g_calls.clear();
  }
  void TearDown() override {
    data_.SetLayoutHandler(nullptr);
    SampleDataMap::TearDown();
  }
  // What OnApply answered, and whether the page reported CPSUI_OK.
  std::pair<LRESULT, bool> Apply(int ui_kind) {
    OEMUIPSPARAM params{};
    params.cbSize = sizeof(params);
    params.hPrinter = printer();
    CSystemUIInfo info(reinterpret_cast<HANDLE>(1), &params, &RecordingComPropSheet, ui_kind);
    CDspTab tab(info, data_, "TAB_T013_Basic", true);
    g_calls.clear();
    CMsgInfo msg(WM_NOTIFY, 0, 0, nullptr);
    const LRESULT answer = tab.OnApply(msg);
    bool reported = false;
    for (const auto& [function, result] : g_calls)
      reported = reported || (function == CPSFUNC_SET_RESULT && result == CPSUI_OK);
    return {answer, reported};
  }

  CLayoutHandler layout_;
  controls_test::DataMgr data_;
  swb_test::Tool tool_;
};

TEST_F(TabApply, AConflictOfTheStampingToolKeepsTheDocumentSheetOpen) {
  struct Case {
    const char* name;
    bool install;
    const char* settings;
    int ui_kind;
    LRESULT answer;
    bool reported;
  };
  const Case cases[] = {
      {"no tool", false, "conflict", kUiDocument, 0, true},
      {"agreeing", true, "outputs=1", kUiDocument, 0, true},
      {"conflict", true, "conflict", kUiDocument, 1, false},
      {"conflict on the device sheet", true, "conflict", kUiDevice, 0, true},
  };
  const std::u16string driver = swb_test::DriverNameOf(printer());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSwbToolKey);
    if (c.install) {
      ASSERT_NO_FATAL_FAILURE(tool_.Install({{u"TYPE_1", swb_test::Listed(driver)}}));
    }
    const std::string blob = c.settings;
    mgr().GetSwbInfo()->SetData(std::vector<BYTE>(blob.begin(), blob.end()));
    const auto [answer, reported] = Apply(c.ui_kind);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(reported, c.reported);
  }
}

}  // namespace
