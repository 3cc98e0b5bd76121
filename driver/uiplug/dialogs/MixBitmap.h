// The pictures of the mixed size settings dialog: the big and the small
// sheets as they will come out, with orientation, image rotation, staple,
// punch and Z-fold. These two show one whole picture at a time, chosen by a
// code made from the settings; the layered picture of QDV models is in
// MixBitmapQDV.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "BitmapCtrl.h"

namespace Kvpf {

// The picture of the first pattern. The code adds a weight per feature
// value: bit 0 a punch, bit 2 the half-sheet Z-fold, bit 3 its binding on
// the right, bit 4 mixed pages in landscape, bit 5 the job in landscape,
// bits 6-7 the image rotation, the staple value times 256, and 1024 for a
// small paper or 2048 for a big one. The weights are added, so the
// staple-free values carry into the paper's.
class CBitmapCtrl_MixBitmap : public CBitmapCtrl {
 public:
  static constexpr int kFirstBitmapId = 55800;
  static constexpr int kPortraitDefaultId = 56568;
  static constexpr int kLandscapeDefaultId = 56569;
  static constexpr std::size_t kCodeCount = 770;

  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_MixBitmap() override;

  // The window keeps the template's place and size.
  void MoveToRect(const RECT& /*rect*/) override {}
  bool NeedsRedraw(int /*bits*/, bool /*valueChanged*/) override { return true; }
  // The computed picture while the dialog's mixed-size check box is
  // checked, else the default one.
  int GetBitmapId() override;
  // The window's client area as it stands, stretched onto the target.
  bool CopyBackground(HDC dc, int width, int height) override;

  virtual int ComputeBitmapId();
  virtual void InitBitmapIDMap();
  // By "Orientation": the portrait default, else the landscape one.
  virtual int GetDefaultBitmapId();

  const std::map<uint32_t, int32_t>& GetBitmapIDMap() const { return bitmapIds_; }
  // The code of the current settings; false (and the plain portrait
  // picture) when a feature holds a value the weights do not list.
  static bool ComputeCode(IDataMgr& dataMgr, uint32_t& code);

 private:
  std::map<uint32_t, int32_t> bitmapIds_;
  HDC memoryDC_ = nullptr;
  HBITMAP memoryBitmap_ = nullptr;
  HGDIOBJ memoryOld_ = nullptr;
};

// The picture of the second pattern: a code of six hexadecimal digits
// (paper class, orientation, mixed-page orientation, image rotation, and
// two for the fit to orientation with the binding position), one picture
// per code.
class CBitmapCtrl_MixBitmap_Second : public CBitmapCtrl {
 public:
  static constexpr int kPortraitDefaultId = 27264;
  static constexpr int kLandscapeDefaultId = 27265;

  using CBitmapCtrl::CBitmapCtrl;
  ~CBitmapCtrl_MixBitmap_Second() override = default;

  bool NeedsRedraw(int /*bits*/, bool /*valueChanged*/) override { return true; }
  int GetBitmapId() override;

  virtual int GetDefaultBitmapId();
  // 0 when a setting cannot be read or the paper is neither small nor big.
  virtual uint32_t GetPictureCode();
};

}  // namespace Kvpf
