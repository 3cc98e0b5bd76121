#include "MixBitmapQDV.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "MixedSizeSettings.h"
#include "PaperSummary.h"
#include "StartupTables.h"
#include "features/FeatureHelpers.h"

namespace Kvpf {

namespace {

constexpr int32_t kMode = 3;
constexpr MixLayerRecord kEmpty{};

// ---- the settings as codes

// One map for every value but the image rotation's, whatever the feature:
// a value it lacks leaves its field at the default.
const std::unordered_map<std::string_view, int32_t>& KeywordCodes() {
  static const std::unordered_map<std::string_view, int32_t> codes = [] {
    std::unordered_map<std::string_view, int32_t> m{
        {"Portrait", 1}, {"Landscape", 2}, {"Off", 0},       {"None", 0},       {"Staple1", 1},     {"Staple2", 2},
        {"Staple4", 2},  {"Stapless1", 3}, {"Stapless2", 4}, {"On", 1},         {"2Hole", 0},       {"3Hole", 2},
        {"4Hole", 1},    {"Letter", 1},    {"Tabloid", 3},   {"A3", 8},         {"A4", 9},          {"B4", 12},
        {"B5", 13},      {"8KAI", 257},    {"16KAI", 258},   {"8KAI_GCO", 282}, {"16KAI_GCO", 283},
    };
    // The other sizes the model may hold: each a code of its own, in no
    // group.
    static constexpr std::string_view kOtherPapers[] = {"Kanban_S",    "Kanban",      "Kanban_L",     "Tag",
                                                        "Tag_L",       "A1",          "A2",           "A5",
                                                        "A6",          "B6",          "DT_S_A3",      "SRA3",
                                                        "S_A4",        "A4_Cover",    "4x6",          "5x7",
                                                        "Statement",   "Executive",   "8x10",         "846x124",
                                                        "Folio",       "Legal",       "Letter_Cover", "10x11",
                                                        "11x15",       "12x18",       "12x19",        "126x192",
                                                        "13x18",       "13x19",       "Postcard",     "Postcard_Double",
                                                        "JEnv_Kaku2",  "JEnv_Kaku3",  "JEnv_Chou3",   "JEnv_Chou3_YOU",
                                                        "JEnv_Chou4",  "JEnv_Kaku20", "JEnv_Kaku6",   "Env_YOU2",
                                                        "Env_YOU3",    "Env_YOU4",    "Env_C4",       "Env_C5",
                                                        "Env_COM10",   "Env_DL",      "Env_MONARCH",  "LONG",
                                                        "LONG_A",      "LONG_Ax3",    "LONG_Ax4",     "LONG_B",
                                                        "LONG_Bx3",    "LONG_Bx4",    "LONG_PORT",    "LONG_A_PORT",
                                                        "LONG_B_PORT", "SpecifySize"};
    int32_t code = 1000;
    for (std::string_view paper : kOtherPapers) m.emplace(paper, code++);
    return m;
  }();
  return codes;
}

int32_t Code(std::string_view value, int32_t fallback) {
  const auto& codes = KeywordCodes();
  const auto found = codes.find(value);
  return found != codes.end() ? found->second : fallback;
}

std::string Read(IDataMgr& data, const char* feature) {
  std::string value;
  if (data.GetValue(feature, value) != S_OK) value.clear();
  return value;
}

struct MixSettingCodes {
  int32_t orientation = 1;
  int32_t mixOrientation = 1;
  int32_t paper = 9;
  int32_t staple = 0;
  int32_t punchOn = 0;
  int32_t rotation = 0;
  int32_t zFold = 0;
  int32_t punch = 0;
};

MixSettingCodes ReadCodes(IDataMgr& data) {
  MixSettingCodes c;
  c.orientation = Code(Read(data, "Orientation"), 1);
  c.mixOrientation = Code(Read(data, "MixPageOrientation"), 1);
  c.paper = Code(Read(data, "PaperSize"), 9);
  c.staple = Code(Read(data, "StapleInMenu"), 0);
  const std::string punch = Read(data, "PunchHoleInMenu");
  c.punchOn = KeywordCodes().count(punch) != 0 && punch != "None" ? 1 : 0;
  const std::string rotation = Read(data, "ImageRotation");
  c.rotation = rotation == "Off"         ? 0
               : rotation == "Landscape" ? 1
               : rotation == "Portrait"  ? 2
               : rotation == "All"       ? 3
                                         : 0;
  c.zFold = Code(Read(data, "ZFoldHalfSheet"), 0);
  c.punch = Code(punch, 0);
  return c;
}

struct MixPictureParams {
  int32_t group = -1;  // the pair; -1 for a paper of none
  int32_t big = 1;
  int32_t f1 = 0, f2 = 0, f3 = 0;
  int32_t rotation = 0;
  int32_t zFold = 0;
  int32_t staple = 0;
  int32_t punch = 0;
};

MixPictureParams Classify(const MixSettingCodes& c) {
  MixPictureParams p;
  switch (c.paper) {
    case 8:
      p.group = 0;
      p.big = 1;
      break;
    case 9:
      p.group = 0;
      p.big = 0;
      break;
    case 12:
      p.group = 1;
      p.big = 1;
      break;
    case 13:
      p.group = 1;
      p.big = 0;
      break;
    case 3:
      p.group = 2;
      p.big = 1;
      break;
    case 1:
      p.group = 2;
      p.big = 0;
      break;
    case 257:
    case 282:
      p.group = 3;
      p.big = 1;
      break;
    case 258:
    case 283:
      p.group = 3;
      p.big = 0;
      break;
    default:
      p.group = -1;
      p.big = 1;
      break;
  }
  const int32_t landscape = c.orientation != 1 ? 1 : 0;
  const int32_t mixLandscape = c.mixOrientation != 1 ? 1 : 0;
  if (p.big) {
    p.f1 = 1 - landscape;
    p.f2 = mixLandscape;
    p.f3 = landscape;
  } else {
    p.f1 = p.f2 = landscape;
    p.f3 = mixLandscape;
  }
  p.rotation = c.rotation >= 1 && c.rotation <= 3 ? c.rotation : 0;
  p.zFold = c.zFold != 0 ? 1 : 0;
  p.staple = c.staple >= 1 && c.staple <= 4 ? c.staple : 0;
  if (c.punchOn) p.punch = c.punch == 0 ? 1 : c.punch == 2 ? 2 : c.punch == 1 ? 3 : 0;
  return p;
}

// ---- the layer tables

constexpr MixLayerRecord L(int32_t id, int32_t x, int32_t y) {
  return MixLayerRecord{id, x, y, kMode};
}

constexpr std::array<MixLayerRecord, 2> kOrientationLayers{L(56568, 0, 0), L(56569, 0, 0)};
constexpr std::array<MixLayerRecord, 8> kSheets{L(24034, 32, 31), L(24035, 40, 19), L(24036, 32, 31), L(24037, 40, 19),
                                                L(24038, 32, 31), L(24039, 40, 19), L(24036, 32, 31), L(24037, 40, 19)};
constexpr std::array<MixLayerRecord, 8> kSecondSheets{L(24036, 27, 26), L(24037, 35, 14), L(24120, 27, 26),
                                                      L(24121, 35, 14), L(24036, 27, 26), L(24037, 35, 14),
                                                      L(24122, 27, 14), L(24123, 23, 14)};
constexpr MixLayerRecord kFoldLayer = L(24156, 52, 39);
constexpr std::array<MixLayerRecord, 12> kStaples{
    kEmpty, L(23806, 29, 28), L(23805, 29, 42), kEmpty, L(23806, 37, 16), L(23807, 51, 16),
    kEmpty, L(23806, 30, 29), L(23805, 32, 42), kEmpty, L(23806, 38, 17), L(23807, 51, 19)};
constexpr std::array<MixLayerRecord, 16> kPunches{kEmpty, L(23823, 30, 53), L(23827, 30, 36), L(23825, 30, 36),
                                                  kEmpty, L(23828, 62, 17), L(23832, 45, 17), L(23830, 45, 17),
                                                  kEmpty, L(23823, 34, 53), L(23827, 34, 36), L(23825, 34, 36),
                                                  kEmpty, L(23828, 62, 21), L(23832, 45, 21), L(23830, 45, 21)};

// The three overlay tables have 256 rows each, one per overlay index. Of
// their rows only a few are fixed pictures with fixed places: the first
// overlay's rows 0 (24040 at 80, 44), 4 (24042 at 75, 57), 128 (24056 at
// 97, 87) and 255 (24119 at 87, 85); the second overlay's row 16 (24124 at
// 68, 26); the third overlay's rows 0 (24140 at 35, 53), 16 (24043 at
// 48, 63) and 255 (24155 at 55, 41). Besides these, the rows are bound only
// by their shapes: the first overlay uses the 80 pictures 24040 to 24119
// and is empty for the unfolded big sheets; the second holds 24124 to 24139
// for those sheets alone; the third is never empty and uses 24 pictures
// from 24042 to 24155. Every other row is made below by rules of our own,
// which give those rows and shapes; the tests hold the tables to them.

// The overlay index: 128 z + 32 group + 16 big + 8 F2 + 4 F3 + rotation.
struct OverlayIndex {
  int32_t z, group, big, f2, f3, rotation;
  explicit OverlayIndex(int i)
      : z(i >> 7 & 1), group(i >> 5 & 3), big(i >> 4 & 1), f2(i >> 3 & 1), f3(i >> 2 & 1), rotation(i & 3) {}
  // The page stands in landscape: F2 of a small paper's index, F3 of a big
  // paper's.
  bool Landscape() const { return big ? f3 != 0 : f2 != 0; }
  // The image rotation turns the page to its own orientation, or always.
  bool Rotated() const { return rotation == 3 || rotation == (Landscape() ? 1 : 2); }
  // Which of the two pictures of a pair of sizes the page on the sheet of
  // the job's size shows. The folded pages named in the start-up table use
  // the same pictures (24140 to 24155): a small sheet's page changes picture
  // with rotation and with landscape, a big sheet's with rotation and with
  // portrait, and the table rows follow them, so that a page shows the same
  // picture whether it comes by name or by row.
  int32_t PagePicture() const { return (Rotated() ? 1 : 0) ^ (big ? 1 - f3 : f2); }
};

// The first overlay, on the small sheet: unfolded, one picture per
// orientation pair and rotation, whatever the pair of sizes; folded, one per
// two rotations of every index. Unfolded big sheets have none.
std::array<MixLayerRecord, 256> FirstOverlays() {
  std::array<MixLayerRecord, 256> rows{};
  for (int i = 0; i < 256; ++i) {
    const OverlayIndex o(i);
    if (!o.z) {
      if (o.big) continue;
      static constexpr int32_t kX[] = {80, 72, 75, 75}, kY[] = {44, 50, 57, 57};
      const int pair = 2 * o.f3 + o.f2;
      rows[i] = L(24040 + 4 * o.rotation + pair, kX[pair], kY[pair]);
    } else {
      static constexpr int32_t kX[] = {97, 92, 90, 87}, kY[] = {87, 80, 88, 85};
      const int at = 2 * o.big + o.f3;
      rows[i] = L(24056 + ((i - 128) >> 1), kX[at], kY[at]);
    }
  }
  return rows;
}

// The second overlay: only unfolded big sheets.
std::array<MixLayerRecord, 256> SecondOverlays() {
  std::array<MixLayerRecord, 256> rows{};
  for (int i = 0; i < 256; ++i) {
    const OverlayIndex o(i);
    if (o.z || !o.big) continue;
    rows[i] = o.f3 ? L(24124 + 4 * o.rotation + 2 + o.f2, 60, 30) : L(24124 + 4 * o.rotation + o.f2, 68, 26);
  }
  return rows;
}

// The third overlay, the page on the sheet of the job's size: two pictures
// per pair of sizes, for the small sheets (24140 on), the unfolded big
// sheets (24042 on) and the folded big sheets (24148 on).
std::array<MixLayerRecord, 256> ThirdOverlays() {
  std::array<MixLayerRecord, 256> rows{};
  static constexpr int32_t kGroupStep[] = {0, 2, 4, 6};
  for (int i = 0; i < 256; ++i) {
    const OverlayIndex o(i);
    const int32_t picture = kGroupStep[o.group] + o.PagePicture();
    if (!o.big)
      rows[i] = L(24140 + picture, 35, 53);
    else if (!o.z)
      rows[i] = L(24042 + picture, 48, 63);
    else
      rows[i] = L(24148 + picture, 55, 41);
  }
  return rows;
}

const std::array<MixLayerRecord, 256>& T2() {
  static const auto rows = FirstOverlays();
  return rows;
}
const std::array<MixLayerRecord, 256>& T4() {
  static const auto rows = SecondOverlays();
  return rows;
}
const std::array<MixLayerRecord, 256>& T5() {
  static const auto rows = ThirdOverlays();
  return rows;
}

template <std::size_t N>
const MixLayerRecord& Row(const std::array<MixLayerRecord, N>& rows, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? rows[static_cast<std::size_t>(index)] : kEmpty;
}

// ---- the names of the folded layers

const char* ShortPaperName(const std::string& paper) {
  if (paper == "A3" || paper == "A4" || paper == "B4" || paper == "B5") return paper.c_str();
  if (paper == "Tabloid") return "L11";
  if (paper == "Letter") return "LT";
  if (paper == "8KAI" || paper == "8KAI_GCO") return "8K";
  if (paper == "16KAI" || paper == "16KAI_GCO") return "16K";
  return "";
}

const char* OrientationLetter(const std::string& value) {
  return value == "Portrait" ? "p" : "l";
}

}  // namespace

const MixLayerRecord& MixSheetLayer(int index) {
  return Row(kSheets, index);
}
const MixLayerRecord& MixFirstOverlayLayer(int index) {
  return Row(T2(), index);
}
const MixLayerRecord& MixSecondSheetLayer(int index) {
  return Row(kSecondSheets, index);
}
const MixLayerRecord& MixSecondOverlayLayer(int index) {
  return Row(T4(), index);
}
const MixLayerRecord& MixThirdOverlayLayer(int index) {
  return Row(T5(), index);
}

// ---------------------------------------------------------------- the control

CBitmapCtrl_MixBitmap_QDV::CBitmapCtrl_MixBitmap_QDV(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                                     const std::string& name)
    : CFinishingBitmap(uiInfo, dataMgr, dialog, name) {
  RECT client{};
  if (HWND window = GetCtrlWindow();
      window && GetClientRect(window, &client) && client.right > 0 && client.bottom > 0) {
    designPerPixelX_ = kDesignWidth / client.right;
    designPerPixelY_ = kDesignHeight / client.bottom;
  }
  for (const MixSizeLayerRow& row : MixSizeLayerTable())
    if (!row.key.empty()) names_.emplace(row.key, row.layer);
}

CBitmapCtrl_MixBitmap_QDV::~CBitmapCtrl_MixBitmap_QDV() = default;

bool CBitmapCtrl_MixBitmap_QDV::ComputeLayerState(MixLayerState& out) {
  IDataMgr& data = GetDataMgr();
  const MixPictureParams p = Classify(ReadCodes(data));
  out = MixLayerState{};
  out.sheet = 4 * p.zFold + 2 * p.big + p.f1;
  out.overlay = p.group < 0 ? -1 : 128 * p.zFold + 32 * p.group + 16 * p.big + 8 * p.f2 + 4 * p.f3 + p.rotation;
  out.fold = p.zFold && p.big && p.f3 ? 0 : -1;
  // Staple-free binding has no staple to draw.
  out.staple = p.staple <= 2 ? 3 * (2 * p.big + p.f1) + p.staple : -1;
  out.punch = 8 * p.big + 4 * p.f1 + p.punch;
  out.shown = Read(data, "EnableMixSizePrint") == "True" &&
              (IsPaperSizeInMacro(data, "@CM_PaperSize_Small") || IsPaperSizeInMacro(data, "@CM_PaperSize_Big"));
  if (Code(Read(data, "ZFoldHalfSheet"), 0) != 0)
    out.foldSide = Read(data, "ZFoldHalfSheetOrientation") == "LeftBind" ? 1 : 2;
  return true;
}

LRESULT CBitmapCtrl_MixBitmap_QDV::UpdateState(LPARAM /*arg*/) {
  GetDisplayState();
  if (!state_) {
    state_ = std::make_unique<MixLayerState>();
    ComputeLayerState(*state_);
  }
  SubclassWindow();
  RefreshWindows();
  MixLayerState fresh;
  ComputeLayerState(fresh);
  if (!(fresh == *state_)) {
    *state_ = fresh;
    ++invalidations_;
    if (HWND window = GetCtrlWindow())
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME);
  }
  return 1;
}

void CBitmapCtrl_MixBitmap_QDV::Add(const MixLayerRecord& layer) {
  layers_.push_back(layer);
  AddLayer(MixLayerRecord{layer.id, static_cast<int32_t>(layer.x / designPerPixelX_ + 0.5),
                          static_cast<int32_t>(layer.y / designPerPixelY_ + 0.5), layer.plane});
}

void CBitmapCtrl_MixBitmap_QDV::AddNamedOr(bool folded, const std::string& name, const MixLayerRecord* fallback) {
  if (folded) {
    const auto found = names_.find(name);
    if (found != names_.end()) {
      Add(found->second);
      return;
    }
  }
  if (fallback) Add(*fallback);
}

bool CBitmapCtrl_MixBitmap_QDV::BuildLayers() {
  layers_.clear();
  if (!state_) return false;
  IDataMgr& data = GetDataMgr();
  const MixLayerState& s = *state_;
  const std::string orientation = Read(data, "Orientation");
  if (!s.shown) {
    Add(kOrientationLayers[orientation == "Portrait" ? 0 : 1]);
    return true;
  }
  const std::string mix = Read(data, "MixPageOrientation");
  const std::string rotation = Read(data, "ImageRotation");
  const std::string paper = Read(data, "PaperSize");
  std::string partner;
  GetMixedSizePartner(paper, partner);
  const bool big = IsPaperSizeInMacro(data, "@CM_PaperSize_Big");
  const bool small = IsPaperSizeInMacro(data, "@CM_PaperSize_Small");
  const bool folded = s.foldSide != 0 && IsCurrentOption(&data, "StapleInMenu", "Off") &&
                      IsCurrentOption(&data, "PunchHoleInMenu", "None");
  const std::string side = s.foldSide == 1 ? "l" : s.foldSide == 2 ? "r" : "";
  const std::string o = OrientationLetter(orientation);
  const std::string m = OrientationLetter(mix);
  const bool hasOverlay = s.overlay >= 0;

  AddNamedOr(folded, side + (big ? o + "l" : "s" + o), &Row(kSheets, s.sheet));
  AddNamedOr(folded, side + ShortPaperName(partner) + o + m + (rotation == mix || rotation == "All" ? "r" : ""),
             hasOverlay ? &Row(T2(), s.overlay) : nullptr);
  AddNamedOr(folded, side + (small ? o + "u" : "b" + o), &Row(kSecondSheets, s.sheet));
  if (hasOverlay) Add(Row(T4(), s.overlay));
  AddNamedOr(folded, side + ShortPaperName(paper) + o + (rotation == orientation || rotation == "All" ? "r" : ""),
             hasOverlay ? &Row(T5(), s.overlay) : nullptr);
  AddNamedOr(big && s.foldSide != 0, side + o, s.fold == 0 ? &kFoldLayer : nullptr);
  if (s.staple >= 0) Add(Row(kStaples, s.staple));
  Add(Row(kPunches, s.punch));
  return true;
}

}  // namespace Kvpf
