/*
 * Builds one installer page out of plain window controls bound to skin classes, drives them with
 * key and mouse messages, and checks what they report. The order matters: the lists are filled and
 * framed first, the page is then pictured, and the scroll bars are read after that, because
 * painting is what updates them. The combo box is dropped open last, for a picture of the whole
 * screen. Checks gather in one flag, so a failed one does not keep the later ones from running; a
 * page that cannot be made ends the step at once.
 */
#include "SkinControlsStep.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/mfc/afxcmn.h"
#include "pal/paths.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "Report.h"
#include "skin/UXComboBox.h"
#include "skin/UXDialog.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXListCtrl.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

namespace mainjob {

namespace {

// The page's template: a pop-up with a maximise box and no controls; the
// page makes its controls as the wizard's templates declare them.
std::vector<WORD> PageTemplate() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  const DLGTEMPLATE head{WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX | DS_SETFONT, 0, 0, 0, 0, 200, 120};
  std::memcpy(words.data(), &head, sizeof head);
  // After the header come zero for no menu, zero for the standard dialog class, zero for an empty
  // title, and the point size 8. DS_SETFONT makes the template carry that size and the zero-ended
  // typeface name after it.
  for (WORD w : {WORD{0}, WORD{0}, WORD{0}, WORD{8}}) words.push_back(w);
  for (char16_t c : std::u16string_view(u"MS Shell Dlg")) words.push_back(c);
  words.push_back(0);
  return words;
}

// For a child window the menu argument of CreateWindowExW carries the control's id, hence the
// cast. The callers pass WS_CHILD and hand the new window straight to a skin object's
// SubclassWindow.
HWND Control(HWND page, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExW(0, cls, text, style, x, y, w, h, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         nullptr, nullptr);
}

// Handles what is waiting in the queue and returns once it is empty, so posted work is done before
// the step reads a control or goes on.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

const char* CornerName(int corner) {
  return corner == UXStyle::CUXSkinScrollWnd::kCornerRight  ? "bottom right"
         : corner == UXStyle::CUXSkinScrollWnd::kCornerLeft ? "bottom left"
                                                            : "none";
}

}  // namespace

bool RunSkinControlsStep() {
  std::printf("Installer skin controls\n");
  std::vector<WORD> bytes = PageTemplate();
  UXStyle::CUXDialog page;
  if (!page.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr)) return false;
  // The template's 200 x 120 are dialog units; this sets the page's size in pixels, and the
  // control positions below are chosen for it.
  page.MoveWindow(0, 0, 1024, 600);
  const std::u16string title = GetLocalizedString(1033, u"IDS_STATIC_DLG_TLT_SELECT_PRINTER",
                                                  IDS_STATIC_DLG_TLT_SELECT_PRINTER);
  page.SetWindowText(GetLocalizedString(1033, u"IDS_TITLE_APP", IDS_TITLE_APP).c_str());
  HWND p = page.m_hWnd;
  UXStyle::CUXStaticText heading;
  heading.SetText(title, FALSE);
  heading.SubclassWindow(Control(p, u"Static", u"", WS_CHILD | WS_VISIBLE, 60, 40, 904, 40, 1000));
  heading.SetFontSize(18, TRUE);

  // The printers found, in two lists: bars on the right and on the left.
  HBITMAP sheet = static_cast<HBITMAP>(
      LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(UXStyle::CUXComboBox::kScrollSheet), IMAGE_BITMAP, 0, 0, 0));
  const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                          LVS_SINGLESEL | LVS_OWNERDRAWFIXED;
  UXStyle::CUXListCtrl right, left;
  right.SubclassWindow(Control(p, WC_LISTVIEWW, u"", listStyle, 60, 100, 420, 200, 1010));
  left.SubclassWindow(Control(p, WC_LISTVIEWW, u"", listStyle, 544, 100, 420, 200, 1011));
  // The left-hand bar style goes on before the skin frame is attached, and the corner check
  // further down expects the box at the bottom left for this list.
  left.ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR, SWP_FRAMECHANGED);
  // Index 0 is the right-hand list and index 1 the left-hand one; the report loop below relies on
  // that order. Both frames are given the same bitmap, so it is deleted after the page is
  // destroyed.
  UXStyle::CUXFrameWnd* frames[2] = {UXStyle::AttachSkinScrollFrame(&right, sheet),
                                     UXStyle::AttachSkinScrollFrame(&left, sheet)};
  for (UXStyle::CUXListCtrl* list : {&right, &left}) {
    // The widths add up to 700 in a list 420 wide, so the columns do not fit across.
    list->SetColumnHeadings(u"Printer,220;IP address,150;Port,170;Location,160");
    list->InitCheckStateImages();
    // Makes 12 rows, with row 4 as a separator. The number 20 + i names the printers 20 to 31,
    // leaving out 24, and rows 0, 3, 6 and 9 get a check mark.
    for (int i = 0; i < 12; ++i) {
      if (i == 4) {
        list->AddItem(u"---", u"-1", {});
        continue;
      }
      const std::u16string n = pal::ToUtf16(std::to_string(20 + i));
      list->AddItem(u"Orbel Lumeno 4200 (" + n + u")", u"-1",
                    {{u"192.168.0." + n, u"-1"}, {u"IP_192.168.0." + n, u"-1"}, {u"Floor 2", u"-1"}});
      list->SetCheck(list->GetItemCount() - 1, i % 3 == 0);
    }
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  Pump();
  bool ok = true;
  // Down from the row above the separator lands on the row below it.
  right.SetFocus();
  right.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  right.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  // A key-up's lParam as the system sends it: repeat count 1, with bits 30 and 31 set for a key
  // that was down and is now released.
  right.SendMessage(WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001));
  const int landed = right.GetNextItem(-1, LVNI_SELECTED);
  std::printf("  Down from row 3 over the separator selects row %d\n", landed);
  // Row 4 is the separator, so one step down from row 3 has to end on row 5; landing on 4 fails
  // the step.
  ok = ok && landed == 5;
  // The list allows a single selection, so this takes it away from row 5, and both lists are
  // pictured with row 1 selected.
  right.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

  // Papers: an open combo and a disabled one.
  const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  UXStyle::CUXComboBox paper, source;
  paper.SubclassWindow(Control(p, u"ComboBox", u"", comboStyle, 60, 330, 300, 30, 1020));
  source.SubclassWindow(Control(p, u"ComboBox", u"", comboStyle, 380, 330, 300, 30, 1021));
  for (const char16_t* name : {u"A4", u"Letter", u"Legal", u"A5", u"B5", u"Executive", u"Envelope DL", u"Postcard"})
    paper.AddString(name);
  for (const char16_t* name : {u"Automatic", u"Tray 1", u"Tray 2", u"Manual feed"}) source.AddString(name);
  paper.SetItemSizes(200, 20);
  source.SetItemSizes(200, 20);
  paper.SetCurSel(0);
  source.SetCurSel(0);
  source.EnableWindow(FALSE);

  // Connection: radio buttons; options: check boxes.
  const DWORD radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
  UXStyle::CUXRadioButton usb, network, wsd;
  // WS_GROUP on the first button alone puts the three radio buttons into one group; the next
  // WS_GROUP, on the first check box, ends it.
  usb.SubclassWindow(Control(p, u"Button", u"&USB", radio | WS_GROUP | WS_TABSTOP, 60, 400, 300, 30, 1030));
  network.SubclassWindow(Control(p, u"Button", u"&Network (TCP/IP)", radio, 60, 440, 300, 30, 1031));
  wsd.SubclassWindow(Control(p, u"Button", u"Web Services for &Devices", radio, 60, 480, 300, 30, 1032));
  for (UXStyle::CUXRadioButton* r : {&usb, &network, &wsd}) r->SetImageMode(TRUE);
  wsd.EnableWindow(FALSE);
  usb.SetChecked(TRUE);
  // A click is a press and a release inside the button; 5,5 lies within its 300 x 30. It has to
  // check Network and clear USB, which was checked just before.
  network.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  network.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  std::printf("  a click on \"Network (TCP/IP)\": USB %s, Network %s\n", usb.GetChecked() ? "checked" : "clear",
              network.GetChecked() ? "checked" : "clear");
  ok = ok && network.GetChecked() && !usb.GetChecked();
  const DWORD check = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  UXStyle::CUXCheckBox share, test, greyed;
  share.SubclassWindow(Control(p, u"Button", u"&Share this printer", check | WS_GROUP, 544, 400, 300, 30, 1040));
  test.SubclassWindow(Control(p, u"Button", u"Print a &test page", check, 544, 440, 300, 30, 1041));
  greyed.SubclassWindow(Control(p, u"Button", u"Set as the &default printer", check, 544, 480, 300, 30, 1042));
  share.SetChecked(TRUE);
  greyed.SetChecked(TRUE);
  greyed.EnableWindow(FALSE);
  greyed.SetColor(1, 0xA6A6A6, TRUE);
  network.SetFocus();

  pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
  // The call stands before "&& ok" so that the picture is made even when an earlier check has
  // failed.
  ok = gallery.AddWindow(p, u"skin-controls", title + u" (CUXDialog with the maximise button, CUXListCtrl in "
                                                        u"CUXFrameWnd, CUXComboBox, CUXRadioButton, CUXCheckBox)") &&
       ok;
  // The bars took the lists' states when the page was painted.
  for (int i = 0; i < 2; ++i) {
    UXStyle::CUXSkinScrollWnd& scroll = frames[i]->ScrollWnd();
    const SCROLLINFO& v = scroll.VertBar().GetCachedInfo();
    std::printf("  %s list: %d rows, vertical bar %s (0 to %d, page %u), horizontal bar %s, corner box %s\n",
                i == 0 ? "right-hand" : "left-hand", (i == 0 ? right : left).GetItemCount(),
                scroll.VertBar().IsWindowVisible() ? "shown" : "hidden", v.nMax, v.nPage,
                scroll.HorzBar().IsWindowVisible() ? "shown" : "hidden", CornerName(scroll.GetCornerState()));
    ok = ok && scroll.GetCornerState() == (i == 0 ? UXStyle::CUXSkinScrollWnd::kCornerRight
                                                   : UXStyle::CUXSkinScrollWnd::kCornerLeft);
  }
  paper.SetFocus();
  paper.ShowDropDown(TRUE);
  Pump();
  CRect host;
  GetWindowRect(paper.GetListHost(), &host);
  std::printf("  the paper list drops %d x %d under its combo box (8 papers, 5 shown)\n", host.Width(), host.Height());
  // Five rows of the item height 20 set above make 100, and the host is expected to be 5 taller.
  // The comparison is exact, so a change of item height or of the rows shown needs a new number
  // here.
  ok = ok && host.Height() == 105;
  ok = gallery.AddScreen(u"skin-controls-combo-open",
                         title + u" (CUXComboBox dropped open: its list in a CUXSkinScrollWnd host)") &&
       ok;
  paper.ShowDropDown(FALSE);
  std::printf("  gallery: ui/skin-controls.png, ui/skin-controls-combo-open.png\n");
  // The windows are destroyed while the skin objects bound to them are still in scope, and before
  // the bitmap the frames were given is deleted.
  page.DestroyWindow();
  DeleteObject(sheet);
  return ok;
}

}  // namespace mainjob
