// Mixed paper sizes on the sample: the pair table and the size classes,
// the settings dialog with its open state, partner size and note, and the
// pictures it shows under each pattern and page description language.
#include <algorithm>
#include <set>
#include <vector>

#include "MixBitmap.h"
#include "MixBitmapQDV.h"
#include "MixedSizeRes.h"
#include "MixedSizeSettings.h"
#include "PaperSummary.h"
#include "StartupTables.h"
#include "dialogs_fixture.h"

namespace {

using namespace dialogs_test;
using Kvpf::LayerEntry;

constexpr const char* kDialog = "DLG_D010_MixedSizeSettings";
constexpr const char* kPicture = "BMP_D010_MixBitmap";
// The two notes the settings dialog can show, spelled out here and compared whole with the text of
// IDC_MIXSIZE_INFO, so a change of either wording has to be made here too.
constexpr const char16_t* kInfoA = u"The pages of the other size print in the orientation of the job.";
constexpr const char16_t* kInfoB = u"The pages of the other size are turned to fit the paper.";

TEST(MixedSizePartner, EveryPairSizeNamesItsHalfOrDoubleAndOthersNone) {
  // Each pair appears in both directions. The lower-case "a4" finds nothing because names are
  // compared with their case, and the empty name has no partner either.
  const std::pair<const char*, const char*> cases[] = {
      {"A3", "A4"},
      {"A4", "A3"},
      {"B4", "B5"},
      {"B5", "B4"},
      {"Tabloid", "Letter"},
      {"Letter", "Tabloid"},
      {"8KAI", "16KAI"},
      {"16KAI", "8KAI"},
      {"8KAI_GCO", "16KAI_GCO"},
      {"16KAI_GCO", "8KAI_GCO"},
      {"Legal", ""},
      {"a4", ""},
      {"", ""},
  };
  for (const auto& [paper, partner] : cases) {
    // The output starts with a leftover value so that a paper without a partner must empty it as
    // well as return false. For "Legal" an untouched "stale" would fail the second check.
    std::string out = "stale";
    EXPECT_EQ(Kvpf::GetMixedSizePartner(paper, out), *partner != '\0') << paper;
    EXPECT_EQ(out, partner) << paper;
  }
  // Here one string is both input and output. An implementation that empties the output before it
  // has finished with the input could lose the name "B5" and find nothing.
  std::string same = "B5";
  EXPECT_TRUE(Kvpf::GetMixedSizePartner(same, same)) << "input and output may be one text";
  EXPECT_EQ(same, "B4");
}

// Adds to the dialog fixture the start-up tables and a public devmode holding the orientation.
// Tests change settings in two ways: Set writes them to the model, while Data().answers replaces
// what a read returns until it is cleared, leaving the stored setting as it was.
class MixedSizeTest : public DialogTest {
 protected:
  void SetUp() override {
    // The base goes first because it makes the model, which BindDevmode reaches through Data() and
    // model_.
    DialogTest::SetUp();
    // Whether the tables existed has to be asked before they are created. Only then can TearDown
    // tell tables made by this test from tables that were already there, which it must leave
    // alone.
    madeTables_ = !Kvpf::AreStartupTablesMade();
    Kvpf::CreateStartupTables();
    BindDevmode();
  }
  // The orientation is kept in the public part of the settings, as a
  // sheet hands it over.
  void BindDevmode() {
    // Cleared first so that no field carries over. dmSize gives the size of the public structure,
    // and DM_ORIENTATION in dmFields marks dmOrientation as a field that holds a value. The model
    // gets the address of a member, which outlives it because TearDown drops the model before the
    // fixture goes. Remake builds a new model without this binding, so a test that used it would
    // have to call BindDevmode again.
    devmode_ = DEVMODEW{};
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmFields = DM_ORIENTATION;
    devmode_.dmOrientation = DMORIENT_PORTRAIT;
    Data().SetPublicDevmode(&devmode_);
    model_->Mgr().Init(1);
  }
  // Every setting the pictures read back at its default.
  void Fresh() {
    // This writes stored settings only. It clears neither the replaced answers nor the list of
    // unreadable features, so a test that uses those must clear them itself. Mixed sizes end up
    // off and PDLKind at QDV, so tests that need something else set it after this call.
    SetAll({{"PaperSize", "A4"},
            {"Orientation", "Portrait"},
            {"StapleInMenu", "Off"},
            {"PunchHoleInMenu", "None"},
            {"ZFoldHalfSheet", "Off"},
            {"ZFoldHalfSheetOrientation", "LeftBind"},
            {"MixPageOrientation", "Portrait"},
            {"ImageRotation", "Off"},
            {"EnableMixSizePrint", "False"},
            {"FitToOrientation", "Off"},
            {"BindPosition", "Pattern1"},
            {"pfsst_MixSizeSettingPattern", "First"},
            {"PDLKind", "QDV"}});
  }
  void TearDown() override {
    // The tables go before the base drops the model, the reverse of the order in SetUp.
    if (madeTables_) Kvpf::DeleteStartupTables();
    DialogTest::TearDown();
  }
  void Set(const std::string& feature, const std::string& option) { model_->Set(feature, option); }
  void SetAll(std::initializer_list<std::pair<const char*, const char*>> values) {
    // Settings are written one by one in the order listed, so a later entry for the same feature
    // wins.
    for (const auto& [feature, option] : values) Set(feature, option);
  }
  bool madeTables_ = false;
  DEVMODEW devmode_{};
};

TEST_F(MixedSizeTest, PaperSizeInMacroFollowsTheModelsBigAndSmallLists) {
  struct Case {
    const char* paper;
    bool small;
    bool big;
  };
  // The sample lists A4, A5 and Letter as small, A3, Legal, Tabloid and
  // Ledger as big.
  const Case cases[] = {{"A4", true, false},
                        {"Letter", true, false},
                        {"A3", false, true},
                        {"Legal", false, true},
                        {"EnvDL", false, false}};
  // The two lists are asked separately because a paper may be in neither: EnvDL must give false
  // twice, so "not small" may not be read as "big".
  for (const Case& c : cases) {
    Set("PaperSize", c.paper);
    EXPECT_EQ(Kvpf::IsPaperSizeInMacro(Data(), "@CM_PaperSize_Small"), c.small) << c.paper;
    EXPECT_EQ(Kvpf::IsPaperSizeInMacro(Data(), "@CM_PaperSize_Big"), c.big) << c.paper;
  }
  EXPECT_FALSE(Kvpf::IsPaperSizeInMacro(Data(), "@CM_PaperSize_Medium")) << "a macro the model lacks";
}

TEST_F(MixedSizeTest, OpenStateHoldsUntilOkOrCancel) {
  std::vector<std::string> open;
  // The step runs while the dialog is open and records the state at that moment, whereas the
  // checks after Open see the state once the dialog has closed. The same step is queued for both
  // runs, so two entries are expected, one for OK and one for Cancel.
  auto note = ui::Call([&](HWND) { open.push_back(Value("IsOpenMixSizeDialog")); });
  EXPECT_EQ(Open(kDialog, {note, ui::Click(IDOK)}), IDOK);
  EXPECT_EQ(Value("IsOpenMixSizeDialog"), "False");
  EXPECT_EQ(Open(kDialog, {note, ui::Click(IDCANCEL)}), IDCANCEL);
  EXPECT_EQ(Value("IsOpenMixSizeDialog"), "False");
  EXPECT_EQ(open, (std::vector<std::string>{"True", "True"}));
  EXPECT_TRUE(ShownMessages().empty()) << "no change notice without four staples";
}

// A dialog whose controls refuse the first OK.
class RefusingOnce : public Kvpf::CDlgMixedSizeSettings {
 public:
  using CDlgMixedSizeSettings::CDlgMixedSizeSettings;
  // The count is tested before it is raised. On the first OK 0 > 0 is false, so the call refuses
  // without asking the base class; on the second 1 > 0 holds and the base class decides.
  bool ValidateOnApply(Kvpf::CMsgInfo& msg) override {
    return refused_++ > 0 && CDlgMixedSizeSettings::ValidateOnApply(msg);
  }

 private:
  int refused_ = 0;
};

TEST_F(MixedSizeTest, ARefusedOkKeepsTheDialogOpenAndItsStateTrue) {
  std::vector<std::string> open;
  auto note = ui::Call([&](HWND) { open.push_back(Value("IsOpenMixSizeDialog")); });
  // Built directly instead of through Open of the fixture, which would get the dialog from
  // CDspCreator and not this subclass. The steps are queued before the dialog opens, and the note
  // sits between the two OKs so that it runs only if the first one left the dialog open.
  RefusingOnce dialog(ui_, Data(), kDialog, true);
  ui::Queue({ui::Click(IDOK), note, ui::Click(IDOK)});
  EXPECT_EQ(dialog.Open(), IDOK);
  EXPECT_EQ(open, (std::vector<std::string>{"True"})) << "still open after the refused OK";
  EXPECT_EQ(Value("IsOpenMixSizeDialog"), "False");
}

TEST_F(MixedSizeTest, FourStaplesUnderQdvAreAnnouncedAsGoingOffAndNothingChanges) {
  struct Case {
    const char* pdl;
    const char* staple;
    bool notice;
  };
  // Only the first row meets both conditions. Each of the other two breaks one of them, the number
  // of staples or the page description language, and must stay silent.
  const Case cases[] = {{"QDV", "Staple4", true}, {"QDV", "Staple2", false}, {"PS", "Staple4", false}};
  for (const Case& c : cases) {
    // Drops the messages of the previous case. Otherwise the notice of the first row would still
    // be counted in the second, which expects none.
    ui::Reset();
    Set("PDLKind", c.pdl);
    // The staple is given as a replaced answer and not stored. Once the answers are cleared below,
    // the read reaches the stored setting, which must still be "Off" if the dialog wrote nothing.
    model_->Data().answers["StapleInMenu"] = c.staple;
    EXPECT_EQ(Open(kDialog, {ui::Click(IDCANCEL)}), IDCANCEL);
    const std::vector<std::u16string> shown = ShownMessages();
    // Stops the test on a wrong count, since shown[0] below needs an entry to exist.
    ASSERT_EQ(shown.size(), c.notice ? 1u : 0u) << c.pdl << " " << c.staple;
    if (c.notice) {
      EXPECT_EQ(shown[0],
                u"Settings Changed: These settings were changed to resolve a conflict:\n    Staple: No Staple\r\n");
    }
    model_->Data().answers.clear();
    EXPECT_EQ(Value("StapleInMenu"), "Off") << "the notice changes no setting";
  }
}

TEST_F(MixedSizeTest, PartnerOfB5IsB4) {
  model_->Data().answers["PaperSize"] = "B5";
  // The display name differs from the option name on purpose. Seeing "B4 (JIS)" shows that the
  // dialog found the partner B4 and then looked up its display name instead of printing the
  // option.
  model_->Data().option_names[{"PaperSize", "B4"}] = u"B4 (JIS)";
  std::vector<std::u16string> shown;
  Open(kDialog, {Note(shown, IDC_MIXSIZE_PAGESIZE), ui::Click(IDCANCEL)});
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"B4 (JIS)"}));
}

TEST_F(MixedSizeTest, PartnerSizeShowsTheOtherSizesDisplayNameOrNothing) {
  // Legal has no partner, so its size field must be empty while the title beside it keeps its
  // text.
  const std::pair<const char*, const char16_t*> cases[] = {{"A3", u"A4"}, {"Letter", u"Tabloid"}, {"Legal", u""}};
  for (const auto& [paper, partner] : cases) {
    Set("PaperSize", paper);
    std::vector<std::u16string> shown, title;
    Open(kDialog, {Note(shown, IDC_MIXSIZE_PAGESIZE), Note(title, IDC_MIXSIZE_PAGESIZE_TITLE), ui::Click(IDCANCEL)});
    EXPECT_EQ(shown, (std::vector<std::u16string>{partner})) << paper;
    EXPECT_EQ(title, (std::vector<std::u16string>{u"Other Paper Size:"})) << "the label is the separate title";
  }
}

TEST_F(MixedSizeTest, NoteFollowsPaperClassOrientationsAndRotation) {
  struct Case {
    const char* enable;
    const char* pattern;
    const char* fit;
    const char* paper;
    const char* rotation;
    const char* orientation;
    const char* mix;
    const char16_t* note;
  };
  // Neighbouring rows mostly differ in one value, which shows what decides. For A4 under the first
  // pattern, changing the rotation from Off to Landscape turns B into A, and then changing the
  // orientation to Landscape turns it back to B. For A3, rotation Portrait with a landscape job
  // gives A, and either a portrait job or rotation All gives B.
  const Case cases[] = {
      // Mixed sizes off: always A.
      {"False", "Second", "On", "A4", "Portrait", "Portrait", "Landscape", kInfoA},
      // The second pattern fitting to orientation: by the rotation alone.
      {"True", "Second", "On", "EnvDL", "Portrait", "Portrait", "Portrait", kInfoB},
      {"True", "Second", "On", "EnvDL", "Off", "Landscape", "Landscape", kInfoA},
      // Not fitting: by the paper class as under the first pattern.
      {"True", "Second", "Off", "A4", "Off", "Portrait", "Landscape", kInfoB},
      // A small paper.
      {"True", "First", "Off", "A4", "Off", "Portrait", "Landscape", kInfoB},
      {"True", "First", "Off", "A4", "Landscape", "Portrait", "Landscape", kInfoA},
      {"True", "First", "Off", "A4", "Landscape", "Landscape", "Landscape", kInfoB},
      // A big paper.
      {"True", "First", "Off", "A3", "Portrait", "Landscape", "Portrait", kInfoA},
      {"True", "First", "Off", "A3", "Portrait", "Portrait", "Portrait", kInfoB},
      {"True", "First", "Off", "A3", "All", "Landscape", "Portrait", kInfoB},
      // Neither listed: A.
      {"True", "First", "Off", "EnvDL", "Portrait", "Portrait", "Portrait", kInfoA},
  };
  for (const Case& c : cases) {
    // All seven settings are written for every row because the model is shared by the whole loop,
    // and one left out would keep the value of the row before.
    SetAll({{"EnableMixSizePrint", c.enable},
            {"pfsst_MixSizeSettingPattern", c.pattern},
            {"FitToOrientation", c.fit},
            {"PaperSize", c.paper},
            {"ImageRotation", c.rotation},
            {"Orientation", c.orientation},
            {"MixPageOrientation", c.mix}});
    std::vector<std::u16string> shown;
    Open(kDialog, {Note(shown, IDC_MIXSIZE_INFO), ui::Click(IDCANCEL)});
    EXPECT_EQ(shown, (std::vector<std::u16string>{c.note}))
        << c.enable << " " << c.pattern << " " << c.fit << " " << c.paper << " " << c.rotation << " " << c.orientation
        << " " << c.mix;
  }
}

TEST_F(MixedSizeTest, UnreadableMixedSizeSwitchGoesByThePaper) {
  SetAll({{"PaperSize", "A4"}, {"ImageRotation", "Off"}, {"MixPageOrientation", "Landscape"}});
  // A switch that cannot be read must not count as off. Off would give note A whatever the paper,
  // while A4 with no rotation and a landscape other page gives B, so the expected text tells the
  // two apart.
  model_->Data().unreadable = {"EnableMixSizePrint"};
  std::vector<std::u16string> shown;
  Open(kDialog, {Note(shown, IDC_MIXSIZE_INFO), ui::Click(IDCANCEL)});
  EXPECT_EQ(shown, (std::vector<std::u16string>{kInfoB}));
}

// ---------------------------------------------------------------- whole pictures

TEST_F(MixedSizeTest, TheCodeTableGivesEachCodeItsOwnIdInOrder) {
  // No dialog window is needed to fill and read the code table, so the handle is null.
  Kvpf::CBitmapCtrl_MixBitmap picture(ui_, Data(), nullptr, kPicture);
  picture.InitBitmapIDMap();
  const auto& map = picture.GetBitmapIDMap();
  ASSERT_EQ(map.size(), Kvpf::CBitmapCtrl_MixBitmap::kCodeCount) << "every code once";
  std::set<int> ids;
  for (const auto& [code, id] : map) ids.insert(id);
  // As many different ids as codes means that no two codes share a picture. The smallest and
  // largest id below then fix the range that the resource test at the end of the file walks
  // through.
  EXPECT_EQ(ids.size(), map.size());
  EXPECT_EQ(*ids.begin(), 55800);
  EXPECT_EQ(*ids.rbegin(), 56569);
  // The codes are sums. 1024 is plain A4 and 2048 plain A3; one staple adds 256, so 1280 is a
  // stapled A4, and two holes add 1, so 1025 is a punched A4. 4096 and 4097 stand outside the sums
  // and carry the portrait and landscape defaults, 56568 and 56569.
  const std::pair<uint32_t, int> rows[] = {{1024, 55800},
                                           {2048, 55864},
                                           {1280, 56056},
                                           {1025, 55928},
                                           {2813, 56567},
                                           {4096, 56568},
                                           {4097, 56569},
                                           // The folded rows without staple and punch, in their own order.
                                           {1024 + 4 + 16, 55809},
                                           {2048 + 4 + 8, 55872}};
  for (const auto& [code, id] : rows) {
    ASSERT_TRUE(map.count(code)) << code;
    EXPECT_EQ(map.at(code), id) << code;
  }
  EXPECT_FALSE(map.count(3072)) << "a staple-free big sheet has no picture of its own";
}

TEST_F(MixedSizeTest, FirstPatternPictureFollowsTheCheckBoxAndSettings) {
  struct Case {
    bool checked;
    std::initializer_list<std::pair<const char*, const char*>> settings;
    int id;
  };
  // Staple-free binding adds 1024. On A4 that makes 1024 + 1024 = 2048, the code of plain A3,
  // hence 55864. On A3 it makes 2048 + 1024 = 3072, which the table lacks, so the orientation
  // picks 56569. An unknown paper such as Legal is a different case and gives 56568 even in
  // landscape.
  const Case cases[] = {
      {false, {{"Orientation", "Landscape"}}, 56569},
      {false, {}, 56568},
      {true, {}, 55800},
      {true, {{"PaperSize", "A3"}}, 55864},
      {true, {{"StapleInMenu", "Staple1"}}, 56056},
      // Staple-free binding carries into the paper's weight: A4 counts as A3.
      {true, {{"StapleInMenu", "Stapless1"}}, 55864},
      // A code the table lacks: the default by orientation.
      {true, {{"StapleInMenu", "Stapless1"}, {"PaperSize", "A3"}, {"Orientation", "Landscape"}}, 56569},
      {true, {{"PunchHoleInMenu", "2Hole"}}, 55928},
      // A size the weights lack: the plain portrait picture even in landscape.
      {true, {{"PaperSize", "Legal"}, {"Orientation", "Landscape"}}, 56568},
  };
  for (const Case& c : cases) {
    Fresh();
    // Has to follow Fresh, which sets PDLKind to QDV.
    Set("PDLKind", "PS");
    model_->Data().answers.clear();
    for (const auto& [feature, option] : c.settings) model_->Data().answers[feature] = option;
    int id = 0;
    Open(kDialog, {ui::Call([&](HWND dialog) {
                     // The box is set by message, not clicked, and the picture built on this
                     // dialog goes by the box. Fresh leaves EnableMixSizePrint at "False", yet the
                     // checked rows expect real pictures. InitBitmapIDMap comes before GetBitmapId
                     // so that the code has a table to be looked up in.
                     SendMessageW(GetDlgItem(dialog, IDC_MIXSIZE_ENABLE), BM_SETCHECK,
                                  c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
                     Kvpf::CBitmapCtrl_MixBitmap picture(ui_, Data(), dialog, kPicture);
                     picture.InitBitmapIDMap();
                     id = picture.GetBitmapId();
                   }),
                   ui::Click(IDCANCEL)});
    EXPECT_EQ(id, c.id) << c.checked << " " << c.settings.size();
  }
}

TEST_F(MixedSizeTest, FirstPatternDialogShowsThePictureOfTheSettings) {
  Set("PDLKind", "PS");
  SetAll({{"PaperSize", "A3"}, {"StapleInMenu", "Staple1"}});
  // The picture is taken after the click and before OK, so it shows the box already ticked, and OK
  // then stores the setting checked below.
  EXPECT_EQ(Open(kDialog, {ui::Click(IDC_MIXSIZE_ENABLE), Picture("mixed_size.png"), ui::Click(IDOK)}), IDOK);
  EXPECT_EQ(Value("EnableMixSizePrint"), "True");
}

TEST_F(MixedSizeTest, SecondPatternPictureGoesByItsSixDigitCode) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> settings;
    uint32_t code;
    int id;
  };
  // From the left the digits are binding position, fit, rotation and other page's orientation,
  // then paper class and job orientation. Fit on is 1 and off is 2. With fit off the binding digit
  // is left out, so Pattern2 still gives 0x21111; with fit on it leads, as in 0x211111. 0x28122
  // reads fit off, rotation All, other page portrait, then A3 and landscape. Different codes may
  // share a picture: 0x21111 and 0x111111 both give 27202.
  const Case cases[] = {
      {{}, 0x21111, 27202},
      {{{"BindPosition", "Pattern2"}}, 0x21111, 27202},
      {{{"FitToOrientation", "On"}, {"BindPosition", "Pattern2"}}, 0x211111, 27235},
      {{{"FitToOrientation", "On"}}, 0x111111, 27202},
      {{{"PaperSize", "A3"}, {"ImageRotation", "All"}, {"Orientation", "Landscape"}}, 0x28122, 27220},
      {{{"ImageRotation", "Landscape"}, {"MixPageOrientation", "Landscape"}}, 0x24211, 27200},
      // Neither small nor big: the default by orientation.
      {{{"PaperSize", "EnvDL"}}, 0, 27264},
      {{{"PaperSize", "EnvDL"}, {"Orientation", "Landscape"}}, 0, 27265},
      // Mixed sizes off: the default whatever the code.
      {{{"EnableMixSizePrint", "False"}}, 0x21111, 27264},
  };
  for (const Case& c : cases) {
    Fresh();
    SetAll({{"pfsst_MixSizeSettingPattern", "Second"}, {"EnableMixSizePrint", "True"}});
    // The row's settings come last so that they can override the two above, as the row that
    // switches mixed sizes off does.
    SetAll(c.settings);
    Kvpf::CBitmapCtrl_MixBitmap_Second picture(ui_, Data(), nullptr, kPicture);
    EXPECT_EQ(picture.GetPictureCode(), c.code) << std::hex << c.code;
    EXPECT_EQ(picture.GetBitmapId(), c.id) << std::hex << c.code;
  }
}

// ---------------------------------------------------------------- layered pictures

TEST(MixLayerTables, TheOverlayTablesHoldTheirTellingRowsAndShapes) {
  EXPECT_EQ(Kvpf::MixFirstOverlayLayer(0), (LayerEntry{24040, 80, 44, 3}));
  EXPECT_EQ(Kvpf::MixFirstOverlayLayer(4), (LayerEntry{24042, 75, 57, 3}));
  EXPECT_EQ(Kvpf::MixFirstOverlayLayer(128), (LayerEntry{24056, 97, 87, 3}));
  EXPECT_EQ(Kvpf::MixFirstOverlayLayer(255), (LayerEntry{24119, 87, 85, 3}));
  EXPECT_EQ(Kvpf::MixSecondOverlayLayer(16), (LayerEntry{24124, 68, 26, 3}));
  EXPECT_EQ(Kvpf::MixThirdOverlayLayer(0), (LayerEntry{24140, 35, 53, 3}));
  EXPECT_EQ(Kvpf::MixThirdOverlayLayer(16), (LayerEntry{24043, 48, 63, 3}));
  EXPECT_EQ(Kvpf::MixThirdOverlayLayer(255), (LayerEntry{24155, 55, 41, 3}));

  std::set<int> first, second, third;
  int firstEmpty = 0, secondEmpty = 0;
  for (int i = 0; i < 256; ++i) {
    // Bit 0x80 of the index marks a folded sheet and bit 0x10 a big one. The first and second
    // overlay tables divide the indexes between them: an unfolded big sheet has a row in the
    // second only, every other index in the first only. Index 16 is thus filled in the second
    // table, while 0, 4, 128 and 255 are filled in the first.
    const bool unfoldedBig = (i & 0x80) == 0 && (i & 0x10) != 0;
    const LayerEntry& a = Kvpf::MixFirstOverlayLayer(i);
    const LayerEntry& b = Kvpf::MixSecondOverlayLayer(i);
    const LayerEntry& c = Kvpf::MixThirdOverlayLayer(i);
    EXPECT_EQ(a.id == 0, unfoldedBig) << i;
    EXPECT_EQ(b.id == 0, !unfoldedBig) << i;
    EXPECT_NE(c.id, 0) << i;
    // A layer is drawn in mode 3; an empty one is four zeros.
    for (const LayerEntry* layer : {&a, &b, &c})
      EXPECT_TRUE(layer->id ? layer->plane == 3 : *layer == LayerEntry{}) << i << " " << layer->id;
    if (a.id)
      first.insert(a.id);
    else
      ++firstEmpty;
    if (b.id)
      second.insert(b.id);
    else
      ++secondEmpty;
    third.insert(c.id);
  }
  // Half of the 256 indexes have bit 0x80 clear, and half of those have 0x10 set, which makes 64
  // unfolded big ones. The first table is empty there and the second everywhere else, 256 - 64 =
  // 192.
  EXPECT_EQ(firstEmpty, 64);
  EXPECT_EQ(secondEmpty, 192);
  // The 80 ids fill 24040 to 24119 and the 16 ids below fill 24124 to 24139 without a gap. The
  // third table's 24 ids are scattered between its two ends and partly repeat those of the first
  // table, 24042 for one.
  EXPECT_EQ(first.size(), 80u);
  EXPECT_EQ(*first.begin(), 24040);
  EXPECT_EQ(*first.rbegin(), 24119);
  EXPECT_EQ(second.size(), 16u);
  EXPECT_EQ(*second.begin(), 24124);
  EXPECT_EQ(*second.rbegin(), 24139);
  EXPECT_EQ(third.size(), 24u);
  EXPECT_EQ(*third.begin(), 24042);
  EXPECT_EQ(*third.rbegin(), 24155);
}

TEST_F(MixedSizeTest, LayeredPictureBuildsItsLayersFromTheSettings) {
  constexpr LayerEntry kNone{};
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> settings;
    std::vector<LayerEntry> layers;
  };
  // The position in the list matters, since empty layers keep their slot. With mixed sizes on
  // there are seven entries, the fifth being the page on the sheet of the job's size. The fold
  // mark, when there is one, is an extra entry after the page, so the last row has eight and its
  // staple moves one place back. With mixed sizes off a single whole picture remains.
  const Case cases[] = {
      {{{"EnableMixSizePrint", "False"}}, {{56568, 0, 0, 3}}},
      {{{"EnableMixSizePrint", "False"}, {"Orientation", "Landscape"}}, {{56569, 0, 0, 3}}},
      // A4 in portrait, nothing else: the empty rows of the second overlay,
      // the staples and the punch holes are layers too; no fold mark.
      {{}, {{24034, 32, 31, 3}, {24040, 80, 44, 3}, {24036, 27, 26, 3}, kNone, {24140, 35, 53, 3}, kNone, kNone}},
      // A3 with one staple: the big sheet's staple at its place.
      {{{"PaperSize", "A3"}, {"StapleInMenu", "Staple1"}},
       {{24037, 40, 19, 3},
        kNone,
        {24121, 35, 14, 3},
        {24124, 68, 26, 3},
        {24043, 48, 63, 3},
        {23806, 38, 17, 3},
        kNone}},
      // Folded, no staple, no punch: the named layers where the table has them.
      {{{"ZFoldHalfSheet", "On"}},
       {{26178, 63, 31, 3}, {26162, 18, 87, 3}, {24036, 80, 27, 3}, kNone, {24140, 89, 53, 3}, kNone, kNone}},
      // Folded with a staple: no names, every layer from its table.
      {{{"ZFoldHalfSheet", "On"}, {"StapleInMenu", "Staple1"}},
       {{24038, 32, 31, 3},
        {24056, 97, 87, 3},
        {24036, 27, 26, 3},
        kNone,
        {24140, 35, 53, 3},
        {23806, 29, 28, 3},
        kNone}},
      // A big sheet folded to the right: the fold mark goes by its name even
      // with a staple.
      {{{"ZFoldHalfSheet", "On"},
        {"ZFoldHalfSheetOrientation", "RightBind"},
        {"PaperSize", "A3"},
        {"Orientation", "Landscape"},
        {"StapleInMenu", "Staple1"}},
       {{24036, 32, 31, 3},
        {24066, 87, 85, 3},
        {24122, 27, 14, 3},
        kNone,
        {24148, 55, 41, 3},
        {26180, 104, 41, 3},
        {23806, 30, 29, 3},
        kNone}},
  };
  for (const Case& c : cases) {
    Fresh();
    Set("EnableMixSizePrint", "True");
    SetAll(c.settings);
    Kvpf::CBitmapCtrl_MixBitmap_QDV picture(ui_, Data(), nullptr, kPicture);
    // UpdateState takes the settings into the layer state, and BuildLayers works from that state,
    // so the order cannot be swapped.
    picture.UpdateState(0);
    ASSERT_TRUE(picture.BuildLayers());
    EXPECT_EQ(picture.GetLayers(), c.layers) << c.settings.size();
  }
}

// The page on the sheet of the job's size comes by name when the job is
// folded without staple or punch, else from the third overlay table; both
// use the same pictures, so the same settings must pick the same one.
TEST_F(MixedSizeTest, NamedAndTabledPageLayersShowTheSamePicture) {
  // The pair sizes of the sample, small and big.
  const char* papers[] = {"A4", "Letter", "A3", "Tabloid"};
  const char* orientations[] = {"Portrait", "Landscape"};
  const char* rotations[] = {"Off", "Portrait", "Landscape", "All"};
  const char* sides[] = {"LeftBind", "RightBind"};
  // Builds a new picture for the given staple setting and returns its fifth layer, the page. With
  // "Off" the layer may come by name, with "Staple1" it comes from the table. A list that is too
  // short gives an empty layer instead of a read past its end.
  auto pageLayer = [&](const char* staple) {
    Set("StapleInMenu", staple);
    Kvpf::CBitmapCtrl_MixBitmap_QDV picture(ui_, Data(), nullptr, kPicture);
    picture.UpdateState(0);
    EXPECT_TRUE(picture.BuildLayers());
    const Kvpf::LayerList& layers = picture.GetLayers();
    return layers.size() > 4 ? layers[4] : LayerEntry{};
  };
  int named = 0;
  for (const char* paper : papers)
    for (const char* orientation : orientations)
      for (const char* rotation : rotations)
        for (const char* side : sides) {
          Fresh();
          SetAll({{"EnableMixSizePrint", "True"},
                  {"ZFoldHalfSheet", "On"},
                  {"ZFoldHalfSheetOrientation", side},
                  {"PaperSize", paper},
                  {"Orientation", orientation},
                  {"ImageRotation", rotation}});
          const LayerEntry byName = pageLayer("Off");
          const LayerEntry byTable = pageLayer("Staple1");
          // If both layers came back empty they would compare equal and be skipped as unnamed, so
          // the table's layer must be there first.
          ASSERT_NE(byTable.id, 0) << paper << " " << orientation << " " << rotation;
          // A named layer has a place of its own; without a name the
          // folded page falls back to the table's row.
          if (byName == byTable) continue;
          ++named;
          // Only the ids are compared, because the named layer is placed differently.
          EXPECT_EQ(byName.id, byTable.id) << paper << " " << orientation << " " << rotation << " " << side;
        }
  // Guards against a loop that skips every combination and so checks nothing. Of the 4 x 2 x 4 x 2
  // = 64 combinations one binding side is named, which leaves 32.
  EXPECT_EQ(named, 32) << "the start-up table names the page of each paper, orientation and rotation on one side";
}

TEST_F(MixedSizeTest, LayeredPictureRepaintsOnlyWhenItsStateChanges) {
  Set("EnableMixSizePrint", "True");
  // One picture object is kept for the whole test, since each UpdateState is compared with the
  // state the object took before. The first call only sets the starting point and counts as no
  // change.
  Kvpf::CBitmapCtrl_MixBitmap_QDV picture(ui_, Data(), nullptr, kPicture);
  picture.UpdateState(0);
  EXPECT_EQ(picture.GetInvalidateCount(), 0);
  Set("BindPosition", "Pattern2");
  picture.UpdateState(0);
  EXPECT_EQ(picture.GetInvalidateCount(), 0) << "the binding position is not in the picture";
  Set("PunchHoleInMenu", "4Hole");
  picture.UpdateState(0);
  EXPECT_EQ(picture.GetInvalidateCount(), 1);
  // Ends the test before the state is read through a null pointer.
  ASSERT_NE(picture.GetLayerState(), nullptr);
  EXPECT_EQ(picture.GetLayerState()->punch, 3) << "small sheet, portrait, four holes";
}

TEST_F(MixedSizeTest, QdvDialogShowsTheLayeredPicture) {
  // PDLKind is not set here, so the layered picture depends on the value the sample starts with.
  SetAll({{"EnableMixSizePrint", "True"}, {"ZFoldHalfSheet", "On"}, {"PaperSize", "A4"}});
  EXPECT_EQ(Open(kDialog, {Picture("mixed_size_qdv.png"), ui::Click(IDCANCEL)}), IDCANCEL);
}

TEST_F(MixedSizeTest, EveryPictureTheTablesNameIsInTheResourceLibrary) {
  // A set, because the tables repeat ids; it is also ordered, so the first missing id reported is
  // the lowest.
  std::set<int> ids;
  for (int id = 55800; id <= 56569; ++id) ids.insert(id);
  for (int id = 27200; id <= 27265; ++id) ids.insert(id);
  for (int i = 0; i < 8; ++i) {
    // These two tables have no empty rows to skip, unlike the overlays below, where id 0 stands
    // for no layer and must not be looked up.
    ids.insert(Kvpf::MixSheetLayer(i).id);
    ids.insert(Kvpf::MixSecondSheetLayer(i).id);
  }
  for (int i = 0; i < 256; ++i)
    for (const LayerEntry* layer :
         {&Kvpf::MixFirstOverlayLayer(i), &Kvpf::MixSecondOverlayLayer(i), &Kvpf::MixThirdOverlayLayer(i)})
      if (layer->id) ids.insert(layer->id);
  for (const Kvpf::MixSizeLayerRow& row : Kvpf::MixSizeLayerTable()) ids.insert(row.layer.id);
  ids.insert(24156);
  std::u16string libraries;
  ASSERT_TRUE(Data().GetDefaultResourceDll("Layout", libraries));
  // Missing ids are gathered instead of failing at the first, so that one run reports how many
  // there are. The message avoids missing[0] when the list is empty.
  std::vector<int> missing;
  for (int id : ids)
    if (!Data().FindResourceModule(libraries, static_cast<UINT>(id), 2 /* RT_BITMAP */, 0)) missing.push_back(id);
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << (missing.empty() ? 0 : missing[0]);
}

}  // namespace
