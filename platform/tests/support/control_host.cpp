/*
 * Turns the messages that child controls send to their parent window into lines of text that a
 * test can compare. The constructor stores the object's address in the window, and the window
 * procedure reads it back to append to the shared heard list and to call the test's callbacks.
 * Drive alternates between dispatching messages and giving queued steps their turn, so the list
 * fills up while it runs. Heard then picks lines by the same names NotifyName gave them when they
 * were written, so the two must stay in agreement.
 */
#include "control_host.h"

#include <algorithm>
#include <map>

namespace pal::test {
namespace {

constexpr char16_t kClass[] = u"PalTestControlHost";

// Null before the constructor has stored the pointer and again once the destructor has cleared it,
// so callers must test the result.
ControlHost* HostOf(HWND window) { return reinterpret_cast<ControlHost*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

}  // namespace

std::string NotifyName(UINT code) {
  static const std::map<UINT, std::string> names = {
      {NM_CLICK, "NM_CLICK"},
      {NM_DBLCLK, "NM_DBLCLK"},
      {NM_RCLICK, "NM_RCLICK"},
      {NM_SETFOCUS, "NM_SETFOCUS"},
      {NM_KILLFOCUS, "NM_KILLFOCUS"},
      {NM_CUSTOMDRAW, "NM_CUSTOMDRAW"},
      {LVN_ITEMCHANGING, "LVN_ITEMCHANGING"},
      {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
      {LVN_INSERTITEM, "LVN_INSERTITEM"},
      {LVN_DELETEITEM, "LVN_DELETEITEM"},
      {LVN_COLUMNCLICK, "LVN_COLUMNCLICK"},
      {LVN_BEGINLABELEDITW, "LVN_BEGINLABELEDITW"},
      {LVN_ENDLABELEDITW, "LVN_ENDLABELEDITW"},
      {HDN_ITEMCHANGINGW, "HDN_ITEMCHANGINGW"},
      {HDN_ITEMCHANGEDW, "HDN_ITEMCHANGEDW"},
      {HDN_ITEMCLICKW, "HDN_ITEMCLICKW"},
      {TVN_SELCHANGINGW, "TVN_SELCHANGINGW"},
      {TVN_SELCHANGEDW, "TVN_SELCHANGEDW"},
      {TVN_ITEMEXPANDINGW, "TVN_ITEMEXPANDINGW"},
      {TVN_ITEMEXPANDEDW, "TVN_ITEMEXPANDEDW"},
      {TVN_DELETEITEMW, "TVN_DELETEITEMW"},
  };
  auto found = names.find(code);
  // Common control codes are negative numbers kept in an unsigned type. The cast prints an
  // unlisted 0xFFFFFFFF as "-1" and not as 4294967295.
  return found != names.end() ? found->second : std::to_string(static_cast<int>(code));
}

LRESULT ControlHost::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ControlHost* host = HostOf(window);
  // Messages sent while the window is being created or destroyed find no host. They get default
  // handling and leave no line.
  if (!host) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lparam);
      std::string line = NotifyName(hdr->code);
      if (hdr->code == NM_CUSTOMDRAW) {
        auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lparam);
        line += " stage " + std::to_string(cd->dwDrawStage);
        // The stage is a set of flags, and the item number has meaning only when the item flag is
        // set. An item's prepaint stage is 0x10001, so item 3 gives "NM_CUSTOMDRAW stage 65537
        // item 3".
        if (cd->dwDrawStage & CDDS_ITEM) line += " item " + std::to_string(cd->dwItemSpec);
        // The subitem field lies beyond the end of the plain NMCUSTOMDRAW, so the wider cast waits
        // for the flag that list views set.
        if (cd->dwDrawStage & CDDS_SUBITEM)
          line += " sub " + std::to_string(reinterpret_cast<NMLVCUSTOMDRAW*>(lparam)->iSubItem);
      } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
        auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lparam);
        // Other controls send these click codes with a different structure behind the header. The
        // item fields are read only after the sender's class proves to be a list view.
        if (IsWindow(hdr->hwndFrom)) {
          WCHAR name[32] = {};
          GetClassNameW(hdr->hwndFrom, name, 32);
          if (std::u16string_view(name) == WC_LISTVIEWW)
            line += " item " + std::to_string(nm->iItem) + " sub " + std::to_string(nm->iSubItem);
        }
      } else if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_COLUMNCLICK) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lparam);
        line += " item " + std::to_string(nm->iItem) + " sub " + std::to_string(nm->iSubItem);
        // A column click changes no item state, so the old and new states are left out. Selecting
        // and focusing item 2 reads "LVN_ITEMCHANGED item 2 sub 0 0->3".
        if (hdr->code != LVN_COLUMNCLICK)
          line += " " + std::to_string(nm->uOldState) + "->" + std::to_string(nm->uNewState);
      } else if (hdr->code == HDN_ITEMCLICKW || hdr->code == HDN_ITEMCHANGEDW || hdr->code == HDN_ITEMCHANGINGW) {
        line += " item " + std::to_string(reinterpret_cast<NMHEADERW*>(lparam)->iItem);
      }
      // Written before the callback runs, so notifications the callback itself sets off are listed
      // after this one.
      host->heard.push_back(line);
      return host->on_notify ? host->on_notify(hdr) : 0;
    }
    case WM_COMMAND:
      host->heard.push_back("command " + std::to_string(HIWORD(wparam)) + " id " + std::to_string(LOWORD(wparam)));
      return 0;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      // An empty owner-drawn list reports item -1 in an unsigned field, and the cast keeps it
      // readable as "draw -1".
      host->heard.push_back("draw " + std::to_string(static_cast<int>(dis->itemID)));
      if (host->on_draw) host->on_draw(dis);
      return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The handle is null when the message comes from a window's own scroll bar, so only scroll
      // bar controls are recorded.
      if (lparam)
        host->heard.push_back(std::string(message == WM_VSCROLL ? "vscroll " : "hscroll ") +
                              std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
      return 0;
    case WM_MEASUREITEM:
      host->heard.push_back("measure");
      // Controls with a fixed item height ask while they are being created, so a test must set
      // measured_height before calling Add.
      if (host->measured_height) reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = host->measured_height;
      return TRUE;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

ControlHost::ControlHost(int width, int height) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = kClass;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassExW(&wc);  // a second host finds it there
  // Created without WS_VISIBLE, so it stays hidden until Drive shows it.
  window_ = CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ControlHost::~ControlHost() {
  // Cleared before the window goes, so that notifications from children being destroyed reach
  // neither the list nor the test's callbacks.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

HWND ControlHost::Add(const char16_t* klass, DWORD style, int x, int y, int width, int height, int id,
                      const char16_t* text, DWORD ex_style) {
  // For a child window the menu argument carries the control's id, which comes back in the low
  // word of WM_COMMAND. Children are destroyed along with the host.
  return CreateWindowExW(ex_style, klass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, window_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

void ControlHost::Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void ControlHost::Drive(std::vector<pal::ui::Step> steps) {
  // Shows the window without activating it.
  if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNA);
  pal::ui::Queue(std::move(steps));
  // A step may destroy the window, so the loop also ends then, even with steps left over.
  while (pal::ui::PendingSteps() > 0 && IsWindow(window_)) {
    Pump();
    pal::ui::Idle(window_);
  }
  // Delivers the messages that the last step left in the queue.
  Pump();
}

POINT ControlHost::OnScreen(HWND control, int x, int y) {
  POINT p{x, y};
  ClientToScreen(control, &p);
  return p;
}

// Matches a name at the start of a line and requires a space or the line's end after it, so code
// "-1" does not pick up "-12". Lines keep the order they were heard in, and a code given twice
// returns its lines twice.
std::vector<std::string> ControlHost::Heard(std::initializer_list<UINT> codes) const {
  std::vector<std::string> out;
  for (const std::string& line : heard)
    for (UINT code : codes)
      if (line.rfind(NotifyName(code), 0) == 0 &&
          (line.size() == NotifyName(code).size() || line[NotifyName(code).size()] == ' '))
        out.push_back(line);
  return out;
}

}  // namespace pal::test
