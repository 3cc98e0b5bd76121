// Worker threads and their progress dialogs (see Workers.h).
#include "Workers.h"

#include <cstring>

#include "AdcModule.h"
#include "AdcResource.h"
#include "pal/handles.h"
#include "pal/sync.h"

CWorkerThread::CWorkerThread(UINT template_id, CAdcDevice* device)
    : CUiDialog(template_id), CWorkerCancel(device->Settings()), device_(device) {}

CWorkerThread::~CWorkerThread() { EndChain(); }

void CWorkerThread::EndChain() {
  CWorkerThread* next = nullptr;
  {
    std::lock_guard guard(lock_);
    next = next_;
    next_ = nullptr;
  }
  AdcDelete(next);
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
}

bool CWorkerThread::Start() {
  if (thread_) return false;
  thread_ = CreateThread(nullptr, 0, ThreadProc, this, 0, &thread_id_);
  if (!thread_) return false;
  SetThreadPriority(thread_, THREAD_PRIORITY_ABOVE_NORMAL);
  return true;
}

bool CWorkerThread::IsRunning() const {
  DWORD code = 0;
  return thread_ && GetExitCodeThread(thread_, &code) && code == STILL_ACTIVE;
}

bool CWorkerThread::LinkNext(CWorkerThread* next) {
  std::lock_guard guard(lock_);
  if (next_) return false;
  next_ = next;
  return true;
}

void CWorkerThread::Detach() {
  std::lock_guard guard(lock_);
  window_ = nullptr;
}

// The worker reads the dialog's window under its lock, which the dialog's
// destruction takes to clear it, and sends without holding the lock. A
// window that went in between makes the send answer 0 without reaching
// anything; the worker's own address in wParam keeps a later window that
// got the same handle from taking the report for its own.
DWORD CWorkerThread::ThreadProc(LPVOID parameter) {
  auto* self = static_cast<CWorkerThread*>(parameter);
  std::int32_t result = -1;
  try {
    result = self->Work();
  } catch (...) {
    result = -1;
  }
  HWND dialog = nullptr;
  {
    std::lock_guard guard(self->lock_);
    dialog = self->window_;
  }
  if (dialog) SendMessageW(dialog, WM_WORKER_DONE, reinterpret_cast<WPARAM>(self), static_cast<LPARAM>(result));
  return static_cast<DWORD>(result);
}

void CWorkerThread::EndWith(INT_PTR result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  EndDialog(window_, result);
}

bool CWorkerThread::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* answer) {
  const UINT_PTR timer = reinterpret_cast<UINT_PTR>(this);
  switch (message) {
    case WM_INITDIALOG:
      shown_ = true;
      if (device_->UiTimeout() != 0) SetTimer(window_, timer, device_->UiTimeout(), nullptr);
      if (!Start()) EndWith(-1);
      *answer = TRUE;
      return true;
    case WM_COMMAND:
      if (LOWORD(wparam) != IDCANCEL) return false;
      Cancel();
      EndWith(-2);
      *answer = TRUE;
      return true;
    case WM_TIMER:
      if (wparam != timer) return false;
      // The worker goes on, but what it finds is no longer wanted.
      Cancel();
      EndWith(-3);
      *answer = TRUE;
      return true;
    case WM_WORKER_DONE:
      if (wparam != reinterpret_cast<WPARAM>(this)) return false;
      EndWith(static_cast<INT_PTR>(static_cast<std::int32_t>(lparam)));
      *answer = TRUE;
      return true;
    case WM_DESTROY:
      if (device_->UiTimeout() != 0) KillTimer(window_, timer);
      return false;
    default:
      return false;
  }
}

bool CWorkerThread::Run(HWND parent) {
  ended_ = false;
  shown_ = false;
  result_ = -1;
  const INT_PTR r = DoModal(&device_->UiTools(), parent);
  // A dialog that never came up is an internal failure.
  const INT_PTR result = shown_ ? r : -1;
  HandleResult(parent, result);
  return result == 0;
}

void CWorkerThread::HandleResult(HWND parent, INT_PTR result) {
  result_ = result;
  switch (result) {
    case 0:
      device_->SetResultCode(0);
      break;
    case -6:
    case -5:
    case -3:
      if (message_id_ > 0)
        device_->ShowWarning(parent, message_id_);
      else if (message_id_ == 0)
        device_->ShowWarningFormat(parent, IDS_ADC_NOT_FOUND, device_->DriverName());
      break;
    case -2:
      device_->SetResultCode(4);
      break;
    default:
      device_->ShowError(parent, IDS_ADC_INTERNAL_ERROR);
      break;
  }
}

// --- search ---------------------------------------------------------------------

CDeviceFinder::CDeviceFinder(CAdcDevice* device, const char* target, int transport)
    : CWorkerThread(IDD_ADC_SEARCHING, device), transport_(transport) {
  AdcCopyText(target_, target);
}

bool CDeviceFinder::Run(HWND page) {
  message_id_ = 0;
  return CWorkerThread::Run(page);
}

std::int32_t CDeviceFinder::Work() { return device_->FindDevices(this, target_, transport_, &found_); }

// --- retrieval ------------------------------------------------------------------

CInfoRetriever::CInfoRetriever(CAdcDevice* device, const char* address, int transport)
    : CWorkerThread(IDD_ADC_RETRIEVING, device), transport_(transport) {
  AdcCopyText(address_, address);
}

std::int32_t CInfoRetriever::Work() { return device_->RetrieveInfo(this, address_, transport_); }

bool CInfoRetriever::RunWithMessage(HWND parent, std::int32_t message_id) {
  message_id_ = message_id;
  return Run(parent);
}
