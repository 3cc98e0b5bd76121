/*
 * Connects a page with its background thread. The two share a link whose lock guards the paused
 * and stop flags and the page's window handle; the worker blocks on the link, and the page's side
 * changes it and wakes the worker. The link is held by shared pointer on both sides, so a thread
 * that is let go can still use it after the page's worker object is gone.
 */
#include "pages/WorkerLink.h"

#include <chrono>

#include "pal/handles.h"
#include "pal/sync.h"

void CWorkerLink::Pause() {
  // Nobody waits for a pause to begin, so no notification is needed.
  std::lock_guard hold(m_lock);
  m_paused = true;
}

void CWorkerLink::Resume() {
  {
    std::lock_guard hold(m_lock);
    m_paused = false;
  }
  m_changed.notify_all();
}

void CWorkerLink::RequestStop() {
  {
    std::lock_guard hold(m_lock);
    m_stop = true;
    // Clearing the pause as well leaves the link in one plain state: stopped.
    m_paused = false;
  }
  m_changed.notify_all();
}

void CWorkerLink::Detach() {
  {
    std::lock_guard hold(m_lock);
    m_page = nullptr;
  }
  m_changed.notify_all();
}

// A result that comes while the page is paused (its quit confirmation is
// open) waits with its worker: the page takes it only after the user chose
// to go on.
bool CWorkerLink::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock hold(m_lock);
  m_changed.wait(hold, [this] { return !m_paused || m_stop || !m_page; });
  if (m_stop || !m_page) return false;
  // Posting under the lock means that once Detach has returned, no further message goes to the
  // page.
  return ::PostMessageW(m_page, message, wParam, lParam) != FALSE;
}

bool CWorkerLink::Checkpoint() {
  std::unique_lock hold(m_lock);
  m_changed.wait(hold, [this] { return !m_paused || m_stop; });
  return !m_stop;
}

bool CWorkerLink::Wait(DWORD milliseconds) {
  std::unique_lock hold(m_lock);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // Only a stop cuts the delay short. With Wait(500), a pause at 200 and a resume at 900, the call
  // returns at 900.
  m_changed.wait_until(hold, until, [this] { return m_stop; });
  m_changed.wait(hold, [this] { return !m_paused || m_stop; });
  return !m_stop;
}

bool CWorkerLink::StopRequested() const {
  std::lock_guard hold(m_lock);
  return m_stop;
}

CPageWorker::~CPageWorker() {
  if (m_link) m_link->Detach();
  if (m_thread) {
    m_link->RequestStop();
    Join();
  }
}

bool CPageWorker::Start(HWND page, Body body, void* context) {
  if (m_thread) return false;
  m_link = std::make_shared<CWorkerLink>(page);
  // The block belongs to this method until the thread exists; then ThreadProc deletes it.
  auto* block = new (std::nothrow) StartBlock{m_link, body, context};
  if (!block) return false;
  m_thread = ::CreateThread(nullptr, 0, &CPageWorker::ThreadProc, block, 0, nullptr);
  if (!m_thread) {
    delete block;
    return false;
  }
  return true;
}

void CPageWorker::Join() {
  if (!m_thread) return;
  ::WaitForSingleObject(m_thread, INFINITE);
  ::CloseHandle(m_thread);
  m_thread = nullptr;
}

void CPageWorker::Pause() {
  if (m_link && m_thread) m_link->Pause();
}

void CPageWorker::Resume() {
  if (m_link && m_thread) m_link->Resume();
}

bool CPageWorker::Finish(bool stop, DWORD milliseconds) {
  if (m_link) {
    if (stop) m_link->RequestStop();
    m_link->Detach();
  }
  // On a timeout the thread handle is kept, so the caller can call Finish again or Abandon.
  if (m_thread && milliseconds != INFINITE && ::WaitForSingleObject(m_thread, milliseconds) != WAIT_OBJECT_0)
    return false;
  Join();
  return true;
}

void CPageWorker::Abandon() {
  if (m_link) m_link->Detach();
  // Closing the handle does not end the thread; it runs on, and its later posts return false.
  if (m_thread) ::CloseHandle(m_thread);
  m_thread = nullptr;
}

DWORD CPageWorker::ThreadProc(LPVOID parameter) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(parameter));
  try {
    block->body(*block->link, block->context);
  } catch (...) {
    // A worker that fails reports nothing; the page stays for the user.
  }
  return 0;
}
