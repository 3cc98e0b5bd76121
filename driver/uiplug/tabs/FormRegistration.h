// The form registration of the Watermark/Form tab: a form printed to a file
// by this driver is checked, and its page data goes to the printer as a raw
// job of the kind "Form" between the job header and trailer the renderer
// writes; once the user confirms, the file's name becomes the overlay that
// later jobs use.
#pragma once

#include <string>

#include "Button.h"
#include "DocEvent.h"
#include "FileDlg.h"
#include "UICommand.h"
#include "job/JobInfoRecord.h"
#include "util/KvFile.h"

namespace Kvpf {

// The UI strings of the registration: the file dialog's OK label (used only
// when not empty), the completion message's title and text.
inline constexpr UINT kFormDialogOkLabel = 23083;

// A form file: any lines up to the language line ("@PL>" kind 1, "@PJL ENTER
// LANGUAGE=" kind 2), the body, and the last universal exit within the last
// 2048 bytes; kind 3 ends with the job-information comment after that exit
// and is sent to its end.
class CKvFormFile : public CKvFile {
 public:
  static constexpr DWORD kMaxLine = 2048;
  static constexpr DWORD kExitWindow = 2048;

  ~CKvFormFile() override = default;
  // Keeps the path, opens the file for reading and, when it opened, keeps
  // the extension (with its dot).
  virtual bool OpenForm(const std::u16string& path, const std::u16string& extension);

  // True when the file is a usable form; fills kind, size and body bounds.
  bool ParseFormFile();
  // The path after its last backslash, less the extension where it ends it.
  std::u16string GetFormName() const;

  WORD kind() const { return kind_; }
  DWORD size() const { return size_; }
  DWORD body_start() const { return body_start_; }
  DWORD body_end() const { return body_end_; }

 private:
  bool FindLanguageLine();
  bool FindUniversalExit();

  std::u16string path_;
  WORD kind_ = 0;
  DWORD size_ = 0;
  DWORD body_start_ = 0;
  DWORD body_end_ = 0;
  std::u16string extension_;
};

// The printer of one registration attempt: a job started and not finished
// is aborted, and the handle is closed exactly once.
class CFormPrinter {
 public:
  CFormPrinter() = default;
  ~CFormPrinter();
  CFormPrinter(const CFormPrinter&) = delete;
  CFormPrinter& operator=(const CFormPrinter&) = delete;

  bool Open(const std::u16string& name);
  // Ends the page and the document, then closes; false when any step failed
  // (the destructor then aborts the job).
  bool Finish();
  HANDLE handle() const { return printer_; }

 private:
  HANDLE printer_ = nullptr;
  bool open_ = false;
  bool ended_ = false;
};

// The file dialog of the registration: its OK button reads UI string 23083.
class CCommOpenFileDlg_SubmitForm : public CCommOpenFileDlg {
 public:
  CCommOpenFileDlg_SubmitForm(HWND owner, IDataMgr* dataMgr) : CCommOpenFileDlg(owner, dataMgr, true) {}
  ~CCommOpenFileDlg_SubmitForm() override = default;
  bool InitOpenFileName(OPENFILENAMEW& ofn) override;
  bool PrepareFileOpenDialog(IFileDialog* dialog) override;

  std::u16string OkLabel() const;
};

UINT_PTR SubmitFormHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Sends one form; Execute answers 1 when the form reached the spooler whole.
class CUICmd_RegisterForm : public CUICommand {
 public:
  CUICmd_RegisterForm(IDataMgr& dataMgr, HWND owner, std::u16string path)
      : dataMgr_(dataMgr), owner_(owner), path_(std::move(path)) {}
  ~CUICmd_RegisterForm() override = default;
  INT64 Execute() override;

  // 0 on success, -1 on any failure.
  int PrintForm(CKvFormFile& form);
  // False cancels the registration.
  bool CheckAccounting();
  void PrepareJobInfo(CKvFormFile& form);
  bool SendJobHeader(HANDLE printer);
  bool SendFormBody(HANDLE printer, CKvFormFile& form);
  bool SendJobTrailer(HANDLE printer);

  const JobInfoRecord& record() const { return record_; }
  // The spooler's id of the job last started, 0 before.
  DWORD job_id() const { return job_; }

 private:
  IDataMgr& dataMgr_;
  HWND owner_;
  std::u16string path_;
  DWORD job_ = 0;
  bool toolAccounting_ = false;
  UserDetails details_{};
  JobInfoRecord record_;
};

// The model supports the document monitor, the user has it on and its
// client module answers.
bool IsDocumentMonitorUsable(IDeviceModelMgr* manager);

// Writes all of `data` with WritePrinter; false on a failed or short write.
bool WriteWhole(HANDLE printer, const void* data, DWORD size);

class CButton_OpenRegisterForm : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  // The chosen file's full path and name; false when the user cancelled.
  bool BrowseFormFile(std::u16string& path, std::u16string& fileName);
  // Shows the dialog; tests answer it themselves.
  virtual bool ShowFileDialog(CCommOpenFileDlg_SubmitForm& dialog, std::u16string& folder, std::u16string& fileName);
  // Shows the completion message; tests answer it themselves.
  virtual int ShowCompleted(const std::u16string& fileName);
};

}  // namespace Kvpf
