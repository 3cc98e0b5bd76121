// The toolkit's resources, dialogs and wizard (see UiTools.h).
#include "UiTools.h"

#include <cstring>

#include "AdcModule.h"
#include "pal/codepage.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace {

constexpr std::size_t kMessageRoom = 512;
constexpr std::size_t kFormatRoom = 1024;

UINT BoxType(CUiTools::Box box) {
  return MB_OK | MB_SETFOREGROUND | (box == CUiTools::Box::Warning ? MB_ICONEXCLAMATION : MB_ICONERROR);
}

}  // namespace

// --- resources ------------------------------------------------------------------

CUiTools::CUiTools(HMODULE module, LANGID language)
    : module_(module ? module : GetModuleHandleW(nullptr)), language_(language) {}

HRSRC CUiTools::FindLocalizedResource(UINT id, LPCWSTR type) const {
  LPCWSTR name = MAKEINTRESOURCEW(id);
  if (HRSRC found = FindResourceExW(module_, type, name, language_)) return found;
  const LANGID neutral = static_cast<LANGID>(language_ & 0x3FF);
  if (neutral != language_)
    if (HRSRC found = FindResourceExW(module_, type, name, neutral)) return found;
  return FindResourceW(module_, name, type);
}

int CUiTools::LoadLocalizedString(UINT id, WCHAR* buffer, int capacity) const {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  HRSRC block = FindLocalizedResource(id / 16 + 1, RT_STRING);
  if (!block) return 0;
  const auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(module_, block)));
  const DWORD units = SizeofResource(module_, block) / sizeof(WCHAR);
  if (!data) return 0;
  // Sixteen counted texts; the block's size bounds every step.
  DWORD at = 0;
  for (UINT entry = 0; entry < id % 16; ++entry) {
    if (at >= units) return 0;
    at += 1 + data[at];
  }
  if (at >= units) return 0;
  DWORD length = data[at];
  if (length > units - at - 1) length = units - at - 1;
  if (length > static_cast<DWORD>(capacity - 1)) length = static_cast<DWORD>(capacity - 1);
  std::memcpy(buffer, data + at + 1, length * sizeof(WCHAR));
  buffer[length] = 0;
  return static_cast<int>(length);
}

int CUiTools::LoadLocalizedStringA(UINT id, char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  WCHAR wide[kMessageRoom];
  if (LoadLocalizedString(id, wide, static_cast<int>(kMessageRoom)) == 0) return 0;
  int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, size, nullptr, nullptr);
  if (n <= 0) {
    // Too long for the buffer: converted whole, then cut.
    char whole[kMessageRoom * 2];
    n = WideCharToMultiByte(CP_ACP, 0, wide, -1, whole, sizeof whole, nullptr, nullptr);
    if (n <= 0) return 0;
    std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(size - 1), std::strlen(whole));
    std::memcpy(buffer, whole, keep);
    buffer[keep] = '\0';
    return static_cast<int>(keep);
  }
  return static_cast<int>(std::strlen(buffer));
}

INT_PTR CUiTools::DialogBoxFromResource(UINT id, HWND parent, DLGPROC procedure, LPARAM object) const {
  if (!procedure) return 0;
  HRSRC found = FindLocalizedResource(id, RT_DIALOG);
  if (!found) return 0;
  auto* dialog = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module_, found)));
  if (!dialog) return 0;
  return DialogBoxIndirectParamW(module_, dialog, parent, procedure, object);
}

LPCDLGTEMPLATEW CUiTools::CopyDialogTemplate(UINT id) const {
  HRSRC found = FindLocalizedResource(id, RT_DIALOG);
  if (!found) return nullptr;
  const void* data = LockResource(LoadResource(module_, found));
  const DWORD size = SizeofResource(module_, found);
  if (!data || size == 0) return nullptr;
  void* copy = AdcAlloc(size);
  if (!copy) return nullptr;
  std::memcpy(copy, data, size);
  return static_cast<LPCDLGTEMPLATEW>(copy);
}

int CUiTools::ShowMessage(HWND owner, UINT text_id, UINT caption_id, Box box) const {
  WCHAR text[kMessageRoom], caption[kMessageRoom];
  LoadLocalizedString(text_id, text, static_cast<int>(kMessageRoom));
  LoadLocalizedString(caption_id, caption, static_cast<int>(kMessageRoom));
  return MessageBoxW(owner, text, caption, BoxType(box));
}

void CUiTools::FillFormat(const char* format, const char* argument, char* out, std::size_t size) {
  if (!out || size == 0) return;
  std::size_t n = 0;
  auto put = [&](const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length && n + 1 < size; ++i) out[n++] = text[i];
  };
  const char* at = format ? std::strstr(format, "%s") : nullptr;
  if (format && at) {
    put(format, static_cast<std::size_t>(at - format));
    if (argument) put(argument, std::strlen(argument));
    put(at + 2, std::strlen(at + 2));
  } else if (format) {
    put(format, std::strlen(format));
  }
  out[n] = '\0';
}

int CUiTools::ShowMessageFormat(HWND owner, UINT format_id, UINT caption_id, Box box, const char* argument) const {
  if (!argument) return 0;
  char format[kFormatRoom], caption[kMessageRoom], text[kFormatRoom];
  LoadLocalizedStringA(format_id, format, sizeof format);
  LoadLocalizedStringA(caption_id, caption, sizeof caption);
  FillFormat(format, argument, text, sizeof text);
  return MessageBoxA(owner, text, caption, BoxType(box));
}

// --- dialogs ----------------------------------------------------------------------

INT_PTR CUiDialog::DoModal(const CUiTools* tools, HWND parent) {
  tools_ = tools;
  if (!tools) return 0;
  return tools->DialogBoxFromResource(template_id_, parent, DialogProc, reinterpret_cast<LPARAM>(this));
}

bool CUiDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return false; }

INT_PTR CUiDialog::OnCommand(int id, HWND, int) {
  if (id == IDOK || id == IDCANCEL) {
    EndDialog(window_, id);
    return TRUE;
  }
  return 0;
}

bool CUiDialog::OnNotify(int, NMHDR*) { return false; }

INT_PTR CUiDialog::Dispatch(CUiDialog* self, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR answer = 0;
  switch (message) {
    case WM_DESTROY: {
      INT_PTR r = self->OnMessage(message, wparam, lparam, &answer) ? answer : self->OnDestroy();
      self->Detach();
      return r;
    }
    case WM_NOTIFY:
      if (self->OnMessage(message, wparam, lparam, &answer)) return answer;
      SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
      return self->OnNotify(static_cast<int>(wparam), reinterpret_cast<NMHDR*>(lparam)) ? TRUE : FALSE;
    case WM_COMMAND:
      if (self->OnMessage(message, wparam, lparam, &answer)) return answer;
      return self->OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
    default:
      return self->OnMessage(message, wparam, lparam, &answer) ? answer : FALSE;
  }
}

INT_PTR CUiDialog::Route(HWND window, UINT message, WPARAM wparam, LPARAM lparam, CUiDialog* created) {
  try {
    if (message == WM_INITDIALOG) {
      if (!created) return FALSE;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
      created->Attach(window);
      created->OnAttached();
      INT_PTR answer = 0;
      return created->OnMessage(message, wparam, lparam, &answer) ? answer : created->OnInitDialog();
    }
    auto* self = reinterpret_cast<CUiDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return FALSE;
    return Dispatch(self, window, message, wparam, lparam);
  } catch (...) {
    return FALSE;
  }
}

INT_PTR CUiDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return Route(window, message, wparam, lparam,
               message == WM_INITDIALOG ? reinterpret_cast<CUiDialog*>(lparam) : nullptr);
}

// --- wizard pages ---------------------------------------------------------------

CUiWizPage::CUiWizPage(UINT template_id, Position position, UINT previous_id, UINT next_id, int title_id,
                       int title_points)
    : CUiDialog(template_id),
      position_(position),
      previous_id_(previous_id),
      next_id_(next_id),
      title_id_(title_id),
      title_points_(title_points) {}

CUiWizPage::~CUiWizPage() {
  if (title_font_) DeleteObject(title_font_);
  AdcFree(const_cast<void*>(static_cast<const void*>(template_)));
}

HPROPSHEETPAGE CUiWizPage::CreatePage(const CUiTools* tools, CUiWizard* wizard) {
  tools_ = tools;
  wizard_ = wizard;
  if (!tools) return nullptr;
  if (!template_) template_ = tools->CopyDialogTemplate(template_id_);
  if (!template_) return nullptr;
  record_ = PROPSHEETPAGEW{};
  record_.dwSize = sizeof record_;
  record_.dwFlags = PSP_DLGINDIRECT;
  record_.hInstance = tools->Module();
  record_.pResource = template_;
  record_.pfnDlgProc = PageProc;
  record_.lParam = reinterpret_cast<LPARAM>(this);
  return CreatePropertySheetPageW(&record_);
}

void CUiWizPage::OnAttached() {
  if (!title_id_ || !window_) return;
  HWND title = GetDlgItem(window_, title_id_);
  if (!title) return;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
  LOGFONTW font = metrics.lfMessageFont;
  font.lfWeight = 700;
  const char16_t face[] = u"MS Shell Dlg";
  std::memcpy(font.lfFaceName, face, sizeof face);
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  font.lfHeight = -(dpi * title_points_ / 72);
  if (title_font_) DeleteObject(title_font_);
  title_font_ = CreateFontIndirectW(&font);
  if (title_font_) SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), TRUE);
}

bool CUiWizPage::OnNotify(int, NMHDR* header) {
  if (!header) return false;
  switch (header->code) {
    case PSN_WIZNEXT:
      if (wizard_) wizard_->GoToPage(window_, next_id_);
      return true;
    case PSN_WIZBACK:
      if (wizard_) wizard_->GoToPage(window_, previous_id_);
      return true;
    case PSN_SETACTIVE: {
      const DWORD buttons = position_ == kFirst    ? PSWIZB_NEXT
                            : position_ == kMiddle ? PSWIZB_BACK | PSWIZB_NEXT
                                                   : PSWIZB_BACK | PSWIZB_FINISH;
      HWND sheet = GetParent(window_);
      PostMessageW(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
      // The sheet's caption is the page's own, in the page's language.
      WCHAR caption[256];
      if (GetWindowTextW(window_, caption, 256) > 0) SendMessageW(sheet, PSM_SETTITLEW, 0, reinterpret_cast<LPARAM>(caption));
      return true;
    }
    default:
      return false;
  }
}

// The page object comes with the page record the sheet hands over.
INT_PTR CUiWizPage::PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* record = message == WM_INITDIALOG ? reinterpret_cast<PROPSHEETPAGEW*>(lparam) : nullptr;
  return Route(window, message, wparam, lparam, record ? reinterpret_cast<CUiWizPage*>(record->lParam) : nullptr);
}

// --- wizard ---------------------------------------------------------------------

CUiWizard::CUiWizard(const CUiTools* tools) : tools_(tools) {
  header_.dwSize = sizeof header_;
  header_.dwFlags = PSH_WIZARD;
  header_.hInstance = tools ? tools->Module() : nullptr;
}

CUiWizard::~CUiWizard() {
  // Handles the sheet never took are released here; a shown sheet released
  // its own.
  for (int i = 0; i < count_; ++i) {
    if (handles_[i]) DestroyPropertySheetPage(handles_[i]);
    AdcDelete(pages_[i]);
  }
}

bool CUiWizard::AddPage(CUiWizPage* page) {
  if (!page) return false;
  HPROPSHEETPAGE handle = count_ < kMaxPages ? page->CreatePage(tools_, this) : nullptr;
  if (!handle) {
    AdcDelete(page);
    return false;
  }
  pages_[count_] = page;
  handles_[count_] = handle;
  ++count_;
  return true;
}

void CUiWizard::SetIcon(UINT icon_id) {
  header_.dwFlags |= PSH_USEICONID;
  header_.pszIcon = MAKEINTRESOURCEW(icon_id);
}

INT_PTR CUiWizard::Run(HWND parent) {
  if (count_ == 0) return -1;
  header_.hwndParent = parent;
  header_.nStartPage = 0;
  header_.nPages = static_cast<UINT>(count_);
  header_.phpage = handles_;
  const INT_PTR result = PropertySheetW(&header_);
  // The sheet has released the pages it was given.
  for (int i = 0; i < count_; ++i) handles_[i] = nullptr;
  return result;
}

bool CUiWizard::GoToPage(HWND page_window, UINT template_id) {
  CUiWizPage* page = FindPage(template_id);
  if (!page || !page_window) return false;
  SetWindowLongPtrW(page_window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(page->TemplateCopy()));
  return true;
}

CUiWizPage* CUiWizard::FindPage(UINT template_id) const {
  for (int i = 0; i < count_; ++i)
    if (pages_[i]->TemplateId() == template_id) return pages_[i];
  return nullptr;
}
