// Skinned scroll bars. A scroll window takes the target control's place in
// its parent, holds the target inside a limit window that clips the
// target's own bars away, and lays two owner-painted bars, drawn from one
// part sheet, over where the native bars were, kept in step with the
// target.
//
// The part sheet is 9 x 3 square cells: columns up arrow, down arrow,
// vertical thumb, vertical track, left arrow, right arrow, horizontal thumb,
// horizontal track, corner box (row 0 bottom right, row 1 bottom left);
// rows normal, hot and pressed. The shipped sheet (bitmap 2089) is 153 x 51.
#pragma once

#include "pal/mfc/afxwin.h"

// One skinned bar. Its whole scroll state lives in its cache: the native
// control never holds it.
class CSkinScrollBar : public CScrollBar {
 public:
  // The parts, numbered with the scroll codes they send.
  enum Part : int {
    kNoPart = -1,
    kLineUp = SB_LINEUP,
    kLineDown = SB_LINEDOWN,
    kPageUp = SB_PAGEUP,
    kPageDown = SB_PAGEDOWN,
    kThumb = SB_THUMBTRACK,
  };
  // Sheet rows.
  enum Row : int { kRowNormal = 0, kRowHot = 1, kRowPressed = 2 };
  static constexpr UINT_PTR kRepeatTimer = 100;
  static constexpr UINT kRepeatPeriod = 100;
  // The smallest thumb, and the shortest track that has one (it must be
  // longer than this).
  static constexpr int kMinThumb = 6;
  static constexpr int kMinTrack = 5;

  // Where the parts lie along a bar: each part from its start to the next
  // one's (up arrow, page-up area, thumb, page-down area, down arrow).
  struct Layout {
    int arrow;      // length of each arrow
    int track;      // the room between the arrows
    int thumb;      // 0: no thumb
    int offset;     // the thumb's start within the track
    int upEnd;      // part 0: 0 to upEnd
    int thumbStart; // part 2: upEnd to thumbStart
    int thumbEnd;   // part 5: thumbStart to thumbEnd
    int downStart;  // part 3: thumbEnd to downStart; part 1: downStart to length
  };
  // The painted layout of a bar of that length and cell size over the
  // state (the track position when not -1, else the position). A range
  // (maximum - minimum + 1) of 0 or less, content that fits (free 0) and a
  // track of kMinTrack pixels or less show no thumb.
  static Layout ComputeLayout(int length, int cell, const SCROLLINFO& state);

  CSkinScrollBar();
  ~CSkinScrollBar() override;

  // Takes the sheet (not owned), its cell size (also the bar's thickness)
  // and row height, and makes the bar a cell thick, keeping its place.
  void SetBitmap(HBITMAP sheet);
  HBITMAP GetBitmap() const { return m_sheet; }
  // The part at a point of the client area; -1 before the bar's start.
  int HitTest(int x, int y) const;
  int HitTest(CPoint point) const { return HitTest(point.x, point.y); }
  // A part's rectangle in client coordinates.
  CRect GetPartRect(int part) const;
  // Paints one part from the given sheet row.
  void DrawPart(int part, int row);

  BOOL IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }
  int GetCellSize() const { return m_cell; }
  int GetLength() const { return m_length; }
  const SCROLLINFO& GetCachedInfo() const { return m_info; }
  BOOL IsDragging() const { return m_dragging; }
  int GetPressedPart() const { return m_pressedPart; }
  int GetHotPart() const { return m_hotPart; }
  BOOL IsPaused() const { return m_paused; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The first and last 3 pixels of the cell end the thumb; its middle is
  // tiled between them.
  void DrawThumb(CDC* dc, const RECT& dst, CDC* sheetDc, const RECT& srcCell);
  // Tiles the destination from the source, the last column and row cut.
  void DrawTiled(CDC* dc, const RECT& dst, CDC* sheetDc, const RECT& src);

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  // The sheet cell of a part in a row, in sheet coordinates.
  CRect SourceCell(int part, int row) const;
  void PaintPart(CDC* dc, CDC* sheetDc, int part, int row);
  void Notify(int code, int position);
  void TrackMove(CPoint point, BOOL startTracking);

  HBITMAP m_sheet = nullptr;
  int m_cell = 0;
  int m_rowHeight = 0;
  int m_length = 0;
  SCROLLINFO m_info{};
  BOOL m_dragging = FALSE;
  int m_dragX = 0;
  int m_dragY = 0;
  int m_dragStartPos = 0;
  int m_pressedPart = kNoPart;
  int m_hotPart = kNoPart;
  BOOL m_paused = FALSE;
  BOOL m_tracking = FALSE;
};

namespace UXStyle {

class CUXSkinScrollWnd : public CWnd {
 public:
  static constexpr int kBarThickness = 17;
  static constexpr UINT kHorzBarId = 100;
  static constexpr UINT kVertBarId = 101;
  static constexpr UINT kLimitId = 200;
  // Posted by the target's procedure after it laid the bars out: wParam
  // whether the vertical bar is there, lParam whether it is on the left.
  static constexpr UINT kUpdateLayoutMessage = WM_USER + 100;
  static constexpr UINT_PTR kSyncTimer = 100;
  static constexpr UINT kSyncPeriod = 500;
  // Corner states.
  enum : int { kNoCorner = 0, kCornerLeft = 1, kCornerRight = 2 };

  CUXSkinScrollWnd();
  ~CUXSkinScrollWnd() override;

  // Puts the target inside a new scroll window in its place, with the two
  // skinned bars drawn from `sheet` (not owned). Returns 1.
  BOOL SkinWindow(CWnd* target, HBITMAP sheet);

  CSkinScrollBar& HorzBar() { return m_horz; }
  CSkinScrollBar& VertBar() { return m_vert; }
  CWnd& LimitWnd() { return m_limit; }
  HWND GetTarget() const { return m_target; }
  WNDPROC GetPreviousProc() const { return m_previousProc; }
  int GetCornerState() const { return m_corner; }
  HBITMAP GetSheet() const { return m_sheet; }
  // Gives the target back its own procedure and forgets it (the
  // detaching of the frame calls it before it destroys the window).
  void ReleaseTarget();
  // The frame object that embeds this window, deleted with it when the
  // target is detached.
  void SetOwnerFrame(CWnd* frame) { m_ownerFrame = frame; }
  CWnd* GetOwnerFrame() const { return m_ownerFrame; }

  // The target's window procedure while it is skinned.
  static LRESULT TargetSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnUpdateLayout(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  static LRESULT TargetMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void ForwardScroll(UINT message, UINT code, UINT pos, CSkinScrollBar& bar, int which);
  // The bar is given the target's state for its direction when it differs.
  void SyncBar(CSkinScrollBar& bar, int which, BOOL enable);
  void LayOutBars(const RECT& client);

  int m_thickness = kBarThickness;
  CSkinScrollBar m_horz;
  CSkinScrollBar m_vert;
  CWnd m_limit;
  BOOL m_inOwnScroll = FALSE;
  int m_corner = kCornerLeft;
  HBITMAP m_sheet = nullptr;
  HWND m_target = nullptr;
  WNDPROC m_previousProc = nullptr;
  CWnd* m_ownerFrame = nullptr;
};

}  // namespace UXStyle
