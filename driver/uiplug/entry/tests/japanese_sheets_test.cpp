// A Japanese user's sheets: every tab of the document and device sheets, as
// the core shows them, names its settings, choices and buttons in the
// model's Japanese strings; each tab is pinned by a golden picture.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "golden.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "util/CoreUtil.h"

namespace {

using entry_test::EntryTest;

struct JapaneseTab {
  bool document;
  int index;                            // the tab's place on its sheet
  const char* golden;                   // the tab's picture
  std::vector<const char16_t*> texts;   // names the tab shows, each somewhere among its controls
};

void PrintTo(const JapaneseTab& tab, std::ostream* os) { *os << tab.golden; }

// Every text the page shows: the controls' own texts and the items of its
// lists, combo boxes, trees and list views.
std::vector<std::u16string> TextsOf(HWND page) {
  std::vector<std::u16string> texts;
  for (const auto& control : pal::ui::Describe(page).controls) {
    if (!control.visible) continue;
    if (!control.text.empty()) texts.push_back(control.text);
    for (const auto& item : control.items) texts.push_back(item);
  }
  return texts;
}

// A Japanese user's sheet: `steps` run on it as the user would, then the
// checks that every name of `names` is shown and no "unknown" among the
// texts the steps read.
template <typename Case>
class JapaneseUser : public EntryTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    sandbox_.Set("uilanguage", "0x0411");
    EntryTest::SetUp();
  }

  // The windows the sheet showed, as the layer recorded them.
  std::vector<pal::ui::WindowShown> ShowSheet(bool document, std::vector<pal::ui::Step> steps) {
    EXPECT_NE(Install(), nullptr);
    auto& host = Host();
    pal::ui::Reset();
    pal::ui::Queue(std::move(steps));
    if (document)
      host.DocumentPropertySheets(nullptr, DM_USER_DEFAULT);
    else
      host.DevicePropertySheets(nullptr, 0);
    auto shown = pal::ui::Shown();
    pal::ui::Reset();
    return shown;
  }

  static void ExpectNames(const std::vector<std::u16string>& texts, const std::vector<const char16_t*>& names) {
    ASSERT_FALSE(texts.empty());
    for (const char16_t* name : names)
      EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                              [&](const std::u16string& t) { return t.find(name) != std::u16string::npos; }))
          << pal::ToUtf8(name);
    for (const auto& t : texts) EXPECT_EQ(t.find(u"unknown"), std::u16string::npos) << pal::ToUtf8(t);
  }
};

using JapaneseSheet = JapaneseUser<JapaneseTab>;

TEST_P(JapaneseSheet, TheTabShowsTheModelsJapaneseNames) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  const JapaneseTab& tab = GetParam();
  std::vector<std::u16string> texts;
  ShowSheet(tab.document,
            {pal::ui::Select(IDD_PROPSHEET_TABS, tab.index), pal::ui::Call([&](HWND sheet) {
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               ASSERT_NE(page, nullptr);
               texts = TextsOf(page);
               // The core titles the sheet in the user's language too.
               WCHAR caption[128] = {};
               GetWindowTextW(sheet, caption, 128);
               EXPECT_TRUE(std::u16string(caption).ends_with(tab.document ? u" 印刷設定" : u"のプロパティ"))
                   << pal::ToUtf8(caption);
               const std::u16string out = u"C:\\" + pal::ToUtf16(tab.golden);
               ASSERT_TRUE(pal::ui::SavePicture(sheet, out));
               EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                                    std::filesystem::path(ENTRY_GOLDEN_DIR) / tab.golden));
             }),
             pal::ui::Click(IDCANCEL)});
  ExpectNames(texts, tab.texts);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTab, JapaneseSheet,
    ::testing::Values(
        JapaneseTab{true, 0, "tab_basic_ja.png",
                    {u"用紙サイズ", u"レター", u"部単位で印刷", u"標準", u"プリンターの状態", u"標準に戻す", u"すべて初期化"}},
        JapaneseTab{true, 1, "tab_paper_output_ja.png",
                    {u"ステープル", u"排紙先", u"本体トレイ", u"割り付け", u"用紙種類", u"普通紙", u"カラーモード",
                     u"排紙面", u"ずらし排紙", u"とじしろ", u"フィニッシャーの詳細", u"ページ単位",
                     u"用紙種類: 普通紙"}},
        JapaneseTab{true, 2, "tab_layout_watermark_ja.png",
                    {u"ページ レイアウト", u"ポスター", u"ページの順序", u"右へ、下へ", u"小冊子の仕上げ", u"透かしの名前",
                     u"なし", u"選択"}},
        JapaneseTab{true, 3, "tab_watermark_form_ja.png",
                    {u"新しい透かし", u"透かしの編集", u"透かしの削除", u"フォーム オーバーレイ", u"フォーム名", u"参照",
                     u"フォームの登録", u"社外秘", u"回覧", u"参考", u"至急", u"複写禁止", u"取扱注意"}},
        JapaneseTab{true, 4, "tab_special_pages_ja.png",
                    {u"表紙の追加", u"合紙の追加", u"例外ページの追加", u"すべて削除", u"元に戻す", u"ヘルプ"}},
        JapaneseTab{true, 5, "tab_perfect_binding_ja.png", {u"無線綴じ"}},
        JapaneseTab{true, 6, "tab_graphics_ja.png",
                    {u"印刷位置: 標準", u"移動量", u"アプリケーションの倍率", u"トナー節約", u"印刷時刻"}},
        JapaneseTab{true, 7, "tab_color_ja.png",
                    {u"設定モード", u"画像の種類", u"写真", u"印刷品質", u"高解像度", u"RGB カラー補正", u"知覚的",
                     u"絶対的な色域を維持"}},
        JapaneseTab{true, 8, "tab_image_settings_ja.png",
                    {u"調整の対象", u"ページ全体", u"明るさ", u"コントラスト", u"彩度", u"プレゼンテーション"}},
        JapaneseTab{true, 9, "tab_general_ja.png", {u"用紙サイズ", u"ジョブの種類", u"ジョブの種類の設定"}},
        JapaneseTab{true, 10, "tab_advanced_ja.png",
                    {u"給紙方法の選択: ドライバーで指定", u"解像度", u"排紙のずらし: ジョブごと", u"タブ紙のずらし",
                     u"バージョン情報"}},
        JapaneseTab{false, 0, "tab_configuration_ja.png",
                    {u"両面ユニット", u"フィニッシャー", u"なし", u"プリンターの設定", u"オプションの構成", u"双方向通信"}},
        JapaneseTab{false, 1, "tab_advanced_configuration_ja.png",
                    {u"PostScript オプション", u"ジョブのタイムアウト: 0 秒", u"フォント置換テーブル",
                     u"ソフト フォントとしてダウンロード", u"印刷後に Web ページを開く: オフ", u"E メールによるジョブ通知",
                     u"4100 互換"}}),
    [](const auto& info) {
      std::string name = info.param.golden;
      name = name.substr(0, name.find('.'));
      std::string out;
      bool up = true;
      for (char c : name) {
        if (c == '_') { up = true; continue; }
        out += up ? static_cast<char>(std::toupper(c)) : c;
        up = false;
      }
      return out;
    });

// The dialogs the tabs' buttons open name their settings, their choices and
// their Cancel button in Japanese as well, and have Japanese titles. The print details dialog the
// Colour tab's button opens, and each page of the printer set-up sheet the
// Options tab's button opens, are pinned by golden pictures too: the
// binding margin's unit and the lists' choices in Japanese.
struct JapaneseDialog {
  bool document;
  int tab;     // the tab's place on its sheet
  int button;  // the button on it that opens the dialog
  std::vector<const char16_t*> texts;
  int page = -1;                  // the page of a dialog sheet to show (-1: a dialog)
  const char* golden = nullptr;   // the dialog's picture, if it has one
};

void PrintTo(const JapaneseDialog& dialog, std::ostream* os) { *os << dialog.button; }

using JapaneseDialogs = JapaneseUser<JapaneseDialog>;

TEST_P(JapaneseDialogs, TheDialogShowsTheModelsJapaneseNames) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  const JapaneseDialog& dialog = GetParam();
  HWND sheet = nullptr;
  std::vector<std::u16string> texts;
  std::vector<pal::ui::Step> steps{pal::ui::Select(IDD_PROPSHEET_TABS, dialog.tab),
                                   pal::ui::Call([&](HWND window) { sheet = window; }),
                                   pal::ui::Click(dialog.button)};
  if (dialog.page >= 0) steps.push_back(pal::ui::Select(IDD_PROPSHEET_TABS, dialog.page));
  steps.push_back(pal::ui::Call([&](HWND window) {
    ASSERT_NE(window, sheet) << "the button opened no dialog";
    HWND page = dialog.page >= 0 ? reinterpret_cast<HWND>(SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0)) : window;
    ASSERT_NE(page, nullptr);
    texts = TextsOf(page);
    WCHAR caption[128] = {};
    GetWindowTextW(window, caption, 128);
    texts.push_back(caption);
    if (!dialog.golden) return;
    const std::u16string out = u"C:\\" + pal::ToUtf16(dialog.golden);
    ASSERT_TRUE(pal::ui::SavePicture(window, out));
    EXPECT_TRUE(
        pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(ENTRY_GOLDEN_DIR) / dialog.golden));
  }));
  steps.push_back(pal::ui::Click(IDCANCEL));
  steps.push_back(pal::ui::Click(IDCANCEL));
  ShowSheet(dialog.document, std::move(steps));
  ExpectNames(texts, dialog.texts);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheTabs, JapaneseDialogs,
    ::testing::Values(
        JapaneseDialog{true, 1, 2221, {u"定着温度", u"用紙種類", u"自動", u"キャンセル"}},
        JapaneseDialog{true, 3, 7604,
                       {u"透かしの種類", u"文字", u"日時の書式", u"日付と時刻", u"ページ全体に繰り返す", u"中央", u"色...",
                        u"キャンセル"}},
        // The file dialog of Register Form, titled after the button.
        JapaneseDialog{true, 3, 7611, {u"フォームの登録"}},
        JapaneseDialog{true, 4, 8482,
                       {u"表紙なし", u"表紙の印刷", u"印刷しない", u"用紙の色: 白", u"用紙の選択", u"裏表紙", u"本文の用紙",
                        u"キャンセル"}},
        JapaneseDialog{true, 4, 8483, {u"合紙の位置", u"1 ページの前", u"枚数", u"合紙の用紙", u"本文の用紙", u"キャンセル"}},
        JapaneseDialog{true, 4, 8484, {u"原稿に合わせる", u"片面", u"例外ページの用紙", u"本文の用紙", u"キャンセル"}},
        JapaneseDialog{true, 7, 8683,
                       {u"印刷品質", u"標準", u"両面印刷", u"しない", u"とじ位置", u"オフ", u"とじしろ", u"0.0",
                        u"インチ", u"キャンセル"},
                       -1,
                       "print_details_ja.png"},
        JapaneseDialog{false, 0, 2307, {u"コントローラーのファームウェア", u"ハードディスク", u"標準に戻す", u"キャンセル"}},
        JapaneseDialog{false, 0, 2308, {u"双方向通信", u"プリンター情報の取得", u"キャンセル"}},
        JapaneseDialog{false, 0, 2304, {u"用紙", u"用紙サイズ", u"給紙方法", u"トレイ 2"}, 0, "printer_setup_paper_ja.png"},
        JapaneseDialog{false, 0, 2304, {u"単位", u"とじしろ", u"0.0", u"インチ", u"mm"}, 1, "printer_setup_units_ja.png"}),
    [](const auto& info) {
      return "Button" + std::to_string(info.param.button) +
             (info.param.page >= 0 ? "Page" + std::to_string(info.param.page) : std::string());
    });

// A rule's message, for a Japanese user: envelopes on the Finishing tab end
// 2-sided printing, and the message tells so in Japanese, naming the
// setting and its new choice.
using JapaneseMessages = JapaneseUser<int>;

TEST_F(JapaneseMessages, ARuleTellsWhatItChangedInJapanese) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  const std::u16string caption = u"設定が変更されました";
  pal::ui::Step ok = pal::ui::Click(IDOK);
  ok.window = caption;
  std::u16string text;
  for (const auto& shown : ShowSheet(true, {pal::ui::Select(IDD_PROPSHEET_TABS, 1),
                                            pal::ui::SelectText(2210, u"封筒"), ok, pal::ui::Click(IDCANCEL)}))
    if (shown.caption == caption) text = shown.text;
  EXPECT_NE(text.find(u"設定の競合を解消するため"), std::u16string::npos) << pal::ToUtf8(text);
  EXPECT_NE(text.find(u"両面印刷: しない"), std::u16string::npos) << pal::ToUtf8(text);
}

// Every name the sheets can show a Japanese user, walked through the model
// as the sheets read it: the titles of the tabs and dialogs of both sheets'
// layouts, and the name of each setting of the model with each of its
// choices. A name the model gives only as a literal English text reaches
// the user in English; Japanese keeps in Latin letters only the few words
// below: units, the names of standards, formats and brands, and the
// extensions of file patterns.
bool ReadsAsEnglish(const std::u16string& text) {
  static const std::set<std::u16string> kept = {u"x",   u"dpi", u"mm",  u"pt",  u"MB",  u"GB",   u"ID",
                                                u"sRGB", u"RGB", u"ICC", u"CAD", u"Web", u"SNMP", u"OK",
                                                u"ICM", u"PostScript", u"PCL", u"QDV", u"QMR", u"XI", u"XII",
                                                u"Orbel", u"Lumeno", u"prn", u"kvq"};
  std::u16string word;
  bool english = false;
  auto end_word = [&] {
    // A letter alone is a paper size's series (A4) or a placeholder's.
    if (word.size() > 1 && !kept.contains(word)) english = true;
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c > 0x7F) return false;  // Japanese text, whatever Latin words it holds
    if (c == u'%' && i + 1 < text.size()) {  // a placeholder: %s, %1, %d
      end_word();
      ++i;
      continue;
    }
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
      word += c;
    else
      end_word();
  }
  end_word();
  return english;
}

using JapaneseModel = JapaneseUser<int>;

TEST_F(JapaneseModel, NoTitleSettingOrChoiceOfTheSheetsReadsAsEnglish) {
  if (Kvpf::GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  ASSERT_NE(Install(), nullptr);
  Kvpf::CDXDSingleton loader;
  model_test::Core core(entry_test::CoreKind::Unidrv, entry_test::CoreFeatures());
  auto model = model_test::MakeManager(core, printer_, loader);
  Kvpf::CDeviceDescription_PlugIn* description = loader.GetDescription(printer_);
  ASSERT_NE(description, nullptr);
  Kvpf::CLayoutHandler layout;
  ASSERT_TRUE(layout.Initialize(description, model.get()));
  Kvpf::CResourceAccess access;
  Kvpf::CResourceHandler resources(description->GetDescriptionFolder(), &access);
  std::vector<std::string> english;
  // The layout's elements, each tab and dialog with the controls below it.
  std::set<std::string> seen;
  std::function<void(const std::string&)> walk = [&](const std::string& name) {
    if (!seen.insert(name).second) return;
    std::u16string library, title;
    DWORD id = 0;
    if (layout.GetResource(name, "Name", library, id) && resources.LoadString(library, id, title, 0x0411) &&
        ReadsAsEnglish(title))
      english.push_back(name + " \"" + pal::ToUtf8(title) + "\"");
    std::list<std::string> children;
    layout.EnumLayout(name, children, true);
    for (const std::string& child : children) walk(child);
  };
  // A tab or dialog the layout gives no name keeps its template's caption,
  // the Japanese template's where the library has one.
  HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  auto caption = [&](const std::string& name) {
    std::u16string library;
    DWORD id = 0;
    if (layout.GetResource(name, "Name", library, id) || !layout.GetResource(name, "Resource", library, id)) return;
    HMODULE module = resources.FindResourceModule(library, id, 5 /* RT_DIALOG */, 0x0411);
    if (!module) return;
    HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(id), owner,
                                     [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
                                       return message == WM_INITDIALOG;
                                     },
                                     0);
    if (!window) return;
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    if (ReadsAsEnglish(text)) english.push_back(name + " (its template) \"" + pal::ToUtf8(text) + "\"");
    DestroyWindow(window);
  };
  // Every tab, dialog, sheet and menu the layout defines: the sheets'
  // hierarchies list their tabs, and the tabs' controls open the rest.
  std::list<std::string> tops;
  Kvpf::CDXDLayoutAccess(description).EnumChildNamesAtLevel(nullptr, 1, tops, false, true);
  for (const std::string& top : tops) {
    caption(top);
    walk(top);
  }
  DestroyWindow(owner);
  EXPECT_GT(seen.size(), 400u) << "the walk missed the layout";
  // Every setting of the model and its choices: the Advanced tab's tree,
  // the summaries and the messages name any of them.
  std::vector<std::string> features;
  ASSERT_EQ(model->GetFeatureKeywords(features), S_OK);
  // A setting or choice without any name answers "unknown": the driver
  // keeps it for itself, and no sheet lists it (the sheets' own tests fail
  // on an "unknown" they show).
  auto named = [](const std::u16string& name) { return name != u"unknown"; };
  for (const std::string& feature : features) {
    if (feature == "RESDLL") continue;  // its choices name the resource libraries' files
    std::u16string name;
    if (model->GetFeatureDisplayName(feature, name) && named(name) && ReadsAsEnglish(name))
      english.push_back(feature + " \"" + pal::ToUtf8(name) + "\"");
    std::vector<std::string> options;
    if (model->GetOptionKeywords(feature, options, 0) != S_OK) continue;
    for (const std::string& option : options)
      if (model->GetOptionDisplayName(feature, option, name, 0) && named(name) && ReadsAsEnglish(name))
        english.push_back(feature + "." + option + " \"" + pal::ToUtf8(name) + "\"");
  }
  EXPECT_GT(features.size(), 300u) << "the walk missed the model";
  for (const std::string& name : english) ADD_FAILURE() << "shown in English: " << name;
}

}  // namespace
