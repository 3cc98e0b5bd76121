/*
 * Shows a help pop-up for registered windows and rectangles, driven by the messages relayed to it.
 * A mouse move looks up the tool below the cursor, stores a copy as pending and starts the show
 * timer. If the cursor has not moved when that fires, the copy becomes current, the text is
 * measured, and the balloon's shape and background are built once for the showing. Painting then
 * adds text and border and blends the result. Leaving the tool, clicking or typing hides it again.
 * Relayed messages have no effect until Create has made the window.
 */
#include "skin/UXToolTip.h"

#include <algorithm>

#include "pal/controls.h"
#include "pal/user.h"

namespace UXStyle {

namespace {

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsDropDownCombo(HWND window) {
  WCHAR name[32] = {};
  if (!window || ::GetClassNameW(window, name, 32) == 0) return false;
  if (std::u16string_view(name) != u"ComboBox") return false;
  const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
  // The low two style bits hold the combo's kind, so they are compared as a value; a simple combo,
  // whose list stays open, doesn't count.
  return (style & 0x3) == CBS_DROPDOWN || (style & 0x3) == CBS_DROPDOWNLIST;
}

// The origin can be negative when a monitor lies left of or above the primary one, so the right
// and bottom edges are computed from it.
RECT VirtualScreen() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

CUXToolTip::CUXToolTip() {
  m_borderBrush = CreateSolidBrush(RGB(112, 138, 144));
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  HINSTANCE instance = AfxGetInstanceHandle();
  // The window class is registered once for the module; later tooltips find it and skip this.
  if (!GetClassInfoExW(instance, kClassName, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  }
}

CUXToolTip::~CUXToolTip() {
  if (m_borderBrush) DeleteObject(m_borderBrush);
  FreeBalloon();
}

// The window starts hidden and without a size, because Show sizes it for each text. The owner is
// also the first notify window, until SetNotify turns that off.
BOOL CUXToolTip::Create(CWnd* owner, BOOL balloon) {
  m_owner = owner ? owner->GetSafeHwnd() : nullptr;
  m_notify = m_owner;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, nullptr, WS_POPUP, 0, 0, 0, 0, m_owner, nullptr))
    return FALSE;
  SetBalloonStyle(balloon);
  m_drawer.SetHotLinkNotify(m_hWnd, kToolTipRepaintMessage, 0);
  // A steady tick for the window's life; the balloon itself keeps time with
  // the show and display timers.
  ::SetTimer(m_hWnd, kPollTimer, 100, nullptr);
  return TRUE;
}

void CUXToolTip::SetBalloonStyle(BOOL balloon) {
  m_ellipse[0] = m_ellipse[1] = 0;
  if (balloon) {
    m_metrics = BalloonMetrics{12, 12, 16, 16, 26};
    m_spacing[0] = m_spacing[1] = 10;
  } else {
    m_metrics = BalloonMetrics{3, 1, 0, 0, 0};
  }
}

// A tool without a window is ignored, and a null text becomes an empty one. A whole-window tool
// replaces whatever its window held. Rectangles are searched in the order they were added, so
// where two overlap the earlier one wins.
void CUXToolTip::AddTool(CWnd* tool, const WCHAR* text, const RECT* rect, UINT id) {
  HWND window = tool ? tool->GetSafeHwnd() : nullptr;
  if (!window) return;
  UXToolInfo info;
  info.window = window;
  if (rect) info.rect = *rect;
  info.text = text ? text : u"";
  info.id = id;
  auto& list = m_tools[window];
  // A window holds either one whole-window tool or rectangle tools.
  if (!rect || (!list.empty() && IsEmpty(list.front().rect))) list.clear();
  list.push_back(std::move(info));
}

void CUXToolTip::SetBorder(COLORREF color, int width, int height) {
  if (m_borderBrush) DeleteObject(m_borderBrush);
  // A zero width or height leaves no brush, which is how the painting code knows to draw no frame.
  m_borderBrush = width > 0 && height > 0 ? CreateSolidBrush(color) : nullptr;
  m_borderWidth = width;
  m_borderHeight = height;
}

BOOL CUXToolTip::DestroyWindow() {
  HideNow();
  if (m_hWnd) ::KillTimer(m_hWnd, kPollTimer);
  return CWnd::DestroyWindow();
}

BOOL CUXToolTip::PreTranslateMessage(MSG* msg) {
  RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

// Returns a pointer into m_tools, which a later AddTool for that window can invalidate; RelayEvent
// therefore copies the tool it keeps. Null means no tool lies at the point.
const UXToolInfo* CUXToolTip::FindTool(POINT screen) const {
  HWND window = WindowFromPoint(screen);
  if (!window || window == m_hWnd) return nullptr;
  HWND parent = ::GetParent(window);
  // The cursor may be over the edit field inside a combo box, while the tool is registered for the
  // combo itself, so the parent is looked up instead.
  if (IsDropDownCombo(parent)) {
    window = parent;
  } else {
    POINT client = screen;
    ::ScreenToClient(window, &client);
    // Descends to a child at the point, passing over disabled and invisible ones. With no such
    // child the call returns the window itself.
    HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE);
    if (child) window = child;
  }
  auto found = m_tools.find(window);
  if (found == m_tools.end()) return nullptr;
  POINT client = screen;
  ::ScreenToClient(window, &client);
  // Tool rectangles in a scroll view are fixed to its content, so the scroll position is added: a
  // point at y 20 in a view scrolled down by 300 is tested as y 320.
  if (CWnd* object = CWnd::FromHandlePermanent(window); object && object->IsKindOf(RUNTIME_CLASS(CScrollView))) {
    const POINT scrolled = static_cast<CScrollView*>(object)->GetScrollPosition();
    client.x += scrolled.x;
    client.y += scrolled.y;
  }
  for (const UXToolInfo& tool : found->second)
    if (IsEmpty(tool.rect) || Contains(tool.rect, client)) return &tool;
  return nullptr;
}

bool CUXToolTip::OverBalloon(POINT screen) const {
  if (m_state != kShown || !m_hWnd) return false;
  if (!Contains(m_layout.window, screen)) return false;
  // The region's coordinates start at the window's corner. The test leaves out the rounded corners
  // and the space beside the anchor, although they lie inside the window's rectangle.
  return !m_region || PtInRegion(m_region, screen.x - m_layout.window.left, screen.y - m_layout.window.top);
}

LRESULT CUXToolTip::RelayEvent(MSG* msg) {
  if (!msg || !m_hWnd) return 0;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      const POINT point = msg->pt;
      // Windows can also send a mouse move when the window below a still cursor changes, as when
      // the balloon appears. Without this test such a message could hide the balloon at once.
      if (point.x == m_lastPoint.x && point.y == m_lastPoint.y) return 0;
      m_lastPoint = point;
      if (OverBalloon(point)) {
        // A balloon that follows the mouse is left alone here. One that may be rested on gets its
        // display time restarted, unless it has none, and any other is hidden.
        const UINT flags = m_current.flags;
        if (!(flags & kToolFollowMouse) && !(flags & kToolKeepOverBalloon)) Hide();
        else if ((flags & kToolKeepOverBalloon) && !(flags & kToolFollowMouse) && !(flags & kToolNoDisplayTime))
          ::SetTimer(m_hWnd, kDisplayTimer, m_current.displayTime, nullptr);
        return 0;
      }
      const UXToolInfo* tool = FindTool(point);
      if (!tool) {
        // The pending tool is dropped before Hide, which would otherwise start showing it.
        m_hasCurrent = m_hasPending = false;
        ::KillTimer(m_hWnd, kShowTimer);
        Hide();
        return 0;
      }
      // The current tool is a copy, so it is recognised by window and rectangle rather than by
      // address.
      if (m_state == kShown && m_hasCurrent && tool->window == m_current.window && Same(tool->rect, m_current.rect)) {
        const UINT flags = m_current.flags;
        if (flags & kToolFollowMouse) {
          if (!(flags & kToolNoDisplayTime)) ::SetTimer(m_hWnd, kDisplayTimer, m_current.displayTime, nullptr);
          // The content size is taken from the last layout, so following the mouse needs no new
          // text measurement.
          m_layout = LayOutBalloon(SIZE{m_layout.content.right - m_layout.content.left,
                                        m_layout.content.bottom - m_layout.content.top},
                                   m_metrics, m_layout.direction, point, VirtualScreen());
          ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_layout.window.left, m_layout.window.top, 0, 0,
                         SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (flags & kToolRestartOnMove) {
          if (!(flags & kToolNoDisplayTime)) ::SetTimer(m_hWnd, kDisplayTimer, m_current.displayTime, nullptr);
        } else if (!(flags & kToolKeepWithinTool)) {
          // With none of these flags, the first move within the tool hides the balloon, and the
          // next one makes the tool pending again.
          Hide();
        }
        return 0;
      }
      // This comes before the new tool is made pending, because Hide itself starts whatever is
      // pending.
      if (m_state == kShown) Hide();
      m_pending = *tool;
      m_hasPending = true;
      // Setting the timer again replaces the running one, so the delay counts from the last move:
      // with 100 ms and moves at 0, 40 and 90 ms, it fires at about 190 ms. During hiding the tool
      // just stays pending, and Hide starts it at its end.
      if (m_state != kHiding) StartShowing();
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The renderer gets the click before the balloon is hidden, since OverBalloon is false in
      // any state but shown.
      if (OverBalloon(msg->pt)) {
        POINT client{msg->pt.x - m_layout.window.left, msg->pt.y - m_layout.window.top};
        m_drawer.OnClick(client);
      }
      HideNow();
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEWHEEL:
      HideNow();
      return 0;
    default:
      return 0;
  }
}

void CUXToolTip::StartShowing() {
  if (!m_hasPending) return;
  m_pending.showDelay = m_showDelay;
  if (m_pending.showDelay == 0) {
    Show();
  } else {
    ::SetTimer(m_hWnd, kShowTimer, m_pending.showDelay, nullptr);
  }
}

// Turns the pending tool into the current one and brings up its balloon. The order matters:
// defaults, notification, measurement, layout, drawing, then the window itself.
void CUXToolTip::Show() {
  if (!m_hasPending) return;
  m_current = m_pending;
  m_hasCurrent = true;
  m_hasPending = false;
  UXToolInfo& tool = m_current;
  tool.direction = m_direction;
  std::copy(std::begin(m_colors), std::end(m_colors), tool.colors);
  tool.showDelay = m_showDelay;
  tool.displayTime = m_displayTime;
  // A tool's own non-zero transparency wins; zero stands for the tooltip's default.
  if (!tool.transparency) tool.transparency = static_cast<BYTE>(std::clamp(m_transparency, 0, 255));
  // Sent synchronously and before measuring, so a text changed by the receiver is the one laid
  // out. The change touches this copy and not the registered tool.
  if (m_notify) {
    NMUXTOOLTIP notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    notify.hdr.code = kToolTipShowNotify;
    notify.point = m_lastPoint;
    notify.tool = &tool;
    ::SendMessageW(m_notify, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
  }
  HDC dc = ::GetDC(m_hWnd);
  const int maxWidth = m_drawer.m_maxWidth;
  // The width limit covers the margins too, so the text gets less while it is measured: a limit of
  // 300 with a marginX of 12 leaves 276. The limit is put back afterwards, or it would shrink with
  // each showing.
  if (maxWidth != 0) m_drawer.m_maxWidth = maxWidth - 2 * m_metrics.marginX;
  SIZE size{};
  m_drawer.Measure(dc, tool.text.c_str(), &size);
  m_drawer.m_maxWidth = maxWidth;
  m_layout = LayOutBalloon(size, m_metrics, tool.direction, m_lastPoint, VirtualScreen());
  BuildBalloon(dc);
  ::ReleaseDC(m_hWnd, dc);
  // Set before the window appears, because Paint draws nothing in any other state. The window is
  // then sized and given its region while still hidden, and shown last without taking the
  // activation.
  m_state = kShown;
  const int width = m_layout.window.right - m_layout.window.left;
  const int height = m_layout.window.bottom - m_layout.window.top;
  // The system keeps the region it is given; the balloon keeps a copy.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(region, m_region, nullptr, RGN_COPY);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_layout.window.left, m_layout.window.top, width, height,
                 SWP_NOACTIVATE);
  ::SetWindowRgn(m_hWnd, region, FALSE);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Builds the region and background bitmap from m_layout, in coordinates relative to the window's
// corner. Text and border are left to Paint, so a hot link can change without rebuilding this.
void CUXToolTip::BuildBalloon(HDC reference) {
  FreeBalloon();
  const BalloonLayout& l = m_layout;
  const int width = l.window.right - l.window.left, height = l.window.bottom - l.window.top;
  m_region = CreateRoundRectRgn(l.body.left, l.body.top, l.body.right, l.body.bottom, m_ellipse[0], m_ellipse[1]);
  if (l.hasAnchor) {
    HRGN anchor = CreatePolygonRgn(l.anchor, 3, WINDING);
    CombineRgn(m_region, m_region, anchor, RGN_OR);
    DeleteObject(anchor);
  }
  HDC memory = CreateCompatibleDC(reference);
  // Made compatible with the reference context, since a new memory context holds a monochrome
  // bitmap and would yield another one.
  m_balloon = CreateCompatibleBitmap(reference, width, height);
  HGDIOBJ old = SelectObject(memory, m_balloon);
  RECT all{0, 0, width, height};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  m_drawer.GetDrawManager().FillEffect(memory, m_fillEffect, l.body, m_current.colors[0], m_current.colors[1],
                                       m_current.colors[2]);
  // The anchor's side takes the body's edge row or column, stretched.
  if (l.hasAnchor) {
    const RECT& b = l.body;
    // If the body starts at row 16, its row 16 is repeated over rows 0 to 15. The fill thus runs
    // on into the anchor without a seam, and the region cuts the strip down to the triangle.
    if (l.body.top > 0) StretchBlt(memory, b.left, 0, b.right - b.left, b.top, memory, b.left, b.top, b.right - b.left, 1, SRCCOPY);
    if (l.body.bottom < height)
      StretchBlt(memory, b.left, b.bottom, b.right - b.left, height - b.bottom, memory, b.left, b.bottom - 1,
                 b.right - b.left, 1, SRCCOPY);
    if (l.body.left > 0) StretchBlt(memory, 0, b.top, b.left, b.bottom - b.top, memory, b.left, b.top, 1, b.bottom - b.top, SRCCOPY);
    if (l.body.right < width)
      StretchBlt(memory, b.right, b.top, width - b.right, b.bottom - b.top, memory, b.right - 1, b.top, 1,
                 b.bottom - b.top, SRCCOPY);
  }
  // The finished bitmap must leave this context, so that Paint can select it into its own and
  // FreeBalloon can delete it.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// The handles are cleared, so this may run repeatedly. Dropping the snapshot makes the next
// showing take a new one.
void CUXToolTip::FreeBalloon() {
  if (m_balloon) DeleteObject(m_balloon);
  if (m_snapshot) DeleteObject(m_snapshot);
  if (m_region) DeleteObject(m_region);
  m_balloon = nullptr;
  m_snapshot = nullptr;
  m_region = nullptr;
}

void CUXToolTip::Hide() {
  ::KillTimer(m_hWnd, kShowTimer);
  ::KillTimer(m_hWnd, kDisplayTimer);
  const bool wasShown = m_state == kShown;
  // ShowWindow sends messages before it returns; this state keeps a mouse move relayed meanwhile
  // from starting another balloon in the middle of hiding.
  m_state = kHiding;
  m_current.transparency = 100;
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  m_state = kHidden;
  // CurrentTool then returns null for such a tool; for others it goes on returning the last one
  // shown.
  if (wasShown && (m_current.flags & kToolKeepWithinTool)) m_hasCurrent = false;
  // Comes after the state is hidden, since a zero delay shows the next balloon directly from here.
  if (m_hasPending) StartShowing();
}

// Differs from Hide in that it forgets the pending tool, so no other balloon follows a click, a
// key or a loss of activation.
void CUXToolTip::HideNow() {
  m_hasPending = false;
  if (m_hWnd) {
    ::KillTimer(m_hWnd, kShowTimer);
    ::KillTimer(m_hWnd, kDisplayTimer);
  }
  Hide();
}

void CUXToolTip::DrawBorder(HDC dc, HRGN region) {
  if (m_borderBrush) FrameRgn(dc, region, m_borderBrush, m_borderWidth, m_borderHeight);
}

// Composes everything off screen and copies it over in one step, which avoids flicker. BeginPaint
// and EndPaint run even when there is nothing to draw, because Windows would otherwise keep
// sending WM_PAINT.
void CUXToolTip::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (m_balloon && m_state == kShown) {
    const int width = m_layout.window.right - m_layout.window.left;
    const int height = m_layout.window.bottom - m_layout.window.top;
    HDC composed = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldPicture = SelectObject(composed, picture);
    HDC balloon = CreateCompatibleDC(dc);
    HGDIOBJ oldBalloon = SelectObject(balloon, m_balloon);
    BitBlt(composed, 0, 0, width, height, balloon, 0, 0, SRCCOPY);
    m_drawer.Draw(composed, m_layout.content);
    if (m_borderBrush) DrawBorder(composed, m_region);
    // What lies under the balloon, taken once a showing.
    if (!m_snapshot) {
      HDC screen = ::GetDC(nullptr);
      m_snapshot = CreateCompatibleBitmap(dc, width, height);
      SelectObject(balloon, m_snapshot);
      BitBlt(balloon, 0, 0, width, height, screen, m_layout.window.left, m_layout.window.top, SRCCOPY);
      ::ReleaseDC(nullptr, screen);
    } else {
      SelectObject(balloon, m_snapshot);
    }
    // Transparency is turned round into opacity: 30 gives 70. A byte can hold more than 100
    // percent, and such values give 0 instead of a negative number.
    const int opacity = m_current.transparency > 100 ? 0 : 100 - m_current.transparency;
    HDC result = CreateCompatibleDC(dc);
    HBITMAP resultBitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldResult = SelectObject(result, resultBitmap);
    BitBlt(result, 0, 0, width, height, balloon, 0, 0, SRCCOPY);
    m_drawer.GetDrawManager().AlphaBlend(result, 0, 0, width, height, composed, 0, 0, opacity);
    SelectClipRgn(dc, m_region);
    BitBlt(dc, 0, 0, width, height, result, 0, 0, SRCCOPY);
    SelectClipRgn(dc, nullptr);
    SelectObject(result, oldResult);
    DeleteObject(resultBitmap);
    DeleteDC(result);
    // Also releases the snapshot, which is kept for later repaints and could not be deleted while
    // selected.
    SelectObject(balloon, oldBalloon);
    DeleteDC(balloon);
    SelectObject(composed, oldPicture);
    DeleteObject(picture);
    DeleteDC(composed);
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CUXToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Exceptions end here because they must not pass through the system code that calls a window
  // procedure.
  try {
    switch (message) {
      case WM_PAINT:
        Paint();
        return 0;
      case WM_ERASEBKGND:
        // Reports the background as erased, since Paint covers the whole balloon and a separate
        // erase would flicker.
        return 1;
      case WM_TIMER:
        switch (wParam) {
          case kShowTimer: {
            ::KillTimer(m_hWnd, kShowTimer);
            POINT cursor{};
            GetCursorPos(&cursor);
            // The cursor must still be at the last relayed point; if it has moved since, the
            // waiting balloon isn't shown.
            const bool rested = cursor.x == m_lastPoint.x && cursor.y == m_lastPoint.y;
            if (rested && m_state == kHidden) Show();
            else if (!rested && m_state == kShown) Hide();
            return 0;
          }
          case kDisplayTimer:
            Hide();
            return 0;
          default:
            return 0;
        }
      case WM_SETCURSOR: {
        POINT cursor{};
        GetCursorPos(&cursor);
        POINT client{cursor.x - m_layout.window.left, cursor.y - m_layout.window.top};
        if (!m_drawer.OnSetCursor(client)) ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // Stops further handling, which could replace the cursor just set.
        return TRUE;
      }
      case WM_ACTIVATEAPP:
        if (!wParam) HideNow();
        break;
      case kToolTipRepaintMessage:
        // Repaints at once from the kept background and snapshot, so just the text is drawn anew.
        if (m_redrawWhenShown) {
          ::InvalidateRect(m_hWnd, nullptr, FALSE);
          ::UpdateWindow(m_hWnd);
        }
        return 0;
      default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

}  // namespace UXStyle
