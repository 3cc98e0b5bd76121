// The mixed-size picture of QDV models: up to eight layers laid over each
// other (the two sheets, their page overlays, the fold mark, the staples
// and the punch holes), each a small bitmap at a place of a 154 x 143
// design. Folded jobs without staple or punch take named layers of the
// module's start-up table where it holds them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "FinishingBitmap.h"

namespace Kvpf {

// A layer: bitmap id, x, y, drawing mode; four zeros draw nothing.
using MixLayerRecord = LayerEntry;

// The table indices of the layers and the two flags, computed from the
// settings on every update; -1 is "none".
struct MixLayerState {
  int32_t sheet = 0;
  int32_t overlay = -1;
  int32_t fold = -1;
  int32_t staple = -1;
  int32_t punch = 0;
  bool shown = false;
  int32_t foldSide = 0;  // 0 no Z-fold, 1 left binding, 2 right binding
  bool operator==(const MixLayerState&) const = default;
};

class CBitmapCtrl_MixBitmap_QDV : public CFinishingBitmap {
 public:
  static constexpr double kDesignWidth = 154.0;
  static constexpr double kDesignHeight = 143.0;

  CBitmapCtrl_MixBitmap_QDV(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CBitmapCtrl_MixBitmap_QDV() override;

  // Repaints only when the layer state changed.
  LRESULT UpdateState(LPARAM arg) override;
  bool BuildLayers() override;

  bool ComputeLayerState(MixLayerState& out);

  const MixLayerState* GetLayerState() const { return state_.get(); }
  // The layers of the last build, in design units and drawing order.
  const LayerList& GetLayers() const { return layers_; }
  int GetInvalidateCount() const { return invalidations_; }
  const std::map<std::string, MixLayerRecord>& GetLayerNames() const { return names_; }

 private:
  void Add(const MixLayerRecord& layer);
  // The named layer in the folded case, else the fallback row when there
  // is one.
  void AddNamedOr(bool folded, const std::string& name, const MixLayerRecord* fallback);

  std::unique_ptr<MixLayerState> state_;
  std::map<std::string, MixLayerRecord> names_;
  LayerList layers_;
  double designPerPixelX_ = 1.0;
  double designPerPixelY_ = 1.0;
  int invalidations_ = 0;
};

// The layer tables by index, for the tests of the pictures' resources.
const MixLayerRecord& MixSheetLayer(int index);          // 8 rows
const MixLayerRecord& MixFirstOverlayLayer(int index);   // 256 rows
const MixLayerRecord& MixSecondSheetLayer(int index);    // 8 rows
const MixLayerRecord& MixSecondOverlayLayer(int index);  // 256 rows
const MixLayerRecord& MixThirdOverlayLayer(int index);   // 256 rows

}  // namespace Kvpf
