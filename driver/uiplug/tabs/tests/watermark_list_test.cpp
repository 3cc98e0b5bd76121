// The watermark list of a printer over the sample model: the predefined and
// the user's own watermarks in one list, loading, storing and deleting them
// through the settings, and the checks a tab runs when it becomes active.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WatermarkLists.h"
#include "WatermarkSelection.h"
#include "controls_fixture.h"
#include "watermark_fixture.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
namespace ui = pal::ui;
using Names = std::vector<std::u16string>;

// The tests put a watermark into the settings of the sample model, have the list store, load,
// check or delete it, and read the settings back to see what the list did. The fixture empties the
// user's own watermarks around each test, so names and counts start from the predefined ones
// alone. The settings are shared by all steps of a test and Store writes wmText and wmType there
// as well, so a test stores first and only then loads or chooses the state it wants to examine.
class WatermarkList : public watermark_test::SampleWatermarks {
 protected:
  // A failed read gives -1, a value no test here expects, so an unreadable setting cannot pass for
  // id 0 or angle 0.
  LONG Int(const char* feature) {
    LONG value = -1;
    return Data().GetIntValue(feature, &value) == S_OK ? value : -1;
  }
  // Writes name and id directly, without the list, so the two may contradict each other and text
  // and angle keep their earlier values.
  void Choose(const std::u16string& name, LONG id) {
    SetName(name);
    Data().SetIntValue("wmID", id);
  }
};

// The user's room is counted apart from the predefined watermarks: storing one raises the count by
// one and leaves the capacity alone.
TEST_F(WatermarkList, TheUserRoomIsTheWatermarkChoicesLessNone) {
  EXPECT_EQ(list_->GetUserCapacity(), 3u);
  EXPECT_EQ(list_->GetPredefinedCount(), list_->PreDef()->GetCount());
  EXPECT_EQ(list_->GetCapacity(), list_->GetPredefinedCount() + 3u);
  EXPECT_EQ(list_->GetCount(), list_->GetPredefinedCount());
  Store(u"Mine", u"MINE");
  EXPECT_EQ(list_->GetCount(), list_->GetPredefinedCount() + 1u);
}

// Three watermarks are stored but only two names are added, because the user's "Confidential"
// falls together with the predefined one. The user's names follow in the order of storing, not of
// the alphabet: "Mine" comes before "Draft copy".
TEST_F(WatermarkList, NamesListPredefinedFirstAndAUserNameLikeAPredefinedOneOnce) {
  Store(u"Mine", u"MINE");
  Store(u"Confidential", u"MY OWN CONFIDENTIAL");
  Store(u"Draft copy", u"DRAFT");
  Names names;
  ASSERT_EQ(list_->GetNames(names), S_OK);
  Names expected = list_->PreDef()->GetNames();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front(), u"Confidential");
  expected.push_back(u"Mine");
  expected.push_back(u"Draft copy");
  EXPECT_EQ(names, expected);
}

// Loading always starts from the defaults: what the previous watermark set
// and the next one leaves alone is gone.
TEST_F(WatermarkList, LoadingStartsFromTheDefaultsAndTakesPredefinedBeforeOwn) {
  Store(u"Mine", u"MINE");
  struct Case {
    const char* what;
    std::u16string name;
    HRESULT result;
    const char* wmName;
    LONG wmID;
    const char* wmText;
  };
  // The last row fails and still resets the settings, so a caller cannot count on finding the
  // former watermark after E_FAIL. The default text is "CONFIDENTIAL" even with id 0, so the text
  // alone does not tell that a predefined watermark is chosen.
  const Case cases[] = {
      {"an empty name: the defaults", u"", S_OK, "", 0, "CONFIDENTIAL"},
      {"a predefined name", u"Circulation", S_OK, "Circulation", 2, "CIRCULATION"},
      {"a user name", u"Mine", S_OK, "Mine", 0, "MINE"},
      {"a name neither list knows", u"Nobody's", E_FAIL, "", 0, "CONFIDENTIAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a different watermark with a foreign text and angle, so that a value
    // which survives the load shows up.
    Choose(u"Reference", 3);
    Data().SetValueW("wmText", u"LEFT OVER");
    Data().SetIntValue("wmAngle", 33);
    EXPECT_EQ(list_->LoadToSettings(&Data(), c.name), c.result);
    EXPECT_EQ(Wide("wmName"), c.wmName);
    EXPECT_EQ(Int("wmID"), c.wmID);
    EXPECT_EQ(Wide("wmText"), c.wmText);
    // Checked only where the defaults remain, since a loaded watermark brings its own angle; that
    // of "Reference", for instance, is 0.
    if (c.name.empty() || c.result != S_OK) {
      EXPECT_EQ(Int("wmAngle"), 45) << "back to its default";
    }
  }
}

TEST_F(WatermarkList, SavingRefusesAnEmptyNameAndAPredefinedId) {
  Data().SetValueW("wmText", u"OWN");
  EXPECT_EQ(list_->SaveFromSettings(&Data(), u"", 0), E_FAIL);
  EXPECT_EQ(list_->SaveFromSettings(&Data(), u"Own", 1), E_FAIL) << "id 1 is Confidential's";
  EXPECT_FALSE(list_->IsUserName(u"Own"));
  EXPECT_EQ(list_->SaveFromSettings(&Data(), u"Own", 0), S_OK);
  EXPECT_TRUE(list_->IsUserName(u"Own"));
  // The entry lands below the printer's per-user key, under its hex name.
  const CCurrentUserRegAccess entry(list_->UserDef()->list_key() + u"\\" + WideToHexString(u"Own"));
  // Read from the registry and not through the list, which shows that saving reached the stored
  // entry.
  std::u16string stored;
  ASSERT_TRUE(entry.GetString(u"wmText", stored));
  EXPECT_EQ(stored, u"OWN");
}

TEST_F(WatermarkList, DeletingTakesOnlyAStoredUserWatermarkAndResetsTheSettings) {
  Store(u"Mine", u"MINE");
  Store(u"Yours", u"YOURS");
  // "Mine" has to be the loaded watermark here: the refused deletions must leave its name in the
  // settings, and the successful one must empty it.
  ASSERT_EQ(list_->LoadToSettings(&Data(), u"Mine"), S_OK);
  EXPECT_EQ(list_->DeleteUserWatermark(&Data(), u""), E_FAIL);
  EXPECT_EQ(list_->DeleteUserWatermark(&Data(), u"Confidential"), E_FAIL) << "a predefined one";
  EXPECT_EQ(list_->DeleteUserWatermark(&Data(), u"Nobody's"), E_FAIL);
  EXPECT_EQ(Wide("wmName"), "Mine") << "a refused deletion changes nothing";
  EXPECT_EQ(list_->DeleteUserWatermark(&Data(), u"Mine"), S_OK);
  EXPECT_FALSE(list_->IsUserName(u"Mine"));
  EXPECT_TRUE(list_->IsUserName(u"Yours"));
  EXPECT_EQ(Wide("wmName"), "");
  EXPECT_EQ(list_->DeleteAllUserWatermarks(&Data()), S_OK);
  EXPECT_EQ(list_->GetCount(), list_->GetPredefinedCount());
}

// Either match is enough: a name among the user's own, or the id of a predefined watermark
// whatever the name says. Id 0 matches no predefined one.
TEST_F(WatermarkList, ExistsByUserNameOrPredefinedId) {
  Store(u"Mine", u"MINE");
  EXPECT_TRUE(list_->Exists(u"Mine", 0));
  EXPECT_TRUE(list_->Exists(u"Renamed predefined", 2));
  EXPECT_FALSE(list_->Exists(u"Circulation", 0)) << "a predefined name counts only by its id";
  EXPECT_FALSE(list_->Exists(u"", 0));
}

TEST_F(WatermarkList, AChangedUserWatermarkIsSavedOrReverted) {
  Store(u"Mine", u"MINE");
  ASSERT_EQ(list_->LoadToSettings(&Data(), u"Mine"), S_OK);
  EXPECT_FALSE(list_->IsUserWatermarkChanged(&Data()));
  Data().SetValueW("wmText", u"CHANGED");
  EXPECT_TRUE(list_->IsUserWatermarkChanged(&Data()));
  // True drops the change and brings the stored text back; false writes the changed settings over
  // the stored entry.
  EXPECT_EQ(list_->SaveOrRevertUserWatermark(&Data(), true), S_OK);
  EXPECT_EQ(Wide("wmText"), "MINE") << "reverted";
  Data().SetValueW("wmText", u"CHANGED");
  EXPECT_EQ(list_->SaveOrRevertUserWatermark(&Data(), false), S_OK);
  EXPECT_FALSE(list_->IsUserWatermarkChanged(&Data())) << "stored";
  ASSERT_EQ(list_->LoadToSettings(&Data(), u"Circulation"), S_OK);
  Data().SetValueW("wmText", u"CHANGED");
  EXPECT_FALSE(list_->IsUserWatermarkChanged(&Data())) << "a predefined watermark is never a changed own one";
  EXPECT_EQ(list_->SaveOrRevertUserWatermark(&Data(), false), E_FAIL);
}

// The check a tab runs when it becomes active, by what the settings name
// and the answer the user gives.
TEST_F(WatermarkList, TheActivationCheckRegistersResetsSavesOrReverts) {
  struct Case {
    const char* what;
    int stored;  // own watermarks stored before, "Own 1" to "Own n", text "OWN"
    const char16_t* name;
    const char16_t* text;  // the settings' text
    int answer;
    UINT caption;  // 0: no message
    const char* text_after;
    const char* stored_after;  // the text stored under the name, "" for none
  };
  // Three stored watermarks fill the room of the sample printer, so the unknown name in the second
  // row cannot be registered and the settings fall back to the defaults. In the last row the empty
  // name means there is nothing to check, and even the odd text stays.
  const Case cases[] = {
      {"an unknown name with room", 1, u"Unknown", u"NEW", IDOK, 4063, "NEW", "NEW"},
      {"an unknown name, the list full", 3, u"Unknown", u"NEW", IDOK, 4065, "CONFIDENTIAL", ""},
      {"a changed own watermark, OK", 1, u"Own 1", u"NEW", IDOK, 4061, "NEW", "NEW"},
      {"a changed own watermark, Cancel", 1, u"Own 1", u"NEW", IDCANCEL, 4061, "OWN", "OWN"},
      {"an unchanged own watermark", 1, u"Own 1", u"OWN", IDOK, 0, "OWN", "OWN"},
      {"no watermark", 1, u"", u"NEW", IDOK, 0, "NEW", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_->UserDef()->Clear();
    for (int i = 1; i <= c.stored; ++i) Store(u"Own " + pal::ToUtf16(std::to_string(i)), u"OWN");
    // Loading first makes the settings equal to the stored entry, so the text set below is the
    // only possible difference and the unchanged row stays without a message.
    if (std::u16string(c.name) == u"Own 1") {
      ASSERT_EQ(list_->LoadToSettings(&Data(), c.name), S_OK);
    }
    Choose(c.name, 0);
    // Must follow Store, which leaves "OWN" in this same setting.
    Data().SetValueW("wmText", c.text);
    ui::Reset();
    ui::Queue({ui::Answer(c.answer)});
    CheckSelectedWatermark(Data(), nullptr);
    const auto shown = ui::Shown();
    if (c.caption == 0) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].caption, Caption(c.caption));
    }
    EXPECT_EQ(Wide("wmText"), c.text_after);
    if (!*c.name) continue;
    EXPECT_EQ(list_->IsUserName(c.name), *c.stored_after != 0);
    // Loading overwrites the settings, so this second reading shows the stored text; what the
    // check itself left there had to be compared before.
    if (*c.stored_after) {
      ASSERT_EQ(list_->LoadToSettings(&Data(), c.name), S_OK);
      EXPECT_EQ(Wide("wmText"), c.stored_after);
    }
  }
}

TEST_F(WatermarkList, ThePreviewFollowsTheJobAndAPredefinedIdItsDefinition) {
  model_->Set("PaperSize", "A3");
  model_->Set("wmPreviewInColor", "Off");
  // Id and name disagree, and the id wins: 2 brings back the name and text of "Circulation".
  Choose(u"Renamed", 2);
  Data().SetValueW("wmText", u"OLD TEXT");
  SyncWatermarkPreviewSettings(Data());
  EXPECT_EQ(model_->Value("wmPreviewPaperSize"), "A3");
  EXPECT_EQ(model_->Value("wmPreviewInColor"), "On") << "its default";
  EXPECT_EQ(Wide("wmName"), "Circulation");
  EXPECT_EQ(Wide("wmText"), "CIRCULATION");
  // A predefined name without its id takes the whole definition.
  Choose(u"Reference", 0);
  Data().SetIntValue("wmAngle", 77);
  SyncWatermarkPreviewSettings(Data());
  EXPECT_EQ(Int("wmID"), 3);
  EXPECT_EQ(Int("wmAngle"), 0);
}

// Two printers of different models in one process: each list holds its own
// model's predefined watermarks and its own key's user watermarks.
TEST_F(WatermarkList, TwoPrintersOfDifferentModelsKeepTheirOwnWatermarks) {
  // With "None" and "On" as its choices this model has room for one user watermark, against three
  // on the sample printer.
  Model other(Model::Own{controls_test::OwnDescription(
      {{"WaterMarkDefaultList", {"Secret"}, "    *Name: \"Predefined Watermarks\"\n"},
       {"Watermark", {"None", "On"}, ""}})});
  CWaterMarkList* second = CWaterMarkList::GetInstance(&other.Data());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, list_);
  // The fixture clears only its own list, so the second one is emptied by hand here and again at
  // the end.
  second->UserDef()->Clear();
  Store(u"Mine", u"MINE");
  EXPECT_TRUE(list_->IsUserName(u"Mine"));
  EXPECT_FALSE(second->IsUserName(u"Mine"));
  EXPECT_EQ(second->GetUserCapacity(), 1u);
  EXPECT_FALSE(second->IsPredefinedName(u"Confidential"));
  EXPECT_EQ(second->LoadToSettings(&other.Data(), u"Mine"), E_FAIL);
  second->UserDef()->Clear();
}

}  // namespace
