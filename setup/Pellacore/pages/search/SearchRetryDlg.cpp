/*
 * Shows three options, each with a link phrase in its text, and turns a click or Enter on an
 * option's line into page code 5 or 8. For each option, LayOutOption has MarkLinkPhrase put ";"
 * around the phrase and SplitOptionText share the text between two lines by measured width, then
 * hands the lines to controls that cut them into segments at the marks. The controls must be
 * attached by DoDataExchange first, since LayOutOption finds them by ID. Mouse and keyboard input
 * both end in ActOnControl, which sets the next page and closes this one.
 */
#include "pages/search/SearchRetryDlg.h"

#include <vector>

#include "app/PellacoreApp.h"
#include "lang/Localization.h"
#include "lang/resource.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr int kOptionPoints = 14;
constexpr int kOneLine = 600;
// A first line never runs past its own control: words beyond its width
// would be cut off rather than shown.
constexpr int kFirstLineLimit = 680;
constexpr int kLineHeight = 20;
constexpr int kLineWidth = 680;
constexpr UINT kLeftBottom = UXStyle::CUXStaticText::kLeft | UXStyle::CUXStaticText::kBottom;

void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
  // An empty `from` would match at every position. The search resumes behind the inserted text, so
  // a `to` that contains `from` does not loop. It is a single pass: replacing " ;" by ";" in "a
  // ;b" leaves one blank before the mark.
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Every piece between the separators, empty pieces kept.
std::vector<std::u16string> Pieces(const std::u16string& text, char16_t separator) {
  // The result has at least one piece: an empty text gives one empty piece, and "a;b;" gives "a",
  // "b" and an empty one.
  std::vector<std::u16string> pieces;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::u16string::npos; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// An index past the end gives an empty text, so a body without a link can still be read as three
// segments.
std::u16string PieceAt(const std::vector<std::u16string>& pieces, size_t index) {
  return index < pieces.size() ? pieces[index] : std::u16string();
}

// A word that moves to the second line is followed by a blank, except a
// lone period.
void MoveWord(std::u16string& line, const std::u16string& word) {
  line += word;
  if (word != u".") line += u" ";
}

}  // namespace

// The marks go in first, then one blank on each side of them goes: "Please connect again now."
// with "connect again" becomes "Please ;connect again; now." and then "Please;connect again;now."
std::u16string MarkLinkPhrase(std::u16string text, const std::u16string& phrase) {
  if (!phrase.empty()) ReplaceAll(text, phrase, u";" + phrase + u";");
  ReplaceAll(text, u" ;", u";");
  ReplaceAll(text, u"; ", u";");
  return text;
}

OptionLines SplitOptionText(const std::u16string& marked, const std::function<int(const std::u16string&)>& width) {
  OptionLines lines;
  // A text without its heading line is all body.
  std::u16string body = marked;
  if (const size_t at = marked.find(u'\n'); at != std::u16string::npos) {
    lines.heading = marked.substr(0, at);
    body = marked.substr(at + 1);
  }
  // The body is measured as a whole, marks included. A `width` that returns 0 therefore leaves
  // everything on the first line.
  if (width(body) <= kOneLine) {
    lines.first = body;
    return lines;
  }
  const std::vector<std::u16string> pieces = Pieces(body, u';');
  const std::u16string s0 = PieceAt(pieces, 0), s1 = PieceAt(pieces, 1), s2 = PieceAt(pieces, 2);
  // The segment before the link and the link decide where the body breaks; the text after the link
  // only fills what room is left.
  const int w0 = width(s0), w1 = width(s1);
  std::u16string& first = lines.first;
  std::u16string& second = lines.second;
  if (w0 > kOneLine) {
    int total = 0;
    // The first segment alone is too long, so it breaks between words and the link moves down.
    // Each word is measured with its blank: running totals of 650 and 690 keep the first word and
    // move the second, as 680 is the limit here.
    for (const std::u16string& word : Pieces(s0, u' ')) {
      total += width(word + u" ");
      if (total <= kFirstLineLimit)
        first += word + u" ";
      else
        MoveWord(second, word);
    }
    // A body without segments stays plain text.
    if (pieces.size() > 1) second += u";" + s1 + u";" + s2;
    // MoveWord leaves a blank behind the last moved word; it is dropped again in front of the
    // link's mark.
    ReplaceAll(second, u" ;", u";");
  } else if (w0 == kOneLine) {
    first = s0;
    second = s1 + u";" + s2;
  } else if (w0 + w1 > kOneLine) {
    // The link would cross the limit, so it moves down whole: 400 and 250 make 650, over 600. The
    // second line then starts with ";", which LayOutOption looks for.
    first = s0;
    second = u";" + s1 + u";" + s2;
  } else if (w0 + w1 == kOneLine) {
    first = s0 + u";" + s1 + u";";
    second = s2;
  } else {
    // The link fits, and words after it fill the line up to 600. With 300 and 200 taken, words of
    // 80, 40 and 10 give 580, 620 and 630: the first stays, the other two move down. Each word
    // gets a blank in front, as MarkLinkPhrase removed the one after the link.
    first = s0 + u";" + s1 + u";";
    int total = w0 + w1;
    bool full = false;
    for (const std::u16string& word : Pieces(s2, u' ')) {
      total += width(word);
      full = full || total > kOneLine;
      if (!full)
        first += u" " + word;
      else
        MoveWord(second, word);
    }
  }
  return lines;
}

BEGIN_MESSAGE_MAP(CSearchRetryDlg, CWizardPage)
ON_WM_SIZE()
END_MESSAGE_MAP()

CSearchRetryDlg::CSearchRetryDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {
  if (const CPellacoreApp* app = GetPellacoreApp()) m_hIcon = app->m_hAppIcon;
}

void CSearchRetryDlg::DoDataExchange(CDataExchange* exchange) {
  CWizardPage::DoDataExchange(exchange);
  const int* groups[] = {kConnectIds, kSearchIds, kStartOverIds};
  for (int option = 0; option < 3; ++option)
    for (int line = 0; line < 3; ++line)
      if (!m_options[option * 3 + line].m_hWnd)
        m_options[option * 3 + line].SubclassDlgItem(groups[option][line], this);
  if (!m_title.m_hWnd) m_title.SubclassDlgItem(kTitleId, this);
}

BOOL CSearchRetryDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  LayOutOption(kConnectIds, 245, u"IDS_TEXT_OPTION_TWO_CONNECT", IDS_TEXT_OPTION_TWO_CONNECT,
               u"IDS_TEXT_OPTION_THREE_CONNECT", IDS_TEXT_OPTION_THREE_CONNECT);
  LayOutOption(kSearchIds, 318, u"IDS_TEXT_OPTION_TWO_SEARCH", IDS_TEXT_OPTION_TWO_SEARCH,
               u"IDS_TEXT_OPTION_THREE_SEARCH", IDS_TEXT_OPTION_THREE_SEARCH);
  LayOutOption(kStartOverIds, 405, u"IDS_TEXT_OPTION_TWO_STARTOVER", IDS_TEXT_OPTION_TWO_STARTOVER,
               u"IDS_TEXT_OPTION_THREE_STARTOVER", IDS_TEXT_OPTION_THREE_STARTOVER);
  UpdateData(FALSE);
  return TRUE;
}

void CSearchRetryDlg::InitControlTexts() {
  // Attaches the title through DoDataExchange before its text and font are set.
  UpdateData(FALSE);
  m_title.SetText(GetLocalizedString(m_wLangID, u"IDS_TEXT_SELECTOPTION", IDS_TEXT_SELECTOPTION), FALSE);
  m_title.SetFontSize(kTitlePoints, FALSE);
  if (m_hIcon) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  }
}

void CSearchRetryDlg::LayoutControls() {
  if (m_title.m_hWnd) m_title.MoveWindow(119, 156, 800, 34, FALSE);
  for (UXStyle::CUXStaticText& option : m_options)
    if (option.m_hWnd) option.SetFontSize(kOptionPoints, FALSE);
  // Only the connect and start over groups are placed here; the search group gets its position
  // from LayOutOption.
  const int connectY[3] = {245, 265, 285};
  const int startOverY[3] = {405, 425, 445};
  for (int line = 0; line < 3; ++line) {
    if (m_options[line].m_hWnd) m_options[line].MoveWindow(120, connectY[line], kLineWidth, kLineHeight, FALSE);
    if (m_options[6 + line].m_hWnd)
      m_options[6 + line].MoveWindow(120, startOverY[line], kLineWidth, kLineHeight, FALSE);
  }
}

int CSearchRetryDlg::MeasureText(const std::u16string& text) {
  HDC dc = ::GetDC(m_hWnd);
  // Without a DC each text measures 0, and SplitOptionText then does not break the body.
  if (!dc) return 0;
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::ReleaseDC(m_hWnd, dc);
  return size.cx;
}

void CSearchRetryDlg::LayOutOption(const int (&ids)[3], int headingY, const char16_t* textKey, UINT textId,
                                   const char16_t* linkKey, UINT linkId) {
  const std::u16string marked =
      MarkLinkPhrase(GetLocalizedString(m_wLangID, textKey, textId), GetLocalizedString(m_wLangID, linkKey, linkId));
  const OptionLines lines = SplitOptionText(marked, [this](const std::u16string& text) { return MeasureText(text); });
  // Gives null for an ID whose control is not attached; that heading or line is then left out.
  auto control = [this](int id) -> UXStyle::CUXStaticText* {
    for (UXStyle::CUXStaticText& option : m_options)
      if (option.m_hWnd && option.GetDlgCtrlID() == id) return &option;
    return nullptr;
  };
  if (UXStyle::CUXStaticText* heading = control(ids[0])) {
    heading->SetText(lines.heading, FALSE);
    heading->SetFontSize(kOptionPoints, FALSE);
    heading->MoveWindow(120, headingY, kLineWidth, kLineHeight, FALSE);
  }
  const std::u16string texts[2] = {lines.first, lines.second};
  for (int line = 0; line < 2; ++line) {
    UXStyle::CUXStaticText* target = control(ids[line + 1]);
    if (!target) continue;
    std::u16string text = texts[line];
    int x = 120;
    // A line that starts with the link gets a blank as its first segment, so the link is still the
    // second one, and the line begins at 110 instead of 120.
    if (!text.empty() && text.front() == u';') {
      text = u" " + text;
      x = 110;
    }
    // A period after a link joins the segment before it.
    for (size_t at = text.find(u";."); at != std::u16string::npos; at = text.find(u";.", at + 2))
      text.replace(at, 2, u".;");
    target->SetText(text, FALSE);
    target->SetFontSize(kOptionPoints, FALSE);
    target->SetTextAlign(kLeftBottom, FALSE);
    // The lines follow the heading at steps of 20: a heading at 318 puts them at 338 and 358.
    target->MoveWindow(x, headingY + 20 * (line + 1), kLineWidth, kLineHeight, FALSE);
    target->SplitIntoLinkSegments({2, 1}, {u"", u""});
    target->FitChainToText();
    // Gives the line its position and full size again after the fit.
    target->MoveWindow(x, headingY + 20 * (line + 1), kLineWidth, kLineHeight, FALSE);
  }
  // The search starts at 1 to pass over a mark that opens the line. "Please;connect again;" has
  // one at 6, so the first line holds the link and becomes the tab stop; with no further mark the
  // second line does.
  const bool linkOnFirst = lines.first.find(u';', 1) != std::u16string::npos;
  if (CWnd* stop = GetDlgItem(ids[linkOnFirst ? 1 : 2])) stop->ModifyStyle(0, WS_TABSTOP);
}

// The heading IDs 1276 to 1278 are not accepted, so clicking a heading does nothing here. Connect
// and search act alike: m_bRefindDevice makes the search page choose Refind in flow 1.
bool CSearchRetryDlg::ActOnControl(int id) {
  CPellacoreApp* app = GetPellacoreApp();
  const bool again = id == 1279 || id == 1280 || id == 1283 || id == 1284;
  const bool startOver = id == 1282 || id == 1285;
  if (!again && !startOver) return false;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  if (again) {
    if (app) app->m_bRefindDevice = 1;
    m_nNextPage = 5;
  } else {
    m_nNextPage = 8;
  }
  CTemplateDlg::OnOK();
  return true;
}

BOOL CSearchRetryDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  if (pMsg->message == WM_LBUTTONDOWN) {
    if (HWND focus = ::GetFocus()) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    // A link segment has the focus inside its line: the line is the page's
    // own control.
    HWND focus = ::GetFocus();
    while (focus && ::GetParent(focus) && ::GetParent(focus) != m_hWnd) focus = ::GetParent(focus);
    if (focus) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
    if (ActOnControl(m_nFocusCtrlId)) return TRUE;
  }
  // Alt+F4 arrives as a system key and is treated as cancel.
  if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    OnCancel();
    return TRUE;
  }
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

LRESULT CSearchRetryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A WM_NULL that carries the ID of an option line counts as a click on it; with another wParam,
  // such as 0, it goes on to the base class.
  if (message == WM_NULL && ActOnControl(static_cast<int>(wParam))) return 0;
  // STN_CLICKED is 0, a code other controls and menus send too, so it is the ID check in
  // ActOnControl that picks out the lines.
  if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED && ActOnControl(LOWORD(wParam))) return 0;
  return CWizardPage::WindowProc(message, wParam, lParam);
}

void CSearchRetryDlg::OnSize(UINT, int, int) {
  // Hands the message to the default window procedure, so a WM_SIZE handler of the base page does
  // not run.
  Default();
}
