// Searches and retrievals on worker threads, behind a small modal progress
// dialog with a Cancel button and the device's UI time-out.
//
// The dialog ends when the worker reports its result, when the user
// cancels, or when the time-out passes. A worker still busy then is marked
// cancelled and left to finish: it never writes into the device after that
// (the cancel and the worker's writes take the worker's lock), and the
// device keeps it until its thread ends.
#pragma once

#include <cstdint>

#include "AdcDevice.h"
#include "AdcFoundList.h"
#include "UiTools.h"

// The worker's report to its progress dialog; wParam is the worker, lParam
// its result.
constexpr UINT WM_WORKER_DONE = WM_USER + 1;

class CWorkerThread : public CUiDialog, public CWorkerCancel {
 public:
  CWorkerThread(UINT template_id, CAdcDevice* device);
  // Deletes the next kept worker first, then waits for this one's thread.
  ~CWorkerThread() override;

  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* answer) override;

  virtual bool Start();
  virtual void Cancel() { CWorkerCancel::Cancel(); }
  // Shows the progress dialog owned by `parent` (none in the automatic
  // paths), handles its result and answers whether the work succeeded.
  virtual bool Run(HWND parent);
  virtual std::int32_t Work() { return -1; }

  bool IsRunning() const;
  // Links the previous newest kept worker behind this one; false when one
  // is linked already.
  bool LinkNext(CWorkerThread* next);
  // The dialog's result of the last Run.
  INT_PTR Result() const { return result_; }

 protected:
  void Detach() override;
  // Deletes the next kept worker, then waits for this worker's thread to
  // end. Every derived destructor calls it first, so that its own fields
  // outlive the thread that uses them.
  void EndChain();
  // The dialog's result turned into the device's result code and messages.
  void HandleResult(HWND parent, INT_PTR result);

  CAdcDevice* device_;
  CWorkerThread* next_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD thread_id_ = 0;
  std::int32_t message_id_ = 0;
  INT_PTR result_ = -1;
  bool ended_ = false;
  bool shown_ = false;

 private:
  static DWORD ThreadProc(LPVOID parameter);
  void EndWith(INT_PTR result);
};

// A broadcast search; its rows stay in its own list, which the wizard copies
// into its page once the search succeeded.
class CDeviceFinder : public CWorkerThread {
 public:
  CDeviceFinder(CAdcDevice* device, const char* target, int transport);
  ~CDeviceFinder() override { EndChain(); }
  bool Run(HWND page) override;
  std::int32_t Work() override;
  const CFoundList& Found() const { return found_; }

 private:
  char target_[32] = {};
  int transport_;
  CFoundList found_;
};

// The retrieval of one printer's options.
class CInfoRetriever : public CWorkerThread {
 public:
  CInfoRetriever(CAdcDevice* device, const char* address, int transport);
  ~CInfoRetriever() override { EndChain(); }
  std::int32_t Work() override;
  bool RunWithMessage(HWND parent, std::int32_t message_id);

 private:
  char address_[256] = {};
  int transport_;
};
