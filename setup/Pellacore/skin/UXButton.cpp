/*
 * Draws an owner-drawn push button from a colour table and up to two masked images. Mouse, focus
 * and activation messages set the hover and pressed flags and invalidate the window; DrawItem then
 * adds the focus, disabled and Alt state and paints background, border, image and caption in that
 * order. ComputeLook turns these flags into colours, so the paint steps agree with one another.
 * PreSubclassWindow has to run first, because it sets the owner-draw style, the control id and the
 * font.
 */
#include "skin/UXButton.h"

#include <algorithm>
#include <iterator>

#include "pal/resources.h"
#include "skin/SkinHelpers.h"
#include "skin/UXDialog.h"

namespace UXStyle {

namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so 0xD77819 is red 0x19, green 0x78, blue 0xD7.
constexpr COLORREF kBlue = 0xD77819;
constexpr COLORREF kDarkBlue = 0x7D460F;
constexpr COLORREF kPaleBlue = 0xF5E6D7;
constexpr COLORREF kGrey = 0xCCCCCC;
constexpr COLORREF kLightGrey = 0xEAEAEA;
constexpr COLORREF kPaleGrey = 0xF0F0F0;
constexpr COLORREF kMidGrey = 0xDADADA;
constexpr COLORREF kTextGrey = 0x8B8B8B;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kCaptionKey = 0xD59628;

// ComputeLook reads the table in threes of face, text and border: 0-2 normal, 3-5 pressed, 9-11
// disabled, 12-14 hover, 15-17 focused. It doesn't read 6 to 8.
constexpr COLORREF kInitialColors[CUXButton::kColorCount] = {
    kGrey, kBlack, kBlack, kBlack, kWhite, kBlack, kGrey, kBlack, kBlack,
    kLightGrey, kTextGrey, kBlack, kGrey, kBlack, kBlack, kGrey, kBlack, kBlack};

// Entries 0 to 17 of each type; entry 8 is never changed by a type.
struct TypeColors {
  int type;
  COLORREF colors[CUXButton::kColorCount];
};
constexpr TypeColors kTypeColors[] = {
    {1, {kBlue, kWhite, kBlue, kDarkBlue, kWhite, kDarkBlue, kBlue, kWhite, 0,
         kPaleBlue, kTextGrey, kPaleBlue, kBlue, kWhite, kBlack, kBlue, kWhite, kBlue}},
    {2, {kGrey, kBlack, kGrey, kBlack, kWhite, kBlack, kGrey, kBlack, 0,
         kLightGrey, kTextGrey, kLightGrey, kGrey, kBlack, kBlack, kGrey, kBlack, kBlue}},
    {3, {kBlue, kWhite, kBlue, kDarkBlue, kWhite, kBlue, kBlue, kWhite, 0,
         kPaleBlue, kTextGrey, kPaleBlue, kBlue, kWhite, kBlack, kBlue, kWhite, kBlue}},
    {6, {kPaleGrey, kTextGrey, kPaleGrey, kMidGrey, kTextGrey, kMidGrey, kPaleGrey, kTextGrey, 0,
         kPaleBlue, kTextGrey, kPaleBlue, kMidGrey, kTextGrey, kMidGrey, kMidGrey, kTextGrey, kPaleGrey}},
};
// Used for a type with no row in the table above, such as 0 or 4.
constexpr TypeColors kOtherColors = {
    0, {kGrey, kBlack, kGrey, kBlack, kWhite, kBlack, kGrey, kBlack, 0,
        kLightGrey, kTextGrey, kLightGrey, kGrey, kBlack, kBlack, kGrey, kBlack, kGrey}};

// The place of the mnemonic's "&": the first one that is not half of "&&".
size_t MnemonicPosition(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') continue;
    // Skips both halves of a pair: in "A&&B &C" the marks at 1 and 2 are passed over and the
    // result is 5. A single "&" at the very end still counts as a mnemonic.
    if (i + 1 < text.size() && text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return i;
  }
  return std::u16string::npos;
}

// FALSE as well when the parent isn't a CUXDialog known to the permanent handle map, as the cast
// then gives null.
BOOL DialogSawAlt(HWND control) {
  auto* dialog = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(GetParent(control)));
  return dialog && dialog->IsAltSeen();
}

}  // namespace

// WindowProc sees messages before this map does. Focus loss, mouse leave, the left button and
// system keys are handled there.
BEGIN_MESSAGE_MAP(CUXButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_ACTIVATE()
  ON_WM_CANCELMODE()
  ON_WM_SETFOCUS()
  ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CUXButton::CUXButton() { std::copy(std::begin(kInitialColors), std::end(kInitialColors), m_colors); }

CUXButton::~CUXButton() { FreeImages(); }

// Overwrites colours set earlier through SetColor or SetCaptionButtonType, except entry 8, and
// doesn't redraw. The type also sets the focus border's width in ComputeLook.
void CUXButton::SetButtonType(int type) {
  m_colorType = type;
  const TypeColors* chosen = &kOtherColors;
  for (const TypeColors& entry : kTypeColors)
    if (entry.type == type) chosen = &entry;
  for (int i = 0; i < kColorCount; ++i)
    if (i != 8) m_colors[i] = chosen->colors[i];
}

// Types 4 and 5 whiten part of the table and load two images: the first shows under the mouse, the
// second otherwise. Another type leaves earlier colours and images in place.
void CUXButton::SetCaptionButtonType(int type) {
  m_captionType = type;
  if (type == 4 || type == 5) {
    for (int entry : {0, 1, 2, 6, 7, 12, 13, 14, 17}) m_colors[entry] = kWhite;
    const bool close = type == 4;
    SetBitmaps(0, close ? 2049 : 2051, kCaptionKey, close ? 2050 : 2052, kCaptionKey);
  }
  if (m_hWnd) Invalidate();
}

// Returns 0 when the colour was stored and 1 for an index above 17.
int CUXButton::SetColor(BYTE index, COLORREF color, BOOL redraw) {
  if (index > 17) return 1;
  m_colors[index] = color;
  if (redraw && m_hWnd) Invalidate();
  return 0;
}

void CUXButton::SetFont(int points, BOOL bold) {
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  LOGFONTW font{};
  font.lfHeight = MulDiv(points, 96, 72);
  std::copy(std::begin(skin.lfFaceName), std::end(skin.lfFaceName), font.lfFaceName);
  font.lfCharSet = ANSI_CHARSET;
  font.lfWeight = bold ? 700 : 400;
  // The old font has to go before CreateFontIndirect, since the object can hold one handle at a
  // time.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&font);
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

// Resetting the record along with the handles means that a repeated call finds nothing to delete.
void CUXButton::FreeImages() {
  for (Image& image : m_images) {
    if (image.bitmap) DeleteObject(image.bitmap);
    if (image.mask) DeleteObject(image.mask);
    image = Image{};
  }
}

// Loads the bitmap and builds a mask from its key colour. The slot is changed only after both
// exist, so a failure here leaves its former image untouched.
BOOL CUXButton::LoadImageSlot(int slot, UINT id, COLORREF key) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (!bitmap) return FALSE;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  if (!mask) {
    DeleteObject(bitmap);
    return FALSE;
  }
  // Key pixels white in the mask, then black in the bitmap.
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldTarget = SelectObject(target, mask);
  // A copy from colour to monochrome turns pixels of the source's background colour white and the
  // others black, so the key must be set as background before the copy.
  SetBkColor(source, key);
  BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // Copying back from monochrome maps white to the background colour and black to the text colour.
  // Key pixels are therefore ANDed with black and cleared, while the others are ANDed with white
  // and kept. DrawImageSlot relies on the cleared pixels.
  SetBkColor(source, kBlack);
  SetTextColor(source, kWhite);
  BitBlt(source, 0, 0, info.bmWidth, info.bmHeight, target, 0, 0, SRCAND);
  // A bitmap can be selected into one device context at a time, so both are released here for
  // later drawing.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  Image& image = m_images[slot];
  if (image.bitmap) DeleteObject(image.bitmap);
  if (image.mask) DeleteObject(image.mask);
  // The slot now owns both handles; FreeImages or the next load into it deletes them.
  image = Image{bitmap, info.bmWidth, info.bmHeight, mask, key};
  return TRUE;
}

// Returns 0 on success. If the first image fails or the slot is out of range, it empties the slots
// and returns 1.
int CUXButton::SetBitmaps(int slot, UINT id, COLORREF key, UINT secondId, COLORREF secondKey) {
  if (slot < 0 || slot >= kImageSlots || !LoadImageSlot(slot, id, key)) {
    FreeImages();
    return 1;
  }
  // The second image goes to slot 1 whatever `slot` is. If it can't be loaded, the result is still
  // 0 and slot 1 stays as it was.
  if (secondId) LoadImageSlot(1, secondId, secondKey);
  return 0;
}

void CUXButton::ClearHover(BOOL redraw) {
  if (m_hover) m_hover = FALSE;
  // Repaints before returning, while ClearPressed leaves the painting to the next paint message.
  if (redraw && m_hWnd) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CUXButton::ClearPressed(BOOL redraw) {
  if (m_pressed) m_pressed = FALSE;
  if (redraw && m_hWnd) InvalidateRect(nullptr);
}

// Places the image at the left margin beside a caption, or in the centre without one. With an item
// 100 by 32 at the origin, a 16 by 16 image and a margin of 5, the image starts at 5,8 and the
// caption's left edge moves to 21, the image's right edge. Without a caption the image starts at
// 42,8.
void CUXButton::ComputeImageRect(BOOL hasCaption, const RECT& item, LONG* captionLeft, int width, int height,
                                 RECT* out) const {
  LONG left = 0;
  if (hasCaption) {
    left = item.left + m_imageMargin;
    if (captionLeft) *captionLeft += width + m_imageMargin;
  } else {
    left = item.left + (item.right - item.left - width) / 2;
  }
  const LONG top = item.top + (item.bottom - item.top - height) / 2;
  *out = RECT{left, top, left + width, top + height};
}

// Face, text and border rank the states differently. A disabled button under the mouse has the
// hover face but the disabled text and border. A pressed one with neither hover nor focus has the
// pressed face with the normal text and border. With type 1, hover alone gives a blue face, white
// text and a black border 2 wide.
CUXButton::Look CUXButton::ComputeLook(BOOL pressed, BOOL hover, BOOL focused, BOOL disabled) const {
  Look look{};
  look.face = m_colors[pressed ? 3 : hover ? 12 : disabled ? 9 : focused ? 15 : 0];
  if (disabled)
    look.text = m_colors[10];
  else if (pressed && (focused || hover))
    look.text = m_colors[4];
  else
    look.text = m_colors[hover ? 13 : focused ? 16 : 1];
  look.borderWidth = 4;
  if (disabled) {
    look.border = m_colors[11];
  } else if (pressed && (focused || hover)) {
    look.border = m_colors[5];
  } else if (!pressed && hover) {
    look.border = m_colors[14];
    look.borderWidth = 2;
  } else if (focused && m_captionType != 4 && m_captionType != 5) {
    look.border = m_colors[17];
    look.borderWidth = m_colorType == 1 || m_colorType == 2 ? 2 : 4;
    look.focusRect = TRUE;
  } else {
    look.border = m_colors[2];
  }
  return look;
}

std::u16string CUXButton::CaptionToDraw(const std::u16string& caption, BOOL altSeen) {
  std::u16string shown = caption;
  const size_t mnemonic = MnemonicPosition(shown);
  // Without Alt or keyboard cues the mark is removed, so DrawText underlines nothing. "&&" stays,
  // because DrawText draws it as a single "&".
  if (mnemonic != std::u16string::npos && !altSeen && !IsKeyboardCuesOn()) shown.erase(mnemonic, 1);
  return shown;
}

void CUXButton::PreSubclassWindow() {
  // Stored here because PreTranslateMessage sends it to the parent with the click.
  m_id = static_cast<UINT>(GetDlgCtrlID());
  // The low four bits hold the button's type, so they are cleared before BS_OWNERDRAW is set.
  // Without that style no WM_DRAWITEM arrives and DrawItem isn't called.
  ModifyStyle(0xF, BS_OWNERDRAW, SWP_FRAMECHANGED);
  // SetFont doesn't store its size, so a font chosen before this point is replaced by a regular
  // one of m_fontPoints.
  SetFont(m_fontPoints, FALSE);
  CButton::PreSubclassWindow();
}

// Enter acts as a click on this button. Returning TRUE stops the message here, so the dialog
// doesn't also act on it for its default button.
BOOL CUXButton::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
  }
  return CButton::PreTranslateMessage(pMsg);
}

// Updates the flags first and then passes the message on, so the base class still does its own
// work.
LRESULT CUXButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
      m_hover = FALSE;
      m_pressed = FALSE;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
      m_pressed = TRUE;
      Invalidate();
      break;
    case WM_LBUTTONUP:
      m_pressed = FALSE;
      Invalidate();
      break;
    // The key may be Alt, after which the mnemonic has to appear; DrawItem asks the dialog for
    // that state again.
    case WM_SYSKEYDOWN:
      Invalidate();
      break;
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CUXButton::OnMouseMove(UINT flags, CPoint point) {
  Default();
  // A drag that arrives with the button already down gets no hover, nor does a press that left the
  // button and came back.
  if ((flags & MK_LBUTTON) && !m_hover) return;
  ClientToScreen(&point);
  if (WindowFromPoint(point) == m_hWnd) {
    if (!m_hover) {
      m_hover = TRUE;
      Invalidate();
      // A leave request is used up by one WM_MOUSELEAVE. That message clears m_hover, so the next
      // move inside gets here and asks again.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
      TrackMouseEvent(&track);
    }
  } else {
    m_hover = FALSE;
    if (m_pressed) {
      m_pressed = FALSE;
      Invalidate();
    }
  }
}

void CUXButton::OnMouseHover(UINT, CPoint) { m_hover = TRUE; }

void CUXButton::OnActivate(UINT state, CWnd*, BOOL) {
  Default();
  if (state != kWaInactive) return;
  OnCancelMode();
}

void CUXButton::OnCancelMode() {
  // OnActivate calls this method too, with WM_ACTIVATE as the current message. The test keeps
  // Default from handling that message a second time.
  if (GetCurrentMessage()->message == WM_CANCELMODE) Default();
  m_hover = FALSE;
  if (m_pressed) {
    m_pressed = FALSE;
    Invalidate();
  }
}

void CUXButton::OnSetFocus(CWnd*) {
  // Leaving out Default means the standard button's own focus handling doesn't run for these two
  // types.
  if (m_captionType == 4 || m_captionType == 5) return;
  Default();
}

LRESULT CUXButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  // BS_OWNERDRAW is 0xB, so a left-over bit 0x4 would turn the type into 0xF. With it cleared, a
  // request for 0 or 1 (plain or default button) ends as 0xB and the button stays owner-drawn.
  return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(0x4)) | BS_OWNERDRAW, lParam);
}

HBRUSH CUXButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

void CUXButton::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  // These three members must be set before the drawing calls below, which read them instead of the
  // item's state.
  m_altState = DialogSawAlt(m_hWnd);
  m_focus = (item->itemState & ODS_FOCUS) != 0;
  m_disabled = (item->itemState & ODS_DISABLED) != 0;
  dc->SetBkMode(TRANSPARENT);
  const RECT rect = item->rcItem;
  DrawBackground(dc, rect);
  DrawBorder(dc, rect);
  CString caption;
  GetWindowText(caption);
  const std::u16string text(caption.GetString());
  RECT captionRect = rect;
  if (m_images[0].bitmap) {
    // The mask's white pixels take this background colour when they are drawn. It has to follow
    // DrawBackground, because FillSolidRect changes the background colour to the face's.
    dc->SetBkColor(kWhite);
    DrawImage(dc, !text.empty(), rect, &captionRect);
  }
  if (!text.empty()) DrawCaption(dc, text, &captionRect);
}

void CUXButton::DrawBackground(CDC* dc, const RECT& rect) {
  dc->FillSolidRect(&rect, ComputeLook(m_pressed, m_hover, m_focus, m_disabled).face);
}

void CUXButton::DrawBorder(CDC* dc, const RECT& rect) {
  const Look look = ComputeLook(m_pressed, m_hover, m_focus, m_disabled);
  // The pen is centred on the rectangle's edge, so about half its width falls outside the item.
  CPen pen(PS_SOLID, look.borderWidth, look.border);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(rect.left, rect.top);
  dc->LineTo(rect.right, rect.top);
  dc->LineTo(rect.right, rect.bottom);
  dc->LineTo(rect.left, rect.bottom);
  dc->LineTo(rect.left, rect.top);
  dc->SelectObject(old);
  if (look.focusRect) dc->DrawFocusRect(&rect);
}

void CUXButton::DrawImage(CDC* dc, BOOL hasCaption, const RECT& item, RECT* caption) {
  // Slot 1 is the resting image and slot 0 the one under the mouse; without a slot 1 image, slot 0
  // serves for both.
  const Image& image = !m_hover && m_images[1].bitmap ? m_images[1] : m_images[0];
  RECT place{};
  ComputeImageRect(hasCaption, item, caption ? &caption->left : nullptr, image.width, image.height, &place);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // DrawStateW takes one finished bitmap and no mask, so the image is first put together on a
  // white canvas.
  if (m_disabled) {
    CBitmap white;
    white.CreateCompatibleBitmap(dc, image.width, image.height);
    CDC canvas;
    canvas.CreateCompatibleDC(dc);
    CBitmap* oldCanvas = canvas.SelectObject(&white);
    canvas.FillSolidRect(0, 0, image.width, image.height, kWhite);
    canvas.SetTextColor(kBlack);
    HGDIOBJ oldMemory = memory.SelectObject(image.mask);
    canvas.BitBlt(0, 0, image.width, image.height, &memory, 0, 0, SRCAND);
    memory.SelectObject(image.bitmap);
    canvas.BitBlt(0, 0, image.width, image.height, &memory, 0, 0, SRCPAINT);
    memory.SelectObject(oldMemory);
    // The bitmap has to leave the canvas before DrawStateW can use it.
    canvas.SelectObject(oldCanvas);
    DrawStateW(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(white.GetSafeHandle()), 0, place.left,
               place.top, image.width, image.height, DST_BITMAP | DSS_DISABLED);
    return;
  }
  DrawImageSlot(dc, static_cast<int>(&image - m_images), place);
}

// Needs a white background colour in `dc`, which DrawItem sets. A key pixel is ANDed with white
// and ORed with black, so the face shows through; an image pixel is ANDed with black and then
// takes the bitmap's colour.
void CUXButton::DrawImageSlot(CDC* dc, int slot, const RECT& place) const {
  const Image& image = m_images[slot];
  if (!image.bitmap || !image.mask) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  const COLORREF oldText = dc->SetTextColor(kBlack);
  HGDIOBJ oldMemory = memory.SelectObject(image.mask);
  dc->BitBlt(place.left, place.top, image.width, image.height, &memory, 0, 0, SRCAND);
  memory.SelectObject(image.bitmap);
  dc->BitBlt(place.left, place.top, image.width, image.height, &memory, 0, 0, SRCPAINT);
  memory.SelectObject(oldMemory);
  dc->SetTextColor(oldText);
}

void CUXButton::DrawCaption(CDC* dc, const std::u16string& caption, RECT* rect) {
  dc->SetTextColor(ComputeLook(m_pressed, m_hover, m_focus, m_disabled).text);
  const std::u16string shown = CaptionToDraw(caption, m_altState);
  CFont* old = m_font.GetSafeHandle() ? dc->SelectObject(&m_font) : nullptr;
  dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), rect,
               DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE);
  // m_font must not stay selected, or SetFont couldn't properly delete it later.
  if (old) dc->SelectObject(old);
}

}  // namespace UXStyle
