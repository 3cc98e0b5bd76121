/*
 * Sends the page data of a form file to the printer as one spooler job. A click leads from the
 * file dialog to CUICmd_RegisterForm::Execute, which opens the file and hands it to PrintForm.
 * That opens the printer, settles accounting, fills the job record and starts the job, then sends
 * header, body and trailer in this order. The record has to be filled first, because header,
 * trailer and document monitor are all built from it. A failing step simply returns, and
 * CFormPrinter's destructor aborts what Finish did not complete.
 */
#include "FormRegistration.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DocMonClient.h"
#include "FormControls.h"
#include "TabCommons.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "job/JobAttrMaker.h"
#include "job/JobInfoFill.h"
#include "model/DeviceModelMgr.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "pal/user.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The language lines are matched as prefixes; what follows them on the line is not checked.
constexpr char kLanguageLinePL[] = "@PL>";
constexpr char kLanguageLinePJL[] = "@PJL ENTER LANGUAGE=";
constexpr char kUniversalExit[] = "%-12345X";  // after ESC
constexpr char kJobInfoComment[] = "@PJL COMMENT KVJOBINFO END";
constexpr DWORD kBodyPiece = 512;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A text that would run past the end is no match, so a caller may pass a position equal to the
// size.
bool StartsAt(const std::vector<BYTE>& bytes, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return at + length <= bytes.size() && std::memcmp(bytes.data() + at, text, length) == 0;
}

}  // namespace

// ---------------------------------------------------------------- form file

bool CKvFormFile::OpenForm(const std::u16string& path, const std::u16string& extension) {
  path_ = path;
  if (!Open(path, 0)) return false;
  extension_ = extension;
  return true;
}

// Reads byte by byte and tests a line only when its LF arrives, so a language line that ends with
// the file is not found.
bool CKvFormFile::FindLanguageLine() {
  if (!Seek(0)) return false;
  std::string line;
  DWORD position = 0;
  for (;;) {
    const int c = ReadByte();
    if (c < 0) return false;
    ++position;
    if (c == '\n') {
      if (StartsWith(line, kLanguageLinePL) || StartsWith(line, kLanguageLinePJL)) {
        kind_ = StartsWith(line, kLanguageLinePL) ? 1 : 2;
        // The position already counts the LF, so the body starts right after it: a first line
        // "@PL>" with a bare LF gives 5.
        body_start_ = position;
        return true;
      }
      line.clear();
      continue;
    }
    // A line of the full length may still end with CR LF.
    if (line.size() >= kMaxLine && (line.size() > kMaxLine || c != '\r')) return false;
    line.push_back(static_cast<char>(c));
  }
}

bool CKvFormFile::FindUniversalExit() {
  const DWORD window = std::min(size_, kExitWindow);
  std::vector<BYTE> tail(window);
  const DWORD from = size_ - window;
  if (!Seek(from) || Read(tail.data(), window) != window) return false;
  // Searching backwards makes the last exit in the window the one that counts.
  for (size_t i = window; i-- > 0;) {
    // A zero byte met before the exit refuses the file.
    if (tail[i] == 0) return false;
    // The comment lies behind the exit, so this backward search meets it first and replaces the
    // kind the language line gave.
    if (tail[i] == '\n' && StartsAt(tail, i + 1, kJobInfoComment)) kind_ = 3;
    if (tail[i] == 0x1B && StartsAt(tail, i + 1, kUniversalExit)) {
      // The body ends just before the ESC. In a file of 5000 bytes the window starts at 2952, so
      // an ESC at index 2000 gives 4952.
      body_end_ = from + static_cast<DWORD>(i);
      return true;
    }
  }
  return false;
}

bool CKvFormFile::ParseFormFile() {
  kind_ = 0;
  ULONGLONG size = 0;
  // Offsets are 32-bit: a larger file cannot be sent.
  if (!GetLargeSize(size) || size > 0xFFFFFFFFull) return false;
  size_ = static_cast<DWORD>(size);
  // Has to run before FindUniversalExit: it sets kind 1 or 2, which would otherwise overwrite a
  // kind 3 found there.
  if (!FindLanguageLine()) return false;
  return FindUniversalExit();
}

std::u16string CKvFormFile::GetFormName() const {
  const size_t slash = path_.rfind(u'\\');
  std::u16string name = slash == std::u16string::npos ? path_ : path_.substr(slash + 1);
  if (!extension_.empty()) {
    const size_t at = name.rfind(extension_);
    // Only an extension at the very end goes: with ".prn", "logo.prn" gives "logo" and
    // "logo.prn.bak" stays whole.
    if (at != std::u16string::npos && at + extension_.size() == name.size()) name.erase(at);
  }
  return name;
}

// ---------------------------------------------------------------- printer

CFormPrinter::~CFormPrinter() {
  if (!printer_) return;
  // The abort needs the handle, so it comes before the close. After a Finish whose close failed,
  // only the close is tried again.
  if (open_ && !ended_) AbortPrinter(printer_);
  if (open_) ClosePrinter(printer_);
}

bool CFormPrinter::Open(const std::u16string& name) {
  // OpenPrinterW takes a pointer to writable text, hence the copy.
  std::u16string writable = name;
  if (!OpenPrinterW(writable.data(), &printer_, nullptr) || !printer_) {
    printer_ = nullptr;
    return false;
  }
  open_ = true;
  return true;
}

bool CFormPrinter::Finish() {
  if (!EndPagePrinter(printer_) || !EndDocPrinter(printer_)) return false;
  // Set before the close, so a failed close neither aborts the finished document nor changes the
  // result.
  ended_ = true;
  if (ClosePrinter(printer_)) open_ = false;
  return true;
}

bool WriteWhole(HANDLE printer, const void* data, DWORD size) {
  DWORD written = 0;
  return WritePrinter(printer, const_cast<void*>(data), size, &written) && written == size;
}

// ---------------------------------------------------------------- file dialog

std::u16string CCommOpenFileDlg_SubmitForm::OkLabel() const {
  std::u16string label;
  if (!dataMgr_ || !dataMgr_->LoadDefaultString(kFormDialogOkLabel, label)) label.clear();
  return label;
}

bool CCommOpenFileDlg_SubmitForm::InitOpenFileName(OPENFILENAMEW& ofn) {
  if (!CCommOpenFileDlg::InitOpenFileName(ofn)) return false;
  ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
  // Carries this object to the hook procedure, so it must live until the dialog has closed.
  ofn.lCustData = reinterpret_cast<LPARAM>(this);
  ofn.lpfnHook = &SubmitFormHookProc;
  return true;
}

bool CCommOpenFileDlg_SubmitForm::PrepareFileOpenDialog(IFileDialog* dialog) {
  if (!CCommOpenFileDlg::PrepareFileOpenDialog(dialog)) return false;
  const std::u16string label = OkLabel();
  if (label.empty()) return true;
  if (dialog->SetOkButtonLabel(label.c_str()) != S_OK) {
    // This failure also gives up the reference to the dialog, which must not be used after the
    // false result.
    dialog->Release();
    return false;
  }
  return true;
}

UINT_PTR SubmitFormHookProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    // Kept in the window because later messages do not carry the structure; until then the slot
    // holds 0 and the label is left alone.
    SetWindowLongPtrW(dialog, DWLP_USER, ofn ? ofn->lCustData : 0);
    return 0;
  }
  if (message != WM_NOTIFY) return 0;
  const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
  if (!notify || notify->hdr.code != CDN_INITDONE) return 0;
  const auto* self = reinterpret_cast<const CCommOpenFileDlg_SubmitForm*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!self) return 0;
  const std::u16string label = self->OkLabel();
  // An Explorer-style hook gets a child of the real file dialog, so the OK button is looked up in
  // the parent.
  if (!label.empty()) SetDlgItemTextW(GetParent(dialog), IDOK, label.c_str());
  return 0;
}

// ---------------------------------------------------------------- command

INT64 CUICmd_RegisterForm::Execute() {
  CKvFormFile form;
  const std::u16string pattern = FeatureDisplayName(dataMgr_, "FormBrowseFilter");
  // Drops the leading asterisk: "*.prn" gives ".prn". An empty pattern is kept apart because
  // substr(1) would throw on it.
  const std::u16string extension = pattern.empty() ? pattern : pattern.substr(1);
  if (!form.OpenForm(path_, extension)) return 0;
  const bool sent = PrintForm(form) == 0;
  form.Close();
  return sent ? 1 : 0;
}

bool CUICmd_RegisterForm::CheckAccounting() {
  IDeviceModelMgr* manager = dataMgr_.GetDeviceModelMgr();
  std::string system;
  const bool required =
      manager && manager->GetValue("AccountingSystem", system) == S_OK && system == "Standard" &&
      IsAccountPopupRequired(manager, "Form");
  bool cancelled = false;
  // Only an answer of 1 goes on; cancelled is not looked at. PrepareJobInfo reads toolAccounting_
  // and details_ afterwards, so this check has to come first.
  return CheckJobAccounting(
             manager, required, owner_, details_,
             [&] { return OpenUserDetailsDialog(manager, owner_) == IDCANCEL ? 2 : 1; }, toolAccounting_,
             cancelled) == 1;
}

void CUICmd_RegisterForm::PrepareJobInfo(CKvFormFile& form) {
  IDeviceModelMgr* manager = dataMgr_.GetDeviceModelMgr();
  record_.SetUtf8(manager && IsPjlUtf8Enabled(manager));
  if (toolAccounting_) MarkToolAccounting(record_);
  PrinterInfoBuffer info(dataMgr_.GetPrinterHandle());
  info.level = 5;
  // Without the printer's data the record keeps what it has so far, and the job is still sent.
  if (!info.Get()) return;
  const auto* five = reinterpret_cast<const PRINTER_INFO_5W*>(info.buffer);
  if (five->pPrinterName) record_.SetStringW(kJobItemPrinterName, five->pPrinterName);
  if (five->pPortName) record_.SetStringW(kJobItemPortName, five->pPortName);
  const std::u16string name = form.GetFormName();
  record_.SetStringW(kJobItemDestination, name);
  record_.SetStringW(kJobItemDocumentName, name);
  if (manager) {
    record_.SetManager(manager);
    record_.FillFromSettings();
    record_.FillJobOwner();
  }
  // Comes after FillFromSettings, so that the job type and the single page per sheet replace what
  // the settings gave.
  record_.SetText(kJobItemJobType, "Form");
  if (record_.TypeOf(kJobItemPagesPerSheet) == kJobInfoWord) record_.SetWord(kJobItemPagesPerSheet, 1);
  if (toolAccounting_) WriteToolAccounting(record_, details_);
}

bool CUICmd_RegisterForm::SendJobHeader(HANDLE printer) {
  std::string header;
  JobAttrMaker maker(dataMgr_.GetDeviceModelMgr(), &record_);
  if (!maker.Make(header) || header.empty()) return false;
  return WriteWhole(printer, header.data(), static_cast<DWORD>(header.size()));
}

bool CUICmd_RegisterForm::SendFormBody(HANDLE printer, CKvFormFile& form) {
  if (!form.ParseFormFile()) return false;
  // For kinds 1 and 2 the file's own ending is left out and SendJobTrailer writes a new one; kind
  // 3 brings its ending along.
  const DWORD end = form.kind() == 3 ? form.size() : form.body_end();
  // Refuses an empty body, and an exit that lies before the body, for which the unsigned
  // subtraction below would wrap around.
  if (end <= form.body_start() || !form.Seek(form.body_start())) return false;
  DWORD left = end - form.body_start();
  BYTE piece[kBodyPiece];
  while (left > 0) {
    // A body of 1200 bytes goes out as 512, 512 and 176.
    const DWORD take = std::min(left, kBodyPiece);
    if (form.Read(piece, take) != take || !WriteWhole(printer, piece, take)) return false;
    left -= take;
  }
  return true;
}

bool CUICmd_RegisterForm::SendJobTrailer(HANDLE printer) {
  std::string trailer;
  JobAttrMaker maker(dataMgr_.GetDeviceModelMgr(), &record_);
  // An empty trailer is accepted here, unlike an empty header.
  if (!maker.MakeTrailer(trailer)) return false;
  return WriteWhole(printer, trailer.data(), static_cast<DWORD>(trailer.size()));
}

int CUICmd_RegisterForm::PrintForm(CKvFormFile& form) {
  IDeviceModelMgr* manager = dataMgr_.GetDeviceModelMgr();
  PrinterInfoBuffer two(dataMgr_.GetPrinterHandle());
  two.level = 2;
  if (!manager || !two.Get()) return -1;
  // Points into the buffer of two, which has to outlive every use of it.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(two.buffer);
  if (!info->pPrinterName) return -1;
  CFormPrinter printer;
  if (!printer.Open(info->pPrinterName)) return -1;
  // Asked before StartDocPrinterW, so that a refusal leaves no started document behind.
  if (!CheckAccounting()) return -1;
  std::u16string document = form.GetFormName();
  DOC_INFO_1W doc{document.data(), nullptr, nullptr};
  PrepareJobInfo(form);
  job_ = StartDocPrinterW(printer.handle(), 1, reinterpret_cast<LPBYTE>(&doc));
  if (!job_) return -1;
  if (!StartPagePrinter(printer.handle())) return -1;
  DocMonJobInfo monitor;
  bool registered = false;
  if (IsDocumentMonitorUsable(manager)) {
    monitor.Init();
    monitor.Fill(record_, manager);
    // The monitor is optional: when it cannot take the job, the form is sent all the same.
    registered = monitor.session() && monitor.Submit();
  }
  SetJobClientIdItem(printer.handle(), manager, record_);
  if (!SendJobHeader(printer.handle()) || !SendFormBody(printer.handle(), form)) return -1;
  if (form.kind() != 3 && !SendJobTrailer(printer.handle())) return -1;
  if (!printer.Finish()) return -1;
  if (registered) DocMonLoader_ExecDocMon(monitor.session());
  return 0;
}

bool IsDocumentMonitorUsable(IDeviceModelMgr* manager) {
  if (!IsCapSupported(manager, "CapSupport_DOCMON")) return false;
  std::string use;
  if (manager->GetValue("UseDocumentMonitor", use) != S_OK || use == "Off") return false;
  void* session = DocMonLoader_Initialize(0);
  if (!session) return false;
  // This session only proves that the client module answers; PrintForm sets up its own.
  DocMonLoader_UnInitialize(session);
  return true;
}

// ---------------------------------------------------------------- button

std::u16string CButton_OpenRegisterForm::GetDisplayText() { return GetOpenDialogButtonText(*this); }

bool CButton_OpenRegisterForm::ShowFileDialog(CCommOpenFileDlg_SubmitForm& dialog, std::u16string& folder,
                                              std::u16string& fileName) {
  return dialog.Show(folder, fileName);
}

bool CButton_OpenRegisterForm::BrowseFormFile(std::u16string& path, std::u16string& fileName) {
  IDataMgr& data = GetDataMgr();
  CCommOpenFileDlg_SubmitForm dialog(GetCtrlWindow(), &data);
  PrepareFormFileDialog(dialog, data);
  DWORD flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!IsVistaOrLater()) flags |= OFN_HIDEREADONLY;
  dialog.SetFlags(flags);
  std::u16string chosenFolder, chosenName;
  if (!ShowFileDialog(dialog, chosenFolder, chosenName)) return false;
  // Joined as they come, so the folder has to end with its backslash.
  path = chosenFolder + chosenName;
  fileName = chosenName;
  return true;
}

int CButton_OpenRegisterForm::ShowCompleted(const std::u16string& fileName) {
  return CCstMessage_Completed(&GetDataMgr(), StringLibraries(GetDataMgr()), GetDialog()).ShowWithParams(fileName);
}

LRESULT CButton_OpenRegisterForm::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  std::u16string path, fileName;
  if (BrowseFormFile(path, fileName)) {
    CUICmd_RegisterForm command(GetDataMgr(), GetDialog(), path);
    // Any answer but OK leaves the overlay setting unchanged although the form has been sent.
    if (command.Execute() && ShowCompleted(fileName) == IDOK) {
      const size_t dot = fileName.rfind(u'.');
      GetDataMgr().SetValueW("FormOverlayName", dot == std::u16string::npos ? fileName : fileName.substr(0, dot));
      PostUpdateControls(msg);
    }
  }
  SetFocus(GetCtrlWindow());
  return 1;
}

}  // namespace Kvpf
