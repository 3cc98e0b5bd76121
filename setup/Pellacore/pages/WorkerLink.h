// What a page's worker thread shares with its page: the window it reports
// to (posted messages only, and none once the page has gone), a pause the
// worker honours at safe points (between engine calls and in its waits,
// never inside a call, so the engine gate's lock is never held by a stopped
// thread) and a stop request. The page and the worker each hold the link.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "pal/sync.h"
#include "pal/types.h"
#include "pal/user.h"

class CWorkerLink {
 public:
  explicit CWorkerLink(HWND page) : m_page(page) {}

  // Page side.
  void Pause();
  void Resume();
  // Asks the worker to stop at its next safe point and lets it go on.
  void RequestStop();
  // The page is going: nothing more is posted to it.
  void Detach();

  // Worker side. False when the page has gone or the worker is to stop.
  // While paused it waits, so no result reaches the page behind its quit
  // confirmation.
  bool Post(UINT message, WPARAM wParam, LPARAM lParam);
  // Waits while paused; false when the worker is to stop.
  bool Checkpoint();
  // Sleeps `milliseconds` (longer while paused); false when the worker is to
  // stop.
  bool Wait(DWORD milliseconds);
  bool StopRequested() const;

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  HWND m_page;
  bool m_paused = false;
  bool m_stop = false;
};

// A worker thread of a page: started with the link and a body, joined by
// Join (and by the destructor, after a stop request).
class CPageWorker {
 public:
  using Body = void (*)(CWorkerLink& link, void* context);

  CPageWorker() = default;
  CPageWorker(const CPageWorker&) = delete;
  CPageWorker& operator=(const CPageWorker&) = delete;
  ~CPageWorker();

  // False when the thread cannot be started.
  bool Start(HWND page, Body body, void* context);
  bool Running() const { return m_thread != nullptr; }
  CWorkerLink* Link() const { return m_link.get(); }
  // Waits for the worker's end and closes its handle.
  void Join();
  // The page's side of its quit confirmation: a running worker waits at its
  // next safe point until resumed.
  void Pause();
  void Resume();
  // The page lets go of the worker (nothing more is posted to it) and waits
  // for its end, at most `milliseconds`; with `stop` the worker is first
  // asked to stop. False when the worker is still running (inside a call
  // that has not come back).
  bool Finish(bool stop, DWORD milliseconds = INFINITE);
  // After a Finish that timed out: the page forgets the thread, which runs
  // on with its own link and context and reports to no page.
  void Abandon();

 private:
  struct StartBlock {
    std::shared_ptr<CWorkerLink> link;
    Body body;
    void* context;
  };
  static DWORD ThreadProc(LPVOID parameter);

  std::shared_ptr<CWorkerLink> m_link;
  HANDLE m_thread = nullptr;
};
