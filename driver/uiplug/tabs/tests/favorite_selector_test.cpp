// The favourite selector: the favourite shown (an empty choice takes the
// predefined default's name, user favourites share ID 0 and are told apart
// by name), the change detection behind the selection field's mark, the
// applying of a favourite, the name drawn beside its icon, and the mark's
// cut to the name's limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FavoriteSelector.h"
#include "MainTabsRes.h"
#include "TabPaperOutput.h"
#include "UICmdFavorite.h"
#include "CtrlSupport.h"
#include "controls_fixture.h"
#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sheet_run.h"

namespace {

using namespace Kvpf;
using controls_test::Model;

// Fixture for tests that need a sample model. The favourite features are reset through a static
// call, not through the model, so they are reset both before the model is built and after it is
// gone; otherwise a list made for one test could meet the model of the next.
class FavoriteSelector : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    CUICmd_Favorite::ResetFavoriteFeatures();
    model_ = std::make_unique<Model>();
  }
  void TearDown() override {
    model_.reset();
    CUICmd_Favorite::ResetFavoriteFeatures();
  }
  // Writes the name and the ID of the favourite in use without applying its settings. Both have to
  // be written, since predefined favourites go by ID and user favourites by name. An empty name is
  // written as a narrow empty string. A failed ASSERT here leaves this helper, not the test that
  // called it.
  void Choose(const std::u16string& name, LONG id) {
    ASSERT_EQ(name.empty() ? model_->Data().SetValue("FavoriteCurrentSelName", "")
                           : model_->Data().SetValueW("FavoriteCurrentSelName", name),
              S_OK);
    ASSERT_EQ(model_->Data().SetIntValue("FavoriteCurrentSelID", id), S_OK);
  }
  std::u16string ChosenName() {
    std::u16string name;
    // The dash tells a failed read apart from a name that was read and is empty.
    return model_->Data().GetValueW("FavoriteCurrentSelName", name) == S_OK ? name : u"-";
  }
  // A user favourite holding the current settings.
  void SaveUserFavorite(const std::u16string& name) {
    CUICmd_Favorite favorites(model_->Data());
    // The entry has to exist before values are saved under it. What is saved is the model's state
    // at this moment, so a test sets the values it wants kept before it calls this. The 0 is the
    // ID that user favourites share.
    ASSERT_TRUE(favorites.CreateUserFavorite(name));
    ASSERT_TRUE(favorites.SaveFavorite(name, 0));
  }
  std::unique_ptr<Model> model_;
};

TEST_F(FavoriteSelector, ShowsTheChosenFavoriteAndTheDefaultForAnEmptyChoice) {
  SaveUserFavorite(u"Office");
  SaveUserFavorite(u"Mine");
  struct Case {
    const char* what;
    std::u16string name;
    LONG id;
    std::u16string shown;
    std::u16string stored;
  };
  // An empty `shown` stands for whatever the first entry is called, which the comparison below
  // looks up. `stored` is the name setting afterwards: it differs from the chosen name just in the
  // first row, where the empty choice is filled in.
  const Case cases[] = {
      {"an empty choice takes the default's name", u"", 0, u"Standard", u"Standard"},
      {"a predefined favourite by its ID", u"anything", 0x10, u"Two-Sided A3 on A4", u"anything"},
      {"user favourites share ID 0: the name decides", u"Mine", 0, u"Mine", u"Mine"},
      {"an unknown user favourite shows the first entry", u"Gone", 0, u"", u"Gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(c.name, c.id);
    // A new object for each case, made after the choice is stored, so that no selection carries
    // over from the row before.
    CDspInfo_SelectFavoriteName info(model_->Data(), nullptr);
    info.SetFeature("FavoriteCurrentSelName");
    // The two favourites saved above and at least three predefined ones.
    ASSERT_GE(info.GetOptionCount(), 5);
    info.LoadValue();
    const std::u16string shown = info.GetOptionDisplayName(info.GetSelectedIndex());
    EXPECT_EQ(pal::ToUtf8(shown), pal::ToUtf8(c.shown.empty() ? info.GetOptionDisplayName(0) : c.shown));
    // Read after the load, because showing the default for an empty choice also writes its name
    // back to the setting. An unknown name such as "Gone" is left as it was although the first
    // entry is shown.
    EXPECT_EQ(pal::ToUtf8(ChosenName()), pal::ToUtf8(c.stored));
  }
}

TEST_F(FavoriteSelector, TheListFollowsTheFavoritesInTheirOrderKeyedByID) {
  CDspInfo_SelectFavoriteName info(model_->Data(), nullptr);
  info.SetFeature("FavoriteCurrentSelName");
  const int before = info.GetOptionCount();
  EXPECT_EQ(info.GetOptionKeyword(0), "1");
  // The result tells whether the list differs from the one held. This call without a change must
  // come before the save, or the true result below would not prove that the new favourite caused
  // it.
  EXPECT_FALSE(info.UpdateOptionStates()) << "nothing changed";
  SaveUserFavorite(u"Mine");
  EXPECT_TRUE(info.UpdateOptionStates());
  ASSERT_EQ(info.GetOptionCount(), before + 1);
  CUICmd_Favorite favorites(model_->Data());
  FavoriteNames names;
  FavoriteIDs ids;
  ASSERT_TRUE(favorites.GetFavoriteList(names, ids));
  // The keywords are the IDs in decimal, so ID 0x10 has the keyword "16". User favourites all have
  // the keyword "0", which is why the display names are compared at each index as well.
  for (int i = 0; i < info.GetOptionCount(); ++i) {
    EXPECT_EQ(info.GetOptionDisplayName(i), names[i]);
    EXPECT_EQ(info.GetOptionKeyword(i), std::to_string(ids[i]));
  }
}

TEST_F(FavoriteSelector, MarksTheFavoriteChangedOnlyByComparedSettings) {
  model_->Set("Duplex", "DuplexLongEdge");
  SaveUserFavorite(u"Mine");
  Choose(u"Mine", 0);
  // Checked first as a baseline: the favourite was saved from these same settings, so a mark here
  // would make the cases below meaningless.
  EXPECT_FALSE(UpdateFavoriteChanged(model_->Data())) << "the settings equal the favourite";
  EXPECT_EQ(model_->Value("IsFavoriteChanged"), "False");

  const std::string bin = model_->Value("OutputBin");
  struct Case {
    const char* feature;
    const char* option;
    bool changed;
  };
  // The rows build on each other and their order matters. The output bin changed by the first row
  // stays changed, so the last row also shows that a differing bin does not bring the mark back
  // once Duplex is restored.
  const Case cases[] = {
      {"OutputBin", nullptr, false},  // another output bin
      {"Duplex", "None", true},
      {"Duplex", "DuplexLongEdge", false},  // back to the favourite's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.feature) + "." + (c.option ? c.option : "other"));
    if (c.option) {
      model_->Set(c.feature, c.option);
    } else {
      std::vector<std::string> bins;
      ASSERT_EQ(model_->Data().GetOptionKeywords("OutputBin", bins, 0), S_OK);
      // Tries the other bins in turn until the model accepts one, since a write can be refused.
      // The assertion after the loop catches the case where none was taken.
      for (const std::string& b : bins)
        if (b != bin && model_->Data().SetValue("OutputBin", b) == S_OK) break;
      ASSERT_NE(model_->Value("OutputBin"), bin);
    }
    EXPECT_EQ(UpdateFavoriteChanged(model_->Data()), c.changed);
    EXPECT_EQ(model_->Value("IsFavoriteChanged"), c.changed ? "True" : "False");
  }
}

TEST_F(FavoriteSelector, ApplyingAFavoriteWritesItsValuesAndAnUnknownOneNothing) {
  model_->Set("Duplex", "DuplexLongEdge");
  SaveUserFavorite(u"Mine");
  model_->Set("Duplex", "None");

  // Recording starts after the test's own change to Duplex, so that a write found below can come
  // from ApplyFavorite alone.
  model_->Data().record_writes = true;
  ApplyFavorite(model_->Data(), nullptr, u"Nobody", 0);
  // The name exists but belongs to ID 0. A name with the wrong ID counts as unknown and must not
  // fall back to the user favourite.
  ApplyFavorite(model_->Data(), nullptr, u"Mine", 7);
  EXPECT_TRUE(model_->Data().writes.empty()) << "unknown favourites";
  EXPECT_EQ(model_->Value("Duplex"), "None");

  ApplyFavorite(model_->Data(), nullptr, u"Mine", 0);
  EXPECT_EQ(model_->Value("Duplex"), "DuplexLongEdge");
  // The change detection needs to know which favourite is in use, so it is chosen before the
  // settings are compared.
  Choose(u"Mine", 0);
  EXPECT_FALSE(UpdateFavoriteChanged(model_->Data()));
}

// Picking a favorite on the Basic tab writes each text it keeps, an empty
// one too: "Standard" keeps none of the user's, so the watermark, the
// overlay, the e-mail address and the account ids the user typed go, and
// the favorite shows as unchanged.
TEST_F(FavoriteSelector, PickingAFavoriteOnTheTabWritesItsEmptyTextsOverTheUsers) {
  struct Case {
    const char* feature;
    const char* typed;
  };
  const Case cases[] = {
      {"wmName", "Mine"},           {"FormOverlayName", "LETTERHEAD"}, {"EMailAddress", "user@example.com"},
      {"AccountID_User", "4711"},   {"JobOwnerName_User", "Someone"},
  };
  CUICmd_Favorite favorites(model_->Data());
  // Guards the test's premise: each setting must be one that favourites keep and must hold the
  // typed text now. Without this, an empty value at the end could mean that the text was never
  // there.
  const FeatureList& kept = favorites.GetFavoriteFeatures();
  for (const Case& c : cases) {
    ASSERT_NE(std::find(kept.begin(), kept.end(), c.feature), kept.end()) << c.feature << " is kept by favorites";
    model_->Set(c.feature, c.typed);
    ASSERT_EQ(model_->Value(c.feature), c.typed);
  }
  // Starts from another favourite, so that selecting "Standard" on the tab is a real change of the
  // selection.
  Choose(u"Two-Sided A3 on A4", 0x10);
  display_test::SheetRun<CTabBasic> run;
  run.data = &model_->Data();
  run.names = {"TAB_T013_Basic"};
  std::map<std::string, std::string> seen;
  std::string changed;
  pal::ui::Reset();
  // The steps are queued before the sheet opens, because the call that opens it returns when the
  // sheet is closed, here by the final Cancel.
  pal::ui::Queue({pal::ui::Select(IDD_PROPSHEET_TABS, 0), pal::ui::SelectText(IDC_BASIC_FAVORITE, u"Standard"),
                  pal::ui::Call([&](HWND) {
                    // The values are taken while the sheet is still open, so they show the effect
                    // of the selection itself and not of closing the sheet.
                    for (const Case& c : cases) seen[c.feature] = model_->Value(c.feature);
                    changed = model_->Value("IsFavoriteChanged");
                  }),
                  pal::ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabBasic>::Ui, reinterpret_cast<LPARAM>(&run), &result);
  for (const Case& c : cases) EXPECT_EQ(seen[c.feature], "") << c.feature;
  EXPECT_EQ(changed, "False");
  EXPECT_EQ(pal::ToUtf8(ChosenName()), "Standard");
  pal::ui::Reset();
}

// On a model without a finishing unit the favorites group takes the place
// the finishing controls leave: the combo and its label go up by the
// model's shift, as far as each other.
TEST_F(FavoriteSelector, WithoutAFinisherTheFavoritesComboAndItsLabelMoveUp) {
  // Opens the Basic tab once and returns the screen tops of the combo and its label. The model's
  // overriding answers are cleared first, so each call depends on `plain` alone and not on the
  // call before it.
  auto where = [&](bool plain) {
    model_->Data().answers.clear();
    if (plain) model_->Data().answers = {{"PDLKind", "PCL"}, {"Finisher", "None"}, {"pfsst_FeatureSet", "WQ"}};
    display_test::SheetRun<CTabBasic> run;
    run.data = &model_->Data();
    run.names = {"TAB_T013_Basic"};
    std::pair<LONG, LONG> tops{};
    pal::ui::Reset();
    pal::ui::Queue({pal::ui::Select(IDD_PROPSHEET_TABS, 0), pal::ui::Call([&](HWND sheet) {
                      // The two controls belong to the page, not to the sheet, so the current
                      // page's window is asked for first.
                      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                      RECT combo{}, label{};
                      GetWindowRect(GetDlgItem(page, IDC_BASIC_FAVORITE), &combo);
                      GetWindowRect(GetDlgItem(page, IDC_BASIC_FAVORITE_TITLE), &label);
                      tops = {combo.top, label.top};
                    }),
                    pal::ui::Click(IDCANCEL)});
    DWORD result = 0;
    CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabBasic>::Ui, reinterpret_cast<LPARAM>(&run), &result);
    pal::ui::Reset();
    return tops;
  };
  const auto kept = where(false);
  const auto shifted = where(true);
  // Screen coordinates grow downwards, so a smaller top means higher up. The equal differences
  // checked last prove that the label keeps its distance from the combo.
  EXPECT_LT(shifted.first, kept.first);
  EXPECT_LT(shifted.second, kept.second);
  EXPECT_EQ(kept.first - shifted.first, kept.second - shifted.second);
}

// The selection field of the Basic tab's favourites combo: the favourite's
// icon is drawn at the large icon size from one pixel left of and above the
// item's corner, and the name begins beside it, no letter under the icon.
TEST_F(FavoriteSelector, TheNameOnTheBasicTabBeginsBesideTheIcon) {
  constexpr int kWidth = 200, kHeight = 20;
  const int iconSize = GetSystemMetrics(SM_CXICON);
  std::vector<COLORREF> drawn, iconOnly;
  COLORREF background = 0;
  display_test::SheetRun<CTabBasic> run;
  run.data = &model_->Data();
  run.names = {"TAB_T013_Basic"};
  pal::ui::Reset();
  pal::ui::Queue({pal::ui::Select(IDD_PROPSHEET_TABS, 0), pal::ui::Call([&](HWND sheet) {
                    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                    HWND combo = GetDlgItem(page, IDC_BASIC_FAVORITE);
                    ASSERT_NE(combo, nullptr);
                    HDC dc = CreateCompatibleDC(nullptr);
                    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
                    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
                    // An owner-drawn item is painted with the font selected in the DC it is
                    // handed, so the combo's own font goes in before the message is sent.
                    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
                    // Stores the pixels row by row, so pixel (x, y) is found at y * kWidth + x.
                    // The comparison at the end relies on this order.
                    auto capture = [&](std::vector<COLORREF>& out) {
                      for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x) out.push_back(GetPixel(dc, x, y));
                    };
                    DRAWITEMSTRUCT item{};
                    item.CtlType = ODT_COMBOBOX;
                    item.CtlID = IDC_BASIC_FAVORITE;
                    item.itemID = static_cast<UINT>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
                    item.itemAction = ODA_DRAWENTIRE;
                    // Marks the item as the combo's selection field and not a row of its open
                    // list.
                    item.itemState = ODS_COMBOBOXEDIT;
                    item.hwndItem = combo;
                    item.hDC = dc;
                    item.rcItem = {0, 0, kWidth, kHeight};
                    // The message goes to the page because a control's parent is the window that
                    // gets WM_DRAWITEM.
                    SendMessageW(page, WM_DRAWITEM, IDC_BASIC_FAVORITE, reinterpret_cast<LPARAM>(&item));
                    capture(drawn);
                    // The same icon alone on the field's background.
                    background = GetPixel(dc, kWidth - 1, kHeight - 1);
                    // The background is sampled from the bottom right corner, which the name and
                    // the icon are expected not to reach. Filling the field with it wipes the
                    // first drawing, so the second capture holds the icon alone.
                    HBRUSH brush = CreateSolidBrush(background);
                    FillRect(dc, &item.rcItem, brush);
                    DeleteObject(brush);
                    HMODULE module = GetLayoutResourceModule(model_->Data(), 20503, 14);
                    HICON icon = module ? LoadIconW(module, MAKEINTRESOURCEW(9430)) : nullptr;
                    ASSERT_NE(icon, nullptr) << "the Standard favourite's icon";
                    DrawIconEx(dc, -1, -1, icon, iconSize, GetSystemMetrics(SM_CYICON), 0, nullptr, DI_NORMAL);
                    DestroyIcon(icon);
                    capture(iconOnly);
                    // The old objects go back into the DC first, since a bitmap must not be
                    // deleted while it is selected.
                    SelectObject(dc, oldFont);
                    SelectObject(dc, oldBitmap);
                    DeleteObject(bitmap);
                    DeleteDC(dc);
                  }),
                  pal::ui::Click(IDCANCEL)});
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, &display_test::SheetRun<CTabBasic>::Ui, reinterpret_cast<LPARAM>(&run), &result);
  pal::ui::Reset();
  // A failed ASSERT inside the queued step ends just that step, so the captures may be short.
  // These checks keep the loops below from reading past their ends.
  ASSERT_EQ(drawn.size(), static_cast<size_t>(kWidth * kHeight));
  ASSERT_EQ(iconOnly.size(), drawn.size());
  bool iconInk = false, textInk = false;
  int covered = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = static_cast<size_t>(y * kWidth + x);
      // The icon starts at x = -1, so its last column is iconSize - 2. With a 32-pixel icon,
      // columns 0 to 30 belong to the icon and the name may use 31 onwards.
      if (x < iconSize - 1) {
        // Without this, an icon that drew nothing would let the comparison pass for an empty area.
        iconInk |= iconOnly[at] != background;
        covered += drawn[at] != iconOnly[at];
      } else {
        textInk |= drawn[at] != background;
      }
    }
  EXPECT_TRUE(iconInk) << "the icon was drawn";
  EXPECT_EQ(covered, 0) << "pixels of the name over the icon";
  EXPECT_TRUE(textInk) << "the name was drawn beside it";
}

// The opening rules of this fixture always turn toner saving on, so every
// favourite that stores it off is changed by them when it is applied.
class FavoriteForcedByTheRules : public FavoriteSelector {
 protected:
  // Does not call the base version, because the model has to be built with the extra rule. The
  // favourite features are therefore reset here as well, and the recorded windows too.
  void SetUp() override {
    CUICmd_Favorite::ResetFavoriteFeatures();
    pal::ui::Reset();
    model_ = std::make_unique<Model>(R"(
*ConstraintsArray: TonerSaveAtOpening
{
    *Constraint: LIST(DocProp:OPEN, SILENTCHANGE, LIST(TonerSave.On))
}
)");
  }
  void TearDown() override {
    FavoriteSelector::TearDown();
    pal::ui::Reset();
  }
  // Reads what a favourite has stored, not the model's current setting. The call's result is
  // ignored, so a failed read can come back as an empty string.
  std::u16string Stored(const std::u16string& name, LONG id, const char* keyword) {
    CUICmd_Favorite favorites(model_->Data());
    std::u16string value;
    bool isDefault = true;
    favorites.GetFavoriteValue(name, id, keyword, value, isDefault);
    return value;
  }
};

TEST_F(FavoriteForcedByTheRules, APredefinedFavoriteShowsMessage60AndAUserFavoriteAsks59) {
  model_->Set("TonerSave", "Off");
  SaveUserFavorite(u"Mine");
  struct Case {
    const char* what;
    std::u16string name;
    LONG id;
    UINT icon;
    UINT buttons;
    INT_PTR answer;
    const char* stored;  // the user favourite's TonerSave afterwards
  };
  // The order matters: the OK row overwrites the user favourite's stored value, so it comes last.
  // `stored` refers to "Mine" in all rows; in the first it shows that applying a predefined
  // favourite leaves the user's alone.
  const Case cases[] = {
      {"predefined: a warning with OK", u"Two-Sided A3 on A4", 0x10, MB_ICONWARNING, MB_OK, IDOK, "Off"},
      {"user, Cancel: the favourite stays", u"Mine", 0, MB_ICONINFORMATION, MB_OKCANCEL, IDCANCEL, "Off"},
      {"user, OK: the forced value is stored", u"Mine", 0, MB_ICONINFORMATION, MB_OKCANCEL, IDOK, "On"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pal::ui::Reset();
    model_->Set("TonerSave", "Off");
    // The answer is queued beforehand, because ApplyFavorite does not return until its message box
    // is closed.
    pal::ui::Queue({pal::ui::Answer(c.answer)});
    ApplyFavorite(model_->Data(), nullptr, c.name, c.id);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The type packs the icon and the buttons into separate hex digits: MB_ICONINFORMATION with
    // MB_OKCANCEL is 0x41, which splits into 0x40 and 0x01.
    EXPECT_EQ(shown[0].type & 0xF0u, c.icon);
    EXPECT_EQ(shown[0].type & 0x0Fu, c.buttons);
    // Holds for Cancel too: the answer decides what the favourite stores, not whether the rule
    // takes effect in the model.
    EXPECT_EQ(model_->Value("TonerSave"), "On") << "the rules' change is made";
    EXPECT_EQ(pal::ToUtf8(Stored(u"Mine", 0, "TonerSave")), c.stored);
  }
  // The favourite now holds what the rules want: nothing more to tell.
  pal::ui::Reset();
  // No answer is queued, as no box is expected: the last row stored "On", so the rule has nothing
  // to change.
  ApplyFavorite(model_->Data(), nullptr, u"Mine", 0);
  EXPECT_TRUE(pal::ui::Shown().empty());
}

class FavoriteChangedMark : public pal::test::SandboxTest {};

// The sample's names hold 63 characters or bytes; 57 of them are taken
// here before the part the cut falls on.
TEST_F(FavoriteChangedMark, CutsToTheLimitWithoutSplittingACharacter) {
  Model model;
  std::u16string mark;
  ASSERT_TRUE(model.Data().LoadDefaultString(kFavoriteChangedMark, mark));
  ASSERT_EQ(pal::ToUtf8(mark), "* ") << "the mark comes first and counts against the limit";
  const std::u16string f(57, u'x');
  struct Case {
    const char* what;
    const char* utf8;
    const char* codepage;
    std::u16string name;
    std::u16string shown;
  };
  // The mark and the 57 letters make 59, leaving 4 of 63. "abc" and a pair counted as one fill it
  // exactly; after "abcd" the pair would be the 64th. In code page 932 "abc" reaches 62 and the
  // two-byte character would make 64, so it is dropped whole and one byte stays unused. In 1252
  // the accented letter takes the 63rd byte and the "x" is cut.
  const Case cases[] = {
      {"characters: a surrogate pair counts one", "On", "1252", f + u"abc\U0001F600", u"* " + f + u"abc\U0001F600"},
      {"characters: a pair beyond the limit is left out whole", "On", "1252", f + u"abcd\U0001F600",
       u"* " + f + u"abcd"},
      {"ANSI bytes: a double-byte character is not split", "Off", "932", f + u"abc\u3042", u"* " + f + u"abc"},
      {"ANSI bytes: one byte each", "Off", "1252", f + u"abc\u00e9x", u"* " + f + u"abc\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The code page decides how many bytes a character takes when the limit counts ANSI bytes, and
    // the UTF-8 setting decides whether it counts bytes or characters. Both must be set before the
    // name is marked.
    sandbox_.Set("codepage", c.codepage);
    model.Set("pfsst_PJLUTF8", c.utf8);
    EXPECT_EQ(pal::ToUtf8(MarkChangedName(model.Data(), c.name)), pal::ToUtf8(c.shown));
  }
  sandbox_.Set("codepage", "1252");
}

}  // namespace
