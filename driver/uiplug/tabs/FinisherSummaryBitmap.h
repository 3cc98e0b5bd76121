// The two small finishing pictures of the Paper/Output tab: picture A shows
// folding, creasing, the booklet finishing, staples or, without any other
// finishing, the collation; picture B the punch holes. Each is one bitmap
// of the layout libraries chosen from the settings at every paint.
#pragma once

#include <string>

#include "BitmapCtrl.h"

namespace Kvpf {

// The part both pictures share: the mixed-size fit to orientation and the
// left- or right-bound side of a Z-folded half sheet.
class CBitmapCtrl_FinisherSummary : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  // Redrawn at every update.
  bool NeedsRedraw(int /*bits*/, bool /*valueChanged*/) override { return true; }

  bool IsMixSizeFitToOrientation();
  bool IsMixFit() const { return mixFit_; }

 protected:
  bool Is(const char* feature, const char* option);
  bool IsAvailable(const char* feature);
  // Set to anything but `off`: a feature the model lacks is not set, so
  // its rows never apply.
  bool IsSetOtherThan(const char* feature, const char* off);
  std::string Value(const char* feature);
  // The left column of the Z-fold tables: mixed sizes fitted or left bind;
  // the right: right bind without the fit.
  bool IsLeftBind();
  bool IsRightBind();
  bool mixFit_ = false;
};

class CBitmapCtrl_FinisherSummaryA : public CBitmapCtrl_FinisherSummary {
 public:
  using CBitmapCtrl_FinisherSummary::CBitmapCtrl_FinisherSummary;
  int GetBitmapId() override;

 private:
  int FoldByType();
  int FoldWithImagePosition();
  int ZFoldHalfSheet();
  int Staple();
};

class CBitmapCtrl_FinisherSummaryB : public CBitmapCtrl_FinisherSummary {
 public:
  using CBitmapCtrl_FinisherSummary::CBitmapCtrl_FinisherSummary;
  int GetBitmapId() override;

 private:
  int PunchByPosition(bool fourHoles);
};

}  // namespace Kvpf
