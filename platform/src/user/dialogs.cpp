// The dialog manager: templates (classic and extended) read from bytes,
// dialog creation in dialog units, the dialog window procedure and the
// dialog procedure's result protocol, modal loops, keyboard navigation
// (tab order, default button, Escape) and the dialog item helpers.
#include <algorithm>
#include <cstring>

#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/controls.h"
#include "window_table.h"

namespace pal::user {
namespace {

// Reads the template's bytes with every step checked against the end.
class Reader {
 public:
  // Failure sticks: once a read would pass the end, ok_ goes false and later reads give 0 or
  // nothing. A caller can therefore read a run of values and test ok() once after it. The bytes
  // are not copied and must outlive the reader.
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  WORD Word() { return static_cast<WORD>(Read(2)); }
  DWORD Dword() { return static_cast<DWORD>(Read(4)); }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() { return static_cast<BYTE>(Read(1)); }
  void Align4() {
    // Rounds up to a multiple of four counted from the template's start, not from the memory
    // address: 13 becomes 16 and 16 stays.
    size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
    if (aligned > size_) {
      // The last item may end without padding.
      pos_ = size_;
      return;
    }
    pos_ = aligned;
  }
  std::u16string String() {
    std::u16string s;
    for (;;) {
      WORD c = Word();
      if (!ok_ || c == 0) return s;
      s.push_back(static_cast<char16_t>(c));
      // Limits the string's length, so that data with no terminating null ends in failure and not
      // in an ever longer string.
      if (s.size() > 0x10000) {
        ok_ = false;
        return s;
      }
    }
  }
  // A string or, after 0xFFFF, an ordinal.
  std::u16string StringOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    // Looks at the two bytes without consuming them, since a plain string starts at the same
    // place. An ordinal comes back with an empty string, so callers test the ordinal before the
    // text.
    if (pos_ + 2 <= size_ && data_[pos_] == 0xFF && data_[pos_ + 1] == 0xFF) {
      Word();
      *ordinal = Word();
      return {};
    }
    return String();
  }
  std::vector<BYTE> Bytes(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return {};
    }
    std::vector<BYTE> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }

 private:
  DWORD Read(size_t n) {
    // pos_ stays at or below size_, so this subtraction can't wrap round, whereas pos_ + n could
    // for a large n.
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return 0;
    }
    DWORD v = 0;
    // Low byte first: the bytes 34 12 give 0x1234. Going byte by byte also asks no alignment of
    // the template's address.
    for (size_t i = 0; i < n; ++i) v |= static_cast<DWORD>(data_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// An atom outside the six built-in classes gives an empty name, which ParseDialogTemplate takes as
// a bad template.
std::u16string PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x80:
      return u"Button";
    case 0x81:
      return u"Edit";
    case 0x82:
      return u"Static";
    case 0x83:
      return u"ListBox";
    case 0x84:
      return u"ScrollBar";
    case 0x85:
      return u"ComboBox";
    default:
      return {};
  }
}

// The template's font, made for the screen's resolution (null for a
// template without one).
HFONT TemplateFont(const DialogTemplate& t) {
  if (!(t.style & DS_SETFONT) || t.point_size == 0) return nullptr;
  LOGFONTW lf{};
  HDC screen = GetDC(nullptr);
  // A negative height asks for the size of the characters without the leading above them, which is
  // what a point size measures. At 96 dots to the inch, 9 points give -(9 * 96 / 72) = -12.
  lf.lfHeight = -MulDiv(t.point_size, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  lf.lfWeight = t.weight ? t.weight : 400;
  lf.lfItalic = t.italic;
  lf.lfCharSet = t.charset;
  // One place is left for the null, which the zeroed structure already holds; a longer face name
  // is cut.
  std::copy_n(t.face.begin(), std::min<size_t>(t.face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// Dialog base units, measured from the dialog's font as the system does:
// across, half the average width of the 52 Latin letters, rounded; down,
// the font's line height. Without a font, the system font's 8 by 16.
void BaseUnits(HFONT font, int* x, int* y) {
  *x = 8;
  *y = 16;
  if (!font) return;
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  static constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  TEXTMETRICW tm{};
  // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
  // rounds it: 364 pixels give 14, then 15 / 2 = 7. If measuring fails, the 8 by 16 set above
  // stays.
  if (GetTextExtentPoint32W(screen, kLetters, 52, &size) && GetTextMetricsW(screen, &tm) && size.cx > 0 &&
      tm.tmHeight > 0) {
    *x = std::max<int>(1, (size.cx / 26 + 1) / 2);
    *y = tm.tmHeight;
  }
  // The old font goes back first, because a font still selected into a device context can't be
  // deleted later.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
}

}  // namespace

// Held to a range in which a window's edges still add up without overflow.
int DialogUnitsToPixels(LONG units, int base, int per_base) {
  // Multiplied in 64 bits, since LONG units from a caller's rectangle could overflow an int. The
  // division drops the fraction: 50 units with a base of 7 and 4 to the base are 350 / 4 = 87.
  long long pixels = static_cast<long long>(units) * base / per_base;
  return static_cast<int>(std::clamp<long long>(pixels, -0x3FFFFFFF / 2, 0x3FFFFFFF / 2));
}

// Reads the header, then the items one after another, in the order the bytes are laid out; a field
// read out of turn would shift the meaning of the rest. *out is written at the very end, so a
// failed parse leaves it as it was.
bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out) {
  if (data == nullptr || out == nullptr) return false;
  Reader r(data, size);
  DialogTemplate t;
  WORD version = r.Word();
  WORD signature = r.Word();
  WORD count = 0;
  WORD ordinal = 0;
  // The extended form opens with the words 1 and 0xFFFF. In the classic form the same four bytes
  // are the style, with its low word in version and its high word in signature.
  t.extended = version == 1 && signature == 0xFFFF;
  if (t.extended) {
    t.help_id = r.Dword();
    t.ex_style = r.Dword();
    t.style = r.Dword();
  } else {
    t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
    t.ex_style = r.Dword();
  }
  count = r.Word();
  t.x = r.Short();
  t.y = r.Short();
  t.cx = r.Short();
  t.cy = r.Short();
  if (r.pos() + 2 <= size && data[r.pos()] == 0 && data[r.pos() + 1] == 0) {
    r.Word();
  } else {
    t.menu = r.StringOrOrdinal(&ordinal);
    if (ordinal) t.menu = u"#" + ToUtf16(std::to_string(ordinal));
  }
  if (r.pos() + 2 <= size && data[r.pos()] == 0 && data[r.pos() + 1] == 0) {
    r.Word();
  } else {
    t.class_name = r.StringOrOrdinal(&ordinal);
    if (ordinal) t.class_name = PredefinedClass(ordinal);
    // An ordinal that names no built-in class fails, but an empty class name is allowed and later
    // becomes the standard dialog class.
    if (ordinal && t.class_name.empty()) return false;
  }
  t.caption = r.String();
  if (t.style & DS_SETFONT) {
    t.point_size = r.Word();
    if (t.extended) {
      t.weight = r.Word();
      t.italic = r.Byte();
      t.charset = r.Byte();
    }
    t.face = r.String();
  }
  if (!r.ok()) return false;
  for (WORD i = 0; i < count; ++i) {
    DialogItem item;
    // Aligned before an item and not after it, so the last item needs no padding behind it.
    r.Align4();
    // The two forms hold these values in opposite order: the extended one has the extended style
    // before the style, the classic one after it. The id below differs too, a double word against
    // a word.
    if (t.extended) {
      item.help_id = r.Dword();
      item.ex_style = r.Dword();
      item.style = r.Dword();
    } else {
      item.style = r.Dword();
      item.ex_style = r.Dword();
    }
    item.x = r.Short();
    item.y = r.Short();
    item.cx = r.Short();
    item.cy = r.Short();
    item.id = t.extended ? r.Dword() : r.Word();
    item.class_name = r.StringOrOrdinal(&ordinal);
    if (ordinal) item.class_name = PredefinedClass(ordinal);
    // Tested within the loop, so a count larger than the data can fill ends at the first item that
    // runs out of bytes.
    if (!r.ok() || item.class_name.empty()) return false;
    item.title = r.StringOrOrdinal(&item.title_ordinal);
    WORD extra = r.Word();
    if (extra) {
      item.creation_data = r.Bytes(extra);
      // The classic form counts its own size word in the creation data.
      if (!t.extended && item.creation_data.size() >= 2) item.creation_data.erase(item.creation_data.begin());
    }
    if (!r.ok()) return false;
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return true;
}

// Makes the window, then its controls in template order, and sends WM_INITDIALOG when they are all
// there. The result is null if the window or a control can't be created, or if the procedure
// destroys the dialog during WM_INITDIALOG. A modal dialog comes back hidden, for RunModal to
// show.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM init,
                              bool modal) {
  RegisterSystemClasses();
  // The template's font goes to the dialog and to each control; the dialog
  // deletes it when it goes.
  HFONT font = TemplateFont(t);
  int base_x = 8, base_y = 16;
  BaseUnits(font, &base_x, &base_y);
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. With a base of 7 by 15, a button of 50 by 14 units becomes 87 by 26 pixels.
  auto du_x = [&](int v) { return DialogUnitsToPixels(v, base_x, 4); };
  auto du_y = [&](int v) { return DialogUnitsToPixels(v, base_y, 8); };
  DWORD style = t.style;
  if (modal) style &= ~WS_VISIBLE;
  bool visible = (t.style & WS_VISIBLE) != 0;
  HWND parent = owner;
  // A popup belongs to a top-level window, so an owner that is itself a child is replaced by its
  // root.
  if (owner && !(style & WS_CHILD)) parent = GetAncestor(owner, GA_ROOT);
  std::u16string klass = t.class_name.empty() ? std::u16string(u"#32770") : t.class_name;
  // The template gives the client area; the caption and frame come around it.
  DWORD ex_style = t.ex_style | ((style & DS_MODALFRAME) && !(style & WS_CHILD) ? WS_EX_DLGMODALFRAME : 0);
  RECT outer{0, 0, du_x(t.cx), du_y(t.cy)};
  AdjustWindowRectEx(&outer, style, FALSE, ex_style);
  // WS_VISIBLE is held back here, so the dialog isn't seen before its controls exist; a modeless
  // one is shown at the end.
  HWND dialog = CreateWindowExW(ex_style, klass.c_str(), t.caption.c_str(), style & ~WS_VISIBLE, du_x(t.x),
                                du_y(t.y), outer.right - outer.left, outer.bottom - outer.top, parent, nullptr,
                                instance, nullptr);
  if (!dialog) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  if ((t.style & DS_CENTER) && !(style & WS_CHILD)) {
    // Centred over the owner's window, or on the screen without one.
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent) GetWindowRect(parent, &around);
    RECT r{};
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, around.left + (around.right - around.left - (r.right - r.left)) / 2,
                 around.top + (around.bottom - around.top - (r.bottom - r.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  auto w = Find(dialog, false);
  w->is_dialog = true;
  w->base_x = base_x;
  w->base_y = base_y;
  // Set after CreateWindowExW has returned, so creation messages don't reach the dialog procedure;
  // the messages from WM_SETFONT on do. The size test is for a window class of the caller's own
  // that reserves too few extra bytes for the pointer.
  if (w->extra.size() >= static_cast<size_t>(DLGWINDOWEXTRA)) SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) {
    w->owned_font = font;
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (const DialogItem& item : t.items) {
    std::u16string title = item.title;
    if (item.title_ordinal) title.clear();
    // WS_EX_NOPARENTNOTIFY keeps the control's creation from being announced to the dialog before
    // WM_INITDIALOG. The id travels in the menu argument, as it does for child windows, and is cut
    // to 16 bits: 0xFFFFFFFF in an extended template becomes 0xFFFF.
    HWND control = CreateWindowExW(item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), title.c_str(),
                                   item.style | WS_CHILD, du_x(item.x), du_y(item.y), du_x(item.cx), du_y(item.cy),
                                   dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id & 0xFFFF)), instance,
                                   item.creation_data.empty() ? nullptr
                                                              : const_cast<BYTE*>(item.creation_data.data()));
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!control) {
      // Read before DestroyWindow, which can change the thread's last error.
      DWORD error = GetLastError();
      w->is_dialog = false;  // nothing to record of a dialog that never opened
      DestroyWindow(dialog);
      SetLastError(error ? error : ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (item.title_ordinal && (IsClass(control, u"Static"))) {
      DWORD kind = item.style & SS_TYPEMASK;
      // For these two kinds the ordinal title is the number of an image resource and not a text.
      // An image that can't be loaded leaves the control empty, and the dialog still opens.
      if (kind == SS_ICON || kind == SS_BITMAP) {
        HANDLE image = LoadImageW(instance, MAKEINTRESOURCEW(item.title_ordinal),
                                  kind == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP, 0, 0, 0);
        if (image)
          SendMessageW(control, STM_SETIMAGE, kind == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(image));
      }
    }
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // TRUE asks for the focus to be set here, FALSE says that the procedure has seen to it. The
  // first tab stop is looked up again because the procedure may have hidden, disabled or destroyed
  // the one it was given.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) && IsWindow(dialog)) {
    HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (focus) SetFocus(focus);
  }
  if (!IsWindow(dialog)) return nullptr;
  if (visible && !modal) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// Pumps messages until EndDialog has marked the dialog or its window is gone, then destroys it and
// returns the result. The owner's root window is disabled meanwhile and enabled again just if it
// was enabled before, so an inner modal dialog doesn't free a window that an outer one holds.
INT_PTR RunModal(HWND dialog, HWND owner) {
  HWND root_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  bool owner_was_enabled = root_owner && IsWindowEnabled(root_owner);
  if (owner_was_enabled) EnableWindow(root_owner, FALSE);
  auto w = Find(dialog, false);
  // EndDialog may already have been called during WM_INITDIALOG; the dialog is then not shown and
  // the loop below ends before its first message.
  if (w && !w->dialog_ended) {
    ShowWindow(dialog, SW_SHOW);
    if (!GetFocus() || !IsChild(dialog, GetFocus())) SetActiveWindow(dialog);
  }
  bool quit = false;
  int quit_code = 0;
  // Looked up again on each turn, as a message handled in the loop may destroy the dialog. w is
  // then null afterwards and the result stays IDCANCEL.
  while ((w = Find(dialog, false)) && !w->dialog_ended) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quit_code = static_cast<int>(msg.wParam);
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    DriverIdle(dialog);
  }
  INT_PTR result = IDCANCEL;
  if (w) {
    result = w->dialog_result;
    DestroyWindow(dialog);
  }
  // The owner may itself have been destroyed while the dialog ran, so its handle is tested before
  // use.
  if (owner_was_enabled && IsWindow(root_owner)) {
    EnableWindow(root_owner, TRUE);
    SetActiveWindow(root_owner);
  }
  // This loop has taken WM_QUIT out of the queue, so it is posted again with the same code; the
  // loop outside would otherwise not learn that it has to end.
  if (quit) PostQuitMessage(quit_code);
  return result;
}

namespace {

bool LoadTemplate(HINSTANCE instance, LPCWSTR name, const BYTE** data, DWORD* size) {
  HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
  if (!resource) return false;
  HGLOBAL loaded = LoadResource(instance, resource);
  *data = static_cast<const BYTE*>(LockResource(loaded));
  *size = SizeofResource(instance, resource);
  return *data != nullptr;
}

HWND FromBytes(HINSTANCE instance, const BYTE* data, size_t size, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
  DialogTemplate t;
  if (!ParseDialogTemplate(data, size, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return CreateDialogFromTemplate(instance, t, owner, proc, init, modal);
}

// In-memory templates carry no size; the reader is bounded by a limit no
// real template comes near.
constexpr size_t kUnboundedTemplate = 1 << 20;

// For the messages that give false, the dialog procedure's return value is itself the answer: a
// brush for the colour messages, the focus choice for WM_INITDIALOG. For the others it says just
// whether the message was handled, and the answer is taken from DWLP_MSGRESULT.
bool WantsMessageResult(UINT message) {
  switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
      return false;
    default:
      return true;
  }
}

// Asked by message, so a dialog procedure can name its own default in place of the one DefDlgProcW
// finds. The high word tells whether the low word holds an id at all.
HWND DefaultButton(HWND dialog) {
  LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(static_cast<ULONG_PTR>(def)) != DC_HASDEFID) return nullptr;
  return GetDlgItem(dialog, LOWORD(static_cast<ULONG_PTR>(def)));
}

bool IsPushButton(HWND control) {
  if (!IsClass(control, u"Button")) return false;
  // The button type is a number in the low bits and not a set of flags, so it is masked out and
  // compared as a whole.
  DWORD kind = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// A control's own visibility counts, so that a dialog still hidden while it
// starts has its tab order.
bool CanTakeFocus(HWND control) {
  return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(control);
}

// Moves focus in the dialog as Tab does; an edit control gets all its text
// selected.
void FocusControl(HWND dialog, HWND control) {
  if (!control) return;
  UINT code = static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, 0, 0));
  SetFocus(control);
  // For a control that reports a selection, 0 to -1 selects the whole text, so that typing
  // replaces it.
  if (code & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  (void)dialog;
}

}  // namespace

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = Find(dialog, false);
  if (!w) return 0;
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared before the call, so a procedure that handles a message without setting a result
    // answers 0 and not the result of an earlier message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = 0;
    // An exception is stopped here and the message counts as not handled, which sends it on to
    // DefDlgProcW.
    try {
      handled = proc(dialog, message, wparam, lparam);
    } catch (...) {
      handled = 0;
    }
    // The procedure may have destroyed the dialog. In that case neither the stored result nor the
    // default handling can be used any more, and 0 is returned.
    if (handled || !IsWindow(dialog)) {
      if (!IsWindow(dialog)) return 0;
      return WantsMessageResult(message) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : handled;
    }
  }
  return DefDlgProcW(dialog, message, wparam, lparam);
}

}  // namespace pal::user

using namespace pal::user;
using pal::WideView;

PAL_EXPORT LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = Find(dialog);
  if (!w) return 0;
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Closing takes the same way as a click on Cancel, so the dialog procedure has one place for
      // both. A disabled Cancel button blocks it, while a dialog without such a button still gets
      // the command.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      // The id given by DM_SETDEFID, else the first default push button.
      if (auto it = std::find_if(w->props.begin(), w->props.end(), [](auto& p) { return p.first == u"#DEFID"; });
          it != w->props.end())
        return MAKELONG(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(it->second)), DC_HASDEFID);
      for (HWND child : w->children)
        if (IsClass(child, u"Button") &&
            (static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELONG(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      // The old default has to be found before the property is set, since DefaultButton would
      // otherwise already find the new one and the old button would keep its default look.
      HWND old = DefaultButton(dialog);
      SetPropW(dialog, u"#DEFID", reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(wparam & 0xFFFF)));
      if (old && IsPushButton(old)) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      HWND now = GetDlgItem(dialog, static_cast<int>(wparam));
      if (now && IsPushButton(now)) SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // With lparam set, wparam is the handle of the control to go to; without it, wparam says
      // whether to go backwards.
      HWND target = lparam ? reinterpret_cast<HWND>(wparam)
                           : GetNextDlgTabItem(dialog, GetFocus(), wparam ? TRUE : FALSE);
      FocusControl(dialog, target);
      return 0;
    }
    case WM_SETFOCUS:
      if (w->saved_focus && IsWindow(w->saved_focus)) SetFocus(w->saved_focus);
      return 0;
    case WM_ACTIVATE:
      // A low word of 0 means the dialog is losing activation. The focused control is remembered
      // then, and gets the focus back at the next activation if it still exists.
      if (LOWORD(wparam) == 0) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) w->saved_focus = focus;
      } else if (w->saved_focus && IsWindow(w->saved_focus)) {
        SetFocus(w->saved_focus);
      }
      return 0;
    default:
      return DefWindowProcW(dialog, message, wparam, lparam);
  }
}

namespace {

// The controls of `parent` in tab order: a shown and enabled child with
// WS_EX_CONTROLPARENT (a frame around a control) stands for its own
// controls, in their order, as the dialog manager walks into it.
void CollectTabControls(HWND parent, std::vector<HWND>& controls) {
  auto w = Find(parent);
  if (!w) return;
  for (HWND child : w->children) {
    if (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      // The frame itself isn't listed, and one that is hidden or disabled takes its whole contents
      // out of the tab order.
      if (CanTakeFocus(child)) CollectTabControls(child, controls);
      continue;
    }
    controls.push_back(child);
  }
}

}  // namespace

// Works with two lists: all has the controls in tab order, and order keeps those that have
// WS_TABSTOP and can take the focus. The search goes round at both ends. A null control asks for
// the first stop, or for the last with previous set, and null comes back if there is no stop.
PAL_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  auto w = Find(dialog);
  if (!w) return nullptr;
  if (control && !IsChild(dialog, control)) {
    SetLastError(ERROR_NOT_CHILD_WINDOW);
    return nullptr;
  }
  std::vector<HWND> all;
  CollectTabControls(dialog, all);
  std::vector<HWND> order;
  for (HWND child : all)
    if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && CanTakeFocus(child)) order.push_back(child);
  if (order.empty()) return nullptr;
  auto it = std::find(order.begin(), order.end(), control);
  if (it == order.end()) {
    if (control) {
      // A control without a tab stop: continue from its place among all controls.
      auto pos = std::find(all.begin(), all.end(), control);
      if (previous) {
        // A reverse iterator made from pos stands on the element before it, so the search begins
        // just ahead of the control and not at it.
        for (auto r = std::make_reverse_iterator(pos); r != all.rend(); ++r)
          if (std::find(order.begin(), order.end(), *r) != order.end()) return *r;
        return order.back();
      }
      for (auto f = pos; f != all.end(); ++f)
        if (std::find(order.begin(), order.end(), *f) != order.end()) return *f;
      return order.front();
    }
    return previous ? order.back() : order.front();
  }
  if (previous) return it == order.begin() ? order.back() : *(it - 1);
  return it + 1 == order.end() ? order.front() : *(it + 1);
}

// The controls of a group run from a WS_GROUP control to the next one.
PAL_EXPORT HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  auto w = Find(dialog);
  if (!w) return nullptr;
  auto pos = std::find(w->children.begin(), w->children.end(), control);
  if (pos == w->children.end()) {
    SetLastError(ERROR_NOT_CHILD_WINDOW);
    return nullptr;
  }
  size_t index = static_cast<size_t>(pos - w->children.begin());
  size_t start = index;
  while (start > 0 && !(GetWindowLongW(w->children[start], GWL_STYLE) & WS_GROUP)) --start;
  // The group is the half-open range from start to end. Where no control before has WS_GROUP it
  // begins at the first child, and without a later one it runs to the last.
  size_t end = index + 1;
  while (end < w->children.size() && !(GetWindowLongW(w->children[end], GWL_STYLE) & WS_GROUP)) ++end;
  size_t n = end - start;
  for (size_t step = 1; step < n; ++step) {
    // Positions are counted within the group and wrapped by the remainder. Adding n first keeps
    // the unsigned subtraction from going below zero: in a group of 3 that starts at 2, one step
    // back from 2 is 2 + (0 + 3 - 1) % 3 = 4.
    size_t i = previous ? start + (index - start + n - step) % n : start + (index - start + step) % n;
    if (CanTakeFocus(w->children[i])) return w->children[i];
  }
  // With no other control able to take the focus the same one comes back, which IsDialogMessageW
  // tests for before it moves anything.
  return control;
}

// TRUE means the message has been dealt with, which includes ordinary ones translated and
// dispatched at the end, so the caller must not dispatch it again. FALSE leaves the message to the
// caller and comes back for a window outside the dialog.
PAL_EXPORT BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (msg == nullptr || !Find(dialog, false)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    HWND focus = GetFocus();
    // The focused control is asked with the key and the message itself, as its answer may depend
    // on them; it decides which of the keys below the dialog may take.
    UINT code = focus ? static_cast<UINT>(SendMessageW(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)))
                      : 0;
    if (code & DLGC_WANTALLKEYS) {
      DispatchMessageW(msg);
      return TRUE;
    }
    switch (msg->wParam) {
      case VK_TAB:
        // Ctrl+Tab and Ctrl+Shift+Tab turn a property sheet's pages, round.
        if (GetKeyState(VK_CONTROL) < 0) {
          HWND tabs = GetDlgItem(dialog, IDD_PROPSHEET_TABS);
          const int n = tabs && IsClass(tabs, u"SysTabControl32")
                            ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0))
                            : 0;
          if (n > 1) {
            const int current = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
            // Going back adds n - 1 and not -1, which keeps the remainder from becoming negative:
            // with 4 pages, back from page 0 is (0 + 3) % 4 = 3.
            ChooseTab(tabs, (current + (GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n);
            return TRUE;
          }
        }
        if (code & DLGC_WANTTAB) break;
        FocusControl(dialog, GetNextDlgTabItem(dialog, focus && IsChild(dialog, focus) ? focus : nullptr,
                                               FALSE));
        return TRUE;
      case VK_RETURN: {
        int id = IDOK;
        // A focused push button answers Enter itself, whichever button is the default. Otherwise
        // the default's id is used, and IDOK where the dialog names none.
        if (focus && IsPushButton(focus) && IsChild(dialog, focus)) {
          id = GetDlgCtrlID(focus);
        } else {
          LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
          if (HIWORD(static_cast<ULONG_PTR>(def)) == DC_HASDEFID) id = LOWORD(static_cast<ULONG_PTR>(def));
        }
        HWND button = GetDlgItem(dialog, id);
        // If the button is disabled the key is used up without effect. If no control has the id,
        // the command is sent all the same, with a null handle.
        if (!button || IsWindowEnabled(button))
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        return TRUE;
      }
      case VK_ESCAPE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
      }
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (code & DLGC_WANTARROWS) break;
        if (focus && IsChild(dialog, focus)) {
          HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != focus) {
            SetFocus(next);
            // An automatic radio button is chosen as the arrow reaches it.
            if (IsClass(next, u"Button") &&
                (static_cast<DWORD>(GetWindowLongW(next, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              SendMessageW(next, BM_CLICK, 0, 0);
          }
        }
        return TRUE;
      default:
        break;
    }
  }
  // Access keys: Alt with the key, or the key alone where the focus takes
  // no characters.
  if (msg->message == WM_SYSCHAR || (msg->message == WM_CHAR && msg->wParam > u' ')) {
    HWND focus = GetFocus();
    UINT code = focus ? static_cast<UINT>(SendMessageW(focus, WM_GETDLGCODE, msg->wParam, 0)) : 0;
    if ((msg->message == WM_SYSCHAR || !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_HASSETSEL))) &&
        ActOnAccessKey(dialog, static_cast<char16_t>(msg->wParam)))
      return TRUE;
  }
  if (msg->message == WM_CHAR && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB)) {
    HWND focus = GetFocus();
    UINT code = focus ? static_cast<UINT>(SendMessageW(focus, WM_GETDLGCODE, msg->wParam, 0)) : 0;
    // The character is dropped here, unless the control asks for characters or for all keys.
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS))) return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

HWND pal::CreateDialogFromBytes(HINSTANCE instance, const BYTE* data, size_t size, HWND owner,
                                           DLGPROC proc, LPARAM init) {
  // An exception thrown while the template is read or the dialog is built becomes a null result,
  // so none reaches the caller.
  try {
    return FromBytes(instance, data, size, owner, proc, init, false);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init) {
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!LoadTemplate(instance, template_name, &data, &size)) return -1;
  HWND dialog = FromBytes(instance, data, size, owner, proc, init, true);
  // -1 stands for a dialog that could not be opened; otherwise the value given to EndDialog is
  // returned as it is, so a procedure that uses -1 itself can't be told from a failure.
  if (!dialog) return -1;
  return RunModal(dialog, owner);
}

PAL_EXPORT INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner,
                                           DLGPROC proc, LPARAM init) {
  HWND dialog = FromBytes(instance, reinterpret_cast<const BYTE*>(dialog_template), kUnboundedTemplate, owner, proc,
                          init, true);
  if (!dialog) return -1;
  return RunModal(dialog, owner);
}

// Returns as soon as the dialog is built. The caller's own message loop has to pass messages to
// IsDialogMessageW for Tab, Enter and Escape to work, and the caller has to destroy the window.
PAL_EXPORT HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init) {
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!LoadTemplate(instance, template_name, &data, &size)) return nullptr;
  return FromBytes(instance, data, size, owner, proc, init, false);
}

PAL_EXPORT HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner,
                                           DLGPROC proc, LPARAM init) {
  return FromBytes(instance, reinterpret_cast<const BYTE*>(dialog_template), kUnboundedTemplate, owner, proc, init,
                   false);
}

PAL_EXPORT BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto w = Find(dialog);
  if (!w) return FALSE;
  // Just marks the dialog; RunModal sees the flag on its next turn and destroys the window. Code
  // that follows EndDialog in the dialog procedure therefore still runs with a living window.
  w->dialog_ended = true;
  w->dialog_result = result;
  // A modeless dialog only hides; its owner destroys it.
  ShowWindow(dialog, SW_HIDE);
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

// Lets the owner of a modeless dialog, which has no RunModal to watch the flag, find out that
// EndDialog was called. *result is written just when the answer is TRUE, and result may be null.
BOOL pal::IsDialogEnded(HWND dialog, INT_PTR* result) {
  auto w = Find(dialog, false);
  if (!w || !w->dialog_ended) return FALSE;
  if (result) *result = w->dialog_result;
  return TRUE;
}

PAL_EXPORT BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto w = Find(dialog);
  if (!w) return FALSE;
  if (!w->is_dialog) {
    SetLastError(ERROR_WINDOW_NOT_DIALOG);
    return FALSE;
  }
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Uses the base units recorded when this dialog was created, so a mapped rectangle agrees with
  // the places of its controls, whatever the font.
  rect->left = DialogUnitsToPixels(rect->left, w->base_x, 4);
  rect->right = DialogUnitsToPixels(rect->right, w->base_x, 4);
  rect->top = DialogUnitsToPixels(rect->top, w->base_y, 8);
  rect->bottom = DialogUnitsToPixels(rect->bottom, w->base_y, 8);
  return TRUE;
}

// The units of the system font, fixed; a dialog with a font of its own can have others, which
// MapDialogRect takes into account.
PAL_EXPORT LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

PAL_EXPORT LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wparam, lparam) : 0;
}

PAL_EXPORT BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

PAL_EXPORT UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  // Emptied first, so a missing control leaves an empty string and not the buffer's old contents.
  if (buffer && size > 0) buffer[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(GetWindowTextW(control, buffer, size)) : 0;
}

PAL_EXPORT BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when
  // not.
  std::string text = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, pal::ToUtf16(text).c_str());
}

PAL_EXPORT UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  // Stays FALSE on the early returns below, which is how a caller tells a failure from a real 0.
  if (translated) *translated = FALSE;
  WCHAR buffer[64];
  if (!GetDlgItemTextW(dialog, id, buffer, 64) && !GetDlgItem(dialog, id)) return 0;
  std::u16string_view text(buffer);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && text.front() == u'-') {
    if (!is_signed) return 0;
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  unsigned long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + static_cast<unsigned>(c - u'0');
    // Tested after each digit, so a long row of digits stops here before value itself could
    // overflow. The signed limit is one above the largest positive number, to let -2147483648
    // through.
    if (value > (is_signed ? 0x80000000ULL : 0xFFFFFFFFULL)) return 0;
  }
  // Refuses 2147483648 without a minus sign, which the limit in the loop still let pass.
  if (is_signed && !negative && value > 0x7FFFFFFF) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

PAL_EXPORT BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

PAL_EXPORT UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

PAL_EXPORT BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!Find(dialog)) return FALSE;
  // Goes through the ids as numbers, so the group's buttons need consecutive ids; a missing id is
  // skipped. If check lies outside the range, the buttons are left with none checked.
  for (int id = first; id <= last; ++id)
    if (HWND control = GetDlgItem(dialog, id))
      SendMessageW(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

namespace pal::user {
namespace {

char16_t Folded(char16_t c) {
  // Covers the Latin-1 letters, whose capitals lie 32 below: 0xE9 becomes 0xC9. 0xF7 is the
  // division sign, and 0xFF is left alone because its capital is not in this block.
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  return c;
}

// The character that a single ampersand marks in a control's text, or 0.
char16_t AccessKeyOf(std::u16string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    // Two ampersands stand for one shown in the text, so both are skipped: Save && &Quit gives Q.
    // The loop stops one short of the end, and an ampersand in last place marks nothing.
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Folded(text[i + 1]);
  }
  return 0;
}

}  // namespace

// Gathers the visible and enabled controls marked with the key, at any depth below the dialog,
// picks one and acts on it. True tells IsDialogMessageW that the key has been used up.
bool ActOnAccessKey(HWND dialog, char16_t key) {
  key = Folded(key);
  struct Search {
    HWND dialog;
    char16_t key;
    std::vector<HWND> matches;
  } search{dialog, key, {}};
  EnumChildWindows(
      dialog,
      [](HWND control, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return TRUE;
        UINT code = static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, 0, 0));
        // Just labels and buttons are asked for their text, so an ampersand in an edit control's
        // contents isn't taken for an access key.
        if (!(code & (DLGC_STATIC | DLGC_BUTTON))) return TRUE;
        if (IsClass(control, u"Static") && (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX)) return TRUE;
        int n = GetWindowTextLengthW(control);
        // One place more than the length, for the null that GetWindowTextW writes; the string is
        // then cut to what was really copied.
        std::u16string text(static_cast<size_t>(n) + 1, 0);
        text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), n + 1)));
        if (AccessKeyOf(text) == s->key) s->matches.push_back(control);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.matches.empty()) return false;
  // Among controls with the same key, the next after the focus.
  HWND focus = GetFocus();
  HWND control = search.matches.front();
  // Repeated presses go round the matches: with the focus on the last of three, (2 + 1) % 3 leads
  // back to the first. If none has the focus, the first is taken.
  for (size_t i = 0; i < search.matches.size(); ++i)
    if (search.matches[i] == focus) control = search.matches[(i + 1) % search.matches.size()];
  UINT code = static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, 0, 0));
  if (code & DLGC_STATIC) {
    // A label, or a group box, hands the key to the control after it.
    HWND next = GetWindow(control, GW_HWNDNEXT);
    while (next && (!IsWindowVisible(next) || !IsWindowEnabled(next) ||
                    (static_cast<UINT>(SendMessageW(next, WM_GETDLGCODE, 0, 0)) & DLGC_STATIC)))
      next = GetWindow(next, GW_HWNDNEXT);
    // The key counts as used even if no control after the label can take the focus.
    if (!next) return true;
    SetFocus(next);
    if (IsClass(next, u"Edit")) SendMessageW(next, EM_SETSEL, 0, -1);
    return true;
  }
  DWORD kind = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
  // A push button or an owner-drawn one is clicked without moving the focus, while other kinds,
  // such as check boxes and radio buttons, get the focus before the click.
  if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_OWNERDRAW) SetFocus(control);
  SendMessageW(control, BM_CLICK, 0, 0);
  return true;
}

}  // namespace pal::user
