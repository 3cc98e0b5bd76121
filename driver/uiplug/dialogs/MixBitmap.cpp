/*
 * Turns the current print settings into the id of one ready-made picture, in two independent ways.
 * The first adds a weight per setting and looks the sum up in a map that InitBitmapIDMap fills by
 * numbering a fixed list of codes, so that call must come before a computed picture can appear.
 * The second packs the settings into separate hexadecimal digits and searches a table built on
 * first use. Both fall back to a default picture chosen by the job's orientation when mixed sizes
 * are off or a finished code has no picture.
 */
#include "MixBitmap.h"

#include <array>
#include <vector>

#include "JobIdentity.h"
#include "MixedSizeSettings.h"
#include "pal/gdi.h"

namespace Kvpf {

namespace {

// The eight features of the first pattern, in the order their weights are
// added, each with the value read last (the default until a read succeeds).
// The values outlive the dialog and carry from one picture to the next.
struct FeatureRow {
  const char* feature;
  std::string value;
};
std::array<FeatureRow, 8>& FeatureTable() {
  static std::array<FeatureRow, 8> rows{{{"PunchHoleInMenu", "None"},
                                         {"ZFoldHalfSheet", "Off"},
                                         {"ZFoldHalfSheetOrientation", "LeftBind"},
                                         {"MixPageOrientation", "Portrait"},
                                         {"Orientation", "Portrait"},
                                         {"ImageRotation", "Off"},
                                         {"StapleInMenu", "Off"},
                                         {"PaperSize", "A4"}}};
  return rows;
}

// One option's share of the code is value << shift. Options that look the same in the picture
// share a value, as the three punch patterns do, while a feature's different looks need different
// ones.
struct Weight {
  const char* feature;
  const char* option;
  uint32_t value;
  uint32_t shift;
};
constexpr Weight kWeights[] = {
    {"PunchHoleInMenu", "None", 0, 0},
    {"PunchHoleInMenu", "2Hole", 1, 0},
    {"PunchHoleInMenu", "3Hole", 1, 0},
    {"PunchHoleInMenu", "4Hole", 1, 0},
    {"ZFoldHalfSheet", "Off", 0, 2},
    {"ZFoldHalfSheet", "On", 1, 2},
    {"ZFoldHalfSheetOrientation", "LeftBind", 0, 3},
    {"ZFoldHalfSheetOrientation", "RightBind", 1, 3},
    {"MixPageOrientation", "Portrait", 0, 4},
    {"MixPageOrientation", "Landscape", 1, 4},
    {"Orientation", "Portrait", 0, 5},
    {"Orientation", "Landscape", 1, 5},
    {"ImageRotation", "Off", 0, 6},
    {"ImageRotation", "Portrait", 1, 6},
    {"ImageRotation", "Landscape", 2, 6},
    {"ImageRotation", "All", 3, 6},
    {"StapleInMenu", "Off", 0, 8},
    {"StapleInMenu", "Staple1", 1, 8},
    {"StapleInMenu", "Staple2", 2, 8},
    {"StapleInMenu", "Staple4", 2, 8},
    {"StapleInMenu", "Stapless1", 4, 8},
    {"StapleInMenu", "Stapless2", 5, 8},
    {"PaperSize", "A4", 1, 10},
    {"PaperSize", "A3", 1, 11},
    {"PaperSize", "B4", 1, 11},
    {"PaperSize", "B5", 1, 10},
    {"PaperSize", "Letter", 1, 10},
    {"PaperSize", "Tabloid", 1, 11},
    {"PaperSize", "8KAI", 1, 11},
    {"PaperSize", "8KAI_GCO", 1, 11},
    {"PaperSize", "16KAI", 1, 10},
    {"PaperSize", "16KAI_GCO", 1, 10},
};

// The codes of the pictures in id order: staple value, punch, paper size,
// rotation (0, 2, 1, 3), Z-fold and the three orientation bits, outermost
// first. Without staple and punch the folded pictures of each paper come in
// an order of their own.
std::vector<uint32_t> PictureCodes() {
  // The rotation values in picture order: the pictures for Landscape (2) come before those for
  // Portrait (1).
  static constexpr uint32_t kRotations[] = {0, 2, 1, 3};
  static constexpr uint32_t kFoldedSmall[] = {0, 2, 5, 7, 1, 3, 4, 6};
  static constexpr uint32_t kFoldedBig[] = {1, 3, 4, 6, 0, 2, 5, 7};
  std::vector<uint32_t> codes;
  codes.reserve(CBitmapCtrl_MixBitmap::kCodeCount);
  // The nesting order fixes the ids, because a code's position becomes its id. A rotation spans 16
  // pictures, a paper 64, a punch 128 and a staple 256. Big paper with punch and staple value 1
  // and the rest at zero is code 2048 + 256 + 1 = 2305 at position 256 + 128 + 64 = 448, which is
  // id 56248.
  for (uint32_t staple = 0; staple < 3; ++staple)
    for (uint32_t punch = 0; punch < 2; ++punch)
      for (uint32_t paper : {1024u, 2048u})
        for (uint32_t rotation : kRotations)
          for (uint32_t fold = 0; fold < 2; ++fold)
            for (uint32_t i = 0; i < 8; ++i) {
              uint32_t bits = i;
              // Both tables hold each of 0 to 7 once, so reordering neither drops nor repeats a
              // code. For small paper i = 1 gives bits 2, hence 1024 + 16 + 4 = 1044 at position
              // 9.
              if (staple == 0 && punch == 0 && fold == 1) bits = paper == 1024 ? kFoldedSmall[i] : kFoldedBig[i];
              codes.push_back(paper + 256 * staple + 64 * rotation + 8 * bits + 4 * fold + punch);
            }
  // The loops yield 768 codes, so these two land on ids 56568 and 56569, the portrait and
  // landscape defaults. No sum of the weights reaches 4096, so a lookup never finds them.
  codes.push_back(4096);
  codes.push_back(4097);
  return codes;
}

// An orientation that cannot be read counts as landscape.
int DefaultByOrientation(IDataMgr& dataMgr, int portrait, int landscape) {
  std::string orientation;
  return dataMgr.GetValue("Orientation", orientation) == S_OK && orientation == "Portrait" ? portrait : landscape;
}

}  // namespace

// ---------------------------------------------------------------- first pattern

CBitmapCtrl_MixBitmap::~CBitmapCtrl_MixBitmap() {
  // The bitmap has to leave the memory DC before it is deleted, since GDI does not delete a bitmap
  // that is still selected.
  if (memoryDC_ && memoryOld_) SelectObject(memoryDC_, memoryOld_);
  if (memoryBitmap_) DeleteObject(memoryBitmap_);
  if (memoryDC_) DeleteDC(memoryDC_);
}

void CBitmapCtrl_MixBitmap::InitBitmapIDMap() {
  const std::vector<uint32_t> codes = PictureCodes();
  for (std::size_t n = 0; n < codes.size(); ++n) bitmapIds_.emplace(codes[n], kFirstBitmapId + static_cast<int>(n));
}

int CBitmapCtrl_MixBitmap::GetDefaultBitmapId() {
  return DefaultByOrientation(GetDataMgr(), kPortraitDefaultId, kLandscapeDefaultId);
}

int CBitmapCtrl_MixBitmap::GetBitmapId() {
  // The check box itself is asked, not the stored setting. A layout without that control gets the
  // default picture.
  HWND check = FindLayoutWindow(GetDataMgr(), GetDialog(), "CHK_D010_EnableMixSizePrint", "Resource");
  if (check && SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED) return ComputeBitmapId();
  return GetDefaultBitmapId();
}

bool CBitmapCtrl_MixBitmap::ComputeCode(IDataMgr& dataMgr, uint32_t& code) {
  code = 0;
  for (FeatureRow& row : FeatureTable()) {
    std::string value;
    // A failed read leaves the row's earlier value in place, so the sum below still has one value
    // per feature.
    if (dataMgr.GetValue(row.feature, value) == S_OK) row.value = value;
  }
  for (const FeatureRow& row : FeatureTable()) {
    const Weight* found = nullptr;
    // Both tests compare text; the string_view keeps the feature test from comparing two pointers.
    for (const Weight& weight : kWeights)
      if (row.value == weight.option && std::string_view(row.feature) == weight.feature) {
        found = &weight;
        break;
      }
    // One unlisted value, such as paper size "A5", ends the sum early, so the code is only
    // meaningful when true is returned.
    if (!found) return false;
    code += found->value << found->shift;
  }
  return true;
}

int CBitmapCtrl_MixBitmap::ComputeBitmapId() {
  uint32_t code = 0;
  const bool listed = ComputeCode(GetDataMgr(), code);
  if (bitmapIds_.empty()) return GetDefaultBitmapId();
  // Unlisted settings give the portrait picture even for a landscape job, unlike a code missing
  // from the map, such as A3 with "Stapless1" (2048 + 1024 = 3072), which follows the orientation.
  if (!listed) return kPortraitDefaultId;
  const auto found = bitmapIds_.find(code);
  return found != bitmapIds_.end() ? found->second : GetDefaultBitmapId();
}

bool CBitmapCtrl_MixBitmap::CopyBackground(HDC dc, int width, int height) {
  HWND window = GetCtrlWindow();
  RECT client{};
  if (window) GetClientRect(window, &client);
  HDC windowDC = window ? GetDC(window) : nullptr;
  if (!windowDC) return false;
  // The memory bitmap is made once, at the client size of the first call, and reused. That relies
  // on the window keeping its size, which is why MoveToRect does nothing.
  if (!memoryDC_) {
    memoryDC_ = CreateCompatibleDC(windowDC);
    memoryBitmap_ = memoryDC_ ? CreateCompatibleBitmap(windowDC, client.right, client.bottom) : nullptr;
    if (memoryBitmap_) memoryOld_ = SelectObject(memoryDC_, memoryBitmap_);
  }
  if (memoryOld_) {
    // The window's pixels are taken afresh on each call, then scaled from the memory copy onto the
    // target.
    BitBlt(memoryDC_, 0, 0, client.right, client.bottom, windowDC, 0, 0, SRCCOPY);
    StretchBlt(dc, 0, 0, width, height, memoryDC_, 0, 0, client.right, client.bottom, SRCCOPY);
  }
  ReleaseDC(window, windowDC);
  return true;
}

// ---------------------------------------------------------------- second pattern

namespace {

struct SecondRow {
  uint32_t code;
  int32_t id;
};

// Ids by image rotation, mixed-page orientation and orientation (rows) and
// by paper class with the fit to orientation and binding (columns).
std::vector<SecondRow> SecondPatternTable() {
  static constexpr uint32_t kRotation[] = {1, 2, 4, 8};   // Off, Portrait, Landscape, other
  static constexpr uint32_t kFit[] = {0x02, 0x11, 0x21};  // Fit Off, Pattern1, other binding
  static constexpr int32_t kIds[16][6] = {
      {27202, 27202, 27235, 27261, 27224, 27260}, {27247, 27210, 27247, 27217, 27216, 27248},
      {27201, 27200, 27232, 27263, 27226, 27263}, {27244, 27208, 27244, 27219, 27218, 27251},
      {27207, 27207, 27238, 27256, 27229, 27257}, {27246, 27211, 27246, 27216, 27217, 27249},
      {27205, 27204, 27236, 27259, 27230, 27259}, {27244, 27208, 27244, 27219, 27218, 27251},
      {27202, 27202, 27235, 27261, 27224, 27260}, {27243, 27214, 27243, 27221, 27220, 27252},
      {27200, 27201, 27233, 27262, 27227, 27262}, {27241, 27213, 27241, 27222, 27223, 27254},
      {27207, 27207, 27238, 27256, 27229, 27257}, {27242, 27215, 27242, 27220, 27221, 27253},
      {27204, 27205, 27237, 27258, 27231, 27258}, {27241, 27213, 27241, 27222, 27223, 27254},
  };
  std::vector<SecondRow> rows;
  // Row and column numbers are split into the digits GetPictureCode builds, and the two must stay
  // in step. Row 5, column 4 means rotation 2, mixed pages 1, orientation 2, paper 2 and fit 0x11:
  // code 0x112122, id 27217.
  for (uint32_t row = 0; row < 16; ++row) {
    const uint32_t rotation = kRotation[row / 4];
    const uint32_t mix = (row / 2) % 2 + 1;
    const uint32_t orientation = row % 2 + 1;
    for (uint32_t column = 0; column < 6; ++column) {
      const uint32_t paper = column / 3 + 1;
      rows.push_back(
          {kFit[column % 3] << 16 | rotation << 12 | mix << 8 | orientation << 4 | paper, kIds[row][column]});
    }
  }
  return rows;
}

}  // namespace

int CBitmapCtrl_MixBitmap_Second::GetDefaultBitmapId() {
  return DefaultByOrientation(GetDataMgr(), kPortraitDefaultId, kLandscapeDefaultId);
}

// Zero can serve as the failure mark because the paper digit of a real code is 1 or 2.
uint32_t CBitmapCtrl_MixBitmap_Second::GetPictureCode() {
  IDataMgr& data = GetDataMgr();
  std::string orientation, mix, rotation, fit, bind;
  if (data.GetValue("Orientation", orientation) != S_OK || data.GetValue("MixPageOrientation", mix) != S_OK ||
      data.GetValue("ImageRotation", rotation) != S_OK || data.GetValue("FitToOrientation", fit) != S_OK ||
      data.GetValue("BindPosition", bind) != S_OK)
    return 0;
  uint32_t paper = 0;
  if (IsPaperSizeInMacro(data, "@CM_PaperSize_Small"))
    paper = 1;
  else if (IsPaperSizeInMacro(data, "@CM_PaperSize_Big"))
    paper = 2;
  else
    return 0;
  const uint32_t rotationDigit = rotation == "Off" ? 1 : rotation == "Portrait" ? 2 : rotation == "Landscape" ? 4 : 8;
  // With the fit off the binding makes no difference to the code, yet its read above must still
  // succeed.
  const uint32_t fitDigits = fit == "Off" ? 0x02 : bind == "Pattern1" ? 0x11 : 0x21;
  return fitDigits << 16 | rotationDigit << 12 | (mix == "Portrait" ? 1u : 2u) << 8 |
         (orientation == "Portrait" ? 1u : 2u) << 4 | paper;
}

int CBitmapCtrl_MixBitmap_Second::GetBitmapId() {
  // Built on the first call and shared by all instances afterwards.
  static const std::vector<SecondRow> table = SecondPatternTable();
  std::string enable;
  const uint32_t code = GetPictureCode();
  // Only a setting that reads "False" turns the computed picture off; if it cannot be read, the
  // code decides.
  if ((GetDataMgr().GetValue("EnableMixSizePrint", enable) == S_OK && enable == "False") || code == 0)
    return GetDefaultBitmapId();
  for (const SecondRow& row : table)
    if (row.code == code) return row.id;
  // GetPictureCode maps unknown option values to a listed digit, so its nonzero codes all have a
  // row; this covers an override that returns something else.
  return GetDefaultBitmapId();
}

}  // namespace Kvpf
