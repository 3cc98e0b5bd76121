// The layout and watermark tab over the sample: its page-layout radios and
// image-order texts by the booklet and pages-per-side settings, the
// watermark summary, the defaults button, the watermark check on arrival,
// and the tab as the user sees it, pinned by a golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LayoutWatermarkControls.h"
#include "TabLayoutWatermark.h"
#include "WatermarkLists.h"
#include "controls_fixture.h"
#include "watermark_fixture.h"
#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;

constexpr int kSummaryId = 7410;

class LayoutWatermarkTab : public watermark_test::SampleWatermarks {
 protected:
  // Runs the tab alone on the layer's sheet with the steps given.
  void Show(std::vector<ui::Step> steps) {
    display_test::SheetRun<CTabLayoutWatermark> run;
    run.data = &model_->Data();
    run.names = {"TAB_T006_LayoutWatermark"};
    std::vector<ui::Step> all{ui::Select(IDD_PROPSHEET_TABS, 0)};
    for (ui::Step& s : steps) all.push_back(std::move(s));
    all.push_back(ui::Click(IDCANCEL));
    ui::Queue(std::move(all));
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabLayoutWatermark>::Ui, reinterpret_cast<LPARAM>(&run),
                           &result);
  }
  static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  static std::string Text(HWND page, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(page, id, text, 255);
    return pal::ToUtf8(text);
  }
};

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// template.
TEST_F(LayoutWatermarkTab, LooksAsItsGoldenPicture) {
  model_->Set("MultipleUp", "2Up");
  std::string summary;
  Show({ui::Call([&](HWND sheet) {
    summary = Text(Page(sheet), kSummaryId);
    const std::u16string out = u"C:\\tab_layout_watermark.png";
    ASSERT_TRUE(ui::SavePicture(sheet, out));
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                         std::filesystem::path(TABS_GOLDEN_DIR) / "tab_layout_watermark.png"));
  })});
  EXPECT_EQ(summary, "None") << "no watermark: the default option of Watermark";
}

// The page-layout group leaves the booklet out: the booklet setting stands
// for it.
TEST_F(LayoutWatermarkTab, ThePageLayoutFollowsTheBookletSetting) {
  struct Case {
    const char* what;
    const char* layout;
    const char* booklet;
    int shown;  // the item the group shows after loading
    bool saved;
    const char* after;
  };
  const Case cases[] = {
      {"a booklet without the booklet layout shows the first item", "Booklet", "Off", 0, true, "None"},
      {"the booklet layout saves the booklet whatever is shown", "None", "On", 0, true, "Booklet"},
      {"the booklet layout already saved", "Booklet", "On", 0, true, "Booklet"},
      {"a poster shows the poster", "Poster", "Off", 1, false, "Poster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("BookletLayout", c.booklet);
    model_->Set("PageLayout", c.layout);
    CDspInfo_PageLayout info(Data(), nullptr);
    ASSERT_TRUE(info.SetFeature("PageLayout"));
    ASSERT_EQ(info.GetOptionCount(), 2);
    EXPECT_EQ(info.GetOptionKeyword(0), "None");
    EXPECT_EQ(info.GetOptionKeyword(1), "Poster");
    info.SetSelectedIndex(-1);
    info.LoadValue();
    EXPECT_EQ(info.GetSelectedIndex(), c.shown);
    EXPECT_EQ(info.SaveValue(), c.saved);
    EXPECT_EQ(model_->Value("PageLayout"), c.after);
  }
}

TEST_F(LayoutWatermarkTab, TwoPagesPerSideNameTheHorizontalOrdersByTheirOwnTexts) {
  CDspInfo_ImageOrder info(Data(), u"Left to Right", u"Right to Left");
  ASSERT_TRUE(info.SetFeature("ImageOrder"));
  std::vector<std::u16string> plain;
  model_->Set("MultipleUp", "4Up");
  for (int i = 0; i < info.GetOptionCount(); ++i) plain.push_back(info.GetOptionDisplayName(i));
  model_->Set("MultipleUp", "2Up");
  for (int i = 0; i < info.GetOptionCount(); ++i) {
    const std::string& keyword = info.GetOptionKeyword(i);
    SCOPED_TRACE(keyword);
    const std::u16string expected = keyword == "Regular_Horz"    ? u"Left to Right"
                                    : keyword == "Converse_Horz" ? u"Right to Left"
                                                                 : plain[static_cast<size_t>(i)];
    EXPECT_EQ(info.GetOptionDisplayName(i), expected);
    EXPECT_NE(plain[static_cast<size_t>(i)], u"Left to Right");
  }
}

// The image-order combo takes its two texts from the model's strings.
TEST_F(LayoutWatermarkTab, TheImageOrderComboShowsTheModelsTwoUpTexts) {
  model_->Set("MultipleUp", "2Up");
  std::vector<std::u16string> items;
  Show({ui::Call([&](HWND sheet) {
    HWND combo = GetDlgItem(Page(sheet), 7407);
    ASSERT_NE(combo, nullptr);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[128] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
  })});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], u"Left to Right");
  EXPECT_EQ(items[2], u"Right to Left");
}

// The summary names the chosen watermark (a predefined one by its own name)
// and turns the red-text emphasis off; no watermark leaves the emphasis.
TEST_F(LayoutWatermarkTab, TheSummaryNamesTheWatermarkAndTurnsTheEmphasisOff) {
  struct Case {
    const char* what;
    const char* name;
    LONG id;
    const char* shown;
    const char* emphasis;
  };
  const Case cases[] = {
      {"a predefined id names its watermark", "Renamed", 2, "Circulation", "None"},
      {"a user watermark by its name", "Mine", 0, "Mine", "None"},
      {"a predefined id without its name yet", "", 2, "Circulation", "None"},
      {"no watermark", "", 0, "None", "UnderlineRedText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("UniversalEmphasisPrint", "UnderlineRedText");
    if (*c.name) {
      Data().SetValueW("wmName", pal::ToUtf16(c.name));
    } else {
      Data().SetValue("wmName", "");
    }
    Data().SetIntValue("wmID", c.id);
    controls_test::UIInfo ui;
    CEditBox_WatermarkSummary box(ui, Data(), nullptr, "EDT_T006_Watermark");
    EXPECT_EQ(pal::ToUtf8(box.SummaryText()), c.shown);
    box.UpdateState(0);
    EXPECT_EQ(model_->Value("UniversalEmphasisPrint"), c.emphasis);
  }
}

TEST_F(LayoutWatermarkTab, TheDefaultsOfAPclModelLeaveAWatermarkNumberAtItsDefaultAlone) {
  controls_test::DataMgr& data = model_->Data();
  struct Case {
    const char* what;
    LONG id;
    bool writes_id;
  };
  const Case cases[] = {{"a predefined number goes back to 0", 2, true}, {"0 is not written again", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data.SetIntValue("wmID", c.id);
    data.answers["PDLKind"] = "PCL";
    controls_test::UIInfo ui;
    CButton_DefaultLayoutWatermark button(ui, data, nullptr, "BTN_T006_Defaults", "TAB_T006_LayoutWatermark");
    data.writes.clear();
    data.record_writes = true;
    button.RestoreDefaults();
    data.record_writes = false;
    data.answers.clear();
    bool wrote = false;
    for (const std::string& w : data.writes) wrote |= w.rfind("wmID=", 0) == 0;
    EXPECT_EQ(wrote, c.writes_id) << testing::PrintToString(data.writes);
    EXPECT_EQ(model_->Value("wmID"), "0");
  }
}

// Arriving on the tab registers a watermark the settings name but no list
// knows, after telling the user.
TEST_F(LayoutWatermarkTab, ArrivingRegistersAnUnknownWatermark) {
  Data().SetValueW("wmName", u"Carried over");
  Data().SetIntValue("wmID", 0);
  Data().SetValueW("wmText", u"CARRIED");
  std::string summary;
  Show({ui::Answer(IDOK), ui::Call([&](HWND sheet) { summary = Text(Page(sheet), kSummaryId); })});
  EXPECT_TRUE(list_->IsUserName(u"Carried over"));
  EXPECT_EQ(summary, "Carried over");
  bool told = false;
  for (const ui::WindowShown& w : ui::Shown()) told |= w.caption == u"Watermark Saved";
  EXPECT_TRUE(told);
}

// The user drops the watermark menu down from the button beside the
// summary and picks a predefined watermark: the summary names it.
TEST_F(LayoutWatermarkTab, AWatermarkPickedFromTheMenuShowsInTheSummary) {
  std::string summary;
  Show({ui::Click(7411), ui::ClickText(u"Circulation"),
        ui::Call([&](HWND sheet) { summary = Text(Page(sheet), kSummaryId); })});
  EXPECT_EQ(summary, "Circulation");
  EXPECT_EQ(model_->Value("wmID"), "2");
  EXPECT_EQ(model_->Value("Watermark"), "None");
}

}  // namespace
