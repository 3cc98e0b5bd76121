// The tray choice with what each tray holds and the menu of the papers in
// the trays, over the sample model and what a printer reports in its trays
// (the tray settings a retrieval writes, or the test's own answers).
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ComboBox_InputBin.h"
#include "CtrCreator.h"
#include "PaperTexts.h"
#include "TrayPaperMenu.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "resource.h"

#if defined(ADC_STANDIN)
#include "AdcInfomationControl.h"
#endif

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::LevelHandler;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

using Settings = std::map<std::string, std::string>;

// The paper colours the trays report, and a paper type whose name notes its
// weight, for a model that names them.
const char kPaperColours[] = R"(
*Feature: PaperColor
{
    *Name: "Paper Colour"
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: White
    *Option: White
    {
        *Name: "White"
    }
    *Option: Blue
    {
        *Name: "Blue"
    }
    *Option: Yellow
    {
        *Name: "Yellow"
    }
}
)";

// The sample model with its paper colours; its heavy paper's name notes
// the weight.
class TrayModel : public Model {
 public:
  // The extra text follows the paper colours, so a test can add features of its own. The display
  // name of Thick is replaced after the model is built; texts expected as "Heavyweight 1" are this
  // name with its weight note taken off.
  explicit TrayModel(const std::string& extra = "") : Model(kPaperColours + extra) {
    Data().option_names[{"PaperType", "Thick"}] = u"Heavyweight 1 (106-163 g/m2)";
  }
};

// ---------------------------------------------------------------- texts

class TrayTexts : public pal::test::SandboxTest {
 protected:
  // Members are built in the order they are declared, so the metric user is in place before the
  // model is made. The expected sizes in millimetres rest on it.
  controls_test::MetricUser metric_{sandbox_};
  UIInfo ui_;
  TrayModel model_;
};

// Mode 0 drops any bracketed note, mode 1 only one that states a weight, so "Labels (Laser)" keeps
// its note in mode 1 and loses it in mode 0. A note in the middle leaves a single blank behind,
// and a closing bracket ahead of the opening one is no note.
TEST_F(TrayTexts, BracketsGoAroundNotesAndOnlyAroundWeightsForTypes) {
  struct Case {
    std::u16string text;
    int mode;
    std::u16string expected;
  } cases[] = {
      {u"Heavyweight 1 (106-163 g/m2)", 1, u"Heavyweight 1"},
      {u"Labels (Laser)", 1, u"Labels (Laser)"},
      {u"Labels (Laser)", 0, u"Labels"},
      {u"Thin (64 gsm) Recycled", 1, u"Thin Recycled"},
      {u"No note", 0, u"No note"},
      {u"Closed) before (open", 0, u"Closed) before (open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    std::u16string text = c.text;
    StripBracketText(model_.Data(), text, c.mode ? kTypeNoteBrackets : kSizeNoteBrackets, c.mode);
    EXPECT_EQ(text, c.expected);
  }
}

// A paper-size name keeps its note only where another visible size has the
// same name without it.
TEST_F(TrayTexts, ASizeNameKeepsItsNoteOnlyWhereAnotherSizeSharesTheName) {
  // The list counts the names the sheet shows; a size is named by its base
  // name.
  model_.Data().option_names[{"PaperSize", "A3"}] = u"A4 (Wide)";
  model_.Data().option_names[{"PaperSize", "Letter"}] = u"Letter (Note)";
  model_.Data().size_base_names = {{"A3", u"A4 (Wide)"}, {"Letter", u"Letter (Note)"}};
  std::u16string list;
  // The list is a plain string made from the names as they are now, and each lookup below is given
  // it, so the names must be changed first.
  MakePaperSizeDisplayList(list, model_.Data());
  EXPECT_EQ(list, u"|A4|");
  struct Case {
    const char* value;
    std::u16string expected;
  } cases[] = {{"A3", u"A4 (Wide)"}, {"Letter", u"Letter"}, {"A5", u"A5"}, {"*Size:210000,297000", u"210x297mm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::u16string name;
    // "A4 (Wide)" without its note is A4, which is in the list, so the note stays to tell the two
    // apart. "Letter (Note)" becomes Letter, which is not in the list, so the note goes. A custom
    // size has no option name and is written from its measures.
    EXPECT_TRUE(GetPaperSizeDisplayName(model_.Data(), c.value, list, name));
    EXPECT_EQ(name, c.expected);
  }
}

TEST_F(TrayTexts, CustomSizesAreWrittenInTheModelsUnit) {
  std::u16string text;
  ASSERT_TRUE(FormatCustomSizeText(model_.Data(), 210000, 297000, text));
  EXPECT_EQ(text, u"210x297mm");
  long width = 0, length = 0;
  struct Case {
    const char* value;
    bool read;
  } cases[] = {{"*Size:210000,297000", true}, {"*Size:210000", false}, {"*Size,1:2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Both marks are needed and in order: the colon after *Size, then a comma between width and
    // length. The last case has both marks, but the wrong way round. The numbers are micrometres,
    // so 210000 reads as 210 mm.
    EXPECT_EQ(ParseCustomSize(c.value, width, length), c.read);
  }
}

// ---------------------------------------------------------------- tray choice

// The tray choice's own rules, on a control with the options a test gives.
class TrayChoice : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  // The test framework builds fixtures without arguments, so the extra text needs its default; a
  // derived fixture passes its own features through here.
  explicit TrayChoice(const std::string& extra = "") : model_(extra) {}
  // Builds the control without a dialog and without Initialize, so the list lines are exactly the
  // given bins, in their order, and the valid trays are exactly the given text.
  std::unique_ptr<CComboBox_InputBinAndPaperInfo> Combo(const std::vector<std::string>& bins,
                                                        const std::string& validTray) {
    auto combo = std::make_unique<CComboBox_InputBinAndPaperInfo>(ui_, model_.Data(), nullptr, "CMB_D094_InputBin", true);
    auto* info = new CDspInfo_Select(model_.Data(), nullptr);
    for (const std::string& bin : bins) info->AddOption(bin, pal::ToUtf16(bin), 0);
    combo->SetDspInfo(info);
    // The setting must be written before LoadValidTrays, which reads it once into the control.
    // Replacing the answers later does not change the trays already loaded.
    model_.Data().answers["ValidTray"] = validTray;
    combo->LoadValidTrays();
    return combo;
  }
  UIInfo ui_;
  TrayModel model_;
};

// A tray's number comes from its place among the valid trays. With a Bypass line, the trays before
// it keep 1 and 2 and Tray3 after it moves from 3 to 4; without one, each moves up by one, so
// Tray1 is 2. Auto, the bypass itself and a tray missing from the valid list give -1.
TEST_F(TrayChoice, TraysAfterAListedBypassNumberOneMoreAndWithoutOneEveryTrayDoes) {
  struct Case {
    const char* what;
    std::vector<std::string> bins;
    std::vector<int> numbers;  // by list line
  } cases[] = {
      {"with the bypass", {"Auto", "Tray1", "Tray2", "Bypass", "Tray3"}, {-1, 1, 2, -1, 4}},
      {"without the bypass", {"Auto", "Tray1", "Tray2", "Tray3"}, {-1, 2, 3, 4}},
      {"a tray not valid", {"Auto", "Tray1", "Tray9"}, {-1, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto combo = Combo(c.bins, "Tray1#Tray2#Tray3#");
    std::vector<int> numbers;
    for (size_t i = 0; i < c.bins.size(); ++i) numbers.push_back(combo->GetTrayNumber(static_cast<int>(i)));
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST_F(TrayChoice, TheValidTraysAreReadBackUpToTheLastClosingMark) {
  struct Case {
    const char* text;
    std::vector<std::string> trays;
  } cases[] = {{"A#B", {"A"}}, {"A#B#", {"A", "B"}}, {"##A##B#", {"A", "B"}}, {"", {}}, {"A", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A name counts only once its # has come, so "A#B" yields A alone and a lone "A" yields
    // nothing. Empty names between marks are dropped.
    EXPECT_EQ(Combo({"Auto"}, c.text)->GetValidTrays(), c.trays);
  }
}

// LEF with FB gives icon A and with BF icon B; for SEF the two are swapped, and FB_BF_PATH counts
// as FB there. An unknown direction gives 0, meaning no icon.
TEST_F(TrayChoice, TheFeedIconFollowsTheDirectionAndThePaperPath) {
  auto combo = Combo({"Auto"}, "");
  struct Case {
    const char* direction;
    const char* feed;
    int id;
  } cases[] = {{"LEF", "FB", kFeedIconA},         {"LEF", "BF", kFeedIconB}, {"SEF", "FB", kFeedIconB},
               {"SEF", "FB_BF_PATH", kFeedIconB}, {"SEF", "BF", kFeedIconA}, {"XEF", "BF", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + c.feed);
    // One control serves all the cases, so the feed setting has to be read anew on each call and
    // not kept from the first.
    model_.Data().answers["pfsst_FeedDirection"] = c.feed;
    EXPECT_EQ(combo->FeedDirectionIconId(c.direction), c.id);
  }
  // The last case left the feed at BF, so this loads the icon for LEF with BF.
  EXPECT_NE(combo->GetFeedDirectionIcon("LEF"), nullptr);
}

class TrayChoiceOhp : public TrayChoice {
 protected:
  // The text shown for OHP is the *Name of this added feature, "Transparency", and not a name of
  // the paper type's option.
  TrayChoiceOhp()
      : TrayChoice("*Feature: OHPPaperTypeDisplayName\n{\n    *Name: \"Transparency\"\n    *OEMDataType: TEMPORARY\n"
                   "    *InputType: PickOne\n    *DefaultOption: On\n    *Option: On\n}\n") {}
};

// "OHP" is the transparency of the page-description engine only; under
// PostScript it is a paper type like any other.
TEST_F(TrayChoiceOhp, OhpIsTheTransparencyNameOnlyUnderTheEngine) {
  auto combo = Combo({"Auto"}, "");
  model_.Data().option_names[{"PaperType", "OHP"}] = u"OHP Film";
  struct Case {
    const char* pdl;
    std::u16string expected;
  } cases[] = {{"QDV", u"Transparency"}, {"PS", u"OHP Film"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdl);
    // The automatic row takes its type from PaperType and a tray's row from PaperType_Tray1, so
    // both are set to OHP and both texts must follow the page-description language in the same
    // way.
    model_.Data().answers = {{"PDLKind", c.pdl}, {"PaperType", "OHP"}, {"PaperType_Tray1", "OHP"}};
    EXPECT_EQ(combo->IsOhpPaperType("OHP"), std::string(c.pdl) == "QDV");
    EXPECT_EQ(combo->AutoPaperTypeText(), c.expected);
    EXPECT_EQ(combo->TrayTypeText("1"), c.expected);
  }
}

// ---------------------------------------------------------------- the dialog

// What a printer reports in its trays 2 to 5 (the sample lists no
// "Bypass", so its trays number from 2).
const Settings kReported = {
    {"PaperSize_Tray2", "A4"},       {"PaperDirection_Tray2", "LEF"}, {"PaperType_Tray2", "Plain"},
    {"PaperColor_Tray2", "White"},   {"PaperSize_Tray3", "A3"},       {"PaperDirection_Tray3", "SEF"},
    {"PaperType_Tray3", "Thick"},    {"PaperColor_Tray3", "Blue"},    {"PaperSize_Tray4", "*Size:210000,297000"},
    {"PaperDirection_Tray4", "SEF"}, {"PaperType_Tray4", "Labels"},   {"PaperColor_Tray4", "*Undefined"},
};

class TrayDialog : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    // The harness holds the controls, and these were built on the model's data, so it must go
    // before the model does.
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  // The tray choice on the sample's dialog, its field `field` pixels wide
  // (0: as the template has it).
  void Open(const Settings& answers, int field = 0) {
    model_ = std::make_unique<TrayModel>();
    model_->Data().answers = answers;
    // The function runs when the dialog is set up, after Open may have returned, so it takes field
    // by value.
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this, field](HWND dialog, auto& controls) {
      if (field) {
        HWND combo = GetDlgItem(dialog, IDC_TRAYFIN_TRAY);
        RECT r{};
        GetWindowRect(combo, &r);
        // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its
        // parent's client area. Without the conversion the field would jump by the dialog's
        // position on the screen.
        POINT at{r.left, r.top};
        ScreenToClient(dialog, &at);
        MoveWindow(combo, at.x, at.y, field, r.bottom - r.top, FALSE);
      }
      // The harness's list owns the control; combo_ only points at it and must not be used once
      // harness_ is reset. The field is resized first, so the control is built on the final width.
      combo_ = new CComboBox_InputBinAndPaperInfo(ui_, model_->Data(), dialog, "CMB_D094_InputBin", true);
      controls.emplace_back(combo_);
    });
  }
  void Run(std::vector<ui::Step> steps) {
    // The click on OK ends the dialog, so the steps a test gives need not close it.
    steps.push_back(ui::Click(IDOK));
    harness_->Run(IDD_DLG_TRAY_FINISHING, std::move(steps));
  }

  UIInfo ui_;
  CComboBox_InputBinAndPaperInfo* combo_ = nullptr;
  std::unique_ptr<TrayModel> model_;
  std::unique_ptr<DialogHarness> harness_;
};

TEST_F(TrayDialog, ValidTrayIsTheDevicesOrderLessTheHiddenTrays) {
  model_ = std::make_unique<TrayModel>();
  LevelHandler levels;
  levels.changes = &model_->Handler();
  // Hiding Tray2 must take it out of the setting and of the list read back, while the other trays
  // keep the device's order.
  levels.options = {{"InputBin", "Tray2", kCstHide}};
  model_->Data().SetCstHandler(&levels);
  CComboBox_InputBinAndPaperInfo combo(ui_, model_->Data(), nullptr, "CMB_D094_InputBin", false);
  // Initialize writes the setting itself here, unlike the tray choice tests above, which supply
  // it. Each name is closed by its own #, the last one included, as the reading side needs.
  combo.Initialize(nullptr);
  EXPECT_EQ(model_->Value("ValidTray"), "Tray1#Tray3#BypassTray#");
  EXPECT_EQ(combo.GetValidTrays(), (std::vector<std::string>{"Tray1", "Tray3", "BypassTray"}));
  // The handler is a local of this test, while the model lives on until TearDown, so the model's
  // own handler is put back before the local goes.
  model_->Data().SetCstHandler(&model_->Handler());
}

// Tray1 shows the report of tray 2, Tray2 that of tray 3 and so on. BypassTray is not the name
// "Bypass", so it is numbered like a tray and becomes 5, for which nothing is reported and the row
// stays empty. An *Undefined colour is shown as no text.
TEST_F(TrayDialog, EachRowShowsWhatItsTrayHolds) {
  Open(kReported);
  struct Case {
    const char* tray;
    std::u16string size, type, colour;
  } cases[] = {
      {"Tray1", u"A4 LEF", u"Plain", u"White"},
      {"Tray2", u"A3 SEF", u"Heavyweight 1", u"Blue"},
      {"Tray3", u"210x297mm SEF", u"Labels", u""},
      {"BypassTray", u"", u"", u""},
  };
  Run({ui::Call([&](HWND) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.tray);
      const CTrayInfo* info = combo_->GetTrayInfo(c.tray);
      // A failed assertion leaves only this step, so the closing click still follows and the
      // dialog does not stay open.
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->size, c.size);
      EXPECT_EQ(info->type, c.type);
      EXPECT_EQ(info->colour, c.colour);
    }
  })});
}

// With the extension on, a row wider than the field drops the list to the
// row's width, and the tip is the current tray's row with its columns
// padded out with blanks.
TEST_F(TrayDialog, ARowWiderThanTheFieldWidensTheListAndThePaddedRowIsTheTip) {
  Settings answers = kReported;
  answers["pfsst_UseComboBoxExtension"] = "On";
  // The current tray decides the tip: Tray2 reads the report of tray 3, which is A3, Heavyweight 1
  // and Blue, the three texts searched for below.
  answers["InputBin"] = "Tray2";
  Open(answers, 120);
  std::u16string tip;
  int dropped = 0, total = 0;
  bool truncated = false;
  std::vector<int> columns;
  int blank = 0;
  std::vector<int> widths;  // of the tip up to each column's end
  Run({ui::Call([&](HWND) {
    dropped = combo_->GetDroppedWidth();
    total = combo_->GetTotalWidth();
    truncated = combo_->IsTextTruncated();
    combo_->GetCurrentValueText(tip);
    blank = combo_->MeasureText(u" ");
    int end = 0;
    for (int column : {combo_->GetNameColumn(), combo_->GetSizeColumn(), combo_->GetTypeColumn()}) {
      // The running sum gives each column's right edge, which is where the next column's text has
      // to begin: the size after the name, the type after the size, the colour after the type.
      end += column;
      columns.push_back(end);
    }
    // Where each column's text begins in the tip.
    size_t at = tip.find(u"A3");
    // A text missing from the tip is noted as -1, which lies far from any real column edge and so
    // fails the comparison below.
    widths.push_back(at == std::u16string::npos ? -1 : combo_->MeasureText(tip.substr(0, at)));
    at = tip.find(u"Heavyweight");
    widths.push_back(at == std::u16string::npos ? -1 : combo_->MeasureText(tip.substr(0, at)));
    at = tip.find(u"Blue");
    widths.push_back(at == std::u16string::npos ? -1 : combo_->MeasureText(tip.substr(0, at)));
  })});
  EXPECT_TRUE(truncated);
  EXPECT_EQ(dropped, total);
  EXPECT_EQ(tip.rfind(u"Tray 2", 0), 0u) << pal::ToUtf8(tip);
  ASSERT_EQ(widths.size(), columns.size());
  // The tip is padded with whole blanks, so a column can miss its exact edge by up to the width of
  // one blank.
  for (size_t i = 0; i < columns.size(); ++i) EXPECT_LE(std::abs(widths[i] - columns[i]), blank) << i;
}

// The owner-drawn list of trays as it drops, pinned by a golden picture of
// the screen (PAL_UPDATE_GOLDEN=1 regenerates it).
TEST_F(TrayDialog, TheTrayListLooksAsItsGoldenPicture) {
  // The picture covers the whole screen, so its size is fixed before the dialog opens.
  sandbox_.Set("screen.width", "400");
  sandbox_.Set("screen.height", "340");
  Settings answers = kReported;
  answers["pfsst_UseComboBoxExtension"] = "On";
  answers["PaperColor"] = "White";
  Open(answers);
  Run({ui::Call([](HWND dialog) {
    SendDlgItemMessageW(dialog, IDC_TRAYFIN_TRAY, CB_SHOWDROPDOWN, TRUE, 0);
    const std::u16string out = u"C:\\tray_list.png";
    ASSERT_TRUE(ui::SaveScreen(out));
    EXPECT_TRUE(
        pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(CONTROLS_GOLDEN_DIR) / "tray_list.png"));
    // The list is folded up again before the closing click on OK.
    SendDlgItemMessageW(dialog, IDC_TRAYFIN_TRAY, CB_SHOWDROPDOWN, FALSE, 0);
  })});
}

// ---------------------------------------------------------------- tray paper menu

class TrayPaperMenu : public pal::test::SandboxTest {
 protected:
  controls_test::MetricUser metric_{sandbox_};
  // Reads the trays as they are when called, so a test must set its answers first. The first item
  // gets command 1, the second 2 and so on. The creator is gone on return, and the caller owns the
  // entry.
  std::unique_ptr<CMenuEntry> Menu() {
    CCtrCreator creator(ui_, model_.Data());
    return std::unique_ptr<CMenuEntry>(creator.CreateMenuEntry(nullptr, kLayoutMenuItem, "MI_PaperInDevice", 1));
  }
  std::vector<std::u16string> Texts(CMenuEntry& entry) {
    std::vector<std::u16string> out;
    for (const MENUITEMINFOW& item : entry.Items()) out.emplace_back(item.dwTypeData ? item.dwTypeData : u"");
    return out;
  }
  UIInfo ui_;
  TrayModel model_;
};

// Here the sample's trays are read from tray 1 on, not from tray 2 as in the tray choice. In the
// bypass case Tray1 reads 1, Bypass takes 2 and Tray2 reads 3, so the A5 reported for tray 2 must
// not appear. In the last case one tray drops out for its colour, one for its size and one for its
// type.
TEST_F(TrayPaperMenu, ThePapersOfTheTraysBecomeItemsOnceEach) {
  struct Case {
    const char* what;
    std::vector<std::string> bins;  // empty: the sample's
    Settings reported;
    std::vector<std::u16string> items;
  } cases[] = {
      {"two trays with one paper",
       {},
       {{"PaperSize_Tray1", "A4"}, {"PaperColor_Tray1", "White"}, {"PaperType_Tray1", "Plain"},
        {"PaperSize_Tray2", "A4"}, {"PaperColor_Tray2", "White"}, {"PaperType_Tray2", "Plain"},
        {"PaperSize_Tray3", "A4"}, {"PaperColor_Tray3", "White"}, {"PaperType_Tray3", "Plain"}},
       {u"A4, White, Plain"}},
      // Automatic trays are no trays; the bypass holds its place but gives
      // no paper, so the tray after it reads tray 3.
      {"the bypass counts",
       {"Auto", "Auto_Type_Color", "Tray1", "Bypass", "Tray2"},
       {{"PaperSize_Tray1", "A4"}, {"PaperColor_Tray1", "White"}, {"PaperType_Tray1", "Plain"},
        {"PaperSize_Tray2", "A5"}, {"PaperColor_Tray2", "White"}, {"PaperType_Tray2", "Plain"},
        {"PaperSize_Tray3", "A3"}, {"PaperColor_Tray3", "Blue"}, {"PaperType_Tray3", "Thick"}},
       {u"A4, White, Plain", u"A3, Blue, Heavyweight 1"}},
      {"unknown and empty trays stay out",
       {},
       {{"PaperSize_Tray1", "A4"}, {"PaperColor_Tray1", "*Undefined"}, {"PaperType_Tray1", "Plain"},
        {"PaperSize_Tray2", ""}, {"PaperColor_Tray2", "White"}, {"PaperType_Tray2", "Plain"},
        {"PaperSize_Tray3", "A3"}, {"PaperColor_Tray3", "White"}, {"PaperType_Tray3", "Custom_Paper02"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_.Data().answers = c.reported;
    // The model is shared by all the cases, so the list of an earlier case is cleared; otherwise
    // the next case with empty bins would not see the sample's own trays.
    model_.Data().option_lists.clear();
    if (!c.bins.empty()) model_.Data().option_lists["InputBin"] = c.bins;
    auto menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(*menu), c.items);
  }
}

// A tray holding a custom size offers it by its size; picking it sets the
// custom width and length in tenths of a millimetre before the size.
TEST_F(TrayPaperMenu, ACustomSizeIsOfferedBySizeAndPickingItSetsTheCustomSizeFirst) {
  model_.Data().answers = {{"PaperSize_Tray1", "*Size:210000,297000"},
                           {"PaperColor_Tray1", "White"},
                           {"PaperType_Tray1", "Plain"},
                           {"PaperSize_Tray2", ""},
                           {"PaperSize_Tray3", ""}};
  auto menu = Menu();
  ASSERT_NE(menu, nullptr);
  auto* papers = dynamic_cast<CMenuItems_PaperInDevice*>(menu.get());
  ASSERT_NE(papers, nullptr);
  ASSERT_EQ(papers->GetTrayPapers().size(), 1u);
  // The paper is kept as the option SpecifySize, which the setting can take, while the item's text
  // shows the measures.
  EXPECT_EQ(papers->GetTrayPapers()[0].size, "SpecifySize");
  EXPECT_EQ(Texts(*menu), (std::vector<std::u16string>{u"210x297mm, White, Plain"}));
  // The log is emptied so that its first entries come from the pick and not from building the
  // menu.
  model_.Data().changes.clear();
  menu->OnMenuCommand(1);
  ASSERT_GE(model_.Data().changes.size(), 3u);
  // Only the first three changes are compared, as the type and colour may follow. 210000
  // micrometres divided by 100 gives the 2100 of the setting.
  EXPECT_EQ(std::vector<std::string>(model_.Data().changes.begin(), model_.Data().changes.begin() + 3),
            (std::vector<std::string>{"CustomPageWidth=2100", "CustomPageLength=2970", "PaperSize=SpecifySize"}));
  EXPECT_EQ(model_.Value("CustomPageWidth"), "2100");
}

TEST_F(TrayPaperMenu, ThePaperInUseIsCheckedAndPickingAnotherSetsSizeTypeAndColour) {
  model_.Data().answers = {{"PaperSize_Tray1", "A4"}, {"PaperColor_Tray1", "White"}, {"PaperType_Tray1", "Plain"},
                           {"PaperSize_Tray2", "A3"}, {"PaperColor_Tray2", "Blue"},  {"PaperType_Tray2", "Plain"},
                           {"PaperSize_Tray3", ""}};
  model_.Set("PaperSize", "A4");
  model_.Set("PaperType", "Plain");
  model_.Set("PaperColor", "White");
  auto menu = Menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 2u);
  // The first paper matches the current size, type and colour and is checked; the second differs
  // in size and colour.
  EXPECT_EQ(menu->Items()[0].fState & MFS_CHECKED, MFS_CHECKED);
  EXPECT_EQ(menu->Items()[1].fState & MFS_CHECKED, 0u);
  EXPECT_TRUE(menu->OnMenuCommand(2));
  EXPECT_EQ(model_.Value("PaperSize"), "A3");
  EXPECT_EQ(model_.Value("PaperColor"), "Blue");
  // There are two items, so command 3 belongs to none of them and must be reported as not handled.
  EXPECT_FALSE(menu->OnMenuCommand(3));
}

TEST_F(TrayPaperMenu, WithoutBidirectionalCommunicationTheMenuHasNoItems) {
  model_.Data().answers = {{"PaperSize_Tray1", "A4"}, {"PaperColor_Tray1", "White"}, {"PaperType_Tray1", "Plain"},
                           {"GetTrayInfomation", "Off"}};
  auto menu = Menu();
  ASSERT_NE(menu, nullptr);
  // The entry is still created, but stays empty even though tray 1 reports a complete paper.
  EXPECT_TRUE(menu->Items().empty());
}

// The menu of the tray papers over the dialog, as it pops up, pinned by a
// golden picture of the screen; the paper picked becomes the settings.
TEST_F(TrayDialog, TheTrayPaperMenuLooksAsItsGoldenPictureAndPicksThePaper) {
  sandbox_.Set("screen.width", "400");
  sandbox_.Set("screen.height", "340");
  Settings answers = {{"PaperSize_Tray1", "A4"},   {"PaperColor_Tray1", "White"}, {"PaperType_Tray1", "Plain"},
                      {"PaperSize_Tray2", "A3"},   {"PaperColor_Tray2", "Blue"},  {"PaperType_Tray2", "Thick"},
                      {"PaperSize_Tray3", "*Size:210000,297000"}, {"PaperColor_Tray3", "Yellow"},
                      {"PaperType_Tray3", "Plain"}};
  model_ = std::make_unique<TrayModel>();
  model_->Data().answers = answers;
  model_->Set("PaperSize", "A4");
  model_->Set("PaperType", "Plain");
  model_->Set("PaperColor", "White");
  // The dialog gets no controls of its own, since the menu is made inside the first step. The
  // harness is built here and not by Open, because the current paper has to be set on the model
  // first.
  harness_ = std::make_unique<DialogHarness>(model_->Data(), [](HWND, auto&) {});
  bool picked = false;
  Run({ui::Call([&](HWND dialog) {
         CCtrCreator creator(ui_, model_->Data());
         std::unique_ptr<CMenuEntry> entry(creator.CreateMenuEntry(dialog, kLayoutMenu, "MN_D094_TrayPaper", 1));
         auto* menu = dynamic_cast<CMenu*>(entry.get());
         ASSERT_NE(menu, nullptr);
         // A popup menu is placed in screen coordinates, so the point inside the dialog is
         // converted.
         POINT at{20, 60};
         ClientToScreen(dialog, &at);
         // TrackPopup returns only when the menu closes, so the next two steps run while this one
         // is still waiting: the picture is taken of the open menu, then the click picks the item
         // and lets this call return.
         picked = menu->TrackPopup(at);
       }),
       ui::Call([](HWND) {
         const std::u16string out = u"C:\\tray_paper_menu.png";
         ASSERT_TRUE(ui::SaveScreen(out));
         EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                              std::filesystem::path(CONTROLS_GOLDEN_DIR) / "tray_paper_menu.png"));
       }),
       ui::ClickText(u"A3, Blue, Heavyweight 1")});
  EXPECT_TRUE(picked);
  EXPECT_EQ(model_->Value("PaperSize"), "A3");
  // The item shows the display name without its weight note, but the setting must receive the
  // option's own name, Thick.
  EXPECT_EQ(model_->Value("PaperType"), "Thick");
  EXPECT_EQ(model_->Value("PaperColor"), "Blue");
}

#if defined(ADC_STANDIN)
// The trays a retrieval of the printer's options wrote are the menu's
// papers: the auto-configuration module stood in for by the data-map
// tests' recording module.
TEST_F(TrayPaperMenu, TheTraysARetrievalWroteAppearInTheMenu) {
  core_test::PutCopy(core_test::kDriverFolder + u"autoconf.dll", ADC_STANDIN);
  // Loading the same path twice in a process gives the same module, so answers set through this
  // handle also hold for a later load of it.
  HMODULE module = LoadLibraryW((core_test::kDriverFolder + u"autoconf.dll").c_str());
  ASSERT_NE(module, nullptr);
  auto answer = reinterpret_cast<void (*)(const char*, INT, INT, const char*)>(GetProcAddress(module, "AdcStandin_Answer"));
  auto tray = reinterpret_cast<void (*)(std::uint16_t, INT, INT, INT, INT, const char*, const char*)>(
      GetProcAddress(module, "AdcStandin_Tray"));
  ASSERT_TRUE(answer && tray);
  // All the answers must be in place before Retrieve runs. The count of 3 given for the trays
  // matches the three tray calls below.
  answer("open", 0, 0, "");
  answer("select", 0, 0, "");
  answer("_KVZADC_NetworkAddress", 0, 0, "10.0.0.7");
  answer("_KVZADC_CommunityName", 0, 0, "public");
  answer("trays", 0, 3, "");
  answer("traysEx", 0, 3, "");
  tray(0, 0, 210000, 297000, 0, "stationery", "white");
  // The sizes are micrometres, so 297000 by 420000 is A3. The module counts trays from 0 and the
  // settings from 1, so this one becomes PaperSize_Tray2.
  tray(1, 0, 297000, 420000, 0, "heavyweight 1", "blue");
  tray(2, 0, 210000, 297000, 0, "stationery", "white");
  {
    // The inner block ends the control before the module is freed further down.
    Kvpf::CADCInfomationControl control(nullptr, &model_.Data());
    std::string address;
    ASSERT_EQ(control.Retrieve(Kvpf::kAdcSilent, address), 0);
  }
  EXPECT_EQ(model_.Value("PaperSize_Tray2"), "A3");
  auto menu = Menu();
  ASSERT_NE(menu, nullptr);
  // The first and third trays report the same paper and share one item. The reported "stationery"
  // arrives as Plain and "heavyweight 1" as the heavy paper.
  EXPECT_EQ(Texts(*menu), (std::vector<std::u16string>{u"A4, White, Plain", u"A3, Blue, Heavyweight 1"}));
  menu.reset();
  FreeLibrary(module);
}
#endif

}  // namespace
