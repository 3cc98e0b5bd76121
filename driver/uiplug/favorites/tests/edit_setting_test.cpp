// The edit-settings dialog on the sample printer, driven by the scripted
// user: which buttons apply to the selected favorite, renaming, ordering
// and deleting favorites with what OK and Cancel keep, and the tree of the
// selected favorite's settings with its changed values marked and open; an
// OK's commit and an import it stores, killed at random moments.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DspCreator.h"
#include "EditSettingControls.h"
#include "EditSettingRes.h"
#include "FavoriteDataCache.h"
#include "FavoriteTree.h"
#include "controls_fixture.h"
#include "dialog_texts.h"
#include "favorite_values_fake.h"
#include "favorites_fixture.h"
#include "golden.h"
#include "kill_rounds.h"
#include "pal/com.h"
#include "pal/commdlg.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::ItemText;
using controls_test::Model;
using controls_test::ShownMessages;
using controls_test::UIInfo;
namespace ui = pal::ui;

using favorites_test::kSelection;

// A tree's items depth first, "+" after an expanded one.
std::vector<std::u16string> TreeItems(HWND tree) {
  std::vector<std::u16string> items;
  auto next = [&](UINT how, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  auto walk = [&](auto&& self, HTREEITEM item, const std::u16string& indent) -> void {
    for (; item; item = next(TVGN_NEXT, item)) {
      WCHAR text[256] = {};
      TVITEMW tv{};
      tv.mask = TVIF_TEXT | TVIF_STATE;
      tv.hItem = item;
      tv.pszText = text;
      tv.cchTextMax = 256;
      tv.stateMask = TVIS_EXPANDED;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
      const bool open = (tv.state & TVIS_EXPANDED) != 0;
      items.push_back(indent + text + (open ? u" +" : u""));
      self(self, next(TVGN_CHILD, item), indent + u"  ");
    }
  };
  walk(walk, next(TVGN_ROOT, nullptr), u"");
  return items;
}

bool Contains(const std::vector<std::u16string>& items, const std::u16string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

class EditSetting : public favorites_test::FavoritesDialogTest {
 protected:
  // A user favorite as the save dialog leaves it.
  void Store(const std::u16string& name, std::initializer_list<std::pair<const char*, const char16_t*>> values,
             const std::u16string& comment = u"") {
    CUICmd_Favorite command(Data());
    ASSERT_TRUE(command.CreateUserFavorite(name));
    for (auto [keyword, value] : values) command.SaveFavoriteValues(name, 0, keyword, value);
    command.SetComment(name, 0, comment);
  }
  std::vector<std::u16string> StoredNames() {
    CUICmd_Favorite command(Data());
    FavoriteNames names;
    FavoriteIDs ids;
    command.GetFavoriteList(names, ids);
    return names;
  }
  INT_PTR Open(std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D048_EditSetting"));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    return dialog->Open();
  }
  static ui::Step Picture(const char* file) {
    return ui::Call([file](HWND dialog) {
      const std::u16string out = u"C:\\" + pal::ToUtf16(file);
      ASSERT_TRUE(ui::SavePicture(dialog, out));
      EXPECT_TRUE(
          pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(FAVORITES_GOLDEN_DIR) / file));
    });
  }

  UIInfo ui_;
};

// Enable rules of the selected entry: predefined favorites keep their name,
// comment and place in the store, the ends of the list do not move on, and
// import stops when the user's favorites fill the four places.
TEST_F(EditSetting, TheButtonsFollowTheSelectedFavorite) {
  Store(u"Mine", {});
  Store(u"Yours", {});
  CFavoriteDataCache cache(Data());
  ASSERT_TRUE(cache.Fill());
  ASSERT_EQ(cache.GetCount(), 5u);  // three predefined, two of the user's
  CCstHandler_EditSetting handler(Data(), &cache);
  const char* const features[] = {"FavoriteNameEdit",    "FavoriteCommentEdit", "FavoriteDelete",
                                  "OpenFavoriteFileSave", "FavoriteUp",          "FavoriteDown",
                                  "OpenFavoriteFileRead", "Duplex"};
  // 9 dims, 0 leaves the control as it is.
  const std::vector<int> expected[] = {
      {9, 9, 9, 9, 9, 0, 0, 0},  // the first, predefined
      {9, 9, 9, 9, 0, 0, 0, 0},  // predefined in the middle
      {0, 0, 0, 0, 0, 0, 0, 0},  // the user's own
      {0, 0, 0, 0, 0, 9, 0, 0},  // the last
  };
  const LONG rows[] = {0, 1, 3, 4};
  for (size_t r = 0; r < std::size(rows); ++r) {
    cache.SetCurrent(rows[r]);
    std::vector<int> levels;
    for (const char* feature : features) levels.push_back(static_cast<int>(handler.GetFeatureConstraintLevel(feature)));
    EXPECT_EQ(levels, expected[r]) << "entry " << rows[r];
  }
  Store(u"Third", {});
  Store(u"Fourth", {});
  CFavoriteDataCache full(Data());
  ASSERT_TRUE(full.Fill());
  CCstHandler_EditSetting fullHandler(Data(), &full);
  EXPECT_EQ(fullHandler.GetFeatureConstraintLevel("OpenFavoriteFileRead"), kCstDimout);

  // One favorite alone moves neither way.
  CFavoriteDataCache one(Data());
  one.Append(std::make_unique<FavoriteEntry>());
  CCstHandler_EditSetting oneHandler(Data(), &one);
  EXPECT_EQ(oneHandler.GetFeatureConstraintLevel("FavoriteUp"), kCstDimout);
  EXPECT_EQ(oneHandler.GetFeatureConstraintLevel("FavoriteDown"), kCstDimout);
}

// The display information of the list and of the name and comment boxes
// over the filled cache: options keyed by ID in entry order, a selection
// that follows the cache both ways, and the selected entry's texts.
TEST_F(EditSetting, TheDisplayInformationFollowsTheCache) {
  Store(u"Mine", {}, u"my note");
  CFavoriteDataCache cache(Data());
  ASSERT_TRUE(cache.Fill());
  CDspInfo_SelectFavoriteList list(Data(), cache);
  EXPECT_TRUE(list.Update(""));
  std::vector<std::pair<std::string, std::u16string>> options;
  for (int i = 0; i < list.GetOptionCount(); ++i)
    options.emplace_back(list.GetOptionKeyword(i), list.GetOptionDisplayName(i));
  EXPECT_EQ(options,
            (std::vector<std::pair<std::string, std::u16string>>{
                {"1", u"Standard"}, {"2", u"Previous Settings"}, {"16", u"Two-Sided A3 on A4"}, {"0", u"Mine"}}));
  EXPECT_EQ(list.GetState(), kDspNormal) << "no feature dims the list";
  EXPECT_FALSE(list.Update("")) << "nothing changed";

  cache.SetCurrent(3);
  EXPECT_TRUE(list.LoadValue());
  EXPECT_EQ(list.GetSelectedIndex(), 3);
  EXPECT_TRUE(list.SelectOption(nullptr, 1));
  EXPECT_EQ(cache.GetCurrent(), 1);
  cache.SetCurrent(9);
  list.LoadValue();
  EXPECT_EQ(list.GetSelectedIndex(), 0) << "a selection past the list shows the first";

  std::swap(cache.GetEntries()[2], cache.GetEntries()[3]);
  EXPECT_TRUE(list.Update(""));
  EXPECT_EQ(list.GetOptionDisplayName(2), u"Mine");

  cache.SetCurrent(2);
  CDspInfo_FavoriteNameEdit name(Data(), nullptr, &cache);
  name.Update("FavoriteNameEdit");
  EXPECT_EQ(name.GetMaxLength(), 32);
  EXPECT_EQ(name.GetMinLength(), 1);
  ASSERT_TRUE(name.LoadValue());
  EXPECT_EQ(name.GetText(), u"Mine");
  EXPECT_EQ(model_->Value("FavoriteNameEdit"), "Mine");
  name.SetText(u"being typed");
  EXPECT_TRUE(name.LoadValue()) << "an update shows the entry's name again";
  EXPECT_EQ(name.GetText(), u"Mine");

  CDspInfo_FavoriteCommentEdit comment(Data(), nullptr, &cache);
  comment.Update("FavoriteCommentEdit");
  ASSERT_TRUE(comment.LoadValue());
  EXPECT_EQ(comment.GetText(), u"my note");
  comment.SetText(u"new note");
  EXPECT_TRUE(comment.SaveValue());
  EXPECT_EQ(cache.GetEntry(2)->Comment, u"new note");
  EXPECT_EQ(model_->Value("FavoriteCommentEdit"), "new note");
}

// The dialog as it opens on a user favorite that staples: the list with
// the icons, the name and comment, and the tree with the stapling branch
// open. Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change.
TEST_F(EditSetting, TheDialogShowsTheFavoritesAndTheTreeOfTheSelectedOne) {
  Store(u"Stapled report", {{"Staple", u"TopLeft"}, {"Duplex", u"DuplexShortEdge"}}, u"Monthly report\r\nfor the board");
  std::vector<std::u16string> items;
  std::u16string name, comment;
  const INT_PTR result = Open({ui::Select(IDC_EDIT_LIST, 3), ui::Call([&](HWND dialog) {
                                 items = TreeItems(GetDlgItem(dialog, IDC_EDIT_TREE));
                                 name = ItemText(dialog, IDC_EDIT_NAME);
                                 comment = ItemText(dialog, IDC_EDIT_COMMENT);
                               }),
                               Picture("edit_setting.png"), ui::Click(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(name, u"Stapled report");
  EXPECT_EQ(comment, u"Monthly report\r\nfor the board");
  ASSERT_FALSE(items.empty());
  EXPECT_TRUE(Contains(items, u"Advanced +"));
  std::u16string duplex;
  Data().GetFeatureDisplayName("Duplex", duplex);
  std::u16string longEdge;
  Data().GetOptionDisplayName("Duplex", "DuplexShortEdge", longEdge);
  EXPECT_TRUE(Contains(items, u"  *" + RemoveAccelerators(duplex) + u" : " + RemoveAccelerators(longEdge)));
}

TEST_F(EditSetting, RenamingTakesAFreeNameAndOkStoresIt) {
  Store(u"Mine", {});
  Store(u"Yours", {});
  // Another entry's name is refused with its message and the name stays.
  EXPECT_EQ(Open({ui::Select(IDC_EDIT_LIST, 3), ui::Click(IDC_EDIT_NAME), ui::SetText(IDC_EDIT_NAME, u"Yours"),
                  ui::Click(IDC_EDIT_COMMENT), ui::Answer(IDOK), ui::Click(IDCANCEL)}),
            IDCANCEL);
  ASSERT_EQ(ShownMessages().size(), 1u);
  ui::Reset();
  // Blanks only are no name.
  Open({ui::Select(IDC_EDIT_LIST, 3), ui::Click(IDC_EDIT_NAME), ui::SetText(IDC_EDIT_NAME, u"   "),
        ui::Click(IDC_EDIT_COMMENT), ui::Answer(IDOK), ui::Click(IDCANCEL)});
  ASSERT_EQ(ShownMessages().size(), 1u);
  ui::Reset();
  // Cancel keeps the stored names, OK renames.
  Open({ui::Select(IDC_EDIT_LIST, 3), ui::Click(IDC_EDIT_NAME), ui::SetText(IDC_EDIT_NAME, u"Renamed"),
        ui::Click(IDC_EDIT_COMMENT), ui::Click(IDCANCEL)});
  EXPECT_EQ(StoredNames().at(3), u"Mine");
  EXPECT_EQ(Open({ui::Select(IDC_EDIT_LIST, 3), ui::Click(IDC_EDIT_NAME), ui::SetText(IDC_EDIT_NAME, u"Renamed"),
                  ui::Click(IDC_EDIT_COMMENT), ui::SetText(IDC_EDIT_COMMENT, u"new note"), ui::Click(IDC_EDIT_NAME),
                  ui::Click(IDOK)}),
            IDOK);
  EXPECT_TRUE(ShownMessages().empty());
  const std::vector<std::u16string> names = StoredNames();
  EXPECT_EQ(names.at(3), u"Renamed");
  std::u16string comment;
  CUICmd_Favorite(Data()).GetComment(u"Renamed", 0, comment);
  EXPECT_EQ(comment, u"new note");
}

// Two favorites that swap their names through a third name keep their
// values and comments: each rename lands on the favorite the user renamed.
TEST_F(EditSetting, FavoritesSwappingTheirNamesKeepTheirValuesAndComments) {
  Store(u"A", {{"Staple", u"TopLeft"}}, u"about A");
  Store(u"B", {{"Duplex", u"DuplexShortEdge"}}, u"about B");
  auto rename = [](int row, const char16_t* name) {
    return std::vector<ui::Step>{ui::Select(IDC_EDIT_LIST, row), ui::Click(IDC_EDIT_NAME),
                                 ui::SetText(IDC_EDIT_NAME, name), ui::Click(IDC_EDIT_COMMENT)};
  };
  std::vector<ui::Step> steps;
  for (auto [row, name] : {std::pair{3, u"C"}, std::pair{4, u"A"}, std::pair{3, u"B"}})
    for (ui::Step& step : rename(row, name)) steps.push_back(std::move(step));
  steps.push_back(ui::Click(IDOK));
  EXPECT_EQ(Open(std::move(steps)), IDOK);
  EXPECT_TRUE(ShownMessages().empty());

  const std::vector<std::u16string> names = StoredNames();
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[3], u"B");
  EXPECT_EQ(names[4], u"A");
  CUICmd_Favorite command(Data());
  struct Expected {
    const char16_t* name;
    const char* keyword;
    const char16_t* value;
    const char16_t* comment;
  } expected[] = {{u"B", "Staple", u"TopLeft", u"about A"}, {u"A", "Duplex", u"DuplexShortEdge", u"about B"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(pal::ToUtf8(e.name));
    std::u16string value, comment;
    bool isDefault = true;
    ASSERT_TRUE(command.GetFavoriteValue(e.name, 0, e.keyword, value, isDefault));
    EXPECT_EQ(value, e.value);
    ASSERT_TRUE(command.GetComment(e.name, 0, comment));
    EXPECT_EQ(comment, e.comment);
  }
}

TEST_F(EditSetting, MovingIsStoredOnOkOnly) {
  Store(u"Mine", {});
  Store(u"Yours", {});
  Open({ui::Select(IDC_EDIT_LIST, 4), ui::Click(IDC_EDIT_UP), ui::Click(IDCANCEL)});
  EXPECT_EQ(StoredNames().at(3), u"Mine");
  std::vector<std::u16string> listed;
  Open({ui::Select(IDC_EDIT_LIST, 4), ui::Click(IDC_EDIT_UP), ui::Call([&](HWND dialog) {
          listed = ui::DescribeControl(GetDlgItem(dialog, IDC_EDIT_LIST)).items;
        }),
        ui::Click(IDOK)});
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[3], u"Yours");
  const std::vector<std::u16string> names = StoredNames();
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[3], u"Yours");
  EXPECT_EQ(names[4], u"Mine");
}

TEST_F(EditSetting, ADeletionStaysAlsoWhenTheDialogIsCancelled) {
  Store(u"Mine", {});
  Open({ui::Select(IDC_EDIT_LIST, 3), ui::Click(IDC_EDIT_DELETE), ui::Answer(IDOK), ui::Click(IDCANCEL)});
  EXPECT_EQ(StoredNames().size(), 3u);
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_NE(ShownMessages()[0].find(u"Mine"), std::u16string::npos);
}

// The tree over the sample's layout with a value source the test sets.
class FavoriteTree : public EditSetting {
 protected:
  void SetUp() override {
    EditSetting::SetUp();
    host_ = std::make_unique<HWND>(CreateWindowExW(0, WC_TREEVIEWW, u"", WS_VISIBLE, 0, 0, 300, 400, nullptr,
                                                   nullptr, nullptr, nullptr));
    values_ = std::make_unique<favorites_test::FakeValues>(Data());
  }
  void TearDown() override {
    tree_.reset();
    DestroyWindow(*host_);
    values_.reset();
    EditSetting::TearDown();
  }
  // The tree control object over a tree window of its own.
  CTreeView_Favorite& Tree() {
    if (!tree_) {
      tree_ = std::make_unique<CTreeView_Favorite>(ui_, Data(), nullptr, "TV_D048_FavoriteTreeView",
                                                   static_cast<IFavoriteValues*>(values_.get()));
      tree_->SetTreeWindow(*host_);
    }
    return *tree_;
  }
  std::vector<std::u16string> Items() { return TreeItems(*host_); }

  std::unique_ptr<HWND> host_;
  std::unique_ptr<favorites_test::FakeValues> values_;
  std::unique_ptr<CTreeView_Favorite> tree_;
};

TEST_F(FavoriteTree, BuildsOnceAndAgainOnlyForAnotherFavorite) {
  values_->values = {{"Staple", u"TopLeft"}};
  Tree().UpdateState(0);
  const std::vector<std::u16string> first = Items();
  ASSERT_FALSE(first.empty());
  HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(*host_, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  // The same selection leaves the items as they are.
  values_->values = {{"Staple", u"None"}, {"Duplex", u"DuplexLongEdge"}};
  Tree().UpdateState(0);
  EXPECT_EQ(Items(), first);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(*host_, TVM_GETNEXTITEM, TVGN_ROOT, 0)), root);
  // Another entry under the same stored name is another favorite.
  int other = 0;
  values_->entry = &other;
  Tree().UpdateState(0);
  EXPECT_NE(Items(), first);
}

// Only branches holding a changed value open; a watermark branch shows
// only for a favorite that names a watermark; the settings are the
// dialog's again after the build.
TEST_F(FavoriteTree, ChangedValuesOpenTheirBranchesAndTheSettingsStayAsTheyWere) {
  const std::string before = model_->Value("Duplex");
  values_->values = {{"Duplex", u"DuplexLongEdge"}};
  Tree().UpdateState(0);
  std::vector<std::u16string> items = Items();
  EXPECT_EQ(model_->Value("Duplex"), before);
  std::u16string watermark;
  Data().LoadDefaultString(IDS_FAV_NODE_WATERMARK, watermark);
  EXPECT_FALSE(Contains(items, u"  " + watermark));
  std::vector<std::u16string> open;
  for (const auto& item : items)
    if (item.size() > 2 && item.substr(item.size() - 2) == u" +") open.push_back(item);
  // The tabs that show 2-sided printing, and the Colour tab's print details
  // dialog that shows it too.
  EXPECT_EQ(open, (std::vector<std::u16string>{u"Basic +", u"Colour +", u"  Print Details +", u"Advanced +"}));

  values_->values = {{"wmName", u"DRAFT"}};
  values_->name = u"Other";
  Tree().UpdateState(0);
  items = Items();
  EXPECT_TRUE(Contains(items, u"  " + watermark + u" +"));
}


// ---------------------------------------------------------------- kills

// The favorites' stored list in its order, and the comment and one setting
// of each of them.
struct StoredList {
  std::vector<std::u16string> names, comments;
};

StoredList ReadList(IDataMgr& data) {
  StoredList list;
  CUICmd_Favorite command(data);
  FavoriteIDs ids;
  command.GetFavoriteList(list.names, ids);
  for (size_t i = 0; i < list.names.size(); ++i) {
    std::u16string comment;
    command.GetComment(list.names[i], ids[i], comment);
    list.comments.push_back(comment);
  }
  return list;
}

std::u16string Joined(const std::vector<std::u16string>& names) {
  std::u16string text;
  for (const auto& name : names) text += (text.empty() ? u"" : u", ") + name;
  return text;
}

// A user favorite's stored setting; "-" when it has none.
std::u16string StoredSetting(IDataMgr& data, const std::u16string& name, const std::string& keyword) {
  std::u16string value;
  bool isDefault = true;
  return CUICmd_Favorite(data).GetFavoriteValue(name, 0, keyword, value, isDefault) && !isDefault ? value : u"-";
}

// The number a kill round's comment ends in ("S12": 12); -1 for none.
int CommentNumber(const std::u16string& comment) {
  if (comment.size() < 2 || comment.find_first_not_of(u"0123456789", 1) != std::u16string::npos) return -1;
  return std::stoi(pal::ToUtf8(comment.substr(1)));
}

// The commit's kill rounds work on two user favorites, "A" and "B": the one
// that staples is commented "S<n>", the one printing on both sides "D<n>",
// n the commits made so far. Each commit through the dialog swaps their
// names (through a third one), numbers both comments anew and moves the
// fifth row up: after commit n the fourth and fifth rows are still "A" and
// "B", and the stapling favorite is "A" for an even n and "B" for an odd one.
// The rounds read the list while the child commits, as another program
// showing the favorites would: those reads must never write over a commit.
TEST_F(EditSetting, AnOkKilledAtAnyMomentLeavesTheFavoritesAsTheyWereOrAsEdited) {
  Store(u"A", {{"Staple", u"TopLeft"}}, u"S0");
  Store(u"B", {{"Duplex", u"DuplexShortEdge"}}, u"D0");
  int last = 0, committed = 0;
  pal::test::KillAtRandomMoments(
      "EditSettingKillChildProcess.CommitsEditsForEver", 30,
      [&] {
        const StoredList list = ReadList(Data());
        return list.comments.size() == 5 && CommentNumber(list.comments[3]) > last;
      },
      [&](int) {
        const StoredList list = ReadList(Data());
        ASSERT_EQ(list.names, (std::vector<std::u16string>{u"Standard", u"Previous Settings", u"Two-Sided A3 on A4",
                                                           u"A", u"B"}))
            << "the names or places of two commits: " << pal::ToUtf8(Joined(list.names));
        const int n = CommentNumber(list.comments[3]);
        ASSERT_GE(n, last) << "an older list than the last round's";
        EXPECT_EQ(CommentNumber(list.comments[4]), n) << "comments of two commits";
        const std::u16string stapling = n % 2 ? u"B" : u"A", twoSided = n % 2 ? u"A" : u"B";
        EXPECT_EQ(list.comments[n % 2 ? 4 : 3], u"S" + pal::ToUtf16(std::to_string(n))) << "a comment on another favorite";
        EXPECT_EQ(StoredSetting(Data(), stapling, "Staple"), u"TopLeft") << "the name of another commit";
        EXPECT_EQ(StoredSetting(Data(), stapling, "Duplex"), u"-");
        EXPECT_EQ(StoredSetting(Data(), twoSided, "Duplex"), u"DuplexShortEdge");
        EXPECT_EQ(StoredSetting(Data(), twoSided, "Staple"), u"-");
        committed += n > last;
        last = n;
      },
      300);
  EXPECT_GT(committed, 0) << "no round found a commit of the child";
  // The store takes the next commit.
  EXPECT_EQ(Open({ui::Select(IDC_EDIT_LIST, 4), ui::Click(IDC_EDIT_UP), ui::Click(IDOK)}), IDOK);
  EXPECT_EQ(StoredNames().at(3), u"B");
}

// The imports of the kill rounds: files of the favorite "Imported" with the
// comment "I<k>" and settings that follow from k (each file sets two of
// them apart from their defaults).
constexpr char16_t kImported[] = u"Imported";
constexpr int kImportFiles = 3;

FavoriteSettings SettingsOfImport(int k) {
  static const char16_t* const orientation[] = {u"Landscape", u"Portrait", u"Landscape"};
  static const char16_t* const color[] = {u"Gray", u"Gray", u"Auto"};
  FavoriteSettings settings{{"Duplex", u"DuplexShortEdge"}};
  // The defaults are not stored.
  if (k != 1) settings.emplace("Orientation", orientation[k]);
  if (k != 2) settings.emplace("OutputColor", color[k]);
  return settings;
}

std::u16string ImportFile(int k) { return core_test::kStaging + u"import" + pal::ToUtf16(std::to_string(k)) + u".kvq"; }

void WriteImportFiles(IDataMgr& data) {
  for (int k = 0; k < kImportFiles; ++k) {
    FavoriteEntry entry;
    entry.Name = kImported;
    entry.Comment = u"I" + pal::ToUtf16(std::to_string(k));
    entry.Settings = SettingsOfImport(k);
    ASSERT_TRUE(CFavoriteINIFileInfo(ImportFile(k), data).WriteFavoritesFile(entry));
  }
}

// An import through the dialog is stored on OK with the file's comment and
// settings, after the favorites before it.
TEST_F(EditSetting, AnImportIsStoredOnOkWithTheFilesCommentAndSettings) {
  ASSERT_NO_FATAL_FAILURE(WriteImportFiles(Data()));
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  for (int k = 0; k < kImportFiles; ++k) {
    SCOPED_TRACE(k);
    if (CUICmd_Favorite(Data()).IsExistOfType(kImported, 0)) {
      ASSERT_TRUE(CUICmd_Favorite(Data()).DeleteUserFavorite(kImported, 0));
    }
    EXPECT_EQ(Open({ui::Click(IDC_EDIT_IMPORT), ui::SetText(IDC_FILE_NAME, ImportFile(k)), ui::Click(IDOK),
                    ui::Click(IDOK)}),
              IDOK);
    EXPECT_EQ(StoredNames().back(), kImported);
    std::u16string comment;
    EXPECT_TRUE(CUICmd_Favorite(Data()).GetComment(kImported, 0, comment));
    EXPECT_EQ(comment, u"I" + pal::ToUtf16(std::to_string(k)));
    for (const auto& [keyword, setting] : SettingsOfImport(k))
      EXPECT_EQ(StoredSetting(Data(), kImported, keyword), setting) << keyword;
  }
  CoUninitialize();
}

// An import through the dialog, and the dialog's OK that stores it, killed
// at random moments: the imported favorite is listed with its entry, comment
// and every setting of one file, or it is not stored at all.
TEST_F(EditSetting, AnImportKilledAtAnyMomentIsStoredWholeOrNotAtAll) {
  ASSERT_NO_FATAL_FAILURE(WriteImportFiles(Data()));
  // The model's favorites are stored before the rounds, as the sheet's
  // first opening leaves them.
  CUICmd_Favorite(Data()).GetFavoriteCount();
  const std::u16string key = GetFavoriteKeyPath(Data().GetPrinterHandle()) + u"\\" +
                             MakeFavoriteStoredName(kImported, FavoriteKind::kUserDef);
  auto storedValues = [&] {
    std::map<std::u16string, std::u16string> values;
    CUserRegAccess(key).EnumValues(values);
    return values;
  };
  int imported = 0;
  std::map<std::u16string, std::u16string> seen;
  // The kills are spread over the child's pause after a commit and the next
  // deletion, import and commit.
  pal::test::KillAtRandomMoments(
      "EditSettingImportKillChildProcess.ImportsForEver", 30,
      [&] {
        const auto values = storedValues();
        return !values.empty() && values != seen;
      },
      [&](int) {
        const auto values = storedValues();
        seen = values;
        FavoriteNames users;
        ASSERT_TRUE(CUICmd_Favorite(Data()).GetUserFavoriteNames(users));
        if (values.empty()) {
          // Killed after the deletion before the import, or before its OK.
          EXPECT_TRUE(users.empty()) << "listed without its key";
          return;
        }
        EXPECT_EQ(users, FavoriteNames{kImported});
        auto value = [&](const std::u16string& name) {
          const auto it = values.find(name);
          return it == values.end() ? std::u16string(u"-") : it->second;
        };
        EXPECT_EQ(value(u"ID"), u"0") << "the entry lacks its type";
        EXPECT_EQ(value(u"Order"), u"3") << "the entry lacks its place";
        const int k = CommentNumber(value(u"Comment"));
        ASSERT_TRUE(k >= 0 && k < kImportFiles) << "the favorite lacks its comment";
        for (const auto& [keyword, setting] : SettingsOfImport(k))
          EXPECT_EQ(value(Utf8ToWide(keyword)), setting) << keyword << " of another file or none";
        ++imported;
      },
      500);
  EXPECT_GT(imported, 0) << "no round found the favorite stored";
}

// A printer's first opening of its favorites stores the predefined ones;
// killed at random moments, it leaves no favorites' key (the next opening
// makes it) or every predefined favorite, never a key without some of them.
TEST_F(EditSetting, AFirstOpeningKilledAtAnyMomentLeavesNoListOrTheWholeOne) {
  const std::vector<std::u16string> predefined = StoredNames();
  ASSERT_EQ(predefined.size(), 3u);
  const std::u16string path = GetFavoriteKeyPath(Data().GetPrinterHandle());
  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
  int whole = 0;
  pal::test::KillAtRandomMoments(
      "EditSettingFirstOpeningKillChildProcess.OpensAFreshListForEver", 30,
      [&] { return CUserRegAccess(path).KeyExists(); },
      [&](int) {
        if (!CUserRegAccess(path).KeyExists()) return;
        EXPECT_EQ(StoredNames(), predefined) << "predefined favorites missing for good";
        ++whole;
        // The next round waits for the child's next opening.
        ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
      });
  EXPECT_GT(whole, 0) << "no round found the list stored";
}

// The places the favorites' keys hold, read in one update (one state of the
// store), in the registry's order of the keys.
std::vector<ULONG> StoredPlaces(IDataMgr& data) {
  pal::RegTransaction update;
  const std::u16string path = GetFavoriteKeyPath(data.GetPrinterHandle());
  std::vector<std::u16string> keys;
  CUserRegAccess(path).EnumKeys(keys);
  std::vector<ULONG> places;
  for (const std::u16string& key : keys) {
    std::u16string text;
    places.push_back(CUserRegAccess(path + u"\\" + key).GetString(u"Order", text) && !text.empty()
                         ? std::stoul(pal::ToUtf8(text))
                         : 0xFFFFFFFFul);
  }
  return places;
}

// Each place once, from 0 up.
bool EachPlaceOnce(std::vector<ULONG> places) {
  std::sort(places.begin(), places.end());
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i] != i) return false;
  return true;
}

// While another process keeps moving the first user favorite to the end,
// this one saves a favorite at the end and deletes it again: the deletion
// takes the places it closes from the store as the update finds it, so the
// other process's moves are never undone into a gap or a double.
TEST_F(EditSetting, ADeletionWhileAnotherProcessReordersLeavesEachPlaceOnce) {
  for (const char16_t* name : {u"A", u"B", u"C"}) Store(name, {}, name);
  std::u16string first = u"A";
  pal::test::KillAtRandomMoments(
      "EditSettingReorderKillChildProcess.MovesTheFirstToTheEndForEver", 30,
      [&] {
        CUICmd_Favorite command(Data());
        EXPECT_TRUE(command.CreateUserFavorite(u"X"));
        EXPECT_TRUE(command.DeleteUserFavorite(u"X", 0));
        const std::vector<ULONG> places = StoredPlaces(Data());
        EXPECT_TRUE(EachPlaceOnce(places)) << "a deletion left a gap or a double among " << places.size();
        const std::vector<std::u16string> names = StoredNames();
        return names.size() == 6 && names[3] != first;
      },
      [&](int) {
        EXPECT_TRUE(EachPlaceOnce(StoredPlaces(Data())));
        const std::vector<std::u16string> names = StoredNames();
        ASSERT_EQ(names.size(), 6u);
        std::u16string users = names[3] + names[4] + names[5];
        EXPECT_NE(std::u16string(u"ABCAB").find(users), std::u16string::npos)
            << "not a rotation of A, B, C: " << pal::ToUtf8(users);
        first = names[3];
      });
}

// Works on the first process's printer: edits "A" and "B" as the commit's
// kill rounds above describe, for ever.
class EditSettingKillChildProcess : public EditSetting {
 protected:
  void SetUp() override {
    if (!pal::test::KillRoundsChild()) return;
    UseTheKillRoundsPrinter();
    // The import's file dialog.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  }
};

TEST_F(EditSettingKillChildProcess, CommitsEditsForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AnOkKilledAtAnyMomentLeavesTheFavoritesAsTheyWereOrAsEdited";
  for (;;) {
    const StoredList list = ReadList(Data());
    ASSERT_EQ(list.comments.size(), 5u);
    const std::u16string next = pal::ToUtf16(std::to_string(CommentNumber(list.comments[3]) + 1));
    std::vector<ui::Step> steps;
    auto add = [&](std::vector<ui::Step> more) {
      for (ui::Step& step : more) steps.push_back(std::move(step));
    };
    for (auto [row, name] : {std::pair{3, u"C"}, std::pair{4, u"A"}, std::pair{3, u"B"}})
      add({ui::Select(IDC_EDIT_LIST, row), ui::Click(IDC_EDIT_NAME), ui::SetText(IDC_EDIT_NAME, name),
           ui::Click(IDC_EDIT_COMMENT)});
    for (int row : {3, 4})
      add({ui::Select(IDC_EDIT_LIST, row), ui::Click(IDC_EDIT_COMMENT),
           ui::SetText(IDC_EDIT_COMMENT, list.comments[row].substr(0, 1) + next), ui::Click(IDC_EDIT_NAME)});
    add({ui::Select(IDC_EDIT_LIST, 4), ui::Click(IDC_EDIT_UP), ui::Click(IDOK)});
    ASSERT_EQ(Open(std::move(steps)), IDOK);
  }
}

// Works on the first process's printer: moves its first user favorite
// (after the three predefined ones) to the end, for ever.
class EditSettingReorderKillChildProcess : public EditSettingKillChildProcess {};

TEST_F(EditSettingReorderKillChildProcess, MovesTheFirstToTheEndForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by ADeletionWhileAnotherProcessReordersLeavesEachPlaceOnce";
  for (;;) {
    CUICmd_Favorite command(Data());
    FavoriteNames names;
    FavoriteIDs ids;
    ASSERT_TRUE(command.GetFavoriteList(names, ids));
    ASSERT_GE(names.size(), 6u);
    std::rotate(names.begin() + 3, names.begin() + 4, names.end());
    std::rotate(ids.begin() + 3, ids.begin() + 4, ids.end());
    // A list that changed since it was read is refused: read it again.
    command.SetOrder(names, ids);
  }
}

// Works on the first process's printer: takes its favorites away and opens
// them afresh, for ever.
class EditSettingFirstOpeningKillChildProcess : public EditSettingKillChildProcess {};

TEST_F(EditSettingFirstOpeningKillChildProcess, OpensAFreshListForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AFirstOpeningKilledAtAnyMomentLeavesNoListOrTheWholeOne";
  const std::u16string path = GetFavoriteKeyPath(Data().GetPrinterHandle());
  for (;;) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    CUICmd_Favorite opening(Data());
  }
}

// Works on the first process's printer: deletes "Imported" when it is
// stored, then imports one of the files through the dialog and keeps it
// with OK, for ever.
class EditSettingImportKillChildProcess : public EditSettingKillChildProcess {};

TEST_F(EditSettingImportKillChildProcess, ImportsForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by AnImportKilledAtAnyMomentIsStoredWholeOrNotAtAll";
  for (int n = static_cast<int>(std::random_device{}() % 100000);; ++n) {
    if (CUICmd_Favorite(Data()).IsExistOfType(kImported, 0)) {
      ASSERT_TRUE(CUICmd_Favorite(Data()).DeleteUserFavorite(kImported, 0));
    }
    ASSERT_EQ(Open({ui::Click(IDC_EDIT_IMPORT), ui::SetText(IDC_FILE_NAME, ImportFile(n % kImportFiles)),
                    ui::Click(IDOK), ui::Click(IDOK)}),
              IDOK);
    // Stored a while before the next deletion, so that kills find it.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
}

}  // namespace
