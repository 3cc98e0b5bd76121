// The finishing preview: one composed picture of how the current settings
// leave the printer (the sheet, the page images of N-up, the back side of
// duplex, staples, punch holes, booklet, poster and perfect binding, and a
// column of icons at the left edge), with hover texts over the icons that
// name the settings behind them. Every refresh captures a small record of
// the settings; the picture is redrawn only when the record changed, and
// each paint turns the record into layers of the finishing layer table,
// drawn over each other with magenta as transparency and laid over the
// tiled background picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitmapCtrl.h"

namespace Kvpf {

class CToolTip;

// One picture layer: a bitmap of the layout libraries at a pixel offset.
// Id 0 draws nothing; the plane is carried, not read by the drawing.
struct LayerEntry {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t plane = 0;
  bool operator==(const LayerEntry&) const = default;
};
using LayerList = std::vector<LayerEntry>;

// The settings the preview depends on, compared as a whole (cleared before
// it is filled, so two captures of the same settings are equal bytes).
struct FinishingPictureState {
  uint16_t nupOrientation;     // Auto 0, Portrait 1, else 2
  uint16_t orientation;        // Portrait 1, else 2
  uint16_t sheetOrientation;   // sheet after N-up: Portrait 1, else 2
  uint32_t collate;            // 1 when collated
  uint16_t duplex;             // None 1, long edge 2, else 3
  uint16_t monochrome;         // 1 for mono or grey output
  uint32_t ohpInsert;          // 1 with transparency separators
  uint16_t pagesPerSheet;      // 1, 2, 4, 8, 9, 16 or 32
  uint16_t imageOrder;         // 2-up: 1, 2 or 0; else 3, 4, 5 or 6
  uint32_t drawOutlines;       // 1 with page outlines
  uint16_t pageLayout;         // none 0, poster 1, booklet 2
  uint16_t posterMode;         // rows << 8 | columns
  uint32_t posterCropMarks;    // 1 with crop marks
  uint8_t watermark;           // 1 when a watermark is named
  uint16_t stapleCode;         // 0-15
  uint32_t stapleless;         // 1 for staple-free binding
  uint16_t punchCode;          // 0-5
  uint16_t bindEdge;           // left/top 0, else 1
  uint8_t divide;              // no subsets 0, auto 1, else 2
  uint8_t imageRotation;       // Off 0, Landscape 1, Portrait 2, else 3
  uint8_t ohpInsertPrinted;    // 1 when the separators are printed
  uint8_t punchHoles;          // 3 holes 2, 4 holes 1, else 0
  uint32_t bookletFoldAndStaple;
  uint8_t reserved;
  uint8_t bannerSheet;         // None 2, StartPage 1, else 0
  uint16_t frontCover;
  uint32_t printOnFrontCover;
  uint16_t backCover;
  uint16_t separators;
  uint8_t formOverlay;
  uint32_t mixedSizes;
  uint8_t foldingCode;         // 0-6
  uint8_t creaseCode;          // 0-9
  uint8_t zFoldHalfSheetOrientation;
  uint8_t creaseBindEdge;
  uint8_t printOutside;
  uint32_t headerFooter;
  uint32_t perfectBinding;
  uint8_t bindingPosition;     // with perfect binding: top 1, right 2, else 0
  uint8_t coverPrinting;       // with perfect binding: 0-3
};
bool operator==(const FinishingPictureState& a, const FinishingPictureState& b);

// Reads the record from the settings. A feature the model lacks gives its
// field the feature's off state where one exists (no page layout, one page,
// simplex, portrait, no rotation, no separators, no mixed sizes, no crop
// marks); the capture never fails. `out` is cleared first, padding too.
void CaptureState(IDataMgr& data, FinishingPictureState& out);

// The finishing layer table: 1,308 entries in blocks whose first indexes
// the layer rules name.
inline constexpr std::size_t kFinishingLayerCount = 1308;
const std::array<LayerEntry, kFinishingLayerCount>& FinishingLayerTable();

// What the layer rules read at paint time beside the record.
struct FinishingPaintFacts {
  bool qdv = false;              // the model's PDL kind is QDV
  bool staplelessMenu = false;   // StapleInMenu is Stapless1 or Stapless2
  bool creaseAvailable = false;  // FoldingBookletFinishingCrease can be read
};
// Appends the layers of the record to `out`, main group then icons; false
// when a step failed (what the other steps added stays).
bool BuildFinishingLayers(const FinishingPictureState& state, const FinishingPaintFacts& facts, LayerList& out);

// The background tiled under the picture.
inline constexpr int kFinishingBackgroundId = 24257;

class CFinishingBitmap;

// The hover texts of the icon column: six regions, each a 32 x 32 square
// with the text of the settings behind its icon.
class CFinishingBitmapTT {
 public:
  static constexpr int kRegionCount = 6;
  static constexpr UINT kFirstToolId = 23300;
  static constexpr std::size_t kTextSize = 256;  // 255 characters and the zero
  struct Region {
    int32_t shown = 0;
    char16_t text[kTextSize] = {};
  };

  CFinishingBitmapTT(CToolTip* toolTip, IDataMgr& data, CFinishingBitmap& owner);
  virtual ~CFinishingBitmapTT();
  CFinishingBitmapTT(const CFinishingBitmapTT&) = delete;
  CFinishingBitmapTT& operator=(const CFinishingBitmapTT&) = delete;

  // Makes the six records and adds their tools to the tool tip.
  bool RegisterRegions();
  // Rebuilds the texts and places the regions over the picture's dialog
  // item; false without a window or before RegisterRegions.
  bool UpdateRegions(HWND dialog, int itemId);

  const Region* GetRegions() const { return regions_.get(); }
  // The square of region i relative to the picture's top-left corner.
  static RECT RegionSquare(int i);

  // UI strings of the texts.
  static constexpr UINT kNameValueText = 26300;
  static constexpr UINT kItemSeparatorText = 26301;
  static constexpr UINT kSetText = 26302;
  static constexpr UINT kHeaderFooterText = 20510;

 private:
  class Builder;
  void BuildTexts();
  bool BuildOrientationText(Builder& b);
  bool BuildCollateText(Builder& b);
  bool BuildCoversText(Builder& b);
  bool BuildOverlayText(Builder& b);
  bool BuildMixedSizeText(Builder& b);
  bool BuildFoldText(Builder& b);

  CToolTip* toolTip_;
  IDataMgr& data_;
  bool shown_ = false;  // set by the builder that runs
  std::unique_ptr<Region[]> regions_;
  CFinishingBitmap& owner_;
};

class CFinishingBitmap : public CBitmapCtrl {
 public:
  // The picture is designed at this size.
  static constexpr int kDesignWidth = 203;
  static constexpr int kDesignHeight = 132;

  CFinishingBitmap(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CFinishingBitmap() override;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  bool IsUseToolTip() override { return true; }
  void MoveToRect(const RECT& /*rect*/) override {}
  // Layered: the layer list is the picture.
  bool IsLayered() override { return true; }
  bool CopyBackground(HDC dc, int width, int height) override;

  // The client edge; the picture draws no frame of its own.
  virtual void InitWindow();
  // A fresh record compared with the cached one; true (and cached) when it
  // differs. Derived pictures replace the record.
  virtual bool RefreshState();
  // The layers of the cached record, in drawing order.
  bool BuildLayers() override;
  // The composed picture laid over the tiled background on the target.
  void PresentPicture(HDC target, int targetWidth, int targetHeight, HDC composed, int composedWidth,
                              int composedHeight) override;

  const FinishingPictureState* GetState() const { return state_.get(); }
  CFinishingBitmapTT* GetHoverTexts() { return hoverTexts_.get(); }
  const std::string& GetPdlKind() const { return pdlKind_; }
  bool IsQdv() const { return pdlKind_ == "QDV"; }
  // The number of redraws asked for since construction.
  int GetRedrawCount() const { return redraws_; }

 protected:
  // Adds one layer to the list the paint draws.
  void AddLayer(const LayerEntry& layer);

 private:
  std::unique_ptr<FinishingPictureState> state_;
  std::unique_ptr<CFinishingBitmapTT> hoverTexts_;
  std::string pdlKind_;
  int redraws_ = 0;
};

}  // namespace Kvpf
