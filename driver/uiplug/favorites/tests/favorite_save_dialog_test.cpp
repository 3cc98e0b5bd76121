// The favorite save dialog opened as the Basic tab's button opens it on the
// sample printer and driven by the scripted user: what it starts with, a
// save that stores the current settings and makes the favorite the one in
// use, the names it refuses (predefined, blank, new beyond the room for user
// favorites) and its pictures in English and Japanese.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DspCreator.h"
#include "FavoritesRes.h"
#include "UICmdFavorite.h"
#include "controls_fixture.h"
#include "favorites_fixture.h"
#include "golden.h"
#include "kill_rounds.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
using favorites_test::kSelection;
namespace ui = pal::ui;

std::u16string Text(HWND dialog, int id) {
  WCHAR text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

class FavoriteSaveDialog : public favorites_test::FavoritesDialogTest {
 protected:
  void Choose(const std::u16string& name, LONG id) {
    ASSERT_EQ(Data().SetValueW("FavoriteCurrentSelName", name), S_OK);
    ASSERT_EQ(Data().SetIntValue("FavoriteCurrentSelID", id), S_OK);
  }
  std::u16string ValueW(const std::string& feature) {
    std::u16string value;
    return Data().GetValueW(feature, value) == S_OK ? value : u"-";
  }
  std::u16string String(UINT id) {
    std::u16string text;
    Data().LoadDefaultString(id, text);
    return text;
  }
  INT_PTR Open(std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D058_SaveSetting"));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  // The name and comment the dialog shows.
  ui::Step Note(std::u16string& name, std::u16string& comment) {
    return ui::Call([&](HWND dialog) {
      name = Text(dialog, IDC_FAVORITE_SAVE_NAME);
      comment = Text(dialog, IDC_FAVORITE_SAVE_COMMENT);
    });
  }
  static ui::Step Picture(const char* file) {
    return ui::Call([file](HWND dialog) {
      const std::u16string out = u"C:\\" + pal::ToUtf16(file);
      ASSERT_TRUE(ui::SavePicture(dialog, out));
      EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(FAVORITES_GOLDEN_DIR) / file));
    });
  }
  UIInfo ui_;
};

TEST_F(FavoriteSaveDialog, OpensWithTheUserFavoriteInUseOrEmptyForAPredefinedOne) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Mine"));
  ASSERT_TRUE(command.SetComment(u"Mine", 0, u"my own"));
  struct Case {
    std::u16string current;
    LONG id;
    std::u16string name, comment;
  } cases[] = {{u"Mine", 0, u"Mine", u"my own"},
               {u"Two-Sided A3 on A4", 16, u"", u"A3 pages reduced onto both sides of A4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.current));
    Choose(c.current, c.id);
    std::u16string name, comment;
    EXPECT_EQ(Open({Note(name, comment), ui::Click(IDCANCEL)}), IDCANCEL);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(comment, c.comment);
  }
}

TEST_F(FavoriteSaveDialog, SavingStoresTheCurrentSettingsAndMakesTheFavoriteTheOneInUse) {
  Choose(u"Standard", 1);
  model_->Set("Duplex", "DuplexShortEdge");
  EXPECT_EQ(Open({ui::Click(IDC_FAVORITE_SAVE_NAME), ui::SetText(IDC_FAVORITE_SAVE_NAME, u"Weekly"),
                  ui::Click(IDC_FAVORITE_SAVE_COMMENT), ui::SetText(IDC_FAVORITE_SAVE_COMMENT, u"for the board"),
                  ui::Click(IDOK)}),
            IDOK);
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.IsExistOfType(u"Weekly", 0));
  std::u16string value, comment;
  bool isDefault = true;
  ASSERT_TRUE(command.GetFavoriteValue(u"Weekly", 0, "Duplex", value, isDefault));
  EXPECT_EQ(value, u"DuplexShortEdge");
  EXPECT_FALSE(isDefault);
  ASSERT_TRUE(command.GetComment(u"Weekly", 0, comment));
  EXPECT_EQ(comment, u"for the board");
  EXPECT_EQ(ValueW("FavoriteCurrentSelName"), u"Weekly");
  EXPECT_EQ(ValueW("FavoriteCurrentSelID"), u"0");

  // Saved again over the same name with other settings: overwritten.
  Choose(u"Weekly", 0);
  model_->Set("Duplex", "DuplexLongEdge");
  EXPECT_EQ(Open({ui::Click(IDOK)}), IDOK);
  EXPECT_FALSE(command.GetFavoriteValue(u"Weekly", 0, "Duplex", value, isDefault) && !isDefault)
      << "the default is not kept";
  FavoriteNames users;
  ASSERT_TRUE(command.GetUserFavoriteNames(users));
  EXPECT_EQ(users, FavoriteNames{u"Weekly"});
}

// The saves of the kill rounds: the favorite "Mine" saved through the dialog
// with the comment "C<n>" and settings that follow from n.
struct RoundSettings {
  std::u16string duplex, orientation, color;
};

RoundSettings SettingsOfSave(int n) {
  static const char16_t* const duplex[] = {u"None", u"DuplexLongEdge", u"DuplexShortEdge"};
  static const char16_t* const color[] = {u"Auto", u"Color", u"Gray"};
  return {duplex[n % 3], n % 2 ? u"Landscape" : u"Portrait", color[n / 2 % 3]};
}

constexpr char16_t kKilledFavorite[] = u"Mine";

// The favorite's stored values by name; none when it is not stored.
std::map<std::u16string, std::u16string> StoredFavorite(HANDLE printer) {
  std::map<std::u16string, std::u16string> values;
  CUserRegAccess(GetFavoriteKeyPath(printer) + u"\\" + MakeFavoriteStoredName(kKilledFavorite, FavoriteKind::kUserDef))
      .EnumValues(values);
  return values;
}

std::u16string StoredOr(const std::map<std::u16string, std::u16string>& values, const std::u16string& name,
                        const std::u16string& otherwise) {
  const auto it = values.find(name);
  return it == values.end() ? otherwise : it->second;
}

// A setting of the favorite as the sheet applies it (one at the default is
// not stored).
std::u16string FavoriteSetting(CUICmd_Favorite& favorites, const std::string& keyword) {
  std::u16string value;
  bool isDefault = true;
  favorites.GetFavoriteValue(kKilledFavorite, 0, keyword, value, isDefault);
  return value;
}

TEST_F(FavoriteSaveDialog, AFavoriteSavedAndKilledAtAnyMomentIsTheOldFavoriteOrTheNew) {
  // The model's favorites are stored before the rounds, as the sheet's
  // first opening leaves them.
  CUICmd_Favorite(Data()).GetFavoriteCount();
  HANDLE printer = Data().GetPrinterHandle();
  std::u16string last;
  int saved = 0;
  // One save through the dialog takes some 100 ms here (the window's
  // making most of it, the writes the rest, the values of the next save
  // before its comment): the kills are spread over two such saves.
  pal::test::KillAtRandomMoments(
      "FavoriteSaveDialogKillChildProcess.SavesOneFavoriteForEver", 30,
      [&] {
        const auto values = StoredFavorite(printer);
        const auto comment = values.find(u"Comment");
        return comment != values.end() && comment->second != last;
      },
      [&](int) {
        const auto values = StoredFavorite(printer);
        CUICmd_Favorite favorites(Data());
        FavoriteNames users;
        ASSERT_TRUE(favorites.GetUserFavoriteNames(users));
        if (values.empty()) {
          // Killed after deleting it and before making it anew.
          EXPECT_TRUE(users.empty()) << "listed without its key";
          return;
        }
        EXPECT_EQ(users, FavoriteNames{kKilledFavorite});
        EXPECT_EQ(StoredOr(values, u"ID", u"-"), u"0") << "the entry lacks its type";
        EXPECT_NE(StoredOr(values, u"Order", u"-"), u"-") << "the entry lacks its place";
        const std::u16string comment = StoredOr(values, u"Comment", u"");
        ASSERT_GE(comment.size(), 2u) << "the favorite lacks its comment";
        const int n = std::stoi(pal::ToUtf8(comment.substr(1)));
        const RoundSettings expected = SettingsOfSave(n);
        EXPECT_EQ(FavoriteSetting(favorites, "Duplex"), expected.duplex) << "2-sided printing of another save";
        EXPECT_EQ(FavoriteSetting(favorites, "Orientation"), expected.orientation) << "orientation of another save";
        EXPECT_EQ(FavoriteSetting(favorites, "OutputColor"), expected.color) << "colour of another save";
        last = comment;
        ++saved;
      },
      200);
  EXPECT_GT(saved, 0) << "no round found the favorite stored";
  // The store takes the next save.
  model_->Set("Duplex", "DuplexShortEdge");
  EXPECT_EQ(Open({ui::SetText(IDC_FAVORITE_SAVE_NAME, kKilledFavorite), ui::SetText(IDC_FAVORITE_SAVE_COMMENT, u"after"),
                  ui::Click(IDOK)}),
            IDOK);
  CUICmd_Favorite favorites(Data());
  EXPECT_EQ(StoredOr(StoredFavorite(printer), u"Comment", u"-"), u"after");
  EXPECT_EQ(FavoriteSetting(favorites, "Duplex"), u"DuplexShortEdge");
}

// Works on the first process's printer: saves "Mine" through the dialog for
// ever, each fourth time deleting it first so that the save makes it anew.
class FavoriteSaveDialogKillChildProcess : public FavoriteSaveDialog {
 protected:
  void SetUp() override {
    if (pal::test::KillRoundsChild()) UseTheKillRoundsPrinter();
  }
};

TEST_F(FavoriteSaveDialogKillChildProcess, SavesOneFavoriteForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AFavoriteSavedAndKilledAtAnyMomentIsTheOldFavoriteOrTheNew";
  for (int n = static_cast<int>(std::random_device{}() % 100000);; ++n) {
    if (n % 4 == 0 && CUICmd_Favorite(Data()).IsExistOfType(kKilledFavorite, 0)) {
      ASSERT_TRUE(CUICmd_Favorite(Data()).DeleteUserFavorite(kKilledFavorite, 0));
    }
    const RoundSettings settings = SettingsOfSave(n);
    model_->Set("Duplex", pal::ToUtf8(settings.duplex));
    model_->Set("Orientation", pal::ToUtf8(settings.orientation));
    model_->Set("OutputColor", pal::ToUtf8(settings.color));
    ASSERT_EQ(Open({ui::SetText(IDC_FAVORITE_SAVE_NAME, kKilledFavorite),
                    ui::SetText(IDC_FAVORITE_SAVE_COMMENT, u"C" + pal::ToUtf16(std::to_string(n))), ui::Click(IDOK)}),
              IDOK);
  }
}

TEST_F(FavoriteSaveDialog, NamesTheDialogRefusesKeepItOpen) {
  CUICmd_Favorite command(Data());
  struct Case {
    const char* what;
    int users;  // user favorites stored before
    std::u16string name;
    UINT caption;  // 0: saved
  } cases[] = {
      {"a predefined name", 0, u"Standard", 4099},
      {"blanks only", 0, u"   ", 4016},
      {"an empty name", 0, u"", 4016},
      {"a new name with no room left", 4, u"Fifth", 4018},
      {"an existing name with no room left", 4, u"User2", 0},
      {"a new name with room", 3, u"Fourth", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FavoriteNames stored;
    command.GetUserFavoriteNames(stored);
    for (const auto& name : stored) command.DeleteUserFavorite(name, 0);
    for (int i = 1; i <= c.users; ++i) ASSERT_TRUE(command.CreateUserFavorite(u"User" + Utf8ToWide(std::to_string(i))));
    Choose(u"Standard", 1);
    ui::Reset();
    const INT_PTR result =
        Open({ui::SetText(IDC_FAVORITE_SAVE_NAME, c.name), ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)});
    const auto shown = ui::Shown();
    if (c.caption == 0) {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(command.IsExistOfType(c.name, 0));
      continue;
    }
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, String(c.caption));
    FavoriteNames after;
    command.GetUserFavoriteNames(after);
    EXPECT_EQ(after.size(), static_cast<size_t>(c.users)) << "nothing saved";
  }
}

TEST_F(FavoriteSaveDialog, LooksAsItsGoldenPicture) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Weekly Report"));
  ASSERT_TRUE(command.SetComment(u"Weekly Report", 0, u"Two-sided, stapled\r\nfor the board"));
  Choose(u"Weekly Report", 0);
  EXPECT_EQ(Open({Picture("favorite_save_dialog.png"), ui::Click(IDCANCEL)}), IDCANCEL);
}

class FavoriteSaveDialogJapanese : public FavoriteSaveDialog {
 protected:
  void SetUp() override {
    sandbox_.Set("uilanguage", "0x0411");
    FavoriteSaveDialog::SetUp();
  }
};

TEST_F(FavoriteSaveDialogJapanese, LooksAsItsGoldenPictureInJapanese) {
  if (GetUserUILanguage() != 0x0411) GTEST_SKIP() << "this process fixed its UI language before";
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"週次レポート"));
  ASSERT_TRUE(command.SetComment(u"週次レポート", 0, u"両面、ホチキス止め"));
  Choose(u"週次レポート", 0);
  EXPECT_EQ(Open({Picture("favorite_save_dialog_ja.png"), ui::Click(IDCANCEL)}), IDCANCEL);
}

}  // namespace
