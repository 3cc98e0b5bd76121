/*
 * Replaces a window's own scroll bars with bars drawn from a bitmap sheet. SkinWindow puts a host
 * in the target's place, moves the target into a clipping child and subclasses it. A press on a
 * bar goes by Notify to the host, whose ForwardScroll passes it to the target and copies the
 * resulting position back. Scrolling that starts in the target is picked up by SyncBar, on
 * background erasure and on a timer. While the host itself scrolls or moves the target,
 * m_inOwnScroll keeps the subclass procedure from reacting.
 */
#include "skin/UXSkinScrollWnd.h"

#include <algorithm>

#include "skin/UXDrawManager.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXListCtrl.h"

// ---------------------------------------------------------------------------
// The bar.

namespace {

// Sheet columns.
constexpr int kColUp = 0, kColDown = 1, kColVThumb = 2, kColVTrack = 3;
constexpr int kColLeft = 4, kColRight = 5, kColHThumb = 6, kColHTrack = 7;
constexpr int kColCorner = 8;
// The ends of a thumb copied whole from its cell.
constexpr int kThumbEnd = 3;

// Both ends of the range count: 0 to 99 is 100 units, and with a page of 20 there are 80 positions
// to move through.
int Range(const SCROLLINFO& s) { return s.nMax - s.nMin + 1; }
int Free(const SCROLLINFO& s) { return Range(s) - static_cast<int>(s.nPage); }

}  // namespace

// Splits the bar into arrows, track and thumb, in pixels from its start. Length 200, cell 10,
// range 0 to 99, page 20 and position 40 give a track of 180, a thumb of 36 (if kMinThumb is no
// larger) and an offset of 40 * 144 / 80 = 72, so the thumb runs from 82 to 118. Without room for
// a track the two arrows share the length. A nTrackPos other than -1 means a drag and takes the
// place of nPos.
CSkinScrollBar::Layout CSkinScrollBar::ComputeLayout(int length, int cell, const SCROLLINFO& state) {
  Layout l{};
  l.track = std::max(0, length - 2 * cell);
  const int range = Range(state);
  const int free = Free(state);
  // No thumb without a range to divide by, for content that fits, or on a
  // track too short to hold one.
  if (l.track > kMinTrack && free > 0 && range > 0)
    l.thumb = std::max(kMinThumb, static_cast<int>(static_cast<long long>(state.nPage) * l.track / range));
  l.arrow = l.track == 0 ? length / 2 : cell;
  const int position = state.nTrackPos != -1 ? state.nTrackPos : state.nPos;
  l.offset = (free <= 0 || range <= 0) ? (l.track - l.thumb) / 2
                                       : static_cast<int>(static_cast<long long>(position) * (l.track - l.thumb) / free);
  l.upEnd = l.arrow;
  l.thumbStart = l.arrow + l.offset;
  l.thumbEnd = l.thumbStart + l.thumb;
  l.downStart = length - l.arrow;
  return l;
}

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CSkinScrollBar::CSkinScrollBar() {
  m_info.cbSize = sizeof m_info;
  m_info.nTrackPos = -1;
}

CSkinScrollBar::~CSkinScrollBar() = default;

// The sheet has nine columns and three rows, one row per look. It is borrowed: the bar keeps the
// handle and does not delete it, so it must outlive the bar. An existing window is resized to one
// cell across.
void CSkinScrollBar::SetBitmap(HBITMAP sheet) {
  m_sheet = sheet;
  SIZE size{};
  UXStyle::CUXDrawManager().GetBitmapSize(sheet, &size);
  m_cell = size.cx / 9;
  m_rowHeight = size.cy / 3;
  if (!m_hWnd) return;
  CRect r;
  GetWindowRect(&r);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  if (IsVertical())
    r.right = r.left + m_cell;
  else
    r.bottom = r.top + m_cell;
  MoveWindow(&r, TRUE);
}

// Looks along the bar alone, so a point off to its side still hits a part. Before the start there
// is no part; past the end counts as the second arrow.
int CSkinScrollBar::HitTest(int x, int y) const {
  const int along = IsVertical() ? y : x;
  if (along < 0) return kNoPart;
  const int track = std::max(0, m_length - 2 * m_cell);
  const int range = Range(m_info);
  const int free = Free(m_info);
  int thumb = 0;
  if (track > kMinTrack && range > 0)
    thumb = std::max(kMinThumb, static_cast<int>(static_cast<long long>(m_info.nPage) * track / range));
  const int arrow = track == 0 ? m_length / 2 : m_cell;
  const int position = m_info.nTrackPos != -1 ? m_info.nTrackPos : m_info.nPos;
  const int offset = (free <= 0 || range <= 0)
                         ? (track - thumb) / 2
                         : static_cast<int>(static_cast<long long>(position) * (track - thumb) / free);
  if (along < arrow) return kLineUp;
  if (along < arrow + offset) return kPageUp;
  if (along < arrow + offset + thumb) return kThumb;
  if (along < m_length - arrow) return kPageDown;
  return kLineDown;
}

CRect CSkinScrollBar::GetPartRect(int part) const {
  const Layout l = ComputeLayout(m_length, m_cell, m_info);
  int from = 0, to = 0;
  switch (part) {
    case kLineUp: to = l.upEnd; break;
    case kPageUp: from = l.upEnd; to = l.thumbStart; break;
    case kThumb: from = l.thumbStart; to = l.thumbEnd; break;
    case kPageDown: from = l.thumbEnd; to = l.downStart; break;
    case kLineDown: from = l.downStart; to = m_length; break;
    default: break;
  }
  to = std::max(from, to);
  return IsVertical() ? CRect(0, from, m_cell, to) : CRect(from, 0, to, m_cell);
}

CRect CSkinScrollBar::SourceCell(int part, int row) const {
  const bool vertical = IsVertical();
  int column = 0;
  switch (part) {
    case kLineUp: column = vertical ? kColUp : kColLeft; break;
    case kLineDown: column = vertical ? kColDown : kColRight; break;
    case kThumb: column = vertical ? kColVThumb : kColHThumb; break;
    default: column = vertical ? kColVTrack : kColHTrack; break;
  }
  // The page parts share the track column. A cell is taken as square, m_cell high, even where the
  // rows lie further apart.
  return CRect(column * m_cell, row * m_rowHeight, (column + 1) * m_cell, row * m_rowHeight + m_cell);
}

void CSkinScrollBar::DrawTiled(CDC* dc, const RECT& dst, CDC* sheetDc, const RECT& src) {
  const int tileW = src.right - src.left, tileH = src.bottom - src.top;
  UXStyle::CUXDrawManager().TileBlt(dc->GetSafeHdc(), dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top,
                                    sheetDc->GetSafeHdc(), src.left, src.top, tileW, tileH);
}

void CSkinScrollBar::DrawThumb(CDC* dc, const RECT& dst, CDC* sheetDc, const RECT& srcCell) {
  const CRect d(dst), s(srcCell);
  if (d.IsRectEmpty()) return;
  if (IsVertical()) {
    // The ends shrink on a short thumb so that they do not overlap: a height of 4 gives two ends
    // of 2 and no middle.
    const int end = std::min(kThumbEnd, d.Height() / 2);
    dc->BitBlt(d.left, d.top, d.Width(), end, sheetDc, s.left, s.top, SRCCOPY);
    dc->BitBlt(d.left, d.bottom - end, d.Width(), end, sheetDc, s.left, s.bottom - end, SRCCOPY);
    DrawTiled(dc, CRect(d.left, d.top + end, d.right, d.bottom - end), sheetDc,
              CRect(s.left, s.top + kThumbEnd, s.right, s.bottom - kThumbEnd));
  } else {
    const int end = std::min(kThumbEnd, d.Width() / 2);
    dc->BitBlt(d.left, d.top, end, d.Height(), sheetDc, s.left, s.top, SRCCOPY);
    dc->BitBlt(d.right - end, d.top, end, d.Height(), sheetDc, s.right - end, s.top, SRCCOPY);
    DrawTiled(dc, CRect(d.left + end, d.top, d.right - end, d.bottom), sheetDc,
              CRect(s.left + kThumbEnd, s.top, s.right - kThumbEnd, s.bottom));
  }
}

void CSkinScrollBar::PaintPart(CDC* dc, CDC* sheetDc, int part, int row) {
  const CRect dst = GetPartRect(part);
  const CRect src = SourceCell(part, row);
  if (part == kLineUp || part == kLineDown) {
    if (dst.IsRectEmpty()) return;
    if (dst.Width() == m_cell && dst.Height() == m_cell)
      dc->BitBlt(dst.left, dst.top, m_cell, m_cell, sheetDc, src.left, src.top, SRCCOPY);
    else
      dc->StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), sheetDc, src.left, src.top, m_cell, m_cell, SRCCOPY);
  } else if (part == kThumb) {
    DrawThumb(dc, dst, sheetDc, src);
  } else if (!dst.IsRectEmpty()) {
    DrawTiled(dc, dst, sheetDc, src);
  }
}

void CSkinScrollBar::DrawPart(int part, int row) {
  if (!m_sheet || !m_hWnd) return;
  CClientDC dc(this);
  CDC sheetDc;
  sheetDc.CreateCompatibleDC(&dc);
  HGDIOBJ old = sheetDc.SelectObject(m_sheet);
  PaintPart(&dc, &sheetDc, part, row);
  // A bitmap can be selected into one device context at a time, and both bars and the host draw
  // from this sheet.
  sheetDc.SelectObject(old);
}

void CSkinScrollBar::OnPaint() {
  // Created ahead of the test for a sheet, because it validates the window; otherwise WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  if (!m_sheet) return;
  CDC sheetDc;
  sheetDc.CreateCompatibleDC(&dc);
  HGDIOBJ old = sheetDc.SelectObject(m_sheet);
  for (int part : {kLineUp, kLineDown, kThumb, kPageUp, kPageDown}) PaintPart(&dc, &sheetDc, part, kRowNormal);
  sheetDc.SelectObject(old);
}

void CSkinScrollBar::OnSize(UINT, int cx, int cy) {
  Default();
  m_length = IsVertical() ? cy : cx;
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDBLCLK:
      return 1;
    // The values live in m_info and the Windows control is not told. nTrackPos is not accepted
    // from outside: during a drag the thumb stays under the mouse even if nPos changes. A redraw
    // covers track and thumb, not the arrows.
    case SBM_SETSCROLLINFO: {
      const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!in) return 0;
      if (in->fMask & SIF_RANGE) {
        m_info.nMin = in->nMin;
        m_info.nMax = in->nMax;
      }
      if (in->fMask & SIF_PAGE) m_info.nPage = in->nPage;
      if (in->fMask & SIF_POS) m_info.nPos = in->nPos;
      if (wParam) {
        DrawPart(kPageUp, kRowNormal);
        DrawPart(kPageDown, kRowNormal);
        DrawPart(kThumb, kRowNormal);
      }
      return 1;
    }
    case SBM_GETSCROLLINFO: {
      auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!out) return 0;
      if (out->fMask & SIF_PAGE) out->nPage = m_info.nPage;
      if (out->fMask & SIF_POS) out->nPos = m_info.nPos;
      if (out->fMask & SIF_TRACKPOS) out->nTrackPos = m_info.nTrackPos;
      if (out->fMask & SIF_RANGE) {
        out->nMin = m_info.nMin;
        out->nMax = m_info.nMax;
      }
      return 1;
    }
    default:
      return CScrollBar::WindowProc(message, wParam, lParam);
  }
}

// The send is synchronous, so the parent may have updated nPos by the time this returns. The
// position travels in 16 bits; during a drag the full value can be read from nTrackPos through
// SBM_GETSCROLLINFO.
void CSkinScrollBar::Notify(int code, int position) {
  CWnd* parent = GetParent();
  if (!parent) return;
  parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  const int part = HitTest(point);
  if (part == kThumb) {
    m_dragging = TRUE;
    m_dragX = point.x;
    m_dragY = point.y;
    // Switches the layout to the tracked position. The start point and start position stay fixed
    // for the whole drag.
    m_info.nTrackPos = m_info.nPos;
    m_dragStartPos = m_info.nPos;
    return;
  }
  if (part == kNoPart) return;
  m_pressedPart = part;
  // The part numbers go out as the scroll codes themselves. The first step comes at once, the
  // timer supplies the repeats.
  Notify(part, 0);
  SetTimer(kRepeatTimer, kRepeatPeriod, nullptr);
  m_paused = FALSE;
  if (part == kLineUp || part == kLineDown) DrawPart(part, kRowPressed);
}

void CSkinScrollBar::OnTimer(UINT_PTR id) {
  if (id != kRepeatTimer) {
    Default();
    return;
  }
  // Armed anew on each tick, so a pause with the mouse off the part goes on once it returns. The
  // timer is stopped when an arrow finds nPos at nMin or nMax, or when paging has brought the
  // thumb under the mouse.
  SetTimer(kRepeatTimer, kRepeatPeriod, nullptr);
  if (m_paused || m_pressedPart < kLineUp || m_pressedPart > kPageDown) return;
  if ((m_pressedPart == kLineUp && m_info.nPos == m_info.nMin) ||
      (m_pressedPart == kLineDown && m_info.nPos == m_info.nMax)) {
    KillTimer(kRepeatTimer);
    return;
  }
  if (m_pressedPart == kPageUp || m_pressedPart == kPageDown) {
    CPoint mouse;
    GetCursorPos(&mouse);
    ScreenToClient(&mouse);
    if (GetPartRect(kThumb).PtInRect(mouse)) {
      KillTimer(kRepeatTimer);
      return;
    }
  }
  Notify(m_pressedPart, 0);
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point) { TrackMove(point, TRUE); }

// Serves three states in this order: a thumb drag, a held arrow or track part, and plain hovering.
// The first two return early, so the hot look does not change during them.
void CSkinScrollBar::TrackMove(CPoint point, BOOL startTracking) {
  if (startTracking && !m_tracking) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    m_tracking = TrackMouseEvent(&track);
  }
  if (m_dragging) {
    const int delta = IsVertical() ? point.y - m_dragY : point.x - m_dragX;
    const int track = std::max(0, m_length - 2 * m_cell);
    const int range = Range(m_info);
    int thumb = 0;
    if (track > kMinTrack && range > 0)
      thumb = std::max(kMinThumb, static_cast<int>(static_cast<long long>(m_info.nPage) * track / range));
    const int free = Free(m_info);
    int position = m_dragStartPos;
    // Measured from the start of the drag, so rounding does not add up over many moves. With a
    // track of 180, a thumb of 36 and 80 free positions, 18 pixels give 18 * 80 / 144 = 10. The
    // test avoids dividing by zero when the thumb fills the track.
    if (track != thumb) position += static_cast<int>(static_cast<long long>(delta) * free / (track - thumb));
    position = std::max(std::min(position, free), m_info.nMin);
    if (position == m_info.nTrackPos) return;
    const CRect old = GetPartRect(kThumb);
    m_info.nTrackPos = position;
    const CRect now = GetPartRect(kThumb);
    if (m_sheet) {
      CClientDC dc(this);
      CDC sheetDc;
      sheetDc.CreateCompatibleDC(&dc);
      HGDIOBJ previous = sheetDc.SelectObject(m_sheet);
      // The track the thumb uncovered, then the thumb at its new place.
      CRect uncovered = old;
      // From 82-118 to 92-128 the strip 82-92 is bared; back to 72-108 it is 108-118. The min and
      // max cover a jump with no overlap, where the whole old place is repainted.
      if (IsVertical()) {
        if (now.top > old.top) uncovered.bottom = std::min(old.bottom, now.top);
        else uncovered.top = std::max(old.top, now.bottom);
      } else {
        if (now.left > old.left) uncovered.right = std::min(old.right, now.left);
        else uncovered.left = std::max(old.left, now.right);
      }
      if (!uncovered.IsRectEmpty()) DrawTiled(&dc, uncovered, &sheetDc, SourceCell(kPageUp, kRowNormal));
      DrawThumb(&dc, now, &sheetDc, SourceCell(kThumb, kRowPressed));
      sheetDc.SelectObject(previous);
    }
    Notify(SB_THUMBTRACK, position);
    return;
  }
  if (m_pressedPart != kNoPart) {
    const bool inside = GetPartRect(m_pressedPart).PtInRect(point) != FALSE;
    m_paused = !inside;
    if (m_pressedPart == kLineUp || m_pressedPart == kLineDown)
      DrawPart(m_pressedPart, inside ? kRowPressed : kRowNormal);
    return;
  }
  const int part = (point.x < 0 && point.y < 0) ? kNoPart : HitTest(point);
  if (part == m_hotPart) return;
  auto hasHotLook = [](int p) { return p == kLineUp || p == kLineDown || p == kThumb; };
  if (hasHotLook(m_hotPart)) DrawPart(m_hotPart, kRowNormal);
  if (hasHotLook(part)) DrawPart(part, kRowHot);
  m_hotPart = part;
}

void CSkinScrollBar::OnMouseLeave() {
  // A leave request is used up by this message, so the next move has to make it again. The point
  // (-1, -1) stands for no part.
  m_tracking = FALSE;
  TrackMove(CPoint(-1, -1), FALSE);
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint point) {
  ReleaseCapture();
  if (m_dragging) {
    m_dragging = FALSE;
    // The parent answers before this returns, normally with a new nPos. If that differs from the
    // tracked position, the thumb is wiped where it stood, which must happen before nTrackPos is
    // reset and the layout moves it.
    Notify(SB_THUMBPOSITION, m_info.nTrackPos);
    if (m_info.nTrackPos != m_info.nPos) {
      const CRect place = GetPartRect(kThumb);
      if (m_sheet && !place.IsRectEmpty()) {
        CClientDC dc(this);
        CDC sheetDc;
        sheetDc.CreateCompatibleDC(&dc);
        HGDIOBJ previous = sheetDc.SelectObject(m_sheet);
        DrawTiled(&dc, place, &sheetDc, SourceCell(kPageUp, kRowNormal));
        sheetDc.SelectObject(previous);
      }
    }
    m_info.nTrackPos = -1;
    DrawPart(kThumb, GetPartRect(kThumb).PtInRect(point) ? kRowHot : kRowNormal);
    return;
  }
  if (m_pressedPart == kNoPart) return;
  KillTimer(kRepeatTimer);
  if (m_pressedPart == kLineUp || m_pressedPart == kLineDown) DrawPart(m_pressedPart, kRowNormal);
  m_pressedPart = kNoPart;
}

// ---------------------------------------------------------------------------
// The scroll window.

namespace UXStyle {

namespace {

constexpr DWORD kScrollWndStyle = WS_CHILD | 0x100;
constexpr DWORD kToolTopmost = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

// The target's user data holds the pointer, so the target cannot use that field for itself while
// it is skinned.
CUXSkinScrollWnd* ScrollWndOf(HWND target) {
  return reinterpret_cast<CUXSkinScrollWnd*>(GetWindowLongPtrW(target, GWLP_USERDATA));
}

}  // namespace

BEGIN_MESSAGE_MAP(CUXSkinScrollWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_MESSAGE(CUXSkinScrollWnd::kUpdateLayoutMessage, OnUpdateLayout)
END_MESSAGE_MAP()

CUXSkinScrollWnd::CUXSkinScrollWnd() = default;

CUXSkinScrollWnd::~CUXSkinScrollWnd() {
  // The target gets its procedure back before the windows go, so its last messages do not reach a
  // dying object.
  ReleaseTarget();
  if (m_hWnd) DestroyWindow();
}

void CUXSkinScrollWnd::ReleaseTarget() {
  if (!m_target) return;
  // A target whose user data no longer names this object has been released or taken over, and is
  // left alone.
  if (IsWindow(m_target) && ScrollWndOf(m_target) == this) {
    SetWindowLongPtrW(m_target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    SetWindowLongPtrW(m_target, GWLP_USERDATA, 0);
  }
  m_target = nullptr;
}

// The order matters: the target's frame is measured and its borders removed first, then the host
// is created in the old place, then the target is moved inside and subclassed, and last it is
// resized so that the bars get laid out.
BOOL CUXSkinScrollWnd::SkinWindow(CWnd* target, HBITMAP sheet) {
  m_sheet = sheet;
  m_thickness = kBarThickness;
  m_target = target->m_hWnd;
  // A pop-up target (a combo box's drop list) gets a pop-up host of its
  // own, owned by its owner, and becomes the host's child.
  const bool popup = !(target->GetStyle() & WS_CHILD);
  HWND parent = ::GetParent(m_target);
  CRect outer;
  target->GetWindowRect(&outer);
  if (!popup) {
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&outer.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&outer.right));
  }
  CRect inner(0, 0, outer.Width(), outer.Height());

  DWORD style = (popup ? WS_POPUP | 0x100 : kScrollWndStyle) | (target->GetStyle() & WS_VISIBLE);
  DWORD exStyle = (popup || (target->GetExStyle() & WS_EX_TOOLWINDOW)) ? kToolTopmost : 0;
  // Borders pass from the target to the host so that they enclose the new bars too, and the inner
  // size shrinks by both sides: a border of 1 takes 2 pixels. A CUXListCtrl has its own frame
  // turned off instead.
  if (auto* list = dynamic_cast<CUXListCtrl*>(CWnd::FromHandlePermanent(m_target))) {
    list->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    inner.right -= 1;
    inner.bottom -= 1;
    list->SetOwnFrame(FALSE);
  } else if (target->GetStyle() & WS_BORDER) {
    target->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    style |= WS_BORDER;
    inner.right -= 2 * GetSystemMetrics(SM_CXBORDER);
    inner.bottom -= 2 * GetSystemMetrics(SM_CXBORDER);
  }
  if (target->GetExStyle() & WS_EX_CLIENTEDGE) {
    target->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    exStyle |= WS_EX_CLIENTEDGE;
    inner.right -= 2 * GetSystemMetrics(SM_CXEDGE);
    inner.bottom -= 2 * GetSystemMetrics(SM_CXEDGE);
  }
  const UINT id = static_cast<UINT>(target->GetDlgCtrlID());
  if (popup && parent) parent = GetAncestor(parent, GA_ROOT);
  if (!CreateEx(exStyle | WS_EX_CONTROLPARENT, AfxRegisterWndClass(0), u"CUXSkinScrollWnd", style, outer,
                CWnd::FromHandle(parent), popup ? 0 : id))
    return 1;
  // Puts the host right behind the target among its siblings, which keeps the tab order once the
  // target has moved inside.
  if (!popup) SetWindowPos(target, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Clips the target: the target's own bars end up outside this window and are not seen.
  m_limit.Create(nullptr, u"LIMIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, kLimitId);
  m_limit.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  m_horz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, kHorzBarId);
  m_vert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kVertBarId);
  m_horz.SetBitmap(sheet);
  m_vert.SetBitmap(sheet);

  // SetParent does not change these bits, so a pop-up is made a child beforehand.
  if (popup) target->ModifyStyle(WS_POPUP, WS_CHILD);
  ::SetParent(m_target, m_limit.m_hWnd);
  // Stored before the procedure is swapped, because TargetMessage finds its object here.
  SetWindowLongPtrW(m_target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(m_target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CUXSkinScrollWnd::TargetSubclassProc)));
  // The move lays the bars out (WM_NCCALCSIZE); an unchanged size asks for
  // it through the frame change.
  ::MoveWindow(m_target, inner.left, inner.top, inner.Width(), inner.Height(), TRUE);
  ::SetWindowPos(m_target, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // A target can change its scroll position without any message to the host, so it is polled.
  SetTimer(kSyncTimer, kSyncPeriod, nullptr);
  return 1;
}

// Places the bars against the target's client area. With a thickness of 20 and a client area of
// 180 by 80, the vertical bar goes to (180, 0) as 20 by 80 and the horizontal one to (0, 80) as
// 180 by 20.
void CUXSkinScrollWnd::LayOutBars(const RECT& client) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(m_target, GWL_STYLE));
  const bool left = (GetWindowLongW(m_target, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
  const bool vertical = (style & WS_VSCROLL) != 0;
  const bool horizontal = (style & WS_HSCROLL) != 0;
  const int t = m_thickness;
  m_vert.MoveWindow(left ? client.left - t : client.right, 0, t, client.bottom, TRUE);
  m_horz.MoveWindow(left ? client.left : 0, client.bottom, client.right - (left ? client.left : 0), t, TRUE);
  m_vert.ShowWindow(vertical ? SW_SHOWNA : SW_HIDE);
  m_horz.ShowWindow(horizontal ? SW_SHOWNA : SW_HIDE);
  m_corner = vertical && horizontal ? (left ? kCornerLeft : kCornerRight) : kNoCorner;
  // Posted, not sent: this runs inside the target's WM_NCCALCSIZE, and moving the target from
  // there would re-enter it.
  PostMessage(kUpdateLayoutMessage, vertical, left);
}

LRESULT CUXSkinScrollWnd::TargetSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // An exception must not unwind through the system code that calls a window procedure.
    return TargetMessage(hwnd, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

LRESULT CUXSkinScrollWnd::TargetMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CUXSkinScrollWnd* self = ScrollWndOf(hwnd);
  if (!self || !self->m_previousProc) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Copied out before the detaching on WM_DESTROY, so that the last call does not need the object.
  // For other messages the target's procedure runs first and its result is returned unchanged.
  const WNDPROC previous = self->m_previousProc;
  if (message == WM_DESTROY) {
    DetachSkinScrollFrame(hwnd);
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  }
  const LRESULT result = CallWindowProcW(previous, hwnd, message, wParam, lParam);
  if (self->m_inOwnScroll) return result;
  switch (message) {
    case WM_ERASEBKGND: {
      const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
      if (style & WS_VSCROLL) self->SyncBar(self->m_vert, SB_VERT, TRUE);
      if (style & WS_HSCROLL) self->SyncBar(self->m_horz, SB_HORZ, TRUE);
      break;
    }
    case WM_NCCALCSIZE: {
      if (!wParam || !lParam) break;
      RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
      const int w = GetSystemMetrics(SM_CXVSCROLL);
      const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
      const bool left = (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
      // The target has reserved the system's bar width; this trades it for the skin's. If the
      // system's is 17 and the skin's 13, the client area gains 4 pixels on that side.
      if (style & WS_VSCROLL) (left ? client.left : client.right) += left ? kBarThickness - w : w - kBarThickness;
      if (style & WS_HSCROLL) client.bottom += w - kBarThickness;
      self->LayOutBars(client);
      break;
    }
    default:
      break;
  }
  return result;
}

void CUXSkinScrollWnd::SyncBar(CSkinScrollBar& bar, int which, BOOL enable) {
  if (!m_target || !bar.m_hWnd) return;
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_target, which, &info)) return;
  const SCROLLINFO& have = bar.GetCachedInfo();
  // The timer comes here again and again, so equal values end the call before anything is redrawn.
  if (info.nMin == have.nMin && info.nMax == have.nMax && info.nPage == have.nPage && info.nPos == have.nPos) return;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  bar.SetScrollInfo(&info, TRUE);
  // With the range starting at 0, nMax 99 and a page of 100 means that the content fits, and the
  // bar is disabled.
  if (enable) bar.EnableWindow(info.nMax >= static_cast<int>(info.nPage));
}

// Receives what LayOutBars posted: wParam for a vertical bar, lParam for its being on the left.
// The clipping window is cut down to the area beside the bars, and a left bar shifts the target by
// the bar's thickness so that its own bar falls outside.
LRESULT CUXSkinScrollWnd::OnUpdateLayout(WPARAM wParam, LPARAM lParam) {
  m_inOwnScroll = TRUE;
  CRect client;
  GetClientRect(&client);
  if (m_horz.m_hWnd && m_horz.IsWindowVisible()) client.bottom -= kBarThickness;
  if (wParam) (lParam ? client.left : client.right) += lParam ? kBarThickness : -kBarThickness;
  m_limit.MoveWindow(&client, TRUE);
  // Only a vertical bar on the left has the target's own bar to hide there.
  const bool leftBar = wParam && lParam;
  if (m_target) ::SetWindowPos(m_target, nullptr, leftBar ? -kBarThickness : 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_inOwnScroll = FALSE;
  return 0;
}

void CUXSkinScrollWnd::OnSize(UINT, int cx, int cy) {
  Default();
  // The first size message arrives during CreateEx, before the clipping window exists. Resizing
  // the target makes it recalculate its client area, which lays out the bars.
  if (cx == 0 || cy == 0 || !m_limit.m_hWnd || !m_target) return;
  ::MoveWindow(m_target, 0, 0, cx, cy, TRUE);
}

void CUXSkinScrollWnd::ForwardScroll(UINT message, UINT code, UINT pos, CSkinScrollBar& bar, int which) {
  if (!m_target) return;
  // A zero lParam marks the message as coming from a window's own bar, which is what the target
  // expects. Afterwards its real position is copied into the skin bar, except during a drag, where
  // the bar has already moved its thumb. OnTimer's end test relies on that copy.
  m_inOwnScroll = TRUE;
  ::SendMessageW(m_target, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
  m_inOwnScroll = FALSE;
  if (code == SB_THUMBTRACK) return;
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_target, which, &info)) return;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  bar.SetScrollInfo(&info, TRUE);
}

void CUXSkinScrollWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  ForwardScroll(WM_VSCROLL, code, pos, m_vert, SB_VERT);
}

void CUXSkinScrollWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  ForwardScroll(WM_HSCROLL, code, pos, m_horz, SB_HORZ);
}

void CUXSkinScrollWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_sheet || m_corner == kNoCorner) return;
  CRect client;
  GetClientRect(&client);
  CDC sheetDc;
  sheetDc.CreateCompatibleDC(&dc);
  HGDIOBJ old = sheetDc.SelectObject(m_sheet);
  const int t = kBarThickness;
  const int cell = m_vert.GetCellSize() > 0 ? m_vert.GetCellSize() : t;
  // The corner piece has two looks, the upper for a vertical bar on the right and the one below it
  // for the left.
  const int row = m_corner == kCornerLeft ? 1 : 0;
  const int x = m_corner == kCornerLeft ? 0 : client.right - t;
  dc.BitBlt(x, client.bottom - t, t, t, &sheetDc, kColCorner * cell, row * cell, SRCCOPY);
  sheetDc.SelectObject(old);
}

void CUXSkinScrollWnd::OnTimer(UINT_PTR id) {
  if (id != kSyncTimer) {
    Default();
    return;
  }
  // A bar being dragged is passed over, so the poll does not disturb its values. FALSE leaves the
  // enabled state as it is.
  if (m_vert.m_hWnd && m_vert.IsWindowVisible() && !m_vert.IsDragging()) SyncBar(m_vert, SB_VERT, FALSE);
  if (m_horz.m_hWnd && m_horz.IsWindowVisible() && !m_horz.IsDragging()) SyncBar(m_horz, SB_HORZ, FALSE);
}

}  // namespace UXStyle
