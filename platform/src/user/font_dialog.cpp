// ChooseFontW as a dialog of the layer: face, style and size boxes over the
// screen's font families.
#include <algorithm>
#include <string>
#include <vector>

#include "pal/commdlg.h"
#include "pal/errors.h"
#include "pal/strings.h"
#include "system_texts.h"
#include "window_table.h"

namespace pal::user {
namespace {

// The styles in the order of their index: italic adds 1, bold 2.
constexpr SystemText kStyles[] = {SystemText::kRegular, SystemText::kItalic, SystemText::kBold, SystemText::kBoldItalic};
// Sizes in points offered in the list. The box can also be typed in, so Accept takes other sizes
// too.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Lives on the stack of ChooseFontW for as long as the modal dialog runs; the dialog procedure
// reaches it through DWLP_USER. The record in cf belongs to the caller.
struct FontDialog {
  CHOOSEFONTW* cf;
  // Vertical pixels per inch, used to turn LOGFONT heights into points in Start and back again in
  // Accept.
  int dpi;
  std::vector<std::u16string> faces;
};

// Returns at most LF_FACESIZE + 15 characters; longer typed text is cut and still ends in a zero.
std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[LF_FACESIZE + 16] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  return text;
}

void Refuse(HWND dialog, const std::u16string& text) {
  MessageBoxW(dialog, text.c_str(), LoadSystemText(SystemText::kFontCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

void Start(HWND dialog, FontDialog& fd) {
  const CHOOSEFONTW& cf = *fd.cf;
  for (const auto& face : fd.faces)
    SendDlgItemMessageW(dialog, IDC_FONT_FACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
  // Added in index order to a box without CBS_SORT. The index of an entry is read as bits later,
  // so sorting the box or reordering the styles would select the wrong style.
  for (SystemText style : kStyles)
    SendDlgItemMessageW(dialog, IDC_FONT_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadSystemText(style).c_str()));
  for (int size : kSizes) {
    // With limits of 10 to 12 the list holds 10, 11 and 12. Accept checks the limits again for
    // typed sizes.
    if ((cf.Flags & CF_LIMITSIZE) && (size < cf.nSizeMin || size > cf.nSizeMax)) continue;
    std::u16string text = pal::ToUtf16(std::to_string(size));
    SendDlgItemMessageW(dialog, IDC_FONT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  std::u16string face = fd.faces.empty() ? u"" : fd.faces.front();
  int style = 0;
  int points = 0;
  // Without this flag the caller's LOGFONTW serves for output alone, and the first family with the
  // regular style is proposed.
  if ((cf.Flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
    const LOGFONTW& lf = *cf.lpLogFont;
    // The search for the end is bounded, since a name may fill the whole array without a zero.
    face.assign(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    // Weights from 600 up count as bold. Weight 700 with italic gives 1 + 2 = 3, the index of the
    // bold italic entry.
    style = (lf.lfItalic ? 1 : 0) + (lf.lfWeight >= 600 ? 2 : 0);
    // A height of -16 at 96 dpi gives 16 * 72 / 96 = 12 points. Height 0 asks for a default size,
    // so the size box then stays empty.
    if (lf.lfHeight != 0) points = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 72, fd.dpi);
  }
  SetDlgItemTextW(dialog, IDC_FONT_FACE, face.c_str());
  SendDlgItemMessageW(dialog, IDC_FONT_FACE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(face.c_str()));
  SendDlgItemMessageW(dialog, IDC_FONT_STYLE, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
  if (points > 0) {
    std::u16string text = pal::ToUtf16(std::to_string(points));
    SendDlgItemMessageW(dialog, IDC_FONT_SIZE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text.c_str()));
    // CB_SELECTSTRING matches beginnings: 7 points would select "72". Setting the text afterwards
    // puts the real size back, and also shows sizes that aren't in the list.
    SetDlgItemTextW(dialog, IDC_FONT_SIZE, text.c_str());
  }
}

// Checks the choice and fills the caller's records; false keeps the dialog.
bool Accept(HWND dialog, FontDialog& fd) {
  CHOOSEFONTW& cf = *fd.cf;
  const std::u16string face = ItemText(dialog, IDC_FONT_FACE);
  // Typed names match without regard to case; the spelling from the list is the one handed back.
  auto known = std::find_if(fd.faces.begin(), fd.faces.end(),
                            [&](const std::u16string& f) { return _wcsicmp(f.c_str(), face.c_str()) == 0; });
  if (known == fd.faces.end()) {
    Refuse(dialog, LoadSystemText(SystemText::kNoSuchFont));
    return false;
  }
  const std::u16string size_text = ItemText(dialog, IDC_FONT_SIZE);
  BOOL number = FALSE;
  const int points = static_cast<int>(GetDlgItemInt(dialog, IDC_FONT_SIZE, &number, FALSE));
  if (!number || size_text.empty() || points <= 0 || points > 1638) {
    Refuse(dialog, LoadSystemText(SystemText::kSizeNotANumber));
    return false;
  }
  // Runs after the general number check, so that a text which isn't a number gets its own message
  // and not the one about the range.
  if ((cf.Flags & CF_LIMITSIZE) && (points < cf.nSizeMin || points > cf.nSizeMax)) {
    Refuse(dialog, FormatSystemText(SystemText::kSizeOutOfRange, {pal::ToUtf16(std::to_string(cf.nSizeMin)),
                                                                   pal::ToUtf16(std::to_string(cf.nSizeMax))}));
    return false;
  }
  int style = static_cast<int>(SendDlgItemMessageW(dialog, IDC_FONT_STYLE, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected, and -1 would read as both bits set; it is
  // taken as regular.
  if (style < 0) style = 0;
  const bool italic = (style & 1) != 0, bold = (style & 2) != 0;
  // From here on the caller's records change. Each check has passed by now, so a refused or
  // cancelled choice leaves them as they were. ChooseFontW has made sure that the pointer isn't
  // null.
  LOGFONTW& lf = *cf.lpLogFont;
  lf = LOGFONTW{};
  // The reverse of Start: 12 points at 96 dpi give -16. The minus sign asks for a character height
  // rather than a cell height.
  lf.lfHeight = -MulDiv(points, fd.dpi, 72);
  lf.lfWeight = bold ? 700 : 400;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x22;
  // At most LF_FACESIZE - 1 characters are copied; the zero that ends the name comes from the
  // reset above.
  std::copy_n(known->begin(), std::min<size_t>(known->size(), LF_FACESIZE - 1), lf.lfFaceName);
  // In tenths of a point: 12 points are stored as 120.
  cf.iPointSize = points * 10;
  cf.nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                   (italic ? ITALIC_FONTTYPE : 0));
  return true;
}

INT_PTR FontDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    Start(dialog, *reinterpret_cast<FontDialog*>(lparam));
    return TRUE;
  }
  auto* fd = reinterpret_cast<FontDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages can arrive before WM_INITDIALOG has stored the pointer, so a null one means there is
  // nothing to work on yet.
  if (!fd || message != WM_COMMAND) return FALSE;
  // A refused choice skips EndDialog, and the user goes on in the open dialog. The code given here
  // is what RunModal returns to ChooseFontW.
  if (LOWORD(wparam) == IDOK && Accept(dialog, *fd)) EndDialog(dialog, IDOK);
  if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}

}  // namespace
}  // namespace pal::user

using namespace pal::user;

PAL_EXPORT BOOL ChooseFontW(CHOOSEFONTW* cf) {
  // FALSE also stands for a cancelled dialog. Clearing the error first lets the caller tell the
  // two apart: zero after FALSE means cancelled.
  SetCommonDialogError(0);
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONTW)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // Needed even when no font is proposed, because Accept writes the choice there.
  if (!cf->lpLogFont) {
    SetCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (cf->hwndOwner && !IsWindow(cf->hwndOwner)) {
    SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  try {
    // A given device context sets the resolution, so that the heights suit that device; without
    // one, or if it reports none, the screen's is used.
    int dpi = cf->hDC ? GetDeviceCaps(cf->hDC, LOGPIXELSY) : 0;
    if (dpi <= 0) {
      HDC screen = GetDC(nullptr);
      dpi = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
    }
    FontDialog fd{cf, dpi, pal::ScreenFontFamilies()};
    // The texts are the system's, in the user's interface language; the
    // boxes are wide enough for the longest of them.
    DialogTemplate t = DialogFrame(LoadSystemText(SystemText::kFontCaption), 325, 60);
    t.items.push_back(
        DialogControl(u"Static", IDC_STATIC, LoadSystemText(SystemText::kFontLabel).c_str(), SS_LEFT, 7, 7, 100, 8));
    // Face and size are drop-down boxes with an edit field, so their text can be anything and
    // Accept has to check it. The style box is a plain list and yields an index.
    t.items.push_back(DialogControl(u"ComboBox", IDC_FONT_FACE, u"", WS_TABSTOP | CBS_DROPDOWN, 7, 18, 100, 100));
    t.items.push_back(DialogControl(u"Static", IDC_STATIC, LoadSystemText(SystemText::kFontStyleLabel).c_str(), SS_LEFT,
                                    114, 7, 90, 8));
    t.items.push_back(
        DialogControl(u"ComboBox", IDC_FONT_STYLE, u"", WS_TABSTOP | CBS_DROPDOWNLIST, 114, 18, 90, 80));
    t.items.push_back(DialogControl(u"Static", IDC_STATIC, LoadSystemText(SystemText::kFontSizeLabel).c_str(), SS_LEFT,
                                    211, 7, 50, 8));
    t.items.push_back(DialogControl(u"ComboBox", IDC_FONT_SIZE, u"", WS_TABSTOP | CBS_DROPDOWN, 211, 18, 50, 100));
    t.items.push_back(DialogControl(u"Button", IDOK, LoadSystemText(SystemText::kOk).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON, 268, 18, 50, 14));
    t.items.push_back(DialogControl(u"Button", IDCANCEL, LoadSystemText(SystemText::kCancel).c_str(), WS_TABSTOP, 268, 36, 50, 14));
    HWND dialog =
        CreateDialogFromTemplate(nullptr, t, cf->hwndOwner, FontDialogProc, reinterpret_cast<LPARAM>(&fd), true);
    if (!dialog) {
      SetCommonDialogError(CDERR_DIALOGFAILURE);
      return FALSE;
    }
    // Returns after the dialog has ended, which keeps fd valid for the whole life of the dialog
    // procedure's pointer.
    return RunModal(dialog, cf->hwndOwner) == IDOK;
  } catch (...) {
    SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
}
