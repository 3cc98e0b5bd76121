// The classic common dialogs as dialogs of the layer: file open and save
// with their filters, default extension, existence checks and the
// explorer-style hook; and the colour dialog.
#include <algorithm>
#include <string>

#include "pal/commdlg.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "system_texts.h"
#include "window_table.h"

namespace pal::user {

namespace {
// Builds the file and colour dialogs from templates made in memory, runs them modally and writes
// the answer back into the caller's structure. A run resets last_error, checks the structure,
// gathers the controls with DialogFrame and DialogControl, then hands a pointer to the dialog
// procedure, which keeps it in DWLP_USER from WM_INITDIALOG on. OK copies the result out and ends
// the dialog, and RunModal's result decides the TRUE or FALSE of the call. last_error is held per
// thread, so CommDlgExtendedError must be asked on the thread that ran the dialog; FALSE with 0
// there is no failure, as when the user cancels.
thread_local DWORD last_error = 0;
}  // namespace

// WS_VISIBLE is added because the style later goes to CreateWindowExW with just WS_CHILD added,
// and CanTakeFocus passes over a control without it. The class name and title are copied into the
// item, so a caller may pass the c_str() of a temporary.
DialogItem DialogControl(const char16_t* klass, int id, const char16_t* title, DWORD style, short x, short y, short cx, short cy) {
  DialogItem item;
  item.class_name = klass;
  item.id = static_cast<DWORD>(id);
  item.title = title;
  item.style = WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// The size is in dialog units, which CreateDialogFromTemplate turns into pixels from the font
// named here. DS_SETFONT has to be in the style, since TemplateFont ignores point_size and face
// without it.
DialogTemplate DialogFrame(std::u16string caption, short cx, short cy) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.point_size = 9;
  t.face = u"Segoe UI";
  t.caption = std::move(caption);
  t.cx = cx;
  t.cy = cy;
  return t;
}

void SetCommonDialogError(DWORD error) { last_error = error; }

namespace {

// Lives on RunFileDialog's stack and is reached through DWLP_USER, so the pointer holds good just
// while RunModal is running there.
struct FileDialog {
  OPENFILENAMEW* ofn;
  bool save;
};

std::u16string WindowText(HWND window) {
  WCHAR buffer[1024] = {};
  GetWindowTextW(window, buffer, 1024);
  return buffer;
}

// With folder true the path must be a directory, with folder false it must be something else; a
// path whose attributes can't be read counts as missing either way.
bool Exists(const std::u16string& path, bool folder) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return folder == ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

std::u16string StartFolder(const OPENFILENAMEW& ofn) {
  if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) return std::u16string(WideView(ofn.lpstrInitialDir));
  WCHAR current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  return current;
}

// The user's answer in the file-name box made into a full path.
std::u16string FullPath(const OPENFILENAMEW& ofn, std::u16string name) {
  // A drive letter with its colon or a leading double backslash marks a full path; another name is
  // put under StartFolder. With C:\Work as that folder, notes becomes C:\Work\notes.
  bool absolute = (name.size() >= 2 && name[1] == u':') || name.rfind(u"\\\\", 0) == 0;
  if (!absolute) {
    std::u16string folder = StartFolder(ofn);
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    name = folder + name;
  }
  size_t slash = name.find_last_of(u"\\/");
  size_t file = slash == std::u16string::npos ? 0 : slash + 1;
  // The dot is searched for from the start of the file part, so one in a folder's name does not
  // count: with txt as the default, C:\a.b\notes becomes C:\a.b\notes.txt, while notes.old stays
  // as typed.
  if (ofn.lpstrDefExt && *ofn.lpstrDefExt && name.find(u'.', file) == std::u16string::npos)
    name += u"." + std::u16string(WideView(ofn.lpstrDefExt));
  return name;
}

// Returns true once the dialog has been ended and false when it stays open for another try, as
// after an empty name, a failed check or a refused overwrite. The checks come before the first
// write to ofn, so a refused name leaves the caller's structure untouched.
bool Accept(HWND dialog, FileDialog& fd) {
  OPENFILENAMEW& ofn = *fd.ofn;
  std::u16string name = WindowText(GetDlgItem(dialog, IDC_FILE_NAME));
  if (name.empty()) return false;
  std::u16string path = FullPath(ofn, name);
  size_t slash = path.find_last_of(u"\\/");
  std::u16string folder = path.substr(0, slash == std::u16string::npos ? 0 : slash);
  std::u16string file = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
  std::u16string caption = WindowText(dialog);
  // For C:\a.txt the folder comes out as C: without its backslash, which would mean the current
  // directory of that drive and not its root, so the backslash is put back for the test.
  if ((ofn.Flags & OFN_PATHMUSTEXIST) && !folder.empty() && !Exists(folder.size() == 2 ? folder + u"\\" : folder, true)) {
    MessageBoxW(dialog, FormatSystemText(SystemText::kPathNotFound, {path}).c_str(), caption.c_str(),
                MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!fd.save && (ofn.Flags & OFN_FILEMUSTEXIST) && !Exists(path, false)) {
    MessageBoxW(dialog, FormatSystemText(SystemText::kFileNotFound, {file}).c_str(), caption.c_str(),
                MB_OK | MB_ICONWARNING);
    return false;
  }
  if (fd.save && (ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path, false) &&
      MessageBoxW(dialog, FormatSystemText(SystemText::kReplaceFile, {file}).c_str(), caption.c_str(),
                  MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  // nMaxFile counts the terminating null too. Ending with IDABORT makes RunFileDialog return
  // FALSE, and last_error then tells this case from a cancel.
  if (ofn.nMaxFile < path.size() + 1) {
    // The size needed is left in the buffer's first character.
    if (ofn.nMaxFile >= 1) ofn.lpstrFile[0] = static_cast<WCHAR>(path.size() + 1);
    last_error = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog, IDABORT);
    return true;
  }
  std::copy(path.begin(), path.end(), ofn.lpstrFile);
  ofn.lpstrFile[path.size()] = 0;
  // Both offsets count characters from the start of the path. For C:\docs\a.txt, 13 characters
  // with a file part of 5, the file offset is 8 and the extension offset 8 + 1 + 1 = 10, the first
  // letter after the dot.
  ofn.nFileOffset = static_cast<WORD>(path.size() - file.size());
  size_t dot = file.find_last_of(u'.');
  ofn.nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : ofn.nFileOffset + dot + 1);
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
    // A title longer than the buffer is cut short, with one place kept for the null.
    size_t n = std::min<size_t>(file.size(), ofn.nMaxFileTitle - 1);
    std::copy_n(file.data(), n, ofn.lpstrFileTitle);
    ofn.lpstrFileTitle[n] = 0;
  }
  // The box counts from 0 and nFilterIndex from 1. With nothing selected the answer is negative,
  // and the caller's index stays as it was.
  LRESULT type = SendDlgItemMessageW(dialog, IDC_FILE_TYPES, CB_GETCURSEL, 0, 0);
  if (type >= 0) ofn.nFilterIndex = static_cast<DWORD>(type + 1);
  EndDialog(dialog, IDOK);
  return true;
}

INT_PTR FileDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    auto& fd = *reinterpret_cast<FileDialog*>(lparam);
    OPENFILENAMEW& ofn = *fd.ofn;
    // The filter is pairs of display text and pattern, ending in an empty text.
    for (LPCWSTR p = ofn.lpstrFilter; p && *p;) {
      std::u16string_view display = WideView(p);
      p += display.size() + 1;
      std::u16string_view pattern = WideView(p);
      p += pattern.size() + 1;
      // Just the display text goes into the box; the pattern is read to find where the next pair
      // begins.
      SendDlgItemMessageW(dialog, IDC_FILE_TYPES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::u16string(display).c_str()));
    }
    SendDlgItemMessageW(dialog, IDC_FILE_TYPES, CB_SETCURSEL, ofn.nFilterIndex ? ofn.nFilterIndex - 1 : 0, 0);
    if (ofn.lpstrFile && ofn.nMaxFile && *ofn.lpstrFile) SetDlgItemTextW(dialog, IDC_FILE_NAME, ofn.lpstrFile);
    if ((ofn.Flags & OFN_ENABLEHOOK) && (ofn.Flags & OFN_EXPLORER) && ofn.lpfnHook) {
      // The hook is the procedure of a child dialog of the file dialog.
      DialogTemplate child;
      child.style = WS_CHILD | DS_CONTROL;
      // Created after the file dialog's controls are filled, so the hook finds them ready in its
      // WM_INITDIALOG, which gets ofn as its lparam. If it can't be created the file dialog goes
      // on without it.
      HWND hook = CreateDialogFromTemplate(ofn.hInstance, child, dialog, reinterpret_cast<DLGPROC>(ofn.lpfnHook),
                                           reinterpret_cast<LPARAM>(&ofn), false);
      if (hook) {
        OFNOTIFYW nm{{dialog, 0, CDN_INITDONE}, &ofn, ofn.lpstrFile};
        SendMessageW(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
      }
    }
    return TRUE;
  }
  auto* fd = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // The pointer is still null for messages that arrive before WM_INITDIALOG, such as the
  // WM_SETFONT sent while the dialog is being built.
  if (!fd || message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) Accept(dialog, *fd);
  if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}


INT_PTR ColorDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    auto& cc = *reinterpret_cast<CHOOSECOLORW*>(lparam);
    COLORREF start = (cc.Flags & CC_RGBINIT) ? cc.rgbResult : 0;
    SetDlgItemInt(dialog, IDC_COLOR_RED, start & 0xFF, FALSE);
    SetDlgItemInt(dialog, IDC_COLOR_GREEN, (start >> 8) & 0xFF, FALSE);
    SetDlgItemInt(dialog, IDC_COLOR_BLUE, (start >> 16) & 0xFF, FALSE);
    return TRUE;
  }
  auto* cc = reinterpret_cast<CHOOSECOLORW*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!cc || message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    COLORREF color = 0;
    int shift = 0;
    for (int id : {IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE}) {
      // Values above 255 are held to 255, so that a channel can't spill into the next one, and
      // text that is no number counts as 0. Red 255, green 128 and blue 0 give 255 + (128 << 8) =
      // 0x0080FF.
      color |= std::min<UINT>(GetDlgItemInt(dialog, id, nullptr, FALSE), 255) << shift;
      shift += 8;
    }
    cc->rgbResult = color;
    EndDialog(dialog, IDOK);
  }
  if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}

}  // namespace

BOOL RunFileDialog(OPENFILENAMEW* ofn, bool save, std::u16string_view ok_label) {
  last_error = 0;
  if (ofn == nullptr || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != 136)) {
    last_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if ((ofn->hwndOwner && !IsWindow(ofn->hwndOwner)) || ofn->lpstrFile == nullptr) {
    last_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  // The dialog's own texts are the system's, in the user's interface
  // language; the labels' column is wide enough for the longest of them.
  std::u16string caption = ofn->lpstrTitle ? std::u16string(WideView(ofn->lpstrTitle))
                                           : LoadSystemText(save ? SystemText::kSaveAsCaption : SystemText::kOpenCaption);
  DialogTemplate t = DialogFrame(caption, 280, 80);
  t.items.push_back(
      DialogControl(u"Static", IDC_STATIC, LoadSystemText(SystemText::kFileNameLabel).c_str(), SS_LEFT, 7, 9, 73, 8));
  t.items.push_back(DialogControl(u"Edit", IDC_FILE_NAME, u"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 83, 7, 190, 14));
  t.items.push_back(
      DialogControl(u"Static", IDC_STATIC, LoadSystemText(SystemText::kFileTypeLabel).c_str(), SS_LEFT, 7, 29, 73, 8));
  // A combo box's height includes its dropped list, hence 80 units here against 14 for the edit
  // control.
  t.items.push_back(DialogControl(u"ComboBox", IDC_FILE_TYPES, u"", WS_TABSTOP | CBS_DROPDOWNLIST, 83, 27, 190, 80));
  const std::u16string ok = ok_label.empty() ? LoadSystemText(save ? SystemText::kSaveButton : SystemText::kOpenButton)
                                             : std::u16string(ok_label);
  t.items.push_back(DialogControl(u"Button", IDOK, ok.c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON, 168, 58, 50, 14));
  t.items.push_back(DialogControl(u"Button", IDCANCEL, LoadSystemText(SystemText::kCancel).c_str(), WS_TABSTOP, 223, 58, 50, 14));
  FileDialog fd{ofn, save};
  // Created as modal, so it stays hidden until RunModal shows it.
  HWND dialog = CreateDialogFromTemplate(ofn->hInstance, t, ofn->hwndOwner, FileDialogProc, reinterpret_cast<LPARAM>(&fd), true);
  if (!dialog) {
    last_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  return RunModal(dialog, ofn->hwndOwner) == IDOK;
}
}  // namespace pal::user

using namespace pal::user;

PAL_EXPORT BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, false, {}); }
PAL_EXPORT BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, true, {}); }
PAL_EXPORT DWORD CommDlgExtendedError() { return last_error; }

PAL_EXPORT BOOL ChooseColorW(CHOOSECOLORW* cc) {
  last_error = 0;
  if (cc == nullptr || cc->lStructSize != sizeof(CHOOSECOLORW)) {
    last_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (cc->hwndOwner && !IsWindow(cc->hwndOwner)) {
    last_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  DialogTemplate t = DialogFrame(LoadSystemText(SystemText::kColorCaption), 160, 80);
  int row = 0;
  for (auto [id, label] : {std::pair{IDC_COLOR_RED, SystemText::kRedLabel}, std::pair{IDC_COLOR_GREEN, SystemText::kGreenLabel},
                           std::pair{IDC_COLOR_BLUE, SystemText::kBlueLabel}}) {
    // The rows start at 7, 25 and 43; the label sits two units lower to line up with the text
    // inside the edit control's border.
    short y = static_cast<short>(7 + 18 * row++);
    t.items.push_back(DialogControl(u"Static", IDC_STATIC, LoadSystemText(label).c_str(), SS_LEFT, 7,
                                    static_cast<short>(y + 2), 50, 8));
    t.items.push_back(DialogControl(u"Edit", id, u"", WS_TABSTOP | WS_BORDER | ES_NUMBER, 60, y, 40, 14));
  }
  t.items.push_back(DialogControl(u"Button", IDOK, LoadSystemText(SystemText::kOk).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 62, 50, 14));
  t.items.push_back(DialogControl(u"Button", IDCANCEL, LoadSystemText(SystemText::kCancel).c_str(), WS_TABSTOP, 105, 62, 50, 14));
  HWND dialog = CreateDialogFromTemplate(nullptr, t, cc->hwndOwner, ColorDialogProc, reinterpret_cast<LPARAM>(cc), true);
  if (!dialog) {
    last_error = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  return RunModal(dialog, cc->hwndOwner) == IDOK;
}
