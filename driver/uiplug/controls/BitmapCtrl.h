// Kvpf::CBitmapCtrl and its families: the pictures of a tab or dialog that
// follow the settings (the chosen tray, the finishing, a layout preview, a
// clickable logo). A picture draws into a static control of the template,
// whose procedure it replaces to paint itself: the bitmap named by the
// "*Bitmap:" attribute of the selected option (or of the feature), with
// magenta as the transparent colour over the pixels that were there before,
// stretched from 96 dpi to the screen. A "mixed" picture is the stack of
// the bitmaps of the options the rules hide, each at its offset.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CtrlBase.h"

namespace Kvpf {

// One bitmap to draw at the next paint, at an offset in unscaled pixels.
struct BitmapOverlay {
  int id = 0;
  int x = 0;
  int y = 0;
  int flag = 1;
};
using BitmapOverlays = std::vector<std::unique_ptr<BitmapOverlay>>;

// The working set of one draw: the picture with its magenta turned white,
// and its mask (black where the picture is transparent, white elsewhere).
struct MaskedBitmap {
  HDC imageDC = nullptr;
  HBITMAP image = nullptr;
  HDC maskDC = nullptr;
  HBITMAP mask = nullptr;
  int width = 0;
  int height = 0;
};

// The transparent colour of the pictures.
inline constexpr COLORREF kPictureTransparent = RGB(0xFF, 0x00, 0xFF);

class CBitmapCtrl : public CCtrlBase {
 public:
  CBitmapCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CBitmapCtrl() override;

  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;

  virtual void MoveToRect(const RECT& rect);
  virtual LRESULT WindowProc(CMsgInfo& msg);
  virtual LRESULT OnPaint(CMsgInfo& msg);
  virtual void GetRectInDialog(RECT& out);
  virtual LRESULT Redraw();
  virtual bool NeedsRedraw(int bits, bool valueChanged) { return bits != 0 || valueChanged; }
  virtual bool CreateMaskedBitmap(HMODULE module, int id, MaskedBitmap& out);
  virtual void FreeMaskedBitmap(MaskedBitmap& record);
  virtual void SubclassWindow();
  virtual LRESULT CallPreviousProc(CMsgInfo& msg);
  virtual void PaintWith(const BitmapOverlays& overlays);
  virtual void AddOverlayAndPaint(int id, int x, int y);
  virtual void PaintOverlays(HDC dc, const BitmapOverlays& overlays);
  virtual HBITMAP LoadBitmapHandle(HMODULE module, int id);
  virtual void PrepareBitmap() {}
  virtual int GetBitmapId();
  virtual bool BuildLayers();
  virtual bool CopyBackground(HDC dc, int width, int height);
  virtual HMODULE FindBitmapModule(int id);
  virtual void ClearLayers() { overlays_.clear(); }
  virtual bool IsLayered();
  virtual void GetPaintSize(int& width, int& height);
  virtual int ScaleX(int v) { return static_cast<int>(v * scaleX_ + 0.5); }
  virtual int ScaleY(int v) { return static_cast<int>(v * scaleY_ + 0.5); }
  virtual bool GetBitmapSize(RECT& out);
  virtual void PresentPicture(HDC dc, int destWidth, int destHeight, HDC srcDC, int srcWidth, int srcHeight);

  const BitmapOverlays& GetOverlays() const { return overlays_; }
  int GetMinWidth() const { return minWidth_; }
  int GetMinHeight() const { return minHeight_; }

  WNDPROC GetPreviousProc() const { return previousProc_; }

 protected:
  // The two "*Bitmap:" values (module name, id) of the selected option, or
  // of the feature when it has no options.
  bool ReadBitmapValues(std::vector<std::string>& out);
  // The list the next paint draws, for pictures that build their layers.
  BitmapOverlays& MutableOverlays() { return overlays_; }

 private:
  BitmapOverlays overlays_;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  HDC backgroundDC_ = nullptr;
  HBITMAP backgroundBitmap_ = nullptr;
  HGDIOBJ backgroundOld_ = nullptr;
  WNDPROC previousProc_ = nullptr;
  int minWidth_ = 0;
  int minHeight_ = 0;
};

// A picture with the hand cursor over it and a click action.
class CClickBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT WindowProc(CMsgInfo& msg) override;
  virtual LRESULT OnSetCursor(CMsgInfo& msg);
  // Derived classes give the click its meaning.
  LRESULT OnClick(CMsgInfo& /*msg*/) override { return 1; }
};

// A picture whose click runs the feature's "*Action:" (OpenDialog).
class CActionBitmap : public CClickBitmap {
 public:
  using CClickBitmap::CClickBitmap;
  LRESULT OnClick(CMsgInfo& msg) override;
};

// A picture whose click steps its feature to the next selectable option.
class CSelectOptionBitmap : public CClickBitmap {
 public:
  using CClickBitmap::CClickBitmap;
  LRESULT Redraw() override;
  bool NeedsRedraw(int bits, bool valueChanged) override { return bits != 0 || valueChanged || clicked_; }
  LRESULT OnClick(CMsgInfo& msg) override;

 private:
  bool clicked_ = false;
};

// The layout preview: one stored picture for the pages per side and their
// order, the booklet's fold and staple, or the poster's tiling, chosen by a
// key built from the settings.
class CBitmapCtrl_NupBooklet : public CBitmapCtrl {
 public:
  CBitmapCtrl_NupBooklet(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);

  bool NeedsRedraw(int /*bits*/, bool /*valueChanged*/) override { return true; }
  int GetBitmapId() override;

  // The keys of the settings as they stand.
  std::string GetNupKey();
  std::string GetBookletKey();
  std::string GetPosterKey();
  int GetNupBitmapId();
  int GetBookletBitmapId();
  int GetPosterBitmapId();
  int GetBookletNupBitmapId();

  const std::map<std::string, int>& GetLayoutTable() const { return layoutTable_; }
  const std::map<std::string, int>& GetPosterTable() const { return posterTable_; }
  // The booklet N-up table: 192 ids by pages per side, order, orientation,
  // finishing and outline.
  static int BookletNupTableEntry(int index);

 private:
  bool Is(const char* feature, const char* option);
  const char* RotationLetter();
  int Lookup(const std::map<std::string, int>& table, const std::string& key) const;

  std::map<std::string, int> layoutTable_;
  std::map<std::string, int> posterTable_;
};

}  // namespace Kvpf
