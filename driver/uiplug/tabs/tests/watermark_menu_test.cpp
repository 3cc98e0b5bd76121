// The Layout tab's watermark menu over the sample: no watermark, the
// predefined watermarks and the user's own as its items, a choice loading
// the watermark and setting "Watermark" back to "None", and the entries
// that make and delete the user's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WatermarkLists.h"
#include "WatermarkMenu.h"
#include "WatermarkSelection.h"
#include "controls_fixture.h"
#include "watermark_fixture.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// The test cases share one list of watermarks and one settings object: a stored watermark is known
// by name to the list, and only loading it makes it the current one in the settings.
class WatermarkMenu : public watermark_test::SampleWatermarks {
 protected:
  // An item without a text becomes an empty string instead of being skipped, so position i here is
  // still position i in Items().
  static std::vector<std::u16string> Texts(const CMenuEntry& entry) {
    std::vector<std::u16string> out;
    for (const MENUITEMINFOW& item : entry.Items()) out.emplace_back(item.dwTypeData ? item.dwTypeData : u"");
    return out;
  }
  UIInfo ui_;
};

TEST_F(WatermarkMenu, ItemsAreNoneThePredefinedThenTheOwnWithTheCurrentChecked) {
  Store(u"Mine", u"MINE");
  Store(u"Confidential", u"OWN CONFIDENTIAL");
  ASSERT_EQ(list_->LoadToSettings(&Data(), u"Mine"), S_OK);
  CMenuItems_Watermark items(ui_, Data(), nullptr, "MI_Watermark", 100);
  items.Populate();
  std::vector<std::u16string> expected{u"None"};
  // The predefined names are read from the list itself, so the test pins their place and order
  // without repeating them. The stored "Confidential" adds no second entry to what is expected.
  for (const std::u16string& name : list_->PreDef()->GetNames()) expected.push_back(name);
  expected.push_back(u"Mine");
  EXPECT_EQ(Texts(items), expected) << "an own name like a predefined one is listed once";
  const std::vector<MENUITEMINFOW>& entries = items.Items();
  // A fatal check, because back() below needs at least one item.
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_NE(entries.back().fState & MFS_CHECKED, 0u) << "the current watermark";
}

TEST_F(WatermarkMenu, ChoosingAnItemLoadsItsWatermarkAndSetsWatermarkToNone) {
  Store(u"Mine", u"MINE");
  struct Case {
    const char* what;
    int item;
    const char* name;
    const char* text;
  };
  // The own watermark comes last, at a position known only once the menu is filled, so -1 stands
  // for the last item.
  const Case cases[] = {{"an own watermark", -1, "Mine", "MINE"}, {"item 0: the defaults", 0, "", "CONFIDENTIAL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from a value other than "None", so that the last check proves the command changed it.
    model_->Set("Watermark", "Own2");
    // Gives item 0 a loaded watermark to replace, whatever the case before it left behind.
    if (c.item == 0) {
      ASSERT_EQ(list_->LoadToSettings(&Data(), u"Mine"), S_OK);
    }
    CMenuItems_Watermark items(ui_, Data(), nullptr, "MI_Watermark", 100);
    items.Populate();
    const int count = static_cast<int>(items.Items().size());
    const int item = c.item < 0 ? count - 1 : c.item;
    // Command ids count up from the 100 given to the constructor: item 0 is 100, and the last of n
    // items is 100 + n - 1.
    EXPECT_TRUE(items.OnMenuCommand(static_cast<WORD>(100 + item)));
    std::u16string name, text;
    Data().GetValueW("wmName", name);
    Data().GetValueW("wmText", text);
    EXPECT_EQ(pal::ToUtf8(name), c.name);
    EXPECT_EQ(pal::ToUtf8(text), c.text);
    EXPECT_EQ(model_->Value("Watermark"), "None");
  }
}

// Settings that name no listed watermark, or none at all, go back to the
// defaults when the menu is built, and the preview follows the job's paper.
TEST_F(WatermarkMenu, ANameNoItemCarriesResetsTheSettingsAndChecksNone) {
  const char16_t* const names[] = {u"Never stored", u""};
  for (const char16_t* name : names) {
    SCOPED_TRACE(pal::ToUtf8(name));
    // Stored again in each round, since the round before emptied the user's list.
    Store(u"Mine", u"MINE");
    ASSERT_EQ(list_->LoadToSettings(&Data(), u"Mine"), S_OK);
    // Emptied only after the loading, so the settings still hold the text "MINE" while no item
    // carries their name. Populate then has something to reset.
    list_->UserDef()->Clear();
    SetName(name);
    // The two sizes start out different; they can agree afterwards only if Populate changed the
    // preview's.
    model_->Set("PaperSize", "A3");
    model_->Set("wmPreviewPaperSize", "A4");
    CMenuItems_Watermark items(ui_, Data(), nullptr, "MI_Watermark", 100);
    items.Populate();
    EXPECT_EQ(Wide("wmText"), "CONFIDENTIAL") << "the default text";
    EXPECT_EQ(model_->Value("wmPreviewPaperSize"), "A3");
    ASSERT_FALSE(items.Items().empty());
    EXPECT_NE(items.Items().front().fState & MFS_CHECKED, 0u) << "no watermark";
  }
}

TEST_F(WatermarkMenu, DeleteIsDimmedForAPredefinedWatermarkAndDeletesAnOwnOne) {
  Store(u"Mine", u"MINE");
  ASSERT_EQ(list_->LoadToSettings(&Data(), u"Circulation"), S_OK);
  CMenuAction_DelWM remove(ui_, Data(), nullptr, "MI_DeleteWatermark", 200);
  // The same entry object is asked before and after another watermark is loaded, so its state has
  // to come from the current settings and not from its construction.
  EXPECT_NE(remove.UpdateEntryState() & MFS_DISABLED, 0u);
  ASSERT_EQ(list_->LoadToSettings(&Data(), u"Mine"), S_OK);
  EXPECT_EQ(remove.UpdateEntryState() & MFS_DISABLED, 0u);
  remove.Populate();
  // The answer is queued first, because the question is put and answered inside OnMenuCommand. The
  // command returns true for Cancel as well: the result tells that the id was the entry's, not
  // that something was deleted.
  ui::Queue({ui::Answer(IDCANCEL)});
  EXPECT_TRUE(remove.OnMenuCommand(200));
  EXPECT_TRUE(list_->IsUserName(u"Mine")) << "Cancel deletes nothing";
  ui::Queue({ui::Answer(IDOK)});
  EXPECT_TRUE(remove.OnMenuCommand(200));
  EXPECT_FALSE(list_->IsUserName(u"Mine"));
  EXPECT_FALSE(remove.OnMenuCommand(201)) << "outside the entry";
}

TEST_F(WatermarkMenu, NewWithTheListFullTellsTheUserInsteadOfOpeningTheDialog) {
  // Three own watermarks are what fills the list here.
  for (const char16_t* name : {u"Own 1", u"Own 2", u"Own 3"}) Store(name, u"OWN");
  model_->Set("IsNewWatermark", "False");
  CMenuAction_NewWM create(ui_, Data(), nullptr, "MI_NewWatermark", 300);
  create.Populate();
  ui::Queue({ui::Answer(IDOK)});
  EXPECT_TRUE(create.OnMenuCommand(300));
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, Caption(4018));
  EXPECT_EQ(model_->Value("IsNewWatermark"), "False");
}

}  // namespace
