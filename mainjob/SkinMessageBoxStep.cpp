/*
 * Shows an installer page in English and then in Japanese, opens an exit confirmation and an error
 * box over it, and checks how the boxes answer. A box call does not return until the box is
 * answered, so its answers are queued beforehand: a callback that reads and pictures the open box,
 * then a click that closes it. What the callback finds comes back through captured locals and is
 * judged at the end. The texts come from the language tables, so the work runs between the opening
 * and closing of the installer media.
 */
#include "SkinMessageBoxStep.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pal/mfc/afxwin.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "Report.h"
#include "SetupDataStep.h"
#include "skin/SkinHelpers.h"
#include "skin/UXButton.h"
#include "skin/UXDialog.h"
#include "skin/UXStaticText.h"

namespace mainjob {

namespace {

// The template of a page: a pop-up at the screen's corner with a heading
// and the Back, Next and Cancel buttons, which the page binds and places
// once the skin dialog has made it 1024 x 600.
constexpr int kHeadingId = 1000;
constexpr int kBackId = 1001;
constexpr int kNextId = 1002;
constexpr int kCancelId = 1003;

// Appends the text and its closing zero; an empty text gives a single zero word, which the
// template reads as an empty string.
void AddText(std::vector<WORD>& words, std::u16string_view text) {
  for (char16_t c : text) words.push_back(c);
  words.push_back(0);
}

std::vector<WORD> PageTemplate() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  // The 4 is the number of items and has to match the array below, since the dialog is built from
  // that many entries.
  const DLGTEMPLATE head{WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 4, 0, 0, 200, 120};
  std::memcpy(words.data(), &head, sizeof head);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  words.push_back(0);  // no title
  // DS_SETFONT makes the template carry a point size, here 8, followed by the typeface name.
  words.push_back(8);
  AddText(words, u"MS Shell Dlg");
  const struct {
    int id;
    WORD kind;  // 0x0080 button, 0x0082 static
    DWORD style;
  } items[] = {{kHeadingId, 0x0082, WS_CHILD | WS_VISIBLE},
               {kBackId, 0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
               {kNextId, 0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
               {kCancelId, 0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP}};
  // Header, three zeros, point size and typeface name take 9 + 3 + 1 + 13 = 26 words, so the first
  // item needs no padding. An item takes 13 words and ends at 39, so one zero is added and the
  // second starts at 40.
  for (const auto& item : items) {
    if (words.size() % 2) words.push_back(0);  // items start on a 4-byte boundary
    const DLGITEMTEMPLATE entry{item.style, 0, 0, 0, 40, 12, static_cast<WORD>(item.id)};
    const size_t at = words.size();
    words.resize(at + sizeof entry / sizeof(WORD));
    std::memcpy(words.data() + at, &entry, sizeof entry);
    // 0xFFFF says that the window class follows as a number instead of a name.
    words.push_back(0xFFFF);
    words.push_back(item.kind);
    AddText(words, u"");
    words.push_back(0);  // no creation data
  }
  return words;
}

// Gives a control's corners in the parent's client coordinates. A RECT is two POINTs in a row, so
// left/top and right/bottom are converted in place, one pair at a time.
std::string Rect(HWND parent, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(parent, id), &r);
  ScreenToClient(parent, reinterpret_cast<POINT*>(&r.left));
  ScreenToClient(parent, reinterpret_cast<POINT*>(&r.right));
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld to %ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

// Runs page and boxes for one language. The exit flag picks the button clicked in the confirmation
// and with it the expected result: false clicks IDOK and expects 1, true clicks IDCANCEL and
// expects 2. Languages other than 1041 are reported and pictured as English.
bool ShowFor(LANGID language, bool exit, pal::ui::Gallery& gallery) {
  SkinUiLangId = language;
  const char* suffix = language == 1041 ? "ja" : "en";
  const std::u16string wide_suffix = language == 1041 ? u"ja" : u"en";
  std::vector<WORD> bytes = PageTemplate();
  UXStyle::CUXDialog page;
  if (!page.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr)) return false;
  const std::u16string title = GetLocalizedString(language, u"IDS_STATIC_DLG_TLT_SELECT_PRINTER", 0);
  page.SetWindowText(GetLocalizedString(language, u"IDS_TITLE_APP", IDS_TITLE_APP).c_str());
  UXStyle::CUXStaticText heading;
  heading.SetText(title, FALSE);
  heading.SubclassDlgItem(kHeadingId, &page);
  heading.MoveWindow(60, 60, 904, 40);
  heading.SetFontSize(18, TRUE);
  UXStyle::CUXButton back, next, cancel;
  // Lefts of 604, 744 and 884 with a width of 120 leave gaps of 20, and the last button ends at
  // 1004, 20 short of the page's right edge.
  const struct {
    UXStyle::CUXButton* button;
    int control;
    const char16_t* key;
    UINT id;
    int type;
    int left;
  } buttons[] = {{&back, kBackId, u"IDS_BTN_BACK", IDS_BTN_BACK, 2, 604},
                 {&next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, 1, 744},
                 {&cancel, kCancelId, u"IDS_BTN_CANCEL", IDS_BTN_CANCEL, 2, 884}};
  for (const auto& b : buttons) {
    b.button->SubclassDlgItem(static_cast<UINT>(b.control), &page);
    b.button->SetWindowText(GetLocalizedString(language, b.key, b.id).c_str());
    b.button->MoveWindow(b.left, 530, 120, 30);
    b.button->SetButtonType(b.type);
  }
  next.SetFocus();
  std::printf("  %s user: a skin dialog of %s, close button at %s, minimise button at %s\n",
              language == 1041 ? "Japanese" : "English", "1024 x 600",
              Rect(page.m_hWnd, UXStyle::CUXDialog::kCloseButtonId).c_str(),
              Rect(page.m_hWnd, UXStyle::CUXDialog::kMinimizeButtonId).c_str());
  bool pictured = gallery.AddWindow(page.m_hWnd, u"skin-dialog-" + wide_suffix,
                                    title + u" (CUXDialog, 1024 x 600 page with skin buttons)") != FALSE;

  // The exit confirmation, answered by the driver.
  pal::ui::Reset();
  bool dimmed = false;
  std::u16string box_title, box_left, box_right;
  // Runs while the box is open, the one time its texts and the dimmed page can be seen. It
  // captures locals by reference, so it has to run before this function returns; the box call
  // below waits for it.
  pal::ui::Queue(pal::ui::Call([&](HWND box) {
    dimmed = page.IsOverlayShown() != FALSE;
    // One buffer serves three reads, so each text is copied out before the next; longer texts are
    // cut at 127 characters.
    WCHAR text[128] = {};
    GetDlgItemTextW(box, 2000, text, 128);
    box_title = text;
    GetDlgItemTextW(box, IDOK, text, 128);
    box_left = text;
    GetDlgItemTextW(box, IDCANCEL, text, 128);
    box_right = text;
    pictured = gallery.AddScreen(u"exit-confirmation-" + wide_suffix,
                                 box_title + u" (CUXMessageBox type 5000, template 2017, over its page)") != FALSE &&
               pictured;
  }));
  // Queued after the callback, because the click closes the box. IDOK is the "Return" button that
  // lets the installation go on, and IDCANCEL is "Exit".
  pal::ui::Queue(pal::ui::Click(exit ? IDCANCEL : IDOK));
  const int result = ShowLocalizedMessageBox(language, page.m_hWnd, u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM,
                                             u"IDS_TITLE_APP", IDS_TITLE_APP, 5000, 0, 40);
  pal::ui::Reset();
  std::printf("  %s user: exit confirmation \"%s\" with \"%s\" and \"%s\" over the %s page; the driver "
              "clicked %s: %s\n",
              language == 1041 ? "Japanese" : "English", pal::ToUtf8(box_title).c_str(), pal::ToUtf8(box_left).c_str(),
              pal::ToUtf8(box_right).c_str(), dimmed ? "dimmed" : "undimmed", exit ? "Exit" : "Return",
              result == 1 ? "the installation goes on" : "the installation stops");
  std::printf("    message box type 5000: result %d (%s), page %s\n", result, result == 1 ? "IDOK" : "IDCANCEL",
              page.IsOverlayShown() ? "still dimmed" : "no longer dimmed");
  std::printf("    gallery: ui/skin-dialog-%s.png, ui/exit-confirmation-%s.png\n", suffix, suffix);

  // An error box of the pages, headed by the language files' error title.
  pal::ui::Reset();
  std::u16string error_title, error_text;
  pal::ui::Queue(pal::ui::Call([&](HWND box) {
    WCHAR text[128] = {};
    GetDlgItemTextW(box, 2000, text, 128);
    error_title = text;
    GetDlgItemTextW(box, 2002, text, 128);
    error_text = text;
    pictured = gallery.AddScreen(u"error-box-" + wide_suffix,
                                 error_title + u" (CUXMessageBox type 0, template 2017, over its page)") != FALSE &&
               pictured;
  }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  const int error_result = ShowLocalizedMessageBox(language, page.m_hWnd, u"MSG_ERR_INCORRECT_IPADDRESS",
                                                   MSG_ERR_INCORRECT_IPADDRESS, u"IDS_ERR_TITLE", IDS_ERR_TITLE, 0, 0,
                                                   40);
  pal::ui::Reset();
  std::printf("  %s user: error box \"%s\" with \"%s\"; OK gives %d\n", language == 1041 ? "Japanese" : "English",
              pal::ToUtf8(error_title).c_str(), pal::ToUtf8(error_text).c_str(), error_result);
  std::printf("    gallery: ui/error-box-%s.png\n", suffix);
  page.DestroyWindow();
  SkinUiLangId = 0;
  // Whether the page is still dimmed after the confirmation is printed but does not count here;
  // dimming while the box was open does.
  return pictured && dimmed && result == (exit ? 2 : 1) && error_result == 1 && !error_title.empty();
}

}  // namespace

bool RunSkinMessageBoxStep(const std::filesystem::path& samples) {
  std::printf("Installer skin dialog and message box\n");
  return WithInstallerMedia(samples, [] {
    pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
    const bool english = ShowFor(1033, false, gallery);
    // ShowFor stands before "&& english" so that the Japanese run takes place even when the
    // English one failed.
    return ShowFor(1041, true, gallery) && english;
  });
}

}  // namespace mainjob
