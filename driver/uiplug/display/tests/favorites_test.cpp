// Favorites of the sample printer in the user's registry: the model's
// predefined ones made on first use and moved with the driver's version,
// user favorites created, ordered, renamed and deleted, their values (no
// defaults, no secrets, the paper-size extras), the predefined favorites'
// values and zoom, a damaged order, and saved settings of the other dialogs
// that share the key.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UICmdFavorite.h"
#include "controls_fixture.h"
#include "features/FeatureHelpers.h"
#include "pal/registry.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;

// These IDs are the model's own for its predefined favorites. User favorites carry the ID 0, so an
// ID tells the two kinds apart, and kTwoSided shows as 16 in the "name:ID" texts.
constexpr LONG kStandard = 1, kPrevious = 2, kTwoSided = 0x10;
const std::u16string kTwoSidedName = u"Two-Sided A3 on A4";

// Every test gets a model of its own, while the favorites live in the user's registry below
// KeyPath(). The tests therefore check twice: through the command's answers, and through Entry()
// and Read(), which look at the stored keys without the command.
class Favorites : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override {
    // This is called without an object, so what it resets outlives a single command. Without the
    // reset, a later test with another model could start from this test's favorite features.
    CUICmd_Favorite::ResetFavoriteFeatures();
    model_.reset();
  }
  IDataMgr& Data() { return model_->Data(); }
  std::u16string KeyPath() { return GetFavoriteKeyPath(Data().GetPrinterHandle()); }
  // Name and kind together make the stored key name. A lookup with the wrong kind therefore misses
  // the key, even when the name is right.
  CUserRegAccess Entry(const std::u16string& name, FavoriteKind kind) {
    return CUserRegAccess(KeyPath() + u"\\" + MakeFavoriteStoredName(name, kind));
  }
  // A value that cannot be read comes back as "-", which keeps a missing value apart from one
  // stored as an empty text.
  std::u16string Read(const CUserRegAccess& key, const char16_t* value) {
    std::u16string text;
    return key.GetString(value, text) ? text : u"-";
  }
  // The list as "name:ID" texts.
  std::vector<std::string> List(CUICmd_Favorite& command) {
    // Names and IDs are parallel lists: the entry at one index of each describes one favorite.
    FavoriteNames names;
    FavoriteIDs ids;
    EXPECT_TRUE(command.GetFavoriteList(names, ids));
    EXPECT_EQ(names.size(), ids.size());
    std::vector<std::string> out;
    // The size check above does not end the function, so the loop stops at the shorter list rather
    // than read past its end.
    for (size_t i = 0; i < names.size() && i < ids.size(); ++i)
      out.push_back(WideToUtf8(names[i]) + ":" + std::to_string(ids[i]));
    return out;
  }
  std::unique_ptr<Model> model_;
};

// Constructing the command is enough to store the predefined favorites; the list is complete
// before anything is created.
TEST_F(Favorites, TheModelsFavoritesAreStoredOnFirstUseAndAUsersComeLast) {
  CUICmd_Favorite command(Data());
  EXPECT_EQ(command.GetKeyPath(), KeyPath());
  EXPECT_EQ(Read(CUserRegAccess(KeyPath()), u"DriverVersion"), u"6.12.1.1");
  EXPECT_EQ(List(command), (std::vector<std::string>{"Standard:1", "Previous Settings:2", "Two-Sided A3 on A4:16"}));

  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  // The key name is written out here rather than built by Entry(), which pins the stored form
  // itself. Favorites already in a user's registry are found by that form, so a change to it would
  // lose them.
  const CUserRegAccess a(KeyPath() + u"\\0041005f0055007300650072004400650066");
  ASSERT_TRUE(a.KeyExists());
  // Places count from 0: the three predefined favorites hold 0 to 2, so the first user favorite
  // gets 3.
  EXPECT_EQ(Read(a, u"Order"), u"3");
  EXPECT_EQ(Read(a, u"ID"), u"0");
  EXPECT_EQ(Read(Entry(u"Standard", FavoriteKind::kPreDef), u"ID"), u"1");
  EXPECT_EQ(Read(Entry(kTwoSidedName, FavoriteKind::kPreDef), u"Order"), u"2");
  EXPECT_EQ(command.GetFavoriteCount(), 4u);
  EXPECT_EQ(List(command).back(), "A:0");

  // A second command finds everything in place.
  CUICmd_Favorite again(Data());
  // Still four: the second command neither stores the predefined favorites again nor drops the
  // user's.
  EXPECT_EQ(List(again).size(), 4u);
  FavoriteNames user;
  ASSERT_TRUE(again.GetUserFavoriteNames(user));
  EXPECT_EQ(user, FavoriteNames{u"A"});
}

// Names are compared across both kinds and with their case: "Standard" is refused to a user
// although its key would differ by kind, while "mine" may stand beside "Mine". Registry key names
// ignore case, so the two stay apart because the stored name spells out character codes.
TEST_F(Favorites, ANameAlreadyStoredIsRefused) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Mine"));
  struct Case {
    std::u16string name;
    bool created;
  } cases[] = {{u"Mine", false}, {u"Standard", false}, {kTwoSidedName, false}, {u"", false}, {u"mine", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    EXPECT_EQ(command.CreateUserFavorite(c.name), c.created);
  }
  // Three predefined favorites, "Mine" and "mine"; the refused names left nothing behind.
  EXPECT_EQ(List(command).size(), 5u);
  // A rename onto a stored name is refused too, and keeps both.
  EXPECT_FALSE(command.RenameUserFavorite(u"mine", u"Mine", 0));
  // "Other" is free, so the refusal is for the favorite being renamed: a predefined one keeps its
  // name.
  EXPECT_FALSE(command.RenameUserFavorite(u"Standard", u"Other", kStandard));
  EXPECT_TRUE(command.IsExistOfType(u"mine", 0));
}

// X, Y and Z are created at places 3, 4 and 5. Deleting Y leaves X at 3 and moves Z from 5 to 4,
// so the places stay without a gap.
TEST_F(Favorites, DeletingTheMiddleOfThreeClosesTheGap) {
  CUICmd_Favorite command(Data());
  for (const char16_t* name : {u"X", u"Y", u"Z"}) ASSERT_TRUE(command.CreateUserFavorite(name));
  // Neither a predefined favorite nor a name that is not stored can be deleted, and both attempts
  // must leave the places alone for the checks below.
  EXPECT_FALSE(command.DeleteUserFavorite(u"Standard", kStandard));
  EXPECT_FALSE(command.DeleteUserFavorite(u"Q", 0));
  ASSERT_TRUE(command.DeleteUserFavorite(u"Y", 0));
  EXPECT_FALSE(Entry(u"Y", FavoriteKind::kUserDef).KeyExists());
  EXPECT_EQ(Read(Entry(u"X", FavoriteKind::kUserDef), u"Order"), u"3");
  EXPECT_EQ(Read(Entry(u"Z", FavoriteKind::kUserDef), u"Order"), u"4");
  EXPECT_EQ(List(command),
            (std::vector<std::string>{"Standard:1", "Previous Settings:2", "Two-Sided A3 on A4:16", "X:0", "Z:0"}));
}

// The name is part of the key name, so a rename means another key. The feature values and the
// comment have to arrive there, and the old key has to go.
TEST_F(Favorites, ARenamedFavoriteKeepsItsValuesAndPlace) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Draft"));
  ASSERT_TRUE(command.SaveFavoriteValues(u"Draft", 0, "Duplex", u"DuplexShortEdge"));
  ASSERT_TRUE(command.SetComment(u"Draft", 0, u"for proofs"));
  ASSERT_TRUE(command.RenameUserFavorite(u"Draft", u"Proof", 0));
  EXPECT_FALSE(Entry(u"Draft", FavoriteKind::kUserDef).KeyExists());
  std::u16string value, comment;
  // Starts as the opposite of the expected answer, so the check below fails if the call leaves it
  // unset.
  bool isDefault = true;
  EXPECT_TRUE(command.GetFavoriteValue(u"Proof", 0, "Duplex", value, isDefault));
  EXPECT_EQ(value, u"DuplexShortEdge");
  EXPECT_FALSE(isDefault);
  EXPECT_TRUE(command.GetComment(u"Proof", 0, comment));
  EXPECT_EQ(comment, u"for proofs");
  EXPECT_EQ(List(command).back(), "Proof:0");
}

// A favorite stored by a driver before 6.12.2.0 holds its watermark colour
// as the keyword of the option it was then; it reads as that colour, and a
// colour stored since reads as it is.
TEST_F(Favorites, AnOlderFavoritesWatermarkColourOptionReadsAsItsColour) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"Old"));
  const CUserRegAccess old = Entry(u"Old", FavoriteKind::kUserDef);
  // The numbers hold red in the lowest byte, then green, then blue. Red is 255, blue is 255 *
  // 65536 = 16711680, and gray is 128 in all three: 128 * 65536 + 128 * 256 + 128 = 8421504.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Gray", u"8421504"}, {u"Red", u"255"}, {u"Blue", u"16711680"}, {u"32768", u"32768"}};
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(WideToUtf8(stored));
    // Written straight into the key, because the test needs the old keyword exactly as an earlier
    // driver left it.
    ASSERT_TRUE(old.SetString(u"wmColor", stored));
    std::u16string value;
    bool isDefault = true;
    EXPECT_TRUE(command.GetFavoriteValue(u"Old", 0, "wmColor", value, isDefault));
    EXPECT_EQ(value, read);
    EXPECT_FALSE(isDefault);
  }
}

// A favorite holds just what differs from the defaults. A feature missing from its key therefore
// means "the default", and saving a default has to remove an older value, or that value would come
// back when the favorite is read.
TEST_F(Favorites, DefaultsAndSecretsAreNotStored) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  const CUserRegAccess a = Entry(u"A", FavoriteKind::kUserDef);
  ASSERT_TRUE(command.SaveFavoriteValues(u"A", 0, "Duplex", u"DuplexShortEdge"));
  EXPECT_EQ(Read(a, u"Duplex"), u"DuplexShortEdge");
  // Saving the default (long edge, by the sample's pre-configuration) takes
  // the older value away.
  EXPECT_TRUE(command.SaveFavoriteValues(u"A", 0, "Duplex", u"DuplexLongEdge"));
  EXPECT_EQ(Read(a, u"Duplex"), u"-");
  std::u16string value;
  bool isDefault = false;
  // False here does not mean that there is no answer: value still receives the default, and
  // isDefault says where it came from.
  EXPECT_FALSE(command.GetFavoriteValue(u"A", 0, "Duplex", value, isDefault));
  EXPECT_TRUE(isDefault);
  EXPECT_EQ(value, u"DuplexLongEdge");

  // Secrets are kept out in two places: saving one by name is refused, and the list of favorite
  // features does not hold it, so code that walks the list does not meet it either.
  for (const char* secret : {"SecurePassword", "MailboxPassword", "SecurePrintPasscode"}) {
    SCOPED_TRACE(secret);
    EXPECT_FALSE(command.SaveFavoriteValues(u"A", 0, secret, u"4711"));
    EXPECT_EQ(Read(a, Utf8ToWide(secret).c_str()), u"-");
    const FeatureList& features = command.GetFavoriteFeatures();
    EXPECT_EQ(std::find(features.begin(), features.end(), secret), features.end());
  }
  const FeatureList& features = command.GetFavoriteFeatures();
  EXPECT_NE(std::find(features.begin(), features.end(), "Duplex"), features.end());
  EXPECT_NE(std::find(features.begin(), features.end(), "Booklet"), features.end());

  // Only "Previous" of the predefined favorites takes values.
  EXPECT_FALSE(command.SaveFavoriteValues(u"Standard", kStandard, "Duplex", u"DuplexShortEdge"));
  EXPECT_TRUE(command.SaveFavoriteValues(u"Previous Settings", kPrevious, "Duplex", u"DuplexShortEdge"));
  EXPECT_EQ(Read(Entry(u"Previous Settings", FavoriteKind::kPreDef), u"Duplex"), u"DuplexShortEdge");
}

// A paper size is stored as three values: the option, the form's name and the form's type. The
// name follows the size being saved, while the type is the one the model holds at that moment.
TEST_F(Favorites, SavingThePaperSizeStoresTheFormNameAndType) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  std::u16string formType;
  // Read from the model beforehand, so the test does not depend on which type the sample starts
  // with.
  ASSERT_EQ(Data().GetValueW("SelectedFormType", formType), S_OK);
  ASSERT_TRUE(command.SavePaperSizeValue(u"A", 0, "PaperSize", u"A3"));
  const CUserRegAccess a = Entry(u"A", FavoriteKind::kUserDef);
  EXPECT_EQ(Read(a, u"PaperSize"), u"A3");
  EXPECT_EQ(Read(a, u"SelectedFormName"), u"A3");
  EXPECT_EQ(Read(a, u"SelectedFormType"), formType);
  // Favorites not stored refuse it.
  EXPECT_FALSE(command.SavePaperSizeValue(u"B", 0, "PaperSize", u"A3"));
  EXPECT_FALSE(command.SavePaperSizeValue(u"Standard", kStandard, "PaperSize", u"A3"));
}

// These values come from the model's description of the option, with no user favorite involved.
// Where the option says nothing, the answer is false together with the feature's default, as for
// Orientation.
TEST_F(Favorites, APredefinedFavoriteGivesItsOptionsValuesAndZoom) {
  CUICmd_Favorite command(Data());
  struct Case {
    std::u16string name;
    LONG id;
    const char* keyword;
    bool found;
    std::u16string value;
  } cases[] = {
      {kTwoSidedName, kTwoSided, "Duplex", true, u"DuplexLongEdge"},
      {kTwoSidedName, kTwoSided, "PaperSize", true, u"A3"},
      {kTwoSidedName, kTwoSided, "Orientation", false, u"Portrait"},
      // A3 pages on A4 sheets: 210/297 and 297/420 of the size.
      {kTwoSidedName, kTwoSided, "SpecifyZoomValue", true, u"71"},
      // No paper of its own: no zoom (the sample has no zoom setting, so
      // no default either).
      {u"Standard", kStandard, "SpecifyZoomValue", false, u""},
      {u"Standard", kStandard, "Duplex", false, u"DuplexLongEdge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    std::u16string value;
    bool isDefault = false;
    EXPECT_EQ(command.GetFavoriteValue(c.name, c.id, c.keyword, value, isDefault), c.found);
    // The two answers are opposites in every row: a value is either found in the favorite or taken
    // from the default.
    EXPECT_EQ(isDefault, !c.found);
    EXPECT_EQ(WideToUtf8(value), WideToUtf8(c.value));
  }
  FeatureList stored;
  ASSERT_TRUE(command.GetStoredFeatures(kTwoSidedName, kTwoSided, stored));
  std::sort(stored.begin(), stored.end());
  // SpecifyZoomValue is not among the stored features although the table above gets 71 for it: the
  // zoom is worked out from the two paper sizes, about 70.7 percent, rounded up. The list is
  // sorted first because its order is not part of what is checked.
  EXPECT_EQ(stored, (FeatureList{"Duplex", "OutputPaperSize", "PaperSize"}));
  std::u16string comment;
  ASSERT_TRUE(command.GetComment(kTwoSidedName, kTwoSided, comment));
  EXPECT_EQ(comment, u"A3 pages reduced onto both sides of A4");
}

// The same fixture over a model whose description has one more line. SetUp replaces the base's
// rather than extending it, so just one model is made; TearDown is inherited.
class CustomizedFavorites : public Favorites {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>("*CustomizedDriver: True\n"); }
};

TEST_F(CustomizedFavorites, OnlyStandardAndPreviousAreOffered) {
  CUICmd_Favorite command(Data());
  EXPECT_EQ(List(command), (std::vector<std::string>{"Standard:1", "Previous Settings:2"}));
}

// The option without an ID stands in the middle on purpose. If its name were taken without an ID,
// every later name would be paired with the wrong ID.
TEST_F(Favorites, AnOptionWithoutAnIDGivesNeitherNameNorID) {
  // The lists have to be changed before the command is made, since its constructor already stores
  // the predefined favorites.
  model_->Data().option_lists["FavoriteDefaultList"] = {"Standard", "NoID", "Previous", "TwoSidedA3OnA4"};
  model_->Data().option_names[{"FavoriteDefaultList", "NoID"}] = u"Without ID";
  CUICmd_Favorite command(Data());
  FavoriteNames names;
  FavoriteIDs ids;
  ASSERT_TRUE(command.GetPreDefFavorites(names, ids));
  EXPECT_EQ(names, (FavoriteNames{u"Standard", u"Previous Settings", kTwoSidedName}));
  EXPECT_EQ(ids, (FavoriteIDs{kStandard, kPrevious, kTwoSided}));
  EXPECT_FALSE(Entry(u"Without ID", FavoriteKind::kPreDef).KeyExists());
}

TEST_F(Favorites, APredefinedFavoriteRenamedByTheModelTakesItsNewName) {
  { CUICmd_Favorite first(Data()); }
  // The driver version stays the same between the two commands, so the new name is picked up
  // without a version change. The favorite is recognised by its ID 1: it keeps place 0, and the
  // key under the old name goes.
  model_->Data().option_names[{"FavoriteDefaultList", "Standard"}] = u"Everyday";
  CUICmd_Favorite command(Data());
  EXPECT_EQ(List(command).front(), "Everyday:1");
  EXPECT_TRUE(Entry(u"Everyday", FavoriteKind::kPreDef).KeyExists());
  EXPECT_FALSE(Entry(u"Standard", FavoriteKind::kPreDef).KeyExists());
  EXPECT_EQ(Read(Entry(u"Everyday", FavoriteKind::kPreDef), u"Order"), u"0");
}

TEST_F(Favorites, ANewDriverVersionMovesThePredefinedFavorites) {
  {
    CUICmd_Favorite first(Data());
    ASSERT_TRUE(first.CreateUserFavorite(u"Mine"));
  }
  // An older driver's list: a favorite the model no longer has, and the
  // two-sided one missing.
  const CUserRegAccess root(KeyPath());
  // A stored version other than the driver's own is what marks the list as an older driver's.
  ASSERT_TRUE(root.SetString(u"DriverVersion", u"6.0.0.1"));
  ASSERT_TRUE(Entry(u"Retired", FavoriteKind::kPreDef).SetString(u"ID", u"99"));
  ASSERT_TRUE(CUserRegAccess(KeyPath()).DeleteKey(MakeFavoriteStoredName(kTwoSidedName, FavoriteKind::kPreDef)));
  // With Standard at 0 and Previous at 1, these two lines give places 0 to 3 without a gap. The
  // order is thus sound, and what follows comes from the version change rather than from the
  // repair of a damaged order.
  ASSERT_TRUE(Entry(u"Mine", FavoriteKind::kUserDef).SetString(u"Order", u"2"));
  ASSERT_TRUE(Entry(u"Retired", FavoriteKind::kPreDef).SetString(u"Order", u"3"));

  CUICmd_Favorite command(Data());
  EXPECT_EQ(Read(root, u"DriverVersion"), u"6.12.1.1");
  EXPECT_FALSE(Entry(u"Retired", FavoriteKind::kPreDef).KeyExists());
  // Retired leaves place 3, and the missing two-sided favorite is added at the end, behind the
  // user's own, so "Mine" keeps its place 2.
  EXPECT_EQ(List(command),
            (std::vector<std::string>{"Standard:1", "Previous Settings:2", "Mine:0", "Two-Sided A3 on A4:16"}));
  EXPECT_EQ(Read(Entry(kTwoSidedName, FavoriteKind::kPreDef), u"Order"), u"3");
}

// Before the damage the places are 0 to 2 for the predefined favorites, 3 for "Mine" and 4 for
// "Yours". The cases put "Mine" past the end, onto Standard's place, or at no number at all.
TEST_F(Favorites, ADamagedOrderIsRenumberedAndNoUserFavoriteIsLost) {
  struct Case {
    const char* damage;
    std::u16string mineOrder;
  } cases[] = {{"beyond the list", u"9"}, {"twice the same place", u"0"}, {"not a number", u"x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    // Each case starts from an empty key, or the favorites and the damage of the case before would
    // still be there.
    RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath().c_str());
    {
      CUICmd_Favorite first(Data());
      ASSERT_TRUE(first.CreateUserFavorite(u"Mine"));
      ASSERT_TRUE(first.CreateUserFavorite(u"Yours"));
    }
    ASSERT_TRUE(Entry(u"Mine", FavoriteKind::kUserDef).SetString(u"Order", c.mineOrder));
    // The model's "Previous" went missing as well.
    ASSERT_TRUE(
        CUserRegAccess(KeyPath()).DeleteKey(MakeFavoriteStoredName(u"Previous Settings", FavoriteKind::kPreDef)));

    CUICmd_Favorite command(Data());
    const std::vector<std::string> list = List(command);
    // Both user favorites and all three predefined ones, the deleted "Previous Settings" included.
    // Where each lands after the repair is left open; the loop below asks just that the stored
    // places match the list.
    ASSERT_EQ(list.size(), 5u);
    for (const char* name : {"Mine:0", "Yours:0", "Standard:1", "Previous Settings:2"})
      EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
    // Every place once, in the list's order.
    FavoriteNames names;
    FavoriteIDs ids;
    ASSERT_TRUE(command.GetFavoriteList(names, ids));
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(Read(Entry(names[i], ids[i] ? FavoriteKind::kPreDef : FavoriteKind::kUserDef), u"Order"),
                Utf8ToWide(std::to_string(i)));
  }
}

// Saved settings are subkeys of the same root as the favorites, so code that walks the subkeys has
// to tell them apart by the stored name.
TEST_F(Favorites, ASavedSettingBesideTheFavoritesIsLeftAlone) {
  CUICmd_Favorite first(Data());
  const CUserRegAccess saved(KeyPath() + u"\\" + MakeFavoriteStoredName(u"abc", FavoriteKind::kSavedSetting));
  // A saved setting's name is its characters alone, four hexadecimal digits each: "abc" gives
  // 0061, 0062 and 0063, with nothing added for the kind.
  ASSERT_EQ(saved.SubKey(), KeyPath() + u"\\006100620063");
  ASSERT_TRUE(saved.SetString(u"Duplex", u"DuplexLongEdge"));
  // Place 7 in a list of three forces a renumbering, the step in which a saved setting taken for a
  // favorite would be given a place.
  ASSERT_TRUE(Entry(u"Standard", FavoriteKind::kPreDef).SetString(u"Order", u"7"));

  CUICmd_Favorite command(Data());
  EXPECT_EQ(List(command).size(), 3u);
  EXPECT_EQ(command.GetFavoriteCount(), 3u);
  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  // Place 3 follows the three predefined favorites directly, so the saved setting takes up no
  // place.
  EXPECT_EQ(Read(Entry(u"A", FavoriteKind::kUserDef), u"Order"), u"3");
  EXPECT_EQ(Read(saved, u"Duplex"), u"DuplexLongEdge");
  EXPECT_EQ(Read(saved, u"Order"), u"-");
}

// A new order must name exactly the stored favorites. The first refused list is too short; the
// second has the right length and IDs but holds "B", which is not stored.
TEST_F(Favorites, SetOrderMovesTheListAndRefusesAnotherSet) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  const FavoriteNames moved{u"A", u"Standard", u"Previous Settings", kTwoSidedName};
  const FavoriteIDs ids{0, kStandard, kPrevious, kTwoSided};
  EXPECT_FALSE(command.SetOrder({u"A", u"Standard"}, {0, kStandard}));
  EXPECT_FALSE(command.SetOrder({u"B", u"Standard", u"Previous Settings", kTwoSidedName}, ids));
  ASSERT_TRUE(command.SetOrder(moved, ids));
  EXPECT_EQ(List(command).front(), "A:0");
}

// The header/footer switch of the tests' own.
const char kHeaderFooterSwitch[] =
    "*Feature: IsEnableChangeHF\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n"
    "    *DefaultOption: False\n    *Option: False\n    *Option: True\n}\n";

class HeaderFooterFavorites : public Favorites {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kHeaderFooterSwitch); }
};

// The favorite's header and footer values differ from the sheet's except for the font size. With
// the switch off nothing is reported. With it on, KeepHeaderFooter fills two lists: the features
// whose favorite value is not to be applied, and the values to use instead.
TEST_F(HeaderFooterFavorites, TheSheetsHeaderAndFooterStayInForceWhenAFavoriteIsApplied) {
  CUICmd_Favorite command(Data());
  ASSERT_TRUE(command.CreateUserFavorite(u"A"));
  const CUserRegAccess a = Entry(u"A", FavoriteKind::kUserDef);
  for (const auto& [keyword, value] :
       {std::pair{u"HFUserNameToPrint", u"On"}, std::pair{u"HFUserNamePosition", u"Top"},
        std::pair{u"HFUserIDToPrint", u"Off"}, std::pair{u"HFUserIDPosition", u"Top"},
        std::pair{u"HFDocNameToPrint", u"Off"}, std::pair{u"HFFont", u"Courier"}, std::pair{u"HFFontSize", u"10"}})
    ASSERT_TRUE(a.SetString(keyword, value));
  model_->Set("HFDocNamePosition", "LeftTop");
  std::u16string size;
  // The size is read from the model and written over the 10 stored above. Being equal on both
  // sides, HFFontSize must turn up in neither list.
  ASSERT_EQ(Data().GetValueW("HFFontSize", size), S_OK);
  ASSERT_TRUE(a.SetString(u"HFFontSize", size)) << "the same size as the sheet's";

  for (const char* enabled : {"False", "True"}) {
    SCOPED_TRACE(enabled);
    model_->Set("IsEnableChangeHF", enabled);
    CFavoriteFromReg source(command, u"A", 0);
    CFinalSolutionsInfo solutions;
    FeatureList kept;
    bool changed = false;
    command.KeepHeaderFooter(source, solutions, kept, changed);
    if (std::string(enabled) == "False") {
      EXPECT_FALSE(changed);
      EXPECT_TRUE(kept.empty());
      continue;
    }
    EXPECT_TRUE(changed);
    // Features stored in the favorite with another value than the sheet's. HFDocNamePosition is
    // absent because the favorite stores none.
    EXPECT_EQ(kept, (FeatureList{"HFUserNameToPrint", "HFUserNamePosition", "HFUserIDToPrint", "HFUserIDPosition",
                                 "HFDocNameToPrint", "HFFont"}));
    // The lists need not match: HFDocNamePosition has a value here without being kept above, while
    // the ToPrint features are kept above without a value here. The font is Arial, not the
    // favorite's Courier.
    EXPECT_EQ(solutions.GetList(), (CstRecordList{{"HFUserNamePosition", ""},
                                                  {"HFUserIDPosition", "LeftTop"},
                                                  {"HFDocNamePosition", "LeftTop"},
                                                  {"HFFont", "Arial"}}));
  }
}

// The value has to match a keyword exactly rather than merely parse as a number: "04", "4 " and
// "0x0c" could all be read as numbers from 1 to 12, yet each gives 0.
TEST(MinDigitPasscode, OnlyTheKeywordsOneToTwelveCount) {
  // Declared before the model so that it is destroyed after it; this test has no fixture to see to
  // that order.
  pal::test::Sandbox sandbox;
  Model model;
  struct Case {
    const char* value;
    unsigned expected;
  } cases[] = {{"1", 1}, {"4", 4},  {"12", 12}, {"0", 0},    {"13", 0}, {"abc", 0},
               {"", 0},  {"04", 0}, {"-1", 0},  {"0x0c", 0}, {"4 ", 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unreadable)");
    // Cleared in every round, so a case behind the unreadable one would be read normally.
    model.Data().unreadable.clear();
    if (c.value)
      model.Data().answers["MinDigitPasscode"] = c.value;
    else
      model.Data().unreadable = {"MinDigitPasscode"};
    // 0 is the one answer for unreadable, malformed and out-of-range values, so a caller cannot
    // tell these apart.
    EXPECT_EQ(GetMinDigitPasscode(&model.Data()), c.expected);
  }
}

}  // namespace
