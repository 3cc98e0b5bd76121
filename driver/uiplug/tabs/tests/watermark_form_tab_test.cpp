// The Watermark/Form tab: its page as the user sees it, pinned by a golden
// picture; the predefined watermarks previewed in their colours and
// heights; the Delete button dimmed for a predefined watermark; the
// hidden-printing button hidden without the tool and setting "Sealwise"
// from the tool's answer; a watermark chosen against the emphasis print.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DspNamed.h"
#include "TabWatermarkForm.h"
#include "WatermarkInfo.h"
#include "MainTabsRes.h"
#include "WatermarkFormControls.h"
#include "controls_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "sheet_run.h"
#include "watermark_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

class WatermarkFormTab : public watermark_test::SampleWatermarks {
 protected:
  void Show(std::vector<ui::Step> steps) {
    display_test::SheetRun<CTabWatermarkForm> run;
    run.data = &model_->Data();
    run.names = {"TAB_T014_WatermarkForm"};
    steps.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(steps));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabWatermarkForm>::Ui, reinterpret_cast<LPARAM>(&run),
                           &result);
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
};

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template.
TEST_F(WatermarkFormTab, LooksAsItsGoldenPicture) {
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
          const std::u16string out = u"C:\\tab_watermark_form.png";
          ASSERT_TRUE(ui::SavePicture(sheet, out));
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                               std::filesystem::path(TABS_GOLDEN_DIR) / "tab_watermark_form.png"));
        })});
}

// The list holds no watermark first, then the predefined watermarks and
// the user's own; picking one makes it the job's watermark.
TEST_F(WatermarkFormTab, TheListShowsThePredefinedAndTheUsersWatermarksAndPicksOne) {
  Store(u"Mine", u"MINE");
  std::vector<std::u16string> expected;
  ASSERT_EQ(list_->GetNames(expected), S_OK);
  ASSERT_FALSE(expected.empty());
  std::vector<std::u16string> items;
  std::string picked, id;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
          HWND box = GetDlgItem(Page(sheet), IDC_T014_WATERMARK);
          const auto count = SendMessageW(box, LB_GETCOUNT, 0, 0);
          for (LRESULT i = 0; i < count; ++i) {
            char16_t text[256] = {};
            SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
          }
        }),
        ui::SelectText(IDC_T014_WATERMARK, u"Circulation"), ui::Call([&](HWND) {
          picked = model_->Value("wmName");
          id = model_->Value("wmID");
        })});
  ASSERT_EQ(items.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::u16string>(items.begin() + 1, items.end()), expected);
  EXPECT_EQ(expected.back(), u"Mine");
  EXPECT_EQ(picked, "Circulation");
  EXPECT_EQ(id, "2");
}

// Arriving on the tab registers a watermark the settings name but no list
// knows, after telling the user, and the preview takes the job's paper; the
// tab is published as open while it is in front.
TEST_F(WatermarkFormTab, ArrivingRegistersAnUnknownWatermarkAndThePreviewTakesTheJobsPaper) {
  model_->Set("PaperSize", "A3");
  model_->Set("wmPreviewPaperSize", "A4");
  Data().SetValueW("wmName", u"Carried over");
  Data().SetIntValue("wmID", 0);
  Data().SetValueW("wmText", u"CARRIED");
  std::string preview, open;
  Show({ui::Answer(IDOK), ui::Call([&](HWND) {
          preview = model_->Value("wmPreviewPaperSize");
          open = model_->Value("IsOpenWatermarkFormTab");
        })});
  EXPECT_TRUE(list_->IsUserName(u"Carried over"));
  EXPECT_EQ(preview, "A3");
  EXPECT_EQ(open, "True");
  bool told = false;
  for (const ui::WindowShown& w : ui::Shown()) told |= w.caption == u"Watermark Saved";
  EXPECT_TRUE(told);
}

// A watermark picked from the list starts from the defaults; the preview
// keeps showing the job's paper.
TEST_F(WatermarkFormTab, APickedWatermarkIsPreviewedOnTheJobsPaper) {
  model_->Set("PaperSize", "A3");
  std::string preview;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::SelectText(IDC_T014_WATERMARK, u"Circulation"),
        ui::Call([&](HWND) { preview = model_->Value("wmPreviewPaperSize"); })});
  EXPECT_EQ(model_->Value("wmName"), "Circulation");
  EXPECT_EQ(preview, "A3");
}

// Every predefined watermark picked from the list keeps its own colour in
// the settings, and is previewed in it (red ones in red) and at its own
// font height; "Handle With Care" takes the colour of the watermark
// settings' default, grey, and is pinned by a picture.
TEST_F(WatermarkFormTab, APickedPredefinedWatermarkIsPreviewedInItsColourAndHeight) {
  const struct {
    const char16_t* name;
    COLORREF colour;
    LONG height;
    const char* golden;
  } cases[] = {
      {u"Confidential", RGB(255, 0, 0), 72, nullptr},  {u"Circulation", RGB(128, 128, 128), 72, nullptr},
      {u"Reference", RGB(128, 128, 128), 72, nullptr}, {u"Express", RGB(255, 0, 0), 72, nullptr},
      {u"Do Not Copy", RGB(255, 0, 0), 72, nullptr},
      {u"Handle With Care", RGB(128, 128, 128), 48, "tab_watermark_form_handle_with_care.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    WatermarkData record{};
    bool built = false;
    long reddish = 0;
    Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::SelectText(IDC_T014_WATERMARK, c.name), ui::Call([&](HWND sheet) {
            CWatermarkInfo info(Data().GetDeviceModelMgr());
            built = info.GetData(record);
            HWND preview = GetDlgItem(Page(sheet), IDC_T014_PREVIEW);
            ui::PaintWindow(sheet);
            RECT client{};
            GetClientRect(preview, &client);
            for (int y = 0; y < client.bottom; ++y)
              for (int x = 0; x < client.right; ++x) {
                const COLORREF p = ui::PictureColor(preview, x, y);
                reddish += GetRValue(p) > GetGValue(p) + 40 && GetRValue(p) > GetBValue(p) + 40;
              }
            if (!c.golden) return;
            const std::u16string out = u"C:\\" + pal::ToUtf16(c.golden);
            ASSERT_TRUE(ui::SavePicture(sheet, out));
            EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                 std::filesystem::path(TABS_GOLDEN_DIR) / c.golden));
          })});
    ASSERT_TRUE(built);
    EXPECT_EQ(Wide("wmName"), pal::ToUtf8(c.name));
    EXPECT_EQ(model_->Value("wmColor"), std::to_string(c.colour));
    EXPECT_EQ(record.color, c.colour);
    EXPECT_EQ(record.font.lfHeight, c.height);
    if (c.colour == RGB(255, 0, 0))
      EXPECT_GT(reddish, 200);
    else
      EXPECT_EQ(reddish, 0);
  }
}

TEST_F(WatermarkFormTab, TheSealwiseButtonIsHiddenWithoutTheTool) {
  bool visible = true, overlay = false;
  Show({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Call([&](HWND sheet) {
          visible = IsWindowVisible(GetDlgItem(Page(sheet), IDC_T014_SEALWISE));
          overlay = IsWindowVisible(GetDlgItem(Page(sheet), IDC_T014_OVERLAY));
        })});
  EXPECT_FALSE(visible);
  EXPECT_TRUE(overlay);
}

// Delete is dimmed while a predefined watermark is chosen and usable for
// one of the user's own.
TEST_F(WatermarkFormTab, DeleteIsDimmedForAPredefinedWatermark) {
  Store(u"Mine", u"MINE");
  const struct {
    const char16_t* name;
    bool enabled;
  } cases[] = {{u"Confidential", false}, {u"Reference", false}, {u"Mine", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name));
    ASSERT_EQ(list_->LoadToSettings(&Data(), c.name), S_OK);
    bool enabled = !c.enabled;
    Show({ui::Select(IDD_PROPSHEET_TABS, 0),
          ui::Call([&](HWND sheet) { enabled = IsWindowEnabled(GetDlgItem(Page(sheet), IDC_T014_DELETE)); })});
    EXPECT_EQ(enabled, c.enabled);
  }
}

}  // namespace

namespace {

// A stamping tool that takes part and whose settings the user confirms
// with hidden printing on.
class StandInTool : public CSwbHandler {
 public:
  explicit StandInTool(IDeviceModelMgr* manager) : CSwbHandler(nullptr, manager), manager_(manager) {}
  bool IsInteractionEnabled() override { return true; }
  int ShowSettingsUI(HWND) override {
    ++shown;
    return manager_->SetValue("Sealwise", "On") == S_OK ? 1 : 0;
  }
  int shown = 0;

 private:
  IDeviceModelMgr* manager_;
};

TEST_F(WatermarkFormTab, TheSealwiseButtonSetsHiddenPrintingFromTheToolsAnswer) {
  controls_test::UIInfo info;
  CButton_OpenSealwiseSettings button(info, model_->Data(), nullptr, "BTN_T014_OpenSealwiseSettings",
                                      "TAB_T014_WatermarkForm");
  auto tool = std::make_unique<StandInTool>(&model_->Mgr());
  StandInTool* seen = tool.get();
  button.SetHandlerForTest(std::move(tool));
  ASSERT_EQ(model_->Value("Sealwise"), "Off");
  CMsgInfo msg(WM_COMMAND, MAKEWPARAM(IDC_T014_SEALWISE, BN_CLICKED), 0, nullptr);
  button.OnCommand(msg);
  EXPECT_EQ(seen->shown, 1);
  EXPECT_EQ(model_->Value("Sealwise"), "On");
}

// The list over a list box of its own whose current line is `line`; the
// question is answered by the test.
class EmphasisList : public CListBox_WaterMark {
 public:
  EmphasisList(CSystemUIInfo& info, IDataMgr& data, const char16_t* line)
      : CListBox_WaterMark(info, data, nullptr, "LST_T014_Watermark") {
    window_ = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    SendMessageW(window_, LB_SETCURSEL, 0, 0);
  }
  ~EmphasisList() override { DestroyWindow(window_); }
  HWND GetCtrlWindow() override { return window_; }
  bool AskEmphasisConflict() override {
    ++asked;
    return answer;
  }
  HWND window_;
  bool answer = false;
  int asked = 0;
};

TEST_F(WatermarkFormTab, AWatermarkAgainstTheEmphasisPrintAsksOnlyOffPcl) {
  const struct {
    const char* name;
    const char16_t* line;
    const char* emphasis;
    const char* pdl;
    bool answer;
    bool asked;
    bool emphasisOff;     // "UniversalEmphasisPrint=None" written
    bool watermarkGone;   // the watermark cleared instead
  } cases[] = {
      {"PCL switches silently", u"Confidential", "Bold", "PCL", false, false, true, false},
      {"another PDL asks, Yes", u"Confidential", "Bold", "QDV", true, true, true, false},
      {"another PDL asks, No", u"Confidential", "Bold", "QDV", false, true, false, true},
      {"no emphasis", u"Confidential", "None", "QDV", false, false, false, false},
      {"no watermark", u"None", "Bold", "QDV", false, false, false, false},
  };
  controls_test::UIInfo info;
  controls_test::DataMgr& data = model_->Data();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.answers["UniversalEmphasisPrint"] = c.emphasis;
    data.answers["PDLKind"] = c.pdl;
    data.option_names[{"Watermark", "None"}] = u"None";
    data.writes.clear();
    data.changes.clear();
    data.record_writes = true;
    EmphasisList list(info, data, c.line);
    list.answer = c.answer;
    EXPECT_EQ(list.CheckEmphasisConflict(), c.watermarkGone);
    data.record_writes = false;
    EXPECT_EQ(list.asked, c.asked ? 1 : 0);
    const bool off = std::find(data.writes.begin(), data.writes.end(), "UniversalEmphasisPrint=None") != data.writes.end();
    EXPECT_EQ(off, c.emphasisOff) << testing::PrintToString(data.writes);
    const bool cleared = std::find(data.changes.begin(), data.changes.end(), "wmID=0") != data.changes.end();
    EXPECT_EQ(cleared, c.watermarkGone) << testing::PrintToString(data.changes);
  }
  data.answers.clear();
}

}  // namespace
