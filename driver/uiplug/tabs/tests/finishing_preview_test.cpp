// The finishing preview: the record of the settings it captures, the
// layers its rules pick from the layer table, its redraws, the hover texts
// over the icon column, and the composed picture pinned by golden pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FinishingBitmap.h"
#include "MainTabsRes.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "golden.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

// Also used for the picture inside the dialog, so the direct and the dialog tests look at the same
// control.
constexpr const char* kPicture = "BMP_D720_FinishingBitmap";

// One-up portrait, simplex, colour, nothing else.
FinishingPictureState Plain() {
  // The record has no useful default of its own. Zero stands for "off" in most fields; the ones
  // set below are those whose plain state is another number.
  FinishingPictureState s;
  std::memset(&s, 0, sizeof s);
  s.orientation = 1;
  s.sheetOrientation = 1;
  // In the cases below 1 is simplex, 2 long-edge and 3 short-edge duplex.
  s.duplex = 1;
  s.pagesPerSheet = 1;
  s.imageOrder = 3;
  // One byte per direction: 0x0202 is the 2x2 poster and 0x0103 the 1x3 one. It has no effect
  // until pageLayout is 1.
  s.posterMode = 0x0202;
  return s;
}

// Order and repeats are kept, so comparing the result also checks the drawing order and layers
// drawn twice, such as 23838 in the booklet case.
std::vector<int> Ids(const LayerList& layers) {
  std::vector<int> ids;
  for (const LayerEntry& l : layers) ids.push_back(l.id);
  return ids;
}

// ---------------------------------------------------------------- layer rules

TEST(FinishingLayers, SettingsGiveTheLayersInDrawingOrder) {
  struct Case {
    const char* what;
    // Changes a fresh Plain() record, so a row lists only what differs from it.
    std::function<void(FinishingPictureState&)> set;
    FinishingPaintFacts facts;
    std::vector<int> ids;
    // The expected return value. False does not mean an empty list: with punchCode 6 the layers
    // 23301, 23303 and 23427 stay, and only the icons 24157 and 24165 that would follow are
    // absent. A page count of 5, by contrast, drops the page layers and still gives true.
    bool built;
    // Checked in addition to ids and without regard to order; an empty list leaves the positions
    // of that row unchecked.
    std::vector<LayerEntry> placed;  // layers that must appear as given
  };
  // Facts about the model are kept apart from the settings, so the same record can be built with
  // and without a capability. Each record below turns on a single fact.
  const FinishingPaintFacts none{};
  FinishingPaintFacts qdv{};
  qdv.qdv = true;
  FinishingPaintFacts stapleless{};
  stapleless.staplelessMenu = true;
  FinishingPaintFacts crease{};
  crease.creaseAvailable = true;
  const Case cases[] = {
      {"one-up portrait colour: sheet, page, colour, orientation and collation icons",
       [](auto&) {}, none, {23301, 23303, 23427, 24157, 24165}, true,
       {{23301, 95, 15, 1}, {23303, 104, 24, 2}}},
      {"collated", [](auto& s) { s.collate = 1; }, none, {23301, 23303, 23427, 24157, 24166}, true, {}},
      {"monochrome drops the colour pages only", [](auto& s) { s.monochrome = 1; }, none,
       {23301, 23303, 24157, 24165}, true, {}},
      {"8-up portrait, regular order, automatic N-up orientation: entry 54",
       [](auto& s) {
         // Entry 54 is the 33rd of the block that starts at index 22 with picture 23323, which
         // gives 23323 + 32 = 23355.
         s.pagesPerSheet = 8;
         s.sheetOrientation = 2;
         s.monochrome = 1;
       },
       none, {23302, 23355, 24157, 24165}, true, {{23355, 96, 36, 2}}},
      {"short-edge duplex on a landscape sheet, staple top right: far-side variants",
       [](auto& s) {
         s.orientation = 2;
         s.sheetOrientation = 2;
         // Only this value differs from the long-edge case further down, where it is 2. It turns
         // the back side from 23507 into 23597 and the edge from 23798 into 23803, while the
         // staple mark 23809 is the same in both.
         s.duplex = 3;
         s.stapleCode = 4;
         s.monochrome = 1;
       },
       none, {23302, 23305, 23597, 23803, 23809, 24161, 24165}, true, {{23809, 177, 29, 3}, {23803, 87, 19, 3}}},
      {"9-up long-edge duplex takes the 9-up back side",
       [](auto& s) {
         s.pagesPerSheet = 9;
         s.duplex = 2;
         s.monochrome = 1;
       },
       none, {23301, 26181, 26221, 23796, 24157, 24165}, true, {{26221, 140, 7, 2}}},
      {"the same staple with long-edge duplex keeps the near side",
       [](auto& s) {
         s.orientation = 2;
         s.sheetOrientation = 2;
         s.duplex = 2;
         s.stapleCode = 4;
         s.monochrome = 1;
       },
       none, {23302, 23305, 23507, 23798, 23809, 24161, 24165}, true, {}},
      {"poster 1x3: the normal picture and the strip, no crop marks",
       [](auto& s) {
         s.pageLayout = 1;
         // With 1x3 the normal sheet 23301 and page 23303 are drawn and the strip 24022 is added.
         // The crop marks are switched on here to show that this mode ignores them.
         s.posterMode = 0x0103;
         s.posterCropMarks = 1;
         s.monochrome = 1;
       },
       none, {23301, 23303, 24022, 24157, 24165}, true, {}},
      {"poster 2x2 in colour with crop marks",
       [](auto& s) {
         // posterMode keeps the 0x0202 of Plain(), so the poster picture 24008 replaces the sheet
         // and page layers, and the crop marks 24027 follow it.
         s.pageLayout = 1;
         s.posterCropMarks = 1;
       },
       none, {24008, 24027, 24157, 24165}, true, {}},
      {"booklet in subsets on a non-QDV model: the subset staple mark, no shifted copies",
       [](auto& s) {
         // 23838 is expected twice because two blocks of the table, the subset staple mark and the
         // booklet staple mark, hold the same pictures. The first comes before the sheet and the
         // second after the pages.
         s.pageLayout = 2;
         s.divide = 1;
         s.bookletFoldAndStaple = 1;
         s.monochrome = 1;
       },
       none, {23838, 23842, 23850, 23838, 24157, 24165}, true, {}},
      {"2-up booklet in subsets on a QDV model: shifted copies of sheet and pages",
       [](auto& s) {
         // On this model the sheet 23848 is drawn at 114,64 and at 85,29, that is 29 to the side
         // and 35 down from each other, each time followed by its page picture 23858. The 2-up
         // picture 23878 comes once, after both copies.
         s.pageLayout = 2;
         s.divide = 1;
         s.pagesPerSheet = 2;
         s.imageOrder = 1;
         s.monochrome = 1;
       },
       qdv, {23848, 23858, 23848, 23858, 23878, 24157, 24165}, true,
       {{23848, 114, 64, 1}, {23858, 129, 48, 2}, {23848, 85, 29, 1}}},
      {"mixed sizes show their icon without staples or punch", [](auto& s) { s.mixedSizes = 1; }, none,
       {23301, 23303, 23427, 24157, 24165, 24245}, true, {}},
      {"a rotation other than off, landscape and portrait turns the pages", [](auto& s) { s.imageRotation = 3; },
       none, {23301, 23304, 23428, 24160, 24165}, true, {}},
      {"perfect binding replaces the page layout",
       [](auto& s) {
         s.perfectBinding = 1;
         // Set to booklet on purpose: none of the booklet layers may appear beside 28702.
         s.pageLayout = 2;
         s.bindingPosition = 1;
         s.coverPrinting = 1;
       },
       none, {28702, 24157, 24165}, true, {}},
      {"a failing page step leaves the other steps and the icons", [](auto& s) { s.pagesPerSheet = 5; }, none,
       {23301, 24157, 24165}, true, {}},
      {"a failing punch step fails the group: no icons", [](auto& s) { s.punchCode = 6; }, none,
       {23301, 23303, 23427}, false, {}},
      {"staple-free binding on the left", [](auto& s) { s.stapleCode = 1; }, stapleless,
       {23301, 23303, 23427, 24500, 24157, 24165}, true, {{24500, 97, 35, 3}}},
      {"staple-free without a position adds no mark", [](auto&) {}, stapleless,
       {23301, 23303, 23427, 24157, 24165}, true, {}},
      {"four holes at the top of a portrait sheet",
       [](auto& s) {
         s.punchCode = 2;
         s.punchHoles = 1;
       },
       none, {23301, 23303, 23427, 23830, 24157, 24165}, true, {{23830, 105, 18, 3}}},
      {"a fold printed outside with a crease where creases exist",
       [](auto& s) {
         s.foldingCode = 2;
         s.printOutside = 1;
         // The crease is drawn only with the creaseAvailable fact: 24248 then follows the fold
         // icon 24250. The next row sets the same creaseCode without the fact and gets the fold
         // icon alone.
         s.creaseCode = 4;
         s.creaseBindEdge = 1;
       },
       crease, {23301, 23303, 23427, 24157, 24165, 24250, 24248}, true, {}},
      {"the same fold without creases", [](auto& s) {
         s.foldingCode = 2;
         s.printOutside = 1;
         s.creaseCode = 4;
       },
       none, {23301, 23303, 23427, 24157, 24165, 24250}, true, {}},
      {"covers, banner and separators; header, footer and watermark",
       [](auto& s) {
         // Settings of one group share one combined icon: covers, banner and separators give 24202
         // together, and header/footer with watermark give 24172.
         s.frontCover = 1;
         s.bannerSheet = 1;
         s.separators = 1;
         s.headerFooter = 1;
         s.watermark = 1;
       },
       none, {23301, 23303, 23427, 24157, 24165, 24202, 24172}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each row because set changes it in place.
    FinishingPictureState state = Plain();
    c.set(state);
    LayerList layers;
    // The result is checked with EXPECT, since the list is compared as well when the build reports
    // failure.
    EXPECT_EQ(BuildFinishingLayers(state, c.facts, layers), c.built);
    EXPECT_EQ(Ids(layers), c.ids);
    for (const LayerEntry& want : c.placed) {
      bool found = false;
      // Compares the whole entry, position included, so the right picture in the wrong place does
      // not count.
      for (const LayerEntry& l : layers) found = found || l == want;
      EXPECT_TRUE(found) << want.id << " at " << want.x << "," << want.y;
    }
  }
}

// Each block of the layer table: its first index and size, how many of its
// entries hold a picture, and the lowest and highest picture id among them.
TEST(FinishingLayers, EachBlockHoldsItsPictures) {
  struct Block {
    const char* what;
    // size counts entries and pictures those with an id other than 0: the staple block has 42
    // entries of which 38 hold a picture. lowId and highId are the smallest and largest id, not
    // the first and last entry.
    int first, size, pictures, lowId, highId;
  };
  // A row begins where the one before it ends, except that entries 578 to 737 and 1174 to 1191
  // belong to no row. The last block ends at 1302 + 6 = 1308, the size of the table. Ids may
  // repeat within a block: punch has 24 pictures but only twelve ids, 23822 to 23833.
  const Block blocks[] = {
      {"sheet", 0, 2, 2, 23301, 23302},
      {"pages, 1 up", 2, 4, 4, 23303, 23306},
      {"pages, 2 up", 6, 16, 16, 23307, 23322},
      {"pages, 4, 8 and 16 up", 22, 96, 96, 23323, 23418},
      {"pages, 9 up", 118, 32, 32, 26181, 26212},
      {"pages, 32", 150, 8, 8, 23419, 23426},
      {"colour pages, 1 up", 158, 4, 4, 23427, 23430},
      {"colour pages, N up", 162, 48, 48, 23431, 26220},
      {"second pages, 32", 210, 32, 32, 23471, 23502},
      {"duplex, 1 up", 242, 16, 16, 23503, 23598},
      {"duplex, 2 to 32 up", 258, 160, 160, 23511, 23678},
      {"duplex, 9 up", 418, 144, 36, 26221, 26252},
      {"duplex colour, 1 up", 562, 16, 12, 23427, 23682},
      {"duplex colour, 9 up", 738, 144, 24, 26253, 26276},
      {"duplex edge", 882, 8, 8, 23796, 23803},
      {"staples", 890, 42, 38, 23804, 24511},
      {"punch", 932, 24, 24, 23822, 23833},
      {"booklet subset", 956, 4, 4, 23834, 23837},
      {"subset staple mark", 960, 4, 4, 23838, 23841},
      {"booklet sheet", 964, 8, 8, 23842, 23849},
      {"booklet pages", 972, 32, 28, 23850, 23877},
      {"booklet N up, 2 up", 1004, 16, 16, 23878, 23893},
      {"booklet N up, 4 up", 1020, 32, 32, 23894, 23925},
      {"booklet N up, 8 up", 1052, 32, 32, 23926, 23957},
      {"booklet colour", 1084, 32, 32, 23958, 23989},
      {"booklet staple mark", 1116, 4, 4, 23838, 23841},
      {"poster", 1120, 32, 32, 23990, 24021},
      {"poster strip", 1152, 4, 4, 24022, 24025},
      {"poster crop marks", 1156, 8, 8, 24026, 24033},
      {"orientation icon", 1164, 8, 8, 24157, 24164},
      {"collation icon", 1172, 2, 2, 24165, 24166},
      {"covers icon", 1192, 72, 71, 24174, 24244},
      {"overlay icon", 1264, 8, 7, 24167, 24173},
      {"mixed-sizes icon", 1272, 2, 2, 24245, 24246},
      {"fold icon", 1274, 10, 10, 24247, 56967},
      {"crease icon", 1284, 18, 18, 24247, 56966},
      {"perfect binding", 1302, 6, 6, 28415, 28702},
  };
  const auto& table = FinishingLayerTable();
  // ASSERT, because the loop below indexes the table up to entry 1307 without a further check.
  ASSERT_EQ(table.size(), 1308u);
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.what);
    int pictures = 0, low = 0, high = 0;
    for (int i = b.first; i < b.first + b.size; ++i) {
      const int id = table[static_cast<std::size_t>(i)].id;
      // Id 0 marks an entry without a picture. Skipping it also lets low use 0 for "nothing found
      // yet".
      if (id == 0) continue;
      ++pictures;
      low = low == 0 ? id : std::min(low, id);
      high = std::max(high, id);
    }
    EXPECT_EQ(pictures, b.pictures);
    EXPECT_EQ(low, b.lowId);
    EXPECT_EQ(high, b.highId);
  }
}

// ---------------------------------------------------------------- capture

class FinishingPreview : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>();
    // The public part of the settings, as a sheet hands it over.
    devmode_.dmSize = sizeof devmode_;
    // dmFields tells which members of a DEVMODEW are valid; a member set without its flag would
    // not count.
    devmode_.dmFields = DM_ORIENTATION | DM_DUPLEX | DM_COLLATE;
    devmode_.dmOrientation = DMORIENT_PORTRAIT;
    devmode_.dmDuplex = DMDUP_SIMPLEX;
    devmode_.dmCollate = DMCOLLATE_TRUE;
    // Passed by address; devmode_ is a member of the fixture, so it stays valid until after
    // TearDown.
    model_->Data().SetPublicDevmode(&devmode_);
    model_->Mgr().Init(1);
  }
  void TearDown() override {
    // The harness goes first because it was built on the model's data and its controls refer to
    // it.
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  // Nothing is preset in the record here, so the values the tests read are the ones CaptureState
  // wrote.
  FinishingPictureState Capture() {
    FinishingPictureState s;
    CaptureState(model_->Data(), s);
    return s;
  }
  UIInfo ui_;
  DEVMODEW devmode_{};
  std::unique_ptr<Model> model_;
  // Filled only by the dialog tests; the other tests leave it null.
  std::unique_ptr<DialogHarness> harness_;
};

// Two situations are told apart for each feature: the model cannot answer it at all, or it answers
// with an option the record has no name for.
TEST_F(FinishingPreview, AFeatureTheModelLacksTakesItsOffState) {
  using Field = std::function<int(const FinishingPictureState&)>;
  struct Case {
    const char* feature;
    Field field;
    int missing;      // the model lacks the feature
    const char* other;
    int otherValue;   // the feature at an option the record does not name
  };
  // An option without a name of its own ends at the row's last value: "6Up" gives 32 pages per
  // sheet, while a model without MultipleUp gives 1.
  const Case cases[] = {
      {"PageLayout", [](auto& s) { return s.pageLayout; }, 0, "Booklet", 2},
      {"MultipleUp", [](auto& s) { return s.pagesPerSheet; }, 1, "6Up", 32},
      {"Duplex", [](auto& s) { return s.duplex; }, 1, "DuplexShortEdge", 3},
      {"Orientation", [](auto& s) { return s.orientation; }, 1, "Landscape", 2},
      {"ImageRotation", [](auto& s) { return s.imageRotation; }, 0, "All", 3},
      {"InsertSeparators", [](auto& s) { return s.separators; }, 0, "On", 1},
      {"EnableMixSizePrint", [](auto& s) { return s.mixedSizes; }, 0, "True", 1},
      {"PosterCropMarks", [](auto& s) { return s.posterCropMarks; }, 0, "On", 1},
      // Without an off state the row's last case stays.
      {"BannerSheet", [](auto& s) { return s.bannerSheet; }, 0, "EndPage", 0},
      {"NupOrientation", [](auto& s) { return s.nupOrientation; }, 2, "Landscape", 2},
  };
  auto& data = model_->Data();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    data.answers.clear();
    data.unreadable = {c.feature};
    EXPECT_EQ(c.field(Capture()), c.missing);
    // The feature has to be readable again before the second capture, or the answer set next would
    // not be what is tested.
    data.unreadable.clear();
    data.answers[c.feature] = c.other;
    EXPECT_EQ(c.field(Capture()), c.otherValue);
  }
}

TEST_F(FinishingPreview, TheRecordFollowsTheSettingsAndTwoCapturesAreEqual) {
  auto& data = model_->Data();
  data.answers = {{"PageLayout", "None"}, {"MultipleUp", "2Up"}, {"ImageOrder", "Converse_Horz"},
                  {"OutputColor", "Gray"}, {"BindingPosition", "TopBind"}};
  // Set in the model itself, whereas the settings above are answered by the data manager; the
  // capture has to pick up both.
  model_->Set("StapleInMenu", "Staple1");
  const FinishingPictureState first = Capture();
  EXPECT_EQ(first.pageLayout, 0);
  EXPECT_EQ(first.pagesPerSheet, 2);
  EXPECT_EQ(first.imageOrder, 2);
  EXPECT_EQ(first.monochrome, 1);
  EXPECT_NE(first.stapleCode, 0);
  // The binding position counts only with perfect binding.
  EXPECT_EQ(first.bindingPosition, 0);
  // Equality of two captures with unchanged settings is what the redraw decision rests on: a field
  // that varied by itself would redraw the picture at each update.
  EXPECT_TRUE(Capture() == first);
  // TopBind has been answered since the start, but it reaches the record, as 1, only now.
  data.answers["EnablePerfectBinding"] = "True";
  EXPECT_EQ(Capture().bindingPosition, 1);
}

TEST_F(FinishingPreview, OnlyAChangeOfTheRecordRedrawsThePicture) {
  CFinishingBitmap picture(ui_, model_->Data(), nullptr, kPicture);
  ASSERT_TRUE(picture.Initialize(nullptr));
  picture.UpdateState(0);
  EXPECT_EQ(picture.GetRedrawCount(), 0) << "the first update captures and asks for no redraw";
  // Picks whichever tray is not the current one, so that the setting really changes and the count
  // of 0 means something.
  model_->Set("InputBin", model_->Value("InputBin") == "Auto" ? "Tray1" : "Auto");
  model_->Data().answers["Copies"] = "5";
  picture.UpdateState(0);
  EXPECT_EQ(picture.GetRedrawCount(), 0) << "tray and copies are not in the record";
  model_->Set("StapleInMenu", "Staple1");
  picture.UpdateState(0);
  // The second update sees the record already stored by the first, so one change counts one redraw
  // however many updates follow.
  picture.UpdateState(0);
  EXPECT_EQ(picture.GetRedrawCount(), 1);
  EXPECT_NE(picture.GetState()->stapleCode, 0);
}

// ---------------------------------------------------------------- hover texts and pictures

// A tool tip that keeps what the regions were given.
class RecordingTip : public CToolTip {
 public:
  // Keyed by tool id. A later call overwrites the earlier one, so the maps show what the tip holds
  // now and not its history.
  std::map<UINT_PTR, RECT> rects;
  std::map<UINT_PTR, std::u16string> texts;
  bool AddRectTool(UINT_PTR id, const RECT& rect, const std::u16string& text) override {
    rects[id] = rect;
    texts[id] = text;
    return true;
  }
  void SetToolRect(UINT_PTR id, const RECT& rect) override { rects[id] = rect; }
  void UpdateRectToolText(UINT_PTR id, const std::u16string& text) override { texts[id] = text; }
};

// True only for the all-zero rectangle that a hidden region gets, not for a rectangle that merely
// has no width or height.
bool Empty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

class FinishingPreviewDialog : public FinishingPreview {
 protected:
  // Opens the dialog with a preview in it, runs check while it is open and then closes it with OK.
  // Each call builds a new harness and picture, so settings must be in place before the call; tip_
  // stays the same from one call to the next.
  void Run(std::function<void(HWND, CFinishingBitmap&)> check) {
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      auto* picture = new CFinishingBitmap(ui_, model_->Data(), dialog, kPicture);
      picture->Initialize(&tip_);
      // From here on the dialog's control list owns the picture.
      controls.emplace_back(picture);
    });
    // An ASSERT inside the step leaves only the lambda, and a step that is not reached reports
    // nothing by itself. This flag makes a dialog that closes too early fail the test.
    bool ran = false;
    harness_->Run(IDD_FINISHING_PREVIEW, {ui::Call([&](HWND dialog) {
                                            ran = true;
                                            auto* picture =
                                                dynamic_cast<CFinishingBitmap*>(harness_->controls().at(0).get());
                                            ASSERT_NE(picture, nullptr);
                                            check(dialog, *picture);
                                          }),
                                          ui::Click(IDOK)});
    EXPECT_TRUE(ran);
  }
  // Region numbers start at 0, tool ids at kFirstToolId. Looking up an id that was not registered
  // gives an empty text, and in Rect below an all-zero rectangle, which reads like a hidden
  // region.
  std::u16string Text(int region) { return tip_.texts[CFinishingBitmapTT::kFirstToolId + region]; }
  RECT Rect(int region) { return tip_.rects[CFinishingBitmapTT::kFirstToolId + region]; }
  RecordingTip tip_;
};

TEST_F(FinishingPreviewDialog, DefaultSettingsShowRegionsZeroAndOneOverTheirIcons) {
  // The public settings' own model names its options by their keywords.
  model_->Data().answers["Orientation"] = "Portrait";
  model_->Data().option_names[{"Orientation", "Portrait"}] = u"Portrait";
  Run([&](HWND dialog, CFinishingBitmap&) {
    EXPECT_EQ(Text(0), u"Orientation: Portrait");
    EXPECT_FALSE(Text(1).empty());
    RECT item{};
    GetWindowRect(GetDlgItem(dialog, IDC_FINISHING_PREVIEW_PICTURE), &item);
    // GetWindowRect gives screen coordinates, while the tool rectangles are in client coordinates
    // of the dialog, so the corner is converted before it is compared.
    POINT corner{item.left, item.top};
    ScreenToClient(dialog, &corner);
    for (int i = 0; i < CFinishingBitmapTT::kRegionCount; ++i) {
      SCOPED_TRACE(i);
      const RECT r = Rect(i);
      // With these settings only the orientation and collation icons are drawn, which are regions
      // 0 and 1.
      if (i > 1) {
        EXPECT_TRUE(Empty(r));
        EXPECT_TRUE(Text(i).empty());
        continue;
      }
      EXPECT_EQ(r.left, corner.x + 2);
      // The icons stand in a column of 32-pixel squares, 2 pixels in from the left edge of the
      // picture: region 1 starts 32 below the top.
      EXPECT_EQ(r.top, corner.y + 32 * i);
      EXPECT_EQ(r.right - r.left, 32);
      EXPECT_EQ(r.bottom - r.top, 32);
    }
    // The regions follow the picture when the dialog moves it.
    HWND window = GetDlgItem(dialog, IDC_FINISHING_PREVIEW_PICTURE);
    // SWP_NOSIZE makes the two zeros for width and height count for nothing; only the position
    // changes.
    SetWindowPos(window, nullptr, 20, 14, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Read after the move but before the message: the region is still at its old place, since it
    // is the update that moves it.
    const RECT before = Rect(1);
    SendMessageW(dialog, WM_UPDATECONTROLS, 0, 0);
    const RECT after = Rect(1);
    GetWindowRect(window, &item);
    corner = POINT{item.left, item.top};
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(after.left, corner.x + 2);
    EXPECT_EQ(after.top, corner.y + 32);
    EXPECT_NE(after.left, before.left);
  });
}

TEST_F(FinishingPreviewDialog, EachRegionNamesTheSettingsBehindItsIcon) {
  auto& data = model_->Data();
  // The items that may be printed in the header and footer. Two of them are switched on in a row
  // below, and the text must still say "On" a single time.
  data.option_lists["HFPrintedItems"] = {"UserName", "UserID", "DocName"};
  data.option_names[{"BannerSheet", "StartPage"}] = u"At the Start";
  struct Case {
    const char* what;
    std::map<std::string, std::string> answers;
    int region;
    std::u16string text;  // empty: hidden
  };
  // Region 4 belongs to the mixed-sizes icon. Staples and punch add their names to its text but do
  // not bring it up by themselves, which is why the second row expects it hidden.
  const Case cases[] = {
      {"staples and punch beside mixed sizes",
       {{"StapleInMenu", "Staple1"}, {"PunchHoleInMenu", "2Hole"}, {"EnableMixSizePrint", "True"}}, 4,
       u"Staple: One Staple, Punch: 2 Holes, Mixed Sizes: On"},
      {"staples and punch without mixed sizes stay hidden",
       {{"StapleInMenu", "Staple1"}, {"PunchHoleInMenu", "2Hole"}, {"EnableMixSizePrint", "False"}}, 4, u""},
      {"two header and footer items count once",
       {{"HFUserNameToPrint", "On"}, {"HFDocNameToPrint", "On"}}, 3, u"Header/Footer: On"},
      {"the banner sheet at the start", {{"BannerSheet", "StartPage"}}, 2, u"Banner Sheet: At the Start"},
      {"no banner item for another option", {{"BannerSheet", "None"}}, 2, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces all answers, so nothing from the row before is left when the new picture captures
    // its settings.
    data.answers = c.answers;
    Run([&](HWND, CFinishingBitmap& picture) {
      const auto& region = picture.GetHoverTexts()->GetRegions()[c.region];
      // The same result is checked in three places: the region's flag, the text handed to the tool
      // tip, and the region's own copy of the text.
      EXPECT_EQ(region.shown, c.text.empty() ? 0 : 1);
      EXPECT_EQ(Text(c.region), c.text);
      EXPECT_EQ(std::u16string(region.text), c.text);
    });
  }
}

TEST_F(FinishingPreviewDialog, AFailingTextHidesItsOwnRegionOnlyAndLongTextsAreCut) {
  auto& data = model_->Data();
  // The rotation has no display name: the orientation text cannot be
  // built; the later regions are still rebuilt.
  data.nameless = {"ImageRotation"};
  data.answers = {{"ImageRotation", "Landscape"}, {"EnableMixSizePrint", "True"}, {"StapleInMenu", "Off"},
                  {"PunchHoleInMenu", "None"}};
  // Longer by itself than a region can hold, so the text of region 1 has to be cut.
  data.option_names[{"Collate", "On"}] = std::u16string(400, u'x');
  Run([&](HWND, CFinishingBitmap& picture) {
    const auto* regions = picture.GetHoverTexts()->GetRegions();
    EXPECT_EQ(regions[0].shown, 0);
    EXPECT_TRUE(Text(0).empty());
    // Region 4 comes after the one that failed and must still have its text.
    EXPECT_EQ(regions[4].shown, 1);
    EXPECT_EQ(Text(4), u"Mixed Sizes: On");
    // The buffer ends with a terminator at index 255, which leaves 255 characters of text.
    EXPECT_EQ(Text(1).size(), 255u);
    EXPECT_EQ(regions[1].text[255], u'\0');
  });
}

// Regenerate with PAL_UPDATE_GOLDEN=1 after a deliberate change of the
// layer pictures.
TEST_F(FinishingPreviewDialog, LooksAsItsGoldenPictures) {
  struct Case {
    const char* file;
    // Changes to the model last from one case to the next, so each function also has to undo what
    // an earlier one set. The poster case therefore turns off the duplex, 2-up and staples of the
    // case before it.
    std::function<void()> set;
  };
  auto& data = model_->Data();
  const Case cases[] = {
      {"finishing_preview_oneup.png",
       [&] {
         model_->Set("Duplex", "None");
         data.answers = {{"PageLayout", "None"}};
       }},
      // The sample knows no 8-up: the data manager answers it, and the
      // model's 2-up gives the sheet 8-up turns to as well.
      {"finishing_preview_8up_duplex_staples.png",
       [&] {
         model_->Set("MultipleUp", "2Up");
         model_->Set("Duplex", "DuplexLongEdge");
         model_->Set("StapleInMenu", "Staple1");
         data.answers = {{"PageLayout", "None"}, {"MultipleUp", "8Up"}};
       }},
      {"finishing_preview_poster_1x3.png",
       [&] {
         model_->Set("Duplex", "None");
         model_->Set("MultipleUp", "None");
         model_->Set("StapleInMenu", "Off");
         model_->Set("PosterMode", "1x3");
         data.answers = {{"PageLayout", "Poster"}, {"PosterCropMarks", "On"}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Has to come before Run, which builds the picture from the settings in force at that moment.
    c.set();
    Run([&](HWND dialog, CFinishingBitmap&) {
      // The control is painted before its contents are saved.
      ui::PaintWindow(dialog);
      const std::u16string out = u"C:\\" + pal::ToUtf16(c.file);
      // Without a saved file there is nothing to compare, so the step ends here; the remaining
      // cases still run.
      ASSERT_TRUE(ui::SavePicture(GetDlgItem(dialog, IDC_FINISHING_PREVIEW_PICTURE), out));
      // The picture was written to a path on the sandbox's C: drive, and the comparison needs its
      // place in the Linux file system.
      EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(TABS_GOLDEN_DIR) / c.file));
    });
  }
}

}  // namespace

namespace {

// Every layer the rules can draw, and the background, is a picture of the
// sample's resource library.
TEST_F(FinishingPreview, EveryLayerIdIsAPictureOfTheSampleLibrary) {
  auto& data = model_->Data();
  std::u16string libraries;
  ASSERT_TRUE(data.GetDefaultResourceDll("Layout", libraries));
  // The background is not an entry of the layer table, so it is put in by hand.
  std::vector<int> ids{kFinishingBackgroundId};
  // Entries with id 0 have no picture to load. An id shared by several entries is tried once for
  // each.
  for (const LayerEntry& e : FinishingLayerTable())
    if (e.id != 0) ids.push_back(e.id);
  for (int id : ids) {
    HMODULE module = data.FindResourceModule(libraries, static_cast<UINT>(id), 2, 0);
    // A library that cannot be found gives a null bitmap too, so both failures are reported below
    // with the id concerned.
    HANDLE bitmap = module ? LoadImageW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0,
                                        0, 0)
                           : nullptr;
    EXPECT_NE(bitmap, nullptr) << id;
    // LoadImageW hands over a new GDI bitmap each time; without this the loop would keep one open
    // for each id.
    if (bitmap) DeleteObject(bitmap);
  }
}

}  // namespace
