// Kvpf::CIconCtrl: a feature's picture as an icon of the layout's resource
// library, over an optional background icon, scaled from 96 dpi to the
// screen. Kvpf::CClickIconCtrl makes it a button: the background shows a
// normal, hover or pressed frame, the foreground the "*Icon:" of the current
// option, and each click steps the feature to its next selectable option.
#pragma once

#include <string>

#include "CtrlBase.h"

namespace Kvpf {

class CToolTip;

// The background frames of a click icon.
inline constexpr int kClickIconNormal = 28300;
inline constexpr int kClickIconPressed = 28301;
inline constexpr int kClickIconHover = 28302;

class CIconCtrl : public CCtrlBase {
 public:
  CIconCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name)
      : CCtrlBase(uiInfo, dataMgr, dialog, name, 3) {}
  ~CIconCtrl() override;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnGetToolTipText(CMsgInfo& msg) override;
  bool IsUseToolTip() override { return useToolTip_ != 0; }

  virtual void SetIconId(int id) { iconId_ = id; }
  virtual void SetBackIconId(int id) { backIconId_ = id; }
  virtual LRESULT WindowProc(CMsgInfo& msg);
  virtual LRESULT Redraw();
  virtual void SetToolTip(CToolTip* toolTip) { toolTip_ = toolTip; }
  virtual CToolTip* GetToolTip() { return toolTip_; }
  virtual void UpdateToolTipText();
  virtual POINT GetIconPos() { return POINT{0, 0}; }
  virtual POINT GetBackPos() { return POINT{0, 0}; }
  virtual SIZE GetBackSize() { return SIZE{40, 40}; }
  virtual SIZE GetIconSize() { return SIZE{32, 32}; }
  virtual void DrawIcon(HMODULE library, HDC dc, int id, POINT position, SIZE size);
  // A 96-dpi point or size in the context's pixels.
  virtual POINT ScaleToDpi(HDC dc, POINT value);
  virtual LRESULT OnPaint(CMsgInfo& msg);
  virtual void GetCtrlRectInDialog(RECT& out);
  virtual bool ShouldRedraw() { return true; }
  virtual LRESULT CallPrevWindowProc(CMsgInfo& msg);
  virtual void SubclassWindow();
  virtual void OnValueLoaded() {}

  int GetIconId() const { return iconId_; }
  int GetBackIconId() const { return backIconId_; }
  const std::u16string& GetTipText() const { return tipText_; }

  WNDPROC GetPreviousProc() const { return previousProc_; }

 private:
  WNDPROC previousProc_ = nullptr;
  int iconId_ = 0;
  int backIconId_ = 0;
  CToolTip* toolTip_ = nullptr;
  std::u16string tipText_;
  BYTE useToolTip_ = 1;
};

class CClickIconCtrl : public CIconCtrl {
 public:
  // Click states.
  static constexpr int kNormal = 0;
  static constexpr int kHover = 1;
  static constexpr int kPressed = 2;
  static constexpr int kReleased = 3;

  CClickIconCtrl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name, int offsetX,
                 int offsetY)
      : CIconCtrl(uiInfo, dataMgr, dialog, name), offsetX_(offsetX), offsetY_(offsetY) {}

  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT WindowProc(CMsgInfo& msg) override;
  POINT GetIconPos() override;
  void OnValueLoaded() override { SetIconId(GetOptionIcon()); }

  virtual void DisableDoubleClicks();
  virtual LRESULT OnSetCursor(CMsgInfo& msg);
  virtual LRESULT OnLButtonDown(CMsgInfo& msg);
  virtual LRESULT OnLButtonUp(CMsgInfo& msg);
  virtual LRESULT OnMouseMove(CMsgInfo& msg);
  virtual LRESULT OnMouseLeave(CMsgInfo& msg);
  virtual LRESULT OnClicked(CMsgInfo& msg);
  virtual void TrackMouseLeave();
  virtual int GetOptionIcon();
  virtual void UpdateBackIcon();
  virtual int PressedOffset() { return clickState_ == kPressed ? 1 : 0; }

  int GetClickState() const { return clickState_; }

 private:
  int clickState_ = kNormal;
  int offsetX_;
  int offsetY_;
};

}  // namespace Kvpf
