// Tooltips and progress bars: controls that show and do not take input.
// A tooltip keeps its tools and answers the text each would show; a
// progress bar keeps its range, step and position.
#include <algorithm>
#include <memory>

#include "pal/controls.h"
#include "pal/gdi.h"
#include "pal/strings.h"
#include "window_table.h"

namespace pal::user {
namespace {

// A tool is known by its window and id together. Its text has one of three sources: a string
// resource when `resource` is not 0, the owner's answer when `callback` is set, else `text`.
struct Tool {
  UINT flags = 0;
  HWND window = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  bool callback = false;
  WORD resource = 0;
  std::u16string text;
  LPARAM param = 0;
};
struct TooltipState : ControlState {
  std::vector<Tool> tools;
  int max_width = -1;
  bool active = true;
};

// The pointer leads into the vector, so it holds only until a tool is added or erased. A null
// `info` finds nothing, which spares callers that only act on a found tool a check of their own.
Tool* FindTool(TooltipState* s, const TOOLINFOW* info) {
  if (!info) return nullptr;
  for (auto& tool : s->tools)
    if (tool.window == info->hwnd && tool.id == info->uId) return &tool;
  return nullptr;
}

// Replaces whichever source the tool had before. The callback marker is tested first because it is
// a special pointer value, not a string that can be read. A null text leaves the tool with an
// empty one.
void TakeText(Tool* tool, const TOOLINFOW& info) {
  tool->callback = info.lpszText == LPSTR_TEXTCALLBACKW;
  tool->resource = 0;
  tool->text.clear();
  if (tool->callback) return;
  if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
    tool->resource = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(info.lpszText));
    tool->instance = info.hinst;
  } else if (info.lpszText) {
    tool->text = WideView(info.lpszText);
  }
}

std::u16string LoadText(HINSTANCE instance, WORD id) {
  WCHAR buffer[1024];
  // A failed load gives 0 and so an empty text; a long string is cut to the buffer.
  int n = LoadStringW(instance, id, buffer, 1024);
  return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

// What the tip of a tool shows, asking the tool's window when the text is
// a callback.
std::u16string ToolText(HWND tooltip, const Tool& tool) {
  if (tool.resource) return LoadText(tool.instance, tool.resource);
  if (!tool.callback) return tool.text;
  // Zeroed, so an owner that does not answer leaves an empty text.
  NMTTDISPINFOW info{};
  info.hdr = NMHDR{tooltip, tool.id, TTN_GETDISPINFOW};
  info.uFlags = static_cast<int>(tool.flags);
  info.lParam = tool.param;
  HWND target = tool.window;
  if (target) SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  // The owner may answer with a resource id, with a pointer to its own string, or by filling
  // szText; they are tried in that order.
  if (info.lpszText && IS_INTRESOURCE(info.lpszText))
    return LoadText(info.hinst, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(info.lpszText)));
  if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW) return std::u16string(WideView(info.lpszText));
  // szText holds 80 characters; ending it here keeps the read below inside the array even if the
  // owner filled it all.
  info.szText[79] = 0;
  return std::u16string(WideView(info.szText));
}

LRESULT TooltipProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<TooltipState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  // For some messages lparam is a plain number, such as a width, so `info` may be read only in the
  // cases that take a tool.
  auto* info = reinterpret_cast<TOOLINFOW*>(lparam);
  switch (message) {
    case TTM_ADDTOOLW: {
      // A record that ends before lParam is still accepted, as older callers pass; anything
      // shorter is refused.
      if (!info || info->cbSize < offsetof(TOOLINFOW, lParam)) return FALSE;
      Tool* tool = FindTool(s, info);
      // Adding a window and id already present overwrites that tool, so the pair stays unique and
      // the count does not grow.
      if (!tool) tool = &s->tools.emplace_back();
      tool->flags = info->uFlags;
      tool->window = info->hwnd;
      tool->id = info->uId;
      tool->rect = info->rect;
      tool->instance = info->hinst;
      // lParam is read only when the caller's size covers it; otherwise it lies outside the
      // record.
      tool->param = info->cbSize >= offsetof(TOOLINFOW, lpReserved) ? info->lParam : 0;
      TakeText(tool, *info);
      return TRUE;
    }
    case TTM_DELTOOLW:
      // The pointer's distance from the start of the vector is the tool's index.
      if (Tool* tool = FindTool(s, info)) s->tools.erase(s->tools.begin() + (tool - s->tools.data()));
      return 0;
    case TTM_NEWTOOLRECTW:
      if (Tool* tool = FindTool(s, info)) tool->rect = info->rect;
      return 0;
    case TTM_UPDATETIPTEXTW:
      if (Tool* tool = FindTool(s, info)) {
        if (info->hinst) tool->instance = info->hinst;
        TakeText(tool, *info);
      }
      return 0;
    case TTM_GETTOOLINFOW:
    case TTM_SETTOOLINFOW: {
      Tool* tool = FindTool(s, info);
      if (!tool) return FALSE;
      if (message == TTM_SETTOOLINFOW) {
        tool->flags = info->uFlags;
        tool->rect = info->rect;
        TakeText(tool, *info);
        return TRUE;
      }
      info->uFlags = tool->flags;
      info->rect = tool->rect;
      info->hinst = tool->instance;
      if (tool->callback) info->lpszText = LPSTR_TEXTCALLBACKW;
      return TRUE;
    }
    case TTM_GETTEXTW: {
      Tool* tool = FindTool(s, info);
      // A size of 0 has to leave here, since `wparam - 1` below would wrap to a huge count.
      if (!tool || !info->lpszText || wparam == 0) return 0;
      std::u16string text = ToolText(window, *tool);
      // wparam counts the terminator too: with 5, "Save as" is copied as "Save" and 4 is returned.
      size_t n = std::min(text.size(), static_cast<size_t>(wparam - 1));
      std::copy_n(text.data(), n, info->lpszText);
      info->lpszText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_SETMAXTIPWIDTH: {
      int old = s->max_width;
      s->max_width = static_cast<int>(lparam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->max_width;
    case TTM_ACTIVATE:
      s->active = wparam != 0;
      return 0;
    case TTM_UPDATE:
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

struct ProgressState : ControlState {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, background = CLR_DEFAULT;
};

LRESULT ProgressProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = StateOf<ProgressState>(window);
  if (!s) return DefWindowProcW(window, message, wparam, lparam);
  // Every change of position goes through here, and the former position is returned. The wide
  // parameter lets callers add without overflow. Taking the larger of the limits keeps the clamp
  // valid when high is below low: 50 to 10 pins the position at 50.
  auto set = [&](long long pos) {
    int old = s->pos;
    s->pos = static_cast<int>(std::clamp<long long>(pos, s->low, std::max(s->low, s->high)));
    return old;
  };
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The former limits are packed into 16 bits each, so a larger one loses its upper bits:
      // 70000 comes back as 4464. PBM_GETRANGE gives full values.
      LRESULT old = MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
      if (message == PBM_SETRANGE) {
        // This older form carries both limits in lparam as unsigned words, 0 to 65535; the 32-bit
        // form also allows negative ones.
        s->low = LOWORD(static_cast<ULONG_PTR>(lparam));
        s->high = HIWORD(static_cast<ULONG_PTR>(lparam));
      } else {
        s->low = static_cast<int>(wparam);
        s->high = static_cast<int>(lparam);
      }
      set(s->pos);
      return old;
    }
    case PBM_GETRANGE:
      if (lparam) *reinterpret_cast<PBRANGE*>(lparam) = PBRANGE{s->low, s->high};
      // lparam may be null when only one limit is wanted; wparam chooses which is returned.
      return wparam ? s->low : s->high;
    case PBM_SETPOS:
      return set(static_cast<int>(wparam));
    case PBM_DELTAPOS:
      // The cast to int restores the sign, so a negative delta moves the bar back.
      return set(static_cast<long long>(s->pos) + static_cast<int>(wparam));
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(wparam);
      return old;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts again from the beginning.
      int old = s->pos;
      long long next = static_cast<long long>(s->pos) + s->step;
      // With a range of 0 to 100, 95 and a step of 10 give 105, which becomes 5; landing exactly
      // on 100 stays there. A negative step does not wrap but stops at the low end, and a
      // remainder still past the end is clamped to it.
      if (next > s->high) next = s->low + (next - s->high);
      set(next);
      return old;
    }
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETBARCOLOR:
    case CCM_SETBKCOLOR: {
      // A reference, so both messages share the exchange and the repaint below.
      COLORREF& color = message == PBM_SETBARCOLOR ? s->bar : s->background;
      const COLORREF old = color;
      color = static_cast<COLORREF>(lparam);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case PBM_GETBARCOLOR:
      return static_cast<LRESULT>(s->bar);
    case PBM_GETBKCOLOR:
      return static_cast<LRESULT>(s->background);
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

void RegisterTooltipAndProgress() {
  // Both procedures are local to this file, so this registration is what connects them to their
  // window classes.
  RegisterLayerClasses({{TOOLTIPS_CLASSW, TooltipProc}, {PROGRESS_CLASSW, ProgressProc}});
}

}  // namespace pal::user
