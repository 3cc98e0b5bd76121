// The menus: a button's drop-down and the help context menu built from the
// sample's layout, their separators, the command ids they hand out, the
// padding of a drop-down to its button, and what picking an item does.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "CtrCreator.h"
#include "Menu.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "features/FeatureHelpers.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/shell.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The popups' owner is the finishing details dialog.
class Menus : public controls_test::OnFinishingDetails {
 protected:
  std::unique_ptr<CMenu> DropDownMenu(UIInfo& ui) {
    CCtrCreator creator(ui, model_->Data());
    CMenuEntry* entry = creator.CreateMenuEntry(dialog_, kLayoutMenu, "MN_FinishingMenu", 1);
    auto* menu = dynamic_cast<CMenu*>(entry);
    EXPECT_NE(menu, nullptr);
    return std::unique_ptr<CMenu>(menu);
  }
  // The kinds of a menu's children, in order.
  static std::vector<const std::type_info*> Kinds(CMenu& menu) {
    std::vector<const std::type_info*> kinds;
    for (auto& entry : menu.GetEntries()) kinds.push_back(&typeid(*entry));
    return kinds;
  }

};

// The sample's drop-down menu begins with a separator, doubles one and ends
// with one: the menu keeps only the one between its groups. Its own item
// takes id 1, then each entry in layout order, a submenu's item before its
// children's.
TEST_F(Menus, ADropDownDropsLeadingDoubledAndTrailingSeparatorsAndNumbersDepthFirst) {
  auto menu = DropDownMenu(ui_);
  ASSERT_TRUE(menu);
  const std::vector<const std::type_info*> expected = {&typeid(CMenuItems), &typeid(CMenuSeparator), &typeid(CMenu),
                                                       &typeid(CMenuAction)};
  ASSERT_EQ(Kinds(*menu).size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(*Kinds(*menu)[i], *expected[i]) << i;

  struct Ids {
    WORD first, next;
  };
  // Staple's three options, the separator, the punch submenu's title and
  // its three options, the summary action.
  const Ids ids[] = {{2, 5}, {5, 6}, {6, 10}, {10, 11}};
  size_t i = 0;
  for (auto& entry : menu->GetEntries()) {
    EXPECT_EQ(entry->GetFirstId(), ids[i].first) << i;
    EXPECT_EQ(entry->GetNextId(), ids[i].next) << i;
    ++i;
  }
  EXPECT_EQ(menu->GetFirstId(), 1);
  EXPECT_EQ(menu->GetNextId(), 11);
  auto& punch = dynamic_cast<CMenu&>(**std::next(menu->GetEntries().begin(), 2));
  ASSERT_EQ(punch.Items().size(), 1u);
  EXPECT_EQ(std::u16string(punch.Items()[0].dwTypeData), u"Punch");
  EXPECT_EQ(punch.Items()[0].fMask, MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE);
}

// A paper menu whose trays come after a separator: while the printer
// cannot be asked for its trays the tray entry adds nothing, and the
// separator would end the drop-down.
const char kTrayPaperMenu[] = R"(
*Menu: MN_T099_PaperMenu
{
    *MenuItem: MI_T099_Staple
    {
        *Feature: StapleInMenu
    }
    *MenuSeparator: MS_T099_BeforeTrays
    *MenuItem: MI_PaperInDevice
    {
        *Feature: PaperSize
    }
}
)";

class TrayPaperMenus : public controls_test::OnFinishingDetails {
 protected:
  TrayPaperMenus() : OnFinishingDetails(kTrayPaperMenu) {}
};

// A separator after which no entry shows an item ends nothing: it goes,
// and the id it took is handed out again. With the trays reported it
// stands between the staples and the tray papers.
TEST_F(TrayPaperMenus, ASeparatorFollowedOnlyByEntriesWithoutItemsGoes) {
  std::string query;
  ASSERT_EQ(GetBidiQueryName(&model_->Data(), query), S_OK);
  struct Case {
    const char* bidi;
    std::vector<UINT> types;
  };
  const Case cases[] = {{"Off", {MFT_STRING, MFT_STRING, MFT_STRING}},
                        {"On", {MFT_STRING, MFT_STRING, MFT_STRING, MFT_SEPARATOR, MFT_STRING, MFT_STRING, MFT_STRING}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bidi);
    model_->Set(query, c.bidi);
    CCtrCreator creator(ui_, model_->Data());
    std::unique_ptr<CMenuEntry> entry(creator.CreateMenuEntry(dialog_, kLayoutMenu, "MN_T099_PaperMenu", 1));
    auto* menu = dynamic_cast<CMenu*>(entry.get());
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> types;
    for (auto& child : menu->GetEntries())
      for (const MENUITEMINFOW& item : child->Items()) types.push_back(item.fType);
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(menu->GetNextId(), 1 + 1 + c.types.size()) << "the menu's own item, then one id per item";
  }
}

// The help context menu keeps a separator first and last; only the
// doubled one goes. The versions item carries no appended string.
TEST_F(Menus, TheContextMenuKeepsItsLeadingAndTrailingSeparators) {
  CContextMenu menu(ui_, model_->Data(), nullptr, "MN_ContextMenu", 1, "/settings/duplex.htm");
  menu.Populate();
  const std::vector<const std::type_info*> expected = {&typeid(CMenuSeparator), &typeid(CMenuActionHelp),
                                                       &typeid(CMenuSeparator), &typeid(CMenuAction_OpenVersions),
                                                       &typeid(CMenuSeparator)};
  ASSERT_EQ(Kinds(menu).size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(*Kinds(menu)[i], *expected[i]) << i;
  auto& versions = **std::next(menu.GetEntries().begin(), 3);
  EXPECT_EQ(std::u16string(versions.Items()[0].dwTypeData), u"About");
  EXPECT_EQ(versions.GetFirstId(), 4);
}

// An item per option: the selected one checked; without permission every
// other one disabled.
TEST_F(Menus, WithoutPermissionAllButTheSelectedOptionAreDisabled) {
  struct Case {
    bool permission;
    UINT other_state;
  };
  const Case cases[] = {{true, 0}, {false, MFS_DISABLED | MFS_GRAYED}};
  model_->Set("StapleInMenu", "Staple1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.permission);
    UIInfo ui(kUiDocument, c.permission);
    CMenuItems items(ui, model_->Data(), nullptr, "MI_StapleInMenu", 1);
    items.Populate();
    ASSERT_EQ(items.Items().size(), 3u);
    EXPECT_EQ(std::u16string(items.Items()[0].dwTypeData), u"No Staple");
    EXPECT_EQ(items.Items()[0].fState, c.other_state);
    EXPECT_EQ(items.Items()[1].fState, MFS_CHECKED);
    EXPECT_EQ(items.Items()[2].fState, c.other_state);
  }
}

// Picking an option sets it through the rules; picking the selected one
// again changes nothing but opens the option's dialog again.
using RecordingItems = controls_test::RecordingOptionDialogs<CMenuItems>;

TEST_F(Menus, PickingAnOptionSelectsItAndTheSelectedOneOpensItsDialogAgain) {
  struct Case {
    WORD id;
    const char* value;
  };
  // Ids 1 to 3 are Off, Staple1, Staple2; Staple1 is selected.
  const Case cases[] = {{2, "Staple1"}, {3, "Staple2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    model_->Set("StapleInMenu", "Staple1");
    RecordingItems items(ui_, model_->Data(), nullptr, "MI_StapleInMenu", 1);
    items.Populate();
    EXPECT_FALSE(items.OnMenuCommand(4));
    EXPECT_TRUE(items.OnMenuCommand(c.id));
    EXPECT_EQ(model_->Value("StapleInMenu"), c.value);
    EXPECT_EQ(items.opened, std::vector<int>{c.id - 1});
  }
}

// The user picks from the popup: the scripted driver clicks the item's
// text; a dismissed popup handles nothing.
TEST_F(Menus, ThePickedItemOfTheShownPopupChangesTheOption) {
  auto menu = DropDownMenu(ui_);
  ASSERT_TRUE(menu);
  pal::ui::Queue({pal::ui::ClickText(u"Two Staples")});
  EXPECT_TRUE(menu->TrackPopup(POINT{10, 10}));
  EXPECT_EQ(model_->Value("StapleInMenu"), "Staple2");
  pal::ui::Queue({pal::ui::ClickText(u"4 Holes")});
  EXPECT_TRUE(menu->TrackPopup(POINT{10, 10}));
  EXPECT_EQ(model_->Value("PunchHoleInMenu"), "4Hole");
  pal::ui::Queue({pal::ui::Key(VK_ESCAPE)});
  EXPECT_FALSE(menu->TrackPopup(POINT{10, 10}));
}

// A drop-down is at least as wide as its button: the first item's text is
// padded with whole blanks up to the button's width less five check marks;
// a text already wider stays as it is.
TEST_F(Menus, TheFirstItemIsPaddedWithWholeBlanksToTheButtonsWidth) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HDC dc = GetWindowDC(nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  HGDIOBJ old = SelectObject(dc, font);
  auto width = [&](const std::u16string& text) {
    RECT r{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT);
    return r.right - r.left;
  };
  const int check = GetSystemMetrics(SM_CXMENUCHECK);
  const int blank = width(u" ");
  const int text = width(u"No Staple");
  struct Case {
    int button;
    bool padded;
  };
  const Case cases[] = {{5 * check + text + 7 * blank + blank / 2, true}, {5 * check + text - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    CMenuItems items(ui_, model_->Data(), nullptr, "MI_StapleInMenu", 1);
    items.Populate();
    EXPECT_TRUE(items.FitToWidth(nullptr, c.button));
    const std::u16string shown = items.Items()[0].dwTypeData;
    if (!c.padded) {
      EXPECT_EQ(shown, u"No Staple");
      continue;
    }
    EXPECT_EQ(shown, u"No Staple" + std::u16string(7, u' '));
    EXPECT_LE(width(shown), c.button - 5 * check);
  }
  CMenuSeparator empty(ui_, model_->Data(), nullptr, "MS_Finishing_Group", 1);
  EXPECT_FALSE(empty.FitToWidth(nullptr, 100));
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
}

// The help item opens the control's topic in the help file; without a
// topic it does nothing. A control with a topic shows the context menu at
// the point of the message; picking its help item opens the topic.
TEST_F(Menus, TheHelpItemOpensTheTopicOnlyWhenThereIsOne) {
  const std::u16string file = u"C:\\help\\Lumeno4200.chm";
  core_test::PutText(file, "help");
  ui_.help_file = file;
  auto shown = [&]() -> std::u16string {
    HWND window = HtmlHelpW(nullptr, file.c_str(), HH_GET_WIN_HANDLE, reinterpret_cast<DWORD_PTR>(u"main"));
    if (!window) return u"-";
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
  };
  struct Case {
    const char* topic;
    std::u16string opened;
  };
  const Case cases[] = {{"/settings/duplex.htm", file + u"::/settings/duplex.htm"}, {"", u"-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    CMenuActionHelp help(ui_, model_->Data(), nullptr, "MI_ContextHelp", 1, c.topic);
    help.Populate();
    EXPECT_TRUE(help.OnMenuCommand(1));
    EXPECT_EQ(shown(), c.opened);
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  }
  CCtrlBase control(ui_, model_->Data(), dialog_, "CMB_D090_Duplex", 0);
  control.Initialize(nullptr);
  pal::ui::Queue({pal::ui::ClickText(u"Help")});
  CMsgInfo msg(WM_CONTEXTMENU, 0, MAKELPARAM(40, 60), dialog_);
  EXPECT_EQ(control.OnContextMenu(msg), 1);
  EXPECT_EQ(shown(), file + u"::/settings/duplex.htm");
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
  pal::ui::Queue({pal::ui::Key(VK_ESCAPE)});
  EXPECT_EQ(control.OnContextMenu(msg), 0);
}

}  // namespace
