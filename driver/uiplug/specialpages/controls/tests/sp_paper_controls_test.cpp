// The special pages' paper controls on the sample's paper selection dialog:
// No Change while several entries are edited together, the back cover that
// follows the front, the custom size's text, the summaries, the paper menus
// and the defaults; the dialog pinned by a golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "CtrCreator.h"
#include "Menu.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "SPPaperControls.h"
#include "SPPaperMenus.h"
#include "dialog_harness.h"
#include "golden.h"
#include "resource.h"
#include "sp_controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using sp_controls_test::EditTogether;
using sp_controls_test::InsertAfter;
using sp_controls_test::List;
namespace ui = pal::ui;

constexpr char kDialog[] = "DLG_D039_SPAdvancedPaperSelection";

// Tests either run the whole dialog through Run, with the user's actions as steps, or make one
// menu entry with Entry and send it a command id. Both work on the same model, so results are read
// back with Value.
class PaperSelection : public sp_controls_test::SPControlsTest {
 protected:
  void SetUp() override {
    SPControlsTest::SetUp();
    // Every test starts with nothing kept, both inserters off and only a front cover, so no choice
    // spreads to the other side unasked.
    for (const char* f : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange",
                          "ExceptionDuplexNoChange", "SPTray8Inserter", "SPTray8Inserter2nd"})
      Set(f, "Off");
    Set("CoverOptions", "FrontOnly");
  }
  void ReleaseControls() override { harness_.reset(); }
  // Two inserts of different colours selected for one edit.
  void EditTwoInserts() {
    std::vector<std::unique_ptr<CSPElement>> entries;
    entries.push_back(InsertAfter(3, "White"));
    entries.push_back(InsertAfter(5, "Yellow"));
    EditTogether(std::move(entries));
    // All three flags start "On", although the inserts differ only in colour; a test turns off the
    // ones it wants.
    for (const char* f : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"}) Set(f, "On");
  }
  // The dialog with every control of its layout, made by the creator.
  void Run(std::vector<ui::Step> steps) {
    // The new harness replaces that of an earlier Run, so one test can open the dialog several
    // times. The callback makes a control for each name in the layout and skips names for which
    // the creator returns none.
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      CCtrCreator creator(ui_, model_->Data());
      std::list<std::string> names;
      model_->Data().EnumLayout(kDialog, names, true);
      for (const std::string& name : names)
        if (CCtrlBase* c = creator.CreateControl(name, dialog, kDialog, nullptr)) controls.emplace_back(c);
    });
    harness_->Run(IDD_DLG_SP_PAPER_SELECTION, std::move(steps));
  }
  static std::vector<std::u16string> Items(HWND dialog, int id) {
    std::vector<std::u16string> out;
    const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  static std::u16string Selected(HWND dialog, int id) {
    const auto items = Items(dialog, id);
    const auto at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    return at >= 0 && static_cast<size_t>(at) < items.size() ? items[static_cast<size_t>(at)] : u"-";
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
  }
  // An entry of a paper menu, made as its menu makes it.
  std::unique_ptr<CMenuEntry> Entry(const char* name, int type = kLayoutMenuItem) {
    CCtrCreator creator(ui_, model_->Data());
    // Ids start at 100, so a command of 100 + n picks position n of the entry, counted from 0 with
    // separators included. The caller owns the entry.
    return std::unique_ptr<CMenuEntry>(creator.CreateMenuEntry(nullptr, type, name, 100));
  }
  static std::vector<std::u16string> Texts(const CMenuEntry& entry) {
    std::vector<std::u16string> out;
    // Separators come out as "--" and items without text as empty strings, so positions in the
    // result match the item positions.
    for (const MENUITEMINFOW& item : entry.Items())
      out.emplace_back(item.fType & MFT_SEPARATOR ? u"--" : item.dwTypeData ? item.dwTypeData : u"");
    return out;
  }

  std::unique_ptr<DialogHarness> harness_;
};

TEST_F(PaperSelection, EditingSeveralInsertsTheListsOfferNoChangeAndChoosingASizeSetsItForAll) {
  EditTwoInserts();
  // The working size is A4, yet the box must show No Change, because the flag outweighs the value.
  Set("SPPaperSize", "A4");
  std::u16string first, afterSize;
  std::vector<std::u16string> items;
  std::string flagAfterSize, sizeAfterSize, flagAfterNoChange, sizeAfterNoChange;
  // The box contents can be read only while the dialog runs, so the steps collect them and the
  // expectations follow after Run.
  Run({ui::Call([&](HWND dialog) {
         items = Items(dialog, IDC_SPPAPER_SIZE);
         first = Selected(dialog, IDC_SPPAPER_SIZE);
       }),
       ui::SelectText(IDC_SPPAPER_SIZE, u"A3"), ui::Call([&](HWND dialog) {
         afterSize = Selected(dialog, IDC_SPPAPER_SIZE);
         flagAfterSize = Value("SPPaperSizeNoChange");
         sizeAfterSize = Value("SPPaperSize");
       }),
       ui::SelectText(IDC_SPPAPER_SIZE, u"No Change"), ui::Call([&](HWND) {
         flagAfterNoChange = Value("SPPaperSizeNoChange");
         sizeAfterNoChange = Value("SPPaperSize");
       })});
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), u"No Change");
  EXPECT_EQ(first, u"No Change");
  EXPECT_EQ(afterSize, u"A3");
  // The flag goes from "On" to "Off" with A3 and back to "On" with No Change, while SPPaperSize
  // goes from A4 to A3 and stays there.
  EXPECT_EQ(flagAfterSize, "Off");
  EXPECT_EQ(sizeAfterSize, "A3");
  EXPECT_EQ(flagAfterNoChange, "On");
  EXPECT_EQ(sizeAfterNoChange, "A3") << "No Change leaves the working value alone";
}

TEST_F(PaperSelection, OneEntryListsItsPapersWithTheCustomSizeOfItsOwnSet) {
  // Lengths are in tenths of a millimetre: 2100 is 210 mm. The back values 1829 and 2575 would
  // round to 183 and 258, so 182 x 257 shows that the remainder is cut off.
  ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageWidth", 2100), S_OK);
  ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageLength", 2970), S_OK);
  ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageWidth2nd", 1829), S_OK);
  ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageLength2nd", 2575), S_OK);
  std::vector<std::u16string> front, back;
  Run({ui::Call([&](HWND dialog) {
    front = Items(dialog, IDC_SPPAPER_SIZE);
    back = Items(dialog, IDC_SPPAPER_SIZE2ND);
  })});
  ASSERT_FALSE(front.empty());
  EXPECT_EQ(front.front(), u"A4") << "no No Change entry for one entry";
  EXPECT_EQ(front.back(), u"Custom Size (210 x 297 mm)");
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), u"Custom Size (182 x 257 mm)") << "tenths cut to whole millimetres";
}

// The custom size is set by its own dialog: choosing it in the list leaves
// the setting, and the list shows the setting again once the dialog's
// controls are refreshed.
TEST_F(PaperSelection, ChoosingTheCustomSizeLeavesTheSizeToItsDialog) {
  Set("SPPaperSize", "A3");
  std::u16string shown;
  Run({ui::SelectText(IDC_SPPAPER_SIZE, u"Custom Size (210 x 297 mm)"),
       ui::Call([&](HWND dialog) { shown = Selected(dialog, IDC_SPPAPER_SIZE); })});
  EXPECT_EQ(Value("SPPaperSize"), "A3");
  EXPECT_EQ(shown, u"A3");
  EXPECT_TRUE(ui::Shown().size() <= 1u) << "no question beside the dialog itself";
}

// With the covers "Both" a front choice goes to the back cover and turns
// both inserters off; a back choice goes to the front and leaves them.
TEST_F(PaperSelection, WithBothCoversAChoiceOnOneSideIsMadeOnTheOther) {
  // Each row starts with White on both sides and both inserters "On", so any change comes from the
  // choice. In the last row the back stays White since the covers are not "Both", yet both
  // inserters go off.
  struct Case {
    const char* what;
    int combo;
    const char16_t* choice;
    const char* covers;
    std::vector<std::string> expected;  // colours front, back; inserters front, back
  } cases[] = {
      {"front, both", IDC_SPPAPER_COLOR, u"Yellow", "Both", {"Yellow", "Yellow", "Off", "Off"}},
      {"back, both", IDC_SPPAPER_COLOR2ND, u"Blue", "Both", {"Blue", "Blue", "On", "On"}},
      {"front, front only", IDC_SPPAPER_COLOR, u"Pink", "FrontOnly", {"Pink", "White", "Off", "Off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set("SPPaperColor", "White");
    Set("SPPaperColor2nd", "White");
    Set("SPTray8Inserter", "On");
    Set("SPTray8Inserter2nd", "On");
    Set("CoverOptions", c.covers);
    Run({ui::SelectText(c.combo, c.choice)});
    EXPECT_EQ((std::vector<std::string>{Value("SPPaperColor"), Value("SPPaperColor2nd"), Value("SPTray8Inserter"),
                                         Value("SPTray8Inserter2nd")}),
              c.expected);
  }
}

// The change to "Both" copies the front paper, a custom size with its
// lengths, without a question; from the back cover alone nothing is copied.
TEST_F(PaperSelection, TheCoverOptionsChangeToBothCopiesTheFrontPaperSilently) {
  // The back values A3, 1000 x 1500 and White differ from the front's in every field, so each
  // expected list shows whether that field was copied. "BackOnly" keeps them all.
  struct Case {
    const char* from;
    std::vector<std::string> expected;  // back size, width, length, colour
  } cases[] = {
      {"FrontOnly", {"SpecifySize", "2100", "2970", "Yellow"}},
      {"BothDifferent", {"SpecifySize", "2100", "2970", "Yellow"}},
      {"BackOnly", {"A3", "1000", "1500", "White"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ui::Reset();
    Set("CoverOptions", c.from);
    // The custom size is a keyword and two lengths; with the keyword alone copied, the back cover
    // would keep its old 1000 x 1500.
    Set("SPPaperSize", "SpecifySize");
    ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageWidth", 2100), S_OK);
    ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageLength", 2970), S_OK);
    Set("SPPaperColor", "Yellow");
    Set("SPPaperSize2nd", "A3");
    ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageWidth2nd", 1000), S_OK);
    ASSERT_EQ(model_->Data().SetIntValue("SPCustomPageLength2nd", 1500), S_OK);
    Set("SPPaperColor2nd", "White");
    CCstHandler_CoverOptions handler(model_->Data().GetCstHandler(), model_->Data());
    EXPECT_TRUE(model_->Data().ChangeOption("CoverOptions", "Both", &handler, static_cast<HWND>(nullptr)));
    EXPECT_EQ(Value("CoverOptions"), "Both");
    EXPECT_EQ((std::vector<std::string>{Value("SPPaperSize2nd"), Value("SPCustomPageWidth2nd"),
                                        Value("SPCustomPageLength2nd"), Value("SPPaperColor2nd")}),
              c.expected);
    EXPECT_TRUE(ui::Shown().empty()) << "no question";
  }
}

TEST_F(PaperSelection, TheSummaryShowsThePaperLinesTheInserterOrNoChange) {
  // The rows cover the three outcomes of the summary: paper lines, the inserter's name, the No
  // Change string. With the exceptions dialog open the paper is listed although the inserter is
  // "On".
  struct Case {
    const char* what;
    bool multi;
    std::vector<std::pair<std::string, std::string>> settings;
    std::u16string front;
  } cases[] = {
      {"paper", false, {}, u"Paper Size: A4\r\nPaper Colour: White\r\nPaper Type: Plain\r\n"},
      {"inserter", false, {{"SPTray8Inserter", "On"}}, u"Inserter"},
      {"inserter, exceptions dialog",
       false,
       {{"SPTray8Inserter", "On"}, {"IsOpenAddExceptionsDialog", "True"}},
       u"Paper Size: A4\r\nPaper Colour: White\r\nPaper Type: Plain\r\n"},
      {"colours differ", true, {{"SPPaperSizeNoChange", "Off"}, {"SPPaperTypeNoChange", "Off"}},
       u"Paper Size: A4\r\nPaper Type: Plain\r\n"},
      {"all kept", true, {}, u"No Change"},
      {"tab paper", false, {{"SPPaperType", "Tab2"}, {"NumberInSequence", "3"}},
       u"Paper Size: A4\r\nPaper Colour: White\r\nPaper Type: Tab Paper 2(3)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything a row may change in the paper settings is put back first, the joint edit
    // included, as the rows share one model.
    List()->ResetList();
    Set("SPPaperSize", "A4");
    Set("SPPaperColor", "White");
    Set("SPPaperType", "Plain");
    Set("SPTray8Inserter", "Off");
    Set("IsOpenAddExceptionsDialog", "False");
    for (const char* f : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"}) Set(f, "Off");
    // This turns all three flags "On", so it must come before the row's settings: "colours differ"
    // then turns size and type "Off" and loses the colour line alone.
    if (c.multi) EditTwoInserts();
    for (const auto& [feature, value] : c.settings) {
      // The number is written as text with SetValueW, not chosen as an option; with type "Tab2" it
      // gives "Tab Paper 2(3)".
      if (feature == "NumberInSequence")
        ASSERT_EQ(model_->Data().SetValueW(feature, u"3"), S_OK);
      else
        Set(feature, value);
    }
    std::u16string front;
    Run({ui::Call([&](HWND dialog) { front = Text(dialog, IDC_SPPAPER_SUMMARY); })});
    EXPECT_EQ(pal::ToUtf8(front), pal::ToUtf8(c.front));
  }
}

TEST_F(PaperSelection, EditingSeveralEntriesTheSizeMenuReadsNoChangeSeparatorSizes) {
  EditTwoInserts();
  // A3 is the value beneath the flag; were the flag ignored, A3 would carry the tick instead of No
  // Change.
  Set("SPPaperSize", "A3");
  auto entry = Entry("MI_InsertPaperSize");
  ASSERT_NE(entry, nullptr);
  const auto texts = Texts(*entry);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(std::vector<std::u16string>(texts.begin(), texts.begin() + 3),
            (std::vector<std::u16string>{u"No Change", u"--", u"A4"}));
  EXPECT_EQ(entry->Items()[0].fState & MFS_CHECKED, MFS_CHECKED) << "No Change is what the size shows";
  Set("SPTray8Inserter", "On");
  // 100 is No Change, 101 the separator and 102 the first size, so the id is two past the first
  // while the option index is 1.
  EXPECT_TRUE(entry->OnMenuCommand(102));
  EXPECT_EQ(Value("SPPaperSize"), "A4") << "the first size after the separator is option 1";
  EXPECT_EQ(Value("SPPaperSizeNoChange"), "Off");
  EXPECT_EQ(Value("SPTray8Inserter"), "Off");
  // One entry: the sizes alone.
  List()->ResetList();
  // A fresh entry is made because the choice between the two lists falls when the entry is filled.
  auto single = Entry("MI_InsertPaperSize");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(Texts(*single).front(), u"A4");
}

TEST_F(PaperSelection, TheNoChangeEntryIsInTheMenuOnlyWhileSeveralEntriesAreEdited) {
  auto alone = Entry("MI_SPNoChange");
  ASSERT_NE(alone, nullptr);
  EXPECT_TRUE(alone->Items().empty());
  EditTwoInserts();
  // One flag at "Off" is enough to clear the tick, and choosing the entry must bring that one back
  // to "On".
  Set("SPPaperColorNoChange", "Off");
  auto entry = Entry("MI_SPNoChange");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(Texts(*entry), (std::vector<std::u16string>{u"No Change"}));
  EXPECT_EQ(entry->Items()[0].fState & MFS_CHECKED, 0u);
  EXPECT_TRUE(entry->OnMenuCommand(100));
  EXPECT_EQ(Value("SPPaperColorNoChange"), "On");
  auto again = Entry("MI_SPNoChange");
  EXPECT_EQ(again->Items()[0].fState & MFS_CHECKED, MFS_CHECKED);
}

TEST_F(PaperSelection, TheInserterEntryOnlyTurnsTheInserterOn) {
  // The "On" row guards against a plain toggle, which would turn the inserter off.
  for (const char* before : {"Off", "On"}) {
    SCOPED_TRACE(before);
    Set("SPTray8Inserter", before);
    auto entry = Entry("MI_SPTray8Inserter");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(Texts(*entry), (std::vector<std::u16string>{u"Inserter"}));
    EXPECT_TRUE(entry->OnMenuCommand(100));
    EXPECT_EQ(Value("SPTray8Inserter"), "On");
    auto after = Entry("MI_SPTray8Inserter");
    EXPECT_EQ(after->Items()[0].fState & MFS_CHECKED, MFS_CHECKED);
  }
}

// The sample's trays hold white A4, yellow A3 and heavy white A4.
TEST_F(PaperSelection, ATrayPaperWithBothCoversSetsFrontAndBackAndTurnsTheInsertersOff) {
  // What the choice should undo is switched on first: both inserters and one No Change flag.
  Set("CoverOptions", "Both");
  Set("SPTray8Inserter", "On");
  Set("SPTray8Inserter2nd", "On");
  Set("SPPaperSizeNoChange", "On");
  auto entry = Entry("MI_SPPaperInDevice");
  ASSERT_NE(entry, nullptr);
  const auto texts = Texts(*entry);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], u"A3, Yellow, Plain");
  // The first tray's white A4 could match the special page's paper; the size flag alone must keep
  // the tick off.
  EXPECT_EQ(entry->Items()[0].fState & MFS_CHECKED, 0u) << "a kept size matches no tray";
  // The tray list has no separator, so 101 is the second tray, yellow A3. One command must fill
  // both sets.
  EXPECT_TRUE(entry->OnMenuCommand(101));
  EXPECT_EQ((std::vector<std::string>{Value("SPPaperSize"), Value("SPPaperColor"), Value("SPPaperSize2nd"),
                                      Value("SPPaperColor2nd"), Value("SPTray8Inserter"), Value("SPTray8Inserter2nd"),
                                      Value("SPPaperSizeNoChange")}),
            (std::vector<std::string>{"A3", "Yellow", "A3", "Yellow", "Off", "Off", "Off"}));
}

// A tray's custom size becomes the special page's own custom size, not the
// document's.
TEST_F(PaperSelection, ATraysCustomSizeGoesToTheSpecialPagesCustomSize) {
  // Trays 2 and 3 answer with no size and so give no item, leaving id 100 to tray 1. Its 182000 x
  // 257000 must end as 1820 x 2570, a hundredth of each, which is 182 x 257 mm in tenths.
  model_->Data().answers = {{"PaperSize_Tray1", "*Size:182000,257000"}, {"PaperColor_Tray1", "White"},
                            {"PaperType_Tray1", "Plain"}, {"PaperSize_Tray2", ""}, {"PaperSize_Tray3", ""}};
  const std::string documentWidth = Value("CustomPageWidth");
  auto entry = Entry("MI_SPPaperInDevice2nd");
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Items().size(), 1u);
  EXPECT_TRUE(entry->OnMenuCommand(100));
  EXPECT_EQ((std::vector<std::string>{Value("SPPaperSize2nd"), Value("SPCustomPageWidth2nd"),
                                      Value("SPCustomPageLength2nd"), Value("SPPaperSize")}),
            (std::vector<std::string>{"SpecifySize", "1820", "2570", "A4"}));
  EXPECT_EQ(Value("CustomPageWidth"), documentWidth);
}

TEST_F(PaperSelection, DefaultsEditingSeveralEntriesKeepEachEntrysPaperAndThePages) {
  EditTwoInserts();
  // EditTwoInserts turned the flags "On"; they go "Off" here so that the defaults button has
  // something to restore.
  for (const char* f : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"}) Set(f, "Off");
  Set("SPPaperSize", "A3");
  // For several entries the defaults mean keeping each paper, and the page list must survive as
  // well.
  ASSERT_EQ(model_->Data().SetValueW("InsertPages", u"4,6"), S_OK);
  Run({ui::Click(IDC_SPPAPER_DEFAULTS)});
  EXPECT_EQ(Value("SPPaperSizeNoChange"), "On");
  EXPECT_EQ(Value("SPPaperColorNoChange"), "On");
  EXPECT_EQ(Value("SPPaperTypeNoChange"), "On");
  std::u16string pages;
  ASSERT_EQ(model_->Data().GetValueW("InsertPages", pages), S_OK);
  EXPECT_EQ(pages, u"4,6");
}

TEST_F(PaperSelection, TheBackCoversDefaultsWithBothCoversGoToTheFrontToo) {
  Set("CoverOptions", "Both");
  // Pink is not the default on either side, so White in the front set can only come from the
  // back's button.
  for (const char* f : {"SPPaperColor", "SPPaperColor2nd"}) Set(f, "Pink");
  Run({ui::Click(IDC_SPPAPER_DEFAULTS2ND)});
  EXPECT_EQ(Value("SPPaperColor2nd"), "White");
  EXPECT_EQ(Value("SPPaperColor"), "White");
}

// The dialog as the user sees it while two inserts are edited, pinned by a
// golden picture; regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate
// change of the template or of the controls.
TEST_F(PaperSelection, TheDialogLooksAsItsGoldenPicture) {
  EditTwoInserts();
  // Mixes the states in one picture: size and type stay at No Change, the colour is Yellow, and
  // the back set has its inserter on.
  Set("SPPaperColorNoChange", "Off");
  Set("SPPaperColor", "Yellow");
  Set("SPTray8Inserter2nd", "On");
  Run({ui::Call([](HWND dialog) {
    const std::u16string out = u"C:\\sp_paper_selection.png";
    ASSERT_TRUE(ui::SavePicture(dialog, out));
    // The picture is saved under a Windows path, while the comparison opens a native file, so the
    // path is converted first.
    EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                         std::filesystem::path(SP_CONTROLS_GOLDEN_DIR) / "sp_paper_selection.png"));
  })});
}

}  // namespace
